// Page "DriverEditor" (tab "T/S Editor" of the driver editor container): edits the Thiele-
// Small, mechanical and naming texts of the current driver record in place, with imperial
// read-outs, the TS wizard and the efficiency read-out; its buttons edit, repair and correct
// the stored curves, clear the driver, save it, print and open the help. Also the frame's
// command "Driver Editor" that opens the container.
#pragma once

#include <cstdint>
#include <string>

#include "records/driver_record.h"
#include "platform/window.h"

namespace kv {

struct SelectionDrag;

// The dialog procedure; it reacts to the control id alone, whatever the notification.
plat::LResult DriverEditor(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                           plat::LParam lParam);

// Resets the current driver record to its defaults (texts, curves and flags); returns 0.
int32_t ClearDriverForEditor();

// The text the user is typing into a field of the page, when there is one, taken (or refused)
// as leaving the field takes it: before a command asks whether the driver may be replaced, the
// record holds what the page shows.
void TakeDriverEditorTyping();

// The menu command 201 "Driver Editor": closes the crossover, system and measurement groups
// and the enclosure and diffraction windows, ensures the driver plot window and opens the
// driver editor container.
void DriverEditorCommand(plat::Hwnd frame);

// The selected-area copy of a page, fed its left presses, mouse moves and left releases:
// the first press takes the mouse, the second starts the drag, the release copies the
// dragged rectangle and disarms the copy; a release with no extent copies nothing.
void TrackPageAreaCopy(SelectionDrag& drag, plat::Hwnd page, plat::Message message,
                       plat::LParam lParam);

// The rows of the Type list, in order.
inline constexpr const char* kDriverTypeNames[5] = {"Midrange", "Super Tweeter", "Tweeter",
                                                    "Upper Bass", "Woofer"};
// The row whose name begins with the type text's first letter (either case), or -1.
int32_t DriverTypeRow(const char* type_text, size_t capacity);

// The imperial read-out of a field (a control id with a read-out: Vas, diameter, area, Xmax,
// mass, ribbon width and height, offset, gap and coil height) from its record text, e.g.
// "1.77 ft^3"; false for other controls.
bool ImperialReadoutText(int32_t control, const DriverParameterTexts& texts, std::string* text);

}  // namespace kv
