// The "ImportClioBaloonBox" template: the converter's layout on the left, the series
// controls on the right and the name lists and search area below.
#include "resources/dialog_import_clio_balloon.h"

#include <array>

#include "resources/dialog_import_layout.h"

namespace kv {

namespace dialog_import_clio_balloon {

using plat::ControlDef;
using plat::ControlKind;

// Builds the balloon importer's control table by appending 12 controls for file series to the 36
// of the shared column layout, then wraps it in a template made on first use. The explicit 48 must
// equal the joined total, or the initialization does not compile. The shared part ends at x = 476
// and y = 174, so the added controls start at x = 484 or at y = 180 and below. The search area's
// rectangle is repeated in the header as kClioSearchAreaUnits, with right and bottom edges 636 and
// 382; move both together.
constexpr std::array<ControlDef, 48> kControls = JoinControls(
    ImportColumnLayout("CLIO/MLSSA File Statistics"),
    std::array<ControlDef, 12>{{
        {ControlKind::CheckBox, kClioHorizontalCheck, "Horizontal", 484, 6, 70, 10},
        {ControlKind::CheckBox, kClioVerticalCheck, "Vertical", 560, 6, 70, 10},
        {ControlKind::CheckBox, kClioAutoRepairCheck, "Auto Repair", 484, 20, 100, 10},
        {ControlKind::Button, kClioGetFileNamesButton, "Get File Names", 484, 36, 150, 14},
        {ControlKind::Button, kClioLoadHorizontalButton, "Load Horizontal Directivity Data", 484,
         56, 150, 14},
        {ControlKind::Button, kClioLoadVerticalButton, "Load Vertical Directivity Data", 484, 74,
         150, 14},
        {ControlKind::Button, plat::kIdCancel, "EXIT", 484, 158, 150, 14},
        {ControlKind::Static, kClioHorizontalCaption, "Horizontal Files", 4, 180, 200, 9},
        {ControlKind::ListBox, kClioHorizontalList, "", 4, 190, 200, 192, plat::kCtlVScroll},
        {ControlKind::Static, kClioVerticalCaption, "Vertical Files", 210, 180, 200, 9},
        {ControlKind::ListBox, kClioVerticalList, "", 210, 190, 200, 192, plat::kCtlVScroll},
        {ControlKind::Static, kClioSearchArea, "", 416, 182, 220, 200, plat::kCtlBorder},
    }});

}  // namespace dialog_import_clio_balloon

const plat::DialogTemplate& ImportClioBaloonTemplate() {
  // The 640 x 388 size leaves 4 units right of the search area and 6 below the lists. The controls
  // are positioned for this size, and the font sets how large a unit is on screen.
  static const plat::DialogTemplate kTemplate{"ImportClioBaloonBox",
                                              "CLIO Directivity Baloon File Importer",
                                              10,
                                              10,
                                              640,
                                              388,
                                              "Times New Roman",
                                              10,
                                              plat::kDlgSysMenu,
                                              dialog_import_clio_balloon::kControls};
  return kTemplate;
}

}  // namespace kv
