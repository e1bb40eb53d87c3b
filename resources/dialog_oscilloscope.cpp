// The oscilloscope at 462 x 412 units: the screen control holds the face
// (25..553 x 10..431 pixels) and its labels below, 372 x 282 units.
#include "resources/dialog_oscilloscope.h"

#include <array>

namespace kv {

namespace dialog_oscilloscope {

using plat::ControlDef;
using K = plat::ControlKind;
// Marks the first radio button of a set; the unmarked radio buttons after it in the table belong
// to the same set.
constexpr uint32_t kGroup = plat::kCtlGroup;
// Set on the five tall bars, 10 wide and 100 high; the three level bars, 76 x 10, go without it
// and lie flat.
constexpr uint32_t kVertical = plat::kCtlVertical;
// Shared by the sampling rate, vertical resolution and time base lists; the edits take the border
// alone.
constexpr uint32_t kList = plat::kCtlBorder | plat::kCtlVScroll;

// Table order matters for the radio buttons: the group flag opens a set at Ch1, Pos, Store and
// Sine Wave, so moving a row across one of these changes which buttons exclude each other. The
// eight generator choices form one set although they stand in two columns, at x 6 and x 64.
// Literal ids 120..136 are fixed captions and stay clear of the named labels, which end at 117.
// Rows that stop after the height leave the flags at their default. The size is deduced from the
// rows, so a new control needs no count changed.
constexpr auto kScope = std::to_array<ControlDef>({
    {K::Static, kScopeScreen, "", 2, 2, 372, 282},
    // Right: channels, positions, trigger, delay, sync, slope, display mode, meters.
    {K::CheckBox, kScopeShowCh1, "Ch 1", 378, 4, 38, 10},
    {K::CheckBox, kScopeShowCh2, "Ch 2", 418, 4, 38, 10},
    {K::Static, kScopeY1Label, "", 378, 16, 40, 9},
    {K::Static, kScopeY2Label, "", 418, 16, 40, 9},
    {K::ScrollBar, kScopeY1, "", 383, 28, 10, 100, kVertical},
    {K::ScrollBar, kScopeY2, "", 397, 28, 10, 100, kVertical},
    {K::ScrollBar, kScopeTrigger1, "", 414, 28, 10, 100, kVertical},
    {K::ScrollBar, kScopeTrigger2, "", 428, 28, 10, 100, kVertical},
    {K::ScrollBar, kScopeDelay, "", 444, 28, 10, 100, kVertical},
    {K::Static, 120, "Y1", 382, 130, 14, 9},
    {K::Static, 121, "Y2", 396, 130, 14, 9},
    {K::Static, 122, "T1", 413, 130, 14, 9},
    {K::Static, 123, "T2", 427, 130, 14, 9},
    {K::Static, 124, "Del", 442, 130, 16, 9},
    {K::GroupBox, 125, "Sync / Slope", 378, 142, 82, 36},
    {K::RadioButton, kScopeSyncCh1, "Ch1", 382, 152, 36, 10, kGroup},
    {K::RadioButton, kScopeSyncCh2, "Ch2", 420, 152, 36, 10},
    {K::RadioButton, kScopeSlopePos, "Pos", 382, 164, 36, 10, kGroup},
    {K::RadioButton, kScopeSlopeNeg, "Neg", 420, 164, 36, 10},
    {K::RadioButton, kScopeStore, "Store", 382, 182, 36, 10, kGroup},
    {K::RadioButton, kScopeRefresh, "Refresh", 420, 182, 40, 10},
    {K::Static, kScopeInputMeter, "", 384, 196, 28, 116},
    {K::Static, kScopeOutputMeter, "", 424, 196, 28, 116},
    {K::Static, 126, "In", 390, 314, 20, 9},
    {K::Static, 127, "Out", 430, 314, 20, 9},
    // Below: the generator.
    {K::GroupBox, 128, "Generator", 2, 286, 120, 124},
    {K::RadioButton, kScopeSine, "Sine Wave", 6, 296, 56, 10, kGroup},
    {K::RadioButton, kScopePinkNoise, "Pink Noise", 6, 307, 56, 10},
    {K::RadioButton, kScopeSquare, "Square Wave", 6, 318, 56, 10},
    {K::RadioButton, kScopeWhiteNoise, "White Noise", 6, 329, 56, 10},
    {K::RadioButton, kScopeToneburst, "Toneburst", 64, 296, 56, 10},
    {K::RadioButton, kScopePulse, "Pulse", 64, 307, 56, 10},
    {K::RadioButton, kScopeBipolarPulse, "Bipolar Pulse", 64, 318, 56, 10},
    {K::RadioButton, kScopeReadWave, "Read WAVE", 64, 329, 56, 10},
    {K::Static, 129, "F1:", 6, 345, 12, 9},
    {K::Edit, kScopeF1, "", 19, 343, 45, 12, plat::kCtlBorder},
    {K::Static, 130, "F2:", 6, 359, 12, 9},
    {K::Edit, kScopeF2, "", 19, 357, 45, 12, plat::kCtlBorder},
    {K::Static, 131, "F3:", 6, 373, 12, 9},
    {K::Edit, kScopeF3, "", 19, 371, 45, 12, plat::kCtlBorder},
    {K::Static, 132, "[Hz]", 6, 389, 20, 9},
    {K::CheckBox, kScopeLock, "Lock ", 68, 343, 40, 10},
    {K::Static, 133, "N# of F1 Cycles", 68, 357, 52, 9},
    {K::Edit, kScopeCycles, "", 68, 368, 30, 12, plat::kCtlBorder},
    {K::ScrollBar, kScopeLevel1, "", 126, 290, 76, 10},
    {K::Static, kScopeLevel1Label, "", 204, 291, 50, 9},
    {K::ScrollBar, kScopeLevel2, "", 126, 304, 76, 10},
    {K::Static, kScopeLevel2Label, "", 204, 305, 50, 9},
    {K::ScrollBar, kScopeLevel3, "", 126, 318, 76, 10},
    {K::Static, kScopeLevel3Label, "", 204, 319, 50, 9},
    {K::Button, kScopeOn, "ON", 126, 336, 40, 14},
    {K::Button, kScopeOff, "OFF", 170, 336, 40, 14},
    {K::Button, kScopeRun, "RUN", 126, 356, 40, 14},
    {K::Button, kScopeStop, "Stop", 170, 356, 40, 14},
    {K::Static, kScopeStatus, "", 126, 376, 128, 9},
    // Below right: the lists and the screen's buttons.
    {K::Static, 134, "Sampling Rate [Hz]", 258, 288, 64, 9},
    {K::ListBox, kScopeRateList, "", 258, 298, 56, 54, kList},
    {K::Static, 135, "Vertical Resolution", 322, 288, 60, 9},
    {K::ListBox, kScopeVerticalList, "", 322, 298, 56, 54, kList},
    {K::Static, 136, "Time Base", 258, 356, 56, 9},
    {K::ListBox, kScopeTimeBaseList, "", 258, 366, 56, 44, kList},
    {K::Button, kScopeClearScreen, "Clear Screen", 322, 358, 56, 14},
    {K::Button, kScopePrint, "Print", 322, 376, 56, 14},
    {K::Button, kScopeClose, "CLOSE CRO", 384, 376, 56, 14},
});

}  // namespace dialog_oscilloscope

// The template is set up on the first call and the same object is returned from then on, so
// callers may keep the reference. It refers to the control table rather than owning it, which
// works because the table lives at namespace scope for the whole run.
const plat::DialogTemplate& OscilloscopeTemplate() {
  // The frame is only just larger than its contents: the generator box ends at 286 + 124 = 410 of
  // 412 units down, and the sync box at 378 + 82 = 460 of 462 across. A control placed beyond
  // these edges needs a larger frame.
  static const plat::DialogTemplate t{
      "Oscilloscope",    "2-Channel Oscilloscope",   0, 0, 462, 412, "", 8,
      plat::kDlgSysMenu, dialog_oscilloscope::kScope};
  return t;
}

}  // namespace kv
