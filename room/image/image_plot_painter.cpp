// Painters of the image method's analyser plot and room sketch.
#include "room/image/image_plot_painter.h"

#include <cstdio>
#include <cstring>

#include "baffle/baffle_sketch_painter.h"
#include "room/image/image_curves.h"
#include "room/image/room_image_model.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"

namespace kv {

namespace {

// Paints the analyser plot and the room sketch from shared state, keeping none of its own.
// DrawImageMethodPlot passes one scale to grid and labels, while DrawImageMethodCurves makes its
// own from the same inputs and so can also be called alone. For the sketch, Project turns a
// position into pixel offsets, from which the symbols and their guide lines are placed. The
// drawing helpers leave their pens selected; the two picture functions put the old ones back.
constexpr plat::Colour kGridDot = plat::Rgb(0, 128, 0);
constexpr char kPlotTitle[] = "SPL / Phase vs. Frequency";
constexpr int32_t kDbLabels = 19;
constexpr int32_t kFrequencyLines = 20;
constexpr int32_t kDbLabelChars = 4;

void Text(plat::Dc& dc, int32_t x, int32_t y, const char* text) {
  dc.TextOut(x, y, text);
}

void Line(plat::Dc& dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
}

void DrawGrid(plat::Dc& dc, const ImagePlotScale& s) {
  for (int32_t i = 1; i <= 17; ++i) {
    const int32_t y = int32_t(20 + i * s.division);
    for (int32_t x = 60; x < s.width - 20; x += 2) dc.SetPixel(x, y, kGridDot);
  }
  for (int32_t i = 0; i < kFrequencyLines; ++i) {
    // Twenty steps of 10 Hz across the span, in line with the curves: i = 10 is 110 Hz, which is
    // also point j = 375, and with a span of 720 both lie at x = 420.
    const int32_t x = 60 + i * s.span / kFrequencyLines;
    for (int32_t y = 19; y < s.height - 22; y += 2) dc.SetPixel(x, y, kGridDot);
  }
}

void DrawScales(plat::Dc& dc, const ImagePlotScale& s) {
  char text[32];
  for (int32_t i = 0; i < kDbLabels; ++i) {
    // Row 7 carries the centre value: with centre 90 and resolution 10 the labels run from 160
    // down to -20.
    const double value = 7.0 * s.resolution + s.centre - double(i) * s.resolution;
    std::snprintf(text, sizeof text, "%.0f", value);
    dc.TextOut(13, int32_t(10 + i * s.division), text,
               int32_t(strnlen(text, kDbLabelChars)));
  }
  Text(dc, 13, s.height - 15, "dB");
  for (int32_t i = 0; i < kFrequencyLines; ++i) {
    std::snprintf(text, sizeof text, "%d", 10 + 10 * i);
    Text(dc, 60 + i * s.span / kFrequencyLines, s.height - 15, text);
  }
  // Stands at 60 + span, the place a 210 Hz label would take.
  Text(dc, s.width - 20, s.height - 15, "Hz");
}

// Where a point of the room appears in the sketch: (125 + a, 99 + b), with px, py, pz the
// pixel lengths along the three axes.
struct SketchPoint {
  float px, py, pz;
  int32_t a, b;
};

// Y runs obliquely down and left, so it shifts both offsets. For (4, 2, 1) the lengths are 50,
// 28.5 and 25, giving a = 29 and b = -4 after truncation towards zero, hence the sketch point
// (154, 95).
SketchPoint Project(const float p[3]) {
  SketchPoint s{};
  s.px = 12.5f * p[0];
  s.py = 14.25f * p[1];
  s.pz = 25.0f * p[2];
  s.a = int32_t(double(s.px) - 0.707 * double(s.py));
  s.b = int32_t(0.707 * double(s.py) - double(s.pz));
  return s;
}

// Lines from a point down to the floor, back to the plane X = 0 and along Y to the plane Y = 0.
void ProjectionLines(plat::Dc& dc, const SketchPoint& s) {
  // Each guide needs a positive length, so a point on the floor or on a wall plane gets none along
  // that axis. The caller selects the pen.
  if (s.pz > 0.0f) Line(dc, 122 + s.a, 101 + s.b, 122 + s.a, int32_t(float(101 + s.b) + s.pz));
  if (s.px > 0.0f) Line(dc, 122 + s.a, 101 + s.b, int32_t(float(122 + s.a) - s.px), 101 + s.b);
  // At Y = 0 the offsets reduce to px and -pz, so the end point comes straight from the lengths.
  if (s.py > 0.0f) Line(dc, 123 + s.a, 101 + s.b, int32_t(125.0f + s.px), int32_t(101.0f - s.pz));
}

void DrawSketchAxes(plat::Dc& dc) {
  Line(dc, 125, 99, 125, 23);
  Text(dc, 122, 11, "Z [m]");
  Line(dc, 125, 99, 280, 99);
  Text(dc, 260, 102, "X [m]");
  Line(dc, 125, 99, 55, 169);
  Text(dc, 25, 162, "Y [m]");
  static constexpr const char* kXLabels[] = {"2", "4", "6", "8", "10", "12"};
  for (int32_t k = 0; k < 6; ++k) {
    // 25 pixels per 2 m, matching the 12.5 per metre in Project; the fixed ticks of all three axes
    // must change together with its factors.
    const int32_t x = 150 + 25 * k;
    Line(dc, x, 97, x, 101);
    Text(dc, x - 3, 84, kXLabels[k]);
  }
  static constexpr int32_t kZTicks[] = {74, 49, 24};
  static constexpr int32_t kZLabelRows[] = {73, 45, 20};
  static constexpr const char* kZLabels[] = {"1", "2", "3"};
  for (int32_t k = 0; k < 3; ++k) {
    Line(dc, 123, kZTicks[k], 127, kZTicks[k]);
    Text(dc, 110, kZLabelRows[k], kZLabels[k]);
  }
  static constexpr const char* kYLabels[] = {"2", "4", "6"};
  for (int32_t i = 0; i < 3; ++i) {
    Line(dc, 103 - 20 * i, 119 + 20 * i, 107 - 20 * i, 119 + 20 * i);
    Text(dc, 90 - 20 * i, 115 + 20 * i, kYLabels[i]);
  }
  DrawRoomSketchWallLabels(dc);
}

void DrawSpeaker(plat::Dc& dc, const SketchPoint& s) {
  const SharedGdiSet& g = SharedGdiObjects;
  dc.SelectPen(g.PenRed1);
  ProjectionLines(dc, s);
  dc.SelectPen(g.PenBlack1);
  // Four outlines, each a pixel further left and down, follow the Y axis to give the cabinet
  // depth. The circles below sit on the last one, which spans 122 + a to 137 + a.
  for (int32_t k = 0; k <= 3; ++k)
    dc.Rectangle(125 + s.a - k, 99 + s.b + k, 140 + s.a - k, 77 + s.b + k);
  dc.SelectPen(g.PenRed1);
  dc.Ellipse(124 + s.a, 89 + s.b, 135 + s.a, 100 + s.b);
  dc.Ellipse(127 + s.a, 82 + s.b, 132 + s.a, 87 + s.b);
}

void DrawMicrophone(plat::Dc& dc, const SketchPoint& m) {
  dc.SelectPen(SharedGdiObjects.PenBlue1);
  Text(dc, 124 + m.a, 97 + m.b, "M");
  dc.Ellipse(120 + m.a, 100 + m.b, 124 + m.a, 104 + m.b);
  ProjectionLines(dc, m);
}

}  // namespace

int32_t DrawImageMethodCurves(plat::Dc& dc) {
  if (ImageMethodCurveStore == nullptr || ImageMethodLegends == nullptr) return 0;
  const ImagePlotScale scale = CurrentImagePlotScale();
  const plat::Font old = dc.SelectFont(SharedGdiObjects.FontHelv);
  // Ascending order, so where curves cross the higher slot is drawn on top.
  for (int32_t slot = 0; slot < kImageCurveBuffers; ++slot)
    if (ImageMethodCurveStore[slot][kImageUsedWord] == 1.0f) DrawImageCurve(dc, scale, slot);
  dc.SelectFont(old);
  return 0;
}

int32_t DrawImageMethodPlot(plat::Dc& dc) {
  // Changes RoomImage as a side effect: nothing drawn here reads the positions, but the sketch and
  // the distance tables do.
  RefreshRoomPositions();
  const ImagePlotScale s = CurrentImagePlotScale();
  const SharedGdiSet& g = SharedGdiObjects;
  const plat::Pen oldPen = dc.SelectPen(g.PenBlue2);
  // Brush and font are only noted here, as they are replaced further down, the font twice.
  const plat::Brush oldBrush = dc.CurrentBrush();
  const plat::Font oldFont = dc.CurrentFont();
  const plat::BkMode oldMode = dc.SetBkMode(plat::BkMode::Transparent);
  dc.Rectangle(59, 18, s.width - 19, s.height - 20);
  DrawGrid(dc, s);
  const int32_t middle = s.width / 2;
  dc.SelectBrush(g.BrushYellow);
  dc.RoundRect(middle - 120, 1, middle + 135, 21, 15, 15);
  dc.SelectFont(g.FontSystem);
  Text(dc, middle - 80, 2, kPlotTitle);
  dc.SelectFont(g.FontHelv);
  DrawScales(dc, s);
  DrawImageMethodCurves(dc);
  dc.SetBkMode(oldMode);
  dc.SelectFont(oldFont);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
  return 0;
}

int32_t DrawRoomViews(plat::Dc& dc) {
  const SharedGdiSet& g = SharedGdiObjects;
  const plat::Pen oldPen = dc.SelectPen(g.PenBlack1);
  const plat::Font oldFont = dc.SelectFont(g.FontHelv);
  const plat::BkMode oldMode = dc.SetBkMode(plat::BkMode::Transparent);
  dc.Rectangle(-1, -1, 291, 234);
  DrawSketchAxes(dc);
  // Uses the positions as they stand in RoomImage; unlike the plot, the sketch does not refresh
  // them.
  DrawSpeaker(dc, Project(RoomImage.speaker));
  DrawMicrophone(dc, Project(RoomImage.microphone));
  dc.SetBkMode(oldMode);
  dc.SelectFont(oldFont);
  dc.SelectPen(oldPen);
  return 0;
}

void PaintImageMethodAnalyser(plat::Hwnd, plat::Dc& dc) {
  DrawImageMethodPlot(dc);
}

}  // namespace kv
