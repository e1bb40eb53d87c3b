// The member frame's stages as the vented members run them: the checks and their messages,
// the port radius fall-backs, the crossover transfer, the finite-element box and the
// diffraction through their services, the wiring of several drivers, and the passes that end
// when the motor or the suspension gives out.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "baffle/diffraction_sums.h"
#include "crossover/solver/circuit_transfer.h"
#include "enclosure/solver/tests/enclosure_fixture.h"
#include "enclosure/solver/vented_family.h"
#include "enclosure/solver/voice_coil_models.h"
#include "numerics/constants.h"

namespace kv::testing {
namespace {

using Member = int32_t (*)(int32_t);

struct MemberRow {
  const char* name;
  Member member;
  int32_t code;
  int32_t kind;
};

const MemberRow kFrameMembers[] = {
    {"response", ComputeVentedResponseCurves, 0, kKindSystemSpl},
    {"cone", ComputeVentedConeCurves, 0, kKindConeExcursion},
    {"vent", ComputeVentedVentCurves, 1, kKindRearVentVelocity},
    {"impedance", ComputeVentedImpedanceCurves, 0, kKindZin},
};

class MemberFrameTest : public EnclosureTest {
 protected:
  void SetUp() override {
    EnclosureTest::SetUp();
    SetVented(design_);
  }
  VentedDesign design_;
};

TEST_F(MemberFrameTest, ValidationLimits) {
  const struct {
    const char* name;
    int32_t field;
    double value;
    int32_t expected;
  } rows[] = {
      {"Rg 0 passes", kFieldRg, 0.0, 0},
      {"Rg -0.1 fails", kFieldRg, -0.1, 1},
      {"Pin 10000 passes", kFieldPin, 10000.0, 0},
      {"Pin 10000.1 fails", kFieldPin, 10000.1, 1},
      {"no box Q", kFieldRearQb, 0.0, 1},
      {"no port Q", kFieldPortQp, 0.0, 1},
      {"no Qms", kFieldQms, 0.0, 1},
      {"no moving mass", kFieldMms, 0.0, 1},
  };
  for (const MemberRow& m : kFrameMembers) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(m.name) + ": " + row.name);
      SetVented(design_);
      Text(Driver(), row.field, row.value);
      EXPECT_EQ(m.member(m.code), row.expected);
      EXPECT_TRUE(Shown().empty());
    }
  }
  // No port diameter at all fails every member.
  for (const MemberRow& m : kFrameMembers) {
    SetVented(design_);
    for (int32_t f : {kFieldPortDiameter, kFieldDualPortDiameter, kFieldQuadPortDiameter})
      Text(Driver(), f, 0.0);
    EXPECT_EQ(m.member(m.code), 1) << m.name;
  }
  // Le is read by the members that use the voice coil only.
  SetVented(design_);
  Text(Driver(), kFieldLe, 0.0);
  EXPECT_EQ(ComputeVentedResponseCurves(0), 1);
  EXPECT_EQ(ComputeVentedConeCurves(0), 0);
  EXPECT_EQ(ComputeVentedImpedanceCurves(0), 0);
}

TEST_F(MemberFrameTest, PortRadiusFallsBackToTwoAndFourPorts) {
  // The vent's air velocity goes as 1 / port area: two 100 mm ports act as one of 141.4 mm,
  // four as one of 200 mm.
  auto velocity = [&](double single, double dual, double quad) {
    SetVented(design_);
    Text(Driver(), kFieldPortDiameter, single);
    Text(Driver(), kFieldDualPortDiameter, dual);
    Text(Driver(), kFieldQuadPortDiameter, quad);
    EXPECT_EQ(ComputeVentedVentCurves(1), 0);
    return LastCurve(kKindRearVentVelocity)[500];
  };
  const float equivalentDual = velocity(141.4, 0.0, 0.0);
  const float equivalentQuad = velocity(200.0, 0.0, 0.0);
  EXPECT_NEAR(velocity(0.0, 100.0, 50.0), equivalentDual, 1e-5 * equivalentDual);
  EXPECT_NEAR(velocity(0.0, 0.0, 100.0), equivalentQuad, 1e-5 * equivalentQuad);
  EXPECT_NEAR(velocity(100.0, 0.0, 0.0) / equivalentQuad, 4.0, 1e-4);
}

TEST_F(MemberFrameTest, MessagesOfTheChecks) {
  struct Row {
    const char* name;
    void (*arrange)(DriverRecord&);
    std::vector<int32_t> results;  // response, cone, vent, impedance
    std::vector<std::string> shown;
  };
  const Row rows[] = {
      {"semi-inductance model without Rss",
       [](DriverRecord& r) {
         SetDriverInt(r, kFieldVoiceCoilModel, 2);
         SetDriverFloat(r, kFieldSemiRss, 0.0f);
       },
       {1, 0, 1, 1},
       {"Semi-Inductance Model Is Incomplete", "Semi-Inductance Model Is Incomplete",
        "Semi-Inductance Model Is Incomplete"}},
      {"two drivers on one place",
       [](DriverRecord& r) {
         SetDriverInt(r, kFieldConfiguration, 1);
         BaffleRecord->points[1] = BaffleRecord->points[0];
       },
       {1, 0, 1, 0},
       {"Driver's Distance Data Error", "Driver's Distance Data Error"}},
      {"four drivers with DR3 on DR1",
       [](DriverRecord& r) {
         SetDriverInt(r, kFieldConfiguration, 3);
         BaffleRecord->points[2] = BaffleRecord->points[0];
       },
       {1, 0, 1, 0},
       {"Driver's Distance Data Error", "Driver's Distance Data Error"}},
      {"a single driver needs no distance",
       [](DriverRecord& r) {
         SetDriverInt(r, kFieldConfiguration, 0);
         BaffleRecord->points[1] = BaffleRecord->points[0];
       },
       {0, 0, 0, 0},
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    plat::ClearMessageBoxRecord();
    std::vector<int32_t> results;
    for (const MemberRow& m : kFrameMembers) {
      SetVented(design_);
      row.arrange(Driver());
      results.push_back(m.member(m.code));
    }
    EXPECT_EQ(results, row.results);
    EXPECT_EQ(Shown(), row.shown);
    for (const auto& box : plat::ShownMessageBoxes()) EXPECT_EQ(box.title, "Kelvanora Message");
  }
}

// Fakes of the services.
int32_t fakeSolveResult = 0;
int32_t FakeSolve() {
  for (int32_t i = 0; i < kGridPoints; ++i) CircuitTransferBuffer[i] = {0.0f, 0.5f};
  return fakeSolveResult;
}

TEST_F(MemberFrameTest, CrossoverTransferWhenAskedAndSolved) {
  EnclosureServices.solveCircuitResponse = FakeSolve;
  ASSERT_EQ(ComputeVentedResponseCurves(0), 0);
  const std::vector<float> plain = LastCurve(kKindSystemSpl);
  SetDriverInt(Driver(), kFieldCrossoverOn, 1);
  fakeSolveResult = 0;
  ASSERT_EQ(ComputeVentedResponseCurves(0), 0);
  const std::vector<float> filtered = LastCurve(kKindSystemSpl);
  // |0.5 j| = -6.02 dB at every point.
  for (int32_t i : {0, 300, 749}) EXPECT_NEAR(filtered[i] - plain[i], -6.0206, 1e-3);
  // A failed solve runs the member with 1 + 0j, and the buffer says so.
  fakeSolveResult = 1;
  ASSERT_EQ(ComputeVentedResponseCurves(0), 0);
  EXPECT_NEAR(LastCurve(kKindSystemSpl)[300], plain[300], 1e-4);
  EXPECT_EQ(CircuitTransferBuffer[300].re, 1.0f);
  EXPECT_EQ(CircuitTransferBuffer[300].im, 0.0f);
  // The power demand carries |Hx|^2: a quarter.
  fakeSolveResult = 0;
  ASSERT_EQ(ComputeVentedImpedanceCurves(1), 0);
  const float withCrossover = LastCurve(kKindPowerDemand)[200];
  SetDriverInt(Driver(), kFieldCrossoverOn, 0);
  ASSERT_EQ(ComputeVentedImpedanceCurves(1), 0);
  EXPECT_NEAR(withCrossover / LastCurve(kKindPowerDemand)[200], 0.25, 1e-5);
}

int32_t femCalls = 0;
int32_t femFailBin = 5;   // the bin whose solve fails, -1 for none
int32_t femCancelBin = -1;  // the bin at which the indicator's step says stop
int32_t progress[4] = {};  // begun, steps, steps that advance the bar, ended
bool progressFree = true;
void FakeBrick(float* pair, int32_t bin) {
  ++femCalls;
  // A stiff lossless box of the same compliance as the lumped one would have: second = w Cab.
  pair[0] = bin == femFailBin ? -1.0f : 1e9f;
  pair[1] = 1e-9f;
}
float FakeVolume() {
  return 0.05f;
}

// The ways a run with the finite-element box ends early, for a response member (bins one by
// one) and an impedance member (every bin held): a solver error at bin 5, a cancel at bin 3,
// a refusal of the volume solve and a second run while the indicator is held. Each leaves the
// slot's values, the next slot and the legend as they were; the indicator is removed once,
// before the message.
TEST_F(MemberFrameTest, FiniteElementBoxRunsEndingEarlyStoreNothing) {
  const struct {
    const char* name;
    int32_t failBin, cancelBin;
    bool free;
    const char* message;  // nullptr: none
    int32_t solves;       // the volume at bin 0, then the bins solved
    int32_t steps, advances, ended;
  } rows[] = {
      {"solver error", 5, -1, true, "FEM Enclosure Error", 1 + 6, 6, 1, 1},
      // The box refuses the volume solve (having shown its reason): not asked again at bin 0.
      {"volume refused", 0, -1, true, "FEM Enclosure Error", 1, 1, 1, 1},
      {"cancel", -1, 3, true, "Process Aborted", 1 + 3, 4, 1, 1},
      {"indicator held by another run", -1, -1, false, nullptr, 1, 0, 0, 0},
  };
  const MemberRow members[] = {kFrameMembers[0], kFrameMembers[3]};
  EnclosureServices.solveBrickBox = FakeBrick;
  EnclosureServices.brickBoxVolume = FakeVolume;
  EnclosureServices.progressBegin = [] {
    ++progress[0];
    return progressFree;
  };
  EnclosureServices.progressStep = [](bool advance) {
    if (advance) ++progress[2];
    return progress[1]++ != femCancelBin;
  };
  EnclosureServices.progressEnd = [] { ++progress[3]; };
  FemSourceMode[0] = kFemMyEnclosure;
  SetDriverInt(Driver(), kFieldFemBox, 1);
  for (const MemberRow& m : members) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(m.name) + ", " + row.name);
      femFailBin = row.failBin;
      femCancelBin = row.cancelBin;
      progressFree = row.free;
      femCalls = 0;
      for (int32_t& p : progress) p = 0;
      plat::ClearMessageBoxRecord();
      EnclosureNextSlot[m.kind] = 3;
      float* slot = EnclosureSlot(m.kind, 3);
      for (int32_t i = 0; i < kGridPoints; ++i) slot[i] = 42.0f;
      const std::string legend = EnclosureSlotLegend(m.kind, 3);
      ASSERT_EQ(m.member(m.code), 1);
      EXPECT_EQ(Shown(), row.message ? std::vector<std::string>{row.message}
                                     : std::vector<std::string>{});
      EXPECT_EQ(EnclosureNextSlot[m.kind], 3);
      EXPECT_EQ(EnclosureSlotLegend(m.kind, 3), legend);
      for (int32_t i = 0; i < kGridPoints; ++i) ASSERT_EQ(slot[i], 42.0f) << i;
      EXPECT_EQ(femCalls, row.solves);
      EXPECT_EQ(progress[0], 1);
      EXPECT_EQ(progress[1], row.steps);
      EXPECT_EQ(progress[2], row.advances);  // bin 0 only
      EXPECT_EQ(progress[3], row.ended);
    }
  }
  // A whole run: a step at every bin, the bar advanced at bins 0, 25, .., 725, ended once.
  femFailBin = femCancelBin = -1;
  progressFree = true;
  for (int32_t& p : progress) p = 0;
  plat::ClearMessageBoxRecord();
  ASSERT_EQ(ComputeVentedResponseCurves(0), 0);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(progress[1], kGridPoints);
  EXPECT_EQ(progress[2], 30);
  EXPECT_EQ(progress[3], 1);
  // The cone member has no finite-element option and runs.
  plat::ClearMessageBoxRecord();
  EXPECT_EQ(ComputeVentedConeCurves(0), 0);
  EXPECT_TRUE(Shown().empty());
  // Without the room models installed the option is not available: the lumped box runs.
  ResetEnclosureServices();
  FemSourceMode[0] = kFemMyEnclosure;
  EXPECT_EQ(ComputeVentedResponseCurves(0), 0);
}

TEST_F(MemberFrameTest, FiniteElementVolumeReplacesTheBox) {
  EnclosureServices.solveBrickBox = [](float* pair, int32_t) {
    pair[0] = 1e9f;
    pair[1] = 1e-9f;
  };
  EnclosureServices.brickBoxVolume = FakeVolume;
  FemSourceMode[0] = kFemMyEnclosure;
  SetDriverInt(Driver(), kFieldFemBox, 1);
  SetDriverInt(Driver(), kFieldConfiguration, 1);
  ASSERT_EQ(ComputeVentedImpedanceCurves(0), 0);
  // 50 litres from the model, halved for the parallel pair.
  EXPECT_EQ(LastLegend(kKindZin).substr(0, 25), "Vented Zin Rear V=25.0Lt,");
}

float diffractionCalls = 0;
int32_t FakeDiffraction(float, float, int32_t) {
  DiffractionAccumulator.re += 0.25f;
  diffractionCalls += 1;
  return 0;
}

TEST_F(MemberFrameTest, DriversSummedWithOrWithoutDiffraction) {
  const struct {
    const char* name;
    int32_t configuration;
    bool diffraction;
    double gainDb;  // against one driver without diffraction
  } rows[] = {
      {"parallel pair", 1, false, 20.0 * std::log10(2.0)},
      {"four drivers", 3, false, 20.0 * std::log10(4.0)},
      {"one driver, diffraction mean 0.25", 0, true, 20.0 * std::log10(0.25)},
      {"series pair, two means of 0.25", 2, true, 20.0 * std::log10(0.5)},
  };
  EnclosureServices.sumBaffleDiffraction = FakeDiffraction;
  EnclosureServices.prepareBaffleEdges = [] { return 0; };
  ASSERT_EQ(ComputeVentedResponseCurves(3), 0);
  const float single = LastCurve(kKindDriverSpl)[700];
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SetVented(design_);
    SetDriverInt(Driver(), kFieldConfiguration, row.configuration);
    SetDriverInt(Driver(), kFieldBoxDiffraction, row.diffraction ? 1 : 0);
    // Keep each driver's drive and box: the series wirings take a quarter of Pin each, and
    // the box is shared by the drivers.
    if (row.configuration >= 2) Text(Driver(), kFieldPin, 4.0 * design_.pin);
    const double drivers[4] = {1.0, 2.0, 2.0, 4.0};
    Text(Driver(), kFieldRearVb, drivers[row.configuration] * design_.VbLitres());
    ASSERT_EQ(ComputeVentedResponseCurves(3), 0);
    EXPECT_NEAR(LastCurve(kKindDriverSpl)[700] - single, row.gainDb, 0.01);
  }
  // The vent doubles its air velocity for a pair; the cone keeps its excursion.
  SetVented(design_);
  SetDriverInt(Driver(), kFieldConfiguration, 0);
  SetDriverInt(Driver(), kFieldBoxDiffraction, 0);
  ASSERT_EQ(ComputeVentedVentCurves(1), 0);
  ASSERT_EQ(ComputeVentedConeCurves(0), 0);
  const float vent = LastCurve(kKindRearVentVelocity)[100];
  SetDriverInt(Driver(), kFieldConfiguration, 1);
  Text(Driver(), kFieldRearVb, 2.0 * design_.VbLitres());  // the same box per driver
  ASSERT_EQ(ComputeVentedVentCurves(1), 0);
  EXPECT_NEAR(LastCurve(kKindRearVentVelocity)[100] / vent, 2.0, 1e-4);
  const float cone = LastCurve(kKindConeExcursion)[100];
  ASSERT_EQ(ComputeVentedConeCurves(0), 0);
  EXPECT_NEAR(LastCurve(kKindConeExcursion)[100], cone, 1e-4 * cone);
}

// A pair in twice the box is the single driver's impedance halved (parallel) or doubled
// (series) at every frequency, with voice-coil L-R sections that matter up to the top of
// the grid: the sections come scaled for the wiring and must not meet its factor again.
TEST_F(MemberFrameTest, PairsInTwiceTheBoxScaleTheWholeImpedanceOnce) {
  auto run = [&](int32_t configuration, double boxFactor) {
    SetVented(design_);
    DriverRecord& r = Driver();
    Text(r, kFieldModelLe1k, 1.5);
    Text(r, kFieldModelZe10k, 20.0);
    for (int32_t n = 0; n < 4; ++n) {
      Text(r, kFieldModelR1 + 22 * n, 40.0 + 10.0 * n);
      Text(r, kFieldModelL1 + 22 * n, 25.0);
    }
    SetDriverInt(r, kFieldIncludeLe, 1);  // the coil in the run, so in its impedance
    SetDriverInt(r, kFieldConfiguration, configuration);
    Text(r, kFieldRearVb, boxFactor * design_.VbLitres());
    EXPECT_EQ(ComputeVentedImpedanceCurves(0), 0);
    std::vector<std::complex<double>> z(kGridPoints);
    for (int32_t i = 0; i < kGridPoints; ++i)
      z[i] = {ImpedanceTransferBuffer[i].re, ImpedanceTransferBuffer[i].im};
    return z;
  };
  const std::vector<std::complex<double>> single = run(0, 1.0);
  const struct {
    const char* name;
    int32_t configuration;
    double factor;
  } rows[] = {{"parallel pair", 1, 0.5}, {"series pair", 2, 2.0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<std::complex<double>> pair = run(row.configuration, 2.0);
    for (int32_t i = 0; i < kGridPoints; i += 7)
      ASSERT_LT(std::abs(pair[i] - row.factor * single[i]), 1e-4 * std::abs(row.factor * single[i]))
          << "bin " << i;
  }
  // The sections are a real part of the result: at the top they outweigh the coil's Re.
  EXPECT_GT(std::abs(single[kGridPoints - 1]), 1.5 * design_.re);
}

TEST_F(MemberFrameTest, IsobaricPairIsOneDriverOfHalfRDoubleMassHalfVas) {
  // An isobaric pair against the single driver it stands for, raised by 1.4142. The L-R
  // model is left without its Ze: the coil is Re + j w Le, halved with Re.
  Text(Driver(), kFieldModelZe10k, 0.0);
  SetDriverInt(Driver(), kFieldIncludeLe, 1);
  Text(Driver(), kFieldLe, 1.6);
  SetDriverInt(Driver(), kFieldIsobaric, 1);
  ASSERT_EQ(ComputeVentedResponseCurves(0), 0);
  const std::vector<float> pair = LastCurve(kKindSystemSpl);
  SetDriverInt(Driver(), kFieldIsobaric, 0);
  Text(Driver(), kFieldRe, design_.re * 0.5);
  Text(Driver(), kFieldLe, 0.8);
  Text(Driver(), kFieldMms, design_.Mms() * 2000.0);
  Text(Driver(), kFieldVas, design_.vasLitres * 0.5);
  ASSERT_EQ(ComputeVentedResponseCurves(0), 0);
  const std::vector<float> equivalent = LastCurve(kKindSystemSpl);
  for (int32_t i : {50, 300, 600, 749})
    EXPECT_NEAR(pair[i] - equivalent[i], 20.0 * std::log10(1.4142), 0.01) << i;
}

TEST_F(MemberFrameTest, PowerDemandDrivesAtTheUnscaledPower) {
  ASSERT_EQ(ComputeVentedImpedanceCurves(1), 0);
  const float single = LastCurve(kKindPowerDemand)[100];
  ASSERT_EQ(ComputeVentedImpedanceCurves(0), 0);
  // e^2 / |Zin| with e^2 = Pin Zmin.
  EXPECT_NEAR(single, design_.pin * design_.re / LastCurve(kKindZin)[100], 1e-4 * single);
  SetDriverInt(Driver(), kFieldConfiguration, 2);
  Text(Driver(), kFieldRearVb, 2.0 * design_.VbLitres());
  ASSERT_EQ(ComputeVentedImpedanceCurves(1), 0);
  // The series pair doubles Zin; the drive stays, so the demand halves.
  EXPECT_NEAR(LastCurve(kKindPowerDemand)[100] / single, 0.5, 1e-3);
}

TEST_F(MemberFrameTest, SuspensionGivingOutEndsThePassesWithFiniteValues) {
  // Volterra compliance with k1 = 0.5 per mm: Cas reaches 0 at 2 mm of excursion.
  PreferencesRecordPtr->volterraFitted[0] = 0.0f;
  PreferencesRecordPtr->volterraFitted[1] = 0.0f;
  PreferencesRecordPtr->volterraFitted[2] = 0.5f;
  PreferencesRecordPtr->volterraFitted[3] = 0.0f;
  Text(Driver(), kFieldPin, 100.0);
  ASSERT_EQ(ComputeVentedConeCurves(0), 0);
  const std::vector<float> linear = LastCurve(kKindConeExcursion);
  ASSERT_GT(linear[20], 3.0f);  // the full drive would pass 2 mm at the low end
  SetDriverInt(Driver(), kFieldMotorModel, 1);
  SetDriverInt(Driver(), kFieldIncludeCas, 1);
  for (const MemberRow& m : kFrameMembers) {
    SCOPED_TRACE(m.name);
    ASSERT_EQ(m.member(m.code), 0);
    const std::vector<float> curve = LastCurve(m.kind);
    for (int32_t i = 0; i < kGridPoints; ++i) ASSERT_TRUE(std::isfinite(curve[i])) << i;
  }
  ASSERT_EQ(ComputeVentedConeCurves(0), 0);
  const std::vector<float> limited = LastCurve(kKindConeExcursion);
  EXPECT_LT(limited[20], linear[20]);
  // X stops at the pass that takes it to 2 mm; a pass adds at most a hundredth of the
  // linear excursion, as the stiffening suspension only shortens the steps.
  EXPECT_LE(limited[20], 2.0f + linear[20] / 100.0f);
}

TEST_F(MemberFrameTest, BrokenMotorEndsThePassesEarly) {
  // Volterra BL with b1 = -0.5 per mm: BL falls below 0.01 near 2 mm.
  PreferencesRecordPtr->volterraFitted[0] = -0.5f;
  PreferencesRecordPtr->volterraFitted[1] = 0.0f;
  Text(Driver(), kFieldPin, 100.0);
  ASSERT_EQ(ComputeVentedResponseCurves(0), 0);
  const float linear = LastCurve(kKindSystemSpl)[20];
  SetDriverInt(Driver(), kFieldMotorModel, 1);
  SetDriverInt(Driver(), kFieldIncludeBl, 1);
  ASSERT_EQ(ComputeVentedResponseCurves(0), 0);
  const float limited = LastCurve(kKindSystemSpl)[20];
  EXPECT_TRUE(std::isfinite(limited));
  EXPECT_LT(limited, linear - 1.0f);
}

TEST_F(MemberFrameTest, VoiceCoilModelsActThroughTheDriversCircuit) {
  // Each coil model is the driver's Zvc in its circuit (the drive e / Zvc and the electrical
  // damping BL^2 / Zvc): the expanded L-R model's R5 Re and its sections (here one of 30 ohm
  // across 1.5 mH, the other three a fraction of a milliohm); Re + Kr w^Xr + j Ki w^Xi;
  // Re + j w Leb + (Ke sqrt(j w) || j w Le) || Rss.
  ASSERT_EQ(ComputeVentedResponseCurves(0), 0);
  const std::vector<float> bare = LastCurve(kKindSystemSpl);
  const double re = design_.re;
  const struct {
    const char* name;
    int32_t model;
  } rows[] = {{"L-R", 0}, {"motor impedance", 1}, {"semi-inductance", 2}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SetVented(design_);
    DriverRecord& r = Driver();
    SetDriverInt(r, kFieldIncludeLe, 1);
    SetDriverInt(r, kFieldVoiceCoilModel, row.model);
    Text(r, kFieldLe, 1.5);
    const double kr = 0.02, xr = 0.6, ki = 0.004, xi = 0.7;
    Text(r, kFieldModelKr, kr);
    Text(r, kFieldModelKr + 11, xr);
    Text(r, kFieldModelKr + 22, ki);
    Text(r, kFieldModelKr + 33, xi);
    WriteOneSectionCoil(r, 1.5, 30.0);
    ASSERT_EQ(ComputeSemiInductanceModel(), 0);
    ASSERT_EQ(ComputeVentedResponseCurves(0), 0);
    const std::vector<float> spl = LastCurve(kKindSystemSpl);
    for (int32_t i : {100, 500, 700, 749}) {
      const double w = kv::kExactTwoPi * FrequencyGrid[i];
      const std::complex<double> j(0.0, 1.0);
      std::complex<double> zvc;
      if (row.model == 0) {
        zvc = re + 30.0 * (j * w * 1.5e-3) / (30.0 + j * w * 1.5e-3);
      } else if (row.model == 1) {
        zvc = re + kr * std::pow(w, xr) + j * ki * std::pow(w, xi);
      } else {
        const double leb = 0.099e-3, ke = 0.252, le = 5.37e-3, rss = 508.7;
        const std::complex<double> semi = ke * std::sqrt(j * w);
        const std::complex<double> zs = semi * (j * w * le) / (semi + j * w * le);
        zvc = re + j * w * leb + zs * rss / (zs + rss);
      }
      const double closed = 20.0 * std::log10(std::abs(VentedConeVelocity(design_, w, 1.0, zvc)) /
                                              std::abs(VentedConeVelocity(design_, w, 1.0, re)));
      EXPECT_NEAR(spl[i] - bare[i], closed, 0.02) << i;
    }
  }
}

}  // namespace
}  // namespace kv::testing
