// The enclosure curve window in the started program, driven as a user does: "Enclosure Design "
// from the menu, a sealed and a vented box computed through the dispatcher (what the plotting
// tab's "Plot" calls), the curves on the pixels the plot geometry predicts, the read-out, a pick
// copied into Compare, the Compare page's picture, erase and "Clear"; a right click that opens
// "VerticalResolution", typed scales and the picture on the new scale; command 309; the
// time-domain window with the time responses of both boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/testing/startup_fixture.h"
#include "crossover/solver/curve_history.h"
#include "enclosure/screens/enclosure_curve_pages.h"
#include "enclosure/screens/enclosure_time_plot_painter.h"
#include "enclosure/solver/enclosure_dispatcher.h"
#include "enclosure/solver/enclosure_time_response.h"
#include "enclosure/solver/tests/enclosure_fixture.h"
#include "enclosure/screens/tests/enclosure_test_support.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/text_fit.h"
#include "resources/command_ids.h"
#include "resources/dialog_vertical_resolution.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv::testing {
namespace {

constexpr int32_t kTabControl = 1;

class EnclosureWindowTest : public StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    frame_ = Start();
    ASSERT_NE(frame_, nullptr);
    plat::ClearMessageBoxRecord();  // the empty folder has no preferences file
    Choose(cmd::kEnclosureDesign);
    window_ = WindowHandle(kWinEnclosureDesign);
    ASSERT_NE(window_, nullptr);
    const ClientSize& c = TabPlotArea[kWinEnclosureDesign];
    geo_ = {c.width, c.height};
    ASSERT_GT(geo_.w, 600);
    ASSERT_GT(geo_.h, 200);
    Preferences.integerSettings[kCycleColour] = 0;
    ResetBoxCurveSelections();
    ForgetEnclosureTypeTransfers();
    WriteVentedDesign(*CurrentDriverRecord, VentedDesign{});
    int32_t* selection = CurrentDriverRecord->enclosure_plot_selection;
    std::memset(selection, 0, sizeof(int32_t) * kSelectionWords);
    selection[kSelectionTypeFlags + kTypeSealed] = 1;
    selection[kSelectionTypeFlags + kTypeVented] = 1;
    selection[kSelectionCurveSwitches + kSwitchSystemSpl] = 1;
    selection[kSelectionCurveSwitches + kSwitchImpedance] = 1;
    ShowTab(0);  // the paint puts the enclosure range into FrequencyGrid
    Picture();
    ASSERT_EQ(DispatchEnclosureCurves(0.0f, 0.0f), 0);
    EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  }

  void Choose(int32_t id) {
    ASSERT_TRUE(plat::ChooseMenuItem(frame_, id)) << id;
    plat::PumpMessages();
  }
  // The time-domain window with the time responses of the sealed and the vented box shown.
  static plat::Hwnd TimeDomainWithBothBoxes() {
    for (int32_t type : {kTypeSealed, kTypeVented}) {
      EnclosureTimeCurves[type][kSlotVisibleWord] = 1.0f;
      ComputeEnclosureTimeResponse(0, type + 1);
    }
    return WindowHandle(kWinEnclosureTimeDomain);
  }
  void ShowTab(int32_t tab) {
    ASSERT_TRUE(plat::SelectRow(window_, kTabControl, tab));
    plat::PumpMessages();
    page_ = TabHostPage[kWinEnclosureDesign];
    ASSERT_NE(page_, nullptr);
  }
  plat::Image Picture() {
    plat::InvalidateWindow(window_);
    plat::InvalidateWindow(page_);
    plat::PumpMessages();
    return plat::CaptureClientArea(page_);
  }
  void Send(plat::Message m, int32_t x, int32_t y) {
    plat::SendMessage(page_, m, 0, plat::MakeLParam(x, y));
    plat::PumpMessages();
  }
  std::string Caption() const { return plat::GetWindowText(window_); }
  static plat::Colour PenOf(const float* s) {
    return plat::Rgb(uint32_t(s[751]), uint32_t(s[752]), uint32_t(s[753]));
  }
  // Rows of the default scales: centre 90 dB on line 7 at 5 dB, impedance 10 ohm per division.
  double SplRow(double v) const { return 20 + 7 * geo_.d() + (90 - v) * geo_.d() / 5; }
  double ZinRow(double v) const { return geo_.h - 20 - v * geo_.d() / 10; }

  plat::Hwnd frame_ = nullptr, window_ = nullptr, page_ = nullptr;
  HandGeometry geo_{0, 0};
};

TEST_F(EnclosureWindowTest, PickCopyCompareEraseAndClear) {
  const float* sealed = EnclosureSlot(kKindSystemSpl, 0);
  const float* vented = EnclosureSlot(kKindSystemSpl, 1);
  ASSERT_EQ(sealed[kSlotVisibleWord], 1.0f);
  ASSERT_EQ(vented[kSlotTagWord], 2.0f);
  plat::Image image = Picture();
  for (int32_t i = 200; i < 700; i += 100) {
    EXPECT_EQ(image.Pixel(geo_.X(i), geo_.Y(SplRow(sealed[i]))), PenOf(sealed)) << i;
    EXPECT_EQ(image.Pixel(geo_.X(i), geo_.Y(SplRow(vented[i]))), PenOf(vented)) << i;
  }

  // Find a grid point where the two curves lie apart.
  int32_t n = 150;
  while (n < 700 && std::fabs(SplRow(sealed[n]) - SplRow(vented[n])) < 12) n++;
  ASSERT_LT(n, 700);
  const int32_t x = geo_.X(n) + 1;
  Send(plat::Msg::MouseMove, x, 200);
  EXPECT_EQ(Caption(), "Enclosure Design");

  // Pick the vented curve: copied into Compare slot 0 with the page's code and its legend.
  const int32_t yv = int32_t(SplRow(vented[n]));
  Send(plat::Msg::LButtonDown, x, yv + 2);
  EXPECT_EQ(Caption(), "Enclosure Design - Selected Curve 2, 4 Buffer(s) Left");
  const float* c0 = EnclosureSlot(kKindCompare, 0);
  EXPECT_EQ(c0[n], vented[n]);
  EXPECT_EQ(c0[kSlotCompareWord], 1.0f);
  EXPECT_STREQ(EnclosureSlotLegend(kKindCompare, 0), EnclosureSlotLegend(kKindSystemSpl, 1));
  EXPECT_EQ(EnclosureNextSlot[kKindCompare], 1);
  // The highlight stands until the button is released.
  EXPECT_EQ(plat::CaptureClientArea(page_).Pixel(geo_.X(n), geo_.Y(SplRow(vented[n]))),
            plat::Rgb(255, 0, 255));
  Send(plat::Msg::LButtonUp, x, yv);
  EXPECT_EQ(Picture().Pixel(geo_.X(n), geo_.Y(SplRow(vented[n]))), PenOf(vented));

  char want[160];
  std::snprintf(want, sizeof want,
                "Enclosure Design - Selected Curve 2, Ampl = %.2f dB, Freq = %.1f Hz",
                double(vented[n]), double(FrequencyGrid[n]));
  Send(plat::Msg::MouseMove, x, 200);
  EXPECT_EQ(Caption(), want);
  Send(plat::Msg::MouseMove, x, 19);  // on the frame: outside
  EXPECT_EQ(Caption(), "Enclosure Design");
  // A miss clears the pick.
  Send(plat::Msg::LButtonDown, x, geo_.h - 30);
  EXPECT_EQ(BoxCurveSelections[0].slot, 5);
  Send(plat::Msg::MouseMove, x, 200);
  EXPECT_EQ(Caption(), "Enclosure Design");

  // The impedance page files its copy under code 4.
  ShowTab(3);
  const float* zin = EnclosureSlot(kKindZin, 0);
  Send(plat::Msg::LButtonDown, x, int32_t(ZinRow(zin[n])));
  EXPECT_EQ(Caption(), "Enclosure Design - Selected Curve 1, 3 Buffer(s) Left");
  EXPECT_EQ(EnclosureSlot(kKindCompare, 1)[kSlotCompareWord], 4.0f);

  // The Compare page: each copy on its own scale.
  ShowTab(21);
  image = Picture();
  const float* c1 = EnclosureSlot(kKindCompare, 1);
  EXPECT_EQ(image.Pixel(geo_.X(300), geo_.Y(SplRow(c0[300]))), PenOf(c0));
  EXPECT_EQ(image.Pixel(geo_.X(300), geo_.Y(ZinRow(c1[300]))), PenOf(c1));

  // Erase the first: "No" keeps it, "Yes" moves the second down and zeroes the fifth.
  plat::QueueMessageBoxAnswer(plat::kAnswerNo);
  Send(plat::Msg::LButtonDown, x, yv);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes().back().text, "Do You Wish To Erase This Curve ?");
  EXPECT_EQ(plat::ShownMessageBoxes().back().icon, plat::MbIcon::Question);
  EXPECT_EQ(EnclosureSlot(kKindCompare, 0)[kSlotCompareWord], 1.0f);
  const std::string zinLegend = EnclosureSlotLegend(kKindCompare, 1);
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  Send(plat::Msg::LButtonDown, x, yv);
  EXPECT_EQ(EnclosureSlot(kKindCompare, 0)[kSlotCompareWord], 4.0f);
  EXPECT_EQ(EnclosureSlot(kKindCompare, 0)[n], zin[n]);
  EXPECT_EQ(EnclosureSlotLegend(kKindCompare, 0), zinLegend);
  EXPECT_EQ(EnclosureSlot(kKindCompare, 4)[kSlotVisibleWord], 0.0f);
  EXPECT_EQ(EnclosureNextSlot[kKindCompare], 1);

  // "Clear" hides the copies and keeps their values.
  ASSERT_TRUE(plat::PressButton(page_, kBoxCompareClearButton));
  plat::PumpMessages();
  const float* cleared = EnclosureSlot(kKindCompare, 0);
  EXPECT_EQ(cleared[kSlotVisibleWord], 0.0f);
  EXPECT_EQ(cleared[kSlotCompareWord], 0.0f);
  EXPECT_EQ(cleared[kSlotTagWord], 0.0f);
  EXPECT_EQ(cleared[n], zin[n]);
  EXPECT_STREQ(EnclosureSlotLegend(kKindCompare, 0), "");
  EXPECT_EQ(EnclosureNextSlot[kKindCompare], 0);
  EXPECT_NE(Picture().Pixel(geo_.X(300), geo_.Y(ZinRow(c1[300]))), PenOf(zin));
}

// A right click on the Zin page opens "VerticalResolution"; the typed scale is stored and the
// page redraws on it; an SPL resolution below 1 dB is raised with the warning.
// Every page at the window's default size with the sealed and vented curves on it: no label
// runs into another or out of the plot area the page paints.
TEST_F(EnclosureWindowTest, NoLabelOfAnyPageOverlapsAnotherOrLeavesThePlot) {
  for (int32_t tab = 0; tab < 22; tab++) {
    ShowTab(tab);
    const plat::Rect client = plat::GetClientRect(page_);
    const plat::Rect bounds{0, 0, std::max(client.right, geo_.w), client.bottom};
    plat::text_fit::ExpectTextsFit(page_, "tab " + std::to_string(tab), &bounds);
  }
}

TEST_F(EnclosureWindowTest, RightClickScalesThePage) {
  ShowTab(3);
  bool ran = false;
  plat::QueueDialogAction([&](plat::Hwnd d) {
    ran = true;
    EXPECT_EQ(plat::GetWindowText(d), "Vertical Resolution Control");
    EXPECT_EQ(plat::GetDlgItemText(d, kVresImpedance), "10");
    ASSERT_TRUE(plat::ReplaceText(d, kVresImpedance, "20"));
    ASSERT_TRUE(plat::ReplaceText(d, kVresSplResolution, "0.5"));
    ASSERT_TRUE(plat::PressButton(d, kVresDone));
  });
  Send(plat::Msg::RButtonDown, 300, 200);
  ASSERT_TRUE(ran);
  EXPECT_EQ(std::string(FieldText(DriverField(*CurrentDriverRecord, kFieldImpedanceResolution),
                                  kDriverTextBytes)),
            "20");
  EXPECT_EQ(std::string(FieldText(DriverField(*CurrentDriverRecord, kFieldSplResolution),
                                  kDriverTextBytes)),
            "1.0");
  EXPECT_STREQ(PreferencesRecordPtr->driverPlotResolution, "1.0");
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
            "SPL Resolution Was < 1.0dB\nThe Resolution Is Set To 1.0dB");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);

  const float* zin = EnclosureSlot(kKindZin, 0);
  const plat::Image image = Picture();
  for (int32_t i = 200; i < 700; i += 100)
    EXPECT_EQ(image.Pixel(geo_.X(i), geo_.Y(geo_.h - 20 - zin[i] * geo_.d() / 20)), PenOf(zin))
        << i;
}

// A zero resolution: the pages' hit test, highlight and read-out neither fail nor draw outside
// the plot; the curve lies on the frame as the painter draws it, and a click there picks it.
TEST_F(EnclosureWindowTest, ZeroResolutionOnThePages) {
  SetDriverText(*CurrentDriverRecord, kFieldImpedanceResolution, "0");
  ShowTab(3);
  const plat::Image image = Picture();
  const float* zin = EnclosureSlot(kKindZin, 0);
  EXPECT_EQ(image.Pixel(geo_.X(400), 19), PenOf(zin));
  for (int32_t y : {19, 20, 25, geo_.h / 2}) {
    Send(plat::Msg::LButtonDown, geo_.X(400) + 1, y);
    Send(plat::Msg::MouseMove, geo_.X(400) + 1, y);
    Send(plat::Msg::LButtonUp, geo_.X(400) + 1, y);
  }
  EXPECT_EQ(EnclosureNextSlot[kKindCompare], 0);  // Zin 6 .. 40 ohm: y far above, no hit
  SetDriverText(*CurrentDriverRecord, kFieldImpedanceResolution, "-5");
  Send(plat::Msg::LButtonDown, geo_.X(400) + 1, geo_.h / 2);
  EXPECT_EQ(EnclosureNextSlot[kKindCompare], 0);
}

// Command 309 from the menu: the switches take effect when clicked and stay after "Cancel";
// "Done" cuts the centre to seven characters and leaves an SPL resolution of 1 alone.
TEST_F(EnclosureWindowTest, ScaleResolutionCommand) {
  DriverRecord& r = *CurrentDriverRecord;
  SetDriverInt(r, kFieldSquareWaveStimulus, 0);
  SetDriverInt(r, kFieldImpulseStimulus, 0);
  SetDriverInt(r, kFieldStepStimulus, 0);
  SetDriverInt(r, kFieldBoxDiffraction, 0);
  plat::QueueDialogAction([](plat::Hwnd d) {
    for (int32_t id : {kVresSquareWave, kVresImpulse, kVresStepFunction})
      EXPECT_FALSE(plat::IsDlgButtonChecked(d, id));
    ASSERT_TRUE(plat::PressButton(d, kVresIncludeDiffraction));
    ASSERT_TRUE(plat::PressButton(d, kVresStepFunction));
    ASSERT_TRUE(plat::ReplaceText(d, kVresImpedance, "99"));
    ASSERT_TRUE(plat::PressButton(d, kVresCancel));
  });
  Choose(cmd::kScaleResolution);
  EXPECT_EQ(DriverInt(r, kFieldBoxDiffraction), 1);
  EXPECT_EQ(DriverInt(r, kFieldStepStimulus), 1);
  EXPECT_EQ(DriverInt(r, kFieldSquareWaveStimulus) + DriverInt(r, kFieldImpulseStimulus), 0);
  EXPECT_NE(DriverTextValue(r, kFieldImpedanceResolution), 99.0);

  plat::QueueDialogAction([](plat::Hwnd d) {
    EXPECT_TRUE(plat::IsDlgButtonChecked(d, kVresStepFunction));
    EXPECT_TRUE(plat::IsDlgButtonChecked(d, kVresIncludeDiffraction));
    ASSERT_TRUE(plat::ReplaceText(d, kVresSplCentre, "123456789"));
    ASSERT_TRUE(plat::ReplaceText(d, kVresSplResolution, "1"));
    ASSERT_TRUE(plat::ReplaceText(d, kVresPin, "12.5"));
    ASSERT_TRUE(plat::PressButton(d, kVresDone));
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
              "SPL Centre 1.23457e+08 Out Of Range (-200-200 dB)");
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(d, kVresSplCentre, "-123.4567"));
    ASSERT_TRUE(plat::PressButton(d, kVresDone));
  });
  Choose(cmd::kScaleResolution);
  EXPECT_EQ(std::string(FieldText(DriverField(r, kFieldSplCentre), kDriverTextBytes)),
            "-123.4567");
  EXPECT_EQ(std::string(FieldText(DriverField(r, kFieldSplResolution), kDriverTextBytes)), "1");
  EXPECT_EQ(DriverTextValue(r, kFieldPin), 12.5);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

// The time-domain window: the time responses of both boxes, each from its own transfer, drawn
// where the window's geometry puts them; a right click opens the scale dialog there too.
TEST_F(EnclosureWindowTest, TimeDomainWindowDrawsEachBoxOwnResponse) {
  const plat::Hwnd time = TimeDomainWithBothBoxes();
  ASSERT_NE(time, nullptr);
  const float* a = EnclosureTimeCurves[kTypeSealed];
  const float* b = EnclosureTimeCurves[kTypeVented];
  double apart = 0;
  for (int32_t j = 0; j < 750; j++) apart = std::max(apart, std::fabs(double(a[j] - b[j])));
  EXPECT_GT(apart, 1e-4);
  // The percentage per division that keeps the vented trace inside the plot: C = 50 / p.
  double largest = 0;
  for (int32_t j = 0; j < 750; j++) largest = std::max(largest, std::fabs(double(b[j])));
  char text[16];
  std::snprintf(text, sizeof text, "%.7f", 50.0 * largest / 4.0);
  const double p = std::atof(text), scale = p <= 1.0 ? 50.0 : 50.0 / p;
  SetDriverText(*CurrentDriverRecord, kFieldTimePercentPerDivision, text);
  WriteCurvePen(EnclosureTimeCurves[kTypeVented], 2);  // blue, to tell the traces apart
  plat::InvalidateWindow(time);
  plat::PumpMessages();
  const plat::Image image = plat::CaptureClientArea(time);
  const ClientSize& c = ChildClientSize[kWinEnclosureTimeDomain];
  const double sy = (c.height - 40) / 18.0, y0 = 20 + 9 * sy;
  int32_t checked = 0;
  for (int32_t j = 100; j < 750; j += 50) {
    const int32_t x = int32_t(60 + j * (c.width - 80) / 750.0);
    const double y = y0 - 2 * sy * scale * b[j];
    if (y < 19 || y > c.height - 21) continue;
    EXPECT_EQ(image.Pixel(x, int32_t(y)), PenOf(b)) << j;
    checked++;
  }
  EXPECT_GT(checked, 8);

  bool ran = false;
  plat::QueueDialogAction([&](plat::Hwnd d) {
    ran = true;
    plat::PressButton(d, kVresCancel);
  });
  plat::SendMessage(time, plat::Msg::RButtonDown, 0, plat::MakeLParam(200, 200));
  plat::PumpMessages();
  EXPECT_TRUE(ran);
}

// The time-domain window at its default size with the time responses of both boxes: no label
// runs into another or out of the window, and neither the legend nor a level or time label lies
// on a trace.
TEST_F(EnclosureWindowTest, TimeDomainLabelsFitAndKeepClearOfTheTraces) {
  const plat::Hwnd time = TimeDomainWithBothBoxes();
  ASSERT_NE(time, nullptr);
  plat::text_fit::ExpectTextsFit(time, "time domain");
  plat::text_fit::ExpectTextsClearOfCurves(time, "time domain");
}

// The diffraction plot's level axis follows the same dialog: a right click there opens it, and
// the typed centre redraws the plot's labels.
TEST_F(EnclosureWindowTest, DiffractionPlotRightClickSetsItsLevelAxis) {
  Choose(cmd::kFrontBaffleDesign);
  const plat::Hwnd plot = WindowHandle(kWinEnclosureDiffraction);
  ASSERT_NE(plot, nullptr);
  plat::InvalidateWindow(plot);
  plat::PumpMessages();
  const plat::Image before = plat::CaptureClientArea(plot);
  plat::QueueDialogAction([](plat::Hwnd d) {
    EXPECT_EQ(plat::GetDlgItemText(d, kVresSplCentre), "90");
    ASSERT_TRUE(plat::ReplaceText(d, kVresSplCentre, "70"));
    ASSERT_TRUE(plat::PressButton(d, kVresDone));
  });
  plat::SendMessage(plot, plat::Msg::RButtonDown, 0, plat::MakeLParam(300, 200));
  plat::PumpMessages();
  EXPECT_EQ(DriverTextValue(*CurrentDriverRecord, kFieldSplCentre), 70.0);
  EXPECT_FALSE(plat::CaptureClientArea(plot) == before);
}

}  // namespace
}  // namespace kv::testing
