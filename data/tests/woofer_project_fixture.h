// A started program with a woofer file and a two-way project file to save, and a crossover
// drawn as the schematic editor leaves it: for the tests of what a project and the file
// commands keep of a driver and a drawing.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/testing/startup_fixture.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "shell/frame.h"
#include "store/cad_store.h"
#include "store/global_store.h"

namespace kv::testing {

// Two horizontal resistors of `first` and `second` ohms joined by one wire.
inline void DrawTwoResistors(float first, float second) {
  for (int32_t i = 0; i < 2; ++i) {
    CadElementRecord& e = *CadElements[i];
    e = CadElementRecord{};
    e.type = kCadResistorH;
    e.pin1_x = 60 + 100 * i;
    e.pin1_y = 80;
    e.pin2_x = e.pin1_x + 40;
    e.pin2_y = 80;
  }
  CadValueRecords[0]->parameters[0] = first;
  CadValueRecords[1]->parameters[0] = second;
  CadElementCount = 2;
  *CadWires[0] = {100, 80, 160, 80, 0, 0};
  CadWireCount = 1;
  CadCircuitOrigin = kCadOriginEdited;
}

class WooferProjectTest : public StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    ASSERT_NE(Start(), nullptr);
    woofer_ = folder_ + "/woofer8.WFR";
    project_ = folder_ + "/two_way.HIF";
  }
  // A menu command chosen and what it posted handled.
  void Choose(int32_t id) {
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, id)) << id;
    plat::PumpMessages();
  }

  std::string woofer_, project_;
};

}  // namespace kv::testing
