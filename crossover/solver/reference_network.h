// The reference filter network: a scratch circuit of one built-in filter that the optimizer
// targets and the super-components solve, its template reader, the generator inputs and the
// plan/apply machinery shared by the reference generators. Element rows are in the
// CadElementRecord layout (15 words), value rows hold the first 15 parameters; both tables are
// the global store's ReferenceNetworkElements and ReferenceNetworkValues (256 rows each).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "records/circuit_image.h"

namespace kv {

// Words of an element row.
constexpr int32_t kRowType = 4;
constexpr int32_t kRowNode1 = 5;
constexpr int32_t kRowNode2 = 6;
constexpr int32_t kRowNode3 = 10;
constexpr int32_t kRowDriverKind = 11;

constexpr int32_t kReferenceRows = 256;
constexpr int32_t kReferenceTemplateRows = 128;
constexpr int32_t kReferenceRowWords = 15;
constexpr int32_t kReferenceTemplateBytes = 82976;

extern int32_t ReferenceNetworkNodeCount;   // nets of the generated filter
extern int32_t ReferenceNetworkOutputNode;  // the net whose voltage is the filter's output

// The generators' alignment, type and cut-off texts ("4500.0" and "450.0" at start-up).
struct ReferenceFilterSettingsRecord {
  int32_t alignment;
  int32_t filter_type;
  char low_pass[kCadNodeTextBytes];
  char high_pass[kCadNodeTextBytes];
};
extern ReferenceFilterSettingsRecord ReferenceFilterSettings;

// The generator inputs shared with the filter selector: Ro(active) ohm, Co(active) uF, Qo and
// R(load) ohm.
struct FilterDesignInputsRecord {
  float ro_active;
  float co_active;
  float qo;
  float r_load;
};
extern FilterDesignInputsRecord FilterDesignInputs;

// The frequencies the last reference generator converted: the cut-offs in Hz, or 2 pi times
// them where the generator's formulas use angular frequency, and the band-pass centre.
struct ReferenceFrequenciesRecord {
  float low_pass;
  float high_pass;
  float centre;
};
extern ReferenceFrequenciesRecord ReferenceFrequencies;

// Messages of the generators (warning icon, owner the frame window).
inline constexpr const char* kRefMsgLoad = "Please enter R(passive load)";
inline constexpr const char* kRefMsgLowPass = "Please enter Low-Pass cut-off frequency";
inline constexpr const char* kRefMsgHighPass = "Please enter High-Pass cut-off frequency";
inline constexpr const char* kRefMsgBandPass = "Please enter cut-off frequency";
inline constexpr const char* kRefMsgOrder = "High-pass Frequency Must Be Lower Then Low-Pass";
inline constexpr const char* kRefMsgRo = "Please enter Ro(active)";
inline constexpr const char* kRefMsgCo = "Please enter Co(active)";
inline constexpr const char* kRefMsgNotImplemented = "Option Not Implemented";
inline constexpr const char* kRefMsgTooClose = "Low-Pass and High-pass frequencies too close !";
inline constexpr const char* kRefMsgCheckQo = "Please Check Qo";
inline constexpr const char* kRefMsgReduceQo = "Reduce Qo";
inline constexpr const char* kRefMsgReduceQf = "Reduce Qf";
// The template reader's message (information icon).
inline constexpr const char* kRefMsgTemplate = "ERROR Reading OPT File";

// Sets every cell of the 256 element rows and 256 value rows to zero; the node count and the
// output node stay. Returns 0.
int32_t ClearReferenceTables();

// Reads BaseDirectory + `name` (a ".FLT" template) and takes its node count, the output node
// (the leading integer of driver 1's "from" text) and element rows 0..127; value rows are not
// touched. 0, or 1 after "ERROR Reading OPT File" when the file cannot be opened, is not
// exactly 82,976 bytes long, fails the schematic check of its rows (CheckTemplateImage) or
// names an output node outside 0..255; a refused file changes nothing.
int32_t ReadReferenceTemplate(const char* name);

// ---- Plans --------------------------------------------------------------------------------
// What a generator computed for one set of inputs, before anything is written: the template,
// the value cells, and the refusal. No template and no message: the type is not built.
constexpr int32_t kRefPlanMaxWrites = 64;
struct RefWrite {
  int32_t row;
  int32_t column;
  float value;
};
struct ReferencePlan {
  const char* template_name = nullptr;
  const char* message = nullptr;  // with a template: shown after the read and the writes
  int32_t output_node = -1;       // >= 0 replaces the template's output node
  int32_t count = 0;
  std::array<RefWrite, kRefPlanMaxWrites> writes{};

  void Set(int32_t row, int32_t column, double value);
  void R(int32_t row, double ohm) { Set(row, 0, ohm); }
  void L(int32_t row, double mh) { Set(row, 1, mh); }
  void C(int32_t row, double uf) { Set(row, 2, uf); }
  void Rs(int32_t row, double ohm = 1e-7) { Set(row, 0, ohm); }
  void Amp(int32_t row) {
    Set(row, 0, 1.0);
    Set(row, 1, 1000.0);
    Set(row, 2, 0.0001);
  }
  // The last value planned for (row, column), 0 when none; `found` tells whether there was one.
  float Value(int32_t row, int32_t column, bool* found = nullptr) const;
  bool Refused() const { return template_name == nullptr; }
};
ReferencePlan RefuseWith(const char* message);
ReferencePlan NotImplemented();

// The inputs of a plan: the two cut-off texts, R(load), Ro, Co, Qo and the filter type; the
// validation fills the frequencies (Hz) and the planners may overwrite them (angular
// frequency, as the generators leave them).
struct ReferenceInputs {
  const char* low_text = "";
  const char* high_text = "";
  float load = 0.0f;
  float ro = 0.0f;
  float co = 0.0f;
  float qo = 0.0f;
  int32_t type = 0;
  float f_low = 0.0f;
  float f_high = 0.0f;
  float fc = 0.0f;
};
// The current inputs (settings texts and FilterDesignInputs).
ReferenceInputs CurrentReferenceInputs();

// Clears the tables, reads the template, writes the values and
// shows the plan's message; stores the inputs' frequencies and Ro/Co back. 0, or 1 after the
// message (refusal, "Option Not Implemented" or the reader's).
int32_t ApplyReferencePlan(const ReferencePlan& plan, const ReferenceInputs& in);

// ---- Generators (planners are pure; generators plan and apply) ---------------------------
ReferencePlan PlanAllPassReference(ReferenceInputs& in);
ReferencePlan PlanBesselReference(ReferenceInputs& in, bool bessel_type);
ReferencePlan PlanBullockReference(ReferenceInputs& in);
ReferencePlan PlanButterworthReference(ReferenceInputs& in, bool butterworth_type);
ReferencePlan PlanLinkwitzReference(ReferenceInputs& in);
ReferencePlan PlanButterworthQoReference(ReferenceInputs& in);
// The two-way block from the block's figures: crossover, filter Q, low-pass and high-pass
// cut-offs (Hz), equalizer gain and Q.
struct TpReferenceFigures {
  float crossover_hz, filter_q, lowpass_hz, highpass_hz, eq_gain, eq_q;
};
ReferencePlan PlanTpActiveReference(int32_t type, const TpReferenceFigures& f);

// The generators of the built-in alignments, by alignment code 0..15 (null where a code has
// none). Each builds its alignment's filter for the current settings into the reference
// network and returns 0, or shows its warning and returns 1. They belong to the built-in
// networks above the solver, which install them at start-up (InstallBuiltInReferenceGenerators).
using ReferenceGenerator = int32_t (*)();
constexpr int32_t kReferenceAlignmentCodes = 16;
void InstallReferenceGenerators(const ReferenceGenerator (&generators)[kReferenceAlignmentCodes]);
// The installed generator of `alignment`, or null (none installed, or a code outside 0..15).
ReferenceGenerator ReferenceGeneratorOf(int32_t alignment);

// The optimizer pages' dispatch: runs the generator of `alignment` (0..15) for the current
// settings. Alignments 14 and 15 run none and give 0 (their targets come from the target
// pairs); 8 to 11, 13 and codes outside 0..15 show "Option Not Implemented" and give 1.
int32_t RunReferenceGenerator(int32_t alignment);

// ---- Shared by the planners ---------------------------------------------------------------
// Type groups of the validation.
struct ReferenceGroups {
  std::initializer_list<int32_t> low, high, band;
};
// Runs the group validation: the first failing check's message, or null. `test_ro_co` adds
// the Ro and Co checks. Fills f_low, f_high and fc.
const char* ValidateReferenceInputs(ReferenceInputs& in, const ReferenceGroups& groups,
                                    bool test_ro_co);
// The divisions of a generator that does not test its load, Ro or Co: the message for a
// passive type with R(load) 0 or less, or an active type without Ro or Co; null when fine.
const char* CheckDivisors(const ReferenceInputs& in);
bool IsActiveReferenceType(int32_t type);

}  // namespace kv
