// The optimizers' sound-power evaluation. The planes and the level are scratch until the last
// solve has succeeded; only then are the response, the slot and the trial words written.
#include "crossover/solver/optimizer_ansi_solve.h"

#include <cmath>

#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/driver_spl_solve.h"
#include "crossover/solver/network_model.h"
#include "crossover/solver/sound_power_solve.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "store/cad_store.h"
#include "store/global_store.h"

namespace kv {

namespace {

constexpr double kOptimizerAnsiReferenceDb = 90.0;

// Whether the running evaluation reads the turntable sets (not for CrossoverOnly); read by the
// check after the first point, which takes no argument.
bool g_ansi_reads_turntables = true;

// The checks the evaluation makes once the first point is solved: a driver type on the
// per-trace path, then a measurement at every angle the average reads in every record the
// fill reads.
int32_t OptimizerAnsiChecksAfterFirstPoint() {
  const int32_t driver_type_switch = DriverTypeSwitch();
  if (driver_type_switch == 1 && NoDriverTypeNominated())
    return WarnFromFrame(kDriverTypeNotNominated);
  if (!g_ansi_reads_turntables) return 0;
  return RefuseAnsiUnmeasuredAngles(driver_type_switch, ResponsePlotMode, FrameWindow);
}

NetworkVariant OptimizerAnsiVariant() {
  NetworkVariant variant;  // a part set to Open stays the engine's 1e-10 S
  variant.source = NetworkSource::OptimizerWorkingCopy;
  variant.source_resistance = kDriverSolveSourceResistance;
  variant.drivers_are_branches = true;
  variant.branch_currents = false;
  return variant;
}

}  // namespace

int32_t SolveOptimizerAnsiSpl(const AnsiOptimizerSide& side, OptimizerPassKind kind) {
  const int32_t k_index = static_cast<int32_t>(kind);
  if (!CadTablesExist() || OptimizerValueRecords == nullptr || responseCurve == nullptr ||
      side.curve_slots == nullptr || k_index < 0 || k_index > 3)
    return 1;
  if (HasVariableRorL()) return WarnUser(side.variable_owner, kVariableElementsRefused);
  ParseTraceNodeTexts();
  if (BuildNetworkModel(OptimizerAnsiVariant()) != kNetworkBuilt)
    return WarnFromFrame("Too Many Elements In Schematic");
  const bool network_only = kind == OptimizerPassKind::CrossoverOnly;
  g_ansi_reads_turntables = !network_only;
  if (FillAnsiPlanePressures(FrameWindow, network_only, OptimizerAnsiChecksAfterFirstPoint) != 0)
    return 1;

  static double level[kGridPoints];
  AnsiAveragesDb(ResponsePlotMode == kPlotAnsiListenWindow ? kPlotAnsiListenWindow
                                                           : kPlotAnsiSoundPower,
                 level);
  float* slot = side.curve_slots[5 + k_index];
  for (int32_t i = 0; i < kGridPoints; i++) {
    responseCurve[i] = static_cast<float>(level[i] - kOptimizerAnsiReferenceDb);
    slot[i] = network_only ? static_cast<float>(level[i]) : responseCurve[i];
  }
  if (kind == OptimizerPassKind::Trial) RecordTrialSplError();
  return 0;
}

}  // namespace kv
