// The system multiplot.
#include "system/solver/system_per_driver.h"

#include "crossover/plots/multiplot_curves.h"
#include "crossover/solver/cad_plot_settings.h"
#include "shell/window_handles.h"
#include "system/solver/system_ansi.h"
#include "system/solver/system_history.h"
#include "system/solver/system_impedance.h"
#include "system/solver/system_response.h"

namespace kv {

// A reference, not a copy: writing it changes PlotControlOptions itself.
int32_t& SystemExcludeSystem = PlotControlOptions.exclude_system_plot;

// The solvers are given by position, so their order must match the members of MultiplotSolvers.
// The impedance solver needs the lambda because it takes an argument, fixed here at 1, and the
// multiplot calls it with none.
int32_t SolveSystemPerDriver(int32_t store) {
  const MultiplotSolvers solvers{&SystemHistory(),
                                 SolveSystemResponse,
                                 SolveSystemAnsiAverages,
                                 [] { return SolveSystemImpedance(1); },
                                 kWinSystemFrequencyDomain,
                                 &SystemExcludeSystem};
  return RunMultiplot(solvers, store);
}

int32_t ComputeSystemDriverTypeCurves(int32_t) {
  return WriteDriverTypeCurves(SystemHistory());
}

}  // namespace kv
