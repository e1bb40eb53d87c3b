// The File-menu commands that create, open, save and clear drivers and projects, and the
// "Make Project n Active" commands, each a function of the frame window, with the shell
// values they keep (chooser buffers, active project path, project slot labels). The frame's
// dispatcher calls them by command id (RunFileCommand does the mapping).
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

constexpr int32_t kChooserBufferSize = 2048;
constexpr int32_t kProjectSlotLabelSize = 128;

// Chooser buffers kept between commands so that a chooser reopens on the last name.
extern char DriverFileName[kChooserBufferSize];
extern char DriverFileTitle[kChooserBufferSize];
extern char ProjectFileName[kChooserBufferSize];
extern char ProjectFileTitle[kChooserBufferSize];
// Full path of the active project; the start name of "Save Active Project".
extern char ActiveProjectPath[kChooserBufferSize];
// Labels of "Make Project 1 Active" .. "Make Project 3 Active".
extern char ProjectSlotLabels[3][kProjectSlotLabelSize];

// The last-chance question: asked (exclamation beep, Yes/No) only for work no file holds: the
// schematic holds a drawing that differs from the one last read or written (CadHoldsWork), the
// current driver differs from what was last opened, saved or defaulted (CurrentDriverEdited, a
// text still being typed into the driver editor taken first) or the active project's own data
// do (ActiveProjectEdited; not asked for by "Open Driver File", which leaves them). Data opened
// or saved and left as they were are not asked for, whatever the data state. True when the
// command may go on; No ends the command with everything as it was.
bool AskBeforeLoading(plat::Hwnd frame, const char* question);
// The circuit's question ("DO YOU WISH TO LOAD NEW CIRCUIT ?", owned by `owner`) before a
// command that replaces the schematic alone with a circuit file (Load Circuit, the enclosure's
// "Load Simple EQ"): asked only while the schematic holds a drawing (CadHoldsWork).
bool AskBeforeLoadingCircuit(plat::Hwnd owner);
// The driver's question ("DO YOU WISH TO LOAD NEW DRIVER ?", owned by `owner`) before a
// command that replaces the current driver or curves and values of it from a file (the driver
// editor's "New", the Import commands, the balloon and CLIO directivity imports): asked, the text
// being typed taken first, only while the driver differs from what was last read, saved or
// defaulted (a driver as its file holds it, and the schematic such a command leaves alone, lose
// nothing).
bool AskBeforeReplacingDriver(plat::Hwnd owner);

void FileNewCommand(plat::Hwnd frame);                          // 101 "New"
void OpenDriverFileCommand(plat::Hwnd frame);                   // 102 "Open Driver File"
void SaveDriverFileCommand(plat::Hwnd frame);                   // 103 "Save Driver File"
void NewProjectCommand(plat::Hwnd frame);                       // 104 "New Project"
void OpenProjectCommand(plat::Hwnd frame, int32_t slot);        // 105, 116, 117: slot 0, 1, 2
// Before "Save Active Project": when the active project does not name the file the current
// driver was opened or saved as (or the driver, changed, is in no file), says so (Yes, No and
// Cancel). Yes names the file in the path of its kind (a driver in no file is saved through the
// driver chooser first) and shows the names in "Enter Driver FileNames"; No goes on with the
// project as it is. When the project names that file but the driver changed since it was read
// or written there, says that reopening would load the saved version: Yes saves the driver to
// that file first. False when the save is not to be made: Cancel, or no driver file saved.
bool NameCurrentDriverBeforeSaving(plat::Hwnd frame);
void SaveActiveProjectCommand(plat::Hwnd frame);                // 106 "Save Active Project"
void LastDriverFileCommand(plat::Hwnd frame);                   // 113 "Last Driver File"
void LastProjectFileCommand(plat::Hwnd frame);                  // 114 "Last Project File"
// 811, 812, 813: slot 0, 1, 2; asks the last-chance question first.
void MakeProjectActiveCommand(plat::Hwnd frame, int32_t slot);
// The project switch as a user's command (the menu's, the DSP screens' project buttons):
// nothing when `slot` is the active slot (or no slot); else the last-chance question, owned by
// `owner`, and on Yes the active slot packed, the schematic cleared and slot `slot` applied with
// its drivers, its title shown, its path and slot made active; the schematic switched from is
// kept as the newest undo image. Then `show_screens` (null for none) and every screen showing
// the schematic. False when nothing changed: No, or a refused driver file.
bool SwitchActiveProjectAsked(plat::Hwnd owner, int32_t slot, void (*show_screens)());

// A step of the screens above, run once a project has been opened or created through the
// ProjectFile dialog (after its windows are shown and its title set); installed at start-up,
// null for none.
using ProjectOpenedStep = void (*)();
void InstallProjectOpenedStep(ProjectOpenedStep step);

// The step that makes every screen showing the schematic (the editor, the palette, the
// component lists, the plots' tweak lists) show what the program holds, run by the commands
// above once they replaced or kept it; installed at start-up, null for none.
using SchematicShownStep = void (*)();
void InstallSchematicShownStep(SchematicShownStep step);

// Runs the command of `id` when it is one of the above; false for any other id.
bool RunFileCommand(plat::Hwnd frame, int32_t id);

}  // namespace kv
