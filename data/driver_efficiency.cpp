// Reference efficiency and complex SPL refreshes of a driver record.
#include "data/driver_efficiency.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "records/record_text.h"

namespace kv {

namespace {

// Works out a half-space efficiency from three driver texts and, separately, turns level and phase
// curves into real and imaginary ones. The two halves share no state: the rebuild takes its
// reference from the record's efficiency text or a fixed 90 dB, not from the computed figure. Its
// two entry points both end in StoreComplex, which trusts the bounds it is given.
constexpr double kDegreesPerRadianRefresh = 57.2958;
constexpr double kDriverEfficiencyFloorDb = 50.0;  // an efficiency text at or below it is refused

void StoreComplex(DriverRecord& record, double reference_db, int32_t first, int32_t last) {
  DriverRecordCurves& c = record.curves;
  for (int32_t i = first; i <= last; ++i) {
    // A level equal to the reference gives a = 1, and one 6 dB above it gives 10^0.3, about 2.
    const double a = std::pow(10.0, 0.05 * (double(c.spl_db[i]) - reference_db));
    const double b = double(c.spl_phase[i]) / kDegreesPerRadianRefresh;
    c.spl_real[i] = float(a * std::cos(b));
    c.spl_imag[i] = float(a * std::sin(b));
  }
}

}  // namespace

bool ComputeReferenceEfficiency(double qe, double fs_hz, double vas_litres,
                                ReferenceEfficiency* out) {
  const double vas = vas_litres * 0.001;
  // Negated so that a NaN, which fails each comparison, is refused too.
  if (!(qe > 0.0 && fs_hz > 0.0 && vas > 0.0)) return false;
  // For Fs 30 Hz, Vas 100 litres and Qe 0.4: 9.698e-7 x 27000 x 0.1 / 0.4 = 0.00655, which reads
  // as 90.3 dB and 0.65 %.
  const double eta = kFourPiSquaredOverCubedSoundSpeed * fs_hz * fs_hz * fs_hz * vas / qe;
  // The formula is the efficiency of a motor whose radiation load is small beside its own
  // losses: a figure of 1 or more is outside it.
  if (!(eta < 1.0)) return false;
  out->eta = eta;
  out->level_db = 10.0 * std::log10(eta) + 112.1;
  return true;
}

std::string FormatEfficiencyReadout(const ReferenceEfficiency& efficiency) {
  char text[96];
  std::snprintf(text, sizeof text, "Calculated 2PI Eff = %.1f dB, %.2f %%", efficiency.level_db,
                efficiency.eta * 100.0);
  return text;
}

bool EfficiencyReadoutText(const DriverRecord& record, std::string* text) {
  const DriverParameterTexts& p = record.parameters;
  ReferenceEfficiency efficiency;
  if (!ComputeReferenceEfficiency(DriverTextNumber(p, offsetof(DriverParameterTexts, qe)),
                                  DriverTextNumber(p, offsetof(DriverParameterTexts, fs)),
                                  DriverTextNumber(p, offsetof(DriverParameterTexts, vas)),
                                  &efficiency))
    return false;
  *text = FormatEfficiencyReadout(efficiency);
  return true;
}

int32_t StoreSplComplexRelativeToEfficiency(DriverRecord& record) {
  const double efficiency =
      DriverTextNumber(record.parameters, offsetof(DriverParameterTexts, efficiency));
  if (!(efficiency > kDriverEfficiencyFloorDb)) return 1;
  StoreComplex(record, efficiency, 0, kDriverCurvePoints - 1);
  record.spl_complex_valid = 1;
  return 0;
}

void StoreSplComplexRelativeTo90(DriverRecord& record, int32_t first, int32_t last) {
  // A range wholly past the end, such as 800..900, becomes 800..749 and the loop writes nothing.
  first = std::max(first, int32_t{0});
  last = std::min(last, kDriverCurvePoints - 1);
  StoreComplex(record, 90.0, first, last);
}

}  // namespace kv
