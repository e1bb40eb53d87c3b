/*
 * Derives a complex response from the current driver's measured magnitude by way of its minimum
 * phase. Both public transforms hand their curve to MinimumPhaseOfDriverCurve, which checks the
 * page's texts, extends the curve and leaves the levels in SharedHilbertBodeTables. They then
 * combine those levels with the returned phase, so the tables must not be refilled in between.
 * Results go into the driver record and, where a slot exists, into the display curves.
 */
#include "measurement/processing/hbt_transform.h"

#include <cmath>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <numbers>

#include "records/driver_record.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/process_buffers.h"
#include "numerics/frequency_ranges.h"
#include "numerics/minimum_phase.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

using Ext = long double;

constexpr Ext kTwoPiHbt = 2.0L * std::numbers::pi_v<long double>;
// Slightly less than 180 / pi, so half a turn reads as 179.98. It is the scale of the phase
// curves, whose unwrapping relies on a matching turn.
constexpr Ext kDegreesPerRadianHbt = 57.288L;
constexpr float kHbtSingularShift = 0.08f;

enum class HbtSource { Spl, Impedance };

// Fills the display table and the work curve, extends it and returns the
// Bode phase (radians) at every table point. The measured point k sits at
// work point 79 + k, one table step below its own frequency.
bool MinimumPhaseOfDriverCurve(const DriverRecord& d, HbtSource source,
                               std::array<float, kHilbertBodePoints>& phase) {
  FillLogDisplayFrequencyTable(FrequencyRangeCodes[0], FrequencyRangeCodes[1]);
  std::array<float, 750> levels;
  // Impedance is turned into decibels so that both sources share one transform: 10 ohms becomes 20
  // dB. The logarithm needs a magnitude above 0.
  for (int32_t k = 0; k < 750; ++k)
    levels[size_t(k)] = source == HbtSource::Spl
                            ? d.curves.spl_db[k]
                            : float(20.0L * std::log10(Ext{d.curves.impedance[k]}));
  HbtExtension ext;
  ext.startCode = FrequencyRangeCodes[0];
  ext.stopCode = FrequencyRangeCodes[1];
  // The 750 measured points fill work points 79 to 828, leaving 79 points below and 81 above for
  // the roll-offs in the 910-point table.
  ext.firstPoint = 79;
  // This check covers the delay text too, so a refused delay also stops the impedance transform,
  // which does not use it.
  if (!HbtTextsFault(&ext.hpStopHz, &ext.hpSlope, &ext.lpStartHz, &ext.lpSlope).empty())
    return false;
  ext.levelOffset = source == HbtSource::Spl ? 90.0 : 0.0;
  ext.singularShift = kHbtSingularShift;
  if (ExtendAndTransformHbt(ext, levels, phase) != 0) return false;
  // Reached only on success, so after a failed run HbtLevelTable still holds the previous curve.
  std::copy(SharedHilbertBodeTables.level.begin(), SharedHilbertBodeTables.level.end(),
            HbtLevelTable);
  return true;
}

}  // namespace

std::string HbtTextsFault(double* hpStopHz, double* hpSlope, double* lpStartHz, double* lpSlope) {
  const PostProcessTextSet& t = PostProcessTexts;
  // Takes the values the caller did not ask for. The delay has no output at all and is only
  // checked.
  double unused[4];
  const struct {
    ProcessNumber which;
    const char* text;
    double* value;
  } texts[] = {{ProcessNumber::HpStop, t.hpStop, hpStopHz ? hpStopHz : &unused[0]},
               {ProcessNumber::HpRollOff, t.hpRollOff, hpSlope ? hpSlope : &unused[1]},
               {ProcessNumber::LpStart, t.lpStart, lpStartHz ? lpStartHz : &unused[2]},
               {ProcessNumber::LpRollOff, t.lpRollOff, lpSlope ? lpSlope : &unused[3]},
               {ProcessNumber::HbtDelay, t.delayMs, nullptr}};
  // The order of the table decides which refusal is reported. Outputs are to be used only when the
  // result is empty, as the loop stops at the first fault.
  for (const auto& e : texts)
    if (std::string fault = ProcessNumberTextFault(e.which, e.text, e.value); !fault.empty())
      return fault;
  return {};
}

// Returns 0 whether or not anything was computed; the flags set at the end are what marks a
// result.
int32_t ComputeHbtFromMeasuredSpl() {
  DriverRecord* d = CurrentDriverRecord;
  if (d == nullptr) return 0;
  std::array<float, kHilbertBodePoints> phase;
  if (!MinimumPhaseOfDriverCurve(*d, HbtSource::Spl, phase)) return 0;
  float* level = CurveSlot(50 + CurveRings[kGroupHbtSpl]);
  float* degrees = CurveSlot(60 + CurveRings[kGroupHbtPhase]);
  double delayMs = 0.0;
  // The text has already passed HbtTextsFault, but that function does not hand out the delay, so
  // it is read again for its value.
  if (!ProcessNumberTextFault(ProcessNumber::HbtDelay, PostProcessTexts.delayMs, &delayMs).empty())
    return 0;
  const Ext delay = delayMs;
  const auto& t = SharedHilbertBodeTables;
  for (int32_t k = 0; k < 750; ++k) {
    const size_t i = size_t(79 + k);
    const Ext m = std::pow(10.0L, 0.05L * Ext{t.level[i]});
    const Ext re = m * std::cos(Ext{phase[i]}), im = m * std::sin(Ext{phase[i]});
    // The delay is in milliseconds, hence the 0.001: 1 ms at 250 Hz turns the phase by a quarter
    // turn.
    const Ext psi = delay * kTwoPiHbt * Ext{t.grid[i]} * 0.001L;
    // Multiplies by exp(-j psi), which makes the phase lag: 1 + j0 turned by a quarter becomes 0 -
    // j1.
    const float re2 = float(re * std::cos(psi) + im * std::sin(psi));
    const float im2 = float(im * std::cos(psi) - re * std::sin(psi));
    d->curves.spl_real[k] = re2;
    d->curves.spl_imag[k] = im2;
    // The added 1e-16 holds a zero response at -160 dB instead of minus infinity.
    if (level != nullptr)
      level[k] = float(10.0L * std::log10(Ext{re2} * re2 + Ext{im2} * im2 + 1e-16L));
    if (degrees != nullptr) degrees[k] = float(std::atan2(Ext{im2}, Ext{re2}) * kDegreesPerRadianHbt);
  }
  // Set after the loop, when both complex curves are complete.
  d->spl_complex_valid = 1;
  d->transform_state = 1;
  return 0;
}

int32_t ComputeHbtFromMeasuredImpedance() {
  DriverRecord* d = CurrentDriverRecord;
  if (d == nullptr) return 0;
  std::array<float, kHilbertBodePoints> phase;
  if (!MinimumPhaseOfDriverCurve(*d, HbtSource::Impedance, phase)) return 0;
  float* magnitude = CurveSlot(80 + CurveRings[kGroupHbtZin]);
  float* degrees = CurveSlot(90 + CurveRings[kGroupHbtZinPhase]);
  const auto& t = SharedHilbertBodeTables;
  for (int32_t k = 0; k < 750; ++k) {
    const size_t i = size_t(79 + k);
    // Undoes the decibel conversion, so 20 dB is 10 ohms again; with a level offset of 0 the
    // result stays in ohms.
    const Ext m = std::pow(10.0L, 0.05L * Ext{t.level[i]});
    const float re = float(m * std::cos(Ext{phase[i]})), im = float(m * std::sin(Ext{phase[i]}));
    d->curves.impedance_real[k] = re;
    d->curves.impedance_imag[k] = im;
    if (magnitude != nullptr) magnitude[k] = float(std::sqrt(Ext{re} * re + Ext{im} * im));
    if (degrees != nullptr) degrees[k] = float(std::atan2(Ext{im}, Ext{re}) * kDegreesPerRadianHbt);
  }
  // Unlike the SPL transform, this leaves transform_state as it was.
  d->impedance_complex_valid = 1;
  return 0;
}

}  // namespace kv
