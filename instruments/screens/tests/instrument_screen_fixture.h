// An instrument in the running program: the virtual loopback chosen in the preferences (which
// opens the measurement screen; an instrument's command closes it again), the instrument opened
// through its menu command, and the user's steps every instrument's tests take.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "measurement/screens/tests/measurement_screen_fixture.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/menu.h"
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

  plat::Hwnd dialog_ = nullptr;
};

}  // namespace kv::testing
