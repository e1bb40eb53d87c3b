// Painter of the rotated front view. Points are turned by Ry(a) Rx(b) Rz(c), moved back by the
// view distance (a depth below 1 counts as 1) and projected at 500 pixels focal length; a
// brace quad's corners join modulo 4, whatever the outline's corner count.
#include "baffle/rotation_view_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "baffle/baffle_edges.h"
#include "baffle/driver_outline_geometry.h"
#include "baffle/driver_outline_painter.h"
#include "baffle/front_panel_drawing.h"
#include "baffle/front_panel_state.h"
#include "baffle/front_scene.h"
#include "store/cad_store.h"
#include "records/record_text.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

BraceScreenStore BraceScreenTables;

namespace {

constexpr plat::Pen kBlack1 = plat::SolidPen(1, plat::Rgb(0, 0, 0));
constexpr plat::Pen kGreen2 = plat::SolidPen(2, plat::Rgb(0, 164, 0));
constexpr plat::Pen kBlue2 = plat::SolidPen(2, plat::Rgb(0, 0, 192));
constexpr plat::Pen kRed2 = plat::SolidPen(2, plat::Rgb(192, 0, 0));
constexpr plat::Pen kDarkGrey1 = plat::SolidPen(1, plat::Rgb(64, 64, 64));
constexpr plat::Pen kMagenta4 = plat::SolidPen(4, plat::Rgb(255, 0, 255));

constexpr plat::Colour kMicRed = plat::Rgb(255, 60, 60);
constexpr plat::Colour kMicYellow = plat::Rgb(255, 255, 64);
constexpr plat::Colour kMicCyan = plat::Rgb(0, 255, 255);

struct View {
  RotationMatrix r;
  float cx, cy, vd;
  plat::Point At(float x, float y, float z) const {
    const ProjectedPoint p = ProjectPoint(r, x, y, z, cx, cy, vd);
    return {TruncPixel(p.sx), TruncPixel(p.sy)};
  }
};

void Line(plat::Dc& dc, plat::Point a, plat::Point b) {
  dc.MoveTo(a.x, a.y);
  dc.LineTo(b.x, b.y);
}

void Ring(plat::Dc& dc, const plat::Point* p, int32_t n) {
  for (int32_t i = 0; i < n; ++i) Line(dc, p[i], p[(i + 1) % n]);
}

// Projects an inset ring set (both rings) into row 0 of a brace table and draws its rings.
void InsetRings(plat::Dc& dc, const View& v, const float* z, float (*tx)[128], float (*ty)[128],
                int32_t n) {
  const Front3DSceneStore& s = Front3DScene;
  plat::Point p[kScenePoints];
  for (int32_t i = 0; i < 2 * n; ++i) {
    const ProjectedPoint q = ProjectPoint(v.r, s.insetX[i], s.insetY[i], z[i], v.cx, v.cy, v.vd);
    tx[0][i] = q.sx;
    ty[0][i] = q.sy;
    p[i] = {TruncPixel(q.sx), TruncPixel(q.sy)};
  }
  Ring(dc, p, n);
  Ring(dc, p + n, n);
}

void BraceQuads(plat::Dc& dc, const View& v, const BraceQuadTables& q, float (*tx)[128],
                float (*ty)[128], int32_t n) {
  for (int32_t r = 0; r < 2 * n; ++r) {
    plat::Point p[4];
    for (int32_t j = 0; j < 4; ++j) {
      const ProjectedPoint s = ProjectPoint(v.r, q.x[r][j], q.y[r][j], q.z[r][j], v.cx, v.cy, v.vd);
      tx[r][j] = s.sx;
      ty[r][j] = s.sy;
      p[j] = {TruncPixel(s.sx), TruncPixel(s.sy)};
    }
    Ring(dc, p, 4);
  }
}

plat::Point TablePoint(const float (*tx)[128], const float (*ty)[128], int32_t r, int32_t i) {
  return {TruncPixel(tx[r][i]), TruncPixel(ty[r][i])};
}

void Braces(plat::Dc& dc, const View& v, int32_t n) {
  BraceScreenStore& t = BraceScreenTables;
  const plat::Pen pen = dc.SelectPen(kDarkGrey1);
  if (BaffleIsRectangle()) {
    BraceQuads(dc, v, Front3DScene.frontBraceQuads, t.frontX, t.frontY, n);
    BraceQuads(dc, v, Front3DScene.rearBraceQuads, t.rearX, t.rearY, n);
    for (int32_t r = 0; r < 2 * n; ++r)
      for (int32_t j = 0; j < 4; ++j)
        Line(dc, TablePoint(t.frontX, t.frontY, r, j), TablePoint(t.rearX, t.rearY, r, j));
  } else {
    for (int32_t i = 0; i < 2 * n; ++i)
      Line(dc, TablePoint(t.frontX, t.frontY, 0, i), TablePoint(t.rearX, t.rearY, 0, i));
  }
  dc.SelectPen(pen);
}

void CrossArms(plat::Dc& dc, const View& v) {
  const auto& m = Front3DScene.micCross;
  Line(dc, v.At(m[0][0], m[0][1], m[0][2]), v.At(m[1][0], m[1][1], m[1][2]));
  Line(dc, v.At(m[2][0], m[2][1], m[2][2]), v.At(m[3][0], m[3][1], m[3][2]));
}

void SlotLabels(plat::Dc& dc) {
  dc.SetBkMode(plat::BkMode::Transparent);
  if (!SchematicAssignsDrivers()) {
    DrawSlotLabel(dc, 0, 0, 10);
  } else {
    for (int32_t j = 0; j < kSystemSlotCount; ++j)
      if (SystemDriverSlots.on_flags[j] == 1)
        DrawSlotLabel(dc, SystemDriverSlots.driver_kinds[j], j, 10 + 20 * j);
  }
  dc.SetBkMode(plat::BkMode::Opaque);
}

void MicrophoneModel(plat::Dc& dc, const View& v) {
  struct Piece {
    int32_t segment;
    plat::Colour colour;
  };
  static constexpr Piece kFront[kMicSegments] = {
      {kMicHeadFace, kMicRed},    {kMicHeadFlare, kDarkGreyFill}, {kMicCollar, kMicYellow},
      {kMicTaper, kDarkGreyFill}, {kMicTaperCap, kLightGreyFill}, {kMicBody, kDarkGreyFill},
      {kMicEndCap, kMicCyan}};
  static constexpr Piece kBack[kMicSegments] = {
      {kMicEndCap, kMicCyan},     {kMicBody, kDarkGreyFill}, {kMicTaperCap, kLightGreyFill},
      {kMicTaper, kDarkGreyFill}, {kMicCollar, kMicYellow},  {kMicHeadFlare, kDarkGreyFill},
      {kMicHeadFace, kMicCyan}};
  SlotOutlineGeometry.ringPointCount = kOutlineRingPoints;
  const int32_t turn = FrontViewState.horizontal - 90;
  const Piece* order = turn > -55 && turn < 55 ? kFront : kBack;
  const plat::Brush brush = dc.CurrentBrush();
  for (int32_t k = 0; k < kMicSegments; ++k) {
    const MicrophoneModelSegment& s = Front3DScene.microphoneModel[order[k].segment];
    dc.SelectBrush(plat::SolidBrush(order[k].colour));
    plat::Point p[64];
    for (int32_t i = 0; i < 64; ++i) p[i] = v.At(s.x[i], s.y[i], s.z[i]);
    for (int32_t i = 0; i < 32; ++i) {
      const int32_t j = (i + 1) % 32;
      const plat::Point quad[4] = {p[i], p[j], p[32 + j], p[32 + i]};
      dc.Polygon(quad, 4);
    }
  }
  dc.SelectBrush(brush);
}

}  // namespace

bool BaffleIsRectangle() {
  if (BaffleRecord == nullptr) return false;
  const BaffleImage& b = *BaffleRecord;
  if (BaffleNodeCount(b) >= 5) return false;
  const BaffleNode* n = b.nodes;
  return std::fabs(n[0].y - n[1].y) < 0.4f && std::fabs(n[1].x - n[2].x) < 0.4f &&
         std::fabs(n[2].y - n[3].y) < 0.4f && std::fabs(n[0].x - n[3].x) < 0.4f;
}

void PaintFront3DRotation(plat::Dc& dc, const plat::Rect& client, float a, float b, float c,
                          float centreX, float centreY, float viewDistance) {
  std::memset(&BraceScreenTables, 0, sizeof BraceScreenTables);
  const plat::Brush brush = dc.SelectBrush(plat::SolidBrush(kRotationBackground));
  dc.Rectangle(client.left, client.top, client.right, client.bottom);
  dc.SelectBrush(brush);

  const View v{MakeRotationMatrix(a, b, c), centreX, centreY, viewDistance};
  const Front3DSceneStore& s = Front3DScene;
  const int32_t n = std::clamp(s.cornerCount, 0, kScenePoints / 2);
  BraceScreenStore& t = BraceScreenTables;

  const plat::Pen entryPen = dc.SelectPen(kBlack1);
  InsetRings(dc, v, s.frontBraceZ, t.frontX, t.frontY, n);
  InsetRings(dc, v, s.rearBraceZ, t.rearX, t.rearY, n);

  plat::Point outline[kScenePoints];
  for (int32_t i = 0; i < 2 * n; ++i)
    outline[i] = v.At(s.outlineX[i], s.outlineY[i], s.outlineZ[i]);
  dc.SelectPen(kGreen2);
  Ring(dc, outline + n, n);
  dc.SelectPen(kBlue2);
  for (int32_t i = 0; i < n; ++i) Line(dc, outline[i], outline[n + i]);
  dc.SelectPen(kRed2);
  Ring(dc, outline, n);
  dc.SelectPen(entryPen);

  Braces(dc, v, n);

  const int32_t h = FrontViewState.horizontal - 90, vt = FrontViewState.vertical - 90;
  for (int32_t k = 0; k < kSystemSlotCount; ++k) {
    const int32_t j = s.slotPaintOrder[k];
    if (j < 0 || j > 9 || SystemDriverSlots.on_flags[j] != 1) continue;
    PaintRotatedDriverOutline(dc, float(h), float(vt), 0.0f, TruncPixel(centreX),
                              TruncPixel(centreY), TruncPixel(viewDistance),
                              SystemDriverSlots.driver_kinds[j], j);
  }

  dc.SelectPen(kMagenta4);
  CrossArms(dc, v);
  auto& m = Front3DScene.micCross;
  m[0][0] += 9.0f;
  m[1][0] -= 9.0f;
  m[2][1] -= 9.0f;
  m[3][1] += 9.0f;
  dc.SelectPen(plat::SolidPen(1, ColourRampColour(25)));
  for (int32_t turn = -90; turn < 90; ++turn)
    CrossArms(dc, View{MakeRotationMatrix(float(turn), b, c), centreX, centreY, viewDistance});
  dc.SelectPen(plat::SolidPen(1, ColourRampColour(5)));
  for (int32_t turn = -90; turn < 90; ++turn)
    CrossArms(dc, View{MakeRotationMatrix(a, float(turn), c), centreX, centreY, viewDistance});
  dc.SelectPen(entryPen);

  SlotLabels(dc);
  MicrophoneModel(dc, v);
}

void DrawFront3DRotation(plat::Hwnd window, float a, float b, float c, float centreX, float centreY,
                         float viewDistance) {
  if (window == nullptr || !plat::IsWindow(window)) return;
  if (plat::Dc* dc = plat::GetDc(window)) {
    PaintFront3DRotation(*dc, plat::GetClientRect(window), a, b, c, centreX, centreY, viewDistance);
    plat::ReleaseDc(window, dc);
  }
  plat::Hwnd rotation = WindowHandle(kWinFrontRotation);
  if (rotation != nullptr) {
    char title[96];
    std::snprintf(title, sizeof title, "Front 3D Rotation - Horizontal %ddeg, Vertical %ddeg",
                  int(FrontViewState.horizontal - 90), int(FrontViewState.vertical - 90));
    plat::SetWindowText(rotation, title);
  }
}

}  // namespace kv
