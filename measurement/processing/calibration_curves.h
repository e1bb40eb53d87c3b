// The microphone and preamplifier calibration curves (the store's
// CalibrationCurveWork[0] and [1], 750 {dB, degrees} pairs each) and the
// "Calibration Files" commands of the acquisition page: load, show, export,
// reset, and "Create", which evaluates a chain of five analog filter
// sections on the grid. The driver record keeps its own copies; "Create" and
// "Reset" write both, a load only the working curve, and "Export" writes the
// driver record's copy.
#pragma once

#include <cstdint>

#include "numerics/analog_filter.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kMikeLevelSlot = 25;
constexpr int32_t kMikePhaseSlot = 26;
constexpr int32_t kPreampLevelSlot = 27;
constexpr int32_t kPreampPhaseSlot = 28;
constexpr int32_t kMikePlusPreampPage = 3;

// The sections of "EnterCreateCalibration" (not kept in any file).
inline AnalogFilterSections CalibrationFilterSettings = DefaultAnalogFilterSections();

// Brings the open frequency window to a page as a tab change does; installed
// by the screens (null: nothing to switch).
inline void (*ShowFrequencyWindowPage)(int32_t page) = nullptr;

inline constexpr const char* kCreateBothText =
    "Please Select Either Mike File Or Preamp File For Construction";
inline constexpr const char* kExportBothText =
    "Please Select Either Mike File Or Preamp File For Saving";
inline constexpr const char* kExportNeitherText =
    "Please Select The Mike File Or The Preamp File For Saving";
inline constexpr const char* kPathNotKeptText =
    "The calibration curve is loaded, but its path is longer than 127 characters\n"
    "and is not remembered.";

// Floors of the synthesis: the least |H|^2 a level is taken from, and put in place
// of a real part of exactly 0 before the phase.
struct CalibrationFloors {
  double level;
  double real;
};
inline constexpr CalibrationFloors kMikeFloors = {1e-10, 1e-8};
inline constexpr CalibrationFloors kPreampFloors = {1e-13, 1e-6};

// The chain's response (product of the five sections, inverted when asked)
// as 750 {dB, degrees} pairs on `grid`.
void SynthesizeCalibrationCurve(const AnalogFilterSections& chain, const float* grid,
                                CalibrationFloors floors, float (*out)[2]);

// "Show Cal. Files": slots 25/26 from the microphone curve and 27/28 from the
// preamplifier curve where their "Use It" is on, then the "Mike + Preamp" page.
void ShowCalibrationCurves();
// "Reset": both working curves and both driver copies 0, slots 25..28 shown at 0.
void ResetCalibrationCurves();
// "Cal. Mike File" (curve 0) and "Cal. Preamp File" (curve 1): the chooser,
// the reader, the remembered path (and for the microphone the window title),
// then the display. A cancelled or refused load changes nothing but the
// display step.
void LoadCalibrationCurve(plat::Hwnd owner, int32_t curve);
// "Export": refused before any chooser unless exactly one "Use It" is on.
void ExportCalibrationCurve(plat::Hwnd owner);
// "Create" after the dialog confirmed: the chain into whichever curve is on
// (working curve, driver copy, slots), then the "Mike + Preamp" page.
void ApplyCreatedCalibration();

}  // namespace kv
