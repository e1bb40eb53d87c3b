// The "MLS Frequency Domain" window in the running program: a woofer run
// converted with IR -> SPL and drawn where the mapping puts it, its
// read-out, a copy by a click and the copy on the comparison page with the
// label typed into the floating label dialog; then the pages' bookkeeping
// and read-outs as tables over curves written into the slots.
#include "measurement/screens/frequency_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "crossover/plots/cad_scales.h"
#include "records/driver_record.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/ess_conversions.h"
#include "measurement/processing/ess_settings.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/screens/frequency_plot_mapping.h"
#include "measurement/screens/frequency_plot_painter.h"
#include "measurement/screens/tests/frequency_pages_fixture.h"
#include "measurement/screens/tests/measurement_screen_fixture.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/audio.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/text_fit.h"
#include "platform/testing/ui_test_support.h"
#include "resources/command_ids.h"
#include "resources/dialog_preferences.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {


// Every text a page paints at the window's first size stays inside the page
// and clear of every other: frequency labels, label columns and unit texts.
// Text cells include the font's leading, so cells that share one pixel row or
// column still leave the letters apart.
TEST_F(MlsFrequencyWindowTest, NoLabelOfAnyPageOverlapsAnotherOrLeavesThePage) {
  for (int32_t page = 0; page < 7; ++page) {
    plat::Hwnd w = ShowTab(page);
    ASSERT_NE(w, nullptr);
    plat::text_fit::ExpectTextsFit(w, "page " + std::to_string(page));
  }
}

TEST_F(MlsFrequencyWindowTest, AWooferRunConvertedDrawnReadCopiedAndLabelled) {
  ChooseVirtualLoopback();
  plat::VirtualDutSettings woofer;
  ASSERT_TRUE(plat::VirtualDutPreset("woofer", &woofer));
  plat::SetVirtualDutSettings(woofer);
  ASSERT_TRUE(plat::PressButton(page_, 10102));  // "Run MLS"
  ASSERT_TRUE(WaitForRun(60000));
  ShowTab(kMlsPageMikePreamp);
  ASSERT_TRUE(plat::PressButton(page_, 10151));  // "IR -> SPL": back to the first page
  plat::PumpMessages();
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  plat::Hwnd page = TabHostPage[kWinMlsFrequencyDomain];
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(plat::TabGetCurSel(WindowHandle(kWinMlsFrequencyDomain),
                               plat::GetDlgCtrlId(TabHostControl[kWinMlsFrequencyDomain])),
            0);
  // The driver record and slot 0 hold the same curve 90 dB apart.
  const float* spl = CurveSlot(0);
  EXPECT_FLOAT_EQ(spl[400] + 90.0f, CurrentDriverRecord->curves.spl_db[400]);
  EXPECT_EQ(spl[kShownWord], 1.0f);

  // The SPL pen where the mapping puts the curve: flat (2 kHz) and steep (30 Hz).
  plat::InvalidateWindow(page, true);
  plat::UpdateWindow(page);  // the grid of this plot's width
  const MlsPlotScales s = CurrentMlsPlotScales();
  const int32_t flat = PointAt(2000.0), steep = PointAt(30.0);
  EXPECT_GT(std::fabs(spl[steep + 5] - spl[steep - 5]), 0.5);  // the high-pass's slope
  for (int32_t j : {flat, steep}) {
    const int32_t x = MlsPointColumn(j, W()), y = MlsRow(MlsScale::Spl, spl[j], s, H());
    EXPECT_EQ(PaintedPixelOf(page, x, y), PenColour(spl)) << FrequencyGrid[j] << " Hz";
  }
  // The level labels read on the grid lines they name: the middle of each label's ink lies
  // within 2.5 pixels of its line in the painted picture (the "Arial" digits stand 8 pixels
  // high: a whole number of pixels cannot centre them on a one-pixel line).
  {
    const plat::Image picture = plat::CaptureClientArea(page);
    const double d = MlsDivision(H());
    for (int32_t k = 1; k <= 17; ++k) {
      const int32_t line = int32_t(20.0 + k * d);
      const plat::Rect box{2, int32_t(line - d / 2) + 1, 58, int32_t(line + d / 2)};
      const double middle = plat::text_fit::InkMiddleRow(picture, box, plat::Rgb(255, 255, 255));
      ASSERT_FALSE(std::isnan(middle)) << "row " << k;
      EXPECT_NEAR(middle, line, 2.5) << "row " << k;
    }
  }
  // "Phase" ticked: the phase pen at its points.
  ASSERT_TRUE(plat::PressButton(page_, 10192));
  plat::PumpMessages();
  const float* phase = CurveSlot(10);
  const int32_t xp = MlsPointColumn(flat, W()), yp = MlsRow(MlsScale::Phase, phase[flat], s, H());
  EXPECT_EQ(PaintedPixelOf(page, xp, yp), PenColour(phase));

  // The read-out of the point under the pointer: the slot's value plus 90.
  const int32_t x = MlsPointColumn(flat, W()), y = MlsRow(MlsScale::Spl, spl[flat], s, H());
  plat::SendMessage(page, plat::Msg::MouseMove, 0, plat::MakeLParam(x, y));
  char ampl[64];
  std::snprintf(ampl, sizeof ampl, "Ampl = %.2f dB,", double(spl[flat]) + 90.0);
  EXPECT_NE(Title().find(ampl), std::string::npos) << Title();
  char freq[64];
  std::snprintf(freq, sizeof freq, "Freq = %.1f Hz", double(FrequencyGrid[flat]));
  EXPECT_NE(Title().find(freq), std::string::npos) << Title();

  // A click on the curve copies the pair.
  plat::SendMessage(page, plat::Msg::LButtonDown, 0, plat::MakeLParam(x, y));
  EXPECT_EQ(Title(), "MLS Frequency Domain  Copied Curve 1, 18 Buffer(s) Left");
  EXPECT_EQ(CopiedCurveCount, 2);
  EXPECT_EQ(CurveSlot(105)[757], 1.0f);
  EXPECT_EQ(CurveSlot(106)[757], 2.0f);
  EXPECT_EQ(std::memcmp(CurveSlot(105), spl, 757 * sizeof(float)), 0);

  // "Compare in Freq": the copy, and the label typed in the floating label dialog.
  ASSERT_TRUE(plat::PressButton(page_, 10192));  // "Phase" off: the phase copy hides
  plat::Hwnd compare = ShowTab(kMlsPageCompare);
  ASSERT_NE(compare, nullptr);
  plat::QueueDialogAction([](plat::Hwnd dialog) {
    EXPECT_TRUE(plat::IsDlgButtonChecked(dialog, 10420));
    EXPECT_TRUE(plat::ReplaceText(dialog, 10440, "woofer"));
  });
  plat::SendMessage(compare, plat::Msg::RButtonDown, 0, plat::MakeLParam(300, 300));
  EXPECT_STREQ(ComparisonLabels[0], "woofer");
  plat::InvalidateWindow(compare, true);
  EXPECT_EQ(
      PaintedPixelOf(compare, MlsPointColumn(flat, W()), MlsRow(MlsScale::Spl, spl[flat], s, H())),
      PenColour(spl));
  for (int32_t lx = 65; lx < 100; ++lx)  // the label's sample line (to its end, excluded)
    EXPECT_EQ(PaintedPixelOf(compare, lx, 30), PenColour(spl)) << lx;
}

// The pause is timed from the start of the first conversion (before the timer is armed)
// to the start of the next run (after it fired), so a slow machine only lengthens it.
struct AutoRunClock {
  using Clock = std::chrono::steady_clock;
  static inline void (*convert)(plat::Hwnd) = nullptr;
  static inline void (*started)(plat::Hwnd) = nullptr;
  static inline Clock::time_point converting{};
  static inline Clock::time_point restarted{};
  static inline uint32_t armedMs = 0;
  static inline int32_t conversions = 0;

  // Put between the page and its hooks for one test.
  AutoRunClock() {
    converting = restarted = Clock::time_point{};
    armedMs = 0;
    conversions = 0;
    convert = MlsCycle.autoConvert;
    started = MlsCycle.settingsChanged;
    MlsCycle.autoConvert = Convert;
    MlsCycle.settingsChanged = Started;
  }
  ~AutoRunClock() {
    MlsCycle.autoConvert = convert;
    MlsCycle.settingsChanged = started;
  }

  static void Convert(plat::Hwnd page) {
    if (conversions++ == 0) converting = Clock::now();
    convert(page);
    if (conversions == 1) armedMs = plat::TimerIntervalMs(page, 10702);  // the page's run timer
  }
  static void Started(plat::Hwnd page) {
    if (conversions == 1 && restarted == Clock::time_point{}) restarted = Clock::now();
    started(page);
  }
};

TEST_F(MlsFrequencyWindowTest, AutoConvertsEveryRunAndStartsTheNextASecondLater) {
  ChooseVirtualLoopback();
  ClearMeasuredCurves();
  AutoRunClock clock;
  ASSERT_TRUE(plat::PressButton(page_, 10234));  // "Auto"
  ASSERT_EQ(MlsSettings.autoRun, 1);
  ASSERT_TRUE(plat::PressButton(page_, 10102));
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return CurveRings[kGroupSpl] >= 1; }, 60000));
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return CurveRings[kGroupSpl] >= 2; }, 60000));
  // The conversion armed the one-second timer, and only its firing started the next run.
  EXPECT_EQ(AutoRunClock::armedMs, 1000u);
  ASSERT_NE(AutoRunClock::restarted, AutoRunClock::Clock::time_point{});
  EXPECT_GE(AutoRunClock::restarted - AutoRunClock::converting, std::chrono::seconds(1));
  EXPECT_EQ(CurveSlot(1)[kShownWord], 1.0f);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  ASSERT_TRUE(plat::PressButton(page_, 10234));  // "Auto" off: the loop ends
  ASSERT_TRUE(WaitForRun(60000));
  plat::uitest::PumpUntil([] { return false; }, 1500);
  const int32_t rings = CurveRings[kGroupSpl];
  plat::uitest::PumpUntil([] { return false; }, 1500);
  EXPECT_EQ(CurveRings[kGroupSpl], rings);
}

// ---- Bookkeeping and read-outs on curves written into the slots -----------------


TEST_F(MlsPagesTable, CopiesWhereAnSplAndAHilbertBodeCurveMeet) {
  const struct {
    int32_t used;  // buffers in use before the click
    int32_t after;
    const char* title;
  } cases[] = {{16, 20, "MLS Frequency Domain  Copied Curve 1, 0 Buffer(s) Left"},
               {18, 20, "MLS Frequency Domain  Copied Curve 1, 0 Buffer(s) Left"},
               {19, 19, ""}};
  Flat(kGroupSpl, -10.0f);
  Flat(kGroupPhase, 45.0f);
  Flat(kGroupHbtSpl, -10.0f);
  Flat(kGroupHbtPhase, 30.0f);
  const int32_t y = MlsRow(MlsScale::Spl, -10.0, CurrentMlsPlotScales(), H());
  plat::Hwnd page = TabHostPage[kWinMlsFrequencyDomain];
  for (const auto& c : cases) {
    CopiedCurveCount = c.used;
    plat::SetWindowText(WindowHandle(kWinMlsFrequencyDomain), "before");
    Click(page, 300, y);
    EXPECT_EQ(CopiedCurveCount, c.after) << c.used;
    if (c.used < 19) {  // the copied curve highlighted in magenta until the next repaint
      EXPECT_EQ(PaintedPixelOf(page, MlsPointColumn(300, W()), y), plat::Rgb(255, 0, 255))
          << c.used;
    }
    if (c.used == 16) {  // both pairs: SPL then Hilbert-Bode
      EXPECT_EQ(CurveSlot(105 + 16)[757], 1.0f);
      EXPECT_EQ(CurveSlot(105 + 19)[300], 30.0f);
      EXPECT_EQ(CurveSlot(105 + 19)[757], 2.0f);
    }
    if (c.used == 18) {
      EXPECT_EQ(CurveSlot(105 + 19)[300], 45.0f);  // the SPL pair only
    }
    if (*c.title != '\0') {
      EXPECT_EQ(Title(), c.title) << c.used;
    } else {  // a full store: the idle title
      EXPECT_EQ(Title().rfind("MLS Frequency Domain  ", 0), 0u) << Title();
    }
  }
}

TEST_F(MlsPagesTable, RlcPairEraseAndClearOnTheComparisonPage) {
  // The RLC page copies the impedance and a hidden, empty phase.
  float* rlc = CurveSlot(102);
  std::fill_n(rlc, 750, 8.0f);
  rlc[kShownWord] = 1.0f;
  plat::Hwnd page = ShowTab(kMlsPageRlc);
  const int32_t yz = MlsRow(MlsScale::Impedance, 8.0, CurrentMlsPlotScales(), H());
  Click(page, 200, yz);
  ASSERT_EQ(CopiedCurveCount, 2);
  EXPECT_EQ(CurveSlot(105)[757], 3.0f);
  EXPECT_EQ(CurveSlot(106)[757], 4.0f);
  EXPECT_EQ(CurveSlot(106)[kShownWord], 0.0f);
  EXPECT_EQ(CurveSlot(106)[200], 0.0f);

  // Three pairs with labels; erase pair 0 (hidden copies are hit too).
  for (int32_t p = 1; p < 3; ++p) {
    std::fill_n(CurveSlot(105 + 2 * p), 750, -20.0f * p);
    CurveSlot(105 + 2 * p)[757] = 1.0f;
    CurveSlot(106 + 2 * p)[757] = 2.0f;
  }
  CopiedCurveCount = 6;
  const char* labels[6] = {"z0", "p0", "a1", "b1", "a2", "b2"};
  for (int32_t k = 0; k < 6; ++k) std::strcpy(ComparisonLabels[k], labels[k]);
  plat::Hwnd compare = ShowTab(kMlsPageCompare);
  plat::QueueMessageBoxAnswer(plat::kAnswerNo);
  Click(compare, 200, yz);
  EXPECT_EQ(CopiedCurveCount, 6);  // "No" keeps it
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  Click(compare, 200, yz);
  ASSERT_EQ(plat::ShownMessageBoxes().back().text, "Do You Wish To Erase This Curve ?");
  EXPECT_EQ(CopiedCurveCount, 4);
  EXPECT_EQ(CurveSlot(105)[100], -20.0f);
  EXPECT_EQ(CurveSlot(107)[100], -40.0f);
  EXPECT_EQ(CurveSlot(109)[757], 0.0f);
  EXPECT_STREQ(ComparisonLabels[0], "a1");
  EXPECT_STREQ(ComparisonLabels[3], "b2");
  EXPECT_STREQ(ComparisonLabels[4], "");

  // "Clear": all hidden, labels three blanks, count 0; the next copy goes to 105.
  CurveSlot(105)[kShownWord] = 1.0f;
  ASSERT_TRUE(plat::PressButton(compare, 2164));
  EXPECT_EQ(CopiedCurveCount, 0);
  EXPECT_EQ(CurveSlot(105)[kShownWord], 0.0f);
  EXPECT_EQ(CurveSlot(105)[100], -20.0f);
  EXPECT_STREQ(ComparisonLabels[7], "   ");
  // Outside the plot: the plain title.
  plat::SendMessage(compare, plat::Msg::LButtonDown, 0, plat::MakeLParam(10, 10));
  EXPECT_EQ(Title(), "MLS Frequency Domain");
}

TEST_F(MlsPagesTable, TheLabelDialogShowsHidesAndLabelsEachBuffer) {
  CurveSlot(105)[kShownWord] = 1.0f;
  std::strcpy(ComparisonLabels[15], "old");
  plat::Hwnd compare = ShowTab(kMlsPageCompare);
  plat::QueueDialogAction([](plat::Hwnd dialog) {
    EXPECT_TRUE(plat::IsDlgButtonChecked(dialog, 10420));
    EXPECT_FALSE(plat::IsDlgButtonChecked(dialog, 10421));
    EXPECT_EQ(plat::GetDlgItemText(dialog, 10455), "old");
    EXPECT_TRUE(plat::PressButton(dialog, 10420));  // hide buffer 105
    EXPECT_TRUE(plat::PressButton(dialog, 10421));  // show buffer 106
    EXPECT_FALSE(plat::IsDlgButtonChecked(dialog, 10420));
    EXPECT_TRUE(plat::ReplaceText(dialog, 10455, "tweeter"));
    EXPECT_STREQ(ComparisonLabels[15], "tweeter");  // at once, while the dialog stands
  });
  EXPECT_EQ(plat::SendMessage(compare, plat::Msg::RButtonDown, 0, plat::MakeLParam(300, 100)), 1);
  EXPECT_EQ(CurveSlot(105)[kShownWord], 0.0f);
  EXPECT_EQ(CurveSlot(106)[kShownWord], 1.0f);
}

TEST_F(MlsPagesTable, ReadOutOfEveryPage) {
  Flat(kGroupSpl, -12.5f);
  Flat(kGroupPhase, 33.0f);
  Flat(kGroupGroupDelay, 1.25f);
  for (int32_t i = 0; i < 10; ++i) Flat(kGroupZin, 5.0f + i);  // ring back at 0: record 9 latest
  for (int32_t i = 0; i < 10; ++i) Flat(kGroupZinPhase, -7.0f - i);
  Flat(kGroupStep, 0.5f);
  std::fill_n(CurveSlot(25), 750, -3.0f);
  std::fill_n(CurveSlot(26), 750, 12.0f);
  std::fill_n(CurveSlot(102), 750, 6.5f);
  const int32_t j = 300;
  char f[32];
  std::snprintf(f, sizeof f, "%.1f", double(FrequencyGrid[j]));
  const int32_t x = MlsPointColumn(j, W());
  const struct {
    int32_t page;
    std::string text;
  } cases[] = {
      {kMlsPageSplPhaseGd,
       std::string("MLS Frequency Domain, Ampl = 77.50 dB, Phase = 33.00 deg, GD = "
                   "1.25 ms, Freq = ") +
           f + " Hz, Selected Curve = 1"},
      {kMlsPageZinPhase,
       std::string("MLS Frequency Domain, Imped = 14.00 ohm, Phase = -16.00 deg, Freq = ") + f +
           " Hz"},
      {kMlsPageStep, std::string("MLS Frequency Domain  Level = 50.00 , Freq = ") + f + " Hz"},
      {kMlsPageMikePreamp,
       std::string("MLS Frequency Domain, Ampl = 87.00 dB, Phase = 12.00 deg, Freq = ") + f +
           " Hz"},
      {kMlsPageRlc, std::string("MLS Frequency Domain, Imped = 6.50 ohm, Freq = ") + f + " Hz"},
  };
  for (const auto& c : cases) {
    plat::Hwnd page = ShowTab(c.page);
    plat::SendMessage(page, plat::Msg::MouseMove, 0, plat::MakeLParam(x, H() / 2));
    EXPECT_EQ(Title(), c.text) << c.page;
  }
  // Outside the plot the step page shows the plain title, the others the idle one.
  plat::Hwnd step = ShowTab(kMlsPageStep);
  plat::SendMessage(step, plat::Msg::MouseMove, 0, plat::MakeLParam(10, H() / 2));
  EXPECT_EQ(Title(), "MLS Frequency Domain");
  plat::Hwnd rlc = ShowTab(kMlsPageRlc);
  plat::SendMessage(rlc, plat::Msg::MouseMove, 0, plat::MakeLParam(10, H() / 2));
  EXPECT_EQ(Title().rfind("MLS Frequency Domain  ", 0), 0u);
  // Post processing without merge buffers (whatever an earlier case merged): the title stays.
  MlsMergeBuffers[0] = MlsMergeBuffers[1] = 0;
  plat::Hwnd post = ShowTab(kMlsPagePostProcessing);
  plat::SetWindowText(WindowHandle(kWinMlsFrequencyDomain), "kept");
  plat::SendMessage(post, plat::Msg::MouseMove, 0, plat::MakeLParam(x, H() / 2));
  EXPECT_EQ(Title(), "kept");
}

// The sweep page's harmonic blocks on the SPL page: F2..F4, or F2..F7 with
// the six-harmonics preference, on the SPL scale with their pens and
// legends while "Harmonics" is ticked; the THD block on its scale in the
// shared dark red with "Show THD Plots", even though its shown word is 0.
TEST_F(MlsPagesTable, HarmonicAndThdCurvesOfTheSweepPage) {
  const struct {
    int32_t harmonics, six, thd, thdIndex;
  } cases[] = {{1, 0, 0, 0}, {1, 1, 1, 1}, {1, 0, 1, 2}, {0, 1, 1, 0}};
  // Harmonic h flat at -15 - 5h dB (one division apart at 5 dB per division);
  // THD at 10 %, 1 % or 0.1 % by the scale index: two divisions above the bottom line.
  for (int32_t h = 0; h < 6; ++h) {
    float* r = EssCurveSlots[h];
    std::fill_n(r, 750, -15.0f - 5.0f * float(h));
    const float pen[5] = {float(20 + 30 * h), 90.0f, 40.0f, 1.0f, 1.0f};
    std::copy_n(pen, 5, r + 751);
    r[kShownWord] = 1.0f;
  }
  float* thd = EssCurveSlots[kEssThdBlock];
  thd[kShownWord] = 0.0f;
  plat::Hwnd page = TabHostPage[kWinMlsFrequencyDomain];
  const int32_t j = 400, x = MlsPointColumn(j, W());
  const plat::Colour thdPen = plat::Rgb(164, 0, 0);
  for (const auto& c : cases) {
    EssSettings.harmonics = c.harmonics;
    PreferencesRecordPtr->nonLinearSwitches[0] = c.six;
    PreferencesRecordPtr->nonLinearSwitches[1] = c.thd;
    PreferencesRecordPtr->nonLinearSwitches[2] = c.thdIndex;
    std::fill_n(thd, 750, float(10.0 / std::pow(10.0, c.thdIndex)));
    const MlsPlotScales s = CurrentMlsPlotScales();
    ASSERT_EQ(s.thdIndex, c.thdIndex);
    std::vector<plat::Dc::TracedText> texts;
    plat::Dc::TraceTexts(&texts);
    plat::InvalidateWindow(page, true);
    plat::UpdateWindow(page);
    plat::Dc::TraceTexts(nullptr);
    // A caption written at (tx, ty) in the small font: its 6-pixel cell lies in the middle of
    // the 13-pixel one it is laid out for, 4 pixels down.
    const auto written = [&](const char* text, int32_t tx, int32_t ty) {
      for (const auto& t : texts)
        if (t.text == text && t.cell.left == tx && t.cell.top == ty + 4) return true;
      return false;
    };
    const int32_t shown = c.harmonics == 0 ? 0 : c.six == 1 ? 6 : 3;
    for (int32_t h = 0; h < 6; ++h) {
      const float* r = EssCurveSlots[h];
      const plat::Colour pen = PenColour(r);
      const int32_t y = MlsRow(MlsScale::Spl, r[j], s, H());
      char caption[16];
      std::snprintf(caption, sizeof caption, "Harmonic F%d", h + 2);
      const bool drawn = h < shown;
      EXPECT_EQ(PaintedPixelOf(page, x, y) == pen, drawn) << c.harmonics << c.six << " F" << h + 2;
      EXPECT_EQ(PaintedPixelOf(page, 140, 205 + 15 * h) == pen, drawn) << "legend line F" << h + 2;
      EXPECT_EQ(written(caption, 65, 198 + 15 * h), drawn) << caption;
    }
    const bool thdDrawn = c.harmonics == 1 && c.thd == 1;
    // The THD row by its closed form: 20 + 18d - 0.2 d m v, m = 10^index.
    const double d = (H() - 40) / 18.0;
    const int32_t ythd =
        int32_t(20 + 18 * d - 0.2 * d * std::pow(10.0, c.thdIndex) * double(thd[j]));
    EXPECT_NEAR(ythd, 20 + 16 * d, 1.0) << c.thdIndex;
    EXPECT_EQ(PaintedPixelOf(page, x, ythd) == thdPen, thdDrawn) << c.harmonics << c.thd;
    EXPECT_EQ(PaintedPixelOf(page, 140, 190) == thdPen, thdDrawn);
    EXPECT_EQ(written("THD", 65, 183), thdDrawn);
  }
}

TEST_F(MlsPagesTable, ZeroScalesAreRefusedByTheScaleDialogAndThePlotKeepsItsScale) {
  // "CAD_Scales" opened from the page refuses 0 for the impedance, group-delay and step texts,
  // each as its edit is left, and keeps the last accepted ones.
  plat::Hwnd page = ShowTab(kMlsPageZinPhase);
  plat::ClearMessageBoxRecord();
  plat::QueueDialogAction([](plat::Hwnd dialog) {
    plat::BringWindowToTop(dialog);
    plat::PumpMessages();
    EXPECT_TRUE(plat::ReplaceText(dialog, 1803, "0"));
    EXPECT_TRUE(plat::ReplaceText(dialog, 1804, "0"));
    EXPECT_TRUE(plat::ReplaceText(dialog, 1806, "0"));
    EXPECT_TRUE(plat::ReplaceText(dialog, 1801, "90"));
    EXPECT_TRUE(plat::PressButton(dialog, 1));
  });
  plat::SendMessage(page, plat::Msg::RButtonDown, 0, plat::MakeLParam(300, 300));
  const std::vector<std::string> shown = plat::ShownMessageTexts();
  EXPECT_EQ(shown, (std::vector<std::string>{"Impedance 0 Out Of Range (1-10000 ohm)",
                                             "Group Delay 0 Out Of Range (0.01-1000 ms)",
                                             "Vout/Vin 0 Out Of Range (0.1-1000 %)"}));
  EXPECT_STREQ(ScaleText(kScaleImpedance), "10");
  EXPECT_STREQ(ScaleText(kScaleGroupDelay), "1");
  EXPECT_STREQ(ScaleText(kScaleVoutVin), "50");
  // 8 ohm at 10 ohm per division stands inside the plot, not cut to its top row.
  Flat(kGroupZin, 8.0f);
  plat::InvalidateWindow(page, true);
  plat::UpdateWindow(page);
  EXPECT_NE(PaintedPixelOf(page, MlsPointColumn(300, W()), 19),
            plat::Rgb(CurvePenEntry(0).red, CurvePenEntry(0).green, CurvePenEntry(0).blue));
  ShowTab(kMlsPageStep);
  ShowTab(kMlsPageSplPhaseGd);
  plat::UpdateWindow(TabHostPage[kWinMlsFrequencyDomain]);
}

// The shading below the time window's resolution reads the width text whole: 480 samples at the
// page's rate shade every grid point up to rate / 480 (100 Hz at 48 kHz) and none past it; a
// refused width shades nothing, not a width cut short or taken as zero.
TEST_F(MlsPagesTable, ShadingReadsTheWholeWindowWidthAndARefusedOneShadesNothing) {
  const double rate = MlsRateHz(MlsSettings);
  const auto shadedUpTo = [&](int32_t n, double hz) {
    return n > 0 && n < 749 && double(FrequencyGrid[n - 1]) <= hz && double(FrequencyGrid[n]) > hz;
  };
  for (const char* width : {"480", " 480 ", "4.8e2"}) {
    CopyFieldText(MlsSettings.windowWidthText, kMlsTextSize, width);
    EXPECT_TRUE(shadedUpTo(MlsShadingWidthLimit(), rate / 480.0)) << "\"" << width << "\"";
  }
  // The ends of the widths the conversions take: 16 samples shades the grid up to rate / 16
  // (3 kHz at 48 kHz); 262,143 none of it, all above rate / 262143 (0.18 Hz).
  CopyFieldText(MlsSettings.windowWidthText, kMlsTextSize, "16");
  EXPECT_TRUE(shadedUpTo(MlsShadingWidthLimit(), rate / 16.0));
  CopyFieldText(MlsSettings.windowWidthText, kMlsTextSize, "262143");
  ASSERT_GT(double(FrequencyGrid[0]), rate / 262143.0);
  EXPECT_EQ(MlsShadingWidthLimit(), 0);
  for (const char* refused : {"0", "15", "-480", "262144", "nan", "inf", "1e300", "", "abc",
                              "480x", "48 0", "7 7"}) {
    CopyFieldText(MlsSettings.windowWidthText, kMlsTextSize, refused);
    EXPECT_EQ(MlsShadingWidthLimit(), 0) << "\"" << refused << "\"";
  }
}


// A buffer's label keeps 127 characters. One more, typed key by key into the label dialog, is
// shown whole; leaving the edit refuses it whole ("Label <text> Too Long (At Most 127
// Characters)", warning, "Kelvanora Message"), "old" comes back into the edit and the label
// keeps its bytes; closing the dialog on such a text is refused the same way. 127 are taken.
TEST_F(MlsPagesTable, ALabelLongerThanItsFieldIsRefusedWholeAndNeverCut) {
  std::memset(ComparisonLabels[0], 0, 128);
  std::strcpy(ComparisonLabels[0], "old");
  const std::vector<char> bytes(ComparisonLabels[0], ComparisonLabels[0] + 128);
  const std::string fits(127, 'w');
  const std::string overlong = fits + "x";
  const std::vector<std::string> refusal{"Label " + overlong + " Too Long (At Most 127 Characters)"};
  plat::Hwnd compare = ShowTab(kMlsPageCompare);
  plat::ClearMessageBoxRecord();
  bool ran = false;
  plat::QueueDialogAction([&](plat::Hwnd dialog) {
    ran = true;
    plat::BringWindowToTop(dialog);
    plat::PumpMessages();
    EXPECT_TRUE(plat::ReplaceText(dialog, 10440, overlong));
    EXPECT_EQ(plat::GetDlgItemText(dialog, 10440), overlong);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), ComparisonLabels[0]));
    EXPECT_TRUE(plat::PressKey(plat::Key::Tab));
    EXPECT_EQ(plat::ShownMessageTexts(), refusal);
    ASSERT_FALSE(plat::ShownMessageBoxes().empty());
    EXPECT_EQ(plat::ShownMessageBoxes().back().title, "Kelvanora Message");
    EXPECT_EQ(plat::ShownMessageBoxes().back().icon, plat::MbIcon::Warning);
    EXPECT_EQ(plat::GetDlgItemText(dialog, 10440), "old");
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), ComparisonLabels[0]));

    plat::ClearMessageBoxRecord();
    EXPECT_TRUE(plat::ReplaceText(dialog, 10440, overlong));
    plat::SendMessage(dialog, plat::Msg::Close, 0, 0);
    EXPECT_EQ(plat::ShownMessageTexts(), refusal);
    EXPECT_TRUE(plat::IsWindowVisible(dialog));
    EXPECT_EQ(plat::GetDlgItemText(dialog, 10440), "old");
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), ComparisonLabels[0]));

    plat::ClearMessageBoxRecord();
    EXPECT_TRUE(plat::ReplaceText(dialog, 10440, fits));
    EXPECT_TRUE(plat::PressKey(plat::Key::Tab));
    EXPECT_TRUE(plat::ShownMessageTexts().empty());
  });
  plat::SendMessage(compare, plat::Msg::RButtonDown, 0, plat::MakeLParam(300, 300));
  EXPECT_TRUE(ran);
  EXPECT_EQ(std::string(ComparisonLabels[0]), fits);
}

}  // namespace
}  // namespace kv
