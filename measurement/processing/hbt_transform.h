// The minimum phase of the active driver's measured SPL or impedance
// magnitude: the curve is extended below a high-pass stop and above a
// low-pass start by straight roll-offs on the 910-point display table and
// run through the Bode integral; the result goes into the driver record's
// complex curves and into the Hilbert-Bode curve slots. Also the texts of
// the post-processing page that steer it, which outlive the page.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

struct PostProcessTextSet {
  char hpStop[10] = "30.0";
  char hpRollOff[10] = "12.0";
  char lpStart[10] = "3000.0";
  char lpRollOff[10] = "18.0";
  char delayMs[10] = "0.0";
  char coneCm[11] = "16.0";
  char portCm[11] = "5.0";
};
inline PostProcessTextSet PostProcessTexts;

// The work curve of the last run (dB on LogDisplayFrequencyTable).
inline float HbtLevelTable[910];

// The extension's texts and the delay, each through its check (ProcessNumberTextFault): the
// first refusal, or "" with the corners and slopes stored where asked. The transforms compute
// nothing while one is refused.
std::string HbtTextsFault(double* hpStopHz = nullptr, double* hpSlope = nullptr,
                          double* lpStartHz = nullptr, double* lpSlope = nullptr);

// SPL: driver SPL real/imag = the minimum-phase response relative to 90 dB,
// delayed by the delay text; slot 50 + ring its level (dB - 90), slot
// 60 + ring its phase; flags 25788 and 25792 set. Neither shows the slots
// nor advances the rings. Nothing without a driver record. Returns 0.
int32_t ComputeHbtFromMeasuredSpl();
// Impedance: driver impedance real/imag in ohms; slot 80 + ring |Z|, slot
// 90 + ring the phase; flag 25796 set. Returns 0.
int32_t ComputeHbtFromMeasuredImpedance();

}  // namespace kv
