/*
 * Turns a captured stereo tone into a 750-value record, stores such records as files, and prepares
 * them for the BL/Cas fit. ProcessBlCasCapture computes a result from its arguments;
 * StoreBlCasCapture then publishes it to the meter, the fit's target, BlcCaptureImage, the files
 * and a curve slot. Reference files go the other way: read, checked, placed in BlcCaptureImage,
 * smoothed, then copied to a slot and, for the gain and the fit, to the target. The system gain
 * must be found from the low reference before RunBlCasNonlinearFit or ShowBlCasFit will go on,
 * since both refuse without it.
 */
#include "measurement/processing/blcas_capture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "measurement/processing/blcas_fit.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_processing.h"
#include "numerics/soundcard/level_meter.h"
#include "platform/audio.h"
#include "platform/file_io.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

BlCasRecord BlcCaptureImage{};

namespace {

constexpr float kBlCasCaptureMeterScale = 1.0f / 904.0f;

std::string BlcPath(const char* name) { return std::string(BaseDirectory) + name; }

// Both accepted rates come down to the same 8 kHz (48000 / 6 and 96000 / 12), so a record spans
// the same time at either; 0 marks a rate the capture refuses.
int32_t BlCasDecimationOf(uint32_t rate) { return rate == 48000 ? 6 : rate == 96000 ? 12 : 0; }

float BlCasGainOr(float fallback) {
  return PreferencesRecordPtr != nullptr ? PreferencesRecordPtr->blCasSystemGain : fallback;
}
void SetBlCasGain(float gain) {
  if (PreferencesRecordPtr != nullptr) PreferencesRecordPtr->blCasSystemGain = gain;
}

void FillBlCasSlot(int32_t slot, const BlCasRecord& values) {
  if (BlCasCurves == nullptr) return;
  std::copy(values.begin(), values.end(), BlCasCurves[slot]);
  // Slots hold one word more than the record; the fit functions below set this same word to 1 for
  // the slots they want marked.
  BlCasCurves[slot][kBlCasRecordLength] = 1.0f;
}

// Elements 1..748 of the smoothed record into the fit's target; 0 and 749 keep theirs.
void SetBlCasMeasuredInterior(const BlCasRecord& s) {
  float* target = BlCasMeasuredExcursion();
  if (target == nullptr) return;
  std::copy(s.begin() + 1, s.end() - 1, target + 1);
}

float BlCasInteriorPeak(const BlCasRecord& s) {
  float peak = 0.0f;
  // The two end elements are skipped because SmoothBlCasRecord fills them with copies of their
  // neighbours, and the fit's target does not take them from a smoothed record.
  for (int32_t i = 1; i < kBlCasRecordLength - 1; ++i) peak = std::max(peak, std::fabs(s[size_t(i)]));
  return peak;
}

// A reference whose smoothed record `s` is 0 over the elements the gain and the fit read holds
// no signal: the image read from it goes back to `before`, and its name and
// kBlcSilentReferenceText are shown. True when refused.
bool RefusedSilentReference(const char* name, const BlCasRecord& s, const BlCasRecord& before,
                            const BlCasSink& sink) {
  if (BlCasInteriorPeak(s) > 0.0f) return false;
  BlcCaptureImage = before;
  sink.Warn((std::string(name) + "\n" + kBlcSilentReferenceText).c_str());
  return true;
}

}  // namespace

BlCasCaptureSettings CurrentBlCasCaptureSettings() {
  BlCasCaptureSettings s;
  s.rate = plat::SampleRateOfIndex(std::clamp(Preferences.integerSettings[kBlCasSampleRateIndex], 0, 7));
  s.format24 = Preferences.sampleWidth != 0;
  // Without a preferences record the remaining fields keep the defaults of BlCasCaptureSettings.
  if (const PreferencesRecord* p = PreferencesRecordPtr) {
    s.skipTransitions = p->blCasSkipTransitions.value;
    s.saveLinear = p->blCasSaveLinear == 1;
    s.saveNonlinear = p->blCasSaveNonlinear == 1;
    s.linearVin = p->blCasLinearVin.value;
  }
  return s;
}

BlCasCaptureResult ProcessBlCasCapture(const uint8_t* bytes, size_t size, uint32_t rate,
                                       bool format24, int32_t skipTransitions) {
  BlCasCaptureResult r;
  const int32_t step = BlCasDecimationOf(rate);
  if (step == 0) return r;
  // Unpack, keeping both peaks; the sum of the channels follows.
  const size_t frameBytes = format24 ? 8 : 4;
  // Both channels start at full length and zero, so a capture shorter than the analysed span
  // leaves zeros behind its last whole frame and the decimation below can still index every frame.
  std::vector<float> ch1(kBlCasAnalysedFrames, 0.0f), ch2(kBlCasAnalysedFrames, 0.0f);
  int32_t held = 0;  // the frames the capture holds
  for (int32_t k = 0; k < kBlCasAnalysedFrames; ++k) {
    const size_t at = size_t(k) * frameBytes;
    if (at + frameBytes > size) break;
    if (format24) {
      int32_t w[2];
      std::memcpy(w, bytes + at, sizeof w);
      // Dividing by 65536 brings a 32-bit word to 16-bit units (2^31 becomes 32768), so peaks and
      // record have one scale for both formats.
      ch1[size_t(k)] = float(w[0]) / 65536.0f;
      ch2[size_t(k)] = float(w[1]) / 65536.0f;
    } else {
      int16_t w[2];
      std::memcpy(w, bytes + at, sizeof w);
      ch1[size_t(k)] = w[0];
      ch2[size_t(k)] = w[1];
    }
    r.peak1 = std::max(r.peak1, std::fabs(ch1[size_t(k)]));
    r.peak2 = std::max(r.peak2, std::fabs(ch2[size_t(k)]));
    held = k + 1;
  }
  // Each channel from its arrival, as the measurement pages judge theirs: the tone plays over
  // every frame analysed. A 24-bit sample's step is 1/256 of the 16-bit units.
  const int32_t limit = int32_t(kSilenceLimitSeconds * rate);
  const float sampleStep = format24 ? 1.0f / 256.0f : 1.0f;
  // The check is given the held frames, not the full length, so the zero padding of a short
  // capture is not taken for a channel going silent.
  if (ToneChannelWentSilent(ch1.data(), held, limit, sampleStep) ||
      ToneChannelWentSilent(ch2.data(), held, limit, sampleStep)) {
    r.outcome = BlCasCaptureOutcome::ChannelSilent;
    return r;
  }
  // Plain sample dropping: D[j] is the last sum of its group of `step`. Only the valid values
  // exist; the search and the record never look beyond them.
  const int32_t valid = (kBlCasAnalysedFrames - 1) / step + 1;
  r.validValues = valid;
  std::vector<float> d(static_cast<size_t>(valid), 0.0f);
  for (int32_t j = 0; j < valid; ++j) {
    // With step 6, value 0 comes from frame 5 and value 1 from frame 11; the minimum keeps the
    // last group's index inside the buffers when that group is incomplete.
    const size_t k = size_t(std::min(j * step + step - 1, kBlCasAnalysedFrames - 1));
    d[size_t(j)] = (ch1[k] + ch2[k]) / 150.0f;
  }
  // A rising crossing between two values counts at the index on either side of it (the value
  // at i itself is not looked at).
  int32_t count = 0;
  // The crossing test reads d[i + 1], so i may go no further than valid - 2.
  const int32_t last = std::min(kBlCasDecimatedLimit - 1, valid - 2);
  for (int32_t i = 1; i <= last; ++i) {
    const float before = d[size_t(i - 1)], after = d[size_t(i + 1)];
    // One crossing can therefore count twice: for -2, -1, 1, 2 it counts at i = 1 and again at i =
    // 2. A skip of 0 starts the record at index 0, a skip of 1 at index 1, and a skip of 2 passes
    // over this crossing altogether. With an exact 0 in between, as in -1, 0, 1, it counts once.
    if (before < 0.0f && after > 0.0f && after > before && ++count > skipTransitions) {
      // The start is accepted when a whole record fits behind it. The search ends either way,
      // since a later crossing would leave even less room, and a start left negative becomes
      // NoStart.
      if (i - 1 + kBlCasRecordLength <= valid) r.start = i - 1;
      break;
    }
  }
  if (r.start < 0) {
    r.outcome = BlCasCaptureOutcome::NoStart;
    return r;
  }
  std::snprintf(r.caption, sizeof r.caption, "I = %d, False_T = %d", r.start, skipTransitions);
  for (int32_t k = 0; k < kBlCasRecordLength; ++k)
    r.record[size_t(k)] = d[size_t(r.start + k)] * 0.5f;
  r.outcome = BlCasCaptureOutcome::Recorded;
  return r;
}

bool StoreBlCasCapture(const BlCasCaptureResult& result, const BlCasCaptureSettings& settings,
                       plat::Hwnd screen, plat::Hwnd meter, const BlCasSink& sink) {
  if (result.outcome == BlCasCaptureOutcome::RateRefused) {
    sink.Warn(kBlCasRateText);
    return false;
  }
  // Painted before the silence and start checks, so the user sees the levels of a refused capture
  // too; a refused rate returns earlier because it has no peaks.
  if (meter != nullptr)
    PaintLevelMeter(meter, result.peak1 * kBlCasCaptureMeterScale,
                    result.peak2 * kBlCasCaptureMeterScale);
  if (result.outcome == BlCasCaptureOutcome::ChannelSilent) {
    sink.Warn(kMlsSilentChannelText);
    return false;
  }
  if (result.outcome == BlCasCaptureOutcome::NoStart) {
    sink.Warn(kBlCasNoStartText);
    return false;
  }
  if (screen != nullptr) plat::SetWindowText(screen, result.caption);
  // The raw record goes in whole, ends included, whereas SetBlCasMeasuredInterior leaves elements
  // 0 and 749 alone.
  if (float* target = BlCasMeasuredExcursion())
    std::copy(result.record.begin(), result.record.end(), target);
  BlcCaptureImage = result.record;
  // A failed write only warns with the file's name; the capture still counts as stored and the
  // function returns true.
  if (settings.saveLinear && !WriteBlcFile(kBlCasLowTestFile, BlcCaptureImage))
    sink.Warn(kBlCasLowTestFile);
  if (settings.saveNonlinear && !WriteBlcFile(kBlCasHighTestFile, BlcCaptureImage))
    sink.Warn(kBlCasHighTestFile);
  FillBlCasSlot(kBlCasCaptureSlot, result.record);
  if (sink.fitStatus) sink.fitStatus(1, 0);
  return true;
}

bool DecodeBlcFile(const uint8_t* bytes, size_t size, BlCasRecord& out) {
  if (bytes == nullptr || size != kBlcFileBytes) return false;
  // Decoding goes into a local record, so `out` keeps its contents if any value turns out to be
  // infinite or NaN.
  BlCasRecord r;
  for (size_t k = 0; k < r.size(); ++k) {
    const uint8_t* b = bytes + 4 * k;
    const uint32_t u = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                       uint32_t(b[3]) << 24;
    r[k] = std::bit_cast<float>(u);
    if (!std::isfinite(r[k])) return false;
  }
  out = r;
  return true;
}

int32_t BlcSampleOutOfRange(const BlCasRecord& record) {
  // The negated comparison also catches a NaN, which would slip through a plain test for greater
  // than the limit.
  for (size_t k = 0; k < record.size(); ++k)
    if (!(std::fabs(record[k]) <= kBlcRecordLimit)) return int32_t(k);
  return -1;
}

std::string BlcSampleRangeText(const BlCasRecord& record, int32_t sample) {
  char text[96];
  std::snprintf(text, sizeof text, "Sample %d (%g) Out Of Range (%.2f .. %.2f)", sample,
                double(record[size_t(std::clamp(sample, 0, kBlCasRecordLength - 1))]),
                -double(kBlcRecordLimit), double(kBlcRecordLimit));
  return text;
}

std::string BlCasGainRangeText(float gain) {
  char text[80];
  std::snprintf(text, sizeof text, "System Gain %g Out Of Range (0 .. %g)", double(gain),
                double(kBlCasGainLimit));
  return text;
}

void EncodeBlcFile(const BlCasRecord& record, uint8_t* out) {
  for (size_t k = 0; k < record.size(); ++k) {
    const uint32_t u = std::bit_cast<uint32_t>(record[k]);
    // Lowest byte first whatever the machine's own order, matching DecodeBlcFile: 1.0f
    // (0x3F800000) is written as 00 00 80 3F.
    for (int32_t b = 0; b < 4; ++b) out[4 * k + size_t(b)] = uint8_t(u >> (8 * b));
  }
}

bool WriteBlcFile(const char* name, const BlCasRecord& record) {
  uint8_t bytes[kBlcFileBytes];
  EncodeBlcFile(record, bytes);
  return plat::WriteWholeFileAtomic(BlcPath(name).c_str(), bytes, sizeof bytes) ==
         plat::FileStatus::Ok;
}

bool ReadBlcReference(const char* name, const BlCasSink& sink) {
  uint8_t bytes[kBlcFileBytes + 1];
  const plat::ReadResult read = plat::ReadWholeFile(BlcPath(name).c_str(), bytes, sizeof bytes);
  if (read.status != plat::FileStatus::Ok) {
    sink.Warn(name);
    return false;
  }
  BlCasRecord r;
  // The file's own size is tested as well as the bytes read, because the buffer takes at most one
  // byte more than a valid file.
  if (read.fileSize != int64_t(kBlcFileBytes) || !DecodeBlcFile(bytes, read.bytesRead, r)) {
    sink.Warn((std::string(name) + "\n" + kBlcNotRecognizedText).c_str());
    return false;
  }
  if (const int32_t sample = BlcSampleOutOfRange(r); sample >= 0) {
    sink.Warn((std::string(name) + "\n" + BlcSampleRangeText(r, sample)).c_str());
    return false;
  }
  // Replaced after all checks have passed, so a missing, malformed or out-of-range file leaves the
  // previous image in place.
  BlcCaptureImage = r;
  return true;
}

BlCasRecord SmoothBlCasRecord(const BlCasRecord& image) {
  BlCasRecord s{};
  // Summed in double: three values near the float range's end must not sum to infinity.
  for (size_t i = 1; i + 1 < image.size(); ++i)
    s[i] = float((double(image[i - 1]) + image[i] + image[i + 1]) / 3.0);
  // The ends have one neighbour each and take the adjacent mean: an image starting 0, 3, 6 gives
  // s[1] = 3 and s[0] = 3.
  s.front() = s[1];
  s.back() = s[s.size() - 2];
  return s;
}

bool ShowBlCasReference(bool high, const BlCasSink& sink) {
  if (!ReadBlcReference(high ? kBlCasHighReferenceFile : kBlCasLowReferenceFile, sink))
    return false;
  // The slot gets the smoothed curve while BlcCaptureImage keeps the values as read; the fit's
  // target is not changed here.
  FillBlCasSlot(high ? kBlCasHighSlot : kBlCasLowSlot, SmoothBlCasRecord(BlcCaptureImage));
  if (sink.fitStatus) sink.fitStatus(1, 0);
  return true;
}

bool BlCasLinearModelRecord(const BlCasSink& sink, double vin, BlCasRecord& out) {
  BlCasDriver d;
  BlCasRunSettings settings;
  double dt = 0.0;
  if (PrepareBlCasRun(sink, 344.0, d, settings, dt) != 0) return false;
  const double f = BlCasToneFrequency != nullptr ? BlCasToneFrequency() : 1000.0;
  // The fit's free-air model with all eight terms 0: BL and Cas at their nominal values.
  BlCasMotor motor;
  motor.terms.model = 2;
  motor.terms.blCas = BlCasModelTerms{};
  motor.bl0 = float(d.bl);
  motor.cas0 = float(d.c0);
  motor.withBl = motor.withCas = true;
  // Minus infinity switches the BL floor off, as no finite value lies below it; Cas keeps the
  // fit's floor.
  motor.blFloor = -std::numeric_limits<double>::infinity();
  motor.casFloor = kBlCasFitCasFloor;
  const BlCasIntegrator run(d, motor, vin, f, dt);
  float record[kBlCasRecordSteps];
  // When the run fails, `out` is left unwritten, so callers must test the return value before
  // reading the model.
  if (!RecordBlCasRun(run, 1.0, kBlCasFitVelocityLimit, record)) {
    sink.Warn(kReduceTimeStepText);
    return false;
  }
  AlignBlCasTrial(record, out.data());
  return true;
}

bool FindBlCasSystemGain(const BlCasSink& sink) {
  const BlCasCaptureSettings settings = CurrentBlCasCaptureSettings();
  // Written as a negation so that a NaN voltage is refused together with zero and negative ones.
  // The stored gain is cleared as well, which blocks the fit until a valid voltage is given.
  if (!(settings.linearVin > 0.0f)) {
    SetBlCasGain(kBlCasGainUndetermined);
    sink.Warn(kBlCasLinearVinText);
    return false;
  }
  // Saved first because ReadBlcReference overwrites the image, and the two refusals below have to
  // put it back.
  const BlCasRecord before = BlcCaptureImage;
  if (!ReadBlcReference(kBlCasLowReferenceFile, sink)) return false;
  const BlCasRecord s = SmoothBlCasRecord(BlcCaptureImage);
  if (RefusedSilentReference(kBlCasLowReferenceFile, s, before, sink)) return false;
  BlCasRecord model;
  const bool modelled = BlCasLinearModelRecord(sink, settings.linearVin, model);
  const float modelPeak = modelled ? BlCasInteriorPeak(model) : 0.0f;
  // Measured peak over model peak, both without the end elements: 0.6 against 0.3 gives a gain of
  // 2. A failed or all-zero model avoids the division and leaves the gain undetermined.
  const float gain = modelPeak > 0.0f ? BlCasInteriorPeak(s) / modelPeak : kBlCasGainUndetermined;
  if (modelled && modelPeak > 0.0f && !(gain <= kBlCasGainLimit)) {
    // A gain the fit would refuse: the record, the target, the slot and the gain stay.
    BlcCaptureImage = before;
    sink.Warn(BlCasGainRangeText(gain).c_str());
    return false;
  }
  // Reached even when no model could be computed: the reference is still shown and set as the
  // target, and the return value tells whether the gain is usable.
  SetBlCasMeasuredInterior(s);
  FillBlCasSlot(kBlCasGainSlot, s);
  SetBlCasGain(std::isfinite(gain) ? gain : kBlCasGainUndetermined);
  if (sink.fitStatus) sink.fitStatus(1, 0);
  return BlCasGainDetermined();
}

bool LoadBlCasFitReference(const BlCasSink& sink) {
  const BlCasRecord before = BlcCaptureImage;
  if (!ReadBlcReference(kBlCasHighReferenceFile, sink)) return false;
  const BlCasRecord s = SmoothBlCasRecord(BlcCaptureImage);
  if (RefusedSilentReference(kBlCasHighReferenceFile, s, before, sink)) return false;
  SetBlCasMeasuredInterior(s);
  FillBlCasSlot(kBlCasHighSlot, s);
  return true;
}

bool BlCasGainDetermined() {
  const float gain = BlCasGainOr(kBlCasGainUndetermined);
  // Both comparisons fail for a NaN, so a damaged preference value counts as undetermined.
  return gain > 0.0f && gain <= kBlCasGainLimit;
}

bool RunBlCasNonlinearFit(const BlCasSink& sink, BlCasModelFit& fit) {
  if (!BlCasGainDetermined()) {
    sink.Warn(kBlCasNoGainText);
    return false;
  }
  // The target has to hold the high reference before the fit runs, because FitBlCasModel is not
  // handed the record.
  if (!LoadBlCasFitReference(sink)) return false;
  // Resets the model so that the terms of an earlier fit are not carried into this one.
  SetBlCasModel(kBlCasClearTerms);
  if (BlCasCurves != nullptr) BlCasCurves[kBlCasFitSlot][kBlCasRecordLength] = 1.0f;
  // `fit` is filled even when the fit fails; after either earlier return it keeps what the caller
  // had in it.
  fit = FitBlCasModel(sink);
  return fit.failed == 0;
}

bool ShowBlCasFit(const BlCasSink& sink) {
  if (!BlCasGainDetermined()) {
    sink.Warn(kBlCasNoGainText);
    return false;
  }
  if (BlCasCurves != nullptr) {
    BlCasCurves[kBlCasHighSlot][kBlCasRecordLength] = 1.0f;
    BlCasCurves[kBlCasFitSlot][kBlCasRecordLength] = 1.0f;
  }
  // Works with the terms already in the model and runs no new fit; the pair must be set before the
  // error computation that follows.
  const BlCasModelTerms terms = BlCasModel();
  BlCasFitPair()[0] = terms.as;
  BlCasFitPair()[1] = terms.bs;
  return ComputeBlCasFitError(sink, 0, 1) == 0;
}

}  // namespace kv
