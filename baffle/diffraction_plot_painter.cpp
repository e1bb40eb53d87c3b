// The diffraction plot: frame, dotted grid, title box, frequency, level and
// phase labels, then the stored curves with their legends. The frame painter
// refills DiffractionFrequencyTable from the axis it draws.
#include "baffle/diffraction_plot_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "baffle/diffraction_options.h"
#include "baffle/diffraction_runs.h"
#include "baffle/diffraction_sums.h"
#include "data/driver_plot_curves.h"
#include "data/driver_plot_mapping.h"
#include "records/record_text.h"
#include "numerics/frequency_ranges.h"
#include "shell/axis_labels.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

constexpr plat::Colour kGridGreen = plat::Rgb(0, 128, 0);

double RangeHz(const std::array<double, 8>& table, int32_t code) {
  return table[code >= 0 && code <= 7 ? size_t(code) : 0];
}

plat::Font LabelFont() {
  return SharedGdiObjects.created ? SharedGdiObjects.FontHelv : plat::SystemFont();
}

// Text cut to four characters, as the labels show it.
void Label(plat::Dc& dc, int32_t x, int32_t y, double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", value);
  text[4] = '\0';
  dc.TextOut(x, y, text);
}

bool LabelledFrequency(double f) {
  return f < 7 || f == 8 || (f >= 10 && f < 50) || f == 60 || f == 80 || (f >= 100 && f < 500) ||
         f == 600;
}
bool LabelledKiloFrequency(double f) {
  return (f >= 1000 && f < 5000) || f == 6000 || f == 8000 || (f >= 10000 && f < 50000) ||
         f == 60000 || f == 80000;
}

double GridStep(double f) {
  return f < 10 ? 1 : f < 100 ? 10 : f < 1000 ? 100 : f < 10000 ? 1000 : 10000;
}

plat::PenStyle StyleOf(float style) {
  if (style == 2.0f) return plat::PenStyle::Dot;
  if (style == 3.0f) return plat::PenStyle::Dash;
  return plat::PenStyle::Solid;  // 0, 1, and styles the pen table does not know
}

}  // namespace

DiffractionPlotScale MakeDiffractionPlotScale(int32_t width, int32_t height) {
  DiffractionPlotScale s;
  s.width = width;
  s.height = height;
  s.division = (height - 40) / 18.0;
  // The driver plots' level rows: a refused text draws at the row's start-up value.
  if (CurrentDriverRecord != nullptr) {
    const DriverPlotScales driver = DriverPlotScalesOf(*CurrentDriverRecord, width, height);
    s.centre = driver.reference;
    s.step = driver.dbStep;
  }
  return s;
}

int32_t DiffractionCurveColumn(int32_t j, int32_t width) {
  return int32_t(DriverPlotPointColumn(j, width));
}

static int32_t ClampRow(const DiffractionPlotScale& s, double y) {
  if (!(y >= 19.0)) y = 19.0;  // NaN goes to the top as well
  if (y > s.height - 21.0) y = s.height - 21.0;
  return int32_t(y);
}

int32_t DiffractionLevelRow(const DiffractionPlotScale& s, double level) {
  return ClampRow(s, 20.0 + 7.0 * s.division - (s.division / s.step) * (level - s.centre + 90.0));
}

int32_t DiffractionPhaseRow(const DiffractionPlotScale& s, double degrees) {
  return ClampRow(s, 20.0 + 9.0 * s.division - 0.05 * s.division * degrees);
}

void DrawDiffractionPlotFrame(plat::Dc& dc, int32_t w, int32_t h) {
  const DiffractionPlotScale s = MakeDiffractionPlotScale(w, h);
  const double e = s.division;
  const plat::Pen oldPen = dc.SelectPen(plat::SolidPen(1, plat::Rgb(0, 0, 0)));
  const plat::Brush oldBrush = dc.SelectBrush(plat::HollowBrush());
  const plat::Font oldFont = dc.SelectFont(LabelFont());
  const plat::BkMode oldMode = dc.SetBkMode(plat::BkMode::Transparent);

  dc.Rectangle(59, 18, w - 19, h - 20);
  for (int32_t i = 1; i <= 17; ++i) {
    const int32_t y = int32_t(i * e + 20);
    for (int32_t x = 60; x <= w - 21; x += 2) dc.SetPixel(x, y, kGridGreen);
  }

  const double start = RangeHz(kRangeStartHz, FrequencyRangeCodes[0]);
  const double stop = RangeHz(kRangeStopHz, FrequencyRangeCodes[1]);
  const double p = (w - 80) / std::log10(stop / start);
  const double x0 = 60.0 - p * std::log10(start);
  for (int32_t i = 0; i < 750; ++i) {
    const double xi = 60.0 + (i + 1) * double(w - 80) / 750.0;
    DiffractionFrequencyTable[i] = float(std::pow(10.0, (xi - x0) / p));
  }
  for (double f = start; f < stop + 1; f += GridStep(f)) {
    const int32_t x = int32_t(x0 + p * std::log10(f));
    for (int32_t y = 19; y <= h - 23; y += 2) dc.SetPixel(x, y, kGridGreen);
  }
  const int32_t zeroDegrees = int32_t(9 * e + 20);
  dc.MoveTo(60, zeroDegrees);
  dc.LineTo(w - 20, zeroDegrees);

  dc.RoundRect(w / 2 - 120, 1, w / 2 + 135, 21, 15, 15);
  dc.TextOut(w / 2 - 80, 2, "SPL / Phase vs. Frequency");

  char text[32];
  AxisLabelRow row(dc, h - 15);
  row.Write(w - 20, "Hz");
  for (const bool decades : {true, false})
    for (double f = start; f < stop + 1; f += GridStep(f)) {
      if (IsDecadeFrequency(f) != decades) continue;
      const int32_t x = int32_t(x0 + p * std::log10(f) - 1);
      if (LabelledFrequency(f)) {
        std::snprintf(text, sizeof text, "%.0f", f);
        row.Write(x, text);
      } else if (LabelledKiloFrequency(f)) {
        std::snprintf(text, sizeof text, "%.0fk", f / 1000.0);
        row.Write(x, text);
      }
    }
  for (int32_t i = 0; i <= 18; ++i) {
    Label(dc, 3, int32_t(i * e + 10), 7 * s.step + s.centre - i * s.step);
    Label(dc, 30, int32_t(i * e + 10), 180.0 - 20.0 * i);
  }
  dc.TextOut(3, h - 15, "dB");
  dc.TextOut(30, h - 15, "deg");

  dc.SetBkMode(oldMode);
  dc.SelectFont(oldFont);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
  DrawDiffractionCurves(dc, w, h);
}

void DrawDiffractionCurves(plat::Dc& dc, int32_t w, int32_t h) {
  if (DiffractionCurveStore == nullptr) return;
  const DiffractionPlotScale s = MakeDiffractionPlotScale(w, h);
  struct Group {
    int32_t first;
    const char* legend;
    int32_t legendY;
    int32_t sampleY;
    bool phase;
  };
  const Group groups[3] = {
      {0, "SPL", 25, 25, false}, {5, "Ph", 45, 30, true}, {10, "Cpl", 65, 35, false}};
  const plat::Pen oldPen = dc.CurrentPen();
  const plat::Font oldFont = dc.SelectFont(LabelFont());
  const plat::BkMode oldMode = dc.SetBkMode(plat::BkMode::Transparent);
  plat::Point points[750];
  for (const Group& g : groups) {
    if (g.phase && DiffractionOptions.showPhase != 1) continue;
    bool tagged = false;  // the group's tag once, beside the pen samples of all its curves
    for (int32_t k = g.first; k < g.first + 5; ++k) {
      const float* b = DiffractionCurveStore[k];
      if (b[kDiffractionUsedWord] != 1.0f) continue;
      const plat::Pen pen{StyleOf(b[755]), int32_t(b[754]),
                          plat::Rgb(uint32_t(b[751]), uint32_t(b[752]), uint32_t(b[753]))};
      dc.SelectPen(pen);
      if (!tagged) dc.TextOut(w - 75, g.legendY, g.legend);
      tagged = true;
      const int32_t y = 3 * k + g.sampleY;
      dc.MoveTo(w - 50, y);
      dc.LineTo(w - 25, y);
      for (int32_t j = 0; j < 750; ++j) {
        points[j].x = DiffractionCurveColumn(j, w);
        points[j].y = g.phase ? DiffractionPhaseRow(s, b[j]) : DiffractionLevelRow(s, b[j]);
      }
      dc.Polyline(points, 750);
    }
  }
  dc.SetBkMode(oldMode);
  dc.SelectFont(oldFont);
  dc.SelectPen(oldPen);
}

void DrawDiffractionPlotFrame(plat::Dc& dc) {
  const ClientSize size = ChildClientSize[kWinEnclosureDiffraction];
  DrawDiffractionPlotFrame(dc, size.width, size.height);
}

void DrawDiffractionCurves(plat::Dc& dc) {
  const ClientSize size = ChildClientSize[kWinEnclosureDiffraction];
  DrawDiffractionCurves(dc, size.width, size.height);
}

void PaintDiffractionPlotWindow(plat::Hwnd, plat::Dc& dc) {
  DrawDiffractionPlotFrame(dc);
}

void DrawDiffractionCurvesOnPlotWindow() {
  plat::Hwnd plot = WindowHandle(kWinEnclosureDiffraction);
  if (plot == nullptr || !plat::IsWindow(plot)) return;
  plat::Dc* dc = plat::GetDc(plot);
  if (dc == nullptr) return;
  DrawDiffractionCurves(*dc);
  plat::ReleaseDc(plot, dc);
}

}  // namespace kv
