// The "Hilbert-Bode Transform" tab end to end in the started program: the
// driver editor from the frame's menu command, its fourth tab clicked, a
// driver file written by the test opened as the current driver. The tails
// typed into the page, the buttons pressed: the complex SPL is the minimum
// phase of a second-order high-pass (closed form), "Phase Difference" is the
// delay's phase, and "Driver Transfer Function" shows the curve where the
// plot's rows put it. Then the distance bar, the "Start Filter" refusals, the
// unwrap rule, "New", "Help", and the guiding filter through its dialog.
#include "dsp/screens/transfer_function_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "crossover/solver/cad_plot_settings.h"
#include "data/driver_file.h"
#include "dsp/screens/tests/ranged_edit_cases.h"
#include "dsp/solver/guiding_filter.h"
#include "dsp/solver/hilbert_bode.h"
#include "measurement/processing/calibration_curves.h"
#include "numerics/analog_filter.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/help.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "resources/command_ids.h"
#include "resources/dialog_transfer_function.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"
#include "store/preferences.h"

namespace kv {
namespace {

using Complex = std::complex<double>;
constexpr double kPi = std::numbers::pi;
constexpr double kDelaySeconds = 0.0005;
constexpr plat::Colour kSplHbtPhasePen = plat::Rgb(128, 0, 0);  // curves 3 and 7

Complex HighPass100(double f) {
  const Complex s{0.0, f / 100.0};
  return s * s / (s * s + s / 0.707 + 1.0);
}

// The measured phase: the high-pass with the delay, wrapped to -180..180.
double MeasuredPhaseDegrees(double f) {
  const double p = std::arg(HighPass100(f)) * 180.0 / kPi - 360.0 * f * kDelaySeconds;
  return std::remainder(p, 360.0);
}

class TransferFunctionTabPage : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    FrequencyRangeCodes[0] = 4;  // 20 Hz
    FrequencyRangeCodes[1] = 5;  // 20 kHz
    ComputeSystemFrequencyGrid(4, 5, 800);
    TransferFunctionTab = TransferFunctionTabState{};
    CalibrationFilterSettings = DefaultAnalogFilterSections();
    LoadDriver([](DriverRecord&) {});
    // The user opens the driver editor and clicks its "Hilbert-Bode Transform" tab.
    plat::SendMessage(FrameWindow, plat::Msg::Command, plat::WParam(cmd::kDriverEditor), 0);
    plat::Hwnd container = WindowHandle(kWinTabEditorControl);
    ASSERT_NE(container, nullptr);
    ASSERT_TRUE(plat::SelectRow(container, kContainerTabControlId, 3));
    page_ = CurrentTabPage;
    ASSERT_EQ(plat::GetClassName(page_), "TransferFunction");
    plot_ = WindowHandle(kWinTransferFunction);
    ASSERT_NE(plot_, nullptr);
    plat::PumpMessages();
    plat::ClearMessageBoxRecord();
  }

  // Writes a driver file (the high-pass with its delay, efficiency 90 dB,
  // 1 W) changed by `fill` and opens it as the current driver.
  void LoadDriver(const std::function<void(DriverRecord&)>& fill) {
    auto image = std::make_unique<DriverRecord>(*CurrentDriverRecord);
    for (int32_t c = 0; c < 4; ++c) image->range_codes[c] = FrequencyRangeCodes[c];
    for (int32_t i = 0; i < kGridPoints; ++i) {
      const double f = FrequencyGrid[i];
      image->curves.spl_db[i] = float(90.0 + 20.0 * std::log10(std::abs(HighPass100(f))));
      image->curves.spl_phase[i] = float(MeasuredPhaseDegrees(f));
    }
    CopyFieldText(image->parameters.efficiency, "90.0");
    CopyFieldText(image->parameters.pin, "1.0");
    image->driver_plot_mode = 0;
    image->transform_switches[0] = image->transform_switches[1] = 0;
    fill(*image);
    const std::string path = folder_ + "/tab_driver.drv";
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(image.get()), sizeof(DriverRecord));
    }
    ASSERT_EQ(OpenDriverFile(nullptr, path.c_str()), 1);
    std::remove(path.c_str());
  }

  void Type(int32_t id, const char* text) { ASSERT_TRUE(plat::ReplaceText(page_, id, text)) << id; }
  void Press(int32_t id) { ASSERT_TRUE(plat::PressButton(page_, id)) << id; }
  std::string Text(int32_t id) { return plat::GetDlgItemText(page_, id); }

  static const float* Curve(int32_t c) { return TransferFunctionCurves[c]; }
  static bool Shown(int32_t c) { return TransferFunctionCurves[c][750] == 1.0f; }
  static int32_t Bin(double hz) {
    int32_t best = 0;
    for (int32_t i = 0; i < kGridPoints; ++i)
      if (std::fabs(FrequencyGrid[i] - hz) < std::fabs(FrequencyGrid[best] - hz)) best = i;
    return best;
  }

  plat::Hwnd page_ = nullptr;
  plat::Hwnd plot_ = nullptr;
};

TEST_F(TransferFunctionTabPage, MinimumPhaseOfTheSplAndTheDelayAsPhaseDifference) {
  // The tails of the high-pass: 12 dB/oct below 30 Hz, flat above 15 kHz.
  Type(kTfSplHighPassStop, "30.0");
  Type(kTfSplHighPassSlope, "12.0");
  Type(kTfSplLowPassStart, "15000.0");
  Type(kTfSplLowPassSlope, "0.0");
  const DriverRecord& r = *CurrentDriverRecord;
  EXPECT_EQ(FieldText(r.transfer_function_texts[3]), "30.0");
  EXPECT_EQ(FieldText(r.transfer_function_texts[1]), "15000.0");
  Press(kTfSplHbtAmplitude);
  Press(kTfSplHbtPhase);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(r.spl_complex_valid, 1);
  EXPECT_EQ(r.transform_state, 1);
  EXPECT_TRUE(Shown(2));
  EXPECT_TRUE(Shown(3));

  // The complex SPL relative to the efficiency is the minimum-phase high-pass.
  double worstDb = 0.0, worstDegrees = 0.0;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const double f = FrequencyGrid[i];
    if (f < 60.0 || f > 7500.0) continue;
    const Complex stored{r.curves.spl_real[i], r.curves.spl_imag[i]};
    const Complex truth = HighPass100(f);
    worstDb = std::max(worstDb, std::fabs(20.0 * std::log10(std::abs(stored) / std::abs(truth))));
    worstDegrees = std::max(
        worstDegrees, std::fabs(std::remainder((std::arg(stored) - std::arg(truth)) * 180 / kPi, 360.0)));
  }
  EXPECT_LT(worstDb, 0.01);
  EXPECT_LT(worstDegrees, 1.0);

  // Curve 3 in the plot window: lag positive, 20 degrees a division, 0 on the
  // middle line, each point at its own column.
  const ClientSize size = ChildClientSize[kWinTransferFunction];
  const double e = (size.height - 40) / 18.0;
  plat::Dc* dc = plat::GetDc(plot_);
  ASSERT_NE(dc, nullptr);
  for (double hz : {80.0, 150.0, 300.0, 1000.0}) {
    const int32_t i = Bin(hz);
    const double lag = -std::arg(HighPass100(FrequencyGrid[i])) * 180 / kPi;
    const int32_t x = int32_t(60.0 + (i + 1) * (size.width - 80) / 750.0);
    const int32_t y = int32_t(20.0 + 9.0 * e + lag * e / 20.0);
    bool found = false;
    for (int32_t d = -1; d <= 1 && !found; ++d)
      for (int32_t dx = 0; dx <= 1 && !found; ++dx) found = dc->GetPixel(x + dx, y + d) == kSplHbtPhasePen;
    EXPECT_TRUE(found) << hz << " Hz: column " << x << ", row " << y;
  }
  plat::ReleaseDc(plot_, dc);

  // The measured phase less the minimum phase: the delay, lag positive.
  Press(kTfSplReferencePhase);
  Press(kTfPhaseDifference);
  EXPECT_TRUE(Shown(8));
  double worstDelay = 0.0;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const double f = FrequencyGrid[i];
    if (f < 60.0 || f > 10000.0) continue;
    worstDelay = std::max(worstDelay, std::fabs(Curve(8)[i] - 360.0 * f * kDelaySeconds));
  }
  EXPECT_LT(worstDelay, 1.5);
}

TEST_F(TransferFunctionTabPage, ARefusedComputationLeavesItsCurveShownAsItWas) {
  LoadDriver([](DriverRecord& d) { CopyFieldText(d.parameters.efficiency, "50"); });
  std::vector<float> before(Curve(3), Curve(3) + 750);
  Press(kTfSplHbtPhase);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Efficiency Error");
  EXPECT_TRUE(Shown(3));
  EXPECT_EQ(std::vector<float>(Curve(3), Curve(3) + 750), before);
  EXPECT_EQ(CurrentDriverRecord->transform_state, 0);
}

TEST_F(TransferFunctionTabPage, DistanceBarStoresAndShowsTheDistanceAndDelay) {
  const plat::Hwnd bar = plat::GetDlgItem(page_, kTfDistanceBar);
  auto scroll = [&](uint32_t code) {
    plat::SendMessage(page_, plat::Msg::HScroll, plat::MakeWParam(code, 0), plat::LParam(bar));
  };
  struct Case {
    const char* name;
    std::function<void()> act;
    int32_t position;
    float metres;
    const char* text;
  };
  const Case cases[] = {
      {"thumb to 0", [&] { plat::DragSlider(page_, kTfDistanceBar, 0); }, 0, 1e-6f,
       "Dist = 0.00000[m], Delay = 0.00000[ms]"},
      {"line right", [&] { scroll(plat::kScrollLineDown); }, 1, 0.001f,
       "Dist = 0.00100[m], Delay = 0.00291[ms]"},
      {"page right", [&] { scroll(plat::kScrollPageDown); }, 11, 0.011f,
       "Dist = 0.01100[m], Delay = 0.03198[ms]"},
      {"thumb to 10000", [&] { plat::DragSlider(page_, kTfDistanceBar, 10000); }, 10000, 10.0f,
       "Dist = 10.00000[m], Delay = 29.06977[ms]"},
      {"page right at the end", [&] { scroll(plat::kScrollPageDown); }, 10000, 10.0f,
       "Dist = 10.00000[m], Delay = 29.06977[ms]"},
      {"line left", [&] { scroll(plat::kScrollLineUp); }, 9999, 9.999f,
       "Dist = 9.99900[m], Delay = 29.06686[ms]"},
      {"top", [&] { scroll(plat::kScrollTop); }, 0, 1e-6f,
       "Dist = 0.00000[m], Delay = 0.00000[ms]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.act();
    EXPECT_EQ(plat::ScrollBarGetPos(page_, kTfDistanceBar), c.position);
    EXPECT_FLOAT_EQ(CurrentDriverRecord->transfer_factor, c.metres);
    EXPECT_EQ(Text(kTfDistanceText), c.text);
  }
}

TEST_F(TransferFunctionTabPage, StartFilterRefusesInOrderAndWithoutTheWindowOnlyStores) {
  plat::DestroyWindow(plot_);
  plat::PumpMessages();
  ASSERT_EQ(WindowHandle(kWinTransferFunction), nullptr);
  const AnalogFilterSections sections = CalibrationFilterSettings;
  // The last grid point at or below f (0 when none is).
  auto binAtOrBelow = [](float f) {
    int32_t b = 0;
    for (int32_t i = 0; i < kGridPoints; ++i)
      if (FrequencyGrid[i] <= f) b = i;
    return b;
  };
  struct Case {
    const char* from;
    const char* to;
    const char* level;
    const char* refusal;  // nullptr: accepted
  };
  const Case cases[] = {
      {"6", "6", "90", "'TO' Frequency Should Be Higher Than 'FROM' Frequency"},
      {"100", "5000", "10", nullptr},
      {"150", "6000", "120", nullptr},
      {"1", "98686.91", "90", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " " + c.to + " " + c.level);
    TransferFunctionTab.fromBin = -7;
    TransferFunctionTab.toBin = -9;
    Type(kTfFrom, c.from);
    Type(kTfTo, c.to);
    Type(kTfLevel, c.level);
    plat::ClearMessageBoxRecord();
    Press(kTfStartFilter);
    // The typed values are kept either way.
    EXPECT_FLOAT_EQ(TransferFunctionTab.fromHz, float(std::atof(c.from)));
    EXPECT_FLOAT_EQ(TransferFunctionTab.toHz, float(std::atof(c.to)));
    EXPECT_FLOAT_EQ(TransferFunctionTab.level, float(std::atof(c.level)));
    if (c.refusal != nullptr) {
      ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
      EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.refusal);
      EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
      EXPECT_EQ(TransferFunctionTab.fromBin, -7);
      EXPECT_EQ(TransferFunctionTab.toBin, -9);
    } else {
      EXPECT_TRUE(plat::ShownMessageBoxes().empty());
      EXPECT_EQ(TransferFunctionTab.fromBin, binAtOrBelow(float(std::atof(c.from))));
      EXPECT_EQ(TransferFunctionTab.toBin, binAtOrBelow(float(std::atof(c.to))));
    }
    // No fit without the window: the sections and the read-outs as they were.
    EXPECT_EQ(std::memcmp(&sections, &CalibrationFilterSettings, sizeof sections), 0);
    EXPECT_EQ(Text(kTfCountReadout), "Counter");
    EXPECT_EQ(WindowHandle(kWinTransferFunction), nullptr);
  }
  // A text still in its edit, not yet left, is checked whole before the start takes anything.
  const struct {
    int32_t id;
    const char* typed;
    const char* refusal;
  } unleft[] = {
      {kTfFrom, "0.5", "From 0.5 Out Of Range (1-98686.91 Hz)"},
      {kTfTo, "98687", "To 98687 Out Of Range (1-98686.91 Hz)"},
      {kTfLevel, "120.1", "Level 120.1 Out Of Range (10-120 dB)"},
      {kTfLevel, "90dB", "Level 90dB Out Of Range (10-120 dB)"},
  };
  for (const auto& c : unleft) {
    SCOPED_TRACE(c.typed);
    Type(c.id, c.typed);
    TransferFunctionTab.fromBin = -7;
    TransferFunctionTab.toBin = -9;
    const float level = TransferFunctionTab.level;
    plat::ClearMessageBoxRecord();
    Press(kTfStartFilter);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.refusal);
    EXPECT_EQ(TransferFunctionTab.fromBin, -7);
    EXPECT_EQ(TransferFunctionTab.toBin, -9);
    EXPECT_EQ(TransferFunctionTab.level, level);
    Type(c.id, c.id == kTfLevel ? "120" : c.id == kTfFrom ? "1" : "98686.91");
  }
}

// Each number the page takes, typed key by key into its edit as it stands: while typed nothing
// is said; leaving the edit (the focus moved to a button, as a click does) with a refused text
// says the edit's message and puts back the text it had, whole, with the kept value, and the
// driver record is left byte for byte as it was. The ends of each range are taken.
TEST_F(TransferFunctionTabPage, EachEditTakesOnlyAWholeNumberInItsRange) {
  const dsp_test::RangedEdit fields[] = {
      {kTfFrom, "From", "(1-98686.91 Hz)", {{"0.5", "0.5"}, {"1e6", "1e+06"}}, {"1", "98686.91"}},
      {kTfTo, "To", "(1-98686.91 Hz)", {{"0", "0"}, {"98687", "98687"}}, {"1", "98686.91"}},
      {kTfLevel, "Level", "(10-120 dB)", {{"9.9", "9.9"}, {"120.1", "120.1"}}, {"10", "120"}},
      {kTfInputPower, "Input Power", "(1e-06-10000 W)", {{"-1", "-1"}, {"10001", "10001"}},
       {"0", "10000"}},
  };
  auto kept = [](int32_t id) {
    const TransferFunctionTabState& t = TransferFunctionTab;
    return id == kTfFrom ? std::to_string(t.fromHz)
           : id == kTfTo ? std::to_string(t.toHz)
           : id == kTfLevel ? std::to_string(t.level)
                            : std::string(FieldText(CurrentDriverRecord->parameters.pin));
  };
  auto leave = [&] {
    plat::SetFocus(plat::GetDlgItem(page_, kTfStartFilter));
    plat::PumpMessages();
  };
  for (const dsp_test::RangedEdit& f : fields) {
    // A blank "Pin" is the driver file's "not given", which the transform refuses itself.
    auto refused = dsp_test::RefusedTexts(f, f.id != kTfInputPower);
    if (f.id == kTfInputPower)  // the driver file keeps ten characters of it
      refused.emplace_back("1.000000001",
                           "Input Power 1.000000001 Too Long (At Most 10 Characters)");
    const std::string opening = Text(f.id);
    for (const auto& [typed, message] : refused) {
      SCOPED_TRACE(::testing::Message() << f.name << " typed \"" << typed << "\"");
      const std::string before = Text(f.id);
      const std::string value = kept(f.id);
      std::vector<unsigned char> record(sizeof(DriverRecord));
      std::memcpy(record.data(), CurrentDriverRecord, record.size());
      plat::ClearMessageBoxRecord();
      Type(f.id, typed.c_str());
      EXPECT_TRUE(plat::ShownMessageBoxes().empty());
      leave();
      ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
      EXPECT_EQ(plat::ShownMessageBoxes()[0].text, message);
      EXPECT_EQ(Text(f.id), before);
      EXPECT_EQ(kept(f.id), value);
      EXPECT_EQ(std::memcmp(record.data(), CurrentDriverRecord, record.size()), 0);
    }
    for (const char* typed : f.ends) {
      SCOPED_TRACE(::testing::Message() << f.name << " typed \"" << typed << "\"");
      plat::ClearMessageBoxRecord();
      Type(f.id, typed);
      leave();
      EXPECT_TRUE(plat::ShownMessageBoxes().empty());
      EXPECT_EQ(Text(f.id), typed);
      EXPECT_FLOAT_EQ(float(std::stod(kept(f.id))), float(std::stod(typed)));
    }
    Type(f.id, opening.c_str());
  }
}

// The eight tail texts, each typed key by key into its edit and left: a refused text is never
// stored, its message names the tail and its range, the text it had is put back whole, and the
// record is unchanged byte for byte; each range's ends are stored whole, ten characters and all
// (the nine a tail once kept cut "12.0000001" to 12.00000).
TEST_F(TransferFunctionTabPage, EachTailTakesOnlyAWholeNumberInItsRange) {
  struct Tail {
    int32_t id;
    int32_t row;
    const char* name;
    bool slope;
  };
  const Tail tails[] = {{kTfSplLowPassSlope, 0, "SPL Low-Pass Tail Slope", true},
                        {kTfSplLowPassStart, 1, "SPL Low-Pass Tail Start", false},
                        {kTfSplHighPassSlope, 2, "SPL High-Pass Tail Slope", true},
                        {kTfSplHighPassStop, 3, "SPL High-Pass Tail Stop", false},
                        {kTfZinLowPassSlope, 4, "Zin Low-Pass Tail Slope", true},
                        {kTfZinLowPassStart, 5, "Zin Low-Pass Tail Start", false},
                        {kTfZinHighPassSlope, 6, "Zin High-Pass Tail Slope", true},
                        {kTfZinHighPassStop, 7, "Zin High-Pass Tail Stop", false}};
  auto leave = [&] {
    plat::SetFocus(plat::GetDlgItem(page_, kTfStartFilter));
    plat::PumpMessages();
  };
  for (const Tail& t : tails) {
    const std::string range = t.slope ? "(-200-200 dB/oct)" : "(0.1-100000 Hz)";
    std::vector<std::pair<std::string, std::string>> refused;  // typed, message
    for (const char* typed : {"nan", "inf", "abc", "5x", "7 7", "12.0.0"})
      refused.emplace_back(typed, std::string(t.name) + " " + typed + " Out Of Range " + range);
    refused.emplace_back("1e300", std::string(t.name) + " 1e+300 Out Of Range " + range);
    refused.emplace_back(t.slope ? "-200.1" : "-0.1",
                         std::string(t.name) + " " + (t.slope ? "-200.1" : "-0.1") +
                             " Out Of Range " + range);
    refused.emplace_back(t.slope ? "200.1" : "100001",
                         std::string(t.name) + " " + (t.slope ? "200.1" : "100001") +
                             " Out Of Range " + range);
    refused.emplace_back("12.00000001",
                         std::string(t.name) + " 12.00000001 Too Long (At Most 10 Characters)");
    const std::string opening = Text(t.id);
    for (const auto& [typed, message] : refused) {
      SCOPED_TRACE(::testing::Message() << t.name << " typed \"" << typed << "\"");
      const std::string before = Text(t.id);
      std::vector<unsigned char> record(sizeof(DriverRecord));
      std::memcpy(record.data(), CurrentDriverRecord, record.size());
      plat::ClearMessageBoxRecord();
      Type(t.id, typed.c_str());
      EXPECT_TRUE(plat::ShownMessageBoxes().empty());
      leave();
      ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
      EXPECT_EQ(plat::ShownMessageBoxes()[0].text, message);
      EXPECT_EQ(Text(t.id), before);
      EXPECT_EQ(std::memcmp(record.data(), CurrentDriverRecord, record.size()), 0);
    }
    for (const char* typed : t.slope ? std::vector<const char*>{"-200", "200", "12.0000001"}
                                     : std::vector<const char*>{"0", "100000", "2000.00001"}) {
      SCOPED_TRACE(::testing::Message() << t.name << " typed \"" << typed << "\"");
      plat::ClearMessageBoxRecord();
      Type(t.id, typed);
      leave();
      EXPECT_TRUE(plat::ShownMessageBoxes().empty());
      EXPECT_EQ(Text(t.id), typed);
      EXPECT_EQ(FieldText(CurrentDriverRecord->transfer_function_texts[t.row]), typed);
    }
    Type(t.id, opening.c_str());
  }
}

// A tail the record holds out of its range (the driver file's reader refuses such a file, so it
// is put into the record as it stands) stops the transform of its set with the tail's message,
// the record untouched; the solver refuses it the same when the page is bypassed.
TEST_F(TransferFunctionTabPage, ATailTheRecordHoldsOutOfRangeRefusesItsTransform) {
  CopyFieldText(CurrentDriverRecord->transfer_function_texts[0], "nan");
  CopyFieldText(CurrentDriverRecord->transfer_function_texts[7], "1e300");
  for (int32_t row = 0; row < 8; ++row)  // the edits as the page shows the record
    plat::SetDlgItemText(page_, std::vector<int32_t>{kTfSplLowPassSlope, kTfSplLowPassStart,
                                                      kTfSplHighPassSlope, kTfSplHighPassStop,
                                                      kTfZinLowPassSlope, kTfZinLowPassStart,
                                                      kTfZinHighPassSlope, kTfZinHighPassStop}[row],
                         std::string(FieldText(CurrentDriverRecord->transfer_function_texts[row])));
  plat::ClearMessageBoxRecord();
  DriverRecord& r = *CurrentDriverRecord;
  for (const auto& [button, message] :
       {std::pair{kTfSplHbtAmplitude, "SPL Low-Pass Tail Slope nan Out Of Range (-200-200 dB/oct)"},
        std::pair{kTfZinHbtModulus, "Zin High-Pass Tail Stop 1e+300 Out Of Range (0.1-100000 Hz)"}}) {
    SCOPED_TRACE(message);
    std::vector<unsigned char> record(sizeof(DriverRecord));
    std::memcpy(record.data(), &r, record.size());
    plat::ClearMessageBoxRecord();
    Press(button);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, message);
    EXPECT_EQ(std::memcmp(record.data(), &r, record.size()), 0);
  }
  // The solver refuses the same file text when the edits are bypassed.
  plat::ClearMessageBoxRecord();
  EXPECT_EQ(ComputeHilbertBodeWithEfficiency(), 1);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
            "SPL Low-Pass Tail Slope nan Out Of Range (-200-200 dB/oct)");
}

// "Pin" scales the pressure at the distance when the amplitude option is on: at 1 m the top of
// its range, 10,000 W, stands 20 log10(sqrt(10000 / 1)) = 40 dB above 1 W at every point up to
// 10 kHz (above, the low-pass tail takes the level down to the transform's floor of power).
TEST_F(TransferFunctionTabPage, PinAtTheTopOfItsRangeRaisesTheLevelBy40Db) {
  ASSERT_TRUE(plat::DragSlider(page_, kTfDistanceBar, 1000));
  ASSERT_FLOAT_EQ(CurrentDriverRecord->transfer_factor, 1.0f);
  Press(kTfDistanceInAmplitude);
  ASSERT_EQ(CurrentDriverRecord->transform_switches[1], 1);
  Type(kTfInputPower, "1");
  Press(kTfSplHbtAmplitude);
  const std::vector<float> oneWatt(Curve(2), Curve(2) + kGridPoints);
  Type(kTfInputPower, "10000");
  Press(kTfSplHbtAmplitude);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_STREQ(CurrentDriverRecord->parameters.pin, "10000");
  for (int32_t i = 0; i < kGridPoints && FrequencyGrid[i] <= 10000.0f; i += 7)
    EXPECT_NEAR(Curve(2)[i] - oneWatt[i], 40.0, 1e-3) << i;
}

TEST_F(TransferFunctionTabPage, OptionsClearAndTheWindowACurveCommandMakes) {
  DriverRecord& r = *CurrentDriverRecord;
  // The distance options toggle their record flags and check marks.
  for (const auto& [id, flag] : {std::pair{kTfDistanceInPhase, &r.transform_switches[0]},
                                 std::pair{kTfDistanceInAmplitude, &r.transform_switches[1]}}) {
    Press(id);
    EXPECT_EQ(*flag, 1) << id;
    EXPECT_TRUE(plat::IsDlgButtonChecked(page_, id));
    Press(id);
    EXPECT_EQ(*flag, 0) << id;
    EXPECT_FALSE(plat::IsDlgButtonChecked(page_, id));
  }
  // A tail that is no number is never stored; the transform refuses it as the edit shows it.
  const std::string start(FieldText(r.transfer_function_texts[1]));
  Type(kTfSplLowPassStart, "abc");
  EXPECT_EQ(FieldText(r.transfer_function_texts[1]), start);
  r.spl_complex_valid = 0;
  Press(kTfSplHbtAmplitude);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
            "SPL Low-Pass Tail Start abc Out Of Range (0.1-100000 Hz)");
  EXPECT_EQ(r.spl_complex_valid, 0);
  Type(kTfSplLowPassStart, start.c_str());
  plat::ClearMessageBoxRecord();

  // "Clear": every curve hidden, 12..15 emptied, the guiding filter's flag and box off.
  TransferFunctionTab.guidingShown = 1;
  plat::CheckDlgButton(page_, kTfShowGuidingFilter, true);
  for (int32_t c = 12; c <= 15; ++c) std::fill_n(TransferFunctionCurves[c], 750, 7.0f);
  SharedPlotKind = 2;
  Press(kTfClear);
  for (int32_t c = 0; c < 38; ++c) EXPECT_FALSE(Shown(c)) << c;
  for (int32_t c = 12; c <= 15; ++c) EXPECT_EQ(Curve(c)[300], 0.0f) << c;
  EXPECT_EQ(TransferFunctionTab.guidingShown, 0);
  EXPECT_FALSE(plat::IsDlgButtonChecked(page_, kTfShowGuidingFilter));
  EXPECT_EQ(SharedPlotKind, 1);

  // With the window closed a curve command makes it, in its own plot kind.
  plat::DestroyWindow(plot_);
  plat::PumpMessages();
  ASSERT_EQ(WindowHandle(kWinTransferFunction), nullptr);
  Press(kTfZinReferenceModulus);
  EXPECT_NE(WindowHandle(kWinTransferFunction), nullptr);
  EXPECT_EQ(SharedPlotKind, 2);
  EXPECT_TRUE(Shown(4));
  EXPECT_EQ(Curve(4)[200], r.curves.impedance[200]);

  // A right click copies the screen; a move is remembered.
  plat::ClearMessageBoxRecord();
  plat::SendMessage(page_, plat::Msg::RButtonDown, 0, plat::MakeLParam(10, 10));
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Screen Copied");
  WindowGeometryTable[kTransferFunctionPageGeometryEntry] = {-5, -5, 0, 0};
  plat::SendMessage(page_, plat::Msg::Move, 0, plat::MakeLParam(300, 200));
  EXPECT_GT(WindowGeometryTable[kTransferFunctionPageGeometryEntry].x, 250);
  EXPECT_GT(WindowGeometryTable[kTransferFunctionPageGeometryEntry].y, 150);
}

TEST_F(TransferFunctionTabPage, PhaseDifferenceUnwrapsStepsBeyond260Degrees) {
  float* reference = TransferFunctionCurves[1];
  float* minimum = TransferFunctionCurves[3];
  std::fill_n(reference, 750, 0.0f);
  std::fill_n(minimum, 750, 0.0f);
  reference[5] = 350.0f;  // a step of +350: taken as -10
  reference[6] = 350.0f;  // and stays unwrapped with it
  minimum[5] = 260.0f;    // a step of exactly 260: kept
  minimum[6] = 261.0f;
  minimum[0] = 45.0f;  // point 0 takes point 1's value
  Press(kTfPhaseDifference);
  EXPECT_FLOAT_EQ(reference[5], -10.0f);
  EXPECT_FLOAT_EQ(reference[6], -10.0f);
  EXPECT_FLOAT_EQ(minimum[5], 260.0f);
  EXPECT_FLOAT_EQ(minimum[6], 261.0f);
  EXPECT_FLOAT_EQ(minimum[0], 0.0f);
  for (int32_t i = 0; i < 750; ++i) ASSERT_FLOAT_EQ(Curve(8)[i], reference[i] - minimum[i]) << i;
  EXPECT_FLOAT_EQ(Curve(8)[5], -270.0f);
  EXPECT_TRUE(Shown(8));
}

TEST_F(TransferFunctionTabPage, NewResetsTheComplexCurveOfTheViewAndTheSplTexts) {
  for (int32_t mode : {0, 1}) {
    SCOPED_TRACE(mode);
    DriverRecord& r = *CurrentDriverRecord;
    r.driver_plot_mode = mode;
    for (int32_t i = 0; i < 750; ++i) {
      r.curves.spl_real[i] = 0.25f;
      r.curves.spl_imag[i] = -0.5f;
      r.curves.impedance_real[i] = 6.0f;
      r.curves.impedance_imag[i] = 2.0f;
    }
    r.spl_complex_valid = r.transform_state = r.impedance_complex_valid = 1;
    CopyFieldText(r.transfer_function_texts[7], "33.0");  // a Zin tail keeps its text
    Type(kTfSplHighPassStop, "77.0");
    Press(kTfNew);
    EXPECT_EQ(r.spl_complex_valid, 0);
    EXPECT_EQ(r.transform_state, 0);
    EXPECT_EQ(r.impedance_complex_valid, 0);
    const float* re = mode == 0 ? r.curves.spl_real : r.curves.impedance_real;
    const float* im = mode == 0 ? r.curves.spl_imag : r.curves.impedance_imag;
    const float* keptRe = mode == 0 ? r.curves.impedance_real : r.curves.spl_real;
    const float keptValue = mode == 0 ? 6.0f : 0.25f;
    for (int32_t i = 0; i < 750; ++i) {
      ASSERT_EQ(re[i], 1.0f) << i;
      ASSERT_EQ(im[i], 0.0f) << i;
      ASSERT_EQ(keptRe[i], keptValue) << i;
    }
    const std::pair<int32_t, const char*> shown[] = {{kTfSplHighPassStop, "40.00"},
                                                     {kTfSplHighPassSlope, "12.0"},
                                                     {kTfSplLowPassStart, "2000.0"},
                                                     {kTfSplLowPassSlope, "12.0"},
                                                     {kTfInputPower, "1.00"}};
    for (const auto& [id, text] : shown) EXPECT_EQ(Text(id), text) << id;
    EXPECT_EQ(FieldText(r.transfer_function_texts[3]), "40.00");
    EXPECT_EQ(FieldText(r.transfer_function_texts[2]), "12.0");
    EXPECT_EQ(FieldText(r.transfer_function_texts[1]), "2000.0");
    EXPECT_EQ(FieldText(r.transfer_function_texts[0]), "12.0");
    EXPECT_EQ(FieldText(r.parameters.pin), "1.00");
    EXPECT_EQ(FieldText(r.transfer_function_texts[7]), "33.0");
    for (int32_t i = 0; i < 750; i += 50) ASSERT_EQ(Curve(0)[i], r.curves.spl_db[i]);
  }
}

TEST_F(TransferFunctionTabPage, HelpOpensTheBaseDirectorysFileOrSaysItIsMissing) {
  plat::ClearOpenedDocuments();
  Press(kTfHelp);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Unable To Locate HILBERT.CHM File");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::None);
  EXPECT_TRUE(plat::OpenedDocuments().empty());

  const std::string path = std::string(FieldText(BaseDirectory, sizeof BaseDirectory)) + "HILBERT.CHM";
  std::ofstream(path) << "help";
  plat::ClearMessageBoxRecord();
  Press(kTfHelp);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  ASSERT_EQ(plat::OpenedDocuments().size(), 1u);
  EXPECT_EQ(plat::OpenedDocuments()[0], path);
}

TEST_F(TransferFunctionTabPage, CreateCancelledChangesNothingDoneShowsTheFilter) {
  std::fill_n(TransferFunctionCurves[9], 751, 0.0f);
  std::fill_n(TransferFunctionCurves[10], 751, 0.0f);
  plat::QueueDialogAction([](plat::Hwnd d) { plat::PressButton(d, plat::kIdCancel); });
  Press(kTfCreateGuidingFilter);
  for (int32_t i = 0; i <= 750; ++i) {
    ASSERT_EQ(Curve(9)[i], 0.0f) << i;
    ASSERT_EQ(Curve(10)[i], 0.0f) << i;
  }
  EXPECT_EQ(TransferFunctionTab.guidingShown, 0);
  EXPECT_FALSE(plat::IsDlgButtonChecked(page_, kTfShowGuidingFilter));

  plat::QueueDialogAction([](plat::Hwnd d) { plat::PressButton(d, plat::kIdOk); });
  Press(kTfCreateGuidingFilter);
  EXPECT_TRUE(Shown(9));
  EXPECT_TRUE(Shown(10));
  EXPECT_EQ(TransferFunctionTab.guidingShown, 1);
  EXPECT_TRUE(plat::IsDlgButtonChecked(page_, kTfShowGuidingFilter));
  // The default chain's high-pass (30 Hz, 24 dB/oct) is far down at 20 Hz,
  // near its level in the passband at 1 kHz.
  EXPECT_LT(Curve(9)[0], Curve(9)[Bin(1000.0)] - 6.0f);

  // The check box hides both curves again.
  Press(kTfShowGuidingFilter);
  EXPECT_FALSE(Shown(9));
  EXPECT_FALSE(Shown(10));
  EXPECT_EQ(TransferFunctionTab.guidingShown, 0);
}

TEST_F(TransferFunctionTabPage, StartFilterFitsWithTheWindowOpenAndShowsTheReadouts) {
  // A target the chain itself makes from known variables.
  AnalogFilterSection* s = CalibrationFilterSettings.sections;
  TransferFunctionTab.level = 88.0f;
  s[0].cutoff = 45.0f;
  s[4].cutoff = 3500.0f;
  s[1].gain = 3.0f;
  s[3].gain = 2.5f;
  EvaluateGuidingFilterCurves();
  std::vector<float> target(Curve(9), Curve(9) + 750);
  LoadDriver([&](DriverRecord& d) {
    for (int32_t i = 0; i < 750; ++i) d.curves.spl_db[i] = target[size_t(i)] + 90.0f;
  });
  CalibrationFilterSettings = DefaultAnalogFilterSections();
  Type(kTfFrom, "60");
  Type(kTfTo, "12000");
  Type(kTfLevel, "90");
  // The error of the start: the default chain at Level 90 against the target.
  TransferFunctionTab.level = 90.0f;
  EvaluateGuidingFilterCurves();
  double startError = 0.0;
  for (int32_t i = Bin(60.0) - 1; i <= Bin(12000.0) + 1; ++i) {
    const double d = CurrentDriverRecord->curves.spl_db[i] - (Curve(9)[i] + 90.0);
    startError += d * d;
  }
  Press(kTfStartFilter);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());

  const OptimizerState& state = SharedOptimizerState();
  EXPECT_LT(state.error, 0.1 * startError);
  // The error shown is the sum over the fit's bins of the SPL against the
  // filter as it is kept: curve 9 + 90.
  double sum = 0.0;
  for (int32_t i = TransferFunctionTab.fromBin; i < TransferFunctionTab.toBin; ++i) {
    const double d = CurrentDriverRecord->curves.spl_db[i] - (Curve(9)[i] + 90.0);
    sum += d * d;
  }
  EXPECT_NEAR(state.error, sum, 1e-3 * sum + 1e-3);

  char text[64];
  std::snprintf(text, sizeof text, "Count = %d", state.count);
  EXPECT_EQ(Text(kTfCountReadout), text);
  std::snprintf(text, sizeof text, "Error = %.3f", double(state.error));
  EXPECT_EQ(Text(kTfErrorReadout), text);
  EXPECT_EQ(Text(kTfRunReadout), "Run = 2");
  // The read-outs show what Level and the sections keep.
  std::snprintf(text, sizeof text, "Level = %.2f dB", double(TransferFunctionTab.level));
  EXPECT_EQ(Text(kTfLevelReadout), text);
  const std::pair<int32_t, std::pair<const char*, float>> hertz[] = {
      {kTfHighPassReadout, {"HP = %.1f Hz", s[0].cutoff}},
      {kTfHighVariableReadout, {"HPV = %.1f Hz", s[1].cutoff}},
      {kTfLowPassReadout, {"LP = %.1f Hz", s[4].cutoff}},
      {kTfLowVariableReadout, {"LPV = %.1f Hz", s[3].cutoff}}};
  for (const auto& [id, shown] : hertz) {
    std::snprintf(text, sizeof text, shown.first, double(shown.second));
    EXPECT_EQ(Text(id), text) << id;
  }
  // A slope above 5.95 or below 0.01 is not to be used.
  for (const auto& [id, slope] : {std::pair{kTfHighSlopeReadout, s[1].gain},
                                  std::pair{kTfLowSlopeReadout, s[3].gain}}) {
    std::snprintf(text, sizeof text, "SL = %.2f dB", double(slope));
    EXPECT_EQ(Text(id), slope > 5.95f || slope < 0.01f ? "Do Not Use" : text) << id;
  }
}

}  // namespace
}  // namespace kv
