// The room correction screen at 440 x 176 units: the channel rows and the curve and target
// groups on the left, the player's column on the right.
#include "resources/dialog_room_correction.h"

#include <array>

namespace kv {

namespace dialog_room_correction {

using plat::ControlDef;
using K = plat::ControlKind;
constexpr uint32_t kBorder = plat::kCtlBorder;
// Tops of the two channel rows. The edits and buttons are 12 high, so the 16 unit step leaves a
// gap of 4; each row moves as a whole through its constant.
constexpr int16_t kLeftRowY = 24;
constexpr int16_t kRightRowY = 40;

// The channel columns start at x = 56 + 42 i, so captions and fields line up: i = 3 gives 182. The
// four filter edits of a channel take consecutive ids from its HighPassHz id, so the three ids
// after that one must stay free for them. The offset texts sit 2 units below the row top to match
// the edit text, 26 for the left channel; the sum is an int and is cast back to int16_t. The group
// caption is a single string joined from two literals, and its dashes space out the column
// headings. "Volume = 10" is just the starting text; the bar's row gives no position.
constexpr auto kControls = std::to_array<ControlDef>({
    {K::GroupBox, 100,
     "Channel ---------------------- Tails -------------- High Pass ------------ Low Pass "
     "--------- Delay ---- Offsets  ",
     4, 2, 306, 56},
    {K::Static, 110, "To [Hz]", 56, 13, 38, 9},
    {K::Static, 111, "Slope[dB]", 98, 13, 38, 9},
    {K::Static, 112, "From[Hz]", 140, 13, 38, 9},
    {K::Static, 113, "Slope[dB]", 182, 13, 38, 9},
    {K::Static, 114, "[ms]", 224, 13, 38, 9},
    {K::Static, 115, "[cm]", 266, 13, 38, 9},
    {K::Button, kRcLeftHbt, "Left HBT", 8, kLeftRowY, 44, 12},
    {K::Edit, kRcLeftHighPassHz, "", 56, kLeftRowY, 40, 12, kBorder},
    {K::Edit, kRcLeftHighPassHz + 1, "", 98, kLeftRowY, 40, 12, kBorder},
    {K::Edit, kRcLeftHighPassHz + 2, "", 140, kLeftRowY, 40, 12, kBorder},
    {K::Edit, kRcLeftHighPassHz + 3, "", 182, kLeftRowY, 40, 12, kBorder},
    {K::Edit, kRcLeftDelay, "", 224, kLeftRowY, 40, 12, kBorder},
    {K::Static, kRcLeftOffset, "", 266, int16_t(kLeftRowY + 2), 40, 9},
    {K::Button, kRcRightHbt, "Right HBT", 8, kRightRowY, 44, 12},
    {K::Edit, kRcRightHighPassHz, "", 56, kRightRowY, 40, 12, kBorder},
    {K::Edit, kRcRightHighPassHz + 1, "", 98, kRightRowY, 40, 12, kBorder},
    {K::Edit, kRcRightHighPassHz + 2, "", 140, kRightRowY, 40, 12, kBorder},
    {K::Edit, kRcRightHighPassHz + 3, "", 182, kRightRowY, 40, 12, kBorder},
    {K::Edit, kRcRightDelay, "", 224, kRightRowY, 40, 12, kBorder},
    {K::Static, kRcRightOffset, "", 266, int16_t(kRightRowY + 2), 40, 9},
    {K::CheckBox, kRcLeftCh, "Left Ch", 8, 62, 44, 10},
    {K::CheckBox, kRcRightCh, "Right Ch", 56, 62, 48, 10},
    {K::CheckBox, kRcBothChannels, "MLS on Both Ch", 108, 62, 70, 10},
    {K::GroupBox, 101, "Plot Curves For", 4, 76, 150, 96},
    {K::CheckBox, kRcPlotSpl, "Channel SPL", 10, 87, 80, 10},
    {K::CheckBox, kRcPlotHbtSpl, "Channel HBT SPL", 10, 99, 80, 10},
    {K::CheckBox, kRcPlotHbtPhase, "Channel HBT Phase", 10, 111, 80, 10},
    {K::CheckBox, kRcPlotEq, "Channel EQ", 10, 123, 80, 10},
    {K::CheckBox, kRcPlotEqualized, "Eqalized Channel", 10, 135, 80, 10},
    {K::Button, kRcPlotEqButton, "Plot EQ For Selected Channel", 10, 149, 104, 12},
    {K::Button, kRcClearPlots, "Clear Plots", 96, 87, 52, 12},
    {K::GroupBox, 102, "Additional Target Control", 160, 76, 150, 96},
    {K::Static, 116, "From:", 166, 89, 34, 9},
    {K::Edit, kRcTargetFrom, "", 202, 87, 50, 12, kBorder},
    {K::Static, 117, "Hz", 256, 89, 20, 9},
    {K::Static, 118, "To:", 166, 105, 34, 9},
    {K::Edit, kRcTargetTo, "", 202, 103, 50, 12, kBorder},
    {K::Static, 119, "Hz", 256, 105, 20, 9},
    {K::Static, 120, "Roll-off:", 166, 121, 34, 9},
    {K::Edit, kRcTargetRollOff, "", 202, 119, 50, 12, kBorder},
    {K::Static, 121, "dB", 256, 121, 20, 9},
    {K::Button, kRcAddRipples, "Add Ripples", 202, 143, 60, 14},
    // The player's column.
    {K::CheckBox, kRcReadWav, "Read WAV File", 318, 4, 70, 10},
    {K::CheckBox, kRcRunEq, "Run EQ", 318, 16, 70, 10},
    {K::Button, kRcStart, "Start EQ", 318, 30, 54, 14},
    {K::Button, kRcStop, "Stop EQ", 378, 30, 54, 14},
    {K::Static, kRcVolumeText, "Volume = 10", 318, 50, 70, 9},
    {K::ScrollBar, kRcVolumeBar, "", 318, 60, 114, 10},
    {K::Static, kRcInputMeter, "", 318, 78, 28, 70},
    {K::Static, kRcOutputMeter, "", 352, 78, 28, 70},
    {K::Static, 122, "Li   Ri", 320, 150, 28, 9},
    {K::Static, 123, "Lo  Ro", 354, 150, 28, 9},
    {K::Button, kRcDone, "Done", 386, 156, 46, 14},
});

}  // namespace dialog_room_correction

// All callers share one object, built on the first call, and may keep the reference. It views the
// control table, which has static storage and so outlives every use of the template.
const plat::DialogTemplate& RoomCorrectionTemplate() {
  // The contents reach 76 + 96 = 172 of 176 units down and 318 + 114 = 432 of 440 across. The left
  // groups end at x 310 and the player's column begins at 318, so widening a left group means
  // moving that column and the frame edge as well.
  static const plat::DialogTemplate t{"RoomCorrection", "Room Correction", 0, 0, 440, 176, "",
                                      8, plat::kDlgSysMenu, dialog_room_correction::kControls};
  return t;
}

}  // namespace kv
