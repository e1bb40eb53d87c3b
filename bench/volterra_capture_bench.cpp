// The Volterra screen's analysis of one captured block (32,768 stereo frames at 48 kHz: the sum
// of both channels windowed, the 65,536-point transform, the cell powers, the harmonics and the
// trace rows; no drawing) beside one ComplexFft of 65,536 points on the same windowed block. The
// block lasts 683 ms; the analysis must take well under a fifth of it, and at most about twice
// the transform alone.
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench/pair_timing.h"
#include "measurement/processing/volterra_capture.h"
#include "measurement/processing/volterra_model.h"
#include "numerics/fft.h"

namespace {

void BM_VolterraCaptureBlock(benchmark::State& state) {
  static float grid[kv::kVolterraGridPoints];
  static float window[kv::kVolterraTransformPoints];
  kv::BuildVolterraGrid(2, 3, grid);  // 5 Hz .. 5 kHz, the preference defaults
  kv::BuildVolterraAnalysisWindow(window);
  const float rate = 48000.0f;
  const float tone = grid[400];
  std::vector<int16_t> frames(2 * kv::kVolterraCaptureFrames);
  for (int32_t n = 0; n < kv::kVolterraCaptureFrames; ++n) {
    const double x = 0.5 * std::sin(6.283185307179586 * tone * n / rate);
    frames[2 * n] = int16_t(std::lround(32767.0 * (x + 0.01 * x * x + 0.02 * x * x * x)));
  }
  kv::VolterraCaptureInput in;
  in.frames = frames.data();
  in.rate = rate;
  in.tone = tone;
  in.grid = grid;
  in.window = window;
  std::vector<float> work(2 * kv::kVolterraTransformPoints);
  std::vector<float> bare(2 * kv::kVolterraTransformPoints);
  kv::VolterraCaptureResult out;
  kv::AnalyseVolterraCapture(in, work.data(), out);  // makes the transform's plan
  kv::FftWorkAreas& areas = kv::SharedFftWorkAreas;
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1,
        [&] {
          for (int32_t n = 0; n < kv::kVolterraCaptureFrames; ++n) {
            bare[2 * n] = float(frames[2 * n]) * window[2 * n];
            bare[2 * n + 1] = 0.0f;
          }
          std::fill(bare.begin() + 2 * kv::kVolterraCaptureFrames, bare.end(), 0.0f);
        },
        [&] { kv::AnalyseVolterraCapture(in, work.data(), out); },
        [&] { kv::ComplexFft(2 * kv::kVolterraTransformPoints, -1, bare.data(), areas.ip, areas.w); });
    benchmark::DoNotOptimize(out.level[0]);
  }
  timing.Report(state);
}

BENCHMARK(BM_VolterraCaptureBlock)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
