// The clipboard and screen captures: what a window or the whole frame shows,
// as an image, and an image put on the system clipboard. User-interface
// thread only.
#pragma once

#include "platform/draw.h"
#include "platform/window.h"

namespace plat {

// Puts the image on the system clipboard, replacing what was there. True only
// when the clipboard then really holds this image (it is read back), so the
// caller can confirm the copy; false for a null image.
bool CopyImageToClipboard(const Image& image);

// The image on the clipboard, or a null image when there is none.
Image ClipboardImage();

// The pixels a window shows in the rectangle `area` of its client area
// (client coordinates, right and bottom exclusive), child controls and child
// windows included. The image has the size of `area`; parts of it outside the
// client area are white. Null when the area is empty or the window shows
// nothing (no such window, no client area).
Image CaptureClientArea(Hwnd window, const Rect& area);

// What the screen shows over the rectangle `area` of a window's client area: the window's own
// pixels (as CaptureClientArea), then every visible dialog it owns, in the order they stand,
// where it lies over the rectangle (its client area: the desktop draws the frames). The picture
// a screen copy and a print of that window both take.
Image CaptureScreenArea(Hwnd window, const Rect& area);

// The whole client area of a window as it shows.
Image CaptureClientArea(Hwnd window);

}  // namespace plat
