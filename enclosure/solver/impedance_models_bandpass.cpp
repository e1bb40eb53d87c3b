// The five two-chamber band-pass boxes. BP1 and BP4: sealed rear chamber, vented front
// chamber. BP2 and BP5: each chamber with its own vent. BP3: the front vent on the front
// chamber, the rear vent across the rear chamber in series with the vented front chamber.
// BP4 and BP5 halve the drive branch and the rear load of the excursion and the input
// impedance. Both vents share one radius and one loss; each keeps its own speed.
#include "enclosure/solver/impedance_model_frame.h"
#include "enclosure/solver/impedance_models.h"

namespace kv {

namespace impedance_models_bandpass {

using namespace impedance_frame;

template <int N>
struct BandPassBox : BoxBase {
  static constexpr bool kCoupled = N == 5;
  static constexpr bool kRearVent = N == 2 || N == 3 || N == 5;
  double vr = 0, vf = 0, qr = 0, qf = 0, fr = 0, ff = 0, qp = 0, rv = 0, a1 = 0;
  LossyBox rear, front;
  Vent rearVent, frontVent;
  cd zr, zf;
  double w = 0;

  BandPassBox() { excursionScale = N >= 4 ? 500.0 : 1000.0; }

  bool Parse(const DriverRecord& r) {
    vr = DriverTextValue(r, kFieldRearVb) * 0.001;
    vf = DriverTextValue(r, kFieldFrontVb) * 0.001;
    qr = DriverTextValue(r, kFieldRearQb);
    qf = DriverTextValue(r, kFieldFrontQb);
    fr = DriverTextValue(r, kFieldRearFb);
    ff = DriverTextValue(r, kFieldFrontFb);
    qp = DriverTextValue(r, kFieldPortQp);
    rv = PortRadius(r);
    const double diameter = DriverTextValue(r, kFieldDiameter);
    a1 = kModelPi * diameter * diameter * 2.5e-5;
    for (double v : {vr, vf, qr, qf, ff, qp, rv})
      if (!(v > 0)) return false;
    return N == 1 || fr > 0;
  }
  int32_t Constants(const Driver& d) {
    const double wr = N == 1 || N == 4 ? kModelTwoPi * d.fs * std::sqrt(d.vas / vr + 1.0)
                                       : 2.0 * kModelPi * fr;
    const double wf = 2.0 * kModelPi * ff;
    rear.Set(vr, qr, wr);
    front.Set(vf, qf, wf);
    frontVent.Set(rv, vf, ff, front.c, wf, qp);
    if (kRearVent) rearVent.Set(rv, vr, fr, rear.c, wr, qp);
    return kGoOn;
  }
  void AtPoint(double wPoint, double) {
    w = wPoint;
    zr = rear.Z(w);
    zf = front.Z(w);
    rearVent.Reset();
    frontVent.Reset();
  }

  // The excursion network with the vents as they stand: the impedance the drive sees, and the
  // shares of the cone's volume velocity that pass the rear and the front vent.
  struct Network {
    cd ztot, rearShare, frontShare;
  };
  Network Solve(cd zd) const {
    const cd zpr = rearVent.Z(w), zpf = frontVent.Z(w);
    const cd front = zf / (zf + zpf);
    Network n;
    switch (N) {
      case 1:
        n.ztot = zd + zr + Par(zf, zpf);
        break;
      case 2:
        n.ztot = zd + Par(zr, zpr) + Par(zf, zpf);
        n.rearShare = zr / (zr + zpr);
        break;
      case 3: {
        const cd chain = zr + Par(zf, zpf);
        n.ztot = zd + Par(zpr, chain);
        n.rearShare = chain / (zpr + chain);
        n.frontShare = zpr / (zpr + chain) * front;
        return n;
      }
      case 4:
        n.ztot = 0.5 * (zd + zr) + Par(zf, zpf);
        break;
      default:
        n.ztot = 0.5 * (zd + Par(zr, zpr)) + Par(zf, zpf);
        n.rearShare = zr / (zr + zpr);
        break;
    }
    n.frontShare = front;
    return n;
  }
  // Both flows from the network of the start of the pass, before either vent changes.
  void VentStep(cd zd, double pg, double kt) {
    const Network n = Solve(zd);
    const cd u = pg / n.ztot;
    frontVent.Update(u * n.frontShare, kt);
    if (kRearVent) rearVent.Update(u * n.rearShare, kt);
  }
  cd Ztot(cd zd) const { return Solve(zd).ztot; }
  cd Load(double) const {
    const cd zpf = frontVent.Stage(w, kC);
    const cd frontLoad = Par(zf, zpf);
    if (N == 1 || N == 4) return zr + frontLoad;
    const cd zpr = rearVent.Stage(w, kC);
    if (N == 3) return Par(zpr, zr + frontLoad);
    return Par(zr, zpr) + frontLoad;
  }
  double LoadArea(const Driver& d) const { return N == 3 ? a1 : d.sd; }
  double FinalFactor(int32_t) const { return N >= 4 ? 0.5 : 1.0; }
};

template <int N>
int32_t RunBandPass() {
  BandPassBox<N> box;
  return impedance_frame::RunModel(box);
}

}  // namespace impedance_models_bandpass

int32_t ComputeImpedanceModelBandPass1(plat::Dc&) {
  return impedance_models_bandpass::RunBandPass<1>();
}
int32_t ComputeImpedanceModelBandPass2(plat::Dc&) {
  return impedance_models_bandpass::RunBandPass<2>();
}
int32_t ComputeImpedanceModelBandPass3(plat::Dc&) {
  return impedance_models_bandpass::RunBandPass<3>();
}
int32_t ComputeImpedanceModelBandPass4(plat::Dc&) {
  return impedance_models_bandpass::RunBandPass<4>();
}
int32_t ComputeImpedanceModelBandPass5(plat::Dc&) {
  return impedance_models_bandpass::RunBandPass<5>();
}

}  // namespace kv
