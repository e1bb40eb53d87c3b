// "CornerLocation": 395 x 160 dialog units in the program's dialog font, sized to its template:
// the room sketch (291 x 234 pixels) on the left, the controls right of it, the lists wide
// enough for their rows, a line below for what the last run's images left out. Every push
// button has the default-button style.
#include "resources/dialog_corner_location.h"

namespace kv {

namespace dialog_corner_location {

using plat::ControlDef;
using K = plat::ControlKind;
using plat::kCtlBorder;
using plat::kCtlVScroll;

// Each row gives kind, id, text, x, y, width, height and, where given, a style; rows that leave
// the style out take its default. The sketch is painted, not a control, so the table must keep its
// space free: at about 1.5 by 1.625 pixels a unit, 291 x 234 pixels from (3, 3) reach (197, 147),
// short of the controls at x 202 and the text line at y 150. Bar and label ids have no fixed
// distance: the speaker's Z pair differs by 991 (1013, 2004), its X pair by 988 (1015, 2003).
constexpr ControlDef kControls[] = {
    {K::Static, kClSketchOrigin, "", 3, 3, 1, 1},
    {K::Static, kClSpeakerZLabel, "Zs", 203, 0, 58, 8},
    {K::ScrollBar, kClSpeakerZBar, "", 203, 9, 52, 6},
    {K::Static, kClSpeakerXLabel, "Xs", 203, 18, 58, 8},
    {K::ScrollBar, kClSpeakerXBar, "", 203, 27, 52, 6},
    {K::Static, kClSpeakerYLabel, "Ys", 203, 36, 58, 8},
    {K::ScrollBar, kClSpeakerYBar, "", 203, 46, 52, 6},
    {K::Static, kClMikeZLabel, "Zm", 262, 0, 55, 8},
    {K::ScrollBar, kClMikeZBar, "", 262, 9, 52, 6},
    {K::Static, kClMikeXLabel, "Xm", 262, 18, 55, 8},
    {K::ScrollBar, kClMikeXBar, "", 262, 27, 52, 6},
    {K::Static, kClMikeYLabel, "Ym", 262, 36, 55, 8},
    {K::ScrollBar, kClMikeYBar, "", 262, 46, 52, 6},
    {K::Static, kClModeCaption, "Room Modes", 318, 1, 74, 8},
    {K::ListBox, kClModeList, "", 318, 10, 74, 41, kCtlVScroll},
    {K::GroupBox, 101, "Room Dimensions [m]", 202, 55, 76, 48},
    {K::Static, 104, "X", 210, 65, 8, 8},
    {K::Static, 105, "Y", 210, 78, 8, 8},
    {K::Static, 106, "Z", 210, 89, 8, 8},
    {K::Edit, kClLengthEdit, "", 222, 64, 40, 11, kCtlBorder},
    {K::Edit, kClWidthEdit, "", 222, 76, 40, 11, kCtlBorder},
    {K::Edit, kClHeightEdit, "", 222, 88, 40, 11, kCtlBorder},
    {K::GroupBox, 107, "Reflection Coefficient", 202, 103, 76, 24},
    {K::Edit, kClReflectionEdit, "", 222, 112, 40, 11, kCtlBorder},
    {K::Static, 103, "Algorithm Speed", 315, 55, 55, 8},
    {K::ListBox, kClSpeedList, "", 312, 64, 80, 27, kCtlVScroll},
    {K::DefButton, kClAbort, "Abort", 283, 58, 25, 15},
    {K::Static, kClDistanceText, "Trans. Dist. = ", 205, 130, 90, 8},
    {K::Static, kClVolumeText, "Encl. Vol. = ", 300, 130, 90, 8},
    {K::DefButton, kClYourSystem, "Your System", 290, 105, 45, 10},
    {K::DefButton, kClYourRoom, "Your Room", 290, 117, 45, 10},
    {K::DefButton, kClClear, "Clear", 347, 93, 25, 10},
    {K::DefButton, kClPrint, "Print", 342, 105, 30, 10},
    {K::DefButton, kClDone, "Done", 342, 117, 30, 10},
    {K::Static, kClTruncationText, "", 3, 150, 389, 8},
};

// The array goes in without a count, so a new row needs no second edit here. The size does need
// one when the layout grows: the last text line ends at 158 of 160 units, the lists on the right
// at 392 of 395.
constexpr plat::DialogTemplate kTemplate = {"CornerLocation",
                                            "Image Method Control",
                                            0,
                                            0,
                                            395,
                                            160,
                                            "",
                                            8,
                                            plat::kDlgSysMenu,
                                            kControls};

}  // namespace dialog_corner_location

// Returns the same object on each call. It is fixed at compile time, so even another file's static
// initialiser may call this.
const plat::DialogTemplate& CornerLocationTemplate() {
  return dialog_corner_location::kTemplate;
}

}  // namespace kv
