// The circuit transfer at the trace nodes: check, refresh the super-component tables, parse the
// traces, build once, then one nodal solution per grid point. Variable R and L elements are
// left out of this network, as if their pins were open.
#include "crossover/solver/circuit_transfer.h"

#include <cmath>

#include "store/cad_store.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/netlist_validation.h"
#include "crossover/solver/network_model.h"
#include "crossover/solver/nodal_solve.h"
#include "crossover/solver/super_elements.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "store/preferences.h"

namespace kv {

namespace {

bool HasDriverElement() {
  for (int32_t i = 0; i < kCadMaxElements && CadElements[i]->type >= 1; i++)
    if (CadElements[i]->type == kCadDriver) return true;
  return false;
}

// The EQ curve of slot `index` takes curve pen 1, or with "Cycle Colour" curve pen `index`:
// curve pens start at the table's row 1, row 0 being the background.
void WriteEqPens(float* slot, int32_t index) {
  const bool cycle = Preferences.integerSettings[kCycleColour] != 0;
  WriteCurvePen(slot, cycle ? index : 1);
}

}  // namespace

int32_t SolveCircuitResponse() {
  if (CheckNetlist() != 0) return 1;
  if (PrecomputeSuperElements() != 0) return 1;
  ParseTraceNodeTexts();
  bool traced = false;
  for (const TraceNodeEntry& t : TraceNodeTable)
    if (t.sign != 0.0f) traced = true;
  if (!traced)
    return WarnFromFrame("Please switch ON at least one plotting node on the CAD schematic");
  if (HasDriverElement())
    return WarnFromFrame("Loudspeaker Icon Should NOT Be Included In The Schematic");
  if (BuildNetworkModel() != kNetworkBuilt) return 1;

  const bool eq = CurrentDriverRecord != nullptr && CurrentDriverRecord->eq_switch == 1;
  const int32_t slot = ((EnclosureNextSlot[kEqCurveKind] % 5) + 5) % 5;
  float* eq_slot = eq ? EnclosureCurveStore[kEqCurveKind * 5 + slot] : nullptr;
  for (int32_t i = 0; i < kGridPoints; i++) {
    const int32_t result = SolveNetworkAtBin(i);
    if (result != kBinSolved) {
      ShowSingularNetworkWarning(result, FrameWindow);
      return 1;
    }
    const ComplexPair h = TraceSum();
    CircuitTransferBuffer[i] = h;
    if (eq) {
      const float power = h.re * h.re + h.im * h.im;
      eq_slot[i] = static_cast<float>(10.0 * std::log10(static_cast<double>(power) + 1e-13));
      EnclosureLastWrittenSlot = slot;
    }
  }
  if (eq) {
    WriteEqPens(eq_slot, slot);
    EnclosureNextSlot[kEqCurveKind] = (slot + 1) % 5;
  }
  return 0;
}

}  // namespace kv
