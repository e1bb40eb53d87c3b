// The listening-point factors. Coordinates are cm on the front panel (x, y on the baffle plane
// from its lower-left corner, z in front of it); distances, phases and sums are kept as floats
// between steps, with sines, cosines and roots taken in double precision. Every phase is a
// delay: e^(-j w t), the sign of the "T" block and of the diffraction sums, so that drivers fed
// through complex crossover voltages keep their relative phase.
#include "system/solver/listening_factors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "baffle/baffle_edges.h"
#include "baffle/diffraction_options.h"
#include "baffle/diffraction_sums.h"
#include "numerics/constants.h"
#include "store/cad_store.h"
#include "records/record_text.h"
#include "store/global_store.h"

namespace kv {

namespace {

constexpr double kTwoPiWritten = kExactTwoPi;            // 2 pi of the angular frequency
constexpr double kSoundSpeed = 344.0;                    // m/s
constexpr double kTiltRadiansPerDegree = 1.0 / 57.2895;  // the tilt angles' scale
constexpr float kShortestPathCm = 0.001f;                // a path never counts shorter

// The quadrature of the direct factor's circle: ring radii as fractions of the radius, and the
// 16 directions of each ring.
constexpr float kRingFractions[5] = {0.3037f, 0.5951f, 0.6691f, 0.8904f, 0.9134f};
constexpr float kRingDirections[16][2] = {
    {1.0f, 0.0f},   {-1.0f, 0.0f},   {0.0f, 1.0f},    {0.0f, -1.0f},
    {0.92f, 0.38f}, {-0.92f, 0.38f}, {0.92f, -0.38f}, {-0.92f, -0.38f},
    {0.38f, 0.92f}, {-0.38f, 0.92f}, {0.38f, -0.92f}, {-0.38f, -0.92f},
    {0.7f, 0.7f},   {-0.7f, 0.7f},   {0.7f, -0.7f},   {-0.7f, -0.7f}};
// The ribbon's heights as fractions of its half height, each taken in both columns.
constexpr float kRibbonFractions[6] = {0.05f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};

// A size text of a record: a finite number above 0, else 0.
float SizeText(const char* field, size_t capacity) {
  const double v = ParseFieldNumber(field, capacity);
  return std::isfinite(v) && v > 0.0 ? float(v) : 0.0f;
}
// A signed text (the acoustic-centre offset): a finite number, else 0.
float SignedText(const char* field, size_t capacity) {
  const double v = ParseFieldNumber(field, capacity);
  return std::isfinite(v) ? float(v) : 0.0f;
}

// The paths (cm) of a driver's direct-factor points toward one listening point, the centre
// first: they do not change with frequency, so a sweep's driver keeps those of the last point.
constexpr int32_t kMostDirectPoints = 81;
static_assert(1 + std::size(kRingFractions) * std::size(kRingDirections) <= kMostDirectPoints &&
              1 + 4 * std::size(kRibbonFractions) <= kMostDirectPoints);
struct PointPaths {
  bool valid = false;
  double lx = 0.0, ly = 0.0, lz = 0.0;
  int32_t delay_mode = 0;
  int32_t count = 0;
  float r[kMostDirectPoints];
};

// What one factor needs of a slot's driver: its record's sizes and its placement (cm).
struct Driver {
  float radius = 0.0f;        // circle, cm
  float ribbon_width = 0.0f;  // cm
  float ribbon_height = 0.0f;
  float offset_mm = 0.0f;  // acoustic centre behind (+) the placement's depth
  float sx = 0.0f, sy = 0.0f, sz = 0.0f;
  double sin_tilt_v = 0.0, sin_tilt_h = 0.0;  // of the tilt angles in radians
  PointPaths* kept_paths = nullptr;           // a sweep's driver: its last point paths
  bool ribbon() const { return ribbon_width > 0.0f && ribbon_height > 0.0f; }
};

bool ReadDriver(int32_t slot, int32_t kind, Driver* d) {
  if (slot < 1 || slot > kCadTraceSlots || kind < 0 || kind >= kSlotKindPort) return false;
  const DriverRecord* r = SlotKindRecord(kind);
  const SlotPlacement* p = SlotPlacementOf(slot - 1);
  if (r == nullptr || p == nullptr) return false;
  const DriverParameterTexts& t = r->parameters;
  d->radius = SizeText(t.diameter, sizeof t.diameter) * 0.5f;
  d->ribbon_width = SizeText(t.ribbon_width, sizeof t.ribbon_width);
  d->ribbon_height = SizeText(t.ribbon_height, sizeof t.ribbon_height);
  d->offset_mm = SignedText(t.offset, sizeof t.offset);
  d->sx = p->x * 0.1f;
  d->sy = p->y * 0.1f;
  d->sz = p->z * 0.1f;
  d->sin_tilt_v = std::sin(double(float(p->vertical_tilt * kTiltRadiansPerDegree)));
  d->sin_tilt_h = std::sin(double(float(p->horizontal_rotation * kTiltRadiansPerDegree)));
  return true;
}

// The drivers a ListeningFactorSweep has read, by slot (1..10) and record kind (0..5).
struct KeptDriver {
  bool read = false;
  bool usable = false;
  Driver driver;
  PointPaths paths;
};
int32_t g_sweep_depth = 0;
KeptDriver g_kept_drivers[kCadTraceSlots][kSlotKindPort];

// The driver of a slot and kind: read from its record and placement into `scratch`, or, while
// a sweep lives, as the sweep first read it. Null when the slot or kind has no driver.
const Driver* LoadDriver(int32_t slot, int32_t kind, Driver* scratch) {
  if (g_sweep_depth == 0 || slot < 1 || slot > kCadTraceSlots || kind < 0 ||
      kind >= kSlotKindPort)
    return ReadDriver(slot, kind, scratch) ? scratch : nullptr;
  KeptDriver& kept = g_kept_drivers[slot - 1][kind];
  if (!kept.read) {
    kept.usable = ReadDriver(slot, kind, &kept.driver);
    kept.driver.kept_paths = &kept.paths;
    kept.paths.valid = false;
    kept.read = true;
  }
  return kept.usable ? &kept.driver : nullptr;
}

float Hypot(float a, float b) {
  return float(std::sqrt(double(a) * a + double(b) * b));
}

// The paths of one driver to the listening point: the depth z of its centre, the reference
// path v (m) that the delay mode subtracts, the level w, and the listening point.
struct Paths {
  float lx, ly;
  float z;
  float v;
  float w;
  double radians_per_m;  // of the delay at the factor's frequency
  float centre;          // the centre's path (cm)
  double sin_tilt_v, sin_tilt_h;
  float sx, sy;
  // The delay of a path of r cm as a unit phasor e^(-j phi). phi is held in single precision,
  // so its sine and cosine are taken in single precision too.
  void Phasor(float r, double* re, double* im) const {
    const float phi = float((double(r) * 0.01 - v) * radians_per_m);
    *re += std::cos(phi);
    *im -= std::sin(phi);
  }
  // A point (px, py) of the radiating area, relative to the centre.
  float PointPath(float px, float py) const {
    const float dp = Hypot(lx - sx - px, ly - sy - py);
    const float zp = z + float(px * sin_tilt_h) - float(py * sin_tilt_v);
    return Hypot(dp, zp);
  }
};

// The paths toward the listening point l of the delay mode `delay_mode`. The centre's path is
// PointPath(0, 0): with px = py = 0 the tilt terms are zeros and the two roots are e's and the
// centre's below.
Paths PathsOf(const Driver& d, float f_hz, const MicrophoneCm& l, int32_t delay_mode) {
  Paths p{};
  p.lx = float(l.x);
  p.ly = float(l.y);
  p.radians_per_m = kTwoPiWritten * f_hz / kSoundSpeed;
  p.sx = d.sx;
  p.sy = d.sy;
  p.sin_tilt_v = d.sin_tilt_v;
  p.sin_tilt_h = d.sin_tilt_h;
  const float e = Hypot(p.lx - d.sx, p.ly - d.sy);
  if (delay_mode == 0) {
    p.z = 100.0f;
    p.centre = Hypot(e, 100.0f);
    p.v = p.centre / 100.0f;
    p.w = 1.0f;
    return p;
  }
  p.z = float(l.z) + d.sz + d.offset_mm * 0.1f;
  p.v = delay_mode == 2 ? float(l.z) / 100.0f : 0.0f;
  p.centre = Hypot(e, p.z);
  p.w = 100.0f / std::max(p.centre, kShortestPathCm);
  return p;
}

// The circle or ribbon points of the direct factor, the centre first; visit(px, py).
template <typename Visit>
int32_t ForEachDirectPoint(const Driver& d, Visit visit) {
  visit(0.0f, 0.0f);
  int32_t count = 1;
  if (d.ribbon()) {
    const float qw = d.ribbon_width / 4.0f;   // the centres of the two halves of the width
    const float qh = d.ribbon_height / 2.0f;  // the whole height
    for (const float h : kRibbonFractions) {
      visit(qw, h * qh);
      visit(-qw, h * qh);
      visit(qw, -h * qh);
      visit(-qw, -h * qh);
      count += 4;
    }
    return count;
  }
  for (const float fraction : kRingFractions) {
    const float rho = d.radius * fraction;
    for (const auto& dir : kRingDirections) visit(dir[0] * rho, dir[1] * rho);
    count += 16;
  }
  return count;
}

// Restores the calculator's directivity option when it leaves.
class RelativeDirectSound {
 public:
  RelativeDirectSound() : saved_(DiffractionOptions.directivity) {
    DiffractionOptions.directivity = 0;
  }
  ~RelativeDirectSound() { DiffractionOptions.directivity = saved_; }
  RelativeDirectSound(const RelativeDirectSound&) = delete;
  RelativeDirectSound& operator=(const RelativeDirectSound&) = delete;

 private:
  int32_t saved_;
};

// ---- The copies of the geometry step ------------------------------------------------------
constexpr int32_t kRecordKinds = kDriverSlotCount + 1;  // the current driver and the five slots
struct SplCopy {
  bool pending = false;
  DriverRecord* record = nullptr;
  float re[kGridPoints];
  float im[kGridPoints];
};
SplCopy g_copies[kRecordKinds];

bool SchematicNamesDriverSlots() {
  for (int32_t e = 0; e < kCadMaxElements && (e == 0 || CadElements[e]->type > 0); e++)
    if (CadElements[e]->type == kCadDriver && CadElements[e]->driver_kind > 0) return true;
  return false;
}

void MultiplyPoint(DriverRecord& r, int32_t i, ComplexPair f, bool divide) {
  double fr = f.re, fi = f.im;
  const double m = fr * fr + fi * fi;
  if (!(m > 0.0) || !std::isfinite(m)) return;  // a zero factor leaves the point as it is
  if (divide) {
    fr /= m;
    fi = -fi / m;
  }
  const double vr = r.curves.spl_real[i], vi = r.curves.spl_imag[i];
  r.curves.spl_real[i] = float(vr * fr - vi * fi);
  r.curves.spl_imag[i] = float(vr * fi + vi * fr);
}

ComplexPair DirectFactor(const Driver& d, const ListeningDirection& to, float f_hz);

}  // namespace

ListeningFactorSweep::ListeningFactorSweep() {
  if (g_sweep_depth++ == 0)
    for (auto& kinds : g_kept_drivers)
      for (KeptDriver& kept : kinds) kept.read = false;
}
ListeningFactorSweep::~ListeningFactorSweep() {
  g_sweep_depth--;
}

ListeningWords ClampedListeningWords() {
  ListeningWords w;
  w.vertical = std::clamp(ListeningVertical(), 0, 180);
  w.horizontal = std::clamp(ListeningHorizontal(), 0, 180);
  w.distance_mm = std::clamp(ListeningDistanceMm(), 1, 5000);
  w.delay_mode = std::clamp(AcousticDelayMode(), 0, 2);
  w.source_model = std::clamp(SourceModel(), 0, 1);
  return w;
}

MicrophoneCm ListeningPointCm() {
  return ComputeMicrophonePosition();
}

ListeningDirection CurrentListeningDirection() {
  ListeningDirection to;
  to.words = ClampedListeningWords();
  to.point = ListeningPointCm();
  return to;
}

ComplexPair ComputeDriverDirectResponse(float f_hz, int32_t slot, int32_t kind) {
  return DirectResponseToward(CurrentListeningDirection(), f_hz, slot, kind);
}

ComplexPair DirectResponseToward(const ListeningDirection& to, float f_hz, int32_t slot,
                                 int32_t kind) {
  Driver scratch;
  const Driver* d = LoadDriver(slot, kind, &scratch);
  return d != nullptr ? DirectFactor(*d, to, f_hz) : ComplexPair{};
}

namespace {

ComplexPair DirectFactor(const Driver& d, const ListeningDirection& to, float f_hz) {
  const Paths p = PathsOf(d, f_hz, to.point, to.words.delay_mode);
  double re = 0.0, im = 0.0;
  if (to.words.source_model == 0) {
    p.Phasor(p.centre, &re, &im);
    return {float(p.w * re), float(p.w * im)};
  }
  PointPaths local;
  PointPaths& paths = d.kept_paths != nullptr ? *d.kept_paths : local;
  const MicrophoneCm& l = to.point;
  if (!paths.valid || paths.lx != l.x || paths.ly != l.y || paths.lz != l.z ||
      paths.delay_mode != to.words.delay_mode) {
    paths.count = 0;
    ForEachDirectPoint(d,
                       [&](float px, float py) { paths.r[paths.count++] = p.PointPath(px, py); });
    paths.lx = l.x;
    paths.ly = l.y;
    paths.lz = l.z;
    paths.delay_mode = to.words.delay_mode;
    paths.valid = true;
  }
  float sum_re = 0.0f, sum_im = 0.0f;
  for (int32_t n = 0; n < paths.count; n++) {
    double r = 0.0, i = 0.0;
    p.Phasor(paths.r[n], &r, &i);
    sum_re += float(r);
    sum_im += float(i);
  }
  return {p.w * sum_re / float(paths.count), p.w * sum_im / float(paths.count)};
}

}  // namespace

ComplexPair ComputeDriverDiffractedResponse(int32_t bin, int32_t slot, int32_t kind) {
  const MicrophoneCm l = ListeningPointCm();
  if (BaffleRecord != nullptr) {
    BafflePointBlock& mk = BaffleRecord->points[kBaffleMicPoint];
    mk.x = float(l.x);
    mk.y = float(l.y);
    mk.z = float(l.z);
  }
  Driver scratch;
  const Driver* loaded = bin >= 0 && bin < kGridPoints ? LoadDriver(slot, kind, &scratch) : nullptr;
  if (loaded == nullptr) return {0.0f, 0.0f};
  const Driver& d = *loaded;
  const RelativeDirectSound relative;
  // Each point's sum is taken relative to its direct sound (2 / r0, r0 in m): the direct
  // factor already carries the distance law, and the sum's own 2 / r0 would count it twice.
  double sum_re = 0.0, sum_im = 0.0;
  auto add_point = [&](float x, float y) {
    DiffractionAccumulator = {};
    SumBaffleDiffractionAt(x, y, bin);
    const double dx = double(l.x) - x, dy = double(l.y) - y;
    const double r0 = 0.01 * std::sqrt(double(l.z) * l.z + dx * dx + dy * dy);
    const double relative_to_direct = r0 > 0.0 ? 0.5 * r0 : 1.0;
    sum_re += DiffractionAccumulator.re * relative_to_direct;
    sum_im += DiffractionAccumulator.im * relative_to_direct;
  };
  const int32_t segments = PistonSegments();
  int32_t count = 0;
  if (d.ribbon()) {
    const float hw = d.ribbon_width / 2.0f, hh = d.ribbon_height / 2.0f;
    const float m = float(segments + 2);
    const float step_x = 2.0f * hw / m, step_y = 2.0f * hh / m;
    for (float x = -hw; x <= hw; x += step_x)
      for (float y = -hh; y <= hh; y += step_y) {
        add_point(d.sx + x, d.sy + y);
        count++;
      }
  } else {
    count = ForEachPistonPoint(d.radius, segments,
                               [&](float u, float v) { add_point(d.sx + u, d.sy + v); });
  }
  const double n = double(std::max(count, 1));
  DiffractionAccumulator = {float(sum_re), float(sum_im)};
  return {float(sum_re / n), float(sum_im / n)};
}

const char* ListeningDriversRefusal(int32_t driver_type_switch) {
  // POINT takes the acoustic centre, for which no diameter is needed; PISTON sums the circle.
  if (ClampedListeningWords().source_model != 1) return nullptr;
  // The drivers the combination takes: the current one (slot 1's placement), or each
  // switched-on trace slot's driver kind.
  for (int32_t k = 0; k < (driver_type_switch == 1 ? kCadTraceSlots : 1); k++) {
    const int32_t kind = driver_type_switch == 1 ? SystemDriverSlots.driver_kinds[k] : 0;
    if (driver_type_switch == 1 &&
        (SystemDriverSlots.on_flags[k] != 1 || kind < 1 || kind > kDriverSlotCount))
      continue;
    Driver scratch;
    const Driver* d = LoadDriver(k + 1, kind, &scratch);
    // A round driver is summed over its circle: under 1 cm (none given) it has none to sum,
    // and the diffraction calculator refuses it alike.
    if (d != nullptr && !d->ribbon() && !(d->radius >= 0.5f)) return kListeningDiameterError;
  }
  return nullptr;
}

double ShortestListeningPathDelay() {
  const bool by_slot = SchematicNamesDriverSlots();
  double shortest = 0.0;
  bool any = false;
  for (int32_t k = 0; k < (by_slot ? kCadTraceSlots : 1); k++) {
    const int32_t kind = by_slot ? SystemDriverSlots.driver_kinds[k] : 0;
    if (by_slot && (SystemDriverSlots.on_flags[k] != 1 || kind < 1 || kind > kDriverSlotCount))
      continue;
    Driver scratch;
    const Driver* d = LoadDriver(k + 1, kind, &scratch);
    if (d == nullptr) continue;
    const Paths p = PathsOf(*d, 0.0f, ListeningPointCm(), ClampedListeningWords().delay_mode);
    const double delay = (double(p.centre) / 100.0 - p.v) / kSoundSpeed;
    shortest = any ? std::min(shortest, delay) : delay;
    any = true;
  }
  return shortest;
}

int32_t ApplyListeningGeometryToDrivers(int32_t divide) {
  int32_t on[kCadTraceSlots], kinds[kCadTraceSlots];
  std::memcpy(on, SystemDriverSlots.on_flags, sizeof on);
  std::memcpy(kinds, SystemDriverSlots.driver_kinds, sizeof kinds);
  // The records this call touches, by kind, with the slot factors each receives.
  bool touched[kRecordKinds] = {};
  const bool by_slot = SchematicNamesDriverSlots();
  if (!by_slot) {
    touched[0] = true;
  } else {
    for (int32_t k = 0; k < kCadTraceSlots; k++)
      if (on[k] == 1 && kinds[k] >= 1 && kinds[k] <= kDriverSlotCount) touched[kinds[k]] = true;
  }
  const bool div = divide == 1;
  bool compute = false;
  for (int32_t kind = 0; kind < kRecordKinds; kind++) {
    SplCopy& c = g_copies[kind];
    DriverRecord* r = SlotKindRecord(kind);
    if (!div && c.pending) {  // the multiply after a divide: the copy, bit for bit
      if (c.record == r && r != nullptr) {
        std::memcpy(r->curves.spl_real, c.re, sizeof c.re);
        std::memcpy(r->curves.spl_imag, c.im, sizeof c.im);
      }
      c.pending = false;
      touched[kind] = false;
    }
    if (r == nullptr) touched[kind] = false;
    if (div && touched[kind]) {
      std::memcpy(c.re, r->curves.spl_real, sizeof c.re);
      std::memcpy(c.im, r->curves.spl_imag, sizeof c.im);
      c.record = r;
      c.pending = true;
    }
    compute = compute || touched[kind];
  }
  if (!compute) return 0;
  for (int32_t i = 0; i < kGridPoints; i++) {
    if (!by_slot) {
      MultiplyPoint(*SlotKindRecord(0), i, ComputeDriverDiffractedResponse(i, 1, 0), div);
      continue;
    }
    for (int32_t k = 0; k < kCadTraceSlots; k++) {
      const int32_t kind = kinds[k];
      if (on[k] != 1 || kind < 1 || kind > kDriverSlotCount || !touched[kind]) continue;
      MultiplyPoint(*SlotKindRecord(kind), i, ComputeDriverDiffractedResponse(i, k + 1, kind), div);
    }
  }
  return 0;
}

bool ListeningGeometryCopiesPending() {
  for (const SplCopy& c : g_copies)
    if (c.pending) return true;
  return false;
}

}  // namespace kv
