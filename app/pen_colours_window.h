// The "Pen Colours" window (class "Child_22"): the small editor of the 18 curve
// entries of `PenColourTable`, at a fixed rectangle. Every change applies at
// once; the window is closed with its close box.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

constexpr const char* kPenColoursClass = "Child_22";
constexpr const char* kPenColoursTitle = "Pen Colours";

// The window's handle, null while it is not open.
extern plat::Hwnd PenColoursWindow;

// Window procedure of "Child_22".
plat::LResult PenColoursWindowProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                                   plat::LParam lParam);

// Creates the window at (200, 50), 405 x 545 in the MDI client and builds its
// controls; the handle is kept in PenColoursWindow. Where the open driver parameter editor
// lies over that rectangle, the window moves clear of it (over the least of it without room).
// Returns 0.
int32_t CreatePenColoursWindow();
// Creates the bars, lists and check boxes, the bars at the working pen loaded
// from the selected entry among 1..18.
void CreatePenColourControls(plat::Hwnd window);
// Captions, working values, list rows, the selected box, the 18 swatch rows
// and the title.
void PaintPenColours(plat::Hwnd window, plat::Dc& dc);
// One command or scroll message of the window (`dc` may be null).
void HandlePenColourScroll(plat::Hwnd window, plat::Dc* dc, plat::Message message,
                           plat::WParam wParam, plat::LParam lParam);

// Menu command "Pen Colours": opens the window only when neither it nor the
// preferences window is open, then updates the frame.
void RunPenColoursCommand();

}  // namespace kv
