// The diffraction sums. Distances in metres, c = 344 m/s, w = 2 pi f; each
// secondary source has a path along the baffle S, a path to the microphone M
// (phase), an amplitude distance M', a spreading distance G and a weight W:
// a = -(2/3) W / M' x length / (2 pi G), phase -w (S + M [- r0]) / c.
#include "baffle/diffraction_sums.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "baffle/diffraction_options.h"
#include "numerics/constants.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"

namespace kv {

DiffractionSum DiffractionAccumulator;
float DiffractionFrequencyTable[750];
float DriverPositionTable[8];
BafflePathEntry BafflePathCache[kBafflePathEntries];

namespace {

constexpr double kSoundSpeed = 344.0;    // m/s
constexpr double kTwoPi = kExactTwoPi;
constexpr double kCmToM = 0.01;

// Weights (normal, dipole) of the secondary sources.
constexpr double kSquareWeight[2] = {1.3, 2.6};
constexpr double kBevelInnerWeight[2] = {0.36, 0.72};
constexpr double kBevelOuterWeight[2] = {0.91, 1.82};
constexpr double kArcStartWeight[2] = {0.5, 1.0};
constexpr double kArcWeights[4][2] = {{0.3, 0.6}, {0.1, 0.24}, {0.06, 0.12}, {0.03, 0.06}};
// Angles of the four arc points.
constexpr double kArcAngles[4] = {0.39269908169872414, kExactPi / 4.0, 1.1780972450961724,
                                  1.5707963267948966};

// One secondary source without its frequency: amplitude a and the path whose delay it takes.
struct EdgeSource {
  double a = 0.0;
  double path = 0.0;
};

// The inputs a kept geometry was measured for.
struct SumKey {
  float x = 0.0f, y = 0.0f, micX = 0.0f, micY = 0.0f;
  double depthCm = 0.0;
  int32_t profile = 0, dipole = 0;
  bool absolute = false;
  float bevelWidth = 0.0f, roundRadius = 0.0f;
  bool operator==(const SumKey&) const = default;
};
// What a sum reads of its source point, microphone, options and elements, none of which change
// with frequency: the direct path, the secondary sources and the element paths of
// BafflePathCache. A driver asks for the same points at every grid point, so the last
// kSumGeometries of them are kept.
struct SumGeometry {
  bool used = false;
  SumKey key;
  double r0 = 0.0;
  std::vector<EdgeSource> sources;
  std::vector<BafflePathEntry> paths;
};
constexpr int32_t kSumGeometries = 128;

// What the elements' paths toward one microphone at one depth are whatever the source point:
// s along the baffle, r1 to the microphone and the element's length (m), per element. Every
// driver of one listening direction shares them.
struct ElementMicPath {
  double s = 0.0;
  double r1 = 0.0;
  double length = 0.0;
};
struct MicGeometry {
  bool used = false;
  float micX = 0.0f, micY = 0.0f;
  double depthCm = 0.0;
  std::vector<ElementMicPath> elements;
};

// The kept geometries and the elements they were taken over (all are dropped when those change).
struct EdgeGeometryCache {
  int32_t elementCount = -1;
  BaffleElement elements[kBaffleMaxElements];
  MicGeometry mic;
  SumGeometry kept[kSumGeometries];
  int32_t last = 0;  // the last one asked for: a driver asks for its points in the same order
  int32_t next = 0;  // the one to replace
};
EdgeGeometryCache g_edge_geometry;

int32_t ElementsInSums() {
  return std::clamp(BaffleElements.elementCount, 0,
                    std::min(kBafflePathEntries, kBaffleMaxElements));
}

void KeepElementsOrDropGeometries() {
  EdgeGeometryCache& c = g_edge_geometry;
  const int32_t count = ElementsInSums();
  const size_t bytes = sizeof(BaffleElement) * size_t(count);
  if (count == c.elementCount && std::memcmp(c.elements, BaffleElements.elementList, bytes) == 0)
    return;
  c.elementCount = count;
  std::memcpy(c.elements, BaffleElements.elementList, bytes);
  c.mic.used = false;
  for (SumGeometry& g : c.kept) g.used = false;
}

// The elements' paths toward `mic` at `depthCm`, taken when they are not those kept.
const std::vector<ElementMicPath>& ElementPathsToward(const BafflePointBlock& mic, double depthCm) {
  MicGeometry& m = g_edge_geometry.mic;
  if (m.used && m.micX == mic.x && m.micY == mic.y && m.depthCm == depthCm) return m.elements;
  m.used = true;
  m.micX = mic.x;
  m.micY = mic.y;
  m.depthCm = depthCm;
  m.elements.clear();
  const double d = kCmToM * depthCm;
  const int32_t count = ElementsInSums();
  for (int32_t j = 0; j < count; ++j) {
    const BaffleElement& e = BaffleElements.elementList[j];
    const double mx = double(mic.x) - e.midX, my = double(mic.y) - e.midY;
    const double s = kCmToM * std::sqrt(mx * mx + my * my);
    const double ex = double(e.start.x) - e.end.x, ey = double(e.start.y) - e.end.y;
    m.elements.push_back({s, std::sqrt(d * d + s * s), kCmToM * std::sqrt(ex * ex + ey * ey)});
  }
  return m.elements;
}

// The geometry of source point (x, y) toward `mic` at `depthCm`.
void MeasureSumGeometry(const SumKey& key, const BafflePointBlock& mic,
                        const DiffractionOptionValues& o, SumGeometry& g) {
  g.used = true;
  g.key = key;
  const float x = key.x, y = key.y;
  const double depthCm = key.depthCm;
  g.sources.clear();
  g.paths.clear();

  const double d = kCmToM * depthCm;
  const double dx0 = double(mic.x) - x, dy0 = double(mic.y) - y;
  const double lateral0 = kCmToM * std::sqrt(dx0 * dx0 + dy0 * dy0);
  g.r0 = std::sqrt(d * d + lateral0 * lateral0);
  const int32_t dip = key.dipole;
  const double bevel = kCmToM * o.bevelWidth;
  const double radius = kCmToM * o.roundRadius;
  const double chord = 2.0 * radius * std::sin(3.141592653589793 / 16.0);

  double length = 0.0;
  // One secondary source: a = -(2/3) W / M' x length / (2 pi G), path S + M [- r0].
  auto add = [&](double weight, double s, double m, double mAmp, double spread) {
    const double a = -(2.0 / 3.0) * weight / mAmp * length / (kTwoPi * spread);
    g.sources.push_back({a, key.absolute ? s + m : s + m - g.r0});
  };
  const std::vector<ElementMicPath>& toward = ElementPathsToward(mic, depthCm);
  const int32_t count = int32_t(toward.size());
  for (int32_t j = 0; j < count; ++j) {
    const BaffleElement& e = BaffleElements.elementList[j];
    const double s = toward[size_t(j)].s;
    const double r1 = toward[size_t(j)].r1;
    length = toward[size_t(j)].length;
    const double sx = double(x) - e.midX, sy = double(y) - e.midY;
    const double r2 = kCmToM * std::sqrt(sx * sx + sy * sy);
    g.paths.push_back({float(r1), float(length), float(g.r0), float(r2)});

    switch (key.profile) {
      case kEdgeBevel: {
        const double inner = std::sqrt((s - bevel) * (s - bevel) + d * d);
        add(kBevelInnerWeight[dip], r2 - bevel, inner, inner, r2 - bevel);
        const double outer = std::sqrt((d + bevel) * (d + bevel) + r2 * r2);
        add(kBevelOuterWeight[dip], r2, outer, outer, r2);
        break;
      }
      case kEdgeRound: {
        add(kArcStartWeight[dip], r2, r1, r1, r2);
        for (int32_t n = 0; n < 4; ++n) {
          const double a = kArcAngles[n];
          const double depth = d + radius * (1.0 - std::cos(a));
          const double across = r2 + radius * std::sin(a);
          const double m = std::sqrt(depth * depth + across * across);
          const double along = double(n + 1) * chord;
          add(kArcWeights[n][dip], r2 + along, m, m + along, r2);
        }
        break;
      }
      default:
        add(kSquareWeight[dip], r2, r1, r1, r2);
        break;
    }
  }
}

// The kept geometry of the sum asked for, measured first when it is not kept.
const SumGeometry& GeometryOf(float x, float y, const BafflePointBlock& mic, double depthCm,
                              const DiffractionOptionValues& o) {
  KeepElementsOrDropGeometries();
  const SumKey key{.x = x,
                   .y = y,
                   .micX = mic.x,
                   .micY = mic.y,
                   .depthCm = depthCm,
                   .profile = o.edgeProfile,
                   .dipole = o.dipole == 1 ? 1 : 0,
                   .absolute = o.directivity == 1,
                   .bevelWidth = o.bevelWidth,
                   .roundRadius = o.roundRadius};
  EdgeGeometryCache& c = g_edge_geometry;
  for (int32_t k = 0; k < kSumGeometries; ++k) {
    const int32_t at = (c.last + k) % kSumGeometries;
    if (c.kept[at].used && c.kept[at].key == key) {
      c.last = at;
      return c.kept[at];
    }
  }
  SumGeometry& g = c.kept[c.next];
  c.last = c.next;
  c.next = (c.next + 1) % kSumGeometries;
  MeasureSumGeometry(key, mic, o, g);
  return g;
}

}  // namespace

void AddBaffleDiffraction(float x, float y, double frequencyHz, double depthCm) {
  const BafflePointBlock mic =
      BaffleRecord != nullptr ? BaffleRecord->points[kBaffleMicPoint] : BafflePointBlock{};
  const SumGeometry& g = GeometryOf(x, y, mic, depthCm, DiffractionOptions);
  std::copy(g.paths.begin(), g.paths.end(), BafflePathCache);

  const double w = kTwoPi * frequencyHz;
  double re = 0.0, im = 0.0;
  for (const EdgeSource& source : g.sources) {
    const double p = -w * source.path / kSoundSpeed;
    re += source.a * std::cos(p);
    im += source.a * std::sin(p);
  }
  const double direct = 2.0 / g.r0;
  const double p0 = g.key.absolute ? -w * g.r0 / kSoundSpeed : 0.0;
  DiffractionAccumulator.re += float(direct * std::cos(p0) + re);
  DiffractionAccumulator.im += float(direct * std::sin(p0) + im);
}

int32_t SumBaffleDiffractionOnAxis(float x, float y, int32_t i) {
  const double depth = CurrentDriverRecord != nullptr ? CurrentDriverRecord->mic_distance : 0.0;
  AddBaffleDiffraction(x, y, DiffractionFrequencyTable[i], depth);
  return 0;
}

int32_t SumBaffleDiffractionAt(float x, float y, int32_t i) {
  const double depth = BaffleRecord != nullptr ? BaffleRecord->points[kBaffleMicPoint].z : 0.0;
  AddBaffleDiffraction(x, y, DiffractionFrequencyTable[i], depth);
  return 0;
}

int32_t SumBaffleDiffraction(float x, float y, int32_t i) {
  const double depth = CurrentDriverRecord != nullptr ? CurrentDriverRecord->mic_distance : 0.0;
  AddBaffleDiffraction(x, y, FrequencyGrid[i], depth);
  return 0;
}

}  // namespace kv
