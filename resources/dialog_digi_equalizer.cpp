// The digital equalizer screen at 321 x 249 units: the stream on the left (the row at 82..102
// under the volume bar left free for the stream's block readout), the tweak list, the meters
// and the screen's buttons on the right, the five driver rows across, the curve choice below.
#include "resources/dialog_digi_equalizer.h"

#include <array>

namespace kv {

namespace dialog_digi_equalizer {

using plat::ControlDef;
using K = plat::ControlKind;
constexpr uint32_t kBorder = plat::kCtlBorder;
// Passed as the style of the whole fifth driver row, and given singly to the "2x5-way" box and the
// "T = 0" text.
constexpr uint32_t kOff = plat::kCtlDisabled;
// The headings at 134 are 9 units high and end at 143, which is exactly where the edits of the
// first row begin, one unit above this value.
constexpr int16_t kRowY = 144;
// The edits are 11 units high, so a step of 12 leaves one unit between rows. The fifth row's edits
// end at 202, before the group box at 207; a step of 14 would push them to 210, into that box.
constexpr int16_t kRowStep = 12;

// Drivers count from 0 here, although their captions count from 1: "Dr 5" is driver 4 and lies at
// 144 + 12 * 4 = 192.
constexpr int16_t Row(int32_t driver) {
  return int16_t(kRowY + kRowStep * driver);
}

// One driver row: switch, the four tails, delay, offset, link and plot button.
constexpr std::array<ControlDef, 9> DriverRow(int32_t d, const char* on, const char* plot,
                                              uint32_t style) {
  const int16_t y = Row(d);
  // Edits and the plot button start one unit above the switch and the offset text, because they
  // are taller and their text should stay level with the row.
  const int16_t e = int16_t(y - 1);
  // Ids come from the row number. Driver 2 has the tails 10188..10191, delay 10217, link 10303 and
  // plot button 10202. The tails of driver 4 end at 10199, right below the first plot button, so a
  // fifth field per driver would collide. The offset text needs its own case: 104 + 4 would be
  // 108, the id of the volume text, so the fifth row takes kDeFifthOffset instead.
  return {{
      {K::CheckBox, kDspDriver1 + d, on, 6, y, 28, 10, style},
      {K::Edit, kDeTail1 + 4 * d, "", 36, e, 34, 11, kBorder | style},
      {K::Edit, kDeTail1 + 4 * d + 1, "", 72, e, 24, 11, kBorder | style},
      {K::Edit, kDeTail1 + 4 * d + 2, "", 98, e, 38, 11, kBorder | style},
      {K::Edit, kDeTail1 + 4 * d + 3, "", 138, e, 24, 11, kBorder | style},
      {K::Edit, kDspDelay1 + d, "", 164, e, 42, 11, kBorder | style},
      {K::Static, d < 4 ? kDspDelayOffset1 + d : kDeFifthOffset, "", 208, y, 36, 9, style},
      {K::Edit, kDspLink1 + d, "", 246, e, 18, 11, kBorder | style},
      {K::Button, kDeDriverPlot1 + d, plot, 266, e, 48, 11, style},
  }};
}

// The way boxes are kDspWay2 + 0..3, and the last of them is kDspWay5 (10157). Headings start at
// the same x as the fields that DriverRow places under them, so moving a column means changing
// both.
constexpr auto kHead = std::to_array<ControlDef>({
    {K::Static, 100, "Sampling Rate", 6, 4, 70, 9},
    {K::ComboBox, kDspRateCombo, "", 6, 14, 60, 90, plat::kCtlVScroll},
    {K::CheckBox, kDspReadWav, "Read WAV File", 74, 15, 70, 10},
    {K::Button, kDspCalculate, "1. Calculate EQ + Link Outputs", 6, 29, 138, 13},
    {K::Button, kDspStart, "2. Start EQ", 6, 45, 67, 13},
    {K::Button, kDspStop, "3. Stop EQ", 77, 45, 67, 13},
    {K::Static, kDspVolumeText, "Volume = 10", 6, 61, 70, 9},
    {K::ScrollBar, kDspVolumeBar, "", 6, 70, 138, 9},
    {K::GroupBox, 101, "Stereo", 6, 104, 138, 30},
    {K::CheckBox, kDspWay2, "2x2-way", 12, 113, 60, 10},
    {K::CheckBox, kDspWay2 + 1, "2x3-way", 78, 113, 60, 10},
    {K::CheckBox, kDspWay2 + 2, "2x4-way", 12, 123, 60, 10},
    {K::CheckBox, kDspWay5, "2x5-way", 78, 123, 60, 10, kOff},
    // Right: the tweak list, the meters and the screen's buttons.
    {K::GroupBox, 112, "Component Tweak", 152, 2, 164, 84},
    {K::ListBox, kDspTweakList, "", 157, 11, 154, 40, kBorder | plat::kCtlVScroll},
    {K::ScrollBar, kDspTweakBar, "", 157, 53, 154, 9},
    {K::Static, kDspTweakReadout, "Value", 157, 64, 154, 9},
    {K::Button, kDspTweakRestore, "Restore Component", 157, 73, 80, 11},
    {K::Static, kDspInputMeter, "", 152, 90, 24, 34},
    {K::Static, kDspOutputMeter, "", 180, 90, 24, 34},
    {K::Static, 130, "Li   Ri", 152, 125, 26, 8},
    {K::Static, 131, "Lo  Ro", 180, 125, 26, 8},
    {K::Button, kDspProject1, "Project 1", 210, 90, 52, 12},
    {K::Button, kDspProject1 + 1, "Project 2", 210, 103, 52, 12},
    {K::Button, kDspProject1 + 2, "Project 3", 210, 116, 52, 12},
    {K::Button, kDspPrint, "Print", 266, 90, 50, 12},
    {K::Button, kDspDone, "Done", 266, 116, 50, 12},
    // The driver rows' headings.
    {K::Static, 121, "HP [Hz]", 36, 134, 34, 9},
    {K::Static, 122, "dB/oct", 72, 134, 24, 9},
    {K::Static, 123, "LP [Hz]", 98, 134, 38, 9},
    {K::Static, 124, "dB/oct", 138, 134, 24, 9},
    {K::Static, 125, "Delay[ms]", 164, 134, 42, 9},
    {K::Static, 126, "Offset[cm]", 208, 134, 36, 9},
    {K::Static, 127, "Link", 246, 134, 20, 9},
});

// The row number and the two captions are separate arguments and must be kept in step by hand,
// with the captions one higher than the number.
constexpr auto kRows = std::to_array<std::array<ControlDef, 9>>({
    DriverRow(0, "Dr 1", "Driver 1", 0),
    DriverRow(1, "Dr 2", "Driver 2", 0),
    DriverRow(2, "Dr 3", "Driver 3", 0),
    DriverRow(3, "Dr 4", "Driver 4", 0),
    DriverRow(4, "Dr 5", "Driver 5", kOff),
});

// The numbers of kDeSysSpl and kDeSysPhase, 10207 and 10208, are those of kDfAmplitude and
// kDfPhase on the filter screen. Code that serves both screens must tell them apart by screen.
constexpr auto kTail = std::to_array<ControlDef>({
    {K::GroupBox, 111, "Select Curve for Plotting", 6, 207, 310, 38},
    {K::CheckBox, kDeSysSpl, "Sys SPL", 12, 217, 50, 10},
    {K::CheckBox, kDeSysPhase, "Sys PH", 12, 230, 50, 10},
    {K::CheckBox, kDeSysEq, "Sys EQ", 64, 217, 44, 10},
    {K::Button, kDspPlotSystem, "Plot System", 112, 216, 56, 12},
    {K::Button, kDspClear, "Clear", 112, 230, 56, 12},
    {K::Button, kDeExport, "Export EQ Curve", 174, 216, 70, 12},
    {K::Static, kDeTimeZero, "T = 0", 174, 232, 40, 9, kOff},
});

// The controls in one array.
constexpr auto Controls() {
  // 34 head controls, 5 rows of 9 and 8 tail controls make 87 entries. The 9 repeats the length of
  // a DriverRow array: if only the rows grew, the copying would run past the end and the constant
  // would not compile, while too large a factor would leave blank controls at the end.
  std::array<ControlDef, kHead.size() + kRows.size() * 9 + kTail.size()> all{};
  size_t n = 0;
  for (const ControlDef& c : kHead) all[n++] = c;
  // Row by row, so that the fields of one driver stay next to each other in the list, from the
  // switch to the plot button.
  for (const auto& row : kRows)
    for (const ControlDef& c : row) all[n++] = c;
  for (const ControlDef& c : kTail) all[n++] = c;
  return all;
}

// Built while compiling, so a wrong count shows up in the build and not when the screen opens.
constexpr auto kControls = Controls();

}  // namespace dialog_digi_equalizer

const plat::DialogTemplate& DigiEqualizerTemplate() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference. The widest parts, the right-hand and curve groups, end at 316 of 321 units.
  static const plat::DialogTemplate t{"DigiEqualizer",
                                      "Digital Equalizer",
                                      0,
                                      0,
                                      321,
                                      249,
                                      "",
                                      8,
                                      plat::kDlgSysMenu,
                                      dialog_digi_equalizer::kControls};
  return t;
}

}  // namespace kv
