// The template of the front panel layout dialog ("FrontPanelLayout", "Front Panel") with its
// control ids. Its two list views are created by the dialog at fixed pixel places.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

constexpr int32_t kFpSlotList = 4018;
constexpr int32_t kFpDelayList = 4019;
constexpr int32_t kFpXBar = 2000;
constexpr int32_t kFpYBar = 2010;
constexpr int32_t kFpZBar = 2020;
constexpr int32_t kFpTiltBar = 1100;
constexpr int32_t kFpRotationBar = 1105;
constexpr int32_t kFpMicHBar = 2151;
constexpr int32_t kFpMicVBar = 2150;
constexpr int32_t kFpMicDistanceBar = 2152;
constexpr int32_t kFpPivotXBar = 2280;
constexpr int32_t kFpPivotYBar = 2281;
constexpr int32_t kFpZoomBar = 4020;
constexpr int32_t kFpMxLabel = 128;
constexpr int32_t kFpMyLabel = 129;
constexpr int32_t kFpMzLabel = 130;
constexpr int32_t kFpZoomLabel = 131;
constexpr int32_t kFpPivotXLabel = 156;
constexpr int32_t kFpPivotYLabel = 157;
constexpr int32_t kFpDelayAll = 2180;       // delay mode 1
constexpr int32_t kFpDelayNone = 2181;      // delay mode 0
constexpr int32_t kFpDelayRelative = 2182;  // delay mode 2
constexpr int32_t kFpPiston = 4016;
constexpr int32_t kFpPoint = 4017;
constexpr int32_t kFpDepth = 7002;
// Diameters of woofer, upper bass, midrange, tweeter, super tweeter and the current driver.
constexpr int32_t kFpDiameters[6] = {4022, 4023, 4024, 4025, 4026, 4027};
constexpr int32_t kFpPort = 4028;
constexpr int32_t kFpBraceX = 4029;
constexpr int32_t kFpBraceY = 4030;
// Ribbon width and height of midrange, tweeter, super tweeter and the current driver.
constexpr int32_t kFpRibbons[8] = {4031, 4032, 4033, 4034, 4035, 4036, 4037, 4038};
constexpr int32_t kFpResetAll = 2153;
constexpr int32_t kFpShowTilt = 4021;
constexpr int32_t kFpConfigureSystem = 1023;
constexpr int32_t kFpPrint = 4015;
constexpr int32_t kFpCancel = 2;

const plat::DialogTemplate& FrontPanelLayoutTemplate();

}  // namespace kv
