// SolveCadOptimizerAnsiSpl: the optimizer's sound power and listening window against the
// crossover's sound-power plot of the same values (one basis), against sums written here in
// double precision over the turntable sets of a circular piston, against the directivity index
// of a monopole and a dipole, and against hand-computed cases of the slot terms; the working
// copy as the value source; the trial error; the refusals that leave every output as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "bench/crossover_network.h"
#include "crossover/optimizer/tests/optimizer_test_support.h"
#include "crossover/solver/driver_spl_solve.h"
#include "crossover/solver/sound_power_solve.h"
#include "crossover/solver/tests/sound_power_directions.h"
#include "data/driver_file.h"

namespace kv::solver_test {
namespace optimizer_ansi_evaluation_test {

using PolarFn = std::function<Cd(int32_t row, int32_t i)>;
constexpr float kAnsiSentinel = 4321.0f;
constexpr double kAnsiSource = 1e-5;  // ohm, the evaluation's input

// The turntable sets of the record of `kind`: row j (10 j degrees) of each plane at grid point
// i; the odd 5-degree rows, which are never read, hold nonsense.
void SetAnsiTurntable(int32_t kind, const PolarFn& h, const PolarFn& v) {
  TurntablePolarData& t = RecordOfKind(kind).turntable;
  for (int32_t row = 0; row < kTurntableAngleSlots; row++)
    for (int32_t i = 0; i < kGridPoints; i++) {
      const Cd a = row % 2 == 0 ? h(row / 2, i) : Cd(3e4, -3e4);
      const Cd b = row % 2 == 0 ? v(row / 2, i) : Cd(-3e4, 3e4);
      t.horizontal_complex[row][i] = {float(a.real()), float(a.imag())};
      t.vertical_complex[row][i] = {float(b.real()), float(b.imag())};
    }
}

// Degrees off axis of angle row j.
double OffAxisRadians(int32_t row) {
  return 10.0 * (row <= 18 ? row : 36 - row) * std::numbers::pi / 180.0;
}

// The slots reset: all off, kind 0, texts "*".
void ClearAnsiSlots() {
  SystemDriverSlots = SystemDriverSlotsRecord{};
  for (auto& text : SystemDriverSlots.node_texts) CopyFieldText(text, "*");
}

class OptimizerAnsi : public OptimizerTest {
 protected:
  void SetUp() override {
    OptimizerTest::SetUp();
    ClearAnsiSlots();
    ResponsePlotMode = kPlotAnsiSoundPower;
  }
  static void FillOutputs() {
    for (int32_t k = 0; k < kGridPoints; k++) {
      for (int32_t s = 5; s <= 8; s++) CrossoverOptimizerCurveSlots[s][k] = kAnsiSentinel;
      responseCurve[k] = kAnsiSentinel;
    }
    OptimizerWords.trialError = kAnsiSentinel;
    OptimizerWords.trialCount = 11;
  }
  static void ExpectOutputsUntouched() {
    for (int32_t k = 0; k < kGridPoints; k++) {
      for (int32_t s = 5; s <= 8; s++) ASSERT_EQ(Slot(s, k), kAnsiSentinel) << s << " " << k;
      ASSERT_EQ(responseCurve[k], kAnsiSentinel) << k;
    }
    EXPECT_EQ(OptimizerWords.trialError, kAnsiSentinel);
    EXPECT_EQ(OptimizerWords.trialCount, 11);
  }
  // Input on net 1, 8 ohm across it, slot 0 on net 1 on the current-driver path: its voltage is
  // 8 / (8 + 1e-5) at every frequency.
  static void ResistorAcrossInput() {
    AddInput(1);
    AddR(1, 0, 8.0f);
    AddGround(0);
    CadNodeCount = 2;
    SetTrace(0, "1");
    CopyLiveToWorkingCopy();
  }
  // Input on net 1 and a driver element of `kind` from net 1 to ground (8 ohm), slot 0 on net 1
  // with driver kind `slot_kind`: its pair voltage is 8 / (8 + 1e-5) at every frequency.
  static void DriverAcrossInput(int32_t kind, int32_t slot_kind) {
    AddInput(1);
    CadElements[AddElement(kCadDriver, 1, 0)]->driver_kind = kind;
    AddGround(0);
    CadNodeCount = 2;
    SetTrace(0, "1");
    SystemDriverSlots.driver_kinds[0] = slot_kind;
    CopyLiveToWorkingCopy();
  }
};

// The sound power and the window of direction powers given per plane and row, in dB.
double PowerDb(const std::function<double(int32_t)>& h, const std::function<double(int32_t)>& v) {
  return 10.0 * std::log10(SoundPowerOfOrbits(h, v));
}
double WindowDb(const std::function<double(int32_t)>& h, const std::function<double(int32_t)>& v) {
  double sum = 0.0;
  for (const int32_t j : {0, 1, 2, 3, 33, 34, 35}) sum += h(j);
  for (const int32_t j : {1, 35}) sum += v(j);
  return 10.0 * std::log10(sum / 9.0);
}

// ---- One basis -----------------------------------------------------------------------------

// A two-way: woofer (kind 1) behind 1.2 mH on net 2, tweeter (kind 4) behind 10 uF on net 3, a
// port slot (kind 6) on the woofer's net.
void PlaceTwoWayWithPortSlot() {
  AddInput(1);
  AddRL(1, 2, 0.3f, 1.2f);
  CadElements[AddElement(kCadDriver, 2, 0)]->driver_kind = 1;
  AddC(1, 3, 10.0f);
  CadElements[AddElement(kCadDriver, 3, 0)]->driver_kind = 4;
  AddGround(0);
  CadNodeCount = 4;
  SetTrace(0, "2");
  SystemDriverSlots.driver_kinds[0] = 1;
  SetTrace(1, "3");
  SystemDriverSlots.driver_kinds[1] = 4;
  SetTrace(2, "2");
  SystemDriverSlots.driver_kinds[2] = 6;
}
// The same filter on the current driver: one driver element of kind 0 on net 2, the slots'
// node texts summed (net 2, and net 3 through 8 ohm).
void PlaceCurrentDriverNetwork() {
  AddInput(1);
  AddRL(1, 2, 0.3f, 1.2f);
  CadElements[AddElement(kCadDriver, 2, 0)]->driver_kind = 0;
  AddC(1, 3, 10.0f);
  AddR(3, 0, 8.0f);
  AddGround(0);
  CadNodeCount = 4;
  SetTrace(0, "2");
  SetTrace(1, "-3");
}

// Directivity that narrows with frequency and a phase that turns with the angle, different per
// record and plane.
PolarFn Beaming(double fc, double tilt) {
  return [=](int32_t row, int32_t i) {
    const double ka = FrequencyGrid[i] / fc;
    const double t = OffAxisRadians(row);
    const double m = std::pow(std::abs(std::cos(t / 2.0)), 0.5 + ka * tilt) + 0.02;
    return std::polar(m, -0.4 * row * tilt + 0.001 * i);
  };
}

// The Initial pass on the schematic's values is the crossover's sound-power plot less its
// offset, at every point, in both modes, on both paths.
TEST_F(OptimizerAnsi, InitialPassIsTheSoundPowerPlot) {
  struct Network {
    const char* name;
    void (*place)();
  };
  const Network networks[] = {{"3-way", bench_network::PlaceThreeWayWithDrivers},
                              {"2-way with a port slot", PlaceTwoWayWithPortSlot},
                              {"current driver", PlaceCurrentDriverNetwork}};
  FillMotionalDriver(RecordOfKind(0), {});
  FillMotionalDriver(RecordOfKind(1), {5.6, 1.2, 25.0, 40.0, 500.0});
  FillMotionalDriver(RecordOfKind(3), {6.2, 0.4, 15.0, 6.0, 120.0});
  FillMotionalDriver(RecordOfKind(4), {4.8, 0.05, 3.0, 0.3, 20.0});
  SetAnsiTurntable(0, Beaming(3000.0, 1.0), Beaming(2000.0, 1.3));
  SetAnsiTurntable(1, Beaming(800.0, 1.0), Beaming(600.0, 0.7));
  SetAnsiTurntable(3, Beaming(4000.0, 1.1), Beaming(3000.0, 1.4));
  SetAnsiTurntable(4, Beaming(12000.0, 0.8), Beaming(9000.0, 1.2));
  CopyFieldText(PlotControlOptions.plot_offset, "2.5");
  for (const Network& n : networks) {
    ClearCad();
    ClearAnsiSlots();
    n.place();
    CopyLiveToWorkingCopy();
    for (const int32_t mode : {kPlotAnsiSoundPower, kPlotAnsiListenWindow}) {
      SCOPED_TRACE(std::string(n.name) + " mode " + std::to_string(mode));
      ResponsePlotMode = mode;
      ASSERT_EQ(SolveCadAnsiResponse(0), 0);
      const float* plot = CadCurve(CurrentRingSlot(kRingSpl));
      ASSERT_EQ(SolveCadOptimizerAnsiSpl(OptimizerPassKind::Initial), 0);
      ASSERT_TRUE(Messages().empty());
      for (int32_t k = 0; k < kGridPoints; k++) {
        ASSERT_NEAR(Slot(5, k), plot[k] - 2.5, 1e-4) << FrequencyGrid[k];
        ASSERT_EQ(responseCurve[k], Slot(5, k));
      }
    }
  }
}

// ---- Independent sums ------------------------------------------------------------------------

// A circular piston of radius a, ka = f / 1500: 2 J1(x) / x with x = ka sin t in front and a
// rear lobe of a quarter of the front's, the vertical plane of a piston 1.3 times as wide, each
// with a phase of its path difference. The test sums the powers itself.
TEST_F(OptimizerAnsi, PistonAgainstSumsInDoublePrecision) {
  ResistorAcrossInput();
  auto piston = [](double scale) {
    return [=](int32_t row, int32_t i) {
      const double ka = scale * FrequencyGrid[i] / 1500.0;
      const double t = OffAxisRadians(row);
      const double x = ka * std::sin(t);
      const double directivity = x < 1e-9 ? 1.0 : 2.0 * std::cyl_bessel_j(1.0, x) / x;
      const double m = t > std::numbers::pi / 2.0 ? 0.25 * directivity : directivity;
      return std::polar(m, -ka * std::cos(t));
    };
  };
  const PolarFn h = piston(1.0), v = piston(1.3);
  SetAnsiTurntable(0, h, v);
  const double u = 8.0 / (8.0 + kAnsiSource);
  for (const int32_t mode : {kPlotAnsiSoundPower, kPlotAnsiListenWindow}) {
    ResponsePlotMode = mode;
    ASSERT_EQ(SolveCadOptimizerAnsiSpl(OptimizerPassKind::Initial), 0);
    for (const int32_t i : {0, 250, 500, 640, 749}) {
      auto hp = [&](int32_t j) { return std::norm(h(j, i) * u); };
      auto vp = [&](int32_t j) { return std::norm(v(j, i) * u); };
      const double want = (mode == kPlotAnsiSoundPower ? PowerDb(hp, vp) : WindowDb(hp, vp)) - 90.0;
      EXPECT_NEAR(responseCurve[i], want, 1e-3) << "mode " << mode << " f " << FrequencyGrid[i];
    }
  }
}

// The directivity index (on-axis level less sound power) of a monopole is 0 dB; of a dipole
// whose axis is the listening axis (|cos t| in both orbits) 10 log10 3 = 4.77 dB on the sphere.
// The 70 directions of the 10-degree orbits give the poles, where a dipole is loudest, less than
// their share of the sphere: they read 4.42 dB, within 0.4 dB.
TEST_F(OptimizerAnsi, DirectivityIndexOfMonopoleAndDipole) {
  ResistorAcrossInput();
  const double on_axis_db = 20.0 * std::log10(8.0 / (8.0 + kAnsiSource)) - 90.0;
  struct Source {
    const char* name;
    PolarFn polar;
    double index_db, tolerance_db;
  };
  const Source sources[] = {
      {"monopole", [](int32_t, int32_t) { return Cd(0.6, -0.8); }, 0.0, 1e-4},
      {"dipole", [](int32_t row, int32_t) { return Cd(std::abs(std::cos(OffAxisRadians(row))), 0.0); },
       10.0 * std::log10(3.0), 0.4},
  };
  for (const Source& s : sources) {
    SetAnsiTurntable(0, s.polar, s.polar);
    ASSERT_EQ(SolveCadOptimizerAnsiSpl(OptimizerPassKind::Initial), 0);
    for (const int32_t i : {0, 749})
      EXPECT_NEAR(on_axis_db - responseCurve[i], s.index_db, s.tolerance_db) << s.name;
  }
}

// ---- The slot terms, by hand -------------------------------------------------------------------

// Slot 0 of kind 1 on the woofer across the input (S = 8 / (8 + 1e-5)); a woofer of unit
// magnitude at every angle unless the case says otherwise.
TEST_F(OptimizerAnsi, SlotTermsOfHandComputedCases) {
  const double s = 8.0 / (8.0 + kAnsiSource);
  const double unit = 20.0 * std::log10(s);  // -1.1e-5 dB
  const double two = 20.0 * std::log10(s + 1.0);
  // Horizontal 0 and 360 degrees at twice the pressure; vertical 0, 180 and 360 degrees (the
  // horizontal orbit's directions) at 1000 times, which must not count.
  auto h_axis = [&](int32_t j) { return (j == 0 ? 4.0 : 1.0) * s * s; };
  auto v_flat = [&](int32_t) { return s * s; };
  struct Case {
    const char* name;
    std::function<void()> arrange;
    double power_db, window_db, network_db;  // the response + 90 of modes 10, 11; slot 8
  };
  const Case cases[] = {
      {"unit polar", [] {}, unit, unit, unit},
      {"unit magnitude, turning phase",
       [] {
         SetAnsiTurntable(1, [](int32_t j, int32_t) { return std::polar(1.0, 0.2 * j); },
                          [](int32_t j, int32_t i) { return std::polar(1.0, -0.3 * j + 0.01 * i); });
       },
       unit, unit, unit},
      {"a Default slot adds 1",
       [] {
         SetTrace(1, "1");
         SystemDriverSlots.driver_kinds[1] = 0;
       },
       two, two, two},
      {"a Port slot adds nothing",
       [] {
         SetTrace(1, "1");
         SystemDriverSlots.driver_kinds[1] = 6;
       },
       unit, unit, unit},
      {"every slot off", [] { SystemDriverSlots.on_flags[0] = 0; }, -120.0, -120.0, -120.0},
      {"on-axis once, vertical 0 not in the window",
       [] {
         SetAnsiTurntable(
             1, [](int32_t j, int32_t) { return Cd(j == 0 || j == 36 ? 2.0 : 1.0, 0.0); },
             [](int32_t j, int32_t) { return Cd(j == 0 || j == 18 || j == 36 ? 1000.0 : 1.0, 0.0); });
       },
       PowerDb(h_axis, v_flat), WindowDb(h_axis, v_flat), unit},
  };
  for (const Case& c : cases) {
    ClearCad();
    ClearAnsiSlots();
    DriverAcrossInput(1, 1);
    SetAnsiTurntable(1, [](int32_t, int32_t) { return Cd(1.0, 0.0); },
                     [](int32_t, int32_t) { return Cd(1.0, 0.0); });
    c.arrange();
    for (const int32_t mode : {kPlotAnsiSoundPower, kPlotAnsiListenWindow}) {
      SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(mode));
      ResponsePlotMode = mode;
      ASSERT_EQ(SolveCadOptimizerAnsiSpl(OptimizerPassKind::Initial), 0);
      ASSERT_EQ(SolveCadOptimizerAnsiSpl(OptimizerPassKind::CrossoverOnly), 0);
      ASSERT_TRUE(Messages().empty());
      const double want = mode == kPlotAnsiSoundPower ? c.power_db : c.window_db;
      for (const int32_t i : {0, 400, 749}) {
        EXPECT_NEAR(Slot(5, i), want - 90.0, 1e-4) << i;
        EXPECT_NEAR(Slot(8, i), c.network_db, 1e-4) << i;
      }
    }
  }
}

// The level follows the working copy, not the schematic: a divider of 8 and 8 ohm in the copy
// (-6.02 dB at its tap) against 24 and 8 ohm in the schematic, and a part set to Open in the
// copy.
TEST_F(OptimizerAnsi, ReadsTheWorkingCopy) {
  AddInput(1);
  const int32_t top = AddR(1, 2, 24.0f);
  AddR(2, 0, 8.0f);
  AddGround(0);
  CadNodeCount = 3;
  SetTrace(0, "2");
  SetAnsiTurntable(0, [](int32_t, int32_t) { return Cd(0.0, 1.0); },
                   [](int32_t, int32_t) { return Cd(1.0, 0.0); });
  CopyLiveToWorkingCopy();
  OptimizerValueRecords[top]->parameters[0] = 8.0f;
  ASSERT_EQ(SolveCadOptimizerAnsiSpl(OptimizerPassKind::Initial), 0);
  EXPECT_NEAR(responseCurve[300], 20.0 * std::log10(8.0 / (16.0 + kAnsiSource)) - 90.0, 1e-4);
  EXPECT_EQ(CadValueRecords[top]->parameters[0], 24.0f);
}

// A Trial sums |target - response| over the optimise range less an exclude range inside it
// (over the whole optimise range when the exclude range is not inside) and counts the trial.
TEST_F(OptimizerAnsi, TrialErrorOverTheRegionAndTheCount) {
  DriverAcrossInput(1, 1);
  SetAnsiTurntable(1, [](int32_t, int32_t) { return Cd(1.0, 0.0); },
                   [](int32_t, int32_t) { return Cd(1.0, 0.0); });
  for (int32_t k = 0; k < kGridPoints; k++) targetCurve[k] = -80.0f;
  const double per_point = 10.0 - 20.0 * std::log10(8.0 / (8.0 + kAnsiSource));
  struct Region {
    int32_t os, oe, es, ee, points;
  };
  for (const Region r : {Region{100, 600, 200, 300, 400}, Region{100, 600, 650, 700, 500},
                         Region{100, 600, 100, 300, 500}}) {
    SetErrorRanges(r.os, r.oe, r.es, r.ee);
    OptimizerWords.trialCount = 4;
    ASSERT_EQ(SolveCadOptimizerAnsiSpl(OptimizerPassKind::Trial), 0);
    EXPECT_NEAR(OptimizerWords.trialError, per_point * r.points, 0.01) << r.es;
    EXPECT_EQ(OptimizerWords.trialCount, 5);
    EXPECT_NEAR(Slot(6, 10), -90.0, 1e-4);
  }
}

// The slots' polar angle indexes, the listening window and the listening point do not enter.
TEST_F(OptimizerAnsi, PolarIndexWindowAndListeningPointDoNotEnter) {
  PlaceTwoWayWithPortSlot();
  FillMotionalDriver(RecordOfKind(1), {});
  FillMotionalDriver(RecordOfKind(4), {4.8, 0.05, 3.0, 0.3, 20.0});
  SetAnsiTurntable(1, Beaming(800.0, 1.0), Beaming(600.0, 0.7));
  SetAnsiTurntable(4, Beaming(12000.0, 0.8), Beaming(9000.0, 1.2));
  CopyLiveToWorkingCopy();
  const DesignWorkingState design = WorkingDesign;
  const int32_t window = ListeningWindowIndex;
  for (const int32_t mode : {kPlotAnsiSoundPower, kPlotAnsiListenWindow}) {
    ResponsePlotMode = mode;
    WorkingDesign = design;
    ListeningWindowIndex = window;
    ASSERT_EQ(SolveCadOptimizerAnsiSpl(OptimizerPassKind::Initial), 0);
    const std::vector<float> before(responseCurve, responseCurve + kGridPoints);
    SystemDriverSlots.polar_angle_indexes[0] = 5;
    SystemDriverSlots.polar_angle_indexes[1] = 60;
    ListeningWindowIndex = 9;
    WorkingDesign.listening_distance = 3000;
    WorkingDesign.listening_horizontal_angle = 60;
    ASSERT_EQ(SolveCadOptimizerAnsiSpl(OptimizerPassKind::Initial), 0);
    EXPECT_EQ(std::vector<float>(responseCurve, responseCurve + kGridPoints), before);
  }
  WorkingDesign = design;
  ListeningWindowIndex = window;
}

// ---- Refusals ----------------------------------------------------------------------------------

// Each refusal: one message, responseCurve, the four slots, trialError and trialCount as they
// were.
TEST_F(OptimizerAnsi, RefusalsWriteNothing) {
  const std::string woofer_empty =
      "UNABLE TO EXECUTE\nThe Woofer Driver Record Holds No Turntable (Polar) Data";
  struct Case {
    const char* name;
    OptimizerPassKind kind;
    void (*arrange)();
    std::string message;
  };
  const Case cases[] = {
      {"variable R", OptimizerPassKind::Trial,
       [] { AddElement(kCadVariableResistorH, 1, 0, {{0, 10}, {1, 1}}); },
       kVariableElementsRefused},
      {"variable R, network only", OptimizerPassKind::CrossoverOnly,
       [] { AddElement(kCadVariableResistorH, 1, 0, {{0, 10}, {1, 1}}); },
       kVariableElementsRefused},
      {"zero pivot at 0 Hz", OptimizerPassKind::Trial, CapacitorStubWithZeroHertzPoint,
       kZeroPivotMessage},
      {"no driver kind on the per-trace path", OptimizerPassKind::Trial,
       [] { SystemDriverSlots.driver_kinds[0] = 0; }, kDriverTypeNotNominated},
      {"woofer with the record's default sets", OptimizerPassKind::Alternative,
       [] { SetDefaultTurntablePolarData(RecordOfKind(1).turntable); }, woofer_empty},
      {"current driver with the record's default sets", OptimizerPassKind::Initial,
       [] {
         CadElements[1]->driver_kind = 0;
         SetDefaultTurntablePolarData(RecordOfKind(0).turntable);
       },
       "UNABLE TO EXECUTE\nThe Current Driver Record Holds No Turntable (Polar) Data"},
      // Saved at every angle but horizontal 0 and 10 degrees.
      {"woofer without its two first horizontal angles", OptimizerPassKind::Trial,
       [] {
         TurntablePolarData& t = RecordOfKind(1).turntable;
         for (const int32_t slot : {0, 2})
           for (int32_t i = 0; i < kTurntablePoints; i++) {
             t.horizontal_complex[slot][i] = {1e-6f, 0.0f};
             t.horizontal_db[slot][i] = 0.0f;
           }
       },
       "UNABLE TO EXECUTE\nThe Woofer Driver Record Holds No Turntable (Polar) Data At "
       "Horizontal 0 To 10 Degrees\nANSI Sound Power Not Computed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCad();
    ClearAnsiSlots();
    SetTestGrid();
    plat::ClearMessageBoxRecord();
    SetAnsiTurntable(1, [](int32_t, int32_t) { return Cd(1.0, 0.0); },
                     [](int32_t, int32_t) { return Cd(1.0, 0.0); });
    SetAnsiTurntable(0, [](int32_t, int32_t) { return Cd(1.0, 0.0); },
                     [](int32_t, int32_t) { return Cd(1.0, 0.0); });
    DriverAcrossInput(1, 1);
    c.arrange();
    CopyLiveToWorkingCopy();
    FillOutputs();
    EXPECT_EQ(SolveCadOptimizerAnsiSpl(c.kind), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    ExpectOutputsUntouched();
  }
}

// The network-only pass reads no turntable set: a record without one is no refusal there.
TEST_F(OptimizerAnsi, NetworkOnlyPassNeedsNoTurntableSets) {
  DriverAcrossInput(1, 1);
  ASSERT_EQ(SolveCadOptimizerAnsiSpl(OptimizerPassKind::CrossoverOnly), 0);
  EXPECT_TRUE(Messages().empty());
  EXPECT_NEAR(Slot(8, 100), 20.0 * std::log10(8.0 / (8.0 + kAnsiSource)), 1e-4);
}

// A damaged turntable value that is not finite makes the level and the trial error not finite:
// the search never takes such a trial as an improvement.
TEST_F(OptimizerAnsi, NonFiniteTurntableValueGivesNoFiniteError) {
  DriverAcrossInput(1, 1);
  SetAnsiTurntable(1, [](int32_t, int32_t) { return Cd(1.0, 0.0); },
                   [](int32_t, int32_t) { return Cd(1.0, 0.0); });
  RecordOfKind(1).turntable.horizontal_complex[4][300].re = std::nanf("");
  ASSERT_EQ(SolveCadOptimizerAnsiSpl(OptimizerPassKind::Trial), 0);
  EXPECT_FALSE(std::isfinite(responseCurve[300]));
  EXPECT_FALSE(std::isfinite(OptimizerWords.trialError));
}

}  // namespace optimizer_ansi_evaluation_test
}  // namespace kv::solver_test
