// The "Polar Plots" dialog (template "SystemPolar"), the modeless control of the system's
// directivity work: the test frequency Fo, the source model, the sweep planes, the offset and
// plot mode, "Calculate At Fo +/-1deg", "Clear", "Print", "Cancel", its own component tweak
// group whose changes re-run the sweeps, the popup menu, and the data marks beside the angle
// button columns. It opens with the "System Polar Plots" window and takes it, the two polar
// views and the balloon window along when it closes.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// "Show Polar Data From:": 0 the current driver, 1..5 the driver slots, 6 the first project.
extern int32_t PolarDataSource;
// "Track Component": the tweak also re-solves the crossover and system frequency windows.
extern int32_t PolarTrackComponent;
// "Lowest Level [dB]" and "Step Up [dB]" of the polar views' colour scale.
extern char PolarLowestLevelText[11];
extern char PolarStepUpText[11];
// 1 while the dialog hosts the component tweak list.
extern int32_t PolarTweakHost;

// The marks of the 37 angles of one plane: a 10 x 10 square per angle, red (ramp step 2) where
// the chosen source holds a curve (flag exactly 1.0), green (step 17) elsewhere; the left column
// 0 deg down to -90 deg, the right +5 deg to +90 deg, at the tops of the button rows.
int32_t DrawHorizontalPolarDataMarks(plat::Dc& left, plat::Dc& right);
int32_t DrawVerticalPolarDataMarks(plat::Dc& left, plat::Dc& right);
// The tops of the 19 rows of marks, pixels.
extern const int32_t kPolarMarkTops[19];
// The flag of angle index b (0..36) of a plane in the chosen source; 0 outside.
float PolarDataFlag(bool horizontal, int32_t b);

// The least outer sizes at which the polar windows' pictures read whole; a window opens at least
// this large. The views draw their disc at a fixed radius of 375 pixels with the slot list and
// captions below it: they take the largest size their bounds allow. The balloon at the start-up
// zoom needs the largest mesh sphere (280 units, 267 pixels) on both sides of the client's
// centre, clear of the level key. In "System Polar Plots" the driver list at the top right of
// each diagram (ten rows from y = 50) needs the diagram's centre low enough that the labels of
// the rays near 0 degrees pass below it.
struct PolarWindowSize {
  int32_t width, height;
};
inline constexpr PolarWindowSize kPolarViewsReadable = {860, 608};
inline constexpr PolarWindowSize kBalloonReadable = {680, 620};
inline constexpr PolarWindowSize kSystemPolarReadable = {650, 760};

// Opens the dialog when it is not open (675 x 570 at its remembered place), then the "System
// Polar Plots" window and the views whose Show flags are set. Returns the dialog. The windows it
// opens go beside it where they would lie under it; where one has no room beside the dialog at
// its remembered place but would have with the dialog at an edge of the screen, the dialog
// opens at that edge (the nearer first).
plat::Hwnd OpenSystemPolarDialog();
// Once the views are up: a dialog OpenSystemPolarDialog has just opened at the program's own
// place moves over the least of the windows it serves together ("System Polar Plots" and the
// open polar and balloon views), the entry keeping that place; a place the user gave it stays,
// and so does an open dialog.
void KeepPolarDialogOffHorizontalView();

// After a command that replaced the project or the schematic while the dialog is open (a project
// made active, all data cleared, a circuit loaded): the dialog shows what a reopened one shows of
// them (the source model, the offset, the project's polar texts, "Reverse CSD Angles", the tweak
// list with the values backed up afresh) and the "System Polar Plots", polar and balloon windows
// are painted again. Nothing while the dialog is closed.
void ShowSystemPolarAsHeld();

plat::LResult SystemPolarDialogProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                    plat::LParam lParam);

// The sweeps of the ticked planes, each into its next overlay record made visible first. The
// schematic's value steps run it; 4012 and the dialog's tweak run it too.
void SweepTickedPlanes();

}  // namespace kv
