// The cumulative spectral decay of a decaying 1 kHz resonance: 36 slices at
// N = 2^16 and 2^18 beside the 72 bare FFTW transforms of N points that the
// slices stand on (two a slice), in the same run; and the waterfall of 36
// slices painted at 1000 x 700.
#include <fftw3.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "bench/pair_timing.h"
#include "measurement/processing/csd_decay.h"
#include "measurement/screens/csd_waterfall.h"
#include "platform/app.h"
#include "platform/draw.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"

namespace {

// Times the decay computation and its painting on signals made up here. CsdBench owns the buffers:
// its constructor writes the impulse and the resonance, and Inputs gathers them with the settings
// for one transform length. The first benchmark has ComputeCsdSlices write into the rows, while
// the second skips the computation and paints rows it fills itself. main starts the application
// and creates the shared drawing objects before either runs.
constexpr int32_t kChannel = 1072000;

struct CsdBench {
  std::vector<float> ref = std::vector<float>(kChannel, 0.0f);
  std::vector<float> in = std::vector<float>(kChannel, 0.0f);
  std::vector<float> windowA = std::vector<float>(kChannel), windowB = std::vector<float>(kChannel);
  std::vector<float> fft = std::vector<float>(kChannel);
  std::vector<float> storage = std::vector<float>(kv::kCsdRowCount * kv::kCsdRowFloats, -120.0f);
  // Points into storage, one entry a row, set by the constructor. A copy of the struct would still
  // point into the first one's storage.
  float* rows[kv::kCsdRowCount] = {};

  CsdBench() {
    kv::ComputeSystemFrequencyGrid(3, 5, 1000);
    ref[100] = 1.0f;
    // The envelope falls by e every 240 samples, 5 ms at 48 kHz: 10000 at t = 0, about 3679 at t =
    // 240, and negligible where the loop ends.
    for (int32_t t = 0; t < 8192; ++t)
      in[size_t(100 + t)] = float(1e4 * std::exp(-t / 240.0) *
                                  std::sin(2 * std::numbers::pi * 1000.0 * t / 48000.0));
    for (int32_t r = 0; r < kv::kCsdRowCount; ++r) rows[r] = storage.data() + r * kv::kCsdRowFloats;
  }
  kv::CsdInputs Inputs(int32_t n) {
    kv::CsdInputs i;
    i.ref = ref;
    i.in = in;
    i.n = n;
    i.width = 4800;
    i.step = 20;
    i.start = 104;
    i.windowType = 1;
    i.passes = 4;
    i.grid = kv::FrequencyGrid;
    i.windowA = windowA;
    i.windowB = windowB;
    i.fftWork = fft;
    return i;
  }
};

void BM_CsdBesideFftw(benchmark::State& state) {
  const int32_t n = int32_t(state.range(0));
  CsdBench b;
  fftwf_complex* x = fftwf_alloc_complex(size_t(n));
  // FFTW_MEASURE overwrites the array while planning, so x is filled only afterwards.
  fftwf_plan plan = fftwf_plan_dft_1d(n, x, x, FFTW_FORWARD, FFTW_MEASURE);
  const kv::CsdInputs inputs = b.Inputs(n);
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1,
        [&] {
          // Refilled before each run because the in-place plan overwrites x. The length must not
          // exceed kChannel: 2^18 = 262144 fits, 2^21 = 2097152 would read past the end.
          for (int32_t i = 0; i < n; ++i) {
            x[i][0] = b.in[size_t(i)];
            x[i][1] = 0.0f;
          }
        },
        [&] { benchmark::DoNotOptimize(kv::ComputeCsdSlices(inputs, b.rows).slices); },
        [&] {
          for (int32_t k = 0; k < 72; ++k) fftwf_execute(plan);
          benchmark::DoNotOptimize(x[1][0]);
        });
  }
  timing.Report(state);
  state.SetLabel("36 slices beside 72 FFTW transforms of N points");
  fftwf_destroy_plan(plan);
  fftwf_free(x);
}
BENCHMARK(BM_CsdBesideFftw)->Arg(1 << 16)->Arg(1 << 18)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CsdWaterfallPaint(benchmark::State& state) {
  CsdBench b;
  std::vector<uint8_t> block(kv::kCsdComparisonSize, 0);
  // Each slice lies 0.7 below the one before: slice 0 ripples between -18 and -2, slice 35 between
  // -42.5 and -26.5.
  for (int32_t s = 0; s < kv::kCsdSliceCount; ++s) {
    for (int32_t j = 0; j < kv::kGridPoints; ++j)
      b.rows[10 + s][j] = float(-10.0 - 0.7 * s + 8.0 * std::sin(j / 40.0));
    b.rows[10 + s][750] = 1.0f;
  }
  kv::CsdWaterfallView v;
  v.width = 1000;
  v.height = 700;
  v.rows = b.rows;
  v.block = block.data();
  plat::Image image(1000, 700);
  auto dc = plat::MakeImageDc(image);
  for (auto _ : state) {
    kv::PaintCsdWaterfallView(*dc, v);
    dc->Flush();
  }
  state.SetLabel("36 slices of 2,250 lines and a 750-point outline, 1000 x 700");
}
BENCHMARK(BM_CsdWaterfallPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  plat::StartApplication(argc, argv);
  kv::CreateSharedGdiObjects();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  plat::StopApplication();
  return 0;
}
