// The "Digital Equalizer" screen playing live at the device's own pace (RealTime): the 3-way of
// crossover_network.h with its drivers' responses on a 2x3-way stream at 48 kHz (the three
// drivers equalized on links 1, 2 and 3) with line-in noise, while ten delay values are typed
// and the tweak bar is stepped ten times, each a redesign of the filters the stream plays from
// its next block on. Counters: the longest redesign (ms; a block lasts 21.33 ms), the underruns
// and overruns the virtual device reported, and the longest block handling.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "app/shutdown.h"
#include "app/startup.h"
#include "bench/crossover_network.h"
#include "bench/offscreen_main.h"
#include "dsp/digital_equalizer_screen.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "resources/dialog_digi_equalizer.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/digital_filter_settings.h"
#include "store/equalizer_settings.h"
#include "store/preferences.h"
#include "store/stream_settings.h"

namespace {

using namespace kv;
using Clock = std::chrono::steady_clock;

void PumpFor(int32_t ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    plat::PumpMessages();
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

double MsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void EqualizerRedesignsWhilePlaying(benchmark::State& state) {
  char folder[] = "/tmp/kv_de_bench_XXXXXX";
  if (::mkdtemp(folder) == nullptr || ::chdir(folder) != 0) {
    state.SkipWithError("folder");
    return;
  }
  StartKelvanora(plat::kShowNormal);
  ClearCad();
  bench_network::PlaceThreeWayWithDrivers();
  const double corners[] = {35.0, 0.0, 300.0, 1200.0};
  for (int32_t s : {0, 2, 3}) {
    DriverRecord& d = *DriverSlotRecords[s];
    bench_network::FillDriverResponse(d, corners[s]);
    for (int32_t i = 0; i < kGridPoints; i++)
      d.curves.spl_db[i] =
          float(88.0 + 10.0 * std::log10(double(d.curves.spl_real[i]) * d.curves.spl_real[i] +
                                         double(d.curves.spl_imag[i]) * d.curves.spl_imag[i]));
  }
  Preferences.waveInDevice = plat::VirtualLoopbackInDevice();
  Preferences.waveOutDevice = plat::VirtualLoopbackOutDevice();
  Preferences.mixerControl = 0;
  Preferences.sampleWidth = 0;
  SetStreamSampleRateIndex(5);
  ResetEqualizerSettings();
  plat::SetVirtualPacing(plat::VirtualPacing::RealTime);
  std::mt19937 rng(119);
  std::uniform_real_distribution<double> u(-0.3, 0.3);
  auto lineIn = std::make_shared<std::vector<double>>(size_t(2 * 48000 * 20));
  for (double& v : *lineIn) v = u(rng);
  plat::VirtualDutSettings dut;
  dut.lineIn = lineIn;
  plat::SetVirtualDutSettings(dut);

  plat::ChooseMenuItem(FrameWindow, cmd::kDigitalEqualizer);
  plat::PumpMessages();
  const plat::Hwnd dialog = WindowHandle(kWinDigiEqualizer);
  for (int32_t d = 0; d < 3; ++d) plat::ReplaceText(dialog, kDspLink1 + d, std::to_string(d + 1));
  plat::PressButton(dialog, kDspWay2 + 1);
  plat::PressButton(dialog, kDspCalculate);
  plat::DoubleClickRow(dialog, kDspTweakList, 0);
  if (!plat::ShownMessageBoxes().empty()) {
    state.SkipWithError(plat::ShownMessageBoxes()[0].text.c_str());
    return;
  }

  double longest = 0.0;
  for (auto _ : state) {
    plat::PressButton(dialog, kDspStart);
    PumpFor(500);
    // One character each: one redesign per edit.
    const char* delays[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    for (int32_t step = 0; step < 10; ++step) {
      auto t0 = Clock::now();
      plat::ReplaceText(dialog, kDspDelay1 + 2, delays[step]);
      longest = std::max(longest, MsSince(t0));
      PumpFor(150);
      t0 = Clock::now();
      plat::SendMessage(dialog, plat::Msg::HScroll, plat::MakeWParam(plat::kScrollPageDown, 0),
                        plat::LParam(plat::GetDlgItem(dialog, kDspTweakBar)));
      longest = std::max(longest, MsSince(t0));
      PumpFor(150);
    }
    plat::PressButton(dialog, kDspStop);
  }
  state.counters["longest_redesign_ms"] = longest;
  state.counters["underruns"] = double(DigitalEqualizerScreen.stream.underruns);
  state.counters["overruns"] = double(DigitalEqualizerScreen.stream.overruns);
  state.counters["longest_block_ms"] = DigitalEqualizerScreen.stream.longestBlockMs;

  plat::DestroyWindow(dialog);
  Teardown();
  if (FrameWindow != nullptr && plat::IsWindow(FrameWindow)) plat::DestroyWindow(FrameWindow);
  plat::RunMessageLoop();
  plat::ClearMessageBoxRecord();
  std::filesystem::remove_all(folder);
}
BENCHMARK(EqualizerRedesignsWhilePlaying)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
