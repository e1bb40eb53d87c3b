// The turntable page's measurement path at one angle: the extraction of both impulses from a
// 24-bit capture (de-interleaving, the MLS run's processing, the set's impulses) beside the
// MLS page's own processing of the same capture, at order 18; and the extraction plus the
// conversion of the angle into its polar row, at orders 16 and 18.
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "bench/offscreen_main.h"
#include "bench/mls_loopback.h"
#include "bench/pair_timing.h"
#include "directivity/processing/turntable_acquisition.h"
#include "directivity/processing/turntable_link.h"
#include "measurement/processing/mls_buffers.h"
#include "measurement/processing/mls_processing.h"
#include "measurement/processing/mls_settings.h"
#include "data/driver_plot_mapping.h"
#include "numerics/mls.h"
#include "numerics/signals.h"
#include "platform/app.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace {

// The stores with a sequence of `order` in the play buffer and its loop-back recording.
struct TurntableBench {
  kv::MlsWorkBuffers b;
  std::vector<uint8_t> recording = std::vector<uint8_t>(kv::kRecordingBytes, 0);
  int32_t order;

  explicit TurntableBench(int32_t o) : order(o) {
    kv::AllocateGlobalBuffers();
    kv::AllocateMeasurementBuffers();
    kv::InitPreferenceWorkingValues();
    b = kv::StoreMlsBuffers();
    kv::MlsSettings = kv::MlsAcquisitionSettings{};
    kv::MlsSettings.length = order - 13;
    kv::MlsSettings.smoothing = 5;
    kv::ComputeDriverPlotFrequencyGrid(2, 7, 830, kv::FrequencyGrid, kv::FrequencyGridColumns);
    kvbench::GenerateLoopbackRecording(order, b, recording.data());
    kv::ResetTurntableState();
  }
  ~TurntableBench() {
    kv::FreeMeasurementBuffers();
    kv::FreeGlobalBuffers();
  }
  // The MLS page's processing of the capture.
  void Process() {
    std::fill_n(b.refSum, kv::kMlsTableValues, 0.0f);
    std::fill_n(b.inSum, kv::kMlsTableValues, 0.0f);
    kv::DeinterleaveOptions o;
    o.format24 = 1;
    kv::DeinterleaveRecording(recording.data(), o, b.ref, b.in);
    kv::SplProcessOptions opt;
    opt.order = order;
    const kv::SplProcessResult r = kv::ProcessSplCapture(opt, b);
    kv::MlsRun.refPeakIndex = r.refPeakIndex;
    kv::MlsRun.inPeakIndex = r.inPeakIndex;
  }
};

void BM_TurntableExtractVsMlsProcessingOrder18(benchmark::State& state) {
  TurntableBench t(18);
  kv::Turntable.autoRunActive = 0;
  kvbench::PairTiming timing;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {},
        [&] {
          t.Process();
          kv::ExtractTurntableImpulses(nullptr);
          benchmark::DoNotOptimize(kv::TurntableIrSet->reference[60]);
        },
        [&] {
          t.Process();
          benchmark::DoNotOptimize(t.b.ref[60]);
        });
  }
  timing.Report(state);
  state.SetLabel("ratio: turntable extraction / MLS page's processing, same capture");
}
BENCHMARK(BM_TurntableExtractVsMlsProcessingOrder18)->UseManualTime()->Unit(benchmark::kMillisecond);

// One angle of an automatic run: extraction, conversion, the polar row.
void BM_TurntableAngle(benchmark::State& state) {
  TurntableBench t(int32_t(state.range(0)));
  kv::Turntable.autoRunActive = 1;
  kv::Turntable.runAngle = 90;
  for (auto _ : state) {
    t.Process();
    kv::ExtractTurntableImpulses(nullptr);
    benchmark::DoNotOptimize(kv::TurntableIrSet->slots[18][60]);
  }
  kv::Turntable.autoRunActive = 0;
  state.SetLabel("extraction + conversion per angle");
}
BENCHMARK(BM_TurntableAngle)->Arg(16)->Arg(18)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
