// The minimum-phase response of the current driver from its SPL or its
// impedance modulus: the 750-point curve is extended on the work grid by the
// tails typed on the transfer-function tab, run through the Bode integral and
// stored as the driver's complex SPL or impedance, in the tab's work curves
// and (SPL) in rows 8 and 9 of the work grid. The operations neither show
// nor repaint anything: the tab does.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

struct DriverRecord;

// Work curves (rows of TransferFunctionCurves) the operations write.
constexpr int32_t kHbtSplLevelCurve = 2;
constexpr int32_t kHbtSplPhaseCurve = 3;
constexpr int32_t kHbtImpedanceCurve = 6;
constexpr int32_t kHbtImpedancePhaseCurve = 7;
// Rows of the work grid the SPL operations fill at all 910 points.
constexpr int32_t kHbtSplLevelRow = 8;
constexpr int32_t kHbtSplPhaseRow = 9;

// The driver's tail texts, each read whole through its range: rows 0..3 the SPL set, 4..7 the
// impedance set, each as low-pass slope, low-pass start, high-pass slope, high-pass stop. The
// number, or 0 for a text its range refuses.
double HilbertBodeTailNumber(const DriverRecord& d, int32_t row);
// The first refusal among the four tails of the SPL (or the impedance) set, or "".
std::string HilbertBodeTailsFault(const DriverRecord& d, bool impedance);

// Every operation first refuses a tail of its set that its range refuses, with that refusal.
// SPL, level: checks the efficiency ("Efficiency Error" at 50 dB or less) and
// the input power ("Input Power Error" at 0 W or less) first; then the
// complex SPL relative to the efficiency level, work curve 2 and row 8 in
// absolute dB, marker spl_complex_valid. Result 0, or 1 with nothing written.
int32_t ComputeHilbertBodeWithEfficiency();
// SPL, phase: the same checks; the complex SPL, work curve 3 and row 9 in
// degrees of lag, markers transform_state and spl_complex_valid.
int32_t ComputeHilbertBodeWithEfficiencyAlt();
// Impedance, modulus: the complex impedance, work curve 6 in ohms, marker
// impedance_complex_valid. No checks.
int32_t ComputeHilbertBodeWorkCurve();
// Impedance, phase: the complex impedance, work curve 7 in degrees of lag.
int32_t ComputeHilbertBodeImpedance();

}  // namespace kv
