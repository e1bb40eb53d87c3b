// Flat front panel, slot setup and the two list tables of the layout dialog. A baffle node
// (x, y) cm goes to the scene point (2.43 x, -2.43 y, 0) and is projected unrotated at the
// front view's distance; slot centres are placed at 30.4 / (201 - zoom) pixels per mm.
#include "baffle/front_panel_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "baffle/baffle_edges.h"
#include "baffle/driver_outline_geometry.h"
#include "baffle/driver_outline_painter.h"
#include "baffle/front_panel_state.h"
#include "baffle/front_scene.h"
#include "platform/controls.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "shell/window_handles.h"
#include "store/cad_store.h"
#include "store/global_store.h"

namespace kv {

namespace {

// Draws the flat front view and keeps the slot records and list tables in step with it. The
// drawing path and the one without drawing both visit the switched-on slots and derive name,
// outline size and acoustic offset from the slot's kind. These go into the placement records and
// SlotOutlineGeometry, from which labels and cells are read afterwards, so they have to be stored
// first. Cells are filled in memory, and ResetListViewRows copies them to the dialog if it is
// open. The delay table has its own path, computed from the microphone position and the
// placements.
constexpr float kDegreesPerRadianRow = 57.2895f;

// A kind outside 0..6 gives an empty name instead of reading past the table.
const char* KindName(int32_t kind) {
  return kind >= 0 && kind < kSlotKindCount ? SlotKindNames[kind] : "";
}

// Only the value 1 counts as on; any other flag word leaves the slot out.
bool SlotOn(int32_t i) {
  return SystemDriverSlots.on_flags[i] == 1;
}

template <size_t N>
void Cell(char (&cell)[N], const char* format, double v) {
  FormatFieldText(cell, N, format, v);
}

// Ribbon sizes of a slot's label: with driver elements assigned, those of the midrange,
// tweeter or super tweeter for kinds 3..5 (0 for the rest); otherwise the current driver's.
void LabelRibbonSizes(int32_t kind, double* w, double* h) {
  const DriverRecord* r = nullptr;
  if (SchematicAssignsDrivers())
    r = kind >= 3 && kind <= 5 ? SlotKindRecord(kind) : nullptr;
  else
    r = CurrentDriverRecord;
  *w = r != nullptr ? DriverTextNumber(r->parameters, offsetof(DriverParameterTexts, ribbon_width))
                    : 0.0;
  *h = r != nullptr ? DriverTextNumber(r->parameters, offsetof(DriverParameterTexts, ribbon_height))
                    : 0.0;
}

// Each slot has its own text line, 20 pixels apart: slot 0 at y = 10, slot 3 at y = 70. The
// background mode is left Opaque afterwards, whatever it was before.
void WriteSlotLabel(plat::Dc& dc, int32_t kind, int32_t slot) {
  dc.SetBkMode(plat::BkMode::Transparent);
  DrawSlotLabel(dc, kind, slot, 20 * slot + 10);
  dc.SetBkMode(plat::BkMode::Opaque);
}

// The name goes into the placement record, where DrawSlotLabel and the list rows read it, so this
// has to run before them.
void SetSlotKindName(int32_t kind, int32_t slot) {
  if (SlotPlacement* p = SlotPlacementOf(slot)) CopyFieldText(p->name, KindName(kind));
}

// The record list of the layout dialog after a row changed.
void ResetSlotListAfterRow(int32_t slot) {
  FillSlotListRow(slot);
  ResetListViewRows(kSlotListId);
}

}  // namespace

// The ribbon form needs both sizes above 0; otherwise the label shows outlineSize, which must
// already hold this slot's value. The slot indexes that array unchecked here, so the caller has to
// keep it below kOutlineSlots. The name is printed with an explicit length because a string_view
// need not end in a null.
void DrawSlotLabel(plat::Dc& dc, int32_t kind, int32_t slot, int32_t y) {
  const SlotPlacement* p = SlotPlacementOf(slot);
  const std::string_view name = p != nullptr ? FieldText(p->name) : std::string_view();
  double w = 0.0, h = 0.0;
  LabelRibbonSizes(kind, &w, &h);
  char text[96];
  if (w > 0.0 && h > 0.0)
    std::snprintf(text, sizeof text, "%.*s X=%.2f, Y=%.2f cm", int(name.size()), name.data(), w, h);
  else
    std::snprintf(text, sizeof text, "%.*s dia = %.2f cm", int(name.size()), name.data(),
                  double(SlotOutlineGeometry.outlineSize[slot]));
  dc.TextOut(10, y, text);
}

int32_t FrontZoom() {
  return std::clamp(FrontViewState.zoom, 1, 200);
}
// The clamped zoom keeps the divisor between 1 and 200: zoom 200 gives 30.4 pixels per mm, zoom
// 101 gives 0.304 and zoom 1 gives 0.152.
float SlotPixelsPerMm() {
  return 30.4f / float(201 - FrontZoom());
}
// Uses the same 201 - zoom as SlotPixelsPerMm, so baffle and slots grow together: zoom 101 gives
// 400, zoom 200 gives 4.
float FrontViewDistance() {
  return float(201 - FrontZoom()) * 4.0f;
}

// A port takes its diameter from the woofer's record, in mm, so 100 mm becomes 10 cm. Other kinds
// enlarge their own record's diameter by a factor per kind: a diameter of 10 gives 12 for a
// woofer, 25 for kind 4 and 23 for kind 5. Without a record the size is 30, the same value the
// slots are reset to.
float SlotOutlineSizeOf(int32_t kind) {
  if (kind == kSlotKindPort) {
    const DriverRecord* woofer = SlotKindRecord(1);
    if (woofer == nullptr) return 30.0f;
    // A refused diameter is drawn as no port at all.
    double mm = 0.0;
    return PortDiameterTextFault(FieldText(woofer->port_diameter), &mm).empty() ? float(mm) * 0.1f
                                                                                : 0.0f;
  }
  const DriverRecord* r = SlotKindRecord(kind);
  if (r == nullptr) return 30.0f;
  const float d = float(DriverTextNumber(r->parameters, offsetof(DriverParameterTexts, diameter)));
  return kind == 4 ? d * 2.5f : kind == 5 ? d * 2.3f : d * 1.2f;
}

float SlotAcousticOffsetOf(int32_t kind) {
  const DriverRecord* r = kind == kSlotKindPort ? nullptr : SlotKindRecord(kind);
  // A refused offset counts as none, as every calculation takes it.
  return r != nullptr ? float(DriverTextNumber(r->parameters, offsetof(DriverParameterTexts, offset)))
                      : 0.0f;
}

// The tilt window's client area wins even when the device context belongs to something else; the
// device size is used only when that window is closed.
int32_t DrawFrontPanel(plat::Dc& dc) {
  plat::Hwnd tilt = WindowHandle(kWinTilt);
  if (tilt != nullptr && plat::IsWindow(tilt)) return DrawFrontPanel(dc, plat::GetClientRect(tilt));
  const plat::Size size = dc.DeviceSize();
  return DrawFrontPanel(dc, plat::Rect{0, 0, size.cx, size.cy});
}

int32_t DrawFrontPanel(plat::Dc& dc, const plat::Rect& client) {
  // The brush selected before is kept here and put back once the nodes are drawn; the brushes
  // selected in between are not remembered.
  const plat::Brush brush = dc.SelectBrush(plat::SolidBrush(kFrontViewBackground));
  dc.Rectangle(client.left, client.top, client.right, client.bottom);

  if (BaffleRecord != nullptr) {
    const float p = FrontViewDistance();
    const float depth = std::max(p, kMinimumProjectionDepth);
    const BaffleImage& b = *BaffleRecord;
    // The clamp keeps a stored node count from running past the corners array.
    const int32_t nodes = std::clamp(BaffleNodeCount(b), 0, kBaffleMaxCorners);
    plat::Point corners[kBaffleNodeSlots];
    for (int32_t i = 0; i < nodes; ++i) {
      const float x = 2.43f * b.nodes[i].x, y = -2.43f * b.nodes[i].y;
      // Node (0, 0) falls on the lower-left corner of the client area. The negated y moves higher
      // nodes up, as pixel rows count downwards. Dividing by depth, which has a lower limit, keeps
      // the result bounded at the highest zooms.
      corners[i] = {TruncPixel(float(client.left) + kProjectionFocalLength * x / depth),
                    TruncPixel(float(client.bottom) + kProjectionFocalLength * y / depth)};
    }
    dc.SelectBrush(plat::SolidBrush(kFrontBaffleFill));
    if (nodes > 0) dc.Polygon(corners, nodes);

    dc.SelectBrush(plat::SolidBrush(kFrontNodeMarker));
    const plat::BkMode mode = dc.SetBkMode(plat::BkMode::Transparent);
    const plat::Font font = dc.SelectFont(SmallFont());
    char text[16];
    for (int32_t i = 0; i < nodes; ++i) {
      const plat::Point c = corners[i];
      dc.Rectangle(c.x - 2, c.y - 3, c.x + 2, c.y + 2);
      std::snprintf(text, sizeof text, "%d", int(i));
      dc.TextOut(c.x + 2, c.y - 12, text);
    }
    dc.SelectFont(font);
    dc.SetBkMode(mode);
  }
  dc.SelectBrush(brush);

  // Every size goes back to 30 first, so a slot switched off since the last drawing does not keep
  // its old size. Slots are then painted in ascending number, a later one over an earlier one
  // where they overlap.
  std::fill(std::begin(SlotOutlineGeometry.outlineSize), std::end(SlotOutlineGeometry.outlineSize),
            30.0f);
  ClearOutlineBands();
  for (int32_t i = 0; i < kSystemSlotCount; ++i)
    if (SlotOn(i)) DrawFrontPanelSlot(dc, client, SystemDriverSlots.driver_kinds[i], i);
  return 0;
}

// Two limits apply: SlotPlacementOf rejects slots outside 0..19, and kOutlineSlots bounds the
// geometry arrays. Name and size are stored before the label that prints them, and the offset
// before the list row that shows it.
int32_t DrawFrontPanelSlot(plat::Dc& dc, const plat::Rect& client, int32_t kind, int32_t slot) {
  SlotPlacement* p = SlotPlacementOf(slot);
  if (p == nullptr || slot >= kOutlineSlots) return 0;
  SetSlotKindName(kind, slot);
  const float s = SlotPixelsPerMm();
  SlotOutlineGeometry.outlineSize[slot] = SlotOutlineSizeOf(kind);
  BuildDriverOutline(kind, slot);
  // Placements are in mm from the lower-left corner: at zoom 101, x = 200 lands 60.8 pixels right
  // of the left edge.
  PaintDriverOutline(dc, p->horizontal_rotation, p->vertical_tilt, 0.0f, float(client.left) + s * p->x,
                     float(client.bottom) - s * p->y, FrontViewDistance(), kind, slot);
  p->offset = SlotAcousticOffsetOf(kind);
  WriteSlotLabel(dc, kind, slot);
  ResetSlotListAfterRow(slot);
  return 0;
}

// Resets the shared sizes, the microphone model's included, before the switched-on slots write
// their own. BuildFront3DScene reads that microphone size, so it has to be set before the scene is
// built.
int32_t RefreshSlotDrivers() {
  std::fill(std::begin(SlotOutlineGeometry.outlineSize), std::end(SlotOutlineGeometry.outlineSize),
            30.0f);
  SlotOutlineGeometry.microphoneModelSize = 30.0f;
  ClearOutlineBands();
  for (int32_t i = 0; i < kSlotPlacementCount; ++i)
    if (SlotPlacement* p = SlotPlacementOf(i)) CopyFieldText(p->name, "Driver");
  for (int32_t i = 0; i < kSystemSlotCount; ++i)
    if (SlotOn(i)) SetupSlotDriver(SystemDriverSlots.driver_kinds[i], i);
  return 0;
}

int32_t SetupSlotDriver(int32_t kind, int32_t slot) {
  SlotPlacement* p = SlotPlacementOf(slot);
  if (p == nullptr || slot >= kOutlineSlots) return 0;
  SetSlotKindName(kind, slot);
  SlotOutlineGeometry.outlineSize[slot] = SlotOutlineSizeOf(kind);
  p->offset = SlotAcousticOffsetOf(kind);
  // The port is left out because it has no record of its own. Records belong to kinds, not slots,
  // so when two slots share a kind, the one set up last leaves its position. The placement's mm
  // become cm: 125 gives 12.5.
  if (kind >= 0 && kind <= 5) {
    if (DriverRecord* r = SlotKindRecord(kind)) {
      // The mounting position, three floats (cm) at byte 27464 of the record.
      r->mounting_position[0] = p->x / 10.0f;
      r->mounting_position[1] = p->y / 10.0f;
      r->mounting_position[2] = p->z / 10.0f;
    }
  }
  ResetSlotListAfterRow(slot);
  return 0;
}

// Changes only the cells in memory; the list view shows them after ResetListViewRows. The position
// is converted from mm to cm, so 123 shows as 12.3, while the offset stays in mm.
void FillSlotListRow(int32_t slot) {
  const SlotPlacement* p = SlotPlacementOf(slot);
  if (p == nullptr) return;
  char(&row)[7][kSlotCellBytes] = SlotListCells[slot];
  CopyFieldText(row[0], kSlotNameCellChars + 1, FieldText(p->name));
  Cell(row[1], "%.1f", p->offset);
  Cell(row[2], "%.1f", p->x / 10.0);
  Cell(row[3], "%.1f", p->y / 10.0);
  Cell(row[4], "%.1f", p->z / 10.0);
  Cell(row[5], "%.1f", p->vertical_tilt);
  Cell(row[6], "%.1f", p->horizontal_rotation);
}

int32_t UpdateSlotDelayList() {
  for (int32_t i = 0; i < kSystemSlotCount; ++i)
    if (SlotOn(i)) FillSlotDelayRow(SystemDriverSlots.driver_kinds[i], i);
  return 0;
}

int32_t FillSlotDelayRow(int32_t kind, int32_t slot) {
  const MicrophoneCm m = ComputeMicrophonePosition();
  const SlotPlacement* p = SlotPlacementOf(slot);
  if (p == nullptr) return 0;
  const double pivotX = WorkingDesign.pivot_cm[0], pivotY = WorkingDesign.pivot_cm[1];
  // Distance in the baffle plane from pivot to microphone, in cm. Adding m.z below gives the full
  // distance mk in metres: a microphone 100 cm straight in front of the pivot gives 1.00.
  const double l0 =
      std::sqrt((m.x - pivotX) * (m.x - pivotX) + (m.y - pivotY) * (m.y - pivotY) + 1e-7);
  const double mk = std::sqrt(l0 * l0 + m.z * m.z + 1e-7) * 0.01 + 1e-7;
  const double xs = p->x / 10.0, ys = p->y / 10.0;
  const double l = std::sqrt((m.x - xs) * (m.x - xs) + (m.y - ys) * (m.y - ys) + 1e-7);
  double depth = 0.0, acoustic = 0.0, ctx = 0.0, cty = 0.0;
  // A port has no path of its own: the current driver's transfer_factor, in metres, fills both the
  // depth and the acoustic cell, and the angles stay 0.
  if (kind == kSlotKindPort) {
    const DriverRecord* current = CurrentDriverRecord;
    const double delay = current != nullptr ? current->transfer_factor : 0.0;  // m
    depth = delay * 100.0;
    acoustic = delay;
  } else {
    // Angles are negative when the slot lies right of or above the microphone: 10 cm to the right
    // at 100 cm distance gives -5.71 degrees.
    ctx = -kDegreesPerRadianRow * std::atan2(xs - m.x, m.z);
    cty = -kDegreesPerRadianRow * std::atan2(ys - m.y, m.z);
    // Offset and z, both in mm, add to the microphone's distance in cm. With an offset of 20 mm, z
    // = 0 and the microphone 100 cm straight ahead, depth is 102 cm and path 1.02 m. Mode 1 then
    // shows 1.02000, mode 2 shows 0.02000, the excess over the pivot distance, and other modes
    // show 0.
    depth = SlotAcousticOffsetOf(kind) / 10.0 + p->z / 10.0 + m.z;
    const double path = std::sqrt(l * l + depth * depth) * 0.01;
    switch (AcousticDelayMode()) {
      case 1:
        acoustic = path;
        break;
      case 2:
        acoustic = path - mk;
        break;
      default:
        acoustic = 0.0;
        break;
    }
  }
  char(&row)[6][kSlotCellBytes] = DelayListCells[slot];
  CopyFieldText(row[0], kSlotNameCellChars + 1, FieldText(p->name));
  Cell(row[1], "%.2f", mk);
  Cell(row[2], "%.5f", depth / 100.0);
  Cell(row[3], "%.5f", acoustic);
  Cell(row[4], "%.2f", ctx);
  Cell(row[5], "%.2f", cty);
  ResetListViewRows(kDelayListId);
  return 0;
}

// Any id other than kSlotListId is handled as the delay list. The rows are rebuilt from the cells,
// so a cell must be filled before this call to appear.
int32_t ResetListViewRows(int32_t listId) {
  plat::Hwnd dialog = WindowHandle(kWinFrontPanelLayout);
  if (dialog == nullptr || !plat::IsWindow(dialog)) return 0;
  const bool slots = listId == kSlotListId;
  const int32_t columns = slots ? 7 : 6;
  plat::ListViewDeleteAll(dialog, listId);
  for (int32_t r = 0; r < kSlotPlacementCount; ++r) {
    const char* first = slots ? SlotListCells[r][0] : DelayListCells[r][0];
    plat::ListViewInsertRow(dialog, listId, r, std::string(FieldText(first, kSlotCellBytes)));
    for (int32_t c = 1; c < columns; ++c) {
      const char* cell = slots ? SlotListCells[r][c] : DelayListCells[r][c];
      plat::ListViewSetCell(dialog, listId, r, c, std::string(FieldText(cell, kSlotCellBytes)));
    }
  }
  // Deleting the rows drops the selection, so it is set again, held to an existing row.
  plat::ListViewSetSelected(dialog, listId,
                            std::clamp(SelectedSlotIndex, 0, kSlotPlacementCount - 1));
  return 1;
}

}  // namespace kv
