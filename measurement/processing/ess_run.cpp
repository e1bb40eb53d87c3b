/*
 * Measures through the sound card with a sweep or a calibration tone and turns the capture into
 * impulses, peak levels and previews. StartEssRun fills the play block, opens the streams and
 * returns; OnEssCaptureDone, OnEssPlayDone and OnEssStreamProblem carry the run on, with g_run
 * holding its state between the calls. EssRun.busy and WaveIoState.deviceBusy keep a second run
 * out until Finish or AbandonEssRun clears them. A recorded sweep and a loaded capture file both
 * end in ProcessEssCapture, while a text impulse is written straight into the Ref and In blocks.
 * These paths share one set of work blocks, so a new result overwrites the last.
 */
#include "measurement/processing/ess_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "measurement/processing/ess_deconvolution.h"
#include "measurement/processing/ess_sweep.h"
#include "measurement/processing/field_numbers.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_processing.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/processing/page_value_checks.h"
#include "measurement/processing/wave_run.h"
#include "data/side_files_dialogs.h"
#include "numerics/signals.h"
#include "platform/file_io.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/msgbox.h"
#include "store/global_store.h"
#include "store/preferences.h"
#include "store/side_files_state.h"

namespace kv {

EssRunHooks EssRunEvents;

namespace {

// Floats cleared at the head of the Ref and In blocks, and the bound for writes into them by the
// calibration and the text import. A refused capture clears twice as many.
constexpr int32_t kEssRunChannelClear = 536000;

// The state of one device run. StartEssRun resets it as a whole, so problems counted in an earlier
// run cannot refuse a new capture.
struct RunProgress {
  plat::Hwnd page = nullptr;
  EssRunKind kind = EssRunKind::None;
  // Set once OpenWaveRun has succeeded and cleared when the stream completes or is closed. A
  // completion that finds its flag clear is ignored.
  bool captureOut = false;
  bool playOut = false;
  // The sample width the run was started with. The capture is read by this copy, so changing the
  // preference during a run does not alter how its bytes are taken.
  int32_t format24 = 0;
  WaveRunProblems problems;
};
RunProgress g_run;

void Warn(const char* text) {
  plat::MessageBox(plat::FindWindow("Frame"), text, "Kelvanora Message", plat::MbIcon::Warning);
}

void CloseStreams() {
  CloseWaveRunInput();
  CloseWaveRunOutput();
  g_run.captureOut = g_run.playOut = false;
}

// The flags are cleared before the hook is called, so the page already sees the device as free and
// could start another run from within it.
void Finish(plat::Hwnd page) {
  EssRun.busy = 0;
  WaveIoState.deviceBusy = 0;
  if (EssRunEvents.processed != nullptr) EssRunEvents.processed(page);
}

// Rate and length come from EssSettings, so these must be set before the call. Both the play block
// and the sweep copy are rewritten, which keeps the two in step with the current settings.
void GenerateSweep(const EssBlocks& b, int32_t format24) {
  EssSweepSettings s;
  s.rateIndex = EssSettings.rateIndex;
  s.lengthIndex = EssSettings.lengthIndex;
  s.format24 = format24;
  s.level = EssSettings.outputLevel;
  GenerateExponentialSweep(b.play, b.sweepCopy, kEssStartFrequency,
                           EssStopFrequency(EssSettings.rateIndex), s);
}

// The Delay Read setting as a count of interleaved values, two to a frame, which is why the
// callers halve it to get frames. Without a preferences record there is no delay.
int32_t DelayValues() {
  if (PreferencesRecordPtr == nullptr) return 0;
  return DelayOffsetValues(DelayReadOn(*PreferencesRecordPtr), DelayReadMs(*PreferencesRecordPtr),
                           uint32_t(EssRateHz(EssSettings.rateIndex)));
}

// The calibration tone's capture: the two channels' peaks over frames
// 11,500 .. 620,287 (/41000), the traces and the factor.
void ProcessCalibration(const EssBlocks& b, bool sixteenBit) {
  if (sixteenBit) WidenEssCapture(b.capture);
  std::fill_n(b.ref, kEssRunChannelClear, 0.0f);
  std::fill_n(b.in, kEssRunChannelClear, 0.0f);
  const float refGain = float(Preferences.referenceChannelSign);
  const float inGain = float(Preferences.dataChannelSign);
  float refPeak = 0.0f, inPeak = 0.0f;
  // The peaks are taken over the whole capture, but only frames below 536,000 are stored, since
  // the rest would fall outside the cleared part of Ref and In.
  for (int32_t f = 11500; f < kEssCaptureFrames; ++f) {
    int32_t l, r;
    std::memcpy(&l, b.capture + 8 * size_t(f), 4);
    std::memcpy(&r, b.capture + 8 * size_t(f) + 4, 4);
    const float a = float(refGain * (l / 41000.0));
    const float c = float(inGain * (r / 41000.0));
    if (f < kEssRunChannelClear) {
      b.ref[f] = a;
      b.in[f] = c;
    }
    refPeak = std::max(refPeak, std::fabs(a));
    inPeak = std::max(inPeak, std::fabs(c));
  }
  EssRun.refPeakLevel = refPeak;
  EssRun.inPeakLevel = inPeak;
  EssRun.meterScale = 1.0f / 904.0f;
  if (MeasurementCurveSlots != nullptr) {
    MeasurementCurveSlots[20][752] = 0.0f;
    MeasurementCurveSlots[21][752] = 0.0f;
    // Looks for the first reference sample above 4000 so that both traces start at the same point
    // of the tone. Ref is zero below frame 11,500, so a hit lies at 11,500 or later; without one
    // the traces start at 16,384. The last index read is then 16,384 + 749 = 17,133, well inside
    // the blocks.
    int32_t i = 256;
    while (i < 16384 && !(std::fabs(b.ref[i]) > 4000.0f)) ++i;
    for (int32_t j = 0; j < 750; ++j) {
      MeasurementCurveSlots[23][j] = b.ref[i + j] / 512.0f;
      MeasurementCurveSlots[24][j] = b.in[i + j] / 512.0f;
    }
    MeasurementCurveSlots[23][750] = 1.0f;
    MeasurementCurveSlots[24][750] = 1.0f;
  }
  // The factor is the ratio of the channels' peaks: 19,000 on In against 20,000 on Ref gives 0.95.
  // With a silent reference the former factor stays, which also avoids dividing by zero.
  if (refPeak > 0.0f) EssSettings.zinCalibrationFactor = inPeak / refPeak;
}

}  // namespace

bool EssRunUnderWay() {
  return g_run.captureOut || g_run.playOut;
}

EssFileSlots CurrentEssFileSlots() {
  EssFileSlots s;
  s.rateIndex = EssSettings.rateIndex;
  s.lengthIndex = EssSettings.lengthIndex;
  s.format24 = Preferences.sampleWidth != 0 ? 1 : 0;
  s.referenceResistor = float(std::atof(EssSettings.referenceResistorText));
  s.zinCalibrationFactor = EssSettings.zinCalibrationFactor;
  return s;
}

// Every check comes before the first write to g_run or the blocks, so a refused start leaves the
// last result as it was. The busy flags are set only after the streams are open; a failed
// OpenWaveRun therefore needs nothing undone here.
bool StartEssRun(plat::Hwnd page, EssRunKind kind) {
  if (EssRun.busy != 0 || WaveIoState.deviceBusy != 0 || EssRunUnderWay()) return false;
  const EssBlocks b = StoreEssBlocks();
  if (!b.Complete()) {
    Warn(kEssBlocksMissingText);
    return false;
  }
  const bool delayOn = PreferencesRecordPtr != nullptr && DelayReadOn(*PreferencesRecordPtr) != 0;
  if (std::string fault =
          RunValuesFault(MlsSettings.frontWindowText, nullptr, delayOn,
                         delayOn ? DelayReadMs(*PreferencesRecordPtr) : 0.0f);
      !fault.empty()) {
    Warn(fault.c_str());
    return false;
  }
  // The harmonics are cut apart only where their impulses lie a window width apart: the width
  // as every conversion reads it, a whole number of samples.
  if (kind != EssRunKind::Impedance && EssSettings.harmonics != 0)
    if (std::string fault = WindowWidthTextFault(MlsSettings.windowWidthText); !fault.empty()) {
      Warn(fault.c_str());
      return false;
    }
  g_run = RunProgress{};
  g_run.page = page;
  g_run.kind = kind;
  g_run.format24 = Preferences.sampleWidth != 0 ? 1 : 0;
  std::memset(b.capture, 0, kEssCaptureBlockBytes);
  WaveRunRequest q;
  q.page = page;
  q.rate = uint32_t(EssRateHz(EssSettings.rateIndex));
  q.format24 = g_run.format24;
  q.play = b.play;
  q.capture = b.capture;
  if (kind == EssRunKind::Calibration) {
    std::memset(b.play, 0, kEssPlayBytes);
    ToneSettings tone;
    tone.outputLevel = EssSettings.outputLevel;
    tone.sampleFormat = g_run.format24 != 0 ? kSampleFormatPcm24In32 : kSampleFormatPcm16;
    // The index is clamped here because it addresses the table directly, whereas EssRateHz clamps
    // for itself.
    tone.sampleRateText = kEssRateTexts[std::clamp(EssSettings.rateIndex, 0, 2)];
    GenerateSineTone(std::span<std::byte>(reinterpret_cast<std::byte*>(b.play), kEssPlayBytes),
                     1000.0f, 268000, tone, SineTonePhase);
    // The tone's lengths are fixed, whatever the rate. A 24-bit run records 1,054,000 / 8 =
    // 131,750 frames and a 16-bit run 268,000 / 4 = 67,000, both well past frame 11,500, where the
    // peak search begins.
    q.playBytes = g_run.format24 != 0 ? 1072000 : 268000;
    q.captureBytes = g_run.format24 != 0 ? 1054000 : 268000;
  } else {
    GenerateSweep(b, g_run.format24);
    // The recording stops once the frames the deconvolution reads are in;
    // the playback (the sweep, then silence) lasts as long.
    const uint32_t frameBytes = g_run.format24 != 0 ? 8 : 4;
    // At 48 kHz with length index 1 and no delay this is 262,144 frames: 2,097,152 bytes in 24-bit
    // and half that in 16-bit. The playback is cut to the same length, or to the play block when
    // the recording is longer.
    q.captureBytes = frameBytes * uint32_t(EssRecordingFrames(EssSettings.rateIndex,
                                                              EssSettings.lengthIndex,
                                                              DelayValues(), g_run.format24 != 0));
    q.playBytes = std::min(uint32_t(kEssPlayBytes), q.captureBytes);
  }
  if (!OpenWaveRun(q)) return false;
  g_run.captureOut = g_run.playOut = true;
  EssRun.kind = kind;
  EssRun.busy = 1;
  WaveIoState.deviceBusy = 1;
  return true;
}

// Ends the run: playing may finish earlier or be cut off here, but the capture's arrival is what
// leads to processing and to Finish. The header and handle are compared first, so a message from
// another stream or one already closed does nothing.
void OnEssCaptureDone(plat::Hwnd page, plat::LParam header) {
  WaveIoStateRecord& s = WaveIoState;
  if (!g_run.captureOut || reinterpret_cast<const plat::WaveHeader*>(header) != &s.inputHeader1 ||
      s.waveIn == nullptr)
    return;
  g_run.captureOut = false;
  // The byte count is read before the input is closed and limited to the recording part of the
  // block, so the clearing below starts inside it and its length cannot go negative.
  const uint32_t recorded = std::min<uint32_t>(s.inputHeader1.bytesRecorded, kEssCaptureBytes);
  // Nothing of an earlier capture may stand in for what was not recorded.
  std::memset(EssCaptureBuffer + recorded, 0, kEssCaptureBlockBytes - recorded);
  // Problems are collected while the streams are still open and added to those that earlier stream
  // messages left in g_run.
  CollectWaveRunProblems(g_run.problems);
  CloseWaveRunInput();
  // What is still played past the recording is silence nobody records.
  if (g_run.playOut) {
    CloseWaveRunOutput();
    g_run.playOut = false;
  }
  // A capture with lost samples is not processed at all, so the impulses and the driver's curves
  // stay as they were. Finish still runs and frees the device.
  if (g_run.problems.underruns != 0 || g_run.problems.overruns != 0) {
    WarnLostSamples(g_run.problems);
  } else if (g_run.kind == EssRunKind::Calibration) {
    ProcessCalibration(StoreEssBlocks(), g_run.format24 == 0);
  } else {
    ProcessEssCapture(g_run.kind, g_run.format24 == 0);
  }
  Finish(page);
}

// Closes only the output. The busy flags stay set, because the recording may still be running and
// its completion ends the run.
void OnEssPlayDone(plat::Hwnd, plat::LParam header) {
  WaveIoStateRecord& s = WaveIoState;
  if (!g_run.playOut || reinterpret_cast<const plat::WaveHeader*>(header) != &s.outputHeader1 ||
      s.waveOut == nullptr)
    return;
  g_run.playOut = false;
  CollectWaveRunProblems(g_run.problems);
  CloseWaveRunOutput();
}

void OnEssStreamProblem(plat::Hwnd page) {
  if (!EssRunUnderWay()) return;
  CollectWaveRunProblems(g_run.problems);
  if (!WaveRunDeviceLost()) return;  // an underrun or overrun refuses the capture when it arrives
  CloseStreams();
  WarnWaveResult(plat::WaveError::DeviceLost, true);
  Finish(page);
}

// Unlike Finish, this does not call the processed hook, since the page it would report to is being
// destroyed.
void AbandonEssRun() {
  CloseStreams();
  EssRun.busy = 0;
  WaveIoState.deviceBusy = 0;
}

namespace {

// The step of a capture's sample in the channels' units (ScaleEssCapture): a 24-bit sample's
// word shifted down by 8 is one step of 1/205, a 16-bit sample's 256 of them; an impedance run
// divides the word itself by 41,000.
float EssCaptureStep(bool zin, bool sixteenBit) {
  const double word = sixteenBit ? 65536.0 : 256.0;
  return float(zin ? word / 41000.0 : word / 256.0 / 205.0);
}

}  // namespace

// Works in a fixed order: widen, swap, scale, check for silence and lateness, deconvolve, check
// for a channel that fell silent, then store. Widening and swapping change the capture block
// itself, so `sixteenBit` must be false for a capture that already holds 32-bit words. The swap is
// left out for impedance runs.
bool ProcessEssCapture(EssRunKind kind, bool sixteenBit) {
  const EssBlocks b = StoreEssBlocks();
  if (!b.Complete()) return false;
  const bool zin = kind == EssRunKind::Impedance;
  if (sixteenBit) WidenEssCapture(b.capture);
  if (!zin && Preferences.swapCardInputs != 0) SwapEssCaptureChannels(b.capture);
  const float refGain = float(Preferences.referenceChannelSign);
  const float inGain = float(Preferences.dataChannelSign);
  const EssLevels levels = ScaleEssCapture(b.capture, zin, refGain, inGain, b.ref, b.in);
  const int32_t sweep = EssSweepSamples(EssSettings.rateIndex, EssSettings.lengthIndex);
  const double rate = EssRateHz(EssSettings.rateIndex);
  // The measurement channel as the deconvolution reads it, the Delay Read shift later; both
  // channels judged over the frames recorded. A channel may arrive late by what the
  // deconvolution's P points still hold a whole sweep behind.
  const int32_t shift = std::clamp(DelayValues(), 0, kEssMaxDelayValues) / 2;
  const int32_t recorded =
      std::min(EssRecordingFrames(EssSettings.rateIndex, EssSettings.lengthIndex, DelayValues(),
                                  !sixteenBit),
               kEssCaptureFrames);
  // Frames both channels have once In is read `shift` frames later; reading more would run past
  // the recording.
  const int32_t held = recorded - shift;
  // At 48 kHz with length index 1 and no delay, 262,144 points less a sweep of 131,072 leave
  // 131,072 frames of lag. At 96 kHz with length index 2 the recording is the limit: 620,288 -
  // 524,288 = 96,000.
  const int32_t latest =
      std::min(EssDeconvolutionPoints(EssSettings.rateIndex, EssSettings.lengthIndex), held) -
      sweep;
  // Clears the impulses and both flags, so no half-processed or earlier impulse can be taken for
  // this capture's result. The driver's curves are not touched.
  const auto refuse = [&](const std::string& text) {
    std::fill_n(b.ref, 2 * kEssRunChannelClear, 0.0f);
    std::fill_n(b.in, 2 * kEssRunChannelClear, 0.0f);
    EssRun.refImpulseFlag = EssRun.inImpulseFlag = 0;
    Warn(text.c_str());
    return false;
  };
  if (levels.ref == 0.0f && levels.in == 0.0f) return refuse(kNoSignalText);
  // A channel silent throughout is refused before it is deconvolved.
  if (levels.ref == 0.0f || levels.in == 0.0f) return refuse(kMlsSilentChannelText);
  if (const int32_t lag = ArrivalLag(b.ref, b.in + shift, held); std::abs(lag) > latest)
    return refuse(LateChannelText(lag, latest));
  EssRun.refPeakLevel = levels.ref;
  EssRun.inPeakLevel = levels.in;
  EssRun.meterScale = zin ? 1.0f / 904.0f : 0.001f;
  if (!zin && EssSettings.harmonics != 0 && EssHarmonicArrays != nullptr)
    for (int32_t j = 0; j < 6; ++j) std::fill_n(EssHarmonicArrays[j], 1072000, 0.0f);
  EssDeconvolutionOptions o;
  o.kind = kind;
  o.rateIndex = EssSettings.rateIndex;
  o.lengthIndex = EssSettings.lengthIndex;
  o.inGain = inGain;
  o.refGain = refGain;
  o.delayValues = DelayValues();
  o.harmonics = !zin && EssSettings.harmonics != 0;
  o.windowWidth = WholeTextInt(MlsSettings.windowWidthText);
  const EssDeconvolutionResult r = DeconvolveEssCapture(o, b);
  // The sweep fades in, so a channel's first sample that is not zero comes later than its
  // signal, the later the quieter the channel: the silence is judged from where the reference's
  // impulse says its sweep starts and at the lag the impulses lie apart, on the capture's
  // channels scaled anew into the spent spectrum blocks (the impulses stand in Ref and In now).
  ScaleEssCapture(b.capture, zin, refGain, inGain, b.refSpectrum, b.inSpectrum);
  // The peak index is halved to a frame and kept inside the held frames, so at least one frame is
  // left to judge.
  const int32_t start = std::clamp(r.refPeakIndex / 2, 0, held - 1);
  if (ChannelWentSilent(b.refSpectrum + start, b.inSpectrum + shift + start, sweep, held - start,
                        int32_t(kSilenceLimitSeconds * rate), latest,
                        EssCaptureStep(zin, sixteenBit), r.lagFrames))
    return refuse(kMlsSilentChannelText);
  // The driver's curves are replaced only by a capture that was measured.
  if (DriverRecord* d = CurrentDriverRecord; d != nullptr && zin) {
    std::fill_n(d->curves.impedance, 750, 8.0f);
    std::fill_n(d->curves.impedance_phase, 750, 0.0f);
  } else if (d != nullptr) {
    std::fill_n(d->curves.spl_db, 750, 1.0f);
    std::fill_n(d->curves.spl_phase, 750, 0.0f);
  }
  EssRun.refImpulseFlag = r.refFlag;
  EssRun.inImpulseFlag = r.inFlag;
  EssRun.inImpulseMaximum = r.inImpulseMaximum;
  EssRun.harmonicsCut = r.harmonicsCut;
  WriteImpulsePreviews(b.ref, b.in, ImpulseViewState.scrollOrigin);
  // Only a warning: the impulses are already stored, and the capture counts as processed.
  if (r.harmonicWindowTooWide) Warn(kEssHarmonicWindowText);
  return true;
}

// Needs no deconvolution, because the numbers already are an impulse. A single value in Ref stands
// for the reference channel, and its bin is clamped so that the write stays inside the cleared
// range.
void ApplyTextImpulse(const float* values, int32_t count, float inputFactor,
                      float referenceFactor, int32_t bin) {
  const EssBlocks b = StoreEssBlocks();
  if (b.ref == nullptr || b.in == nullptr) return;
  std::fill_n(b.ref, kEssRunChannelClear, 0.0f);
  std::fill_n(b.in, kEssRunChannelClear, 0.0f);
  const float inGain = float(Preferences.dataChannelSign);
  for (int32_t i = 0; i < count && i < kEssRunChannelClear; ++i)
    b.in[i] = values[i] * inGain * inputFactor;
  b.ref[std::clamp(bin, 0, kEssRunChannelClear - 1)] =
      float(Preferences.referenceChannelSign) * referenceFactor;
  EssRun.refImpulseFlag = EssRun.inImpulseFlag = 1;
  EssRun.harmonicsCut = 0;
  float refPeak = 0.0f, inPeak = 0.0f;
  // An import brings at most 256,000 values, so this range covers the whole of In that was filled.
  for (int32_t i = 0; i < 526998; ++i) {
    refPeak = std::max(refPeak, std::fabs(b.ref[i]));
    inPeak = std::max(inPeak, std::fabs(b.in[i]));
  }
  EssRun.refPeakLevel = refPeak;
  EssRun.inPeakLevel = inPeak;
  EssRun.meterScale = 1.0f / 670.0f;
  EssRun.kind = EssRunKind::Spl;
  WriteImpulsePreviews(b.ref, b.in, 0);
}

// The slots are parsed before anything is stored. The settings must then be in place before
// GenerateSweep and ProcessEssCapture, which both take rate and length from EssSettings rather
// than from the file.
bool ApplyEssFile(const uint8_t* bytes, size_t size, EssRunKind kind) {
  EssFileSlots slots;
  if (!ParseEssFile(bytes, size, &slots)) return false;
  const EssBlocks b = StoreEssBlocks();
  if (!b.Complete()) return false;
  std::memset(b.capture, 0, kEssCaptureBlockBytes);
  std::memcpy(b.capture, bytes, kEssFileSlotsOffset);
  EssSettings.rateIndex = slots.rateIndex;
  EssSettings.lengthIndex = slots.lengthIndex;
  FormatFieldNumber("%.2f", double(slots.referenceResistor), EssSettings.referenceResistorText,
                    sizeof EssSettings.referenceResistorText);
  EssSettings.zinCalibrationFactor = slots.zinCalibrationFactor;
  // The file holds 32-bit words whatever it was recorded with.
  GenerateSweep(b, slots.format24);
  EssRun.kind = kind;
  return ProcessEssCapture(kind, false);
}

bool LoadEssCaptureFile(plat::Hwnd owner, const char* path, EssRunKind kind) {
  // ParseEssFile is given the bytes actually read, so a file of the right size that was read short
  // is refused too.
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[kEssFileBytes + 1]);
  const plat::ReadResult r = plat::ReadWholeFile(path, bytes.get(), kEssFileBytes + 1);
  if (r.status != plat::FileStatus::Ok && r.fileSize < 0) {
    plat::MessageBox(owner, path, "Unable To Open", plat::MbIcon::Warning);
    return false;
  }
  EssFileSlots slots;
  std::string fault;
  if (r.fileSize != int64_t(kEssFileBytes) ||
      !ParseEssFile(bytes.get(), r.bytesRead, &slots, &fault)) {
    plat::MessageBox(owner, fault.empty() ? kEssNotRecognizedText : fault.c_str(),
                     "Kelvanora Message", plat::MbIcon::Warning);
    return false;
  }
  if (Preferences.sampleWidth == 0 &&
      plat::MessageBox(owner,
                       "ESS  Is Set To 16bit\n\nThe Saved IR File Is ALWAYS Translated Into "
                       "'24bit in 32bit container' Prior Saving\n\nDo You Wish To Proceed?",
                       "Kelvanora Message", plat::MbIcon::Question,
                       plat::MbButtons::YesNo) != plat::kAnswerYes)
    return false;
  // The slots are parsed again inside; the ones read above serve only to refuse the file, with its
  // reason, before the question is asked.
  ApplyEssFile(bytes.get(), r.bytesRead, kind);
  return true;
}

bool ImportEssTextImpulse(plat::Hwnd owner, const char* path) {
  constexpr size_t kLargest = 16 << 20;
  std::unique_ptr<char[]> text(new char[kLargest]);
  const plat::ReadResult r = plat::ReadWholeFile(path, text.get(), kLargest);
  if (r.fileSize < 0) {
    plat::MessageBox(owner, path, "Unable To Open", plat::MbIcon::Warning);
    return false;
  }
  std::unique_ptr<float[]> values(new float[kTextImpulseMaxValues]);
  std::string fault;
  const int32_t count =
      ScanTextImpulse(text.get(), r.bytesRead, values.get(), kTextImpulseMaxValues, &fault);
  if (!fault.empty()) {
    plat::MessageBox(owner, fault, "Kelvanora Message", plat::MbIcon::Warning);
    return false;
  }
  // The dialog works on this shared record: size and count go in before it opens, and the factors
  // and the bin are read from it afterwards.
  TxtImpulseImportValues.file_length = r.fileSize;
  TxtImpulseImportValues.point_count = count;
  if (RunImportTxtIrDialog(owner) != 1) return false;
  const TxtImpulseImportRecord& v = TxtImpulseImportValues;
  const float inGain = float(Preferences.dataChannelSign) * v.input_factor;
  // Checked before any block is written. A value of 1e30 with a factor of 1e10 gives 1e40, beyond
  // the largest float of about 3.4e38, and refuses the import.
  if (const std::string fault = ScaledTextImpulseFault(values.get(), count, inGain);
      !fault.empty()) {
    plat::MessageBox(owner, fault, "Kelvanora Message", plat::MbIcon::Warning);
    return false;
  }
  ApplyTextImpulse(values.get(), count, v.input_factor, v.reference_factor, v.fft_bin);
  return true;
}

}  // namespace kv
