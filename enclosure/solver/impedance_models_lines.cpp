// The passive radiator box, the transmission line closed by the driver, and the line behind
// the driver with a vented chamber in front of it. None of the three couples the drivers of a
// pair or a quad (K = 1); the lines' taper refers to one driver, and from the line's stuffing
// on its slower speed of sound replaces that of free air.
#include "enclosure/solver/impedance_model_frame.h"
#include "enclosure/solver/impedance_models.h"
#include "enclosure/solver/line_load.h"

namespace kv {

namespace impedance_models_lines {

using namespace impedance_frame;

// The box with a passive radiator: the box loss referred to the driver's resonance, the
// radiator a fixed series resonator of its own compliance.
struct RadiatorBox : BoxBase {
  static constexpr bool kCoupled = false;
  double vb = 0, ql = 0, fp = 0, qp = 0, vap = 0, dp = 0;
  double cap = 0, rap = 0, map = 0;
  LossyBox box;
  cd zb, zr;
  bool Parse(const DriverRecord& r) {
    vb = DriverTextValue(r, kFieldRearVb) * 0.001;
    ql = DriverTextValue(r, kFieldRearQb);
    fp = DriverTextValue(r, kFieldRadiatorFp);
    qp = DriverTextValue(r, kFieldPortQp);
    vap = DriverTextValue(r, kFieldRadiatorVap) * 0.001;
    dp = DriverTextValue(r, kFieldRadiatorDiameter);
    for (double v : {vb, ql, fp, qp, vap, dp})
      if (!(v > 0)) return false;
    return true;
  }
  int32_t Constants(const Driver&) {
    // The box loss at the typed Fs, not at a box tuning.
    box.Set(vb, ql, kModelTwoPi * DriverTextValue(*CurrentDriverRecord, kFieldFs));
    const double wp = kModelTwoPi * fp;
    cap = vap / kRhoC2;
    rap = 1.0 / (wp * cap * qp);
    map = 1.0 / (wp * wp * cap);
    return kGoOn;
  }
  void AtPoint(double w, double) {
    zb = box.Z(w);
    zr = {rap, w * map - 1.0 / (w * cap)};
  }
  cd Ztot(cd zd) const { return zd + Par(zb, zr); }
  cd Load(double) const { return Par(zr, zb); }
};

// The stuffed line of both line boxes: length, stuffing and taper, and its area from the cone.
struct StuffedLine : BoxBase {
  static constexpr bool kCoupled = false;
  double length = 0, density = 0, taper = 0, area = 0;
  LineStuffing<double> air;
  cd zline;
  bool ParseLine(const DriverRecord& r) {
    length = DriverTextValue(r, kFieldLineLength);
    density = DriverTextValue(r, kFieldLineStuffing);
    taper = DriverTextValue(r, kFieldLineTaper);
    return length > 0 && density > 0 && taper > 0;
  }
  void ScaleDriver(const Driver& d) {
    if (d.configuration >= 0 && d.configuration <= 3) taper *= kLineTaperFactor[d.configuration];
  }
  double SoundSpeed() const { return StuffingConstants(density).c; }
  void LineConstants(const Driver& d) {
    area = taper * d.sd;
    air = StuffingConstants(density);
  }
  void LineAt(double f) {
    zline = OpenDuctInputImpedance(LineAtFrequency(air, f), air.c, length, area);
  }
};

struct LineBox : StuffedLine {
  bool Parse(const DriverRecord& r) { return ParseLine(r); }
  const char* LimitMessage() const {
    return density > 90.0 || length > 5.0 ? kLineOverstuffed : nullptr;
  }
  int32_t Constants(const Driver& d) {
    LineConstants(d);
    return kGoOn;
  }
  void AtPoint(double, double f) { LineAt(f); }
  cd Ztot(cd zd) const { return zd + zline; }
  cd Load(double) const { return zline; }
};

// The line behind the driver, the vented chamber in front of it; the chamber's port has the
// pipe-resonance branch in its impedance stage, its line term at the line's speed of sound.
struct LineVentedBox : StuffedLine {
  double vf = 0, qf = 0, ff = 0, qp = 0, rv = 0;
  LossyBox front;
  Vent vent;
  cd zbf;
  double w = 0;
  bool Parse(const DriverRecord& r) {
    vf = DriverTextValue(r, kFieldFrontVb) * 0.001;
    qf = DriverTextValue(r, kFieldFrontQb);
    ff = DriverTextValue(r, kFieldFrontFb);
    qp = DriverTextValue(r, kFieldPortQp);
    rv = PortRadius(r);
    if (!ParseLine(r)) return false;
    for (double v : {vf, qf, ff, qp, rv})
      if (!(v > 0)) return false;
    return true;
  }
  const char* LimitMessage() const {
    return density > 5.0 || length > 10.0 ? kLineOverstuffed : nullptr;
  }
  int32_t Constants(const Driver& d) {
    const double wf = kModelTwoPi * ff;
    front.Set(vf, qf, wf);
    vent.Set(rv, vf, ff, front.c, wf, qp);
    LineConstants(d);
    return kGoOn;
  }
  void AtPoint(double wPoint, double f) {
    w = wPoint;
    LineAt(f);
    zbf = front.Z(w);
    vent.Reset();
  }
  void VentStep(cd zd, double pg, double kt) {
    const cd zp = vent.Z(w);
    const cd u = pg / (zd + zline + Par(zbf, zp));
    vent.Update(u * zbf / (zbf + zp), kt);
  }
  cd Ztot(cd zd) const { return zd + zline + Par(zbf, vent.Z(w)); }
  cd Load(double) const { return zline + Par(zbf, vent.Stage(w, air.c)); }
};

}  // namespace impedance_models_lines

int32_t ComputeImpedanceModelPassiveRadiator(plat::Dc&) {
  impedance_models_lines::RadiatorBox box;
  return impedance_frame::RunModel(box);
}

int32_t ComputeImpedanceModelTransmissionLine(plat::Dc&) {
  impedance_models_lines::LineBox box;
  return impedance_frame::RunModel(box);
}

int32_t ComputeImpedanceModelTLineVented(plat::Dc&) {
  impedance_models_lines::LineVentedBox box;
  return impedance_frame::RunModel(box);
}

}  // namespace kv
