// The linearizers' plot frame, their sum's curves and the design behind them.
#include "dsp/screens/linearizer_plot.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dsp/solver/linearizer_filter.h"
#include "numerics/frequency_ranges.h"
#include "platform/audio.h"
#include "records/driver_record.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "store/digital_filter_settings.h"
#include "store/global_store.h"

namespace kv {

// Each linearizer screen keeps its own flag, so ticking the box on one leaves the other's plot
// alone. Only the value 1 draws the driver's curves.
int32_t LinearizerShowSystem = 0;
int32_t AdvancedLinearizerShowSystem = 0;

namespace linearizer_plot {

// Slightly below 180/pi (57.2958), so a half turn comes out as 179.98 degrees and phase rows stay
// between 10 and 369, inside the plot area.
constexpr double kLpDegreesPerRadian = 57.288;
constexpr int32_t kLpLabelRow = 375;
// The grid's width in columns, for the shared grid rule's pixel columns (one a point).
constexpr int32_t kLpGridWidth = 830;

double LpStart() {
  return RangeStartHz(FrequencyRangeCodes[0]);
}
double LpStop() {
  return RangeStopHz(FrequencyRangeCodes[1]);
}

// The frequency after f on the labels' and grid's walk.
double LpNextFrequency(double f) {
  // The step is chosen from f before stepping, so 9 goes to 10 and 90 to 100 and the walk changes
  // pace exactly at a decade: from 20 it runs 30, 40 ... 100, 200. It has no end of its own; the
  // callers' loops stop it.
  if (f < 10.0) return f + 1.0;
  if (f < 100.0) return f + 10.0;
  if (f < 1000.0) return f + 100.0;
  if (f < 10000.0) return f + 1000.0;
  return f + 10000.0;
}

// The label of f, or false where none is written.
bool LpLabel(double f, double start, char* text, size_t size) {
  const auto in = [f](double from, double to) { return f >= from && f < to; };
  // The equality tests work because the walk adds whole numbers to a whole start. Below 7 Hz the
  // start itself gets no label: from 5 the labels are 6 and 8, while a start of 10 or 20 is
  // labelled.
  if ((f > start && f < 7.0) || f == 8.0 || in(10.0, 50.0) || f == 60.0 || f == 80.0 ||
      in(100.0, 500.0) || f == 600.0) {
    std::snprintf(text, size, "%.0f", f);
    return true;
  }
  if (in(1000.0, 5000.0) || f == 6000.0 || f == 8000.0 || in(10000.0, 50000.0) || f == 60000.0 ||
      f == 80000.0) {
    std::snprintf(text, size, "%.0fk", f / 1000.0);
    return true;
  }
  return false;
}

// Row i stands for 20 - 5i dB and 180 - 20i degrees. The text's top is 5 pixels above the row it
// names: for 0 dB, i = 4, the text starts at y = 85 and LpLevelRow gives y = 90. A change of scale
// here has to be made in the curves' rows too.
void LpScales(plat::Dc& dc) {
  char text[16];
  for (int32_t i = 0; i <= 18; ++i) {
    std::snprintf(text, sizeof text, "%+d  ", 20 - 5 * i);
    dc.TextOut(2, 20 * i + 5, text);
    std::snprintf(text, sizeof text, "%.0f", double(180 - 20 * i));
    dc.TextOut(22, 20 * i + 5, text);
  }
  dc.TextOut(7, kLpLabelRow, "dB");
  dc.TextOut(25, kLpLabelRow, "deg");
}

void LpFrequencyLabels(plat::Dc& dc) {
  const double start = LpStart(), stop = LpStop();
  char text[16];
  // The extra 1 Hz lets the loop reach the stop frequency itself when the walk lands on it.
  for (double f = start; f < stop + 1.0; f = LpNextFrequency(f)) {
    const int32_t x = LinearizerPlotColumn(f);
    if (x < kLinearizerPlotRight && LpLabel(f, start, text, sizeof text))
      dc.TextOut(x - 1, kLpLabelRow, text);
  }
  dc.TextOut(805, kLpLabelRow, "Hz");
}

void LpPlotArea(plat::Dc& dc) {
  const plat::Pen oldPen = dc.SelectPen(SharedGdiObjects.PenBlack1);
  const plat::Brush oldBrush = dc.SelectBrush(plat::SolidBrush(kLinearizerPlotFill));
  dc.Rectangle(kLinearizerPlotLeft, kLinearizerPlotTop, kLinearizerPlotRight,
               kLinearizerPlotBottom);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
  // A row of dots every 20 pixels is 5 dB or 20 degrees, the same spacing as the labels of
  // LpScales.
  for (int32_t y = 10; y <= 370; y += 20)
    for (int32_t x = kLinearizerPlotLeft; x <= 799; x += 2) dc.SetPixel(x, y, kLinearizerGridDots);
  const double stop = LpStop();
  for (double f = LpStart() + 1.0; f < stop + 1.0; f = LpNextFrequency(f)) {
    const int32_t x = LinearizerPlotColumn(f);
    for (int32_t y = 10; y <= 368; y += 2) dc.SetPixel(x, y, kLinearizerGridDots);
  }
}

// The box covers y = 1 to 21 and so overlaps the plot area, which starts at y = 10; drawn before
// LpPlotArea, its lower half would be painted over. Transparent text keeps the yellow, as the
// frame's own text mode is opaque.
void LpTitle(plat::Dc& dc) {
  const plat::Pen oldPen = dc.SelectPen(SharedGdiObjects.PenBlack1);
  const plat::Brush oldBrush = dc.SelectBrush(SharedGdiObjects.BrushYellow);
  dc.RoundRect(350, 1, 545, 21, 15, 15);
  const plat::BkMode oldMode = dc.SetBkMode(plat::BkMode::Transparent);
  dc.TextOut(360, 2, "SPL / Phase vs. Frequency");
  dc.SetBkMode(oldMode);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

// A curve of 750 rows (y per grid point) with `pen`.
void LpCurve(plat::Dc& dc, const std::vector<plat::Point>& points, const plat::Pen& pen) {
  const plat::Pen old = dc.SelectPen(pen);
  dc.Polyline(points.data(), int32_t(points.size()));
  dc.SelectPen(old);
}

// A level (4 pixels a dB) as its row: floored at -280, at y = 90 - m.
int32_t LpLevelRow(float m) {
  // Only the floor is clamped, at row 370. A level of +20 dB (m = 80) gives row 10, and anything
  // louder gives a smaller row, above the plot area.
  return int32_t(90.0f - (m < -280.0f ? -280.0f : m));
}

// The row of a complex value's level: 40 log10(|z|^2 + 1e-13), floored.
int32_t LpPairLevelRow(double re, double im) {
  // 40 log10(|z|^2) is 20 log10|z| times 4 pixels. |z| = 1 gives row 90 and |z| = 0.5 gives
  // -24.08, row 114. The 1e-13 keeps the logarithm finite at z = 0, where -520 is then floored to
  // row 370.
  return LpLevelRow(float(40.0 * std::log10(re * re + im * im + 1e-13)));
}

void LpDriverCurves(plat::Dc& dc) {
  const DriverRecord* driver = CurrentDriverRecord;
  // With no current driver the plot simply goes without these curves.
  if (driver == nullptr) return;
  std::vector<plat::Point> level(kGridPoints), phase(kGridPoints);
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const int32_t x = kLinearizerPlotLeft + i;
    // The driver's 90 dB is placed on the 0 dB row, so SPL shares the scale of the sum: 100 dB
    // gives m = 40 and row 50.
    level[size_t(i)] = {x, LpLevelRow(4.0f * (driver->curves.spl_db[i] - 90.0f))};
    phase[size_t(i)] = {x, int32_t(190.0f - driver->curves.spl_phase[i])};
  }
  LpCurve(dc, level, SharedGdiObjects.PenPurple1);
  LpCurve(dc, phase, SharedGdiObjects.PenDarkGreen1);
}

// A 750-point complex curve's level and phase rows; `conjugate` takes the phase of its
// conjugate.
void LpComplexCurve(plat::Dc& dc, const ComplexPair* curve, bool conjugate,
                    const plat::Pen& levelPen, const plat::Pen& phasePen) {
  std::vector<plat::Point> level(kGridPoints), phase(kGridPoints);
  for (int32_t i = 0; i < kGridPoints; ++i) {
    // Negating the imaginary part mirrors the phase about row 190 and leaves the level as it is,
    // since the level squares it.
    const double re = curve[i].re, im = conjugate ? -double(curve[i].im) : double(curve[i].im);
    // A zero real part is drawn as phase 0, not as plus or minus 90. For 1 + i the result is 44.99
    // degrees, row 145, or row 234 when conjugated.
    const float degrees = re == 0.0 ? 0.0f : float(kLpDegreesPerRadian * std::atan2(im, re));
    const int32_t x = kLinearizerPlotLeft + i;
    level[size_t(i)] = {x, LpPairLevelRow(re, im)};
    phase[size_t(i)] = {x, int32_t(190.0f - degrees)};
  }
  LpCurve(dc, level, levelPen);
  LpCurve(dc, phase, phasePen);
}

// The latency box right of the title.
constexpr plat::Rect kLpLatencyBox{560, 5, 790, 25};

}  // namespace linearizer_plot

using namespace linearizer_plot;

int32_t LinearizerPlotColumn(double f) {
  // With a range of 10 Hz to 10 kHz k is 250, so 100 Hz falls on column 290. The start maps to 40,
  // one column left of the area, which makes grid point i, at (i + 1) / 750 of the range, fall on
  // 41 + i. f must be above 0.
  const double k = 750.0 / std::log10(LpStop() / LpStart());
  return int32_t(40.0 + k * std::log10(f / LpStart()));
}

// Other plots rebuild the same FrequencyGrid for their own width, so this has to run before a
// response is summed for this plot.
void ComputeLinearizerFrequencyGrid() {
  ComputeSystemFrequencyGrid(FrequencyRangeCodes[0], FrequencyRangeCodes[1], kLpGridWidth);
}

int32_t DrawLinearizerPlotFrame(plat::Dc& dc) {
  const plat::Size size = dc.DeviceSize();
  dc.FillRect({0, 0, size.cx, size.cy}, plat::SolidBrush(kLinearizerFrameFill));
  // The Compute functions below rely on this grid, so they are to be called after the frame, which
  // would also paint over their curves.
  ComputeLinearizerFrequencyGrid();
  const plat::Font oldFont = dc.SelectFont(SharedGdiObjects.FontHelv);
  // Opaque text in the frame's colour gives each label a clean background over the one beside it.
  const plat::BkMode oldMode = dc.SetBkMode(plat::BkMode::Opaque);
  const plat::Colour oldBk = dc.SetBkColour(kLinearizerFrameFill);
  LpScales(dc);
  dc.SelectFont(SharedGdiObjects.FontArial);
  LpFrequencyLabels(dc);
  dc.SelectFont(SharedGdiObjects.FontHelv);
  LpPlotArea(dc);
  LpTitle(dc);
  dc.SetBkColour(oldBk);
  dc.SetBkMode(oldMode);
  dc.SelectFont(oldFont);
  return 0;
}

int32_t ComputeAdvancedLinearizerPhase(plat::Dc& dc) {
  const LinearizerWaySettings& ways = LinearizerWays;
  // The three refusals come before ComputeAdvancedLinearizerResponse, so LinearizerSystemResponse
  // keeps its last contents when one of them returns. The section check starts at the woofer's
  // low-pass because this screen has no enclosure section.
  if (AdvancedLinearizerWaysSilent(ways)) return 1;
  if (!ParseLinearizerNotch(ways.notch).valid) return 2;
  if (!LinearizerSectionFault(ways, kWooferLowPass).empty()) return 3;
  ComputeAdvancedLinearizerResponse(ways);
  std::vector<plat::Point> level(kGridPoints);
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const double re = LinearizerSystemResponse[i].re, im = LinearizerSystemResponse[i].im;
    level[size_t(i)] = {kLinearizerPlotLeft + i, LpPairLevelRow(re, im)};
  }
  LpCurve(dc, level, SharedGdiObjects.PenRed1);
  if (AdvancedLinearizerShowSystem == 1) LpDriverCurves(dc);
  return 0;
}

// `curve` must hold kGridPoints values, worked out on the current grid; its phase is drawn as it
// stands.
void DrawLinearizerCorrection(plat::Dc& dc, const ComplexPair* curve) {
  LpComplexCurve(dc, curve, false, SharedGdiObjects.PenMagenta2, SharedGdiObjects.PenBlack1);
}

void DrawLinearizerProduct(plat::Dc& dc, const ComplexPair* curve) {
  LpComplexCurve(dc, curve, true, SharedGdiObjects.PenGreen2, SharedGdiObjects.PenGrey1);
}

std::string LinearizerLatencyText(int32_t lead, double fs) {
  char text[64];
  std::snprintf(text, sizeof text, "Filter Latency %.1f ms (%d Samples)",
                fs > 0.0 ? 1000.0 * lead / fs : 0.0, lead);
  return text;
}

// The lead belongs to the last filter design, so `fs` must be the rate that design was made for.
// The box dips into the plot area and has to follow the frame.
void DrawLinearizerLatency(plat::Dc& dc, double fs) {
  const plat::Pen oldPen = dc.SelectPen(SharedGdiObjects.PenBlack1);
  const plat::Brush oldBrush = dc.SelectBrush(SharedGdiObjects.BrushYellow);
  dc.RoundRect(kLpLatencyBox.left, kLpLatencyBox.top, kLpLatencyBox.right,
               kLpLatencyBox.bottom, 15, 15);
  const plat::BkMode oldMode = dc.SetBkMode(plat::BkMode::Transparent);
  const plat::Font oldFont = dc.SelectFont(SharedGdiObjects.FontHelv);
  const std::string said = LinearizerLatencyText(LinearizerFilterLead(), fs);
  dc.TextOut(kLpLatencyBox.left + 10, kLpLatencyBox.top + 1, said.c_str());
  dc.SelectFont(oldFont);
  dc.SetBkMode(oldMode);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

namespace linearizer_plot {

// A note in yellow at the plot area's top left, on line `line` (0, 1, ...).
void LpNote(plat::Dc& dc, const std::string& said, int32_t line) {
  const plat::BkMode oldMode = dc.SetBkMode(plat::BkMode::Transparent);
  const plat::Font oldFont = dc.SelectFont(SharedGdiObjects.FontHelv);
  const plat::Colour oldColour = dc.SetTextColour(plat::Rgb(255, 255, 64));
  dc.TextOut(kLinearizerPlotLeft + 6, kLinearizerPlotTop + 14 + 13 * line, said.c_str());
  dc.SetTextColour(oldColour);
  dc.SelectFont(oldFont);
  dc.SetBkMode(oldMode);
}

}  // namespace linearizer_plot

void DrawLinearizerNote(plat::Dc& dc, const std::string& said, int32_t line) {
  linearizer_plot::LpNote(dc, said, line);
}

// The returned count can be passed as `line` to DrawLinearizerMiss, which then writes below this
// note, or in its place when there is none.
int32_t DrawLinearizerBoostLimit(plat::Dc& dc) {
  const std::string said = DescribeBoostLimit(LinearizerCorrectionLimit());
  if (said.empty()) return 0;
  LpNote(dc, said, 0);
  return 1;
}

void DrawLinearizerMiss(plat::Dc& dc, int32_t line) {
  const std::string said = LinearizerFilterMissText();
  if (!said.empty()) LpNote(dc, said, line);
}

int32_t ComputeLinearizerFilter(plat::Dc& dc) {
  const LinearizerWaySettings& ways = LinearizerWays;
  if (LinearizerWaysSilent(ways)) return 1;
  // Checked before anything is summed, and the reason is written on the otherwise empty plot.
  if (const std::string fault = LinearizerSectionFault(ways, kEnclosureHighPass); !fault.empty()) {
    LpNote(dc, fault, 0);
    return 2;
  }
  ComputeLinearizerResponse(ways);
  LpComplexCurve(dc, LinearizerSystemResponse, false, SharedGdiObjects.PenRed1,
                 SharedGdiObjects.PenBlack1);
  if (LinearizerShowSystem == 1) LpDriverCurves(dc);
  const double fs = double(plat::SampleRateOfIndex(StreamSampleRateIndex()));
  if (DesignLinearizerFilter(ways, fs) == 0) {
    DrawLinearizerLatency(dc, fs);
    DrawLinearizerMiss(dc, 0);
  }
  return 0;
}

}  // namespace kv
