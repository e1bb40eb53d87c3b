// The "Minimum Phase" screen in the started program: opened by the frame's
// menu command over a driver file the test writes (a second-order high-pass
// at 100 Hz, efficiency 90 dB). The edits are typed, the buttons pressed: the
// opening state, the refusals of both method starts in their order, "HBT
// Error Fcn" against the squared difference worked by hand, "Clear", the
// error curve where the plot's rows put it, and what a reopened screen keeps.
#include "dsp/screens/minimum_phase_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <memory>
#include <numbers>
#include <algorithm>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "crossover/plots/cad_scales.h"
#include "crossover/solver/cad_plot_settings.h"
#include "data/driver_file.h"
#include "data/driver_plot_mapping.h"
#include "dsp/screens/tests/design_plot_test_support.h"
#include "dsp/screens/tests/ranged_edit_cases.h"
#include "dsp/solver/minimum_phase_state.h"
#include "dsp/solver/phase_methods.h"
#include "dsp/solver/tests/phase_fit_driver.h"
#include "measurement/processing/mls_settings.h"
#include "numerics/constants.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "resources/command_ids.h"
#include "resources/dialog_cad_plots.h"
#include "resources/dialog_inverse_hbt.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "numerics/minimum_phase.h"

namespace kv {
namespace minimum_phase_screen_test {

std::complex<double> MpsHighPass100(double f) {
  const std::complex<double> s{0.0, f / 100.0};
  return s * s / (s * s + s / 0.707 + 1.0);
}

class MinimumPhaseScreenTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    FrequencyRangeCodes[0] = 4;  // 20 Hz
    FrequencyRangeCodes[1] = 5;  // 20 kHz
    ComputeSystemFrequencyGrid(4, 5, 800);
    MinimumPhaseScreen = MinimumPhaseExtractionState{};
    LoadDriver();
    Open();
    plat::ClearMessageBoxRecord();
  }

  void LoadDriver() {
    auto image = std::make_unique<DriverRecord>(*CurrentDriverRecord);
    for (int32_t c = 0; c < 4; ++c) image->range_codes[c] = FrequencyRangeCodes[c];
    for (int32_t i = 0; i < kGridPoints; ++i) {
      const std::complex<double> h = MpsHighPass100(FrequencyGrid[i]);
      image->curves.spl_db[i] = float(90.0 + 20.0 * std::log10(std::abs(h)));
      image->curves.spl_phase[i] = float(std::arg(h) * 180.0 / std::numbers::pi);
    }
    CopyFieldText(image->parameters.efficiency, "90.0");
    CopyFieldText(image->parameters.pin, "1.0");
    CopyFieldText(image->transfer_function_texts[3], "40.00");
    CopyFieldText(image->transfer_function_texts[2], "12.0");
    CopyFieldText(image->transfer_function_texts[1], "8000.0");
    CopyFieldText(image->transfer_function_texts[0], "12.0");
    image->driver_plot_mode = 0;
    const std::string path = folder_ + "/mps_driver.drv";
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(image.get()), sizeof(DriverRecord));
    }
    ASSERT_EQ(OpenDriverFile(nullptr, path.c_str()), 1);
    std::remove(path.c_str());
  }

  void Open() {
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kMinimumPhase));
    dialog_ = WindowHandle(kWinInverseHbt);
    ASSERT_NE(dialog_, nullptr);
    ASSERT_TRUE(plat::IsWindow(dialog_));
    plat::PumpMessages();
  }

  void Type(int32_t id, const char* text) { ASSERT_TRUE(plat::ReplaceText(dialog_, id, text)) << id; }
  void Press(int32_t id) { ASSERT_TRUE(plat::PressButton(dialog_, id)) << id; }
  std::string Text(int32_t id) { return plat::GetDlgItemText(dialog_, id); }
  static const float* Curve(int32_t c) { return TransferFunctionCurves[c]; }
  static bool Shown(int32_t c) { return TransferFunctionCurves[c][750] == 1.0f; }
  static std::vector<std::string> Messages() { return plat::uitest::TakeShownMessageTexts(); }

  plat::Hwnd dialog_ = nullptr;
};

TEST_F(MinimumPhaseScreenTest, OpensWithItsDefaultsAndTheDriversCurves) {
  EXPECT_EQ(plat::GetWindowText(dialog_), "Minimum Phase Extraction");
  EXPECT_EQ(Text(kIhFrom), "200.0");
  EXPECT_EQ(Text(kIhTo), "5500.0");
  EXPECT_EQ(Text(kIhTimeStep), "0.00100");
  EXPECT_EQ(Text(kIhSplit), "4000.0");
  EXPECT_EQ(Text(kIhConstraint), "40");
  EXPECT_EQ(Text(kIhHighPassStop), "40.00");
  EXPECT_EQ(Text(kIhLowPassStart), "8000.0");
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog_, kIhMls));
  EXPECT_FALSE(plat::IsDlgButtonChecked(dialog_, kIhEss));
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog_, kIhMeasuredPhase));
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog_, kIhHbtPhase));
  EXPECT_FALSE(plat::IsDlgButtonChecked(dialog_, kIhHbtError));
  EXPECT_TRUE(Shown(0));
  EXPECT_TRUE(Shown(1));
  for (int32_t c = 2; c <= 8; ++c) EXPECT_FALSE(Shown(c)) << c;  // curve 3 too, though ticked
  EXPECT_EQ(SharedPlotKind, 1);
  // Row 4 of the work grid is 2 pi f, row 5 its square.
  float* grid = HbtWorkGrid.Row(0);
  for (int32_t n : {0, 80, 500, 909}) {
    EXPECT_NEAR(HbtWorkGrid.Row(4)[n], kv::kExactTwoPi * grid[n], 1e-4 * kv::kExactTwoPi * grid[n])
        << n;
    EXPECT_NEAR(HbtWorkGrid.Row(5)[n], std::pow(kv::kExactTwoPi * grid[n], 2),
                1e-3 * std::pow(kv::kExactTwoPi * grid[n], 2));
  }
  const int32_t i = 300;
  const std::complex<double> h = MpsHighPass100(FrequencyGrid[i]);
  EXPECT_NEAR(Curve(0)[i], 90.0 + 20.0 * std::log10(std::abs(h)), 1e-3);
  EXPECT_NEAR(Curve(1)[i], -std::arg(h) * 180.0 / std::numbers::pi, 1e-3);
}

// Each row: what is typed, the button, and the message that refuses it. Every text lies in its
// edit's range; texts out of it are refused as the edit is left (below).
struct MpsRefusal {
  const char* timeStep;
  const char* split;
  const char* from;
  const char* to;
  int32_t button;
  std::vector<std::string> messages;
};

TEST_F(MinimumPhaseScreenTest, MethodStartsRefuseInTheirOrder) {
  const std::vector<MpsRefusal> rows = {
      {"0.001", "98686.91", "39.0", "5500.0", kIhStartIhbt,
       {"'FROM' Frequency Should Be Higher Than HBT 'High-Pass'"}},
      {"0.001", "1", "40.0", "8001.0", kIhStartIhbt, {"'TO' Frequency Should Be Lower Than HBT 'Low-Pass'"}},
      // From equal to the HP stop passes; To equal to From is refused.
      {"0.001", "4000.0", "40.0", "40.0", kIhStartIhbt,
       {"'TO' Frequency Should Be Higher Than 'FROM' Frequency"}},
  };
  for (const MpsRefusal& row : rows) {
    Type(kIhTimeStep, row.timeStep);
    Type(kIhSplit, row.split);
    Type(kIhFrom, row.from);
    Type(kIhTo, row.to);
    // The error curves hold something the start must clear before refusing.
    TransferFunctionCurves[kMpHbtErrorCurve][100] = 5.0f;
    TransferFunctionCurves[kMpIhbtErrorCurve][100] = 5.0f;
    MinimumPhaseScreen.summary[0][0] = 7.0f;
    Press(row.button);
    EXPECT_EQ(Messages(), row.messages) << row.timeStep << " " << row.split << " " << row.from;
    EXPECT_EQ(Curve(kMpHbtErrorCurve)[100], 0.0f);
    EXPECT_EQ(Curve(kMpIhbtErrorCurve)[100], 0.0f);
    EXPECT_EQ(MinimumPhaseScreen.summary[0][0], 0.0f);
    EXPECT_EQ(Shown(kMpHbtErrorCurve), row.button == kIhStartHbt);
    EXPECT_EQ(Shown(12), row.button == kIhStartIhbt);
  }
}

// What the methods read of each edit, as the kept state holds it.
std::string MpsKept(int32_t id) {
  const MinimumPhaseExtractionState& s = MinimumPhaseScreen;
  char text[32];
  switch (id) {
    case kIhFrom: std::snprintf(text, sizeof text, "%.9g", double{s.fromHz}); return text;
    case kIhTo: std::snprintf(text, sizeof text, "%.9g", double{s.toHz}); return text;
    case kIhTimeStep: std::snprintf(text, sizeof text, "%.9g", double{s.timeStepMs}); return text;
    case kIhGain: return s.gainText;
    case kIhAngle: return s.angleText;
    case kIhSplit: return s.splitText;
    case kIhConstraint: return s.constraintText;
    default: return "?";
  }
}

// Every edit whose number a method reads, a text typed key by key into it as it stands: while
// typed nothing is said; leaving it (the focus moved to a button, as a click does) with a
// refused text says the edit's message and puts back the text it had, whole, with the kept
// value; "SPL From Selected Phase" then gives the curve it gave before. The ends of each range
// are taken as typed.
TEST_F(MinimumPhaseScreenTest, EachEditTakesOnlyAWholeNumberInItsRange) {
  const dsp_test::RangedEdit fields[] = {
      {kIhFrom, "From", "(1-98686.91 Hz)", {{"0.999", "0.999"}, {"98687", "98687"}}, {"1", "98686.91"}},
      {kIhTo, "To", "(1-98686.91 Hz)", {{"0", "0"}, {"1e6", "1e+06"}}, {"1", "98686.91"}},
      {kIhTimeStep, "Time Step", "(0.0001-0.005 ms)", {{"0.00009", "9e-05"}, {"0.0051", "0.0051"}},
       {"0.0001", "0.005"}},
      {kIhGain, "Gain", "(-200-200 dB)", {{"-200.5", "-200.5"}, {"700", "700"}}, {"-200", "200"}},
      {kIhAngle, "Angle", "(-360-360 deg)", {{"-361", "-361"}, {"360.5", "360.5"}}, {"-360", "360"}},
      {kIhSplit, "Error Split", "(1-98686.91 Hz)", {{"0", "0"}, {"98686.92", "98686.92"}},
       {"1", "98686.91"}},
      {kIhConstraint, "Constraint", "(0-200 dB)", {{"-5", "-5"}, {"201", "201"}}, {"0", "200"}},
  };
  Press(kIhSplFromPhase);
  ASSERT_TRUE(Messages().empty());
  const std::vector<float> curve(Curve(12), Curve(12) + kGridPoints);
  for (const dsp_test::RangedEdit& f : fields) {
    const auto refused = dsp_test::RefusedTexts(f);
    const std::string opening = Text(f.id);
    for (const auto& [typed, message] : refused) {
      SCOPED_TRACE(::testing::Message() << f.name << " typed \"" << typed << "\"");
      const std::string before = Text(f.id);
      const std::string kept = MpsKept(f.id);
      Type(f.id, typed.c_str());
      EXPECT_TRUE(Messages().empty());
      plat::SetFocus(plat::GetDlgItem(dialog_, kIhSplFromPhase));
      plat::PumpMessages();
      EXPECT_EQ(Messages(), std::vector<std::string>{message});
      EXPECT_EQ(Text(f.id), before);
      EXPECT_EQ(MpsKept(f.id), kept);
      Press(kIhSplFromPhase);
      EXPECT_TRUE(Messages().empty());
      EXPECT_EQ(std::vector<float>(Curve(12), Curve(12) + kGridPoints), curve);
    }
    for (const char* typed : f.ends) {
      SCOPED_TRACE(::testing::Message() << f.name << " typed \"" << typed << "\"");
      Type(f.id, typed);
      plat::SetFocus(plat::GetDlgItem(dialog_, kIhSplFromPhase));
      plat::PumpMessages();
      EXPECT_TRUE(Messages().empty());
      EXPECT_EQ(Text(f.id), typed);
      EXPECT_FLOAT_EQ(float(std::stod(MpsKept(f.id))), float(std::stod(typed)));
    }
    // Back to the opening text for the next field.
    Type(f.id, opening.c_str());
  }
  // A kept text is at most ten characters: a longer one would be cut.
  Type(kIhSplit, "4000.000001");
  plat::SetFocus(plat::GetDlgItem(dialog_, kIhSplFromPhase));
  plat::PumpMessages();
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"Error Split 4000.000001 Too Long (At Most 10 Characters)"});
  EXPECT_EQ(Text(kIhSplit), "4000.0");
  EXPECT_STREQ(MinimumPhaseScreen.splitText, "4000.0");
}

// The gain is added to the level from the phase: at the range's top every point of the curve
// stands 200 dB above the curve at no gain.
TEST_F(MinimumPhaseScreenTest, TheGainAtTheTopOfItsRangeRaisesTheLevelFromThePhaseBy200Db) {
  Type(kIhGain, "0");
  Press(kIhSplFromPhase);
  const std::vector<float> plain(Curve(12), Curve(12) + kGridPoints);
  Type(kIhGain, "200");
  plat::SetFocus(plat::GetDlgItem(dialog_, kIhSplFromPhase));
  Press(kIhSplFromPhase);
  EXPECT_TRUE(Messages().empty());
  for (int32_t i = 0; i < kGridPoints; i += 7) EXPECT_NEAR(Curve(12)[i] - plain[i], 200.0, 1e-3) << i;
}

TEST_F(MinimumPhaseScreenTest, HbtErrorFunctionIsTheSquaredPhaseDifferenceOverTheTails) {
  // Curve 3 the measured phase less 3 degrees: (1 - 3)^2 = 9 between the tails.
  float* measured = TransferFunctionCurves[kMpMeasuredPhaseCurve];
  float* model = TransferFunctionCurves[kMpHbtPhaseCurve];
  for (int32_t i = 0; i < kGridPoints; ++i) model[i] = measured[i] - 3.0f;
  std::fill_n(TransferFunctionCurves[kMpHbtErrorCurve], kGridPoints, 0.0f);
  Type(kIhHighPassStop, "100.0");
  Type(kIhLowPassStart, "2000.0");
  Press(kIhHbtError);
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog_, kIhHbtError));
  for (int32_t c : {0, 1, 2, 3, 36}) EXPECT_TRUE(Shown(c)) << c;
  const int32_t hp = DriverPlotBinBeforeFrequency(FrequencyGrid, 100.0f);
  const int32_t lp = DriverPlotBinBeforeFrequency(FrequencyGrid, 2000.0f);
  ASSERT_LT(FrequencyGrid[hp], 100.0f);
  EXPECT_EQ(Curve(36)[hp - 1], 0.0f);
  EXPECT_NEAR(Curve(36)[hp], 9.0f, 1e-3);
  EXPECT_NEAR(Curve(36)[lp - 1], 9.0f, 1e-3);
  EXPECT_EQ(Curve(36)[lp], 0.0f);

  // In the plot: 36 at a tenth of a division per unit above the bottom line.
  plat::Hwnd plot = MinimumPhasePlotWindow(dialog_);
  ASSERT_NE(plot, nullptr);
  plat::PumpMessages();
  const plat::Rect r = plat::GetClientRect(plot);
  const double q = (r.Height() - 40) / 18.0;
  const int32_t k = (hp + lp) / 2;
  const int32_t x = int32_t(60.0 + (k + 1) * (r.Width() - 80) / 750.0);
  const int32_t y = int32_t(r.Height() - 20 - 0.1 * q * 9.0);
  plat::Dc* dc = plat::GetDc(plot);
  ASSERT_NE(dc, nullptr);
  bool found = false;
  for (int32_t dy = -1; dy <= 1 && !found; ++dy)
    for (int32_t dx = -1; dx <= 1 && !found; ++dx)
      found = dc->GetPixel(x + dx, y + dy) == plat::Rgb(164, 164, 164);
  EXPECT_EQ(dc->GetPixel(2, 2), plat::Rgb(158, 194, 216));
  plat::ReleaseDc(plot, dc);
  EXPECT_TRUE(found) << "column " << x << ", row " << y;

  Press(kIhHbtError);
  EXPECT_FALSE(Shown(36));
}

TEST_F(MinimumPhaseScreenTest, ClearHidesAndEmptiesTheWork) {
  MinimumPhaseScreen.runCounter = 4;
  std::fill_n(TransferFunctionCurves[20], kGridPoints, 3.0f);
  HbtWorkGrid.Row(8)[10] = 1.0f;
  HbtWorkGrid.Row(9)[10] = 1.0f;
  Press(kIhClear);
  for (int32_t c = 0; c < kMpCurveCount; ++c) EXPECT_FALSE(Shown(c)) << c;
  EXPECT_EQ(Curve(20)[5], 0.0f);
  EXPECT_EQ(HbtWorkGrid.Row(8)[10], 0.0f);
  EXPECT_EQ(HbtWorkGrid.Row(9)[10], 0.0f);
  EXPECT_EQ(MinimumPhaseScreen.runCounter, 0);
  EXPECT_NE(Curve(0)[300], 0.0f);  // curves 0..11 keep their values

  // "New": the tails' defaults, curve 0 the driver's SPL again.
  Press(kIhNew);
  EXPECT_EQ(Text(kIhHighPassStop), "40.00");
  EXPECT_EQ(Text(kIhHighPassSlope), "12.0");
  EXPECT_EQ(Text(kIhLowPassStart), "2000.0");
  EXPECT_EQ(Text(kIhLowPassSlope), "12.0");
}

TEST_F(MinimumPhaseScreenTest, AReopenedScreenKeepsWhatWasTyped) {
  Type(kIhFrom, "300.0");
  Type(kIhTo, "4000.0");
  Type(kIhTimeStep, "0.002");
  Type(kIhGain, "1.5");
  Type(kIhConstraint, "45");
  Press(kIhHbtPhase);
  Press(kIhLpStartSweep);
  Press(kIhClose);
  EXPECT_EQ(WindowHandle(kWinInverseHbt), nullptr);
  Open();
  EXPECT_EQ(Text(kIhFrom), "300.0");
  EXPECT_EQ(Text(kIhTo), "4000.0");
  EXPECT_EQ(Text(kIhTimeStep), "0.00200");
  EXPECT_EQ(Text(kIhGain), "1.5");
  EXPECT_EQ(Text(kIhConstraint), "45");
  EXPECT_FALSE(plat::IsDlgButtonChecked(dialog_, kIhHbtPhase));
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog_, kIhLpStartSweep));
}

// The screen is drawn in the program's dialog font, as the other dialogs are: its dialog units
// come out at the default face's 6 x 13 base units (a serif face gives others), every text shows
// whole, every control lies inside the client area, and the whole dialog stands on the screen.
TEST_F(MinimumPhaseScreenTest, OpensInTheDialogFontWithEveryTextWhole) {
  const plat::Rect units = plat::MapDialogRect(dialog_, {0, 0, 400, 800});
  EXPECT_EQ(units.Width(), 400 * 6 / 4);
  EXPECT_EQ(units.Height(), 800 * 13 / 8);
  const plat::Rect client = plat::GetClientRect(dialog_);
  for (const plat::ControlDef& c : InverseHbtTemplate().controls) {
    if (c.id < 0) continue;
    const plat::Hwnd control = plat::GetDlgItem(dialog_, c.id);
    ASSERT_NE(control, nullptr) << c.id;
    const plat::Rect at = plat::GetWindowRect(control);
    EXPECT_TRUE(at.left >= 0 && at.top >= 0 && at.right <= client.right &&
                at.bottom <= client.bottom)
        << c.id << " at " << at.left << "," << at.top << " - " << at.right << "," << at.bottom;
  }
  for (const auto& clipped : plat::FindClippedTexts(dialog_))
    ADD_FAILURE() << "cut: \"" << clipped.text << "\" needs " << clipped.needed << " px of "
                  << clipped.room;
  const plat::Rect outer = plat::GetWindowRect(dialog_), area = plat::VisibleArea(dialog_);
  EXPECT_TRUE(outer.left >= area.left && outer.top >= area.top && outer.right <= area.right &&
              outer.bottom <= area.bottom);
}

TEST_F(MinimumPhaseScreenTest, EssWithoutARunWarnsButIsChosen) {
  Press(kIhEss);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Please Generate ESS Impulse Response First"});
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog_, kIhEss));
  EXPECT_FALSE(plat::IsDlgButtonChecked(dialog_, kIhMls));
  EXPECT_EQ(MinimumPhaseScreen.source, kMpSourceEss);
}

TEST_F(MinimumPhaseScreenTest, TheCaptionReadsTheFrequencyUnderTheMouse) {
  plat::Hwnd plot = MinimumPhasePlotWindow(dialog_);
  ASSERT_NE(plot, nullptr);
  const int32_t w = plat::GetClientRect(plot).Width();
  // Column x reads point trunc((x - 60) 750 / (w - 80) - 3).
  const int32_t x = 60 + (w - 80) / 2;
  const int32_t i = int32_t((x - 60) * 750.0 / (w - 80) - 3.0);
  plat::SendMessage(plot, plat::Msg::MouseMove, 0, plat::MakeLParam(x, 40));
  char expected[48];
  std::snprintf(expected, sizeof expected, "Freq = %.1f Hz", FrequencyGrid[i]);
  EXPECT_EQ(plat::GetWindowText(dialog_), expected);
  plat::SendMessage(plot, plat::Msg::MouseMove, 0, plat::MakeLParam(10, 40));
  EXPECT_EQ(plat::GetWindowText(dialog_), "Minimum Phase Extraction");
}

// Pixels of `colour` inside a rectangle of the pane.
int32_t MpsCountPixels(plat::Hwnd pane, plat::Rect r, plat::Colour colour) {
  plat::Dc* dc = plat::GetDc(pane);
  if (dc == nullptr) return -1;
  int32_t n = 0;
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x) n += dc->GetPixel(x, y) == colour ? 1 : 0;
  plat::ReleaseDc(pane, dc);
  return n;
}

// Whether `colour` lies within a pixel of (x, y) in a pane.
bool MpsPixelNear(plat::Hwnd pane, int32_t x, int32_t y, plat::Colour colour) {
  plat::Dc* dc = plat::GetDc(pane);
  if (dc == nullptr) return false;
  bool found = false;
  for (int32_t dy = -1; dy <= 1 && !found; ++dy)
    for (int32_t dx = -1; dx <= 1 && !found; ++dx) found = dc->GetPixel(x + dx, y + dy) == colour;
  plat::ReleaseDc(pane, dc);
  return found;
}

// The methods run from the screen's buttons on the synthetic driver written
// into the measurement channels as the last MLS run (48 kHz, order 16,
// rectangular windows): the reference impulse at sample 52, the driver (a
// 100 Hz high-pass and a 3 kHz low-pass, second order) 55.96 samples in.
class MinimumPhaseMethodRunTest : public MinimumPhaseScreenTest {
 protected:
  void SetUp() override {
    MinimumPhaseScreenTest::SetUp();
    SetPhaseFitMlsRun();
    ImpulseViewState.windowStart = 52;
    WritePhaseFitChannels(1.0, true);
    // The tails at the driver's own corners and roll-offs.
    Type(kIhHighPassStop, "100.0");
    Type(kIhHighPassSlope, "12.0");
    Type(kIhLowPassStart, "3000.0");
    Type(kIhLowPassSlope, "12.0");
    Type(kIhTimeStep, "0.005");
    Type(kIhFrom, "100.0");
    Type(kIhTo, "3000.0");
  }

  // Whether `colour` lies within a pixel of (x, y) in the plot pane.
  bool PlotPixelNear(int32_t x, int32_t y, plat::Colour colour) {
    return MpsPixelNear(MinimumPhasePlotWindow(dialog_), x, y, colour);
  }
};

TEST_F(MinimumPhaseMethodRunTest, BothMethodsAndTheSweepFromTheButtons) {
  plat::Hwnd strip = MinimumPhaseStripWindow(dialog_);
  plat::Hwnd plot = MinimumPhasePlotWindow(dialog_);
  ASSERT_NE(strip, nullptr);
  ASSERT_NE(plot, nullptr);
  const plat::Rect r = plat::GetClientRect(plot);
  // The plot's mapping: point k at column 60 + (k + 1)(w - 80)/750, a
  // division (h - 40)/18 high between row 20 and row h - 20.
  const double e = (r.Height() - 40) / 18.0;
  auto column = [&](int32_t k) { return int32_t(60.0 + (k + 1) * (r.Width() - 80) / 750.0); };
  constexpr plat::Colour kDarkRed = plat::Rgb(164, 0, 0);

  // "Start HBT Method": the driver lies 55.96 samples in, so the start sample
  // 56 wins; the block reads it, the plot shows 0..3 and the error 36.
  Press(kIhStartHbt);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(MinimumPhaseScreen.readout, PhaseReadoutMode::HbtSingle);
  const std::vector<PhaseStripLine> hbt = ReadoutModeLines();
  ASSERT_EQ(hbt.size(), 6u);
  EXPECT_EQ(hbt[0].text.rfind("Bin 56,  Del ", 0), 0u) << hbt[0].text;
  for (int32_t c : {0, 1, 2, 3, 36}) EXPECT_TRUE(Shown(c)) << c;
  for (int32_t c : {12, 16, 37}) EXPECT_FALSE(Shown(c)) << c;
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog_, kIhHbtError));
  EXPECT_GT(MpsCountPixels(strip, {0, 28, 200, 60}, plat::Rgb(0, 0, 0)), 20);
  // Curve 36, the squared difference of the fitted model's unwrapped phase
  // and the measured one, at a tenth of a division per unit above the bottom
  // line: at its largest point between the tails that stays inside the plot
  // (and clear of the bottom line).
  {
    const int32_t hp = MinimumPhaseScreen.hpIdx, lp = MinimumPhaseScreen.lpIdx;
    int32_t k = -1;
    for (int32_t i = hp; i < lp; ++i)
      if (Curve(36)[i] > 2.0f && Curve(36)[i] < 150.0f && (k < 0 || Curve(36)[i] > Curve(36)[k]))
        k = i;
    ASSERT_GE(k, 0);
    const double d = double{Curve(kMpOrdersPhaseCurve)[k]} - Curve(kMpUnwrappedPhaseCurve)[k];
    EXPECT_NEAR(Curve(36)[k], d * d, 1e-3 * d * d);
    EXPECT_TRUE(PlotPixelNear(column(k), int32_t(r.Height() - 20 - 0.1 * e * d * d),
                              SharedGdiObjects.PenGrey1.colour))
        << "point " << k;
  }

  // "Start IHBT Method": the block gains the constraint line, the plot the
  // level error 37.
  // The IHBT fit's tails fall more slowly than the level beyond the 3 kHz start (the low-pass's
  // own corner); the lag they leave out is taken from the measured level, and the place is found
  // within half a sample, quietly.
  Press(kIhStartIhbt);
  {
    const float* row = MinimumPhaseScreen.summary[0];
    const double place = kPhaseFitPlace + kPhaseFitDelayMs * kPhaseFitRate / 1000.0;
    EXPECT_LT(std::fabs(row[kSweepBin] + row[kSweepDelay] * kPhaseFitRate / 1000.0 - place), 0.5);
    EXPECT_TRUE(Messages().empty());
  }
  EXPECT_EQ(MinimumPhaseScreen.readout, PhaseReadoutMode::IhbtSingle);
  const std::vector<PhaseStripLine> ihbt = ReadoutModeLines();
  ASSERT_EQ(ihbt.size(), 7u);
  EXPECT_EQ(ihbt[6].text, "Constraint = 40 dB");
  for (int32_t c : {0, 1, 2, 3, 36, 37}) EXPECT_TRUE(Shown(c)) << c;
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog_, kIhIhbtError));

  // Curves 11, 13 and 37 at their own scales, held at known values: 11 at 180
  // degrees a division below the first line, 13 at 40 degrees a division
  // about the 0-degree line (its sign reversed), 37 a unit a division.
  {
    std::fill_n(TransferFunctionCurves[11], kGridPoints, 270.0f);
    std::fill_n(TransferFunctionCurves[13], kGridPoints, -80.0f);
    std::fill_n(TransferFunctionCurves[37], kGridPoints, 3.0f);
    ShowMinimumPhaseCurves(0, kMpCurveCount - 1, false);
    for (int32_t c : {11, 13, 37}) ShowMinimumPhaseCurve(c, true);
    RepaintMinimumPhasePlot(dialog_);
    const int32_t x = column(375);
    EXPECT_TRUE(
        PlotPixelNear(x, int32_t(20 + e + 270.0 * e / 180.0), SharedGdiObjects.PenNavy1.colour));
    EXPECT_TRUE(PlotPixelNear(x, int32_t(20 + 9 * e - 2 * e), SharedGdiObjects.PenRed1.colour));
    EXPECT_TRUE(PlotPixelNear(x, int32_t(r.Height() - 20 - 3 * e),
                              SharedGdiObjects.ColourRampPens[19].colour));
  }

  // The HBT sweep over 15 low-pass starts, the grid points LP - 5 .. LP + 9.
  // With the low-pass start at point 748 and the high-pass stop at 747 only
  // the runs at points 748 and 749 (rows 5 and 6) are on the grid and above
  // the stop: the strip lists all 15 rows, then the one of the smallest
  // error again in dark red.
  auto between = [](int32_t i) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 0.5 * (FrequencyGrid[i] + FrequencyGrid[i + 1]));
    return std::string(text);
  };
  Type(kIhHighPassStop, between(747).c_str());
  Type(kIhLowPassStart, between(748).c_str());
  Press(kIhLpStartSweep);
  ASSERT_TRUE(plat::IsDlgButtonChecked(dialog_, kIhLpStartSweep));
  Press(kIhStartHbt);
  const MinimumPhaseExtractionState& st = MinimumPhaseScreen;
  {
    // A band of one or two points holds no delay: the best row's is samples out, and said.
    const float* row = st.summary[std::max(st.sweepBest, 0)];
    const double place = kPhaseFitPlace + kPhaseFitDelayMs * kPhaseFitRate / 1000.0;
    EXPECT_GT(std::fabs(row[kSweepBin] + row[kSweepDelay] * kPhaseFitRate / 1000.0 - place), 0.5);
    const std::vector<std::string> said = Messages();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind("The Fit's Tails Fall Slower Than The Measured Level, A Lag Of ", 0), 0u)
        << said[0];
  }
  EXPECT_EQ(st.readout, PhaseReadoutMode::HbtSweep);
  for (int32_t row = 0; row < kSweepRuns; ++row)
    EXPECT_EQ(st.summary[row][kSweepBin] != 0.0f, row == 5 || row == 6) << row;
  const int32_t best = st.summary[6][kSweepError] < st.summary[5][kSweepError] ? 6 : 5;
  EXPECT_EQ(st.sweepBest, best);
  // Row r tried the low-pass start at grid point 743 + r.
  char freq[32];
  std::snprintf(freq, sizeof freq, ",  Freq %.0f,", double{FrequencyGrid[743 + best]});
  const std::vector<PhaseStripLine> rows = ReadoutModeLines();
  ASSERT_EQ(rows.size(), 16u);
  EXPECT_NE(rows[size_t(best)].text.find(freq), std::string::npos) << rows[size_t(best)].text;
  EXPECT_EQ(rows[0].text.rfind("B 0,  Del 0.000,", 0), 0u) << rows[0].text;
  EXPECT_TRUE(rows[15].darkRed);
  EXPECT_EQ(rows[15].text, rows[size_t(best)].text);
  // On the strip as the screen repainted it after the sweep: dark red in the
  // best row's band only.
  const int32_t bandTop = 10 * best;
  EXPECT_GT(MpsCountPixels(strip, {0, bandTop, 400, bandTop + 12}, kDarkRed), 10);
  EXPECT_EQ(MpsCountPixels(strip, {0, 0, 400, bandTop - 4}, kDarkRed), 0);
  EXPECT_EQ(MpsCountPixels(strip, {0, bandTop + 16, 400, 170}, kDarkRed), 0);
  EXPECT_EQ(st.lpStartHz, FrequencyGrid[743 + best]);
}

// "Start IHBT Method" over a measurement that is no minimum-phase system (the driver with two
// all-pass sections in its band, at 1 and 2 kHz: the level unchanged, the phase turned twice
// round): no tail and no delay makes the model's phase the measured one, and the screen says so
// over its dialog, the run's figures and curves staying on show.
TEST_F(MinimumPhaseMethodRunTest, AFitThatMissesTheMeasuredPhaseIsSaid) {
  auto allPass = [](double f0) {
    const PhaseFitBiquad lp = PhaseFitLowPass(f0, 2.0, kPhaseFitRate);
    return PhaseFitBiquad{lp.a2, lp.a1, 1.0, lp.a1, lp.a2};
  };
  const std::vector<float> channel = PhaseFitImpulse(
      {PhaseFitHighPass(100.0, 0.707, kPhaseFitRate), PhaseFitLowPass(3000.0, 0.707, kPhaseFitRate),
       allPass(1000.0), allPass(2000.0)},
      kPhaseFitPlace, kPhaseFitDelayMs, 2 * kPhaseFitPoints);
  std::copy(channel.begin(), channel.end(), ImpulseInChannel);
  plat::ClearMessageBoxRecord();
  Press(kIhStartIhbt);
  const MinimumPhaseExtractionState& st = MinimumPhaseScreen;
  const double rms = std::sqrt(double(st.ordersError) / (st.lpIdx - st.hpIdx));
  EXPECT_GT(rms, 30.0);
  const std::vector<plat::ShownMessageBox> shown = plat::ShownMessageBoxes();
  ASSERT_EQ(shown.size(), 1u);
  char said[256];
  std::snprintf(said, sizeof said, kMpPoorFitFormat, rms);
  EXPECT_EQ(shown[0].text, said);
  EXPECT_EQ(shown[0].owner, dialog_);
  EXPECT_EQ(st.readout, PhaseReadoutMode::IhbtSingle);
  char error[64];
  std::snprintf(error, sizeof error, "Error %.3f,", double{st.ordersError});
  const std::vector<PhaseStripLine> block = ReadoutModeLines();
  ASSERT_EQ(block.size(), 7u);
  EXPECT_EQ(block[1].text.rfind(error, 0), 0u) << block[1].text;
  for (int32_t c : {0, 1, 2, 3, 36, 37}) EXPECT_TRUE(Shown(c)) << c;
}


// "Phase From HBT" and "Phase From Measurement" pressed on the screen over the
// 100 Hz high-pass, a minimum-phase system: the Hilbert-Bode phase of its
// level is its own phase, -arg H(f) with the lag positive, and the
// Hilbert-Bode level its level. Each curve is looked for at the pixel the
// plot's rows put it: the level 90 dB on line 7 at 5 dB a division, the
// phase 20 degrees a division below the 0-degree line 9.
TEST_F(MinimumPhaseScreenTest, PhaseFromHbtAndFromMeasurementFollowTheHighPass) {
  CopyFieldText(ScaleText(kScaleSplCentre), 11, "90");
  CopyFieldText(ScaleText(kScaleSplResolution), 11, "5");
  // Below 30 Hz the high-pass's own 12 dB an octave; no low-pass tail.
  Type(kIhHighPassStop, "30.0");
  Type(kIhHighPassSlope, "12.0");
  Type(kIhLowPassStart, "15000.0");
  Type(kIhLowPassSlope, "0.0");
  Press(kIhPhaseFromHbt);
  EXPECT_TRUE(Messages().empty());
  for (int32_t c : {0, 1, 2, 3}) EXPECT_TRUE(Shown(c)) << c;
  double worstDeg = 0.0, worstDb = 0.0;
  int32_t checked = 0;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const double f = FrequencyGrid[i];
    if (f < 60.0 || f > 7500.0) continue;
    const std::complex<double> h = MpsHighPass100(f);
    const double lag = -std::arg(h) * 180.0 / std::numbers::pi;
    worstDeg = std::max(worstDeg, std::fabs(std::remainder(Curve(3)[i] - lag, 360.0)));
    worstDb = std::max(worstDb, std::fabs(Curve(2)[i] - (90.0 + 20.0 * std::log10(std::abs(h)))));
    ++checked;
  }
  EXPECT_GT(checked, 300);
  EXPECT_LT(worstDeg, 1.0);
  EXPECT_LT(worstDb, 0.1);

  plat::Hwnd plot = MinimumPhasePlotWindow(dialog_);
  ASSERT_NE(plot, nullptr);
  plat::PumpMessages();
  const plat::Rect r = plat::GetClientRect(plot);
  const double e = (r.Height() - 40) / 18.0;
  auto column = [&](int32_t k) { return int32_t(60.0 + (k + 1) * (r.Width() - 80) / 750.0); };
  const plat::Colour darkRed = SharedGdiObjects.ColourRampPens[0].colour;
  for (double hz : {70.0, 150.0, 400.0}) {
    const int32_t k = DriverPlotBinBeforeFrequency(FrequencyGrid, float(hz));
    const std::complex<double> h = MpsHighPass100(FrequencyGrid[k]);
    const double lag = -std::arg(h) * 180.0 / std::numbers::pi;
    const double db = 90.0 + 20.0 * std::log10(std::abs(h));
    EXPECT_TRUE(MpsPixelNear(plot, column(k), int32_t(20 + 9 * e + lag * e / 20.0), darkRed))
        << hz << " Hz, phase";
    EXPECT_TRUE(MpsPixelNear(plot, column(k), int32_t(20 + 7 * e + (90.0 - db) * e / 5.0),
                             SharedGdiObjects.PenBlue1.colour))
        << hz << " Hz, level";
  }
  const plat::Rect inside{60, 20, r.Width() - 20, r.Height() - 21};
  EXPECT_GT(MpsCountPixels(plot, inside, darkRed), 100);

  // A low-pass tail from 2 kHz at 24 dB an octave turns the Hilbert-Bode phase
  // far from the measured one: "Phase From Measurement" still makes curve 3
  // the measured phase and hides the Hilbert-Bode pair.
  Type(kIhLowPassStart, "2000.0");
  Type(kIhLowPassSlope, "24.0");
  Press(kIhPhaseFromMeasurement);
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(Shown(1));
  EXPECT_FALSE(Shown(2));
  EXPECT_FALSE(Shown(3));
  for (int32_t i = 0; i < kGridPoints; ++i) {
    ASSERT_EQ(Curve(3)[i], Curve(1)[i]) << i;
    const double lag = -std::arg(MpsHighPass100(FrequencyGrid[i])) * 180.0 / std::numbers::pi;
    ASSERT_NEAR(Curve(1)[i], lag, 1e-3) << i;
  }
  plat::PumpMessages();
  EXPECT_EQ(MpsCountPixels(plot, inside, darkRed), 0);
  const int32_t k = DriverPlotBinBeforeFrequency(FrequencyGrid, 150.0f);
  const double lag = -std::arg(MpsHighPass100(FrequencyGrid[k])) * 180.0 / std::numbers::pi;
  EXPECT_TRUE(MpsPixelNear(plot, column(k), int32_t(20 + 9 * e + lag * e / 20.0),
                           SharedGdiObjects.PenDarkGrey1.colour));
}

// Kind 2 labels the plot for impedance: the title, the left scale in ohms
// ("%.1f" of 18 - i divisions at the ohm step, drawn at row 10 + i e), "ohm"
// under it; the phase scale beside it. The screen's own repaints draw kind 1
// even when the transfer-function tab left kind 2 in the shared kind.
TEST_F(MinimumPhaseScreenTest, KindTwoLabelsOhmsAndTheScreenRepaintsItsOwnKind) {
  CopyFieldText(ScaleText(kScaleImpedance), 11, "2.5");
  plat::Hwnd plot = MinimumPhasePlotWindow(dialog_);
  ASSERT_NE(plot, nullptr);
  const plat::Rect r = plat::GetClientRect(plot);
  const int32_t w = r.Width(), h = r.Height();
  const double e = (h - 40) / 18.0;
  std::vector<plat::Dc::TracedText> texts;
  auto paint = [&](int32_t kind) {
    plat::Image image(w, h, plat::Rgb(255, 255, 255));
    texts.clear();
    plat::Dc::TraceTexts(&texts);
    {
      auto dc = plat::MakeImageDc(image);
      PaintMinimumPhasePlot(*dc, w, h, kind);
    }
    plat::Dc::TraceTexts(nullptr);
    return image;
  };
  // A text drawn at (x, y): its cell starts there, below the font's leading.
  auto at = [&texts](const std::string& text, int32_t x, int32_t y) {
    return std::any_of(texts.begin(), texts.end(), [&](const plat::Dc::TracedText& t) {
      return t.text == text && t.cell.left == x && t.cell.top >= y && t.cell.top <= y + 5;
    });
  };
  const plat::Image labelled = paint(2);
  EXPECT_TRUE(at("Impedance / Phase vs. Frequency", w / 2 - 100, 2));
  for (int32_t i = 0; i <= 18; ++i) {
    const int32_t y = int32_t(10.0 + i * e);
    char ohms[16], degrees[16];
    std::snprintf(ohms, sizeof ohms, "%.1f", (18 - i) * 2.5);
    std::snprintf(degrees, sizeof degrees, "%d", 180 - 20 * i);
    EXPECT_TRUE(at(ohms, 3, y)) << ohms;
    EXPECT_TRUE(at(degrees, 30, y)) << degrees;
  }
  EXPECT_TRUE(at("ohm", 3, h - 15));
  EXPECT_TRUE(at("deg", 30, h - 15));
  EXPECT_FALSE(at("dB", 3, h - 15));
  // The labels are ink on the panel: the top label's cell holds dark pixels,
  // which a kind without labels leaves out.
  auto ink = [](const plat::Image& image) {
    int32_t n = 0;
    for (int32_t y = 10; y < 26; ++y)
      for (int32_t x = 3; x < 28; ++x) {
        const plat::Colour c = image.Pixel(x, y);
        n += plat::RedOf(c) + plat::GreenOf(c) + plat::BlueOf(c) < 200 ? 1 : 0;
      }
    return n;
  };
  EXPECT_GT(ink(labelled), 0);
  EXPECT_EQ(ink(paint(0)), 0);

  // The transfer-function tab leaves kind 2; the system repaints the screen's plot.
  SharedPlotKind = 2;
  texts.clear();
  plat::Dc::TraceTexts(&texts);
  plat::InvalidateWindow(plot, true);
  plat::UpdateWindow(plot);
  plat::PumpMessages();
  plat::Dc::TraceTexts(nullptr);
  EXPECT_TRUE(at("SPL / Phase vs. Frequency", w / 2 - 80, 2));
  EXPECT_TRUE(at("dB", 3, h - 15));
  EXPECT_FALSE(at("ohm", 3, h - 15));
}

// The level scales typed into the shared scale dialog, as the user does, are what the plot
// draws: the labels read the typed level at the reference row (row 7) and the typed step per
// division, and the level curve of the 100 Hz high-pass lies where those labels put its level.
// A fractional level or step, which the whole-decibel labels cannot show, is refused once with
// its message and the plot draws that scale at its start-up value (90 dB, 5 dB) instead.
TEST_F(MinimumPhaseScreenTest, TheLevelScalesTypedAreTheScalesDrawn) {
  auto typeScales = [](const char* centre, const char* step) {
    plat::QueueDialogAction([&](plat::Hwnd d) {
      plat::BringWindowToTop(d);
      plat::PumpMessages();
      ASSERT_TRUE(plat::ReplaceText(d, kCadScalesSplCentre, centre));
      ASSERT_TRUE(plat::ReplaceText(d, kCadScalesSplResolution, step));
      plat::PressButton(d, kCadScalesDone);
    });
    EXPECT_EQ(RunCadScales(FrameWindow), 1) << centre << " " << step;
    EXPECT_STREQ(ScaleText(kScaleSplCentre), centre);
    EXPECT_STREQ(ScaleText(kScaleSplResolution), step);
  };
  Type(kIhHighPassStop, "30.0");
  Type(kIhHighPassSlope, "12.0");
  Type(kIhLowPassStart, "15000.0");
  Type(kIhLowPassSlope, "0.0");
  plat::Hwnd plot = MinimumPhasePlotWindow(dialog_);
  ASSERT_NE(plot, nullptr);
  const plat::Rect r = plat::GetClientRect(plot);
  const double e = (r.Height() - 40) / 18.0;
  auto column = [&](int32_t k) { return int32_t(60.0 + (k + 1) * (r.Width() - 80) / 750.0); };
  std::vector<plat::Dc::TracedText> texts;
  // "Phase From HBT" pressed with the texts traced: the screen's own repaint.
  auto press = [&] {
    plat::ClearMessageBoxRecord();
    texts.clear();
    plat::Dc::TraceTexts(&texts);
    Press(kIhPhaseFromHbt);
    plat::PumpMessages();
    plat::Dc::TraceTexts(nullptr);
  };
  auto labelAt = [&](int32_t line) {
    const int32_t y = int32_t(10.0 + line * e);
    for (const plat::Dc::TracedText& t : texts)
      if (t.cell.left == 3 && t.cell.top >= y && t.cell.top <= y + 5) return t.text;
    return std::string("(none)");
  };
  auto expectDrawnAt = [&](int32_t centre, int32_t step, const std::string& where) {
    design_plot_test::ExpectLevelLabels(labelAt, centre, step, where);
    for (double hz : {70.0, 150.0, 400.0}) {
      const int32_t k = DriverPlotBinBeforeFrequency(FrequencyGrid, float(hz));
      const double db = 90.0 + 20.0 * std::log10(std::abs(MpsHighPass100(FrequencyGrid[k])));
      const double row = 20 + 7 * e + (centre - db) * e / step;
      if (row < 20 || row > r.Height() - 21) continue;  // off the plot at this scale
      EXPECT_TRUE(MpsPixelNear(plot, column(k), int32_t(row), SharedGdiObjects.PenBlue1.colour))
          << where << ", " << hz << " Hz";
    }
  };

  const design_plot_test::LevelScaleCase cases[] = {
      {"87", "3", 87, 3, ""},
      {"-200", "1", -200, 1, ""},
      {"110", "100", 110, 100, ""},
      {"87", "2.5", 87, 5, "SPL Resolution 2.5 Out Of Range (1-100 dB)"},  // was drawn as 2
      {"87.5", "3", 90, 3, "SPL Centre 87.5 Out Of Range (-200-200 dB)"},  // was drawn as 87
  };
  for (const auto& c : cases) {
    const std::string where = std::string(c.reference) + " dB, " + c.step + " dB/div";
    typeScales(c.reference, c.step);
    press();
    const std::vector<std::string> said = Messages();
    if (*c.message == '\0') {
      EXPECT_TRUE(said.empty()) << where;
    } else {
      EXPECT_EQ(said, std::vector<std::string>{c.message}) << where;
    }
    expectDrawnAt(c.drawnReference, c.drawnStep, where);
    // Said once while the refused scale stands: the next repaint draws the same without a word.
    press();
    EXPECT_TRUE(Messages().empty()) << where;
    expectDrawnAt(c.drawnReference, c.drawnStep, where + ", again");
  }
}

TEST_F(MinimumPhaseScreenTest, TheStripShowsReadyThenTheReadoutOfItsMode) {
  plat::Hwnd strip = MinimumPhaseStripWindow(dialog_);
  ASSERT_NE(strip, nullptr);
  plat::PumpMessages();
  const plat::Rect ready{130, 55, 240, 85};
  const plat::Rect block{0, 28, 200, 60};
  constexpr plat::Colour kDarkRed = plat::Rgb(164, 0, 0);
  EXPECT_GT(MpsCountPixels(strip, ready, kDarkRed), 20);
  EXPECT_EQ(MpsCountPixels(strip, block, plat::Rgb(0, 0, 0)), 0);

  MinimumPhaseScreen.readout = PhaseReadoutMode::HbtSingle;
  MinimumPhaseScreen.summary[0][kSweepBin] = 55.0f;
  MinimumPhaseScreen.summary[0][kSweepDelay] = 0.02f;
  MinimumPhaseScreen.hpIdx = 100;
  MinimumPhaseScreen.lpIdx = 400;
  const std::vector<PhaseStripLine> lines = ReadoutModeLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].text, "Bin 55,  Del 0.0200,   Freq Bins 300");
  plat::InvalidateWindow(strip, true);
  plat::PumpMessages();
  EXPECT_EQ(MpsCountPixels(strip, ready, kDarkRed), 0);
  EXPECT_GT(MpsCountPixels(strip, block, plat::Rgb(0, 0, 0)), 20);
  MinimumPhaseScreen.readout = PhaseReadoutMode::None;
}

}  // namespace minimum_phase_screen_test
}  // namespace kv
