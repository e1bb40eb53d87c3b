// The spectrum analyser at 564 x 412 units: the plot control holds the plot
// (40..810 x 10..431 pixels) with its labels left and below, 556 x 278 units.
#include "resources/dialog_spectrum_analyser.h"

#include <array>

namespace kv {

namespace {

using plat::ControlDef;
using K = plat::ControlKind;
// In this table it stands on the first radio button of each set: "Sine Wave" for the six sources,
// then "Store", "Line Display" and "Show Peak" for the pairs. Without it on "Line Display" no
// style would part that pair from "Store" and "Refresh" just before it.
constexpr uint32_t kGroup = plat::kCtlGroup;
constexpr uint32_t kList = plat::kCtlBorder | plat::kCtlVScroll;

// The array takes its length from the rows, so a control can be added without touching a count. A
// row that ends after its height leaves the style at its default. Below the plot, which ends at 1
// + 278 = 279, the controls stand in five columns: x 2 to 122, 126 to 232, 236 to 374, 380 to 498
// and 502 to 560. A wider control must stay inside its column or push the ones to its right. The
// literal ids 130 to 141 belong to the captions and the group box and must stay clear of the named
// ids, which include 108, 109, 113 and 117.
constexpr auto kSpectrum = std::to_array<ControlDef>({
    {K::Static, kAnalyserPlot, "", 2, 1, 556, 278},
    // Left: the generator.
    {K::GroupBox, 130, "Generator", 2, 280, 120, 130},
    {K::RadioButton, kAnalyserSine, "Sine Wave", 6, 290, 56, 10, kGroup},
    {K::RadioButton, kAnalyserPinkNoise, "Pink Noise", 6, 301, 56, 10},
    {K::RadioButton, kAnalyserSquare, "Square Wave", 6, 312, 56, 10},
    {K::RadioButton, kAnalyserWhiteNoise, "White Noise", 64, 290, 56, 10},
    {K::RadioButton, kAnalyserToneburst, "Toneburst", 64, 301, 56, 10},
    {K::RadioButton, kAnalyserReadWave, "Read WAVE", 64, 312, 56, 10},
    {K::Static, 131, "F1:", 6, 330, 12, 9},
    {K::Edit, kAnalyserF1, "", 19, 328, 45, 12, plat::kCtlBorder},
    {K::Static, 132, "F2:", 6, 345, 12, 9},
    {K::Edit, kAnalyserF2, "", 19, 343, 45, 12, plat::kCtlBorder},
    {K::Static, 133, "F3:", 6, 360, 12, 9},
    {K::Edit, kAnalyserF3, "", 19, 358, 45, 12, plat::kCtlBorder},
    {K::Static, 134, "[Hz]", 6, 376, 20, 9},
    {K::CheckBox, kAnalyserLock, "Lock ", 68, 328, 40, 10},
    {K::Static, 135, "N# of F1 Cycles", 68, 343, 52, 9},
    {K::Edit, kAnalyserCycles, "", 68, 354, 30, 12, plat::kCtlBorder},
    // Middle: levels, the four stream buttons, the status and the screen's buttons.
    {K::ScrollBar, kAnalyserLevel1, "", 126, 284, 56, 10},
    {K::Static, kAnalyserLevel1Label, "", 184, 285, 48, 9},
    {K::ScrollBar, kAnalyserLevel2, "", 126, 298, 56, 10},
    {K::Static, kAnalyserLevel2Label, "", 184, 299, 48, 9},
    {K::ScrollBar, kAnalyserLevel3, "", 126, 312, 56, 10},
    {K::Static, kAnalyserLevel3Label, "", 184, 313, 48, 9},
    {K::Button, kAnalyserOn, "ON", 126, 328, 50, 14},
    {K::Button, kAnalyserOff, "OFF", 180, 328, 50, 14},
    {K::Button, kAnalyserRun, "RUN", 126, 346, 50, 14},
    {K::Button, kAnalyserStop, "STOP", 180, 346, 50, 14},
    {K::Static, kAnalyserStatus, "", 126, 364, 106, 18, plat::kCtlMultiline},
    {K::Button, kAnalyserPrint, "Print", 126, 392, 32, 14},
    {K::Button, kAnalyserClear, "Clear", 162, 392, 32, 14},
    {K::Button, kAnalyserClose, "CLOSE", 198, 392, 34, 14},
    // The lists.
    {K::Static, 136, "Sampling Rate [Hz]", 236, 281, 68, 9},
    {K::ListBox, kAnalyserRateList, "", 236, 291, 50, 50, kList},
    {K::Static, 137, "dB / Division", 236, 345, 68, 9},
    {K::ListBox, kAnalyserDbList, "", 236, 355, 50, 50, kList},
    {K::Static, 138, "Window Type", 306, 281, 68, 9},
    {K::ListBox, kAnalyserWindowList, "", 306, 291, 68, 50, kList},
    {K::Static, 139, "Octave Display", 306, 345, 68, 9},
    {K::ListBox, kAnalyserOctaveList, "", 306, 355, 50, 50, kList},
    // The warped mode, the display switches and the window preview.
    {K::CheckBox, kAnalyserWarped, "Warped FFT", 380, 281, 60, 10},
    {K::ScrollBar, kAnalyserWarpBar, "", 380, 293, 110, 10},
    {K::Static, kAnalyserWarpLabel, "", 380, 305, 116, 9},
    {K::RadioButton, kAnalyserStore, "Store", 380, 317, 56, 10, kGroup},
    {K::RadioButton, kAnalyserRefresh, "Refresh", 438, 317, 60, 10},
    {K::RadioButton, kAnalyserLine, "Line Display", 380, 328, 56, 10, kGroup},
    {K::RadioButton, kAnalyserBar, "Bar Display", 438, 328, 60, 10},
    {K::RadioButton, kAnalyserShowPeak, "Show Peak", 380, 339, 56, 10, kGroup},
    {K::RadioButton, kAnalyserShowCurrent, "Show Current", 438, 339, 60, 10},
    {K::Static, kAnalyserPreview, "", 380, 352, 76, 58},
    // Right: the meters.
    {K::Static, kAnalyserInputMeter, "", 502, 284, 28, 114},
    {K::Static, kAnalyserOutputMeter, "", 532, 284, 28, 114},
    {K::Static, 140, "In", 506, 400, 20, 9},
    {K::Static, 141, "Out", 536, 400, 20, 9},
});

}  // namespace

// The caller gets a reference to one object that lives until the program ends, so it may keep the
// reference but not change the template.
const plat::DialogTemplate& SpectrumAnalyserTemplate() {
  // Set up once, however often the function is called. The output meter ends at 532 + 28 = 560 and
  // the generator's group at 280 + 130 = 410, so 562 x 412 leaves two units at the right and at
  // the bottom.
  static const plat::DialogTemplate t{
      "SpectrumAnalyser", "Spectrum Analyser", 0, 0, 562, 412, "", 8, plat::kDlgSysMenu, kSpectrum};
  return t;
}

}  // namespace kv
