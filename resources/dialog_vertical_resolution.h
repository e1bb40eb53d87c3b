// The template of the enclosure plots' scale dialog "VerticalResolution" ("Vertical Resolution
// Control", 272 x 146 dialog units): the frequency-domain centre and resolutions with the input
// power and the polar offset on the left, the time-domain scales and stimulus boxes and the
// three simulation switches on the right, "Cancel" and "Done" at the bottom.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

constexpr int32_t kVresDone = 1;
constexpr int32_t kVresCancel = 2;
constexpr int32_t kVresSplCentre = 1801;
constexpr int32_t kVresSplResolution = 1802;
constexpr int32_t kVresImpedance = 1803;
constexpr int32_t kVresGroupDelay = 1804;
constexpr int32_t kVresExcursion = 1805;
constexpr int32_t kVresPercentPerDivision = 1806;
constexpr int32_t kVresTimeScaleFactor = 1807;
constexpr int32_t kVresPin = 1819;
constexpr int32_t kVresVelocity = 1827;
constexpr int32_t kVresPower = 1828;
constexpr int32_t kVresSquareWave = 1840;
constexpr int32_t kVresImpulse = 1841;
constexpr int32_t kVresImpulseDuration = 1842;
constexpr int32_t kVresEmf = 1843;
constexpr int32_t kVresPressure = 1844;
constexpr int32_t kVresPolarOffset = 2012;
constexpr int32_t kVresStepFunction = 2152;
constexpr int32_t kVresIncludeCompensation = 6020;
constexpr int32_t kVresPlotCompensation = 6021;
constexpr int32_t kVresIncludeDiffraction = 7016;

const plat::DialogTemplate& VerticalResolutionTemplate();

}  // namespace kv
