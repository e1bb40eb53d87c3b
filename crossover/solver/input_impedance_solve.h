// SolveCadImpedance: the impedance the schematic presents at its input terminal, drivers in
// place, at every grid point: magnitude, phase and PPDR into the next slots of the impedance,
// impedance-phase and PPDR rings of the crossover curve history, the complex value into
// ImpedanceTransferBuffer.
#pragma once

#include <cstdint>

#include "crossover/solver/curve_history.h"
#include "crossover/solver/network_model.h"
#include "platform/window.h"
#include "store/global_store.h"

namespace kv {

// The complex input impedance of the last impedance solve, entries 0..749 (2049 values).
inline ComplexPair*& ComplexImpedanceCurve = ImpedanceTransferBuffer;

inline constexpr const char* kImpedanceAboveLimit = "Impedance well above the screen limit";

// The source resistance behind the 1 V input of the impedance solve, ohm.
constexpr float kImpedanceSourceResistance = 600.0f;

// The network of both impedance solves (the plot's and the zoom's): the input behind
// kImpedanceSourceResistance, drivers and variable R and L as branches, single-precision
// admittances, no branch currents.
NetworkVariant ImpedanceNetworkVariant();

// The impedance at the input of a network driven by 1 V behind `rs` ohm whose input net sits at
// `v` volts: Z = rs V / (1 - V), formed as V conj(I) / |I|^2. False, z unchanged, when the
// input draws no current at all.
bool InputImpedanceFromVoltage(ComplexPair v, double rs, ComplexPair& z);

// The PPDR figure as the curve stores it: 20 (Rref / |Z|) (1 + |0.04 P|), P in degrees.
float PpdrFigure(float reference_ohm, float magnitude_ohm, float phase_degrees);

// Runs PrecomputeSuperElements, builds the network with drivers and variable R and L as
// branches, and solves it at the 750 points. The pens follow "Cycle Colour" by the impedance
// ring's position; the three rings advance unless "Disable History" is on. A refused
// super-component, a singular network ("Please reconnect network differently 0" / "1"), an
// input that draws no current ("Impedance well above the screen limit") or a network too large
// end the run after their warning (owned by the crossover plot window) with the points before
// in place and no pen or index changed. Always returns 0; the netlist is not checked here.
int32_t SolveCadImpedance();

// The route of both impedance solves into the history `h`: the network behind 600 ohm, the 750
// points solved into scratch, then the complex impedance into ImpedanceTransferBuffer and the
// modulus, phase and PPDR (reference `reference_ohm`) into the current records of the three
// rings with their pens, and the ring advance. A refusal or a failure at any point shows its
// warning (owned by `owner`) and writes nothing: 1. 0 when written.
int32_t SolveImpedanceInto(const CurveHistory& h, plat::Hwnd owner, float reference_ohm);

}  // namespace kv
