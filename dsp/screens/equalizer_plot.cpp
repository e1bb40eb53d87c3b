#include "dsp/screens/equalizer_plot.h"

#include <string>

#include "crossover/plots/cad_plot_painter.h"
#include "dsp/screens/design_plot_frame.h"
#include "dsp/screens/digital_filter_plot.h"
#include "dsp/solver/equalizer_solve.h"
#include "shell/shared_gdi.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/equalizer_settings.h"
#include "store/global_store.h"

namespace kv {

namespace {

constexpr plat::Colour kEqDriverBlue = plat::Rgb(0, 0, 192);
constexpr plat::Colour kEqPhaseRed = plat::Rgb(192, 0, 0);
constexpr plat::Colour kEqOwnPhaseGreen = plat::Rgb(0, 128, 0);
constexpr plat::Colour kEqSystemGreen = plat::Rgb(0, 164, 0);
constexpr plat::Colour kEqBlack = plat::Rgb(0, 0, 0);

enum class EqScale : uint8_t { Level, Phase };

struct EqCurveRow {
  int32_t first;
  int32_t last;
  EqScale scale;
  bool own_pen;  // the curve's pen words
  int32_t width;
  plat::Colour colour;
};

// The slots in drawing order with their scale and pen.
constexpr EqCurveRow kEqCurveRows[] = {
    {0, 4, EqScale::Level, false, 2, kEqDriverBlue},
    {5, 9, EqScale::Phase, false, 1, kEqPhaseRed},
    {10, 14, EqScale::Level, true, 0, 0},
    {15, 19, EqScale::Level, false, 1, kEqBlack},
    {20, 24, EqScale::Phase, false, 1, kEqOwnPhaseGreen},
    {kEqSystemLevelSlot, kEqSystemLevelSlot, EqScale::Level, false, 1, kEqPhaseRed},
    {kEqSystemPhaseSlot, kEqSystemPhaseSlot, EqScale::Phase, false, 1, kEqOwnPhaseGreen},
    {27, 31, EqScale::Level, false, 2, kEqSystemGreen},
};

DesignPlotGeometry EqualizerPlotGeometry() {
  const ClientSize& size = ChildClientSize[kWinDigitalEqualizerDesign];
  return MakeDesignPlotGeometry(size.width, size.height);
}

// The outputs whose boost the last solve limited, those whose driver's tail order the measured
// level left unknown, those whose record holds no measured phase, those whose taps cannot play
// their design through the driver, and those whose phase the level leaves open, one line each
// under the plot's top edge in dark red: the target they follow is rolled off where the limit
// holds; an unknown tail falls at the slope set; without a measured phase the miss is judged
// against the minimum phase of the SPL; the miss says how far what plays is from the design; the
// bound, how far it may be from the driver over the bass tails its level allows.
void DrawEqBoostLimits(plat::Dc& dc) {
  const plat::Font oldFont = dc.SelectFont(SharedGdiObjects.FontHelv);
  const plat::BkMode oldMode = dc.SetBkMode(plat::BkMode::Transparent);
  const plat::Colour oldColour = dc.SetTextColour(plat::Rgb(164, 0, 0));
  int32_t y = 24;
  for (int32_t d = 1; d <= kEqualizerOutputs; d++)
    for (const std::string& text :
         {EqualizerBoostLimitText(d), EqualizerTailOrderText(d), EqualizerAssumedPhaseText(d),
          EqualizerPlayedMissText(d), EqualizerPhaseBoundText(d)}) {
      if (text.empty()) continue;
      dc.TextOut(66, y, text.c_str());
      y += 13;
    }
  dc.SetTextColour(oldColour);
  dc.SetBkMode(oldMode);
  dc.SelectFont(oldFont);
}

}  // namespace

int32_t DrawEqCurve(plat::Dc& dc) {
  if (EqualizerCurves == nullptr) return 0;
  const DesignPlotGeometry g = EqualizerPlotGeometry();
  const float s = static_cast<float>(CurrentDigitalFilterScale().resolution);
  for (const EqCurveRow& row : kEqCurveRows)
    for (int32_t slot = row.first; slot <= row.last; slot++) {
      const float* curve = EqualizerDesignCurves(slot);
      if (curve[kEqualizerVisibleWord] != 1.0f) continue;
      const plat::Pen pen =
          row.own_pen ? CurveRecordPen(curve) : plat::SolidPen(row.width, row.colour);
      DrawDesignCurve(dc, g, curve, row.scale == EqScale::Level, s, pen);
    }
  DrawEqBoostLimits(dc);
  return 0;
}

int32_t DrawEqSplPhasePlot(plat::Dc& dc) {
  const DesignPlotGeometry g = EqualizerPlotGeometry();
  const DigitalFilterScale scale = CurrentDigitalFilterScale();
  PaintDesignPlotFrame(dc, g, scale.reference, scale.resolution, FrequencyLabelEnd::ThroughStop);
  return DrawEqCurve(dc);
}

void PaintDigitalEqualizerWindow(plat::Hwnd, plat::Dc& dc) {
  DrawEqSplPhasePlot(dc);
}

}  // namespace kv
