// The decay page's time-frequency views in the running program, after an MLS
// run of the "resonance" device: "Show Burst" at 1 kHz drawn on the pixels
// the single-frequency mapping predicts with its caption, "Plot Map" and its
// cell colours, "Run Analysis" and its ridge, and "Abort" in the middle of a
// run: the workers joined, a partial map, one blank paint.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/testing/close_during_run.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "data/side_files_wavelet.h"
#include "measurement/processing/tone_burst.h"
#include "measurement/processing/wavelet_analysis.h"
#include "measurement/screens/csd_page.h"
#include "measurement/screens/csd_time_frequency_runs.h"
#include "measurement/screens/tests/csd_page_fixture.h"
#include "measurement/screens/time_frequency_plots.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "shell/shared_gdi.h"

namespace kv {
namespace {

class CsdTimeFrequencyTest : public CsdPageTest {
 protected:
  plat::Hwnd Measured() {
    RunResonance();
    plat::Hwnd page = ShowCsdTab();
    MlsSettings.windowType = 0;
    ImpulseViewState.windowStart = InPeak() - 8;
    return page;
  }
  // Paints the window and reads one pixel of it.
  static plat::Colour PaintAndRead(int32_t id, int32_t x, int32_t y) {
    plat::Hwnd w = WindowHandle(id);
    plat::InvalidateWindow(w, true);
    plat::UpdateWindow(w);
    plat::Dc* dc = plat::GetDc(w);
    const plat::Colour c = dc->GetPixel(x, y);
    plat::ReleaseDc(w, dc);
    return c;
  }
  static plat::Colour BandColour(int32_t band) {
    return band < 0 ? ColourRampColour(19) : ColourRampColour(DisplayStepRampEntry(36 - band));
  }
  // The band rule as written: (lo + b inc, lo + (b + 1) inc], 36 above, -1 at or below lo.
  static int32_t Band(double v, double lo, double inc) {
    if (!(v > lo)) return -1;
    for (int32_t b = 0; b < 36; ++b)
      if (v <= lo + (b + 1) * inc) return b;
    return 36;
  }
  static double Column(int32_t width, int32_t j) { return 60 + (j + 1) * (width - 80.0) / 750.0; }
};

TEST_F(CsdTimeFrequencyTest, BurstMapAndWaveletsOfTheResonance) {
  plat::Hwnd page = Measured();
  ASSERT_NE(page, nullptr);
  // "Show Burst" at 1 kHz, single frequency.
  ASSERT_TRUE(plat::ReplaceText(page, 10192, "1000"));
  ASSERT_TRUE(plat::ReplaceText(page, 10180, "1000"));
  ASSERT_TRUE(plat::PressButton(page, 10184));
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  const int32_t idx = ToneBurstGridIndex(FrequencyGrid, 1000.0);
  EXPECT_EQ(ToneBurstMap[idx][400], 1.0f);
  const ClientSize burst = ChildClientSize[kWinCsdToneBurst];
  const ToneBurstView bv = CurrentToneBurstView(burst.width, burst.height);
  // The response row where it stands clear of the burst row drawn over it.
  int32_t checked = 0;
  for (int32_t t = 5; t < 390 && checked < 5; t += 7) {
    const plat::Point p = ToneBurstPoint(bv, t, ToneBurstMap[idx][t]);
    const plat::Point q = ToneBurstPoint(bv, t, ToneBurstMap[750][t]);
    if (std::abs(p.y - q.y) < 4 || p.y <= 26 || p.y >= burst.height - 23) continue;
    EXPECT_EQ(PaintAndRead(kWinCsdToneBurst, p.x, p.y), plat::Rgb(0, 164, 0)) << t;
    ++checked;
  }
  EXPECT_GT(checked, 0);
  char caption[96];
  std::snprintf(caption, sizeof caption, "CSD Tone Burst, Burst at: %.1f Hz ", double(FrequencyGrid[idx]));
  EXPECT_EQ(plat::GetWindowText(WindowHandle(kWinCsdToneBurst)), caption);

  // "Plot Map": a half width of 100 samples, 5-sample steps.
  ASSERT_TRUE(plat::ReplaceText(page, 10191, "100"));
  ASSERT_TRUE(plat::PressButton(page, 10183));
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  EXPECT_EQ(plat::GetDlgItemText(page, 30), "Run: 74 of 74 Loc = 365  Width = 200");
  const ClientSize area = ChildClientSize[kWinSpectrogram];
  const int32_t j = PointAt(1000.0);
  const double u = (area.height - 40) / 36.0;
  // Off the dotted lines: 1 kHz is a tick, and the dots fall on even rows.
  const int32_t px = int32_t(Column(area.width, j)) + 1, py = int32_t(20 + u / 2) | 1;
  // The highest band of the cells of rows 0..2 that cover the pixel.
  const int32_t cw = area.width / 650 + 1, ch = area.height / 300 + 1;
  int32_t expected = -1;
  for (int32_t i = 1; i <= 2; ++i)
    for (int32_t jj = j - 4; jj <= j + 4; ++jj) {
      const double yi = 20 + i * u / 2, yp = 20 + (i - 1) * u / 2, ya = (yi + yp) / 2;
      const double v = StftCurves[i][jj], w = StftCurves[i - 1][jj], va = (v + w) / 2;
      const std::pair<double, double> cells[] = {{yi, v}, {ya, va}, {(ya + yp) / 2, (va + w) / 2}, {(ya + yi) / 2, (va + v) / 2}};
      const double x = Column(area.width, jj);
      for (auto [y, value] : cells)
        if (int32_t(x - cw) <= px && px < int32_t(x + cw) && int32_t(y - ch) <= py && py < int32_t(y + ch))
          expected = std::max(expected, Band(value, 20.0 - 90.0, 2.0));
    }
  EXPECT_GE(expected, 0);
  EXPECT_EQ(PaintAndRead(kWinSpectrogram, px, py), BandColour(expected));

  // "Run Analysis" on the measurement, constant width 2 ms.
  ASSERT_TRUE(plat::PressButton(page, 10257));
  ASSERT_TRUE(plat::ReplaceText(page, 10258, "2.0"));
  ASSERT_TRUE(plat::PressButton(page, 10250));
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  EXPECT_FALSE(WaveletWorkersRunning());
  int32_t ridge = 0;
  for (int32_t t = 0; t < 600; ++t)
    if (WaveletResultMap[t][j] > WaveletResultMap[ridge][j]) ridge = t;
  // The resonance starts 8 samples into the window; its ridge lies early.
  EXPECT_LT(ridge, 200);
  const double top = 10.0 * std::log10(double(WaveletResultMap[ridge][j]));
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", top - 20.0);
  ASSERT_TRUE(plat::ReplaceText(page, 10252, text));
  ASSERT_TRUE(plat::ReplaceText(page, 10253, "1.0"));
  ASSERT_TRUE(plat::PressButton(page, 10254));  // "Re-Plot"
  EXPECT_TRUE(Messages().empty());
  const ClientSize wave = ChildClientSize[kWinWaveletSpectrogram];
  const double uw = (wave.height - 40) / 36.0, base = std::atof(text);
  // 1 kHz is a tick: its column is dotted on the even rows, so the row read is odd.
  const int32_t wx = int32_t(Column(wave.width, j)), wy = int32_t(20 + ridge * uw / 16) | 1;
  int32_t band = -1;
  for (int32_t t = std::max(ridge - 4, 0); t <= ridge + 4; ++t)
    for (int32_t jj = j - 4; jj <= j + 4; ++jj) {
      const double x = Column(wave.width, jj), y = 20 + t * uw / 16;
      if (int32_t(x - 1) <= wx && wx < int32_t(x + 1) && int32_t(y - 1) <= wy && wy < int32_t(y + 1))
        band = std::max(band, Band(10.0f * std::log10(WaveletResultMap[t][jj] + 1e-12f), base, 1.0));
    }
  EXPECT_GE(band, 19);  // the ridge stands about 20 dB above the base
  EXPECT_EQ(PaintAndRead(kWinWaveletSpectrogram, wx, wy), BandColour(band));
}

TEST_F(CsdTimeFrequencyTest, AbortMidRunJoinsTheWorkersAndLeavesAPartialMap) {
  plat::Hwnd page = Measured();
  ASSERT_NE(page, nullptr);
  // Constant-Q wavelets of scale 1: long at the lowest columns.
  std::atomic<bool> posted{false};
  // The last run's progress stays behind until the next run starts: without
  // this, "Abort" would be posted before the run began.
  WaveletWorkers.progress.store(0);
  std::thread presser([&] {
    while (WaveletWorkers.progress.load() < 40) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The click on "Abort" reaches the page through its message queue.
    plat::PostMessage(page, plat::Msg::Command, plat::WParam(10270), 0);
    posted = true;
  });
  ASSERT_TRUE(plat::PressButton(page, 10250));
  presser.join();
  ASSERT_TRUE(posted);
  EXPECT_EQ(Messages(), std::vector<std::string>{kAbortedText});
  EXPECT_FALSE(WaveletWorkersRunning());
  for (const auto& t : WaveletWorkers.threads) EXPECT_FALSE(t.joinable());
  EXPECT_FALSE(WaveletAnalysisRunning());
  // Columns done before the abort stay; the last ones were never reached.
  auto columnMax = [](int32_t j) {
    float top = 0.0f;
    for (int32_t t = 0; t < 600; ++t) top = std::max(top, WaveletResultMap[t][j]);
    return top;
  };
  // Worker 3 was past column 40 (its columns 3, 7, .. 39 done) and far from
  // its last; the other workers' pace depends on the machine.
  EXPECT_GT(columnMax(3), 0.0f);
  EXPECT_GT(columnMax(39), 0.0f);
  EXPECT_EQ(columnMax(747), 0.0f);
  EXPECT_EQ(CsdSettings.waveletAborted, 1);
  // One blank paint, then the partial map: column 39 at row 100 in its band
  // (a base 10 dB below its value).
  const double level = 10.0 * std::log10(double(WaveletResultMap[100][39]));
  ASSERT_GT(level, 10.2);
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", level - 10.0);
  ASSERT_TRUE(plat::ReplaceText(page, 10252, text));
  const ClientSize wave = ChildClientSize[kWinWaveletSpectrogram];
  const double uw = (wave.height - 40) / 36.0;
  // Of the cell's two pixel columns the odd one (the dotted rows dot even x).
  const int32_t cx = int32_t(Column(wave.width, 39));
  const int32_t wx = cx % 2 != 0 ? cx : cx - 1, wy = int32_t(20 + 100 * uw / 16);
  EXPECT_EQ(PaintAndRead(kWinWaveletSpectrogram, wx, wy), BandColour(-1));
  EXPECT_EQ(CsdSettings.waveletAborted, 0);
  const plat::Colour shown = PaintAndRead(kWinWaveletSpectrogram, wx, wy);
  EXPECT_TRUE(shown == BandColour(4) || shown == BandColour(5)) << shown;
  // A new run may start: it clears the aborted map.
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(page, 10257));  // constant width: short
  ASSERT_TRUE(plat::PressButton(page, 10250));
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  EXPECT_GT(columnMax(401), 0.0f);
  EXPECT_EQ(CsdSettings.waveletAborted, 0);
}

// The frame closed while "Run Analysis" runs: the four workers stop and are joined before the
// exit question, and "Yes" frees the map only then.
TEST_F(CsdTimeFrequencyTest, ClosingTheProgramDuringTheAnalysisJoinsTheWorkersFirst) {
  plat::Hwnd page = Measured();
  ASSERT_NE(page, nullptr);
  testing::ExpectCloseStopsTheRunFirst([&] {
    ASSERT_TRUE(plat::PressButton(page, 10250));
    EXPECT_FALSE(WaveletAnalysisRunning());
    EXPECT_FALSE(WaveletWorkersRunning());
    for (const auto& t : WaveletWorkers.threads) EXPECT_FALSE(t.joinable());
  });
}

TEST_F(CsdTimeFrequencyTest, RefusalsOfTheThreeRunsAndTheSelfTestWithoutAMeasurement) {
  plat::Hwnd page = ShowCsdTab();
  ASSERT_NE(page, nullptr);
  MlsRun.refPeakIndex = MlsRun.inPeakIndex = 60;  // a pair (of zeros)
  const std::string grid = GridRangeText(0, kGridPoints - 1);
  struct Case {
    int32_t button;
    int32_t edit;  // typed into before the press (0: none)
    const char* text;
    int32_t windowType;
    std::string message;  // "": the run goes ahead
  } cases[] = {
      {10184, 0, "", 10, kBurstMorletText},
      {10184, 0, "", 7, kCsdOneSidedText},
      {10184, 10181, "0.5", 1, "Cycles 0.5 Out Of Range (1-10)"},
      {10184, 10181, "11", 1, "Cycles 11 Out Of Range (1-10)"},
      {10184, 10181, "10.5", 1, "Cycles 10.5 Out Of Range (1-10)"},
      {10184, 10181, "3abc", 1, "Cycles 3abc Out Of Range (1-10)"},
      {10184, 10181, "3 3", 1, "Cycles 3 3 Out Of Range (1-10)"},
      {10184, 10181, "nan", 1, "Cycles nan Out Of Range (1-10)"},
      {10184, 10181, "1.5", 1, ""},
      {10184, 10180, "1", 1, (std::string("Frequency 1 Out Of Range ") + grid)},
      {10184, 10180, "1000Hz", 1, (std::string("Frequency 1000Hz Out Of Range ") + grid)},
      {10184, 10180, "inf", 1, (std::string("Frequency inf Out Of Range ") + grid)},
      {10184, 10180, "1000", 1, ""},
      {10183, 10191, "4", 1, "Width 4 Out Of Range (5-1000 samples)"},
      {10183, 10191, "1001", 1, "Width 1001 Out Of Range (5-1000 samples)"},
      {10183, 10191, "100", 1, ""},
      {10183, 10194, "89.5", 1, "Base Level 89.5 Out Of Range (1-89 dB)"},
      {10183, 10194, "20", 1, ""},
      {10183, 10195, "0.5", 1, "Increment 0.5 Out Of Range (1-20 dB)"},
      {10183, 10195, "2", 1, ""},
      {10250, 10258, "0.09", 1, "Wavelet Width 0.09 Out Of Range (0.1-50 ms)"},
      {10250, 10258, "0.1", 1, ""},
      {10250, 10262, "8.01", 1, "Wavelet Scale 8.01 Out Of Range (0.1-8)"},
      {10250, 10262, "8.0", 1, ""},
      {10250, 10252, "0.05", 1, "Base Level 0.05 Out Of Range (0.1-9e+07)"},
      {10250, 10252, "20", 1, ""},
      {10250, 10253, "0", 1, "Increment 0 Out Of Range (0.1-9e+07)"},
      {10250, 10253, "2", 1, ""},
      {10250, 10269, "-10.5", 1, "IR Shift -10.5 Out Of Range (-10-10 ms)"},
      {10250, 10269, "0", 1, ""},
  };
  ASSERT_TRUE(plat::PressButton(page, 10257));  // constant width: quick runs
  for (const Case& c : cases) {
    MlsSettings.windowType = c.windowType;
    if (c.edit != 0) {
      ASSERT_TRUE(plat::ReplaceText(page, c.edit, c.text));
    }
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::PressButton(page, c.button));
    const std::vector<std::string> expected =
        !c.message.empty() ? std::vector<std::string>{c.message} : std::vector<std::string>{};
    EXPECT_EQ(Messages(), expected) << c.button << " " << c.text;
  }

  // A width past the sequence's N - 1 names its field and the widest that fits: the burst's the
  // CSD window width, the wavelets' two-sided window the time window; the burst runs at N - 1.
  // A two-sided window reaching back before the first sample says what fits as well.
  const int32_t n = 1 << MlsOrderOf(MlsSettings);
  const std::string fits =
      "At Most " + std::to_string(n - 1) + " Samples At " + std::to_string(n) + " Points)";
  const struct {
    int32_t button;
    int32_t windowType;
    int32_t csdWidth;
    std::string mlsWidth;
    std::string message;
  } widths[] = {
      {10184, 1, n, "30000", "Please reduce Timw Window Length\n(CSD Window Width " + fits},
      {10184, 1, n + 1000, "30000", "Please reduce Timw Window Length\n(CSD Window Width " + fits},
      {10184, 1, n - 1, "30000", ""},
      {10250, 7, 1000, std::to_string(n), "Please reduce Timw Window Length\n(" + fits},
      // The two-sided window of 100 samples from sample 52 reaches back 101: the widest width and
      // the earliest start that fit are said.
      {10250, 7, 1000, "100",
       "Please reduce Time Window Length\n OR Re-position the Time Window\nA Window Width Of 51 "
       "OR A Time Window Start At Sample 101 Fits"},
  };
  ImpulseViewState.windowStart = 52;
  for (const auto& w : widths) {
    SCOPED_TRACE(::testing::Message() << w.button << ", CSD width " << w.csdWidth);
    MlsSettings.windowType = w.windowType;
    ASSERT_TRUE(plat::ReplaceText(page, 10192, std::to_string(w.csdWidth).c_str()));
    ASSERT_EQ(CsdWindowWidth(), w.csdWidth);
    const std::string kept = MlsSettings.windowWidthText;
    std::snprintf(MlsSettings.windowWidthText, sizeof MlsSettings.windowWidthText, "%s",
                  w.mlsWidth.c_str());
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::PressButton(page, w.button));
    EXPECT_EQ(Messages(),
              w.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{w.message});
    std::snprintf(MlsSettings.windowWidthText, sizeof MlsSettings.windowWidthText, "%s",
                  kept.c_str());
  }
  ASSERT_TRUE(plat::ReplaceText(page, 10192, "1000"));
  MlsSettings.windowType = 1;

  // "Self-Test IR" needs no measurement: the ridge at row 288 of every column.
  MlsRun.refPeakIndex = MlsRun.inPeakIndex = 0;
  ASSERT_TRUE(plat::PressButton(page, 10260));
  ASSERT_EQ(CsdSettings.selfTest, 1);
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(page, 10250));
  EXPECT_TRUE(Messages().empty());
  for (int32_t j : {PointAt(100.0), PointAt(1000.0), PointAt(10000.0)}) {
    int32_t ridge = 0;
    for (int32_t t = 0; t < 600; ++t)
      if (WaveletResultMap[t][j] > WaveletResultMap[ridge][j]) ridge = t;
    EXPECT_EQ(ridge, 288) << j;
  }
  // Columns above the analysis limit stay 0.
  const int32_t above = PointAt(CsdAnalysisLimitHz(CsdSourceRateIndex()) * 1.05);
  ASSERT_LT(above, 749);
  for (int32_t t = 0; t < 600; ++t) ASSERT_EQ(WaveletResultMap[t][above], 0.0f);
  for (int32_t t = 0; t < 600; ++t) ASSERT_EQ(WaveletResultMap[t][750], 1.0f);
}

// The page as it opens after a measurement with the acquisition's defaults (its window 30000
// samples wide): every field reads a value its own run accepts, so that "Plot Map" and "Run
// Analysis" run on what the page shows; each run brings the window it draws into to the front.
// Each number edit of the page typed key by key and left with the Tab key: a keystroke stores the
// text only while the whole of it is a number within its range; a refused text left says so, and
// the text last left comes back whole, into the edit and the setting the runs read.
TEST_F(CsdTimeFrequencyTest, NumberEditsAreReadWholeAndRefusedWhenLeft) {
  plat::Hwnd page = ShowCsdTab();
  ASSERT_NE(page, nullptr);
  const std::string gridText[2] = {GridRangeText(1, 748), GridRangeText(0, kGridPoints - 1)};
  CsdPageSettings& s = CsdSettings;
  struct Field {
    int32_t id;
    const char* name;
    std::string range;
    const char* field;  // the setting's text
    const char* below;
    const char* above;
    const char* accepted;  // within the range, longer than nine characters
  } fields[] = {
      {10651, "Slice Frequency", gridText[0], s.sliceFrequencyText, "1", "200000", "1000.00001"},
      {10181, "Cycles", "(1-10)", s.burstCyclesText, "0.99", "10.01", "2.50000001"},
      {10180, "Frequency", gridText[1], s.burstFrequencyText, "1", "200000", "1000.00001"},
      {10191, "Width", "(5-1000 samples)", s.stftHalfWidthText, "4.99", "1000.1", "100.000001"},
      {10194, "Base Level", "(1-89 dB)", s.stftBaseText, "0.99", "89.01", "20.0000001"},
      {10195, "Increment", "(1-20 dB)", s.stftIncrementText, "0.99", "20.01", "2.00000001"},
      {10258, "Wavelet Width", "(0.1-50 ms)", s.waveletWidthText, "0.09", "50.01", "1.50000001"},
      {10262, "Wavelet Scale", "(0.1-8)", s.waveletScaleText, "0.09", "8.01", "1.50000001"},
      {10252, "Base Level", "(0.1-9e+07)", s.waveletBaseText, "0.09", "1e+08", "20.0000001"},
      {10253, "Increment", "(0.1-9e+07)", s.waveletIncrementText, "0", "1e+08", "2.00000001"},
      {10269, "IR Shift", "(-10-10 ms)", s.irShiftText, "-10.01", "10.01", "-1.5000001"},
  };
  for (const Field& f : fields) {
    const std::string shown = plat::GetDlgItemText(page, f.id);
    ASSERT_EQ(shown, f.field) << f.name;
    const std::string longer = std::string(f.accepted) + "1";
    const struct {
      const char* typed;
      std::string named;
    } refused[] = {{"nan", "nan"},   {"inf", "inf"},     {"1e300", "1e+300"},
                   {"", ""},         {"abc", "abc"},     {"5x", "5x"},
                   {"7 7", "7 7"},   {f.below, f.below}, {f.above, f.above},
                   {longer.c_str(), longer}};  // within the range, more than the field holds
    for (const auto& r : refused) {
      SCOPED_TRACE(std::string(f.name) + " typed \"" + r.typed + "\"");
      const std::string expected = std::string(f.name) + " " + r.named + " Out Of Range " + f.range;
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(page, f.id, r.typed));
      EXPECT_TRUE(Messages().empty());
      ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
      EXPECT_EQ(Messages(), std::vector<std::string>{expected});
      EXPECT_EQ(plat::GetDlgItemText(page, f.id), shown);
      EXPECT_EQ(std::string(f.field), shown);
    }
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page, f.id, f.accepted));
    ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
    EXPECT_TRUE(Messages().empty()) << f.name;
    EXPECT_EQ(std::string(f.field), f.accepted) << f.name;
    // A refused text after it puts back the text last left.
    ASSERT_TRUE(plat::ReplaceText(page, f.id, f.above));
    ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
    EXPECT_EQ(plat::GetDlgItemText(page, f.id), f.accepted) << f.name;
    EXPECT_EQ(std::string(f.field), f.accepted) << f.name;
    ASSERT_TRUE(plat::ReplaceText(page, f.id, shown));
    ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
  }
  EXPECT_EQ(s.sliceFrequency, 1000.0f);
}

TEST_F(CsdTimeFrequencyTest, EveryFieldOpensInsideItsRangeAndEachRunRaisesItsWindow) {
  plat::Hwnd page = Measured();
  ASSERT_NE(page, nullptr);
  ASSERT_STREQ(MlsSettings.windowWidthText, "30000");  // the acquisition's own default
  struct Field {
    int32_t id;
    double low, high;  // the range its run refuses outside of
    const char* what;
  } fields[] = {
      {10191, 5, 1000, "STFT window half width"},
      {10194, 1, 89, "STFT base level"},
      {10195, 1, 20, "STFT increment"},
      {10181, 1, 10, "burst cycles"},
      {10180, FrequencyGrid[0], FrequencyGrid[749], "burst frequency"},
      {10258, 0.1, 50, "wavelet width"},
      {10262, 0.1, 8, "wavelet scale"},
      {10252, 0.1, 90000000, "wavelet base level"},
      {10253, 0.1, 90000000, "wavelet increment"},
      {10269, -10, 10, "IR shift"},
  };
  for (const Field& f : fields) {
    const std::string text = plat::GetDlgItemText(page, f.id);
    ASSERT_FALSE(text.empty()) << f.what;
    const double v = std::atof(text.c_str());
    EXPECT_GE(v, f.low) << f.what << " opens at \"" << text << "\"";
    EXPECT_LE(v, f.high) << f.what << " opens at \"" << text << "\"";
  }

  // "Plot Map" on what the page shows: no refusal, the map drawn, its window in front.
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(page, 10183));
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  const std::string half = plat::GetDlgItemText(page, 10191);
  EXPECT_EQ(plat::GetDlgItemText(page, 30),
            "Run: 74 of 74 Loc = 365  Width = " + std::to_string(2 * std::atoi(half.c_str())));
  EXPECT_STREQ(MlsSettings.windowWidthText, "30000") << "the STFT leaves the acquisition's window";
  const auto active = [] {
    return cad_test::ActiveWindowInMenu(plat::ReadMenu(plat::GetMenu(FrameWindow)));
  };
  EXPECT_EQ(active().rfind("Spectrogram Frequency-Time", 0), 0u) << active();

  // "Run Analysis" draws into the wavelet window, which comes to the front.
  ASSERT_TRUE(plat::PressButton(page, 10257));  // constant width: a quick run
  ASSERT_TRUE(plat::PressButton(page, 10250));
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  EXPECT_EQ(active().rfind("Wavelets Spectrogram Frequency-Time", 0), 0u) << active();
}

TEST_F(CsdTimeFrequencyTest, WaveletFileKeepsTheMapTheSettingsAndTheRotateFlag) {
  plat::Hwnd page = ShowCsdTab();
  ASSERT_NE(page, nullptr);
  for (int32_t t = 0; t < 600; ++t) WaveletResultMap[t][300] = 1000.0f;  // 30 dB
  ASSERT_TRUE(plat::ReplaceText(page, 10252, "22.0"));
  ASSERT_TRUE(plat::PressButton(page, 10273));  // "Rotate"
  ASSERT_EQ(WaveletRotateFlag(), 1);
  const std::string path = folder_ + "/rotated.wvl";
  plat::QueueFileAnswer(path);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kSaveWaveletFile));
  plat::PumpMessages();
  std::vector<uint8_t> bytes(size_t(kWaveletFileImageSize) + 1);
  ASSERT_EQ(plat::ReadWholeFile(path.c_str(), bytes.data(), bytes.size()).bytesRead, size_t(kWaveletFileImageSize));
  int32_t rotate = 0;
  std::memcpy(&rotate, bytes.data() + 1816800, 4);
  EXPECT_EQ(rotate, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 1817044), "22.0");

  // Cleared, unrotated, another base; then the file opened again.
  ASSERT_TRUE(plat::PressButton(page, 10137));
  ASSERT_TRUE(plat::PressButton(page, 10273));
  ASSERT_TRUE(plat::ReplaceText(page, 10252, "50.0"));
  EXPECT_EQ(WaveletRotateFlag(), 0);
  plat::QueueFileAnswer(path);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kOpenWaveletFile));
  plat::PumpMessages();
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  EXPECT_EQ(WaveletResultMap[123][300], 1000.0f);
  EXPECT_EQ(WaveletRotateFlag(), 1);
  EXPECT_STREQ(CsdSettings.waveletBaseText, "22.0");
  // The open page shows what the file holds.
  EXPECT_EQ(plat::GetDlgItemText(page, 10252), "22.0");
  EXPECT_TRUE(plat::IsDlgButtonChecked(page, 10273));
  // Rotated: row 40 across, grid point 300 up; 30 dB in (28, 30], band 3.
  const ClientSize wave = ChildClientSize[kWinWaveletSpectrogram];
  WaveletView v;
  v.width = wave.width, v.height = wave.height;
  const int32_t x = int32_t(62 + 40 * (wave.width - 80.0) / 576) | 1;
  // Of the cell's two rows, the odd one: the dotted lines dot even rows.
  const double yc = WaveletRotatedY(v, 300);
  const int32_t y = int32_t(yc - 1) % 2 != 0 ? int32_t(yc - 1) : int32_t(yc + 1) - 1;
  EXPECT_EQ(PaintAndRead(kWinWaveletSpectrogram, x, y), BandColour(3));
}

}  // namespace
}  // namespace kv
