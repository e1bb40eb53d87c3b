// The partitioned FIR design: window tables, routing of drivers to links and
// the one design routine from a spectrum to 8 partition spectra.
#include "dsp/solver/fir_design.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <numbers>
#include <vector>

#include "numerics/fft.h"

namespace kv {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int32_t kOnsetTaps = 32;

struct WindowPair {
  std::array<float, kFirTaps> a{};
  std::array<float, kFirTaps> b{};
};

// 1 minus the four-term Blackman-Harris shape at x = step * i.
double Taper(double step, int32_t i) {
  const double x = step * double(i);
  return 0.64125 - 0.48829 * std::cos(x + kPi) + 0.14128 * std::cos(2.0 * x + kPi) -
         0.01168 * std::cos(3.0 * x + kPi);
}

// The falling half of the taper over `taps` taps, then the fade-in of the first 32.
WindowPair MakeCausal(int32_t taps) {
  WindowPair w;
  const double step = double(float(2.0 * kPi / double(2 * taps - 1)));
  for (int32_t n = 0; n < taps; ++n) w.a[size_t(n)] = float(Taper(step, n));
  const double onset = double(float(2.0 * kPi / 63.0));
  for (int32_t n = 0; n < kFirTaps; ++n) {
    const double x = onset * double(n);
    w.b[size_t(n)] = n < kOnsetTaps ? float(1.0 - (0.42323 - 0.49755 * std::cos(x + kPi) -
                                                   0.07922 * std::cos(2.0 * x + kPi)))
                                    : 1.0f;
  }
  return w;
}

WindowPair MakeCentred() {
  WindowPair w;
  const double step = double(float(2.0 * kPi / 8190.0));
  for (int32_t i = 0; i < kFirBins; ++i) w.a[size_t(kFirBins + i)] = float(Taper(step, i));
  for (int32_t i = kFirBins; i < kFirTaps; ++i) w.a[size_t(i - kFirBins)] = float(Taper(step, i));
  w.b.fill(1.0f);
  return w;
}

const WindowPair& Windows(FirWindowSet set) {
  static const WindowPair causal = MakeCausal(kFirBins);
  static const WindowPair centred = MakeCentred();
  static const WindowPair causalFull = MakeCausal(kFirTaps);
  if (set == FirWindowSet::Centred) return centred;
  if (set == FirWindowSet::CausalFull) return causalFull;
  return causal;
}

void ClearLink(const DspBuffers& b, int32_t link) {
  for (float* p : b.filterPartitionSpectra[link - 1]) std::fill_n(p, kConvolverFloats, 0.0f);
}

bool AllFinite(const ComplexPair* spectrum) {
  for (int32_t k = 0; k < kFirBins; ++k)
    if (!std::isfinite(spectrum[k].re) || !std::isfinite(spectrum[k].im)) return false;
  return true;
}

}  // namespace

FirWindowTables FirWindows(FirWindowSet set) {
  const WindowPair& w = Windows(set);
  return {w.a.data(), w.b.data()};
}

void InterpolateGridOntoFirBins(const ComplexPair* e, const float* f, double df, ComplexPair* bins,
                                int32_t binLimit) {
  constexpr int32_t kPoints = 750;
  const int32_t first = static_cast<int32_t>(std::ceil(double(f[0]) / df));
  int32_t i = 0;
  for (int32_t k = first; k < binLimit; k++) {
    const double fk = double(k) * df;
    if (!(fk < double(f[kPoints - 1]))) break;
    while (i < kPoints - 2 && double(f[i + 1]) <= fk) i++;
    const double span = double(f[i + 1]) - double(f[i]);
    const double u = span > 0.0 ? (fk - double(f[i])) / span : 0.0;
    bins[k] = {static_cast<float>(e[i].re + u * (e[i + 1].re - e[i].re)),
               static_cast<float>(e[i].im + u * (e[i + 1].im - e[i].im))};
  }
  if (first < 1 || first + 1 >= binLimit) return;
  const double w = double(f[0]) / df;
  const double sr = (double(bins[first + 1].re) - bins[first].re) / w;
  const double si = (double(bins[first + 1].im) - bins[first].im) / w;
  for (int32_t k = first - 1; k >= 0; k--)
    bins[k] = {static_cast<float>(bins[first].re - (first - k) * sr),
               static_cast<float>(bins[first].im - (first - k) * si)};
}

namespace {

// `spectrum` (bins 0..4095) completed into the 8192 complex points of `x` and transformed back:
// the real parts are the unrotated, unwindowed taps.
void TransformBack(const ComplexPair* spectrum, SpectrumCompletion completion, float* x) {
  if (&spectrum[0].re != x) std::copy_n(&spectrum[0].re, 2 * kFirBins, x);
  std::fill(x + 2 * kFirBins, x + 2 * kFirTaps, 0.0f);
  if (completion == SpectrumCompletion::Hermitian) {
    for (int32_t k = 1; k < kFirBins; ++k) {
      x[2 * (kFirTaps - k)] = x[2 * k];
      x[2 * (kFirTaps - k) + 1] = -x[2 * k + 1];
    }
  }
  ComplexFft(2 * kFirTaps, 1, x, SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
}

// Tap n of the filter: point n - lead (circularly) of the `points` complex points of `x` (the
// transformed-back transfer) times both windows, window A's fall starting at tap `fallStart`
// (it holds its first value before).
float WindowedTap(const float* x, int32_t points, const WindowPair& win, int32_t n, int32_t lead,
                  int32_t fallStart) {
  const int32_t from = ((n - lead) % points + points) % points;
  const float a = n < fallStart ? win.a[0] : win.a[size_t(n - fallStart)];
  return x[2 * size_t(from)] * a * win.b[size_t(n)];
}

// The taps of `x` rotated by `lead`, windowed and cut into link `link`'s partitions of 1024 real
// taps.
void PartitionIntoLink(const DspBuffers& b, int32_t link, const float* x, int32_t points,
                       const WindowPair& win, int32_t lead, int32_t fallStart) {
  for (int32_t p = 0; p < kFirPartitions; ++p) {
    float* part = b.filterPartitionSpectra[link - 1][p];
    std::fill_n(part, kConvolverFloats, 0.0f);
    bool silent = true;
    for (int32_t j = 0; j < kConvolverFrames; ++j) {
      part[2 * j] = WindowedTap(x, points, win, p * kConvolverFrames + j, lead, fallStart);
      silent = silent && part[2 * j] == 0.0f;
    }
    // The transform of zeros is zeros (the causal taper's second half).
    if (!silent)
      ComplexFft(kConvolverFloats, -1, part, SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  }
}

// The design with its rotation `lead` and window A's fall starting at tap `fallStart`.
int32_t DesignRotated(const ComplexPair* spectrum, SpectrumCompletion completion,
                      const WindowPair& win, int32_t lead, int32_t fallStart, int32_t link) {
  const DspBuffers b = StoreDspBuffers();
  if (link < 1 || link > kFirLinks || spectrum == nullptr || !b.Complete()) return 1;
  if (!AllFinite(spectrum)) {
    ClearLink(b, link);
    return 1;
  }
  // The spectrum, completed, in FirWorkBuffer: 8192 complex points.
  float* x = b.firWork;
  TransformBack(spectrum, completion, x);
  PartitionIntoLink(b, link, x, kFirTaps, win, lead, fallStart);
  return 0;
}

}  // namespace

int32_t DesignLinkPartitions(const ComplexPair* spectrum, SpectrumCompletion completion,
                             FirWindowSet windows, int32_t link) {
  return DesignRotated(spectrum, completion, Windows(windows), kFirRotationTaps, 0, link);
}

int32_t DesignFirTaps(const ComplexPair* spectrum, SpectrumCompletion completion,
                      FirWindowSet windows, float* taps) {
  if (spectrum == nullptr || taps == nullptr || !AllFinite(spectrum)) return 1;
  std::vector<float> x(2 * size_t(kFirTaps));
  TransformBack(spectrum, completion, x.data());
  const WindowPair& win = Windows(windows);
  for (int32_t n = 0; n < kFirTaps; ++n)
    taps[n] = WindowedTap(x.data(), kFirTaps, win, n, kFirRotationTaps, 0);
  return 0;
}

namespace {

// The full-length causal set with window A's fall over the taps from `fallStart`.
std::unique_ptr<WindowPair> FullWindowsFallingFrom(int32_t fallStart) {
  if (fallStart == 0) return std::make_unique<WindowPair>(Windows(FirWindowSet::CausalFull));
  return std::make_unique<WindowPair>(MakeCausal(kFirTaps - fallStart));
}

}  // namespace

int32_t DesignFullTapsFallingFrom(const ComplexPair* spectrum, int32_t fallStart, float* taps) {
  if (spectrum == nullptr || taps == nullptr || !AllFinite(spectrum)) return 1;
  const int32_t start = std::clamp(fallStart, 0, kFirTaps / 2);
  std::vector<float> x(2 * size_t(kFirTaps));
  TransformBack(spectrum, SpectrumCompletion::Hermitian, x.data());
  const auto win = FullWindowsFallingFrom(start);
  for (int32_t n = 0; n < kFirTaps; ++n)
    taps[n] = WindowedTap(x.data(), kFirTaps, *win, n, kFirRotationTaps, start);
  return 0;
}

int32_t DesignFullLinkFallingFrom(const ComplexPair* spectrum, int32_t fallStart, int32_t link) {
  const int32_t start = std::clamp(fallStart, 0, kFirTaps / 2);
  return DesignRotated(spectrum, SpectrumCompletion::Hermitian, *FullWindowsFallingFrom(start),
                       kFirRotationTaps, start, link);
}

namespace {

constexpr int32_t kLeadStep = 16;
constexpr int32_t kLeadOnsetTaps = 32;

}  // namespace

namespace {

// An impulse's energy before each lead and after each tail, as shares of its whole.
struct ImpulseShares {
  int32_t half = 0;
  std::vector<double> behind;  // behind[m]: taps -half .. -m
  std::vector<double> ahead;   // ahead[n]: taps n .. half - 1
  double Before(int32_t lead) const {
    return behind[size_t(std::clamp(lead - kLeadOnsetTaps, 1, half))];
  }
  double After(int32_t tail) const { return ahead[size_t(std::clamp(tail / 2, 0, half))]; }
};

// False for an impulse that is silent or not finite.
bool SharesOf(const float* x, int32_t points, ImpulseShares& s) {
  double whole = 0.0;
  for (int32_t n = 0; n < points; ++n) whole += double(x[2 * size_t(n)]) * x[2 * size_t(n)];
  if (!(whole > 0.0) || !std::isfinite(whole)) return false;
  s.half = points / 2;
  s.behind.assign(size_t(s.half) + 2, 0.0);
  s.ahead.assign(size_t(s.half) + 1, 0.0);
  for (int32_t m = s.half; m >= 1; --m) {
    const double v = x[2 * size_t(points - m)];
    s.behind[size_t(m)] = s.behind[size_t(m) + 1] + v * v / whole;
  }
  for (int32_t n = s.half - 1; n >= 0; --n) {
    const double v = x[2 * size_t(n)];
    s.ahead[size_t(n)] = s.ahead[size_t(n) + 1] + v * v / whole;
  }
  return true;
}

}  // namespace

FirLeadSplit FirLeadSplitForImpulses(const float* const* xs, int32_t count, int32_t points,
                                     double share) {
  FirLeadSplit split;
  if (xs == nullptr || count < 1 || points < 2 * kFirTaps) return split;
  std::vector<ImpulseShares> all;
  for (int32_t c = 0; c < count; ++c) {
    ImpulseShares s;
    if (xs[c] != nullptr && SharesOf(xs[c], points, s)) all.push_back(std::move(s));
  }
  if (all.empty()) return split;
  const int32_t half = points / 2;
  const auto worstBefore = [&all](int32_t lead) {
    double w = 0.0;
    for (const ImpulseShares& s : all) w = std::max(w, s.Before(lead));
    return w;
  };
  const auto worstAfter = [&all](int32_t tail) {
    double w = 0.0;
    for (const ImpulseShares& s : all) w = std::max(w, s.After(tail));
    return w;
  };
  split.neededLead = half;
  for (int32_t lead = kFirRotationTaps; lead <= half; lead += kLeadStep)
    if (worstBefore(lead) <= share) {
      split.neededLead = lead;
      break;
    }
  split.neededTail = 2 * half;
  for (int32_t tail = kFirMinTailTaps; tail <= 2 * half; tail += kLeadStep)
    if (worstAfter(tail) <= share) {
      split.neededTail = tail;
      break;
    }
  split.held = split.neededLead + split.neededTail <= kFirTaps;
  if (split.held) {
    split.lead = split.neededLead;
    return split;
  }
  // The taps cannot hold both: the lead that leaves the least out of either side.
  double least = std::numeric_limits<double>::infinity();
  for (int32_t lead = kFirRotationTaps; lead <= kFirMaxLeadTaps; lead += kLeadStep) {
    double out = 0.0;
    for (const ImpulseShares& s : all) out += s.Before(lead) + s.After(kFirTaps - lead);
    if (out < least) {
      least = out;
      split.lead = lead;
    }
  }
  return split;
}

FirLeadSplit FirLeadSplitForImpulse(const float* x, int32_t points, double share) {
  return FirLeadSplitForImpulses(&x, 1, points, share);
}

int32_t CutTapsFromImpulse(const float* x, int32_t points, int32_t lead, FirLeadOnset onset,
                           float* taps) {
  if (x == nullptr || taps == nullptr || points < kFirTaps) return 1;
  const int32_t l = std::clamp(lead, kFirRotationTaps, kFirMaxLeadTaps);
  const auto fall = std::make_unique<WindowPair>(MakeCausal(kFirTaps - l));
  const WindowPair& causal = Windows(FirWindowSet::Causal);
  for (int32_t n = 0; n < kFirTaps; ++n) {
    const int32_t from = ((n - l) % points + points) % points;
    const float v = x[2 * size_t(from)];
    if (!std::isfinite(v)) return 1;
    double w = n < l ? double(fall->a[0]) : double(fall->a[size_t(n - l)]);
    // The onset: the causal set's 32-tap rise, or a raised cosine over the whole lead.
    if (onset == FirLeadOnset::Taps32)
      w *= double(causal.b[size_t(n)]);
    else if (n < l)
      w *= 0.5 - 0.5 * std::cos(kPi * double(n) / double(l));
    taps[n] = float(double(v) * w);
  }
  return 0;
}

int32_t CutPlainTapsFromImpulse(const float* x, int32_t points, int32_t lead, FirLeadOnset onset,
                                float* taps) {
  if (x == nullptr || taps == nullptr || points < kFirTaps) return 1;
  const int32_t l = std::clamp(lead, kFirRotationTaps, kFirMaxLeadTaps);
  const WindowPair& causal = Windows(FirWindowSet::Causal);
  for (int32_t n = 0; n < kFirTaps; ++n) {
    const int32_t from = ((n - l) % points + points) % points;
    const float v = x[2 * size_t(from)];
    if (!std::isfinite(v)) return 1;
    double w = 1.0;
    if (onset == FirLeadOnset::Taps32)
      w = double(causal.b[size_t(n)]);
    else if (n < l)
      w = 0.5 - 0.5 * std::cos(kPi * double(n) / double(l));
    const int32_t left = kFirTaps - 1 - n;  // taps after this one
    if (left < kFirEndFadeTaps)
      w *= 0.5 - 0.5 * std::cos(kPi * (double(left) + 0.5) / double(kFirEndFadeTaps));
    taps[n] = float(double(v) * w);
  }
  return 0;
}

int32_t DesignLinkFromTaps(const float* taps, int32_t link) {
  const DspBuffers b = StoreDspBuffers();
  if (link < 1 || link > kFirLinks || taps == nullptr || !b.Complete()) return 1;
  for (int32_t n = 0; n < kFirTaps; ++n)
    if (!std::isfinite(taps[n])) {
      ClearLink(b, link);
      return 1;
    }
  for (int32_t p = 0; p < kFirPartitions; ++p) {
    float* part = b.filterPartitionSpectra[link - 1][p];
    std::fill_n(part, kConvolverFloats, 0.0f);
    bool silent = true;
    for (int32_t j = 0; j < kConvolverFrames; ++j) {
      part[2 * j] = taps[p * kConvolverFrames + j];
      silent = silent && part[2 * j] == 0.0f;
    }
    if (!silent)
      ComplexFft(kConvolverFloats, -1, part, SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  }
  return 0;
}

int32_t DesignLeadFullLinkFromImpulse(const float* impulse, int32_t points, int32_t lead,
                                      int32_t link) {
  const DspBuffers b = StoreDspBuffers();
  if (link < 1 || link > kFirLinks || impulse == nullptr || points < kFirTaps || !b.Complete())
    return 1;
  std::vector<float> taps(kFirTaps);
  if (CutTapsFromImpulse(impulse, points, lead, FirLeadOnset::WholeLead, taps.data()) != 0) {
    ClearLink(b, link);
    return 1;
  }
  return DesignLinkFromTaps(taps.data(), link);
}

namespace {

constexpr int32_t kNeedStep = 1024;

// Whether a plain cut of `count` taps of `x` with `lead` (its first 32 faded in, its last 256
// out) plays `own` (x's transform) within the played bounds at the bins `judged`. `y` is the
// work area (2 points floats).
bool CutPlays(const float* x, int32_t points, int32_t count, int32_t lead,
              const std::vector<float>& own, const std::vector<int32_t>& judged,
              std::vector<float>& y) {
  const WindowPair& causal = Windows(FirWindowSet::Causal);
  std::fill(y.begin(), y.end(), 0.0f);
  for (int32_t n = 0; n < count; ++n) {
    double w = n < kFirTaps ? double(causal.b[size_t(n)]) : 1.0;
    const int32_t left = count - 1 - n;
    if (left < kFirEndFadeTaps)
      w *= 0.5 - 0.5 * std::cos(kPi * (double(left) + 0.5) / double(kFirEndFadeTaps));
    y[2 * size_t(n)] = float(double(x[2 * size_t(((n - lead) % points + points) % points)]) * w);
  }
  ComplexFft(2 * points, -1, y.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  const double maxRatio = std::pow(10.0, kFirPlayedMissDb / 20.0);
  const double maxTurn = kFirPlayedMissDegrees * kPi / 180.0;
  for (const int32_t k : judged) {
    const std::complex<double> want(own[2 * size_t(k)], own[2 * size_t(k) + 1]);
    const std::complex<double> got =
        std::complex<double>(y[2 * size_t(k)], y[2 * size_t(k) + 1]) *
        std::polar(1.0, 2.0 * kPi * double(k) * double(lead) / double(points));
    const std::complex<double> r = got / want;
    const double a = std::abs(r);
    if (!(a <= maxRatio && a >= 1.0 / maxRatio) || std::fabs(std::arg(r)) > maxTurn) return false;
  }
  return true;
}

}  // namespace

FirTapsNeed MeasureFirTapsNeed(const float* x, int32_t points, int32_t firstBin,
                               int32_t lastBin) {
  FirTapsNeed need;
  ImpulseShares s;
  if (x == nullptr || points < 2 * kFirTaps || (points & (points - 1)) != 0 ||
      !SharesOf(x, points, s))
    return need;
  const int32_t first = std::max(firstBin, 1), last = std::min(lastBin, points / 2 - 1);
  if (first > last) return need;
  // The impulse's own transform, and the bins within 60 dB of its largest.
  std::vector<float> own(2 * size_t(points), 0.0f);
  for (int32_t n = 0; n < points; ++n) own[2 * size_t(n)] = x[2 * size_t(n)];
  ComplexFft(2 * points, -1, own.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  const auto level = [&own](int32_t k) {
    return std::hypot(double(own[2 * size_t(k)]), double(own[2 * size_t(k) + 1]));
  };
  double top = 0.0;
  for (int32_t k = first; k <= last; ++k) top = std::max(top, level(k));
  std::vector<int32_t> judged;
  for (int32_t k = first; k <= last; ++k)
    if (level(k) > 1e-3 * top) judged.push_back(k);
  if (judged.empty()) return need;
  // The lead that leaves the least out of a cut of `count` taps.
  const auto leadFor = [&s](int32_t count) {
    int32_t best = kFirRotationTaps;
    double least = std::numeric_limits<double>::infinity();
    for (int32_t lead = kFirRotationTaps; lead <= count - kFirMinTailTaps; lead += kLeadStep) {
      const double out = s.Before(lead) + s.ahead[size_t(std::min(count - lead, s.half))];
      if (out < least) {
        least = out;
        best = lead;
      }
    }
    return best;
  };
  std::vector<float> y(2 * size_t(points));
  const auto plays = [&](int32_t count) {
    return CutPlays(x, points, count, leadFor(count), own, judged, y);
  };
  // The taps hold it, or nothing up to the whole impulse plays it: no need to state.
  if (plays(kFirTaps) || !plays(points)) return need;
  int32_t lo = kFirTaps, hi = points;  // lo does not play, hi does
  while (hi - lo > kNeedStep) {
    const int32_t mid = lo + (hi - lo) / (2 * kNeedStep) * kNeedStep;
    if (mid <= lo) break;
    (plays(mid) ? hi : lo) = mid;
  }
  need.stated = true;
  need.taps = hi;
  need.lead = leadFor(hi);
  return need;
}

// The turn e^(-jwn) by small steps, set again from the angle at the start of
// every 512 taps; the complex products written out in their parts, the same
// operations in the same order as std::complex's, so the bits are those of
// the plain loop. This is the judge's inner loop, run over every tap for every
// frequency a miss line or a test judges; it reads exactly kFirTaps floats,
// which every caller's table holds, and the sanitisers' check of each load
// cost the tests of the linearizers and room correction most of their time.
static_assert(kFirTaps % 512 == 0, "the taps' transform turns in whole blocks of 512");
__attribute__((no_sanitize("address", "undefined"))) std::complex<double> FirTapsResponse(
    const float* taps, double f, double fs) {
  const double w = -2.0 * kPi * f / fs;
  const std::complex<double> step = std::polar(1.0, w);
  const double c = step.real(), s = step.imag();
  double sumRe = 0.0, sumIm = 0.0;
  for (int32_t block = 0; block < kFirTaps; block += 512) {
    const std::complex<double> start =
        block == 0 ? std::complex<double>{1.0, 0.0} : std::polar(1.0, w * double(block));
    double re = start.real(), im = start.imag();
    for (int32_t n = block; n < block + 512; ++n) {
      const double x = double(taps[n]);
      sumRe += x * re;
      sumIm += x * im;
      const double nextRe = re * c - im * s;
      const double nextIm = re * s + im * c;
      re = nextRe;
      im = nextIm;
    }
  }
  return {sumRe, sumIm};
}

std::string FirMissFigure(double v) {
  if (!(v > 0.0) || !std::isfinite(v)) return v > 0.0 ? "999" : "0";
  const int32_t decimals = std::clamp(1 - int32_t(std::floor(std::log10(v))), 0, 3);
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

namespace {

// A band edge as the miss line writes it: "20 Hz", "850 Hz", "20 kHz", "19.8 kHz".
std::string BandEdgeText(double hz) {
  char text[32];
  if (hz < 1000.0)
    std::snprintf(text, sizeof text, "%.0f Hz", hz);
  else
    std::snprintf(text, sizeof text, "%.3g kHz", hz / 1000.0);
  return text;
}

}  // namespace

std::string DescribeFirPlayedMiss(const FirPlayedMiss& miss) {
  if (!(miss.db > kFirPlayedMissDb) && !(miss.degrees > kFirPlayedMissDegrees)) return {};
  std::string said = "Filter Misses The Design By " + FirMissFigure(miss.db) + " dB / " +
                     FirMissFigure(miss.degrees) + " Deg From " + BandEdgeText(miss.fromHz) +
                     " To " + BandEdgeText(miss.toHz);
  if (miss.need.stated)
    said += "; It Needs " + std::to_string(miss.need.taps) + " Taps (Lead " +
            std::to_string(miss.need.lead) + "), The Filter Has " + std::to_string(kFirTaps);
  return said;
}

int32_t BuildPartitionedFirFilters(plat::Hwnd /*context*/, int32_t centred,
                                   const float links[kFirLinks]) {
  return BuildPartitionedFirFiltersWith(centred != 0 ? FirWindowSet::Centred : FirWindowSet::Causal,
                                        links);
}

namespace {

// The four links routed from the drivers' bins as `links` says, each designed by `design`
// (bins, driver, link).
template <typename Design>
int32_t BuildRoutedLinks(const float links[kFirLinks], Design design) {
  const DspBuffers b = StoreDspBuffers();
  if (!b.Complete()) return 1;
  int32_t result = 0;
  for (int32_t link = 1; link <= kFirLinks; ++link) {
    int32_t driver = 0;
    for (int32_t d = 1; d <= kFirLinks; ++d)
      if (links[d - 1] == float(link)) driver = d;
    if (driver == 0) {
      ClearLink(b, link);
      continue;
    }
    if (design(b.driverTransferBins[driver - 1], driver, link) != 0) result = 1;
  }
  return result;
}

}  // namespace

int32_t BuildPartitionedFirFiltersWith(FirWindowSet set, const float links[kFirLinks]) {
  return BuildRoutedLinks(links, [set](const ComplexPair* bins, int32_t, int32_t link) {
    return DesignLinkPartitions(bins, SpectrumCompletion::Hermitian, set, link);
  });
}

int32_t BuildFullFiltersFallingFrom(const float links[kFirLinks],
                                    const int32_t fallStarts[kFirLinks]) {
  return BuildRoutedLinks(links, [fallStarts](const ComplexPair* bins, int32_t driver,
                                              int32_t link) {
    return DesignFullLinkFallingFrom(bins, fallStarts[driver - 1], link);
  });
}

}  // namespace kv
