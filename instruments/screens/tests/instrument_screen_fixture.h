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

  // Twenty seconds of a real-time stream from the instrument's menu command: `start` sets up and
  // starts both directions, `stop` stops them; `stream` and `buffersShown` are the screen's. On a
  // loaded machine the device's clock or the screen may run late, and the screen then rightly
  // counts an underrun or an overrun: such a run is measured again, at most four times, each
  // attempt logged. Each attempt opens the screen afresh, so its counts start at zero (the
  // device's counts start again with each stream while the screen keeps the last it read). The
  // run asserted on must have kept the pace: 20 s of 16,384-frame buffers at 48 kHz are 58, give
  // or take the start.
  void ExpectTwentySecondsInRealTime(int32_t command, int32_t entry, const InstrumentStream& stream,
                                     const uint64_t& buffersShown, const std::function<void()>& start,
                                     const std::function<void()>& stop) {
    constexpr int kRealTimeAttempts = 4;
    plat::SetVirtualPacing(plat::VirtualPacing::RealTime);
    for (int attempt = 0; attempt < kRealTimeAttempts; ++attempt) {
      ASSERT_NO_FATAL_FAILURE(OpenInstrument(command, entry));
      ASSERT_EQ(stream.underruns, 0u);
      ASSERT_EQ(stream.overruns, 0u);
      ASSERT_NO_FATAL_FAILURE(start());
      plat::uitest::PumpUntil([] { return false; }, 20000);
      const uint64_t buffers = buffersShown;
      const uint32_t underruns = stream.underruns;
      const uint32_t overruns = stream.overruns;
      const bool lost = stream.deviceLost;
      ASSERT_NO_FATAL_FAILURE(stop());
      std::printf("20 s real-time run %d: %llu buffers, %u underruns, %u overruns\n", attempt + 1,
                  static_cast<unsigned long long>(buffers), underruns, overruns);
      if ((underruns != 0 || overruns != 0) && !lost && attempt + 1 < kRealTimeAttempts) {
        std::printf("[ attempt  ] %d of %d lost samples; measuring again\n", attempt + 1,
                    kRealTimeAttempts);
        plat::SendMessage(dialog_, plat::Msg::Close);
        plat::PumpMessages();
        ASSERT_EQ(WindowHandle(entry), nullptr);
        continue;
      }
      EXPECT_GE(buffers, 55u);
      EXPECT_EQ(underruns, 0u);
      EXPECT_EQ(overruns, 0u);
      EXPECT_FALSE(lost);
      return;
    }
  }

  plat::Hwnd dialog_ = nullptr;
};

}  // namespace kv::testing
