// The front-baffle polar diagrams and the sweeps at Fo.
#include "system/screens/front_baffle_views.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "baffle/baffle_edges.h"
#include "baffle/diffraction_options.h"
#include "baffle/diffraction_sums.h"
#include "baffle/front_panel_state.h"
#include "crossover/plots/cad_plot_painter.h"
#include "crossover/plots/cad_scales.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "data/project_file.h"
#include "records/plot_scale_texts.h"
#include "records/record_text.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"
#include "system/screens/listening_sweep_guard.h"
#include "system/screens/polar_curve_store.h"
#include "system/solver/listening_factors.h"
#include "system/solver/system_power_at_bin.h"

namespace kv {

// Indexed by the PolarPlane value, vertical first. The counter wraps from 9 to 0, so an eleventh
// sweep of a plane goes to its first record again.
int32_t NextPolarOverlaySlot[2] = {0, 0};
int32_t ProjectPolarDrawMode = 0;
int32_t PolarSweepVertical = 0;
int32_t PolarSweepHorizontal = 1;

namespace {

constexpr double kPi = 3.14159265358979323846;
// A divisor, where kVerticalRadian is a factor: 90 degrees give 1.5710 here and 1.5708 there,
// about 0.1 pixel apart at a radius of 500 pixels.
constexpr double kFrontPanelDegree = 57.288;      // rays, labels, the horizontal overlays
constexpr double kVerticalRadian = 0.01745329237;  // per degree, the vertical overlays
constexpr plat::Colour kFrameBlue = plat::Rgb(0, 0, 164);
constexpr plat::Colour kDarkGrey = plat::Rgb(64, 64, 64);
constexpr plat::Colour kRayGrey = plat::Rgb(128, 128, 128);
constexpr plat::Colour kTitleYellow = plat::Rgb(255, 255, 64);
constexpr int32_t kRampColours = 37;

int32_t Round(double v) {
  return static_cast<int32_t>(std::lround(v));
}

// k counts within the plane: horizontal record 3 is row 13 of PolarOverlayCurves. The legends lie
// in one array per plane, so OverlayLegend takes k unshifted.
float* OverlayRecord(PolarPlane plane, int32_t k) {
  return PolarOverlayCurves[(plane == PolarPlane::Horizontal ? kOverlayRecordsPerPlane : 0) + k];
}
char* OverlayLegend(PolarPlane plane, int32_t k) {
  return (plane == PolarPlane::Horizontal ? HorizontalPolarLegends : VerticalPolarLegends)[k];
}

plat::Pen OverlayPen(const float* record) {
  return CurveRecordPen(record);
}

ProjectRecord* FirstProject() {
  return ProjectSlotRecord(0);
}

// A polar text of the project read whole within its 11 bytes; 0 for a text that is not one
// finite number with nothing after it. The project reader and the dialog store only texts in
// their ranges; the bins hold any other number to the grid and the sweep's checks refuse it.
double ProjectPolarNumber(const char* field) {
  const std::string text(FieldText(field, sizeof ProjectRecord::polar_reference_text));
  // Limits this wide leave the range check no finite number to refuse; with narrower ones a large
  // frequency would read as 0 and land in the first bin instead of the last.
  constexpr double kMost = std::numeric_limits<double>::max();
  double value = 0.0;
  return ValueTextFault("Polar", text.c_str(), -kMost, kMost, "", &value).empty() ? value : 0.0;
}

// The sweep's From, To and Step.
double ProjectText(int32_t row) {
  // Without a project all three texts read 0, so From and To share a bin and ProjectSweepRange
  // refuses the range.
  ProjectRecord* p = FirstProject();
  return p == nullptr ? 0.0 : ProjectPolarNumber(p->polar_view_texts[row]);
}

// The project level of angle row b (0..36) at bin n in the plane.
double ProjectLevel(PolarPlane plane, int32_t b, int32_t n) {
  // The record is not tested here: DrawOverlayCurves draws project curves only after
  // FirstProject() gave one. A vertical row has one word ahead of its levels, hence 1 + n there
  // and plain n for the horizontal rows.
  ProjectRecord* p = FirstProject();
  if (plane == PolarPlane::Horizontal) return p->horizontal_polar_rows[b].values[n];
  return ProjectVerticalPolarRow(*p, b)[1 + n];
}

void DrawProjectCurve(plat::Dc& dc, const BaffleViewGeometry& g, PolarPlane plane, int32_t n,
                      double s) {
  // Rows lie 5 degrees apart: b = 0 is -90, b = 18 is on axis, b = 36 is +90. Levels are scaled
  // with s at each drawing, whereas the overlay records hold radii that were scaled when their
  // sweep ran.
  std::array<plat::Point, kPolarAngleCount> points;
  for (int32_t b = 0; b < kPolarAngleCount; b++)
    points[size_t(b)] = g.At(plane, PolarRadiusUnits(ProjectLevel(plane, b, n), s), -90.0 + 5.0 * b);
  dc.Polyline(points.data(), kPolarAngleCount);
}

// The From/To/Step of the project sweep; false after its message.
struct SweepRange {
  int32_t from, to, step;
};
bool ProjectSweepRange(SweepRange* range) {
  range->from = PolarBinOf(ProjectText(0));
  range->to = PolarBinOf(ProjectText(1));
  const char* message = nullptr;
  // Bins are compared, not Hz: two different frequencies that fall in the same bin are refused as
  // well.
  if (range->from >= range->to) {
    message = kFromToMessage;
  } else {
    // The step counts grid bins and loses its fraction before the test: 0.5 becomes 0 and is
    // refused, 99.9 becomes 99 and passes.
    const double step = std::trunc(ProjectText(2));
    range->step = int32_t(step);
    if (!(step > 0.0 && step < 100.0)) message = kStepMessage;
  }
  if (message == nullptr) return true;
  plat::MessageBox(FrameWindow, message, kFrameMessageTitle, plat::MbIcon::Warning);
  return false;
}

bool PlaneOptionOn(PolarPlane plane) {
  return (plane == PolarPlane::Vertical ? PolarSweepVertical : PolarSweepHorizontal) == 1;
}

// Set while one request of the dialog draws both planes: the range checked (and a bad one
// reported) once for both.
bool g_in_request = false;
bool g_request_ok = false;
SweepRange g_request_range{};

// The ramp entry of colour c (0..36) of the sweep family.
int32_t BandColourIndex(int32_t c) {
  if (c <= 17) return c;
  if (c == 18) return 36;
  if (c == 19) return 18;
  return 55 - c;
}

int32_t DrawOverlayCurves(plat::Dc& dc, int32_t width, int32_t height, PolarPlane plane) {
  const BaffleViewGeometry g = BaffleViewGeometryOf(width, height);
  const int32_t legend_right = plane == PolarPlane::Vertical ? width / 2 : width;
  const plat::Pen old_pen = dc.CurrentPen();
  const plat::Font old_font = dc.CurrentFont();
  for (int32_t k = 0; k < kOverlayRecordsPerPlane; k++) {
    const float* record = OverlayRecord(plane, k);
    if (record[kOverlayVisible] != 1.0f) continue;
    dc.SelectPen(OverlayPen(record));
    std::array<plat::Point, kOverlayAngles> points;
    // Word j belongs to j - 90 degrees, so the trace runs from -90 to +89.
    for (int32_t j = 0; j < kOverlayAngles; j++) points[size_t(j)] = g.At(plane, record[j], j - 90.0);
    dc.Polyline(points.data(), kOverlayAngles);
    // Legend rows climb from the bottom edge, 15 pixels per record: k = 0 lies at height - 30, k =
    // 9 at height - 165. SweepPolarAtFo uses the same positions, so a later repaint puts the
    // legend where the live sweep drew it.
    const int32_t y = height - 30 - 15 * k;
    dc.MoveTo(legend_right - 50, y);
    dc.LineTo(legend_right - 25, y);
    dc.SelectFont(kCadHelvFont);
    dc.TextOut(legend_right - 150, height - 35 - 15 * k, OverlayLegend(plane, k));
  }
  dc.SelectPen(old_pen);
  const double s = PolarRingResolution();
  // The null test has to stand before the look into the first horizontal row. A zero in word 1 of
  // that row keeps the horizontal project curves off, while the vertical ones are still drawn.
  if (s >= 0.1 && (ProjectPolarDrawMode == 1 || ProjectPolarDrawMode == 2) &&
      PlaneOptionOn(plane) && FirstProject() != nullptr &&
      !(plane == PolarPlane::Horizontal && FirstProject()->horizontal_polar_rows[0].words[1] == 0.0f)) {
    if (ProjectPolarDrawMode == 1) {
      dc.SelectPen(plat::SolidPen(2, kFrameBlue));
      DrawProjectCurve(dc, g, plane, FoBin(), s);
    } else {
      SweepRange range = g_request_range;
      // Within a request the range was already checked by DrawProjectPolarCurves; checking it here
      // again would show the same message once per plane.
      const bool ok = g_in_request ? g_request_ok : ProjectSweepRange(&range);
      if (ok) {
        int32_t c = 0;
        // To is drawn only when the step lands on it: bins 100 to 110 by 4 give 100, 104 and 108.
        // A step of 0 would loop forever, which ProjectSweepRange rules out.
        for (int32_t n = range.from; n <= range.to; n += range.step) {
          dc.SelectPen(plat::SolidPen(1, ColourRampColour(BandColourIndex(c))));
          DrawProjectCurve(dc, g, plane, n, s);
          c = (c + 1) % kRampColours;
        }
      }
    }
    dc.SelectPen(old_pen);
  }
  dc.SelectFont(old_font);
  return 0;
}

void DrawPlacementList(plat::Dc& dc, const BaffleViewGeometry& g, PolarPlane plane) {
  const plat::Font old = dc.SelectFont(kCadArialFont);
  for (int32_t j = 0; j < 10; j++) {
    const SlotPlacement* p = SlotPlacementOf(j);
    // An empty placement leaves its line blank, because the text height follows j and not the
    // number of names written.
    if (p == nullptr) continue;
    char name[21] = {};
    // The precision stops the read after 20 characters, and the 21st byte holds the terminator.
    std::snprintf(name, sizeof name, "%.20s", p->name);
    char line[64];
    std::snprintf(line, sizeof line, "%s = %.1f cm ", name,
                  (plane == PolarPlane::Vertical ? p->y : p->x) * 0.1);
    dc.TextOut(Round(g.Origin(plane) + 10 + 10 * g.q), 50 + 15 * j, line);
  }
  dc.SelectFont(old);
}

// The white frame has to come first, since its fill covers whatever lies beneath. Rings, rays and
// labels go on top, and the curves follow once both diagrams are done.
void PaintDiagram(plat::Dc& dc, const BaffleViewGeometry& g, PolarPlane plane, double s) {
  const int32_t xo = g.Origin(plane), w = g.width, h = g.height;
  const bool left = plane == PolarPlane::Vertical;
  const plat::Pen old_pen = dc.SelectPen(plat::SolidPen(2, kFrameBlue));
  const plat::Brush old_brush = dc.SelectBrush(plat::SolidBrush(plat::Rgb(255, 255, 255)));
  if (left)
    dc.Rectangle(xo + 10, 10, w / 2 - 10, h - 10);
  else
    dc.Rectangle(w / 2 + 10, 10, w - 10, h - 10);
  // Title.
  dc.SelectFont(plat::SystemFont());
  dc.SetBkMode(plat::BkMode::Transparent);
  dc.SelectBrush(plat::SolidBrush(kTitleYellow));
  // The box stands at the right end of the frame's top line: at its left end the labels of the
  // rays from -90 to -70 degrees lie close under the frame.
  const int32_t frame_right = left ? w / 2 - 10 : w - 10;
  const int32_t box_width = left ? 150 : 180;
  dc.RoundRect(frame_right - 10 - box_width, 4, frame_right - 10, 24, 15, 15);
  dc.TextOut(frame_right - box_width, 6, left ? "Front Baffle Vertical" : "Front Baffle Horizontal");
  dc.SetBkMode(plat::BkMode::Opaque);
  dc.SelectBrush(old_brush);
  // Baffle line, sub-title, axis.
  dc.SelectFont(kCadHelvFont);
  const int32_t cx = xo + 30, cy = Round(g.CentreY());
  dc.SelectPen(plat::SolidPen(1, 0));
  // The centre lies at 10 + 10 r, so the baffle line reaches nine rings up and nine down, to the
  // ends of the outermost ring.
  dc.MoveTo(cx, Round(10 + g.r));
  dc.LineTo(cx, Round(10 + 19 * g.r));
  // Below the title box.
  dc.TextOut(Round(xo + 10 + 10 * g.q), 28, left ? "View From The Left" : "View From The Bottom");
  if (!left) dc.SelectPen(plat::SolidPen(1, kDarkGrey));
  dc.MoveTo(cx, cy);
  dc.LineTo(Round(cx + 9 * g.q), cy);
  // Rings, the half towards the listener, counter-clockwise from the lowest point.
  dc.SelectPen(plat::SolidPen(1, kDarkGrey));
  dc.SelectBrush(plat::HollowBrush());
  for (int32_t k = 9; k >= 1; k--) {
    const int32_t rx = Round(k * g.q), ry = Round(k * g.r);
    // The box's right and bottom edges lie outside the ellipse: one pixel more reaches them.
    dc.Arc(cx - rx, cy - ry, cx + rx + 1, cy + ry + 1, cx, cy + ry, cx, cy - ry);
  }
  dc.SelectBrush(old_brush);
  // Rays and their labels: negative angles up, positive down.
  for (int32_t d = -90; d <= 90; d += 5) {
    const double a = d / kFrontPanelDegree;
    // Ninety dots a tenth of a ring apart carry each ray out to ring 8.9, just short of the
    // outermost ring; the angle label starts at 9.3 rings.
    for (int32_t k = 0; k < 90; k++)
      dc.SetPixel(Round(xo + 31 + k * g.q * std::cos(a) / 10.0),
                  Round(g.CentreY() + k * g.r * std::sin(a) / 10.0), kRayGrey);
    char label[16];
    std::snprintf(label, sizeof label, "%.0f", double(d));
    dc.TextOut(Round(xo + 30 + 9.3 * g.q * std::cos(a)), Round(10 * g.r + 2 + 9.3 * g.r * std::sin(a)),
               label);
  }
  // Ring labels: ring 9 one step above ring 8, which reads 0 dB (90 in modes 1..6).
  dc.SelectPen(plat::SolidPen(1, 0));
  // At s = 5 the labels from ring 9 inwards read 5, 0, -5 and so on to -35 at ring 1; in modes
  // 1..6 they read 95, 90, 85 down to 55.
  double value = (ResponsePlotMode >= 1 && ResponsePlotMode <= 6) ? s + 90.0 : s;
  for (int32_t i = 0; i <= 8; i++) {
    char label[16];
    std::snprintf(label, sizeof label, "%.0f", value);
    dc.TextOut(Round(xo + 30 + (9 - i) * g.q), Round(10 * g.r + 12), label);
    value -= s;
  }
  dc.TextOut(Round(xo + 30 + 10 * g.q), cy, "[dB]");
  dc.SelectPen(old_pen);
  DrawPlacementList(dc, g, plane);
}

// A handle whose window is gone comes back as null, so the caller needs one test only.
plat::Hwnd OpenWindowFrontBaffleViews(int32_t id) {
  const plat::Hwnd window = WindowHandle(id);
  return window != nullptr && plat::IsWindow(window) ? window : nullptr;
}

// Holds the window's device context for a scope, so that the early returns of SweepPolarAtFo
// release it too. Copying is barred because two owners would release the same context twice.
class WindowDc {
 public:
  explicit WindowDc(plat::Hwnd window) : window_(window), dc_(plat::GetDc(window)) {}
  ~WindowDc() {
    if (dc_ != nullptr) plat::ReleaseDc(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  plat::Dc* get() const { return dc_; }

 private:
  plat::Hwnd window_;
  plat::Dc* dc_;
};

// Solves the 180 directions into `radii`, drawing the trace as it goes; false after a refusal.
bool SolveSweep(plat::Dc& dc, const BaffleViewGeometry& g, PolarPlane plane, int32_t n, double s,
                float* radii) {
  // The baffle is checked before the guard exists: a refusal here has changed no listening state
  // that would need restoring.
  if (PrepareBaffleEdges() != 0) return false;
  for (int32_t i = 0; i < kGridPoints; ++i) DiffractionFrequencyTable[i] = FrequencyGrid[i];
  // From here on every return, a refusal by Prepare included, runs the guard's destructor. It must
  // exist before swept is first written, or the caller's angle would be lost.
  const ListeningSweepGuard state(SweepDividesDrivers());
  SystemBinSolve solve;
  if (solve.Prepare(n) != 0) return false;
  const bool vertical = plane == PolarPlane::Vertical;
  // A reference into the listening state, not a copy: writing swept turns the direction for the
  // next PowerAt, while the other plane's angle keeps its value.
  int32_t& swept = vertical ? ListeningVertical() : ListeningHorizontal();
  const double offset = PlotOffsetDb();
  const int32_t label_x = Round(g.Origin(plane) + 10 + 10 * g.q);
  plat::Point previous{};
  for (int32_t j = 0; j < kOverlayAngles; j++) {
    swept = j;
    char label[64];
    // The trailing blanks cover the end of a longer label before it, as when -10 gives way to -9.
    std::snprintf(label, sizeof label, vertical ? "V = %d deg, H = %d deg  " : "H = %d deg, V = %d deg  ",
                  j - 90, (vertical ? ListeningHorizontal() : ListeningVertical()) - 90);
    dc.TextOut(label_x, 35, label);
    const float power = solve.PowerAt();
    // The 1e-13 keeps the logarithm finite at zero power: -130 dB, which at s = 5 and no offset
    // gives -360 units and is held at the centre.
    radii[j] = float(PolarRadiusUnits(10.0 * std::log10(double(power) + 1e-13) + offset, s));
    const plat::Point p = g.At(plane, radii[j], j - 90.0);
    if (j > 0) {
      dc.MoveTo(previous.x, previous.y);
      dc.LineTo(p.x, p.y);
    }
    previous = p;
  }
  return true;
}

int32_t SweepPolarAtFo(PolarPlane plane) {
  const plat::Hwnd window = OpenWindowFrontBaffleViews(kWinSystemPolarPlots);
  // BaffleRecord is tested here because ListeningSweepGuard reads the microphone point through it
  // without a test.
  if (window == nullptr || PolarOverlayCurves == nullptr || BaffleRecord == nullptr) return 0;
  const double s = PolarRingResolution();
  if (s < 0.1) return 0;
  WindowDc hold(window);
  if (hold.get() == nullptr) return 0;
  plat::Dc& dc = *hold.get();
  const plat::Rect client = plat::GetClientRect(window);
  const BaffleViewGeometry g = BaffleViewGeometryOf(client.Width(), client.Height());
  const int32_t k = NextPolarOverlaySlot[int32_t(plane)];
  float* record = OverlayRecord(plane, k);
  // The pen: colour of entry k with "Cycle Colour", else entry 0; width and style of entry 0.
  float pen[kOverlayRecordWords] = {};
  WriteCurvePen(pen, 0);
  if (Preferences.integerSettings[kCycleColour] == 1) {
    float cycled[kOverlayRecordWords] = {};
    WriteCurvePen(cycled, k);
    // Three words, 751 to 753, take the cycled colour; width and style in 754 and 755 stay those
    // of entry 0.
    std::copy(cycled + kOverlayPen, cycled + kOverlayPen + 3, pen + kOverlayPen);
  }
  const int32_t n = FoBin();
  const int32_t w = g.width, h = g.height;
  const int32_t legend_right = plane == PolarPlane::Vertical ? w / 2 : w;
  const plat::Pen old_pen = dc.SelectPen(OverlayPen(pen));
  const plat::Font old_font = dc.SelectFont(kCadHelvFont);
  // The sweep reads the visible word but does not set it. A hidden record is not solved, yet its
  // legend text is drawn and the counter moves on.
  if (record[kOverlayVisible] == 1.0f) {
    float radii[kOverlayAngles];
    if (!SolveSweep(dc, g, plane, n, s, radii)) {
      dc.SelectPen(old_pen);
      dc.SelectFont(old_font);
      plat::InvalidateWindow(window);  // the live trace goes; the record is unchanged
      return 0;
    }
    // Only the 180 radii and the five pen words are replaced; the visible word at 750 keeps its
    // value.
    std::copy(radii, radii + kOverlayAngles, record);
    std::copy(pen + kOverlayPen, pen + kOverlayPen + 5, record + kOverlayPen);
    // The legend names the frequency of the grid point that was solved, which can lie below the Fo
    // typed in the project.
    std::snprintf(OverlayLegend(plane, k), kLegendBytes, "SPL at %.1f Hz", double(FrequencyGrid[n]));
    const int32_t y = h - 30 - 15 * k;
    dc.MoveTo(legend_right - 50, y);
    dc.LineTo(legend_right - 25, y);
  }
  dc.SelectPen(old_pen);
  dc.TextOut(legend_right - 150, h - 35 - 15 * k, OverlayLegend(plane, k));
  dc.SelectFont(old_font);
  DrawPlacementList(dc, g, plane);
  NextPolarOverlaySlot[int32_t(plane)] = (k + 1) % kOverlayRecordsPerPlane;
  return 0;
}

}  // namespace

plat::Point BaffleViewGeometry::At(PolarPlane plane, double radius_units, double angle_deg) const {
  const double a = plane == PolarPlane::Vertical ? angle_deg * kVerticalRadian
                                                 : angle_deg / kFrontPanelDegree;
  // Twenty units make one ring: 160 units at 0 degrees lie 8 q to the right of the centre, on ring
  // 8. Since q and r differ in general, the rings are ellipses.
  return {Round(CentreX(plane) + radius_units * std::cos(a) * q / 20.0),
          Round(CentreY() + radius_units * std::sin(a) * r / 20.0)};
}

// A client of 1000 x 600 gives q = 32 and r = 29. Ten rings above and below the centre then span
// 580 pixels, which leaves 10 at the top and bottom.
BaffleViewGeometry BaffleViewGeometryOf(int32_t width, int32_t height) {
  return {width, height, (width - 40) / 30.0, (height - 20) * 0.05};
}

double PolarRadiusUnits(double level_db, double s) {
  // At s = 5, 5 dB gives 180 (ring 9), -40 dB gives 0 and -50 dB is held at 0. There is no upper
  // limit, so 10 dB lies at 200, beyond the outermost ring. s must not be 0. With 0.0 as the first
  // argument a NaN level also yields 0.
  return std::max(0.0, level_db * 20.0 / s + 160.0);
}

int32_t PolarBinOf(double f_hz) {
  // Relies on an ascending grid. With neighbouring points at 100 and 110 Hz, 105 takes the bin of
  // 100, and 110 itself takes its own.
  int32_t first_above = 0;
  while (first_above < kGridPoints && !(double(FrequencyGrid[first_above]) > f_hz)) first_above++;
  if (first_above == kGridPoints) return kGridPoints - 1;
  return first_above == 0 ? 0 : first_above - 1;
}

int32_t FoBin() {
  ProjectRecord* p = FirstProject();
  return PolarBinOf(p == nullptr ? 0.0 : ProjectPolarNumber(p->polar_reference_text));
}

double PolarRingResolution() {
  // The rings are drawn no closer than 0.1 dB apart: a finer resolution, which the scales take
  // for the other plots, draws the polar views at the start-up one, as a refused text does.
  const double s = ScaleNumber(kScaleSplResolution);
  return s >= 0.1 ? s : std::strtod(PlotScaleRowDefault(kScaleSplResolution), nullptr);
}

int32_t PaintFrontBaffleViews(plat::Dc& dc, int32_t width, int32_t height) {
  const double s = PolarRingResolution();
  if (s < 0.1 || PolarOverlayCurves == nullptr) return 0;
  const BaffleViewGeometry g = BaffleViewGeometryOf(width, height);
  // Both diagrams come before any curve, because each fills its frame white.
  PaintDiagram(dc, g, PolarPlane::Vertical, s);
  PaintDiagram(dc, g, PolarPlane::Horizontal, s);
  DrawVerticalPolarOverlayCurves(dc, width, height);
  DrawHorizontalPolarOverlayCurves(dc, width, height);
  return 0;
}

void PaintFrontBaffleViewsWindow(plat::Hwnd window, plat::Dc& dc) {
  const plat::Rect client = plat::GetClientRect(window);
  PaintFrontBaffleViews(dc, client.Width(), client.Height());
}

int32_t DrawVerticalPolarOverlayCurves(plat::Dc& dc, int32_t width, int32_t height) {
  return DrawOverlayCurves(dc, width, height, PolarPlane::Vertical);
}
int32_t DrawHorizontalPolarOverlayCurves(plat::Dc& dc, int32_t width, int32_t height) {
  return DrawOverlayCurves(dc, width, height, PolarPlane::Horizontal);
}

int32_t SweepVerticalPolarAtFo(int32_t) {
  return SweepPolarAtFo(PolarPlane::Vertical);
}
int32_t SweepHorizontalPolarAtFo(int32_t) {
  return SweepPolarAtFo(PolarPlane::Horizontal);
}

void DrawProjectPolarCurves(plat::Dc& dc, int32_t width, int32_t height, int32_t mode) {
  ProjectPolarDrawMode = mode;
  g_in_request = true;
  // Cleared before the check, because a message box lets windows repaint: a paint under it finds
  // the request set and not yet approved, and so draws no sweep and opens no second message.
  g_request_ok = false;
  // With both plane options off the range is not checked, so no message appears for curves that
  // would not be drawn.
  if (mode == 2 && (PolarSweepVertical == 1 || PolarSweepHorizontal == 1) &&
      PolarRingResolution() >= 0.1)
    g_request_ok = ProjectSweepRange(&g_request_range);
  DrawVerticalPolarOverlayCurves(dc, width, height);
  DrawHorizontalPolarOverlayCurves(dc, width, height);
  // Both go back so that an ordinary repaint draws the overlays alone; left at 2, the mode would
  // bring the sweep and its range check into each paint.
  g_in_request = false;
  ProjectPolarDrawMode = 0;
}

void ClearPolarOverlays() {
  // Radii and pens stay in the records; the visible word alone takes a curve out of the drawing.
  if (PolarOverlayCurves != nullptr)
    for (int32_t k = 0; k < 2 * kOverlayRecordsPerPlane; k++) PolarOverlayCurves[k][kOverlayVisible] = 0.0f;
  NextPolarOverlaySlot[0] = NextPolarOverlaySlot[1] = 0;
  for (int32_t k = 0; k < 15; k++) {
    if (VerticalPolarLegends != nullptr) VerticalPolarLegends[k][0] = '\0';
    if (HorizontalPolarLegends != nullptr) HorizontalPolarLegends[k][0] = '\0';
  }
}

}  // namespace kv
