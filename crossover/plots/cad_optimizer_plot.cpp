// The "CAD Optimizer" painter. Coordinates are computed in single precision and truncated toward
// zero when drawn.
#include "crossover/plots/cad_optimizer_plot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "crossover/plots/cad_plot_painter.h"
#include "crossover/plots/cad_scales.h"
#include "crossover/solver/cad_plot_settings.h"
#include "data/driver_plot_curves.h"
#include "data/driver_plot_mapping.h"
#include "data/project_file.h"
#include "records/record_text.h"
#include "shell/axis_labels.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"
#include "store/preferences.h"

namespace kv {

namespace {

constexpr plat::Colour kOptimizerShadeGrey = plat::Rgb(128, 128, 128);
constexpr plat::Colour kOptimizerExcludeBlack = plat::Rgb(0, 0, 0);
constexpr plat::Colour kOptimizerPhaseNavy = plat::Rgb(0, 0, 128);
constexpr size_t kOptimizerPhaseTextBytes = 11;

// The optimise range shaded outside, the exclude range dotted inside, each with its two lines.
void DrawOptimizerRanges(plat::Dc& dc, const CadOptimizerPlotArea& a, const char* phase_text) {
  const OptimizerEvaluationWords& w = OptimizerWords;
  const int32_t bottom = a.height - 21;
  const auto lines = [&](int32_t first, int32_t last, const plat::Pen& pen) {
    const plat::Pen old = dc.SelectPen(pen);
    for (const int32_t index : {first, last}) {
      const int32_t x = CadOptimizerRangeColumn(index, a);
      dc.MoveTo(x, 19);
      dc.LineTo(x, bottom);
    }
    dc.SelectPen(old);
  };
  if (w.optimizeStart != w.optimizeEnd) {
    lines(w.optimizeStart, w.optimizeEnd, SharedGdiObjects.PenRed1);
    const float left_end = 60.0f + float(w.optimizeStart) * a.pw / 750.0f;
    const int32_t right_start = CadOptimizerRangeColumn(w.optimizeEnd, a);
    for (int32_t y = 19; y < bottom; y += 4) {
      for (int32_t x = 61; float(x) < left_end; x += 4) dc.SetPixel(x, y, kOptimizerShadeGrey);
      for (int32_t x = right_start; x < a.width - 20; x += 4)
        dc.SetPixel(x, y, kOptimizerShadeGrey);
    }
  }
  if (w.excludeStart != w.excludeEnd) {
    lines(w.excludeStart, w.excludeEnd, SharedGdiObjects.PenBlack1);
    const float right_end = 61.0f + float(w.excludeEnd) * a.pw / 750.0f;
    for (int32_t y = 19; y < bottom; y += 3)
      for (int32_t x = CadOptimizerRangeColumn(w.excludeStart, a); float(x) < right_end; x += 3)
        dc.SetPixel(x, y, kOptimizerExcludeBlack);
  }
  // The phase range: its lines, navy dots between them and the target band of +-5 degrees.
  if (phase_text != nullptr && w.phaseStart != w.phaseEnd) {
    lines(w.phaseStart, w.phaseEnd, SharedGdiObjects.PenNavy1);
    const float right_end = 61.0f + float(w.phaseEnd) * a.pw / 750.0f;
    for (int32_t y = 19; y < bottom; y += 4)
      for (int32_t x = CadOptimizerRangeColumn(w.phaseStart, a); float(x) < right_end; x += 4)
        dc.SetPixel(x, y, kOptimizerPhaseNavy);
    // The band only about a target its edit and the project files accept, read whole: a text
    // cut short or out of range has no band to show.
    double target = 0.0;
    const std::string whole(FieldText(phase_text, kOptimizerPhaseTextBytes));
    if (!ProjectNumberTextFault(project_numbers::kPhaseTarget, whole.c_str(), &target).empty())
      return;
    const float p = float(target);
    const plat::Pen old = dc.SelectPen(SharedGdiObjects.PenNavy1);
    dc.Rectangle(CadOptimizerRangeColumn(w.phaseStart, a),
                 int32_t(OptimizerPhaseRow(p + 5.0f, a)),
                 int32_t(62.0f + float(w.phaseEnd) * a.pw / 750.0f),
                 int32_t(OptimizerPhaseRow(p - 5.0f, a)));
    dc.SelectPen(old);
  }
}

// The 17 dotted rows, the grid of the frequency axis, its dotted columns and the centre line.
void DrawOptimizerGrid(plat::Dc& dc, const CadOptimizerPlotArea& a, const DriverPlotAxis& axis) {
  for (int32_t k = 1; k <= 17; k++) {
    const int32_t y = int32_t(float(k) * a.dy + 20.0f);
    for (int32_t x = 60; x < a.width - 20; x += 2) dc.SetPixel(x, y, kPlotGridGreen);
  }
  // The grid of the window's columns: x runs in steps of pw / 750 from 60, and each point takes
  // the frequency of its column.
  float x = 60.0f;
  for (int32_t i = 0; i < kGridPoints; i++) {
    x = x + a.pw / 750.0f;
    FrequencyGrid[i] = std::pow(10.0f, (x - axis.x0) / axis.k);
    FrequencyGridColumns[i] = int32_t(x);
  }
  float lines[64];
  const int32_t count = DriverPlotGridFrequencies(axis, lines, 64);
  for (int32_t i = 0; i < count; i++) {
    const int32_t column = int32_t(DriverPlotFrequencyColumn(axis, lines[i]));
    for (int32_t y = 19; y < a.height - 22; y += 2) dc.SetPixel(column, y, kPlotGridGreen);
  }
  const plat::Pen old = dc.SelectPen(SharedGdiObjects.PenRed1);
  const int32_t centre = int32_t(9.0f * a.dy + 20.0f);
  dc.MoveTo(60, centre);
  dc.LineTo(a.width - 20, centre);
  dc.SelectPen(old);
}

// A phase label of the right-hand column: narrowed where it would run past `width` pixels, its
// right edge inside the window.
void OptimizerPhaseLabel(plat::Dc& dc, int32_t x, int32_t y, int32_t row, int32_t right) {
  char text[16];
  DriverPlotPhaseLabel(row, text, sizeof text);
  const plat::Font font = dc.CurrentFont();
  const int32_t extent = NarrowFontToWidth(dc, text, 20);
  dc.TextOut(std::min(x, right - extent), y, text);
  dc.SelectFont(font);
}

// The dB, ohm and ms columns left of the frame, each label the whole level of its row with the
// fewest decimals that give the scale back; laid out as every plot's margin columns are, from
// the places the crossover's pages give them, with their heads on the top line each clear of the
// one before.
void DrawOptimizerValueColumns(plat::Dc& dc, const CadOptimizerPlotArea& a) {
  const plat::Font old = dc.SelectFont(SharedGdiObjects.FontArial);
  const CadOptimizerScales s = CurrentCadOptimizerScales();
  std::vector<MarginLabelColumn> columns(3);
  columns[0] = {{}, "dB", kCadDbColumn.x, 0};
  columns[1] = {{}, "ohm", kCadOhmColumn.x, 0};
  columns[2] = {{}, "ms", kCadMsColumn.x, 0};
  const int32_t msDecimals = DriverPlotLabelDecimals(0.0f, float(s.msStep));
  std::vector<int32_t> rows;
  char text[32];
  for (int32_t k = 0; k <= 18; k++) {
    rows.push_back(int32_t(float(k) * a.dy + 12.0f));
    DriverPlotSplLabel(k, float(s.centre), float(s.dbStep), text, sizeof text);
    columns[0].texts.push_back(text);
    DriverPlotImpedanceLabel(k, float(s.ohmStep), text, sizeof text);
    columns[1].texts.push_back(text);
    DriverPlotValueLabel(double(9 - k) * s.msStep, msDecimals, text, sizeof text);
    columns[2].texts.push_back(text);
    OptimizerPhaseLabel(dc, k <= 9 ? a.width - 16 : a.width - 18, rows.back(), k, a.width);
  }
  LayOutMarginLabelColumns(dc, columns);
  int32_t headX = 0;
  for (const MarginLabelColumn& column : columns) {
    DrawMarginLabelColumn(dc, column, rows.data());
    headX = std::max(headX, column.x);
    dc.TextOut(headX, 1, column.unit.c_str());
    headX += dc.TextExtent(column.unit.c_str()).cx + kMarginLabelGap;
  }
  dc.TextOut(std::min(a.width - 16, a.width - dc.TextExtent("deg").cx), 1, "deg");
  dc.SelectFont(old);
}

constexpr OptimizerSlotStyle kOptimizerSlotStyles[kOptimizerPlotLastSlot + 1] = {
    {OptimizerCurveScale::Level, &SharedGdiSet::PenBlack1},          {OptimizerCurveScale::Level, &SharedGdiSet::PenBlack1},
    {OptimizerCurveScale::Level, &SharedGdiSet::PenBlack1},          {OptimizerCurveScale::Level, &SharedGdiSet::PenBlack1},
    {OptimizerCurveScale::Level, &SharedGdiSet::PenBlack1},          {OptimizerCurveScale::Level, &SharedGdiSet::PenDarkGreen1},
    {OptimizerCurveScale::Level, &SharedGdiSet::PenPurple1},         {OptimizerCurveScale::Level, &SharedGdiSet::PenBlue2},
    {OptimizerCurveScale::Level, &SharedGdiSet::PenRed2},            {OptimizerCurveScale::Impedance, &SharedGdiSet::PenBlack1},
    {OptimizerCurveScale::Impedance, &SharedGdiSet::PenDarkGreen1}, {OptimizerCurveScale::Impedance, &SharedGdiSet::PenGreen2},
};
constexpr OptimizerPlotView kCadOptimizerView = {kWinCadOptimizer, &CrossoverOptimizerCurveSlots,
                                                 kOptimizerSlotStyles, kOptimizerPlotLastSlot + 1,
                                                 nullptr};

// A curve in `pen`. A 2-pixel pen is laid down as 1-pixel lines through the points, the points
// one pixel right and the points one pixel down: the pixels of the wide pen at a fraction of the
// cost of stroking it, which a search pays on every trial.
void DrawOptimizerPolyline(plat::Dc& dc, const plat::Pen& pen, plat::Point* points, int32_t count) {
  if (pen.width != 2 || pen.style != plat::PenStyle::Solid) {
    dc.SelectPen(pen);
    dc.Polyline(points, count);
    return;
  }
  dc.SelectPen(plat::SolidPen(1, pen.colour));
  for (const plat::Point shift : {plat::Point{0, 0}, plat::Point{1, 0}, plat::Point{-1, 1}}) {
    for (int32_t i = 0; i < count; i++) {
      points[i].x += shift.x;
      points[i].y += shift.y;
    }
    dc.Polyline(points, count);
  }
}

}  // namespace

CadOptimizerPlotArea CadOptimizerArea(int32_t width, int32_t height) {
  return {width, height, float(width - 80), float(height - 40) / 18.0f};
}

CadOptimizerScales CurrentCadOptimizerScales() {
  return {ScaleWhole(kScaleSplCentre), ScaleWhole(kScaleSplResolution),
          ScaleWhole(kScaleImpedance), ScaleNumber(kScaleGroupDelay)};
}

float CadOptimizerLevelRow(float v, const CadOptimizerScales& s, const CadOptimizerPlotArea& a) {
  return 20.0f + 7.0f * a.dy - (v + 90.0f - float(s.centre)) * a.dy / float(s.dbStep);
}

float CadOptimizerImpedanceRow(float v, const CadOptimizerScales& s,
                               const CadOptimizerPlotArea& a) {
  return float(a.height - 20) - v * a.dy / float(s.ohmStep);
}

int32_t CadOptimizerDrawnRow(float row, const CadOptimizerPlotArea& a) {
  const float bottom = float(a.height - 21);
  if (std::isnan(row)) return int32_t(bottom);
  return int32_t(std::clamp(row, 19.0f, bottom));
}

int32_t CadOptimizerRangeColumn(int32_t index, const CadOptimizerPlotArea& a) {
  return int32_t(61.0f + float(index) * a.pw / 750.0f);
}

float OptimizerPhaseRow(float v, const CadOptimizerPlotArea& a) {
  return 20.0f + 9.0f * a.dy - 0.05f * a.dy * v;
}

int32_t PaintCadOptimizerPlot(plat::Dc& dc) {
  return PaintOptimizerPlot(dc, kCadOptimizerView);
}

int32_t DrawCadOptimizerCurves(plat::Dc& dc) {
  return DrawOptimizerCurves(dc, kCadOptimizerView);
}

int32_t PaintOptimizerPlot(plat::Dc& dc, const OptimizerPlotView& view) {
  const ClientSize& size = ChildClientSize[view.window];
  const CadOptimizerPlotArea a = CadOptimizerArea(size.width, size.height);
  const plat::Pen old_pen = dc.SelectPen(SharedGdiObjects.PenBlue2);
  dc.Rectangle(59, 18, a.width - 19, a.height - 20);
  dc.SelectPen(old_pen);
  // Without a curve area the axis has no scale, and the grid every solver reads stays.
  if (!a.HasCurveArea()) return 0;
  const DriverPlotAxis axis =
      MakeDriverPlotAxis(FrequencyRangeCodes[0], FrequencyRangeCodes[1], a.width);
  DrawOptimizerRanges(dc, a, view.phaseTargetText);
  DrawOptimizerGrid(dc, a, axis);
  dc.SetBkMode(plat::BkMode::Transparent);
  DrawCadPlotTitle(dc, a.width);
  {
    const plat::Font old_font = dc.SelectFont(SharedGdiObjects.FontHelv);
    DrawCadFrequencyLabels(dc, a.width, a.height, axis);
    dc.SelectFont(old_font);
  }
  DrawOptimizerValueColumns(dc, a);
  dc.SetBkMode(plat::BkMode::Opaque);
  return DrawOptimizerCurves(dc, view);
}

int32_t DrawOptimizerCurves(plat::Dc& dc, const OptimizerPlotView& view) {
  float** const slots = *view.slots;
  if (slots == nullptr) return 0;
  const ClientSize& size = ChildClientSize[view.window];
  const CadOptimizerPlotArea a = CadOptimizerArea(size.width, size.height);
  if (!a.HasCurveArea()) return 0;
  const CadOptimizerScales s = CurrentCadOptimizerScales();
  const OptimizerEvaluationWords& w = OptimizerWords;
  const plat::Pen old = dc.CurrentPen();
  std::array<plat::Point, kGridPoints> points;
  for (int32_t slot = 0; slot < view.slotCount; slot++) {
    const float* curve = slots[slot];
    if (curve == nullptr || curve[kOptimizerPlotFlagWord] != 1.0f) continue;
    const OptimizerSlotStyle& style = view.styles[slot];
    // The targets are drawn over the optimise range only; the responses over the whole grid.
    int32_t first = 0, last = kGridPoints - 1;
    if (slot < kOptimizerPlotTargetSlots) {
      first = std::max(w.optimizeStart, 0);
      last = std::min(w.optimizeEnd, kGridPoints - 1);
      if (first > last) continue;
    }
    for (int32_t j = first; j <= last; j++) {
      const float row = style.scale == OptimizerCurveScale::Level       ? CadOptimizerLevelRow(curve[j], s, a)
                        : style.scale == OptimizerCurveScale::Impedance ? CadOptimizerImpedanceRow(curve[j], s, a)
                                                          : OptimizerPhaseRow(curve[j], a);
      points[j - first] = {int32_t(GridPointColumn(j, a.width)), CadOptimizerDrawnRow(row, a)};
    }
    DrawOptimizerPolyline(dc, SharedGdiObjects.*style.pen, points.data(), last - first + 1);
  }
  dc.SelectPen(old);
  return 0;
}

void PaintCadOptimizerWindow(plat::Hwnd, plat::Dc& dc) {
  PaintCadOptimizerPlot(dc);
}

}  // namespace kv
