// The distortion dialog opened through "Total Harmonic Distortion, THD" and used as a designer
// does: the sealed box with the cubic motor typed in and plotted, its THD curve at the rows the
// closed form predicts, the bars, the legend lines of two runs, repaint and "Clear", a collapsed
// BL, the kept enclosure choice, and the grid the dialog leaves behind.
#include "enclosure/screens/thd_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "crossover/solver/circuit_transfer.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_services.h"
#include "enclosure/screens/tests/thd_estimate_support.h"
#include "enclosure/screens/thd_engine.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/text_fit.h"
#include "resources/command_ids.h"
#include "resources/dialog_thd.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr plat::Colour kCurve = plat::Rgb(0, 0, 164);
constexpr plat::Colour kBar = plat::Rgb(255, 60, 60);

class ThdDialog : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    frame_ = Start();
    ASSERT_NE(frame_, nullptr);
    SetDriverText(*CurrentDriverRecord, kFieldPin, "2.5");
    ThdSelectedEnclosure = 0;    // kept between openings, so between tests too
    FrequencyRangeCodes[2] = 3;  // the enclosure range 10 Hz .. 2 kHz
    FrequencyRangeCodes[3] = 2;
    plat::ClearMessageBoxRecord();
  }
  // Chooses the menu command; `user` acts in the dialog. The command closes the driver editor,
  // which brings its derived Thiele-Small texts back into the record, so the test's driver is
  // written once the dialog is up, with `change` applied to it.
  std::string Open(std::function<void(plat::Hwnd)> user,
                   std::function<void(DriverRecord&)> change = nullptr) {
    std::string caption = "(none)";
    plat::QueueDialogAction([this, &caption, user, change](plat::Hwnd d) {
      caption = plat::GetWindowText(d);
      plat::PumpMessages();
      const std::string pin(FieldText(DriverField(*CurrentDriverRecord, kFieldPin), 11));
      design_.Write(*CurrentDriverRecord);
      SetDriverText(*CurrentDriverRecord, kFieldPin, pin.c_str());
      if (change) change(*CurrentDriverRecord);
      user(d);
      if (plat::IsWindow(d)) plat::PressButton(d, kThdCancel);
    });
    EXPECT_TRUE(plat::ChooseMenuItem(frame_, cmd::kTotalHarmonicDistortion));
    plat::PumpMessages();
    return caption;
  }
  static plat::Image Area(plat::Hwnd d, int32_t id) {
    plat::PumpMessages();
    return plat::CaptureClientArea(d, plat::GetWindowRect(plat::GetDlgItem(d, id)));
  }
  // The grid frequency of bin i on the enclosure range, by hand.
  static double Frequency(int32_t i) { return 10.0 * std::pow(200.0, (i + 1) / 750.0); }
  static bool Near(const plat::Image& image, int32_t x, int32_t y, plat::Colour colour) {
    for (int32_t dy = -1; dy <= 1; ++dy)
      if (image.Pixel(x, y + dy) == colour) return true;
    return false;
  }
  static int32_t Count(const plat::Image& image, plat::Colour colour) {
    int32_t n = 0;
    for (int32_t y = 0; y < image.Height(); ++y)
      for (int32_t x = 0; x < image.Width(); ++x) n += image.Pixel(x, y) == colour;
    return n;
  }
  plat::Hwnd frame_ = nullptr;
  testing::ThdSealedDriver design_;
};

TEST_F(ThdDialog, SealedPlotDrawsTheClosedFormCurveBarsAndLegend) {
  design_.pin = 10.0;
  const std::string caption = Open([&](plat::Hwnd d) {
    EXPECT_EQ(plat::ListGetCurSel(d, kThdEnclosureList), 0);
    EXPECT_EQ(plat::GetDlgItemText(d, kThdPin), "2.5");
    ASSERT_TRUE(plat::ReplaceText(d, kThdPin, "10"));
    ASSERT_TRUE(plat::SelectRow(d, kThdEnclosureList, 0));
    ASSERT_TRUE(plat::PressButton(d, kThdPlot));
    const plat::Image curve = Area(d, kThdCurveArea);
    ASSERT_GE(curve.Width(), 835);
    ASSERT_GE(curve.Height(), 335);
    // Well above the bottom line at the low end, where the excursion is large.
    EXPECT_LT(int32_t(310.0 - 3.0 * design_.Thd(design_.Excursion(Frequency(2)))), 300);
    for (int32_t i : {2, 40, 100, 250, 400, 740}) {
      const double thd = design_.Thd(design_.Excursion(Frequency(i)));
      const int32_t row = int32_t(310.0 - 3.0 * thd);
      EXPECT_TRUE(Near(curve, 80 + i, row, kCurve)) << i << " thd " << thd;
    }
    // The first run's number sits just past grid index 10, 4 pixels above its curve.
    const plat::Image bar = Area(d, kThdBarArea);
    EXPECT_EQ(bar.Pixel(47, 100), kBar);  // the fundamental
    EXPECT_NE(bar.Pixel(79, 100), kBar);  // the 3rd harmonic stays low
    EXPECT_STREQ(ThdLegendState.rows[0].text, "0 Sealed, 10.00 W");
    EXPECT_EQ(ThdLegendState.rows[0].x, 91);
    ASSERT_TRUE(plat::PressButton(d, kThdPlot));
    EXPECT_STREQ(ThdLegendState.rows[1].text, "1 Sealed, 10.00 W");
    EXPECT_EQ(ThdLegendState.rows[1].x, 101);
  });
  EXPECT_EQ(caption, "Harmonic Distortion Estimation");
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(std::string(FieldText(DriverField(*CurrentDriverRecord, kFieldPin), 11)), "10");
  // Closed with neither enclosure window open: the system range (5 Hz .. 100 kHz), ending on
  // the stop frequency itself.
  EXPECT_FLOAT_EQ(FrequencyGrid[749], 100000.0f);
  EXPECT_NEAR(FrequencyGrid[0], 5.0 * std::pow(20000.0, 1.0 / 750.0), 1e-4);
}

TEST_F(ThdDialog, RepaintRestartsTheNumberingAndClearKeepsThePictures) {
  Open([&](plat::Hwnd d) {
    ASSERT_TRUE(plat::SelectRow(d, kThdEnclosureList, 0));
    ASSERT_TRUE(plat::PressButton(d, kThdPlot));
    const int32_t drawn = Count(Area(d, kThdCurveArea), kCurve);
    ASSERT_GT(drawn, 700);
    plat::InvalidateWindow(ThdCurveWindow(), true);
    plat::InvalidateWindow(ThdBarWindow(), true);
    plat::PumpMessages();
    EXPECT_EQ(ThdLegendState.runCounter, 0);
    EXPECT_EQ(Count(Area(d, kThdCurveArea), kCurve), drawn);
    ASSERT_TRUE(plat::PressButton(d, kThdClear));
    EXPECT_EQ(Count(Area(d, kThdCurveArea), kCurve), 0);
    EXPECT_EQ(Count(Area(d, kThdBarArea), kBar), 0);
    plat::InvalidateWindow(ThdCurveWindow(), true);
    plat::InvalidateWindow(ThdBarWindow(), true);
    EXPECT_EQ(Count(Area(d, kThdCurveArea), kCurve), drawn);
    EXPECT_GT(Count(Area(d, kThdBarArea), kBar), 0);
  });
}

// A plotted run in the dialog as it opens, for the plain and the isobaric box in each driver
// configuration: no axis, frame or caption text runs into another or out of its area. The run
// numbers are written at their curves by design.
TEST_F(ThdDialog, AxisAndCaptionTextsFitTheirAreas) {
  for (int32_t isobaric : {0, 1})
    for (int32_t configuration = 0; configuration < 4; ++configuration) {
      const std::string where = "isobaric " + std::to_string(isobaric) + ", configuration " +
                                std::to_string(configuration);
      Open(
          [&](plat::Hwnd d) {
            ASSERT_TRUE(plat::SelectRow(d, kThdEnclosureList, 0));
            ASSERT_TRUE(plat::PressButton(d, kThdPlot));
            plat::text_fit::ExpectTextsFit(ThdCurveWindow(), where + ", curve area");
            plat::text_fit::ExpectTextsFit(ThdBarWindow(), where + ", spectrum area");
          },
          [&](DriverRecord& r) {
            SetDriverInt(r, kFieldIsobaric, isobaric);
            SetDriverInt(r, kFieldConfiguration, configuration);
          });
    }
}

TEST_F(ThdDialog, CollapsedForceFactorTicksTheTopLineWithoutBars) {
  Open(
      [&](plat::Hwnd d) {
        ASSERT_TRUE(plat::SelectRow(d, kThdEnclosureList, 0));
        ASSERT_TRUE(plat::PressButton(d, kThdPlot));
        const plat::Image curve = Area(d, kThdCurveArea);
        for (int32_t x : {80, 300, 829}) EXPECT_EQ(curve.Pixel(x, 10), kCurve) << x;
        EXPECT_NE(curve.Pixel(300, 200), kCurve);
        EXPECT_EQ(Count(Area(d, kThdBarArea), kBar), 0);
      },
      [](DriverRecord& r) { SetDriverText(r, kFieldBl, "0.005"); });
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

TEST_F(ThdDialog, ChoicesAndRefusals) {
  // The chosen type survives the dialog; a geometry error of the model shows its message and
  // the dialog stays.
  Open(
      [&](plat::Hwnd d) {
        ASSERT_TRUE(plat::SelectRow(d, kThdEnclosureList, 8));
        ASSERT_TRUE(plat::SelectRow(d, kThdEnclosureList, 0));
        ASSERT_TRUE(plat::PressButton(d, kThdPlot));
        EXPECT_TRUE(plat::IsWindow(d));
        ASSERT_TRUE(plat::SelectRow(d, kThdEnclosureList, 8));
        // Typed key by key, Pin is stored while its range (0, or 1e-06-10000 W) takes the text: its keys
        // pass through "1234". "Plot" refuses the whole text and puts back the text the dialog
        // showed, "2.5", into the edit and the record: never one the keys passed through.
        ASSERT_TRUE(plat::ReplaceText(d, kThdPin, "1234567890"));
        EXPECT_EQ(std::string(FieldText(DriverField(*CurrentDriverRecord, kFieldPin), 11)),
                  "1234");
        ASSERT_TRUE(plat::PressButton(d, kThdPlot));
        EXPECT_EQ(plat::GetDlgItemText(d, kThdPin), "2.5");
      },
      [](DriverRecord& r) { SetDriverText(r, 27959, "4"); });
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 2u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Enclosure Geometry Data Error");
  EXPECT_EQ(plat::ShownMessageBoxes()[1].text,
            "Input Power 1.23457e+09 Out Of Range (1e-06-10000 W)");
  EXPECT_EQ(std::string(FieldText(DriverField(*CurrentDriverRecord, kFieldPin), 11)), "2.5");
  Open([&](plat::Hwnd d) {
    EXPECT_EQ(plat::ListGetCurSel(d, kThdEnclosureList), 8);
    EXPECT_EQ(plat::GetDlgItemText(d, kThdPin), "2.5");
  });
}

// Pin typed through the texts near 0 and plotted: a vanishing drive (1e-320, 1e-300) and one
// below a microwatt are refused naming the least, the text the dialog showed comes back and
// the record is byte for byte as before the typing; a microwatt and a plain drive are stored as
// typed and the run's curves and spectrum are all numbers.
TEST_F(ThdDialog, PinNearZeroIsRefusedOrPlotsFiniteCurves) {
  const struct {
    const char* typed;
    const char* refusal;  // "" where the text is taken
  } rows[] = {{"1e-320", "Input Power 1e-320 Out Of Range (1e-06-10000 W)"},
              {"1e-300", "Input Power 1e-300 Out Of Range (1e-06-10000 W)"},
              {"9e-07", "Input Power 9e-07 Out Of Range (1e-06-10000 W)"},
              {"0.000001", ""},
              {"1e-06", ""},
              {"10", ""}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    plat::ClearMessageBoxRecord();
    std::vector<uint8_t> before;
    Open([&](plat::Hwnd d) {
      before.assign(reinterpret_cast<const uint8_t*>(CurrentDriverRecord),
                    reinterpret_cast<const uint8_t*>(CurrentDriverRecord + 1));
      ASSERT_TRUE(plat::SelectRow(d, kThdEnclosureList, 0));
      ThdLastRun.points = 0;
      ASSERT_TRUE(plat::ReplaceText(d, kThdPin, row.typed));
      ASSERT_TRUE(plat::PressButton(d, kThdPlot));
      if (*row.refusal != 0) {
        EXPECT_EQ(plat::GetDlgItemText(d, kThdPin), "2.5");
        EXPECT_EQ(ThdLastRun.points, 0);
        EXPECT_EQ(std::memcmp(before.data(), CurrentDriverRecord, before.size()), 0);
        return;
      }
      EXPECT_EQ(std::string(FieldText(DriverField(*CurrentDriverRecord, kFieldPin), 11)),
                row.typed);
      EXPECT_EQ(ThdLastRun.points, 750);
      for (int32_t i = 0; i < ThdLastRun.points; ++i)
        ASSERT_TRUE(std::isfinite(ThdLastRun.thd[i]) && std::isfinite(ThdLastRun.excursion[i]))
            << i;
      for (const float v : ThdLastRun.spectrum) ASSERT_TRUE(std::isfinite(v));
    });
    EXPECT_EQ(plat::ShownMessageTexts(), *row.refusal ? std::vector<std::string>{row.refusal}
                                                      : std::vector<std::string>{});
  }
}

TEST_F(ThdDialog, PlotWithoutTheMotorsHeightsSaysWhatIsMissing) {
  // The sealed estimate shapes its waveform by the gap and coil heights: with both at 0 the
  // "Plot" names them and draws nothing; typed in again, the curve comes.
  int32_t refused = -1, drawn = -1;
  Open(
      [&](plat::Hwnd d) {
        ASSERT_TRUE(plat::SelectRow(d, kThdEnclosureList, 0));
        ASSERT_TRUE(plat::PressButton(d, kThdPlot));
        refused = Count(Area(d, kThdCurveArea), kCurve);
        SetDriverText(*CurrentDriverRecord, kFieldGapHeight, "8");
        SetDriverText(*CurrentDriverRecord, kFieldCoilHeight, "8");
        ASSERT_TRUE(plat::PressButton(d, kThdPlot));
        drawn = Count(Area(d, kThdCurveArea), kCurve);
      },
      [](DriverRecord& r) {
        SetDriverText(r, kFieldGapHeight, "0");
        SetDriverText(r, kFieldCoilHeight, "");
      });
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
            "THD Not Estimated:\nMagnetic Gap Height, Voice Coil Height Must Each Be Above 0");
  EXPECT_EQ(refused, 0);
  EXPECT_GT(drawn, 100);
}

// The crossover solve inside a run sees the EQ-curve output switched off, and the driver's
// choice is back afterwards; the run takes the solved transfer.
TEST_F(ThdDialog, RunSolvesTheCrossoverWithoutWritingTheEqCurve) {
  static int32_t flagSeen = -1;
  EnclosureServices.solveCircuitResponse = [] {
    flagSeen = DriverInt(*CurrentDriverRecord, 25812);
    for (int32_t i = 0; i < kGridPoints; ++i) CircuitTransferBuffer[i] = {0.0f, 0.5f};
    return 0;
  };
  Open(
      [&](plat::Hwnd d) {
        ASSERT_TRUE(plat::SelectRow(d, kThdEnclosureList, 0));
        ASSERT_TRUE(plat::PressButton(d, kThdPlot));
      },
      [](DriverRecord& r) {
        SetDriverInt(r, kFieldCrossoverOn, 1);
        SetDriverInt(r, 25812, 1);
      });
  EXPECT_EQ(flagSeen, 0);
  EXPECT_EQ(DriverInt(*CurrentDriverRecord, 25812), 1);
  design_.pin = 2.5;
  const double x = design_.Excursion(10.0 * std::pow(200.0, 301.0 / 750.0));
  EXPECT_NEAR(ThdLastRun.excursion[300], 0.5 * x, 2e-3 * x);
}

}  // namespace
}  // namespace kv
