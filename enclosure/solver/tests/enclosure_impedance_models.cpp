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

#include "crossover/solver/circuit_transfer.h"
#include "enclosure/solver/horn_family.h"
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

struct CoilRow {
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
  const CoilRow rows[] = {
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
  for (const CoilRow& row : rows) {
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
  Text(Driver(), kFieldRearQb, 1e6);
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
  DriverRecord& r = Driver();
  const double sd = ModelSd(design_);
  // Chambers: rear 30 l (Q 7, tuned 35 Hz), front 20 l (Q 10, tuned 60 Hz), ports of 80 mm.
  Text(r, kFieldRearVb, 30.0);
  Text(r, kFieldRearQb, 7.0);
  Text(r, kFieldRearFb, 35.0);
  Text(r, kFieldFrontVb, 20.0);
  Text(r, kFieldFrontQb, 10.0);
  Text(r, kFieldFrontFb, 60.0);
  Text(r, kFieldPortQp, 50.0);
  Text(r, kFieldPortDiameter, 80.0);
  const double wc = kModelTwoPi * design_.fs * std::sqrt(design_.vasLitres / 30.0 + 1.0);
  const double wr = kModelTwoPi * 35.0, wf = kModelTwoPi * 60.0;
  const TestPort rear(80.0, 30.0, 35.0, wr, 50.0), front(80.0, 20.0, 60.0, wf, 50.0);
  auto zr = [&](double w, double wref) { return BoxZ(30.0, 7.0, wref, w); };
  auto zf = [&](double w) { return BoxZ(20.0, 10.0, wf, w); };
  // Radiator: Fp 20 Hz, Vap 50 l, Qp 50 (the box loss at the driver's Fs).
  Text(r, kFieldRadiatorFp, 20.0);
  Text(r, kFieldRadiatorVap, 50.0);
  Text(r, kFieldRadiatorDiameter, 30.0);
  // Lines: 2.5 m, nearly empty, the cone's area; the dipole frames 0.3 m wide.
  const LineDesign line{2.5, 0.001, 1.0};
  SetLine(line);
  Text(r, 27688, 0.3);
  Text(r, 27699, 0.4);
  const double cLine = 344.0 - 2.4 * line.stuffing;
  const LineDesign rearDuct{0.4, 0.001, 1.0}, frontDuct{2.1, 0.001, 1.0};
  // The horn: exponential, 1.2 m, throat 0.5 Sd, flare 2 /m, lightly stuffed.
  Text(r, kFieldHornFlare, 2.0);
  Text(r, kFieldHornThroat, 0.5);
  SetDriverInt(r, kFieldHornType, kHornExponential);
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

}  // namespace
}  // namespace kv::testing
