// What a run does with a capture: de-interleaving the two channels, the
// deconvolution of each channel by the sequence (two fast Hadamard
// transforms with a fold of the response's tail in between), the alignment
// of both impulses behind a lead, the averaging of the cycles and the
// previews of the impulse window.
//
// Sample values are in units of the 16-bit format: a 16-bit sample as it is,
// a 24-bit sample in its 32-bit container divided by 65,536, so both formats
// read alike.
#pragma once

#include <cstddef>
#include <climits>
#include <cstdint>
#include <string>

#include "measurement/processing/mls_buffers.h"

namespace kv {

constexpr int32_t kMlsCaptureFrames = 263500;
constexpr int32_t kMlsPlayFrames = 268000;
// Interleaved values de-interleaved from a capture (263,499 frames).
constexpr int32_t kDeinterleaveValues = 526998;
constexpr int32_t kMaxDelayValues = 192000;
// The level meter shows a channel's largest magnitude divided by this.
constexpr float kLevelMeterDivisor = 904.0f;
// Frames of the play buffer before the period.
constexpr int32_t kMlsLeadInFrames = 100;
// Longest stretch of exact zeros on one channel, while the other carries the signal, that a
// capture may hold when the channel was already that quiet before it: 100 ms.
constexpr double kSilenceLimitSeconds = 0.1;
// A shorter stretch of exact zeros is a dropout when it starts abruptly: at least this many
// zeros, while the samples just before them reach kDropoutEdgeSteps times the capture's step
// and a quarter of the channel's RMS level. A live signal crosses zero in a sample or two
// unless it moves by less than a step over the whole stretch, and then the samples before it
// are within a step or two of zero.
constexpr int32_t kShortestDropoutFrames = 8;
constexpr float kDropoutEdgeSteps = 16.0f;
// The longest delay between the two channels' arrivals that the silence check of a calibration
// capture waits for: a second.
constexpr double kLongestArrivalSeconds = 1.0;

struct DeinterleaveOptions {
  int32_t format24 = 0;  // 1: 24 valid bits in 32-bit containers
  int32_t delayValues = 0;
  int32_t swapInputs = 0;
  int32_t refSign = 1;
  int32_t inSign = 1;
};

struct LevelPeaks {
  float ref = 0.0f;
  float in = 0.0f;
};

// 2 x trunc(rate x 0.001 x ms), at most 192,000; 0 when the delay read is off.
int32_t DelayOffsetValues(int32_t delayReadOn, float delayReadMs, uint32_t rate);

// Ref[k] and In[k] for the 263,499 frames of the recording, the In value
// `delayValues` values later (the recording holds zeros beyond what was
// recorded); the peaks of both channels over the whole capture.
LevelPeaks DeinterleaveRecording(const uint8_t* recording, const DeinterleaveOptions& options,
                                 float* ref, float* in);

// True when one channel goes silent where its signal should be. Each channel is judged from
// its arrival, its first sample that is not exactly zero, when that comes no more than
// `arrivalFrames` after the other channel's (else from the other's arrival), over `frames`
// frames, no further than the `available` frames both arrays hold: silent when it holds a
// stretch of exact zeros while the other channel, as long after its own arrival, carries the
// signal over most of that stretch, and the stretch is either longer than `limitFrames` or a
// dropout (kShortestDropoutFrames zeros or more right after a loud sample; `step` is the
// capture's smallest step in the arrays' units). The zeros before an arrival are the path's
// delay (a digital loop-back, a far microphone), never silence; two channels without any
// signal are not judged. A signal that fades in (a sweep) shows its first sample that is not
// zero later than it starts, the later the quieter the channel: given the lag the
// deconvolution found (frames the measurement channel comes after the reference), the arrays
// are taken to start where the earlier channel's signal starts, and the later one is judged
// from that lag.
constexpr int32_t kLagFromArrivals = INT32_MIN;
bool ChannelWentSilent(const float* ref, const float* in, int32_t frames, int32_t available,
                       int32_t limitFrames, int32_t arrivalFrames, float step,
                       int32_t lag = kLagFromArrivals);

// The same rule for a capture whose channels are each measured on their own, while a tone plays
// throughout it (the distortion screens; either channel may be left unwired): `channel` is
// judged from its arrival, its first sample that is not exactly zero, over the rest of its
// `frames` values, the tone taken to carry on over all of them: silent when it holds a stretch
// of exact zeros longer than `limitFrames` or a dropout as above. A channel without a sample
// that is not zero is silent when it carried the tone in an earlier capture of the same run
// (`carriedBefore`), and otherwise not judged.
bool ToneChannelWentSilent(const float* channel, int32_t frames, int32_t limitFrames, float step,
                           bool carriedBefore = false);

// Frames from the earlier channel's arrival (its first sample that is not exactly zero, within
// `available`) to the later one's: positive when the measurement channel comes later, negative
// when the reference does, 0 when either channel holds no signal.
int32_t ArrivalLag(const float* ref, const float* in, int32_t available);
// A run's refusal of a lag longer than the `bound` frames its capture holds the signal behind.
std::string LateChannelText(int32_t lag, int32_t bound);
// A run's refusal of a capture that holds no signal on either channel.
inline constexpr const char* kNoSignalText =
    "Neither Channel Carries A Signal\nCheck The Output Level And The Cables And Measure Again";

// Deconvolves channel `c` (L = 2^order - 1): the first pass finds the peak
// index P anywhere in the period, so that a channel as late as the capture
// holds is found (0 when no sample stands out: all zero, or below index 10,
// which no played period can give), the response beyond the
// period is folded onto the head, and the second pass leaves the circular
// cross-correlation with the sequence, divided by L, in c[0..L-1] (zeros up
// to 268,000). Uses the filter and FFT buffers as scratch and leaves the
// FFT buffer's first 268,000 values and the filter buffer's past 2^order
// zero. Returns P.
int32_t DeconvolveChannel(float* c, int32_t order, const MlsWorkBuffers& b);

struct SplProcessOptions {
  int32_t order = 15;
  int32_t cycleCount = 1;
  int32_t cycleCounter = 1;  // this capture's number, 1..cycleCount
  const char* frontWindowText = "6";
  int32_t channelCalibrationMode = 0;
  int32_t scrollOrigin = 0;  // the impulse window's first sample
};

struct SplProcessResult {
  int32_t refPeakIndex = 0;
  int32_t inPeakIndex = 0;
  int32_t lead = 0;
  float inImpulseMaximum = 0.01f;
  // The calibration mode's In channel had no rising zero crossing about its mean: it is shown
  // scaled from the capture's start, not aligned on one (the run says so).
  bool inNotAligned = false;
};
// What a run says of a calibration channel that has no rising zero crossing to align on.
inline constexpr const char* kCalibrationNotAlignedText =
    "The Measurement Channel Has No Rising Zero Crossing\nIt Is Shown From The Start Of The "
    "Capture, Not Aligned On One";

// The In channel of the calibration mode, `values` samples: its mean over the first `period`
// samples (a DC offset) taken out, shifted to start at the first rising zero crossing about
// that mean and divided by 300; the samples shifted in at the end are zeros. `scratch` holds
// `values` samples. False, with the channel scaled but not shifted, when there is no crossing.
bool AlignCalibrationChannel(float* in, float* scratch, int32_t values, int32_t period);

// The lead of the aligned impulses: atol(front window) + 4, at least 10, at
// most the Ref peak index.
int32_t ImpulseLead(const char* frontWindowText, int32_t refPeakIndex);

// The SPL processing of the de-interleaved channels in b.ref and b.in: both
// deconvolved and aligned (50 zeros, then twice the impulse from `lead`
// samples before the Ref peak), the cycle sums in b.refSum and b.inSum
// (divided by the cycle count; the last cycle shows twice their mean, the
// others their own impulse), RawInImpulse, and the previews in slots 20 and
// 21 from `scrollOrigin` (slots 23 and 24 hidden). A capture without an
// impulse leaves both channels zero and both peak indices 0.
SplProcessResult ProcessSplCapture(const SplProcessOptions& options, const MlsWorkBuffers& b);

// Slots 20 and 21 from the channels at `origin` (0.01 x sample, 752 samples),
// shown, with curve pens 17 and 16 of the pen table.
void WriteImpulsePreviews(const float* ref, const float* in, int32_t origin);

}  // namespace kv
