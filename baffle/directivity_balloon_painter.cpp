// Balloon geometry and painting. A point of level L (offset included) lies at radius 4 (L + 40)
// in the direction of its angles, the on-axis direction along +z; its y and z are mirrored
// before the rotation. Dots are painted band by band from the faintest to the loudest, so the
// loudest lie on top; points 38 dB or more below the maximum are not drawn.
#include "baffle/directivity_balloon_painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "baffle/driver_outline_painter.h"
#include "baffle/front_panel_state.h"
#include "crossover/solver/cad_plot_settings.h"
#include "records/record_text.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"

namespace kv {

// Data runs through these arrays in one direction: a paint reads the level grid, fills
// BalloonPoints from it, projects those into BalloonScreenPoints and draws dots from the screen
// points alone. The two work arrays are global and overwritten by every paint, so two paints must
// not overlap.
float DirectivityBalloonGrid[kBalloonAngles][kBalloonAngles] = {};
float BalloonPoints[kBalloonAngles][kBalloonAngles][4] = {};
float BalloonScreenPoints[kBalloonAngles][kBalloonAngles][4] = {};

namespace {

constexpr double kPi = 3.141592653589793;
// Band 37 is the last one painted. It lies past the 37 ramp colours (0..36), so it comes out
// black.
constexpr int32_t kLastBand = 37;

int32_t g_drawings = 0;
// Band of each grid point, worked out once per paint so that the many dot passes only compare a
// byte.
int8_t g_band[kBalloonAngles][kBalloonAngles];

// sin and cos of (angle - 90) degrees for the 181 grid angles.
struct AngleTable {
  std::array<double, kBalloonAngles> s, c;
  AngleTable() {
    for (int32_t i = 0; i < kBalloonAngles; ++i) {
      s[size_t(i)] = std::sin((i - 90) * kPi / 180.0);
      c[size_t(i)] = std::cos((i - 90) * kPi / 180.0);
    }
  }
};
const AngleTable& Angles() {
  static const AngleTable table;
  return table;
}

struct BalloonView {
  RotationMatrix r;
  float cx, cy, vd;
  ProjectedPoint Project(float x, float y, float z) const {
    return ProjectPoint(r, x, -y, -z, cx, cy, vd);
  }
};

// Four radius units make one decibel, so d is the level below the maximum in dB and the band is
// its whole part: rMax 160 and r 150 give 2.5, band 2. The test is written as a negation so that a
// NaN fails it and gets 99, a band no pass visits.
int32_t BandOf(float rMax, float r) {
  const float d = (rMax - r) / 4.0f;
  if (!(d > -2.0f && d < 100.0f)) return 99;  // beyond the key (and not a number)
  return int32_t(d);
}

plat::Pen BandPen(int32_t band) {
  return band >= 0 && band <= 36 ? plat::SolidPen(1, BalloonBandColour(band))
                                 : plat::SolidPen(1, plat::Rgb(0, 0, 0));
}

// Grid points, radii and their maximum.
float ComputeBalloonPoints(double offset) {
  // The angles act like latitude (v) and longitude (h) about the on-axis direction: at v = h = 90
  // both sines are 0 and both cosines 1, so the point is (0, 0, r). The returned maximum is the
  // zero of the band scale.
  const AngleTable& t = Angles();
  float rMax = -999.0f;
  for (int32_t v = 0; v < kBalloonAngles; ++v) {
    for (int32_t h = 0; h < kBalloonAngles; ++h) {
      float r = float((offset + DirectivityBalloonGrid[v][h] + 40.0) * 4.0);
      // A radius cannot be negative, so levels of -40 dB and below, offset included, collapse to
      // the centre; the negated test sends a NaN there too. For comparison, -10 dB gives 4 * 30 =
      // 120.
      if (!(r >= 0.0f)) r = 0.0f;
      float* p = BalloonPoints[v][h];
      p[0] = float(t.s[size_t(h)] * r * t.c[size_t(v)]);
      p[1] = float(t.s[size_t(v)] * r);
      p[2] = float(t.c[size_t(v)] * r * t.c[size_t(h)]);
      p[3] = r;
      rMax = std::max(rMax, r);
    }
  }
  return rMax;
}

// The dot passes: for each band from the last to -1, the visited region in its order, with
// the gap dots of `fillGaps`.
void PaintDots(plat::Dc& dc, float rMax) {
  const BalloonViewOptions& o = BalloonOptions;
  // The walk starts at the cut angle and runs to one edge only: towards h = 180 when the stored
  // horizontal rotation is 90 or more, otherwise towards h = 0. The columns on the other side of
  // the cut are not painted. Clamping keeps a bad option from indexing outside the grid.
  const int32_t cut = std::clamp(o.cutAngle, 0, kBalloonAngles - 1);
  const bool up = o.horizontalRotation >= 90;
  const int32_t hStep = up ? 1 : -1;
  const int32_t hEnd = up ? kBalloonAngles : -1;
  auto sp = [](int32_t v, int32_t h) { return BalloonScreenPoints[v][h]; };

  auto visit = [&](int32_t k, int32_t v, int32_t h, bool bottom) {
    if (g_band[v][h] == k) PaintBalloonDot(dc, k, sp(v, h)[0], sp(v, h)[1]);
    // Gap dots go halfway to the next point along h, along v and diagonally. They are tested in
    // every pass, even when the point itself belongs to another band.
    if (o.fillGaps != 1) return;
    const int32_t v2 = bottom ? v + 1 : v - 1;
    const int32_t h2 = h + hStep;
    // These two guards keep h2 and v2 inside the arrays. Both halves step towards row 90, which
    // therefore has no column neighbour of its own.
    const bool row = up ? h < 179 : h > 1;
    const bool column = bottom ? v < 90 : (v > 90 && v < 180);
    const float* a = sp(v, h);
    if (row) {
      const float* e = sp(v, h2);
      // The band comes from the mean radius, not from either end. With rMax 160, radii 160 (band
      // 0) and 140 (band 5) average 150, so the gap dot belongs to band 2 and is painted in that
      // pass.
      if (BandOf(rMax, (a[3] + e[3]) / 2.0f) == k)
        PaintBalloonDot(dc, k, (a[0] + e[0]) / 2.0f, (a[1] + e[1]) / 2.0f);
    }
    if (column) {
      const float* e = sp(v2, h);
      if (BandOf(rMax, (a[3] + e[3]) / 2.0f) == k)
        PaintBalloonDot(dc, k, (a[0] + e[0]) / 2.0f, (a[1] + e[1]) / 2.0f);
    }
    if (row && column) {
      const float* d = sp(v2, h2);
      if (BandOf(rMax, (a[3] + d[3]) / 2.0f) == k) {
        const float x = bottom ? (a[0] + d[0]) / 2.0f : (sp(v2, h)[0] + sp(v, h2)[0]) / 2.0f;
        const float y = bottom ? (sp(v2, h)[1] + sp(v, h2)[1]) / 2.0f : (a[1] + d[1]) / 2.0f;
        PaintBalloonDot(dc, k, x, y);
      }
    }
  };

  // Later dots cover earlier ones, so the order of k decides what stays visible. Swapping this
  // loop with the angle loops would let faint dots hide loud ones.
  for (int32_t k = kLastBand; k >= -1; --k) {
    for (int32_t h = cut; h != hEnd; h += hStep) {
      if (o.showBottom == 1)
        for (int32_t v = 0; v <= 90; ++v) visit(k, v, h, true);
      if (o.showTop == 1)
        for (int32_t v = 180; v >= 90; --v) visit(k, v, h, false);
    }
  }
}

// Everything a drawing shows, compared between calls.
struct DrawingKey {
  float a = 0, b = 0, c = 0, cx = 0, cy = 0, vd = 0;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  BalloonViewOptions options;
  std::array<char, 11> offset{};
  uint64_t grid = 0;
  friend bool operator==(const DrawingKey&, const DrawingKey&) = default;
};

// Stands in for a copy of the 131,044-byte grid in the key. It works on the raw bytes and wraps
// modulo 2^64; two grids with the same checksum count as unchanged.
uint64_t GridChecksum() {
  uint64_t hash = 1469598103934665603ull;
  const auto* bytes = reinterpret_cast<const unsigned char*>(DirectivityBalloonGrid);
  for (size_t i = 0; i < sizeof DirectivityBalloonGrid; ++i)
    hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

// There is a single kept drawing and its key does not name the window. Windows of equal client
// size and view share it, while alternating between different ones repaints each time.
struct KeptDrawing {
  bool valid = false;
  DrawingKey key;
  plat::Image image;
};
KeptDrawing& Kept() {
  static KeptDrawing kept;
  return kept;
}

}  // namespace

plat::Colour BalloonBandColour(int32_t band) {
  if (band >= 0 && band <= 18) return ColourRampColour(band);
  // The upper half runs the ramp backwards: band 19 takes step 36 and band 36 takes step 19, so
  // bands 0..36 use each step once.
  if (band >= 19 && band <= 36) return ColourRampColour(55 - band);
  return plat::Rgb(0, 0, 0);
}

std::string MeshLevelTextFault(const char* text, double* level) {
  // The +-200 dB every level of the program spans.
  return ValueTextFault("Mesh Level", text, -200.0, 200.0, "dB", level);
}

float BalloonMeshRadius() {
  // A refused text draws the mesh at its start-up 0 dB.
  const std::string text(FieldText(BalloonOptions.meshLevelText));
  double level = 0.0;
  if (!MeshLevelTextFault(text.c_str(), &level).empty()) level = 0.0;
  // Same scale as the balloon, 4 (level + 40), so the mesh can be read against levels that include
  // the plot offset. The limits are reached at -35 dB (20) and +30 dB (280).
  return std::clamp(float(level) * 4.0f + 160.0f, 20.0f, 280.0f);
}

int32_t PaintBalloonDot(plat::Dc& dc, int32_t band, float x, float y) {
  const int32_t size = BalloonOptions.dotSize;
  if (size < 1 || size > 3) return 0;
  const float s = size == 3 ? 4.0f : float(size);
  // The previous pen and brush are put back below, because the caller goes on drawing with the
  // same device context.
  const plat::Pen pen = dc.SelectPen(BandPen(band));
  const plat::Brush brush = dc.SelectBrush(plat::SolidBrush(BalloonBandColour(band)));
  dc.Rectangle(TruncPixel(x - s), TruncPixel(y - s), TruncPixel(x + s), TruncPixel(y + s));
  dc.SelectBrush(brush);
  dc.SelectPen(pen);
  return 0;
}

void PaintDirectivityBalloon(plat::Dc& dc, const plat::Rect& client, float a, float b, float c,
                             float centreX, float centreY, float viewDistance) {
  const BalloonViewOptions& o = BalloonOptions;
  const double offset = PlotOffsetDb();
  dc.FillRect(client, plat::SolidBrush(kBalloonBackground));

  const float rMax = ComputeBalloonPoints(offset);
  std::memset(BalloonScreenPoints, 0, sizeof BalloonScreenPoints);
  const BalloonView view{MakeRotationMatrix(a, b, c), centreX, centreY, viewDistance};
  const plat::Font font = dc.SelectFont(plat::SystemFont());
  dc.SetBkMode(plat::BkMode::Transparent);
  const plat::Pen axisPen = plat::SolidPen(2, plat::Rgb(0, 0, 192));

  ProjectedPoint axes[6];
  // The axes go down before the dots, so the balloon covers their inner parts. Their lengths are
  // in radius units: 200 corresponds to a level of 10 dB.
  if (o.showAxes == 1) {
    static constexpr float kAxes[6][3] = {{-200, 0, 0}, {200, 0, 0}, {0, -200, 0},
                                          {0, 200, 0},  {0, 0, -50}, {0, 0, 265}};
    for (int32_t i = 0; i < 6; ++i) axes[i] = view.Project(kAxes[i][0], kAxes[i][1], kAxes[i][2]);
    const plat::Pen pen = dc.SelectPen(axisPen);
    for (int32_t i = 0; i < 6; i += 2) {
      dc.MoveTo(TruncPixel(axes[i].sx), TruncPixel(axes[i].sy));
      dc.LineTo(TruncPixel(axes[i + 1].sx), TruncPixel(axes[i + 1].sy));
    }
    dc.SelectPen(pen);
    struct AxisLabel {
      const char* text;
      int32_t point, dx, dy;
    };
    // "+Y" belongs to the end at y = -200: rows with v below 90 have a negative y, and the
    // maximum's read-out prints them as positive 90 - v.
    static constexpr AxisLabel kLabels[5] = {{"-X", 0, -15, -8},
                                             {"+X", 1, 5, -8},
                                             {"+Y", 2, -5, 5},
                                             {"-Y", 3, -5, -20},
                                             {"+Z", 5, 5, -5}};
    for (const AxisLabel& l : kLabels)
      dc.TextOut(TruncPixel(axes[l.point].sx + float(l.dx)),
                 TruncPixel(axes[l.point].sy + float(l.dy)), l.text);
  }

  for (int32_t v = 0; v < kBalloonAngles; ++v) {
    for (int32_t h = 0; h < kBalloonAngles; ++h) {
      const float* p = BalloonPoints[v][h];
      const ProjectedPoint s = view.Project(p[0], p[1], p[2]);
      BalloonScreenPoints[v][h][0] = s.sx;
      BalloonScreenPoints[v][h][1] = s.sy;
      // The radius travels with the screen position because the gap dots need it for their own
      // band. Element 2 stays at the 0 set above.
      BalloonScreenPoints[v][h][3] = p[3];
      g_band[v][h] = int8_t(std::clamp(BandOf(rMax, p[3]), -2, 99));
    }
  }
  PaintDots(dc, rMax);

  // The dots have just covered the +Z axis, so its part from the on-axis point outwards is drawn
  // again on top. axes[5] is only filled under this same condition.
  if (o.showAxes == 1) {
    const plat::Pen pen = dc.SelectPen(axisPen);
    dc.MoveTo(TruncPixel(BalloonScreenPoints[90][90][0]),
              TruncPixel(BalloonScreenPoints[90][90][1]));
    dc.LineTo(TruncPixel(axes[5].sx), TruncPixel(axes[5].sy));
    dc.SelectPen(pen);
  }

  float lMax = -999.0f;
  int32_t vMax = 0, hMax = 0;
  for (int32_t v = 0; v < kBalloonAngles; ++v)
    for (int32_t h = 0; h < kBalloonAngles; ++h)
      if (DirectivityBalloonGrid[v][h] > lMax) {
        lMax = DirectivityBalloonGrid[v][h];
        vMax = v;
        hMax = h;
      }
  char text[96];
  std::snprintf(text, sizeof text, "Max SPL = %.1f dB, X=%d deg, Y=%d deg", offset + lMax,
                int(90 - hMax), int(90 - vMax));
  dc.TextOut(50, 10, text);

  plat::Font arial{};
  std::snprintf(arial.face, sizeof arial.face, "Arial");
  arial.height = 12;
  arial.width = 5;
  // The system font's predecessor is already held in `font`, so this return value can be dropped.
  // Arial must be selected before the widths below are measured.
  dc.SelectFont(arial);
  const int32_t height = client.Height();
  // The key's values whole ("-10.0", not "-10."), its colour boxes right of the widest.
  int32_t boxLeft = 25;
  for (int32_t i = 0; i <= kLastBand; ++i) {
    std::snprintf(text, sizeof text, "%.1f", offset + lMax - i);
    boxLeft = std::max(boxLeft, 5 + dc.TextExtent(text).cx + 2);
  }
  for (int32_t i = 0; i <= kLastBand; ++i) {
    // Steps 0..36 spread over the client height less 40 pixels: a height of 400 puts band 0 at 12,
    // band 36 at 372 and the extra band 37 at 382.
    const int32_t y = TruncPixel(float(i) * float(height - 40) / 36.0f + 12.0f);
    std::snprintf(text, sizeof text, "%.1f", offset + lMax - i);
    dc.TextOut(5, y, text);
    const plat::Pen pen = dc.SelectPen(BandPen(i));
    const plat::Brush brush = dc.SelectBrush(plat::SolidBrush(BalloonBandColour(i)));
    dc.Rectangle(boxLeft, y, boxLeft + 15, y + 10);
    dc.SelectBrush(brush);
    dc.SelectPen(pen);
  }
  dc.TextOut(5, 1, "dB");
  dc.SelectFont(font);
  dc.SetBkMode(plat::BkMode::Opaque);

  // Painted last, one pixel every two degrees, so the mesh also shows over dots that lie in front
  // of it.
  if (o.showMesh == 1) {
    const float r = BalloonMeshRadius();
    const AngleTable& t = Angles();
    for (int32_t v = 0; v < kBalloonAngles; v += 2) {
      for (int32_t h = 0; h < kBalloonAngles; h += 2) {
        const float x = float(t.s[size_t(h)] * r * t.c[size_t(v)]);
        const float y = float(t.s[size_t(v)] * r);
        const float z = float(t.c[size_t(v)] * r * t.c[size_t(h)]);
        const ProjectedPoint s = view.Project(x, y, z);
        dc.SetPixel(TruncPixel(s.sx), TruncPixel(s.sy), kBalloonMesh);
      }
    }
  }
  ++g_drawings;
}

void DrawDirectivityBalloon(plat::Hwnd window, float a, float b, float c, float centreX,
                            float centreY, float viewDistance) {
  if (window == nullptr || !plat::IsWindow(window)) return;
  const plat::Rect client = plat::GetClientRect(window);
  DrawingKey key;
  key.a = a;
  key.b = b;
  key.c = c;
  key.cx = centreX;
  key.cy = centreY;
  key.vd = viewDistance;
  key.left = client.left;
  key.top = client.top;
  key.right = client.right;
  key.bottom = client.bottom;
  key.options = BalloonOptions;
  std::memcpy(key.offset.data(), PlotControlOptions.plot_offset, key.offset.size());
  key.grid = GridChecksum();
  KeptDrawing& kept = Kept();
  // The key is compared before anything is painted; a match skips straight to the copy below. An
  // empty client still gets an image of at least 1 by 1.
  if (!kept.valid || kept.key != key || kept.image.Width() != client.Width() ||
      kept.image.Height() != client.Height()) {
    kept.image =
        plat::Image(std::max(client.Width(), 1), std::max(client.Height(), 1), kBalloonBackground);
    std::unique_ptr<plat::Dc> image = plat::MakeImageDc(kept.image);
    PaintDirectivityBalloon(*image, client, a, b, c, centreX, centreY, viewDistance);
    image->Flush();
    kept.key = key;
    kept.valid = true;
  }
  // The copy is made on every call, whether or not the image was repainted, so it also restores a
  // window whose contents were lost.
  if (plat::Dc* dc = plat::GetDc(window)) {
    dc->BitBlt(0, 0, client.Width(), client.Height(), kept.image, 0, 0, plat::Rop3::SrcCopy);
    plat::ReleaseDc(window, dc);
  }
  if (plat::Hwnd balloon = WindowHandle(kWinBalloonRotation)) {
    char title[96];
    // The title shows the stored rotation options, not the a, b and c passed in. They are kept 90
    // higher than shown: 120 reads as 30deg.
    std::snprintf(title, sizeof title, "Baloon 3D Rotation - Horizontal %ddeg, Vertical %ddeg",
                  int(BalloonOptions.horizontalRotation - 90),
                  int(BalloonOptions.verticalRotation - 90));
    plat::SetWindowText(balloon, title);
  }
}

// Counts completed paints, including direct calls of PaintDirectivityBalloon; a reused image
// leaves it unchanged.
int32_t BalloonDrawingsMade() {
  return g_drawings;
}

}  // namespace kv
