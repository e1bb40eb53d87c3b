// The component palette end to end: "CAD Schematic Editor" opening it at its remembered place,
// a symbol cell picked with the mouse and dropped with a click in the schematic window (store
// and picture), the mode buttons and their marks, Undo and Redo, the view toggles repainting
// the schematic, the group-file buttons, the remembered position and the close box.
#include "crossover/schematic/component_palette.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "crossover/schematic/cad_edit_ops.h"
#include "store/cad_store.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "resources/dialog_component_palette.h"
#include "resources/dialog_component_values.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

using cad_test::kBlack;
using cad_test::kWhite;
constexpr plat::Colour kCyan = plat::Rgb(0, 255, 255);
constexpr plat::Colour kGridDot = plat::Rgb(112, 112, 112);

constexpr int32_t kModeBoxes[] = {kPaletteDraw, kPaletteErase, kPaletteWipeComp, kPaletteWipeWire,
                                  kPaletteMove, kPaletteGroup, kPaletteAdd,      kPaletteCut,
                                  kPaletteCopy, kPalettePaste};

class ComponentPalette : public cad_test::CadProgramTest {
 protected:
  void SetUp() override {
    CadProgramTest::SetUp();
    WindowGeometryTable[kPaletteGeometryEntry] = {37, 52, 0, 0};
    Choose(cmd::kCadSchematicEditor);
    editor_ = WindowHandle(kWinCadEditor);
    palette_ = WindowHandle(kWinComponentCadSelection);
    ASSERT_NE(editor_, nullptr);
    ASSERT_NE(palette_, nullptr);
    ClearCad();
    CadClickGuard = 1;
    CadEditorMode = kCadModeDraw;
    plat::ClearMessageBoxRecord();
  }

  void ReleaseOnPalette(int32_t x, int32_t y) {
    plat::SendMessage(palette_, plat::Msg::MouseMove, 0, plat::MakeLParam(x, y));
    plat::SendMessage(palette_, plat::Msg::LButtonUp, 0, plat::MakeLParam(x, y));
  }
  void ClickSchematic(int32_t x, int32_t y) {
    plat::SendMessage(editor_, plat::Msg::MouseMove, 0, plat::MakeLParam(x, y));
    plat::SendMessage(editor_, plat::Msg::LButtonDown, 0, plat::MakeLParam(x, y));
    plat::SendMessage(editor_, plat::Msg::LButtonUp, 0, plat::MakeLParam(x, y));
  }
  void Press(int32_t id) {
    ASSERT_TRUE(plat::PressButton(palette_, id)) << id;
    plat::PumpMessages();
  }
  plat::Image PalettePicture() { return plat::CaptureClientArea(palette_); }
  plat::Image SchematicPicture() { return plat::CaptureClientArea(editor_); }

  // Exactly `box` of the ten mode boxes is marked (none for 0).
  void ExpectOnlyModeBox(int32_t box) {
    for (int32_t id : kModeBoxes)
      EXPECT_EQ(plat::IsDlgButtonChecked(palette_, id), id == box) << "box " << id;
  }

  plat::Hwnd editor_ = nullptr;
  plat::Hwnd palette_ = nullptr;
};

TEST_F(ComponentPalette, OpensOnceAtItsRememberedPlaceWithItsSize) {
  const plat::Rect at = plat::GetWindowRect(palette_);
  EXPECT_EQ(at.left, 37);
  EXPECT_EQ(at.top, 52);
  EXPECT_EQ(at.Width(), kPaletteWidth);
  EXPECT_EQ(at.Height(), kPaletteHeight);
  EXPECT_TRUE(plat::IsWindowVisible(palette_));
  EXPECT_EQ(plat::ListGetCount(palette_, kPaletteComponentList), 256);
  EXPECT_TRUE(plat::IsDlgButtonChecked(palette_, kPaletteCompValues));  // start-up value 1
  // The symbol column fits the client area beside the list.
  const plat::Rect client = plat::GetClientRect(palette_);
  EXPECT_GE(client.Height(), 640);
  const plat::Rect list = plat::MapDialogRect(palette_, {42, 1, 42, 1});
  EXPECT_GE(list.left, 80);

  Choose(cmd::kCadSchematicEditor);  // a second time: the same palette
  EXPECT_EQ(WindowHandle(kWinComponentCadSelection), palette_);
}

// Each cell's symbol is drawn on the palette: a black pin-1 pixel of a few types at the cell's
// pin point, and the 40-pixel cell squares.
TEST_F(ComponentPalette, PaintsTheCellGridAndSymbols) {
  plat::InvalidateWindow(palette_);
  plat::UpdateWindow(palette_);
  plat::PumpMessages();
  const plat::Image image = PalettePicture();
  for (int32_t y : {0, 40, 320, 600}) EXPECT_EQ(image.Pixel(10, y), kBlack) << y;
  EXPECT_EQ(image.Pixel(40, 200), kBlack);          // the border between the columns
  EXPECT_EQ(image.Pixel(60 + 3, 20), kBlack);       // vertical resistor body, pin 1 at (60, 0)
  EXPECT_EQ(image.Pixel(40 + 20, 60 - 3), kBlack);  // horizontal resistor at (40, 60)
}

struct Release {
  int32_t x, y;
  int32_t type;  // 0: nothing picked
};

TEST_F(ComponentPalette, AReleasePicksTheCellStrictlyInsideOrNothing) {
  const Release cases[] = {
      {60, 100, 3}, {20, 610, 30}, {20, 5, 14}, {75, 635, 31}, {60, 570, 28},
      {60, 40, 0},  {40, 100, 0},  {0, 100, 0}, {80, 100, 0},  {85, 100, 0},
      {20, 640, 0}, {20, 645, 0},  {20, 0, 0},
  };
  for (const Release& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    CadPlaceType = 0;
    CadPlacingFlag = 0;
    CadEditorMode = kCadModeErase;
    ReleaseOnPalette(c.x, c.y);
    EXPECT_EQ(CadPlaceType, c.type);
    EXPECT_EQ(CadPlacingFlag, c.type != 0 ? 1 : 0);
    EXPECT_EQ(CadEditorMode, c.type != 0 ? kCadModeDraw : kCadModeErase);
  }
}

TEST_F(ComponentPalette, APickedSymbolIsPlacedByTheNextClickInTheSchematic) {
  CadEditorMode = kCadModeWipeWire;
  UpdatePaletteButtons(palette_);
  ReleaseOnPalette(60, 60);  // right column, row 1: the horizontal resistor
  EXPECT_EQ(CadPlaceType, kCadResistorH);
  EXPECT_EQ(CadEditorMode, kCadModeDraw);
  ExpectOnlyModeBox(kPaletteDraw);
  plat::Image palette = PalettePicture();
  EXPECT_EQ(palette.Pixel(45, 45), kCyan);            // the cell is highlighted
  EXPECT_EQ(palette.Pixel(40 + 20, 60 - 3), kBlack);  // its symbol drawn again on it
  EXPECT_NE(palette.Pixel(45, 85), kCyan);            // the cell below is not

  ClickSchematic(104, 101);  // snaps to (100, 100)
  ASSERT_EQ(CadElementCount, 1);
  EXPECT_EQ(CadElements[0]->type, kCadResistorH);
  EXPECT_EQ(CadElements[0]->pin1_x, 100);
  EXPECT_EQ(CadElements[0]->pin2_x, 140);
  EXPECT_EQ(CadPlacingFlag, 0);
  const plat::Image schematic = SchematicPicture();
  EXPECT_EQ(schematic.Pixel(100 + 20, 100 - 3), kBlack);  // the resistor's body
  EXPECT_EQ(schematic.Pixel(100 + 20, 100 - 12), kWhite);
  // The placement drops the highlight, and the caption counts the element.
  EXPECT_NE(PalettePicture().Pixel(45, 45), kCyan);
  EXPECT_EQ(plat::GetWindowText(palette_), "Elem: 1 Cmp: 1");
  const std::string label = plat::ListGetText(palette_, kPaletteComponentList, 0);
  EXPECT_EQ(label, std::string(ComponentLabels[0]));
  EXPECT_EQ(label.substr(0, 1), "R");

  // One pick places one element: a second click only starts a wire.
  ClickSchematic(204, 201);
  EXPECT_EQ(CadElementCount, 1);
}

struct ModeCase {
  int32_t box;
  int32_t mode;
};

TEST_F(ComponentPalette, ModeButtonsSetTheModeAndMarkOnlyTheirBox) {
  const ModeCase cases[] = {
      {kPaletteDraw, 1},  {kPaletteAdd, 2},      {kPaletteCut, 3},  {kPalettePaste, 4},
      {kPaletteMove, 5},  {kPaletteWipeComp, 6}, {kPaletteCopy, 7}, {kPaletteWipeWire, 8},
      {kPaletteErase, 9}, {kPaletteGroup, 10},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.box);
    CadEditorMode = c.mode == 1 ? 9 : 1;
    Press(c.box);
    EXPECT_EQ(CadEditorMode, c.mode);
    ExpectOnlyModeBox(c.box);
  }
  // The group move the editor switches to keeps "Group" marked.
  CadEditorMode = kCadModeGroupMove;
  UpdatePaletteButtons(palette_);
  ExpectOnlyModeBox(kPaletteGroup);
  // A paste that ends in the schematic returns the marks to "Draw".
  CadPasteBuffer.element_count = 1;
  CadPasteBuffer.elements[0] = CadElementRecord{};
  CadPasteBuffer.elements[0].type = kCadResistorH;
  CadPasteBuffer.elements[0].pin2_x = 40;
  Press(kPalettePaste);
  ClickSchematic(100, 100);
  EXPECT_EQ(CadEditorMode, kCadModeDraw);
  EXPECT_EQ(CadElementCount, 1);
  ExpectOnlyModeBox(kPaletteDraw);
}

TEST_F(ComponentPalette, MoveClearsEverySelectionEvenInMoveMode) {
  CadEditorMode = kCadModeMove;
  CadElements[0]->selected = 1;
  CadElements[255]->selected = 1;
  CadWires[255]->selection = 3;
  Press(kPaletteMove);
  EXPECT_EQ(CadEditorMode, kCadModeMove);
  EXPECT_EQ(CadElements[0]->selected, 0);
  EXPECT_EQ(CadElements[255]->selected, 0);
  EXPECT_EQ(CadWires[255]->selection, 0);
}

TEST_F(ComponentPalette, UndoAndRedoButtonsStepThroughThePlacement) {
  ReleaseOnPalette(60, 60);
  ClickSchematic(104, 101);
  ASSERT_EQ(CadElementCount, 1);
  Press(kPaletteUndo);  // the placement is one undo point
  EXPECT_EQ(CadElementCount, 0);
  EXPECT_EQ(SchematicPicture().Pixel(100 + 20, 100 - 3), kWhite);
  Press(kPaletteRedo);
  EXPECT_EQ(CadElementCount, 1);
  EXPECT_EQ(SchematicPicture().Pixel(100 + 20, 100 - 3), kBlack);
}

TEST_F(ComponentPalette, ViewTogglesFlipTheirFlagAndMarkAndRepaint) {
  Preferences.integerSettings[kShowCadNodes] = 0;
  CadShowSchematicNodes = 7;  // anything but 1 becomes 1
  UpdatePaletteButtons(palette_);
  EXPECT_EQ(Picture().Pixel(10, 10), kWhite);
  Press(kPaletteCadNodes);
  EXPECT_EQ(Preferences.integerSettings[kShowCadNodes], 1);
  EXPECT_TRUE(plat::IsDlgButtonChecked(palette_, kPaletteCadNodes));
  EXPECT_EQ(SchematicPicture().Pixel(10, 10), kGridDot);  // repainted at once
  Press(kPaletteCadNodes);
  EXPECT_EQ(Preferences.integerSettings[kShowCadNodes], 0);
  EXPECT_EQ(SchematicPicture().Pixel(10, 10), kWhite);

  Press(kPaletteSchemNodes);
  EXPECT_EQ(CadShowSchematicNodes, 1);
  EXPECT_TRUE(plat::IsDlgButtonChecked(palette_, kPaletteSchemNodes));
  const int32_t values = CadShowComponentValues;
  Press(kPaletteCompValues);
  EXPECT_EQ(CadShowComponentValues, values == 1 ? 0 : 1);
  Press(kPaletteCompValues);
  EXPECT_EQ(CadShowComponentValues, values);
  EXPECT_EQ(plat::IsDlgButtonChecked(palette_, kPaletteCompValues), values == 1);
  CadShowSchematicNodes = 0;
}

// "Save" writes the copied group, "Load" reads it back and arms Paste; a cancelled Load
// changes nothing; the copied group's wire survives the palette being opened again.
TEST_F(ComponentPalette, GroupFilesAndReopeningKeepTheCopiedWires) {
  std::string folder = "/tmp/kv_palette_XXXXXX";
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const std::string path = folder + "/pair.cad";
  CadPasteBuffer.element_count = 2;
  CadPasteBuffer.wire_count = 1;
  CadPasteBuffer.wires[0] = CadWireEnds{40, 0, 60, 0};
  for (int32_t i = 0; i < 2; ++i) {
    CadPasteBuffer.elements[i] = CadElementRecord{};
    CadPasteBuffer.elements[i].type = kCadResistorH;
    CadPasteBuffer.elements[i].pin1_x = 60 * i;
    CadPasteBuffer.elements[i].pin2_x = 60 * i + 40;
    CadPasteBuffer.values[i].parameters[0] = 4.7f;  // a resistance a file may hold
  }

  plat::SendMessage(palette_, plat::Msg::Close, 0, 0);
  EXPECT_EQ(WindowHandle(kWinComponentCadSelection), nullptr);
  Choose(cmd::kCadSchematicEditor);
  palette_ = WindowHandle(kWinComponentCadSelection);
  ASSERT_NE(palette_, nullptr);
  EXPECT_EQ(CadPasteBuffer.wire_count, 1);
  EXPECT_EQ(CadPasteBuffer.wires[0].x2, 60);

  plat::QueueFileAnswer(path);
  Press(kPaletteSave);
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::filesystem::file_size(path), uint64_t(kCadGroupFileSize));

  CadPasteBuffer.wire_count = 0;
  CadPasteBuffer.element_count = 0;
  CadEditorMode = kCadModeErase;
  plat::QueueFileAnswer(std::nullopt);
  Press(kPaletteLoad);
  EXPECT_EQ(CadEditorMode, kCadModeErase);
  EXPECT_EQ(CadPasteBuffer.element_count, 0);

  plat::QueueFileAnswer(path);
  Press(kPaletteLoad);
  EXPECT_EQ(CadEditorMode, kCadModePaste);
  ExpectOnlyModeBox(kPalettePaste);
  EXPECT_EQ(CadPasteBuffer.wire_count, 1);
  ClickSchematic(100, 100);
  EXPECT_EQ(CadElementCount, 2);
  EXPECT_EQ(CadWireCount, 1);
  EXPECT_EQ(CadElements[0]->node2, CadElements[1]->node1);  // the loaded wire joins them
  EXPECT_EQ(SchematicPicture().Pixel(150, 100), plat::Rgb(0, 0, 192));
  std::filesystem::remove_all(folder);
}

TEST_F(ComponentPalette, MovingRemembersThePositionAndZeroesOneOffTheScreen) {
  const plat::ScreenMetrics m = plat::GetScreenMetrics();
  plat::SendMessage(palette_, plat::Msg::Move, 0, plat::MakeLParam(200, 150));
  EXPECT_EQ(WindowGeometryTable[kPaletteGeometryEntry].x, 200 - m.edgeWidth - 1);
  EXPECT_EQ(WindowGeometryTable[kPaletteGeometryEntry].y, 150 - m.captionHeight - m.edgeHeight - 1);
  plat::SendMessage(palette_, plat::Msg::Move, 0,
                    plat::MakeLParam(UsableWidth + m.edgeWidth + 5, 150));
  EXPECT_EQ(WindowGeometryTable[kPaletteGeometryEntry].x, 0);
  EXPECT_EQ(WindowGeometryTable[kPaletteGeometryEntry].y, 150 - m.captionHeight - m.edgeHeight - 1);
}

TEST_F(ComponentPalette, RightClickJumpsThroughTheFrame) {
  plat::QueuePopupMenuChoice(10000);  // not the palette's: ignored
  plat::SendMessage(palette_, plat::Msg::RButtonDown, 0, plat::MakeLParam(150, 400));
  plat::PumpMessages();
  EXPECT_EQ(WindowHandle(kWinComponentCadSelection), palette_);
  // "Enclosure Design" runs on the frame, which closes the schematic's windows.
  plat::QueuePopupMenuChoice(203);
  plat::SendMessage(palette_, plat::Msg::RButtonDown, 0, plat::MakeLParam(150, 400));
  plat::PumpMessages();
  EXPECT_EQ(WindowHandle(kWinComponentCadSelection), nullptr);
  EXPECT_EQ(WindowHandle(kWinCadEditor), nullptr);
}

// A user's path through the placements: "CAD Schematic Editor" from the menu, with the
// schematic remembered small enough to leave room beside it on the 800 x 600 test screen and
// the palette remembered over it. The palette opens right of the schematic, leaving the drawing
// free; a resistor picked from the palette and dropped in the schematic, then right-clicked,
// opens its value dialog next to it, the symbol still in view; the value typed there reaches
// the record.
class PlacementPath : public cad_test::CadProgramTest {};

TEST_F(PlacementPath, ThePaletteAndAValueDialogOpenBesideWhatTheyServe) {
  constexpr int32_t kSchematicEntry = 9;
  WindowGeometryTable[kSchematicEntry] = {0, 0, 450, 400};
  WindowGeometryTable[kPaletteGeometryEntry] = {200, 100, 0, 0};
  Choose(cmd::kCadSchematicEditor);
  const plat::Hwnd editor = WindowHandle(kWinCadEditor);
  const plat::Hwnd palette = WindowHandle(kWinComponentCadSelection);
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(palette, nullptr);
  ClearCad();
  CadClickGuard = 1;

  // The schematic window and its drawing on the screen.
  const plat::Rect child = plat::GetWindowRect(editor);  // MDI client coordinates
  const plat::Point childAt = plat::ClientToScreen(MdiClientWindow, {child.left, child.top});
  const plat::Point drawingAt = plat::ClientToScreen(editor, {0, 0});
  const plat::Rect drawingSize = plat::GetClientRect(editor);
  const plat::Rect drawing{drawingAt.x, drawingAt.y, drawingAt.x + drawingSize.right,
                           drawingAt.y + drawingSize.bottom};
  const auto overlaps = [](const plat::Rect& a, const plat::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  };
  const plat::Rect pal = plat::GetWindowRect(palette);
  EXPECT_FALSE(overlaps(pal, drawing)) << "palette at " << pal.left << "," << pal.top;
  // Right of the schematic window, at the remembered row: 672 rows never fit the screen, and
  // the title bar at row 100 is on it.
  EXPECT_EQ(pal.left, childAt.x + child.Width());
  EXPECT_EQ(pal.top, 100);
  EXPECT_EQ(pal.Width(), kPaletteWidth);

  // The horizontal resistor from the palette, dropped at (100, 100) of the schematic.
  plat::SendMessage(palette, plat::Msg::MouseMove, 0, plat::MakeLParam(60, 60));
  plat::SendMessage(palette, plat::Msg::LButtonUp, 0, plat::MakeLParam(60, 60));
  plat::SendMessage(editor, plat::Msg::MouseMove, 0, plat::MakeLParam(104, 101));
  plat::SendMessage(editor, plat::Msg::LButtonDown, 0, plat::MakeLParam(104, 101));
  plat::SendMessage(editor, plat::Msg::LButtonUp, 0, plat::MakeLParam(104, 101));
  ASSERT_EQ(CadElementCount, 1);
  ASSERT_EQ(CadElements[0]->type, kCadResistorH);
  EXPECT_EQ(plat::CaptureClientArea(editor).Pixel(100 + 20, 100 - 3), kBlack);  // its body
  // The symbol on the screen: pins 100 and 140 on row 100, its body a few rows either side.
  const plat::Rect symbol{drawing.left + 100, drawing.top + 100 - 8, drawing.left + 140 + 1,
                          drawing.top + 100 + 8};

  plat::Rect dialog{};
  std::string caption;
  plat::QueueDialogAction([&](plat::Hwnd d) {
    dialog = plat::GetWindowRect(d);
    caption = plat::GetWindowText(d);
    ASSERT_TRUE(plat::TypeText(d, kValueEditParam0, "8.2"));
    ASSERT_TRUE(plat::PressButton(d, plat::kIdOk));
  });
  plat::SendMessage(editor, plat::Msg::RButtonDown, 0, plat::MakeLParam(105, 100));
  plat::PumpMessages();
  EXPECT_EQ(caption, "Enter Component Value");
  EXPECT_FALSE(overlaps(dialog, symbol)) << "dialog " << dialog.left << "," << dialog.top << " .. "
                                         << dialog.right << "," << dialog.bottom;
  // Next to it: below the symbol, within a symbol's reach, not at the screen's corner.
  EXPECT_GE(dialog.top, symbol.bottom);
  EXPECT_LE(dialog.top, symbol.bottom + 40);
  EXPECT_LE(std::abs(dialog.left - symbol.left), 40);
  const plat::Rect screen = plat::VisibleArea(editor);
  EXPECT_GE(dialog.top, screen.top);
  EXPECT_LE(dialog.bottom, screen.bottom);
  EXPECT_FLOAT_EQ(CadValueRecords[0]->parameters[0], 8.2f);
}

}  // namespace
}  // namespace kv
