// The painter of the 22 enclosure curve pages: the frame, the value and frequency grids, the
// frequency labels, the value axis of the page's quantity (four axes on the Compare page),
// then the visible overlay curves of the page's kind from EnclosureCurveStore with their
// legend rows (and the excursion limit on "Cone Exc"), and last the proposed-box panel. Each
// paint recomputes FrequencyGrid and its pixel columns from the enclosure frequency range.
#pragma once

#include <cstdint>

#include "enclosure/screens/enclosure_plot_mapping.h"
#include "platform/draw.h"

namespace kv {

// The enclosure range of FrequencyRangeCodes in Hz; a code outside 0..7 reads as the default
// (2 Hz, 2 kHz).
double EnclosureStartFrequency();
double EnclosureStopFrequency();

// The pen a slot's words 751..755 describe: colours truncated to their low 8 bits, width
// truncated, style 2 dotted, 3 dashed, anything else solid.
plat::Pen SlotPen(const float* slot);

// The frequency labels of the range on a plot: each label's left edge and text ("%.0f", or
// "%.0fk" from 1 kHz); the stop frequency and labels at or right of W - 20 are not written.
// Returns the count (at most `capacity`).
struct BoxFrequencyLabel {
  int32_t x;
  char text[12];
  double hz;  // the grid line it names
};
int32_t BoxFrequencyLabels(double start, double stop, const BoxPlotArea& a,
                           BoxFrequencyLabel* labels, int32_t capacity);
// The value-axis label of division line s (0..18) of page 0..20 with the scales as typed, cut
// after its fourth character; the unit caption of the page.
void BoxValueAxisLabel(int32_t page, int32_t s, const EnclosureScaleValues& typed, char text[8]);
const char* BoxValueAxisCaption(int32_t page);

// The whole page `page` (0..21; above 21 only frame, grids, labels and the panel) on a plot of
// W x H pixels. Returns 0.
int32_t PaintBoxCurvePage(plat::Dc& dc, int32_t page, int32_t width, int32_t height);
// The same on the enclosure window's plot extent.
int32_t PaintBoxCurveWindow(plat::Dc& dc, int32_t page);
// The curves of the page with their legend rows; called by the painter.
int32_t RenderBoxCurves(plat::Dc& dc, int32_t page, const BoxPlotArea& a);

}  // namespace kv
