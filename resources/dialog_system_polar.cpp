// The polar plots template, 456 x 356 dialog units (the frame gives it 675 x 570 pixels): the
// test frequency column on the left with the component tweak group below it, the two columns
// of angle buttons of each plane with their mark statics in the middle, and the project data,
// view and balloon groups on the right.
#include "resources/dialog_system_polar.h"

#include <array>
#include <cstdio>


namespace kv {

namespace {

using plat::ControlDef;
using K = plat::ControlKind;

// The component tweak group's controls, as every tweak list host numbers them.
constexpr int32_t kTweakList = 202;
constexpr int32_t kTweakValueStatic = 120;
constexpr int32_t kTweakScrollBar = 10215;
constexpr int32_t kTweakRestoreValue = 10217;

constexpr ControlDef kFixed[] = {
    // Test frequency and sweeps.
    {K::Static, 0, "Test frequency Fo [Hz]", 4, 4, 80, 8},
    {K::Edit, kSpFo, "", 88, 2, 40, 12},
    {K::CheckBox, kSpPiston, "PISTON Mode", 4, 18, 60, 10},
    {K::CheckBox, kSpPoint, "POINT Mode", 68, 18, 60, 10},
    {K::CheckBox, kSpVertical, "Vertical", 4, 30, 50, 10},
    {K::CheckBox, kSpHorizontal, "Horizontal", 56, 30, 50, 10},
    {K::CheckBox, kSpTrackComponent, "Track Component", 4, 42, 80, 10},
    {K::Static, 0, "Offset [dB]", 4, 56, 50, 8},
    {K::Edit, kSpOffset, "", 88, 54, 40, 12},
    {K::ComboBox, kSpPlotMode, "", 4, 70, 124, 120},
    {K::Button, kSpCalculate, "Calculate At Fo +/-1deg", 4, 86, 124, 14},
    {K::Button, kSpClear, "Clear", 4, 104, 40, 14},
    {K::Button, kSpPrint, "Print", 46, 104, 40, 14},
    {K::Button, kSpCancel, "Cancel", 88, 104, 40, 14},
    // Component tweak.
    {K::GroupBox, 0, "Component Tweak", 2, 122, 130, 160},
    {K::ListBox, kTweakList, "", 6, 132, 122, 110},
    {K::Static, kTweakValueStatic, "", 6, 244, 122, 8},
    {K::ScrollBar, kTweakScrollBar, "", 6, 254, 122, 9},
    {K::Button, kTweakRestoreValue, "Restore Component", 6, 266, 122, 12},
    // Collection.
    {K::GroupBox, 0, "Save Current SPL as: XXdeg Polar Curve", 134, 2, 150, 244},
    {K::Static, 0, "Horizontal Data", 140, 10, 64, 8},
    {K::Static, 0, "Vertical Data", 210, 10, 64, 8},
    {K::Static, kSpHorizontalMarksLeft, "", 136, 20, 6, 224},
    {K::Static, kSpHorizontalMarksRight, "", 172, 20, 6, 224},
    {K::Static, kSpVerticalMarksLeft, "", 210, 20, 6, 224},
    {K::Static, kSpVerticalMarksRight, "", 246, 20, 6, 224},
    {K::CheckBox, kSpUseSystemModel, "Use System Model", 138, 250, 90, 10},
    {K::CheckBox, kSpUseHbtData, "Use HBT Data For Polar", 138, 262, 100, 10},
    {K::Button, kSpClearDefaultDriver, "Clear Default Driver ->", 138, 274, 100, 12},
    // Measured project data.
    {K::GroupBox, 0, "Measured Project Data", 286, 2, 168, 80},
    {K::Button, kSpProjectAtFo, "Measured Project H/V @ Fo", 290, 12, 120, 12},
    {K::Button, kSpProjectSweep, "Measured Project H/V Sweep", 290, 26, 120, 12},
    {K::Static, 0, "From [Hz]", 290, 42, 50, 8},
    {K::Edit, kSpFrom, "", 290, 51, 40, 12},
    {K::Static, 0, "To [Hz]", 334, 42, 40, 8},
    {K::Edit, kSpTo, "", 334, 51, 40, 12},
    {K::Static, 0, "Step [Freq bins]", 378, 42, 70, 8},
    {K::Edit, kSpStep, "", 378, 51, 40, 12},
    {K::Button, kSpClearDriverPlot, "Clear Default Driver Plot", 290, 66, 78, 12},
    {K::Button, kSpClearCollected, "Clear Collected Data", 370, 66, 80, 12},
    // Polar views.
    {K::GroupBox, 0, "Polar Views", 286, 84, 168, 130},
    {K::RadioButton, kSpShowCsd, "Show CSD Polar Screen", 290, 94, 100, 10, plat::kCtlGroup},
    {K::RadioButton, kSpShowXy, "Show CD XY Plots", 290, 105, 100, 10},
    {K::RadioButton, kSpShowCircular, "Show CD Circular", 290, 116, 100, 10},
    {K::CheckBox, kSpNormalize, "Normalize To On-Axis SPL", 290, 128, 110, 10},
    {K::CheckBox, kSpReverseCsd, "Reverse CSD Angles", 290, 140, 100, 10},
    {K::Static, 0, "Show Polar Data From:", 290, 152, 90, 8},
    {K::ComboBox, kSpDataSource, "", 290, 161, 100, 80},
    {K::Static, 0, "Lowest Level [dB]", 290, 177, 70, 8},
    {K::Edit, kSpLowestLevel, "", 362, 175, 36, 12},
    {K::Static, 0, "Step Up [dB]", 290, 190, 70, 8},
    {K::Edit, kSpStepUp, "", 362, 188, 36, 12},
    {K::Static, kSpRangeText, "", 290, 202, 120, 8},
    {K::CheckBox, kSpShowHorizontal, "Show", 402, 94, 40, 10},
    {K::CheckBox, kSpShowVertical, "Show", 402, 106, 40, 10},
    {K::Button, kSpReplotViews, "Replot ", 402, 120, 40, 12},
    // Balloon.
    {K::GroupBox, 0, "Baloon Plots", 286, 216, 168, 136},
    {K::Button, kSpBalloonPlots, "Baloon Plots", 290, 226, 60, 12},
    {K::Button, kSpBalloonReplot, "Replot", 354, 226, 40, 12},
    {K::CheckBox, kSpBalloonShow, "Show", 398, 227, 40, 10},
    {K::Button, kSpAbortPlots, "Abort Plots", 290, 240, 60, 12},
    {K::CheckBox, kSpBalloonFill, "Fill", 354, 241, 30, 10},
    {K::CheckBox, kSpBalloonAxes, "Axes", 390, 241, 30, 10},
    {K::CheckBox, kSpBalloonTop, "Top", 290, 254, 30, 10},
    {K::CheckBox, kSpBalloonBottom, "Bottom", 324, 254, 36, 10},
    {K::CheckBox, kSpBalloonMesh, "Mesh [dB]:", 364, 254, 50, 10},
    {K::Edit, kSpMeshLevel, "", 416, 252, 34, 12},
    {K::RadioButton, kSpSmallDots, "Small Dots", 290, 268, 50, 10, plat::kCtlGroup},
    {K::RadioButton, kSpMediumDots, "Medium Dots", 342, 268, 54, 10},
    {K::RadioButton, kSpLargeDots, "Large Dots", 398, 268, 50, 10},
    {K::ScrollBar, kSpBalloonZoom, "", 290, 282, 100, 9},
    {K::Static, kSpBalloonZoomText, "Zoom = 0.70 ", 394, 282, 56, 8},
    {K::ScrollBar, kSpBalloonLimit, "", 290, 296, 100, 9},
    {K::Static, kSpBalloonLimitText, "", 394, 296, 56, 8},
};

constexpr int32_t kAngleButtons = 2 * 37;

// The angle buttons: two planes, each a column "0 deg" .. "-90 deg" and a column "+5 deg" ..
// "+90 deg", one row every 12 units.
struct AngleButtons {
  std::array<char[10], kAngleButtons> texts{};
  std::array<ControlDef, kAngleButtons> defs{};
  AngleButtons() {
    int32_t c = 0;
    for (const int32_t base : {kSpHorizontalAngleBase, kSpVerticalAngleBase}) {
      const int16_t x0 = base == kSpHorizontalAngleBase ? 143 : 217;
      for (int32_t n = 0; n <= 38; n++) {
        if (n == 19 || n == 20) continue;
        const bool left = n <= 18;
        const int32_t row = left ? n : n - 21;
        std::snprintf(texts[size_t(c)], sizeof texts[0], left ? "%d deg" : "+%d deg",
                      left ? -5 * n : 5 * (n - 20));
        defs[size_t(c)] = {K::Button, base + n, texts[size_t(c)], int16_t(left ? x0 : x0 + 36),
                           int16_t(20 + 12 * row), 28, 10};
        c++;
      }
    }
  }
};

}  // namespace

const plat::DialogTemplate& SystemPolarTemplate() {
  static const AngleButtons angles;
  static const std::array<ControlDef, std::size(kFixed) + kAngleButtons> controls = [] {
    std::array<ControlDef, std::size(kFixed) + kAngleButtons> all{};
    size_t i = 0;
    for (const ControlDef& d : kFixed) all[i++] = d;
    for (const ControlDef& d : angles.defs) all[i++] = d;
    return all;
  }();
  static const plat::DialogTemplate t{"SystemPolar", "Polar Plots", 0, 0, 456, 356, "", 8,
                                      plat::kDlgSysMenu, controls};
  return t;
}

}  // namespace kv
