// The template of the modal dialog "EditFilter" ("Build-in Filter Selector"): the filter
// configuration and filter type lists, the cut-off and load edits, the seed components of the
// active networks with their time-constant read-out, and the Done, Cancel and Print buttons.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

constexpr int32_t kEditFilterHighPass = 1506;
constexpr int32_t kEditFilterLowPass = 1507;
constexpr int32_t kEditFilterLoad = 1508;
constexpr int32_t kEditFilterTypeList = 1509;       // "1. Filter Configuration"
constexpr int32_t kEditFilterAlignmentList = 1512;  // "2. Filter Type"
constexpr int32_t kEditFilterPrint = 1513;
constexpr int32_t kEditFilterRo = 1515;
constexpr int32_t kEditFilterCo = 1516;
constexpr int32_t kEditFilterQo = 1517;
constexpr int32_t kEditFilterGo = 1518;
constexpr int32_t kEditFilterTimeConstant = 2001;
constexpr int32_t kEditFilterHalfFrequency = 2002;
constexpr int32_t kEditFilterDone = 1;
constexpr int32_t kEditFilterCancel = 2;

const plat::DialogTemplate& EditFilterTemplate();

}  // namespace kv
