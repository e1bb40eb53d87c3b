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

// The program's own steps of the frame, installed at start-up (each may be
// null): after the MDI client and the shared drawing objects exist (the
// file-chooser records), a menu command, Close (the exit path) and Destroy
// (the teardown).
struct FrameSteps {
  void (*created)(plat::Hwnd frame);
  void (*command)(plat::Hwnd frame, int32_t id);
  void (*close)(plat::Hwnd frame);
  void (*destroyed)();
};
void InstallFrameSteps(const FrameSteps& steps);

// The frame's window procedure: Create (MDI client, shared drawing objects,
// then the created step), Command (the command step, then the default
// procedure), Close (the close step; while a computation that pumps the
// queue runs, that computation is stopped first and the close comes again
// once it has ended), Destroy (the destroyed step);
// everything else to the default procedure.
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
