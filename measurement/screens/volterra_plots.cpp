/*
 * Draws the Volterra plot window at fixed pixel positions: level curves over a logarithmic
 * frequency axis, frames for BL(x), K(x) and Le(x), the parameter names and a box of final values.
 * A full paint, whether a caller asks for it or the window receives a paint message, goes through
 * one routine that rebuilds the static picture and, depending on a flag, the measured curves. The
 * other drawing functions add to that picture through the caller's device context, so they belong
 * after it and are lost at the next full paint. Curves, texts and range codes are read from shared
 * state.
 */
#include "measurement/screens/volterra_plots.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "measurement/processing/volterra_model.h"
#include "measurement/processing/volterra_sweep.h"
#include "numerics/frequency_ranges.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "shell/shared_gdi.h"
#include "shell/window_blocks.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

constexpr plat::Colour kBlack = plat::Rgb(0, 0, 0);
constexpr plat::Colour kGridDots = plat::Rgb(164, 164, 0);
constexpr plat::Colour kFrameDots = plat::Rgb(0, 128, 0);
constexpr plat::Colour kPlotFill = plat::Rgb(48, 106, 165);
constexpr plat::Colour kFinalValues = plat::Rgb(196, 0, 0);
constexpr plat::Colour kBackground = plat::Rgb(220, 220, 220);

// The measured curves' pens and legend colours, F1..F5.
constexpr plat::Pen kMeasuredPens[5] = {
    plat::SolidPen(2, plat::Rgb(255, 0, 255)), plat::SolidPen(1, kBlack),
    plat::SolidPen(1, plat::Rgb(255, 228, 0)), plat::SolidPen(1, plat::Rgb(192, 0, 0)),
    plat::SolidPen(1, plat::Rgb(164, 164, 164))};

// One set per THD code, each a tenth of the one before: the top row reads 140, 14.0, 1.4 or 0.14.
// Every text has exactly four characters because DrawScaleLabels writes a fixed length of 4.
constexpr const char* kThdLabels[4][15] = {
    {"140 ", "130 ", "120 ", "110 ", "100 ", " 90 ", " 80 ", " 70 ", " 60 ", " 50 ", " 40 ", " 30 ",
     " 20 ", " 10 ", " 0.0"},
    {"14.0", "13.0", "12.0", "11.0", "10.0", " 9.0", " 8.0", " 7.0", " 6.0", " 5.0", " 4.0", " 3.0",
     " 2.0", " 1.0", " 0.0"},
    {"1.4 ", "1.3 ", "1.2 ", "1.1 ", "1.0 ", " 0.9", " 0.8", " 0.7", " 0.6", " 0.5", " 0.4", " 0.3",
     " 0.2", " 0.1", " 0.0"},
    {"0.14", "0.13", "0.12", "0.11", "0.1 ", "0.09", "0.08", "0.07", "0.06", "0.05", "0.04", "0.03",
     "0.02", "0.01", " 0.0"}};

// SPL label of row k: top value and step per `SplScaleMode`.
constexpr int32_t kSplTop[4] = {9, 15, 30, 60};
constexpr int32_t kSplStep[4] = {3, 5, 10, 20};

// Names and units are matched by index, so an entry added or moved in one table must be added or
// moved in the other.
constexpr const char* kParameterNames[kVolterraParameterCount] = {
    "BL", "b1", "b2", "Vas", "k1", "k2", "Le", "l1", "l2", "Rm", "m", "Re", "Eg", "Vb", "Dia"};
constexpr const char* kParameterUnits[kVolterraParameterCount] = {
    "Tm",    "T",    "T/m", "Lt",  "N/m^2", "N/m^3", "H", "H/m",
    "H/m^2", "Ns/m", "kg",  "ohm", "V",     "Lt",    "cm"};

// Frame origins of BL(x), K(x) and Le(x).
constexpr int32_t kFrameOrigins[3] = {120, 370, 620};

// Remembered per plot window: the curves flag of the last explicit paint.
int32_t LastCurvesFlag = 1;

// Horizontal when both rows are equal, otherwise vertical at x0 with x1 ignored. Both ends are
// included, and the start must not exceed the end or nothing is drawn.
void Dots(plat::Dc& dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1, plat::Colour c) {
  if (y0 == y1)
    for (int32_t x = x0; x <= x1; x += 2) dc.SetPixel(x, y0, c);
  else
    for (int32_t y = y0; y <= y1; y += 2) dc.SetPixel(x0, y, c);
}

void LineVolterraPlots(plat::Dc& dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
}

const float* MeasuredCurve(int32_t k) { return VolterraMeasuredCurve(k); }

// A measured curve as a polyline at `pixelsPerDb`, 0 dB at `zeroRow`, limited
// to rows top..430 (no top limit when `top` is not given); a value that is not
// a number is left out.
void DrawMeasured(plat::Dc& dc, const float* grid, const float* level, const plat::Pen& pen,
                  float zeroRow, float pixelsPerDb, float floor, bool limitTop) {
  const plat::Pen old = dc.SelectPen(pen);
  bool started = false;
  for (int32_t i = 0; i < kVolterraGridPoints; ++i) {
    // Level and slope correction add up in dB before scaling. With zero row 601 and 3 pixels per
    // dB, a corrected level of 100 dB lies at 601 - 300 = row 301, and 57 dB or less ends on the
    // bottom row 430.
    float y =
        zeroRow - pixelsPerDb * level[i] - pixelsPerDb * VolterraSlopeCorrectionDb(grid, i, floor);
    // Tested before the limits, since std::min and std::max would let a NaN through to the integer
    // conversion.
    if (std::isnan(y)) continue;
    y = std::min(y, 430.0f);
    // Without a top limit the curve may leave the plot upwards; the bound of -1e6 only keeps an
    // infinite level convertible to an integer.
    y = limitTop ? std::max(y, 10.0f) : std::max(y, -1.0e6f);
    const int32_t x = kVolterraGridColumn0 + i;
    // The pen is set down at the first usable point only, so a gap of NaN values is bridged by a
    // straight line between its neighbours.
    if (!started) dc.MoveTo(x, int32_t(y));
    started = true;
    dc.LineTo(x, int32_t(y));
  }
  dc.SelectPen(old);
}

// The rounded legend box and the names of the first `names` curves.
void DrawLegend(plat::Dc& dc, int32_t names) {
  dc.RoundRect(85, 13, 230, 55, 10, 10);
  const plat::Font oldFont = dc.SelectFont(plat::SystemFont());
  dc.SetBkMode(plat::BkMode::Transparent);
  const struct {
    const char* text;
    int32_t x, y;
  } legend[5] = {{"Fundamental F1", 90, 15},
                 {"F2", 90, 30},
                 {"F3", 120, 30},
                 {"F4", 150, 30},
                 {"F5", 180, 30}};
  // `names` may be at most 5, the length of both tables.
  for (int32_t k = 0; k < names; ++k) {
    dc.SetTextColour(kMeasuredPens[k].colour);
    dc.TextOut(legend[k].x, legend[k].y, legend[k].text);
  }
  // Colour and background mode are set to black and opaque, not to what the caller had; text drawn
  // afterwards must choose its own mode.
  dc.SetTextColour(kBlack);
  dc.SelectFont(oldFont);
  dc.SetBkMode(plat::BkMode::Opaque);
}

void DrawScaleLabels(plat::Dc& dc) {
  char text[16];
  const int32_t thdCode =
      PreferencesRecordPtr == nullptr ? 0 : PreferencesRecordPtr->nonLinearSwitches[2];
  // A THD code outside 0..3 yields no label, so that column stays blank; without a preferences
  // record code 0 is used.
  for (int32_t k = 0; k < 15; ++k)
    if (const char* label = VolterraThdLabel(thdCode, k)) dc.TextOut(13, 5 + 30 * k, label, 4);
  dc.TextOut(0, 440, "THD[%]");
  // Limited because the mode indexes the two SPL tables directly.
  const int32_t mode = std::clamp(SplScaleMode, 0, 3);
  for (int32_t k = 0; k < 15; ++k) {
    // Mode 0 runs from +9 in steps of 3 down to 9 - 42 = -33; mode 3 runs from +60 to -220.
    std::snprintf(text, sizeof text, "%+d", kSplTop[mode] - kSplStep[mode] * k);
    dc.TextOut(47, 5 + 30 * k, text);
  }
  dc.TextOut(47, 440, "SPL[dB]");
}

// Steps of the frequency walk: 1 below 10, 10 below 100, ... 10000 above.
double NextFrequency(double v) {
  // The step grows on reaching a power of ten: from 8 the walk goes 9, 10, 20, and from 90 it goes
  // 100, 200.
  if (v < 10) return v + 1;
  if (v < 100) return v + 10;
  if (v < 1000) return v + 100;
  if (v < 10000) return v + 1000;
  return v + 10000;
}

// Decides which lines of the walk get a number. Below 7 the range's start itself is left out,
// while from 10 on a start such as 20 is labelled. The equality tests rely on the walk landing on
// whole values.
bool LabelledFrequency(double v, double start) {
  return (v > start && v < 7) || v == 8 || (v >= 10 && v < 50) || v == 60 || v == 80 ||
         (v >= 100 && v < 500) || v == 600 || (v >= 1000 && v < 5000) || v == 6000 || v == 8000 ||
         (v >= 10000 && v < 50000) || v == 60000 || v == 80000;
}

void DrawFrequencyDots(plat::Dc& dc) {
  const double start = RangeStartHz(VolterraRangeStartCode());
  const double stop = RangeStopHz(VolterraRangeStopCode());
  // k is the number of columns per decade and c shifts the start onto kVolterraGridColumn0. From
  // 20 to 20000 Hz there are three decades, so 200 Hz lies a third of the way across. The start
  // must be above 0 and below the stop, or the logarithms give no usable scale.
  const double k = kVolterraGridPoints / std::log10(stop / start);
  const double c = kVolterraGridColumn0 - k * std::log10(start);
  // The extra 1 lets a line at the stop frequency itself be drawn.
  for (double v = start; v < stop + 1; v = NextFrequency(v))
    Dots(dc, int32_t(k * std::log10(v) + c), 10, int32_t(k * std::log10(v) + c), 428, kGridDots);
}

void DrawFrequencyAxis(plat::Dc& dc) {
  const double start = RangeStartHz(VolterraRangeStartCode());
  const double stop = RangeStopHz(VolterraRangeStopCode());
  const double k = kVolterraGridPoints / std::log10(stop / start);
  const double c = kVolterraGridColumn0 - k * std::log10(start);
  DrawFrequencyDots(dc);
  char text[16];
  // Unlike the dots, the labels end below the stop.
  for (double v = start; v < stop; v = NextFrequency(v)) {
    const int32_t x = int32_t(k * std::log10(v) + c);
    // Columns from 800 on stay free for the "Hz" written at 815.
    if (x >= 800 || !LabelledFrequency(v, start)) continue;
    if (v < 1000)
      std::snprintf(text, sizeof text, "%.0f", v);
    else
      std::snprintf(text, sizeof text, "%.0fk", v * 0.001);
    dc.TextOut(x - 1, 435, text);
  }
  dc.TextOut(815, 435, "Hz");
}

void DrawPolynomialFrames(plat::Dc& dc) {
  dc.Rectangle(2, 460, 750, 685);
  char text[16];
  for (const int32_t x0 : kFrameOrigins) {
    LineVolterraPlots(dc, x0, 470, x0, 680);
    LineVolterraPlots(dc, x0 - 100, 680, x0 == kFrameOrigins[0] ? x0 + 101 : x0 + 100, 680);
    // Row 680 is zero and one unit is 10 pixels, so the value 5 lies at row 630; its label starts
    // at 624, six pixels higher, to sit beside the line.
    for (int32_t t = 0; t <= 21; ++t)
      Dots(dc, x0 - 100, 680 - 10 * t, x0 + 100, 680 - 10 * t, kFrameDots);
    for (const int32_t t : {5, 10, 15, 20}) {
      std::snprintf(text, sizeof text, "%.1f", double(t));
      dc.TextOut(x0 + 2, 674 - 10 * t, text);
    }
    // Four pixels per mm with 0 mm at x0: in the first frame, -10 mm lies at 120 - 40 = column 80.
    for (int32_t i = -25; i <= 25; i += 5) Dots(dc, x0 + 4 * i, 470, x0 + 4 * i, 680, kFrameDots);
    for (int32_t i = -25; i <= 25; ++i) {
      // Multiples of 5 get the longer tick and a number; 0 is excluded because the vertical axis
      // stands there.
      const bool major = i != 0 && i % 5 == 0;
      LineVolterraPlots(dc, x0 + 4 * i, major ? 670 : 675, x0 + 4 * i, 680);
      if (major) {
        std::snprintf(text, sizeof text, "%d", i);
        dc.TextOut(x0 + 4 * i - 7, 657, text);
      }
    }
    dc.TextOut(x0 + 105, 657, "mm");
  }
}

void DrawNames(plat::Dc& dc) {
  dc.TextOut(20, 470, "BL(x)[Tm]");
  dc.TextOut(270, 470, "K(x)[N/mm]");
  dc.TextOut(520, 470, "Le(x)[mH]");
  for (int32_t k = 0; k < kVolterraParameterCount; ++k) {
    dc.TextOut(847, 5 + 20 * k, kParameterNames[k]);
    dc.TextOut(955, 5 + 20 * k, kParameterUnits[k]);
  }
}

void DrawMeasuredCurves(plat::Dc& dc) {
  const bool showF4F5 =
      PreferencesRecordPtr != nullptr && PreferencesRecordPtr->nonLinearSwitches[0] == 1;
  const float* grid = VolterraFrequencyGrid();
  for (int32_t k = 0; k < (showF4F5 ? 5 : 3); ++k)
    if (const float* level = MeasuredCurve(k))
      DrawMeasured(dc, grid, level, kMeasuredPens[k], 601.0f, 3.0f, 1e-11f, true);
}

// The plot area filled and outlined in the current pen, with its dotted level lines.
void FillPlotArea(plat::Dc& dc) {
  const plat::Brush previous = dc.SelectBrush(plat::SolidBrush(kPlotFill));
  dc.Rectangle(79, 10, 831, 431);
  dc.SelectBrush(previous);
  // The lines sit at 10 + 30k, five rows below the top of the scale labels for the same k, so both
  // spacings must change together.
  for (int32_t y = 40; y <= 400; y += 30) Dots(dc, 81, y, 829, y, kGridDots);
}

void DrawPicture(plat::Hwnd plot, int32_t curvesFlag) {
  plat::Dc* dc = plat::GetDc(plot);
  if (dc == nullptr) return;
  const plat::Rect client = plat::GetClientRect(plot);
  dc->FillRect(client, plat::SolidBrush(kBackground));
  // Pen, brush and font are kept to be put back before the context is released; the initial font
  // also serves the names and the legend's surroundings below.
  const plat::Pen oldPen = dc->CurrentPen();
  const plat::Brush oldBrush = dc->CurrentBrush();
  const plat::Font initialFont = dc->CurrentFont();
  dc->SetBkMode(plat::BkMode::Transparent);
  dc->SetTextColour(kBlack);

  dc->SelectFont(SharedGdiObjects.FontHelv);
  DrawScaleLabels(*dc);
  FillPlotArea(*dc);
  DrawFrequencyAxis(*dc);

  DrawPolynomialFrames(*dc);
  dc->SelectFont(initialFont);
  DrawNames(*dc);

  if (curvesFlag != 0) {
    DrawLegend(*dc, 5);
    DrawMeasuredCurves(*dc);
  }
  dc->SetBkMode(plat::BkMode::Opaque);
  dc->SelectFont(initialFont);
  dc->SelectBrush(oldBrush);
  dc->SelectPen(oldPen);
  plat::ReleaseDc(plot, dc);
}

plat::LResult VolterraPlotProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                               plat::LParam lParam) {
  if (message == plat::Msg::Paint) {
    // The empty begin and end pair marks the window as painted, without which paint messages would
    // keep coming. The drawing then goes through a context for the whole client area, and the
    // curves flag of the last explicit paint decides what appears.
    plat::BeginPaint(window);
    plat::EndPaint(window);
    DrawPicture(window, LastCurvesFlag);
    return 0;
  }
  plat::LResult passed = 0;
  if (PassMouseToDialog(window, message, wParam, lParam, &passed)) return passed;
  return plat::DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

void DrawVolterraLegend(plat::Dc& dc) { DrawLegend(dc, 5); }

// Wipes the curves from the plot area but leaves scale labels, frequency numbers and the lower
// frames standing. The outline takes whichever pen the caller has selected.
void DrawVolterraPlotArea(plat::Dc& dc) {
  FillPlotArea(dc);
  DrawFrequencyDots(dc);
}

const char* VolterraThdLabel(int32_t code, int32_t row) {
  if (code < 0 || code > 3 || row < 0 || row > 14) return nullptr;
  return kThdLabels[code][row];
}

plat::Hwnd MakeVolterraPlotWindow(plat::Hwnd dialog, int32_t x, int32_t y) {
  if (!plat::IsClassRegistered(kVolterraPlotClass)) {
    plat::WindowClass c;
    c.name = kVolterraPlotClass;
    c.proc = VolterraPlotProc;
    c.background = kBackground;
    plat::RegisterClass(c);
  }
  return plat::CreateWindow(kVolterraPlotClass, "", plat::kStyleVisible, x, y, kVolterraPlotWidth,
                            kVolterraPlotHeight, dialog);
}

int32_t PaintVolterraPlots(plat::Hwnd plot, int32_t curvesFlag) {
  if (plot == nullptr || !plat::IsWindow(plot)) return 0;
  // Stored before drawing so that later paint messages repeat the same choice; the one value
  // serves all windows of this class.
  LastCurvesFlag = curvesFlag;
  DrawPicture(plot, curvesFlag);
  return 0;
}

int32_t ShowVolterraFinalValues(plat::Dc& dc) {
  const float* grid = VolterraFrequencyGrid();
  // Three harmonics at double height, 6 pixels per dB with 0 dB at row 1098: 120 dB lies at 1098 -
  // 720 = row 378, and levels below about 111 dB run along the bottom row.
  for (int32_t k = 0; k < 3; ++k)
    if (const float* level = MeasuredCurve(k))
      DrawMeasured(dc, grid, level, kMeasuredPens[k], 1098.0f, 6.0f, 1e-13f, false);
  DrawLegend(dc, 3);
  // Drawn after the curves, so the box for the values lies over their right end.
  dc.Rectangle(670, 13, 825, 425);

  const VolterraTexts* texts = VolterraWorkingTexts();
  if (texts == nullptr) return 0;
  const VolterraModel model = VolterraModelFromTexts(*texts);
  const VolterraAirStiffness& air = model.air;
  // Without usable volumes there are no box terms to show, and the box stays empty.
  if (!air.volumes) return 0;
  const VolterraBoxTerms box = VolterraBoxTermsFrom(air);
  char text[64];
  const plat::BkMode oldMode = dc.SetBkMode(plat::BkMode::Transparent);
  const struct {
    const char* format;
    float value;
  } lines[6] = {{"Sd = %f", air.sd},     {"Kb0 = %.1f", box.kb0},
                {"Kb1 = %.1f", box.kb1}, {"Kb2 = %.1f", box.kb2},
                {"Ks0 = %.1f", air.ks0}, {"K0=Kb0+Ks0=%.1f", air.kb0 + air.ks0}};
  dc.SetTextColour(kBlack);
  for (int32_t n = 0; n < 6; ++n) {
    std::snprintf(text, sizeof text, lines[n].format, double(lines[n].value));
    dc.TextOut(680, 15 + 15 * n, text);
  }
  dc.SetTextColour(kFinalValues);
  dc.TextOut(680, 250, "Final Values");
  auto typed = [&](const char* name, int32_t slot, int32_t y) {
    // The precision limits the output to the length FieldText finds, so the slot's text needs no
    // terminator.
    std::snprintf(text, sizeof text, "%s = %.*s", name,
                  int(FieldText((*texts)[slot], kVolterraTextBytes).size()), (*texts)[slot]);
    dc.TextOut(680, y, text);
  };
  auto value = [&](const char* format, float v, int32_t y) {
    std::snprintf(text, sizeof text, format, double(v));
    dc.TextOut(680, y, text);
  };
  typed("BL", kVolterraBl, 265);
  typed("b1", kVolterraB1, 280);
  typed("b2", kVolterraB2, 295);
  // K0 is Ks0 alone here, unlike the sum in the upper block, and k1 and k2 have the box terms
  // taken off: a model k1 of 500 with Kb1 = 120 shows 380.00.
  value("K0 = %.2f", air.ks0, 310);
  value("k1 = %.2f", model.values.k1 - box.kb1, 325);
  value("k2 = %.2f", model.values.k2 - box.kb2, 340);
  typed("Le", kVolterraLe, 355);
  typed("l1", kVolterraL1, 370);
  typed("l2", kVolterraL2, 385);
  dc.SetTextColour(kBlack);
  dc.SetBkMode(oldMode);
  return 0;
}

int32_t PlotVolterraModelFinal(plat::Dc& dc) {
  const VolterraTexts* texts = VolterraWorkingTexts();
  if (texts == nullptr) return 0;
  // The curves go first, since the final values draw a box over part of the plot area.
  DrawVolterraModelCurves(dc, kVolterraModelFinalStyle, VolterraModelFromTexts(*texts),
                          VolterraWorkingDrawing());
  return ShowVolterraFinalValues(dc);
}

}  // namespace kv
