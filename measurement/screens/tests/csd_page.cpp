// The decay page in the running program: an MLS run of the "resonance"
// device, the "CSD" tab and "CSD Plots", the decay at 1 kHz against its
// closed form and on the pixels the projection predicts, the slice trace,
// two sets saved and compared; then the page's refusals, the file faults,
// "Clear" and the preview's reads before the In channel.
#include "measurement/screens/csd_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "crossover/plots/cad_scales.h"
#include "measurement/processing/csd_decay.h"
#include "measurement/processing/ess_settings.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/screens/csd_waterfall.h"
#include "measurement/screens/tests/csd_page_fixture.h"
#include "records/record_text.h"
#include "platform/audio.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/testing/text_fit.h"
#include "platform/file_io.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/print.h"
#include "platform/testing/ui_test_support.h"
#include "resources/command_ids.h"
#include "resources/dialog_enterscales.h"
#include "resources/dialog_preferences.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

TEST_F(CsdPageTest, ResonanceDecayPlottedTracedSavedAndCompared) {
  ASSERT_NO_FATAL_FAILURE(RunResonance());
  plat::Hwnd page = ShowCsdTab();
  ASSERT_NE(page, nullptr);
  for (int32_t id : {kWinCsdFrequencyDomain, kWinCsdToneBurst, kWinSpectrogram, kWinWaveletSpectrogram})
    EXPECT_NE(WindowHandle(id), nullptr) << id;
  // The time window at the In peak less 8 samples, as a click in the impulse window places it.
  ImpulseViewState.windowStart = InPeak() - 8;
  ASSERT_TRUE(plat::ReplaceText(page, 10192, "4800"));
  EXPECT_EQ(CsdWindowWidth(), 4800);
  ASSERT_TRUE(plat::SelectRow(page, 10171, 10));  // "20 samples"
  EXPECT_EQ(CsdSettings.timeStepIndex, 10);
  ASSERT_TRUE(plat::PressButton(page, 10151));  // "CSD Plots"
  plat::PumpMessages();
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  EXPECT_NE(plat::GetDlgItemText(page, 104).find("Run: 36 of 36"), std::string::npos)
      << plat::GetDlgItemText(page, 104);

  // The level at 1 kHz falls 8.686 s / (tau fs) = 0.724 dB a slice.
  CsdWaterfallView v = PaintedView();
  const int32_t j = PointAt(1000.0);
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (int32_t k = 0; k < 36; ++k) {
    const double y = CsdSliceCurves[10 + k][j];
    sx += k, sy += y, sxx += double(k) * k, sxy += k * y;
  }
  const double slope = (36 * sxy - sx * sy) / (36 * sxx - sx * sx);
  EXPECT_NEAR(slope, -8.686 * 20 / (0.005 * 48000), 0.02 * 0.724);

  // Slice 0's level at 1 kHz on the pixel the projection predicts: its
  // outline; the front slice's outline 70 pixels left.
  plat::Hwnd csd = WindowHandle(kWinCsdFrequencyDomain);
  EXPECT_EQ(PixelOf(csd, int32_t(Column(v, j)), int32_t(SliceY(v, CsdSliceCurves[10][j], 0))),
            plat::Rgb(0, 0, 0));
  EXPECT_EQ(PixelOf(csd, int32_t(Column(v, j) - 70), int32_t(SliceY(v, CsdSliceCurves[45][j], 35))),
            plat::Rgb(0, 0, 0));

  // The slice at 1 kHz: the magenta trace through the last point below it.
  ASSERT_TRUE(plat::ReplaceText(page, 10651, "1000"));
  ASSERT_TRUE(plat::PressButton(page, 10650));
  EXPECT_EQ(CsdSettings.sliceOn, 1);
  v = PaintedView();
  const int32_t K = PointAt(1000.0) - 1;
  for (int32_t s : {0, 17, 35})
    EXPECT_EQ(PixelOf(csd, int32_t(Column(v, K) - 2 * s), int32_t(SliceY(v, CsdSliceCurves[10 + s][K], s))),
              plat::Rgb(255, 0, 255))
        << s;

  // Two sets: 4,800 and 3,000 samples wide, compared.
  ASSERT_TRUE(plat::PressButton(page, 10653));  // "Save CSD1"
  std::vector<float> set1(CsdSliceCurves[10], CsdSliceCurves[10] + 757);
  ASSERT_TRUE(plat::ReplaceText(page, 10192, "3000"));
  ASSERT_TRUE(plat::PressButton(page, 10151));
  plat::PumpMessages();
  ASSERT_TRUE(plat::PressButton(page, 10654));  // "Save CSD2"
  std::vector<float> set2(CsdSliceCurves[10], CsdSliceCurves[10] + 757);
  EXPECT_EQ(std::filesystem::file_size(std::string(BaseDirectory) + "CSD_Comparison.csd"), 227148u);
  ASSERT_TRUE(plat::PressButton(page, 10655));  // "Compare CSDs"
  EXPECT_EQ(CsdSettings.displayMode, kCsdShowDifference);
  EXPECT_TRUE(Messages().empty());
  // The slices hold CSD1 again; the front slice's difference where the projection puts it.
  EXPECT_EQ(std::memcmp(CsdSliceCurves[10], set1.data(), 757 * sizeof(float)), 0);
  v = PaintedView();
  const int32_t j2 = PointAt(2000.0);
  const double d35 = double(CsdSetValue(CsdComparisonBlock, 1, 35, j2)) - CsdSetValue(CsdComparisonBlock, 2, 35, j2);
  EXPECT_GT(std::fabs(double(set1[size_t(j2)]) - set2[size_t(j2)]), 0.0);
  EXPECT_EQ(PixelOf(csd, int32_t(Column(v, j2) - 70), int32_t(SliceY(v, d35, 35))), plat::Rgb(0, 0, 0));
  // "Invert": CSD2 - CSD1.
  ASSERT_TRUE(plat::PressButton(page, 10656));
  EXPECT_EQ(CsdSettings.invert, 1);
  v = PaintedView();
  EXPECT_EQ(PixelOf(csd, int32_t(Column(v, j2) - 70), int32_t(SliceY(v, -d35, 35))), plat::Rgb(0, 0, 0));
}

// The waterfall at its default size, with a decay on it and then two saved sets compared: no
// frequency, time or level label, title or caption runs into another or out of the window.
TEST_F(CsdPageTest, WaterfallTextsFitWithTheLevelsAndWithTheDifference) {
  ASSERT_NO_FATAL_FAILURE(RunResonance());
  plat::Hwnd page = ShowCsdTab();
  ASSERT_NE(page, nullptr);
  ImpulseViewState.windowStart = InPeak() - 8;
  ASSERT_TRUE(plat::ReplaceText(page, 10192, "4800"));
  ASSERT_TRUE(plat::PressButton(page, 10151));  // "CSD Plots"
  plat::PumpMessages();
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  const plat::Hwnd csd = WindowHandle(kWinCsdFrequencyDomain);
  ASSERT_NE(csd, nullptr);
  plat::text_fit::ExpectTextsFit(csd, "CSD levels");
  ASSERT_TRUE(plat::PressButton(page, 10653));  // "Save CSD1"
  ASSERT_TRUE(plat::PressButton(page, 10654));  // "Save CSD2"
  ASSERT_TRUE(plat::PressButton(page, 10655));  // "Compare CSDs"
  ASSERT_EQ(CsdSettings.displayMode, kCsdShowDifference);
  plat::text_fit::ExpectTextsFit(csd, "CSD difference");
}

TEST_F(CsdPageTest, RefusalsAndFileFaultsLeaveEverythingAsItWas) {
  plat::Hwnd page = ShowCsdTab();
  ASSERT_NE(page, nullptr);
  // No impulse pair: every analysis of measured data says so.
  MlsRun.refPeakIndex = 60;  // only the MLS reference
  MlsRun.inPeakIndex = 0;
  EssRun.refImpulseFlag = EssRun.inImpulseFlag = 0;
  for (int32_t id : {10151, 10184, 10183, 10250}) {
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::PressButton(page, id));
    ASSERT_EQ(Messages().size(), 1u) << id;
    EXPECT_EQ(Messages()[0], kCsdNoImpulseText) << id;
  }
  // A pair and a two-sided window.
  MlsRun.inPeakIndex = 60;
  MlsSettings.windowType = 6;
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(page, 10151));
  ASSERT_EQ(Messages(), std::vector<std::string>{kCsdOneSidedText});
  MlsSettings.windowType = 1;

  // A slice frequency outside f[1] .. f[748] stays off.
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::ReplaceText(page, 10651, "0.5"));
  ASSERT_TRUE(plat::PressButton(page, 10650));
  EXPECT_EQ(CsdSettings.sliceOn, 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Slice Frequency 0.5 Out Of Range " +
                                                 GridRangeText(1, 748)});

  // Show and compare with a missing, short or long file: the slices, the
  // block and the mode stay.
  const std::string path = std::string(BaseDirectory) + "CSD_Comparison.csd";
  CsdSliceCurves[10][5] = 12.5f;
  std::memset(CsdComparisonBlock + 8, 0x3C, 16);
  const std::vector<uint8_t> block(CsdComparisonBlock, CsdComparisonBlock + kCsdComparisonSize);
  for (int32_t size : {-1, 227147, 227149}) {
    if (size >= 0) {
      std::vector<uint8_t> junk(size_t(size), 0x11);
      ASSERT_EQ(plat::WriteWholeFileAtomic(path.c_str(), junk.data(), junk.size()), plat::FileStatus::Ok);
    }
    for (int32_t id : {10657, 10658, 10655}) {
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::PressButton(page, id));
      EXPECT_EQ(Messages(), std::vector<std::string>{kCsdOpenFailedText}) << size << " " << id;
      EXPECT_EQ(CsdSettings.displayMode, kCsdShowSlices);
      EXPECT_EQ(CsdSliceCurves[10][5], 12.5f);
      EXPECT_EQ(std::memcmp(CsdComparisonBlock, block.data(), block.size()), 0);
    }
  }
  // A failed save: the message, and the old file whole.
  std::filesystem::remove(path);
  ASSERT_TRUE(plat::PressButton(page, 10653));
  std::vector<uint8_t> old(kCsdComparisonSize);
  ASSERT_EQ(plat::ReadWholeFile(path.c_str(), old.data(), old.size()).bytesRead, size_t(kCsdComparisonSize));
  CsdSliceCurves[10][5] = 99.0f;
  plat::ClearMessageBoxRecord();
  plat::SetFileFailureForTest(plat::FileStep::Rename);
  ASSERT_TRUE(plat::PressButton(page, 10654));
  plat::SetFileFailureForTest(plat::FileStep::None);
  EXPECT_EQ(Messages(), std::vector<std::string>{kCsdSaveFailedText});
  std::vector<uint8_t> now(kCsdComparisonSize);
  plat::ReadWholeFile(path.c_str(), now.data(), now.size());
  EXPECT_EQ(now, old);

  // "Clear": every store back to its empty value and flag.
  CsdSliceCurves[12][750] = 1.0f;
  ToneBurstMap[3][400] = 1.0f;
  StftCurves[4][750] = 1.0f;
  WaveletResultMap[5][750] = 1.0f;
  ASSERT_TRUE(plat::PressButton(page, 10137));
  EXPECT_EQ(CsdSliceCurves[12][750], -120.0f);
  EXPECT_EQ(CsdSliceCurves[12][0], -120.0f);
  EXPECT_EQ(ToneBurstMap[3][400], 0.0f);
  EXPECT_EQ(ToneBurstMap[3][0], -120.0f);
  EXPECT_EQ(StftCurves[4][750], -150.0f);
  EXPECT_EQ(WaveletResultMap[5][750], 0.0f);
}

TEST_F(CsdPageTest, PreviewOfATwoSidedWindowReadsZerosBeforeTheChannel) {
  // Defaults: start 52, width 30,000: the preview starts 29,949 samples before the array.
  MlsSettings.windowType = 6;
  ImpulseViewState.windowStart = 52;
  std::memcpy(MlsSettings.windowWidthText, "30000", 6);
  std::fill_n(ImpulseInChannel, 1000, 8000.0f);
  MlsSettings.impulseZoom = 0;
  plat::Image image(300, 60);
  auto dc = plat::MakeImageDc(image);
  DrawCsdImpulsePreview(*dc, plat::Rect{0, 0, 230, 50}, 1, nullptr);
  // All 545 samples read 0: the trace is the flat line at y = 19 (to x = 226, the
  // last line excludes its end).
  for (int32_t x : {1, 100, 226}) EXPECT_EQ(image.Pixel(x, 19), plat::Rgb(0, 0, 164)) << x;
  // One-sided: the samples from the start, 8000 x 0.00125 = 10 pixels up.
  MlsSettings.windowType = 1;
  plat::Image one(300, 60);
  auto dc1 = plat::MakeImageDc(one);
  DrawCsdImpulsePreview(*dc1, plat::Rect{0, 0, 230, 50}, 1, nullptr);
  EXPECT_EQ(one.Pixel(100, 9), plat::Rgb(0, 0, 164));
}

// The two-sided preview reaches back the width read whole: "3e4" and " 30000 " are the 30,000
// samples of "30000" (all before the channel: the flat line at y = 19), not the 3 a read cut at
// the "e" gave; a text the width edits refuse reaches back nothing (the samples from the start,
// 8000 x 0.00125 = 10 pixels up).
TEST_F(CsdPageTest, PreviewReadsTheWindowWidthWhole) {
  MlsSettings.windowType = 6;
  MlsSettings.impulseZoom = 0;
  ImpulseViewState.windowStart = 52;
  std::fill_n(ImpulseInChannel, 1000, 8000.0f);
  const struct {
    const char* width;
    int32_t row;
  } cases[] = {{"30000", 19}, {"3e4", 19}, {" 30000 ", 19}, {"abc", 9}, {"3e4x", 9}, {"nan", 9}};
  for (const auto& c : cases) {
    CopyFieldText(MlsSettings.windowWidthText, c.width);
    plat::Image image(300, 60);
    auto dc = plat::MakeImageDc(image);
    DrawCsdImpulsePreview(*dc, plat::Rect{0, 0, 230, 50}, 1, nullptr);
    for (int32_t x : {1, 100, 200})
      EXPECT_EQ(image.Pixel(x, c.row), plat::Rgb(0, 0, 164)) << c.width << " at " << x;
  }
}

// "Range:" shows the span the maps draw: a base or increment text that came in refused (by a
// file or a start-up) reads as the page's start-up value, 20 and 2, as the plots draw it:
// 20 + 36 x 2 = 92.
TEST_F(CsdPageTest, RangeReadoutsShowWhatTheMapsDraw) {
  const struct {
    const char* base;
    const char* increment;
    const char* stft;
    const char* wavelet;
  } cases[] = {
      {"30", "1.5", "Range: 30.0 To 84.0[dB]", "Range: 30.0-84.0"},
      {"5x", "2.5e", "Range: 20.0 To 92.0[dB]", "Range: 20.0-92.0"},
      {"nan", "inf", "Range: 20.0 To 92.0[dB]", "Range: 20.0-92.0"},
      {"7 7", "1e300", "Range: 20.0 To 92.0[dB]", "Range: 20.0-92.0"},
  };
  for (const auto& c : cases) {
    CopyFieldText(CsdSettings.stftBaseText, c.base);
    CopyFieldText(CsdSettings.stftIncrementText, c.increment);
    CopyFieldText(CsdSettings.waveletBaseText, c.base);
    CopyFieldText(CsdSettings.waveletIncrementText, c.increment);
    ShowMeasurementTab(0);
    plat::Hwnd page = ShowCsdTab();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(plat::GetDlgItemText(page, 110), c.stft) << c.base;
    EXPECT_EQ(plat::GetDlgItemText(page, 115), c.wavelet) << c.base;
  }
}

TEST_F(CsdPageTest, PrintPrintsTheFrameAndARightClickCopiesIt) {
  plat::Hwnd page = ShowCsdTab();
  ASSERT_NE(page, nullptr);
  const std::string pdf = folder_ + "/csd_print.pdf";
  plat::SetPrintOutputFile(pdf);
  plat::QueueDialogAction([](plat::Hwnd d) { plat::PressButton(d, kScalesDone); });
  plat::QueuePrintSetupAnswer(true);
  ASSERT_TRUE(plat::PressButton(page, 1825));  // "Print"
  plat::SetPrintOutputFile("");
  EXPECT_EQ(plat::CountPdfPages(pdf), 1);
  EXPECT_TRUE(Messages().empty());
  // A right click on the page copies the whole frame.
  plat::ClearMessageBoxRecord();
  plat::SendMessage(page, plat::Msg::RButtonDown, 0, plat::MakeLParam(5, 5));
  EXPECT_FALSE(plat::ClipboardImage().IsNull());
  EXPECT_EQ(Messages(), std::vector<std::string>{"Screen Copied"});
}

// What the user set in the decay and burst groups comes back at the next start, before the page
// opens: the time step, the burst frequency and cycles, the sweep, the envelope and the
// resolution, in the page's controls as in the settings.
TEST_F(CsdPageTest, KeptValuesComeBackAtTheNextStart) {
  plat::Hwnd page = ShowCsdTab();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(plat::SelectRow(page, 10171, 10));  // "20 samples"
  ASSERT_TRUE(plat::ReplaceText(page, 10180, "2500.5"));
  ASSERT_TRUE(plat::ReplaceText(page, 10181, "7"));
  ASSERT_TRUE(plat::PressButton(page, 10189));  // "Sweep"
  ASSERT_TRUE(plat::PressButton(page, 10185));  // the envelope off
  ASSERT_TRUE(plat::SelectRow(page, 10193, 11));  // 50 samples per column
  ASSERT_EQ(CsdSettings.burstResolution, 50);
  // Closing the frame writes the preferences; "No" keeps the program running.
  plat::ClearMessageBoxRecord();
  plat::QueueMessageBoxAnswer(plat::kAnswerNo);
  plat::SendMessage(FrameWindow, plat::Msg::Close);
  plat::PumpMessages();
  Stop();
  CsdSettings = CsdPageSettings{};
  Start();
  EXPECT_EQ(CsdSettings.timeStepIndex, 10);
  EXPECT_STREQ(CsdSettings.burstFrequencyText, "2500.5");
  EXPECT_STREQ(CsdSettings.burstCyclesText, "7");
  EXPECT_EQ(CsdSettings.burstSweep, 1);
  EXPECT_EQ(CsdSettings.burstEnvelope, 0);
  EXPECT_EQ(CsdSettings.burstResolution, 50);
  OpenMeasurementScreen();
  page = ShowCsdTab();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(plat::ListGetCaretIndex(page, 10171), 10);
  EXPECT_EQ(plat::GetDlgItemText(page, 10180), "2500.5");
  EXPECT_EQ(plat::GetDlgItemText(page, 10181), "7");
  EXPECT_TRUE(plat::IsDlgButtonChecked(page, 10189));
  EXPECT_FALSE(plat::IsDlgButtonChecked(page, 10188));
  EXPECT_FALSE(plat::IsDlgButtonChecked(page, 10185));
  EXPECT_EQ(plat::ComboGetCurSel(page, 10193), 11);
}

}  // namespace
}  // namespace kv
