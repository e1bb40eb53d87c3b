// Rotation, projection and the paint schemes of the outline painters. Bands are painted in
// the scheme's order and the quads of a band in index order whatever the angles: there is no
// hidden-surface work, so the order is the picture.
#include "baffle/driver_outline_painter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "baffle/driver_outline_geometry.h"
#include "baffle/front_panel_state.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "shell/shared_gdi.h"
#include "store/cad_store.h"
#include "store/global_store.h"

namespace kv {

ProjectionScratch OutlineProjectionScratch;

namespace {

// A run of a scheme: one brush and the bands it paints, in order. Brush -1 is the kind's
// diaphragm colour.
struct SchemeRun {
  int32_t brush;  // 0 light grey, 1 mid grey, 2 dark grey, -1 kind colour
  int8_t bands[4];
  int8_t count;
};
struct PaintScheme {
  const SchemeRun* runs;
  int32_t count;
};

constexpr SchemeRun kConeRuns[] = {{0, {2}, 1}, {2, {1, 3}, 2}, {0, {0}, 1},
                                   {1, {4}, 1}, {0, {5, 6}, 2}, {2, {7, 8, 9}, 3}};
constexpr SchemeRun kTweeterRuns[] = {
    {0, {2}, 1}, {2, {1, 3}, 2}, {0, {0}, 1}, {0, {7, 8, 9}, 3}, {1, {4, 5, 6}, 3}};
constexpr SchemeRun kRibbonRuns[] = {{2, {0}, 1}, {2, {2}, 1}, {2, {1}, 1}, {2, {8}, 1},
                                     {2, {7}, 1}, {0, {9}, 1}, {-1, {4}, 1}};
constexpr SchemeRun kPortRuns[] = {{0, {0}, 1}, {2, {7, 8, 9}, 3}};

constexpr PaintScheme kConeScheme = {kConeRuns, 6};
constexpr PaintScheme kTweeterScheme = {kTweeterRuns, 5};
constexpr PaintScheme kRibbonScheme = {kRibbonRuns, 7};
constexpr PaintScheme kPortScheme = {kPortRuns, 2};

float Radians(float degrees) {
  return float(double(degrees) * 3.141592653589793 * (1.0 / 180.0));
}

// The painters' ribbon test: half of each ribbon size above 0, read from the kind's record.
bool PaintedAsRibbon(int32_t kind) {
  const DriverRecord* r = RibbonRecordOfKind(kind);
  if (r == nullptr) return false;
  const float w =
      float(DriverTextNumber(r->parameters, offsetof(DriverParameterTexts, ribbon_width))) * 0.5f;
  const float h =
      float(DriverTextNumber(r->parameters, offsetof(DriverParameterTexts, ribbon_height))) * 0.5f;
  return w > 0.0f && h > 0.0f;
}

plat::Brush RunBrush(int32_t brush, int32_t kind) {
  switch (brush) {
    case 0:
      return plat::SolidBrush(kLightGreyFill);
    case 1:
      return plat::SolidBrush(kMidGreyFill);
    case 2:
      return plat::SolidBrush(kDarkGreyFill);
    default:
      return plat::SolidBrush(RibbonKindColour(kind));
  }
}

void PaintBand(plat::Dc& dc, const RotationMatrix& r, int32_t slot, int32_t band, float cx,
               float cy, float vd) {
  const int32_t n = std::clamp(SlotOutlineGeometry.ringPointCount, 0, kOutlineRingPoints);
  const OutlineBandArrays& a = SlotOutlineGeometry.outlineBand[band];
  ProjectionScratch& s = OutlineProjectionScratch;
  for (int32_t i = 0; i < 2 * n; ++i) {
    const int32_t at = i < n ? i : kOutlineRingPoints + (i - n);
    const ProjectedPoint p =
        ProjectPoint(r, a.x[slot][at], a.y[slot][at], a.z[slot][at], cx, cy, vd);
    s.rotX[i] = p.x;
    s.rotY[i] = p.y;
    s.depth[i] = p.depth;
    s.screenX[i] = p.sx;
    s.screenY[i] = p.sy;
  }
  for (int32_t i = 0; i < n; ++i) {
    const int32_t j = (i + 1) % n;
    const plat::Point quad[4] = {{TruncPixel(s.screenX[i]), TruncPixel(s.screenY[i])},
                                 {TruncPixel(s.screenX[j]), TruncPixel(s.screenY[j])},
                                 {TruncPixel(s.screenX[n + j]), TruncPixel(s.screenY[n + j])},
                                 {TruncPixel(s.screenX[n + i]), TruncPixel(s.screenY[n + i])}};
    dc.Polygon(quad, 4);
  }
}

void PaintRuns(plat::Dc& dc, const PaintScheme& scheme, int32_t kind, const RotationMatrix& r,
               int32_t slot, float cx, float cy, float vd) {
  for (int32_t k = 0; k < scheme.count; ++k) {
    const SchemeRun& run = scheme.runs[k];
    const plat::Brush previous = dc.SelectBrush(RunBrush(run.brush, kind));
    for (int32_t b = 0; b < run.count; ++b) PaintBand(dc, r, slot, run.bands[b], cx, cy, vd);
    dc.SelectBrush(previous);
  }
}

// Labels an element of each type owns in the component label list.
int32_t LabelCountOf(int32_t type, const CadValueRecord* values) {
  auto value3 = [values]() -> int64_t {
    const float v = values != nullptr ? values->parameters[3] : 0.0f;
    return std::isfinite(v) && std::fabs(v) < 1e9f ? int64_t(v) : -1;
  };
  switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 14:
    case 16:
    case 19:
    case 20:
    case 21:
    case 28:
    case 30:
    case 31:
    case 32:
      return 1;
    case 5:
    case 6:
    case 7:
    case 8:
    case 10:
    case 22:
    case 23:
    case 24:
      return 2;
    case 9:
    case 11:
    case 12:
    case 13:
      return 3;
    case 27: {
      const int64_t v = value3();
      return v == 15 ? 2 : (v >= 0 && v <= 14 ? 1 : 0);
    }
    case 29: {
      const int64_t v = value3();
      return v == 3 ? 5 : (v >= 4 && v <= 7 ? 4 : 3);
    }
    default:
      return 0;
  }
}

}  // namespace

RotationMatrix MakeRotationMatrix(float a, float b, float c) {
  const float r1 = Radians(a), r2 = Radians(b), r3 = Radians(c);
  const float s1 = std::sin(r1), c1 = std::cos(r1);
  const float s2 = std::sin(r2), c2 = std::cos(r2);
  const float s3 = std::sin(r3), c3 = std::cos(r3);
  RotationMatrix r;
  r.m[0][0] = c1 * c3 + s1 * s2 * s3;
  r.m[0][1] = -c1 * s3 + s1 * s2 * c3;
  r.m[0][2] = s1 * c2;
  r.m[1][0] = c2 * s3;
  r.m[1][1] = c2 * c3;
  r.m[1][2] = -s2;
  r.m[2][0] = -s1 * c3 + c1 * s2 * s3;
  r.m[2][1] = s1 * s3 + c1 * s2 * c3;
  r.m[2][2] = c1 * c2;
  return r;
}

ProjectedPoint ProjectPoint(const RotationMatrix& r, float x, float y, float z, float centreX,
                            float centreY, float viewDistance) {
  ProjectedPoint p;
  p.x = r.m[0][0] * x + r.m[0][1] * y + r.m[0][2] * z;
  p.y = r.m[1][0] * x + r.m[1][1] * y + r.m[1][2] * z;
  float depth = r.m[2][0] * x + r.m[2][1] * y + r.m[2][2] * z + viewDistance;
  if (!(depth >= kMinimumProjectionDepth)) depth = kMinimumProjectionDepth;
  p.depth = depth;
  p.sx = kProjectionFocalLength * p.x / depth + centreX;
  p.sy = kProjectionFocalLength * p.y / depth + centreY;
  return p;
}

int32_t TruncPixel(float v) {
  if (!(v > float(INT_MIN / 2))) return INT_MIN / 2;  // NaN and far left
  if (!(v < float(INT_MAX / 2))) return INT_MAX / 2;
  return int32_t(v);
}

plat::Colour RibbonKindColour(int32_t kind) {
  return ColourRampColour(kind == 3 ? 7 : kind == 4 ? 25 : 5);
}

void PaintDriverOutline(plat::Dc& dc, float horizontalTilt, float verticalTilt, float roll,
                        float centreX, float centreY, float viewDistance, int32_t outlineKind,
                        int32_t slot) {
  const RotationMatrix r = MakeRotationMatrix(horizontalTilt, verticalTilt, roll);
  const PaintScheme* scheme = nullptr;
  switch (outlineKind) {
    case 0:
    case 1:
    case 2:
    case kSlotKindPort:
      scheme = &kConeScheme;
      break;
    case 3:
      scheme = PaintedAsRibbon(3) ? &kRibbonScheme : &kConeScheme;
      break;
    case 4:
    case 5:
      scheme = PaintedAsRibbon(outlineKind) ? &kRibbonScheme : &kTweeterScheme;
      break;
    default:
      break;
  }
  if (scheme != nullptr)
    PaintRuns(dc, *scheme, outlineKind, r, slot, centreX, centreY, viewDistance);

  LookupSlotDriverLabel(slot);
  dc.SetBkMode(plat::BkMode::Opaque);
  dc.SetTextColour(plat::Rgb(0, 0, 0));
  dc.SetBkColour(plat::Rgb(255, 255, 0));
  char label[32] = "";
  if (const SlotPlacement* p = SlotPlacementOf(slot)) {
    const std::string_view name = FieldText(p->name);
    std::snprintf(label, sizeof label, "%.*s", int(name.size()), name.data());
  }
  dc.TextOut(TruncPixel(centreX + 20.0f), TruncPixel(centreY), label);
  dc.SetTextColour(plat::Rgb(0, 0, 0));
}

void PaintRotatedDriverOutline(plat::Dc& dc, float horizontalTilt, float verticalTilt, float roll,
                               int32_t centreX, int32_t centreY, int32_t viewDistance,
                               int32_t outlineKind, int32_t slot) {
  const PaintScheme* scheme = nullptr;
  switch (outlineKind) {
    case 0:
    case 1:
    case 2:
      scheme = &kConeScheme;
      break;
    case 3:
    case 4:
    case 5:
      scheme = PaintedAsRibbon(outlineKind) ? &kRibbonScheme : &kTweeterScheme;
      break;
    case kSlotKindPort:
      scheme = &kPortScheme;
      break;
    default:
      return;
  }
  const RotationMatrix r = MakeRotationMatrix(horizontalTilt, verticalTilt, roll);
  PaintRuns(dc, *scheme, outlineKind, r, slot, float(centreX), float(centreY), float(viewDistance));
}

int32_t LookupSlotDriverLabel(int32_t n) {
  if (CadElements == nullptr) return 0;
  int32_t label = 0;
  int32_t drivers = 0;
  for (int32_t i = 0; i < kCadMaxElements; ++i) {
    const CadElementRecord* e = CadElements[i];
    if (e == nullptr || (i > 0 && e->type < 1)) break;
    if (e->type == 14) {
      SlotPlacement* slot = SlotPlacementOf(n);
      if (drivers == n && slot != nullptr && ComponentLabels != nullptr && label >= 0 &&
          label < kComponentLabelCount && ComponentLabels[label] != nullptr)
        CopyFieldText(slot->name, FieldText(ComponentLabels[label], kComponentLabelBytes));
      ++drivers;
    }
    label += LabelCountOf(e->type, CadValueRecords != nullptr ? CadValueRecords[i] : nullptr);
  }
  return label;
}

plat::Font SmallFont() {
  plat::Font f{};
  std::snprintf(f.face, sizeof f.face, "Helv");
  f.height = 6;
  f.width = 4;
  return f;
}

}  // namespace kv
