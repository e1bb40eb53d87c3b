// The driver record: one drive unit with the design state saved beside it, exactly the
// 3,555,364 bytes of a driver file (a raw little-endian dump, recognised by its size and by
// two check words). Also the baffle image and turntable layouts that the project record
// shares, the driver kinds with their file patterns, and the defaults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "records/circuit_image.h"

namespace kv {

constexpr int64_t kDriverRecordSize = 3555364;        // bytes, also the driver file size
constexpr int64_t kDriverFileLegacySize = 2157508;    // older driver files, read in part
constexpr int32_t kDriverCurvePoints = 750;           // points of the frequency grid
constexpr int64_t kDriverCircuitImageOffset = 29428;  // the embedded circuit image

// The five project driver slots and the default driver.
enum DriverSlot : int32_t {
  kDriverSlotWoofer = 0,
  kDriverSlotUpperBass = 1,
  kDriverSlotMidrange = 2,
  kDriverSlotTweeter = 3,
  kDriverSlotSuperTweeter = 4,
  kDriverSlotDefault = 5,
};
constexpr int32_t kDriverSlotCount = 5;  // slot records 0..4

// The file chooser's filter list for driver files, in order; the default index is 1.
struct DriverFileFilter {
  const char* text;
  const char* pattern;
};
inline constexpr DriverFileFilter kDriverFileFilters[6] = {
    {"Woofer Files (*.WFR)", "*.wfr"},
    {"UpperBass Files (*.UBA)", "*.uba"},
    {"Midrange Files (*.MRD)", "*.mrd"},
    {"Tweeter Files (*.TWE)", "*.twe"},
    {"S/Tweeter Files (*.STW)", "*.stw"},
    {"All Drivers (*.WFR;*.UBA;*.MRD;*.TWE;*.STW)", "*.wfr;*.uba;*.mrd;*.twe;*.stw"},
};
// Extension of each slot's files (an upper-case naming convention; any name is read).
inline constexpr const char* kDriverFileExtensions[kDriverSlotCount] = {".WFR", ".UBA", ".MRD",
                                                                        ".TWE", ".STW"};

// Thiele-Small, thermal and naming texts from byte 1024; 11-byte decimal texts unless noted.
struct DriverParameterTexts {
  char re[11];           // "DC Resistance", ohm
  char qe[11];           // "Electrical Qe"
  char qt[11];           // "Total Qt"
  char le[11];           // "VC Inductance", mH
  char bl[11];           // "Force Factor", N/A
  char eddy_r[11];       // "Eddy Resistance", ohm
  char power[11];        // "Nominal Power", W
  char efficiency[11];   // "Efficiency 1W/1m", dB
  char qm[11];           // "Mechanical Qm"
  char vas[11];          // "Compliance Volume", litres
  char diameter[11];     // "Effective Diameter", cm
  char area[11];         // "Piston Area", cm^2
  char xmax[11];         // "Max Linear Excursion", mm
  char moving_mass[11];  // "Dynamic Mass", g
  char fs[11];           // "Free Air Resonance", Hz
  char offset[11];       // acoustic centre offset, mm
  char gap_height[11];   // "Magnetic Gap", mm
  char coil_height[11];  // "Voice Coil Height", mm
  char rvc[11];          // thermal resistance voice coil to magnet, deg C/W
  char rmt[11];          // thermal resistance magnet to air, deg C/W
  char rtot[11];         // total thermal resistance, deg C/W
  char ktmp[11];         // voice-coil resistance increase per degree
  char magnet_type[20];  // "Magnet Type"
  char zmin[11];         // minimum impedance, ohm
  char pin[11];          // input power of the temperature data, W
  char spare[11];
  char rgen[11];  // source and lead resistance, ohm
  char unnamed[11];
  char ribbon_width[11];
  char ribbon_height[11];
  char driver_type[20];   // "Driver Type"; also the front-panel label of slot 0
  char driver_model[20];  // "Driver Model"
};
static_assert(sizeof(DriverParameterTexts) == 379);

// ---- The drive unit's numbers ---------------------------------------------------------
// One decimal text of DriverParameterTexts that a calculation reads, with the values a file
// or an edit may give it. A text is accepted when it is blank (a field never filled) or when
// the whole of it is one finite number inside [low, high] in at most the 10 characters its
// field keeps. The refusal is ValueTextFault's, "Free Air Resonance 25000 Out Of Range
// (0-20000 Hz)", or for a longer text "Dynamic Mass 12.34567891 Too Long (At Most 10
// Characters)". Every range holds 0, the "not given" of the defaults and of a blank text: a
// calculation needs its own values above 0 and declines without them. A quantity that is
// divided by or must be positive (a resonance, a mass, a Q, a volume) has a `least` above 0,
// a resolution its field shows: 0 (not given) or a value from `least` to `high` is taken, and
// a vanishing one such as 1e-320 refused as "Free Air Resonance 1e-320 Out Of Range
// (0.001-20000 Hz)".
struct DriverTextRange {
  const char* name;  // as the messages name it
  size_t offset;     // of the text in DriverParameterTexts
  double low;
  double high;
  const char* unit;
  double least = 0.0;  // above 0: the smallest value taken other than 0 (not given)
};
inline constexpr int32_t kDriverTextRangeCount = 27;
inline constexpr size_t kDriverParameterTextSize = 11;  // bytes of each ranged text
extern const DriverTextRange kDriverTextRanges[kDriverTextRangeCount];

// The range of the text at `offset` in DriverParameterTexts, or null for a text no
// calculation reads (the names, the spare texts).
const DriverTextRange* FindDriverTextRange(size_t offset);
// The check of one text (a field's text is taken up to its first NUL, all 11 bytes when it has
// none, which is too long): "" and the value (0 for a blank text) stored when accepted, else
// the refusal and `value` left alone.
std::string DriverTextFault(const DriverTextRange& range, std::string_view text,
                            double* value = nullptr);
// The first refusal among all the ranged texts, in the order of the table, or "".
std::string CheckDriverParameterTexts(const DriverParameterTexts& texts);
// The value of the ranged text at `offset` for a calculation: the number when the text is
// accepted, else 0 (not given), so that a calculation that needs it above 0 declines.
double DriverTextNumber(const DriverParameterTexts& texts, size_t offset);


// The eight response curves on the frequency grid, 3000 bytes apart.
struct DriverRecordCurves {
  float spl_db[kDriverCurvePoints];
  float spl_phase[kDriverCurvePoints];  // degrees
  float spl_real[kDriverCurvePoints];
  float spl_imag[kDriverCurvePoints];
  float impedance[kDriverCurvePoints];  // ohm
  float impedance_phase[kDriverCurvePoints];
  float impedance_real[kDriverCurvePoints];
  float impedance_imag[kDriverCurvePoints];
};
static_assert(sizeof(DriverRecordCurves) == 24000);

// The settings block shared by the measurement screens; the project record keeps a copy of
// the same 448 bytes.
struct MeasurementSettingsBlock {
  char text_a[11];          // "1000.0"
  char text_b[11];          // "400.0"
  char text_c[14];          // "2.0"
  int32_t selections_a[5];  // the second is a SampleRateIndex
  char texts[13][11];
  char spare_text_a[21];  // "0.0"
  float levels[10];       // 12.0 each
  int32_t pairs[5][2];    // (10, 50000) each
  uint8_t spare_a[12];
  int32_t selections_b[3];  // one more, SmoothingIndex, TimeWindowType
  char text_d[11];          // "30000"
  char text_e[11];          // "0.0"
  char spare_text_b[22];    // "0.0"
  int32_t zeros[10];
  int32_t switches[10];  // 1, 0, 0, 1, 0, ...
};
static_assert(sizeof(MeasurementSettingsBlock) == 448);
static_assert(offsetof(MeasurementSettingsBlock, selections_a) == 36);
static_assert(offsetof(MeasurementSettingsBlock, texts) == 56);
static_assert(offsetof(MeasurementSettingsBlock, levels) == 220);
static_assert(offsetof(MeasurementSettingsBlock, pairs) == 260);
static_assert(offsetof(MeasurementSettingsBlock, selections_b) == 312);
static_assert(offsetof(MeasurementSettingsBlock, text_d) == 324);
static_assert(offsetof(MeasurementSettingsBlock, zeros) == 368);
static_assert(offsetof(MeasurementSettingsBlock, switches) == 408);

// Writes the built-in values of the block; the eight selection words come from the caller.
void SetDefaultMeasurementSettingsBlock(MeasurementSettingsBlock& block,
                                        const int32_t (&selections_a)[5],
                                        const int32_t (&selections_b)[3]);

// Measurement settings of the MLS, ESS and instrument screens as a driver keeps them.
struct MeasurementPageTexts {
  MeasurementSettingsBlock settings;
  uint8_t further[284];  // further settings of those screens, carried as they are
};
static_assert(sizeof(MeasurementPageTexts) == 732);

// Values of the BL/Cas model dialog.
struct BlCasDialogValues {
  int32_t switches[3];
  struct {
    int32_t selection;
    char text[12];
  } pairs[4];  // texts "2.50", "20.00", "2", "40.0"
  int32_t selections[5];
  char step_text[12];       // "0.000125"
  int32_t model_words[24];  // the fitted BL(x) and Cas(x) model
};
static_assert(sizeof(BlCasDialogValues) == 204);

// A baffle outline node: x, y, a third word, copies of x and y, a sixth word (cm).
struct BaffleNode {
  float x;
  float y;
  float word2;
  float x_copy;
  float y_copy;
  float word5;
};
static_assert(sizeof(BaffleNode) == 24);

// A placed point of the baffle (a driver centre or the microphone mark).
struct BafflePointBlock {
  float x;
  float y;
  float z;
  int32_t placed;
};
static_assert(sizeof(BafflePointBlock) == 16);

// The 1,844-byte baffle outline as the working record holds it and as driver and project
// files carry it. The two count words differ: the working record keeps the node count at
// 1536, while a file image keeps the node count at 1540 and the baffle element count at
// 1536.
struct BaffleImage {
  BaffleNode nodes[64];
  int32_t node_count;          // working record: corner count; image: element count of the tables
  int32_t image_node_count;    // image: corner count
  BafflePointBlock points[8];  // DR1 .. DR4, MK, three more
  char text_1672[11];
  char text_1683[11];
  char text_1694[11];
  uint8_t spare_1705[3];
  int32_t closed_state;  // 2 closed
  uint8_t spare_1712[4];
  int32_t selected_node;
  int32_t edit_mode;
  char label_text[20];
  char text_1744[20];
  // 1764..1783: X, Y, Z and two more floats of slot 0's placement; 1784..1803 baffle
  // words; 1804 and 1808 listening X and Y offsets (cm); 1812 piston segment count;
  // 1816..1843 baffle words.
  int32_t words[20];
};
static_assert(sizeof(BaffleImage) == 1844);
static_assert(offsetof(BaffleImage, node_count) == 1536);
static_assert(offsetof(BaffleImage, image_node_count) == 1540);
static_assert(offsetof(BaffleImage, points) == 1544);
static_assert(offsetof(BaffleImage, text_1672) == 1672);
static_assert(offsetof(BaffleImage, text_1683) == 1683);
static_assert(offsetof(BaffleImage, text_1694) == 1694);
static_assert(offsetof(BaffleImage, closed_state) == 1708);
static_assert(offsetof(BaffleImage, selected_node) == 1716);
static_assert(offsetof(BaffleImage, edit_mode) == 1720);
static_assert(offsetof(BaffleImage, label_text) == 1724);
static_assert(offsetof(BaffleImage, text_1744) == 1744);
static_assert(offsetof(BaffleImage, words) == 1764);

// Index of a word of BaffleImage::words by its byte offset in the image.
constexpr int32_t BaffleWord(int32_t image_offset) {
  return (image_offset - 1764) / 4;
}

// The default outline: the closed 50 x 80 cm rectangle with four nodes, DR1 at (25, 30) and
// the microphone mark at (25, 55), in the working-record layout (node count at 1536). Words
// 2 and 5 of the nodes, the texts at 1672 .. 1694 and 1744 and the spare bytes are left.
void SetDefaultBaffleOutline(BaffleImage& baffle);

// Copies a working baffle into a file image the way the pack does: every byte but the two
// count words, whose meanings differ, then the node count into image word 1540. Image word
// 1536 is left as it is.
void CopyBaffleIntoImage(const BaffleImage& working, BaffleImage& image);

// Complex response as float pairs.
struct ComplexFloat {
  float re;
  float im;
};

constexpr int32_t kTurntableAngleSlots = 75;
constexpr int32_t kTurntablePoints = 758;
constexpr int32_t kTurntableResultCurves = 11;

// Turntable polar measurements: per 5-degree angle slot a complex response and a level.
struct TurntablePolarData {
  ComplexFloat horizontal_complex[kTurntableAngleSlots][kTurntablePoints];
  float horizontal_db[kTurntableAngleSlots][kTurntablePoints];
  ComplexFloat vertical_complex[kTurntableAngleSlots][kTurntablePoints];
  float vertical_db[kTurntableAngleSlots][kTurntablePoints];
  float result_curves[kTurntableResultCurves][kTurntablePoints];  // on-axis level first
  uint8_t spare_a[4];
  int32_t state_words[3];
  uint8_t spare_b[88];
};
static_assert(sizeof(TurntablePolarData) == 1397856);
static_assert(offsetof(TurntablePolarData, horizontal_db) == 454800);
static_assert(offsetof(TurntablePolarData, vertical_complex) == 682200);
static_assert(offsetof(TurntablePolarData, vertical_db) == 1137000);
static_assert(offsetof(TurntablePolarData, result_curves) == 1364400);
static_assert(offsetof(TurntablePolarData, state_words) == 1397756);

// Defaults: complex sets 1e-6 + 0j, level sets 0, result curves -50.0, state words 0.
void SetDefaultTurntablePolarData(TurntablePolarData& data);

// Points 0..749 of a row belong to the frequency grid; the last 8 are never read.
constexpr int32_t kTurntableGridPoints = 750;

// Whether row `slot` (5 slot degrees) of a plane holds a measurement. A row no conversion or
// import wrote keeps the defaults, level 0 dB and complex (1e-6, 0) at every grid point, a pair
// that no measurement gives (a level of 0 dB is a pressure of magnitude 1): the driver and
// project files keep the rows as they are, so what was measured is known again after a load.
// A row that holds a run's placeholder curve, kTurntableFillLevelDb at 0 degrees at every grid
// point (files saved when "Save At Angle" filed it as a measurement), holds none either: no
// measured pressure is real at every frequency. Every view and every average of the sets reads
// a row only when it holds one.
bool TurntableRowMeasured(const TurntablePolarData& data, bool horizontal, int32_t slot);
// The level a measurement run writes into the driver's SPL curve before its conversion.
constexpr float kTurntableFillLevelDb = 1.0f;

// Which rows of both planes (0 horizontal, 1 vertical) hold a measurement.
struct TurntableMeasuredRows {
  bool rows[2][kTurntableAngleSlots];
};
void FindTurntableMeasuredRows(const TurntablePolarData& data, TurntableMeasuredRows& out);
// Whether any row of either plane holds a measurement.
bool AnyTurntableRowMeasured(const TurntableMeasuredRows& measured);

// The needed rows that hold no measurement, as the notes and messages name them: "Horizontal 0
// To 30, 330 To 350 And Vertical 10, 350 Degrees" (turntable angles, runs of 10-degree steps
// joined); "" when every needed row holds one.
std::string TurntableAnglesNotMeasured(const bool needed[2][kTurntableAngleSlots],
                                       const TurntableMeasuredRows& measured);

struct DriverRecord {
  // Drive unit data, bytes 0 .. 25,851.
  char notes[1020];
  uint8_t spare_1020[4];
  DriverParameterTexts parameters;
  char transfer_function_texts[8][11];
  char import_adjust_texts[2][11];
  char impedance_model_texts[15][11];
  uint8_t spare_1678[55];
  char amplitude_model_texts[4][11];
  uint8_t spare_1777[11];
  DriverRecordCurves curves;
  int32_t spl_complex_valid;
  int32_t transform_state;
  int32_t impedance_complex_valid;
  int32_t import_source;
  float transfer_factor;
  int32_t crossover_active;
  int32_t eq_switch;
  int32_t nonlinearity_switches[3];
  int32_t model_switches[4];
  int32_t motor_model;
  int32_t spare_word_25848;

  // Design state, bytes 25,852 .. 29,427.
  int32_t enclosure_plot_selection[40];  // 13 types, 21 curves, 6 sweep flags
  int32_t amplitude_model_count;
  float amplitude_level_a[50];
  float amplitude_level_b[50];
  char amplitude_frequency_texts[50][20];
  char polar_plot_offset[11];
  uint8_t spare_27427[9];
  float voice_coil_model_values[7];
  float mounting_position[3];  // X, Y, Z of the driver on the front baffle, cm
  int32_t time_polar_switch;
  int32_t design_tab_switch_a;
  int32_t family_switch_a;
  int32_t cad_auto_mode;  // 1 AUTO, 0 MANUAL
  int32_t spare_words_27492[2];
  int32_t voice_coil_model;  // 0 L-R, 1 motor impedance, 2 semi-inductance
  int32_t driver_plot_mode;  // 0 SPL, 1 impedance
  int32_t transform_switches[2];
  char enclosure_box_texts[15][11];
  uint8_t spare_27681[3];
  int32_t horn_type;
  char dipole_w[11];
  char dipole_l[11];
  char vent_vb1[11];
  char vent_fb1[11];
  char vent_values[3][11];
  char port_diameter[11];
  char vent_diameters[2][11];
  char vent_xy[2][11];
  char enclosure_calculator_dimensions[11][11];
  uint8_t spare_27941[3];
  int32_t band_pass_switch;
  char sealed_reference_value[11];
  char rectangular_box_values[10][11];
  uint8_t spare_28069[3];
  float mic_distance;              // microphone in front of the baffle, cm
  int32_t include_box_diffraction;  // 1: the enclosure families include baffle diffraction
  char hyperbolic_corner[11];
  uint8_t spare_28091[9];
  float vent_calculator_factors[4];
  int32_t spare_words_28116[6];
  int32_t isobaric_pair;         // 1: an isobaric pair
  int32_t driver_configuration;  // 0 single, 1 two parallel, 2 two in series, 3 four parallel/series
  int32_t impedance_model_type;
  int32_t design_tab_switch_b;
  int32_t spare_words_28156[7];
  int32_t design_tab_switches[3];
  char time_response_texts[13][11];  // FilterDesignTexts
  char crossover_designer_texts[7][11];
  char filter_designer_texts[5][11];
  char crossover_frequency_texts[6][11];
  char spare_text_28537[11];
  uint8_t spare_28548[12];
  int32_t spare_words_28560[20];
  char report_scale_text[11];  // PrintoutSettings
  uint8_t spare_28651[1];
  int32_t report_scale;
  int32_t orientation;  // 1 Landscape, 0 Portrait
  char printout_x_offset[11];
  char printout_y_offset[11];
  char printout_third_text[11];
  char spare_text_28693[11];
  uint8_t spare_28704[12];
  int32_t spare_words_28716[10];
  int32_t printout_scale_rows[2];  // horizontal, vertical
  uint8_t spare_28764[32];
  char box_plot_scale_texts[14][11];
  uint8_t spare_28950[2];
  int32_t time_domain_switches[5];
  char time_polar_frequency[11];
  char impulse_duration[11];
  char spare_text_28994[11];
  uint8_t spare_29005[11];
  int32_t spare_words_29016[20];
  int32_t range_codes[4];  // system start, system stop, enclosure start, enclosure stop
  char cad_scale_texts[14][11];
  uint8_t spare_29266[2];
  int32_t plot_mode_words[5];
  char plot_text[11];
  char time_response_text[11];
  char spare_text_29310[11];
  uint8_t spare_29321[11];
  int32_t spare_words_29332[20];
  uint8_t spare_29412[16];

  // The crossover schematic saved with the driver; value records 16..52 and 216..252
  // double as the polar slots (see DriverPolarSlot).
  CircuitImage circuit;

  // Settings of other screens, bytes 2,126,040 .. 2,157,507.
  char optimizer_target_texts[11][11];
  uint8_t spare_2126161[3];
  int32_t target_selections[2];
  char optimizer_text_a[11];
  uint8_t spare_2126183[1];
  float ripple1[2];
  char ripple1_frequency[11];
  uint8_t spare_2126203[1];
  float ripple2[2];
  char ripple2_frequency[11];
  uint8_t spare_2126223[1];
  float ripple3[2];
  uint8_t spare_2126232[40];
  char optimizer_text_b[11];
  uint8_t spare_2126283[9];
  int32_t spare_words_2126292[20];
  char rectangular_box_texts[9][11];
  char spare_text_2126471[11];
  uint8_t spare_2126482[10];
  int32_t spare_words_2126492[20];
  MeasurementPageTexts measurement_page_texts;
  char volterra_texts[19][21];
  uint8_t spare_2127703[1];
  int32_t volterra_switches[4];
  float volterra_curves[5][kDriverCurvePoints];
  char spare_text_2142720[11];
  uint8_t spare_2142731[9];
  int32_t spare_words_2142740[20];
  BlCasDialogValues bl_cas_dialog_values;
  int32_t digital_filter_selections[13];
  uint8_t spare_2143076[8];
  int32_t digital_equalizer_selections[54];
  uint8_t spare_2143300[8];
  float calibration_first[kDriverCurvePoints][2];
  float calibration_second[kDriverCurvePoints][2];
  char calibration_name_first[128];
  char calibration_name_second[128];
  char spare_text_2155564[11];
  uint8_t spare_2155575[9];
  int32_t spare_words_2155584[20];
  BaffleImage baffle;

  // Turntable measurements, bytes 2,157,508 .. 3,555,363.
  TurntablePolarData turntable;
};

static_assert(std::is_standard_layout_v<DriverRecord>);
static_assert(std::is_trivially_copyable_v<DriverRecord>);
static_assert(sizeof(DriverRecord) == kDriverRecordSize);
// Region 1: the drive unit.
static_assert(offsetof(DriverRecord, spare_1020) == 1020);
static_assert(offsetof(DriverRecord, parameters) == 1024);
static_assert(offsetof(DriverRecord, parameters) + offsetof(DriverParameterTexts, qe) == 1035);
static_assert(offsetof(DriverRecord, parameters) + offsetof(DriverParameterTexts, diameter) ==
              1134);
static_assert(offsetof(DriverRecord, parameters) + offsetof(DriverParameterTexts, offset) == 1189);
static_assert(offsetof(DriverRecord, parameters) + offsetof(DriverParameterTexts, ktmp) == 1255);
static_assert(offsetof(DriverRecord, parameters) + offsetof(DriverParameterTexts, magnet_type) ==
              1266);
static_assert(offsetof(DriverRecord, parameters) + offsetof(DriverParameterTexts, zmin) == 1286);
static_assert(offsetof(DriverRecord, parameters) + offsetof(DriverParameterTexts, rgen) == 1319);
static_assert(offsetof(DriverRecord, parameters) + offsetof(DriverParameterTexts, ribbon_height) ==
              1352);
static_assert(offsetof(DriverRecord, parameters) + offsetof(DriverParameterTexts, driver_type) ==
              1363);
static_assert(offsetof(DriverRecord, parameters) + offsetof(DriverParameterTexts, driver_model) ==
              1383);
static_assert(offsetof(DriverRecord, transfer_function_texts) == 1403);
static_assert(offsetof(DriverRecord, import_adjust_texts) == 1491);
static_assert(offsetof(DriverRecord, impedance_model_texts) == 1513);
static_assert(offsetof(DriverRecord, spare_1678) == 1678);
static_assert(offsetof(DriverRecord, amplitude_model_texts) == 1733);
static_assert(offsetof(DriverRecord, curves) == 1788);
static_assert(offsetof(DriverRecord, curves) + offsetof(DriverRecordCurves, spl_phase) == 4788);
static_assert(offsetof(DriverRecord, curves) + offsetof(DriverRecordCurves, impedance) == 13788);
static_assert(offsetof(DriverRecord, curves) + offsetof(DriverRecordCurves, impedance_imag) ==
              22788);
static_assert(offsetof(DriverRecord, spl_complex_valid) == 25788);
static_assert(offsetof(DriverRecord, transform_state) == 25792);
static_assert(offsetof(DriverRecord, impedance_complex_valid) == 25796);
static_assert(offsetof(DriverRecord, import_source) == 25800);
static_assert(offsetof(DriverRecord, transfer_factor) == 25804);
static_assert(offsetof(DriverRecord, crossover_active) == 25808);
static_assert(offsetof(DriverRecord, eq_switch) == 25812);
static_assert(offsetof(DriverRecord, nonlinearity_switches) == 25816);
static_assert(offsetof(DriverRecord, model_switches) == 25828);
static_assert(offsetof(DriverRecord, motor_model) == 25844);
static_assert(offsetof(DriverRecord, spare_word_25848) == 25848);
// Region 2: design state.
static_assert(offsetof(DriverRecord, enclosure_plot_selection) == 25852);
static_assert(offsetof(DriverRecord, amplitude_model_count) == 26012);
static_assert(offsetof(DriverRecord, amplitude_level_a) == 26016);
static_assert(offsetof(DriverRecord, amplitude_level_b) == 26216);
static_assert(offsetof(DriverRecord, amplitude_frequency_texts) == 26416);
static_assert(offsetof(DriverRecord, polar_plot_offset) == 27416);
static_assert(offsetof(DriverRecord, voice_coil_model_values) == 27436);
static_assert(offsetof(DriverRecord, mounting_position) == 27464);
static_assert(offsetof(DriverRecord, time_polar_switch) == 27476);
static_assert(offsetof(DriverRecord, design_tab_switch_a) == 27480);
static_assert(offsetof(DriverRecord, family_switch_a) == 27484);
static_assert(offsetof(DriverRecord, cad_auto_mode) == 27488);
static_assert(offsetof(DriverRecord, spare_words_27492) == 27492);
static_assert(offsetof(DriverRecord, voice_coil_model) == 27500);
static_assert(offsetof(DriverRecord, driver_plot_mode) == 27504);
static_assert(offsetof(DriverRecord, transform_switches) == 27508);
static_assert(offsetof(DriverRecord, enclosure_box_texts) == 27516);
static_assert(offsetof(DriverRecord, horn_type) == 27684);
static_assert(offsetof(DriverRecord, dipole_w) == 27688);
static_assert(offsetof(DriverRecord, dipole_l) == 27699);
static_assert(offsetof(DriverRecord, vent_vb1) == 27710);
static_assert(offsetof(DriverRecord, vent_fb1) == 27721);
static_assert(offsetof(DriverRecord, vent_values) == 27732);
static_assert(offsetof(DriverRecord, port_diameter) == 27765);
static_assert(offsetof(DriverRecord, vent_diameters) == 27776);
static_assert(offsetof(DriverRecord, vent_xy) == 27798);
static_assert(offsetof(DriverRecord, enclosure_calculator_dimensions) == 27820);
static_assert(offsetof(DriverRecord, band_pass_switch) == 27944);
static_assert(offsetof(DriverRecord, sealed_reference_value) == 27948);
static_assert(offsetof(DriverRecord, rectangular_box_values) == 27959);
static_assert(offsetof(DriverRecord, mic_distance) == 28072);
static_assert(offsetof(DriverRecord, include_box_diffraction) == 28076);
static_assert(offsetof(DriverRecord, hyperbolic_corner) == 28080);
static_assert(offsetof(DriverRecord, vent_calculator_factors) == 28100);
static_assert(offsetof(DriverRecord, spare_words_28116) == 28116);
static_assert(offsetof(DriverRecord, isobaric_pair) == 28140);
static_assert(offsetof(DriverRecord, driver_configuration) == 28144);
static_assert(offsetof(DriverRecord, impedance_model_type) == 28148);
static_assert(offsetof(DriverRecord, design_tab_switch_b) == 28152);
static_assert(offsetof(DriverRecord, spare_words_28156) == 28156);
static_assert(offsetof(DriverRecord, design_tab_switches) == 28184);
static_assert(offsetof(DriverRecord, time_response_texts) == 28196);
static_assert(offsetof(DriverRecord, crossover_designer_texts) == 28339);
static_assert(offsetof(DriverRecord, filter_designer_texts) == 28416);
static_assert(offsetof(DriverRecord, crossover_frequency_texts) == 28471);
static_assert(offsetof(DriverRecord, spare_text_28537) == 28537);
static_assert(offsetof(DriverRecord, spare_words_28560) == 28560);
static_assert(offsetof(DriverRecord, report_scale_text) == 28640);
static_assert(offsetof(DriverRecord, report_scale) == 28652);
static_assert(offsetof(DriverRecord, orientation) == 28656);
static_assert(offsetof(DriverRecord, printout_x_offset) == 28660);
static_assert(offsetof(DriverRecord, printout_y_offset) == 28671);
static_assert(offsetof(DriverRecord, printout_third_text) == 28682);
static_assert(offsetof(DriverRecord, spare_text_28693) == 28693);
static_assert(offsetof(DriverRecord, spare_words_28716) == 28716);
static_assert(offsetof(DriverRecord, printout_scale_rows) == 28756);
static_assert(offsetof(DriverRecord, box_plot_scale_texts) == 28796);
static_assert(offsetof(DriverRecord, time_domain_switches) == 28952);
static_assert(offsetof(DriverRecord, time_polar_frequency) == 28972);
static_assert(offsetof(DriverRecord, impulse_duration) == 28983);
static_assert(offsetof(DriverRecord, spare_text_28994) == 28994);
static_assert(offsetof(DriverRecord, spare_words_29016) == 29016);
static_assert(offsetof(DriverRecord, range_codes) == 29096);
static_assert(offsetof(DriverRecord, cad_scale_texts) == 29112);
static_assert(offsetof(DriverRecord, plot_mode_words) == 29268);
static_assert(offsetof(DriverRecord, plot_text) == 29288);
static_assert(offsetof(DriverRecord, time_response_text) == 29299);
static_assert(offsetof(DriverRecord, spare_text_29310) == 29310);
static_assert(offsetof(DriverRecord, spare_words_29332) == 29332);
static_assert(offsetof(DriverRecord, spare_29412) == 29412);
// Region 3: the circuit image.
static_assert(offsetof(DriverRecord, circuit) == kDriverCircuitImageOffset);
static_assert(offsetof(DriverRecord, circuit) + offsetof(CircuitImage, schematic) +
                  offsetof(CircuitSchematicBlock, values) ==
              29440);
static_assert(offsetof(DriverRecord, circuit) + offsetof(CircuitImage, schematic) +
                  offsetof(CircuitSchematicBlock, wires) ==
              1580800);
static_assert(offsetof(DriverRecord, circuit) + offsetof(CircuitImage, schematic) +
                  offsetof(CircuitSchematicBlock, joints) ==
              1584896);
static_assert(offsetof(DriverRecord, circuit) + offsetof(CircuitImage, schematic) +
                  offsetof(CircuitSchematicBlock, elements) ==
              2109184);
static_assert(offsetof(DriverRecord, circuit) + offsetof(CircuitImage, schematic) +
                  offsetof(CircuitSchematicBlock, optimize_flags) ==
              2124544);
static_assert(offsetof(DriverRecord, circuit) + offsetof(CircuitImage, node_texts) == 2125568);
static_assert(offsetof(DriverRecord, circuit) + offsetof(CircuitImage, slot_driver_kinds) ==
              2125812);
static_assert(offsetof(DriverRecord, circuit) + offsetof(CircuitImage, slot_on_flags) == 2125856);
static_assert(offsetof(DriverRecord, circuit) + offsetof(CircuitImage, filter_high_frequency) ==
              2125900);
static_assert(offsetof(DriverRecord, circuit) + offsetof(CircuitImage, filter_low_frequency) ==
              2125911);
static_assert(offsetof(DriverRecord, circuit) + offsetof(CircuitImage, designer_selections) ==
              2125924);
static_assert(offsetof(DriverRecord, circuit) + offsetof(CircuitImage, spare_text) == 2125940);
static_assert(offsetof(DriverRecord, circuit) + offsetof(CircuitImage, spare_words) == 2125960);
// Region 4: settings of other screens.
static_assert(offsetof(DriverRecord, optimizer_target_texts) == 2126040);
static_assert(offsetof(DriverRecord, target_selections) == 2126164);
static_assert(offsetof(DriverRecord, optimizer_text_a) == 2126172);
static_assert(offsetof(DriverRecord, ripple1) == 2126184);
static_assert(offsetof(DriverRecord, ripple1_frequency) == 2126192);
static_assert(offsetof(DriverRecord, ripple2) == 2126204);
static_assert(offsetof(DriverRecord, ripple2_frequency) == 2126212);
static_assert(offsetof(DriverRecord, ripple3) == 2126224);
static_assert(offsetof(DriverRecord, spare_2126232) == 2126232);
static_assert(offsetof(DriverRecord, optimizer_text_b) == 2126272);
static_assert(offsetof(DriverRecord, spare_words_2126292) == 2126292);
static_assert(offsetof(DriverRecord, rectangular_box_texts) == 2126372);
static_assert(offsetof(DriverRecord, spare_text_2126471) == 2126471);
static_assert(offsetof(DriverRecord, spare_words_2126492) == 2126492);
static_assert(offsetof(DriverRecord, measurement_page_texts) == 2126572);
static_assert(offsetof(DriverRecord, measurement_page_texts) +
                  offsetof(MeasurementSettingsBlock, text_b) ==
              2126583);
static_assert(offsetof(DriverRecord, measurement_page_texts) +
                  offsetof(MeasurementSettingsBlock, text_c) ==
              2126594);
static_assert(offsetof(DriverRecord, measurement_page_texts) +
                  offsetof(MeasurementSettingsBlock, levels) ==
              2126792);
static_assert(offsetof(DriverRecord, measurement_page_texts) +
                  offsetof(MeasurementSettingsBlock, pairs) ==
              2126832);
static_assert(offsetof(DriverRecord, volterra_texts) == 2127304);
static_assert(offsetof(DriverRecord, volterra_switches) == 2127704);
static_assert(offsetof(DriverRecord, volterra_curves) == 2127720);
static_assert(offsetof(DriverRecord, spare_text_2142720) == 2142720);
static_assert(offsetof(DriverRecord, spare_words_2142740) == 2142740);
static_assert(offsetof(DriverRecord, bl_cas_dialog_values) == 2142820);
static_assert(offsetof(DriverRecord, digital_filter_selections) == 2143024);
static_assert(offsetof(DriverRecord, digital_equalizer_selections) == 2143084);
static_assert(offsetof(DriverRecord, calibration_first) == 2143308);
static_assert(offsetof(DriverRecord, calibration_second) == 2149308);
static_assert(offsetof(DriverRecord, calibration_name_first) == 2155308);
static_assert(offsetof(DriverRecord, calibration_name_second) == 2155436);
static_assert(offsetof(DriverRecord, spare_text_2155564) == 2155564);
static_assert(offsetof(DriverRecord, spare_words_2155584) == 2155584);
static_assert(offsetof(DriverRecord, baffle) == 2155664);
// Region 5: turntable data.
static_assert(offsetof(DriverRecord, turntable) == kDriverFileLegacySize);
static_assert(offsetof(DriverRecord, turntable) + offsetof(TurntablePolarData, horizontal_db) ==
              2612308);
static_assert(offsetof(DriverRecord, turntable) + offsetof(TurntablePolarData, vertical_complex) ==
              2839708);
static_assert(offsetof(DriverRecord, turntable) + offsetof(TurntablePolarData, vertical_db) ==
              3294508);
static_assert(offsetof(DriverRecord, turntable) + offsetof(TurntablePolarData, result_curves) ==
              3521908);
static_assert(offsetof(DriverRecord, turntable) + offsetof(TurntablePolarData, state_words) ==
              3555264);

// The check words of a driver file: words 5 and 6 of element record 255, -1 in both.
constexpr int64_t kDriverCheckWordOffset = 2124504;
static_assert(offsetof(DriverRecord, circuit) + offsetof(CircuitImage, schematic) +
                  offsetof(CircuitSchematicBlock, elements) + 255 * sizeof(CadElementRecord) +
                  offsetof(CadElementRecord, node1) ==
              kDriverCheckWordOffset);
// True when both check words hold -1.
bool HasDriverCheckWords(const DriverRecord& record);

// Polar slots: value record s of the circuit image doubles as slot s. The vertical set is
// slots 16..52 and the horizontal set 216..252, -90 to +90 degrees in 5-degree steps.
constexpr int32_t kPolarVerticalBase = 16;
constexpr int32_t kPolarHorizontalBase = 216;
constexpr int32_t kPolarAngles = 37;

// Slot of an angle in degrees (-90..90, a multiple of 5) of the vertical or horizontal set.
constexpr int32_t PolarSlotOfAngle(bool horizontal, int32_t angle_degrees) {
  return (horizontal ? kPolarHorizontalBase : kPolarVerticalBase) + (angle_degrees + 90) / 5;
}

// A view of one polar slot inside a driver record; floats 0..13 of the record stay the
// element's parameters.
class DriverPolarSlot {
 public:
  DriverPolarSlot(DriverRecord& record, int32_t slot)
      : values_(record.circuit.schematic.values[slot]) {}
  float& DataFlag() { return values_.parameters[14]; }  // 1.0 when measured data is present
  float* LevelDb() { return values_.transfer_real; }    // 750 levels on the grid
  float* PhaseDegrees() { return values_.transfer_imag; }

 private:
  CadValueRecord& values_;
};

// Working values that the driver defaults copy into the record. The member defaults are the
// built-in start-up values; the global store fills in its current values.
struct DriverDefaultSources {
  int32_t range_codes[4] = {2, 7, 1, 2};
  int32_t cad_auto_mode = 0;
  int32_t report_scale = 0;
  int32_t orientation = 0;
  int32_t printout_scale_rows[2] = {0, 0};
  int32_t slot_driver_kinds[10] = {};
  int32_t slot_on_flags[10] = {};
  float ripple_values[3][2] = {};
  MeasurementPageTexts measurement_page_texts = BuiltInMeasurementPageTexts();
  char volterra_texts[19][21] = {"4.9",       "82.0",   "-20000.0", "28.8", "-6067.0",
                                 "9000000.0", "0.0015", "0.0873",   "10.0", "2.6",
                                 "0.014",     "7.4",    "17.0",     "17.0", "15.0",
                                 "5.0",       "200.0",  "-15.0",    "100.0"};
  int32_t volterra_switches[4] = {};
  BlCasDialogValues bl_cas_dialog_values = BuiltInBlCasDialogValues();
  int32_t digital_filter_selections[13] = {};
  int32_t digital_equalizer_selections[54] = {};

  static MeasurementPageTexts BuiltInMeasurementPageTexts();
  static BlCasDialogValues BuiltInBlCasDialogValues();
};

// Fills one driver record with its defaults (the current record at start-up and on "New",
// and the five slot records) and sets data_state_flag to 1; returns 0. Spare ranges, the
// enclosure plot selection words and the baffle image are left as they are.
int32_t SetDefaultDriverRecord(DriverRecord& record, const DriverDefaultSources& working,
                               int32_t& data_state_flag);

// The diameter text (byte 1134) that start-up writes after the defaults: "25.0" for the
// current record (kDriverSlotDefault), "25.00", "20.00", "13.00", "8.0", "6.00" for the slot
// records woofer .. super tweeter. Other slot numbers change nothing.
void SetStartupDriverDiameter(DriverRecord& record, int32_t slot);

}  // namespace kv
