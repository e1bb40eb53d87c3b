// The BL/Cas screen in the running program: opened through "Non-linear Parameters II", its
// bars, boxes and buttons driven as a user does, the records and the plots' pixels checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "app/testing/startup_fixture.h"
#include "measurement/processing/blcas_capture.h"
#include "measurement/processing/blcas_capture_run.h"
#include "measurement/processing/blcas_fit.h"
#include "measurement/processing/blcas_model.h"
#include "measurement/processing/blcas_sweep.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/screens/blcas_plots.h"
#include "measurement/screens/blcas_screen.h"
#include "numerics/constants.h"
#include "numerics/soundcard/level_meter.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/audio.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/print.h"
#include "platform/testing/ui_test_support.h"
#include "resources/command_ids.h"
#include "resources/dialog_blcas_parameters.h"
#include "resources/dialog_enterscales.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

float ModelWord(int32_t w) {
  float v;
  std::memcpy(&v, &PreferencesRecordPtr->blCasModelWords[w], sizeof v);
  return v;
}

class BlCasScreenTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    plat::ClearMessageBoxRecord();
    plat::SetVirtualPacing(plat::VirtualPacing::AsFastAsPossible);
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kNonLinearParameters2));
    plat::PumpMessages();
    screen_ = WindowHandle(kWinBlCasParameters);
    ASSERT_NE(screen_, nullptr);
  }

  void Scroll(int32_t bar, uint32_t code, int32_t thumb = 0) {
    plat::SendMessage(screen_, plat::Msg::HScroll, plat::MakeWParam(code, uint32_t(thumb)),
                      plat::LParam(plat::GetDlgItem(screen_, bar)));
  }
  std::string Text(int32_t id) const { return plat::GetDlgItemText(screen_, id); }
  std::vector<std::string> Messages() const {
    return plat::ShownMessageTexts();
  }
  // The pixel of a plot at drawing-area coordinates.
  static plat::Colour PlotPixel(plat::Hwnd plot, BlCasPlotKind kind, int32_t x, int32_t y) {
    plat::Dc* dc = plat::GetDc(plot);
    const plat::Colour c = dc->GetPixel(x + BlCasPlotOriginX(kind), y);
    plat::ReleaseDc(plot, dc);
    return c;
  }
  // The virtual loopback with the velocity driver behind it, its left input silent; 48000 Hz,
  // the tone at 40 Hz, files into the test's folder.
  void UseVirtualDriverAt40Hz() {
  std::snprintf(BaseDirectory, sizeof BaseDirectory, "%s/", folder_.c_str());
  Preferences.waveInDevice = plat::VirtualLoopbackInDevice();
  Preferences.waveOutDevice = plat::VirtualLoopbackOutDevice();
  plat::VirtualDutSettings dut;
  ASSERT_TRUE(plat::VirtualDutPreset("driver-nonlinear-velocity", &dut));
  dut.leftChannel = plat::VirtualLeftChannel::Silent;
  plat::SetVirtualDutSettings(dut);
  ASSERT_TRUE(plat::SelectRow(screen_, kBlcRateList, 5));
  ASSERT_TRUE(plat::ReplaceText(screen_, kBlcToneFrequency, "40.0"));
  }
  plat::Hwnd screen_ = nullptr;
};

TEST_F(BlCasScreenTest, OpensThroughItsMenuCommandWithTheKeptSettings) {
  EXPECT_EQ(plat::GetWindowText(screen_), "Non-linear Parameters Modeling / Extraction");
  plat::uitest::ExpectAtSizeOrScrollingInsideTheRoom(screen_, kBlCasScreenPixels, kBlCasScreenPixels);
  // The tone opens at the simulation frequency.
  EXPECT_EQ(Text(kBlcAt), "40.0");
  EXPECT_EQ(Text(kBlcToneFrequency), "40.0");
  EXPECT_EQ(Text(kBlcTime), "0.000125");
  EXPECT_EQ(Text(kBlcLinearVin), "2.50");
  EXPECT_EQ(Text(kBlcNonlinearVin), "20.00");
  EXPECT_EQ(Text(kBlcSkip), "2");
  EXPECT_EQ(Text(kBlcA1Label + 1), "A2 = -0.020000");
  EXPECT_EQ(Text(kBlcA1Label + 7), "BS = 0.000000");
  EXPECT_EQ(Text(kBlcVinLabel), "Vin = 20.000000");
  EXPECT_EQ(Text(kBlcVolumeLabel), "Volume = 10");
  EXPECT_EQ(plat::ListGetCurSel(screen_, kBlcRateList), 5);
  EXPECT_EQ(plat::ScrollBarGetPos(screen_, kBlcA2Bar), 1000);
  EXPECT_EQ(plat::ScrollBarGetPos(screen_, kBlcB2Bar), 1);
  EXPECT_TRUE(plat::IsDlgButtonChecked(screen_, kBlcIncludeBl));
  EXPECT_FALSE(plat::IsDlgButtonChecked(screen_, kBlcSaveLinear));
  // The command again leaves the open screen as it is.
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kNonLinearParameters2));
  plat::PumpMessages();
  EXPECT_EQ(WindowHandle(kWinBlCasParameters), screen_);
  // Opened again, it lays the sweep's frequency axis out: f = 5 Hz x 200^((i + 1) / 750),
  // ending at 1000 Hz, whatever the axis held.
  ASSERT_TRUE(plat::PressButton(screen_, kBlcDone));
  plat::PumpMessages();
  std::fill_n(FrequencyGrid, kGridPoints, 0.0f);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kNonLinearParameters2));
  plat::PumpMessages();
  ASSERT_NE(WindowHandle(kWinBlCasParameters), nullptr);
  for (int32_t i : {0, 374, 749})
    EXPECT_NEAR(FrequencyGrid[i], 5.0 * std::pow(200.0, (i + 1) / 750.0), 1e-4 * FrequencyGrid[i]) << i;
  EXPECT_NEAR(FrequencyGrid[749], 1000.0f, 0.01f);
}

TEST_F(BlCasScreenTest, ScrollBarsSetTermsThumbsAndLabelsByTheirTables) {
  struct Case {
    const char* name;
    int32_t bar;
    int32_t startThumb;
    uint32_t code;
    int32_t wordOfValue;
    double valueDuring, valueAfter;  // before and after SB_ENDSCROLL
    int32_t thumb;
    int32_t label;
    const char* text;
  };
  const Case cases[] = {
      {"A1 line left at 0", kBlcA1Bar, 0, plat::kScrollLineUp, 3, -51.0 / 750, -50.0 / 750, 0,
       kBlcA1Label, "A1 = -0.066667"},
      {"A1 page right to 100", kBlcA1Bar, 95, plat::kScrollPageDown, 3, 55.0 / 750, 50.0 / 750, 100,
       kBlcA1Label, "A1 = 0.066667"},
      {"AS thumb 240", kBlcAsBar, 200, plat::kScrollThumbPosition, 11, 2.0, 2.0, 240, kBlcA1Label + 3,
       "AS = 2.000000"},
      {"BS line right", kBlcBsBar, 200, plat::kScrollLineDown, 22, 0.05, 0.05, 201, kBlcA1Label + 7,
       "Bs = 0.050000"},
      // B4's bar spans its whole range, +0.01 at the left end to -0.01 at the right, 0 at 5000.
      {"B4 page left", kBlcB4Bar, 1500, plat::kScrollPageUp, 20, 0.00702, 0.00702, 1490,
       kBlcA1Label + 6, "B4 = 0.007020"},
      {"B4 line left at 0", kBlcB4Bar, 0, plat::kScrollLineUp, 20, 0.010002, 0.01, 0,
       kBlcA1Label + 6, "B4 = 0.010000"},
      {"B4 thumb 240", kBlcB4Bar, 1500, plat::kScrollThumbPosition, 20, 0.00952, 0.00952, 240,
       kBlcA1Label + 6, "B4 = 0.009520"},
      {"B4 line right to the middle", kBlcB4Bar, 4999, plat::kScrollLineDown, 20, 0.0, 0.0, 5000,
       kBlcA1Label + 6, "B4 = 0.000000"},
      {"B4 page right to 10000", kBlcB4Bar, 9995, plat::kScrollPageDown, 20, -0.01001, -0.01,
       10000, kBlcA1Label + 6, "B4 = -0.010000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scroll(c.bar, plat::kScrollThumbPosition, c.startThumb);
    Scroll(c.bar, plat::kScrollEnd);
    Scroll(c.bar, c.code, c.code == plat::kScrollThumbPosition ? 240 : 0);
    EXPECT_NEAR(ModelWord(c.wordOfValue), c.valueDuring, 1e-7);
    Scroll(c.bar, plat::kScrollEnd);
    EXPECT_NEAR(ModelWord(c.wordOfValue), c.valueAfter, 1e-7);
    EXPECT_EQ(plat::ScrollBarGetPos(screen_, c.bar), c.thumb);
    EXPECT_EQ(Text(c.label), c.text);
  }
  // SB_LEFT on A2 puts the thumb at 1 and keeps A2 until the end of the scroll.
  Scroll(kBlcA2Bar, plat::kScrollTop);
  EXPECT_EQ(plat::ScrollBarGetPos(screen_, kBlcA2Bar), 1);
  EXPECT_FLOAT_EQ(ModelWord(kBlCasA2Word), -0.02f);
  Scroll(kBlcA2Bar, plat::kScrollEnd);
  EXPECT_FLOAT_EQ(ModelWord(kBlCasA2Word), -0.00002f);
  // Vin changes only at the end, from the thumb; the volume is held in 0..100.
  Scroll(kBlcVinBar, plat::kScrollThumbPosition, 300);
  EXPECT_FLOAT_EQ(ModelWord(kBlCasVinWord), 20.0f);
  Scroll(kBlcVinBar, plat::kScrollEnd);
  EXPECT_FLOAT_EQ(ModelWord(kBlCasVinWord), 30.0f);
  EXPECT_EQ(Text(kBlcVinLabel), "Vin=30.000000");
  Scroll(kBlcVolume, plat::kScrollThumbPosition, 95);
  Scroll(kBlcVolume, plat::kScrollPageDown);
  EXPECT_EQ(Preferences.integerSettings[kBlCasVolume], 100);
  EXPECT_EQ(Text(kBlcVolumeLabel), "Volume = 100");
  // Clear: the terms' defaults truncated onto the thumbs; the labels keep their texts.
  ASSERT_TRUE(plat::PressButton(screen_, kBlcClear));
  EXPECT_EQ(plat::ScrollBarGetPos(screen_, kBlcA2Bar), 999);
  EXPECT_EQ(plat::ScrollBarGetPos(screen_, kBlcB2Bar), 0);
  EXPECT_FLOAT_EQ(ModelWord(kBlCasA2Word), -0.02f);
  EXPECT_EQ(Text(kBlcA1Label + 7), "Bs = 0.050000");
}

TEST_F(BlCasScreenTest, BoxesAndEditsKeepTheirSettings) {
  PreferencesRecord& p = *PreferencesRecordPtr;
  ASSERT_TRUE(plat::PressButton(screen_, kBlcSaveLinear));
  EXPECT_EQ(p.blCasSaveLinear, 1);
  ASSERT_TRUE(plat::PressButton(screen_, kBlcSaveNonlinear));
  EXPECT_EQ(p.blCasSaveNonlinear, 1);
  EXPECT_EQ(p.blCasSaveLinear, 0);
  EXPECT_FALSE(plat::IsDlgButtonChecked(screen_, kBlcSaveLinear));
  ASSERT_TRUE(plat::PressButton(screen_, kBlcSaveNonlinear));
  EXPECT_EQ(p.blCasSaveNonlinear, 0);
  EXPECT_FALSE(plat::IsDlgButtonChecked(screen_, kBlcSaveNonlinear));
  ASSERT_TRUE(plat::PressButton(screen_, kBlcIncludeBl));
  EXPECT_EQ(p.blCasIncludeBl, 0);
  EXPECT_FALSE(plat::IsDlgButtonChecked(screen_, kBlcIncludeBl));
  // The texts are kept whole as typed (as many characters as each field keeps); the Vin texts
  // are parsed as they change.
  ASSERT_TRUE(plat::ReplaceText(screen_, kBlcNonlinearVin, "12.5"));
  EXPECT_STREQ(p.blCasNonlinearVin.text, "12.5");
  EXPECT_FLOAT_EQ(p.blCasNonlinearVin.value, 12.5f);
  ASSERT_TRUE(plat::ReplaceText(screen_, kBlcAt, "12345.6789"));
  EXPECT_STREQ(p.blCasSimulationFrequencyText, "12345.6789");
  ASSERT_TRUE(plat::ReplaceText(screen_, kBlcTime, "0.00012345"));
  EXPECT_STREQ(p.blCasTimeStepText, "0.00012345");
}

TEST_F(BlCasScreenTest, RefusedStartsAndFitSayWhyAndOpenNoDevice) {
  struct Case {
    const char* name;
    int32_t rateRow;
    const char* skip;
    const char* message;
  };
  const Case cases[] = {
      {"44100", 4, "2", "Invalid Sampling Rate ( 48 / 96 kHz)"},
      {"skip 21", 5, "21", "Invalid Number Of Transitions To Skip (0-20)"},
      {"skip -1", 6, "-1", "Invalid Number Of Transitions To Skip (0-20)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::SelectRow(screen_, kBlcRateList, c.rateRow));
    ASSERT_TRUE(plat::ReplaceText(screen_, kBlcSkip, c.skip));
    ASSERT_TRUE(plat::PressButton(screen_, kBlcStart));
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(WaveIoState.waveOut, nullptr);
    EXPECT_EQ(WaveIoState.waveIn, nullptr);
    EXPECT_EQ(WaveIoState.deviceBusy, 0);
  }
  // The fit reads the edits too: with the count back within its range it says why it cannot run.
  ASSERT_TRUE(plat::ReplaceText(screen_, kBlcSkip, "2"));
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(screen_, kBlcNonlinearFit));
  EXPECT_EQ(Messages(), std::vector<std::string>{kBlCasNoGainText});
  EXPECT_FLOAT_EQ(ModelWord(kBlCasA2Word), -0.02f);
}

TEST_F(BlCasScreenTest, PlotsDrawAtThePixelsTheirMappingsGive) {
  plat::Hwnd curves = BlCasPlotWindow(BlCasPlotKind::Curves);
  plat::Hwnd sweep = BlCasPlotWindow(BlCasPlotKind::Sweep);
  plat::Hwnd excursion = BlCasPlotWindow(BlCasPlotKind::Excursion);
  ASSERT_NE(curves, nullptr);
  ASSERT_NE(sweep, nullptr);
  ASSERT_NE(excursion, nullptr);
  const plat::Colour blue = plat::Rgb(0, 0, 192), red = plat::Rgb(192, 0, 0);
  // Cas off: default BL terms give 100 % at rest (y = 230 - 200); at 8 mm (column 320)
  // 100 exp(-0.0005 * 8^4 - 0.02 * 8^2) = 3.587 %, y = 230 - 7.17 -> 222.
  ASSERT_TRUE(plat::PressButton(screen_, kBlcIncludeCas));
  PaintBlCasCurves(curves);
  EXPECT_EQ(PlotPixel(curves, BlCasPlotKind::Curves, 240, 30), blue);
  EXPECT_EQ(PlotPixel(curves, BlCasPlotKind::Curves, 320, 222), blue);
  // BL off, Cas on: only the red curve (Cas is 100 % at rest too).
  ASSERT_TRUE(plat::PressButton(screen_, kBlcIncludeCas));
  ASSERT_TRUE(plat::PressButton(screen_, kBlcIncludeBl));
  PaintBlCasCurves(curves);
  EXPECT_NE(PlotPixel(curves, BlCasPlotKind::Curves, 320, 222), blue);
  EXPECT_EQ(PlotPixel(curves, BlCasPlotKind::Curves, 240, 30), red);
  // Cas at 8 mm: 100 exp(-0.0015 * 4096 - 0.00002 * 64) = 0.2145 % -> y = 229.57 -> 229.
  EXPECT_EQ(PlotPixel(curves, BlCasPlotKind::Curves, 320, 229), red);

  // The excursion plot: a stored value v stands at y = 132 - 0.6 v / r with r read as 0.1 mm
  // when the driver's text says 0.
  std::strcpy(CurrentDriverRecord->box_plot_scale_texts[7], "0");
  std::fill_n(BlCasCurves[8], 750, 5.0f);
  BlCasCurves[8][750] = 1.0f;
  PaintExcursionFitStatus(excursion, 1, 0);
  EXPECT_EQ(PlotPixel(excursion, BlCasPlotKind::Excursion, 400, 102), plat::Rgb(0, 0, 164));  // 132 - 30
  // The sweep plot: SPL centre 100, 5 dB per division: a stored 10 at y = 84 + 12 (100 - 90 - 10) / 5.
  std::strcpy(CurrentDriverRecord->box_plot_scale_texts[0], "100");
  std::strcpy(CurrentDriverRecord->box_plot_scale_texts[1], "5");
  std::fill_n(BlCasCurves[14], 750, 10.0f);
  BlCasCurves[14][750] = 1.0f;
  PaintExcursionSplThdPlot(sweep, 1);
  EXPECT_EQ(PlotPixel(sweep, BlCasPlotKind::Sweep, 200, 84), blue);
  // The 100 Hz tick at column 480 log10(100/5) / log10(200) = 271.4 -> 271, dotted in even rows.
  EXPECT_EQ(PlotPixel(sweep, BlCasPlotKind::Sweep, 271, 100), plat::Rgb(164, 164, 0));
  EXPECT_EQ(PlotPixel(sweep, BlCasPlotKind::Sweep, 479, 100), plat::Rgb(164, 164, 0));
}

// "Save Linear", "Start" through the virtual loopback with the large-signal driver behind it:
// the screen stays open while the tone plays, the capture lands in the TEST file and slot 8,
// and the sound card is free again for "Done".
// The level meter is seen in the dialog's picture, over its static: all 18 segments of a column
// (laid over the static's height, the left column at x 5..18, the right at 22..35), segment k lit
// when the level is at least 2k. Painted at 7 and 20, then after a capture through the virtual driver
// with the left input silent: the left column empty, the right at least to the level its record
// (ch1 + ch2) / 300 gives.
TEST_F(BlCasScreenTest, LevelMeterShowsItsLevelsInTheDialogPicture) {
  const plat::Hwnd meter = BlCasMeterWindow();
  ASSERT_NE(meter, nullptr);
  const plat::Rect place = plat::GetWindowRect(plat::GetDlgItem(screen_, kBlcMeter));
  const plat::Rect r = plat::GetWindowRect(meter);
  EXPECT_EQ(r.left, place.left);
  EXPECT_EQ(r.top, place.top);
  EXPECT_EQ(r.Width(), place.Width());
  EXPECT_EQ(r.Height(), place.Height());
  ASSERT_GE(r.Height(), 60);
  const int32_t shown = kLevelMeterSegments;
  const plat::Rect client{0, 0, r.Width(), r.Height()};
  const int32_t pitch = LevelMeterPitch(r.Height());
  ASSERT_GE(pitch, kLevelMeterLeastPitch);
  const auto lit = [&](const plat::Image& image, int32_t column, int32_t k) {
    const plat::Rect s = LevelMeterSegmentRect(client, pitch, column, k);
    return image.Pixel(r.left + s.left + 6, r.top + (s.top + s.bottom) / 2) ==
           LevelMeterSegmentColour(k);
  };
  PaintLevelMeter(meter, 7.0f, 20.0f);
  plat::Image image = plat::CaptureClientArea(screen_);
  for (int32_t k = 0; k < shown; ++k) {
    EXPECT_EQ(lit(image, 0, k), k <= 3) << "left segment " << k;
    EXPECT_EQ(lit(image, 1, k), k <= 10) << "right segment " << k;
  }
  PaintLevelMeter(meter, 0.0f, 0.0f);
  image = plat::CaptureClientArea(screen_);
  for (int32_t k = 0; k < shown; ++k) {
    EXPECT_EQ(lit(image, 0, k), k == 0) << "left segment " << k;
    EXPECT_EQ(lit(image, 1, k), k == 0) << "right segment " << k;
  }

  UseVirtualDriverAt40Hz();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(plat::PressButton(screen_, kBlcStart));
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return !BlCasCaptureUnderWay(); }, 120000));
  EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? "" : Messages()[0]);
  // The left input is silent, so the record is the right channel / 300: its peak / 904 is at
  // least 300 max |record| / 904.
  float record = 0.0f;
  for (float v : BlcCaptureImage) record = std::max(record, std::fabs(v));
  const float right = 300.0f * record / 904.0f;
  ASSERT_GE(right, 2.0f);
  image = plat::CaptureClientArea(screen_);
  int32_t litLeft = 0, litRight = 0;
  for (int32_t k = 0; k < shown; ++k) {
    litLeft += lit(image, 0, k);
    litRight += lit(image, 1, k);
  }
  EXPECT_EQ(litLeft, 1);
  EXPECT_GE(litRight, std::min(shown, int32_t(right / 2.0f) + 1)) << "right level at least " << right;
  std::printf("right level at least %.2f, %d segments lit\n", right, litRight);
  plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
}

TEST_F(BlCasScreenTest, StartThroughTheVirtualDriverStoresTheLowRecord) {
  UseVirtualDriverAt40Hz();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(plat::PressButton(screen_, kBlcSaveLinear));
  ASSERT_TRUE(plat::PressButton(screen_, kBlcStart));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(WaveIoState.deviceBusy, 1);
  // A completion that an earlier stream posted and that arrives after this Start names
  // headers queued again on the new stream: it is not this capture's, and nothing is
  // taken from the buffers the device still fills.
  if (WaveIoState.inputHeader1.flags.load() & plat::kWaveHeaderInQueue) {
    plat::SendMessage(screen_, plat::Msg::WaveInData, 0,
                      reinterpret_cast<plat::LParam>(&WaveIoState.inputHeader1));
    plat::SendMessage(screen_, plat::Msg::WaveOutDone, 0,
                      reinterpret_cast<plat::LParam>(&WaveIoState.outputHeader1));
    EXPECT_TRUE(BlCasCaptureUnderWay());
    EXPECT_TRUE(Messages().empty()) << Messages()[0];
  }
  ASSERT_TRUE(plat::PressButton(screen_, kBlcDone));
  EXPECT_TRUE(plat::IsWindow(screen_));
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return !BlCasCaptureUnderWay(); }, 120000));
  EXPECT_EQ(WaveIoState.deviceBusy, 0);
  EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? "" : Messages()[0]);
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/" + kBlCasLowTestFile));
  EXPECT_EQ(BlCasCurves[kBlCasCaptureSlot][750], 1.0f);
  float peak = 0.0f;
  for (int32_t i = 0; i < 750; ++i) peak = std::max(peak, std::fabs(BlCasCurves[kBlCasCaptureSlot][i]));
  EXPECT_GT(peak, 0.0f);
  ASSERT_TRUE(plat::PressButton(screen_, kBlcDone));
  plat::PumpMessages();
  EXPECT_FALSE(plat::IsWindow(screen_));
  EXPECT_EQ(WindowHandle(kWinBlCasParameters), nullptr);
  plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
}

// The whole measurement and fit as a user makes it, through the virtual loopback with a
// large-signal driver behind it whose curves are known: BL(x) = BL0 (1 - 0.004 x^2) and
// K(x) = K0 (1 + 0.015 x^2), x in mm, Le constant, the measured signal its velocity.
// "Start" at 2.5 V with "Save Linear", at 20 V with "Save Nonlinear", the TEST files copied to
// the Reference names outside the program, "Find System Gain", "Nonlinear Fit": the fitted
// BL(x)/BL0 and Cas(x)/C0 follow BL(x)/BL0 and K0/K(x) over 80 % of where the cone went,
// within 3 % (with the pairs fitted one at a time, BL 3.7 % and Cas 12 %; with the trial aligned
// half a step after its crossing instead of at the capture's own crossing, Cas was 18 % off);
// "Excursion" and "SPL/THD" then draw on the rows their slots give.
TEST_F(BlCasScreenTest, MeasuredAndFittedCurvesFollowTheVirtualDriver) {
  std::snprintf(BaseDirectory, sizeof BaseDirectory, "%s/", folder_.c_str());
  Preferences.waveInDevice = plat::VirtualLoopbackInDevice();
  Preferences.waveOutDevice = plat::VirtualLoopbackOutDevice();
  Preferences.sampleWidth = 0;
  plat::VirtualDutSettings dut;
  ASSERT_TRUE(plat::VirtualDutPreset("driver-nonlinear-velocity", &dut));
  dut.leftChannel = plat::VirtualLeftChannel::Silent;
  plat::VirtualLargeSignalDriver& d = dut.driver;
  d.b1 = 0.0;
  d.b2 = -0.004e6 * d.bl0;  // per mm^2 -> per m^2
  d.k1 = 0.0;
  d.k2 = 0.015e6 * d.k0;
  d.l1 = d.l2 = 0.0;
  d.voltsPerFullScale = 25.6;  // the 16-bit tone at volume 10 is 2.5 V, at 80 20 V
  plat::SetVirtualDutSettings(dut);

  // The driver's data typed into the screen's edits: the texts that give the model this
  // driver (its mass from BL and Qe, its compliance from Vas, its loss from Qm).
  const double fs = std::sqrt(d.k0 / d.mms) / (2.0 * M_PI);
  const double sd = kv::kExactPi * 0.1 * 0.1;
  const double vas = 1000.0 * sd * sd * 1.18 * 344.0 * 344.0 / d.k0;
  const double qe = d.mms * kv::kExactTwoPi * fs * d.re / (d.bl0 * d.bl0);
  const double qm = d.k0 / (d.rms * kv::kExactTwoPi * fs);
  auto text = [](double v) {
    char b[16];
    std::snprintf(b, sizeof b, "%.6g", v);
    return std::string(b);
  };
  const std::pair<int32_t, std::string> edits[] = {
      {kBlcRe, text(d.re)},       {kBlcFs, text(fs)},    {kBlcQe, text(qe)},
      {kBlcQm, text(qm)},         {kBlcLe, text(1000.0 * d.le0)}, {kBlcBl, text(d.bl0)},
      {kBlcDia, "20"},            {kBlcVas, text(vas)},  {kBlcVb, "50"},
  };
  for (const auto& [id, value] : edits) ASSERT_TRUE(plat::ReplaceText(screen_, id, value)) << id;

  ASSERT_TRUE(plat::SelectRow(screen_, kBlcRateList, 5));  // 48000
  ASSERT_TRUE(plat::ReplaceText(screen_, kBlcSkip, "2"));
  ASSERT_TRUE(plat::ReplaceText(screen_, kBlcToneFrequency, "40.0"));
  auto measure = [&](int32_t box, int32_t volume) {
    ASSERT_TRUE(plat::PressButton(screen_, box));
    Scroll(kBlcVolume, plat::kScrollThumbPosition, volume);
    Scroll(kBlcVolume, plat::kScrollEnd);
    ASSERT_TRUE(plat::PressButton(screen_, kBlcStart));
    ASSERT_TRUE(plat::uitest::PumpUntil([] { return !BlCasCaptureUnderWay(); }, 120000));
    EXPECT_EQ(WaveIoState.deviceBusy, 0);
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
  };
  measure(kBlcSaveLinear, 10);
  measure(kBlcSaveNonlinear, 80);
  namespace fs_ = std::filesystem;
  fs_::copy_file(folder_ + "/" + kBlCasLowTestFile, folder_ + "/" + kBlCasLowReferenceFile);
  fs_::copy_file(folder_ + "/" + kBlCasHighTestFile, folder_ + "/" + kBlCasHighReferenceFile);

  ASSERT_TRUE(plat::PressButton(screen_, kBlcFindGain));
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  ASSERT_LT(PreferencesRecordPtr->blCasSystemGain, 9000.0f);
  ASSERT_TRUE(plat::PressButton(screen_, kBlcNonlinearFit));
  ASSERT_TRUE(Messages().empty()) << Messages()[0];

  // Where the cone went at 20 V: the driver's own integration of the 16-bit tone, after the
  // two skipped cycles (the record starts there).
  plat::VirtualDriverModel cone(d, 48000);
  double low = 0.0, high = 0.0;
  for (int32_t n = 0; n < kBlCasAnalysedFrames; ++n) {
    const double sample = std::lround(std::sin(2.0 * M_PI * 40.0 * n / 48000.0) * 320.0 * 80.0);
    cone.Next(sample / 32768.0);
    if (n < 2 * 1200) continue;
    low = std::min(low, 1000.0 * cone.x());
    high = std::max(high, 1000.0 * cone.x());
  }
  ASSERT_GT(high, 3.0);
  ASSERT_LT(low, -3.0);
  const float a1 = ModelWord(kBlCasA1Word), a2 = ModelWord(kBlCasA2Word);
  const float a4 = ModelWord(kBlCasA4Word), as = ModelWord(kBlCasAsWord);
  const float b1 = ModelWord(kBlCasB1Word), b2 = ModelWord(kBlCasB2Word);
  const float b4 = ModelWord(kBlCasB4Word), bs = ModelWord(kBlCasBsWord);
  auto fitted = [](double x, float s, float t4, float t2, float t1) {
    const double u = x - s;
    return std::exp(t4 * u * u * u * u + t2 * u * u + t1 * u);
  };
  double worstBl = 0.0, worstCas = 0.0, worstBlAt = 0.0, worstCasAt = 0.0;
  for (double x = 0.8 * low; x <= 0.8 * high; x += 0.01) {
    const double bl = std::fabs(fitted(x, as, a4, a2, a1) / (1.0 - 0.004 * x * x) - 1.0);
    const double cas = std::fabs(fitted(x, bs, b4, b2, b1) * (1.0 + 0.015 * x * x) - 1.0);
    if (bl > worstBl) worstBl = bl, worstBlAt = x;
    if (cas > worstCas) worstCas = cas, worstCasAt = x;
  }
  std::printf("[ e2e      ] reach %.2f .. %.2f mm, gain %.3f, BL %.4f at %.2f mm, Cas %.4f at "
              "%.2f mm; A4 %g A2 %g A1 %g AS %g B4 %g B2 %g B1 %g BS %g\n",
              low, high, double(PreferencesRecordPtr->blCasSystemGain), worstBl, worstBlAt, worstCas,
              worstCasAt, a4, a2, a1, as, b4, b2, b1, bs);
  // Cas(x) = C0 / (1 + 0.015 x^2) has a logarithm whose quartic term is positive
  // (-0.015 x^2 + 1.1e-4 x^4 - ...): with the quartic held at or below 0 the fit ended 3.2 % off
  // at 80 % of the reach.
  EXPECT_LT(worstBl, 0.03);
  EXPECT_LT(worstCas, 0.03);

  // "Excursion" and "SPL/THD": each curve at the row its slot's value gives (truncated),
  // within a pixel, at a few of its columns.
  ASSERT_TRUE(plat::PressButton(screen_, kBlcExcursion));
  ASSERT_TRUE(plat::PressButton(screen_, kBlcSplThd));
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  const double mm = std::max(0.1, std::atof(CurrentDriverRecord->box_plot_scale_texts[7]));
  const long centre = std::atol(CurrentDriverRecord->box_plot_scale_texts[0]);
  const long db = std::max(1L, std::atol(CurrentDriverRecord->box_plot_scale_texts[1]));
  auto onRow = [](plat::Hwnd plot, BlCasPlotKind kind, int32_t x, double y, plat::Colour c) {
    const int32_t row = int32_t(y);
    for (int32_t r = row - 1; r <= row + 1; ++r)
      if (PlotPixel(plot, kind, x, r) == c) return true;
    return false;
  };
  const plat::Hwnd excursion = BlCasPlotWindow(BlCasPlotKind::Excursion);
  const plat::Hwnd sweep = BlCasPlotWindow(BlCasPlotKind::Sweep);
  const float* transient = BlCasCurves[kBlCasTransientSlot];
  float peak = 0.0f;
  for (int32_t j : {100, 300, 500, 700}) {
    const double y = std::clamp(132.0 - 0.6 * transient[j] / mm, 0.0, 264.0);
    EXPECT_TRUE(onRow(excursion, BlCasPlotKind::Excursion, j, y, plat::Rgb(0, 0, 192))) << j << " " << y;
    peak = std::max(peak, std::fabs(transient[j]));
  }
  EXPECT_GT(peak, 0.0f);
  const float* spl = BlCasCurves[kBlCasSweepSplSlot];
  const float* xmax = BlCasCurves[kBlCasSweepExcursionSlot];
  const float* thd = BlCasCurves[kBlCasSweepThdSlot];
  for (int32_t j : {150, 450, 700}) {
    const int32_t x = int32_t(0.64 * j);
    const double ySpl = std::clamp(84.0 + 12.0 * (double(centre) - 90.0 - spl[j]) / double(db), 0.0, 240.0);
    const double yX = std::clamp(240.0 - 12.0 * xmax[j] / mm, 0.0, 240.0);
    const double yThd = std::clamp(240.0 - 0.8 * thd[j], 0.0, 240.0);
    EXPECT_TRUE(onRow(sweep, BlCasPlotKind::Sweep, x, ySpl, plat::Rgb(0, 0, 192))) << j << " " << ySpl;
    EXPECT_TRUE(onRow(sweep, BlCasPlotKind::Sweep, x, yX, plat::Rgb(192, 0, 0))) << j << " " << yX;
    EXPECT_TRUE(onRow(sweep, BlCasPlotKind::Sweep, x, yThd, plat::Rgb(0, 164, 0))) << j << " " << yThd;
  }
  plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
}

// The "driver-nonlinear" driver's data typed into the screen's edits, the tone at 40 Hz and
// the files in the test's folder.
void TypeNonlinearDriver(plat::Hwnd screen, const std::string& folder) {
  std::snprintf(BaseDirectory, sizeof BaseDirectory, "%s/", folder.c_str());
  const std::pair<int32_t, const char*> edits[] = {
      {kBlcRe, "6.2"}, {kBlcFs, "52"}, {kBlcQe, "0.42"}, {kBlcQm, "2.8"}, {kBlcLe, "0.35"},
      {kBlcBl, "12.49"}, {kBlcDia, "20"}, {kBlcVas, "40"}, {kBlcVb, "50"},
  };
  for (const auto& [id, value] : edits) ASSERT_TRUE(plat::ReplaceText(screen, id, value)) << id;
  ASSERT_TRUE(plat::ReplaceText(screen, kBlcToneFrequency, "40.0"));
}

void PutReference(const std::string& folder, const char* name, const BlCasRecord& record) {
  uint8_t bytes[kBlcFileBytes];
  EncodeBlcFile(record, bytes);
  std::ofstream(folder + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// References of huge finite values: "Show" and "Find System Gain" refuse them naming the sample
// and the range, and nothing changes; a gain beyond what the fit takes, kept from before, makes
// "Show BL/Cas Fit" refuse instead of writing infinities into its curve.
TEST_F(BlCasScreenTest, ReferencesAndGainsBeyondACaptureAreRefused) {
  TypeNonlinearDriver(screen_, folder_);
  BlCasRecord huge;
  huge.fill(4.4e37f);
  PutReference(folder_, kBlCasLowReferenceFile, huge);
  PutReference(folder_, kBlCasHighReferenceFile, huge);
  PreferencesRecordPtr->blCasSystemGain = 2.0f;
  const BlCasRecord image = BlcCaptureImage;
  std::vector<float> slots[3];
  const int32_t watched[3] = {kBlCasLowSlot, kBlCasGainSlot, kBlCasFitSlot};
  for (int32_t k = 0; k < 3; ++k) slots[k].assign(BlCasCurves[watched[k]], BlCasCurves[watched[k]] + 751);
  const std::string sample =
      std::string(kBlCasLowReferenceFile) + "\nSample 0 (4.4e+37) Out Of Range (-218.45 .. 218.45)";
  for (const int32_t button : {kBlcShowLow, kBlcFindGain}) {
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::PressButton(screen_, button));
    EXPECT_EQ(Messages(), std::vector<std::string>{sample}) << button;
  }
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(screen_, kBlcNonlinearFit));
  EXPECT_EQ(Messages(), std::vector<std::string>{std::string(kBlCasHighReferenceFile) +
                                                 "\nSample 0 (4.4e+37) Out Of Range (-218.45 .. 218.45)"});
  EXPECT_EQ(PreferencesRecordPtr->blCasSystemGain, 2.0f);
  EXPECT_EQ(BlcCaptureImage, image);
  for (int32_t k = 0; k < 3; ++k)
    EXPECT_TRUE(std::equal(slots[k].begin(), slots[k].end(), BlCasCurves[watched[k]])) << watched[k];

  // A gain kept from before that the fit refuses.
  PreferencesRecordPtr->blCasSystemGain = 8.85e37f;
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(screen_, kBlcShowFit));
  EXPECT_EQ(Messages(), std::vector<std::string>{kBlCasNoGainText});
  for (int32_t k = 0; k < 3; ++k)
    EXPECT_TRUE(std::equal(slots[k].begin(), slots[k].end(), BlCasCurves[watched[k]])) << watched[k];
}

// "Nonlinear Fit" on a high reference that is a 1 mm sine with one sample of 12 (within what a
// capture holds), after "Find System Gain" on the plain sine: every fitted term stays within
// its range, which is its scroll bar's (B4's positive side included), each thumb sits where
// its term lies between the bar's end values, and a term the fit pressed against its range's
// end is named with the range.
TEST_F(BlCasScreenTest, FittedTermsStayOnTheirBarsAndSaySo) {
  TypeNonlinearDriver(screen_, folder_);
  BlCasRecord sine;
  for (size_t k = 0; k < sine.size(); ++k) sine[k] = float(std::sin(2.0 * M_PI * 40.0 * double(k) / 8000.0));
  PutReference(folder_, kBlCasLowReferenceFile, sine);
  BlCasRecord spiked = sine;
  spiked[300] = 12.0f;
  PutReference(folder_, kBlCasHighReferenceFile, spiked);
  ASSERT_TRUE(plat::PressButton(screen_, kBlcFindGain));
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  ASSERT_LE(PreferencesRecordPtr->blCasSystemGain, 9000.0f);
  ASSERT_TRUE(plat::PressButton(screen_, kBlcNonlinearFit));
  // The spike asks for more than the bars hold: one box names the terms held.
  ASSERT_EQ(Messages().size(), 1u);
  for (const std::string& m : Messages()) {
    std::istringstream lines(m);
    for (std::string line; std::getline(lines, line);)
      EXPECT_EQ(line.rfind("The Fit Held ", 0), 0u) << line;
  }
  // Each term, its bar's kept position word and the bar's thumb: where the term lies between
  // the values at the bar's two ends (to the truncation of a position).
  const struct {
    int32_t bar, word, position, maximum;
    BlCasTermRange range;
    double atLeft, atRight;
  } bars[] = {
      {kBlcA1Bar, kBlCasA1Word, kBlCasA1PositionWord, 100, kBlCasLinearRange, -50.0 / 750, 50.0 / 750},
      {kBlcB1Bar, kBlCasB1Word, kBlCasB1PositionWord, 100, kBlCasLinearRange, -50.0 / 750, 50.0 / 750},
      {kBlcA2Bar, kBlCasA2Word, kBlCasA2PositionWord, 10000, kBlCasQuadraticRange, 0.0, -0.2},
      {kBlcB2Bar, kBlCasB2Word, kBlCasB2PositionWord, 10000, kBlCasQuadraticRange, 0.0, -0.2},
      {kBlcA4Bar, kBlCasA4Word, kBlCasA4PositionWord, 10000, kBlCasQuarticRange, 0.0, -0.01},
      {kBlcB4Bar, kBlCasB4Word, kBlCasB4PositionWord, 10000, kBlCasCasQuarticRange, 0.01, -0.01},
      {kBlcAsBar, kBlCasAsWord, kBlCasAsPositionWord, 400, kBlCasShiftRange, -10.0, 10.0},
      {kBlcBsBar, kBlCasBsWord, kBlCasBsPositionWord, 400, kBlCasShiftRange, -10.0, 10.0}};
  for (const auto& b : bars) {
    const double v = ModelWord(b.word);
    EXPECT_TRUE(b.range.Holds(float(v))) << b.bar << ": " << v;
    const int32_t kept = int32_t(PreferencesRecordPtr->blCasModelWords[b.position]);
    EXPECT_GE(kept, 0) << b.bar;
    EXPECT_LE(kept, b.maximum) << b.bar;
    EXPECT_EQ(plat::ScrollBarGetPos(screen_, b.bar), kept) << b.bar;
    EXPECT_NEAR(kept, (v - b.atLeft) / (b.atRight - b.atLeft) * b.maximum, 1.0) << b.bar << ": " << v;
  }
}

// A positive B4 on the screen: a term kept with a thumb of the bar's earlier table (which had
// no room for it: 1500 stood for -0.0015) opens with its thumb at its own place and its label,
// and "Clear" puts -0.0015 at 7.5 % of the bar right of its middle.
TEST_F(BlCasScreenTest, APositiveB4IsShownAtItsPlaceOnTheBar) {
  ASSERT_TRUE(plat::PressButton(screen_, kBlcDone));
  plat::PumpMessages();
  const float b4 = 0.00390625f;  // 2^-8, exact in a float
  std::memcpy(&PreferencesRecordPtr->blCasModelWords[kBlCasB4Word], &b4, sizeof b4);
  PreferencesRecordPtr->blCasModelWords[kBlCasB4PositionWord] = 1500;
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kNonLinearParameters2));
  plat::PumpMessages();
  screen_ = WindowHandle(kWinBlCasParameters);
  ASSERT_NE(screen_, nullptr);
  // (0.01 - b4) / 0.02 of the bar's 10000 positions: 3046.875, truncated.
  EXPECT_EQ(plat::ScrollBarGetPos(screen_, kBlcB4Bar), 3046);
  EXPECT_EQ(int32_t(PreferencesRecordPtr->blCasModelWords[kBlCasB4PositionWord]), 3046);
  EXPECT_EQ(Text(kBlcA1Label + 6), "B4 = 0.003906");
  EXPECT_EQ(ModelWord(kBlCasB4Word), b4);
  // The other bars keep their kept thumbs (A2's 1000 for -0.02, whose product truncates to 999).
  EXPECT_EQ(plat::ScrollBarGetPos(screen_, kBlcA2Bar), 1000);
  // A line step right: 3047, B4 = (5000 - 3047) x 0.000002.
  Scroll(kBlcB4Bar, plat::kScrollLineDown);
  Scroll(kBlcB4Bar, plat::kScrollEnd);
  EXPECT_NEAR(ModelWord(kBlCasB4Word), 0.003906, 1e-9);
  EXPECT_EQ(Text(kBlcA1Label + 6), "B4 = 0.003906");
  ASSERT_TRUE(plat::PressButton(screen_, kBlcClear));
  EXPECT_NEAR(plat::ScrollBarGetPos(screen_, kBlcB4Bar), 5000 + 0.0015 / 0.02 * 10000, 1.0);
  EXPECT_FLOAT_EQ(ModelWord(kBlCasB4Word), -0.0015f);
}

// The virtual device failing: the layer's text (at most 128 characters) in one box, both
// sides closed, the sound card free, and the next "Start" records, with no transition
// skipped when Skip is 0.
TEST_F(BlCasScreenTest, DeviceFailuresCloseEverythingAndTheNextStartWorks) {
  std::snprintf(BaseDirectory, sizeof BaseDirectory, "%s/", folder_.c_str());
  Preferences.waveInDevice = plat::VirtualLoopbackInDevice();
  Preferences.waveOutDevice = plat::VirtualLoopbackOutDevice();
  plat::VirtualDutSettings working;
  ASSERT_TRUE(plat::VirtualDutPreset("driver-nonlinear-velocity", &working));
  working.leftChannel = plat::VirtualLeftChannel::Silent;
  ASSERT_TRUE(plat::SelectRow(screen_, kBlcRateList, 5));
  ASSERT_TRUE(plat::ReplaceText(screen_, kBlcToneFrequency, "40.0"));
  ASSERT_TRUE(plat::PressButton(screen_, kBlcSaveLinear));
  char inText[128], outText[128], lostText[128];
  plat::WaveInGetErrorText(plat::WaveError::BadFormat, inText, sizeof inText);
  plat::WaveOutGetErrorText(plat::WaveError::BadDeviceId, outText, sizeof outText);
  plat::WaveInGetErrorText(plat::WaveError::DeviceLost, lostText, sizeof lostText);
  const struct {
    const char* name;
    void (*fault)(plat::VirtualDutSettings&);
    const char* message;
  } cases[] = {
      {"capture open", [](plat::VirtualDutSettings& s) { s.failInputOpen = plat::WaveError::BadFormat; },
       inText},
      {"playback open",
       [](plat::VirtualDutSettings& s) { s.failOutputOpen = plat::WaveError::BadDeviceId; }, outText},
      {"lost device", [](plat::VirtualDutSettings& s) { s.lostAtFrame = 20000; }, lostText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    plat::ClearMessageBoxRecord();
    plat::VirtualDutSettings dut = working;
    c.fault(dut);
    plat::SetVirtualDutSettings(dut);
    ASSERT_TRUE(plat::PressButton(screen_, kBlcStart));
    ASSERT_TRUE(plat::uitest::PumpUntil([] { return !BlCasCaptureUnderWay(); }, 120000));
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_LT(std::strlen(c.message), 128u);
    EXPECT_EQ(WaveIoState.deviceBusy, 0);
    EXPECT_EQ(WaveIoState.waveIn, nullptr);
    EXPECT_EQ(WaveIoState.waveOut, nullptr);
    EXPECT_NE(BlCasCurves[kBlCasCaptureSlot][kBlCasRecordLength], 1.0f);
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/" + kBlCasLowTestFile));
  }
  // Skip 0: the record starts at the first rising crossing.
  plat::ClearMessageBoxRecord();
  plat::SetVirtualDutSettings(working);
  ASSERT_TRUE(plat::ReplaceText(screen_, kBlcSkip, "0"));
  EXPECT_EQ(PreferencesRecordPtr->blCasSkipTransitions.value, 0);
  ASSERT_TRUE(plat::PressButton(screen_, kBlcStart));
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return !BlCasCaptureUnderWay(); }, 120000));
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_EQ(BlCasCurves[kBlCasCaptureSlot][kBlCasRecordLength], 1.0f);
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/" + kBlCasLowTestFile));
  EXPECT_NE(plat::GetWindowText(screen_).find("False_T = 0"), std::string::npos)
      << plat::GetWindowText(screen_);
  plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
}

// "Print" prints the frame with the screen on it to one page; a right click copies the screen.
TEST_F(BlCasScreenTest, PrintMakesOnePageAndARightClickCopiesTheScreen) {
  const std::string pdf = folder_ + "/blcas_print.pdf";
  plat::SetPrintOutputFile(pdf);
  plat::QueueDialogAction([](plat::Hwnd d) { plat::PressButton(d, kScalesDone); });
  plat::QueuePrintSetupAnswer(true);
  ASSERT_TRUE(plat::PressButton(screen_, kBlcPrint));
  plat::SetPrintOutputFile("");
  EXPECT_EQ(plat::CountPdfPages(pdf), 1);
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  plat::ClearMessageBoxRecord();
  plat::SendMessage(screen_, plat::Msg::RButtonDown, 0, plat::MakeLParam(5, 5));
  const plat::Image copied = plat::ClipboardImage();
  ASSERT_FALSE(copied.IsNull());
  EXPECT_EQ(Messages(), std::vector<std::string>{"Screen Copied"});
}

// "Measurement Systems" while the tone plays: the screen goes, and so do both devices; the
// sound card is free, so "Run MLS" on the page that command opened runs to its end.
TEST_F(BlCasScreenTest, WorkspaceCloseDuringPlaybackFreesTheSoundCardForTheMlsRun) {
  Preferences.waveInDevice = plat::VirtualLoopbackInDevice();
  Preferences.waveOutDevice = plat::VirtualLoopbackOutDevice();
  plat::SetVirtualPacing(plat::VirtualPacing::RealTime);
  ASSERT_TRUE(plat::PressButton(screen_, kBlcStart));
  ASSERT_EQ(WaveIoState.deviceBusy, 1);
  ASSERT_TRUE(BlCasCaptureUnderWay());
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kMeasurementSystems));
  plat::PumpMessages();
  EXPECT_EQ(WindowHandle(kWinBlCasParameters), nullptr);
  EXPECT_FALSE(plat::IsWindow(screen_));
  EXPECT_EQ(WaveIoState.deviceBusy, 0);
  EXPECT_EQ(WaveIoState.waveOut, nullptr);
  EXPECT_EQ(WaveIoState.waveIn, nullptr);
  EXPECT_FALSE(BlCasCaptureUnderWay());
  plat::SetVirtualPacing(plat::VirtualPacing::AsFastAsPossible);

  plat::Hwnd page = MeasurementTabPage;
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(plat::GetClassName(page), "TAB_MLS_Acquire");
  MlsRun.cycleCounter = 0;
  ASSERT_TRUE(plat::PressButton(page, 10102));  // "Run MLS"
  EXPECT_TRUE(MlsRunUnderWay());
  EXPECT_EQ(WaveIoState.deviceBusy, 1);
  const bool ended = plat::uitest::PumpUntil([] { return !MlsRunUnderWay() && !MlsDeviceBusy(); },
                                             300000);
  if (!ended) AbandonMlsRun();
  ASSERT_TRUE(ended);
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_GE(MlsRun.cycleCounter, 1);
  EXPECT_FALSE(MlsCaptureRefused());
  EXPECT_EQ(WaveIoState.waveOut, nullptr);
  EXPECT_EQ(WaveIoState.waveIn, nullptr);
}

}  // namespace
}  // namespace kv
