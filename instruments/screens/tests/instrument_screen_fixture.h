// An instrument in the running program: the virtual loopback chosen in the preferences (which
// opens the measurement screen; an instrument's command closes it again), the instrument opened
// through its menu command, and the user's steps every instrument's tests take.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "instruments/screens/instrument_stream.h"
#include "measurement/screens/tests/measurement_screen_fixture.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/testing/ui_test_support.h"
#include "shell/frame.h"
#include "shell/window_handles.h"

namespace kv::testing {

class InstrumentScreenTest : public MeasurementScreenTest {
 protected:
  bool OpensScreenAtStart() const override { return false; }
  void SetUp() override {
    MeasurementScreenTest::SetUp();
    ChooseVirtualLoopback();
  }
  void TearDown() override {
    if (dialog_ != nullptr && plat::IsWindow(dialog_)) plat::SendMessage(dialog_, plat::Msg::Close);
    plat::PumpMessages();
    plat::SetVirtualPacing(plat::VirtualPacing::AsFastAsPossible);
    MeasurementScreenTest::TearDown();
  }

  // The menu command, and the dialog it left in the window table's entry.
  void OpenInstrument(int32_t command, int32_t entry) {
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, command));
    plat::PumpMessages();
    dialog_ = WindowHandle(entry);
    ASSERT_NE(dialog_, nullptr);
  }
  void Device(const char* preset) {
    plat::VirtualDutSettings dut;
    ASSERT_TRUE(plat::VirtualDutPreset(preset, &dut));
    plat::SetVirtualDutSettings(dut);
  }
  void Press(int32_t id) { ASSERT_TRUE(plat::PressButton(dialog_, id)); }
  // A level scroll bar dragged to `level`.
  void SetLevel(int32_t bar, int32_t level) { ASSERT_TRUE(plat::DragSlider(dialog_, bar, level)); }
  // An edit's text replaced as a user replaces it.
  void Type(int32_t edit, const std::string& text) { ASSERT_TRUE(plat::ReplaceText(dialog_, edit, text)); }

  // Twenty seconds of a stream from the instrument's menu command: `start` sets up and starts
  // both directions, `stop` stops them; `stream` and `buffersShown` are the screen's. The device
  // runs whenever the screen has its buffers queued, so the run is the same on any machine: the
  // screen shows the whole 16,384-frame buffers of 20 s at 48 kHz (58) and counts no underrun,
  // no overrun and no lost device.
  void ExpectTwentySecondsOfStream(int32_t command, int32_t entry, const InstrumentStream& stream,
                                   const uint64_t& buffersShown, const std::function<void()>& start,
                                   const std::function<void()>& stop) {
    constexpr uint64_t kTwentySeconds = 20 * 48000 / 16384;
    plat::SetVirtualPacing(plat::VirtualPacing::AsFastAsPossible);
    ASSERT_NO_FATAL_FAILURE(OpenInstrument(command, entry));
    ASSERT_EQ(stream.underruns, 0u);
    ASSERT_EQ(stream.overruns, 0u);
    ASSERT_NO_FATAL_FAILURE(start());
    const bool shown =
        plat::uitest::PumpUntil([&] { return buffersShown >= kTwentySeconds; }, 120000);
    const uint64_t buffers = buffersShown;
    const uint32_t underruns = stream.underruns;
    const uint32_t overruns = stream.overruns;
    const bool lost = stream.deviceLost;
    ASSERT_NO_FATAL_FAILURE(stop());
    std::printf("20 s stream: %llu buffers, %u underruns, %u overruns\n",
                static_cast<unsigned long long>(buffers), underruns, overruns);
    EXPECT_TRUE(shown);
    EXPECT_GE(buffers, kTwentySeconds);
    EXPECT_EQ(underruns, 0u);
    EXPECT_EQ(overruns, 0u);
    EXPECT_FALSE(lost);
  }

  plat::Hwnd dialog_ = nullptr;
};

}  // namespace kv::testing
