// The network model every crossover solve builds once before its frequency loop: the element
// list as passive branches and source ports, the incidence matrices on the solver workspace,
// the nets that keep a row of the nodal matrix, the trace node table, and the plan of the
// per-bin solve (where each element stamps, and the fill pattern of the elimination). The
// per-bin solution of nodal_solve.h reads this plan and never changes it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "store/cad_labels.h"  // DriverRecordOfKind
#include "records/circuit_image.h"
#include "records/driver_record.h"
#include "numerics/solver_kernel.h"

namespace kv {

// ---- Trace node table ---------------------------------------------------------------------
// One entry per node text of SystemDriverSlots (trace p owns texts 2p and 2p + 1): the net it
// names, its sign (+1, -1 for a leading "-", 0 for "*" or a trace that is off) and the row of
// that net in the nodal matrix after the build (-1 when the net keeps no row: it reads 0 V).
struct TraceNodeEntry {
  int32_t node;
  float sign;
  int32_t row;
};
extern TraceNodeEntry TraceNodeTable[kCadNodeTexts];

// The leading integer of a text field as atoi reads it (blanks, an optional sign, digits; no
// digits gives 0), never reading past the field.
int32_t ParseLeadingInteger(const char* field, size_t capacity);

// Fills node and sign of every TraceNodeTable entry from SystemDriverSlots and sets row to the
// node number; the build maps the rows.
void ParseTraceNodeTexts();

// ---- Variants -----------------------------------------------------------------------------
// Where the elements come from: the schematic's element and value records, ReferenceNetwork
// (the super-component's sub-network, with its own branch rules), or the schematic's elements
// with the optimizer's working copy of the values (OptimizerValueRecords: parameters and stored
// super-component transfers; a super-component's mode, never a variable, stays the
// schematic's own).
enum class NetworkSource : uint8_t { Schematic, Reference, OptimizerWorkingCopy };

// The curves of a solve on another frequency list than FrequencyGrid (the Zoom Window): a
// driver element of kind d (0..5) takes its impedance from impedance_real[d] and
// impedance_imag[d] at the point, and a schematic super-component its transfer from the record
// of its element position in `transfers`. A null array leaves the driver open.
struct PointCurveSet {
  const float* impedance_real[kDriverSlotCount + 1];
  const float* impedance_imag[kDriverSlotCount + 1];
  CadValueRecord* const* transfers;
};

// How a schematic super-component's stored transfer H enters its coupling G H e^(-j 2 pi f tau).
enum class SuperElementCoupling : uint8_t {
  // The whole complex H with "Min. Phase" (value 12 = 1); otherwise its magnitude alone.
  MinimumPhaseOption,
  // As above, and also the whole H for a "Delay Element" (configuration 15) whose value 12 is 0:
  // the digital filter's design, which needs no centring for a plain delay.
  DelayElementsWhole,
};

// What distinguishes the solves that share the engine.
struct NetworkVariant {
  NetworkSource source = NetworkSource::Schematic;
  float source_resistance = 0.001f;             // ohm, in series with the input terminal's source
  float source_value = 1.0f;                    // volt, SourceVectorF[L - 1]
  bool drivers_are_branches = false;            // type 14 as passive branches (driver solves)
  bool variable_elements_are_branches = false;  // types 16 and 19 (input impedance solve)
  bool single_precision_admittances = false;    // input impedance and sub-network solves
  bool branch_currents = true;                  // fill VectorV4 at every bin
  const PointCurveSet* curves = nullptr;        // null: the records' own curves on FrequencyGrid
  SuperElementCoupling super_coupling = SuperElementCoupling::MinimumPhaseOption;
  float open_siemens = 1e-10f;                  // a passive part set to Open
  // Above 0 with drivers_are_branches: every driver element is a plain resistor of this many
  // ohms (a Short or Open state honoured like any passive part's) and no driver record is read;
  // 0 makes every driver element a short. Below 0 (the default) drivers take their records.
  double driver_load_ohms = -1.0;
};

// Whether a super-component with these parameters is taken by the magnitude of its stored
// transfer under `coupling`.
bool SuperElementByMagnitude(const float* params, SuperElementCoupling coupling);

// ---- The model ----------------------------------------------------------------------------
struct PassiveBranch {
  int32_t element;
  int32_t type;
  int32_t row_plus;   // row of the lower-numbered net (+1 in the incidence), -1 none
  int32_t row_minus;  // row of the higher-numbered net (-1 in the incidence), -1 none
  const float* params;
  const DriverRecord* driver;  // the record a driver element's kind selects, else null
  int32_t driver_kind;         // a driver element's kind (the PointCurveSet's group)
  int32_t net_plus;            // the lower-numbered net, -1 none
  int32_t net_minus;           // the higher-numbered net, -1 none
  bool shorted;                // a part set to Short: its nets are one row, it touches none
};

// A controlled source: its input ports and its output port, each a row (-1 when the port's
// net is a reference net), in the port order of its incidence columns.
struct SourceElement {
  int32_t element;
  int32_t type;
  int32_t input_count;    // 1, or 2 for the differential amplifiers
  int32_t input_rows[2];  // non-inverting first for the differential amplifiers
  int32_t output_row;
  const float* params;
  const CadValueRecord* record;  // schematic super-components: the stored transfer
  const float* mode_params;      // whose value 12 picks the coupling: the schematic's record
  int32_t input_nets[2];
  int32_t output_net;
};

// One step of the walk that gives the currents of shorted parts after a solve: the short
// `branch` joins `net` to `toward`, the net nearer the root of its group (a reference net when
// the group holds one). The walk lists the nets leaves first.
struct ShortStep {
  int32_t net;
  int32_t toward;
  int32_t branch;
};

struct NetworkModel {
  NetworkVariant variant;
  int32_t node_count;               // nets before ground removal
  int32_t K;                        // passive branches
  int32_t L;                        // source rows (ports and the input)
  int32_t B;                        // K + L
  int32_t N;                        // rows of the nodal matrix
  int32_t input_element;            // the input terminal's element index, -1 none
  int32_t input_node;               // the larger of its node 1 and node 2
  int32_t input_row;                // the row of its net, -1 when that net keeps none
  int32_t input_net;                // the net of its node 2, -1 none
  int32_t output_node;              // sub-network: the output node of ReferenceNetwork
  int32_t output_row;               // and its row, -1 none
  int32_t row_of_net[kSolverRows];  // -1: a reference net or a net that no branch touches
  int32_t net_of_row[kSolverRows];
  PassiveBranch passive[kSolverRows];
  int32_t source_count;
  SourceElement sources[kSolverRows];
  // Elimination plan in row order, without pivot search: for pivot k, the rows below it and
  // the columns right of it that are not structurally zero once fill-in is counted.
  int32_t lower_begin[kSolverRows + 1];
  int32_t upper_begin[kSolverRows + 1];
  uint16_t lower_rows[kSolverRows * kSolverRows / 2];
  uint16_t upper_cols[kSolverRows * kSolverRows / 2];
  // Every entry of the nodal matrix that a bin may make non-zero, as row x 256 + column.
  int32_t entry_count;
  uint16_t entries[kSolverRows * kSolverRows];
  // A group of nets joined by branches but tied neither to a reference net nor to a source:
  // the nodal matrix is singular whatever the values, so every bin is a nodal failure.
  bool floating;
  // Components set to Short merge their nets into one row; the walk that recovers their currents.
  int32_t short_step_count;
  ShortStep short_steps[kSolverRows];
  bool built;
  uint32_t build_count;  // counts the builds, so that the bin solve can tell a new network
};
extern NetworkModel ActiveNetwork;

// Results of the build.
constexpr int32_t kNetworkBuilt = 0;
constexpr int32_t kNetworkTooLarge = 1;  // more branches or nets than the workspace holds

// Counts what the element list of `variant.source` would need: branches B and nets. The
// workspace holds networks with B + 4 <= 256 and B + nets <= 256.
struct NetworkSize {
  int32_t branches;
  int32_t nets;
};
NetworkSize MeasureNetwork(const NetworkVariant& variant);
bool NetworkFitsWorkspace(NetworkSize size);

// Builds the model of the current element list for `variant` into ActiveNetwork and the
// incidence fields of SolverWorkspace (IncidenceA keeps the K passive columns, IncidenceA2
// the L source columns with the input last, and their transposes; SourceVectorF[L - 1] is the
// source value) and maps TraceNodeTable's rows. Several ground symbols on one net make one
// reference net; a net keeps a row only when a branch or port touches it and it is not a
// reference net, so a net that holds only a monitoring marker drops out. A passive part set
// to Short (not a driver) joins its two nets: they share one row (or are all reference when
// one of them is), exactly, and the part touches no row. An element whose
// pins share one net, or that has an open pin, carries no current and touches no row (it
// keeps its branch number). Returns kNetworkBuilt, or kNetworkTooLarge without touching the
// workspace.
int32_t BuildNetworkModel(const NetworkVariant& variant);
int32_t BuildNetworkModel();  // the transfer solve's variant (all defaults)

}  // namespace kv
