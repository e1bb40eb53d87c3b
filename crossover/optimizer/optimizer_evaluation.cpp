// The SPL and input-impedance evaluations of the crossover optimizer. Each builds the network
// from the schematic's elements and the working copy's values, solves the 750 points into its
// own scratch, and only then writes its curve slot, the response curve, the transfer buffer
// and its error words, so that a failure at any point leaves the outputs of the previous call.
#include "crossover/optimizer/optimizer_evaluation.h"

#include <cmath>
#include <complex>
#include <cstdlib>
#include <string>
#include <tuple>

#include "crossover/schematic/filter_module_transfer.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/driver_spl_solve.h"
#include "crossover/solver/input_impedance_solve.h"
#include "crossover/solver/nodal_solve.h"
#include "crossover/solver/optimizer_ansi_solve.h"
#include "data/project_file.h"
#include "records/record_text.h"
#include "shell/program_messages.h"
#include "shell/window_handles.h"
#include "store/cad_store.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"

namespace kv {

namespace {

// Keeps the logarithm finite where the response vanishes: with H = 0 the level is 10 log10(1e-13)
// = -130 dB instead of minus infinity.
constexpr float kSplPowerFloor = 1e-13f;
constexpr float kMinimumStart = 1e9f;
constexpr float kKilohm = 0.001f;

// Both evaluations in this file fill these same two arrays, so they must not run at the same time.
// After a failed solve they hold a mix of new and earlier points, which is why the outputs are
// copied from them only once every point has succeeded.
ComplexPair g_scratch[kGridPoints];
float g_level[kGridPoints];

plat::Hwnd Owner() {
  return WindowHandle(kWinCadOptimizer);
}

bool OutputsExist() {
  return CadTablesExist() && OptimizerValueRecords != nullptr && responseCurve != nullptr &&
         CrossoverOptimizerCurveSlots != nullptr && EnclosureTransferBuffer != nullptr;
}

bool IsSplRow(int32_t row) {
  return row == kPlotHorizontalMeasured || row == kPlotHorizontalWindow ||
         row == kPlotVerticalMeasured || row == kPlotVerticalWindow;
}

// Looks at the schematic's element types, not at the working copy's values, and stops at the first
// match; an empty schematic counts as passive.
bool HasActiveElement() {
  const int32_t count = CadElementListLength();
  for (int32_t e = 0; e < count; e++)
    if (IsActiveElementType(CadElements[e]->type)) return true;
  return false;
}

// Solves the 750 points, handing each solved bin to `take`; false after the warning of the
// first failing bin.
template <typename Take>
bool SolveAllPoints(Take take) {
  for (int32_t k = 0; k < kGridPoints; k++) {
    const int32_t result = SolveNetworkAtBin(k);
    if (result != kBinSolved) {
      ShowSingularNetworkWarning(result, Owner());
      return false;
    }
    // A false from `take` ends the run without a message from here, so a caller whose callback can
    // refuse a point has to remember why and warn itself.
    if (!take(k)) return false;
  }
  return true;
}

}  // namespace

bool IsActiveElementType(int32_t type) {
  return IsAmplifierType(type) || type == kCadSuperComponent || type == kCadFilterModule;
}

NetworkVariant OptimizerSplVariant() {
  NetworkVariant variant;
  variant.source = NetworkSource::OptimizerWorkingCopy;
  variant.source_resistance = kOptimizerSplSourceResistance;
  variant.drivers_are_branches = true;
  variant.branch_currents = false;
  variant.open_siemens = kOptimizerOpenSiemens;
  return variant;
}

NetworkVariant OptimizerImpedanceVariant() {
  NetworkVariant variant = ImpedanceNetworkVariant();
  variant.source = NetworkSource::OptimizerWorkingCopy;
  variant.open_siemens = kOptimizerOpenSiemens;
  return variant;
}

ComplexPair EvaluateOptimizerFilterBlock(float frequency, int32_t element) {
  // Without a working copy, or with an index outside the table, the block has unity gain and zero
  // phase, so it leaves a signal multiplied by it unchanged.
  if (OptimizerValueRecords == nullptr || element < 0 || element >= kCadMaxElements)
    return {1.0f, 0.0f};
  return EvaluateFilterSection(OptimizerValueRecords[element]->parameters, frequency);
}

int32_t SolveCadOptimizerSpl(OptimizerPassKind kind) {
  const int32_t k_index = static_cast<int32_t>(kind);
  // The kind is the offset into the curve slots, so it is bounded before use: 0 to 3 reach slots 5
  // to 8. This exit shows no message, unlike the refusals below.
  if (!OutputsExist() || k_index < 0 || k_index > 3) return 1;
  if (!IsSplRow(ResponsePlotMode)) return WarnUser(Owner(), kOptimizerRowRefused);
  if (HasVariableRorL()) return WarnUser(Owner(), kVariableElementsRefused);
  ParseTraceNodeTexts();
  if (BuildNetworkModel(OptimizerSplVariant()) != kNetworkBuilt)
    return WarnUser(Owner(), "Too Many Elements In Schematic");
  const int32_t driver_type_switch = DriverTypeSwitch();
  const SplCombination run = SplCombinationFor(ResponsePlotMode);
  const bool network_only = kind == OptimizerPassKind::CrossoverOnly;
  const bool solved = SolveAllPoints([&](int32_t k) {
    // The crossover-only sum gets no bin index: it works on the network just solved for this
    // point, so it has to be called inside the loop, before the next bin is solved.
    const std::complex<double> h = network_only ? GainWeightedTraceSum(run, driver_type_switch)
                                                : CombinedResponseAt(run, k, driver_type_switch);
    const float re = static_cast<float>(h.real()), im = static_cast<float>(h.imag());
    g_scratch[k] = {re, im};
    g_level[k] = 10.0f * std::log10(re * re + im * im + kSplPowerFloor);
    return true;
  });
  // The callback above accepts every point, so a failure here means a bin that could not be
  // solved, and its warning has already been shown.
  if (!solved) return 1;

  float* slot = CrossoverOptimizerCurveSlots[kOptimizerSplSlotBase + k_index];
  for (int32_t k = 0; k < kGridPoints; k++) {
    EnclosureTransferBuffer[k] = g_scratch[k];
    responseCurve[k] = g_level[k];
    slot[k] = g_level[k];
  }
  // Comes after the copy loop because it is handed no curve: the shared response curve must
  // already hold this trial's levels.
  if (kind == OptimizerPassKind::Trial) RecordTrialSplError();
  return 0;
}

int32_t SolveCadOptimizerAnsiSpl(OptimizerPassKind kind) {
  AnsiOptimizerSide side;
  side.curve_slots = CrossoverOptimizerCurveSlots;
  side.variable_owner = WindowHandle(kWinCadFrequencyDomain);
  return SolveOptimizerAnsiSpl(side, kind);
}

int32_t SolveCadOptimizerRowSpl(OptimizerPassKind kind) {
  if (ResponsePlotMode == kPlotAnsiSoundPower || ResponsePlotMode == kPlotAnsiListenWindow)
    return SolveCadOptimizerAnsiSpl(kind);
  return SolveCadOptimizerSpl(kind);
}

int32_t SolveCadOptimizerImpedance(OptimizerPassKind kind) {
  const int32_t k_index = static_cast<int32_t>(kind);
  // Only three impedance slots exist, 9 to 11, so kind 3, valid for the SPL evaluation, is turned
  // away here; it would index slot 12.
  if (!OutputsExist() || k_index < 0 || k_index > 2) return 1;
  // The two impedance settings as their edits and the project files check them, whole.
  double limit = 0.0, aim = 0.0;
  // The limit is checked before the target, and the first faulty text ends the call before any
  // network is built. Each accepted text leaves its number in `limit` or `aim` through the
  // pointer.
  for (const auto& [range, text, value] :
       {std::tuple{&project_numbers::kZinConstr, OptimizerSettings.zinLimitText, &limit},
        std::tuple{&project_numbers::kZinConj, OptimizerSettings.zinTargetText, &aim}}) {
    const std::string whole(FieldText(text, kOptimizerSettingText));
    const std::string fault = ProjectNumberTextFault(*range, whole.c_str(), value);
    if (!fault.empty()) return WarnUser(Owner(), fault);
  }
  const NetworkVariant variant = OptimizerImpedanceVariant();
  if (BuildNetworkModel(variant) != kNetworkBuilt)
    return WarnUser(Owner(), "Too Many Elements In Schematic");
  const int32_t row = ActiveNetwork.input_row;
  const double rs = variant.source_resistance;
  // Tells the two ways the loop can stop apart: an input without a usable impedance still needs
  // its warning below, while a singular bin has already been reported.
  bool open_input = false;
  const bool solved = SolveAllPoints([&](int32_t k) {
    if (InputImpedanceFromVoltage(NodeVoltage(row), rs, g_scratch[k])) {
      g_level[k] = std::sqrt(g_scratch[k].re * g_scratch[k].re + g_scratch[k].im * g_scratch[k].im);
      return true;
    }
    open_input = true;
    return false;
  });
  if (open_input) return WarnUser(Owner(), kImpedanceAboveLimit);
  if (!solved) return 1;

  const bool conjugate = OptimizerSettings.conjugateOn == 1;
  // Scales the plotted slot alone: 600 ohm is stored as 0.6 when an active element is present. The
  // response curve, the minimum and both errors stay in ohms.
  const float slot_scale = HasActiveElement() ? kKilohm : 1.0f;
  const ErrorRegion region = OptimizerErrorRegion(OptimizerWords);
  const float target = static_cast<float>(aim);
  float* slot = CrossoverOptimizerCurveSlots[kOptimizerImpedanceSlotBase + k_index];
  float minimum = kMinimumStart, conjugate_error = 0.0f;
  for (int32_t k = 0; k < kGridPoints; k++) {
    const float magnitude = g_level[k];
    EnclosureTransferBuffer[k] = g_scratch[k];
    slot[k] = magnitude * slot_scale;
    if (conjugate) responseCurve[k] = magnitude;
    // The curves are written for every point before this test; only the minimum and the conjugate
    // error are confined to the error region.
    if (!region.Contains(k)) continue;
    if (magnitude < minimum) minimum = magnitude;
    const float d = target - magnitude;
    // With a target of 8 ohm, magnitudes of 6 and 11 ohm add 4 + 9 = 13.
    conjugate_error += d * d;
  }
  if (conjugate) {
    OptimizerWords.conjugateError = conjugate_error;
    OptimizerWords.trialCount++;
  }
  OptimizerWords.zinMinimum = minimum;
  // A minimum of 3.2 ohm against a limit of 4 gives 80, and so does 4.8 ohm. An empty region
  // leaves the minimum at 1e9, which makes this error about 1e11.
  OptimizerWords.zinError =
      std::abs(minimum - static_cast<float>(limit)) * 100.0f;
  return 0;
}

}  // namespace kv
