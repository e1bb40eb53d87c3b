// The program's one search state of the rotating-coordinate searches (the
// crossover and system optimizers and the model fits of the measurement
// screens), laid over the optimizer blocks that AllocateOptimizerBuffers takes
// at start-up: the eight 256-word vectors and the two 256 x 256 matrices, plus
// the few scalar words every search keeps. A search owns the state from its
// start to its return; nothing is reset between users except what each search
// sets itself, so an earlier search's error history is still there when the
// next one starts.
#pragma once

#include <cstdint>

#include "store/global_store.h"

namespace kv {

constexpr int32_t kOptimizerMaxVariables = 256;

struct OptimizerState {
  // The blocks (null while the optimizer buffers are not allocated).
  float* x = nullptr;       // the variables
  float* x0 = nullptr;      // the variables at the start of the stage
  float* step = nullptr;    // the signed step along each direction
  int32_t* success = nullptr;
  int32_t* failure = nullptr;
  float* work1 = nullptr;
  float* work2 = nullptr;
  float* history = nullptr;     // h0 (oldest), h1, h2 (newest); 256 words, 3 used
  float** direction = nullptr;  // row i: unit vector of direction i
  float** move = nullptr;       // row i: the move of the last stage along directions i..
  // The scalar words.
  float error = 0.0f;  // of the last evaluation
  float best = 0.0f;
  int32_t variables = 0;
  int32_t count = 0;  // evaluations of the running or last search

  bool allocated() const { return x != nullptr && direction != nullptr && move != nullptr; }
};

// The program-wide state (user-interface thread only), its blocks pointed at
// the store's optimizer buffers as they stand.
OptimizerState& SharedOptimizerState();

// The one argument of every optimizer evaluation; each kind writes its own curve slot.
enum class OptimizerPassKind : int32_t {
  Initial = 0,        // the start or restored values
  Trial = 1,          // one trial point: also forms the error and counts the trial
  Alternative = 2,    // the optimised values
  CrossoverOnly = 3,  // the network weighted by the driver gains, without their responses
};

// ---- The crossover and system optimizers' evaluation words ------------------------------
// What the network evaluations of the two optimizers write and read beside the search's own
// blocks: the error terms, the lowest input impedance, the counted evaluations and the grid
// ranges the errors run over. The searches reset what they use at their start.
struct OptimizerEvaluationWords {
  float trialError = 0.0f;      // SPL error of the last trial: the sum of |dB| differences
  float combinedError = 0.0f;   // the error the search compares
  float bestError = 0.0f;       // the lowest combined error since the last outer restart
  float zinError = 0.0f;        // 100 |zinMinimum - zinLimitText|
  float conjugateError = 0.0f;  // sum of (zinTargetText - |Zin|)^2 over the region
  float phaseError = 0.0f;      // the system search's phase-difference error
  float zinMinimum = 1.0e8f;    // the lowest |Zin| (ohm) over the region of the last evaluation
  int32_t trialCount = 0;       // counted evaluations of the run ("Trial")
  // Grid indexes 0..749 of the optimise range and the exclude range (see ErrorRegion).
  int32_t optimizeStart = 0;
  int32_t optimizeEnd = 0;
  int32_t excludeStart = 0;
  int32_t excludeEnd = 0;
  // The system optimizer's phase-difference target: its range (grid indexes), the two driver
  // slots compared, the target phase difference and the last evaluated one (degrees).
  int32_t phaseStart = 0;
  int32_t phaseEnd = 0;
  int32_t phaseDriver1 = 0;
  int32_t phaseDriver2 = 0;
  float phaseTargetCurve[kGridPoints] = {};
  float phaseDifferenceCurve[kGridPoints] = {};
};
extern OptimizerEvaluationWords OptimizerWords;

// The settings of the optimization control pages that the evaluations read.
constexpr int32_t kOptimizerSettingText = 11;
struct OptimizerSettingsRecord {
  int32_t stepPercent = 25;     // 1..200, the base step of a run in percent
  float zinWeight = 50.0f;      // 0..100, weight of the impedance error against the SPL error
  int32_t zinConstraintOn = 0;  // "Zin [ohm] Constr" applied
  int32_t conjugateOn = 0;      // "Zin [ohm] Conj" applied
  char zinLimitText[kOptimizerSettingText] = "4.0";   // lowest allowed |Zin|, ohm
  char zinTargetText[kOptimizerSettingText] = "6.0";  // conjugate target |Zin|, ohm
};
extern OptimizerSettingsRecord OptimizerSettings;
// Both records back to their defaults (start-up and tests).
void SetDefaultOptimizerWords();

// The error region: the grid indexes optimizeStart <= k < optimizeEnd, less excludeStart <= k <
// excludeEnd when the exclude range lies strictly inside the optimise range (all four of
// optimizeStart < excludeStart, optimizeStart < excludeEnd, excludeStart < optimizeEnd and
// excludeEnd < optimizeEnd hold). Indexes outside 0..749 never belong to it.
struct ErrorRegion {
  int32_t first_begin, first_end;    // [first_begin, first_end)
  int32_t second_begin, second_end;  // [second_begin, second_end), empty when nothing is excluded
  bool Contains(int32_t k) const {
    return (k >= first_begin && k < first_end) || (k >= second_begin && k < second_end);
  }
};
ErrorRegion OptimizerErrorRegion(const OptimizerEvaluationWords& w);

// What a Trial pass of an SPL evaluation ends with: trialError = the sum of |targetCurve -
// responseCurve| over the error region of OptimizerWords (0 without a target), trialCount + 1.
void RecordTrialSplError();

// The optimizers' value sets on the store's tables (256 records each, null until the optimizer
// buffers exist): the working copy every evaluation reads and the search writes, the values as
// the last run started ("Old Val") and as it ended ("New Val").
inline CadValueRecord**& OptimizerValueRecords = BackupValueRecords;
inline CadValueRecord**& OptimizerOldValues = OptimizerStartValues;
inline CadValueRecord**& OptimizerNewValues = OptimizerBestValues;
// Copies all 256 records, whole, of one set into another; nothing while either is missing.
void CopyOptimizerValueSet(CadValueRecord** to, CadValueRecord* const* from);
// The optimizer's target and the response of the last evaluation, dB on the grid (750 each).
inline float*& targetCurve = OptimizerTargetDb;
inline float*& responseCurve = OptimizerResponseDb;

}  // namespace kv
