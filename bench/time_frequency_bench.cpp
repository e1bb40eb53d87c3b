// The decay page's time-frequency views: the wavelet map of a 1 kHz resonance
// at N = 2^16, 48 kHz, constant-Q scale 1, on four workers and on one thread
// (time steps 1 and 100 samples); the tone-burst sweep over 750 frequencies;
// the 74 STFT frames at N = 2^16 beside 148 bare FFTW transforms of N points;
// and the STFT and wavelet maps painted at 1000 x 700.
#include <fftw3.h>

#include <cmath>
#include <ctime>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "bench/pair_timing.h"
#include "measurement/processing/stft.h"
#include "measurement/processing/tone_burst.h"
#include "measurement/processing/wavelet_analysis.h"
#include "measurement/screens/time_frequency_plots.h"
#include "platform/app.h"
#include "platform/draw.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"

namespace {

// Builds synthetic inputs in memory and times the transforms and painters on them. Resonance
// supplies the signal, Rows the row-pointer map that a computation fills or a painter reads, and
// Job turns the signal into a wavelet job. The two paint benchmarks fill their maps with sine
// patterns instead, so their cost does not depend on the transforms. The computing benchmarks read
// the shared kv::FrequencyGrid, so main prepares it before it runs them.
constexpr double kFs = 48000.0;
constexpr int32_t kTimeFrequencyChannel = 1072000;

// Writes 8192 samples into an otherwise silent channel, so at + 8192 must not exceed
// kTimeFrequencyChannel. The time constant of 240 samples is 5 ms at 48 kHz; the burst spans about
// 34 of them and has died away before it is cut off.
std::vector<float> Resonance(int32_t at) {
  std::vector<float> x(kTimeFrequencyChannel, 0.0f);
  for (int32_t t = 0; t < 8192; ++t)
    x[size_t(at + t)] = float(1e4 * std::exp(-t / 240.0) * std::sin(2 * std::numbers::pi * 1000.0 * t / kFs));
  return x;
}

// Keeps all cells in one block with a pointer to each row. The pointers refer to this object's own
// data, so resizing data or copying the struct would leave them aimed at the wrong block. With 757
// columns, row 2 starts at cell 1514.
struct Rows {
  Rows(int32_t rows, int32_t cols, float fill) : data(size_t(rows) * cols, fill), pointers(size_t(rows)) {
    for (int32_t r = 0; r < rows; ++r) pointers[size_t(r)] = &data[size_t(r) * cols];
  }
  std::vector<float> data;
  std::vector<float*> pointers;
};

// kv::FrequencyGrid must be filled before this is called, because its first 750 values are copied
// into the job. fMax is half of kFs.
kv::WaveletJob Job(int32_t step) {
  std::vector<float> source = Resonance(8);
  source.resize(size_t(kv::kWaveletSourceSamples));
  kv::WaveletJob job = kv::MakeWaveletJob(source, 1 << 16, 0);
  job.rate = kFs;
  job.fMax = 24000.0;
  job.step = step;
  job.constantQ = true;
  job.scale = 1.0;
  std::copy_n(kv::FrequencyGrid, 750, job.grid.begin());
  return job;
}

// range(0): time step; range(1): 4 workers or 1 thread.
void BM_WaveletRun(benchmark::State& state) {
  const kv::WaveletJob job = Job(int32_t(state.range(0)));
  Rows map(600, 757, 0.0f);
  double cpu = 0.0;
  for (auto _ : state) {
    const std::clock_t start = std::clock();
    if (state.range(1) == 4) {
      kv::StartWaveletWorkers(job, map.pointers.data());
      // Joining inside the loop makes each run include the finished map and keeps workers from
      // still writing to rows the next run uses.
      kv::JoinWaveletWorkers();
    } else {
      kv::ComputeWaveletMapOneThread(job, map.pointers.data());
    }
    benchmark::DoNotOptimize(map.data[1000]);
    cpu += double(std::clock() - start) / CLOCKS_PER_SEC;
  }
  // The process's processor seconds of all threads per run: on a loaded
  // machine the wall time hides how well the four workers divide the work.
  state.counters["cpu_s"] = cpu / double(state.iterations());
  state.SetLabel(state.range(1) == 4 ? "four workers" : "one thread");
}
// Wall time is used because the library's default, the calling thread's processor time, would miss
// the workers' share.
BENCHMARK(BM_WaveletRun)
    ->Args({1, 4})->Args({1, 1})->Args({100, 4})->Args({100, 1})
    ->Unit(benchmark::kSecond)->UseRealTime();

void BM_ToneBurstSweep(benchmark::State& state) {
  const std::vector<float> in = Resonance(104);
  Rows map(751, 402, -120.0f);
  kv::ToneBurstInputs i;
  i.in = in;
  // Four samples before the resonance, which begins at 104.
  i.start = 100;
  i.width = 1000;
  i.windowType = 0;
  i.cycles = 3.0;
  i.frequency = kv::FrequencyGrid[0];
  i.sweep = true;
  i.envelope = true;
  i.grid = kv::FrequencyGrid;
  for (auto _ : state) benchmark::DoNotOptimize(kv::ComputeToneBurst(i, map.pointers.data()));
  state.SetLabel("750 frequencies, 3 cycles, width 1000, resolution 4");
}
BENCHMARK(BM_ToneBurstSweep)->Unit(benchmark::kMillisecond);

void BM_StftBesideFftw(benchmark::State& state) {
  const int32_t n = 1 << 16;
  std::vector<float> ref(kTimeFrequencyChannel, 0.0f), work(kTimeFrequencyChannel, 0.0f);
  // A unit impulse four samples ahead of the resonance, whose first sample is where start places
  // the analysis.
  ref[100] = 1.0f;
  const std::vector<float> in = Resonance(104);
  Rows map(80, 757, -150.0f);
  kv::StftInputs i;
  i.ref = ref;
  i.in = in;
  i.n = n;
  i.start = 104;
  i.windowType = 1;
  i.widthValue = 500;
  i.widthInteger = 500;
  i.step = 5;
  i.passes = 4;
  i.grid = kv::FrequencyGrid;
  i.fftWork = work;
  fftwf_complex* x = fftwf_alloc_complex(size_t(n));
  // FFTW_MEASURE overwrites the array while planning, so x gets its data afterwards. It is
  // refilled in each iteration because the plan works in place.
  fftwf_plan plan = fftwf_plan_dft_1d(n, x, x, FFTW_FORWARD, FFTW_MEASURE);
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1,
        [&] {
          for (int32_t k = 0; k < n; ++k) {
            x[k][0] = in[size_t(k)];
            x[k][1] = 0.0f;
          }
        },
        [&] { benchmark::DoNotOptimize(kv::ComputeStftFrames(i, map.pointers.data())); },
        [&] {
          // Two transforms for each of the 74 frames.
          for (int32_t k = 0; k < 148; ++k) fftwf_execute(plan);
          benchmark::DoNotOptimize(x[1][0]);
        });
  }
  timing.Report(state);
  state.SetLabel("74 frames (75 transforms) beside 148 FFTW transforms of N points");
  fftwf_destroy_plan(plan);
  fftwf_free(x);
}
BENCHMARK(BM_StftBesideFftw)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StftPaint(benchmark::State& state) {
  Rows map(80, 757, -150.0f);
  // Values swing between -70 and -10; cells outside these 74 rows and 750 columns keep the -150
  // fill.
  for (int32_t i = 0; i < 74; ++i)
    for (int32_t j = 0; j < 750; ++j) map.pointers[size_t(i)][j] = float(-40 + 30 * std::sin(i * 0.2 + j * 0.05));
  kv::StftView v;
  v.width = 1000, v.height = 700, v.map = map.pointers.data();
  plat::Image image(1000, 700);
  auto dc = plat::MakeImageDc(image);
  for (auto _ : state) {
    kv::PaintStftView(*dc, v);
    dc->Flush();
  }
  state.SetLabel("37 bands x 73 rows x 747 columns x 4 cells, 1000 x 700");
}
BENCHMARK(BM_StftPaint)->Unit(benchmark::kMillisecond);

void BM_WaveletPaint(benchmark::State& state) {
  Rows map(600, 757, 0.0f);
  // The exponent runs from 1 to 9, so the cells cover 10 to 1e9.
  for (int32_t t = 0; t < 600; ++t)
    for (int32_t j = 0; j < 750; ++j)
      map.pointers[size_t(t)][j] = float(std::pow(10.0, 5 + 4 * std::sin(t * 0.03 + j * 0.02)));
  kv::WaveletView v;
  v.width = 1000, v.height = 700, v.map = map.pointers.data();
  v.rotate = int32_t(state.range(0));
  v.showWaveletSpl = 1;
  plat::Image image(1000, 700);
  auto dc = plat::MakeImageDc(image);
  for (auto _ : state) {
    kv::PaintWaveletView(*dc, v);
    // Flushed inside the loop so that its cost counts with each paint.
    dc->Flush();
  }
  state.SetLabel(v.rotate == 1 ? "rotated, 37 bands x 600 x 750, 1000 x 700"
                               : "normal, 37 bands x 600 x 747, 1000 x 700");
}
BENCHMARK(BM_WaveletPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The platform variable has to be set before the application starts; a value already in the
  // environment is kept.
  plat::StartApplication(argc, argv);
  kv::CreateSharedGdiObjects();
  kv::ComputeSystemFrequencyGrid(3, 5, 1000);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  plat::StopApplication();
  return 0;
}
