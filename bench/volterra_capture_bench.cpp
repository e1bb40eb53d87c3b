// The Volterra screen's analysis of one captured block (32,768 stereo frames at 48 kHz: the sum
// of both channels windowed, the 65,536-point transform, the cell powers, the harmonics and the
// trace rows; no drawing) beside one ComplexFft of 65,536 points on the same windowed block. The
// block lasts 683 ms; the analysis must take well under a fifth of it, and at most about twice
// the transform alone.
//
// Sweep600Points runs the screen's sweep over grid points 0 to 600 (5 Hz to 1256 Hz at the
// preference range 5 Hz .. 5 kHz, 48 kHz, 24 bits) through the virtual loopback in fast pacing
// with the polynomial device y = x + 0.01 x^2 + 0.02 x^3: the whole sweep's time, and each
// captured block's handling as the screen does it (copy, queue again, analysis, the live
// spectrum drawn with markers, read-outs and meters, the point stored), median and largest, in
// ms and in % of the block's 683 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/offscreen_main.h"
#include "bench/pair_timing.h"
#include "measurement/processing/volterra_capture.h"
#include "measurement/processing/volterra_model.h"
#include "measurement/processing/volterra_sweep.h"
#include "measurement/screens/volterra_screen.h"
#include "measurement/screens/volterra_sweep_run.h"
#include "numerics/fft.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "records/driver_record.h"
#include "resources/dialog_volterra.h"
#include "store/global_store.h"
#include "store/preferences.h"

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

std::vector<double> g_capturedBlockMs;

// The screen's own procedure, each captured block's message of the running sweep timed (a
// block that comes after the sweep's end is ignored by the screen and not counted).
plat::LResult TimedVolterraDialog(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                  plat::LParam lParam) {
  if (message != plat::Msg::WaveInData || !kv::VolterraSweepRunning())
    return kv::VolterraDialog(dialog, message, wParam, lParam);
  const auto t0 = std::chrono::steady_clock::now();
  const plat::LResult r = kv::VolterraDialog(dialog, message, wParam, lParam);
  g_capturedBlockMs.push_back(
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  return r;
}

void BM_VolterraSweep600Points(benchmark::State& state) {
  if (kv::PreferencesRecordPtr == nullptr) kv::AllocateGlobalBuffers();
  auto record = std::make_unique<kv::DriverRecord>();
  std::memset(record.get(), 0, sizeof(kv::DriverRecord));
  kv::CurrentDriverRecord = record.get();
  kv::ResetPreferencesRecord(*kv::PreferencesRecordPtr);
  kv::PreferencesRecordPtr->nonLinearStart = 2;  // 5 Hz
  kv::PreferencesRecordPtr->nonLinearStop = 3;   // 5 kHz
  kv::Preferences.waveInDevice = plat::VirtualLoopbackInDevice();
  kv::Preferences.waveOutDevice = plat::VirtualLoopbackOutDevice();
  kv::Preferences.sampleWidth = 1;
  kv::Preferences.mixerControl = 0;
  kv::SetVolterraRateIndex(5);  // 48000
  kv::SetVolterraVolume(50);
  plat::VirtualDutSettings dut;
  dut.polynomial = {0.0, 1.0, 0.01, 0.02, 0.0, 0.0};
  dut.leftChannel = plat::VirtualLeftChannel::Silent;
  plat::SetVirtualDutSettings(dut);
  plat::SetVirtualPacing(plat::VirtualPacing::AsFastAsPossible);
  const plat::Hwnd dialog = plat::CreateDialog(kv::VolterraTemplate(), nullptr, TimedVolterraDialog);
  plat::ShowWindow(dialog, plat::kShowNormal);
  plat::ReplaceText(dialog, kv::kVolterraSweepFrom, "1.0");   // grid point 0
  plat::ReplaceText(dialog, kv::kVolterraSweepTo, "5000.0");  // past point 600
  plat::PumpMessages();
  double sweepSeconds = 0.0;
  for (auto _ : state) {
    g_capturedBlockMs.clear();
    const auto t0 = std::chrono::steady_clock::now();
    if (!plat::PressButton(dialog, kv::kVolterraSweep) || !kv::VolterraSweepRunning()) {
      state.SkipWithError("the sweep did not start");
      break;
    }
    while (kv::VolterraSweepRunning()) plat::PumpMessages();
    sweepSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(sweepSeconds);
  }
  std::vector<double> ms = g_capturedBlockMs;
  std::sort(ms.begin(), ms.end());
  const double blockMs = 1000.0 * kv::kVolterraBlockFrames / 48000.0;
  const double median = ms.empty() ? 0.0 : ms[ms.size() / 2];
  const float* f1 = kv::CurrentDriverRecord->volterra_curves[0];
  state.counters["points"] =
      double(std::count_if(f1, f1 + kv::kVolterraGridPoints, [](float v) { return v != 0.0f; }));
  state.counters["sweep_s"] = sweepSeconds;
  state.counters["blocks"] = double(ms.size());
  state.counters["block_ms_median"] = median;
  state.counters["block_ms_max"] = ms.empty() ? 0.0 : ms.back();
  state.counters["pct_of_block"] = 100.0 * median / blockMs;
  plat::DestroyWindow(dialog);
  kv::CurrentDriverRecord = nullptr;
}
BENCHMARK(BM_VolterraSweep600Points)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
