// Super-element precomputation: for each super-component the reference filter settings are
// borrowed, set from the element, handed to its alignment's reference generator, and restored;
// the generated sub-network is solved with the ordinary engine under the sub-network rules
// (single-precision admittances, super-components inside it as unit delays).
#include "crossover/solver/super_elements.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "store/cad_store.h"
#include "crossover/solver/netlist_validation.h"
#include "crossover/solver/network_model.h"
#include "crossover/solver/nodal_solve.h"
#include "crossover/solver/reference_network.h"
#include "records/record_text.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "store/global_store.h"

namespace kv {

namespace {

// A parameter as a code, truncated toward zero; a value that is no number in the int range
// gives -1.
int32_t CodeOf(float value) {
  if (!(value > -1e9f && value < 1e9f)) return -1;
  return static_cast<int32_t>(value);
}

int32_t Ask(const char* text) {
  ShowProgramMessage(FrameWindow, text, plat::MbIcon::Question);
  return 1;
}

// Builds element e's table; 0, or 1 after a message.
int32_t PrepareSuperComponent(int32_t e) {
  const ReferenceFilterSettingsRecord saved_settings = ReferenceFilterSettings;
  const FilterDesignInputsRecord saved_inputs = FilterDesignInputs;
  const int32_t alignment = LoadSuperComponentInputs(CadValueRecords[e]->parameters);

  int32_t result = 0;
  if (SuperAlignmentRefused(alignment)) {
    result = Ask("Option Not Implemented In Super-Element");
  } else if (alignment == kSuperDelayElement) {
    CadValueRecord& record = *CadValueRecords[e];
    for (int32_t i = 0; i < kCadGridPoints; i++) {
      record.transfer_real[i] = 1.0f;
      record.transfer_imag[i] = 0.0f;
    }
  } else if (SuperComponentGeneratorOf(alignment) != nullptr) {
    // A generator that refuses its inputs has shown why; the old table is not used.
    result = SuperComponentGeneratorOf(alignment)() != 0 ? 1 : SolveSuperElementNetwork(e);
  }
  ReferenceFilterSettings = saved_settings;
  FilterDesignInputs = saved_inputs;
  return result;
}

}  // namespace

int32_t PrecomputeSuperElements() {
  for (int32_t e = 0; e < kCadMaxElements; e++) {
    if (CadElements[e]->type == kCadSuperComponent && PrepareSuperComponent(e) != 0) return 1;
    if (e + 1 > kSuperElementLimit) return Ask("Too Many Elements In Schematic");
    if (e + 1 >= kCadMaxElements || CadElements[e + 1]->type < 1) return 0;
  }
  return 0;
}

int32_t SolveSuperElementNetwork(int32_t element) {
  return SolveReferenceNetworkInto(*CadValueRecords[element], FrequencyGrid);
}

ReferenceGenerator SuperComponentGeneratorOf(int32_t alignment) {
  return SuperAlignmentRefused(alignment) ? nullptr : ReferenceGeneratorOf(alignment);
}

bool SuperAlignmentRefused(int32_t alignment) {
  return (alignment >= 7 && alignment <= 11) || alignment == 13;
}

int32_t LoadSuperComponentInputs(const float* p) {
  FilterDesignInputs.ro_active = p[7];
  FilterDesignInputs.co_active = p[8];
  FilterDesignInputs.qo = p[9];
  FilterDesignInputs.r_load = 8.0f;
  FormatFieldText(ReferenceFilterSettings.low_pass, sizeof ReferenceFilterSettings.low_pass, "%.1f",
                  static_cast<double>(p[6]));
  FormatFieldText(ReferenceFilterSettings.high_pass, sizeof ReferenceFilterSettings.high_pass,
                  "%.1f", static_cast<double>(p[5]));
  ReferenceFilterSettings.filter_type = CodeOf(p[4]);
  ReferenceFilterSettings.alignment = CodeOf(p[3]);
  return ReferenceFilterSettings.alignment;
}

int32_t SolveReferenceNetworkInto(CadValueRecord& record, const float* grid) {
  if (CheckReferenceNetlist() != 0) return 1;
  NetworkVariant variant;
  variant.source = NetworkSource::Reference;
  variant.single_precision_admittances = true;
  variant.branch_currents = false;
  if (BuildNetworkModel(variant) != kNetworkBuilt) return Ask("Too Many Elements In Schematic");
  // Every point first: a network that fails at any point, or gives a value that is no
  // finite number, leaves the element's table as it was.
  std::array<float, kCadGridPoints> re{}, im{};
  for (int32_t i = 0; i < kCadGridPoints; i++) {
    int32_t result = SolveNetworkAtFrequency(i, grid[i]);
    const ComplexPair v =
        result == kBinSolved ? NodeVoltage(ActiveNetwork.output_row) : ComplexPair{};
    if (result == kBinSolved && !(std::isfinite(v.re) && std::isfinite(v.im)))
      result = kBinNodalFailure;
    if (result != kBinSolved) {
      ShowSingularNetworkWarning(result, FrameWindow);
      return 1;
    }
    re[size_t(i)] = v.re;
    im[size_t(i)] = v.im;
  }
  std::copy(re.begin(), re.end(), record.transfer_real);
  std::copy(im.begin(), im.end(), record.transfer_imag);
  return 0;
}

}  // namespace kv
