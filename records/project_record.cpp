// Defaults of the project record.
#include "records/project_record.h"

#include <cstring>

#include "records/record_text.h"

namespace kv {
namespace {

// One entry of the settings rows at 2,121,048: an int32, or a text of 32 bytes.
struct SettingsRowItem {
  // Selects which of the two members below holds the entry, and with it the entry's size in the
  // record, 32 bytes or 4.
  bool is_text;
  int32_t number;
  const char* text;
};
constexpr SettingsRowItem I(int32_t n) {
  return {false, n, nullptr};
}
constexpr SettingsRowItem T(const char* t) {
  return {true, 0, t};
}

// One line per group of settings.
// clang-format off
constexpr SettingsRowItem kSettingsRows[] = {
    I(3), I(1), T("50"),
    I(2), I(3), I(1), T("1000"), T("0.0"), T("0"),
    I(3), I(3), I(1), T("100"), T("0.0"),
    I(3), I(3), T("500"), T("0"),
    I(3), I(3), I(1), T("200"), T("0.0"),
    I(3), I(3), T("2000"), T("0"),
    I(3), I(3), I(1), T("1000"), T("0.0"),
    I(3), I(3), T("10000"), T("0"),
    I(2), I(3), I(1), T("1000"), T("0.0"), T("0"), T("500"), T("2.0"), T("0"),
    I(6), T("0"), T("100"),
    I(6), T("0"), T("1000"),
};
// clang-format on

constexpr size_t SettingsRowsBytes() {
  // Adds up the table at compile time. Its 25 numbers and 26 texts give 25 x 4 + 26 x 32 = 932
  // bytes, which from byte 2,121,048 reaches 2,121,980.
  size_t n = 0;
  for (const SettingsRowItem& item : kSettingsRows) n += item.is_text ? 32 : 4;
  return n;
}
// SetDefaultSettingsRows writes with no bound check and relies on this: an entry added, dropped or
// changed in kind stops the build instead of shifting the rows or running past their end.
static_assert(SettingsRowsBytes() == kProjectSettingsRowsBytes);

// Lays the table out end to end with no padding, so an entry's place follows from the sizes of
// those before it. The first line, two numbers and a text, puts them at bytes 0, 4 and 8, and the
// next line starts at 40.
void SetDefaultSettingsRows(uint8_t (&rows)[kProjectSettingsRowsBytes]) {
  size_t at = 0;
  for (const SettingsRowItem& item : kSettingsRows) {
    if (item.is_text) {
      // The size is passed by hand because a pointer into the byte array carries no length, unlike
      // the text fields filled further down.
      CopyFieldText(reinterpret_cast<char*>(rows + at), 32, item.text);
      at += 32;
    } else {
      // Copying bytes avoids writing through an int32_t pointer into a uint8_t array, which
      // promises no alignment for it.
      std::memcpy(rows + at, &item.number, 4);
      at += 4;
    }
  }
}

// Sets the three counts to 0 and still resets the arrays behind them, so entries of an earlier
// schematic don't linger past the counts.
void SetDefaultSchematic(CircuitSchematicBlock& s) {
  s.node_count = 0;
  s.element_count = 0;
  s.wire_count = 0;
  for (CadValueRecord& v : s.values) SetDefaultCadValueRecord(v);
  std::memset(s.wires, 0, sizeof s.wires);
  std::memset(&s.joints, 0, sizeof s.joints);
  // The clearing has to come before the loop, which then sets both node numbers to -1. In the
  // other order they would end as 0, the same as a real index of 0.
  std::memset(s.elements, 0, sizeof s.elements);
  for (CadElementRecord& e : s.elements) {
    e.node1 = -1;
    e.node2 = -1;
  }
  FillWords(s.optimize_flags, 0);
}

}  // namespace

// Maps a driver slot to its path field. The pointer leads into the record itself, so writing
// through it changes the record and it lasts no longer than the record does. A slot outside the
// five cases gives null, which the caller must test for.
char* ProjectDriverPath(ProjectRecord& record, int32_t slot) {
  switch (slot) {
    case kDriverSlotWoofer:
      return record.woofer_path;
    case kDriverSlotUpperBass:
      return record.upper_bass_path;
    case kDriverSlotMidrange:
      return record.midrange_path;
    case kDriverSlotTweeter:
      return record.tweeter_path;
    case kDriverSlotSuperTweeter:
      return record.super_tweeter_path;
    default:
      return nullptr;
  }
}

// Fills the record region by region from two sources: fixed start-up values and the current
// settings in `working`. The record isn't cleared as a whole first, so a field without an
// assignment here keeps its old content. That includes the baffle when working.baffle is null.
int32_t SetDefaultProjectRecord(ProjectRecord& r, const ProjectDefaultSources& working,
                                int32_t& data_state_flag) {
  // The ten path texts are emptied by their first byte.
  char* paths[10] = {r.path_text_0,   r.woofer_path,       r.upper_bass_path, r.spare_path_6144,
                     r.midrange_path, r.spare_path_10240,  r.project_path,    r.tweeter_path,
                     r.title_text,    r.super_tweeter_path};
  // The bytes after the first keep what they held, so two default records may differ there
  // although both read as empty.
  for (char* p : paths) p[0] = '\0';

  // Region 1.
  r.listening_vertical_angle = 90;
  r.listening_horizontal_angle = 90;
  r.listening_distance = 1000;
  r.reference_distance_mode = working.reference_distance_mode;
  r.piston_source = working.piston_source;
  r.system_plot_setting = working.system_plot_setting;
  CopyFieldText(r.polar_reference_text, "1700.0");
  r.front_view_zoom = working.front_view_zoom;
  r.front_view_angle_1 = working.front_view_angle_1;
  r.front_view_angle_2 = working.front_view_angle_2;
  CopyFieldText(r.notes, "**********");

  // Region 2.
  SetDefaultSchematic(r.schematic);
  r.include_driver = 0;
  r.current_driver_slot = 0;
  FillWords(r.spare_2117700, 0);

  // Region 3.
  r.crossover_designer_type_order[0] = 3;
  r.crossover_designer_type_order[1] = 1;
  FillTexts(r.node_texts, "*");
  CopyWords(r.slot_driver_kinds, working.slot_driver_kinds);
  CopyWords(r.slot_on_flags, working.slot_on_flags);
  CopyFieldText(r.spare_text_2118052, "0.0");
  FillWords(r.spare_values_2118072, 45.0f);
  FillWords(r.spare_2118112, 0);
  r.cad_auto_mode = 0;
  FillWords(r.spare_2118124, 0);
  SetTexts(r.optimizer_target_texts, {"4500.0", "450.0", "20.0", "15000.0", "0.0", "0.0", "0.0",
                                      "0.0", "6.0", "10.0", "4.0"});
  r.spare_2118276[0] = 2;
  r.spare_2118276[1] = 3;
  CopyFieldText(r.optimizer_text_a, "100.0");
  // The crossover ripple values come from the working settings while their frequencies are fixed
  // texts. The third set has no frequency text here, unlike the system's third set below.
  CopyWords(r.ripple1, working.crossover_ripple_values[0]);
  CopyFieldText(r.ripple1_frequency, "500.0");
  CopyWords(r.ripple2, working.crossover_ripple_values[1]);
  CopyFieldText(r.ripple2_frequency, "2500.0");
  CopyWords(r.ripple3, working.crossover_ripple_values[2]);
  CopyFieldText(r.optimizer_text_b, "6.0");
  FillWords(r.spare_2118404, 0);
  SetTexts(r.system_target_texts, {"4500.0", "450.0", "100.0", "10000.0", "500.0", "5000.0", "10.0",
                                   "3.0", "10.0", "50.0", "4.15"});
  CopyFieldText(r.system_ripple1_frequency, "380.0");
  CopyWords(r.system_ripple1, working.system_ripple_values[0]);
  CopyFieldText(r.system_ripple2_frequency, "2400.0");
  CopyWords(r.system_ripple2, working.system_ripple_values[1]);
  CopyFieldText(r.system_ripple3_frequency, "8400.0");
  CopyWords(r.system_ripple3, working.system_ripple_values[2]);
  SetTexts(r.optimizer_control_texts, {"400.0", "600.0", "-90.0", "1", "2"});
  CopyWords(r.optimizer_switches, working.optimizer_switches);
  CopyFieldText(r.spare_text_2118784, "0.0");
  FillWords(r.spare_2118804, 0);
  FillWords(r.spare_2118888, 1);
  SetTexts(r.time_response_texts, {"0.000", "0.000", "0.000", "0.000", "0.000", "0.000", "1.000",
                                   "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"});
  SetTexts(r.crossover_designer_texts,
           {"1000.0", "2.00", "0.40", "2000.0", "500.0", "1.417", "0.333"});
  SetTexts(r.filter_designer_texts, {"20000.0", "0.02", "8.0", "0.333", "1.420"});
  SetTexts(r.crossover_frequency_texts, {"30.0", "300.0", "3000.0", "30000.0", "0.0", "0.0"});
  CopyFieldText(r.spare_text_2119241, "0.00");
  FillWords(r.spare_2119264, 0);
  // The fill must come first: run after the next line, it would put "0" back over 1000, 2000 and
  // 1.
  FillTexts(r.polar_view_texts, "0");
  SetTexts(r.polar_view_texts, {"1000", "2000", "1"});
  r.spare_2119564 = 0;
  SetTexts(r.room_dimension_texts, {"1.50", "2.30", "1.80"});
  // Entries 3 and 4, 150 and 230, are 100 times the first two room dimension texts, 1.50 and 2.30.
  // Nothing here derives one from the other, so a change to either default has to be made in both
  // places.
  const int32_t room_switches[6] = {1, 1, 1, 150, 230, 1};
  CopyWords(r.room_switches, room_switches);
  CopyFieldText(r.wall_reflection_text, "0.90");
  r.spare_switch_2119640 = 1;
  // The impulse duration and group delay scale start as the working ones do: a group delay of
  // 0 ms per division would divide every curve point by zero.
  SetTexts(r.cad_scale_texts, {"90", "5", "1.0", "10", "0", "1", "1", "1", "0", "1", "2", "50"});
  CopyFieldText(r.scale_text_13, "0.2");
  CopyFieldText(r.scale_text_14, "60.00");
  // The last two plot mode words are not written.
  r.plot_mode_words[0] = 1;
  r.plot_mode_words[1] = 1;
  r.plot_mode_words[2] = 1;
  CopyFieldText(r.plot_mode_text, "100.00");
  CopyFieldText(r.time_response_text, "1.0");
  CopyFieldText(r.spare_text_2119842, "0.0");
  FillWords(r.spare_2119864, 0);
  // One working array feeds two fields: codes 0 and 1 go to the system, 2 and 3 to the enclosure.
  r.system_range_codes[0] = working.range_codes[0];
  r.system_range_codes[1] = working.range_codes[1];
  r.enclosure_range_codes[0] = working.range_codes[2];
  r.enclosure_range_codes[1] = working.range_codes[3];
  CopyFieldText(r.report_scale_text, "80 %");
  r.report_scale = working.report_scale;
  r.orientation = working.orientation;
  SetTexts(r.printout_texts, {"200", "200", "65536"});
  CopyFieldText(r.spare_text_2120013, "0.00");
  FillWords(r.spare_2120036, 0);
  CopyWords(r.printout_scale_rows, working.printout_scale_rows);
  SetTexts(r.rectangular_box_texts, {"5.0", "4.5", "3.0", "4.0", "12.0", "10.0", "10.0", "*", "*"});
  CopyFieldText(r.spare_text_2120215, "0.0");
  const float box[3] = {50.0f, 80.0f, 40.0f};
  CopyWords(r.box_dimensions, box);
  FillWords(r.spare_2120248, 0);
  SetDefaultMeasurementSettingsBlock(r.measurement_settings, working.measurement_selections_a,
                                     working.measurement_selections_b);
  CopyWords(r.digital_filter_selections, working.digital_filter_selections);
  CopyWords(r.digital_equalizer_selections, working.digital_equalizer_selections);
  SetDefaultSettingsRows(r.settings_rows);
  FillWords(r.spare_2121980, 0);
  const int32_t head[6] = {5, 4, 5, 0, 5, 0};
  CopyWords(r.equalizer_words.head, head);
  const float pairs[5][2] = {
      {2000.0f, 99.0f}, {50.0f, 500.0f}, {2000.0f, 200.0f}, {2000.0f, 1000.0f}, {5000.0f, 1000.0f}};
  // Each pair fills the first two members of its group and the other two become 0, so group 0 is
  // {2000, 99, 0, 0}. The bound of 5 must stay equal to the number of pairs.
  for (int i = 0; i < 5; ++i) r.equalizer_words.groups[i] = {pairs[i][0], pairs[i][1], 0, 0};
  FillWords(r.spare_2122096, 0);
  r.polar_display_switch = 0;

  // Region 4.
  for (ProjectPolarRow& row : r.horizontal_polar_rows) {
    FillWords(row.values, -150.0f);
    FillWords(row.words, 0.0f);
  }
  FillWords(r.spare_2243284, 0);
  for (ProjectPolarRow& row : r.curve_rows) {
    // 1e-16 is tiny but above 0, so a logarithm of it stays finite (log10 gives -16), where 0
    // would give minus infinity.
    FillWords(row.values, 1e-16f);
    FillWords(row.words, 0.0f);
  }
  FillWords(r.spare_2273604, 0);

  // Region 5: a copy of the working baffle, laid out as the pack lays it out.
  if (working.baffle != nullptr) CopyBaffleIntoImage(*working.baffle, r.baffle);

  // Region 6.
  SetDefaultTurntablePolarData(r.turntable);

  // Region 7.
  for (SlotPlacement& p : r.placements) {
    // The slots all get the same name and position, so the placements coincide until they are
    // edited.
    CopyFieldText(p.name, "Driver");
    p.offset = 0.0f;
    p.x = 1000.0f;
    p.y = 1150.0f;
    p.z = 0.0f;
    p.vertical_tilt = 0.0f;
    p.horizontal_rotation = 0.0f;
  }

  // The flag belongs to the caller and is set to 2 only after the record has been filled. There is
  // no failure path: the function returns 0 each time.
  data_state_flag = 2;
  return 0;
}

}  // namespace kv
