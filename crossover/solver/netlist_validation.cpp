// Netlist validation, in its fixed order: trace allocation, value tests per element type (the
// counter n names the failing value as the schematic's designators do), structure (open pins,
// grounded or missing trace nodes), the totals, and last whether the network fits the solver
// workspace. The first failure is the only one reported.
#include "crossover/solver/netlist_validation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "store/cad_labels.h"
#include "store/cad_store.h"
#include "crossover/solver/network_model.h"
#include "crossover/solver/reference_network.h"
#include "records/component_value_ranges.h"
#include "records/project_record.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "store/global_store.h"

namespace kv {

namespace {

constexpr int32_t kUnallocatedTrace = -9999;

// One value test: the parameter, the message (with %d for n when it has one), whether 0
// passes, and whether passing it advances n. Several tests of one value share its n.
struct ValueTest {
  int32_t param;
  const char* message;
  bool zero_passes;
  bool advances;
};

constexpr ValueTest kNetlistValidationR{0, "Component R%d Value Error", false, true};
constexpr ValueTest kNetlistValidationC{2, "Component C%d Value Error", false, true};
constexpr ValueTest kNetlistValidationL{1, "Component L%d Value Error", false, true};
constexpr ValueTest kRlcR{0, "ComponenrtR%d Value Error", false, true};
constexpr ValueTest kTestsR[] = {kNetlistValidationR};
constexpr ValueTest kTestsC[] = {kNetlistValidationC};
constexpr ValueTest kTestsLR[] = {kNetlistValidationL, kNetlistValidationR};
constexpr ValueTest kTestsCR[] = {kNetlistValidationC, kNetlistValidationR};
constexpr ValueTest kTestsCLR[] = {kNetlistValidationC, kNetlistValidationL, kRlcR};
constexpr ValueTest kTestsVariableR[] = {kNetlistValidationR};
// The variable inductor's one value is Ki; its exponent Xi is tested with it.
constexpr ValueTest kTestsVariableL[] = {{0, "Component L%d Value Error", false, false},
                                         {1, "Component L%d Value Error", false, true}};
// An amplifier's one value is its gain; Rout and Rin (divisors of the solve) go with it.
constexpr ValueTest kTestsAmplifier[] = {{0, "Component A%d Value Error", false, false},
                                         {2, "Component Rout %d Value Error", false, false},
                                         {1, "Component Rin %d Value Error", false, true}};
constexpr ValueTest kTestsSuper[] = {{2, "Component Rout %d Value Error", false, true},
                                     {1, "Component Rin %d Value Error", false, true},
                                     {0, "Component Ku %d Value Error", false, true}};
constexpr ValueTest kTestsFilter[] = {{2, "Component Rout %d Value Error", false, true},
                                      {1, "Component Rin %d Value Error", false, true},
                                      {6, "Component Freq %d Value Error", false, true},
                                      {11, "Component Del %d Value Error", true, true}};
constexpr ValueTest kTestFilterQ{9, "Component Q %d Value Error", false, true};

struct TestList {
  const ValueTest* tests;
  int32_t count;
};

template <size_t N>
constexpr TestList List(const ValueTest (&tests)[N]) {
  return {tests, static_cast<int32_t>(N)};
}

TestList TestsOf(int32_t type) {
  if (IsAmplifierType(type)) return List(kTestsAmplifier);
  switch (type) {
    case kCadResistorV:
    case kCadResistorH:
      return List(kTestsR);
    case kCadCapacitorV:
    case kCadCapacitorH:
      return List(kTestsC);
    case kCadSeriesLRV:
    case kCadSeriesLRH:
    case kCadParallelRLH:
    case kCadParallelRLV:
      return List(kTestsLR);
    case kCadSeriesRCV:
    case kCadParallelRCH:
    case kCadSeriesRCH:
    case kCadParallelRCV:
      return List(kTestsCR);
    case kCadSeriesLRCH:
    case kCadSeriesLRCV:
    case kCadParallelRLCH:
    case kCadParallelRLCV:
      return List(kTestsCLR);
    case kCadVariableResistorH:
      return List(kTestsVariableR);
    case kCadVariableInductorH:
      return List(kTestsVariableL);
    case kCadSuperComponent:
      return List(kTestsSuper);
    case kCadFilterModule:
      return List(kTestsFilter);
    default:
      return {nullptr, 0};
  }
}

int32_t WarnNumbered(const char* format, int32_t n) {
  char text[96];
  std::snprintf(text, sizeof text, format, n);
  return WarnFromFrame(text);
}

bool Fails(const ValueTest& test, float value) {
  return test.zero_passes ? !(value >= 0.0f) : !(value > 0.0f);
}

// A value of the schematic fails its test also outside its element's range, as its dialog and
// the files refuse it (compared as the record holds it).
bool FailsInSchematic(int32_t type, const ValueTest& test, float value) {
  const ComponentValueRange* range = ComponentValueRangeOf(type, test.param);
  return Fails(test, value) ||
         (range != nullptr && !(value >= float(range->low) && value <= float(range->high)));
}

// The pins a type's branches or ports use; an open one refuses the netlist.
bool HasOpenPin(const CadElementRecord& e) {
  const int32_t t = e.type;
  const bool branch = (t >= kCadResistorV && t <= kCadDriver) || t == kCadVariableResistorH ||
                      (t >= kCadVariableInductorH && t <= kCadParallelRLV) ||
                      (t >= kCadSuperComponent && t <= kCadLastType);
  if (!branch) return false;
  if (e.node1 < 0 || e.node2 < 0) return true;
  return (t == kCadDifferentialAmpRight || t == kCadDifferentialAmpLeft) && e.node3 < 0;
}

bool IsGround(int32_t type) {
  return type == kCadGround || type == kCadGroundLeft || type == kCadGroundRight;
}

}  // namespace

bool WidestNetworkFitsWorkspace() {
  NetworkVariant widest;
  widest.drivers_are_branches = true;
  widest.variable_elements_are_branches = true;
  return NetworkFitsWorkspace(MeasureNetwork(widest));
}

void TraceNodeNumbers(int32_t (&nodes)[kCadNodeTexts]) {
  for (int32_t k = 0; k < kCadNodeTexts; k++) {
    const char* text = SystemDriverSlots.node_texts[k];
    nodes[k] =
        text[0] == '*' ? kUnallocatedTrace : std::abs(ParseLeadingInteger(text, kCadNodeTextBytes));
  }
}

int32_t CheckNetworkStructure(const int32_t (&trace_nodes)[kCadNodeTexts], int32_t highest,
                              int32_t (*element_check)(int32_t),
                              bool (*open_pin)(const CadElementRecord&)) {
  const int32_t count = CadElementListLength();
  int32_t inputs = 0, grounds = 0, drivers = 0;
  for (int32_t i = 0; i < count; i++) {
    const CadElementRecord& e = *CadElements[i];
    if (element_check != nullptr && element_check(i) != 0) return 1;
    if (open_pin(e)) return WarnFromFrame("Network Disjoined");
    if (e.type == kCadInput && e.node2 != -1) inputs++;
    // A ground symbol on no wire grounds nothing and does not count.
    if (IsGround(e.type) && e.node1 >= 0) grounds++;
    if (e.type == kCadDriver) drivers++;
    if (IsGround(e.type))
      for (int32_t node : trace_nodes)
        if (node == e.node1) return WarnFromFrame(kGroundedTraceMessage);
    if (i == 0)
      for (int32_t node : trace_nodes)
        if (node > highest) return WarnFromFrame(kTraceBeyondNodesMessage);
  }

  if (inputs < 1) return WarnFromFrame("Input Terminal Not Connected");
  if (inputs > 1) return WarnFromFrame("Too Many Input Terminals");
  if (grounds == 0) return WarnFromFrame("There must be at least one GROUND node");
  const ProjectRecordBlock* project = ProjectSlotRecords[0];
  if (drivers == 0 && project != nullptr &&
      reinterpret_cast<const ProjectRecord*>(project->bytes)->include_driver == 1)
    return WarnFromFrame("Unable to execute [Include Driver] option");

  if (!WidestNetworkFitsWorkspace()) return WarnFromFrame("Too Many Elements In Schematic");
  return 0;
}

int32_t CheckReferenceNetlist() {
  if (ReferenceNetworkElements == nullptr || ReferenceNetworkValues == nullptr) return 0;
  int32_t n = 0;
  for (int32_t i = 0; i < kReferenceRows && ReferenceNetworkElements[i][kRowType] >= 1; i++) {
    const int32_t type = ReferenceNetworkElements[i][kRowType];
    const float* p = ReferenceNetworkValues[i];
    if (type == kCadDriver) {
      n++;
      continue;
    }
    const TestList list = TestsOf(type);
    for (int32_t t = 0; t < list.count; t++) {
      const ValueTest& test = list.tests[t];
      if (Fails(test, p[test.param])) return WarnNumbered(test.message, n);
      if (test.advances) n++;
    }
  }
  return 0;
}

int32_t CheckNetlist() {
  const int32_t count = CadElementListLength();

  int32_t highest = std::max({-1, CadElements[0]->node1, CadElements[0]->node2});
  for (int32_t i = 0; i < count; i++)
    highest = std::max({highest, CadElements[i]->node1, CadElements[i]->node2});

  bool allocated = false;
  for (const auto& text : SystemDriverSlots.node_texts)
    if (text[0] != '*' && text[0] != ' ' && text[0] != '\0') allocated = true;
  if (!allocated)
    return WarnFromFrame(
        "Error, Monitoring Node(s) Not Allocated\nOR Digits Are Not Left-Justified");

  int32_t trace_nodes[kCadNodeTexts];
  TraceNodeNumbers(trace_nodes);

  int32_t n = 0;
  for (int32_t i = 0; i < count; i++) {
    const CadElementRecord& e = *CadElements[i];
    const float* p = CadValueRecords[i]->parameters;
    if (e.type == kCadDriver) {
      if (e.driver_kind < 0 || e.driver_kind > kDriverSlotCount)
        return WarnFromFrame("'Driver Type' Error");
      n++;
      continue;
    }
    const TestList list = TestsOf(e.type);
    for (int32_t t = 0; t < list.count; t++) {
      const ValueTest& test = list.tests[t];
      if (FailsInSchematic(e.type, test, p[test.param])) return WarnNumbered(test.message, n);
      if (test.advances) n++;
    }
    if (e.type == kCadFilterModule && p[3] == 3.0f) {
      if (Fails(kTestFilterQ, p[kTestFilterQ.param])) return WarnNumbered(kTestFilterQ.message, n);
      n++;
    }
  }

  return CheckNetworkStructure(trace_nodes, highest, nullptr, HasOpenPin);
}

}  // namespace kv
