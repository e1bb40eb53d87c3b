// The system phase linearizer at 560 x 446 units: the plot across the top, the six section
// groups below it, the monitor's row at the bottom. The advanced one at 560 x 464 units: the
// same plot and columns, a gain under each way, and a row of rate, flags, steps, tails and
// monitor below.
#include "resources/dialog_system_linearizer.h"

#include <algorithm>
#include <array>

namespace kv {

namespace dialog_system_linearizer {

using plat::ControlDef;
using K = plat::ControlKind;
constexpr uint32_t kSlBorder = plat::kCtlBorder;
constexpr uint32_t kSlList = plat::kCtlBorder | plat::kCtlVScroll;
// The plot ends at 2 + 246 = 248, four units above. The section, way and gain rows are offsets
// from this value and move with it, but the bottom rows kSlRowY and kSlaRowY are plain numbers and
// have to be moved by hand.
constexpr int16_t kSlGroupTop = 252;
// The controls are four units narrower, 50, which leaves the gap between neighbours. The second
// column of a wide group is passed as + 58, that is 4 + 54, so a change here must be carried into
// those calls.
constexpr int16_t kSlColumn = 54;  // one section's column

// One section's column at x: type list, slope list, "Fo [Hz]" and the corner edit.
constexpr std::array<ControlDef, 4> SlSectionColumn(int32_t firstId, int16_t x, int16_t label) {
  // The type, slope and corner take firstId, + 1 and + 2; the caption gets an id of its own so
  // that it uses up none of these. Upper Bass, for example, has 4610 to 4612 for its first column
  // and, called with + 3, 4613 to 4615 for its second. The lists stand at y 262 and 296, the
  // caption at 330 and the edit at 340. Sums of int16_t are int in C++, hence the casts back.
  return {{{K::ListBox, firstId, "", x, int16_t(kSlGroupTop + 10), int16_t(kSlColumn - 4), 32,
            kSlList},
           {K::ListBox, firstId + 1, "", x, int16_t(kSlGroupTop + 44), int16_t(kSlColumn - 4), 32,
            kSlList},
           {K::Static, label, "Fo [Hz]", x, int16_t(kSlGroupTop + 78), int16_t(kSlColumn - 4), 9},
           {K::Edit, firstId + 2, "", x, int16_t(kSlGroupTop + 88), int16_t(kSlColumn - 4), 12,
            kSlBorder}}};
}

// A way's delay and "In Phase" box at x.
constexpr std::array<ControlDef, 3> SlWayRow(int32_t delayId, int32_t phaseId, int16_t x,
                                             int16_t label) {
  // Starts at 355, three units below the section's corner edit, and ends with the box at 380 + 10
  // = 390. A wide group calls this once, at its left column, because its two sections share one
  // delay and one phase box.
  return {{{K::Static, label, "Delay [ms]", x, int16_t(kSlGroupTop + 103), 48, 9},
           {K::Edit, delayId, "", x, int16_t(kSlGroupTop + 113), int16_t(kSlColumn - 4), 12,
            kSlBorder},
           {K::CheckBox, phaseId, "In Phase", x, int16_t(kSlGroupTop + 128), 48, 10}}};
}

// Each group starts two units after the one before it ends: 2 + 58 + 2 = 62, and 122 + 110 + 2 =
// 234. Widening a group means shifting all the x values after it. Groups of 58 hold one section
// column, those of 110 hold two.
constexpr int16_t kSlX0 = 2;    // "Enclosure"
constexpr int16_t kSlX1 = 62;   // "Woofer"
constexpr int16_t kSlX2 = 122;  // "Upper Bass"
constexpr int16_t kSlX3 = 234;  // "Midrange"
constexpr int16_t kSlX4 = 346;  // "Tweeter"
constexpr int16_t kSlX5 = 458;  // "Super Tweteer"
// The way row ends 138 below the group's top, so this leaves four units inside the frame.
constexpr int16_t kSlGroupHeight = 142;
// Four units below the groups: 252 + 142 + 4.
constexpr int16_t kSlRowY = 398;

// A way's "Gain[dB]" under its delay row at x.
constexpr std::array<ControlDef, 2> SlGainRow(int32_t gainId, int16_t x, int16_t label) {
  // Used by the advanced screen only. The edit ends at 403 + 12 = 415, past the 394 where the
  // groups of the plain screen stop, which is why the advanced groups are 166 high.
  return {{{K::Static, label, "Gain[dB]", x, int16_t(kSlGroupTop + 141), 48, 9},
           {K::Edit, gainId, "", x, int16_t(kSlGroupTop + 151), int16_t(kSlColumn - 4), 12,
            kSlBorder}}};
}

// Joins the parts into one array at compile time, its length being the sum of theirs, so the
// tables below need no total count. At least one part is required, since a + fold over nothing
// does not compile.
template <size_t... N>
constexpr auto SlJoin(const std::array<ControlDef, N>&... parts) {
  std::array<ControlDef, (N + ...)> all{};
  // Index of the next free row. The comma fold runs from left to right, so the parts keep the
  // order of the arguments: the 7 rows of kSlGroups fill 0 to 6 and the section after them 7 to
  // 10.
  size_t n = 0;
  ((std::copy(parts.begin(), parts.end(), all.begin() + n), n += N), ...);
  return all;
}

// The count is written out and must match the rows: one too low fails to compile, but one too high
// compiles and leaves an empty control at the end. The same holds for the other tables with a
// written count.
constexpr std::array<ControlDef, 7> kSlGroups = {{
    {K::GroupBox, 120, "Enclosure", kSlX0, kSlGroupTop, 58, kSlGroupHeight},
    {K::GroupBox, 121, "Woofer", kSlX1, kSlGroupTop, 58, kSlGroupHeight},
    {K::GroupBox, 122, "Upper Bass", kSlX2, kSlGroupTop, 110, kSlGroupHeight},
    {K::GroupBox, 123, "Midrange", kSlX3, kSlGroupTop, 110, kSlGroupHeight},
    {K::GroupBox, 124, "Tweeter", kSlX4, kSlGroupTop, 110, kSlGroupHeight},
    {K::GroupBox, 125, "Super Tweteer", kSlX5, kSlGroupTop, 58, kSlGroupHeight},
    {K::Static, kSlPlot, "", 2, 2, 556, 246},
}};

// The meters begin two units above the row and end at 396 + 36 = 432; their captions below end at
// 442, inside the height of 446.
constexpr std::array<ControlDef, 16> kSlMonitorRow = {{
    {K::Static, 140, "Sampling Rate", 2, kSlRowY, 56, 9},
    {K::ComboBox, kSlRate, "", 2, int16_t(kSlRowY + 11), 52, 90, plat::kCtlVScroll},
    {K::CheckBox, kSlReadWav, "Read WAV File", 62, kSlRowY, 66, 10},
    {K::CheckBox, kSlShowSystem, "Show System", 62, int16_t(kSlRowY + 14), 66, 10},
    {K::CheckBox, kSlBypass, "Bypass EQ", 62, int16_t(kSlRowY + 28), 66, 10},
    {K::Button, kSlShowEq, "Show EQ", 132, kSlRowY, 50, 14},
    {K::Button, kSlAllOff, "All OFF", 132, int16_t(kSlRowY + 20), 50, 14},
    {K::Static, kSlVolumeText, "Volume = 100", 188, kSlRowY, 80, 9},
    {K::ScrollBar, kSlVolumeBar, "", 188, int16_t(kSlRowY + 12), 110, 10},
    {K::Button, kSlStart, "Start Monitor", 304, kSlRowY, 60, 14},
    {K::Button, kSlStop, "Stop Monitor", 304, int16_t(kSlRowY + 20), 60, 14},
    {K::Button, kSlDone, "Done", 370, kSlRowY, 46, 14},
    {K::Static, kSlInputMeter, "", 426, kSlRowY - 2, 24, 36},
    {K::Static, kSlOutputMeter, "", 456, kSlRowY - 2, 24, 36},
    {K::Static, 141, "Li  Ri", 426, int16_t(kSlRowY + 35), 28, 9},
    {K::Static, 142, "Lo  Ro", 456, int16_t(kSlRowY + 35), 28, 9},
}};

// Gives 74 controls: 7 for the groups and plot, nine sections of 4, five way rows of 3 and 16 in
// the monitor's row. "Enclosure" has a section but no way row. Captions take 150 to 158 for the
// sections and 160 to 164 for the way rows; a new part needs a caption id outside those in use.
constexpr auto kSlControls = SlJoin(
    kSlGroups, SlSectionColumn(kSlEnclosureType, kSlX0 + 4, 150),
    SlSectionColumn(kSlWooferType, kSlX1 + 4, 151), SlWayRow(kSlWooferDelay, kSlWooferInPhase,
                                                             kSlX1 + 4, 160),
    SlSectionColumn(kSlUpperBassGroup, kSlX2 + 4, 152),
    SlSectionColumn(kSlUpperBassGroup + 3, kSlX2 + 58, 153),
    SlWayRow(kSlUpperBassGroup + 6, kSlUpperBassGroup + 7, kSlX2 + 4, 161),
    SlSectionColumn(kSlMidrangeGroup, kSlX3 + 4, 154),
    SlSectionColumn(kSlMidrangeGroup + 3, kSlX3 + 58, 155),
    SlWayRow(kSlMidrangeGroup + 6, kSlMidrangeGroup + 7, kSlX3 + 4, 162),
    SlSectionColumn(kSlTweeterGroup, kSlX4 + 4, 156),
    SlSectionColumn(kSlTweeterGroup + 3, kSlX4 + 58, 157),
    SlWayRow(kSlTweeterGroup + 6, kSlTweeterGroup + 7, kSlX4 + 4, 163),
    SlSectionColumn(kSlSuperTweeterType, kSlX5 + 4, 158),
    SlWayRow(kSlSuperTweeterDelay, kSlSuperTweeterInPhase, kSlX5 + 4, 164), kSlMonitorRow);

// ---- The advanced screen ----------------------------------------------------------------------

constexpr int16_t kSlaGroupHeight = 166;
// Four units below the taller groups: 252 + 166 + 4.
constexpr int16_t kSlaRowY = 422;

// The first group holds three edits instead of a section column. On screen they run Fo, gain, Q,
// while their ids run gain, Q, Fo (4600, 4601, 4602), so go by the names and not by the position.
constexpr std::array<ControlDef, 13> kSlaGroups = {{
    {K::GroupBox, 120, "Notch/Peak", kSlX0, kSlGroupTop, 58, kSlaGroupHeight},
    {K::GroupBox, 121, "Woofer", kSlX1, kSlGroupTop, 58, kSlaGroupHeight},
    {K::GroupBox, 122, "Upper Bass", kSlX2, kSlGroupTop, 110, kSlaGroupHeight},
    {K::GroupBox, 123, "Midrange", kSlX3, kSlGroupTop, 110, kSlaGroupHeight},
    {K::GroupBox, 124, "Tweeter", kSlX4, kSlGroupTop, 110, kSlaGroupHeight},
    {K::GroupBox, 125, "Super Tweteer", kSlX5, kSlGroupTop, 58, kSlaGroupHeight},
    {K::Static, kSlPlot, "", 2, 2, 556, 246},
    {K::Static, 150, "Fo [Hz]", kSlX0 + 4, int16_t(kSlGroupTop + 12), 48, 9},
    {K::Edit, kSlaNotchFo, "", kSlX0 + 4, int16_t(kSlGroupTop + 22), int16_t(kSlColumn - 4), 12,
     kSlBorder},
    {K::Static, 151, "Gain [dB]", kSlX0 + 4, int16_t(kSlGroupTop + 40), 48, 9},
    {K::Edit, kSlaNotchGain, "", kSlX0 + 4, int16_t(kSlGroupTop + 50), int16_t(kSlColumn - 4), 12,
     kSlBorder},
    {K::Static, 152, "Q-factor", kSlX0 + 4, int16_t(kSlGroupTop + 68), 48, 9},
    {K::Edit, kSlaNotchQ, "", kSlX0 + 4, int16_t(kSlGroupTop + 78), int16_t(kSlColumn - 4), 12,
     kSlBorder},
}};

// Rows at 422, 436 and 450: the buttons, 12 high, get two units between them, and the last ends at
// 462 of 464.
constexpr int16_t kSlaR1 = kSlaRowY, kSlaR2 = kSlaRowY + 14, kSlaR3 = kSlaRowY + 28;
// The four tail edits use kSlaTailTo + 0 to + 3, in the order upper row frequency and slope, then
// lower row frequency and slope. Swapping two rows here without their ids would put a value under
// the wrong caption.
constexpr std::array<ControlDef, 26> kSlaMonitorRow = {{
    {K::Static, 140, "1. Sampling Rate", 2, kSlaR1, 62, 9},
    {K::ComboBox, kSlRate, "", 2, int16_t(kSlaR1 + 11), 56, 90, plat::kCtlVScroll},
    {K::CheckBox, kSlReadWav, "Read WAV File", 66, kSlaR1, 64, 10},
    {K::CheckBox, kSlShowSystem, "Show System", 66, kSlaR2, 64, 10},
    {K::CheckBox, kSlBypass, "Bypass EQ", 66, kSlaR3, 64, 10},
    {K::Button, kSlaShowCrossover, "2. Show Crossover", 134, kSlaR1, 74, 12},
    {K::Button, kSlaHbtCorrections, "3. HBT Corrections", 134, kSlaR2, 74, 12},
    {K::Button, kSlaPhaseEq, "4. System Phase EQ", 134, kSlaR3, 74, 12},
    {K::Button, kSlaAllFiltersOff, "All Filters OFF", 212, kSlaR1, 66, 12},
    {K::Static, kSlVolumeText, "Volume = 100", 212, int16_t(kSlaR2 + 1), 66, 9},
    {K::ScrollBar, kSlVolumeBar, "", 212, kSlaR3, 66, 10},
    {K::Static, 143, "To [Hz]", 282, int16_t(kSlaR1 + 2), 34, 9},
    {K::Edit, kSlaTailTo, "", 316, kSlaR1, 40, 12, kSlBorder},
    {K::Static, 144, "Slope[dB]", 360, int16_t(kSlaR1 + 2), 38, 9},
    {K::Edit, kSlaTailTo + 1, "", 398, kSlaR1, 40, 12, kSlBorder},
    {K::Static, 145, "From[Hz]", 282, int16_t(kSlaR2 + 2), 34, 9},
    {K::Edit, kSlaTailTo + 2, "", 316, kSlaR2, 40, 12, kSlBorder},
    {K::Static, 146, "Slope[dB]", 360, int16_t(kSlaR2 + 2), 38, 9},
    {K::Edit, kSlaTailTo + 3, "", 398, kSlaR2, 40, 12, kSlBorder},
    {K::Button, kSlStart, "Start", 282, kSlaR3, 48, 12},
    {K::Button, kSlStop, "Stop", 334, kSlaR3, 48, 12},
    {K::Button, kSlDone, "Done", 386, kSlaR3, 52, 12},
    {K::Static, kSlInputMeter, "", 446, kSlaR1 - 2, 24, 32},
    {K::Static, kSlOutputMeter, "", 476, kSlaR1 - 2, 24, 32},
    {K::Static, 141, "Li  Ri", 446, int16_t(kSlaR3 + 2), 28, 9},
    {K::Static, 142, "Lo  Ro", 476, int16_t(kSlaR3 + 2), 28, 9},
}};

// Gives 96 controls: 13, eight sections of 4, five way rows of 3, five gains of 2, and 26. The
// notch captions already use 150 to 152, so the section captions start at 153 and, after 159, jump
// to 165 past the way rows' 160 to 164.
constexpr auto kSlaControls = SlJoin(
    kSlaGroups, SlSectionColumn(kSlWooferType, kSlX1 + 4, 153),
    SlWayRow(kSlWooferDelay, kSlWooferInPhase, kSlX1 + 4, 160),
    SlGainRow(kSlaWooferGain, kSlX1 + 4, 170),
    SlSectionColumn(kSlUpperBassGroup, kSlX2 + 4, 154),
    SlSectionColumn(kSlUpperBassGroup + 3, kSlX2 + 58, 155),
    SlWayRow(kSlUpperBassGroup + 6, kSlUpperBassGroup + 7, kSlX2 + 4, 161),
    SlGainRow(kSlaUpperBassGain, kSlX2 + 4, 171),
    SlSectionColumn(kSlMidrangeGroup, kSlX3 + 4, 156),
    SlSectionColumn(kSlMidrangeGroup + 3, kSlX3 + 58, 157),
    SlWayRow(kSlMidrangeGroup + 6, kSlMidrangeGroup + 7, kSlX3 + 4, 162),
    SlGainRow(kSlaMidrangeGain, kSlX3 + 4, 172),
    SlSectionColumn(kSlTweeterGroup, kSlX4 + 4, 158),
    SlSectionColumn(kSlTweeterGroup + 3, kSlX4 + 58, 159),
    SlWayRow(kSlTweeterGroup + 6, kSlTweeterGroup + 7, kSlX4 + 4, 163),
    SlGainRow(kSlaTweeterGain, kSlX4 + 4, 173),
    SlSectionColumn(kSlSuperTweeterType, kSlX5 + 4, 165),
    SlWayRow(kSlSuperTweeterDelay, kSlSuperTweeterInPhase, kSlX5 + 4, 164),
    SlGainRow(kSlaSuperTweeterGain, kSlX5 + 4, 174), kSlaMonitorRow);

}  // namespace dialog_system_linearizer

// The template is set up once, and each call returns that same object, valid until the program
// ends.
const plat::DialogTemplate& SystemLinearizerTemplate() {
  static const plat::DialogTemplate t{"System_Linearizer", "System Phase Linearizer", 0, 0, 560,
                                      446, "", 8, plat::kDlgSysMenu,
                                      dialog_system_linearizer::kSlControls};
  return t;
}

// Both screens share most ids, but 4500, 4501 and 4600 to 4602 name different controls on each, so
// a handler for these has to know which template its dialog was made from.
const plat::DialogTemplate& SystemLinearizerHbtTemplate() {
  static const plat::DialogTemplate t{"System_Linearizer_HBT", "System Phase Linearizer - Advanced",
                                      0, 0, 560, 464, "", 8, plat::kDlgSysMenu,
                                      dialog_system_linearizer::kSlaControls};
  return t;
}

}  // namespace kv
