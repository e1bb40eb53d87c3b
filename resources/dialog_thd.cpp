// The distortion dialog at 427 x 271 units in the 12-point face, so that the curve area holds
// the 835 x 335 pixels of the THD plot and its labels and the bar area the 450 x 190 of the
// spectrum and its caption.
#include "resources/dialog_thd.h"

#include <array>

namespace kv {

namespace dialog_thd {

using plat::ControlDef;
using K = plat::ControlKind;

constexpr auto kThd = std::to_array<ControlDef>({
    {K::Static, kThdCurveArea, "", 2, 0, 422, 168},
    {K::Static, kThdBarArea, "", 2, 171, 234, 97},
    {K::Static, 101, "Pin [W]:", 342, 174, 27, 8},
    {K::Edit, kThdPin, "", 373, 172, 37, 12, plat::kCtlBorder},
    {K::GroupBox, 102, "Select Enclosure", 241, 168, 93, 100},
    {K::ListBox, kThdEnclosureList, "", 248, 179, 80, 87, plat::kCtlBorder},
    {K::Button, kThdPlot, "Plot", 365, 192, 40, 14},
    {K::Button, kThdCancel, "Cancel", 365, 212, 40, 14},
    {K::Button, kThdPrint, "Print", 365, 232, 40, 14},
    {K::Button, kThdClear, "Clear", 365, 253, 40, 14},
});

}  // namespace dialog_thd

const plat::DialogTemplate& ThdDataTemplate() {
  static const plat::DialogTemplate t{"THDData",
                                      "Harmonic Distortion Estimation",
                                      10,
                                      10,
                                      427,
                                      271,
                                      "",
                                      12,
                                      plat::kDlgSysMenu,
                                      dialog_thd::kThd};
  return t;
}

}  // namespace kv
