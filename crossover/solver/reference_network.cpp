// The reference network's tables and counts, its template reader, the generator inputs, the
// shared validation of the reference generators and the step that applies a plan.
#include "crossover/solver/reference_network.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "crossover/solver/network_model.h"
#include "data/project_file.h"
#include "records/record_text.h"
#include "platform/file_io.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "store/global_store.h"

namespace kv {

// Holds a scratch filter network that is filled in two steps: circuit rows come from a template
// file, component values from a plan computed beforehand. Inputs are copied from the settings, a
// validation turns the cut-off texts into frequencies, and applying the finished plan clears the
// tables, reads the template and only then writes the values. The element and value tables live in
// the global store and may be null, in which case the steps that touch them are skipped.
// Generators are reached through a table that must be installed first; until then their alignments
// are answered as not implemented.
int32_t ReferenceNetworkNodeCount = 0;
int32_t ReferenceNetworkOutputNode = 0;
ReferenceFilterSettingsRecord ReferenceFilterSettings = {3, 1, "4500.0", "450.0"};
// In field order: Ro 20000 ohm, Co 0.02 uF, Qo 0.333 and R(load) 8 ohm.
FilterDesignInputsRecord FilterDesignInputs = {20000.0f, 0.02f, 0.333f, 8.0f};
ReferenceFrequenciesRecord ReferenceFrequencies = {};

namespace {

// Template offsets the reader takes.
constexpr int32_t kNodeCountAt = 4;
constexpr int32_t kOutputTextAt = 12;
constexpr int32_t kOutputTextBytes = 10;
// The element rows end the file: 75296 + 128 rows * 15 words * 4 bytes = 82976, exactly
// kReferenceTemplateBytes, so the exact size check keeps the row copy inside the buffer.
constexpr int32_t kElementRowsAt = 75296;
constexpr int32_t kWireRowsAt = 32;

// A cut-off text read whole against the filters' frequency range; NaN for any other text, which
// the checks below refuse as no cut-off ("5x" is not 5 Hz, nor a cut "%.1f" of 1e30 a number).
double Number(const char* text, const ProjectNumberRange& range) {
  // A null text gives 0, which the callers' "> 0" tests refuse just as they refuse NaN.
  if (text == nullptr) return 0.0;
  double value = 0.0;
  const std::string whole(FieldText(text, kCadNodeTextBytes));
  return ProjectNumberTextFault(range, whole.c_str(), &value).empty() ? value : std::nan("");
}

bool In(std::initializer_list<int32_t> list, int32_t v) {
  for (int32_t x : list)
    if (x == v) return true;
  return false;
}

}  // namespace

// Does nothing unless both tables exist.
int32_t ClearReferenceTables() {
  if (ReferenceNetworkElements == nullptr || ReferenceNetworkValues == nullptr) return 0;
  for (int32_t k = 0; k < kReferenceRows; ++k) {
    std::memset(ReferenceNetworkElements[k], 0, sizeof(int32_t) * kReferenceRowWords);
    std::memset(ReferenceNetworkValues[k], 0, sizeof(float) * kReferenceRowWords);
  }
  return 0;
}

int32_t ReadReferenceTemplate(const char* name) {
  char path[kBaseDirectorySize];
  std::snprintf(path, sizeof path, "%s%s", BaseDirectory, name);
  // A short or long file is refused before anything changes: a partly read template would
  // mix its rows with those of the previous read.
  std::vector<uint8_t> bytes(kReferenceTemplateBytes);
  const uint8_t* image = bytes.data();
  const plat::ReadResult read = plat::ReadWholeFile(path, bytes.data(), bytes.size());
  // The buffer holds just one template, so a longer file would fill it completely; the comparison
  // of fileSize is what refuses it.
  if (read.status != plat::FileStatus::Ok || read.fileSize != kReferenceTemplateBytes ||
      read.bytesRead != static_cast<size_t>(kReferenceTemplateBytes)) {
    ShowProgramMessage(FrameWindow, kRefMsgTemplate, plat::MbIcon::Information);
    return 1;
  }
  // Counts, element types, node words and pins pass the schematic check, and the output node
  // is one of the template's nets: the solves index their rows with these.
  int32_t node_count = 0;
  std::memcpy(&node_count, image + kNodeCountAt, sizeof(int32_t));
  const int32_t output_node =
      ParseLeadingInteger(reinterpret_cast<const char*>(image + kOutputTextAt), kOutputTextBytes);
  if (!CheckTemplateImage(image, kElementRowsAt, kReferenceRowWords * 4, kWireRowsAt,
                          kReferenceTemplateRows)
           .empty() ||
      output_node < 0 || output_node >= kCadMaxNets) {
    ShowProgramMessage(FrameWindow, kRefMsgTemplate, plat::MbIcon::Information);
    return 1;
  }
  // The globals change only from here on, after every check has passed. Without an element table
  // the two counts are still taken and the read succeeds.
  ReferenceNetworkNodeCount = node_count;
  ReferenceNetworkOutputNode = output_node;
  if (ReferenceNetworkElements != nullptr) {
    for (int32_t k = 0; k < kReferenceTemplateRows; ++k)
      std::memcpy(ReferenceNetworkElements[k], image + kElementRowsAt + k * kReferenceRowWords * 4,
                  sizeof(int32_t) * kReferenceRowWords);
  }
  return 0;
}

// ---- Plans --------------------------------------------------------------------------------

void ReferencePlan::Set(int32_t row, int32_t column, double value) {
  // Writes beyond the 64th are dropped, which keeps count a valid bound for the loops over writes.
  if (count >= kRefPlanMaxWrites) return;
  writes[static_cast<size_t>(count++)] = {row, column, static_cast<float>(value)};
}

float ReferencePlan::Value(int32_t row, int32_t column, bool* found) const {
  float v = 0.0f;
  bool seen = false;
  // Scans to the end instead of stopping at the first match, so the latest write to a cell wins,
  // as it does when the plan is applied in order.
  for (int32_t i = 0; i < count; ++i) {
    const RefWrite& w = writes[static_cast<size_t>(i)];
    if (w.row == row && w.column == column) {
      v = w.value;
      seen = true;
    }
  }
  if (found != nullptr) *found = seen;
  return v;
}

// The template name stays null, which is what makes Refused() true and ApplyReferencePlan stop
// after showing the message.
ReferencePlan RefuseWith(const char* message) {
  ReferencePlan p;
  p.message = message;
  return p;
}

ReferencePlan NotImplemented() {
  return RefuseWith(kRefMsgNotImplemented);
}

ReferenceInputs CurrentReferenceInputs() {
  ReferenceInputs in;
  // The texts are pointers into the global settings, not copies, so a later edit of the settings
  // shows through these inputs. The frequencies stay 0 until validation fills them.
  in.low_text = ReferenceFilterSettings.low_pass;
  in.high_text = ReferenceFilterSettings.high_pass;
  in.load = FilterDesignInputs.r_load;
  in.ro = FilterDesignInputs.ro_active;
  in.co = FilterDesignInputs.co_active;
  in.qo = FilterDesignInputs.qo;
  in.type = ReferenceFilterSettings.filter_type;
  return in;
}

int32_t ApplyReferencePlan(const ReferencePlan& plan, const ReferenceInputs& in) {
  // Stored before the refusal test, so a refused plan also updates the frequencies, Ro and Co. Qo
  // and the load are not written back.
  ReferenceFrequencies = {in.f_low, in.f_high, in.fc};
  FilterDesignInputs.ro_active = in.ro;
  FilterDesignInputs.co_active = in.co;
  // Clears all 256 rows because the template fills only element rows 0 to 127 and the plan only
  // some value cells; the rest would keep the previous filter.
  ClearReferenceTables();
  if (plan.template_name == nullptr)
    return WarnFromFrame(plan.message != nullptr ? plan.message : kRefMsgNotImplemented);
  const int32_t read = ReadReferenceTemplate(plan.template_name);
  if (ReferenceNetworkValues != nullptr) {
    for (int32_t i = 0; i < plan.count; ++i) {
      const RefWrite& w = plan.writes[static_cast<size_t>(i)];
      if (w.row >= 0 && w.row < kReferenceRows && w.column >= 0 && w.column < kReferenceRowWords)
        ReferenceNetworkValues[w.row][w.column] = w.value;
    }
  }
  // Must follow the read, which sets the template's own output node; after a failed read the
  // previous node stays.
  if (read == 0 && plan.output_node >= 0) ReferenceNetworkOutputNode = plan.output_node;
  if (plan.message != nullptr) return WarnFromFrame(plan.message);
  return read;
}

// ---- Validation ---------------------------------------------------------------------------

const char* ValidateReferenceInputs(ReferenceInputs& in, const ReferenceGroups& g,
                                    bool test_ro_co) {
  // The groups are tried in the order low, high, band, and the first containing the type decides.
  // A type in none of them passes with its frequencies untouched.
  if (In(g.low, in.type)) {
    in.f_low = static_cast<float>(Number(in.low_text, project_numbers::kFilterLowPass));
    // Written as a negated comparison so that NaN, which fails every comparison, is refused along
    // with zero and negative values.
    if (!(in.f_low > 0.0f)) return kRefMsgLowPass;
    if (test_ro_co && !(in.ro > 0.0f)) return kRefMsgRo;
  } else if (In(g.high, in.type)) {
    in.f_high = static_cast<float>(Number(in.high_text, project_numbers::kFilterHighPass));
    if (!(in.f_high > 0.0f)) return kRefMsgHighPass;
    if (test_ro_co && !(in.co > 0.0f)) return kRefMsgCo;
  } else if (In(g.band, in.type)) {
    in.f_low = static_cast<float>(Number(in.low_text, project_numbers::kFilterLowPass));
    in.f_high = static_cast<float>(Number(in.high_text, project_numbers::kFilterHighPass));
    if (!(in.f_low > 0.0f) || !(in.f_high > 0.0f)) return kRefMsgBandPass;
    // The high-pass cut-off must lie strictly below the low-pass one; equal cut-offs are refused
    // too.
    if (!(in.f_high < in.f_low)) return kRefMsgOrder;
    if (test_ro_co && !(in.ro > 0.0f)) return kRefMsgRo;
    if (test_ro_co && !(in.co > 0.0f)) return kRefMsgCo;
    // The centre is the geometric mean: 450 Hz and 4500 Hz give sqrt(2025000), about 1423 Hz. The
    // product is formed in double so that it cannot overflow a float.
    in.fc = static_cast<float>(std::sqrt(static_cast<double>(in.f_high) * in.f_low));
  }
  return nullptr;
}

bool IsActiveReferenceType(int32_t type) {
  return (type >= 12 && type <= 20) || type == 43 || type == 44;
}

const char* CheckDivisors(const ReferenceInputs& in) {
  const int32_t t = in.type;
  if (!IsActiveReferenceType(t)) return in.load > 0.0f ? nullptr : kRefMsgLoad;
  const bool low = t >= 12 && t <= 14;
  const bool high = t >= 15 && t <= 17;
  // Active types 12 to 14 need only Ro and 15 to 17 only Co; 18 to 20, 43 and 44 fall in neither
  // range and need both, with Ro reported first.
  if (!high && !(in.ro > 0.0f)) return kRefMsgRo;
  if (!low && !(in.co > 0.0f)) return kRefMsgCo;
  return nullptr;
}

namespace {
// Null in each entry until installation.
ReferenceGenerator InstalledGenerators[kReferenceAlignmentCodes] = {};
}  // namespace

void InstallReferenceGenerators(const ReferenceGenerator (&generators)[kReferenceAlignmentCodes]) {
  for (int32_t a = 0; a < kReferenceAlignmentCodes; ++a) InstalledGenerators[a] = generators[a];
}

ReferenceGenerator ReferenceGeneratorOf(int32_t alignment) {
  if (alignment < 0 || alignment >= kReferenceAlignmentCodes) return nullptr;
  return InstalledGenerators[alignment];
}

int32_t RunReferenceGenerator(int32_t alignment) {
  // Tested before the table, so a generator installed under these two codes would not run from
  // here.
  if (alignment == 14 || alignment == 15) return 0;
  const ReferenceGenerator generator = ReferenceGeneratorOf(alignment);
  return generator != nullptr ? generator() : WarnFromFrame(kRefMsgNotImplemented);
}

}  // namespace kv
