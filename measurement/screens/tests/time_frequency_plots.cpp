// The three time-frequency painters drawn into images: the colour-band rule
// by tables, the composed cells against a straightforward band loop pixel for
// pixel, the sweep view's colour cycle, the single-frequency level mapping,
// the wavelet map's rotated layout, curves and the one blank paint after an
// abort.
#include "measurement/screens/time_frequency_plots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "measurement/processing/csd_decay.h"
#include "platform/draw.h"
#include "shell/child_creators.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {
namespace time_frequency_plots_test {

constexpr int32_t kW = 1000, kH = 700;

struct Rows {
  Rows(int32_t rows, int32_t cols, float fill) : data(size_t(rows) * cols, fill), pointers(size_t(rows)) {
    for (int32_t r = 0; r < rows; ++r) pointers[size_t(r)] = &data[size_t(r) * cols];
  }
  float* operator[](int32_t r) { return pointers[size_t(r)]; }
  std::vector<float> data;
  std::vector<float*> pointers;
};

plat::Colour StepColour(int32_t step) {
  return ColourRampColour(step <= 18 ? step : 55 - step);
}

class TimeFrequencyPlotTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
  }
  template <class View, class Painter>
  plat::Image Paint(const View& v, Painter painter) {
    plat::Image image(v.width, v.height);
    auto dc = plat::MakeImageDc(image);
    painter(*dc, v);
    return image;
  }
  // The band loop as written: band 0 first, every cell a rectangle in its
  // band's pen and brush.
  static plat::Image BandLoop(const std::vector<BandCell>& cells, int32_t w, int32_t h) {
    plat::Image image(w, h);
    auto dc = plat::MakeImageDc(image);
    const auto& g = SharedGdiObjects;
    for (int32_t b = 0; b < 37; ++b)
      for (const BandCell& c : cells)
        if (c.band == b) {
          const int32_t entry = DisplayStepRampEntry(36 - b);
          dc->SelectPen(g.ColourRampPens[size_t(entry)]);
          dc->SelectBrush(g.ColourRampBrushes[size_t(entry)]);
          dc->Rectangle(c.left, c.top, c.right, c.bottom);
        }
    return image;
  }
  static plat::Image Composed(const std::vector<BandCell>& cells, int32_t w, int32_t h) {
    plat::Image image(w, h);
    auto dc = plat::MakeImageDc(image);
    PaintBandCells(*dc, cells, w, h);
    return image;
  }
};

TEST(ColourBandTest, BandsOfTheStftAndWaveletRules) {
  struct Case {
    double v, lo, inc;
    int32_t band;
  } cases[] = {
      // STFT, Base 20, Inc 2: bounds at stored -70 + 2b.
      {-60.0, 20 - 90.0, 2.0, 4},    // displayed 30: (28, 30]
      {-59.99, 20 - 90.0, 2.0, 5},
      {5.0, 20 - 90.0, 2.0, 36},     // displayed 95 > 92
      {-70.0, 20 - 90.0, 2.0, -1},   // at Base: background
      {-69.99, 20 - 90.0, 2.0, 0},
      // Wavelet dB: 1000 is 30 dB.
      {30.0, 20.0, 2.0, 4},
      {100.0, 20.0, 2.0, 36},
      // Wavelet linear: (20, 22] is band 0, above 92 band 36.
      {20.5 + 1e-11, 20.0, 2.0, 0},
      {22.0 + 1e-11, 20.0, 2.0, 1},
      {21.9 + 1e-11, 20.0, 2.0, 0},
      {92.5, 20.0, 2.0, 36},
  };
  for (const Case& c : cases) EXPECT_EQ(ColourBandOf(c.v, c.lo, c.inc), c.band) << c.v;
  // Band 4 is painted in display step 32.
  EXPECT_EQ(DisplayStepRampEntry(36 - 4), 23);
  EXPECT_EQ(DisplayStepRampEntry(0), 0);
  EXPECT_EQ(DisplayStepRampEntry(36), 19);
}

TEST_F(TimeFrequencyPlotTest, ComposedCellsEqualTheBandLoopPixelForPixel) {
  // A small map of mixed levels, so that cells of many bands overlap.
  Rows stft(80, 757, -150.0f), wave(600, 757, 0.0f);
  for (int32_t i = 0; i < 74; ++i)
    for (int32_t j = 0; j < 750; ++j) stft[i][j] = float(-70 + 40 * std::sin(i * 0.7 + j * 0.13));
  for (int32_t t = 0; t < 600; ++t)
    for (int32_t j = 0; j < 750; ++j) wave[t][j] = float(std::pow(10.0, 2 + 3 * std::sin(t * 0.05 + j * 0.11)));
  StftView s;
  s.width = 320, s.height = 240, s.map = stft.pointers.data();
  const std::vector<BandCell> sc = StftCells(s);
  ASSERT_GT(sc.size(), 1000u);
  EXPECT_TRUE(Composed(sc, 320, 240) == BandLoop(sc, 320, 240));
  WaveletView w;
  w.width = 320, w.height = 240, w.map = wave.pointers.data();
  for (int32_t rotate : {0, 1}) {
    w.rotate = rotate;
    const std::vector<BandCell> wc = WaveletCells(w);
    ASSERT_GT(wc.size(), 1000u);
    EXPECT_TRUE(Composed(wc, 320, 240) == BandLoop(wc, 320, 240)) << rotate;
  }
}

TEST_F(TimeFrequencyPlotTest, StftCellsTakeTheirBandColourAndOutOfRangeSettingsPaintNone) {
  Rows map(80, 757, -60.0f);  // displayed 30 dB: band 4
  for (int32_t j = 500; j < 750; ++j)
    for (int32_t i = 0; i < 74; ++i) map[i][j] = 5.0f;  // displayed 95 dB: dark red
  StftView v;
  v.width = kW, v.height = kH, v.map = map.pointers.data();
  v.startCode = 3, v.stopCode = 5;
  const double u = (kH - 40) / 36.0, Wt = kW - 80.0;
  // Row 9's cell, off the dotted lines (odd x, between grid rows).
  auto at = [&](int32_t j) { return plat::Point{int32_t(60 + (j + 1) * Wt / 750.0) | 1, int32_t(20 + 9 * u / 2)}; };
  const plat::Image image = Paint(v, PaintStftView);
  EXPECT_EQ(image.Pixel(at(300).x, at(300).y), StepColour(32));
  EXPECT_EQ(image.Pixel(at(600).x, at(600).y), StepColour(0));
  for (auto [base, inc] : {std::pair{90.0, 2.0}, {0.5, 2.0}, {20.0, 25.0}}) {
    v.base = base, v.increment = inc;
    const plat::Image none = Paint(v, PaintStftView);
    EXPECT_EQ(none.Pixel(at(300).x, at(300).y), StepColour(36)) << base << " " << inc;
    EXPECT_EQ(none.Pixel(at(600).x, at(600).y), StepColour(36)) << base << " " << inc;
  }
}


// The maps' scale texts and the burst frequency are read whole inside their ranges; a refused
// text draws at the page's start-up value (STFT and wavelet base 20, increment 2; 1000 Hz), never
// at the number it starts with ("5x" is not 5) nor at a non-finite value.
TEST_F(TimeFrequencyPlotTest, ScaleTextsAreReadWholeAndARefusedOneDrawsAtItsStartUpValue) {
  struct Case {
    char* field;
    const char* text;
    double want;
  };
  CsdPageSettings& s = CsdSettings;
  const char* const kRefusedEverywhere[] = {"nan", "inf", "-inf", "1e300", "", "abc",
                                            "5x", "7 7", "-1"};
  std::vector<Case> cases = {
      {s.stftBaseText, "1", 1.0},           {s.stftBaseText, " 4.5e1 ", 45.0},
      {s.stftBaseText, "89", 89.0},         {s.stftBaseText, "0.99", 20.0},
      {s.stftBaseText, "89.01", 20.0},      {s.stftIncrementText, "1", 1.0},
      {s.stftIncrementText, "20", 20.0},    {s.stftIncrementText, "0.5", 2.0},
      {s.stftIncrementText, "20.5", 2.0},   {s.waveletBaseText, "0.1", 0.1},
      {s.waveletBaseText, "1e3", 1000.0},   {s.waveletBaseText, "0.05", 20.0},
      {s.waveletIncrementText, "9e7", 9e7}, {s.waveletIncrementText, "90000001", 2.0},
      {s.burstFrequencyText, "2500.5", 2500.5}, {s.burstFrequencyText, "1", 1.0},
      {s.burstFrequencyText, "100000", 100000.0}, {s.burstFrequencyText, "0.5", 1000.0},
      {s.burstFrequencyText, "200000", 1000.0},
  };
  for (char* field : {s.stftBaseText, s.stftIncrementText, s.waveletBaseText,
                      s.waveletIncrementText, s.burstFrequencyText}) {
    const double initial = field == s.burstFrequencyText ? 1000.0
                           : field == s.stftIncrementText || field == s.waveletIncrementText
                               ? 2.0
                               : 20.0;
    for (const char* text : kRefusedEverywhere) cases.push_back({field, text, initial});
  }
  const CsdPageSettings startUp;
  for (const Case& c : cases) {
    CsdSettings = startUp;
    CopyFieldText(c.field, kCsdTextSize, c.text);
    const StftView sv = CurrentStftView(kW, kH);
    const WaveletView wv = CurrentWaveletView(kW, kH);
    const ToneBurstView bv = CurrentToneBurstView(kW, kH);
    const double got = c.field == s.stftBaseText             ? sv.base
                       : c.field == s.stftIncrementText      ? sv.increment
                       : c.field == s.waveletBaseText        ? wv.base
                       : c.field == s.waveletIncrementText   ? wv.increment
                                                             : bv.tone;
    EXPECT_EQ(got, c.want) << "\"" << c.text << "\"";
  }
  CsdSettings = startUp;
}

// Both maps in the window size they open at (300 x 250, a client of 287 x 221): the yellow
// title box covers neither the key's values and boxes at the left nor the wavelet map's column
// at the right, and the STFT's time column stands right of the key's colour boxes.
TEST_F(TimeFrequencyPlotTest, TitleBoxesAndTimeColumnKeepOffTheKeys) {
  constexpr int32_t kSmallW = 287, kSmallH = 221;
  constexpr plat::Colour kTitleYellow = plat::Rgb(255, 255, 64);
  Rows stft(80, 757, -60.0f);
  Rows wavelet(600, 757, 1.0f);
  StftView sv;
  sv.width = kSmallW, sv.height = kSmallH, sv.map = stft.pointers.data();
  WaveletView wv;
  wv.width = kSmallW, wv.height = kSmallH, wv.map = wavelet.pointers.data();
  const auto yellowIn = [&](const plat::Image& image, int32_t x0, int32_t x1) {
    int32_t n = 0;
    for (int32_t y = 0; y < 26; ++y)
      for (int32_t x = std::max(0, x0); x < std::min(x1, kSmallW); ++x)
        n += image.Pixel(x, y) == kTitleYellow ? 1 : 0;
    return n;
  };
  std::vector<plat::Dc::TracedText> texts;
  plat::Dc::TraceTexts(&texts);
  const plat::Image s = Paint(sv, PaintStftView);
  plat::Dc::TraceTexts(nullptr);
  // The key: values from x 1, colour boxes 25..39; the title box starts right of all that.
  EXPECT_EQ(yellowIn(s, 0, 40), 0) << "the STFT title box over its key";
  int32_t timeLabels = 0;
  for (const plat::Dc::TracedText& t : texts) {
    // "ms" and the time labels down the column (not the frequency row along the foot).
    const bool timeColumn = t.cell.left > 30 && t.cell.left < 60 && t.cell.top > 20 &&
                            t.cell.bottom < kSmallH - 20;
    if (t.text == "ms" || timeColumn) {
      EXPECT_GE(t.cell.left, 40) << "\"" << t.text << "\" over the key's boxes";
      EXPECT_EQ(yellowIn(s, t.cell.left, t.cell.right), 0) << t.text;
      ++timeLabels;
    }
  }
  EXPECT_GT(timeLabels, 1);
  EXPECT_GT(yellowIn(s, 0, kSmallW), 0) << "the title box is drawn";

  const plat::Image w = Paint(wv, PaintWaveletView);
  EXPECT_EQ(yellowIn(w, 0, 55), 0) << "the wavelet title box over its key";
  EXPECT_EQ(yellowIn(w, kSmallW - 22, kSmallW), 0) << "the wavelet title box over its right column";
  EXPECT_GT(yellowIn(w, 0, kSmallW), 0) << "the title box is drawn";
}

TEST_F(TimeFrequencyPlotTest, WaveletLayoutsCurvesAndTheAbortedPaint) {
  Rows map(600, 757, 0.0f);
  map[0][749] = 1e10f;  // 100 dB: dark red
  for (int32_t t = 0; t < 600; ++t) map[t][300] = 1000.0f;  // 30 dB: band 4
  for (int32_t t = 0; t < 600; ++t) map[t][600] = 1e9f;     // 90 dB: above every band
  WaveletView v;
  v.width = kW, v.height = kH, v.map = map.pointers.data();
  v.startCode = 3, v.stopCode = 5;
  const double u = (kH - 40) / 36.0, Wt = kW - 80.0;
  // Normal: column 300 at row 40 (y = 20 + 40 u / 16), odd x.
  const int32_t x300 = int32_t(60 + 301 * Wt / 750.0) | 1;
  const int32_t y40 = int32_t(20 + 40 * u / 16);
  EXPECT_EQ(Paint(v, PaintWaveletView).Pixel(x300, y40), StepColour(32));
  // Rotated: grid point 749 is the top row at y = 20; row 0 at x = 62.
  v.rotate = 1;
  EXPECT_DOUBLE_EQ(WaveletRotatedY(v, 749), 20.0);
  EXPECT_DOUBLE_EQ(WaveletRotatedY(v, -1), kH - 24.0);
  const plat::Image rotated = Paint(v, PaintWaveletView);
  EXPECT_EQ(rotated.Pixel(61, 20), StepColour(0));
  // Column 300 runs across at the rotated y of grid point 300.
  EXPECT_EQ(rotated.Pixel(int32_t(62 + 40 * Wt / 576) | 1, int32_t(WaveletRotatedY(v, 300))), StepColour(32));
  // Aborted: no cells.
  v.aborted = 1;
  EXPECT_EQ(Paint(v, PaintWaveletView).Pixel(int32_t(62 + 40 * Wt / 576) | 1, int32_t(WaveletRotatedY(v, 300))),
            StepColour(36));
  v.aborted = 0;
  v.rotate = 0;
  // Curves: the spectrum of an empty column is -90 dB on the bottom clamp;
  // a measured 80 dB one pixel above grid line 26.
  std::vector<float> spl(750, 80.0f);
  v.measuredSpl = spl.data();
  v.showMeasuredSpl = 1;
  v.showWaveletSpl = 1;
  const plat::Image curves = Paint(v, PaintWaveletView);
  const int32_t x100 = int32_t(60 + 101 * Wt / 750.0);
  EXPECT_EQ(curves.Pixel(x100, int32_t(19 + 26 * u)), plat::Rgb(192, 0, 0));
  EXPECT_EQ(curves.Pixel(x100, kH - 21), plat::Rgb(0, 164, 0));
  // The spectrum of column 600: 90 dB, 2.5 rows above the 80 dB line.
  EXPECT_EQ(curves.Pixel(int32_t(60 + 601 * Wt / 750.0), int32_t(19 + 26 * u - (u / 4) * (90 - 80))), plat::Rgb(0, 164, 0));
}

TEST_F(TimeFrequencyPlotTest, AbortedFlagBlanksExactlyOnePaintOfTheWindow) {
  CreateChildWindow(kWinWaveletSpectrogram);
  plat::Hwnd w = WindowHandle(kWinWaveletSpectrogram);
  ASSERT_NE(w, nullptr);
  for (int32_t t = 0; t < 600; ++t)
    for (int32_t j = 0; j < 750; ++j) WaveletResultMap[t][j] = 1e10f;
  const ClientSize size = ChildClientSize[kWinWaveletSpectrogram];
  const double Wt = size.width - 80.0, u = (size.height - 40) / 36.0;
  const int32_t x = int32_t(60 + 301 * Wt / 750.0) | 1, y = int32_t(20 + 40 * u / 16);
  auto pixel = [&] {
    plat::InvalidateWindow(w, true);
    plat::UpdateWindow(w);
    plat::Dc* dc = plat::GetDc(w);
    const plat::Colour c = dc->GetPixel(x, y);
    plat::ReleaseDc(w, dc);
    return c;
  };
  CsdSettings.waveletAborted = 1;
  EXPECT_EQ(pixel(), StepColour(36));
  EXPECT_EQ(CsdSettings.waveletAborted, 0);
  EXPECT_EQ(pixel(), StepColour(0));
}

TEST_F(TimeFrequencyPlotTest, SweepSlicesCycleThirtySevenColoursFromBlack) {
  Rows map(751, 402, -120.0f);
  ToneBurstView v;
  v.width = kW, v.height = kH, v.map = map.pointers.data(), v.sweep = 1;
  v.startCode = 3, v.stopCode = 5;
  const double u = (kH - 40) / 18.0;
  struct Case {
    int32_t slice;
    plat::Colour colour;
  } cases[] = {{0, plat::Rgb(0, 0, 0)},  {1, ColourRampColour(0)},  {2, ColourRampColour(1)},
               {37, plat::Rgb(0, 0, 0)}, {38, ColourRampColour(0)}, {39, ColourRampColour(1)},
               {19, ColourRampColour(36)}};
  for (const Case& c : cases) {
    // Only this slice stands up: 90 dB (stored 0) at every frequency.
    for (int32_t j = 0; j < 750; ++j) {
      std::fill_n(map[j], 400, -120.0f);
      map[j][10 * c.slice] = 0.0f;
    }
    const plat::Image image = Paint(v, PaintToneBurstView);
    const int32_t t = 10 * c.slice, j = 400;
    // Decay analysis's column of point j, shifted 2t/11 left; half-way up the fill.
    const int32_t x = int32_t(80 + (j + 1) * (kW - 125.0) / 750.0 - 2.0 * t / 11);
    const double top = 25 + 2 * u + t * u / 66, floor = 25 + 11 * u + t * u / 66;
    EXPECT_EQ(image.Pixel(x, int32_t((top + floor) / 2)), c.colour) << c.slice;
  }
}

// The tone burst window opens at 250 x 250 on its own: its title box (asked for 255 px wide in
// the single-frequency view, 305 px in the sweep view) closes inside the window, its blue pen on
// both sides of the yellow fill, and holds its title whole. A wide window keeps the box where it
// is asked for, round the window's middle.
TEST_F(TimeFrequencyPlotTest, ToneBurstTitleBoxClosesInsideTheWindowWithItsTitle) {
  constexpr plat::Colour kYellow = plat::Rgb(255, 255, 64), kBlue = plat::Rgb(0, 0, 192);
  constexpr int32_t kRow = 11;  // the middle of the box, rows 1-20
  Rows map(751, 402, -120.0f);
  struct Case {
    int32_t width, sweep;
    const char* title;
    int32_t askedLeft, askedRight;  // the box as asked for, when it fits
  } cases[] = {
      {250, 0, "ToneBurst Response vs. Time", 0, 0},
      {240, 0, "ToneBurst Response vs. Time", 0, 0},
      {250, 1, "ToneBurst Spectrum vs. Frequency", 0, 0},
      {300, 1, "ToneBurst Spectrum vs. Frequency", 0, 0},
      {600, 0, "ToneBurst Response vs. Time", 300 - 120, 300 + 135},
      {600, 1, "ToneBurst Spectrum vs. Frequency", 300 - 150, 300 + 155},
  };
  for (const Case& c : cases) {
    const std::string where = std::to_string(c.width) + (c.sweep ? " sweep" : " single");
    ToneBurstView v;
    v.width = c.width, v.height = 250, v.map = map.pointers.data(), v.sweep = c.sweep;
    std::vector<plat::Dc::TracedText> texts;
    plat::Dc::TraceTexts(&texts);
    const plat::Image image = Paint(v, PaintToneBurstView);
    plat::Dc::TraceTexts(nullptr);
    int32_t firstYellow = -1, lastYellow = -1;
    for (int32_t x = 0; x < c.width; ++x)
      if (image.Pixel(x, kRow) == kYellow) {
        if (firstYellow < 0) firstYellow = x;
        lastYellow = x;
      }
    ASSERT_GE(firstYellow, 0) << where << ": no title box";
    int32_t leftPen = -1, rightPen = -1;
    for (int32_t x = firstYellow - 1; x >= 0 && leftPen < 0; --x)
      if (image.Pixel(x, kRow) == kBlue) leftPen = x;
    for (int32_t x = lastYellow + 1; x < c.width && rightPen < 0; ++x)
      if (image.Pixel(x, kRow) == kBlue) rightPen = x;
    EXPECT_GE(leftPen, 0) << where << ": the box runs past the left edge";
    EXPECT_GE(rightPen, 0) << where << ": the box runs past the right edge";
    const auto title = std::find_if(texts.begin(), texts.end(),
                                    [&](const plat::Dc::TracedText& t) { return t.text == c.title; });
    ASSERT_NE(title, texts.end()) << where << ": title not written";
    EXPECT_GT(title->cell.left, leftPen) << where;
    EXPECT_LT(title->cell.right, rightPen) << where;
    if (c.askedRight > 0) {
      // The 2-pixel pen straddles the box's edges.
      EXPECT_NEAR(leftPen, c.askedLeft, 1) << where;
      EXPECT_NEAR(rightPen, c.askedRight - 1, 1) << where;
    }
  }
}

TEST_F(TimeFrequencyPlotTest, SingleFrequencyLevelsOnTheGridLinesTheirLabelsName) {
  ToneBurstView v;
  v.width = kW, v.height = kH;
  const double u = (kH - 40) / 18.0;
  // T 90, R 5: a stored 0 (90 dB) on grid line 6; 10 dB lower two lines down.
  EXPECT_EQ(ToneBurstPoint(v, 0, 0.0).y, int32_t(6 * u + 20));
  EXPECT_EQ(ToneBurstPoint(v, 200, -10.0).y, int32_t(8 * u + 20));
  EXPECT_EQ(ToneBurstPoint(v, 200, 0.0).x, int32_t(60 + 200 * (kW - 80) / 400.0));
  // Clamps at 25 and H - 22.
  EXPECT_EQ(ToneBurstPoint(v, 0, 100.0).y, 25);
  EXPECT_EQ(ToneBurstPoint(v, 0, -120.0).y, kH - 22);
  // A resolution of 0 reads as 1 dB per division.
  v.dbPerDivision = 0;
  EXPECT_EQ(ToneBurstPoint(v, 0, -2.0).y, int32_t(20 + 6 * u + 2 * u));
}

}  // namespace time_frequency_plots_test
}  // namespace kv
