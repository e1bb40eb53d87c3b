// The system sound power and listening window.
#include "system/solver/system_ansi.h"

#include <cstdio>

#include "store/cad_store.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/driver_spl_solve.h"
#include "crossover/solver/netlist_validation.h"
#include "crossover/solver/sound_power_solve.h"
#include "crossover/solver/super_elements.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "system/solver/system_history.h"
#include "system/solver/system_network.h"

namespace kv {

namespace {

constexpr const char* kRecordNames[kDriverSlotCount + 1] = {
    "Current", "Woofer", "Upper Bass", "Midrange", "Tweeter", "Super Tweeter"};

plat::Hwnd Owner() {
  const plat::Hwnd window = WindowHandle(kWinSystemFrequencyDomain);
  return window != plat::Hwnd{} ? window : FrameWindow;
}

bool TurntableEmpty(const DriverRecord* r) {
  if (r == nullptr) return true;
  for (int32_t j = 0; j < kAnsiAngleRows; j++)
    for (int32_t i = 0; i < kGridPoints; i++) {
      const ComplexFloat h = r->turntable.horizontal_complex[2 * j][i];
      const ComplexFloat v = r->turntable.vertical_complex[2 * j][i];
      if (h.re != 0.0f || h.im != 0.0f || v.re != 0.0f || v.im != 0.0f) return false;
    }
  return true;
}

// The first record the run reads that holds no turntable set: kind 0..5, or -1.
int32_t EmptyRecordInUse(int32_t driver_type_switch) {
  if (driver_type_switch == 0) return TurntableEmpty(DriverOfKind(0)) ? 0 : -1;
  for (int32_t t = 0; t < kCadTraceSlots; t++) {
    const int32_t kind = SystemDriverSlots.driver_kinds[t];
    if (SystemDriverSlots.on_flags[t] == 1 && kind >= 1 && kind <= kDriverSlotCount &&
        TurntableEmpty(DriverOfKind(kind)))
      return kind;
  }
  return -1;
}

int32_t Warn(const char* text) {
  plat::MessageBox(Owner(), text, "Kelvanora Message", plat::MbIcon::Warning);
  return 1;
}

}  // namespace

int32_t SolveSystemAnsiAverages(int32_t store) {
  if (!CadTablesExist() || SystemPlotHistory == nullptr) return 1;
  if (CheckNetlist() > 0) return 1;
  if (PrecomputeSuperElements() != 0) return 1;
  if (PrepareSystemNetwork(SystemNetworkUse::AnsiAverages) != 0) return 1;
  const int32_t driver_switch = DriverTypeSwitch();
  if (driver_switch == 1 && NoDriverTypeNominated()) return Warn(kDriverTypeNotNominated);
  const int32_t empty = EmptyRecordInUse(driver_switch);
  if (empty >= 0) {
    char text[160];
    std::snprintf(text, sizeof text, kEmptyTurntableSets, kRecordNames[empty]);
    return Warn(text);
  }
  const int32_t mode =
      ResponsePlotMode == kPlotAnsiListenWindow ? kPlotAnsiListenWindow : kPlotAnsiSoundPower;
  return SolveAnsiPlanesInto(SystemHistory(), mode, store != 0 ? 1 : 0, Owner());
}

}  // namespace kv
