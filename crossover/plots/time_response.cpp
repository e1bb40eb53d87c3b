// The frequency route of the time responses and the Test curves. The three transform buffers
// are static and reused by every run, so a run allocates nothing and no run sees another's
// contents: each step overwrites what it reads later.
#include "crossover/plots/time_response.h"

#include <cmath>
#include <cstring>

#include "crossover/plots/live_resolve.h"
#include "crossover/plots/time_curves.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/driver_spl_solve.h"
#include "crossover/solver/netlist_validation.h"
#include "numerics/fft.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int32_t kMaxTimeScale = 10;

alignas(64) float g_stimulus[2 * kTimeFftPoints];       // the stimulus, then X
alignas(64) ComplexPair g_transfer[kTimeTransferBins];  // H
alignas(64) float g_product[2 * kTimeFftPoints];        // P, then y

SystemResponseSolver g_system_solver = nullptr;

// The stimulus of the current settings into g_stimulus, transformed into X.
void PrepareSpectrum() {
  FillTimeStimulus(g_stimulus, CurrentTimeSignal().flags, TimeTestFrequency(),
                   TimeImpulseDurationMs());
  ComplexFft(2 * kTimeFftPoints, -1, g_stimulus, SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
}

void UnitTransfer() {
  for (int32_t k = 0; k < kTimeFftPoints; k++) g_transfer[k] = {1.0f, 0.0f};
}

// Every g-th real output sample into words 0..749 of a curve.
void WriteCurveSamples(float* curve, int32_t g) {
  for (int32_t j = 0; j < kTimeCurvePoints; j++) curve[j] = g_product[2 * g * j];
}

int32_t BuildTest(float* curve) {
  const int32_t g = TimeScaleFactor();
  if (curve == nullptr || g < 1 || g > kMaxTimeScale) return 0;
  PrepareSpectrum();
  UnitTransfer();
  BackTransformProduct(g_stimulus, g_transfer, g_product);
  WriteCurveSamples(curve, g);
  WriteCurvePen(curve, kTimeFftPen);
  return 0;
}

// The transfer in EnclosureTransferBuffer onto the bins and back into time: the curve of the
// ring slot at `index`, its driver flags, angle entries and pen, then the ring advance.
void StoreRingCurve(float** table, int32_t& index, int32_t g) {
  MapTransferOntoBins(EnclosureTransferBuffer, FrequencyGrid, g_transfer);
  BackTransformProduct(g_stimulus, g_transfer, g_product);
  const int32_t position = TimeRingPosition(index);
  float* curve = table[kTimeFftBase + position];
  WriteCurveSamples(curve, g);
  RecordTimeDriverSlots(curve, position);
  WriteTimeCurvePen(curve, position, kTimeFftPen);
}

}  // namespace

void FillTimeStimulus(float* samples, const int32_t signal_flags[3], double frequency_hz,
                      float impulse_ms) {
  std::memset(samples, 0, sizeof(float) * 2 * kTimeFftPoints);
  if (signal_flags[kSignalSquare] == 1) {
    const double step = kTwoPi * frequency_hz * (1.0 / kTimeSampleRate);
    double phase = 0.0;
    for (int32_t i = 0; i < kTimeFftPoints; i++) {
      samples[2 * i] = std::sin(phase) > 0.0 ? 1.0f : -1.0f;
      phase += step;
      if (phase > kTwoPi) phase -= kTwoPi;
    }
  }
  if (signal_flags[kSignalStep] == 1)
    for (int32_t i = 0; i < kTimeFftPoints; i++) samples[2 * i] = i == 0 ? 0.0f : 1.0f;
  if (signal_flags[kSignalImpulse] == 1) {
    const float last = 96.0f * impulse_ms;
    for (int32_t i = 0; i < kTimeFftPoints; i++)
      samples[2 * i] = i > 0 && static_cast<float>(i) <= last ? 1.0f : 0.0f;
  }
  std::memset(samples + 2 * kTimeStimulusSamples, 0,
              sizeof(float) * 2 * (kTimeFftPoints - kTimeStimulusSamples));
}

void MapTransferOntoBins(const ComplexPair* t, const float* f, ComplexPair* h) {
  std::memset(h, 0, sizeof(ComplexPair) * kTimeTransferBins);
  const float df = kTimeBinSpacing;
  const float top = static_cast<float>(kTimeTransferBins);
  // Each bin k with x0 <= k < x1 takes the segment's line at its own frequency k x df.
  for (int32_t i = 0; i + 1 < kGridPoints; i++) {
    const float x0 = f[i] / df;
    float x1 = f[i + 1] / df;
    if (x1 > top) x1 = top;
    if (!(x1 > x0) || x0 < 0.0f) continue;
    const float sr = (t[i + 1].re - t[i].re) / (x1 - x0);
    const float si = (t[i + 1].im - t[i].im) / (x1 - x0);
    for (int32_t k = static_cast<int32_t>(std::ceil(x0)); static_cast<float>(k) < x1; k++) {
      const float w = static_cast<float>(k) - x0;
      h[k] = {t[i].re + w * sr, t[i].im + w * si};
    }
  }
  // Below the first grid point: the line through the first two bins the grid covers.
  const float x0 = f[0] / df;
  if (!(x0 > 0.0f) || x0 >= top - 2.0f) return;
  const int32_t k1 = static_cast<int32_t>(std::ceil(x0));
  const ComplexPair a = h[k1], b = h[k1 + 1];
  for (int32_t k = k1 - 1; k >= 0; k--) {
    const float w = static_cast<float>(k1 - k);
    h[k] = {a.re - w * (b.re - a.re), a.im - w * (b.im - a.im)};
  }
}

void BackTransformProduct(const float* x, const ComplexPair* h, float* p) {
  for (int32_t k = 0; k < kTimeFftPoints; k++) {
    const float xr = x[2 * k], xi = x[2 * k + 1];
    p[2 * k] = xr * h[k].re - xi * h[k].im;
    p[2 * k + 1] = xr * h[k].im + xi * h[k].re;
  }
  for (int32_t k = 1; k < kTimeFftPoints / 2; k++) {
    p[2 * (kTimeFftPoints - k)] = p[2 * k];
    p[2 * (kTimeFftPoints - k) + 1] = -p[2 * k + 1];
  }
  ComplexFft(2 * kTimeFftPoints, 1, p, SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
}

int32_t BuildTimeStimulus() {
  return BuildTest(CadTimeCurves != nullptr ? CadTimeCurve(kCadTestSlot) : nullptr);
}

int32_t BuildSystemTimeStimulus() {
  return BuildTest(SystemTimeCurves != nullptr ? SystemTimeCurve(kSystemTestSlot) : nullptr);
}

int32_t RunCadTimeResponse() {
  const int32_t g = TimeScaleFactor();
  if (CadTimeCurves == nullptr || EnclosureTransferBuffer == nullptr || g < 1 || g > kMaxTimeScale)
    return 0;
  PrepareSpectrum();
  if (CheckNetlist() != 0) return 1;
  // Plot modes 2 and 4: the drivers divided by the diffraction at the listening point around
  // (mode 5 only checks the baffle and fills its frequencies)
  // the solve, and multiplied back whether it succeeded or not. A refused baffle ends the run
  // as a failure (the check has said why).
  const bool geometry = ListeningGeometryMode(ResponsePlotMode);
  BafflePointBlock mic{};
  if (geometry && !BeginListeningGeometrySolve(&mic)) return 1;
  const int32_t solved = SolveCadSplResponse(0);
  if (geometry) EndListeningGeometrySolve(mic);
  if (solved != 0) return 1;
  StoreRingCurve(CadTimeCurves, TimeRingIndices.cad_fft, g);
  WriteCadTimeLegend(kTimeFftBase + TimeRingPosition(TimeRingIndices.cad_fft));
  const int32_t column = TimeStoreNextColumn(kTimeStoreFft);
  if (column >= 0 && TimeResponseStore[kTimeStoreFft] != nullptr)
    for (int32_t l = 0; l < kTimeCurveRows; l++)
      TimeStoreCell(kTimeStoreFft, l, column) = g_product[2 * g * l];
  AdvanceTimeRing(TimeRingIndices.cad_fft);
  const plat::Hwnd window = WindowHandle(kWinCadTimeDomain);
  if (window != plat::Hwnd{}) plat::SetWindowText(window, "CAD Time Domain ");
  if (RaiseTimeStoreCount(kTimeStoreFft)) WarnUser(window, kTimeStoreFull);
  return 0;
}

int32_t ComputeSystemTimeResponse() {
  const int32_t g = TimeScaleFactor();
  if (SystemTimeCurves == nullptr || EnclosureTransferBuffer == nullptr || g < 1 ||
      g > kMaxTimeScale)
    return 1;
  if (g_system_solver == nullptr) return 1;
  PrepareSpectrum();
  // Plot modes 2 and 4: the same division and multiplication around the solve as above.
  const bool geometry = ListeningGeometryMode(ResponsePlotMode);
  BafflePointBlock mic{};
  if (geometry && !BeginListeningGeometrySolve(&mic)) return 1;
  const int32_t solved = g_system_solver(0);
  if (geometry) EndListeningGeometrySolve(mic);
  if (solved != 0) return 1;
  StoreRingCurve(SystemTimeCurves, TimeRingIndices.system_fft, g);
  AdvanceTimeRing(TimeRingIndices.system_fft);
  return 0;
}

void InstallSystemResponseSolver(SystemResponseSolver solver) {
  g_system_solver = solver;
}

}  // namespace kv
