// The node entry dialog "ManualDiffractionEntry" ("Edit Location Of Node"):
// a 64-row corner table, exact coordinates for the current corner (rounded up
// to the drawing raster), for the four drivers and for the microphone. It is
// modeless, owned by the calculator, and kept in the handle table.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

// Geometry entry of the dialog's remembered position; its size is fixed.
constexpr int32_t kNodeEntryGeometryEntry = 96;
constexpr int32_t kNodeEntryWidth = 152;
constexpr int32_t kNodeEntryHeight = 650;

// The current row of the corner table (kept between openings).
extern int32_t NodeEntryCurrentRow;

// Creates the dialog (owner `calculator`) at its remembered position unless it
// is open; returns its handle.
plat::Hwnd OpenNodeEntryDialog(plat::Hwnd calculator);
// Sends it the close command when it is open.
void CloseNodeEntryDialog();

// A typed coordinate rounded up to the raster of `drawScale` in float, as the
// dialog stores it: the fraction q of the value is kept when 0, otherwise it
// becomes the smallest step multiple at or above q (step 0.5 cm for scales 1
// and 2, 0.2 cm for 5, 0.1 cm for 10). A float fraction such as that of
// 12.4 (0.39999962) therefore stays in its bucket where a double one would not.
float RoundToRaster(float value, float drawScale);

plat::LResult NodeEntryDialogProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                  plat::LParam lParam);

}  // namespace kv
