// Geometry of the MLS frequency-domain plots: the column of a curve point
// and its inverse, the seven vertical scales, the label columns of each page,
// the time axis of the step page and the limit of the resolution shading.
// Pure functions of the plot size (W, H) and the scale values; the renderer
// draws what they return, and the pages' read-outs and hit tests invert the
// same functions. The frequency axis and its labels are the driver plot's
// (data/driver_plot_mapping.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// The pages of the window, in tab order.
enum MlsPage : int32_t {
  kMlsPageSplPhaseGd = 0,
  kMlsPageZinPhase = 1,
  kMlsPageStep = 2,
  kMlsPageMikePreamp = 3,
  kMlsPageRlc = 4,
  kMlsPageCompare = 5,
  kMlsPagePostProcessing = 6,
  kMlsPageCount = 7
};

// The scale texts' values: c dB at grid line 7, r dB, z ohm, g ms per
// division, M the step scale, the THD scale index 0..3. Steps of 0 or below
// (the scale dialog takes "0") are read as 0.001.
struct MlsPlotScales {
  double centre = 90.0;
  double dbStep = 5.0;
  double ohmStep = 10.0;
  double msStep = 1.0;
  double stepScale = 50.0;
  int32_t thdIndex = 0;
};
MlsPlotScales MakeMlsPlotScales(double centre, double dbStep, double ohmStep, double msStep,
                                double stepScale, int32_t thdIndex);
// The scales of the shared scale texts as they stand.
MlsPlotScales CurrentMlsPlotScales();

// One division: (H - 40) / 18.
double MlsDivision(int32_t height);

// A value label's top stands this many pixels above the grid row it names (the row at
// trunc(20 + k (H - 40) / 18) on these plots and the measurement plots drawn on the same
// division): the small label font is laid out in a 13-pixel cell, so the middle of its digits
// comes within 2 pixels of the row.
inline constexpr int32_t kValueLabelAboveRow = 8;
// The top of the value label of grid row `row` (not yet truncated).
inline int32_t ValueLabelTop(double row) {
  return int32_t(row) - kValueLabelAboveRow;
}

// The title box of a plot W pixels wide, asked for from W/2 - 120 to W/2 + 135 across rows 1 to
// 21 with its title, `titleWidth` wide, at W/2 + titleOffset. Where the box would reach over the
// value columns left of the frame (x < 60), box and title move right of them if the title still
// fits in the box there; else they stay, and the value labels under the box are left out. In a
// window too narrow for the box it closes inside the window (FitPlotTitle).
struct PlotTitlePlace {
  int32_t boxLeft = 0, boxRight = 0;  // the box spans rows 1 .. kPlotTitleBoxBottom (exclusive)
  int32_t textX = 0;
};
inline constexpr int32_t kPlotTitleBoxBottom = 21;
PlotTitlePlace PlacePlotTitle(int32_t width, int32_t titleOffset, int32_t titleWidth);
// A title box asked for at `asked` in a window W pixels wide: cut where it would run past the
// window's edges (its pen one pixel inside them), its title moved no further than it must to
// stand whole inside it. A box that fits is left as asked.
PlotTitlePlace FitPlotTitle(int32_t width, PlotTitlePlace asked, int32_t titleWidth);
// Whether a label spanning columns left .. right (exclusive) from row `top` keeps clear of the box.
bool ClearOfPlotTitle(const PlotTitlePlace& title, int32_t left, int32_t top, int32_t right);

// Column of curve point j (0..749), at its own frequency:
// trunc(60 + (j + 1)(W - 80) / 750).
int32_t MlsPointColumn(int32_t j, int32_t width);
// The point drawn nearest column x (the first of points sharing a column;
// of two equally near the left one), or -1 left of point 0, right of point
// 749, or for y outside 20 <= y < H - 20.
int32_t MlsPointAt(int32_t x, int32_t y, int32_t width, int32_t height);

enum class MlsScale : uint8_t { Spl, Phase, GroupDelay, Impedance, Step, Thd, PhaseDifference };
// Row of value v before limiting (not truncated); NaN stays NaN.
double MlsRowExact(MlsScale scale, double v, const MlsPlotScales& s, int32_t height);
// The row drawn: truncated and limited to 19 .. H - 21; a NaN goes to H - 21.
int32_t MlsRow(MlsScale scale, double v, const MlsPlotScales& s, int32_t height);
// True when the row of v, truncated and not limited, lies strictly within 3
// pixels of y (a non-finite row is never hit).
bool MlsRowHit(MlsScale scale, double v, const MlsPlotScales& s, int32_t height, int32_t y);

// A text of the vertical label columns, with the font it is written in.
struct MlsLabel {
  int32_t x;
  int32_t y;
  std::string text;
  bool arial;  // the 12 x 5 "Arial" font, else "Helv"
};
// Every label column of a page and their unit texts; `resultKind` is
// LastResultKind. Row texts are cut to four characters.
std::vector<MlsLabel> MlsLabelColumns(int32_t page, int32_t resultKind, const MlsPlotScales& s,
                                      int32_t width, int32_t height);

// The step page's time labels: "%.2f" of (n - 80) x 1000 / rate for n = 0,
// 40, .. 680 at (70 + n (W - 80) / 750, H - 15).
std::vector<MlsLabel> MlsTimeLabels(double rate, int32_t width, int32_t height);

// Label of a vertical grid line: "%.0f" for f below 7 and 8, 10..40, 60, 80,
// 100..400, 600, 800; "%.0fk" of f / 1000 for 1000..4000, 6000, 8000,
// 10000..40000, 60000, 80000. Other lines get none: false and "".
bool MlsFrequencyLabel(double hz, char* text, size_t size);

// The first grid index 0..748 whose frequency lies above rate / width, else 749.
int32_t MlsShadingLimit(const float* grid, double rate, double widthSamples);

}  // namespace kv
