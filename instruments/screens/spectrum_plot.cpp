/*
 * Draws the fixed backdrop of the plot (face, frequency grid, dB scale, title) and a small preview
 * of a window function, both directly on a context from GetDc. DrawSpectrumPlot first refills the
 * shared SpectrumGrid from the chosen frequency range, then picks the logarithmic or the warped
 * grid by the settings. The preview is independent of this: one function turns the weights into
 * points, another draws them.
 */
#include "instruments/screens/spectrum_plot.h"

#include "instruments/screens/instrument_controls.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "numerics/frequency_ranges.h"
#include "platform/audio.h"
#include "shell/shared_gdi.h"
#include "store/preferences.h"

namespace kv {

std::array<float, kSpectrumPoints> SpectrumGrid{};

namespace {

constexpr plat::Colour kFace = plat::Rgb(48, 106, 165);
constexpr plat::Colour kDot = plat::Rgb(164, 164, 0);
constexpr plat::Colour kBlack = plat::Rgb(0, 0, 0);
constexpr plat::Colour kPreviewFace = plat::Rgb(158, 194, 216);
constexpr plat::Colour kPreviewPen = plat::Rgb(0, 0, 164);
// The bottom row sits three pixels below 435, clear of the lowest dB label.
constexpr int32_t kLabelY = 438;
constexpr int32_t kMaxSteps = 256;

// Rows lie at y = 10 + 30 * i for i = 1 to 13, level with the dB labels; the frame's own edges
// serve as rows 0 and 14.
void HorizontalDots(plat::Dc& dc) {
  for (int32_t y = 40; y <= 400; y += 30)
    for (int32_t x = 41; x <= 809; x += 2) dc.SetPixel(x, y, kDot);
}

void VerticalDots(plat::Dc& dc, int32_t x) {
  for (int32_t y = 10; y <= 428; y += 2) dc.SetPixel(x, y, kDot);
}

void LinearGrid(plat::Dc& dc, double fmin, double fmax, double s, double p) {
  HorizontalDots(dc);
  float steps[kMaxSteps];
  const int32_t n = SpectrumGridSteps(fmin, fmax, steps, kMaxSteps);
  for (int32_t i = 0; i < n; ++i) VerticalDots(dc, int32_t(std::log10(double(steps[i])) * s + p));
  for (int32_t i = 0; i < n; ++i) {
    const double x = std::log10(double(steps[i])) * s + p;
    char text[16];
    // From x = 800 on a step keeps its dots but gets no label, which would run into the "Hz" at
    // 810.
    if (x < 800.0 && SpectrumGridLabel(steps[i], fmin, text, sizeof text))
      dc.TextOut(int32_t(x - 1.0), kLabelY, text);
  }
  dc.TextOut(810, kLabelY, "Hz");
}

void WarpedGrid(plat::Dc& dc) {
  // The setting is in thousandths: 700 gives a lambda of 0.7.
  const double lambda = SpectrumSettings.warpFactor * 0.001;
  const double fs = plat::SampleRateOfIndex(SpectrumSettings.rateIndex);
  double steps[kMaxSteps], warped[kMaxSteps];
  const int32_t n = WarpedGridSteps(fs, lambda, steps, warped, kMaxSteps);
  if (n == 0) return;
  for (int32_t i = 0; i < n; ++i) {
    // Position is proportional to the warped frequency, with no logarithm, while the label shows
    // the unwarped step.
    const double x = warped[i] * kWarpedPixelsPerHz + kSpectrumLeft;
    VerticalDots(dc, int32_t(x));
    char text[16];
    std::snprintf(text, sizeof text, "%.0f", steps[i]);
    dc.TextOut(int32_t(x - 10.0), kLabelY, text);
  }
  dc.TextOut(810, kLabelY, "Hz");
}

}  // namespace

void BuildSpectrumAxis() {
  BuildSpectrumGrid(RangeStartHz(FrequencyRangeCodes[0]), RangeStopHz(FrequencyRangeCodes[1]),
                    SpectrumGrid.data());
}

int32_t DrawSpectrumPlot(plat::Hwnd window) {
  // Done before the window check, so the axis follows the range even with no window to draw on.
  BuildSpectrumAxis();
  if (!plat::IsWindow(window)) return 0;
  // Forces the erase and repaint through now; left pending, they would wipe out what is drawn
  // below.
  plat::InvalidateWindow(window, true);
  plat::UpdateWindow(window);
  plat::Dc* dc = plat::GetDc(window);
  if (dc == nullptr) return 0;
  const double fmin = RangeStartHz(FrequencyRangeCodes[0]);
  const double fmax = RangeStopHz(FrequencyRangeCodes[1]);
  // x = log10(f) * s + p puts fmin at kSpectrumLeft and fmax kSpectrumPoints further right. With
  // 20 Hz to 20 kHz, 200 Hz falls a third of the way across.
  const double s = kSpectrumPoints / std::log10(fmax / fmin);
  const double p = kSpectrumLeft - std::log10(fmin) * s;
  dc->SetBkMode(plat::BkMode::Transparent);
  const plat::Font oldFont = dc->SelectFont(InstrumentArialFont());
  dc->SetTextColour(kBlack);
  const plat::Brush oldBrush = dc->SelectBrush(plat::SolidBrush(kFace));
  dc->Rectangle(40, 10, 810, 431);
  const bool warped = SpectrumSettings.warped != 0;
  if (warped)
    WarpedGrid(*dc);
  else
    LinearGrid(*dc, fmin, fmax, s, p);
  for (int32_t i = 0; i <= 14; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "%+d  ", SpectrumDbLabel(SpectrumSettings.dbIndex, i));
    dc->TextOut(10, 30 * i + 5, text);
  }
  dc->TextOut(10, kLabelY, "dB");
  // Drawn here rather than in WarpedGrid, so the rows appear even when that returns early without
  // steps.
  if (warped) HorizontalDots(*dc);
  dc->SelectBrush(InstrumentYellowBrush());
  dc->Rectangle(350, 10, 500, 25);
  dc->TextOut(385, 12, "Spectrum Analyser");
  dc->SetBkMode(plat::BkMode::Opaque);
  dc->SelectBrush(oldBrush);
  dc->SelectFont(oldFont);
  plat::ReleaseDc(window, dc);
  return 0;
}

// Writes m + 3 points, for which the caller must provide room; m must be at least 1, as it
// divides.
int32_t SpectrumPreviewPoints(const float* window, int32_t m, plat::Point* points) {
  int32_t n = 0;
  points[n++] = {2, 90};
  for (int32_t i = 0; i <= m + 1; ++i) {
    const float w = i < m ? window[i] : 0.0f;
    // A weight of 1 rises 30 pixels, to y = 60. With m = 4, x runs 2, 29, 57, 84, then 112 and 139
    // at zero weight, bringing the curve back to the baseline.
    points[n++] = {2 + int32_t(int64_t(110) * i / m), int32_t(90.0 - 30.0 * double(w))};
  }
  return n;
}

void DrawSpectrumWindowPreview(plat::Hwnd preview, const float* window, int32_t m) {
  if (!plat::IsWindow(preview) || m < 1) return;
  plat::InvalidateWindow(preview, true);
  plat::UpdateWindow(preview);
  plat::Dc* dc = plat::GetDc(preview);
  if (dc == nullptr) return;
  const plat::Rect client = plat::GetClientRect(preview);
  dc->FillRect(client, plat::SolidBrush(kPreviewFace));
  for (int32_t a = 0; a <= 11; ++a)
    for (int32_t b = 0; b <= 8; ++b) dc->SetPixel(2 + 10 * a, 90 - 10 * b, kBlack);
  static std::vector<plat::Point> points;  // grown to the longest window shown
  if (points.size() < size_t(m) + 3) points.resize(size_t(m) + 3);
  const int32_t n = SpectrumPreviewPoints(window, m, points.data());
  const plat::Pen old = dc->SelectPen(plat::SolidPen(1, kPreviewPen));
  // Passes n, not the vector's size, since a longer earlier window leaves stale points at the end.
  dc->Polyline(points.data(), n);
  dc->SelectPen(old);
  plat::ReleaseDc(preview, dc);
}

}  // namespace kv
