// The stuffed line behind the cone of the two line boxes (the transmission line and the
// line with a vented front chamber): its three texts, their checks, and at each grid point
// its input impedance and the share of the cone's volume velocity that leaves its terminus.
// The line's cross-section is the taper times the cone area; its terminus radiates as a
// baffled opening of the same area.
#pragma once

#include <cmath>
#include <complex>

#include "enclosure/solver/line_model.h"
#include "enclosure/solver/member_engine.h"

namespace kv {

inline constexpr const char* kLineOverstuffed = "Line Overstuffed or Too Long";
constexpr double kLineLengthLimit = 10.0;  // m
// Each driver of a configuration 0..3 takes its share of the line's area.
constexpr float kLineTaperFactor[4] = {1.0f, 0.5f, 0.5f, 0.25f};

template <typename T>
struct LineLoad {
  T length{}, stuffing{}, taper{};
  T area{}, mouthRadius{};
  LineStuffing<T> air;

  void Parse(const DriverRecord& r) {
    length = T(DriverTextValue(r, kFieldLineLength));
    stuffing = T(DriverTextValue(r, kFieldLineStuffing));
    taper = T(DriverTextValue(r, kFieldLineTaper));
  }
  // A negative density has no line (porosity above 1, no real flow resistivity): refused by
  // every member, and an empty line too where the member asks for stuffing.
  bool Valid(bool stuffingRequired) const {
    const bool stuffed = stuffingRequired ? stuffing > T(0) : stuffing >= T(0);
    return length > T(0) && taper > T(0) && stuffed;
  }
  const char* LimitMessage(double stuffingLimit) const {
    return double(stuffing) > stuffingLimit || double(length) > kLineLengthLimit ? kLineOverstuffed
                                                                                 : nullptr;
  }
  T SoundSpeed(T c0) const { return StuffingConstants(stuffing, c0).c; }
  // Once per run, from the cone area Sd (m^2).
  void Constants(T sd, T c0) {
    area = taper * sd;
    mouthRadius = OpeningRadius(area);
    air = StuffingConstants(stuffing, c0);
  }
  // Once per bin, before the passes.
  void AtBin(member_engine::PassState<T>& p) const {
    const LineConstants<T> line = LineAtFrequency(air, p.f);
    const std::complex<T> zr = OpeningRadiationImpedance(air.c, line.k, mouthRadius);
    const OpenDuct<T> duct = OpenDuctAt(line, zr, length, area);
    p.zl = {duct.zin.real(), duct.zin.imag()};
    p.mouth = {duct.end.real(), duct.end.imag()};
  }
};

}  // namespace kv
