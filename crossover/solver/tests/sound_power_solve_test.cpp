// SolveCadAnsiResponse on synthetic turntable polar sets whose averages are known by hand: the
// weighted mean of pressure magnitudes over the 70 directions of both planes (sound power) and
// the mean level of the nine listening-window directions, on both paths; the trace terms; the
// refusals. The sound power against closed forms of the directivity index.
#include "crossover/solver/sound_power_solve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "crossover/solver/driver_spl_solve.h"
#include "crossover/solver/tests/driver_loaded_support.h"
#include "crossover/solver/tests/part_measured_turntable.h"
#include "crossover/solver/tests/sound_power_directions.h"

namespace kv::solver_test {
namespace {

// The weight of angle row j (10 j degrees, mirrored about 180).
double Weight(int32_t row) {
  return kSoundPowerAngleWeights[row <= 18 ? row : 36 - row];
}

class SoundPower : public DriverLoadedTest {
 protected:
  // Turntable rows of a record: horizontal and vertical complex values of angle row j (read
  // from turntable row 2 j) at grid point i.
  static void SetPolars(int32_t kind, const std::function<Cd(int32_t, int32_t)>& horizontal,
                        const std::function<Cd(int32_t, int32_t)>& vertical) {
    TurntablePolarData& t = RecordOfKind(kind).turntable;
    for (int32_t row = 0; row < kTurntableAngleSlots; row++)
      for (int32_t i = 0; i < kGridPoints; i++) {
        // Odd turntable rows are never read: fill them with nonsense.
        const Cd h = row % 2 == 0 ? horizontal(row / 2, i) : Cd(1e6, -1e6);
        const Cd v = row % 2 == 0 ? vertical(row / 2, i) : Cd(-1e6, 1e6);
        t.horizontal_complex[row][i] = {float(h.real()), float(h.imag())};
        t.vertical_complex[row][i] = {float(v.real()), float(v.imag())};
      }
  }
  // A woofer (kind 1, trace 0) and a tweeter (kind 4, trace 1) of 8 ohm behind 2 and 4 ohm
  // from the input: their traces read 8/10 and 8/12 of it.
  static void PlaceWooferAndTweeter() {
    PlaceParts({{15, -1, 1}, {1, 1, 2, {{0, 2}}}, {14, 2, 0}, {1, 1, 3, {{0, 4}}}, {14, 3, 0},
                {18, 0, -1}});
    CadElements[2]->driver_kind = 1;
    CadElements[4]->driver_kind = 4;
    SetTrace(0, "2");
    SystemDriverSlots.driver_kinds[0] = 1;
    SetTrace(1, "3");
    SystemDriverSlots.driver_kinds[1] = 4;
  }
  static int32_t Run(int32_t mode) {
    ResponsePlotMode = mode;
    return SolveCadAnsiResponse(1);
  }
};

TEST(SoundPowerWeightsTable, SymmetricAndSummingToTheOnAxisReference) {
  double sum = 0.0;
  for (int32_t j = 0; j < kAnsiAngleRows; j++) {
    EXPECT_NEAR(SoundPowerWeights[j], Weight(j), 1e-9) << j;
    sum += SoundPowerWeights[j];
  }
  EXPECT_NEAR(20.0 * std::log10(2.0 * sum), -0.0105, 1e-4);
}

// The sound power against closed forms of the directivity index (on axis minus sound power):
// 0 dB for a source of one pressure everywhere; 10 log10 3 = 4.77 dB for a cardioid
// (1 + cos t) / 2; and for a piston in an infinite baffle, 2 J1(ka sin t) / (ka sin t) in front
// and nothing behind, the index of the fine integration over the sphere. Sampling the sphere in
// 10-degree steps misses the true index by 0.09 dB for the cardioid, and for the piston by
// 0.33 dB at ka = 1, 0.68 dB at ka = 5 and 0.45 dB at ka = 10 (the pressure's step at 90
// degrees lies between two samples' bands): the tolerances below. Counting the on-axis
// direction four times and the rear twice read the piston's index 0.83 dB and 1.10 dB low at
// ka = 5 and 10, and the omni's sound power 0.0053 dB low.
TEST(SoundPowerDirections, DirectivityIndexAgainstClosedForms) {
  auto index_db = [](const std::function<double(double)>& power_at) {
    ComplexFloat pressure[kAnsiAngleRows];
    const ComplexFloat* rows[kAnsiAngleRows];
    for (int32_t j = 0; j < kAnsiAngleRows; j++) {
      const double degrees = 10.0 * (j <= 18 ? j : 36 - j);  // off axis
      pressure[j] = {float(std::sqrt(power_at(degrees * std::numbers::pi / 180.0))), 0.0f};
      rows[j] = &pressure[j];
    }
    double power = 0.0;
    AddSoundPowerOfOrbits(rows, rows, 1, &power);
    return 10.0 * std::log10(power_at(0.0) / power);
  };
  EXPECT_NEAR(index_db([](double) { return 1.0; }), 0.0, 1e-6);
  EXPECT_NEAR(index_db([](double t) { return std::pow((1.0 + std::cos(t)) / 2.0, 2); }),
              10.0 * std::log10(3.0), 0.1);
  struct PistonCase {
    double ka;
    double tolerance_db;
  };
  for (const PistonCase c : {PistonCase{1.0, 0.35}, PistonCase{5.0, 0.7}, PistonCase{10.0, 0.5}}) {
    auto piston = [&](double t) {
      if (t > std::numbers::pi / 2.0 + 1e-9) return 0.0;
      const double x = c.ka * std::sin(t);
      return x < 1e-9 ? 1.0 : std::pow(2.0 * std::cyl_bessel_j(1.0, x) / x, 2);
    };
    // (1 / 4 pi) of the integral over the sphere: half the integral of p^2 sin t over 0..pi/2,
    // by Simpson's rule on 4000 intervals.
    const int32_t n = 4000;
    const double h = std::numbers::pi / 2.0 / n;
    double sum = 0.0;
    for (int32_t k = 0; k <= n; k++) {
      const double t = k * h;
      sum += (k == 0 || k == n ? 1.0 : k % 2 == 1 ? 4.0 : 2.0) * piston(t) * std::sin(t);
    }
    const double power = 0.5 * sum * h / 3.0;
    EXPECT_NEAR(index_db(piston), -10.0 * std::log10(power), c.tolerance_db) << "ka " << c.ka;
  }
}

// The 70 distinct directions, each once: every row of both orbits at its own power, the rows
// that repeat a direction (horizontal 360, vertical 0, 180 and 360) at a power far above the
// rest, which must not count. By hand: sum of W_j 10^(j / 100) over horizontal rows 0..35 and
// vertical rows 1..17, 19..35, the vertical rows twice as strong, over the 70 weights' sum.
TEST(SoundPowerOfOrbits, WeighsEachDistinctDirectionOnce) {
  std::vector<std::vector<ComplexFloat>> h(kAnsiAngleRows), v(kAnsiAngleRows);
  const ComplexFloat* hp[kAnsiAngleRows];
  const ComplexFloat* vp[kAnsiAngleRows];
  double want = 0.0;
  for (int32_t j = 0; j < kAnsiAngleRows; j++) {
    const bool repeat_h = j == 36, repeat_v = j == 0 || j == 18 || j == 36;
    const float ph = repeat_h ? 1e3f : float(std::pow(10.0, j / 200.0));
    const float pv = repeat_v ? 1e3f : float(std::sqrt(2.0) * std::pow(10.0, j / 200.0));
    h[size_t(j)].assign(3, {0.6f * ph, 0.8f * ph});
    v[size_t(j)].assign(3, {pv, 0.0f});
    hp[j] = h[size_t(j)].data();
    vp[j] = v[size_t(j)].data();
    if (!repeat_h) want += Weight(j) * (std::pow(10.0, j / 100.0) + 1e-12);
    if (!repeat_v) want += Weight(j) * (2.0 * std::pow(10.0, j / 100.0) + 1e-12);
  }
  want /= 0.996373088;  // the weights of the 70 directions
  double sum[3] = {0.5, 0.0, 0.0};
  AddSoundPowerOfOrbits(hp, vp, 3, sum);
  EXPECT_NEAR(sum[0], 0.5 + want, 1e-5 * want);
  EXPECT_NEAR(sum[2], want, 1e-5 * want);
  // Equal powers everywhere: their power.
  for (int32_t j = 0; j < kAnsiAngleRows; j++) {
    h[size_t(j)].assign(3, {1.0f, 0.0f});
    v[size_t(j)].assign(3, {0.0f, 1.0f});
    hp[j] = h[size_t(j)].data();
    vp[j] = v[size_t(j)].data();
  }
  double flat[3] = {};
  AddSoundPowerOfOrbits(hp, vp, 3, flat);
  EXPECT_NEAR(flat[1], 1.0 + 1e-12, 1e-8);
}

// Single path: a resistor traced at the input (V = 8 / (8 + 1e-5)); the horizontal magnitude
// falls with the angle, the vertical one is constant with a phase, both change with frequency.
TEST_F(SoundPower, SinglePathAveragesOfAKnownPolarSet) {
  PlaceParts({{15, -1, 1}, {1, 1, 0, {{0, 8}}}, {18, 0, -1}});
  SetTrace(0, "1");
  auto h_level = [](int32_t j, int32_t i) {
    const int32_t a = j <= 18 ? j : 36 - j;  // tens of degrees off axis
    return -0.5 * a - 0.004 * i;
  };
  auto v_level = [](int32_t j, int32_t i) { return j == 1 || j == 35 ? -2.0 : -30.0 - 0.01 * i; };
  SetPolars(
      0,
      [&](int32_t j, int32_t i) { return std::polar(std::pow(10.0, h_level(j, i) / 20), 0.3 * j); },
      [&](int32_t j, int32_t i) { return std::polar(std::pow(10.0, v_level(j, i) / 20), -1.0); });
  const double v = 8.0 / (8.0 + 1e-5);
  CopyFieldText(PlotControlOptions.plot_offset, "1.5");

  ASSERT_EQ(Run(kPlotAnsiSoundPower), 0);
  EXPECT_TRUE(Messages().empty());
  for (int32_t i : {0, 123, 749}) {
    const double s = SoundPowerOfOrbits(
        [&](int32_t j) { return v * v * std::pow(10.0, h_level(j, i) / 10); },
        [&](int32_t j) { return v * v * std::pow(10.0, v_level(j, i) / 10); });
    EXPECT_NEAR(Spl(i), 10.0 * std::log10(s) + 1.5 - 90.0, 1e-3) << i;
    EXPECT_EQ(Phase(i), 0.0f);
    EXPECT_EQ(Delay(i), 0.0f);
  }
  EXPECT_STREQ(CadBeamLabels[0], "ANSI Sound Power");

  ASSERT_EQ(Run(kPlotAnsiListenWindow), 0);
  for (int32_t i : {0, 123, 749}) {
    double power = 2.0 * std::pow(10.0, -2.0 / 10);
    for (const int32_t j : {0, 1, 2, 3, 35, 34, 33}) power += std::pow(10.0, h_level(j, i) / 10);
    EXPECT_NEAR(Spl(i), 10.0 * std::log10(power / 9.0 * v * v) + 1.5 - 90.0, 1e-3) << i;
  }
  EXPECT_STREQ(CadBeamLabels[1], "ANSI Listening Window");
  EXPECT_EQ(CadRingIndices[kRingSpl], 2);
}

// Per-trace path: one trace of kind 0 and nine off, a pressure of 1 in every direction, gives
// offset - 90 in the window and in the sound power alike.
TEST_F(SoundPower, TraceOfKindZeroIsFlat) {
  PlaceParts({{15, -1, 1}, {1, 1, 0, {{0, 8}}}, {14, 1, 0}, {18, 0, -1}});
  CadElements[2]->driver_kind = 1;
  SetTrace(0, "1");
  SystemDriverSlots.driver_kinds[0] = 0;
  SystemDriverSlots.driver_kinds[5] = 2;  // nominated on a trace that is off
  ASSERT_EQ(Run(kPlotAnsiListenWindow), 0);
  for (int32_t i : {0, 749}) EXPECT_NEAR(Spl(i), -90.0, 1e-5);
  ASSERT_EQ(Run(kPlotAnsiSoundPower), 0);
  for (int32_t i : {0, 749}) EXPECT_NEAR(Spl(i), -90.0, 1e-4);
}

// Per-trace path with two drivers of their own records and polars: the pressure of a direction
// is the sum of each trace's pair voltage times its record's value; a port adds nothing.
TEST_F(SoundPower, PerTracePathSumsTheDriversPressures) {
  PlaceWooferAndTweeter();
  SetTrace(2, "1");
  SystemDriverSlots.driver_kinds[2] = 6;
  auto woofer = [](int32_t j, int32_t) { return Cd(1.0 / (1 + j), 0.0); };
  auto tweeter = [](int32_t j, int32_t) { return Cd(0.0, 0.2 * (j % 3)); };
  SetPolars(1, woofer, woofer);
  SetPolars(4, tweeter, [](int32_t, int32_t) { return Cd(0.1, 0.0); });
  ASSERT_EQ(Run(kPlotAnsiSoundPower), 0);
  // Both drivers are 8 ohm: node 2 at 8/10, node 3 at 8/12 of the input.
  const double u1 = 0.8, u2 = 8.0 / 12.0;
  const double s = SoundPowerOfOrbits(
      [&](int32_t j) {
        return std::norm(woofer(j, 0) * u1 + tweeter(j, 0) * u2 + 7.0 * Cd(1e-13, 1e-13));
      },
      [&](int32_t j) { return std::norm(woofer(j, 0) * u1 + Cd(0.1, 0) * u2); });
  EXPECT_NEAR(Spl(300), 10.0 * std::log10(s) - 90.0, 1e-3);
}

// Zero polars (written, so not the record defaults): every pressure is 1e-15 (1 + j) and both
// curves offset - 210 dB.
TEST_F(SoundPower, ZeroPolarsStayFinite) {
  PlaceParts({{15, -1, 1}, {1, 1, 0, {{0, 8}}}, {18, 0, -1}});
  SetTrace(0, "1");
  const auto zero = [](int32_t, int32_t) { return Cd(0.0, 0.0); };
  SetPolars(0, zero, zero);
  ASSERT_EQ(Run(kPlotAnsiListenWindow), 0);
  EXPECT_NEAR(Spl(0), -210.0, 1e-4);
  ASSERT_EQ(Run(kPlotAnsiSoundPower), 0);
  EXPECT_NEAR(Spl(0), -210.0, 1e-3);
}

// Without legends: curves, but no legend, pen or index change.
TEST_F(SoundPower, WithoutLegendsNothingAdvances) {
  PlaceParts({{15, -1, 1}, {1, 1, 0, {{0, 8}}}, {18, 0, -1}});
  SetTrace(0, "1");
  const auto one = [](int32_t, int32_t) { return Cd(1.0, 0.0); };
  SetPolars(0, one, one);
  ResponsePlotMode = kPlotAnsiSoundPower;
  ASSERT_EQ(SolveCadAnsiResponse(0), 0);
  EXPECT_EQ(CadRingIndices[kRingSpl], 0);
  EXPECT_EQ(CadBeamLabels[0][0], '\0');
  EXPECT_EQ(CadCurve(0)[kCurvePenWord + 3], 0.0f);
}

// A refused netlist, a super-component whose table cannot be made (the tables are refreshed
// before the solve), a variable element and a missing driver type: one warning each, nothing
// written.
TEST_F(SoundPower, RefusalsWriteNothing) {
  struct Case {
    const char* name;
    std::function<void()> build;
    const char* message;
  };
  const Case cases[] = {
      {"zero resistance", [] { AddR(1, 0, 0); }, "Component R1 Value Error"},
      {"super-component of an alignment it does not offer",
       [] {
         AddElement(kCadSuperComponent, 1, 2, {{0, 1}, {1, 1}, {2, 1}, {3, 9}});
         AddR(2, 0, 8);
       },
       "Option Not Implemented In Super-Element"},
      {"variable R",
       [] {
         AddElement(kCadVariableResistorH, 1, 0, {{0, 1}, {1, 1}});
       },
       kVariableElementsRefused},
      {"no driver type", [] { CadElements[AddElement(kCadDriver, 1, 0)]->driver_kind = 2; },
       kDriverTypeNotNominated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearToEightOhmLoad();
    c.build();
    CadCurve(0)[10] = 5.0f;
    EXPECT_EQ(Run(kPlotAnsiSoundPower), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(CadCurve(0)[10], 5.0f);
    EXPECT_EQ(CadRingIndices[kRingSpl], 0);
  }
}

// Part-measured turntable sets: a record read that lacks an angle the average needs is refused
// before anything is solved, naming the record and the angles (the shared patterns, and two
// that hold every angle one average reads), and nothing of the curve history changes. A set
// measured at every angle the mode reads gives the level of its one pressure, whatever the
// others hold.
TEST_F(SoundPower, PartMeasuredRecordsAreRefusedNamingTheAngles) {
  std::vector<PartMeasuredPattern> patterns(std::begin(kPartMeasuredPatterns),
                                            std::end(kPartMeasuredPatterns));
  patterns.push_back({"the listening window's nine directions",
                      [](bool h, int32_t a) {
                        return h ? (a <= 30 || a >= 330) && a % 10 == 0 : a == 10 || a == 350;
                      },
                      "", "Horizontal 40 To 320 And Vertical 20 To 170, 190 To 340 Degrees"});
  patterns.push_back({"every 10-degree angle but vertical 0 and 180",
                      [](bool h, int32_t a) { return a % 10 == 0 && (h || (a != 0 && a != 180)); },
                      "", ""});
  // On the per-trace path a complete woofer and the tweeter of the pattern; on the single path
  // the current record of the pattern.
  struct Path {
    const char* name;
    int32_t kind;
    const char* record;
  };
  const Path paths[] = {{"per trace", 4, "Tweeter"}, {"single", 0, "Current"}};
  for (const Path& path : paths) {
    for (const PartMeasuredPattern& p : patterns) {
      SCOPED_TRACE(std::string(path.name) + ", " + p.name);
      ClearCad();
      ResetCadRings();
      plat::ClearMessageBoxRecord();
      for (int32_t k = 0; k < kCadTraceSlots; k++) {
        SetTrace(k, "*");
        SystemDriverSlots.on_flags[k] = 0;
        SystemDriverSlots.driver_kinds[k] = 0;
      }
      if (path.kind == 0) {
        PlaceParts({{15, -1, 1}, {1, 1, 0, {{0, 8}}}, {18, 0, -1}});
        SetTrace(0, "1");
      } else {
        PlaceWooferAndTweeter();
        SaveTurntableAngles(RecordOfKind(1).turntable, [](bool, int32_t) { return true; }, 0.5f);
      }
      SaveTurntableAngles(RecordOfKind(path.kind).turntable, p.saved, 0.5f);
      for (const int32_t mode : {kPlotAnsiListenWindow, kPlotAnsiSoundPower}) {
        const bool lacks = *(mode == kPlotAnsiListenWindow ? p.window : p.power) != '\0';
        const char* curve = AnsiCurveName(mode);
        plat::ClearMessageBoxRecord();
        const int32_t at = CadRingIndices[kRingSpl];
        CadCurve(at)[10] = 5.0f;
        const std::string label = CadBeamLabels[at];
        if (!lacks) {
          ASSERT_EQ(Run(mode), 0) << curve;
          EXPECT_TRUE(Messages().empty()) << curve;
          // Every direction read is 0.5 times the trace voltage (on the per-trace path the two
          // drivers' pressures: 0.5 (8/10 + 8/12)).
          const double u = path.kind == 0 ? 8.0 / (8.0 + 1e-5) : 0.8 + 8.0 / 12.0;
          EXPECT_NEAR(CadCurve(at)[10], 20.0 * std::log10(0.5 * u) - 90.0, 1e-3) << curve;
          continue;
        }
        EXPECT_EQ(Run(mode), 1) << curve;
        EXPECT_EQ(Messages(), std::vector<std::string>{PartMeasuredRefusal(path.record, p, mode)});
        EXPECT_EQ(CadCurve(at)[10], 5.0f) << curve;
        EXPECT_EQ(CadRingIndices[kRingSpl], at) << curve;
        EXPECT_EQ(CadBeamLabels[at], label) << curve;
      }
    }
  }
}

// A record without a single measured row keeps the plain refusal, on either path.
TEST_F(SoundPower, RecordWithoutTurntableDataIsRefused) {
  PlaceParts({{15, -1, 1}, {1, 1, 2, {{0, 2}}}, {14, 2, 0}, {18, 0, -1}});
  CadElements[2]->driver_kind = 3;
  SetTrace(0, "2");
  SystemDriverSlots.driver_kinds[0] = 3;
  CadCurve(0)[10] = 5.0f;
  EXPECT_EQ(Run(kPlotAnsiSoundPower), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "UNABLE TO EXECUTE\nThe Midrange Driver Record Holds No Turntable "
                            "(Polar) Data"});
  EXPECT_EQ(CadCurve(0)[10], 5.0f);
  EXPECT_EQ(CadRingIndices[kRingSpl], 0);
}

}  // namespace
}  // namespace kv::solver_test
