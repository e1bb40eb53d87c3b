/*
 * Draws two polar diagrams of the level at one frequency, the vertical plane on the left and the
 * horizontal on the right. FrontBafflePolarGeometryOf turns the window size into ring sizes, and
 * the grid and the curves use the same geometry, so a level falls on the ring that carries its
 * number. PaintFrontBafflePolarPlots paints both grids first and then the curves, since the filled
 * frames and rings would cover a curve drawn earlier. The curves read the record PolarDataSource
 * names, the read-out reads the project's record.
 */
#include "directivity/screens/front_baffle_polar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "crossover/plots/cad_plot_painter.h"
#include "data/project_file.h"
#include "directivity/processing/cta_display_state.h"
#include "directivity/processing/cta_performance.h"
#include "directivity/processing/turntable_link.h"
#include "platform/dc_selections.h"
#include "records/project_record.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"
#include "shell/pixel_coordinate.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/side_files_state.h"
#include "system/screens/front_baffle_views.h"
#include "system/screens/system_polar_dialog.h"

namespace kv {

namespace {

using plat::Dc;

constexpr plat::Colour kFbpFrameBlue = plat::Rgb(0, 0, 164);
constexpr plat::Colour kFbpRingGrey = plat::Rgb(164, 164, 164);
constexpr plat::Colour kFbpRayGrey = plat::Rgb(128, 128, 128);
constexpr plat::Colour kFbpYellow = plat::Rgb(255, 255, 64);
constexpr double kFbpRadian = M_PI / 180.0;
constexpr double kFbpCentreDb = 35.0;
constexpr int32_t kFbpRings = 13;
// Texts side by side stand this far apart.
constexpr int32_t kFbpTextGap = 2;

int32_t FbpTrunc(double v) {
  return PixelCoordinate(v);
}

// Labels that would run into one already written are left out: the caller offers the ones it
// wants most first.
class FbpLabels {
 public:
  explicit FbpLabels(Dc& dc) : dc_(dc) {}
  // Keeps a place free for a text that is drawn elsewhere. The size is measured in the font
  // selected at the call, so the font of that text must be selected first.
  void Reserve(int32_t x, int32_t y, const char* text) { taken_.push_back(Cell(x, y, text)); }
  bool Write(int32_t x, int32_t y, const char* text) {
    const plat::Rect c = Cell(x, y, text);
    // Two texts need kFbpTextGap pixels between them sideways, while one above the other may share
    // a pixel row, since the test takes 1 off each bottom edge. A refused text is neither drawn
    // nor remembered.
    for (const plat::Rect& t : taken_)
      if (c.left < t.right + kFbpTextGap && t.left < c.right + kFbpTextGap && c.top < t.bottom - 1 &&
          t.top < c.bottom - 1)
        return false;
    taken_.push_back(c);
    dc_.TextOut(x, y, text);
    return true;
  }

 private:
  plat::Rect Cell(int32_t x, int32_t y, const char* text) const {
    const plat::Size e = dc_.TextExtent(text);
    return {x, y, x + e.cx, y + e.cy};
  }
  Dc& dc_;
  std::vector<plat::Rect> taken_;
};

void PaintFbpDiagram(Dc& dc, const FrontBafflePolarGeometry& g, bool horizontal) {
  const int32_t w = g.width, h = g.height;
  const int32_t cx = g.CentreX(horizontal), cy = g.CentreY();
  const int32_t left = horizontal ? w / 2 + 10 : 10, right = horizontal ? w - 10 : w / 2 - 10;
  const plat::Pen old_pen = dc.SelectPen(plat::SolidPen(2, kFbpFrameBlue));
  // The frame and the rings are filled with the brush the caller selected;
  // PaintFrontBafflePolarPlots selects white before it calls.
  dc.Rectangle(left, 10, right, h - 10);
  // The title in its yellow box, the box as wide as the title needs.
  const char* title = horizontal ? "Front Baffle Horizontal" : "Front Baffle Vertical";
  const int32_t box_left = horizontal ? w / 2 + 50 : 50, text_x = horizontal ? w / 2 + 65 : 60;
  const plat::Font old_font = dc.SelectFont(plat::SystemFont());
  const int32_t box_right =
      std::max(horizontal ? w / 2 + 230 : 200, text_x + dc.TextExtent(title).cx + 10);
  const plat::Brush old_brush = dc.SelectBrush(plat::SolidBrush(kFbpYellow));
  dc.SetBkMode(plat::BkMode::Transparent);
  dc.RoundRect(box_left, 4, box_right, 24, 15, 15);
  dc.TextOut(text_x, 6, title);
  dc.SelectBrush(old_brush);
  dc.SetBkMode(plat::BkMode::Opaque);

  // Rings, the outermost first, each filled white.
  dc.SelectFont(kCadHelvFont);
  dc.SelectPen(plat::SolidPen(1, kFbpRingGrey));
  // Each ellipse is filled, so going from the largest to the smallest leaves all the outlines
  // visible; the other way round the last one would cover the rest.
  for (int32_t k = kFbpRings; k >= 1; k--)
    dc.Ellipse(FbpTrunc(cx - 0.5f * float(k) * g.q), FbpTrunc(cy - 0.5f * float(k) * g.r),
               FbpTrunc(cx + 0.5f * float(k) * g.q), FbpTrunc(cy + 0.5f * float(k) * g.r));
  dc.MoveTo(cx, FbpTrunc(cy - 6.5f * g.r));
  dc.LineTo(cx, FbpTrunc(cy + 6.5f * g.r));
  dc.MoveTo(FbpTrunc(cx - 6.5f * g.q - 1.0f), cy);
  dc.LineTo(FbpTrunc(cx + 6.5f * g.q - 1.0f), cy);

  // The 72 rays, a dot per dB from the centre out.
  dc.SelectPen(plat::SolidPen(1, plat::Rgb(0, 0, 0)));
  dc.SelectFont(kCadArialFont);
  for (int32_t t = -180; t < 180; t += 5) {
    const double a = t * kFbpRadian;
    // Steps of a tenth of q and r reach 6.4 ring pairs, just inside the outer ring at 6.5. Since y
    // grows downwards, positive angles lie in the lower half.
    for (int32_t j = 0; j <= 64; j++)
      dc.SetPixel(FbpTrunc(cx + std::cos(a) * j * 0.1 * g.q),
                  FbpTrunc(cy + std::sin(a) * j * 0.1 * g.r), kFbpRayGrey);
  }
  FbpLabels labels(dc);
  // Reserved while the Arial font is selected, the same one in which the text is written at the
  // end of the diagram.
  labels.Reserve(FbpTrunc(cx + 7.0f * g.q), cy + 4, "dB");
  // The title and the read-out keep their places.
  char readout[128];
  FrontBafflePolarReadout(horizontal, readout, sizeof readout);
  dc.SelectFont(kCadHelvFont);
  labels.Reserve(horizontal ? w / 2 + 20 : 20, 30, readout);
  dc.SelectFont(plat::SystemFont());
  labels.Reserve(text_x, 6, title);
  dc.SelectFont(kCadArialFont);
  // The angle labels, every 30 degrees first, then 10, then 5, where they have room.
  for (int32_t step : {30, 10, 5})
    for (int32_t t = -180; t < 180; t += 5) {
      // Each angle is offered in one pass: -60 with the 30s, 40 with the 10s and 45 with the 5s.
      // Labels of round angles thus get their place before the finer ones compete for it.
      if (t % step != 0 || (step < 30 && t % (step == 10 ? 30 : 10) == 0)) continue;
      const double a = t * kFbpRadian;
      char text[16];
      std::snprintf(text, sizeof text, "%d", t);
      labels.Write(FbpTrunc(cx + 7.0 * g.q * std::cos(a) - 9.0),
                   FbpTrunc(cy + 6.9 * g.r * std::sin(a) - 5.0), text);
    }
  // Ring labels just below the axis, each 10 pixels right of its inner ring: the outer and every
  // second ring first.
  dc.SelectPen(plat::SolidPen(1, kFbpRingGrey));
  for (int32_t pass = 0; pass < 2; pass++)
    for (int32_t k = kFbpRings; k >= 1; k--) {
      // Pass 0 takes the odd rings, 13 down to 1, and pass 1 the even ones, so a narrow window
      // loses the even labels first.
      if ((k % 2 == 1) != (pass == 0)) continue;
      char text[32];
      std::snprintf(text, sizeof text, "%.0f", kFbpCentreDb + k * g.s);
      labels.Write(FbpTrunc(cx + 10 + 0.5f * float(k - 1) * g.q), cy + 4, text);
    }
  dc.TextOut(FbpTrunc(cx + 7.0f * g.q), cy + 4, "dB");
  dc.SelectFont(old_font);
  dc.SelectPen(old_pen);
}

// Writes the read-out, then joins the levels of grid point n over the angles. The read-out comes
// before the record test and is therefore drawn even when the source names no record.
int32_t DrawFbpCurve(Dc& dc, int32_t width, int32_t height, bool horizontal) {
  const FrontBafflePolarGeometry g = FrontBafflePolarGeometryOf(width, height);
  const int32_t n = FrontBafflePolarBin();
  char text[128];
  FrontBafflePolarReadout(horizontal, text, sizeof text);
  const plat::Font old_font = dc.SelectFont(kCadHelvFont);
  dc.SetBkMode(plat::BkMode::Opaque);
  dc.TextOut(horizontal ? width / 2 + 20 : 20, 30, text);
  dc.SelectFont(old_font);

  const TurntablePolarData* data = CtaSourceData(PolarDataSource);
  if (data == nullptr) return 0;
  const auto* rows = horizontal ? data->horizontal_db : data->vertical_db;
  const bool ten = TurntableStrideFlag == 1;
  // Both strides run from slot 0 to slot 72, that is from 0 to 360 degrees, so a fully measured
  // plane ends on its starting direction.
  const int32_t count = ten ? 37 : 73, step = ten ? 2 : 1;
  const plat::Colour colour = FrontBafflePolarPenColour(PolarCurvePenIndex);
  const plat::Pen old_pen = dc.SelectPen(plat::SolidPen(2, colour));
  const plat::Brush old_brush = dc.SelectBrush(plat::SolidBrush(colour));
  // Angles that hold no measurement are left out: each run of measured angles is a line of its
  // own, and a measured angle alone between two gaps a dot.
  std::vector<plat::Point> run;
  run.reserve(size_t(count));
  // Draws the points gathered since the last gap and empties the list. With no points it does
  // nothing, so several gaps in a row are harmless.
  auto draw_run = [&] {
    if (run.size() == 1)
      dc.Ellipse(run[0].x - 2, run[0].y - 2, run[0].x + 3, run[0].y + 3);
    else if (run.size() > 1)
      dc.Polyline(run.data(), int32_t(run.size()));
    run.clear();
  };
  for (int32_t i = 0; i < count; i++) {
    const int32_t slot = i * step;
    if (TurntableRowMeasured(*data, horizontal, slot))
      run.push_back(g.At(horizontal, rows[slot][n], 5.0 * slot));
    else
      draw_run();
  }
  // The loop draws a run when it meets a gap; a run that reaches the last slot is still waiting
  // here.
  draw_run();
  dc.SelectBrush(old_brush);
  dc.SelectPen(old_pen);
  return 0;
}

}  // namespace

plat::Point FrontBafflePolarGeometry::At(bool horizontal, double level_db, double degrees) const {
  double v = level_db - kFbpCentreDb;
  // Written as a negated comparison so that a NaN level goes to the centre too. With s = 5, 60 dB
  // gives 25 / 5 = 5 half-rings, which is the ring labelled 60; 35.5 dB falls to the centre.
  if (!(v >= 1.0)) v = 0.0;
  const double a = degrees * kFbpRadian, units = v / s;  // half-rings from the centre
  return {FbpTrunc(CentreX(horizontal) + std::cos(a) * units * 0.5 * q),
          FbpTrunc(CentreY() + std::sin(a) * units * 0.5 * r)};
}

FrontBafflePolarGeometry FrontBafflePolarGeometryOf(int32_t width, int32_t height) {
  FrontBafflePolarGeometry g;
  g.width = width;
  g.height = height;
  // A 640 x 420 window gives q = 20 and r = 20, so the outer ring reaches 6.5 x 20 = 130 pixels
  // from each centre.
  g.q = float(width - 40) / 30.0f;
  g.r = float(height - 20) * 0.05f;
  g.s = PolarRingResolution();
  return g;
}

int32_t FrontBafflePolarBin() {
  // The polar frequency read whole by the project's range of that text; a refused text is the
  // empty start-up text's point, the grid's first.
  double hz = 0.0;
  if (!ProjectNumberTextFault(project_numbers::kPolarFo, CtaPolarFrequencyText(), &hz).empty())
    return 0;
  return PolarBinOf(hz);
}

void FrontBafflePolarReadout(bool horizontal, char* text, size_t size) {
  const int32_t n = FrontBafflePolarBin();
  const int32_t angle = Turntable.runAngle;
  // Row 9 holds 45 degrees. The clamp keeps the index inside the 75 rows, while the text prints
  // the angle as it stands.
  const int32_t slot = std::clamp(angle / 5, 0, 74);
  const ProjectRecord* p = ProjectSlotRecord(0);
  if (p == nullptr || !TurntableRowMeasured(p->turntable, horizontal, slot)) {
    std::snprintf(text, size, "Angle=%ddeg, SPL Not Measured, Freq=%.1fHz", angle,
                  double(FrequencyGrid[n]));
    return;
  }
  const auto* rows = horizontal ? p->turntable.horizontal_db : p->turntable.vertical_db;
  std::snprintf(text, size, "Angle=%ddeg, SPL=%.1fdB, Freq=%.1fHz", angle,
                double(rows[slot][n]), double(FrequencyGrid[n]));
}

plat::Colour FrontBafflePolarPenColour(int32_t index) {
  static constexpr plat::Colour kPens[7] = {
      plat::Rgb(0, 0, 164),   plat::Rgb(0, 164, 0), plat::Rgb(164, 128, 128),
      plat::Rgb(255, 0, 255), plat::Rgb(164, 0, 0), plat::Rgb(192, 0, 0),
      plat::Rgb(0, 0, 0)};
  // The second modulo brings negative remainders back into range: index -1 gives entry 6, index 7
  // gives entry 0.
  return kPens[((index % 7) + 7) % 7];
}

int32_t DrawFrontBaffleHorizontalPolar(plat::Dc& dc, int32_t width, int32_t height) {
  return DrawFbpCurve(dc, width, height, true);
}

int32_t DrawFrontBaffleVerticalPolar(plat::Dc& dc, int32_t width, int32_t height) {
  return DrawFbpCurve(dc, width, height, false);
}

int32_t PaintFrontBafflePolarPlots(plat::Dc& dc, int32_t width, int32_t height) {
  const FrontBafflePolarGeometry g = FrontBafflePolarGeometryOf(width, height);
  // The negated form also stops a NaN. At divides by s, so this test must come before a curve is
  // drawn.
  if (!(g.s >= 0.1)) return 0;
  const plat::KeptSelections kept(dc);
  dc.SelectBrush(plat::SolidBrush(plat::Rgb(255, 255, 255)));
  PaintFbpDiagram(dc, g, false);
  PaintFbpDiagram(dc, g, true);
  DrawFrontBaffleHorizontalPolar(dc, width, height);
  DrawFrontBaffleVerticalPolar(dc, width, height);
  return 0;
}

void PaintFrontBafflePolarWindow(plat::Hwnd, plat::Dc& dc) {
  const ClientSize& s = ChildClientSize[kWinPolarSpl];
  PaintFrontBafflePolarPlots(dc, s.width, s.height);
}

}  // namespace kv
