#include "resources/dialog_system_optimizer.h"

namespace kv {

namespace dialog_system_optimizer {

using K = plat::ControlKind;
constexpr int16_t kPageX = 2;
constexpr int16_t kPageY = 16;

constexpr plat::ControlDef kTargetsControls[] = {
    {K::GroupBox, -1, "1. Optimize Within This Frequency Range", 2, 0, 200, 24, 0},
    {K::Static, -1, "From:", 6, 11, 20, 8, 0},
    {K::Edit, kSysTgtOptimizeFrom, "", 28, 9, 44, 12, 0},
    {K::Static, -1, "To:", 80, 11, 14, 8, 0},
    {K::Edit, kSysTgtOptimizeTo, "", 96, 9, 44, 12, 0},
    {K::Static, -1, "Hz", 144, 11, 12, 8, 0},
    {K::GroupBox, -1, "2. BUT Exclude This Frequency Range", 2, 25, 200, 24, 0},
    {K::Static, -1, "From:", 6, 36, 20, 8, 0},
    {K::Edit, kSysTgtExcludeFrom, "", 28, 34, 44, 12, 0},
    {K::Static, -1, "To:", 80, 36, 14, 8, 0},
    {K::Edit, kSysTgtExcludeTo, "", 96, 34, 44, 12, 0},
    {K::Static, -1, "Hz", 144, 36, 12, 8, 0},
    {K::GroupBox, -1, "3. Additional Reference Curve Shape Control", 2, 50, 200, 52, 0},
    {K::Static, -1, "From:", 6, 61, 20, 8, 0},
    {K::Edit, kSysTgtShapeFrom, "", 28, 59, 44, 12, 0},
    {K::Static, -1, "To:", 80, 61, 14, 8, 0},
    {K::Edit, kSysTgtShapeTo, "", 96, 59, 44, 12, 0},
    {K::Static, -1, "Hz", 144, 61, 12, 8, 0},
    {K::Static, -1, "Roll-off:", 6, 75, 40, 8, 0},
    {K::Edit, kSysTgtRollOff, "", 50, 73, 44, 12, 0},
    {K::Static, -1, "dB/dec", 98, 75, 30, 8, 0},
    {K::Static, -1, "Attenuation:", 6, 89, 44, 8, 0},
    {K::Edit, kSysTgtAttenuation, "", 50, 87, 44, 12, 0},
    {K::Static, -1, "dB, positive number for gain", 98, 89, 102, 8, 0},
    {K::GroupBox, -1, "None Of The Above", 2, 103, 200, 22, 0},
    {K::CheckBox, kSysTgtUseImported, "Use Imported Target", 8, 112, 100, 10, 0},
    {K::GroupBox, -1, "Phase=Phase(Dr1)-Phase(Dr2)", 2, 126, 146, 46, 0},
    {K::Static, -1, "From:", 6, 137, 20, 8, 0},
    {K::Edit, kSysTgtPhaseFrom, "", 28, 135, 36, 12, 0},
    {K::Static, -1, "To:", 68, 137, 14, 8, 0},
    {K::Edit, kSysTgtPhaseTo, "", 84, 135, 36, 12, 0},
    {K::Static, -1, "Hz", 124, 137, 12, 8, 0},
    {K::Static, -1, "Phase", 6, 157, 22, 8, 0},
    {K::Edit, kSysTgtPhaseTarget, "", 28, 155, 30, 12, 0},
    {K::Static, -1, "Deg", 60, 157, 14, 8, 0},
    {K::Static, -1, "Dr", 78, 157, 10, 8, 0},
    {K::Edit, kSysTgtDriver1, "", 90, 155, 18, 12, 0},
    {K::Static, -1, "- Dr", 110, 157, 14, 8, 0},
    {K::Edit, kSysTgtDriver2, "", 126, 155, 18, 12, 0},
    {K::Static, kSysTgtSlotKind1, "No Driver", 152, 128, 50, 8, 0},
    {K::Static, kSysTgtSlotKind1 + 1, "No Driver", 152, 137, 50, 8, 0},
    {K::Static, kSysTgtSlotKind1 + 2, "No Driver", 152, 146, 50, 8, 0},
    {K::Static, kSysTgtSlotKind1 + 3, "No Driver", 152, 155, 50, 8, 0},
    {K::Static, kSysTgtSlotKind1 + 4, "No Driver", 152, 164, 50, 8, 0},
    {K::Button, kSysTgtTarget, "Target", 2, 176, 46, 13, 0},
    {K::Button, kSysTgtAddRipples, "Add Ripples", 52, 176, 50, 13, 0},
    {K::Button, kSysTgtClear, "Clear", 106, 176, 46, 13, 0},
    {K::Button, kSysTgtPrint, "Print", 156, 176, 46, 13, 0},
};

constexpr plat::DialogTemplate kTargets = {
    "SystemOptimization_Targets", "", kPageX, kPageY, 204, 191, "", 8, plat::kDlgChild,
    kTargetsControls};

}  // namespace dialog_system_optimizer

const plat::DialogTemplate& SystemOptimizationTargetsTemplate() {
  return dialog_system_optimizer::kTargets;
}

}  // namespace kv
