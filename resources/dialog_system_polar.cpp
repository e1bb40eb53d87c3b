// The polar plots template, 446 x 356 dialog units (the frame gives it 675 x 570 pixels): the
// test frequency column on the left with the component tweak group below it, the two columns
// of angle buttons of each plane with their mark statics in the middle, and the project data,
// view and balloon groups on the right.
#include "resources/dialog_system_polar.h"

#include <array>
#include <cstdio>


namespace kv {

namespace dialog_system_polar {

using plat::ControlDef;
using K = plat::ControlKind;

// The component tweak group's controls, as every tweak list host numbers them.
constexpr int32_t kTweakList = 202;
// The ids 120, 202, 10215 and 10217 stay clear of the angle buttons, which take 10500 to 10538 and
// 10700 to 10738.
constexpr int32_t kTweakValueStatic = 120;
constexpr int32_t kTweakScrollBar = 10215;
constexpr int32_t kTweakRestoreValue = 10217;

// Rows give kind, id, text, then x, y, width and height in dialog units. Plain labels and group
// boxes share id 0, so they cannot be told apart by id; a text that has to be reached later needs
// an id of its own, as kSpRangeText has. kCtlGroup sits on the first radio button of a set, once
// for the three views and once for the three dot sizes, so a new radio button belongs after the
// flagged one of its set.
constexpr ControlDef kFixed[] = {
    // Test frequency and sweeps.
    {K::Static, 0, "Test frequency Fo [Hz]", 4, 4, 80, 8},
    {K::Edit, kSpFo, "", 84, 2, 40, 12},
    {K::CheckBox, kSpPiston, "PISTON Mode", 4, 18, 60, 10},
    {K::CheckBox, kSpPoint, "POINT Mode", 68, 18, 58, 10},
    {K::CheckBox, kSpVertical, "Vertical", 4, 30, 50, 10},
    {K::CheckBox, kSpHorizontal, "Horizontal", 56, 30, 50, 10},
    {K::CheckBox, kSpTrackComponent, "Track Component", 4, 42, 80, 10},
    {K::Static, 0, "Offset [dB]", 4, 56, 50, 8},
    {K::Edit, kSpOffset, "", 84, 54, 40, 12},
    {K::ComboBox, kSpPlotMode, "", 4, 70, 122, 120},
    {K::Button, kSpCalculate, "Calculate At Fo +/-1deg", 4, 86, 122, 14},
    {K::Button, kSpClear, "Clear", 4, 104, 40, 14},
    {K::Button, kSpPrint, "Print", 44, 104, 40, 14},
    {K::Button, kSpCancel, "Cancel", 84, 104, 40, 14},
    // Component tweak.
    {K::GroupBox, 0, "Component Tweak", 2, 122, 124, 160},
    {K::ListBox, kTweakList, "", 6, 132, 118, 110},
    {K::Static, kTweakValueStatic, "", 6, 244, 118, 8},
    {K::ScrollBar, kTweakScrollBar, "", 6, 254, 118, 9},
    {K::Button, kTweakRestoreValue, "Restore Component", 6, 266, 118, 12},
    // Collection.
    {K::GroupBox, 0, "Save Current SPL as: XXdeg Polar Curve", 128, 2, 150, 244},
    {K::Static, 0, "Horizontal Data", 134, 10, 64, 8},
    {K::Static, 0, "Vertical Data", 204, 10, 64, 8},
    {K::Static, kSpHorizontalMarksLeft, "", 130, 20, 6, 224},
    {K::Static, kSpHorizontalMarksRight, "", 166, 20, 6, 224},
    {K::Static, kSpVerticalMarksLeft, "", 204, 20, 6, 224},
    {K::Static, kSpVerticalMarksRight, "", 240, 20, 6, 224},
    {K::CheckBox, kSpUseSystemModel, "Use System Model", 132, 250, 90, 10},
    {K::CheckBox, kSpUseHbtData, "Use HBT Data For Polar", 132, 262, 100, 10},
    {K::Button, kSpClearDefaultDriver, "Clear Default Driver ->", 132, 274, 100, 12},
    // Measured project data, under its two-line heading.
    {K::GroupBox, 0, "This section uses Measured/Modelled", 280, 2, 164, 80},
    {K::Static, 0, "Data SAVED in Project File", 284, 10, 150, 8},
    {K::Button, kSpProjectAtFo, "Measured Project H/V @ Fo", 284, 19, 120, 12},
    {K::Button, kSpProjectSweep, "Measured Project H/V Sweep", 284, 32, 120, 12},
    {K::Static, 0, "From [Hz]", 284, 46, 50, 8},
    {K::Edit, kSpFrom, "", 284, 55, 40, 12},
    {K::Static, 0, "To [Hz]", 328, 46, 40, 8},
    {K::Edit, kSpTo, "", 328, 55, 40, 12},
    {K::Static, 0, "Step [Freq bins]", 372, 46, 70, 8},
    {K::Edit, kSpStep, "", 372, 55, 40, 12},
    {K::Button, kSpClearDriverPlot, "Clear Default Driver Plot", 284, 69, 76, 12},
    {K::Button, kSpClearCollected, "Clear Collected Data", 362, 69, 80, 12},
    // Polar views.
    {K::GroupBox, 0, "Polar Views", 280, 84, 164, 130},
    {K::RadioButton, kSpShowCsd, "Show CSD Polar Screen", 284, 94, 100, 10, plat::kCtlGroup},
    {K::RadioButton, kSpShowXy, "Show CD XY Plots", 284, 105, 100, 10},
    {K::RadioButton, kSpShowCircular, "Show CD Circular", 284, 116, 100, 10},
    {K::CheckBox, kSpNormalize, "Normalize To On-Axis SPL", 284, 128, 110, 10},
    {K::CheckBox, kSpReverseCsd, "Reverse CSD Angles", 284, 140, 100, 10},
    {K::Static, 0, "Show Polar Data From:", 284, 152, 90, 8},
    {K::ComboBox, kSpDataSource, "", 284, 161, 100, 80},
    {K::Static, 0, "Lowest Level [dB]", 284, 177, 70, 8},
    {K::Edit, kSpLowestLevel, "", 356, 175, 36, 12},
    {K::Static, 0, "Step Up [dB]", 284, 190, 70, 8},
    {K::Edit, kSpStepUp, "", 356, 188, 36, 12},
    {K::Static, kSpRangeText, "", 284, 202, 120, 8},
    {K::CheckBox, kSpShowHorizontal, "Show", 396, 94, 40, 10},
    {K::CheckBox, kSpShowVertical, "Show", 396, 106, 40, 10},
    {K::Button, kSpReplotViews, "Replot ", 396, 120, 40, 12},
    // Balloon.
    {K::GroupBox, 0, "Baloon Plots", 280, 216, 164, 136},
    {K::Button, kSpBalloonPlots, "Baloon Plots", 284, 226, 60, 12},
    {K::Button, kSpBalloonReplot, "Replot", 348, 226, 40, 12},
    {K::CheckBox, kSpBalloonShow, "Show", 392, 227, 40, 10},
    {K::Button, kSpAbortPlots, "Abort Plots", 284, 240, 60, 12},
    {K::CheckBox, kSpBalloonFill, "Fill", 348, 241, 30, 10},
    {K::CheckBox, kSpBalloonAxes, "Axes", 384, 241, 30, 10},
    {K::CheckBox, kSpBalloonTop, "Top", 284, 254, 30, 10},
    {K::CheckBox, kSpBalloonBottom, "Bottom", 318, 254, 36, 10},
    {K::CheckBox, kSpBalloonMesh, "Mesh [dB]:", 358, 254, 48, 10},
    {K::Edit, kSpMeshLevel, "", 408, 252, 34, 12},
    {K::RadioButton, kSpSmallDots, "Small Dots", 284, 268, 50, 10, plat::kCtlGroup},
    {K::RadioButton, kSpMediumDots, "Medium Dots", 336, 268, 54, 10},
    {K::RadioButton, kSpLargeDots, "Large Dots", 392, 268, 50, 10},
    {K::ScrollBar, kSpBalloonZoom, "", 284, 282, 100, 9},
    {K::Static, kSpBalloonZoomText, "Zoom = 0.70 ", 386, 282, 56, 8},
    {K::ScrollBar, kSpBalloonLimit, "", 284, 296, 100, 9},
    {K::Static, kSpBalloonLimitText, "", 284, 307, 156, 8},
};

// Each plane has 19 buttons from "0 deg" to "-90 deg" and 18 from "+5 deg" to "+90 deg", which
// makes 37. The constructor below must fill exactly this many entries, since its index is not
// checked.
constexpr int32_t kAngleButtons = 2 * 37;
// The pixel tops of the data marks beside the rows; a row of buttons sits on each, at the
// dialog font's 13 pixels per 8 units.
constexpr int32_t kMarkTops[19] = {2,   20,  40,  58,  76,  95,  114, 133, 152, 171,
                                   190, 209, 228, 247, 266, 284, 303, 321, 339};

// The angle buttons: two planes, each a column "0 deg" .. "-90 deg" and a column "+5 deg" ..
// "+90 deg", one row beside each mark.
struct AngleButtons {
  // Storage for the captions that defs refers to. The longest, such as "-90 deg", needs 8 bytes
  // with its terminator, so 10 are enough.
  std::array<char[10], kAngleButtons> texts{};
  // These entries refer to the buffers in texts of the same object. A copy of the struct would
  // still point into the source object, so build it in place and keep it alive as long as the
  // template.
  std::array<ControlDef, kAngleButtons> defs{};
  // Fills texts and defs in step, the horizontal plane first. The position c in the arrays runs
  // without gaps, while the ids follow n and do have a gap.
  AngleButtons() {
    int32_t c = 0;
    for (const int32_t base : {kSpHorizontalAngleBase, kSpVerticalAngleBase}) {
      // Left edge of the plane's first button column. With 28 units of width, the horizontal
      // buttons cover 137 to 165, which leaves room for the mark static at 166 before the second
      // column starts at 173.
      const int16_t x0 = base == kSpHorizontalAngleBase ? 137 : 211;
      for (int32_t n = 0; n <= 38; n++) {
        // Ids base + 19 and base + 20 have no button. Without this skip, n = 20 would give a "+0
        // deg" button on row -1, outside kMarkTops.
        if (n == 19 || n == 20) continue;
        const bool left = n <= 18;
        // Both columns start at the top row, so "+5 deg" (n = 21, row 0) stands beside "0 deg",
        // and "+90 deg" (n = 38, row 17) ends one row above "-90 deg" (n = 18, row 18).
        const int32_t row = left ? n : n - 21;
        std::snprintf(texts[size_t(c)], sizeof texts[0], left ? "%d deg" : "+%d deg",
                      left ? -5 * n : 5 * (n - 20));
        // The mark top is turned from pixels into units with rounding, the 6 being half of 13, and
        // 18 moves it down to the button area. For n = 21 in the horizontal plane this gives id
        // 10521, x = 173 and y = 18 + 22 / 13 = 19; for n = 18 the top 339 gives y = 18 + 2718 /
        // 13 = 227.
        defs[size_t(c)] = {K::Button, base + n, texts[size_t(c)], int16_t(left ? x0 : x0 + 36),
                           int16_t(18 + (kMarkTops[row] * 8 + 6) / 13), 28, 10};
        c++;
      }
    }
  }
};

}  // namespace dialog_system_polar

// Builds the template on the first call and returns the same object from then on. The three
// statics depend on each other in the order they are written.
const plat::DialogTemplate& SystemPolarTemplate() {
  // Must come before controls, whose initializer reads it, and must be static because the button
  // definitions refer to its text buffers.
  static const dialog_system_polar::AngleButtons angles;
  // The length is taken from kFixed, so a row added there needs no change here.
  static const std::array<plat::ControlDef, std::size(dialog_system_polar::kFixed) +
                                                dialog_system_polar::kAngleButtons>
      controls = [] {
        std::array<plat::ControlDef,
                   std::size(dialog_system_polar::kFixed) + dialog_system_polar::kAngleButtons>
            all{};
        size_t i = 0;
        // The fixed controls come first and the angle buttons after them; the two loops together
        // fill the array exactly.
        for (const plat::ControlDef& d : dialog_system_polar::kFixed) all[i++] = d;
        for (const plat::ControlDef& d : angles.defs) all[i++] = d;
        return all;
      }();
  // The template refers to the controls array, which therefore has to be static as well.
  static const plat::DialogTemplate t{"SystemPolar", "Polar Plots", 0, 0, 446, 356, "", 8,
                                      plat::kDlgSysMenu, controls};
  return t;
}

}  // namespace kv
