// One point of the DEL sweep at a time, on the meshed duct (0.2 x 0.2 m, eight layers of
// 0.125 m, 36 nodes): each row of the constants table against the tests' own double-precision
// wedge assembly and complex solve (the 4.5 on both parts of the system, the a_i^2 left
// unscaled, b = 0.00125 for the hard finishes, the 1e-10 Flat floor, the field on +-1, the
// box's 1/16 and 1/72 sums and its compliance 7.161452e-6 V), and the edge cases: the
// 1 ms drive at 250 Hz, p = 0 in Flat, no data at the last point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <vector>

#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_services.h"
#include "numerics/constants.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "room/del/del_floor_plan.h"
#include "room/del/del_mesher.h"
#include "room/del/del_sweep.h"
#include "room/del/del_wedge_element.h"
#include "room/del/tests/del_sweep_support.h"
#include "room/del/tests/del_test_support.h"
#include "room/fem/fem_assembly.h"
#include "room/fem/fem_sweep.h"
#include "room/fem/room_text_rows.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::del_sweep_test {
namespace {

using del_sweep_support::Damping;
using del_sweep_support::Matrices;
using del_test::Speakers;
using cd = std::complex<double>;

class DelSweepPoint : public del_test::DelMeshedWithRecordTest {
 protected:
  void SetUp() override {
    DelMeshedWithRecordTest::SetUp();
    SetDriverText(*record_, kFieldRearQb, "7");
    FemSourceMode[1] = kFemSourceFlat;
    FemInteriorFinish = 0;
    ASSERT_NO_FATAL_FAILURE(MeshDuct());
  }
  void TearDown() override {
    FemSourceMode[1] = 0;
    FemInteriorFinish = 0;
    DelMeshedWithRecordTest::TearDown();
  }
  static void MeshDuct() {
    ASSERT_NO_FATAL_FAILURE(
        del_test::MeshPlan({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, "0.2", "0.2", "0.125"));
    ASSERT_EQ(DelModel->nodeCount, 36);
  }
  // The job of the record as it stands, its first grid point at f.
  static FemSweepJob Job(float f) {
    EXPECT_EQ(AssembleDelGlobalMatrices(), 0);
    LoadDelAbsorptionCoefficients();
    FemSpeakerSlots slots;
    EXPECT_EQ(ReadFemSpeakerSlots(&DelModel->speakerNodeTexts[0][0],
                                  sizeof DelModel->speakerNodeTexts[0], DelModel->nodeCount,
                                  FemSpeakerMessages{"Node 1 Assigned Incorrectly AA",
                                                     FemMessageOwner::Frame, FemMessageOwner::Frame},
                                  slots),
              0);
    RoomFrequencyGrid grid;
    grid.frequency[0] = f;
    grid.frequency[1] = f * 1.01f;
    return MakeDelSweepJob(grid, slots);
  }
};

double Db(cd p, double floor) {
  return 10.0 * std::log10(std::norm(p) + floor);
}

// A level in dB against another, as the ratio of the amplitudes.
void ExpectLevel(float level, double truth, const char* what) {
  EXPECT_NEAR(std::pow(10.0, (double(level) - truth) / 20.0), 1.0, 2e-3)
      << what << ": " << level << " against " << truth;
}

TEST_F(DelSweepPoint, EachConstantAgainstADoublePrecisionSolve) {
  const int32_t n = 36;
  const Matrices exact = del_sweep_support::AssembleExact(n, DelModel->elementCount);
  // Absorption large enough to show how a_i^2 enters: 0.3 at the floor nodes, 0.001 elsewhere.
  for (int32_t i = 0; i < 4; ++i) FormatAbsorptionRow(DelModel->absorptionRows[i], i, 0.3f);
  std::vector<double> absorption(size_t(n), 0.001);
  for (int32_t i = 0; i < 4; ++i) absorption[size_t(i)] = 0.3;
  DelModel->speakerDelays[0] = 0.3f;
  DelModel->speakerDelays[1] = 1.1f;
  DelModel->mikeNode = 33;

  struct Case {
    const char* name;
    int32_t finish;
    int32_t mode;
    double a, b;  // the finish's damping by hand: a K + (b / omega) M
    int32_t slots;  // 2: "0" and "-5" delayed; 4 or 9: the box's first slots
  };
  const Case cases[] = {
      {"Soft, Flat", 0, kFemSourceFlat, 0.06, 0.05, 2},
      {"Medium, Flat", 1, kFemSourceFlat, 0.03, 0.005, 2},
      {"Hard, Flat (b 0.00125)", 2, kFemSourceFlat, 0.01, 0.00125, 2},
      {"Steel, Flat (b 0.00125)", 3, kFemSourceFlat, 0.003, 0.00125, 2},
      {"Future Use: absorption only", 4, kFemSourceFlat, 0.0, 0.0, 2},
      {"My Enclosure, four slots", 0, kFemSourceMyEnclosure, 0.0, 0.0, 4},
      {"My Enclosure, nine slots", 0, kFemSourceMyEnclosure, 0.0, 0.0, 9},
  };
  for (const float f : {37.0f, 97.0f}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << " at " << f << " Hz");
      FemInteriorFinish = c.finish;
      FemSourceMode[1] = c.mode;
      if (c.slots == 2)
        Speakers({"0", "-5"});
      else if (c.slots == 4)
        Speakers({"0", "1", "2", "3"});
      else
        Speakers({"0", "1", "2", "3", "4", "5", "6", "7", "8"});
      const FemSweepJob job = Job(f);
      RoomSweepPoint point;
      ASSERT_TRUE(SolveFemSweepPoint(job, 0, point));

      const double omega = kv::kExactTwoPi * f;
      const bool box = c.mode == kFemSourceMyEnclosure;
      std::vector<cd> source(size_t(n), 0.0);
      Damping damping;
      if (box) {
        damping.a = 1.0 / (5.0 * 7.0 + 0.001) + 0.0001;  // beta of Qb 7
        damping.b = 0.00001;
        for (int32_t k = 0; k < c.slots; ++k) source[size_t(k)] = 1.0;
        // The delays apply in every mode: slots 1 and 2 keep their 0.3 and 1.1 ms.
        source[0] = std::polar(1.0, -omega * 0.3e-3);
        source[1] = std::polar(1.0, -omega * 1.1e-3);
      } else {
        damping = {c.a, c.b / omega, &absorption};
        source[0] = std::polar(1.0, -omega * 0.3e-3);
        source[5] = -std::polar(1.0, -omega * 1.1e-3);
      }
      const std::vector<cd> p = del_sweep_support::SolveExact(exact, f, damping, source);
      ASSERT_EQ(p.size(), size_t(n));

      // The field on +-1: the largest magnitude at 1, each sign by the phase rule.
      double largest = 0.0;
      for (const cd& v : p) largest = std::max(largest, std::abs(v));
      ASSERT_EQ(point.nodeValues.size(), size_t(n));
      for (int32_t i = 0; i < n; ++i) {
        const cd v = p[size_t(i)];
        EXPECT_NEAR(std::fabs(point.nodeValues[size_t(i)]), std::abs(v) / largest, 2e-3) << i;
        // The sign where the phase is clear of 0 and pi: + below the real axis.
        if (std::fabs(v.imag()) > 1e-3 * std::abs(v)) {
          EXPECT_EQ(point.nodeValues[size_t(i)] > 0.0f, v.imag() < 0.0) << "node " << i;
        }
      }
      if (!box) {
        ExpectLevel(point.curves[0], Db(p[33], 1e-10), "microphone");
        ExpectLevel(point.curves[1], Db(p[0], 1e-9), "slot 1");
        ExpectLevel(point.curves[2], Db(p[5], 1e-9), "slot 2");
        for (int32_t k = 0; k < kRoomSweepCurves; ++k) EXPECT_EQ(point.written[k], k <= 2) << k;
        EXPECT_EQ(FemSweepPointTitle(point).rfind("Delaunay 3D Frequency Response, Fr = ", 0), 0u)
            << FemSweepPointTitle(point);
        continue;
      }
      // The box: the first four with weight 1/16, or the first eight of nine with 1/72.
      const int32_t summed = c.slots == 9 ? 8 : 4;
      const double weight = c.slots == 9 ? 1.0 / 72.0 : 1.0 / 16.0;
      cd sum = 0.0;
      for (int32_t k = 0; k < summed; ++k) sum += p[size_t(k)];
      const double x = -omega * 1.18 * sum.real() * weight;
      const double r = -omega * 1.18 * sum.imag() * weight;
      EXPECT_NEAR(point.curves[6] / (0.001 * x), 1.0, 2e-3);
      EXPECT_NEAR(point.curves[7] / (0.001 * r), 1.0, 5e-3);
      const double volume = 0.2 * 0.2 * 1.0;
      EXPECT_NEAR(point.curves[8] / (0.001 / (omega * volume * 7.161452e-6)), 1.0, 1e-3);
      for (int32_t k = 0; k < kRoomSweepCurves; ++k)
        EXPECT_EQ(point.written[k], k >= 6 && k <= 8) << k;
      EXPECT_NE(FemSweepPointTitle(point).find(", Re = "), std::string::npos)
          << FemSweepPointTitle(point);
    }
  }
}

// Slot 1 "0" with 1 ms at 250 Hz: the drive cos(pi / 2) - j sin(pi / 2), -j; an antiphase
// slot the negative. Flat with no drive at all: p = 0 gives 10 log10(1e-10) = -100 dB.
TEST_F(DelSweepPoint, DrivesAndTheFlatFloor) {
  Speakers({"0", "-7"});
  DelModel->speakerDelays[0] = 1.0f;
  DelModel->speakerDelays[1] = 1.0f;
  DelModel->mikeNode = 20;
  RoomSweepPoint point;
  ASSERT_TRUE(SolveFemSweepPoint(Job(250.0f), 0, point));
  const ComplexPair* s = RoomMatrices.complexSource;
  EXPECT_NEAR(s[0].re, 0.0, 1e-5);
  EXPECT_NEAR(s[0].im, -1.0, 1e-5);
  EXPECT_NEAR(s[7].re, 0.0, 1e-5);
  EXPECT_NEAR(s[7].im, 1.0, 1e-5);
  EXPECT_EQ(s[3].re, 0.0f);

  Speakers({});
  ASSERT_TRUE(SolveFemSweepPoint(Job(250.0f), 0, point));
  EXPECT_FLOAT_EQ(point.curves[0], -100.0f);
}

// My Room, My Woofer and My System where their data give nothing (beyond the data's span, as at
// the last grid point): -120 dB. Within it, p times the data (My Room also times 10^(-E/20)).
TEST_F(DelSweepPoint, SourceModesReadTheirDataAtTheFrequency) {
  Speakers({"0"});
  DelModel->mikeNode = 35;
  SetDriverText(*record_, kFieldEfficiency, "86");
  struct Case {
    int32_t mode;
    cd factor;
  };
  const double e = std::pow(10.0, -86.0 / 20.0);
  const Case cases[] = {{kFemSourceMyRoom, cd(0.5, -0.25) * e},
                        {kFemSourceMyWoofer, cd(-1.5, 2.0)},
                        {kFemSourceMySystem, cd(0.5, -0.25)}};
  RoomSweepPoint flat;
  FemSourceMode[1] = kFemSourceFlat;
  ASSERT_TRUE(SolveFemSweepPoint(Job(60.0f), 0, flat));
  const double p2 = std::pow(10.0, flat.curves[0] / 10.0) - 1e-10;  // |p_mike|^2
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    FemSourceMode[1] = c.mode;
    FemSweepJob job = Job(60.0f);
    job.transfer = {{40.0f, 80.0f}, {{0.5f, -0.25f}, {0.5f, -0.25f}}};
    job.driver = {{40.0f, 80.0f}, {{-1.5f, 2.0f}, {-1.5f, 2.0f}}};
    job.efficiencyDb = 86.0f;
    RoomSweepPoint point;
    ASSERT_TRUE(SolveFemSweepPoint(job, 0, point));
    EXPECT_NEAR(point.curves[0], 10.0 * std::log10(p2 * std::norm(c.factor) + 1e-12), 0.01);
    ASSERT_TRUE(SolveFemSweepPoint(job, 1, point));  // 60.6 Hz: still inside
    job.frequency[1] = 81.0f;                        // beyond the data
    ASSERT_TRUE(SolveFemSweepPoint(job, 1, point));
    EXPECT_FLOAT_EQ(point.curves[0], -120.0f);
  }
}

}  // namespace
}  // namespace kv::del_sweep_test
