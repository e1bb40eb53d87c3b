// The checks run in a fixed order: trace allocation, the data of every driver element's record,
// then the netlist check's walk with the working copy's value tests at each element (values by
// type, the driver slot; then open pins, grounded and out-of-range trace nodes), the totals, and
// last whether the network fits the solver workspace. A value that is not a number fails like
// one at or below 0.
#include "crossover/optimizer/optimizer_validation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "crossover/optimizer/optimizer_packing.h"
#include "crossover/solver/netlist_validation.h"
#include "shell/child_window_rules.h"
#include "shell/program_messages.h"
#include "store/cad_labels.h"
#include "store/cad_store.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"

namespace kv {

namespace {

constexpr const char* kValueError = "Optimized Component Value Error";

// True when any of the listed parameters is not above 0 (NaN included).
bool AnyNotPositive(const float* p, std::initializer_list<int32_t> params) {
  for (const int32_t i : params)
    if (!(p[i] > 0.0f)) return true;
  return false;
}

bool ValueFails(int32_t type, const float* p) {
  if (IsAmplifierType(type) || type == kCadSuperComponent) return AnyNotPositive(p, {2, 1, 0});
  switch (type) {
    case kCadResistorV:
    case kCadResistorH:
      return AnyNotPositive(p, {0});
    case kCadCapacitorV:
    case kCadCapacitorH:
      return AnyNotPositive(p, {2});
    case kCadSeriesLRV:
    case kCadSeriesLRH:
    case kCadParallelRLH:
    case kCadParallelRLV:
      return AnyNotPositive(p, {1, 0});
    case kCadSeriesRCV:
    case kCadParallelRCH:
    case kCadSeriesRCH:
    case kCadParallelRCV:
      return AnyNotPositive(p, {2, 0});
    case kCadSeriesLRCH:
    case kCadSeriesLRCV:
    case kCadParallelRLCH:
    case kCadParallelRLCV:
      return AnyNotPositive(p, {2, 1, 0});
    case kCadVariableResistorH:
    case kCadVariableInductorH:
      return AnyNotPositive(p, {0, 1});
    case kCadFilterModule:
      return AnyNotPositive(p, {2, 1, 6}) || !(p[11] >= 0.0f);
    default:
      return false;
  }
}

// The data check of one driver element: its record by its driver slot.
int32_t CheckDriverData(const CadElementRecord& e) {
  if (e.driver_kind < 0 || e.driver_kind > kDriverSlotCount) return 0;
  const DriverRecord* record = DriverRecordOfKind(e.driver_kind);
  if (record == nullptr || record->spl_complex_valid != 1)
    return WarnFromFrame("Amplitude Data Missing\nRun Amplitude Transfer Function in BOX module");
  if (record->impedance_complex_valid != 1)
    return WarnFromFrame("Impedance Data Missing\nRun Impedance Transfer Function in BOX module");
  return 0;
}

// The value test of element i, read from the working copy; a driver's slot instead.
int32_t CheckElementValues(int32_t i) {
  const CadElementRecord& e = *CadElements[i];
  if (e.type == kCadDriver)
    return e.driver_kind < 0 || e.driver_kind > kDriverSlotCount
               ? WarnFromFrame("'Driver Type' Error")
               : 0;
  return ValueFails(e.type, OptimizerValueRecords[i]->parameters) ? WarnFromFrame(kValueError) : 0;
}

// A pin on no net of an element of a type below the input terminal's.
bool OpenPassivePin(const CadElementRecord& e) {
  return (e.node1 < 0 || e.node2 < 0) && e.type < kCadInput;
}

}  // namespace

int32_t ValidateOptimizerNetwork() {
  if (!CadTablesExist() || OptimizerValueRecords == nullptr) return 1;
  const int32_t count = CadElementListLength();

  int32_t highest = -1;
  for (int32_t i = 0; i < count; i++)
    highest = std::max({highest, CadElements[i]->node1, CadElements[i]->node2});

  bool allocated = false;
  for (const auto& text : SystemDriverSlots.node_texts)
    if (text[0] != '*') allocated = true;
  if (!allocated) return WarnFromFrame("Error, Monitoring Node(s) Not Allocated");

  int32_t trace_nodes[kCadNodeTexts];
  TraceNodeNumbers(trace_nodes);

  for (int32_t i = 0; i < count; i++)
    if (CadElements[i]->type == kCadDriver && CheckDriverData(*CadElements[i]) != 0) return 1;

  return CheckNetworkStructure(trace_nodes, highest, CheckElementValues, OpenPassivePin);
}

std::string NonFiniteTargetRefusal(const float* curve, const ErrorRegion& region,
                                   const std::string& what) {
  if (curve == nullptr) return {};
  for (int32_t k = 0; k < kGridPoints; k++) {
    if (!region.Contains(k) || std::isfinite(curve[k])) continue;
    char text[160];
    std::snprintf(text, sizeof text, "The %s Holds No Number At %.2f Hz (Point %d)", what.c_str(),
                  double(FrequencyGrid[k]), k);
    return text;
  }
  return {};
}

std::string NonPositivePickRefusal() {
  const int32_t number = FirstNonPositivePick();
  if (number < 0) return {};
  const std::string label =
      ComponentLabels != nullptr ? ComponentLabels[number] : std::to_string(number);
  return label + "\nA Picked Value Must Be Above 0 To Be Optimized";
}

}  // namespace kv
