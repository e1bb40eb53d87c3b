// The driver editor's impedance models against closed forms and the analogous circuits of
// their boxes, written here from the textbook relations: the free-air driver's motional
// resonance, the closed box's peak at fc, the vented box's two peaks and its minimum at Fb,
// the voice-coil models, the band-pass, radiator, line, horn and dipole loads; then the
// refusals and messages, the configuration factors and a run on a grid and a transfer
// buffer left dirty by another screen.
#include "enclosure/solver/impedance_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "baffle/diffraction_sums.h"
#include "crossover/solver/circuit_transfer.h"
#include "enclosure/solver/enclosure_services.h"
#include "enclosure/solver/horn_family.h"
#include "enclosure/solver/vented_family.h"
#include "enclosure/solver/tests/line_fixture.h"
#include "numerics/frequency_ranges.h"
#include "platform/draw.h"

namespace kv::testing {
namespace {

// The driver editor plot's context; the models never draw on it.
plat::Dc& PlotDc() {
  static plat::Image image(8, 8);
  static std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
  return *dc;
}

cd Par(cd a, cd b) {
  return a * b / (a + b);
}

// The plots' grid of 1 Hz .. 1 kHz (system range codes 0 and 1).
double GridHz(int32_t i) {
  return std::pow(1000.0, double(i + 1) / kGridPoints);
}

std::vector<cd> ModelCurve() {
  const DriverRecordCurves& c = CurrentDriverRecord->curves;
  std::vector<cd> z(kGridPoints);
  for (int32_t i = 0; i < kGridPoints; ++i) z[i] = {c.impedance_real[i], c.impedance_imag[i]};
  return z;
}

// The largest relative difference of the model's complex impedance from the truth.
double WorstError(const std::function<cd(double f)>& truth) {
  const std::vector<cd> z = ModelCurve();
  double worst = 0.0;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const cd t = truth(GridHz(i));
    worst = std::max(worst, std::abs(z[i] - t) / std::abs(t));
  }
  return worst;
}

// The abscissa (log f) of a parabola's vertex through three neighbouring points.
double VertexHz(int32_t i, const std::vector<double>& y) {
  const double a = y[i - 1], b = y[i], c = y[i + 1];
  const double step = std::log(GridHz(i + 1) / GridHz(i));
  const double offset = 0.5 * (a - c) / (a - 2.0 * b + c);
  return GridHz(i) * std::exp(offset * step);
}

std::vector<double> Magnitudes() {
  const float* m = CurrentDriverRecord->curves.impedance;
  return std::vector<double>(m, m + kGridPoints);
}

// Local maxima (or minima) of a curve below 200 Hz, by parabola through each.
std::vector<double> Extrema(const std::vector<double>& y, bool maxima) {
  std::vector<double> hz;
  for (int32_t i = 1; i + 1 < kGridPoints && GridHz(i) < 200.0; ++i) {
    const bool peak = maxima ? y[i] > y[i - 1] && y[i] >= y[i + 1]
                             : y[i] < y[i - 1] && y[i] <= y[i + 1];
    if (peak) hz.push_back(VertexHz(i, y));
  }
  return hz;
}

constexpr int32_t kFieldDipoleWidth = 27688;
constexpr int32_t kFieldDipoleRearLength = 27699;

class ImpedanceModelTest : public LineBoxTest {
 protected:
  void SetUp() override {
    LineBoxTest::SetUp();
    FrequencyRangeCodes[0] = 0;
    FrequencyRangeCodes[1] = 1;
    design_.qms = 4.0;
    design_.pin = 1e-6;  // the vents' air speed and the excursion stay at nothing
    SetVented(design_);
  }
  int32_t Run(int32_t type) { return kImpedanceModelRoutines[type](PlotDc()); }

  // The free-air model takes the driver's compliance at 344.8 m/s: its BL text made
  // consistent with that, BL^2 = 2 pi Fs Mms Re / Qes with Mms = Sd^2 / ((2 pi Fs)^2 Cas).
  void ConsistentFreeAirBl() {
    const double sd = ModelSd(design_);
    const double cas = design_.vasLitres * 0.001 / (kRho * 344.8 * 344.8);
    const double ws = 2.0 * kTestPi * design_.fs;
    const double mms = sd * sd / (ws * ws * cas);
    Text(Driver(), kFieldBl, std::sqrt(ws * mms * design_.re / design_.qes));
  }

  // The driver on an acoustic load zl seen through the area `area`, with the voice coil of the
  // fixture (R5 = 100 % of Re, sections negligible): Re + BL^2 / (Sd^2 Zd + area^2 zl).
  cd DriverOn(double f, cd zl, double area = 0.0, double c = 344.0) const {
    const double sd = ModelSd(design_);
    const double w = kModelTwoPi * f;
    const double mas = design_.Mms() / (sd * sd);
    const double cas = design_.vasLitres * 0.001 / (kRho * c * c);
    const double rms = std::sqrt(mas / cas) / design_.qms;
    const double bl2 = design_.Bl() * design_.Bl();
    if (area == 0.0) area = sd;
    const cd zd(rms, w * mas - 1.0 / (w * cas));
    return design_.re + 1.0 / ((sd * sd / bl2) * zd + (area * area / bl2) * zl);
  }

  // Valid texts of every box: chambers of 30 l (Q 7, tuned 35 Hz) behind and 20 l (Q 10,
  // tuned 60 Hz) in front, ports of 80 mm (Qp 50); a radiator of Fp 20 Hz, Vap 50 l; lines
  // of 2.5 m, nearly empty, of the cone's area; dipole frames 0.3 m wide with a rear duct of
  // 0.4 m; an exponential horn of throat 0.5 Sd and flare 2 /m.
  void SetEveryBox() {
    DriverRecord& r = Driver();
    Text(r, kFieldRearVb, 30.0);
    Text(r, kFieldRearQb, 7.0);
    Text(r, kFieldRearFb, 35.0);
    Text(r, kFieldFrontVb, 20.0);
    Text(r, kFieldFrontQb, 10.0);
    Text(r, kFieldFrontFb, 60.0);
    Text(r, kFieldPortQp, 50.0);
    Text(r, kFieldPortDiameter, 80.0);
    Text(r, kFieldRadiatorFp, 20.0);
    Text(r, kFieldRadiatorVap, 50.0);
    Text(r, kFieldRadiatorDiameter, 30.0);
    SetLine(kLine);
    Text(r, kFieldDipoleWidth, 0.3);
    Text(r, kFieldDipoleRearLength, 0.4);
    Text(r, kFieldHornFlare, 2.0);
    Text(r, kFieldHornThroat, 0.5);
    SetDriverInt(r, kFieldHornType, kHornExponential);
  }

  static constexpr LineDesign kLine{2.5, 0.001, 1.0};

  VentedDesign design_;
};

// A box of volume v litres and loss q tuned at wref.
cd BoxZ(double litres, double q, double wref, double w) {
  const double cab = litres * 0.001 / (kRho * 344.0 * 344.0);
  const double rl = q / (wref * cab);
  return rl / cd(1.0, w * cab * rl);
}

// A port of diameter mm on a chamber of `litres` tuned at fb, loss qp, the air in it at rest:
// the lumped port (the start resistance and the viscous resistance of its walls), and the
// impedance stage's port with its pipe branch at the speed of sound c.
struct TestPort {
  double rap, map, lv, sv, cv, w0;
  TestPort(double mm, double litres, double fb, double wt, double qp) {
    const double rv = mm * 0.0005, vb = litres * 0.001;
    const double cab = vb / (kRho * 344.0 * 344.0);
    sv = kModelPi * rv * rv;
    lv = (2354.0 * 2.0 * rv / (vb * fb * fb) - 0.7311) * 2.0 * rv + 0.5 * rv;
    cv = lv * sv / (kRho * 344.0 * 344.0);
    rap = std::sqrt(8.0 * 1.56e-5 * 1.18 * wt) * lv / (2.0 * rv) / sv + 1.0 / (wt * cab * qp);
    map = 1.0 / (wt * wt * cab);
    w0 = wt;
  }
  cd Lumped(double w) const { return {rap, w * map}; }
  cd Stage(double w, double c = 344.0) const {
    const cd pipe(rap * (1.0 + 0.002 * w), kRho * c * std::tan(w * lv / c) / sv + 1.0 / (w * cv));
    return Par(pipe, Lumped(w));
  }
};

// ---- Free-air driver and voice coil ------------------------------------------------------

TEST_F(ImpedanceModelTest, DriverIsTheMotionalResonanceOnTheCoilResistance) {
  ConsistentFreeAirBl();
  ASSERT_EQ(Run(0), 0);
  const double res = design_.re * design_.qms / design_.qes;
  auto truth = [&](double f) {
    return design_.re + res / cd(1.0, design_.qms * (f / design_.fs - design_.fs / f));
  };
  EXPECT_LT(WorstError(truth), 0.005);
  // The peak: Re (1 + Qms / Qes) at Fs.
  const std::vector<double> m = Magnitudes();
  const auto top = std::max_element(m.begin(), m.end());
  EXPECT_NEAR(*top, design_.re + res, 0.005 * (design_.re + res));
  EXPECT_NEAR(VertexHz(int32_t(top - m.begin()), m), design_.fs, 0.005 * design_.fs);
  // The motional part at -45 and +45 degrees: Fs (sqrt(1 + 1/(4 Qms^2)) -+ 1/(2 Qms)).
  const DriverRecordCurves& c = CurrentDriverRecord->curves;
  const double q = design_.qms;
  const double band[2] = {std::sqrt(1.0 + 1.0 / (4.0 * q * q)) - 1.0 / (2.0 * q),
                          std::sqrt(1.0 + 1.0 / (4.0 * q * q)) + 1.0 / (2.0 * q)};
  for (int32_t side = 0; side < 2; ++side) {
    const double target = side == 0 ? 45.0 : -45.0;
    double found = 0.0;
    for (int32_t i = 1; i < kGridPoints; ++i) {
      auto phase = [&](int32_t k) {
        return std::atan2(double(c.impedance_imag[k]), double(c.impedance_real[k]) - design_.re) *
               180.0 / kTestPi;
      };
      const double a = phase(i - 1) - target, b = phase(i) - target;
      if (a * b <= 0.0 && a != b) {
        found = GridHz(i - 1) * std::pow(GridHz(i) / GridHz(i - 1), a / (a - b));
        break;
      }
    }
    EXPECT_NEAR(found, design_.fs * band[side], 0.005 * design_.fs * band[side]) << side;
  }
  EXPECT_EQ(CurrentDriverRecord->impedance_complex_valid, 1);
  EXPECT_NEAR(c.impedance_phase[300],
              std::atan2(double(c.impedance_imag[300]), double(c.impedance_real[300])) * 57.2958,
              1e-4);
}

// The free-air driver and the sealed tweeter keep their resonance and Q in every wiring; the
// whole curve scales as the pair's or quad's coil resistance does: x 0.5 parallel, x 2 series,
// x 1 for the quad (whose Vas, Sd and BL scale away). The tweeter reads no BL, Vas or diameter.
TEST_F(ImpedanceModelTest, FreeAirAndTweeterScaleTheirResonanceByTheWiring) {
  ConsistentFreeAirBl();
  const double res = design_.re * design_.qms / design_.qes;
  auto single = [&](double f) {
    return design_.re + res / cd(1.0, design_.qms * (f / design_.fs - design_.fs / f));
  };
  const double factor[4] = {1.0, 0.5, 2.0, 1.0};
  for (int32_t type : {0, 8}) {
    SCOPED_TRACE(kImpedanceModelTypeNames[type]);
    if (type == 8)
      for (int32_t unread : {kFieldBl, kFieldVas, kFieldDiameter}) Text(Driver(), unread, 0.0);
    for (int32_t configuration = 0; configuration < 4; ++configuration) {
      SCOPED_TRACE(configuration);
      SetDriverInt(Driver(), kFieldConfiguration, configuration);
      ASSERT_EQ(Run(type), 0);
      EXPECT_LT(WorstError([&](double f) { return factor[configuration] * single(f); }), 0.005);
    }
  }
}

struct ImpedanceCoilRow {
  const char* name;
  int32_t model;
  std::function<cd(double w, double re)> coil;
};

TEST_F(ImpedanceModelTest, VoiceCoilModelsAddTheirClosedForms) {
  // A weak motor, so that the coil dominates: Res = 0.08 Re.
  design_.qes = 50.0;
  SetVented(design_);
  DriverRecord& r = Driver();
  // Expanded L-R: Le(1kHz) 1 mH, Ze(10kHz) 20 ohm; sections R 10, 20, 30, 40 % of Ze and
  // L 50, 40, 30, 20 % of Le; R5 80 % of Re.
  Text(r, kFieldModelLe1k, 1.0);
  Text(r, kFieldModelZe10k, 20.0);
  for (int32_t n = 0; n < 4; ++n) {
    Text(r, kFieldModelR1 + 22 * n, 10.0 * (n + 1));
    Text(r, kFieldModelL1 + 22 * n, 50.0 - 10.0 * n);
  }
  Text(r, kFieldModelR5, 80.0);
  Text(r, kFieldModelKr, 0.02);
  Text(r, kFieldModelKr + 11, 0.6);
  Text(r, kFieldModelKr + 22, 0.004);
  Text(r, kFieldModelKr + 33, 0.7);
  const double leb = 0.099e-3, ke = 0.252, le = 5.37e-3, rss = 508.7;
  const ImpedanceCoilRow rows[] = {
      {"expanded L-R", 0,
       [](double w, double re) {
         cd z = 0.8 * re;
         for (int32_t n = 0; n < 4; ++n)
           z += Par(2.0 * (n + 1), cd(0.0, w * (0.5 - 0.1 * n) * 1e-3));
         return z;
       }},
      {"motor impedance", 1,
       [](double w, double re) {
         return cd(re + 0.02 * std::pow(w, 0.6), 0.004 * std::pow(w, 0.7));
       }},
      {"semi-inductance", 2,
       [&](double w, double re) {
         const cd jw(0.0, w);
         return re + jw * leb + Par(rss, Par(jw * le, ke * std::sqrt(jw)));
       }},
  };
  for (const ImpedanceCoilRow& row : rows) {
    SCOPED_TRACE(row.name);
    SetDriverInt(r, kFieldVoiceCoilModel, row.model);
    ConsistentFreeAirBl();
    ASSERT_EQ(Run(0), 0);
    const double res = design_.re * design_.qms / design_.qes;
    EXPECT_LT(WorstError([&](double f) {
                return row.coil(kModelTwoPi * f, design_.re) +
                       res / cd(1.0, design_.qms * (f / design_.fs - design_.fs / f));
              }),
              0.005);
  }
}

// ---- Sealed and vented boxes ----------------------------------------------------------------

TEST_F(ImpedanceModelTest, SealedBoxPeaksAtTheClosedBoxResonanceWithTheDriversHeight) {
  Text(Driver(), kFieldRearQb, 1e5);  // the top of its range: a box without loss
  ASSERT_EQ(Run(1), 0);
  const std::vector<double> m = Magnitudes();
  const auto top = std::max_element(m.begin(), m.end());
  const double fc = design_.fs * std::sqrt(1.0 + design_.alpha);
  const double height = design_.re * (1.0 + design_.qms / design_.qes);
  EXPECT_NEAR(VertexHz(int32_t(top - m.begin()), m), fc, 0.005 * fc);
  EXPECT_NEAR(*top, height, 0.005 * height);
}

TEST_F(ImpedanceModelTest, VentedBoxPeaksStraddleTheTuningAsTheCircuitSays) {
  const double fb = 25.0;
  Text(Driver(), kFieldRearFb, fb);
  ASSERT_EQ(Run(2), 0);
  const std::vector<double> m = Magnitudes();
  const std::vector<double> peaks = Extrema(m, true), dips = Extrema(m, false);
  ASSERT_EQ(peaks.size(), 2u);
  ASSERT_EQ(dips.size(), 1u);
  const double fl = peaks[0], fh = peaks[1], fs = design_.fs;
  EXPECT_NEAR(fl * fh, fs * fb, 0.01 * fs * fb);
  const double sum = fb * fb + fs * fs * (1.0 + design_.alpha);
  EXPECT_NEAR(fl * fl + fh * fh, sum, 0.01 * sum);
  EXPECT_NEAR(dips[0], fb, 0.01 * fb);
}

// The driver editor's vented box and the vented family's impedance member on the same box
// give the same input impedance: the port's wall loss and speed term enter both only with
// "Include Port Z(v)" (here with the air in the port at rest, Pin 1 uW).
TEST_F(ImpedanceModelTest, VentedModelIsTheVentedFamilysImpedance) {
  for (int32_t portZ : {0, 1}) {
    SCOPED_TRACE(portZ);
    SetVented(design_);
    Text(Driver(), kFieldRearFb, 25.0);
    Text(Driver(), kFieldPortQp, 20.0);
    SetDriverInt(Driver(), kFieldIncludePortZ, portZ);
    ASSERT_EQ(Run(2), 0);
    const std::vector<double> model = Magnitudes();
    ASSERT_EQ(ComputeVentedImpedanceCurves(0), 0);
    const std::vector<float> family = LastCurve(kKindZin);
    double worst = 0.0;
    for (int32_t i = 0; i < kGridPoints; ++i)
      worst = std::max(worst, std::fabs(model[i] / family[i] - 1.0));
    EXPECT_LT(worst, 0.003);
  }
}

// ---- Band-pass, radiator, line, horn and dipole loads -----------------------------------

struct LoadRow {
  const char* name;
  int32_t type;
  double factor;  // on the whole impedance
  double speed;   // of the driver's compliance
  std::function<cd(double w)> load;
  double area = 0.0;  // converting the load; 0: Sd
};

TEST_F(ImpedanceModelTest, EveryBoxIsTheDriverOnItsAnalogousCircuit) {
  SetEveryBox();
  const double sd = ModelSd(design_);
  const double wc = kModelTwoPi * design_.fs * std::sqrt(design_.vasLitres / 30.0 + 1.0);
  const double wr = kModelTwoPi * 35.0, wf = kModelTwoPi * 60.0;
  const TestPort rear(80.0, 30.0, 35.0, wr, 50.0), front(80.0, 20.0, 60.0, wf, 50.0);
  auto zr = [&](double w, double wref) { return BoxZ(30.0, 7.0, wref, w); };
  auto zf = [&](double w) { return BoxZ(20.0, 10.0, wf, w); };
  const LineDesign line = kLine;
  const double cLine = 344.0 - 2.4 * line.stuffing;
  const LineDesign rearDuct{0.4, 0.001, 1.0}, frontDuct{2.1, 0.001, 1.0};
  HornSegmentTable<double> horn;
  ASSERT_TRUE(BuildHornSegmentTable(int32_t(kHornExponential), 2.5, 0.5 * sd, 2.0, 1.0, horn));
  const LineStuffing<double> hornAir = StuffingConstants(0.001);
  const double wch = kModelTwoPi * design_.fs * std::sqrt(design_.vasLitres / 30.0 + 1.0);

  const LoadRow rows[] = {
      {"BP1", 3, 1.0, 344.0,
       [&](double w) { return zr(w, wc) + Par(zf(w), front.Stage(w)); }},
      {"BP2", 4, 1.0, 344.0,
       [&](double w) { return Par(zr(w, wr), rear.Stage(w)) + Par(zf(w), front.Stage(w)); }},
      {"BP3", 5, 1.0, 344.0,
       [&](double w) { return Par(rear.Stage(w), zr(w, wr) + Par(zf(w), front.Stage(w))); }},
      {"BP4", 6, 0.5, 344.0,
       [&](double w) { return zr(w, wc) + Par(zf(w), front.Stage(w)); }},
      {"BP5", 7, 0.5, 344.0,
       [&](double w) { return Par(zr(w, wr), rear.Stage(w)) + Par(zf(w), front.Stage(w)); }},
      {"passive radiator", 9, 1.0, 344.0,
       [&](double w) {
         const double cap = 0.05 / (kRho * 344.0 * 344.0), wp = kModelTwoPi * 20.0;
         const cd radiator(1.0 / (wp * cap * 50.0), w * 1.0 / (wp * wp * cap) - 1.0 / (w * cap));
         return Par(radiator, zr(w, kModelTwoPi * design_.fs));
       }},
      {"transmission line", 10, 1.0, cLine,
       [&](double w) { return LineAt(line, sd, cLine, w).zin; }},
      {"TL-vented", 12, 1.0, cLine,
       [&](double w) {
         const TestPort port(80.0, 20.0, 60.0, wf, 50.0);
         return LineAt(line, sd, cLine, w).zin + Par(zf(w), port.Stage(w, cLine));
       }},
      {"horn", 11, 1.0, cLine,
       [&](double w) {
         return SolveHorn(horn, hornAir, w / kModelTwoPi).throat + zr(w, wch);
       }},
      {"U-dipole", 13, 1.0, cLine,
       [&](double w) { return LineAt(line, 0.09, cLine, w).zin; }},
      {"H-dipole", 14, 1.0, cLine,
       [&](double w) {
         return LineAt(rearDuct, 0.09, cLine, w).zin + LineAt(frontDuct, 0.09, cLine, w).zin;
       }},
  };
  for (const LoadRow& row : rows) {
    SCOPED_TRACE(row.name);
    // The TL-vented box bounds the stuffing at 5 and the line at 10 m; the others accept it.
    ASSERT_EQ(Run(row.type), 0);
    EXPECT_LT(WorstError([&](double f) {
                return row.factor * DriverOn(f, row.load(kModelTwoPi * f), row.area, row.speed);
              }),
              0.005);
  }
}

TEST_F(ImpedanceModelTest, AnEmptyLineHasItsImpedanceMinimumAtTheQuarterWave) {
  // The line's quarter wave on the driver's resonance: two peaks and a dip between them.
  const double length = 344.0 / (4.0 * design_.fs);
  SetLine({length, 0.001, 0.5});
  ASSERT_EQ(Run(10), 0);
  const std::vector<double> dips = Extrema(Magnitudes(), false);
  ASSERT_FALSE(dips.empty());
  // The open end's radiation mass lengthens the line a little: within 5 %.
  EXPECT_NEAR(dips[0], 344.0 / (4.0 * length), 0.05 * 344.0 / (4.0 * length));
}

// ---- Refusals and messages -------------------------------------------------------------------

struct ImpedanceRefusalRow {
  const char* name;
  int32_t type;
  std::function<void(DriverRecord&)> change;
  int32_t result;       // 1 refused; 0 ran (or refused after its message with success)
  const char* message;  // shown, or null for none
  bool writes;          // the curves and the flag written
};

TEST_F(ImpedanceModelTest, RefusalsLeaveTheCurvesAndShowOnlyTheirOwnMessages) {
  auto text = [](int32_t offset, double v) {
    return [=](DriverRecord& r) { Text(r, offset, v); };
  };
  auto both = [](std::function<void(DriverRecord&)> a, std::function<void(DriverRecord&)> b) {
    return [=](DriverRecord& r) {
      a(r);
      b(r);
    };
  };
  auto semiIncomplete = [](DriverRecord& r) {
    SetDriverInt(r, kFieldVoiceCoilModel, 2);
    SetDriverFloat(r, kFieldSemiLeb, 0.0f);
  };
  auto pairOnOneSpot = [](DriverRecord& r) {
    SetDriverInt(r, kFieldConfiguration, 1);
    BaffleRecord->points[1] = BaffleRecord->points[0];
  };
  auto noPorts = both(text(kFieldPortDiameter, 0.0),
                      both(text(kFieldDualPortDiameter, 0.0), text(kFieldQuadPortDiameter, 0.0)));
  const ImpedanceRefusalRow rows[] = {
      {"driver without Fs", 0, text(kFieldFs, 0.0), 1, nullptr, false},
      {"tweeter without Qes", 8, text(kFieldQes, 0.0), 1, nullptr, false},
      {"sealed with Qb below 1", 1, text(kFieldRearQb, 0.5), 1, nullptr, false},
      {"sealed with Qb of 1", 1, text(kFieldRearQb, 1.0), 0, nullptr, true},
      {"sealed with a negative Rg", 1, text(kFieldRg, -0.1), 1, nullptr, false},
      {"vented without any port", 2, noPorts, 1, nullptr, false},
      {"vented on the four-port text", 2,
       both(text(kFieldPortDiameter, 0.0), text(kFieldDualPortDiameter, 0.0)), 0, nullptr, true},
      {"BP1 without its rear tuning", 3, text(kFieldRearFb, 0.0), 0, nullptr, true},
      {"BP2 without its rear tuning", 4, text(kFieldRearFb, 0.0), 1, nullptr, false},
      {"BP4 without its rear tuning", 6, text(kFieldRearFb, 0.0), 1, nullptr, false},
      {"BP5 without front tuning", 7, text(kFieldFrontFb, 0.0), 1, nullptr, false},
      {"BP3 without Mms", 5, text(kFieldMms, 0.0), 1, nullptr, false},
      {"radiator without its diameter", 9, text(kFieldRadiatorDiameter, 0.0), 1, nullptr, false},
      {"line without stuffing", 10, text(kFieldLineStuffing, 0.0), 1, nullptr, false},
      {"line with a negative stuffing", 10, text(kFieldLineStuffing, -5.0), 1, nullptr, false},
      {"line at its limits", 10, both(text(kFieldLineStuffing, 90.0), text(kFieldLineLength, 5.0)),
       0, nullptr, true},
      {"line overstuffed", 10, text(kFieldLineStuffing, 90.5), 1, "Line Overstuffed or Too Long",
       false},
      {"line too long", 10, text(kFieldLineLength, 5.01), 1, "Line Overstuffed or Too Long", false},
      {"TL-vented at its limits", 12,
       both(text(kFieldLineStuffing, 5.0), text(kFieldLineLength, 10.0)), 0, nullptr, true},
      {"TL-vented stuffed as a line may be", 12, text(kFieldLineStuffing, 6.0), 1,
       "Line Overstuffed or Too Long", false},
      {"horn at its limits", 11, both(text(kFieldLineStuffing, 90.0), text(kFieldLineLength, 20.0)),
       0, nullptr, true},
      {"horn overstuffed", 11, text(kFieldLineStuffing, 91.0), 1, "Horn Overstuffed or Too Long",
       false},
      {"horn without stuffing", 11, text(kFieldLineStuffing, 0.0), 1, nullptr, false},
      {"hyperbolic horn without F3", 11,
       [](DriverRecord& r) { SetDriverInt(r, kFieldHornType, kHornHyperbolic); }, 1, nullptr,
       false},
      {"tractrix horn", 11, [](DriverRecord& r) { SetDriverInt(r, kFieldHornType, kHornTractrix); },
       0, "Option Not Implemented In This Release", false},
      {"U-dipole without width", 13, text(kFieldDipoleWidth, 0.0), 1, nullptr, false},
      {"U-dipole without stuffing", 13, text(kFieldLineStuffing, 0.0), 1, nullptr, false},
      {"H-dipole with a negative stuffing", 14, text(kFieldLineStuffing, -1.0), 1, nullptr, false},
      {"H-dipole at its limits", 14,
       both(text(kFieldLineStuffing, 90.0), text(kFieldLineLength, 10.0)), 0, nullptr, true},
      {"U-dipole at its limit", 13, text(kFieldLineLength, 10.0), 0, nullptr, true},
      {"U-dipole too long", 13, text(kFieldLineLength, 10.5), 1, "Box Overstuffed or Too Long",
       false},
      {"H-dipole too long", 14, text(kFieldLineLength, 10.5), 1, "Box Overstuffed or Too Long",
       false},
      {"H-dipole without a front duct", 14, text(kFieldDipoleRearLength, 2.5), 1, nullptr, false},
      {"driver with an incomplete semi-inductance", 0, semiIncomplete, 1,
       "Semi-Inductance Model Is Incomplete", false},
      {"vented with an incomplete semi-inductance", 2, semiIncomplete, 1,
       "Semi-Inductance Model Is Incomplete", false},
      {"semi-inductance without the motor terms", 2,
       [](DriverRecord& r) { SetDriverInt(r, kFieldVoiceCoilModel, 2); }, 0, nullptr, true},
      {"L-R model without its sections", 2, text(kFieldModelL1, 0.0), 1, nullptr, false},
      {"pair on one spot", 3, pairOnOneSpot, 1, "Driver's Distance Data Error", false},
      {"pair on one spot in free air", 0, pairOnOneSpot, 0, nullptr, true},
      // Thermal data given in part (last: the texts stay for the rows after): named, not run
      // cold as if none were given.
      {"driver heated without Ktmp", 0, both(text(kFieldRtot, 2.5), text(kFieldKtmp, 0.0)), 1,
       "Temperature Data Error (Resistance Increase Ktmp Not Given)", false},
      {"vented heated without Rtot", 2, both(text(kFieldKtmp, 0.004), text(kFieldRtot, 0.0)), 1,
       "Temperature Data Error (Thermal Resistance Rtot Not Given)", false},
  };
  for (const ImpedanceRefusalRow& row : rows) {
    SCOPED_TRACE(row.name);
    SetVented(design_);
    SetEveryBox();
    SetDriverInt(Driver(), kFieldVoiceCoilModel, 0);
    SetDriverInt(Driver(), kFieldConfiguration, 0);
    row.change(Driver());
    DriverRecordCurves& c = Driver().curves;
    std::fill(std::begin(c.impedance), std::end(c.impedance), 7.0f);
    std::fill(std::begin(c.impedance_imag), std::end(c.impedance_imag), 7.0f);
    Driver().impedance_complex_valid = 0;
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(Run(row.type), row.result);
    const std::vector<std::string> shown = Shown();
    if (row.message != nullptr) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0], row.message);
      EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
      EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
    } else {
      EXPECT_TRUE(shown.empty()) << shown[0];
    }
    EXPECT_EQ(Driver().impedance_complex_valid, row.writes ? 1 : 0);
    EXPECT_EQ(c.impedance[200] != 7.0f, row.writes);
    EXPECT_EQ(c.impedance_imag[749] != 7.0f, row.writes);
  }
}

// ---- Configurations, the motor and the crossover transfer ------------------------------------

// A motor whose BL and compliance fall with the excursion, driven hard.
void SetNonlinearMotor(DriverRecord& r) {
  Text(r, kFieldGapHeight, 6.0);
  Text(r, kFieldCoilHeight, 12.0);
  Text(r, kFieldXmax, 4.0);
  SetDriverInt(r, kFieldBlSlope, 1);
  SetDriverInt(r, kFieldCasSlope, 1);
  SetDriverInt(r, kFieldCasType, 0);
  Text(r, kFieldPin, 40.0);
}

// Every part of the impedance meets the wiring's factor once, the coil's L-R sections (which
// the coil model scales for the wiring itself) included: sections that matter up high.
TEST_F(ImpedanceModelTest, SealedPairInSeriesHasFourTimesTheParallelPairsImpedance) {
  SetEveryBox();
  Text(Driver(), kFieldModelLe1k, 1.5);
  Text(Driver(), kFieldModelZe10k, 20.0);
  for (int32_t n = 0; n < 4; ++n) {
    Text(Driver(), kFieldModelR1 + 22 * n, 40.0 + 10.0 * n);
    Text(Driver(), kFieldModelL1 + 22 * n, 25.0);
  }
  SetDriverInt(Driver(), kFieldConfiguration, 1);
  ASSERT_EQ(Run(1), 0);
  const std::vector<cd> parallel = ModelCurve();
  SetDriverInt(Driver(), kFieldConfiguration, 2);
  ASSERT_EQ(Run(1), 0);
  const std::vector<cd> series = ModelCurve();
  for (int32_t i = 0; i < kGridPoints; i += 7)
    EXPECT_LT(std::abs(series[i] - 4.0 * parallel[i]), 1e-5 * std::abs(series[i])) << i;
  // The sections are a real part of the result: at the top they outweigh the coil's Re.
  EXPECT_GT(std::abs(series[kGridPoints - 1]), 2.0 * 1.5 * design_.re);
}

TEST_F(ImpedanceModelTest, OnlyTheCoupledModelsFollowTheDriversDistance) {
  SetEveryBox();
  SetNonlinearMotor(Driver());
  SetDriverInt(Driver(), kFieldConfiguration, 1);
  // Coupled: the sealed, vented, BP5 and horn models; the others work with K = 1.
  const struct {
    int32_t type;
    bool coupled;
  } rows[] = {{1, true},   {2, true},   {3, false},  {4, false},  {5, false},
              {6, false},  {7, true},   {9, false},  {10, false}, {11, true},
              {12, false}, {13, false}, {14, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(kImpedanceModelTypeNames[row.type]);
    BaffleRecord->points[1].x = BaffleRecord->points[0].x + 10.0f;
    ASSERT_EQ(Run(row.type), 0);
    const std::vector<cd> near = ModelCurve();
    BaffleRecord->points[1].x = BaffleRecord->points[0].x + 150.0f;
    ASSERT_EQ(Run(row.type), 0);
    const std::vector<cd> far = ModelCurve();
    double change = 0.0;
    for (int32_t i = 0; i < kGridPoints; ++i)
      change = std::max(change, std::abs(far[i] - near[i]) / std::abs(near[i]));
    if (row.coupled)
      EXPECT_GT(change, 1e-4);
    else
      EXPECT_EQ(change, 0.0);
  }
}

TEST_F(ImpedanceModelTest, AForceFactorBelowTheCutOffLeavesTheVoiceCoilAlone) {
  SetEveryBox();
  Text(Driver(), kFieldBl, 0.005);
  for (int32_t type : {1, 2, 6, 10, 14}) {
    SCOPED_TRACE(kImpedanceModelTypeNames[type]);
    ASSERT_EQ(Run(type), 0);
    // The coil of the fixture is Re, halved by BP4's final factor.
    const double re = type == 6 ? 0.5 * design_.re : design_.re;
    for (int32_t i = 0; i < kGridPoints; i += 50)
      EXPECT_NEAR(Driver().curves.impedance[i], re, 1e-4 * re) << i;
  }
}

// The excursion sees the transfer's magnitude times the drive's root: halving the transfer is
// a quarter of the input power, for every model, those of the lines and the horn included.
TEST_F(ImpedanceModelTest, EveryLargeSignalModelRunsTheCrossoverStep) {
  static int32_t Solves = 0;
  SetEveryBox();
  SetNonlinearMotor(Driver());
  for (int32_t type : {1, 2, 3, 7, 9, 10, 11, 12, 13, 14}) {
    SCOPED_TRACE(kImpedanceModelTypeNames[type]);
    SetDriverInt(Driver(), kFieldCrossoverOn, 0);
    Text(Driver(), kFieldPin, 10.0);
    ASSERT_EQ(Run(type), 0);
    const std::vector<cd> quarterPower = ModelCurve();
    Text(Driver(), kFieldPin, 40.0);
    SetDriverInt(Driver(), kFieldCrossoverOn, 1);
    EnclosureServices.solveCircuitResponse = [] {
      ++Solves;
      for (int32_t i = 0; i < kGridPoints; ++i) CircuitTransferBuffer[i] = {0.0f, -0.5f};
      return 0;
    };
    Solves = 0;
    ASSERT_EQ(Run(type), 0);
    EXPECT_EQ(Solves, 1);
    const std::vector<cd> halfTransfer = ModelCurve();
    // A solve that fails leaves 1 + 0j, whatever the buffer held.
    EnclosureServices.solveCircuitResponse = [] {
      for (int32_t i = 0; i < kGridPoints; ++i) CircuitTransferBuffer[i] = {9.0f, 9.0f};
      return 1;
    };
    ASSERT_EQ(Run(type), 0);
    const std::vector<cd> failed = ModelCurve();
    SetDriverInt(Driver(), kFieldCrossoverOn, 0);
    ASSERT_EQ(Run(type), 0);
    const std::vector<cd> plain = ModelCurve();
    double worst = 0.0, failedWorst = 0.0, effect = 0.0;
    for (int32_t i = 0; i < kGridPoints; ++i) {
      worst = std::max(worst, std::abs(halfTransfer[i] - quarterPower[i]) / std::abs(plain[i]));
      failedWorst = std::max(failedWorst, std::abs(failed[i] - plain[i]));
      effect = std::max(effect, std::abs(plain[i] - quarterPower[i]) / std::abs(plain[i]));
    }
    EXPECT_LT(worst, 1e-6);
    EXPECT_EQ(failedWorst, 0.0);
    EXPECT_GT(effect, 1e-3);  // the power reaches the curve at all
    ResetEnclosureServices();
  }
}

TEST_F(ImpedanceModelTest, ARunAfterAnotherScreensGridAndTransferIsAFreshRun) {
  SetEveryBox();
  SetNonlinearMotor(Driver());
  for (int32_t type = 0; type < kImpedanceModelTypeCount; ++type) {
    SCOPED_TRACE(kImpedanceModelTypeNames[type]);
    ASSERT_EQ(Run(type), 0);
    const std::vector<cd> fresh = ModelCurve();
    // Another screen's grid (another exponent) and its scratch in the transfer buffer.
    for (int32_t i = 0; i < kGridPoints; ++i) {
      FrequencyGrid[i] = float(20.0 + 3.0 * i);
      CircuitTransferBuffer[i] = {float(i % 7), -3.0f};
    }
    ASSERT_EQ(Run(type), 0);
    const std::vector<cd> again = ModelCurve();
    for (int32_t i = 0; i < kGridPoints; ++i) {
      ASSERT_EQ(again[i], fresh[i]) << i;
      ASSERT_FLOAT_EQ(FrequencyGrid[i], float(GridHz(i))) << i;
    }
  }
}

}  // namespace
}  // namespace kv::testing
