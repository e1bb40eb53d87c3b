// The "ImportTXTIRBox" template.
#include "resources/dialog_import_txt_ir.h"

#include <array>

namespace kv {

namespace dialog_import_txt_ir {

using plat::ControlDef;
using plat::ControlKind;
using plat::kCtlBorder;

constexpr std::array<ControlDef, 16> kControls{{
    {ControlKind::GroupBox, -1, "TXT File", 4, 2, 172, 36},
    {ControlKind::Static, -1, "Length:", 10, 13, 60, 9},
    {ControlKind::Static, kTxtIrLengthStatic, "", 72, 12, 50, 10, kCtlBorder},
    {ControlKind::Static, -1, "[bytes]", 126, 13, 44, 9},
    {ControlKind::Static, -1, "Data Points:", 10, 25, 60, 9},
    {ControlKind::Static, kTxtIrPointsStatic, "", 72, 24, 50, 10, kCtlBorder},
    {ControlKind::GroupBox, -1, "Multiplication Factors", 4, 40, 172, 50},
    {ControlKind::Static, -1, "Input", 10, 51, 60, 9},
    {ControlKind::Edit, kTxtIrInputEdit, "", 72, 50, 60, 10},
    {ControlKind::Static, -1, "Reference", 10, 63, 60, 9},
    {ControlKind::Edit, kTxtIrReferenceEdit, "", 72, 62, 60, 10},
    {ControlKind::Static, -1, "Inserted at FFT Bin", 10, 75, 60, 9},
    {ControlKind::Edit, kTxtIrBinEdit, "", 72, 74, 60, 10},
    {ControlKind::DefButton, kTxtIrImportButton, "Import TXT File", 4, 94, 70, 14},
    {ControlKind::Button, kTxtIrPrintButton, "Print", 78, 94, 46, 14},
    {ControlKind::Button, plat::kIdCancel, "Cancel", 128, 94, 48, 14},
}};

}  // namespace dialog_import_txt_ir

const plat::DialogTemplate& ImportTxtIrTemplate() {
  static const plat::DialogTemplate kTemplate{
      "ImportTXTIRBox",  "TXT Impulse Response",         60, 60, 180, 112, "", 8,
      plat::kDlgSysMenu, dialog_import_txt_ir::kControls};
  return kTemplate;
}

}  // namespace kv
