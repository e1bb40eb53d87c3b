// What the tests of the real-time filter screens share: the stream on the virtual loopback,
// pumping until the played tap holds enough frames, the played value a direct convolution
// predicts, the latency of a played channel behind what it should play, and WAV files of any
// layout with the players' refusals of them.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/soundcard/sound_card.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "records/record_text.h"
#include "store/digital_filter_settings.h"
#include "store/preferences.h"
#include "store/stream_settings.h"

namespace kv::stream_screen_test {

// 16-bit streams at 48 kHz on the virtual loopback as fast as it goes, volume 50 (factor 1),
// the line input as the source, no mixer, "344.00" m/s.
inline void UseVirtualLoopbackStream() {
  Preferences.waveInDevice = plat::VirtualLoopbackInDevice();
  Preferences.waveOutDevice = plat::VirtualLoopbackOutDevice();
  Preferences.mixerControl = 0;
  Preferences.sampleWidth = 0;
  Preferences.referenceChannelSign = 1;
  Preferences.dataChannelSign = 1;
  CopyFieldText(Preferences.generalTexts[kSpeedOfSoundText], "344.00");
  plat::SetVirtualPacing(plat::VirtualPacing::AsFastAsPossible);
  plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
  StreamRunning = 0;
  WavFileSource = 0;
  SetStreamSampleRateIndex(5);
  SetStreamVolume(50);
}

// Pumps until the tap holds `frames` frames per channel; a generous guard against a hang.
inline bool PumpUntilPlayed(size_t frames) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (;;) {
    const auto tap = plat::VirtualPlayedTap();
    if (!tap.empty() && tap[0].size() >= frames) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    plat::PumpMessages();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// The played value of one channel for input frames [from, to): the side's samples through the
// taps, times the volume, clamped and truncated toward zero.
inline std::vector<int64_t> PlayedConvolution(const std::vector<int32_t>& x,
                                              const std::vector<double>& h, double volume,
                                              size_t from, size_t to) {
  std::vector<int64_t> y(to - from, 0);
  const double* taps = h.data();  // plain pointers: the checked build's loop stays quick
  const int32_t* in = x.data();
  for (size_t n = from; n < to; ++n) {
    double sum = 0.0;
    const size_t last = std::min(n, h.size() - 1);
    for (size_t k = 0; k <= last; ++k)
      if (n - k < x.size()) sum += taps[k] * in[n - k];
    y[n - from] = int64_t(std::trunc(std::clamp(sum * volume, -32767.0, 32767.0)));
  }
  return y;
}

// The delay of `played` behind `expected`, found on 64 frames from frame 200 on within
// `tolerance`; -1 when none.
inline int64_t PlayedLatency(const std::vector<int32_t>& played,
                             const std::vector<int64_t>& expected, int64_t tolerance) {
  constexpr size_t kFrom = 200, kRun = 64;
  for (size_t d = 0; d + kFrom + kRun <= played.size(); ++d) {
    bool agree = true;
    for (size_t n = kFrom; n < kFrom + kRun && agree; ++n)
      agree = std::llabs(played[d + n] - expected[n]) <= tolerance;
    if (agree) return int64_t(d);
  }
  return -1;
}

// A PCM WAV file of the given layout with 64 frames of silence.
inline void WriteSilentWav(const std::string& path, uint32_t rate, uint16_t channels,
                           uint16_t bits) {
  std::vector<uint8_t> b;
  auto put = [&b](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
  };
  const uint16_t align = uint16_t(channels * bits / 8);
  const uint32_t data = 64u * align;
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  put(36 + data, 4);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(16, 4);
  put(1, 2);
  put(channels, 2);
  put(rate, 4);
  put(rate * align, 4);
  put(align, 2);
  put(bits, 2);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put(data, 4);
  b.resize(b.size() + data, 0);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                              std::streamsize(b.size()));
}

// A WAV layout a player refuses, with the text it shows.
struct RefusedWav {
  uint32_t rate;
  uint16_t channels, bits;
  const char* text;
};

// With "Read WAV File" set on `dialog`: each layout, written to `folder` and chosen at the press
// of `startId`, is refused with its text in a plain box, and no device is opened.
inline void ExpectWavFilesRefused(plat::Hwnd dialog, int32_t startId, const std::string& folder,
                                  std::initializer_list<RefusedWav> rows) {
  for (const RefusedWav& r : rows) {
    SCOPED_TRACE(r.text);
    const std::string path = folder + "/refused.wav";
    WriteSilentWav(path, r.rate, r.channels, r.bits);
    plat::ClearMessageBoxRecord();
    plat::QueueFileAnswer(path);
    ASSERT_TRUE(plat::PressButton(dialog, startId));
    const auto shown = plat::ShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, r.text);
    EXPECT_EQ(shown[0].icon, plat::MbIcon::None);
    EXPECT_EQ(StreamRunning, 0);
    EXPECT_EQ(WaveIoState.waveIn, nullptr);
    EXPECT_EQ(WaveIoState.waveOut, nullptr);
  }
}

}  // namespace kv::stream_screen_test
