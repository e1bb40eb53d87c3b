// The spectrum analyser in the running program: the virtual loopback chosen in
// the preferences, the analyser opened through "Mervane" > "Spectrum Analyser",
// and the steps its tests share (a device, a tone on an exact bin, the buffers
// waited for, the closed forms of its readouts).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "instruments/screens/spectrum_analyser.h"
#include "instruments/screens/spectrum_plot.h"
#include "instruments/signal/instrument_settings.h"
#include "instruments/screens/tests/instrument_screen_fixture.h"
#include "numerics/frequency_ranges.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "platform/wav.h"
#include "resources/command_ids.h"
#include "resources/dialog_spectrum_analyser.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::testing {

class SpectrumAnalyserTest : public InstrumentScreenTest {
 protected:
  static constexpr double kRate = 48000.0;
  static constexpr double kBin = kRate / 32768.0;  // O
  static constexpr double kPi = 3.14159265358979323846;

  void SetUp() override {
    InstrumentScreenTest::SetUp();
    SpectrumSettings = SpectrumSettingsRecord{};
  }
  // "Mervane" > "Spectrum Analyser".
  void OpenAnalyser() { OpenInstrument(cmd::kSpectrumAnalyser, kWinSpectrumAnalyser); }
  void TypeF1(const std::string& text) { Type(kAnalyserF1, text); }
  // F1 on bin k of the linear transform, as typed.
  void TypeBin(int32_t k) {
    char text[16];
    std::snprintf(text, sizeof text, "%.5f", k * kBin);
    TypeF1(std::string(text).substr(0, 10));
  }
  bool WaitBuffers(uint64_t count, int timeoutMs = 60000) {
    const uint64_t target = SpectrumScreen.buffersShown + count;
    return plat::uitest::PumpUntil([&] { return SpectrumScreen.buffersShown >= target; }, timeoutMs);
  }
  // A sine on both channels from the generator at `level`, both directions running.
  void PlayAndRun(int32_t level) {
    Press(kAnalyserSine);
    SetLevel(kAnalyserLevel1, level);
    Press(kAnalyserOn);
    Press(kAnalyserRun);
    ASSERT_EQ(WaveIoState.inputRunning, 1);
    ASSERT_EQ(WaveIoState.outputRunning, 1);
  }
  void StopBoth() {
    Press(kAnalyserStop);
    Press(kAnalyserOff);
  }

  // The analyser's axis of the system range, written out: f[i] = start (stop / start)^(i / 750).
  static std::vector<double> Axis() {
    const double start = RangeStartHz(FrequencyRangeCodes[0]);
    const double stop = RangeStopHz(FrequencyRangeCodes[1]);
    std::vector<double> f(750);
    for (int32_t i = 0; i < 750; ++i) f[size_t(i)] = start * std::pow(stop / start, i / 750.0);
    return f;
  }
  // The first grid point whose bins trunc(f[i] / O)..trunc(f[i+1] / O) hold bin k.
  static int32_t PointOfBin(int32_t k) {
    const std::vector<double> f = Axis();
    for (int32_t i = 0; i < 749; ++i)
      if (int32_t(f[size_t(i)] / kBin) <= k && k <= int32_t(f[size_t(i + 1)] / kBin)) return i;
    return -1;
  }
  // The peak readout of a sine of amplitude A in both channels on an exact bin, in every window:
  // its level against a full-scale sine (peak 32,767), 0 dB.
  static double IdentityPeakDb(double amplitude) {
    return 20.0 * std::log10(amplitude / 32767.0);
  }
  // Its plot height at 10 dB per division: 0 dB on y = 330 (three pixels a dB).
  static double IdentityPeakHeight(double amplitude) {
    return 330.0 + 3.0 * IdentityPeakDb(amplitude);
  }

};

}  // namespace kv::testing
