// What the tests of the real-time filter screens share: the stream on the virtual loopback,
// pumping until the played tap holds enough frames, and the played value a direct convolution
// predicts.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "numerics/soundcard/sound_card.h"
#include "platform/audio.h"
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

}  // namespace kv::stream_screen_test
