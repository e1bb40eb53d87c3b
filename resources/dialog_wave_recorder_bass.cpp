// The bass processor at 564 x 423 units: the plot control as the spectrum
// analyser's (the plot at 40..810 x 5..435 pixels), the equalizer sections in
// one row under it, the meters at the right, the controls of the run below.
#include "resources/dialog_wave_recorder_bass.h"

#include <array>

namespace kv {

namespace {

using plat::ControlDef;
using K = plat::ControlKind;
// List boxes get a border and a vertical scroll bar, so a list with more rows than its height
// shows can still be scrolled. Their text in the table is empty, because the rows are not part of
// it.
constexpr uint32_t kBassList = plat::kCtlBorder | plat::kCtlVScroll;
constexpr uint32_t kBassEdit = plat::kCtlBorder;

// The fields of each entry are kind, id, text, x, y, width and height in dialog units, then the
// style where one is needed. Ids 130 to 148 belong to captions and group boxes. The meters must
// keep clear of their neighbours, since the level meter test fails any control other than a group
// box that overlaps them. The notch group ends at 382 + 94 = 476, before the input meter at 482;
// that meter ends at 482 + 36 = 518, before the output meter at 522; both end at 283 + 110 = 393,
// above their captions at 395.
constexpr auto kBassControls = std::to_array<ControlDef>({
    {K::Static, kBassPlot, "", 2, 1, 556, 278},
    // The five sections.
    {K::GroupBox, 130, "H-Pass Filter", 2, 281, 96, 72},
    {K::ListBox, kBassHighPassType, "", 5, 291, 46, 44, kBassList},
    {K::ListBox, kBassHighPassSlope, "", 52, 291, 44, 44, kBassList},
    {K::Static, 131, "Fo [Hz]", 5, 340, 26, 9},
    {K::Edit, kBassHighPassFo, "", 34, 338, 40, 12, kBassEdit},
    {K::GroupBox, 132, "Shelving Filter 1", 100, 281, 90, 72},
    {K::ListBox, kBassShelf1Type, "", 103, 291, 48, 58, kBassList},
    {K::Static, 133, "G [dB]", 153, 291, 34, 9},
    {K::Edit, kBassShelf1Gain, "", 153, 301, 34, 12, kBassEdit},
    {K::Static, 134, "Fo [Hz]", 153, 316, 34, 9},
    {K::Edit, kBassShelf1Fo, "", 153, 326, 34, 12, kBassEdit},
    {K::GroupBox, 135, "Shelving Filter 2", 192, 281, 90, 72},
    {K::ListBox, kBassShelf2Type, "", 195, 291, 48, 58, kBassList},
    {K::Static, 136, "G [dB]", 245, 291, 34, 9},
    {K::Edit, kBassShelf2Gain, "", 245, 301, 34, 12, kBassEdit},
    {K::Static, 137, "Fo [Hz]", 245, 316, 34, 9},
    {K::Edit, kBassShelf2Fo, "", 245, 326, 34, 12, kBassEdit},
    {K::GroupBox, 138, "L-Pass Filter", 284, 281, 96, 72},
    {K::ListBox, kBassLowPassType, "", 287, 291, 46, 44, kBassList},
    {K::ListBox, kBassLowPassSlope, "", 334, 291, 44, 44, kBassList},
    {K::Static, 139, "Fo [Hz]", 287, 340, 26, 9},
    {K::Edit, kBassLowPassFo, "", 316, 338, 40, 12, kBassEdit},
    {K::GroupBox, 140, "Q-Notch", 382, 281, 94, 72},
    {K::ListBox, kBassNotchType, "", 385, 291, 48, 30, kBassList},
    {K::Static, 141, "Q", 436, 291, 36, 9},
    {K::Edit, kBassNotchQ, "", 436, 300, 36, 12, kBassEdit},
    {K::Static, 142, "G [dB]", 436, 314, 36, 9},
    {K::Edit, kBassNotchGain, "", 436, 323, 36, 12, kBassEdit},
    {K::Static, 143, "Fo [Hz]", 385, 326, 30, 9},
    {K::Edit, kBassNotchFo, "", 385, 337, 40, 12, kBassEdit},
    // The meters.
    {K::Static, kBassInputMeter, "", 482, 283, 36, 110},
    {K::Static, kBassOutputMeter, "", 522, 283, 36, 110},
    {K::Static, 144, "Li      Ri", 484, 395, 34, 9},
    {K::Static, 145, "Lo      Ro", 524, 395, 34, 9},
    // The run.
    {K::Static, 146, "1. Sampling Rate", 2, 357, 62, 9},
    {K::ListBox, kBassRateList, "", 2, 367, 50, 54, kBassList},
    {K::Button, kBassStartMonitor, "Start Monitor", 66, 357, 62, 14},
    {K::Button, kBassStopMonitor, "Stop Monitor", 132, 357, 62, 14},
    {K::Button, kBassStartRecorder, "Start Recorder ", 66, 374, 62, 14},
    {K::Button, kBassStopRecorder, "Stop Recorder", 132, 374, 62, 14},
    {K::CheckBox, kBassReadWav, "Read WAV File", 66, 392, 62, 10},
    {K::Button, kBassDone, "Done", 132, 405, 62, 14},
    {K::ScrollBar, kBassOutputLevel, "", 200, 358, 90, 10},
    {K::Static, kBassOutputLevelLabel, "", 200, 370, 90, 9},
    {K::Button, kBassShowEq, "Show EQ", 200, 384, 44, 14},
    {K::Button, kBassAllFlat, "All Flat", 246, 384, 44, 14},
    {K::CheckBox, kBassBypassEq, "Bypass EQ", 200, 404, 50, 10},
    {K::CheckBox, kBassLongFft, "Long FFT", 252, 404, 44, 10},
    {K::GroupBox, 147, "Bass Synth", 298, 355, 178, 66},
    {K::Static, 148, "F1 --------- F2 [Hz]", 304, 366, 90, 9},
    {K::Edit, kBassF1, "", 304, 377, 44, 12, kBassEdit},
    {K::Edit, kBassF2, "", 352, 377, 44, 12, kBassEdit},
    {K::ScrollBar, kBassSynthLevel, "", 304, 394, 120, 10},
    {K::Static, kBassSynthLevelLabel, "", 304, 406, 120, 9},
});

}  // namespace

// Returns the same object on every call. It is built on the first one, so a caller may keep its
// address. It is shared and const: code that needs another style changes a copy, as the tests do.
const plat::DialogTemplate& WaveRecorderBassTemplate() {
  // The size has to enclose the whole table. The rightmost control ends at 522 + 36 = 558 of 564,
  // and the lowest ones, such as the rate list at 367 + 54 = 421, stay inside 423. A control moved
  // beyond that needs a larger dialog here as well.
  static const plat::DialogTemplate t{
      "WaveRecorder_Bass", "Wave Recorder", 0, 0, 564, 423, "", 8, plat::kDlgSysMenu, kBassControls};
  return t;
}

}  // namespace kv
