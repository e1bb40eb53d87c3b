// "Nonlinear Fit" of the BL/Cas screen: the large-signal model run in free air at the tone of
// the capture ("Nonlinear Vin" at the generator's frequency) with one pair of terms, a BL(x)
// term and its Cas(x) partner, taken from the shared search state, and its aligned velocity
// record compared with the measured one; the rotating-coordinate search adjusts the pair.
// Both always run BL(x) and Cas(x) non-linear, BL without floor, Cas not below 1e-7 m/N.
#pragma once

#include <cstdint>
#include <string>

#include "measurement/processing/blcas_model.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"

namespace kv {

// The values a term may take: those of its scroll bar on the screen (position 0 .. maximum).
// Cas(x)'s quartic term, alone of the even terms, may be positive: the logarithm of a
// suspension that stiffens as K0 (1 + k x^2) has a positive quartic term (-k x^2 + k^2 x^4 / 2
// - ...), which a fit held at or below 0 cannot follow (beyond where such a term turns the
// curve back up, the model holds it at its least).
struct BlCasTermRange {
  float low, high;
  bool Holds(float v) const { return v >= low && v <= high; }
};
inline constexpr BlCasTermRange kBlCasShiftRange{-10.0f, 10.0f};               // AS, BS
inline constexpr BlCasTermRange kBlCasQuarticRange{-0.01f, 0.0f};              // A4
inline constexpr BlCasTermRange kBlCasCasQuarticRange{-0.01f, 0.01f};          // B4
inline constexpr BlCasTermRange kBlCasQuadraticRange{-0.2f, 0.0f};             // A2, B2
inline constexpr BlCasTermRange kBlCasLinearRange{-50.0f / 750.0f, 50.0f / 750.0f};  // A1, B1

// The pair under fit (BlCasPairMode): 1 (AS, BS), 2 (A4, B4), 3 (A2, B2), 4 (A1, B1). Both
// terms stay in their ranges (for types 2 and 3 at or below 0, but B4).
struct BlCasPairRow {
  float BlCasModelTerms::*bl;
  float BlCasModelTerms::*cas;
  float baseStep;
  BlCasTermRange range;     // the BL(x) term's
  BlCasTermRange casRange;  // the Cas(x) term's
  const char* blName;
  const char* casName;
  bool Holds(float blTerm, float casTerm) const {
    return range.Holds(blTerm) && casRange.Holds(casTerm);
  }
};
inline constexpr BlCasPairRow kBlCasPairs[5] = {
    {nullptr, nullptr, 0.0f, {0.0f, 0.0f}, {0.0f, 0.0f}, "", ""},
    {&BlCasModelTerms::as, &BlCasModelTerms::bs, 0.001f, kBlCasShiftRange, kBlCasShiftRange, "AS",
     "BS"},
    {&BlCasModelTerms::a4, &BlCasModelTerms::b4, 0.000005f, kBlCasQuarticRange,
     kBlCasCasQuarticRange, "A4", "B4"},
    {&BlCasModelTerms::a2, &BlCasModelTerms::b2, 0.00005f, kBlCasQuadraticRange,
     kBlCasQuadraticRange, "A2", "B2"},
    {&BlCasModelTerms::a1, &BlCasModelTerms::b1, 0.00001f, kBlCasLinearRange, kBlCasLinearRange,
     "A1", "B1"},
};
constexpr int32_t kBlCasPairCount = 4;

constexpr float kBlCasFitTrialBound = 0.5f;    // an error below it ends the fit
constexpr float kBlCasFitRestartBound = 1.0f;  // at a restart's evaluation
// The best error's flatness from stage to stage, relative to its value, that ends a pair's
// search (the search's own step rule ends it converged first, as a rule).
constexpr double kBlCasFitHistoryBound = 1e-10;
constexpr float kBlCasFitStepGrowth = 3.0f;
constexpr int32_t kBlCasFitNonFiniteLimit = 20;
constexpr double kBlCasFitVelocityLimit = 20.0;  // m/s
constexpr double kBlCasFitCasFloor = 1e-7;       // m/N
constexpr char kBlCasFitCapText[] =
    "The fit stopped after 20000 trials without settling; the best pair is kept";

// The fit's data in the shared search state.
inline float* BlCasMeasuredExcursion() { return OptimizerTargetDb; }     // the target, 750
inline float* BlCasSimulatedExcursion() { return OptimizerResponseDb; }  // the last trial, 750
inline float* BlCasFitPair() { return SharedOptimizerState().x; }        // the BL, Cas term
inline float& BlCasFitError() { return SharedOptimizerState().error; }
inline int32_t& BlCasFitCounter() { return SharedOptimizerState().count; }

// The frequency (Hz) of the generator's tone text that the capture played, parsed as the
// text stands; installed at start-up (null: 1000 Hz, the text's start value).
extern double (*BlCasToneFrequency)();

// Where a record's rising zero crossing lies relative to its sample 0 (in samples, by linear
// interpolation): a capture starts one value before its crossing, which then lies between
// samples 0 and 2; the first rising pair among samples 0..3. A record without one there
// (one that starts above zero, as a trial aligned by default does, or zeros, or no numbers)
// has it half a step before sample 0, where AlignBlCasTrial puts it by default.
constexpr double kBlCasTrialCrossing = -0.5;
double BlCasRecordCrossing(const float* record);

// The trial's 1500 samples aligned at their first upward crossing among the first 750, found
// by interpolation: sample k is the record (k - `crossingAt`) steps after the crossing, so
// that the crossing lands where the measured record has its own (by default half a step
// before sample 0, where the whole-sample alignment's sample 0 lies on average). A
// whole-sample shift would make the error jump whenever the terms move the crossing across a
// sample, and the search would stall at the jump. Without a crossing nothing moves.
void AlignBlCasTrial(const float* samples, float* out, double crossingAt = kBlCasTrialCrossing);

// One trial of the model with the pair of `type` from BlCasFitPair and the other six terms
// of BlCasModel: the record aligned into BlCasSimulatedExcursion and slot 19, the plot hook
// with (0, type); flag 0 also sets BlCasFitError to the squared difference to the target
// (single precision) and counts the trial. Returns 1 after "Driver Parameter Error" or
// "Reduce Time Step" (a time step that is no number or negative, or a velocity whose size
// exceeds 20 m/s or is not a number), or for a type outside 1..4; else 0.
int32_t ComputeBlCasFitError(const BlCasSink& sink, int32_t flag, int32_t type);

// Which terms of the last FitBlCasPair a trial would have taken out of their range: bit 0 the
// BL(x) term, bit 1 the Cas(x) term (such a trial fails without evaluation). A trial above 0
// of the pairs that must not be above 0 is not counted.
extern int32_t BlCasFitRangeHits;
// "The Fit Held A1 Within Its Range (-0.066667 .. 0.066667)" for the term of `type`, BL(x)'s
// or Cas(x)'s.
std::string BlCasFitRangeText(int32_t type, bool cas);

// Fits the pair of `type` from the values in BlCasFitPair: success factor 3, failure factor
// -0.5, base step of the pair, stops below 1.0 at a restart, below 0.5 at a trial, converged
// (the search's step rule) or on a flat best error (kBlCasFitHistoryBound), after 20 trials in a row whose error is not a number ("Reduce Time Step"),
// at 20,000 trials (said on the status line); the finish shows the best pair (flag 1).
// Returns 0, or 1 when a trial or the finish returned 1 (BlCasFitPair then holds the best
// pair reached) or the search state is not allocated.
int32_t FitBlCasPair(const BlCasSink& sink, int32_t type);

// The eight terms into the preferences' words that BlCasModel reads.
void SetBlCasModel(const BlCasModelTerms& terms);

// The order in which "Nonlinear Fit" fits the pairs: the shift, then the quadratic terms
// before the quartic ones (fitted first, the quartic pair makes up for the quadratic terms'
// start and the pairs then creep along the valley in which the two trade), then the linear.
inline constexpr int32_t kBlCasFitOrder[kBlCasPairCount] = {1, 3, 2, 4};
// Rounds of the four pairs: at least two, more while a round lowers the error by more than the
// gain, at most the limit.
constexpr int32_t kBlCasFitRounds = 2;
constexpr int32_t kBlCasFitRoundLimit = 12;
constexpr double kBlCasFitRoundGain = 1e-3;
// The joint search of all eight terms after the rounds: its variables are the terms in units
// of their pairs' base steps, and a run has settled when every step is below this.
constexpr float kBlCasFitStepTolerance = 1e-3f;

struct BlCasModelFit {
  int32_t failed = 0;  // 1: the first pair's fit returned 1 and nothing else ran
  int32_t rounds = 0;
  // Per pair type, the terms a trial would have taken beyond their range (BlCasFitRangeHits).
  int32_t held[kBlCasPairCount + 1] = {};
  double error = 0.0;  // of the fitted terms
};
// "Nonlinear Fit" after its load: the pairs of BlCasModel in kBlCasFitOrder, each pair fitted
// from the terms as they stand and written back at once, round after round; then all eight
// terms searched together from there (their trials held to the pairs' ranges), the result
// written back and shown (slot 19).
BlCasModelFit FitBlCasModel(const BlCasSink& sink);

}  // namespace kv
