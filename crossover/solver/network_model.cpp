// Builds the network model: the element list becomes passive branches (one incidence column
// each) and controlled-source ports (one column per port, the input terminal's column last);
// reference nets and nets that no branch touches keep no row; the rows keep the order of the
// nets. The build also plans the per-bin elimination: which entries each pivot updates once
// fill-in is counted, so that a bin touches only entries that can be non-zero.
#include "crossover/solver/network_model.h"

#include <algorithm>
#include <cstring>

#include "store/cad_store.h"
#include "crossover/schematic/filter_codes.h"
#include "crossover/solver/reference_network.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"

namespace kv {

TraceNodeEntry TraceNodeTable[kCadNodeTexts] = {};
NetworkModel ActiveNetwork = {};

namespace {

// One element of the list being built, whichever table it comes from.
struct ElementView {
  int32_t type;
  int32_t node1;
  int32_t node2;
  int32_t node3;
  int32_t driver_kind;
  const float* params;
  const CadValueRecord* record;
  const float* mode_params;
};

ElementView g_elements[kCadMaxElements];
int32_t g_element_count = 0;
uint8_t g_pattern[kSolverRows][kSolverRows];

void LoadElements(NetworkSource source) {
  g_element_count = 0;
  for (int32_t i = 0; i < kCadMaxElements; i++) {
    ElementView v{};
    if (source != NetworkSource::Reference) {
      CadValueRecord* const* values =
          source == NetworkSource::Schematic ? CadValueRecords : OptimizerValueRecords;
      if (CadElements == nullptr || CadValueRecords == nullptr || values == nullptr) break;
      const CadElementRecord& r = *CadElements[i];
      if (r.type < 1) break;
      v = {r.type,
           r.node1,
           r.node2,
           r.node3,
           r.driver_kind,
           values[i]->parameters,
           values[i],
           CadValueRecords[i]->parameters};
    } else {
      if (ReferenceNetworkElements == nullptr || ReferenceNetworkValues == nullptr) break;
      const int32_t* row = ReferenceNetworkElements[i];
      if (row[kRowType] < 1) break;
      v = {row[kRowType],  row[kRowNode1],      row[kRowNode2],
           row[kRowNode3], row[kRowDriverKind], ReferenceNetworkValues[i],
           nullptr,        ReferenceNetworkValues[i]};
    }
    g_elements[g_element_count++] = v;
  }
}

enum class BranchClass : uint8_t { None, Passive, Source, Input };

BranchClass ClassOf(int32_t type, const NetworkVariant& variant) {
  if ((type >= kCadResistorV && type <= kCadParallelRLCV) ||
      (type >= kCadSeriesRCH && type <= kCadParallelRLV))
    return BranchClass::Passive;
  if (type == kCadInput) return BranchClass::Input;
  const bool reference = variant.source == NetworkSource::Reference;
  if (type == kCadDriver)
    return reference || variant.drivers_are_branches ? BranchClass::Passive : BranchClass::None;
  if (type == kCadVariableResistorH || type == kCadVariableInductorH)
    return !reference && variant.variable_elements_are_branches ? BranchClass::Passive
                                                                : BranchClass::None;
  switch (type) {
    case kCadInvertingAmpRight:
    case kCadNonInvertingAmpRight:
    case kCadSuperComponent:
    case kCadInvertingAmpLeft:
    case kCadNonInvertingAmpLeft:
      return BranchClass::Source;
    case kCadDifferentialAmpRight:
    case kCadDifferentialAmpLeft:
    case kCadFilterModule:
      return reference ? BranchClass::None : BranchClass::Source;
    default:
      return BranchClass::None;
  }
}

bool IsGroundNetworkModel(int32_t type) {
  return type == kCadGround || type == kCadGroundLeft || type == kCadGroundRight;
}

// Ports of a source element in column order: input(s) first, the output last.
struct Ports {
  int32_t inputs[2];
  int32_t input_count;
  int32_t output;
};

Ports PortsOf(const ElementView& e) {
  switch (e.type) {
    case kCadInvertingAmpLeft:
    case kCadNonInvertingAmpLeft:
      return {{e.node2, -1}, 1, e.node1};
    case kCadDifferentialAmpRight:
      return {{e.node1, e.node3}, 2, e.node2};
    case kCadDifferentialAmpLeft:
      return {{e.node2, e.node3}, 2, e.node1};
    default:
      return {{e.node1, -1}, 1, e.node2};
  }
}

int32_t NodeCountOf(NetworkSource source) {
  int32_t count = source != NetworkSource::Reference ? CadNodeCount : ReferenceNetworkNodeCount;
  for (int32_t i = 0; i < g_element_count; i++) {
    const ElementView& e = g_elements[i];
    count = std::max({count, e.node1 + 1, e.node2 + 1});
    if (e.type == kCadDifferentialAmpRight || e.type == kCadDifferentialAmpLeft)
      count = std::max(count, e.node3 + 1);
  }
  return std::clamp(count, 0, kSolverRows);
}

bool OnNet(int32_t node, int32_t node_count) {
  return node >= 0 && node < node_count;
}

int32_t NetOrNone(int32_t node, int32_t node_count) {
  return OnNet(node, node_count) ? node : -1;
}

int32_t FindRoot(int32_t* parent, int32_t r) {
  while (parent[r] != r) r = parent[r] = parent[parent[r]];
  return r;
}

// A passive part other than a driver, set to Short, between two different nets.
bool IsShortedPart(const ElementView& e, const NetworkVariant& variant, int32_t node_count) {
  return ClassOf(e.type, variant) == BranchClass::Passive && e.type != kCadDriver &&
         e.params[14] == kCadStateShort && OnNet(e.node1, node_count) &&
         OnNet(e.node2, node_count) && e.node1 != e.node2;
}

// The walk over the shorted parts, leaves first: from the reference nets, then from the first
// net of each remaining group, outwards along the shorts, one step per net reached. A short
// that closes a loop of shorts gets no step and carries no current.
void PlanShortCurrents(NetworkModel& m, const bool* grounded, int32_t nets) {
  m.short_step_count = 0;
  bool any = false;
  for (int32_t j = 0; j < m.K && !any; j++) any = m.passive[j].shorted;
  if (!any) return;
  bool reached[kSolverRows] = {};
  int32_t queue[kSolverRows];
  ShortStep steps[kSolverRows];
  int32_t count = 0;
  auto spread = [&](int32_t start) {
    int32_t front = 0, back = 0;
    reached[start] = true;
    queue[back++] = start;
    while (front < back) {
      const int32_t net = queue[front++];
      for (int32_t j = 0; j < m.K; j++) {
        const PassiveBranch& b = m.passive[j];
        if (!b.shorted || (b.net_plus != net && b.net_minus != net)) continue;
        const int32_t other = b.net_plus == net ? b.net_minus : b.net_plus;
        if (reached[other]) continue;
        reached[other] = true;
        queue[back++] = other;
        steps[count++] = {other, net, j};
      }
    }
  };
  for (int32_t n = 0; n < nets; n++)
    if (grounded[n] && !reached[n]) spread(n);
  for (int32_t n = 0; n < nets; n++)
    if (!reached[n]) spread(n);
  for (int32_t k = count - 1; k >= 0; k--) m.short_steps[m.short_step_count++] = steps[k];
}

// The last input terminal whose node 2 is on a net, or -1.
int32_t ConnectedInput(int32_t node_count) {
  int32_t found = -1;
  for (int32_t i = 0; i < g_element_count; i++)
    if (g_elements[i].type == kCadInput && OnNet(g_elements[i].node2, node_count)) found = i;
  return found;
}

void Mark(int32_t row_a, int32_t row_b) {
  if (row_a >= 0 && row_b >= 0) g_pattern[row_a][row_b] = 1;
}

// The structure of the nodal matrix, then the fill of a natural-order elimination.
void PlanElimination(NetworkModel& m) {
  const int32_t n = m.N;
  for (int32_t r = 0; r < n; r++) std::memset(g_pattern[r], 0, static_cast<size_t>(n));
  for (int32_t j = 0; j < m.K; j++) {
    const PassiveBranch& b = m.passive[j];
    Mark(b.row_plus, b.row_plus);
    Mark(b.row_minus, b.row_minus);
    Mark(b.row_plus, b.row_minus);
    Mark(b.row_minus, b.row_plus);
  }
  for (int32_t s = 0; s < m.source_count; s++) {
    const SourceElement& e = m.sources[s];
    for (int32_t k = 0; k < e.input_count; k++) {
      Mark(e.input_rows[k], e.input_rows[k]);
      Mark(e.output_row, e.input_rows[k]);
    }
    Mark(e.output_row, e.output_row);
  }
  Mark(m.input_row, m.input_row);
  for (int32_t k = 0; k < n; k++)
    for (int32_t i = k + 1; i < n; i++) {
      if (!g_pattern[i][k]) continue;
      for (int32_t j = k + 1; j < n; j++)
        if (g_pattern[k][j]) g_pattern[i][j] = 1;
    }
  m.entry_count = 0;
  for (int32_t r = 0; r < n; r++)
    for (int32_t c = 0; c < n; c++)
      if (g_pattern[r][c]) m.entries[m.entry_count++] = static_cast<uint16_t>(r * kSolverRows + c);
  int32_t lower = 0, upper = 0;
  for (int32_t k = 0; k < n; k++) {
    m.lower_begin[k] = lower;
    m.upper_begin[k] = upper;
    for (int32_t i = k + 1; i < n; i++)
      if (g_pattern[i][k]) m.lower_rows[lower++] = static_cast<uint16_t>(i);
    for (int32_t j = k + 1; j < n; j++)
      if (g_pattern[k][j]) m.upper_cols[upper++] = static_cast<uint16_t>(j);
  }
  m.lower_begin[n] = lower;
  m.upper_begin[n] = upper;
}

// True when some group of rows joined by passive branches has no tie to a reference net, a
// source port or the input.
bool HasFloatingNets(const NetworkModel& m) {
  int32_t parent[kSolverRows];
  bool anchored[kSolverRows] = {};
  for (int32_t r = 0; r < m.N; r++) parent[r] = r;
  for (int32_t j = 0; j < m.K; j++) {
    const PassiveBranch& b = m.passive[j];
    if (b.row_plus >= 0 && b.row_minus >= 0)
      parent[FindRoot(parent, b.row_plus)] = FindRoot(parent, b.row_minus);
  }
  auto anchor = [&](int32_t r) {
    if (r >= 0) anchored[FindRoot(parent, r)] = true;
  };
  for (int32_t j = 0; j < m.K; j++) {
    const PassiveBranch& b = m.passive[j];
    if ((b.row_plus >= 0) != (b.row_minus >= 0)) anchor(std::max(b.row_plus, b.row_minus));
  }
  for (int32_t s = 0; s < m.source_count; s++) {
    for (int32_t k = 0; k < m.sources[s].input_count; k++) anchor(m.sources[s].input_rows[k]);
    anchor(m.sources[s].output_row);
  }
  anchor(m.input_row);
  for (int32_t r = 0; r < m.N; r++)
    if (!anchored[FindRoot(parent, r)]) return true;
  return false;
}

}  // namespace

int32_t ParseLeadingInteger(const char* field, size_t capacity) {
  size_t i = 0;
  while (i < capacity && (field[i] == ' ' || field[i] == '\t')) i++;
  bool negative = false;
  if (i < capacity && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
  int64_t value = 0;
  while (i < capacity && field[i] >= '0' && field[i] <= '9') {
    value = std::min<int64_t>(value * 10 + (field[i] - '0'), INT32_MAX);
    i++;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

void ParseTraceNodeTexts() {
  for (int32_t k = 0; k < kCadNodeTexts; k++) {
    const char* text = SystemDriverSlots.node_texts[k];
    TraceNodeEntry& t = TraceNodeTable[k];
    t = {0, 0.0f, 0};
    if (SystemDriverSlots.on_flags[k / 2] != 1 || text[0] == '*') continue;
    if (text[0] == '-') {
      t.node = ParseLeadingInteger(text, kCadNodeTextBytes);
      if (t.node < 0) t.node = -t.node;
      t.sign = -1.0f;
    } else {
      t.node = ParseLeadingInteger(text, kCadNodeTextBytes);
      t.sign = 1.0f;
    }
    t.row = t.node;
  }
}

NetworkSize MeasureNetwork(const NetworkVariant& variant) {
  LoadElements(variant.source);
  const int32_t node_count = NodeCountOf(variant.source);
  NetworkSize size{0, node_count};
  for (int32_t i = 0; i < g_element_count; i++) {
    const ElementView& e = g_elements[i];
    switch (ClassOf(e.type, variant)) {
      case BranchClass::Passive:
        size.branches += 1;
        break;
      case BranchClass::Source:
        size.branches += PortsOf(e).input_count + 1;
        break;
      default:
        break;
    }
  }
  if (ConnectedInput(node_count) >= 0) size.branches += 1;
  return size;
}

bool NetworkFitsWorkspace(NetworkSize size) {
  return size.branches + 4 <= kSolverRows && size.branches + size.nets <= kSolverRows;
}

int32_t BuildNetworkModel(const NetworkVariant& variant) {
  NetworkModel& m = ActiveNetwork;
  m.built = false;
  if (!NetworkFitsWorkspace(MeasureNetwork(variant))) return kNetworkTooLarge;
  // MeasureNetwork has loaded the element list.
  m.variant = variant;
  m.node_count = NodeCountOf(variant.source);
  const int32_t nets = m.node_count;

  bool reference[kSolverRows] = {};
  bool touched[kSolverRows] = {};
  bool grounded[kSolverRows] = {};  // a ground symbol's own net
  for (int32_t i = 0; i < g_element_count; i++)
    if (IsGroundNetworkModel(g_elements[i].type) && OnNet(g_elements[i].node1, nets))
      reference[g_elements[i].node1] = grounded[g_elements[i].node1] = true;

  const int32_t input = ConnectedInput(nets);
  m.input_element = input;
  m.input_node = input >= 0 ? std::max(g_elements[input].node1, g_elements[input].node2) : -1;

  // Which nets a branch or port touches.
  for (int32_t i = 0; i < g_element_count; i++) {
    const ElementView& e = g_elements[i];
    const BranchClass c = ClassOf(e.type, variant);
    if (c == BranchClass::Passive) {
      if (OnNet(e.node1, nets) && OnNet(e.node2, nets) && e.node1 != e.node2)
        touched[e.node1] = touched[e.node2] = true;
    } else if (c == BranchClass::Source) {
      const Ports p = PortsOf(e);
      for (int32_t k = 0; k < p.input_count; k++)
        if (OnNet(p.inputs[k], nets)) touched[p.inputs[k]] = true;
      if (OnNet(p.output, nets)) touched[p.output] = true;
    }
  }
  if (input >= 0) touched[g_elements[input].node2] = true;

  // Components set to Short join their nets: a group takes the row of its lowest net, and is
  // reference, or touched, when any of its nets is.
  int32_t group[kSolverRows];
  for (int32_t n = 0; n < nets; n++) group[n] = n;
  for (int32_t i = 0; i < g_element_count; i++)
    if (IsShortedPart(g_elements[i], variant, nets))
      group[FindRoot(group, g_elements[i].node1)] = FindRoot(group, g_elements[i].node2);
  for (int32_t n = 0; n < nets; n++) {
    const int32_t root = FindRoot(group, n);
    reference[root] = reference[root] || reference[n];
    touched[root] = touched[root] || touched[n];
  }
  m.N = 0;
  for (int32_t n = 0; n < kSolverRows; n++) m.row_of_net[n] = -1;
  for (int32_t n = 0; n < nets; n++) {
    const int32_t root = FindRoot(group, n);
    if (!touched[root] || reference[root] || m.row_of_net[n] >= 0) continue;
    // The first net of a group takes the row for all of them.
    for (int32_t k = n; k < nets; k++)
      if (FindRoot(group, k) == root) m.row_of_net[k] = m.N;
    m.net_of_row[m.N++] = n;
  }
  auto row = [&](int32_t net) { return OnNet(net, nets) ? m.row_of_net[net] : -1; };

  // Branches in column order: passive, then the source ports, the input last.
  m.K = 0;
  m.source_count = 0;
  int32_t ports = 0;
  for (int32_t i = 0; i < g_element_count; i++) {
    const ElementView& e = g_elements[i];
    const BranchClass c = ClassOf(e.type, variant);
    if (c == BranchClass::Passive) {
      PassiveBranch& b = m.passive[m.K++];
      b = {i, e.type, -1, -1, e.params, nullptr, e.driver_kind, -1, -1, false};
      if (e.type == kCadDriver && variant.curves == nullptr)
        b.driver = DriverRecordOfKind(e.driver_kind);
      if (OnNet(e.node1, nets) && OnNet(e.node2, nets) && e.node1 != e.node2) {
        b.net_plus = std::min(e.node1, e.node2);
        b.net_minus = std::max(e.node1, e.node2);
        b.shorted = IsShortedPart(e, variant, nets);
        if (!b.shorted) {
          b.row_plus = row(b.net_plus);
          b.row_minus = row(b.net_minus);
        }
      }
    } else if (c == BranchClass::Source) {
      const Ports p = PortsOf(e);
      SourceElement& s = m.sources[m.source_count++];
      s = {i,
           e.type,
           p.input_count,
           {row(p.inputs[0]), -1},
           row(p.output),
           e.params,
           e.record,
           e.mode_params,
           {NetOrNone(p.inputs[0], nets), -1},
           NetOrNone(p.output, nets)};
      if (variant.curves != nullptr && e.record != nullptr) s.record = variant.curves->transfers[i];
      if (p.input_count == 2) {
        s.input_rows[1] = row(p.inputs[1]);
        s.input_nets[1] = NetOrNone(p.inputs[1], nets);
      }
      ports += p.input_count + 1;
    }
  }
  m.L = ports + (input >= 0 ? 1 : 0);
  m.B = m.K + m.L;
  m.input_row = input >= 0 ? row(g_elements[input].node2) : -1;
  m.input_net = input >= 0 ? g_elements[input].node2 : -1;
  PlanShortCurrents(m, grounded, nets);
  m.output_node = ReferenceNetworkOutputNode;
  m.output_row = variant.source == NetworkSource::Reference ? row(ReferenceNetworkOutputNode) : -1;

  // Incidence: +1 at the lower-numbered net of a passive branch, -1 at the higher; -1 at the
  // net of each source port (its +1 stood in a reference row).
  SolverWorkspaceStore& ws = SolverWorkspace;
  for (int32_t r = 0; r < m.N; r++) std::fill(ws.A[r], ws.A[r] + m.B, 0);
  for (int32_t j = 0; j < m.K; j++) {
    if (m.passive[j].row_plus >= 0) ws.A[m.passive[j].row_plus][j] = 1;
    if (m.passive[j].row_minus >= 0) ws.A[m.passive[j].row_minus][j] = -1;
  }
  int32_t column = m.K;
  for (int32_t s = 0; s < m.source_count; s++) {
    const SourceElement& e = m.sources[s];
    for (int32_t k = 0; k < e.input_count; k++, column++)
      if (e.input_rows[k] >= 0) ws.A[e.input_rows[k]][column] = -1;
    if (e.output_row >= 0) ws.A[e.output_row][column] = -1;
    column++;
  }
  if (input >= 0 && m.input_row >= 0) ws.A[m.input_row][column] = -1;
  SplitIncidenceColumns(ws, m.K, m.B, m.N);
  TransposeIncidence(ws, m.N, m.K);
  TransposeSourceIncidence(ws, m.N, m.L);
  std::fill(ws.F, ws.F + std::max(m.L, 1), 0.0f);
  if (input >= 0) ws.F[m.L - 1] = variant.source_value;
  for (int32_t j = 0; j < m.K; j++) {
    std::fill(ws.C4[j], ws.C4[j] + m.K, ComplexPair{0.0f, 0.0f});
    ws.V5[j] = {0.0f, 0.0f};
  }

  if (variant.source != NetworkSource::Reference)
    for (TraceNodeEntry& t : TraceNodeTable) t.row = t.sign != 0.0f ? row(t.node) : -1;

  PlanElimination(m);
  m.floating = HasFloatingNets(m);
  m.built = true;
  m.build_count++;
  return kNetworkBuilt;
}

int32_t BuildNetworkModel() {
  return BuildNetworkModel(NetworkVariant{});
}

bool SuperElementByMagnitude(const float* params, SuperElementCoupling coupling) {
  if (params[12] == 1.0f) return false;
  return !(coupling == SuperElementCoupling::DelayElementsWhole && params[12] == 0.0f &&
           params[3] == static_cast<float>(kSuperDelayElement));
}

}  // namespace kv
