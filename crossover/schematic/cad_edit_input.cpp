// HandleCadSchematicInput: the schematic window's mouse messages by editor mode. Draw places
// palette elements and wires, Erase / Wipe Comp / Wipe Wire / Move edit single items, Cut /
// Copy / Group draw a box, Paste and Group move drag a group. Previews are drawn with inverting
// raster operations straight onto the window's image and erased by drawing them again; every
// edit pushes its undo snapshots first and repaints afterwards.
#include "crossover/schematic/cad_edit_input.h"

#include <algorithm>
#include <cstdio>

#include "crossover/schematic/cad_edit_ops.h"
#include "crossover/schematic/cad_group_ops.h"
#include "crossover/schematic/cad_nets.h"
#include "crossover/schematic/cad_painter.h"
#include "store/cad_store.h"
#include "crossover/schematic/cad_symbols.h"
#include "crossover/schematic/cad_trace_nodes.h"
#include "crossover/schematic/cad_undo.h"
#include "crossover/schematic/cad_value_labels.h"
#include "crossover/schematic/component_numbers.h"
#include "crossover/schematic/component_palette.h"
#include "crossover/schematic/crossover_view_painter.h"
#include "crossover/schematic/group_component_editor.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"

namespace kv {

void (*CadValueEditorHook)(int32_t element) = nullptr;

namespace {

constexpr int32_t kComponentListControl = 202;
constexpr int32_t kComponentValueListControl = 1400;
constexpr const char* kInputExists = "Input Node Exists";
constexpr const char* kOverlapped = "Overlapped Terminal Detected";
constexpr const char* kCancelled = "Previous Function Has Been Cancelled";
constexpr const char* kStillConnected = "Component Is Still Connected";
constexpr const char* kPasteTooMany = "Unable To PASTE\nToo Many Circuit Elements";
constexpr const char* kWiresFull = "Unable To Add WIRE\nAll 256 Wires Are In Use";
constexpr const char* kCutBoxWrong = "Please Select Left-Top -> Right-Bottom Bounding Rectangle";
constexpr const char* kGroupBoxWrong = "Please Draw Left-Top -> Right-Bottom Bounding Rectangle";

struct Point {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const Point&) const = default;
};

// Each mode's state between messages, in the coordinates that mode works in. Wipe Comp and
// Wipe Wire act on one double click and Move keeps its drag in the group operations, so they
// hold none here; Add places through Draw.
struct DrawState {          // Draw: the carried symbol's preview and a wire's rubber band
  Point press;              // client pixels on the grid, where the band starts
  Point pressSnap;          // the same press on the schematic
  Point previous;           // client pixels on the grid of the preview drawn last
  bool firstDrawn = false;  // a preview stands at `previous`
};
struct EraseState {  // Erase: the stroke that removes a wire
  Point press;       // client pixels
  Point pressSnap;   // the press on the schematic's grid
};
struct BoxState {           // Cut, Copy and Group: the bounding box
  Point press;              // schematic pixels
  Point previous;           // schematic pixels of the corner drawn last
  bool firstDrawn = false;  // an outline stands at `previous`
};
struct GroupMoveState {     // Group move: the marked group dragged
  Point press;              // client pixels
  bool moving = false;      // between press and release
  bool firstDrawn = false;  // the group's picture stands at its offset
};
struct PasteState {      // Paste: the preview past the counts
  Point previous;        // schematic grid point of the preview drawn last
  bool pasting = false;  // a preview lies past the counts
};
struct InputState {
  DrawState draw;
  EraseState erase;
  BoxState box;
  GroupMoveState groupMove;
  PasteState paste;
};
InputState State;

// The schematic window's drawing context for one message; drawing is skipped without a window.
class EditorDc {
 public:
  EditorDc() : window_(WindowHandle(kWinCadEditor)) {
    if (window_ != nullptr) dc_ = plat::GetDc(window_);
  }
  ~EditorDc() {
    if (dc_ != nullptr) plat::ReleaseDc(window_, dc_);
  }
  EditorDc(const EditorDc&) = delete;
  EditorDc& operator=(const EditorDc&) = delete;
  plat::Dc* get() const { return dc_; }
  plat::Hwnd window() const { return window_; }

 private:
  plat::Hwnd window_ = nullptr;
  plat::Dc* dc_ = nullptr;
};

int32_t OffsetX() {
  return CadScrollOffsets[0];
}
int32_t OffsetY() {
  return CadScrollOffsets[1];
}

void SetEditorTitle(plat::Hwnd window) {
  if (window == nullptr) return;
  char text[128];
  std::snprintf(text, sizeof text, "%s  Horizontal = %d,  Vertical = %d", "CAD Editor", OffsetX(),
                OffsetY());
  plat::SetWindowText(window, text);
}

void ShortRefresh(const EditorDc& dc) {
  if (dc.get() == nullptr) return;
  PaintCadSchematic(*dc.get());
  CadComponentCount = DrawCircuitValueLabels(*dc.get());
  PaintCadNodeNumbers(*dc.get());
}

void NotifyPlotControls() {
  for (const int32_t id : {kWinCadPlotControl, kWinSystemPlotControl})
    if (plat::Hwnd container = WindowHandle(id))
      plat::SendMessage(container, plat::Msg::InitDialog, 0, 0);
  RefreshOptimizationPage();
}

void FullRefresh(const EditorDc& dc) {
  ShortRefresh(dc);
  AutoAssignDriverNodes();
  NotifyPlotControls();
}

// ---- Previews ------------------------------------------------------------------------------

// The L-shaped band from `from` across to x and down to y, in client pixels.
void DrawBand(plat::Dc& dc, Point from, Point to) {
  dc.MoveTo(from.x, from.y);
  dc.LineTo(to.x, from.y);
  dc.LineTo(to.x, to.y);
}

void DrawBoxOutline(plat::Dc& dc, Point a, Point b) {
  dc.MoveTo(a.x, a.y);
  dc.LineTo(b.x, a.y);
  dc.LineTo(b.x, b.y);
  dc.LineTo(a.x, b.y);
  dc.LineTo(a.x, a.y);
}

// Runs `draw` on the window with an inverting raster operation and the black element pen.
template <typename Draw>
void Inverted(const EditorDc& dc, plat::Rop2 rop, Draw draw) {
  if (dc.get() == nullptr) return;
  const plat::Rop2 oldRop = dc.get()->SetRop2(rop);
  const plat::Pen oldPen = dc.get()->SelectPen(kCadElementPen);
  draw(*dc.get());
  dc.get()->SelectPen(oldPen);
  dc.get()->SetRop2(oldRop);
}

// ---- Draw mode -----------------------------------------------------------------------------

bool AnyElementOfType(int32_t type) {
  for (int32_t e = 0; e < std::clamp(CadElementCount, 0, kCadMaxElements); ++e)
    if (CadElements[e]->type == type) return true;
  return false;
}

bool AnyPinAt(int32_t x, int32_t y) {
  for (int32_t e = 0; e < std::clamp(CadElementCount, 0, kCadMaxElements); ++e)
    if (IsOnElementPin(e, x, y)) return true;
  return false;
}

// An existing two-pin element exactly where the carried one would go takes the carried type.
bool Retype(int32_t type, int32_t x, int32_t y, int32_t dx, int32_t dy) {
  for (int32_t e = 0; e < std::clamp(CadElementCount, 0, kCadMaxElements); ++e) {
    CadElementRecord& r = *CadElements[e];
    if (r.pin1_x == x && r.pin1_y == y && r.pin2_x == x + dx && r.pin2_y == y + dy) {
      r.type = type;
      return true;
    }
  }
  return false;
}

void PlaceCarried(plat::Hwnd window, Point p) {
  const int32_t type = CadPlaceType;
  if (type == kCadInput && AnyElementOfType(kCadInput)) {
    WarnUser(window, kInputExists);
    return;
  }
  const bool vertical = IsVerticalTwoPinType(type);
  const bool horizontal = IsHorizontalTwoPinType(type);
  if (vertical && Retype(type, p.x, p.y, 0, 40)) return;
  if (horizontal && Retype(type, p.x, p.y, 40, 0)) return;
  if ((horizontal && (AnyPinAt(p.x, p.y) || AnyPinAt(p.x + 40, p.y))) ||
      (vertical && (AnyPinAt(p.x, p.y) || AnyPinAt(p.x, p.y + 40)))) {
    WarnUser(window, kOverlapped);
    return;
  }
  if (type < kCadFirstType || type > kCadLastType) return;
  const int32_t slot = std::clamp(CadElementCount, 0, kCadMaxElements);
  if (slot >= kCadMaxPlacedElements) return;
  CadElements[slot]->type = type;
  LayCadElement(slot, p.x, p.y);
  CadElementCount = slot + 1;
}

void AddDrawnWire(plat::Hwnd window, Point a, Point b) {
  const int32_t count = std::clamp(CadWireCount, 0, kCadMaxWires);
  for (int32_t w = 0; w < count; ++w) {
    const CadWire& wire = *CadWires[w];
    if (wire.x1 == a.x && wire.y1 == a.y && wire.x2 == b.x && wire.y2 == b.y) return;
  }
  if (FindElementJoinedByWire(a.x, a.y, b.x, b.y) != 1) return;
  // A wire that would be drawn finds the table full: dropped, and the user told why.
  if (count >= kCadMaxWires) {
    WarnUser(window, kWiresFull);
    return;
  }
  *CadWires[count] = CadWire{a.x, a.y, b.x, b.y, 0, 0};
  CadWireCount = count + 1;
  RebuildJointTable();
}

void HighlightElement(const EditorDc& dc, int32_t e) {
  if (dc.get() == nullptr) return;
  const CadElementRecord& r = *CadElements[e];
  const plat::Pen old = dc.get()->SelectPen(kCadHighlightPen);
  DrawCadSymbol(r.type, *dc.get(), r.pin1_x - OffsetX(), r.pin1_y - OffsetY());
  dc.get()->SelectPen(old);
}

// Double click in Draw: locate the element in the shown page's component list.
void LocateInComponentList(const EditorDc& dc, Point p) {
  const int32_t kind = CurrentTabPageKind;
  if (CurrentTabPage == nullptr || (kind != 1 && kind != 4 && kind != 5)) return;
  const int32_t e = FindElementAt(p.x, p.y);
  if (e < 0) return;
  HighlightElement(dc, e);
  if (kind == 4 || kind == 5) DrawComponentValueList(CurrentTabPage, kComponentValueListControl);
  const int32_t row = CadComponentListRow(e);
  plat::ListSetTopIndex(CurrentTabPage, kComponentListControl, row);
  plat::ListSetCurSel(CurrentTabPage, kComponentListControl, row);
}

void DrawMode(const EditorDc& dc, plat::Message message, Point client) {
  if (CadElementCount >= kCadMaxPlacedElements || CadComponentCount >= kCadMaxPlacedElements)
    return;
  const Point grid{SnapToGrid(client.x, 0), SnapToGrid(client.y, 0)};
  const Point snapped{grid.x + OffsetX(), grid.y + OffsetY()};
  const plat::Hwnd window = dc.window();
  DrawState& st = State.draw;
  switch (message) {
    case plat::Msg::MouseMove:
      if (CadPlacingFlag == 1) {
        Inverted(dc, plat::Rop2::NotXorPen, [&](plat::Dc& d) {
          if (st.firstDrawn) DrawCadSymbolPlain(CadPlaceType, d, st.previous.x, st.previous.y);
          DrawCadSymbolPlain(CadPlaceType, d, grid.x, grid.y);
        });
        st.previous = grid;
        st.firstDrawn = true;
      } else if (CadDraggingFlag == 1) {
        Inverted(dc, plat::Rop2::Not, [&](plat::Dc& d) {
          if (st.firstDrawn) DrawBand(d, st.press, st.previous);
          DrawBand(d, st.press, grid);
        });
        st.previous = grid;
        st.firstDrawn = true;
      }
      return;
    case plat::Msg::LButtonDown:
      if (window != nullptr) plat::SetWindowText(window, "Checking Placement & Connections...");
      st.firstDrawn = false;
      OpenCadUndoStep();
      if (CadPlacingFlag != 1) {
        st.press = grid;
        st.pressSnap = snapped;
        CadDraggingFlag = 1;
      } else {
        PlaceCarried(window, snapped);
        FullRefresh(dc);
        CadPlacingFlag = 0;
      }
      break;
    case plat::Msg::LButtonUp:
      st.firstDrawn = false;
      OpenCadUndoStep();
      if (CadDraggingFlag == 1 && !(grid == st.press)) AddDrawnWire(window, st.pressSnap, snapped);
      FullRefresh(dc);
      CadDraggingFlag = 0;
      CadPlacingFlag = 0;
      break;
    case plat::Msg::LButtonDblClk:
      ShortRefresh(dc);
      LocateInComponentList(dc, snapped);
      return;
    default:
      return;
  }
  SetEditorTitle(window);
  CadCircuitOrigin = kCadOriginEdited;
}

// ---- Right button --------------------------------------------------------------------------

void RightButton(const EditorDc& dc, Point client) {
  if (CadPlacingFlag == 1) {
    if (CadEditorMode == kCadModeMove || State.paste.pasting) return;  // a drag is under way
    CadPlacingFlag = 0;
    CadDraggingFlag = 0;
    State.draw.firstDrawn = false;
    ShortRefresh(dc);
    WarnUser(dc.window(), kCancelled);
    return;
  }
  if (State.groupMove.moving) return;
  OpenCadUndoStep();
  if (WindowHandle(kWinOptimization) != nullptr || WindowHandle(kWinSystemOptimization) != nullptr)
    return;
  const int32_t e = FindElementAt(SnapToGrid(client.x, OffsetX()), SnapToGrid(client.y, OffsetY()));
  if (e < 0) return;
  HighlightElement(dc, e);
  CadLastEditedElement = e;
  if (CadElements[e]->selected == 1) {
    OpenGroupComponentEditor(dc.window());
    CadEditorMode = kCadModeDraw;
  } else {
    EditedElementIndex = e;
    if (CadValueEditorHook != nullptr) CadValueEditorHook(e);
  }
  ShortRefresh(dc);
  CadCircuitOrigin = kCadOriginEdited;
}

// ---- Erase, Wipe Comp, Wipe Wire, Move -----------------------------------------------------

void EraseMode(const EditorDc& dc, plat::Message message, Point client) {
  const Point snapped{SnapToGrid(client.x, OffsetX()), SnapToGrid(client.y, OffsetY())};
  EraseState& st = State.erase;
  switch (message) {
    case plat::Msg::LButtonDown:
      st.press = client;
      st.pressSnap = snapped;
      CadDraggingFlag = 1;
      return;
    case plat::Msg::MouseMove:
      if (CadDraggingFlag != 1 || dc.get() == nullptr) return;
      PaintCadSchematic(*dc.get());
      {
        const plat::Pen old = dc.get()->SelectPen(kCadElementPen);
        DrawBand(*dc.get(), st.press, client);
        dc.get()->SelectPen(old);
      }
      return;
    case plat::Msg::LButtonUp:
      if (CadDraggingFlag == 1 && !(client == st.press)) {
        OpenCadUndoStep();
        EraseWireStroke(st.pressSnap.x, st.pressSnap.y, snapped.x, snapped.y);
      }
      ShortRefresh(dc);
      break;
    case plat::Msg::LButtonDblClk:
      OpenCadUndoStep();
      switch (EraseElementAt(snapped.x, snapped.y)) {
        case EraseElementResult::kStillConnected:
          WarnUser(dc.window(), kStillConnected);
          break;
        case EraseElementResult::kRemoved:
          FullRefresh(dc);
          break;
        case EraseElementResult::kNone:
          break;
      }
      break;
    default:
      return;
  }
  CadDraggingFlag = 0;
  CadCircuitOrigin = kCadOriginEdited;
}

void WipeMode(const EditorDc& dc, plat::Message message, Point client, bool wires) {
  if (message != plat::Msg::LButtonDblClk) return;
  const Point snapped{SnapToGrid(client.x, OffsetX()), SnapToGrid(client.y, OffsetY())};
  OpenCadUndoStep();
  if (wires) {
    WipeWiresAt(snapped.x, snapped.y);
    ShortRefresh(dc);
  } else {
    WipeComponentsAt(snapped.x, snapped.y);
    FullRefresh(dc);
  }
  CadPlacingFlag = 0;
  CadDraggingFlag = 0;
  CadCircuitOrigin = kCadOriginEdited;
}

void DrawSelectionInverted(const EditorDc& dc) {
  if (dc.get() == nullptr) return;
  const plat::Rop2 oldRop = dc.get()->SetRop2(plat::Rop2::NotXorPen);
  const plat::Pen oldPen = dc.get()->SelectPen(kCadSelectionPen);
  DrawSelectionCurrentPen(*dc.get());
  dc.get()->SelectPen(oldPen);
  dc.get()->SetRop2(oldRop);
}

void MoveMode(const EditorDc& dc, plat::Message message, Point client) {
  switch (message) {
    case plat::Msg::LButtonDown:
      CadPlacingFlag = 1;
      OpenCadUndoStep();
      BeginCadMove(SnapToGrid(client.x, OffsetX()), SnapToGrid(client.y, OffsetY()));
      DrawSelectionInverted(dc);
      return;
    case plat::Msg::MouseMove:
      if (CadPlacingFlag != 1) return;
      DrawSelectionInverted(dc);  // erases the previous picture
      DragCadMove(client.x + OffsetX(), client.y + OffsetY());
      DrawSelectionInverted(dc);
      return;
    case plat::Msg::LButtonUp:
      if (CadPlacingFlag != 1) return;
      DropCadMove(SnapToGrid(client.x, OffsetX()), SnapToGrid(client.y, OffsetY()));
      ShortRefresh(dc);
      CadPlacingFlag = 0;
      CadCircuitOrigin = kCadOriginEdited;
      return;
    default:
      return;
  }
}

// ---- Cut, Copy, Group box, Group move, Paste -----------------------------------------------

Point ClientOf(Point schematic) {
  return {schematic.x - OffsetX(), schematic.y - OffsetY()};
}

void BoxMode(const EditorDc& dc, plat::Message message, Point client) {
  const int32_t mode = CadEditorMode;
  const Point pointer{client.x + OffsetX(), client.y + OffsetY()};
  BoxState& st = State.box;
  switch (message) {
    case plat::Msg::LButtonDown:
      st.press = pointer;
      if (mode == kCadModeGroup)
        BeginCadGroupMoveBox();
      else
        BeginCadGroupBuffer(SnapToGrid(client.x, OffsetX()), SnapToGrid(client.y, OffsetY()));
      CadDraggingFlag = 1;
      if (dc.window() != nullptr) plat::SetCursor(dc.window(), plat::Cursor::Cross);
      st.firstDrawn = false;
      return;
    case plat::Msg::MouseMove:
      if (CadDraggingFlag != 1) return;
      Inverted(dc, plat::Rop2::Not, [&](plat::Dc& d) {
        if (st.firstDrawn) DrawBoxOutline(d, ClientOf(st.press), ClientOf(st.previous));
        DrawBoxOutline(d, ClientOf(st.press), client);
      });
      st.previous = pointer;
      st.firstDrawn = true;
      return;
    case plat::Msg::LButtonUp:
      break;
    default:
      return;
  }
  if (mode != kCadModeGroup) OpenCadUndoStep();
  if (st.firstDrawn)
    Inverted(dc, plat::Rop2::Not,
             [&](plat::Dc& d) { DrawBoxOutline(d, ClientOf(st.press), ClientOf(st.previous)); });
  st.firstDrawn = false;
  const CadBox box{st.press.x, st.press.y, pointer.x, pointer.y};
  const bool dragged = CadDraggingFlag == 1;
  const bool rightOrDown = st.press.x < pointer.x || st.press.y < pointer.y;
  if (mode == kCadModeCopy) {
    if (dragged && rightOrDown) CopyCadGroup(box);
  } else if (mode == kCadModeCut) {
    if (dragged && rightOrDown) {
      CutCadGroup(box);
    } else if (dragged) {
      WarnUser(dc.window(), kCutBoxWrong);
    }
    ShortRefresh(dc);
    AutoAssignDriverNodes();
    NotifyPlotControls();
  } else if (dragged && rightOrDown) {
    MarkCadGroupMove(box);
    if (dc.get() != nullptr) PaintCadSelection(*dc.get());
    CadEditorMode = kCadModeGroupMove;
    State.groupMove.moving = false;
  } else if (dragged) {
    WarnUser(dc.window(), kGroupBoxWrong);
  }
  CadDraggingFlag = 0;
  if (dc.window() != nullptr) plat::SetCursor(dc.window(), plat::Cursor::Arrow);
}

void GroupMoveMode(const EditorDc& dc, plat::Message message, Point client) {
  GroupMoveState& st = State.groupMove;
  switch (message) {
    case plat::Msg::LButtonDown:
      st.press = client;
      OpenCadUndoStep();
      st.moving = true;
      st.firstDrawn = false;
      return;
    case plat::Msg::MouseMove:
      if (!st.moving) return;
      if (st.firstDrawn) DrawSelectionInverted(dc);
      OffsetCadGroup(client.x - st.press.x, client.y - st.press.y);
      DrawSelectionInverted(dc);
      st.firstDrawn = true;
      return;
    case plat::Msg::LButtonUp:
      if (!st.moving) return;
      DropCadGroup(client.x - st.press.x, client.y - st.press.y);
      ShortRefresh(dc);
      CadEditorMode = kCadModeDraw;
      st.moving = false;
      st.firstDrawn = false;
      CadCircuitOrigin = kCadOriginEdited;
      return;
    default:
      return;
  }
}

void DrawPasteInverted(const EditorDc& dc) {
  Inverted(dc, plat::Rop2::NotXorPen, [](plat::Dc& d) { DrawPastePreview(d); });
}

void PasteMode(const EditorDc& dc, plat::Message message, Point client) {
  const Point snapped{SnapToGrid(client.x, OffsetX()), SnapToGrid(client.y, OffsetY())};
  PasteState& st = State.paste;
  switch (message) {
    case plat::Msg::LButtonDown:
      if (!CadPasteFits()) {
        WarnUser(dc.window(), kPasteTooMany);
        return;
      }
      CadPlacingFlag = 1;
      st.pasting = true;
      OpenCadUndoStep();
      WriteCadPastePreview(snapped.x, snapped.y);
      DrawPasteInverted(dc);
      st.previous = snapped;
      return;
    case plat::Msg::MouseMove:
      if (!st.pasting) return;
      WriteCadPastePreview(st.previous.x, st.previous.y);
      DrawPasteInverted(dc);
      WriteCadPastePreview(snapped.x, snapped.y);
      DrawPasteInverted(dc);
      st.previous = snapped;
      return;
    case plat::Msg::LButtonUp:
      if (!st.pasting) return;
      CommitCadPaste(snapped.x, snapped.y);
      st.pasting = false;
      FullRefresh(dc);
      CadEditorMode = kCadModeDraw;
      CadPlacingFlag = 0;
      CadCircuitOrigin = kCadOriginEdited;
      if (CadSchematicReplacedHook != nullptr) CadSchematicReplacedHook();
      return;
    default:
      return;
  }
}

}  // namespace

int32_t CadComponentListRow(int32_t element) {
  int32_t row = 0;
  const int32_t width = ChildClientSize[kWinCadEditor].width;
  for (int32_t e = 0; e < std::clamp(element, 0, kCadMaxElements); ++e) {
    const CadElementRecord& r = *CadElements[e];
    // A filter module right of the window's client area has no rows in the list.
    if (r.type == kCadFilterModule && r.pin1_x >= width) continue;
    row += ComponentNumbersOf(r.type, CadValueRecords[e]->parameters);
  }
  return row;
}

void AbandonCadEditorDrag() {
  if (State.paste.pasting) AbandonCadPaste();
  if (State.paste.pasting || CadEditorMode == kCadModeMove) CadPlacingFlag = 0;
  if (State.groupMove.moving) ClearCadSelectionMarks();
  State = InputState{};
}

namespace {

void DispatchByMode(const EditorDc& dc, plat::Message message, Point client) {
  switch (CadEditorMode) {
    case kCadModeDraw:
      DrawMode(dc, message, client);
      break;
    case kCadModeCut:
    case kCadModeCopy:
    case kCadModeGroup:
      BoxMode(dc, message, client);
      break;
    case kCadModePaste:
      PasteMode(dc, message, client);
      break;
    case kCadModeMove:
      MoveMode(dc, message, client);
      break;
    case kCadModeWipeComp:
      WipeMode(dc, message, client, false);
      break;
    case kCadModeWipeWire:
      WipeMode(dc, message, client, true);
      break;
    case kCadModeErase:
      EraseMode(dc, message, client);
      break;
    case kCadModeGroupMove:
      GroupMoveMode(dc, message, client);
      break;
    default:
      break;
  }
}

}  // namespace

void HandleCadSchematicInput(plat::Message message, plat::LParam lParam) {
  if (!CadTablesExist()) return;
  // A paste preview left by a mode change is removed before anything else happens.
  if (State.paste.pasting && CadEditorMode != kCadModePaste) AbandonCadEditorDrag();
  const Point client{std::max(plat::LowSigned(lParam), 0), std::max(plat::HighSigned(lParam), 0)};
  const EditorDc dc;
  // The palette follows a mode the handler set itself and drops its highlight once the carried
  // element was placed or cancelled.
  const int32_t modeBefore = CadEditorMode;
  const bool carriedBefore = CadPlaceType != 0 && CadPlacingFlag == 1;
  if (message == plat::Msg::RButtonDown)
    RightButton(dc, client);
  else
    DispatchByMode(dc, message, client);
  CloseCadUndoStep(message == plat::Msg::LButtonUp || message == plat::Msg::LButtonDblClk ||
                   message == plat::Msg::RButtonDown);
  if (CadEditorMode != modeBefore || (carriedBefore && CadPlacingFlag != 1))
    RefreshComponentPaletteAfterEdit();
}

void ClearCadSchematicInputState() {
  AbandonCadEditorDrag();
  DropCadUndoStep();
  CadPlacingFlag = 0;
  CadDraggingFlag = 0;
  CadPlaceType = 0;
}

}  // namespace kv
