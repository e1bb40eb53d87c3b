// The polar views windows' painters.
#include "system/screens/polar_views.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "baffle/front_panel_state.h"
#include "crossover/plots/cad_plot_painter.h"
#include "crossover/plots/cad_scales.h"
#include "data/driver_file.h"
#include "data/project_file.h"
#include "numerics/frequency_ranges.h"
#include "platform/msgbox.h"
#include "shell/axis_labels.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/pixel_coordinate.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/preferences.h"
#include "system/screens/polar_axis.h"
#include "system/screens/polar_band_canvas.h"
#include "system/screens/polar_bands.h"
#include "system/screens/system_polar_dialog.h"

namespace kv {

int32_t PolarViewMode = 0;
int32_t PolarNormalise = 0;

namespace {

using plat::Dc;
using plat::Rgb;

constexpr plat::Colour kWhite = Rgb(255, 255, 255);
constexpr plat::Colour kBlack = Rgb(0, 0, 0);
constexpr int32_t kMarkerRamp = 19;
constexpr int32_t kBins = 750;
constexpr int32_t kCellBins = 748;  // bins 0..747 carry cells
constexpr int32_t kSubRows = 20;

// Armed: the next refused paint shows its message. The texts of the last refusal re-arm it
// when they change by any other way than the dialog.
bool g_scale_message_armed = true;
char g_refused_texts[2][11] = {};

int32_t Trunc(double v) {
  return PixelCoordinate(v);
}

plat::Pen RampPen(int32_t entry) {
  return plat::SolidPen(1, ColourRampColour(entry));
}
plat::Brush RampBrush(int32_t entry) {
  return plat::SolidBrush(ColourRampColour(entry));
}

// One plot's size and the row height every view uses.
struct Plot {
  int32_t w, h;
  float q;
  bool horizontal;
};
Plot PlotOf(int32_t width, int32_t height, bool horizontal) {
  return {width, height, float(height - 40) / 18.0f, horizontal};
}

// ---- The checks -------------------------------------------------------------------------------

bool ScaleAccepted(const PolarBandScale& s) {
  return PolarBaseValid(s.base) && PolarStepValid(s.step);
}

// The checks of views 1 and 2: false (the message shown once per change of the texts) when the
// level or step is out of range.
bool CheckScale(const PolarBandScale& s) {
  const char* message = !PolarBaseValid(s.base)   ? kBaseLevelMessage
                        : !PolarStepValid(s.step) ? kStepUpMessage
                                                  : nullptr;
  if (message == nullptr) {
    g_scale_message_armed = true;  // texts put right: the next wrong ones speak again
    return true;
  }
  if (std::memcmp(g_refused_texts[0], PolarLowestLevelText, 11) != 0 ||
      std::memcmp(g_refused_texts[1], PolarStepUpText, 11) != 0)
    g_scale_message_armed = true;
  std::memcpy(g_refused_texts[0], PolarLowestLevelText, 11);
  std::memcpy(g_refused_texts[1], PolarStepUpText, 11);
  if (g_scale_message_armed) {
    g_scale_message_armed = false;
    plat::MessageBox(FrameWindow, message, kFrameMessageTitle, plat::MbIcon::Warning);
  }
  return false;
}

PolarBandScale CurrentScale() {
  return PolarBandScaleOf(PolarLowestLevelText, PolarStepUpText, PolarNormalise == 1);
}

// ---- The cells of views 1 and 2 ---------------------------------------------------------------


// The views' band colours: band c in ramp entry BandRampEntry(c).
const plat::Colour* BandColours() {
  static plat::Colour colours[kPolarBandCount];
  for (int32_t c = 0; c < kPolarBandCount; c++) colours[c] = ColourRampColour(BandRampEntry(c));
  return colours;
}

// The level of sub-row n between angle indexes a and a + 1 at bin j; `blank` when a normalised
// point's stored level lies below base - 115.
struct CellLevel {
  float level;
  bool blank;
};
CellLevel LevelOf(const PolarLevelSet& set, const PolarBandScale& s, int32_t a, int32_t j,
                  int32_t n, float subtract) {
  if (!s.normalised) {
    const float va = set.Level(a, j) + 90.0f, vb = set.Level(a + 1, j) + 90.0f;
    return {va + float(n) * (vb - va) * 0.05f, false};
  }
  const float va = set.Level(a, j), vb = set.Level(a + 1, j), von = set.Level(kPolarOnAxisIndex, j);
  const float level = 36.0f * s.step - (von - (va + float(n) * (vb - va) * 0.05f)) - subtract;
  return {level, !(va >= s.base - 115.0f)};
}

// The map's cells row by row of sub-rows: the bands of one sub-row's 748 cells are merged along
// x first (each cell 4 pixels wide), then into the 4 rows of pixels the sub-row covers.
void MapCells(Dc& dc, const Plot& p, const PolarLevelSet& set, const PolarBandScale& s,
              const PolarMaxima& m) {
  PolarBandCanvas canvas(p.w, p.h);
  const PolarBandEdges edges(s);
  const float dx = float(p.w - 80) / 750.0f;
  std::vector<int32_t> left(kCellBins), right(kCellBins);
  for (int32_t j = 0; j < kCellBins; j++) {
    const float x = 61.0f + float(j) * dx;
    left[size_t(j)] = std::max(Trunc(x - 2.0f), 0);
    right[size_t(j)] = std::min(Trunc(x + 2.0f), std::max(p.w, 0));
  }
  std::vector<int8_t> line(size_t(std::max(p.w, 0)));
  for (int32_t a = 0; a + 1 < kPolarBandCount; a++)
    for (int32_t n = 0; n < kSubRows; n++) {
      const float y = 19.0f + float(a) * p.q / 2.0f + 0.75f * float(n);
      if (!(y < float(p.h - 22))) continue;
      std::fill(line.begin(), line.end(), int8_t(-1));
      bool any = false;
      for (int32_t j = 0; j < kCellBins; j++) {
        const CellLevel l = LevelOf(set, s, a, j, n, m.max_diff);
        if (l.blank) continue;
        const int32_t c = edges.Band(l.level);
        if (c < 0) continue;
        any = true;
        for (int32_t px = left[size_t(j)]; px < right[size_t(j)]; px++)
          line[size_t(px)] = std::max(line[size_t(px)], int8_t(c));
      }
      if (any) canvas.StampLine(line.data(), Trunc(y - 2.0f), Trunc(y + 2.0f));
    }
  canvas.Paint(dc, BandColours());
}

// The disc's centre and the point of angle theta (degrees) at radius r pixels.
struct Disc {
  float cx, cy;
  static float Radians(float theta) { return theta / 57.288f; }
};
Disc DiscOf(const Plot& p) {
  return {60.0f + float(p.w - 80) / 2.0f, 20.0f + p.q};
}

void DiscCells(Dc& dc, const Plot& p, const PolarLevelSet& set, const PolarBandScale& s) {
  PolarBandCanvas canvas(p.w, p.h);
  const Disc d = DiscOf(p);
  const PolarBandEdges edges(s);
  auto stamp = [&](float sn, float cs, int32_t j, float level) {
    const int32_t c = edges.Band(level);
    if (c < 0) return;
    const float r = float(j) / 2.0f;
    const float x = d.cx + r * sn, y = d.cy + r * cs;
    if (y < float(p.h - 22) && x > 62.0f && x < float(p.w - 22)) canvas.Mark(x, y, c);
  };
  for (int32_t a = 0; a + 1 < kPolarBandCount; a++)
    for (int32_t n = 0; n < kSubRows; n++) {
      const float theta = float(5 * a - 90) + 0.25f * float(n);
      const float sn = std::sin(Disc::Radians(theta)), cs = std::cos(Disc::Radians(theta));
      for (int32_t j = 0; j < kCellBins; j++) {
        const CellLevel l = LevelOf(set, s, a, j, n, 0.0f);
        if (!l.blank) stamp(sn, cs, j, l.level);
      }
    }
  if (!s.normalised) {
    const float sn = std::sin(Disc::Radians(90.0f)), cs = std::cos(Disc::Radians(90.0f));
    for (int32_t j = 0; j < kCellBins; j++) stamp(sn, cs, j, set.Level(36, j) + 90.0f);
  }
  canvas.Settle();
  canvas.Paint(dc, BandColours());
}

// A maximum's marker: the cell-sized rectangle in ramp entry 19 with the black pen.
void Marker(Dc& dc, float x, float y) {
  dc.SelectPen(plat::Pen{});
  dc.SelectBrush(RampBrush(kMarkerRamp));
  dc.Rectangle(Trunc(x - 2.0f), Trunc(y - 2.0f), Trunc(x + 2.0f), Trunc(y + 2.0f));
}

void DbText(Dc& dc, int32_t x, int32_t y, const char* format, float value) {
  char text[64];
  std::snprintf(text, sizeof text, format, double(value));
  dc.TextOut(x, y, text);
}

// The map and the disc: draw(scale, set, maxima) with the scale accepted and the source filled;
// 1 when the scale is refused, else 0. The pen, brush and font are as they were afterwards.
template <typename Draw>
int32_t WithCellSource(Dc& dc, const Plot& p, Draw draw) {
  const PolarBandScale s = CurrentScale();
  if (!ScaleAccepted(s)) return 1;
  const PolarLevelSet set = PolarLevelsOf(p.horizontal, PolarDataSource);
  if (!set.Valid()) return 0;
  const plat::Pen old_pen = dc.CurrentPen();
  const plat::Brush old_brush = dc.CurrentBrush();
  const plat::Font old_font = dc.CurrentFont();
  draw(s, set, SearchPolarMaxima(set));
  dc.SelectFont(old_font);
  dc.SelectBrush(old_brush);
  dc.SelectPen(old_pen);
  return 0;
}

// The text colour that reads on the pixels under a cell: white where most of them are dark (the
// loud end of the scale is dark red and blue), black elsewhere. A target that cannot be read (a
// printer answers 0 everywhere) keeps black.
plat::Colour ReadableTextColour(const Dc& dc, const plat::Rect& cell) {
  int32_t samples = 0, dark = 0, unread = 0;
  for (int32_t y = cell.top; y < cell.bottom; y += 2)
    for (int32_t x = cell.left; x < cell.right; x += 2) {
      const plat::Colour c = dc.GetPixel(x, y);
      const int32_t r = int32_t(c & 0xFF), g = int32_t((c >> 8) & 0xFF),
                    b = int32_t((c >> 16) & 0xFF);
      samples++;
      unread += c == 0;
      dark += 299 * r + 587 * g + 114 * b < 110000;
    }
  if (samples == 0 || unread == samples) return kBlack;
  return 2 * dark > samples ? kWhite : kBlack;
}

// A maximum's text at x, moved sideways as far as needed to stay within the frame's columns, in
// the colour that reads on the cells under it. A text that would overlap `below` (a text already
// written) moves down to the line under it. Returns the text's cell.
plat::Rect FramedDbText(Dc& dc, int32_t x, int32_t y, const plat::Rect& frame, const char* format,
                        float value, const plat::Rect& below = {}) {
  char text[64];
  std::snprintf(text, sizeof text, format, double(value));
  const plat::Size extent = dc.TextExtent(text);
  const int32_t left = std::max(frame.left, std::min(x, frame.right - extent.cx));
  if (left < below.right && below.left < left + extent.cx && y < below.bottom &&
      below.top < y + extent.cy)
    y = below.bottom + 1;
  const plat::Rect cell{left, y, left + extent.cx, y + extent.cy};
  const plat::Colour old = dc.SetTextColour(ReadableTextColour(dc, cell));
  dc.TextOut(left, y, text);
  dc.SetTextColour(old);
  return cell;
}

// The two markers with their texts (the global one's at global_text_y, both kept within the
// frame's columns), then "Max_Diff" above the frame; with `clip`, the markers and their texts
// are also cut at the frame.
void MaximaMarks(Dc& dc, const PolarMaxima& m, float gx, float gy, float global_text_y, float ox,
                 float oy, const plat::Rect& frame, bool clip) {
  if (clip) dc.IntersectClipRect(frame);
  Marker(dc, gx, gy);
  const plat::Rect global = FramedDbText(dc, Trunc(gx - 30.0f), Trunc(global_text_y), frame,
                                         "Global_Max = %.1fdB", m.global_max);
  Marker(dc, ox, oy);
  FramedDbText(dc, Trunc(ox - 30.0f), Trunc(oy + 5.0f), frame, "On_Axis_Max = %.1fdB",
               m.on_axis_max, global);
  if (clip) dc.ClearClip();
  DbText(dc, 75, 2, "Max_Diff = %.1fdB", m.max_diff);
}

int32_t DrawMap(Dc& dc, const Plot& p) {
  return WithCellSource(
      dc, p, [&](const PolarBandScale& s, const PolarLevelSet& set, const PolarMaxima& m) {
        dc.SelectFont(kCadHelvFont);
        MapCells(dc, p, set, s, m);
        const PolarFrequencyAxis axis = PolarAxisOf(60.0, p.w - 80.0);
        for (int32_t n = 1; n <= 17; n++) PolarDotRow(dc, Trunc(n * p.q + 20.0f), 60, p.w - 20);
        ForEachPolarTick(axis, axis.fe + 1,
                         [&](double t) { PolarDotColumn(dc, Trunc(axis.X(t)), 19, p.h - 22); });
        // The frequency labels stay as the frame drew them: no cell reaches their row.
        dc.SetBkMode(plat::BkMode::Transparent);
        dc.SelectPen(plat::SolidPen(2, kPolarFrameBlue));
        dc.MoveTo(59, 18);
        dc.LineTo(p.w - 20, 18);
        dc.LineTo(p.w - 20, p.h - 21);
        dc.LineTo(59, p.h - 21);
        dc.LineTo(59, 17);
        const float dx = float(p.w - 80) / 750.0f;
        const float gx = 61.0f + float(m.global_bin) * dx,
                    gy = 19.0f + float(m.global_angle) * p.q / 2.0f;
        // The horizontal window writes the global maximum's text above its marker, the
        // vertical one below; at the first or last rows that side would leave the frame (onto
        // the title or the frequency labels), so the text goes to the other side.
        const float above = gy - 17.0f, below = gy + 5.0f;
        const float text_height = float(dc.TextExtent("G").cy);
        float text_y = p.horizontal ? above : below;
        if (text_y < 19.0f) text_y = below;
        if (text_y + text_height > float(p.h - 21)) text_y = above;
        MaximaMarks(dc, m, gx, gy, text_y, 61.0f + float(m.on_axis_bin) * dx,
                    19.0f + 18.0f * p.q / 2.0f, plat::Rect{61, 19, p.w - 21, p.h - 21}, false);
      });
}

int32_t DrawDisc(Dc& dc, const Plot& p) {
  return WithCellSource(
      dc, p, [&](const PolarBandScale& s, const PolarLevelSet& set, const PolarMaxima& m) {
        // The disc keeps its radius of 375 pixels whatever the window's width: in a narrow
        // window its grid and labels stop at the frame instead of running over the legend.
        const plat::Rect frame{60, 19, p.w - 10, p.h - 20};
        dc.IntersectClipRect(frame);
        DiscCells(dc, p, set, s);
        dc.SelectPen(plat::SolidPen(2, kPolarRedLine));
        dc.MoveTo(64, Trunc(p.q + 18.0f));
        dc.LineTo(p.w - 18, Trunc(p.q + 18.0f));
        dc.SelectFont(kCadHelvFont);
        dc.SetBkMode(plat::BkMode::Transparent);
        const Disc d = DiscOf(p);
        auto at = [&](float theta, float r) {
          return plat::Point{Trunc(d.cx + r * std::sin(Disc::Radians(theta))),
                             Trunc(d.cy + r * std::cos(Disc::Radians(theta)))};
        };
        for (int32_t theta = -90; theta <= 90; theta += 5) {
          for (int32_t r = 0; r <= 368; r += 4) {
            const plat::Point pt = at(float(theta), float(r));
            dc.SetPixel(pt.x, pt.y, kBlack);
          }
          char text[16];
          std::snprintf(text, sizeof text, "%.0f", double(theta));
          const plat::Point label = at(float(theta), 380.0f);
          dc.TextOut(Trunc(d.cx - 3.0f + 380.0f * std::sin(Disc::Radians(float(theta)))), label.y,
                     text);
        }
        for (int32_t m_ring = 0; m_ring <= 750; m_ring += 50)
          for (int32_t theta = -90; theta <= 90; theta++) {
            const plat::Point pt = at(float(theta), float(m_ring) / 2.0f);
            dc.SetPixel(pt.x, pt.y, kBlack);
          }
        // The ring labels from the outside in, so that where the inner rings stand too close
        // for their texts the outer ones are kept and the inner ones left out. An inner ring
        // whose text repeats the one kept outside it ("0.01" beside "0.01" at the centre of a
        // range from 5 Hz) is left out too: the pair reads as one crowded label.
        AxisLabelRow ring_labels(dc, Trunc(p.q + 5.0f));
        char outer[32] = "";
        for (int32_t ring = 750; ring >= 0; ring -= 50) {
          const int32_t bin = std::min(ring, kBins - 1);
          const bool right = ring % 100 == 0 && ring < 750;
          const float x =
              right ? d.cx - 4.0f + float(ring) / 2.0f : d.cx - 4.0f - float(ring) / 2.0f;
          char text[32];
          std::snprintf(text, sizeof text, "%.2f", double(FrequencyGrid[bin] / 1000.0f));
          if (std::strcmp(text, outer) == 0) continue;
          if (ring_labels.Write(Trunc(x), text)) std::memcpy(outer, text, sizeof outer);
        }
        for (int32_t slot = 0; slot < 10; slot++) {
          const SlotPlacement* place = SlotPlacementOf(slot);
          if (place == nullptr) continue;
          char name[21] = {}, line[80];
          std::snprintf(name, sizeof name, "%.20s", place->name);
          const int32_t y = p.h - 175 + 15 * slot;
          std::snprintf(line, sizeof line, "%s Y = %.1f cm ", name, double(place->y) / 10.0);
          dc.TextOut(65, y, line);
          std::snprintf(line, sizeof line, "%s X = %.1f cm ", name, double(place->x) / 10.0);
          dc.TextOut(p.w - 120, y, line);
        }
        dc.TextOut(p.w / 2 + 5, p.h - 70, "[deg]");
        dc.TextOut(p.w / 2 - 50, p.h - 40, "View From The Front");
        const float theta = float(5 * m.global_angle - 90), r = float(m.global_bin) / 2.0f;
        const float gx = d.cx + r * std::sin(Disc::Radians(theta)),
                    gy = d.cy + r * std::cos(Disc::Radians(theta));
        MaximaMarks(dc, m, gx, gy, std::max(p.q + 22.0f, gy - 17.0f), d.cx,
                    d.cy + float(m.on_axis_bin) / 2.0f, frame, true);
        // The unit of the ring labels above the frame's top line, at the right end of the
        // title row.
        dc.TextOut(p.w - 42, 2, "[kHz]");
      });
}

// ---- View 0 -------------------------------------------------------------------------------------

bool ReverseAngles() {
  const ProjectRecord* r = ProjectSlotRecord(0);
  return r != nullptr && r->polar_display_switch != 0;
}

int32_t DrawTraces(Dc& dc, const Plot& p) {
  const long centre = ScaleWhole(kScaleSplCentre);
  const long resolution = ScaleWhole(kScaleSplResolution);
  const PolarLevelSet set = PolarLevelsOf(p.horizontal, PolarDataSource);
  if (resolution == 0 || !set.Valid()) return 0;
  const float kx = float(std::max(p.w - 125, 10)) / 750.0f;
  const float qt = std::max(float(p.h - 40) / 18.0f, 2.0f);
  const float g = qt / float(resolution);
  const float yf = 11.0f * qt + 25.0f;
  const bool normalised = PolarNormalise == 1, reversed = ReverseAngles();
  const plat::Pen old = dc.CurrentPen();
  std::vector<plat::Point> outline(kBins);
  for (int32_t i = 0; i < kPolarBandCount; i++) {
    const int32_t a = reversed ? 36 - i : i;
    const float lift = float(i) * qt / 6.0f;
    const int32_t yb = Trunc(yf + lift);
    dc.SelectPen(RampPen(BandColourOrder(a)));
    for (int32_t j = 0; j < kBins; j++) {
      const int32_t x = Trunc(80.0f + float(j) * kx - float(2 * i));
      const float v = set.Level(a, j), von = set.Level(kPolarOnAxisIndex, j);
      float y = 25.0f + 2.0f * qt + (float(centre) - 90.0f - v + (normalised ? von : 0.0f)) * g;
      y = std::clamp(y, 20.0f, yf);
      const plat::Point top{x, Trunc(y + lift)};
      if (normalised && von <= -45.0f) {
        outline[size_t(j)] = {x, yb};
        continue;
      }
      dc.MoveTo(x, yb);
      dc.LineTo(top.x, top.y);
      outline[size_t(j)] = top;
    }
    dc.SelectPen(plat::Pen{});
    dc.MoveTo(outline[0].x, outline[0].y);
    for (const plat::Point& pt : outline) dc.LineTo(pt.x, pt.y);
  }
  dc.SelectPen(old);
  return 0;
}

void PaintStack(Dc& dc, const Plot& p) {
  const float q = p.q;
  PaintPolarStackBox(dc, p.w, p.h, q, p.w - 125.0);
  const plat::Font old_font = dc.SelectFont(kCadHelvFont);
  static const char* const kAngles[7] = {"-90 deg", "-60 deg", "-30 deg", " 0 deg",
                                         "+30 deg", "+60 deg", "+90 deg"};
  const bool reversed = ReverseAngles();
  for (int32_t i = 11; i <= 17; i++)
    dc.TextOut(p.w - 44 - 12 * (i - 11), Trunc(float(i) * q + 20.0f),
               kAngles[reversed ? 17 - i : i - 11]);
  PaintPolarStackLevels(dc, p.w, q, ScaleWhole(kScaleSplCentre),
                        ScaleWhole(kScaleSplResolution));
  dc.SelectFont(old_font);
  PolarTitleBox(dc, p.w, "Polar Spectrum vs. Frequency", -100);
  dc.SetBkMode(plat::BkMode::Opaque);
}

// Views 1 and 2 after their frames: the title, the checks, the legend; false when refused.
bool TitleChecksLegend(Dc& dc, const Plot& p) {
  PolarTitleBox(dc, p.w, "Directivity vs. Frequency", -80);
  const PolarBandScale s = CurrentScale();
  if (!CheckScale(s)) {
    dc.SetBkMode(plat::BkMode::Opaque);
    return false;
  }
  PaintPolarLegend(dc, p.q, s);
  dc.SetBkMode(plat::BkMode::Opaque);
  return true;
}

int32_t PaintMapView(Dc& dc, const Plot& p) {
  PaintPolarMapBox(dc, p.w, p.h, p.q, -90, 10, kCadHelvFont);
  if (!TitleChecksLegend(dc, p)) return 1;
  p.horizontal ? DrawHorizontalDirectivityMap(dc, p.w, p.h)
               : DrawVerticalDirectivityMap(dc, p.w, p.h);
  return 0;
}

int32_t PaintDiscView(Dc& dc, const Plot& p) {
  dc.SelectPen(plat::SolidPen(2, kPolarFrameBlue));
  dc.SelectBrush(plat::SolidBrush(kWhite));
  dc.Rectangle(59, 18, p.w - 10, p.h - 20);
  if (!TitleChecksLegend(dc, p)) return 1;
  p.horizontal ? DrawHorizontalCircularDirectivity(dc, p.w, p.h)
               : DrawVerticalCircularDirectivity(dc, p.w, p.h);
  dc.SetBkMode(plat::BkMode::Opaque);
  return 0;
}

int32_t PaintViews(Dc& dc, const Plot& p) {
  const plat::Pen pen = dc.CurrentPen();
  const plat::Brush brush = dc.CurrentBrush();
  int32_t result = 0;
  switch (PolarViewMode) {
    case 0:
      PaintStack(dc, p);
      p.horizontal ? DrawHorizontalPolarTraces(dc, p.w, p.h)
                   : DrawVerticalPolarTraces(dc, p.w, p.h);
      break;
    case 1:
      result = PaintMapView(dc, p);
      break;
    case 2:
      result = PaintDiscView(dc, p);
      break;
    default:
      break;
  }
  dc.SelectPen(pen);
  dc.SelectBrush(brush);
  return result;
}

}  // namespace

void ArmPolarScaleMessage() {
  g_scale_message_armed = true;
}

bool PolarScaleTextsAccepted() {
  return CheckScale(CurrentScale());
}

int32_t PaintHorizontalPolarViews(plat::Dc& dc, int32_t width, int32_t height) {
  return PaintViews(dc, PlotOf(width, height, true));
}
int32_t PaintVerticalPolarViews(plat::Dc& dc, int32_t width, int32_t height) {
  return PaintViews(dc, PlotOf(width, height, false));
}

void PaintHorizontalPolarViewsWindow(plat::Hwnd, plat::Dc& dc) {
  const ClientSize& s = ChildClientSize[kWinHorizontalPolar];
  PaintHorizontalPolarViews(dc, s.width, s.height);
}
void PaintVerticalPolarViewsWindow(plat::Hwnd, plat::Dc& dc) {
  const ClientSize& s = ChildClientSize[kWinVerticalPolar];
  PaintVerticalPolarViews(dc, s.width, s.height);
}

void PaintDirectivityMapCells(plat::Dc& dc, int32_t width, int32_t height, bool horizontal) {
  const Plot p = PlotOf(width, height, horizontal);
  WithCellSource(dc, p,
                 [&](const PolarBandScale& s, const PolarLevelSet& set, const PolarMaxima& m) {
                   MapCells(dc, p, set, s, m);
                 });
}
void PaintCircularDirectivityCells(plat::Dc& dc, int32_t width, int32_t height, bool horizontal) {
  const Plot p = PlotOf(width, height, horizontal);
  WithCellSource(dc, p, [&](const PolarBandScale& s, const PolarLevelSet& set, const PolarMaxima&) {
    DiscCells(dc, p, set, s);
  });
}

int32_t DrawHorizontalPolarTraces(plat::Dc& dc, int32_t width, int32_t height) {
  return DrawTraces(dc, PlotOf(width, height, true));
}
int32_t DrawVerticalPolarTraces(plat::Dc& dc, int32_t width, int32_t height) {
  return DrawTraces(dc, PlotOf(width, height, false));
}
int32_t DrawHorizontalDirectivityMap(plat::Dc& dc, int32_t width, int32_t height) {
  return DrawMap(dc, PlotOf(width, height, true));
}
int32_t DrawVerticalDirectivityMap(plat::Dc& dc, int32_t width, int32_t height) {
  return DrawMap(dc, PlotOf(width, height, false));
}
int32_t DrawHorizontalCircularDirectivity(plat::Dc& dc, int32_t width, int32_t height) {
  return DrawDisc(dc, PlotOf(width, height, true));
}
int32_t DrawVerticalCircularDirectivity(plat::Dc& dc, int32_t width, int32_t height) {
  return DrawDisc(dc, PlotOf(width, height, false));
}

}  // namespace kv
