#include "measurement/processing/mls_cycle.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "measurement/processing/mls_buffers.h"
#include "measurement/processing/mls_impedance.h"
#include "measurement/processing/mls_import.h"
#include "measurement/processing/mls_processing.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/processing/page_value_checks.h"
#include "measurement/processing/wave_run.h"
#include "numerics/mls.h"
#include "numerics/signals.h"
#include "numerics/soundcard/sound_card.h"
#include "numerics/time_windows.h"
#include "platform/msgbox.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

MlsCycleHooks MlsCycle;

namespace {

constexpr const char* kMlsCycleTitle = "Kelvanora Message";
constexpr uint32_t kMlsPlayBytes16 = 1072000;
constexpr uint32_t kMlsCaptureBytes16 = 1054000;

// The run under way: which completions are still out, and what went wrong.
struct MlsRunProgress {
  plat::Hwnd page = nullptr;
  bool captureOut = false;
  bool playOut = false;
  bool refused = false;  // the capture was not stored
  uint32_t underruns = 0;
  uint32_t overruns = 0;
  int32_t format24 = 0;
};
MlsRunProgress g_mlsRun;
// A start asked for while only the last cycle's playback was still out (its capture already
// processed): made as soon as that playback has ended and its device is closed.
struct PendingMlsStart {
  bool set = false;
  plat::Hwnd page = nullptr;
  MlsRunKind kind = MlsRunKind::Spl;
  bool fromButton = false;
};
PendingMlsStart g_pendingStart;
uint8_t* g_mlsRecording = nullptr;
char g_mlsSequenceTitle[128];
// FFT work areas of the pre-emphasis filter, taken when first needed.
std::vector<int32_t> g_mlsFftIp;
std::vector<float> g_mlsFftW;

plat::Hwnd MlsFrame() {
  return plat::FindWindow("Frame");
}

void MlsWarn(const std::string& text) {
  plat::MessageBox(MlsFrame(), text, kMlsCycleTitle, plat::MbIcon::Warning);
}

// Closes the streams of this run that are open, without messages.
void CloseMlsStreams() {
  CloseWaveRunInput();
  CloseWaveRunOutput();
  g_mlsRun.captureOut = g_mlsRun.playOut = false;
}

// Counts the stream problems of both open streams.
void CollectMlsProblems() {
  WaveRunProblems p{g_mlsRun.underruns, g_mlsRun.overruns};
  CollectWaveRunProblems(p);
  g_mlsRun.underruns = p.underruns;
  g_mlsRun.overruns = p.overruns;
}

bool GenerateMlsSignal(MlsRunKind kind, const MlsWorkBuffers& b, int32_t format24) {
  const int32_t order = MlsOrderOf(MlsSettings);
  char rateText[16];
  std::snprintf(rateText, sizeof rateText, "%u", MlsRateHz(MlsSettings));
  if (kind == MlsRunKind::Calibration) {
    ToneSettings tone;
    tone.outputLevel = MlsSettings.outputLevel;
    tone.sampleFormat = format24 != 0 ? kSampleFormatPcm24In32 : kSampleFormatPcm16;
    tone.sampleRateText = rateText;
    GenerateSineTone(std::span<std::byte>(reinterpret_cast<std::byte*>(b.play), kPlayBufferBytes),
                     1000.0f, 268000, tone, SineTonePhase);
    return true;
  }
  MlsSignalSettings settings;
  settings.outputLevel = MlsSettings.outputLevel;
  settings.sampleFormat = format24 != 0 ? kSampleFormatPcm24In32 : kSampleFormatPcm16;
  settings.leadInText = "200";  // 100 frames before the period
  settings.sampleRateText = rateText;
  settings.preEmphasisCornerText = MlsSettings.preEmphasisText;
  settings.preEmphasisBothChannels = MlsSettings.bothChannels;
  MlsBuffers buffers{std::span<int32_t>(b.bitArray, 2144000),
                     std::span<int32_t>(b.inputTags, kMlsTableValues),
                     std::span<int32_t>(b.outputTags, kMlsTableValues),
                     std::span<std::byte>(reinterpret_cast<std::byte*>(b.play), kPlayBufferBytes),
                     std::span<char>(g_mlsSequenceTitle)};
  // Without pre-emphasis the whole period is played: a period with a silent
  // end no longer correlates to a single peak.
  if (kind == MlsRunKind::Impedance || !(TextToDouble(MlsSettings.preEmphasisText) > 0.0))
    return GenerateMlsSequence(order, settings, buffers) == 0;
  const size_t n = size_t(1) << order;
  if (g_mlsFftIp.size() < 2 + n) {
    g_mlsFftIp.assign(2 + n, 0);
    g_mlsFftW.assign(n, 0.0f);
  }
  if (b.preEmphasis[0] == nullptr) return false;
  PreEmphasisBuffers work{std::span<float>(b.filterWork, kMlsChannelValues),
                          std::span<float>(b.preEmphasis[0], 524288),
                          std::span<float>(b.preEmphasis[1], 524288),
                          std::span<float>(b.preEmphasis[2], 524288),
                          std::span<float>(b.timeWindowIn, kMlsChannelValues),
                          g_mlsFftIp.data(),
                          g_mlsFftW.data()};
  return GeneratePreEmphasisedMls(order, settings, buffers, work) == 0;
}

void RegenerateMlsTimeWindow(const MlsWorkBuffers& b) {
  TimeWindowSettings w;
  w.type = MlsSettings.windowType;
  w.windowLengthText = MlsSettings.windowWidthText;
  w.preWindowLengthText = MlsSettings.frontWindowText;
  w.preWindowOn = MlsSettings.frontWindowOn;
  w.mlsOrder = MlsOrderOf(MlsSettings);
  TimeWindowPoints = int64_t(1) << w.mlsOrder;
  GenerateTimeWindow(w, std::span<float>(b.timeWindowRef, kMlsChannelValues),
                     std::span<float>(b.timeWindowIn, kMlsChannelValues));
}

// A refused capture leaves no impulse: the conversions ask for a new run.
void ForgetMlsImpulses() {
  MlsRun.refPeakIndex = 0;
  MlsRun.inPeakIndex = 0;
}

// Processes the recording of a finished capture; false when it was refused.
bool ProcessMlsRecording(const MlsWorkBuffers& b, int32_t cycleCount) {
  std::fill_n(b.ref, 2 * kMlsTableValues, 0.0f);
  std::fill_n(b.in, 2 * kMlsTableValues, 0.0f);
  const size_t bytes = g_mlsRun.format24 != 0 ? 2 * kMlsCaptureBytes16 : kMlsCaptureBytes16;
  std::memcpy(b.savedRecording, g_mlsRecording, bytes);
  const uint32_t rate = MlsRateHz(MlsSettings);
  DeinterleaveOptions o;
  o.format24 = g_mlsRun.format24;
  o.delayValues = PreferencesRecordPtr != nullptr
                      ? DelayOffsetValues(DelayReadOn(*PreferencesRecordPtr),
                                          DelayReadMs(*PreferencesRecordPtr), rate)
                      : 0;
  o.swapInputs = Preferences.swapCardInputs;
  o.refSign = Preferences.referenceChannelSign;
  o.inSign = Preferences.dataChannelSign;
  const LevelPeaks peaks = DeinterleaveRecording(g_mlsRecording, o, b.ref, b.in);
  MlsRun.refPeakLevel = peaks.ref;
  MlsRun.inPeakLevel = peaks.in;
  // Only the played period carries the signal on both channels (without pre-emphasis the
  // period's last frames are played silent).
  const int32_t held = kDeinterleaveValues / 2 - kMlsLeadInFrames;
  const bool calibration = MlsRun.calibrationRunFlag != 0;
  const int32_t length = (1 << MlsOrderOf(MlsSettings)) - 1;
  const bool plain = MlsRun.zinRunFlag != 0 || !(TextToDouble(MlsSettings.preEmphasisText) > 0.0);
  const int32_t silentTail =
      g_mlsRun.format24 != 0 ? kMlsSilentTailFrames24 : kMlsSilentTailFrames16;
  const int32_t period = calibration ? held : length - (plain ? silentTail : 0);
  // A channel may arrive late by what the capture still holds a whole period behind, and by less
  // than the period, which would fold the impulse onto an earlier sample.
  const int32_t latest = calibration ? int32_t(kLongestArrivalSeconds * rate)
                                     : std::min(held - length, length - 1);
  const float* ref = b.ref + kMlsLeadInFrames;
  const float* in = b.in + kMlsLeadInFrames;
  const auto refuse = [&](const std::string& text) {
    std::fill_n(b.ref, 2 * kMlsTableValues, 0.0f);
    std::fill_n(b.in, 2 * kMlsTableValues, 0.0f);
    MlsWarn(text);
    return false;
  };
  if (!calibration && peaks.ref == 0.0f && peaks.in == 0.0f) return refuse(kNoSignalText);
  if (const int32_t lag = ArrivalLag(ref, in, held); !calibration && std::abs(lag) > latest)
    return refuse(LateChannelText(lag, latest));
  // A 24-bit sample's step is 1/256 of the 16-bit scale the channels are in.
  const float step = g_mlsRun.format24 != 0 ? 1.0f / 256.0f : 1.0f;
  if (ChannelWentSilent(ref, in, period, held, int32_t(kSilenceLimitSeconds * rate), latest, step))
    return refuse(kMlsSilentChannelText);
  if (MlsRun.splRunFlag != 0) {
    // The driver's measured curve is replaced only by a capture that arrived.
    if (CurrentDriverRecord != nullptr) {
      std::fill(std::begin(CurrentDriverRecord->curves.spl_db),
                std::end(CurrentDriverRecord->curves.spl_db), 1.0f);
      std::fill(std::begin(CurrentDriverRecord->curves.spl_phase),
                std::end(CurrentDriverRecord->curves.spl_phase), 0.0f);
    }
    SplProcessOptions opt;
    opt.order = MlsOrderOf(MlsSettings);
    opt.cycleCount = cycleCount;
    opt.cycleCounter = MlsRun.cycleCounter;
    opt.frontWindowText = MlsSettings.frontWindowText;
    opt.channelCalibrationMode = MlsSettings.channelCalibrationMode;
    opt.scrollOrigin = ImpulseViewState.scrollOrigin;
    const SplProcessResult r = ProcessSplCapture(opt, b);
    MlsRun.refPeakIndex = r.refPeakIndex;
    MlsRun.inPeakIndex = r.inPeakIndex;
    MlsRun.inImpulseMaximum = r.inImpulseMaximum;
    RegenerateMlsTimeWindow(b);
    if (r.inNotAligned) MlsWarn(kCalibrationNotAlignedText);
  }
  if (MlsRun.zinRunFlag != 0) {
    const ZinProcessResult r = ProcessZinCapture(
        MlsOrderOf(MlsSettings), cycleCount, MlsRun.cycleCounter, ImpulseViewState.scrollOrigin, b);
    MlsRun.refPeakIndex = r.refPeakIndex;
    MlsRun.inPeakIndex = r.inPeakIndex;
    RegenerateMlsTimeWindow(b);
  }
  if (MlsRun.calibrationRunFlag != 0) EvaluateCalibrationCapture(b);
  return true;
}

// Both completions are in: the next cycle, the automatic conversion or the end.
void DecideNextMlsStep() {
  plat::Hwnd page = g_mlsRun.page;
  if (g_mlsRun.refused || MlsCycle.singleCycle != 0) return;
  if (PreferencesRecordPtr != nullptr && DelayReadOn(*PreferencesRecordPtr) != 0) return;
  if (MlsSettings.autoRun != 0 && MlsRun.splRunFlag != 0) {
    if (MlsCycle.autoConvert != nullptr) MlsCycle.autoConvert(page);
    return;
  }
  if (MlsRun.cycleCounter < MlsSettings.cycleCount && MlsRun.splRunFlag != 0) {
    StartMlsRun(page, MlsRunKind::Spl, false);
  } else if (MlsRun.cycleCounter < MlsSettings.cycleCount && MlsRun.zinRunFlag != 0) {
    StartMlsRun(page, MlsRunKind::Impedance, false);
  }
}

bool IsMlsHeader(plat::LParam header, const plat::WaveHeader& h) {
  return reinterpret_cast<const plat::WaveHeader*>(header) == &h;
}

}  // namespace

bool ProcessStoredRecording(plat::Hwnd page, const uint8_t* recording, size_t bytes,
                            int32_t format24) {
  const MlsWorkBuffers b = StoreMlsBuffers();
  if (!b.Complete() || g_mlsRecording == nullptr || bytes > kRecordingBytes) return false;
  // The sequence's tables of the file's order.
  if (!GenerateMlsSignal(MlsRunKind::Impedance, b, format24)) return false;
  std::memcpy(g_mlsRecording, recording, bytes);
  std::memset(g_mlsRecording + bytes, 0, kRecordingBytes - bytes);
  g_mlsRun = MlsRunProgress{};
  g_mlsRun.page = page;
  g_mlsRun.format24 = format24;
  MlsRun.cycleCounter = 1;
  const bool processed = ProcessMlsRecording(b, 1);
  if (!processed) ForgetMlsImpulses();
  // Both formats reach the buffers on the 16-bit scale (24-bit samples after the 1/65,536
  // scaling), as a live capture does: the meter reads them against the same full scale.
  MlsRun.meterDivisor = kLevelMeterDivisor;
  if (MlsCycle.processed != nullptr) MlsCycle.processed(page);
  return processed;
}

void SetMlsRecordingBuffer(uint8_t* recording) {
  g_mlsRecording = recording;
}

bool MlsDeviceBusy() {
  return WaveIoState.deviceBusy != 0;
}

bool MlsRunUnderWay() {
  return g_mlsRun.captureOut || g_mlsRun.playOut;
}

bool MlsCaptureRefused() {
  return g_mlsRun.refused;
}

bool StartMlsRun(plat::Hwnd page, MlsRunKind kind, bool fromButton) {
  if (kind == MlsRunKind::Spl && MlsSettings.autoRun != 0 && MlsCycle.singleCycle == 0) {
    MlsSettings.cycleCount = 1;
    MlsSettings.useSavedBuffer = 0;
    if (MlsCycle.settingsChanged != nullptr) MlsCycle.settingsChanged(page);
  }
  // The playback runs a little longer than the capture: a start right after a processed
  // cycle waits for the old output's end instead of being refused.
  if (WaveIoState.deviceBusy == 0 && !g_mlsRun.captureOut && g_mlsRun.playOut) {
    g_pendingStart = {true, page, kind, fromButton};
    return true;
  }
  if (WaveIoState.deviceBusy != 0 || g_mlsRun.captureOut || g_mlsRun.playOut) {
    MlsWarn(kMlsBusyText);
    return false;
  }
  const MlsWorkBuffers b = StoreMlsBuffers();
  if (!b.Complete() || g_mlsRecording == nullptr) {
    MlsWarn(kMlsNoBuffersText);
    return false;
  }
  const bool delayOn = PreferencesRecordPtr != nullptr && DelayReadOn(*PreferencesRecordPtr) != 0;
  if (std::string fault = RunValuesFault(
          MlsSettings.frontWindowText,
          kind == MlsRunKind::Spl ? MlsSettings.preEmphasisText : nullptr, delayOn,
          delayOn ? DelayReadMs(*PreferencesRecordPtr) : 0.0f);
      !fault.empty()) {
    MlsWarn(fault);
    return false;
  }
  if (kind != MlsRunKind::Calibration && MlsSettings.useSavedBuffer != 0) {
    // A run from a file: one cycle, its sums anew; no device opens.
    MlsRun.cycleCounter = 0;
    std::fill_n(b.refSum, kMlsTableValues, 0.0f);
    std::fill_n(b.inSum, kMlsTableValues, 0.0f);
    MlsRun.splRunFlag = kind == MlsRunKind::Spl ? 1 : 0;
    MlsRun.zinRunFlag = kind == MlsRunKind::Impedance ? 1 : 0;
    MlsRun.calibrationRunFlag = 0;
    RunMlsFromSavedBuffer(page, kind);
    return false;
  }
  if (fromButton) {
    MlsRun.cycleCounter = 0;
    if (kind != MlsRunKind::Calibration) {
      std::fill_n(b.refSum, kMlsTableValues, 0.0f);
      std::fill_n(b.inSum, kMlsTableValues, 0.0f);
    }
  }
  MlsRun.splRunFlag = kind == MlsRunKind::Spl ? 1 : 0;
  MlsRun.zinRunFlag = kind == MlsRunKind::Impedance ? 1 : 0;
  MlsRun.calibrationRunFlag = kind == MlsRunKind::Calibration ? 1 : 0;
  for (float* block : {b.filterWork, b.fftWork, b.timeWindowRef, b.timeWindowIn})
    std::fill_n(block, 2 * kMlsTableValues, 0.0f);
  std::memset(b.play, 0, 2 * kMlsPlayBytes16);
  if (kind == MlsRunKind::Calibration) {
    std::fill_n(b.ref, 2 * kMlsTableValues, 0.0f);
    std::fill_n(b.in, 2 * kMlsTableValues, 0.0f);
  }

  g_mlsRun = MlsRunProgress{};
  g_mlsRun.page = page;
  g_mlsRun.format24 = Preferences.sampleWidth != 0 ? 1 : 0;
  if (!GenerateMlsSignal(kind, b, g_mlsRun.format24)) {
    MlsWarn(kMlsNoSignalText);
    return false;
  }

  const uint32_t scale = g_mlsRun.format24 != 0 ? 2 : 1;
  WaveRunRequest q;
  q.page = page;
  q.rate = MlsRateHz(MlsSettings);
  q.format24 = g_mlsRun.format24;
  q.play = b.play;
  q.playBytes = kMlsPlayBytes16 * scale;
  q.capture = b.capture;
  // The calibration run records 1,054,000 bytes in both formats.
  q.captureBytes =
      kind == MlsRunKind::Calibration ? kMlsCaptureBytes16 : kMlsCaptureBytes16 * scale;
  q.addBufferSuffix = kind == MlsRunKind::Calibration && g_mlsRun.format24 != 0 ? "" : " 7";
  if (!OpenWaveRun(q)) return false;
  g_mlsRun.captureOut = true;
  g_mlsRun.playOut = true;
  WaveIoState.deviceBusy = 1;
  return true;
}

void OnMlsCaptureDone(plat::Hwnd page, plat::LParam header) {
  WaveIoStateRecord& s = WaveIoState;
  if (!g_mlsRun.captureOut || !IsMlsHeader(header, s.inputHeader1) || s.waveIn == nullptr) return;
  g_mlsRun.captureOut = false;
  MlsRun.cycleCounter += 1;
  const uint32_t recorded = std::min<uint32_t>(s.inputHeader1.bytesRecorded, kRecordingBytes);
  if (g_mlsRecording != nullptr) {
    std::memcpy(g_mlsRecording, s.inputHeader1.data, recorded);
    // Nothing of an earlier capture may stand in for what was not recorded.
    std::memset(g_mlsRecording + recorded, 0, kRecordingBytes - recorded);
  }
  CollectMlsProblems();
  CloseWaveRunInput();

  if (g_mlsRun.underruns != 0 || g_mlsRun.overruns != 0) {
    g_mlsRun.refused = true;
    ForgetMlsImpulses();
    s.deviceBusy = 0;
    WarnLostSamples({g_mlsRun.underruns, g_mlsRun.overruns});
    if (MlsCycle.failed != nullptr) MlsCycle.failed(page);
  } else if (g_mlsRecording != nullptr) {
    const MlsWorkBuffers b = StoreMlsBuffers();
    g_mlsRun.refused =
        !ProcessMlsRecording(b, MlsCycle.singleCycle != 0 ? 1 : MlsSettings.cycleCount);
    MlsRun.meterDivisor = kLevelMeterDivisor;
    if (g_mlsRun.refused) ForgetMlsImpulses();
    s.deviceBusy = 0;
    if (MlsCycle.processed != nullptr) MlsCycle.processed(page);
  }
  s.deviceBusy = 0;
  if (!g_mlsRun.playOut) DecideNextMlsStep();
}

void OnMlsPlayDone(plat::Hwnd, plat::LParam header) {
  WaveIoStateRecord& s = WaveIoState;
  if (!g_mlsRun.playOut || !IsMlsHeader(header, s.outputHeader1) || s.waveOut == nullptr) return;
  g_mlsRun.playOut = false;
  CollectMlsProblems();
  CloseWaveRunOutput();
  if (!g_mlsRun.captureOut) DecideNextMlsStep();
  if (!g_pendingStart.set || MlsRunUnderWay()) return;
  const PendingMlsStart start = g_pendingStart;
  g_pendingStart = PendingMlsStart{};
  // A start that cannot be made now has said why; the page learns that nothing runs.
  if (!StartMlsRun(start.page, start.kind, start.fromButton) && MlsCycle.failed != nullptr)
    MlsCycle.failed(start.page);
}

void OnMlsStreamProblem(plat::Hwnd, plat::WParam, plat::LParam) {
  if (!g_mlsRun.captureOut && !g_mlsRun.playOut) return;
  CollectMlsProblems();
  if (!WaveRunDeviceLost()) return;  // an underrun or overrun refuses the capture when it arrives
  g_mlsRun.refused = true;
  g_pendingStart = PendingMlsStart{};
  ForgetMlsImpulses();
  CloseMlsStreams();
  WaveIoState.deviceBusy = 0;
  WarnWaveResult(plat::WaveError::DeviceLost, true);
  if (MlsCycle.failed != nullptr) MlsCycle.failed(g_mlsRun.page);
}

void AbandonMlsRun() {
  g_pendingStart = PendingMlsStart{};
  CloseMlsStreams();
  WaveIoState.deviceBusy = 0;
}

}  // namespace kv
