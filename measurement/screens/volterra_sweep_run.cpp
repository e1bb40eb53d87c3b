#include "measurement/screens/volterra_sweep_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_processing.h"
#include "measurement/processing/volterra_capture.h"
#include "measurement/processing/volterra_model.h"
#include "measurement/processing/volterra_sweep.h"
#include "measurement/processing/wave_run.h"
#include "measurement/screens/volterra_plots.h"
#include "numerics/soundcard/level_meter.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/audio.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "shell/frame.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace volterra_sweep_run {

constexpr plat::Pen kOutlinePen = plat::SolidPen(2, plat::Rgb(0, 0, 192));
constexpr plat::Pen kTracePen = plat::SolidPen(1, plat::Rgb(255, 228, 0));
constexpr plat::Pen kMarkerPen = plat::SolidPen(2, plat::Rgb(192, 0, 0));
constexpr plat::Pen kThdPen = plat::SolidPen(2, plat::Rgb(0, 164, 0));
constexpr plat::Colour kReadoutColour = plat::Rgb(228, 128, 0);
constexpr float kMeterUnits16 = 1.0f / 904.0f;
constexpr float kMeterUnits24 = 1.691017316017316e-8f;
constexpr const char* kKeptPointsLine = "The Sweep Was Stopped: The Points Measured So Far Are Kept";

// What a sweep holds between its messages. The buffers are made once, at the first Sweep.
struct SweepRun {
  bool running = false;
  bool wide = false;
  uint32_t rate = 0;
  std::unique_ptr<uint8_t[]> play[2], capture[2], copy;
  std::unique_ptr<float[]> work;  // the complex transform array
  std::unique_ptr<float[]> window;
  WaveRunProblems problems;
  // The channels of the block before and of the latest one, kVolterraBlockFrames each, in 16-bit
  // units: channel c from 2c blocks in, its earlier block first.
  std::unique_ptr<float[]> judged;
  bool earlierBlock = false;  // the judged arrays hold a block before the latest
  bool channelSeen[2] = {false, false};
  VolterraMeterPeaks peaks;
  VolterraCaptureResult result;
};
SweepRun Run;

void SweepWarn(const char* text) {
  plat::MessageBox(plat::FindWindow("Frame"), text, "Kelvanora Message", plat::MbIcon::Warning);
}

void Meter(plat::Hwnd meter, float left, float right) {
  if (meter != nullptr && plat::IsWindow(meter)) PaintLevelMeter(meter, left, right);
}

void MakeBuffers() {
  SweepRun& r = Run;
  if (r.copy) return;
  for (int32_t b = 0; b < 2; ++b) {
    r.play[b].reset(new uint8_t[kVolterraPlayBytes24]);
    r.capture[b].reset(new uint8_t[kVolterraCaptureBytes]);
  }
  r.copy.reset(new uint8_t[kVolterraCaptureBytes]);
  r.judged.reset(new float[4 * size_t(kVolterraBlockFrames)]);
  r.work.reset(new float[2 * kVolterraTransformPoints]);
  r.window.reset(new float[kVolterraTransformPoints]);
}

float ToneOf(int32_t index) {
  return VolterraFrequencyGrid()[std::clamp(index, 0, kVolterraGridPoints - 1)];
}

// Which of the two headers came back, or -1. A completion posted by an earlier stream (its
// reset returned the headers that this sweep has queued again since) finds its header queued:
// it is not this sweep's.
int32_t HeaderIndex(const plat::WaveHeader* h, const plat::WaveHeader& first,
                    const plat::WaveHeader& second) {
  const int32_t index = h == &first ? 0 : h == &second ? 1 : -1;
  if (index < 0 || (h->flags.load() & plat::kWaveHeaderInQueue) != 0) return -1;
  return index;
}

// The sweep ends without the picture of Stop/Show's devices: closed at once, quietly, so that
// the message that follows does not wait on a running stream.
void EndOnFault(const VolterraSweepView& view) {
  Run.running = false;
  WaveIoState.deviceBusy = 0;
  CloseWaveRunOutput();
  CloseWaveRunInput();
  Run.peaks = VolterraMeterPeaks{};
  Meter(view.outputMeter, 0, 0);
  Meter(view.captureMeter, 0, 0);
  SplScaleMode = 2;
  PaintVolterraPlots(view.plot, 1);
}

void AnalyseCopy(const VolterraSweepView& view);
bool CopyBlock(plat::WaveHeader& h);

// Blocks captured whole before a fault whose messages have not come yet still count.
void AnalysePendingBlocks(const VolterraSweepView& view) {
  for (plat::WaveHeader* h : {&WaveIoState.inputHeader1, &WaveIoState.inputHeader2})
    if (Run.running && HeaderIndex(h, WaveIoState.inputHeader1, WaveIoState.inputHeader2) >= 0 &&
        (h->flags.load() & plat::kWaveHeaderDone) != 0 && CopyBlock(*h))
      AnalyseCopy(view);
}

// A device call of the running sweep failed: the blocks already captured, then the end.
void FailRunning(const VolterraSweepView& view, plat::WaveResult result, bool input) {
  AnalysePendingBlocks(view);
  EndOnFault(view);
  WarnWaveResult(result, input);
}

// The silence rule of every capture the program measures, on the block and the one before it
// (a dead stretch that starts late in one block and goes on in the next is one stretch): a
// channel went silent when it holds a dropout or a stretch of zeros longer than the limit after
// its arrival, or no sample at all that is not zero after it carried the tone earlier in the
// sweep. A channel that has carried nothing yet is not judged (either may be left unwired).
bool ChannelWentSilent(const uint8_t* frames) {
  SweepRun& r = Run;
  constexpr size_t kBlock = size_t(kVolterraBlockFrames);
  bool silent = false;
  for (int32_t c = 0; c < 2; ++c) {
    float* channel = r.judged.get() + 2 * kBlock * size_t(c);
    std::copy_n(channel + kBlock, kBlock, channel);
    for (size_t n = 0; n < kBlock; ++n) {
      if (r.wide) {
        int32_t v;
        std::memcpy(&v, frames + 8 * n + 4 * size_t(c), 4);
        channel[kBlock + n] = float(v) / 65536.0f;
      } else {
        int16_t v;
        std::memcpy(&v, frames + 4 * n + 2 * size_t(c), 2);
        channel[kBlock + n] = v;
      }
    }
    const float* from = r.earlierBlock ? channel : channel + kBlock;
    const int32_t count = int32_t(r.earlierBlock ? 2 * kBlock : kBlock);
    // A 24-bit sample's step is 1/256 of the 16-bit units.
    silent = silent || ToneChannelWentSilent(from, count, int32_t(kSilenceLimitSeconds * r.rate),
                                             r.wide ? 1.0f / 256.0f : 1.0f, r.channelSeen[c]);
    r.channelSeen[c] = r.channelSeen[c] || std::any_of(channel + kBlock, channel + 2 * kBlock,
                                                       [](float v) { return v != 0.0f; });
  }
  r.earlierBlock = true;
  return silent;
}

void DrawReadouts(plat::Dc& dc, const VolterraCaptureResult& a) {
  char text[64];
  dc.SetTextColour(kReadoutColour);
  const plat::BkMode oldMode = dc.SetBkMode(plat::BkMode::Transparent);
  for (int32_t k = 0; k < kVolterraHarmonics; ++k)
    if (a.found[k]) {
      std::snprintf(text, sizeof text, "F%d = %.2f dB", k + 1,
                    double(a.level[k] - kVolterraFullScaleDb));
      dc.TextOut(100, 40 + 15 * k, text);
    }
  const plat::Font old = dc.SelectFont(SharedGdiObjects.FontTimes);
  std::snprintf(text, sizeof text, "Peak: %.1f dB",
                double(10.0f * std::log10(a.peakPower) - kVolterraFullScaleDb));
  dc.TextOut(550, 13, text);
  if (a.thdPercent >= 0.0f)
    std::snprintf(text, sizeof text, "THD: %.2f %%", double(a.thdPercent));
  else
    std::snprintf(text, sizeof text, "THD: ERROR");
  dc.TextOut(100, 13, text);
  dc.SelectFont(old);
  std::snprintf(text, sizeof text, "Frequency: %.1f Hz", double(ToneOf(SweepCurrentIndex)));
  dc.TextOut(550, 40, text);
  std::snprintf(text, sizeof text, "Record: %.0f,  %d  ", double(VolterraRecordCounter),
                SweepCurrentIndex);
  dc.TextOut(550, 55, text);
  dc.SetTextColour(plat::Rgb(0, 0, 0));
  dc.SetBkMode(plat::BkMode::Opaque);
  (void)oldMode;
}

// The live spectrum of one analysed block: the frame, the trace, the markers and read-outs.
void DrawCapture(const VolterraSweepView& view, const VolterraCaptureResult& a) {
  DrawVolterraCaption(view.plot, 0);
  plat::Dc* dc = view.plot != nullptr && plat::IsWindow(view.plot) ? plat::GetDc(view.plot) : nullptr;
  if (dc == nullptr) return;
  const plat::Pen oldPen = dc->SelectPen(kTracePen);
  for (int32_t i = 0; i < kVolterraCells; ++i) {
    if (i == 0)
      dc->MoveTo(kVolterraGridColumn0, a.traceRow[0]);
    dc->LineTo(kVolterraGridColumn0 + i, a.traceRow[i]);
  }
  dc->SelectPen(kMarkerPen);
  for (int32_t k = 0; k < kVolterraHarmonics; ++k)
    if (a.found[k]) {
      const float shown = std::max(a.level[k], 57.0f);
      const int32_t x = kVolterraGridColumn0 + a.markerCell[k];
      dc->MoveTo(x, 430);
      dc->LineTo(x, int32_t(430.0f - 3.0f * shown + 171.0f));
    }
  dc->SelectPen(oldPen);
  DrawReadouts(*dc, a);
  plat::ReleaseDc(view.plot, dc);
}

}  // namespace volterra_sweep_run

bool VolterraSweepRunning() { return volterra_sweep_run::Run.running; }

VolterraMeterPeaks VolterraLastMeterPeaks() { return volterra_sweep_run::Run.peaks; }

bool VolterraShowsThdCurve() {
  return PreferencesRecordPtr != nullptr && PreferencesRecordPtr->nonLinearSwitches[1] == 1;
}

bool StartVolterraSweep(const VolterraSweepView& view) {
  using namespace volterra_sweep_run;
  SweepRun& r = Run;
  if (r.running || WaveIoState.deviceBusy != 0) return false;
  const uint32_t rate = VolterraSweepRate();
  if (rate == 0) {
    SweepWarn(kVolterraInvalidRateText);
    return false;
  }
  if (CurrentDriverRecord != nullptr)
    for (auto& curve : CurrentDriverRecord->volterra_curves)
      std::fill(std::begin(curve), std::end(curve), 0.0f);
  ResetVolterraMeasuredCurves();
  SplScaleMode = 2;
  PaintVolterraPlots(view.plot, 0);

  MakeBuffers();
  float(&window)[kVolterraTransformPoints] =
      *reinterpret_cast<float(*)[kVolterraTransformPoints]>(r.window.get());
  BuildVolterraAnalysisWindow(window);
  VolterraRecordCounter = 1.0f;
  SweepCurrentIndex = SweepStartIndex;
  r.wide = Preferences.sampleWidth != 0;
  r.rate = rate;
  r.problems = WaveRunProblems{};
  r.channelSeen[0] = r.channelSeen[1] = false;
  r.earlierBlock = false;
  const float tone = ToneOf(SweepCurrentIndex);
  for (int32_t b = 0; b < 2; ++b) {
    std::memset(r.capture[b].get(), 0, kVolterraCaptureBytes);
    FillVolterraTestTone(r.play[b].get(), tone, kVolterraBlockFrames);
  }
  WaveRunRequest q;
  q.page = view.dialog;
  q.rate = rate;
  q.format24 = r.wide ? 1 : 0;
  q.play = r.play[0].get();
  q.play2 = r.play[1].get();
  q.playBytes = r.wide ? kVolterraPlayBytes24 : kVolterraPlayBytes16;
  q.capture = r.capture[0].get();
  q.capture2 = r.capture[1].get();
  q.captureBytes = kVolterraCaptureBytes;
  q.addBufferSuffix = "";
  if (!OpenWaveRun(q)) return false;  // its text shown, what it opened closed
  r.running = true;
  WaveIoState.deviceBusy = 1;
  return true;
}

void StopVolterraSweep(const VolterraSweepView& view) {
  using namespace volterra_sweep_run;
  if (!Run.running) return;
  Run.peaks = VolterraMeterPeaks{};
  Meter(view.outputMeter, 0, 0);
  Meter(view.captureMeter, 0, 0);
  SplScaleMode = 2;
  PaintVolterraPlots(view.plot, 1);
  if (plat::Dc* dc = view.plot != nullptr && plat::IsWindow(view.plot) ? plat::GetDc(view.plot)
                                                                        : nullptr) {
    if (VolterraShowsThdCurve()) DrawVolterraThdCurve(*dc);
    DrawVolterraLegend(*dc);
    plat::ReleaseDc(view.plot, dc);
  }
  // The flag goes first: the buffers the resets return are not the sweep's any more.
  Run.running = false;
  WaveIoState.deviceBusy = 0;
  CloseWaveRunReporting();
}

void OnVolterraPlayed(const VolterraSweepView& view, plat::LParam header) {
  using namespace volterra_sweep_run;
  SweepRun& r = Run;
  WaveIoStateRecord& s = WaveIoState;
  auto* h = reinterpret_cast<plat::WaveHeader*>(header);
  const int32_t b = HeaderIndex(h, s.outputHeader1, s.outputHeader2);
  if (!r.running || b < 0 || s.waveOut == nullptr) return;
  plat::WaveResult result = plat::WaveOutUnprepareHeader(s.waveOut, h);
  if (result != 0) return FailRunning(view, result, false);
  uint8_t* data = r.play[b].get();
  FillVolterraTestTone(data, ToneOf(SweepCurrentIndex), kVolterraBlockFrames);
  int32_t peak[2] = {0, 0};
  for (int32_t n = 0; n < kVolterraBlockFrames / 2; ++n)
    for (int32_t c = 0; c < 2; ++c) {
      int64_t v;
      if (r.wide) {
        int32_t w;
        std::memcpy(&w, data + 8 * size_t(n) + 4 * c, 4);
        v = w;
      } else {
        int16_t w;
        std::memcpy(&w, data + 4 * size_t(n) + 2 * c, 2);
        v = w;
      }
      peak[c] = int32_t(std::min<int64_t>(std::max<int64_t>(peak[c], std::llabs(v)), INT32_MAX));
    }
  const float units = r.wide ? kMeterUnits24 : kMeterUnits16;
  r.peaks.outputLeft = float(peak[0]) * units;
  r.peaks.outputRight = float(peak[1]) * units;
  Meter(view.outputMeter, r.peaks.outputLeft, r.peaks.outputRight);
  h->flags.store(0);
  h->loops = 1;
  if ((result = plat::WaveOutPrepareHeader(s.waveOut, h)) != 0) return FailRunning(view, result, false);
  if ((result = plat::WaveOutWrite(s.waveOut, h)) != 0) return FailRunning(view, result, false);
}

namespace volterra_sweep_run {

// Analyses the copied block: the spectrum, the point of F1..F5 at the current index, the
// picture; then the sweep steps and ends above its upper frequency.
void AnalyseCopy(const VolterraSweepView& view) {
  SweepRun& r = Run;
  if (ChannelWentSilent(r.copy.get())) {
    EndOnFault(view);
    SweepWarn(kMlsSilentChannelText);
    return;
  }
  VolterraCaptureInput in;
  in.frames = r.copy.get();
  in.format24 = r.wide;
  in.rate = float(r.rate);
  in.tone = ToneOf(SweepCurrentIndex);
  in.grid = VolterraFrequencyGrid();
  in.window = r.window.get();
  in.scaleMode = SplScaleMode;
  AnalyseVolterraCapture(in, r.work.get(), r.result);
  const VolterraCaptureResult& a = r.result;
  r.peaks.captureLeft = a.peakLeft * kMeterUnits16;
  r.peaks.captureRight = a.peakRight * kMeterUnits16;
  Meter(view.captureMeter, r.peaks.captureLeft, r.peaks.captureRight);
  if (CurrentDriverRecord != nullptr && SweepCurrentIndex >= 0 &&
      SweepCurrentIndex < kVolterraGridPoints)
    for (int32_t k = 0; k < kVolterraHarmonics; ++k)
      if (a.found[k]) CurrentDriverRecord->volterra_curves[k][SweepCurrentIndex] = a.level[k];
  DrawCapture(view, a);

  VolterraRecordCounter += 1.0f;
  SweepCurrentIndex += 1;
  if (VolterraSweepEnds(VolterraFrequencyGrid(), SweepStopIndex, SweepCurrentIndex))
    StopVolterraSweep(view);
}

// Copies a returned block and marks it taken (its done flag cleared, so that neither its message
// nor a fault's look at it again); false when it is too short to analyse (cut short by a fault).
bool CopyBlock(plat::WaveHeader& h) {
  const uint32_t needed = uint32_t(kVolterraBlockFrames) * (Run.wide ? 8u : 4u);
  const uint32_t recorded = std::min(h.bytesRecorded, kVolterraCaptureBytes);
  std::memcpy(Run.copy.get(), h.data, recorded);
  h.flags.fetch_and(~uint32_t(plat::kWaveHeaderDone));
  return recorded >= needed;
}

}  // namespace volterra_sweep_run

void OnVolterraCaptured(const VolterraSweepView& view, plat::LParam header) {
  using namespace volterra_sweep_run;
  WaveIoStateRecord& s = WaveIoState;
  auto* h = reinterpret_cast<plat::WaveHeader*>(header);
  if (!Run.running || HeaderIndex(h, s.inputHeader1, s.inputHeader2) < 0 || s.waveIn == nullptr ||
      (h->flags.load() & plat::kWaveHeaderDone) == 0)
    return;
  // The block is copied before the header goes back to the device, which owns it from then on.
  const bool whole = CopyBlock(*h);
  const plat::WaveResult result = plat::WaveInAddBuffer(s.waveIn, h);
  // A block captured whole counts even when the device went away after it.
  if (whole) AnalyseCopy(view);
  if (result != 0 && Run.running) FailRunning(view, result, true);
}

void OnVolterraStreamProblem(const VolterraSweepView& view) {
  using namespace volterra_sweep_run;
  if (!Run.running) return;
  CollectWaveRunProblems(Run.problems);
  const bool lost = WaveRunDeviceLost();
  if (!lost && Run.problems.underruns == 0 && Run.problems.overruns == 0) return;
  const WaveRunProblems problems = Run.problems;
  AnalysePendingBlocks(view);
  if (!Run.running) return;  // the sweep ended with those blocks
  EndOnFault(view);
  if (lost)
    WarnWaveResult(plat::WaveError::DeviceLost, true);
  else
    WarnLostSamples(problems, kKeptPointsLine);
}

void AbandonVolterraSweep() {
  using namespace volterra_sweep_run;
  if (!Run.running) return;
  Run.running = false;
  WaveIoState.deviceBusy = 0;
  CloseWaveRunOutput();
  CloseWaveRunInput();
  Run.peaks = VolterraMeterPeaks{};
}

void PaintVolterraMeters(const VolterraSweepView& view) {
  using namespace volterra_sweep_run;
  Meter(view.outputMeter, Run.peaks.outputLeft, Run.peaks.outputRight);
  Meter(view.captureMeter, Run.peaks.captureLeft, Run.peaks.captureRight);
}

int32_t DrawVolterraCaption(plat::Hwnd plot, int32_t flag) {
  using namespace volterra_sweep_run;
  if (plot == nullptr || !plat::IsWindow(plot)) return 0;
  plat::Dc* dc = plat::GetDc(plot);
  if (dc == nullptr) return 0;
  VolterraFrequencyGrid();  // the grid of the range codes as they are now
  const plat::Pen old = dc->SelectPen(kOutlinePen);
  DrawVolterraPlotArea(*dc);
  dc->SelectPen(old);
  if (flag != 0) DrawVolterraLegend(*dc);
  dc->SetBkMode(plat::BkMode::Opaque);
  plat::ReleaseDc(plot, dc);
  return 0;
}

void DrawVolterraThdCurve(plat::Dc& dc) {
  using namespace volterra_sweep_run;
  const float* curves[5];
  for (int32_t k = 0; k < 5; ++k)
    if ((curves[k] = VolterraMeasuredCurve(k)) == nullptr) return;
  float t[kVolterraGridPoints];
  const int32_t code = PreferencesRecordPtr == nullptr ? 0 : PreferencesRecordPtr->nonLinearSwitches[2];
  VolterraThdCurve(curves, code, t);
  const plat::Pen old = dc.SelectPen(kThdPen);
  const int32_t last = std::min(SweepStopIndex, kVolterraGridPoints);
  for (int32_t i = 0; i < last; ++i) {
    const int32_t y = int32_t(std::clamp(430.0f - t[i], 10.0f, 430.0f));
    if (i == 0)
      dc.MoveTo(kVolterraGridColumn0, y);
    else
      dc.LineTo(kVolterraGridColumn0 + i, y);
  }
  dc.SelectPen(old);
}

}  // namespace kv
