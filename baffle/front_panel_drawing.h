// The flat front panel of the tilt window and the bookkeeping of the system's driver slots:
// each switched-on slot is named after its kind, sized from its driver record, drawn with its
// outline and label, and listed in the layout dialog's slot list; the delay list gives, per
// switched-on slot, the microphone distance, the acoustic delay distance and the angles.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

inline constexpr plat::Colour kFrontViewBackground = plat::Rgb(158, 194, 216);
inline constexpr plat::Colour kFrontBaffleFill = plat::Rgb(220, 220, 220);
inline constexpr plat::Colour kFrontNodeMarker = plat::Rgb(255, 255, 0);

// The list views of the layout dialog.
constexpr int32_t kSlotListId = 4018;
constexpr int32_t kDelayListId = 4019;

// The front view's zoom held to 1..200 (a file may carry any word).
int32_t FrontZoom();
// Pixels per millimetre of the slot positions, 30.4 / (201 - zoom).
float SlotPixelsPerMm();
// View distance of the front drawings, (201 - zoom) x 4.
float FrontViewDistance();

// The flat front view into `client` of the device context: background, baffle polygon, the
// numbered nodes and every switched-on slot. Returns 0.
int32_t DrawFrontPanel(plat::Dc& dc, const plat::Rect& client);
// The same into the tilt window's client area (or the device's size when it is closed).
int32_t DrawFrontPanel(plat::Dc& dc);
// Places, draws and labels one slot, and writes its slot-list row. Returns 0.
int32_t DrawFrontPanelSlot(plat::Dc& dc, const plat::Rect& client, int32_t kind, int32_t slot);

// A slot's label at (10, y): its name with the ribbon's X and Y, or the outline's diameter,
// the ribbon taken as LabelRibbonSizes does for the slot's kind.
void DrawSlotLabel(plat::Dc& dc, int32_t kind, int32_t slot, int32_t y);

// The slot bookkeeping without drawing (the 3-D view's): sizes back to 30, bands cleared, all
// 20 names "Driver", then SetupSlotDriver for every switched-on slot. Returns 0.
int32_t RefreshSlotDrivers();
// Name, outline size and AC of one slot, its position copied into the kind's driver record
// (cm), and its slot-list row. Returns 0.
int32_t SetupSlotDriver(int32_t kind, int32_t slot);

// The outline size (cm) and the acoustic-centre offset (mm) of a slot kind.
float SlotOutlineSizeOf(int32_t kind);
float SlotAcousticOffsetOf(int32_t kind);

// Delay-list rows of the switched-on system slots. Returns 0.
int32_t UpdateSlotDelayList();
// Microphone position and the delay-list row of one slot. Returns 0.
int32_t FillSlotDelayRow(int32_t kind, int32_t slot);
// Slot-list row of a placement from its record.
void FillSlotListRow(int32_t slot);

// Re-creates the 20 rows of a list of the layout dialog from its cells and selects the row
// of SelectedSlotIndex; 1, or 0 when the dialog is closed.
int32_t ResetListViewRows(int32_t listId);

}  // namespace kv
