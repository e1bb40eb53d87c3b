// The "ImportClioBaloonBox" template: the converter's layout on the left, the series
// controls on the right and the name lists and search area below.
#include "resources/dialog_import_clio_balloon.h"

#include <array>

namespace kv {

namespace {

using plat::ControlDef;
using plat::ControlKind;
using plat::kCtlBorder;

constexpr std::array<ControlDef, 48> kControls{{
    {ControlKind::Static, kImportPreviewStatic, "", 4, 4, 311, 149},
    {ControlKind::GroupBox, -1, "CLIO/MLSSA File Statistics", 320, 2, 156, 58},
    {ControlKind::Static, -1, "Length:", 324, 12, 74, 9},
    {ControlKind::Static, kImportLengthReadout, "", 400, 11, 40, 10, kCtlBorder},
    {ControlKind::Static, -1, "[bytes]", 442, 12, 32, 9},
    {ControlKind::Static, -1, "Frequency:", 324, 23, 74, 9},
    {ControlKind::Static, kImportFrequencyReadout, "", 400, 22, 40, 10, kCtlBorder},
    {ControlKind::Static, -1, "[Hz].", 442, 23, 32, 9},
    {ControlKind::Static, -1, "Amplitude/Impedance:", 324, 34, 74, 9},
    {ControlKind::Static, kImportMagnitudeReadout, "", 400, 33, 40, 10, kCtlBorder},
    {ControlKind::Static, -1, "[dB/ohm].", 442, 34, 32, 9},
    {ControlKind::Static, -1, "Phase:", 324, 45, 74, 9},
    {ControlKind::Static, kImportPhaseReadout, "", 400, 44, 40, 10, kCtlBorder},
    {ControlKind::Static, -1, "[Deg].", 442, 45, 32, 9},
    {ControlKind::GroupBox, -1, "Correction Factors", 320, 62, 156, 46},
    {ControlKind::Static, -1, "Delay:", 324, 72, 36, 9},
    {ControlKind::Edit, kImportDelayEdit, "", 362, 71, 40, 10},
    {ControlKind::Static, -1, "[ms],1m->2.907ms", 404, 72, 70, 9},
    {ControlKind::Static, -1, "Scale:", 324, 83, 36, 9},
    {ControlKind::Edit, kImportScaleEdit, "", 362, 82, 40, 10},
    {ControlKind::Static, -1, "[dB]", 404, 83, 70, 9},
    {ControlKind::Static, -1, "Efficiency:", 324, 94, 36, 9},
    {ControlKind::Edit, kImportEfficiencyEdit, "", 362, 93, 40, 10},
    {ControlKind::Static, -1, "[dB]", 404, 94, 70, 9},
    {ControlKind::GroupBox, -1, "Imported Data Format Corrections ", 320, 110, 156, 64},
    {ControlKind::Static, -1, "Erase Lines:", 324, 120, 60, 9},
    {ControlKind::Edit, kImportEraseLinesEdit, "", 386, 119, 30, 10},
    {ControlKind::Static, -1, "Include Column:", 324, 133, 60, 9},
    {ControlKind::CheckBox, kImportIncludeColumn1, "1", 386, 132, 17, 10},
    {ControlKind::CheckBox, kImportIncludeColumn1 + 1, "2", 404, 132, 17, 10},
    {ControlKind::CheckBox, kImportIncludeColumn1 + 2, "3", 422, 132, 17, 10},
    {ControlKind::CheckBox, kImportIncludeColumn1 + 3, "4", 440, 132, 17, 10},
    {ControlKind::CheckBox, kImportIncludeColumn1 + 4, "5", 458, 132, 17, 10},
    {ControlKind::Static, -1, "Total Number of Columns (2...5)", 324, 147, 110, 9},
    {ControlKind::Edit, kImportTotalColumnsEdit, "", 436, 146, 30, 10},
    {ControlKind::Button, kImportAmplitudeButton, "Amplitude", 4, 158, 60, 14},
    {ControlKind::CheckBox, kClioHorizontalCheck, "Horizontal", 484, 6, 70, 10},
    {ControlKind::CheckBox, kClioVerticalCheck, "Vertical", 560, 6, 70, 10},
    {ControlKind::CheckBox, kClioAutoRepairCheck, "Auto Repair", 484, 20, 100, 10},
    {ControlKind::Button, kClioGetFileNamesButton, "Get File Names", 484, 36, 150, 14},
    {ControlKind::Button, kClioLoadHorizontalButton, "Load Horizontal Directivity Data", 484, 56,
     150, 14},
    {ControlKind::Button, kClioLoadVerticalButton, "Load Vertical Directivity Data", 484, 74, 150,
     14},
    {ControlKind::Button, plat::kIdCancel, "EXIT", 484, 158, 150, 14},
    {ControlKind::Static, kClioHorizontalCaption, "Horizontal Files", 4, 180, 200, 9},
    {ControlKind::ListBox, kClioHorizontalList, "", 4, 190, 200, 192, plat::kCtlVScroll},
    {ControlKind::Static, kClioVerticalCaption, "Vertical Files", 210, 180, 200, 9},
    {ControlKind::ListBox, kClioVerticalList, "", 210, 190, 200, 192, plat::kCtlVScroll},
    {ControlKind::Static, kClioSearchArea, "", 416, 182, 220, 200, kCtlBorder},
}};

}  // namespace

const plat::DialogTemplate& ImportClioBaloonTemplate() {
  static const plat::DialogTemplate kTemplate{"ImportClioBaloonBox",
                                              "CLIO Directivity Baloon File Importer",
                                              10,
                                              10,
                                              640,
                                              388,
                                              "Times New Roman",
                                              10,
                                              plat::kDlgSysMenu,
                                              kControls};
  return kTemplate;
}

}  // namespace kv
