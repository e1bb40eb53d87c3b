// Test support for the driver-loaded solves: the solver fixture plus the plot settings, the
// curve rings and the six driver records reset to known contents, and helpers that fill a
// record's on-axis response, its polar slots and its turntable polars.
#pragma once

#include <cmath>
#include <complex>
#include <functional>

#include "crossover/schematic/tests/reference_circuits.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "records/record_text.h"
#include "store/preferences.h"

namespace kv::solver_test {

// The system's phase scale of the curves: radians x 57.288.
constexpr double kCurveDegreesPerRadian = 57.288;

inline DriverRecord& RecordOfKind(int32_t kind) {
  return kind == 0 ? *CurrentDriverRecord : *DriverSlotRecords[kind - 1];
}

// A record with an on-axis response s(f), its level gain set by `efficiency` (the SPL data flag
// on), and the impedance of `model`.
inline void SetDriver(int32_t kind, const std::function<Cd(double)>& s, const char* efficiency,
                      const DriverModel& model = {}) {
  DriverRecord& r = RecordOfKind(kind);
  for (int32_t i = 0; i < kGridPoints; i++) {
    const Cd v = s(FrequencyGrid[i]);
    r.curves.spl_real[i] = static_cast<float>(v.real());
    r.curves.spl_imag[i] = static_cast<float>(v.imag());
  }
  CopyFieldText(r.parameters.efficiency, efficiency);
  r.spl_complex_valid = 1;
  FillDriverCurves(r, model);
}

// Polar slot q of a record: level (dB) and phase (degrees, stored scale) as functions of i.
inline void SetPolarSlot(int32_t kind, int32_t q, const std::function<double(int32_t)>& level,
                         const std::function<double(int32_t)>& phase) {
  CadValueRecord& slot = RecordOfKind(kind).circuit.schematic.values[q];
  for (int32_t i = 0; i < kGridPoints; i++) {
    slot.transfer_real[i] = static_cast<float>(level(i));
    slot.transfer_imag[i] = static_cast<float>(phase(i));
  }
}

// The polar factor as the slots define it: 10^(L/20) e^(j P 0.0174532863).
inline Cd PolarOf(double level_db, double phase) {
  return std::polar(std::pow(10.0, level_db / 20.0), phase * 0.0174532863);
}

// A cleared schematic and message record, then the smallest network the solves accept: the
// input on net 1, 8 ohm from net 1 to ground, trace 0 from net 1.
inline void ClearToEightOhmLoad() {
  ClearCad();
  plat::ClearMessageBoxRecord();
  AddInput(1);
  AddR(1, 0, 8);
  AddGround(0);
  SetTrace(0, "1");
}

class DriverLoadedTest : public SolverTest {
 protected:
  void SetUp() override {
    SolverTest::SetUp();
    ResetCadPlotSettings();
    ResetCadRings();
    Preferences.integerSettings[kCycleColour] = 0;
    CadLastEditedElement = -1;
    for (int32_t k = 0; k <= kDriverSlotCount; k++) {
      DriverRecord& r = RecordOfKind(k);
      std::memset(&r.curves, 0, sizeof r.curves);
      SetDefaultTurntablePolarData(r.turntable);  // no turntable measurement
      for (int32_t q = 0; q < kPolarAngles; q++) {
        std::memset(&r.circuit.schematic.values[kPolarVerticalBase + q], 0, sizeof(CadValueRecord));
        std::memset(&r.circuit.schematic.values[kPolarHorizontalBase + q], 0,
                    sizeof(CadValueRecord));
      }
      r.spl_complex_valid = 0;
      CopyFieldText(r.parameters.efficiency, "90.0");
      FillDriverCurves(r, {8.0, 0.0});
    }
    for (int32_t s = 0; s < 70; s++)
      for (int32_t w = 0; w < 770; w++) CadCurveHistory[s][w] = 0.0f;
    for (int32_t k = 0; k < 10; k++) {
      CadCurveLegends[k][0] = '\0';
      CadBeamLabels[k][0] = '\0';
    }
  }

 public:
  static float Spl(int32_t i) { return CadCurve(LatestCurveSlot(kRingSpl))[i]; }
  static float Phase(int32_t i) { return CadCurve(LatestCurveSlot(kRingPhase))[i]; }
  static float Delay(int32_t i) { return CadCurve(LatestCurveSlot(kRingGroupDelay))[i]; }
};

}  // namespace kv::solver_test
