/*
 * Paints the analyser's two plots and two label strips directly onto their windows. A full paint
 * (`full` of 1) lays down face, dots and caption, copies that background into an image before any
 * curve is drawn, then adds the curves. With other values of `full` only curves and readings are
 * drawn over what is already on the surface, so the background has to be restored first. The
 * curves come from shared row tables in which entries 750 to 755 hold the show flag, colour, pen
 * width and pen style. BuildThdAxis supplies the points per octave that the smoothing of the
 * percentage curve depends on.
 */
#include "instruments/screens/thd_plots.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "crossover/plots/cad_scales.h"
#include "instruments/screens/instrument_controls.h"
#include "instruments/signal/spectrum_analysis.h"
#include "instruments/signal/thd_analysis.h"
#include "instruments/signal/thd_plot_geometry.h"
#include "measurement/processing/volterra_model.h"
#include "numerics/frequency_ranges.h"
#include "platform/audio.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

// All zero until BuildThdAxis fills it.
std::array<float, kThdAxisPoints> ThdGrid{};
int32_t ThdAxisPointsPerOctave = 75;
// Backgrounds without curves, replaced at each full paint of their plot; restoring one wipes the
// old curves without redrawing the dots.
plat::Image ThdDistortionImage;
plat::Image ThdVoltageImage;

namespace {

constexpr plat::Colour kThdFace = plat::Rgb(48, 106, 165);
constexpr plat::Colour kThdDot = plat::Rgb(164, 164, 0);
constexpr plat::Colour kThdLevelText = plat::Rgb(255, 196, 0);
constexpr plat::Colour kThdBlack = plat::Rgb(0, 0, 0);
constexpr int32_t kThdMaxSteps = 256;

// Falls back to the instrument font as long as the shared GDI objects have not been created.
plat::Font ThdSmallFont() {
  return SharedGdiObjects.created ? SharedGdiObjects.FontHelv : InstrumentArialFont();
}

// Read afresh at each call, so a changed range moves the dotted frequency lines at the next full
// paint, while ThdGrid follows only when BuildThdAxis runs.
double ThdStartHz() {
  return RangeStartHz(FrequencyRangeCodes[0]);
}
double ThdStopHz() {
  return RangeStopHz(FrequencyRangeCodes[1]);
}

// Expects the caller to have set the font and transparent text, and leaves its own brush and pen
// selected, so the caller must have saved the old ones. What is drawn before the copy belongs to
// the background image; the axis labels come after it and are not part of it.
void ThdFullPart(plat::Dc& dc, plat::Hwnd window) {
  dc.FillRect(plat::GetClientRect(window), plat::SolidBrush(kThdFace));
  for (int32_t r = 1; r <= 14; ++r)
    for (int32_t x = 0; x <= 748; x += 2) dc.SetPixel(x, 25 * r, kThdDot);
  const double start = ThdStartHz(), stop = ThdStopHz();
  // The stop frequency must lie above the start, because every column is divided by this span.
  const double span = std::log10(stop / start);
  float steps[kThdMaxSteps];
  const int32_t n = SpectrumGridSteps(start, stop, steps, kThdMaxSteps);
  for (int32_t i = 0; i < n; ++i) {
    // Logarithmic position over 750 columns: with a range of 20 to 20000 Hz the span is 3 decades,
    // so 200 Hz lands at 750 * 1 / 3 = column 250.
    const int32_t x = int32_t(750.0 * std::log10(double(steps[i]) / start) / span);
    for (int32_t y = 0; y <= 350; y += 2) dc.SetPixel(x, y, kThdDot);
  }
  dc.SelectBrush(InstrumentYellowBrush());
  dc.SelectPen(plat::SolidPen(1, kThdBlack));
  dc.Rectangle(280, 1, 400, 15);
  dc.SetTextColour(kThdBlack);
  dc.TextOut(300, 2, ThdSettings.imdMode != 0 ? "IMD vs. Frequency" : "THD vs. Frequency");
  // Drawing still queued has to reach the surface before it is read back into the image.
  dc.Flush();
  ThdDistortionImage = dc.CopyOut(plat::Rect{0, 0, kThdPlotWidth, kThdPlotRows});
  for (int32_t i = 0; i < n; ++i) {
    // A step at the stop frequency keeps its dotted line but gets no label, which would start at
    // column 749 and run into the percentage labels' column.
    if (!(double(steps[i]) < stop)) continue;
    char text[16];
    if (SpectrumGridLabel(steps[i], start, text, sizeof text))
      dc.TextOut(int32_t(750.0 * std::log10(double(steps[i]) / start) / span - 1.0), 353, text);
  }
  // The percentage labels beside their lines (the top one held inside the window), "%" after the
  // lowest and "Hz" under it, clear of the frequency labels' row.
  for (int32_t r = 0; r <= 14; ++r) {
    char text[16];
    ThdPercentLabel(r, DistortionScaleIndex(), text, sizeof text);
    dc.TextOut(753, std::max(0, 25 * r - 5), text);
  }
  dc.TextOut(781, 345, "%");
  dc.TextOut(781, 360, "Hz");
}

// Draws one row with the pen already selected, one column per axis point. For a percentage row the
// vertical position comes from the distortion scale, and `n`, `reference` and `step` are ignored.
// The point buffer is static and reused by each call, so calls must not overlap.
void ThdCurve(plat::Dc& dc, const float* row, bool percent, double n, double reference, double step) {
  static std::array<plat::Point, kThdAxisPoints> points;
  for (int32_t i = 0; i < kThdAxisPoints; ++i) {
    const int32_t y = percent ? ThdPercentY(row[i], DistortionScaleIndex()) : ThdLevelY(row[i], n, reference, step);
    points[size_t(i)] = {i, y};
  }
  dc.Polyline(points.data(), kThdAxisPoints);
}

// The component names and frequencies of the level texts.
struct ThdComponentText {
  const char* name;
  double hz;
};

// A label strip repainted: its face, then `draw` in the label font, black on transparent.
template <class Draw>
void ThdLabels(plat::Hwnd window, Draw draw) {
  if (!plat::IsWindow(window)) return;
  // Erasing at once matters because the text is transparent: old labels would otherwise show
  // through the new ones.
  plat::InvalidateWindow(window, true);
  plat::UpdateWindow(window);
  plat::Dc* dc = plat::GetDc(window);
  if (dc == nullptr) return;
  const plat::Font old = dc->SelectFont(InstrumentArialFont());
  dc->SetBkMode(plat::BkMode::Transparent);
  dc->SetTextColour(kThdBlack);
  draw(dc);
  dc->SelectFont(old);
  plat::ReleaseDc(window, dc);
}

}  // namespace

// Has to run again after the range codes change. The grid is filled first, since the points per
// octave are worked out from it.
void BuildThdAxis() {
  BuildSpectrumGrid(ThdStartHz(), ThdStopHz(), ThdGrid.data());
  ThdAxisPointsPerOctave = ThdPointsPerOctave(ThdGrid.data());
}

plat::Pen ThdRowPen(const float* row) {
  // Truncates, then limits to a colour byte: 300.0 becomes 255 and -4.0 becomes 0.
  const auto byte = [](float v) { return uint8_t(std::clamp(int32_t(v), 0, 255)); };
  // A width below 1, such as an unset 0, still gives a one-pixel pen.
  plat::Pen pen = plat::SolidPen(std::max(1, int32_t(row[754])), plat::Rgb(byte(row[751]), byte(row[752]), byte(row[753])));
  const int32_t style = int32_t(row[755]);
  pen.style = style == 2 ? plat::PenStyle::Dot : (style == 3 ? plat::PenStyle::Dash : plat::PenStyle::Solid);
  return pen;
}

// Returns 0 whether or not anything was drawn; a missing window or curve table simply ends the
// call.
int32_t DrawInputVoltagePlot(plat::Hwnd window, int32_t full) {
  if (!plat::IsWindow(window) || AnalyserCurves == nullptr) return 0;
  if (full == 1) {
    plat::InvalidateWindow(window, true);
    plat::UpdateWindow(window);
  }
  plat::Dc* dc = plat::GetDc(window);
  if (dc == nullptr) return 0;
  const plat::Font oldFont = dc->SelectFont(InstrumentArialFont());
  const plat::Pen oldPen = dc->SelectPen(plat::SolidPen(1, kThdBlack));
  const plat::Brush oldBrush = dc->SelectBrush(InstrumentYellowBrush());
  if (full == 1) {
    dc->FillRect(plat::GetClientRect(window), plat::SolidBrush(kThdFace));
    for (int32_t r = 1; r <= 17; ++r)
      for (int32_t x = 0; x <= 748; x += 2) dc->SetPixel(x, 11 * r, kThdDot);
    dc->SelectPen(plat::SolidPen(1, plat::Rgb(192, 0, 0)));
    // The zero lines of the two inputs, at the same rows as the trace bases below.
    for (const int32_t y : {55, 143}) {
      dc->MoveTo(0, y);
      dc->LineTo(750, y);
    }
    for (int32_t c = 1; c <= 37; ++c)
      for (int32_t y = 1; y <= 197; y += 2) dc->SetPixel(20 * c, y, kThdDot);
    dc->SelectPen(plat::SolidPen(1, kThdBlack));
    dc->Rectangle(280, 1, 400, 15);
    dc->SetBkMode(plat::BkMode::Transparent);
    dc->SetTextColour(kThdBlack);
    dc->TextOut(290, 2, "Input Voltage vs. Time");
    dc->Flush();
    // Taken before the traces are drawn, so the image holds only grid, zero lines and caption.
    ThdVoltageImage = dc->CopyOut(plat::Rect{0, 0, kThdPlotWidth, kThdVoltageRows});
    // The level labels left of the plot, on the dialog's surface.
    const plat::Hwnd parent = plat::GetParent(window);
    plat::Dc* pdc = parent != nullptr ? plat::GetDc(parent) : nullptr;
    if (pdc != nullptr) {
      const plat::Rect at = plat::GetWindowRect(window);
      const plat::Font old = pdc->SelectFont(InstrumentArialFont());
      pdc->SetBkMode(plat::BkMode::Transparent);
      pdc->SetTextColour(kThdBlack);
      char text[16];
      for (int32_t r = 0; r <= 8; ++r) {
        // One dotted row of 11 pixels stands for 20 units: r = 5 gives "0" at 55 - 5 = 50, beside
        // the first zero line.
        std::snprintf(text, sizeof text, "%.0f", 100.0 - 20.0 * r);
        // Keeps at most four characters, which is just enough for "-100", the longest label of the
        // second column.
        text[4] = '\0';
        pdc->TextOut(at.left - 15, at.top + 11 * r - 5, text);
      }
      pdc->TextOut(at.left - 33, at.top + 50, "In1");
      for (int32_t r = 0; r <= 9; ++r) {
        std::snprintf(text, sizeof text, "%.0f", 80.0 - 20.0 * r);
        text[4] = '\0';
        pdc->TextOut(at.left - 18, at.top + 11 * r + 92, text);
      }
      pdc->TextOut(at.left - 33, at.top + 137, "In2");
      pdc->SelectFont(old);
      plat::ReleaseDc(parent, pdc);
    }
  }
  // Row values are already in pixels: for the first input 55 reaches row 0, beside the label 100.
  // The limits are those of the whole plot, not of one half, so a large signal can run into the
  // other input's area; 200 on the second gives 143 - 200 = -57, drawn at 0.
  static std::array<plat::Point, kThdAxisPoints> points;
  const struct {
    const float* row;
    int32_t base;
    plat::Colour colour;
  } traces[2] = {{AnalyserCurves[20], 55, plat::Rgb(0, 196, 255)}, {AnalyserCurves[21], 143, plat::Rgb(255, 228, 0)}};
  for (const auto& t : traces) {
    for (int32_t i = 0; i < kThdAxisPoints; ++i)
      points[size_t(i)] = {i, int32_t(std::clamp(double(t.base) - double(t.row[i]), 0.0, 198.0))};
    dc->SelectPen(plat::SolidPen(1, t.colour));
    dc->Polyline(points.data(), kThdAxisPoints);
  }
  dc->SetBkMode(plat::BkMode::Opaque);
  dc->SelectBrush(oldBrush);
  dc->SelectPen(oldPen);
  dc->SelectFont(oldFont);
  plat::ReleaseDc(window, dc);
  return 0;
}

int32_t DrawThdVoltageLabels(plat::Hwnd window, int32_t) {
  ThdLabels(window, [](plat::Dc* dc) {
    // One column counts as one sample, or as ten when F1 is below 100 Hz. At 48000 samples per
    // second column 40 reads 0.83 ms, or 8.33 ms for a low F1.
    const double s = ThdF1() < 100.0f ? 10.0 : 1.0;
    const double rate = plat::SampleRateOfIndex(SpectrumSettings.rateIndex);
    for (int32_t x = 0; x <= 720; x += 40) {
      char text[16];
      std::snprintf(text, sizeof text, "%.2f", x * s * 1000.0 / rate);
      dc->TextOut(x + 1, 2, text);
    }
    dc->TextOut(755, 2, "ms");
  });
  return 0;
}

int32_t DrawThdPlotDbLabels(plat::Hwnd window, int32_t) {
  ThdLabels(window, [](plat::Dc* dc) {
    // DrawThdImdPlot places its level curves by the same two scale numbers, so after a change both
    // must be redrawn to agree.
    const double reference = ScaleNumber(kScaleSplCentre), step = ScaleNumber(kScaleSplResolution);
    for (int32_t r = 0; r <= 14; ++r) {
      char text[16];
      ThdDbLabel(r, reference, step, text, sizeof text);
      dc->TextOut(3, 25 * r + 3, text);
    }
    dc->TextOut(3, 363, "dB");
  });
  return 0;
}

int32_t DrawThdImdPlot(plat::Hwnd window, int32_t full) {
  if (!plat::IsWindow(window) || ThdImdCurves == nullptr) return 0;
  if (full == 1) {
    plat::InvalidateWindow(window, true);
    plat::UpdateWindow(window);
  }
  plat::Dc* dc = plat::GetDc(window);
  if (dc == nullptr) return 0;
  // The old objects are saved before ThdFullPart, which selects others.
  const plat::Font oldFont = dc->SelectFont(InstrumentArialFont());
  const plat::Pen oldPen = dc->SelectPen(plat::SolidPen(1, kThdBlack));
  const plat::Brush oldBrush = dc->SelectBrush(plat::SolidBrush(kThdFace));
  dc->SetBkMode(plat::BkMode::Transparent);
  if (full == 1) ThdFullPart(*dc, window);
  float* const* rows = ThdImdCurves;
  const ThdAnalyserSettingsRecord& s = ThdSettings;
  // Must precede the curves: the loop below draws row 11 instead of row 10 when the smoothing
  // setting is below 5.
  SmoothThdPercent(rows[10], rows[11], ThdSmoothingWidth(s.smoothing, ThdAxisPointsPerOctave));
  const double reference = ScaleNumber(kScaleSplCentre), step = ScaleNumber(kScaleSplResolution);
  // The sweep index is shared state, so it is held inside the row before it picks the percentage
  // to print.
  const int32_t k = std::clamp(SweepCurrentIndex, 0, kThdAxisPoints - 1);
  const double f1 = ThdF1();
  // Two IMD tones closer than the block resolves: no figure, the smallest spacing instead.
  const double rate = plat::SampleRateOfIndex(SpectrumSettings.rateIndex);
  const bool unresolved = s.imdMode != 0 && !ThdImdResolved(f1, ThdSecondFrequency(s, ThdTonesAt(f1)), rate);
  char text[96];
  dc->SelectFont(ThdSmallFont());
  // The opaque face colour lets a new reading cover the dots and the previous reading beneath it.
  dc->SetBkMode(plat::BkMode::Opaque);
  dc->SetBkColour(kThdFace);
  dc->SetTextColour(kThdLevelText);
  if (s.showHarmonics != 0) {
    // Normalising puts the fundamental at 0 dB. With 200 stored for F1, n is 90, so F1 reads 200 -
    // 110 - 90 = 0 and a component stored as 140 reads -60.
    const double n = s.normalize != 0 ? rows[12][0] - 110.0 : 0.0;
    for (int32_t j = s.updateSpectrum != 0 ? 0 : 1; j <= 11; ++j) {
      if (rows[j][750] != 1.0f) continue;
      dc->SelectPen(ThdRowPen(rows[j]));
      // Short pen samples as a legend: row j's line at 15 * j - 5 falls beside its level text, for
      // example 10 for j = 1, whose text starts at 5.
      if (j >= 1 && j <= 9) {
        dc->MoveTo(130, 15 * j - 5);
        dc->LineTo(160, 15 * j - 5);
      } else if (j == 10) {
        dc->MoveTo(710, 10);
        dc->LineTo(740, 10);
      }
      // Row 11 is never drawn on its own account; it appears under row 10's show flag and with row
      // 10's pen.
      if (j == 10)
        ThdCurve(*dc, s.smoothing < 5 ? rows[11] : rows[10], true, 0.0, reference, step);
      else if (j != 11)
        ThdCurve(*dc, rows[j], false, n, reference, step);
      dc->SelectPen(plat::SolidPen(1, kThdBlack));
    }
    if (unresolved)
      ThdUnresolvedText(rate, f1, text, sizeof text);
    else
      std::snprintf(text, sizeof text, "%s=%.2f %%, F1=%.1f Hz  ", s.imdMode != 0 ? "IMD" : "THD", double(rows[10][k]), f1);
    dc->TextOut(550, 5, text);
    const double f2 = ThdSecondFrequency(s, ThdTonesAt(f1));
    ThdComponentText c[9];
    if (s.imdMode != 0) {
      // The order must match curve rows 1 to 9 and the levels in row 12. With F1 = 1000 and F2 =
      // 1100 Hz, 2F1-F2 is 900 Hz and F2-F1 is 100 Hz.
      const ThdComponentText imd[9] = {{"F1", f1},
                                       {"F2", f2},
                                       {"2F1-F2", 2 * f1 - f2},
                                       {"2F2-F1", 2 * f2 - f1},
                                       {"3F2-2F1", 3 * f2 - 2 * f1},
                                       {"3F1-2F2", 3 * f1 - 2 * f2},
                                       {"2F2-2F1", 2 * f2 - 2 * f1},
                                       {"F2-F1", f2 - f1},
                                       {"F2+F1", f2 + f1}};
      std::copy(std::begin(imd), std::end(imd), c);
    } else {
      static const char* const kNames[9] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9"};
      for (int32_t h = 0; h < 9; ++h) c[h] = {kNames[h], (h + 1) * f1};
    }
    for (int32_t h = 1; h <= 9; ++h) {
      // A hidden component leaves its text slot empty, so the others stay beside their legend
      // lines.
      if (unresolved || rows[h][750] != 1.0f) continue;
      std::snprintf(text, sizeof text, "%s %.1fHz = %.1f dB", c[h - 1].name, c[h - 1].hz,
                    double(rows[12][h - 1]) - 110.0 - n);
      dc->TextOut(5, 5 + 15 * (h - 1), text);
    }
  } else {
    // Without harmonics only the fundamental is drawn, and not normalised: n is passed as 0. Its
    // reading below is printed even when the curve is hidden.
    if (rows[1][750] == 1.0f) {
      dc->SelectPen(ThdRowPen(rows[1]));
      dc->TextOut(680, 22, "SPL");
      dc->MoveTo(710, 26);
      dc->LineTo(740, 26);
      dc->MoveTo(130, 10);
      dc->LineTo(160, 10);
      ThdCurve(*dc, rows[1], false, 0.0, reference, step);
      dc->SelectPen(plat::SolidPen(1, kThdBlack));
    }
    if (unresolved)
      ThdUnresolvedText(rate, f1, text, sizeof text);
    else
      std::snprintf(text, sizeof text, "F1 %.1fHz = %.1f dB", f1, double(rows[12][0]) - 110.0);
    dc->TextOut(5, 5, text);
  }
  dc->SetBkMode(plat::BkMode::Opaque);
  // The saved objects go back in before the device context is released.
  dc->SelectBrush(oldBrush);
  dc->SelectPen(oldPen);
  dc->SelectFont(oldFont);
  plat::ReleaseDc(window, dc);
  return 0;
}

}  // namespace kv
