// The calculators' formulas against independent truths: the Helmholtz resonator with its end
// correction, the worked example's printed figures, the flare volume as a solid of revolution
// summed numerically, the horn laws in closed form, and the rectangular cabinet's volumes
// computed by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "enclosure/screens/enclosure_calculator.h"
#include "enclosure/screens/rectangular_box_layout.h"
#include "enclosure/screens/vent_calculator.h"
#include "enclosure/screens/vent_formulas.h"
#include "numerics/constants.h"

namespace kv {
namespace {

constexpr double kPi = 3.141592653589793;

// L = c^2 Sv / (4 pi^2 Fb^2 Vb) - 1.463 r, all in SI, returned in mm.
double HelmholtzLengthMm(double d_mm, double vb_litres, double fb, double c) {
  const double r = 0.0005 * d_mm;
  const double sv = kPi * r * r;
  const double vb = 0.001 * vb_litres;
  return 1000.0 * (c * c * sv / (4.0 * kPi * kPi * fb * fb * vb) - 1.463 * r);
}

TEST(VentFormulas, RoundVentIsTheHelmholtzResonator) {
  EXPECT_NEAR(HelmholtzLengthMm(100, 100, 40, 344), 74.0, 0.05);
  struct Case {
    double d, vb, fb;
  };
  for (const Case& k : {Case{100, 100, 40}, {50, 30, 55}, {150, 300, 25}, {75, 60, 32}}) {
    // The fitted constants stand for c = 344 m/s; they agree within 0.2 mm.
    EXPECT_NEAR(RoundVentLengthMm(k.d, k.vb, k.fb), HelmholtzLengthMm(k.d, k.vb, k.fb, 344.0), 0.2)
        << k.d << " mm, " << k.vb << " l, " << k.fb << " Hz";
    // Volume of the tube: pi r^2 L.
    const double length = RoundVentLengthMm(k.d, k.vb, k.fb);
    EXPECT_NEAR(RoundVentVolumeLitres(length, k.d), kPi * 0.25 * k.d * k.d * length * 1e-6,
                1e-3 * length * k.d * k.d * 1e-6);
  }
}

// The example: Vb 100 l, Fb 40 Hz, vents of 100 mm, a 110 x 71 mm square vent, one radiator
// of 30 cm with Fp 15 Hz and Vap 630 l, flares Rm 90, Rt 60, Rf 30 mm, c 344 m/s.
TEST(VentFormulas, ExampleFiguresAsPrinted) {
  const double single = RoundVentLengthMm(100, 100, 40);
  const double quad = RoundVentLengthMm(200, 100, 40);
  const double square = SquareVentLengthMm(110, 71, 100, 40);
  RadiatorMasses m;
  ASSERT_TRUE(ComputeRadiatorMasses(1, 15, 630, 30, 100, 40, 344, &m));
  FlaredVent f;
  ASSERT_TRUE(ComputeFlaredVent(90, 60, 30, 1, 100, 40, 344, &f));
  struct Row {
    const char* name;
    double got, want, tolerance;
  };
  const Row rows[] = {
      {"single L mm", single, 74.0, 0.05},
      {"single volume lt", RoundVentVolumeLitres(single, 100), 0.58, 0.005},
      {"two vents L mm", RoundVentLengthMm(141.4, 100, 40), 190.8, 0.05},
      {"square L mm", square, 73.5, 0.05},
      {"square volume lt", SquareVentVolumeLitres(square, 110, 71), 0.57, 0.005},
      {"four vents L mm", quad, 442.3, 0.05},
      {"dmin mm", MinimumVentDiameterMm(25), 94.6, 0.05},
      {"PR Md gm", m.pr_md, 127.85, 0.005},
      {"Mech. Mass gm", m.mech, 94.8, 0.05},
      {"Air Load gm", m.air_load, 21.8, 0.05},
      {"Compliance gm", m.compliance, 18.0, 0.05},
      {"Total Md gm", m.total, 134.5, 0.05},
      {"CHECK FOR Fp Hz", m.check_fp, 14.6, 0.05},
      {"CHECK FOR Fb Hz", m.check_fb, 39.4, 0.05},
      {"V(flr) lt", f.flare_litres, 0.42, 0.005},
      {"L(single) mm", f.single_mm, 24.3, 0.05},
      {"L(double) mm", f.double_mm, 5.9, 0.05},
  };
  for (const Row& r : rows) EXPECT_NEAR(r.got, r.want, r.tolerance) << r.name;
}

// The radiator moving mass resonates at Fp with its own compliance: Md = Sd^2 / (w^2 Cap).
TEST(VentFormulas, RadiatorMassResonatesAtFp) {
  RadiatorMasses m;
  ASSERT_TRUE(ComputeRadiatorMasses(1, 20, 50, 25, 60, 35, 344, &m));
  const double sd = kv::kExactPi * 0.125 * 0.125;
  const double cap = 0.05 / (1.21 * 344.0 * 344.0);
  const double w = kv::kExactTwoPi * 20;
  EXPECT_NEAR(m.pr_md, 1000.0 * sd * sd / (w * w * cap), 1e-9 * m.pr_md);
  // Two radiators are one of sqrt(2) times the diameter and twice the compliance volume.
  RadiatorMasses two, one;
  ASSERT_TRUE(ComputeRadiatorMasses(2, 20, 50, 25, 60, 35, 344, &two));
  ASSERT_TRUE(ComputeRadiatorMasses(1, 20, 100, 25 * std::sqrt(2.0), 60, 35, 344, &one));
  EXPECT_NEAR(two.total, one.total, 1e-9 * one.total);
  EXPECT_NEAR(two.check_fb, one.check_fb, 1e-9 * one.check_fb);
}

// The radiator group needs every input > 0; a diameter of 0 (the record default) included.
TEST(VentFormulas, RadiatorRefusesWhatItWouldDivideBy) {
  RadiatorMasses m{};
  m.total = -1.0;
  for (const double bad : {0.0, -3.0, std::nan("")}) {
    EXPECT_FALSE(ComputeRadiatorMasses(1, 15, 630, bad, 100, 40, 344, &m)) << bad;
    EXPECT_FALSE(ComputeRadiatorMasses(bad, 15, 630, 30, 100, 40, 344, &m)) << bad;
    EXPECT_FALSE(ComputeRadiatorMasses(1, 15, bad, 30, 100, 40, 344, &m)) << bad;
  }
  EXPECT_EQ(m.total, -1.0);
}

// The air between a quarter-circle flare and its axis, summed as discs from the mouth to the
// throat: r(z) = Rm - sqrt(Rf^2 - (Rf - z)^2).
TEST(VentFormulas, FlareVolumeIsTheSolidOfRevolution) {
  for (const auto& [rm, rt] : {std::pair{90.0, 60.0}, {75.0, 50.0}, {40.0, 10.0}}) {
    const double rf = 0.001 * (rm - rt);
    const double rmm = 0.001 * rm;
    const int n = 200000;
    double sum = 0.0;
    for (int k = 0; k < n; ++k) {
      const double z = (k + 0.5) * rf / n;
      const double r = rmm - std::sqrt(rf * rf - (rf - z) * (rf - z));
      sum += kPi * r * r * rf / n;
    }
    FlaredVent f;
    ASSERT_TRUE(ComputeFlaredVent(rm, rt, rm - rt, 1, 100, 40, 344, &f));
    EXPECT_NEAR(f.flare_litres, 1000.0 * sum, 1e-6 * f.flare_litres) << rm << " " << rt;
  }
  EXPECT_TRUE(FlareRadiiAgree(90, 60, 30));
  EXPECT_TRUE(FlareRadiiAgree(90, 60, 29.5));  // within 1 %
  EXPECT_FALSE(FlareRadiiAgree(90, 60, 25));
  FlaredVent f;
  EXPECT_FALSE(ComputeFlaredVent(90, 60, 30, 0, 100, 40, 344, &f));
}

TEST(PortImpedance, ResistanceAndMassLaws) {
  PortImpedance p;
  ASSERT_TRUE(ComputePortImpedance(100, 40, 100, 30, &p));
  const double rho = 1.18, c = 344.0, w = 2 * kv::kExactPi * 40;
  const double cab = 0.1 / (rho * c * c);
  EXPECT_NEAR(p.rq, 1.0 / (30 * w * cab), 1e-9 * p.rq);
  const double s = kv::kExactPi * 0.05 * 0.05;
  EXPECT_NEAR(p.mo, rho * (0.6 * 0.05 + 0.074015) / s, 1e-6 * p.mo);
  EXPECT_NEAR(PortResistance(p, 0.0), p.rl + p.rq, 1e-9 * p.rq);
  // Each m/s adds sqrt(8 nu rho w) / S.
  EXPECT_NEAR(PortResistance(p, 2.0) - PortResistance(p, 1.0), std::sqrt(8 * 1.56e-5 * rho * w) / s,
              1e-9);
  EXPECT_NEAR(PortMass(p, 0.0), p.mo, 1e-12);
  EXPECT_NEAR(PortMass(p, 1e4), p.mo / 1.2, 1e-6 * p.mo);
  EXPECT_FALSE(ComputePortImpedance(100, 40, 100, 0, &p));
}

TEST(PortImpedance, PlotRows) {
  struct Case {
    double value;
    int32_t row;
  };
  for (const Case& k : {Case{10.0, 217},
                        {1000.0, 111},
                        {1e5, 5},
                        {1e6, 2},
                        {1.0, 270},
                        {0.5, 270},
                        {0.0, 270},
                        {-4.0, 270},
                        {std::nan(""), 270}})
    EXPECT_EQ(PortPlotRow(k.value), k.row) << k.value;
}

TEST(HornArea, FlareLawsInClosedForm) {
  double s = 0.0;
  ASSERT_TRUE(HornArea(kFlareConical, 0.1, 0.5, 0, 2.0, &s));
  EXPECT_NEAR(s, 0.9, 1e-12);
  ASSERT_TRUE(HornArea(kFlareExponential, 0.0982, 1.0, 0, 4.875, &s));
  EXPECT_NEAR(s, 12.86, 0.005);  // the example's mouth
  // Hyperbolic with shape factor 1 is exponential with 2 / x0.
  const double fc = 40.0, x0 = 344.4 / (kv::kExactTwoPi * fc);
  ASSERT_TRUE(HornArea(kFlareHyperbolic, 0.05, 1.0, fc, 1.5, &s));
  EXPECT_NEAR(s, 0.05 * std::exp(2.0 * 1.5 / x0), 1e-9);
  EXPECT_FALSE(HornArea(kFlareTractrix, 0.05, 1.0, fc, 1.5, &s));
  EXPECT_FALSE(HornArea(kFlareHyperbolic, 0.05, 1.0, 0.0, 1.5, &s));
}

// ---- Rectangular cabinet --------------------------------------------------------------------

RectangularBoxInputs ExampleBox() {
  RectangularBoxInputs in{};
  in.vb = 300;
  in.w = 50;
  in.h = 80;
  in.t = 2;
  in.bx = in.by = 3;
  in.vd = 6;
  in.cr = 13;
  in.p1x = 14;
  in.p1y = 10;
  in.fb = 25;
  in.d = 120;
  in.d_two = 100;
  in.configuration = 1;
  return in;
}

TEST(RectangularBox, ExampleCabinet) {
  const RectangularBoxLayout b = LayOutRectangularBox(ExampleBox());
  ASSERT_EQ(b.status, kBoxDrawn);
  // By hand: Lp = 120 (2354 x 120 / (300 x 625) - 0.7311), the inside face 46 x 76 cm.
  EXPECT_NEAR(b.lp, 93.06, 0.005);
  EXPECT_NEAR(b.vp, 1.05, 0.005);
  EXPECT_NEAR(b.vd, 12.0, 1e-12);
  EXPECT_NEAR(b.depth, 91.62, 0.005);
  EXPECT_NEAR(b.braces, 7.26, 0.005);
  EXPECT_NEAR((b.depth + 4) * 50 * 80 / 1000.0, 382.49, 0.005);
  EXPECT_NEAR(b.hi * b.wi * b.depth / 1000.0, 320.31, 0.005);
  // The settled depth holds the net volume, the drivers, the port and the twelve braces.
  const double braces = 0.001 * 4 * 9 * ((76 - 6) + (46 - 6) + b.depth);
  EXPECT_NEAR(b.wi * b.hi * b.depth / 1000.0, 300 + 12 + b.vp + braces, 0.01);
}

TEST(RectangularBox, LimitsAndMissingInputs) {
  RectangularBoxInputs in = ExampleBox();
  in.vb = 701;
  EXPECT_EQ(LayOutRectangularBox(in).status, kBoxBaffleTooLarge);
  in = ExampleBox();
  in.w = 60;
  in.t = 12;  // the inside face takes the thickness as entered, the rest at most 10 cm
  RectangularBoxLayout b = LayOutRectangularBox(in);
  EXPECT_DOUBLE_EQ(b.wi, 36.0);
  EXPECT_DOUBLE_EQ(b.wi + 2 * b.t, 56.0);
  in = ExampleBox();
  in.w = in.h = 30;
  b = LayOutRectangularBox(in);
  EXPECT_EQ(b.status, kBoxDepthTooLarge);
  EXPECT_GT(b.depth, 300.0);
  in = ExampleBox();
  in.p1x = 0;  // "*" parses as 0: no port
  b = LayOutRectangularBox(in);
  EXPECT_FALSE(b.port1);
  EXPECT_EQ(b.vp, 0.0);
  EXPECT_LT(b.depth, 91.62);
  in = ExampleBox();
  in.by = 0;
  EXPECT_EQ(LayOutRectangularBox(in).status, kBoxNotDrawn);
  in = ExampleBox();
  in.p2x = in.p2y = 20;
  in.d_two = 0;
  b = LayOutRectangularBox(in);
  EXPECT_TRUE(b.port2);
  EXPECT_TRUE(b.two_port_missing);
  EXPECT_EQ(b.v2, 0.0);
  for (const auto& [config, factor] : {std::pair{0, 1}, {2, 2}, {3, 4}}) {
    in = ExampleBox();
    in.configuration = config;
    EXPECT_DOUBLE_EQ(LayOutRectangularBox(in).vd, 6.0 * factor) << config;
  }
}

}  // namespace
}  // namespace kv
