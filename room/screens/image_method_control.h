// The image method's control screen ("CornerLocation", "Image Method Control"): the room size
// and wall coefficient of project slot 1, the speaker and microphone positions on six bars, the
// algorithm speed, the room sketch, the read-outs and the mode list, and the runs into
// ImageMethodCurveStore with their slot indices. Modeless, one instance, its handle in
// WindowHandleTable[kWinCornerLocation].
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

// Where the next "Your Room" and "Your System" runs go (0..4 within their group of buffers).
// They outlive the screen, as the curves do; "Clear" sets both to 0.
extern int32_t ImageRoomSlotIndex;
extern int32_t ImageSystemSlotIndex;

// Window geometry entry of the screen, and its size in pixels.
constexpr int32_t kImageControlGeometryEntry = 32;
// What the frame adds to the template's client area (borders, caption).
constexpr int32_t kImageControlFrameWidth = 8;
constexpr int32_t kImageControlFrameHeight = 30;
// The analyser's plot is made no shorter than this to give its control room below it.
constexpr int32_t kImagePlotMinHeight = 300;
// Below this the images a run leaves out are said to change its curve by too little to matter.
constexpr double kImageTruncationShownDb = 1.0;

// Creates the screen when its handle is empty, at the x, y of its geometry entry (0, 0 for a
// place beyond the usable screen) with its fixed size. Returns the screen.
plat::Hwnd OpenImageMethodControl();

plat::LResult ImageMethodControlProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                     plat::LParam lParam);

}  // namespace kv
