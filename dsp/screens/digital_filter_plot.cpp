// The digital filter design plot: the design plots' frame and the filter's curves.
#include "dsp/screens/digital_filter_plot.h"

#include "crossover/plots/cad_plot_painter.h"
#include "crossover/plots/cad_scales.h"
#include "dsp/screens/design_plot_frame.h"
#include "dsp/solver/digital_filter_solve.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

namespace {

// Paints the filter design plot from the client size kept for its window and the scale set in the
// shared scale dialog. The frame goes down first, then the curves marked visible over it, with the
// system curves on top.
constexpr plat::Colour kFilterCurveGreen = plat::Rgb(0, 128, 0);
constexpr plat::Colour kFilterSystemRed = plat::Rgb(192, 0, 0);

// Only exactly 1.0 shows a curve; any other value hides it.
bool Visible(const float* curve) {
  return curve[kCurveVisibleWord] == 1.0f;
}

void DrawCurves(plat::Dc& dc, const DesignPlotGeometry& g, const DigitalFilterScale& scale) {
  if (DigitalFilterCurves == nullptr) return;
  // Only the resolution moves a curve; the reference just names the grid lines. With h = 400, d is
  // 20, so 10 dB at 5 dB per division lands at y = 20 + 140 - 40 = 120.
  const float s = static_cast<float>(scale.resolution);
  const plat::Pen green = plat::SolidPen(1, kFilterCurveGreen);
  // The drivers' curves end at the last point their solve reached.
  const int32_t solved = DesignCurvePoints();
  for (int32_t c = 0; c < 5; c++)
    if (Visible(DigitalFilterCurves[c]))
      DrawDesignCurve(dc, g, DigitalFilterCurves[c], true, s,
                      CurveRecordPen(DigitalFilterCurves[c]), solved);
  for (int32_t c = 5; c < kDesignCurveCount; c++)
    if (Visible(DigitalFilterCurves[c]))
      DrawDesignCurve(dc, g, DigitalFilterCurves[c], false, s, green, solved);
  // The system curves pass no point count, so they run through all 750 points whatever `solved`
  // is.
  if (Visible(DigitalFilterCurves[kSystemLevelCurve]))
    DrawDesignCurve(dc, g, DigitalFilterCurves[kSystemLevelCurve], true, s,
                    plat::SolidPen(1, kFilterSystemRed));
  if (Visible(DigitalFilterCurves[kSystemPhaseCurve]))
    DrawDesignCurve(dc, g, DigitalFilterCurves[kSystemPhaseCurve], false, s, green);
}

}  // namespace

DigitalFilterScale CurrentDigitalFilterScale() {
  return {ScaleNumber(kScaleSplCentre), ScaleNumber(kScaleSplResolution)};
}

int32_t PaintDigitalFilterPlot(plat::Dc& dc) {
  const ClientSize& size = ChildClientSize[kWinDigitalFilterDesign];
  const DesignPlotGeometry g = MakeDesignPlotGeometry(size.width, size.height);
  const DigitalFilterScale scale = CurrentDigitalFilterScale();
  // Must precede the curves, because its filled rectangle would cover them.
  PaintDesignPlotFrame(dc, g, scale.reference, scale.resolution, FrequencyLabelEnd::BelowStop);
  DrawCurves(dc, g, scale);
  return 0;
}

void PaintDigitalFilterWindow(plat::Hwnd, plat::Dc& dc) {
  PaintDigitalFilterPlot(dc);
}

}  // namespace kv
