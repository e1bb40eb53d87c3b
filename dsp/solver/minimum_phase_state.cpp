/*
 * Guards the start of the minimum-phase methods by checking the values kept in MinimumPhaseScreen
 * and turning its frequencies into grid indexes. Texts are judged against one table of ranges, and
 * a refusal travels back as a message, with an empty string meaning a pass. The two start checks
 * refresh the tail frequencies and indexes only after their text and time step checks pass, so an
 * early refusal leaves the previous indexes in place. Curve visibility is kept apart from this, as
 * a flag inside each work curve's row.
 */
#include "dsp/solver/minimum_phase_state.h"

#include <initializer_list>
#include <limits>
#include <string>

#include "data/driver_plot_mapping.h"
#include "dsp/solver/hilbert_bode.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

int32_t MinimumPhaseGridIndex(float hz) {
  return DriverPlotBinBeforeFrequency(FrequencyGrid, hz);
}

void ReadMinimumPhaseIndexes() {
  MinimumPhaseExtractionState& s = MinimumPhaseScreen;
  // Without a current driver both tail frequencies keep their previous values, and the indexes
  // below are computed from those. This block has to run first because hpIdx and lpIdx derive from
  // what it stores.
  if (const DriverRecord* d = CurrentDriverRecord) {
    s.hpStopHz = float(HilbertBodeTailNumber(*d, 3));
    s.lpStartHz = float(HilbertBodeTailNumber(*d, 1));
  }
  s.fromIdx = MinimumPhaseGridIndex(s.fromHz);
  s.toIdx = MinimumPhaseGridIndex(s.toHz);
  s.hpIdx = MinimumPhaseGridIndex(s.hpStopHz);
  s.lpIdx = MinimumPhaseGridIndex(s.lpStartHz);
  // A refused split text arrives here as NaN. Both start checks rule that out before calling, so
  // another caller has to check the text itself.
  s.splitIdx = MinimumPhaseGridIndex(float(MinimumPhaseTextValue(MpValue::Split, s.splitText)));
}

namespace {

constexpr double kMpHighestHz = 98686.91;

// Rows must stay in the order of MpValue, whose numeric value is the index: Gain is 3 and picks
// the fourth row.
constexpr MpValueRange kMpValueRanges[] = {
    {"From", 1.0, kMpHighestHz, "Hz"},
    {"To", 1.0, kMpHighestHz, "Hz"},
    {"Time Step", 0.0001, 0.005, "ms"},
    {"Gain", -kLevelOffsetLimitDb, kLevelOffsetLimitDb, "dB"},
    {"Angle", -360.0, 360.0, "deg"},
    {"Error Split", 1.0, kMpHighestHz, "Hz"},
    {"Constraint", 0.0, 200.0, "dB"},
};

bool MpOutOfRange(double hz) {
  // Written as a negated "inside" test because comparisons with NaN are false: NaN comes out as
  // out of range, while hz < 1.0 || hz > kMpHighestHz would let it through.
  return !(hz >= 1.0 && hz <= kMpHighestHz);
}

// A time step is a finite number of milliseconds in 0.0001..0.005 ("nan" typed is none).
bool MpStepAllowed(float ms) {
  // The limits are float literals to match the kept float. 0.0001f lies slightly below the double
  // 0.0001, so a double limit would refuse a step of exactly 0.0001.
  return ms >= 0.0001f && ms <= 0.005f;
}

constexpr const char* kMpStepText = " Allowed Time Step 0.005....0.0001 ms ";

constexpr const char* kMpSplitText = "Error Split Frequency Is Out Of Range";

// The first refusal of the kept texts `which` name, or "".
std::string KeptTextsFault(std::initializer_list<MpValue> which) {
  const MinimumPhaseExtractionState& s = MinimumPhaseScreen;
  for (MpValue v : which) {
    // Anything but Gain or Angle selects the constraint text, so callers may pass only Gain, Angle
    // and Constraint; Split would be judged on the wrong text.
    const char* text = v == MpValue::Gain    ? s.gainText
                       : v == MpValue::Angle ? s.angleText
                                             : s.constraintText;
    std::string fault = MinimumPhaseTextFault(v, text);
    if (!fault.empty()) return fault;
  }
  return {};
}

}  // namespace

const MpValueRange& MinimumPhaseValueRange(MpValue which) {
  return kMpValueRanges[static_cast<int32_t>(which)];
}

std::string MinimumPhaseTextFault(MpValue which, std::string_view text, double* value) {
  const MpValueRange& r = MinimumPhaseValueRange(which);
  // With no NUL in the view, find gives npos and substr keeps the whole text.
  const std::string whole(text.substr(0, text.find('\0')));
  double number = 0.0;
  std::string fault = ValueTextFault(r.name, whole.c_str(), r.low, r.high, r.unit, &number);
  // The frequencies and the time step are kept as numbers; the others as their texts.
  const bool keptAsText = which == MpValue::Gain || which == MpValue::Angle ||
                          which == MpValue::Split || which == MpValue::Constraint;
  // Blanks count towards the length: "4000.00000" has 10 characters and fits, one more zero makes
  // 11 and is refused, leaving room for the NUL.
  if (fault.empty() && keptAsText && whole.size() > size_t{kMpTextChars})
    fault = std::string(r.name) + " " + whole + " Too Long (At Most " +
            std::to_string(kMpTextChars) + " Characters)";
  if (fault.empty() && value != nullptr) *value = number;
  return fault;
}

double MinimumPhaseTextValue(MpValue which, const char* text) {
  double value = 0.0;
  // NaN lets MpOutOfRange catch malformed and out-of-range texts alike, without a separate error
  // path.
  if (!MinimumPhaseTextFault(which, FieldText(text, kMpTextSize), &value).empty())
    return std::numeric_limits<double>::quiet_NaN();
  return value;
}

// The first refusal of the driver's SPL tails, or "" (also with no driver).
std::string SplTailsFault() {
  return CurrentDriverRecord != nullptr ? HilbertBodeTailsFault(*CurrentDriverRecord, false)
                                        : std::string();
}

std::string CheckIhbtMethodStart() {
  MinimumPhaseExtractionState& s = MinimumPhaseScreen;
  if (std::string fault = SplTailsFault(); !fault.empty()) return fault;
  if (!MpStepAllowed(s.timeStepMs)) return kMpStepText;
  if (MpOutOfRange(MinimumPhaseTextValue(MpValue::Split, s.splitText))) return kMpSplitText;
  if (std::string fault = KeptTextsFault({MpValue::Gain, MpValue::Angle, MpValue::Constraint});
      !fault.empty())
    return fault;
  // Needed before the comparisons below, which use the tail frequencies it refreshes. The indexes
  // therefore change even when one of those comparisons then refuses the start.
  ReadMinimumPhaseIndexes();
  // Equality passes here and in the next test. A NaN also slips through both, since its
  // comparisons are false, and is stopped by the two range tests after them.
  if (s.fromHz < s.hpStopHz) return "'FROM' Frequency Should Be Higher Than HBT 'High-Pass'";
  if (s.toHz > s.lpStartHz) return "'TO' Frequency Should Be Lower Than HBT 'Low-Pass'";
  if (MpOutOfRange(s.fromHz)) return "'FROM' Frequency Is Out Of Range";
  if (MpOutOfRange(s.toHz)) return "'TO' Frequency Is Out Of Range";
  // Equal ends are refused too: From 500 with To 500 would leave a range of no width.
  if (s.toHz <= s.fromHz) return "'TO' Frequency Should Be Higher Than 'FROM' Frequency";
  return {};
}

std::string CheckHbtMethodStart() {
  if (std::string fault = SplTailsFault(); !fault.empty()) return fault;
  if (!MpStepAllowed(MinimumPhaseScreen.timeStepMs)) return kMpStepText;
  if (MpOutOfRange(MinimumPhaseTextValue(MpValue::Split, MinimumPhaseScreen.splitText)))
    return kMpSplitText;
  // From, To and the gain, angle and constraint texts go unchecked here, so a pass does not mean
  // the IHBT start would pass.
  ReadMinimumPhaseIndexes();
  return {};
}

std::string SplFromPhaseFault() {
  return KeptTextsFault({MpValue::Gain, MpValue::Angle});
}

void ShowMinimumPhaseCurve(int32_t curve, bool shown) {
  if (TransferFunctionCurves == nullptr || curve < 0 || curve >= kMpCurveCount) return;
  // The flag is a float because it shares the curve's row, at word 750, just past the highest grid
  // index of 749.
  TransferFunctionCurves[curve][kMpShownWord] = shown ? 1.0f : 0.0f;
}

void ShowMinimumPhaseCurves(int32_t first, int32_t last, bool shown) {
  // Both ends are included, and rows outside the table are skipped one by one: 36 to 40 changes
  // only 36 and 37.
  for (int32_t c = first; c <= last; ++c) ShowMinimumPhaseCurve(c, shown);
}

}  // namespace kv
