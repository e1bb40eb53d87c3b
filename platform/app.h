// The application object of the user-interface layer: started once by main (or
// by the test main), it sets the numeric locale to "C" so that numbers read and
// written in texts always use a decimal point, and answers the screen metrics
// the start-up needs.
#pragma once

#include <cstdint>
#include <span>

#include "platform/types.h"

namespace plat {

// Starts the toolkit (the argument list may be changed by it) and the message
// queue. Call once, on the thread that becomes the user-interface thread.
void StartApplication(int& argc, char** argv);
// Destroys every window left and stops the toolkit.
void StopApplication();
bool ApplicationStarted();

// The program's icon, for the frame, its children and its dialogs (and the
// desktop's task list): PNG images of one drawing at several sizes. Returns
// false, leaving the icon as it was, when none of them decodes.
bool SetAppIcon(std::span<const std::span<const uint8_t>> pngImages);

// Test mode: message boxes, choosers, modal dialogs and the viewer take queued
// answers instead of waiting for a person.
void SetTestMode(bool on);
bool IsTestMode();

// Screen metrics in pixels: Linux equivalents of the frame, menu, caption and
// edge sizes the window arithmetic of the program uses. An MDI child's client
// area lies frameWidth in from its left and right, captionHeight + frameHeight
// down from its top and frameHeight up from its bottom, exactly; a top-level
// dialog reports its client origin edge + 1 right of and caption + edge + 1
// below its outer position (see Msg::Move).
struct ScreenMetrics {
  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
  Rect workArea;              // the screen without panels and docks
  int32_t frameWidth = 0;     // sizing border, left and right
  int32_t frameHeight = 0;    // sizing border, top and bottom
  int32_t menuHeight = 0;     // one line of menu bar
  int32_t captionHeight = 0;  // title bar
  int32_t edgeWidth = 0;      // 3-D edge
  int32_t edgeHeight = 0;
  int32_t vScrollWidth = 0;   // vertical scroll bar
  int32_t hScrollHeight = 0;  // horizontal scroll bar
};
ScreenMetrics GetScreenMetrics();

}  // namespace plat
