// The templates of the Delaunay model's three pages, "Mesh" ("TAB_DEL_Mesh"), "Modes"
// ("TAB_DEL_Modes") and "Fr/Response" ("TAB_DEL_SPL_Resp"), 156 x 185 dialog units each, no
// caption, with their control ids. The absorption dialog is the brick model's
// (resources/dialog_fem_pages.h).
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

// Shared by the pages.
constexpr int32_t kDelPageClearId = 2506;
constexpr int32_t kDelPagePrintId = 2580;

// "Mesh".
constexpr int32_t kDelMeshGridXId = 2507;
constexpr int32_t kDelMeshGridYId = 2508;
constexpr int32_t kDelMeshGridZId = 2509;
constexpr int32_t kDelMeshFinishListId = 2544;
constexpr int32_t kDelMeshLoadModelListId = 2541;
constexpr int32_t kDelMeshAddNodeId = 2577;
constexpr int32_t kDelMeshDeleteNodeId = 2578;
constexpr int32_t kDelMeshInsertNodeId = 2579;
constexpr int32_t kDelMeshInsertAfterId = 2515;
constexpr int32_t kDelMeshResolutionListId = 2570;
constexpr int32_t kDelMeshCalculateId = 2500;
constexpr int32_t kDelMeshNodeLayerShowId = 2521;
constexpr int32_t kDelMeshNodeLayerId = 2520;
constexpr int32_t kDelMeshAbsorptionResetId = 2555;
constexpr int32_t kDelMeshAbsorptionListId = 2554;

// "Modes".
constexpr int32_t kDelModesCalculateId = 2500;
constexpr int32_t kDelModesFrameNodesId = 2572;
constexpr int32_t kDelModesListId = 2502;

// "Fr/Response".
constexpr int32_t kDelRespCalculateId = 2575;
constexpr int32_t kDelRespAbortId = 2548;
constexpr int32_t kDelRespSpeakerIds[9] = {2513, 2514, 2549, 2550, 2581, 2582, 2583, 2584, 2585};
constexpr int32_t kDelRespDelayIds[9] = {2590, 2591, 2592, 2593, 2594, 2595, 2596, 2597, 2598};
constexpr int32_t kDelRespMikeId = 2542;
// The source radios in mode order: Flat, My Room, My Enclosure, My Woofer, My System.
constexpr int32_t kDelRespSourceIds[5] = {2552, 2543, 2545, 2556, 2557};
constexpr int32_t kDelRespLogScaleId = 2576;
constexpr int32_t kDelRespClearId = 2546;

// The rows of the fixed lists, in order.
extern const char* const kDelMeshResolutionRows[4];

const plat::DialogTemplate& DelMeshPageTemplate();
const plat::DialogTemplate& DelModesPageTemplate();
const plat::DialogTemplate& DelSplRespPageTemplate();

}  // namespace kv
