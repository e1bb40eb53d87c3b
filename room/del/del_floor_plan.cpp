/*
 * Lets the user edit a room's floor polygon with the mouse and decides whether it may be meshed. A
 * left press is turned from a pixel into a grid point, which is added, deleted or inserted in the
 * DelModel record, and the window is then redrawn from that record. modelState ties the steps
 * together: 2 marks a closed polygon, 4 refuses further presses, and 0 returns with a reset or
 * when a deletion leaves fewer than two points. CheckFloorPlanBoundary has to accept the polygon
 * before meshing; it also fills the mesher's copy in DelMesh.
 */
#include "room/del/del_floor_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "records/record_text.h"
#include "records/room_store.h"
#include "room/del/del_mesh_tables.h"
#include "room/del/del_numbering.h"
#include "room/fem/fem_model_clear.h"
#include "room/fem/room_element_size.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "shell/shared_gdi.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"

namespace kv {

// On a fault the index is left untouched, so the caller keeps its earlier value. A fraction such
// as "2.5" passes the range test and is caught by the floor comparison. Its message is built with
// 0 as a one-character placeholder just after the name and a blank, which the typed text then
// replaces.
std::string DelInsertAfterTextFault(const std::string& text, int32_t* index) {
  constexpr const char* kName = "Insert After Node";
  double v = 0.0;
  std::string fault = ValueTextFault(kName, text.c_str(), kDelInsertAfterLowest,
                                     kDelInsertAfterHighest, "", &v);
  // Between two points: the message as for a number out of range, the text named as typed.
  if (fault.empty() && v != std::floor(v))
    fault = OutOfRange(kName, 0, kDelInsertAfterLowest, kDelInsertAfterHighest)
                .replace(std::string_view(kName).size() + 1, 1, text);
  // By now v is whole and within the limits, so the cast loses nothing.
  if (fault.empty() && index != nullptr) *index = int32_t(v);
  return fault;
}

namespace {

constexpr const char* kClosedIncorrectly = "SLPG Closed Incorrectly";
constexpr const char* kClosed = "SLPG Closed";
constexpr const char* kSizeExceeded = "SLPG Size Exceeded";
constexpr const char* kBeyondEnd =
    "Unable To Execute\nRequested Insertion Point\nIs Beyond The End-Point";
constexpr const char* kModesCalculated =
    "Modes Have Been Calculated Now\nPlease Use 'Clear' Button\nAnd Then Re-draw The SLPG";
constexpr const char* kDuplicates =
    "Duplicate Points Found\nPlease Use 'Clear' Button\nAnd Then Re-draw The SLPG";
constexpr const char* kClockwise =
    "Boundry Is Oriented CLOCKWISE\nPlease Use 'Clear' Button\nAnd Then Re-draw The SLPG";
constexpr const char* kCrossing =
    "Boundary Crosses Itself\nPlease Use 'Clear' Button\nAnd Then Re-draw The SLPG";

bool Same(const FloorPlanPoint& p, int32_t gx, int32_t gy) {
  return p.gridX == gx && p.gridY == gy;
}

// The grid sizes of the DEL record are the sizes in use while its plan is edited.
void ParseDelGridSizes() {
  // DelModel must not be null here; EditFloorPlan tests it before a title with metres is set.
  const DelModelRecord& d = *DelModel;
  // The size of the X text is passed for all three texts, so the three fields must keep the same
  // length.
  ParseRoomElementSize(d.gridSizeXText, d.gridSizeYText, d.gridSizeZText, sizeof d.gridSizeXText);
}

// The format must take a string and then two doubles, in that order. The size texts are parsed
// again for each title, so an edited grid size shows at the next mouse move: with 0.20 and 0.25,
// grid point (10, 4) reads X=2.00 Y=1.00.
void SetPlanTitle(const char* format, int32_t gx, int32_t gy) {
  const plat::Hwnd plan = WindowHandle(kWinDelaunayFloorPlan);
  if (plan == nullptr) return;
  ParseDelGridSizes();
  char title[128];
  std::snprintf(title, sizeof title, format, kDelFloorPlanTitle,
                double(float(gx) * RoomElementSize[0]), double(float(gy) * RoomElementSize[1]));
  plat::SetWindowText(plan, title);
}

// Frame and polygon drawn again at once on the window.
void Redraw() {
  const plat::Hwnd plan = WindowHandle(kWinDelaunayFloorPlan);
  if (plan == nullptr) return;
  if (plat::Dc* dc = plat::GetDc(plan)) {
    // The frame comes first because its filled rectangle would otherwise cover the polygon.
    PaintFloorPlanFrame(*dc);
    PaintFloorPlanEdges(*dc);
    plat::ReleaseDc(plan, dc);
  }
}

// The click is written to the first free slot but belongs to the polygon only once the count is
// raised. Hitting point 0 closes the polygon without storing a further point; hitting another
// existing point is refused.
void AddPoint(DelModelRecord& d, int32_t gx, int32_t gy) {
  const int32_t count = std::clamp(d.floorPointCount, 0, kDelEditablePoints);
  d.floorPoints[count].gridX = gx;
  d.floorPoints[count].gridY = gy;
  if (const plat::Hwnd plan = WindowHandle(kWinDelaunayFloorPlan)) {
    char title[96];
    std::snprintf(title, sizeof title, "%s, %d", kDelFloorPlanTitle, count);
    plat::SetWindowText(plan, title);
  }
  // Starts at 1 because a click on point 0 is the closing click, handled below.
  for (int32_t i = 1; i < count; ++i)
    if (Same(d.floorPoints[i], gx, gy)) {
      d.floorPoints[count].gridX = 0;
      d.floorPoints[count].gridY = 0;
      WarnFromFrame(kClosedIncorrectly);
      return;
    }
  if (count > 0 && Same(d.floorPoints[0], gx, gy)) {
    d.modelState = 2;
    Redraw();
    WarnFromFrame(kClosed);
    return;
  }
  // The limit is tested after the closing test, so a full polygon can still be closed. With 63
  // points the new one has gone into slot 63, the count is set back from 64 to 63, and the point
  // stays outside the polygon.
  d.floorPointCount = count + 1;
  if (d.floorPointCount > kDelEditablePoints) {
    d.floorPointCount = kDelEditablePoints;
    WarnFromFrame(kSizeExceeded);
  }
  Redraw();
}

// Later points move down one place, so their numbers drop by one. A closed polygon stays closed
// while at least two points remain; a click that matches no point changes nothing.
void DeletePoint(DelModelRecord& d, int32_t gx, int32_t gy) {
  int32_t count = std::clamp(d.floorPointCount, 0, kDelMaxPoints);
  for (int32_t i = 0; i < count; ++i) {
    if (!Same(d.floorPoints[i], gx, gy)) continue;
    SetPlanTitle("%s, DELETING X=%.2f[m] Y=%.2f[m]", gx, gy);
    // The point that moves into its place is not tested again.
    std::copy(d.floorPoints + i + 1, d.floorPoints + count, d.floorPoints + i);
    count = std::max(count - 1, 0);
    if (count < 2) d.modelState = 0;
  }
  d.floorPointCount = count;
  Redraw();
}

// The new point takes index after + 1. With 4 points and after = 1, points 2 and 3 move to 3 and
// 4, the click becomes point 2 and the count 5. The click is not compared with the existing
// points; a duplicate is refused later by CheckFloorPlanBoundary.
void InsertPoint(DelModelRecord& d, int32_t gx, int32_t gy) {
  SetPlanTitle("%s, INSERTING X=%.2f[m] Y=%.2f[m]", gx, gy);
  const int32_t count = std::clamp(d.floorPointCount, 0, kDelEditablePoints);
  const int32_t after = d.insertAfterNode;
  // -1 inserts before point 0; an index below it would shift points out of the table.
  if (after > count - 1 || after < -1) {
    WarnFromFrame(kBeyondEnd);
    return;
  }
  // Copied from the back because source and target overlap, the target one place higher. At 63
  // points this reaches slot 63, so the table needs one slot more than may be edited.
  std::copy_backward(d.floorPoints + after + 1, d.floorPoints + count,
                     d.floorPoints + count + 1);
  d.floorPoints[after + 1].gridX = gx;
  d.floorPoints[after + 1].gridY = gy;
  d.floorPointCount = count + 1;
  if (d.floorPointCount > kDelEditablePoints) {
    d.floorPointCount = kDelEditablePoints;
    WarnFromFrame(kSizeExceeded);
  }
  Redraw();
}

// Sign of the turn a -> b -> c: > 0 left, < 0 right, 0 on one line.
int64_t Turn(const FloorPlanPoint& a, const FloorPlanPoint& b, const FloorPlanPoint& c) {
  return int64_t(b.gridX - a.gridX) * (c.gridY - a.gridY) -
         int64_t(b.gridY - a.gridY) * (c.gridX - a.gridX);
}

// Reducing the turns to -1, 0 or 1 lets EdgesCross multiply them without overflow.
int Sign(int64_t v) {
  return (v > 0) - (v < 0);
}

// c lies strictly inside segment a-b, the three on one line.
bool StrictlyBetween(const FloorPlanPoint& a, const FloorPlanPoint& b, const FloorPlanPoint& c) {
  // Compares the projection of c on a-b with the squared length. For a = (0,0), b = (4,0), c =
  // (1,0) gives 4 < 16, inside; c = b gives 16 and is outside. A segment of no length contains
  // nothing.
  const int64_t along = int64_t(c.gridX - a.gridX) * (b.gridX - a.gridX) +
                        int64_t(c.gridY - a.gridY) * (b.gridY - a.gridY);
  const int64_t length = int64_t(b.gridX - a.gridX) * (b.gridX - a.gridX) +
                         int64_t(b.gridY - a.gridY) * (b.gridY - a.gridY);
  return along > 0 && along < length;
}

// Two edges cross when each passes through the other's inside, or when, on one line, they
// share more than a point. Edges that only touch at a point do not cross.
bool EdgesCross(const FloorPlanPoint& a, const FloorPlanPoint& b, const FloorPlanPoint& c,
                const FloorPlanPoint& e) {
  // d1 and d2 tell on which sides of line a-b the points c and e lie, d3 and d4 the same for a and
  // b against line c-e. Opposite signs in both pairs mean a proper crossing; a zero means an end
  // lies on the other line.
  const int d1 = Sign(Turn(a, b, c)), d2 = Sign(Turn(a, b, e));
  const int d3 = Sign(Turn(c, e, a)), d4 = Sign(Turn(c, e, b));
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  if (d1 != 0 || d2 != 0) return false;
  // One line: an overlap of some length puts an end of one strictly inside the other, or
  // makes them the same segment.
  const bool sameSegment = (Same(a, c.gridX, c.gridY) && Same(b, e.gridX, e.gridY)) ||
                           (Same(a, e.gridX, e.gridY) && Same(b, c.gridX, c.gridY));
  return sameSegment || StrictlyBetween(a, b, c) || StrictlyBetween(a, b, e) ||
         StrictlyBetween(c, e, a) || StrictlyBetween(c, e, b);
}

// Neighbouring edges are tested too. Their shared point makes a turn zero, so they pass unless one
// folds back over the other, as in (0,0), (4,0), (2,0). The modulo adds the closing edge.
bool BoundaryCrossesItself(const FloorPlanPoint* p, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = i + 1; j < n; ++j)
      if (EdgesCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return true;
  return false;
}

// Twice the signed area in grid steps: positive for a counter-clockwise boundary.
int64_t SignedArea2(const FloorPlanPoint* p, int32_t n) {
  // Sums the cross products of successive points. The square (0,0), (1,0), (1,1), (0,1) gives 0 +
  // 1 + 1 + 0 = 2, twice its area; in the opposite order it gives -2.
  int64_t sum = 0;
  for (int32_t i = 0; i < n; ++i) {
    const FloorPlanPoint& a = p[i];
    const FloorPlanPoint& b = p[(i + 1) % n];
    sum += int64_t(a.gridX) * b.gridY - int64_t(b.gridX) * a.gridY;
  }
  return sum;
}

}  // namespace

// The offset 16 is the left edge of the square drawn around pixel 20, so a click anywhere on a
// square finds its point. Pixel (47, 300) gives gx = 31 / 10 = 3 and gy = 60 - 28 = 32. When the
// result is false, the outputs are not written.
bool DelPlanPointAt(int32_t px, int32_t py, int32_t* gx, int32_t* gy) {
  if (!(px > 16 && px < 746 && py > 16 && py < 635)) return false;
  *gx = (px - 16) / 10;
  *gy = 60 - (py - 16) / 10;
  return true;
}

plat::Point DelPlanPixel(int32_t gx, int32_t gy) {
  return {10 * gx + 20, 620 - 10 * gy};
}

void PaintFloorPlanFrame(plat::Dc& dc) {
  PaintFloorPlanFrame(dc, DelViewFit{});
}

void PaintFloorPlanFrame(plat::Dc& dc, const DelViewFit& fit) {
  const plat::Point topLeft = fit.At(5, 5), bottomRight = fit.At(755, 635);
  dc.Rectangle(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
  const plat::Pen pen = dc.SelectPen(SharedGdiObjects.PenGrey1);
  // Grid points 10 layout pixels apart: every k-th keeps its square, k the least for which
  // 10 k layout pixels come out at least 10 pixels.
  const auto stride = [](int32_t size, int32_t layout) {
    // If the fit is 40% of the layout width, k = 3 is the first to reach it (1.2), so the step is
    // 30 layout pixels, or 12 on screen. The cap of 60 ends the loop when the size is zero.
    int32_t k = 1;
    while (k < 60 && int64_t(k) * size < layout) ++k;
    return 10 * k;
  };
  const int32_t stepX = stride(fit.width, kDelViewWidth);
  const int32_t stepY = stride(fit.height, kDelViewHeight);
  // Steps are in layout pixels and start at grid point (0, 0), bottom left, so that corner keeps
  // its square at each stride.
  for (int32_t x = 20; x <= 740; x += stepX)
    for (int32_t y = 620; y >= 20; y -= stepY) {
      const plat::Point p = fit.At(x, y);
      dc.Rectangle(p.x - 4, p.y - 4, p.x + 5, p.y + 5);
    }
  dc.SelectPen(pen);
}

void PaintFloorPlanEdges(plat::Dc& dc) {
  if (DelModel == nullptr) return;
  const DelModelRecord& d = *DelModel;
  const int32_t count = std::clamp(d.floorPointCount, 0, kDelMaxPoints);
  const plat::Pen pen = dc.SelectPen(SharedGdiObjects.PenBlack1);
  for (int32_t i = 0; i + 1 < count; ++i) {
    const plat::Point a = DelPlanPixel(d.floorPoints[i].gridX, d.floorPoints[i].gridY);
    const plat::Point b = DelPlanPixel(d.floorPoints[i + 1].gridX, d.floorPoints[i + 1].gridY);
    dc.MoveTo(a.x, a.y);
    dc.LineTo(b.x, b.y);
  }
  // The closing edge is not stored as a point; it follows from the state alone.
  if (count > 0 && (d.modelState == 2 || d.modelState == 3 || d.modelState == 4)) {
    const plat::Point a = DelPlanPixel(d.floorPoints[count - 1].gridX, d.floorPoints[count - 1].gridY);
    const plat::Point b = DelPlanPixel(d.floorPoints[0].gridX, d.floorPoints[0].gridY);
    dc.MoveTo(a.x, a.y);
    dc.LineTo(b.x, b.y);
  }
  dc.SelectPen(pen);
  const plat::Brush brush = dc.SelectBrush(SharedGdiObjects.ColourRampBrushes[10]);  // yellow
  for (int32_t i = 0; i < count; ++i) {
    const plat::Point p = DelPlanPixel(d.floorPoints[i].gridX, d.floorPoints[i].gridY);
    dc.Rectangle(p.x - 4, p.y - 4, p.x + 5, p.y + 5);
    char text[16];
    // The number drawn is the table index, the same one that "Insert After Node" expects.
    std::snprintf(text, sizeof text, "%d", i);
    dc.TextOut(p.x + 5, p.y - 7, text);
  }
  dc.SelectBrush(brush);
}

void PaintDelFloorPlan(plat::Hwnd, plat::Dc& dc) {
  PaintFloorPlanFrame(dc);
  PaintFloorPlanEdges(dc);
}

void EditFloorPlan(plat::Message message, plat::LParam lParam) {
  if (DelModel == nullptr) return;
  const bool move = message == plat::Msg::MouseMove;
  if (!move && message != plat::Msg::LButtonDown) return;
  int32_t gx = 0, gy = 0;
  if (!DelPlanPointAt(plat::LowSigned(uintptr_t(lParam)), plat::HighSigned(uintptr_t(lParam)), &gx,
                      &gy))
    return;
  if (move) {
    SetPlanTitle("%s, X=%.2f[m] Y=%.2f[m]", gx, gy);
    return;
  }
  DelModelRecord& d = *DelModel;
  // Tested after the move branch, so the title still follows the mouse while presses are refused.
  if (d.modelState == 4) {
    WarnFromFrame(kModesCalculated);
    return;
  }
  // The mode is a float, but 1, 2 and 3 are exact in it, so equality works. Another value leaves
  // the polygon alone.
  if (d.nodeEditMode == kDelAddNode)
    AddPoint(d, gx, gy);
  else if (d.nodeEditMode == kDelDeleteNode)
    DeletePoint(d, gx, gy);
  else if (d.nodeEditMode == kDelInsertNode)
    InsertPoint(d, gx, gy);
}

// Below 3 points nothing is written. From 3 on, the record's drawing coordinates and the mesher's
// polygon and edges are replaced before the tests, so they have changed even when the boundary is
// refused.
int32_t CheckFloorPlanBoundary() {
  if (DelModel == nullptr) return 1;
  DelModelRecord& d = *DelModel;
  const int32_t n = std::clamp(d.floorPointCount, 0, kDelMaxPoints);
  if (n < 3) return 1;
  SeedDelRandom();
  for (int32_t i = 0; i < n; ++i) {
    FloorPlanPoint& p = d.floorPoints[i];
    p.drawX = float(10 * p.gridX);
    // The scatter is tiny against the 10 units of a grid step: a draw of 26384 moves the point by
    // 0.001. Points on one grid row thus get slightly different y values, while the tests below
    // use the unscattered integer grid.
    p.drawY = float(10.0 * p.gridY + (DelRandom() - 16384) * 1e-7);
    DelMesh.polygon[i] = {p.drawX, p.drawY, 0.0f, 0, 0};
  }
  DelMesh.state.nodeCount = n;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t j = (i + 1) % n;
    // Each edge holds copies of its end points, so the whole polygon has to be filled first; the
    // last edge leads back to point 0.
    DelMesh.polygonEdges[i] = {i, j, DelMesh.polygon[i], DelMesh.polygon[j]};
  }
  DelMesh.polygonEdgeCount = n;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = i + 1; j < n; ++j)
      if (Same(d.floorPoints[i], d.floorPoints[j].gridX, d.floorPoints[j].gridY))
        return WarnFromFrame(kDuplicates);
  // Runs after the duplicate test because an edge of no length has zero turns against every point
  // and would be judged as lying on one line with any edge.
  if (BoundaryCrossesItself(d.floorPoints, n)) return WarnFromFrame(kCrossing);
  // Comes last because the sign of the area gives a direction only for a boundary that does not
  // cross itself; the lobes of a figure eight can cancel out. Zero is refused as well.
  if (SignedArea2(d.floorPoints, n) <= 0) return WarnFromFrame(kClockwise);
  return 0;
}

// Without a model record the mesh counts are still cleared and the views repainted. With a null dc
// only the drawing of the frame is left out.
int32_t ResetDelModel(plat::Dc* dc) {
  ClearDelMeshCounts();
  if (DelModel != nullptr) {
    DelModelRecord& d = *DelModel;
    std::fill(std::begin(d.floorPoints), std::end(d.floorPoints), FloorPlanPoint{});
    d.floorPointCount = 0;
    CopyFieldText(d.gridSizeXText, "0.20");
    CopyFieldText(d.gridSizeYText, "0.25");
    CopyFieldText(d.gridSizeZText, "0.55");
    // Returning to state 0 is what lets the plan be edited again after the modes were calculated.
    d.modelState = 0;
    d.meshResolution = 0;
    d.insertAfterNode = 0;
    // Each two-dimensional table is filled as one run from its first element, so the count must
    // match its rows times columns.
    std::fill(&d.savedShapes[0][0], &d.savedShapes[0][0] + kRoomSavedShapes * kRoomNodeSlots, 0.0f);
    std::fill(&d.floorTriangles[0][0], &d.floorTriangles[0][0] + kDelTriangleRows * 6, 0.0f);
    std::fill(&d.wedgeNodes[0][0], &d.wedgeNodes[0][0] + kDelTriangleRows * 6, 0.0f);
    // The results over the model limits: every node row and element row a mesh can use.
    const RoomMatrixStore& s = RoomMatrices;
    // The store may have more rows than nodeValues has entries, so the smaller number limits the
    // fill.
    const int32_t rows = std::min(s.rows, kDelNodeEntries);
    ClearRoomMatrixCorner(s.rows, s.elements);
    if (s.elementNodes != nullptr)
      for (int32_t e = 0; e < s.elements; ++e)
        if (s.elementNodes[e] != nullptr) std::fill(s.elementNodes[e], s.elementNodes[e] + 8, 0);
    std::fill(d.nodeValues, d.nodeValues + rows, -999.0f);
    FillTexts(d.modeRows, "***");
    d.elementCount = 0;
    d.nodeCount = 0;
  }
  if (dc != nullptr) PaintFloorPlanFrame(*dc);
  // The views show the model as it now stands: no mesh.
  InvalidateIfOpen(kWinDelaunayFloorMesh);
  InvalidateIfOpen(kWinDelaunayModes);
  return 0;
}

}  // namespace kv
