#include "room/fem/fem_wire_mesh.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "enclosure/solver/enclosure_services.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "room/fem/fem_cubelets.h"
#include "room/fem/fem_view_backdrop.h"
#include "room/fem/room_element_size.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "shell/shared_gdi.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"

namespace kv {
namespace {

constexpr int32_t kWireSpeakerSlots = 9;

bool WireNumbered(int32_t v) {
  return v != kGridEmpty && v != kGridOccupied;
}

// The pens of speaker slots 1-9.
plat::Pen SpeakerPen(int32_t slot) {
  const SharedGdiSet& gdi = SharedGdiObjects;
  const plat::Pen pens[kWireSpeakerSlots] = {gdi.PenRed1,    gdi.PenBlue1,     gdi.PenDarkGreen1,
                                             gdi.PenPurple1, gdi.PenGrey1,     gdi.PenDarkGrey1,
                                             gdi.PenPurple1, gdi.PenBlack1,    gdi.PenBlack1};
  return pens[slot];
}

// The projected corners of element e, from `elementCorners`.
struct WireElement {
  plat::Point corner[8];
};

WireElement ProjectElement(const FemSolidGeometry& g, int32_t e) {
  WireElement w{};
  const float* corners = RoomMatrices.elementCorners[e];
  for (int32_t k = 0; k < 8; ++k)
    w.corner[k] = SolidModelProjection(g, RoomElementSize, corners + 3 * k, 40.0f, 0.0f);
  return w;
}

void WireLine(plat::Dc& dc, const WireElement& w, int32_t from, int32_t to) {
  dc.MoveTo(w.corner[from].x, w.corner[from].y);
  dc.LineTo(w.corner[to].x, w.corner[to].y);
}

// Every numbered element in the order layer, row, column, with its number.
template <class Visit>
void ForEachWireElement(Visit visit) {
  const FemModelRecord& f = *FemModel;
  const int32_t elements = RoomMatrices.elements;
  for (int32_t l = 0; l < kFemLayers; ++l)
    for (int32_t r = 0; r < kFemRows; ++r)
      for (int32_t c = 0; c < kFemColumns; ++c) {
        const int32_t e = f.elementGrid[l][r][c];
        if (!WireNumbered(e) || e < 0 || e >= elements) continue;
        visit(l, r, c, e);
      }
}

void DrawAllEdges(plat::Dc& dc, const FemSolidGeometry& g) {
  const plat::Pen pen = dc.SelectPen(SharedGdiObjects.PenGrey1);
  ForEachWireElement([&](int32_t, int32_t, int32_t, int32_t e) {
    const WireElement w = ProjectElement(g, e);
    for (int32_t face = 0; face < 2; ++face) {
      const int32_t base = 4 * face;
      dc.MoveTo(w.corner[base].x, w.corner[base].y);
      for (int32_t k = 1; k <= 4; ++k) dc.LineTo(w.corner[base + k % 4].x, w.corner[base + k % 4].y);
    }
    for (int32_t k = 0; k < 4; ++k) WireLine(dc, w, k, k + 4);
  });
  dc.SelectPen(pen);
}

// An outer face: its pen, the neighbouring cell that hides it (dl, dr, dc) and its four edges.
struct WireOuterFace {
  plat::Pen SharedGdiSet::*pen;
  int32_t dl, dr, dc;
  int32_t edges[4][2];
};
constexpr WireOuterFace kWireOuterFaces[3] = {
    {&SharedGdiSet::PenBlue2, 0, 0, 1, {{1, 5}, {2, 6}, {1, 2}, {5, 6}}},   // right
    {&SharedGdiSet::PenRed2, 0, -1, 0, {{1, 0}, {5, 4}, {1, 5}, {0, 4}}},   // front
    {&SharedGdiSet::PenGreen2, 1, 0, 0, {{6, 7}, {5, 4}, {5, 6}, {4, 7}}},  // top
};

// Each face in its own pass over every element, where no numbered element stands beside it
// (the grid's last column, its front row and its top layer have none).
void DrawOuterFaces(plat::Dc& dc, const FemSolidGeometry& g) {
  const FemModelRecord& f = *FemModel;
  const plat::Pen pen = dc.CurrentPen();
  for (const WireOuterFace& face : kWireOuterFaces) {
    dc.SelectPen(SharedGdiObjects.*face.pen);
    ForEachWireElement([&](int32_t l, int32_t r, int32_t c, int32_t e) {
      const int32_t nl = l + face.dl, nr = r + face.dr, nc = c + face.dc;
      const bool inside = nl < kFemLayers && nr >= 0 && nc < kFemColumns;
      if (inside && WireNumbered(f.elementGrid[nl][nr][nc])) return;
      const WireElement w = ProjectElement(g, e);
      for (const auto& edge : face.edges) WireLine(dc, w, edge[0], edge[1]);
    });
  }
  dc.SelectPen(pen);
}

// Node n's place, when the coordinates hold it.
bool WireNodeAt(const FemSolidGeometry& g, int32_t n, plat::Point* at) {
  if (n < 0 || n >= RoomMatrices.rows) return false;
  *at = SolidModelProjection(g, RoomElementSize, RoomMatrices.nodeCoordinates[n], 40.0f, 0.0f);
  return true;
}

void RingsAt(plat::Dc& dc, plat::Point p) {
  for (int32_t radius = 5; radius >= 3; --radius)
    dc.Ellipse(p.x - radius, p.y - radius, p.x + radius, p.y + radius);
}

void DrawMarkers(plat::Dc& dc, const FemSolidGeometry& g) {
  const FemModelRecord& f = *FemModel;
  int32_t speakerNode[kWireSpeakerSlots];
  for (int32_t s = 0; s < kWireSpeakerSlots; ++s)
    speakerNode[s] = FemSpeakerTextNode(f.speakerNodeTexts[s], sizeof f.speakerNodeTexts[s]);
  const bool enclosure = FemSourceMode[0] == kFemMyEnclosure;
  const plat::Pen pen = dc.CurrentPen();
  char text[24];
  for (int32_t l = 0; l <= kFemLayers; ++l)
    for (int32_t r = 0; r <= kFemRows; ++r)
      for (int32_t c = 0; c <= kFemColumns; ++c) {
        const int32_t m = f.nodeGrid[l][r][c];
        plat::Point p{};
        if (!WireNumbered(m) || !WireNodeAt(g, m, &p)) continue;
        for (int32_t s = 0; s < kWireSpeakerSlots; ++s) {
          if (speakerNode[s] != m) continue;
          dc.SelectPen(SpeakerPen(s));
          RingsAt(dc, p);
          std::snprintf(text, sizeof text, "%d", m);
          dc.TextOut(p.x + 3, p.y + 1, text);
        }
        if (m == f.mikeNode && !enclosure) {
          dc.SelectPen(SharedGdiObjects.PenBlack1);
          RingsAt(dc, p);
          std::snprintf(text, sizeof text, "M=%d", m);
          dc.TextOut(p.x + 3, p.y + 1, text);
        }
      }
  dc.SelectPen(pen);
}

// In "My Enclosure": the front-most node of every node layer and column.
void DrawFrontNodes(plat::Dc& dc, const FemSolidGeometry& g) {
  const FemModelRecord& f = *FemModel;
  const plat::Pen pen = dc.SelectPen(SharedGdiObjects.PenBlack1);
  char text[24];
  for (int32_t l = 0; l <= kFemLayers; ++l)
    for (int32_t c = 0; c <= kFemColumns; ++c) {
      int32_t front = -1;
      float frontY = 0.0f;
      for (int32_t r = kFemRows + 1; r >= 0; --r) {
        const int32_t m = f.nodeGrid[l][r][c];
        if (!WireNumbered(m) || m < 0 || m >= RoomMatrices.rows) continue;
        const float y = RoomMatrices.nodeCoordinates[m][1];
        if (front < 0 || y < frontY) {
          front = m;
          frontY = y;
        }
      }
      plat::Point p{};
      if (front < 0 || !WireNodeAt(g, front, &p)) continue;
      dc.Ellipse(p.x - 3, p.y - 3, p.x + 3, p.y + 3);
      std::snprintf(text, sizeof text, "%d", front);
      dc.TextOut(p.x + 3, p.y + 1, text);
    }
  dc.SelectPen(pen);
}

}  // namespace

int32_t FemSpeakerTextNode(const char* text, size_t fieldBytes) {
  const std::string s(FieldText(text, fieldBytes));
  if (!s.empty() && s[0] == '*') return -1;
  // The whole text is the node, as the assembly reads it: "12x" or "abc" names none.
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (end == s.c_str() || std::strspn(end, " \t") != std::strlen(end)) return -1;
  // Beyond any node number (and beyond what negation can hold): no node.
  if (v > kRoomNodeCapacityMax || v < -kRoomNodeCapacityMax) return -1;
  return int32_t(v < 0 ? -v : v);
}

int32_t BuildFemMeshAndDrawWireModel(plat::Dc& dc, FemMeshReport report) {
  if (FemModel == nullptr) return 1;
  const ClientSize& size = ChildClientSize[kWinFemWireMesh];
  const FemSolidGeometry g = FemSolidGeometryOf(size.width, size.height);
  DrawFemViewFrame(dc, g.width, g.height);
  if (BuildFemMesh(report) != 0) {
    if (report == FemMeshReport::Quiet) DrawFemViewNotice(dc, g.width, FemMeshRefusalText());
    return 1;
  }
  if (!FemElementSizesUsable(RoomElementSize)) {
    DrawFemViewNotice(dc, g.width, kFemElementSizeError);
    if (report == FemMeshReport::MessageBox) WarnUser(FrameWindow, kFemElementSizeError);
    return 1;
  }
  if (RoomMatrices.elementCorners == nullptr || RoomMatrices.nodeCoordinates == nullptr) return 1;
  DrawFemFloorGrid(dc, g.width, g.height, g.cellH);
  const plat::BkMode mode = dc.SetBkMode(plat::BkMode::Transparent);
  DrawFemViewTitle(dc, g.width, g.height, "3D Perspective", -40);
  if (FemModel->enhancedResolution == 1) DrawAllEdges(dc, g);
  DrawOuterFaces(dc, g);
  const plat::Font font = dc.SelectFont(SharedGdiObjects.FontArial);
  DrawMarkers(dc, g);
  if (FemSourceMode[0] == kFemMyEnclosure) DrawFrontNodes(dc, g);
  dc.SelectFont(font);
  dc.SetBkMode(mode);
  return 0;
}

int32_t BuildFemMeshInWireWindow() {
  if (!IsOpen(kWinFemWireMesh)) return BuildFemMesh(FemMeshReport::MessageBox);
  const plat::Hwnd window = WindowHandle(kWinFemWireMesh);
  plat::Dc* dc = plat::GetDc(window);
  if (dc == nullptr) return BuildFemMesh(FemMeshReport::MessageBox);
  const int32_t result = BuildFemMeshAndDrawWireModel(*dc, FemMeshReport::MessageBox);
  plat::ReleaseDc(window, dc);
  return result;
}

void PaintFemWireMesh(plat::Hwnd, plat::Dc& dc) {
  BuildFemMeshAndDrawWireModel(dc, FemMeshReport::Quiet);
}

}  // namespace kv
