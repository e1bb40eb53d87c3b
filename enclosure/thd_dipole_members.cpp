// The distortion members of the open-frame dipoles: the cone loaded by one stuffed channel of
// square section W x W (U-frame) or by two, one on each side of the cone (H-frame), each a
// stuffed line open to the room at its end.
#include "enclosure/thd_engine.h"
#include "enclosure/thd_engine_core.h"

namespace kv {

namespace thd {

namespace {

constexpr int32_t kFieldFrameWidth = 27688;         // m, W of the frame's square section
constexpr int32_t kFieldFrameFirstChannel = 27699;  // m, length L of the H-frame's first channel

struct FrameLoad : StuffedBase {
  float width{}, area{};
  Cf zl;
  bool ParseFrame(const DriverRecord& r) {
    ParseLine(r);
    width = float(DriverTextValue(r, kFieldFrameWidth));
    return LineValid() && width > 0.0f;
  }
  const char* LimitMessage() const {
    return stuffing > 90.0f || length > 10.0f ? "Box Overstuffed or Too Long" : nullptr;
  }
  int32_t Constants(const ThdDriver&) {
    area = width * width;
    return -1;
  }
  float Excursion(const ThdDriver& d, const ThdPass& p) const { return SeriesExcursion(zl, d, p); }
};

struct UFrameLoad : FrameLoad {
  static constexpr int32_t kLegendCode = 12;
  bool Parse(const DriverRecord& r) { return ParseFrame(r); }
  void Bin(const ThdDriver&, float f, float) {
    zl = OpenDuct(LineAtFrequency(air, f), length, area);
  }
};

// Both channels see the same opening; their impedances add in series with the cone.
struct HFrameLoad : FrameLoad {
  static constexpr int32_t kLegendCode = 13;
  float first{};
  bool Parse(const DriverRecord& r) {
    first = float(DriverTextValue(r, kFieldFrameFirstChannel));
    return ParseFrame(r) && first > 0.0f && length - first > 0.0f;
  }
  void Bin(const ThdDriver&, float f, float) {
    const LineConstants<float> line = LineAtFrequency(air, f);
    zl = OpenDuct(line, first, area) + OpenDuct(line, length - first, area);
  }
};

}  // namespace

}  // namespace thd

int32_t ComputeUDipoleThd(plat::Dc& curveDc, plat::Dc& barDc) {
  thd::UFrameLoad load;
  return thd::RunThdMember(curveDc, barDc, load);
}

int32_t ComputeHDipoleThd(plat::Dc& curveDc, plat::Dc& barDc) {
  thd::HFrameLoad load;
  return thd::RunThdMember(curveDc, barDc, load);
}

}  // namespace kv
