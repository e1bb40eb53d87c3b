#include "measurement/processing/ts_fits.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdio>
#include <string>

#include "numerics/angle_factors.h"
#include "numerics/constants.h"
#include "records/driver_record_texts.h"
#include "records/record_text.h"

namespace kv {

namespace {

using Cx = std::complex<double>;

bool DriverValid(const TsModelContext& c) {
  return c.fs > 0.0 && c.qm > 0.0 && c.qe > 0.0 && c.re > 0.0 && c.grid != nullptr;
}

// The motional branch Rp || Lp || Cp at w.
Cx Motional(const TsMotionalCircuit& m, double w) {
  const double g = 1.0 / m.rp, b = m.cp * w - 1.0 / (m.lp * w);
  return Cx(g, -b) / (g * g + b * b);
}

// Writes the model point and returns its error term.
double Store(const TsModelContext& c, int32_t i, double r, double x, double magnitude) {
  const double phase = std::atan2(x, r) * kCurveDegreesPerRadian;
  if (c.magnitudeSlot != nullptr) c.magnitudeSlot[i] = float(magnitude);
  if (c.phaseSlot != nullptr) c.phaseSlot[i] = float(phase);
  if (!(c.grid[i] < c.limit)) return 0.0;
  if (c.model != nullptr) (*c.model)[size_t(i)] = {float(magnitude), float(phase)};
  if (c.target == nullptr) return 0.0;
  const TsPoint t = (*c.target)[size_t(i)];
  const double dm = t.magnitude - float(magnitude), dp = t.phase - float(phase);
  return (100 - c.phaseWeight) * 0.01 * dm * dm + c.phaseWeight * 0.01 * dp * dp;
}

template <class Evaluate>
TsFitOutcome Fit(const float (&start)[4], const float (&steps)[4], Evaluate evaluate,
                 const std::function<void(const OptimizerState&)>& after,
                 bool (*stored)(int32_t k, float x)) {
  OptimizerState& s = SharedOptimizerState();
  TsFitOutcome out;
  if (!s.allocated()) {
    out.end = RosenbrockEnd::NoState;
    return out;
  }
  std::copy_n(start, 4, s.x);
  RosenbrockSettings settings;
  settings.variables = 4;
  settings.initialSteps = steps;
  // A model that fits its target ends at an error of (nearly) 0, and only there: a bound such as
  // 1 (ohm^2 and degree^2 summed over the points) stops the search with Kr several per cent off.
  settings.errorBound = 1e-9f;
  // Kr and Xr trade against each other along a long, flat valley (Kr w^Xr at the band's
  // middle): a search that has converged starts afresh from its best point.
  settings.freshStarts = 4;
  settings.evaluationCap = kFitEvaluationCap;
  settings.resetHistory = true;
  settings.afterEvaluation = after;
  // Every point the search visits is one the page may store: above 0 and a value its range
  // takes as stored, so that no trial, and no result, lies between 0 and the least.
  settings.trialAllowed = [stored](const OptimizerState& state) {
    for (int32_t k = 0; k < 4; ++k)
      if (!(state.x[k] > 0.0f) || !stored(k, state.x[k])) return false;
    return true;
  };
  out.end = RunRosenbrockSearch(s, settings, evaluate);
  std::copy_n(s.x, 4, out.x);
  out.count = s.count;
  out.error = s.error;
  return out;
}

}  // namespace

std::string DerivedFieldText(const char* format, double value, size_t chars) {
  std::string text = DerivedValueText(format, value);
  // Only a plain decimal's last digits are cut; the digits of a mantissa or the exponent of
  // "%g" are the value itself, and a text that keeps them whole is refused as too long.
  const size_t point = text.find('.');
  if (text.size() > chars && text.find_first_of("eE") == std::string::npos && point < chars)
    text.resize(chars);
  return text;
}

std::string TsModelTextFault(int32_t k, double x) {
  const std::string text = DerivedFieldText("%f", x, kDriverParameterTextSize - 1);
  const size_t offset =
      offsetof(DriverRecord, impedance_model_texts) + size_t(11 + k) * kDriverParameterTextSize;
  return DriverTextFault(*FindDriverRecordTextRange(offset), text);
}

float TsModelStartValue(int32_t k, double x) {
  const size_t offset =
      offsetof(DriverRecord, impedance_model_texts) + size_t(11 + k) * kDriverParameterTextSize;
  const DriverTextRange& range = *FindDriverRecordTextRange(offset);
  // The float nearest the least ("%f" writes it as the least) is a value the range takes.
  if (!(x >= range.least)) return float(range.least);
  return float(std::min(x, range.high));
}

std::string SemiInductanceValueFault(int32_t k, float x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", double(x));
  return VoiceCoilCoefficientTextFault(k, text);
}

int32_t EvaluateVoiceCoilModelError(const TsModelContext& c, OptimizerState& s) {
  if (!DriverValid(c)) return 1;
  const TsMotionalCircuit m = MotionalCircuit(c.fs, c.re, c.qm, c.qe);
  const double kr = s.x[0], xr = s.x[1], ki = s.x[2], xi = s.x[3];
  double e = 0.0;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const double w = kExactTwoPi * c.grid[i];
    const Cx zm = Motional(m, w);
    const double r = c.re + kr * std::pow(w, xr) + zm.real();
    const double x = zm.imag() + ki * w * std::pow(w, xi - 1.0);
    e += Store(c, i, r, x, std::sqrt(r * r + x * x + 0.00001));
  }
  s.error = float(e);
  return 0;
}

int32_t EvaluateSemiInductanceModel(const TsModelContext& c, OptimizerState& s) {
  if (!DriverValid(c)) return 1;
  if (!(s.x[0] > 0.0f && s.x[1] > 0.0f && s.x[2] > 0.0f && s.x[3] > 0.0f)) return 1;
  const TsMotionalCircuit m = MotionalCircuit(c.fs, c.re, c.qm, c.qe);
  const double leb = s.x[0] * 0.001, ke = s.x[1], le = s.x[2] * 0.001, rss = s.x[3];
  const double root2 = std::sqrt(2.0);
  double e = 0.0;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const double w = kExactTwoPi * c.grid[i];
    const Cx zm = Motional(m, w);
    // Ke sqrt(j w) in parallel with j w Le.
    const double dn = root2 * ke * le * w * std::sqrt(w) + ke * ke * w + le * le * w * w;
    const double a = (ke / root2) * le * le * w * w * std::sqrt(w);
    const double rs = a / dn, xs = (a + ke * ke * le * w * w) / dn;
    // That branch in parallel with Rss.
    const double q = rs * rs + xs * xs;
    const double gy = rs / q + 1.0 / rss, by = -xs / q;
    const double p = gy * gy + by * by;
    const double r = c.re + zm.real() + gy / p;
    const double x = zm.imag() - by / p + w * leb;
    e += Store(c, i, r, x, std::sqrt(r * r + x * x));
  }
  s.error = float(e);
  return 0;
}

double SemiInductanceLimit(int32_t mlsRateIndex) {
  static constexpr double kLimits[8] = {5000, 5500, 10000, 11000, 21000, 22000, 44000, 92000};
  return kLimits[std::clamp(mlsRateIndex, 0, 7)];
}

TsFitOutcome FitVoiceCoilModel(const TsModelContext& context, const float (&start)[4],
                               const std::function<void(const OptimizerState&)>& after) {
  static constexpr float kSteps[4] = {0.001f, 0.01f, 0.001f, 0.01f};
  return Fit(
      start, kSteps, [&](OptimizerState& s) { return EvaluateVoiceCoilModelError(context, s); },
      after, [](int32_t k, float x) { return TsModelTextFault(k, x).empty(); });
}

TsFitOutcome FitSemiInductanceModel(const TsModelContext& context, const float (&start)[4],
                                    const std::function<void(const OptimizerState&)>& after) {
  static constexpr float kSteps[4] = {0.01f, 0.01f, 0.01f, 0.01f};
  return Fit(
      start, kSteps, [&](OptimizerState& s) { return EvaluateSemiInductanceModel(context, s); },
      after, [](int32_t k, float x) { return SemiInductanceValueFault(k, x).empty(); });
}

}  // namespace kv
