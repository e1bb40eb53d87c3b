// SolveSystemPowerAtBin: the power |H|^2 of the whole loudspeaker at the listening point at one
// grid point, for the polar sweeps at a test frequency. The network does not depend on the
// listening direction, so a sweep prepares and solves it once (SystemBinSolve::Prepare) and
// asks for the power of each direction (SystemBinSolve::PowerAt): the listening-point factors
// and the slot sum over the trace voltages kept at the preparation. While a SystemBinSolve lives
// the factors read the drivers' sizes and placements once (ListeningFactorSweep).
// SolveSystemPowerAtBin is both steps in one call.
#pragma once

#include <complex>
#include <cstdint>

#include "crossover/solver/driver_spl_solve.h"
#include "records/circuit_image.h"
#include "system/solver/listening_factors.h"

namespace kv {

inline constexpr const char* kNoDriverResponse =
    "UNABLE TO EXECUTE\nPlease Load Driver File With Correctly Edited Frequency Response";
constexpr float kPowerAtBinFailed = -1.0f;

class SystemBinSolve {
 public:
  // Checks the drivers and the netlist, prepares the network and solves it at `bin` (0..749,
  // clamped). 0 when ready; -1 after the warning of the refusal, owned by the frame window:
  // modes 10 and 11 ("Option Not Implemented"), no driver response, the netlist check, a variable
  // element, a singular network, the "Driver Type Is" check, a PISTON driver without its
  // diameter (ListeningDriversRefusal; in mode 0 too, whose direct factors sum the circle).
  int32_t Prepare(int32_t bin);
  // The power at the current listening direction: Re(H)^2 + Im(H)^2, no floor added. In mode 0
  // each driver term carries its direct-path factor toward the listening point, on the trace
  // voltages kept at the preparation; the other modes read the engine, which still holds the
  // prepared bin's solution (no other network solve ran in between).
  float PowerAt() const;

 private:
  std::complex<double> SlotSumModeZero() const;

  ListeningFactorSweep drivers_;  // the drivers read once for all directions
  int32_t bin_ = 0;
  int32_t driver_switch_ = 0;
  std::complex<double> traces_[kCadTraceSlots] = {};  // the trace slots' voltages at bin_
  SplCombination run_{};
};

// One call of both steps. spare is not read. The power, or exactly -1.0 after a refusal.
float SolveSystemPowerAtBin(int32_t spare, int32_t bin);

}  // namespace kv
