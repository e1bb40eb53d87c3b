// The vent and radiator formulas. The round and square vent lengths are the Helmholtz
// resonator with end corrections, fitted to mm, litres and Hz; the radiator group works in
// inches for the equivalent vent as its constants were fitted.
#include "enclosure/screens/vent_formulas.h"

#include <cmath>
#include <initializer_list>

#include "numerics/angle_factors.h"
#include "numerics/constants.h"

namespace kv {

namespace {

constexpr double kExactPiSquared = kExactPi * kExactPi;
constexpr double kExactFourPi = 2.0 * kExactTwoPi;
// Port impedance plot.
constexpr double kPlotDensity = 1.18;
// The plot keeps its own air density and speed of sound, apart from kVentAirDensity and the
// caller's c, so changing them moves only the port impedance.
constexpr double kPlotSpeed = 344.0;
constexpr double kKinematicViscosity = 1.56e-5;  // m^2/s

}  // namespace

bool CalculatorInputsPositive(std::initializer_list<double> values) {
  // The negated comparison also turns away NaN, which a plain v <= 0.0 test would let through.
  for (const double v : values)
    if (!(v > 0.0) || !std::isfinite(v)) return false;
  return true;
}

// Divides by Vb and Fb unchecked, so callers test the inputs first. For d = 100, Vb = 50 and Fb =
// 30 the bracket is 5.2311 - 0.7311, giving 450 mm; it turns negative when the end correction
// exceeds the length needed.
double RoundVentLengthMm(double d, double vb, double fb) {
  return d * (2354.0 * d / (vb * fb * fb) - 0.7311);
}

double RoundVentVolumeLitres(double length, double d) {
  return 0.1 * length * kExactPi * (0.0025 * d * d) * 0.001;
}

// The end correction scales with the side of the square of equal area.
double SquareVentLengthMm(double x, double y, double vb, double fb) {
  return 2990.0 * x * y / (vb * fb * fb) - 0.82 * std::sqrt(x * y);
}

double SquareVentVolumeLitres(double length, double x, double y) {
  return (0.1 * length) * (0.1 * x) * (0.1 * y) * 0.001;
}

double MinimumVentDiameterMm(double driver_cm) {
  return 4.27 * std::sqrt(kExactPi * driver_cm * driver_cm * 0.25);
}

bool ComputeRadiatorMasses(double n, double fp, double vap, double dpr_cm, double vb, double fb,
                           double c, RadiatorMasses* out) {
  if (!CalculatorInputsPositive({n, fp, vap, dpr_cm, vb, fb, c})) return false;
  // N radiators act as one piston of N times the area, hence the root: two of 25 cm give 353.6 mm.
  // The masses below therefore belong to the whole group.
  const double deq = std::sqrt(n) * 10.0 * dpr_cm;  // mm
  const double vap_total = n * 0.001 * vap;         // m^3
  const double rho_c2 = kVentAirDensity * c * c;
  const double sd = kExactPi * std::pow(0.0005 * deq, 2.0);
  const double wp = kExactTwoPi * fp;
  const double cap = vap_total / rho_c2;
  const double cab = 0.001 * vb / rho_c2;
  const double map = 1.0 / (wp * wp * cap);
  RadiatorMasses m{};
  m.pr_md = 1000.0 * map * sd * sd;
  const double din = deq / 25.4;
  const double r = din / 2.0;
  const double vft = vb / 28.32;
  // Length in inches of the equivalent vent, with Vb converted to cubic feet and then cubic
  // inches.
  const double lin = 14630000.0 * r * r / (fb * fb * 1728.0 * vft) - 1.463 * r;
  // Vent volume in cubic inches times the grams of air in one cubic inch at 1.21 kg/m^3.
  m.mech = lin * kExactPi * r * r * 0.0198283656667883;
  m.air_load = 1000.0 * sd * sd * 2.0 * 0.27 * kVentAirDensity / (din * 25.4 * 0.0005);
  const double wb = kExactTwoPi * fb;
  m.compliance = 1000.0 * sd * sd / (wb * wb * cap);
  m.total = m.air_load + m.compliance + m.mech;
  m.check_fp = sd / (kExactTwoPi * std::sqrt(0.001 * m.total * cap));
  // The compliance share is left out because it already resonates with the radiators' own
  // compliance at Fb; only the rest works against the box.
  m.check_fb = sd / (kExactTwoPi * std::sqrt(0.001 * (m.air_load + m.mech) * cab));
  *out = m;
  return true;
}

bool FlareRadiiAgree(double rm, double rt, double rf) {
  // The band is 1 % of Rt + Rf, not of Rf: with Rm = 100 and Rt = 50, Rf may run from about 49.01
  // to 51.01.
  return !(rm > 1.01 * (rt + rf) || rm < 0.99 * (rt + rf));
}

bool ComputeFlaredVent(double rm_mm, double rt_mm, double rf_mm, double qty, double vb, double fb,
                       double c, FlaredVent* out) {
  if (!CalculatorInputsPositive({rm_mm, rt_mm, rf_mm, qty, vb, fb})) return false;
  const double rm = 0.001 * rm_mm;
  const double rt = 0.001 * rt_mm;
  const double rf = rm - rt;
  // Solid of revolution under the quarter circle, whose radius grows from Rt to Rm over the axial
  // length Rf.
  const double v = kExactPi * rf * rm * rm - (kExactPiSquared / 2.0) * rm * rf * rf +
                   (kExactTwoPi / 3.0) * rf * rf * rf;
  const double a = qty * c * c * rt * rt / (kExactFourPi * fb * fb * 0.001 * vb);
  // Length of throat-sized tube holding as much air as two flares.
  const double tube = 2.0 * v / (kExactPi * rt * rt);
  out->single_mm = 1000.0 * (a - 0.85 * rm - 0.613 * rt - tube);
  out->double_mm = 1000.0 * (a - 0.85 * rm - 0.613 * rm - tube);
  out->flare_litres = 1000.0 * v;
  return true;
}

bool ComputePortImpedance(double vb, double fb, double d_mm, double qp, PortImpedance* out) {
  if (!CalculatorInputsPositive({vb, fb, d_mm, qp})) return false;
  PortImpedance p{};
  p.length_m = 0.001 * RoundVentLengthMm(d_mm, vb, fb);
  p.diameter_m = 0.001 * d_mm;
  const double r = p.diameter_m / 2.0;
  p.area_m2 = kExactPi * r * r;
  const double cab = 0.001 * vb / (kPlotDensity * kPlotSpeed * kPlotSpeed);
  p.omega = kExactTwoPi * fb;
  p.rq = 1.0 / (qp * p.omega * cab);
  p.rl = std::sqrt(8.0 * kKinematicViscosity * kPlotDensity * p.omega) *
         (p.length_m / p.diameter_m) / p.area_m2;
  p.mo = kPlotDensity * (0.6 * r + p.length_m) / p.area_m2;
  *out = p;
  return true;
}

double PortResistance(const PortImpedance& p, double v) {
  return std::sqrt(8.0 * kKinematicViscosity * kPlotDensity * p.omega) *
             (p.length_m / p.diameter_m + v) / p.area_m2 +
         p.rq;
}

double PortMass(const PortImpedance& p, double v) {
  const double v3 = v * v * v;
  // Falls from Mo at rest towards Mo / 1.2 at high velocity; at v = 10 the factor is 1500 / 1700,
  // about 0.88.
  return p.mo * (v3 + 500.0) / (1.2 * v3 + 500.0);
}

}  // namespace kv
