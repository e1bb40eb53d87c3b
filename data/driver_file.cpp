// Driver files. A file is read whole into the scratch record; only after its size, check
// words, counts, indices and range codes have passed (and the range questions were answered
// Yes) does it replace the current record and the working state. A save packs into the
// scratch record and writes it through the atomic seam; the current record takes the packed
// state only once the file is on disk.
#include "data/driver_file.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/optimizer_target_settings.h"
#include "data/project_file.h"
#include "records/dsp_setting_ranges.h"
#include "records/plot_scale_texts.h"
#include "records/record_text.h"
#include "records/driver_record_texts.h"
#include "platform/file_io.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

// Moves a driver design between the image a file stores, the current record and the live working
// state, which is spread over WorkingDesign, the CAD tables, the system slots, the baffle record
// and the calibration buffers. Unpack functions copy a record out into that state and Pack
// functions gather it back, so a field handled in one direction usually needs its line in the
// other. After an open or a save the packed result is kept, and the "edited" questions pack again
// and compare bytes with it. The Check functions return an empty string for a pass and otherwise
// the text to show.
DesignWorkingState WorkingDesign;
FileDialogRecord DriverFileDialogRecord;

namespace {

constexpr int32_t kSavedValueParameters = 14;  // parameters 0..13 travel with the files
constexpr int32_t kSlotKindLimit = 7;          // "Default" .. "Port"
// Inclusive: a count of 64 passes, whereas kSlotKindLimit is exclusive and the kinds end at 6.
constexpr int32_t kBaffleNodeLimit = 64;

const char* const kRangeStartTexts[] = {"1.0 Hz",  "2.0 Hz",   "5.0 Hz",   "10.0 Hz",  "20.0 Hz",
                                        "50.0 Hz", "100.0 Hz", "200.0 Hz", "500.0 Hz", "1000.0 Hz"};
const char* const kRangeStopTexts[] = {"500.0 Hz",   "1000.0 Hz",  "2000.0 Hz",  "5000.0 Hz",
                                       "10000.0 Hz", "20000.0 Hz", "50000.0 Hz", "100000.0 Hz"};

// Copies `size` bytes at `offset` between two images of the same layout.
void CopyBytes(void* to, const void* from, size_t offset, size_t size) {
  std::memcpy(static_cast<uint8_t*>(to) + offset, static_cast<const uint8_t*>(from) + offset, size);
}
template <typename T>
T WordAs(int32_t word) {
  // Copies the bits and converts nothing: the word 1065353216 comes back as 1.0f, not as
  // 1065353216.0f. T has to be four bytes wide, as a larger type would read past the word.
  T value;
  std::memcpy(&value, &word, sizeof value);
  return value;
}
template <typename T>
int32_t AsWord(T value) {
  // The reverse of WordAs. A type narrower than four bytes would leave part of the word unset.
  int32_t word;
  std::memcpy(&word, &value, sizeof word);
  return word;
}

void Warn(plat::Hwnd owner, const std::string& text) {
  plat::MessageBox(owner, text, kFrameMessageTitle, plat::MbIcon::Warning, plat::MbButtons::Ok);
}

// Reports the first code outside 0..kRangeCodeLimit - 1 by its place in the list, system pair
// first and enclosure pair second. The count may not exceed the four names.
std::string CheckRangeCodes(const int32_t* codes, int32_t count) {
  static const char* const kNames[4] = {"System Start Code", "System Stop Code",
                                        "Enclosure Start Code", "Enclosure Stop Code"};
  for (int32_t i = 0; i < count; ++i)
    if (codes[i] < 0 || codes[i] >= kRangeCodeLimit)
      return OutOfRange(kNames[i], codes[i], 0, kRangeCodeLimit - 1);
  return {};
}

// Asks the range question `format` (current start and stop, then the file's) with the
// exclamation beep; true for Yes.
bool AskRangeQuestion(const char* format, const int32_t* current, const int32_t* loaded) {
  // The format has to take four strings in this order: current start, current stop, loaded start,
  // loaded stop. A longer result is cut at 511 characters.
  char text[512];
  std::snprintf(text, sizeof text, format, RangeStartText(current[0]), RangeStopText(current[1]),
                RangeStartText(loaded[0]), RangeStopText(loaded[1]));
  plat::Beep(plat::BeepKind::Exclamation);
  return plat::MessageBox(FrameWindow, text, kFrameMessageTitle, plat::MbIcon::Question,
                          plat::MbButtons::YesNo) == plat::kAnswerYes;
}

// Takes the same four strings as AskRangeQuestion but only informs. It serves the import of the
// older layout, which leaves the running range codes as they are, so there is nothing to agree to.
void NoticeRange(plat::Hwnd owner, const char* format, const int32_t* current,
                 const int32_t* loaded) {
  char text[512];
  std::snprintf(text, sizeof text, format, RangeStartText(current[0]), RangeStopText(current[1]),
                RangeStartText(loaded[0]), RangeStopText(loaded[1]));
  Warn(owner, text);
}

}  // namespace

// Takes a circuit from a record into the CAD state. Origin, counts and optimise flags are set even
// when the CAD tables do not exist; the rest needs the tables. Whole tables are copied rather than
// the counted entries, so nothing of the previous circuit remains behind the new counts.
void UnpackSchematicBlock(const CircuitSchematicBlock& s, int32_t origin) {
  CadCircuitOrigin = origin;
  CadNodeCount = s.node_count;
  CadElementCount = s.element_count;
  CadWireCount = s.wire_count;
  CopyWords(ComponentOptimizeFlags, s.optimize_flags);
  if (!CadTablesExist()) return;
  for (int32_t i = 0; i < kCadMaxElements; ++i) {
    // Stops after parameter 13 because the same value records also serve the polar slots, whose
    // parameter 14 and transfer words are no part of the circuit and stay as they are.
    std::memcpy(CadValueRecords[i]->parameters, s.values[i].parameters,
                sizeof(float) * kSavedValueParameters);
    *CadElements[i] = s.elements[i];
  }
  for (int32_t i = 0; i < kCadMaxWires; ++i) {
    CadWires[i]->x1 = s.wires[i].x1;
    CadWires[i]->y1 = s.wires[i].y1;
    CadWires[i]->x2 = s.wires[i].x2;
    CadWires[i]->y2 = s.wires[i].y2;
  }
  for (int32_t r = 0; r < kCadMaxNets; ++r)
    std::memcpy(CadJointRows[r], s.joints.rows[r], sizeof s.joints.rows[r]);
  // These two calls come last, when counts, elements, wires and joints belong to the same circuit;
  // earlier they would act on a mixture of old and new.
  KeepCadAsHeld();
  NoteCadReplaced();
}

// The mirror of UnpackSchematicBlock, except that the origin is not stored. Without CAD tables the
// counts and flags are still written, while values, elements, wires and joints keep what the block
// already held.
void PackSchematicBlock(CircuitSchematicBlock& s) {
  s.node_count = CadNodeCount;
  s.element_count = CadElementCount;
  s.wire_count = CadWireCount;
  CopyWords(s.optimize_flags, ComponentOptimizeFlags);
  if (!CadTablesExist()) return;
  for (int32_t i = 0; i < kCadMaxElements; ++i) {
    std::memcpy(s.values[i].parameters, CadValueRecords[i]->parameters,
                sizeof(float) * kSavedValueParameters);
    s.elements[i] = *CadElements[i];
  }
  // The brace list fills the wire by position, so it depends on the record declaring x1, y1, x2,
  // y2 in that order.
  for (int32_t i = 0; i < kCadMaxWires; ++i)
    s.wires[i] = {CadWires[i]->x1, CadWires[i]->y1, CadWires[i]->x2, CadWires[i]->y2};
  for (int32_t r = 0; r < kCadMaxNets; ++r)
    std::memcpy(s.joints.rows[r], CadJointRows[r], sizeof s.joints.rows[r]);
}

// ---- Working values ------------------------------------------------------------------

int32_t WorkingCadAutoMode() {
  // The mode lives in Preferences and not in WorkingDesign, so code that saves and restores
  // WorkingDesign around a pack does not cover it.
  return Preferences.integerSettings[kCadAutoMode];
}
void SetWorkingCadAutoMode(int32_t mode) {
  Preferences.integerSettings[kCadAutoMode] = mode;
}

// Collects the running settings that a default driver record starts from. They come from the range
// codes, the preferences, WorkingDesign and the system slots, and are copied into the result, so
// later changes to those do not reach it.
DriverDefaultSources WorkingDriverDefaultSources() {
  const DesignWorkingState& w = WorkingDesign;
  DriverDefaultSources s;
  std::copy_n(FrequencyRangeCodes, 4, s.range_codes);
  s.cad_auto_mode = WorkingCadAutoMode();
  s.report_scale = w.report_scale;
  s.orientation = w.orientation;
  CopyWords(s.printout_scale_rows, w.printout_scale_rows);
  CopyWords(s.slot_driver_kinds, SystemDriverSlots.driver_kinds);
  CopyWords(s.slot_on_flags, SystemDriverSlots.on_flags);
  std::memcpy(s.ripple_values, w.ripple_values, sizeof s.ripple_values);
  CopyWords(s.digital_filter_selections, w.digital_filter_selections);
  PackEqualizerWords(s.digital_equalizer_selections);
  return s;
}

ProjectDefaultSources WorkingProjectDefaultSources() {
  const DesignWorkingState& w = WorkingDesign;
  ProjectDefaultSources s;
  s.reference_distance_mode = w.reference_distance_mode;
  s.piston_source = w.piston_source;
  s.system_plot_setting = w.system_plot_setting;
  s.front_view_zoom = w.front_view_zoom;
  s.front_view_angle_1 = w.front_view_angles[0];
  s.front_view_angle_2 = w.front_view_angles[1];
  CopyWords(s.slot_driver_kinds, SystemDriverSlots.driver_kinds);
  CopyWords(s.slot_on_flags, SystemDriverSlots.on_flags);
  std::memcpy(s.crossover_ripple_values, w.ripple_values, sizeof s.crossover_ripple_values);
  std::memcpy(s.system_ripple_values, w.system_ripple_values, sizeof s.system_ripple_values);
  // Has to precede the copy below: w refers to WorkingDesign itself and is no snapshot, so
  // switches this call stores there are the ones the next line picks up.
  TakeOptimizerSwitches();
  CopyWords(s.optimizer_switches, w.optimizer_switches);
  std::copy_n(FrequencyRangeCodes, 4, s.range_codes);
  s.report_scale = w.report_scale;
  s.orientation = w.orientation;
  CopyWords(s.printout_scale_rows, w.printout_scale_rows);
  CopyWords(s.digital_filter_selections, w.digital_filter_selections);
  PackEqualizerWords(s.digital_equalizer_selections);
  // Handed over as the pointer, which can be null, whereas the settings above are copied.
  s.baffle = BaffleRecord;
  return s;
}

const char* RangeStartText(int32_t code) {
  // A code without a text gives "?" and never a null pointer, so the result can go straight into a
  // %s of the range messages.
  return code >= 0 && code < int32_t(std::size(kRangeStartTexts)) ? kRangeStartTexts[code] : "?";
}
const char* RangeStopText(int32_t code) {
  return code >= 0 && code < int32_t(std::size(kRangeStopTexts)) ? kRangeStopTexts[code] : "?";
}

// ---- Content checks ------------------------------------------------------------------

std::string CheckSchematicContent(const CircuitSchematicBlock& s) {
  // Covers the structure of the circuit only. CheckFiniteSchematicValues looks at the numbers, and
  // CheckLegacyDriverContent runs it later, after the driver curves.
  return CheckSchematicImage(SchematicBlockView(s, false));  // values follow with the curves
}

// Treats the values as one flat run and names the first bad one by its index from 0. For the
// driver curves, eight runs of 750 points, "Point 752" is therefore bin 2 of the second curve.
std::string CheckFiniteValues(const char* what, const float* values, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (!std::isfinite(values[i])) {
      char text[160];
      std::snprintf(text, sizeof text, "%s Point %zu Not Finite", what, i);
      return text;
    }
  }
  return {};
}

std::string CheckFiniteSchematicValues(const CircuitSchematicBlock& s) {
  for (int32_t i = 0; i < kCadMaxElements; ++i) {
    const std::string what = "Value Record " + std::to_string(i + 1);
    // The count spans the whole value record and not just its parameters, so the transfer words
    // are tested as well. This relies on the record being made of floats throughout with the
    // parameters at its start.
    std::string problem =
        CheckFiniteValues(what.c_str(), s.values[i].parameters, sizeof s.values[i] / sizeof(float));
    if (!problem.empty()) return problem;
  }
  return {};
}

std::string CheckFiniteTurntable(const TurntablePolarData& t) {
  // Each row gives the first float of a block and its number of floats, so a complex point counts
  // as two. A polar array without a row here goes untested.
  const struct {
    const char* what;
    const float* values;
    size_t count;
  } kBlocks[] = {
      {"Horizontal Polar Response", &t.horizontal_complex[0][0].re,
       sizeof t.horizontal_complex / sizeof(float)},
      {"Horizontal Polar Level", &t.horizontal_db[0][0], sizeof t.horizontal_db / sizeof(float)},
      {"Vertical Polar Response", &t.vertical_complex[0][0].re,
       sizeof t.vertical_complex / sizeof(float)},
      {"Vertical Polar Level", &t.vertical_db[0][0], sizeof t.vertical_db / sizeof(float)},
      {"Polar Result Curve", &t.result_curves[0][0], sizeof t.result_curves / sizeof(float)},
  };
  for (const auto& block : kBlocks) {
    std::string problem = CheckFiniteValues(block.what, block.values, block.count);
    if (!problem.empty()) return problem;
  }
  return {};
}

std::string CheckFiniteBaffle(const BaffleImage& b) {
  std::string problem =
      CheckFiniteValues("Baffle Node", &b.nodes[0].x, std::size(b.nodes) * 6);  // 6 floats a node
  // The loop condition ends the search at the first fault. The index in the message counts within
  // the point's three floats, so it says 0 to 2 and not which point failed.
  for (int32_t i = 0; problem.empty() && i < int32_t(std::size(b.points)); ++i)
    problem = CheckFiniteValues("Baffle Point", &b.points[i].x, 3);
  if (problem.empty()) {
    // These floats are stored as integer words, so they are copied out by their bits. All five
    // must be finite, but only the first three, the position, are also held to bounds.
    float placement[5];  // image words 1764..1783: slot 0's placement floats
    std::memcpy(placement, &b.words[BaffleWord(1764)], sizeof placement);
    problem = CheckFiniteValues("Baffle Placement", placement, 5);
    if (problem.empty()) {
      // The image holds millimetres and the bounds are in centimetres: an x of 250 becomes 25, and
      // 6030 is the largest x that passes.
      const float cm[3] = {placement[0] / 10.0f, placement[1] / 10.0f, placement[2] / 10.0f};
      problem = CheckMountingPosition(cm);
    }
  }
  return problem;
}

// A float of the record that must be finite and lie within [low, high].
std::string CheckFloatRange(const char* what, float value, float low, float high) {
  char text[160];
  // Tested before the bounds because a NaN is neither below low nor above high and would otherwise
  // pass as being in range.
  if (!std::isfinite(value))
    std::snprintf(text, sizeof text, "%s Not Finite", what);
  else if (value < low || value > high)
    std::snprintf(text, sizeof text, "%s %g Out Of Range (%g-%g)", what, double(value),
                  double(low), double(high));
  else
    return {};
  return text;
}

// The driver's place on the front baffle (cm): within the largest baffle the program draws
// (603 x 806 cm) and the front panel's depth range. A slot placement (mm) is copied into the
// driver record as this place, so both readers hold it to the same bounds.
namespace {
constexpr struct {
  const char* what;
  float low, high;
} kMountingBoundsCm[3] = {{"Mounting Position X", 0.0f, 603.0f},
                          {"Mounting Position Y", 0.0f, 806.0f},
                          {"Mounting Position Z", -50.0f, 50.0f}};

}  // namespace

// Takes centimetres, so callers holding a slot placement divide by 10 first. The limits themselves
// are accepted, and the first axis that fails gives the message.
std::string CheckMountingPosition(const float cm[3]) {
  for (int32_t k = 0; k < 3; ++k) {
    const auto& b = kMountingBoundsCm[k];
    std::string problem = CheckFloatRange(b.what, cm[k], b.low, b.high);
    if (!problem.empty()) return problem;
  }
  return {};
}

// The place and the microphone distance in front of it (cm), within the diffraction
// calculator's distance range.
std::string CheckBafflePlacement(const DriverRecord& r) {
  std::string problem = CheckMountingPosition(r.mounting_position);
  if (problem.empty()) problem = CheckFloatRange("Microphone Distance", r.mic_distance, 0.0f, 2000.0f);
  return problem;
}

// Expects six floats in a row. All six must be finite, but the offset and the last two have no
// range here; only the position between them is bounded.
std::string CheckPlacementWords(const float* offset_first) {
  std::string problem = CheckFiniteValues("Driver Placement", offset_first, 6);
  if (!problem.empty()) return problem;
  // offset, then X, Y, Z in mm
  const float cm[3] = {offset_first[1] / 10.0f, offset_first[2] / 10.0f, offset_first[3] / 10.0f};
  return CheckMountingPosition(cm);
}

std::string CheckDspSettingWords(const int32_t (&filter)[13], const int32_t (&equalizer)[54]) {
  static_assert(kDigitalFilterSelectionWords == 13 && kEqualizerSettingWords == 54);
  namespace ds = dsp_settings;
  // Builds the name shown with a fault from the prefix, the setting's own name and a number from
  // 1, so driver index 0 is reported as 1.
  const auto check = [](const DspSettingRange& range, const char* prefix, int32_t driver,
                        float value) {
    const std::string name =
        std::string(prefix) + range.name + " " + std::to_string(driver + 1);
    return DspSettingValueFault(range, value, name.c_str());
  };
  // The filter's words: the way mode, two flags, five delays, five links (the fifth of each
  // kept, not used).
  for (int32_t d = 0; d < kDigitalFilterDrivers; ++d) {
    // The words carry float bits, hence the bit casts. With three words ahead and five per group,
    // driver index 2 has its delay in word 5 and its link in word 10.
    std::string problem = check(ds::kDelay, "Digital Filter ", d, std::bit_cast<float>(filter[3 + d]));
    if (problem.empty())
      problem = check(ds::kLink, "Digital Filter ", d,
                      std::bit_cast<float>(filter[3 + kDigitalFilterSettingSlots + d]));
    if (!problem.empty()) return problem;
  }
  // Copied into the struct so that the settings can be read by field. The struct may not be larger
  // than the 54 words passed in, since its own size decides how much is read.
  EqualizerSettingsRecord eq;
  std::memcpy(&eq, equalizer, sizeof eq);
  for (int32_t u = 0; u < kEqualizerOutputs; ++u) {
    const struct {
      const DspSettingRange& range;
      float value;
    } values[] = {{ds::kDelay, eq.delay_ms[u]},
                  {ds::kLink, eq.output_link[u]},
                  {ds::kHighPassTailStop, eq.high_pass_corner[u]},
                  {ds::kHighPassTailSlope, eq.high_pass_slope[u]},
                  {ds::kLowPassTailStart, eq.low_pass_corner[u]},
                  {ds::kLowPassTailSlope, eq.low_pass_slope[u]}};
    for (const auto& v : values)
      if (std::string problem = check(v.range, "Equalizer ", u, v.value); !problem.empty())
        return problem;
  }
  return {};
}

namespace {

// Holds references to the range and to the text in the record, so an entry is good only as long as
// both exist. The array reference fixes the field width: a text field of another size does not
// compile here, which keeps the search for the terminator within the field.
struct RangedText {
  const ProjectNumberRange& range;
  const char (&text)[11];
  int32_t row = 0;  // above 0: the row the name ends in ("Crossover Frequency 3")
};

// The first of `texts` that is not one number within its range; a text without its end in the
// field is refused whole.
std::string RangedTextsFault(std::initializer_list<RangedText> texts) {
  for (const RangedText& t : texts) {
    // Comes before the number check. Eleven bytes leave room for ten characters and the
    // terminator; a field without one, read as a string, would run on into whatever follows it in
    // the record.
    if (std::memchr(t.text, 0, sizeof t.text) == nullptr) {
      std::string name = t.range.name;
      if (t.row > 0) name += " " + std::to_string(t.row);
      return name + " Text Longer Than Its Field";
    }
    std::string fault = ProjectNumberTextFault(t.range, t.text, nullptr, "", t.row);
    if (!fault.empty()) return fault;
  }
  return {};
}

}  // namespace

std::string CheckFilterSelectorTexts(const DriverRecord& r) {
  namespace pn = project_numbers;
  // The list order is also the order of reporting: the first text at fault is named and the others
  // are not looked at.
  return RangedTextsFault({{pn::kFilterHighPass, r.circuit.filter_high_frequency},
                           {pn::kFilterLowPass, r.circuit.filter_low_frequency},
                           {pn::kFilterRo, r.filter_designer_texts[0]},
                           {pn::kFilterCo, r.filter_designer_texts[1]},
                           {pn::kFilterLoad, r.filter_designer_texts[2]},
                           {pn::kFilterQo, r.filter_designer_texts[3]},
                           {pn::kFilterGo, r.filter_designer_texts[4]}});
}

std::string CheckOptimizerTargetTexts(const DriverRecord& r) {
  namespace pn = project_numbers;
  const auto& t = r.optimizer_target_texts;
  return RangedTextsFault({{pn::kTargetLowPass, t[0]},
                           {pn::kTargetHighPass, t[1]},
                           {pn::kOptimizeFrom, t[2]},
                           {pn::kOptimizeTo, t[3]},
                           {pn::kShapeFrom, t[4]},
                           {pn::kShapeTo, t[5]},
                           {pn::kRollOff, t[6]},
                           {pn::kAttenuation, t[7]},
                           {pn::kExcludeFrom, t[8]},
                           {pn::kExcludeTo, t[9]},
                           {pn::kZinConstr, t[10]},
                           {pn::kRippleFrequencies[0], r.optimizer_text_a},
                           {pn::kRippleFrequencies[1], r.ripple1_frequency},
                           {pn::kRippleFrequencies[2], r.ripple2_frequency},
                           {pn::kZinConj, r.optimizer_text_b}});
}

std::string CheckCrossoverFrequencyTexts(const DriverRecord& r) {
  const auto& f = r.crossover_frequency_texts;
  const ProjectNumberRange& range = project_numbers::kCrossoverFrequency;
  // Ties the list below to the array. A seventh crossover text in the record stops the build here
  // until it gets its own entry.
  static_assert(sizeof(DriverRecord::crossover_frequency_texts) == 6 * sizeof f[0]);
  return RangedTextsFault({{range, f[0], 1}, {range, f[1], 2}, {range, f[2], 3},
                           {range, f[3], 4}, {range, f[4], 5}, {range, f[5], 6}});
}

// The checks that both file layouts have to pass. Each step runs only while no problem has been
// found, so the first one is what the user sees. CheckDriverContent starts with this function and
// adds the fields that the import of the older layout does not take.
std::string CheckLegacyDriverContent(const DriverRecord& r) {
  std::string problem = CheckRangeCodes(r.range_codes, 4);
  if (problem.empty()) problem = CheckSchematicContent(r.circuit.schematic);
  if (problem.empty())
    problem = CheckFiniteValues("Driver Curve", reinterpret_cast<const float*>(&r.curves),
                                sizeof r.curves / sizeof(float));
  if (problem.empty()) problem = CheckFiniteSchematicValues(r.circuit.schematic);
  if (problem.empty()) problem = CheckDriverParameterTexts(r.parameters);
  if (problem.empty()) problem = CheckDriverRecordTexts(r);
  if (problem.empty()) problem = CheckFilterSelectorTexts(r);
  // The plot scales, which every plot draws with once the file is open.
  if (problem.empty()) problem = CheckPlotScaleTexts(r.cad_scale_texts);
  return problem;
}

std::string CheckDriverContent(const DriverRecord& r) {
  std::string problem = CheckLegacyDriverContent(r);
  if (problem.empty()) problem = CheckOptimizerTargetTexts(r);
  if (problem.empty()) problem = CheckCrossoverFrequencyTexts(r);
  if (problem.empty()) problem = CheckTpBlockTexts(r.crossover_designer_texts);
  if (!problem.empty()) return problem;
  // Kinds, node count and mode are tested one by one, each with its permitted range in the
  // message, before the longer runs of floats are scanned.
  for (const int32_t kind : r.circuit.slot_driver_kinds)
    if (kind < 0 || kind >= kSlotKindLimit)
      return OutOfRange("Driver Slot Kind", kind, 0, kSlotKindLimit - 1);
  // UnpackBaffleImage makes this the node count of the working baffle, so it must fit before it
  // can be used as a limit over the nodes.
  if (r.baffle.image_node_count < 0 || r.baffle.image_node_count > kBaffleNodeLimit)
    return OutOfRange("Baffle Node Count", r.baffle.image_node_count, 0, kBaffleNodeLimit);
  if (r.cad_auto_mode != 0 && r.cad_auto_mode != 1)
    return OutOfRange("CAD Mode", r.cad_auto_mode, 0, 1);
  problem = CheckFiniteValues("Calibration Curve", &r.calibration_first[0][0],
                              sizeof r.calibration_first / sizeof(float));
  if (problem.empty())
    problem = CheckFiniteValues("Calibration Curve", &r.calibration_second[0][0],
                                sizeof r.calibration_second / sizeof(float));
  if (problem.empty())
    problem = CheckFiniteValues("Model Curve", &r.volterra_curves[0][0],
                                sizeof r.volterra_curves / sizeof(float));
  if (problem.empty())
    problem = CheckFiniteValues("Voice Coil Model Value", r.voice_coil_model_values,
                                std::size(r.voice_coil_model_values));
  for (const float* ripple : {r.ripple1, r.ripple2, r.ripple3})
    if (problem.empty()) problem = CheckFiniteValues("Ripple", ripple, 2);
  if (problem.empty()) problem = CheckFiniteBaffle(r.baffle);
  if (problem.empty()) problem = CheckBafflePlacement(r);
  if (problem.empty())
    problem = CheckDspSettingWords(r.digital_filter_selections, r.digital_equalizer_selections);
  if (problem.empty()) problem = CheckFiniteTurntable(r.turntable);
  return problem;
}

// ---- Pack and unpack -----------------------------------------------------------------

void UnpackBaffleImage(const BaffleImage& image) {
  // Copied field by field because node_count differs in meaning: in a stored image it is an
  // element count, in the working record the number of nodes. Copying the struct whole would put
  // the wrong number in place.
  if (BaffleRecord != nullptr) {
    BaffleImage& b = *BaffleRecord;
    std::memcpy(b.nodes, image.nodes, sizeof b.nodes);
    b.node_count = image.image_node_count;  // the working record keeps the node count here
    std::memcpy(b.points, image.points, sizeof b.points);
    CopyText(b.text_1672, image.text_1672);
    CopyText(b.text_1683, image.text_1683);
    CopyText(b.text_1694, image.text_1694);
    b.closed_state = image.closed_state;
    b.selected_node = image.selected_node;
    b.edit_mode = image.edit_mode;
    CopyText(b.label_text, image.label_text);
    CopyText(b.text_1744, image.text_1744);
    CopyWords(b.words, image.words);
  }
  // Outside the null test on purpose of storage: these three belong to WorkingDesign, so they are
  // loaded even when there is no baffle record.
  WorkingDesign.pivot_cm[0] = image.words[BaffleWord(1804)];
  WorkingDesign.pivot_cm[1] = image.words[BaffleWord(1808)];
  WorkingDesign.piston_segment_count = image.words[BaffleWord(1812)];
}

// Gathers the working baffle into an image. Without a baffle record the image keeps its nodes and
// texts, and without a slot its placement words; the pivot and the segment count are written in
// either case.
void PackBaffleImage(BaffleImage& image, const SlotPlacement* slot0) {
  if (BaffleRecord != nullptr) {
    CopyBaffleIntoImage(*BaffleRecord, image);
    image.node_count = BaffleRecord->node_count;  // the element count follows the node count
  }
  // Follows the copy of the baffle record, so the live placement of slot 0 has the last word over
  // whatever that copy left in these five words.
  if (slot0 != nullptr) {
    // Stored as float bits and not as a rounded number, which is how UnpackDriverRecord and
    // CheckFiniteBaffle read it back.
    image.words[BaffleWord(1764)] = AsWord(slot0->x);
    image.words[BaffleWord(1768)] = AsWord(slot0->y);
    image.words[BaffleWord(1772)] = AsWord(slot0->z);
    image.words[BaffleWord(1776)] = AsWord(slot0->vertical_tilt);
    image.words[BaffleWord(1780)] = AsWord(slot0->horizontal_rotation);
  }
  image.words[BaffleWord(1804)] = WorkingDesign.pivot_cm[0];
  image.words[BaffleWord(1808)] = WorkingDesign.pivot_cm[1];
  image.words[BaffleWord(1812)] = WorkingDesign.piston_segment_count;
}

namespace {

// Gives null both when there is no table and when the entry is empty, so callers need one test.
// The index itself is not checked.
SlotPlacement* PlacementSlot(int32_t i) {
  return SlotPlacements != nullptr ? SlotPlacements[i] : nullptr;
}

}  // namespace

// Spreads a record over the working state. It tests nothing itself, so the record has to have
// passed CheckDriverContent or come from the program. It leaves the range codes and the crossover
// mode alone; OpenDriverFile sets those.
void UnpackDriverRecord(const DriverRecord& r) {
  DesignWorkingState& w = WorkingDesign;
  UnpackSchematicBlock(r.circuit.schematic, kCadOriginDriver);
  CopyTexts(SystemDriverSlots.node_texts, r.circuit.node_texts);
  CopyWords(SystemDriverSlots.driver_kinds, r.circuit.slot_driver_kinds);
  CopyWords(SystemDriverSlots.on_flags, r.circuit.slot_on_flags);
  CopyText(w.filter_high_frequency, r.circuit.filter_high_frequency);
  CopyText(w.filter_low_frequency, r.circuit.filter_low_frequency);
  CopyWords(w.designer_selections, r.circuit.designer_selections);
  // Rows 0 to 11 and row 13 are copied. Row 12 is passed over here and in the matching lines of
  // PackDriverRecord, so the two have to change together.
  for (int32_t i = 0; i < 12; ++i) CopyText(w.cad_scale_texts[i], r.cad_scale_texts[i]);
  CopyText(w.cad_scale_texts[13], r.cad_scale_texts[13]);
  UnpackSharedDesignFields(r);
  TakeOptimizerImpedanceTexts();
  CopyText(w.plot_text, r.plot_text);
  CopyText(w.printout_texts[0], r.printout_x_offset);
  CopyText(w.printout_texts[1], r.printout_y_offset);
  CopyText(w.printout_texts[2], r.printout_third_text);
  UnpackDriverOwnFields(r);
  UnpackBaffleImage(r.baffle);
  // Slot 0 stands for the current driver. Its name and offset come from the parameter texts and
  // its placement from the baffle words; PackBaffleImage writes back the five placement floats but
  // not the name or the offset.
  if (SlotPlacement* slot0 = PlacementSlot(0)) {
    CopyText(slot0->name, r.parameters.driver_type);
    slot0->offset =
        float(DriverTextNumber(r.parameters, offsetof(DriverParameterTexts, offset)));
    slot0->x = WordAs<float>(r.baffle.words[BaffleWord(1764)]);
    slot0->y = WordAs<float>(r.baffle.words[BaffleWord(1768)]);
    slot0->z = WordAs<float>(r.baffle.words[BaffleWord(1772)]);
    slot0->vertical_tilt = WordAs<float>(r.baffle.words[BaffleWord(1776)]);
    slot0->horizontal_rotation = WordAs<float>(r.baffle.words[BaffleWord(1780)]);
  }
}

// Loads the working values that belong to the driver's file and not to a project. It repeats the
// filter texts and designer selections 2 and 3 that UnpackDriverRecord has already copied, so that
// it is complete when called alone. A field added here also needs a line in
// CopyDriverOwnWorkingFields if PackDriverRecord writes it.
void UnpackDriverOwnFields(const DriverRecord& r) {
  DesignWorkingState& w = WorkingDesign;
  CopyText(w.filter_high_frequency, r.circuit.filter_high_frequency);
  CopyText(w.filter_low_frequency, r.circuit.filter_low_frequency);
  w.designer_selections[2] = r.circuit.designer_selections[2];
  w.designer_selections[3] = r.circuit.designer_selections[3];
  CopyWords(w.target_selections, r.target_selections);
  // Has to follow the copy above, so that the repair applies to the selections just loaded and not
  // to those they replace.
  RepairOptimizerTargetSelections();
  CopyWords(w.enclosure_plot_selection, r.enclosure_plot_selection);
  CopyText(w.measurement_text_b, r.measurement_page_texts.settings.text_b);
  CopyText(w.measurement_text_c, r.measurement_page_texts.settings.text_c);
  // The buffers can be missing. The length is that of the record's array, so a buffer must be at
  // least as large.
  if (CalibrationCurveWork[0] != nullptr)
    std::memcpy(CalibrationCurveWork[0], r.calibration_first, sizeof r.calibration_first);
  if (CalibrationCurveWork[1] != nullptr)
    std::memcpy(CalibrationCurveWork[1], r.calibration_second, sizeof r.calibration_second);
}

// Overwrites the fields that have a working counterpart and leaves the others as r holds them. The
// image therefore has to start as a copy of a driver record, which SaveThroughScratch and
// PackDriverInto see to. The call can also refresh values in WorkingDesign, so a caller that
// merely wants to compare saves and restores it, as PackDriverInto does.
void PackDriverRecord(DriverRecord& r) {
  const DesignWorkingState& w = WorkingDesign;
  std::copy_n(FrequencyRangeCodes, 4, r.range_codes);
  PackSchematicBlock(r.circuit.schematic);
  CopyTexts(r.circuit.node_texts, SystemDriverSlots.node_texts);
  CopyWords(r.circuit.slot_driver_kinds, SystemDriverSlots.driver_kinds);
  CopyWords(r.circuit.slot_on_flags, SystemDriverSlots.on_flags);
  CopyText(r.circuit.filter_high_frequency, w.filter_high_frequency);
  CopyText(r.circuit.filter_low_frequency, w.filter_low_frequency);
  CopyWords(r.circuit.designer_selections, w.designer_selections);
  for (int32_t i = 0; i < 12; ++i) CopyText(r.cad_scale_texts[i], w.cad_scale_texts[i]);
  CopyText(r.cad_scale_texts[13], w.cad_scale_texts[13]);
  PackSharedDesignFields(r);
  r.cad_auto_mode = WorkingCadAutoMode();
  CopyText(r.plot_text, w.plot_text);
  CopyWords(r.target_selections, w.target_selections);
  PackBaffleImage(r.baffle, PlacementSlot(0));
  CopyText(r.measurement_page_texts.settings.text_b, w.measurement_text_b);
  CopyText(r.measurement_page_texts.settings.text_c, w.measurement_text_c);
  // The enclosure design's type and curve switches are the record's own: its screens write them
  // there, and a save writes them as they stand.
  CopyText(r.printout_x_offset, w.printout_texts[0]);
  CopyText(r.printout_y_offset, w.printout_texts[1]);
  CopyText(r.printout_third_text, w.printout_texts[2]);
  if (CalibrationCurveWork[0] != nullptr)
    std::memcpy(r.calibration_first, CalibrationCurveWork[0], sizeof r.calibration_first);
  if (CalibrationCurveWork[1] != nullptr)
    std::memcpy(r.calibration_second, CalibrationCurveWork[1], sizeof r.calibration_second);
}

// Shared with the project loader: a differing crossover mode is announced, then taken.
std::string CadModeSwitchText(int32_t mode, const char* fileKind) {
  // Treats each mode other than 0 as automatic; TakeCadAutoMode asks for the text for 0 and 1
  // only.
  const std::string kind = fileKind;
  if (mode == 0)
    return "CAD System Will be Switched to MANUAL MODE\nThe " + kind +
           " was saved with the crossover's driver nodes assigned by hand";
  return "CAD System Will be Switched to AUTO MODE\nThe " + kind +
         " was saved with the crossover's driver nodes assigned automatically";
}

// Does nothing when the mode is already in force. A value other than 0 or 1 would be stored
// without a notice, but a driver file cannot bring one, because CheckDriverContent refuses it.
void TakeCadAutoMode(int32_t mode, const char* fileKind) {
  if (mode == WorkingCadAutoMode()) return;
  if (mode == 0 || mode == 1) Warn(FrameWindow, CadModeSwitchText(mode, fileKind).c_str());
  SetWorkingCadAutoMode(mode);
}

// ---- Open ----------------------------------------------------------------------------

namespace {

// The older layout: the drive unit texts and curves, the enclosure texts, the plot scales and
// the schematic are taken; everything else of the current record stays, range codes included.
void ImportLegacyDriver(const DriverRecord& old, DriverRecord& current) {
  // Byte ranges at the same offsets in both records, so moving a field of DriverRecord breaks
  // them. Texts take 11 bytes: 23 of them make 253. Some ranges meet, as 1319 + 64 = 1383, where
  // the driver model starts, and 1580800 + 544768 = 2125568, where the node texts start. Gaps are
  // left out on purpose of the table: bytes 1308 to 1318 keep the current record's content.
  static constexpr struct {
    size_t offset;
    size_t size;
  } kRanges[] = {
      {1788, 24000},      // the eight curves
      {1024, 253},        // 23 texts from 1024
      {1286, 22},         // texts at 1286, 1297
      {1319, 64},         // the texts from 1319 up to the driver type
      {1383, 20},         // driver model
      {27516, 165},       // 15 enclosure box texts
      {27684, 4},         // horn type
      {27688, 253},       // 23 texts from 27688
      {27944, 4},         // band-pass switch
      {27948, 88},        // eight texts from 27948
      {28047, 22},        // texts at 28047 and 28058
      {29112, 154},       // 14 plot scale texts
      {29428, 12},        // circuit counts
      {1580800, 544768},  // wires, joints, element records, optimise flags
      {2125568, 220},     // node texts
  };
  for (const auto& range : kRanges) CopyBytes(&current, &old, range.offset, range.size);
  // The value records are not among the ranges above, because only their first 14 parameters are
  // taken for the circuit.
  for (int32_t i = 0; i < kCadMaxElements; ++i)
    std::memcpy(current.circuit.schematic.values[i].parameters,
                old.circuit.schematic.values[i].parameters, sizeof(float) * kSavedValueParameters);
  // The polar slots need more than the circuit parameters: their transfer curves are taken too,
  // for both the vertical and the horizontal set.
  for (const int32_t base : {kPolarVerticalBase, kPolarHorizontalBase}) {
    for (int32_t s = base; s < base + kPolarAngles; ++s) {
      CadValueRecord& to = current.circuit.schematic.values[s];
      const CadValueRecord& from = old.circuit.schematic.values[s];
      std::memcpy(to.transfer_real, from.transfer_real, sizeof to.transfer_real);
      std::memcpy(to.transfer_imag, from.transfer_imag, sizeof to.transfer_imag);
      // Set here and not read from the file; the parameter copy above ends at 13.
      to.parameters[14] = 1.0f;
    }
  }
  // Unpacks from the merged current record and not from the file, so that record and working state
  // agree. Only the groups named here are refreshed, which leaves the other working values
  // untouched.
  UnpackSchematicBlock(current.circuit.schematic, kCadOriginDriver);
  CopyTexts(SystemDriverSlots.node_texts, current.circuit.node_texts);
  for (int32_t i = 0; i < 12; ++i)
    CopyText(WorkingDesign.cad_scale_texts[i], current.cad_scale_texts[i]);
  CopyText(WorkingDesign.cad_scale_texts[13], current.cad_scale_texts[13]);
  // The older layout brings no calibration curves, so the buffers are filled again from what the
  // current record holds.
  if (CalibrationCurveWork[0] != nullptr)
    std::memcpy(CalibrationCurveWork[0], current.calibration_first,
                sizeof current.calibration_first);
  if (CalibrationCurveWork[1] != nullptr)
    std::memcpy(CalibrationCurveWork[1], current.calibration_second,
                sizeof current.calibration_second);
}

}  // namespace

// Returns 1 once the current driver has been replaced and 0 otherwise. On 0 the current record and
// the working state are as before, but the scratch record may already hold the refused file.
// Answering No to a range question also gives 0, without a further message.
int32_t OpenDriverFile(plat::Hwnd owner, const char* path) {
  DriverRecord* scratch = DriverFileCheckRecord;
  DriverRecord* current = CurrentDriverRecord;
  if (path == nullptr || scratch == nullptr || current == nullptr) {
    Warn(owner, path != nullptr ? path : "");
    return 0;
  }
  const plat::ReadResult read = plat::ReadWholeFile(path, scratch, sizeof(DriverRecord));
  if (read.status == plat::FileStatus::OpenFailed) {
    Warn(owner, path);
    return 0;
  }
  // A file longer than the record counts as whole when the record's size was read. It then fails
  // the size tests below and is reported as not recognized, not as a read error.
  const bool whole = read.status == plat::FileStatus::Ok &&
                     int64_t(read.bytesRead) == std::min<int64_t>(read.fileSize, kDriverRecordSize);
  if (!whole) {  // the file went away or could not be read to its end
    Warn(owner, path);
    return 0;
  }

  // Size and check words must both fit. A file of this size with other check words falls through
  // to the tests below.
  if (read.fileSize == kDriverRecordSize && HasDriverCheckWords(*scratch)) {
    const std::string problem = CheckDriverContent(*scratch);
    if (!problem.empty()) {
      Warn(owner, "This Driver File is NOT Recognized\n\n" + problem);
      return 0;
    }
    // The system pair is codes 0 and 1, the enclosure pair 2 and 3. Each pair that differs gets
    // its own question, and both come before the first copy, so a No to the second still leaves
    // everything unchanged.
    if (scratch->range_codes[0] != FrequencyRangeCodes[0] ||
        scratch->range_codes[1] != FrequencyRangeCodes[1]) {
      if (!AskRangeQuestion("Driver System Frequency Range Mismatch\nCurrent Settings: %s - %s "
                            "\nLoading And Re-setting Preferences To: %s - %s\n\nDO YOU WISH TO "
                            "LOAD THE FILE ?",
                            FrequencyRangeCodes, scratch->range_codes))
        return 0;
    }
    if (scratch->range_codes[2] != FrequencyRangeCodes[2] ||
        scratch->range_codes[3] != FrequencyRangeCodes[3]) {
      if (!AskRangeQuestion("Enclosure Frequency Range Mismatch\nCurrent Settings: %s - %s "
                            "\nLoading And Re-setting Preferences To: %s - %s\n\nDO YOU WISH TO "
                            "LOAD THE FILE ?",
                            FrequencyRangeCodes + 2, scratch->range_codes + 2))
        return 0;
    }
    std::memcpy(current, scratch, sizeof(DriverRecord));
    // Puts into force the ranges the user has just accepted. A later pack writes these running
    // codes into the image, so they have to match the record.
    std::copy_n(current->range_codes, 4, FrequencyRangeCodes);
    UnpackDriverRecord(*current);
    TakeCadAutoMode(current->cad_auto_mode, "driver file");
    DataStateFlag = 1;
    // Has to be last, because it packs the working state into the kept image. Called before the
    // unpacking, it would keep values of the previous driver, and the new one could count as
    // edited at once.
    NoteCurrentDriverReplaced(path);
    return 1;
  }

  if (read.fileSize == kDriverFileLegacySize) {
    Warn(owner, "Attempting To Import TS / SPL / Zin / CAD Data From V21-27 File");
    const std::string problem = CheckLegacyDriverContent(*scratch);
    if (!problem.empty()) {
      Warn(owner, "This Driver File is NOT Recognized\n\n" + problem);
      return 0;
    }
    // Here the codes are only compared for a notice. ImportLegacyDriver does not take them, so the
    // running ranges stay in force and the user learns that the curves were saved under others.
    if (scratch->range_codes[0] != FrequencyRangeCodes[0] ||
        scratch->range_codes[1] != FrequencyRangeCodes[1])
      NoticeRange(owner, "System Frequency Range Mismatch\n Running: %s - %s \n Loading: %s - %s",
                  FrequencyRangeCodes, scratch->range_codes);
    if (scratch->range_codes[2] != FrequencyRangeCodes[2] ||
        scratch->range_codes[3] != FrequencyRangeCodes[3])
      NoticeRange(owner,
                  "Enclosure Frequency Range Mismatch\n Running: %s - %s \n Loading: %s - %s",
                  FrequencyRangeCodes + 2, scratch->range_codes + 2);
    ImportLegacyDriver(*scratch, *current);
    DataStateFlag = 1;
    NoteCurrentDriverReplaced(path);
    return 1;
  }

  Warn(owner, "This Driver File is NOT Recognized");
  return 0;
}

// ---- Save and choosers ---------------------------------------------------------------

int32_t SaveThroughScratch(plat::Hwnd owner, const char* path, void* scratch, void* current,
                           size_t size, void (*pack)(void* image)) {
  // A missing record is reported with the path as the message, or with an empty message when the
  // path itself is null.
  if (path == nullptr || scratch == nullptr || current == nullptr) {
    Warn(owner, path != nullptr ? path : "");
    return 0;
  }
  // Starts from the current record because pack fills in only part of it; fields without a working
  // counterpart reach the file through this copy.
  std::memcpy(scratch, current, size);
  pack(scratch);
  // If the write fails, the current record has not been touched. The scratch holds the packed
  // image, but the next save or open fills it anew.
  if (plat::WriteWholeFileAtomic(path, scratch, size) != plat::FileStatus::Ok) {
    Warn(owner, path);
    return 0;
  }
  std::memcpy(current, scratch, size);
  return 1;
}

namespace {

// The file the current driver was last read from or saved as ("" for none).
std::string CurrentDriverPath;

void NoteCurrentDriverFile(const char* file) {
  CurrentDriverPath = file != nullptr ? file : "";
}

}  // namespace

// Returns 1 once the file is written. The driver and the circuit are then kept as held, so the
// next comparison starts from the saved state. The replacement count stays the same, since it is
// still the same driver.
int32_t SaveDriverFile(plat::Hwnd owner, const char* path) {
  const int32_t saved = SaveRecordThroughScratch<DriverRecord, PackDriverRecord>(
      owner, path, DriverFileCheckRecord, CurrentDriverRecord);
  if (saved == 1) {
    KeepCurrentDriverAsHeld();
    KeepCadAsHeld();
    NoteCurrentDriverFile(path);
  }
  return saved;
}

// Goes up by one in NoteCurrentDriverReplaced, so code that remembers an earlier value can tell by
// a difference that another driver has come in. A save does not change it.
uint32_t CurrentDriverReplacements = 0;

namespace {

// The current driver as a file holds it (packed at the last open, save or defaults), and the
// scratch image a comparison packs the driver as it stands into. Allocated at the first keep.
std::unique_ptr<DriverRecord> KeptDriverImage;
std::unique_ptr<DriverRecord> ComparedDriverImage;

// Working space for two functions: KeepWorkingStateAsHeld parks the previous kept image in it, and
// CurrentDriverOwnDataEdited builds its side of the comparison there. Neither expects its content
// to last between calls.
std::unique_ptr<DriverRecord> RebasedDriverImage;

// Packs `source` as a save would into `image` (the current driver: what a save writes now),
// leaving the working values as they were (the pack refreshes the digital filter's words among
// them).
void PackDriverInto(DriverRecord& image, const DriverRecord& source) {
  // Being static, this copy is shared by all calls, so the function must not be entered again
  // before it has returned.
  static DesignWorkingState kept_design;
  kept_design = WorkingDesign;
  // Skipped when both are the same record, since memcpy does not allow source and target to
  // overlap.
  if (&image != &source) std::memcpy(&image, &source, sizeof(DriverRecord));
  PackDriverRecord(image);
  WorkingDesign = kept_design;
}
void PackCurrentDriverInto(DriverRecord& image) {
  PackDriverInto(image, *CurrentDriverRecord);
}

// The parts of a packed image that are no work of the driver's: the preferences a save copies
// in (range codes, crossover mode), the view settings the screens write as they are shown (the
// transfer-function and import delay texts, the driver plot's mode, the box plot's scales) and
// the schematic drawing (counts, element parameters 0..13, wires, joints, element records,
// optimise flags), which the last-chance questions ask for on their own. Copied from `from`
// into `to` so that a comparison passes over them; the polar slots that share the value
// records (parameter 14 and the level and phase words) stay compared.
void CopyUncompared(DriverRecord& to, const DriverRecord& from) {
  // Changes its first argument, so callers pass the scratch image there and leave the kept one as
  // the reference.
  std::copy_n(from.range_codes, 4, to.range_codes);
  to.cad_auto_mode = from.cad_auto_mode;
  std::memcpy(to.transfer_function_texts, from.transfer_function_texts,
              sizeof to.transfer_function_texts);
  std::memcpy(to.import_adjust_texts, from.import_adjust_texts, sizeof to.import_adjust_texts);
  to.driver_plot_mode = from.driver_plot_mode;
  std::memcpy(to.box_plot_scale_texts, from.box_plot_scale_texts, sizeof to.box_plot_scale_texts);
  CircuitSchematicBlock& t = to.circuit.schematic;
  const CircuitSchematicBlock& f = from.circuit.schematic;
  t.node_count = f.node_count;
  t.element_count = f.element_count;
  t.wire_count = f.wire_count;
  for (int32_t i = 0; i < kCadMaxElements; ++i)
    std::memcpy(t.values[i].parameters, f.values[i].parameters,
                sizeof(float) * kSavedValueParameters);
  std::memcpy(t.wires, f.wires, sizeof t.wires);
  std::memcpy(&t.joints, &f.joints, sizeof t.joints);
  std::memcpy(t.elements, f.elements, sizeof t.elements);
  std::memcpy(t.optimize_flags, f.optimize_flags, sizeof t.optimize_flags);
}

// The working values only a driver file keeps (those UnpackDriverOwnFields reads): a project
// opened brings them back from the driver's file, not from itself.
void CopyDriverOwnWorkingFields(DriverRecord& to, const DriverRecord& from) {
  // Copies whole fields, including the bytes behind a text's terminator, because the images are
  // later compared byte by byte and not as texts.
  std::memcpy(to.circuit.filter_high_frequency, from.circuit.filter_high_frequency,
              sizeof to.circuit.filter_high_frequency);
  std::memcpy(to.circuit.filter_low_frequency, from.circuit.filter_low_frequency,
              sizeof to.circuit.filter_low_frequency);
  to.circuit.designer_selections[2] = from.circuit.designer_selections[2];
  to.circuit.designer_selections[3] = from.circuit.designer_selections[3];
  std::memcpy(to.target_selections, from.target_selections, sizeof to.target_selections);
  MeasurementSettingsBlock& texts = to.measurement_page_texts.settings;
  const MeasurementSettingsBlock& kept = from.measurement_page_texts.settings;
  std::memcpy(texts.text_b, kept.text_b, sizeof texts.text_b);
  std::memcpy(texts.text_c, kept.text_c, sizeof texts.text_c);
  std::memcpy(to.calibration_first, from.calibration_first, sizeof to.calibration_first);
  std::memcpy(to.calibration_second, from.calibration_second, sizeof to.calibration_second);
}

}  // namespace

// Makes the current driver the reference for later comparisons. If the first allocation fails, no
// image is kept and CurrentDriverEdited answers false.
void KeepCurrentDriverAsHeld() {
  if (CurrentDriverRecord == nullptr) return;
  if (!KeptDriverImage) KeptDriverImage.reset(new (std::nothrow) DriverRecord);
  if (!KeptDriverImage) return;
  PackCurrentDriverInto(*KeptDriverImage);
}

// Treats the working values as held while changes to the record's own data still count as unsaved.
// It does this by packing over the kept image and not over the current record: a curve edited
// since the last save still differs, but a plot text taken from the working state no longer does.
void KeepWorkingStateAsHeld() {
  if (CurrentDriverRecord == nullptr || !KeptDriverImage) return;
  if (!RebasedDriverImage) RebasedDriverImage.reset(new (std::nothrow) DriverRecord);
  // Saves the previous image before the pack overwrites it; the last step takes the driver's own
  // working fields back from this copy.
  if (RebasedDriverImage)
    std::memcpy(RebasedDriverImage.get(), KeptDriverImage.get(), sizeof(DriverRecord));
  static DesignWorkingState kept_design;
  kept_design = WorkingDesign;
  PackDriverRecord(*KeptDriverImage);
  WorkingDesign = kept_design;
  // What only a driver file keeps stays as that file holds it: a project holds none of it.
  if (RebasedDriverImage) CopyDriverOwnWorkingFields(*KeptDriverImage, *RebasedDriverImage);
}

const char* CurrentDriverFile() {
  return CurrentDriverPath.c_str();
}

// Packs the driver as a save would and compares that with the kept image. A level changed from
// 88.0 to 88.5 dB gives true; a change of the range codes alone gives false, because
// CopyUncompared evens them out first. With no current driver or no kept image the answer is
// false.
bool CurrentDriverEdited() {
  if (CurrentDriverRecord == nullptr || !KeptDriverImage) return false;
  if (!ComparedDriverImage) ComparedDriverImage.reset(new (std::nothrow) DriverRecord);
  // Without room to compare, the driver counts as work: a question too many loses nothing.
  if (!ComparedDriverImage) return true;
  PackCurrentDriverInto(*ComparedDriverImage);
  CopyUncompared(*ComparedDriverImage, *KeptDriverImage);
  return std::memcmp(ComparedDriverImage.get(), KeptDriverImage.get(), sizeof(DriverRecord)) !=
         0;
}

// A narrower question than CurrentDriverEdited: have the record's own data or the working fields
// that only a driver file keeps changed? A new filter frequency counts, a new printout offset does
// not.
bool CurrentDriverOwnDataEdited() {
  if (CurrentDriverRecord == nullptr || !KeptDriverImage) return false;
  if (!ComparedDriverImage) ComparedDriverImage.reset(new (std::nothrow) DriverRecord);
  if (!RebasedDriverImage) RebasedDriverImage.reset(new (std::nothrow) DriverRecord);
  if (!ComparedDriverImage || !RebasedDriverImage) return true;
  PackCurrentDriverInto(*ComparedDriverImage);
  // Packing today's working values over the kept image makes them equal on both sides, so they
  // drop out of the comparison. The next line restores the driver's own fields from the kept
  // image, and so a change in those shows again; the order of the two cannot be swapped.
  PackDriverInto(*RebasedDriverImage, *KeptDriverImage);
  CopyDriverOwnWorkingFields(*RebasedDriverImage, *KeptDriverImage);
  CopyUncompared(*ComparedDriverImage, *RebasedDriverImage);
  return std::memcmp(ComparedDriverImage.get(), RebasedDriverImage.get(), sizeof(DriverRecord)) !=
         0;
}

// To be called when the current record and the working state are both in place, since it packs
// them. A null file leaves the driver without a path.
void NoteCurrentDriverReplaced(const char* file) {
  ++CurrentDriverReplacements;
  KeepCurrentDriverAsHeld();
  NoteCurrentDriverFile(file);
}

void FillDriverFileDialogRecord(plat::Hwnd owner) {
  std::vector<plat::FileFilter> filters;
  for (const DriverFileFilter& f : kDriverFileFilters) filters.push_back({f.text, f.pattern});
  FillFileDialogRecord(DriverFileDialogRecord, owner, std::move(filters), kDriverChooserBufferSize,
                       kDriverChooserBufferSize, "*.*", 1);
}

// Passes on the chooser's result unless it is 1, and otherwise the result of the open. A result of
// 1 therefore means that the driver was replaced, not merely that a file was chosen.
int32_t ChooseAndOpenDriverFile(plat::Hwnd owner, char* path, char* title) {
  const int32_t chosen =
      RunFileChooser(DriverFileDialogRecord, FillDriverFileDialogRecord, owner, false, path, title);
  if (chosen != 1) return chosen;
  return OpenDriverFile(owner, path);
}

namespace {

// The slot kind named by the driver's "Driver Type" text; a woofer when the
// text names none.
int32_t DriverKindOfType(const DriverRecord* record) {
  // In slot order, which also indexes kDriverFileExtensions. The editor's Type list is sorted
  // differently: "Tweeter" is row 2 there and kind 3 here, so one number cannot stand for the
  // other. The comparison is exact, including case.
  static constexpr const char* kTypeNames[kDriverSlotCount] = {"Woofer", "Upper Bass", "Midrange",
                                                               "Tweeter", "Super Tweeter"};
  if (record == nullptr) return kDriverSlotWoofer;
  const std::string_view type = FieldText(record->parameters.driver_type);
  for (int32_t k = 0; k < kDriverSlotCount; ++k)
    if (type == kTypeNames[k]) return k;
  return kDriverSlotWoofer;
}

}  // namespace

// Goes by the end of the path first and falls back to the current driver's type, also for a null
// or too short path.
int32_t DriverFileKind(const char* path) {
  const std::string_view name = path != nullptr ? path : "";
  for (int32_t k = 0; k < kDriverSlotCount; ++k) {
    const std::string_view extension = kDriverFileExtensions[k];
    if (name.size() < extension.size()) continue;
    const std::string_view end = name.substr(name.size() - extension.size());
    if (std::equal(end.begin(), end.end(), extension.begin(), [](char a, char b) {
          // Only the path's letter is raised to upper case, so the extensions in the table have to
          // be in upper case already. The cast matters because toupper is undefined for negative
          // values, which a plain char can have.
          return std::toupper(static_cast<unsigned char>(a)) == b;
        }))
      return k;
  }
  return DriverKindOfType(CurrentDriverRecord);
}

int32_t ChooseAndSaveDriverFile(plat::Hwnd owner, char* path, char* title) {
  // A structure size of 0 means the shared record has not been filled yet, as when a save comes
  // before the first open.
  if (DriverFileDialogRecord.structure_size == 0) FillDriverFileDialogRecord(owner);
  // The save offers the filter and the extension of the driver's own type;
  // the shared record keeps the open chooser's first filter.
  FileDialogRecord save = DriverFileDialogRecord;
  const int32_t kind = DriverKindOfType(CurrentDriverRecord);
  save.owner = owner;
  save.flags = kChooserOverwritePrompt;
  // Filter numbers start at 1, so kind 3, a tweeter, selects filter 4. This needs
  // kDriverFileFilters to begin with the kinds in slot order.
  save.filter_index = kind + 1;
  save.default_extension = kDriverFileExtensions[kind] + 1;  // without the dot
  const int32_t chosen = RunFileDialog(save, true, path, title);
  if (chosen != 1) return chosen;
  return SaveDriverFile(owner, path);
}

}  // namespace kv
