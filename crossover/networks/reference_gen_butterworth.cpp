// The Butterworth and Butterworth-Type reference generators: passive ladders of 6 to 96 dB/oct,
// coupled-resonator and asymmetric band-passes, and the unity-gain active sections with the
// run-time coefficients of the third-order section.
#include <cmath>

#include "crossover/networks/reference_gen_shared.h"
#include "crossover/solver/reference_network.h"

namespace kv {

ThirdOrderSection ComputeThirdOrderSection() {
  const double angle = 3.142 / 3.0;
  const float a = static_cast<float>(std::fabs(2.0 * std::cos(angle)) + 1.0);
  const float d = 4.0f - 2.0f * a * a;
  const float p1 = (3.0f * a + 4.0f) * a / d;
  const float p2 = -12.0f * a / d;
  const float p3 = 12.0f / d;
  const float q = (3.0f * p2 - p1 * p1) / 9.0f;
  const float rc = ((9.0f * p2 - 2.0f * p1 * p1) * p1 / 27.0f - p3) / 2.0f;
  const float s_root = std::sqrt(rc * rc + q * q * q);
  float t = rc - s_root;
  float sign = 1.0f;
  if (t < 0.0f) {
    t = -t;
    sign = -1.0f;
  }
  ThirdOrderSection r;
  r.x = static_cast<float>(std::pow(static_cast<double>(rc + s_root), 1.0 / 3.0) +
                           sign * std::pow(static_cast<double>(t), 1.0 / 3.0) - p1 / 3.0);
  r.y = 2.0f * r.x / (a * r.x - 2.0f);
  r.z = (1.0f / r.y) / r.x;
  return r;
}

void PlanCoupledSeries(ReferencePlan& p, int32_t row, double g, double r, double b, double fc,
                       double rs) {
  p.Rs(row, rs);
  p.L(row, 1000.0 * g * r / (6.284 * b));
  p.C(row, 1e6 * b / (g * 6.284 * fc * fc * r));
}

void PlanCoupledParallel(ReferencePlan& p, int32_t row, double g, double r, double b, double fc) {
  p.R(row, 10000.0);
  p.L(row, 1000.0 * b * r / (g * 6.284 * fc * fc));
  p.C(row, 1e6 * g / (6.284 * r * b));
}

namespace {

const ReferenceGroups kButterworthGroups = {
    {0, 1, 2, 3, 12, 13, 14, 21, 22, 28, 42, 46},
    {4, 5, 6, 7, 15, 16, 17, 23, 24, 27, 41, 45},
    {8, 9, 10, 11, 18, 19, 20, 25, 26, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 43, 44}};

// The active types, with 6.284 times the cut-offs stored back into the inputs.
ReferencePlan PlanButterworthActive(ReferenceInputs& in) {
  ReferencePlan p;
  in.f_low *= 6.284f;
  in.f_high *= 6.284f;
  const double wl = in.f_low, wh = in.f_high, ro = in.ro, co = in.co;
  // The low-pass sections: a second-order pair (k, 1/k) from `row` on.
  auto lp2 = [&](int32_t row, double k) {
    p.R(row, ro);
    p.R(row + 1, ro);
    p.C(row + 2, 1e6 * k / (wl * ro));
    p.Amp(row + 3);
    p.C(row + 4, 1e6 / (k * wl * ro));
  };
  auto lp24 = [&](int32_t row) {
    p.R(row, ro);
    p.R(row + 1, ro);
    p.Amp(row + 2);
    p.C(row + 3, 1e6 / (0.92388 * wl * ro));
    p.C(row + 4, 1e6 * 0.92388 / (wl * ro));
    p.R(row + 5, ro);
    p.R(row + 6, ro);
    p.C(row + 7, 1e6 * 0.38268 / (wl * ro));
    p.Amp(row + 8);
    p.C(row + 9, 1e6 / (0.38268 * wl * ro));
  };
  auto hp12 = [&](int32_t row) {  // rows 1..5 of types 18, 43 and 44 (amplifier third)
    p.C(row, co);
    p.C(row + 1, co);
    p.Amp(row + 2);
    p.R(row + 3, 1e6 * 0.7071 / (wh * co));
    p.R(row + 4, 1e6 / (0.7071 * wh * co));
  };
  auto hp24 = [&](int32_t row) {
    p.C(row, co);
    p.C(row + 1, co);
    p.Amp(row + 2);
    p.R(row + 3, 1e6 * 0.92388 / (wh * co));
    p.R(row + 4, 1e6 / (0.92388 * wh * co));
    p.C(row + 5, co);
    p.C(row + 6, co);
    p.R(row + 7, 1e6 / (0.38268 * wh * co));
    p.Amp(row + 8);
    p.R(row + 9, 1e6 * 0.38268 / (wh * co));
  };
  const ThirdOrderSection s = ComputeThirdOrderSection();
  auto lp18 = [&](int32_t row) {
    p.R(row, ro);
    p.C(row + 1, 1e6 * s.y / (wl * ro));
    p.R(row + 2, ro);
    p.R(row + 3, ro);
    p.C(row + 4, 1e6 * s.z / (wl * ro));
    p.C(row + 5, 1e6 * s.x / (wl * ro));
    p.Amp(row + 6);
  };
  auto hp18 = [&](int32_t row) {
    p.C(row, co);
    p.R(row + 1, 1e6 / (s.y * wh * co));
    p.C(row + 2, co);
    p.C(row + 3, co);
    p.R(row + 4, 1e6 / (s.z * wh * co));
    p.R(row + 5, 1e6 / (s.x * wh * co));
    p.Amp(row + 6);
  };
  switch (in.type) {
    case 12:
      p.template_name = "LP_A12_12.FLT";
      lp2(1, 0.7071);
      p.R(6, 1000.0);
      break;
    case 13:
      p.template_name = "LP_A18_12.FLT";
      lp18(1);
      p.R(8, 1000.0);
      break;
    case 14:
      p.template_name = "LP_A24_12.FLT";
      lp24(1);
      p.R(11, 1000.0);
      break;
    case 15:
      p.template_name = "HP_A12_12.FLT";
      p.C(1, co);
      p.C(2, co);
      p.R(3, 1e6 / (0.7071 * wh * co));
      p.Amp(4);
      p.R(5, 1e6 * 0.7071 / (wh * co));
      p.R(6, 1000.0);
      break;
    case 16:
      p.template_name = "HP_A18_12.FLT";
      hp18(1);
      p.R(8, 1000.0);
      break;
    case 17:
      p.template_name = "HP_A24_12.FLT";
      hp24(1);
      p.R(11, 1000.0);
      break;
    case 18:
      p.template_name = "BP_A12_12.FLT";
      hp12(1);
      p.R(6, ro);
      p.R(7, ro);
      p.C(8, 1e6 * 0.7071 / (wl * ro));
      p.Amp(9);
      p.C(10, 1e6 / (0.7071 * wl * ro));
      p.R(11, 1000.0);
      break;
    case 19:
      p.template_name = "BP_A18_12.FLT";
      hp18(1);
      lp18(8);
      p.R(15, 1000.0);
      break;
    case 20:
      p.template_name = "BP_A24_12.FLT";
      hp24(1);
      p.R(11, ro);
      p.C(12, 1e6 / (0.92388 * wl * ro));
      p.R(13, ro);
      p.C(14, 1e6 * 0.92388 / (wl * ro));
      p.Amp(15);
      p.R(16, ro);
      p.R(17, ro);
      p.C(18, 1e6 * 0.38268 / (wl * ro));
      p.Amp(19);
      p.C(20, 1e6 / (0.38268 * wl * ro));
      p.R(21, 1000.0);
      break;
    case 43:
      p.template_name = "BPA24_12_12.FLT";
      hp24(1);
      p.R(11, ro);
      p.C(12, 1e6 / (0.7071 * wl * ro));
      p.R(13, ro);
      p.C(14, 1e6 * 0.7071 / (wl * ro));
      p.Amp(15);
      p.R(16, 1000.0);
      break;
    case 44:
      p.template_name = "BPA12_24_12.FLT";
      hp12(1);
      p.R(6, ro);
      p.R(7, ro);
      p.C(8, 1e6 * 0.92388 / (wl * ro));
      p.Amp(9);
      p.C(10, 1e6 / (0.92388 * wl * ro));
      p.R(11, ro);
      p.C(12, 1e6 / (0.38268 * wl * ro));
      p.R(13, ro);
      p.C(14, 1e6 * 0.38268 / (wl * ro));
      p.Amp(15);
      p.R(16, 1000.0);
      break;
    default:
      return NotImplemented();
  }
  return p;
}

// Passive low-pass and high-pass ladders (Hz); `rs0` is the series resistance of type 0.
bool PlanButterworthLadder(ReferencePlan& p, const ReferenceInputs& in, double rs0) {
  const double r = in.load, fl = in.f_low, fh = in.f_high;
  auto l_lp = [&](int32_t row, double k) {
    p.Rs(row);
    p.L(row, k * r / fl);
  };
  auto c_lp = [&](int32_t row, double k) { p.C(row, k / (r * fl)); };
  auto l_hp = [&](int32_t row, double k) {
    p.Rs(row);
    p.L(row, k * r / fh);
  };
  auto c_hp = [&](int32_t row, double k) { p.C(row, k / (r * fh)); };
  auto l48 = [&](int32_t row, double k, double f) {
    p.Rs(row, 0.0001);
    p.L(row, 125.0 * k * r / f);
  };
  auto c48 = [&](int32_t row, double k, double f) { p.C(row, 8000.0 * k / (r * f)); };
  switch (in.type) {
    case 0:
      p.template_name = "LP_P6_12.FLT";
      p.Rs(1, rs0);
      p.L(1, 159.1 * r / fl);
      p.R(3, r);
      return true;
    case 1:
      p.template_name = "LP_P12_12.FLT";
      l_lp(1, 225.1);
      c_lp(2, 1.125e5);
      p.R(3, r);
      return true;
    case 2:
      p.template_name = "LP_P18_12.FLT";
      l_lp(1, 238.7);
      c_lp(2, 2.122e5);
      l_lp(3, 79.6);
      p.R(4, r);
      return true;
    case 3:
      p.template_name = "LP_P24_12.FLT";
      l_lp(1, 243.7);
      c_lp(2, 2.509e5);
      l_lp(3, 172.3);
      c_lp(4, 6.09e4);
      p.R(5, r);
      return true;
    case 4:
      p.template_name = "HP_P6_12.FLT";
      c_hp(1, 1.591e5);
      p.R(2, r);
      return true;
    case 5:
      p.template_name = "HP_P12_12.FLT";
      c_hp(1, 1.125e5);
      l_hp(2, 225.1);
      p.R(3, r);
      return true;
    case 6:
      p.template_name = "HP_P18_12.FLT";
      c_hp(1, 1.061e5);
      l_hp(2, 119.4);
      c_hp(3, 3.183e5);
      p.R(4, r);
      return true;
    case 7:
      p.template_name = "HP_P24_12.FLT";
      c_hp(1, 1.04e5);
      l_hp(2, 100.9);
      c_hp(3, 1.47e5);
      l_hp(4, 415.9);
      p.R(5, r);
      return true;
    case 21:
      p.template_name = "LP_P30_12.FLT";
      l_lp(1, 245.9);
      c_lp(2, 2.699e5);
      l_lp(3, 219.9);
      c_lp(4, 1.423e5);
      l_lp(5, 49.0);
      p.R(6, r);
      return true;
    case 22:
      p.template_name = "LP_P36_12.FLT";
      l_lp(1, 247.2);
      c_lp(2, 2.779e5);
      l_lp(3, 247.2);
      c_lp(4, 1.913e5);
      l_lp(5, 120.6);
      c_lp(6, 4.21e4);
      p.R(7, r);
      return true;
    case 23:
      p.template_name = "HP_P30_12.FLT";
      c_hp(1, 1.029e5);
      l_hp(2, 93.9);
      c_hp(3, 1.151e5);
      l_hp(4, 177.9);
      c_hp(5, 5.15e5);
      p.R(6, r);
      return true;
    case 24:
      p.template_name = "HP_P36_12.FLT";
      c_hp(1, 1.038e5);
      l_hp(2, 90.5);
      c_hp(3, 1.025e5);
      l_hp(4, 132.4);
      c_hp(5, 2.099e5);
      l_hp(6, 614.8);
      p.R(7, r);
      return true;
    case 27:
      p.template_name = "HP_P42_12.FLT";
      p.C(1, 1e9 / (1558.0 * 6.284 * r * fh));
      p.Rs(2);
      p.L(2, 1e6 * r / (1799.0 * 6.284 * fh));
      p.C(3, 1e9 / (1659.0 * 6.284 * r * fh));
      p.Rs(4);
      p.L(4, 1e6 * r / (1397.0 * 6.284 * fh));
      p.C(5, 1e6 / (6.62962 * r * fh));
      p.Rs(6);
      p.L(6, 1e6 * r / (656.0 * 6.284 * fh));
      p.C(7, 1e9 / (223.0 * 6.284 * r * fh));
      p.R(8, r);
      return true;
    case 28:
      p.template_name = "LP_P42_12.FLT";
      p.Rs(1);
      p.L(1, 1558.0 * r / (6.284 * fl));
      p.C(2, 1000.0 * 1799.0 / (6.284 * r * fl));
      p.Rs(3);
      p.L(3, 1659.0 * r / (6.284 * fl));
      p.C(4, 1000.0 * 1397.0 / (6.284 * r * fl));
      p.Rs(5);
      p.L(5, 1055.0 * r / (6.284 * fl));
      p.C(6, 1000.0 * 656.0 / (6.284 * r * fl));
      // The last inductor takes the series resistance of the others: a zero one is refused
      // by the solve's value check, so the network could never be solved.
      p.Rs(7);
      p.L(7, 223.0 * r / (6.284 * fl));
      p.R(8, r);
      return true;
    case 41:
      p.template_name = "HP_P48_12.FLT";
      c48(1, 12.75, fh);
      l48(2, 0.6978, fh);
      c48(3, 11.51, fh);
      l48(4, 0.8331, fh);
      c48(5, 15.8, fh);
      l48(6, 1.359, fh);
      c48(7, 34.45, fh);
      l48(8, 6.526, fh);
      p.R(13, r);
      return true;
    case 42:
      p.template_name = "LP_P48_12.FLT";
      l48(1, 1.987, fl);
      c48(2, 36.3, fl);
      l48(3, 2.201, fl);
      c48(4, 30.41, fl);
      l48(5, 1.603, fl);
      c48(6, 18.64, fl);
      l48(7, 0.7354, fl);
      c48(8, 3.881, fl);
      p.R(13, r);
      return true;
    case 45:
      p.template_name = "HP_P96_12.FLT";
      c48(1, 12.69, fh);
      l48(2, 0.6742, fh);
      c48(3, 10.45, fh);
      l48(4, 0.683, fh);
      c48(5, 11.07, fh);
      l48(6, 0.7455, fh);
      c48(7, 12.43, fh);
      l48(8, 0.8615, fh);
      p.R(13, r);
      c48(15, 14.84, fh);
      l48(16, 1.071, fh);
      c48(17, 19.38, fh);
      l48(18, 1.491, fh);
      c48(19, 29.57, fh);
      l48(20, 2.623, fh);
      c48(21, 67.88, fh);
      l48(22, 12.99, fh);
      return true;
    case 46:
      p.template_name = "LP_P96_12.FLT";
      l48(1, 1.997, fl);
      c48(2, 37.57, fl);
      l48(3, 2.424, fl);
      c48(4, 37.08, fl);
      l48(5, 2.287, fl);
      c48(6, 33.98, fl);
      l48(7, 2.039, fl);
      c48(8, 29.4, fl);
      p.R(13, r);
      l48(15, 1.706, fl);
      c48(16, 23.66, fl);
      l48(17, 1.307, fl);
      c48(18, 16.99, fl);
      l48(19, 0.8567, fl);
      c48(20, 9.656, fl);
      l48(21, 0.3732, fl);
      c48(22, 1.95, fl);
      return true;
    default:
      return false;
  }
}

// Coupled-resonator, first-order and asymmetric band-passes of the Butterworth generator.
bool PlanButterworthBandPass(ReferencePlan& p, const ReferenceInputs& in) {
  const double r = in.load, fl = in.f_low, fh = in.f_high, fc = in.fc, b = fl - fh;
  auto series = [&](int32_t row, double g) { PlanCoupledSeries(p, row, g, r, b, fc, 1e-7); };
  auto parallel = [&](int32_t row, double g) { PlanCoupledParallel(p, row, g, r, b, fc); };
  // Sides of the asymmetric types.
  auto l_bw = [&](int32_t row, double g) {  // series L of the low-pass side
    p.Rs(row);
    p.L(row, 1000.0 * g * r / (6.284 * b));
  };
  auto c_bw = [&](int32_t row, double k) { p.C(row, k / (6.284 * r * b)); };
  auto c_fc = [&](int32_t row, double g) { p.C(row, 1e6 * b / (g * 6.284 * fc * fc * r)); };
  auto l_fc = [&](int32_t row, double g) {
    p.R(row, 10000.0);
    p.L(row, 1000.0 * b * r / (g * 6.284 * fc * fc));
  };
  auto l_first = [&](int32_t row) {
    p.Rs(row);
    p.L(row, 159.1 * r / fl);
  };
  auto c_first = [&](int32_t row) { p.C(row, 1.591e5 / (r * fh)); };
  switch (in.type) {
    case 8:
      p.template_name = "BP_P6_12.FLT";
      c_first(1);
      l_first(2);
      p.R(3, r);
      return true;
    case 9:
      p.template_name = "BP_P12_c_12.FLT";
      series(1, 1.414);
      parallel(2, 0.707);
      p.R(3, r);
      return true;
    case 10:
      p.template_name = "BP_P18_c_12.FLT";
      series(1, 1.5);
      parallel(2, 1.333);
      series(3, 0.5);
      p.R(4, r);
      return true;
    case 11:
      p.template_name = "BP_P24_c_12.FLT";
      series(1, 1.531);
      parallel(2, 1.557);
      series(3, 1.082);
      parallel(4, 0.383);
      p.R(5, r);
      return true;
    case 25:
      p.template_name = "BP_P30_c_12.FLT";
      series(1, 1.545);
      parallel(2, 1.694);
      series(3, 1.382);
      parallel(4, 0.894);
      series(5, 0.309);
      p.R(6, r);
      return true;
    case 26:
      p.template_name = "BP_P36_c_12.FLT";
      series(1, 1.553);
      parallel(2, 1.759);
      series(3, 1.553);
      parallel(4, 1.202);
      series(5, 0.758);
      parallel(6, 0.259);
      p.R(7, r);
      return true;
    case 29:
      p.template_name = "BPP6_12_12.FLT";
      l_bw(1, 1.414);
      c_first(1);
      c_bw(2, 7.07e5);
      p.R(3, r);
      return true;
    case 30:
      p.template_name = "BPP6_18_12.FLT";
      l_bw(1, 1.5);
      c_first(1);
      c_bw(2, 1.333e6);
      l_bw(3, 0.5);
      p.R(4, r);
      return true;
    case 31:
      p.template_name = "BPP6_24_12.FLT";
      l_bw(1, 1.531);
      c_first(1);
      c_bw(2, 1.557e6);
      l_bw(3, 1.082);
      c_bw(4, 3.83e5);
      p.R(5, r);
      return true;
    case 32:
      p.template_name = "BPP12_6_12.FLT";
      l_first(1);
      c_fc(1, 1.414);
      l_fc(2, 0.707);
      p.R(3, r);
      return true;
    case 33:
      p.template_name = "BPP12_18_12.FLT";
      l_bw(1, 1.5);
      c_fc(1, 1.414);
      l_fc(2, 0.707);
      c_bw(2, 1.333e6);
      l_bw(3, 0.5);
      p.R(4, r);
      return true;
    case 34:
      p.template_name = "BPP12_24_12.FLT";
      l_bw(1, 1.531);
      c_fc(1, 1.414);
      l_fc(2, 0.707);
      c_bw(2, 1.557e6);
      l_bw(3, 1.082);
      c_bw(4, 3.83e5);
      p.R(5, r);
      return true;
    case 35:
      p.template_name = "BPP18_6_12.FLT";
      l_first(1);
      c_fc(1, 1.5);
      l_fc(2, 1.333);
      c_fc(3, 0.5);
      p.R(4, r);
      return true;
    case 36:
      p.template_name = "BPP18_12_12.FLT";
      l_bw(1, 1.414);
      c_fc(1, 1.5);
      l_fc(2, 1.333);
      c_bw(2, 7.07e5);
      c_fc(3, 0.5);
      p.R(4, r);
      return true;
    case 37:
      p.template_name = "BPP18_24_12.FLT";
      l_bw(1, 1.531);
      c_fc(1, 1.5);
      l_fc(2, 1.333);
      c_bw(2, 1.557e6);
      l_bw(3, 1.082);
      c_fc(3, 0.5);
      c_bw(4, 3.83e5);
      p.R(5, r);
      return true;
    case 38:
      p.template_name = "BPP24_6_12.FLT";
      l_first(1);
      c_fc(1, 1.531);
      l_fc(2, 1.557);
      c_fc(3, 1.082);
      l_fc(4, 0.383);
      p.R(5, r);
      return true;
    case 39:
      p.template_name = "BPP24_12_12.FLT";
      l_bw(1, 1.414);
      c_fc(1, 1.531);
      l_fc(2, 1.557);
      c_bw(2, 7.07e5);
      c_fc(3, 1.082);
      l_fc(4, 0.383);
      p.R(5, r);
      return true;
    case 40:
      p.template_name = "BPP24_18_12.FLT";
      l_bw(1, 1.5);
      c_fc(1, 1.531);
      l_fc(2, 1.557);
      c_bw(2, 1.333e6);
      l_bw(3, 0.5);
      c_fc(3, 1.082);
      l_fc(4, 0.383);
      p.R(5, r);
      return true;
    default:
      return false;
  }
}

// The Butterworth-Type band-passes: a Butterworth high-pass section, then a low-pass section.
bool PlanButterworthCascade(ReferencePlan& p, const ReferenceInputs& in) {
  const double r = in.load, fl = in.f_low, fh = in.f_high;
  auto l = [&](int32_t row, double k, double f, double rs = 1e-7) {
    p.Rs(row, rs);
    p.L(row, k * r / f);
  };
  auto c = [&](int32_t row, double k, double f) { p.C(row, k / (r * f)); };
  switch (in.type) {
    case 9:
      p.template_name = "BP_P12_12.FLT";
      c(1, 1.125e5, fh);
      l(2, 225.1, fh);
      l(3, 225.1, fl);
      c(4, 1.125e5, fl);
      p.R(5, r);
      return true;
    case 10:
      p.template_name = "BP_P18_12.FLT";
      c(1, 1.061e5, fh);
      l(2, 119.4, fh);
      c(3, 3.183e5, fh);
      l(4, 238.7, fl, 0.1);
      c(5, 2.122e5, fl);
      l(6, 79.6, fl);
      p.R(7, r);
      return true;
    case 11:
      p.template_name = "BP_P24_12.FLT";
      c(1, 1.04e5, fh);
      l(2, 100.9, fh);
      c(3, 1.47e5, fh);
      l(4, 415.9, fh);
      l(5, 243.7, fl, 0.1);
      c(6, 2.509e5, fl);
      l(7, 172.3, fl);
      c(8, 6.09e4, fl);
      p.R(9, r);
      return true;
    case 25:
      p.template_name = "BP_P30_12.FLT";
      c(1, 1.029e5, fh);
      l(2, 93.9, fh);
      c(3, 1.151e5, fh);
      l(4, 177.9, fh);
      c(5, 5.15e5, fh);
      l(6, 245.9, fl);
      c(7, 2.699e5, fl);
      l(8, 219.9, fl);
      c(9, 1.423e5, fl);
      l(10, 49.0, fl);
      p.R(11, r);
      return true;
    case 26:
      p.template_name = "BP_P36_12.FLT";
      c(1, 1.038e5, fh);
      l(2, 90.5, fh);
      c(3, 1.025e5, fh);
      l(4, 132.4, fh);
      c(5, 2.099e5, fh);
      l(6, 614.8, fh);
      l(7, 247.2, fl);
      c(8, 2.779e5, fl);
      l(9, 247.2, fl);
      c(10, 1.913e5, fl);
      l(11, 120.6, fl);
      c(12, 4.21e4, fl);
      p.R(13, r);
      return true;
    default:
      return false;
  }
}

}  // namespace

ReferencePlan PlanButterworthReference(ReferenceInputs& in, bool butterworth_type) {
  if (!butterworth_type && !(in.load > 0.0f)) return RefuseWith(kRefMsgLoad);
  const ReferenceGroups& groups = butterworth_type ? BesselReferenceGroups() : kButterworthGroups;
  if (const char* m = ValidateReferenceInputs(in, groups, !butterworth_type)) return RefuseWith(m);
  if (in.type < 0 || in.type > (butterworth_type ? 28 : 46)) return NotImplemented();
  if (butterworth_type) {
    // This generator tests no divisor itself; a zero load, Ro or Co would give no finite value.
    if (const char* m = CheckDivisors(in)) return RefuseWith(m);
  }
  ReferencePlan p;
  if (IsActiveReferenceType(in.type)) return PlanButterworthActive(in);
  if (butterworth_type && PlanButterworthCascade(p, in)) return p;
  if (PlanButterworthLadder(p, in, butterworth_type ? 1e-7 : 0.0001)) return p;
  if (PlanButterworthBandPass(p, in)) return p;
  return NotImplemented();
}

int32_t GenerateButterworthReference() {
  ReferenceInputs in = CurrentReferenceInputs();
  const ReferencePlan p = PlanButterworthReference(in, false);
  return ApplyReferencePlan(p, in);
}

int32_t GenerateButterworthTypeReference() {
  ReferenceInputs in = CurrentReferenceInputs();
  const ReferencePlan p = PlanButterworthReference(in, true);
  return ApplyReferencePlan(p, in);
}

}  // namespace kv
