// Container templates. Their sizes in dialog units are the frame's pixel
// sizes converted back (x 4 / 6, y 8 / 13), except "TAB_DEL_Control", whose
// template is 173 x 190; the frame moves every container to its fixed size.
#include "resources/dialog_tab_containers.h"

#include <array>

namespace kv {

namespace dialog_tab_containers {

using plat::ControlDef;
using plat::ControlKind;

// Id for a text that is not addressed later. The column header uses kOptimizerResultHeaderLabel
// instead, because the dialog needs to reach it.
constexpr int32_t kLabel = -1;

// Describes a container without controls, at position 0, 0. It is constexpr so that the functions
// below can hold their templates as compile-time constants; name and caption should be string
// literals, since the template outlives the call.
constexpr plat::DialogTemplate Container(const char* name, const char* caption, int16_t width,
                                         int16_t height) {
  return plat::DialogTemplate{name, caption, 0, 0, width, height, "", 8, plat::kDlgSysMenu, {}};
}

// Right of the 210 x 242 pixel tab control (140 x 149 dialog units).
constexpr std::array<ControlDef, 5> kOptimizerControls{{
    {ControlKind::Static, kOptimizerResultHeaderLabel, kOptimizerResultHeader, 146, 3, 392, 8},
    {ControlKind::ListBox, kOptimizerResultList, "", 146, 12, 392, 128, plat::kCtlVScroll},
    {ControlKind::Button, kOptimizerPrintButton, "Print", 146, 146, 40, 12},
    {ControlKind::Button, kOptimizerClearButton, "Clear", 192, 146, 40, 12},
    {ControlKind::Static, kLabel, "Select Optimization Result From the Above List Box", 240, 148,
     220, 8},
}};

}  // namespace dialog_tab_containers

// A width of 250 units stands for 375 pixels (250 x 6 / 4), and a height of 357 for about 580 (580
// x 8 / 13 = 356.9). Work a changed frame size back in the same way.
const plat::DialogTemplate& TabEnclosureControlTemplate() {
  static constexpr plat::DialogTemplate kTemplate = dialog_tab_containers::Container(
      "TAB_Enclosure_Control", "Enclosure Design Control", 250, 357);
  return kTemplate;
}

// Written out in full because Container() always passes an empty control list. The controls reach
// 538 units across and 158 down, inside the 543 x 170 of the box, so a wider list or a lower
// button row needs a larger template.
const plat::DialogTemplate& EnclosureOptimizationBoxTemplate() {
  static const plat::DialogTemplate kTemplate{"EnclosureOptimizationBox",
                                              "Enclosure Optimization",
                                              0,
                                              0,
                                              543,
                                              170,
                                              "",
                                              8,
                                              plat::kDlgSysMenu,
                                              dialog_tab_containers::kOptimizerControls};
  return kTemplate;
}

const plat::DialogTemplate& TabFemControlTemplate() {
  static constexpr plat::DialogTemplate kTemplate =
      dialog_tab_containers::Container("TAB_FEM_Control", "FEM Process Control", 235, 254);
  return kTemplate;
}

// These units do not follow from the frame's pixel size as the others do, so do not use them to
// work out how large the container appears on screen.
const plat::DialogTemplate& TabDelControlTemplate() {
  static constexpr plat::DialogTemplate kTemplate =
      dialog_tab_containers::Container("TAB_DEL_Control", "Delaunay FEM Process Control", 173, 190);
  return kTemplate;
}

// 200 x 492 units stand for 300 x 800 pixels, as 800 x 8 / 13 is 492.3.
const plat::DialogTemplate& TabMlsControlTemplate() {
  static constexpr plat::DialogTemplate kTemplate = dialog_tab_containers::Container(
      "TAB_MLS_Control", "MLS / ESS Measurements Control", 200, 492);
  return kTemplate;
}

// Same size as OptimizationTemplate() but a separate template with its own name, so a change of
// size here does not carry over to the other.
const plat::DialogTemplate& SystemOptimizationTemplate() {
  static constexpr plat::DialogTemplate kTemplate =
      dialog_tab_containers::Container("SystemOptimization", "SystemOptimization", 250, 260);
  return kTemplate;
}

const plat::DialogTemplate& OptimizationTemplate() {
  static constexpr plat::DialogTemplate kTemplate =
      dialog_tab_containers::Container("Optimization", "Optimization", 250, 260);
  return kTemplate;
}

// The caption only repeats the template name, as the users of the template put their own in its
// place.
const plat::DialogTemplate& TabCadControlTemplate() {
  static constexpr plat::DialogTemplate kTemplate =
      dialog_tab_containers::Container("TAB_CAD_Control", "TAB_CAD_Control", 250, 251);
  return kTemplate;
}

const plat::DialogTemplate& TabEditorControlTemplate() {
  static constexpr plat::DialogTemplate kTemplate =
      dialog_tab_containers::Container("TAB_EDITOR_Control", "Driver Parameter Editor", 555, 178);
  return kTemplate;
}

}  // namespace kv
