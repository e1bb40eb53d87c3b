// The "MLS_Overlap_Curves_Control" template.
#include "resources/dialog_mls_plots.h"

#include <array>

namespace kv {

namespace dialog_mls_plots {

using plat::ControlDef;
using plat::ControlKind;

constexpr std::array<ControlDef, 1 + 2 * kMlsOverlapRows> MakeControls() {
  std::array<ControlDef, 1 + 2 * kMlsOverlapRows> c{};
  c[0] = {ControlKind::Static, 102, " Show Curve        Label", 4, 1, 120, 9};
  for (int16_t k = 0; k < kMlsOverlapRows; k++) {
    c[size_t(1 + 2 * k)] = {ControlKind::CheckBox, int32_t(kMlsOverlapShowBoxBase + k), "", 20,
                            int16_t(10 + 10 * k), 9, 9};
    c[size_t(2 + 2 * k)] = {ControlKind::Edit,         int32_t(kMlsOverlapLabelEditBase + k), "",
                            31,                        int16_t(10 + 10 * k),
                            150,                       10,
                            plat::kCtlBorder};
  }
  return c;
}
constexpr auto kControls = MakeControls();

}  // namespace dialog_mls_plots

const plat::DialogTemplate& MlsOverlapCurvesControlTemplate() {
  static const plat::DialogTemplate kTemplate{"MLS_Overlap_Curves_Control",
                                              "Floating Label Control",
                                              80,
                                              40,
                                              183,
                                              212,
                                              "",
                                              8,
                                              plat::kDlgSysMenu,
                                              dialog_mls_plots::kControls};
  return kTemplate;
}

}  // namespace kv
