// SolveSystemResponse: the whole loudspeaker at the listening point. At each grid point the
// crossover network is solved with the system's 1 V behind 0.001 ohm, the ten driver slots
// combine by the plot mode (modes 0 to 9) into the pressure H, and H becomes SPL, phase and
// group delay in the current records of the system plot history; H itself goes to
// EnclosureTransferBuffer. SystemResponseSweep is the same response at many listening
// directions, the network solved once.
#pragma once

#include <cstdint>
#include <vector>

#include "crossover/solver/driver_spl_solve.h"
#include "numerics/solver_kernel.h"
#include "system/solver/listening_factors.h"

namespace kv {

inline constexpr const char* kSystemOptionNotImplemented = "Option Not Implemented";

constexpr float kSystemFloorReal = 1e-13f;
constexpr float kSystemFloorImag = 1e-16f;

// The response of grid points [first, end) into `h` (h[i - first]), the network prepared by
// the caller (PrepareSystemNetwork with the response's source): the per-point summation that
// the full solve and the optimizer's range share. 0, or the engine's failure code after its
// warning.
int32_t SumSystemResponse(int32_t mode, int32_t first, int32_t end, ComplexPair* h);

// store 0 (the sweeps and the time response): H into EnclosureTransferBuffer only. Any other
// value: H, and the SPL, phase and group delay records at the ring positions with the ON flags
// of the slots, the angle snapshot, the three legends and the pens; the rings advance unless
// "Disable History" is on. 0 when done; 1 after a refusal or a singular network, which writes
// nothing: modes 10 and 11 ("Option Not Implemented"), the netlist check, a variable element or
// an oversized network, the "Driver Type Is" check, the off-axis modes without their factors,
// a zero pivot at any grid point.
int32_t SolveSystemResponse(int32_t store);

// The response at many listening directions of one schematic (the power page's sweeps). The
// network does not depend on the direction: Prepare solves it at the 750 grid points once and
// keeps every point's solution, and SolveDirection combines the kept solutions with the drivers
// and the listening-point factors of the current direction. Between the two the caller changes
// the listening words and nothing else; the drivers' complex responses may be divided by their
// diffraction before Prepare, as around a sweep. The factors read the drivers once while it
// lives (ListeningFactorSweep).
class SystemResponseSweep {
 public:
  // The refusals and warnings of SolveSystemResponse, then the network solved at every grid
  // point. 0 when ready; 1 after a refusal or a singular network, with nothing written.
  int32_t Prepare();
  // H of the current listening direction into EnclosureTransferBuffer, with the grid into
  // EnclosureTransferFrequencies: what SolveSystemResponse(0) leaves there. After Prepare's 0.
  void SolveDirection();

 private:
  ListeningFactorSweep drivers_;
  SplCombination run_{};
  int32_t driver_switch_ = 0;
  int32_t rows_ = 0;
  std::vector<ComplexPair> solutions_;  // rows_ node voltages per grid point
};

}  // namespace kv
