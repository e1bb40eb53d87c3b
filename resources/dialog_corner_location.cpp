// "CornerLocation": 345 x 129 dialog units in Times New Roman 10; the frame shows it at
// 610 x 275 pixels. Every push button has the default-button style.
#include "resources/dialog_corner_location.h"

namespace kv {

namespace dialog_corner_location {

using plat::ControlDef;
using K = plat::ControlKind;
using plat::kCtlBorder;
using plat::kCtlVScroll;

constexpr ControlDef kControls[] = {
    {K::Static, kClSketchOrigin, "", 3, 3, 1, 1},
    {K::Static, kClSpeakerZLabel, "Zs", 173, 0, 50, 8},
    {K::ScrollBar, kClSpeakerZBar, "", 173, 9, 52, 6},
    {K::Static, kClSpeakerXLabel, "Xs", 173, 18, 50, 8},
    {K::ScrollBar, kClSpeakerXBar, "", 173, 27, 52, 6},
    {K::Static, kClSpeakerYLabel, "Ys", 173, 36, 50, 8},
    {K::ScrollBar, kClSpeakerYBar, "", 173, 46, 52, 6},
    {K::Static, kClMikeZLabel, "Zm", 232, 0, 50, 8},
    {K::ScrollBar, kClMikeZBar, "", 232, 9, 52, 6},
    {K::Static, kClMikeXLabel, "Xm", 232, 18, 50, 8},
    {K::ScrollBar, kClMikeXBar, "", 232, 27, 52, 6},
    {K::Static, kClMikeYLabel, "Ym", 232, 36, 50, 8},
    {K::ScrollBar, kClMikeYBar, "", 232, 46, 52, 6},
    {K::Static, kClModeCaption, "Room Modes", 294, 1, 45, 8},
    {K::ListBox, kClModeList, "", 288, 10, 54, 48, kCtlVScroll},
    {K::GroupBox, 101, "Room Dimensions [m]", 172, 55, 76, 48},
    {K::Static, 104, "X", 180, 65, 8, 8},
    {K::Static, 105, "Y", 180, 78, 8, 8},
    {K::Static, 106, "Z", 180, 89, 8, 8},
    {K::Edit, kClLengthEdit, "", 192, 64, 36, 11, kCtlBorder},
    {K::Edit, kClWidthEdit, "", 192, 76, 36, 11, kCtlBorder},
    {K::Edit, kClHeightEdit, "", 192, 88, 36, 11, kCtlBorder},
    {K::GroupBox, 107, "Reflection Coefficient", 172, 103, 76, 24},
    {K::Edit, kClReflectionEdit, "", 192, 112, 36, 11, kCtlBorder},
    {K::Static, 103, "Algorithm Speed", 285, 55, 55, 8},
    {K::ListBox, kClSpeedList, "", 282, 64, 60, 21, kCtlVScroll},
    {K::DefButton, kClAbort, "Abort", 253, 58, 25, 15},
    {K::Static, kClDistanceText, "Trans. Dist. = ", 250, 86, 62, 8},
    {K::Static, kClVolumeText, "Encl. Vol. = ", 250, 95, 62, 8},
    {K::DefButton, kClYourSystem, "Your System", 260, 105, 45, 10},
    {K::DefButton, kClYourRoom, "Your Room", 260, 117, 45, 10},
    {K::DefButton, kClClear, "Clear", 317, 93, 25, 10},
    {K::DefButton, kClPrint, "Print", 312, 105, 30, 10},
    {K::DefButton, kClDone, "Done", 312, 117, 30, 10},
    {K::Static, kClTruncationText, "", 3, 130, 339, 8},
};

constexpr plat::DialogTemplate kTemplate = {"CornerLocation",
                                            "Image Method Control",
                                            0,
                                            0,
                                            345,
                                            129,
                                            "Times New Roman",
                                            10,
                                            plat::kDlgSysMenu,
                                            kControls};

}  // namespace dialog_corner_location

const plat::DialogTemplate& CornerLocationTemplate() {
  return dialog_corner_location::kTemplate;
}

}  // namespace kv
