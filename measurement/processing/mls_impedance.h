// The impedance side of the MLS page: the impedance variant of a capture's
// processing (both impulses aligned on the Ref peak without doubling, so the
// ratio of their spectra is the jig's divider), the evaluation of a
// calibration run (the two inputs' amplitudes on the 1 kHz tone), "IR -> Zin"
// and the lead resistance.
#pragma once

#include <cstdint>

#include "measurement/processing/mls_buffers.h"
#include "platform/window.h"

namespace kv {

// Samples kept before the Ref peak by the impedance variant.
constexpr int32_t kZinLead = 10;

struct ZinProcessResult {
  int32_t refPeakIndex = 0;
  int32_t inPeakIndex = 0;
};

// The impedance variant of the processing of the de-interleaved channels in
// b.ref and b.in: both deconvolved; each channel from 10 samples before the
// Ref peak at [50..], the cycle sums in b.refSum and b.inSum (divided by the
// cycle count; the last cycle shows their sum); previews 20 and 21 from
// `scrollOrigin`, slots 23 and 24 hidden. A capture without a Ref peak at or
// beyond 10 leaves both channels zero and both peak indices 0.
ZinProcessResult ProcessZinCapture(int32_t order, int32_t cycleCount, int32_t cycleCounter,
                                   int32_t scrollOrigin, const MlsWorkBuffers& b);

// The calibration run's evaluation of the tone in b.ref and b.in: slots 23
// and 24 (750 values from the first Ref sample above 2000 between 400 and
// 2,999, else from 3000, divided by 512, shown), the peak levels, and the
// factor In peak / Ref peak when the Ref peak is above 0. Returns the new
// factor, or a negative value when it was left unchanged.
float EvaluateCalibrationCapture(const MlsWorkBuffers& b);

inline constexpr const char* kZinRegenerateText = "Please Regenerate Impulse Response";
inline constexpr const char* kZinFactorText = "Zin Calibration Factor < 0.5 OR > 2.00";
constexpr uintptr_t kZinAutoRunTimer = 10705;

// The refusal of "IR -> Zin" with the settings and run as they stand, or
// null when it may run.
const char* ZinConversionRefusal();

// "IR -> Zin": checks (a refusal shows its warning and changes nothing),
// the impedance of the current driver record, slots 30..49, the project's
// rows 3 and 4, the complex impedance, the frequency window's page 1 and,
// with "Auto", timer 10705 on `owner`. True when it converted.
bool ConvertImpulseToZin(plat::Hwnd owner);

// Z = R In / (f Ref - In) at one grid point, with the page's phase rules:
// magnitude in ohms (before the lead resistance) and phase in degrees (0
// beyond +-170).
struct ZinPoint {
  double magnitude;
  double phase;
};
ZinPoint ImpedanceFromSpectra(double refRe, double refIm, double inRe, double inIm, double factor,
                              double resistor);

// "Calculate": the mean impedance magnitude of the current driver record
// over 50 < f < 5000 Hz, formatted "%.4f" into LeadResistanceText. Returns it
// (0 without a record).
double CalculateLeadResistance();

// The frequency window's page 1 ("Zin + Phase"); installed by the screens.
inline void (*ShowFrequencyWindowZinPage)() = nullptr;

}  // namespace kv
