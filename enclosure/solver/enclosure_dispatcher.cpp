// The curve dispatcher: the type order with its tags, the per-type order of the curve
// switches with the member group and code each maps to, the family flags each type accepts
// with the box text each sweeps, and the run itself.
#include "enclosure/solver/enclosure_dispatcher.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "data/file_commands.h"
#include "enclosure/solver/bp1_family.h"
#include "enclosure/solver/bp2_family.h"
#include "enclosure/solver/bp3_family.h"
#include "enclosure/solver/bp4_family.h"
#include "enclosure/solver/bp5_family.h"
#include "enclosure/solver/dipole_families.h"
#include "enclosure/solver/dipole_geometry.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_services.h"
#include "enclosure/solver/enclosure_time_response.h"
#include "enclosure/solver/horn_family.h"
#include "enclosure/solver/passive_radiator_family.h"
#include "enclosure/solver/sealed_family.h"
#include "enclosure/solver/tl_vented_family.h"
#include "enclosure/solver/transmission_line_family.h"
#include "enclosure/solver/vented_family.h"
#include "shell/child_window_rules.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"

namespace kv {

EnclosureFamily EnclosureFamilies[kEnclosureTypeCount];
EnclosureDispatchHooks EnclosureDispatch;

namespace {

void RepaintEnclosureDesign() {
  RepaintChild(kWinEnclosureDesign);
}

// Member groups as the dispatch table names them.
enum Letter : int32_t { R, C, I, V, F, B, kNone };

struct Call {
  EnclosureCurveSwitch curve;
  Letter letter;
  int32_t code;
};

struct Sweep {
  EnclosureFamilyFlag flag;
  int32_t offset;  // the box text it sweeps
};

struct TypeBlock {
  EnclosureType type;
  const Call* calls;
  int32_t callCount;
  const Sweep* sweeps;
  int32_t sweepCount;
  bool dipole;
};

// The kind each curve switch stores.
int32_t SwitchKind(EnclosureCurveSwitch s) {
  switch (s) {
    case kSwitchSystemSpl:
      return kKindSystemSpl;
    case kSwitchSystemPhase:
      return kKindSystemPhase;
    case kSwitchGroupDelay:
      return kKindGroupDelay;
    case kSwitchDriverSpl:
      return kKindDriverSpl;
    case kSwitchDriverPhase:
      return kKindDriverPhase;
    case kSwitchImpedance:
      return kKindZin;
    case kSwitchPowerDemand:
      return kKindPowerDemand;
    case kSwitchImpPhase:
      return kKindZinPhase;
    case kSwitchConeExcursion:
      return kKindConeExcursion;
    case kSwitchConeVelocity:
      return kKindConeVelocity;
    case kSwitchBackEmf:
      return kKindBackEmf;
    case kSwitchRearBoxPressure:
      return kKindRearBoxPressure;
    case kSwitchRearVentExc:
      return kKindRearVentExcursion;
    case kSwitchRearVentVel:
      return kKindRearVentVelocity;
    case kSwitchRearVentSpl:
      return kKindRearVentSpl;
    case kSwitchVentPhase:
      return kKindVentPhase;
    case kSwitchFrontVentExc:
      return kKindFrontVentExcursion;
    case kSwitchFrontVentVel:
      return kKindFrontVentVelocity;
    case kSwitchFrontVentSpl:
      return kKindFrontVentSpl;
    case kSwitchFrontBoxPress:
      return kKindFrontBoxPressure;
    default:
      return -1;
  }
}

// Calls of each block, in the order its switches are tested.
constexpr Call kSealedCalls[] = {
    {kSwitchSystemSpl, R, 0},       {kSwitchSystemPhase, R, 1}, {kSwitchGroupDelay, R, 2},
    {kSwitchImpedance, I, 0},       {kSwitchImpPhase, I, 2},    {kSwitchConeExcursion, C, 0},
    {kSwitchConeVelocity, C, 1},    {kSwitchPowerDemand, I, 1}, {kSwitchBackEmf, C, 2},
    {kSwitchRearBoxPressure, C, 3},
};
constexpr Call kVentedCalls[] = {
    {kSwitchSystemSpl, R, 0},   {kSwitchSystemPhase, R, 1},     {kSwitchDriverSpl, R, 3},
    {kSwitchDriverPhase, R, 4}, {kSwitchGroupDelay, R, 2},      {kSwitchImpedance, I, 0},
    {kSwitchImpPhase, I, 2},    {kSwitchConeExcursion, C, 0},   {kSwitchConeVelocity, C, 1},
    {kSwitchBackEmf, C, 2},     {kSwitchRearBoxPressure, V, 4}, {kSwitchPowerDemand, I, 1},
    {kSwitchRearVentExc, V, 0}, {kSwitchRearVentVel, V, 1},     {kSwitchRearVentSpl, V, 2},
    {kSwitchVentPhase, V, 3},
};
constexpr Call kLineCalls[] = {
    {kSwitchSystemSpl, R, 0},   {kSwitchSystemPhase, R, 1},   {kSwitchDriverSpl, R, 3},
    {kSwitchDriverPhase, R, 4}, {kSwitchGroupDelay, R, 2},    {kSwitchImpedance, I, 0},
    {kSwitchImpPhase, I, 2},    {kSwitchConeExcursion, C, 0}, {kSwitchConeVelocity, C, 1},
    {kSwitchBackEmf, C, 2},     {kSwitchPowerDemand, I, 1},   {kSwitchRearVentExc, V, 0},
    {kSwitchRearVentVel, V, 1}, {kSwitchRearVentSpl, V, 2},   {kSwitchVentPhase, V, 3},
};
constexpr Call kHornCalls[] = {
    {kSwitchSystemSpl, R, 0},       {kSwitchSystemPhase, R, 1}, {kSwitchGroupDelay, R, 2},
    {kSwitchImpedance, I, 0},       {kSwitchImpPhase, I, 2},    {kSwitchConeExcursion, C, 0},
    {kSwitchConeVelocity, C, 1},    {kSwitchBackEmf, C, 2},     {kSwitchPowerDemand, I, 1},
    {kSwitchRearBoxPressure, C, 3},
};
constexpr Call kBp1Calls[] = {
    {kSwitchSystemSpl, R, 0},     {kSwitchSystemPhase, R, 1},     {kSwitchGroupDelay, R, 2},
    {kSwitchImpedance, I, 0},     {kSwitchImpPhase, I, 2},        {kSwitchPowerDemand, I, 1},
    {kSwitchConeExcursion, C, 0}, {kSwitchConeVelocity, C, 1},    {kSwitchBackEmf, C, 2},
    {kSwitchFrontBoxPress, F, 3}, {kSwitchRearBoxPressure, F, 4}, {kSwitchFrontVentExc, F, 0},
    {kSwitchFrontVentVel, F, 1},  {kSwitchFrontVentSpl, F, 2},
};
constexpr Call kBp4Calls[] = {
    {kSwitchSystemSpl, R, 0},     {kSwitchSystemPhase, R, 1},     {kSwitchGroupDelay, R, 2},
    {kSwitchImpedance, I, 0},     {kSwitchPowerDemand, I, 1},     {kSwitchImpPhase, I, 2},
    {kSwitchConeExcursion, C, 0}, {kSwitchConeVelocity, C, 1},    {kSwitchBackEmf, C, 2},
    {kSwitchFrontBoxPress, F, 3}, {kSwitchRearBoxPressure, F, 4}, {kSwitchFrontVentExc, F, 0},
    {kSwitchFrontVentVel, F, 1},  {kSwitchFrontVentSpl, F, 2},
};
constexpr Call kBp2Calls[] = {
    {kSwitchSystemSpl, R, 0},     {kSwitchSystemPhase, R, 1},     {kSwitchGroupDelay, R, 2},
    {kSwitchImpedance, I, 0},     {kSwitchPowerDemand, I, 1},     {kSwitchImpPhase, I, 2},
    {kSwitchConeExcursion, C, 0}, {kSwitchConeVelocity, C, 1},    {kSwitchBackEmf, C, 2},
    {kSwitchFrontBoxPress, F, 3}, {kSwitchRearBoxPressure, B, 3}, {kSwitchFrontVentExc, F, 0},
    {kSwitchFrontVentVel, F, 1},  {kSwitchFrontVentSpl, F, 2},    {kSwitchRearVentExc, B, 0},
    {kSwitchRearVentVel, B, 1},   {kSwitchRearVentSpl, B, 2},
};
constexpr Call kTlVentedCalls[] = {
    {kSwitchSystemSpl, R, 0},     {kSwitchSystemPhase, R, 1},  {kSwitchGroupDelay, R, 2},
    {kSwitchImpedance, I, 0},     {kSwitchPowerDemand, I, 1},  {kSwitchImpPhase, I, 2},
    {kSwitchConeExcursion, C, 0}, {kSwitchConeVelocity, C, 1}, {kSwitchBackEmf, C, 2},
    {kSwitchFrontBoxPress, F, 3}, {kSwitchFrontVentExc, F, 0}, {kSwitchFrontVentVel, F, 1},
    {kSwitchFrontVentSpl, F, 2},  {kSwitchRearVentExc, B, 0},  {kSwitchRearVentVel, B, 1},
    {kSwitchRearVentSpl, B, 2},
};

// The six curves of a sweep, in their order.
constexpr Call kSweepCalls[] = {
    {kSwitchSystemSpl, R, 0}, {kSwitchSystemPhase, R, 1}, {kSwitchGroupDelay, R, 2},
    {kSwitchImpedance, I, 0}, {kSwitchImpPhase, I, 2},    {kSwitchConeExcursion, C, 0},
};

constexpr int32_t kRearVb = kFieldRearVb, kRearQb = kFieldRearQb, kRearFb = kFieldRearFb;
constexpr int32_t kFrontVb = kFieldFrontVb, kFrontQb = kFieldFrontQb, kFrontFb = kFieldFrontFb;
constexpr int32_t kLineLength = kFieldLineLength, kLineStuffing = kFieldLineStuffing,
                  kLineTaper = kFieldLineTaper;
constexpr int32_t kFrameWidth = kFieldDipoleWidth;

constexpr Sweep kSealedSweeps[] = {{kFamilyRearVb, kRearVb}, {kFamilyRearQb, kRearQb}};
constexpr Sweep kVentedSweeps[] = {
    {kFamilyRearVb, kRearVb}, {kFamilyRearQb, kRearQb}, {kFamilyRearFb, kRearFb}};
// The passive radiators have no tuning text of the box: their "Rear Fb" sweeps nothing.
constexpr Sweep kRadiatorSweeps[] = {{kFamilyRearVb, kRearVb}, {kFamilyRearQb, kRearQb}};
constexpr Sweep kLineSweeps[] = {{kFamilyFrontVbTaper, kLineTaper},
                                 {kFamilyFrontFbLength, kLineLength},
                                 {kFamilyFrontQbStuff, kLineStuffing}};
constexpr Sweep kBp1Sweeps[] = {{kFamilyRearVb, kRearVb},
                                {kFamilyRearQb, kRearQb},
                                {kFamilyFrontVbTaper, kFrontVb},
                                {kFamilyFrontQbStuff, kFrontQb},
                                {kFamilyFrontFbLength, kFrontFb}};
constexpr Sweep kBp2Sweeps[] = {{kFamilyRearVb, kRearVb},        {kFamilyRearQb, kRearQb},
                                {kFamilyRearFb, kRearFb},        {kFamilyFrontVbTaper, kFrontVb},
                                {kFamilyFrontQbStuff, kFrontQb}, {kFamilyFrontFbLength, kFrontFb}};
constexpr Sweep kTlVentedSweeps[] = {{kFamilyFrontVbTaper, kFrontVb},
                                     {kFamilyFrontQbStuff, kFrontQb},
                                     {kFamilyFrontFbLength, kFrontFb}};
constexpr Sweep kDipoleSweeps[] = {
    {kFamilyRearFb, kFrameWidth}, {kFamilyRearVb, kLineLength}, {kFamilyRearQb, kLineStuffing}};

#define KV_BLOCK(type, calls, sweeps, dipole) \
  { type, calls, int32_t(std::size(calls)), sweeps, int32_t(std::size(sweeps)), dipole }

// The types in the order they run; a block's tag is its place in this order.
const TypeBlock kBlocks[kEnclosureTypeCount] = {
    KV_BLOCK(kTypeSealed, kSealedCalls, kSealedSweeps, false),
    KV_BLOCK(kTypeVented, kVentedCalls, kVentedSweeps, false),
    KV_BLOCK(kTypePassiveRadiator, kVentedCalls, kRadiatorSweeps, false),
    KV_BLOCK(kTypeTLine, kLineCalls, kLineSweeps, false),
    KV_BLOCK(kTypeHorn, kHornCalls, kSealedSweeps, false),
    KV_BLOCK(kTypeBP1, kBp1Calls, kBp1Sweeps, false),
    KV_BLOCK(kTypeBP2, kBp2Calls, kBp2Sweeps, false),
    KV_BLOCK(kTypeBP3, kBp2Calls, kBp2Sweeps, false),
    KV_BLOCK(kTypeBP4, kBp4Calls, kBp1Sweeps, false),
    KV_BLOCK(kTypeBP5, kBp2Calls, kBp2Sweeps, false),
    KV_BLOCK(kTypeTLVented, kTlVentedCalls, kTlVentedSweeps, false),
    KV_BLOCK(kTypeUDipole, kLineCalls, kDipoleSweeps, true),
    KV_BLOCK(kTypeHDipole, kLineCalls, kDipoleSweeps, true),
};

#undef KV_BLOCK

EnclosureMember MemberOf(EnclosureType type, Letter letter) {
  const EnclosureFamily& f = EnclosureFamilies[type];
  switch (letter) {
    case R:
      return f.response;
    case C:
      return f.cone;
    case I:
      return f.impedance;
    case V:
      return f.vent;
    case F:
      return f.front;
    case B:
      return f.rear;
    default:
      return nullptr;
  }
}

// One run: its selection and what the members have reported so far.
struct Run {
  const int32_t* selection;
  bool failed = false;

  bool SwitchOn(EnclosureCurveSwitch s) const {
    return selection[kSelectionCurveSwitches + s] == 1;
  }

  // Prepares the slot of the call's kind and calls the member. A member that fails leaves the
  // slot's visible flag and tag as they were, so that no stale curve shows under this type.
  void Step(const TypeBlock& block, const Call& call) {
    const EnclosureMember member = MemberOf(block.type, call.letter);
    const int32_t kind = SwitchKind(call.curve);
    if (member == nullptr || kind < 0 || EnclosureRunCancelled) return;
    float* slot = EnclosureSlot(kind, EnclosureCurrentSlot(kind));
    const float visible = slot[kSlotVisibleWord];
    const float tag = slot[kSlotTagWord];
    slot[kSlotVisibleWord] = 1.0f;
    slot[kSlotTagWord] = float(kEnclosureTagOfType[block.type]);
    // A response member leaves the type's transfer for its time response; a mark in the first
    // bin tells whether it wrote one.
    const bool response = call.letter == R;
    const ComplexPair first = EnclosureTransferBuffer[0];
    if (response) EnclosureTransferBuffer[0] = {NAN, NAN};
    if (member(call.code) != 0) {
      failed = true;
      slot[kSlotVisibleWord] = visible;
      slot[kSlotTagWord] = tag;
    } else if (response && !std::isnan(EnclosureTransferBuffer[0].re)) {
      KeepEnclosureTypeTransfer(block.type);
    }
    if (response && std::isnan(EnclosureTransferBuffer[0].re)) EnclosureTransferBuffer[0] = first;
  }

  // The five values of a sweep over [start, stop] written as the text's format does, or
  // false when one of them does not fit the text.
  static bool SweepTexts(float start, float stop, const char* format,
                         char (&texts)[5][kDriverTextBytes]) {
    const float step = (stop - start) * 0.25f;
    float value = start;
    for (auto& text : texts) {
      char buffer[64];
      const int n = std::snprintf(buffer, sizeof buffer, format, double(value));
      if (!std::isfinite(value) || n < 0 || n > kSweepTextChars) return false;
      std::memcpy(text, buffer, size_t(n) + 1);
      value = value + step;
    }
    return true;
  }

  int32_t FamilySweep(const TypeBlock& block, int32_t offset, float start, float stop) {
    const char* format = offset == kLineStuffing ? "%.4f" : "%.3f";
    char texts[5][kDriverTextBytes];
    if (!SweepTexts(start, stop, format, texts)) return 1;
    char* field = DriverField(*CurrentDriverRecord, offset);
    char saved[kDriverTextBytes];
    std::memcpy(saved, field, sizeof saved);
    for (const auto& text : texts) {
      std::memcpy(field, text, sizeof text);
      for (const Call& call : kSweepCalls)
        if (SwitchOn(call.curve)) Step(block, call);
    }
    std::memcpy(field, saved, sizeof saved);
    if (EnclosureDispatch.repaintCurvePage) EnclosureDispatch.repaintCurvePage();
    return Result();
  }

  int32_t Result() const {
    if (EnclosureRunCancelled) return kEnclosurePlotCancelled;
    return failed ? 1 : 0;
  }

  void AfterDipole(const TypeBlock& block) {
    if (EnclosureDispatch.repaintCurvePage) EnclosureDispatch.repaintCurvePage();
    if (IsOpen(kWinDipolePolar) && selection[kSelectionTypeFlags + block.type] == 1 &&
        EnclosureDispatch.paintDipolePolar)
      EnclosureDispatch.paintDipolePolar();
  }
};

}  // namespace

void ResetEnclosureFamilies() {
  for (EnclosureFamily& f : EnclosureFamilies) f = EnclosureFamily{};
  EnclosureFamilies[kTypeSealed] = {ComputeSealedResponseCurves, ComputeSealedConeCurves,
                                    ComputeSealedImpedanceCurves};
  EnclosureFamilies[kTypeVented] = {ComputeVentedResponseCurves, ComputeVentedConeCurves,
                                    ComputeVentedImpedanceCurves, ComputeVentedVentCurves};
  EnclosureFamilies[kTypePassiveRadiator] = {
      ComputePassiveRadiatorResponseCurves, ComputePassiveRadiatorConeCurves,
      ComputePassiveRadiatorImpedanceCurves, ComputePassiveRadiatorDiaphragmCurves};
  EnclosureFamilies[kTypeTLine] = {ComputeTLineResponseCurves, ComputeTLineConeCurves,
                                   ComputeTLineImpedanceCurves, ComputeTLineTerminalCurves};
  EnclosureFamilies[kTypeTLVented] = {
      ComputeTlVentedResponseCurves,  ComputeTlVentedConeCurves,
      ComputeTlVentedImpedanceCurves, nullptr,
      ComputeTlVentedFrontVentCurves, ComputeTlVentedRearVentCurves};
  EnclosureFamilies[kTypeBP1] = {ComputeBP1ResponseCurves, ComputeBP1ConeCurves,
                                 ComputeBP1ImpedanceCurves, nullptr, ComputeBP1PortCurves};
  EnclosureFamilies[kTypeBP2] = {ComputeBP2ResponseCurves,  ComputeBP2ConeCurves,
                                 ComputeBP2ImpedanceCurves, nullptr,
                                 ComputeBP2FrontVentCurves, ComputeBP2RearVentCurves};
  EnclosureFamilies[kTypeBP3] = {ComputeBP3ResponseCurves,  ComputeBP3ConeCurves,
                                 ComputeBP3ImpedanceCurves, nullptr,
                                 ComputeBP3FrontVentCurves, ComputeBP3RearVentCurves};
  EnclosureFamilies[kTypeHorn] = {ComputeHornResponseCurves, ComputeHornConeCurves,
                                  ComputeHornImpedanceCurves};
  EnclosureFamilies[kTypeBP4] = {ComputeBP4ResponseCurves, ComputeBP4ConeCurves,
                                 ComputeBP4ImpedanceCurves, nullptr, ComputeBP4PortCurves};
  EnclosureFamilies[kTypeBP5] = {ComputeBP5ResponseCurves,  ComputeBP5ConeCurves,
                                 ComputeBP5ImpedanceCurves, nullptr,
                                 ComputeBP5FrontVentCurves, ComputeBP5RearVentCurves};
  EnclosureFamilies[kTypeUDipole] = {ComputeUDipoleResponseCurves, ComputeUDipoleConeCurves,
                                     ComputeUDipoleImpedanceCurves, ComputeUDipoleTerminalCurves};
  EnclosureFamilies[kTypeHDipole] = {ComputeHDipoleResponseCurves, ComputeHDipoleConeCurves,
                                     ComputeHDipoleImpedanceCurves, ComputeHDipoleTerminalCurves};
  EnclosureDispatch = EnclosureDispatchHooks{};
  EnclosureDispatch.repaintCurvePage = RepaintEnclosureDesign;
}

namespace {
// The program's members from the start.
const bool kFamiliesInstalled = (ResetEnclosureFamilies(), true);
}  // namespace

int32_t DispatchEnclosureCurves(float familyStart, float familyStop) {
  ResetHornRefusalNotice();
  // The time responses of this plot come from the transfers of this dispatch only: a type
  // whose response does not run now shows no curve rather than an earlier box's.
  ForgetEnclosureTypeTransfers();
  for (int32_t k = 0; k < kEnclosureCurveKinds; ++k)
    CopyFieldText(EnclosureSlotTitle(k, EnclosureCurrentSlot(k)), kLegendBytes, DriverFileTitle);

  EnclosureRunCancelled = false;
  Run run{CurrentDriverRecord->enclosure_plot_selection};
  const int32_t* selection = run.selection;
  const bool usableRange = familyStart > 0.0f && familyStop > familyStart;
  for (const TypeBlock& block : kBlocks) {
    if (selection[kSelectionTypeFlags + block.type] == 0) continue;
    if (usableRange)
      for (int32_t n = 0; n < block.sweepCount; ++n)
        if (selection[kSelectionFamilyFlags + block.sweeps[n].flag] == 1)
          return run.FamilySweep(block, block.sweeps[n].offset, familyStart, familyStop);
    for (int32_t n = 0; n < block.callCount; ++n)
      if (run.SwitchOn(block.calls[n].curve)) run.Step(block, block.calls[n]);
    if (block.dipole) run.AfterDipole(block);
  }
  return run.Result();
}

}  // namespace kv
