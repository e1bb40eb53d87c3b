// Page "ImpedanceModel" (tab "Impedance Model" of the driver editor container):
// edits the voice-coil model of the current driver record (the expanded L-R
// and motor impedance texts, the semi-inductance values and the model
// choice), picks the enclosure type whose model input impedance "Plot"
// computes into the record's impedance curves, and draws the models' circuit
// pictures. "Print" prints the screen, "Copy" arms the selected-area copy.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kImpedanceModelTypeCount = 15;

// The rows of the type list, in order (an `ImpedanceModelType` is a row).
inline constexpr const char* kImpedanceModelTypeNames[kImpedanceModelTypeCount] = {
    "Driver",         "Sealed Box",       "Vented Box",        "Band-Pass 1",
    "Band-Pass 2",    "Band-Pass 3",      "Band-Pass 4",       "Band-Pass 5",
    "Sealed Tweeter", "Passive Radiator", "Transmission Line", "Horn System",
    "TLine/Vented",   "U-Dipole",         "H-Dipole"};

// A model routine: the model input impedance of the current driver for one
// enclosure type, written into the record's impedance curves; 0 done, 1 data
// missing or not positive (nothing written). The context is the driver
// editor plot's; the routines do not draw on it.
using ImpedanceModelRoutine = int32_t (*)(plat::Dc& plotDc);

// The routine of a type, or null while the enclosure impedance models are not
// part of the program (then "Plot" says so and changes nothing).
ImpedanceModelRoutine ImpedanceModelRoutineOf(int32_t type);

// The row of the type list clicked last since the program started (0 at start).
extern int32_t ImpedanceModelTypeIndex;

// The two picture windows of the open page (null while the page is closed).
extern plat::Hwnd ImpedanceModelPreviewFrame;
extern plat::Hwnd ImpedanceModelCurvesFrame;

// Start-up installs the routine of each type (the enclosure models lie above this page);
// types outside 0..14 are ignored.
void SetImpedanceModelRoutine(int32_t type, ImpedanceModelRoutine routine);

// Test hook: the routine of a type (null: not available); types outside
// 0..14 are ignored.
void SetImpedanceModelRoutineForTest(int32_t type, ImpedanceModelRoutine routine);

// Program start: type 0, no page, no selected-area drag.
void ResetImpedanceModelState();

// The dialog procedure; it reacts to the control id alone, whatever the notification.
plat::LResult ImpedanceModel(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                             plat::LParam lParam);

// The circuit pictures, drawn at once into a picture window: the expanded
// L-R model, and the motor and semi-inductance models side by side. Return 0.
int32_t PaintImpedanceModelPreview(plat::Hwnd picture);
int32_t PaintImpedanceModelCurves(plat::Hwnd picture);

// The data-error message "Plot" shows when a model routine fails.
extern const char* const kImpedanceModelDataError;

}  // namespace kv
