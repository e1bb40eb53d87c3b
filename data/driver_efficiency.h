// The half-space reference efficiency of the current driver (the driver editor's read-out)
// and the refreshes that rebuild the complex SPL curves of a driver record from its level
// and phase curves, relative to the efficiency level or to 90 dB. Pure: no window is touched.
#pragma once

#include <cstdint>
#include <string>

#include "records/driver_record.h"

namespace kv {

// 4 pi^2 / c^3 with c = 344 m/s.
constexpr double kFourPiSquaredOverCubedSoundSpeed = 9.698049779706267e-7;

struct ReferenceEfficiency {
  double eta = 0.0;       // as a fraction
  double level_db = 0.0;  // 10 log10(eta) + 112.1
};

// eta = 4 pi^2 / c^3 x Fs^3 x Vas / Qe (Vas in m3), for every Qe, Fs and Vas above 0 (a dome's
// hundredth of a litre, a motor's Qe under 0.1) whose eta is below 1, where the formula holds;
// false otherwise and `out` is left alone.
bool ComputeReferenceEfficiency(double qe, double fs_hz, double vas_litres,
                                ReferenceEfficiency* out);

// "Calculated 2PI Eff = <level> dB, <percent> %" with one decimal of the level and two of
// the percentage; the text ends in a literal percent sign.
std::string FormatEfficiencyReadout(const ReferenceEfficiency& efficiency);

// The read-out of a record from its Qe, Fs and Vas texts (one outside its range counts as 0);
// false when the efficiency is not defined for them (the page then shows its opening text,
// "?? dB").
bool EfficiencyReadoutText(const DriverRecord& record, std::string* text);

// The SPL real and imaginary curves relative to the record's efficiency text, from the level
// and phase curves: a = 10^(0.05 (SPL - efficiency)), (real, imag) = a (cos, sin)(phase in
// degrees / 57.2958), and `spl_complex_valid` = 1. Returns 1 with nothing changed when the
// efficiency text is outside its range or not above 50 dB, else 0. The caller shows "Efficiency Error".
int32_t StoreSplComplexRelativeToEfficiency(DriverRecord& record);

// The same relative to 90 dB for the bins first..last (clamped to 0..749), leaving
// `spl_complex_valid` as it is.
void StoreSplComplexRelativeTo90(DriverRecord& record, int32_t first = 0, int32_t last = 749);

}  // namespace kv
