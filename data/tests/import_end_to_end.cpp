// Every import of an SPL or impedance curve, from the menu command to the picture: a text file
// of a known response (a second-order high-pass, a driver's impedance) is chosen, the
// converter dialog is given its column choices, and the record is read back on the grid and
// the driver editor's plot at the pixels the plot mapping gives, with the cursor read-out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "data/driver_plot_curves.h"
#include "data/driver_plot_mapping.h"
#include "data/import_record.h"
#include "data/import_resample.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "resources/dialog_import_column.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {
namespace {

constexpr plat::Colour kImportMagnitudePen = plat::Rgb(255, 0, 255);
constexpr plat::Colour kPhasePen = plat::Rgb(0, 0, 0);
constexpr double kImportPi = 3.14159265358979323846;

// ---- The known responses ---------------------------------------------------------------
// SPL: a second-order Butterworth high-pass at 60 Hz, 90 dB in its pass band;
// H(s) = s^2 / (s^2 + sqrt(2) s + 1) with s = j f / 60.
std::complex<double> HighPass(double f) {
  const std::complex<double> s(0.0, f / 60.0);
  return s * s / (s * s + std::sqrt(2.0) * s + 1.0);
}
double SplDb(double f) {
  return 90.0 + 20.0 * std::log10(std::abs(HighPass(f)));
}
double SplPhase(double f) {
  return std::arg(HighPass(f)) * 180.0 / kImportPi;  // 0 .. 180 degrees
}
// Impedance: Re 6 ohm, Le 0.3 mH, a resonance of 30 ohm at 40 Hz with Qms 3.
std::complex<double> Impedance(double f) {
  const std::complex<double> j(0.0, 1.0);
  return 6.0 + j * (2.0 * kImportPi * f * 0.3e-3) + 30.0 / (1.0 + 3.0 * j * (f / 40.0 - 40.0 / f));
}
double ImpedanceOhm(double f) {
  return std::abs(Impedance(f));
}
double ImpedancePhase(double f) {
  return std::arg(Impedance(f)) * 180.0 / kImportPi;
}

// The amplitude import's phase wrap carries the factor 57.288 / 57.2958 (no turn is
// wrapped: the phases here stay inside +-180 degrees).
constexpr double kWrapFactor = 57.288 / 57.2958;

// ---- The converters ----------------------------------------------------------------------
enum class ImportCurve { kSpl, kImpedance };
enum class Part { kBoth, kMagnitude, kPhase };  // what the button imports

struct Converter {
  const char* name;
  int32_t command;
  int32_t button;
  ImportCurve curve;
  Part part;
  bool daas;            // (frequency, value) pairs, one quantity per file
  int32_t points;       // log-spaced from 20 Hz to 20 kHz
  const char* between;  // between the numbers of a line
  const char* line_end;
  int32_t columns;         // 2 or 3 (column converters)
  bool header;             // one header line, erased in the dialog
  const char* efficiency;  // typed into the efficiency edit, or nullptr
  double file_offset_db;   // added to the SPL in the file (IMP files are in dB re 0 dB)
  int32_t source;          // the record's import source word afterwards
};

void PrintTo(const Converter& c, std::ostream* os) {
  *os << c.name;
}

// Files of 200 points have one row in about every third grid bin; the DAAS files, which
// also reach three bins up, have one point in about every ninth.
const Converter kConverters[] = {
    {"ImpSpl", cmd::kImportImp, kImportAmplitudeButton, ImportCurve::kSpl, Part::kBoth, false, 200, " ",
     "\n", 3, false, "84", -84.0, kImportSourceImp},
    {"ImpSplTwoColumns", cmd::kImportImp, kImportAmplitudeButton, ImportCurve::kSpl, Part::kMagnitude,
     false, 200, "\t", "\r\n", 2, false, "84", -84.0, kImportSourceImp},
    {"ImpImpedance", cmd::kImportImp, kImportImpedanceButton, ImportCurve::kImpedance, Part::kBoth, false,
     200, " ", "\r\n", 3, false, nullptr, 0.0, kImportSourceImp},
    {"LmsSpl", cmd::kImportLms, kImportAmplitudeButton, ImportCurve::kSpl, Part::kBoth, false, 200, "\t",
     "\r\n", 3, true, nullptr, 0.0, kImportSourceLms},
    {"LaudImpedanceTwoColumns", cmd::kImportLaud, kImportImpedanceButton, ImportCurve::kImpedance,
     Part::kMagnitude, false, 200, " ", "\n", 2, false, nullptr, 0.0, kImportSourceLms},
    {"ClioSpl", cmd::kImportClio, kImportAmplitudeButton, ImportCurve::kSpl, Part::kBoth, false, 200,
     "  ", "\r\n", 3, true, nullptr, 0.0, kImportSourceClio},
    {"MlssaImpedance", cmd::kImportMlssa, kImportImpedanceButton, ImportCurve::kImpedance, Part::kBoth,
     false, 200, "\t", "\n", 3, false, nullptr, 0.0, kImportSourceClio},
    {"DaasSplMagnitude", cmd::kImportDaas, kImportAmplitudeButton, ImportCurve::kSpl, Part::kMagnitude,
     true, 61, " ", "\r\n", 2, false, nullptr, 0.0, kImportSourceDaasMagnitude},
    {"DaasSplPhase", cmd::kImportDaas, kImportDaasSplPhaseButton, ImportCurve::kSpl, Part::kPhase, true,
     61, "\t", "\r\n", 2, false, nullptr, 0.0, kImportSourceDaasPhase},
    {"DaasImpedanceMagnitude", cmd::kImportDaas, kImportImpedanceButton, ImportCurve::kImpedance,
     Part::kMagnitude, true, 61, " ", "\n", 2, false, nullptr, 0.0, kImportSourceDaasMagnitude},
    {"DaasImpedancePhase", cmd::kImportDaas, kImportDaasImpedancePhaseButton, ImportCurve::kImpedance,
     Part::kPhase, true, 61, " ", "\n", 2, false, nullptr, 0.0, kImportSourceDaasPhase},
};

bool ImportsMagnitude(const Converter& c) {
  return c.part != Part::kPhase;
}
// The phase curve follows the file only when a phase column or file was read; otherwise it
// holds 0 (a two-column import) or keeps its default 0 (a DAAS magnitude).
bool ImportsPhase(const Converter& c) {
  return c.part == Part::kBoth || c.part == Part::kPhase;
}

double TrueMagnitude(const Converter& c, double f) {
  return c.curve == ImportCurve::kSpl ? SplDb(f) : ImpedanceOhm(f);
}
double TruePhase(const Converter& c, double f) {
  return c.curve == ImportCurve::kSpl ? SplPhase(f) : ImpedancePhase(f);
}
// The phase the record holds for a true phase: SPL phases pass through the wrap.
double StoredPhase(const Converter& c, double phase) {
  return c.curve == ImportCurve::kSpl ? phase * kWrapFactor : phase;
}

std::vector<double> FileFrequencies(int32_t points) {
  std::vector<double> f;
  for (int32_t j = 0; j < points; ++j)
    f.push_back(20.0 * std::pow(1000.0, double(j) / (points - 1)));
  return f;
}

std::string FileText(const Converter& c) {
  std::string text = c.header ? std::string("Freq") + c.between + "Value" + c.line_end : "";
  char line[128];
  for (double f : FileFrequencies(c.points)) {
    const double magnitude = TrueMagnitude(c, f) + (c.curve == ImportCurve::kSpl ? c.file_offset_db : 0);
    if (c.daas) {
      const double value = c.part == Part::kPhase ? TruePhase(c, f) : magnitude;
      std::snprintf(line, sizeof line, "%.4f%s%.4f%s", f, c.between, value, c.line_end);
    } else if (c.columns == 2) {
      std::snprintf(line, sizeof line, "%.4f%s%.4f%s", f, c.between, magnitude, c.line_end);
    } else {
      std::snprintf(line, sizeof line, "%.4f%s%.4f%s%.4f%s", f, c.between, magnitude, c.between,
                    TruePhase(c, f), c.line_end);
    }
    text += line;
  }
  return text;
}

// The range [low, high] of a function over the file's rows that frame grid bin k (the last
// row at or below f[k] and the first at or above f[k + 1]): the value of bin k, an average of
// its rows or a point on the line between its neighbours, lies in it.
struct Range {
  double low, high;
};
template <typename F>
Range RangeAround(const std::vector<double>& rows, double fk, double fk1, F value) {
  double from = rows.front(), to = rows.back();
  for (double f : rows)
    if (f <= fk) from = f;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    if (*it >= fk1) to = *it;
  Range r{value(from), value(from)};
  for (int32_t i = 0; i <= 64; ++i) {
    const double v = value(from * std::pow(to / from, i / 64.0));
    r.low = std::min(r.low, v);
    r.high = std::max(r.high, v);
  }
  return r;
}

class ImportEndToEnd : public testing::StartedProgram,
                       public ::testing::WithParamInterface<Converter> {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    ASSERT_NE(Start(), nullptr);
    plat::ClearMessageBoxRecord();
    plat::ClearFileDialogRecord();
  }
  void TearDown() override {
    plat::ClearFileDialogRecord();
    StartedProgram::TearDown();
  }

  // What the user does in the converter dialog: the corrections and column choices, then
  // the button.
  static void QueueDialog(const Converter& c) {
    plat::QueueDialogAction([c](plat::Hwnd d) {
      if (!c.daas) {
        if (c.efficiency != nullptr) plat::SetDlgItemText(d, kImportEfficiencyEdit, c.efficiency);
        plat::SetDlgItemText(d, kImportTotalColumnsEdit, std::to_string(c.columns));
        plat::SetDlgItemText(d, kImportEraseLinesEdit, c.header ? "1" : "0");
        for (int32_t i = 0; i < 5; ++i) {
          const bool wanted = i < c.columns;
          if (plat::IsDlgButtonChecked(d, kImportIncludeColumn1 + i) != wanted)
            plat::PressButton(d, kImportIncludeColumn1 + i);
        }
      }
      plat::PressButton(d, c.button);
    });
  }
};

TEST_P(ImportEndToEnd, TheFileReachesTheRecordThePlotAndTheReadout) {
  const Converter& c = GetParam();
  const std::string path = folder_ + "/response.txt";
  std::ofstream(path, std::ios::binary) << FileText(c);
  plat::QueueFileAnswer(path);
  QueueDialog(c);
  plat::SendMessage(FrameWindow, plat::Msg::Command, plat::WParam(c.command), 0);

  for (const plat::ShownMessageBox& box : plat::ShownMessageBoxes()) ADD_FAILURE() << box.text;
  DriverRecord& r = *CurrentDriverRecord;
  EXPECT_EQ(r.import_source, c.source);
  const bool spl = c.curve == ImportCurve::kSpl;
  EXPECT_EQ(r.driver_plot_mode, spl ? 0 : 1);

  // ---- The record on the grid -------------------------------------------------------------
  const FrequencyGridArray grid = SystemFrequencyGrid();
  const float* magnitude = spl ? r.curves.spl_db : r.curves.impedance;
  const float* phase = spl ? r.curves.spl_phase : r.curves.impedance_phase;
  const float defaultMagnitude = spl ? 90.0f : 8.0f;  // the defaults of the record
  const float emptyMagnitude = spl ? 1.0f : 0.1f;     // a bin the file does not reach
  const std::vector<double> rows = FileFrequencies(c.points);
  const int32_t reach = c.daas ? 3 : 1;  // a DAAS bin also takes the point up to f[k + 3]
  int32_t inside = 0;
  for (size_t k = 0; k + 1 < grid.size(); ++k) {
    SCOPED_TRACE("bin " + std::to_string(k) + " at " + std::to_string(grid[k]) + " Hz");
    const bool below = double(grid[std::min(k + reach, grid.size() - 1)]) < rows.front() * 0.999;
    const bool above = double(grid[k]) > rows.back() * 1.001;
    const bool within = grid[k] >= rows.front() && grid[k + 1] <= rows.back();
    if (ImportsMagnitude(c)) {
      if (below || above) {
        ASSERT_EQ(magnitude[k], emptyMagnitude);
      } else if (within) {
        const Range m =
            RangeAround(rows, grid[k], grid[k + 1], [&](double f) { return TrueMagnitude(c, f); });
        ASSERT_GE(magnitude[k], m.low - 0.01);
        ASSERT_LE(magnitude[k], m.high + 0.01);
      }
    } else {
      ASSERT_EQ(magnitude[k], defaultMagnitude);
    }
    if (ImportsPhase(c) && within) {
      const Range p = RangeAround(rows, grid[k], grid[k + 1],
                                  [&](double f) { return StoredPhase(c, TruePhase(c, f)); });
      ASSERT_GE(phase[k], p.low - 0.01);
      ASSERT_LE(phase[k], p.high + 0.01);
    } else if (!ImportsPhase(c) || below || above) {
      ASSERT_EQ(phase[k], 0.0f);
    }
    inside += within;
  }
  EXPECT_GT(inside, 500);  // 20 Hz .. 20 kHz on the 5 Hz .. 100 kHz grid

  // ---- The plot at four frequencies, then the read-out there --------------------------------
  plat::Hwnd plot = WindowHandle(kWinDriverEditor);
  ASSERT_NE(plot, nullptr);
  const DriverPlotScales s = CurrentDriverPlotScales();
  ASSERT_GT(s.width, 400);
  ASSERT_GT(s.height, 150);
  std::vector<int32_t> bins;
  for (const double hz : {89.0, 250.0, 1000.0, 4400.0}) {
    int32_t k = 0;
    for (int32_t i = 0; i < kDriverPlotPoints; ++i)
      if (std::fabs(std::log(grid[i] / hz)) < std::fabs(std::log(grid[k] / hz))) k = i;
    bins.push_back(k);
  }
  auto trueMagnitude = [&](double f) {
    return ImportsMagnitude(c) ? TrueMagnitude(c, f) : double(defaultMagnitude);
  };

  plat::Dc* dc = plat::GetDc(plot);
  ASSERT_NE(dc, nullptr);
  for (const int32_t k : bins) {
    const double f = grid[k];
    SCOPED_TRACE("bin " + std::to_string(k) + " at " + std::to_string(f) + " Hz");
    const double truePhase = ImportsPhase(c) ? TruePhase(c, f) : 0.0;
    const int32_t x = int32_t(DriverPlotPointColumn(k, s.width));
    const int32_t yMagnitude =
        spl ? DriverPlotSplRow(float(trueMagnitude(f)), s.reference, s.dbStep, s.height)
            : DriverPlotImpedanceRow(float(trueMagnitude(f)), s.ohmStep, s.height);
    const int32_t yPhase = DriverPlotPhaseRow(float(truePhase), s.height);
    ASSERT_GT(std::abs(yMagnitude - yPhase), 6) << "the two curves must not cover each other";

    // In column x each pen is found at its predicted row, and nowhere far from it.
    const std::tuple<plat::Colour, int32_t, const char*> pens[] = {
        {kImportMagnitudePen, yMagnitude, "magnitude"}, {kPhasePen, yPhase, "phase"}};
    for (const auto& [pen, y, name] : pens) {
      std::vector<int32_t> found;
      for (int32_t row = kDriverPlotTop; row < s.height - kDriverPlotBottomMargin; ++row)
        if (dc->GetPixel(x, row) == pen) found.push_back(row);
      ASSERT_FALSE(found.empty()) << name << " pen missing in column " << x;
      EXPECT_LE(std::abs(found.front() - y), 4) << name << " pen from row " << found.front();
      EXPECT_LE(std::abs(found.back() - y), 4) << name << " pen to row " << found.back();
      EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                              [&](int32_t row) { return std::abs(row - y) <= 1; }))
          << name << " pen not at row " << y;
    }
  }
  plat::ReleaseDc(plot, dc);

  for (const int32_t k : bins) {
    SCOPED_TRACE("bin " + std::to_string(k));
    // The pointer over a column of bin k: the title reads out the bin's value.
    int32_t at = kDriverPlotLeft;
    while (at < s.width - kDriverPlotRightMargin && DriverPlotBinAtColumn(at, s.width) < k) ++at;
    ASSERT_EQ(DriverPlotBinAtColumn(at, s.width), k);
    plat::SendMessage(plot, plat::Msg::MouseMove, 0, plat::MakeLParam(at, s.height / 2));
    const std::string title = plat::GetWindowText(plot);
    const std::string quantity = spl ? "Amplitude = " : "Impedance = ";
    const size_t value = title.find(quantity);
    ASSERT_NE(value, std::string::npos) << title;
    EXPECT_NE(title.find(", Bin = " + std::to_string(k)), std::string::npos) << title;
    const Range m = RangeAround(rows, grid[k], grid[k + 1], trueMagnitude);
    const double shown = std::atof(title.c_str() + value + quantity.size());
    EXPECT_GE(shown, m.low - 0.01) << title;
    EXPECT_LE(shown, m.high + 0.01) << title;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCurveConverter, ImportEndToEnd, ::testing::ValuesIn(kConverters),
                         [](const ::testing::TestParamInfo<Converter>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace kv
