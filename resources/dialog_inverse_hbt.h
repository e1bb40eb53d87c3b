// "InverseHBT", the minimum phase extraction screen: the tails of the Hilbert-
// Bode models, the two fitting methods with their sweeps, the fit range and
// the readouts of the searches on the upper left, the progress strip on the
// upper right, the curve commands and the display checks in the group box, and
// the plot across the lower part. 500 x 342 dialog units, Times New Roman 10.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

enum InverseHbtControl : int32_t {
  kIhNew = 5000,
  kIhClear = 5001,
  kIhHighPassStop = 5002,
  kIhLowPassStart = 5003,
  kIhHbtPhase = 5005,  // check "HBT Phase"
  kIhHighPassSlope = 5006,
  kIhLowPassSlope = 5007,
  kIhPhaseFromHbt = 5009,
  kIhSplFromPhase = 5010,
  kIhAmplitudeFromMeasurement = 5011,
  kIhPhaseFromMeasurement = 5012,
  kIhHbtError = 5018,       // check "HBT Error Fcn"
  kIhMeasuredPhase = 5019,  // check "Measured Phase"
  kIhGain = 5020,
  kIhAngle = 5022,
  kIhHelp = 5024,
  kIhPhaseFromGuiding = 5025,
  kIhShowGuiding = 5026,  // check
  kIhCreateGuiding = 5027,
  kIhStartIhbt = 5028,
  kIhFrom = 5029,
  kIhTo = 5030,
  kIhIhbtError = 5034,  // check "IHBT Error Fcn"
  kIhStrip = 5035,
  kIhTimeStep = 5036,
  kIhMls = 5037,  // check
  kIhEss = 5038,  // check
  kIhStartHbt = 5042,
  kIhSplit = 5043,
  kIhConstraint = 5044,
  kIhConstraintSweep = 5045,  // check "Sweep +5,+10..."
  kIhPlot = 5046,
  kIhLpStartSweep = 5047,  // check "Sweep -Hz/+Hz..."
  kIhGroup = 22,
  kIhClose = 2,
  // Readouts the searches and methods write.
  kIhCounterReadout = 120,
  kIhErrorReadout = 121,
  kIhBinsReadout = 122,
  kIhGainReadout = 124,
  kIhAngleReadout = 125,
  kIhRunReadout = 129,
  kIhConReadout = 139,
  kIhStepReadout = 140,
};

const plat::DialogTemplate& InverseHbtTemplate();

}  // namespace kv
