// The "Time" pages of the crossover and system plot controls in a started program, opened
// through the menu and the container's tab: what they show, their refusals, the weight boxes,
// the clearing commands; and the user's whole path: an RC low pass in the schematic, "FFT",
// "Nodal Method" and "Test Pulse", the curves against the closed form and on the pixels of the
// "CAD Time Domain" window that the plot geometry predicts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crossover/plots/cad_scales.h"
#include "crossover/plots/select_time_plots_page.h"
#include "crossover/plots/tests/time_test_support.h"
#include "crossover/plots/time_curves.h"
#include "crossover/plots/time_plot_painter.h"
#include "crossover/plots/time_response.h"
#include "store/cad_store.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/schematic/tests/solver_test_support.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "records/record_text.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/testing/text_fit.h"
#include "resources/command_ids.h"
#include "resources/dialog_time_pages.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv {
namespace {

using time_test::kSamplePeriod;
using time_test::PointTime;
using time_test::RcStep;

constexpr int32_t kTimeTab = 2;

bool IsOpen(int32_t id) {
  const plat::Hwnd w = WindowHandle(id);
  return w != nullptr && plat::IsWindow(w);
}

std::vector<std::string> Shown() {
  return plat::ShownMessageTexts();
}

class TimePages : public cad_test::CadProgramTest {
 protected:
  void SetUp() override {
    CadProgramTest::SetUp();
    ClearCad();
    ResetCadPlotSettings();
    ResponsePlotMode = kPlotCrossoverOnly;
    ResetTimeCurveState();
    TimeTestSignal = TimeTestSignalRecord{0, 0, 1};  // the step
    CopyFieldText(ScaleText(kScaleTimeFactor), 11, "2");
    CopyFieldText(ScaleText(kScaleVoutVin), 11, "50");
    Preferences.integerSettings[kCycleColour] = 0;
  }
  plat::Hwnd OpenTimeTab(int32_t command) {
    Choose(command);
    const plat::Hwnd container = WindowHandle(
        command == cmd::kCadFrequencyTimeDomain ? kWinCadPlotControl : kWinSystemPlotControl);
    EXPECT_NE(container, nullptr);
    EXPECT_TRUE(plat::SelectRow(container, kContainerTabControlId, kTimeTab));
    plat::PumpMessages();
    plat::ClearMessageBoxRecord();
    return CurrentTabPage;
  }
  // An RC low pass of 1 ms: 10 ohm from the input (net 1) to net 2, 100 uF to ground.
  static void PlaceRcLowPass() {
    using namespace solver_test;
    SetTestGrid();
    AddInput(1);
    AddR(1, 2, 10.0f);
    AddC(2, 0, 100.0f);
    AddGround(0);
    SetTrace(0, "2");
  }
  // The window's client area as its next paint leaves it.
  static plat::Image Picture(plat::Hwnd window) {
    plat::InvalidateWindow(window);
    plat::UpdateWindow(window);
    plat::PumpMessages();
    return plat::CaptureClientArea(window);
  }
  // The RC low pass's FFT, Nodal and Test curves pressed on the crossover's Time page; the
  // window they are drawn in, or null.
  plat::Hwnd DrawFftNodalAndTest() {
    PlaceRcLowPass();
    const plat::Hwnd page = OpenTimeTab(cmd::kCadFrequencyTimeDomain);
    if (page == nullptr) return nullptr;
    for (int32_t button : {kTimeFft, kTimeNodal, kTimeTestPulse})
      if (!plat::PressButton(page, button)) return nullptr;
    return WindowHandle(kWinCadTimeDomain);
  }
  static void Command(plat::Hwnd page, int32_t id) {
    plat::SendMessage(page, plat::Msg::Command, plat::MakeWParam(id, 0), 0);
  }
};

TEST_F(TimePages, OpeningShowsTheSharedSettings) {
  ResponsePlotMode = kPlotOffAxisDiffraction;
  CopyFieldText(TimeDomainSettings.test_frequency, "250.5");
  TimeSumWeights.phasing[kTimeStoreFft][1] = -1;
  TimeSumWeights.plot[kTimeStoreNodal][0] = 1;
  const plat::Hwnd page = OpenTimeTab(cmd::kCadFrequencyTimeDomain);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(plat::GetClassName(page), "SelectTimePlots");
  EXPECT_TRUE(IsOpen(kWinCadTimeDomain));
  EXPECT_EQ(plat::ComboGetCount(page, kTimePlotMode), 12);
  EXPECT_EQ(plat::ComboGetCurSel(page, kTimePlotMode), kPlotOffAxisDiffraction);
  EXPECT_EQ(plat::GetDlgItemText(page, kTimeTestFrequency), "250.5");
  EXPECT_STREQ(TimeDomainSettings.test_frequency, "250.5");
  EXPECT_TRUE(plat::IsDlgButtonChecked(page, kTimeFftPhasingBox));
  EXPECT_FALSE(plat::IsDlgButtonChecked(page, kTimeFftPhasingBox + 2));
  EXPECT_EQ(plat::GetDlgItemText(page, kTimeFftPhasingLabel + 2), "Out");
  EXPECT_EQ(plat::GetDlgItemText(page, kTimeFftPhasingLabel + 1), "No");
  // The Nodal plot label of row 1 shares id 2011 with "Clear Screen" and receives the text.
  EXPECT_EQ(plat::GetDlgItemText(page, kTimeClearScreen), "Yes");
  EXPECT_TRUE(plat::IsDlgButtonChecked(page, kTimeNodalPhasingBox + 1));
  for (const auto& c : plat::FindClippedTexts(page))
    ADD_FAILURE() << c.id << " " << c.text << " " << c.needed << " > " << c.room;
}

TEST_F(TimePages, RefusalsShowTheirWarningAndComputeNothing) {
  PlaceRcLowPass();
  const plat::Hwnd page = OpenTimeTab(cmd::kCadFrequencyTimeDomain);
  struct Case {
    int32_t mode;
    const char* scale;
    int32_t button;
    const char* message;  // null: accepted
  };
  const Case cases[] = {
      {kPlotAnsiSoundPower, "2", kTimeFft, kTimeScalarModes},
      {kPlotAnsiListenWindow, "2", kTimeTestPulse, kTimeScalarModes},
      {kPlotAnsiListenWindow, "2", kTimeSumFft, kTimeScalarModes},
      {kPlotCrossoverOnly, "0", kTimeFft, kTimeScaleTo10},
      {kPlotCrossoverOnly, "11", kTimeTestPulse, kTimeScaleTo10},
      {kPlotCrossoverOnly, "abc", kTimeFft, kTimeScaleTo10},
      {kPlotHorizontalMeasured, "2", kTimeNodal, kTimeNodalModeOnly},
      {kPlotHorizontalMeasured, "2", kTimeSumNodal, kTimeNodalModeOnly},
      {kPlotCrossoverOnly, "6", kTimeNodal, kTimeScaleTo5},
      {kPlotCrossoverOnly, "6", kTimeFft, nullptr},
      {kPlotCrossoverOnly, "2.5", kTimeNodal, kTimeScaleTo5},  // no whole factor
      {kPlotCrossoverOnly, "2x", kTimeFft, kTimeScaleTo10},     // not read in part
      {kPlotCrossoverOnly, "2", kTimeNodal, nullptr},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(plat::SelectRow(page, kTimePlotMode, c.mode));
    CopyFieldText(ScaleText(kScaleTimeFactor), 11, c.scale);
    const TimeRingIndicesRecord before = TimeRingIndices;
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::PressButton(page, c.button));
    if (c.message != nullptr) {
      EXPECT_EQ(Shown(), std::vector<std::string>{c.message}) << c.scale << " " << c.button;
      EXPECT_EQ(TimeRingIndices.cad_fft, before.cad_fft);
      EXPECT_EQ(TimeRingIndices.nodal, before.nodal);
      EXPECT_EQ(TimeRingIndices.sum_fft, before.sum_fft);
    } else {
      EXPECT_TRUE(Shown().empty()) << c.scale << " " << c.button;
    }
  }
  EXPECT_EQ(TimeRingIndices.cad_fft, 1);
  EXPECT_EQ(TimeRingIndices.nodal, 1);
  EXPECT_EQ(CadTimeCurve(kTimeNodalBase)[kTimeVisibleWord], 1.0f);
  EXPECT_NEAR(CadTimeCurve(kTimeNodalBase)[300], RcStep(PointTime(300, 2), 10.001 * 100e-6), 2e-3);
}

// A computation that fails has shown its message and written nothing; its slot is not shown as
// if it held the result.
TEST_F(TimePages, FailedComputationLeavesItsSlotHidden) {
  using namespace solver_test;
  AddR(1, 2, 10.0f);  // no input terminal: the netlist check refuses
  AddGround(0);
  SetTrace(0, "2");
  const plat::Hwnd page = OpenTimeTab(cmd::kCadFrequencyTimeDomain);
  for (int32_t button : {kTimeFft, kTimeNodal}) {
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::PressButton(page, button));
    EXPECT_EQ(Shown().size(), 1u) << button;
  }
  EXPECT_EQ(CadTimeCurve(kTimeFftBase)[kTimeVisibleWord], 0.0f);
  EXPECT_EQ(CadTimeCurve(kTimeNodalBase)[kTimeVisibleWord], 0.0f);
  EXPECT_EQ(TimeRingIndices.cad_fft, 0);
  EXPECT_EQ(TimeRingIndices.nodal, 0);
}

TEST_F(TimePages, WeightBoxesToggleAndClearScreenResetsThem) {
  const plat::Hwnd page = OpenTimeTab(cmd::kCadFrequencyTimeDomain);
  ASSERT_TRUE(plat::PressButton(page, kTimeFftPhasingBox + 4));  // row 3 phasing
  EXPECT_EQ(TimeSumWeights.phasing[kTimeStoreFft][2], -1);
  EXPECT_EQ(plat::GetDlgItemText(page, kTimeFftPhasingLabel + 4), "Out");
  ASSERT_TRUE(plat::PressButton(page, kTimeFftPhasingBox + 4));
  EXPECT_EQ(TimeSumWeights.phasing[kTimeStoreFft][2], 1);
  EXPECT_EQ(plat::GetDlgItemText(page, kTimeFftPhasingLabel + 4), "In");
  ASSERT_TRUE(plat::PressButton(page, kTimeNodalPhasingBox + 9));  // row 5 plot
  EXPECT_EQ(TimeSumWeights.plot[kTimeStoreNodal][4], 1);
  EXPECT_TRUE(plat::IsDlgButtonChecked(page, kTimeNodalPhasingBox + 9));
  EXPECT_EQ(plat::GetDlgItemText(page, kTimeNodalPhasingLabel + 9), "Yes");
  ASSERT_TRUE(plat::PressButton(page, kTimeNodalPhasingBox + 2));  // row 2 phasing
  // "Clear Screen" with the window open: records, indices and weights.
  CadTimeCurve(kTimeSumFftBase + 1)[7] = 3.0f;
  CadTimeCurve(kTimeSumFftBase + 1)[kTimeVisibleWord] = 1.0f;
  CadTimeCurve(kTimeSumFftBase + 1)[kTimeDriverFlagWord] = 1.0f;
  TimeRingIndices.sum_fft = 2;
  TimeStoreCounts[kTimeStoreFft] = 3;
  Command(page, kTimeClearScreen);
  EXPECT_EQ(CadTimeCurve(kTimeSumFftBase + 1)[7], 0.0f);
  EXPECT_EQ(CadTimeCurve(kTimeSumFftBase + 1)[kTimeVisibleWord], 0.0f);
  EXPECT_EQ(CadTimeCurve(kTimeSumFftBase + 1)[kTimeDriverFlagWord], 1.0f);  // past word 750
  EXPECT_EQ(TimeRingIndices.sum_fft, 0);
  EXPECT_EQ(TimeStoreCounts[kTimeStoreFft], 3);  // no store is cleared
  EXPECT_EQ(TimeSumWeights.plot[kTimeStoreNodal][4], 0);
  EXPECT_EQ(TimeSumWeights.phasing[kTimeStoreNodal][1], 1);
  EXPECT_EQ(plat::GetDlgItemText(page, kTimeNodalPhasingLabel + 9), "No");
  EXPECT_EQ(plat::GetDlgItemText(page, kTimeNodalPhasingLabel + 2), "In");
  // With the window closed: the records stay, the weights are still reset; sums do nothing.
  CadTimeCurve(3)[7] = 2.0f;
  TimeSumWeights.plot[kTimeStoreFft][0] = 1;
  plat::DestroyWindow(WindowHandle(kWinCadTimeDomain));
  plat::PumpMessages();
  ASSERT_FALSE(IsOpen(kWinCadTimeDomain));
  Command(page, kTimeClearScreen);
  EXPECT_EQ(CadTimeCurve(3)[7], 2.0f);
  EXPECT_EQ(TimeSumWeights.plot[kTimeStoreFft][0], 0);
  ASSERT_TRUE(plat::PressButton(page, kTimeSumFft));
  EXPECT_EQ(TimeRingIndices.sum_fft, 0);
  // "Clear Buffer" empties both stores.
  ASSERT_TRUE(plat::PressButton(page, kTimeClearBuffer));
  EXPECT_EQ(TimeStoreCounts[kTimeStoreFft], 1);
}

// The setting keeps nine characters: a longer text is shown whole and never stored in part
// ("1234.56789" is not "1234.5678"); nine are taken.
TEST_F(TimePages, TestFrequencyEditKeepsNineCharacters) {
  const plat::Hwnd page = OpenTimeTab(cmd::kCadFrequencyTimeDomain);
  const std::string before = TimeDomainSettings.test_frequency;
  ASSERT_TRUE(plat::TypeText(page, kTimeTestFrequency, "1234.56789"));
  EXPECT_EQ(plat::GetDlgItemText(page, kTimeTestFrequency), "1234.56789");
  EXPECT_EQ(std::string(TimeDomainSettings.test_frequency), before);
  ASSERT_TRUE(plat::ReplaceText(page, kTimeTestFrequency, "1234.5678"));
  EXPECT_STREQ(TimeDomainSettings.test_frequency, "1234.5678");
  ASSERT_TRUE(plat::SelectRow(page, kTimePlotMode, kPlotVerticalWindow));
  EXPECT_EQ(ResponsePlotMode, kPlotVerticalWindow);
}

// The test frequency edit with the square wave chosen: each text that is no frequency of the
// square wave typed key by key is not stored, is refused with its range when the edit is left
// with Tab (the text accepted before back whole, in the edit and the setting), and again by
// "FFT", "Nodal Method" and "Test Pulse", which then compute nothing. The ends are taken: the
// Test curve of the 2000 Hz square wave changes sign every 24 samples at 96 kHz (12 points at
// g = 2), the first half period positive.
TEST_F(TimePages, TestFrequencyTextsAreRefusedOnLeavingAndBeforeEachRun) {
  PlaceRcLowPass();
  TimeTestSignal = TimeTestSignalRecord{1, 0, 0};  // the square wave
  const plat::Hwnd page = OpenTimeTab(cmd::kCadFrequencyTimeDomain);
  ASSERT_NE(page, nullptr);
  plat::BringWindowToTop(WindowHandle(kWinCadPlotControl));  // the user's window has the keys
  plat::PumpMessages();
  ASSERT_TRUE(plat::ReplaceText(page, kTimeTestFrequency, "250"));
  ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
  EXPECT_TRUE(Shown().empty());
  const struct {
    const char* typed;
    const char* shown;  // as the message names it
    bool tooLong = false;
  } cases[] = {{"nan", "nan"}, {"inf", "inf"},   {"1e300", "1e+300"}, {"", ""},
               {"abc", "abc"}, {"5x", "5x"},     {"7 7", "7 7"},      {"0.999", "0.999"},
               {"2000.01", "2000.01"}, {"-100", "-100"}, {"1e4", "10000"},
               {"1.00000e+03", "1.00000e+03", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string message =
        std::string("Test Frequency ") + c.shown +
        (c.tooLong ? " Too Long (At Most 9 Characters)" : " Out Of Range (1-2000 Hz)");
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page, kTimeTestFrequency, c.typed));
    EXPECT_NE(plat::GetDlgItemText(page, kTimeTestFrequency),
              std::string(TimeDomainSettings.test_frequency));
    ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
    EXPECT_EQ(Shown(), std::vector<std::string>{message});
    EXPECT_EQ(plat::GetDlgItemText(page, kTimeTestFrequency), "250");
    EXPECT_STREQ(TimeDomainSettings.test_frequency, "250");
    for (const int32_t button : {kTimeFft, kTimeNodal, kTimeTestPulse}) {
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(page, kTimeTestFrequency, c.typed));
      ASSERT_TRUE(plat::PressButton(page, button));
      EXPECT_EQ(Shown(), std::vector<std::string>{message}) << button;
      EXPECT_EQ(plat::GetDlgItemText(page, kTimeTestFrequency), "250");
      EXPECT_STREQ(TimeDomainSettings.test_frequency, "250");
    }
    for (const int32_t slot : {kTimeFftBase, kTimeNodalBase, kCadTestSlot})
      EXPECT_EQ(CadTimeCurve(slot)[kTimeVisibleWord], 0.0f) << slot;
    EXPECT_EQ(TimeStoreCounts[kTimeStoreFft], 1);
    EXPECT_EQ(TimeStoreCounts[kTimeStoreNodal], 1);
  }
  plat::ClearMessageBoxRecord();
  for (const char* end : {"1", "2000"}) {
    ASSERT_TRUE(plat::ReplaceText(page, kTimeTestFrequency, end));
    ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
    EXPECT_STREQ(TimeDomainSettings.test_frequency, end);
  }
  ASSERT_TRUE(plat::PressButton(page, kTimeTestPulse));
  EXPECT_TRUE(Shown().empty());
  const float* test = CadTimeCurve(kCadTestSlot);
  EXPECT_EQ(test[kTimeVisibleWord], 1.0f);
  for (int32_t k = 0; k < 8; ++k)  // the middle of each half period
    EXPECT_NEAR(test[6 + 12 * k], k % 2 == 0 ? 1.0f : -1.0f, 0.05f) << k;
}

// The user's path: command, tab, buttons, records, and the picture.
TEST_F(TimePages, FftNodalAndTestCurvesReachTheWindowWhereTheGeometrySays) {
  PlaceRcLowPass();
  const plat::Hwnd page = OpenTimeTab(cmd::kCadFrequencyTimeDomain);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(plat::PressButton(page, kTimeFft));
  ASSERT_TRUE(plat::PressButton(page, kTimeNodal));
  ASSERT_TRUE(plat::PressButton(page, kTimeTestPulse));
  EXPECT_TRUE(Shown().empty());
  const float tau = 10.001f * 100e-6f;
  const float* fft = CadTimeCurve(kTimeFftBase);
  const float* nodal = CadTimeCurve(kTimeNodalBase);
  const float* test = CadTimeCurve(kCadTestSlot);
  for (const float* r : {fft, nodal, test}) EXPECT_EQ(r[kTimeVisibleWord], 1.0f);
  for (int32_t j = 5; j < kTimeCurvePoints; j += 25) {
    EXPECT_NEAR(fft[j], RcStep(PointTime(j, 2), tau), 0.01) << j;
    EXPECT_NEAR(nodal[j], RcStep(PointTime(j, 2), tau), 2e-3) << j;
    EXPECT_NEAR(test[j], 1.0f, 1e-5f) << j;
  }
  // The picture: the Nodal curve (drawn after the FFT one, before the Test curve at 100 %) at
  // the predicted pixels of the rise.
  const plat::Hwnd window = WindowHandle(kWinCadTimeDomain);
  const plat::Image image = Picture(window);
  const plat::Rect client = plat::GetClientRect(window);
  const TimePlotArea area = MakeTimePlotArea(client.right, client.bottom);
  ASSERT_TRUE(area.HasArea());
  const plat::Colour mnm =
      plat::Rgb(PenColourTable[kTimeMnmPen + 1].red, PenColourTable[kTimeMnmPen + 1].green,
                PenColourTable[kTimeMnmPen + 1].blue);
  int32_t hits = 0, tried = 0;
  for (int32_t j = 10; j <= 100; j += 10) {
    const int32_t x = TimePointColumn(j, area);
    const int32_t y = TimeCurveRow(static_cast<float>(RcStep(PointTime(j, 2), tau)), 50.0f, area);
    tried++;
    for (int32_t dy = -1; dy <= 1; dy++)
      if (image.Pixel(x, y + dy) == mnm) {
        hits++;
        break;
      }
  }
  EXPECT_EQ(hits, tried);
  // The Test curve (the step, 100 %) two divisions above the zero line.
  EXPECT_EQ(image.Pixel(TimePointColumn(40, area), TimeCurveRow(1.0f, 50.0f, area)) != 0xFFFFFF,
            true);
}

// The window at its default size with the FFT, Nodal and Test curves and their legends, on a
// short and a long time scale and a coarse and a fine level scale: no label runs into another
// or out of the window.
TEST_F(TimePages, NoLabelOfTheWindowOverlapsAnotherOrLeavesIt) {
  const plat::Hwnd window = DrawFftNodalAndTest();
  ASSERT_NE(window, nullptr);
  // The top and bottom level labels read nine divisions whole: 9 x the level per division.
  struct Scales {
    const char* time_factor;
    const char* level;
    const char* top;
    const char* bottom;
  } cases[] = {{"2", "50", "450.00", "-450.00"},
               {"1", "12.5", "112.50", "-112.50"},
               {"10", "100", "900.00", "-900.00"},
               {"20", "2.5", "22.50", "-22.50"}};
  for (const Scales& c : cases) {
    CopyFieldText(ScaleText(kScaleTimeFactor), 11, c.time_factor);
    CopyFieldText(ScaleText(kScaleVoutVin), 11, c.level);
    const std::string where = std::string("time factor ") + c.time_factor + ", level " + c.level;
    plat::text_fit::ExpectTextsFit(window, where);
    std::vector<std::string> written;
    for (const auto& t : plat::text_fit::TextsOfPaint(window)) written.push_back(t.text);
    for (const char* label : {c.top, c.bottom})
      EXPECT_NE(std::find(written.begin(), written.end(), label), written.end())
          << where << ": no \"" << label << "\"";
  }
}

// With the FFT, Nodal and Test curves drawn: each level label reads on the grid line it names
// (the middle of its ink within 2 pixels of the line, in the painted picture), and on every level
// scale no legend text lies on a curve.
TEST_F(TimePages, LevelLabelsReadOnTheirLinesAndLegendsLieClearOfTheCurves) {
  const plat::Hwnd window = DrawFftNodalAndTest();
  ASSERT_NE(window, nullptr);
  const plat::Image image = Picture(window);
  const plat::Rect client = plat::GetClientRect(window);
  const TimePlotArea area = MakeTimePlotArea(client.right, client.bottom);
  ASSERT_TRUE(area.HasArea());
  const plat::Colour background = image.Pixel(2, 2);  // the window's own, left of the title
  for (int32_t i = 1; i <= 17; i++) {
    const int32_t line = static_cast<int32_t>(20.0f + i * area.dy);
    const plat::Rect box{10, int32_t(line - area.dy / 2) + 1, 58, int32_t(line + area.dy / 2)};
    const double middle = plat::text_fit::InkMiddleRow(image, box, background);
    ASSERT_FALSE(std::isnan(middle)) << "row " << i;
    EXPECT_NEAR(middle, line, 2.0) << "row " << i;
  }
  // The curves' flat tops at several heights: 12.5 % per division lays the step's across the
  // legend rows the Nodal and FFT curves are given.
  for (const char* level : {"50", "25", "12.5", "5"}) {
    CopyFieldText(ScaleText(kScaleVoutVin), 11, level);
    plat::text_fit::ExpectTextsClearOfCurves(window, std::string("level ") + level);
    plat::text_fit::ExpectTextsFit(window, std::string("level ") + level);
  }
}

// The FFT and Nodal rows name the component value of the circuit their own run computed: the
// resistor typed 10 ohm for the first FFT, 22 ohm for the second and for the Nodal run, whatever
// the frequency plots' legends of the same ring positions say (a run of 4.7 ohm there).
TEST_F(TimePages, FftAndNodalLegendsNameTheValueOfTheirOwnRun) {
  PlaceRcLowPass();
  const int32_t resistor = 1;  // input 0, R 1, C 2, ground 3
  CadLastEditedElement = resistor;
  CopyFieldText(CadCurveLegends[0], kLegendBytes, "R1 = 4.7 ohm");
  CopyFieldText(CadCurveLegends[1], kLegendBytes, "R1 = 4.7 ohm");
  const plat::Hwnd page = OpenTimeTab(cmd::kCadFrequencyTimeDomain);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(plat::PressButton(page, kTimeFft));
  CadValueRecords[resistor]->parameters[0] = 22.0f;
  ASSERT_TRUE(plat::PressButton(page, kTimeFft));
  ASSERT_TRUE(plat::PressButton(page, kTimeNodal));
  const plat::Hwnd window = WindowHandle(kWinCadTimeDomain);
  ASSERT_NE(window, nullptr);
  // The legend texts as the paint writes them, from the top row down: FFT slots 0 and 1, then
  // the Nodal slot 10.
  std::vector<plat::Dc::TracedText> legends;
  for (const auto& t : plat::text_fit::TextsOfPaint(window))
    if (t.text.find("ohm") != std::string::npos) legends.push_back(t);
  std::sort(legends.begin(), legends.end(),
            [](const auto& a, const auto& b) { return a.cell.top < b.cell.top; });
  ASSERT_EQ(legends.size(), 3u);
  const char* wanted[] = {"= 10.0 ohm", "= 22.0 ohm", "= 22.0 ohm"};
  for (size_t k = 0; k < 3; k++)
    EXPECT_NE(legends[k].text.find(wanted[k]), std::string::npos) << legends[k].text;
  // The frequency plots keep their own.
  EXPECT_STREQ(CadCurveLegends[0], "R1 = 4.7 ohm");
}

TEST_F(TimePages, SystemPageTestCurveClearAndARefusedSolve) {
  const plat::Hwnd page = OpenTimeTab(cmd::kSystemFrequencyTimeDomain);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(plat::GetClassName(page), "SelectSystemTimePlots");
  ASSERT_TRUE(IsOpen(kWinSystemTimeDomain));
  EXPECT_TRUE(plat::FindClippedTexts(page).empty());
  ASSERT_TRUE(plat::PressButton(page, kTimeTestPulse));
  const float* test = SystemTimeCurve(kSystemTestSlot);
  EXPECT_EQ(test[kTimeVisibleWord], 1.0f);
  EXPECT_NEAR(test[0], 0.0f, 1e-5f);
  EXPECT_NEAR(test[100], 1.0f, 1e-5f);
  // An empty schematic: the system solver's netlist check refuses it, once.
  ASSERT_TRUE(plat::PressButton(page, kTimeSystem));
  EXPECT_EQ(Shown(),
            std::vector<std::string>{
                "Error, Monitoring Node(s) Not Allocated\nOR Digits Are Not Left-Justified"});
  EXPECT_EQ(TimeRingIndices.system_fft, 0);
  EXPECT_EQ(SystemTimeCurve(0)[kTimeVisibleWord], 0.0f);  // a failure is not shown as a curve
  TimeRingIndices.system_fft = 3;
  ASSERT_TRUE(plat::PressButton(page, kTimeClearScreen));
  EXPECT_EQ(TimeRingIndices.system_fft, 0);
  EXPECT_EQ(test[kTimeVisibleWord], 0.0f);
  EXPECT_EQ(test[100], 0.0f);
  plat::ClearMessageBoxRecord();
  CopyFieldText(ScaleText(kScaleTimeFactor), 11, "11");
  ASSERT_TRUE(plat::PressButton(page, kTimeTestPulse));
  EXPECT_EQ(Shown(), std::vector<std::string>{kTimeScaleTo10});
}

}  // namespace
}  // namespace kv
