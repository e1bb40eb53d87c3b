/*
 * Paints the decay slices of a waterfall, or the difference of two saved sets, as an oblique
 * picture with a back wall, a side wall and a floor. A view gathers the settings and table
 * pointers once, and both painting steps derive the same projection from it. The frame step also
 * fills the shared FrequencyGrid and FrequencyGridColumns for the window's width and range, and
 * the slice step reads FrequencyGrid back, so the frame has to be painted first. The frame needs
 * no slice data and also serves a tone-burst view.
 */
#include "measurement/screens/csd_waterfall.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "crossover/plots/cad_scales.h"
#include "measurement/processing/csd_decay.h"
#include "measurement/screens/frequency_plot_mapping.h"
#include "numerics/frequency_ranges.h"
#include "shell/axis_labels.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

using plat::Rgb;

// Cuts the fraction off, so 12.9 becomes 12. The clamp comes before the cast because turning a
// double outside the int32_t range into an integer is undefined; a NaN or infinity becomes 0.
int32_t Px(double v) {
  return std::isfinite(v) ? int32_t(std::clamp(v, -1e6, 1e6)) : 0;
}

// The tick frequencies of the axis: 1-2-..-9 steps of each decade.
std::vector<double> TickFrequencies(double start, double stop) {
  std::vector<double> ticks;
  // The limit of stop + 1.0 lets the stop frequency in as the last tick. From 20 to 20000 the
  // ticks run 20, 30 .. 100, 200 .. 1000, 2000 .. 10000, 20000.
  for (double f = start; f < stop + 1.0;) {
    ticks.push_back(f);
    f += f < 10 ? 1 : f < 100 ? 10 : f < 1000 ? 100 : f < 10000 ? 1000 : 10000;
  }
  return ticks;
}

// The label of a tick, empty where the axis shows none.
std::string TickLabel(double f, double start) {
  char text[32] = "";
  // The equality tests hold because steps from a whole start stay exact in a double. Ticks such as
  // 7, 9, 50, 70 and 90 stay blank, as does a start below 7; 2000 reads "2k".
  if ((f > start && f < 7) || f == 8 || (f >= 10 && f < 50) || f == 60 || f == 80 ||
      (f >= 100 && f < 500) || f == 600)
    std::snprintf(text, sizeof text, "%.0f", f);
  else if ((f >= 1000 && f < 5000) || f == 6000 || f == 8000 || (f >= 10000 && f < 50000) ||
           f == 60000 || f == 80000)
    std::snprintf(text, sizeof text, "%.0fk", f / 1000.0);
  return text;
}

void TextCsdWaterfall(plat::Dc& dc, double x, double y, const std::string& text) {
  dc.TextOut(Px(x), Px(y), text.c_str());
}

// The difference of the saved sets shown in compare mode.
double Difference(const CsdWaterfallView& v, int32_t s, int32_t j) {
  const double d1 = CsdSetValue(v.block, 1, s, j), d2 = CsdSetValue(v.block, 2, s, j);
  return v.invert == 1 ? d2 - d1 : d1 - d2;
}

// DrawCsdSlices divides by the result, so it must not be 0.
int32_t Resolution(const CsdWaterfallView& v) {
  return v.resolution > 0 ? v.resolution : 1;
}

}  // namespace

double CsdProjection::XOf(double f) const {
  return a * std::log10(f) + b;
}

// The height less 40 pixels is shared out as 18 units of u, and the start and stop frequencies
// land on x 80 and W - 45. For W 725 and 20 to 20000 Hz, a is 600 / 3 = 200 and b about -180.2, so
// 200 Hz falls on x 280. The stop must differ from the start, or the divisor is log10(1) = 0.
CsdProjection MakeCsdProjection(const CsdWaterfallView& v) {
  CsdProjection p;
  p.W = v.width;
  p.u = (v.height - 40) / 18.0;
  const double start = RangeStartHz(v.startCode), stop = RangeStopHz(v.stopCode);
  p.a = (v.width - 125) / std::log10(stop / start);
  p.b = 80.0 - p.a * std::log10(start);
  return p;
}

// The view holds pointers to the slice table and the comparison block, not copies, so a paint
// shows whatever they hold at that moment.
CsdWaterfallView CurrentCsdWaterfallView(int32_t width, int32_t height) {
  CsdWaterfallView v;
  v.width = width;
  v.height = height;
  v.rows = CsdSliceCurves;
  v.block = CsdComparisonBlock;
  v.mode = CsdSettings.displayMode;
  v.invert = CsdSettings.invert;
  v.timeStepIndex = CsdSettings.timeStepIndex;
  v.sliceOn = CsdSettings.sliceOn;
  v.sliceFrequency = CsdSettings.sliceFrequency;
  v.rateIndex = CsdSourceRateIndex();
  v.startCode = FrequencyRangeCodes[0];
  v.stopCode = FrequencyRangeCodes[1];
  v.centre = int32_t(ScaleWhole(kScaleSplCentre));
  v.resolution = int32_t(ScaleWhole(kScaleSplResolution));
  return v;
}

void PaintCsdWaterfallView(plat::Dc& dc, const CsdWaterfallView& v) {
  if (!SharedGdiObjects.created || v.rows == nullptr || v.block == nullptr) return;
  PaintWaterfallFrame(dc, v, false);
  DrawCsdSlices(dc, v);
}

void PaintWaterfallFrame(plat::Dc& dc, const CsdWaterfallView& v, bool toneBurst) {
  if (!SharedGdiObjects.created) return;
  const auto& g = SharedGdiObjects;
  const CsdProjection p = MakeCsdProjection(v);
  const double W = v.width, H = v.height, u = p.u;
  const double start = RangeStartHz(v.startCode), stop = RangeStopHz(v.stopCode);

  const plat::Pen oldPen = dc.SelectPen(g.PenBlue2);
  dc.Rectangle(2, 18, v.width - 5, v.height - 20);

  // The grid and its pixel columns for this window.
  float x = 80.0f;
  // x moves on before it is used, so point 0 lies one step right of 80, as in Column(). With W 875
  // the step is about 1 pixel and point 0 lies near x 81. The power of ten is the inverse of XOf.
  for (int32_t i = 0; i < kGridPoints; ++i) {
    x += float(W - 125.0) * (1.0f / 750.0f);
    FrequencyGrid[i] = float(std::pow(10.0, (x - p.b) / p.a));
    FrequencyGridColumns[i] = int32_t(x);
  }

  // The foot of the back wall, 11 units below its top at 25; slice 0 stands on it in the level
  // modes. With u 20 this is row 245.
  const double base = 25.0 + 11.0 * u;
  const int32_t baseRow = Px(base);
  for (int32_t j = 0; j <= 11; ++j)
    for (int32_t px = 80; px < W - 45; px += 2) dc.SetPixel(px, Px(25 + j * u), kPlotGridGreen);
  // A window 40 pixels high or less gives a u of 0 or below, for which the slant 12 / u has no
  // use.
  if (u > 0) {
    // The side wall's lines go 12 pixels left for each unit down. Over the floor's 6 units that is
    // 72 pixels, from x 80 to x 8, where the vertical line at x 7 closes the wall.
    for (int32_t k = 0; k <= 11; ++k)
      for (int32_t l = baseRow; l < 25 + 17 * u; l += 2)
        dc.SetPixel(Px(80 - (l - base) * 12 / u), l - Px(k * u), kPlotGridGreen);
  }
  for (int32_t y = Px(25 + 6 * u); y < 25 + 17 * u; y += 2) dc.SetPixel(7, y, kPlotGridGreen);
  const double floorEnd = toneBurst ? W - 45 : W - 38;
  for (int32_t i = 11; i <= 17; ++i)
    for (int32_t px = 80 - 12 * (i - 11); px < floorEnd - 12 * (i - 11); px += 2)
      dc.SetPixel(px, Px(25 + i * u), kPlotGridGreen);
  const std::vector<double> ticks = TickFrequencies(start, stop);
  for (double f : ticks) {
    const double xf = p.XOf(f);
    for (int32_t y = 25; y < base; y += 2) dc.SetPixel(Px(xf), y, kPlotGridGreen);
    if (u > 0)
      for (int32_t l = baseRow; l < 25 + 17 * u; l += 2)
        dc.SetPixel(Px(xf - (l - base) * 12 / u), l, kPlotGridGreen);
  }

  dc.SelectPen(g.PenRed1);
  dc.MoveTo(80, baseRow);
  dc.LineTo(v.width - 45, baseRow);

  dc.SetBkMode(plat::BkMode::Transparent);
  const plat::Font oldFont = dc.SelectFont(g.FontHelv);
  dc.SelectPen(g.PenBlack1);
  // The unit and the decades first: in a window too narrow for every label, the labels between
  // them give way rather than run into one another.
  AxisLabelRow row(dc, Px(H - 15));
  row.Write(Px(p.XOf(100000.0) - 75), "Hz");
  const auto isDecade = [](double f) {
    // log10 may come out a hair off a whole number, hence the tolerance.
    const double d = std::log10(f);
    return std::abs(d - std::round(d)) < 1e-9;
  };
  for (const bool decades : {true, false})
    for (double f : ticks) {
      const std::string label = TickLabel(f, start);
      if (!label.empty() && isDecade(f) == decades)
        row.Write(Px(p.XOf(f) - 77 - 1), label.c_str());
    }

  const double fs = CsdRateHz(v.rateIndex);
  const double P = CsdTimeStepSamples(v.timeStepIndex);
  char text[64];
  if (toneBurst) {
    // Time columns 0, 66.7, 133.3 .. 400 of the burst map.
    TextCsdWaterfall(dc, W - 41, Px(11 * u + 20), "0.0 ms");
    for (int32_t k = 1; k <= 6; ++k) {
      // The time of column 200k / 3, each column being burstResolution samples. With 4 samples, k
      // 3 and 48000 Hz this is 4 * 200 * 1000 / 48000 = 16.67 ms.
      std::snprintf(text, sizeof text, "%.2f ms ", v.burstResolution * (200.0 * k / 3.0) * 1000.0 / fs);
      TextCsdWaterfall(dc, W - 37 - 12 * k, Px((11 + k) * u + 20), text);
    }
  } else if (v.mode != kCsdShowDifference) {
    TextCsdWaterfall(dc, W - 41, Px(11 * u + 20), "0.0 ms");
    for (int32_t k = 1; k <= 6; ++k) {
      // Six slices make one unit of depth, so label k stands at slice 6k, which lies P * 6k
      // samples after the first; the factor 6000 includes the change to milliseconds. P 8 at 48000
      // Hz gives 1.00 ms for k 1.
      std::snprintf(text, sizeof text, "%.2f ms ", P * 6000.0 * k / fs);
      TextCsdWaterfall(dc, W - 37 - 12 * k, Px((11 + k) * u + 20), text);
    }
    if (v.mode == kCsdShowSet1 || v.mode == kCsdShowSet2) {
      dc.SelectFont(g.FontSystem);
      TextCsdWaterfall(dc, v.width / 2 - 80, H - 43,
                       v.mode == kCsdShowSet1 ? "Showing CSD1" : "Showing CSD2");
    }
  } else {
    dc.SetBkMode(plat::BkMode::Opaque);
    static constexpr int32_t kX[6] = {56, 68, 80, 92, 102, 116};
    // Difference slices stand on the zero plane at unit 5 instead of the foot at unit 11, so the
    // time labels step down from there.
    for (int32_t k = 1; k <= 6; ++k) {
      std::snprintf(text, sizeof text, k < 6 ? "%.2f " : "%.2f ms", P * 6000.0 * k / fs);
      TextCsdWaterfall(dc, W - kX[k - 1], Px((5 + k) * u + 20), text);
    }
    TextCsdWaterfall(dc, W - 33, Px(11 * u + 19), "dB");
    dc.SelectFont(g.FontSystem);
    TextCsdWaterfall(dc, v.width / 2 - 100, H - 43,
                     v.invert == 1 ? "Showing CSD2 - CSD1" : "Showing CSD1 - CSD2");
    dc.SetBkMode(plat::BkMode::Transparent);
  }

  dc.SelectFont(g.FontHelv);
  const int32_t R = Resolution(v);
  for (int32_t l = 0; l <= 10; ++l) {
    // With R 5 the difference scale runs from 25 to -25, and the level scale with centre 90 from
    // 100 down to 50. levelY in DrawCsdSlices has the same two scales built in, so both must
    // change together.
    const double value = v.mode == kCsdShowDifference ? 5.0 * R - l * R : v.centre + 2.0 * R - l * R;
    std::snprintf(text, sizeof text, "%.0f", value);
    text[4] = '\0';
    TextCsdWaterfall(dc, v.mode == kCsdShowDifference ? W - 33 : W - 41, Px(l * u + 19), text);
  }
  TextCsdWaterfall(dc, toneBurst ? W - 22 : W - 21, 19, "dB");

  const plat::Brush oldBrush = dc.SelectBrush(g.BrushYellow);
  dc.SelectPen(g.PenBlue2);
  // The font is chosen before TextExtent measures the title, since the box is fitted to that
  // width.
  dc.SelectFont(g.FontSystem);
  const char* title =
      toneBurst ? "ToneBurst Spectrum vs. Frequency" : "Cumulative Spectrum vs. Frequency";
  const PlotTitlePlace box =
      FitPlotTitle(v.width, {v.width / 2 - 150, v.width / 2 + 155, v.width / 2 - 120},
                   dc.TextExtent(title).cx);
  dc.RoundRect(box.boxLeft, 1, box.boxRight, kPlotTitleBoxBottom, 15, 15);
  TextCsdWaterfall(dc, box.textX, 2, title);
  dc.SelectBrush(oldBrush);
  dc.SelectFont(oldFont);
  dc.SelectPen(oldPen);
}

// Draws from slice 0 at the back to the front, each slice 2 pixels further left and u / 6 lower,
// so nearer slices paint over those behind. FrequencyGrid must already hold this window's
// frequencies.
void DrawCsdSlices(plat::Dc& dc, const CsdWaterfallView& v) {
  if (!SharedGdiObjects.created || v.rows == nullptr || v.block == nullptr) return;
  const auto& g = SharedGdiObjects;
  const CsdProjection p = MakeCsdProjection(v);
  const double u = p.u;
  const double R = Resolution(v);
  const double top = 25.0, bottom = 25.0 + 11.0 * u;
  const bool compare = v.mode == kCsdShowDifference;
  const double nyquist = CsdAnalysisLimitHz(v.rateIndex);
  const double zero = 25.0 + 5.0 * u;
  const double yb = compare ? zero : bottom;
  // std::clamp needs an upper bound that is not below the lower one; max() keeps that true when u
  // is negative.
  auto clampY = [&](double y) { return std::clamp(y, top, std::max(top, bottom)); };
  // The y of slice s at point j, before the shift of the slice; `cut` applies
  // the slice-at-frequency cut and the Nyquist rule.
  auto levelY = [&](int32_t s, int32_t j, bool cut) {
    const bool beyond = cut && v.sliceOn == 1 && FrequencyGrid[j] >= v.sliceFrequency;
    if (compare) {
      // One unit stands for R dB: with u 20 and R 5 a difference of +6 dB rises 24 pixels above
      // the zero plane.
      double y = beyond ? zero : zero - (u / R) * Difference(v, s, j);
      y = clampY(y);
      if (cut && FrequencyGrid[j] > nyquist) y = zero;
      return y;
    }
    const double value = beyond ? -120.0 : v.rows[kCsdFirstSliceRow + s][j];
    // Stored levels lie 90 below the labelled ones: with centre 90 and R 5 a stored 10 gives y 25,
    // the row labelled 100. With u 20 the -120 of a cut point gives 545, which the clamp lays on
    // the foot at 245.
    return clampY(25.0 + 2.0 * u + (u / R) * (v.centre - 90.0 - value));
  };

  const plat::Pen oldPen = dc.CurrentPen();
  std::vector<plat::Point> outline(kGridPoints);
  for (int32_t s = 0; s < kCsdSliceCount; ++s) {
    if (v.rows[kCsdFirstSliceRow + s][kCsdFlagEntry] != 1.0f) continue;
    const double dy = s * u / 6.0;
    // The pens run up from 0 to 17 and then back from 36 to 19 for slices 18 to 35, so
    // ColourRampPens needs at least 37 entries.
    dc.SelectPen(g.ColourRampPens[size_t(s <= 17 ? s : 54 - s)]);
    for (int32_t j = 0; j < kGridPoints; ++j) {
      const double xj = p.Column(j) - 2.0 * s;
      const double y = levelY(s, j, true);
      // Three strokes side by side close the gaps that open when the grid step is wider than a
      // pixel.
      for (int32_t d = -1; d <= 1; ++d) {
        dc.MoveTo(Px(xj + d), Px(yb + dy));
        dc.LineTo(Px(xj + d), Px(y + dy));
      }
      outline[size_t(j)] = {Px(xj), Px(y + dy)};
    }
    // The outline waits until the strokes are done, or the next columns' strokes would cover parts
    // of it.
    dc.SelectPen(g.PenBlack1);
    dc.MoveTo(outline[0].x, outline[0].y);
    for (const auto& pt : outline) dc.LineTo(pt.x, pt.y);
  }

  if (v.sliceOn == 1) {
    // The last grid point below the slice frequency (the last point when the
    // frequency lies beyond the grid).
    int32_t K = kGridPoints - 1;
    for (int32_t j = 0; j < kGridPoints; ++j)
      if (FrequencyGrid[j] >= v.sliceFrequency) {
        K = std::max(j - 1, 0);
        break;
      }
    dc.SelectPen(g.PenMagenta2);
    for (int32_t s = 0; s < kCsdSliceCount; ++s) {
      const int32_t px = Px(p.Column(K) - 2.0 * s);
      const int32_t py = Px(levelY(s, K, false) + s * u / 6.0);
      if (s == 0)
        dc.MoveTo(px, py);
      else
        dc.LineTo(px, py);
    }
  }
  dc.SelectPen(oldPen);
}

void PaintCsdWaterfall(plat::Hwnd, plat::Dc& dc) {
  const ClientSize size = ChildClientSize[kWinCsdFrequencyDomain];
  PaintCsdWaterfallView(dc, CurrentCsdWaterfallView(size.width, size.height));
}

}  // namespace kv
