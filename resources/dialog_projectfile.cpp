// The "ProjectFile" template: 567 x 86 dialog units in the program's dialog font.
#include "resources/dialog_projectfile.h"

namespace kv {

namespace dialog_projectfile {

using plat::ControlDef;
using plat::ControlKind;

// The ids are written as literals and must match the arrays in the header. For driver i they are
// 10 (i + 1), 1050 + i and 1055 + i: Tweeter, i = 3, has label 40, edit 1053 and button 1058. The
// edits step down by 13 units from y 4, so the tweeter's is at 43.
constexpr ControlDef kControls[] = {
    {ControlKind::Static, 10, "Woofer", 4, 5, 45, 10},
    {ControlKind::Edit, 1050, "", 55, 4, 453, 12},
    {ControlKind::Button, 1055, "Browse", 514, 4, 50, 12},
    {ControlKind::Static, 20, "Upper Bass", 4, 18, 45, 10},
    {ControlKind::Edit, 1051, "", 55, 17, 453, 12},
    {ControlKind::Button, 1056, "Browse", 514, 17, 50, 12},
    {ControlKind::Static, 30, "Midrange", 4, 31, 45, 10},
    {ControlKind::Edit, 1052, "", 55, 30, 453, 12},
    {ControlKind::Button, 1057, "Browse", 514, 30, 50, 12},
    {ControlKind::Static, 40, "Tweeter", 4, 44, 45, 10},
    {ControlKind::Edit, 1053, "", 55, 43, 453, 12},
    {ControlKind::Button, 1058, "Browse", 514, 44, 50, 12},
    {ControlKind::Static, 50, "Super Tweeter", 4, 57, 54, 10},
    {ControlKind::Edit, 1054, "", 55, 56, 453, 12},
    {ControlKind::Button, 1059, "Browse", 514, 57, 50, 12},
    {ControlKind::DefButton, 1, "Load", 392, 72, 50, 10},
    {ControlKind::Button, 2, "Cancel", 458, 72, 50, 10},
};

}  // namespace dialog_projectfile

// Set up on the first call; later calls return the same object, which views the static table.
const plat::DialogTemplate& ProjectFileTemplate() {
  static const plat::DialogTemplate kTemplate = {
      "ProjectFile",     "Enter Driver FileNames",     23, 72, 567, 86, "", 8,
      plat::kDlgSysMenu, dialog_projectfile::kControls};
  return kTemplate;
}

}  // namespace kv
