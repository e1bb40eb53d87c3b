// The oscilloscope in the running program: the instruments' fixture with the
// screen opened through "Mervane" > "2-Channel CRO", and the steps its tests
// share (the streams waited for, a WAV file written).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "instruments/screens/oscilloscope.h"
#include "instruments/screens/tests/instrument_screen_fixture.h"
#include "instruments/signal/instrument_settings.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/menu.h"
#include "platform/mixer.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "platform/wav.h"
#include "resources/command_ids.h"
#include "resources/dialog_oscilloscope.h"
#include "resources/dialog_preferences.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::testing {


class OscilloscopeTest : public InstrumentScreenTest {
 protected:
  // The generator's phases persist for the program's run, as a user's scope keeps them; each
  // test starts from phase 0, so a sampled crest lands where the test predicts it.
  void SetUp() override {
    InstrumentScreenTest::SetUp();
    ScopeGenerator = GeneratorState{};
  }
  // "Mervane" > "2-Channel CRO".
  void OpenScope() { OpenInstrument(cmd::kTwoChannelCro, kWinOscilloscope); }
  // F1 typed into its edit as a user replaces it.
  void TypeF1(const std::string& text) { Type(kScopeF1, text); }
  // Messages pumped until `count` more captured buffers were drawn.
  bool WaitBuffers(uint64_t count, int timeoutMs = 60000) {
    const uint64_t target = ScopeScreen.buffersShown + count;
    return plat::uitest::PumpUntil([&] { return ScopeScreen.buffersShown >= target; }, timeoutMs);
  }
  // Largest magnitude of a display array over its valid samples.
  static float Extreme(int32_t channel) {
    float m = 0;
    for (int32_t i = 0; i < ScopeScreen.validSamples[channel]; ++i)
      m = std::max(m, std::fabs(InstrumentSampleArrays[channel][i]));
    return m;
  }
  std::string WriteWav(const std::string& name, const std::vector<int16_t>& frames, uint32_t rate) {
    const std::string path = folder_ + "/" + name;
    plat::WavFile* f = nullptr;
    EXPECT_EQ(plat::WavOpenWrite16Stereo(path, rate, &f), plat::WavResult::Ok);
    EXPECT_EQ(plat::WavWriteFrames16(f, frames.data(), int64_t(frames.size() / 2)),
              plat::WavResult::Ok);
    EXPECT_EQ(plat::WavClose(f), plat::WavResult::Ok);
    return path;
  }

};

}  // namespace kv::testing
