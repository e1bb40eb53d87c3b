/*
 * Builds the three optimizer page templates entirely at compile time and hands them out by
 * reference. Each page has its own control table; one helper wraps a table with the frame all
 * pages share, so the pages differ only in name and controls. The caption ids from 4001 up and the
 * Abort id recur in all three tables, so an id identifies a control only together with its page.
 */
#include "resources/dialog_optimizer_pages.h"

namespace kv {

namespace dialog_optimizer_pages {

using K = plat::ControlKind;
// Position given to all three pages: at 116 x 114 units a page covers x 2..118 and y 16..130 of
// its parent.
constexpr int16_t kPageX = 2;
constexpr int16_t kPageY = 16;

// Three rows 14 units apart: edits at y 50, 64 and 78, with captions 2 units lower to line up with
// the edit text. Qtc is a plain ratio, so its row has no unit caption. The group box ends at 40 +
// 58 = 98, just above the buttons at 100.
constexpr plat::ControlDef kSealedControls[] = {
    {K::ListBox, kSealedList, "", 3, 2, 110, 38, plat::kCtlVScroll},
    {K::GroupBox, 4001, "Proposed Rear Box", 3, 40, 110, 58, 0},
    {K::Static, 4002, "F[3dB]", 8, 52, 30, 8, 0},
    {K::Edit, kSealedF3, "", 42, 50, 44, 12, 0},
    {K::Static, 4003, "Hz", 90, 52, 18, 8, 0},
    {K::Static, 4004, "Vbox", 8, 66, 30, 8, 0},
    {K::Edit, kSealedVbox, "", 42, 64, 44, 12, 0},
    {K::Static, 4005, "Lt", 90, 66, 18, 8, 0},
    {K::Static, 4006, "Qtc", 8, 80, 30, 8, 0},
    {K::Edit, kSealedQtc, "", 42, 78, 44, 12, 0},
    {K::Button, kSealedReference, "Reference ", 4, 100, 38, 12, 0},
    {K::Button, kSealedOptimise, "Optimise", 45, 100, 38, 12, 0},
    {K::Button, kOptimizerPageAbort, "Abort", 85, 100, 28, 12, 0},
};

// Same grid as the sealed page, but with a tuning frequency row and no Qtc. The captions shift
// with it: 4004 reads "Fbox" here and "Vbox" on the sealed page.
constexpr plat::ControlDef kVentedControls[] = {
    {K::ListBox, kVentedList, "", 3, 2, 110, 38, plat::kCtlVScroll},
    {K::GroupBox, 4001, "Proposed Rear Box", 3, 40, 110, 58, 0},
    {K::Static, 4002, "F[3dB]", 8, 52, 30, 8, 0},
    {K::Edit, kVentedF3, "", 42, 50, 44, 12, 0},
    {K::Static, 4003, "Hz", 90, 52, 18, 8, 0},
    {K::Static, 4004, "Fbox", 8, 66, 30, 8, 0},
    {K::Edit, kVentedFbox, "", 42, 64, 44, 12, 0},
    {K::Static, 4005, "Hz", 90, 66, 18, 8, 0},
    {K::Static, 4006, "Vbox", 8, 80, 30, 8, 0},
    {K::Edit, kVentedVbox, "", 42, 78, 44, 12, 0},
    {K::Static, 4007, "Lt", 90, 80, 18, 8, 0},
    {K::Button, kVentedReference, "Reference", 4, 100, 38, 12, 0},
    {K::Button, kVentedOptimise, "Optimise", 45, 100, 38, 12, 0},
    {K::Button, kOptimizerPageAbort, "Abort", 85, 100, 28, 12, 0},
};

// Two edits per row, rear at x 30..64 and front at 68..102, with the group caption serving as
// column headings. The rows list rear and front alternately while the ids run down each column, so
// front is rear + 3: rear Fbox 3011, front Fbox 3014.
constexpr plat::ControlDef kBandpassControls[] = {
    {K::ListBox, kBandpassList, "", 3, 2, 110, 38, plat::kCtlVScroll},
    {K::GroupBox, 4001, "Proposed Rear ---- Front Box", 3, 40, 110, 58, 0},
    {K::Static, 4002, "F[3dB]", 6, 52, 24, 8, 0},
    {K::Edit, kBandpassRearF3, "", 30, 50, 34, 12, 0},
    {K::Edit, kBandpassFrontF3, "", 68, 50, 34, 12, 0},
    {K::Static, 4003, "Hz", 104, 52, 8, 8, 0},
    {K::Static, 4004, "Fbox", 6, 66, 24, 8, 0},
    {K::Edit, kBandpassRearFbox, "", 30, 64, 34, 12, 0},
    {K::Edit, kBandpassFrontFbox, "", 68, 64, 34, 12, 0},
    {K::Static, 4005, "Hz", 104, 66, 8, 8, 0},
    {K::Static, 4006, "Vbox", 6, 80, 24, 8, 0},
    {K::Edit, kBandpassRearVbox, "", 30, 78, 34, 12, 0},
    {K::Edit, kBandpassFrontVbox, "", 68, 78, 34, 12, 0},
    {K::Static, 4007, "Lt", 104, 80, 8, 8, 0},
    {K::Button, kBandpassReference, "Reference ", 4, 100, 38, 12, 0},
    {K::Button, kBandpassOptimise, "Optimise", 45, 100, 38, 12, 0},
    {K::Button, kOptimizerPageAbort, "Abort", 85, 100, 28, 12, 0},
};

// The span carries the table's length, so adding a row needs no count changed. It only views the
// table, which therefore needs static storage, as the namespace-scope arrays have.
constexpr plat::DialogTemplate Page(const char* name, std::span<const plat::ControlDef> c) {
  return plat::DialogTemplate{name, "", kPageX, kPageY, 116, 114, "", 8, plat::kDlgChild, c};
}

constexpr plat::DialogTemplate kSealed = Page("EditSealedReference", kSealedControls);
constexpr plat::DialogTemplate kVented = Page("EditVentedReference", kVentedControls);
constexpr plat::DialogTemplate kBandpass = Page("EditBP2Reference", kBandpassControls);

}  // namespace dialog_optimizer_pages

const plat::DialogTemplate& EditSealedReferenceTemplate() {
  return dialog_optimizer_pages::kSealed;
}
const plat::DialogTemplate& EditVentedReferenceTemplate() {
  return dialog_optimizer_pages::kVented;
}
const plat::DialogTemplate& EditBP2ReferenceTemplate() {
  return dialog_optimizer_pages::kBandpass;
}

}  // namespace kv
