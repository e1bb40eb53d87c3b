// The per-bin solution of the network that BuildNetworkModel planned: every element stamped
// from its kind's row of the admittance table (passive branches) or as a controlled source
// with its input and output resistances, the input terminal as a source of SourceVectorF[L-1]
// volts behind its series resistance, then the nodal equations solved by elimination in row
// order without pivot search. Nothing is allocated per bin.
#pragma once

#include <cstdint>

#include "records/driver_record.h"
#include "numerics/solver_kernel.h"
#include "platform/window.h"

namespace kv {

// Results of one bin.
constexpr int32_t kBinSolved = 0;
constexpr int32_t kBinSourceBlockFailure = 1;  // a source resistance of exactly 0
constexpr int32_t kBinNodalFailure = 2;        // an exactly zero pivot of the nodal matrix

// The admittance of a passive element of `type` (siemens) as the nodal matrix receives it
// (evaluated in double precision, stored as two floats), from its 15 parameters at f Hz;
// a driver element takes the impedance curves of `driver` at `bin`. States 1 (Short) and 2
// (Open) give 10000 S and 1e-10 S without evaluating the formula; any other state counts as
// normal. A driver whose impedance is exactly 0 counts as shorted; a driver element without a
// record as open.
struct Admittance {
  double g;
  double b;
};
Admittance PassiveAdmittance(int32_t type, const float* params, double f_hz,
                             const DriverRecord* driver, int32_t bin);
// The same evaluated in single precision (the input impedance and sub-network solves).
Admittance PassiveAdmittanceSingle(int32_t type, const float* params, float f_hz,
                                   const DriverRecord* driver, int32_t bin);

// Solves the network at grid point `bin` (f = FrequencyGrid[bin]). On kBinSolved:
// VectorV2[0..N) holds the node voltages by row, VectorV3[0..K) the passive branch voltages
// (lower-numbered net minus higher-numbered net), the diagonal of MatrixC4 the branch
// admittances, VectorV6 the nodal injection and, when the variant asks for branch currents,
// VectorV4[0..K) the passive branch currents. MatrixC3 holds the factors of the nodal matrix.
int32_t SolveNetworkAtBin(int32_t bin);
// The same at an arbitrary frequency; `bin` still selects the driver curves and the stored
// super-component transfers (0..749; outside that range a stored transfer counts as 1), taken
// from the variant's PointCurveSet when the network was built with one.
int32_t SolveNetworkAtFrequency(int32_t bin, float f_hz);

// The grid points a solve at a frequency off the grid reads: a driver's impedance curves at the
// first FrequencyGrid point above f (749 when none is), a stored super-component transfer at
// the first point at or above f among 0..748 (749 when none is).
struct CurveLookUp {
  int32_t driver_point;
  int32_t transfer_point;
};
CurveLookUp OffGridLookUp(float f_hz);
// The same for a frequency at or above the one `from` was found for: a rising sweep steps its
// points forward instead of searching the grid anew.
CurveLookUp NextOffGridLookUp(CurveLookUp from, float f_hz);
// The same solve at an arbitrary frequency with each kind of curve read at its own point.
int32_t SolveNetworkAtPoints(float f_hz, CurveLookUp points);

// The schematic super-components of the built network that its variant takes by magnitude.
int32_t MagnitudeOnlySuperElements();

// The voltage of a row after a solved bin; row -1 reads 0.
ComplexPair NodeVoltage(int32_t row);
// The trace sum: over the 20 trace node texts, sign times the voltage of the text's row.
ComplexPair TraceSum();
// The pair voltage of trace p (0..9): its "from" term plus its "to" term.
ComplexPair TracePairVoltage(int32_t trace);

// The warning of a failed bin, "Please reconnect network differently 0" for a source-block
// failure and "... <nodal_suffix>" for a nodal failure (1 unless the caller's solve numbers it
// otherwise), owned by `owner`; nothing for kBinSolved.
void ShowSingularNetworkWarning(int32_t bin_result, plat::Hwnd owner, int32_t nodal_suffix = 1);

}  // namespace kv
