// E-12 and E-24 rounding: values at and around every kind of bin bound (bounds exact in
// single precision, bounds that a float lies just above or below, the cut of the printed
// mantissa, decade edges), each expected value worked out by hand from the series and the
// float nearest to the value; then the walk over the schematic: which parameters of which
// element types are snapped, checked or left, the saved copy, and the one warning.
#include "crossover/solver/e_series.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "store/cad_store.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "platform/msgbox.h"
#include "store/global_store.h"

namespace kv {
namespace {

struct Rounding {
  float x;
  float e12;
  float e24;
};

const Rounding kRoundings[] = {
    {4.7f, 4.7f, 4.7f},
    {2.4f, 2.2f, 2.4f},
    {9.3f, 10.0f, 9.1f},
    {2.0f, 2.2f, 2.0f},  // 2.0 opens the 2.2 bin of E-12
    {1.0f, 1.0f, 1.0f},
    {10.0f, 10.0f, 10.0f},
    // Already in the series, but 10^e x r in single precision moves the last bit.
    {470.0f, 469.99997f, 469.99997f},
    {0.33f, 0.32999998f, 0.32999998f},
    // E-12 bounds a float lies just above (1.1, 1.35, 2.45, 9.1) or below (1.65, 3.6).
    {1.1f, 1.2f, 1.1f},
    {1.35f, 1.5f, 1.5f},
    {1.65f, 1.5f, 1.6f},
    {3.6f, 3.3f, 3.6f},
    {2.45f, 2.7f, 2.4f},
    {2.4499f, 2.2f, 2.4f},
    {9.1f, 10.0f, 9.1f},
    {9.0999f, 8.2f, 9.1f},
    {7.5f, 8.2f, 7.5f},  // exact bound of E-12
    {7.4999f, 6.8f, 7.5f},
    // The printed mantissa is cut at four decimals, not rounded.
    {1.34999f, 1.2f, 1.3f},    // 1.349990E+00 -> 1.3499
    {1.3499996f, 1.5f, 1.5f},  // 1.350000E+00
    // E-24 bounds: exact (1.25, 3.75, 4.5), a float below (1.05, 4.1, 5.35, 8.65), above
    // (1.7, 9.55).
    {1.05f, 1.0f, 1.0f},
    {1.0501f, 1.0f, 1.1f},
    {1.25f, 1.2f, 1.3f},
    {1.2499f, 1.2f, 1.2f},
    {3.75f, 3.9f, 3.9f},
    {3.7499f, 3.9f, 3.6f},
    {4.1f, 3.9f, 3.9f},
    {4.5f, 4.7f, 4.7f},
    {5.35f, 5.6f, 5.1f},
    {8.65f, 8.2f, 8.2f},
    {1.7f, 1.8f, 1.8f},
    {9.55f, 10.0f, 10.0f},
    {9.5499f, 10.0f, 9.1f},
    // Decades: the top bin is 1.0 of the next one.
    {0.95f, 1.0f, 0.91f},
    {0.0999999f, 0.1f, 0.1f},
    {0.91f, 1.0f, 0.91f},
    {2700.0f, 2700.0f, 2700.0f},
    {1.0e-6f, 1.0e-6f, 1.0e-6f},
};

TEST(ESeriesNearest, TableOfValuesAroundTheBounds) {
  for (const Rounding& r : kRoundings) {
    EXPECT_EQ(NearestE12Value(r.x), r.e12) << r.x;
    EXPECT_EQ(NearestE24Value(r.x), r.e24) << r.x;
  }
}

class ESeriesSchematic : public cad_test::CadStoreTest {
 protected:
  void SetUp() override {
    CadStoreTest::SetUp();
    for (int32_t i = 0; i < kCadMaxElements; ++i) SetDefaultCadValueRecord(*BackupValueRecords[i]);
  }
  static float* Place(int32_t slot, int32_t type) {
    CadElements[slot]->type = type;
    CadElementCount = slot + 1;
    return CadValueRecords[slot]->parameters;
  }
  static size_t Warnings() {
    size_t n = 0;
    for (const auto& box : plat::ShownMessageBoxes()) {
      EXPECT_EQ(box.text, "Component Value Error (NEGATIVE)");
      EXPECT_EQ(box.title, "Kelvanora Message");
      ++n;
    }
    return n;
  }
};

TEST_F(ESeriesSchematic, SnapsTheRLAndCParametersOfEachKindIntoTheSavedCopy) {
  float* r = Place(0, kCadResistorV);
  r[0] = 2.4f;
  r[1] = 2.4f;  // not a resistor's value: left
  float* c = Place(1, kCadCapacitorH);
  c[2] = 2.0f;
  float* lr = Place(2, kCadParallelRLV);
  lr[1] = 1.65f;
  lr[0] = 9.3f;
  float* rc = Place(3, kCadSeriesRCH);
  rc[2] = 0.33f;
  rc[0] = 470.0f;
  float* rlc = Place(4, kCadParallelRLCH);
  rlc[2] = 1.1f;
  rlc[1] = 3.6f;
  rlc[0] = 4.7f;
  rlc[3] = 2.4f;
  float* module = Place(5, kCadFilterModule);  // type 29: nothing
  module[0] = 2.4f;
  EXPECT_EQ(RoundComponentsToE12(), 0);
  EXPECT_EQ(Warnings(), 0u);
  EXPECT_EQ(r[0], 2.2f);
  EXPECT_EQ(r[1], 2.4f);
  EXPECT_EQ(c[2], 2.2f);
  EXPECT_EQ(lr[1], 1.5f);
  EXPECT_EQ(lr[0], 10.0f);
  EXPECT_EQ(rc[2], 0.32999998f);
  EXPECT_EQ(rc[0], 469.99997f);
  EXPECT_EQ(rlc[2], 1.2f);
  EXPECT_EQ(rlc[1], 3.3f);
  EXPECT_EQ(rlc[0], 4.7f);
  EXPECT_EQ(rlc[3], 2.4f);
  EXPECT_EQ(module[0], 2.4f);
  EXPECT_EQ(BackupValueRecords[0]->parameters[0], 2.2f);
  EXPECT_EQ(BackupValueRecords[2]->parameters[1], 1.5f);
  EXPECT_EQ(BackupValueRecords[4]->parameters[2], 1.2f);
  // A parameter that was not snapped keeps its saved value.
  EXPECT_EQ(BackupValueRecords[5]->parameters[0], kCadValueDefaults[0]);
  EXPECT_EQ(RoundComponentsToE24(), 0);
  EXPECT_EQ(lr[0], 10.0f);
  EXPECT_EQ(rc[0], 469.99997f);
}

TEST_F(ESeriesSchematic, WalkStopsAtTheFirstTypeBelowOne) {
  Place(0, kCadResistorH)[0] = 2.4f;
  Place(2, kCadResistorH)[0] = 2.4f;  // slot 1 stays empty
  EXPECT_EQ(RoundComponentsToE12(), 0);
  EXPECT_EQ(CadValueRecords[0]->parameters[0], 2.2f);
  EXPECT_EQ(CadValueRecords[2]->parameters[0], 2.4f);
}

TEST_F(ESeriesSchematic, EmptySchematicChangesNothingAndShowsNothing) {
  EXPECT_EQ(RoundComponentsToE12(), 0);
  EXPECT_EQ(RoundComponentsToE24(), 0);
  EXPECT_EQ(Warnings(), 0u);
  EXPECT_EQ(CadValueRecords[0]->parameters[0], kCadValueDefaults[0]);
}

TEST_F(ESeriesSchematic, ZeroResistorWarnsOnceAndTheOtherValuesAreStillSnapped) {
  Place(0, kCadResistorH)[0] = 0.0f;
  Place(1, kCadCapacitorV)[2] = 2.0f;
  Place(2, kCadResistorV)[0] = -4.7f;
  EXPECT_EQ(RoundComponentsToE12(), 1);
  EXPECT_EQ(Warnings(), 1u);
  EXPECT_EQ(CadValueRecords[0]->parameters[0], 0.0f);
  EXPECT_EQ(CadValueRecords[1]->parameters[2], 2.2f);
  EXPECT_EQ(CadValueRecords[2]->parameters[0], -4.7f);
  EXPECT_EQ(BackupValueRecords[2]->parameters[0], kCadValueDefaults[0]);
}

struct CheckCase {
  int32_t type;
  int32_t parameter;
  float value;
  bool warns;
};

// Checked types: whether one value at or past its limit warns. Nothing of them changes.
const CheckCase kChecks[] = {
    {kCadDriver, 2, 6.0f, true},
    {kCadDriver, 2, -1.0f, true},
    {kCadDriver, 2, 5.0f, false},
    {kCadDriver, 2, 0.0f, false},
    {kCadVariableResistorH, 0, 0.0f, true},
    {kCadVariableResistorH, 1, -1.0f, true},
    {kCadVariableInductorH, 1, 0.0f, true},
    {kCadVariableInductorH, 2, -1.0f, false},
    {kCadInvertingAmpRight, 2, 0.0f, true},
    {kCadNonInvertingAmpRight, 1, -1.0f, true},
    {kCadDifferentialAmpRight, 0, 0.0f, true},
    {kCadDifferentialAmpLeft, 0, 0.0f, true},
    {kCadInvertingAmpLeft, 11, -1.0f, false},
    {kCadNonInvertingAmpLeft, 2, 0.0f, true},
    {kCadSuperComponent, 2, 0.0f, true},
    {kCadSuperComponent, 1, 0.0f, true},
    {kCadSuperComponent, 0, -0.5f, true},
    {kCadSuperComponent, 0, 0.0f, false},
    {kCadSuperComponent, 11, -1.0f, true},
    {kCadSuperComponent, 11, 0.0f, false},
    {kCadGround, 0, -1.0f, false},
    {kCadInput, 0, 0.0f, false},
    {kCadMonitorNode, 2, -3.0f, false},
};

TEST_F(ESeriesSchematic, CheckedTypesWarnAtTheirLimitsAndStayAsTheyAre) {
  for (const CheckCase& c : kChecks) {
    ClearCad();
    plat::ClearMessageBoxRecord();
    float* p = Place(0, c.type);
    p[c.parameter] = c.value;
    float before[kCadValueParameters];
    std::memcpy(before, p, sizeof before);
    EXPECT_EQ(RoundComponentsToE24(), c.warns ? 1 : 0) << c.type << " " << c.parameter;
    EXPECT_EQ(Warnings(), c.warns ? 1u : 0u) << c.type << " " << c.parameter;
    EXPECT_EQ(std::memcmp(before, p, sizeof before), 0) << c.type;
  }
}

}  // namespace
}  // namespace kv
