// The "ImportDaasBox" template.
#include "resources/dialog_import_daas.h"

#include <array>

#include "resources/dialog_import_layout.h"

namespace kv {

namespace dialog_import_daas {

using plat::ControlDef;
using plat::ControlKind;

// Assembles the DAAS converter's table from the shared statistics and correction groups with its
// own curve and closing buttons between and after them, and serves it through a template built on
// first use. The array size is deduced from the blocks, 13 + 6 + 10 + 3 = 32. The blocks stack
// from top to bottom, ending at y 60, 92, 140 and 158, so a taller one means moving those below
// it. Both Magnitude buttons reuse the column converters' Amplitude and Impedance ids, while the
// Phase buttons have ids of their own.
constexpr auto kControls = JoinControls(
    ImportStatisticsControls("DAAS File Statistics", 4, 2, 157),
    std::array<ControlDef, 6>{{
        {ControlKind::GroupBox, -1, "SPL", 4, 62, 76, 30},
        {ControlKind::Button, kImportAmplitudeButton, "Magnitude", 8, 73, 40, 14},
        {ControlKind::Button, kImportDaasSplPhaseButton, "Phase", 50, 73, 26, 14},
        {ControlKind::GroupBox, -1, "Impedance", 85, 62, 76, 30},
        {ControlKind::Button, kImportImpedanceButton, "Magnitude", 89, 73, 40, 14},
        {ControlKind::Button, kImportDaasImpedancePhaseButton, "Phase", 131, 73, 26, 14},
    }},
    ImportCorrectionControls(4, 94, 157),
    std::array<ControlDef, 3>{{
        {ControlKind::Button, kImportDaasThieleSmallButton, "Import Small/Thiele From DAAS32", 4,
         144, 111, 14},
        {ControlKind::Button, kImportPrintButton, "Print", 117, 144, 20, 14},
        {ControlKind::Button, plat::kIdCancel, "Cancel", 139, 144, 23, 14},
    }});

}  // namespace dialog_import_daas

const plat::DialogTemplate& ImportDaasTemplate() {
  // The height of 163 leaves 5 units under the last button row.
  static const plat::DialogTemplate kTemplate = {"ImportDaasBox",
                                                 "DAAS 32 File Converter [AudioCAD Format]",
                                                 20,
                                                 20,
                                                 165,
                                                 163,
                                                 "Times New Roman",
                                                 10,
                                                 plat::kDlgSysMenu,
                                                 dialog_import_daas::kControls};
  return kTemplate;
}

}  // namespace kv
