/*
 * Draws the analyser's empty plot straight onto a window's device context and keeps the frequency
 * axis that its curves are computed on. Painting rebuilds the axis from the system range codes
 * first, then lays the frame, the dotted grid, the labels and the legend over one another in that
 * order. The grid lines are placed from the same two range ends as the axis, so a curve's x and
 * the labels agree. Nothing drawn here is remembered; the caller copies the pixels if it wants
 * them back.
 */
#include "instruments/screens/ncd_plot.h"

#include <cmath>
#include <cstdio>

#include "instruments/screens/instrument_controls.h"
#include "instruments/screens/spectrum_plot.h"
#include "instruments/signal/spectrum_analysis.h"
#include "numerics/frequency_ranges.h"
#include "shell/shared_gdi.h"
#include "store/preferences.h"

namespace kv {

std::array<float, kNcdGridPoints> NcdGrid{};

namespace {

constexpr plat::Colour kNcdDot = plat::Rgb(164, 164, 0);
constexpr plat::Colour kNcdBlack = plat::Rgb(0, 0, 0);
// The bottom row of labels sits three pixels below 435, clear of the lowest level label.
constexpr int32_t kNcdLabelY = 438;
constexpr int32_t kNcdMaxSteps = 256;

void NcdGridLines(plat::Dc& dc, double fmin, double fmax) {
  for (int32_t y = 40; y <= 400; y += 30)
    for (int32_t x = 41; x <= 799; x += 2) dc.SetPixel(x, y, kNcdDot);
  // Pixels per decade: a range of three decades, such as 20 to 20,000 Hz, puts 200 Hz a third of
  // kNcdGridPoints to the right of kNcdPlotLeft.
  const double ppd = kNcdGridPoints / std::log10(fmax / fmin);
  float steps[kNcdMaxSteps];
  const int32_t n = SpectrumGridSteps(fmin, fmax, steps, kNcdMaxSteps);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t x = int32_t(kNcdPlotLeft + ppd * std::log10(double(steps[i]) / fmin));
    for (int32_t y = 10; y <= 428; y += 2) dc.SetPixel(x, y, kNcdDot);
  }
  for (int32_t i = 0; i < n; ++i) {
    const double x = kNcdPlotLeft + ppd * std::log10(double(steps[i]) / fmin);
    char text[16];
    // A label needs a place left of the frame's right edge and a step for which SpectrumGridLabel
    // gives a text; other steps keep only their dotted line.
    if (x < 800.0 && SpectrumGridLabel(steps[i], fmin, text, sizeof text))
      dc.TextOut(int32_t(x - 1.0), kNcdLabelY, text);
  }
}

}  // namespace

void BuildNcdAxis() {
  BuildSpectrumGrid(RangeStartHz(FrequencyRangeCodes[0]), RangeStopHz(FrequencyRangeCodes[1]), NcdGrid.data());
}

int32_t NcdLevelLabel(int32_t resolution, int32_t row) {
  static constexpr int32_t kTop[4] = {6, 10, 20, 40};
  const int32_t r = resolution < 0 ? 0 : (resolution > 3 ? 3 : resolution);
  // Row 0 is the top label and rows go down by half of it: resolution 0 runs from 6 to 6 - 3 * 14
  // = -36, resolution 3 from 40 to -240.
  return kTop[r] - kTop[r] / 2 * row;
}

int32_t PaintNcdPlot(plat::Hwnd window, int32_t resolution) {
  BuildNcdAxis();
  if (!plat::IsWindow(window)) return 0;
  // Pending erasing and painting is carried out now, since it would otherwise wipe what is drawn
  // directly below.
  plat::InvalidateWindow(window, true);
  plat::UpdateWindow(window);
  plat::Dc* dc = plat::GetDc(window);
  if (dc == nullptr) return 0;
  const double fmin = RangeStartHz(FrequencyRangeCodes[0]);
  const double fmax = RangeStopHz(FrequencyRangeCodes[1]);
  dc->SetBkMode(plat::BkMode::Transparent);
  const plat::Font oldFont = dc->SelectFont(InstrumentArialFont());
  dc->SetTextColour(kNcdBlack);
  const plat::Pen oldPen = dc->SelectPen(plat::SolidPen(1, kNcdBlack));
  const plat::Brush oldBrush = dc->SelectBrush(plat::SolidBrush(kNcdFace));
  dc->Rectangle(40, 10, 800, 431);
  NcdGridLines(*dc, fmin, fmax);
  dc->TextOut(805, kNcdLabelY, "Hz");
  char text[16];
  for (int32_t i = 0; i <= 14; ++i) {
    std::snprintf(text, sizeof text, "%+d  ", NcdLevelLabel(resolution, i));
    dc->TextOut(10, 5 + 30 * i, text);
  }
  dc->TextOut(10, kNcdLabelY, "dB");
  for (int32_t i = 0; i <= 5; ++i) {
    // One decade per 30-pixel grid row: 100.000 at y = 274 down to 0.001 at y = 424.
    std::snprintf(text, sizeof text, "%.3f ", 100.0 / std::pow(10.0, i));
    dc->TextOut(805, 274 + 30 * i, text);
  }
  dc->TextOut(805, 260, "[ % ]");
  dc->SelectBrush(InstrumentYellowBrush());
  dc->Rectangle(350, 10, 500, 25);
  dc->TextOut(375, 12, "Non-Coherence Analyser");
  // The legend at the right edge, above the NCD labels.
  struct NcdLegend {
    const char* text;
    plat::Colour colour;
  };
  const NcdLegend legend[] = {{"Ref", kNcdReferencePen}, {"Sig", kNcdSignalPen}, {"NCD", kNcdCurvePen}};
  for (int32_t i = 0; i < 3; ++i) {
    dc->SetTextColour(legend[i].colour);
    dc->TextOut(805, 150 + 17 * i, legend[i].text);
  }
  dc->SetTextColour(kNcdBlack);
  dc->SetBkMode(plat::BkMode::Opaque);
  dc->SelectBrush(oldBrush);
  dc->SelectPen(oldPen);
  dc->SelectFont(oldFont);
  plat::ReleaseDc(window, dc);
  return 0;
}

void DrawNcdAuxGraph(plat::Hwnd graph, const float* window, int32_t count) {
  DrawSpectrumWindowPreview(graph, window, count);
}

}  // namespace kv
