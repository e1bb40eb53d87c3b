// The crossover selector's inputs over the working design values, the plan type every
// crossover generator fills, the step that carries a plan out, the two placeholder alignments
// and the transient-perfect dialog's openers.
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "crossover/networks/crossover_generators.h"
#include "crossover/networks/crossover_templates.h"
#include "crossover/networks/filter_gen_blocks.h"
#include "crossover/networks/filter_inputs.h"
#include "store/cad_store.h"
#include "data/driver_file.h"
#include "records/component_value_ranges.h"
#include "records/record_text.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_filter_blocks.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "shell/window_handles.h"

namespace kv {

// Indexed by the kXover codes, so the row order is fixed: entry 3, for example, has to stay the
// text for kXoverButterworth.
const char* const kCrossoverAlignmentTexts[kCrossoverAlignmentCount] = {
    "All-Pass selected",         "Bessel selected",      "Bullock selected",
    "Butterworth selected",      "Linkwitz selected",    "Butterworth-Type selected",
    "Bessel-Type selected",      "TP Active 2-nd Order", "Notched",
    "TP Passive 2-nd,4-th Order"};

// Indexed by configuration. Passive entries run by order within ways, as CrossoverWays expects:
// entry 9 gives 9 / 4 + 2 = 4 ways and order 9 % 4 + 1 = 2, the 4-way 12 dB/oct text.
const char* const kCrossoverConfigurationTexts[kCrossoverConfigurationCount] = {
    "2-Way Passive, 6dB/oct",  "2-Way Passive, 12dB/oct", "2-Way Passive, 18dB/oct",
    "2-Way Passive, 24dB/oct", "3-Way Passive, 6dB/oct",  "3-Way Passive, 12dB/oct",
    "3-Way Passive, 18dB/oct", "3-Way Passive, 24dB/oct", "4-Way Passive, 6dB/oct",
    "4-Way Passive, 12dB/oct", "4-Way Passive, 18dB/oct", "4-Way Passive, 24dB/oct",
    "5-Way Passive, 6dB/oct",  "5-Way Passive, 12dB/oct", "5-Way Passive, 18dB/oct",
    "5-Way Passive, 24dB/oct", "2-Way Active, 12dB/oct",  "3-Way Active, 12dB/oct",
    "4-Way Active, 12dB/oct",  "5-Way Active, 12dB/oct"};

// References, not copies: an assignment here changes WorkingDesign itself, and a change to
// WorkingDesign shows here without a reload.
int32_t& CrossoverAlignment = WorkingDesign.designer_selections[0];
int32_t& CrossoverConfiguration = WorkingDesign.designer_selections[1];
char (&CrossoverFrequencyTexts)[6][kCrossoverTextBytes] = WorkingDesign.crossover_frequency_texts;
char CrossoverLoadTexts[5][kCrossoverTextBytes] = {"8.0", "8.0", "8.0", "8.0", "8.0"};

namespace {

// The length is bounded by the array, so a text that fills all 11 bytes without a terminator is
// not read past its end.
float Convert(const char (&text)[kCrossoverTextBytes]) {
  return ConvertFilterText(std::string_view(text, strnlen(text, kCrossoverTextBytes)));
}

void Message(const char* text, bool owner_frame) {
  const plat::Hwnd owner = owner_frame ? FrameWindow : WindowHandleTable[kWinCadEditor];
  WarnUser(owner, text);
}

}  // namespace

// Configuration 3 is the 2-way passive 24 dB/oct network. Only the first four frequency rows are
// written; the spare rows 4 and 5 keep their contents.
void SetDefaultCrossoverInputs() {
  CrossoverAlignment = kXoverButterworth;
  CrossoverConfiguration = 3;
  const char* const f[4] = {"30.0", "300.0", "3000.0", "30000.0"};
  for (int32_t k = 0; k < 4; ++k) CopyFieldText(CrossoverFrequencyTexts[k], f[k]);
  for (auto& rl : CrossoverLoadTexts) CopyFieldText(rl, "8.0");
}

// Examples: 6 gives 6 / 4 + 2 = 3 ways and 18 gives 18 - 14 = 4. The range is not checked here, so
// PlanStandardCrossover rejects codes outside 0..19 before it calls this.
int32_t CrossoverWays(int32_t configuration) {
  if (configuration >= 16) return configuration - 14;
  return configuration / 4 + 2;
}

bool CrossoverIsActive(int32_t configuration) {
  return configuration >= 16;
}

// Converts all four frequencies and five loads whatever the configuration, and judges none of
// them; the Plan functions do that. The ratio is the filter inputs' qo value.
CrossoverGenInputs CurrentCrossoverGenInputs() {
  CrossoverGenInputs in;
  in.configuration = CrossoverConfiguration;
  for (int32_t k = 0; k < 4; ++k) in.f[k] = Convert(CrossoverFrequencyTexts[k]);
  for (int32_t k = 0; k < 5; ++k) in.rl[k] = Convert(CrossoverLoadTexts[k]);
  in.r_load = FilterDesignInputs.r_load;
  in.ro = FilterDesignInputs.ro_active;
  in.co = FilterDesignInputs.co_active;
  in.ratio = FilterDesignInputs.qo;
  return in;
}

// Narrowing to float happens here, so AllFinite tests the number that will be stored, not the
// wider double. Writes past the capacity are dropped.
void CrossoverPlan::Set(int32_t row, int32_t field, double value) {
  if (count >= kCrossoverPlanMaxWrites) return;
  writes[count++] = {row, field, static_cast<float>(value)};
}

// Scans to the end so that the last match wins, as it does when ApplyCrossoverPlan writes the plan
// in order.
float CrossoverPlan::Value(int32_t row, int32_t field) const {
  float v = 0;
  for (int32_t i = 0; i < count; ++i)
    if (writes[i].row == row && writes[i].field == field) v = writes[i].value;
  return v;
}

bool CrossoverPlan::AllFinite() const {
  return PlanWritesFinite(writes.data(), count);
}

// The checks on the plan come before the read, so a refused, unbuilt or non-finite plan leaves the
// paste buffer as it was. Since an unbuilt configuration also returns 0, that result alone does
// not prove a network was loaded.
int32_t ApplyCrossoverPlan(const CrossoverPlan& plan) {
  if (plan.Refused()) {
    Message(plan.message, plan.message_owner_frame);
    return 1;
  }
  if (plan.NotImplemented()) {
    Message(kMsgNotInRelease, false);
    return 0;
  }
  if (!plan.AllFinite()) {
    Message(kMsgDataError, false);
    return 1;
  }
  // The read must precede the writes: the template supplies the elements, and the plan only
  // replaces value fields in them.
  if (ReadCrossoverTemplate(plan.template_name) != 0) return 1;
  for (int32_t i = 0; i < plan.count; ++i) {
    const FilterValueWrite& w = plan.writes[i];
    // A write outside the value table is skipped and the rest of the plan still goes in.
    if (w.row < 0 || w.row >= kCadMaxElements || w.field < 0 || w.field >= kCadValueParameters)
      continue;
    CadPasteBuffer.values[w.row].parameters[w.field] = w.value;
  }
  // Frequencies or loads at the far ends of their edits can ask for a part no file takes back
  // (a 0.02-pF capacitor for 98.7 kHz on 1 Gohm): that part is named and nothing is left to paste.
  if (const std::string fault = CheckComponentValues(
          CadPasteBuffer.elements, CadPasteBuffer.element_count, CadPasteBuffer.values);
      !fault.empty()) {
    CadPasteBuffer.element_count = 0;
    CadPasteBuffer.wire_count = 0;
    Message(fault.c_str(), false);
    return 1;
  }
  return 0;
}

int32_t ReportAllPassNotImplemented() {
  Message(kMsgNotInRelease, false);
  return 0;
}

int32_t ReportBesselTypeNotImplemented() {
  Message(kMsgNotInRelease, false);
  return 0;
}

int32_t OpenTpCrossoverBlock(plat::Hwnd parent) {
  return plat::DialogBox(TPCrossoverTemplate(), parent, TPCrossover);
}

// The network is built only from figures "Done" accepted; leaving the dialog otherwise builds
// nothing.
int32_t OpenTpActiveCrossover(plat::Hwnd parent) {
  if (OpenTpCrossoverBlock(parent) != kTpDone) return 1;
  return BuildTpActiveCrossover();
}

}  // namespace kv
