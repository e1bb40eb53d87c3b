// The templates of the brick model's "Mesh" page "TAB_FEM_Mesh", "Modes" page "TAB_FEM_Modes" and "SPL @ Fo" page
// "TAB_FEM_Freq" (156 x 185 dialog units each, no caption), with the control ids every FEM
// page shares, and the modal "Enter Absorption Coefficient" both models' Mesh pages open.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

// Shared by the pages: "Enchanced Resolution", "Clear", "Print".
constexpr int32_t kFemPageEnhancedId = 2570;
constexpr int32_t kFemPageClearId = 2546;
constexpr int32_t kFemPagePrintId = 2580;

// "Mesh" (the element-size and layer edits are in room/fem/fem_presets.h, which fills them).
constexpr int32_t kFemMeshNodeLayerShowId = 2521;
constexpr int32_t kFemMeshElementLayerShowId = 2531;
constexpr int32_t kFemMeshCopyLayersId = 2532;
constexpr int32_t kFemMeshLoadModelListId = 2541;
constexpr int32_t kFemMeshFinishListId = 2544;
constexpr int32_t kFemMeshHelpId = 2577;
constexpr int32_t kFemMeshAbsorptionListId = 2554;
constexpr int32_t kFemMeshAbsorptionResetId = 2555;

// "Enter Absorption Coefficient" ("FEMmatrixDumping", 118 x 18), shared by both models' Mesh
// pages: the coefficient's edit and "Done".
constexpr int32_t kAbsorptionEditId = 1020;
constexpr int32_t kAbsorptionDoneId = 1;

// "Modes".
constexpr int32_t kFemModesCalculateId = 2500;
constexpr int32_t kFemModesListId = 2502;
constexpr int32_t kFemModesLayerEditId = 2504;
constexpr int32_t kFemModesLayerShowId = 2505;

// "SPL @ Fo".
constexpr int32_t kFemFreqCalculateId = 2511;
constexpr int32_t kFemFreqEditId = 2512;
constexpr int32_t kFemFreqLayerEditId = 2515;
constexpr int32_t kFemFreqLayerShowId = 2516;

const plat::DialogTemplate& FemMeshPageTemplate();
const plat::DialogTemplate& FemModesPageTemplate();
const plat::DialogTemplate& FemFreqPageTemplate();
const plat::DialogTemplate& FemMatrixDumpingTemplate();

}  // namespace kv
