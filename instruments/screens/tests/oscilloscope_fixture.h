// The oscilloscope in the running program: the virtual loopback chosen in the
// preferences, the screen opened through "Mervane" > "2-Channel CRO", and the
// steps its tests share (a kind chosen, the streams waited for, a WAV file
// written, a pixel read).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "instruments/screens/oscilloscope.h"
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

class OscilloscopeTest : public StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    plat::ClearMessageBoxRecord();
    plat::SetVirtualPacing(plat::VirtualPacing::AsFastAsPossible);
    plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
    ChooseVirtualLoopback();
  }
  void TearDown() override {
    if (dialog_ != nullptr && plat::IsWindow(dialog_)) plat::SendMessage(dialog_, plat::Msg::Close);
    plat::PumpMessages();
    plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
    plat::SetVirtualPacing(plat::VirtualPacing::AsFastAsPossible);
    StartedProgram::TearDown();
  }

  void ChooseVirtualLoopback() {
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kPreferences));
    plat::PumpMessages();
    plat::Hwnd prefs = WindowHandle(kWinSystemPreferences);
    ASSERT_NE(prefs, nullptr);
    ASSERT_TRUE(plat::SelectRow(prefs, kIdInputDeviceList, plat::VirtualLoopbackInDevice()));
    ASSERT_TRUE(plat::SelectRow(prefs, kIdOutputDeviceList, plat::VirtualLoopbackOutDevice()));
    plat::SendMessage(prefs, plat::Msg::Close, 0, 0);
    plat::PumpMessages();
  }
  // "Mervane" > "2-Channel CRO".
  void OpenScope() {
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kTwoChannelCro));
    plat::PumpMessages();
    dialog_ = WindowHandle(kWinOscilloscope);
    ASSERT_NE(dialog_, nullptr);
  }
  void Device(const char* preset) {
    plat::VirtualDutSettings dut;
    ASSERT_TRUE(plat::VirtualDutPreset(preset, &dut));
    plat::SetVirtualDutSettings(dut);
  }
  void Press(int32_t id) { ASSERT_TRUE(plat::PressButton(dialog_, id)); }
  // The level scroll bar dragged to `level`.
  void SetLevel(int32_t bar, int32_t level) { ASSERT_TRUE(plat::DragSlider(dialog_, bar, level)); }
  // F1 typed into its edit as a user replaces it.
  void TypeF1(const std::string& text) { ASSERT_TRUE(plat::ReplaceText(dialog_, kScopeF1, text)); }
  // Messages pumped until `count` more captured buffers were drawn.
  bool WaitBuffers(uint64_t count, int timeoutMs = 60000) {
    const uint64_t target = ScopeScreen.buffersShown + count;
    return plat::uitest::PumpUntil([&] { return ScopeScreen.buffersShown >= target; }, timeoutMs);
  }
  static plat::Colour PixelOf(plat::Hwnd w, int32_t x, int32_t y) {
    plat::Dc* dc = plat::GetDc(w);
    const plat::Colour c = dc->GetPixel(x, y);
    plat::ReleaseDc(w, dc);
    return c;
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

  plat::Hwnd dialog_ = nullptr;
};

}  // namespace kv::testing
