// The digital filter's solves on the crossover's network engine. The design solve runs the
// engine at arbitrary frequencies (its off-grid look-up of the driver curves and the stored
// super-component transfers) with the coupling that takes a plain "Delay Element" whole; the
// delays turn each bin by a rotation that advances one bin at a time in double precision.
#include "dsp/solver/digital_filter_solve.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>

#include "crossover/solver/curve_history.h"
#include "crossover/solver/network_model.h"
#include "crossover/solver/nodal_solve.h"
#include "dsp/solver/dsp_buffers.h"
#include "dsp/solver/dsp_network_setup.h"
#include "dsp/solver/fir_design.h"
#include "numerics/angle_factors.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "store/cad_store.h"
#include "store/digital_filter_settings.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

using Cd = std::complex<double>;

constexpr double kTwoPi = 6.283185307179586;  // the delays use the exact value
constexpr float kTwoPiSingle = 6.2831855f;    // the centring delay's
constexpr int32_t kNodalSuffix = 2;            // "Please reconnect network differently 2"
constexpr int32_t kCentringBins = 16384;       // bins the centring delay turns
constexpr double kCentringDelaySeconds = 0.08;
constexpr float kZeroBinFraction = 0.001f;     // bin 0 is solved at 0.001 df
constexpr int32_t kLastCurvePoint = kGridPoints - 2;  // point 749 is not written

// Work arrays: the bins and curves of a solve in progress, committed only when every point
// solved.
ComplexPair g_bins[kDigitalFilterDrivers][kDesignSolveBins];
float g_design_curves[kDesignCurveCount][kGridPoints];
ComplexPair g_system_traces[kDigitalFilterDrivers][kGridPoints];
float g_system_curves[2][kGridPoints];
// The design curves' points the last committed design solve wrote: 0..count - 1.
int32_t g_design_points = kGridPoints;

// The set-up both solves share; 0, or 1 after its message.
int32_t PrepareNetwork(bool design) {
  NetworkVariant variant;
  variant.drivers_are_branches = true;
  variant.branch_currents = false;
  variant.super_coupling = design ? SuperElementCoupling::DelayElementsWhole
                                  : SuperElementCoupling::MinimumPhaseOption;
  return PrepareDspNetwork(variant, design ? DriverDelayMs : nullptr, kDigitalFilterDrivers);
}

bool SlotOn(int32_t slot) {
  return SystemDriverSlots.on_flags[slot] == 1;
}

// e^(-j phi) per bin for a delay: the step of one bin, advanced by multiplication.
Cd RotationStep(double radians_per_bin) {
  return {std::cos(radians_per_bin), -std::sin(radians_per_bin)};
}

float LevelDb(double re, double im, double floor) {
  return static_cast<float>(10.0 * std::log10(re * re + im * im + floor));
}

// Curve points of slot `slot` (0..4) at grid point i from a bin value.
void WriteDesignPoint(int32_t slot, int32_t i, ComplexPair h) {
  g_design_curves[slot][i] = 10.0f * std::log10(h.re * h.re + h.im * h.im + 1e-12f);
  if (h.re != 0.0f)
    g_design_curves[slot + 5][i] =
        std::atan2(h.im, h.re) * static_cast<float>(kCurveDegreesPerRadian);
}

// The band of bin k: [k df, (k + 1) df).
float BandStart(int32_t k, float df) {
  return static_cast<float>(k) * df;
}

}  // namespace

int32_t DesignCurvePoints() {
  return g_design_points;
}

int32_t LastDesignBin(float df) {
  int32_t last = kFirBins - 1;
  const float top = BandStart(kDesignSolveBins, df);
  for (int32_t i = kLastCurvePoint; i >= 0; i--) {
    const float f = FrequencyGrid[i];
    if (!(f < top)) continue;
    int32_t k = std::clamp(static_cast<int32_t>(f / df), 0, kDesignSolveBins - 1);
    while (k > 0 && BandStart(k, df) > f) k--;
    while (k < kDesignSolveBins - 1 && !(f < BandStart(k + 1, df))) k++;
    return std::max(last, k);
  }
  return last;
}

int32_t SolveDigitalFilterNetwork(plat::Dc*, plat::Hwnd dialog) {
  const DspBuffers buffers = StoreDspBuffers();
  for (int32_t d = 0; d < kDigitalFilterDrivers; d++)
    if (buffers.driverTransferBins[d] == nullptr) return 1;
  if (DigitalFilterCurves == nullptr || !CadTablesExist()) return 1;
  const float df = StreamSampleRateHz() / 8192.0f;
  if (!(df > 0.0f)) return 1;
  if (PrepareNetwork(true) != 0) return 1;

  const int32_t last = LastDesignBin(df);
  Cd rotation[kDigitalFilterDrivers];
  Cd step[kDigitalFilterDrivers];
  for (int32_t d = 0; d < kDigitalFilterDrivers; d++) {
    rotation[d] = 1.0;
    step[d] = RotationStep(kTwoPi * double(df) * double(DriverDelayMs[d]) / 1000.0);
  }
  for (int32_t c = 0; c < kDesignCurveCount; c++)
    std::memcpy(g_design_curves[c], DigitalFilterCurves[c], sizeof(float) * kGridPoints);
  const ComplexPair* slot5 = buffers.driverTransferBins[kDigitalFilterDrivers];

  int32_t point = 0;
  int32_t written = 0;
  CurveLookUp look_up{0, 0};
  for (int32_t k = 0; k <= last; k++) {
    const float f = k == 0 ? kZeroBinFraction * df : BandStart(k, df);
    look_up = NextOffGridLookUp(look_up, f);
    const int32_t result = SolveNetworkAtPoints(f, look_up);
    if (result != kBinSolved) {
      ShowSingularNetworkWarning(result, FrameWindow, kNodalSuffix);
      return 1;
    }
    for (int32_t d = 0; d < kDigitalFilterDrivers; d++) {
      ComplexPair h = TracePairVoltage(d);
      if (k == 0) h.im = 0.0f;
      const Cd turned = Cd(h.re, h.im) * rotation[d];
      g_bins[d][k] = {static_cast<float>(turned.real()), static_cast<float>(turned.imag())};
      rotation[d] *= step[d];
    }
    const float band_end = BandStart(k + 1, df);
    for (; point <= kLastCurvePoint && FrequencyGrid[point] < band_end; point++) {
      if (FrequencyGrid[point] < BandStart(k, df)) continue;
      for (int32_t d = 0; d < kDigitalFilterDrivers; d++) WriteDesignPoint(d, point, g_bins[d][k]);
      if (slot5 != nullptr) WriteDesignPoint(kDigitalFilterDrivers, point, slot5[k]);
      written = point + 1;
    }
  }

  // A super-component taken by its magnitude alone is linear-phase about 0: every switched-on
  // driver is delayed by 80 ms into the middle of the centred window set.
  const bool centred = MagnitudeOnlySuperElements() > 0;
  if (centred) {
    const Cd centring = RotationStep(double(kTwoPiSingle) * double(df) * kCentringDelaySeconds);
    for (int32_t d = 0; d < kDigitalFilterDrivers; d++) {
      if (!SlotOn(d)) continue;
      Cd turn = 1.0;
      for (int32_t k = 0; k <= std::min(last, kCentringBins - 1); k++) {
        const Cd v = Cd(g_bins[d][k].re, g_bins[d][k].im) * turn;
        g_bins[d][k] = {static_cast<float>(v.real()), static_cast<float>(v.imag())};
        turn *= centring;
      }
    }
  }

  // Every point solved: commit.
  for (int32_t d = 0; d < kDigitalFilterDrivers; d++) {
    ComplexPair* bins = buffers.driverTransferBins[d];
    std::memcpy(static_cast<void*>(bins), g_bins[d], sizeof(ComplexPair) * size_t(last + 1));
    std::fill(bins + last + 1, bins + kDesignSolveBins, ComplexPair{0.0f, 0.0f});
  }
  for (int32_t c = 0; c < kDesignCurveCount; c++)
    std::memcpy(DigitalFilterCurves[c], g_design_curves[c], sizeof(float) * kGridPoints);
  for (int32_t c = 0; c < 5; c++) WriteCurvePen(DigitalFilterCurves[c], c);
  g_design_points = written;
  return BuildPartitionedFirFilters(dialog, centred ? 1 : 0, DriverOutputLink);
}

int32_t SolveDigitalFilterNetworkAlt() {
  if (DigitalFilterCurves == nullptr || !CadTablesExist()) return 1;
  if (PrepareNetwork(false) != 0) return 1;
  for (int32_t i = 0; i < kGridPoints; i++) {
    const int32_t result = SolveNetworkAtBin(i);
    if (result != kBinSolved) {
      ShowSingularNetworkWarning(result, FrameWindow, kNodalSuffix);
      return 1;
    }
    for (int32_t d = 0; d < kDigitalFilterDrivers; d++) g_system_traces[d][i] = TracePairVoltage(d);
  }
  std::memcpy(g_system_curves[1], DigitalFilterCurves[kSystemPhaseCurve],
              sizeof(float) * kGridPoints);
  for (int32_t i = 0; i < kGridPoints; i++) {
    Cd sum = 0.0;
    for (int32_t d = 0; d < kDigitalFilterDrivers; d++) {
      if (!SlotOn(d)) continue;
      const double theta = kTwoPi * double(FrequencyGrid[i]) * double(DriverDelayMs[d]) / 1000.0;
      sum += Cd(g_system_traces[d][i].re, g_system_traces[d][i].im) *
             Cd(std::cos(theta), -std::sin(theta));
    }
    g_system_curves[0][i] = LevelDb(sum.real(), sum.imag(), 1e-16);
    if (sum.real() != 0.0)
      g_system_curves[1][i] =
          static_cast<float>(std::atan2(sum.imag(), sum.real()) * kCurveDegreesPerRadian);
  }
  std::memcpy(DigitalFilterCurves[kSystemLevelCurve], g_system_curves[0],
              sizeof(float) * kGridPoints);
  std::memcpy(DigitalFilterCurves[kSystemPhaseCurve], g_system_curves[1],
              sizeof(float) * kGridPoints);
  return 0;
}

}  // namespace kv
