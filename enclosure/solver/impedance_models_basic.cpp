// The free-air driver, the sealed tweeter, the sealed box and the vented box, and the table of
// all fifteen routines.
#include "enclosure/solver/impedance_model_frame.h"
#include "enclosure/solver/impedance_models.h"

namespace kv {

namespace impedance_models_basic {

using namespace impedance_frame;

double Text(const DriverRecord& r, int32_t offset) {
  return DriverTextValue(r, offset);
}

// The closed box: its loss referred to the closed-box resonance of the scaled driver; the
// whole impedance doubled for a series pair and halved for a parallel pair.
struct SealedBox : BoxBase {
  double vb = 0, ql = 0;
  LossyBox box;
  bool Parse(const DriverRecord& r) {
    vb = Text(r, kFieldRearVb) * 0.001;
    ql = Text(r, kFieldRearQb);
    return vb > 0 && ql >= 1;
  }
  int32_t Constants(const Driver& d) {
    box.Set(vb, ql, kModelTwoPi * d.fs * std::sqrt(d.vas / vb + 1.0));
    return kGoOn;
  }
  cd zb;
  void AtPoint(double w, double) { zb = box.Z(w); }
  cd Ztot(cd zd) const { return zd + zb; }
  cd Load(double) const { return zb; }
  double FinalFactor(int32_t configuration) const {
    return configuration == 1 ? 0.5 : configuration == 2 ? 2.0 : 1.0;
  }
};

// The vented box: its acoustic mass from Fs and Vas, one port of the vented family's lumped
// values; with "Include Port Z(v)" the air speed in it grows its resistance (its walls'
// viscous loss and the speed term) and lightens its mass pass by pass, as in the family.
struct VentedBox : BoxBase {
  double vb = 0, ql = 0, fb = 0, qp = 0, rv = 0;
  bool portNonlinear = false;
  LossyBox box;
  Vent vent;
  cd zb;
  bool Parse(const DriverRecord& r) {
    vb = Text(r, kFieldRearVb) * 0.001;
    ql = Text(r, kFieldRearQb);
    fb = Text(r, kFieldRearFb);
    qp = Text(r, kFieldPortQp);
    rv = PortRadius(r);
    portNonlinear = DriverInt(r, kFieldIncludePortZ) != 0;
    return vb > 0 && ql > 0 && fb > 0 && qp > 0 && rv > 0;
  }
  double Mas(const Driver& d) const {
    const double ws = kModelTwoPi * d.fs;
    return 1.0 / (ws * ws * d.cas0);
  }
  int32_t Constants(const Driver&) {
    const double wb = kModelTwoPi * fb;
    box.Set(vb, ql, wb);
    vent.Set(rv, vb, fb, box.c, wb, qp);
    return kGoOn;
  }
  void AtPoint(double w, double) {
    zb = box.Z(w);
    vent.Reset();
    w_ = w;
  }
  void VentStep(cd zd, double pg, double kt) {
    if (!portNonlinear) return;
    const cd zp = vent.Z(w_);
    vent.Update(pg * zb / (zd * (zb + zp) + zb * zp), kt);
  }
  cd Ztot(cd zd) const { return zd + Par(zb, vent.Z(w_)); }
  cd Load(double w) const { return Par(zb, vent.Z(w)); }

 private:
  double w_ = 0;
};

}  // namespace impedance_models_basic

int32_t ComputeImpedanceModelDriver(plat::Dc&) {
  return impedance_frame::RunSmallSignalModel(false);
}

int32_t ComputeImpedanceModelSealedTweeter(plat::Dc&) {
  return impedance_frame::RunSmallSignalModel(true);
}

int32_t ComputeImpedanceModelSealed(plat::Dc&) {
  impedance_models_basic::SealedBox box;
  return impedance_frame::RunModel(box);
}

int32_t ComputeImpedanceModelVented(plat::Dc&) {
  impedance_models_basic::VentedBox box;
  return impedance_frame::RunModel(box);
}

const ImpedanceModelRoutine kImpedanceModelRoutines[kImpedanceModelTypeCount] = {
    ComputeImpedanceModelDriver,           ComputeImpedanceModelSealed,
    ComputeImpedanceModelVented,           ComputeImpedanceModelBandPass1,
    ComputeImpedanceModelBandPass2,        ComputeImpedanceModelBandPass3,
    ComputeImpedanceModelBandPass4,        ComputeImpedanceModelBandPass5,
    ComputeImpedanceModelSealedTweeter,    ComputeImpedanceModelPassiveRadiator,
    ComputeImpedanceModelTransmissionLine, ComputeImpedanceModelHorn,
    ComputeImpedanceModelTLineVented,      ComputeImpedanceModelUDipole,
    ComputeImpedanceModelHDipole,
};

}  // namespace kv
