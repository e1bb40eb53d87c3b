// The set-up the real-time filters' network solves share before their frequency loops: the
// netlist check, the super-components' transfers, the trace nodes, the delay and variable-part
// refusals and the network model of the solve's variant.
#pragma once

#include <cstdint>
#include <string>

#include "crossover/solver/network_model.h"

namespace kv {

// CheckNetlist and PrecomputeSuperElements (each shows its own message), the trace node texts,
// then, with `delays`, "Delays MUST be POSITIVE numbers" when one of the `delay_count` delays
// is below 0 or no number, "Variable R and L Are Not Allowed", and the model of `variant`
// ("Too Many Elements In Schematic"). Returns 0, or 1 after the message; nothing but the
// solver's own work state is written.
int32_t PrepareDspNetwork(const NetworkVariant& variant, const float* delays, int32_t delay_count);

// The texts the digital filter's and equalizer's edits give a driver, each checked whole
// within its range (records/dsp_setting_ranges.h): its "Delay" in ms and its output "Link", a
// whole number, 0 (none) to kFirLinks.
// "" and the number stored in `value` when the text passes; else "<name> <text> Out Of Range
// (<low>-<high> <unit>)" and `value` left alone.
std::string DspDelayTextFault(const std::string& text, double* value = nullptr);
std::string DspLinkTextFault(const std::string& text, double* value = nullptr);

}  // namespace kv
