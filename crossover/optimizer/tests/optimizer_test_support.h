// Test support for the optimizer's evaluations: the driver-loaded solver fixture plus the
// optimizer's words and curve slots reset, the working copy taken from the schematic's records,
// a driver impedance with a motional resonance, and the readers of the slots.
#pragma once

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "crossover/optimizer/optimizer_evaluation.h"
#include "crossover/solver/tests/driver_loaded_support.h"
#include "store/cad_labels.h"
#include "store/cad_store.h"
#include "store/optimizer_state.h"

namespace kv::solver_test {

// Re + j omega Le in series with a motional parallel R, L, C (ohm, mH, uF), as a moving-coil
// driver's impedance: a peak of Re + Rms at 1 / (2 pi sqrt(Lm Cm)).
struct MotionalDriver {
  double re = 5.6;
  double le_mh = 0.6;
  double rms = 30.0;
  double lm_mh = 25.0;
  double cm_uf = 400.0;
  Cd Z(double f) const {
    const Cd y = 1.0 / rms + 1.0 / ZL(f, lm_mh) + 1.0 / ZC(f, cm_uf);
    return re + ZL(f, le_mh) + 1.0 / y;
  }
};

inline void FillMotionalDriver(DriverRecord& r, const MotionalDriver& d) {
  for (int32_t i = 0; i < kGridPoints; i++) {
    const Cd z = d.Z(FrequencyGrid[i]);
    r.curves.impedance_real[i] = static_cast<float>(z.real());
    r.curves.impedance_imag[i] = static_cast<float>(z.imag());
  }
  r.impedance_complex_valid = 1;
}

// The schematic's values copied into the working copy, whole records.
inline void CopyLiveToWorkingCopy() {
  for (int32_t i = 0; i < kCadMaxElements; i++)
    std::memcpy(OptimizerValueRecords[i], CadValueRecords[i], sizeof(CadValueRecord));
}

// A byte image of the schematic's value records.
inline std::vector<unsigned char> LiveValueBytes() {
  std::vector<unsigned char> bytes(sizeof(CadValueRecord) * kCadMaxElements);
  for (int32_t i = 0; i < kCadMaxElements; i++)
    std::memcpy(bytes.data() + sizeof(CadValueRecord) * i, CadValueRecords[i],
                sizeof(CadValueRecord));
  return bytes;
}

// One refusal or failure of an evaluation: how it is arranged and the one message it shows.
struct FailureCase {
  const char* name;
  void (*arrange)();
  const char* message;
};
inline constexpr const char* kZeroPivotMessage = "Please reconnect network differently 1";
inline constexpr const char* kTooManyMessage = "Too Many Elements In Schematic";

// Net 2 hangs on a capacitor alone from net 1, which a grid point of 0 Hz at index 400 leaves
// without admittance: that row has no pivot there, after 400 points were solved.
inline void CapacitorStubWithZeroHertzPoint() {
  AddC(1, 2, 10.0f);
  FrequencyGrid[400] = 0.0f;
}
// Resistors from net 1 to ground until the element list is full: more branches than the
// workspace holds.
inline void FillElementList() {
  while (CadElementCount < kCadMaxElements) AddR(1, 0, 1000.0f);
}

// The optimise range [os, oe) and the exclude range [es, ee) as grid indexes.
inline void SetErrorRanges(int32_t os, int32_t oe, int32_t es, int32_t ee) {
  OptimizerWords.optimizeStart = os;
  OptimizerWords.optimizeEnd = oe;
  OptimizerWords.excludeStart = es;
  OptimizerWords.excludeEnd = ee;
}

class OptimizerTest : public DriverLoadedTest {
 protected:
  void SetUp() override {
    DriverLoadedTest::SetUp();
    SetDefaultOptimizerWords();
    OptimizerWords.optimizeStart = 0;
    OptimizerWords.optimizeEnd = kGridPoints;
    for (int32_t s = 0; s < 25; s++)
      for (int32_t w = 0; w < 751; w++) CrossoverOptimizerCurveSlots[s][w] = 0.0f;
    for (int32_t k = 0; k < kGridPoints; k++) targetCurve[k] = responseCurve[k] = 0.0f;
    ResponsePlotMode = kPlotHorizontalMeasured;
  }

 public:
  static float Slot(int32_t slot, int32_t k) { return CrossoverOptimizerCurveSlots[slot][k]; }
  static Cd Transfer(int32_t k) {
    return {EnclosureTransferBuffer[k].re, EnclosureTransferBuffer[k].im};
  }
};

// Only the listed (element, parameter) values are optimised: every other free value is held, a
// fixed one stays fixed.
template <typename Values>
void OptimizeOnly(const Values& values) {
  BuildComponentLabels();
  for (int32_t s = 0; s < kComponentLabelCount; ++s)
    if (ComponentOptimizeFlags[s] != kOptimizeFixed) ComponentOptimizeFlags[s] = 0;
  for (const auto& value : values) {
    const int32_t element = value.first, parameter = value.second;
    int32_t number = -1;
    WalkComponentNumbers(
        [&](int32_t e, const ComponentValueEntry* entries, int32_t count, int32_t first) {
          for (int32_t j = 0; j < count; ++j)
            if (e == element && entries[j].parameter == parameter) number = first + j;
        });
    ASSERT_GE(number, 0);
    ComponentOptimizeFlags[number] = kOptimizeOn;
  }
}

}  // namespace kv::solver_test
