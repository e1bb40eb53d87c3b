// The system sound power and listening window.
#include "system/solver/system_ansi.h"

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

plat::Hwnd Owner() {
  const plat::Hwnd window = WindowHandle(kWinSystemFrequencyDomain);
  return window != plat::Hwnd{} ? window : FrameWindow;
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
  const int32_t mode =
      ResponsePlotMode == kPlotAnsiListenWindow ? kPlotAnsiListenWindow : kPlotAnsiSoundPower;
  if (RefuseAnsiUnmeasuredAngles(driver_switch, mode, Owner()) != 0) return 1;
  return SolveAnsiPlanesInto(SystemHistory(), mode, store != 0 ? 1 : 0, Owner());
}

}  // namespace kv
