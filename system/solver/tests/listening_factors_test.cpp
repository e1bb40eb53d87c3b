// The listening-point factors against free-field closed forms (a point source, two point
// sources and their nulls, a piston's and a uniform line's directivity), against the mean of
// the diffraction sums the test forms itself, and the geometry step's divide and multiply.
#include "system/solver/listening_factors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "numerics/constants.h"
#include "store/cad_store.h"
#include "system/solver/system_network.h"
#include "system/solver/tests/listening_fixture.h"

namespace kv::solver_test {
namespace {

using Factors = ListeningTest;

// On axis with the slot at the pivot: w = 100 / (d/10 cm) and the path delay of d, by mode.
TEST_F(Factors, PointSourceOnAxisByDelayMode) {
  struct Case {
    int32_t mode;
    int32_t distance_mm;
    double f;
  };
  const Case cases[] = {{1, 1000, 100.0},  {1, 1000, 4000.0}, {1, 2000, 9000.0}, {1, 250, 15000.0},
                        {2, 1000, 3000.0}, {2, 3000, 9000.0}, {0, 1000, 5000.0}, {0, 40, 20000.0}};
  PlaceSlot(1, 250.0f, 550.0f);
  for (const Case& c : cases) {
    AcousticDelayMode() = c.mode;
    ListeningDistanceMm() = c.distance_mm;
    const Cd e = AsCd(ComputeDriverDirectResponse(float(c.f), 1, 0));
    const double d_cm = c.distance_mm / 10.0;
    if (c.mode == 0) {
      EXPECT_NEAR(e.real(), 1.0, 1e-6) << c.f;
      EXPECT_NEAR(e.imag(), 0.0, 1e-6) << c.f;
      continue;
    }
    EXPECT_NEAR(std::abs(e), 100.0 / d_cm, 1e-4 * 100.0 / d_cm) << c.mode << " " << c.f;
    const double phase =
        c.mode == 1 ? -kv::kExactTwoPi * c.f * (c.distance_mm / 1000.0) / 344.0 : 0.0;
    EXPECT_LT(PhaseDifference(e, std::polar(1.0, phase)), 0.01) << c.mode << " " << c.f;
  }
}

// Two point sources fed by one node, 20 cm apart vertically, heard 30 degrees above the axis at
// 1 m: the slot voltages times their factors add as e^(-jkr1)/r1 + e^(-jkr2)/r2, and every null
// falls where the path difference is an odd number of half waves.
TEST_F(Factors, TwoPointSourcesAddWithTheirPathDelays) {
  AddInput(1);
  AddR(1, 0, 8);
  AddR(1, 0, 8);
  AddGround(0);
  SetTrace(0, "1");
  SetTrace(1, "1");
  PlaceSlot(1, 250.0f, 450.0f);
  PlaceSlot(2, 250.0f, 650.0f);
  ListeningVertical() = 120;
  const double b = 30.0 / kFrontPanelDegree;
  const double ly = 55.0 + 100.0 * std::sin(b), lz = 100.0 * std::cos(b);
  const double r1 = std::hypot(ly - 45.0, lz), r2 = std::hypot(ly - 65.0, lz);
  const double u = 4.0 / 4.001;  // 4 ohm behind the 0.001 ohm source
  ASSERT_EQ(PrepareSystemNetwork(), 0);
  std::vector<double> got(kGridPoints), want(kGridPoints);
  for (int32_t i = 0; i < kGridPoints; i++) {
    ASSERT_EQ(SolveNetworkAtGridPoint(i), kBinSolved);
    const float f = FrequencyGrid[i];
    const Cd sum = AsCd(SlotTraceVoltage(1)) * AsCd(ComputeDriverDirectResponse(f, 1, 0)) +
                   AsCd(SlotTraceVoltage(2)) * AsCd(ComputeDriverDirectResponse(f, 2, 0));
    got[i] = Db(sum);
    want[i] = Db(u * (PointSource(f, r1) + PointSource(f, r2)));
  }
  const double top = *std::max_element(want.begin(), want.end());
  for (int32_t i = 0; i < kGridPoints; i++)
    if (want[i] > top - 40.0) {
      ASSERT_NEAR(got[i], want[i], 0.01) << FrequencyGrid[i] << " Hz";
    }
  const double dr_m = std::abs(r1 - r2) / 100.0;
  int32_t nulls = 0;
  for (int32_t n = 0;; n++) {
    const double fn = (2 * n + 1) * 344.0 / (2.0 * dr_m);
    if (fn > FrequencyGrid[kGridPoints - 2]) break;
    bool found = false;
    for (int32_t i = 1; i + 1 < kGridPoints; i++) {
      const bool minimum = got[i] < got[i - 1] && got[i] < got[i + 1];
      const double step = FrequencyGrid[i + 1] - FrequencyGrid[i];
      if (minimum && std::abs(FrequencyGrid[i] - fn) <= step) found = true;
    }
    EXPECT_TRUE(found) << "null " << n << " at " << fn << " Hz";
    nulls++;
  }
  EXPECT_GE(nulls, 5);
}

// Two slots on one axis 10 cm apart in depth, the nearer delayed by 10 cm of air through a
// "T" block: the sum is flat. A phase lead for the longer path would dip by 26 dB at 860 Hz.
TEST_F(Factors, PathPhaseIsADelayLikeTheTBlock) {
  const float delay_ms = float(0.1 / 344.0 * 1000.0);
  AddInput(1);
  const int32_t t = AddElement(kCadSuperComponent, 1, 2,
                               {{0, 1.0f}, {1, 1.0f}, {2, 0.001f}, {11, delay_ms}, {12, 0.0f}});
  for (int32_t i = 0; i < kGridPoints; i++) CadValueRecords[t]->transfer_real[i] = 1.0f;
  AddR(2, 0, 8);
  AddR(1, 0, 8);
  AddGround(0);
  SetTrace(0, "2");
  SetTrace(1, "1");
  PlaceSlot(1, 250.0f, 550.0f, 0.0f);
  PlaceSlot(2, 250.0f, 550.0f, 100.0f);
  const double flat = 20.0 * std::log10(100.0 / 100.0 + 100.0 / 110.0);
  ASSERT_EQ(PrepareSystemNetwork(), 0);
  double mirrored_at_860 = 0.0, nearest = 1e9;
  for (int32_t i = 0; i < kGridPoints; i++) {
    const float f = FrequencyGrid[i];
    if (f < 20.0f || f > 20000.0f) continue;
    ASSERT_EQ(SolveNetworkAtGridPoint(i), kBinSolved);
    const Cd u1 = AsCd(SlotTraceVoltage(1)), u2 = AsCd(SlotTraceVoltage(2));
    const Cd e1 = AsCd(ComputeDriverDirectResponse(f, 1, 0));
    const Cd e2 = AsCd(ComputeDriverDirectResponse(f, 2, 0));
    ASSERT_NEAR(Db(u1 * e1 + u2 * e2), flat, 0.05) << f << " Hz";
    if (std::abs(f - 860.0) < nearest) {
      nearest = std::abs(f - 860.0);
      mirrored_at_860 = Db(u1 * std::conj(e1) + u2 * std::conj(e2));
    }
  }
  EXPECT_LT(mirrored_at_860, flat - 20.0);
}

// A 25 cm piston at 5 m: the 81-point circle follows 2 J1(x)/x, x = ka sin(theta), within
// 0.15 dB up to x = 2, where it reads -4.71 dB against the piston's -4.78.
TEST_F(Factors, PistonCircleFollowsTheBesselDirectivity) {
  SourceModel() = 1;
  ListeningDistanceMm() = 5000;
  SetSizes(0, "25");
  PlaceSlot(1, 250.0f, 550.0f);
  const double a = 12.5;
  auto level = [&](double f, int32_t h) {
    ListeningHorizontal() = h;
    const double off = std::abs(AsCd(ComputeDriverDirectResponse(float(f), 1, 0)));
    ListeningHorizontal() = 90;
    return 20.0 * std::log10(off / std::abs(AsCd(ComputeDriverDirectResponse(float(f), 1, 0))));
  };
  int32_t checked = 0;
  for (const double f : {300.0, 800.0, 1400.0, 2000.0, 3000.0, 4500.0}) {
    for (int32_t h = 91; h <= 180; h++) {
      const double x = WaveNumberCm(f) * a * std::sin((h - 90) / kFrontPanelDegree);
      if (x > 2.0) break;
      const double piston = 20.0 * std::log10(2.0 * std::cyl_bessel_j(1.0, x) / x);
      ASSERT_NEAR(level(f, h), piston, 0.15) << f << " Hz, " << h << " deg";
      checked++;
    }
  }
  EXPECT_GT(checked, 100);
  const double theta = 30.0 / kFrontPanelDegree;
  const double f2 =
      2.0 / (a * std::sin(theta)) * kSoundSpeedCm / kv::kExactTwoPi;  // x = 2 at 120 deg
  EXPECT_NEAR(20.0 * std::log10(2.0 * std::cyl_bessel_j(1.0, 2.0) / 2.0), -4.78, 0.01);
  EXPECT_NEAR(level(f2, 120), -4.71, 0.02);
}

// The same piston tilted by t (horizontal rotation or vertical tilt, the placement's degrees of
// 57.2895 per radian) and heard on axis: its points lie px sin(t) deeper, so it reads as the
// untilted piston heard t off axis, 2 J1(x)/x with x = ka sin(t), within 0.15 dB up to x = 2.
TEST_F(Factors, TiltedPistonOnAxisFollowsTheBesselOfItsTilt) {
  SourceModel() = 1;
  ListeningDistanceMm() = 5000;
  SetSizes(0, "25");
  const double a = 12.5;
  int32_t checked = 0;
  for (const bool vertical : {false, true})
    for (const float tilt : {10.0f, 25.0f, -40.0f}) {
      for (const double f : {500.0, 1500.0, 3000.0}) {
        const double x = WaveNumberCm(f) * a * std::abs(std::sin(tilt / 57.2895));
        if (x > 2.0) continue;
        PlaceSlot(1, 250.0f, 550.0f);
        const double straight = std::abs(AsCd(ComputeDriverDirectResponse(float(f), 1, 0)));
        PlaceSlot(1, 250.0f, 550.0f, 0.0f, vertical ? tilt : 0.0f, vertical ? 0.0f : tilt);
        const double tilted = std::abs(AsCd(ComputeDriverDirectResponse(float(f), 1, 0)));
        EXPECT_NEAR(20.0 * std::log10(tilted / straight),
                    20.0 * std::log10(2.0 * std::cyl_bessel_j(1.0, x) / x), 0.15)
            << (vertical ? "vertical " : "horizontal ") << tilt << " deg, " << f << " Hz";
        checked++;
      }
    }
  EXPECT_GE(checked, 12);
}

// A sweep reads each driver once and its readings end with it: moved and resized between two
// sweeps (and outside any), the driver is heard at its new place and size, in a nested sweep as
// in the outer one.
TEST_F(Factors, ASweepsReadingsOfTheDriversEndWithIt) {
  auto r_cm = [](float x_mm, float y_mm) {
    const MicrophoneCm l = ComputeMicrophonePosition();
    return std::sqrt(std::pow(l.x - x_mm / 10.0, 2) + std::pow(l.y - y_mm / 10.0, 2) +
                     l.z * l.z);
  };
  ListeningVertical() = 70;
  auto heard_cm = [] { return 100.0 / std::abs(AsCd(ComputeDriverDirectResponse(800.0f, 1, 0))); };
  PlaceSlot(1, 250.0f, 550.0f);
  {
    const ListeningFactorSweep sweep;
    EXPECT_NEAR(heard_cm(), r_cm(250.0f, 550.0f), 1e-4);
    const ListeningFactorSweep nested;
    EXPECT_NEAR(heard_cm(), r_cm(250.0f, 550.0f), 1e-4);
  }
  PlaceSlot(1, 100.0f, 200.0f);
  EXPECT_NEAR(heard_cm(), r_cm(100.0f, 200.0f), 1e-4);
  {
    const ListeningFactorSweep sweep;
    EXPECT_NEAR(heard_cm(), r_cm(100.0f, 200.0f), 1e-4);
    for (const int32_t v : {40, 90, 150}) {  // a sweep changes the direction at every step
      ListeningVertical() = v;
      EXPECT_NEAR(heard_cm(), r_cm(100.0f, 200.0f), 1e-4) << v;
    }
  }
  // A size read in one sweep is not the next one's: the 25 cm piston's first null at 3 kHz,
  // 30 degrees off, is gone when the driver shrinks to 2 cm (2 J1(x)/x, x = 0.31: -0.1 dB).
  SourceModel() = 1;
  ListeningDistanceMm() = 5000;
  ListeningVertical() = 120;
  PlaceSlot(1, 250.0f, 550.0f);
  const double x_null = 3.8317;  // the first zero of J1
  const float f_null =
      float(x_null / (WaveNumberCm(1.0) * 12.5 * std::sin(30.0 / kFrontPanelDegree)));
  auto relative_db = [&] {
    const double off = std::abs(AsCd(ComputeDriverDirectResponse(f_null, 1, 0)));
    ListeningVertical() = 90;
    const double on = std::abs(AsCd(ComputeDriverDirectResponse(f_null, 1, 0)));
    ListeningVertical() = 120;
    return 20.0 * std::log10(off / on);
  };
  SetSizes(0, "25");
  {
    const ListeningFactorSweep sweep;
    EXPECT_LT(relative_db(), -20.0);
  }
  SetSizes(0, "2");
  {
    const ListeningFactorSweep sweep;
    const double x = x_null / 12.5;
    EXPECT_NEAR(relative_db(), 20.0 * std::log10(2.0 * std::cyl_bessel_j(1.0, x) / x), 0.05);
  }
}

// In a sweep a piston's point paths are kept for the listening point they were taken toward and
// reused at every frequency there. Asked in the power page's order (every frequency at one
// direction, then the next, the distance and the delay mode changing between), each factor is
// still the 25 cm piston's at that point: |F| r / 100 = 2 J1(x)/x with x = ka sin(theta) within
// 0.15 dB, and the phase the centre path's delay k (r - v) (v the reference path of the delay
// mode) within 0.12 rad, the piston's own near-field phase at 3 m being below 0.07.
TEST_F(Factors, ASweepsPistonPathsFollowTheListeningPoint) {
  SourceModel() = 1;
  SetSizes(0, "25");
  PlaceSlot(1, 250.0f, 550.0f);
  const double a = 12.5;
  struct Direction {
    int32_t horizontal, vertical, distance_mm, delay_mode;
  };
  const Direction directions[] = {{90, 90, 5000, 1},  {112, 90, 5000, 1}, {125, 90, 5000, 1},
                                  {112, 90, 3000, 1}, {112, 90, 3000, 2}, {90, 70, 3000, 2},
                                  {90, 90, 3000, 1},  {125, 90, 5000, 1}};
  const ListeningFactorSweep sweep;
  int32_t checked = 0;
  for (const Direction& d : directions) {
    ListeningHorizontal() = d.horizontal;
    ListeningVertical() = d.vertical;
    ListeningDistanceMm() = d.distance_mm;
    AcousticDelayMode() = d.delay_mode;
    const MicrophoneCm l = ComputeMicrophonePosition();
    const double lateral = std::hypot(l.x - 25.0, l.y - 55.0);
    const double r = std::hypot(lateral, l.z);
    const double v = d.delay_mode == 2 ? l.z : 0.0;
    for (const double f : {500.0, 1500.0, 3000.0}) {
      const double x = WaveNumberCm(f) * a * lateral / r;
      if (x > 2.0) continue;
      const Cd factor = AsCd(ComputeDriverDirectResponse(float(f), 1, 0));
      const double piston = x > 0.0 ? 2.0 * std::cyl_bessel_j(1.0, x) / x : 1.0;
      EXPECT_NEAR(20.0 * std::log10(std::abs(factor) * r / 100.0), 20.0 * std::log10(piston), 0.15)
          << d.horizontal << "/" << d.vertical << " deg, " << d.distance_mm << " mm, " << f
          << " Hz";
      EXPECT_NEAR(std::arg(factor * std::exp(Cd(0.0, WaveNumberCm(f) * (r - v)))), 0.0, 0.12)
          << d.horizontal << "/" << d.vertical << " deg, " << d.distance_mm << " mm, " << f
          << " Hz";
      checked++;
    }
  }
  EXPECT_EQ(checked, 18);
}

// A ribbon 1 cm wide and 10 cm high at 5 m, in the vertical plane: the uniform line of the
// whole height, sin x / x with x = k (H/2) sin(theta), within 0.25 dB up to x = 2.
TEST_F(Factors, RibbonFollowsTheUniformLineOfItsHeight) {
  SourceModel() = 1;
  ListeningDistanceMm() = 5000;
  SetSizes(4, "25", "1", "10");
  PlaceSlot(3, 250.0f, 550.0f);
  auto level = [&](double f, int32_t v) {
    ListeningVertical() = v;
    const double off = std::abs(AsCd(ComputeDriverDirectResponse(float(f), 3, 4)));
    ListeningVertical() = 90;
    return 20.0 * std::log10(off / std::abs(AsCd(ComputeDriverDirectResponse(float(f), 3, 4))));
  };
  int32_t checked = 0;
  for (const double f : {1000.0, 3000.0, 5000.0, 8000.0, 12000.0}) {
    for (int32_t v = 91; v <= 180; v++) {
      const double x = WaveNumberCm(f) * 5.0 * std::sin((v - 90) / kFrontPanelDegree);
      if (x > 2.0) break;
      ASSERT_NEAR(level(f, v), 20.0 * std::log10(std::sin(x) / x), 0.25) << f << " Hz, " << v;
      checked++;
    }
  }
  EXPECT_GT(checked, 50);
}

// The diffraction factor is the mean of the sums over the piston grid, each relative to its
// direct term 2 / r0, the points enumerated here by the rule: the circle inside 0.98 of its radius, the ribbon's whole rectangle; the calculator's
// directivity option does not reach it.
TEST_F(Factors, DiffractionFactorIsTheMeanOverThePistonGrid) {
  struct Case {
    bool ribbon;
    int32_t segments;
    int32_t count;  // -1: not stated
  };
  const Case cases[] = {{false, 0, 1}, {true, 0, 9},   {false, 1, -1},
                        {true, 1, -1}, {false, 3, -1}, {true, 3, -1}};
  ListeningVertical() = 110;
  ListeningHorizontal() = 100;
  ListeningSphericalFlag = 1;
  PlaceSlot(2, 180.0f, 320.0f);
  for (const Case& c : cases) {
    SetPistonSegments(c.segments);
    const float m = float(c.segments + 2);
    std::vector<std::pair<float, float>> points;
    if (c.ribbon) {
      SetSizes(4, "10", "2", "12");
      const float hw = 1.0f, hh = 6.0f;
      for (float x = -hw; x <= hw; x += 2.0f * hw / m)
        for (float y = -hh; y <= hh; y += 2.0f * hh / m) points.push_back({x, y});
    } else {
      SetSizes(4, "16");
      const float r = 8.0f;
      for (float x = -r; x < 1.1f * r; x += 2.0f * r / m)
        for (float y = -r; y < 1.1f * r; y += 2.0f * r / m)
          if (std::sqrt(x * x + y * y + 1e-7f) <= 0.98f * r) points.push_back({x, y});
    }
    if (c.count >= 0) {
      EXPECT_EQ(int32_t(points.size()), c.count);
    }
    const MicrophoneCm l = ComputeMicrophonePosition();
    for (const int32_t bin : {0, 300, 520, 749}) {
      for (const int32_t directivity : {0, 1}) {
        DiffractionOptions.directivity = directivity;
        const Cd got = AsCd(ComputeDriverDiffractedResponse(bin, 2, 4));
        EXPECT_EQ(DiffractionOptions.directivity, directivity);
        const BafflePointBlock mk = BaffleRecord->points[kBaffleMicPoint];
        EXPECT_NEAR(mk.x, l.x, 1e-4);
        EXPECT_NEAR(mk.y, l.y, 1e-4);
        EXPECT_NEAR(mk.z, l.z, 1e-4);
        DiffractionOptions.directivity = 0;
        Cd sum = 0.0;
        for (const auto& [x, y] : points) {
          DiffractionAccumulator = {};
          SumBaffleDiffractionAt(18.0f + x, 32.0f + y, bin);
          const double r0 = 0.01 * std::sqrt(std::pow(l.x - 18.0 - x, 2) +
                                             std::pow(l.y - 32.0 - y, 2) + l.z * l.z);
          sum += Cd(DiffractionAccumulator.re, DiffractionAccumulator.im) * (0.5 * r0);
        }
        const Cd want = sum / double(points.size());
        EXPECT_LT(std::abs(got - want), 1e-6 * std::abs(want))
            << (c.ribbon ? "ribbon" : "circle") << " N=" << c.segments << " bin " << bin;
      }
    }
  }
}

// Both factors hear the one listening point the front panel draws, also off both axes on the
// sphere: E's level places it, MK of F holds it.
TEST_F(Factors, BothFactorsUseTheFrontPanelsListeningPoint) {
  ListeningSphericalFlag = 1;
  ListeningVertical() = 120;
  ListeningHorizontal() = 120;
  const MicrophoneCm l = ComputeMicrophonePosition();
  const float spots[3][3] = {
      {250.0f, 550.0f, 0.0f}, {80.0f, 120.0f, 30.0f}, {400.0f, 700.0f, -40.0f}};
  for (const auto& s : spots) {
    PlaceSlot(1, s[0], s[1], s[2]);
    const double r = std::sqrt(std::pow(l.x - s[0] / 10.0, 2) + std::pow(l.y - s[1] / 10.0, 2) +
                               std::pow(l.z + s[2] / 10.0, 2));
    const double heard = 100.0 / std::abs(AsCd(ComputeDriverDirectResponse(1000.0f, 1, 0)));
    EXPECT_NEAR(heard, r, 1e-4);
  }
  SetSizes(0, "20");
  BaffleRecord->points[kBaffleMicPoint] = {};
  ComputeDriverDiffractedResponse(100, 1, 0);
  EXPECT_NEAR(BaffleRecord->points[kBaffleMicPoint].x, l.x, 1e-4);
  EXPECT_NEAR(BaffleRecord->points[kBaffleMicPoint].y, l.y, 1e-4);
  EXPECT_NEAR(BaffleRecord->points[kBaffleMicPoint].z, l.z, 1e-4);
}

// Words out of the dialog's ranges count as clamped; no distance is 0; sizes that do not parse
// or are negative count 0, which makes PISTON equal POINT; the port and unknown slots give 0.
TEST_F(Factors, BadWordsAndTextsAreClampedOrCountZero) {
  PlaceSlot(1, 250.0f, 550.0f, -1.0f);
  struct Words {
    int32_t v, h, d, mode, model;
  };
  const std::pair<Words, Words> clamps[] = {
      {{-5, 90, 1000, 1, 0}, {0, 90, 1000, 1, 0}},  {{90, 200, 1000, 1, 0}, {90, 180, 1000, 1, 0}},
      {{90, 90, 0, 1, 0}, {90, 90, 1, 1, 0}},       {{90, 90, 9000, 1, 0}, {90, 90, 5000, 1, 0}},
      {{100, 80, 700, 7, 0}, {100, 80, 700, 2, 0}}, {{100, 80, 700, -3, 0}, {100, 80, 700, 0, 0}},
      {{100, 80, 700, 1, 9}, {100, 80, 700, 1, 1}}};
  SetSizes(0, "12");
  auto set = [](const Words& w) {
    ListeningVertical() = w.v;
    ListeningHorizontal() = w.h;
    ListeningDistanceMm() = w.d;
    AcousticDelayMode() = w.mode;
    SourceModel() = w.model;
  };
  for (const auto& [bad, good] : clamps) {
    set(good);
    const ComplexPair want = ComputeDriverDirectResponse(2000.0f, 1, 0);
    set(bad);
    const ComplexPair got = ComputeDriverDirectResponse(2000.0f, 1, 0);
    EXPECT_TRUE(std::isfinite(got.re) && std::isfinite(got.im)) << bad.d;
    EXPECT_EQ(got.re, want.re) << bad.v << " " << bad.h << " " << bad.d << " " << bad.mode;
    EXPECT_EQ(got.im, want.im);
  }
  set({90, 90, 0, 1, 0});  // the listening point 0.1 cm in front, the driver 0.1 cm behind it
  PlaceSlot(1, 250.0f, 550.0f, -1.0f);
  const ComplexPair at = ComputeDriverDirectResponse(500.0f, 1, 0);
  EXPECT_TRUE(std::isfinite(at.re) && std::isfinite(at.im));

  set({110, 70, 1500, 1, 0});
  PlaceSlot(1, 100.0f, 300.0f);
  const Cd point = AsCd(ComputeDriverDirectResponse(6000.0f, 1, 0));
  SourceModel() = 1;
  for (const char* diameter : {"abc", "-25", "", "0"}) {
    SetSizes(0, diameter, "x", "-3");
    const Cd piston = AsCd(ComputeDriverDirectResponse(6000.0f, 1, 0));
    EXPECT_LT(std::abs(piston - point), 1e-5 * std::abs(point)) << "\"" << diameter << "\"";
  }
  SetSizes(0, "20");
  for (const auto& [slot, kind] : {std::pair{1, 6}, {0, 1}, {11, 1}, {1, 7}}) {
    const ComplexPair e = ComputeDriverDirectResponse(1000.0f, slot, kind);
    const ComplexPair f = ComputeDriverDiffractedResponse(100, slot, kind);
    EXPECT_EQ(e.re, 0.0f);
    EXPECT_EQ(e.im, 0.0f);
    EXPECT_EQ(f.re, 0.0f);
    EXPECT_EQ(f.im, 0.0f);
  }
}

// ---- The geometry step --------------------------------------------------------------------
class GeometryStep : public ListeningTest {
 protected:
  void SetUp() override {
    ListeningTest::SetUp();
    for (int32_t k = 0; k <= kDriverSlotCount; k++) {
      DriverRecord& r = RecordOf(k);
      for (int32_t i = 0; i < kGridPoints; i++) {
        r.curves.spl_real[i] = float(std::cos(0.01 * i * (k + 1)) * (1.0 + 0.1 * k));
        r.curves.spl_imag[i] = float(std::sin(0.013 * i + k));
      }
    }
    ListeningVertical() = 105;
    ListeningHorizontal() = 80;
    for (int32_t slot = 1; slot <= 4; slot++) PlaceSlot(slot, 100.0f * slot, 150.0f * slot);
    for (int32_t k = 0; k <= kDriverSlotCount; k++) SetSizes(k, "10");
    AddInput(1);
    AddR(1, 0, 8);
    AddGround(0);
    for (int32_t k = 0; k <= kDriverSlotCount; k++)
      saved_[k] = std::make_unique<DriverRecord>(RecordOf(k));
  }
  void NameDriverSlots() {
    const int32_t e = AddElement(kCadDriver, 1, 0);
    CadElements[e]->driver_kind = 1;
  }
  static void SetSlot(int32_t slot, int32_t kind, int32_t on) {
    SystemDriverSlots.driver_kinds[slot - 1] = kind;
    SystemDriverSlots.on_flags[slot - 1] = on;
  }
  // Record kind k at point i against its saved value times `factor`.
  void ExpectScaled(int32_t k, int32_t i, Cd factor) {
    const Cd was(saved_[k]->curves.spl_real[i], saved_[k]->curves.spl_imag[i]);
    const Cd now(RecordOf(k).curves.spl_real[i], RecordOf(k).curves.spl_imag[i]);
    EXPECT_LT(std::abs(now - was * factor), 1e-5 * std::abs(was * factor) + 1e-7)
        << "kind " << k << " point " << i;
  }
  bool Unchanged(int32_t k) const {
    return std::memcmp(&RecordOf(k), saved_[k].get(), sizeof(DriverRecord)) == 0;
  }
  std::unique_ptr<DriverRecord> saved_[kDriverSlotCount + 1];
};

// The switched-on slots of driver kinds divide their records, two slots of one kind both; the
// multiply puts every record back bit for bit, one hundred times over.
TEST_F(GeometryStep, DividesTheSlotsRecordsAndRestoresThemExactly) {
  NameDriverSlots();
  SetSlot(1, 1, 1);
  SetSlot(2, 1, 1);
  SetSlot(3, 4, 1);
  SetSlot(4, 2, 0);
  SetSlot(5, 0, 1);
  SetSlot(6, 6, 1);
  ApplyListeningGeometryToDrivers(1);
  EXPECT_TRUE(ListeningGeometryCopiesPending());
  for (const int32_t i : {0, 200, 480, 749}) {
    const Cd f1 = AsCd(ComputeDriverDiffractedResponse(i, 1, 1));
    const Cd f2 = AsCd(ComputeDriverDiffractedResponse(i, 2, 1));
    const Cd f3 = AsCd(ComputeDriverDiffractedResponse(i, 3, 4));
    ExpectScaled(1, i, 1.0 / (f1 * f2));
    ExpectScaled(4, i, 1.0 / f3);
  }
  EXPECT_TRUE(Unchanged(0));
  EXPECT_TRUE(Unchanged(2));
  ApplyListeningGeometryToDrivers(0);
  EXPECT_FALSE(ListeningGeometryCopiesPending());
  for (int32_t round = 0; round < 100; round++) {
    ApplyListeningGeometryToDrivers(1);
    ApplyListeningGeometryToDrivers(0);
  }
  for (int32_t k = 0; k <= kDriverSlotCount; k++) EXPECT_TRUE(Unchanged(k)) << "kind " << k;
}

// Without a driver element naming a slot, the current driver takes slot 1's factor whatever
// the ON flags; a multiply without a divide before it multiplies.
TEST_F(GeometryStep, WithoutDriverSlotElementsTheCurrentDriverTakesSlotOne) {
  SetSlot(1, 3, 0);
  SetSlot(2, 1, 1);
  ApplyListeningGeometryToDrivers(0);
  for (const int32_t i : {0, 333, 749})
    ExpectScaled(0, i, AsCd(ComputeDriverDiffractedResponse(i, 1, 0)));
  for (int32_t k = 1; k <= kDriverSlotCount; k++) EXPECT_TRUE(Unchanged(k)) << "kind " << k;
}

// A round driver of diameter 0 is its centre point: its factor is the diffraction of its
// centre (not 0, which silenced it), and the divide and multiply restore its record exactly.
TEST_F(GeometryStep, DriverOfDiameterZeroTakesItsCentresFactor) {
  NameDriverSlots();
  SetSlot(1, 2, 1);
  SetSizes(2, "0");
  saved_[2] = std::make_unique<DriverRecord>(RecordOf(2));
  const Cd f = AsCd(ComputeDriverDiffractedResponse(10, 1, 2));
  const Cd centre = CentreDiffraction(10.0f, 15.0f, 10);
  EXPECT_GT(std::abs(centre), 0.1);
  EXPECT_LT(std::abs(f - centre), 1e-6 * std::abs(centre));
  ApplyListeningGeometryToDrivers(1);
  ExpectScaled(2, 10, 1.0 / centre);
  ApplyListeningGeometryToDrivers(0);
  EXPECT_TRUE(Unchanged(2));
}

}  // namespace
}  // namespace kv::solver_test
