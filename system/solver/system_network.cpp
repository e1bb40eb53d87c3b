// The system variant of the network engine. Everything the engine already answers (the input's
// 1 V source, the workspace limits, reference nets, the trace rows) is taken as it is.
#include "system/solver/system_network.h"

#include <algorithm>

#include "store/cad_store.h"
#include "crossover/optimizer/optimizer_evaluation.h"
#include "crossover/solver/driver_spl_solve.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

namespace {

int32_t g_records_in_use = 0;  // DriverTypeSwitch of the prepared schematic
int32_t g_prepared_switch = 0;

plat::Hwnd g_owner_override{};

plat::Hwnd MessageOwner() {
  if (g_owner_override != plat::Hwnd{}) return g_owner_override;
  const plat::Hwnd window = WindowHandle(kWinSystemFrequencyDomain);
  return window != plat::Hwnd{} ? window : FrameWindow;
}

int32_t WarnSystemNetwork(const char* text) {
  plat::MessageBox(MessageOwner(), text, "Kelvanora Message", plat::MbIcon::Warning);
  return 1;
}

bool HasVariableElement() {
  for (int32_t e = 0; e < kCadMaxElements && (e == 0 || CadElements[e]->type >= 1); e++) {
    const int32_t type = CadElements[e]->type;
    if (type == kCadVariableResistorH || type == kCadVariableInductorH) return true;
  }
  return false;
}

}  // namespace

SystemNetworkMessageOwner::SystemNetworkMessageOwner(plat::Hwnd owner)
    : previous_(g_owner_override) {
  g_owner_override = owner;
}
SystemNetworkMessageOwner::~SystemNetworkMessageOwner() {
  g_owner_override = previous_;
}

NetworkVariant SystemNetworkVariant(SystemNetworkUse use, float impedance_source) {
  NetworkVariant v;
  v.drivers_are_branches = true;
  v.branch_currents = false;
  switch (use) {
    case SystemNetworkUse::Response:
      v.source_resistance = kSystemSourceResistance;
      break;
    case SystemNetworkUse::AnsiAverages:
      v.source_resistance = kAnsiSourceResistance;
      break;
    case SystemNetworkUse::OptimizerResponse:
      v.source = NetworkSource::OptimizerWorkingCopy;
      v.source_resistance = kSystemSourceResistance;
      v.open_siemens = kOptimizerOpenSiemens;
      break;
    case SystemNetworkUse::RoomImage:
      v.source_resistance = kSystemSourceResistance;
      v.open_siemens = kRoomImageOpenSiemens;
      break;
    case SystemNetworkUse::InputImpedance:
      v.source_resistance = impedance_source;
      v.variable_elements_are_branches = true;
      v.single_precision_admittances = true;
      break;
  }
  return v;
}

int32_t PrepareSystemNetwork(SystemNetworkUse use, float impedance_source) {
  if (use != SystemNetworkUse::InputImpedance && HasVariableElement())
    return WarnSystemNetwork(kSystemVariableElementsRefused);
  ParseTraceNodeTexts();
  if (BuildNetworkModel(SystemNetworkVariant(use, impedance_source)) != kNetworkBuilt)
    return WarnSystemNetwork(kSystemNetworkTooLarge);
  g_prepared_switch = DriverTypeSwitch();
  return 0;
}

int32_t SolveNetworkAtGridPoint(int32_t i) {
  g_records_in_use = g_prepared_switch;
  const int32_t result = SolveNetworkAtBin(i);
  if (result != kBinSolved) ShowSingularNetworkWarning(result, MessageOwner());
  return result;
}

ComplexPair SlotTraceVoltage(int32_t k) {
  if (k < 1 || k > kCadTraceSlots) return {0.0f, 0.0f};
  return TracePairVoltage(k - 1);
}

int32_t NetworkSolutionRows() {
  return ActiveNetwork.N;
}
void KeepNetworkSolution(ComplexPair* rows) {
  std::copy_n(SolverWorkspace.V2, ActiveNetwork.N, rows);
}
void RestoreNetworkSolution(const ComplexPair* rows) {
  std::copy_n(rows, ActiveNetwork.N, SolverWorkspace.V2);
}

int32_t DriverRecordsInUse() {
  return g_records_in_use;
}

}  // namespace kv
