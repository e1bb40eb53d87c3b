#include "resources/dialog_fem_pages.h"

#include <array>

namespace kv {
namespace {

using plat::ControlDef;
using plat::ControlKind;

// Ids the presets fill (room/fem/fem_presets.h): sizes 2507-2509, layers 2520 and 2530. The
// list boxes hold whole rows of the dialog font (13 pixels a row inside one-pixel frames): 34
// units show 4 rows, 25 units 3. Each list has its caption on one line above it: "Load Model"
// across the page, as its widest row, "Station Wagon (896 nodes)", needs about 90 units beside
// a scroll bar; "Interior Finish" and "Absorption" side by side below, the finishes ("Medium
// absorption") about 60 units wide, an absorption row ("1349  0.001") about 40.
constexpr std::array<ControlDef, 23> kFemMeshControls{{
    {ControlKind::GroupBox, -1, "Element Size [m]", 4, 1, 148, 27},
    {ControlKind::Static, -1, "X", 9, 14, 6, 8},
    {ControlKind::Edit, 2507, "", 16, 12, 30, 11},
    {ControlKind::Static, -1, "Y", 54, 14, 6, 8},
    {ControlKind::Edit, 2508, "", 61, 12, 30, 11},
    {ControlKind::Static, -1, "Z", 99, 14, 6, 8},
    {ControlKind::Edit, 2509, "", 106, 12, 30, 11},
    {ControlKind::Edit, 2520, "", 4, 33, 24, 11},
    {ControlKind::Button, kFemMeshNodeLayerShowId, "Nodes in Layer:", 32, 32, 72, 13},
    {ControlKind::Button, kFemPageClearId, "Clear", 108, 32, 44, 13},
    {ControlKind::Edit, 2530, "", 4, 49, 24, 11},
    {ControlKind::Button, kFemMeshElementLayerShowId, "Elements in Layer:", 32, 48, 72, 13},
    {ControlKind::Button, kFemMeshHelpId, "Help", 108, 48, 44, 13},
    {ControlKind::Button, kFemMeshCopyLayersId, "Copy Elements From Layer 0 to 1.....9", 4, 64,
     148, 13},
    {ControlKind::CheckBox, kFemPageEnhancedId, "Enchanced Resolution", 4, 81, 100, 10},
    {ControlKind::Button, kFemPagePrintId, "Print", 108, 80, 44, 13},
    {ControlKind::Static, -1, "Load Model", 4, 95, 60, 8},
    {ControlKind::ListBox, kFemMeshLoadModelListId, "", 4, 104, 148, 34, plat::kCtlVScroll},
    {ControlKind::Static, -1, "Interior Finish", 4, 142, 82, 8},
    {ControlKind::ListBox, kFemMeshFinishListId, "", 4, 151, 82, 25, plat::kCtlVScroll},
    {ControlKind::Static, -1, "Absorption", 90, 142, 35, 8},
    {ControlKind::Button, kFemMeshAbsorptionResetId, "Reset", 126, 139, 26, 11},
    {ControlKind::ListBox, kFemMeshAbsorptionListId, "", 90, 151, 62, 25, plat::kCtlVScroll},
}};

constexpr std::array<ControlDef, 8> kFemModesControls{{
    {ControlKind::Button, kFemModesCalculateId, "Calculate Room Modes", 4, 4, 148, 13},
    {ControlKind::Static, -1, "( Click, to display pressure )", 4, 21, 148, 9},
    {ControlKind::ListBox, kFemModesListId, "", 4, 31, 148, 98, plat::kCtlVScroll},
    {ControlKind::Edit, kFemModesLayerEditId, "", 4, 134, 30, 11},
    {ControlKind::Button, kFemModesLayerShowId, "Show Layer....", 38, 133, 70, 13},
    {ControlKind::CheckBox, kFemPageEnhancedId, "Enchanced Resolution", 4, 151, 100, 10},
    {ControlKind::Button, kFemPageClearId, "Clear", 4, 167, 50, 13},
    {ControlKind::Button, kFemPagePrintId, "Print", 58, 167, 50, 13},
}};

constexpr std::array<ControlDef, 8> kFemFreqControls{{
    {ControlKind::Button, kFemFreqCalculateId, "Calculate Pressure at:", 4, 6, 96, 13},
    {ControlKind::Edit, kFemFreqEditId, "", 104, 7, 36, 11},
    {ControlKind::Static, -1, "Hz", 142, 9, 12, 8},
    {ControlKind::Edit, kFemFreqLayerEditId, "", 4, 27, 30, 11},
    {ControlKind::Button, kFemFreqLayerShowId, "Show Layer....", 38, 26, 70, 13},
    {ControlKind::CheckBox, kFemPageEnhancedId, "Enchanced Resolution", 4, 45, 100, 10},
    {ControlKind::Button, kFemPageClearId, "Clear", 4, 61, 50, 13},
    {ControlKind::Button, kFemPagePrintId, "Print", 58, 61, 50, 13},
}};

constexpr plat::DialogTemplate kFemMeshTemplate{
    "TAB_FEM_Mesh", "", 2, 16, 156, 185, "", 8, plat::kDlgChild,
    std::span<const ControlDef>(kFemMeshControls)};
constexpr plat::DialogTemplate kFemModesTemplate{
    "TAB_FEM_Modes", "", 2, 16, 156, 185, "", 8, plat::kDlgChild,
    std::span<const ControlDef>(kFemModesControls)};
// "Enter Absorption Coefficient": the coefficient of one node (either model's).
constexpr std::array<ControlDef, 2> kFemMatrixDumpingControls{{
    {ControlKind::Edit, kAbsorptionEditId, "", 3, 3, 50, 12},
    {ControlKind::DefButton, kAbsorptionDoneId, "Done", 67, 2, 40, 14},
}};

constexpr plat::DialogTemplate kFemFreqTemplate{
    "TAB_FEM_Freq", "", 2, 16, 156, 185, "", 8, plat::kDlgChild,
    std::span<const ControlDef>(kFemFreqControls)};

constexpr plat::DialogTemplate kFemMatrixDumpingTemplate{
    "FEMmatrixDumping", "Enter Absorption Coefficient", 60, 60, 118, 18, "", 8, plat::kDlgSysMenu,
    std::span<const ControlDef>(kFemMatrixDumpingControls)};

}  // namespace

const plat::DialogTemplate& FemMatrixDumpingTemplate() {
  return kFemMatrixDumpingTemplate;
}

const plat::DialogTemplate& FemMeshPageTemplate() {
  return kFemMeshTemplate;
}

const plat::DialogTemplate& FemModesPageTemplate() {
  return kFemModesTemplate;
}

const plat::DialogTemplate& FemFreqPageTemplate() {
  return kFemFreqTemplate;
}

}  // namespace kv
