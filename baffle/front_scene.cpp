// Scene coordinates: x to the right, y downward, z into the box; the origin is the centre of
// the outline's bounding box on the baffle's front face. Baffle centimetres scale by 2.43,
// depths by 10 / 4.1 and slot offsets along z (mm) by 0.125.
#include "baffle/front_scene.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <string>
#include <string_view>

#include "baffle/baffle_edges.h"
#include "baffle/driver_outline_geometry.h"
#include "baffle/front_panel_state.h"
#include "numerics/constants.h"
#include "store/cad_store.h"
#include "records/driver_record.h"
#include "records/enclosure_box_texts.h"
#include "records/record_text.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "store/global_store.h"

namespace kv {

// Turns the baffle outline, brace texts, enclosure depth, microphone and switched-on slots into
// the point arrays of the 3-D front view. BuildFront3DScene checks its input first and returns 0
// after a warning, leaving the stored scene as it was. Otherwise it fills Front3DScene in order:
// outline and braces, microphone cross and model, slot paint order, then the driver outlines. It
// takes the microphone's model size from SlotOutlineGeometry, so that has to be set beforehand.
Front3DSceneStore Front3DScene;

namespace {

// The flat panel in front_panel_drawing.cpp writes this same factor as a literal, so a change here
// has to be made there too.
constexpr float kCmToScene = 2.43f;

void Warn(const char* text) {
  plat::MessageBox(FrameWindow, text, kFrameMessageTitle, plat::MbIcon::Warning);
}

// How a segment's second ring follows its first: a ring scaled towards the
// centre, or a disc that closes onto one hundredth of the first ring's
// coordinates plus the centre.
enum class SegmentKind { Ring, Disc };

// Ring radius, first depth and how the second ring follows of each segment (storage order).
struct SegmentShape {
  SegmentKind kind;
  float radius;       // x M
  float firstDepth;   // pz + this x M
  float scale;        // Ring: second ring = scale x first + (1 - scale) x centre
  float secondDepth;  // pz + this x M
};

// Each segment stores 64 points, the first ring in 0..31 and the second in 32..63. Since z grows
// into the box, the negative depths carry the body away from the baffle, with the head nearest to
// it. At m = 30 the body has radius 3 and runs from pz - 10 to pz - 25.
void BuildMicrophoneModel(float px, float py, float pz, float m) {
  using enum SegmentKind;
  // Neighbouring segments have to meet. The head flare grows from 1/5.5 by 1.37 to about 0.249 and
  // joins the collar's 0.25 at depth -0.1; the taper shrinks 0.25 by 0.73 to about 0.183, close to
  // its cap's 1/5.5, at -1/3. Changing one radius, scale or depth means adjusting its neighbour.
  const SegmentShape shapes[kMicSegments] = {
      {Ring, 0.1f, -1.0f / 3.0f, 1.0f, -1.0f / 3.0f - 0.5f},   // Body
      {Disc, 0.1f, -0.833f, 0.01f, -0.833f},                   // EndCap
      {Disc, 1.0f / 5.5f, 0.0f, 0.01f, 0.0f},                  // HeadFace
      {Ring, 0.25f, -0.1f, 1.0f, -0.1f - 1.0f / 7.0f},         // Collar
      {Disc, 1.0f / 5.5f, -1.0f / 3.0f, 0.01f, -1.0f / 3.0f},  // TaperCap
      {Ring, 0.25f, -0.245f, 0.73f, -1.0f / 3.0f},             // Taper
      {Ring, 1.0f / 5.5f, 0.0f, 1.37f, -0.1f},                 // HeadFlare
  };
  SlotOutlineGeometry.ringPointCount = kOutlineRingPoints;
  for (int32_t s = 0; s < kMicSegments; ++s) {
    MicrophoneModelSegment& seg = Front3DScene.microphoneModel[s];
    const SegmentShape& shape = shapes[s];
    const float r = shape.radius * m;
    const bool disc = shape.kind == Disc;
    for (int32_t i = 0; i < 32; ++i) {
      // 32 steps of 11.25 degrees make the full circle without repeating the first point.
      // Subtracting the sine puts point 8, at 90 degrees, above the centre, as y runs downwards.
      const float theta = float(11.25f * float(i)) * kExactPiF / 180.0f;
      const float x1 = px + r * std::cos(theta), y1 = py - r * std::sin(theta);
      seg.x[i] = x1;
      seg.y[i] = y1;
      seg.z[i] = pz + shape.firstDepth * m;
      if (disc) {
        seg.x[32 + i] = 0.01f * x1 + px;
        seg.y[32 + i] = 0.01f * y1 + py;
      } else {
        // Scales about the centre: a scale of 1 repeats the ring and gives a cylinder, and any
        // other gives a cone section.
        seg.x[32 + i] = shape.scale * x1 + (1.0f - shape.scale) * px;
        seg.y[32 + i] = shape.scale * y1 + (1.0f - shape.scale) * py;
      }
      seg.z[32 + i] = pz + shape.secondDepth * m;
    }
  }
}

// Sorts by x in the direction the view is turned. With slots 0, 1, 2 at x = 300, 100, 200, a
// horizontal angle of 120 gives 1, 2, 0 and one of 60 gives 0, 2, 1. Slots with equal x keep their
// number order because the sort is stable.
void OrderSlots() {
  int32_t order[kSystemSlotCount];
  int32_t count = 0;
  // Slots without a placement are dropped here, as the comparison below reads each placement
  // unchecked.
  for (int32_t j = 0; j < kSystemSlotCount; ++j)
    if (SystemDriverSlots.on_flags[j] == 1 && SlotPlacementOf(j) != nullptr) order[count++] = j;
  const bool ascending = FrontViewState.horizontal > 90;
  std::stable_sort(order, order + count, [ascending](int32_t a, int32_t b) {
    const float xa = SlotPlacementOf(a)->x, xb = SlotPlacementOf(b)->x;
    return ascending ? xa < xb : xa > xb;
  });
  // Unused places hold 19, which lies outside the system slots 0..9.
  for (int32_t k = 0; k < 20; ++k) Front3DScene.slotPaintOrder[k] = k < count ? order[k] : 19;
}

}  // namespace

// An empty result means the text is accepted, which is how BuildFront3DScene tests it.
std::string BraceTextFault(const char* name, std::string_view text, double* value) {
  return DriverTextFault(
      DriverTextRange{name, 0, 0.0, kBraceLargestCm, "cm", kBraceLeastCm}, text, value);
}

// The range table must keep an entry for port_diameter, because the lookup result is dereferenced
// directly.
std::string PortDiameterTextFault(std::string_view text, double* value) {
  // The enclosure design's own range of the text.
  return DriverTextFault(*FindEnclosureTextRange(int32_t(offsetof(DriverRecord, port_diameter))),
                         text, value);
}

int32_t BuildFront3DScene() {
  double bx = 0.0, by = 0.0;
  if (!BraceTextFault("Brace X", FieldText(BraceXText()), &bx).empty()) {
    Warn(kBraceXWarning);
    return 0;
  }
  if (!BraceTextFault("Brace Y", FieldText(BraceYText()), &by).empty()) {
    Warn(kBraceYWarning);
    return 0;
  }
  const BaffleImage* baffle = BaffleRecord;
  const int32_t n =
      baffle != nullptr ? std::clamp(BaffleNodeCount(*baffle), 0, kBaffleMaxCorners) : 0;
  // These starting values suit node coordinates between 0 and 999999 cm.
  float xmin = 999999.0f, ymin = 999999.0f, xmax = 0.0f, ymax = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    xmax = std::max(xmax, baffle->nodes[i].x);
    ymax = std::max(ymax, baffle->nodes[i].y);
    xmin = std::min(xmin, baffle->nodes[i].x);
    ymin = std::min(ymin, baffle->nodes[i].y);
  }
  const float w = xmax - xmin, hb = ymax - ymin;
  // A flat outline has to stop here, since the brace scales below divide by w and hb.
  if (n > 0 && !(w > 0.0f && hb > 0.0f)) {
    Warn(kSceneFlatOutline);
    return 0;
  }
  const float cx = xmax - w * 0.5f, cy = ymax - hb * 0.5f;
  Front3DSceneStore& s = Front3DScene;
  s.cornerCount = n;
  if (n > 0) {
    const float fx = float(bx), fy = float(by);
    // 50 x 0.04 and 80 x 0.025 are both 2, so the scale is 1 - 2 x brace / side, which insets each
    // side by the brace size. With w = 40 and a brace of 4 cm, sx = 0.8 and a corner 20 cm from
    // the centre moves to 16.
    const float sx = 1.0f - fx * (50.0f / w) * 0.04f;
    const float sy = 1.0f - fy * (80.0f / hb) * 0.025f;
    const float* depthCm = EnclosureDepthCm();
    const float dz = (depthCm != nullptr ? *depthCm : 0.0f) * 10.0f / 4.1f;
    // Brace depth at the depth scale. For an outline starting at x = 0, xmax equals w and this
    // becomes fx x 10 / 4.1, so 4 cm gives about 9.76.
    const float t = fx * (50.0f / w) / 4.1f * xmax * 0.2f;
    for (int32_t i = 0; i < n; ++i) {
      const float ox = (baffle->nodes[i].x - cx) * kCmToScene;
      const float oy = (baffle->nodes[i].y - cy) * -kCmToScene;
      // Front corners sit at 0..n-1 and rear corners at n..2n-1 with the same x and y; only z
      // tells them apart.
      for (int32_t at : {i, n + i}) {
        s.outlineX[at] = ox;
        s.outlineY[at] = oy;
        s.insetX[at] = ox * sx;
        s.insetY[at] = oy * sy;
      }
      s.outlineZ[i] = 0.0f;
      s.outlineZ[n + i] = dz;
      s.frontBraceZ[i] = 0.0f;
      s.frontBraceZ[n + i] = t;
      s.rearBraceZ[i] = dz - t;
      s.rearBraceZ[n + i] = dz;
    }
    for (int32_t r = 0; r < 2 * n; ++r) {
      // The four points go round the rectangle between an outline corner and its inset corner, so
      // its edges do not cross.
      const float xs[4] = {s.outlineX[r], s.insetX[r], s.insetX[r], s.outlineX[r]};
      const float ys[4] = {s.outlineY[r], s.outlineY[r], s.insetY[r], s.insetY[r]};
      for (int32_t j = 0; j < 4; ++j) {
        s.frontBraceQuads.x[r][j] = s.rearBraceQuads.x[r][j] = xs[j];
        s.frontBraceQuads.y[r][j] = s.rearBraceQuads.y[r][j] = ys[j];
        s.frontBraceQuads.z[r][j] = s.frontBraceZ[r];
        s.rearBraceQuads.z[r][j] = s.rearBraceZ[r];
      }
    }
  }

  const MicrophoneCm mic = ComputeMicrophonePosition();
  const float mx = float(mic.x), my = float(mic.y), mz = float(mic.z);
  // Negative because the microphone stands in front of the baffle while z runs into the box: 100
  // cm becomes -243.
  const float z = mz * -kCmToScene;
  const float arms[4][2] = {{(mx - cx - 4.0f) * kCmToScene, (my - cy) * -kCmToScene},
                            {(mx - cx + 4.0f) * kCmToScene, (my - cy) * -kCmToScene},
                            {(mx - cx) * kCmToScene, (my - cy - 4.0f) * -kCmToScene},
                            {(mx - cx) * kCmToScene, (my - cy + 4.0f) * -kCmToScene}};
  for (int32_t k = 0; k < 4; ++k) {
    s.micCross[k][0] = arms[k][0];
    s.micCross[k][1] = arms[k][1];
    s.micCross[k][2] = z;
  }
  // Arm 2 varies only in y and arm 0 only in x, so taking x from one and y from the other gives
  // the centre of the cross.
  BuildMicrophoneModel(s.micCross[2][0], s.micCross[0][1], z,
                       SlotOutlineGeometry.microphoneModelSize);

  OrderSlots();
  for (int32_t j = 0; j < kSystemSlotCount; ++j) {
    if (SystemDriverSlots.on_flags[j] != 1) continue;
    const SlotPlacement* p = SlotPlacementOf(j);
    if (p == nullptr) continue;
    // Placements are in mm, so 0.1 brings them to the centimetres of cx and cy: x = 300 with cx =
    // 20 gives 24.3.
    BuildSceneDriverOutline(SystemDriverSlots.driver_kinds[j], j, (0.1f * p->x - cx) * kCmToScene,
                            (0.1f * p->y - cy) * kCmToScene, 0.125f * p->z);
  }
  return 1;
}

}  // namespace kv
