// The distortion members of the open-frame dipoles: the cone loaded by one stuffed channel of
// square section W x W (U-frame) or by two, one on each side of the cone (H-frame), each a
// stuffed line open to the room at its end. The frame's texts, limits and duct load are those
// of every dipole model (dipole_geometry.h); the estimate's own policy is that an empty frame
// passes (no stuffing is a lossless duct).
#include "enclosure/solver/dipole_geometry.h"
#include "enclosure/screens/thd_engine.h"
#include "enclosure/screens/thd_engine_core.h"

namespace kv {

namespace thd {

namespace {

template <DipoleFrame kFrame>
struct FrameLoad : LoadBase {
  static constexpr int32_t kLegendCode = kFrame == DipoleFrame::U ? 12 : 13;
  DipoleFrameTexts<float> texts;
  LineStuffing<float> air;
  Cf zl;
  bool Parse(const DriverRecord& r) {
    texts = ReadDipoleFrameTexts<float>(r, kFrame);
    if (!DipoleFrameTextsValid(texts, false)) return false;
    air = StuffingConstants(texts.stuffing);
    return true;
  }
  const char* LimitMessage() const {
    return DipoleFrameOverLimit(texts) ? kDipoleOverstuffed : nullptr;
  }
  float SoundSpeed() const { return air.c; }
  int32_t Constants(const ThdDriver&) { return -1; }
  // Both channels of the H-frame see the same opening; their impedances add in series with
  // the cone.
  void Bin(const ThdDriver&, float f, float) { zl = DipoleDuctLoadAt(texts, air, f).zl; }
  float Excursion(const ThdDriver& d, const ThdPass& p) const { return SeriesExcursion(zl, d, p); }
};

}  // namespace

}  // namespace thd

int32_t ComputeUDipoleThd(plat::Dc& curveDc, plat::Dc& barDc) {
  thd::FrameLoad<DipoleFrame::U> load;
  return thd::RunThdMember(curveDc, barDc, load);
}

int32_t ComputeHDipoleThd(plat::Dc& curveDc, plat::Dc& barDc) {
  thd::FrameLoad<DipoleFrame::H> load;
  return thd::RunThdMember(curveDc, barDc, load);
}

}  // namespace kv
