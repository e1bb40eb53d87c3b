/*
 * Draws small pictures of enclosure types, built from a few shared pieces: boxes, tubes, thin
 * lines, captions and drivers. Each public sketch starts, directly or through a simpler sketch it
 * builds on, by clearing the picture area, and then paints from back to front, so the order of
 * calls decides what covers what. The pieces leave their pen, brush or font selected, and the
 * sketches hold a KeptSelections so that the caller's choices come back. DrawEnclosureSketches
 * picks the sketches to draw from an array of flags.
 */
#include "enclosure/screens/enclosure_sketches.h"

#include <cstring>

#include "enclosure/solver/enclosure_curve_store.h"
#include "platform/dc_selections.h"

namespace kv {

namespace {

using plat::Point;

constexpr plat::Pen kBoxPen = plat::SolidPen(2, kSketchBoxPen);
constexpr plat::Pen kThinPen = plat::SolidPen(1, plat::Rgb(0, 0, 0));
constexpr plat::Brush kBackgroundBrush = plat::SolidBrush(kSketchBackground);
constexpr plat::Brush kBoxBrush = plat::SolidBrush(kSketchBoxFill);
constexpr plat::Brush kMagnetBrush = plat::SolidBrush(kSketchMagnet);
constexpr plat::Brush kConeBrush = plat::SolidBrush(kSketchCone);
constexpr plat::Brush kTubeBrush = plat::SolidBrush(kSketchTube);

plat::Font CaptionFont() {
  plat::Font f{};
  std::strcpy(f.face, "Helv");
  f.height = 6;
  f.width = 4;
  f.weight = 100;
  return f;
}

// Covers the whole picture area, outlined with whatever pen is selected at the time. It erases
// everything drawn before, so it has to come first in a sketch.
void Clear(plat::Dc& dc) {
  const plat::Brush old = dc.SelectBrush(kBackgroundBrush);
  dc.Rectangle(1, 1, 100, 60);
  dc.SelectBrush(old);
}

// Leaves the box pen and brush selected, as the other pieces do with theirs; the calling sketch
// has to restore them.
void Box(plat::Dc& dc, int32_t l, int32_t t, int32_t r, int32_t b) {
  dc.SelectPen(kBoxPen);
  dc.SelectBrush(kBoxBrush);
  dc.RoundRect(l, t, r, b, 2, 2);
}

void Tube(plat::Dc& dc, int32_t l, int32_t t, int32_t r, int32_t b) {
  dc.SelectPen(kThinPen);
  dc.SelectBrush(kTubeBrush);
  dc.Rectangle(l, t, r, b);
}

void ThinLine(plat::Dc& dc, std::initializer_list<Point> points) {
  dc.SelectPen(kThinPen);
  dc.Polyline(points.begin(), int32_t(points.size()));
}

void Caption(plat::Dc& dc, int32_t x, int32_t y, const char* text) {
  dc.SelectFont(CaptionFont());
  dc.TextOut(x, y, text);
}

// A driver: the magnet rectangle and the two cone halves, all relative to (x, y).
struct DriverShape {
  // Left, top, right and bottom of the magnet, as offsets from the sketch origin.
  int32_t magnet[4];
  Point upper[4];
  Point lower[4];
};

void Driver(plat::Dc& dc, int32_t x, int32_t y, const DriverShape& d) {
  dc.SelectPen(kThinPen);
  dc.SelectBrush(kMagnetBrush);
  dc.RoundRect(x + d.magnet[0], y + d.magnet[1], x + d.magnet[2], y + d.magnet[3], 2, 2);
  dc.SelectBrush(kConeBrush);
  // The two halves share an edge along the driver's axis. Each is moved into a local array first,
  // so the shape itself stays relative and can be reused at another origin.
  for (const Point* half : {d.upper, d.lower}) {
    Point p[4];
    for (int32_t i = 0; i < 4; ++i) p[i] = {x + half[i].x, y + half[i].y};
    dc.Polygon(p, 4);
  }
}

// The driver on the right wall of a box at x .. x+30; `down` lowers it.
DriverShape RightWallDriver(int32_t dx, int32_t down) {
  return {{15 + dx, 8 + down, 22 + dx, 23 + down},
          {{21 + dx, 10 + down}, {28 + dx, 4 + down}, {28 + dx, 15 + down}, {21 + dx, 15 + down}},
          {{21 + dx, 15 + down}, {28 + dx, 15 + down}, {28 + dx, 25 + down}, {21 + dx, 19 + down}}};
}

// The sealed pieces without the caption.
void SealedPieces(plat::Dc& dc, int32_t x, int32_t y) {
  Clear(dc);
  Box(dc, x, y + 2, x + 30, y + 50);
  Driver(dc, x, y, RightWallDriver(0, 0));
}

// The front chamber and vent of the two-chamber boxes.
void FrontChamber(plat::Dc& dc, int32_t x, int32_t y) {
  // Starts one pixel before the rear box ends, so the two walls merge into one partition, and
  // still leaves the cone, which ends at x + 28, uncovered.
  Box(dc, x + 29, y + 2, x + 59, y + 50);
}

// The middle and rear chambers, floor tube and second driver of BP4 and BP5; `outerTubes`
// adds the tubes through both outer walls.
void ThreeChambers(plat::Dc& dc, int32_t x, int32_t y, bool outerTubes) {
  // Has to come first, because it clears the area; it also supplies the left chamber with its
  // driver and "Rear" caption. The selections are kept only afterwards, as the sealed sketch looks
  // after its own.
  DrawSealedBoxSketch(dc, x, y);
  const plat::KeptSelections keep(dc);
  dc.SelectPen(kBoxPen);
  dc.SelectBrush(kBoxBrush);
  dc.Rectangle(x + 29, y + 2, x + 59, y + 50);
  Box(dc, x + 58, y + 2, x + 89, y + 50);
  Tube(dc, x + 41, y + 37, x + 48, y + 50);
  if (outerTubes) {
    Tube(dc, x, y + 28, x + 15, y + 34);
    Tube(dc, x + 74, y + 28, x + 89, y + 34);
  }
  // Mirrors the first driver: the cone opens to the left at the partition and the magnet stands in
  // the right chamber. It is drawn after both boxes, whose fill would otherwise cover it.
  Driver(dc, x, y,
         {{67, 8, 75, 23},
          {{59, 3}, {67, 10}, {67, 15}, {59, 15}},
          {{59, 15}, {67, 15}, {67, 20}, {59, 26}}});
  Caption(dc, x + 32, y + 20, "Front");
  Caption(dc, x + 62, y + 35, "Rear");
}

// BP1 and BP2: the sealed sketch, the front chamber with its vent; BP2 vents the rear too.
void TwoChambers(plat::Dc& dc, int32_t x, int32_t y, bool rearTube) {
  // The sealed sketch clears the area, so the front chamber and tubes can only be added after it.
  DrawSealedBoxSketch(dc, x, y);
  const plat::KeptSelections keep(dc);
  FrontChamber(dc, x, y);
  if (rearTube) Tube(dc, x, y + 28, x + 15, y + 34);
  Tube(dc, x + 44, y + 28, x + 59, y + 34);
  Caption(dc, x + 32, y + 35, "Front");
}

// The dimension lines of the dipoles.
void DipoleDimensions(plat::Dc& dc, int32_t x, int32_t y, int32_t lengthEnd, int32_t labelX,
                      const char* label) {
  // The upright line measures the height between the boards and the level one runs from the open
  // left side to lengthEnd, which the caller sets to stop short of its wall or board.
  ThinLine(dc, {{x - 21, y + 4}, {x - 21, y + 48}});
  Caption(dc, x - 19, y + 20, "W");
  ThinLine(dc, {{x - 19, y + 45}, {x + lengthEnd, y + 45}});
  Caption(dc, x + labelX, y + 30, label);
}

}  // namespace

int32_t DrawSealedBoxSketch(plat::Dc& dc, int32_t x, int32_t y) {
  const plat::KeptSelections keep(dc);
  SealedPieces(dc, x, y);
  Caption(dc, x + 3, y + 35, "Rear");
  return 0;
}

int32_t DrawVentedBoxSketch(plat::Dc& dc, int32_t x, int32_t y) {
  const plat::KeptSelections keep(dc);
  SealedPieces(dc, x, y);
  // Lies against the right wall below the driver, whose cone ends at y + 25.
  Tube(dc, x + 15, y + 28, x + 30, y + 34);
  Caption(dc, x + 3, y + 35, "Rear");
  return 0;
}

int32_t DrawPassiveRadiatorSketch(plat::Dc& dc, int32_t x, int32_t y) {
  const plat::KeptSelections keep(dc);
  SealedPieces(dc, x, y);
  // An open line bulging inward from the right wall, below the driver.
  ThinLine(dc, {{x + 29, y + 28}, {x + 25, y + 30}, {x + 25, y + 40}, {x + 30, y + 42}});
  Caption(dc, x + 3, y + 35, "Rear");
  return 0;
}

int32_t DrawTLineSketch(plat::Dc& dc, int32_t x, int32_t y) {
  const plat::KeptSelections keep(dc);
  SealedPieces(dc, x, y);
  // The inner partition runs left from the right wall and then down, stopping at y + 38, so a
  // passage stays open above the floor at y + 50.
  ThinLine(dc, {{x + 29, y + 27}, {x + 15, y + 27}, {x + 15, y + 38}});
  Tube(dc, x + 26, y + 29, x + 30, y + 48);
  Caption(dc, x + 2, y + 35, "Rear");
  return 0;
}

int32_t DrawHornSketch(plat::Dc& dc, int32_t x, int32_t y) {
  const plat::KeptSelections keep(dc);
  // Taken before any piece changes the selection, because the mouth of the horn is drawn with the
  // caller's own pen and brush.
  const plat::Pen defaultPen = dc.CurrentPen();
  const plat::Brush defaultBrush = dc.CurrentBrush();
  Clear(dc);
  Box(dc, x, y + 2, x + 30, y + 50);
  Box(dc, x + 29, y + 2, x + 71, y + 50);
  Driver(dc, x, y, RightWallDriver(0, 10));
  // The six corners run along the upper edge to the mouth and back along the lower one, so the
  // opening widens from 10 pixels at x + 29 to 43 at x + 70.
  const Point flare[6] = {{x + 29, y + 20}, {x + 45, y + 17}, {x + 70, y + 4},
                          {x + 70, y + 47}, {x + 45, y + 34}, {x + 29, y + 30}};
  dc.SelectPen(kBoxPen);
  dc.SelectBrush(kConeBrush);
  dc.Polygon(flare, 6);
  dc.SelectPen(defaultPen);
  dc.SelectBrush(defaultBrush);
  // Drawn last, over the right end of the flare and the wall of the box.
  dc.Rectangle(x + 69, y + 4, x + 72, y + 47);
  Caption(dc, x + 3, y + 35, "Rear");
  return 0;
}

int32_t DrawUDipoleSketch(plat::Dc& dc, int32_t x, int32_t y) {
  const plat::KeptSelections keep(dc);
  Clear(dc);
  // Four points joined by three lines leave the left side open, which forms the U.
  const Point frame[4] = {{x - 21, y + 2}, {x + 51, y + 2}, {x + 51, y + 50}, {x - 21, y + 50}};
  dc.SelectPen(kBoxPen);
  dc.Polyline(frame, 4);
  Driver(dc, x, y, RightWallDriver(21, 10));
  DipoleDimensions(dc, x, y, 48, -5, "Length");
  return 0;
}

int32_t DrawHDipoleSketch(plat::Dc& dc, int32_t x, int32_t y) {
  const plat::KeptSelections keep(dc);
  Clear(dc);
  dc.SelectPen(kBoxPen);
  // Two outer boards and one between them make the H; they are separate lines because they do not
  // form one path.
  const Point boards[3][2] = {{{x - 21, y + 2}, {x + 51, y + 2}},
                              {{x + 21, y + 2}, {x + 21, y + 50}},
                              {{x - 21, y + 50}, {x + 51, y + 50}}};
  for (const auto& line : boards) dc.Polyline(line, 2);
  // The cone ends at x + 19, just left of the middle board at x + 21.
  Driver(dc, x, y,
         {{5, 18, 13, 33},
          {{12, 20}, {19, 14}, {19, 25}, {12, 25}},
          {{12, 25}, {19, 25}, {19, 35}, {12, 29}}});
  DipoleDimensions(dc, x, y, 18, -10, "L");
  return 0;
}

int32_t DrawBP1Sketch(plat::Dc& dc, int32_t x, int32_t y) {
  TwoChambers(dc, x, y, false);
  return 0;
}

int32_t DrawBP2Sketch(plat::Dc& dc, int32_t x, int32_t y) {
  TwoChambers(dc, x, y, true);
  return 0;
}

int32_t DrawBP3Sketch(plat::Dc& dc, int32_t x, int32_t y) {
  // Built on the vented sketch, so the rear vent is already there and only the front chamber is
  // added.
  DrawVentedBoxSketch(dc, x, y);
  const plat::KeptSelections keep(dc);
  FrontChamber(dc, x, y);
  Tube(dc, x + 44, y + 28, x + 59, y + 34);
  Caption(dc, x + 32, y + 35, "Front");
  return 0;
}

int32_t DrawBP4Sketch(plat::Dc& dc, int32_t x, int32_t y) {
  ThreeChambers(dc, x, y, false);
  return 0;
}

int32_t DrawBP5Sketch(plat::Dc& dc, int32_t x, int32_t y) {
  ThreeChambers(dc, x, y, true);
  return 0;
}

int32_t DrawTLVentedSketch(plat::Dc& dc, int32_t x, int32_t y) {
  DrawSealedBoxSketch(dc, x, y);
  const plat::KeptSelections keep(dc);
  FrontChamber(dc, x, y);
  Tube(dc, x + 44, y + 28, x + 59, y + 34);
  Tube(dc, x - 1, y + 29, x + 3, y + 48);
  // This partition turns upward at x + 13, which keeps it clear of the magnet that begins at x +
  // 15.
  ThinLine(dc, {{x + 29, y + 27}, {x + 13, y + 27}, {x + 13, y + 15}});
  Caption(dc, x + 32, y + 35, "Front");
  return 0;
}

// typeFlags is indexed by type and must reach the highest type in the table. Each sketch clears
// the area before drawing, so when several flags are set only the last matching row stays visible;
// with none set the area is left blank.
void DrawEnclosureSketches(plat::Dc& dc, const int32_t* typeFlags) {
  using Routine = int32_t (*)(plat::Dc&, int32_t, int32_t);
  static constexpr struct {
    int32_t type;
    Routine draw;
    // The origin depends on the width of the sketch, so that each fits the cleared area up to x =
    // 100: BP4 and BP5 reach x + 89 and start at 7, ending at 96, while the dipoles extend 21 to
    // the left of 35.
    int32_t x;
  } kOrder[] = {
      {kTypeSealed, DrawSealedBoxSketch, 35},      {kTypeVented, DrawVentedBoxSketch, 35},
      {kTypePassiveRadiator, DrawPassiveRadiatorSketch, 35},
      {kTypeTLine, DrawTLineSketch, 35},           {kTypeBP1, DrawBP1Sketch, 15},
      {kTypeBP2, DrawBP2Sketch, 15},               {kTypeBP3, DrawBP3Sketch, 15},
      {kTypeTLVented, DrawTLVentedSketch, 15},     {kTypeHorn, DrawHornSketch, 12},
      {kTypeBP4, DrawBP4Sketch, 7},                {kTypeBP5, DrawBP5Sketch, 7},
      {kTypeUDipole, DrawUDipoleSketch, 35},       {kTypeHDipole, DrawHDipoleSketch, 35},
  };
  Clear(dc);
  for (const auto& row : kOrder)
    if (typeFlags[row.type] != 0) row.draw(dc, row.x, 5);
}

}  // namespace kv
