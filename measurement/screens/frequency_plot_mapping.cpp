/*
 * Turns curve values, point indexes and label rows into pixels of the MLS frequency plots, and a
 * pointer position back into a curve point. The scales are made first, with steps fit to divide
 * by; the row, hit and label functions then take them together with the plot size. Drawing and hit
 * testing both go through MlsRowExact, while the label texts are worked out separately from the
 * same steps, so a change to a scale formula has to be matched in its label column.
 * CurrentMlsPlotScales alone reads shared state.
 */
#include "measurement/screens/frequency_plot_mapping.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "crossover/plots/cad_scales.h"
#include "measurement/processing/step_response.h"

namespace kv {

namespace {

// MlsRowExact divides by the steps, so none of them may be zero.
constexpr double kStepFloor = 0.001;

// Zero, negative, NaN and infinite steps become 0.001; a NaN fails the first comparison. A
// positive step below 0.001, such as 0.0005, passes unchanged.
double Floored(double step) {
  return step > 0.0 && std::isfinite(step) ? step : kStepFloor;
}

// The cut drops characters without rounding again: 180 in "%.1f" is "180.0" and comes out as
// "180.". A shorter text ends at its own terminator.
std::string Cut4FrequencyPlotMapping(const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  text[4] = '\0';
  return text;
}

// The label columns' first top: row 0 stands at y = 20.
constexpr int32_t kLabelTop = 20 - kValueLabelAboveRow;

struct Column {
  int32_t x;
  bool arial;
  int32_t rowOffset;  // y = rowOffset + k d (k scaled by rowStride)
  int32_t rowStride;  // 1, or 2 for the THD column
  int32_t rows;
};

// The sum is truncated after the whole-number offset is added, so a label stays 8 pixels above its
// grid row. At height 400, d is 20: label 3 has its top at 12 + 60 = 72, for the line at 80.
void AddColumn(std::vector<MlsLabel>& out, const Column& c, double d,
               const std::function<std::string(int32_t)>& text) {
  for (int32_t k = 0; k < c.rows; ++k)
    out.push_back({c.x, int32_t(c.rowOffset + c.rowStride * k * d), text(k), c.arial});
}

}  // namespace

MlsPlotScales MakeMlsPlotScales(double centre, double dbStep, double ohmStep, double msStep,
                                double stepScale, int32_t thdIndex) {
  MlsPlotScales s;
  // Zero and negative centres are valid, so just a non-finite one falls back to 90.
  s.centre = std::isfinite(centre) ? centre : 90.0;
  s.dbStep = Floored(dbStep);
  s.ohmStep = Floored(ohmStep);
  s.msStep = Floored(msStep);
  s.stepScale = Floored(stepScale);
  s.thdIndex = std::clamp(thdIndex, 0, 3);
  return s;
}

// Reads the shared scales anew on each call; the Vout/Vin number serves as the step scale.
MlsPlotScales CurrentMlsPlotScales() {
  return MakeMlsPlotScales(ScaleNumber(kScaleSplCentre), ScaleNumber(kScaleSplResolution),
                           ScaleNumber(kScaleImpedance), ScaleNumber(kScaleGroupDelay),
                           ScaleNumber(kScaleVoutVin), DistortionScaleIndex());
}

double MlsDivision(int32_t height) {
  return (height - 40) / 18.0;
}

// At width 300 the box is asked for at 30..285. A title 200 wide at x = 50 moves to 64 and ends,
// with its margin, at 268, so the box becomes 60..285. A title 230 wide would need 298, so both
// stay where they were.
PlotTitlePlace PlacePlotTitle(int32_t width, int32_t titleOffset, int32_t titleWidth) {
  constexpr int32_t kFrameLeft = 60, kMargin = 4;
  PlotTitlePlace p{width / 2 - 120, width / 2 + 135, width / 2 + titleOffset};
  if (p.boxLeft >= kFrameLeft) return p;
  const int32_t textX = std::max(p.textX, kFrameLeft + kMargin);
  if (textX + titleWidth + kMargin <= std::min(p.boxRight, width)) {
    p.boxLeft = kFrameLeft;
    p.textX = textX;
  }
  return FitPlotTitle(width, p, titleWidth);
}

// At width 200 a box asked for at -20..235 is cut to 1..199, and a title 100 wide at x = 100 moves
// left to 95. For a title too wide for the box the left margin wins: it starts at 5 and runs out
// on the right.
PlotTitlePlace FitPlotTitle(int32_t width, PlotTitlePlace p, int32_t titleWidth) {
  constexpr int32_t kEdge = 1, kMargin = 4;
  if (p.boxLeft >= kEdge && p.boxRight <= width - kEdge) return p;
  p.boxLeft = std::max(p.boxLeft, kEdge);
  p.boxRight = std::min(p.boxRight, width - kEdge);
  const int32_t lowest = p.boxLeft + kMargin;
  p.textX = std::max(lowest, std::min(p.textX, p.boxRight - kMargin - titleWidth));
  return p;
}

// The edges are exclusive, so a label that ends exactly where the box begins counts as clear.
bool ClearOfPlotTitle(const PlotTitlePlace& title, int32_t left, int32_t top, int32_t right) {
  return top >= kPlotTitleBoxBottom || right <= title.boxLeft || left >= title.boxRight;
}

// At width 830 the points lie one pixel apart, from column 61 to column 810. In narrower plots
// neighbours share columns, which MlsPointAt has to undo.
int32_t MlsPointColumn(int32_t j, int32_t width) {
  return int32_t(60.0 + double(j + 1) * (width - 80) / 750.0);
}

int32_t MlsPointAt(int32_t x, int32_t y, int32_t width, int32_t height) {
  // A width of 80 would make the inverse below divide by zero.
  if (width <= 80 || y < 20 || y >= height - 20) return -1;
  if (x < MlsPointColumn(0, width) || x > MlsPointColumn(749, width)) return -1;
  // The estimate from the inverse, then the point whose column lies nearest
  // (the first of the points that share a column).
  int32_t j = std::clamp(int32_t((x - 60) * 750.0 / (width - 80)) - 1, 0, 749);
  while (j > 0 && MlsPointColumn(j, width) > x) --j;
  while (j < 749 && MlsPointColumn(j + 1, width) <= x) ++j;
  // The walk above ends on the last point whose column is not right of x; this steps back to the
  // first point in that column. At width 455, points 1 and 2 both stand at 61, and x = 61 gives
  // point 1.
  const int32_t column = MlsPointColumn(j, width);
  while (j > 0 && MlsPointColumn(j - 1, width) == column) --j;
  // Wide plots leave gaps between columns. At width 2330 points 0 and 1 stand at 63 and 66, so x =
  // 65 takes point 1. The strict comparison leaves a tie with the left point.
  if (j < 749 && column < x) {
    int32_t next = j + 1;
    if (MlsPointColumn(next, width) - x < x - column) j = next;
  }
  return j;
}

// Needs scales whose steps are above zero, as MakeMlsPlotScales delivers them.
double MlsRowExact(MlsScale scale, double v, const MlsPlotScales& s, int32_t height) {
  const double d = MlsDivision(height);
  const double middle = 20.0 + 9.0 * d;
  switch (scale) {
    case MlsScale::Spl:
      return 20.0 + 7.0 * d - (d / s.dbStep) * (v - (s.centre - 90.0));
    case MlsScale::Phase:
      // One division is 20 degrees, so +180 and -180 fall on the frame's top and bottom lines.
      return middle - 0.05 * d * v;
    case MlsScale::GroupDelay:
      return middle - (d / s.msStep) * v;
    case MlsScale::Impedance:
      return height - 20.0 - (d / s.ohmStep) * v;
    case MlsScale::Step: {
      // With a step scale of 50 the factor is 1, and v = 0.5 rises one division, to the label 50.
      const double e = s.stepScale > 1.0 ? 50.0 / s.stepScale : 50.0;
      return middle - 2.0 * d * e * v;
    }
    case MlsScale::Thd: {
      // The factors match the label ranges: index 0 puts 5 on one division, index 1 puts 0.5, up
      // to index 3 with 0.005.
      const double m[4] = {1.0, 10.0, 100.0, 1000.0};
      return 20.0 + 18.0 * d - 0.2 * d * m[std::clamp(s.thdIndex, 0, 3)] * v;
    }
    case MlsScale::PhaseDifference:
      return 20.0 + 18.0 * d - 0.05 * d * v;
  }
  return middle;
}

int32_t MlsRow(MlsScale scale, double v, const MlsPlotScales& s, int32_t height) {
  const double y = MlsRowExact(scale, v, s, height);
  // NaN is caught first because clamp would pass it on to the integer cast. Infinite rows are
  // limited below like others; the limits need a height of at least 40.
  if (std::isnan(y)) return height - 21;
  return int32_t(std::clamp(std::trunc(y), 19.0, double(height - 21)));
}

// Works on the unlimited row, so a curve held at the frame's edge by MlsRow is not picked there.
// For y = 100, rows 98 to 102 hit.
bool MlsRowHit(MlsScale scale, double v, const MlsPlotScales& s, int32_t height, int32_t y) {
  const double row = std::trunc(MlsRowExact(scale, v, s, height));
  return std::isfinite(row) && row > y - 3 && row < y + 3;
}

std::vector<MlsLabel> MlsLabelColumns(int32_t page, int32_t resultKind, const MlsPlotScales& s,
                                      int32_t width, int32_t height) {
  const double d = MlsDivision(height);
  const double r = s.dbStep, c = s.centre, z = s.ohmStep, g = s.msStep, m = s.stepScale;
  const int32_t bottom = height - 15;
  std::vector<MlsLabel> out;
  auto spl = [&](int32_t k) { return Cut4FrequencyPlotMapping("%.0f", 7 * r + c - r * k); };
  auto degrees = [&](int32_t k) { return Cut4FrequencyPlotMapping("%.0f", 180.0 - 20.0 * k); };
  auto ohms = [&](int32_t k) { return Cut4FrequencyPlotMapping("%.1f", (18 - k) * z); };
  switch (page) {
    case kMlsPageSplPhaseGd:
    case kMlsPageMikePreamp:
      if (resultKind == 1 || resultKind == kResultKindStep) {  // a step is labelled as SPL
        AddColumn(out, {2, true, kLabelTop, 1, 19}, d, spl);
        out.push_back({2, bottom, "dB", true});
        AddColumn(out, {21, true, kLabelTop, 1, 19}, d, degrees);
        out.push_back({21, bottom, "deg", true});
        // These texts must follow the THD factors of MlsRowExact: two divisions per label, 10
        // apart for index 0 and 0.01 for index 3.
        AddColumn(out, {40, true, kLabelTop, 2, 10}, d, [&](int32_t k) {
          switch (s.thdIndex) {
            case 1:
              return Cut4FrequencyPlotMapping("%.1f", 9.0 - k);
            case 2:
              return Cut4FrequencyPlotMapping("%.1f", 0.9 - 0.1 * k);
            case 3:
              return Cut4FrequencyPlotMapping("%.2f", 0.09 - 0.01 * k);
            default:
              return Cut4FrequencyPlotMapping("%.1f", 90.0 - 10.0 * k);
          }
        });
        out.push_back({40, bottom, "[%]", true});
      } else if (resultKind == 3) {
        AddColumn(out, {3, false, kLabelTop, 1, 19}, d,
                  [&](int32_t k) { return Cut4FrequencyPlotMapping("%.1f", (7 - k) * r / 10.0); });
        out.push_back({3, bottom, "dB", false});
        AddColumn(out, {30, false, kLabelTop, 1, 19}, d, [&](int32_t k) {
          return Cut4FrequencyPlotMapping("%.0f", (180.0 - 20.0 * k) / 10.0);
        });
        out.push_back({30, bottom, "deg", false});
      }
      AddColumn(out, {width - 18, true, 12, 1, 19}, d, [&](int32_t k) {
        return Cut4FrequencyPlotMapping(g > 1.0 ? "%.0f" : "%.1f", 9 * g - g * k);
      });
      out.push_back({width - 18, 1, "ms", true});
      break;
    case kMlsPageZinPhase:
    case kMlsPageRlc:
      AddColumn(out, {3, false, kLabelTop, 1, 19}, d, ohms);
      out.push_back({3, bottom, "ohm", false});
      AddColumn(out, {30, false, kLabelTop, 1, 19}, d, degrees);
      out.push_back({30, bottom, "deg", false});
      break;
    case kMlsPageStep:
      AddColumn(out, {10, false, kLabelTop, 1, 19}, d,
                [&](int32_t k) { return Cut4FrequencyPlotMapping("%.2f", 9 * m - m * k); });
      out.push_back({15, bottom, "[ % ]", false});
      break;
    case kMlsPageCompare:
      AddColumn(out, {1, true, 12, 1, 19}, d, spl);
      out.push_back({1, 1, "dB", true});
      AddColumn(out, {20, true, 12, 1, 19}, d, ohms);
      out.push_back({20, 1, "ohm", true});
      AddColumn(out, {40, true, 12, 1, 19}, d, degrees);
      out.push_back({42, 1, "deg", true});
      break;
    case kMlsPagePostProcessing:
      AddColumn(out, {3, false, kLabelTop, 1, 19}, d, spl);
      out.push_back({3, bottom, "dB", false});
      AddColumn(out, {30, false, kLabelTop, 1, 19}, d, degrees);
      out.push_back({30, bottom, "deg", false});
      // Runs from 360 at the top to 0 at the bottom, as the PhaseDifference scale does.
      AddColumn(out, {width - 18, true, kLabelTop, 1, 19}, d,
                [&](int32_t k) { return Cut4FrequencyPlotMapping("%.0f", 360.0 - 20.0 * k); });
      break;
    default:
      break;
  }
  return out;
}

// Time zero is point 80, so the first label is negative: at a rate of 48000 it reads -1.67. A rate
// that is not above zero is taken as 1.
std::vector<MlsLabel> MlsTimeLabels(double rate, int32_t width, int32_t height) {
  std::vector<MlsLabel> out;
  for (int32_t n = 0; n <= 680; n += 40) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", (n - 80) * 1000.0 / (rate > 0 ? rate : 1.0));
    out.push_back({int32_t(70 + n * (width - 80) / 750.0), height - 15, text, false});
  }
  out.push_back({width - 20, height - 15, "ms", false});
  return out;
}

bool MlsFrequencyLabel(double f, char* text, size_t size) {
  // The text is emptied before any test, so the buffer must hold at least one character.
  text[0] = '\0';
  const bool plain = f < 7 || f == 8 || (f >= 10 && f < 50) || f == 60 || f == 80 ||
                     (f >= 100 && f < 500) || f == 600 || f == 800;
  const bool kilo = (f >= 1000 && f < 5000) || f == 6000 || f == 8000 ||
                    (f >= 10000 && f < 50000) || f == 60000 || f == 80000;
  if (plain)
    std::snprintf(text, size, "%.0f", f);
  else if (kilo)
    std::snprintf(text, size, "%.0fk", f / 1000.0);
  return plain || kilo;
}

// Stops at the first larger frequency and so relies on an ascending grid. A rate of 48000 and a
// width of 480 give a limit of 100 Hz; a width of 0 counts as 1.
int32_t MlsShadingLimit(const float* grid, double rate, double widthSamples) {
  const double limit = rate / (widthSamples != 0.0 ? widthSamples : 1.0);
  for (int32_t n = 0; n < 749; ++n)
    if (double(grid[n]) > limit) return n;
  return 749;
}

}  // namespace kv
