// The ranges of the plot-scale rows and their check.
#include "records/plot_scale_texts.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "records/record_text.h"
#include "records/whole_value_text.h"

namespace kv {

namespace {

namespace ps = plot_scales;

// A null range marks a row that the checks pass over. Where there is a range, the initial text has
// to parse as a number inside it, because PlotScaleRowValue converts it with no check.
struct ScaleRow {
  const PlotScaleRange* range;
  const char* initial;
};
// Rows 4 and 8 are kept and saved, but nothing reads them.
constexpr ScaleRow kRows[kPlotScaleRows] = {
    {&ps::kLevel, "90"},             {&ps::kDbPerDivision, "5"},
    {&ps::kImpulseDuration, "1.0"},  {&ps::kOhmPerDivision, "10"},
    {nullptr, ""},                   {&ps::kTimeFactor, "2"},
    {&ps::kMsPerDivision, "1"},      {&ps::kWattPerDivision, "1"},
    {nullptr, ""},                   {&ps::kPhaseDriver, "1"},
    {&ps::kPhaseDriver, "2"},        {&ps::kPercentPerDivision, "50"},
};

}  // namespace

const PlotScaleRange* PlotScaleRowRange(int32_t row) {
  return row >= 0 && row < kPlotScaleRows ? kRows[row].range : nullptr;
}

const char* PlotScaleRowDefault(int32_t row) {
  return row >= 0 && row < kPlotScaleRows ? kRows[row].initial : "";
}

// The whole flag separates otherwise similar ranges: 2.5 is accepted for kDbPerDivision but
// refused for kTimeFactor.
std::string PlotScaleTextFault(const PlotScaleRange& r, const char* text, double* value) {
  return WholeValueTextFault(r.name, text, r.low, r.high, r.unit, r.whole, value);
}

std::string PlotScaleRowFault(int32_t row, const char* text, double* value) {
  const PlotScaleRange* r = PlotScaleRowRange(row);
  if (r == nullptr) return {};
  // A refusal begins with the range's name, so the row's number can go in right after it: "Phase
  // Driver 0 Out Of Range" becomes "Phase Driver 1 0 Out Of Range" for row 9.
  std::string fault = PlotScaleTextFault(*r, text, value);
  // The two phase drivers share a range; the message says which one it is.
  if (!fault.empty() && r == &ps::kPhaseDriver)
    fault.insert(std::strlen(r->name), row == 9 ? " 1" : " 2");
  return fault;
}

// A text of "2.5" in row 5 is refused as not whole, and the row is drawn with 2, from its default
// text.
double PlotScaleRowValue(int32_t row, const char* text) {
  double v = 0.0;
  if (PlotScaleRowRange(row) != nullptr && PlotScaleRowFault(row, text, &v).empty()) return v;
  return std::strtod(PlotScaleRowDefault(row), nullptr);
}

std::string CheckPlotScaleTexts(const char (*texts)[11]) {
  for (int32_t row = 0; row < kPlotScaleRows; ++row) {
    const PlotScaleRange* r = PlotScaleRowRange(row);
    if (r == nullptr) continue;
    // The end is looked for first, since the check below reads a C string and would run on into
    // the next row.
    if (std::memchr(texts[row], 0, 11) == nullptr)
      return std::string(r->name) + " Text Longer Than Its Field";
    std::string fault = PlotScaleRowFault(row, texts[row]);
    if (!fault.empty()) return fault;
  }
  return {};
}

}  // namespace kv

namespace kv {

// The fallback is returned as given, so the caller must pass an initial value that suits the
// range.
double PlotScaleTextValue(const PlotScaleRange& range, const char* text, double initial) {
  double v = 0.0;
  return PlotScaleTextFault(range, text, &v).empty() ? v : initial;
}

}  // namespace kv
