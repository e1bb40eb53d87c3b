/*
 * Lays out three pages as compile-time tables and hands out one template for each. The mesh and
 * modes tables are written row by row, while RespControls computes the response table from a fixed
 * head and parallel arrays with one entry per speaker. The templates share position and size, so
 * the pages cover the same rectangle. Ids repeat between pages: 2500 is Calculate Mesh on one and
 * Calculate Room Modes on another, so a command has to be read together with its page.
 */
#include "resources/dialog_del_pages.h"

#include <array>

namespace kv {
namespace dialog_del_pages {

using plat::ControlDef;
using plat::ControlKind;

// The list boxes hold whole rows of the dialog font (13 pixels a row inside one-pixel frames):
// 33 units show 4 rows, 25 units 3, 65 units 8.
constexpr std::array<ControlDef, 25> kMeshControls{{
    {ControlKind::GroupBox, 106, "Grid Size [m]", 3, 2, 57, 48},
    {ControlKind::Static, 102, "X", 10, 14, 8, 8},
    {ControlKind::Static, 103, "Y", 10, 26, 8, 8},
    {ControlKind::Static, 104, "Z", 10, 37, 8, 8},
    {ControlKind::Edit, kDelMeshGridXId, "", 24, 13, 30, 10},
    {ControlKind::Edit, kDelMeshGridYId, "", 24, 24, 30, 11},
    {ControlKind::Edit, kDelMeshGridZId, "", 24, 36, 30, 11},
    {ControlKind::Static, 105, "Interior Finish", 69, 3, 60, 8},
    {ControlKind::ListBox, kDelMeshFinishListId, "", 69, 13, 78, 33, plat::kCtlVScroll},
    {ControlKind::Static, 107, "Load Model", 70, 50, 60, 8},
    {ControlKind::ListBox, kDelMeshLoadModelListId, "", 69, 58, 78, 25, plat::kCtlVScroll},
    {ControlKind::CheckBox, kDelMeshAddNodeId, "Add Node", 4, 62, 48, 8},
    {ControlKind::CheckBox, kDelMeshDeleteNodeId, "Delete Node", 4, 74, 52, 8},
    {ControlKind::CheckBox, kDelMeshInsertNodeId, "Inset Node After Node:", 4, 85, 87, 8},
    {ControlKind::Edit, kDelMeshInsertAfterId, "", 93, 83, 20, 11},
    {ControlKind::Static, 101, "Mesh Resolution", 4, 101, 60, 8},
    {ControlKind::ListBox, kDelMeshResolutionListId, "", 4, 111, 75, 33, plat::kCtlVScroll},
    {ControlKind::Button, kDelMeshCalculateId, "Calculate Mesh", 4, 144, 75, 10},
    {ControlKind::Button, kDelMeshNodeLayerShowId, "Nodes in Layer", 4, 160, 50, 10},
    {ControlKind::Edit, kDelMeshNodeLayerId, "", 55, 159, 26, 11},
    {ControlKind::Button, kDelPageClearId, "Clear", 4, 173, 25, 10},
    {ControlKind::Button, kDelPagePrintId, "Print", 32, 173, 22, 10},
    {ControlKind::Static, 102, "Absorption", 88, 100, 38, 8},
    {ControlKind::Button, kDelMeshAbsorptionResetId, "Reset", 129, 99, 21, 10},
    {ControlKind::ListBox, kDelMeshAbsorptionListId, "", 84, 112, 68, 65, plat::kCtlVScroll},
}};

// The count is part of the type: an eighth row without a higher count fails to build, but a
// removed row leaves an empty entry at the end unnoticed. The list's 105 units make about 171
// pixels, 13 rows of 13 and the two frame lines.
constexpr std::array<ControlDef, 7> kModesControls{{
    {ControlKind::Button, kDelModesCalculateId, "Calculate Room Modes", 32, 8, 92, 10},
    {ControlKind::CheckBox, kDelModesFrameNodesId, "Frame Nodes ?", 32, 41, 87, 8},
    {ControlKind::Static, 109, "Room Modes", 72, 53, 45, 8},
    {ControlKind::Static, 101, "( Click, to display pressure )", 52, 62, 90, 8},
    {ControlKind::ListBox, kDelModesListId, "", 58, 73, 94, 105, plat::kCtlVScroll},
    {ControlKind::Button, kDelPageClearId, "Clear", 28, 144, 25, 10},
    {ControlKind::Button, kDelPagePrintId, "Print", 28, 160, 25, 10},
}};

// Speaker rows: label, node edit and delay edit of each slot.
constexpr int16_t kSpeakerLabelY[9] = {28, 39, 50, 60, 71, 82, 94, 104, 115};
// One value serves both edits of a row. The step is 11 units for edits 10 high, so neighbours stay
// one unit apart.
constexpr int16_t kSpeakerEditY[9] = {26, 37, 48, 59, 70, 81, 92, 103, 114};
// Indexed by slot and not in rising order: the fifth and sixth labels have 103 and 104.
constexpr int32_t kSpeakerLabelIds[9] = {105, 106, 107, 108, 103, 104, 109, 110, 111};
constexpr const char* kSpeakerLabels[9] = {"Speaker 1 ", "Speaker 2 ", "Speaker 3", "Speaker 4",
                                           "Speaker 5",  "Speaker 6",  "Speaker 7", "Speaker 8",
                                           "Speaker 9"};

// Counts the 14 written rows of the head plus the two empty ones that close its list.
constexpr size_t kRespFixed = 16;
constexpr size_t kRespCount = kRespFixed + 27;

constexpr std::array<ControlDef, kRespCount> RespControls() {
  // The source radios stand in screen order, left column first, so their place here is not the
  // mode; the index into kDelRespSourceIds is. My Woofer comes second but has index 3. Only Flat
  // starts a group, and no later row starts another.
  std::array<ControlDef, kRespCount> c{{
      {ControlKind::Button, kDelRespCalculateId, "Calculate Frequency Response", 3, 3, 114, 12},
      {ControlKind::Button, kDelRespAbortId, "Abort", 126, 3, 25, 12},
      {ControlKind::GroupBox, 102, "Mesh Nodes ----------- Delay [ms] ", 2, 16, 150, 112},
      {ControlKind::Static, 106, "Mike Node", 114, 104, 34, 8},
      {ControlKind::Edit, kDelRespMikeId, "", 119, 114, 26, 11},
      {ControlKind::GroupBox, 101, "Simulate ", 2, 131, 122, 53},
      {ControlKind::RadioButton, kDelRespSourceIds[0], "Flat", 11, 140, 28, 8, plat::kCtlGroup},
      {ControlKind::RadioButton, kDelRespSourceIds[3], "My Woofer", 11, 151, 46, 8},
      {ControlKind::RadioButton, kDelRespSourceIds[4], "My System", 11, 161, 48, 8},
      {ControlKind::CheckBox, kDelRespLogScaleId, "Log Scale", 64, 140, 48, 8},
      {ControlKind::RadioButton, kDelRespSourceIds[1], "My Room", 64, 151, 45, 8},
      {ControlKind::RadioButton, kDelRespSourceIds[2], "My Enclosure", 64, 161, 55, 8},
      {ControlKind::Button, kDelPagePrintId, "Print", 128, 136, 25, 10},
      {ControlKind::Button, kDelRespClearId, "Clear", 128, 152, 25, 10},
      {},
      {},
  }};
  // Backs up over the two empty rows, so the first speaker entry lands at index 14, directly after
  // Clear.
  size_t n = kRespFixed - 2;
  // For example, k = 4 fills entries 26 to 28: label 103 reading Speaker 5 at y 71, then edits
  // 2581 and 2594 at y 70.
  for (int k = 0; k < 9; ++k) {
    c[n++] = {ControlKind::Static, kSpeakerLabelIds[k], kSpeakerLabels[k], 8, kSpeakerLabelY[k],
              34, 8};
    c[n++] = {ControlKind::Edit, kDelRespSpeakerIds[k], "", 44, kSpeakerEditY[k], 20, 10};
    c[n++] = {ControlKind::Edit, kDelRespDelayIds[k], "", 70, kSpeakerEditY[k], 40, 10};
  }
  return c;
}
// Being constexpr, this makes the loop run while compiling, so an index past an array's end stops
// the build.
constexpr std::array<ControlDef, kRespCount> kRespControls = RespControls();

// The span only refers to the table, which must therefore outlive the template; both are constants
// at namespace scope.
constexpr plat::DialogTemplate kMeshTemplate{
    "TAB_DEL_Mesh", "", 2, 16, 156, 185, "", 8, plat::kDlgChild,
    std::span<const ControlDef>(kMeshControls)};
constexpr plat::DialogTemplate kModesTemplate{
    "TAB_DEL_Modes", "", 2, 16, 156, 185, "", 8, plat::kDlgChild,
    std::span<const ControlDef>(kModesControls)};
constexpr plat::DialogTemplate kRespTemplate{
    "TAB_DEL_SPL_Resp", "", 2, 16, 156, 185, "", 8, plat::kDlgChild,
    std::span<const ControlDef>(kRespControls)};

}  // namespace dialog_del_pages

// The extern declaration in the header gives this constant external linkage; without that include
// it would be private to this file and its users would fail to link. Its four rows match the four
// that the 33-unit resolution list shows at once.
const char* const kDelMeshResolutionRows[4] = {"Large Triangles", "Typical Triangles",
                                               "Small Triangles", "Fine Triangles"};

const plat::DialogTemplate& DelMeshPageTemplate() {
  return dialog_del_pages::kMeshTemplate;
}

const plat::DialogTemplate& DelModesPageTemplate() {
  return dialog_del_pages::kModesTemplate;
}

const plat::DialogTemplate& DelSplRespPageTemplate() {
  return dialog_del_pages::kRespTemplate;
}

}  // namespace kv
