// Test support for the time responses: a fixture on the solver fixture with the time store at
// its start-up state, the small circuits the tests step through, and their closed-form step
// and pulse responses. Time t is counted from the stimulus edge, which both routes place half
// a 96 kHz sample after t = 0 (the 96 kHz test signal is 0 at sample 0 and 1 from sample 1).
#pragma once

#include <cmath>
#include <functional>
#include <string>

#include "crossover/plots/cad_scales.h"
#include "crossover/plots/time_curves.h"
#include "crossover/schematic/tests/solver_test_support.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "records/record_text.h"
#include "store/preferences.h"

namespace kv::time_test {

using namespace kv::solver_test;

constexpr double kSamplePeriod = 1.0 / 96000.0;  // s
constexpr double kEdge = 0.5 * kSamplePeriod;    // s, where the test signal steps

// The time (s) of curve point j with time scale factor g, from the stimulus edge.
inline double PointTime(int32_t j, int32_t g) {
  return j * g * kSamplePeriod - kEdge;
}

// ---- Closed forms -----------------------------------------------------------------------------
// First order low pass, unit step: 1 - e^(-t/tau).
inline double RcStep(double t, double tau) {
  return t < 0.0 ? 0.0 : 1.0 - std::exp(-t / tau);
}
// First order high pass, unit step: e^(-t/tau).
inline double HighPassStep(double t, double tau) {
  return t < 0.0 ? 0.0 : std::exp(-t / tau);
}
// Second order low pass (series R and L, shunt C), unit step, underdamped (zeta < 1).
inline double RlcStep(double t, double r, double l, double c) {
  if (t < 0.0) return 0.0;
  const double w0 = 1.0 / std::sqrt(l * c), zeta = 0.5 * r * std::sqrt(c / l);
  const double wd = w0 * std::sqrt(1.0 - zeta * zeta);
  return 1.0 - std::exp(-zeta * w0 * t) *
                   (std::cos(wd * t) + zeta / std::sqrt(1.0 - zeta * zeta) * std::sin(wd * t));
}
// A rectangular pulse of length p through a first order low pass.
inline double RcPulse(double t, double tau, double p) {
  if (t < 0.0) return 0.0;
  if (t < p) return 1.0 - std::exp(-t / tau);
  return (1.0 - std::exp(-p / tau)) * std::exp(-(t - p) / tau);
}

// ---- Circuits (net 1 the input, net 0 ground, the trace reads net 2) --------------------------
inline void FinishCircuit() {
  AddGround(0);
  SetTrace(0, "2");
}
// R from the input to net 2, C from net 2 to ground.
inline void PlaceRcLowPass(float r, float c_uf) {
  AddInput(1);
  AddR(1, 2, r);
  AddC(2, 0, c_uf);
  FinishCircuit();
}
// C from the input to net 2, R from net 2 to ground.
inline void PlaceRcHighPass(float c_uf, float r) {
  AddInput(1);
  AddC(1, 2, c_uf);
  AddR(2, 0, r);
  FinishCircuit();
}
// R and L in series (one element) from the input to net 2, C from net 2 to ground.
inline void PlaceRlcLowPass(float r, float l_mh, float c_uf) {
  AddInput(1);
  AddRL(1, 2, r, l_mh);
  AddC(2, 0, c_uf);
  FinishCircuit();
}
// A "Delay Element" super-component of `ms` from the input to net 2 into a 1 kohm load.
inline int32_t PlaceDelay(float ms, float gain = 1.0f) {
  AddInput(1);
  const int32_t e =
      AddElement(kCadSuperComponent, 1, 2,
                 {{0, gain}, {1, 10.0f}, {2, 0.001f}, {3, 15.0f}, {11, ms}, {12, 1.0f}});
  AddR(2, 0, 1000.0f);
  FinishCircuit();
  return e;
}

// ---- Fixture --------------------------------------------------------------------------------
class TimeTest : public SolverTest {
 protected:
  void SetUp() override {
    SolverTest::SetUp();
    ResetCadPlotSettings();
    ResetCadRings();
    ResetTimeCurveState();
    ResetCadScaleSettings();
    SetScale("2");
    SetImpulse("1.0");
    CopyFieldText(ScaleText(kScaleVoutVin), 11, "50");
    Preferences.integerSettings[kCycleColour] = 0;
    SystemDriverSlots.polar_angle_indexes[0] = 37;
    ResponsePlotMode = kPlotCrossoverOnly;
  }
  static void SetSignal(TimeSignalKind kind) {
    TimeTestSignal.square = kind == kSignalSquare;
    TimeTestSignal.impulse = kind == kSignalImpulse;
    TimeTestSignal.step = kind == kSignalStep;
  }
  static void SetScale(const char* g) { CopyFieldText(ScaleText(kScaleTimeFactor), 11, g); }
  static void SetImpulse(const char* ms) {
    CopyFieldText(ScaleText(kScaleImpulseDuration), 11, ms);
  }
};

}  // namespace kv::time_test
