// ValidateOptimizerNetwork: whether the optimizers may evaluate the schematic with the values
// of their working copy. It reads the element records, OptimizerValueRecords, the trace node
// texts, the drivers' data flags and the include-driver option of project slot 1, changes
// nothing, and either returns 0 or shows the message of the first failing check ("Kelvanora
// Message", owned by the frame) and returns 1.
#pragma once

#include <cstdint>
#include <string>

#include "store/optimizer_state.h"

namespace kv {

int32_t ValidateOptimizerNetwork();

// What an optimizer run needs before its first trial besides a valid network; each gives the
// message that refuses the run, or an empty text. A target curve must hold a finite number at
// every point where the error sums: "The <what> Holds No Number At <f> Hz (Point <k>)".
std::string NonFiniteTargetRefusal(const float* curve, const ErrorRegion& region,
                                   const std::string& what);
// Every picked value above 0: "<label>\nA Picked Value Must Be Above 0 To Be Optimized", the
// component's label naming the first that is not.
std::string NonPositivePickRefusal();

}  // namespace kv
