// Ring tables of the driver outlines. Every outline is a list of bands, each a first ring
// (a circle C(r, z) or a rounded rectangle R(rx, ry, ex, ey, z)) and a second ring formed
// from it by scaling x and y about the slot centre and moving it to another depth. Radii and
// depths are in units of D (the slot's outline size); ribbon extensions are used as they are.
#include "baffle/driver_outline_geometry.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "baffle/front_panel_state.h"
#include "numerics/constants.h"
#include "records/driver_record.h"
#include "records/record_text.h"

namespace kv {

SlotOutlineStore SlotOutlineGeometry;

namespace {

constexpr float kThird = 1.0f / 3.0f;
constexpr float kFifteenth = 1.0f / 15.0f;

// A circular band: first ring C(r, z), second ring the first scaled by k at depth z2.
struct CircleBand {
  int8_t band;
  float r, z, k, z2;
};

// The flat circular outlines of each kind, in band order.
constexpr CircleBand kCone02[] = {
    {0, kThird, 0.4f, 1.0f, 0.5f},      {1, 0.5f, 0.5f, 1.0f, 0.7f},
    {2, kThird, 0.7f, 1.0f, 0.8f},      {3, 0.5f, 0.5f, 0.5f, 0.5f},
    {4, 1.0f, 0.0f, kThird, 0.4f},      {5, 0.6f, 0.2f, 0.5f, 0.1f},
    {6, 0.3f, 0.1f, kFifteenth, 0.06f}, {7, 1.2f, 0.0f, 0.833f, 0.0f},
    {8, 1.2f, 0.0f, 1.0f, -0.05f},      {9, 1.2f, -0.05f, 0.833f, -0.05f}};
constexpr CircleBand kCone1[] = {
    {0, kThird, 0.4f, 1.0f, 0.5f},    {1, 0.5f, 0.5f, 1.0f, 0.7f},
    {2, kThird, 0.7f, 1.0f, 0.8f},    {3, 0.5f, 0.5f, 0.533f, 0.5f},
    {4, 1.0f, 0.0f, kThird, 0.4f},    {5, 0.4f, kThird, 0.05f, kThird - 0.05f},
    {7, 1.2f, 0.0f, 0.833f, 0.0f},    {8, 1.2f, 0.0f, 1.0f, -0.05f},
    {9, 1.2f, -0.05f, 0.833f, -0.05f}};
constexpr CircleBand kCone3[] = {{0, kThird, 0.4f, 1.0f, 0.5f},  {1, 0.5f, 0.5f, 1.0f, 0.7f},
                                 {2, kThird, 0.7f, 1.0f, 0.8f},  {3, 0.5f, 0.5f, 0.5f, 0.5f},
                                 {4, 1.0f, 0.0f, kThird, 0.4f},  {5, 0.8f, 0.1f, 0.8f, 0.0f},
                                 {6, 0.64f, 0.0f, 0.05f, -0.1f}, {7, 1.2f, 0.0f, 0.833f, 0.0f},
                                 {8, 1.2f, 0.0f, 1.0f, -0.05f},  {9, 1.2f, -0.05f, 0.833f, -0.05f}};
constexpr CircleBand kDome4[] = {
    {0, kThird, 0.0f, 1.0f, 0.1f},   {1, 0.5f, 0.1f, 1.0f, 0.3f},
    {2, kThird, 0.3f, 1.0f, 0.4f},   {3, 0.5f, 0.1f, 0.5f, 0.1f},
    {4, 0.6f, -0.05f, 0.5f, -0.15f}, {5, 0.3f, -0.15f, kFifteenth, -0.19f},
    {7, 1.2f, 0.0f, 0.5f, 0.0f},     {8, 1.2f, 0.0f, 1.0f, -0.05f},
    {9, 1.2f, -0.05f, 0.5f, -0.05f}};
constexpr CircleBand kDome5[] = {
    {0, kThird, 0.0f, 1.0f, 0.1f},    {1, 0.5f, 0.1f, 1.0f, 0.3f},
    {2, kThird, 0.3f, 1.0f, 0.4f},    {3, 0.5f, 0.1f, 0.5f, 0.1f},
    {4, 0.4f, -0.05f, 0.5f, -0.15f},  {5, 0.2f, -0.15f, kFifteenth, -0.19f},
    {7, 1.2f, 0.0f, kThird, 0.0f},    {8, 1.2f, 0.0f, 1.0f, -0.05f},
    {9, 1.2f, -0.05f, kThird, -0.05f}};
constexpr CircleBand kPort6[] = {{0, 1.0f, 2.0f, 1.0f, 0.0f},
                                 {7, 1.2f, 0.0f, 0.833f, 0.0f},
                                 {8, 1.2f, 0.0f, 1.0f, -0.05f},
                                 {9, 1.2f, -0.05f, 0.833f, -0.05f}};

struct CircleOutline {
  const CircleBand* bands;
  int32_t count;
};
template <size_t N>
constexpr CircleOutline Outline(const CircleBand (&b)[N]) {
  return {b, int32_t(N)};
}

CircleOutline CircleOutlineOf(int32_t kind) {
  switch (kind) {
    case 0:
    case 2:
      return Outline(kCone02);
    case 1:
      return Outline(kCone1);
    case 3:
      return Outline(kCone3);
    case 4:
      return Outline(kDome4);
    case 5:
      return Outline(kDome5);
    case kSlotKindPort:
      return Outline(kPort6);
    default:
      return {nullptr, 0};
  }
}

// The four second rings the 3-D scene forms with factors of its own.
void SceneSecondRing(int32_t kind, CircleBand& b) {
  if (b.band == 3 && kind >= 0 && kind <= 3) b.k = 0.667f;
  if (b.band == 5 && (kind == 4 || kind == 5)) {
    b.k = 0.05f;
    b.z2 = -0.2f;
  }
  if (b.band == 6 && (kind == 0 || kind == 2)) b.k = 0.05f;
}

// A ribbon band: first ring R(rx, ry, ex, ey) at depth z (D units), second ring scaled by
// (kx, ky) at depth z2. rx and ry are fractions of D; ex and ey multiples of Wr and Hr.
struct RibbonBand {
  int8_t band;
  float rx, ry, exW, eyH, z, kx, ky, z2;
};

// Where the rings go: the slot centre (the flat model's is the origin), the sign of the
// circle's x term, and the band arrays of the slot.
struct Placement {
  float x0, yc, z0;  // yc: the centre's y in the model's downward y
  float circleSign;
  int32_t slot;
};

float RingAngle(int32_t i) {
  const float degrees = 11.25f * float(i);
  return degrees * kExactPiF / 180.0f;
}

// Second ring of a band from its stored first ring.
void SecondRing(const Placement& p, int32_t band, float kx, float ky, float z2, float d) {
  OutlineBandArrays& a = SlotOutlineGeometry.outlineBand[band];
  const int32_t s = p.slot;
  for (int32_t i = 0; i < kOutlineRingPoints; ++i) {
    a.x[s][kOutlineRingPoints + i] = p.x0 + kx * (a.x[s][i] - p.x0);
    a.y[s][kOutlineRingPoints + i] = p.yc + ky * (a.y[s][i] - p.yc);
    a.z[s][kOutlineRingPoints + i] = p.z0 + z2 * d;
  }
}

void BuildCircleBand(const Placement& p, const CircleBand& b, float d) {
  OutlineBandArrays& a = SlotOutlineGeometry.outlineBand[b.band];
  const int32_t s = p.slot;
  const float r = b.r * d;
  for (int32_t i = 0; i < kOutlineRingPoints; ++i) {
    const float t = RingAngle(i);
    a.x[s][i] = p.x0 + p.circleSign * r * std::cos(t);
    a.y[s][i] = p.yc - r * std::sin(t);
    a.z[s][i] = p.z0 + b.z * d;
  }
  SecondRing(p, b.band, b.k, b.k, b.z2, d);
}

// Signs of the straight extensions of the rounded rectangle at ring point i.
float SideX(int32_t i) {
  return i <= 7 || i >= 25 ? 1.0f : (i == 8 || i == 24 ? 0.0f : -1.0f);
}
float SideY(int32_t i) {
  return i <= 15 ? -1.0f : 1.0f;
}

void BuildRibbonBand(const Placement& p, const RibbonBand& b, float d, float wr, float hr) {
  OutlineBandArrays& a = SlotOutlineGeometry.outlineBand[b.band];
  const int32_t s = p.slot;
  const float rx = b.rx * d, ry = b.ry * d, ex = b.exW * wr, ey = b.eyH * hr;
  for (int32_t i = 0; i < kOutlineRingPoints; ++i) {
    const float t = RingAngle(i);
    a.x[s][i] = p.x0 + rx * std::cos(t) + SideX(i) * ex;
    a.y[s][i] = p.yc - ry * std::sin(t) + SideY(i) * ey;
    a.z[s][i] = p.z0 + b.z * d;
  }
  SecondRing(p, b.band, b.kx, b.ky, b.z2, d);
}

void BuildRibbon(const Placement& p, int32_t kind, float d, float wr, float hr) {
  const bool dome = kind == 4 || kind == 5;
  const RibbonBand diaphragm =
      kind == 4   ? RibbonBand{4, 1.0f / 16, 1.0f / 6, 0.5f, 2.0f, -0.2f, 0, 0.5f, 0}
      : kind == 5 ? RibbonBand{4, 1.0f / 16, 1.0f / 6, 0.5f, 1.0f, -0.2f, 0, 0.5f, 0}
                  : RibbonBand{4, 1.0f / 6, 1.0f / 6, 1.0f, 2.0f, -0.2f, 0, 0.5f, 0};
  const RibbonBand bands[] = {
      {0, 0.5f, 0.5f, 1.0f, 1.0f, 0.5f, 0.0f, 0.5f, 0.5f},
      {1, 0.5f, 0.5f, 2.0f, 2.0f, 0.0f, 0.5f, 0.5f, 0.0f},
      {2, 0.5f, 0.5f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.5f},
      diaphragm,
      {7, 0.5f, 0.5f, 2.0f, 2.0f, -0.2f, 0.5f, 0.5f, -0.2f},
      {8, 0.5f, 0.5f, 2.0f, 2.0f, 0.0f, 1.0f, 1.0f, -0.2f},
      {9, 0.25f, 0.25f, 1.0f, 2.0f, -0.2f, dome ? 0.25f : 0.0f, 0.5f, -0.2f},
  };
  for (const RibbonBand& b : bands) BuildRibbonBand(p, b, d, wr, hr);
}

int32_t Build(int32_t kind, const Placement& p, bool scene) {
  SlotOutlineGeometry.ringPointCount = kOutlineRingPoints;
  if (kind < 0 || kind >= kSlotKindCount) return 0;
  const float d = SlotOutlineGeometry.outlineSize[p.slot];
  float wr = 0.0f, hr = 0.0f;
  if (RibbonExtensions(kind, &wr, &hr)) {
    BuildRibbon(p, kind, d, wr, hr);
    return 0;
  }
  const CircleOutline outline = CircleOutlineOf(kind);
  for (int32_t k = 0; k < outline.count; ++k) {
    CircleBand b = outline.bands[k];
    if (scene) SceneSecondRing(kind, b);
    BuildCircleBand(p, b, d);
  }
  return 0;
}

}  // namespace

void ClearOutlineBands() {
  std::memset(SlotOutlineGeometry.outlineBand, 0, sizeof SlotOutlineGeometry.outlineBand);
}

bool RibbonExtensions(int32_t kind, float* wr, float* hr) {
  *wr = 0.0f;
  *hr = 0.0f;
  if (kind != 0 && (kind < 3 || kind > 5)) return false;
  const DriverRecord* r = RibbonRecordOfKind(kind);
  if (r == nullptr) return false;
  const float w =
      float(DriverTextNumber(r->parameters, offsetof(DriverParameterTexts, ribbon_width)));
  const float h =
      float(DriverTextNumber(r->parameters, offsetof(DriverParameterTexts, ribbon_height)));
  if (kind == 0 || kind == 3) {
    *wr = w * 1.0f;
    *hr = h * 2.0f / 3.0f;
  } else {
    *wr = w * 0.5f;
    *hr = h * 0.5f;
  }
  return *wr > 0.0f && *hr > 0.0f;
}

int32_t BuildDriverOutline(int32_t kind, int32_t slot) {
  return Build(kind, Placement{0.0f, 0.0f, 0.0f, -1.0f, slot}, false);
}

int32_t BuildSceneDriverOutline(int32_t kind, int32_t slot, float x0, float y0, float z0) {
  return Build(kind, Placement{x0, -y0, z0, 1.0f, slot}, true);
}

}  // namespace kv
