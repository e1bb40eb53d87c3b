// The Bullock reference generator: passive filters of order 1 to 4 whose values follow from the
// ratio of the two cut-offs, with the twelve calculators; the third and fourth orders take the
// root scans of the alignment tables. Every named intermediate is held as a 32-bit float.
#include <cmath>

#include "crossover/networks/alignment_tables.h"
#include "crossover/networks/reference_gen_shared.h"
#include "crossover/solver/reference_network.h"
#include "numerics/constants.h"

namespace kv {

namespace {

// Plans a passive crossover filter and hands the plan over to be applied to the reference network.
// The planner checks the inputs, fills in the cut-off that a low-pass or high-pass does not use,
// picks a template by type, and then has the calculator write the part values into that template's
// rows. Types 0 to 3 are low-pass, 4 to 7 high-pass and 8 to 11 band-pass, each in rising order.
// The calculator checks nothing itself, so the planner's tests must come first.
const ReferenceGroups kBullockGroups = {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}};

// Writes the calculator's value cells of type `type` (the template's rows).
void CalcBullock(ReferencePlan& p, int32_t type, const ReferenceInputs& in) {
  // With the load in ohms and the cut-offs in Hz, the factor 1000 gives inductors in mH and 1e6
  // gives capacitors in uF. An 8 ohm load at 1000 Hz in type 0 gives 1000 * 8 / 6283.19 = 1.273
  // mH.
  const double r = in.load, fl = in.f_low, fh = in.f_high, fc = in.fc;
  // f_low is the low-pass cut-off and f_high the high-pass one, so b is above 1 in a band-pass.
  // Cut-offs of 4000 and 1000 Hz give b = 2 and ib = 0.5.
  const float b = static_cast<float>(std::sqrt(double(in.f_low) / double(in.f_high)));
  const float ib = 1.0f / b;
  const double wl = kExactTwoPi * fl, wh = kExactTwoPi * fh, wc = kExactTwoPi * fc;
  // Needs b * b above 2, which the planner's spacing test and its 1000:1 cut-offs ensure. For b =
  // 2 it gives 2 * 3 / (2 * 1.4142) = 2.1213, and for the 1000:1 ratio almost exactly 2.
  auto k2_of = [&]() {
    const double bd = b;
    return static_cast<float>(2.0 * (bd * bd - 1.0) / (bd * std::sqrt(bd * bd - 2.0)));
  };
  switch (type) {
    case 0:
      p.L(1, 1000.0 * r / wl);
      return;
    case 1: {
      const float k2 = k2_of();
      p.L(1, 1000.0 * k2 * r / wl);
      p.C(2, 1e6 / (k2 * r * wl));
      return;
    }
    case 2:
    case 6: {
      // Both filters share one set of coefficients, the high-pass using the reciprocals of the
      // low-pass ones. An x of 2, for instance, makes g = 2 and h = 1.5, so the low-pass
      // coefficients are 1.5, 1.333 and 0.5 and the high-pass ones 0.667, 0.75 and 2.
      const float x = alignment::ScanBullock3(b).x;
      const float g = x * x / 2.0f;
      const float h = x - 1.0f / g;
      if (type == 2) {
        p.L(1, 1000.0 * h * r / wl);
        p.C(2, 1e6 * g / (h * r * wl));
        p.L(3, 1000.0 * r / (g * wl));
      } else {
        p.C(1, 1e6 / (h * r * wh));
        p.L(2, 1000.0 * h * r / (g * wh));
        p.C(3, 1e6 * g / (r * wh));
      }
      return;
    }
    case 3:
    case 7: {
      // As in the third order, the high-pass coefficients are the reciprocals of the low-pass
      // ones. With x = t = 2.6131, for instance, g = 3.414, m = 2.414 and n = 1.531, so the
      // low-pass coefficients are 1.531, 1.577, 1.082 and 0.383.
      const alignment::BullockRoot4 s = alignment::ScanBullock4(b);
      const float x = s.x, t = s.t;
      const float g = x * x / 2.0f;
      const float m = g - x / t;
      const float n = x - t / m;
      if (type == 3) {
        p.L(1, 1000.0 * n * r / wl);
        p.C(2, 1e6 * m / (n * r * wl));
        p.L(3, 1000.0 * t * r / (m * wl));
        p.C(4, 1e6 / (t * r * wl));
      } else {
        p.C(1, 1e6 / (n * r * wh));
        p.L(2, 1000.0 * n * r / (m * wh));
        p.C(3, 1e6 * m / (t * r * wh));
        p.L(4, 1000.0 * t * r / wh);
      }
      return;
    }
    case 4:
      p.C(1, 1e6 / (r * wh));
      return;
    case 5: {
      const float k2 = k2_of();
      p.C(1, 1e6 / (k2 * r * wh));
      p.L(2, 1000.0 * k2 * r / wh);
      return;
    }
    case 8: {
      // The band-pass cells are scaled by the centre wc alone, and the width enters through b. For
      // 4000 and 1000 Hz into 8 ohm, s = 2.5 at a centre of 2000 Hz, giving 24.87 uF and 0.2546
      // mH.
      const float s = b + ib;
      p.C(1, 1e6 * s / (r * wc));
      p.L(2, 1000.0 * r / (s * wc));
      return;
    }
    case 9: {
      const float k2 = k2_of();
      // For b = 2, G = 4 + 4.5 + 0.25 - 1 = 7.75, d = 2.1213 * 2.5 = 5.303 and h = 5.303 - 0.684 =
      // 4.619.
      const float G = b * b + k2 * k2 + ib * ib - 1.0f;
      const float d = k2 * (b + ib);
      const float h = d - d / G;
      p.C(1, 1e6 * G / (h * r * wc));
      p.L(2, 1000.0 * h * r / wc);
      p.L(3, 1000.0 * d * r / (G * wc));
      p.C(4, 1e6 / (d * r * wc));
      return;
    }
    case 10: {
      const float x = alignment::ScanBullock3(b).x;
      const float o = x * x / 2.0f;
      // T, V and A come straight from b and x. From B on, each value is built from earlier ones,
      // so the statements cannot be reordered, and joining them would change the float rounding
      // that carries through to the cells.
      const float T = ib * ib * ib + b * b * b + b * b * o + ib * x * x;
      const float V = b * x + ib * o;
      const float A = b * b * o + x * o + ib * ib * ib * x;
      const float B = A - T / V;
      const float A2 = T - V * (A - 1.0f) / B;
      const float C = A2 / (V * (B - 1.0f));
      const float diff = T / V - A2 / V - C;
      const float T2 = (B * C * diff - 1.0f) / A2;
      p.C(1, 1e6 * C / (T2 * r * wc));
      p.L(2, 1000.0 * T2 * B * r / wc);
      p.C(3, 1e6 * (V - V / B) / (r * wc));
      p.L(4, 1000.0 * B * r / (A2 * wc));
      p.C(5, 1e6 * V / (B * r * wc));
      p.L(6, 1000.0 * r / (V * wc));
      return;
    }
    case 11: {
      const alignment::BullockRoot4 s = alignment::ScanBullock4(b);
      // B to E are formed from b, x and t, and the rest reduces them step by step. A numbered name
      // is a later value, not a replacement: den still needs V, while the cells take V3.
      const float x = s.x, t = s.t;
      const float B = b * x + t * ib;
      const float C = x * x / 2.0f;
      const float D = b * b * C + x * t + ib * ib * C;
      const float E = ib * ib * ib * t + ib * t * C + b * x * C + b * b * b * x;
      const float F = D - E / B;
      const float G = B - B / F;
      const float bracket =
          b * b * x * x + b * b * b * b + ib * ib * t * t + C * C + ib * ib * ib * ib;
      const float V = bracket - E / B;
      const float H = E - B * V / F;
      const float E2 = E - B * (D - 1.0f) / F;
      const float I = V - F * E2 / H;
      const float J = G - H / I;
      const float D2 = D - 1.0f - F * G / H;
      const float inner = E2 - H * D2 / I;
      const float D3 = D2 - inner / J;
      const float K = I / D3;
      const float den = V / F - 1.0f / K - 1.0f / D3 - I * J / (H * D3) - I / F;
      const float V3 = (1.0f / J + I / H) / den;
      p.C(1, 1e6 * V3 / (r * wc));
      p.L(2, 1000.0 * K * r / (V3 * wc));
      p.C(3, 1e6 * D3 / (J * r * wc));
      p.L(4, 1000.0 * J * r / wc);
      p.L(5, 1000.0 * H * r / (I * wc));
      p.C(6, 1e6 * F / (H * r * wc));
      p.L(7, 1000.0 * B * r / (F * wc));
      p.C(8, 1e6 / (B * r * wc));
      return;
    }
    default:
      return;
  }
}

struct BullockBlock {
  const char* name;
  int32_t rs_rows[4];  // 0 ends the list
  int32_t load_row;
};

// Each rs_rows list names exactly the rows where CalcBullock puts an inductor for that type, so
// the two must change together. The default stands for type 11 and relies on the planner having
// refused types outside 0 to 11.
BullockBlock BlockOf(int32_t type) {
  switch (type) {
    case 0:
      return {"LP_P6_12.FLT", {1}, 3};
    case 1:
      return {"LP_P12_12.FLT", {1}, 3};
    case 2:
      return {"LP_P18_12.FLT", {1, 3}, 4};
    case 3:
      return {"LP_P24_12.FLT", {1, 3}, 5};
    case 4:
      return {"HP_P6_12.FLT", {0}, 2};
    case 5:
      return {"HP_P12_12.FLT", {2}, 3};
    case 6:
      return {"HP_P18_12.FLT", {2}, 4};
    case 7:
      return {"HP_P24_12.FLT", {2, 4}, 5};
    case 8:
      return {"BP_P6_12.FLT", {2}, 3};
    case 9:
      return {"BP_P12_12.FLT", {2, 3}, 5};
    case 10:
      return {"BP_P18_12.FLT", {2, 4, 6}, 7};
    default:
      return {"BP_P24_12.FLT", {2, 4, 5, 7}, 9};
  }
}

}  // namespace

ReferencePlan PlanBullockReference(ReferenceInputs& in) {
  const int32_t t = in.type;
  if (const char* m = ValidateReferenceInputs(in, kBullockGroups, false)) return RefuseWith(m);
  // A single cut-off still needs a ratio for b, so the other one is placed 1000 times away. A
  // low-pass at 2000 Hz gets f_high = 2, a high-pass at 2000 Hz gets f_low = 2000000, and both
  // have b = 31.62.
  if (t >= 0 && t <= 3) in.f_high = 0.001f * in.f_low;
  if (t >= 4 && t <= 7) in.f_low = in.f_high * 1000.0f;
  if (t >= 8 && t <= 11) {
    // The cut-offs must lie more than an octave apart: 1000 and 2000 Hz are refused, since b * b =
    // 2 would put a zero under the root in k2_of.
    if (!(2.0f * in.f_high < in.f_low)) return RefuseWith(kRefMsgTooClose);
    in.fc = static_cast<float>(std::sqrt(double(in.f_high) * double(in.f_low)));
  }
  if (t < 0 || t > 11) return NotImplemented();
  if (const char* m = CheckDivisors(in)) return RefuseWith(m);
  ReferencePlan p;
  const BullockBlock block = BlockOf(t);
  p.template_name = block.name;
  // Visits all four slots and skips zeros, as type 11 fills every slot and leaves no end mark,
  // while type 4 has no inductor at all.
  for (int32_t row : block.rs_rows)
    if (row > 0) p.Rs(row);
  p.R(block.load_row, in.load);
  CalcBullock(p, t, in);
  return p;
}

int32_t GenerateBullockReference() {
  // Not const, because the planner writes the derived cut-offs and the centre into it, and the
  // apply step receives those changed values.
  ReferenceInputs in = CurrentReferenceInputs();
  const ReferencePlan p = PlanBullockReference(in);
  return ApplyReferencePlan(p, in);
}

}  // namespace kv
