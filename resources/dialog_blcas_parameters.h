// "BLCasParameters", the large-signal BL(x)/Cas(x) screen: the driver data column, the level
// meter, the eight term bars with their include boxes, the tone-burst, capture and fit groups
// down the left, and the three plots (BL/Cas, sweep, excursion) on the right and at the bottom.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

constexpr int32_t kBlcDone = 2;
constexpr int32_t kBlcA1Bar = 202;
constexpr int32_t kBlcA2Bar = 203;
constexpr int32_t kBlcA4Bar = 204;
constexpr int32_t kBlcExcursion = 205;
constexpr int32_t kBlcAt = 206;
constexpr int32_t kBlcAsBar = 207;
constexpr int32_t kBlcVinBar = 211;
constexpr int32_t kBlcClear = 212;
constexpr int32_t kBlcB1Bar = 213;
constexpr int32_t kBlcB2Bar = 214;
constexpr int32_t kBlcB4Bar = 215;
constexpr int32_t kBlcBsBar = 216;
constexpr int32_t kBlcIncludeCas = 217;
constexpr int32_t kBlcTime = 218;
constexpr int32_t kBlcRe = 220;
constexpr int32_t kBlcVas = 221;
constexpr int32_t kBlcQm = 223;
constexpr int32_t kBlcQe = 224;
constexpr int32_t kBlcBl = 225;
constexpr int32_t kBlcVb = 226;
constexpr int32_t kBlcQb = 227;
constexpr int32_t kBlcDia = 228;
constexpr int32_t kBlcLe = 229;
constexpr int32_t kBlcFs = 230;
constexpr int32_t kBlcIncludeBl = 231;
constexpr int32_t kBlcSplThd = 232;
constexpr int32_t kBlcFindGain = 235;
constexpr int32_t kBlcNonlinearFit = 236;
constexpr int32_t kBlcShowFit = 237;
constexpr int32_t kBlcSkip = 238;
constexpr int32_t kBlcSaveLinear = 240;
constexpr int32_t kBlcSaveNonlinear = 241;
constexpr int32_t kBlcLinearVin = 242;
constexpr int32_t kBlcNonlinearVin = 243;
constexpr int32_t kBlcShowLow = 244;
constexpr int32_t kBlcShowHigh = 245;
constexpr int32_t kBlcCurvePlot = 246;
constexpr int32_t kBlcExcursionPlot = 247;
constexpr int32_t kBlcSweepPlot = 248;
constexpr int32_t kBlcPrint = 1825;
constexpr int32_t kBlcA1Label = 10000;  // 10000..10007: A1, A2, A4, AS, B1, B2, B4, BS
constexpr int32_t kBlcVinLabel = 10008;
constexpr int32_t kBlcToneFrequency = 10106;
constexpr int32_t kBlcVolumeLabel = 108;
constexpr int32_t kBlcRateList = 10120;
constexpr int32_t kBlcVolume = 10125;
constexpr int32_t kBlcMeter = 10128;
constexpr int32_t kBlcStart = 10138;

const plat::DialogTemplate& BlCasParametersTemplate();

}  // namespace kv
