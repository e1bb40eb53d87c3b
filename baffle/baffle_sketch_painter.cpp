// The calculator's drawings and their composition into the dialog. Pixel
// values computed in floating point are truncated toward zero. A driver is
// drawn with its outline (the front panel's outline painter, slot 0, untilted),
// its number and its grid points.
#include "baffle/baffle_sketch_painter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <memory>

#include "baffle/baffle_edges.h"
#include "baffle/diffraction_options.h"
#include "baffle/diffraction_sums.h"
#include "baffle/driver_outline_geometry.h"
#include "baffle/driver_outline_painter.h"
#include "platform/dialog.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "shell/pixel_coordinate.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

constexpr plat::Colour kBlack = plat::Rgb(0, 0, 0);
constexpr plat::Colour kViewBackground = plat::Rgb(158, 194, 216);

// Saves and restores the selections a painter changes.
class DcState {
 public:
  explicit DcState(plat::Dc& dc)
      : dc_(dc),
        pen_(dc.CurrentPen()),
        brush_(dc.CurrentBrush()),
        font_(dc.CurrentFont()),
        mode_(dc.SetBkMode(plat::BkMode::Transparent)) {}
  ~DcState() {
    dc_.SetBkMode(mode_);
    dc_.SelectFont(font_);
    dc_.SelectBrush(brush_);
    dc_.SelectPen(pen_);
  }

 private:
  plat::Dc& dc_;
  plat::Pen pen_;
  plat::Brush brush_;
  plat::Font font_;
  plat::BkMode mode_;
};

void Line(plat::Dc& dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
}

void Text(plat::Dc& dc, int32_t x, int32_t y, const char* text) {
  dc.TextOut(x, y, text);
}

int32_t Trunc(double v) {
  return PixelCoordinate(v);
}

// A pointer to the drawing painters by area.
using AreaPainter = void (*)(plat::Dc&, const plat::Rect&);

void Compose(plat::Hwnd dialog, plat::Dc& dialogDc, int32_t id, AreaPainter paint) {
  const plat::Rect r = DialogControlRect(dialog, id);
  if (r.Width() <= 0 || r.Height() <= 0) return;
  plat::Image image(r.Width(), r.Height(), kBaffleAreaBackground);
  {
    std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
    paint(*dc, plat::Rect{0, 0, r.Width(), r.Height()});
    dc->Flush();
  }
  dialogDc.BitBlt(r.left, r.top, r.Width(), r.Height(), image, 0, 0, plat::Rop3::SrcCopy);
}

void ComposeNow(plat::Hwnd dialog, int32_t id, AreaPainter paint) {
  if (dialog == nullptr || !plat::IsWindow(dialog)) return;
  plat::Dc* dc = plat::GetDc(dialog);
  if (dc == nullptr) return;
  Compose(dialog, *dc, id, paint);
  plat::ReleaseDc(dialog, dc);
}

void PaintArea(plat::Dc& dc, const plat::Rect&) {
  DrawBaffleAndDrivers(dc);
}
void PaintAreaWithSegments(plat::Dc& dc, const plat::Rect&) {
  DrawBaffleAndDrivers(dc);
  DrawBaffleSegments(dc);
}

}  // namespace

void DrawBaffleAndDrivers(plat::Dc& dc) {
  if (BaffleRecord == nullptr) return;
  const BaffleImage& b = *BaffleRecord;
  const float s = DiffractionOptions.drawScale;
  const int32_t nodes = std::clamp(BaffleNodeCount(b), 0, kBaffleMaxCorners);
  DcState keep(dc);
  dc.SelectPen(plat::SolidPen(1, kBlack));
  dc.SelectFont(SmallFont());

  plat::Point corners[kBaffleMaxCorners];
  for (int32_t i = 0; i < nodes; ++i)
    corners[i] = {Trunc(s * b.nodes[i].x + 4), Trunc(810 - s * b.nodes[i].y)};
  const bool closed = b.closed_state >= 2 && b.closed_state <= 4;
  if (closed && nodes >= 2) {
    dc.SelectBrush(plat::SolidBrush(kBaffleFill));
    dc.Polygon(corners, nodes);
  } else {
    for (int32_t i = 0; i + 1 < nodes; ++i)
      Line(dc, corners[i].x, corners[i].y, corners[i + 1].x, corners[i + 1].y);
  }

  dc.SelectBrush(plat::SolidBrush(kCornerMarker));
  char text[16];
  for (int32_t i = 0; i < nodes; ++i) {
    const int32_t px = Trunc(s * b.nodes[i].x), py = Trunc(s * b.nodes[i].y);
    dc.Rectangle(px + 2, 808 - py, px + 7, 813 - py);
    std::snprintf(text, sizeof text, "%d", int(i));
    Text(dc, px + 7, 800 - py, text);
  }

  const double diameter = CurrentDriverRecord != nullptr
                              ? DriverTextNumber(CurrentDriverRecord->parameters,
                                                 offsetof(DriverParameterTexts, diameter))
                              : 0.0;
  const float r = float(diameter / 2.0);
  for (int32_t k = 0; k < kBaffleDriverPoints; ++k) {
    const BafflePointBlock& p = b.points[k];
    if (p.placed != 1) continue;
    const int32_t cx = Trunc(s * p.x + 5), cy = Trunc(810 - s * p.y);
    // The current driver's outline, built as its own kind and painted as a woofer.
    SlotOutlineGeometry.outlineSize[0] = float(diameter * 1.2 * 0.4 * s);
    BuildDriverOutline(0, 0);
    PaintDriverOutline(dc, 0.0f, 0.0f, 0.0f, float(cx), float(cy), 620.0f, 1, 0);
    std::snprintf(text, sizeof text, "%d", int(k + 1));
    Text(dc, cx + 4, cy, text);
    dc.SelectBrush(plat::SolidBrush(kGridPointMarker));
    ForEachPistonPoint(r, PistonSegments(), [&](float u, float v) {
      const int32_t a = Trunc(3.8 * u * 0.2 * s), c = Trunc(3.8 * v * 0.2 * s);
      dc.Rectangle(cx + a - 2, cy - c - 2, cx + a + 3, cy - c + 3);
    });
  }

  const BafflePointBlock& mk = b.points[kBaffleMicPoint];
  dc.SelectPen(plat::SolidPen(1, kMicrophoneRed));
  dc.SelectBrush(plat::HollowBrush());
  dc.Ellipse(Trunc(s * mk.x - 4), Trunc(811 - s * mk.y - 8), Trunc(s * mk.x + 12),
             Trunc(811 - s * mk.y + 8));
  Line(dc, Trunc(s * mk.x + 11), Trunc(811 - s * mk.y - 8), Trunc(s * mk.x + 11),
       Trunc(811 - s * mk.y + 8));
}

void DrawBaffleSegments(plat::Dc& dc) {
  const BaffleElementTables& t = BaffleElements;
  const int32_t count = std::clamp(t.edgeCount, 0, kBaffleMaxElements);
  const float s = DiffractionOptions.drawScale;
  DcState keep(dc);
  dc.SelectPen(plat::SolidPen(2, kElementLine));
  auto at = [s](float x, float y) { return plat::Point{Trunc(s * x + 4), Trunc(810 - s * y)}; };
  for (int32_t j = 0; j < count; ++j) {
    const plat::Point a = at(t.elementList[j].start.x, t.elementList[j].start.y);
    const plat::Point e = at(t.elementList[j].end.x, t.elementList[j].end.y);
    Line(dc, a.x, a.y, e.x, e.y);
  }
  dc.SelectPen(plat::SolidPen(1, kBlack));
  auto marker = [&](float x, float y) {
    const int32_t px = Trunc(s * x), py = Trunc(s * y);
    dc.Rectangle(px + 2, 807 - py, px + 7, 813 - py);
  };
  dc.SelectBrush(plat::SolidBrush(kCornerMarker));
  for (int32_t j = 0; j < count; ++j) marker(t.elementList[j].start.x, t.elementList[j].start.y);
  dc.SelectBrush(plat::SolidBrush(kElementCentre));
  for (int32_t j = 0; j < count; ++j) marker(t.elementList[j].midX, t.elementList[j].midY);
}

void DrawBaffleEdgeProfile(plat::Dc& dc, const plat::Rect& client) {
  DcState keep(dc);
  dc.FillRect(client, plat::SolidBrush(kViewBackground));
  dc.SelectFont(SmallFont());
  Text(dc, 40, 2, "Baffle Edge");
  dc.SelectPen(plat::SolidPen(2, kElementLine));
  dc.SelectBrush(plat::HollowBrush());
  switch (DiffractionOptions.edgeProfile) {
    case kEdgeBevel:
      Line(dc, 40, 30, 70, 30);
      dc.LineTo(100, 60);
      dc.LineTo(100, 80);
      Text(dc, 85, 17, "a");
      Line(dc, 74, 30, 98, 30);
      Text(dc, 103, 38, "a");
      Line(dc, 100, 33, 100, 57);
      break;
    case kEdgeRound:
      Line(dc, 40, 30, 70, 30);
      Line(dc, 100, 60, 100, 80);
      dc.Arc(40, 30, 100, 90, 100, 60, 70, 30);
      Text(dc, 85, 45, "r");
      Line(dc, 73, 55, 90, 40);
      break;
    default:
      Line(dc, 40, 30, 100, 30);
      dc.LineTo(100, 80);
      break;
  }
}

void DrawRoomSketchWallLabels(plat::Dc& dc) {
  Text(dc, 130, 144, "Floor");
  Text(dc, 170, 44, "Wall");
  Text(dc, 38, 105, "W");
  Text(dc, 50, 94, "a");
  Text(dc, 60, 86, "l");
  Text(dc, 70, 78, "l");
}

void DrawRoomPositionSketch(plat::Dc& dc, const plat::Rect& client) {
  const PenEntry& first = PenColourTable[0];
  DcState keep(dc);
  dc.FillRect(client, plat::SolidBrush(plat::Rgb(uint32_t(first.red), uint32_t(first.green),
                                                 uint32_t(first.blue))));
  dc.SelectPen(plat::SolidPen(1, kBlack));
  dc.SelectBrush(plat::HollowBrush());
  dc.SelectFont(SmallFont());
  Line(dc, 125, 99, 125, 23);
  Text(dc, 122, 11, "Z [m]");
  const char* zLabels[3] = {"1", "2", "3"};
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t y = 74 - 25 * k;
    Line(dc, 122, y, 128, y);
    Text(dc, 114, y - 4, zLabels[k]);
  }
  Line(dc, 125, 99, 280, 99);
  Text(dc, 260, 102, "X [m]");
  const char* xLabels[6] = {"2", "4", "6", "8", "10", "12"};
  for (int32_t k = 0; k < 6; ++k) {
    const int32_t x = 150 + 25 * k;
    Line(dc, x, 96, x, 102);
    Text(dc, x - 3, 104, xLabels[k]);
  }
  Line(dc, 125, 99, 55, 169);
  Text(dc, 25, 162, "Y [m]");
  const plat::Point yTicks[3] = {{103, 119}, {83, 139}, {63, 159}};
  const char* yLabels[3] = {"2", "4", "6"};
  for (int32_t k = 0; k < 3; ++k) {
    Line(dc, yTicks[k].x - 3, yTicks[k].y, yTicks[k].x + 3, yTicks[k].y);
    Text(dc, yTicks[k].x - 12, yTicks[k].y - 4, yLabels[k]);
  }
  DrawRoomSketchWallLabels(dc);

  const double a = 12.5 * RoomGainSpeaker.xs, b = 14.25 * RoomGainSpeaker.ys,
               c = 25.0 * RoomGainSpeaker.zs;
  const int32_t ox = Trunc(a - 0.707 * b), oy = Trunc(0.707 * b - c);
  dc.SelectPen(plat::SolidPen(1, kMicrophoneRed));
  if (c > 0) Line(dc, ox + 122, oy + 101, ox + 122, Trunc(oy + 101 + c));
  if (a > 0) Line(dc, ox + 122, oy + 101, Trunc(ox + 122 - a), oy + 101);
  if (b > 0) Line(dc, ox + 123, oy + 101, Trunc(125 + a), Trunc(101 - c));
  dc.SelectPen(plat::SolidPen(1, kBlack));
  for (int32_t i = 0; i <= 3; ++i)
    dc.Rectangle(ox - i + 125, oy + i + 77, ox - i + 140, oy + i + 99);
  dc.SelectPen(plat::SolidPen(1, kMicrophoneRed));
  dc.Ellipse(ox + 124, oy + 89, ox + 135, oy + 100);
}

plat::Rect DialogControlRect(plat::Hwnd dialog, int32_t id) {
  plat::Hwnd control = plat::GetDlgItem(dialog, id);
  return control != nullptr ? plat::GetWindowRect(control) : plat::Rect{};
}

void RedrawBaffleArea(plat::Hwnd dialog, bool segments) {
  ComposeNow(dialog, kBaffleAreaId, segments ? PaintAreaWithSegments : PaintArea);
}

void RedrawEdgeProfileSketch(plat::Hwnd dialog) {
  ComposeNow(dialog, kEdgeProfileSketchId, DrawBaffleEdgeProfile);
}

void RedrawRoomSketch(plat::Hwnd dialog) {
  ComposeNow(dialog, kRoomSketchId, DrawRoomPositionSketch);
}

void PaintCalculatorSketches(plat::Hwnd dialog, plat::Dc& dialogDc) {
  Compose(dialog, dialogDc, kEdgeProfileSketchId, DrawBaffleEdgeProfile);
  Compose(dialog, dialogDc, kBaffleAreaId, PaintArea);
  Compose(dialog, dialogDc, kRoomSketchId, DrawRoomPositionSketch);
}

}  // namespace kv
