/*
 * Takes a measured spectrum to its cepstrum for editing and back to a level and phase.
 * PrepareCepstrumSpectrum spreads the grid values over evenly spaced bins, UnwrapCepstrumSpectrum
 * forms the log spectrum with continuous phase, ComputeCepstrum puts the chosen cepstrum into the
 * editor buffer, and ResynthesizeCepstrum turns that buffer into a spectrum which
 * WriteResynthesisBack hands out. Each step reads what the one before left in the buffers and in
 * CepstrumSettings, so the order matters. The work buffer and the FFT work areas are shared and
 * overwritten by every transform.
 */
#include "measurement/processing/cepstrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "measurement/processing/curve_slots.h"
#include "numerics/fft.h"
#include "store/global_store.h"

namespace kv {

// The order is that of the `curves` array: source level, source phase, unwrapped phase,
// resynthesized phase, resynthesized level.
const char* const kCepstrumLegends[kCepstrumCurveCount] = {"SPL", "PH", "PH", "PH", "SPL"};

namespace {

constexpr int32_t kN = kCepstrumSamples;
constexpr int32_t kBins = kCepstrumBins;
constexpr double kPi = std::numbers::pi;
constexpr double kDegrees = 57.288;  // the display's degrees per radian
// Scales radians for plotting so that half a turn, pi, becomes 40 units.
constexpr double kHalfTurnUnits = 40.0 / kPi;
constexpr float kPens[kCepstrumCurveCount][5] = {
    {96, 0, 0, 1, 1}, {0, 164, 0, 1, 1}, {0, 0, 196, 1, 1}, {196, 0, 196, 1, 1}, {196, 0, 0, 1, 1}};

void Show(float* curve, int32_t which, bool shown) {
  curve[kShownWord] = shown ? 1.0f : 0.0f;
  std::copy_n(kPens[which], 5, curve + kShownWord + 1);
}

// The added 1e-13 keeps the logarithm finite: a power of 0 gives -130 dB.
float Db(double power) {
  return float(10.0 * std::log10(power + 1e-13));
}

// The phase of every bin unwrapped: a jump of more than 150 degrees against
// the previous bin is taken as a wrap, and the whole turn (2 pi) carried on.
template <class PhaseOf>
void UnwrapInto(std::span<CepstrumComplex> log, PhaseOf phaseOf) {
  // The threshold is about 2.62 radians. From 3.0 to -3.0 the step is 6.0, so 2 pi is added and
  // the bin becomes 3.28; the offset then carries that turn into all later bins. At most one turn
  // is corrected per bin, and the bins must be visited in rising order.
  constexpr double kJump = 150.0 / kDegrees;
  double offset = 0.0, previous = 0.0;
  for (int32_t n = 0; n < kBins; ++n) {
    double p = phaseOf(n);
    if (n >= 1) {
      p += offset;
      if (std::fabs(previous - p) > kJump) {
        const double turn = previous < p ? -2.0 * kPi : 2.0 * kPi;
        p += turn;
        offset += turn;
      }
    }
    previous = p;
    log[size_t(n)].imag(float(p));
  }
}

// The complex cepstrum of a log spectrum into b.work (real parts at even floats).
void Transform(std::span<const CepstrumComplex> log, std::span<float> work) {
  std::fill(work.begin(), work.end(), 0.0f);
  work[0] = log[0].real();
  work[1] = log[0].imag();
  // Only the lower bins are filled, and those above bin 0 are doubled to stand for their missing
  // mirror images. The real part of the transform is then the real cepstral sequence, and the
  // imaginary part is ignored.
  for (int32_t k = 1; k < kBins; ++k) {
    work[2 * size_t(k)] = 2.0f * log[size_t(k)].real();
    work[2 * size_t(k) + 1] = 2.0f * log[size_t(k)].imag();
  }
  ComplexFft(2 * kN, 1, work.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
}

float C(std::span<const float> work, int32_t n) {
  return n >= kN ? 0.0f : work[2 * size_t(n)];
}

// Folds the negative-time half, stored at kN - n, onto the positive half. AllPass holds exactly
// what this leaves out, so the two outputs add up to the complex cepstrum at each n.
void MinimumPhase(std::span<const float> work, std::span<float> out) {
  out[0] = C(work, 0);
  for (int32_t n = 1; n < kBins; ++n) out[size_t(n)] = C(work, n) + C(work, kN - n);
  std::fill(out.begin() + kBins, out.end(), 0.0f);
}

void AllPass(std::span<const float> work, std::span<float> out) {
  out[0] = 0.0f;
  for (int32_t n = 1; n < kBins; ++n) out[size_t(n)] = -C(work, kN - n);
  for (int32_t n = kBins; n < kN; ++n) out[size_t(n)] = C(work, n);
}

// Sample n of `m` times g to the log index (each index keeps the last).
void ToLogIndex(std::span<const float> m, float g, std::span<float> out) {
  // The copy is needed because ComputeCepstrum passes the same buffer as input and output. Of
  // several samples with one index, the highest n wins; indexes no sample reaches stay 0.
  std::vector<float> copy(m.begin(), m.end());
  std::fill(out.begin(), out.end(), 0.0f);
  for (int32_t n = 0; n < kN; ++n) out[size_t(CepstrumLogIndex(n))] = g * copy[size_t(n)];
}

}  // namespace

int32_t CepstrumLogIndex(int32_t n) {
  // Samples 0 and 1 both give 0, sample 2 gives 41 and sample 1000 gives 417; 0 is handled apart
  // because its logarithm is not finite.
  return n == 0 ? 0 : int32_t(60.5 * std::log(double(n)));
}

CepstrumBuffers StoreCepstrumBuffers() {
  CepstrumBuffers b;
  // Without storage the record goes back as constructed. The other functions index the buffers
  // without testing them, so callers must check for this first.
  if (CepstrumWorkArrays[3] == nullptr || FftWorkComplexLarge == nullptr) return b;
  auto complexAt = [](float* p) {
    return std::span<CepstrumComplex>(reinterpret_cast<CepstrumComplex*>(p), kBins);
  };
  b.source = complexAt(CepstrumWorkArrays[0]);
  b.logSpectrum = complexAt(CepstrumWorkArrays[0] + 2 * kBins);
  b.editor = std::span<float>(CepstrumWorkArrays[1], kN);
  b.allPass = std::span<float>(CepstrumWorkArrays[1] + kN, kN);
  b.reference = std::span<float>(CepstrumWorkArrays[2], kN);
  b.undo = std::span<float>(CepstrumWorkArrays[2] + kN, kN);
  b.resynthesis = complexAt(CepstrumWorkArrays[3]);
  b.work = std::span<float>(reinterpret_cast<float*>(FftWorkComplexLarge), 2 * size_t(kN));
  return b;
}

void ResampleBinsToGrid(const float* v, const float* grid, float* out) {
  int64_t n = 0;
  for (int32_t k = 0; k < kGridPoints; ++k) {
    const double f = grid[k];
    while (n < kBins && double(n) * kCepstrumBinHz <= f) ++n;
    // The value taken is that of the first bin above the grid frequency, without interpolation; a
    // frequency of exactly 3 bin widths takes bin 4. The first grid point beyond the last bin gets
    // that bin's value and the rest of `out` is left untouched, so a caller that needs defined
    // values there fills it beforehand.
    if (n >= kBins) {
      out[k] = v[kBins - 1];
      return;
    }
    out[k] = v[n];
  }
}

void PrepareCepstrumSpectrum(const float* re, const float* im, const float* grid,
                             const CepstrumBuffers& b, float** curves) {
  std::fill(b.work.begin(), b.work.end(), 0.0f);
  std::fill(b.allPass.begin(), b.allPass.end(), 0.0f);
  std::fill(b.logSpectrum.begin(), b.logSpectrum.end(), CepstrumComplex{});
  std::fill(b.editor.begin(), b.editor.end(), 0.0f);
  std::fill(b.source.begin(), b.source.end(), CepstrumComplex{});
  const auto bin = [](double f) { return int64_t(f / kCepstrumBinHz); };
  for (int32_t j = 0; j < kGridPoints - 1; ++j) {
    const int64_t a = bin(grid[j]), e = std::min<int64_t>(bin(grid[j + 1]), kBins);
    // Neighbouring grid points that fall into the same bin have nothing to fill. Otherwise the
    // parts run linearly: from bin 10 to bin 14 the step is a quarter of the difference, bins 10
    // to 13 are set, and bin 14 opens the next stretch.
    if (a >= e) continue;
    const CepstrumComplex x0(re[j], im[j]), x1(re[j + 1], im[j + 1]);
    const CepstrumComplex d = (x1 - x0) / float(e - a);
    for (int64_t i = 0; i < e - a; ++i) b.source[size_t(a + i)] = x0 + float(i) * d;
  }
  const int64_t k0 = bin(grid[0]);
  // Bins below the first grid frequency are extended from the first two filled ones. With grid[0]
  // at 5 bin widths each step is a fifth of their difference, so bin 0 ends one whole difference
  // away from bin 5.
  if (k0 >= 1 && k0 + 1 < kBins) {
    const double q = grid[0] / kCepstrumBinHz;
    const CepstrumComplex d = (b.source[size_t(k0 + 1)] - b.source[size_t(k0)]) / float(q);
    for (int64_t n = k0 - 1; n >= 0; --n)
      b.source[size_t(n)] = b.source[size_t(k0)] - float(k0 - n) * d;
  }
  for (int32_t j = 0; j < kGridPoints; ++j) {
    curves[0][j] = Db(double(re[j]) * re[j] + double(im[j]) * im[j]);
    curves[1][j] = float(std::atan2(im[j], re[j]) * kHalfTurnUnits);
  }
  Show(curves[0], 0, true);
  Show(curves[1], 1, true);
  // Shift and tilt start afresh with each prepared spectrum, so values set earlier are lost here.
  // The tilt is -1.5 pi.
  CepstrumSettings.shift = float(kPi - std::atan2(im[10], re[10]));
  CepstrumSettings.tilt = -4.712389f;
}

float UnwrapCepstrumSpectrum(const float* grid, const CepstrumBuffers& b, float** curves) {
  for (int32_t n = 0; n < kBins; ++n)
    b.logSpectrum[size_t(n)].real(float(0.5 * std::log(double(std::norm(b.source[size_t(n)])) + 1e-16)));
  UnwrapInto(b.logSpectrum, [&b](int32_t n) {
    const CepstrumComplex s = b.source[size_t(n)];
    return std::atan2(double(s.imag()), double(s.real()));
  });
  // Taken before tilt and shift are added, so it is the bare unwrapped phase of the last bin in
  // radians.
  const float discontinuity = b.logSpectrum[kBins - 1].imag();
  const double tilt = CepstrumSettings.tilt, shift = CepstrumSettings.shift;
  std::vector<float> phase(kBins);
  for (int32_t n = 0; n < kBins; ++n) {
    CepstrumComplex& l = b.logSpectrum[size_t(n)];
    // Adds a straight line, from shift at bin 0 towards shift + tilt at the top.
    // ResynthesizeCepstrum subtracts the same line, so both settings must stay unchanged between
    // the two calls.
    l.imag(float(l.imag() + n * (1.0 / kBins) * tilt + shift));
    phase[size_t(n)] = float(l.imag() * kHalfTurnUnits);
  }
  ResampleBinsToGrid(phase.data(), grid, curves[2]);
  Show(curves[2], 2, true);
  std::fill(b.editor.begin(), b.editor.end(), 0.0f);
  Transform(b.logSpectrum, b.work);
  // Stored now because ResynthesizeCepstrum adds it back when only the minimum-phase part has been
  // edited.
  AllPass(b.work, b.allPass);
  return discontinuity;
}

void ComputeCepstrum(int32_t kind, const CepstrumBuffers& b) {
  CepstrumSettings.kind = kind;
  std::fill(b.editor.begin(), b.editor.end(), 0.0f);
  // Computed again from the log spectrum, since a resynthesis leaves its own result in the work
  // buffer.
  Transform(b.logSpectrum, b.work);
  switch (kind) {
    case kCepstrumComplex:
      for (int32_t n = 0; n < kN; ++n) b.editor[size_t(n)] = C(b.work, n);
      break;
    case kCepstrumMinimumPhase:
      MinimumPhase(b.work, b.editor);
      if (CepstrumSettings.logScale == 1) ToLogIndex(b.editor, 1.0f, b.editor);
      break;
    default:
      AllPass(b.work, b.editor);
      break;
  }
}

void ResynthesizeCepstrum(const float* grid, const CepstrumBuffers& b, float** curves) {
  // The minimum-phase editor lacks the all-pass part, and adding it restores the full phase. The
  // other kinds are resynthesized from the editor alone.
  const bool addAllPass = CepstrumSettings.kind == kCepstrumMinimumPhase;
  std::fill(b.work.begin(), b.work.end(), 0.0f);
  for (int32_t n = 0; n < kN; ++n)
    b.work[2 * size_t(n)] = b.editor[size_t(n)] + (addAllPass ? b.allPass[size_t(n)] : 0.0f);
  ComplexFft(2 * kN, -1, b.work.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  const double tilt = CepstrumSettings.tilt, shift = CepstrumSettings.shift;
  std::vector<float> level(kBins), phase(kBins);
  for (int32_t k = 0; k < kBins; ++k) {
    // The transform yields the log spectrum again: its real part is the natural log of the
    // magnitude and its imaginary part the phase.
    const double re = b.work[2 * size_t(k)];
    const double im = b.work[2 * size_t(k) + 1] - (k * (1.0 / kBins) * tilt + shift);
    const CepstrumComplex h = std::polar(float(std::exp(re)), float(im));
    b.resynthesis[size_t(k)] = h;
    level[size_t(k)] = Db(double(std::norm(h)));
    phase[size_t(k)] = float(std::atan2(double(h.imag()), double(h.real())) * kDegrees);
  }
  // Grid points past the last bin are not written by the resampling and so stay at -120 dB.
  std::fill_n(curves[4], kGridPoints, -120.0f);
  ResampleBinsToGrid(level.data(), grid, curves[4]);
  ResampleBinsToGrid(phase.data(), grid, curves[3]);
  curves[1][kShownWord] = 0.0f;
  curves[2][kShownWord] = 0.0f;
  Show(curves[4], 4, true);
  Show(curves[3], 3, CepstrumSettings.showPhase == 1);
}

void WriteResynthesisBack(const float* grid, const CepstrumBuffers& b, float* const* curves,
                          float* re, float* im, float* splDb, float* phaseDeg) {
  // Points the resampling does not reach keep a response of 1 + 0i.
  std::fill_n(re, kGridPoints, 1.0f);
  std::fill_n(im, kGridPoints, 0.0f);
  std::vector<float> parts(kBins);
  for (int32_t k = 0; k < kBins; ++k) parts[size_t(k)] = b.resynthesis[size_t(k)].real();
  ResampleBinsToGrid(parts.data(), grid, re);
  for (int32_t k = 0; k < kBins; ++k) parts[size_t(k)] = b.resynthesis[size_t(k)].imag();
  ResampleBinsToGrid(parts.data(), grid, im);
  for (int32_t j = 0; j < kGridPoints; ++j) {
    // Moves the level to the SPL scale, where 0 dB becomes 90 and -6 dB becomes 84.
    splDb[j] = curves[4][j] + 90.0f;
    phaseDeg[j] = curves[3][j];
  }
}

void ClearCepstrum(const CepstrumBuffers& b, float** curves) {
  // Clears the shown flag and the five pen words but not the points themselves.
  for (int32_t c = 0; c < kCepstrumCurveCount; ++c) std::fill_n(curves[c] + kShownWord, 6, 0.0f);
  CepstrumSettings.kind = kCepstrumNone;
  for (std::span<float> s : {b.work, b.allPass, b.editor, b.undo, b.reference})
    std::fill(s.begin(), s.end(), 0.0f);
  std::fill(b.logSpectrum.begin(), b.logSpectrum.end(), CepstrumComplex{});
}

const char* ReferenceCepstrumRefusal() {
  const CepstrumSettingsRecord& s = CepstrumSettings;
  // The negated range test refuses NaN as well.
  if (!(s.referenceFrequency >= 1.0f && s.referenceFrequency <= 50000.0f))
    return kReferenceFrequencyText;
  if (!(s.referenceGain >= 0.1f && s.referenceGain <= 10.0f)) return kReferenceGainText;
  return nullptr;
}

void BuildReferenceCepstrumInto(const CepstrumBuffers& b) {
  CepstrumSettingsRecord& s = CepstrumSettings;
  std::fill(b.reference.begin(), b.reference.end(), 0.0f);
  std::fill(b.work.begin(), b.work.end(), 0.0f);
  // The raised Q is written back to the settings, so it stays at 0.1 after the call.
  if (s.referenceQ < 0.1f) s.referenceQ = 0.1f;
  const int32_t order = std::clamp(s.referenceSlope, 0, 6) + 1;
  std::vector<CepstrumComplex> log(kBins);
  std::vector<float> phase(kBins);
  for (int32_t k = 0; k < kBins; ++k) {
    // Because x is squared below, the exponent of order / 2 makes the response fall by about 6 dB
    // per octave times the order under the reference frequency: slope 0 gives 6 dB and slope 1
    // gives 12 dB.
    const float x = float(std::pow(k * kCepstrumBinHz / s.referenceFrequency, order / 2.0));
    const float d = x / s.referenceQ, g = 1.0f - x * x, h = g * g + d * d;
    // This is the high-pass -x² / (1 - x² + j x / Q), whose magnitude at x = 1 is Q. The added
    // 1e-7 matters at bin 0, where the real part would otherwise be minus zero and atan2 would
    // return pi instead of 0.
    const float re = -x * x * g / h + 1e-7f, im = x * x * d / h;
    log[size_t(k)].real(float(0.5 * std::log(double(re) * re + double(im) * im + 1e-16)));
    phase[size_t(k)] = float(std::atan2(double(im), double(re)));
  }
  UnwrapInto(log, [&phase](int32_t n) { return double(phase[size_t(n)]); });
  Transform(log, b.work);
  std::vector<float> m(kN);
  MinimumPhase(b.work, m);
  if (s.logScale == 1) {
    ToLogIndex(m, s.referenceGain, b.reference);
  } else {
    for (int32_t n = 0; n < kN; ++n) b.reference[size_t(n)] = s.referenceGain * m[size_t(n)];
  }
}

}  // namespace kv
