// Driver files: open (current and older layout, with the size, check-word, content and
// frequency-range tests), save (pack the working state, write atomically), their choosers,
// and the working design values that driver and project files save and restore. A file is
// read into the scratch record and checked whole before anything of the program changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "store/cad_store.h"
#include "store/equalizer_settings.h"
#include "store/digital_filter_settings.h"
#include "records/circuit_image.h"
#include "data/driver_choosers.h"
#include "records/driver_record.h"
#include "records/project_record.h"
#include "records/record_text.h"
#include "platform/window.h"

namespace kv {

// The working values that driver and project files carry for the screens that edit them
// (plots, designers, optimizers, digital filters, printout, front view). Those screens read
// and write them here; the schematic itself (tables, counts, optimise flags, trace slots) is
// the schematic store's (store/cad_store.h).
struct DesignWorkingState {
  // Filter and crossover designers.
  // The filter selector's start-up values: fH, fL, alignment 3 and type 3.
  char filter_high_frequency[11] = "500.0";
  char filter_low_frequency[11] = "5000.0";
  int32_t designer_selections[4] = {2, 3, 3, 3};  // crossover type, order; filter type, order
  char time_response_texts[13][11] = {"0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "1.0",
                                      "0.0", "0.0", "0.0", "0.0", "0.0", "0.0"};
  // The transient-perfect block's texts, which its dialog shows and edits (Fc, overlap, Qf,
  // low-pass Fc, high-pass Fc, gain, Qe; ranges in project_numbers::kTpBlockFigures).
  char crossover_designer_texts[7][11] = {"1000.0", "2.00",  "0.40", "2000.0",
                                          "500.0",  "1.417", "0.333"};
  char filter_designer_texts[5][11] = {"20000.0", "0.02", "8.0", "0.333", "1.420"};
  char crossover_frequency_texts[6][11] = {"30.0", "300.0", "3000.0", "30000.0", "0.0", "0.0"};
  // Plot scales and modes.
  char cad_scale_texts[14][11] = {"90", "5", "1.0", "10", "0.5", "2",   "1",
                                  "1",  "0", "1",   "2",  "50",  "0.2", "60.00"};
  int32_t plot_mode_words[5] = {1, 1, 1, 0, 0};
  char plot_text[11] = "100.00";
  char time_response_text[11] = "1.0";
  // Crossover optimizer.
  char optimizer_target_texts[11][11] = {"4500.0", "450.0", "20.0", "15000.0", "0.0", "0.0",
                                         "0.0",    "0.0",   "6.0",  "10.0",    "4.0"};
  int32_t target_selections[2] = {3, 1};  // alignment, filter type (a new driver record: 2, 3)
  char optimizer_text_a[12] = "100.0";     // ripple 1's centre, Hz
  float ripple_values[3][2] = {{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}};  // q1, q2 each
  char ripple_frequencies[2][12] = {"500.0", "2500.0"};
  char optimizer_text_b[11] = "6.0";
  // System optimizer and the controls both optimizers share.
  char system_target_texts[11][11] = {"4500.0", "450.0", "100.0", "10000.0", "500.0", "5000.0",
                                      "10.0",   "3.0",   "10.0",  "50.0",    "4.15"};
  int32_t system_target_choices[2] = {2, 3};
  char system_ripple_frequencies[3][12] = {"380.0", "2400.0", "8400.0"};
  float system_ripple_values[3][2] = {{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}};  // Q pairs
  char optimizer_control_texts[5][11] = {"400.0", "600.0", "-90.0", "1", "2"};
  int32_t optimizer_switches[3] = {};
  // Rectangular box calculator and front panel dimensions, cm.
  char rectangular_box_texts[9][11] = {"5.0",  "4.5",  "3.0", "4.0", "12.0",
                                       "10.0", "10.0", "*",   "*"};
  // The two measurement texts a driver keeps.
  char measurement_text_b[11] = "400.0";
  char measurement_text_c[14] = "2.0";
  // Digital filter screen (the equalizer's settings travel as EqualizerSettings).
  int32_t digital_filter_selections[13] = {};
  // Enclosure design: 13 type flags, 21 curve switches, 6 sweep flags, as the last driver file
  // read held them (the screens read and write the current driver record's own).
  int32_t enclosure_plot_selection[40] = {};
  // Printout.
  char report_scale_text[12] = "80 %";
  int32_t report_scale = 0;
  int32_t orientation = 0;  // 1 Landscape, 0 Portrait
  char printout_texts[3][11] = {"200", "200", "65536"};
  int32_t printout_scale_rows[2] = {};
  // Listening geometry, front view and diffraction options.
  int32_t listening_vertical_angle = 90;
  int32_t listening_horizontal_angle = 90;
  int32_t listening_distance = 1000;    // 0.1 cm
  int32_t reference_distance_mode = 1;  // acoustic delay mode 0, 1, 2
  int32_t piston_source = 1;            // 1 PISTON, 0 POINT
  int32_t system_plot_setting = 0;
  int32_t pivot_cm[2] = {25, 55};  // pivot X and Y of the listening geometry, cm
  int32_t piston_segment_count = 0;
  int32_t front_view_zoom = 100;            // 1..200
  int32_t front_view_angles[2] = {90, 90};  // horizontal, vertical; 90 head-on
};
extern DesignWorkingState WorkingDesign;

// The design settings that driver and project records both keep under the same
// names, visited as (record field, working field) pairs; packing copies one way,
// unpacking the other.
template <typename Record, typename Working, typename Visit>
void VisitSharedDesignFields(Record& r, Working& w, Visit visit) {
  visit(r.plot_mode_words, w.plot_mode_words);
  visit(r.time_response_text, w.time_response_text);
  visit(r.optimizer_target_texts, w.optimizer_target_texts);
  visit(r.optimizer_text_a, w.optimizer_text_a);
  visit(r.ripple1, w.ripple_values[0]);
  visit(r.ripple2, w.ripple_values[1]);
  visit(r.ripple3, w.ripple_values[2]);
  visit(r.ripple1_frequency, w.ripple_frequencies[0]);
  visit(r.ripple2_frequency, w.ripple_frequencies[1]);
  visit(r.optimizer_text_b, w.optimizer_text_b);
  visit(r.time_response_texts, w.time_response_texts);
  visit(r.crossover_designer_texts, w.crossover_designer_texts);
  visit(r.filter_designer_texts, w.filter_designer_texts);
  visit(r.crossover_frequency_texts, w.crossover_frequency_texts);
  visit(r.rectangular_box_texts, w.rectangular_box_texts);
  visit(r.digital_filter_selections, w.digital_filter_selections);
  visit(r.report_scale_text, w.report_scale_text);
  visit(r.report_scale, w.report_scale);
  visit(r.orientation, w.orientation);
  visit(r.printout_scale_rows, w.printout_scale_rows);
}

// Copies the working design settings into a record, or a record's into them.
// The digital filter's settings travel as their 13 selection words.
template <typename Record>
void PackSharedDesignFields(Record& r) {
  PackDigitalFilterSelections(WorkingDesign.digital_filter_selections);
  VisitSharedDesignFields(r, static_cast<const DesignWorkingState&>(WorkingDesign),
                          [](auto& to, const auto& from) { CopyField(to, from); });
  PackEqualizerWords(r.digital_equalizer_selections);
}
template <typename Record>
void UnpackSharedDesignFields(const Record& r) {
  VisitSharedDesignFields(r, WorkingDesign,
                          [](const auto& from, auto& to) { CopyField(to, from); });
  UnpackEqualizerWords(r.digital_equalizer_selections);
  UnpackDigitalFilterSelections(WorkingDesign.digital_filter_selections);
}

// The crossover node-assignment mode (1 AUTO, 0 MANUAL), kept among the preferences.
int32_t WorkingCadAutoMode();
void SetWorkingCadAutoMode(int32_t mode);
// Takes a file's crossover mode; when it differs from the working one the switch is announced
// first ("CAD System Will be Switched to MANUAL MODE" or "... AUTO MODE"), with its reason: the
// file (`fileKind`, "driver file" or "project file") was saved in the other mode.
void TakeCadAutoMode(int32_t mode, const char* fileKind);
// The text of that announcement.
std::string CadModeSwitchText(int32_t mode, const char* fileKind);

// The optimizer switches a project keeps: the impedance constraint (0 or 1) and its weight
// (float32 bits). TakeOptimizerSwitches copies the optimizers' settings into them.
constexpr int32_t kSwitchZinConstraint = 0;
constexpr int32_t kSwitchZinWeight = 1;
void TakeOptimizerSwitches();
// The texts of the crossover optimizer's "Zin [ohm] Constr" and "Zin [ohm] Conj" as the files keep
// them (optimizer_target_texts[10], optimizer_text_b): the optimizer's settings take them when a
// file is opened and when the optimization page starts.
void TakeOptimizerImpedanceTexts();

// The working values that the driver and project defaults copy.
DriverDefaultSources WorkingDriverDefaultSources();
ProjectDefaultSources WorkingProjectDefaultSources();

// ---- Frequency range codes ---------------------------------------------------------
// The codes the range lists offer; a file with any other code is refused.
constexpr int32_t kRangeCodeLimit = 8;  // codes 0..7
// Texts of a start or stop code for the range questions ("?" outside the tables).
const char* RangeStartText(int32_t code);
const char* RangeStopText(int32_t code);

// ---- Content checks ------------------------------------------------------------------
// Every count, index and code of a file that the program later uses to index a table. Each
// returns an empty text when the content may be used, else what is out of range, e.g.
// "Element Count 300 Out Of Range (0-256)".
std::string CheckSchematicContent(const CircuitSchematicBlock& schematic);
// Values that no measurement or design can hold: each float of the span must be finite.
// Empty when all are, else e.g. "SPL Curve Point 12 Not Finite".
std::string CheckFiniteValues(const char* what, const float* values, size_t count);
// Every float of the value records (component values, polar slots) and of the turntable sets.
std::string CheckFiniteSchematicValues(const CircuitSchematicBlock& schematic);
std::string CheckFiniteTurntable(const TurntablePolarData& data);
// The node and point coordinates of a baffle image and slot 0's placement words 1764..1783.
std::string CheckFiniteBaffle(const BaffleImage& baffle);
// A place on the front baffle (cm, X Y Z) a driver record may hold; the slot placements (mm)
// of projects and of the baffle image are copied into driver records, so their readers hold
// them to the same bounds. `offset_first` points at a placement's offset, X, Y, Z and the two
// angles: each finite, X Y Z within the bounds.
std::string CheckMountingPosition(const float cm[3]);
std::string CheckPlacementWords(const float* offset_first);
// The digital filter's and equalizer's words a driver or project file keeps (the filter's 13
// selection words, the equalizer's 54): each driver's delay, link and tails, as floats by
// their bits, within the ranges their edits take (records/dsp_setting_ranges.h). Empty when all
// are, else e.g. "Equalizer Delay 2 1e+30 Out Of Range (0-1000 ms)".
std::string CheckDspSettingWords(const int32_t (&filter)[13], const int32_t (&equalizer)[54]);
// Both also hold every ranged Thiele-Small text to its range (CheckDriverParameterTexts), the
// record's ranged tail, model and import texts to theirs (CheckDriverRecordTexts) and the
// filter selector's texts to the selector's (CheckFilterSelectorTexts); the current layout its
// optimizer target texts, crossover frequencies and the transient-perfect block's texts to
// theirs (CheckOptimizerTargetTexts, CheckCrossoverFrequencyTexts, CheckTpBlockTexts).
std::string CheckDriverContent(const DriverRecord& record);        // current layout
std::string CheckLegacyDriverContent(const DriverRecord& record);  // the older part only
// The filter selector's cut-offs, Ro, Co, load, Qo and Go, each whole and within the range its
// edit takes (data/project_file.h); "" or the first refusal.
std::string CheckFilterSelectorTexts(const DriverRecord& record);
// The crossover optimizer's target texts of the current layout (cut-offs, ranges, shape, level,
// Zin limits, ripple centres), each whole and within the range its edit and the project files
// take; "" or the first refusal.
std::string CheckOptimizerTargetTexts(const DriverRecord& record);
// The crossover selector's six crossover frequencies of the current layout, each whole and
// within the range its edit and the project files take ("Crossover Frequency 3 5x Out Of
// Range (0-98686.91 Hz)"); "" or the first refusal. The time-response texts are carried as
// they are: no calculation reads them back from the record.
std::string CheckCrossoverFrequencyTexts(const DriverRecord& record);

// ---- Working state -----------------------------------------------------------------
// The working schematic from / into a file's schematic block (counts, parameters 0..13 of
// the value records, wires, joints, element records, optimise flags). The unpack notes where
// the schematic came from (`origin`: kCadOriginDriver or kCadOriginProject) and that it was
// replaced.
void UnpackSchematicBlock(const CircuitSchematicBlock& schematic, int32_t origin);
void PackSchematicBlock(CircuitSchematicBlock& schematic);
// A file's baffle image into the working baffle (node count from image word 1540), the
// listening X and Y offsets (1804, 1808) and the piston segment count (1812).
void UnpackBaffleImage(const BaffleImage& image);
// The reverse. With `slot0`, image words 1764..1783 take slot 0's placement (X, Y, Z and two
// more); without, they keep the baffle's own words. Image word 1536 carries the node count.
void PackBaffleImage(BaffleImage& image, const SlotPlacement* slot0);
// Copies every saved field of the record into its working value (not the range codes or
// the crossover mode, which the open asks and warns about).
void UnpackDriverRecord(const DriverRecord& record);
// Copies every saved working value into the record.
void PackDriverRecord(DriverRecord& record);
// The working values only a driver file keeps (a project keeps none of them): the filter
// selector's cut-offs and its type and order, the optimizer's target selections, the enclosure
// design's type and curve switches, the two measurement texts and the calibration curves.
void UnpackDriverOwnFields(const DriverRecord& record);

// Saves a record image through its scratch copy: copies `current` into `scratch`, lets `pack`
// fill it from the working state, writes its `size` bytes atomically to `path` and, when the
// whole file was written, copies the packed image back into `current`; 1 then. Otherwise 0
// after a warning naming the path (an empty one when a pointer is missing), `current` unchanged.
int32_t SaveThroughScratch(plat::Hwnd owner, const char* path, void* scratch, void* current,
                           size_t size, void (*pack)(void* image));
template <typename Record, void (*Pack)(Record&)>
int32_t SaveRecordThroughScratch(plat::Hwnd owner, const char* path, Record* scratch,
                                 Record* current) {
  return SaveThroughScratch(owner, path, scratch, current, sizeof(Record),
                            [](void* image) { Pack(*static_cast<Record*>(image)); });
}

// ---- The current driver's unsaved work ----------------------------------------------
// CurrentDriverReplacements counts the replacements of the current record as a whole (a file
// read into it, its defaults set): a screen that shows its fields notes the count when it fills
// them and takes no text into a driver it did not show.
extern uint32_t CurrentDriverReplacements;
// A replacement: counted, and the driver as it now stands kept as the one a file holds, read
// from or written to `file` (null or "" for a driver no file holds: the defaults).
void NoteCurrentDriverReplaced(const char* file = nullptr);
// The file the current driver was last read from or saved as; "" when it came from none.
const char* CurrentDriverFile();
// After the working state was replaced as a whole or written (a project applied, the current
// driver left as it was, or a project saved): what a save of the current driver would write of
// the working state is taken as held, but for the working values only a driver file keeps, so
// that only the driver's own work still counts as unsaved.
void KeepWorkingStateAsHeld();
// Keeps what a save of the current driver would write now (the record packed from the working
// state) as the image a file holds: an open, a save, the defaults and the end of the start.
void KeepCurrentDriverAsHeld();
// The same with the working settings a project keeps left out: the record's own data (its
// texts, curves and box design, as the screens write them) or the working values only a driver
// file keeps (the filter selector's cut-offs, the targets, the measurement texts, the calibration
// curves) differ from those kept, whatever the settings a project keeps as well are now.
bool CurrentDriverOwnDataEdited();
// The current driver holds work no file holds: what a save would write now differs from the
// image kept at the last open, save or defaults. Every writer counts, whatever it writes (a
// typed text, a box design, a baffle outline, polar rows, fitted, measured or imported curves),
// and a value put back as it was is no edit. Not compared: the preferences a save copies into
// the record (the frequency range codes, the crossover mode), the view settings the screens
// write as they are shown (transfer-function and import delay texts, the driver plot's mode, the
// box plot's scales) and the schematic drawing, which is asked for on its own (CadHoldsWork).
// False without a record or a kept image.
bool CurrentDriverEdited();

// ---- Files ---------------------------------------------------------------------------
// Reads a driver file into the current record and restores the working state. 1 when a file
// was loaded (current or older layout), 0 when nothing changed (a message was shown).
int32_t OpenDriverFile(plat::Hwnd owner, const char* path);
// Packs the working state into the current record and writes it atomically. 1 when the
// whole file was written; else 0 after a warning, the old file and the record unchanged.
int32_t SaveDriverFile(plat::Hwnd owner, const char* path);

// The kind (DriverSlot) of a driver file: that of its extension (".WFR" .. ".STW", in any case),
// else that of the current driver's "Driver Type" text (a woofer when it names none).
int32_t DriverFileKind(const char* path);

// The driver chooser record shared by open and save (filters of every kind, index 1).
extern FileDialogRecord DriverFileDialogRecord;
void FillDriverFileDialogRecord(plat::Hwnd owner);
// Run the chooser on the buffers (2048 bytes each); with a file chosen, return the open or
// save result, otherwise the chooser's 0.
int32_t ChooseAndOpenDriverFile(plat::Hwnd owner, char* path, char* title);
int32_t ChooseAndSaveDriverFile(plat::Hwnd owner, char* path, char* title);

}  // namespace kv
