// Closed-form sizing of box vents and passive radiators for one box volume Vb (litres) and
// tuning Fb (Hz): round, square and flared vents, the passive radiator's moving mass with its
// checks, and the velocity-dependent port impedance Z(v) = R(v) + j w M(v). Pure functions; the
// constants are the calculator's own.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace kv {

constexpr double kVentAirDensity = 1.21;  // kg/m^3, vent and radiator sizing

// True when every value is a finite number above zero.
bool CalculatorInputsPositive(std::initializer_list<double> values);

// Length (mm) of a round vent of diameter d (mm): d (2354 d / (Vb Fb^2) - 0.7311). Two and four
// equal vents use the equivalent diameters 1.414 d and 2 d.
double RoundVentLengthMm(double d_mm, double vb_litres, double fb_hz);
// Air volume (litres) of a round vent of length L and diameter d (mm).
double RoundVentVolumeLitres(double length_mm, double d_mm);
// Length (mm) of an X by Y (mm) rectangular vent.
double SquareVentLengthMm(double x_mm, double y_mm, double vb_litres, double fb_hz);
double SquareVentVolumeLitres(double length_mm, double x_mm, double y_mm);
// Smallest vent diameter (mm) for a driver of diameter D (cm): 4.27 sqrt(pi D^2 / 4).
double MinimumVentDiameterMm(double driver_cm);

// The passive radiator group: its moving mass at Fp and the distribution of the mass that tunes
// the box to Fb, in grams, with the resonances those masses give back.
struct RadiatorMasses {
  double pr_md;       // "PR Md": the radiator mass resonating at Fp with its own compliance
  double mech;        // "Mech. Mass": the air of the equivalent vent
  double air_load;    // "Air Load": both faces of the piston
  double compliance;  // "Compliance"
  double total;       // "Total Md"
  double check_fp;    // "CHECK FOR Fp", Hz
  double check_fb;    // "CHECK FOR Fb", Hz
};
// N radiators of diameter Dpr (cm) with resonance Fp (Hz) and compliance volume Vap (litres)
// each, in a box Vb (litres) tuned to Fb, with the speed of sound c (m/s). False, `out` left,
// unless N, Fp, Vap, Dpr, Vb and Fb are all > 0 (the air load divides by the diameter).
bool ComputeRadiatorMasses(double count, double fp_hz, double vap_litres, double dpr_cm,
                           double vb_litres, double fb_hz, double c, RadiatorMasses* out);

// A round vent flared at both ends by a quarter circle of radius Rf from the throat radius Rt
// to the mouth radius Rm (mm); Qty such vents.
struct FlaredVent {
  double single_mm;     // "L(single)": one flared end
  double double_mm;     // "L(double)": flared at both ends
  double flare_litres;  // "V(flr)": air between one flare and its axis
};
// True when Rf lies within 1 % of Rm - Rt.
bool FlareRadiiAgree(double rm_mm, double rt_mm, double rf_mm);
// False, `out` left, unless Rm, Rt, Rf, Qty, Vb and Fb are all > 0. The flare radius used is
// Rm - Rt.
bool ComputeFlaredVent(double rm_mm, double rt_mm, double rf_mm, double qty, double vb_litres,
                       double fb_hz, double c, FlaredVent* out);

// The port of the single vent d (mm) in the box (Vb, Fb) with the quality factor Qp, in the
// impedance plot's constants (rho 1.18, c 344, kinematic viscosity 1.56e-5).
struct PortImpedance {
  double length_m;  // Lv
  double diameter_m;
  double area_m2;  // S
  double omega;    // 2 pi Fb
  double rq;       // "Ro (Qp based)", acoustic ohm
  double rl;       // "Ro (l/d based)"
  double mo;       // "Mo", kg/m^4
};
// False unless Vb, Fb, d and Qp are all > 0.
bool ComputePortImpedance(double vb_litres, double fb_hz, double d_mm, double qp,
                          PortImpedance* out);
// R(v) and M(v) at the port air velocity v (m/s).
double PortResistance(const PortImpedance& p, double v);
double PortMass(const PortImpedance& p, double v);

}  // namespace kv
