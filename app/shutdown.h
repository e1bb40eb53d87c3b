// The exit path shared by the frame's Close and the command "Exit": the
// preferences are packed and written, then the user is asked for a last
// confirmation; Yes (and the frame's destruction) run the teardown, which
// releases everything exactly once and ends the message loop.
#pragma once

#include "platform/window.h"

namespace kv {

constexpr const char* kExitQuestion = "Last chance to save data !\n\nDO YOU WISH TO EXIT ?";

// Writes the preferences file, beeps and asks the exit question. Yes runs the
// teardown and returns true; No returns false and the program keeps running
// (the preferences file has been written all the same).
bool RunExitPath(plat::Hwnd frame);

// Writes the working preferences to "KV_Pref_10.pre" in the base directory;
// on failure shows "Unable To SAVE Preferences File". Returns true when written.
bool SavePreferencesFile(plat::Hwnd owner);

// Frees the buffers, the menu and the drawing objects and asks the message
// loop to end. Runs once per start: a second call (the frame's destruction
// after "Yes") does nothing and returns false.
bool Teardown();
bool TeardownDone();

// How many times the teardown has actually run since the program began.
int TeardownRuns();

// Re-arms the teardown for a new start (start-up calls it).
void ArmTeardown();

}  // namespace kv
