// The fixture of the tests that open a component's value dialog as the user does: the started
// program with the schematic window open and empty in Draw mode, elements placed at a pin, and
// a right click on an element with the dialog's user queued.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "crossover/schematic/cad_edit_input.h"
#include "crossover/schematic/cad_edit_ops.h"
#include "store/cad_store.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "shell/child_creators.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"

namespace kv::cad_test {

class ValueDialogTest : public CadProgramTest {
 protected:
  void SetUp() override {
    CadProgramTest::SetUp();
    CreateCadEditorWindow();
    editor_ = WindowHandle(kWinCadEditor);
    ASSERT_NE(editor_, nullptr);
    plat::PumpMessages();
    ClearCad();
    CadClickGuard = 1;
    CadEditorMode = kCadModeDraw;
    plat::ClearMessageBoxRecord();
  }
  // Element of `type` with pin 1 at (x, y); returns its index.
  static int32_t Put(int32_t type, int32_t x, int32_t y) {
    const int32_t e = CadElementCount++;
    CadElements[e]->type = type;
    LayCadElement(e, x, y);
    return e;
  }
  // Right click `dx` pixels right of pin 1 of element e (on its lead; 0 for a one-point marker)
  // with `action` queued as the dialog's user; returns the caption the dialog stood with
  // ("(none)" when none opened).
  std::string RightClick(int32_t e, std::function<void(plat::Hwnd)> action, int32_t dx = 5) {
    std::string caption = "(none)";
    plat::QueueDialogAction([&caption, action](plat::Hwnd d) {
      caption = plat::GetWindowText(d);
      action(d);
    });
    plat::SendMessage(editor_, plat::Msg::RButtonDown, 0,
                      plat::MakeLParam(CadElements[e]->pin1_x + dx, CadElements[e]->pin1_y));
    plat::PumpMessages();
    return caption;
  }

  plat::Hwnd editor_ = nullptr;
};

}  // namespace kv::cad_test
