// The THD/IMD analyser at 730 x 368 units: the distortion plot (751 x 351 pixels and its labels
// below and right) at the top left with the dB strip beside it, the voltage plot (751 x 200)
// under it with its time labels, the controls in two columns on the right.
#include "resources/dialog_thd_analog.h"

#include <array>

namespace kv {

namespace {

using plat::ControlDef;
using K = plat::ControlKind;
// Starts a new set of radio buttons. It is given to "Free Run F2=", "Free Run F3=" and "Do Not
// Sweep", which keeps the choices for the second generator, the third generator and the sweep
// independent. The edit fields between the radio buttons do not carry it, so they do not split a
// set.
constexpr uint32_t kThdGroupStart = plat::kCtlGroup;
// Shared by the sampling rate and smoothing lists, which are only 40 units high and need the
// scroll bar for longer contents.
constexpr uint32_t kThdListStyle = plat::kCtlBorder | plat::kCtlVScroll;
constexpr uint32_t kThdEditStyle = plat::kCtlBorder;

// The plots end at x = 554, and the two control columns start at 558 and 659. The time strip ends
// at 359 + 9 = 368, the full height of the template, so nothing can move down without a taller
// dialog. The two check boxes at the bottom are 110 wide and reach into the second column, below
// the meter labels that end at 340. The "Plot F2" to "Plot F9" boxes take eight ids in a row from
// kThdPlotF2: harmonic h has kThdPlotF2 + h - 2, so F9 is kThdPlotF2 + 7, and no other control may
// use an id in that run.
constexpr auto kThdControls = std::to_array<ControlDef>({
    // The plots.
    {K::Static, kThdDbStrip, "", 0, 0, 18, 234},
    {K::Static, kThdDistortionPlot, "", 20, 0, 534, 234},
    {K::Static, kThdVoltagePlot, "", 24, 236, 501, 123},
    {K::Static, kThdTimeStrip, "", 24, 359, 530, 9},
    // Right, first column: the generators.
    {K::GroupBox, 130, "1-st Generator", 558, 0, 99, 40},
    {K::ScrollBar, kThdVolume1, "", 562, 10, 91, 9},
    {K::Static, kThdVolume1Label, "", 562, 21, 91, 9},
    {K::GroupBox, 131, "2-nd Generator", 558, 42, 99, 98},
    {K::RadioButton, kThdF2FreeRun, "Free Run F2=", 562, 52, 60, 9, kThdGroupStart},
    {K::Edit, kThdF2Free, "", 622, 51, 33, 11, kThdEditStyle},
    {K::RadioButton, kThdF2LockOffset, "Lock F2 = F1+ ", 562, 65, 60, 9},
    {K::Edit, kThdF2Offset, "", 622, 64, 33, 11, kThdEditStyle},
    {K::RadioButton, kThdF2LockRatio, "Lock F2 = F1* ", 562, 78, 60, 9},
    {K::Edit, kThdF2Ratio, "", 622, 77, 33, 11, kThdEditStyle},
    {K::ScrollBar, kThdVolume2, "", 562, 92, 91, 9},
    {K::Static, kThdVolume2Label, "", 562, 103, 91, 9},
    {K::GroupBox, 132, "3-rd Generator", 558, 142, 99, 110},
    {K::RadioButton, kThdF3FreeRun, "Free Run F3=", 562, 152, 60, 9, kThdGroupStart},
    {K::Edit, kThdF3Free, "", 622, 151, 33, 11, kThdEditStyle},
    {K::RadioButton, kThdF3LockOffset, "Lock F3 = F1+ ", 562, 165, 60, 9},
    {K::Edit, kThdF3Offset, "", 622, 164, 33, 11, kThdEditStyle},
    {K::RadioButton, kThdF3LockRatio, "Lock F3 = F1* ", 562, 178, 60, 9},
    {K::Edit, kThdF3Ratio, "", 622, 177, 33, 11, kThdEditStyle},
    {K::RadioButton, kThdFm, "FM Modulated by Gen2", 562, 191, 90, 9},
    {K::ScrollBar, kThdVolume3, "", 562, 204, 91, 9},
    {K::Static, kThdVolume3Label, "", 562, 215, 91, 9},
    {K::ScrollBar, kThdMaster, "", 562, 228, 91, 9},
    {K::Static, kThdMasterLabel, "", 562, 239, 91, 9},
    // The sweep range, the buttons and the two display modes.
    {K::Static, 133, "From:", 558, 256, 20, 9},
    {K::Edit, kThdFrom, "", 578, 254, 36, 11, kThdEditStyle},
    {K::Static, 134, "To:", 558, 270, 20, 9},
    {K::Edit, kThdTo, "", 578, 268, 36, 11, kThdEditStyle},
    {K::Static, 135, "Hz", 616, 262, 12, 9},
    {K::RadioButton, kThdDoNotSweep, "Do Not Sweep", 558, 283, 60, 9, kThdGroupStart},
    {K::RadioButton, kThdSweep, "Sweep", 558, 294, 60, 9},
    {K::Button, kThdStart, "Start", 558, 306, 40, 13},
    {K::Button, kThdStop, "Stop", 602, 306, 40, 13},
    {K::Button, kThdClearPlots, "Clear Plots", 558, 321, 40, 13},
    {K::Button, kThdDone, "Done", 602, 321, 40, 13},
    {K::CheckBox, kThdShowHarmonics, "Show Harmonics/ IMD Products", 558, 342, 110, 10},
    {K::CheckBox, kThdImd, "IMD 2nd + 3rd + 5th Order", 558, 353, 110, 10},
    // Right, second column: the switches, the lists and the meters.
    {K::CheckBox, kThdUpdateSpectrum, "Update Spectrum", 659, 0, 70, 9},
    {K::CheckBox, kThdNormalize, "Normalize at 0dB", 659, 10, 70, 9},
    {K::GroupBox, 136, "Display Selection", 659, 20, 70, 94},
    {K::CheckBox, kThdPlotF2, "Plot F2", 663, 30, 60, 9},
    {K::CheckBox, kThdPlotF2 + 1, "Plot F3", 663, 40, 60, 9},
    {K::CheckBox, kThdPlotF2 + 2, "Plot F4", 663, 50, 60, 9},
    {K::CheckBox, kThdPlotF2 + 3, "Plot F5", 663, 60, 60, 9},
    {K::CheckBox, kThdPlotF2 + 4, "Plot F6", 663, 70, 60, 9},
    {K::CheckBox, kThdPlotF2 + 5, "Plot F7", 663, 80, 60, 9},
    {K::CheckBox, kThdPlotF2 + 6, "Plot F8", 663, 90, 60, 9},
    {K::CheckBox, kThdPlotF2 + 7, "Plot F9", 663, 100, 60, 9},
    {K::Static, 137, "Sampling Rate", 659, 115, 70, 9},
    {K::ListBox, kThdRateList, "", 659, 124, 50, 40, kThdListStyle},
    {K::Static, 138, "THD Smoothing", 659, 165, 70, 9},
    {K::ListBox, kThdSmoothingList, "", 659, 174, 50, 40, kThdListStyle},
    {K::Static, kThdInputMeter, "", 667, 216, 28, 114},
    {K::Static, kThdOutputMeter, "", 699, 216, 28, 114},
    {K::Static, 139, "Li  Ri", 667, 331, 28, 9},
    {K::Static, 140, "Lo  Ro", 699, 331, 28, 9},
});

}  // namespace

// Returns the same template on every call. It is built on the first one and lives until the
// program ends, so callers may keep the reference.
const plat::DialogTemplate& ThdAnalogTemplate() {
  // 730 x 368 leaves one unit to the right of the second column, which ends at 659 + 70 = 729. The
  // control count comes from kThdControls itself, so adding a row there needs no change here, but
  // a row outside these bounds needs a larger size.
  static const plat::DialogTemplate t{"THD_Analog_Dialog", "THD / IMD Analyser", 0, 0, 730, 368, "", 8,
                                      plat::kDlgSysMenu, kThdControls};
  return t;
}

}  // namespace kv
