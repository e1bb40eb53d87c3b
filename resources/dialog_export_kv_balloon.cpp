// The "ExportKVBaloonData" template.
#include "resources/dialog_export_kv_balloon.h"

#include <array>

namespace kv {

namespace dialog_export_kv_balloon {

using plat::ControlDef;
using plat::ControlKind;
using plat::kCtlBorder;

// Captions and groups share the id -1, while the controls that are read or written have their own.
// The read-outs are bordered statics, so they show text but take no typing. Plane and source use
// check boxes, so the template itself lets both boxes of a pair be ticked. "EXIT" carries the
// platform's cancel id and therefore has no constant in the header. The path boxes, the right-hand
// group and "EXIT" all end at x 294, for example 48 + 246, six units short of the dialog's 300.
constexpr std::array<ControlDef, 20> kControls{{
    {ControlKind::Static, -1, "Path:", 6, 8, 40, 9},
    {ControlKind::Static, kDirExportPathStatic, "", 48, 7, 246, 10, kCtlBorder},
    {ControlKind::Static, -1, "Root:", 6, 21, 40, 9},
    {ControlKind::Static, kDirExportRootStatic, "", 48, 20, 246, 10, kCtlBorder},
    {ControlKind::Static, -1, "File:", 6, 34, 40, 9},
    {ControlKind::Static, kDirExportFileStatic, "", 48, 33, 246, 10, kCtlBorder},
    {ControlKind::Static, -1, "Freq[Hz]", 48, 48, 60, 9},
    {ControlKind::Static, -1, "SPL[dB]", 112, 48, 60, 9},
    {ControlKind::Static, -1, "Phase[DEG]", 176, 48, 60, 9},
    {ControlKind::Static, kDirExportFrequencyStatic, "", 48, 58, 60, 10, kCtlBorder},
    {ControlKind::Static, kDirExportLevelStatic, "", 112, 58, 60, 10, kCtlBorder},
    {ControlKind::Static, kDirExportPhaseStatic, "", 176, 58, 60, 10, kCtlBorder},
    {ControlKind::GroupBox, -1, "Plane", 6, 74, 140, 40},
    {ControlKind::CheckBox, kDirExportHorizontalCheck, "Horizontal ANSI Data", 12, 85, 120, 10},
    {ControlKind::CheckBox, kDirExportVerticalCheck, "Vertical ANSI Data", 12, 98, 120, 10},
    {ControlKind::GroupBox, -1, "Source", 154, 74, 140, 40},
    {ControlKind::CheckBox, kDirExportDriverCheck, "Export Driver Data", 160, 85, 120, 10},
    {ControlKind::CheckBox, kDirExportProjectCheck, "Export Project Data", 160, 98, 120, 10},
    {ControlKind::Button, kDirExportButton, "Export", 6, 122, 60, 14},
    {ControlKind::Button, plat::kIdCancel, "EXIT", 234, 122, 60, 14},
}};

}  // namespace dialog_export_kv_balloon

// Built once, on the first call. The rows it is given are a namespace-scope constant, so they last
// as long as the template does.
const plat::DialogTemplate& ExportKVBaloonDataTemplate() {
  static const plat::DialogTemplate kTemplate{
      "ExportKVBaloonData", "Kelvanora ANSI Directivity File Exporter", 40, 40, 300, 142, "", 8,
      plat::kDlgSysMenu,    dialog_export_kv_balloon::kControls};
  return kTemplate;
}

}  // namespace kv
