#include "measurement/processing/matched_filter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "measurement/processing/grid_spectrum.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "numerics/fft.h"
#include "numerics/minimum_phase.h"
#include "records/record_text.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

void Multiply(float* a, const float* b, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    const double re = double(a[2 * k]) * b[2 * k] - double(a[2 * k + 1]) * b[2 * k + 1];
    const double im = double(a[2 * k]) * b[2 * k + 1] + double(a[2 * k + 1]) * b[2 * k];
    a[2 * k] = float(re);
    a[2 * k + 1] = float(im);
  }
}

// R / B with the floor: R x conj(B) / (|B|^2 + 1e-9).
void Divide(float* r, const float* b, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    const double br = b[2 * k], bi = b[2 * k + 1];
    const double d = br * br + bi * bi + kMatchedFilterInversionFloor;
    const double rr = r[2 * k], ri = r[2 * k + 1];
    r[2 * k] = float((rr * br + ri * bi) / d);
    r[2 * k + 1] = float((ri * br - rr * bi) / d);
  }
}

// The filter's bins with gain g.
void FilterBins(const MatchedFilterRun& run, double g, const float* grid, float* bins) {
  float level[kGridCount];
  float h[2 * kGridCount];
  MatchedFilterGridResponse(run.shape, g, grid, level, h);
  InterpolateGridOntoBins(h, grid, run.n, run.rate / run.n, bins);
}

// The number a whole text holds, else NaN.
double WholeNumber(const char* text) {
  double v = 0.0;
  if (!ValueTextFault("", text, -HUGE_VAL, HUGE_VAL, "", &v).empty()) return std::nan("");
  return v;
}

}  // namespace

MatchedFilterShape CurrentMatchedFilter() {
  MatchedFilterShape s;
  s.fc = WholeNumber(MlsSettings.filterCutoffText);
  s.q = WholeNumber(MlsSettings.filterQText);
  s.slope = WholeNumber(MlsSettings.filterSlopeText);
  s.cad = MlsSettings.matchedFilterCad == 1;
  s.startCode = std::clamp(FrequencyRangeCodes[0], 0, 7);
  s.stopCode = std::clamp(FrequencyRangeCodes[1], 0, 7);
  return s;
}

std::string MatchedFilterTextRefusal(MatchedFilterText which, const char* text) {
  const double v = WholeNumber(text);
  switch (which) {
    case MatchedFilterText::Cutoff: return v >= 5.0 && v <= 1000.0 ? "" : kFilterCutoffRangeText;
    case MatchedFilterText::Q: return v >= 0.25 && v <= 2.0 ? "" : kFilterQRangeText;
    case MatchedFilterText::Slope: return v >= 1.0 && v <= 6.0 ? "" : kFilterSlopeRangeText;
  }
  return "";
}

std::string MatchedFilterRefusal() {
  const MatchedFilterShape s = CurrentMatchedFilter();
  if (!(s.fc >= 5.0 && s.fc <= 1000.0)) return kFilterCutoffRangeText;
  if (!(s.slope >= 1.0 && s.slope <= 6.0)) return kFilterSlopeRangeText;
  if (!(s.q >= 0.25 && s.q <= 2.0)) return kFilterQRangeText;
  if (s.cad) {
    bool any = false;
    if (EnclosureTransferBuffer != nullptr)
      for (int32_t i = 0; i < kGridCount && !any; ++i)
        any = EnclosureTransferBuffer[i].re != 0.0f || EnclosureTransferBuffer[i].im != 0.0f;
    if (!any) return kFilterCadEmptyText;
  }
  return "";
}

double MatchedFilterLevelDb(const MatchedFilterShape& shape, double g, double f) {
  const double y = std::pow(f / shape.fc, shape.slope / 2.0);
  const double a = y / shape.q;
  const double b = 1.0 - y * y;
  const double d = b * b + a * a;
  const double re = -g * y * y * b / d;
  const double im = g * y * y * a / d;
  return 10.0 * std::log10(re * re + im * im + kMatchedFilterLevelFloor);
}

void MatchedFilterGridResponse(const MatchedFilterShape& shape, double g, const float* grid,
                               float* levelDb, float* h) {
  if (shape.cad) {
    for (int32_t i = 0; i < kGridCount; ++i) {
      const ComplexPair t =
          EnclosureTransferBuffer != nullptr ? EnclosureTransferBuffer[i] : ComplexPair{0, 0};
      h[2 * i] = float(g * t.re);
      h[2 * i + 1] = float(g * t.im);
    }
    return;
  }
  float curve[2 * kGridCount] = {};
  for (int32_t i = 0; i < kGridCount; ++i) {
    levelDb[i] = float(MatchedFilterLevelDb(shape, g, grid[i]));
    curve[2 * i] = levelDb[i];
  }
  char slope[32];
  std::snprintf(slope, sizeof slope, "%.6g", shape.slope);
  HilbertBodeSettings settings;
  settings.startCode = shape.startCode;
  settings.stopCode = shape.stopCode;
  settings.cornerText = "0";  // the roll-off continues below the grid's first point
  settings.orderText = slope;
  ComputeHilbertBodeMlsCurve(settings, std::span<const float>(curve, 2 * kGridCount),
                             SharedHilbertBodeTables, std::span<float>(h, 2 * kGridCount));
}

void InterpolateGridOntoBins(const float* h, const float* grid, int32_t n, double df,
                             float* bins) {
  std::fill_n(bins, 2 * size_t(n), 0.0f);
  for (int32_t i = 0; i < kGridCount - 1; ++i) {
    const int32_t lo = int32_t(std::trunc(double(grid[i]) / df));
    const int32_t hi = std::min(int32_t(std::trunc(double(grid[i + 1]) / df)), n);
    if (hi <= lo || lo < 0) continue;
    const double span = hi - lo;
    for (int32_t m = 0; m < hi - lo; ++m)
      for (int32_t c = 0; c < 2; ++c)
        bins[2 * (lo + m) + c] =
            float(h[2 * i + c] + m * (double(h[2 * (i + 1) + c]) - h[2 * i + c]) / span);
  }
  const int32_t lo0 = int32_t(std::trunc(double(grid[0]) / df));
  const double d = double(grid[0]) / df;
  if (lo0 < 1 || lo0 + 1 >= n || !(d > 0.0)) return;
  for (int32_t c = 0; c < 2; ++c) {
    const double slope = (double(bins[2 * (lo0 + 1) + c]) - bins[2 * lo0 + c]) / d;
    for (int32_t b = lo0 - 1; b >= 0; --b) bins[2 * b + c] = float(bins[2 * lo0 + c] - (lo0 - b) * slope);
  }
}

void ApplyMatchedFilter(const MatchedFilterRun& run, const float* grid,
                        const MatchedFilterBuffers& buffers, float* out) {
  const int32_t n = run.n;
  float* r = buffers.filterWork;
  float* fft = buffers.fftWork;
  float* b = buffers.bins;
  if (run.mode == 0) {
    FilterBins(run, kMatchedFilterPreviewGain, grid, b);
    std::copy_n(b, 2 * size_t(n), out);
    return;
  }
  // The raw spectrum, without a time window.
  for (int32_t k = 0; k < n; ++k) {
    const int64_t at = int64_t(run.windowStart) + k;
    r[2 * k] = at >= 0 && at < run.rawInValues ? run.rawIn[at] : 0.0f;
    r[2 * k + 1] = 0.0f;
  }
  ComplexFft(2 * n, -1, r, nullptr, nullptr);
  FilterBins(run, 1.0, grid, b);
  if (run.mode == 1) {
    Divide(r, b, n);
    std::copy_n(r, 2 * size_t(n), out);
    return;
  }
  // Modes 2 and 3: the positive frequencies back to time, windowed, forward
  // again and advanced by the pulse delay.
  Divide(r, b, n / 2);
  std::fill(r + n, r + 2 * size_t(n), 0.0f);
  ComplexFft(2 * n, 1, r, nullptr, nullptr);
  const double m = (double(r[0]) + r[2]) / 2.0;
  for (int32_t k = 0; k < n; ++k) {
    fft[2 * k] = float(2.0 * (r[2 * k] - m) * run.refWindow[k]);
    fft[2 * k + 1] = 0.0f;
  }
  ComplexFft(2 * n, -1, fft, nullptr, nullptr);
  RotateSpectrum(fft, n, run.rate / n, run.pulseDelayMs / 1000.0);
  // Mode 3: the filter's bins are still in `b`.
  if (run.mode == 3) Multiply(fft, b, n);
  if (out != fft) std::copy_n(fft, 2 * size_t(n), out);
}

double MatchedFilterTrustedFromHz(const MatchedFilterRun& run, const float* grid,
                                  const MatchedFilterBuffers& buffers) {
  if (run.mode != 2 && run.mode != 3) return 0.0;
  const int32_t n = run.n;
  // The measured impulse as far as the window reaches, nothing after it: what the window holds,
  // read plainly (kept from one conversion to the next, as its spectrum).
  int32_t reach = 0;
  for (int32_t k = 0; k < n; ++k)
    if (run.refWindow[k] > 0.0f) reach = k + 1;
  static std::vector<float> plain;
  plain.assign(2 * size_t(n), 0.0f);
  bool any = false;
  for (int32_t k = 0; k < reach; ++k) {
    const int64_t at = int64_t(run.windowStart) + k;
    if (at < 0 || at >= run.rawInValues) continue;
    plain[2 * size_t(k)] = run.rawIn[at];
    any = any || run.rawIn[at] != 0.0f;
  }
  if (!any) return 0.0;
  ComplexFft(2 * n, -1, plain.data(), nullptr, nullptr);
  // The mode's own reading of the whole capture, whose inverse spreads what lies past the
  // window (a ringing tail, the capture's noise and offset) over the frame.
  ApplyMatchedFilter(run, grid, buffers, buffers.fftWork);
  // The mode's reading, the plain spectrum and the filter's bins (still in buffers.bins), each
  // read onto the grid as the conversion reads.
  GridMapping mapping;
  mapping.topHz = run.rate / 2.0;
  mapping.above = GridAboveTop::Fill;
  float reading[2 * kGridCount], claim[2 * kGridCount], filter[2 * kGridCount];
  SpectrumOntoGrid(buffers.fftWork, n, run.rate, mapping, reading);
  SpectrumOntoGrid(plain.data(), n, run.rate, mapping, claim);
  SpectrumOntoGrid(buffers.bins, n, run.rate, mapping, filter);
  const auto db = [](const float* pairs, int32_t i) {
    return 10.0 * std::log10(double(pairs[2 * i]) * pairs[2 * i] +
                             double(pairs[2 * i + 1]) * pairs[2 * i + 1] + 1e-30);
  };
  int32_t top = kGridCount - 2;
  while (top > 1 && !(grid[top] < mapping.topHz)) --top;
  for (int32_t i = top; i >= 1; --i) {
    const double want = db(claim, i) - (run.mode == 2 ? db(filter, i) : 0.0);
    if (std::fabs(db(reading, i) - want) > kMatchedFilterTrustDb)
      return i == top ? double(grid[top]) : double(grid[i + 1]);
  }
  return 0.0;
}

std::string MatchedFilterTrustText(double hz) {
  char text[200];
  std::snprintf(text, sizeof text,
                "The Matched Filter Reading Cannot Be Trusted Below %.0f Hz\nThe Time Window Cuts "
                "What The Inverse Filter Spreads Past It\nWiden The Window OR Use \"Inv+SPL\"",
                hz);
  return text;
}

}  // namespace kv
