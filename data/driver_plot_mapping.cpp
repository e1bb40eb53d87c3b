// The driver editor plot's geometry: pure mappings between bins, frequencies,
// values and pixels, and the texts of the axis labels.
#include "data/driver_plot_mapping.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "numerics/frequency_ranges.h"
#include "shell/child_window_rules.h"

namespace kv {
namespace {

// Converts between bins, frequencies, values and pixels for one plot layout and writes its axis
// labels, keeping no state between calls. The curve rows are built on DriverPlotDivision and pass
// through LimitRow, while the inverse mappings undo the same formulas without limiting. The
// frequency grid and its lines start from the axis that MakeDriverPlotAxis returns, and the value
// labels share WriteLabel, so a change to one of these helpers moves curves, grid and editing
// together.
constexpr float kMarkerMinHz = 1.0f;
constexpr float kMarkerMaxHz = 98686.91f;
constexpr int32_t kLabelMaxDecimals = 3;  // a thousandth: the finest step a driver plot keeps

// Limits a row to 19..H-21 and truncates; non-finite rows go to the bottom.
int32_t LimitRow(float y, int32_t height) {
  const float top = float(kDriverPlotTop - 1);
  const float bottom = float(height - kDriverPlotBottomMargin - 1);
  // Tested first, because NaN would pass both comparisons below unchanged and has no defined
  // conversion to an integer. The top limit comes last, so it wins for finite rows when the window
  // is under 40 pixels high.
  if (!std::isfinite(y)) return int32_t(bottom);
  if (y > bottom) y = bottom;
  if (y < top) y = top;
  return int32_t(y);
}

// True when x written with `decimals` decimals reads back as the same float: "90.1", read as
// 90.09999847, takes one decimal; 9999.999 is a float of its own, not 10000.
bool ShownWith(float x, int32_t decimals) {
  const double scale = std::pow(10.0, decimals);
  return float(std::round(double(x) * scale) / scale) == x;
}

// `value` with `decimals` decimals, whole; a level that rounds to nothing reads "0", not "-0".
void WriteLabel(char* text, size_t size, double value, int32_t decimals) {
  if (size == 0) return;
  const double scale = std::pow(10.0, decimals);
  double shown = std::isfinite(value) ? std::round(value * scale) / scale : value;
  // Looks idle but drops a sign: -0.4 without decimals rounds to -0.0, which equals 0.0 yet would
  // print as "-0".
  if (shown == 0.0) shown = 0.0;
  std::snprintf(text, size, "%.*f", int(decimals), shown);
}

}  // namespace

// A height of 400 gives 20 pixels; 40 gives zero and less gives a negative division, so code that
// divides by the result tests for zero first.
float DriverPlotDivision(int32_t height) {
  return float(height - kDriverPlotTop - kDriverPlotBottomMargin) / float(kDriverPlotDivisions);
}

int32_t DriverPlotGridRow(int32_t line, int32_t height) {
  return int32_t(float(kDriverPlotTop) + float(line) * DriverPlotDivision(height));
}

float DriverPlotPointColumn(int32_t bin, int32_t width) {
  return GridPointColumn(bin, width);
}

int32_t DriverPlotBinAtColumn(int32_t x, int32_t width) {
  return GridBinAtColumn(x, width);
}

int32_t DriverPlotSplRow(float spl, float reference, float dbStep, int32_t height) {
  // Written as a negation so that a NaN step is caught as well; the NAN passed on selects the
  // bottom row.
  if (!(dbStep > 0.0f)) return LimitRow(NAN, height);
  const float e = DriverPlotDivision(height);
  // With height 400, reference 90 and 5 dB per division, 100 dB lies 40 pixels above the reference
  // row 160, at row 120.
  return LimitRow(
      float(kDriverPlotTop) + float(kDriverPlotReferenceLine) * e + (reference - spl) * e / dbStep,
      height);
}

int32_t DriverPlotPhaseRow(float phaseDeg, int32_t height) {
  const float e = DriverPlotDivision(height);
  // The factor 0.05 is one division per 20 degrees: at height 400, 90 degrees lies 90 pixels above
  // the zero row 200, at row 110.
  return LimitRow(
      float(kDriverPlotTop) + float(kDriverPlotZeroPhaseLine) * e - phaseDeg * 0.05f * e, height);
}

int32_t DriverPlotImpedanceRow(float ohms, float ohmStep, int32_t height) {
  if (!(ohmStep > 0.0f)) return LimitRow(NAN, height);
  const float e = DriverPlotDivision(height);
  return LimitRow(float(height - kDriverPlotBottomMargin) - ohms * e / ohmStep, height);
}

int32_t DriverPlotLimitedRow(float y, int32_t height) {
  return LimitRow(y, height);
}

float DriverPlotSplAtRow(int32_t y, float reference, float dbStep, int32_t height) {
  const float e = DriverPlotDivision(height);
  if (e == 0.0f) return reference;
  // Takes row 120 of a plot 400 high back to 100 dB, with reference 90 and 5 dB per division: 90 -
  // (100 - 140) * 5 / 20.
  return reference - (float(y - kDriverPlotTop) - float(kDriverPlotReferenceLine) * e) * dbStep / e;
}

float DriverPlotImpedanceAtRow(int32_t y, float ohmStep, int32_t height) {
  const float e = DriverPlotDivision(height);
  if (e == 0.0f) return 0.0f;
  return float(height - kDriverPlotBottomMargin - y) * ohmStep / e;
}

float DriverPlotStartFrequency(int32_t startCode) {
  return float(RangeStartHz(startCode));
}

float DriverPlotStopFrequency(int32_t stopCode) {
  return float(RangeStopHz(stopCode));
}

DriverPlotAxis MakeDriverPlotAxis(int32_t startCode, int32_t stopCode, int32_t width) {
  DriverPlotAxis a{};
  a.start = DriverPlotStartFrequency(startCode);
  a.stop = DriverPlotStopFrequency(stopCode);
  // At width 800, 20 Hz to 20 kHz spans three decades on 720 pixels, so k is 240. A width of 80 or
  // less makes k zero or negative, which the grid computation tests.
  a.k = float(width - 80) / std::log10(a.stop / a.start);
  a.x0 = float(kDriverPlotLeft) - a.k * std::log10(a.start);
  return a;
}

float DriverPlotFrequencyColumn(const DriverPlotAxis& axis, float hz) {
  // Needs a frequency above zero, as the logarithm has no finite value there.
  return axis.k * std::log10(hz) + axis.x0;
}

void ComputeDriverPlotFrequencyGrid(int32_t startCode, int32_t stopCode, int32_t width,
                                    float* frequencies, int32_t* columns) {
  const DriverPlotAxis a = MakeDriverPlotAxis(startCode, stopCode, width);
  const float step = float(width - 80) / float(kDriverPlotPoints);
  float x = float(kDriverPlotLeft);
  for (int32_t i = 0; i < kDriverPlotPoints; ++i) {
    // Stepping before use puts bin 0 one step right of the left edge: at width 800 the step is
    // 0.96, so x is 60.96 and the column 60.
    x = x + step;
    // The frequency of column x from the closed form, exact to the float: the running sum of
    // the columns would carry its rounding into every frequency.
    frequencies[i] = float(double(a.start) * std::pow(double(a.stop) / double(a.start),
                                                      double(i + 1) / kDriverPlotPoints));
    columns[i] = a.k > 0.0f ? int32_t(x) : kDriverPlotLeft;
  }
}

int32_t DriverPlotGridFrequencies(const DriverPlotAxis& axis, float* out, int32_t capacity) {
  int32_t n = 0;
  // Whole numbers of Hz in double precision: the steps never drift.
  for (double f = axis.start; f < double(axis.stop) + 1.0;) {
    // Lines beyond the capacity are counted but not stored; the return value is cut back to what
    // was written.
    if (n < capacity) out[n] = float(f);
    ++n;
    // The step follows the current frequency, so the lines run 8, 9, 10, 20 and on to 90, 100,
    // 200.
    if (f < 10.0)
      f += 1.0;
    else if (f < 100.0)
      f += 10.0;
    else if (f < 1000.0)
      f += 100.0;
    else if (f < 10000.0)
      f += 1000.0;
    else
      f += 10000.0;
  }
  return n < capacity ? n : capacity;
}

bool DriverPlotFrequencyLabel(float hz, char* text, size_t size) {
  if (size > 0) text[0] = '\0';
  // Rounding first lets a frequency a hair off a whole number still match the integer tests below.
  const int32_t f = int32_t(std::lround(hz));
  bool plain = false;
  bool kilo = false;
  if (f < 7 || f == 8)
    plain = true;
  else if ((f >= 10 && f <= 40) || f == 60 || f == 80)
    plain = true;
  else if ((f >= 100 && f <= 400) || f == 600)
    plain = true;
  else if ((f >= 1000 && f <= 4000) || f == 6000 || f == 8000)
    kilo = true;
  else if ((f >= 10000 && f <= 40000) || f == 60000 || f == 80000)
    kilo = true;
  if (!plain && !kilo) return false;
  if (plain)
    std::snprintf(text, size, "%.0f", double(hz));
  else
    std::snprintf(text, size, "%.0fk", double(hz) / 1000.0);
  return true;
}

int32_t DriverPlotLabelDecimals(float origin, float step) {
  // Tries 0, 1 and 2 decimals: 90 dB with a step of 2.5 takes one, while 1.125 fails all three and
  // falls through to 3.
  for (int32_t d = 0; d < kLabelMaxDecimals; ++d)
    if (ShownWith(origin, d) && ShownWith(step, d)) return d;
  return kLabelMaxDecimals;
}

void DriverPlotSplLabel(int32_t line, float reference, float dbStep, char* text, size_t size) {
  // Every line lies a whole number of steps from the reference, so decimals that suit both suit
  // all the labels.
  WriteLabel(text, size,
             double(reference) + double(kDriverPlotReferenceLine - line) * double(dbStep),
             DriverPlotLabelDecimals(reference, dbStep));
}

void DriverPlotImpedanceLabel(int32_t line, float ohmStep, char* text, size_t size) {
  WriteLabel(text, size, double(kDriverPlotDivisions - line) * double(ohmStep),
             DriverPlotLabelDecimals(0.0f, ohmStep));
}

void DriverPlotValueLabel(double value, int32_t decimals, char* text, size_t size) {
  WriteLabel(text, size, value, decimals);
}

void DriverPlotPhaseLabel(int32_t line, char* text, size_t size) {
  WriteLabel(text, size, 180.0 - 20.0 * line, 0);
}

int32_t DriverPlotBinBeforeFrequency(const float* grid, float hz) {
  // The negated test also turns NaN into the lower limit.
  if (!(hz >= kMarkerMinHz)) hz = kMarkerMinHz;
  if (hz > kMarkerMaxHz) hz = kMarkerMaxHz;
  // Relies on a grid of 750 rising frequencies. The comparison is strict, so a frequency equal to
  // grid[i] gives bin i itself.
  for (int32_t i = 0; i < kDriverPlotPoints; ++i)
    if (grid[i] > hz) return i == 0 ? 0 : i - 1;
  return kDriverPlotPoints - 1;
}

int32_t LatestDiffractionSlot(int32_t nextIndex) {
  if (nextIndex < 0 || nextIndex > 4) nextIndex = 0;
  // The five slots form a ring: next index 3 gives slot 2, and 0 wraps back to 4.
  return nextIndex == 0 ? 4 : nextIndex - 1;
}

}  // namespace kv
