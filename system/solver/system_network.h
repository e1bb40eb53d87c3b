// The crossover network as every system solve sees it: the schematic with its loudspeaker
// elements loaded by their driver records, solved at one grid point at a time. It is the
// crossover's network engine with the constants of each system caller, not a second engine:
// the preparation builds the engine's model once per solve, the grid-point solution is the
// engine's per-bin solve, and a slot's trace voltage reads the engine's trace node table.
#pragma once

#include <cstdint>

#include "crossover/solver/network_model.h"
#include "crossover/solver/nodal_solve.h"
#include "numerics/solver_kernel.h"
#include "platform/window.h"

namespace kv {

// Which system solve builds the network; each carries its own input source.
enum class SystemNetworkUse : int32_t {
  Response,        // the response and one-bin solves: 1 V behind 0.001 ohm
  AnsiAverages,    // the sound-power and listening-window averages: 1 V behind 10 micro-ohm
  InputImpedance,  // the input impedance: behind its source impedance, variable R and L as loads
  OptimizerResponse,  // the system optimizer: the response's source on the optimizer's working
                      // copy of the values, a part set to Open as 1e-8 S
  RoomImage,  // the room image method's system run: the response's source, a part set to
              // Open as 1e-8 S
};
constexpr float kSystemSourceResistance = 0.001f;  // ohm
constexpr float kAnsiSourceResistance = 0.00001f;  // ohm
constexpr float kImpedanceHighSource = 600.0f;     // ohm, the input impedance's "Zs 600"
constexpr float kImpedanceLowSource = 0.001f;      // ohm
constexpr float kRoomImageOpenSiemens = 1e-8f;     // a part set to Open in the room run

// The engine's variant of `use`; `impedance_source` is the input impedance's Zs (ohm) and is
// read for that use only.
NetworkVariant SystemNetworkVariant(SystemNetworkUse use,
                                    float impedance_source = kImpedanceHighSource);

inline constexpr const char* kSystemVariableElementsRefused = "Variable R and L Are Not Allowed";
inline constexpr const char* kSystemNetworkTooLarge = "Too Many Elements In Schematic";

// While one lives, the warnings of the preparation and of the grid-point solves are owned by
// `owner` instead of the system frequency window (the system optimizer's evaluations).
class SystemNetworkMessageOwner {
 public:
  explicit SystemNetworkMessageOwner(plat::Hwnd owner);
  ~SystemNetworkMessageOwner();
  SystemNetworkMessageOwner(const SystemNetworkMessageOwner&) = delete;
  SystemNetworkMessageOwner& operator=(const SystemNetworkMessageOwner&) = delete;

 private:
  plat::Hwnd previous_;
};

// Parses the ten slots' node pairs and builds the network of the current schematic for `use`.
// A variable R or L (refused except for the input impedance) and a network beyond the solver
// workspace are refused with their warning, owned by the system frequency window (the frame
// when it is not open), before anything is written. 0 when built, 1 after the warning. The
// caller has run CheckNetlist and, where its solve needs them, PrecomputeSuperElements.
int32_t PrepareSystemNetwork(SystemNetworkUse use = SystemNetworkUse::Response,
                             float impedance_source = kImpedanceHighSource);

// Solves the prepared network at grid point i (f = FrequencyGrid[i]). kBinSolved, or the
// engine's failure after its warning "Please reconnect network differently 0" (source block)
// or "... 1" (nodal matrix).
int32_t SolveNetworkAtGridPoint(int32_t i);

// The complex voltage of slot k's node pair (k = 1..10) after a solved grid point: the sign of
// each text times its node's voltage, 0 for a "*" text or a slot that is off. Outside 1..10, 0.
ComplexPair SlotTraceVoltage(int32_t k);

// A solved grid point's node voltages (NetworkSolutionRows() of them, ActiveNetwork.N) copied
// out of the engine's workspace, and copied back: after the put-back, SlotTraceVoltage and the
// engine's trace sum read that point's solution again without solving it anew. A sweep over
// listening directions keeps every point of one network solve this way.
int32_t NetworkSolutionRows();
void KeepNetworkSolution(ComplexPair* rows);
void RestoreNetworkSolution(const ComplexPair* rows);

// 1 when the last loudspeaker element of the prepared schematic draws on a driver slot record
// (driver number 1..5), 0 when it draws on the current driver or there is none; set by each
// grid point's solve.
int32_t DriverRecordsInUse();

}  // namespace kv
