// The cabinet layout. The brace volume depends on the depth and the depth on the brace volume:
// two rounds of the pair settle it to well under a millimetre.
#include "enclosure/screens/rectangular_box_layout.h"

#include "enclosure/screens/vent_formulas.h"

namespace kv {

// An early return leaves the later fields at their defaults, so callers must look at the status
// before using depth or braces.
RectangularBoxLayout LayOutRectangularBox(const RectangularBoxInputs& in) {
  RectangularBoxLayout b;
  b.wi = in.w - 2.0 * in.t;
  b.hi = in.h - 2.0 * in.t;
  if (b.wi > 200.0 || b.hi > 200.0 || in.vb > 700.0) {
    b.status = kBoxBaffleTooLarge;
    return b;
  }
  // Converts a diameter in mm to a radius in cm: 100 mm gives 5 cm.
  b.rp = 0.05 * in.d;
  if (in.p1x > 0.0 && in.p1y > 0.0 && CalculatorInputsPositive({in.vb, in.fb, in.d})) {
    b.port1 = true;
    b.lp = RoundVentLengthMm(in.d, in.vb, in.fb);
    b.vp = RoundVentVolumeLitres(b.lp, in.d);
    if (in.p2x > 0.0 && in.p2y > 0.0) {
      b.port2 = true;
      // Two equal vents have the area of one vent about 1.414 times as wide: two of 50 mm act as
      // one of 70.7 mm.
      const double d2 = 1.414 * in.d_two;
      if (d2 > 0.0) {
        b.d2 = d2;
        b.l2 = RoundVentLengthMm(d2, in.vb, in.fb);
        b.v2 = RoundVentVolumeLitres(b.l2, d2);
      } else {
        b.two_port_missing = true;
      }
    }
  }
  b.t = in.t > 10.0 ? 10.0 : in.t;
  const int32_t factor =
      in.configuration == 3 ? 4 : (in.configuration == 1 || in.configuration == 2 ? 2 : 1);
  b.vd = in.vd * factor;
  if (!CalculatorInputsPositive({b.wi, b.hi, in.bx, in.by, b.t})) {
    b.status = kBoxNotDrawn;
    return b;
  }
  // Four braces run each way, and 0.001 turns cm³ into litres. With a 30 by 40 cm face, 2 by 2 cm
  // braces and a depth of 50 cm: 0.016 * (36 + 26 + 50) = 1.792 litres.
  const double face = b.wi * b.hi;
  auto braces = [&](double depth) {
    return 0.001 * 4.0 * in.bx * in.by * ((b.hi - 2.0 * in.by) + (b.wi - 2.0 * in.bx) + depth);
  };
  b.depth = 1000.0 * (in.vb + b.vd + b.vp) / face;
  for (int32_t round = 0; round < 2; ++round) {
    b.braces = braces(b.depth);
    b.depth = 1000.0 * (in.vb + b.vd + b.braces + b.vp) / face;
  }
  // Taken once more so that the reported brace volume belongs to the final depth.
  b.braces = braces(b.depth);
  b.status = 2.0 * b.t + b.depth > 100.0 ? kBoxDepthTooLarge : kBoxDrawn;
  return b;
}

}  // namespace kv
