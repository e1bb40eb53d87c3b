// The drawn crossover of the tests that replace or clear it: files a Yes loads (two resistors as
// a driver, a circuit and a project) and the built-in two-way pasted with the mouse, with what
// the schematic, its window and the palette show of it, a press of the palette's Undo and the
// element count a save writes.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "crossover/networks/crossover_generators.h"
#include "crossover/networks/tests/template_test_support.h"
#include "data/file_commands.h"
#include "data/project_file.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/file_io.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "records/project_record.h"
#include "resources/command_ids.h"
#include "resources/dialog_component_palette.h"
#include "shell/window_handles.h"
#include "store/cad_store.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::cad_test {

// The schematic as the undo images keep it (selection 0): counts, values, wires, joints,
// elements and optimise flags.
inline std::vector<uint8_t> Held() {
  auto block = std::make_unique<CircuitSchematicBlock>();
  StoreSchematicInImage(*block, true);
  const auto* bytes = reinterpret_cast<const uint8_t*>(block.get());
  return std::vector<uint8_t>(bytes, bytes + sizeof *block);
}

class ReplacingTheDrawing : public TemplateProgramTest {
 protected:
  void SetUp() override {
    TemplateProgramTest::SetUp();
    SetDefaultCrossoverInputs();
    driver_ = folder_ + "/two.WFR";
    circuit_ = folder_ + "/two.cir";
    project_ = folder_ + "/two.HIF";
    // The project slots as a new process holds them: no schematic, no title or file (a start
    // in this process does not reset what an earlier test's switch packed into them).
    for (int32_t slot = 0; slot < kProjectSlotCount; ++slot) {
      ProjectRecord& r = *ProjectSlotRecord(slot);
      r.schematic.element_count = r.schematic.wire_count = r.schematic.node_count = 0;
      r.title_text[0] = '\0';
      r.project_path[0] = '\0';
    }
    ActiveProjectSlot = 0;
    // The files a Yes loads: two resistors, as a driver, a circuit and a project.
    ClearCad();
    Choose(cmd::kCadSchematicEditor);
    DrawTwoResistors();
    plat::QueueFileAnswer(driver_);
    Choose(cmd::kSaveDriverFile);
    plat::QueueFileAnswer(circuit_);
    Choose(cmd::kSaveCircuit);
    plat::QueueFileAnswer(project_);
    Choose(cmd::kSaveActiveProject);
    CopyFieldText(PreferencesRecordPtr->lastDriverPath, 128, driver_);
    CopyFieldText(PreferencesRecordPtr->lastProjectPath, 128, project_);
    // The work: the built-in two-way, pasted on an emptied sheet with the mouse.
    ClearCad();
    DataStateFlag = 3;
    plat::ClearMessageBoxRecord();
    plat::QueueDialogAction(PickLinkwitz24);
    Choose(cmd::kBuiltInCrossover);
    const plat::Hwnd editor = WindowHandle(kWinCadEditor);
    ASSERT_NE(editor, nullptr);
    plat::SendMessage(editor, plat::Msg::LButtonDown, 0, plat::MakeLParam(100, 100));
    plat::SendMessage(editor, plat::Msg::LButtonUp, 0, plat::MakeLParam(100, 100));
    plat::PumpMessages();
    ASSERT_GT(CadElementCount, 8);
    ASSERT_EQ(CadCircuitOrigin, kCadOriginEdited);
    drawn_elements_ = CadElementCount;
    drawn_ = Held();
    picture_ = Picture();
    caption_ = Caption();
    ASSERT_EQ(caption_.rfind("Elem: " + std::to_string(drawn_elements_) + " Cmp: ", 0), 0u)
        << caption_;
    plat::ClearMessageBoxRecord();
    plat::ClearFileDialogRecord();
  }

  static std::string Caption() {
    const plat::Hwnd palette = WindowHandle(kWinComponentCadSelection);
    return palette != nullptr ? plat::GetWindowText(palette) : std::string("(no palette)");
  }
  // What the schematic window shows now, without a repaint asked for.
  static plat::Image Shown() {
    plat::PumpMessages();
    return plat::CaptureClientArea(WindowHandle(kWinCadEditor));
  }
  static int32_t Differing(const plat::Image& a, const plat::Image& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return a.Width() * a.Height() + 1;
    int32_t n = 0;
    for (int32_t y = 0; y < a.Height(); ++y)
      for (int32_t x = 0; x < a.Width(); ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
    return n;
  }
  void ExpectAsDrawn() {
    EXPECT_TRUE(Held() == drawn_) << CadElementCount << " elements";
    EXPECT_EQ(Differing(Shown(), picture_), 0) << "the editor shows the drawing as it was";
    EXPECT_EQ(Caption(), caption_);
  }
  // The editor and the palette show what the program holds: the picture a repaint would draw,
  // the counts of the schematic.
  void ExpectShowsWhatItHolds() {
    if (WindowHandle(kWinCadEditor) == nullptr) return;
    const plat::Image now = Shown();
    const std::string caption_now = Caption();
    EXPECT_EQ(Differing(now, Picture()), 0) << "the editor shows what the program holds";
    char caption[64];
    std::snprintf(caption, sizeof caption, "Elem: %d Cmp: %d", CadElementCount, CadComponentCount);
    if (WindowHandle(kWinComponentCadSelection) != nullptr) {
      EXPECT_EQ(caption_now, caption);
    }
  }
  void PressUndo() {
    if (WindowHandle(kWinCadEditor) == nullptr) Choose(cmd::kCadSchematicEditor);
    const plat::Hwnd palette = WindowHandle(kWinComponentCadSelection);
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(plat::PressButton(palette, kPaletteUndo));
    plat::PumpMessages();
  }
  // The element count a "Save Active Project" writes.
  int32_t SavedElements() {
    const std::string path = folder_ + "/saved.HIF";
    plat::QueueFileAnswer(path);
    Choose(cmd::kSaveActiveProject);
    auto record = std::make_unique<ProjectRecord>();
    const plat::ReadResult read = plat::ReadWholeFile(path.c_str(), record.get(), sizeof *record);
    EXPECT_EQ(read.status, plat::FileStatus::Ok);
    EXPECT_EQ(read.bytesRead, sizeof *record);
    return record->schematic.element_count;
  }

  std::string driver_, circuit_, project_;
  int32_t drawn_elements_ = 0;
  std::vector<uint8_t> drawn_;
  plat::Image picture_;
  std::string caption_;
};

}  // namespace kv::cad_test
