#include "resources/dialog_fem_pages.h"

#include <array>

namespace kv {
namespace {

using plat::ControlDef;
using plat::ControlKind;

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

constexpr plat::DialogTemplate kFemModesTemplate{
    "TAB_FEM_Modes", "", 2, 16, 156, 185, "", 8, plat::kDlgChild,
    std::span<const ControlDef>(kFemModesControls)};
constexpr plat::DialogTemplate kFemFreqTemplate{
    "TAB_FEM_Freq", "", 2, 16, 156, 185, "", 8, plat::kDlgChild,
    std::span<const ControlDef>(kFemFreqControls)};

}  // namespace

const plat::DialogTemplate& FemModesPageTemplate() {
  return kFemModesTemplate;
}

const plat::DialogTemplate& FemFreqPageTemplate() {
  return kFemFreqTemplate;
}

}  // namespace kv
