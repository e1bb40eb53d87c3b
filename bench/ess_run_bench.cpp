// "Run ESS" of the sweep page's SPL run on the virtual loopback (identity device, 24 bits,
// 48 kHz, real-time pacing as a card plays), for the lengths 65536, 131072 and 262144: the
// wall time from the start of the run to the end of its processing, beside the sweep's own
// length (the time no run can beat) and the aim of at most the sweep plus 1.5 s plus the
// processing. Counters: wall_s, recorded_s (what the progress strip says), sweep_s,
// processing_s (the capture's message to the end of the processing), and ratio = wall_s /
// (sweep_s + 1.5 + processing_s). A run recorded 25.8 s (16 bits) or 12.9 s (24 bits)
// whatever the sweep before it stopped after the frames its deconvolution reads.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>

#include "bench/offscreen_main.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/ess_deconvolution.h"
#include "measurement/processing/ess_run.h"
#include "measurement/processing/ess_settings.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/audio.h"
#include "platform/window.h"
#include "records/driver_record.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point g_captureArrived;
Clock::time_point g_processed;

plat::LResult EssBenchPageProc(plat::Hwnd w, plat::Message m, plat::WParam wp, plat::LParam lp) {
  switch (m) {
    case plat::Msg::WaveInData:
      g_captureArrived = Clock::now();
      kv::OnEssCaptureDone(w, lp);
      g_processed = Clock::now();
      return 0;
    case plat::Msg::WaveOutDone:
      kv::OnEssPlayDone(w, lp);
      return 0;
    case plat::kMsgWaveProblem:
      kv::OnEssStreamProblem(w);
      return 0;
    default:
      return plat::DefWindowProc(w, m, wp, lp);
  }
}

// The program's stores, the sweep page's blocks and a page that takes the run's messages, made
// once for every length.
plat::Hwnd BenchPage() {
  static plat::Hwnd page = nullptr;
  static std::unique_ptr<kv::DriverRecord> record;
  if (page != nullptr) return page;
  if (kv::PreferencesRecordPtr == nullptr) kv::AllocateGlobalBuffers();
  kv::AllocateMeasurementBuffers();
  kv::InitPreferenceWorkingValues();
  kv::ComputeSystemFrequencyGrid(kv::FrequencyRangeCodes[0], kv::FrequencyRangeCodes[1], 800);
  record = std::make_unique<kv::DriverRecord>();
  std::memset(record.get(), 0, sizeof(kv::DriverRecord));
  kv::CurrentDriverRecord = record.get();
  if (!kv::AllocateEssWorkBlocks()) return nullptr;
  kv::Preferences.waveInDevice = plat::VirtualLoopbackInDevice();
  kv::Preferences.waveOutDevice = plat::VirtualLoopbackOutDevice();
  kv::Preferences.sampleWidth = 1;
  kv::Preferences.swapCardInputs = 0;
  kv::Preferences.mixerControl = 0;
  plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
  plat::SetVirtualPacing(plat::VirtualPacing::RealTime);
  plat::WindowClass wc;
  wc.name = "EssRunBenchPage";
  wc.proc = EssBenchPageProc;
  plat::RegisterClass(wc);
  page = plat::CreateWindow("EssRunBenchPage", "page", 0, 0, 0, 100, 100, nullptr);
  return page;
}

void BM_EssRunWallTime(benchmark::State& state) {
  const plat::Hwnd page = BenchPage();
  if (page == nullptr) {
    state.SkipWithError("no work blocks");
    return;
  }
  kv::EssSettings = kv::EssAcquisitionSettings{};
  kv::EssSettings.rateIndex = 1;
  kv::EssSettings.lengthIndex = int32_t(state.range(0));
  kv::EssSettings.outputLevel = 30;
  double recorded = 0.0, processing = 0.0, wall = 0.0;
  bool refused = false;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!kv::StartEssRun(page, kv::EssRunKind::Spl)) {
      state.SkipWithError("the run did not start");
      break;
    }
    recorded = kv::WaveIoState.inputHeader1.bufferLength / 8.0 / 48000.0;
    while (kv::EssRun.busy != 0 || kv::EssRunUnderWay()) {
      plat::PumpMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    wall = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(wall);
    processing = std::chrono::duration<double>(g_processed - g_captureArrived).count();
    refused |= kv::EssRun.inImpulseFlag == 0;
  }
  if (refused) state.SkipWithError("a run gave no impulse");
  const double sweep = kv::EssSweepSamples(1, int32_t(state.range(0))) / 48000.0;
  state.counters["recorded_s"] = recorded;
  state.counters["sweep_s"] = sweep;
  state.counters["processing_s"] = processing;
  state.counters["wall_s"] = wall;
  state.counters["ratio"] = wall / (sweep + 1.5 + processing);
}

BENCHMARK(BM_EssRunWallTime)
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
