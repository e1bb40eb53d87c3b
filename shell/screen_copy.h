// Clipboard copies of what the screens show: the whole frame (the right-click
// copy, confirmed with "Screen Copied") and the rectangle a user drags in a
// plot window after "Copy To Clipboard (Selected Area)".
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// Set by the menu command "Copy To Clipboard (Selected Area)"; cleared after a
// completed selected-area copy attempt.
extern int32_t SelectedAreaArmed;

// Copies what the screen shows over the client area of `window` (callers pass
// the frame; the dialogs it owns included), from its origin at the size of the
// usable screen extents, to the clipboard. "Screen
// Copied" is shown only when the picture really reached the clipboard;
// otherwise a default beep and no notice. Returns 0.
int32_t CopyScreenToClipboard(plat::Hwnd window);

// Copies the client-area rectangle spanned by the start point (x0, y0) and
// the point (x0 + dx, y0 + dy), whichever way it was dragged, upright and at
// |dx| x |dy|, to the clipboard. True when it arrived; otherwise a default
// beep. Nothing is shown.
bool CopyClientAreaToClipboard(plat::Hwnd window, int32_t x0, int32_t y0, int32_t dx, int32_t dy);

// Inverts the rectangle (x, y, width, height) of the window's client area;
// width and height may be negative. Twice with the same values restores it.
void DrawSelectionRectangle(plat::Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height);

// Test hook: the writer that puts a picture on the clipboard and says whether
// it arrived; null puts back the system clipboard.
using ClipboardImageWriter = bool (*)(const plat::Image& image);
void SetClipboardWriterForTest(ClipboardImageWriter writer);

}  // namespace kv
