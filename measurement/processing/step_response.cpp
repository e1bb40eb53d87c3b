/*
 * Integrates a frequency response and transforms it to time to get a step response. Two input
 * routines bring the driver's curves into one form, complex pairs already divided by j f, in the
 * shared g_gridSpectrum. StoreStep passes these to StepFromGridSpectrum, which works in
 * ImpulseWorkArray, and then advances the group's ring so that the next call takes the next slot.
 * Both buffers are shared, so calls must not overlap.
 */
#include "measurement/processing/step_response.h"

#include <algorithm>
#include <cmath>

#include "records/driver_record.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "numerics/fft.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"

namespace kv {

namespace {

// The integrated response of the last conversion (GridWorkSpectrum).
float g_gridSpectrum[kGridPoints][2];

int32_t StoreStep(CurveGroup group, double rate, const PenEntry& pen) {
  float* work = ImpulseWorkArray;
  const CurveGroupInfo info = CurveGroupOf(group);
  const int32_t slot = info.base + CurveRings[group];
  float* words = CurveSlot(slot);
  if (work == nullptr || words == nullptr) return -1;
  StepFromGridSpectrum(g_gridSpectrum, rate, work, words);
  words[kShownWord] = 1.0f;
  PutPenWords(words + kShownWord + 1, pen);
  CurveRings[group] = (CurveRings[group] + 1) % info.wrap;
  return slot;
}

}  // namespace

void StepFromGridSpectrum(const float (*spectrum)[2], double rate, float* work, float* slot) {
  const double df = rate / kStepBins;
  std::fill_n(work, 2 * kStepBins, 0.0f);
  for (int32_t i = 0; i < kGridPoints - 1; ++i) {
    const double k0 = std::trunc(FrequencyGrid[i] / df);
    const double k1 = std::min(std::trunc(FrequencyGrid[i + 1] / df), double(kStepBins));
    // Close grid points can fall into one bin, which would make d - c zero below. At 48000 Hz a
    // bin is 2.93 Hz wide, so 20 Hz and 20.2 Hz both truncate to bin 6 and the pair is skipped.
    if (!(k1 > k0) || k0 < 0) continue;
    const int32_t c = int32_t(k0), d = int32_t(k1);
    for (int32_t k = c; k < d; ++k)
      for (int32_t p = 0; p < 2; ++p)
        work[2 * k + p] = spectrum[i][p] + float(k - c) * (spectrum[i + 1][p] - spectrum[i][p]) /
                                               float(d - c);
  }
  std::fill(work + kStepBins, work + 2 * kStepBins, 0.0f);  // bins 8,192 .. 16,383
  ComplexFft(2 * kStepBins, 1, work, SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  std::fill_n(slot, kStepFirstPoint, 0.0f);
  // With only the lower bins kept the transformed signal is complex, and its real parts, at the
  // even indices of work, carry the step. Sample 649 lands on point 749, the last of the curve.
  for (int32_t j = 0; j < kStepSamples; ++j)
    slot[std::min(j + kStepFirstPoint, kGridPoints - 1)] = 100.0f * work[2 * j];
}

void GridSpectrumFromSplPhase(const DriverRecord& d, float (*spectrum)[2]) {
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const double a = std::pow(10.0, (double(d.curves.spl_db[i]) - 30.0) * 0.05);
    const double phi = d.curves.spl_phase[i] / kDegreesPerRadianMls;
    // Dividing a (cos phi + j sin phi) by j gives a sin phi - j a cos phi, hence the swapped terms
    // and the minus sign. At 90 dB, a is 10^3 = 1000.
    spectrum[i][0] = float(a * std::sin(phi) / FrequencyGrid[i]);
    spectrum[i][1] = float(-a * std::cos(phi) / FrequencyGrid[i]);
  }
}

void GridSpectrumFromComplexSpl(const DriverRecord& d, float (*spectrum)[2]) {
  for (int32_t i = 0; i < kGridPoints; ++i) {
    spectrum[i][0] = float(1000.0 * d.curves.spl_imag[i] / FrequencyGrid[i]);
    spectrum[i][1] = float(-1000.0 * d.curves.spl_real[i] / FrequencyGrid[i]);
  }
}

int32_t StepFromDriverResponse(double rate, const PenEntry& pen) {
  if (CurrentDriverRecord == nullptr) return -1;
  LastResultKind = kResultKindStep;
  GridSpectrumFromSplPhase(*CurrentDriverRecord, g_gridSpectrum);
  return StoreStep(kGroupStep, rate, pen);
}

int32_t StepFromDriverComplexSpl(double rate, const PenEntry& pen) {
  if (CurrentDriverRecord == nullptr) return -1;
  GridSpectrumFromComplexSpl(*CurrentDriverRecord, g_gridSpectrum);
  return StoreStep(kGroupStepHbt, rate, pen);
}

}  // namespace kv
