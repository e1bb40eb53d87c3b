// The enclosure alignment optimizer's computation: the reference alignments of the sealed,
// vented and two-chamber band-pass boxes, the three box models with their squared-dB error
// against the reference, the rotating-coordinate search of one run, the run of one series
// step (guard, shifted reference corner, start values, result row) and the final choice of
// the best row. The screens (pages, plot, container) draw, poll and report through hooks.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

constexpr int32_t kOptimizerRuns = 30;
constexpr int32_t kOptimizerResultValues = 9;
constexpr int32_t kOptimizerRowChars = 158;
constexpr int32_t kOptimizerRowTextBytes = 196;  // EnclosureOptimizerResultTexts
constexpr int32_t kOptimizerCurveSlots = 24;
constexpr int32_t kOptimizerVisibleWord = 750;  // of an EnclosureOptimizerCurves slot
constexpr int32_t kOptimizerPoints = 750;

// Box types, in the order of the container's tabs.
enum OptimizerBox : int32_t { kOptSealed = 0, kOptVented = 1, kOptBandpass = 2 };

// The box variables: sealed Vb, Qb; vented Vb, QL, Fb; band-pass Vb1, Qb1, Fb1, Vb2, Qb2, Fb2.
enum EnclosureOptimizerVariable : int32_t { kOptVb1, kOptQb1, kOptFb1, kOptVb2, kOptQb2, kOptFb2 };
inline float EnclosureOptimizerVariables[6] = {};

// Series state shared by the pages, the container and the runs.
inline int32_t EnclosureOptimizerBoxType = 0;          // box type of the last Optimise
inline int32_t EnclosureOptimizerRun = 0;              // index of the next run, 0..31
inline int32_t EnclosureOptimizerSelectedRow = 0;      // row last picked in the list
inline int32_t EnclosureOptimizerSlotCounter[3] = {};  // next reference slot per type, 0..4
inline int32_t EnclosureOptimizerAlignment[3] = {};    // remembered list index per page

// The six page texts (20 bytes each), kept as typed and read whole: a text that is not one
// finite number inside its range reads as NaN, which every run's guard declines.
enum OptimizerPageText : int32_t {
  kTextF3 = 0,       // sealed/vented F[3dB], band-pass rear (lower) F[3dB]
  kTextVbox = 1,     // sealed/vented Vbox, band-pass rear Vbox
  kTextFbox = 2,     // vented Fbox, band-pass rear Fbox
  kTextUpperF3 = 3,  // band-pass front (upper) F[3dB]
  kTextFrontFbox = 4,
  kTextFrontVbox = 5
};
constexpr int32_t kPageTextBytes = 20;
extern char EnclosureOptimizerPageTexts[6][kPageTextBytes];
double OptimizerPageValue(int32_t text);
void SetOptimizerPageText(int32_t text, const char* value);
// "" (and the value stored) when `typed` is one finite number inside the range of page text
// `text` (frequencies 0-20000 Hz, volumes 0-100000 litres) in at most 19 characters, else
// "<name> <typed> Out Of Range (<low>-<high> <unit>)" with the page's name of the value.
std::string OptimizerPageTextFault(int32_t text, const std::string& typed, double* value = nullptr);

// The shared fit state of the three box types.
struct EnclosureFitState {
  int32_t n = 2;
  float d[6] = {};
  int32_t success[6] = {};
  int32_t failure[6] = {};
  float v[6][6] = {};
  float a[6][6] = {};
  float x0[6] = {};
  float history[3] = {};
  double error = 0.0;
  double bestError = 0.0;
  float corner = 0.0f;       // reference (lower) -3 dB frequency, Hz
  float upperCorner = 0.0f;  // band-pass upper -3 dB frequency, Hz
  float reference[kOptimizerPoints] = {};
  float model[kOptimizerPoints] = {};
  int32_t points = kOptimizerPoints;
};
extern EnclosureFitState EnclosureFit;

// What a page does first on opening: steps, error and both corners 0, 750 points.
void ResetEnclosureFit();

// Driver values of the current record with the arrangement rule: S + 6 dB for arrangements 1
// and 3, Vas x 2 for 1 and 2 and x 4 for 3. All 0 without a record; the variable Qtc NaN
// when its text is blank or refused.
struct OptimizerDriverValues {
  double fs = 0.0, qts = 0.0, vas = 0.0, sensitivity = 0.0, qtc = 0.0;
};
OptimizerDriverValues ReadOptimizerDriver();
constexpr int32_t kFieldQts = 1046;
constexpr int32_t kFieldVariableQtc = 27948;  // 11-byte text of the driver record
// "" (and the value stored) when `typed` is the whole text of one Qtc in the driver record's
// range of the variable-Qtc reference (0.1-10), else "Qtc <typed> Out Of Range (0.1-10)"
// (also for a blank text) or "Qtc <typed> Too Long (At Most 10 Characters)".
std::string SealedQtcTextFault(const std::string& typed, double* value = nullptr);

// The alignment list of a box type and its length.
const char* const* OptimizerAlignmentTexts(int32_t box, int32_t* count);

// -10 log10 |D|^2 of an alignment at frequency f (the reference without the S - 90 offset).
double OptimizerReferenceDb(int32_t box, int32_t alignment, double f, double corner, double upper,
                            double qtc);

// Fills the reference curve and the type's reference slot at its counter from the current
// alignment and corner(s); false (nothing written) when a corner is <= 0.
bool ComputeOptimizerReference(int32_t box);

// The box model from EnclosureOptimizerVariables into the model curve and the trial (mode 0)
// or final (mode 1) slot, and E; false (nothing changed) when a variable or driver value is
// <= 0.
bool EvaluateOptimizerModel(int32_t box, int32_t mode);

// Slots of a type.
int32_t OptimizerReferenceSlot(int32_t box, int32_t counter);
int32_t OptimizerTrialSlot(int32_t box);
int32_t OptimizerFinalSlot(int32_t box);
int32_t OptimizerSpareSlot(int32_t box);
void SetOptimizerSlotVisible(int32_t slot, bool visible);

// What the search tells the screen: after each reference (what -1) and evaluation (what =
// mode) a redraw; between trials the abort poll.
struct OptimizerSearchHooks {
  void* context = nullptr;
  void (*drawn)(void* context, int32_t what) = nullptr;
  bool (*abortRequested)(void* context) = nullptr;
};

enum OptimizerSearchResult : int32_t {
  kSearchFinished = 0,
  kSearchAborted = 1,
  kSearchRunaway = 3
};
// One run's search from the variables as loaded. Ends on the best point found.
int32_t OptimizeEnclosureBox(int32_t box, const OptimizerSearchHooks& hooks);

enum class OptimizerRunOutcome : int32_t { Stored, Runaway, GuardFailed, Aborted };
// Run r (0..28) of a series: guard, corner, start values, search, row r and its text.
OptimizerRunOutcome RunOptimizerFit(int32_t box, int32_t run, const OptimizerSearchHooks& hooks);

// The final choice: the row of the smallest positive error (row 0 to start with, ties keep
// the earlier row), marked "***" in its text. Returns the row.
int32_t ChooseBestOptimizerRow();
// Loads a row's variables; false when one of them is <= 0.
bool LoadOptimizerRow(int32_t box, int32_t row);

// A series starts: the 30 text rows become 158 blanks and the 30 value rows zeros.
void ClearOptimizerRows();

// The list line of one result row: 158 blanks; value i formatted "%.2f" and cut to 8
// characters, starting at column c(i) plus the sum of (8 - length) of the values before it,
// c = 0, 15, 30, 45, 60, 75, 90, 105, 115. NUL-terminated in `text` (at least 159 bytes).
void FormatOptimizerResultRow(const float values[kOptimizerResultValues], char* text, int32_t size);

}  // namespace kv
