// The horn on the member frame. The cone's front drives the throat of a horn of (stuffed) air
// cut into 32 sections, each the exact two-port of its flare law's section (Webster's equation
// in the lossy air); its rear works into a closed chamber. At each grid point the chain of the
// sections' input impedances runs from the mouth's radiation impedance at x = L back to the
// throat, and the march of pressure and flow from the throat to the mouth gives the mouth's
// flow per unit throat flow: both depend on the frequency alone, so the passes take them as
// they are. The stuffed air's speed of sound replaces the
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
                           HornSegmentTable<T>& table, int32_t segments) {
  if (law != kHornConical && law != kHornExponential && law != kHornHyperbolic) return false;
  if (segments < 1 || segments > kHornMaxSegments) return false;
  table.segments = segments;
  table.length = length / T(segments);
  const T q0 = std::sqrt(throatArea);
  if (law == kHornConical)
    table.curvature = T(0);
  else if (law == kHornExponential)
    table.curvature = T(0.25) * flare * flare;
  else
    table.curvature = T(1) / (x0 * x0);
  for (int32_t j = 0; j <= segments; ++j) {
    const T x = length * T(j) / T(segments);
    T q, dq;
    if (law == kHornConical) {
      q = q0 * (T(1) + x);
      dq = q0;
    } else if (law == kHornExponential) {
      q = q0 * std::exp(T(0.5) * flare * x);
      dq = T(0.5) * flare * q;
    } else {
      const T c = std::cosh(x / x0), s = std::sinh(x / x0);
      q = q0 * (c + flare * s);
      dq = q0 * (s + flare * c) / x0;
    }
    table.area[j] = q * q;
    table.radius[j] = std::sqrt(table.area[j] / T(kPi));
    table.slope[j] = dq;
  }
  return true;
}

namespace horn_family {

using cd = std::complex<double>;

// The transfer matrix of one section, from its far end back to its near end:
// [p1; U1] = [a b; c d] [p2; U2], with a d - b c = 1.
struct SectionMatrix {
  cd a, b, c, d;
};

// Webster's equation in the stuffed air, d/dx (S dp/dx) = g^2 S p with g = alpha + j beta and
// the volume velocity U = -(S / (g Zc)) dp/dx, becomes psi'' = (g^2 + q''/q) psi for
// psi = q p, q = sqrt(S): with q''/q constant over the section, psi is cosh and sinh of
// G x, G^2 = g^2 + q''/q. The forward map of (p1, U1) to (p2, U2) is formed from psi, and
// its inverse (determinant 1) is the section's matrix.
SectionMatrix Section(cd g, cd zc, double length, double curvature, double q1, double dq1,
                      double q2, double dq2) {
  const cd big = std::sqrt(g * g + curvature);
  const cd gl = big * length;
  // cosh and sinh of G l from the four real functions they share.
  const double ca = std::cosh(gl.real()), sa = std::sinh(gl.real());
  const double cb = std::cos(gl.imag()), sb = std::sin(gl.imag());
  const cd ch(ca * cb, sa * sb), sh(sa * cb, ca * sb);
  // sinh(G l) / G and G sinh(G l), even in G (either root serves).
  const cd shOverG = std::abs(gl) < 1e-9 ? cd(length) : sh / big;
  const cd gSh = big * sh;
  const cd gz = g * zc;
  // psi and psi' at the far end from psi1 = q1 p1, psi1' = q1' p1 - (g Zc / q1) U1.
  auto forward = [&](cd p1, cd u1, cd& p2, cd& u2) {
    const cd psi1 = q1 * p1, dpsi1 = dq1 * p1 - gz / q1 * u1;
    const cd psi2 = ch * psi1 + shOverG * dpsi1;
    const cd dpsi2 = gSh * psi1 + ch * dpsi1;
    p2 = psi2 / q2;
    u2 = -(q2 * dpsi2 - dq2 * psi2) / gz;
  };
  cd m11, m21, m12, m22;
  forward(1.0, 0.0, m11, m21);
  forward(0.0, 1.0, m12, m22);
  return {m22, -m12, -m21, m11};
}

}  // namespace horn_family

template <typename T>
HornAtFrequency<T> SolveHornInto(const HornSegmentTable<T>& table, const LineStuffing<T>& air,
                                 T f, std::complex<T> zmouth) {
  using horn_family::cd;
  using horn_family::SectionMatrix;
  // The sections' exact forms lose digits to cancellation at low frequencies, so they are
  // formed in double precision whatever the member's precision.
  const LineStuffing<double> air64{double(air.c), double(air.porosity), double(air.sigma)};
  const LineConstants<double> line = LineAtFrequency(air64, double(f));
  const cd g(line.alpha, line.beta);
  const int32_t n = table.segments;
  SectionMatrix sections[kHornMaxSegments];
  for (int32_t j = 0; j < n; ++j)
    sections[j] = horn_family::Section(g, line.zc, double(table.length), double(table.curvature),
                                       std::sqrt(double(table.area[j])), double(table.slope[j]),
                                       std::sqrt(double(table.area[j + 1])),
                                       double(table.slope[j + 1]));
  // load[j]: the impedance at the far end of section j; load[n - 1] the mouth's.
  cd load[kHornMaxSegments];
  cd z(zmouth.real(), zmouth.imag());
  for (int32_t j = n - 1; j >= 0; --j) {
    load[j] = z;
    const SectionMatrix& m = sections[j];
    z = (m.a * z + m.b) / (m.c * z + m.d);
  }
  // U2 / U1 = 1 / (c Z2 + d) of every section, throat to mouth.
  cd u(1.0, 0.0);
  for (int32_t j = 0; j < n; ++j) u /= sections[j].c * load[j] + sections[j].d;
  return {std::complex<T>(T(z.real()), T(z.imag())), std::complex<T>(T(u.real()), T(u.imag()))};
}

template <typename T>
HornAtFrequency<T> SolveHorn(const HornSegmentTable<T>& table, const LineStuffing<T>& air, T f) {
  const T k = T(kTwoPi) * f / air.c;
  return SolveHornInto(table, air, f, OpeningRadiationImpedance(air.c, k, table.Mouth()));
}

template bool BuildHornSegmentTable(int32_t, float, float, float, float, HornSegmentTable<float>&,
                                    int32_t);
template bool BuildHornSegmentTable(int32_t, double, double, double, double,
                                    HornSegmentTable<double>&, int32_t);
template HornAtFrequency<float> SolveHorn(const HornSegmentTable<float>&,
                                          const LineStuffing<float>&, float);
template HornAtFrequency<double> SolveHorn(const HornSegmentTable<double>&,
                                           const LineStuffing<double>&, double);
template HornAtFrequency<float> SolveHornInto(const HornSegmentTable<float>&,
                                              const LineStuffing<float>&, float,
                                              std::complex<float>);
template HornAtFrequency<double> SolveHornInto(const HornSegmentTable<double>&,
                                               const LineStuffing<double>&, double,
                                               std::complex<double>);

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
