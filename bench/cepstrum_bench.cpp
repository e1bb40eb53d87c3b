// The cepstrum page's commands at 2^19 points ("Show SPL + Phase", "Unwrap",
// "Min-Phase Cepstrum", "SPL+Phase") on an echo's complex SPL, beside one
// bare FFTW transform of 2^19 points in the same run.
#include <fftw3.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "measurement/processing/cepstrum.h"
#include "store/global_store.h"

namespace {

// Holds the buffers that the cepstrum commands work on, together with a synthetic input spectrum
// on a logarithmic frequency grid. Construction fills the input once and connects the arrays to
// the buffer record and the curve table, so that the benchmark can call the commands one after
// another on the same data. The copied curve pointers of a second instance would still lead into
// the first one's storage.
struct CepstrumBench {
  // Declaration order matters: re and im take their size from grid, which must be built before
  // them.
  std::vector<float> grid = std::vector<float>(kv::kGridPoints), re = grid, im = grid;
  std::vector<kv::CepstrumComplex> source = std::vector<kv::CepstrumComplex>(kv::kCepstrumBins),
                                   log = source, resynthesis = source;
  std::vector<float> editor = std::vector<float>(kv::kCepstrumSamples), allPass = editor,
                     reference = editor, undo = editor;
  std::vector<float> work = std::vector<float>(2 * size_t(kv::kCepstrumSamples));
  std::vector<float> storage = std::vector<float>(kv::kCepstrumCurveCount * 756);
  float* curves[kv::kCepstrumCurveCount] = {};
  kv::CepstrumBuffers b;
  CepstrumBench() {
    for (int32_t i = 0; i < kv::kGridPoints; ++i) {
      // The grid is logarithmic: i = 0 gives 10 Hz and i = 749 gives 100 kHz.
      grid[size_t(i)] = float(10.0 * std::pow(1e4, i / 749.0));
      // A direct sound plus an echo of half its amplitude, 2.5 ms later. At 200 Hz the echo is
      // half a turn behind, giving 0.5, and at 400 Hz a full turn, giving 1.5; the magnitude never
      // reaches zero, so its logarithm stays finite.
      const auto x = 1.0 + 0.5 * std::polar(1.0, -2.0 * std::numbers::pi * grid[size_t(i)] * 0.0025);
      re[size_t(i)] = float(x.real());
      im[size_t(i)] = float(x.imag());
    }
    b.source = source;
    b.logSpectrum = log;
    b.editor = editor;
    b.allPass = allPass;
    b.reference = reference;
    b.undo = undo;
    b.resynthesis = resynthesis;
    b.work = work;
    for (int32_t c = 0; c < kv::kCepstrumCurveCount; ++c) curves[c] = storage.data() + 756 * c;
  }
};

void BM_CepstrumCommand(benchmark::State& state) {
  static CepstrumBench bench;
  const int32_t command = int32_t(state.range(0));
  kv::CepstrumBuffers& b = bench.b;
  // Each command builds on the earlier ones, so all three preparatory steps run in this order,
  // untimed, before any command is measured.
  kv::PrepareCepstrumSpectrum(bench.re.data(), bench.im.data(), bench.grid.data(), b, bench.curves);
  kv::UnwrapCepstrumSpectrum(bench.grid.data(), b, bench.curves);
  kv::ComputeCepstrum(kv::kCepstrumMinimumPhase, b);
  for (auto _ : state) {
    switch (command) {
      case 0:
        kv::PrepareCepstrumSpectrum(bench.re.data(), bench.im.data(), bench.grid.data(), b,
                                    bench.curves);
        break;
      case 1: kv::UnwrapCepstrumSpectrum(bench.grid.data(), b, bench.curves); break;
      case 2: kv::ComputeCepstrum(kv::kCepstrumMinimumPhase, b); break;
      default: kv::ResynthesizeCepstrum(bench.grid.data(), b, bench.curves); break;
    }
    benchmark::ClobberMemory();
  }
  static const char* const kNames[] = {"Show SPL + Phase", "Unwrap", "Min-Phase Cepstrum", "SPL+Phase"};
  state.SetLabel(kNames[command]);
}
BENCHMARK(BM_CepstrumCommand)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_BareFftw524288(benchmark::State& state) {
  const int32_t n = kv::kCepstrumSamples;
  fftwf_complex* x = fftwf_alloc_complex(size_t(n));
  // The transform is in place, and planning stays outside the timed loop.
  fftwf_plan plan = fftwf_plan_dft_1d(n, x, x, FFTW_BACKWARD, FFTW_ESTIMATE);
  for (int32_t i = 0; i < n; ++i) x[i][0] = x[i][1] = float(i % 7) * 0.1f;
  for (auto _ : state) {
    fftwf_execute(plan);
    benchmark::ClobberMemory();
  }
  // Memory from fftwf_alloc_complex must go back through fftwf_free.
  fftwf_destroy_plan(plan);
  fftwf_free(x);
}
BENCHMARK(BM_BareFftw524288)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
