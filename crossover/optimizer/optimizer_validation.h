// ValidateOptimizerNetwork: whether the optimizers may evaluate the schematic with the values
// of their working copy. It reads the element records, OptimizerValueRecords, the trace node
// texts, the drivers' data flags and the include-driver option of project slot 1, changes
// nothing, and either returns 0 or shows the message of the first failing check ("Kelvanora
// Message", owned by the frame) and returns 1.
#pragma once

#include <cstdint>

namespace kv {

int32_t ValidateOptimizerNetwork();

}  // namespace kv
