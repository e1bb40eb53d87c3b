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
#include "bench/dsp_screen_bench.h"
#include "bench/offscreen_main.h"
#include "dsp/screens/digital_equalizer_screen.h"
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

  dsp_screen_bench::RedesignWhilePlaying(state, dialog, kDspDelay1 + 2, DigitalEqualizerScreen);
  dsp_screen_bench::CloseProgram(dialog, folder);
}
BENCHMARK(EqualizerRedesignsWhilePlaying)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv);
}
