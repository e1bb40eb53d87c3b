// The "Wavelets Spectrogram Frequency-Time" window: the wavelet map, normal
// (frequency across, time downward) or rotated (time across, frequency
// upward), with the wavelet-spectrum and measured-SPL curves.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "records/driver_record.h"
#include "records/plot_scale_texts.h"
#include "data/side_files_wavelet.h"
#include "measurement/processing/csd_decay.h"
#include "measurement/processing/wavelet_analysis.h"
#include "measurement/screens/time_frequency_plots.h"
#include "numerics/frequency_ranges.h"
#include "shell/axis_labels.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

namespace {

int32_t Px(double v) {
  return std::isfinite(v) ? int32_t(std::clamp(v, -1e6, 1e6)) : 0;
}

bool InRange(const PlotScaleRange& r, double v) {
  return v >= r.low && v <= r.high;
}

// In the map's single precision: a value of 1000 is 30 dB exactly.
double CellValue(const WaveletView& v, float M) {
  return v.linScale == 1 ? M + 1e-11f : 10.0f * std::log10(M + 1e-12f);
}

}  // namespace

int32_t& WaveletRotateFlag() {
  static int32_t fallback = 0;
  if (WaveletFileImage == nullptr) return fallback;
  return reinterpret_cast<WaveletFileLayout*>(WaveletFileImage)->rotate;
}

WaveletView CurrentWaveletView(int32_t width, int32_t height) {
  WaveletView v;
  v.width = width;
  v.height = height;
  v.map = WaveletResultMap;
  const CsdPageSettings& s = CsdSettings;
  v.linScale = s.waveletLinScale;
  // A refused text is drawn at the page's start-up value.
  const CsdPageSettings initial;
  v.base = PlotScaleTextValue(plot_scales::kWaveletBase, s.waveletBaseText,
                              std::strtod(initial.waveletBaseText, nullptr));
  v.increment = PlotScaleTextValue(plot_scales::kWaveletIncrement, s.waveletIncrementText,
                                   std::strtod(initial.waveletIncrementText, nullptr));
  v.timeStepIndex = s.waveletTimeStepIndex;
  v.showWaveletSpl = s.showWaveletSpl;
  v.showMeasuredSpl = s.showMeasuredSpl;
  v.rotate = WaveletRotateFlag();
  // While the workers write the map it is not read.
  v.aborted = s.waveletAborted == 1 || WaveletWorkersRunning() ? 1 : 0;
  v.measuredSpl = CurrentDriverRecord != nullptr ? CurrentDriverRecord->curves.spl_db : nullptr;
  v.rateIndex = CsdSourceRateIndex();
  v.startCode = FrequencyRangeCodes[0];
  v.stopCode = FrequencyRangeCodes[1];
  return v;
}

double WaveletRotatedY(const WaveletView& v, int32_t g) {
  return v.height - 24.0 - (g + 1) * (v.height - 44.0) / 750.0;
}

std::vector<BandCell> WaveletCells(const WaveletView& v) {
  std::vector<BandCell> cells;
  if (v.map == nullptr || v.aborted == 1 || !InRange(plot_scales::kWaveletBase, v.base) ||
      !InRange(plot_scales::kWaveletIncrement, v.increment)) return cells;
  const MapAxis m = MakeMapAxis(v.width, v.startCode, v.stopCode);
  const double u = (v.height - 40) / 36.0;
  auto add = [&](double x, double y, float M) {
    const int32_t band = ColourBandOf(CellValue(v, M), v.base, v.increment);
    if (band >= 0) cells.push_back({Px(x - 1), Px(y - 1), Px(x + 1), Px(y + 1), band});
  };
  if (v.rotate != 1) {
    for (int32_t t = 0; t < 600; ++t) {
      const double y = 20 + t * u / 16;
      if (!(y < v.height - 25)) break;
      for (int32_t j = 0; j <= 746; ++j) add(m.Column(j), y, v.map[t][j]);
    }
  } else {
    for (int32_t j = 0; j < 750; ++j) {
      const double y = WaveletRotatedY(v, 749 - j);
      for (int32_t t = 0; t < 600; ++t) {
        const double x = 62 + t * m.Wt / 576;
        if (!(x < v.width - 20)) break;
        add(x, y, v.map[t][749 - j]);
      }
    }
  }
  return cells;
}

int32_t DrawWaveletCells(plat::Dc& dc, const WaveletView& v) {
  if (v.aborted == 1 || !InRange(plot_scales::kWaveletBase, v.base) ||
      !InRange(plot_scales::kWaveletIncrement, v.increment)) return 1;
  if (v.map == nullptr) return 0;
  PaintBandCells(dc, WaveletCells(v), v.width, v.height);
  const auto& g = SharedGdiObjects;
  const MapAxis m = MakeMapAxis(v.width, v.startCode, v.stopCode);
  const double W = v.width, H = v.height, u = (H - 40) / 36.0;
  // Point of grid point g at level V: 4 dB per grid row (column), 80 dB by line 26.
  auto point = [&](int32_t gp, double V) {
    if (v.rotate != 1) {
      const double x = std::min(m.Column(gp), W - 18);
      const double y = std::clamp(19 + 26 * u - (u / 4) * (V - 80), 19.0, std::max(19.0, H - 21));
      return plat::Point{Px(x), Px(y)};
    }
    const double y = std::clamp(WaveletRotatedY(v, gp), 19.0, std::max(19.0, H - 21));
    const double x = std::min(59 + 26 * m.Wt / 36 - (m.Wt / 144) * (V - 80), W - 18);
    return plat::Point{Px(x), Px(y)};
  };
  auto curve = [&](const plat::Pen& pen, auto level) {
    const plat::Pen old = dc.SelectPen(pen);
    for (int32_t gp = 0; gp < 750; ++gp) {
      const plat::Point p = point(gp, level(gp));
      if (gp == 0)
        dc.MoveTo(p.x, p.y);
      else
        dc.LineTo(p.x, p.y);
    }
    dc.SelectPen(old);
  };
  if (v.showWaveletSpl == 1)
    curve(g.PenGreen2, [&](int32_t gp) {
      double top = 0.0;
      for (int32_t t = 0; t < 600; ++t) top = std::max(top, double(v.map[t][gp]));
      return 10.0 * std::log10(top + 1e-9);
    });
  if (v.showMeasuredSpl == 1 && v.measuredSpl != nullptr)
    curve(g.PenRed2, [&](int32_t gp) { return double(v.measuredSpl[gp]); });
  return 0;
}

void PaintWaveletView(plat::Dc& dc, const WaveletView& v) {
  if (!SharedGdiObjects.created) return;
  const auto& g = SharedGdiObjects;
  const double W = v.width, H = v.height, u = (H - 40) / 36.0;
  const MapAxis m = MakeMapAxis(v.width, v.startCode, v.stopCode);
  const double start = RangeStartHz(v.startCode), stop = RangeStopHz(v.stopCode);
  const double a2 = (H - 44) / std::log10(stop / start), b2 = 24 - a2 * std::log10(start);
  auto yOf = [&](double f) { return H - (a2 * std::log10(f) + b2); };
  const plat::Pen oldPen = dc.SelectPen(g.PenBlue2);
  const plat::Brush oldBrush = dc.SelectBrush(g.ColourRampBrushes[size_t(DisplayStepRampEntry(36))]);
  const plat::Font oldFont = dc.CurrentFont();
  dc.Rectangle(60, 19, v.width - 19, v.height - 23);
  ComputeMapGrid(m);
  const std::vector<double> ticks = MapTickFrequencies(start, stop);
  const bool rotated = v.rotate == 1;
  auto grid = [&] {
    if (!rotated) {
      for (int32_t k = 1; k <= 35; ++k)
        for (int32_t x = 60; x < W - 20; x += 2) dc.SetPixel(x, Px(k * u + 20), kPlotGridGreen);
      for (double f : ticks)
        for (int32_t y = 20; y < H - 24; y += 2) dc.SetPixel(Px(m.XOf(f)), y, kPlotGridGreen);
    } else {
      for (int32_t k = 1; k <= 35; ++k)
        for (int32_t y = 20; y < H - 24; y += 2)
          dc.SetPixel(Px(k * m.Wt / 36 + 60), y, kPlotGridGreen);
      for (double f : ticks)
        for (int32_t x = 60; x < W - 20; x += 2) dc.SetPixel(x, Px(yOf(f)), kPlotGridGreen);
    }
  };
  grid();
  dc.SetBkMode(plat::BkMode::Transparent);
  dc.SelectFont(g.FontArial);
  const char* units = v.linScale == 1 ? "Units" : "dB";
  const int32_t unitsEnd = 5 + dc.TextExtent(units).cx;
  const int32_t msLeft = v.width - 20;  // "ms" or the frequency column's "Hz"
  // The title box between the key (its boxes end at 55) and the right column.
  constexpr int32_t kKeyBoxLeft = 40;
  const plat::Rect box = MapTitleBox(v.width, std::max(unitsEnd, kKeyBoxLeft + 15), msLeft);
  dc.SelectBrush(g.BrushYellow);
  dc.RoundRect(box.left, box.top, box.right, box.bottom, 15, 15);
  dc.SelectFont(g.FontSystem);
  const char* title = "Wavelets Analysis vs. Frequency";
  dc.TextOut(MapTitleX(dc, v.width / 2 - 110, dc.TextExtent(title).cx, box.left, box.right), 2,
             title);
  DrawMapLegend(dc, v.base, v.increment, u, kKeyBoxLeft, 8, units, 5);
  // The frequency labels over the title box, which spans the window where it is narrow.
  dc.SelectFont(g.FontHelv);
  if (!rotated) {
    DrawMapFrequencyRow(dc, m, ticks, stop, Px(H - 15), v.width - 20);
  } else {
    // The frequency column at the right: moved in where its widest label would leave the window;
    // "Hz" and the decades first, then the labels whose lines keep clear of those written.
    std::vector<std::pair<double, std::string>> labels;
    int32_t widest = dc.TextExtent("Hz").cx;
    for (const bool decades : {true, false})
      for (double f : ticks)
        if (f < stop && IsDecadeFrequency(f) == decades) {
          std::string label = MapTickLabel(f);
          if (label.empty()) continue;
          widest = std::max(widest, dc.TextExtent(label.c_str()).cx);
          labels.emplace_back(f, std::move(label));
        }
    const int32_t x = std::min(v.width - 18, v.width - 1 - widest);
    const int32_t line = dc.FontAscent() + dc.FontDescent();
    std::vector<int32_t> tops;
    auto write = [&](int32_t y, const char* text) {
      if (y < 0 || y + line > v.height) return;
      for (int32_t top : tops)
        if (y < top + line && top < y + line) return;
      tops.push_back(y);
      dc.TextOut(x, y, text);
    };
    write(10, "Hz");
    for (const auto& [f, label] : labels) write(Px(yOf(f) - 6), label.c_str());
  }
  dc.SelectFont(rotated ? g.FontHelv : g.FontArial);
  const double step = 32000.0 * CsdTimeStepSamples(v.timeStepIndex) / CsdRateHz(v.rateIndex);
  char texts[19][8];
  int32_t widest = 0;
  for (int32_t k = 0; k <= 18; ++k) {
    const double value = k * step;
    std::snprintf(texts[k], sizeof texts[k], value < 10 ? "%.2f" : "%.1f", value);
    texts[k][4] = '\0';
    widest = std::max(widest, dc.TextExtent(texts[k]).cx);
  }
  if (!rotated) {
    // The time column right of the map: a label wider than the room to the window's edge drops
    // decimals; one whose whole digits are still wider moves in (over the map's edge).
    const int32_t room = 17;
    for (char* text : texts) FitNumberText(dc, text, room);
    widest = 0;
    for (const char* text : texts) widest = std::max(widest, dc.TextExtent(text).cx);
    const int32_t x = std::min(v.width - 18, v.width - 1 - widest);
    const int32_t every = MapLabelStep(dc, 18, 2 * u);
    for (int32_t k = 0; k <= 18; k += every) dc.TextOut(x, Px(2 * k * u + 14), texts[k]);
    dc.TextOut(v.width - 20, 1, "ms");
  } else {
    // Along the bottom every label, or every second, third ... where they would touch, so that
    // the first and last keep theirs.
    AxisLabelRow row(dc, v.height - 20);
    int32_t every = 1;
    while (every < 18 && (18 % every != 0 || every * m.Wt / 18 < widest + row.Gap())) ++every;
    for (int32_t k = 0; k <= 18; k += every) row.Write(Px(k * m.Wt / 18 + 56), texts[k]);
    dc.TextOut(v.width - 20, v.height - 12, "ms");
  }
  dc.SetBkMode(plat::BkMode::Opaque);
  DrawWaveletCells(dc, v);
  grid();
  dc.SelectFont(oldFont);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

void PaintWaveletSpectrogram(plat::Hwnd, plat::Dc& dc) {
  const ClientSize size = ChildClientSize[kWinWaveletSpectrogram];
  PaintWaveletView(dc, CurrentWaveletView(size.width, size.height));
  CsdSettings.waveletAborted = 0;
}

}  // namespace kv
