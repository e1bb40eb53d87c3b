/*
 * Runs the non-coherence analyser's dialog: it plays a generated signal or a WAV file, captures
 * two channels and turns the returned buffers into level and NCD curves. The dialog procedure
 * offers messages to the shared instrument handler first and sends what is left to the handlers
 * here, which work together through NcdScreen, NcdSettings and the arrays of NcdArrays. RUN checks
 * the edits and the calibration, paints and saves an empty plot, and opens capture. A returned
 * buffer is then converted, analysed against the delayed reference and drawn over the saved plot.
 * The delay lines must exist before RUN and are freed only after the shared handler has dealt with
 * the dialog's destruction.
 */
#include "instruments/screens/non_coherence_analyser.h"
#include "numerics/signals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "instruments/screens/instrument_controls.h"
#include "instruments/screens/ncd_plot.h"
#include "instruments/screens/spectrum_analyser.h"
#include "instruments/signal/generators.h"
#include "instruments/signal/instrument_settings.h"
#include "measurement/processing/channel_difference.h"
#include "measurement/processing/sweep_range.h"
#include "numerics/frequency_ranges.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/file_io.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "resources/dialog_non_coherence.h"
#include "shell/frame.h"
#include "shell/kept_edit_texts.h"
#include "shell/print_capture.h"
#include "shell/shared_gdi.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

const InstrumentProfile kNcdAnalyserProfile{
    "Non-Coherence Analyser, In = %s, Out = %s",
    80,
    854,
    702,
    kNcdFrames,
    32768,
    16384,
    65000,
    true,
    true,
    760,
    430,
    kNcdPlot,
    kNcdInputMeter,
    kNcdOutputMeter,
    kNcdStatus};

NcdScreenState NcdScreen;

// The arrays are made at the first call and outlive the dialog, so their contents are still there
// when it is opened again.
NcdAnalysis& NcdArrays() {
  static NcdAnalysis* arrays = new NcdAnalysis;  // kept to the program's end
  return *arrays;
}

namespace {

constexpr int32_t kNcdGeometryEntry = 80;
constexpr plat::Colour kNcdStatusColour = plat::Rgb(228, 128, 0);
// The part of the plot area that is saved and copied back, 760 by 430 pixels like the size in the
// profile. It takes in the frame and its curves, while the labels left of x = 40 and right of x =
// 800 stay outside.
constexpr plat::Rect kNcdMemoryRect{40, 5, 800, 435};

struct NcdKindButton {
  int32_t id;
  int32_t kind;
};
constexpr NcdKindButton kNcdKindButtons[] = {{kNcdSine, kGenSine},         {kNcdPinkNoise, kGenPinkNoise},
                                             {kNcdSquare, kGenSquare},     {kNcdWhiteNoise, kGenWhiteNoise},
                                             {kNcdToneburst, kGenToneburst}, {kNcdReadWave, kGenReadWave}};
constexpr InstrumentLevelIds kNcdLevelIds{{kNcdLevel1Label, kNcdLevel2Label, kNcdLevel3Label},
                                          {kNcdLevel1, kNcdLevel2, kNcdLevel3}};
constexpr InstrumentEditIds kNcdEditIds{{kNcdF1, kNcdF2, kNcdF3}, kNcdCycles};

// The two delay lines: the reference of the previous and the current capture one after the
// other, and the signal of the analysed block.
std::unique_ptr<std::byte[]> g_ncdDelayLines[2];
plat::Hwnd g_ncdGraph = nullptr;  // the drawing window over the window graph's control
// Scratch space of NcdPolyline, filled anew for each curve; nothing in it is meant to last beyond
// that call.
std::array<plat::Point, kNcdBands> g_ncdPoints;

// The first kNcdFrames floats are the previous capture and the next kNcdFrames the current one.
// The pointer is null while the line is not allocated, so callers check the lines first.
float* NcdReferenceLine() {
  return reinterpret_cast<float*>(g_ncdDelayLines[0].get());
}
float* NcdSignalLine() {
  return reinterpret_cast<float*>(g_ncdDelayLines[1].get());
}

bool NcdCaptureRuns() {
  return WaveIoState.inputRunning == 1;
}
bool NcdPlaybackRuns() {
  return WaveIoState.outputRunning == 1;
}
plat::Hwnd NcdPlotArea() {
  return NcdScreen.stream.plotArea;
}
double NcdRate() {
  return plat::SampleRateOfIndex(SpectrumSettings.rateIndex);
}

void NcdWarn(plat::Hwnd dialog, const char* text, const char* title = kFrameMessageTitle) {
  plat::MessageBox(dialog, text, title, plat::MbIcon::Warning);
}

// Saves whatever the plot area shows at that moment, so the caller decides by its timing whether
// the memory holds an empty plot or one with curves.
void NcdSaveFace() {
  SaveInstrumentFace(NcdScreen.stream, kNcdMemoryRect);
}

// Called at the opening, at RUN and when another window is chosen, also during a run. The arrays'
// reference and signal are zeroed together with the new window.
void NcdBuildWindowAndGraph() {
  NcdAnalysis& a = NcdArrays();
  BuildNcdWindow(NcdSettings.windowType, a.window.data(), kNcdWindowPoints);
  a.reference.fill(0.0f);
  a.signal.fill(0.0f);
  DrawNcdAuxGraph(g_ncdGraph, a.window.data(), kNcdWindowPoints);
}

// The width follows the rate setting and is not recomputed on use, so this must be called after a
// change of rateIndex. It scales both the analysis and the top frequency shown.
void NcdSetBinWidth() {
  NcdScreen.binHz = NcdRate() / kNcdFftPoints;
}

// A line that already exists is kept. A failed allocation throws nothing and leaves the line null,
// which RUN reports and the capture handler checks for.
void NcdAllocateDelayLines() {
  for (auto& line : g_ncdDelayLines)
    if (line == nullptr) line.reset(new (std::nothrow) std::byte[kNcdDelayLineBytes]);
}
void NcdFreeDelayLines() {
  for (auto& line : g_ncdDelayLines) line.reset();
}

// ---- The controls -------------------------------------------------------------------

void NcdShowMarks(plat::Hwnd dialog) {
  // The marks are set from the settings, never read back from the buttons, so this must follow a
  // change of any of the flags below.
  plat::CheckRadioButton(dialog, kNcdStore, kNcdRefresh, NcdScreen.refresh == 1 ? kNcdRefresh : kNcdStore);
  plat::CheckDlgButton(dialog, kNcdLock, InstrumentGenerator.lock != 0);
  plat::CheckDlgButton(dialog, kNcdShowReference, NcdSettings.showReference != 0);
  plat::CheckDlgButton(dialog, kNcdShowSignal, NcdSettings.showSignal != 0);
  plat::CheckDlgButton(dialog, kNcdShowNcd, NcdSettings.showNcd != 0);
  plat::CheckDlgButton(dialog, kNcdNormalize, NcdSettings.normalize != 0);
  plat::CheckDlgButton(dialog, kNcdInputCal, NcdSettings.inputCal != 0);
  for (const NcdKindButton& k : kNcdKindButtons)
    plat::CheckDlgButton(dialog, k.id, k.kind == InstrumentGenerator.waveform);
}

void NcdShowSigAdj(plat::Hwnd dialog) {
  char text[32];
  // The label shows the gain the reference is multiplied by in the analysis, while the bar shows
  // the raw setting it is derived from.
  std::snprintf(text, sizeof text, "Sig Adj=%.4f", NcdReferenceGain(NcdSettings.sigAdj));
  plat::SetDlgItemText(dialog, kNcdSigAdjLabel, text);
  plat::ScrollBarSetPos(dialog, kNcdSigAdjBar, NcdSettings.sigAdj);
}

// The text each edit last held that its check took, which its setting follows: delay, From, To.
std::string g_ncdAccepted[3];

// The texts are rounded, and showing them notifies the dialog, which parses them back into the
// settings: a From of 20.04 Hz is shown as 20.0 and is 20.0 from then on.
void NcdShowEdits(plat::Hwnd dialog) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", double(NcdSettings.delayMs));
  plat::SetDlgItemText(dialog, kNcdDelay, text);
  std::snprintf(text, sizeof text, "%.1f", double(NcdSettings.fromHz));
  plat::SetDlgItemText(dialog, kNcdFrom, text);
  std::snprintf(text, sizeof text, "%.1f", double(NcdSettings.toHz));
  plat::SetDlgItemText(dialog, kNcdTo, text);
  for (const int32_t id : {kNcdDelay, kNcdFrom, kNcdTo})
    KeptTextOf(dialog, id).typing = false;  // the texts shown are the accepted ones
}

std::string NcdCalibrationPath() {
  return std::string(BaseDirectory) + kNcdFileName;
}

void NcdInitialise(plat::Hwnd dialog) {
  NcdScreenState& st = NcdScreen;
  st.stream = InstrumentStream{};
  BuildNcdAxis();
  st.refresh = 1;
  st.printed = false;
  st.frames = 1.0;
  st.primed = false;
  st.delaySamples = 0;
  st.buffersShown = st.buffersSkipped = 0;
  NcdSetBinWidth();
  // The text is copied out first, so that the setter is not handed a pointer into the very entry
  // it is called for.
  for (int32_t i = 0; i < 3; ++i) {
    char text[kGeneratorTextSize];
    std::memcpy(text, InstrumentGenerator.frequencyTexts[i], sizeof text);
    SetGeneratorFrequencyText(i, text);
  }
  for (uint32_t rate : plat::kSampleRates) plat::ListAddString(dialog, kNcdRateList, std::to_string(rate));
  for (const char* t : kSpectrumDbTexts) plat::ListAddString(dialog, kNcdResolutionList, t);
  for (const char* t : kNcdWindowTexts) plat::ListAddString(dialog, kNcdWindowList, t);
  plat::ListSetCurSel(dialog, kNcdRateList, SpectrumSettings.rateIndex);
  plat::ListSetCurSel(dialog, kNcdResolutionList, NcdSettings.resolution);
  plat::ListSetCurSel(dialog, kNcdWindowList, NcdSettings.windowType);
  InitInstrumentLevels(dialog, kNcdLevelIds);
  plat::ScrollBarSetRange(dialog, kNcdSigAdjBar, kNcdSigAdjLow, kNcdSigAdjHigh);
  NcdShowSigAdj(dialog);
  // Without a calibration file yet (a fresh folder, before any "In1 - In2"), "Input Cal" starts
  // unticked, so the first RUN measures instead of stopping on the missing file.
  std::error_code missing;
  // The overload with an error code does not throw: a path that cannot be examined counts as
  // missing too. This must come before NcdShowMarks, which puts the setting on the button.
  if (!std::filesystem::exists(NcdCalibrationPath(), missing)) NcdSettings.inputCal = 0;
  NcdShowMarks(dialog);
  // Setting an edit's text notifies the procedure, which parses it again.
  for (int32_t i = 0; i < 3; ++i)
    plat::SetDlgItemText(dialog, kNcdEditIds.frequencies[i], InstrumentGenerator.frequencyTexts[i]);
  plat::SetDlgItemText(dialog, kNcdCycles, std::to_string(InstrumentGenerator.cycles));
  NcdShowEdits(dialog);
  OpenInstrumentScreen(st.stream, kNcdAnalyserProfile, dialog);
  // The delay lines whatever the devices answered: RUN relies on them.
  NcdAllocateDelayLines();
  g_ncdGraph = MakeDrawingWindowOver(dialog, kNcdWindowGraph, "KvNcdWindowGraph", InstrumentPreviewProc, plat::Rgb(158, 194, 216));
  NcdBuildWindowAndGraph();
  plat::SetFocus(plat::GetDlgItem(dialog, kNcdF1));
}

// ---- The captured buffer -------------------------------------------------------------

// The frames on the 16-bit scale into the current half of the reference line and the signal
// line (a short buffer padded with zeros); the input peaks raised.
void NcdConvertCapture(std::span<const std::byte> data, bool is24In32) {
  InstrumentStream& s = NcdScreen.stream;
  // Only the second half is written; the first still holds the previous capture, from which a
  // delayed block takes its beginning.
  float* ref = NcdReferenceLine() + kNcdFrames;
  float* sig = NcdSignalLine();
  const int32_t frames = std::min<int32_t>(int32_t(data.size()) / (is24In32 ? 8 : 4), kNcdFrames);
  for (int32_t j = 0; j < frames; ++j) {
    int32_t x1, x2;
    if (is24In32) {
      int32_t v[2];
      std::memcpy(v, data.data() + 8 * j, 8);
      // Dividing brings 32-bit samples near the 16-bit scale: the largest, 2,147,483,647, becomes
      // 33,038. The division drops the fraction, so a sample below 65,000 in size becomes 0.
      x1 = v[0] / 65000;
      x2 = v[1] / 65000;
    } else {
      int16_t v[2];
      std::memcpy(v, data.data() + 4 * j, 4);
      x1 = v[0];
      x2 = v[1];
    }
    ref[j] = float(x1);
    sig[j] = float(x2);
    s.inputPeak1 = std::max(s.inputPeak1, float(std::abs(x1)));
    s.inputPeak2 = std::max(s.inputPeak2, float(std::abs(x2)));
  }
  std::fill(ref + frames, ref + kNcdFrames, 0.0f);
  std::fill(sig + frames, sig + kNcdFrames, 0.0f);
}

void NcdPolyline(plat::Dc& dc, const std::array<double, kNcdBands>& values, plat::Colour colour) {
  // The values are heights in pixels above the plot's bottom, not decibels: 0 lies at y = 430 and
  // 100 at y = 330. They are not clipped here, so the analysis has to keep them within the frame.
  for (int32_t k = 0; k < kNcdBands; ++k)
    g_ncdPoints[size_t(k)] = {kNcdPlotLeft + k, kNcdPlotBottom - int32_t(values[size_t(k)])};
  const plat::Pen old = dc.SelectPen(plat::SolidPen(1, colour));
  dc.Polyline(g_ncdPoints.data(), kNcdBands);
  dc.SelectPen(old);
}

// Draws the results of the latest analysis; it computes nothing itself. With Refresh, the saved
// empty plot is copied over the old curves first, whereas with Store the copy is left out and the
// new curves are added to those already there.
void NcdDraw(plat::Dc& dc) {
  const NcdScreenState& st = NcdScreen;
  const NcdAnalysis& a = NcdArrays();
  if (st.refresh == 1 && !st.stream.memory.IsNull())
    dc.BitBlt(kNcdMemoryRect.left, kNcdMemoryRect.top, kNcdMemoryRect.Width(), kNcdMemoryRect.Height(),
              st.stream.memory, 0, 0, plat::Rop3::SrcCopy);
  const plat::Font oldFont = dc.SelectFont(InstrumentSystemFont());
  dc.SetBkMode(plat::BkMode::Transparent);
  dc.SetTextColour(kNcdStatusColour);
  dc.TextOut(60, 10, NcdPlaybackRuns() ? "Generator ON  " : "Generator OFF ");
  // The order decides what stays visible where curves cross: the NCD curve is drawn last and lies
  // on top.
  if (NcdSettings.showSignal != 0) NcdPolyline(dc, a.signalLevel, kNcdSignalPen);
  if (NcdSettings.showReference != 0) NcdPolyline(dc, a.referenceLevel, kNcdReferencePen);
  if (NcdSettings.showNcd != 0) NcdPolyline(dc, a.ncdDisplay, kNcdCurvePen);
  char text[96];
  // Results up to 100.1 are still printed as a percentage. A result that is not a number fails
  // this comparison as well and so shows the other text.
  if (a.ncd <= 100.1)
    std::snprintf(text, sizeof text, "NCD = %.3f %%, Norm = %f", a.ncd, a.norm);
  else
    std::snprintf(text, sizeof text, "NO SIGNAL?, Norm = %f", a.norm);
  dc.TextOut(60, 25, text);
  if (st.delaySamples > 0) {
    std::snprintf(text, sizeof text, "Bins Delayed = %d ", st.delaySamples);
    dc.TextOut(60, 40, text);
  }
  const float* f = NcdGrid.data();
  // These are the axis points found at RUN, so they can differ slightly from the typed From and
  // To, and do not follow edits made during a run.
  std::snprintf(text, sizeof text, "NCD Frequency: %.1f - %.1f Hz", double(f[st.fromIndex]), double(f[st.toIndex]));
  dc.TextOut(550, 10, text);
  std::snprintf(text, sizeof text, "Frequency: %.1f - %.1f Hz", double(f[0]), kNcdNyquistBin * st.binHz);
  dc.TextOut(550, 25, text);
  std::snprintf(text, sizeof text, "Frames: %.0f", st.frames);
  dc.TextOut(550, 40, text);
  dc.SetTextColour(plat::Rgb(0, 0, 0));
  dc.SetBkMode(plat::BkMode::Opaque);
  dc.SelectFont(oldFont);
}

// Handles one returned capture buffer: queue it again, convert it, analyse it, move the current
// reference into the previous half, then draw. The settings for gain, delay, resolution,
// normalising and calibration are read afresh here, so changing them takes effect with the next
// buffer.
void NcdCaptureReturned(plat::Hwnd dialog, plat::WParam wParam, plat::LParam lParam) {
  NcdScreenState& st = NcdScreen;
  InstrumentStream& s = st.stream;
  // A buffer that comes back after capture has stopped must not be queued again, so it is dropped
  // before InstrumentCaptureReturn.
  if (WaveIoState.inputRunning != 1) return;
  // Queued again first: a buffer returned while F1 reads no frequency is only left unanalysed,
  // so the analysis resumes as soon as F1 does.
  const std::span<const std::byte> data = InstrumentCaptureReturn(s, wParam, lParam);
  if (data.empty() || g_ncdDelayLines[0] == nullptr || g_ncdDelayLines[1] == nullptr) return;
  if (InstrumentGenerator.frequencies[0] <= 0.1f) {
    ++st.buffersSkipped;
    return;
  }
  if (InstrumentGenerator.waveform == kGenReadWave && s.wavFile != nullptr) {
    char title[96];
    // Counts blocks of 65,536 bytes in thousands of bytes: 10 blocks played are shown as 655.360
    // kB.
    std::snprintf(title, sizeof title, "Non-Coherence Analyser, Read From WAV File = %.3f kB",
                  double(s.wavBlocksPlayed) * 65536 / 1000.0);
    plat::SetWindowText(dialog, title);
  }
  NcdConvertCapture(data, s.captureFormat != kSampleFormatPcm16);
  PaintInstrumentInputMeter(s);
  float* ref = NcdReferenceLine();
  st.delaySamples = NcdDelaySamples(s.captureRate, NcdSettings.delayMs);
  // Without a delay the block lies wholly in the current capture, so the first buffer can be
  // analysed. With one, the block begins in the previous capture, and the first buffer after RUN
  // only fills the line: for a delay of 480 samples, the last 480 of the previous capture are
  // followed by all but the last 480 of the current one.
  const bool analyse = st.delaySamples == 0 || st.primed;
  if (analyse) {
    NcdFrameOptions o;
    o.binHz = st.binHz;
    o.axis = NcdGrid.data();
    o.gain = NcdReferenceGain(NcdSettings.sigAdj);
    o.resolution = NcdSettings.resolution;
    o.normalize = NcdSettings.normalize != 0;
    // Without a tick or a record in memory the two calibration pointers keep the defaults of
    // NcdFrameOptions.
    if (NcdSettings.inputCal != 0 && NcdCalibrationRecord != nullptr) {
      o.calLevelDb = NcdCalibrationRecord + kNcdLevelWord;
      o.calPhaseDeg = NcdCalibrationRecord + kNcdPhaseWord;
    }
    o.frames = st.frames;
    o.fromIndex = st.fromIndex;
    o.toIndex = st.toIndex;
    // The reference D samples late: its block starts D samples into the previous capture's end.
    AnalyseNcdFrame(NcdArrays(), ref + kNcdFrames - st.delaySamples, NcdSignalLine(), o);
  }
  // This has to wait until the analysis is done, because a delayed block spans both halves and the
  // move overwrites the older one.
  std::memmove(ref, ref + kNcdFrames, sizeof(float) * kNcdFrames);
  st.primed = true;
  if (analyse) {
    plat::Dc* dc = plat::GetDc(NcdPlotArea());
    if (dc != nullptr) {
      NcdDraw(*dc);
      plat::ReleaseDc(NcdPlotArea(), dc);
    }
    ++st.buffersShown;
  }
  st.frames += 1.0;
}

// ---- Commands ------------------------------------------------------------------------

// The image's range codes against the system's: false after the box.
bool NcdCalibrationRangeAccepted(plat::Hwnd dialog, const float* image) {
  int32_t start = 0, stop = 0;
  // The first two words of the image hold integer codes in the place of floats, so their bytes are
  // copied; converting the float values would give other numbers.
  std::memcpy(&start, image, 4);
  std::memcpy(&stop, image + 1, 4);
  if (start == FrequencyRangeCodes[0] && stop == FrequencyRangeCodes[1]) return true;
  char text[160];
  std::snprintf(text, sizeof text, "NDC Start  %d, Preferences Start %d, NDC Stop %d, Preferences Stop %d", start,
                FrequencyRangeCodes[0], stop, FrequencyRangeCodes[1]);
  NcdWarn(dialog, text, kNcdRangeTitle);
  return false;
}

// The band's ends and the delay, each read whole: From and To as the sweeps' (1 to 96,000 Hz);
// the delay from 0 to 85 ms, what the delay line (16,383 samples) holds at the fastest rate,
// 192 kHz.
constexpr double kNcdLongestDelayMs = 85.0;
// An empty result means the text is accepted, which is what the callers test. The limit on the
// delay keeps it inside the line: 85 ms at 192 kHz are 16,320 samples, fewer than the 16,383 it
// holds.
std::string NcdEditFault(int32_t id, const std::string& text, double* value = nullptr) {
  if (id == kNcdDelay)
    return ValueTextFault("Delay", text.c_str(), 0.0, kNcdLongestDelayMs, "ms", value);
  return SweepRangeTextFault(id == kNcdFrom ? "From" : "To", text.c_str(), value);
}

// The value edit `id` shows; false, with the refusal shown, when the check refuses its text.
bool NcdEditValue(plat::Hwnd dialog, int32_t id, double* value) {
  const std::string fault = NcdEditFault(id, plat::GetDlgItemText(dialog, id), value);
  if (!fault.empty()) NcdWarn(dialog, fault.c_str());
  return fault.empty();
}

// Whatever can refuse the run comes first, then the repainting, then the opening of capture. The
// band, the delay and the run's counters are stored only once capture is open.
void NcdRun(plat::Hwnd dialog) {
  NcdScreenState& st = NcdScreen;
  if (NcdCaptureRuns()) return;
  if (g_ncdDelayLines[0] == nullptr || g_ncdDelayLines[1] == nullptr) {
    NcdWarn(dialog, kNcdNoMemoryText);
    return;
  }
  // The edits' values, each within its range, and From and To must leave a band between them
  // before anything changes.
  double fromHz = 0.0, toHz = 0.0, delayMs = 0.0;
  // The checks stop at the first refusal, so the user gets one message at a time.
  if (!NcdEditValue(dialog, kNcdFrom, &fromHz) || !NcdEditValue(dialog, kNcdTo, &toHz) ||
      !NcdEditValue(dialog, kNcdDelay, &delayMs))
    return;
  // At least one axis point must lie strictly between the ends: indexes 100 and 101 are refused,
  // 100 and 102 are accepted.
  if (NcdAxisIndex(NcdGrid.data(), fromHz) + 1 >= NcdAxisIndex(NcdGrid.data(), toHz)) {
    NcdWarn(dialog, kNcdRangeEmptyText);
    return;
  }
  if (NcdSettings.inputCal != 0) {
    const NcdCalibrationLoad load = LoadNcdCalibration(dialog);
    if (load == NcdCalibrationLoad::Unreadable)
      NcdWarn(dialog, kNcdReadFailedText);  // the run goes on with the record in memory
    else if (load == NcdCalibrationLoad::Refused)
      return;
  }
  NcdSetBinWidth();
  if (!InstrumentPlaybackRateAccepted(st.stream, SpectrumSettings.rateIndex)) return;
  SpectrumArrays().peakHold.fill(0.0f);
  PaintNcdPlot(NcdPlotArea(), NcdSettings.resolution);
  // Saved straight after painting and before a curve is drawn, because NcdDraw uses this picture
  // to erase the previous curves.
  NcdSaveFace();
  NcdBuildWindowAndGraph();
  st.frames = 1.0;
  if (!OpenInstrumentCapture(st.stream, SpectrumSettings.rateIndex)) return;
  // Captured buffers reach this screen as messages to the dialog, so none is analysed before the
  // lines, the sums and the band below are set for the new run.
  std::memset(g_ncdDelayLines[0].get(), 0, kNcdDelayLineBytes);
  std::memset(g_ncdDelayLines[1].get(), 0, kNcdDelayLineBytes);
  st.primed = false;
  NcdArrays().ClearRun();
  NcdSettings.fromHz = float(fromHz);
  NcdSettings.toHz = float(toHz);
  NcdSettings.delayMs = float(delayMs);
  // The band is turned into axis indexes once, here; the analysis uses these for the whole run.
  st.fromIndex = NcdAxisIndex(NcdGrid.data(), NcdSettings.fromHz);
  st.toIndex = NcdAxisIndex(NcdGrid.data(), NcdSettings.toHz);
}

void NcdClearDisplayValues() {
  // Zero heights put the NCD curve on the plot's bottom line. The other results, including the
  // percentage shown, are left as they are.
  NcdArrays().ncdDisplay.fill(0.0);
}

// Starts playback from the WAV file or the generator. While playback already runs, it only clears
// the displayed NCD curve. Capture is independent of it and is started by RUN.
void NcdOn(plat::Hwnd dialog) {
  InstrumentStream& s = NcdScreen.stream;
  if (NcdPlaybackRuns()) {
    NcdClearDisplayValues();
    return;
  }
  NcdSetBinWidth();
  if (!InstrumentPlaybackRateAccepted(s, SpectrumSettings.rateIndex)) return;
  if (InstrumentGenerator.waveform == kGenReadWave) {
    // Reading a WAV file needs sampleWidth 0; the check comes before the file is opened, so a
    // refusal leaves nothing to close.
    if (Preferences.sampleWidth != 0) {
      NcdWarn(dialog, kNcdTwentyFourBitText);
      return;
    }
    if (!OpenInstrumentWav(s, SpectrumSettings.rateIndex)) return;
    char text[96];
    std::snprintf(text, sizeof text, "Non-Coherence Analyser, WAVE data size = %d Bytes", int32_t(s.wavDataSize));
    plat::SetWindowText(dialog, text);
    InstrumentStatusText(NcdPlotArea(), 100, 13, "Reading WAV   ");
  } else {
    // The frequency edits matter only to the generator, so a text refused there does not stop a
    // WAV file from being played.
    if (!ReadInstrumentFrequencyEdits(dialog, kNcdEditIds)) return;
    if (!OpenInstrumentGenerator(s, SpectrumSettings.rateIndex, FillAnalyserGenerator)) return;
    InstrumentStatusText(NcdPlotArea(), 60, 10, "Generator ON  ");
  }
  NcdClearDisplayValues();
}

void NcdOff() {
  StopInstrumentPlayback(NcdScreen.stream);
  InstrumentStatusText(NcdPlotArea(), 60, 10, "Generator OFF ");
}

void NcdPlaybackReturned(plat::WParam wParam, plat::LParam lParam) {
  // The end of a WAV file stops capture too.
  if (InstrumentPlaybackReturn(NcdScreen.stream, wParam, lParam)) StopInstrumentCapture(NcdScreen.stream);
}

void NcdPrint(plat::Hwnd dialog) {
  // Printing waits until both streams are idle, so the picture in memory is not drawn over while
  // it is captured.
  if (NcdCaptureRuns() || NcdPlaybackRuns()) return;
  // Here the memory takes the plot with its curves. The printed flag then makes NcdPaint copy it
  // back after repainting the empty plot, which would otherwise lose the curves. The next RUN or
  // change of resolution replaces it with an empty plot.
  NcdSaveFace();
  NcdScreen.stream.memoryHoldsPlot = true;
  NcdScreen.printed = true;
  PrintWindowCapture(dialog, dialog);
}

void NcdToggle(plat::Hwnd dialog, int32_t& flag) {
  // Any nonzero value counts as on, and the stored result is always 0 or 1.
  flag = flag != 0 ? 0 : 1;
  NcdShowMarks(dialog);
}

// A key's text stored only when the check takes it, and one longer than the band's texts keep
// gives the value back the text before the keys, never the part of it a key stored on the way;
// the edit left with a refused text shows the refusal and gets back the text it showed before
// the keys (whose notification stores it). True when the edit was left with a refused text.
bool NcdEditChanged(plat::Hwnd dialog, int32_t id, uint32_t code) {
  std::string& accepted = g_ncdAccepted[id == kNcdDelay ? 0 : id == kNcdFrom ? 1 : 2];
  KeptText& kept = KeptTextOf(dialog, id);
  HoldKeptText(kept, accepted);
  if (code == plat::Notification::KillFocus)
    return RefuseEditText(
        dialog, id, [id](const std::string& t) { return NcdEditFault(id, t); }, kept);
  if (code != plat::Notification::EditChange) return false;
  std::string text = WholeEditText(dialog, id);
  double v = 0.0;
  if (!NcdEditFault(id, text, &v).empty()) {
    // A short refused text may be half typed, such as the 0 of a From edit, so the setting simply
    // stays as it is. A text too long falls back on the one held from before typing, provided that
    // one passes. This second check also overwrites v, so the setting stored below belongs to the
    // held text.
    if (id == kNcdDelay || text.size() < size_t(kSweepRangeTextSize) ||
        !NcdEditFault(id, kept.text, &v).empty())
      return false;
    text = kept.text;
  }
  accepted = text;
  if (id == kNcdDelay)
    NcdSettings.delayMs = float(v);
  else if (id == kNcdFrom)
    NcdSettings.fromHz = float(v);
  else
    NcdSettings.toHz = float(v);
  return false;
}

// The close: an edit still holding a typed text the check refuses is left first, so the text
// is named and put back rather than dropped without a word (or kept as the part a key stored
// on the way), and the dialog stays open on it. True when one was refused.
bool NcdRefuseOnClose(plat::Hwnd dialog) {
  // The loop ends at the first refused edit, so one message is shown even when several texts are
  // wrong.
  for (int32_t id : {kNcdFrom, kNcdTo, kNcdDelay})
    if (NcdEditChanged(dialog, id, plat::Notification::KillFocus)) return true;
  return false;
}

// The generator's own edits are tried first, then the waveform buttons, then the remaining
// controls. Handlers change the settings first and update the controls from them afterwards.
void NcdCommand(plat::Hwnd dialog, int32_t id, uint32_t code) {
  NcdScreenState& st = NcdScreen;
  if (InstrumentEditChanged(dialog, kNcdEditIds, id, code)) return;
  for (const NcdKindButton& k : kNcdKindButtons)
    if (id == k.id) {
      if (code == plat::Notification::Clicked) {
        ChooseInstrumentKind(st.stream, k.kind);
        NcdShowMarks(dialog);
      }
      return;
    }
  switch (id) {
    case kNcdRun:
      NcdRun(dialog);
      return;
    case kNcdStop:
      StopInstrumentCapture(st.stream);
      return;
    case kNcdOn:
      NcdOn(dialog);
      return;
    case kNcdOff:
      NcdOff();
      return;
    case kNcdDelay:
    case kNcdFrom:
    case kNcdTo:
      NcdEditChanged(dialog, id, code);
      return;
    case kNcdLock:
      NcdToggle(dialog, InstrumentGenerator.lock);
      return;
    case kNcdStore:
    case kNcdRefresh:
      st.refresh = id == kNcdRefresh ? 1 : 0;
      NcdShowMarks(dialog);
      return;
    case kNcdShowReference:
      NcdToggle(dialog, NcdSettings.showReference);
      return;
    case kNcdShowSignal:
      NcdToggle(dialog, NcdSettings.showSignal);
      return;
    case kNcdShowNcd:
      NcdToggle(dialog, NcdSettings.showNcd);
      return;
    case kNcdNormalize:
      NcdToggle(dialog, NcdSettings.normalize);
      return;
    case kNcdInputCal:
      NcdToggle(dialog, NcdSettings.inputCal);
      return;
    case kNcdRateList: {
      const int32_t row = InstrumentListRow(dialog, id, code);
      if (row < 0) return;
      // The rate may change only while both streams are idle, since they were opened with the old
      // one. The selection is set from the setting either way, so a choice made during a run jumps
      // back.
      if (!NcdCaptureRuns() && !NcdPlaybackRuns()) {
        SpectrumSettings.rateIndex = row;
        NcdSetBinWidth();
      }
      plat::ListSetCurSel(dialog, id, SpectrumSettings.rateIndex);
      return;
    }
    case kNcdResolutionList: {
      const int32_t row = InstrumentListRow(dialog, id, code);
      if (row < 0) return;
      NcdSettings.resolution = row;
      // The saved plot follows, so that a Refresh trace keeps the new labels.
      PaintNcdPlot(NcdPlotArea(), NcdSettings.resolution);
      NcdSaveFace();
      return;
    }
    case kNcdWindowList: {
      const int32_t row = InstrumentListRow(dialog, id, code);
      if (row < 0) return;
      NcdSettings.windowType = row;
      NcdBuildWindowAndGraph();
      return;
    }
    case kNcdClear:
      // Clears the screen only: the saved picture is left alone, and during capture the button
      // does nothing.
      if (NcdCaptureRuns()) return;
      PaintNcdPlot(NcdPlotArea(), NcdSettings.resolution);
      return;
    case kNcdPrint:
      NcdPrint(dialog);
      return;
    case kNcdClose:
      // Sent as a message, so that the button goes through the same check for refused texts as any
      // other way of closing.
      plat::SendMessage(dialog, plat::Msg::Close);
      return;
    default:
      return;
  }
}

void NcdScroll(plat::Hwnd dialog, plat::WParam wParam, plat::LParam lParam) {
  const int32_t id = plat::GetDlgCtrlId(reinterpret_cast<plat::Hwnd>(lParam));
  const uint32_t code = plat::LowWord(wParam);
  // The position is a signed 16-bit number in the high word; without the cast a negative one would
  // arrive as a large positive value.
  const int32_t position = int16_t(plat::HighWord(wParam));
  if (ScrollInstrumentLevel(dialog, kNcdLevelIds, NcdScreen.stream, id, code, position)) return;
  if (id != kNcdSigAdjBar) return;
  int32_t& v = NcdSettings.sigAdj;
  // The two ends are turned round for this bar: top gives the highest setting and bottom the
  // lowest.
  if (code == plat::kScrollTop)
    v = kNcdSigAdjHigh;
  else if (code == plat::kScrollBottom)
    v = kNcdSigAdjLow;
  else
    v = ScrolledValue(code, position, v, kNcdSigAdjLow, kNcdSigAdjHigh);
  NcdShowSigAdj(dialog);
}

// Repaints the empty plot and, once something was printed, the saved picture over it. Curves of a
// running analysis are not redrawn here; they return with the next analysed buffer.
void NcdPaint() {
  NcdScreenState& st = NcdScreen;
  PaintNcdPlot(NcdPlotArea(), NcdSettings.resolution);
  if (st.printed && !st.stream.memory.IsNull()) {
    plat::Dc* dc = plat::GetDc(NcdPlotArea());
    if (dc != nullptr) {
      dc->BitBlt(kNcdMemoryRect.left, kNcdMemoryRect.top, kNcdMemoryRect.Width(), kNcdMemoryRect.Height(),
                 st.stream.memory, 0, 0, plat::Rop3::SrcCopy);
      plat::ReleaseDc(NcdPlotArea(), dc);
    }
  }
  PaintInstrumentInputMeter(st.stream);
  PaintInstrumentOutputMeter(st.stream);
  DrawNcdAuxGraph(g_ncdGraph, NcdArrays().window.data(), kNcdWindowPoints);
}

}  // namespace

// Reads the file into a local image and copies it to the record only after all checks, so a
// failure leaves the earlier record whole. Unreadable covers a missing record, file or byte and
// shows no message, while Refused means that the user has already been told why.
NcdCalibrationLoad LoadNcdCalibration(plat::Hwnd dialog) {
  if (NcdCalibrationRecord == nullptr) return NcdCalibrationLoad::Unreadable;
  std::array<float, kNcdCalibrationSize / 4> image{};
  const plat::ReadResult r = plat::ReadWholeFile(NcdCalibrationPath().c_str(), image.data(), sizeof image);
  // Both sizes must match exactly, so a longer file is turned down as well as one cut short.
  if (r.status != plat::FileStatus::Ok || r.fileSize != kNcdCalibrationSize ||
      r.bytesRead != size_t(kNcdCalibrationSize))
    return NcdCalibrationLoad::Unreadable;
  const std::string problem = CheckNcdCalibration(image.data());
  if (!problem.empty()) {
    NcdWarn(dialog, problem.c_str());
    return NcdCalibrationLoad::Refused;
  }
  if (!NcdCalibrationRangeAccepted(dialog, image.data())) return NcdCalibrationLoad::Refused;
  std::memcpy(NcdCalibrationRecord, image.data(), sizeof image);
  return NcdCalibrationLoad::Taken;
}

bool NcdDelayLinesAllocated() {
  return g_ncdDelayLines[0] != nullptr && g_ncdDelayLines[1] != nullptr;
}

plat::LResult NonCoherenceAnalyser(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                   plat::LParam lParam) {
  if (message == plat::Msg::Destroy) g_ncdGraph = nullptr;
  // Checked before the shared handler sees the close, so that a refused text keeps the dialog open
  // with its streams untouched.
  if (message == plat::Msg::Close && NcdRefuseOnClose(dialog)) return 1;
  plat::LResult common = 0;
  if (InstrumentDialogMessage(NcdScreen.stream, kNcdEditIds, kWinNonCoherenceAnalyser,
                              kNcdGeometryEntry, dialog, message, wParam, lParam, &common)) {
    // The streams are stopped by now; the delay lines go with the dialog.
    if (message == plat::Msg::Destroy) NcdFreeDelayLines();
    return common;
  }
  switch (message) {
    case plat::Msg::InitDialog:
      NcdInitialise(dialog);
      return 0;  // the focus is on F1
    case plat::Msg::Command:
      NcdCommand(dialog, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
      return 1;
    case plat::Msg::HScroll:
    case plat::Msg::VScroll:
      NcdScroll(dialog, wParam, lParam);
      return 1;
    case plat::Msg::WaveInData:
      NcdCaptureReturned(dialog, wParam, lParam);
      return 1;
    case plat::Msg::WaveOutDone:
      NcdPlaybackReturned(wParam, lParam);
      return 1;
    case plat::Msg::Paint:
      NcdPaint();
      // The painting above uses its own device contexts and does not mark the dialog as painted;
      // the default procedure does that, and without it paint messages would keep coming.
      return plat::DefWindowProc(dialog, message, wParam, lParam);
    default:
      return 0;
  }
}

plat::Hwnd OpenNonCoherenceAnalyser() {
  return OpenInstrumentDialog(NonCoherenceAnalyserTemplate(), NonCoherenceAnalyser, kWinNonCoherenceAnalyser,
                              kNcdAnalyserProfile);
}

}  // namespace kv
