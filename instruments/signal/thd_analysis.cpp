#include "instruments/signal/thd_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "instruments/signal/instrument_settings.h"
#include "instruments/signal/lobe_power.h"
#include "numerics/fft.h"

namespace kv {

ThdAnalyserSettingsRecord ThdSettings;

namespace {

constexpr double kThdLevelOffset = 152.0;
constexpr double kThdWordOffset = 62.0;

void ThdWrap(double& p) {
  if (p > kThdTwoPi) p -= kThdTwoPi;
}

// The sample held within its format's range, truncated towards zero.
int32_t ThdSample(double v, bool is24In32) {
  const double top = is24In32 ? double(std::numeric_limits<int32_t>::max()) : 32767.0;
  const double bottom = is24In32 ? double(std::numeric_limits<int32_t>::min()) : -32768.0;
  if (v >= top) return int32_t(top);
  if (v <= bottom) return int32_t(bottom);
  return int32_t(v);  // towards zero
}

// The sample of frame n, channel c, on the 16-bit scale (24-in-32 values / 45,000 in integers).
int32_t ThdFrameSample(const std::byte* data, int32_t n, int32_t c, bool is24In32) {
  if (is24In32) {
    int32_t v;
    std::memcpy(&v, data + 8 * n + 4 * c, 4);
    return v / 45000;
  }
  int16_t v;
  std::memcpy(&v, data + 4 * n + 2 * c, 2);
  return v;
}

// The samples of the block on the analysis's scale: L + R in 16-bit, the left channel in 24-in-32.
double ThdAnalysedSample(const std::byte* data, int32_t n, bool is24In32) {
  const int32_t l = ThdFrameSample(data, n, 0, is24In32);
  return is24In32 ? l : l + ThdFrameSample(data, n, 1, is24In32);
}

// Solves the symmetric system g x = b of `n` unknowns (g row-major, n x n) in place by
// elimination with partial pivoting; false when a pivot is not above `tiny`.
bool ThdSolve(double* g, double* b, int32_t n, double tiny) {
  for (int32_t c = 0; c < n; ++c) {
    int32_t pivot = c;
    for (int32_t r = c + 1; r < n; ++r)
      if (std::fabs(g[r * n + c]) > std::fabs(g[pivot * n + c])) pivot = r;
    if (!(std::fabs(g[pivot * n + c]) > tiny)) return false;
    if (pivot != c) {
      for (int32_t k = 0; k < n; ++k) std::swap(g[c * n + k], g[pivot * n + k]);
      std::swap(b[c], b[pivot]);
    }
    for (int32_t r = c + 1; r < n; ++r) {
      const double m = g[r * n + c] / g[c * n + c];
      for (int32_t k = c; k < n; ++k) g[r * n + k] -= m * g[c * n + k];
      b[r] -= m * b[c];
    }
  }
  for (int32_t c = n - 1; c >= 0; --c) {
    double v = b[c];
    for (int32_t k = c + 1; k < n; ++k) v -= g[c * n + k] * b[k];
    b[c] = v / g[c * n + c];
  }
  return true;
}

// Writes into the transform the windowed block with the played tones taken out, and transforms
// it. Each tone (0 < f < rate / 2) is fitted at its own frequency as a cos wn + b sin wn, the
// sum of the squared differences weighted by the window's square: the fit then looks at the
// tone's own lobe, and a component a few lobes away barely moves it. A weak product beside a
// strong tone is read there without the tone's side lobes, which at two lobe widths lie only
// 80 dB down and would otherwise add to (or take from) a product 60 dB down by 0.2 dB. Returns
// false, the transform untouched, when no tone is fitted.
bool ThdTransformWithoutTones(const std::byte* data, int32_t frames, bool is24In32, double rate,
                              const double* tones, int32_t toneCount, ThdBlockArrays& a) {
  constexpr int32_t kMaxUnknowns = 4;
  double w[kMaxUnknowns / 2] = {};
  int32_t fitted = 0;
  for (int32_t t = 0; t < toneCount && fitted < kMaxUnknowns / 2; ++t)
    if (tones[t] > 0.0 && tones[t] < rate / 2.0) w[fitted++] = kThdTwoPi * tones[t] / rate;
  if (fitted == 0) return false;
  const int32_t n = 2 * fitted;
  double g[kMaxUnknowns * kMaxUnknowns] = {}, b[kMaxUnknowns] = {}, basis[kMaxUnknowns];
  // cos and sin of w k turned on by one step each frame, set exactly every 256 frames (the
  // turning's rounding stays near 1e-14 in between).
  double step[kMaxUnknowns];
  for (int32_t t = 0; t < fitted; ++t) {
    step[2 * t] = std::cos(w[t]);
    step[2 * t + 1] = std::sin(w[t]);
  }
  const auto fill = [&](int32_t k) {
    for (int32_t t = 0; t < fitted; ++t) {
      double& c = basis[2 * t];
      double& s = basis[2 * t + 1];
      if (k % 256 == 0) {
        c = std::cos(w[t] * k);
        s = std::sin(w[t] * k);
      } else {
        const double turned = c * step[2 * t] - s * step[2 * t + 1];
        s = s * step[2 * t] + c * step[2 * t + 1];
        c = turned;
      }
    }
  };
  for (int32_t k = 0; k < frames; ++k) {
    fill(k);
    const double weight = double(a.window[size_t(k)]) * a.window[size_t(k)];
    const double v = ThdAnalysedSample(data, k, is24In32);
    for (int32_t i = 0; i < n; ++i) {
      b[i] += weight * basis[i] * v;
      for (int32_t j = i; j < n; ++j) g[i * n + j] += weight * basis[i] * basis[j];
    }
  }
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < i; ++j) g[i * n + j] = g[j * n + i];
  double trace = 0.0;
  for (int32_t i = 0; i < n; ++i) trace += g[i * n + i];
  if (!ThdSolve(g, b, n, 1e-9 * trace)) return false;
  float* x = a.transform.data();
  std::fill(a.transform.begin(), a.transform.end(), 0.0f);
  for (int32_t k = 0; k < frames; ++k) {
    fill(k);
    double fit = 0.0;
    for (int32_t i = 0; i < n; ++i) fit += b[i] * basis[i];
    x[2 * k] = float((ThdAnalysedSample(data, k, is24In32) - fit) * a.window[size_t(k)]);
  }
  ComplexFft(2 * kThdFftPoints, -1, x, SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  return true;
}

}  // namespace

float ThdF1() {
  return InstrumentGenerator.frequencies[0];
}

void SetThdF1(double f1) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", f1);
  SetGeneratorFrequencyText(0, text);
  InstrumentGenerator.frequencies[0] = float(f1);  // the word exact, its text rounded
}

ThdTones ThdTonesAt(double f1) {
  return {f1, InstrumentGenerator.frequencies[1], InstrumentGenerator.frequencies[2]};
}

double ThdSecondFrequency(const ThdAnalyserSettingsRecord& s, const ThdTones& tones) {
  switch (s.f2Mode) {
    case 1:
      return tones.f1 + tones.f2Offset;
    case 2:
      return tones.f1 * s.f2Ratio;
    default:
      return s.f2Free;
  }
}

double ThdThirdFrequency(const ThdAnalyserSettingsRecord& s, const ThdTones& tones) {
  switch (s.f3Mode) {
    case 1:
      return tones.f1 + tones.f3Offset;
    case 2:
      return tones.f1 * s.f3Ratio;
    default:
      return s.f3Free;
  }
}

void FillThdTestSignal(std::span<std::byte> buffer, const ThdAnalyserSettingsRecord& s, const ThdTones& tones, int32_t rate,
                       bool is24In32, ThdGeneratorPhases& phases, int32_t frames) {
  const double scale = is24In32 ? 4.0 * 261.0 * 256.0 : 4.0;
  const double a1 = s.master * scale * s.volume[0];
  const double a2 = s.master * scale * s.volume[1];
  const double a3 = s.master * scale * s.volume[2];
  const int32_t frameBytes = is24In32 ? 8 : 4;
  frames = std::min<int32_t>(frames, int32_t(buffer.size()) / frameBytes);
  const double fs = rate;
  double& p1 = phases.p1;
  double& p2 = phases.p2;
  double& p3 = phases.p3;
  const bool fm = s.f3Mode == 3;
  const double step1 = kThdTwoPi * tones.f1 / fs;
  const double step2 = kThdTwoPi * (fm ? std::min(double(s.f2Free), 20.0) : ThdSecondFrequency(s, tones)) / fs;
  const double step3 = kThdTwoPi * ThdThirdFrequency(s, tones) / fs;
  const double depth = std::min(s.volume[1] * 0.01, 50.0);
  for (int32_t n = 0; n < frames; ++n) {
    double v;
    // A silent generator's sine is not computed; its phase runs on.
    if (fm) {
      v = (a1 != 0.0 ? a1 * std::sin(p1) : 0.0) + (a3 != 0.0 ? a3 * std::sin(p3) : 0.0);
      p1 += step1;
      p2 += step2;
      const double carrier = s.f3Free * (1.0 + depth * std::sin(p2));
      p3 += kThdTwoPi * carrier / fs;
    } else {
      v = (a1 != 0.0 ? a1 * std::sin(p1) : 0.0) + (a2 != 0.0 ? a2 * std::sin(p2) : 0.0) +
          (a3 != 0.0 ? a3 * std::sin(p3) : 0.0);
      p1 += step1;
      p2 += step2;
      p3 += step3;
    }
    ThdWrap(p1);
    ThdWrap(p2);
    ThdWrap(p3);
    const int32_t sample = ThdSample(v, is24In32);
    std::byte* at = buffer.data() + size_t(n) * size_t(frameBytes);
    if (is24In32) {
      std::memcpy(at, &sample, 4);
      std::memcpy(at + 4, &sample, 4);
    } else {
      const int16_t x = int16_t(sample);
      std::memcpy(at, &x, 2);
      std::memcpy(at + 2, &x, 2);
    }
  }
}

void ThdBlockArrays::BuildWindow() {
  double sum = 0.0, squares = 0.0;
  for (int32_t n = 0; n < kThdBlockFrames; ++n) {
    const float w = float(0.42 - 0.5 * std::cos(kThdTwoPi * n / kThdBlockFrames) +
                          0.08 * std::cos(2.0 * kThdTwoPi * n / kThdBlockFrames));
    window[size_t(n)] = w;
    sum += w;
    squares += double(w) * w;
  }
  // A windowed sine's bins hold, summed over its lobe, N sum w^2 / 4 of its amplitude squared
  // (the transform's Parseval sum); its peak bin on a bin holds (sum w / 2)^2 of it.
  lobeToPeak = sum * sum / (double(kThdFftPoints) * squares);
}

double ThdComponentPower(const ThdBlockArrays& a, double f, double df) {
  // The lobe in bins of the transform that pads the block to twice its length; past it the
  // Blackman window's side lobes are 58 dB down and falling.
  constexpr double kLobeBins = 2.0 * kThdLobeBlockBins;
  const auto power = [&](int32_t b) {
    const double re = a.transform[size_t(2 * b)], im = a.transform[size_t(2 * b + 1)];
    return re * re + im * im;
  };
  return MainLobeSum(power, std::fabs(f) / df, kLobeBins, kThdFftPoints / 2) * a.lobeToPeak;
}

double ThdResolvedSpacing(double rate) {
  const double blockBin = rate / kThdBlockFrames;
  const double lobeWidth = 2.0 * kThdLobeBlockBins * blockBin;
  // Up to the tenth of a hertz the read-out states, so that the spacing stated is the one applied.
  return std::ceil(2.0 * lobeWidth * 10.0) / 10.0;
}

bool ThdImdResolved(double f1, double f2, double rate) {
  // Typed frequencies reach here as float words: 3016.2 less 3000 is 16.19995. A thousandth of a
  // hertz below the stated spacing still lies above the two lobe widths at every rate of the list
  // (rounding up leaves at least 0.005 Hz).
  constexpr double kWordSlack = 1e-3;
  return std::fabs(f2 - f1) >= ThdResolvedSpacing(rate) - kWordSlack;
}

void ThdUnresolvedText(double rate, double f1, char* text, int32_t size) {
  std::snprintf(text, size_t(size), "IMD: Tones Closer Than %.1f Hz Are Not Resolved, F1=%.1f Hz  ",
                ThdResolvedSpacing(rate), f1);
}

void AnalyseThdBlock(std::span<const std::byte> block, const ThdBlockInput& in, ThdBlockArrays& a,
                     ThdBlockOutput& out) {
  const std::byte* data = block.data();
  const int32_t frames = std::min<int32_t>(int32_t(block.size()) / (in.is24In32 ? 8 : 4), kThdBlockFrames);
  float* x = a.transform.data();
  std::fill(a.transform.begin(), a.transform.end(), 0.0f);
  out.peak1 = out.peak2 = 0.0f;
  for (int32_t n = 0; n < frames; ++n) {
    const int32_t l = ThdFrameSample(data, n, 0, in.is24In32);
    const int32_t r = ThdFrameSample(data, n, 1, in.is24In32);
    out.peak1 = std::max(out.peak1, float(std::abs(l)));
    out.peak2 = std::max(out.peak2, float(std::abs(r)));
    x[2 * n] = float(in.is24In32 ? l : l + r) * a.window[size_t(n)];
  }
  // Traces: every tenth frame below 100 Hz.
  if (out.trace1 != nullptr && out.trace2 != nullptr) {
    for (int32_t i = 0; i < kThdAxisPoints; ++i) {
      const int32_t n = in.f1 < 100.0 ? 10 * i + 9 : i;
      const bool inside = n < frames;
      out.trace1[i] = inside ? float(ThdFrameSample(data, n, 0, in.is24In32)) / 512.0f : 0.0f;
      out.trace2[i] = inside ? float(ThdFrameSample(data, n, 1, in.is24In32)) / 512.0f : 0.0f;
    }
  }
  ComplexFft(2 * kThdFftPoints, -1, x, SharedFftWorkAreas.ip, SharedFftWorkAreas.w);

  const double df = in.rate / kThdFftPoints;
  float* row0 = out.rows[0];
  for (int32_t i = 0; i <= 747; ++i) {
    const int32_t lo = int32_t(double(in.axis[i]) / df);
    const int32_t hi = std::min(int32_t(double(in.axis[i + 1]) / df), kThdFftPoints / 2);
    double p = 1e-12;
    for (int32_t b = lo; b <= hi; ++b) {
      const double re = x[2 * b], im = x[2 * b + 1];
      p = std::max(p, re * re + im * im);
    }
    row0[i + 2] = float(10.0 * std::log10(p + 1e-12) - kThdLevelOffset);
  }

  float* row12 = out.rows[12];
  std::fill(row12, row12 + 9, 0.0f);
  double p1 = 0.0, d = 0.0;
  const int32_t k = std::clamp(in.currentIndex, 0, kThdAxisPoints - 1);
  // Products inside a carrier's lobe would be read as the carrier's power: nothing is read.
  out.resolved = !in.imd || ThdImdResolved(in.f1, in.f2, in.rate);
  if (!out.resolved) {
    for (int32_t r = 1; r <= 9; ++r) out.rows[r][k] = kThdUnmeasured;
    out.percent = 0.0;
    out.rows[10][k] = 0.0f;
    return;
  }
  // The component in slot c (rows c + 1) read at its own frequency, wherever the plot's axis
  // ends; returns its power, 0 when it lies at 0 Hz or at or above half the rate.
  auto component = [&](int32_t c, double f) {
    f = std::fabs(f);
    if (!(f > 0.0 && f < in.rate / 2.0)) return 0.0;
    const double level = std::max(0.0, 10.0 * std::log10(ThdComponentPower(a, f, df) + 1e-12));
    row12[c] = float(level - kThdWordOffset);
    out.rows[c + 1][k] = float(level - kThdLevelOffset);
    return std::pow(10.0, level / 10.0);
  };
  if (!in.imd) {
    p1 = component(0, in.f1);
    ThdTransformWithoutTones(data, frames, in.is24In32, in.rate, &in.f1, 1, a);
    for (int32_t h = 2; h <= 9; ++h) d += component(h - 1, h * in.f1);
  } else {
    const double f1 = in.f1, f2 = in.f2;
    p1 = component(0, f1);
    component(1, f2);
    const double tones[2] = {f1, f2};
    ThdTransformWithoutTones(data, frames, in.is24In32, in.rate, tones, 2, a);
    const double products[7] = {2 * f1 - f2, 2 * f2 - f1,     3 * f2 - 2 * f1, 3 * f1 - 2 * f2,
                                2 * f2 - 2 * f1, f2 - f1, f2 + f1};
    for (int32_t i = 0; i < 7; ++i) d += component(i + 2, products[i]);
  }
  // Nothing found at all: no distortion to report.
  out.percent = p1 + d > 0.0 ? 100.0 * std::sqrt(d / (p1 + d) + 1e-13) : 0.0;
  out.rows[10][k] = float(out.percent);
}

}  // namespace kv
