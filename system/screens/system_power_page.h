// The "Power / Directivity" page's computations, apart from its procedure: the measured triple
// from the project's horizontal polar set and the calculated sweeps of the system model. The
// power curves are 10 log10 of the mean power over the 37 angles (-90..+90 degrees in 5-degree
// steps), the quantity the directivity index divides by; the calculated ones carry the
// "Offset" as their on-axis curve does, so on-axis minus power is the index.
#pragma once

#include <cstdint>

namespace kv {

// Page controls.
constexpr int32_t kPowerMeasuredBox = 2165;
constexpr int32_t kPowerHorizontalBox = 2166;
constexpr int32_t kPowerVerticalBox = 2167;
constexpr int32_t kPowerClearButton = 2168;
constexpr int32_t kPowerHorizontalCalculate = 2169;
constexpr int32_t kPowerVerticalCalculate = 2170;

// Records 56..58 from rows 0..36 of the first project record's horizontal set: 56 the 0-degree
// row, 57 the mean power level (smoothed), 58 the directivity index. False (nothing written)
// without a project record.
bool ComputeMeasuredPower();
// The sweep of the listening angle (horizontal or vertical) over 0..180 degrees: 37 system
// solves, then one at the listening angles, into records 59..61 (vertical 62..64); the 38
// share one solution of the network (SystemResponseSweep). The angles and the microphone point
// are restored on every way out, and in the off-axis modes the drivers too; records change only
// after all 38 solves. 0 when done; 1 when the baffle outline is unusable or the solve is
// refused (after their messages), nothing written.
int32_t CalculatePowerSweep(bool vertical);
// "Clear": the level records at -210, the on-axis and index records at 0.
void ClearPowerRecords();
// The 3-point smoothing of points 1..748 through scratch record 65.
void SmoothThreePoints(float* curve);

}  // namespace kv
