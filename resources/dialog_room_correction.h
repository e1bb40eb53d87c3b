// "RoomCorrection", the room correction screen: per channel the tails and the delay with its
// offset, the channel choice, the curves the plot shows, the target's roll-off with the
// ripples, the player's buttons with the volume and the meters; and "AddRipples", the modal
// dialog of the three target ripples.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

// RoomCorrection.
constexpr int32_t kRcDone = 2;
constexpr int32_t kRcLeftOffset = 104;   // [cm] of the left delay
constexpr int32_t kRcRightOffset = 105;  // [cm] of the right delay
constexpr int32_t kRcVolumeText = 108;
constexpr int32_t kRcLeftCh = 2150;
constexpr int32_t kRcRightCh = 2151;
constexpr int32_t kRcTargetFrom = 4303;
constexpr int32_t kRcTargetRollOff = 4304;
constexpr int32_t kRcTargetTo = 4309;
constexpr int32_t kRcAddRipples = 4312;
constexpr int32_t kRcStart = 10102;
constexpr int32_t kRcReadWav = 10124;
constexpr int32_t kRcVolumeBar = 10125;
constexpr int32_t kRcInputMeter = 10128;
constexpr int32_t kRcOutputMeter = 10129;
constexpr int32_t kRcStop = 10137;
constexpr int32_t kRcLeftHighPassHz = 10180;  // then slope, low-pass Hz, low-pass slope
constexpr int32_t kRcRightHighPassHz = 10184;  // .. 10187 as the left row
constexpr int32_t kRcPlotSpl = 10188;
constexpr int32_t kRcPlotEqualized = 10189;
constexpr int32_t kRcBothChannels = 10190;
constexpr int32_t kRcRunEq = 10192;
constexpr int32_t kRcLeftHbt = 10200;
constexpr int32_t kRcRightHbt = 10201;
constexpr int32_t kRcPlotEqButton = 10205;
constexpr int32_t kRcClearPlots = 10206;
constexpr int32_t kRcPlotHbtSpl = 10207;
constexpr int32_t kRcPlotHbtPhase = 10208;
constexpr int32_t kRcPlotEq = 10209;
constexpr int32_t kRcLeftDelay = 10215;
constexpr int32_t kRcRightDelay = 10216;

const plat::DialogTemplate& RoomCorrectionTemplate();

}  // namespace kv
