// What the two phase linearizer screens' tests share: the started program with the stream on the
// virtual loopback and the controls driven as a user does, line-in noise on both sides, and the
// monitor's played sides against the direct convolution with the filter's taps (or, bypassed,
// against the input x 1/2, the filter's own level).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/testing/startup_fixture.h"
#include "dsp/solver/linearizer_filter.h"
#include "dsp/solver/tests/linearizer_closed_forms.h"
#include "dsp/screens/tests/stream_screen_test_support.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/stream_settings.h"

namespace kv::linearizer_screen_test {

// `frames` frames of noise (16-bit units within +-1500) on both sides of the line input, with a
// played tap of as many frames; the sides' samples into `side`.
inline void PlayLineInNoise(std::vector<int32_t> (&side)[2], size_t frames, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int32_t> u(-1500, 1500);
  auto lineIn = std::make_shared<std::vector<double>>();
  for (auto& s : side) s.clear();
  for (size_t n = 0; n < frames; ++n)
    for (auto& s : side) {
      s.push_back(u(rng));
      lineIn->push_back(s.back() / 32768.0);
    }
  plat::VirtualDutSettings dut;
  dut.lineIn = lineIn;
  dut.playedTapFrames = int64_t(frames);
  plat::SetVirtualDutSettings(dut);
}

// Both played sides, 1024 frames from frame 8192 on (the convolver's history then holds nothing
// of earlier runs), equal their input through `taps` within 2 LSB at the latency found on side
// 0. Returns that latency (-1, with a failure, when the filtered noise is not found).
inline int64_t ExpectBothSidesConvolved(const std::vector<int32_t> (&side)[2],
                                        const std::vector<double>& taps) {
  constexpr size_t kFrom = 8 * 1024, kCompared = 1024;
  const auto tap = plat::VirtualPlayedTap();
  EXPECT_EQ(tap.size(), 2u);
  if (tap.size() != 2) return -1;
  // Found from the filter's main tap on (its lead), where the filtered noise has its level.
  size_t lead = 0;
  for (size_t n = 0; n < taps.size(); ++n)
    if (std::fabs(taps[n]) > std::fabs(taps[lead])) lead = n;
  const int64_t found = stream_screen_test::PlayedLatency(
      tap[0], stream_screen_test::PlayedConvolution(side[0], taps, 1.0, lead, lead + 300), 2);
  EXPECT_GE(found, 0) << "the filtered noise was not found";
  if (found < 0) return -1;
  const int64_t latency = found - int64_t(lead);
  for (int32_t s = 0; s < 2; ++s) {
    const std::vector<int64_t> want =
        stream_screen_test::PlayedConvolution(side[s], taps, 1.0, kFrom, kFrom + kCompared);
    int32_t bad = 0;
    for (size_t n = 0; n < kCompared; ++n)
      bad += std::llabs(tap[size_t(s)][kFrom + n + size_t(latency)] - want[n]) > 2;
    EXPECT_EQ(bad, 0) << "side " << s;
  }
  return latency;
}

// Both played sides equal their input x 1/2 (truncated) within 1 LSB over the first 1024
// frames. Returns the latency (-1, with a failure, when not found).
inline int64_t ExpectBothSidesBypassed(const std::vector<int32_t> (&side)[2]) {
  constexpr size_t kCompared = 1024;
  const auto tap = plat::VirtualPlayedTap();
  EXPECT_EQ(tap.size(), 2u);
  if (tap.size() != 2) return -1;
  std::vector<int64_t> scaled[2];
  for (int32_t s = 0; s < 2; ++s)
    for (size_t n = 0; n < kCompared; ++n)
      scaled[s].push_back(int64_t(std::trunc(side[s][n] * 0.5)));
  const int64_t direct = stream_screen_test::PlayedLatency(tap[0], scaled[0], 1);
  EXPECT_GE(direct, 0) << "the scaled input was not found";
  if (direct < 0) return -1;
  for (int32_t s = 0; s < 2; ++s) {
    int32_t bad = 0;
    for (size_t n = 0; n < kCompared; ++n)
      bad += std::llabs(tap[size_t(s)][n + size_t(direct)] - scaled[s][n]) > 1;
    EXPECT_EQ(bad, 0) << "side " << s;
  }
  return direct;
}

// The program started with 16-bit streams on the virtual loopback, the tools' volume at 50, the
// range 20 Hz..20 kHz and the default ways; the screen of the test opened from its menu command,
// stopped and closed at the end.
class LinearizerScreenFixture : public kv::testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    ASSERT_NE(Start(), nullptr);
    stream_screen_test::UseVirtualLoopbackStream();
    SetDspToolsVolume(50);
    linearizer_closed_forms::UseTwentyHertzToTwentyKilohertz();
    LinearizerWays = DefaultLinearizerWaySettings();
    plat::ClearMessageBoxRecord();
  }

  void TearDown() override {
    if (dialog_ != nullptr && plat::IsWindow(dialog_)) {
      StopStream(ScreenStream());
      plat::DestroyWindow(dialog_);
    }
    plat::PumpMessages();
    plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
    StreamRunning = 0;
    LinearizerWays = DefaultLinearizerWaySettings();
    StartedProgram::TearDown();
  }

  // The stream of the screen under test.
  virtual SoundStream& ScreenStream() = 0;

  void OpenFromMenu(int32_t command, int32_t windowId) {
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, command));
    plat::PumpMessages();
    dialog_ = WindowHandle(windowId);
    ASSERT_NE(dialog_, nullptr);
  }

  void Press(int32_t id) { ASSERT_TRUE(plat::PressButton(dialog_, id)); }
  void Type(int32_t edit, const std::string& text) {
    ASSERT_TRUE(plat::ReplaceText(dialog_, edit, text));
  }
  void Select(int32_t list, int32_t row) { ASSERT_TRUE(plat::SelectRow(dialog_, list, row)); }
  std::vector<std::string> Messages() const {
    return plat::ShownMessageTexts();
  }
  void PlayNoise(size_t frames, uint32_t seed) { PlayLineInNoise(side_, frames, seed); }

  plat::Hwnd dialog_ = nullptr;
  std::vector<int32_t> side_[2];
};

}  // namespace kv::linearizer_screen_test
