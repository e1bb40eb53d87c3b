#include "measurement/processing/hbt_transform.h"

#include <cmath>
#include <algorithm>
#include <array>
#include <cstdlib>

#include "records/driver_record.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/mls_settings.h"
#include "numerics/frequency_ranges.h"
#include "numerics/minimum_phase.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

using Ext = long double;

constexpr Ext kTwoPiHbt = 6.284L;
constexpr Ext kDegreesPerRadianHbt = 57.288L;
constexpr float kHbtSingularShift = 0.08f;

enum class HbtSource { Spl, Impedance };

// Fills the display table and the work curve, extends it and returns the
// Bode phase (radians) at every table point. The measured point k sits at
// work point 79 + k, one table step below its own frequency.
void MinimumPhaseOfDriverCurve(const DriverRecord& d, HbtSource source,
                               std::array<float, kHilbertBodePoints>& phase) {
  const int32_t startCode = FrequencyRangeCodes[0], stopCode = FrequencyRangeCodes[1];
  FillLogDisplayFrequencyTable(startCode, stopCode);
  const float fstart = float(RangeStartHz(startCode)), fstop = float(RangeStopHz(stopCode));
  HilbertBodeTables& t = SharedHilbertBodeTables;
  std::copy_n(LogDisplayFrequencyTable, kHilbertBodePoints, t.grid.begin());
  auto& l = t.level;
  for (int32_t k = 0; k < 750; ++k)
    l[size_t(79 + k)] = source == HbtSource::Spl
                            ? d.curves.spl_db[k]
                            : float(20.0L * std::log10(Ext{d.curves.impedance[k]}));

  const double perOctave = HilbertBodePointsPerOctave(fstart, fstop);
  const double hpRoll = std::atof(PostProcessTexts.hpRollOff);
  const double lpRoll = std::atof(PostProcessTexts.lpRollOff);
  const int32_t ih = HilbertBodeIndexBelow(
      t.grid, HilbertBodeLimitToRange(std::atof(PostProcessTexts.hpStop), fstart, fstop));
  const float sh = float(hpRoll / perOctave);
  for (int32_t n = std::min(ih, kHilbertBodePoints - 2); n >= 0; --n)
    l[size_t(n)] = l[size_t(n) + 1] - sh;
  const int32_t il = HilbertBodeIndexBelow(
      t.grid, HilbertBodeLimitToRange(std::atof(PostProcessTexts.lpStart), fstart, fstop));
  const float sl = float(lpRoll / perOctave);
  for (int32_t n = std::max(il, 1); n < kHilbertBodePoints; ++n)
    l[size_t(n)] = l[size_t(n) - 1] - sl;
  if (source == HbtSource::Spl)
    for (float& v : l) v -= 90.0f;
  std::copy(l.begin(), l.end(), HbtLevelTable);

  BodePhaseOnExtendedGrid(t, BodeIntegralShape{kHbtSingularShift, hpRoll / 6.0, lpRoll / 6.0},
                          phase);
}

}  // namespace

int32_t ComputeHbtFromMeasuredSpl() {
  DriverRecord* d = CurrentDriverRecord;
  if (d == nullptr) return 0;
  std::array<float, kHilbertBodePoints> phase;
  MinimumPhaseOfDriverCurve(*d, HbtSource::Spl, phase);
  float* level = CurveSlot(50 + CurveRings[kGroupHbtSpl]);
  float* degrees = CurveSlot(60 + CurveRings[kGroupHbtPhase]);
  const Ext delay = std::atof(PostProcessTexts.delayMs);
  const auto& t = SharedHilbertBodeTables;
  for (int32_t k = 0; k < 750; ++k) {
    const size_t i = size_t(79 + k);
    const Ext m = std::pow(10.0L, 0.05L * Ext{t.level[i]});
    const Ext re = m * std::cos(Ext{phase[i]}), im = m * std::sin(Ext{phase[i]});
    const Ext psi = delay * kTwoPiHbt * Ext{t.grid[i]} * 0.001L;
    const float re2 = float(re * std::cos(psi) + im * std::sin(psi));
    const float im2 = float(im * std::cos(psi) - re * std::sin(psi));
    d->curves.spl_real[k] = re2;
    d->curves.spl_imag[k] = im2;
    if (level != nullptr)
      level[k] = float(10.0L * std::log10(Ext{re2} * re2 + Ext{im2} * im2 + 1e-16L));
    if (degrees != nullptr) degrees[k] = float(std::atan2(Ext{im2}, Ext{re2}) * kDegreesPerRadianHbt);
  }
  d->spl_complex_valid = 1;
  d->transform_state = 1;
  return 0;
}

int32_t ComputeHbtFromMeasuredImpedance() {
  DriverRecord* d = CurrentDriverRecord;
  if (d == nullptr) return 0;
  std::array<float, kHilbertBodePoints> phase;
  MinimumPhaseOfDriverCurve(*d, HbtSource::Impedance, phase);
  float* magnitude = CurveSlot(80 + CurveRings[kGroupHbtZin]);
  float* degrees = CurveSlot(90 + CurveRings[kGroupHbtZinPhase]);
  const auto& t = SharedHilbertBodeTables;
  for (int32_t k = 0; k < 750; ++k) {
    const size_t i = size_t(79 + k);
    const Ext m = std::pow(10.0L, 0.05L * Ext{t.level[i]});
    const float re = float(m * std::cos(Ext{phase[i]})), im = float(m * std::sin(Ext{phase[i]}));
    d->curves.impedance_real[k] = re;
    d->curves.impedance_imag[k] = im;
    if (magnitude != nullptr) magnitude[k] = float(std::sqrt(Ext{re} * re + Ext{im} * im));
    if (degrees != nullptr) degrees[k] = float(std::atan2(Ext{im}, Ext{re}) * kDegreesPerRadianHbt);
  }
  d->impedance_complex_valid = 1;
  return 0;
}

}  // namespace kv
