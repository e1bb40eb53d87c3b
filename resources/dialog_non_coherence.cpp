// The non-coherence analyser at 566 x 412 units: the plot control holds the plot
// (40..800 x 10..431 pixels) with its level labels left, the NCD labels and the
// legend right and the frequency labels below, 566 x 278 units.
#include "resources/dialog_non_coherence.h"

#include <array>

namespace kv {

namespace {

using plat::ControlDef;
using K = plat::ControlKind;
// Marks the first button of a run of radio buttons. It is used twice, on Sine Wave and on Store,
// which keeps the signal choice apart from the display mode.
constexpr uint32_t kNcdGroup = plat::kCtlGroup;
// Shared by the rate, resolution and window lists.
constexpr uint32_t kNcdListStyle = plat::kCtlBorder | plat::kCtlVScroll;

// The six signal buttons form one run although they stand in two columns, so they must stay
// together in the array, with Sine Wave first. Their ids are scattered (10180, 10181, 10188,
// 10189, 10194, 10124), so a test for an id range would not find them all. The plot, the window
// graph and the two meters are statics without text: the template gives them only a rectangle and
// an id. The plot ends at y 279 and the panel begins at 280, so a taller plot pushes everything
// below it down. The Sig Adj bar needs kCtlVertical; the three level bars go without it and lie
// flat. It shares y 284 and height 114 with the meters, so the three line up.
constexpr auto kNcdControls = std::to_array<ControlDef>({
    {K::Static, kNcdPlot, "", 0, 1, 566, 278},
    // Left: the generator.
    {K::GroupBox, 130, "Generator", 2, 280, 120, 130},
    {K::RadioButton, kNcdSine, "Sine Wave", 6, 290, 56, 10, kNcdGroup},
    {K::RadioButton, kNcdPinkNoise, "Pink Noise", 6, 301, 56, 10},
    {K::RadioButton, kNcdSquare, "Square Wave", 6, 312, 56, 10},
    {K::RadioButton, kNcdWhiteNoise, "White Noise", 64, 290, 56, 10},
    {K::RadioButton, kNcdToneburst, "Toneburst", 64, 301, 56, 10},
    {K::RadioButton, kNcdReadWave, "Read WAVE", 64, 312, 56, 10},
    {K::Static, 131, "F1:", 6, 330, 12, 9},
    {K::Edit, kNcdF1, "", 19, 328, 45, 12, plat::kCtlBorder},
    {K::Static, 132, "F2:", 6, 345, 12, 9},
    {K::Edit, kNcdF2, "", 19, 343, 45, 12, plat::kCtlBorder},
    {K::Static, 133, "F3:", 6, 360, 12, 9},
    {K::Edit, kNcdF3, "", 19, 358, 45, 12, plat::kCtlBorder},
    {K::Static, 134, "[Hz]", 6, 376, 20, 9},
    {K::CheckBox, kNcdLock, "Lock ", 68, 328, 40, 10},
    {K::Static, 135, "N# of F1 Cycles", 68, 343, 52, 9},
    {K::Edit, kNcdCycles, "", 68, 354, 30, 12, plat::kCtlBorder},
    // Middle: levels, the four stream buttons, the status and the screen's buttons.
    {K::ScrollBar, kNcdLevel1, "", 126, 284, 56, 10},
    {K::Static, kNcdLevel1Label, "", 184, 285, 48, 9},
    {K::ScrollBar, kNcdLevel2, "", 126, 298, 56, 10},
    {K::Static, kNcdLevel2Label, "", 184, 299, 48, 9},
    {K::ScrollBar, kNcdLevel3, "", 126, 312, 56, 10},
    {K::Static, kNcdLevel3Label, "", 184, 313, 48, 9},
    {K::Button, kNcdOn, "ON", 126, 328, 50, 14},
    {K::Button, kNcdOff, "OFF", 180, 328, 50, 14},
    {K::Button, kNcdRun, "RUN", 126, 346, 50, 14},
    {K::Button, kNcdStop, "STOP", 180, 346, 50, 14},
    {K::Static, kNcdStatus, "", 126, 364, 106, 18, plat::kCtlMultiline},
    {K::Button, kNcdPrint, "Print", 126, 392, 32, 14},
    {K::Button, kNcdClear, "Clear", 162, 392, 32, 14},
    {K::Button, kNcdClose, "CLOSE", 198, 392, 34, 14},
    // The lists and the window's graph.
    {K::Static, 136, "Sampling Rate [Hz]", 236, 281, 66, 9},
    {K::ListBox, kNcdRateList, "", 236, 291, 50, 50, kNcdListStyle},
    {K::Static, 137, "Resolution", 236, 345, 66, 9},
    {K::ListBox, kNcdResolutionList, "", 236, 355, 50, 50, kNcdListStyle},
    {K::Static, 138, "Window Type", 306, 281, 68, 9},
    {K::ListBox, kNcdWindowList, "", 306, 291, 74, 50, kNcdListStyle},
    {K::Static, kNcdWindowGraph, "", 306, 346, 78, 62},
    // The display switches and the analysis edits.
    {K::RadioButton, kNcdStore, "Store", 390, 281, 36, 10, kNcdGroup},
    {K::RadioButton, kNcdRefresh, "Refresh", 428, 281, 44, 10},
    {K::CheckBox, kNcdShowReference, "Show Reference", 390, 292, 76, 10},
    {K::CheckBox, kNcdShowSignal, "Show Signal", 390, 302, 76, 10},
    {K::CheckBox, kNcdShowNcd, "Show NCD", 390, 312, 76, 10},
    {K::CheckBox, kNcdNormalize, "Normalize", 390, 322, 76, 10},
    {K::CheckBox, kNcdInputCal, "Input Cal", 390, 332, 76, 10},
    {K::Static, 139, "Delay [ms]", 390, 347, 40, 9},
    {K::Edit, kNcdDelay, "", 432, 345, 40, 12, plat::kCtlBorder},
    {K::Static, 140, "From [Hz]", 390, 361, 40, 9},
    {K::Edit, kNcdFrom, "", 432, 359, 40, 12, plat::kCtlBorder},
    {K::Static, 141, "To [Hz]", 390, 375, 40, 9},
    {K::Edit, kNcdTo, "", 432, 373, 40, 12, plat::kCtlBorder},
    {K::Static, kNcdSigAdjLabel, "", 390, 392, 82, 9},
    {K::ScrollBar, kNcdSigAdjBar, "", 476, 284, 10, 114, plat::kCtlVertical},
    // Right: the meters.
    {K::Static, kNcdInputMeter, "", 494, 284, 28, 114},
    {K::Static, kNcdOutputMeter, "", 526, 284, 28, 114},
    {K::Static, 142, "In", 498, 400, 20, 9},
    {K::Static, 143, "Out", 530, 400, 20, 9},
});

}  // namespace

// Returns one template, built on the first call and kept until the program ends. Control ids are
// unique only within a dialog: 10180 is the Sine Wave button here but the BL edit of the Volterra
// model in the motor dialog.
const plat::DialogTemplate& NonCoherenceAnalyserTemplate() {
  // The width of 566 equals that of the plot control, so the two change together. The height of
  // 412 leaves 2 units below the Generator box, which ends at 280 + 130 = 410.
  static const plat::DialogTemplate t{"NonCoherenceAnalyser", "NCD Analyser", 0, 0, 566, 412, "", 8,
                                      plat::kDlgSysMenu, kNcdControls};
  return t;
}

}  // namespace kv
