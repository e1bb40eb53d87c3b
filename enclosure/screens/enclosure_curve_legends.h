// The annotations of the enclosure curve pages: the legend row of each drawn curve (pen
// sample, title, the legend text placed by the curve's tag), the excursion-limit line of the
// "Cone Exc" page, and the proposed-box panel of the top left corner with the sealed-box
// figures of the driver and the rear box and a vented proposal.
#pragma once

#include <cstdint>

#include "enclosure/screens/enclosure_plot_mapping.h"
#include "platform/draw.h"

namespace kv {

// The label font ("Helv" 6 x 4) and the Compare page's axis font ("Arial" 12 x 5).
plat::Font BoxLabelFont();
plat::Font BoxCompareFont();
// The frame pen (solid, 2 pixels, RGB 0, 0, 192).
constexpr plat::Pen kBoxFramePen = plat::SolidPen(2, plat::Rgb(0, 0, 192));

// Where a tag's legend text starts, as an offset from W; false for a tag outside 1..13.
bool BoxLegendOffset(int32_t tag, int32_t* offset);

// Legend row `row` (0..4) of a slot of the store, drawn with the pen selected: the pen sample
// from (W - 60, 30 + 15 row) to (W - 25, 32 + 15 row), the title at (280, 25 + 15 row) when
// `withTitle`, the legend at (W + offset, 25 + 15 row) when the tag has an offset.
void DrawBoxCurveLegendRow(plat::Dc& dc, const BoxPlotArea& a, int32_t block, int32_t row,
                           bool withTitle);

// The excursion limit of the driver's motor from its gap and coil heights (mm): half the
// overhang of a longer coil ("Overhung"), else half the underhang plus 15 % of the coil
// ("Underhung").
struct XmaxMarker {
  float mm;
  bool overhung;
};
XmaxMarker XmaxOfMotor(float gapHeight, float coilHeight);
// The line of the current driver's excursion limit on the excursion axis of resolution
// `excursion` (already floored), in the frame pen, with its label.
void DrawXmaxMarker(plat::Dc& dc, const BoxPlotArea& a, float excursion);

// The figures of the proposed-box panel, single precision as the panel shows them.
struct ProposedBoxFigures {
  bool valid = false;  // false: "WAITING FOR DATA"
  float qtb = 0, qtc = 0, f3Sealed = 0, peakSealed = 0, peakVented = 0;
  float vbVented = 0, f3Vented = 0, fb1 = 0;
};
ProposedBoxFigures ComputeProposedBox(float fs, float qms, float qes, float vas, float vb,
                                      float qb);
// The -3 dB frequency (Hz) and the peak (dB, 0 without one) of the fourth-order vented box of
// a driver of Fs and Qt, compliance ratio alpha = Vas / Vb and tuning ratio h = Fb / Fs,
// without box losses; zeros when a figure is not above 0.
struct VentedResponseFigures {
  double f3 = 0.0;
  double peakDb = 0.0;
};
VentedResponseFigures VentedFourthOrderFigures(double fs, double qt, double alpha, double h);
// The panel's texts and their places: eight lines, or the one line "WAITING FOR DATA".
struct PanelLine {
  int32_t x, y;
  char text[40];
};
int32_t ProposedBoxLines(const ProposedBoxFigures& p, PanelLine lines[8]);
// The figures of the current driver record's texts.
ProposedBoxFigures CurrentProposedBox();
// The panel from the current driver record. Returns 0.
int32_t DrawProposedBoxLegend(plat::Dc& dc);

}  // namespace kv
