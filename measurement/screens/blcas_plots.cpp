/*
 * Draws the three plots of the BL/Cas screen into windows that are each wider and taller than the
 * static they cover, which leaves room for axis labels. PlotProc answers a window's paint message
 * by picking the painter from the kind kept in its user data; the painters can also be called
 * directly, since each opens its own PlotDc. PlotDc holds the device context for the length of one
 * call and adds the left margin to every x, so painters count in drawing-area pixels. In a full
 * paint Frame has to come first: it wipes the window and sets the font and text mode the labels
 * rely on. The curves come from shared slots, whose last element says whether they are shown.
 */
#include "measurement/screens/blcas_plots.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_scale_fields.h"
#include "enclosure/solver/motor_nonlinearity.h"
#include "measurement/processing/blcas_capture.h"
#include "measurement/processing/blcas_fit.h"
#include "measurement/processing/blcas_model.h"
#include "measurement/processing/blcas_sweep.h"
#include "platform/dialog.h"
#include "records/plot_scale_texts.h"
#include "platform/draw.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace blcas_plots {

// Doubles as the opaque background of legends and status lines, so text written over the area
// blends in and covers what was there.
constexpr plat::Colour kBack = plat::Rgb(48, 106, 165);
constexpr plat::Colour kGrid = plat::Rgb(164, 164, 0);
constexpr plat::Colour kBlue = plat::Rgb(0, 0, 192);
constexpr plat::Colour kRed = plat::Rgb(192, 0, 0);
constexpr plat::Colour kGreen = plat::Rgb(0, 164, 0);
constexpr plat::Colour kSurface = plat::Rgb(240, 240, 240);
constexpr const char* kPlotClass = "BlCasPlot";

// Label margins of each kind: left, right, below the drawing area.
struct Margins {
  int32_t left, right, bottom;
};
// Indexed by the numeric value of BlCasPlotKind, so the rows must keep the enum's order and a new
// kind needs a row. The second row is widest on the right because two scales stand there, at x 482
// and 505 beside an area 480 wide.
constexpr Margins kMargins[3] = {{22, 20, 16}, {18, 50, 16}, {32, 30, 18}};

const Margins& MarginsOf(BlCasPlotKind k) { return kMargins[static_cast<int32_t>(k)]; }

plat::Font Arial() {
  plat::Font f{};
  std::snprintf(f.face, sizeof f.face, "Arial");
  f.height = 12;
  f.width = 5;
  return f;
}
plat::Font Helv() {
  plat::Font f{};
  std::snprintf(f.face, sizeof f.face, "Helv");
  f.height = 6;
  f.width = 4;
  return f;
}

// A device context of a plot window with the drawing area's origin.
class PlotDc {
 public:
  // A null window leaves the context null as well, which the painters test through operator bool
  // before drawing. The drawing methods themselves do not check.
  PlotDc(plat::Hwnd window, BlCasPlotKind kind)
      : window_(window), dc_(window ? plat::GetDc(window) : nullptr), ox_(BlCasPlotOriginX(kind)) {}
  ~PlotDc() {
    if (dc_ != nullptr) plat::ReleaseDc(window_, dc_);
  }
  // The destructor releases the context, so a copy would release it a second time.
  PlotDc(const PlotDc&) = delete;
  PlotDc& operator=(const PlotDc&) = delete;
  explicit operator bool() const { return dc_ != nullptr; }
  plat::Dc& dc() { return *dc_; }
  // Only x is shifted: the drawing area begins at the window's top edge, and the bottom margin
  // lies beyond its height.
  void Move(int32_t x, int32_t y) { dc_->MoveTo(x + ox_, y); }
  void Line(int32_t x, int32_t y) { dc_->LineTo(x + ox_, y); }
  void Text(int32_t x, int32_t y, const std::string& t) { dc_->TextOut(x + ox_, y, t.c_str()); }
  void Dot(int32_t x, int32_t y, plat::Colour c) { dc_->SetPixel(x + ox_, y, c); }
  void Segment(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    Move(x0, y0);
    Line(x1, y1);
  }
  // Dotted lines: every second pixel.
  void GridRow(int32_t y, int32_t x0, int32_t x1) {
    for (int32_t x = x0; x <= x1; x += 2) Dot(x, y, kGrid);
  }
  void GridColumn(int32_t x, int32_t y0, int32_t y1) {
    for (int32_t y = y0; y <= y1; y += 2) Dot(x, y, kGrid);
  }
  // The surface of the whole window, the area in the plot's blue with a black frame.
  void Frame(int32_t width, int32_t height) {
    const plat::Rect all = plat::GetClientRect(window_);
    // The margins are wiped too. Labels are drawn transparent, so without this a changed scale
    // would be written over the old figures.
    dc_->FillRect(all, plat::SolidBrush(kSurface));
    const plat::Pen oldPen = dc_->SelectPen(plat::SolidPen(1, plat::Rgb(0, 0, 0)));
    const plat::Brush oldBrush = dc_->SelectBrush(plat::SolidBrush(kBack));
    dc_->Rectangle(ox_, 0, ox_ + width, height);
    dc_->SelectBrush(oldBrush);
    dc_->SelectPen(oldPen);
    dc_->SetBkMode(plat::BkMode::Transparent);
    // Left selected on purpose of the labels that follow; TitleBox also measures its title in this
    // font.
    dc_->SelectFont(Arial());
    dc_->SetTextColour(plat::Rgb(0, 0, 0));
  }
  // The yellow box from l to r at least, wide enough that the title ends as far inside its
  // right edge as it begins inside its left one.
  void TitleBox(int32_t l, int32_t t, int32_t r, int32_t b, int32_t tx, const char* title) {
    // With l 280, tx 290 and a title 130 pixels wide, the right edge becomes 290 + 130 + 10 = 430
    // instead of a requested 400.
    r = std::max(r, tx + dc_->TextExtent(title).cx + (tx - l));
    const plat::Pen oldPen = dc_->SelectPen(plat::SolidPen(1, plat::Rgb(0, 0, 0)));
    const plat::Brush oldBrush = dc_->SelectBrush(plat::SolidBrush(plat::Rgb(255, 255, 64)));
    dc_->Rectangle(l + ox_, t, r + ox_, b);
    dc_->SelectBrush(oldBrush);
    dc_->SelectPen(oldPen);
    dc_->SetBkMode(plat::BkMode::Transparent);
    dc_->SetTextColour(plat::Rgb(0, 0, 0));
    Text(tx, 2, title);
  }
  void Legend(int32_t y, const char* text, plat::Colour c) {
    const plat::Font old = dc_->SelectFont(plat::SystemFont());
    // Opaque text keeps the grid dots from showing through the letters. Font, colour and mode are
    // put back below because axis labels may still follow.
    dc_->SetBkMode(plat::BkMode::Opaque);
    dc_->SetBkColour(kBack);
    dc_->SetTextColour(c);
    Text(2, y, text);
    dc_->SetTextColour(plat::Rgb(0, 0, 0));
    dc_->SetBkMode(plat::BkMode::Transparent);
    dc_->SelectFont(old);
  }
  // 750 points: y clamped to 0..h, both truncated; move to the first, line to each.
  template <typename F>
  void Curve(int32_t h, double dx, F y, const plat::Pen& pen) {
    // One polyline through the 750 points: the segments a move to the first and a line to
    // each would draw, in one call.
    plat::Point points[kBlCasRecordLength];
    for (int32_t i = 0; i < kBlCasRecordLength; ++i) {
      // Clamping comes before the conversion to integer, so a huge value cannot overflow it; a
      // curve that leaves the plot runs along the top or bottom edge.
      const double v = std::clamp(y(i), 0.0, double(h));
      // Polyline bypasses Line, so the origin is added here. With dx 0.64 the last point is at
      // 0.64 * 749 = 479.36, cut to 479, just inside an area 480 wide.
      points[i] = {static_cast<int32_t>(dx * i) + ox_, static_cast<int32_t>(v)};
    }
    const plat::Pen old = dc_->SelectPen(pen);
    dc_->Polyline(points, kBlCasRecordLength);
    dc_->SelectPen(old);
  }

 private:
  plat::Hwnd window_;
  plat::Dc* dc_;
  int32_t ox_;
};

// Keeps at most four characters so that a label fits its narrow column: 200.0 under "%.1f" becomes
// "200.", while a shorter text is unchanged.
std::string Cut4(const char* format, double v) {
  char b[32];
  std::snprintf(b, sizeof b, format, v);
  b[4] = 0;
  return b;
}

std::string Formatted(const char* format, double v) {
  char b[64];
  std::snprintf(b, sizeof b, format, v);
  return b;
}

// The driver's vertical resolutions, each text read whole by its range (blcas_sweep.h): a text
// the range refuses draws at its start-up value, the excursion at the plot's finest 0.1 mm (the
// commands that compute with it say the refusal).
BlCasSweepScales Scales() {
  static const char kNone[kPlotScaleRows][11] = {};
  if (CurrentDriverRecord == nullptr) return BlCasSweepScalesOf(kNone, nullptr);
  return BlCasSweepScalesOf(CurrentDriverRecord->box_plot_scale_texts, CurrentDriverRecord);
}

// The element after the 750 samples is the slot's flag. The screen writes exactly 1.0f there to
// show a curve, and its Clear zeroes samples and flag together, so the exact comparison holds.
bool Visible(int32_t slot) { return BlCasCurves != nullptr && BlCasCurves[slot][kBlCasRecordLength] == 1.0f; }

// The preference word stores the bits of a float, so it is copied bytewise; a cast would convert
// the integer instead. The fallback of 10 makes a rest value of 1.0 come out as 10 * 10 * 1.0 =
// 100 percent.
float CurveFactor(int32_t word) {
  if (PreferencesRecordPtr == nullptr) return 10.0f;
  float v;
  std::memcpy(&v, &PreferencesRecordPtr->blCasModelWords[word], sizeof v);
  return v;
}

plat::LResult PlotProc(plat::Hwnd window, plat::Message message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::Msg::Paint) {
    // This pair only marks the window as painted, which stops further paint messages. The painters
    // then draw through a context of their own.
    plat::BeginPaint(window);
    plat::EndPaint(window);
    const int32_t kind = static_cast<int32_t>(plat::GetUserData(window));
    if (kind == 0) PaintBlCasCurves(window);
    if (kind == 1) PaintExcursionSplThdPlot(window, 1);
    // Pair 0 means that a repaint does not bring back the counter and error lines of a fit.
    if (kind == 2) PaintExcursionFitStatus(window, 1, 0);
    return 0;
  }
  if (message == plat::Msg::RButtonDown) {
    // The parent gets the click in screen coordinates: a click at (30, 40) in a plot whose corner
    // is at (500, 300) arrives as (530, 340). Without forwarding, a right click on a plot would
    // not reach the dialog's own handler.
    const plat::Rect r = plat::GetWindowRect(window);
    return plat::SendMessage(plat::GetParent(window), message, wParam,
                             plat::MakeLParam(plat::LowSigned(lParam) + r.left, plat::HighSigned(lParam) + r.top));
  }
  return plat::DefWindowProc(window, message, wParam, lParam);
}

}  // namespace blcas_plots

int32_t BlCasPlotOriginX(BlCasPlotKind kind) { return blcas_plots::MarginsOf(kind).left; }

plat::Hwnd MakeBlCasPlotWindow(plat::Hwnd dialog, int32_t staticId, BlCasPlotKind kind) {
  using namespace blcas_plots;
  const plat::Hwnd place = plat::GetDlgItem(dialog, staticId);
  if (place == nullptr) return nullptr;
  // The three plots share one window class, so only the first call registers it.
  if (!plat::IsClassRegistered(kPlotClass)) {
    plat::WindowClass c;
    c.name = kPlotClass;
    c.proc = PlotProc;
    c.background = kSurface;
    plat::RegisterClass(c);
  }
  const Margins& m = MarginsOf(kind);
  const plat::Rect r = plat::GetWindowRect(place);
  // Moving the left edge out by the margin puts the drawing area exactly on the static. For the
  // sweep plot the window starts 18 pixels further left and is 68 wider.
  const plat::Hwnd w = plat::CreateWindow(kPlotClass, "", plat::kStyleVisible, r.left - m.left, r.top,
                                          r.Width() + m.left + m.right, r.Height() + m.bottom, dialog);
  // PlotProc reads this value to choose the painter, so it has to match the enum's numbering.
  if (w != nullptr) plat::SetUserData(w, static_cast<intptr_t>(kind));
  return w;
}

int32_t PaintBlCasCurves(plat::Hwnd window) {
  using namespace blcas_plots;
  PlotDc p(window, BlCasPlotKind::Curves);
  if (!p) return 0;
  constexpr int32_t h = 230;
  p.Frame(480, h + 1);
  for (int32_t y = 10; y <= 230; y += 10) p.GridRow(y, 0, 478);
  for (int32_t x = 20; x <= 460; x += 20) p.GridColumn(x, 0, 228);
  // Two pixels stand for one percent, with 0 at y 230. The text sits 5 pixels above its line: 100
  // is written at 25 for the grid row at 30.
  for (int32_t v = 0; v <= 110; v += 10) p.Text(-16, 225 - 2 * v, std::to_string(v));
  p.Text(-20, 235, "[ % ]");
  // Ten pixels stand for one millimetre. The labels stop at 22 because the unit takes the place of
  // 24.
  for (int32_t k = 0; k <= 23; ++k) p.Text(20 * k, 233, Formatted("%.0f", -24.0 + 2 * k));
  p.Text(477, 233, "mm");
  p.Segment(240, 0, 240, 230);
  p.TitleBox(280, 1, 400, 15, 290, "BL(x) / Cas(x) Curves");
  p.Legend(2, "BL(x)", kBlue);
  p.Legend(15, "Cas(x)", kRed);
  const MotorModelTerms terms = CurrentMotorModelTerms(2);
  const BlCasRunSettings s = CurrentBlCasSettings();
  const float blFactor = CurveFactor(kBlCasBlCurveFactorWord), casFactor = CurveFactor(kBlCasCasCurveFactorWord);
  // One formula for this plot, the enclosure's dialog and the simulations: percent of rest.
  const auto percent = [&](int32_t i, bool bl) {
    // Turns the point's pixel position back into millimetres: i = 0 gives -24, i = 375 gives 0 and
    // i = 749 gives 23.936.
    const float x = static_cast<float>((0.64 * i - 240.0) / 10.0);
    float b = 1.0f, c = 1.0f;
    // Rest values of 1.0 make the results ratios to rest, and the two flags switch on just the
    // quantity being plotted.
    MotorAtExcursion(terms, x, 1.0f, 1.0f, bl, !bl, b, c);
    return 10.0 * (bl ? blFactor * b : casFactor * c);
  };
  if (s.includeBl)
    p.Curve(h, 0.64, [&](int32_t i) { return 230.0 - 2.0 * percent(i, true); }, plat::SolidPen(2, kBlue));
  if (s.includeCas)
    p.Curve(h, 0.64, [&](int32_t i) { return 230.0 - 2.0 * percent(i, false); }, plat::SolidPen(2, kRed));
  return 0;
}

int32_t PaintExcursionSplThdPlot(plat::Hwnd window, int32_t full) {
  using namespace blcas_plots;
  PlotDc p(window, BlCasPlotKind::Sweep);
  if (!p) return 0;
  constexpr int32_t h = 240;
  const BlCasSweepScales scales = Scales();
  // The SPL curve divides by r, so it is held to at least 1 dB per division.
  const double c = scales.centreDb, r = std::max(1.0, scales.dbPerDivision);
  const double m = scales.mmPerDivision;
  // Any other value skips the wipe, so the curves are laid over whatever the window already shows,
  // earlier curves included.
  if (full == 1) {
    p.Frame(480, h + 1);
    // A logarithmic axis with 5 Hz at pixel 0 and 1000 Hz at 480, about 208.6 pixels to the
    // decade; 100 Hz falls near 271. The curves below are placed by index, not by frequency, so
    // their points must be spread over this same range in the same way.
    const double k = 480.0 / std::log10(1000.0 / 5.0), b = -k * std::log10(5.0);
    const auto column = [&](double f) { return k * std::log10(f) + b; };
    for (int32_t y = 12; y <= 240; y += 12) p.GridRow(y, 0, 478);
    // The limit lies just above 1000 so that the last line is still drawn. Steps grow with the
    // decade: 5, 6 ... 10, 20 ... 100, 200 ... 1000.
    for (double f = 5.0; f < 1001.0;) {
      p.GridColumn(static_cast<int32_t>(column(f)), 0, 238);
      // Labels are thinned where lines crowd together: 7, 9, 50, 70, 90, 500 and 700 to 1000 get a
      // line but no number.
      const bool plain = f < 7 || f == 8 || (f >= 10 && f < 50) || f == 60 || f == 80 ||
                         (f >= 100 && f < 500) || f == 600;
      if (plain) p.Text(static_cast<int32_t>(column(f) - 1), 243, Formatted("%.0f", f));
      f += f < 10 ? 1 : f < 100 ? 10 : f < 1000 ? 100 : f < 10000 ? 1000 : 10000;
    }
    p.Text(465, 243, "Hz");
    p.TitleBox(280, 1, 450, 15, 290, "Excursion/SPL/THD vs. Frequency");
    p.Legend(2, "SPL(f)", kBlue);
    p.Legend(15, "Xmax(f)", kRed);
    p.Legend(28, "THD(f)", kGreen);
    for (int32_t i = 0; i <= 20; ++i) {
      // The centre level belongs to the row i = 7, at y 84, which is where the SPL curve has its
      // reference too.
      p.Text(-17, 12 * i - 5, Cut4("%.0f", c + (7 - i) * r));
      p.Text(482, 12 * i - 5, Cut4("%.1f", (20 - i) * m));
    }
    for (int32_t i = 0; i <= 10; ++i) p.Text(505, 24 * i - 5, Cut4("%.0f", (10 - i) * 10.0));
    p.Text(-17, 245, "dB");
    p.Text(482, 245, "mm");
    p.Text(505, 245, "[%]");
  }
  const float* spl = BlCasCurves[kBlCasSweepSplSlot];
  const float* x = BlCasCurves[kBlCasSweepExcursionSlot];
  const float* thd = BlCasCurves[kBlCasSweepThdSlot];
  // The slot holds levels relative to 90 dB. With c 90 and r 5, a sample of 10 means 100 dB and
  // gives 84 - 24 = 60, the row labelled 100.
  if (Visible(kBlCasSweepSplSlot))
    p.Curve(h, 0.64, [&](int32_t j) { return 84.0 + 12.0 * (c - 90.0 - spl[j]) / r; },
            plat::SolidPen(2, kBlue));
  if (Visible(kBlCasSweepExcursionSlot))
    p.Curve(h, 0.64, [&](int32_t j) { return 240.0 - 12.0 * x[j] / m; }, plat::SolidPen(2, kRed));
  if (Visible(kBlCasSweepThdSlot))
    p.Curve(h, 0.64, [&](int32_t j) { return 240.0 - 0.8 * thd[j]; }, plat::SolidPen(2, kGreen));
  return 0;
}

int32_t PaintExcursionFitStatus(plat::Hwnd window, int32_t full, int32_t pair) {
  using namespace blcas_plots;
  PlotDc p(window, BlCasPlotKind::Excursion);
  if (!p) return 0;
  constexpr int32_t h = 264;
  const double r = Scales().mmPerDivision;
  if (full == 1) {
    p.Frame(750, h + 1);
    for (int32_t y = 12; y <= 252; y += 12) p.GridRow(y, 0, 748);
    for (int32_t x = 25; x <= 725; x += 25) p.GridColumn(x, 0, 262);
    // Row k = 11 is zero, at y 132, where the red line is drawn; positive excursion goes up.
    for (int32_t k = 0; k <= 22; ++k) p.Text(-25, 12 * k - 5, Formatted("%.1f", (11 - k) * r));
    p.Text(-30, 270, "[ mm ]");
    for (int32_t k = 0; k <= 29; ++k) p.Text(25 * k, 267, Formatted("%.1f", 3.125 * k));
    p.Text(760, 267, "ms");
    p.TitleBox(280, 1, 400, 15, 300, "Excursion vs. Time");
    const plat::Pen old = p.dc().SelectPen(plat::SolidPen(1, kRed));
    p.Segment(0, 132, 750, 132);
    p.dc().SelectPen(old);
    const plat::Font oldFont = p.dc().SelectFont(plat::SystemFont());
    const float gain = PreferencesRecordPtr ? PreferencesRecordPtr->blCasSystemGain : kBlCasGainUndetermined;
    p.Text(5, 5, Formatted("System Gain = %.3f  ", gain));
    p.dc().SelectFont(oldFont);
  }
  struct SlotPen {
    int32_t slot, width;
    plat::Colour colour;
  };
  // Drawn in this order, so a later row covers an earlier one and slot 19, which receives the
  // fit's curve, ends on top.
  constexpr SlotPen kPens[] = {{5, 1, plat::Rgb(255, 228, 0)}, {6, 1, plat::Rgb(255, 96, 0)},
                               {7, 2, plat::Rgb(0, 0, 192)},   {8, 1, plat::Rgb(0, 0, 164)},
                               {18, 1, plat::Rgb(192, 0, 0)},  {19, 1, plat::Rgb(192, 0, 192)}};
  for (const SlotPen& s : kPens) {
    if (!Visible(s.slot)) continue;
    const float* v = BlCasCurves[s.slot];
    p.Curve(h, 1.0, [&](int32_t j) { return 132.0 - 0.6 * v[j] / r; }, plat::SolidPen(s.width, s.colour));
  }
  if (pair > 0) {
    // Row 0 is a filler that lets pair index the table directly. It is never printed, because this
    // block needs pair > 0, and pairs above 4 show the counter and error alone.
    static constexpr const char* kPairFormats[5][2] = {{nullptr, nullptr},
                                                       {"BL_AS = %f ", "BL_BS = %f "},
                                                       {"BL_A4 = %f ", "BL_B4 = %f "},
                                                       {"BL_A2 = %f ", "BL_B2 = %f "},
                                                       {"BL_A1 = %f ", "BL_B1 = %f "}};
    const plat::Font oldFont = p.dc().SelectFont(Helv());
    // These lines may be rewritten without a new frame. The opaque background and the trailing
    // blanks in the formats cover the digits of a longer earlier text.
    p.dc().SetBkMode(plat::BkMode::Opaque);
    p.dc().SetBkColour(kBack);
    p.dc().SetTextColour(plat::Rgb(0, 0, 0));
    char b[64];
    std::snprintf(b, sizeof b, "Counter = %d   ", BlCasFitCounter());
    p.Text(5, 205, b);
    p.Text(5, 219, Formatted("Error = %.1f    ", BlCasFitError()));
    if (pair <= 4) {
      p.Text(5, 233, Formatted(kPairFormats[pair][0], BlCasFitPair()[0]));
      p.Text(5, 247, Formatted(kPairFormats[pair][1], BlCasFitPair()[1]));
    }
    p.dc().SetBkColour(plat::Rgb(255, 255, 255));
    p.dc().SelectFont(oldFont);
  }
  return 0;
}

// Each call opens and releases its own context, so nothing set by Frame carries over. The opaque
// background lets a new progress text replace the one under it.
void BlCasPlotText(plat::Hwnd window, int32_t x, int32_t y, const char* text) {
  blcas_plots::PlotDc p(window, BlCasPlotKind::Sweep);
  if (!p) return;
  p.dc().SetBkMode(plat::BkMode::Opaque);
  p.dc().SetBkColour(blcas_plots::kBack);
  p.Text(x, y, text);
}

// The dot is not recorded anywhere, so it lasts only until the plot is next painted in full.
void BlCasPlotDot(plat::Hwnd window, int32_t x, int32_t y, uint8_t red, uint8_t green, uint8_t blue) {
  blcas_plots::PlotDc p(window, BlCasPlotKind::Sweep);
  if (!p) return;
  p.Dot(x, y, plat::Rgb(red, green, blue));
}

}  // namespace kv
