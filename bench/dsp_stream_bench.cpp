// The stream's work per block for 8 channels at 24 bits, from memory: the
// source block's copy out of a capture buffer as TakeSourceBlock makes it,
// ConvolveBlock, and one playback buffer refilled from the queues
// (DrainOutputQueue); the device calls that queue the buffers again are
// RealTimeStream30s's part. Counter:
// the block's time in % of the 21.33 ms block period at 48 kHz (aim: under 5).
//
// RealTimeStream30s streams 30 s of line-in noise at the device's own pace
// (RealTime) through a 2x4-way plan at 24 bits and 48 kHz and reports the
// underruns and overruns the device saw and the longest block handling.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "bench/offscreen_main.h"
#include "dsp/solver/sound_stream.h"
#include "numerics/fft.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/audio.h"
#include "platform/window.h"
#include "store/global_store.h"
#include "store/preferences.h"
#include "store/stream_settings.h"

namespace {

using namespace kv;

constexpr double kDspStreamBlockPeriodUs = 1e6 * 1024.0 / 48000.0;

SoundStream* g_benchStream = nullptr;

plat::LResult StreamBenchOwner(plat::Hwnd w, plat::Message m, plat::WParam wp, plat::LParam lp) {
  if (g_benchStream != nullptr && SoundStreamMessage(*g_benchStream, w, m, wp, lp)) return 0;
  return plat::DefWindowProc(w, m, wp, lp);
}

// The store, four links of decaying noise taps, the virtual device chosen,
// 24-bit streams at 48 kHz with all four links on, and an owner window.
plat::Hwnd SetUpStreamBench() {
  static plat::Hwnd owner = nullptr;
  if (owner != nullptr) return owner;
  AllocateMeasurementBuffers();
  const DspBuffers b = StoreDspBuffers();
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int32_t l = 0; l < 4; ++l)
    for (int32_t p = 0; p < 8; ++p) {
      float* part = b.filterPartitionSpectra[l][p];
      std::fill_n(part, 4096, 0.0f);
      for (int32_t j = 0; j < 1024; ++j) part[2 * j] = 0.01f * u(rng);
      ComplexFft(4096, -1, part, SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
    }
  Preferences.waveInDevice = plat::VirtualLoopbackInDevice();
  Preferences.waveOutDevice = plat::VirtualLoopbackOutDevice();
  Preferences.sampleWidth = 1;
  Preferences.mixerControl = 0;
  SetStreamSampleRateIndex(5);
  for (int32_t d = 0; d < 4; ++d) DriverOutputLink[d] = float(d + 1);
  plat::WindowClass wc;
  wc.name = "StreamBenchOwner";
  wc.proc = StreamBenchOwner;
  plat::RegisterClass(wc);
  owner = plat::CreateWindow("StreamBenchOwner", "owner", 0, 0, 0, 100, 100, nullptr);
  return owner;
}

ConvolverPlan EightChannels() {
  ConvolverPlan plan;
  plan.ways = 4;
  plan.volumePosition = 50;
  return plan;
}

void TakeConvolveDrain8x24(benchmark::State& state) {
  SetUpStreamBench();
  ConvolverPlan plan = EightChannels();
  plan.wordLength = 1;  // as a 24-bit stream fixes it at Start
  ResetConvolver(ConvolverResetStep::BeforeDevices);
  ResetConvolver(ConvolverResetStep::AfterStart);
  // A block of noise in the capture layout (24 bits in 32-bit words).
  std::vector<char> capture(8192), playback(8 * 1024 * 4);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int32_t> noise(-4000000, 4000000);
  for (size_t i = 0; i < capture.size(); i += 4) {
    const int32_t w = noise(rng) * 256;
    std::memcpy(capture.data() + i, &w, 4);
  }
  plat::WaveHeader out;
  out.data = playback.data();
  out.bufferLength = uint32_t(playback.size());
  const DspBuffers b = StoreDspBuffers();
  std::vector<double> us;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    std::memcpy(b.captureCopy, capture.data(), capture.size());
    ConvolveBlock(b.captureCopy, plan);
    DrainOutputQueue(out, plan);
    us.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    benchmark::ClobberMemory();
  }
  std::sort(us.begin(), us.end());
  const double median = us.empty() ? 0.0 : us[us.size() / 2];
  state.counters["block_us_median"] = median;
  state.counters["pct_of_block_period"] = 100.0 * median / kDspStreamBlockPeriodUs;
}
BENCHMARK(TakeConvolveDrain8x24)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void RealTimeStream30s(benchmark::State& state) {
  const plat::Hwnd owner = SetUpStreamBench();
  constexpr size_t kFrames = 30 * 48000;
  auto lineIn = std::make_shared<std::vector<double>>();
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> u(-0.4, 0.4);
  for (size_t i = 0; i < 2 * kFrames; ++i) lineIn->push_back(u(rng));
  for (auto _ : state) {
    SoundStream stream;
    g_benchStream = &stream;
    plat::VirtualDutSettings dut;
    dut.lineIn = lineIn;
    plat::SetVirtualDutSettings(dut);
    plat::SetVirtualPacing(plat::VirtualPacing::RealTime);
    if (!StartStream(stream, owner, EightChannels())) {
      state.SkipWithError("the stream did not start");
      return;
    }
    const int64_t blocks = int64_t(kFrames / 1024);
    while (stream.blocksConvolved < blocks && StreamRunning == 1) {
      plat::PumpMessages();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    plat::WaveStreamStatus in{}, out{};
    plat::WaveInGetStatus(WaveIoState.waveIn, &in);
    plat::WaveOutGetStatus(WaveIoState.waveOut, &out);
    StopStream(stream);
    plat::PumpMessages();
    g_benchStream = nullptr;
    state.counters["blocks"] = double(stream.blocksConvolved);
    state.counters["underruns"] = double(std::max(out.underruns, stream.underruns));
    state.counters["overruns"] = double(std::max(in.overruns, stream.overruns));
    state.counters["longest_block_ms"] = stream.longestBlockMs;
  }
  plat::SetVirtualPacing(plat::VirtualPacing::AsFastAsPossible);
  plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
}
BENCHMARK(RealTimeStream30s)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
