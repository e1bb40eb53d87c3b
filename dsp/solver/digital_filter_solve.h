// The digital filter's network solves: the schematic's crossover with its loudspeaker elements
// as loads, solved by the crossover's network engine per driver slot ("Dr 1" .. "Dr 4", the
// first four SystemDriverSlots).
//
// The design solve works on the linear bins of an 8192-point transform at the stream's rate:
// bin k holds the network at k df (df = fs / 8192; bin 0 at 0.001 df with its imaginary part
// dropped, since the element stamps divide by f), turned by the driver's delay, in
// DriverTransferBins. Bins 0..4095 feed the FIR design; bins above are solved only as far as
// a point of the design curves needs them (at most bin 17407). The design curves 0..4 (level,
// dB) and 5..9 (phase, degrees) of DigitalFilterCurves take, at every grid point below point
// 749 and below 17408 df, the bin whose band [k df, (k + 1) df) holds the point.
//
// The system solve sums the switched-on drivers with their delays at the 750 grid points into
// curves 10 (level) and 11 (phase).
//
// Both solve into their own work arrays: a refused schematic or a failed point leaves the bins,
// the curves and the filters exactly as they were.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kDesignSolveBins = 17408;  // bins the design may write, 0..17407
constexpr int32_t kDesignCurveCount = 10;    // curves 0..4 level, 5..9 phase of slots 1..5
constexpr int32_t kSystemLevelCurve = 10;
constexpr int32_t kSystemPhaseCurve = 11;
constexpr int32_t kCurveVisibleWord = 750;  // 1.0 shows the curve
constexpr int32_t kCurvePenWords = 751;     // red, green, blue, width, style

// The last bin the design solve needs at bin spacing `df` Hz: 4095, or the bin of the highest
// grid point 0..748 that lies below 17408 df when that is higher.
int32_t LastDesignBin(float df);

// The design curves' points (0..count - 1) the last design solve wrote: those below 17408 df
// and below point 749; the points above keep values of no solve of these bins, so the plot
// ends the curves 0..9 there. All 750 before the first solve.
int32_t DesignCurvePoints();

// The design solve and the FIR design of the four output links (DriverOutputLink). `dc` is not
// used; `dialog` is handed to the design as its context. Returns 0, or 1 after its message
// (the netlist check's, "Delays MUST be POSITIVE numbers", "Variable R and L Are Not Allowed",
// "Please reconnect network differently 0" or "... 2") with nothing changed.
int32_t SolveDigitalFilterNetwork(plat::Dc* dc, plat::Hwnd dialog);

// The system solve: curve 10 = the level of the sum over the switched-on slots 1..4 of
// H_d e^(-j 2 pi f tau_d), curve 11 its phase (kept where the real part is 0); pen words and
// visible flags unchanged. Returns 0, or 1 after its message with nothing changed.
int32_t SolveDigitalFilterNetworkAlt();

}  // namespace kv
