// The "System-Wide Preferences" window (class "Child_21"): frequency ranges,
// the graph colour scheme, sound-card options and devices, environment values
// and the on/off options of the other screens. Each change goes at once into
// the working values (or the preferences record); the file is written at exit.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

constexpr const char* kPreferencesClass = "Child_21";
constexpr const char* kPreferencesTitle = "System-Wide Preferences";
constexpr int32_t kPreferencesGeometryEntry = 3;
// Shown when a typed FEM node limit is more than the room matrices hold.
constexpr const char* kNodeLimitMessage = "FEM Node Limit Out Of Range (1-1350)";

// The window's handle, null while it is not open.
extern plat::Hwnd SystemPreferencesWindow;

// Window procedure of "Child_21".
plat::LResult SystemPreferencesWindowProc(plat::Hwnd window, plat::Message message,
                                          plat::WParam wParam, plat::LParam lParam);

// Creates the window at entry 3 of `WindowGeometryTable`; the handle is kept
// in SystemPreferencesWindow. Returns 0.
int32_t CreateSystemPreferencesWindow();
// Creates and fills every control (on the window's Create message).
void CreatePreferencesControls(plat::Hwnd window);
// Frames, captions and the state of every control, the device rows, the
// focus on the calibration edit and the title.
void PaintPreferences(plat::Hwnd window, plat::Dc& dc);
// One command or scroll message (`dc` may be null).
void HandlePreferencesControl(plat::Hwnd window, plat::Dc* dc, plat::Message message,
                              plat::WParam wParam, plat::LParam lParam);

// Menu command "Preferences": opens the window when it is not open. (The
// caller closes the workspace groups first.)
void RunPreferencesCommand();

// The device rows of the two lists: the machine's wave-in or wave-out devices
// (the virtual loopback device among them), as "%s,  ID: %d".
int32_t PreferencesInputDeviceCount();
int32_t PreferencesOutputDeviceCount();

}  // namespace kv
