#include "measurement/processing/mls_processing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>

#include "measurement/processing/curve_slots.h"
#include "numerics/mls.h"
#include "store/preferences.h"

namespace kv {

int32_t DelayOffsetValues(int32_t delayReadOn, float delayReadMs, uint32_t rate) {
  if (delayReadOn == 0) return 0;
  const double frames = std::trunc(double(rate) * 0.001 * double(delayReadMs));
  if (!(frames > 0.0)) return 0;
  return int32_t(std::min(2.0 * frames, double(kMaxDelayValues)));
}

LevelPeaks DeinterleaveRecording(const uint8_t* recording, const DeinterleaveOptions& o, float* ref,
                                 float* in) {
  const int32_t d = std::clamp(o.delayValues, 0, kMaxDelayValues);
  auto value = [&](int32_t index) -> float {
    if (o.format24 != 0) {
      int32_t s;
      std::memcpy(&s, recording + size_t(index) * 4, 4);
      return float(double(s) / 65536.0);
    }
    int16_t s;
    std::memcpy(&s, recording + size_t(index) * 2, 2);
    return float(s);
  };
  LevelPeaks peaks;
  const float refSign = o.refSign < 0 ? -1.0f : 1.0f;
  const float inSign = o.inSign < 0 ? -1.0f : 1.0f;
  for (int32_t i = 0; i < kDeinterleaveValues; i += 2) {
    float r = value(i);
    float m = value(i + d + 1);
    if (o.swapInputs != 0) {
      r = value(i + d + 1);
      m = value(i);
    }
    peaks.ref = std::max(peaks.ref, std::fabs(r));
    peaks.in = std::max(peaks.in, std::fabs(m));
    ref[i / 2] = refSign * r;
    in[i / 2] = inSign * m;
  }
  return peaks;
}

namespace {

// The first sample of `c` (`count` values) that is not zero; -1 when none is.
int32_t FirstSignal(const float* c, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (c[i] != 0.0f) return i;
  return -1;
}

// The RMS level of `count` values.
double RmsLevel(const float* c, int32_t count) {
  double sum = 0.0;
  for (int32_t i = 0; i < count; ++i) sum += double(c[i]) * c[i];
  return count > 0 ? std::sqrt(sum / count) : 0.0;
}

// `quiet` judged over `frames` values against `other`, which holds `otherFrames` (zero past them);
// without `other`, the signal is taken to play over all of them.
bool SilentAgainst(const float* quiet, int32_t frames, const float* other, int32_t otherFrames,
                   int32_t limit, float step) {
  const float edge =
      float(std::max(double(kDropoutEdgeSteps) * step, 0.25 * RmsLevel(quiet, frames)));
  int32_t run = 0, live = 0;
  for (int32_t i = 0; i < frames; ++i) {
    if (quiet[i] != 0.0f) {
      run = live = 0;
      continue;
    }
    ++run;
    if (other == nullptr || (i < otherFrames && other[i] != 0.0f)) ++live;
    if (live <= run / 2) continue;
    if (run > limit) return true;
    // A stretch as long as the shortest dropout: abrupt when the samples just before it were
    // loud (none when the judged stretch starts with it: a signal fading in).
    if (run == kShortestDropoutFrames && step > 0.0f) {
      const int32_t start = i + 1 - run;
      float before = 0.0f;
      for (int32_t j = std::max(0, start - kShortestDropoutFrames); j < start; ++j)
        before = std::max(before, std::fabs(quiet[j]));
      if (before >= edge) return true;
    }
  }
  return false;
}

// The second pass read out of the transform (`h`, through the tags) into c[0..L-1], and its
// baseline taken out. The sequence's correlation is L at lag 0 and -1 elsewhere, so a
// correlation pass gives ((L + 1) h[p] - sum h) / L: the response under a baseline of
// -sum(h) / L, which a rectangular window turns into a low-frequency ripple. The baseline is taken out as the mean of the
// period's second half, where the response has died away (a capture's DC offset, which an exact
// inverse of the correlation would spread over the period as a constant, goes with it), and the
// factor (L + 1) / L with it; the second half is summed as it is read.
void ReadSecondPass(const float* h, const int32_t* outTags, float* c, int32_t l) {
  const float inv = 1.0f / float(l);
  for (int32_t p = 0; p < l / 2; ++p) c[p] = h[outTags[p]] * inv;
  double sum = 0.0;
  for (int32_t p = l / 2; p < l; ++p) {
    c[p] = h[outTags[p]] * inv;
    sum += c[p];
  }
  const double baseline = sum / double(l - l / 2);
  const double scale = double(l) / double(l + 1);
  for (int32_t p = 0; p < l; ++p) c[p] = float((double(c[p]) - baseline) * scale);
}

}  // namespace

bool ChannelWentSilent(const float* ref, const float* in, int32_t frames, int32_t available,
                       int32_t limitFrames, int32_t arrivalFrames, float step, int32_t lag) {
  if (frames <= 0 || available <= 0) return false;
  const int32_t refFirst = FirstSignal(ref, available);
  const int32_t inFirst = FirstSignal(in, available);
  if (refFirst < 0 && inFirst < 0) return false;  // neither carries a signal to judge against
  const int32_t first = refFirst < 0 ? inFirst : inFirst < 0 ? refFirst : std::min(refFirst, inFirst);
  // A channel whose signal comes no later than `arrivalFrames` after the other's is judged from
  // its own arrival; one that has none by then, from the first arrival.
  const auto from = [&](int32_t own) {
    return own >= 0 && own - first <= arrivalFrames ? own : first;
  };
  int32_t refFrom = from(refFirst);
  int32_t inFrom = from(inFirst);
  if (lag != kLagFromArrivals) {
    refFrom = std::clamp(-lag, 0, available - 1);
    inFrom = std::clamp(lag, 0, available - 1);
  }
  const int32_t refFrames = std::min(frames, available - refFrom);
  const int32_t inFrames = std::min(frames, available - inFrom);
  return SilentAgainst(ref + refFrom, refFrames, in + inFrom, inFrames, limitFrames, step) ||
         SilentAgainst(in + inFrom, inFrames, ref + refFrom, refFrames, limitFrames, step);
}

bool ToneChannelWentSilent(const float* channel, int32_t frames, int32_t limitFrames, float step,
                           bool carriedBefore) {
  if (frames <= 0) return false;
  const int32_t first = FirstSignal(channel, frames);
  if (first < 0) return carriedBefore;
  return SilentAgainst(channel + first, frames - first, nullptr, 0, limitFrames, step);
}

int32_t ArrivalLag(const float* ref, const float* in, int32_t available) {
  if (available <= 0) return 0;
  const int32_t refFirst = FirstSignal(ref, available);
  const int32_t inFirst = FirstSignal(in, available);
  return refFirst < 0 || inFirst < 0 ? 0 : inFirst - refFirst;
}

std::string LateChannelText(int32_t lag, int32_t bound) {
  const bool referenceLate = lag < 0;
  return std::string(referenceLate ? "The Reference Channel" : "The Measurement Channel") +
         " Arrives " + std::to_string(referenceLate ? -lag : lag) + " Samples After The " +
         (referenceLate ? "Measurement Channel" : "Reference Channel") +
         "\nThis Length Holds A Signal At Most " + std::to_string(std::max(bound, 0)) +
         " Samples Late\nSet Delay Read To The Path's Delay Or Choose Another Length And Measure "
         "Again";
}

int32_t DeconvolveChannel(float* c, int32_t order, const MlsWorkBuffers& b) {
  const int32_t n = 1 << order;
  const int32_t l = n - 1;
  const float inv = 1.0f / float(l);
  const int32_t* inTags = b.inputTags;
  const int32_t* outTags = b.outputTags;
  // Each pass: H[inputTags[q]] = x[q] for q < L, H[0] = 0, the fast Hadamard transform; then
  // H[outputTags[p]] is L times the pass's value at p. The second pass's H differs from the
  // first's only where the fold adds to it: it starts as a copy, in the FFT buffer.
  float* first = b.filterWork;
  float* second = b.fftWork;
  for (int32_t q = 0; q < l; ++q) first[inTags[q]] = c[q];
  first[0] = 0.0f;
  std::copy_n(first, n, second);
  FastHadamardTransform(n, std::span<float>(first, size_t(n)));
  // The first pass is read only where the peak is looked for.
  int32_t peak = 0;
  float best = 0.0f;
  for (int32_t i = 0; i < l; ++i) {
    const float a = std::fabs(first[outTags[i]] * inv);
    if (a > best) {
      best = a;
      peak = i;
    }
  }
  // The period starts 100 frames into the buffer: an earlier peak is no
  // response to it.
  if (peak < 10) peak = 0;
  // What lies past the transform in the filter buffer is cleared.
  if (n < kMlsTableValues) std::fill(b.filterWork + n, b.filterWork + kMlsTableValues, 0.0f);
  // The sequence is played once: all that the response puts after the
  // period's end belongs, circularly, to its start, however long the device
  // rings (a driver's resonance at 96 kHz, a room), up to one period or the
  // end of the capture.
  if (peak > 0) {
    const int32_t fold = std::min(l, kMlsTableValues - l);
    for (int32_t q = 0; q < fold; ++q) second[inTags[q]] = c[q] + c[q + l];
  }
  FastHadamardTransform(n, std::span<float>(second, size_t(n)));
  ReadSecondPass(second, outTags, c, l);
  std::fill_n(b.fftWork, kMlsTableValues, 0.0f);
  std::fill(c + l, c + kMlsTableValues, 0.0f);
  return peak;
}

int32_t ImpulseLead(const char* frontWindowText, int32_t refPeakIndex) {
  int32_t lead = int32_t(std::atol(frontWindowText)) + 4;
  if (lead < 10) lead = 10;
  if (lead > refPeakIndex) lead = refPeakIndex;
  return lead;
}

void WriteImpulsePreviews(const float* ref, const float* in, int32_t origin) {
  const int32_t o = std::clamp(origin, 0, kImpulseViewLastOrigin);
  const struct {
    int32_t slot;
    const float* samples;
    int32_t pen;
  } previews[] = {{kRefPreviewSlot, ref, 17}, {kInPreviewSlot, in, 16}};
  for (const auto& p : previews) {
    float* r = CurveSlot(p.slot);
    if (r == nullptr) continue;
    for (int32_t i = 0; i < kImpulsePreviewSamples; ++i) r[i] = 0.01f * p.samples[o + i];
    r[kTimeShownWord] = 1.0f;
    PutPenWords(r + 753, CurvePenEntry(p.pen));
  }
}

bool AlignCalibrationChannel(float* in, float* scratch, int32_t values, int32_t period) {
  // The channel's offset (a DC-coupled input) over one period of the capture, in double: the
  // waveform is read about its own mean, so that an offset larger than the swing neither hides
  // its zero crossings nor is shown as signal.
  const int32_t span = std::clamp(period, 1, values);
  double sum = 0.0;
  for (int32_t i = 0; i < span; ++i) sum += in[i];
  const float mean = float(sum / span);
  for (int32_t i = 0; i < values; ++i) scratch[i] = in[i] - mean;
  int32_t crossing = -1;
  for (int32_t i = 0; i + 1 < values; ++i) {
    if (scratch[i] < 0.0f && scratch[i + 1] >= 0.0f) {
      crossing = i;
      break;
    }
  }
  // Without a rising zero crossing (no swing about the mean) the channel is scaled in place.
  const int32_t from = std::max(crossing, 0);
  for (int32_t j = from; j < values; ++j) in[j - from] = scratch[j] / 300.0f;
  for (int32_t j = values - from; j < values; ++j) in[j] = 0.0f;
  return crossing >= 0;
}

SplProcessResult ProcessSplCapture(const SplProcessOptions& opt, const MlsWorkBuffers& b) {
  SplProcessResult result;
  const int32_t l = (1 << opt.order) - 1;
  float* ref = b.ref;
  float* in = b.in;
  float* shifted = b.fftWork;
  const float perCycle = 1.0f / float(std::max(opt.cycleCount, 1));
  const bool lastCycle = opt.cycleCounter >= opt.cycleCount;

  result.refPeakIndex = DeconvolveChannel(ref, opt.order, b);
  for (int32_t slot : {kCalibrationRefSlot, kCalibrationInSlot})
    if (float* r = CurveSlot(slot)) r[kShownWord] = 0.0f;
  if (result.refPeakIndex == 0) {
    std::fill_n(ref, 2 * kMlsTableValues, 0.0f);
    std::fill_n(in, 2 * kMlsTableValues, 0.0f);
    WriteImpulsePreviews(ref, in, opt.scrollOrigin);
    return result;
  }
  const int32_t p = result.refPeakIndex;
  for (int32_t i = 0; i < p - 10; ++i) ref[i] = 0.0f;
  const int32_t lead = ImpulseLead(opt.frontWindowText, p);
  result.lead = lead;

  // Aligns channel c: 50 zeros, then twice the impulse from `lead` samples
  // before the Ref peak; adds this cycle to `sum`; the last cycle shows twice
  // the mean.
  auto align = [&](float* c, float* sum) {
    std::copy_n(c + (p - lead), l, shifted);
    std::fill_n(c, 50, 0.0f);
    for (int32_t m = 0; m < l; ++m) c[50 + m] = 2.0f * shifted[m];
    for (int32_t m = 0; m < l; ++m) sum[m] += shifted[m] * perCycle;
    if (lastCycle)
      for (int32_t m = 0; m < l; ++m) c[50 + m] = 2.0f * sum[m];
  };
  align(ref, b.refSum);

  if (opt.channelCalibrationMode == 0) {
    result.inPeakIndex = DeconvolveChannel(in, opt.order, b);
  } else {
    result.inNotAligned = !AlignCalibrationChannel(in, b.timeWindowRef, kMlsTableValues, l);
    result.inPeakIndex = 10;
    std::fill(in + l, in + kMlsTableValues, 0.0f);
  }
  // RawInImpulse holds this capture's own impulse.
  std::copy_n(in + (p - lead), l, shifted);
  std::fill_n(b.rawInImpulse, 2 * kMlsTableValues, 0.0f);
  for (int32_t m = 0; m < l; ++m) b.rawInImpulse[50 + m] = 2.0f * shifted[m];
  align(in, b.inSum);

  WriteImpulsePreviews(ref, in, opt.scrollOrigin);
  float maximum = 0.01f;
  for (int32_t f = 0; f < l; ++f) maximum = std::max(maximum, std::fabs(in[f]));
  result.inImpulseMaximum = maximum;
  return result;
}

}  // namespace kv
