#include "directivity/screens/cta_windows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "crossover/plots/cad_plot_painter.h"
#include "crossover/plots/cad_scales.h"
#include "data/driver_file.h"
#include "data/project_file.h"
#include "directivity/processing/cta_display_state.h"
#include "records/driver_record.h"
#include "records/project_record.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"
#include "store/side_files_state.h"
#include "system/screens/polar_axis.h"
#include "system/screens/polar_bands.h"
#include "system/screens/polar_views.h"
#include "system/screens/system_polar_dialog.h"

namespace kv {

namespace {

using plat::Dc;

constexpr int32_t kCtaGridPoints = 750;

int32_t CtaTrunc(double v) {
  return int32_t(v);
}

// The row height of both views: (H - 40) / 18 as a 32-bit float.
float CtaRowHeight(int32_t height) {
  return float(double(height - 40) / 18.0);
}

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

CtaWaterfallScale CtaWaterfallScaleOf(int32_t width, int32_t height) {
  const long centre = std::atol(WorkingDesign.cad_scale_texts[kScaleSplCentre]);
  long resolution = std::atol(WorkingDesign.cad_scale_texts[kScaleSplResolution]);
  if (resolution == 0) resolution = 1;
  return {float(centre), float(resolution), float(std::max(width - 125, 10)),
          std::max(CtaRowHeight(height), 2.0f)};
}

void PaintCtaSlice(Dc& dc, const CtaWaterfallScale& sc, const float* row, int32_t position,
                   bool ten_degrees, const plat::Pen& fill, const plat::Pen& outline,
                   const std::array<float, kCtaGridPoints>& columns) {
  const double dx = ten_degrees ? 2.0 * position : double(position);
  const double dy = double(position) * double(sc.s) / (ten_degrees ? 6.0 : 12.0);
  const double floor = 11.0 * double(sc.s) + 25.0;
  const float floor_f = float(floor);
  const int32_t yb = CtaTrunc(floor + dy);
  const float per_db = sc.s / sc.resolution;
  const double lift = 25.0 + 2.0 * double(sc.s) + double(per_db) * double(sc.centre - 90.0f);
  std::array<plat::Point, kCtaGridPoints> points;
  for (int32_t i = 0; i < kCtaGridPoints; i++) {
    const float above = row[i] - 90.0f;
    float y = float(lift - double(per_db) * double(above));
    if (std::isnan(y)) y = floor_f;
    if (y < 20.0f) y = 20.0f;
    if (y > floor_f) y = floor_f;
    points[size_t(i)] = {CtaTrunc(double(columns[size_t(i)]) - dx), CtaTrunc(double(y) + dy)};
  }
  const plat::Pen kept = dc.SelectPen(fill);
  for (const plat::Point& pt : points) {
    dc.MoveTo(pt.x, yb);
    dc.LineTo(pt.x, pt.y);
  }
  dc.SelectPen(outline);
  dc.Polyline(points.data(), kCtaGridPoints);
  dc.SelectPen(kept);
}

// ---- The frame -----------------------------------------------------------------------------------

void PaintCtaCsdView(Dc& dc, int32_t w, int32_t h, bool horizontal) {
  const float q = CtaRowHeight(h);
  PaintPolarStackBox(dc, w, h, q, double(std::max(w - 125, 10)));
  const plat::Font old_font = dc.SelectFont(kCadArialFont);
  static const char* const kCtaAngles[7] = {"-180 deg", "-120 deg", "-60 deg", " 0 deg",
                                            "+60 deg",  "+120 deg", "+180 deg"};
  const bool reversed = CtaAnglesReversed();
  for (int32_t m = 0; m <= 6; m++)
    dc.TextOut(w - 44 - 12 * m, CtaTrunc(float(11 + m) * q + 20.0f),
               kCtaAngles[reversed ? 6 - m : m]);
  PaintPolarStackLevels(dc, w, q, std::atol(WorkingDesign.cad_scale_texts[kScaleSplCentre]),
                        std::atol(WorkingDesign.cad_scale_texts[kScaleSplResolution]));
  dc.SelectFont(old_font);
  PolarTitleBox(dc, w, "CSD Spectrum vs. Frequency", -100);
  dc.SetBkMode(plat::BkMode::Opaque);
  PaintCtaCsdWaterfall(dc, w, h, horizontal);
}

int32_t PaintCtaXyView(Dc& dc, int32_t w, int32_t h, bool) {
  const float q = CtaRowHeight(h);
  PaintPolarMapBox(dc, w, h, q, -180, 20, kCadArialFont);
  PolarTitleBox(dc, w, "Directivity vs. Frequency", -80);
  if (!PolarScaleTextsAccepted()) {
    dc.SetBkMode(plat::BkMode::Opaque);
    return 1;
  }
  PaintPolarLegend(dc, q, PolarBandScaleOf(PolarLowestLevelText, PolarStepUpText, false));
  dc.SetBkMode(plat::BkMode::Opaque);
  return 0;
}

}  // namespace

const float (*CtaLevelRows(bool horizontal, int32_t source))[758] {
  TurntablePolarData* data = nullptr;
  if (source == 0 && CurrentDriverRecord != nullptr) {
    data = &CurrentDriverRecord->turntable;
  } else if (source >= 1 && source <= 5 && DriverSlotRecords[source - 1] != nullptr) {
    data = &DriverSlotRecords[source - 1]->turntable;
  } else if (source == 6) {
    if (ProjectRecord* p = ProjectSlotRecord(0)) data = &p->turntable;
  }
  if (data == nullptr) return nullptr;
  return horizontal ? data->horizontal_db : data->vertical_db;
}

int32_t CtaSliceCount(int32_t stride_flag) {
  return stride_flag == 1 ? 38 : stride_flag == 0 ? 74 : 0;
}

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
  return {position, ten ? 2 * slot : slot, m <= 18 ? m : 55 - m};
}

int32_t PaintCtaCsdWaterfall(plat::Dc& dc, int32_t width, int32_t height, bool horizontal) {
  const int32_t stride = TurntableStrideFlag;
  const int32_t count = CtaSliceCount(stride);
  const auto* rows = CtaLevelRows(horizontal, PolarDataSource);
  if (count == 0 || rows == nullptr) return 0;
  const CtaWaterfallScale sc = CtaWaterfallScaleOf(width, height);
  // Each grid point at its own frequency: 80 + (i + 1) R / 750, as the frame's axis places it.
  std::array<float, kCtaGridPoints> columns;
  for (int32_t i = 0; i < kCtaGridPoints; i++)
    columns[size_t(i)] = float(80.0 + double(i + 1) * double(sc.r) / 750.0);
  const plat::Pen outline = plat::SolidPen(1, plat::Rgb(0, 0, 0));
  const plat::Pen kept = dc.CurrentPen();
  for (int32_t pass = 0; pass < count; pass++) {
    const CtaSlice slice = CtaSliceAt(stride, pass);
    PaintCtaSlice(dc, sc, rows[slice.row], slice.position, stride == 1,
                  plat::SolidPen(1, ColourRampColour(slice.ramp)), outline, columns);
  }
  dc.SelectPen(kept);
  return 0;
}

int32_t PaintCta2034Plot(plat::Dc& dc, int32_t width, int32_t height, bool horizontal) {
  const int32_t style = CtaMapStyle();
  if (style != 0 && style != 1) return 0;
  const plat::Pen pen = dc.CurrentPen();
  const plat::Brush brush = dc.CurrentBrush();
  const plat::Font font = dc.CurrentFont();
  int32_t result = 0;
  if (style == 0)
    PaintCtaCsdView(dc, width, height, horizontal);
  else
    result = PaintCtaXyView(dc, width, height, horizontal);
  dc.SelectFont(font);
  dc.SelectBrush(brush);
  dc.SelectPen(pen);
  return result;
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
