// "THDData", the harmonic distortion estimation: the THD picture over the spectrum picture, the
// enclosure list, the input power and the buttons.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

constexpr int32_t kThdPlot = 1;
constexpr int32_t kThdCancel = 2;
constexpr int32_t kThdPin = 1819;
constexpr int32_t kThdPrint = 1825;
constexpr int32_t kThdCurveArea = 1910;
constexpr int32_t kThdBarArea = 1911;
constexpr int32_t kThdClear = 1912;
constexpr int32_t kThdEnclosureList = 1913;

const plat::DialogTemplate& ThdDataTemplate();

}  // namespace kv
