// The instruments' per-block work at 48 kHz, each beside the plain work it
// stands on in the same run: the generator's sine and pink noise over 32,768
// frames beside a bare std::sin loop over the same frames (budget 1 % of the
// 683 ms block), and the oscilloscope's capture return (conversion, trigger,
// shift, both traces into the screen's image) beside one polyline of 16,384
// points into the same image (budget 3 % of the 341 ms buffer), and the
// non-coherence analyser's frame (two transforms, band means, accumulators)
// beside two bare ComplexFft calls of 32,768 points (at most 3x; budget 5 % of
// the 341 ms buffer); the THD/IMD analyser's block analysis beside one bare
// ComplexFft of 65,536 points (at most 2x) and its test signal of 32,768
// frames beside a plain std::sin loop of the same length (at most 1.5x).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/offscreen_main.h"
#include "bench/pair_timing.h"
#include "instruments/screens/oscilloscope.h"
#include "instruments/signal/ncd_analysis.h"
#include "instruments/signal/spectrum_analysis.h"
#include "instruments/signal/thd_analysis.h"
#include "instruments/signal/generators.h"
#include "instruments/signal/instrument_settings.h"
#include "instruments/signal/scope_trace.h"
#include "numerics/fft.h"
#include "numerics/signals.h"
#include "platform/app.h"
#include "platform/draw.h"
#include "store/global_store.h"

namespace {

constexpr int32_t kInstrumentsFrames = 32768;

void BareSine(std::vector<int16_t>& out, double step) {
  double phase = 0.0;
  for (int32_t i = 0; i < kInstrumentsFrames; ++i) {
    const int16_t v = int16_t(3200.0 * std::sin(phase));
    out[size_t(2 * i)] = v;
    out[size_t(2 * i + 1)] = v;
    phase += step;
  }
}

void BM_GeneratorBesideSin(benchmark::State& state) {
  const int32_t kind = int32_t(state.range(0));
  kv::GeneratorState generator;
  kv::GeneratorRequest r;
  r.kind = kind;
  r.f1 = 1000.0;
  r.level1 = 10;
  std::vector<std::byte> buffer(size_t(kInstrumentsFrames) * 4);
  std::vector<int16_t> bare(size_t(kInstrumentsFrames) * 2);
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {},
        [&] {
          kv::FillGeneratorFrames(generator, r, buffer, kInstrumentsFrames);
          benchmark::DoNotOptimize(buffer.data());
        },
        [&] {
          BareSine(bare, 2.0 * M_PI * 1000.0 / 48000.0);
          benchmark::DoNotOptimize(bare.data());
        });
  }
  timing.Report(state);
  state.SetLabel(kind == kv::kGenSine ? "sine" : "pink noise");
}
BENCHMARK(BM_GeneratorBesideSin)
    ->Arg(kv::kGenSine)
    ->Arg(kv::kGenPinkNoise)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_ScopeCaptureBesidePolyline(benchmark::State& state) {
  std::vector<float> ch1(kv::kScopeDisplayCapacity), ch2(kv::kScopeDisplayCapacity);
  kv::InstrumentSampleArrays[0] = ch1.data();
  kv::InstrumentSampleArrays[1] = ch2.data();
  // A 1 kHz sine on both channels, 16-bit, at 48 kHz; the slowest time base draws the most.
  std::vector<int16_t> captured(size_t(kv::kScopeCaptureFrames) * 2);
  for (int32_t i = 0; i < kv::kScopeCaptureFrames; ++i)
    captured[size_t(2 * i)] = captured[size_t(2 * i + 1)] =
        int16_t(16000.0 * std::sin(2.0 * M_PI * 1000.0 * i / 48000.0));
  kv::ScopeScreen.stream.captureRate = 48000;
  kv::ScopeScreen.timeBase = int32_t(state.range(0));
  kv::ScopeScreen.refresh = 1;
  kv::ScopeScreen.stream.memory = plat::Image(530, 421, plat::Rgb(48, 106, 165));  // the saved face
  plat::Image image(560, 455, plat::Rgb(48, 106, 165));
  std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
  std::vector<plat::Point> line(kv::kScopeCaptureFrames);
  for (int32_t j = 0; j < kv::kScopeCaptureFrames; ++j)
    line[size_t(j)] = {25 + int32_t(j * 527LL / kv::kScopeCaptureFrames),
                       115 + int32_t(39.0 * std::sin(j * 0.13))};
  const std::span<const std::byte> data(reinterpret_cast<const std::byte*>(captured.data()),
                                        captured.size() * 2);
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {},
        [&] {
          kv::ShowScopeBuffer(*dc, data, false);
          dc->Flush();
        },
        [&] {
          dc->SelectPen(plat::SolidPen(1, plat::Rgb(255, 228, 0)));
          dc->Polyline(line.data(), int32_t(line.size()));
          dc->Flush();
        });
  }
  timing.Report(state);
  kv::InstrumentSampleArrays[0] = kv::InstrumentSampleArrays[1] = nullptr;
  kv::ScopeScreen.stream.memory = plat::Image();
}
BENCHMARK(BM_ScopeCaptureBesidePolyline)
    ->Arg(2)   // "0.5 ms/dev": 264 samples on the face
    ->Arg(7)   // "20.0 ms/dev": 10,540 samples on the face
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_NcdFrameBesideTwoFfts(benchmark::State& state) {
  auto a = std::make_unique<kv::NcdAnalysis>();
  kv::BuildNcdWindow(0, a->window.data(), kv::kNcdWindowPoints);
  a->ClearRun();
  std::vector<float> axis(kv::kNcdGridPoints);
  kv::BuildSpectrumGrid(20.0, 20000.0, axis.data());
  // White noise on the reference, the signal half of it plus a little of its own.
  std::vector<float> reference(kv::kNcdFrames), signal(kv::kNcdFrames);
  uint32_t seed = 1;
  for (int32_t j = 0; j < kv::kNcdFrames; ++j) {
    seed = seed * 1664525u + 1013904223u;
    reference[size_t(j)] = float(int32_t(seed >> 17) - 16384);
    signal[size_t(j)] = 0.5f * reference[size_t(j)] + float(int32_t(seed & 255u) - 128);
  }
  kv::NcdFrameOptions o;
  o.axis = axis.data();
  o.fromIndex = 100;
  o.toIndex = 700;
  std::vector<float> t1(2 * kv::kNcdFftPoints), t2(2 * kv::kNcdFftPoints);
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1,
        [&] {
          for (int32_t j = 0; j < kv::kNcdFrames; ++j) {
            t1[size_t(2 * j)] = reference[size_t(j)];
            t2[size_t(2 * j)] = signal[size_t(j)];
          }
        },
        [&] {
          benchmark::DoNotOptimize(kv::AnalyseNcdFrame(*a, reference.data(), signal.data(), o));
          o.frames += 1.0;
        },
        [&] {
          kv::ComplexFft(2 * kv::kNcdFftPoints, -1, t1.data(), kv::SharedFftWorkAreas.ip, kv::SharedFftWorkAreas.w);
          kv::ComplexFft(2 * kv::kNcdFftPoints, -1, t2.data(), kv::SharedFftWorkAreas.ip, kv::SharedFftWorkAreas.w);
          benchmark::DoNotOptimize(t2.data());
        });
  }
  timing.Report(state);
}
BENCHMARK(BM_NcdFrameBesideTwoFfts)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ThdBlockBesideOneFft(benchmark::State& state) {
  auto a = std::make_unique<kv::ThdBlockArrays>();
  a->BuildWindow();
  std::vector<float> axis(kv::kThdAxisPoints);
  kv::BuildSpectrumGrid(20.0, 20000.0, axis.data());
  std::vector<std::vector<float>> rows(kv::kThdRows, std::vector<float>(kv::kThdRowWords, kv::kThdUnmeasured));
  std::vector<float> trace1(kv::kThdTraceWords), trace2(kv::kThdTraceWords);
  kv::ThdBlockOutput out;
  for (int32_t i = 0; i < kv::kThdRows; ++i) out.rows[i] = rows[size_t(i)].data();
  out.trace1 = trace1.data();
  out.trace2 = trace2.data();
  kv::ThdBlockInput in;
  in.axis = axis.data();
  in.currentIndex = 300;
  // A 1 kHz sine with a little second harmonic on both channels.
  std::vector<std::byte> block(size_t(kv::kThdBlockFrames) * 4);
  for (int32_t n = 0; n < kv::kThdBlockFrames; ++n) {
    const double x = std::sin(2.0 * M_PI * 1000.0 * n / 48000.0);
    const int16_t v[2] = {int16_t(8000 * x + 40 * x * x), int16_t(8000 * x + 40 * x * x)};
    std::memcpy(block.data() + 4 * n, v, 4);
  }
  std::vector<float> bare(2 * kv::kThdFftPoints);
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1,
        [&] {
          std::fill(bare.begin(), bare.end(), 0.0f);
          for (int32_t n = 0; n < kv::kThdBlockFrames; ++n) bare[size_t(2 * n)] = float(n % 97);
        },
        [&] {
          kv::AnalyseThdBlock(block, in, *a, out);
          benchmark::DoNotOptimize(rows[10].data());
        },
        [&] {
          kv::ComplexFft(2 * kv::kThdFftPoints, -1, bare.data(), kv::SharedFftWorkAreas.ip, kv::SharedFftWorkAreas.w);
          benchmark::DoNotOptimize(bare.data());
        });
  }
  timing.Report(state);
}
BENCHMARK(BM_ThdBlockBesideOneFft)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ThdSignalBesideSin(benchmark::State& state) {
  kv::ThdAnalyserSettingsRecord s;  // one tone, as the analyser starts
  kv::ThdGeneratorPhases phases;
  std::vector<std::byte> buffer(size_t(kInstrumentsFrames) * 4);
  std::vector<int16_t> bare(size_t(kInstrumentsFrames) * 2);
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {},
        [&] {
          kv::FillThdTestSignal(buffer, s, kv::ThdTones{1000.0}, 48000, false, phases, kInstrumentsFrames);
          benchmark::DoNotOptimize(buffer.data());
        },
        [&] {
          BareSine(bare, 2.0 * M_PI * 1000.0 / 48000.0);
          benchmark::DoNotOptimize(bare.data());
        });
  }
  timing.Report(state);
}
BENCHMARK(BM_ThdSignalBesideSin)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
