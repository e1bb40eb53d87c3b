// The component palette: its symbol column, its buttons and its opener. The column is painted
// on the dialog's own image over the empty static 1024 (at the dialog's origin); a chosen cell
// is filled cyan until the column is drawn again.
#include "crossover/schematic/component_palette.h"

#include <array>
#include <cstdio>
#include <string>

#include "crossover/schematic/cad_edit_input.h"
#include "crossover/schematic/cad_edit_ops.h"
#include "crossover/schematic/cad_group_file.h"
#include "crossover/schematic/cad_painter.h"
#include "store/cad_store.h"
#include "crossover/schematic/cad_symbols.h"
#include "crossover/schematic/cad_undo.h"
#include "crossover/schematic/cad_value_labels.h"
#include "records/record_text.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/window_placement.h"
#include "resources/dialog_component_palette.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/shared_gdi.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

constexpr plat::Pen kBlackPen = plat::SolidPen(1, plat::Rgb(0, 0, 0));
constexpr plat::Brush kHighlightBrush{plat::BrushStyle::Solid, plat::Rgb(0, 255, 255)};

// [column][row]: 0 the left column, 1 the right column.
constexpr std::array<std::array<PaletteCell, kPaletteRows>, 2> kCells{{
    {{{14, {20, 0}},
      {15, {20, 60}},
      {16, {0, 100}},
      {17, {20, 140}},
      {18, {20, 180}},
      {19, {0, 220}},
      {20, {0, 260}},
      {21, {0, 300}},
      {22, {0, 340}},
      {23, {20, 360}},
      {24, {20, 400}},
      {25, {20, 460}},
      {26, {20, 500}},
      {27, {0, 540}},
      {32, {0, 580}},
      {30, {0, 620}}}},
    {{{1, {60, 0}},
      {2, {40, 60}},
      {3, {60, 80}},
      {4, {40, 140}},
      {5, {60, 160}},
      {6, {40, 220}},
      {7, {60, 240}},
      {8, {40, 300}},
      {9, {40, 340}},
      {10, {40, 380}},
      {11, {60, 400}},
      {12, {40, 460}},
      {13, {60, 480}},
      {29, {40, 540}},
      {28, {40, 570}},
      {31, {40, 620}}}},
}};

// The modes of the mode check boxes, and the box each mode marks.
struct ModeButton {
  int32_t id;
  int32_t mode;
};
constexpr std::array<ModeButton, 10> kModeButtons{{
    {kPaletteDraw, kCadModeDraw},
    {kPaletteAdd, kCadModeAdd},
    {kPaletteCut, kCadModeCut},
    {kPalettePaste, kCadModePaste},
    {kPaletteMove, kCadModeMove},
    {kPaletteWipeComp, kCadModeWipeComp},
    {kPaletteCopy, kCadModeCopy},
    {kPaletteWipeWire, kCadModeWipeWire},
    {kPaletteErase, kCadModeErase},
    {kPaletteGroup, kCadModeGroup},
}};

constexpr int32_t kJumpToCopyScreen = 9999;

// The group-file chooser's path and title, kept between uses so that it offers the last name.
char GroupFilePath[2048];
char GroupFileTitle[2048];

plat::Rect CellSquare(int32_t column, int32_t row) {
  return {column * kPaletteCell, row * kPaletteCell, column * kPaletteCell + kPaletteCell,
          row * kPaletteCell + kPaletteCell};
}

int32_t Toggled(int32_t flag) {
  return flag == 1 ? 0 : 1;
}

// The schematic window repainted: schematic, value labels, node numbers.
void RepaintSchematic() {
  RepaintCadSchematicWindow();
}

void SetMode(plat::Hwnd dialog, int32_t mode) {
  AbandonCadEditorDrag();
  CadEditorMode = mode;
  UpdatePaletteButtons(dialog);
}

void ToggleView(plat::Hwnd dialog, int32_t id, int32_t& flag) {
  flag = Toggled(flag);
  plat::CheckDlgButton(dialog, id, flag == 1);
  RepaintSchematic();
}

void SaveGroup() {
  InitCadFileDialog(FrameWindow);
  const int32_t saved = SaveCadFile(FrameWindow, GroupFilePath, GroupFileTitle);
  if (FrameWindow != nullptr) plat::UpdateWindow(FrameWindow);
  if (saved == 1) RepaintSchematic();
}

void LoadGroup(plat::Hwnd dialog) {
  InitCadFileDialog(FrameWindow);
  const int32_t loaded = LoadCadFile(FrameWindow, GroupFilePath, GroupFileTitle);
  if (FrameWindow != nullptr) plat::UpdateWindow(FrameWindow);
  if (loaded == 1) SetMode(dialog, kCadModePaste);
}

int32_t Command(plat::Hwnd dialog, int32_t id) {
  for (const ModeButton& b : kModeButtons) {
    if (b.id != id) continue;
    SetMode(dialog, b.mode);
    if (id == kPaletteMove) ClearCadSelectionMarks();  // even when the mode was Move already
    return 1;
  }
  switch (id) {
    case kPaletteUndo:
      if (WindowHandle(kWinCadEditor) != nullptr) UndoCadEdit(WindowHandle(kWinCadEditor));
      return 1;
    case kPaletteRedo:
      if (WindowHandle(kWinCadEditor) != nullptr) RedoCadEdit(WindowHandle(kWinCadEditor));
      return 1;
    case kPaletteCadNodes:
      ToggleView(dialog, id, Preferences.integerSettings[kShowCadNodes]);
      return 1;
    case kPaletteSchemNodes:
      ToggleView(dialog, id, CadShowSchematicNodes);
      return 1;
    case kPaletteCompValues:
      ToggleView(dialog, id, CadShowComponentValues);
      return 1;
    case kPaletteSave:
      SaveGroup();
      return 1;
    case kPaletteLoad:
      LoadGroup(dialog);
      return 1;
    case 201:
    case 203:
    case 801:
    case 901:
    case 904:
    case 1102:
    case kJumpToCopyScreen:
      ForwardFloatingMenuCommand(plat::MakeWParam(uint32_t(id), 0));
      return 1;
    default:
      return 0;  // list notifications, 10000, 10001
  }
}

// A release over the symbol column picks the cell's type for the next click in the schematic.
void PickCell(plat::Hwnd dialog, int32_t x, int32_t y) {
  int32_t column = 0, row = 0;
  if (!PaletteCellOfPoint(x, y, &column, &row)) return;
  const PaletteCell& cell = PaletteCellAt(column, row);
  CadPlaceType = cell.type;
  CadPlacingFlag = 1;
  if (plat::Dc* dc = plat::GetDc(dialog)) {
    DrawComponentPalette(*dc);
    const plat::Pen oldPen = dc->SelectPen(kBlackPen);
    const plat::Brush oldBrush = dc->SelectBrush(kHighlightBrush);
    const plat::Rect r = CellSquare(column, row);
    dc->Rectangle(r.left, r.top, r.right, r.bottom);
    DrawCadSymbol(cell.type, *dc, cell.pin1.x, cell.pin1.y);
    dc->SelectBrush(oldBrush);
    dc->SelectPen(oldPen);
    plat::ReleaseDc(dialog, dc);
  }
  AbandonCadEditorDrag();
  CadEditorMode = kCadModeDraw;
  UpdatePaletteButtons(dialog);
  if (WindowHandle(kWinCadEditor) != nullptr) plat::SetFocus(WindowHandle(kWinCadEditor));
}

// Entry 72 follows the palette's outer corner; a point beyond the usable screen is stored
// as 0.
void RememberPosition(plat::LParam lParam) {
  const plat::Point corner = plat::MovedOuterCorner(lParam);
  int32_t x = corner.x;
  int32_t y = corner.y;
  if (x > UsableWidth) x = 0;
  if (y > UsableHeight) y = 0;
  WindowGeometryTable[kPaletteGeometryEntry].x = x;
  WindowGeometryTable[kPaletteGeometryEntry].y = y;
}

void Initialise(plat::Hwnd dialog) {
  if (SharedGdiObjects.created) {
    if (plat::Hwnd list = plat::GetDlgItem(dialog, kPaletteComponentList))
      plat::SetControlFont(list, SharedGdiObjects.FontArial);
  }
  plat::ListResetContent(dialog, kPaletteComponentList);
  if (ComponentLabels != nullptr) {
    for (int32_t i = 0; i < kComponentLabelCount; ++i)
      plat::ListAddString(dialog, kPaletteComponentList,
                          std::string(FieldText(ComponentLabels[i], kComponentLabelBytes)));
  }
  UpdatePaletteButtons(dialog);
  // The paste buffer is left whole: a group copied or loaded before the palette was (re)opened
  // keeps its wires.
  char caption[64];
  std::snprintf(caption, sizeof caption, "Elem: %d Cmp: %d", CadElementCount, CadComponentCount);
  plat::SetWindowText(dialog, caption);
}

void Forget(plat::Hwnd dialog) {
  if (WindowHandleTable[kWinComponentCadSelection] == dialog)
    WindowHandleTable[kWinComponentCadSelection] = nullptr;
}

}  // namespace

const PaletteCell& PaletteCellAt(int32_t column, int32_t row) {
  return kCells[size_t(column & 1)][size_t(row < 0 ? 0 : row % kPaletteRows)];
}

bool PaletteCellOfPoint(int32_t x, int32_t y, int32_t* column, int32_t* row) {
  int32_t c = -1;
  if (x > 0 && x < kPaletteCell) c = 0;
  if (x > kPaletteCell && x < 2 * kPaletteCell) c = 1;
  if (c < 0 || y <= 0 || y >= kPaletteRows * kPaletteCell || y % kPaletteCell == 0) return false;
  *column = c;
  *row = y / kPaletteCell;
  return true;
}

int32_t UpdatePaletteButtons(plat::Hwnd palette) {
  if (palette == nullptr) return 0;
  for (const ModeButton& b : kModeButtons) plat::CheckDlgButton(palette, b.id, false);
  plat::CheckDlgButton(palette, kPaletteCadNodes, false);
  plat::CheckDlgButton(palette, kPaletteSchemNodes, false);
  plat::CheckDlgButton(palette, kPaletteCompValues, false);
  const int32_t mode = CadEditorMode == kCadModeGroupMove ? kCadModeGroup : CadEditorMode;
  for (const ModeButton& b : kModeButtons)
    if (b.mode == mode) plat::CheckDlgButton(palette, b.id, true);
  plat::CheckDlgButton(palette, kPaletteCadNodes, Preferences.integerSettings[kShowCadNodes] == 1);
  plat::CheckDlgButton(palette, kPaletteSchemNodes, CadShowSchematicNodes == 1);
  plat::CheckDlgButton(palette, kPaletteCompValues, CadShowComponentValues == 1);
  return 0;
}

int32_t DrawComponentPalette(plat::Dc& dc) {
  const plat::Pen old = dc.SelectPen(kBlackPen);
  for (int32_t column = 0; column < 2; ++column) {
    for (int32_t row = 0; row < kPaletteRows; ++row) {
      const plat::Rect r = CellSquare(column, row);
      dc.Rectangle(r.left, r.top, r.right, r.bottom);
    }
  }
  for (int32_t column = 0; column < 2; ++column) {
    for (int32_t row = 0; row < kPaletteRows; ++row) {
      const PaletteCell& cell = kCells[size_t(column)][size_t(row)];
      DrawCadSymbol(cell.type, dc, cell.pin1.x, cell.pin1.y);
    }
  }
  dc.SelectPen(old);
  return 0;
}

void RefreshComponentPaletteAfterEdit() {
  const plat::Hwnd palette = WindowHandle(kWinComponentCadSelection);
  if (palette == nullptr) return;
  UpdatePaletteButtons(palette);
  if (plat::Dc* dc = plat::GetDc(palette)) {
    DrawComponentPalette(*dc);
    plat::ReleaseDc(palette, dc);
  }
}

plat::LResult ComponentCADSelection(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                    plat::LParam lParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      Initialise(dialog);
      return 1;
    case plat::Msg::Paint: {
      plat::Dc* dc = plat::BeginPaint(dialog);
      if (dc != nullptr) DrawComponentPalette(*dc);
      plat::EndPaint(dialog);
      return 0;
    }
    case plat::Msg::Move:
      RememberPosition(lParam);
      return 0;
    case plat::Msg::Close:
      Forget(dialog);
      plat::DestroyWindow(dialog);
      return 1;
    case plat::Msg::Destroy:
      Forget(dialog);
      return 0;
    case plat::Msg::RButtonDown:
      ShowFloatingMenu(dialog, lParam);
      return 1;
    case plat::Msg::LButtonUp:
      PickCell(dialog, plat::LowSigned(lParam), plat::HighSigned(lParam));
      return 1;
    case plat::Msg::Command:
      return Command(dialog, int32_t(plat::LowWord(wParam)));
    default:
      return 0;
  }
}

plat::Hwnd OpenComponentPalette() {
  const WindowRect at = WindowGeometryTable[kPaletteGeometryEntry];
  plat::Hwnd open = WindowHandle(kWinComponentCadSelection);
  if (open != nullptr && plat::IsWindow(open)) {
    plat::ShowWindow(open, plat::kShowNormal);
    return open;
  }
  open = plat::CreateDialog(ComponentCadSelectionTemplate(), FrameWindow, ComponentCADSelection);
  WindowHandleTable[kWinComponentCadSelection] = open;
  if (open == nullptr) return nullptr;
  // Beside the schematic where the screen has room, so that the drawing stays in view.
  ShowWindowBeside(open, at.x, at.y, kPaletteWidth, kPaletteHeight, kWinCadEditor);
  return open;
}

}  // namespace kv
