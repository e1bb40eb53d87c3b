// The program started offscreen with the diffraction screen opened through
// its menu command, and the calculator driven as the user drives it: buttons,
// list double clicks, and mouse messages at baffle centimetres mapped through
// the drawing area's real origin.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "baffle/baffle_edges.h"
#include "baffle/baffle_mouse_map.h"
#include "baffle/diffraction_calculator_dialog.h"
#include "baffle/diffraction_options.h"
#include "baffle/outline_editor.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "resources/dialog_diffraction.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv::testing {

class CalculatorTest : public StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    frame_ = Start();
    ResetDiffractionOptions();
    GrabbedObject = GrabbedObjectState{};
    ASSERT_TRUE(plat::ChooseMenuItem(frame_, cmd::kFrontBaffleDesign));
    plat::PumpMessages();
    dialog_ = WindowHandle(kWinDiffractionCalculator);
    ASSERT_NE(dialog_, nullptr);
    plat::ClearMessageBoxRecord();
  }

  BaffleImage& Baffle() { return *BaffleRecord; }

  plat::Point PixelOf(float x, float y) const {
    return DialogPixelOfBaffle(x, y, BaffleAreaOriginOf(dialog_), DiffractionOptions.drawScale);
  }
  void Mouse(plat::Message message, plat::Point p) {
    plat::SendMessage(dialog_, message, 0, plat::MakeLParam(p.x, p.y));
  }
  // A click (press and release) at a baffle position.
  void ClickAt(float x, float y) {
    Mouse(plat::Msg::LButtonDown, PixelOf(x, y));
    Mouse(plat::Msg::LButtonUp, PixelOf(x, y));
  }
  void DragFromTo(float x0, float y0, float x1, float y1) {
    Mouse(plat::Msg::LButtonDown, PixelOf(x0, y0));
    Mouse(plat::Msg::MouseMove, PixelOf(x1, y1));
    Mouse(plat::Msg::LButtonUp, PixelOf(x1, y1));
  }
  void Press(int32_t id) { ASSERT_TRUE(plat::PressButton(dialog_, id)) << id; }

  std::vector<std::string> Shown() const {
    return plat::ShownMessageTexts();
  }

  plat::Hwnd frame_ = nullptr;
  plat::Hwnd dialog_ = nullptr;
};

}  // namespace kv::testing
