// The system optimizer's evaluations. The SPL and the phase difference solve the network of
// PrepareSystemNetwork on the working copy through the system response's own summation, so the
// optimizer and the system plot cannot differ for the same values; the input impedance is the
// crossover optimizer's impedance route with the system's limit, slots and floors. Each solves
// into its own scratch and writes its outputs only when every point of its pass is solved.
#include "system/solver/system_optimizer_evaluation.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "crossover/solver/driver_spl_solve.h"
#include "crossover/solver/input_impedance_solve.h"
#include "crossover/solver/nodal_solve.h"
#include "crossover/solver/optimizer_ansi_solve.h"
#include "records/record_text.h"
#include "shell/program_messages.h"
#include "shell/window_handles.h"
#include "store/cad_store.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"
#include "system/solver/system_optimizer_settings.h"
#include "system/solver/system_network.h"
#include "system/solver/system_response.h"

namespace kv {

namespace {

constexpr double kSysOptDegreesPerRadian = 57.288;
constexpr float kSysOptMinimumStart = 1e9f;
constexpr float kSysOptKilohm = 0.001f;

struct SystemOptimizerScratch {
  ComplexPair h[kGridPoints];
  float value[kGridPoints];
};
SystemOptimizerScratch g_sys_opt;

plat::Hwnd SysOptOwner() {
  return WindowHandle(kWinSystemCadOptimizer);
}

bool SysOptOutputsExist() {
  return CadTablesExist() && OptimizerValueRecords != nullptr && responseCurve != nullptr &&
         SystemOptimizerCurveSlots != nullptr;
}

bool IsSysOptSplRow(int32_t row) {
  return row == kPlotHorizontalMeasured || row == kPlotHorizontalWindow ||
         row == kPlotVerticalMeasured || row == kPlotVerticalWindow;
}

bool IsSysOptSweepKind(OptimizerPassKind kind) {
  return kind == OptimizerPassKind::Initial || kind == OptimizerPassKind::Trial ||
         kind == OptimizerPassKind::Alternative;
}

// The points a pass solves: all 750, or [start, end) of a trial clipped to the grid (empty
// when not ascending).
struct SysOptPoints {
  int32_t first, end;
};
SysOptPoints PassPoints(OptimizerPassKind kind, int32_t start, int32_t end) {
  if (kind != OptimizerPassKind::Trial) return {0, kGridPoints};
  const int32_t first = std::clamp(start, 0, kGridPoints);
  return {first, std::max(first, std::min(end, kGridPoints))};
}

// The region [start, end) less [ex_start, ex_end) when that lies strictly inside it.
ErrorRegion SysOptRegion(int32_t start, int32_t end, int32_t ex_start, int32_t ex_end) {
  OptimizerEvaluationWords w;
  w.optimizeStart = start;
  w.optimizeEnd = end;
  w.excludeStart = ex_start;
  w.excludeEnd = ex_end;
  return OptimizerErrorRegion(w);
}

float SumOverRegion(const ErrorRegion& region, const float* target, const float* value) {
  float error = 0.0f;
  for (int32_t i = region.first_begin; i < region.first_end; i++)
    error += std::abs(target[i] - value[i]);
  for (int32_t i = region.second_begin; i < region.second_end; i++)
    error += std::abs(target[i] - value[i]);
  return error;
}

// The phase error: the sum of |target - difference| over the region, each deviation taken
// as the nearest turn makes it (within -180..180 degrees). Two phase differences a whole turn
// apart add up alike, so the error may not tell them apart: a difference whose unwrap starts on
// the other side of 180 degrees from one trial to the next would otherwise move every point of
// the range by 360 and raise a wall of 360 degrees a point that no step crosses.
float SumOfPhaseDeviations(const ErrorRegion& region, const float* target, const float* value) {
  const auto deviation = [&](int32_t i) {
    const double d = double(target[i]) - double(value[i]);
    return float(std::abs(d - 360.0 * std::nearbyint(d / 360.0)));
  };
  float error = 0.0f;
  for (int32_t i = region.first_begin; i < region.first_end; i++) error += deviation(i);
  for (int32_t i = region.second_begin; i < region.second_end; i++) error += deviation(i);
  return error;
}

bool HasActiveElementOfList() {
  const int32_t count = CadElementListLength();
  for (int32_t e = 0; e < count; e++)
    if (IsActiveElementType(CadElements[e]->type)) return true;
  return false;
}

}  // namespace

bool SchematicNamesProjectDriver() {
  const int32_t count = CadElementListLength();
  for (int32_t e = 0; e < count; e++)
    if (CadElements[e]->type == kCadDriver && CadElements[e]->driver_kind >= 1) return true;
  return false;
}

double UnwrapPhaseDifference(double raw, double& w) {
  double d = raw + w;
  if (d < -180.0) {
    w += 360.0;
    d = raw + w;
  }
  if (d > 180.0) {
    w -= 360.0;
    d = raw + w;
  }
  return d;
}

int32_t SolveSystemOptimizerSpl(OptimizerPassKind kind) {
  if (!SysOptOutputsExist() || !IsSysOptSweepKind(kind)) return 1;
  const plat::Hwnd owner = SysOptOwner();
  const int32_t mode = ResponsePlotMode;
  if (!IsSysOptSplRow(mode)) return WarnUser(owner, kOptimizerRowRefused);
  const SystemNetworkMessageOwner scope(owner);
  if (PrepareSystemNetwork(SystemNetworkUse::OptimizerResponse) != 0) return 1;
  OptimizerEvaluationWords& words = OptimizerWords;
  const SysOptPoints points = PassPoints(kind, words.optimizeStart, words.optimizeEnd);
  ComplexPair* h = g_sys_opt.h;
  if (SumSystemResponse(mode, points.first, points.end, h) != kBinSolved) return 1;
  const int32_t count = points.end - points.first;
  for (int32_t n = 0; n < count; n++) {
    // The summation adds the floors to the sum; a sum of exactly 0 leaves the floors alone.
    if (h[n].re == kSystemFloorReal && h[n].im == kSystemFloorImag)
      return WarnUser(owner, kSystemDriverDataMissing);
    g_sys_opt.value[n] = static_cast<float>(
        10.0 * std::log10(double(h[n].re) * h[n].re + double(h[n].im) * h[n].im));
  }
  float* slot = SystemOptimizerCurveSlots[kSystemOptimizerSplSlotBase + static_cast<int32_t>(kind)];
  for (int32_t n = 0; n < count; n++)
    responseCurve[points.first + n] = slot[points.first + n] = g_sys_opt.value[n];
  if (kind == OptimizerPassKind::Trial) {
    const ErrorRegion region = SysOptRegion(words.optimizeStart, words.optimizeEnd,
                                            words.excludeStart, words.excludeEnd);
    words.trialError = targetCurve != nullptr ? SumOverRegion(region, targetCurve, responseCurve)
                                              : 0.0f;
    words.trialCount++;
  }
  return 0;
}

int32_t SolveSystemOptimizerAnsiSpl(OptimizerPassKind kind) {
  if (!IsSysOptSweepKind(kind)) return 1;
  AnsiOptimizerSide side;
  side.curve_slots = SystemOptimizerCurveSlots;
  side.variable_owner = SysOptOwner();
  return SolveOptimizerAnsiSpl(side, kind);
}

int32_t SolveSystemOptimizerRowSpl(OptimizerPassKind kind) {
  if (ResponsePlotMode == kPlotAnsiSoundPower || ResponsePlotMode == kPlotAnsiListenWindow)
    return SolveSystemOptimizerAnsiSpl(kind);
  return SolveSystemOptimizerSpl(kind);
}

int32_t SolveSystemPhaseDifference(OptimizerPassKind kind) {
  if (!SysOptOutputsExist() || !IsSysOptSweepKind(kind)) return 1;
  const plat::Hwnd owner = SysOptOwner();
  int32_t mode = ResponsePlotMode;
  if (mode == kPlotAnsiSoundPower || mode == kPlotAnsiListenWindow)
    mode = kPlotHorizontalMeasured;  // the sound-power rows compare the on-axis responses
  if (!IsSysOptSplRow(mode)) return WarnUser(owner, kOptimizerRowRefused);
  const SystemNetworkMessageOwner scope(owner);
  if (PrepareSystemNetwork(SystemNetworkUse::OptimizerResponse) != 0) return 1;
  const bool system_loaded = SchematicNamesProjectDriver();
  OptimizerEvaluationWords& words = OptimizerWords;
  const SysOptPoints points = PassPoints(kind, words.phaseStart, words.phaseEnd);
  const int32_t dr1 = words.phaseDriver1, dr2 = words.phaseDriver2;
  const bool compared = dr1 != dr2 && dr1 >= 1 && dr1 <= kCadTraceSlots && dr2 >= 1 &&
                        dr2 <= kCadTraceSlots;
  const SplCombination run = SplCombinationFor(mode);
  std::complex<double> terms[kCadTraceSlots];
  auto phase_of = [](std::complex<double> c) {
    const float re = static_cast<float>(c.real()), im = static_cast<float>(c.imag());
    return static_cast<float>(std::atan2(double(im), double(re)) * kSysOptDegreesPerRadian);
  };
  double wrap = 0.0;
  for (int32_t i = points.first; i < points.end; i++) {
    if (SolveNetworkAtGridPoint(i) != kBinSolved) return 1;
    if (!system_loaded) return WarnUser(owner, kSystemNotLoaded);
    float phi1 = 0.0f, phi2 = 0.0f;
    if (compared) {
      CombinedTraceTermsAt(run, i, terms);
      phi1 = phase_of(terms[dr1 - 1]);
      phi2 = phase_of(terms[dr2 - 1]);
    }
    g_sys_opt.value[i - points.first] =
        static_cast<float>(UnwrapPhaseDifference(double(phi1) - double(phi2), wrap));
  }
  float* slot =
      SystemOptimizerCurveSlots[kSystemOptimizerPhaseSlotBase + static_cast<int32_t>(kind)];
  for (int32_t i = points.first; i < points.end; i++)
    words.phaseDifferenceCurve[i] = slot[i] = g_sys_opt.value[i - points.first];
  if (kind == OptimizerPassKind::Trial)
    words.phaseError = SumOfPhaseDeviations(
        SysOptRegion(words.phaseStart, words.phaseEnd, words.excludeStart, words.excludeEnd),
        words.phaseTargetCurve, words.phaseDifferenceCurve);
  return 0;
}

int32_t SolveSystemOptimizerImpedance(OptimizerPassKind kind) {
  if (!SysOptOutputsExist() || !IsSysOptSweepKind(kind)) return 1;
  const plat::Hwnd owner = SysOptOwner();
  const NetworkVariant variant = OptimizerImpedanceVariant();
  if (BuildNetworkModel(variant) != kNetworkBuilt)
    return WarnUser(owner, kSystemNetworkTooLarge);
  const int32_t row = ActiveNetwork.input_row;
  const double rs = variant.source_resistance;
  for (int32_t k = 0; k < kGridPoints; k++) {
    const int32_t result = SolveNetworkAtBin(k);
    if (result != kBinSolved) {
      ShowSingularNetworkWarning(result, owner);
      return 1;
    }
    ComplexPair z;
    if (!InputImpedanceFromVoltage(NodeVoltage(row), rs, z))
      return WarnUser(owner, kImpedanceAboveLimit);
    z.re += kSystemFloorReal;
    z.im += kSystemFloorImag;
    g_sys_opt.value[k] = std::sqrt(z.re * z.re + z.im * z.im);
  }
  const float slot_scale = HasActiveElementOfList() ? kSysOptKilohm : 1.0f;
  const ErrorRegion region = OptimizerErrorRegion(OptimizerWords);
  float* slot =
      SystemOptimizerCurveSlots[kSystemOptimizerImpedanceSlotBase + static_cast<int32_t>(kind)];
  float minimum = kSysOptMinimumStart;
  for (int32_t k = 0; k < kGridPoints; k++) {
    slot[k] = g_sys_opt.value[k] * slot_scale;
    if (region.Contains(k)) minimum = std::min(minimum, g_sys_opt.value[k]);
  }
  OptimizerWords.zinMinimum = minimum;
  OptimizerWords.zinError =
      std::abs(minimum - static_cast<float>(
                             ParseFieldNumber(SystemOptimizerSettings.systemZinLimitText))) *
      100.0f;
  return 0;
}

}  // namespace kv
