// The system input impedance. The source behind the input is the crossover route's 600 ohm
// whatever the network holds: the impedance V / I does not depend on it, and against a small
// source 1 - V would lose its digits in the engine's single precision.
#include "system/solver/system_impedance.h"

#include "store/cad_store.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/input_impedance_solve.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "system/solver/system_history.h"

namespace kv {

namespace {

plat::Hwnd OwnerSystemImpedance() {
  const plat::Hwnd window = WindowHandle(kWinSystemFrequencyDomain);
  return window != plat::Hwnd{} ? window : FrameWindow;
}

bool SomeDriverOnASlotRecord() {
  for (int32_t e = 0; e < kCadMaxElements && (e == 0 || CadElements[e]->type >= 1); e++)
    if (CadElements[e]->type == kCadDriver && CadElements[e]->driver_kind > 0) return true;
  return false;
}

}  // namespace

int32_t SolveSystemImpedance(int32_t) {
  if (!CadTablesExist() || SystemPlotHistory == nullptr) return 1;
  if (!SomeDriverOnASlotRecord() &&
      (CurrentDriverRecord == nullptr || CurrentDriverRecord->impedance_complex_valid == 0)) {
    plat::MessageBox(OwnerSystemImpedance(), kSystemImpedanceMissing, "Kelvanora Message",
                     plat::MbIcon::Warning);
    return 1;
  }
  return SolveImpedanceInto(SystemHistory(), OwnerSystemImpedance(), CadReferenceResistance);
}

}  // namespace kv
