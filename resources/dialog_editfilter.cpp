// "EditFilter": 344 x 230 dialog units. The two lists side by side on top, the limits and
// passive load below the type list, the seeds of the active networks below the alignment list.
#include "resources/dialog_editfilter.h"

#include <array>

namespace kv {

namespace dialog_editfilter {

using plat::ControlDef;
using plat::ControlKind;

// Marks the fixed texts and frames. The two texts under Go have ids of their own instead, since
// they start empty and are meant to be filled in at run time.
constexpr int32_t kLabel = -1;

// The count of 33 has to be raised with each added control. Rows are normally 14 units apart, but
// Go follows Qo by 24, because the second caption of the Qo edit, for the k-ratio, takes up
// 168..176. The active group reaches 216 to enclose the two run-time texts, the lower of which
// ends at 214. Done, Cancel and Print stand at 206 on the left, where the passive group has
// already ended at 194.
constexpr std::array<ControlDef, 33> kControls{{
    {ControlKind::Static, kLabel, "1. Filter Configuration", 6, 4, 150, 8},
    {ControlKind::ListBox, kEditFilterTypeList, "", 6, 14, 150, 100, plat::kCtlVScroll},
    {ControlKind::Static, kLabel, "2. Filter Type", 170, 4, 150, 8},
    {ControlKind::ListBox, kEditFilterAlignmentList, "", 170, 14, 150, 100, plat::kCtlVScroll},

    {ControlKind::GroupBox, kLabel, "3. Filter Limits", 6, 118, 150, 48},
    {ControlKind::Static, kLabel, "High-Pass F3dB", 12, 130, 60, 8},
    {ControlKind::Edit, kEditFilterHighPass, "", 76, 128, 44, 12, plat::kCtlBorder},
    {ControlKind::Static, kLabel, "[Hz]", 124, 130, 20, 8},
    {ControlKind::Static, kLabel, "Low-Pass F3dB", 12, 144, 60, 8},
    {ControlKind::Edit, kEditFilterLowPass, "", 76, 142, 44, 12, plat::kCtlBorder},
    {ControlKind::Static, kLabel, "[Hz]", 124, 144, 20, 8},
    {ControlKind::Static, kLabel, "Low-Pass F3dB = Fo for Active Circuits", 12, 156, 140, 8},

    {ControlKind::GroupBox, kLabel, "4. Passive Network", 6, 170, 150, 24},
    {ControlKind::Static, kLabel, "R(load)", 12, 180, 60, 8},
    {ControlKind::Edit, kEditFilterLoad, "", 76, 178, 44, 12, plat::kCtlBorder},
    {ControlKind::Static, kLabel, "[ohm]", 124, 180, 24, 8},

    {ControlKind::GroupBox, kLabel, "4. Active Networks / Time Delay (Seed Components)", 170, 118,
     168, 98},
    {ControlKind::Static, kLabel, "Ro", 176, 130, 60, 8},
    {ControlKind::Edit, kEditFilterRo, "", 240, 128, 44, 12, plat::kCtlBorder},
    {ControlKind::Static, kLabel, "[ohm]", 288, 130, 24, 8},
    {ControlKind::Static, kLabel, "Co", 176, 144, 60, 8},
    {ControlKind::Edit, kEditFilterCo, "", 240, 142, 44, 12, plat::kCtlBorder},
    {ControlKind::Static, kLabel, "[uF]", 288, 144, 24, 8},
    {ControlKind::Static, kLabel, "Qo", 176, 158, 60, 8},
    {ControlKind::Edit, kEditFilterQo, "", 240, 156, 44, 12, plat::kCtlBorder},
    {ControlKind::Static, kLabel, "or k-ratio for Notched", 176, 168, 100, 8},
    {ControlKind::Static, kLabel, "Go", 176, 182, 60, 8},
    {ControlKind::Edit, kEditFilterGo, "", 240, 180, 44, 12, plat::kCtlBorder},
    {ControlKind::Static, kEditFilterTimeConstant, "", 176, 196, 140, 8},
    {ControlKind::Static, kEditFilterHalfFrequency, "", 176, 206, 140, 8},

    {ControlKind::DefButton, kEditFilterDone, "5. Done", 12, 206, 44, 14},
    {ControlKind::Button, kEditFilterCancel, "Cancel", 62, 206, 44, 14},
    {ControlKind::Button, kEditFilterPrint, "Print", 112, 206, 40, 14},
}};

}  // namespace dialog_editfilter

const plat::DialogTemplate& EditFilterTemplate() {
  // The width of 344 is set by the active group, which ends at 338, and not by the lists, which
  // end at 320. The buttons end at 220 of 230 units, so there is little room to add a row on the
  // left.
  static const plat::DialogTemplate kTemplate{
      "EditFilter",      "Build-in Filter Selector",  40, 20, 344, 230, "", 8,
      plat::kDlgSysMenu, dialog_editfilter::kControls};
  // Callers get a constant reference and cannot adapt the layout for one use; anything that varies
  // has to be set on the opened dialog through the control ids.
  return kTemplate;
}

}  // namespace kv
