// The band-pass frame on the member engine: a driver in the wall between a rear and a front
// chamber, with one or two vents. The engine's stages (parse and check, configuration
// scaling, motor, pens, legends, slots) run unchanged; this header adds what the band-pass
// types share: the two chambers and their vents as one box model, the relaxation of each grid
// point with BL carried on to the next point, the port non-linearity of each vent, and the
// outputs of the response, cone, vent and impedance members. Each type supplies its network
// as a policy:
//   kRearVent            whether the rear chamber has a vent (else it is closed)
//   Solve(e)             from the elements of one solve: the cone volume velocity y, the
//                        volume velocity of each vent (tv[kRear], tv[kFront]), the volume
//                        velocity that radiates and the box load zbox, all per unit source
//                        pressure
//   Outflow(s, b)        the flow that leaves the chamber of vent b through the vents (its
//                        compression is the cone's flow less this)
// All flows are per unit source pressure, the cone's counted outward from its front, so that
// a positive voltage gives the radiated flow of the cone's own sign at low frequencies; the
// pressure at 1 m is then j rho f U for every type.
// Included only by the band-pass family sources.
#pragma once

#include <array>
#include <cmath>
#include <initializer_list>

#include "enclosure/solver/member_engine.h"
#include "enclosure/solver/port_resonance_branch.h"

namespace kv::bandpass {

using member_engine::Cx;
using member_engine::DriverValues;

enum Vent : int32_t { kRear = 0, kFront = 1 };

// The elements of one solve: driver branch, chambers, vents.
template <typename T>
struct Elements {
  Cx<T> zd;
  Cx<T> zb[2];  // rear, front chamber
  Cx<T> zp[2];  // rear, front vent (the rear one unused by a closed rear chamber)
};

// What a solve gives per unit source pressure.
template <typename T>
struct Solution {
  Cx<T> y;         // cone volume velocity
  Cx<T> tv[2];     // volume velocity of the rear and the front vent
  Cx<T> radiated;  // the volume velocity the system radiates
  Cx<T> zbox;      // the load behind the driver branch
};

// What distinguishes the members of a type.
struct BandpassMember {
  MemberTable table;
  float k1 = 1.414f, k2 = 2.0f;   // vent-radius fallbacks on the second and third diameter
  float kappa[2] = {0.1f, 0.1f};  // share of the vent velocity the port non-linearity adds
  Vent vent = kFront;             // the vent a vent member reports
  bool testRearFb = false;        // a closed rear chamber whose "Rear Box Fb" must still be set
};

// The two chambers and their vents. The engine scales "the" volume by the configuration: here
// that is a factor which Constants applies to both chambers.
template <typename T>
struct BandpassBox {
  bool rearVent = false;
  bool testRearFb = false;
  T k1{}, k2{};
  T volumeScale{1};
  T v[2]{}, q[2]{}, fb[2]{}, qp{};
  T portDiameter{}, dualDiameter{}, quadDiameter{};
  // Derived.
  T rp{}, sp{};
  T spShare{};                  // the driver's share of the port's area (sp is the whole port's)
  T cb[2]{}, rb[2]{}, wq[2]{};  // chamber compliance, leak, reference
  T rp0[2]{}, mp0[2]{}, lv[2]{}, lt[2]{}, viscous[2]{}, rsh[2]{};

  BandpassBox(bool withRearVent, const BandpassMember& m)
      : rearVent(withRearVent), testRearFb(m.testRearFb), k1(T(m.k1)), k2(T(m.k2)) {}

  void Parse(const DriverRecord& r) {
    v[kRear] = T(DriverTextValue(r, kFieldRearVb)) * T(0.001);
    v[kFront] = T(DriverTextValue(r, kFieldFrontVb)) * T(0.001);
    q[kRear] = T(DriverTextValue(r, kFieldRearQb));
    q[kFront] = T(DriverTextValue(r, kFieldFrontQb));
    fb[kRear] = rearVent || testRearFb ? T(DriverTextValue(r, kFieldRearFb)) : T(1);
    fb[kFront] = T(DriverTextValue(r, kFieldFrontFb));
    qp = T(DriverTextValue(r, kFieldPortQp));
    portDiameter = T(DriverTextValue(r, kFieldPortDiameter));
    dualDiameter = T(DriverTextValue(r, kFieldDualPortDiameter));
    quadDiameter = T(DriverTextValue(r, kFieldQuadPortDiameter));
  }
  T& Volume() { return volumeScale; }
  T Volume() const { return volumeScale; }
  void VentRadius() {
    rp = portDiameter * T(0.0005);
    if (rp <= T(0)) rp = T(0.0005) * k1 * dualDiameter;
    if (rp <= T(0)) rp = T(0.0005) * k2 * quadDiameter;
  }
  bool Valid() const {
    for (T x : {v[kRear], v[kFront], q[kRear], q[kFront], fb[kRear], fb[kFront], qp, rp})
      if (!(x > T(0))) return false;
    return true;
  }
  void Constants(const DriverValues<T>& d) {
    const T rc2 = T(kAirDensity) * T(kSoundSpeed) * T(kSoundSpeed);
    sp = T(kPi) * rp * rp;
    spShare = sp * volumeScale;
    for (int32_t b = 0; b < 2; ++b) {
      v[b] *= volumeScale;
      cb[b] = v[b] / rc2;
      wq[b] = T(kTwoPi) * fb[b];
    }
    // A closed rear chamber takes the driver's closed-box resonance as its reference.
    if (!rearVent) wq[kRear] = T(kTwoPi) * d.fs * std::sqrt(d.vas / v[kRear] + T(1));
    for (int32_t b = 0; b < 2; ++b) {
      rb[b] = q[b] / (wq[b] * cb[b]);
      rp0[b] = T(1) / (wq[b] * cb[b] * qp);
      mp0[b] = T(1) / (wq[b] * wq[b] * cb[b]);
      lv[b] = PortOfShare(rp, v[b], fb[b], volumeScale).length;
      lt[b] = T(kSoundSpeed) *
              std::atan2(mp0[b] * spShare / (T(kAirDensity) * T(kSoundSpeed)), T(1.05));
      viscous[b] = std::sqrt(T(8) * T(kAirViscosity) * T(kAirDensity) * wq[b]);
      rsh[b] = T(2) * qp / (wq[b] * cb[b]);
    }
  }
  // Leak resistance in parallel with the compliance.
  Cx<T> Chamber(int32_t b, T w) const {
    return Cx<T>{rb[b], T(0)} / Cx<T>{T(1), w * cb[b] * rb[b]};
  }
  // The vent as a pipe with its resonances.
  Cx<T> Pipe(int32_t b, T w, T rpNow) const {
    const Cx<T> rw{
        (T(1) + T(0.0005) * std::pow(w, T(1.3))) * rpNow,
        std::tan(w * lt[b] / T(kSoundSpeed)) * T(kAirDensity) * T(kSoundSpeed) / spShare};
    return member_engine::Parallel(Cx<T>{rsh[b], T(0)}, rw);
  }
  T PortArea() const { return sp; }
  void LegendValues(double* out) const {
    // BP1 shows no rear tuning; the types with a rear vent show it after the rear volume.
    int32_t n = 0;
    out[n++] = double(v[kRear]) * 1000.0;
    if (rearVent) out[n++] = double(fb[kRear]);
    out[n++] = double(q[kRear]);
    out[n++] = double(v[kFront]) * 1000.0;
    out[n++] = double(fb[kFront]);
    out[n++] = double(q[kFront]);
  }
};

// The relaxation state of one grid point: the vents' resistance, mass and velocity state.
template <typename T>
struct VentState {
  T rp[2]{}, mp[2]{}, vs[2]{};
};

template <typename T>
void ResetVents(const BandpassBox<T>& box, VentState<T>& s) {
  for (int32_t b = 0; b < 2; ++b) {
    s.rp[b] = box.rp0[b];
    s.mp[b] = box.mp0[b];
    s.vs[b] = T(0);
  }
}

// The vents as resistance and mass, or as pipes (the member step with "Enable Port Resonances").
template <typename T>
void SetVents(const BandpassBox<T>& box, const VentState<T>& s, T w, bool pipe, Elements<T>& e) {
  for (int32_t b = 0; b < 2; ++b)
    e.zp[b] = pipe ? box.Pipe(b, w, s.rp[b]) : Cx<T>{s.rp[b], w * s.mp[b]};
}

// The port non-linearity: every vent's velocity state grows by its share of the peak air
// velocity of this solve, and its resistance and mass follow.
template <typename Net, typename T>
void UpdateVents(const BandpassBox<T>& box, const BandpassMember& m, const Solution<T>& sol, T pg,
                 T hxAbs, VentState<T>& s) {
  for (int32_t b = Net::kRearVent ? 0 : 1; b < 2; ++b) {
    const T vel = member_engine::Abs(pg * sol.tv[b]) / box.spShare * T(1.414) * hxAbs;
    s.vs[b] += T(m.kappa[b]) * vel;
    const T v3 = s.vs[b] * s.vs[b] * s.vs[b];
    s.rp[b] = box.viscous[b] * (box.lv[b] / (T(2) * box.rp) + s.vs[b]) / box.spShare +
              T(1) / (box.wq[b] * box.cb[b] * box.qp);
    s.mp[b] = box.mp0[b] * (v3 + T(500)) / (T(1.2) * v3 + T(500));
  }
}

// The voice coil's part in the passes of a grid point ("Include Le"): the driver branch's
// electrical damping with the coil's impedance Zvc in place of Re, and the drive cut by
// (Re + Rg) / (Zvc + Rg). Without it nothing changes.
template <typename T>
struct CoilInPass {
  bool acts = false;
  T re{};
  Cx<T> zvc;
  Cx<T> cut{T(1), T(0)};
  T cutAbs{1};

  void AtPoint(const member_engine::RunCoil<T>& coil, const DriverValues<T>& d, T w, T reBin) {
    if (!acts) return;
    re = reBin;
    zvc = coil.Z(w, reBin);
    cut = Cx<T>{reBin + d.rg, T(0)} / (zvc + Cx<T>{d.rg, T(0)});
    cutAbs = member_engine::Abs(cut);
  }
  // The driver branch with the coil's damping at force factor bl.
  Cx<T> Branch(const DriverValues<T>& d, Cx<T> zd, T bl) const {
    return acts ? zd + member_engine::CoilDampingShift(d, bl, re, zvc) : zd;
  }
};

// Sub-steps 1 to 4 of a pass shared by every member: driver branch and drive, port
// non-linearity, excursion, motor. Returns the solve of the excursion; `bl` and `cas` are
// updated, `x` grows. Only magnitudes of this solve's flows are read, so the coil's cut of
// the drive enters as its magnitude.
template <typename Net, typename T>
Solution<T> PassHead(const DriverValues<T>& d, const BandpassBox<T>& box, const BandpassMember& m,
                     member_engine::PassState<T>& p, const member_engine::PassFactors<T>& f,
                     const CoilInPass<T>& coil, Elements<T>& e, VentState<T>& vents, T bl0,
                     T& bl, T& x, bool casFollows) {
  member_engine::TopOfPass(d, p, bl, f);
  e.zd = coil.Branch(d, p.za, bl);
  const T pg = p.pg * coil.cutAbs;
  SetVents(box, vents, p.w, false, e);
  if (d.portNonlinear) {
    UpdateVents<Net>(box, m, Net::Solve(e), pg, p.hxAbs, vents);
    SetVents(box, vents, p.w, false, e);
  }
  const Solution<T> sol = Net::Solve(e);
  x += T(0.1) * T(1.414) * p.hxAbs * T(1000) * member_engine::Abs(pg * sol.y) / (p.w * d.sd);
  member_engine::MotorAtExcursion(d, x, bl0, bl, p.cas, casFollows);
  return sol;
}

// ---- The networks two types share --------------------------------------------------------
// A closed rear chamber and a vented front chamber: the driver branch in series with the rear
// chamber and the front chamber in parallel with its vent, the only radiator.
struct ClosedRearNetwork {
  static constexpr bool kRearVent = false;
  template <typename T>
  static Solution<T> Solve(const Elements<T>& e) {
    Solution<T> s;
    const Cx<T> share = e.zb[kFront] / (e.zb[kFront] + e.zp[kFront]);  // out through the vent
    s.zbox = e.zb[kRear] + share * e.zp[kFront];
    s.y = member_engine::Inverse(e.zd + s.zbox);
    s.tv[kFront] = share * s.y;
    s.radiated = s.tv[kFront];
    return s;
  }
  template <typename T>
  static Cx<T> Outflow(const Solution<T>& s, Vent) {
    return s.tv[kFront];
  }
};

// Both chambers vented to the outside: the driver branch in series with the two chamber
// loads, each a chamber in parallel with its vent. The system radiates the front vent's flow
// less the rear vent's, which draws air in as the cone moves out.
struct TwoVentNetwork {
  static constexpr bool kRearVent = true;
  template <typename T>
  static Solution<T> Solve(const Elements<T>& e) {
    Solution<T> s;
    Cx<T> share[2], load[2];
    for (int32_t b = 0; b < 2; ++b) {
      share[b] = e.zb[b] / (e.zb[b] + e.zp[b]);  // of the chamber's flow, out through the vent
      load[b] = share[b] * e.zp[b];
    }
    s.zbox = load[kRear] + load[kFront];
    s.y = member_engine::Inverse(e.zd + s.zbox);
    s.tv[kRear] = share[kRear] * s.y;
    s.tv[kFront] = share[kFront] * s.y;
    s.radiated = s.tv[kFront] - s.tv[kRear];
    return s;
  }
  template <typename T>
  static Cx<T> Outflow(const Solution<T>& s, Vent b) {
    return s.tv[b];
  }
};

// ---- Response, cone and vent members (single precision) ------------------------------------
template <typename Net>
int32_t RunPassMember(const BandpassMember& m, int32_t code) {
  using T = float;
  const MemberTable& table = m.table;
  BandpassBox<T> box(Net::kRearVent, m);
  const ComplexPair* hx = member_engine::CrossoverTransfer();
  DriverValues<T> d;
  if (member_engine::PrepareMember(table.stages, d, box) != 0) return 1;
  // A code the member does not have runs the whole grid (and leaves the transfer buffers)
  // without storing a curve.
  float* out = member_engine::CodeSlot(table, code);

  T re, bl0;
  if (!member_engine::BinDriverValues(d, re, bl0)) return 1;
  // "Include Le": the coil of the run in the response, cone and vent members alike.
  const member_engine::RunCoil<T> runCoil = member_engine::ResolveRunCoil(d);
  CoilInPass<T> coil;
  coil.acts = d.includeLe;
  const Cx<T> turn{T(0), T(1)};  // j, exactly a quarter turn
  // The radiated flow of the pair and of the drivers of the configuration.
  const int32_t drivers =
      d.configuration == 3 ? 4 : (d.configuration == 1 || d.configuration == 2 ? 2 : 1);
  const T gain = (d.isobaric ? T(1.4142) : T(1)) * T(drivers);
  member_engine::GroupDelayState gd;
  T bl = d.bl;  // the force factor carries from one grid point to the next
  for (int32_t i = 0; i < kGridPoints; ++i) {
    member_engine::PassState<T> p;
    p.f = FrequencyGrid[i];
    p.w = T(kTwoPi) * p.f;
    const Cx<T> h{hx[i].re, hx[i].im};
    p.hxAbs = member_engine::Abs(h);
    p.cas = d.cas0;
    const member_engine::PassFactors<T> f = member_engine::BinPassFactors(d, re, p.w);
    Elements<T> e;
    e.zb[kRear] = box.Chamber(kRear, p.w);
    e.zb[kFront] = box.Chamber(kFront, p.w);
    VentState<T> vents;
    ResetVents(box, vents);
    coil.AtPoint(runCoil, d, p.w, re);
    T x = 0;
    Cx<T> sum, chamberSum;
    for (int32_t k = 0; k < kDrivePasses; ++k) {
      PassHead<Net>(d, box, m, p, f, coil, e, vents, bl0, bl, x, true);
      if (member_engine::PassesEnd(bl, p.cas)) break;
      if (table.output == kOutputCone) continue;
      // Member step: the driver branch from the updated BL and Cas, the source as it was.
      e.zd = coil.Branch(
          d, Cx<T>{member_engine::PassRat(d, p.cas, bl, f), p.w * d.mas - f.invW / p.cas}, bl);
      SetVents(box, vents, p.w, d.portResonances, e);
      const Solution<T> sol = Net::Solve(e);
      const Cx<T> drive = p.pg * coil.cut;
      if (table.output == kOutputResponse) {
        sum = sum + (p.f * T(kHalfSpaceLevel)) * (drive * sol.radiated * turn);
      } else {
        sum = sum + (T(1) / box.sp) * (drive * sol.tv[m.vent]);
        // The pressure of the reported chamber (code 3) and of a closed rear chamber (code 4):
        // the chamber's impedance times the flow it keeps, the cone's less what leaves
        // through the vents.
        const Cx<T> kept = code == 3 ? sol.y - Net::Outflow(sol, m.vent) : sol.y;
        chamberSum = chamberSum + (drive * e.zb[code == 3 ? m.vent : kRear]) * kept;
      }
    }

    if (table.output == kOutputCone) {
      const T xc = d.isobaric ? x * T(1.4142) : x;
      if (out) out[i] = code == 0 ? xc : (code == 1 ? T(0.001) * p.w * xc : T(0.001) * p.w * bl * xc);
      continue;
    }
    if (table.output == kOutputResponse) {
      const Cx<T> pr = (T(0.1) * gain * sum) * h;
      EnclosureTransferBuffer[i] = {pr.re, pr.im};
      EnclosureTransferFrequencies[i] = FrequencyGrid[i];
      if (!out) continue;
      if (code == 0)
        out[i] = member_engine::Db(double(member_engine::Norm(pr)), 1e-16);
      else if (code == 1)
        out[i] = std::atan2(pr.im, pr.re) * kDegreesPerRadian;
      else
        member_engine::StoreGroupDelay(gd, out, i, pr.re, pr.im);
      continue;
    }
    // Vent member: the air velocity of the vent and the cone displacement (mm) of the passes.
    const Cx<T> v = (T(0.1) * gain) * sum;
    // kPa, peak; the configuration's drivers share the chambers, each its part of them.
    const T chamber = T(0.001) * T(1.414) * p.hxAbs * T(0.1) * (d.isobaric ? T(1.4142) : T(1)) *
                      member_engine::Abs(chamberSum);
    if (!out) continue;
    const T peak = T(1.414) * p.hxAbs;
    switch (code) {
      case 0:
        out[i] = peak * T(1000) * member_engine::Abs(v) / p.w;
        break;
      case 1:
        out[i] = peak * member_engine::Abs(v);
        break;
      case 2:
        out[i] = member_engine::Db(
            double(member_engine::Norm((p.f * box.sp * T(kHalfSpaceLevel)) * v * h)), 1e-13);
        break;
      default:  // the chamber pressures
        out[i] = chamber;
        break;
    }
  }
  return member_engine::FinishMember(table, box, code);
}

// ---- Impedance member (double precision) ----------------------------------------------------
template <typename Net>
int32_t RunImpedanceMember(const BandpassMember& m, int32_t code) {
  using T = double;
  const MemberTable& table = m.table;
  BandpassBox<T> box(Net::kRearVent, m);
  const ComplexPair* hx = member_engine::CrossoverTransfer();
  DriverValues<T> d;
  if (member_engine::PrepareMember(table.stages, d, box) != 0) return 1;
  if (ComputeSemiInductanceModel() != 0) return 1;
  const member_engine::RunCoil<T> runCoil = member_engine::ResolveRunCoil(d);
  const CoilInPass<T> noCoil;  // the relaxations drive the cone without the coil
  const T pinTyped = member_engine::Text<T>(kFieldPin);
  const T factor = d.configuration == 1 ? 0.5 : (d.configuration == 2 ? 2.0 : 1.0);
  // A code the member does not have runs the whole grid (and leaves the transfer buffers)
  // without storing a curve.
  float* out = member_engine::CodeSlot(table, code);
  T re, bl0;
  if (!member_engine::BinDriverValues(d, re, bl0)) return 1;

  // Every point is computed before anything is written, so that a point whose first
  // relaxation ends at once refuses the whole curve.
  std::array<Cx<T>, kGridPoints> zin;
  T bl = d.bl;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    member_engine::PassState<T> p;
    p.f = FrequencyGrid[i];
    p.w = T(kTwoPi) * p.f;
    p.hxAbs = std::sqrt(double(hx[i].re) * hx[i].re + double(hx[i].im) * hx[i].im);
    p.cas = d.cas0;
    const member_engine::PassFactors<T> f = member_engine::BinPassFactors(d, re, p.w);
    Elements<T> e;
    e.zb[kRear] = box.Chamber(kRear, p.w);
    e.zb[kFront] = box.Chamber(kFront, p.w);
    VentState<T> vents;
    ResetVents(box, vents);

    // Relaxation A: the compliance the drive sees, averaged over the passes.
    T x = 0, casSum = 0;
    for (int32_t k = 0; k < kDrivePasses; ++k) {
      PassHead<Net>(d, box, m, p, f, noCoil, e, vents, bl0, bl, x, true);
      if (member_engine::PassesEnd(bl, p.cas)) break;
      casSum += p.cas;
    }
    const T casEff = 0.01 * casSum;
    if (!(casEff > 0)) return 1;

    // Relaxation B: the motional impedance with that compliance held.
    ResetVents(box, vents);
    x = 0;
    p.cas = casEff;
    Cx<T> zsum;
    const T sd2 = d.sd * d.sd;
    for (int32_t k = 0; k < kDrivePasses; ++k) {
      const T qe = member_engine::PassQe(d, p, re, bl);
      PassHead<Net>(d, box, m, p, f, noCoil, e, vents, bl0, bl, x, false);
      if (member_engine::PassesEnd(bl, p.cas)) break;
      const T res = re * d.qms / qe;
      const T cmes = d.mas * sd2 / (bl * bl);
      const T lces = casEff * bl * bl / sd2;
      SetVents(box, vents, p.w, d.portResonances, e);
      const Cx<T> zbox = Net::Solve(e).zbox;
      const Cx<T> ym = Cx<T>{1.0 / res, p.w * cmes - 1.0 / (p.w * lces)} + (sd2 / (bl * bl)) * zbox;
      zsum = zsum + member_engine::Inverse(ym);
    }
    Cx<T> z = 0.01 * zsum;

    // The coil of the run, one driver's (Re alone without "Include Le", as in the response
    // and the cone); the configuration's factor on the whole.
    zin[i] = factor * (z + (d.includeLe ? runCoil.Z(p.w, re) : Cx<T>{re, T(0)}));
  }

  for (int32_t i = 0; i < kGridPoints; ++i) {
    const Cx<T> z = zin[i];
    ImpedanceTransferBuffer[i] = {float(z.re), float(z.im)};
    if (!out) continue;
    const T magnitude = member_engine::Abs(z);
    const T h2 = double(hx[i].re) * hx[i].re + double(hx[i].im) * hx[i].im;
    if (code == 0)
      out[i] = float(magnitude);
    else if (code == 1)
      out[i] = float(pinTyped * d.zmin * h2 / magnitude);
    else
      out[i] = float(std::atan2(z.im, z.re) * kDegreesPerRadian);
  }
  return member_engine::FinishMember(table, box, code);
}

// One member of a type: its group, output stage and legends (one per code); the vent-radius
// fallbacks and the non-linearity shares at their usual values.
inline BandpassMember MakeMember(EnclosureType type, EnclosureMemberGroup group,
                                 MemberOutput output, std::initializer_list<const char*> legends) {
  BandpassMember m;
  MemberTable& t = m.table;
  t.type = type;
  t.group = group;
  t.output = output;
  t.codeCount = int32_t(legends.size());
  int32_t c = 0;
  for (const char* legend : legends) t.legends[c++] = legend;
  t.stages.placementChecks = output == kOutputResponse || output == kOutputVent;
  t.stages.transferBuffer = output == kOutputResponse;
  t.stages.readZmin = output == kOutputImpedance;
  t.stages.semiInductanceEntry = output == kOutputImpedance;
  SetMemberPens(t);
  if (group == kGroupRearVent) m.vent = kRear;
  return m;
}

}  // namespace kv::bandpass
