// The system phase linearizer. ComputeLinearizerFilter with the default ways (the sum on the
// 750 grid points drawn into a 853 x 400 backing image, then the filter designed at 48 kHz, the
// tweeter's delay changed between iterations so that each designs anew, as a user's edit does)
// beside its bare work timed in the same iteration: 4846 x 9 section evaluations (750 grid
// points and 4096 bins, nine sections each) plus one DesignLinkPartitions (counters: ratio, and
// the routine's median in ms). Then the plot's repaint with nothing changed, the frame, the sum
// and the kept design put back into link 1, beside that bare work (it runs at every repaint
// while a stream may play; counters: ratio, and the designs it made, 0). Then the
// player's block as the monitor runs it (both channels through link 1, 24 bits, from memory),
// in % of the 21.33 ms period at 48 kHz. Last the advanced screen's steps 3 and 4 on a measured
// second-order high-pass at 60 Hz beside one Bode integral, two interpolations onto 65,536 bins
// and one DesignLinkPartitions (counter: ratio; the aim is 1.2x). Step 3 takes the minimum-phase
// response anew at every iteration (the lower tail's slope changes between them, as a user
// changes it between two corrections); step 4 finds it unchanged.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <span>
#include <random>
#include <vector>

#include "bench/offscreen_main.h"
#include "bench/pair_timing.h"
#include "dsp/screens/linearizer_plot.h"
#include "dsp/solver/fir_design.h"
#include "dsp/solver/linearizer_filter.h"
#include "dsp/solver/partitioned_convolver.h"
#include "numerics/analog_filter.h"
#include "numerics/minimum_phase.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "store/cad_store.h"
#include "store/digital_filter_settings.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace {

using namespace kv;

constexpr double kLinBlockPeriodUs = 1e6 * 1024.0 / 48000.0;

void LinSetUp() {
  static bool done = false;
  if (done) return;
  done = true;
  AllocateMeasurementBuffers();
  CreateSharedGdiObjects();
  FrequencyRangeCodes[0] = 4;
  FrequencyRangeCodes[1] = 5;
  SetStreamSampleRateIndex(5);
  LinearizerWays = DefaultLinearizerWaySettings();
  ComputeLinearizerFrequencyGrid();
}

// The bare work: every section of every way at the 750 grid points and the 4096 bins, then the
// partitions of a unit spectrum.
void LinBareWork(std::vector<ComplexPair>& spectrum) {
  const LinearizerWaySettings& w = LinearizerWays;
  float fc[kLinearizerSectionCount];
  for (int32_t s = 0; s < kLinearizerSectionCount; ++s)
    fc[s] = float(ParseFieldNumber(w.sections[s].corner));
  float sum = 0.0f;
  for (int32_t k = 0; k < kGridPoints + kFirBins; ++k) {
    const float f =
        k < kGridPoints ? FrequencyGrid[k] : float((k - kGridPoints + 1) * 48000.0 / 8192);
    for (int32_t s = 0; s < kLinearizerSectionCount; ++s) {
      float r[2];
      if (s % 2 == 0)
        HighPassSectionResponse(r, w.sections[s].type == kSectionOff ? kSectionButterworth
                                                                      : w.sections[s].type,
                                w.sections[s].slope, fc[s], f);
      else
        LowPassSectionResponse(r, w.sections[s].type == kSectionOff ? kSectionButterworth
                                                                     : w.sections[s].type,
                               w.sections[s].slope, fc[s], f);
      sum += r[0];
    }
  }
  benchmark::DoNotOptimize(sum);
  DesignLinkPartitions(spectrum.data(), SpectrumCompletion::OneSided, FirWindowSet::Causal, 1);
}

void BM_ComputeLinearizerFilter(benchmark::State& state) {
  LinSetUp();
  plat::Image image(853, 400);
  auto dc = plat::MakeImageDc(image);
  std::vector<ComplexPair> spectrum(kFirBins, ComplexPair{1.0f, 0.0f});
  kvbench::PairTiming pair;
  int32_t turn = 0;
  for (auto _ : state) {
    // A delay the sum reads, so that the kept design does not serve.
    CopyFieldText(LinearizerWays.ways[kTweeterWay].delay, kLinearizerTextBytes,
                  ++turn % 2 == 0 ? "0.0" : "0.001");
    pair.Iteration(
        state, 1, [] {},
        [&] {
          ComputeLinearizerFilter(*dc);
          dc->Flush();
        },
        [&] { LinBareWork(spectrum); });
  }
  CopyFieldText(LinearizerWays.ways[kTweeterWay].delay, kLinearizerTextBytes, "0.0");
  pair.Report(state);
  state.counters["routine_ms"] = state.counters["kelvanora_us"] / 1000.0;
}
BENCHMARK(BM_ComputeLinearizerFilter)->UseManualTime()->Unit(benchmark::kMillisecond);

// The plot's repaint with the ways as the last design left them: the frame, the sum and the
// kept filter.
void BM_LinearizerPlotRepaint(benchmark::State& state) {
  LinSetUp();
  plat::Image image(853, 400);
  auto dc = plat::MakeImageDc(image);
  std::vector<ComplexPair> spectrum(kFirBins, ComplexPair{1.0f, 0.0f});
  ComputeLinearizerFilter(*dc);
  const int32_t designs = LinearizerFilterDesignCount();
  kvbench::PairTiming pair;
  for (auto _ : state) {
    pair.Iteration(
        state, 1, [] {},
        [&] {
          DrawLinearizerPlotFrame(*dc);
          ComputeLinearizerFilter(*dc);
          dc->Flush();
        },
        [&] { LinBareWork(spectrum); });
  }
  pair.Report(state);
  state.counters["designs"] = double(LinearizerFilterDesignCount() - designs);
}
BENCHMARK(BM_LinearizerPlotRepaint)->UseManualTime()->Unit(benchmark::kMillisecond);


void BM_MonitorBlock(benchmark::State& state) {
  LinSetUp();
  Preferences.sampleWidth = 1;
  Preferences.referenceChannelSign = 1;
  Preferences.dataChannelSign = 1;
  DesignLinearizerFilter(LinearizerWays, 48000.0);
  std::vector<uint8_t> frames;
  std::mt19937 rng(1);
  std::uniform_int_distribution<int32_t> u(-20000, 20000);
  for (int32_t j = 0; j < 2 * kConvolverFrames; ++j) {
    const int32_t w = u(rng) * 65536;
    const auto* q = reinterpret_cast<const uint8_t*>(&w);
    frames.insert(frames.end(), q, q + 4);
  }
  ConvolverPlan plan;
  plan.filters = ConvolverFilters::OneLinkBothSides;
  plan.link = 1;
  plan.output = ConvolverOutput::Direct;
  plan.wordLength = 1;
  ResetConvolver(ConvolverResetStep::BeforeDevices);
  ResetConvolver(ConvolverResetStep::AfterStart);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) ConvolveBlock(frames.data(), plan);
  const double blockUs =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
      double(std::max<int64_t>(1, state.iterations()));
  state.counters["pct_of_block_period"] = 100.0 * blockUs / kLinBlockPeriodUs;
}
BENCHMARK(BM_MonitorBlock)->Unit(benchmark::kMicrosecond);

// The measured driver: SPL 90 + 20 log10|H| and its phase, H a 60 Hz high-pass, Q 0.7.
void LinSetAdvancedDriver() {
  static const bool allocated = AllocateGlobalBuffers() == 0;
  benchmark::DoNotOptimize(allocated);
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const std::complex<double> s(0.0, FrequencyGrid[i] / 60.0);
    const std::complex<double> h = s * s / (s * s + s / 0.7 + 1.0);
    CurrentDriverRecord->curves.spl_db[i] = float(90.0 + 20.0 * std::log10(std::abs(h)));
    CurrentDriverRecord->curves.spl_phase[i] = float(std::arg(h) * 57.288);
  }
  CopyFieldText(CurrentDriverRecord->parameters.efficiency, "90.0");
}

void BM_AdvancedLinearizerSteps(benchmark::State& state) {
  LinSetUp();
  LinSetAdvancedDriver();
  LinearizerWaySettings ways = DefaultLinearizerWaySettings();
  ComputeAdvancedLinearizerResponse(ways);
  MinimumPhaseTails tails{20.0f, 12.0f, 10000.0f, 0.0f};
  HbtExtension ext;
  ext.startCode = FrequencyRangeCodes[0];
  ext.stopCode = FrequencyRangeCodes[1];
  ext.firstPoint = 79;
  ext.hpStopHz = tails.to;
  ext.hpSlope = tails.toSlope;
  ext.lpStartHz = tails.from;
  ext.lpSlope = tails.fromSlope;
  ext.levelOffset = 90.0;
  ext.singularShift = 0.08f;
  std::array<float, kHilbertBodePoints> phase;
  std::vector<ComplexPair> curve(kGridPoints, ComplexPair{1.0f, 0.0f});
  std::vector<ComplexPair> bins(65536), spectrum(kFirBins, ComplexPair{1.0f, 0.0f});
  kvbench::PairTiming pair;
  for (auto _ : state) {
    tails.toSlope = tails.toSlope == 12.0f ? 12.5f : 12.0f;
    pair.Iteration(
        state, 1, [] {},
        [&] {
          ComputeLinearizerCorrection(tails, HbtCorrectionCurve);
          DesignAdvancedLinearizerFilter(tails, 48000.0, nullptr);
        },
        [&] {
          ExtendAndTransformHbt(
              ext, std::span<const float>(CurrentDriverRecord->curves.spl_db, kGridPoints),
              phase);
          for (int32_t n = 0; n < 2; ++n)
            InterpolateGridOntoFirBins(curve.data(), FrequencyGrid, 48000.0 / 8192, bins.data(),
                                       65536);
          DesignLinkPartitions(spectrum.data(), SpectrumCompletion::OneSided,
                               FirWindowSet::Causal, 1);
        });
  }
  pair.Report(state);
  state.counters["steps_ms"] = state.counters["kelvanora_us"] / 1000.0;
}
BENCHMARK(BM_AdvancedLinearizerSteps)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
