// The Butterworth Qo/Fo reference generator (second-order low- and high-passes with the pole Q
// as a parameter) and the transient-perfect two-way block, whose figures come from the
// "TPCrossover" dialog and whose output node selects the low-pass or the high-pass branch.
#include <cmath>

#include "crossover/networks/filter_gen_blocks.h"
#include "crossover/networks/reference_gen_shared.h"
#include "crossover/solver/reference_network.h"
#include "numerics/constants.h"
#include "platform/dialog.h"
#include "resources/dialog_filter_blocks.h"
#include "shell/frame.h"

namespace kv {

namespace {

const char* CheckQo(float qo) {
  return static_cast<double>(qo) > 0.1 ? nullptr : kRefMsgCheckQo;
}

}  // namespace

ReferencePlan PlanButterworthQoReference(ReferenceInputs& in) {
  const int32_t t = in.type;
  if (t != 1 && t != 5 && t != 12 && t != 15) return NotImplemented();
  const ReferenceGroups groups = {{1, 12}, {5, 15}, {}};
  if (const char* m = ValidateReferenceInputs(in, groups, t == 12 || t == 15)) return RefuseWith(m);
  if (const char* m = CheckQo(in.qo)) return RefuseWith(m);
  // The passive types divide by the load, which this generator does not test otherwise.
  if ((t == 1 || t == 5) && !(in.load > 0.0f)) return RefuseWith(kRefMsgLoad);
  ReferencePlan p;
  const double r = in.load, qo = in.qo;
  if (t == 1 || t == 12) in.f_low *= kExactTwoPiF;
  if (t == 5 || t == 15) in.f_high *= kExactTwoPiF;
  const double wl = in.f_low, wh = in.f_high;
  switch (t) {
    case 1: {
      p.template_name = "LP_P12_12.FLT";
      const float c = static_cast<float>(1e6 * qo / (wl * r));
      p.C(2, c);
      p.Rs(1);
      p.L(1, 1000.0 / (wl * wl * 1e-6 * c));
      p.R(3, r);
      return p;
    }
    case 5: {
      p.template_name = "HP_P12_12.FLT";
      const float l = static_cast<float>(1000.0 * r / (wh * qo));
      p.Rs(2);
      p.L(2, l);
      p.C(1, 1e6 / (wh * wh * 1e-3 * l));
      p.R(3, r);
      return p;
    }
    case 12: {
      p.template_name = "LP_A12_12.FLT";
      in.co = static_cast<float>(2.5e5 / (wl * in.ro));
      const double ro = in.ro, co = in.co;
      const double k = 1.0 / (wl * ro * 1e-6 * co * qo) - 1.0;
      if (k < 0.025) {
        p.message = kRefMsgReduceQo;
        return p;
      }
      const double m = (k + 1.0) * (k + 1.0) * qo * qo / k;
      p.R(1, ro * k);
      p.R(2, ro);
      p.C(3, co);
      p.Amp(4);
      p.C(5, co * m);
      p.R(6, 1000.0);
      return p;
    }
    default: {
      p.template_name = "HP_A12_12.FLT";
      in.ro = static_cast<float>(1.0 / (4e-6 * in.co * wh));
      const double ro = in.ro, co = in.co;
      const double k = 1.0 / (wh * ro * 1e-6 * co * qo) - 1.0;
      if (k < 0.025) {
        p.message = kRefMsgReduceQo;
        return p;
      }
      const double m = (k + 1.0) * (k + 1.0) * qo * qo / k;
      p.C(1, co);
      p.C(2, co * k);
      p.R(3, ro * m);
      p.Amp(4);
      p.R(5, ro);
      p.R(6, 1000.0);
      return p;
    }
  }
}

ReferencePlan PlanTpActiveReference(int32_t type, const TpReferenceFigures& f) {
  if (type != 12 && type != 15) return NotImplemented();
  ReferencePlan p;
  p.template_name = "TP_2ND_12.FLT";
  // Equalizer: an amplifier of gain 1000, 500 ohm and the series R3, L, C resonator.
  const double wc = kExactTwoPi * f.crossover_hz;
  const double r3 = 500.0 / (double(f.eq_gain) - 1.0);
  const double x = f.eq_q * r3 / wc;  // henry
  p.Set(1, 0, 1000.0);
  p.Set(1, 1, 1000.0);
  p.Set(1, 2, 0.0001);
  p.R(2, 500.0);
  p.R(3, r3);
  p.L(3, 1000.0 * x);
  p.C(3, 1e6 / (wc * wc * x));
  const double qf = f.filter_q;
  // Low-pass branch.
  const double w2 = kExactTwoPi * f.lowpass_hz;
  const double cb = 2.5e5 / w2 / 10000.0;
  double k = 1.0 / (w2 * 10000.0 * 1e-6 * cb * qf) - 1.0;
  if (!(k >= 0.025)) {
    p.message = kRefMsgReduceQf;
    return p;
  }
  double m = (k + 1.0) * (k + 1.0) * qf * qf / k;
  p.R(4, 10000.0 * k);
  p.R(5, 10000.0);
  p.Amp(6);
  p.C(7, cb * m);
  p.C(8, cb);
  // High-pass branch.
  const double w1 = kExactTwoPi * f.highpass_hz;
  const double cy = 0.02;
  const double ry = 1.0 / (4e-6 * cy * w1);
  k = 1.0 / (w1 * ry * 1e-6 * cy * qf) - 1.0;
  if (!(k >= 0.025)) {
    p.message = kRefMsgReduceQf;
    return p;
  }
  m = (k + 1.0) * (k + 1.0) * qf * qf / k;
  p.C(9, 0.02);
  p.C(10, 0.02 * k);
  p.Amp(11);
  p.R(12, ry);
  p.R(13, ry * m);
  p.output_node = type == 12 ? 7 : 10;
  return p;
}

int32_t GenerateButterworthQoReference() {
  ReferenceInputs in = CurrentReferenceInputs();
  const ReferencePlan p = PlanButterworthQoReference(in);
  return ApplyReferencePlan(p, in);
}

int32_t GenerateTpActiveReference() {
  ReferenceInputs in = CurrentReferenceInputs();
  if (in.type != 12 && in.type != 15) return ApplyReferencePlan(NotImplemented(), in);
  // The block's figures come from its dialog; closing it without "Done" builds nothing.
  if (plat::DialogBox(TPCrossoverTemplate(), FrameWindow, TPCrossover) != kTpDone) return 1;
  const TpBlockParameters& v = TpCrossoverParameters;
  const TpReferenceFigures f{v.fc, v.qf, v.f_low, v.f_high, v.gain, v.qe};
  return ApplyReferencePlan(PlanTpActiveReference(in.type, f), in);
}

}  // namespace kv
