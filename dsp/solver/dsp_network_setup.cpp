/*
 * Readies the crossover's network engine for a filter solve and checks the delay and link texts a
 * user enters. The set-up runs as a chain of refusals that stops at the first failure, and the
 * model is built last, from a schematic that passed them all. Callers start their frequency loop
 * only on 0.
 */
#include "dsp/solver/dsp_network_setup.h"

#include <cmath>
#include <string>

#include "crossover/solver/netlist_validation.h"
#include "crossover/solver/super_elements.h"
#include "dsp/solver/dsp_buffers.h"
#include "records/dsp_setting_ranges.h"
#include "records/record_text.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "store/cad_store.h"

namespace kv {

namespace {

bool HasVariableElement() {
  const int32_t count = CadElementListLength();
  for (int32_t e = 0; e < count; e++) {
    const int32_t type = CadElements[e]->type;
    if (type == kCadVariableResistorH || type == kCadVariableInductorH) return true;
  }
  return false;
}

// The negated comparison also refuses NaN, which a plain delays[d] < 0 would let through; isfinite
// then stops +infinity. A delay of 0 passes.
bool DelaysAcceptable(const float* delays, int32_t count) {
  for (int32_t d = 0; d < count; d++)
    if (!(delays[d] >= 0.0f) || !std::isfinite(delays[d])) return false;
  return true;
}

}  // namespace

int32_t PrepareDspNetwork(const NetworkVariant& variant, const float* delays, int32_t delay_count) {
  if (CheckNetlist() != 0) return 1;
  if (PrecomputeSuperElements() != 0) return 1;
  ParseTraceNodeTexts();
  // Null `delays` skips this test, as in the system solve, which passes nullptr.
  if (delays != nullptr && !DelaysAcceptable(delays, delay_count))
    return WarnUser(FrameWindow, "Delays MUST be POSITIVE numbers");
  if (HasVariableElement()) return WarnUser(FrameWindow, "Variable R and L Are Not Allowed");
  if (BuildNetworkModel(variant) != kNetworkBuilt)
    return WarnUser(FrameWindow, "Too Many Elements In Schematic");
  return 0;
}

std::string DspDelayTextFault(const std::string& text, double* value) {
  return DspSettingTextFault(dsp_settings::kDelay, text, value);
}

// Keeps the settings' link count equal to the number of filters the buffers hold.
static_assert(dsp_settings::kDspOutputLinks == kFirLinks);
std::string DspLinkTextFault(const std::string& text, double* value) {
  return DspSettingTextFault(dsp_settings::kLink, text, value);
}

}  // namespace kv
