// Project files ("*.HIF"): open into the active project slot (current layout) or project 1
// (older layout), apply a project record to the working state with its five driver files,
// pack and save the active slot, and the project chooser. A file or a driver it names is
// checked whole before anything of the program changes.
#pragma once

#include <cstdint>
#include <string>

#include "data/driver_choosers.h"
#include "data/optimizer_target_settings.h"
#include "records/circuit_image.h"
#include "records/project_record.h"
#include "platform/window.h"

namespace kv {

// The slot (0..2) that open and save use; project 1 = 0.
extern int32_t ActiveProjectSlot;

// The record of project slot 0..2, or null (not allocated, or another number).
ProjectRecord* ProjectSlotRecord(int32_t slot);

// Every count, index and code of a project image that the program later uses to index a
// table; empty when it may be used, else what is out of range. The older layout is checked
// over the part it shares with the current one.
std::string CheckProjectContent(const ProjectRecord& record);
// The same for a file of the current layout, with what only it carries: the crossover mode
// (0 or 1) and the turntable sets (finite).
std::string CheckCurrentProjectContent(const ProjectRecord& record);

// The texts of a project that calculations read as numbers (optimizer targets, generator
// inputs, polar sweep, room size, the plot scales of records/plot_scale_texts.h): each the
// whole of its field, one finite number inside its range, or blank where 0 is (a plot scale
// never blank). Empty when all are, else the first refusal, e.g. "Attenuation
// 700 Out Of Range (-200-200 dB)". Without `current_layout`, only the texts the older layout
// brings in.
std::string CheckProjectNumberTexts(const ProjectRecord& record, bool current_layout);

// A text of the project that a calculation reads as a number: what its message calls it and
// the values it may hold. The file checks and the screens that edit the text share these.
struct ProjectNumberRange {
  const char* name;
  double low, high;
  const char* unit;
  bool whole = false;  // whole numbers only
  // Above 0: a quantity that is divided by or must be positive takes 0 (not given) or a value
  // from `least` to `high`, and a refusal names that range ("Filter Load 1e-320 Out Of Range
  // (0.001-1000 ohm)").
  double least = 0.0;
};

namespace project_numbers {
// Crossover and system optimizer targets (the system's names begin "System ").
inline constexpr ProjectNumberRange kTargetLowPass{"Target Low Pass", kTargetSpanLowestHz,
                                                   kTargetSpanHighestHz, "Hz"};
inline constexpr ProjectNumberRange kTargetHighPass{"Target High Pass", kTargetSpanLowestHz,
                                                    kTargetSpanHighestHz, "Hz"};
inline constexpr ProjectNumberRange kOptimizeFrom{"Optimize From", 0.0, kTargetSpanHighestHz, "Hz"};
inline constexpr ProjectNumberRange kOptimizeTo{"Optimize To", 0.0, kTargetSpanHighestHz, "Hz"};
inline constexpr ProjectNumberRange kShapeFrom{"Shape From", 0.0, kTargetSpanHighestHz, "Hz"};
inline constexpr ProjectNumberRange kShapeTo{"Shape To", 0.0, kTargetSpanHighestHz, "Hz"};
inline constexpr ProjectNumberRange kRollOff{"Roll Off", -kTargetLevelLimitDb, kTargetLevelLimitDb,
                                             "dB/dec"};
inline constexpr ProjectNumberRange kAttenuation{"Attenuation", -kTargetLevelLimitDb,
                                                 kTargetLevelLimitDb, "dB"};
inline constexpr ProjectNumberRange kExcludeFrom{"Exclude From", 0.0, kTargetSpanHighestHz, "Hz"};
inline constexpr ProjectNumberRange kExcludeTo{"Exclude To", 0.0, kTargetSpanHighestHz, "Hz"};
// The input impedance's least (constraint) and its conjugate target: 0 (not given) or an
// impedance from 0.001 ohm, the last digit a driver's resistances are given with.
inline constexpr double kLeastImpedanceOhm = 0.001;
inline constexpr ProjectNumberRange kZinConstr{"Zin Constr", 0.0, kTargetImpedanceLimitOhm, "ohm",
                                               false, kLeastImpedanceOhm};
inline constexpr ProjectNumberRange kZinConj{"Zin Conj", 0.0, kTargetImpedanceLimitOhm, "ohm",
                                             false, kLeastImpedanceOhm};
inline constexpr ProjectNumberRange kRippleFrequencies[kTargetRipples] = {
    {"Ripple 1 Frequency", kTargetSpanLowestHz, kTargetSpanHighestHz, "Hz"},
    {"Ripple 2 Frequency", kTargetSpanLowestHz, kTargetSpanHighestHz, "Hz"},
    {"Ripple 3 Frequency", kTargetSpanLowestHz, kTargetSpanHighestHz, "Hz"}};
// The filter and crossover generators' inputs: a resistor and a capacitor the designs scale
// from (a zero one makes the other infinite), the load (0 or from 0.001 ohm: the designs divide
// by it), the pole Q (the crossover selector's ratio), the gain, and the crossover frequencies
// (blank or 0: the way is not used; see below).
inline constexpr ProjectNumberRange kFilterRo{"Filter Ro", 1.0, 1e9, "ohm"};
inline constexpr ProjectNumberRange kFilterCo{"Filter Co", 1e-6, 1e6, "uF"};
inline constexpr ProjectNumberRange kFilterLoad{"Filter Load", 0.0, kTargetImpedanceLimitOhm,
                                                "ohm", false, kLeastImpedanceOhm};
inline constexpr ProjectNumberRange kFilterQo{"Filter Qo", 0.01, 100.0, ""};
// The biquads' gain divides their input resistor (Ro / Go): 0 (not given) or from the 0.001 its
// text shows ("1.420").
inline constexpr ProjectNumberRange kFilterGo{"Filter Go", 0.0, 1000.0, "", false, 0.001};
// The filter selector's cut-offs (blank or 0: not given, the generator asks for it) and the
// crossover frequencies: the designs divide by them (a reactance of a / w, b / w), so a
// frequency other than 0 is one from the 0.1 Hz the selectors show it with ("500.0").
inline constexpr double kLeastFrequencyHz = 0.1;
inline constexpr ProjectNumberRange kFilterHighPass{"Filter High Pass", 0.0, kTargetSpanHighestHz,
                                                    "Hz", false, kLeastFrequencyHz};
inline constexpr ProjectNumberRange kFilterLowPass{"Filter Low Pass", 0.0, kTargetSpanHighestHz,
                                                   "Hz", false, kLeastFrequencyHz};
inline constexpr ProjectNumberRange kCrossoverFrequency{"Crossover Frequency", 0.0,
                                                        kTargetSpanHighestHz, "Hz", false,
                                                        kLeastFrequencyHz};
// The transient-perfect block's figures (the crossover designer texts, in the order the files
// keep them): Fc, overlap, Qf, low-pass Fc, high-pass Fc, equalizer gain and Qe. The lower ends
// are 0: a figure the block cannot use (Fc of 10 Hz or less, an overlap of 1.2 or less, a gain
// of 1 or less) is in range and answered by the dialog's own "TP Crossover Parameter Error".
// The frequencies and Qs the sections divide by take 0 or a value from the last digit the
// dialog writes them with (a frequency "%.1f", a Q "%.4f"), so that no figure the block accepts
// sizes a part past a float.
// Fc ends where the target span does; an overlap of 100 already puts the two sections farther
// apart than the audio band, and the sections' cut-offs derived from both ends (Fc x overlap)
// stay in their own range. A Q of 100 is a resonance no loudspeaker network uses; the gain
// follows from the overlap (below 5 for any above 1.2).
inline constexpr double kTpHighestOverlap = 100.0;
inline constexpr double kTpLeastQ = 0.0001;
inline constexpr ProjectNumberRange kTpBlockFigures[7] = {
    {"Crossover Fc", 0.0, kTargetSpanHighestHz, "Hz", false, kLeastFrequencyHz},
    {"Overlap", 0.0, kTpHighestOverlap, ""},
    {"Filter Qf", 0.0, 100.0, "", false, kTpLeastQ},
    {"Lowpass Fc", 0.0, kTargetSpanHighestHz * kTpHighestOverlap, "Hz", false,
     kLeastFrequencyHz},
    {"Highpass Fc", 0.0, kTargetSpanHighestHz * kTpHighestOverlap, "Hz", false,
     kLeastFrequencyHz},
    {"Equalizer Gain", 0.0, 1000.0, ""},
    {"Equalizer Qe", 0.0, 100.0, "", false, kTpLeastQ}};
// The optimizers' phase controls.
inline constexpr ProjectNumberRange kPhaseFrom{"Phase From", 0.0, kTargetSpanHighestHz, "Hz"};
inline constexpr ProjectNumberRange kPhaseTo{"Phase To", 0.0, kTargetSpanHighestHz, "Hz"};
inline constexpr ProjectNumberRange kPhaseTarget{"Phase Target", -360.0, 360.0, "deg"};
// A phase driver is one of the views' driver slots, a whole number (read as a slot index).
inline constexpr ProjectNumberRange kPhaseDriver{"Phase Driver", 1.0, kCadTraceSlots, "", true};
// The polar views: reference frequency, sweep and step (whole angle rows, 1..99).
inline constexpr ProjectNumberRange kPolarFo{"Polar Fo", 0.0, kTargetSpanHighestHz, "Hz"};
inline constexpr ProjectNumberRange kPolarFrom{"Polar From", 0.0, kTargetSpanHighestHz, "Hz"};
inline constexpr ProjectNumberRange kPolarTo{"Polar To", 0.0, kTargetSpanHighestHz, "Hz"};
inline constexpr ProjectNumberRange kPolarStep{"Polar Step", 1.0, 99.0, ""};
// The image method's room and its walls' pressure reflection factor.
inline constexpr ProjectNumberRange kRoomLength{"Room Length", 0.01, 1000.0, "m"};
inline constexpr ProjectNumberRange kRoomWidth{"Room Width", 0.01, 1000.0, "m"};
inline constexpr ProjectNumberRange kRoomHeight{"Room Height", 0.01, 1000.0, "m"};
inline constexpr ProjectNumberRange kWallReflection{"Wall Reflection", 0.0, 1.0, ""};
// The front panel's enclosure depth, a float of the record: the deepest enclosure the 3-D view
// extrudes is ten times the box calculator's deepest box (100 cm), deeper than the largest
// baffle panel (603 x 806 cm) is high.
inline constexpr ProjectNumberRange kEnclosureDepth{"Enclosure Depth", 0.0, 1000.0, "cm"};
// The depth extrudes the outline and the rear braces stand inside it: 0 (none given) or a
// depth from the 0.01 cm the front panel shows it with.
inline constexpr double kEnclosureDepthLeastCm = 0.01;
}  // namespace project_numbers

// The one check of the enclosure depth, typed, read from a project file or derived by the
// rectangular box calculator: "" (and the value stored) when the whole text is 0 or a number
// from kEnclosureDepthLeastCm to 1000, else "Enclosure Depth 1e-320 Out Of Range (0.01-1000 cm)".
std::string EnclosureDepthTextFault(const char* text, double* value = nullptr);

// "" (and the value stored) when `text` is one finite number inside `range` (and whole where
// it must be), or blank where 0 is (read as 0), else "<name> <text> Out Of Range (<low>-<high> <unit>)". `prefix` goes before
// the name ("System "), a `row` above 0 after it ("Crossover Frequency 2").
std::string ProjectNumberTextFault(const ProjectNumberRange& range, const char* text,
                                   double* value = nullptr, const char* prefix = "",
                                   int32_t row = 0);

// A transient-perfect block figure's text (`figure` 0..6 of kTpBlockFigures), typed or read from
// a file: "" (and the value stored) when the whole text is one finite number inside the range
// (0 or from its least, where it has one); a blank text is refused, as the block's dialog
// refuses it.
std::string TpBlockTextFault(int32_t figure, const char* text, double* value = nullptr);
// The seven crossover designer texts of a driver or project record: each with its end inside
// its field and passing TpBlockTextFault; "" or the first refusal ("Filter Qf 5x Out Of Range
// (0.0001-100)", "Overlap Text Longer Than Its Field").
std::string CheckTpBlockTexts(const char (&texts)[7][11]);

// The kind (0 woofer .. 4 super tweeter) whose driver path in the record names `file` (the same
// path, or a path of the same file); -1 for none, and for an empty `file`.
int32_t ProjectKindNamingFile(ProjectRecord& record, const char* file);

// Copies every saved working value into the record, and which of its driver files the current
// driver was opened or saved as (current_driver_slot, 0 for none).
void PackProjectRecord(ProjectRecord& record);

// Checks the five driver files the record names (range questions included), then restores
// the working state from the record and loads the drivers into the five driver slots and the
// baffle. The driver file the record keeps as the current driver (current_driver_slot) is read
// into the current driver as well, with the working values only a driver file keeps; without
// one the current driver stays as it was. A refused driver file changes nothing. 1 on full success; 0 after a message (a
// refused file, no paths at all, or files that could not be opened, whose kinds were then
// left as they were).
// `clear_cad`: the working schematic is emptied first, as by ApplyProjectRecord.
int32_t ApplyProjectAndLoadDrivers(ProjectRecord& record, bool clear_cad = false);
// How many applies went past their checks and changed the working state.
extern uint32_t ProjectApplications;

// The apply with its variants: with `target`, the record is copied there once its drivers
// passed; with `clear_cad`, the working schematic is emptied first (at the same moment).
// `refused` (may be null) tells a refusal that changed nothing from a finished apply.
int32_t ApplyProjectRecord(ProjectRecord& record, ProjectRecord* target, bool clear_cad,
                           bool* refused);

// 1 when a project was loaded and applied, 2 when the file was refused or the user declined
// (nothing changed), 0 when the file could not be read or the apply failed.
int32_t OpenProjectFile(plat::Hwnd owner, const char* path);

// Packs the working state into the active slot's record and writes it atomically. 1 when
// the whole file was written; else 0 after a warning, the old file and the record unchanged.
// A written project is held: its drawing, its working settings and its own data.
int32_t SaveProjectFile(plat::Hwnd owner, const char* path);

// ---- The project's unsaved work ------------------------------------------------------
// Keeps `record`, packed from the working state as a save would pack it, as the project a file
// holds: a project applied or saved, and the defaults of a start, "New" and "Clear All Data".
void KeepProjectAsHeld(const ProjectRecord& record);
// The active project's own data (what only a project file keeps: its driver paths, listening
// geometry, notes, system targets and ripples, optimizer settings, trace angles, placements,
// polar, measured and turntable rows), packed as a save would pack it, differs from what was
// kept. The drawing and the settings a driver file keeps as well are asked for with the
// drawing and the driver (CadHoldsWork, CurrentDriverEdited). False without a record or a kept
// image.
bool ActiveProjectEdited();

// The project chooser record ("Project Files (*.HIF)", 260-byte name and 256-byte title
// buffers, default extension "hif").
extern FileDialogRecord ProjectFileDialogRecord;
void FillProjectFileDialogRecord(plat::Hwnd owner);
// On OK: OpenProjectFile's result; cancelled: 2.
int32_t ChooseAndOpenProject(plat::Hwnd owner, char* name, char* title);
// On OK: SaveProjectFile's result; cancelled: the chooser's 0.
int32_t ChooseAndSaveProject(plat::Hwnd owner, char* name, char* title);

}  // namespace kv
