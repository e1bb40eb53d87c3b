// Test support for the schematic: the byte helpers that read and edit saved files at their
// layout's offsets, a fixture that owns the global store with the schematic cleared before
// each case (and one that adds a private folder for files), and a fixture that starts the
// program and draws, pictures and commands the schematic window.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "crossover/schematic/cad_nets.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/file_io.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/file_bytes.h"
#include "platform/window.h"
#include "resources/dialog_cad_control_pages.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/cad_store.h"
#include "store/global_store.h"

namespace kv::cad_test {

constexpr plat::Colour kBlack = plat::Rgb(0, 0, 0);
constexpr plat::Colour kWhite = plat::Rgb(255, 255, 255);

// ---- Bytes of a file ----------------------------------------------------------------------
inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  return plat::testing::FileBytes(path);
}
inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
inline int32_t IntAt(const std::vector<uint8_t>& b, size_t offset) {
  int32_t v;
  std::memcpy(&v, b.data() + offset, 4);
  return v;
}
inline float FloatAt(const std::vector<uint8_t>& b, size_t offset) {
  float v;
  std::memcpy(&v, b.data() + offset, 4);
  return v;
}
inline void PutInt(std::vector<uint8_t>& b, size_t offset, int32_t v) {
  std::memcpy(b.data() + offset, &v, 4);
}

// ---- The store without the program --------------------------------------------------------
// The global store allocated once per suite; the schematic cleared and the message record
// emptied before each case.
class CadStoreTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(AllocateGlobalBuffers(), 0);
    ASSERT_EQ(AllocateOptimizerBuffers(), 0);
  }
  void SetUp() override {
    ClearCad();
    plat::ClearMessageBoxRecord();
  }
};

// The same with a private folder per case, removed afterwards with any injected file failure.
class CadFileTest : public CadStoreTest {
 protected:
  // Makes the folder /tmp/<prefix>_XXXXXX and names path_ the file `file_name` inside it.
  void MakeFolder(const char* prefix, const char* file_name) {
    std::string pattern = std::string("/tmp/") + prefix + "_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    path_ = folder_ + "/" + file_name;
  }
  void TearDown() override {
    plat::SetFileFailureForTest(plat::FileStep::None);
    std::filesystem::remove_all(folder_);
  }

  std::string folder_;
  std::string path_;
};

// ---- The started program ------------------------------------------------------------------
// The program started offscreen, with its frame window; the schematic window pictured and
// the menu commands chosen as the user does.
class CadProgramTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    frame_ = Start();
    ASSERT_NE(frame_, nullptr);
  }

  // Two horizontal resistors, pin 1 at (60, 80) and (160, 80), joined by a wire, the second
  // of 8.2 ohm, as the editor leaves them.
  static void DrawTwoResistors() {
    for (int32_t i = 0; i < 2; ++i) {
      CadElementRecord& e = *CadElements[i];
      e.type = kCadResistorH;
      e.pin1_x = 60 + 100 * i;
      e.pin1_y = 80;
      e.pin2_x = e.pin1_x + 40;
      e.pin2_y = 80;
    }
    CadValueRecords[1]->parameters[0] = 8.2f;
    CadElementCount = 2;
    *CadWires[0] = {100, 80, 160, 80, 0, 0};
    CadWireCount = 1;
    ResetElementNodes();
    RebuildJointTable();
  }

  // The schematic window's client area, repainted.
  plat::Image Picture() {
    const plat::Hwnd editor = WindowHandle(kWinCadEditor);
    plat::InvalidateWindow(editor);
    plat::UpdateWindow(editor);
    plat::PumpMessages();
    return plat::CaptureClientArea(editor);
  }

  void Choose(int32_t id) {
    ASSERT_TRUE(plat::ChooseMenuItem(frame_, id)) << id;
    plat::PumpMessages();
  }

  plat::Hwnd frame_ = nullptr;
};

// The crossover plot control's "Frequency" tab, then its "Plot" button, as a user presses them.
inline void PressCadFrequencyPlot() {
  const plat::Hwnd control = WindowHandle(kWinCadPlotControl);
  ASSERT_NE(control, nullptr);
  ASSERT_TRUE(plat::SelectRow(control, kContainerTabControlId, 1));
  plat::PumpMessages();
  const plat::Hwnd page = TabContainerPage[kTabCadPlotControl];
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(plat::PressButton(page, kFreqPlot));
  plat::PumpMessages();
}

// The title of the window the Window menu's list marks as the active one, "" for none.
inline std::string ActiveWindowInMenu(const std::vector<plat::MenuItemInfo>& items) {
  for (const plat::MenuItemInfo& item : items) {
    if (!item.popup.empty()) {
      const std::string found = ActiveWindowInMenu(item.popup);
      if (!found.empty()) return found;
    }
    if ((item.flags & plat::kMenuChecked) != 0 && item.text.size() > 2 && item.text[0] >= '1' &&
        item.text[0] <= '9' && item.text[1] == ' ')
      return item.text.substr(2);
  }
  return "";
}

}  // namespace kv::cad_test
