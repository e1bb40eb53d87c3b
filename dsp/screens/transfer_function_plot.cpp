// The transfer-function plot stands on the driver plot's geometry: the same
// frame, grid, frequency axis and label texts (driver_plot_curves.h,
// driver_plot_mapping.h), on the shared plot-scale texts instead of the
// driver record's.
#include "dsp/screens/transfer_function_plot.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "crossover/plots/cad_scales.h"
#include "crossover/solver/cad_plot_settings.h"
#include "data/driver_plot_mapping.h"
#include "dsp/solver/guiding_filter.h"
#include "records/plot_scale_texts.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

namespace {

constexpr int32_t kTfPlotCurves = 38;
constexpr int32_t kTfVisibleWord = 750;
constexpr float kTfFilterReference = 90.0f;  // curve 9 is in dB re 90 dB

enum class TfRowRule { Level, Phase20, Phase40, Impedance, Units180, Units10, Units1 };

TfRowRule TfRuleOf(int32_t curve) {
  switch (curve) {
    case 1: case 3: case 5: case 7: case 8: case 10: return TfRowRule::Phase20;
    case 13: return TfRowRule::Phase40;
    case 4: case 6: return TfRowRule::Impedance;
    case 11: return TfRowRule::Units180;
    case 36: return TfRowRule::Units10;
    case 37: return TfRowRule::Units1;
    default: return TfRowRule::Level;  // 0, 2, 9, 12, 16..35
  }
}

// One pen per curve from the shared set, all one pixel wide (a wider pen costs
// the drawing layer several times as much for a curve of 750 points): the
// reference and Hilbert-Bode pairs of SPL and impedance share theirs, the
// middle line has curve 13's.
const plat::Pen& TfPenOf(int32_t curve) {
  const SharedGdiSet& g = SharedGdiObjects;
  switch (curve) {
    case 0: case 4: return g.PenPurple1;
    case 1: case 5: return g.PenDarkGrey1;
    case 2: case 6: return g.PenBlue1;
    case 3: case 7: return g.ColourRampPens[0];  // dark red
    case 8: return g.PenBlack1;
    case 9: return g.ColourRampPens[6];    // orange
    case 10: return g.ColourRampPens[25];  // sky blue
    case 11: return g.PenNavy1;
    case 12: return g.ColourRampPens[36];  // green
    case 13: return g.PenRed1;
    case 36: return g.PenGrey1;
    case 37: return g.ColourRampPens[19];  // dark blue
    default:  // 16..35: spread over the ramp, never its grid green (index 18)
      return g.ColourRampPens[size_t((curve - 16) * 7) % g.ColourRampPens.size()];
  }
}

void TfDrawRightLabels(plat::Dc& dc, const DriverPlotScales& s) {
  const plat::Font oldFont = dc.SelectFont(SharedGdiObjects.FontHelv);
  const plat::BkMode oldMode = dc.SetBkMode(plat::BkMode::Transparent);
  const float e = DriverPlotDivision(s.height);
  for (int32_t i = 0; i < kDriverPlotDivisions; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", 180 - 10 * i);
    text[4] = '\0';
    dc.TextOut(s.width - 17, int32_t(14.0f + float(i) * e), text);
  }
  dc.SetBkMode(oldMode);
  dc.SelectFont(oldFont);
}

}  // namespace

namespace {

struct ScaleRead {
  CadScaleText row;
  const PlotScaleRange* range;
};
constexpr ScaleRead kWorkScaleReads[] = {{kScaleSplCentre, &plot_scales::kWholeLevel},
                                         {kScaleSplResolution, &plot_scales::kWholeDbPerDivision},
                                         {kScaleImpedance, &plot_scales::kOhmPerDivision}};

// The number the plot draws a scale with: the text's when its kind takes it, else the row's
// start-up value.
float WorkScaleValue(const ScaleRead& r) {
  return float(PlotScaleTextValue(*r.range, ScaleText(r.row),
                                  std::strtod(PlotScaleRowDefault(r.row), nullptr)));
}

}  // namespace

DriverPlotScales WorkPlotScales(int32_t width, int32_t height) {
  DriverPlotScales s{};
  s.width = width;
  s.height = height;
  s.reference = WorkScaleValue(kWorkScaleReads[0]);
  s.dbStep = WorkScaleValue(kWorkScaleReads[1]);
  s.ohmStep = WorkScaleValue(kWorkScaleReads[2]);
  return s;
}

std::string WorkPlotScaleFault() {
  for (const ScaleRead& r : kWorkScaleReads)
    if (std::string fault = PlotScaleTextFault(*r.range, ScaleText(r.row)); !fault.empty())
      return fault;
  return "";
}

DriverPlotScales TransferFunctionPlotScales() {
  const ClientSize& c = ChildClientSize[kWinTransferFunction];
  return WorkPlotScales(c.width, c.height);
}

int32_t TransferFunctionCurveRow(int32_t curve, float v, const DriverPlotScales& s) {
  const float e = DriverPlotDivision(s.height);
  const float bottom = float(s.height - kDriverPlotBottomMargin);
  switch (TfRuleOf(curve)) {
    case TfRowRule::Level:
      if (curve == kGuidingLevelCurve) v += kTfFilterReference;
      return DriverPlotSplRow(v, s.reference, s.dbStep, s.height);
    case TfRowRule::Phase20: return DriverPlotPhaseRow(-v, s.height);
    case TfRowRule::Phase40: return DriverPlotPhaseRow(-0.5f * v, s.height);
    case TfRowRule::Impedance: return DriverPlotImpedanceRow(v, s.ohmStep, s.height);
    case TfRowRule::Units180:
      return DriverPlotLimitedRow(float(kDriverPlotTop) + e + v * e / 180.0f, s.height);
    case TfRowRule::Units10: return DriverPlotLimitedRow(bottom - 0.1f * v * e, s.height);
    case TfRowRule::Units1: return DriverPlotLimitedRow(bottom - v * e, s.height);
  }
  return DriverPlotLimitedRow(NAN, s.height);
}

int32_t DrawTransferFunctionCurves(plat::Dc& dc) {
  return DrawWorkCurves(dc, TransferFunctionPlotScales());
}

int32_t DrawWorkCurves(plat::Dc& dc, const DriverPlotScales& s) {
  if (TransferFunctionCurves == nullptr) return 0;
  plat::Point points[kGridPoints];
  for (int32_t c = 0; c < kTfPlotCurves; ++c) {
    if (c == 14 || c == 15) continue;
    const float* curve = TransferFunctionCurves[c];
    if (curve == nullptr || curve[kTfVisibleWord] != 1.0f) continue;
    for (int32_t k = 0; k < kGridPoints; ++k) {
      points[k].x = int32_t(DriverPlotPointColumn(k, s.width));
      points[k].y = TransferFunctionCurveRow(c, curve[k], s);
    }
    const plat::Pen old = dc.SelectPen(TfPenOf(c));
    dc.Polyline(points, kGridPoints);
    dc.SelectPen(old);
  }
  return 0;
}

int32_t PaintDriverTransferFunctionPlot(plat::Dc& dc) {
  return PaintWorkCurvePlot(dc, TransferFunctionPlotScales(), SharedPlotKind);
}

int32_t PaintWorkCurvePlot(plat::Dc& dc, const DriverPlotScales& s, int32_t kind) {
  PaintDriverPlotFrame(dc, s, kind);
  TfDrawRightLabels(dc, s);
  DrawWorkCurves(dc, s);
  return 0;
}

void PaintTransferFunctionWindow(plat::Hwnd, plat::Dc& dc) {
  PaintDriverTransferFunctionPlot(dc);
}

}  // namespace kv
