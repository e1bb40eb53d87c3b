// The two line boxes of the tests: the line and front chamber texts of the current driver,
// and the analogous acoustic circuit of each box written here (double precision, with the
// exact pi and 2 pi):
// the driver's branch from its small-signal values, the line as a uniform line's ABCD matrix
// ending in a baffled opening (lossless, or for a stuffed line with the line model's
// propagation, which its own tests check), the front chamber with its port and the port's
// pipe-resonance branch as the models give it.
#pragma once

#include <cmath>
#include <complex>

#include "enclosure/solver/line_model.h"
#include "enclosure/solver/tests/piston_fixture.h"
#include "enclosure/solver/tests/enclosure_fixture.h"
#include "numerics/constants.h"

namespace kv::testing {

using cd = std::complex<double>;
constexpr double kModelPi = kv::kExactPi;
constexpr double kModelTwoPi = kv::kExactTwoPi;

// The cone area as the models form it from the diameter.
inline double ModelSd(const VentedDesign& v) {
  const double a = v.diameterCm * 0.005;
  return kModelPi * a * a;
}

struct LineDesign {
  double length = 1.5;  // m
  double stuffing = 0.0;
  double taper = 1.0;
};

struct FrontChamber {
  double litres = 40.0;
  double q = 1000.0;
  double fb = 40.0;
  double qp = 1000.0;
  double portMm = 100.0;
};

class LineBoxTest : public EnclosureTest {
 protected:
  void SetLine(const LineDesign& l) {
    Text(Driver(), kFieldLineLength, l.length);
    Text(Driver(), kFieldLineStuffing, l.stuffing);
    Text(Driver(), kFieldLineTaper, l.taper);
  }
  void SetFront(const FrontChamber& c) {
    Text(Driver(), kFieldFrontVb, c.litres);
    Text(Driver(), kFieldFrontQb, c.q);
    Text(Driver(), kFieldFrontFb, c.fb);
    Text(Driver(), kFieldPortQp, c.qp);
    Text(Driver(), kFieldPortDiameter, c.portMm);
  }
};

// The box seen by the cone, per unit of the drive pressure pg: the cone's volume velocity,
// and what leaves through the line's terminus and the front port; w = 2 pi f.
struct CircuitFlows {
  cd cone, terminus, port;
};

// The rigid baffled piston of area S = pi a^2 (Pa s/m^3), with the models' pi.
inline cd PistonImpedance(double c, double k, double area) {
  return piston_fixture::PistonImpedance(kRho * c, k, std::sqrt(area / kModelPi), area);
}

// The line (length L, area T Sd) at angular frequency w with the speed of sound c: its input
// impedance with the mouth's radiation load and the terminus share of the input flow.
struct LineCircuit {
  cd zin, share;
};
inline LineCircuit LineAt(const LineDesign& l, double sd, double c, double w) {
  const double area = l.taper * sd;
  const double k = w / c;
  const cd zr = PistonImpedance(c, k, area);
  cd a, b, cc;
  if (l.stuffing == 0.0) {
    a = std::cos(k * l.length);
    b = cd(0.0, kRho * c / area * std::sin(k * l.length));
    cc = cd(0.0, std::sin(k * l.length) * area / (kRho * c));
  } else {
    const LineConstants<double> line =
        LineAtFrequency(StuffingConstants(l.stuffing, c + 2.4 * l.stuffing), w / kModelTwoPi);
    const cd gl = cd(line.alpha, line.beta) * l.length;
    const cd zs = line.zc / area;
    a = std::cosh(gl);
    b = zs * std::sinh(gl);
    cc = std::sinh(gl) / zs;
  }
  // [p_in; U_in] = [a, b; cc, a] [p_end; U_end], p_end = zr U_end.
  return {(a * zr + b) / (cc * zr + a), 1.0 / (cc * zr + a)};
}

// The driver's acoustic branch Rat + j (w Mas - 1 / (w Cas)), its compliance from Vas at the
// line's speed of sound c: suspension and electrical damping, and the radiation resistance
// rho ws^2 / (2 pi c) at the driver's resonance in the line.
inline cd DriverBranch(const VentedDesign& v, double c, double w) {
  const double sd = ModelSd(v);
  const double mas = v.Mms() / (sd * sd);
  const double cas = v.vasLitres * 0.001 / (kRho * c * c);
  const double ws = 1.0 / std::sqrt(mas * cas);
  const double bl = v.Bl();
  const double rat = std::sqrt(mas / cas) / v.qms + bl * bl / (v.re * sd * sd) +
                     kRho * ws * ws / (kModelTwoPi * c);
  return {rat, w * mas - 1.0 / (w * cas)};
}

// The transmission-line box.
inline CircuitFlows LineBoxFlows(const VentedDesign& v, const LineDesign& l, double w) {
  const double c = 344.0 - 2.4 * l.stuffing;
  const LineCircuit line = LineAt(l, ModelSd(v), c, w);
  const cd cone = 1.0 / (DriverBranch(v, c, w) + line.zin);
  return {cone, cone * line.share, 0.0};
}

// The line box with the vented front chamber; `c0` the line's base speed of sound.
inline CircuitFlows TlVentedFlows(const VentedDesign& v, const LineDesign& l, const FrontChamber& f,
                                  double c0, double w) {
  const double c = c0 - 2.4 * l.stuffing;
  const double c344 = 344.0;
  const double vb = f.litres * 0.001;
  const double cab = vb / (kRho * c344 * c344);
  const double wb = kModelTwoPi * f.fb;
  const double ral = f.q / (wb * cab);
  const double rap = 1.0 / (wb * cab * f.qp), map = 1.0 / (wb * wb * cab);
  const double rv = f.portMm * 0.0005, sv = kModelPi * rv * rv;
  const double lv = (2354.0 * 2.0 * rv / (vb * f.fb * f.fb) - 0.7311) * 2.0 * rv + 0.5 * rv;
  const double cv = lv * sv / (kRho * c344 * c344);
  const cd zb = ral / (1.0 + cd(0.0, w * cab * ral));
  const cd zp(rap, w * map);
  const cd zq(rap * (1.0 + 0.002 * w), kRho * c * std::tan(w * lv / c) / sv + 1.0 / (w * cv));
  const cd zv = zp * zq / (zp + zq);
  const LineCircuit line = LineAt(l, ModelSd(v), c, w);
  const cd cone = 1.0 / (DriverBranch(v, c, w) + zb * zv / (zb + zv) + line.zin);
  return {cone, cone * line.share, cone * zb / (zb + zv)};
}

// The level of a curve relative to its bin `ref`, against the same of `truth`, over the
// bins where the truth lies within 40 dB of its largest value: the largest difference (dB).
inline double WorstShapeError(const std::vector<float>& curve, const std::vector<double>& truthDb,
                              int32_t ref) {
  double top = -1e300;
  for (double t : truthDb) top = std::max(top, t);
  double worst = 0.0;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    if (truthDb[i] < top - 40.0) continue;
    worst = std::max(worst, std::fabs((curve[i] - curve[ref]) - (truthDb[i] - truthDb[ref])));
  }
  return worst;
}

}  // namespace kv::testing
