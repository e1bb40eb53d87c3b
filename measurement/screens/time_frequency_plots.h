// The painters of the three time-frequency windows of the decay page: the
// tone burst ("CSD Tone Burst"), the STFT spectrogram ("Spectrogram
// Frequency-Time") and the wavelet spectrogram ("Wavelets Spectrogram
// Frequency-Time"), with the 37-step colour bands the two maps share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// ---- The colour bands ------------------------------------------------------

constexpr int32_t kColourBands = 37;
// The ramp entry of display step k (0 dark red .. 36 dark blue).
int32_t DisplayStepRampEntry(int32_t step);
// The band (0..36) of value v for bands (lo + b inc, lo + (b + 1) inc], band
// 36 everything above lo + 36 inc; -1 at or below lo.
int32_t ColourBandOf(double v, double lo, double inc);

// One cell: the rectangle (right and bottom exclusive) and its band.
struct BandCell {
  int32_t left, top, right, bottom;
  int32_t band;
};
// Paints the cells as the band loop does (band 0 first, within a band in the
// given order, each a rectangle in display step 36 - band), composing them
// into one picture of the clip first.
void PaintBandCells(plat::Dc& dc, const std::vector<BandCell>& cells, int32_t width,
                    int32_t height);

// The log frequency axis of the maps: x(f) = a log10(f) + b over Wt = W - 80
// from x = 60, and the grid column of point j, 60 + (j + 1) Wt / 750.
struct MapAxis {
  double a = 0.0, b = 0.0, Wt = 0.0;
  double XOf(double f) const;
  double Column(int32_t j) const { return 60.0 + (j + 1) * Wt / 750.0; }
};
MapAxis MakeMapAxis(int32_t width, int32_t startCode, int32_t stopCode);
// The tick frequencies of the maps' axes and their labels (empty where none).
std::vector<double> MapTickFrequencies(double start, double stop);
std::string MapTickLabel(double f);
// FrequencyGrid and its pixel columns for a map window.
void ComputeMapGrid(const MapAxis& m);
// The 37 colour boxes from x = boxLeft with the header at (headerX, 1) and the legend values
// (cut to `cut` characters) beside the boxes: every one where their lines fit between the boxes'
// rows, else every second, third ... so that the top and bottom values keep theirs.
void DrawMapLegend(plat::Dc& dc, double base, double inc, double u, int32_t boxLeft, size_t cut,
                   const char* header, int32_t headerX);
// The step between the labelled ones of count + 1 rows `pitch` pixels apart in dc's font: the
// least divisor of count at which the labels' lines fit, so that the first and last row keep
// their labels.
int32_t MapLabelStep(const plat::Dc& dc, int32_t count, double pitch);
// The tick labels of a map's frequency axis along row y in dc's font, "Hz" at hzX written first,
// then the decades, then the other labels that keep clear of those already written.
void DrawMapFrequencyRow(plat::Dc& dc, const MapAxis& m, const std::vector<double>& ticks,
                         double stop, int32_t y, int32_t hzX);
// The left edge of a title `width` pixels wide asked for at `wanted`: moved right of `leftEnd`
// and then left of `rightStart` (a gap from each) where it would touch them, so long as it fits.
int32_t MapTitleX(const plat::Dc& dc, int32_t wanted, int32_t width, int32_t leftEnd,
                  int32_t rightStart);
// The yellow title box of a map, rows 1..21: centred on the window as wide as it is drawn in a
// wide window, but kept right of the key column at the left (ending at `leftEnd`) and left of
// the column at the right (from `rightStart`), so that it covers none of their labels.
plat::Rect MapTitleBox(int32_t width, int32_t leftEnd, int32_t rightStart);

// ---- Tone burst -------------------------------------------------------------

struct ToneBurstView {
  int32_t width = 0, height = 0;
  float* const* map = nullptr;  // 751 x 402
  int32_t sweep = 0;
  int32_t resolution = 4;  // samples per column
  double tone = 1000.0;    // the typed burst frequency
  int32_t timeScale = 1;
  int32_t rateIndex = 5;
  int32_t startCode = 3, stopCode = 5;
  int32_t centre = 90, dbPerDivision = 5;  // T, R (0 or less reads as 1)
};
ToneBurstView CurrentToneBurstView(int32_t width, int32_t height);
void PaintToneBurstView(plat::Dc& dc, const ToneBurstView& v);
void DrawToneBurstCurves(plat::Dc& dc, const ToneBurstView& v);
// The single-frequency view's mapping of column t and stored level v.
plat::Point ToneBurstPoint(const ToneBurstView& v, int32_t t, double level);
// Painter of "Child_46"; the single-frequency view sets the window's title.
void PaintToneBurst(plat::Hwnd window, plat::Dc& dc);

// ---- STFT -------------------------------------------------------------------

struct StftView {
  int32_t width = 0, height = 0;
  float* const* map = nullptr;  // 80 x 757
  double base = 20.0, increment = 2.0;
  int32_t timeStepIndex = 4;
  int32_t rateIndex = 5;
  int32_t startCode = 3, stopCode = 5;
};
StftView CurrentStftView(int32_t width, int32_t height);
void PaintStftView(plat::Dc& dc, const StftView& v);
// The cells of the map, in the band loop's order; empty when Base or Inc is
// out of range.
std::vector<BandCell> StftCells(const StftView& v);
int32_t DrawStftCells(plat::Dc& dc, const StftView& v);
void PaintStftSpectrogram(plat::Hwnd window, plat::Dc& dc);

// ---- Wavelets ---------------------------------------------------------------

struct WaveletView {
  int32_t width = 0, height = 0;
  float* const* map = nullptr;  // 600 x 757
  int32_t linScale = 0;
  double base = 20.0, increment = 2.0;
  int32_t timeStepIndex = 0;
  int32_t showWaveletSpl = 0, showMeasuredSpl = 0;
  int32_t rotate = 0;
  int32_t aborted = 0;  // no cells or curves
  const float* measuredSpl = nullptr;  // 750 dB values, or null
  int32_t rateIndex = 5;
  int32_t startCode = 3, stopCode = 5;
};
WaveletView CurrentWaveletView(int32_t width, int32_t height);
// The y of grid point g in the rotated layout (the stop frequency at y = 20).
double WaveletRotatedY(const WaveletView& v, int32_t g);
std::vector<BandCell> WaveletCells(const WaveletView& v);
void PaintWaveletView(plat::Dc& dc, const WaveletView& v);
int32_t DrawWaveletCells(plat::Dc& dc, const WaveletView& v);
// Painter of "Child_66": clears the aborted flag after each paint.
void PaintWaveletSpectrogram(plat::Hwnd window, plat::Dc& dc);

// The rotate flag kept in the wavelet file's image (0 without one).
int32_t& WaveletRotateFlag();

}  // namespace kv
