// The "CAD Optimizer" window's picture: the frame with the optimise and exclude ranges, the
// dotted grid, the frequency axis (which also rebuilds FrequencyGrid and its pixel columns for
// the window's width), the title box and the dB, ohm, ms and degree columns; then the curves of
// the crossover optimizer's slots (CrossoverOptimizerCurveSlots) that are shown. The search
// draws each new trial with DrawCadOptimizerCurves alone, over what is there.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"
#include "shell/shared_gdi.h"

namespace kv {

// Slots of the crossover optimizer's curve record that the picture draws: the five target
// curves (drawn over the optimise range only), SPL of the four pass kinds, |Zin| of three.
constexpr int32_t kOptimizerPlotTargetSlots = 5;  // 0..4
constexpr int32_t kOptimizerPlotLastSlot = 11;    // 12..24 are never drawn
constexpr int32_t kOptimizerPlotFlagWord = 750;   // a slot is drawn while it holds exactly 1.0

// Geometry of a W x H client: pw = W - 80 wide, 18 divisions of dy = (H - 40) / 18.
struct CadOptimizerPlotArea {
  int32_t width;
  int32_t height;
  float pw;
  float dy;
  bool HasCurveArea() const { return pw > 0.0f; }
};
CadOptimizerPlotArea CadOptimizerArea(int32_t width, int32_t height);

// The scale numbers the curves and the value columns use: the SPL centre, the dB and ohm
// resolutions read as whole numbers (a resolution below 1, or a text that is no number, reads as
// 1), the group-delay resolution as a decimal.
struct CadOptimizerScales {
  long centre;
  long dbStep;
  long ohmStep;
  double msStep;
};
CadOptimizerScales CurrentCadOptimizerScales();

// The unclamped rows of a stored value: level v at 20 + 7 dy - (v + 90 - c) dy / r (0 dB on
// row 7 for the centre 90); impedance v at (H - 20) - v dy / z. And the row drawn: limited to
// 19..H - 21 (a value that maps to no finite row on H - 21), truncated.
float CadOptimizerLevelRow(float v, const CadOptimizerScales& s, const CadOptimizerPlotArea& a);
float CadOptimizerImpedanceRow(float v, const CadOptimizerScales& s, const CadOptimizerPlotArea& a);
int32_t CadOptimizerDrawnRow(float row, const CadOptimizerPlotArea& a);
// The column of a range mark at grid index i: int(61 + i pw / 750).
int32_t CadOptimizerRangeColumn(int32_t index, const CadOptimizerPlotArea& a);

// ---- The picture of either optimizer --------------------------------------------------------
// The crossover and the system optimizer draw the same picture from their own slots: each slot
// has a scale (the level, impedance or phase mapping) and a pen; the system's adds its phase
// range with the target band.
enum class OptimizerCurveScale : int32_t { Level, Impedance, Phase };
struct OptimizerSlotStyle {
  OptimizerCurveScale scale;
  const plat::Pen SharedGdiSet::*pen;
};
struct OptimizerPlotView {
  int32_t window;                    // the window whose client size the picture fills
  float** const* slots;              // the optimizer's curve slots (the pointer may be null)
  const OptimizerSlotStyle* styles;  // slots 0 .. slotCount - 1; 0..4 are the targets
  int32_t slotCount;
  // The phase range (phaseStart, phaseEnd) with the band of +-5 degrees about the phase target,
  // read from this text (11-byte field) at every paint; null: no phase range.
  const char* phaseTargetText;
};
// The phase mapping: 20 degrees per division, 0 degrees on the ninth: 20 + 9 dy - 0.05 dy v.
float OptimizerPhaseRow(float v, const CadOptimizerPlotArea& a);
int32_t PaintOptimizerPlot(plat::Dc& dc, const OptimizerPlotView& view);
int32_t DrawOptimizerCurves(plat::Dc& dc, const OptimizerPlotView& view);

// The whole picture onto `dc` for the client size the window keeps (ChildClientSize of the
// "CAD Optimizer" window), ending with DrawCadOptimizerCurves; returns 0. A window no wider
// than 80 pixels gets the frame only, and FrequencyGrid stays as it is.
int32_t PaintCadOptimizerPlot(plat::Dc& dc);
// The shown slots 0..11 in order, each with its pen, over whatever `dc` holds; the pen selected
// before comes back. Returns 0.
int32_t DrawCadOptimizerCurves(plat::Dc& dc);
// The painter of the window class "Child_11".
void PaintCadOptimizerWindow(plat::Hwnd window, plat::Dc& dc);

}  // namespace kv
