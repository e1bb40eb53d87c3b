// The "Room Correction" screen in the running program, opened from its menu command: a flat
// room designed into a +20 dB correction seen on the plot and in the filters' taps, line-in
// noise played through the virtual loopback against the direct convolution with the left and
// right taps and, with "Run EQ" off, against the input times the volume; the ripple dialog
// answered as a user clicks it while the player runs; the controls' bindings and refusals;
// the room file commands and the WAV files the player refuses.
#include "dsp/screens/room_correction_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "dsp/screens/tests/ranged_edit_cases.h"
#include "dsp/solver/room_correction_solve.h"
#include "dsp/solver/tests/linearizer_closed_forms.h"
#include "dsp/solver/tests/store_blocks.h"
#include "dsp/screens/tests/design_plot_test_support.h"
#include "dsp/screens/tests/stream_screen_test_support.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/audio.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/wav.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/command_ids.h"
#include "resources/dialog_cad_opt_targets.h"
#include "resources/dialog_room_correction.h"
#include "shell/child_creators.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/preferences.h"
#include "store/stream_settings.h"

namespace kv {
namespace room_correction_screen_test {

constexpr double kRcsPi = 3.141592653589793;

constexpr plat::Colour kRcsGreen = plat::Rgb(0, 164, 0);
// W = 830, H = 400: 4 pixels a dB, 0 dB at y = 160.
constexpr int32_t kRcsPlotW = 830;
constexpr int32_t kRcsPlotH = 400;

// The level of the taps at `hz` (48 kHz), dB.
double RcsTapsDb(const std::vector<double>& h, double hz) {
  std::complex<double> sum = 0.0;
  const double w = -2.0 * 3.14159265358979323846 * hz / 48000.0;
  for (size_t k = 0; k < h.size(); ++k) sum += h[k] * std::polar(1.0, w * double(k));
  return 20.0 * std::log10(std::abs(sum));
}

// One side's input through the taps, times the volume, truncated toward zero (16 bits), for
// the frames [from, from + count).
std::vector<int64_t> RcsConvolution(const std::vector<int32_t>& x, const std::vector<double>& h,
                                    double volume, size_t from, size_t count) {
  std::vector<int64_t> y(count, 0);
  for (size_t n = from; n < from + count; ++n) {
    double sum = 0.0;
    for (size_t k = 0; k <= std::min(n, h.size() - 1); ++k) sum += h[k] * x[n - k];
    y[n - from] = int64_t(std::trunc(std::clamp(sum * volume, -32767.0, 32767.0)));
  }
  return y;
}

class RoomCorrectionScreenTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    ASSERT_NE(Start(), nullptr);
    ASSERT_NE(RoomCorrection, nullptr);
    stream_screen_test::UseVirtualLoopbackStream();
    SetDspToolsVolume(50);
    FrequencyRangeCodes[0] = 4;  // 20 Hz
    FrequencyRangeCodes[1] = 5;  // 20 kHz
    InitRoomModelDefaults(4, 5);
    ResetRoomRipples();
    plat::ClearMessageBoxRecord();
  }

  void TearDown() override {
    if (dialog_ != nullptr && plat::IsWindow(dialog_)) {
      StopStream(RoomCorrectionScreen.stream);
      plat::DestroyWindow(dialog_);
    }
    plat::PumpMessages();
    plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
    StreamRunning = 0;
    ResetRoomRipples();
    StartedProgram::TearDown();
  }

  void OpenScreen() {
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kDigitalRoomCorrection));
    plat::PumpMessages();
    dialog_ = WindowHandle(kWinRoomCorrection);
    ASSERT_NE(dialog_, nullptr);
    ASSERT_NE(WindowHandle(kWinRoomCorrectionPlot), nullptr);
  }

  // The plot's client area made w x h by moving its frame.
  void ResizePlot(int32_t w, int32_t h) {
    const plat::Hwnd window = WindowHandle(kWinRoomCorrectionPlot);
    const plat::Rect outer = plat::GetWindowRect(window);
    const plat::Rect inner = plat::GetClientRect(window);
    plat::MoveWindow(window, 0, 0, w + outer.Width() - inner.Width(),
                     h + outer.Height() - inner.Height());
    plat::PumpMessages();
    ASSERT_EQ(ChildClientSize[kWinRoomCorrectionPlot].width, w);
  }

  void Press(int32_t id) { ASSERT_TRUE(plat::PressButton(dialog_, id)); }
  void Type(int32_t edit, const std::string& text) {
    ASSERT_TRUE(plat::ReplaceText(dialog_, edit, text));
  }
  std::string Text(int32_t id) const { return plat::GetDlgItemText(dialog_, id); }
  // A check box pressed until its flag is `on`.
  void Tick(int32_t id, const int32_t& flag, int32_t on) {
    if (flag != on) Press(id);
    ASSERT_EQ(flag, on);
  }
  std::vector<std::string> Messages() const {
    return plat::ShownMessageTexts();
  }

  // Line-in noise (16-bit units) on the sides `left` and `right` select, with a played tap.
  void PlayNoise(size_t frames, bool left, bool right, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int32_t> u(-1500, 1500);
    auto lineIn = std::make_shared<std::vector<double>>();
    for (auto& s : side_) s.clear();
    for (size_t n = 0; n < frames; ++n) {
      side_[0].push_back(left ? u(rng) : 0);
      side_[1].push_back(right ? u(rng) : 0);
      lineIn->push_back(side_[0].back() / 32768.0);
      lineIn->push_back(side_[1].back() / 32768.0);
    }
    plat::VirtualDutSettings dut;
    dut.lineIn = lineIn;
    dut.playedTapFrames = int64_t(frames);
    plat::SetVirtualDutSettings(dut);
  }

  // Pumps until the tap holds `frames` frames per channel; a generous guard against a hang.
  bool PumpUntilPlayed(size_t frames) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (;;) {
      const auto tap = plat::VirtualPlayedTap();
      if (!tap.empty() && tap[0].size() >= frames) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      plat::PumpMessages();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  // A flat room at -20 dB with no roll-off and tails out of the way, typed as a user does.
  void FlatRoom() {
    for (int32_t side : {kRoomLeft, kRoomRight})
      std::fill_n(RoomCorrection->Block(side, kRoomSpl), kRoomCurvePoints, -20.0f);
    for (int32_t first : {kRcLeftHighPassHz, kRcRightHighPassHz}) {
      Type(first, "0");
      Type(first + 1, "0");
      Type(first + 2, "1000000");
      Type(first + 3, "0");
    }
    Type(kRcTargetRollOff, "0");
    Type(kRcLeftDelay, "0");
    Type(kRcRightDelay, "0");
  }

  plat::Hwnd dialog_ = nullptr;
  std::vector<int32_t> side_[2];
};

// ---- End to end ------------------------------------------------------------------------------

// Menu 1304, a flat room at -20 dB typed in, "Plot EQ For Selected Channel": both filters are
// +20 dB (gain 10) and the plot shows the EQ at y = 80; noise on the left input alone plays as
// its direct convolution with the left taps on the left and silence on the right, the mirror
// for the right; with "Run EQ" off and the volume at 25 (factor 0.5) the outputs are the
// inputs halved, within 1 LSB, at the same latency.
TEST_F(RoomCorrectionScreenTest, AFlatRoomIsDesignedShownAndPlayedLive) {
  OpenScreen();
  EXPECT_EQ(plat::GetWindowText(dialog_), std::string("Digital EQ, In = ") +
                                              plat::kVirtualLoopbackName +
                                              ", Out = " + plat::kVirtualLoopbackName);
  ASSERT_NO_FATAL_FAILURE(ResizePlot(kRcsPlotW, kRcsPlotH));
  ASSERT_NO_FATAL_FAILURE(FlatRoom());
  RoomCorrectionRecord& r = *RoomCorrection;
  Tick(kRcPlotEq, r.plotEq, 1);
  Tick(kRcPlotEqualized, r.plotEqualized, 0);
  Tick(kRcPlotHbtPhase, r.plotHbtPhase, 0);
  Tick(kRcRunEq, r.runEq, 1);
  if (r.leftChannel != 1) Press(kRcLeftCh);
  Press(kRcPlotEqButton);
  EXPECT_TRUE(Messages().empty());
  plat::PumpMessages();
  const plat::Image picture = plat::CaptureClientArea(WindowHandle(kWinRoomCorrectionPlot));
  EXPECT_EQ(picture.Pixel(design_plot_test::Column(400, kRcsPlotW), 80), kRcsGreen);

  const std::vector<double> taps[2] = {LinkTaps(StoreDspBuffers(), 1),
                                       LinkTaps(StoreDspBuffers(), 2)};
  for (int32_t s = 0; s < 2; ++s)
    for (double hz : {100.0, 1000.0, 10000.0})
      EXPECT_NEAR(RcsTapsDb(taps[s], hz), 20.0, 0.2) << "side " << s << " at " << hz;

  constexpr size_t kFrames = 24 * 1024;
  constexpr size_t kCompared = 1024;
  int64_t latency = -1;
  for (int32_t s = 0; s < 2; ++s) {
    SCOPED_TRACE(s == 0 ? "left input" : "right input");
    PlayNoise(kFrames, s == 0, s == 1, 123u + uint32_t(s));
    Press(kRcStart);
    ASSERT_EQ(StreamRunning, 1);
    ASSERT_TRUE(PumpUntilPlayed(kFrames));
    Press(kRcStop);
    ASSERT_EQ(StreamRunning, 0);
    const auto tap = plat::VirtualPlayedTap();
    ASSERT_EQ(tap.size(), 2u);
    // The latency from the run's start; the comparison after eight blocks, when the
    // convolver's history holds nothing of the run before.
    latency = stream_screen_test::PlayedLatency(tap[size_t(s)], RcsConvolution(side_[s], taps[s], 1.0, 0, 300), 2);
    ASSERT_GE(latency, 0) << "the filtered noise was not found";
    constexpr size_t kFrom = 8 * 1024;
    const std::vector<int64_t> want = RcsConvolution(side_[s], taps[s], 1.0, kFrom, kCompared);
    int32_t bad = 0;
    for (size_t n = 0; n < kCompared; ++n) {
      const size_t at = kFrom + n + size_t(latency);
      bad += std::llabs(tap[size_t(s)][at] - want[n]) > 2;
      bad += std::llabs(tap[size_t(1 - s)][at]) > 1;
    }
    EXPECT_EQ(bad, 0);
  }
  EXPECT_TRUE(Messages().empty());

  // "Run EQ" off and the volume bar at 25.
  Press(kRcRunEq);
  EXPECT_EQ(r.runEq, 0);
  ASSERT_TRUE(plat::DragSlider(dialog_, kRcVolumeBar, 25));
  EXPECT_EQ(Text(kRcVolumeText), "Volume = 25");
  PlayNoise(kFrames, true, true, 7u);
  Press(kRcStart);
  ASSERT_TRUE(PumpUntilPlayed(kFrames));
  Press(kRcStop);
  const auto tap = plat::VirtualPlayedTap();
  std::vector<int64_t> halved[2];
  for (int32_t s = 0; s < 2; ++s)
    for (size_t n = 0; n < kCompared; ++n) halved[s].push_back(int64_t(side_[s][n] / 2));
  const int64_t direct = stream_screen_test::PlayedLatency(tap[0], halved[0], 1);
  ASSERT_GE(direct, 0);
  EXPECT_EQ(direct, latency) << "no added delay";
  for (int32_t s = 0; s < 2; ++s)
    for (size_t n = 0; n < kCompared; ++n)
      ASSERT_LE(std::llabs(tap[size_t(s)][n + size_t(direct)] - halved[s][n]), 1) << s << " " << n;
}

// "Plot EQ For Selected Channel" with no measurement ("Clear Plots") at the screen's defaults
// designs the target alone, as the roll-off's words say: the corrected response 0 dB up to
// "From:" 100 Hz, 2 dB less per decade up to "To:" 10 kHz, -4 dB above. By hand, at 4 pixels a
// dB with 0 dB at y = 160: the EQ (green) 0 dB at 30 Hz, -2 dB at 1 kHz (y = 168) and -4 dB at
// 19 kHz (y = 176), beyond the left channel's band (its low-pass tail at 9 kHz); the channel's
// HBT SPL (dark blue), the curve the EQ inverts, +2 dB at 1 kHz (y = 152).
TEST_F(RoomCorrectionScreenTest, WithNoMeasurementPlotEqDrawsTheTarget) {
  OpenScreen();
  ASSERT_NO_FATAL_FAILURE(ResizePlot(kRcsPlotW, kRcsPlotH));
  RoomCorrectionRecord& r = *RoomCorrection;
  if (r.leftChannel != 1) Press(kRcLeftCh);
  Press(kRcClearPlots);
  Tick(kRcPlotSpl, r.plotSpl, 1);
  Tick(kRcPlotHbtSpl, r.plotHbtSpl, 1);
  Tick(kRcPlotHbtPhase, r.plotHbtPhase, 0);
  Tick(kRcPlotEq, r.plotEq, 1);
  Tick(kRcPlotEqualized, r.plotEqualized, 0);
  Press(kRcPlotEqButton);
  EXPECT_TRUE(Messages().empty());
  plat::PumpMessages();
  const plat::Image picture = plat::CaptureClientArea(WindowHandle(kWinRoomCorrectionPlot));
  // The curve point nearest to f, and whether `colour` is drawn within a pixel of level `db`.
  const auto point = [](double f) {
    int32_t best = 0;
    for (int32_t j = 1; j < kRoomCurvePoints; ++j)
      if (std::abs(std::log(FrequencyGrid[j] / f)) < std::abs(std::log(FrequencyGrid[best] / f)))
        best = j;
    return best;
  };
  const auto drawnAt = [&](int32_t j, double db, plat::Colour colour) {
    const int32_t x = design_plot_test::Column(j, kRcsPlotW);
    const int32_t y = int32_t(std::lround(160.0 - 4.0 * db));
    for (int32_t dy = -1; dy <= 1; ++dy)
      if (picture.Pixel(x, y + dy) == colour) return true;
    return false;
  };
  const auto target = [](double f) {
    return -2.0 * std::log10(std::clamp(f, 100.0, 10000.0) / 100.0);
  };
  for (const double f : {30.0, 1000.0, 19000.0}) {
    const int32_t j = point(f);
    EXPECT_TRUE(drawnAt(j, target(FrequencyGrid[j]), kRcsGreen)) << "EQ at " << FrequencyGrid[j];
  }
  const int32_t j1k = point(1000.0);
  EXPECT_TRUE(drawnAt(j1k, -target(FrequencyGrid[j1k]), plat::Rgb(0, 0, 164))) << "HBT SPL";
}

// A room that rolls off below the band (the left one: a second-order high-pass at 35 Hz, its
// 12 dB per octave typed as the high-pass tail's slope) makes the correction lead by more than
// the 100 taps of a flat one, and the right channel (flat) leads by as much, so the two stay in
// time: both outputs are their inputs' direct convolutions with their taps at one latency, and
// the right output is its input delayed by that latency plus the lead: the correction adds the
// lead less 100 samples to the player's delay, on both channels alike.
TEST_F(RoomCorrectionScreenTest, ARoomThatRollsOffDelaysBothChannelsAlike) {
  OpenScreen();
  ASSERT_NO_FATAL_FAILURE(FlatRoom());
  RoomCorrectionRecord& r = *RoomCorrection;
  for (int32_t j = 0; j < kRoomCurvePoints; ++j) {
    const std::complex<double> s{0.0, FrequencyGrid[j] / 35.0};
    r.Block(kRoomLeft, kRoomSpl)[j] =
        float(20.0 * std::log10(std::abs(s * s / (s * s + std::sqrt(2.0) * s + 1.0))));
    r.Block(kRoomRight, kRoomSpl)[j] = 0.0f;
  }
  Type(kRcLeftHighPassHz + 1, "12");
  Tick(kRcRunEq, r.runEq, 1);
  Press(kRcPlotEqButton);
  ASSERT_TRUE(Messages().empty());
  const int32_t lead = RoomCorrectionFilterLead();
  EXPECT_GT(lead, 1000);
  const std::vector<double> taps[2] = {LinkTaps(StoreDspBuffers(), 1),
                                       LinkTaps(StoreDspBuffers(), 2)};

  constexpr size_t kFrames = 24 * 1024;
  constexpr size_t kFrom = 8 * 1024;
  constexpr size_t kCompared = 1024;
  PlayNoise(kFrames, true, true, 11u);
  Press(kRcStart);
  ASSERT_TRUE(PumpUntilPlayed(kFrames));
  Press(kRcStop);
  const auto tap = plat::VirtualPlayedTap();
  ASSERT_EQ(tap.size(), 2u);
  const std::vector<int64_t> want[2] = {RcsConvolution(side_[0], taps[0], 1.0, kFrom, kCompared),
                                        RcsConvolution(side_[1], taps[1], 1.0, kFrom, kCompared)};
  // The delay of the left output behind its convolution, found on 64 frames.
  int64_t latency = -1;
  for (size_t d = 0; latency < 0 && kFrom + d + kCompared <= tap[0].size(); ++d) {
    bool agree = true;
    for (size_t n = 0; n < 64 && agree; ++n) agree = std::llabs(tap[0][kFrom + d + n] - want[0][n]) <= 2;
    if (agree) latency = int64_t(d);
  }
  ASSERT_GE(latency, 0) << "the filtered noise was not found";
  int32_t bad[2] = {0, 0}, late = 0;
  for (size_t n = 0; n < kCompared; ++n) {
    const size_t at = kFrom + n + size_t(latency);
    for (int32_t s = 0; s < 2; ++s) bad[s] += std::llabs(tap[size_t(s)][at] - want[s][n]) > 2;
    late += std::llabs(tap[1][at] - side_[1][kFrom + n - size_t(lead)]) > 3;
  }
  EXPECT_EQ(bad[0], 0);
  EXPECT_EQ(bad[1], 0) << "the right channel at the left one's latency";
  EXPECT_EQ(late, 0) << "the right output is its input " << latency << " + " << lead
                     << " frames late";
}

// A room whose bass falls at 36 dB per octave below 30 Hz (a fourth- times a second-order
// Butterworth high-pass), its slope typed as the left tail's from 20 Hz: "Plot EQ For Selected
// Channel" designs a correction the taps cannot play from the band's bottom, and the plot says
// so in the design's own words ("Left Channel: Filter Misses The Design By ..."), the flat right
// channel nothing. Then modes and dips over second-order high-passes at 20 Hz (left) and 25 Hz
// (right), the tails typed as their slopes: each channel's line on the plot says the level and
// phase its taps play with the room's closed form within a tenth (24 and 16 degrees off at the
// band's bottom, once said as 9.3 and 11). The rooms made flat again, the next design plays and
// the lines are gone.
TEST_F(RoomCorrectionScreenTest, APlotEqTheTapsCannotPlayIsSaidOnThePlot) {
  OpenScreen();
  ASSERT_NO_FATAL_FAILURE(FlatRoom());
  RoomCorrectionRecord& r = *RoomCorrection;
  const auto highPass = [](double f, double corner, int32_t order) {
    const std::complex<double> s{0.0, f / corner};
    std::complex<double> b = 1.0;
    for (int32_t k = 0; k < order; ++k)
      b *= s - std::polar(1.0, kRcsPi / 2 + kRcsPi * (2 * k + 1) / (2.0 * order));
    return std::pow(s, order) / b;
  };
  for (int32_t j = 0; j < kRoomCurvePoints; ++j) {
    const double f = FrequencyGrid[j];
    r.Block(kRoomLeft, kRoomSpl)[j] =
        float(20.0 * std::log10(std::abs(highPass(f, 30.0, 4) * highPass(f, 30.0, 2))));
  }
  Type(kRcLeftHighPassHz, "20");
  Type(kRcLeftHighPassHz + 1, "36");
  const auto designedTexts = [this] {
    std::vector<plat::Dc::TracedText> texts;
    plat::Dc::TraceTexts(&texts);
    Press(kRcPlotEqButton);
    plat::PumpMessages();
    plat::Dc::TraceTexts(nullptr);
    std::vector<std::string> said;
    for (const plat::Dc::TracedText& t : texts) said.push_back(t.text);
    return said;
  };
  std::vector<std::string> texts = designedTexts();
  ASSERT_TRUE(Messages().empty());
  const std::string left = RoomCorrectionMissText(kRoomLeft);
  EXPECT_EQ(left.rfind("Left Channel: Filter Misses The Design By ", 0), 0u) << left;
  EXPECT_NE(std::find(texts.begin(), texts.end(), left), texts.end()) << left;
  EXPECT_EQ(RoomCorrectionMissText(kRoomRight), "");
  for (const std::string& t : texts) EXPECT_EQ(t.find("Right Channel"), std::string::npos) << t;

  // (s^2 + s sqrt(g) / Q + 1) / (s^2 + s / (Q sqrt(g)) + 1) at s = j f / centre: g at the centre.
  const auto peaking = [](double f, double centre, double db, double q) {
    const std::complex<double> s{0.0, f / centre};
    const double g = std::pow(10.0, db / 20.0);
    return (s * s + s * std::sqrt(g) / q + 1.0) / (s * s + s / (q * std::sqrt(g)) + 1.0);
  };
  const std::function<std::complex<double>(double)> rooms[2] = {
      [&](double f) {
        return peaking(f, 200.0, 9.0, 15.0) * peaking(f, 45.0, -4.0, 2.0) * highPass(f, 20.0, 2);
      },
      [&](double f) {
        return peaking(f, 45.0, 8.0, 6.0) * peaking(f, 110.0, -6.0, 4.0) * highPass(f, 25.0, 2);
      }};
  for (int32_t side : {kRoomLeft, kRoomRight}) {
    for (int32_t j = 0; j < kRoomCurvePoints; ++j)
      r.Block(side, kRoomSpl)[j] =
          float(20.0 * std::log10(std::abs(rooms[side](FrequencyGrid[j]))));
    const int32_t first = side == kRoomLeft ? kRcLeftHighPassHz : kRcRightHighPassHz;
    Type(first, "20");
    Type(first + 1, "12");
  }
  texts = designedTexts();
  ASSERT_TRUE(Messages().empty());
  for (int32_t side : {kRoomLeft, kRoomRight}) {
    SCOPED_TRACE(side == kRoomLeft ? "left" : "right");
    const std::string said = RoomCorrectionMissText(side);
    EXPECT_NE(std::find(texts.begin(), texts.end(), said), texts.end()) << said;
    const FirPlayedMiss& miss = RoomCorrectionFilterMiss(side);
    const linearizer_closed_forms::FilterDeviation played = linearizer_closed_forms::MeasurePlayed(
        LinkTaps(StoreDspBuffers(), side + 1), 48000.0, RoomCorrectionFilterLead(), miss.fromHz,
        miss.toHz, rooms[side], [](double) { return std::complex<double>(1.0); });
    EXPECT_GT(played.degrees, 10.0);
    linearizer_closed_forms::ExpectMissSaidAsMeasured(said, played);
  }

  for (int32_t side : {kRoomLeft, kRoomRight})
    std::fill_n(r.Block(side, kRoomSpl), kRoomCurvePoints, -20.0f);
  Type(kRcLeftHighPassHz + 1, "0");
  Type(kRcRightHighPassHz + 1, "0");
  texts = designedTexts();
  EXPECT_EQ(RoomCorrectionMissText(kRoomLeft), "");
  for (const std::string& t : texts) EXPECT_EQ(t.find("Misses"), std::string::npos) << t;
}

// ---- Screen ----------------------------------------------------------------------------------

TEST_F(RoomCorrectionScreenTest, EditsStoreAsTypedAndTheChannelBoxesToggle) {
  OpenScreen();
  RoomCorrectionRecord& r = *RoomCorrection;
  // The opening shows the record in the control table's formats.
  EXPECT_EQ(Text(kRcLeftHighPassHz + 1), [&] {
    char t[32];
    std::snprintf(t, sizeof t, "%.2f", double(r.tails[0].highPassSlope));
    return std::string(t);
  }());
  struct Typed {
    const char* text;
    float stored;
  };
  // A text that is no number is not taken: the delay stays the last one typed whole.
  const Typed typed[] = {{"1", 1.0f}, {"12", 12.0f}, {"12.", 12.0f}, {"12.5", 12.5f},
                         {"abc", 12.5f}, {"12.5", 12.5f}};
  for (const Typed& t : typed) {
    Type(kRcLeftDelay, t.text);
    EXPECT_FLOAT_EQ(r.delayMs[0], t.stored) << t.text;
  }
  EXPECT_EQ(Text(kRcLeftOffset), "430.0000") << "12.5 ms x 344 m/s";
  Type(kRcRightHighPassHz + 3, "-4.5");
  EXPECT_FLOAT_EQ(r.tails[1].lowPassSlope, -4.5f);
  Type(kRcTargetTo, "8000");
  EXPECT_FLOAT_EQ(r.rollOffToHz, 8000.0f);

  struct Toggle {
    int32_t pressed;
    int32_t left, right;
  };
  r.leftChannel = 1;
  r.rightChannel = 0;
  const int32_t both = r.bothChannels;
  const Toggle toggles[] = {{kRcLeftCh, 0, 1}, {kRcLeftCh, 1, 0}, {kRcRightCh, 0, 1},
                            {kRcRightCh, 1, 0}, {kRcRightCh, 0, 1}};
  for (const Toggle& t : toggles) {
    Press(t.pressed);
    EXPECT_EQ(r.leftChannel, t.left);
    EXPECT_EQ(r.rightChannel, t.right);
    EXPECT_EQ(plat::IsDlgButtonChecked(dialog_, kRcLeftCh), t.left == 1);
    EXPECT_EQ(r.bothChannels, both) << "independent";
  }
  Press(kRcBothChannels);
  EXPECT_EQ(r.bothChannels, both == 1 ? 0 : 1);
}

// "Plot EQ" refuses a target that boosts, left channel first, and leaves the filters as they
// were; tails of any slope (the room beyond the band) design. The correction follows the
// target beyond the band too: a roll-off of -2 dB per decade from 9.5 kHz to 20 kHz, above the
// left channel's band (its low-pass tail at 9 kHz), boosts the left channel all the same.
TEST_F(RoomCorrectionScreenTest, ATargetThatBoostsRefusesTheDesignLeftChannelFirst) {
  OpenScreen();
  struct Case {
    const char* leftHp;
    const char* leftLp;
    const char* rightHp;
    const char* rightLp;
    const char* rollOff;
    const char* from;
    const char* to;
    const char* message;  // nullptr: designed
  };
  const Case cases[] = {
      {"0", "-3", "0", "-6", "2", "100", "10000", nullptr},
      {"12", "24", "12", "24", "2", "100", "10000", nullptr},
      {"-6", "0.5", "0.5", "-12", "0", "100", "10000", nullptr},
      {"0", "-3", "0", "-6", "-2", "100", "10000", "Left Channel Will Boost Frequencies"},
      {"12", "24", "12", "24", "-2", "9500", "20000", "Left Channel Will Boost Frequencies"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leftHp + std::string(" ") + c.leftLp + " " + c.rightHp + " " + c.rightLp +
                 " roll-off " + c.rollOff + " from " + c.from + " to " + c.to);
    Type(kRcLeftHighPassHz + 1, c.leftHp);
    Type(kRcLeftHighPassHz + 3, c.leftLp);
    Type(kRcRightHighPassHz + 1, c.rightHp);
    Type(kRcRightHighPassHz + 3, c.rightLp);
    Type(kRcTargetRollOff, c.rollOff);
    Type(kRcTargetFrom, c.from);
    Type(kRcTargetTo, c.to);
    for (int32_t part = 0; part < 8; ++part)
      std::fill_n(StoreDspBuffers().filterPartitionSpectra[0][part], 4096, 0.0f);
    plat::ClearMessageBoxRecord();
    Press(kRcPlotEqButton);
    const bool designed = LinkTaps(StoreDspBuffers(), 1) != std::vector<double>(8192, 0.0);
    if (c.message == nullptr) {
      EXPECT_TRUE(Messages().empty());
      EXPECT_TRUE(designed);
    } else {
      ASSERT_EQ(Messages().size(), 1u);
      EXPECT_EQ(Messages()[0], c.message);
      EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
      EXPECT_FALSE(designed);
    }
  }
}

// While playing "Plot EQ" and "Clear Plots" do nothing and closing is refused; the ripple
// dialog still redesigns: two "Peak" presses give Qp/Qz = (1.0125/0.9875)^2, which moves the
// filters at 100 Hz by that ratio's level; after "Stop EQ" the screen closes.
TEST_F(RoomCorrectionScreenTest, WhilePlayingOnlyTheRipplesRedesign) {
  OpenScreen();
  ASSERT_NO_FATAL_FAILURE(FlatRoom());
  Press(kRcPlotEqButton);
  const double before = RcsTapsDb(LinkTaps(StoreDspBuffers(), 1), 100.0);
  PlayNoise(8 * 1024, true, true, 3u);
  Press(kRcStart);
  ASSERT_EQ(StreamRunning, 1);

  const std::vector<float> spl(RoomCorrection->Block(0, kRoomSpl),
                               RoomCorrection->Block(0, kRoomSpl) + kRoomCurvePoints);
  Press(kRcClearPlots);
  Type(kRcLeftHighPassHz + 1, "-12");
  Press(kRcPlotEqButton);
  EXPECT_TRUE(std::equal(spl.begin(), spl.end(), RoomCorrection->Block(0, kRoomSpl)));
  EXPECT_NEAR(RcsTapsDb(LinkTaps(StoreDspBuffers(), 1), 100.0), before, 1e-9);

  plat::QueueDialogAction([](plat::Hwnd ripples) {
    EXPECT_EQ(plat::GetDlgItemText(ripples, kRippleFrequency1), "100.0");
    plat::PressButton(ripples, kRipplePeak1);
    plat::PressButton(ripples, kRipplePeak1);
    plat::PressButton(ripples, kRippleDone);
  });
  Type(kRcLeftHighPassHz + 1, "0");
  Press(kRcAddRipples);
  const RoomRipple& p = RoomRippleSet.ripple[0];
  const double ratio = std::pow(1.0125 / 0.9875, 2.0);
  EXPECT_NEAR(double(p.qp) / double(p.qz), ratio, 1e-5);
  const double after = RcsTapsDb(LinkTaps(StoreDspBuffers(), 1), 100.0);
  EXPECT_NEAR(std::fabs(after - before), 20.0 * std::log10(ratio), 0.05);

  Press(kRcDone);
  plat::SendMessage(dialog_, plat::Msg::Close, 0, 0);
  EXPECT_TRUE(plat::IsWindow(dialog_));
  Press(kRcStart);  // a second Start does nothing
  EXPECT_EQ(StreamRunning, 1);
  Press(kRcStop);
  EXPECT_EQ(StreamRunning, 0);
  EXPECT_EQ(WaveIoState.waveIn, nullptr);
  Press(kRcStop);  // and Stop while idle
  Press(kRcDone);
  EXPECT_FALSE(plat::IsWindow(dialog_));
  EXPECT_EQ(WindowHandle(kWinRoomCorrection), nullptr);
  EXPECT_TRUE(Messages().empty());
}

// The menu command again while playing: the frame closes the room group, the player stops
// before its dialog goes, and the new screen finds the devices free.
// The room's "Add Ripples" left by "Done" or Escape while a centre still holds a typed text it
// has not left: one longer than the eleven characters its field keeps (never stored while typed,
// not even as its first eleven) or one out of range is named as leaving names it, the text before
// the keys comes back, the ripples keep their bytes and the dialog stays open. "Done" then
// closes it without a word.
TEST_F(RoomCorrectionScreenTest, RipplesDoneOverARefusedCentreNamesItAndStaysOpen) {
  OpenScreen();
  const auto ripples = [] {
    const auto* r = reinterpret_cast<const char*>(&RoomRippleSet);
    return std::vector<char>(r, r + sizeof RoomRippleSet);
  };
  const struct {
    const char* typed;
    const char* message;
    bool too_long;
  } cases[] = {
      {"200.00000001", "F1 200.00000001 Too Long (At Most 11 Characters)", true},
      {"2e3x", "F1 2e3x Out Of Range (1-98686.91 Hz)", false},
  };
  bool ran = false;
  std::vector<std::string> after_done;
  plat::QueueDialogAction([&](plat::Hwnd d) {
    ran = true;
    plat::BringWindowToTop(d);
    plat::PumpMessages();
    for (const auto& c : cases) {
      for (const bool escape : {false, true}) {
        SCOPED_TRACE(std::string(c.typed) + (escape ? " then Escape" : " then Done"));
        const std::vector<char> before = ripples();
        const std::string shown = plat::GetDlgItemText(d, kRippleFrequency1);
        plat::ClearMessageBoxRecord();
        ASSERT_TRUE(plat::ReplaceText(d, kRippleFrequency1, c.typed));
        EXPECT_TRUE(Messages().empty());
        if (c.too_long) {
          EXPECT_TRUE(ripples() == before) << RoomRippleSet.ripple[0].centreText;
        }
        if (escape)
          ASSERT_TRUE(plat::PressKey(plat::Key::Escape));
        else
          ASSERT_TRUE(plat::PressButton(d, kRippleDone));
        plat::PumpMessages();
        ASSERT_TRUE(plat::IsWindow(d));
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(plat::GetDlgItemText(d, kRippleFrequency1), shown);
        EXPECT_TRUE(ripples() == before);
      }
    }
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::PressButton(d, kRippleDone));
    after_done = Messages();
  });
  Press(kRcAddRipples);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(after_done.empty());
  EXPECT_STREQ(RoomRippleSet.ripple[0].centreText, "100.0");
}

TEST_F(RoomCorrectionScreenTest, ReopeningWhilePlayingStopsThePlayerFirst) {
  OpenScreen();
  PlayNoise(4096, true, true, 5u);
  Press(kRcStart);
  ASSERT_EQ(StreamRunning, 1);
  const plat::Hwnd first = dialog_;
  OpenScreen();
  EXPECT_FALSE(plat::IsWindow(first));
  EXPECT_NE(dialog_, first);
  EXPECT_EQ(StreamRunning, 0);
  EXPECT_EQ(WaveIoState.waveIn, nullptr);
  EXPECT_EQ(WaveIoState.waveOut, nullptr);
  Press(kRcStart);
  EXPECT_EQ(StreamRunning, 1);
  EXPECT_TRUE(Messages().empty());
}

// Without the plot window "Left HBT" and "Right HBT" compute nothing; with it they do.
TEST_F(RoomCorrectionScreenTest, TheHbtButtonsNeedThePlotWindow) {
  OpenScreen();
  CloseWindows({kWinRoomCorrectionPlot});
  ASSERT_EQ(WindowHandle(kWinRoomCorrectionPlot), nullptr);
  for (int32_t side : {0, 1})
    std::fill_n(RoomCorrection->Block(side, kRoomResponseRe), kRoomCurvePoints, 7.0f);
  Press(kRcLeftHbt);
  Press(kRcRightHbt);
  for (int32_t side : {0, 1})
    EXPECT_EQ(RoomCorrection->Block(side, kRoomResponseRe)[300], 7.0f) << side;
  CreateRoomCorrectionWindow();
  Press(kRcLeftHbt);
  EXPECT_NE(RoomCorrection->Block(0, kRoomResponseRe)[300], 7.0f);
  EXPECT_EQ(RoomCorrection->Block(1, kRoomResponseRe)[300], 7.0f);
}

// ---- Files -----------------------------------------------------------------------------------

// A room file saved with 20 Hz .. 20 kHz opened under another range: the mismatch warning,
// the screen made, the file's name in the frame title; an open screen keeps what it shows.
TEST_F(RoomCorrectionScreenTest, OpeningARoomFileShowsTheScreen) {
  const std::string path = folder_ + "/room.cor";
  RoomCorrection->delayMs[0] = 2.5f;
  plat::QueueFileAnswer(path);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kSaveRoomFile));
  FrequencyRangeCodes[1] = 6;
  RoomCorrection->delayMs[0] = 0.0f;
  plat::ClearMessageBoxRecord();
  plat::QueueFileAnswer(path);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kOpenRoomFile));
  plat::PumpMessages();
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
  dialog_ = WindowHandle(kWinRoomCorrection);
  ASSERT_NE(dialog_, nullptr);
  EXPECT_NE(WindowHandle(kWinRoomCorrectionPlot), nullptr);
  EXPECT_EQ(Text(kRcLeftDelay), "2.5000");
  EXPECT_NE(plat::GetWindowText(FrameWindow).find("room.cor"), std::string::npos);

  RoomCorrection->delayMs[0] = 9.0f;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(RoomCorrection), sizeof(RoomCorrectionRecord));
  RoomCorrection->delayMs[0] = 0.0f;
  plat::QueueFileAnswer(path);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kOpenRoomFile));
  plat::PumpMessages();
  EXPECT_EQ(WindowHandle(kWinRoomCorrection), dialog_) << "the open screen stays";
  EXPECT_EQ(Text(kRcLeftDelay), "2.5000");
  EXPECT_FLOAT_EQ(RoomCorrection->delayMs[0], 9.0f);
}

// "Open Room File" while the screen and its plot are open: the plot shows the file's curves
// at once, not the ones the record held before (the file's left SPL at -20 dB, y = 240; the
// record's before at 0 dB, y = 160).
TEST_F(RoomCorrectionScreenTest, OpeningARoomFileRedrawsTheOpenPlot) {
  OpenScreen();
  ASSERT_NO_FATAL_FAILURE(ResizePlot(kRcsPlotW, kRcsPlotH));
  RoomCorrectionRecord& r = *RoomCorrection;
  if (r.leftChannel != 1) Press(kRcLeftCh);
  Tick(kRcPlotSpl, r.plotSpl, 1);
  for (const int32_t other : {kRcPlotHbtSpl, kRcPlotHbtPhase, kRcPlotEq, kRcPlotEqualized})
    if (plat::IsDlgButtonChecked(dialog_, other)) Press(other);
  const std::string path = folder_ + "/minus20.cor";
  std::fill_n(r.Block(kRoomLeft, kRoomSpl), kRoomCurvePoints, -20.0f);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(&r), sizeof(RoomCorrectionRecord));
  std::fill_n(r.Block(kRoomLeft, kRoomSpl), kRoomCurvePoints, 0.0f);
  Press(kRcLeftCh);
  Press(kRcLeftCh);  // back on the left channel, the plot drawn again
  const plat::Hwnd plot = WindowHandle(kWinRoomCorrectionPlot);
  const int32_t x = design_plot_test::Column(400, kRcsPlotW);
  const plat::Colour magenta = plat::Rgb(255, 0, 255);
  ASSERT_EQ(plat::CaptureClientArea(plot).Pixel(x, 160), magenta);
  plat::QueueFileAnswer(path);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kOpenRoomFile));
  plat::PumpMessages();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(WindowHandle(kWinRoomCorrectionPlot), plot);
  const plat::Image picture = plat::CaptureClientArea(plot);
  EXPECT_EQ(picture.Pixel(x, 240), magenta);
  EXPECT_NE(picture.Pixel(x, 160), magenta);
}

// WAV files other than 48000 Hz, 2 channels, 16 bits: the text in a plain box, nothing opened;
// "Read WAV File" cannot change while playing.
TEST_F(RoomCorrectionScreenTest, TheWavFilesOfOtherLayoutsAreRefused) {
  OpenScreen();
  Press(kRcReadWav);
  ASSERT_EQ(WavFileSource, 1);
  stream_screen_test::ExpectWavFilesRefused(dialog_, kRcStart, folder_,
                                            {{44100, 2, 16, "Sampling = 44100"},
                                             {48000, 2, 24, "Bits Per Channel = 24"},
                                             {48000, 1, 16, "Channels = 1"}});
  Press(kRcReadWav);
  PlayNoise(4096, true, true, 1u);
  Press(kRcStart);
  ASSERT_EQ(StreamRunning, 1);
  Press(kRcReadWav);
  EXPECT_EQ(WavFileSource, 0) << "the running stream keeps its source";
  EXPECT_FALSE(plat::IsDlgButtonChecked(dialog_, kRcReadWav));
}

// Every edit bound to the record, a text typed key by key into it as it stands: while typed
// nothing is said; leaving it (the focus moved to a button, as a click does) with a refused text
// says the edit's message and puts back the text it had, and the record is byte for byte as it
// was; "Plot EQ" then designs the EQ it designed before. The ends of each range are taken.
TEST_F(RoomCorrectionScreenTest, EachEditTakesOnlyAWholeNumberInItsRange) {
  OpenScreen();
  ASSERT_NO_FATAL_FAILURE(FlatRoom());
  Press(kRcPlotEqButton);
  ASSERT_TRUE(Messages().empty());
  const auto recordBytes = [] {
    const auto* b = reinterpret_cast<const unsigned char*>(RoomCorrection);
    return std::vector<unsigned char>(b, b + sizeof(RoomCorrectionRecord));
  };
  const std::vector<unsigned char> designed = recordBytes();
  const dsp_test::RangedEdit fields[] = {
      {kRcLeftHighPassHz, "To", "(0-1e+06 Hz)", {{"-1", "-1"}, {"2e6", "2e+06"}}, {"0", "1000000"}},
      {kRcRightHighPassHz + 1, "Slope", "(-200-200 dB)", {{"-201", "-201"}, {"700", "700"}},
       {"-200", "200"}},
      {kRcLeftHighPassHz + 2, "From", "(0-1e+06 Hz)", {{"-0.5", "-0.5"}, {"1000001", "1000001"}},
       {"0", "1000000"}},
      {kRcRightDelay, "Delay", "(-1000-1000 ms)", {{"-1001", "-1001"}, {"1e4", "10000"}},
       {"-1000", "1000"}},
      {kRcTargetFrom, "From", "(1-98686.91 Hz)", {{"0", "0"}, {"98687", "98687"}}, {"1", "98686.91"}},
      {kRcTargetTo, "To", "(1-98686.91 Hz)", {{"0.5", "0.5"}, {"1e5", "100000"}}, {"1", "98686.91"}},
      {kRcTargetRollOff, "Roll-off", "(-200-200 dB)", {{"-200.5", "-200.5"}, {"201", "201"}},
       {"-200", "200"}},
  };
  const auto leave = [&] {
    plat::SetFocus(plat::GetDlgItem(dialog_, kRcPlotEqButton));
    plat::PumpMessages();
  };
  for (const dsp_test::RangedEdit& f : fields) {
    const auto refused = dsp_test::RefusedTexts(f);
    const std::string opening = Text(f.id);
    for (const auto& [typed, message] : refused) {
      SCOPED_TRACE(::testing::Message() << f.name << " typed \"" << typed << "\"");
      plat::ClearMessageBoxRecord();
      Type(f.id, typed);
      EXPECT_TRUE(Messages().empty());
      leave();
      EXPECT_EQ(Messages(), std::vector<std::string>{message});
      EXPECT_EQ(Text(f.id), opening);
      EXPECT_TRUE(recordBytes() == designed);
      plat::ClearMessageBoxRecord();
      Press(kRcPlotEqButton);
      EXPECT_TRUE(Messages().empty());
      EXPECT_TRUE(recordBytes() == designed);
    }
    for (const char* typed : f.ends) {
      SCOPED_TRACE(::testing::Message() << f.name << " typed \"" << typed << "\"");
      plat::ClearMessageBoxRecord();
      Type(f.id, typed);
      leave();
      EXPECT_TRUE(Messages().empty());
      EXPECT_EQ(Text(f.id), typed);
    }
    Type(f.id, opening);
    leave();
  }
  // A value a room correction file gave the record is checked before a design or a start.
  plat::ClearMessageBoxRecord();
  Press(kRcPlotEqButton);
  const std::vector<unsigned char> again = recordBytes();
  RoomCorrection->delayMs[0] = 1e30f;
  const std::vector<unsigned char> spoiled = recordBytes();
  for (int32_t command : {kRcPlotEqButton, kRcLeftHbt, kRcStart}) {
    SCOPED_TRACE(command);
    plat::ClearMessageBoxRecord();
    Press(command);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Delay 1e+30 Out Of Range (-1000-1000 ms)"});
    EXPECT_TRUE(recordBytes() == spoiled);
    EXPECT_EQ(StreamRunning, 0);
  }
  RoomCorrection->delayMs[0] = 0.0f;
  plat::ClearMessageBoxRecord();
  Press(kRcPlotEqButton);
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(recordBytes() == again);
}

}  // namespace room_correction_screen_test
}  // namespace kv
