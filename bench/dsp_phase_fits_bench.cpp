// The phase extraction at N = 262,144 beside the two FFTW complex transforms
// of that length it is made of; one tail-slope evaluation beside the plain
// double loop of the Bode integral, one gain/angle evaluation beside a plain
// loop of the phase-to-level integral; and the wall time of the two methods
// and their sweeps on a synthetic driver (one iteration each).
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstring>

#include "bench/pair_timing.h"
#include "dsp/solver/minimum_phase_state.h"
#include "dsp/solver/phase_extraction.h"
#include "dsp/solver/phase_fits.h"
#include "dsp/solver/phase_methods.h"
#include "measurement/processing/ess_settings.h"
#include "measurement/processing/mls_buffers.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "numerics/constants.h"
#include "numerics/minimum_phase.h"
#include "numerics/time_windows.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"
#include "store/preferences.h"

namespace {

// Both plain loops run over this grid: 910 points, each with 909 intervals, so 827,190 trapezoids
// in a call. The static theta array has the same length.
constexpr int32_t kDspPhaseFitsPoints = kv::kHilbertBodePoints;

// A second-order high-pass at 100 Hz and low-pass at 3 kHz at 48 kHz, by
// their difference equations, at sample 55; the reference a unit impulse at 52.
void WriteSyntheticDriver(int32_t length) {
  // Both channels are cleared over their whole allocation, not just over length, so nothing of an
  // earlier benchmark's samples stays beyond the new ones.
  std::fill_n(kv::ImpulseRefChannel, kv::kMlsChannelValues, 0.0f);
  std::fill_n(kv::ImpulseInChannel, kv::kMlsChannelValues, 0.0f);
  kv::ImpulseRefChannel[52] = 1.0f;
  struct Biquad {
    double b0, b1, b2, a1, a2;
  };
  // Bilinear-transform coefficients with the corner prewarped through k = tan(pi f0 / fs), all
  // divided by d so that a0 is 1. High-pass and low-pass share the denominator; only the numerator
  // differs: 1, -2, 1 against k² times 1, 2, 1. Either has unity gain in its pass band, at half
  // the sample rate or at 0 Hz.
  auto section = [](double f0, bool high) {
    const double k = std::tan(M_PI * f0 / 48000.0), q = 0.707, d = 1.0 + k / q + k * k;
    const double g = high ? 1.0 : k * k;
    return Biquad{g / d, (high ? -2.0 : 2.0) * g / d, g / d, 2.0 * (k * k - 1.0) / d,
                  (1.0 - k / q + k * k) / d};
  };
  const Biquad chain[2] = {section(100.0, true), section(3000.0, false)};
  // Starts as a unit impulse and is filtered in place: the second section takes the first one's
  // output, so x ends as the impulse response of the cascade.
  std::vector<double> x(size_t(length), 0.0);
  x[0] = 1.0;
  for (const Biquad& s : chain) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& v : x) {
      const double y = s.b0 * v + s.b1 * x1 + s.b2 * x2 - s.a1 * y1 - s.a2 * y2;
      // The delay line must take the input v before y overwrites it in x.
      x2 = x1;
      x1 = v;
      y2 = y1;
      y1 = y;
      v = y;
    }
  }
  // The shift by 55 drops the last 55 samples of the response, so that the last write falls on
  // index length - 1.
  for (int32_t k = 0; k + 55 < length; ++k) kv::ImpulseInChannel[55 + k] = float(x[size_t(k)]);
}

// Every benchmark here starts from this state and pairs it with TearDownWorld in the same call,
// since the framework may call a benchmark function several times to find its iteration count. The
// buffers are allocated before anything writes to them.
void SetUpWorld(int32_t lengthIndex) {
  kv::AllocateGlobalBuffers();
  kv::AllocateOptimizerBuffers();
  kv::AllocateMeasurementBuffers();
  kv::InitPreferenceWorkingValues();
  kv::FrequencyRangeCodes[0] = 4;
  kv::FrequencyRangeCodes[1] = 5;
  kv::ComputeSystemFrequencyGrid(4, 5, 800);
  // Globals outlive a benchmark, so the settings go back to their defaults before the fields below
  // are set; the length and window type are in place before the time windows are generated.
  kv::MlsSettings = kv::MlsAcquisitionSettings{};
  kv::MlsSettings.length = lengthIndex;
  kv::MlsSettings.windowType = kv::kWindowRectangular;
  kv::MlsSettings.mikeCalibrationOn = kv::MlsSettings.preampCalibrationOn = 0;
  kv::SmoothingSpan = 0;
  kv::GenerateMlsTimeWindows();
  // These peaks must agree with the impulse positions in WriteSyntheticDriver, 52 and 55, and with
  // the 55 that the benchmarks pass to the solver.
  kv::MlsRun.refPeakIndex = 52;
  kv::MlsRun.inPeakIndex = 55;
  kv::MinimumPhaseScreen = kv::MinimumPhaseExtractionState{};
  kv::ImpulseViewState = kv::ImpulseView{};
  // The index counts powers of two from 2^13: 3 gives 65,536 samples and 5 gives 262,144.
  WriteSyntheticDriver(1 << (lengthIndex + 13));
  kv::DriverRecord& d = *kv::CurrentDriverRecord;
  kv::CopyFieldText(d.transfer_function_texts[3], "40.00");
  kv::CopyFieldText(d.transfer_function_texts[2], "12.0");
  kv::CopyFieldText(d.transfer_function_texts[1], "2000.0");
  kv::CopyFieldText(d.transfer_function_texts[0], "12.0");
  kv::CopyFieldText(d.parameters.efficiency, "90.0");
  kv::ReadMinimumPhaseIndexes();
}

// Frees in the reverse of the order in which SetUpWorld allocates.
void TearDownWorld() {
  kv::FreeMeasurementBuffers();
  kv::FreeOptimizerBuffers();
  kv::FreeGlobalBuffers();
}

void BM_ExtractMeasuredAmplitudePhase(benchmark::State& state) {
  SetUpWorld(5);  // order 18: N = 262,144
  const int32_t n = 262144;
  fftwf_complex* a = fftwf_alloc_complex(size_t(n));
  fftwf_complex* b = fftwf_alloc_complex(size_t(n));
  // Both transforms are in place, so each execution replaces its input with the spectrum.
  fftwf_plan pa = fftwf_plan_dft_1d(n, a, a, FFTW_FORWARD, FFTW_ESTIMATE);
  fftwf_plan pb = fftwf_plan_dft_1d(n, b, b, FFTW_FORWARD, FFTW_ESTIMATE);
  // Every extraction timed takes samples it did not take last, as after a new measurement (the
  // extraction keeps the spectrum of the samples it took last): the first windowed sample of
  // both channels takes one of three values in turn.
  const float ref0 = kv::ImpulseRefChannel[52], in0 = kv::ImpulseInChannel[55];
  // The floor of 1 keeps the step at 0.001 or more where the sample itself is small, as the
  // driver's first one is (about 0.03).
  const float refStep = 1e-3f * std::max(1.0f, std::fabs(ref0));
  const float inStep = 1e-3f * std::max(1.0f, std::fabs(in0));
  int32_t turn = 0;
  auto fill = [&] {
    kv::ImpulseRefChannel[52] = ref0 + refStep * float(turn % 3);
    kv::ImpulseInChannel[55] = in0 + inStep * float(turn % 3);
    ++turn;
    // All n values of both arrays are written again, imaginary parts included, because the
    // in-place transforms left spectra there.
    for (int32_t k = 0; k < n; ++k) {
      a[k][0] = kv::ImpulseRefChannel[52 + k];
      b[k][0] = kv::ImpulseInChannel[55 + k];
      a[k][1] = b[k][1] = 0.0f;
    }
  };
  kv::ExtractMeasuredAmplitudePhase(nullptr, 55, 0.02f);
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, fill, [] { kv::ExtractMeasuredAmplitudePhase(nullptr, 55, 0.02f); },
        [&] {
          fftwf_execute(pa);
          fftwf_execute(pb);
        });
    benchmark::DoNotOptimize(a[7][0]);
  }
  timing.Report(state);
  fftwf_destroy_plan(pa);
  fftwf_destroy_plan(pb);
  fftwf_free(a);
  fftwf_free(b);
  TearDownWorld();
}
BENCHMARK(BM_ExtractMeasuredAmplitudePhase)->UseManualTime()->Unit(benchmark::kMillisecond);

// The plain double loop of the Bode integral: every interval's trapezoid,
// both ends computed for every interval, the singular intervals moved.
float PlainBodeLoop(const float* grid, const float* level) {
  float sink = 0.0f;
  for (int32_t i = 0; i < kDspPhaseFitsPoints; ++i) {
    const double wi = kv::kExactTwoPi * grid[i], wi2 = wi * wi, li = level[i];
    double sum = 0.0;
    for (int32_t j = 0; j < kDspPhaseFitsPoints - 1; ++j) {
      double wa = kv::kExactTwoPi * grid[j], wb = kv::kExactTwoPi * grid[j + 1];
      double la = level[j], lb = level[j + 1];
      // At j == i the level difference and the frequency difference are both zero, and 0/0 would
      // turn the whole sum into NaN. The lower end therefore moves 0.12 of the grid step up and
      // its level 0.02 of the way to the next.
      if (j == i) {
        wa = wi + 0.12 * (grid[i + 1] - grid[i]);
        la = li + 0.02 * (lb - li);
      } else if (j + 1 == i) {
        wb = wi + 0.12 * (grid[i] - grid[j]);
        lb = li + 0.02 * (li - la);
      }
      sum += ((la - li) / (wa * wa - wi2) + (lb - li) / (wb * wb - wi2)) * (wb - wa);
    }
    sink += float(sum);
  }
  return sink;
}

// The plain double loop of the phase-to-level integral, both ends of every
// interval computed for every interval.
float PlainPhaseToLevelLoop(const float* w, const float* w2, const double* theta) {
  // Expects w2 to hold the squares of w, and w to be nonzero, since theta is divided by it.
  float sink = 0.0f;
  for (int32_t h = 0; h < kDspPhaseFitsPoints; ++h) {
    const double rh = theta[h] / w[h];
    double sum = 0.0;
    for (int32_t n = 0; n < kDspPhaseFitsPoints - 1; ++n) {
      double wa = w[n], wb = w[n + 1], wa2 = w2[n], wb2 = w2[n + 1];
      double ta = theta[n], tb = theta[n + 1];
      // The same 0/0 arises here. Scaling the frequency by 1.01 makes the denominator 1.0201 - 1 =
      // 0.0201 times w2[h], while theta moves by 0.08 of the step and is still divided by the
      // unmoved w[n].
      if (n == h) {
        ta = theta[n] + 0.08 * (tb - ta);
        wa = 1.01 * w[n];
        wa2 = wa * wa;
      } else if (n + 1 == h) {
        tb = theta[n + 1] + 0.08 * (tb - ta);
        wb = 1.01 * w[n + 1];
        wb2 = wb * wb;
      }
      sum += 0.5 * ((ta / w[n] - rh) / (wa2 - w2[h]) + (tb / w[n + 1] - rh) / (wb2 - w2[h])) *
             (wb - wa);
    }
    sink += float(sum);
  }
  return sink;
}

void BM_OptimizeFilterOrders(benchmark::State& state) {
  SetUpWorld(3);
  kv::ExtractMeasuredAmplitudePhase(nullptr, 55, 0.02f);
  kv::OptimizerState& s = kv::SharedOptimizerState();
  kvbench::PairTiming timing;
  float sink = 0.0f;
  for (auto _ : state) {
    timing.Iteration(
        state, 1,
        [&] {
          // The search variables live in shared state, so both orders are put back to 12 and no
          // run starts from where the last one ended.
          s.x[0] = 12.0f;
          s.x[1] = 12.0f;
        },
        [] { kv::OptimizeFilterOrders(nullptr, 55, 0.02f); },
        [&] { sink += PlainBodeLoop(kv::HbtWorkGrid.Row(0), kv::HbtWorkGrid.Row(1)); });
    benchmark::DoNotOptimize(sink);
  }
  timing.Report(state);
  TearDownWorld();
}
BENCHMARK(BM_OptimizeFilterOrders)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OptimizeGainAngle(benchmark::State& state) {
  SetUpWorld(3);
  kv::ExtractMeasuredAmplitudePhase(nullptr, 55, 0.02f);
  kv::ComputeHilbertBodeDriverSpl(0);
  kv::PrepareMinimumPhaseWorkRows();
  static double theta[kDspPhaseFitsPoints];
  // Row 9 is copied once, after the calls above have prepared the rows, and turned from degrees to
  // radians: 180 / 57.288 is about 3.142. Rows 4 and 5 are instead read from the work grid at each
  // iteration.
  for (int32_t k = 0; k < kDspPhaseFitsPoints; ++k) theta[k] = kv::HbtWorkGrid.Row(9)[k] / 57.288;
  kv::OptimizerState& s = kv::SharedOptimizerState();
  kvbench::PairTiming timing;
  float sink = 0.0f;
  for (auto _ : state) {
    timing.Iteration(
        state, 1,
        [&] {
          s.x[0] = 0.0f;
          s.x[1] = 180.0f;
        },
        [] { kv::OptimizeGainAngle(nullptr, 55, 0.02f); },
        [&] { sink += PlainPhaseToLevelLoop(kv::HbtWorkGrid.Row(4), kv::HbtWorkGrid.Row(5), theta); });
    benchmark::DoNotOptimize(sink);
  }
  timing.Report(state);
  TearDownWorld();
}
BENCHMARK(BM_OptimizeGainAngle)->UseManualTime()->Unit(benchmark::kMillisecond);

// One whole method on the synthetic driver (order 16), wall time.
void RunMethod(benchmark::State& state, bool ihbt, bool sweep) {
  SetUpWorld(3);
  // Must follow SetUpWorld, which resets the whole screen state.
  kv::MinimumPhaseScreen.timeStepMs = 0.005f;
  for (auto _ : state) {
    // Each method has its own sweep switch; the other one is held at 0. With ihbt and sweep both
    // true, lpStartSweep is 0 and constraintSweep is 1.
    kv::MinimumPhaseScreen.lpStartSweep = ihbt ? 0 : int32_t(sweep);
    kv::MinimumPhaseScreen.constraintSweep = ihbt ? int32_t(sweep) : 0;
    kv::ReadMinimumPhaseIndexes();
    benchmark::DoNotOptimize(ihbt ? kv::StartIhbtMethod(nullptr) : kv::StartHbtMethod(nullptr));
  }
  TearDownWorld();
}
void BM_HbtMethod(benchmark::State& state) { RunMethod(state, false, false); }
void BM_IhbtMethod(benchmark::State& state) { RunMethod(state, true, false); }
void BM_HbtSweep(benchmark::State& state) { RunMethod(state, false, true); }
void BM_IhbtSweep(benchmark::State& state) { RunMethod(state, true, true); }
// The count is fixed at one, so each figure is a single run with no averaging; the set-up in
// RunMethod lies outside the timed loop.
BENCHMARK(BM_HbtMethod)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_IhbtMethod)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_HbtSweep)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_IhbtSweep)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
