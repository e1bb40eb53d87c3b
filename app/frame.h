// The frame window "Frame": the program's one top-level window with its menu
// bar "EditBox" and the MDI client in which every plot window lives. Its
// creation makes the shared drawing objects and the file-chooser records; it
// dispatches the menu commands, runs the exit path and keeps the title.
#pragma once

#include <cstdint>

#include "platform/menu.h"
#include "platform/window.h"

namespace kv {

constexpr const char* kFrameClassName = "Frame";
constexpr const char* kProgramTitle = "Kelvanora V31.0";
constexpr int32_t kFrameTitleSize = 2048;
// Title of every message box the shell shows.
constexpr const char* kFrameMessageTitle = "Kelvanora Message";

extern plat::Hwnd FrameWindow;
extern plat::Hwnd MdiClientWindow;
extern plat::Hmenu MainMenu;             // the menu bar "EditBox"
extern plat::Hmenu FileMenu;             // popup 0, "File"
extern plat::Hmenu CrossoverDesignMenu;  // popup 4, "Crossover Design"
// The frame's title; always begins with "Kelvanora V31.0".
extern char FrameTitle[kFrameTitleSize];

// The frame's window procedure: Create (MDI client, shared drawing objects,
// file choosers), Command (menu commands, then the default procedure), Close
// (the exit path), Destroy (the teardown); everything else to the default
// procedure.
plat::LResult FrameWndProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                           plat::LParam lParam);

// Title after a file command that succeeded: "Kelvanora V31.0 - <path>",
// cut to the title buffer, and shown on the frame when it exists.
void SetFrameTitleToPath(const char* path);
// "New" and "Clear All Data": the title is "Kelvanora V31.0" again.
void ResetFrameTitle();
// Shows a title without keeping it in `FrameTitle` (the project slot
// commands show the title stored in the slot's record).
void ShowFrameTitle(const char* title);

}  // namespace kv
