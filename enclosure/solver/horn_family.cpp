// The horn on the member frame. The cone's front drives the throat of a horn cut into 32
// uniform segments of (stuffed) air, each a lossy line; its rear works into a closed chamber.
// At each grid point the chain of the segments' input impedances runs from the mouth's
// radiation impedance back to the throat, and the march of pressure and flow from the throat
// to the mouth gives the mouth's flow per unit throat flow: both depend on the frequency
// alone, so the passes take them as they are. The stuffed air's speed of sound replaces the
// free-air one in the driver's compliance and radiation term; the rear chamber keeps 344.
#include "enclosure/solver/horn_family.h"

#include <cmath>

#include "enclosure/solver/member_engine.h"

namespace kv {

namespace horn_family {

using member_engine::Cx;

constexpr double kHornStuffingLimit = 90.0;  // kg/m^3
constexpr double kHornLengthLimit = 20.0;    // m
// The response member's stuffing keeps more of its porosity than the other members'.
constexpr float kResponsePorosityDivisor = 3000.0f;

// Whether this plot has shown the "Tractrix" refusal already.
bool tractrixNoticeShown = false;

// Each driver's share of the horn by configuration 0..3.
constexpr float kHornShare[4] = {1.0f, 0.5f, 0.5f, 0.25f};

template <typename T>
struct HornBox {
  T porosityDivisor = T(kLinePorosityDivisor);
  bool stuffingRequired = true;  // the response member accepts an empty horn
  T vb{}, qb{}, length{}, stuffing{}, flare{}, throatRatio{}, f3{};
  int32_t law = kHornConical;
  LineStuffing<T> air;
  HornSegmentTable<T> table;
  T cab{}, rab{};

  void Parse(const DriverRecord& r) {
    vb = T(DriverTextValue(r, kFieldRearVb)) * T(0.001);
    qb = T(DriverTextValue(r, kFieldRearQb));
    length = T(DriverTextValue(r, kFieldLineLength));
    stuffing = T(DriverTextValue(r, kFieldLineStuffing));
    flare = T(DriverTextValue(r, kFieldHornFlare));
    throatRatio = T(DriverTextValue(r, kFieldHornThroat));
    f3 = T(DriverTextValue(r, kFieldHornF3));
    law = DriverInt(r, kFieldHornType);
  }
  T& Volume() { return vb; }
  T Volume() const { return vb; }
  void VentRadius() {}
  // The drivers of a configuration share the horn as they share its rear chamber: each drives
  // its share of every section (the throat ratio times the share), the mouth radiating the
  // drivers' summed flow.
  void ScaleDriver(const member_engine::DriverValues<T>& d) {
    if (d.configuration >= 0 && d.configuration <= 3)
      throatRatio *= T(kHornShare[d.configuration]);
  }
  // The flare text must be set for every law, the conical one too. A negative stuffing has
  // no model and is refused by every member.
  bool Valid() const {
    const bool stuffed = stuffingRequired ? stuffing > T(0) : stuffing >= T(0);
    return vb > T(0) && qb > T(0) && length > T(0) && flare > T(0) && throatRatio > T(0) && stuffed;
  }
  // In order: a hyperbolic law without its cut-off (no message), too much stuffing or too
  // long a horn, and the law that is not built (its message once per plot).
  const char* LimitMessage() const {
    if (law == kHornHyperbolic && !(f3 > T(0))) return "";
    if (double(stuffing) > kHornStuffingLimit || double(length) > kHornLengthLimit)
      return kHornOverstuffed;
    if (law == kHornTractrix) {
      if (tractrixNoticeShown) return "";
      tractrixNoticeShown = true;
      return kOptionNotImplemented;
    }
    if (law < kHornConical || law > kHornHyperbolic) return "";
    return nullptr;
  }
  T SoundSpeed() const {
    return StuffingConstants(stuffing, T(kLineBaseSoundSpeed), porosityDivisor).c;
  }
  void Constants(const member_engine::DriverValues<T>& d) {
    const T rc2 = T(kAirDensity) * T(kSoundSpeed) * T(kSoundSpeed);
    cab = vb / rc2;
    const T wc = T(kTwoPi) * d.fs * std::sqrt(d.vas / vb + T(1));
    rab = qb / (wc * cab);
    air = StuffingConstants(stuffing, T(kLineBaseSoundSpeed), porosityDivisor);
    // The hyperbolic length constant keeps the free-air speed of sound.
    const T x0 = law == kHornHyperbolic ? T(kSoundSpeed) / (T(2) * T(kPi) * f3) : T(1);
    BuildHornSegmentTable(law, length, throatRatio * d.sd, flare, x0, table);
  }
  void BinStart(member_engine::PassState<T>& p) const {
    const HornAtFrequency<T> h = SolveHorn(table, air, p.f);
    p.zl = {h.throat.real(), h.throat.imag()};
    p.mouth = {h.mouthPerThroat.real(), h.mouthPerThroat.imag()};
    p.zbLumped = Cx<T>{rab, T(0)} / Cx<T>{T(1), p.w * cab * rab};
  }
  void Excursion(member_engine::PassState<T>& p, bool) const {
    p.d = p.za + p.zl + p.zbLumped;
    p.ud = p.pg * member_engine::Inverse(p.d);
  }
  void ResponseBox(member_engine::PassState<T>&, bool) const {}
  void ImpedanceBox(member_engine::PassState<T>&) const {}
  // The throat and the chamber load the cone; the mouth radiates the flow the cone's front
  // pushes into the throat, carried down the horn.
  member_engine::LoadSplit<T> Split(const member_engine::PassState<T>& p) const {
    return {p.zl + p.zbLumped, p.mouth, p.mouth};
  }
  T PortArea() const { return table.area[0]; }
  void LegendValues(double v[2]) const {
    v[0] = double(vb) * 1000.0;
    v[1] = double(qb);
  }
};

#define KV_HORN_LEGEND(name) name "Rear V=%.1fLt, Rear Q=%.1f"

MemberTable HornTable(EnclosureMemberGroup group, MemberOutput output,
                      std::initializer_list<const char*> legends) {
  MemberTable s;
  s.group = group;
  s.output = output;
  s.type = kTypeHorn;
  s.stages.carryBl = true;
  s.codeCount = int32_t(legends.size());
  int32_t c = 0;
  for (const char* legend : legends) s.legends[c++] = legend;
  if (output == kOutputResponse) {
    s.stages.readLe = true;
    s.stages.isobaricHalvesLe = false;
    s.stages.semiInductanceEntry = true;
    s.stages.placementChecks = true;
    s.stages.diffractionSums = true;
    s.stages.voiceCoil = true;
    s.stages.transferBuffer = true;
    s.stages.ratAfterUpdate = true;
  }
  if (output == kOutputImpedance) {
    s.stages.readZmin = true;
    s.stages.semiInductanceEntry = true;
    s.stages.lateLimitTest = true;
    s.stages.refuseStalledBin = true;
  }
  SetMemberPens(s);
  return s;
}

const MemberTable kResponse = HornTable(
    kGroupResponse, kOutputResponse,
    {KV_HORN_LEGEND("Horn SPL  "), KV_HORN_LEGEND("Horn Phase  "), KV_HORN_LEGEND("Horn GrDel  ")});
const MemberTable kCone =
    HornTable(kGroupCone, kOutputCone,
              {KV_HORN_LEGEND("Horn ConeEx "), KV_HORN_LEGEND("Horn ConeVel "),
               KV_HORN_LEGEND("Horn BackEMF  "), KV_HORN_LEGEND("Horn EncPres  ")});
const MemberTable kImpedance = HornTable(
    kGroupImpedance, kOutputImpedance,
    {KV_HORN_LEGEND("Horn Zin "), KV_HORN_LEGEND("Horn PowDem "), KV_HORN_LEGEND("Horn ZinPha  ")});

#undef KV_HORN_LEGEND

}  // namespace horn_family

void ResetHornRefusalNotice() {
  horn_family::tractrixNoticeShown = false;
}

template <typename T>
bool BuildHornSegmentTable(int32_t law, T length, T throatArea, T flare, T x0,
                           HornSegmentTable<T>& table) {
  if (law != kHornConical && law != kHornExponential && law != kHornHyperbolic) return false;
  table.length = length * T(0.03125);
  for (int32_t j = 0; j < kHornSegments; ++j) {
    const T x = T(j) * length * T(0.03125);
    T s;
    if (law == kHornConical) {
      s = throatArea * (T(1) + x) * (T(1) + x);
    } else if (law == kHornExponential) {
      s = throatArea * std::exp(flare * x);
    } else {
      const T g = std::cosh(x / x0) + flare * std::sinh(x / x0);
      s = throatArea * g * g;
    }
    table.area[j] = s;
    table.radius[j] = std::sqrt(s / T(kPi));
  }
  return true;
}

template <typename T>
HornAtFrequency<T> SolveHorn(const HornSegmentTable<T>& table, const LineStuffing<T>& air, T f) {
  const LineConstants<T> line = LineAtFrequency(air, f);
  // chain[n]: the impedance looking into segment 32 - n and all beyond; chain[0] the mouth's.
  std::complex<T> chain[kHornSegments + 1];
  DuctSpan<T> ducts[kHornSegments];
  chain[0] = OpeningRadiationImpedance(air.c, line.k, table.radius[kHornSegments - 1]);
  for (int32_t n = 1; n <= kHornSegments; ++n) {
    const int32_t j = kHornSegments - n;
    ducts[j] = Duct(line, table.length, table.area[j]);
    chain[n] = DuctInputImpedance(ducts[j], chain[n - 1]);
  }
  // Segment j is loaded by chain[31 - j] and presents chain[32 - j].
  std::complex<T> u(T(1), T(0));
  for (int32_t j = 0; j < kHornSegments; ++j)
    u = DuctFarEnd(ducts[j], chain[kHornSegments - 1 - j], chain[kHornSegments - j], u)
            .volumeVelocity;
  return {chain[kHornSegments], u};
}

template bool BuildHornSegmentTable(int32_t, float, float, float, float, HornSegmentTable<float>&);
template bool BuildHornSegmentTable(int32_t, double, double, double, double,
                                    HornSegmentTable<double>&);
template HornAtFrequency<float> SolveHorn(const HornSegmentTable<float>&,
                                          const LineStuffing<float>&, float);
template HornAtFrequency<double> SolveHorn(const HornSegmentTable<double>&,
                                           const LineStuffing<double>&, double);

int32_t ComputeHornResponseCurves(int32_t code) {
  horn_family::HornBox<float> box;
  box.porosityDivisor = horn_family::kResponsePorosityDivisor;
  box.stuffingRequired = false;
  return member_engine::RunPassMember(horn_family::kResponse, box, code);
}

int32_t ComputeHornConeCurves(int32_t code) {
  horn_family::HornBox<float> box;
  return member_engine::RunPassMember(horn_family::kCone, box, code);
}

int32_t ComputeHornImpedanceCurves(int32_t code) {
  horn_family::HornBox<double> box;
  return member_engine::RunImpedanceMember(horn_family::kImpedance, box, code);
}

}  // namespace kv
