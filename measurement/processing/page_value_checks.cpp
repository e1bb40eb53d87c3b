/*
 * Checks the values typed on the measurement pages and returns either an empty string for an
 * accepted text or a message naming the field and its range. Fields with fixed limits are looked
 * up in tables and go through one common range check; the others pass their limits directly.
 * Checks covering several fields stop at the first fault. The window time helpers convert between
 * milliseconds and samples at a given rate, using the width limits of the SPL conversion.
 */
#include "measurement/processing/page_value_checks.h"

#include "measurement/processing/ess_file.h"
#include "measurement/processing/field_numbers.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "numerics/signals.h"
#include "records/record_text.h"
#include "records/whole_value_text.h"
#include "store/preferences.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kv {

std::string PulseDelayTextFault(const char* text, double* ms) {
  const FieldNumberRange range = FieldNumberLimits(kPulseDelayFormat);
  std::string fault = ValueTextFault(kPulseDelayName, text, range.low, range.high, "ms", ms);
  if (fault.empty()) return fault;
  // The range as the field writes its bounds (%g would round them to -100 and 1000).
  const size_t at = fault.rfind(" Out Of Range (");
  // Cuts at the last occurrence, so the same words inside the quoted text would survive, and then
  // appends the bounds in the field's own notation.
  return fault.substr(0, at) + " Out Of Range (" + range.lowText + "-" + range.highText + " ms)";
}

std::string ZinFactorTextFault(const char* text, double* factor) {
  return ValueTextFault(kZinFactorName, text, kZinFactorLowest, kZinFactorHighest, "", factor);
}

const PageValueRange& PageValueRangeOf(PageValue which) {
  // Indexed by the enumerator's value, so the rows must stay in the order of PageValue.
  static const PageValueRange kRanges[] = {
      {"Front Window", 0.0, 64.0, "samples", true},
      {"Pre-Emphasis", 0.0, 20000.0, "Hz", false, 0.1},
      {"Cycles", 1.0, 10.0, "", true},
      {kReferenceResistorName, 0.1, 10000.0, "ohm", false},
      {"Lead Resistance", 0.0, 1000.0, "ohm", false},
      {"Delay Read", kDelayReadLowestMs, kDelayReadHighestMs, "ms", false},
  };
  return kRanges[int32_t(which)];
}

namespace {

// The one check against a range that may take whole numbers only.
std::string RangeTextFault(const PageValueRange& r, const char* text, double* value) {
  // A row with a least value above 0, here Pre-Emphasis with 0.1, takes this path, where the
  // whole-number flag is not consulted.
  if (r.least > 0.0) return LeastValueTextFault(r.name, text, r.low, r.least, r.high, r.unit, value);
  return WholeValueTextFault(r.name, text, r.low, r.high, r.unit, r.whole, value);
}

}  // namespace

std::string PageValueTextFault(PageValue which, const char* text, double* value) {
  return RangeTextFault(PageValueRangeOf(which), text, value);
}

// A window of w samples spans w - 1 sample intervals, hence the -1 in both limits. At 48000 Hz the
// lowest is 15 intervals, 0.3125 ms, which WindowWidthOfTime turns into 16 samples. The rate must
// not be zero.
std::string WindowTimeTextFault(const char* text, double rate, double* ms) {
  const double low = double(kSmallestWindowWidth - 1) * 1000.0 / rate;
  const double high = double(kLargestWindowWidth - 1) * 1000.0 / rate;
  return ValueTextFault("Window Time", text, low, high, "ms", ms);
}

int32_t WindowWidthOfTime(double ms, double rate) {
  // Counts the whole intervals that fit and adds the first sample: 1.01 ms at 48000 Hz is 48.48
  // intervals, so 49 samples.
  return int32_t(std::trunc(ms * rate * 0.001)) + 1;
}

// Gives no message: a number outside 0 to 262143 is simply brought to the nearer limit.
int32_t WindowSpanOf(const char* text) {
  return std::clamp(WholeTextInt(text), 0, kLargestWindowWidth);
}

// Here an empty result means that the width was refused, not accepted. A width of 480 at 48000 Hz
// gives "10.0000".
std::string WindowTimeTextOfWidth(const char* widthText, double rate) {
  if (!WindowWidthTextFault(widthText).empty()) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%f", WholeTextNumber(widthText) * 1000.0 / rate);
  text[7] = '\0';
  return text;
}

// A null pre-emphasis text skips that check, and the delay is checked only while its reading is
// on, so an unused value cannot block a run.
std::string RunValuesFault(const char* frontWindowText, const char* preEmphasisText,
                           bool delayReadOn, float delayReadMs) {
  std::string fault = PageValueTextFault(PageValue::FrontWindow, frontWindowText);
  if (fault.empty() && preEmphasisText != nullptr)
    fault = PageValueTextFault(PageValue::PreEmphasis, preEmphasisText);
  if (fault.empty() && delayReadOn) {
    char text[40];
    // Six significant digits turn the float nearest 0.1 back into "0.1", so float residue neither
    // shows in the message nor pushes a value at a limit outside it.
    std::snprintf(text, sizeof text, "%g", double(delayReadMs));
    fault = PageValueTextFault(PageValue::DelayRead, text);
  }
  return fault;
}

std::string ZinValuesFault(const char* referenceResistorText, const char* leadResistanceText) {
  std::string fault = PageValueTextFault(PageValue::ReferenceResistor, referenceResistorText);
  if (fault.empty()) fault = PageValueTextFault(PageValue::LeadResistance, leadResistanceText);
  return fault;
}

std::string CalibrationSectionTextFault(CalibrationSectionValue which, const char* text,
                                        double* value) {
  switch (which) {
    case CalibrationSectionValue::Cutoff:
      return ValueTextFault("Cut-Off", text, 1.0, 96000.0, "Hz", value);
    case CalibrationSectionValue::Q:
      return LeastValueTextFault("Q", text, 0.0, kLeastSectionQ, 100.0, "", value);
    case CalibrationSectionValue::Gain:
      return ValueTextFault("Gain / Slope", text, -100.0, 100.0, "dB", value);
  }
  // Reached only by a value outside the three enumerators; the text then counts as accepted and
  // `value` stays unwritten.
  return {};
}

std::string ImpulseMaximumTextFault(const char* text, double* value) {
  return ValueTextFault("In Maximum", text, 0.001, 1e12, "", value);
}

const PageValueRange& CepstrumValueRangeOf(CepstrumValue which) {
  // The rows must follow the order of CepstrumValue; only Width insists on whole numbers.
  static const PageValueRange kRanges[] = {
      {"Tilt", -1000.0, 1000.0, "rad", false},
      {"Shift", -10.0, 10.0, "rad", false},
      {"Frequency", 1.0, 50000.0, "Hz", false},
      {"Gain", 0.1, 10.0, "", false},
      {"Q", 0.1, 100.0, "", false},
      {"Width", 1.0, 100.0, "samples", true},
  };
  return kRanges[int32_t(which)];
}

std::string CepstrumValueTextFault(CepstrumValue which, const char* text, double* value) {
  return RangeTextFault(CepstrumValueRangeOf(which), text, value);
}

}  // namespace kv
