// Project files. A file is read whole into the scratch project record and checked there;
// the schematic is cleared and the active slot overwritten only once the range question was
// answered Yes. Applying a record first reads and checks every driver file it names, so a
// refused driver leaves the working state, the driver slots and the baffle as they were.
#include "data/project_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <new>
#include <span>

#include "data/driver_file.h"
#include "data/optimizer_target_settings.h"
#include "records/plot_scale_texts.h"
#include "records/record_text.h"
#include "records/whole_value_text.h"
#include "platform/file_io.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"
#include "store/preferences.h"

namespace kv {

int32_t ActiveProjectSlot = 0;
FileDialogRecord ProjectFileDialogRecord;

namespace {

constexpr int32_t kSlotKindLimit = 7;
constexpr int32_t kBaffleNodeLimit = 64;
constexpr int32_t kSavedPlacements = 10;
constexpr int32_t kProjectNameBufferSize = 260;
constexpr int32_t kProjectTitleBufferSize = 256;

constexpr const char* kKindNames[kDriverSlotCount] = {"Woofer", "Upper Bass", "Midrange", "Tweeter",
                                                      "Super Tweeter"};
constexpr const char* kCannotOpen[kDriverSlotCount] = {
    "Cannot Open Woofer file", "Cannot Open Upper Bass File", "Cannot Open Midrange file",
    "Cannot Open Tweeter file", "Cannot Open Super Tweeter file"};

void Warn(plat::Hwnd owner, const std::string& text, const char* title = kFrameMessageTitle) {
  plat::MessageBox(owner, text, title, plat::MbIcon::Warning, plat::MbButtons::Ok);
}

ProjectRecord* AsProject(ProjectRecordBlock* block) {
  return block != nullptr ? reinterpret_cast<ProjectRecord*>(block->bytes) : nullptr;
}

bool RangeDiffers(const int32_t* codes) {
  return codes[0] != FrequencyRangeCodes[0] || codes[1] != FrequencyRangeCodes[1];
}

std::string RangeText(const char* format, const int32_t* current, const int32_t* loaded) {
  char text[512];
  std::snprintf(text, sizeof text, format, RangeStartText(current[0]), RangeStopText(current[1]),
                RangeStartText(loaded[0]), RangeStopText(loaded[1]));
  return text;
}

bool AskYesNo(const std::string& text) {
  plat::Beep(plat::BeepKind::Exclamation);
  return plat::MessageBox(FrameWindow, text, kFrameMessageTitle, plat::MbIcon::Question,
                          plat::MbButtons::YesNo) == plat::kAnswerYes;
}

// ---- Restore steps shared by the apply and the older-file import ----------------------

void RestoreSchematic(const ProjectRecord& r) {
  UnpackSchematicBlock(r.schematic, kCadOriginProject);
  for (int32_t i = 0; i < 12; ++i) CopyText(WorkingDesign.cad_scale_texts[i], r.cad_scale_texts[i]);
  CopyText(WorkingDesign.cad_scale_texts[13], r.scale_text_14);
}

void RestoreSlots(const ProjectRecord& r) {
  CopyTexts(SystemDriverSlots.node_texts, r.node_texts);
  CopyWords(SystemDriverSlots.driver_kinds, r.slot_driver_kinds);
  CopyWords(SystemDriverSlots.on_flags, r.slot_on_flags);
  for (int32_t k = 0; k < kCadTraceSlots; ++k) {
    const int32_t word = r.slot_polar_words[k];
    SystemDriverSlots.polar_angle_indexes[k] =
        word >= 1 && word <= kPolarStandardIndex + 1 ? word - 1 : kPolarStandardIndex;
  }
}

void RestoreListening(const ProjectRecord& r) {
  DesignWorkingState& w = WorkingDesign;
  w.listening_vertical_angle = r.listening_vertical_angle;
  w.listening_horizontal_angle = r.listening_horizontal_angle;
  w.listening_distance = r.listening_distance;
  w.reference_distance_mode = r.reference_distance_mode;
  w.piston_source = r.piston_source;
  w.system_plot_setting = r.system_plot_setting;
  w.front_view_zoom = r.front_view_zoom;
  w.front_view_angles[0] = r.front_view_angle_1;
  w.front_view_angles[1] = r.front_view_angle_2;
}

// The placement words a project keeps of one slot.
void CopyPlacement(SlotPlacement& to, const SlotPlacement& from) {
  CopyText(to.name, from.name);
  to.offset = from.offset;
  to.x = from.x;
  to.y = from.y;
  to.z = from.z;
  to.vertical_tilt = from.vertical_tilt;
  to.horizontal_rotation = from.horizontal_rotation;
}

void RestorePlacements(const ProjectRecord& r) {
  if (SlotPlacements == nullptr) return;
  for (int32_t i = 0; i < kSavedPlacements; ++i) CopyPlacement(*SlotPlacements[i], r.placements[i]);
}

void RestoreSettings(const ProjectRecord& r) {
  DesignWorkingState& w = WorkingDesign;
  UnpackSharedDesignFields(r);
  CopyText(w.plot_text, r.plot_mode_text);
  w.designer_selections[0] = r.crossover_designer_type_order[0];
  w.designer_selections[1] = r.crossover_designer_type_order[1];
  CopyTexts(w.system_target_texts, r.system_target_texts);
  CopyWords(w.system_target_choices, r.target_choices);
  CopyText(w.system_ripple_frequencies[0], r.system_ripple1_frequency);
  CopyText(w.system_ripple_frequencies[1], r.system_ripple2_frequency);
  CopyText(w.system_ripple_frequencies[2], r.system_ripple3_frequency);
  CopyWords(w.system_ripple_values[0], r.system_ripple1);
  CopyWords(w.system_ripple_values[1], r.system_ripple2);
  CopyWords(w.system_ripple_values[2], r.system_ripple3);
  CopyTexts(w.optimizer_control_texts, r.optimizer_control_texts);
  CopyWords(w.optimizer_switches, r.optimizer_switches);
  OptimizerSettings.zinConstraintOn = r.optimizer_switches[kSwitchZinConstraint];
  OptimizerSettings.zinWeight = std::bit_cast<float>(r.optimizer_switches[kSwitchZinWeight]);
  TakeOptimizerImpedanceTexts();
  CopyTexts(w.printout_texts, r.printout_texts);
}

// One driver file named by a project, read and checked.
struct LoadedDriver {
  std::unique_ptr<DriverRecord> record;
};

// Reads and checks the driver file of `kind`. Returns 1 when loaded into `out`, 0 when the
// path was empty or could not be opened (counted by the caller), -1 when the project must
// not be applied (the reason was shown).
int32_t ReadProjectDriver(int32_t kind, const char* path, const int32_t* project_codes,
                          LoadedDriver& out, bool& open_failed) {
  open_failed = false;
  if (path[0] == '\0') return 0;
  out.record = std::make_unique<DriverRecord>();
  const plat::ReadResult read = plat::ReadWholeFile(path, out.record.get(), sizeof(DriverRecord));
  if (read.status == plat::FileStatus::OpenFailed) {
    Warn(FrameWindow, kCannotOpen[kind]);
    open_failed = true;
    out.record.reset();
    return 0;
  }
  const std::string refused = std::string(kKindNames[kind]) + " File is NOT Recognized";
  if (read.fileSize != kDriverRecordSize) {
    Warn(FrameWindow, refused);
    return -1;
  }
  if (read.status != plat::FileStatus::Ok || int64_t(read.bytesRead) != kDriverRecordSize) {
    Warn(FrameWindow, kCannotOpen[kind]);
    open_failed = true;
    out.record.reset();
    return 0;
  }
  std::string problem =
      HasDriverCheckWords(*out.record) ? CheckDriverContent(*out.record) : std::string();
  if (!HasDriverCheckWords(*out.record) || !problem.empty()) {
    Warn(FrameWindow, problem.empty() ? refused : refused + "\n\n" + problem);
    return -1;
  }
  const int32_t* codes = out.record->range_codes;
  if (codes[0] != project_codes[0] || codes[1] != project_codes[1]) {
    const std::string format =
        std::string(kKindNames[kind]) +
        " File Frequency Range Mismatch\nCurrent Settings: %s - %s \nLoading And Not "
        "Re-setting Preferences To: %s - %s\n\nDO YOU WISH TO LOAD THE FILE ?";
    if (!AskYesNo(RangeText(format.c_str(), project_codes, codes))) return -1;
  }
  return 1;
}

// The system optimizer's block: every text ends inside its field, the constraint switch is 0 or
// 1 and the weight a number of 0 to 100.
template <size_t N>
bool TextEndsInField(const char (&field)[N]) {
  return std::memchr(field, 0, N) != nullptr;
}
std::string CheckSystemOptimizerBlock(const ProjectRecord& r) {
  bool texts_end = true;
  for (const auto& text : r.system_target_texts) texts_end = texts_end && TextEndsInField(text);
  for (const auto& text : r.optimizer_control_texts) texts_end = texts_end && TextEndsInField(text);
  texts_end = texts_end && TextEndsInField(r.system_ripple1_frequency) &&
              TextEndsInField(r.system_ripple2_frequency) &&
              TextEndsInField(r.system_ripple3_frequency);
  if (!texts_end) return "System Optimizer Text Longer Than Its Field";
  const int32_t on = r.optimizer_switches[kSwitchZinConstraint];
  if (on != 0 && on != 1) return OutOfRange("Zin Constraint", on, 0, 1);
  const float weight = std::bit_cast<float>(r.optimizer_switches[kSwitchZinWeight]);
  if (!(weight >= 0.0f && weight <= 100.0f)) return "Zin Weight Out Of Range (0-100)";
  return {};
}

// ---- The texts a calculation reads as numbers --------------------------------------------

// One text field (or a row of them) of the record: where it lies and its range. A row's
// fields are named "<name> 1", "<name> 2", ...; `prefix` goes before the name.
struct NumberText {
  const ProjectNumberRange& range;
  const char* prefix;
  size_t offset;
  size_t capacity;
  int32_t first_row;  // the rows first_row .. last_row of a row of fields are read
  int32_t last_row;
};

namespace pn = project_numbers;

#define KV_TEXT(field) offsetof(ProjectRecord, field), sizeof(ProjectRecord::field)
#define KV_ROW(field, k) \
  offsetof(ProjectRecord, field) + (k) * sizeof(ProjectRecord::field[0]), sizeof(ProjectRecord::field[0])

// Texts both layouts bring into the program: the polar views' reference frequency.
constexpr NumberText kSharedNumberTexts[] = {
    {pn::kPolarFo, "", KV_TEXT(polar_reference_text), 0, 0},
};

// Texts only the current layout brings: the crossover and system optimizers' targets, the
// filter and crossover generators' inputs, the polar views' sweep, the room's size and wall.
constexpr NumberText kCurrentNumberTexts[] = {
    {pn::kTargetLowPass, "", KV_ROW(optimizer_target_texts, 0), 0, 0},
    {pn::kTargetHighPass, "", KV_ROW(optimizer_target_texts, 1), 0, 0},
    {pn::kOptimizeFrom, "", KV_ROW(optimizer_target_texts, 2), 0, 0},
    {pn::kOptimizeTo, "", KV_ROW(optimizer_target_texts, 3), 0, 0},
    {pn::kShapeFrom, "", KV_ROW(optimizer_target_texts, 4), 0, 0},
    {pn::kShapeTo, "", KV_ROW(optimizer_target_texts, 5), 0, 0},
    {pn::kRollOff, "", KV_ROW(optimizer_target_texts, 6), 0, 0},
    {pn::kAttenuation, "", KV_ROW(optimizer_target_texts, 7), 0, 0},
    {pn::kExcludeFrom, "", KV_ROW(optimizer_target_texts, 8), 0, 0},
    {pn::kExcludeTo, "", KV_ROW(optimizer_target_texts, 9), 0, 0},
    {pn::kZinConstr, "", KV_ROW(optimizer_target_texts, 10), 0, 0},
    {pn::kRippleFrequencies[0], "", KV_TEXT(optimizer_text_a), 0, 0},
    {pn::kRippleFrequencies[1], "", KV_TEXT(ripple1_frequency), 0, 0},
    {pn::kRippleFrequencies[2], "", KV_TEXT(ripple2_frequency), 0, 0},
    {pn::kZinConj, "", KV_TEXT(optimizer_text_b), 0, 0},
    {pn::kFilterRo, "", KV_ROW(filter_designer_texts, 0), 0, 0},
    {pn::kFilterCo, "", KV_ROW(filter_designer_texts, 1), 0, 0},
    {pn::kFilterLoad, "", KV_ROW(filter_designer_texts, 2), 0, 0},
    {pn::kFilterQo, "", KV_ROW(filter_designer_texts, 3), 0, 0},
    {pn::kFilterGo, "", KV_ROW(filter_designer_texts, 4), 0, 0},
    {pn::kCrossoverFrequency, "", KV_ROW(crossover_frequency_texts, 0), 1, 6},
    {pn::kOptimizeFrom, "System ", KV_ROW(system_target_texts, 2), 0, 0},
    {pn::kOptimizeTo, "System ", KV_ROW(system_target_texts, 3), 0, 0},
    {pn::kShapeFrom, "System ", KV_ROW(system_target_texts, 4), 0, 0},
    {pn::kShapeTo, "System ", KV_ROW(system_target_texts, 5), 0, 0},
    {pn::kRollOff, "System ", KV_ROW(system_target_texts, 6), 0, 0},
    {pn::kAttenuation, "System ", KV_ROW(system_target_texts, 7), 0, 0},
    {pn::kExcludeFrom, "System ", KV_ROW(system_target_texts, 8), 0, 0},
    {pn::kExcludeTo, "System ", KV_ROW(system_target_texts, 9), 0, 0},
    {pn::kZinConstr, "System ", KV_ROW(system_target_texts, 10), 0, 0},
    {pn::kRippleFrequencies[0], "System ", KV_TEXT(system_ripple1_frequency), 0, 0},
    {pn::kRippleFrequencies[1], "System ", KV_TEXT(system_ripple2_frequency), 0, 0},
    {pn::kRippleFrequencies[2], "System ", KV_TEXT(system_ripple3_frequency), 0, 0},
    {pn::kPhaseFrom, "", KV_ROW(optimizer_control_texts, 0), 0, 0},
    {pn::kPhaseTo, "", KV_ROW(optimizer_control_texts, 1), 0, 0},
    {pn::kPhaseTarget, "", KV_ROW(optimizer_control_texts, 2), 0, 0},
    {pn::kPhaseDriver, "", KV_ROW(optimizer_control_texts, 3), 1, 2},
    {pn::kPolarFrom, "", KV_ROW(polar_view_texts, 0), 0, 0},
    {pn::kPolarTo, "", KV_ROW(polar_view_texts, 1), 0, 0},
    {pn::kPolarStep, "", KV_ROW(polar_view_texts, 2), 0, 0},
    {pn::kRoomLength, "", KV_ROW(room_dimension_texts, 0), 0, 0},
    {pn::kRoomWidth, "", KV_ROW(room_dimension_texts, 1), 0, 0},
    {pn::kRoomHeight, "", KV_ROW(room_dimension_texts, 2), 0, 0},
    {pn::kWallReflection, "", KV_TEXT(wall_reflection_text), 0, 0},
};

#undef KV_ROW
#undef KV_TEXT

// The first text of `table` that is no number in its range; a text without its end in the
// field is refused whole.
std::string NumberTextFault(const ProjectRecord& r, std::span<const NumberText> table) {
  const auto* bytes = reinterpret_cast<const char*>(&r);
  for (const NumberText& t : table) {
    const int32_t rows = t.last_row - t.first_row + 1;
    for (int32_t k = 0; k < rows; ++k) {
      const char* field = bytes + t.offset + size_t(k) * t.capacity;
      const int32_t row = t.last_row > 0 ? t.first_row + k : 0;
      if (std::memchr(field, 0, t.capacity) == nullptr) {
        std::string name = std::string(t.prefix) + t.range.name;
        if (row > 0) name += " " + std::to_string(row);
        return name + " Text Longer Than Its Field";
      }
      std::string fault = ProjectNumberTextFault(t.range, field, nullptr, t.prefix, row);
      if (!fault.empty()) return fault;
    }
  }
  return {};
}

}  // namespace

std::string ProjectNumberTextFault(const ProjectNumberRange& range, const char* text,
                                   double* value, const char* prefix, int32_t row) {
  // A blank text reads as 0 where its calculation takes it, so it stands where 0 is in range.
  const std::string_view typed(text);
  const bool blank = typed.find_first_not_of(" \t") == std::string_view::npos;
  if (blank && range.low <= 0.0 && range.high >= 0.0) {
    if (value != nullptr) *value = 0.0;
    return {};
  }
  std::string name = std::string(prefix) + range.name;
  if (row > 0) name += " " + std::to_string(row);
  if (range.least > 0.0)
    return LeastValueTextFault(name.c_str(), text, range.low, range.least, range.high, range.unit,
                               value);
  return WholeValueTextFault(name.c_str(), text, range.low, range.high, range.unit, range.whole,
                             value);
}

std::string EnclosureDepthTextFault(const char* text, double* value) {
  const ProjectNumberRange& range = project_numbers::kEnclosureDepth;
  return LeastValueTextFault(range.name, text, range.low, project_numbers::kEnclosureDepthLeastCm,
                             range.high, range.unit, value);
}

std::string TpBlockTextFault(int32_t figure, const char* text, double* value) {
  const ProjectNumberRange& range = project_numbers::kTpBlockFigures[figure];
  return LeastValueTextFault(range.name, text, range.low, range.least, range.high, range.unit,
                             value);
}

std::string CheckTpBlockTexts(const char (&texts)[7][11]) {
  for (int32_t k = 0; k < 7; ++k) {
    if (std::memchr(texts[k], 0, sizeof texts[k]) == nullptr)
      return std::string(project_numbers::kTpBlockFigures[k].name) + " Text Longer Than Its Field";
    std::string fault = TpBlockTextFault(k, texts[k]);
    if (!fault.empty()) return fault;
  }
  return {};
}

std::string CheckProjectNumberTexts(const ProjectRecord& r, bool current_layout) {
  std::string problem = NumberTextFault(r, kSharedNumberTexts);
  // The plot scales, which both layouts restore into every plot: each row within its kind.
  if (problem.empty()) problem = CheckPlotScaleTexts(r.cad_scale_texts);
  if (problem.empty() && current_layout) problem = NumberTextFault(r, kCurrentNumberTexts);
  // The transient-perfect block's figures, which its dialog shows and builds from.
  if (problem.empty() && current_layout) problem = CheckTpBlockTexts(r.crossover_designer_texts);
  return problem;
}

void TakeOptimizerImpedanceTexts() {
  CopyFieldText(OptimizerSettings.zinLimitText, WorkingDesign.optimizer_target_texts[10]);
  CopyFieldText(OptimizerSettings.zinTargetText, WorkingDesign.optimizer_text_b);
}

void TakeOptimizerSwitches() {
  WorkingDesign.optimizer_switches[kSwitchZinConstraint] = OptimizerSettings.zinConstraintOn;
  WorkingDesign.optimizer_switches[kSwitchZinWeight] =
      std::bit_cast<int32_t>(OptimizerSettings.zinWeight);
}

ProjectRecord* ProjectSlotRecord(int32_t slot) {
  if (slot < 0 || slot >= kProjectSlotCount) return nullptr;
  return AsProject(ProjectSlotRecords[slot]);
}

std::string CheckProjectContent(const ProjectRecord& r) {
  static const char* const kNames[2] = {"System Start Code", "System Stop Code"};
  for (int32_t i = 0; i < 2; ++i)
    if (r.system_range_codes[i] < 0 || r.system_range_codes[i] >= kRangeCodeLimit)
      return OutOfRange(kNames[i], r.system_range_codes[i], 0, kRangeCodeLimit - 1);
  std::string problem = CheckSchematicContent(r.schematic);
  if (!problem.empty()) return problem;
  for (const int32_t kind : r.slot_driver_kinds)
    if (kind < 0 || kind >= kSlotKindLimit)
      return OutOfRange("Driver Slot Kind", kind, 0, kSlotKindLimit - 1);
  if (r.baffle.image_node_count < 0 || r.baffle.image_node_count > kBaffleNodeLimit)
    return OutOfRange("Baffle Node Count", r.baffle.image_node_count, 0, kBaffleNodeLimit);
  // The listening words as the front-panel layout dialog can set them.
  const struct {
    const char* name;
    int32_t value, low, high;
  } listening[] = {{"Listening Vertical Angle", r.listening_vertical_angle, 0, 180},
                   {"Listening Horizontal Angle", r.listening_horizontal_angle, 0, 180},
                   {"Listening Distance", r.listening_distance, 1, 5000},
                   {"Acoustic Delay Mode", r.reference_distance_mode, 0, 2},
                   {"Source Model", r.piston_source, 0, 1},
                   {"Reverse CSD Angles", r.polar_display_switch, 0, 1}};
  for (const auto& word : listening)
    if (word.value < word.low || word.value > word.high)
      return OutOfRange(word.name, word.value, word.low, word.high);
  problem = CheckFiniteSchematicValues(r.schematic);
  for (int32_t k = 0; problem.empty() && k < int32_t(std::size(r.horizontal_polar_rows)); ++k)
    problem = CheckFiniteValues("Horizontal Polar Row", r.horizontal_polar_rows[k].values,
                                std::size(r.horizontal_polar_rows[k].values));
  for (const float* ripple :
       {r.ripple1, r.ripple2, r.ripple3, r.system_ripple1, r.system_ripple2, r.system_ripple3})
    if (problem.empty()) problem = CheckFiniteValues("Ripple", ripple, 2);
  if (problem.empty()) problem = CheckFiniteBaffle(r.baffle);
  if (problem.empty()) problem = CheckSystemOptimizerBlock(r);
  if (problem.empty()) problem = CheckProjectNumberTexts(r, false);
  return problem;
}

std::string CheckCurrentProjectContent(const ProjectRecord& r) {
  std::string problem = CheckProjectContent(r);
  if (!problem.empty()) return problem;
  if (r.cad_auto_mode != 0 && r.cad_auto_mode != 1)
    return OutOfRange("CAD Mode", r.cad_auto_mode, 0, 1);
  for (int32_t i = 0; i < kSavedPlacements; ++i) {
    problem = CheckPlacementWords(&r.placements[i].offset);
    if (!problem.empty()) return problem;
  }
  problem = CheckProjectNumberTexts(r, true);
  if (problem.empty())
    problem = CheckDspSettingWords(r.digital_filter_selections, r.digital_equalizer_selections);
  // The front panel's enclosure depth, which the 3-D view extrudes, as the fewest digits that
  // read back as the float: a depth typed at its least (0.01 cm) is kept as the float just
  // below it, and is read back as typed.
  if (problem.empty()) {
    const float stored = r.box_dimensions[2];
    char depth[40];
    for (int32_t digits = 6; digits <= 9; ++digits) {
      std::snprintf(depth, sizeof depth, "%.*g", int(digits), double(stored));
      if (float(std::strtod(depth, nullptr)) == stored) break;
    }
    problem = EnclosureDepthTextFault(depth);
  }
  if (!problem.empty()) return problem;
  return CheckFiniteTurntable(r.turntable);
}

int32_t ProjectKindNamingFile(ProjectRecord& r, const char* file) {
  if (file == nullptr || file[0] == '\0') return -1;
  for (int32_t kind = 0; kind < kDriverSlotCount; ++kind) {
    const std::string path(FieldText(ProjectDriverPath(r, kind), kProjectPathBytes));
    if (path.empty()) continue;
    if (path == file) return kind;
    std::error_code error;
    if (std::filesystem::equivalent(path, file, error) && !error) return kind;
  }
  return -1;
}

void PackProjectRecord(ProjectRecord& r) {
  const DesignWorkingState& w = WorkingDesign;
  r.current_driver_slot = ProjectKindNamingFile(r, CurrentDriverFile()) + 1;
  r.system_range_codes[0] = FrequencyRangeCodes[0];
  r.system_range_codes[1] = FrequencyRangeCodes[1];
  PackSchematicBlock(r.schematic);
  for (int32_t i = 0; i < 12; ++i) CopyText(r.cad_scale_texts[i], w.cad_scale_texts[i]);
  CopyText(r.scale_text_14, w.cad_scale_texts[13]);
  PackSharedDesignFields(r);
  CopyText(r.plot_mode_text, w.plot_text);
  r.crossover_designer_type_order[0] = w.designer_selections[0];
  r.crossover_designer_type_order[1] = w.designer_selections[1];
  r.cad_auto_mode = WorkingCadAutoMode();
  CopyTexts(r.node_texts, SystemDriverSlots.node_texts);
  CopyWords(r.slot_driver_kinds, SystemDriverSlots.driver_kinds);
  CopyWords(r.slot_on_flags, SystemDriverSlots.on_flags);
  for (int32_t k = 0; k < kCadTraceSlots; ++k)
    r.slot_polar_words[k] = SystemDriverSlots.polar_angle_indexes[k] + 1;
  CopyTexts(r.system_target_texts, w.system_target_texts);
  CopyWords(r.target_choices, w.system_target_choices);
  CopyText(r.system_ripple1_frequency, w.system_ripple_frequencies[0]);
  CopyText(r.system_ripple2_frequency, w.system_ripple_frequencies[1]);
  CopyText(r.system_ripple3_frequency, w.system_ripple_frequencies[2]);
  CopyWords(r.system_ripple1, w.system_ripple_values[0]);
  CopyWords(r.system_ripple2, w.system_ripple_values[1]);
  CopyWords(r.system_ripple3, w.system_ripple_values[2]);
  CopyTexts(r.optimizer_control_texts, w.optimizer_control_texts);
  TakeOptimizerSwitches();
  CopyWords(r.optimizer_switches, w.optimizer_switches);
  CopyTexts(r.printout_texts, w.printout_texts);
  r.listening_vertical_angle = w.listening_vertical_angle;
  r.listening_horizontal_angle = w.listening_horizontal_angle;
  r.listening_distance = w.listening_distance;
  r.reference_distance_mode = w.reference_distance_mode;
  r.piston_source = w.piston_source;
  r.system_plot_setting = w.system_plot_setting;
  r.front_view_zoom = w.front_view_zoom;
  r.front_view_angle_1 = w.front_view_angles[0];
  r.front_view_angle_2 = w.front_view_angles[1];
  if (SlotPlacements != nullptr) {
    for (int32_t i = 0; i < kSavedPlacements; ++i)
      CopyPlacement(r.placements[i], *SlotPlacements[i]);
  }
  PackBaffleImage(r.baffle, nullptr);
}

int32_t ApplyProjectRecord(ProjectRecord& r, ProjectRecord* target, bool clear_cad, bool* refused) {
  if (refused != nullptr) *refused = false;
  // A record kept in a slot is checked again before its numbers reach the program.
  if (const std::string problem = CheckProjectNumberTexts(r, true); !problem.empty()) {
    Warn(FrameWindow, "This Project Is NOT Recognized\n\n" + problem);
    if (refused != nullptr) *refused = true;
    return 0;
  }
  // Every named driver is read and checked before anything changes.
  LoadedDriver drivers[kDriverSlotCount];
  int32_t missing = 0;
  int32_t failures = 0;
  for (int32_t kind = 0; kind < kDriverSlotCount; ++kind) {
    char* path = ProjectDriverPath(r, kind);
    path[kProjectPathBytes - 1] = '\0';
    bool open_failed = false;
    const int32_t got =
        ReadProjectDriver(kind, path, r.system_range_codes, drivers[kind], open_failed);
    if (got < 0) {
      if (refused != nullptr) *refused = true;
      return 0;
    }
    if (path[0] == '\0') ++missing;
    if (open_failed) ++failures;
  }

  ++ProjectApplications;
  if (target != nullptr && target != &r) std::memcpy(target, &r, sizeof(ProjectRecord));
  if (clear_cad) ClearCad();
  FrequencyRangeCodes[0] = r.system_range_codes[0];
  FrequencyRangeCodes[1] = r.system_range_codes[1];
  RestoreSchematic(r);
  RestoreSettings(r);
  TakeCadAutoMode(r.cad_auto_mode, "project file");
  RestoreSlots(r);
  RestoreListening(r);
  RestorePlacements(r);
  DataStateFlag = 2;
  for (int32_t kind = 0; kind < kDriverSlotCount; ++kind)
    if (drivers[kind].record != nullptr && DriverSlotRecords[kind] != nullptr)
      std::memcpy(DriverSlotRecords[kind], drivers[kind].record.get(), sizeof(DriverRecord));
  // The driver that was current when the project was saved is current again, with what only its
  // file keeps of the working state (the box's type among them); the project's own settings stay.
  const int32_t current = r.current_driver_slot - 1;
  const bool current_loaded = current >= 0 && current < kDriverSlotCount &&
                              drivers[current].record != nullptr && CurrentDriverRecord != nullptr;
  if (current_loaded) {
    std::memcpy(CurrentDriverRecord, drivers[current].record.get(), sizeof(DriverRecord));
    UnpackDriverOwnFields(*CurrentDriverRecord);
  }
  UnpackBaffleImage(r.baffle);
  // What the working state now holds is what was opened: only work done from here on is unsaved.
  if (current_loaded)
    NoteCurrentDriverReplaced(ProjectDriverPath(r, current));
  else
    KeepWorkingStateAsHeld();
  KeepProjectAsHeld(r);

  if (missing == kDriverSlotCount) {
    Warn(FrameWindow,
         "Unable to Detect Any Driver Files\nPlease Check the Directory Path for Completness",
         "Missing 5 Files");
    return 0;
  }
  if (failures > 0) {
    char title[64];
    std::snprintf(title, sizeof title, "Missing %d Files", failures);
    Warn(FrameWindow,
         "Cannot Load One or More Driver Files\nPlease Check the Directory Path for Completness",
         title);
    return 0;
  }
  return 1;
}

uint32_t ProjectApplications = 0;

int32_t ApplyProjectAndLoadDrivers(ProjectRecord& r, bool clear_cad) {
  return ApplyProjectRecord(r, nullptr, clear_cad, nullptr);
}

namespace {

// The older layout into project 1 and the working state: range codes, schematic, scales,
// slots, paths, listening words, placements, polar rows and the baffle. Drivers are not
// loaded. `old` holds the file from byte 0; its placements lie where the current layout
// keeps the turntable data.
void ImportLegacyProject(const ProjectRecord& old, ProjectRecord& slot) {
  const auto* old_bytes = reinterpret_cast<const uint8_t*>(&old);
  slot.system_range_codes[0] = old.system_range_codes[0];
  slot.system_range_codes[1] = old.system_range_codes[1];
  slot.schematic.node_count = old.schematic.node_count;
  slot.schematic.element_count = old.schematic.element_count;
  slot.schematic.wire_count = old.schematic.wire_count;
  for (int32_t i = 0; i < kCadMaxElements; ++i)
    std::memcpy(slot.schematic.values[i].parameters, old.schematic.values[i].parameters,
                sizeof(float) * 14);
  std::memcpy(slot.schematic.wires, old.schematic.wires, sizeof slot.schematic.wires);
  std::memcpy(&slot.schematic.joints, &old.schematic.joints, sizeof slot.schematic.joints);
  std::memcpy(slot.schematic.elements, old.schematic.elements, sizeof slot.schematic.elements);
  std::memcpy(slot.schematic.optimize_flags, old.schematic.optimize_flags,
              sizeof slot.schematic.optimize_flags);
  std::memcpy(slot.cad_scale_texts, old.cad_scale_texts, sizeof slot.cad_scale_texts);
  std::memcpy(slot.scale_text_14, old.scale_text_14, sizeof slot.scale_text_14);
  std::memcpy(slot.node_texts, old.node_texts, sizeof slot.node_texts);
  std::memcpy(slot.slot_driver_kinds, old.slot_driver_kinds, sizeof slot.slot_driver_kinds);
  std::memcpy(slot.slot_on_flags, old.slot_on_flags, sizeof slot.slot_on_flags);
  std::memcpy(&slot, &old, offsetof(ProjectRecord, listening_vertical_angle));  // ten paths
  std::memcpy(&slot.listening_vertical_angle, &old.listening_vertical_angle,
              offsetof(ProjectRecord, notes) - offsetof(ProjectRecord, listening_vertical_angle));
  std::memcpy(slot.placements, old_bytes + kProjectLegacyPlacementOffset,
              sizeof(SlotPlacement) * kSavedPlacements);
  std::memcpy(slot.horizontal_polar_rows, old.horizontal_polar_rows,
              sizeof slot.horizontal_polar_rows);
  for (int32_t s = kPolarVerticalBase; s < kPolarVerticalBase + kPolarAngles; ++s)
    std::memcpy(&slot.schematic.values[s].parameters[14], &old.schematic.values[s].parameters[14],
                sizeof(float) * (kCadValueFloats - 14));
  slot.baffle = old.baffle;
  slot.current_driver_slot = 0;  // the older layout keeps no current driver

  FrequencyRangeCodes[0] = slot.system_range_codes[0];
  FrequencyRangeCodes[1] = slot.system_range_codes[1];
  RestoreSchematic(slot);
  RestoreSlots(slot);
  RestoreListening(slot);
  RestorePlacements(slot);
  UnpackBaffleImage(slot.baffle);
}

}  // namespace

int32_t OpenProjectFile(plat::Hwnd owner, const char* path) {
  ProjectRecord* scratch = AsProject(ProjectCheckRecord);
  ProjectRecord* active = ProjectSlotRecord(ActiveProjectSlot);
  ProjectRecord* first = ProjectSlotRecord(0);
  if (path == nullptr || scratch == nullptr || active == nullptr || first == nullptr) {
    Warn(owner, path != nullptr ? path : "");
    return 0;
  }
  const plat::ReadResult read = plat::ReadWholeFile(path, scratch, sizeof(ProjectRecord));
  if (read.status == plat::FileStatus::OpenFailed) {
    Warn(owner, path);
    return 0;
  }
  const bool whole =
      read.status == plat::FileStatus::Ok &&
      int64_t(read.bytesRead) == std::min<int64_t>(read.fileSize, kProjectRecordSize);
  if (!whole) {
    Warn(owner, path);
    return 0;
  }

  if (read.fileSize == kProjectRecordSize) {
    const std::string problem = CheckCurrentProjectContent(*scratch);
    if (!problem.empty()) {
      Warn(owner, "This Project File Is NOT Recognized\n\n" + problem);
      return 2;
    }
    if (RangeDiffers(scratch->system_range_codes) &&
        !AskYesNo(RangeText("Project System Frequency Range Mismatch\nCurrent Setting: %s - "
                            "%s\nLoading And Re-setting Preferences To: %s - %s\n\nDO YOU WISH TO "
                            "LOAD THE FILE ?",
                            FrequencyRangeCodes, scratch->system_range_codes)))
      return 2;
    return ApplyProjectRecord(*scratch, active, true, nullptr);
  }

  if (read.fileSize == kProjectFileLegacySize) {
    plat::MessageBox(owner,
                     "Attempting To Import CAD / File Paths Data From V21-27 Project File "
                     "\n\nThis Importing Function Will Not Load Separate Driver Files \nPlease "
                     "Save Imported Project As V28 Project File\nAnd Then Use It As Normal, To "
                     "Load All Associated Driver Files",
                     kFrameMessageTitle, plat::MbIcon::Information, plat::MbButtons::Ok);
    std::string problem = CheckProjectContent(*scratch);
    // The older layout keeps its placements where the current one keeps the turntable data.
    for (int32_t i = 0; problem.empty() && i < kSavedPlacements; ++i) {
      SlotPlacement placement;
      std::memcpy(&placement,
                  reinterpret_cast<const uint8_t*>(scratch) + kProjectLegacyPlacementOffset +
                      i * sizeof(SlotPlacement),
                  sizeof placement);
      problem = CheckPlacementWords(&placement.offset);
    }
    if (!problem.empty()) {
      Warn(owner, "This Project File Is NOT Recognized\n\n" + problem);
      return 2;
    }
    if (RangeDiffers(scratch->system_range_codes))
      Warn(owner,
           RangeText("System Frequency Range Mismatch\n Running: %s - %s \n Loading: %s - %s",
                     FrequencyRangeCodes, scratch->system_range_codes));
    ImportLegacyProject(*scratch, *first);
    KeepWorkingStateAsHeld();
    KeepProjectAsHeld(*first);
    ActiveProjectSlot = 0;
    return 1;
  }

  Warn(owner, "This Project File Is NOT Recognized");
  return 2;
}

int32_t SaveProjectFile(plat::Hwnd owner, const char* path) {
  ProjectRecord* active = ProjectSlotRecord(ActiveProjectSlot);
  const int32_t saved = SaveRecordThroughScratch<ProjectRecord, PackProjectRecord>(
      owner, path, AsProject(ProjectCheckRecord), active);
  if (saved == 1) {
    KeepProjectAsHeld(*active);
    KeepCadAsHeld();
    KeepWorkingStateAsHeld();
  }
  return saved;
}

namespace {

// The active project as a file holds it (packed at the last apply, save or defaults), and the
// scratch image a comparison packs the active project into. Allocated at the first keep.
std::unique_ptr<ProjectRecord> KeptProjectImage;
std::unique_ptr<ProjectRecord> ComparedProjectImage;

// Packs `image` (a copy of a project record) from the working state as a save would, leaving
// the working values as they were (the pack refreshes the digital filter's words among them).
void PackProjectImage(ProjectRecord& image) {
  static DesignWorkingState kept_design;
  kept_design = WorkingDesign;
  PackProjectRecord(image);
  WorkingDesign = kept_design;
}

// The placements but the first (which a driver file keeps as well) are the same in `a` and `b`,
// but for their names, which the baffle's painters write from the component labels as they draw.
bool SamePlacements(const ProjectRecord& a, const ProjectRecord& b) {
  for (int32_t i = 1; i < kSavedPlacements; ++i) {
    const SlotPlacement& p = a.placements[i];
    const SlotPlacement& q = b.placements[i];
    if (std::memcmp(&p.offset, &q.offset, sizeof p - offsetof(SlotPlacement, offset)) != 0)
      return false;
  }
  return true;
}

// The bytes only a project file keeps are the same in `a` and `b`: the driver paths, the
// listening geometry with the polar reference and the notes, the "Include Driver" option, the
// trace angles, the system targets and ripples, the optimizer's control texts and switches, the
// polar display switch with the polar, measured and turntable rows, and the placements.
bool SameProjectOwnData(const ProjectRecord& a, const ProjectRecord& b) {
  const auto* x = reinterpret_cast<const char*>(&a);
  const auto* y = reinterpret_cast<const char*>(&b);
  const auto same = [x, y](size_t from, size_t end) {
    return std::memcmp(x + from, y + from, end - from) == 0;
  };
  const auto field = [&same](size_t at, size_t size) { return same(at, at + size); };
  using R = ProjectRecord;
  return field(offsetof(R, woofer_path), sizeof a.woofer_path) &&
         field(offsetof(R, upper_bass_path), sizeof a.upper_bass_path) &&
         field(offsetof(R, midrange_path), sizeof a.midrange_path) &&
         field(offsetof(R, tweeter_path), sizeof a.tweeter_path) &&
         field(offsetof(R, super_tweeter_path), sizeof a.super_tweeter_path) &&
         same(offsetof(R, listening_vertical_angle), offsetof(R, schematic)) &&
         field(offsetof(R, include_driver), sizeof a.include_driver) &&
         field(offsetof(R, slot_polar_words), sizeof a.slot_polar_words) &&
         same(offsetof(R, system_target_texts), offsetof(R, spare_2118676)) &&
         field(offsetof(R, optimizer_control_texts), sizeof a.optimizer_control_texts) &&
         field(offsetof(R, optimizer_switches), sizeof a.optimizer_switches) &&
         same(offsetof(R, polar_display_switch), offsetof(R, baffle)) &&
         same(offsetof(R, turntable), offsetof(R, placements)) && SamePlacements(a, b);
}

}  // namespace

void KeepProjectAsHeld(const ProjectRecord& record) {
  if (!KeptProjectImage) KeptProjectImage.reset(new (std::nothrow) ProjectRecord);
  if (!KeptProjectImage) return;
  if (KeptProjectImage.get() != &record)
    std::memcpy(KeptProjectImage.get(), &record, sizeof(ProjectRecord));
  PackProjectImage(*KeptProjectImage);
}

bool ActiveProjectEdited() {
  const ProjectRecord* active = ProjectSlotRecord(ActiveProjectSlot);
  if (active == nullptr || !KeptProjectImage) return false;
  if (!ComparedProjectImage) ComparedProjectImage.reset(new (std::nothrow) ProjectRecord);
  // Without room to compare, the project counts as work: a question too many loses nothing.
  if (!ComparedProjectImage) return true;
  std::memcpy(ComparedProjectImage.get(), active, sizeof(ProjectRecord));
  PackProjectImage(*ComparedProjectImage);
  return !SameProjectOwnData(*ComparedProjectImage, *KeptProjectImage);
}

void FillProjectFileDialogRecord(plat::Hwnd owner) {
  FillFileDialogRecord(ProjectFileDialogRecord, owner, {{"Project Files (*.HIF)", "*.hif"}},
                       kProjectNameBufferSize, kProjectTitleBufferSize, "hif");
}

int32_t ChooseAndOpenProject(plat::Hwnd owner, char* name, char* title) {
  if (RunFileChooser(ProjectFileDialogRecord, FillProjectFileDialogRecord, owner, false, name,
                     title) != 1)
    return 2;
  return OpenProjectFile(owner, name);
}

int32_t ChooseAndSaveProject(plat::Hwnd owner, char* name, char* title) {
  const int32_t chosen = RunFileChooser(ProjectFileDialogRecord, FillProjectFileDialogRecord, owner,
                                        true, name, title);
  if (chosen != 1) return chosen;
  return SaveProjectFile(owner, name);
}

}  // namespace kv
