// The voice-coil model fits of the Thiele-Small page: the complete model
// impedance (voice coil plus the motional branch from Fs, Qm, Qe and Re)
// against the captured free-air curve, by the rotating-coordinate search on
// the shared OptimizerState. Two voice-coil models: the power law
// Re + Kr w^Xr + j Ki w^Xi (x = Kr, Xr, Ki, Xi) and the semi-inductance model
// (x = Leb mH, Ke semi-henry, Le mH, Rss ohm).
#pragma once

#include <cstdint>
#include <string>

#include "store/rosenbrock_search.h"
#include "measurement/processing/ts_analysis.h"

namespace kv {

// What an evaluation reads and writes besides the variables in state.x.
struct TsModelContext {
  const float* grid = nullptr;            // the 750 grid frequencies
  double fs = 0, qm = 0, qe = 0, re = 0;  // the driver's texts
  double limit = 0;                       // grid points below it enter the error
  int32_t phaseWeight = 10;               // percent; the magnitude weight is 100 - it
  const TsCurve* target = nullptr;        // TsFitTarget
  TsCurve* model = nullptr;               // TsModelImpedance, points below the limit
  float* magnitudeSlot = nullptr;         // plot slot 9, all 750 points (may be null)
  float* phaseSlot = nullptr;             // plot slot 10
};

// One evaluation of the model at state.x into the context's outputs and
// state.error. 1 (refused, nothing changed) when Fs, Qm, Qe or Re is not
// positive, or (semi-inductance) any coefficient is not positive; else 0.
int32_t EvaluateVoiceCoilModelError(const TsModelContext& context, OptimizerState& state);
int32_t EvaluateSemiInductanceModel(const TsModelContext& context, OptimizerState& state);

// The limits of the two evaluations: the voice-coil model's is TsDataLimit;
// the semi-inductance model's follows the MLS rate index alone.
double SemiInductanceLimit(int32_t mlsRateIndex);

struct TsFitOutcome {
  RosenbrockEnd end = RosenbrockEnd::NotPositive;
  float x[4] = {};
  int32_t count = 0;
  float error = 0;
};
// The text of a value derived by a method for a field of `chars` characters: `format`, or "%g"
// where `format` would write a value other than 0 as 0 (DerivedValueText), with a plain
// decimal's last digits cut to the field ("1234.500000" is "1234.50000"); a text whose cut
// would change its value ("9.99995e-41", "12345678901.0") is left whole for the field's check to
// refuse.
std::string DerivedFieldText(const char* format, double value, size_t chars);

// The refusal of a value of the power-law model (k 0..3: Kr, Xr, Ki, Xi) as the page stores it,
// "%f" in the driver's text (DerivedValueText: a value "%f" writes as 0 named by "%g"), or "":
// "Kr 5e-05 Out Of Range (0.0001-100000 ohm s^Xr)" names a value between 0 and the least.
std::string TsModelTextFault(int32_t k, double x);
// A closed-form start value of the power-law model (k 0..3: Kr, Xr, Ki, Xi) as the fit starts
// from it: within the range the page stores (a start below the least begins at the least, one
// above the top at the top), so that the page's own start is never refused as a typed value is;
// a value that is not a number starts at the least.
float TsModelStartValue(int32_t k, double x);
// The same of a semi-inductance coefficient (k 0..3: Leb, Ke, Le, Rss) stored as a float.
std::string SemiInductanceValueFault(int32_t k, float x);

// The fits from `start` (Kr, Xr, Ki, Xi or Leb, Ke, Le, Rss). A start, or a trial, with a
// variable not above 0 or one its stored range refuses (TsModelTextFault,
// SemiInductanceValueFault) is not evaluated: the start ends the fit as NotPositive. `perEvaluation`
// (may be empty) runs after every evaluation that was not refused, for the
// page's read-outs.
TsFitOutcome FitVoiceCoilModel(
    const TsModelContext& context, const float (&start)[4],
    const std::function<void(const OptimizerState&)>& perEvaluation = {});
TsFitOutcome FitSemiInductanceModel(
    const TsModelContext& context, const float (&start)[4],
    const std::function<void(const OptimizerState&)>& perEvaluation = {});

// The messages of the fits.
constexpr char kTsVoiceCoilNotPositiveText[] = "Kr,Xr,Ki or Xi is Equal or Less Than ZERO";
constexpr char kTsSemiInductanceNotPositiveText[] = "Leb,Ke,Rss or Le is Equal or Less Than ZERO";
constexpr char kTsFitCapText[] =
    "The fit stopped after 20000 evaluations without settling;\nthe best coefficients found are "
    "kept";

}  // namespace kv
