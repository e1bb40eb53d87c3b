// "EnterScales": 138 x 175 dialog units at 118, 25, "Times New Roman" 10 pt.
// The orientation boxes are plain check boxes (the procedure pairs them); the
// scale boxes are editable combo boxes.
#include "resources/dialog_enterscales.h"

#include <array>

namespace kv {

namespace dialog_enterscales {

using plat::ControlDef;
using plat::ControlKind;

// One id for the captions that are never addressed singly. Since several rows share it, a lookup
// by -1 cannot pick one of them, so a text that has to change at run time needs an id from the
// header.
constexpr int32_t kLabel = -1;

// The array size must match the rows: too many fail to compile, too few leave blank entries at the
// end. The groups are stacked two units apart, for example 48 + 24 = 72 and the next at 74, so
// making one taller means moving all rows below it and raising the dialog's height. Each scale box
// is 90 high and would reach 121 + 90 = 211, past the dialog's 175, so that height is not the
// space the closed box takes.
constexpr std::array<ControlDef, 26> kControls{{
    {ControlKind::GroupBox, kScalesPrinterGroup, "Detected Printer", 4, 2, 130, 44},
    {ControlKind::Static, kLabel, "Type:", 9, 13, 24, 8},
    {ControlKind::Static, kScalesPrinterType, "", 35, 13, 96, 8},
    {ControlKind::Static, kLabel, "Model:", 9, 23, 24, 8},
    {ControlKind::Static, kScalesPrinterModel, "", 35, 23, 96, 8},
    {ControlKind::Static, kLabel, "Port:", 9, 33, 24, 8},
    {ControlKind::Static, kScalesPrinterPort, "", 35, 33, 96, 8},

    {ControlKind::GroupBox, kScalesOrientationGroup, "Orientation", 4, 48, 130, 24},
    {ControlKind::CheckBox, kScalesLandscape, "", 9, 58, 10, 10},
    {ControlKind::Static, kLabel, "Landscape", 21, 59, 40, 8},
    {ControlKind::CheckBox, kScalesPortrait, "", 71, 58, 10, 10},
    {ControlKind::Static, kLabel, "Portrait", 83, 59, 40, 8},

    {ControlKind::GroupBox, kScalesCornerGroup, "Left-Top Corner", 4, 74, 130, 26},
    {ControlKind::Static, kLabel, "X Offset:", 9, 86, 30, 8},
    {ControlKind::Edit, kScalesXOffset, "", 40, 84, 26, 12, plat::kCtlBorder},
    {ControlKind::Static, kLabel, "Y Offset:", 71, 86, 30, 8},
    {ControlKind::Edit, kScalesYOffset, "", 102, 84, 26, 12, plat::kCtlBorder},

    {ControlKind::GroupBox, kScalesScaleGroup, "Select Scale", 4, 102, 130, 36},
    {ControlKind::Static, kLabel, "Horizontal", 9, 112, 50, 8},
    {ControlKind::ComboEdit, kScalesHorizontal, "", 9, 121, 56, 90, plat::kCtlVScroll},
    {ControlKind::Static, kLabel, "Vertical", 71, 112, 50, 8},
    {ControlKind::ComboEdit, kScalesVertical, "", 71, 121, 56, 90, plat::kCtlVScroll},

    {ControlKind::GroupBox, kScalesColoursGroup, "Screen Colors To Capture:", 4, 140, 130, 20},
    {ControlKind::Edit, kScalesColours, "", 9, 148, 60, 10, plat::kCtlBorder},

    {ControlKind::DefButton, kScalesDone, "Done", 20, 162, 40, 11},
    {ControlKind::Button, kScalesCancel, "Cancel", 78, 162, 40, 11},
}};

}  // namespace dialog_enterscales

// The template is built on the first call and lasts until the program ends; later calls return the
// same object, so callers can keep the reference.
const plat::DialogTemplate& EnterScalesTemplate() {
  static const plat::DialogTemplate kTemplate{
      "EnterScales",     "Printout Control",           118, 25, 138, 175, "Times New Roman", 10,
      plat::kDlgSysMenu, dialog_enterscales::kControls};
  return kTemplate;
}

}  // namespace kv
