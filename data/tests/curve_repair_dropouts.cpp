// Dropout repairs of the stored curves and the diffraction correction, on curves with known
// dropouts: held ends, linear bridges, the phase wrap mark, the impedance's looser
// thresholds, and a divide followed by a multiply by the same diffraction response.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "data/curve_repair.h"
#include "records/driver_record.h"

namespace kv {
namespace {

using RepairCurve = float[kDriverCurvePoints];

void Fill(RepairCurve& c, int32_t from, int32_t to, float value) {
  for (int32_t i = from; i <= to; ++i) c[i] = value;
}

TEST(MagnitudeRepair, HoldsTheEndsAndBridgesTheGapsLinearly) {
  RepairCurve spl;
  Fill(spl, 0, 9, 0.0f);  // leading dropout
  Fill(spl, 10, 200, 80.0f);
  Fill(spl, 201, 209, 0.0f);  // a gap between 80 dB at bin 200 and 100 dB at bin 210
  Fill(spl, 210, 739, 100.0f);
  Fill(spl, 740, 749, 1.5f);  // trailing values not above 2 dB count as dropouts
  RepairMagnitudeCurve(spl, kSplRepairLimits);
  for (int32_t i = 0; i <= 9; ++i) EXPECT_EQ(spl[i], 80.0f) << i;
  for (int32_t m = 201; m <= 209; ++m) EXPECT_FLOAT_EQ(spl[m], 80.0f + 2.0f * float(m - 200)) << m;
  for (int32_t i = 740; i <= 749; ++i) EXPECT_EQ(spl[i], 100.0f) << i;
  EXPECT_EQ(spl[150], 80.0f);
  EXPECT_EQ(spl[500], 100.0f);
}

TEST(MagnitudeRepair, ImpedanceUsesAStricterTestForTheLeadingFill) {
  RepairCurve z;
  Fill(z, 0, 749, 6.0f);
  z[0] = 0.8f;  // good for the gaps (> 0.5 ohm) but not for the leading fill (> 1 ohm)
  z[1] = 0.0f;
  z[2] = 0.0f;
  Fill(z, 745, 749, 0.6f);  // above 0.5 ohm: kept by the trailing fill
  RepairMagnitudeCurve(z, kImpedanceRepairLimits);
  EXPECT_EQ(z[0], 6.0f);
  EXPECT_EQ(z[1], 6.0f);
  EXPECT_EQ(z[2], 6.0f);
  EXPECT_EQ(z[749], 0.6f);
  EXPECT_EQ(z[744], 6.0f);
}

TEST(MagnitudeRepair, ACurveWithoutAGoodValueStaysAsItIs) {
  RepairCurve spl;
  Fill(spl, 0, 749, 0.0f);
  spl[300] = 1.0f;
  RepairMagnitudeCurve(spl, kSplRepairLimits);
  EXPECT_EQ(spl[300], 1.0f);
  EXPECT_EQ(spl[0], 0.0f);
  EXPECT_EQ(spl[749], 0.0f);
}

TEST(PhaseRepair, MarksTheWrapAndBridgesTheZeros) {
  RepairCurve phase;
  Fill(phase, 0, 4, 0.0f);                                              // leading dropout
  for (int32_t i = 5; i <= 100; ++i) phase[i] = -50.0f - float(i - 5);  // down to -145 at 100
  Fill(phase, 101, 104, 0.0f);                                          // dropout across the wrap
  for (int32_t i = 105; i <= 749; ++i) phase[i] = 170.0f;
  RepairPhaseCurve(phase);
  // The zero before the +170 sends the search down to the last value below -130 (bin 100).
  EXPECT_EQ(phase[100], -179.0f);
  EXPECT_EQ(phase[101], 179.0f);
  // Then 179 at bin 101 to 170 at bin 105, linearly.
  for (int32_t m = 102; m <= 104; ++m) EXPECT_FLOAT_EQ(phase[m], 179.0f - 2.25f * float(m - 101));
  for (int32_t i = 0; i <= 4; ++i) EXPECT_EQ(phase[i], -50.0f);
  EXPECT_EQ(phase[99], -144.0f);
}

TEST(PhaseRepair, AZeroRunWithoutAWrapIsBridged) {
  RepairCurve phase;
  for (int32_t i = 0; i <= 749; ++i) phase[i] = 10.0f;
  Fill(phase, 300, 309, 0.0f);
  phase[310] = 32.0f;  // 10 at bin 299 to 32 at bin 310: 2 degrees a bin
  Fill(phase, 740, 749, 0.0f);
  RepairPhaseCurve(phase);
  for (int32_t m = 300; m <= 309; ++m)
    EXPECT_FLOAT_EQ(phase[m], 10.0f + 2.0f * float(m - 299)) << m;
  EXPECT_EQ(phase[749], 10.0f);
}

TEST(DiffractionCorrection, MultipliesByAKnownResponse) {
  auto record = std::make_unique<DriverRecord>();
  float d_db[kDriverCurvePoints];
  float d_phase[kDriverCurvePoints];
  for (int32_t i = 0; i < kDriverCurvePoints; ++i) {
    record->curves.spl_db[i] = 90.0f;
    record->curves.spl_phase[i] = 0.0f;
    d_db[i] = 6.0f;
    d_phase[i] = 45.0f;
  }
  ApplyDiffractionToSpl(*record, d_db, d_phase, false);
  // |P| = 10^(6/20) relative to 90 dB, at 45 degrees (both through the 57.288 factor).
  const double a = std::pow(10.0, 0.3);
  const double angle = 45.0 / 57.288;
  EXPECT_NEAR(record->curves.spl_db[7], 96.0, 1e-4);
  EXPECT_NEAR(record->curves.spl_phase[7], 45.0, 1e-4);
  EXPECT_NEAR(record->curves.spl_real[7], a * std::cos(angle), 1e-5);
  EXPECT_NEAR(record->curves.spl_imag[7], a * std::sin(angle), 1e-5);
  EXPECT_EQ(record->spl_complex_valid, 1);
}

TEST(DiffractionCorrection, DivideThenMultiplyRestoresTheResponse) {
  auto record = std::make_unique<DriverRecord>();
  float d_db[kDriverCurvePoints];
  float d_phase[kDriverCurvePoints];
  for (int32_t i = 0; i < kDriverCurvePoints; ++i) {
    record->curves.spl_db[i] = 85.0f + 10.0f * std::sin(0.01f * float(i));
    record->curves.spl_phase[i] = -170.0f + 0.4f * float(i);
    d_db[i] = -6.0f + 0.01f * float(i);
    d_phase[i] = 60.0f * std::cos(0.02f * float(i));
  }
  auto original = std::make_unique<DriverRecord>(*record);
  ApplyDiffractionToSpl(*record, d_db, d_phase, true);
  EXPECT_NEAR(record->curves.spl_db[0], original->curves.spl_db[0] + 6.0f, 1e-3);
  ApplyDiffractionToSpl(*record, d_db, d_phase, false);
  for (int32_t i = 0; i < kDriverCurvePoints; ++i) {
    EXPECT_NEAR(record->curves.spl_db[i], original->curves.spl_db[i], 1e-3) << i;
    EXPECT_NEAR(record->curves.spl_phase[i], original->curves.spl_phase[i], 1e-2) << i;
  }
}

}  // namespace
}  // namespace kv
