/*
 * Generates the page's control table at compile time, because the nine speaker rows and five
 * source radios follow a regular pattern. One index ties each label to its id in the header's
 * arrays, so the order of those arrays decides which control appears where. The finished table
 * goes into a constant template that the accessor returns.
 */
#include "resources/dialog_fem_response_page.h"

#include <array>

namespace kv {
namespace {

using plat::ControlDef;
using plat::ControlKind;

// Must equal the rows written below: 1 + 9 * 3 + 2 + 1 + 1 + 5 + 5 = 42. If it is too small the
// build fails, but if it is too large blank rows are left at the end without any error.
constexpr size_t kFemRespControlCount = 42;
constexpr int16_t kFemRespRowTop = 11;
constexpr int16_t kFemRespRowStep = 10;

constexpr std::array<ControlDef, kFemRespControlCount> MakeFemRespControls() {
  std::array<ControlDef, kFemRespControlCount> c{};
  size_t k = 0;
  c[k++] = {ControlKind::GroupBox, -1, "Mesh Nodes ----------- Delay [ms]", 4, 1, 148, 101};
  constexpr const char* kLabels[9] = {"Speaker 1", "Speaker 2", "Speaker 3", "Speaker 4",
                                      "Speaker 5", "Speaker 6", "Speaker 7", "Speaker 8",
                                      "Speaker 9"};
  // The last speaker, i = 8, gets y = 11 + 8 * 10 = 91 and ends at 101, just inside the group's
  // bottom at 102.
  for (int16_t i = 0; i < 9; ++i) {
    const int16_t y = int16_t(kFemRespRowTop + i * kFemRespRowStep);
    c[k++] = {ControlKind::Static, -1, kLabels[i], 9, int16_t(y + 1), 40, 8};
    c[k++] = {ControlKind::Edit, kFemRespSpeakerIds[i], "", 52, y, 40, 10};
    c[k++] = {ControlKind::Edit, kFemRespDelayIds[i], "", 98, y, 48, 10};
  }
  c[k++] = {ControlKind::Static, -1, "Mike Node", 9, 105, 40, 8};
  c[k++] = {ControlKind::Edit, kFemRespMikeId, "", 52, 104, 40, 10};
  c[k++] = {ControlKind::Button, kFemRespCalculateId, "Calculate Frequency Response", 4, 116, 148,
            13};
  c[k++] = {ControlKind::GroupBox, -1, "Simulate", 4, 131, 62, 53};
  constexpr const char* kSources[5] = {"Flat", "My Room", "My Enclosure", "My Woofer",
                                       "My System"};
  for (int16_t i = 0; i < 5; ++i)
    c[k++] = {ControlKind::RadioButton, kFemRespSourceIds[i], kSources[i], 8,
              int16_t(139 + i * 9), 57, 8, i == 0 ? uint32_t(plat::kCtlGroup) : 0u};
  // The group flag here ends the radio set that began with the flag on "Flat", so the five sources
  // form one choice.
  c[k++] = {ControlKind::CheckBox, kFemRespLogScaleId, "Log Scale", 70, 133, 70, 10,
            plat::kCtlGroup};
  c[k++] = {ControlKind::CheckBox, kFemRespEnhancedId, "Enchanced Resolution", 70, 145, 86, 10};
  c[k++] = {ControlKind::Button, kFemRespAbortId, "Abort", 70, 157, 40, 12};
  c[k++] = {ControlKind::Button, kFemRespClearId, "Clear", 112, 157, 40, 12};
  c[k++] = {ControlKind::Button, kFemRespPrintId, "Print", 70, 171, 82, 12};
  return c;
}

constexpr std::array<ControlDef, kFemRespControlCount> kFemRespControls = MakeFemRespControls();

constexpr plat::DialogTemplate kFemRespTemplate{
    "TAB_FEM_SPL_Resp", "", 2, 16, 156, 185, "", 8, plat::kDlgChild,
    std::span<const ControlDef>(kFemRespControls)};

}  // namespace

const plat::DialogTemplate& FemSplRespPageTemplate() {
  return kFemRespTemplate;
}

}  // namespace kv
