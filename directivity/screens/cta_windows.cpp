/*
 * Draws the turntable levels of one plane in two ways: a waterfall of filled angle slices, or an
 * angle-by-frequency colour map. PaintCta2034Plot picks the view by CtaMapStyle, and each view
 * paints its box, title and scale before its data, because the data goes over them. The plane flag
 * chooses the row table, the shared stride flag the angle spacing and PolarDataSource the record;
 * rows without a measurement are passed over. CtaSliceAt fixes the waterfall's order from back to
 * front, so that nearer slices cover farther ones.
 */
#include "directivity/screens/cta_windows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "crossover/plots/cad_plot_painter.h"
#include "crossover/plots/cad_scales.h"
#include "data/driver_file.h"
#include "data/project_file.h"
#include "directivity/processing/cta_display_state.h"
#include "directivity/processing/cta_performance.h"
#include "platform/dc_selections.h"
#include "records/driver_record.h"
#include "records/project_record.h"
#include "shell/child_window_rules.h"
#include "shell/pixel_coordinate.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"
#include "store/side_files_state.h"
#include "system/screens/polar_axis.h"
#include "system/screens/polar_band_canvas.h"
#include "system/screens/polar_bands.h"
#include "system/screens/polar_views.h"
#include "system/screens/system_polar_dialog.h"

namespace kv {

namespace {

using plat::Dc;

// A level row is 758 long; the plot uses its first 750 entries, and the fixed point and column
// arrays are sized by this count.
constexpr int32_t kCtaGridPoints = 750;

int32_t CtaTrunc(double v) {
  return PixelCoordinate(v);
}

// The row height of both views: (H - 40) / 18 as a 32-bit float.
float CtaRowHeight(int32_t height) {
  return float(double(height - 40) / 18.0);
}

// Without a project record the angle labels keep their plain order. The switch turns the labels
// round, not the slices.
bool CtaAnglesReversed() {
  const ProjectRecord* r = ProjectSlotRecord(0);
  return r != nullptr && r->polar_display_switch != 0;
}

// ---- The waterfall -----------------------------------------------------------------------------

// The scale of one paint: centre C and resolution D in whole dB, the axis width R (at least 10)
// and the row height S (at least 2); a resolution of 0 reads 1 dB per row.
struct CtaWaterfallScale {
  float centre, resolution, r, s;
};

// The lower limits keep a tiny window drawable: at a height of 40 the row height would be 0 and is
// held at 2. The resolution divides in PaintCtaSlice, which is why a 0 is replaced here.
CtaWaterfallScale CtaWaterfallScaleOf(int32_t width, int32_t height) {
  const long centre = ScaleWhole(kScaleSplCentre);
  long resolution = ScaleWhole(kScaleSplResolution);
  if (resolution == 0) resolution = 1;
  return {float(centre), float(resolution), float(std::max(width - 125, 10)),
          std::max(CtaRowHeight(height), 2.0f)};
}

void PaintCtaSlice(Dc& dc, const CtaWaterfallScale& sc, const float* row, int32_t position,
                   bool ten_degrees, const plat::Pen& fill, const plat::Pen& outline,
                   const std::array<float, kCtaGridPoints>& columns, int32_t end) {
  // Both strides span the same depth: the front slice is position 72 at 5 degrees or 36 at 10, and
  // either way it lies 72 pixels left of the back slice and 6 S below it.
  const double dx = ten_degrees ? 2.0 * position : double(position);
  const double dy = double(position) * double(sc.s) / (ten_degrees ? 6.0 : 12.0);
  const double floor = 11.0 * double(sc.s) + 25.0;
  const float floor_f = float(floor);
  const int32_t yb = CtaTrunc(floor + dy);
  const float per_db = sc.s / sc.resolution;
  // The y of a level of 90 dB before the slice's shift; a level equal to the centre lands two rows
  // below y = 25. With S = 30, a resolution of 5 and a centre of 90, one dB is 6 pixels: 90 dB
  // lies at 85, 60 dB at 265, and 45 dB reaches the floor at 355.
  const double lift = 25.0 + 2.0 * double(sc.s) + double(per_db) * double(sc.centre - 90.0f);
  std::array<plat::Point, kCtaGridPoints> points;
  for (int32_t i = 0; i < end; i++) {
    const float above = row[i] - 90.0f;
    float y = float(lift - double(per_db) * double(above));
    // A NaN fails both comparisons below and would reach the pixel conversion, so it is put on the
    // floor first.
    if (std::isnan(y)) y = floor_f;
    if (y < 20.0f) y = 20.0f;
    if (y > floor_f) y = floor_f;
    points[size_t(i)] = {CtaTrunc(double(columns[size_t(i)]) - dx), CtaTrunc(double(y) + dy)};
  }
  const plat::Pen kept = dc.SelectPen(fill);
  // The fill goes first and the outline after it, since the vertical lines end on the very points
  // the outline joins. The fill also hides what the slices behind have drawn there.
  for (int32_t i = 0; i < end; i++) {
    dc.MoveTo(points[size_t(i)].x, yb);
    dc.LineTo(points[size_t(i)].x, points[size_t(i)].y);
  }
  dc.SelectPen(outline);
  dc.Polyline(points.data(), end);
  dc.SelectPen(kept);
}

// ---- The map ---------------------------------------------------------------------------------

constexpr int32_t kCtaMapPoints = 748;  // grid points 0..747 carry cells

// The cells of both halves in one pass: per slot and sub-row the bands of the 748 cells along
// the row (each 4 pixels wide, the higher band kept where they overlap), merged into the two
// pixel rows the sub-row covers; then every covered pixel once in its band's colour.
void PaintCtaMapCells(Dc& dc, int32_t w, int32_t h, float wp, float r, int32_t stride,
                      const TurntablePolarData& data, bool horizontal,
                      const PolarBandScale& scale) {
  const float(*rows)[758] = horizontal ? data.horizontal_db : data.vertical_db;
  // A slot that holds no measurement has no strip, and a strip stays at its own level where the
  // next angle holds none.
  std::array<bool, kTurntableAngleSlots> measured;
  for (int32_t s = 0; s < kTurntableAngleSlots; s++)
    measured[size_t(s)] = TurntableRowMeasured(data, horizontal, s);
  // t is the slot distance to the next angle and n the number of sub-rows. The sub-row count is
  // fixed, so a strip spans about 6 pixels at 5 degrees (8 x 0.75) or 15 at 10 degrees (20 x
  // 0.75), whatever the window's height.
  const int32_t t = stride == 1 ? 2 : 1, n = stride == 1 ? 20 : 8;
  const PolarBandEdges edges(scale);
  PolarBandCanvas canvas(w, h);
  std::vector<int32_t> left(kCtaMapPoints), right(kCtaMapPoints);
  for (int32_t j = 0; j < kCtaMapPoints; j++) {
    // Centred on the grid point's axis position.
    const float x = 60.0f + float(j + 1) * wp / 750.0f;
    // The limits 0 and w keep every index into the line buffer valid. On a plot 830 wide wp is
    // 750, so grid point 0 sits at x = 61 and covers the pixels 59 to 62.
    left[size_t(j)] = std::max(CtaTrunc(x - 2.0f), 0);
    right[size_t(j)] = std::min(CtaTrunc(x + 2.0f), w);
  }
  std::vector<int8_t> line(static_cast<size_t>(w));
  const float bottom = float(h - 22);
  // The lower half runs from 0 degrees in the middle to 180 at the bottom, the upper from 180 at
  // the top to 360 in the middle. Slots 0 and 72 therefore both start at 19 + 9 r, and slot 36 has
  // a place at either end.
  for (const bool lower : {true, false})
    for (int32_t s = lower ? 0 : 36; s <= (lower ? 36 : 72); s += t) {
      const float y0 = lower ? 19.0f + 9.0f * r + float(s) * r / 4.0f
                             : 19.0f - 9.0f * r + float(s) * r / 4.0f;
      if (!measured[size_t(s)]) continue;
      // After a full turn comes the direction after 0 degrees.
      int32_t partner = s == 72 ? t : s + t;
      if (!measured[size_t(partner)]) partner = s;
      for (int32_t k = 0; k < n; k++) {
        const float y = y0 + 0.75f * float(k);
        // y grows with k, so the first sub-row at the limit ends the strip. Slot 36 of the lower
        // half starts at about h - 21 and so adds nothing.
        if (!(y < bottom)) break;
        std::fill(line.begin(), line.end(), int8_t(-1));
        bool any = false;
        for (int32_t j = 0; j < kCtaMapPoints; j++) {
          const float a = rows[s][j], e = rows[partner][j];
          // Linear between the two angles: from 80 dB to 90 dB at 5 degrees, sub-row 4 of 8 reads
          // 85. Where the partner is the slot itself the difference is 0 and the strip keeps its
          // level.
          const float v = a + float(k) * (e - a) / float(n);
          if (!std::isfinite(v)) continue;
          const int32_t c = edges.Band(v);
          if (c < 0) continue;
          any = true;
          for (int32_t px = left[size_t(j)]; px < right[size_t(j)]; px++)
            line[size_t(px)] = std::max(line[size_t(px)], int8_t(c));
        }
        if (any) canvas.StampLine(line.data(), CtaTrunc(y - 1.0f), CtaTrunc(y + 1.0f));
      }
    }
  plat::Colour colours[kPolarBandCount];
  for (int32_t c = 0; c < kPolarBandCount; c++)
    colours[c] = ColourRampColour(CtaBandRampEntry(c));
  canvas.Paint(dc, colours);
}

// ---- The frame -----------------------------------------------------------------------------------

void PaintCtaCsdView(Dc& dc, int32_t w, int32_t h, bool horizontal) {
  const float q = CtaRowHeight(h);
  PaintPolarStackBox(dc, w, h, q, double(std::max(w - 125, 10)));
  const plat::Font old_font = dc.SelectFont(kCadArialFont);
  static const char* const kCtaAngles[7] = {"-180 deg", "-120 deg", "-60 deg", " 0 deg",
                                            "+60 deg",  "+120 deg", "+180 deg"};
  const bool reversed = CtaAnglesReversed();
  // A label step of 60 degrees is 12 positions of 5 degrees, which move a slice 12 pixels left and
  // one row down. The labels take the same steps, so each stands one pixel right of its slice's
  // last grid point, at w - 45 - 12 m.
  for (int32_t m = 0; m <= 6; m++)
    dc.TextOut(w - 44 - 12 * m, CtaTrunc(float(11 + m) * q + 20.0f),
               kCtaAngles[reversed ? 6 - m : m]);
  PaintPolarStackLevels(dc, w, q, ScaleWhole(kScaleSplCentre),
                        ScaleWhole(kScaleSplResolution));
  dc.SelectFont(old_font);
  PolarTitleBox(dc, w, "CSD Spectrum vs. Frequency", -100);
  dc.SetBkMode(plat::BkMode::Opaque);
  PaintCtaCsdWaterfall(dc, w, h, horizontal);
}

int32_t PaintCtaXyView(Dc& dc, int32_t w, int32_t h, bool horizontal) {
  const float q = CtaRowHeight(h);
  // The small font: a label in the label font would run on under the map.
  PaintPolarMapBox(dc, w, h, q, -180, 20, kCadHelvFont);
  PolarTitleBox(dc, w, "Directivity vs. Frequency", -80);
  // The legend and the map both need the two level texts, so a refusal stops here with the empty
  // box and title drawn.
  if (!PolarScaleTextsAccepted()) {
    dc.SetBkMode(plat::BkMode::Opaque);
    return 1;
  }
  PaintPolarLegend(dc, q, PolarBandScaleOf(PolarLowestLevelText, PolarStepUpText, false));
  dc.SetBkMode(plat::BkMode::Opaque);
  PaintCtaDirectivityMap(dc, w, h, horizontal);
  return 0;
}

}  // namespace

// The result points at the record's own arrays, not at a copy, so it must not outlive the record.
const float (*CtaLevelRows(bool horizontal, int32_t source))[758] {
  const TurntablePolarData* data = CtaSourceData(source);
  if (data == nullptr) return nullptr;
  return horizontal ? data->horizontal_db : data->vertical_db;
}

// The back slice, one half turn and the other half with both its ends: 1 + 18 + 19 or 1 + 36 + 37.
int32_t CtaSliceCount(int32_t stride_flag) {
  return stride_flag == 1 ? 38 : stride_flag == 0 ? 74 : 0;
}

// Pass 0 is 180 degrees at the back, the next passes run on to 360, and the rest from 0 to 180 at
// the front. At 5 degrees pass 36 gives row 72 and pass 37 row 0, both at position 36, so the
// 0-degree row is drawn over the 360-degree one. The row index counts in steps of 5 degrees, hence
// the doubling at 10.
CtaSlice CtaSliceAt(int32_t stride_flag, int32_t pass) {
  const bool ten = stride_flag == 1;
  const int32_t half = ten ? 18 : 36, last = 2 * half;
  int32_t slot = 0, position = 0;
  if (pass == 0) {
    slot = half;
  } else if (pass <= half) {
    slot = half + pass;
    position = pass;
  } else {
    slot = pass - half - 1;
    position = slot + half;
  }
  // The slot folded about the rear: its distance from on-axis in steps.
  const int32_t m = std::min(slot, last - slot);
  // Angles equally far from the axis share a colour. Distances beyond 18 take the entries in
  // reverse: 19 gives 36 and 36 gives 19.
  return {position, ten ? 2 * slot : slot, m <= 18 ? m : 55 - m};
}

int32_t PaintCtaCsdWaterfall(plat::Dc& dc, int32_t width, int32_t height, bool horizontal) {
  const int32_t stride = TurntableStrideFlag;
  const int32_t count = CtaSliceCount(stride);
  const TurntablePolarData* data = CtaSourceData(PolarDataSource);
  if (count == 0 || data == nullptr) return 0;
  const auto* rows = horizontal ? data->horizontal_db : data->vertical_db;
  const CtaWaterfallScale sc = CtaWaterfallScaleOf(width, height);
  // Each grid point at its own frequency: 80 + (i + 1) R / 750, as the frame's axis places it.
  std::array<float, kCtaGridPoints> columns;
  for (int32_t i = 0; i < kCtaGridPoints; i++)
    columns[size_t(i)] = float(80.0 + double(i + 1) * double(sc.r) / 750.0);
  // The slices end where the record's data end (a run's Nyquist frequency).
  const int32_t end = CtaDataEnd(*data);
  const plat::Pen outline = plat::SolidPen(1, plat::Rgb(0, 0, 0));
  const plat::Pen kept = dc.CurrentPen();
  for (int32_t pass = 0; pass < count; pass++) {
    const CtaSlice slice = CtaSliceAt(stride, pass);
    // An angle that holds no measurement has no slice.
    if (!TurntableRowMeasured(*data, horizontal, slice.row)) continue;
    PaintCtaSlice(dc, sc, rows[slice.row], slice.position, stride == 1,
                  plat::SolidPen(1, ColourRampColour(slice.ramp)), outline, columns, end);
  }
  dc.SelectPen(kept);
  return 0;
}

void PaintCtaDirectivityMapCells(plat::Dc& dc, int32_t width, int32_t height, bool horizontal) {
  const PolarBandScale scale = PolarBandScaleOf(PolarLowestLevelText, PolarStepUpText, false);
  const int32_t stride = TurntableStrideFlag;
  const TurntablePolarData* data = CtaSourceData(PolarDataSource);
  if (!PolarBaseValid(scale.base) || !PolarStepValid(scale.step) || data == nullptr ||
      (stride != 0 && stride != 1) || width <= 0 || height <= 0)
    return;
  PaintCtaMapCells(dc, width, height, float(width - 80), float(height - 40) * (1.0f / 18.0f),
                   stride, *data, horizontal, scale);
}

int32_t CtaBandRampEntry(int32_t band) {
  // The key counts from the highest band down, so band 36 takes its place 0 and band 0 its place
  // 36.
  return LegendColourOrder(36 - band);
}

int32_t PaintCtaDirectivityMap(plat::Dc& dc, int32_t width, int32_t height, bool horizontal) {
  const PolarBandScale scale = PolarBandScaleOf(PolarLowestLevelText, PolarStepUpText, false);
  // Checked before the context is touched, so a return of 1 leaves both the picture and the
  // selections as they were.
  if (!PolarBaseValid(scale.base) || !PolarStepValid(scale.step)) return 1;
  const plat::Pen pen = dc.CurrentPen();
  const plat::Brush brush = dc.CurrentBrush();
  const plat::Font font = dc.CurrentFont();
  const float wp = float(width - 80), r = float(height - 40) * (1.0f / 18.0f);
  const int32_t stride = TurntableStrideFlag;
  const TurntablePolarData* data = CtaSourceData(PolarDataSource);
  if ((stride == 0 || stride == 1) && data != nullptr && width > 0 && height > 0)
    PaintCtaMapCells(dc, width, height, wp, r, stride, *data, horizontal, scale);
  // One row height is four slots, so the dotted rows are 20 degrees apart and row 9 marks 0
  // degrees.
  for (int32_t n = 1; n <= 17; n++)
    PolarDotRow(dc, CtaTrunc(float(n) * r + 20.0f), 60, width - 20);
  const PolarFrequencyAxis axis = PolarAxisOf(60.0, double(wp));
  ForEachPolarTick(axis, axis.fe + 1,
                   [&](double f) { PolarDotColumn(dc, CtaTrunc(axis.X(f)), 19, height - 22); });
  // The frequency labels stay as the frame wrote them: no cell reaches their row.
  dc.SetBkMode(plat::BkMode::Transparent);
  dc.SelectPen(plat::SolidPen(2, kPolarFrameBlue));
  dc.MoveTo(59, 18);
  dc.LineTo(width - 20, 18);
  dc.LineTo(width - 20, height - 21);
  dc.LineTo(59, height - 21);
  // The closing side runs one pixel past the corner where the frame began, at y = 18, so that the
  // corner is covered.
  dc.LineTo(59, 17);
  dc.SelectFont(font);
  dc.SelectBrush(brush);
  dc.SelectPen(pen);
  return 0;
}

int32_t PaintCta2034Plot(plat::Dc& dc, int32_t width, int32_t height, bool horizontal) {
  const int32_t style = CtaMapStyle();
  if (style != 0 && style != 1) return 0;
  const plat::KeptSelections kept(dc);
  if (style == 0) {
    PaintCtaCsdView(dc, width, height, horizontal);
    return 0;
  }
  return PaintCtaXyView(dc, width, height, horizontal);
}

void PaintCta2034HorizontalWindow(plat::Hwnd, plat::Dc& dc) {
  const ClientSize& s = ChildClientSize[kWinCsdHorizontal];
  PaintCta2034HorizontalPlot(dc, s.width, s.height);
}
void PaintCta2034VerticalWindow(plat::Hwnd, plat::Dc& dc) {
  const ClientSize& s = ChildClientSize[kWinCsdVertical];
  PaintCta2034VerticalPlot(dc, s.width, s.height);
}

}  // namespace kv
