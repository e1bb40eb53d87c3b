// The project record: a whole loudspeaker system (five driver paths, the system schematic,
// the system screens' settings, polar rows, baffle, turntable data and driver placements),
// exactly the 3,674,224 bytes of a "*.HIF" project file, and its defaults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "records/circuit_image.h"
#include "records/driver_record.h"

namespace kv {

constexpr int64_t kProjectRecordSize = 3674224;      // bytes, also the project file size
constexpr int64_t kProjectFileLegacySize = 2276368;  // older project files, read in part
constexpr int32_t kProjectSlotCount = 3;             // project slots 1..3 = index 0..2
constexpr int64_t kProjectPathBytes = 2048;

// Where a project record keeps the path of each driver kind (DriverSlot order).
inline constexpr int64_t kProjectDriverPathOffsets[kDriverSlotCount] = {2048, 4096, 8192, 14336,
                                                                        18432};

// One row of the system polar and curve rows: 750 values on the frequency grid, then word
// 750 the visible flag, 751 (row 0) the display mode, 756 set with the data.
struct ProjectPolarRow {
  float values[750];
  float words[7];
};
static_assert(sizeof(ProjectPolarRow) == 3028);

// A driver's place on the front panel: name, the acoustic-centre offset (mm), X, Y, Z (mm),
// vertical tilt and horizontal rotation.
struct SlotPlacement {
  char name[20];
  float offset;
  float x;
  float y;
  float z;
  float vertical_tilt;        // degrees, -60..+60
  float horizontal_rotation;  // degrees, -60..+60
};
static_assert(sizeof(SlotPlacement) == 44);
static_assert(offsetof(SlotPlacement, x) == 24);
static_assert(offsetof(SlotPlacement, y) == 28);
static_assert(offsetof(SlotPlacement, vertical_tilt) == 36);
static_assert(offsetof(SlotPlacement, horizontal_rotation) == 40);
constexpr int32_t kSlotPlacementCount = 20;

// The block of 26 words at 2,121,992: six ints, then five groups of two floats and two ints.
struct ProjectEqualizerWords {
  int32_t head[6];
  struct {
    float a;
    float b;
    int32_t c;
    int32_t d;
  } groups[5];
};
static_assert(sizeof(ProjectEqualizerWords) == 104);

constexpr int32_t kProjectSettingsRowsBytes = 932;

struct ProjectRecord {
  // Region 1: paths, listening geometry and notes, bytes 0 .. 21,551.
  char path_text_0[kProjectPathBytes];
  char woofer_path[kProjectPathBytes];
  char upper_bass_path[kProjectPathBytes];
  char spare_path_6144[kProjectPathBytes];
  char midrange_path[kProjectPathBytes];
  char spare_path_10240[kProjectPathBytes];
  char project_path[kProjectPathBytes];
  char tweeter_path[kProjectPathBytes];
  char title_text[kProjectPathBytes];
  char super_tweeter_path[kProjectPathBytes];
  int32_t listening_vertical_angle;    // degrees, 90 on axis
  int32_t listening_horizontal_angle;  // degrees, 90 on axis
  int32_t listening_distance;          // 0.1 cm
  int32_t reference_distance_mode;     // 0, 1, 2
  int32_t piston_source;               // 1 PISTON, 0 POINT
  int32_t system_plot_setting;
  char polar_reference_text[11];
  uint8_t spare_20515[1];
  int32_t front_view_zoom;
  int32_t front_view_angle_1;
  int32_t front_view_angle_2;
  char notes[1024];

  // Region 2: the system schematic; value records 16..52 hold the vertical polar rows.
  CircuitSchematicBlock schematic;
  int32_t include_driver;  // 1: the "Include Driver" option is on
  // Which of the driver files the project names was the current driver when it was saved: its
  // kind + 1 (1 woofer .. 5 super tweeter); 0 (files saved before it was kept): none.
  int32_t current_driver_slot;
  int32_t spare_2117700[3];

  // Region 3: settings of the system screens, bytes 2,117,712 .. 2,122,163.
  int32_t crossover_designer_type_order[2];
  char node_texts[20][11];
  uint8_t spare_2117940[24];
  int32_t slot_driver_kinds[10];
  uint8_t spare_2118004[4];
  int32_t slot_on_flags[10];
  uint8_t spare_2118048[4];
  char spare_text_2118052[20];
  float spare_values_2118072[10];
  int32_t spare_2118112[2];
  int32_t cad_auto_mode;  // 1 AUTO, 0 MANUAL
  int32_t spare_2118124[7];
  char optimizer_target_texts[11][11];
  uint8_t spare_2118273[3];
  int32_t spare_2118276[2];
  char optimizer_text_a[12];
  float ripple1[2];
  char ripple1_frequency[12];
  float ripple2[2];
  char ripple2_frequency[12];
  float ripple3[2];
  // Polar angle index + 1 of each of the ten trace slots; 0 (files written before the
  // slots kept their angle) reads as "Standard".
  int32_t slot_polar_words[10];
  char optimizer_text_b[11];
  uint8_t spare_2118395[9];
  int32_t spare_2118404[20];
  char system_target_texts[11][11];
  uint8_t spare_2118605[3];
  int32_t target_choices[2];
  char system_ripple1_frequency[12];
  float system_ripple1[2];
  char system_ripple2_frequency[12];
  float system_ripple2[2];
  char system_ripple3_frequency[12];
  float system_ripple3[2];
  uint8_t spare_2118676[40];
  char optimizer_control_texts[5][11];
  uint8_t spare_2118771[1];
  int32_t optimizer_switches[3];
  char spare_text_2118784[20];
  int32_t spare_2118804[21];
  int32_t spare_2118888[3];
  char time_response_texts[13][11];  // FilterDesignTexts
  char crossover_designer_texts[7][11];
  char filter_designer_texts[5][11];
  char crossover_frequency_texts[6][11];
  char spare_text_2119241[23];
  int32_t spare_2119264[20];
  char polar_view_texts[20][11];
  int32_t spare_2119564;
  char room_dimension_texts[3][11];  // length, width, height, m
  uint8_t spare_2119601[3];
  int32_t room_switches[6];
  char wall_reflection_text[11];
  uint8_t spare_2119639[1];
  int32_t spare_switch_2119640;
  char cad_scale_texts[12][11];
  char scale_text_13[11];
  char scale_text_14[11];
  uint8_t spare_2119798[2];
  int32_t plot_mode_words[5];
  char plot_mode_text[11];
  char time_response_text[11];
  char spare_text_2119842[22];
  int32_t spare_2119864[20];
  int32_t system_range_codes[2];     // start, stop
  int32_t enclosure_range_codes[2];  // start, stop
  char report_scale_text[12];        // PrintoutSettings
  int32_t report_scale;
  int32_t orientation;  // 1 Landscape, 0 Portrait
  char printout_texts[3][11];
  char spare_text_2120013[23];
  int32_t spare_2120036[10];
  int32_t printout_scale_rows[2];
  uint8_t spare_2120084[32];
  char rectangular_box_texts[9][11];
  char spare_text_2120215[21];
  float box_dimensions[3];  // cm; the third is the box depth
  int32_t spare_2120248[17];
  MeasurementSettingsBlock measurement_settings;
  int32_t digital_filter_selections[13];
  uint8_t spare_2120816[8];
  int32_t digital_equalizer_selections[54];
  uint8_t spare_2121040[8];
  uint8_t settings_rows[kProjectSettingsRowsBytes];  // int32 and 32-byte texts
  int32_t spare_2121980[3];
  ProjectEqualizerWords equalizer_words;
  int32_t spare_2122096[16];
  int32_t polar_display_switch;  // check box of the system polar dialog

  // Region 4: system polar rows.
  ProjectPolarRow horizontal_polar_rows[40];
  int32_t spare_2243284[10];
  ProjectPolarRow curve_rows[10];
  int32_t spare_2273604[10];

  // Region 5: the baffle image.
  BaffleImage baffle;

  // Region 6: the system's turntable data.
  TurntablePolarData turntable;

  // Region 7: driver placements; records 0..9 are saved and restored.
  SlotPlacement placements[kSlotPlacementCount];
};

static_assert(std::is_standard_layout_v<ProjectRecord>);
static_assert(std::is_trivially_copyable_v<ProjectRecord>);
static_assert(sizeof(ProjectRecord) == kProjectRecordSize);
static_assert(offsetof(ProjectRecord, woofer_path) == 2048);
static_assert(offsetof(ProjectRecord, upper_bass_path) == 4096);
static_assert(offsetof(ProjectRecord, spare_path_6144) == 6144);
static_assert(offsetof(ProjectRecord, midrange_path) == 8192);
static_assert(offsetof(ProjectRecord, spare_path_10240) == 10240);
static_assert(offsetof(ProjectRecord, project_path) == 12288);
static_assert(offsetof(ProjectRecord, tweeter_path) == 14336);
static_assert(offsetof(ProjectRecord, title_text) == 16384);
static_assert(offsetof(ProjectRecord, super_tweeter_path) == 18432);
static_assert(offsetof(ProjectRecord, listening_vertical_angle) == 20480);
static_assert(offsetof(ProjectRecord, listening_horizontal_angle) == 20484);
static_assert(offsetof(ProjectRecord, listening_distance) == 20488);
static_assert(offsetof(ProjectRecord, reference_distance_mode) == 20492);
static_assert(offsetof(ProjectRecord, piston_source) == 20496);
static_assert(offsetof(ProjectRecord, system_plot_setting) == 20500);
static_assert(offsetof(ProjectRecord, polar_reference_text) == 20504);
static_assert(offsetof(ProjectRecord, front_view_zoom) == 20516);
static_assert(offsetof(ProjectRecord, front_view_angle_1) == 20520);
static_assert(offsetof(ProjectRecord, front_view_angle_2) == 20524);
static_assert(offsetof(ProjectRecord, notes) == 20528);
static_assert(offsetof(ProjectRecord, schematic) == 21552);
static_assert(offsetof(ProjectRecord, schematic) + offsetof(CircuitSchematicBlock, values) ==
              21564);
static_assert(offsetof(ProjectRecord, schematic) + offsetof(CircuitSchematicBlock, wires) ==
              1572924);
static_assert(offsetof(ProjectRecord, schematic) + offsetof(CircuitSchematicBlock, joints) ==
              1577020);
static_assert(offsetof(ProjectRecord, schematic) + offsetof(CircuitSchematicBlock, elements) ==
              2101308);
static_assert(offsetof(ProjectRecord, schematic) +
                  offsetof(CircuitSchematicBlock, optimize_flags) ==
              2116668);
static_assert(offsetof(ProjectRecord, include_driver) == 2117692);
static_assert(offsetof(ProjectRecord, current_driver_slot) == 2117696);
static_assert(offsetof(ProjectRecord, crossover_designer_type_order) == 2117712);
static_assert(offsetof(ProjectRecord, node_texts) == 2117720);
static_assert(offsetof(ProjectRecord, slot_driver_kinds) == 2117964);
static_assert(offsetof(ProjectRecord, slot_on_flags) == 2118008);
static_assert(offsetof(ProjectRecord, spare_text_2118052) == 2118052);
static_assert(offsetof(ProjectRecord, spare_values_2118072) == 2118072);
static_assert(offsetof(ProjectRecord, spare_2118112) == 2118112);
static_assert(offsetof(ProjectRecord, cad_auto_mode) == 2118120);
static_assert(offsetof(ProjectRecord, spare_2118124) == 2118124);
static_assert(offsetof(ProjectRecord, optimizer_target_texts) == 2118152);
static_assert(offsetof(ProjectRecord, spare_2118276) == 2118276);
static_assert(offsetof(ProjectRecord, optimizer_text_a) == 2118284);
static_assert(offsetof(ProjectRecord, ripple1) == 2118296);
static_assert(offsetof(ProjectRecord, ripple1_frequency) == 2118304);
static_assert(offsetof(ProjectRecord, ripple2) == 2118316);
static_assert(offsetof(ProjectRecord, ripple2_frequency) == 2118324);
static_assert(offsetof(ProjectRecord, ripple3) == 2118336);
static_assert(offsetof(ProjectRecord, optimizer_text_b) == 2118384);
static_assert(offsetof(ProjectRecord, spare_2118404) == 2118404);
static_assert(offsetof(ProjectRecord, system_target_texts) == 2118484);
static_assert(offsetof(ProjectRecord, target_choices) == 2118608);
static_assert(offsetof(ProjectRecord, system_ripple1_frequency) == 2118616);
static_assert(offsetof(ProjectRecord, system_ripple1) == 2118628);
static_assert(offsetof(ProjectRecord, system_ripple2_frequency) == 2118636);
static_assert(offsetof(ProjectRecord, system_ripple2) == 2118648);
static_assert(offsetof(ProjectRecord, system_ripple3_frequency) == 2118656);
static_assert(offsetof(ProjectRecord, system_ripple3) == 2118668);
static_assert(offsetof(ProjectRecord, optimizer_control_texts) == 2118716);
static_assert(offsetof(ProjectRecord, optimizer_switches) == 2118772);
static_assert(offsetof(ProjectRecord, spare_text_2118784) == 2118784);
static_assert(offsetof(ProjectRecord, spare_2118804) == 2118804);
static_assert(offsetof(ProjectRecord, spare_2118888) == 2118888);
static_assert(offsetof(ProjectRecord, time_response_texts) == 2118900);
static_assert(offsetof(ProjectRecord, crossover_designer_texts) == 2119043);
static_assert(offsetof(ProjectRecord, filter_designer_texts) == 2119120);
static_assert(offsetof(ProjectRecord, crossover_frequency_texts) == 2119175);
static_assert(offsetof(ProjectRecord, spare_text_2119241) == 2119241);
static_assert(offsetof(ProjectRecord, spare_2119264) == 2119264);
static_assert(offsetof(ProjectRecord, polar_view_texts) == 2119344);
static_assert(offsetof(ProjectRecord, spare_2119564) == 2119564);
static_assert(offsetof(ProjectRecord, room_dimension_texts) == 2119568);
static_assert(offsetof(ProjectRecord, room_switches) == 2119604);
static_assert(offsetof(ProjectRecord, wall_reflection_text) == 2119628);
static_assert(offsetof(ProjectRecord, spare_switch_2119640) == 2119640);
static_assert(offsetof(ProjectRecord, cad_scale_texts) == 2119644);
static_assert(offsetof(ProjectRecord, scale_text_13) == 2119776);
static_assert(offsetof(ProjectRecord, scale_text_14) == 2119787);
static_assert(offsetof(ProjectRecord, plot_mode_words) == 2119800);
static_assert(offsetof(ProjectRecord, plot_mode_text) == 2119820);
static_assert(offsetof(ProjectRecord, time_response_text) == 2119831);
static_assert(offsetof(ProjectRecord, spare_text_2119842) == 2119842);
static_assert(offsetof(ProjectRecord, spare_2119864) == 2119864);
static_assert(offsetof(ProjectRecord, system_range_codes) == 2119944);
static_assert(offsetof(ProjectRecord, enclosure_range_codes) == 2119952);
static_assert(offsetof(ProjectRecord, report_scale_text) == 2119960);
static_assert(offsetof(ProjectRecord, report_scale) == 2119972);
static_assert(offsetof(ProjectRecord, orientation) == 2119976);
static_assert(offsetof(ProjectRecord, printout_texts) == 2119980);
static_assert(offsetof(ProjectRecord, spare_text_2120013) == 2120013);
static_assert(offsetof(ProjectRecord, spare_2120036) == 2120036);
static_assert(offsetof(ProjectRecord, printout_scale_rows) == 2120076);
static_assert(offsetof(ProjectRecord, rectangular_box_texts) == 2120116);
static_assert(offsetof(ProjectRecord, spare_text_2120215) == 2120215);
static_assert(offsetof(ProjectRecord, box_dimensions) == 2120236);
static_assert(offsetof(ProjectRecord, spare_2120248) == 2120248);
static_assert(offsetof(ProjectRecord, measurement_settings) == 2120316);
static_assert(offsetof(ProjectRecord, digital_filter_selections) == 2120764);
static_assert(offsetof(ProjectRecord, digital_equalizer_selections) == 2120824);
static_assert(offsetof(ProjectRecord, settings_rows) == 2121048);
static_assert(offsetof(ProjectRecord, spare_2121980) == 2121980);
static_assert(offsetof(ProjectRecord, equalizer_words) == 2121992);
static_assert(offsetof(ProjectRecord, spare_2122096) == 2122096);
static_assert(offsetof(ProjectRecord, polar_display_switch) == 2122160);
static_assert(offsetof(ProjectRecord, horizontal_polar_rows) == 2122164);
static_assert(offsetof(ProjectRecord, spare_2243284) == 2243284);
static_assert(offsetof(ProjectRecord, curve_rows) == 2243324);
static_assert(offsetof(ProjectRecord, spare_2273604) == 2273604);
static_assert(offsetof(ProjectRecord, baffle) == 2273644);
static_assert(offsetof(ProjectRecord, turntable) == 2275488);
static_assert(offsetof(ProjectRecord, turntable) + offsetof(TurntablePolarData, horizontal_db) ==
              2730288);
static_assert(offsetof(ProjectRecord, turntable) + offsetof(TurntablePolarData, vertical_complex) ==
              2957688);
static_assert(offsetof(ProjectRecord, turntable) + offsetof(TurntablePolarData, vertical_db) ==
              3412488);
static_assert(offsetof(ProjectRecord, turntable) + offsetof(TurntablePolarData, result_curves) ==
              3639888);
static_assert(offsetof(ProjectRecord, turntable) + offsetof(TurntablePolarData, state_words) ==
              3673244);
static_assert(offsetof(ProjectRecord, placements) == 3673344);
// An older project file is bytes 0 .. 2,275,487 of this layout followed directly by the 20
// placements; it has no turntable data.
constexpr int64_t kProjectLegacyPlacementOffset = 2275488;
static_assert(offsetof(ProjectRecord, turntable) == kProjectLegacyPlacementOffset);
static_assert(kProjectLegacyPlacementOffset + kSlotPlacementCount * sizeof(SlotPlacement) ==
              kProjectFileLegacySize);

// Path text of a driver kind (woofer .. super tweeter) in a project record; null for any
// other slot number.
char* ProjectDriverPath(ProjectRecord& record, int32_t slot);

// Working values that the project defaults copy into the record.
struct ProjectDefaultSources {
  int32_t reference_distance_mode = 0;
  int32_t piston_source = 0;
  int32_t system_plot_setting = 0;
  int32_t front_view_zoom = 0;
  int32_t front_view_angle_1 = 0;
  int32_t front_view_angle_2 = 0;
  int32_t slot_driver_kinds[10] = {};
  int32_t slot_on_flags[10] = {};
  float crossover_ripple_values[3][2] = {};
  float system_ripple_values[3][2] = {};
  int32_t optimizer_switches[3] = {};
  int32_t range_codes[4] = {2, 7, 1, 2};
  int32_t report_scale = 0;
  int32_t orientation = 0;
  int32_t printout_scale_rows[2] = {0, 0};
  int32_t measurement_selections_a[5] = {};
  int32_t measurement_selections_b[3] = {};
  int32_t digital_filter_selections[13] = {};
  int32_t digital_equalizer_selections[54] = {};
  const BaffleImage* baffle = nullptr;  // the working baffle record; null leaves the image
};

// Fills one project record with its defaults (the three slots at start-up, "New Project")
// and sets data_state_flag to 2; returns 0. Fields the byte map leaves unwritten keep
// their bytes.
int32_t SetDefaultProjectRecord(ProjectRecord& record, const ProjectDefaultSources& working,
                                int32_t& data_state_flag);

}  // namespace kv
