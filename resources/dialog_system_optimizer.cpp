/*
 * Describes the system optimiser's two pages as constant tables: one takes the frequency ranges,
 * the shape of the reference curve and the phase target, the other the items to optimise, the run
 * and its constraints. Each table feeds a child-style template, and an accessor per page returns
 * that template by reference. The two templates share origin and size, so either page fits the
 * same area of its parent. Nothing here changes at run time, and the accessors can be called in
 * any order.
 */
#include "resources/dialog_system_optimizer.h"

namespace kv {

namespace dialog_system_optimizer {

using K = plat::ControlKind;
// Both templates take their origin from this pair, so a change moves the two pages together. The
// controls count from the page's own corner and need no change.
constexpr int16_t kPageX = 2;
constexpr int16_t kPageY = 16;

// Captions and frames share the id -1, so none of them can be found by id; a text that has to
// change at run time needs an id of its own, as the five "No Driver" lines have. Those lines take
// consecutive ids from kSysTgtSlotKind1 and stand 9 units apart: the third is + 2 at 128 + 2 * 9 =
// 146. Each group starts one unit below the one above it, 0 + 24 + 1 = 25 and 25 + 24 + 1 = 50, so
// a taller group pushes down everything after it. Captions sit two units lower than their edits,
// which centres 8 units of text on 12.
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

// The contents end at 156 + 46 = 202 across and 176 + 13 = 189 down, which leaves two units on
// both sides of 204 x 191.
constexpr plat::DialogTemplate kTargets = {
    "SystemOptimization_Targets", "", kPageX, kPageY, 204, 191, "", 8, plat::kDlgChild,
    kTargetsControls};

// The list (its highlights are the picks) and the value-list area side by side (the area holds the list's ten lines of 11
// pixels in its 92 x 74 units), the option row, two rows of buttons, the step, the three
// constraint groups and the two readout lines.
constexpr plat::ControlDef kMainControls[] = {
    {K::Static, kSysOptHeading, "Doubleclick to Highlight ==> Optimize These Items", 2, 2, 200, 8,
     0},
    {K::ListBox, kSysOptList, "", 2, 11, 104, 74, plat::kCtlVScroll | plat::kCtlMultiSelect},
    {K::Static, 1400, "", 110, 11, 92, 74, 0},
    {K::Static, -1, "Optimization:", 2, 90, 46, 8, 0},
    {K::ComboBox, kSysOptRow, "", 50, 88, 100, 120, 0},
    {K::Button, kSysOptOptimize, "OPTIMIZE", 2, 102, 46, 13, 0},
    {K::Button, 4012, "Abort", 52, 102, 46, 13, 0},
    {K::Button, kSysOptLockAll, "Lock ALL", 102, 102, 48, 13, 0},
    {K::Button, kSysOptClear, "Clear", 154, 102, 48, 13, 0},
    {K::Button, kSysOptOldValues, "Old Val", 2, 117, 46, 13, 0},
    {K::Button, kSysOptNewValues, "New Val", 52, 117, 46, 13, 0},
    {K::Button, kSysOptAccept, "Accept New Values", 102, 117, 72, 13, 0},
    {K::Button, kSysOptPrint, "Print", 176, 117, 26, 13, 0},
    {K::Static, kSysOptStepLabel, "Step = 0.1", 2, 133, 50, 8, 0},
    {K::ScrollBar, kSysOptStepBar, "", 54, 132, 148, 9, 0},
    {K::GroupBox, -1, "Zin [ohm] Constr", 2, 142, 84, 29, 0},
    {K::Edit, kSysOptZinLimit, "", 6, 153, 40, 12, 0},
    {K::CheckBox, kSysOptZinApply, "Apply ", 48, 155, 36, 10, 0},
    {K::GroupBox, -1, "Ampl ------ Zin", 88, 142, 62, 29, 0},
    {K::Static, kSysOptAmplLabel, "100.0", 92, 151, 28, 8, 0},
    {K::Static, kSysOptZinLabel, "100.0", 121, 151, 28, 8, 0},
    {K::ScrollBar, kSysOptWeightBar, "", 92, 160, 54, 8, 0},
    {K::GroupBox, -1, "Phase Constr", 152, 142, 50, 29, 0},
    {K::CheckBox, kSysOptPhaseApply, "Apply", 156, 155, 40, 10, 0},
    {K::Static, 1500, "CMP... SPL...PH....", 2, 173, 200, 8, 0},
    {K::Static, 1200, "Zmin...Ztarg....Zerr....", 2, 182, 200, 8, 0},
};

// Keep the rectangle equal to that of kTargets, or the pages no longer cover the same area. There
// is no room for another row: the last readout ends at 182 + 8 = 190 of 191, so a new one means a
// taller page here and there.
constexpr plat::DialogTemplate kMain = {
    "SystemOptimization_Main", "", kPageX, kPageY, 204, 191, "", 8, plat::kDlgChild, kMainControls};

}  // namespace dialog_system_optimizer

// The template is a constant of the namespace, complete before any code runs, so the reference is
// good even while other static objects are being set up.
const plat::DialogTemplate& SystemOptimizationTargetsTemplate() {
  return dialog_system_optimizer::kTargets;
}

const plat::DialogTemplate& SystemOptimizationMainTemplate() {
  return dialog_system_optimizer::kMain;
}

}  // namespace kv
