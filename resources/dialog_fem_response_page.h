// The template of the brick model's "Fr/Response" page "TAB_FEM_SPL_Resp" (156 x 185 dialog
// units, no caption): the nine speaker nodes with their delays, the microphone node, the
// sweep's button, the source radios, "Log Scale", "Enchanced Resolution", "Abort", "Clear" and
// "Print".
#pragma once

#include <cstdint>

#include "platform/dialog.h"
#include "resources/dialog_fem_pages.h"

namespace kv {

constexpr int32_t kFemRespSpeakerIds[9] = {2513, 2514, 2549, 2550, 2581, 2582, 2583, 2584, 2585};
constexpr int32_t kFemRespDelayIds[9] = {2590, 2591, 2592, 2593, 2594, 2595, 2596, 2597, 2598};
constexpr int32_t kFemRespMikeId = 2542;
// "Flat", "My Room", "My Enclosure", "My Woofer", "My System": source modes 0..4.
constexpr int32_t kFemRespSourceIds[5] = {2552, 2543, 2545, 2556, 2557};
constexpr int32_t kFemRespLogScaleId = 2576;
constexpr int32_t kFemRespCalculateId = 2575;
constexpr int32_t kFemRespAbortId = 2548;
constexpr int32_t kFemRespClearId = kFemPageClearId;
constexpr int32_t kFemRespEnhancedId = kFemPageEnhancedId;
constexpr int32_t kFemRespPrintId = kFemPagePrintId;

const plat::DialogTemplate& FemSplRespPageTemplate();

}  // namespace kv
