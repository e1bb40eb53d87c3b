// The preferences window's control table (client pixels).
#include "resources/dialog_preferences.h"

#include "resources/dialog_pen_colours.h"

namespace kv {

namespace dialog_preferences {

using plat::kCtlVScroll;

// The 54 rows use each id from 10001 to 10055 once, except 10046, which is free; a control with a
// higher id also needs kLastPreferencesId raised. The bars, thickness and style lists and colour
// check boxes reuse the "Pen Colours" ids, so the same id can come from either window. All 19
// colour entries are here, entry k at y = 300 + 20 k: entry 0 at 300, entry 18 at 660. The mixer
// pair and the 16/24 bit pair are plain check boxes, and nothing in this table makes one clear the
// other.
constexpr plat::ControlDef kControls[] = {
    {plat::ControlKind::ListBox, kIdSystemStartList, "", 105, 30, 105, 35, kCtlVScroll},
    {plat::ControlKind::ListBox, kIdSystemStopList, "", 275, 30, 105, 35, kCtlVScroll},
    {plat::ControlKind::ListBox, kIdBoxStartList, "", 105, 70, 105, 35, kCtlVScroll},
    {plat::ControlKind::ListBox, kIdBoxStopList, "", 275, 70, 105, 35, kCtlVScroll},
    {plat::ControlKind::ListBox, kIdFemStartList, "", 105, 110, 105, 35, kCtlVScroll},
    {plat::ControlKind::ListBox, kIdFemStopList, "", 275, 110, 105, 35, kCtlVScroll},
    {plat::ControlKind::ScrollBar, kIdRedBar, "", 60, 190, 255, 14, 0},
    {plat::ControlKind::ScrollBar, kIdGreenBar, "", 60, 210, 255, 14, 0},
    {plat::ControlKind::ScrollBar, kIdBlueBar, "", 60, 230, 255, 14, 0},
    {plat::ControlKind::ListBox, kIdThicknessList, "", 80, 255, 100, 40, kCtlVScroll},
    {plat::ControlKind::ListBox, kIdStyleList, "", 220, 255, 90, 40, kCtlVScroll},
    {plat::ControlKind::CheckBox, kPenCheckBoxIds[0], kPenItemLabels[0], 10, 300, 200, 20, 0},
    {plat::ControlKind::CheckBox, kPenCheckBoxIds[1], kPenItemLabels[1], 10, 320, 200, 20, 0},
    {plat::ControlKind::CheckBox, kPenCheckBoxIds[2], kPenItemLabels[2], 10, 340, 200, 20, 0},
    {plat::ControlKind::CheckBox, kPenCheckBoxIds[3], kPenItemLabels[3], 10, 360, 200, 20, 0},
    {plat::ControlKind::CheckBox, kPenCheckBoxIds[4], kPenItemLabels[4], 10, 380, 200, 20, 0},
    {plat::ControlKind::CheckBox, kPenCheckBoxIds[5], kPenItemLabels[5], 10, 400, 200, 20, 0},
    {plat::ControlKind::CheckBox, kPenCheckBoxIds[6], kPenItemLabels[6], 10, 420, 200, 20, 0},
    {plat::ControlKind::CheckBox, kPenCheckBoxIds[7], kPenItemLabels[7], 10, 440, 200, 20, 0},
    {plat::ControlKind::CheckBox, kPenCheckBoxIds[8], kPenItemLabels[8], 10, 460, 200, 20, 0},
    {plat::ControlKind::CheckBox, kPenCheckBoxIds[9], kPenItemLabels[9], 10, 480, 200, 20, 0},
    {plat::ControlKind::CheckBox, kPenCheckBoxIds[10], kPenItemLabels[10], 10, 500, 200, 20, 0},
    {plat::ControlKind::CheckBox, kPenCheckBoxIds[11], kPenItemLabels[11], 10, 520, 200, 20, 0},
    {plat::ControlKind::CheckBox, kPenCheckBoxIds[12], kPenItemLabels[12], 10, 540, 200, 20, 0},
    {plat::ControlKind::CheckBox, kPenCheckBoxIds[13], kPenItemLabels[13], 10, 560, 200, 20, 0},
    {plat::ControlKind::CheckBox, kPenCheckBoxIds[14], kPenItemLabels[14], 10, 580, 200, 20, 0},
    {plat::ControlKind::CheckBox, kPenCheckBoxIds[15], kPenItemLabels[15], 10, 600, 200, 20, 0},
    {plat::ControlKind::CheckBox, kPenCheckBoxIds[16], kPenItemLabels[16], 10, 620, 200, 20, 0},
    {plat::ControlKind::CheckBox, kPenCheckBoxIds[17], kPenItemLabels[17], 10, 640, 200, 20, 0},
    {plat::ControlKind::CheckBox, kPenCheckBoxIds[18], kPenItemLabels[18], 10, 660, 200, 20, 0},
    {plat::ControlKind::CheckBox, kIdInvertDataChannel, "Invert Data Channel", 420, 30, 200, 25, 0},
    {plat::ControlKind::CheckBox, kIdInvertReferenceChannel, "Invert Reference Channel", 420, 55,
     200, 25, 0},
    {plat::ControlKind::CheckBox, kIdKvControlsMixer, "KV Controls Mixer", 420, 80, 150, 25, 0},
    {plat::ControlKind::CheckBox, kIdYouControlMixer, "You Control Mixer", 420, 105, 150, 25, 0},
    {plat::ControlKind::CheckBox, kIdSwapCardInputs, "Swap Card Inputs", 420, 130, 150, 25, 0},
    {plat::ControlKind::CheckBox, kIdSixteenBitCard, "16 Bit Sound Card", 590, 80, 150, 25, 0},
    {plat::ControlKind::CheckBox, kIdTwentyFourBitCard, "24 Bit Sound Card", 590, 105, 150, 25, 0},
    {plat::ControlKind::Edit, kIdOutputDelayEdit, "", 650, 190, 50, 20, 0},
    {plat::ControlKind::ListBox, kIdInputDeviceList, "", 420, 240, 300, 70, kCtlVScroll},
    {plat::ControlKind::ListBox, kIdOutputDeviceList, "", 420, 330, 300, 70, kCtlVScroll},
    {plat::ControlKind::Edit, kIdSpeedOfSoundEdit, "", 880, 55, 70, 20, 0},
    {plat::ControlKind::Edit, kIdCalibrationEdit, "", 880, 80, 70, 20, 0},
    {plat::ControlKind::CheckBox, kIdCadCompareLabels, "CAD Compare Labels", 765, 175, 160, 25, 0},
    {plat::ControlKind::CheckBox, kIdCycleColour, "Cycle Colour", 765, 235, 200, 25, 0},
    {plat::ControlKind::CheckBox, kIdAutomaticNodeNumbering, "Automatic Node Numbering", 765, 295,
     200, 25, 0},
    {plat::ControlKind::CheckBox, kIdAutomaticMultiplot, "Automatic Multiplot", 765, 355, 200, 25,
     0},
    {plat::ControlKind::Edit, kIdFemNodeLimitEdit, "", 930, 397, 50, 20, 0},
    {plat::ControlKind::CheckBox, kIdUseAsTransferFunction, "Use It As Transfer Function", 765, 455,
     200, 25, 0},
    {plat::ControlKind::ListBox, kIdNonLinearStartList, "", 470, 450, 105, 50, kCtlVScroll},
    {plat::ControlKind::ListBox, kIdNonLinearStopList, "", 620, 450, 105, 50, kCtlVScroll},
    {plat::ControlKind::CheckBox, kIdShowEssPlots, "Show F2,F3,F4 / F5,F6,F7 ESS Plots", 415, 510,
     300, 25, 0},
    {plat::ControlKind::CheckBox, kIdShowThdPlots, "Show THD Plots", 415, 535, 200, 25, 0},
    {plat::ControlKind::ListBox, kIdNonLinearScaleList, "", 470, 570, 105, 50, kCtlVScroll},
    {plat::ControlKind::CheckBox, kIdShowCadNodes, "Show CAD Nodes", 415, 660, 200, 25, 0},
};

}  // namespace dialog_preferences

// Gives a view of the static table, valid for the whole run, with the length taken from the array
// so that added rows are picked up without a count. Only ids, captions, places and flags come from
// here; the row texts of the frequency and scale lists are separate arrays in the header. In the
// three frequency pairs at the top the start list is at x 105 and its stop list at x 275 on the
// same line.
std::span<const plat::ControlDef> PreferencesControls() {
  return dialog_preferences::kControls;
}

}  // namespace kv
