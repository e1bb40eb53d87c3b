// The post-processing and reflection pages in the running program: a woofer
// measured through the virtual device into buffer 1 and drawn where the plot
// mapping and the thumbnail put it; the minimum phase and the steps; the
// near-field walk of level, merge and copy into the driver; the refusals;
// the port level; the reflection calculator and its sketch.
#include "measurement/screens/process_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "records/driver_record.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/hbt_transform.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/process_buffers.h"
#include "measurement/screens/frequency_plot_mapping.h"
#include "measurement/screens/reflection_page.h"
#include "measurement/screens/tests/measurement_screen_fixture.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/text_fit.h"
#include "platform/testing/ui_test_support.h"
#include "resources/command_ids.h"
#include "resources/dialog_preferences.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr int32_t kTabMls = 0, kTabPost = 3, kTabCalculator = 6;

class ProcessPageTest : public MeasurementScreenTest {
 protected:
  void ResetPageSettings() override {
    ProcessPageTexts = ProcessPageTextSet{};
    PostProcessTexts = PostProcessTextSet{};
  }
  // A click on tab `index` of the measurement container; the page shown.
  plat::Hwnd Tab(int32_t index) {
    plat::Hwnd container = WindowHandle(kWinTabMlsControl);
    EXPECT_TRUE(plat::SelectRow(container, kContainerTabControlId, index));
    plat::PumpMessages();
    return MeasurementTabPage;
  }
  bool Press(plat::Hwnd page, int32_t id) {
    const bool pressed = plat::PressButton(page, id);
    plat::PumpMessages();
    return pressed;
  }
  int32_t PlotTab() {
    return plat::TabGetCurSel(WindowHandle(kWinMlsFrequencyDomain),
                              plat::GetDlgCtrlId(TabHostControl[kWinMlsFrequencyDomain]));
  }
  std::string LastMessage() {
    const auto& shown = plat::ShownMessageBoxes();
    return shown.empty() ? std::string() : shown.back().text;
  }
  // The driver's SPL and phase as a known complex curve.
  static void PutDriver(double db, double deg) {
    for (int32_t i = 0; i < kGridPoints; ++i) {
      CurrentDriverRecord->curves.spl_db[i] = float(db + 0.01 * i);
      CurrentDriverRecord->curves.spl_phase[i] = float(deg);
    }
  }
};

TEST_F(ProcessPageTest, WooferIntoBufferOneDrawnOnPageSixAndItsThumbnail) {
  ChooseVirtualLoopback();
  plat::VirtualDutSettings woofer;
  ASSERT_TRUE(plat::VirtualDutPreset("woofer", &woofer));
  plat::SetVirtualDutSettings(woofer);
  plat::Hwnd mls = MeasurementTabPage;
  ASSERT_TRUE(Press(mls, 10102));  // "Run MLS"
  ASSERT_TRUE(WaitForRun(60000));
  ASSERT_TRUE(Press(mls, 10151));  // "IR -> SPL"
  ASSERT_TRUE(plat::ShownMessageBoxes().empty()) << LastMessage();

  plat::Hwnd post = Tab(kTabPost);
  ASSERT_EQ(plat::GetClassName(post), "TAB_MLS_Process");
  EXPECT_EQ(PlotTab(), kMlsPagePostProcessing);
  ASSERT_TRUE(Press(post, 10310));  // "SPL to Buffer 1"
  ASSERT_TRUE(Press(post, 10340));  // its show box
  EXPECT_TRUE(plat::IsDlgButtonChecked(post, 10340));
  const float* re = BufferReal(1);
  const float* im = BufferImag(1);
  ASSERT_EQ(re[kShownWord], 1.0f);
  const DriverRecord& d = *CurrentDriverRecord;
  const int32_t j = 400;
  const double level = 20 * std::log10(std::abs(std::complex<double>(re[j], im[j])));
  EXPECT_NEAR(level, d.curves.spl_db[j] - 90.0, 1e-3);

  plat::Hwnd page = TabHostPage[kWinMlsFrequencyDomain];
  plat::InvalidateWindow(page, true);
  plat::UpdateWindow(page);
  const int32_t w = TabPlotArea[kWinMlsFrequencyDomain].width;
  const int32_t h = TabPlotArea[kWinMlsFrequencyDomain].height;
  const plat::Colour pen = plat::Rgb(uint32_t(re[751]), uint32_t(re[752]), uint32_t(re[753]));
  EXPECT_EQ(pen, plat::Rgb(uint32_t(CurvePenEntry(0).red), uint32_t(CurvePenEntry(0).green),
                           uint32_t(CurvePenEntry(0).blue)));
  EXPECT_EQ(PixelOf(page, MlsPointColumn(j, w),
                    MlsRow(MlsScale::Spl, level, CurrentMlsPlotScales(), h)),
            pen);
  // The thumbnail: 2 dB per pixel, 90 dB at 15 pixels.
  plat::Hwnd thumb = ProcessThumbnailWindow(1);
  ASSERT_NE(thumb, nullptr);
  PaintProcessBufferThumbnail(1, thumb);
  const int32_t tx = int32_t(2 + 0.16 * j);
  const int32_t ty = int32_t(std::lround(std::clamp(15.0 - 0.5 * level, 0.0, 45.0)));
  EXPECT_EQ(PixelOf(thumb, tx, ty), pen) << ty;

  // "Amplitude/Phase": the minimum phase on page 0; "Step Response": page 2.
  ASSERT_TRUE(Press(post, 10156));
  EXPECT_EQ(PlotTab(), 0);
  EXPECT_TRUE(CurveSlotShown(50));
  EXPECT_TRUE(CurveSlotShown(60));
  EXPECT_EQ(CurrentDriverRecord->spl_complex_valid, 1);
  ASSERT_TRUE(Press(post, 10133));
  EXPECT_EQ(PlotTab(), 2);
  EXPECT_TRUE(CurveSlotShown(75));
  EXPECT_NE(CurveSlot(75)[200], 0.0f);
  // "FR -> Step" of the acquisition page fills slot 70.
  mls = Tab(kTabMls);
  ASSERT_TRUE(Press(mls, 10200));
  EXPECT_TRUE(CurveSlotShown(70));
  EXPECT_NE(CurveSlot(70)[200], 0.0f);
  EXPECT_EQ(PlotTab(), 2);
}

TEST_F(ProcessPageTest, LevelMergeAndCopyIntoTheDriver) {
  plat::Hwnd post = Tab(kTabPost);
  PutDriver(80.0, 30.0);
  ASSERT_TRUE(Press(post, 10310));  // buffer 1
  PutDriver(95.0, -60.0);
  ASSERT_TRUE(Press(post, 10312));  // buffer 2
  // Level buffer 2 by -3.5 dB (typed into the edits as they stand).
  ASSERT_TRUE(plat::ReplaceText(post, 10331, "-3.5"));
  ASSERT_TRUE(plat::ReplaceText(post, 10332, "2"));
  ASSERT_TRUE(Press(post, 10330));
  const int32_t k = MergeIndex(500.0);
  ASSERT_TRUE(plat::ReplaceText(post, 10327, "1"));
  ASSERT_TRUE(plat::ReplaceText(post, 10328, "2"));
  ASSERT_TRUE(plat::ReplaceText(post, 10172, "500"));
  ASSERT_TRUE(Press(post, 10326));
  ASSERT_TRUE(plat::ReplaceText(post, 10337, "0"));
  ASSERT_TRUE(Press(post, 10336));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << LastMessage();
  const float* spl = CurrentDriverRecord->curves.spl_db;
  const float* phase = CurrentDriverRecord->curves.spl_phase;
  for (int32_t i = 0; i < kGridPoints; i += 5) {
    const bool low = i < k;
    EXPECT_NEAR(spl[i], (low ? 80.0 : 95.0 - 3.5) + 0.01 * i, 1e-3) << i;
    EXPECT_NEAR(phase[i], low ? 30.0 : -60.0, 1e-3) << i;
  }
  // A level text is read whole: "-12.5" is -12.5 dB, into destination 0, the driver.
  ASSERT_TRUE(plat::ReplaceText(post, 10331, "-12.5"));
  EXPECT_STREQ(ProcessPageTexts.levelDb, "-12.5");
  ASSERT_TRUE(plat::ReplaceText(post, 10332, "0"));
  ASSERT_TRUE(Press(post, 10330));
  EXPECT_NEAR(spl[0], 80.0 - 12.5, 1e-3);
  // No destination, or one with more than its number, is no destination: the driver stays.
  for (const char* dest : {"", "0x", "abc", "0.5"}) {
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(post, 10332, dest));
    ASSERT_TRUE(Press(post, 10330));
    EXPECT_EQ(LastMessage(), "Incorrect SAVE Destination") << dest;
    EXPECT_NEAR(spl[0], 80.0 - 12.5, 1e-3) << dest;
  }
}

TEST_F(ProcessPageTest, RefusalsShowTheirMessageAndChangeNothing) {
  plat::Hwnd post = Tab(kTabPost);
  const float before = BufferReal(5)[10];
  const struct {
    int32_t edit;
    const char* text;
    int32_t button;
    const char* message;
    const char* title;
  } cases[] = {
      {10337, "6", 10336, "Incorrect SAVE Destination", "Kelvanora Message"},
      {10335, "9", 10333, "Incorrect SAVE Destination", "Kelvanora Message"},
      {10327, "0", 10326, "Incorrect MERGE 1 Source", "Kelvanora Message"},
      {10346, "7", 10162, "Incorrect ADD Destination", "Kelvanora Message"},
      {10346, "7", 10179, "Incorrect SUBTRACT Destination", "Kelvanora Message"},
      {10352, "x", 10351, "Incorrect PHASE 1 Source", "KV Message"},
  };
  for (const auto& c : cases) {
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(post, c.edit, c.text));
    ASSERT_TRUE(Press(post, c.button));
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u) << c.message;
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, c.title);
  }
  EXPECT_EQ(BufferReal(5)[10], before);
  // "Step Response" without a complex SPL, "Amplitude/Phase" after no run.
  plat::ClearMessageBoxRecord();
  CurrentDriverRecord->spl_complex_valid = 0;
  ASSERT_TRUE(Press(post, 10133));
  EXPECT_EQ(LastMessage(), "Please Run HBT First, Followed by Step Response");
  MlsRun.splRunFlag = MlsRun.zinRunFlag = 0;
  ASSERT_TRUE(Press(post, 10156));
  EXPECT_EQ(LastMessage(), "No Data Available To Perform Hilber Transform");
}

TEST_F(ProcessPageTest, HbTextsReachTheDriverAndClearHbtClearsTheMeasuredSlots) {
  plat::Hwnd post = Tab(kTabPost);
  const struct {
    int32_t id;
    const char* text;
    int32_t driverText;  // LP roll-off, LP start, HP roll-off, HP stop at 1403 + 11 k
  } texts[] = {{10152, "25.0", 3}, {10154, "6.0", 2}, {10153, "12000", 1}, {10155, "24.0", 0}};
  for (const auto& t : texts) {
    ASSERT_TRUE(plat::ReplaceText(post, t.id, t.text));
    EXPECT_STREQ(CurrentDriverRecord->transfer_function_texts[t.driverText], t.text);
  }
  EXPECT_STREQ(PostProcessTexts.lpStart, "12000");
  // "Clear HBT" clears what "Clear SPL/Zin" clears: slots 0..19, 25..104 and
  // 125..134 with every ring, never the time-layout slots 20..24.
  for (int32_t slot = 0; slot < kCurveSlotCount; ++slot) {
    std::fill_n(CurveSlot(slot), 753, 5.0f);
    CurveSlot(slot)[kShownWord] = 1.0f;
  }
  std::fill(std::begin(CurveRings), std::end(CurveRings), 3);
  ASSERT_TRUE(Press(post, 10137));
  for (int32_t slot = 0; slot < kCurveSlotCount; ++slot) {
    const bool cleared = slot < 20 || (slot >= 25 && slot < 105) || slot >= 125;
    EXPECT_EQ(CurveSlot(slot)[10], cleared ? 0.0f : 5.0f) << slot;
    EXPECT_EQ(CurveSlot(slot)[kShownWord], cleared ? 0.0f : 1.0f) << slot;
    EXPECT_EQ(CurveSlot(slot)[752], 5.0f) << slot;  // pens and the time layout's shown word stay
  }
  for (int32_t ring : CurveRings) EXPECT_EQ(ring, 0);
}

TEST_F(ProcessPageTest, HbtToDriverFileAndCopyHbtToMaster) {
  plat::Hwnd post = Tab(kTabPost);
  DriverRecord& d = *CurrentDriverRecord;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const std::complex<double> h = std::polar(0.5, -0.002 * i);  // -6.02 dB
    d.curves.spl_real[i] = float(h.real());
    d.curves.spl_imag[i] = float(h.imag());
    d.curves.impedance_real[i] = 6.0f;
    d.curves.impedance_imag[i] = 8.0f;
  }
  d.curves.spl_real[7] = 0.0f;  // exactly 0: the phase of +1e-9
  d.curves.spl_imag[7] = 0.5f;
  MlsRun.splRunFlag = 1;
  MlsRun.zinRunFlag = 0;
  const float zin = d.curves.impedance[3];
  ASSERT_TRUE(Press(post, 10157));  // "HBT->Driver File"
  for (int32_t i = 0; i < kGridPoints; i += 37) {
    if (i == 7) continue;
    EXPECT_NEAR(d.curves.spl_db[i], 90.0 + 20 * std::log10(0.5), 1e-4) << i;
    EXPECT_NEAR(d.curves.spl_phase[i], -0.002 * i * 57.288, 1e-3) << i;
  }
  EXPECT_NEAR(d.curves.spl_phase[7], 90.0 * 57.288 / 57.29577951, 1e-3);
  EXPECT_EQ(d.curves.impedance[3], zin);  // no impedance run: untouched
  ASSERT_TRUE(Press(post, 10347));  // "Copy HBT To Master Buffer"
  for (int32_t i = 0; i < kGridPoints; i += 37) {
    EXPECT_EQ(BufferReal(kMasterBuffer)[i], d.curves.spl_real[i]);
    EXPECT_EQ(BufferImag(kMasterBuffer)[i], d.curves.spl_imag[i]);
  }
  EXPECT_EQ(BufferReal(kMasterBuffer)[751], float(CurvePenEntry(0).red));
}

TEST_F(ProcessPageTest, PortLevelAndThumbnailRows) {
  plat::Hwnd post = Tab(kTabPost);
  EXPECT_EQ(plat::GetDlgItemText(post, 10358), "10.1");
  const struct {
    const char* cone;
    const char* port;
    const char* result;  // or the message
  } cases[] = {{"16", "5", "10.1"}, {"8", "8", "0.0"}, {"100", "1", "40.0"}, {"1", "100", "-40.0"}};
  for (const auto& c : cases) {
    plat::ClearMessageBoxRecord();
    plat::SetDlgItemText(post, 10358, "");
    ASSERT_TRUE(plat::ReplaceText(post, 10355, c.cone));
    ASSERT_TRUE(plat::ReplaceText(post, 10356, c.port));
    ASSERT_TRUE(Press(post, 10357));
    const std::string got =
        plat::ShownMessageBoxes().empty() ? plat::GetDlgItemText(post, 10358) : LastMessage();
    EXPECT_EQ(got, c.result) << c.cone << " " << c.port;
  }
  // A flat 90 dB buffer 15 pixels below the top; -60 dB relative at 45.
  for (int32_t i = 0; i < kGridPoints; ++i) {
    BufferReal(2)[i] = 1.0f;
    BufferImag(2)[i] = 0.0f;
    BufferReal(3)[i] = 1e-4f;
    BufferImag(3)[i] = 0.0f;
  }
  for (int32_t n : {2, 3}) {
    const plat::Rect client = plat::GetClientRect(ProcessThumbnailWindow(n));
    ASSERT_GT(client.bottom - client.top, 46) << "the thumbnail shows rows 0..45";
    PutPenWords(BufferReal(n) + 751, PenEntry{196, 0, 0, 1, 1});
    PaintProcessBufferThumbnail(n, ProcessThumbnailWindow(n));
    const float* r = BufferReal(n);
    const plat::Colour pen = plat::Rgb(uint32_t(r[751]), uint32_t(r[752]), uint32_t(r[753]));
    plat::Dc* dc = plat::GetDc(ProcessThumbnailWindow(n));
    EXPECT_EQ(dc->GetPixel(2 + 50, n == 2 ? 15 : 45), pen) << n;
    EXPECT_NE(dc->GetPixel(2 + 50, n == 2 ? 17 : 43), pen) << n;
    plat::ReleaseDc(ProcessThumbnailWindow(n), dc);
  }
}

TEST_F(ProcessPageTest, ReflectionCalculatorAndItsSketch) {
  plat::Hwnd calc = Tab(kTabCalculator);
  ASSERT_EQ(plat::GetClassName(calc), "TAB_REFLECTION");
  EXPECT_EQ(plat::GetDlgItemText(calc, 102), "Refl. Free Path = 1.600000[m] / 4.651163[ms]");
  ASSERT_TRUE(plat::ReplaceText(calc, 10147, "0"));
  EXPECT_EQ(plat::GetDlgItemText(calc, 102), "Reflection Path = ERROR");
  ASSERT_TRUE(plat::ReplaceText(calc, 10147, "1.200"));
  EXPECT_EQ(plat::GetDlgItemText(calc, 102), "Refl. Free Path = 1.600000[m] / 4.651163[ms]");
  // Each height typed key by key and left for the other edit: a text that is no distance in
  // 0.01-1000 m says so and "1.200" comes back with its result, 2 sqrt(0.5^2 + 1.2^2) - 1 m.
  // A text longer than the nine characters the field keeps is refused whole, not read cut.
  for (const char* typed :
       {"nan", "inf", "1e300", "", "abc", "5x", "7 7", "0", "1000.01", "1.20000000"}) {
    SCOPED_TRACE(std::string("typed \"") + typed + "\"");
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(calc, 10147, typed));
    EXPECT_EQ(plat::GetDlgItemText(calc, 102), "Reflection Path = ERROR");
    ASSERT_TRUE(plat::ReplaceText(calc, 10200, "1"));
    const std::string shown = std::string(typed) == "1e300" ? "1e+300" : typed;
    EXPECT_EQ(LastMessage(),
              std::strlen(typed) > 9
                  ? "Driver - Reflection Distance " + shown + " Too Long (At Most 9 Characters)"
                  : "Driver - Reflection Distance " + shown + " Out Of Range (0.01-1000 m)");
    EXPECT_EQ(plat::GetDlgItemText(calc, 10147), "1.200");
    EXPECT_EQ(plat::GetDlgItemText(calc, 102), "Refl. Free Path = 1.600000[m] / 4.651163[ms]");
  }
  // The range's ends: 0.01 m both, 2 sqrt(0.005^2 + 0.01^2) - 0.01 = 0.0123607 m.
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::ReplaceText(calc, 10200, "0.01"));
  ASSERT_TRUE(plat::ReplaceText(calc, 10147, "0.01"));
  ASSERT_TRUE(plat::ReplaceText(calc, 10200, "0.01"));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << LastMessage();
  EXPECT_EQ(plat::GetDlgItemText(calc, 102), "Refl. Free Path = 0.012361[m] / 0.035932[ms]");
  ASSERT_TRUE(plat::ReplaceText(calc, 10200, "1"));
  ASSERT_TRUE(plat::ReplaceText(calc, 10147, "1.200"));

  plat::Hwnd sketch = ReflectionSketchWindow();
  ASSERT_NE(sketch, nullptr);
  plat::InvalidateWindow(sketch, true);
  plat::UpdateWindow(sketch);
  plat::Dc* dc = plat::GetDc(sketch);
  const plat::Colour yellow = plat::Rgb(255, 220, 0), black = plat::Rgb(0, 0, 0);
  EXPECT_EQ(dc->GetPixel(25, 85), yellow);   // the box
  EXPECT_EQ(dc->GetPixel(204, 55), yellow);  // the microphone
  EXPECT_EQ(dc->GetPixel(100, 255), black);  // the surface
  // Each hatching line crosses row 260 between x - 3 and x - 2.
  for (int32_t x = 10; x <= 130; x += 20)
    EXPECT_TRUE(dc->GetPixel(x - 3, 260) == black || dc->GetPixel(x - 2, 260) == black) << x;
  plat::ReleaseDc(sketch, dc);
  // At the sketch's size no caption runs into another or out of it.
  plat::text_fit::ExpectTextsFit(sketch, "reflection sketch");
}

// Each number edit typed key by key with texts that are no number in its range: leaving it says
// so and puts back the text it was last left with, which the command then uses.
TEST_F(ProcessPageTest, NumberEditsRefuseBadTextsWhenLeftAndTheCommandsUseTheKeptOnes) {
  plat::Hwnd post = Tab(kTabPost);
  PutDriver(80.0, 30.0);
  ASSERT_TRUE(Press(post, 10310));
  PutDriver(95.0, -60.0);
  ASSERT_TRUE(Press(post, 10312));
  ASSERT_TRUE(plat::ReplaceText(post, 10332, "2"));
  ASSERT_TRUE(plat::ReplaceText(post, 10335, "2"));
  ASSERT_TRUE(plat::ReplaceText(post, 10327, "1"));
  ASSERT_TRUE(plat::ReplaceText(post, 10328, "2"));
  const struct {
    int32_t edit;
    const char* kept;  // typed first and accepted
    const char* name;
    const char* range;
    const char* below;
    const char* above;
    const char* aboveShown;
  } fields[] = {
      {10331, "-3.5", "Add dB", "(-200-200 dB)", "-200.001", "200.0001", "200.0001"},
      {10334, "0.25", "Delay", "(-1000-1000 ms)", "-1000.01", "1000.01", "1000.01"},
      {10172, "500", "Merge Frequency", "(1-96000 Hz)", "0.99", "96000.1", "96000.1"},
      {10355, "16", "Cone Diameter", "(1-100 cm)", "0", "100.01", "100.01"},
      {10356, "5", "Port Diameter", "(1-100 cm)", "0.5", "101", "101"},
      {10152, "25", "HP Stop", "(0-200000 Hz)", "-1", "200001", "200001"},
      {10154, "12", "HP Roll-Off", "(-48-48 dB/oct)", "-48.5", "48.5", "48.5"},
      {10153, "12000", "LP Start", "(0-200000 Hz)", "-1", "1e6", "1e+06"},
      {10155, "18", "LP Roll-Off", "(-48-48 dB/oct)", "-60", "60", "60"},
      {10161, "0", "HBT Delay", "(-1000-1000 ms)", "-2000", "5000", "5000"},
  };
  for (const auto& f : fields) {
    SCOPED_TRACE(f.name);
    ASSERT_TRUE(plat::ReplaceText(post, f.edit, f.kept));
    ASSERT_TRUE(plat::ReplaceText(post, 10337, "5"));  // left for the copy destination
    const struct {
      const char* typed;
      const char* shown;
    } bad[] = {{"nan", "nan"}, {"inf", "inf"}, {"1e300", "1e+300"}, {"", ""},
               {"abc", "abc"}, {"5x", "5x"},   {"7 7", "7 7"},      {f.below, f.below},
               {f.above, f.aboveShown}};
    for (const auto& b : bad) {
      SCOPED_TRACE(std::string("typed \"") + b.typed + "\"");
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(post, f.edit, b.typed));
      EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << LastMessage();
      ASSERT_TRUE(plat::ReplaceText(post, 10337, "5"));
      ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
      EXPECT_EQ(LastMessage(), std::string(f.name) + " " + b.shown + " Out Of Range " + f.range);
      EXPECT_EQ(plat::GetDlgItemText(post, f.edit), f.kept);
    }
  }
  EXPECT_STREQ(CurrentDriverRecord->transfer_function_texts[3], "25");
  EXPECT_STREQ(CurrentDriverRecord->transfer_function_texts[0], "18");

  // The commands use the kept values: buffer 2 times 10^(-3.5 / 20) exp(-j 2 pi f 0.25 ms); the
  // merge takes buffer 1 below 500 Hz and the new buffer 2 above; the port level is
  // 20 log10(16 / 5).
  std::vector<std::complex<double>> two;
  for (int32_t i = 0; i < kGridPoints; ++i) two.emplace_back(BufferReal(2)[i], BufferImag(2)[i]);
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(Press(post, 10330));
  ASSERT_TRUE(Press(post, 10333));
  ASSERT_TRUE(Press(post, 10326));
  ASSERT_TRUE(Press(post, 10357));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << LastMessage();
  for (int32_t i = 0; i < kGridPoints; i += 7) {
    const double f = FrequencyGrid[i];
    const std::complex<double> h =
        two[size_t(i)] *
        std::polar(std::pow(10.0, -3.5 / 20.0), -2.0 * std::numbers::pi * f * 0.25e-3);
    const std::complex<double> got(BufferReal(2)[i], BufferImag(2)[i]);
    EXPECT_NEAR(std::abs(got - h) / std::abs(h), 0.0, 1e-5) << f;
    const int32_t from = f < 490.0 ? 1 : f > 510.0 ? 2 : 0;
    if (from == 0) continue;
    EXPECT_EQ(BufferReal(kMasterBuffer)[i], BufferReal(from)[i]) << f;
    EXPECT_EQ(BufferImag(kMasterBuffer)[i], BufferImag(from)[i]) << f;
  }
  EXPECT_EQ(plat::GetDlgItemText(post, 10358), "10.1");

  // The range's ends are taken: +200 dB on buffer 1 is 1e10 times its pressure.
  const double before = std::abs(std::complex<double>(BufferReal(1)[3], BufferImag(1)[3]));
  ASSERT_TRUE(plat::ReplaceText(post, 10332, "1"));
  ASSERT_TRUE(plat::ReplaceText(post, 10331, "200"));
  ASSERT_TRUE(plat::ReplaceText(post, 10337, "5"));
  ASSERT_TRUE(Press(post, 10330));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << LastMessage();
  EXPECT_NEAR(std::abs(std::complex<double>(BufferReal(1)[3], BufferImag(1)[3])) / before, 1e10,
              1e10 * 1e-5);
}

// A text no edit check took (the page's texts changed under it) is refused by the command that
// reads it, with nothing computed.
TEST_F(ProcessPageTest, CommandsRefuseTextsNoEditTook) {
  plat::Hwnd post = Tab(kTabPost);
  PutDriver(80.0, 30.0);
  ASSERT_TRUE(Press(post, 10310));
  const std::vector<float> buffer(BufferReal(1), BufferReal(1) + kGridPoints);
  const std::vector<float> spl(CurrentDriverRecord->curves.spl_real,
                               CurrentDriverRecord->curves.spl_real + kGridPoints);
  MlsRun.splRunFlag = 1;
  MlsRun.zinRunFlag = 0;
  const struct {
    char* field;
    size_t size;
    const char* text;
    int32_t button;
    const char* message;
  } cases[] = {
      {ProcessPageTexts.levelDb, sizeof ProcessPageTexts.levelDb, "nan", 10330,
       "Add dB nan Out Of Range (-200-200 dB)"},
      {ProcessPageTexts.delayMs, sizeof ProcessPageTexts.delayMs, "1e300", 10333,
       "Delay 1e+300 Out Of Range (-1000-1000 ms)"},
      {ProcessPageTexts.mergeHz, sizeof ProcessPageTexts.mergeHz, "-5", 10326,
       "Merge Frequency -5 Out Of Range (1-96000 Hz)"},
      {PostProcessTexts.coneCm, sizeof PostProcessTexts.coneCm, "nan", 10357,
       "Cone Diameter nan Out Of Range (1-100 cm)"},
      {PostProcessTexts.hpStop, sizeof PostProcessTexts.hpStop, "inf", 10156,
       "HP Stop inf Out Of Range (0-200000 Hz)"},
      {PostProcessTexts.delayMs, sizeof PostProcessTexts.delayMs, "nan", 10156,
       "HBT Delay nan Out Of Range (-1000-1000 ms)"},
  };
  std::snprintf(ProcessPageTexts.levelDest, sizeof ProcessPageTexts.levelDest, "1");
  std::snprintf(ProcessPageTexts.delayDest, sizeof ProcessPageTexts.delayDest, "1");
  std::snprintf(ProcessPageTexts.mergeA, sizeof ProcessPageTexts.mergeA, "1");
  std::snprintf(ProcessPageTexts.mergeB, sizeof ProcessPageTexts.mergeB, "1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string kept(c.field);
    std::snprintf(c.field, c.size, "%s", c.text);
    plat::ClearMessageBoxRecord();
    plat::SetDlgItemText(post, 10358, "");
    ASSERT_TRUE(Press(post, c.button));
    EXPECT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(LastMessage(), c.message);
    std::snprintf(c.field, c.size, "%s", kept.c_str());
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), BufferReal(1)));
    EXPECT_TRUE(std::equal(spl.begin(), spl.end(), CurrentDriverRecord->curves.spl_real));
    EXPECT_EQ(plat::GetDlgItemText(post, 10358), "");
  }
}

// A buffer number is four characters: a longer one typed key by key is shown whole, refused
// whole when the edit is left ("Buffer 00001 Too Long (At Most 4 Characters)") with the text
// before it put back, and the page's texts keep their bytes. (Cut to four, "00001" read as
// buffer 0, the driver file.) Four characters are taken as typed.
TEST_F(ProcessPageTest, BufferNumbersLongerThanTheirTextAreRefusedWhole) {
  plat::Hwnd post = Tab(kTabPost);
  const int32_t edits[] = {10327, 10328, 10335, 10332, 10346, 10337, 10352, 10353};
  for (const int32_t id : edits) {
    SCOPED_TRACE(id);
    const std::string before = plat::GetDlgItemText(post, id);
    const ProcessPageTextSet texts = ProcessPageTexts;
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(post, id, "00001"));
    EXPECT_EQ(plat::GetDlgItemText(post, id), "00001");
    EXPECT_EQ(std::memcmp(&texts, &ProcessPageTexts, sizeof texts), 0);  // never "0000"
    ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
    EXPECT_EQ(plat::ShownMessageTexts(),
              std::vector<std::string>{"Buffer 00001 Too Long (At Most 4 Characters)"});
    EXPECT_EQ(plat::ShownMessageBoxes().back().title, "Kelvanora Message");
    EXPECT_EQ(plat::ShownMessageBoxes().back().icon, plat::MbIcon::Warning);
    EXPECT_EQ(plat::GetDlgItemText(post, id), before);
    EXPECT_EQ(std::memcmp(&texts, &ProcessPageTexts, sizeof texts), 0);

    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(post, id, "0002"));
    ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
    EXPECT_TRUE(plat::ShownMessageTexts().empty());
    EXPECT_EQ(plat::GetDlgItemText(post, id), "0002");
  }
}

// The command that reads a buffer number refuses one too long for its text before it acts:
// "Copy Master Buffer To" with "00001" typed copies nowhere (not into the driver file, buffer
// 0), and the text before comes back; "0001" then copies into buffer 1.
TEST_F(ProcessPageTest, ACommandRefusesABufferNumberTooLongForItsText) {
  plat::Hwnd post = Tab(kTabPost);
  PutDriver(80.0, 30.0);
  ASSERT_TRUE(Press(post, 10310));  // "SPL to Buffer 1"
  for (int32_t i = 0; i < kGridPoints; ++i) BufferReal(kMasterBuffer)[i] = 1.5f;
  const std::vector<float> spl(CurrentDriverRecord->curves.spl_real,
                               CurrentDriverRecord->curves.spl_real + kGridPoints);
  const std::vector<float> one(BufferReal(1), BufferReal(1) + kGridPoints);
  const std::string before = plat::GetDlgItemText(post, 10337);
  const ProcessPageTextSet texts = ProcessPageTexts;
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::ReplaceText(post, 10337, "00001"));
  ASSERT_TRUE(Press(post, 10336));  // "Copy Master Buffer To"
  EXPECT_EQ(plat::ShownMessageTexts(),
            std::vector<std::string>{"Buffer 00001 Too Long (At Most 4 Characters)"});
  EXPECT_EQ(plat::GetDlgItemText(post, 10337), before);
  EXPECT_EQ(std::memcmp(&texts, &ProcessPageTexts, sizeof texts), 0);
  EXPECT_TRUE(std::equal(spl.begin(), spl.end(), CurrentDriverRecord->curves.spl_real));
  EXPECT_TRUE(std::equal(one.begin(), one.end(), BufferReal(1)));

  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::ReplaceText(post, 10337, "0001"));
  ASSERT_TRUE(Press(post, 10336));
  EXPECT_TRUE(plat::ShownMessageTexts().empty());
  EXPECT_STREQ(ProcessPageTexts.copyDest, "0001");
  EXPECT_EQ(BufferReal(1)[100], 1.5f);
}

}  // namespace
}  // namespace kv
