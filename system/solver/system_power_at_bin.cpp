// The one-bin system solve.
#include "system/solver/system_power_at_bin.h"

#include <algorithm>

#include "store/cad_store.h"
#include "records/circuit_image.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/netlist_validation.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "store/global_store.h"
#include "system/solver/listening_factors.h"
#include "system/solver/system_network.h"
#include "system/solver/system_response.h"

namespace kv {

namespace {

using Cx = std::complex<double>;

// Returns -1 so that a caller can show the box and leave in one statement.
int32_t Refuse(const char* text) {
  plat::MessageBox(FrameWindow, text, kFrameMessageTitle, plat::MbIcon::Warning);
  return -1;
}

// Some loudspeaker element of the list names a driver slot record.
bool SomeElementNamesADriverSlot() {
  // Element 0 is examined whatever its type; from element 1 on, a type of 0 or less ends the list.
  for (int32_t e = 0; e < kCadMaxElements; e++) {
    if (e > 0 && CadElements[e]->type <= 0) break;
    if (CadElements[e]->type == kCadDriver && CadElements[e]->driver_kind > 0) return true;
  }
  return false;
}

Cx Cxf(ComplexPair p) {
  return {p.re, p.im};
}

}  // namespace

// Collects all that PowerAt needs, and PowerAt may be called only after this returned 0. The
// option, driver and netlist checks come before the network is built; the driver type refusals
// come after the solve.
int32_t SystemBinSolve::Prepare(int32_t bin) {
  // An index outside the grid is moved to its nearest end, so 900 becomes 749 and -1 becomes 0.
  bin_ = std::clamp(bin, 0, kGridPoints - 1);
  const int32_t mode = ResponsePlotMode;
  if (mode < kPlotCrossoverOnly || mode > kPlotVerticalWindow)
    return Refuse(kSystemOptionNotImplemented);
  if (!SomeElementNamesADriverSlot() &&
      (CurrentDriverRecord == nullptr || CurrentDriverRecord->spl_complex_valid == 0))
    return Refuse(kNoDriverResponse);
  if (CheckNetlist() > 0) return -1;
  run_ = SplCombinationFor(mode);
  if (PrepareSystemNetwork(SystemNetworkUse::Response) != 0) return -1;
  // The solve must precede the trace reads below, which pick up the voltages of the bin just
  // solved.
  if (SolveNetworkAtGridPoint(bin_) != kBinSolved) return -1;
  for (int32_t k = 1; k <= kCadTraceSlots; k++) traces_[k - 1] = Cxf(SlotTraceVoltage(k));
  driver_switch_ = DriverTypeSwitch();
  if (driver_switch_ == 1 && NoDriverTypeNominated()) return Refuse(kDriverTypeNotNominated);
  // Mode 0 takes each driver's direct factor alone, which a PISTON sums over its circle: the
  // drivers are refused as the modes with both factors refuse them.
  const char* refusal = mode == kPlotCrossoverOnly ? ListeningDriversRefusal(driver_switch_)
                                                   : PathFactorRefusal(mode, driver_switch_);
  if (refusal != nullptr) return Refuse(refusal);
  return 0;
}

// With the switch at 0 the slot voltages are summed first and share one direct factor. Otherwise
// each slot is weighted by its own: a switched-off slot adds only 1e-13 in both parts, a
// switched-on slot of kind 0 adds 1 whatever its voltage, and a kind outside the driver slots adds
// nothing.
Cx SystemBinSolve::SlotSumModeZero() const {
  const float f = FrequencyGrid[bin_];
  const ListeningDirection to = CurrentListeningDirection();
  if (driver_switch_ == 0) {
    Cx u = 0.0;
    for (const Cx& v : traces_) u += v;
    return u * Cxf(DirectResponseToward(to, f, 1, 0));
  }
  Cx h = 0.0;
  for (int32_t t = 0; t < kCadTraceSlots; t++) {
    const int32_t kind = SystemDriverSlots.driver_kinds[t];
    if (SystemDriverSlots.on_flags[t] != 1)
      h += Cx(1e-13, 1e-13);
    else if (kind == 0)
      h += 1.0;
    else if (kind >= 1 && kind <= kDriverSlotCount)
      h += traces_[t] * Cxf(DirectResponseToward(to, f, t + 1, kind));
  }
  return h;
}

// Gives the squared magnitude, not dB: a sum of 3 + 4j returns 25. The parts are narrowed to float
// before squaring.
float SystemBinSolve::PowerAt() const {
  const Cx h = run_.mode == kPlotCrossoverOnly ? SlotSumModeZero()
                                               : CombinedResponseAt(run_, bin_, driver_switch_);
  const float re = static_cast<float>(h.real()), im = static_cast<float>(h.imag());
  return re * re + im * im;
}

// Each call prepares and solves afresh in a local object, so nothing carries over between bins.
float SolveSystemPowerAtBin(int32_t /*spare*/, int32_t bin) {
  SystemBinSolve solve;
  if (solve.Prepare(bin) != 0) return kPowerAtBinFailed;
  return solve.PowerAt();
}

}  // namespace kv
