// The U-frame and H-frame members in their linear limit (non-linear options, temperature, Le
// and diffraction off): the system less the driver curve against two sources written here, the
// front opening in phase and the rear one inverted and delayed by the frame's length, with the
// openings' shares from the textbook line; the dipole's peak and null; the terminal as the rear
// opening's share of the response; the input impedance of the driver loaded by its ducts; the
// drivers of a configuration against the physical drivers; the data errors and their
// messages; legends and the type word; the polar run each response call
// starts; and the diffraction disc of the frame's opening.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "baffle/diffraction_sums.h"
#include "enclosure/solver/dipole_families.h"
#include "enclosure/solver/vented_family.h"
#include "enclosure/solver/tests/dipole_fixture.h"
#include "numerics/constants.h"

namespace kv::testing {
namespace {

using Member = int32_t (*)(int32_t);

struct Members {
  DipoleFrame kind;
  Member response, cone, terminal, impedance;
};
const Members kU{DipoleFrame::U, ComputeUDipoleResponseCurves, ComputeUDipoleConeCurves,
                 ComputeUDipoleTerminalCurves, ComputeUDipoleImpedanceCurves};
const Members kH{DipoleFrame::H, ComputeHDipoleResponseCurves, ComputeHDipoleConeCurves,
                 ComputeHDipoleTerminalCurves, ComputeHDipoleImpedanceCurves};

class DipoleFamilyTest : public DipoleTest {};

double Ratio(float db) {
  return std::pow(10.0, double(db) / 20.0);
}

cd Polar(float db, float degrees) {
  return std::polar(Ratio(db), double(degrees) / 57.288);
}

// The input impedance of one driver whose ducts carry the flows of `drivers` drivers: the
// suspension alone (no electrical damping, no radiation term) and the ducts' load, that many
// times over.
// The acoustic impedance one driver's cone moves against in the frame, without the electrical
// damping: its suspension and mass (compliance at the stuffed speed of sound) and the ducts'
// load times the drivers whose flows pass them.
cd ConeAndDucts(const VentedDesign& v, const Members& m, const FrameDesign& frame, double f,
                int32_t drivers) {
  const double sd = ModelSd(v), c = 344.0 - 2.4 * frame.stuffing;
  const double w = kExactTwoPi * f;
  cd load = FrameDuct(frame, RearDuct(m.kind, frame), sd, c, w).zin;
  if (m.kind == DipoleFrame::H) load += FrameDuct(frame, FrontDuct(m.kind, frame), sd, c, w).zin;
  const double mas = v.Mms() / (sd * sd), cas = v.vasLitres * 0.001 / (kRho * c * c);
  const cd branch(std::sqrt(mas / cas) / v.qms, w * mas - 1.0 / (w * cas));
  return branch + double(drivers) * load;
}

double LoadedDriverImpedance(const VentedDesign& v, const Members& m, const FrameDesign& frame,
                             double f, int32_t drivers) {
  const double sd = ModelSd(v), bl = v.Bl();
  return std::abs(v.re + bl * bl / (sd * sd * ConeAndDucts(v, m, frame, f, drivers)));
}

// The peak velocity (m/s) of each cone driven by its share of the input power.
double LoadedConeVelocity(const VentedDesign& v, const Members& m, const FrameDesign& frame,
                          double f, int32_t drivers, double pinShare) {
  const double sd = ModelSd(v), bl = v.Bl();
  const double pg = std::sqrt(2.0 * v.pin * pinShare * v.re) * bl / (v.re * sd);
  return std::abs(pg / (ConeAndDucts(v, m, frame, f, drivers) + bl * bl / (v.re * sd * sd))) / sd;
}

TEST_F(DipoleFamilyTest, SystemLessDriverIsTheTwoSourceDifference) {
  struct Case {
    const Members* members;
    FrameDesign frame;
  };
  const Case cases[] = {
      {&kU, {0.30, 0.40, 0.0, 0.0}},
      {&kU, {0.25, 0.60, 0.0, 0.0}},
      {&kH, {0.30, 0.40, 0.20, 0.0}},
      {&kH, {0.35, 0.70, 0.45, 0.0}},
  };
  const double sd = ModelSd(Woofer());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.members->kind)) + " " + std::to_string(c.frame.length));
    SetFrame(c.frame);
    ASSERT_EQ(c.members->response(0), 0);
    ASSERT_EQ(c.members->response(3), 0);
    const std::vector<float> system = LastCurve(kKindSystemSpl);
    const std::vector<float> driver = LastCurve(kKindDriverSpl);
    const float top = *std::max_element(driver.begin(), driver.end());
    int32_t checked = 0;
    for (int32_t i = 0; i < kGridPoints; i += 3) {
      if (driver[i] < top - 40.0f) continue;
      const double w = kExactTwoPi * FrequencyGrid[i];
      const double front = FrontDuct(c.members->kind, c.frame);
      const double rear = RearDuct(c.members->kind, c.frame);
      const cd mf = FrameDuct(c.frame, front, sd, 344.0, w).share;
      const cd mr = FrameDuct(c.frame, rear, sd, 344.0, w).share;
      const double truth = std::abs(1.0 - mr / mf * std::exp(cd(0.0, -w * c.frame.length / 344.0)));
      ASSERT_NEAR(Ratio(system[i] - driver[i]), truth, 0.003 + 0.003 * truth) << FrequencyGrid[i];
      ++checked;
    }
    EXPECT_GT(checked, 200);
  }
}

TEST_F(DipoleFamilyTest, SymmetricFrameRisesSixDbPerOctaveToItsPeakAndNull) {
  // Equal ducts give equal openings: |1 - e^(-jkd)| with d = 0.4 m, a peak of +6.02 dB at
  // c / 2d = 430 Hz and a null at c / d = 860 Hz.
  SetFrame({0.3, 0.4, 0.2, 0.0});
  ASSERT_EQ(ComputeHDipoleResponseCurves(0), 0);
  ASSERT_EQ(ComputeHDipoleResponseCurves(3), 0);
  const std::vector<float> system = LastCurve(kKindSystemSpl);
  const std::vector<float> driver = LastCurve(kKindDriverSpl);
  auto diff = [&](int32_t i) { return double(system[i] - driver[i]); };
  auto bin = [](double f) {
    int32_t k = 0;
    while (k + 1 < kGridPoints && FrequencyGrid[k + 1] <= f) ++k;
    return k;
  };
  auto extremum = [&](double lo, double hi, bool maximum) {
    int32_t best = bin(lo);
    for (int32_t i = bin(lo); i <= bin(hi); ++i)
      if (maximum ? diff(i) > diff(best) : diff(i) < diff(best)) best = i;
    return best;
  };
  const int32_t peak = extremum(100.0, 700.0, true);
  EXPECT_NEAR(FrequencyGrid[peak], 430.0, 5.0);
  EXPECT_NEAR(diff(peak), 20.0 * std::log10(2.0), 0.02);
  const int32_t null = extremum(600.0, 1200.0, false);
  EXPECT_NEAR(FrequencyGrid[null], 860.0, 5.0);
  EXPECT_LT(diff(null), -25.0);
  // 2 sin(kd / 2) over one octave at 20 and 40 Hz: 6.02 dB less a few thousandths.
  const int32_t a = bin(20.0), b = bin(40.0);
  const double kd = kExactTwoPi * 0.4 / 344.0;
  const double truth = 20.0 * std::log10(std::sin(kd * FrequencyGrid[b] / 2.0) /
                                         std::sin(kd * FrequencyGrid[a] / 2.0));
  EXPECT_NEAR(diff(b) - diff(a), truth, 0.01);
  EXPECT_NEAR(truth, 20.0 * std::log10(FrequencyGrid[b] / FrequencyGrid[a]), 0.03);
}

TEST_F(DipoleFamilyTest, TerminalIsTheRearOpeningsShareOfTheResponse) {
  for (const Members* m : {&kU, &kH}) {
    SCOPED_TRACE(int(m->kind));
    SetFrame({0.3, 0.5, 0.3, 5.0});
    std::vector<float> curves[4], terminal[4];
    const int32_t kinds[4] = {kKindSystemSpl, kKindSystemPhase, kKindDriverSpl, kKindDriverPhase};
    const int32_t codes[4] = {0, 1, 3, 4};
    for (int32_t n = 0; n < 4; ++n) {
      ASSERT_EQ(m->response(codes[n]), 0);
      curves[n] = LastCurve(kinds[n]);
      ASSERT_EQ(m->terminal(n), 0);
      terminal[n] = LastCurve(EnclosureGroupKind(kGroupVent, n));
    }
    for (int32_t i = 1; i < kGridPoints; i += 5) {
      const cd rear = Polar(curves[0][i], curves[1][i]) - Polar(curves[2][i], curves[3][i]);
      if (std::abs(rear) < 1e-3 * Ratio(curves[2][i])) continue;
      ASSERT_NEAR(terminal[2][i], 20.0 * std::log10(std::abs(rear)), 0.02) << FrequencyGrid[i];
      const double turn = std::remainder(terminal[3][i] - std::arg(rear) * 57.288, 360.0);
      ASSERT_NEAR(turn, 0.0, 0.2) << FrequencyGrid[i];
    }
    // The rear opening's air velocity is that SPL's pressure over rho f S (the level of a
    // volume velocity 1 m into half space), as a peak (x 1.414).
    const double s = 0.3 * 0.3;
    for (int32_t i = 0; i < kGridPoints; i += 50) {
      const double v = 1.414 * Ratio(terminal[2][i]) * 2e-5 / (kRho * FrequencyGrid[i] * s);
      EXPECT_NEAR(terminal[1][i], v, 1e-3 * v);
      EXPECT_NEAR(terminal[0][i], 1000.0 * v / (kExactTwoPi * FrequencyGrid[i]), 2e-3 * v * 1000.0);
    }
  }
}

TEST_F(DipoleFamilyTest, ImpedanceIsTheDriverLoadedByItsDucts) {
  const VentedDesign& v = Woofer();
  for (const Members* m : {&kU, &kH}) {
    SCOPED_TRACE(int(m->kind));
    const FrameDesign frame{0.3, 0.6, 0.25, 0.01};
    SetFrame(frame);
    ASSERT_EQ(m->impedance(0), 0);
    const std::vector<float> z = LastCurve(kKindZin);
    for (int32_t i = 0; i < kGridPoints; i += 7) {
      const double zin = LoadedDriverImpedance(v, *m, frame, FrequencyGrid[i], 1);
      ASSERT_NEAR(z[i], zin, 0.01 * zin) << FrequencyGrid[i];
    }
  }
}

// The physical drivers of a configuration in one frame: each real driver works into the ducts
// that carry all the drivers' flows, so its acoustic load is the ducts' times the driver count.
// The input impedance is then each driver's so loaded, halved for a parallel pair, doubled for
// a series pair, once for two series pairs in parallel; below resonance each cone moves as the
// single cone at its own drive voltage (all of it in parallel, half in series).
TEST_F(DipoleFamilyTest, ConfigurationsAgainstThePhysicalDrivers) {
  struct Case {
    int32_t configuration, drivers;
    double impedance, excursion, pinShare;
  };
  const Case cases[] = {{1, 2, 0.5, 1.0, 1.0}, {2, 2, 2.0, 0.5, 0.25}, {3, 4, 1.0, 0.5, 0.25}};
  const VentedDesign v = Woofer();
  const FrameDesign frame{0.3, 0.6, 0.25, 0.01};
  for (const Members* m : {&kU, &kH}) {
    SetFrame(frame);
    SetDriverInt(Driver(), kFieldConfiguration, 0);
    ASSERT_EQ(m->cone(0), 0);
    const std::vector<float> single = LastCurve(kKindConeExcursion);
    for (const Case& k : cases) {
      SCOPED_TRACE(std::to_string(int(m->kind)) + " configuration " +
                   std::to_string(k.configuration));
      SetDriverInt(Driver(), kFieldConfiguration, k.configuration);
      ASSERT_EQ(m->impedance(0), 0);
      const std::vector<float> z = LastCurve(kKindZin);
      // (below the voice coil's sections)
      for (int32_t i = 0; i < kGridPoints && FrequencyGrid[i] < 1000.0f; i += 7) {
        const double want =
            k.impedance * LoadedDriverImpedance(v, *m, frame, FrequencyGrid[i], k.drivers);
        ASSERT_NEAR(z[i], want, 0.01 * want) << FrequencyGrid[i];
      }
      ASSERT_EQ(m->cone(0), 0);
      const std::vector<float> x = LastCurve(kKindConeExcursion);
      ASSERT_LT(FrequencyGrid[4], 0.3 * v.fs);
      for (int32_t i = 0; i < 5; ++i)
        ASSERT_NEAR(x[i], k.excursion * single[i], 0.01 * single[i]) << FrequencyGrid[i];
      // Each real cone's velocity and back EMF: its own drive, its own Qes (the electrical
      // damping BL^2 / Re of one driver), the ducts loaded by all the drivers.
      ASSERT_EQ(m->cone(1), 0);
      const std::vector<float> u = LastCurve(kKindConeVelocity);
      ASSERT_EQ(m->cone(2), 0);
      const std::vector<float> emf = LastCurve(kKindBackEmf);
      for (int32_t i = 0; i < kGridPoints && FrequencyGrid[i] < 1000.0f; i += 7) {
        const double want = LoadedConeVelocity(v, *m, frame, FrequencyGrid[i], k.drivers, k.pinShare);
        ASSERT_NEAR(u[i], want, 0.01 * want) << FrequencyGrid[i];
        ASSERT_NEAR(emf[i], v.Bl() * want, 0.01 * v.Bl() * want) << FrequencyGrid[i];
      }
    }
  }
}

// Each grid point's passes start from the force factor the point before ended on, as the horn
// and band-pass frames do: with a motor whose BL falls with the excursion, a point's cone
// excursion depends on where the point before lay (only a point's first pass starts from the
// carried value, so the change is small, some 7e-5 of the excursion here, but certain). A frame
// that restarts every point from the typed BL (the vented control) gives the same value to the
// last bit whatever came before.
TEST_F(DipoleFamilyTest, EachPointStartsFromTheForceFactorThePointBeforeEndedOn) {
  const struct {
    const char* name;
    Member cone;
    bool carries;
  } rows[] = {{"U-frame", kU.cone, true},
              {"H-frame", kH.cone, true},
              {"vented (restarts)", ComputeVentedConeCurves, false}};
  DriverRecord& r = Driver();
  Text(r, kFieldGapHeight, 6.0);
  Text(r, kFieldCoilHeight, 12.0);
  Text(r, kFieldXmax, 4.0);
  SetDriverInt(r, kFieldBlSlope, 1);
  SetDriverInt(r, kFieldIncludeBl, 1);
  Text(r, kFieldPin, 100.0);
  constexpr int32_t kPoint = 200;
  const float at = FrequencyGrid[kPoint], before = FrequencyGrid[kPoint - 1];
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    FrequencyGrid[kPoint - 1] = before;
    ASSERT_EQ(row.cone(0), 0);
    const float usual = LastCurve(kKindConeExcursion)[kPoint];
    // The point before moved down to 5 Hz, where the cone swings far out and BL falls.
    FrequencyGrid[kPoint - 1] = 5.0f;
    ASSERT_EQ(row.cone(0), 0);
    const float afterLow = LastCurve(kKindConeExcursion)[kPoint];
    FrequencyGrid[kPoint - 1] = before;
    ASSERT_EQ(FrequencyGrid[kPoint], at);
    if (row.carries)
      EXPECT_GT(std::fabs(afterLow - usual), 1e-5f * usual) << usual << " " << afterLow;
    else
      EXPECT_EQ(afterLow, usual);
  }
}

TEST_F(DipoleFamilyTest, DataErrorsAndTheirMessages) {
  constexpr const char* kBox = "Box Overstuffed or Too Long";
  constexpr const char* kLine = "Line Overstuffed or Too Long";
  struct Case {
    const char* name;
    const Members* members;
    Member Members::*member;
    FrameDesign frame;
    int32_t result;
    const char* message;  // null: none
  };
  const Case cases[] = {
      {"H response overstuffed", &kH, &Members::response, {0.3, 0.4, 0.2, 90.01}, 1, kBox},
      {"H cone too long", &kH, &Members::cone, {0.3, 10.01, 0.2, 0.0}, 1, kBox},
      {"H terminal overstuffed", &kH, &Members::terminal, {0.3, 0.4, 0.2, 91.0}, 1, kBox},
      {"H impedance overstuffed", &kH, &Members::impedance, {0.3, 0.4, 0.2, 91.0}, 1, kLine},
      {"U response overstuffed", &kU, &Members::response, {0.3, 0.4, 0.2, 91.0}, 1, kBox},
      {"U cone overstuffed", &kU, &Members::cone, {0.3, 0.4, 0.2, 91.0}, 1, kLine},
      {"U terminal too long", &kU, &Members::terminal, {0.3, 10.01, 0.2, 1.0}, 1, kLine},
      {"U impedance overstuffed", &kU, &Members::impedance, {0.3, 0.4, 0.2, 91.0}, 1, kLine},
      {"limits themselves", &kU, &Members::response, {0.3, 10.0, 0.2, 90.0}, 0, nullptr},
      {"H limits themselves", &kH, &Members::cone, {0.3, 10.0, 9.0, 90.0}, 0, nullptr},
      {"H rear duct the whole frame", &kH, &Members::response, {0.3, 0.4, 0.4, 0.0}, 1, nullptr},
      {"H rear duct longer", &kH, &Members::cone, {0.3, 0.4, 0.5, 0.0}, 1, nullptr},
      {"H no rear duct", &kH, &Members::terminal, {0.3, 0.4, 0.0, 0.0}, 1, nullptr},
      {"U no width", &kU, &Members::response, {0.0, 0.4, 0.2, 0.0}, 1, nullptr},
      {"negative stuffing U", &kU, &Members::response, {0.3, 0.4, 0.2, -1.0}, 1, nullptr},
      {"negative stuffing H", &kH, &Members::terminal, {0.3, 0.4, 0.2, -0.5}, 1, nullptr},
      {"U impedance unstuffed", &kU, &Members::impedance, {0.3, 0.4, 0.2, 0.0}, 1, nullptr},
      {"H impedance unstuffed", &kH, &Members::impedance, {0.3, 0.4, 0.2, 0.0}, 1, nullptr},
      {"H cone unstuffed", &kH, &Members::cone, {0.3, 0.4, 0.2, 0.0}, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::ClearMessageBoxRecord();
    DipolePolarRunIndex[0] = DipolePolarRunIndex[1] = 0;
    SetFrame(c.frame);
    EXPECT_EQ((c.members->*c.member)(0), c.result);
    const std::vector<std::string> shown = Shown();
    if (c.message) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0], c.message);
      EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    } else {
      EXPECT_TRUE(shown.empty());
    }
    if (c.result != 0) {
      EXPECT_EQ(DipolePolarRunIndex[0], 0);
      EXPECT_EQ(DipolePolarRunIndex[1], 0);
    }
  }
}

TEST_F(DipoleFamilyTest, LegendsAndTheTypeWordOfBothFrames) {
  struct Case {
    const Members* members;
    Member Members::*member;
    int32_t code;
    int32_t kind;
    const char* legend;
  };
  const Case cases[] = {
      {&kU, &Members::response, 0, kKindSystemSpl,
       "U-Dipole SPL Width=0.300m, Length=0.45m, Stuffing=2.5kg/m3"},
      {&kH, &Members::response, 4, kKindDriverPhase,
       "H-Dipole DrPhase Width=0.300m, Length=0.45m, Stuffing=2.5kg/m3"},
      {&kH, &Members::cone, 1, kKindConeVelocity,
       "H-Dipole ConeVel Width=0.300m, Length=0.45m, Stuffing=2.5kg/m3"},
      {&kU, &Members::terminal, 3, kKindVentPhase,
       "U-Dipole TerPhas Width=0.300m, Length=0.45m, Stuffing=2.5kg/m3"},
      {&kH, &Members::impedance, 1, kKindPowerDemand,
       "H-Dipole PowDem Width=0.300m, Length=0.45m, Stuffing=2.5kg/m3"},
      {&kU, &Members::impedance, 2, kKindZinPhase,
       "U-Dipole ZinPha Width=0.300m, Length=0.45m, Stuffing=2.5kg/m3"},
  };
  SetFrame({0.3, 0.45, 0.2, 2.5});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.legend);
    SetDriverInt(Driver(), kFieldLastType, 0);
    ASSERT_EQ((c.members->*c.member)(c.code), 0);
    EXPECT_EQ(LastLegend(c.kind), c.legend);
    EXPECT_EQ(DriverInt(Driver(), kFieldLastType), 12);
  }
}

TEST_F(DipoleFamilyTest, EachResponseCallStartsOnePolarRunOfItsFrame) {
  ASSERT_EQ(ComputeHDipoleResponseCurves(0), 0);
  ASSERT_EQ(ComputeHDipoleResponseCurves(1), 0);
  ASSERT_EQ(ComputeHDipoleResponseCurves(2), 0);
  EXPECT_EQ(DipolePolarRunIndex[kDipoleRunIndexH], 3);
  EXPECT_EQ(DipolePolarRunIndex[kDipoleRunIndexU], 0);
  // A code the member does not know stores no curve but still marks and runs the polar.
  const int32_t next = EnclosureNextSlot[kKindSystemSpl];
  ASSERT_EQ(ComputeHDipoleResponseCurves(9), 0);
  EXPECT_EQ(EnclosureNextSlot[kKindSystemSpl], next);
  EXPECT_EQ(DipolePolarRunIndex[kDipoleRunIndexH], 4);
  EXPECT_EQ(DipolePolarStore[3][kSlotVisibleWord], 1.0f);
  EXPECT_NE(DipolePolarStore[3][0], 90.0f);
  // The other members start none; the U-frame's response fills the U-frame's buffers.
  ASSERT_EQ(ComputeHDipoleConeCurves(0), 0);
  ASSERT_EQ(ComputeHDipoleTerminalCurves(0), 0);
  EXPECT_EQ(DipolePolarRunIndex[kDipoleRunIndexH], 4);
  ASSERT_EQ(ComputeUDipoleResponseCurves(0), 0);
  EXPECT_EQ(DipolePolarRunIndex[kDipoleRunIndexU], 1);
  EXPECT_EQ(DipolePolarStore[5][kSlotVisibleWord], 1.0f);
  EXPECT_NE(DipolePolarStore[5][0], 90.0f);
  EXPECT_EQ(DipolePolarStore[4][kSlotVisibleWord], 90.0f);
}

// The diffraction is averaged over a disc of the frame's opening, in centimetres: W = 0.3 m
// is a circle of radius sqrt(0.09 / pi) = 16.92 cm round each driver.
float DiscReach = 0.0f;
int32_t DiscCalls = 0;
int32_t RecordDiscPoint(float x, float y, int32_t) {
  DiscReach = std::max(DiscReach, std::hypot(x - 20.0f, y - 40.0f));
  ++DiscCalls;
  DiffractionAccumulator.re += 1.0f;
  return 0;
}

TEST_F(DipoleFamilyTest, DiffractionDiscIsTheFramesOpeningInCentimetres) {
  EnclosureServices.prepareBaffleEdges = [] { return 0; };
  EnclosureServices.sumBaffleDiffraction = RecordDiscPoint;
  SetDriverInt(Driver(), kFieldBoxDiffraction, 1);
  const double radius = 100.0 * std::sqrt(0.09 / kv::kExactPi);
  for (const Members* m : {&kU, &kH}) {
    DiscReach = 0.0f;
    DiscCalls = 0;
    ASSERT_EQ(m->response(0), 0);
    EXPECT_GT(DiscReach, 0.95 * radius);
    EXPECT_LE(DiscReach, 1.075 * radius);
    EXPECT_GT(DiscCalls, kGridPoints);
  }
}

}  // namespace
}  // namespace kv::testing
