// What the minimum-phase extraction keeps for the program's life (not saved):
// the fit range, the time step and texts of its screen, the impulse source,
// the curve flags, the grid indexes of the range and the tails, the readout
// mode of the progress strip, the run counters, the low-pass start table of
// the sweep and the summary of the last method. The screen edits it; the
// extraction, the fits and the methods read and write it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// Rows of the work curves (TransferFunctionCurves) the extraction and fits use.
constexpr int32_t kMpMeasuredLevelCurve = 0;
constexpr int32_t kMpMeasuredPhaseCurve = 1;  // degrees, sign reversed
constexpr int32_t kMpHbtLevelCurve = 2;
constexpr int32_t kMpHbtPhaseCurve = 3;
constexpr int32_t kMpOrdersPhaseCurve = 10;  // curve 3 unwrapped during a tail-slope fit
constexpr int32_t kMpUnwrappedPhaseCurve = 11;
constexpr int32_t kMpLevelFromPhaseCurve = 12;
constexpr int32_t kMpFirstRunCurve = 16;
constexpr int32_t kMpRunCurves = 20;
constexpr int32_t kMpHbtErrorCurve = 36;
constexpr int32_t kMpIhbtErrorCurve = 37;
constexpr int32_t kMpCurveCount = 38;
constexpr int32_t kMpShownWord = 750;
// Floats 759..764 of a run curve: run, start sample, error, first variable,
// second variable, delay (ms).
constexpr int32_t kMpRunRecordWord = 759;

constexpr int32_t kMpSourceEss = 0;
constexpr int32_t kMpSourceMls = 1;

enum class PhaseReadoutMode : int32_t { None, HbtSingle, HbtSweep, IhbtSingle, IhbtSweep };

constexpr int32_t kSweepRuns = 15;
constexpr int32_t kSweepColumns = 10;
// Columns of a summary row.
enum SweepColumn : int32_t {
  kSweepBin,
  kSweepDelay,
  kSweepError,
  kSweepValue,       // the LP start (HBT) or the constraint (IHBT)
  kSweepNormError,   // error / (LPidx - HPidx)
  kSweepLpSlope,
  kSweepHpSlope,
  kSweepLast,        // HBT: LPidx; IHBT: constraint - LP slope
};

constexpr int32_t kMpTextSize = 11;

struct MinimumPhaseExtractionState {
  float fromHz = 200.0f;
  float toHz = 5500.0f;
  float timeStepMs = 0.001f;
  char gainText[kMpTextSize] = "0.0";
  char angleText[kMpTextSize] = "0.0";
  char splitText[kMpTextSize] = "4000.0";
  char constraintText[kMpTextSize] = "40";
  int32_t source = kMpSourceMls;
  int32_t hbtErrorFlag = 0;
  int32_t measuredPhaseFlag = 1;
  int32_t hbtPhaseFlag = 1;
  int32_t ihbtErrorFlag = 0;
  int32_t guidingFlag = 0;
  int32_t constraintSweep = 0;  // "Sweep +5,+10..."
  int32_t lpStartSweep = 0;     // "Sweep -Hz/+Hz..."
  float hpStopHz = 0.0f;
  float lpStartHz = 0.0f;
  int32_t fromIdx = 0, toIdx = 0, hpIdx = 0, lpIdx = 0, splitIdx = 0;
  PhaseReadoutMode readout = PhaseReadoutMode::None;
  int32_t runCounter = 0;
  int32_t constraintRun = 0;
  int32_t hbtSweepRun = 0;
  float lpStartTable[16] = {};
  float summary[kSweepRuns][kSweepColumns] = {};
  // The best row of the last sweep (-1: none), shown in dark red on every
  // repaint of the sweep's rows.
  int32_t sweepBest = -1;
  // The last tail-slope evaluation: its error, hi-end error and slopes.
  float ordersError = 0.0f;
  float hiEndError = 0.0f;
  float lpSlope = 0.0f;
  float hpSlope = 0.0f;
};
inline MinimumPhaseExtractionState MinimumPhaseScreen;

// The numbers the screen's edits give the methods, each with the range it is taken in:
// - "From" and "To" (Hz) of the gain/angle fit and "Error Split" (Hz), where the error of a
//   sweep's rows changes its weight: 1 to 98686.91 Hz, the frequency grid's widest span;
// - "Time Step" (ms) of the delay search: 0.0001 to 0.005 ms, the steps the screen allows;
// - "Gain" (dB) added to the level from the phase: +-kLevelOffsetLimitDb, as any level offset;
// - "Angle" (degrees) added to the phase: one turn either way holds every angle there is;
// - "Constraint" (dB per octave), the steepest roll-off the low-pass tail may take: 0 to 200,
//   where the sweep's fifteen runs add 70 more and no driver's roll-off comes near.
enum class MpValue : int32_t { From, To, TimeStep, Gain, Angle, Split, Constraint };
struct MpValueRange {
  const char* name;
  double low;
  double high;
  const char* unit;
};
const MpValueRange& MinimumPhaseValueRange(MpValue which);
// The characters a kept text of the state holds (kMpTextSize less its NUL).
constexpr int32_t kMpTextChars = kMpTextSize - 1;
// The one check of a text typed or kept for `which`: "" and the number stored in `value` when
// the whole text (blanks around it aside) is one finite number within the range, for a value
// kept as its text (gain, angle, split, constraint) in at most kMpTextChars characters; else
// "<name> <text> Out Of Range (<low>-<high> <unit>)", or for a longer kept text "<name> <text>
// Too Long (At Most 10 Characters)", and `value` left alone.
std::string MinimumPhaseTextFault(MpValue which, std::string_view text, double* value = nullptr);
// The number of a kept text for a computation: the checked value, or NaN for a refused text.
double MinimumPhaseTextValue(MpValue which, const char* text);

// The grid index of a frequency: limited to 1 .. 98686.91 Hz, the point
// before the first grid point above it (0, 749 at the ends).
int32_t MinimumPhaseGridIndex(float hz);

// The range as the method checks read it: HP stop and LP start from the
// current driver's tail texts, the split from its text, and the indexes of
// From, To, the HP stop, the LP start and the split.
void ReadMinimumPhaseIndexes();

// The checks before the methods, in their order, on the kept values and the
// driver's HP stop and LP start texts: the message of the first that fails,
// or "" when all pass (the indexes then read as ReadMinimumPhaseIndexes
// reads them). Both first refuse a driver SPL tail its range refuses, with
// its refusal. "Start IHBT Method" checks the time step (0.0001 .. 0.005 ms),
// the split (1 .. 98686.91 Hz; the screen's own message for any refused split
// text), the gain, angle and constraint texts (MinimumPhaseTextFault's
// message), From against the HP stop and To against the
// LP start, From and To within 1 .. 98686.91 Hz and To above From; "Start HBT
// Method" the time step and the split. A value that is no number (NaN) is out
// of every range.
std::string CheckIhbtMethodStart();
std::string CheckHbtMethodStart();
// The check before "SPL From Selected Phase": the gain and angle texts' first refusal, or "".
std::string SplFromPhaseFault();

// A work curve shown (1) or hidden (0); a range of them.
void ShowMinimumPhaseCurve(int32_t curve, bool shown);
void ShowMinimumPhaseCurves(int32_t first, int32_t last, bool shown);

}  // namespace kv
