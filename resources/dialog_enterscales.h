// The template of the modal dialog "EnterScales" ("Printout Control"): the
// detected printer, the orientation pair, the left-top corner offsets, the
// horizontal and vertical scale rows and the screen colours to capture.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

constexpr int32_t kScalesPrinterGroup = 11;
constexpr int32_t kScalesOrientationGroup = 12;
constexpr int32_t kScalesScaleGroup = 13;
constexpr int32_t kScalesCornerGroup = 14;
constexpr int32_t kScalesColoursGroup = 101;
constexpr int32_t kScalesPrinterType = 7000;
constexpr int32_t kScalesPrinterModel = 7001;
constexpr int32_t kScalesPrinterPort = 7002;
constexpr int32_t kScalesLandscape = 807;
constexpr int32_t kScalesPortrait = 808;
constexpr int32_t kScalesHorizontal = 809;
constexpr int32_t kScalesXOffset = 810;
constexpr int32_t kScalesYOffset = 811;
constexpr int32_t kScalesColours = 812;
constexpr int32_t kScalesVertical = 813;
constexpr int32_t kScalesDone = 1;
constexpr int32_t kScalesCancel = 2;

// The rows of both scale boxes; the row index, not the label, sets the size.
constexpr int32_t kScaleRowCount = 13;
inline constexpr const char* kScaleRows[kScaleRowCount] = {
    "30 %",  "40 %",  "50 %",  "60 %",  "70 %",  "80 %", "90 %",
    "100 %", "110 %", "120 %", "130 %", "140 %", "150 %"};

const plat::DialogTemplate& EnterScalesTemplate();

}  // namespace kv
