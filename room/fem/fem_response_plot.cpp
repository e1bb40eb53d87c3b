/*
 * Paints a frequency response: frame, dotted grid, title and axis labels, then the gain and volume
 * text and the curves on top. The painters take a RoomResponsePlotView, and FemResponsePlotView
 * fills one from the FEM model; the geometry computed from the client size places level lines,
 * labels and curves alike. With a valid range a paint also copies the frequencies and columns into
 * the shared FrequencyGrid and FrequencyGridColumns. The window's painter parses the element sizes
 * first, because the volume is computed from them.
 */
#include "room/fem/fem_response_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "crossover/plots/cad_scales.h"
#include "enclosure/solver/enclosure_services.h"
#include "records/room_store.h"
#include "room/fem/room_element_size.h"
#include "room/fem/room_frequency_grid.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr plat::Colour kFemPlotGridDot = plat::Rgb(0, 128, 0);
constexpr int32_t kFemPlotLabelChars = 4;

// The labelled grid frequencies of the log axis; every other grid line stays unlabelled.
constexpr double kFemPlotLabelledHz[] = {1,     2,     3,     4,     5,     6,     8,     10,
                                         20,    30,    40,    60,    80,    100,   200,   300,
                                         400,   600,   1000,  2000,  3000,  4000,  6000,  8000,
                                         10000, 20000, 30000, 40000, 60000, 80000};

// Exact comparison works because adding whole numbers to a whole frequency of this size is exact
// in a double; a fractional value finds no match.
bool FemPlotLabelled(double f) {
  return std::find(std::begin(kFemPlotLabelledHz), std::end(kFemPlotLabelledHz), f) !=
         std::end(kFemPlotLabelledHz);
}

// The next vertical grid line of the log axis after f.
double FemPlotNextLine(double f) {
  // The step is the size of the decade f lies in: 9 goes to 10, 10 to 20, 90 to 100 and 100 to
  // 200.
  if (f < 10.0) return f + 1.0;
  if (f < 100.0) return f + 10.0;
  if (f < 1000.0) return f + 100.0;
  if (f < 10000.0) return f + 1000.0;
  return f + 10000.0;
}

void FemPlotVerticalDots(plat::Dc& dc, int32_t x, int32_t height) {
  for (int32_t y = 19; y < height - 22; y += 2) dc.SetPixel(x, y, kFemPlotGridDot);
}

// The level centre C and resolution R (dB per division), and the impedance resolution in kohm
// per division; a resolution that does not read above 0 is taken as its start-up value.
double FemPlotCentre() {
  return ScaleNumber(kScaleSplCentre);
}
double FemPlotResolution() {
  const double r = ScaleNumber(kScaleSplResolution);
  // FemCurveY divides by the resolution, so 0 must not get through; the test also turns away a
  // negative number and NaN.
  return r > 0.0 ? r : 5.0;
}
double FemPlotImpedanceResolution() {
  const double r = ScaleNumber(kScaleImpedance);
  return r > 0.0 ? r : 10.0;
}

void FemPlotFrequencyLabels(plat::Dc& dc, const RoomFrequencyGrid& grid, int32_t w, int32_t h) {
  char text[32];
  const int32_t y = h - 15;
  if (grid.log) {
    for (double f = grid.start; f < grid.stop; f = FemPlotNextLine(f)) {
      if (!FemPlotLabelled(f)) continue;
      if (f < 1000.0)
        std::snprintf(text, sizeof text, "%.0f", f);
      else
        std::snprintf(text, sizeof text, "%.0fk", f * 0.001);
      dc.TextOut(int32_t(grid.a * std::log10(f) + grid.b - 1.0), y, text);
    }
  } else {
    const double span = double(w - 80);
    for (int32_t j = 1; j <= 9; ++j) {
      std::snprintf(text, sizeof text, "%.0f", (grid.stop - grid.start) * 0.1 * j);
      dc.TextOut(int32_t(j * 0.1 * span + 60.0), y, text);
    }
  }
  dc.TextOut(w - 20, y, "Hz");
}

void FemPlotLevelLabels(plat::Dc& dc, const FemPlotGeometry& g, bool impedance) {
  char text[32];
  const SharedGdiSet& gdi = SharedGdiObjects;
  if (!impedance) {
    const double c = FemPlotCentre(), r = FemPlotResolution();
    // Label 10 stands at the middle line and names the centre: with centre 90 and 5 dB per
    // division the labels run from 140 down to 40.
    for (int32_t j = 0; j <= 20; ++j) {
      std::snprintf(text, sizeof text, "%.0f", c + (10 - j) * r);
      dc.TextOut(15, int32_t(j * g.step + 10.0), text, int32_t(strnlen(text, kFemPlotLabelChars)));
    }
    dc.TextOut(15, g.height - 15, "dB");
    return;
  }
  const double rk = FemPlotImpedanceResolution();
  for (int32_t j = 0; j <= 20; ++j) {
    std::snprintf(text, sizeof text, "%.1f", (10 - j) * rk);
    dc.TextOut(21, int32_t(j * g.step + 12.0), text, int32_t(strnlen(text, kFemPlotLabelChars)));
  }
  dc.TextOut(15, g.height - 15, "kohm");
  struct LegendRow {
    const char* text;
    const plat::Pen* pen;
    int32_t y;
  };
  const LegendRow rows[] = {{"Imag", &gdi.PenDarkGreen1, 22},
                            {"Real", &gdi.PenBlue1, 32},
                            {"Imag Vb", &gdi.PenRed1, 42}};
  const plat::Pen old = dc.CurrentPen();
  for (const LegendRow& row : rows) {
    dc.TextOut(g.width - 85, row.y, row.text);
    dc.SelectPen(*row.pen);
    dc.MoveTo(g.width - 45, row.y + 6);
    dc.LineTo(g.width - 25, row.y + 6);
  }
  dc.SelectPen(old);
}

// The pen of each buffer.
const plat::Pen& FemCurvePen(int32_t buffer) {
  const SharedGdiSet& g = SharedGdiObjects;
  switch (buffer) {
    case 0: return g.PenBlue2;
    case 1: return g.PenRed1;
    case 2: return g.PenBlue1;
    case 3: return g.PenDarkGreen1;
    case 4: return g.PenPurple1;
    case 5: return g.PenDarkGrey1;
    case 6: return g.PenDarkGreen1;
    case 7: return g.PenBlue1;
    case 8: return g.PenRed1;
    case 9: return g.ColourRampPens[7];
    case 10: return g.ColourRampPens[10];
    case 11: return g.ColourRampPens[26];
    default: return g.ColourRampPens[29];
  }
}

}  // namespace

FemPlotGeometry FemPlotGeometryOf(int32_t width, int32_t height) {
  FemPlotGeometry g{width, height, 0.0, 0.0};
  // Twenty divisions fill the height between margins of 20 at the top and bottom; `base` is the
  // middle line, ten divisions down. A height of 440 gives a step of 20 and a base of 220.
  g.step = (height - 40) * 0.05;
  g.base = 20.0 + 10.0 * g.step;
  return g;
}

int32_t FemCurveX(const FemPlotGeometry& g, int32_t j) {
  // Point 0 lies on the left edge at 60; the right edge, width - 20, would be point
  // kRoomGridPoints, so the last point falls just short of it.
  return int32_t(double(j) * double(g.width - 80) / kRoomGridPoints + 60.0);
}

int32_t FemCurveY(const FemPlotGeometry& g, int32_t buffer, float v, bool impedance,
                  double centre, double resolution) {
  // Level values are held 90 dB below what the labels show: with centre 90 a value of 0 lies on
  // the middle line. In the impedance view positive real values go up and the other curves are
  // turned over: with a step of 20, a base of 220 and 10 kohm per division, a value of 20 is drawn
  // at 180 for the real curve and at 260 for the others.
  double y;
  if (!impedance)
    y = g.base - (g.step / resolution) * (double(v) - centre + 90.0);
  else if (buffer == kFemRealCurve)
    y = g.base - (g.step / resolution) * double(v);
  else
    y = g.base + (g.step / resolution) * double(v);
  // In a very low window height - 21 can fall below 19; std::clamp is undefined with its limits
  // reversed, so the bottom is held at the top.
  const double top = 19.0, bottom = std::max(double(g.height - 21), top);
  // NaN would pass through the clamp, and converting it to an integer is undefined; it is drawn at
  // the bottom instead. Infinite values are clamped.
  if (std::isnan(y)) return int32_t(bottom);
  return int32_t(std::clamp(y, top, bottom));
}

int32_t PaintRoomGainVolumeLine(plat::Dc& dc, const RoomResponsePlotView& view) {
  const ClientSize& size = ChildClientSize[view.window];
  const FemPlotGeometry g = FemPlotGeometryOf(size.width, size.height);
  const bool impedance = view.impedance;
  char text[96];
  // The volume comes in cubic metres; the impedance view shows litres, so 0.05 becomes 50.00 Lt.
  if (impedance)
    std::snprintf(text, sizeof text, "Gain=%.1fdB,    Volume = %.2f Lt", double(view.gainDb),
                  view.volume * 1000.0);
  else
    std::snprintf(text, sizeof text, "Gain=%.1fdB,    Volume = %.3f m^3", double(view.gainDb),
                  view.volume);
  dc.TextOut(70, 25, text);
  if (view.curves == nullptr) return 0;

  // Drawing order is also stacking order: a later curve covers an earlier one. Buffers 6, 7 and 8
  // are left out of the level view.
  static constexpr int32_t kLevelOrder[] = {0, 1, 2, 3, 4, 5, 9, 10, 11, 12};
  static constexpr int32_t kImpedanceOrder[] = {kFemImagCurve, kFemRealCurve, kFemImagVbCurve};
  const int32_t* order = impedance ? kImpedanceOrder : kLevelOrder;
  const int32_t count = impedance ? 3 : 10;
  const double centre = FemPlotCentre();
  const double resolution = impedance ? FemPlotImpedanceResolution() : FemPlotResolution();
  static thread_local plat::Point points[kRoomGridPoints];
  const plat::Pen old = dc.CurrentPen();
  for (int32_t k = 0; k < count; ++k) {
    const int32_t buffer = order[k];
    const float* v = view.curves[buffer];
    for (int32_t j = 0; j < kRoomGridPoints; ++j)
      points[j] = {FemCurveX(g, j), FemCurveY(g, buffer, v[j], impedance, centre, resolution)};
    dc.SelectPen(FemCurvePen(buffer));
    dc.Polyline(points, kRoomGridPoints);
  }
  dc.SelectPen(old);
  return 0;
}

int32_t PaintRoomResponsePlot(plat::Dc& dc, const RoomResponsePlotView& view) {
  const ClientSize& size = ChildClientSize[view.window];
  const int32_t w = size.width, h = size.height;
  const FemPlotGeometry g = FemPlotGeometryOf(w, h);
  const SharedGdiSet& gdi = SharedGdiObjects;
  const plat::Pen oldPen = dc.SelectPen(gdi.PenBlue2);
  const plat::Brush oldBrush = dc.CurrentBrush();
  const plat::Font oldFont = dc.CurrentFont();
  dc.Rectangle(60, 19, w - 19, h - 20);
  for (int32_t i = 0; i < 20; ++i) {
    const int32_t y = int32_t(i * g.step + 20.0);
    for (int32_t x = 60; x < w - 20; x += 2) dc.SetPixel(x, y, kFemPlotGridDot);
  }

  const bool log = view.log;
  const RoomFrequencyGrid grid =
      BuildRoomFrequencyGrid(RoomPlotRangeCodes[0], RoomPlotRangeCodes[1], log, w, view.table);
  // When the range is refused, the shared arrays keep what they held before.
  if (grid.valid) {
    std::copy(grid.frequency.begin(), grid.frequency.end(), FrequencyGrid);
    std::copy(grid.column.begin(), grid.column.end(), FrequencyGridColumns);
    if (log) {
      // The extra 1 Hz lets the line at the end frequency be drawn despite the strict comparison.
      for (double f = grid.start; f < grid.stop + 1.0; f = FemPlotNextLine(f))
        FemPlotVerticalDots(dc, int32_t(grid.a * std::log10(f) + grid.b), h);
    } else {
      for (int32_t j = 1; j <= 9; ++j) FemPlotVerticalDots(dc, int32_t(j * 0.1 * (w - 80) + 60.0), h);
    }
  }

  dc.SelectBrush(gdi.BrushYellow);
  dc.RoundRect(w / 2 - 120, 1, w / 2 + 135, 21, 15, 15);
  dc.SetBkMode(plat::BkMode::Transparent);
  dc.SelectFont(gdi.FontSystem);
  dc.TextOut(w / 2 - 55, 2, "Frequency Response");
  dc.SelectFont(gdi.FontHelv);
  if (!grid.valid) {
    dc.SelectFont(oldFont);
    dc.TextOut(70, 45, kRoomRangeOrderText);
    dc.SetBkMode(plat::BkMode::Opaque);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
    return 0;
  }
  FemPlotFrequencyLabels(dc, grid, w, h);
  FemPlotLevelLabels(dc, g, view.impedance);
  dc.SelectFont(oldFont);
  dc.SetBkMode(plat::BkMode::Opaque);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
  // Called after the restores, so the text uses the caller's font and an opaque background.
  PaintRoomGainVolumeLine(dc, view);
  return 0;
}

namespace {

RoomResponsePlotView FemResponsePlotView() {
  RoomResponsePlotView view{kWinFemFrequencyResponse, RoomRangeTable::Brick, true, 0.0f,
                            FemSourceMode[0] == kFemMyEnclosure, FemResponseCurves, 0.0};
  if (FemModel != nullptr) {
    const FemModelRecord& f = *FemModel;
    view.log = f.logScale != 0;
    view.gainDb = f.gainDb;
    // The bricks are equal in size: 0.50 x 0.55 x 0.25 m times 160 elements gives 11.0 cubic
    // metres. A refused mesh has 0 elements and shows 0.
    view.volume = double(RoomElementSize[0]) * double(RoomElementSize[1]) *
                  double(RoomElementSize[2]) * double(f.elementCount);
  }
  return view;
}

}  // namespace

int32_t PaintFemGainVolumeLine(plat::Dc& dc) {
  if (FemModel == nullptr) return 0;
  return PaintRoomGainVolumeLine(dc, FemResponsePlotView());
}

int32_t PaintFemResponsePlot(plat::Dc& dc) {
  return PaintRoomResponsePlot(dc, FemResponsePlotView());
}

void PaintFemResponseWindow(plat::Hwnd, plat::Dc& dc) {
  if (FemModel != nullptr)
    ParseRoomElementSize(FemModel->elementSizeXText, FemModel->elementSizeYText,
                         FemModel->elementSizeZText, sizeof FemModel->elementSizeXText);
  PaintFemResponsePlot(dc);
}

}  // namespace kv
