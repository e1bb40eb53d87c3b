// The template of the page "TransferFunction" (tab "Hilbert-Bode Transform" of
// the driver editor container): the SPL and impedance tails with their
// Hilbert-Bode and reference buttons, the input power, the listening distance
// with its two options, and the guiding filter's range, level, buttons and
// read-outs. 467 x 125 dialog units.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

enum TransferFunctionControl : int32_t {
  kTfNew = 5000,
  kTfClear = 5001,
  kTfSplHighPassStop = 5002,
  kTfSplLowPassStart = 5003,
  kTfDistanceBar = 5005,
  kTfSplHighPassSlope = 5006,
  kTfSplLowPassSlope = 5007,
  kTfInputPower = 5008,  // "Pin" [Watt]
  kTfSplHbtAmplitude = 5009,
  kTfSplHbtPhase = 5010,
  kTfSplReferenceAmplitude = 5011,
  kTfSplReferencePhase = 5012,
  kTfZinReferenceModulus = 5013,
  kTfZinReferencePhase = 5014,
  kTfZinHbtModulus = 5015,
  kTfZinHbtPhase = 5016,
  kTfDistanceInPhase = 5018,      // check box
  kTfDistanceInAmplitude = 5019,  // check box
  kTfZinHighPassStop = 5020,
  kTfZinLowPassStart = 5021,
  kTfZinHighPassSlope = 5022,
  kTfZinLowPassSlope = 5023,
  kTfHelp = 5024,
  kTfPhaseDifference = 5025,
  kTfShowGuidingFilter = 5026,  // check box
  kTfCreateGuidingFilter = 5027,
  kTfStartFilter = 5028,
  kTfFrom = 5029,
  kTfTo = 5030,
  kTfLevel = 5031,
  kTfDistanceText = 112,  // "Dist = ...[m], Delay = ...[ms]"
  // Read-outs of the guiding filter fit.
  kTfCountReadout = 120,
  kTfErrorReadout = 121,
  kTfHighSlopeReadout = 122,
  kTfLevelReadout = 123,
  kTfHighPassReadout = 124,
  kTfHighVariableReadout = 125,
  kTfLowPassReadout = 126,
  kTfLowVariableReadout = 127,
  kTfLowSlopeReadout = 128,
  kTfRunReadout = 129,
};

const plat::DialogTemplate& TransferFunctionTemplate();

}  // namespace kv
