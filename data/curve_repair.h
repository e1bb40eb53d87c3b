// Repairs and corrections of a driver's stored response curves: filling the dropouts of a
// magnitude or phase curve ("Repair Amplitude", "Repair Impedance") and dividing the SPL by,
// or multiplying it with, the latest baffle diffraction response ("-Diffract", "+Diffract").
// The curve routines are pure; the commands act on the current driver record and its plot.
#pragma once

#include <cstdint>

#include "records/driver_record.h"
#include "platform/window.h"

namespace kv {

// Good-value thresholds of a magnitude repair: a value counts as good for the leading fill
// when above `leading_good`, for the trailing fill and the gaps when above `other_good`.
struct MagnitudeRepairLimits {
  double leading_good;
  double other_good;
};
inline constexpr MagnitudeRepairLimits kSplRepairLimits{2.0, 2.0};        // dB
inline constexpr MagnitudeRepairLimits kImpedanceRepairLimits{1.0, 0.5};  // ohm

// Fills the dropouts of a 750-point magnitude curve in place: bins before the first good one
// take its value, bins after the last good one (searched from 749 down to 1) take its value,
// and runs between good bins are bridged linearly. A curve without a good value is left.
void RepairMagnitudeCurve(float (&curve)[kDriverCurvePoints], MagnitudeRepairLimits limits);

// Fills the dropouts (exact zeros) of a 750-point phase curve in degrees in place: first a
// zero bin followed by a value above 130 marks the wrap just below -130 as -179 / +179, then
// the ends are held and the runs of zeros bridged linearly as for a magnitude curve.
void RepairPhaseCurve(float (&phase)[kDriverCurvePoints]);

// Divides (`divide`) or multiplies the record's SPL by the diffraction response D given as
// 750 levels in dB and phases in degrees: P = S x D (or S / D) with S = 10^(0.05 (SPL - 90))
// at the SPL phase; SPL = 10 log10(|P|^2 + 1e-16) + 90, phase = 57.288 atan2(Im P, Re P)
// (an exactly zero real component taken as 1e-12); the SPL real and imaginary curves receive P
// (relative to 90 dB) and `spl_complex_valid` = 1.
void ApplyDiffractionToSpl(DriverRecord& record, const float* diffraction_db,
                           const float* diffraction_phase, bool divide);

// The most recently computed diffraction level and phase curves of the baffle diffraction
// calculator: the level buffer just before the store's level next-slot index and the phase
// buffer just before its phase index. False (both null) when that level buffer holds no
// computed curve (its used word is not 1.0), as before the first run or after "Clear".
bool LatestDiffractionCurves(const float** level_db, const float** phase_deg);

// "-Diffract" (divide) and "+Diffract": nothing while the driver editor plot window is
// absent; without a diffraction curve the warning "No Diffraction Curve Available" (owner
// `owner`); otherwise the current record is corrected and the plot shows the SPL with the
// diffraction curve (overlay mode 2 for "-Diffract", 3 for "+Diffract"). Returns 0 when the
// curves were changed, 1 otherwise.
int32_t DriverDiffractionCommand(plat::Hwnd owner, bool divide);

// "Repair Amplitude": refused with "Efficiency Error" (owner the plot window, result 1,
// nothing changed) unless the efficiency text is above 50 dB; otherwise repairs the SPL level
// and phase curves of the current record and refreshes the plot from the efficiency level.
int32_t RepairDriverSplCurve();
// "Repair Impedance": repairs the impedance magnitude and phase curves of the current record
// and shows its complex impedance. Returns 0.
int32_t RepairDriverImpedanceCurve();

}  // namespace kv
