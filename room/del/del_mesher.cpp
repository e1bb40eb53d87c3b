#include "room/del/del_mesher.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "records/room_store.h"
#include "room/del/del_floor_plan.h"
#include "room/del/del_numbering.h"
#include "room/fem/room_element_size.h"
#include "room/fem/room_sweep.h"
#include "shell/program_messages.h"
#include "shell/shared_gdi.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv {
namespace del_mesher {

constexpr float kTargetSizes[4] = {50.0f, 35.0f, 25.0f, 15.0f};
constexpr int32_t kSubdivisionSteps = 39;
constexpr double kEdgeMargin = 0.001;
// A triangle's nodes must fit the 2,500 rows of `wedgeNodes` and `floorTriangles` in each of
// the eight layers.
constexpr int32_t kTrianglesPerLayer = kDelTrianglesPerLayer;
constexpr const char* kTablesFull = "Mesh Tables Full\nPlease Choose Larger Triangles";

// One run's flags: a work table that ran full ends the run, and the boundary splits of the
// running pass decide its end test.
bool g_full = false;
int32_t g_splits = 0;
void (*g_passHook)(int32_t) = nullptr;
// Metres per plan unit along y over those along x (the grid sizes Y / X) while a run meshes:
// lengths, circles and feet of perpendiculars are taken in metres (in units of x), so that the
// triangulation is Delaunay in the room and not only on the drawing. 1 outside a run.
double g_yScale = 1.0;

// A plan y difference in units of x.
double MetricY(double dy) {
  return dy * g_yScale;
}

DelMeshState& S() {
  return DelMesh.state;
}

// Plan point (x, y) on the floor mesh window `dc` draws on: layout point (x + 20, 620 - y) where
// the window's fit puts it.
plat::Point WindowPoint(const plat::Dc& dc, double x, double y) {
  return DelViewFitOf(dc).At(int32_t(x + 20.0), int32_t(620.0 - y));
}

double Area2(const DelMeshNode& p0, const DelMeshNode& p1, const DelMeshNode& p2) {
  return (double(p1.x) - p0.x) * (double(p2.y) - p0.y) - (double(p1.y) - p0.y) * (double(p2.x) - p0.x);
}

double Distance(double x0, double y0, double x1, double y1) {
  const double dy = MetricY(y0 - y1);
  return std::sqrt((x0 - x1) * (x0 - x1) + dy * dy);
}

bool AppendNode(const DelMeshNode& n) {
  if (S().nodeCount >= kDelMeshNodeSlots) {
    g_full = true;
    return false;
  }
  DelMesh.nodes[S().nodeCount++] = n;
  return true;
}

// The empty frame of every pass, fitted to the window: its grid squares (4,453 at the layout's
// size) drawn once into a picture of the window's size that each pass copies, the same pixels at
// a fraction of the drawing.
void PaintMeshFrame(plat::Dc& dc) {
  static plat::Image frame;
  const plat::Size size = dc.DeviceSize();
  if (frame.IsNull() || frame.Width() != size.cx || frame.Height() != size.cy) {
    frame = plat::Image(std::max(size.cx, 1), std::max(size.cy, 1));
    const std::unique_ptr<plat::Dc> image = plat::MakeImageDc(frame);
    PaintFloorPlanFrame(*image, DelViewFitOf(*image));
  }
  const DelViewFit fit = DelViewFitOf(dc);
  const plat::Point from = fit.At(5, 5), to = fit.At(755, 635);
  dc.BitBlt(from.x, from.y, to.x - from.x, to.y - from.y, frame, from.x, from.y,
            plat::Rop3::SrcCopy);
}

void SetMeshTitle(const char* text) {
  if (const plat::Hwnd mesh = WindowHandle(kWinDelaunayFloorMesh)) plat::SetWindowText(mesh, text);
}


// Step 2: every polygon edge's start point, then its inner points when it is longer than 2h.
bool SubdivideBoundary(float h) {
  const int32_t edges = std::clamp(DelMesh.polygonEdgeCount, 0, kDelPolygonSlots);
  S().nodeCount = 0;
  for (int32_t e = 0; e < edges; ++e) {
    const DelMeshNode a = DelMesh.polygonEdges[e].start;
    const DelMeshNode b = DelMesh.polygonEdges[e].end;
    if (!AppendNode({a.x, a.y, 0.0f, 0, 0})) return false;
    const float length = PlanDistance(a, b);
    if (!(length > 2.0f * h)) continue;
    const int32_t n = int32_t(length / h);
    if (std::fabs(a.x - b.x) > 0.5f) {
      const float m = (a.y - b.y) / (a.x - b.x);
      const float c = a.y - m * a.x;
      for (int32_t k = 1; k <= kSubdivisionSteps; ++k) {
        const float x = a.x + (b.x - a.x) * float(k) / float(n);
        const float y = m * x + c;
        const bool inside = b.x > a.x ? (1.001f * a.x < x && x < 0.999f * b.x)
                                      : (1.001f * b.x < x && x < 0.999f * a.x);
        if (inside && !AppendNode({x, y, 0.0f, 0, 0})) return false;
      }
    } else {
      const float d = std::fabs(a.y - b.y) / float(n);
      for (int32_t k = 1; k <= kSubdivisionSteps; ++k) {
        float y;
        bool inside;
        if (a.y > b.y) {
          y = a.y - float(k) * d;
          inside = b.y + 0.25f * d < y && y < 0.999f * a.y;
        } else {
          y = a.y + float(k) * d;
          inside = 1.001f * a.y < y && y < b.y - 0.025f * d;
        }
        if (inside && !AppendNode({a.x, y, 0.0f, 0, 0})) return false;
      }
    }
  }
  return true;
}

// Step 3: boundary edge i joins node i to node i + 1, the last one to node 0.
void BuildBoundaryEdges() {
  const int32_t n = S().nodeCount;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t j = i + 1 < n ? i + 1 : 0;
    DelMesh.boundaryEdges[i] = {i, j, DelMesh.nodes[i], DelMesh.nodes[j]};
  }
  S().boundaryEdgeCount = n;
}

// The foot of the perpendicular from p onto the line through a and b.
DelMeshNode PerpendicularFoot(const DelMeshNode& p, const DelMeshNode& a, const DelMeshNode& b) {
  if (a.x == b.x) return {a.x, p.y, 0.0f, 0, 0};
  // In metres (y in units of x), then back to plan units.
  const double m = MetricY(double(a.y) - b.y) / (double(a.x) - b.x);
  const double c = MetricY(b.y) - m * b.x;
  const double x = (p.x - m * c + m * MetricY(p.y)) / (m * m + 1.0);
  return {float(x), float((m * x + c) / g_yScale), 0.0f, 0, 0};
}

// Step 4: every boundary node that lies inside another boundary edge's diametral circle
// splits that edge at its perpendicular foot; the same node is tested again.
bool MakeBoundaryConforming() {
  for (int32_t l = 0; l < S().nodeCount;) {
    DelMeshNode midpoint{};
    const int32_t h = FindEncroachedBoundaryEdge(DelMesh.nodes[l], &midpoint);
    if (h < 0) {
      ++l;
      continue;
    }
    const DelEdgeRecord& e = DelMesh.boundaryEdges[h];
    if (!InsertBoundaryNode(h, PerpendicularFoot(DelMesh.nodes[l], e.start, e.end))) return false;
  }
  return true;
}

// Step 5.7 for one triangle: its circumcentre inserted, or refused, or the boundary edges it
// encroaches split at their midpoints.
void RefineTriangle(plat::Dc* dc, int32_t t, float h) {
  const DelWedgeRecord& tri = DelMesh.wedges[0][t];
  const DelMeshNode c = Circumcentre(tri.corner[0], tri.corner[1], tri.corner[2]);
  if (!std::isfinite(c.x) || !std::isfinite(c.y)) return;
  const DelMeshNode& p0 = tri.corner[0];
  const bool atCorner = std::fabs(c.x - p0.x) < 0.1f && std::fabs(c.y - p0.y) < 0.1f;
  const float r = atCorner ? 0.0f : PlanDistance(c, p0);
  if (!(r > h)) return;
  DelMeshNode midpoint{};
  int32_t e = FindEncroachedBoundaryEdge(c, &midpoint);
  if (e < 0) {
    for (int32_t i = 0; i < S().nodeCount; ++i)
      if (std::fabs(DelMesh.nodes[i].x - c.x) < h &&
          std::fabs(MetricY(DelMesh.nodes[i].y - c.y)) < h)
        return;
    if (c.x < S().xmin + h / 2 || c.x > S().xmax - h / 2 || MetricY(c.y - S().ymin) < h / 2 ||
        MetricY(S().ymax - c.y) < h / 2)
      return;
    const float y = float(double(c.y) + (DelRandom() - 16384) * 1e-6);
    if (!AppendNode({c.x, y, 0.0f, 0, 0})) return;
    if (dc != nullptr) {
      const plat::Point p = WindowPoint(*dc, c.x, y);
      dc->Ellipse(p.x - 4, p.y - 4, p.x + 5, p.y + 5);
    }
    return;
  }
  while (e >= 0) {
    if (!InsertBoundaryNode(e, midpoint)) return;
    ++g_splits;
    e = FindEncroachedBoundaryEdge(c, &midpoint);
  }
}

// Step 5.4: the front as a queue, entries appended meanwhile in their turn.
void ProcessFront(plat::Dc* dc, int32_t pass) {
  int32_t from = 0;
  while (!g_full) {
    int32_t i = from;
    while (i < S().frontCount && DelMesh.front[i].done != 0) ++i;
    if (i >= S().frontCount) return;
    const DelFrontEdge e = DelMesh.front[i];
    if (pass == 1)
      AdvanceFrontEdge(e.boundary, DelMesh.nodes, e.a, e.b, dc);
    else
      AdvanceFrontEdgeNearby(e.boundary, DelMesh.nodes, e.a, e.b, dc);
    DelMesh.front[i].done = 1;
    from = i;
  }
}

// Within the test range of both ends of the front edge, in x and in y.
bool Nearby(const DelMeshNode& n, const DelMeshNode& a, const DelMeshNode& b, float range) {
  return std::fabs(n.x - a.x) < range && std::fabs(MetricY(n.y - a.y)) < range &&
         std::fabs(n.x - b.x) < range && std::fabs(MetricY(n.y - b.y)) < range;
}

// Step 6.1-6.3 for the side of a -> b on its left; false when a triangle crossed the mesh and
// the front edge's handling ends.
bool AdvanceSide(DelMeshNode* nodes, int32_t a, int32_t b, plat::Dc* dc, bool windowed) {
  const int32_t count = S().nodeCount;
  const float range = S().testRange;
  for (int32_t i = 0; i < count && !g_full; ++i) {
    if (i == a || i == b) continue;
    if (!(Area2(nodes[i], nodes[a], nodes[b]) > 0.001)) continue;
    if (windowed && !Nearby(nodes[i], nodes[a], nodes[b], range)) continue;
    nodes[i].candidate = 1;
    for (int32_t j = 0; j < count; ++j) {
      if (j == a || j == b || j == i) continue;
      if (windowed && !Nearby(nodes[j], nodes[a], nodes[b], range)) continue;
      DelMeshNode centre{};
      float radius = 0.0f;
      if (InCircumcircle(nodes[j], nodes[i], nodes[a], nodes[b], &centre, &radius) != 0) {
        nodes[i].candidate = 0;
        break;
      }
    }
    if (nodes[i].candidate != 1) continue;
    nodes[i].candidate = 0;
    if (TriangleCrossesMesh(dc, a, b, i)) return false;
    if (!AddMeshTriangle(dc, a, b, i)) return false;
    DrawMeshTriangle(S().triangleCount - 1, dc);
    if (!AddFrontEdge(b, i, 0, 0) || !AddFrontEdge(i, a, 0, 0)) return false;
  }
  return true;
}

void Advance(int32_t boundary, DelMeshNode* nodes, int32_t a, int32_t b, plat::Dc* dc,
             bool windowed) {
  const int32_t count = S().nodeCount;
  if (a < 0 || b < 0 || a >= count || b >= count) return;
  if (!AdvanceSide(nodes, a, b, dc, windowed)) return;
  if (boundary == 1) return;
  AdvanceSide(nodes, b, a, dc, windowed);
}

// A straight piece of a candidate or mesh edge.
struct Segment {
  double x0, y0, x1, y1;
  bool vertical;  // the two x exactly equal
  double m, c;
  double xlo, xhi, ylo, yhi;
};

Segment MakeSegment(const DelMeshNode& p, const DelMeshNode& q) {
  Segment s{};
  s.x0 = p.x;
  s.y0 = p.y;
  s.x1 = q.x;
  s.y1 = q.y;
  s.vertical = p.x == q.x;
  if (!s.vertical) {
    s.m = (s.y1 - s.y0) / (s.x1 - s.x0);
    s.c = s.y0 - s.m * s.x0;
  }
  s.xlo = std::min(s.x0, s.x1);
  s.xhi = std::max(s.x0, s.x1);
  s.ylo = std::min(s.y0, s.y1);
  s.yhi = std::max(s.y0, s.y1);
  return s;
}

bool StrictlyInside(double v, double lo, double hi) {
  return lo + kEdgeMargin < v && v < hi - kEdgeMargin;
}

// Closed range; the tolerance only keeps rounding of the intersection from losing a point
// that lies on the range's end.
bool InClosed(double v, double lo, double hi) {
  const double tolerance = 1e-9 * (1.0 + std::fabs(v));
  return lo - tolerance <= v && v <= hi + tolerance;
}

// The three crossing cases of one candidate edge against one mesh edge; case 0: candidate
// vertical, 1: general, 2: mesh edge vertical. Writes the crossing point.
bool Crosses(int32_t kind, const Segment& cand, const Segment& mesh, double* x, double* y) {
  if (kind == 0) {
    if (!cand.vertical || mesh.vertical) return false;
    const double X = cand.x0, Y = mesh.m * X + mesh.c;
    *x = X;
    *y = Y;
    return mesh.xlo <= X && X <= mesh.xhi && StrictlyInside(Y, cand.ylo, cand.yhi) &&
           StrictlyInside(Y, mesh.ylo, mesh.yhi);
  }
  if (kind == 1) {
    if (cand.vertical || mesh.vertical || cand.m == mesh.m) return false;
    const double X = (mesh.c - cand.c) / (cand.m - mesh.m), Y = mesh.m * X + mesh.c;
    *x = X;
    *y = Y;
    return StrictlyInside(X, cand.xlo, cand.xhi) && StrictlyInside(X, mesh.xlo, mesh.xhi) &&
           InClosed(Y, cand.ylo, cand.yhi) && InClosed(Y, mesh.ylo, mesh.yhi);
  }
  if (cand.vertical || !mesh.vertical) return false;
  const double X = mesh.x0, Y = cand.m * X + cand.c;
  *x = X;
  *y = Y;
  return StrictlyInside(X, cand.xlo, cand.xhi) && InClosed(Y, cand.ylo, cand.yhi) &&
         StrictlyInside(Y, mesh.ylo, mesh.yhi);
}

// Nodes that no triangle uses dropped: nodes, boundary edges, triangles and front renumbered;
// the boundary nodes stay first and in order.
void DropUnusedNodes() {
  const int32_t count = S().nodeCount;
  static int32_t newNumber[kDelMeshNodeSlots];
  std::fill(newNumber, newNumber + count, -1);
  for (int32_t t = 0; t < S().triangleCount; ++t)
    for (int32_t v = 0; v < 3; ++v) {
      const int32_t k = DelMesh.wedges[0][t].node[v];
      if (k >= 0 && k < count) newNumber[k] = 0;
    }
  int32_t kept = 0, boundaryKept = 0;
  const int32_t boundary = std::min(S().boundaryEdgeCount, count);
  for (int32_t k = 0; k < count; ++k) {
    if (newNumber[k] < 0) continue;
    newNumber[k] = kept;
    DelMesh.nodes[kept++] = DelMesh.nodes[k];
    if (k < boundary) ++boundaryKept;
  }
  if (kept == count) return;
  for (int32_t k = kept; k < count; ++k) DelMesh.nodes[k] = {};
  S().nodeCount = kept;
  for (int32_t t = 0; t < S().triangleCount; ++t)
    for (int32_t v = 0; v < 3; ++v) {
      int32_t& k = DelMesh.wedges[0][t].node[v];
      if (k >= 0 && k < count) k = newNumber[k];
    }
  int32_t front = 0;
  for (int32_t f = 0; f < S().frontCount; ++f) {
    DelFrontEdge e = DelMesh.front[f];
    if (e.a < 0 || e.b < 0 || e.a >= count || e.b >= count) continue;
    if (newNumber[e.a] < 0 || newNumber[e.b] < 0) continue;
    e.a = newNumber[e.a];
    e.b = newNumber[e.b];
    DelMesh.front[front++] = e;
  }
  S().frontCount = front;
  S().nodeCount = boundaryKept;
  BuildBoundaryEdges();
  S().nodeCount = kept;
}

}  // namespace del_mesher

using namespace del_mesher;

bool SubdivideDelBoundary(float h) {
  g_full = false;
  return SubdivideBoundary(h);
}

float DelTargetSize(int32_t resolution, float current) {
  return resolution >= 0 && resolution < 4 ? kTargetSizes[resolution] : current;
}

float PlanDistance(const DelMeshNode& p, const DelMeshNode& q) {
  return float(Distance(p.x, p.y, q.x, q.y));
}

float SignedArea2(const DelMeshNode& p0, const DelMeshNode& p1, const DelMeshNode& p2) {
  return float(Area2(p0, p1, p2));
}

DelMeshNode Circumcentre(const DelMeshNode& p1, const DelMeshNode& p2, const DelMeshNode& p3) {
  // The circle in metres (y in units of x); its centre back in plan units.
  const double x1 = p1.x, y1 = MetricY(p1.y), x2 = p2.x, y2 = MetricY(p2.y), x3 = p3.x,
               y3 = MetricY(p3.y);
  const double s1 = x1 * x1 + y1 * y1, s2 = x2 * x2 + y2 * y2, s3 = x3 * x3 + y3 * y3;
  const double d = 2.0 * g_yScale * Area2(p1, p2, p3);
  const double x = ((y2 - y3) * s1 + (y3 - y1) * s2 + (y1 - y2) * s3) / d;
  const double y = ((x3 - x2) * s1 + (x1 - x3) * s2 + (x2 - x1) * s3) / d;
  return {float(x), float(y / g_yScale), 0.0f, 0, 0};
}

int32_t InCircumcircle(const DelMeshNode& p, const DelMeshNode& t, const DelMeshNode& a,
                       const DelMeshNode& b, DelMeshNode* centre, float* radius) {
  // The circle in metres (y in units of x); the test of which side p lies on keeps plan units.
  if ((double(a.x) - p.x) * (double(b.y) - p.y) - (double(a.y) - p.y) * (double(b.x) - p.x) <=
      0.001)
    return 0;
  const double px = p.x, py = MetricY(p.y), tx = t.x, ty = MetricY(t.y), ax = a.x,
               ay = MetricY(a.y), bx = b.x, by = MetricY(b.y);
  double kx, ky;
  if (std::fabs(ty - ay) < 0.001) {
    if (std::fabs(ay - by) < 0.001) return 1;
    const double m2 = -(bx - ax) / (by - ay);
    kx = (ax + tx) / 2;
    ky = (kx - (ax + bx) / 2) * m2 + (ay + by) / 2;
  } else if (std::fabs(by - ay) < 0.001) {
    const double m1 = -(ax - tx) / (ay - ty);
    kx = (bx + ax) / 2;
    ky = (kx - (tx + ax) / 2) * m1 + (ty + ay) / 2;
  } else {
    const double m1 = -(ax - tx) / (ay - ty);
    const double m2 = -(bx - ax) / (by - ay);
    if (m1 == m2) return 1;
    kx = (m1 * (tx + ax) / 2 - m2 * (ax + bx) / 2 + (ay + by) / 2 - (ty + ay) / 2) / (m1 - m2);
    ky = (kx - (tx + ax) / 2) * m1 + (ty + ay) / 2;
  }
  const double r2 = (ax - kx) * (ax - kx) + (ay - ky) * (ay - ky);
  if (centre != nullptr) *centre = {float(kx), float(ky / g_yScale), 0.0f, 0, 0};
  if (!(r2 > 0.0)) return 1;
  if (radius != nullptr) *radius = float(std::sqrt(r2));
  return (px - kx) * (px - kx) + (py - ky) * (py - ky) <= r2 ? 1 : 0;
}

int32_t FindEncroachedBoundaryEdge(const DelMeshNode& p, DelMeshNode* midpoint) {
  for (int32_t e = 0; e < S().boundaryEdgeCount; ++e) {
    const DelEdgeRecord& edge = DelMesh.boundaryEdges[e];
    const double mx = (double(edge.start.x) + edge.end.x) / 2;
    const double my = (double(edge.start.y) + edge.end.y) / 2;
    const double r = Distance(edge.start.x, edge.start.y, edge.end.x, edge.end.y) / 2;
    if (Distance(mx, my, p.x, p.y) < r - 0.001) {
      if (midpoint != nullptr) *midpoint = {float(mx), float(my), 0.0f, 0, 0};
      return e;
    }
  }
  return -1;
}

bool InsertBoundaryNode(int32_t h, const DelMeshNode& f) {
  const int32_t count = S().nodeCount;
  const int32_t edges = S().boundaryEdgeCount;
  if (h < 0 || h >= edges) return false;
  if (count >= kDelMeshNodeSlots || edges >= kDelBoundaryEdgeSlots) {
    g_full = true;
    return false;
  }
  const DelMeshNode node{f.x, f.y, 0.0f, 0, 0};
  std::copy_backward(DelMesh.nodes + h + 1, DelMesh.nodes + count, DelMesh.nodes + count + 1);
  DelMesh.nodes[h + 1] = node;
  std::copy_backward(DelMesh.boundaryEdges + h + 1, DelMesh.boundaryEdges + edges,
                     DelMesh.boundaryEdges + edges + 1);
  for (int32_t e = h + 2; e <= edges; ++e) {
    ++DelMesh.boundaryEdges[e].a;
    ++DelMesh.boundaryEdges[e].b;
  }
  DelEdgeRecord& before = DelMesh.boundaryEdges[h];
  const DelMeshNode oldEnd = before.end;
  before.b = h + 1;
  before.end = node;
  DelMesh.boundaryEdges[h + 1] = {h + 1, h + 2, node, oldEnd};
  // The last edge closes on node 0, the one before it ends at the last boundary node.
  DelMesh.boundaryEdges[edges].b = 0;
  DelMesh.boundaryEdges[edges].end = DelMesh.nodes[0];
  DelMesh.boundaryEdges[edges - 1].b = edges;
  S().nodeCount = count + 1;
  S().boundaryEdgeCount = edges + 1;
  return true;
}

bool AddFrontEdge(int32_t a, int32_t b, int32_t boundary, int32_t done) {
  for (int32_t f = 0; f < S().frontCount; ++f) {
    const DelFrontEdge& e = DelMesh.front[f];
    if ((e.a == a && e.b == b) || (e.a == b && e.b == a)) return true;
  }
  if (S().frontCount >= kDelFrontSlots) {
    g_full = true;
    return false;
  }
  DelMesh.front[S().frontCount++] = {boundary, done, a, b};
  return true;
}

bool AddMeshTriangle(plat::Dc*, int32_t a, int32_t b, int32_t c) {
  for (int32_t t = 0; t < S().triangleCount; ++t) {
    const int32_t* n = DelMesh.wedges[0][t].node;
    const bool hasA = n[0] == a || n[1] == a || n[2] == a;
    const bool hasB = n[0] == b || n[1] == b || n[2] == b;
    const bool hasC = n[0] == c || n[1] == c || n[2] == c;
    if (hasA && hasB && hasC) return true;
  }
  if (S().triangleCount >= kDelWedgeLayerRows) {
    g_full = true;
    return false;
  }
  DelWedgeRecord& w = DelMesh.wedges[0][S().triangleCount++];
  const int32_t nodes[3] = {a, b, c};
  for (int32_t v = 0; v < 3; ++v) {
    w.node[v] = nodes[v];
    w.corner[v] = DelMesh.nodes[nodes[v]];
  }
  for (int32_t v = 0; v < 3; ++v)
    S().passMaximum = std::max(S().passMaximum, PlanDistance(w.corner[v], w.corner[(v + 1) % 3]));
  return true;
}

void DrawMeshTriangle(int32_t t, plat::Dc* dc) {
  if (dc == nullptr || t < 0 || t >= S().triangleCount) return;
  const DelWedgeRecord& w = DelMesh.wedges[0][t];
  const plat::Pen pen = dc->SelectPen(SharedGdiObjects.PenBlack1);
  const plat::Point p0 = WindowPoint(*dc, w.corner[0].x, w.corner[0].y);
  const plat::Point p1 = WindowPoint(*dc, w.corner[1].x, w.corner[1].y);
  const plat::Point p2 = WindowPoint(*dc, w.corner[2].x, w.corner[2].y);
  dc->MoveTo(p0.x, p0.y);
  dc->LineTo(p1.x, p1.y);
  dc->LineTo(p2.x, p2.y);
  dc->LineTo(p0.x, p0.y);
  dc->SelectPen(pen);
}

bool TriangleCrossesMesh(plat::Dc* dc, int32_t a, int32_t b, int32_t c) {
  const DelMeshNode* n = DelMesh.nodes;
  const Segment candidate[3] = {MakeSegment(n[a], n[b]), MakeSegment(n[b], n[c]),
                                MakeSegment(n[c], n[a])};
  // A crossing lies in the ranges of both edges: triangles whose box does not meet the
  // candidate's cannot cross it.
  const double slack = 1e-3;
  const double xlo = std::min({candidate[0].xlo, candidate[1].xlo}) - slack;
  const double xhi = std::max({candidate[0].xhi, candidate[1].xhi}) + slack;
  const double ylo = std::min({candidate[0].ylo, candidate[1].ylo}) - slack;
  const double yhi = std::max({candidate[0].yhi, candidate[1].yhi}) + slack;
  for (int32_t t = 0; t < S().triangleCount; ++t) {
    const DelMeshNode* k = DelMesh.wedges[0][t].corner;
    if (std::max({k[0].x, k[1].x, k[2].x}) < xlo || std::min({k[0].x, k[1].x, k[2].x}) > xhi ||
        std::max({k[0].y, k[1].y, k[2].y}) < ylo || std::min({k[0].y, k[1].y, k[2].y}) > yhi)
      continue;
    const Segment mesh[3] = {MakeSegment(k[0], k[1]), MakeSegment(k[1], k[2]),
                             MakeSegment(k[0], k[2])};
    for (const Segment& cand : candidate)
      for (int32_t kind = 0; kind < 3; ++kind)
        for (const Segment& edge : mesh) {
          double x = 0.0, y = 0.0;
          if (!Crosses(kind, cand, edge, &x, &y)) continue;
          if (dc != nullptr) {
            const plat::Point p = WindowPoint(*dc, double(int32_t(x)), double(int32_t(y)));
            dc->Ellipse(p.x - 3, p.y - 3, p.x + 4, p.y + 4);
          }
          return true;
        }
  }
  return false;
}

void AdvanceFrontEdge(int32_t boundary, DelMeshNode* nodes, int32_t a, int32_t b, plat::Dc* dc) {
  Advance(boundary, nodes, a, b, dc, false);
}

void AdvanceFrontEdgeNearby(int32_t boundary, DelMeshNode* nodes, int32_t a, int32_t b,
                            plat::Dc* dc) {
  Advance(boundary, nodes, a, b, dc, true);
}

int32_t BuildDelWedgeMesh() {
  const int32_t n = S().nodeCount;
  const int32_t triangles = S().triangleCount;
  for (int32_t layer = 0; layer < kDelLayers; ++layer)
    for (int32_t t = 0; t < triangles; ++t) {
      DelWedgeRecord& w = DelMesh.wedges[layer][t];
      const DelWedgeRecord& tri = DelMesh.wedges[0][t];
      for (int32_t v = 0; v < 3; ++v) {
        w.corner[v] = {tri.corner[v].x, tri.corner[v].y, 10.0f * float(layer), 0, 0};
        w.corner[v + 3] = {tri.corner[v].x, tri.corner[v].y, 10.0f * float(layer + 1), 0, 0};
      }
    }
  if (DelModel == nullptr) return 0;
  DelModelRecord& d = *DelModel;
  ParseRoomElementSize(d.gridSizeXText, d.gridSizeYText, d.gridSizeZText, sizeof d.gridSizeXText);
  const float X = RoomElementSize[0], Y = RoomElementSize[1], Z = RoomElementSize[2];
  const RoomMatrixStore& s = RoomMatrices;
  for (int32_t p = 0; p < kDelPlanes; ++p)
    for (int32_t k = 0; k < n; ++k) {
      const int32_t row = DelNodeNumber(p, k, n);
      if (s.nodeCoordinates == nullptr || row >= s.rows) continue;
      s.nodeCoordinates[row][0] = DelMesh.nodes[k].x * X * 0.1f;
      s.nodeCoordinates[row][1] = DelMesh.nodes[k].y * Y * 0.1f;
      s.nodeCoordinates[row][2] = DelPlaneHeight(p, Z);
    }
  d.nodeCount = kDelPlanes * n;
  d.elementCount = kDelLayers * triangles;
  for (int32_t layer = 0; layer < kDelLayers; ++layer)
    for (int32_t t = 0; t < triangles; ++t) {
      const int32_t e = DelElementNumber(layer, t, triangles);
      DelWedgeRecord& w = DelMesh.wedges[layer][t];
      const int32_t* floor = DelMesh.wedges[0][t].node;
      const int32_t vertices[3] = {floor[0], floor[1], floor[2]};
      int32_t nodes[6];
      for (int32_t v = 0; v < 6; ++v) nodes[v] = DelWedgeNode(layer, vertices, v, n);
      for (int32_t v = 0; v < 6; ++v) {
        if (s.elementCorners != nullptr && e < s.elements) {
          s.elementCorners[e][3 * v] = w.corner[v].x * X * 0.1f;
          s.elementCorners[e][3 * v + 1] = w.corner[v].y * Y * 0.1f;
          s.elementCorners[e][3 * v + 2] = w.corner[v].z * Z * 0.1f;
        }
        if (s.elementNodes != nullptr && e < s.elements) s.elementNodes[e][v] = nodes[v];
      }
      for (int32_t v = 0; v < 6; ++v) w.node[v] = nodes[v];
      if (e < kDelTriangleRows)
        for (int32_t v = 0; v < 6; ++v) d.wedgeNodes[e][v] = float(nodes[v]);
    }
  for (int32_t t = 0; t < triangles && t < kDelTriangleRows; ++t) {
    const DelWedgeRecord& w = DelMesh.wedges[0][t];
    for (int32_t v = 0; v < 3; ++v) {
      d.floorTriangles[t][2 * v] = w.corner[v].x;
      d.floorTriangles[t][2 * v + 1] = w.corner[v].y;
    }
  }
  return 0;
}

int32_t MeshFloorPlanDelaunay(plat::Dc* dc) {
  // A room sweep stores its points into the model it started on.
  if (DelModel == nullptr || RoomSweepActive()) return 1;
  DelModelRecord& d = *DelModel;
  DelMeshState& s = S();
  g_full = false;
  ParseRoomElementSize(d.gridSizeXText, d.gridSizeYText, d.gridSizeZText, sizeof d.gridSizeXText);
  const double yOverX = double(RoomElementSize[1]) / double(RoomElementSize[0]);
  g_yScale = std::isfinite(yOverX) && yOverX > 0.0 ? yOverX : 1.0;
  struct MetricEnd {
    ~MetricEnd() { g_yScale = 1.0; }
  } metricEnd;

  // Step 1: the box of the polygon and the target size.
  const int32_t points = std::clamp(s.nodeCount, 0, kDelPolygonSlots);
  s.xmin = s.ymin = 99999.0f;
  s.xmax = s.ymax = -99999.0f;
  for (int32_t i = 0; i < points; ++i) {
    s.xmin = std::min(s.xmin, DelMesh.polygon[i].x);
    s.xmax = std::max(s.xmax, DelMesh.polygon[i].x);
    s.ymin = std::min(s.ymin, DelMesh.polygon[i].y);
    s.ymax = std::max(s.ymax, DelMesh.polygon[i].y);
  }
  s.targetSize = DelTargetSize(d.meshResolution, s.targetSize);
  // A size never set (a row outside the list before any run) takes the largest triangles.
  if (!(s.targetSize > 0.0f)) s.targetSize = kTargetSizes[0];
  const float h = s.targetSize;

  // Steps 2-4.
  if (SubdivideBoundary(h)) {
    BuildBoundaryEdges();
    MakeBoundaryConforming();
  }

  // Step 5: the passes.
  int32_t previous = 0;
  int32_t pass = 0;
  s.testRange = 0.0f;
  s.passMaximum = 0.0f;
  while (!g_full && pass < kDelMeshPasses) {
    ++pass;
    g_splits = 0;
    ClearDelMeshTables();
    s.triangleCount = 0;
    s.frontCount = 0;
    if (dc != nullptr) PaintMeshFrame(*dc);
    for (int32_t e = 0; e < s.boundaryEdgeCount && !g_full; ++e)
      AddFrontEdge(DelMesh.boundaryEdges[e].a, DelMesh.boundaryEdges[e].b, 1, 0);
    ProcessFront(dc, pass);
    if (g_full) break;
    char title[192];
    std::snprintf(title, sizeof title, "%s  Test Range: %.2f[m], Refinement %d, Triangles = %d, Nodes = %d",
                  kDelFloorMeshTitle, double(s.passMaximum * RoomElementSize[0] * 0.1f), pass,
                  s.triangleCount, s.nodeCount);
    SetMeshTitle(title);
    if (g_passHook != nullptr) g_passHook(pass);
    s.testRange = s.passMaximum;
    s.passMaximum = 0.0f;
    for (int32_t t = 0; t < s.triangleCount && !g_full; ++t) RefineTriangle(dc, t, h);
    if (g_full) break;
    if (s.nodeCount == previous) break;
    // One circumcentre appended at the end belongs to no triangle of this pass: it goes, and
    // the mesh of this pass stands. A single boundary split changed the boundary this pass's
    // triangles rest on: one more pass runs.
    if (s.nodeCount == previous + 1 && g_splits == 0) {
      DelMeshNode& last = DelMesh.nodes[s.nodeCount - 1];
      last.x = last.y = last.z = 0.0f;
      --s.nodeCount;
      break;
    }
    previous = s.nodeCount;
  }
  if (g_full) return WarnFromFrame(kTablesFull);
  DropUnusedNodes();

  // Step 11: the limits.
  const int32_t n = s.nodeCount, triangles = s.triangleCount;
  char text[160];
  if (kDelPlanes * n > RoomNodeLimit) {
    std::snprintf(text, sizeof text,
                  "Number Of Nodes Is Greater Than Limit Set In Preferences Screen %d > %d",
                  kDelPlanes * n, RoomNodeLimit);
    return WarnFromFrame(text);
  }
  if (kDelLayers * triangles > kDelMaxElements) {
    std::snprintf(text, sizeof text, "Too Many Elements: %d", kDelLayers * triangles);
    return WarnFromFrame(text);
  }
  if (kDelPlanes * n > kDelMaxNodes) {
    std::snprintf(text, sizeof text, "Too Many Nodes: %d", kDelPlanes * n);
    return WarnFromFrame(text);
  }
  if (triangles > kTrianglesPerLayer) {
    std::snprintf(text, sizeof text, "Too Many Elements: %d", kDelLayers * triangles);
    return WarnFromFrame(text);
  }
  BuildDelWedgeMesh();
  char title[192];
  std::snprintf(title, sizeof title,
                "%s  Test Range: %.2f[m], Refinement %d, Triangles = %d(%d), Nodes = %d(%d)",
                kDelFloorMeshTitle, double(s.testRange * RoomElementSize[0] * 0.1f), pass,
                triangles, d.elementCount, n, d.nodeCount);
  SetMeshTitle(title);
  return 0;
}

void SetDelMeshPassHookForTest(void (*hook)(int32_t pass)) {
  g_passHook = hook;
}

}  // namespace kv
