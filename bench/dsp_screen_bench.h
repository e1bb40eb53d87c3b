// What the real-time filter screens' benchmarks share: ten delay values typed and ten tweak-bar
// steps while the screen's stream plays at the device's pace, each a redesign timed on its own,
// with the stream's counters; and the program closed again.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/shutdown.h"
#include "dsp/screens/dsp_screen_common.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "resources/dialog_digi_filter.h"
#include "shell/frame.h"

namespace kv::dsp_screen_bench {

using Clock = std::chrono::steady_clock;

// Pumps the program's messages for `ms` of wall time.
inline void PlayFor(int32_t ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    plat::PumpMessages();
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

// Start, half a second of play, ten delay edits of `delayEdit` and ten tweak steps 150 ms apart,
// Stop; the longest redesign and the stream's counters.
inline void RedesignWhilePlaying(benchmark::State& state, plat::Hwnd dialog, int32_t delayEdit,
                                 const DspScreenState& screen) {
  double longest = 0.0;
  auto since = [](Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  };
  for (auto _ : state) {
    plat::PressButton(dialog, kDspStart);
    PlayFor(500);
    // One character each: one redesign per edit.
    const char* delays[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    for (int32_t step = 0; step < 10; ++step) {
      auto t0 = Clock::now();
      plat::ReplaceText(dialog, delayEdit, delays[step]);
      longest = std::max(longest, since(t0));
      PlayFor(150);
      t0 = Clock::now();
      plat::SendMessage(dialog, plat::Msg::HScroll, plat::MakeWParam(plat::kScrollPageDown, 0),
                        plat::LParam(plat::GetDlgItem(dialog, kDspTweakBar)));
      longest = std::max(longest, since(t0));
      PlayFor(150);
    }
    plat::PressButton(dialog, kDspStop);
  }
  state.counters["longest_redesign_ms"] = longest;
  state.counters["underruns"] = double(screen.stream.underruns);
  state.counters["overruns"] = double(screen.stream.overruns);
  state.counters["longest_block_ms"] = screen.stream.longestBlockMs;
}

// The screen and the program closed, the folder removed.
inline void CloseProgram(plat::Hwnd dialog, const char* folder) {
  plat::DestroyWindow(dialog);
  Teardown();
  if (FrameWindow != nullptr && plat::IsWindow(FrameWindow)) plat::DestroyWindow(FrameWindow);
  plat::RunMessageLoop();
  plat::ClearMessageBoxRecord();
  std::filesystem::remove_all(folder);
}

}  // namespace kv::dsp_screen_bench
