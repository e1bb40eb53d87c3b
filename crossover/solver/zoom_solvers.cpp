// The zoom solvers. Set-up as the main-grid solves (trace texts, branches, grounds as one
// reference net however many symbols stand on it), then per zoom point the shared engine's
// SolveNetworkAtFrequency with the zoom curve set, and the combination of the trace voltages
// by the zoom rules: the crossover's driver switch or the system's combination code.
#include "crossover/solver/zoom_solvers.h"

#include <complex>

#include "store/cad_store.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/driver_spl_solve.h"
#include "crossover/solver/input_impedance_solve.h"
#include "crossover/solver/netlist_validation.h"
#include "crossover/solver/network_model.h"
#include "crossover/solver/nodal_solve.h"
#include "crossover/solver/zoom_curve_output.h"
#include "crossover/solver/zoom_grid.h"
#include "crossover/solver/zoom_super_elements.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"

namespace kv {

namespace {

using Cx = std::complex<double>;

constexpr float kZoomSplSourceResistance = 0.001f;  // ohm, behind the 1 V input

bool Ready() {
  return ZoomBandValid() && ZoomResults != nullptr && CadCurveHistory != nullptr &&
         CadTablesExist();
}

bool HasSlotDriverElement() {
  for (int32_t e = 0; e < CadElementListLength(); e++)
    if (CadElements[e]->type == kCadDriver && CadElements[e]->driver_kind > 0) return true;
  return false;
}

// The zoom curve set: the drivers' impedances from ZoomResults, the super-components' transfers
// from their zoom rows.
PointCurveSet ZoomCurveSet() {
  PointCurveSet set{};
  for (int32_t d = 0; d < kZoomGroupCount; d++) {
    set.impedance_real[d] = ZoomArray(4 * d + 2);
    set.impedance_imag[d] = ZoomArray(4 * d + 3);
  }
  set.transfers = ZoomSuperElementTables;
  return set;
}

Cx ZoomSpl(int32_t group, int32_t k) {
  return {ZoomArray(4 * group)[k], ZoomArray(4 * group + 1)[k]};
}

// How the trace voltages make H.
enum class Combination : uint8_t {
  TraceSum,        // crossover, driver switch 0, mode 0
  TraceSumDriver,  // crossover, driver switch 0, mode 1: the sum times the current driver
  PerTrace,        // crossover, driver switch 1, mode 0: the plain pair voltages
  PerTraceDriver,  // mode 1 per trace, and system codes 5..7: times D and g of each trace
  PerTraceGain,    // system codes 1..3: times g of each trace
};

struct SplRun {
  Combination combination;
  double gains[kZoomGroupCount];
  double start_gain;  // the running gain before the first trace
};

Cx ResponseAt(const SplRun& run, int32_t k) {
  switch (run.combination) {
    case Combination::TraceSum: {
      const ComplexPair v = TraceSum();
      return {v.re, v.im};
    }
    case Combination::TraceSumDriver: {
      const ComplexPair v = TraceSum();
      return Cx(v.re, v.im) * ZoomSpl(0, k) * run.gains[0];
    }
    default:
      break;
  }
  Cx h = 0.0, d = 1.0;
  double g = run.start_gain;
  for (int32_t t = 0; t < kCadTraceSlots; t++) {
    const int32_t kind = SystemDriverSlots.driver_kinds[t];
    if (kind == 0) {
      d = 1.0;
      if (run.combination == Combination::PerTraceGain) g = 1.0;
    } else if (kind >= 1 && kind <= kDriverSlotCount) {
      d = ZoomSpl(kind, k);
      g = run.gains[kind];
    }
    // a port (kind 6) and any other kind keep the response and gain of the trace before
    const ComplexPair p = TracePairVoltage(t);
    const Cx v(p.re, p.im);
    switch (run.combination) {
      case Combination::PerTrace:
        h += v;
        break;
      case Combination::PerTraceGain:
        h += v * g;
        break;
      default:
        h += v * d * g;
        break;
    }
  }
  return h;
}

// The shared SPL solve after the refusals of its caller.
int32_t SolveZoomSplRun(const SplRun& run) {
  const PointCurveSet curves = ZoomCurveSet();
  NetworkVariant variant;
  variant.source_resistance = kZoomSplSourceResistance;
  variant.drivers_are_branches = true;
  variant.branch_currents = false;
  variant.curves = &curves;
  if (BuildNetworkModel(variant) != kNetworkBuilt)
    return WarnFromFrame("Too Many Elements In Schematic");
  ZoomSplWriter writer(PlotOffsetDb());
  for (int32_t k = 0; k < kGridPoints; k++) {
    const int32_t result = SolveNetworkAtFrequency(k, ZoomFrequencyGrid[k]);
    if (result != kBinSolved) {
      ShowSingularNetworkWarning(result, FrameWindow);
      return 0;
    }
    const Cx h = ResponseAt(run, k);
    writer.Put(k, static_cast<float>(h.real()), static_cast<float>(h.imag()));
  }
  writer.Finish();
  return 0;
}

void LoadGains(SplRun& run) {
  for (int32_t g = 0; g < kZoomGroupCount; g++) run.gains[g] = DriverLevelGain(DriverOfKind(g));
}

// The shared impedance solve: the input terminal as a 1 V source behind 600 ohm, Z = V / I with
// I = (1 - V) / 600 the current into the network.
int32_t SolveZoomImpedanceRun() {
  const PointCurveSet curves = ZoomCurveSet();
  NetworkVariant variant = ImpedanceNetworkVariant();
  variant.curves = &curves;
  if (BuildNetworkModel(variant) != kNetworkBuilt)
    return WarnFromFrame("Too Many Elements In Schematic");
  const double rs = variant.source_resistance;
  const int32_t row = ActiveNetwork.input_row;
  for (int32_t k = 0; k < kGridPoints; k++) {
    const int32_t result = SolveNetworkAtFrequency(k, ZoomFrequencyGrid[k]);
    if (result != kBinSolved) {
      ShowSingularNetworkWarning(result, FrameWindow);
      return 0;
    }
    const ComplexPair v = NodeVoltage(row);
    const Cx current = (1.0 - Cx(v.re, v.im)) / rs;
    if (std::norm(current) == 0.0) {
      WarnFromFrame(kImpedanceAboveLimit);
      return 0;
    }
    const Cx z = Cx(v.re, v.im) / current;
    PutZoomImpedance(k, static_cast<float>(z.real()), static_cast<float>(z.imag()));
  }
  FinishZoomImpedance();
  return 0;
}

// Common start of every zoom solve: the list from the codes, then the super-component rows.
void StartZoomSolve() {
  UpdateZoomFrequencyGrid();
  PrecomputeZoomSuperElements();
}

bool ZoomPlotMode() {
  return ResponsePlotMode == kPlotCrossoverOnly || ResponsePlotMode == kPlotHorizontalMeasured;
}

// The system page's Plot up to the solvers; false when the solvers do not run.
bool PrepareZoomPlot() {
  if (!IsOpen(kWinZoom) || !ZoomPlotMode() || CadCurveHistory == nullptr) return false;
  for (int32_t s = kZoomSplSlot; s < kZoomSplSlot + kZoomSlotCount; s++)
    CadCurve(s)[kCurveValidWord] = 1.0f;
  ResetZoomResults();
  return CheckNetlist() == 0;
}

}  // namespace

int32_t SolveZoomCadSpl(int32_t) {
  if (!Ready()) return 1;
  StartZoomSolve();
  SplRun run{};
  const bool with_drivers = ResponsePlotMode == kPlotHorizontalMeasured;
  const int32_t driver_switch = DriverTypeSwitch();
  LoadGains(run);
  run.start_gain = run.gains[0];
  ParseTraceNodeTexts();
  if (HasVariableRorL()) return WarnFromFrame(kVariableElementsRefused);
  if (driver_switch == 0) {
    run.combination = with_drivers ? Combination::TraceSumDriver : Combination::TraceSum;
  } else {
    if (with_drivers && NoDriverTypeNominated()) return WarnFromFrame(kDriverTypeNotNominated);
    run.combination = with_drivers ? Combination::PerTraceDriver : Combination::PerTrace;
  }
  return SolveZoomSplRun(run);
}

int32_t SolveZoomCadImpedance(int32_t) {
  if (!Ready()) return 1;
  StartZoomSolve();
  return SolveZoomImpedanceRun();
}

int32_t SolveZoomSystemSpl(int32_t code) {
  if (!Ready()) return 1;
  const bool gains_only = code >= 1 && code <= 3;
  const bool with_drivers = code >= 5 && code <= 7;
  if (!gains_only && !with_drivers) return 1;
  if (!HasSlotDriverElement()) return WarnFromFrame(kZoomSystemSplNeedsDriver);
  StartZoomSolve();
  SplRun run{};
  LoadGains(run);
  run.start_gain = 1.0;
  ParseTraceNodeTexts();
  if (HasVariableRorL()) return WarnFromFrame(kVariableElementsRefused);
  if (with_drivers && NoDriverTypeNominated()) return WarnFromFrame(kDriverTypeNotNominated);
  run.combination = with_drivers ? Combination::PerTraceDriver : Combination::PerTraceGain;
  return SolveZoomSplRun(run);
}

int32_t SolveZoomSystemImpedance(int32_t) {
  if (!Ready()) return 1;
  if (!HasSlotDriverElement()) return WarnFromFrame(kZoomSystemImpedanceNeedsDriver);
  StartZoomSolve();
  return SolveZoomImpedanceRun();
}

int32_t PlotZoomSystem() {
  if (!PrepareZoomPlot()) return 1;
  SolveZoomSystemSpl(ResponsePlotMode == kPlotHorizontalMeasured ? 5 : 1);
  SolveZoomSystemImpedance(1);
  plat::InvalidateWindow(WindowHandle(kWinZoom));
  return 0;
}

}  // namespace kv
