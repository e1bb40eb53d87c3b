// The acoustic loads of the distortion members of the vented and band-pass boxes (whose ports
// change their resistance and mass with the flow from pass to pass), the passive radiator, the
// stuffed transmission line, the horn of 128 segments and the TL-vented box.
#include <cmath>

#include "enclosure/solver/horn_family.h"
#include "enclosure/solver/line_model.h"
#include "enclosure/screens/thd_engine.h"
#include "enclosure/screens/thd_engine_core.h"

namespace kv {

namespace thd {

namespace {

// Turns driver-record texts into the acoustic load that each enclosure puts on the cone, and from
// that load into the cone's excursion. A load struct reads its texts in Parse, derives its
// frequency-independent elements in Constants, builds the impedances of one frequency in Bin and
// solves the network for one pass in Excursion; each step reads what the earlier ones left in the
// struct, so they depend on that order. Ports also carry state between Excursion calls, until Bin
// resets them. The Compute functions at the end start from a fresh load and hand it to
// RunThdMember.
float ValueThdMembers(const DriverRecord& r, int32_t offset) {
  return float(DriverTextValue(r, offset));
}

// ---- Vented and band-pass ------------------------------------------------------------------
// The texts of a ported front chamber (band-pass and TL-vented members): the chamber, its
// tuning and loss, the port's loss and radius.
struct FrontBoxTexts {
  float vf{}, qf{}, ff{}, qp{}, rv{};
  void ParseFront(const DriverRecord& r) {
    // Litres become cubic metres, the unit the compliance formulas work in: a text of 50 gives
    // 0.05.
    vf = ValueThdMembers(r, kFieldFrontVb) * 0.001f;
    qf = ValueThdMembers(r, kFieldFrontQb);
    ff = ValueThdMembers(r, kFieldFrontFb);
    qp = ValueThdMembers(r, kFieldPortQp);
    rv = ThdPortRadius(r);
  }
  // Written as "greater than zero" tests, so a NaN fails as well as a zero or a negative value.
  bool FrontValid() const { return vf > 0.0f && qf > 0.0f && ff > 0.0f && qp > 0.0f && rv > 0.0f; }
};

// The texts of the band-pass members: rear box, front box, port.
struct BandPassTexts : FrontBoxTexts {
  float vr{}, qr{}, fr{};
  void Parse(const DriverRecord& r) {
    vr = ValueThdMembers(r, kFieldRearVb) * 0.001f;
    qr = ValueThdMembers(r, kFieldRearQb);
    fr = ValueThdMembers(r, kFieldRearFb);
    ParseFront(r);
  }
  // Fr is demanded only where the rear box is built from it; with `rearTuning` false a missing Fr
  // does not reject the record.
  bool Valid(bool rearTuning) const {
    return vr > 0.0f && qr > 0.0f && (!rearTuning || fr > 0.0f) && FrontValid();
  }
};

struct VentedLoad : LoadBase {
  static constexpr bool kChecksMotorGeometry = true;
  static constexpr int32_t kLegendCode = 2;
  BandPassTexts t;
  BoxRc box;
  ThdPort port;
  Cf zb;
  bool Parse(const DriverRecord& r) {
    t.Parse(r);
    // The rear-box values are tested one by one because Valid would also demand a front chamber,
    // which this load never uses.
    return t.vr > 0.0f && t.qr > 0.0f && t.fr > 0.0f && t.rv > 0.0f && t.qp > 0.0f;
  }
  int32_t Constants(const ThdDriver&) {
    box = Box(t.vr, t.qr, kTwoPi * t.fr);
    port.Setup(box, t.fr, t.vr, t.rv, t.qp);
    return -1;
  }
  // The box impedance depends on frequency alone, while the port moves with the flow. Resetting it
  // here keeps the flow of one frequency from colouring the next.
  void Bin(const ThdDriver&, float, float w) {
    zb = box.Z(w);
    port.Reset();
  }
  // The drive p.pg feeds zd in series with box and port in parallel. With pg 36, zd 2, zb 3 and zp
  // 6 the denominator is 6 + 12 + 18 = 36, so the cone flow is 36 * 9 / 36 = 9 and the port takes
  // 36 * 3 / 36 = 3 of it.
  float Excursion(const ThdDriver& d, const ThdPass& p) {
    const Cf zd = p.Zd();
    Cf zp = port.Z(p.w);
    port.Update(std::abs(p.pg * zb / (zd * zb + zd * zp + zb * zp)), p);
    // The update has changed the port, so its impedance is read again before the cone flow is
    // solved.
    zp = port.Z(p.w);
    const Cf u = p.pg * (zb + zp) / (zd * zb + zd * zp + zb * zp);
    return ExcursionOfFlow(1000.0f, std::abs(u), d, p);
  }
};

// The five band-pass boxes: a rear box (closed or ported) and a ported front box.
template <int32_t Kind>  // 1..5
struct BandPassLoad : LoadBase {
  static constexpr int32_t kLegendCode = Kind + 2;
  static constexpr bool kRearPort = Kind == 2 || Kind == 3 || Kind == 5;
  static constexpr float kWeight = Kind == 5 ? 0.1f / 1.41f : 0.1f;
  // Kinds 4 and 5 halve the cone branch in Flow, as for two equal drivers side by side, so the
  // flow found there is the sum of both. Half the factor brings it back to one cone.
  static constexpr float kFactor = Kind >= 4 ? 500.0f : 1000.0f;
  BandPassTexts t;
  BoxRc rear, front;
  ThdPort rearPort, frontPort;
  Cf zr, zf;
  bool Parse(const DriverRecord& r) {
    t.Parse(r);
    return t.Valid(Kind != 1);
  }
  int32_t Constants(const ThdDriver& d) {
    // Kind 1 alone refers its rear box to the driver's own d.ws. The other kinds use Fr, kind 4
    // included although it has no rear port, which is why Parse asks them for it.
    rear = Box(t.vr, t.qr, Kind == 1 ? d.ws : kTwoPi * t.fr);
    front = Box(t.vf, t.qf, kTwoPi * t.ff);
    // Both ports share one radius and one Qp and differ only in box and tuning. Kinds 1 and 4 skip
    // this Setup, and Flow never reads their rear port.
    if (kRearPort) rearPort.Setup(rear, t.fr, t.vr, t.rv, t.qp);
    frontPort.Setup(front, t.ff, t.vf, t.rv, t.qp);
    return -1;
  }
  void Bin(const ThdDriver&, float, float w) {
    zr = rear.Z(w);
    zf = front.Z(w);
    rearPort.Reset();
    frontPort.Reset();
  }
  // The cone flow of the network with the ports as they stand; with `update`, the ports' flows
  // of this solution move them on first.
  Cf Flow(const ThdPass& p, bool update) {
    const Cf zd = p.Zd();
    const Cf zpf = frontPort.Z(p.w);
    // Share of the front chamber's flow that leaves through its port: zf 3 and zpf 6 give 3 / 9, a
    // third.
    const Cf hf = zf / (zf + zpf);
    const Cf front = Parallel(zf, zpf);
    if constexpr (Kind == 3) {
      const Cf zpr = rearPort.Z(p.w);
      const Cf b = zr + front;
      // In kind 3 the rear port lies in parallel with the rear and front chambers in series. With
      // zd 2, zpr 6, b 3 and a drive of 36, n is 12 + 6 + 18 = 36: the cone flow is 9, of which 3
      // passes the rear port and 6 goes through b.
      const Cf n = zd * zpr + zd * b + zpr * b;
      if (update) {
        frontPort.Update(std::abs(p.pg * zpr * zf / (n * (zf + zpf))), p);
        rearPort.Update(std::abs(p.pg * b / n), p);
        return {};
      }
      return p.pg * (zpr + b) / n;
    } else {
      Cf z;
      Cf hr;
      if constexpr (Kind == 1) z = zd + zr + front;
      if constexpr (Kind == 4) z = (zd + zr) / 2.0f + front;
      if constexpr (kRearPort) {
        const Cf zpr = rearPort.Z(p.w);
        hr = zr / (zr + zpr);
        const Cf rearLoad = Parallel(zr, zpr);
        // Only the cone and its rear load are halved for kind 5; the front chamber takes the flow
        // of both drivers and stays whole.
        z = Kind == 5 ? (zd + rearLoad) / 2.0f + front : zd + rearLoad + front;
      }
      if (update) {
        // Both ports are moved by the same solution: z and the shares were worked out before
        // either update.
        if constexpr (kRearPort) rearPort.Update(std::abs(p.pg * hr / z), p);
        frontPort.Update(std::abs(p.pg * hf / z), p);
        return {};
      }
      return p.pg / z;
    }
  }
  float Excursion(const ThdDriver& d, const ThdPass& p) {
    // The first call only moves the ports and its result is dropped; the second solves the network
    // again with the changed ports.
    Flow(p, true);
    return ExcursionOfFlow(kFactor, std::abs(Flow(p, false)), d, p);
  }
};

// ---- Passive radiator ----------------------------------------------------------------------
struct PassiveRadiatorLoad : LoadBase {
  static constexpr int32_t kLegendCode = 8;
  float vb{}, qb{}, vap{}, fp{}, qp{};
  BoxRc box;
  float cap{}, map{}, rap{};
  Cf zl;
  bool Parse(const DriverRecord& r) {
    vb = ValueThdMembers(r, kFieldRearVb) * 0.001f;
    qb = ValueThdMembers(r, kFieldRearQb);
    vap = ValueThdMembers(r, kFieldRadiatorVap) * 0.001f;
    fp = ValueThdMembers(r, kFieldRadiatorFp);
    qp = ValueThdMembers(r, kFieldPortQp);
    return vb > 0.0f && qb > 0.0f && vap > 0.0f && fp > 0.0f && qp > 0.0f;
  }
  int32_t Constants(const ThdDriver& d) {
    box = Box(vb, qb, d.ws);
    cap = vap / (kRho * kC * kC);
    const float wp = kTwoPi * fp;
    // Mass and loss follow from the compliance: wp squared is 1 / (map * cap), and rap is the
    // reactance wp * map divided by Qp.
    map = 1.0f / (wp * wp * cap);
    rap = 1.0f / (wp * cap * qp);
    return -1;
  }
  void Bin(const ThdDriver&, float, float w) {
    // At the radiator's own resonance the two reactances cancel and rap alone is left; at twice
    // that frequency the net reactance is 2 - 0.5 = 1.5 times wp * map.
    zl = Parallel(box.Z(w), Cf(rap, w * map - 1.0f / (w * cap)));
  }
  float Excursion(const ThdDriver& d, const ThdPass& p) const { return SeriesExcursion(zl, d, p); }
};

// ---- Stuffed lines -------------------------------------------------------------------------
constexpr const char* kLineOverstuffed = "Line Overstuffed or Too Long";

// Tp, scaled so that the line stays the area of one driver.
float ScaledTaper(float taper, int32_t configuration) {
  return configuration == 1 || configuration == 2 ? taper * 0.5f
         : configuration == 3                     ? taper * 0.25f
                                                  : taper;
}

struct TransmissionLineLoad : StuffedBase {
  static constexpr int32_t kLegendCode = 9;
  float taper{}, area{};
  Cf zl;
  bool Parse(const DriverRecord& r) {
    ParseLine(r);
    taper = ValueThdMembers(r, kFieldLineTaper);
    return LineValid() && taper > 0.0f;
  }
  const char* LimitMessage() const {
    return stuffing > 90.0f || length > 5.0f ? kLineOverstuffed : nullptr;
  }
  // Has to come before Constants, which takes the area from the taper, and only once per Parse,
  // since each call scales the stored value again.
  void Scale(int32_t configuration) { taper = ScaledTaper(taper, configuration); }
  int32_t Constants(const ThdDriver& d) {
    area = taper * d.sd;
    return -1;
  }
  void Bin(const ThdDriver&, float f, float) {
    zl = OpenDuctInputImpedance(LineAtFrequency(air, f), air.c, length, area);
  }
  float Excursion(const ThdDriver& d, const ThdPass& p) const { return SeriesExcursion(zl, d, p); }
};

// ---- Horn ------------------------------------------------------------------------------------
constexpr int32_t kThdHornSegments = 128;

struct HornLoad : StuffedBase {
  static constexpr int32_t kLegendCode = 10;
  float vb{}, qb{}, flare{}, throat{}, f3{};
  int32_t law = 0;
  BoxRc box;
  float area[kThdHornSegments]{};
  Cf zl;
  bool Parse(const DriverRecord& r) {
    ParseLine(r);
    vb = ValueThdMembers(r, kFieldRearVb) * 0.001f;
    qb = ValueThdMembers(r, kFieldRearQb);
    flare = ValueThdMembers(r, kFieldHornFlare);
    throat = ValueThdMembers(r, kFieldHornThroat);
    f3 = ValueThdMembers(r, kFieldHornF3);
    law = DriverInt(r, kFieldHornType);
    // A range test, so it relies on the law codes lying without gaps between conical and
    // hyperbolic.
    const bool lawKnown = law >= kHornConical && law <= kHornHyperbolic;
    return LineValid() && vb > 0.0f && qb > 0.0f && flare > 0.0f && throat > 0.0f && lawKnown &&
           (law != kHornHyperbolic || f3 > 0.0f);
  }
  const char* LimitMessage() const {
    return stuffing > 90.0f || length > 20.0f ? kHornOverstuffed : nullptr;
  }
  int32_t Constants(const ThdDriver& d) {
    // The rear chamber stiffens the suspension and raises the resonance: Vas three times Vb gives
    // sqrt(4), twice d.ws.
    box = Box(vb, qb, d.ws * std::sqrt(d.vas / vb + 1.0f));
    if (law == kHornTractrix) {
      // No area law exists here for the tractrix, so the run gets 0 after the message and the area
      // table stays unfilled.
      ThdWarning(kOptionNotImplemented);
      return 0;
    }
    const float st = throat * d.sd;
    // Only the hyperbolic law reads x0, and Parse makes sure of a positive f3 for that law alone.
    // An f3 of 50 gives about 1.09 m.
    const float x0 = 344.0f / (2.0f * kPi * f3);
    for (int32_t i = 0; i < kThdHornSegments; ++i) {
      // Each segment takes the area at its throat end, so the last one lies at 127/128 of the
      // length. The conical area below is the default that the other laws replace.
      const float x = float(i) * length / float(kThdHornSegments);
      float s = st * (x + 1.0f) * (x + 1.0f);
      if (law == kHornExponential) s = st * std::exp(flare * x);
      if (law == kHornHyperbolic) {
        // With a flare of 1 the sum is exp(x / x0), a plain exponential horn; other values bend
        // the contour near the throat.
        const float g = std::cosh(x / x0) + flare * std::sinh(x / x0);
        s = st * g * g;
      }
      // A long horn with a large flare leaves the number range: no model.
      if (!std::isfinite(s) || !(s > 0.0f)) return 1;
      area[i] = s;
    }
    return -1;
  }
  void Bin(const ThdDriver&, float f, float w) {
    const LineConstants<float> line = LineAtFrequency(air, f);
    const float l = length / float(kThdHornSegments);
    // The chain starts at the mouth and works back to the throat, because each segment's input
    // impedance is the termination of the one before it.
    Cf z = OpeningRadiationImpedance(air.c, line.k, OpeningRadius(area[kThdHornSegments - 1]));
    for (int32_t i = kThdHornSegments - 1; i >= 0; --i)
      z = DuctInputImpedance(Duct(line, l, area[i]), z);
    // The cone drives chamber and horn with the same flow, so the two impedances add.
    zl = box.Z(w) + z;
  }
  float Excursion(const ThdDriver& d, const ThdPass& p) const { return SeriesExcursion(zl, d, p); }
};

// ---- TL-vented -----------------------------------------------------------------------------
struct TlVentedLoad : StuffedBase, FrontBoxTexts {
  static constexpr int32_t kLegendCode = 11;
  float taper{}, area{};
  BoxRc box;
  ThdPort port;
  Cf zb, zline;
  bool Parse(const DriverRecord& r) {
    ParseLine(r);
    taper = ValueThdMembers(r, kFieldLineTaper);
    ParseFront(r);
    return LineValid() && taper > 0.0f && FrontValid();
  }
  const char* LimitMessage() const {
    return stuffing > 5.0f || length > 10.0f ? kLineOverstuffed : nullptr;
  }
  void Scale(int32_t configuration) { taper = ScaledTaper(taper, configuration); }
  int32_t Constants(const ThdDriver& d) {
    box = Box(vf, qf, kTwoPi * ff);
    port.Setup(box, ff, vf, rv, qp);
    area = taper * d.sd;
    return -1;
  }
  void Bin(const ThdDriver&, float f, float w) {
    zline = OpenDuctInputImpedance(LineAtFrequency(air, f), air.c, length, area);
    zb = box.Z(w);
    port.Reset();
  }
  float Excursion(const ThdDriver& d, const ThdPass& p) {
    Cf zp = port.Z(p.w);
    // Cone, ported front chamber and line are in series. The port takes zb / (zb + zp) of the
    // common flow; after it has moved, the load is rebuilt without Zd for SeriesExcursion.
    const Cf z = p.Zd() + Parallel(zb, zp) + zline;
    port.Update(std::abs(p.pg * zb / ((zb + zp) * z)), p);
    zp = port.Z(p.w);
    return SeriesExcursion(Parallel(zb, zp) + zline, d, p);
  }
};

template <typename Load>
int32_t Run(plat::Dc& curveDc, plat::Dc& barDc) {
  // A new load for each run, so no port state or area is left over from an earlier one.
  Load load;
  return RunThdMember(curveDc, barDc, load);
}

}  // namespace

}  // namespace thd

int32_t ComputeVentedBoxThd(plat::Dc& c, plat::Dc& b) {
  return thd::Run<thd::VentedLoad>(c, b);
}
int32_t ComputeBp1Thd(plat::Dc& c, plat::Dc& b) {
  return thd::Run<thd::BandPassLoad<1>>(c, b);
}
int32_t ComputeBp2Thd(plat::Dc& c, plat::Dc& b) {
  return thd::Run<thd::BandPassLoad<2>>(c, b);
}
int32_t ComputeBp3Thd(plat::Dc& c, plat::Dc& b) {
  return thd::Run<thd::BandPassLoad<3>>(c, b);
}
int32_t ComputeBp4Thd(plat::Dc& c, plat::Dc& b) {
  return thd::Run<thd::BandPassLoad<4>>(c, b);
}
int32_t ComputeBp5Thd(plat::Dc& c, plat::Dc& b) {
  return thd::Run<thd::BandPassLoad<5>>(c, b);
}
int32_t ComputePassiveRadiatorThd(plat::Dc& c, plat::Dc& b) {
  return thd::Run<thd::PassiveRadiatorLoad>(c, b);
}
int32_t ComputeTransmissionLineThd(plat::Dc& c, plat::Dc& b) {
  return thd::Run<thd::TransmissionLineLoad>(c, b);
}
int32_t ComputeHornThd(plat::Dc& c, plat::Dc& b) {
  return thd::Run<thd::HornLoad>(c, b);
}
int32_t ComputeTlVentedThd(plat::Dc& c, plat::Dc& b) {
  return thd::Run<thd::TlVentedLoad>(c, b);
}

}  // namespace kv
