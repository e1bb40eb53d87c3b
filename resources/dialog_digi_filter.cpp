// The digital filter screen at 325 x 256 units: the stream and the drivers on the left (the row
// at 196..206 under them left free for the stream's block readout), the tweak list, the meters
// and the screen's buttons on the right.
#include "resources/dialog_digi_filter.h"

#include <array>

namespace kv {

namespace dialog_digi_filter {

using plat::ControlDef;
using K = plat::ControlKind;
// Edits and the tweak list name this style themselves; the other controls on the screen go without
// it.
constexpr uint32_t kBorder = plat::kCtlBorder;
// The column headings at 129 end at 138, and the edits of the first row start at 139, one unit
// above this value.
constexpr int16_t kRowY = 140;
// Edits are 12 units high, which leaves two units between rows. The last row's edits span
// 181..193, clear of the strip at 196..206 that must stay free; a fifth row at this step would
// land in that strip.
constexpr int16_t kRowStep = 14;

// Takes the driver counted from 0: "Dr 4" is driver 3 and lies at 140 + 14 * 3 = 182. Edits
// subtract one from this so that their taller frame stays level with the switch and the texts of
// the row.
constexpr int16_t Row(int32_t driver) {
  return int16_t(kRowY + kRowStep * driver);
}

// Each driver row is written out with the same five columns, and driver n adds n to each base id:
// "Dr 3" uses switch 2152, delay 10217, offset 106, link 10303 and cone delay 116. The two text
// columns have room for just four drivers, since 108 is the volume text and 118 the "Lo  Ro"
// caption. The columns end at 188, four units before the tweak group at 192. The array length is
// deduced, so a control can be added without touching a count, but its id must be new within this
// screen.
constexpr auto kControls = std::to_array<ControlDef>({
    {K::Static, 100, "1. Sampling Rate", 6, 4, 70, 9},
    {K::ComboBox, kDspRateCombo, "", 6, 14, 60, 90, plat::kCtlVScroll},
    {K::CheckBox, kDspReadWav, "Read WAV File", 74, 15, 70, 10},
    {K::Button, kDspCalculate, "2. Calculate Filters + Link Outputs", 6, 30, 138, 14},
    {K::Button, kDspStart, "3. Start Filter", 6, 47, 67, 14},
    {K::Button, kDspStop, "4. Stop Filter", 77, 47, 67, 14},
    {K::Static, kDspVolumeText, "Volume = 10", 6, 65, 70, 9},
    {K::ScrollBar, kDspVolumeBar, "", 6, 75, 138, 10},
    {K::GroupBox, 101, "Stereo", 6, 88, 138, 36},
    {K::CheckBox, kDspWay2, "2x2-way", 12, 98, 60, 10},
    {K::CheckBox, kDspWay2 + 1, "2x3-way", 78, 98, 60, 10},
    {K::CheckBox, kDspWay2 + 2, "2x4-way", 12, 110, 60, 10},
    {K::CheckBox, kDspWay5, "2x5-way", 78, 110, 60, 10, plat::kCtlDisabled},
    {K::Static, 102, "Delay[ms]", 40, 129, 42, 9},
    {K::Static, 103, "Offset[cm]", 86, 129, 44, 9},
    {K::Static, 109, "Link", 134, 129, 20, 9},
    {K::Static, 110, "CD[ms]", 158, 129, 30, 9},
    {K::CheckBox, kDspDriver1, "Dr 1", 6, Row(0), 32, 10},
    {K::Edit, kDspDelay1, "", 40, int16_t(Row(0) - 1), 42, 12, kBorder},
    {K::Static, kDspDelayOffset1, "", 86, Row(0), 44, 9},
    {K::Edit, kDspLink1, "", 134, int16_t(Row(0) - 1), 20, 12, kBorder},
    {K::Static, kDfConeDelay1, "", 158, Row(0), 30, 9},
    {K::CheckBox, kDspDriver1 + 1, "Dr 2", 6, Row(1), 32, 10},
    {K::Edit, kDspDelay1 + 1, "", 40, int16_t(Row(1) - 1), 42, 12, kBorder},
    {K::Static, kDspDelayOffset1 + 1, "", 86, Row(1), 44, 9},
    {K::Edit, kDspLink1 + 1, "", 134, int16_t(Row(1) - 1), 20, 12, kBorder},
    {K::Static, kDfConeDelay1 + 1, "", 158, Row(1), 30, 9},
    {K::CheckBox, kDspDriver1 + 2, "Dr 3", 6, Row(2), 32, 10},
    {K::Edit, kDspDelay1 + 2, "", 40, int16_t(Row(2) - 1), 42, 12, kBorder},
    {K::Static, kDspDelayOffset1 + 2, "", 86, Row(2), 44, 9},
    {K::Edit, kDspLink1 + 2, "", 134, int16_t(Row(2) - 1), 20, 12, kBorder},
    {K::Static, kDfConeDelay1 + 2, "", 158, Row(2), 30, 9},
    {K::CheckBox, kDspDriver1 + 3, "Dr 4", 6, Row(3), 32, 10},
    {K::Edit, kDspDelay1 + 3, "", 40, int16_t(Row(3) - 1), 42, 12, kBorder},
    {K::Static, kDspDelayOffset1 + 3, "", 86, Row(3), 44, 9},
    {K::Edit, kDspLink1 + 3, "", 134, int16_t(Row(3) - 1), 20, 12, kBorder},
    {K::Static, kDfConeDelay1 + 3, "", 158, Row(3), 30, 9},
    {K::GroupBox, 111, "Select Curve for Plotting", 6, 208, 138, 44},
    {K::Button, kDspPlotSystem, "Plot System", 12, 219, 60, 14},
    {K::CheckBox, kDfAmplitude, "Amplitude", 80, 219, 60, 10},
    {K::CheckBox, kDfPhase, "Phase", 80, 233, 60, 10},
    {K::Button, kDspClear, "Clear", 12, 235, 60, 12},
    // Right: the tweak list, the meters and the screen's buttons.
    {K::GroupBox, 112, "Component Tweak", 192, 4, 128, 158},
    {K::ListBox, kDspTweakList, "", 197, 14, 118, 98, kBorder | plat::kCtlVScroll},
    {K::ScrollBar, kDspTweakBar, "", 197, 116, 118, 10},
    {K::Static, kDspTweakReadout, "Value", 197, 130, 118, 9},
    {K::Button, kDspTweakRestore, "Restore Component", 197, 143, 118, 14},
    {K::Static, kDspInputMeter, "", 197, 168, 28, 64},
    {K::Static, kDspOutputMeter, "", 231, 168, 28, 64},
    {K::Static, 113, "Li   Ri", 199, 234, 28, 9},
    {K::Static, 118, "Lo  Ro", 233, 234, 28, 9},
    {K::Button, kDspProject1, "Project 1", 266, 168, 54, 14},
    {K::Button, kDspProject1 + 1, "Project 2", 266, 184, 54, 14},
    {K::Button, kDspProject1 + 2, "Project 3", 266, 200, 54, 14},
    {K::Button, kDspPrint, "Print", 266, 220, 54, 14},
    {K::Button, kDspDone, "Done", 266, 238, 54, 14},
});

}  // namespace dialog_digi_filter

// Hands out a reference to one shared constant template; nothing is allocated for the caller and
// nothing has to be released.
const plat::DialogTemplate& DigiFilterTemplate() {
  // The right-hand column ends at 320 of 325 units and the Done button and the curve group end at
  // 252 of 256, so a taller or wider control there needs a larger size here as well.
  static const plat::DialogTemplate t{"DigiFilter", "Digital Filter",       0, 0, 325, 256, "", 8,
                                      plat::kDlgSysMenu, dialog_digi_filter::kControls};
  return t;
}

}  // namespace kv
