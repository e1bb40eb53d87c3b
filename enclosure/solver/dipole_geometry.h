// The geometry of the two open-frame dipoles, in one place for every model that needs it (the
// family members, the polar runs, the driver editor's impedance models and the distortion
// estimate):
//   - the frame's texts, their checks and limits, and their duct equivalents: the square
//     duct's area, the radius of the circle of that area (its radiating opening) in metres and
//     in centimetres;
//   - the duct load the cone works into and the share of its volume velocity that leaves each
//     opening, at one frequency;
//   - the listening geometry of a polar run: where the openings stand, the path from each to
//     the listening point, and their difference;
//   - the ring path sum over the cone (SumDipoleRingPaths).
//
// The U-frame is a channel of length Lt behind a flat baffle: the cone's front radiates itself,
// its rear drives the channel, which opens at the far end. The H-frame is a frame of length Lt
// with the driver on a cross wall: a rear duct of length L and a front duct of Lt - L, both
// open. Both ducts are stuffed lines of the line model (line_model.h).
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>

#include "records/driver_record.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/line_model.h"
#include "numerics/solver_kernel.h"

namespace kv {

// Byte offsets of the dipole's own texts in the driver record (the total length and the
// stuffing are the line's texts, kFieldLineLength and kFieldLineStuffing).
constexpr int32_t kFieldDipoleWidth = 27688;       // W, m
constexpr int32_t kFieldDipoleRearLength = 27699;  // L of the H-frame, m
constexpr int32_t kFieldAcousticOffset = 1189;     // mm

enum class DipoleFrame : int32_t { U, H };

// The frame's limits: a denser stuffing or a longer frame is refused with a message (this one
// wherever the model does not name another). Both limits pass themselves.
constexpr double kDipoleStuffingLimit = 90.0;  // kg/m^3
constexpr double kDipoleLengthLimit = 10.0;    // m
inline constexpr const char* kDipoleOverstuffed = "Box Overstuffed or Too Long";

// ---- The frame's texts -------------------------------------------------------------------
// What a run reads of the frame: W, the total length Lt, the H-frame's rear duct L (0 for the
// U-frame, which has none) and the stuffing density D.
template <typename T>
struct DipoleFrameTexts {
  DipoleFrame frame = DipoleFrame::U;
  T width{}, length{}, rearLength{}, stuffing{};
};

template <typename T>
DipoleFrameTexts<T> ReadDipoleFrameTexts(const DriverRecord& r, DipoleFrame frame) {
  DipoleFrameTexts<T> t;
  t.frame = frame;
  t.width = T(DriverTextValue(r, kFieldDipoleWidth));
  t.length = T(DriverTextValue(r, kFieldLineLength));
  t.stuffing = T(DriverTextValue(r, kFieldLineStuffing));
  if (frame == DipoleFrame::H) t.rearLength = T(DriverTextValue(r, kFieldDipoleRearLength));
  return t;
}

// ---- Duct equivalents --------------------------------------------------------------------
template <typename T>
T DipoleDuctArea(T width) {
  return width * width;
}
// The radius of the circle whose area is the duct's square, in metres.
template <typename T>
T DipoleDuctRadius(T width) {
  return OpeningRadius(DipoleDuctArea(width));
}
// The same radius in centimetres, the unit of the baffle and its diffraction sums.
template <typename T>
T DipoleDuctRadiusCm(T width) {
  return T(100) * DipoleDuctRadius(width);
}
// The H-frame's front duct: what the rear duct leaves of the frame.
template <typename T>
T HFrameFrontLength(T totalLength, T rearLength) {
  return totalLength - rearLength;
}

// The texts every model of the frame accepts: W > 0 and Lt > 0, for the H-frame both ducts
// L > 0 and Lt - L > 0; no negative stuffing (it has no model: a porosity above 1), and an
// empty frame only where the model does not ask for stuffing. A value that is not a number is
// out of range.
template <typename T>
bool DipoleFrameTextsValid(const DipoleFrameTexts<T>& t, bool stuffingRequired) {
  const bool stuffed = stuffingRequired ? t.stuffing > T(0) : t.stuffing >= T(0);
  const bool ducts = t.frame == DipoleFrame::U ||
                     (t.rearLength > T(0) && HFrameFrontLength(t.length, t.rearLength) > T(0));
  return t.width > T(0) && t.length > T(0) && ducts && stuffed;
}

// Over the stuffing or the length limit.
template <typename T>
bool DipoleFrameOverLimit(const DipoleFrameTexts<T>& t) {
  return double(t.stuffing) > kDipoleStuffingLimit || double(t.length) > kDipoleLengthLimit;
}

// ---- Duct load at one frequency ----------------------------------------------------------
// What the ducts of a frame present to the cone at frequency f, per unit cone volume velocity:
// the acoustic impedance in series with the cone's branch (both ducts for the H-frame, the
// channel for the U-frame), the volume velocity leaving the front opening (1 for the
// U-frame, whose cone front radiates itself) and that leaving the rear opening, undelayed.
template <typename T>
struct DipoleDuctLoad {
  std::complex<T> zl;
  std::complex<T> front;
  std::complex<T> rear;
};

// `air` from the frame's stuffing; lengths in m. For the U-frame `rearLength` is not used.
template <typename T>
DipoleDuctLoad<T> DipoleDuctLoadAt(DipoleFrame frame, const LineStuffing<T>& air, T f, T width,
                                   T totalLength, T rearLength) {
  const LineConstants<T> line = LineAtFrequency(air, f);
  const T area = DipoleDuctArea(width);
  const std::complex<T> zr = OpeningRadiationImpedance(air.c, line.k, DipoleDuctRadius(width));
  if (frame == DipoleFrame::U) {
    const OpenDuct<T> channel = OpenDuctAt(line, zr, totalLength, area);
    return {channel.zin, {T(1), T(0)}, channel.end};
  }
  const OpenDuct<T> rear = OpenDuctAt(line, zr, rearLength, area);
  const OpenDuct<T> front = OpenDuctAt(line, zr, HFrameFrontLength(totalLength, rearLength), area);
  return {rear.zin + front.zin, front.end, rear.end};
}

template <typename T>
DipoleDuctLoad<T> DipoleDuctLoadAt(const DipoleFrameTexts<T>& t, const LineStuffing<T>& air, T f) {
  return DipoleDuctLoadAt(t.frame, air, f, t.width, t.length, t.rearLength);
}

// The extra way the rear wave travels to a listener in front, in the family members' model:
// the frame's whole length (the channel of the U-frame).
template <typename T>
T DipoleRearDelayLength(T totalLength) {
  return totalLength;
}

// ---- Listening geometry of a polar run ---------------------------------------------------
// The listening point goes round the frame's centre at this distance beyond the openings.
constexpr double kDipoleListeningMargin = 1.0;  // m
// The small term that keeps a path away from 0.
constexpr double kDipolePathFloor = 1e-13;  // m^2

struct DipolePaths {
  double front = 0.0;  // from the front opening (the U-frame's cone) at (+Lt/2, 0), m
  double rear = 0.0;   // from the rear opening at (-Lt/2, 0), m
};

// The listening radius of a frame of total length Lt: Lt / 2 + 1 m.
inline double DipoleListeningRadius(double totalLength) {
  return totalLength * 0.5 + kDipoleListeningMargin;
}

// The two paths to the listening point at `angle` radians (0 faces the front).
inline DipolePaths DipoleOpeningPaths(double totalLength, double angle) {
  const double r = DipoleListeningRadius(totalLength);
  const double x = r * std::cos(angle), y = r * std::sin(angle);
  const double half = totalLength * 0.5;
  return {std::sqrt((x - half) * (x - half) + y * y + kDipolePathFloor),
          std::sqrt((x + half) * (x + half) + y * y + kDipolePathFloor)};
}

// How much further the rear wave travels than the front wave (negative behind the frame).
inline double DipolePathDifference(double totalLength, double angle) {
  const DipolePaths p = DipoleOpeningPaths(totalLength, angle);
  return p.rear - p.front;
}

// ---- Ring path sum over the cone ---------------------------------------------------------
// The complex path factor of the cone seen from a listening point in front of the baffle, the
// cone replaced by 81 point sources (the centre and five rings of 16), each a unit phasor
// e^(+j phi) of its path, averaged and weighted by 100 / (centre path in cm). The two baffle
// points (cm) enter only through their difference. Reads the current driver's cone diameter
// (cm), acoustic offset (mm) and microphone distance (cm); with the directivity option of the
// diffraction settings off the factor is exactly 1 + 0j. Writes {re, im} into `out` and
// returns it.
ComplexPair SumDipoleRingPaths(float out[2], float f, float x1, float y1, float x2, float y2);

}  // namespace kv
