// The horn with its closed rear chamber, and the two open-baffle frames: the U-frame's one
// channel behind the cone and the H-frame's two ducts, one on each side. All three load the
// cone with stuffed air, whose slower speed of sound replaces that of free air from the
// stuffing on; the frames do not couple the drivers of a pair or a quad (K = 1).
#include "enclosure/solver/dipole_geometry.h"
#include "enclosure/solver/horn_family.h"
#include "enclosure/solver/impedance_model_frame.h"
#include "enclosure/solver/impedance_models.h"

namespace kv {

namespace impedance_models_horn_dipole {

using namespace impedance_frame;

struct HornBox : BoxBase {
  double vb = 0, qb = 0, length = 0, density = 0, flare = 0, throatRatio = 0, f3 = 0;
  int32_t law = 0;
  LineStuffing<double> air;
  HornSegmentTable<double> table;
  LossyBox chamber;
  cd zb, zth;
  bool Parse(const DriverRecord& r) {
    vb = DriverTextValue(r, kFieldRearVb) * 0.001;
    qb = DriverTextValue(r, kFieldRearQb);
    length = DriverTextValue(r, kFieldLineLength);
    density = DriverTextValue(r, kFieldLineStuffing);
    flare = DriverTextValue(r, kFieldHornFlare);
    throatRatio = DriverTextValue(r, kFieldHornThroat);
    f3 = DriverTextValue(r, kFieldHornF3);
    law = DriverInt(r, kFieldHornType);
    for (double v : {vb, qb, length, density, flare, throatRatio})
      if (!(v > 0)) return false;
    return true;
  }
  const char* LimitMessage() const {
    if (law == kHornHyperbolic && !(f3 > 0)) return "";
    return density > 90.0 || length > 20.0 ? kHornOverstuffed : nullptr;
  }
  double SoundSpeed() const { return StuffingConstants(density).c; }
  int32_t Constants(const Driver& d) {
    chamber.Set(vb, qb, kModelTwoPi * d.fs * std::sqrt(d.vas / vb + 1.0));
    air = StuffingConstants(density);
    const double x0 = law == kHornHyperbolic ? kC / (2.0 * kModelPi * f3) : 1.0;
    if (BuildHornSegmentTable(law, length, throatRatio * d.sd, flare, x0, table)) return kGoOn;
    if (law != kHornTractrix) return 1;
    ShowModelMessage(kOptionNotImplemented);
    return kStopWithoutCurves;
  }
  void AtPoint(double w, double f) {
    zb = chamber.Z(w);
    zth = SolveHorn(table, air, f).throat;
  }
  cd Ztot(cd zd) const { return zd + zth + zb; }
  cd Load(double) const { return zth + zb; }
};

// A dipole frame, with the geometry and duct load every dipole model shares. Its own policy:
// an empty frame is refused (no stuffing, no model), and the drivers of a pair or a quad do
// not couple.
template <DipoleFrame kFrame>
struct DipoleBox : BoxBase {
  static constexpr bool kCoupled = false;
  DipoleFrameTexts<double> texts;
  LineStuffing<double> air;
  cd zd;
  bool Parse(const DriverRecord& r) {
    texts = ReadDipoleFrameTexts<double>(r, kFrame);
    return DipoleFrameTextsValid(texts, true);
  }
  const char* LimitMessage() const {
    return DipoleFrameOverLimit(texts) ? kDipoleOverstuffed : nullptr;
  }
  double SoundSpeed() const { return StuffingConstants(texts.stuffing).c; }
  int32_t Constants(const Driver&) {
    air = StuffingConstants(texts.stuffing);
    return kGoOn;
  }
  // Both ducts of the H-frame, the channel of the U-frame.
  void AtPoint(double, double f) { zd = DipoleDuctLoadAt(texts, air, f).zl; }
  cd Ztot(cd z) const { return z + zd; }
  cd Load(double) const { return zd; }
};

}  // namespace impedance_models_horn_dipole

int32_t ComputeImpedanceModelHorn(plat::Dc&) {
  impedance_models_horn_dipole::HornBox box;
  return impedance_frame::RunModel(box);
}

int32_t ComputeImpedanceModelUDipole(plat::Dc&) {
  impedance_models_horn_dipole::DipoleBox<DipoleFrame::U> box;
  return impedance_frame::RunModel(box);
}

int32_t ComputeImpedanceModelHDipole(plat::Dc&) {
  impedance_models_horn_dipole::DipoleBox<DipoleFrame::H> box;
  return impedance_frame::RunModel(box);
}

}  // namespace kv
