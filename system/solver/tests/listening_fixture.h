// Test support for the listening-point factors: the solver fixture with the listening words,
// the slot placements, the drivers' size texts and the default 50 x 80 cm baffle set to known
// values, the baffle prepared and the diffraction sums on the test grid; and the free-field
// closed forms the factors are checked against.
#pragma once

#include <cmath>
#include <numbers>
#include <complex>

#include "baffle/baffle_edges.h"
#include "baffle/diffraction_options.h"
#include "baffle/diffraction_sums.h"
#include "baffle/front_panel_state.h"
#include "crossover/schematic/tests/solver_test_support.h"
#include "numerics/constants.h"
#include "records/record_text.h"
#include "system/solver/listening_factors.h"

namespace kv::solver_test {

constexpr double kSoundSpeedCm = 34400.0;     // the factors' 344 m/s
constexpr double kFrontPanelDegree = 180.0 / std::numbers::pi;  // degrees per radian

// The wave number (per cm) with the factors' angular frequency 2 pi f.
inline double WaveNumberCm(double f) {
  return kv::kExactTwoPi * f / kSoundSpeedCm;
}

// A point source r cm away, level relative to 1 m: (100 / r) e^(-jkr).
inline Cd PointSource(double f, double r_cm) {
  return 100.0 / r_cm * std::exp(Cd(0.0, -WaveNumberCm(f) * r_cm));
}

inline Cd AsCd(ComplexPair p) {
  return {p.re, p.im};
}

inline DriverRecord& RecordOf(int32_t kind) {
  return kind == 0 ? *CurrentDriverRecord : *DriverSlotRecords[kind - 1];
}

// The listening words, slots, sizes and baffle at the tests' known values (the store exists).
inline void ResetListeningSetup() {
  ListeningVertical() = 90;
  ListeningHorizontal() = 90;
  ListeningDistanceMm() = 1000;
  AcousticDelayMode() = 1;
  SourceModel() = 0;
  WorkingDesign.pivot_cm[0] = 25;
  WorkingDesign.pivot_cm[1] = 55;
  ResetDiffractionOptions();
  SetPistonSegments(0);
  for (int32_t s = 0; s < kSlotPlacementCount; s++) *SlotPlacementOf(s) = SlotPlacement{};
  for (int32_t k = 0; k <= kDriverSlotCount; k++) {
    DriverParameterTexts& t = RecordOf(k).parameters;
    CopyFieldText(t.diameter, "0");
    CopyFieldText(t.offset, "0");
    CopyFieldText(t.ribbon_width, "0");
    CopyFieldText(t.ribbon_height, "0");
  }
  SetDefaultBaffleRecord();
  for (int32_t i = 0; i < kGridPoints; i++) DiffractionFrequencyTable[i] = FrequencyGrid[i];
}

// The edge-diffraction sum of a point of the baffle heard at the listening point, as the
// baffle's calculator gives it (direct term 2 / r0 included, r0 in m).
inline Cd CentreSum(float x_cm, float y_cm, int32_t bin) {
  const MicrophoneCm l = ComputeMicrophonePosition();
  BaffleRecord->points[kBaffleMicPoint].x = float(l.x);
  BaffleRecord->points[kBaffleMicPoint].y = float(l.y);
  BaffleRecord->points[kBaffleMicPoint].z = float(l.z);
  DiffractionAccumulator = {};
  SumBaffleDiffractionAt(x_cm, y_cm, bin);
  return {DiffractionAccumulator.re, DiffractionAccumulator.im};
}

// The direct path (m) from a point of the baffle to the listening point.
inline double DirectPathM(float x_cm, float y_cm) {
  const MicrophoneCm l = ComputeMicrophonePosition();
  return 0.01 * std::sqrt(std::pow(l.x - x_cm, 2) + std::pow(l.y - y_cm, 2) + l.z * l.z);
}

// The diffraction factor of a driver of one grid point (N = 0, a round driver) as its
// definition gives it: the sum of its centre heard at the listening point, relative to that
// sum's direct term 2 / r0 (the distance law is the direct factor's).
inline Cd CentreDiffraction(float x_cm, float y_cm, int32_t bin) {
  return CentreSum(x_cm, y_cm, bin) * (0.5 * DirectPathM(x_cm, y_cm));
}

// Front-panel slot 1..10 at X, Y, Z (mm) with its two tilts (degrees).
inline void PlaceSlot(int32_t slot, float x, float y, float z = 0.0f, float tilt_v = 0.0f,
                      float tilt_h = 0.0f) {
  SlotPlacement& p = *SlotPlacementOf(slot - 1);
  p.x = x;
  p.y = y;
  p.z = z;
  p.vertical_tilt = tilt_v;
  p.horizontal_rotation = tilt_h;
}
inline void SetSizes(int32_t kind, const char* diameter, const char* width = "0",
                     const char* height = "0") {
  DriverParameterTexts& t = RecordOf(kind).parameters;
  CopyFieldText(t.diameter, diameter);
  CopyFieldText(t.ribbon_width, width);
  CopyFieldText(t.ribbon_height, height);
}

class ListeningTest : public SolverTest {
 protected:
  void SetUp() override {
    SolverTest::SetUp();
    ResetListeningSetup();
    ASSERT_EQ(PrepareBaffleEdges(), 0);
  }
};

}  // namespace kv::solver_test
