// The "ImportDaasBox" template.
#include "resources/dialog_import_daas.h"

namespace kv {

namespace {

using plat::ControlDef;
using plat::ControlKind;
using plat::kCtlBorder;

constexpr ControlDef kControls[] = {
    {ControlKind::GroupBox, -1, "DAAS File Statistics", 4, 2, 157, 58},
    {ControlKind::Static, -1, "Length:", 8, 12, 74, 9},
    {ControlKind::Static, kImportLengthReadout, "", 84, 11, 40, 10, kCtlBorder},
    {ControlKind::Static, -1, "[bytes]", 126, 12, 32, 9},
    {ControlKind::Static, -1, "Frequency:", 8, 23, 74, 9},
    {ControlKind::Static, kImportFrequencyReadout, "", 84, 22, 40, 10, kCtlBorder},
    {ControlKind::Static, -1, "[Hz].", 126, 23, 32, 9},
    {ControlKind::Static, -1, "Amplitude/Impedance:", 8, 34, 74, 9},
    {ControlKind::Static, kImportMagnitudeReadout, "", 84, 33, 40, 10, kCtlBorder},
    {ControlKind::Static, -1, "[dB/ohm].", 126, 34, 32, 9},
    {ControlKind::Static, -1, "Phase:", 8, 45, 74, 9},
    {ControlKind::Static, kImportPhaseReadout, "", 84, 44, 40, 10, kCtlBorder},
    {ControlKind::Static, -1, "[Deg].", 126, 45, 32, 9},
    {ControlKind::GroupBox, -1, "SPL", 4, 62, 76, 30},
    {ControlKind::Button, kImportAmplitudeButton, "Magnitude", 8, 73, 34, 14},
    {ControlKind::Button, kImportDaasSplPhaseButton, "Phase", 44, 73, 32, 14},
    {ControlKind::GroupBox, -1, "Impedance", 85, 62, 76, 30},
    {ControlKind::Button, kImportImpedanceButton, "Magnitude", 89, 73, 34, 14},
    {ControlKind::Button, kImportDaasImpedancePhaseButton, "Phase", 125, 73, 32, 14},
    {ControlKind::GroupBox, -1, "Correction Factors", 4, 94, 157, 46},
    {ControlKind::Static, -1, "Delay:", 8, 104, 36, 9},
    {ControlKind::Edit, kImportDelayEdit, "", 46, 103, 40, 10},
    {ControlKind::Static, -1, "[ms],1m->2.907ms", 88, 104, 70, 9},
    {ControlKind::Static, -1, "Scale:", 8, 115, 36, 9},
    {ControlKind::Edit, kImportScaleEdit, "", 46, 114, 40, 10},
    {ControlKind::Static, -1, "[dB]", 88, 115, 70, 9},
    {ControlKind::Static, -1, "Efficiency:", 8, 126, 36, 9},
    {ControlKind::Edit, kImportEfficiencyEdit, "", 46, 125, 40, 10},
    {ControlKind::Static, -1, "[dB]", 88, 126, 70, 9},
    {ControlKind::Button, kImportDaasThieleSmallButton, "Import Small/Thiele From DAAS32", 4, 144,
     105, 14},
    {ControlKind::Button, kImportPrintButton, "Print", 111, 144, 24, 14},
    {ControlKind::Button, plat::kIdCancel, "Cancel", 137, 144, 24, 14},
};

}  // namespace

const plat::DialogTemplate& ImportDaasTemplate() {
  static const plat::DialogTemplate kTemplate = {"ImportDaasBox",
                                                 "DAAS 32 File Converter [AudioCAD Format]",
                                                 20,
                                                 20,
                                                 165,
                                                 163,
                                                 "Times New Roman",
                                                 10,
                                                 plat::kDlgSysMenu,
                                                 kControls};
  return kTemplate;
}

}  // namespace kv
