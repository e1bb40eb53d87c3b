// The transform buffers are static and reused by every call, so a call allocates nothing; the
// excitation, the bin mapping and the back transform are the crossover time route's own steps.
#include "enclosure/solver/enclosure_time_response.h"

#include <cstring>

#include "crossover/plots/time_response.h"
#include "crossover/solver/curve_history.h"
#include "enclosure/solver/enclosure_curve_store.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_scale_fields.h"
#include "numerics/fft.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"

namespace kv {

int32_t TimeResponsePenCounter = 0;

namespace {

constexpr int32_t kTimePoints = 750;
constexpr int32_t kTestPen = 14;  // the "Time Domain FFT" curve pen

struct KeptTransfer {
  bool kept = false;
  ComplexPair transfer[kGridPoints];
  float grid[kGridPoints];
};
KeptTransfer g_kept[kEnclosureTypeCount];

alignas(64) float g_spectrum[2 * kTimeFftPoints];       // excitation, then X
alignas(64) ComplexPair g_bins[kTimeTransferBins];      // H
alignas(64) float g_output[2 * kTimeFftPoints];         // Y, then y

// The excitation of the driver record's settings, transformed. With no signal word set, the
// square wave.
void PrepareSpectrum() {
  const DriverRecord& r = *CurrentDriverRecord;
  int32_t flags[3] = {DriverInt(r, kFieldSquareWaveStimulus), DriverInt(r, kFieldImpulseStimulus),
                      DriverInt(r, kFieldStepStimulus)};
  if (flags[0] != 1 && flags[1] != 1 && flags[2] != 1) flags[0] = 1;
  FillTimeStimulus(g_spectrum, flags, DriverTextValue(r, kFieldTimePolarFrequency),
                   float(DriverTextValue(r, kFieldImpulseDuration)));
  ComplexFft(2 * kTimeFftPoints, -1, g_spectrum, SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
}

// The decimation of the time curves, or 0 when nothing is to run: a time scale factor outside
// 1 to below 11, or a stimulus frequency its range refuses (NaN) or not given.
int32_t TimeScale() {
  const double d = DriverTextValue(*CurrentDriverRecord, kFieldTimeScaleFactor);
  if (!(DriverTextValue(*CurrentDriverRecord, kFieldTimePolarFrequency) >= 1.0)) return 0;
  return d >= 1.0 && d < 11.0 ? int32_t(d) : 0;
}

void Decimate(float* curve, int32_t d) {
  for (int32_t j = 0; j < kTimePoints; j++) curve[j] = g_output[2 * d * j];
}

}  // namespace

void KeepEnclosureTypeTransfer(int32_t type) {
  if (type < 0 || type >= kEnclosureTypeCount || EnclosureTransferBuffer == nullptr) return;
  KeptTransfer& k = g_kept[type];
  std::memcpy(k.transfer, EnclosureTransferBuffer, sizeof k.transfer);
  std::memcpy(k.grid, FrequencyGrid, sizeof k.grid);
  k.kept = true;
}

void ForgetEnclosureTypeTransfers() {
  for (KeptTransfer& k : g_kept) k.kept = false;
}

bool HasEnclosureTypeTransfer(int32_t type) {
  return type >= 0 && type < kEnclosureTypeCount && g_kept[type].kept;
}

int32_t ComputeEnclosureTimeResponse(int32_t, int32_t kind) {
  if (CurrentDriverRecord == nullptr || EnclosureTimeCurves == nullptr) return 0;
  const int32_t type = kind - 1;
  const int32_t d = TimeScale();
  const bool stores = type >= 0 && type < kEnclosureTypeCount;
  if (stores && (d == 0 || !g_kept[type].kept)) {
    EnclosureTimeCurves[type][kSlotVisibleWord] = 0.0f;
    return 0;
  }
  PrepareSpectrum();
  const KeptTransfer& k = g_kept[stores ? type : 0];
  MapTransferOntoBins(k.transfer, k.grid, g_bins);
  for (int32_t n = 0; n < kTimeFftPoints; n++) {
    g_bins[n].re *= kEnclosureTimeOutputScale;
    g_bins[n].im *= kEnclosureTimeOutputScale;
  }
  BackTransformProduct(g_spectrum, g_bins, g_output);
  if (!stores) return 0;
  Decimate(EnclosureTimeCurves[type], d);

  // Cycling colours: curve pens 0 to 4 in turn.
  if (EnclosureCycleColourOn())
    for (int32_t b = 0; b < kEnclosureTypeCount; b++)
      WriteCurvePen(EnclosureTimeCurves[b], TimeResponsePenCounter);
  else
    WriteCurvePen(EnclosureTimeCurves[0], kTestPen);
  TimeResponsePenCounter = TimeResponsePenCounter >= 4 ? 0 : TimeResponsePenCounter + 1;
  return 0;
}

int32_t ComputeTestSignalTimeCurve() {
  if (CurrentDriverRecord == nullptr || EnclosureTimeCurves == nullptr) return 0;
  const int32_t d = TimeScale();
  if (d == 0) return 0;
  PrepareSpectrum();
  for (int32_t n = 0; n < kTimeFftPoints; n++) g_bins[n] = {1.0f, 0.0f};
  BackTransformProduct(g_spectrum, g_bins, g_output);
  float* curve = EnclosureTimeCurves[kEnclosureTimeTestBuffer];
  Decimate(curve, d);
  WriteCurvePen(curve, kTestPen);
  return 0;
}

}  // namespace kv
