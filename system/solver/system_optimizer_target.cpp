// The system optimizer's targets. The flat target is the level offset bent by the roll-off
// between From and To and shaped by the three ripples; the imported one is the last completed
// target file plus the offset. Both fill the optimizer's target curves and the plot's ring slot.
#include "system/solver/system_optimizer_target.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "crossover/networks/optimization_target.h"
#include "crossover/networks/optimizer_target_inputs.h"
#include "crossover/solver/curve_history.h"
#include "data/project_file.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/cad_store.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"
#include "system/solver/system_optimizer_settings.h"

namespace kv {

namespace {

constexpr int32_t kSysTargetSlots = 25;
// A slot is 750 curve values followed by one flag word at index 750, so a loop over the grid
// points never touches the flag.
constexpr int32_t kSysTargetSlotWords = 751;
constexpr int32_t kSysTargetFlagWord = 750;
constexpr int32_t kSysTargetRing = 5;
// Pens of the target overlays in the system frequency window, as the crossover targets write
// them there: the level and the phase curve.
constexpr int32_t kSysTargetLevelPen = 9;
constexpr int32_t kSysTargetPhasePen = 8;
// Ripple steps are fractions of the current Q, not fixed amounts: 1.25 percent for Peak and Dip,
// 10 percent for Narrow and Wide.
constexpr double kSysTargetPeak = 0.0125;
constexpr double kSysTargetWidth = 0.1;

// Level in .re and phase in .im, one pair for each grid point. Being static it starts as zeros,
// which an imported target built before any import would use.
ComplexPair g_sys_imported_target[kGridPoints] = {};

bool SysTargetOpen(int32_t window) {
  return WindowHandle(window) != nullptr;
}
// Folds any position into 0..4, negative ones too: 7 gives 2, and -1 gives (-1 + 5) % 5 = 4. The
// second addition is needed because % keeps the sign of its left operand.
int32_t SysTargetRing(int32_t position) {
  return (position % kSysTargetRing + kSysTargetRing) % kSysTargetRing;
}
void SysTargetAdvance(int32_t& position) {
  position = (SysTargetRing(position) + 1) % kSysTargetRing;
}

// The texts a target reads, each with the range its edit on the Targets page (or the crossover
// optimizer's phase controls) checks it by and the project file's reader takes it by.
struct SysTargetText {
  // Points at the live text in WorkingDesign rather than a copy, so a check sees what is typed at
  // that moment.
  const char* text;
  size_t capacity;
  const ProjectNumberRange& range;
  const char* prefix;
};
// The order of this list decides which refusal is reported first when several texts are bad. The
// driver texts are left out because SystemPhaseDriverOfText turns a bad one into 0 instead of
// refusing the page. A text that BuildSystemTarget or ReadSystemTargetPage starts to read through
// SysTargetNumber must be added here as well.
std::vector<SysTargetText> SysTargetTexts() {
  namespace pn = project_numbers;
  SystemOptimizerSettingsNames& s = SystemOptimizerSettings;
  constexpr size_t kBytes = kSystemOptimizerSettingText;
  constexpr size_t kRippleBytes = sizeof s.rippleFrequencyText[0];
  return {{s.optimizeFromText, kBytes, pn::kOptimizeFrom, "System "},
          {s.optimizeToText, kBytes, pn::kOptimizeTo, "System "},
          {s.shapeFromText, kBytes, pn::kShapeFrom, "System "},
          {s.shapeToText, kBytes, pn::kShapeTo, "System "},
          {s.rollOffText, kBytes, pn::kRollOff, "System "},
          {s.attenuationText, kBytes, pn::kAttenuation, "System "},
          {s.excludeFromText, kBytes, pn::kExcludeFrom, "System "},
          {s.excludeToText, kBytes, pn::kExcludeTo, "System "},
          {s.phaseFromText, kBytes, pn::kPhaseFrom, ""},
          {s.phaseToText, kBytes, pn::kPhaseTo, ""},
          {s.phaseTargetText, kBytes, pn::kPhaseTarget, ""},
          {s.rippleFrequencyText[0], kRippleBytes, pn::kRippleFrequencies[0], "System "},
          {s.rippleFrequencyText[1], kRippleBytes, pn::kRippleFrequencies[1], "System "},
          {s.rippleFrequencyText[2], kRippleBytes, pn::kRippleFrequencies[2], "System "}};
}

// The number of a target text. Texts are read only once SystemTargetTextsFault has taken each
// whole (one number, blanks around it aside, or a blank text for 0), so the number at the start
// of the field is the whole text's.
double SysTargetNumber(const char* text, size_t capacity) {
  return ParseFieldNumber(text, capacity);
}
// Takes the capacity from the array type, which keeps the 11-byte texts and the 12-byte ripple
// texts from being read with each other's length.
template <size_t N>
double SysTargetNumber(const char (&text)[N]) {
  return ParseFieldNumber(text, N);
}

// Element count and types of the schematic the old and new sets were taken for.
struct SysTargetElementList {
  bool taken = false;
  int32_t count = 0;
  int32_t types[kCadMaxElements] = {};
};
SysTargetElementList g_sys_target_sets_list;

// Compares the element count and the types in order; changed values or connections do not count as
// a different schematic. Before the first CopySchematicIntoSystemValueSets it is false.
bool SchematicIsTheSetsList() {
  const SysTargetElementList& l = g_sys_target_sets_list;
  if (!l.taken || l.count != CadElementCount) return false;
  for (int32_t i = 0; i < l.count && i < kCadMaxElements; i++)
    if (CadElements[i]->type != l.types[i]) return false;
  return true;
}

void CopySysTargetSet(CadValueRecord** to) {
  CopyOptimizerValueSet(to, CadValueRecords);
}

}  // namespace

// Copies the field into a string first, bounded by its size, because the range check takes a
// terminated text.
int32_t SystemPhaseDriverOfText(const SystemOptimizerText& text) {
  const std::string whole(FieldText(text, kSystemOptimizerSettingText));
  double driver = 0.0;
  if (!ProjectNumberTextFault(project_numbers::kPhaseDriver, whole.c_str(), &driver).empty())
    return 0;
  return int32_t(driver);
}

// The number is narrowed to float before the grid lookup, so a frequency very close to a grid
// value is compared in float precision.
int32_t SystemTargetGridIndex(const char* text, size_t capacity) {
  return GridIndexOfFrequency(float(SysTargetNumber(text, capacity)));
}

std::string SystemTargetTextsFault() {
  for (const SysTargetText& t : SysTargetTexts()) {
    // The terminator is looked for within the field first: the range check below gets no capacity,
    // so an unterminated text would be read past its end.
    if (std::memchr(t.text, 0, t.capacity) == nullptr)
      return std::string(t.prefix) + t.range.name + " Text Longer Than Its Field";
    if (std::string fault = ProjectNumberTextFault(t.range, t.text, nullptr, t.prefix);
        !fault.empty())
      return fault;
  }
  return {};
}

// Checks all texts before the first write, so a refusal leaves the previous ranges, drivers and
// offset together. The shape, roll-off, ripple and phase target texts are only checked here;
// BuildSystemTarget reads those itself.
std::string ReadSystemTargetPage() {
  if (std::string fault = SystemTargetTextsFault(); !fault.empty()) return fault;
  SystemOptimizerSettingsNames& s = SystemOptimizerSettings;
  OptimizerEvaluationWords& w = OptimizerWords;
  w.phaseDriver1 = SystemPhaseDriverOfText(s.driver1Text);
  w.phaseDriver2 = SystemPhaseDriverOfText(s.driver2Text);
  TargetLevelOffset = float(SysTargetNumber(s.attenuationText));
  const auto index = [](const SystemOptimizerText& text) {
    return SystemTargetGridIndex(text, kSystemOptimizerSettingText);
  };
  w.optimizeStart = index(s.optimizeFromText);
  w.optimizeEnd = index(s.optimizeToText);
  w.excludeStart = index(s.excludeFromText);
  w.excludeEnd = index(s.excludeToText);
  w.phaseStart = index(s.phaseFromText);
  w.phaseEnd = index(s.phaseToText);
  return {};
}

std::span<const ComplexPair, 750> SystemImportedTarget() {
  return std::span<const ComplexPair, 750>(g_sys_imported_target, kGridPoints);
}
void TakeSystemImportedTarget(std::span<const ComplexPair, 750> pairs) {
  std::copy(pairs.begin(), pairs.end(), g_sys_imported_target);
}
void ClearSystemImportedTarget() {
  std::fill(std::begin(g_sys_imported_target), std::end(g_sys_imported_target), ComplexPair{});
}

// Writes the same level curve to the optimizer's target and to the ring slot, in one pass over the
// grid. The level offset is taken from TargetLevelOffset, not from its text, so an edited
// attenuation takes effect only after ReadSystemTargetPage has run.
int32_t BuildSystemTarget() {
  SystemOptimizerSettingsNames& s = SystemOptimizerSettings;
  OptimizerEvaluationWords& w = OptimizerWords;
  // Without the curve storage there is nothing to fill, and this counts as success, not as a
  // refusal.
  if (targetCurve == nullptr || SystemOptimizerCurveSlots == nullptr) return 0;
  if (!SystemTargetTextsFault().empty()) return 1;
  const float phase_target = float(SysTargetNumber(s.phaseTargetText));
  // A blank text reads as 0; the floors of 1 Hz and 2 Hz keep zero out of the roll-off
  // computation.
  const double from = std::max(SysTargetNumber(s.shapeFromText), 1.0);
  const double to = std::max(SysTargetNumber(s.shapeToText), 2.0);
  const double slope = SysTargetNumber(s.rollOffText);
  const float offset = TargetLevelOffset;
  float* slot = SystemOptimizerCurveSlots[SysTargetRing(s.nextTargetSlot)];
  const bool plot_open = SysTargetOpen(kWinSystemCadOptimizer);
  const bool system_open = SysTargetOpen(kWinSystemFrequencyDomain) && SystemPlotHistory != nullptr;
  const bool mls_open = SysTargetOpen(kWinMlsFrequencyDomain) && MeasurementCurveSlots != nullptr;
  // Both ring positions are fixed before the loop so that the whole curve lands in one slot; the
  // rings move only after the pens are written.
  const int32_t sys_level = kTargetSplBase + SysTargetRing(TargetRings.system_level);
  const int32_t sys_phase = kTargetPhaseBase + SysTargetRing(TargetRings.system_phase);
  double centre[3];
  for (int32_t r = 0; r < 3; r++)
    centre[r] = SysTargetNumber(s.rippleFrequencyText[r]);
  const bool imported = s.useImportedTarget == 1;
  for (int32_t k = 0; k < kGridPoints; k++) {
    const double f = FrequencyGrid[k];
    float v;
    if (imported) {
      // Only the offset is applied to an imported level: an imported 88 dB with an offset of -3
      // becomes 85. Roll-off and ripples are not used, and the phase is taken point by point
      // instead of from the phase target text.
      v = g_sys_imported_target[k].re + offset;
      w.phaseTargetCurve[k] = g_sys_imported_target[k].im;
      if (system_open) {
        SystemPlotHistory[sys_level][k] = v;
        SystemPlotHistory[sys_phase][k] = g_sys_imported_target[k].im;
      }
      if (mls_open) MeasurementCurveSlots[kMlsTargetLevelSlot][k] = v;
    } else {
      const double e = TargetRolloffFactor(f, from, to, slope);
      double ripples = 0.0;
      for (int32_t r = 0; r < 3; r++)
        ripples += TargetRippleDb(f, centre[r], s.rippleNumeratorQ(r), s.rippleDenominatorQ(r));
      // The roll-off factor is a power ratio, while offset and ripples are already dB and simply
      // add. A factor of 0.5 with offset 90 and ripples of 2 dB gives about -3.01 + 90 + 2 =
      // 88.99. The 1e-13 keeps the logarithm finite: a factor of 0 contributes -130 dB.
      v = float(10.0 * std::log10(e + 1e-13) + offset + ripples);
      w.phaseTargetCurve[k] = phase_target;
    }
    targetCurve[k] = v;
    slot[k] = v;
    if (plot_open && EnclosureTransferBuffer != nullptr) EnclosureTransferBuffer[k] = {v, 0.0f};
  }
  // The rings advance only for an imported target drawn in an open window, so the next import
  // takes the following slot and this overlay stays until the ring comes round.
  if (imported && system_open) {
    WriteCurvePen(SystemPlotHistory[sys_level], kSysTargetLevelPen);
    WriteCurvePen(SystemPlotHistory[sys_phase], kSysTargetPhasePen);
    SysTargetAdvance(TargetRings.system_level);
    SysTargetAdvance(TargetRings.system_phase);
  }
  return 0;
}

void AddSystemTargetEntry() {
  const plat::Hwnd plot = WindowHandle(kWinSystemCadOptimizer);
  if (plot == nullptr || SystemOptimizerCurveSlots == nullptr) return;
  int32_t& next = SystemOptimizerSettings.nextTargetSlot;
  // Brought into 0..4 before it is used as a direct index; BuildSystemTarget folds the same value,
  // so the flag and the curve go to the same slot.
  next = SysTargetRing(next);
  SystemOptimizerCurveSlots[next][kSysTargetFlagWord] = 1.0f;
  BuildSystemTarget();
  plat::InvalidateWindow(plot, true);
  // Advanced last because BuildSystemTarget reads nextTargetSlot to find the slot to fill.
  SysTargetAdvance(next);
}

void ClearSystemOptimizerSlots() {
  if (SystemOptimizerCurveSlots != nullptr)
    for (int32_t s = 0; s < kSysTargetSlots; s++)
      std::fill_n(SystemOptimizerCurveSlots[s], kSysTargetSlotWords, 0.0f);
  SystemOptimizerSettings.nextTargetSlot = 0;
}

// Peak and Dip move the two Qs in opposite directions and so change their ratio; Narrow and Wide
// scale both alike and keep it. From 1 and 1, Peak gives 0.9875 and 1.0125. Opposite steps do not
// cancel exactly: Narrow then Wide gives 1.1 * 0.9 = 0.99, so only Reset returns to 1. An index
// outside 0..2 is ignored.
void StepSystemRipple(int32_t r, SystemRippleStep step) {
  if (r < 0 || r > 2) return;
  float& q0 = SystemOptimizerSettings.rippleNumeratorQ(r);
  float& q1 = SystemOptimizerSettings.rippleDenominatorQ(r);
  switch (step) {
    case SystemRippleStep::Peak:
      q0 = float(q0 - kSysTargetPeak * q0);
      q1 = float(q1 + kSysTargetPeak * q1);
      break;
    case SystemRippleStep::Dip:
      q0 = float(q0 + kSysTargetPeak * q0);
      q1 = float(q1 - kSysTargetPeak * q1);
      break;
    case SystemRippleStep::Narrow:
      q0 = float(q0 + kSysTargetWidth * q0);
      q1 = float(q1 + kSysTargetWidth * q1);
      break;
    case SystemRippleStep::Wide:
      q0 = float(q0 - kSysTargetWidth * q0);
      q1 = float(q1 - kSysTargetWidth * q1);
      break;
    case SystemRippleStep::Reset:
      q0 = 1.0f;
      q1 = 1.0f;
      break;
  }
}

void CopySchematicIntoSystemValueSets() {
  CopySysTargetSet(OptimizerValueRecords);
  CopySysTargetSet(OptimizerOldValues);
  CopySysTargetSet(OptimizerNewValues);
  SysTargetElementList& l = g_sys_target_sets_list;
  l.taken = CadElements != nullptr;
  // The clamp keeps the loop below inside the fixed types array.
  l.count = std::clamp(CadElementCount, 0, kCadMaxElements);
  for (int32_t i = 0; i < l.count; i++) l.types[i] = CadElements[i]->type;
}

// The working set is refreshed from the schematic in both branches. The choice is only whether the
// old and new sets survive, which makes sense just while their records still line up with the same
// elements.
void TakeSystemValueSetsOnOpening() {
  OptimizerState& state = SharedOptimizerState();
  if (state.step != nullptr) std::fill_n(state.step, kOptimizerMaxVariables, 0.0f);
  if (CadElements != nullptr && SchematicIsTheSetsList())
    CopySysTargetSet(OptimizerValueRecords);
  else
    CopySchematicIntoSystemValueSets();
}

}  // namespace kv
