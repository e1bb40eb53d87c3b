#include "instruments/signal/bass_block.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "numerics/fft.h"
#include "store/global_store.h"

namespace kv {

BassSynthStateRecord BassSynthState;

namespace {

// The two response tables are the processor's own, made at their first use and kept to the
// program's end: the store's transform buffers hold the digital filter's driver transfers,
// which a bass run must leave as they were.
float* BassOwnTable(int32_t which) {
  static std::unique_ptr<float[]> tables[2];
  std::unique_ptr<float[]>& t = tables[which];
  if (!t) t.reset(new (std::nothrow) float[2 * size_t(kBassEqTableEntries)]());
  return t.get();
}

}  // namespace

BassWorkBuffers StoreBassBuffers() {
  BassWorkBuffers w;
  w.block = reinterpret_cast<int16_t*>(MlsBitArray);
  w.eqResponse = BassOwnTable(0);
  w.synthLowPass = BassOwnTable(1);
  if (AnalysisWorkArrays[1]) {
    w.tailLeft = AnalysisWorkArrays[1];
    w.tailRight = AnalysisWorkArrays[1] + kBassMaxFrames;
  }
  w.inputLeft = AnalysisWorkArrays[2];
  w.inputRight = AnalysisWorkArrays[3];
  w.synth = AnalysisWorkArrays[4];
  w.filteredSynth = AnalysisWorkArrays[5];
  w.outputLeft = AnalysisWorkArrays[6];
  w.outputRight = AnalysisWorkArrays[7];
  return w;
}

void SetBassBand(BassSynthStateRecord& s, float f1, float f2, double binWidth) {
  s.f1 = f1;
  s.f2 = f2;
  // A band beyond any int reads as beyond the per-bin state; BassBandLimits limits it.
  auto bin = [binWidth](float f) {
    const double b = double(f) / binWidth;
    return b >= 1e6 ? int32_t(1e6) : b <= -1e6 ? int32_t(-1e6) : int32_t(b);
  };
  s.b1 = std::isfinite(f1) ? bin(f1) : 0;
  s.b2 = std::isfinite(f2) ? bin(f2) : 0;
}

void BassBandLimits(const BassSynthStateRecord& s, int32_t* first, int32_t* last) {
  *first = std::clamp(s.b1, 0, kBassSynthBins);
  *last = std::clamp(s.b2, 0, kBassSynthBins);
}

void ClearBassPeakFlags(BassSynthStateRecord& s) {
  std::fill(std::begin(s.peakFlag), std::end(s.peakFlag), 0.0f);
}

void ClearBassWork(const BassWorkBuffers& w) {
  for (float* a : {w.inputLeft, w.inputRight, w.synth, w.filteredSynth, w.outputLeft,
                   w.outputRight})
    if (a) std::fill(a, a + 2 * 2 * kBassMaxFrames, 0.0f);
  if (w.tailLeft) std::fill(w.tailLeft, w.tailLeft + kBassMaxFrames, 0.0f);
  if (w.tailRight) std::fill(w.tailRight, w.tailRight + kBassMaxFrames, 0.0f);
  if (w.block) std::fill(w.block, w.block + 2 * kBassMaxFrames, int16_t(0));
}

namespace bass_block {

float ComplexMulRe(const float* a, const float* b) {
  return a[0] * b[0] - a[1] * b[1];
}
float ComplexMulIm(const float* a, const float* b) {
  return a[0] * b[1] + a[1] * b[0];
}

// The peak pick over the band's magnitudes: p and its flag; every other band
// bin's flag and magnitude 0. Returns p, or -1 when none lies above 10.0.
int32_t PickPeak(BassSynthStateRecord& s, int32_t first, int32_t last) {
  int32_t p = -1;
  double largest = kBassPeakThreshold;
  for (int32_t b = first; b < last; ++b)
    if (s.magnitude[b] > largest) {
      largest = s.magnitude[b];
      p = b;
    }
  for (int32_t b = first; b < last; ++b)
    if (b != p) {
      s.peakFlag[b] = 0.0f;
      s.magnitude[b] = 0.0f;
    }
  return p;
}

}  // namespace bass_block

int32_t BassBlockSpectra(const BassBlockSettings& settings, BassSynthStateRecord& state,
                         const BassWorkBuffers& w, BassPeakPair* inputPeaks) {
  const int32_t frames = settings.frames;
  const int32_t points = 2 * frames;
  const int32_t floats = 2 * points;
  auto& fft = SharedFftWorkAreas;

  // Inputs with their polarities, zero-padded to N points. Both real channels go through one
  // transform as left + j right (in the left output's array, free until step 8), and their
  // spectra are parted again: L[k] = (Z[k] + Z*[N - k]) / 2, R[k] = (Z[k] - Z*[N - k]) / 2j.
  const float pl = float(settings.leftPolarity), pr = float(settings.rightPolarity);
  float* z = w.outputLeft;
  float peakL = 0.0f, peakR = 0.0f;
  for (int32_t t = 0; t < frames; ++t) {
    const float l = float(w.block[2 * t]) * pl;
    const float r = float(w.block[2 * t + 1]) * pr;
    peakL = std::max(peakL, std::fabs(l));
    peakR = std::max(peakR, std::fabs(r));
    z[2 * t] = l;
    z[2 * t + 1] = r;
  }
  std::fill(z + 2 * frames, z + floats, 0.0f);
  if (inputPeaks) *inputPeaks = {peakL, peakR};
  ComplexFft(floats, -1, z, fft.ip, fft.w);
  for (int32_t k = 0; k <= points / 2; ++k) {
    const int32_t m = k == 0 ? 0 : points - k;
    const float ar = z[2 * k], ai = z[2 * k + 1], br = z[2 * m], bi = z[2 * m + 1];
    w.inputLeft[2 * k] = 0.5f * (ar + br);
    w.inputLeft[2 * k + 1] = 0.5f * (ai - bi);
    w.inputRight[2 * k] = 0.5f * (ai + bi);
    w.inputRight[2 * k + 1] = 0.5f * (br - ar);
  }

  // The band's magnitudes and the strongest of them above 10.0.
  int32_t first = 0, last = 0;
  BassBandLimits(state, &first, &last);
  for (int32_t b = first; b < last; ++b) {
    const double l2 = double(w.inputLeft[2 * b]) * w.inputLeft[2 * b] +
                      double(w.inputLeft[2 * b + 1]) * w.inputLeft[2 * b + 1];
    const double r2 = double(w.inputRight[2 * b]) * w.inputRight[2 * b] +
                      double(w.inputRight[2 * b + 1]) * w.inputRight[2 * b + 1];
    state.magnitude[b] = float(kBassMagnitudeScale * std::sqrt(l2 + r2 + 0.1));
  }
  const int32_t found = bass_block::PickPeak(state, first, last);
  const int32_t p = found < 0 ? 0 : found;
  if (found >= 0) {
    state.peakFlag[p] = 1.0f;
    if (p != state.previousPeak) state.phase[p] = 0.0;
  }
  state.previousPeak = p;

  // The tone: the peak bin's sine, each band bin's phase advancing by
  // b df / 2 x 2 pi / rate per frame (half the bin's frequency).
  const double binWidth = settings.rate / double(points);
  const double gain = 0.04 * settings.bassLevel;
  const bool sounding = found >= 0 && gain != 0.0;
  if (sounding) {
    const double step = double(p) * binWidth * 0.5 * kBassTwoPi / settings.rate;
    // sin(phase + t step) with t = 64 i + j from sin and cos of i 64 step and of j step:
    // each frame on its own, no running error along the block.
    constexpr int32_t kFine = 64;
    double fineSin[kFine], fineCos[kFine];
    for (int32_t j = 0; j < kFine; ++j) {
      fineSin[j] = std::sin(j * step);
      fineCos[j] = std::cos(j * step);
    }
    const double a = gain * state.magnitude[p];
    for (int32_t i = 0; i * kFine < frames; ++i) {
      const double coarse = state.phase[p] + double(i) * kFine * step;
      const double cs = a * std::sin(coarse), cc = a * std::cos(coarse);
      float* out = w.synth + 2 * i * kFine;
      const int32_t n = std::min(kFine, frames - i * kFine);
      for (int32_t j = 0; j < n; ++j) {
        out[2 * j] = float(cs * fineCos[j] + cc * fineSin[j]);
        out[2 * j + 1] = 0.0f;
      }
    }
    std::fill(w.synth + 2 * frames, w.synth + floats, 0.0f);
    ComplexFft(floats, -1, w.synth, fft.ip, fft.w);
  }
  for (int32_t b = first; b < last; ++b) {
    const double step = double(b) * binWidth * 0.5 * kBassTwoPi / settings.rate;
    state.phase[b] = std::fmod(state.phase[b] + step * frames, kBassTwoPi);
  }

  // Output spectra of bins 0..N/2.
  const int32_t half = points / 2;
  if (settings.bypassEq) {
    std::copy(w.inputLeft, w.inputLeft + 2 * (half + 1), w.outputLeft);
    std::copy(w.inputRight, w.inputRight + 2 * (half + 1), w.outputRight);
    return p;
  }
  for (int32_t k = 0; k <= half; ++k) {
    const float* e = w.eqResponse + 2 * k;
    float* sk = w.filteredSynth + 2 * k;
    if (sounding) {
      const float* c = w.synthLowPass + 2 * k;
      const float* y = w.synth + 2 * k;
      const float re = bass_block::ComplexMulRe(y, c), im = bass_block::ComplexMulIm(y, c);
      sk[0] = re;
      sk[1] = im;
    } else {
      sk[0] = sk[1] = 0.0f;
    }
    const float* l = w.inputLeft + 2 * k;
    const float* r = w.inputRight + 2 * k;
    w.outputLeft[2 * k] = bass_block::ComplexMulRe(l, e) + sk[0];
    w.outputLeft[2 * k + 1] = bass_block::ComplexMulIm(l, e) + sk[1];
    w.outputRight[2 * k] = bass_block::ComplexMulRe(r, e) + sk[0];
    w.outputRight[2 * k + 1] = bass_block::ComplexMulIm(r, e) + sk[1];
  }
  return p;
}

void BassBlockOutput(const BassBlockSettings& settings, const BassWorkBuffers& w,
                     BassPeakPair* outputPeaks) {
  const int32_t frames = settings.frames;
  const int32_t points = 2 * frames;
  const int32_t half = points / 2;
  const int32_t floats = 2 * points;
  auto& fft = SharedFftWorkAreas;
  // Each output's bins above N/2 are the conjugates of those below, so both outputs are real
  // and go through one inverse transform as left + j right: Y[k] = Lo[k] + j Ro[k]. Bins 0 and
  // N/2 keep their real parts only (their imaginary parts would land in the imaginary part of
  // each output alone, which the output does not take). The mirror half first: it reads bins
  // below N/2 before they are overwritten.
  float* y = w.outputLeft;
  const float* lo = w.outputLeft;
  const float* ro = w.outputRight;
  for (int32_t k = half + 1; k < points; ++k) {
    const int32_t m = points - k;
    y[2 * k] = lo[2 * m] + ro[2 * m + 1];
    y[2 * k + 1] = ro[2 * m] - lo[2 * m + 1];
  }
  for (int32_t k = 1; k < half; ++k) {
    const float lr = lo[2 * k], li = lo[2 * k + 1], rr = ro[2 * k], ri = ro[2 * k + 1];
    y[2 * k] = lr - ri;
    y[2 * k + 1] = li + rr;
  }
  for (int32_t k : {0, half}) y[2 * k + 1] = ro[2 * k];
  ComplexFft(floats, 1, y, fft.ip, fft.w);

  const double gain = 0.02 * settings.outputLevel;
  float peaks[2] = {0.0f, 0.0f};
  float* tails[2] = {w.tailLeft, w.tailRight};
  for (int32_t ch = 0; ch < 2; ++ch) {
    float* tail = tails[ch];
    for (int32_t t = 0; t < frames; ++t) {
      double v = gain * (double(y[2 * t + ch]) + tail[t]);
      if (!(v >= -32767.0)) v = -32767.0;  // also a NaN
      if (v > 32767.0) v = 32767.0;
      const int32_t sample = int32_t(v);  // toward zero
      w.block[2 * t + ch] = int16_t(sample);
      peaks[ch] = std::max(peaks[ch], float(sample < 0 ? -sample : sample));
      tail[t] = y[2 * (frames + t) + ch];
    }
  }
  if (outputPeaks) *outputPeaks = {peaks[0], peaks[1]};
}

void BassCurveColumns(const float* a, const float* b, float weight, int32_t lastBin,
                      double binWidth, const float* grid, float* v) {
  for (int32_t j = 0; j < kBassCurveColumns; ++j) {
    const int32_t k0 = int32_t(grid[j] / binWidth);
    const double upper = std::min(double(grid[j + 1]) / binWidth, double(lastBin));
    float level = 0.0f;
    for (int32_t k = std::max(k0, 0); k <= upper; ++k) {
      double p = double(a[2 * k]) * a[2 * k] + double(a[2 * k + 1]) * a[2 * k + 1];
      if (b) p += double(b[2 * k]) * b[2 * k] + double(b[2 * k + 1]) * b[2 * k + 1];
      double y = 30.0 * std::log10(weight * p + 1e-10) - 171.0;
      y = y >= 1.0 ? std::min(y, 420.0) : 1.0;
      level = std::max(level, float(y));
    }
    v[j] = level;
  }
}

int32_t BassMarkerColumn(const float* grid, double f) {
  for (int32_t j = 0; j < kBassCurveColumns; ++j)
    if (grid[j] < f && f < grid[j + 1]) return j;
  return -1;
}

bool RecordedBlockList::Allocate() {
  Release();
  table.reset(new (std::nothrow) RecordedBlock[kBassRecorderCapacity]);
  if (!table) return false;
  capacity = kBassRecorderCapacity;
  return true;
}

void RecordedBlockList::ReleaseBlocks() {
  for (int32_t i = 0; table && i < count; ++i) table[i] = RecordedBlock{};
  count = 0;
}

void RecordedBlockList::Release() {
  ReleaseBlocks();
  table.reset();
  capacity = 0;
}

bool RecordBassBlock(RecordedBlockList& list, const std::byte* block, int32_t bytes, char* title,
                     size_t titleSize) {
  if (!list.table || list.capacity <= 0) return false;
  if (list.count < list.capacity) {
    RecordedBlock& r = list.table[list.count];
    r.data.reset(new (std::nothrow) std::byte[size_t(bytes)]);
    if (r.data) {
      std::memcpy(r.data.get(), block, size_t(bytes));
      r.bytes = bytes;
      ++list.count;
      std::snprintf(title, titleSize, "Wave Recorder, WAV File Buffer = %.1f %%",
                    list.count * 100.0 / kBassRecorderCapacity);
      return true;
    }
  }
  std::snprintf(title, titleSize, "Wave Recorder, WAV File Buffer = FULL");
  return false;
}

}  // namespace kv
