// The synthetic SPL of the amplitude model (Butterworth-type high- and low-pass
// slopes times up to fifty dip/peak sections, placed at the driver's
// efficiency), the level shift of the stored SPL, and the take-over of the
// last enclosure simulation's SPL and input impedance with an optional
// measured SPL spliced in above a frequency. All write the current driver
// record's curves; the page state below lives as long as the program.
#pragma once

#include <complex>
#include <cstdint>

#include "records/driver_record.h"
#include "numerics/solver_kernel.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kDipSectionCount = 50;
constexpr int32_t kSplModelOrderCount = 9;

// The nine rows of both order lists; an order text is a copy of one of them.
inline constexpr const char* SplModelOrderNames[kSplModelOrderCount] = {
    "0-th order", "1-st order", "2-nd order", "3-rd order", "4-th order",
    "5-th order", "6-th order", "7-th order", "8-th order"};

// The selected dip/peak row (0..49) and the row selected before it; the plot
// draws its marker at the selected section's frequency text.
extern int32_t CurrentDipSection;
extern int32_t PreviousDipSection;

// The page's options, not saved: check boxes 4522 and 4523 and the texts of
// fields 4524 (splice frequency, Hz), 4525 (splice level, dB) and 5032 (level
// shift, dB), each at most 9 characters.
struct AmplitudeModelOptionsRecord {
  int32_t include_diffraction;
  int32_t splice;
  char splice_frequency[11];
  char splice_level[11];
  char level_shift[11];
};
extern AmplitudeModelOptionsRecord AmplitudeModelOptions;

// Program start: section 0, flags off, "1000.0", "0.0", "0.0".
void ResetAmplitudeModelState();

// The order of an order text: its first character "0" to "8"; -1 for any other.
int32_t SplModelOrder(const char* order_text, size_t capacity);

// Responses at f (Hz) > 0. Orders outside 1..8, and a corner, centre or
// quality factor not above 0, give 1 (no slope, a flat section).
// High-pass with x = fc / f: (P(x) + j x Q(x)) / M(x); low-pass with
// x = f / fc: (P(x) - j x Q(x)) / M(x).
std::complex<double> ModelHighPass(int32_t order, double fc, double f);
std::complex<double> ModelLowPass(int32_t order, double fc, double f);
// A dip/peak section at fk with numerator and denominator quality factors a
// and b: ((1 - u^2) + j u / a) / ((1 - u^2) + j u / b), u = f / fk; flat when
// a == b, |H(fk)| = b / a.
std::complex<double> ModelDipSection(double f, double fk, double a, double b);

// The manual model of `record` on `grid` (750 Hz values): SPL, phase and the
// complex SPL relative to the efficiency level, SplComplexValid = 1. Returns
// 0, or 1 after "Efficiency Error" (owner `owner`) with nothing changed when
// the efficiency text is not above 50 dB.
int32_t ComputeAmplitudeModel(DriverRecord& record, const float* grid, plat::Hwnd owner);
// The same on the current driver record and the plot's frequency grid, the
// message owned by the driver editor plot window.
int32_t ComputeAmplitudeModel();

// Adds `shift_db` to every SPL point, limits it to 1..115 dB and rebuilds the
// complex SPL relative to 90 dB from level and phase.
void ShiftSplLevel(DriverRecord& record, double shift_db);

// The complex diffraction gain per bin that "Get SPL+Zin" multiplies with.
struct ComplexResponse750 {
  std::complex<double> value[kDriverCurvePoints];
};

// Inputs of TakeEnclosureResult besides the record.
struct EnclosureResultInputs {
  const float* grid;                      // 750 Hz values
  const ComplexPair* spl;                 // EnclosureTransferBuffer, 750 used
  const ComplexPair* impedance;           // ImpedanceTransferBuffer, 750 used
  const ComplexResponse750* diffraction;  // null: none applied
  bool splice;
  double splice_frequency;      // Hz
  double splice_level;          // dB added to the measured level
  const float* measured_level;  // dB relative to 90 dB, 750
  const float* measured_phase;  // degrees, 750
};

// Writes the enclosure result into the record's SPL and impedance curves
// (SPL relative to 90 dB), splicing in the measurement above the splice
// frequency (from the bin after DriverPlotBinBeforeFrequency's), and sets
// SplComplexValid and ImpedanceComplexValid.
void TakeEnclosureResult(DriverRecord& record, const EnclosureResultInputs& in);

}  // namespace kv
