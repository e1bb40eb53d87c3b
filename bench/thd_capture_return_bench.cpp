// The THD/IMD analyser's capture return at 48 kHz on the open dialog: one 32,768-frame block of
// a 1 kHz tone with its second and third harmonics analysed, the input meter, both plot
// backgrounds restored from their copies and every curve and trace drawn (ShowThdBlock, what
// the handler does besides re-queuing the buffer), as a share of the block's 683 ms period
// (budget 3 %), THD and IMD mode, 16-bit and 24-in-32.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bench/offscreen_main.h"
#include "instruments/screens/thd_analyser.h"
#include "instruments/screens/thd_plots.h"
#include "instruments/signal/thd_analysis.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "resources/dialog_thd_analog.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace {

constexpr double kThdBenchRate = 48000.0;

// A block of F + H2 + H3 at full scale 0.3 on both channels.
std::vector<std::byte> ThdBenchBlock(bool is24In32, double f) {
  const int32_t frameBytes = is24In32 ? 8 : 4;
  std::vector<std::byte> block(size_t(kv::kThdBlockFrames) * size_t(frameBytes));
  for (int32_t n = 0; n < kv::kThdBlockFrames; ++n) {
    const double p = 2 * M_PI * f * n / kThdBenchRate;
    const double v = 0.3 * std::sin(p) + 0.002 * std::sin(2 * p) + 0.0002 * std::sin(3 * p);
    if (is24In32) {
      const int32_t s = int32_t(std::lround(v * 2147483648.0)) & ~0xFF;
      std::memcpy(block.data() + 8 * size_t(n), &s, 4);
      std::memcpy(block.data() + 8 * size_t(n) + 4, &s, 4);
    } else {
      const int16_t s = int16_t(std::lround(v * 32768.0));
      std::memcpy(block.data() + 4 * size_t(n), &s, 2);
      std::memcpy(block.data() + 4 * size_t(n) + 2, &s, 2);
    }
  }
  return block;
}

// range(0): 24-in-32; range(1): IMD mode.
void BM_ThdCaptureReturnShareOfBlock(benchmark::State& state) {
  if (kv::ThdImdCurves == nullptr) kv::AllocateGlobalBuffers();
  kv::ResetPreferencesRecord(*kv::PreferencesRecordPtr);
  const bool is24In32 = state.range(0) != 0;
  kv::ThdSettings = kv::ThdAnalyserSettingsRecord{};
  kv::ThdSettings.imdMode = int32_t(state.range(1));
  kv::ThdSettings.volume[1] = kv::ThdSettings.imdMode != 0 ? 25 : 0;
  const plat::Hwnd dialog = plat::CreateDialog(kv::ThdAnalogTemplate(), nullptr, kv::ThdAnalogDialog);
  plat::ShowWindow(dialog, plat::kShowNormal);
  plat::PumpMessages();
  // Every row shown, as after a Start with "Plot F2" .. "Plot F9" on.
  for (int32_t r = 0; r <= 10; ++r) {
    kv::ThdImdCurves[r][750] = 1.0f;
    const float pen[5] = {255, 200, 0, 1, 1};
    std::copy(pen, pen + 5, kv::ThdImdCurves[r] + 751);
  }
  const int32_t index = 400;
  const std::vector<std::byte> block = ThdBenchBlock(is24In32, kv::ThdGrid[size_t(index)]);
  std::vector<double> seconds;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    kv::ShowThdBlock(block, index, int32_t(kThdBenchRate), is24In32);
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    seconds.push_back(t);
    state.SetIterationTime(t);
  }
  std::nth_element(seconds.begin(), seconds.begin() + long(seconds.size() / 2), seconds.end());
  state.counters["share_of_block_pct"] =
      seconds[seconds.size() / 2] / (kv::kThdBlockFrames / kThdBenchRate) * 100.0;
  state.SetLabel(std::string(is24In32 ? "24-in-32" : "16-bit") + (state.range(1) != 0 ? ", IMD" : ", THD"));
  plat::DestroyWindow(dialog);
  plat::PumpMessages();
}
BENCHMARK(BM_ThdCaptureReturnShareOfBlock)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
