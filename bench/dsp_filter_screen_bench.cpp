// The "Digital Filter" screen playing live at the device's own pace (RealTime): the 3-way of
// crossover_network.h on a 2x2-way stream at 48 kHz (woofer on link 1, midrange and tweeter on
// link 2) with line-in noise, while ten delay values are typed and the tweak bar is stepped ten
// times, each a redesign of the filters the stream plays from its next block on. Counters: the
// longest redesign (ms; a block lasts 21.33 ms, the queue holds a few more), the underruns and
// overruns the virtual device reported, and the longest block handling.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/shutdown.h"
#include "app/startup.h"
#include "bench/crossover_network.h"
#include "bench/dsp_screen_bench.h"
#include "bench/offscreen_main.h"
#include "dsp/screens/digital_filter_screen.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "resources/dialog_digi_filter.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/digital_filter_settings.h"
#include "store/preferences.h"
#include "store/stream_settings.h"

namespace {

using namespace kv;

void RedesignsWhilePlaying(benchmark::State& state) {
  char folder[] = "/tmp/kv_df_bench_XXXXXX";
  if (::mkdtemp(folder) == nullptr || ::chdir(folder) != 0) {
    state.SkipWithError("folder");
    return;
  }
  StartKelvanora(plat::kShowNormal);
  ClearCad();
  bench_network::PlaceThreeWayWithDrivers();
  bench_network::FillDriverImpedance(*DriverSlotRecords[0], 5.6, 1.2);
  bench_network::FillDriverImpedance(*DriverSlotRecords[2], 6.2, 0.4);
  bench_network::FillDriverImpedance(*DriverSlotRecords[3], 4.8, 0.05);
  Preferences.waveInDevice = plat::VirtualLoopbackInDevice();
  Preferences.waveOutDevice = plat::VirtualLoopbackOutDevice();
  Preferences.mixerControl = 0;
  Preferences.sampleWidth = 0;
  SetStreamSampleRateIndex(5);
  ResetDigitalFilterSettings();
  DigitalFilterWayMode = 5;
  plat::SetVirtualPacing(plat::VirtualPacing::RealTime);
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-0.3, 0.3);
  auto lineIn = std::make_shared<std::vector<double>>(size_t(2 * 48000 * 20));
  for (double& v : *lineIn) v = u(rng);
  plat::VirtualDutSettings dut;
  dut.lineIn = lineIn;
  plat::SetVirtualDutSettings(dut);

  plat::ChooseMenuItem(FrameWindow, cmd::kDigitalFilter);
  plat::PumpMessages();
  const plat::Hwnd dialog = WindowHandle(kWinDigiFilter);
  plat::ReplaceText(dialog, kDspLink1, "1");
  plat::ReplaceText(dialog, kDspLink1 + 1, "2");
  plat::ReplaceText(dialog, kDspLink1 + 2, "2");
  plat::PressButton(dialog, kDspCalculate);
  plat::DoubleClickRow(dialog, kDspTweakList, 0);

  dsp_screen_bench::RedesignWhilePlaying(state, dialog, kDspDelay1 + 2, DigitalFilterScreen);
  dsp_screen_bench::CloseProgram(dialog, folder);
}
BENCHMARK(RedesignsWhilePlaying)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
