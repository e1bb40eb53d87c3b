/*
 * Runs the spectrum analyser dialog: captured buffers become either a windowed FFT, reduced to
 * level, peak and octave curves, or a frequency-warped FFT. SpectrumAnalyser routes messages; a
 * captured buffer passes through SpectrumCaptureReturned to ShowSpectrumBuffer, which picks the
 * analysis by SpectrumSettings.warped. Both analyses share the arrays of SpectrumArrays, and
 * ShowWarpSettings must have filled the matching window first. It also clears the held peaks and
 * sums, so RUN and changes of window or warping start them afresh. The saved grid in stream.memory
 * lies under each Refresh trace and must be saved again whenever the grid changes.
 */
#include "instruments/screens/spectrum_analyser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "instruments/screens/instrument_controls.h"
#include "instruments/screens/spectrum_plot.h"
#include "instruments/signal/generators.h"
#include "instruments/signal/instrument_settings.h"
#include "numerics/fft.h"
#include "numerics/signals.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_spectrum_analyser.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/shared_gdi.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

// The 37 repeats kSpectrumGeometryEntry, and 760 by 430 are the width and height of
// kSpectrumMemoryRect (800 - 40 and 435 - 5), so these change together.
const InstrumentProfile kSpectrumAnalyserProfile{
    "Spectrum Analyser, In = %s, Out = %s",
    37,
    854,
    702,
    kSpectrumFrames,
    32768,
    16384,
    65000,
    true,
    true,
    760,
    430,
    kAnalyserPlot,
    kAnalyserInputMeter,
    kAnalyserOutputMeter,
    kAnalyserStatus};

SpectrumScreenState SpectrumScreen;

// Made at the first call and shared by later openings of the dialog, so contents survive a
// closing; ShowWarpSettings and SpectrumRun clear what must not carry over.
SpectrumArraysRecord& SpectrumArrays() {
  static SpectrumArraysRecord* arrays = new SpectrumArraysRecord;  // kept to the program's end
  return *arrays;
}

namespace {

constexpr int32_t kSpectrumGeometryEntry = 37;
constexpr plat::Colour kSpectrumStatusColour = plat::Rgb(228, 128, 0);
constexpr plat::Colour kSpectrumCurveColour = plat::Rgb(255, 228, 0);
constexpr plat::Colour kSpectrumPeakColour = plat::Rgb(255, 96, 0);
constexpr plat::Colour kSpectrumOctaveColour = plat::Rgb(164, 0, 0);
// In plot coordinates. SpectrumSaveFace copies this part, and the blits put it back from the
// copy's own origin 0, 0.
constexpr plat::Rect kSpectrumMemoryRect{40, 5, 800, 435};
constexpr const char* kSpectrumLongFftText = "For Long FFT Please Use Warp Factors = OR > 0.950";
constexpr const char* kSpectrumWarpFactorText = "Please Use Warp Factors = OR > 0.950";

struct SpectrumKindButton {
  int32_t id;
  int32_t kind;
};
// The oscilloscope's two pulse kinds have no button here. As the waveform is shared between the
// dialogs, one of them may be in force, and then no button is marked.
constexpr SpectrumKindButton kSpectrumKindButtons[] = {
    {kAnalyserSine, kGenSine},           {kAnalyserPinkNoise, kGenPinkNoise},
    {kAnalyserSquare, kGenSquare},       {kAnalyserWhiteNoise, kGenWhiteNoise},
    {kAnalyserToneburst, kGenToneburst}, {kAnalyserReadWave, kGenReadWave}};
constexpr InstrumentLevelIds kSpectrumLevelIds{
    {kAnalyserLevel1Label, kAnalyserLevel2Label, kAnalyserLevel3Label},
    {kAnalyserLevel1, kAnalyserLevel2, kAnalyserLevel3}};
constexpr InstrumentEditIds kSpectrumEditIds{{kAnalyserF1, kAnalyserF2, kAnalyserF3},
                                             kAnalyserCycles};

// Polyline points of the widest curve (the warped one has a point per bin below 10 kHz at
// 44.1 kHz: 3,716).
std::array<plat::Point, 4096> g_spectrumPoints;

// Set when the dialog is initialised and cleared at Destroy, so it does not outlast the window.
plat::Hwnd g_spectrumPreview = nullptr;  // the drawing window over the preview control

bool SpectrumCaptureRuns() {
  return WaveIoState.inputRunning == 1;
}
bool SpectrumPlaybackRuns() {
  return WaveIoState.outputRunning == 1;
}
plat::Hwnd SpectrumPlot() {
  return SpectrumScreen.stream.plotArea;
}
// Taken from the setting and not from the open capture. It fits a running capture because the rate
// list refuses a change while a stream runs.
double SpectrumRate() {
  return plat::SampleRateOfIndex(SpectrumSettings.rateIndex);
}
// The setting counts thousandths so that a scroll bar can hold it: 950 gives 0.95.
float SpectrumLambda() {
  return float(SpectrumSettings.warpFactor * 0.001);
}

void SpectrumWarn(plat::Hwnd dialog, const char* text) {
  plat::MessageBox(dialog, text, kFrameMessageTitle, plat::MbIcon::Warning);
}

void SpectrumSaveFace() {
  SaveInstrumentFace(SpectrumScreen.stream, kSpectrumMemoryRect);
}

// Draws before it saves, so the copy holds an empty grid with its present labels. Calling it wipes
// the curves on screen.
void SpectrumRedrawGrid() {
  DrawSpectrumPlot(SpectrumPlot());
  SpectrumSaveFace();
}

// Shows the window that the chosen analysis will use, at its own length: the tap count when
// warped, the full capture length otherwise.
void SpectrumDrawPreview() {
  const SpectrumArraysRecord& a = SpectrumArrays();
  if (SpectrumSettings.warped != 0)
    DrawSpectrumWindowPreview(g_spectrumPreview, a.warpedWindow.data(), SpectrumSettings.warpTaps);
  else
    DrawSpectrumWindowPreview(g_spectrumPreview, a.window.data(), kSpectrumFrames);
}

// More than a recalculation: ShowWarpSettings also empties the held peaks and octave sums. The
// preview comes second because it draws the arrays just filled.
void SpectrumRecomputeWindows(plat::Hwnd dialog) {
  ShowWarpSettings(dialog);
  SpectrumDrawPreview();
}

void SpectrumShowWarpText(plat::Hwnd dialog) {
  char text[48];
  std::snprintf(text, sizeof text, "Warp F. = %.3f, W = %d", SpectrumSettings.warpFactor * 0.001,
                SpectrumSettings.warpTaps);
  plat::SetDlgItemText(dialog, kAnalyserWarpLabel, text);
}

// Must follow each change of the rate index, since the band limits, octave sums, distortion figure
// and frequency readout are computed from binHz.
void SpectrumSetBinWidth() {
  SpectrumScreen.binHz = SpectrumRate() / kSpectrumFftPoints;
  SpectrumScreen.highestBin = kSpectrumHighestBin;
}

// ---- The controls -------------------------------------------------------------------

void SpectrumShowMarks(plat::Hwnd dialog) {
  const SpectrumScreenState& st = SpectrumScreen;
  plat::CheckRadioButton(dialog, kAnalyserStore, kAnalyserRefresh, st.refresh == 1 ? kAnalyserRefresh : kAnalyserStore);
  plat::CheckRadioButton(dialog, kAnalyserLine, kAnalyserBar, SpectrumSettings.bar != 0 ? kAnalyserBar : kAnalyserLine);
  plat::CheckRadioButton(dialog, kAnalyserShowPeak, kAnalyserShowCurrent,
                         st.showPeak == 1 ? kAnalyserShowPeak : kAnalyserShowCurrent);
  plat::CheckDlgButton(dialog, kAnalyserLock, InstrumentGenerator.lock != 0);
  plat::CheckDlgButton(dialog, kAnalyserWarped, SpectrumSettings.warped != 0);
  for (const SpectrumKindButton& k : kSpectrumKindButtons)
    plat::CheckDlgButton(dialog, k.id, k.kind == InstrumentGenerator.waveform);
}

// Runs at each opening. The screen state returns to its defaults, while SpectrumSettings and
// InstrumentGenerator keep their values and are copied into the controls.
void SpectrumInitialise(plat::Hwnd dialog) {
  SpectrumScreenState& st = SpectrumScreen;
  st.stream = InstrumentStream{};
  BuildSpectrumAxis();
  st.refresh = 1;
  st.showPeak = 1;
  st.octaveIndex = 0;
  st.captureBytes = 65536;
  st.generatorFrames = 32768;
  st.averages = 1.0f;
  st.printed = false;
  // -1 stands for no peak found yet; code that indexes with peakPoint has to test for it or limit
  // it.
  st.peakPoint = -1;
  st.thdPercent = -1.0;
  st.buffersShown = st.buffersSkipped = 0;
  SpectrumSetBinWidth();
  for (int32_t i = 0; i < 3; ++i) {
    char text[kGeneratorTextSize];
    // Copied out first, so the argument does not point into the record that the call is setting.
    std::memcpy(text, InstrumentGenerator.frequencyTexts[i], sizeof text);
    SetGeneratorFrequencyText(i, text);
  }
  // The lists are filled in index order, because the row number is stored as the setting and used
  // as an index later.
  for (uint32_t rate : plat::kSampleRates) plat::ListAddString(dialog, kAnalyserRateList, std::to_string(rate));
  for (const char* t : kSpectrumDbTexts) plat::ListAddString(dialog, kAnalyserDbList, t);
  for (const char* t : kSpectrumWindowTexts) plat::ListAddString(dialog, kAnalyserWindowList, t);
  for (const char* t : kSpectrumOctaveTexts) plat::ListAddString(dialog, kAnalyserOctaveList, t);
  plat::ListSetCurSel(dialog, kAnalyserRateList, SpectrumSettings.rateIndex);
  plat::ListSetCurSel(dialog, kAnalyserDbList, SpectrumSettings.dbIndex);
  plat::ListSetCurSel(dialog, kAnalyserWindowList, SpectrumSettings.windowIndex);
  plat::ListSetCurSel(dialog, kAnalyserOctaveList, st.octaveIndex);
  InitInstrumentLevels(dialog, kSpectrumLevelIds);
  // W once, without the stop below 1 Hz (and within its bounds).
  SpectrumSettings.warpFactor = LimitWarpFactor(SpectrumSettings.warpFactor);
  const double f1 = InstrumentGenerator.frequencies[0];
  SpectrumSettings.warpTaps = WarpTapCount(
      f1, WarpedFrequency(f1, SpectrumRate(), SpectrumLambda()), SpectrumSettings.warpTaps);
  SpectrumShowWarpText(dialog);
  plat::ScrollBarSetRange(dialog, kAnalyserWarpBar, kWarpFactorLow, 995);
  plat::ScrollBarSetPos(dialog, kAnalyserWarpBar, SpectrumSettings.warpFactor);
  SpectrumShowMarks(dialog);
  // Setting an edit's text notifies the procedure, which parses it again.
  for (int32_t i = 0; i < 3; ++i)
    plat::SetDlgItemText(dialog, kSpectrumEditIds.frequencies[i],
                         InstrumentGenerator.frequencyTexts[i]);
  plat::SetDlgItemText(dialog, kAnalyserCycles, std::to_string(InstrumentGenerator.cycles));
  OpenInstrumentScreen(st.stream, kSpectrumAnalyserProfile, dialog);
  // Must exist before SpectrumRecomputeWindows below, which draws the first preview into it.
  g_spectrumPreview = MakeDrawingWindowOver(dialog, kAnalyserPreview, "KvSpectrumPreview",
                                            InstrumentPreviewProc, plat::Rgb(158, 194, 216));
  SpectrumRecomputeWindows(dialog);
  plat::SetFocus(plat::GetDlgItem(dialog, kAnalyserF1));
}

// ---- The captured buffer -------------------------------------------------------------

void SpectrumDrawReadouts(plat::Dc& dc, const SpectrumScreenState& st) {
  char text[64];
  const float* f = SpectrumGrid.data();
  // With no peak the index is -1; the limit at 0 then shows the lowest grid frequency and avoids a
  // read before the array.
  std::snprintf(text, sizeof text, "Peak: %.1f dB, Fo = %.1f Hz", st.peakDb,
                double(f[std::max(st.peakPoint, 0)]));
  dc.TextOut(550, 10, text);
  std::snprintf(text, sizeof text, "Frequency: %.1f - %.1f Hz", double(f[0]),
                st.highestBin * st.binHz);
  dc.TextOut(550, 25, text);
  std::snprintf(text, sizeof text, "Averages: %.0f", double(st.averages));
  dc.TextOut(550, 40, text);
}

// The steps depend on each other: window and sum, transform, powers per bin, then levels per band.
// The curves, the distortion figure and the peak level are all taken from these results.
void SpectrumLinearAnalysis(plat::Dc& dc, std::span<const std::byte> data, bool is24In32) {
  SpectrumScreenState& st = SpectrumScreen;
  SpectrumArraysRecord& a = SpectrumArrays();
  // A stereo frame is 8 bytes in 32-bit words and 4 in 16-bit samples. The cap protects the window
  // and transform arrays from a longer buffer.
  const int32_t frames = std::min<int32_t>(int32_t(data.size()) / (is24In32 ? 8 : 4), kSpectrumFrames);
  // The transform works in place, so the last result is still here. Samples go into every second
  // float; clearing keeps the imaginary parts zero and pads a buffer shorter than the transform.
  std::fill(a.transform.begin(), a.transform.end(), 0.0f);
  SumSpectrumCapture(data.data(), frames, is24In32, a.window.data(), a.transform.data(), 2,
                     &st.stream.inputPeak1, &st.stream.inputPeak2);
  PaintInstrumentInputMeter(st.stream);
  // The length counts floats and not points: a complex point takes two.
  ComplexFft(2 * kSpectrumFftPoints, -1, a.transform.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  // powerScale belongs to the window in use and is set by ShowWarpSettings together with it.
  SpectrumBinPowers(a.transform.data(), kSpectrumHighestBin + 1, a.power.data(), a.powerScale);
  const int32_t db = SpectrumSettings.dbIndex;
  const float* f = SpectrumGrid.data();
  // Also updates the held peaks, whether or not they are shown, so switching Peak on displays what
  // was collected before.
  st.peakPoint = AnalyseSpectrumBands(a.power.data(), st.binHz, f, db, a.bandPower.data(),
                                      a.levels.data(), a.peakHold.data());

  // In Store mode the blit is skipped and the curves gather on the plot. In Refresh mode it also
  // removes the texts, which is why they are written again for each buffer.
  if (st.refresh == 1 && !st.stream.memory.IsNull())
    dc.BitBlt(kSpectrumMemoryRect.left, kSpectrumMemoryRect.top, kSpectrumMemoryRect.Width(),
              kSpectrumMemoryRect.Height(), st.stream.memory, 0, 0, plat::Rop3::SrcCopy);
  dc.TextOut(60, 10, SpectrumPlaybackRuns() ? "Generator ON  " : "Generator OFF ");
  const plat::Pen old = dc.SelectPen(plat::SolidPen(1, kSpectrumCurveColour));
  const int32_t bottom = kSpectrumBottom;
  if (SpectrumSettings.bar != 0) {
    for (int32_t i = 0; i < kSpectrumPoints - 1; ++i) {
      dc.MoveTo(kSpectrumLeft + i, bottom);
      dc.LineTo(kSpectrumLeft + i, bottom - int32_t(a.levels[size_t(i)]));
    }
  } else {
    int32_t n = 0;
    // A first level of 1 or less starts the line on the bottom edge, with a pixel set there, so
    // the polyline has a first point in either case.
    if (a.levels[0] > 1.0f) {
      g_spectrumPoints[size_t(n++)] = {kSpectrumLeft, bottom - int32_t(a.levels[0])};
    } else {
      dc.SetPixel(kSpectrumLeft, bottom, kSpectrumCurveColour);
      g_spectrumPoints[size_t(n++)] = {kSpectrumLeft, bottom};
    }
    for (int32_t i = 1; i < kSpectrumPoints - 1; ++i)
      g_spectrumPoints[size_t(n++)] = {kSpectrumLeft + i, bottom - int32_t(a.levels[size_t(i)])};
    dc.Polyline(g_spectrumPoints.data(), n);
  }
  if (st.showPeak == 1) {
    dc.SelectPen(plat::SolidPen(1, kSpectrumPeakColour));
    for (int32_t i = 0; i < kSpectrumPoints; ++i)
      g_spectrumPoints[size_t(i)] = {kSpectrumLeft + i, bottom - int32_t(a.peakHold[size_t(i)])};
    dc.Polyline(g_spectrumPoints.data(), kSpectrumPoints);
  }
  // Row 0 means no octave curve; the upper test keeps the index inside the ratio table.
  if (st.octaveIndex >= 1 && st.octaveIndex < kSpectrumOctaveCount) {
    AccumulateOctaveSums(a.power.data(), st.binHz, f, kSpectrumOctaveRatios[st.octaveIndex], a.noiseBins,
                         a.octaveSum.data());
    dc.SelectPen(plat::SolidPen(2, kSpectrumOctaveColour));
    for (int32_t i = 0; i < kSpectrumPoints; ++i)
      g_spectrumPoints[size_t(i)] = {kSpectrumLeft + i,
                                     bottom - int32_t(OctaveCurveHeight(a.octaveSum[size_t(i)], st.averages, db))};
    dc.Polyline(g_spectrumPoints.data(), kSpectrumPoints);
    // Raised after drawing, so it matches the number of buffers summed: the first one after RUN is
    // divided by 1, the second by 2. RUN sets it back to 1 along with the cleared sums.
    st.averages += 1.0f;
  }
  dc.SelectPen(old);

  // Works on the bin powers and not on the drawn levels, so the dB range chosen for the display
  // does not alter the figure.
  st.thdPercent = SpectrumThdPercent(a.power.data(), st.binHz, f, st.peakPoint, SpectrumRate(),
                                     SpectrumSettings.windowIndex);
  char text[64];
  SpectrumThdText(st.thdPercent, text, int32_t(sizeof text));
  dc.TextOut(60, 25, text);
  // The floor keeps the logarithm finite when there is no peak: 1e-10 gives -100, and with the 167
  // taken off the readout is -267 dB.
  const double peakPower = st.peakPoint >= 0 ? a.bandPower[size_t(st.peakPoint)] : 1e-10;
  st.peakDb = 10.0 * std::log10(peakPower) - 167.0;
}

// Sends the samples through a chain of taps that bends the frequency axis, then transforms the tap
// states in place of the time samples. The transform length is therefore filled by at most
// kWarpMaxTaps values, and the rest is zero.
void SpectrumWarpedAnalysis(plat::Dc& dc, std::span<const std::byte> data, bool is24In32) {
  SpectrumScreenState& st = SpectrumScreen;
  SpectrumArraysRecord& a = SpectrumArrays();
  const int32_t frames = std::min<int32_t>(int32_t(data.size()) / (is24In32 ? 8 : 4), kSpectrumFrames);
  // The stored count indexes the state and window arrays, so it is limited here whatever the
  // setting holds.
  const int32_t taps = std::clamp(SpectrumSettings.warpTaps, 1, kWarpMaxTaps);
  // No window and a step of 1: the input stays a plain row of samples, because the window is
  // applied later, to the tap states.
  SumSpectrumCapture(data.data(), frames, is24In32, nullptr, a.warpedInput.data(), 1,
                     &st.stream.inputPeak1, &st.stream.inputPeak2);
  PaintInstrumentInputMeter(st.stream);
  RunWarpedChain(a.warpedInput.data(), frames, a.states.data(), taps, SpectrumLambda());
  // Clears just the part this shorter transform uses. Values from the last buffer beyond the taps
  // would otherwise enter the result.
  std::fill(a.transform.begin(), a.transform.begin() + 2 * kWarpedFftPoints, 0.0f);
  for (int32_t j = 0; j < taps; ++j)
    a.transform[size_t(2 * j)] = 2.0f * a.states[size_t(j)] * a.warpedWindow[size_t(j)];
  ComplexFft(2 * kWarpedFftPoints, -1, a.transform.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);

  if (st.refresh == 1 && !st.stream.memory.IsNull())
    dc.BitBlt(kSpectrumMemoryRect.left, kSpectrumMemoryRect.top, kSpectrumMemoryRect.Width(),
              kSpectrumMemoryRect.Height(), st.stream.memory, 0, 0, plat::Rop3::SrcCopy);
  dc.TextOut(60, 10, SpectrumPlaybackRuns() ? "Generator ON  " : "Generator OFF ");
  const double ow = SpectrumRate() / kWarpedFftPoints;
  const int32_t db = SpectrumSettings.dbIndex;
  float peakPower = 1e-10f;
  int32_t n = 0;
  // The curve begins on the bottom edge, at the column of bin 0 (0 + 39), before the points of the
  // bins follow.
  g_spectrumPoints[size_t(n++)] = {int32_t(0 * ow * kWarpedPixelsPerHz + 39.0), kSpectrumBottom};
  // Three limits: the top frequency shown, the size of the transform and the size of the point
  // array. The last counts because the number of bins below the top frequency grows as the rate
  // falls.
  for (int32_t m = 0;
       m * ow < kWarpedTopHz && m < kWarpedFftPoints && n < int32_t(g_spectrumPoints.size()); ++m) {
    const float re = a.transform[size_t(2 * m)], im = a.transform[size_t(2 * m + 1)];
    const float p = re * re + im * im;
    const double y = SpectrumLevelLimited(p, db, true);
    // The small addend keeps the logarithm below finite in silence: 1e-10 gives -100 dB, less 166
    // makes -266.
    peakPower = std::max(peakPower, p + 1e-10f);
    // Several bins can share a column, which then keeps the highest of them. The limit stops a bin
    // near the top frequency from landing past the last column.
    const int32_t c = std::min(int32_t(m * ow * kWarpedPixelsPerHz), kSpectrumPoints - 1);
    a.warpedPeak[size_t(c)] = std::max(a.warpedPeak[size_t(c)], float(y));
    g_spectrumPoints[size_t(n++)] = {int32_t(m * ow * kWarpedPixelsPerHz + 39.0),
                                     int32_t(kSpectrumBottom - y)};
  }
  const plat::Pen old = dc.SelectPen(plat::SolidPen(1, kSpectrumCurveColour));
  dc.Polyline(g_spectrumPoints.data(), n);
  st.peakDb = 10.0 * std::log10(double(peakPower)) - 166.0;
  char text[48];
  std::snprintf(text, sizeof text, "Peak: %.1f dB", st.peakDb);
  dc.TextOut(550, 10, text);
  // The held peaks are updated in the loop above even while hidden, so showing them later gives
  // the full history since the last clearing.
  if (st.showPeak == 1) {
    dc.SelectPen(plat::SolidPen(1, kSpectrumPeakColour));
    for (int32_t i = 0; i < kSpectrumPoints; ++i)
      g_spectrumPoints[size_t(i)] = {kSpectrumLeft + i,
                                     kSpectrumBottom - int32_t(a.warpedPeak[size_t(i)])};
    dc.Polyline(g_spectrumPoints.data(), kSpectrumPoints);
  }
  dc.SelectPen(old);
}

void SpectrumCaptureReturned(plat::Hwnd dialog, plat::WParam wParam, plat::LParam lParam) {
  SpectrumScreenState& st = SpectrumScreen;
  InstrumentStream& s = st.stream;
  // A buffer that comes back after STOP is dropped here and not queued again.
  if (WaveIoState.inputRunning != 1) return;
  // Queued again first: a buffer returned while F1 reads no frequency is only left unanalysed,
  // so the display resumes as soon as F1 does.
  const std::span<const std::byte> data = InstrumentCaptureReturn(s, wParam, lParam);
  if (data.empty()) return;
  if (InstrumentGenerator.frequencies[0] <= 0.1f) {
    // Counted apart from the buffers shown; neither the title nor the plot is touched.
    ++st.buffersSkipped;
    return;
  }
  if (InstrumentGenerator.waveform == kGenReadWave && s.wavFile != nullptr) {
    char title[96];
    // Converted to double before the product, so a long file cannot overflow an int32_t. A kB is
    // 1000 bytes.
    std::snprintf(title, sizeof title, "Spectrum Analyser, Read From WAV File = %.3f kB",
                  double(s.wavBlocksPlayed) * s.wavBlockBytes / 1000.0);
    plat::SetWindowText(dialog, title);
  }
  plat::Dc* dc = plat::GetDc(SpectrumPlot());
  if (dc == nullptr) return;
  ShowSpectrumBuffer(*dc, data, s.captureFormat != kSampleFormatPcm16);
  plat::ReleaseDc(SpectrumPlot(), dc);
}

// ---- Commands ------------------------------------------------------------------------

bool SpectrumRateAccepted(plat::Hwnd) {
  return InstrumentPlaybackRateAccepted(SpectrumScreen.stream, SpectrumSettings.rateIndex);
}

// The refusals come first, so a RUN that is not carried out leaves the plot and the held curves as
// they were.
void SpectrumRun(plat::Hwnd dialog) {
  SpectrumScreenState& st = SpectrumScreen;
  if (SpectrumCaptureRuns()) return;
  if (!SpectrumRateAccepted(dialog)) return;
  // The toggle makes the same test, but the warp bar can bring the factor below the limit
  // afterwards, so it is needed here too.
  if (SpectrumSettings.warped != 0 && SpectrumSettings.warpFactor < kWarpFactorLong) {
    SpectrumWarn(dialog, kSpectrumLongFftText);
    return;
  }
  // ShowWarpSettings does not clear this array, so it is done here and no band starts from the
  // last run.
  SpectrumArrays().bandPower.fill(0.0f);
  SpectrumRedrawGrid();
  // Fills the window and empties the peaks and octave sums before capture opens; the first buffer
  // already relies on them.
  SpectrumRecomputeWindows(dialog);
  st.averages = 1.0f;
  SpectrumSetBinWidth();
  OpenInstrumentCapture(st.stream, SpectrumSettings.rateIndex);
}

void SpectrumOn(plat::Hwnd dialog) {
  InstrumentStream& s = SpectrumScreen.stream;
  if (SpectrumPlaybackRuns()) return;
  // A file needs no generator frequencies, so this branch ends before the edits are read. Its size
  // and format are read from the stream after the opening has succeeded.
  if (InstrumentGenerator.waveform == kGenReadWave) {
    if (!OpenInstrumentWav(s, SpectrumSettings.rateIndex)) return;
    char text[96];
    std::snprintf(text, sizeof text, "2-Channel Spectrum Analyser, WAVE data size = %d Bytes",
                  int32_t(s.wavDataSize));
    plat::SetWindowText(dialog, text);
    std::snprintf(text, sizeof text, "Sampling Rate = %d", int32_t(s.wavInfo.format.samplesPerSec));
    // These lines stand inside the saved area, so during a capture in Refresh mode the next buffer
    // drawn wipes them.
    InstrumentStatusText(SpectrumPlot(), 60, 40, text);
    std::snprintf(text, sizeof text, "Channels = %d", int32_t(s.wavInfo.format.channels));
    InstrumentStatusText(SpectrumPlot(), 60, 55, text);
    std::snprintf(text, sizeof text, "Bit Depth = %d", int32_t(s.wavInfo.format.bitsPerSample));
    InstrumentStatusText(SpectrumPlot(), 60, 70, text);
    InstrumentStatusText(SpectrumPlot(), 60, 10, "Reading WAV      ");
    return;
  }
  if (!ReadInstrumentFrequencyEdits(dialog, kSpectrumEditIds)) return;
  // The status changes only when the output really opened; otherwise the old text stays.
  if (OpenInstrumentGenerator(s, SpectrumSettings.rateIndex, FillAnalyserGenerator))
    InstrumentStatusText(SpectrumPlot(), 60, 10, "Generator ON      ");
}

void SpectrumOff() {
  StopInstrumentPlayback(SpectrumScreen.stream);
  InstrumentStatusText(SpectrumPlot(), 60, 10, "Generator OFF     ");
}

void SpectrumPlaybackReturned(plat::WParam wParam, plat::LParam lParam) {
  InstrumentStream& s = SpectrumScreen.stream;
  // The count is taken before the return is handled, so that the text below appears just for a
  // call that played a further file block, and not for generator buffers or after the end of the
  // file.
  const int32_t before = s.wavBlocksPlayed;
  InstrumentPlaybackReturn(s, wParam, lParam);
  if (Preferences.sampleWidth != 0 && s.wavFile != nullptr && s.wavBlocksPlayed != before) {
    char text[48];
    std::snprintf(text, sizeof text, "WFP = %d, Read = %d  ", s.wavBlocksPlayed, s.wavBlockBytes);
    InstrumentStatusText(SpectrumPlot(), 60, 25, text);
  }
}

void SpectrumChooseKind(plat::Hwnd dialog, int32_t kind) {
  ChooseInstrumentKind(SpectrumScreen.stream, kind);
  SpectrumShowMarks(dialog);
}

void SpectrumToggleWarped(plat::Hwnd dialog) {
  // The factor is tested when warping is being switched on; switching it off is possible at any
  // factor.
  if (SpectrumSettings.warped == 0 && SpectrumSettings.warpFactor < kWarpFactorLong) {
    SpectrumWarn(dialog, kSpectrumWarpFactorText);
    // The click may already have changed the check box, so its mark is set back to the setting.
    SpectrumShowMarks(dialog);
    return;
  }
  // Changed before the redrawing below, because ShowWarpSettings and the preview read it to decide
  // which window to fill and show.
  SpectrumSettings.warped = SpectrumSettings.warped != 0 ? 0 : 1;
  SpectrumShowMarks(dialog);
  SpectrumRedrawGrid();
  SpectrumRecomputeWindows(dialog);
}

void SpectrumPrint(plat::Hwnd dialog) {
  // Printing waits until both streams are stopped, so that no new buffer changes the plot
  // meanwhile.
  if (SpectrumCaptureRuns() || SpectrumPlaybackRuns()) return;
  // The saved picture now holds the curves and not the empty grid. With memoryHoldsPlot set,
  // SpectrumPaint puts it back when a repaint has wiped the plot.
  SpectrumSaveFace();
  SpectrumScreen.stream.memoryHoldsPlot = true;
  SpectrumScreen.printed = true;
  PrintWindowCapture(dialog, dialog);
}

// "CLOSE": as the system close.
void SpectrumClose(plat::Hwnd dialog) {
  plat::SendMessage(dialog, plat::Msg::Close);
}

// Edits and kind buttons are handled before the switch. Cases that change a marked setting break,
// to reach SpectrumShowMarks at the end; the others return.
void SpectrumCommand(plat::Hwnd dialog, int32_t id, uint32_t code) {
  SpectrumScreenState& st = SpectrumScreen;
  if (InstrumentEditChanged(dialog, kSpectrumEditIds, id, code)) return;
  for (const SpectrumKindButton& k : kSpectrumKindButtons)
    if (id == k.id) {
      if (code == plat::Notification::Clicked) SpectrumChooseKind(dialog, k.kind);
      return;
    }
  switch (id) {
    case kAnalyserRun:
      SpectrumRun(dialog);
      return;
    case kAnalyserStop:
      StopInstrumentCapture(st.stream);
      return;
    case kAnalyserOn:
      SpectrumOn(dialog);
      return;
    case kAnalyserOff:
      SpectrumOff();
      return;
    case kAnalyserLock:
      InstrumentGenerator.lock = InstrumentGenerator.lock != 0 ? 0 : 1;
      break;
    case kAnalyserStore:
    case kAnalyserRefresh:
      st.refresh = id == kAnalyserRefresh ? 1 : 0;
      break;
    case kAnalyserLine:
    case kAnalyserBar:
      SpectrumSettings.bar = id == kAnalyserBar ? 1 : 0;
      break;
    case kAnalyserShowPeak:
    case kAnalyserShowCurrent:
      st.showPeak = id == kAnalyserShowPeak ? 1 : 0;
      break;
    case kAnalyserWarped:
      SpectrumToggleWarped(dialog);
      return;
    case kAnalyserRateList: {
      const int32_t row = InstrumentListRow(dialog, id, code);
      if (row < 0) return;
      // A running stream keeps its rate. The selection is then set back, so the list shows the
      // rate in force.
      if (!SpectrumCaptureRuns() && !SpectrumPlaybackRuns()) {
        SpectrumSettings.rateIndex = row;
        SpectrumSetBinWidth();
      }
      plat::ListSetCurSel(dialog, id, SpectrumSettings.rateIndex);
      return;
    }
    case kAnalyserDbList: {
      const int32_t row = InstrumentListRow(dialog, id, code);
      if (row < 0) return;
      SpectrumSettings.dbIndex = row;
      // The saved grid follows, so that a Refresh trace keeps the new labels.
      SpectrumRedrawGrid();
      return;
    }
    case kAnalyserWindowList: {
      const int32_t row = InstrumentListRow(dialog, id, code);
      if (row < 0) return;
      SpectrumSettings.windowIndex = row;
      // Also clears the held peaks and octave sums, which were measured through the previous
      // window.
      SpectrumRecomputeWindows(dialog);
      return;
    }
    case kAnalyserOctaveList: {
      const int32_t row = InstrumentListRow(dialog, id, code);
      // Nothing is redrawn: the next buffer of the linear analysis picks up the new ratio, and the
      // warped analysis does not use it.
      if (row >= 0) st.octaveIndex = row;
      return;
    }
    case kAnalyserClear:
      // Refused during capture, like RUN. Otherwise the empty grid is saved as well, replacing a
      // picture kept by a print.
      if (SpectrumCaptureRuns()) return;
      SpectrumRedrawGrid();
      return;
    case kAnalyserPrint:
      SpectrumPrint(dialog);
      return;
    case kAnalyserClose:
      SpectrumClose(dialog);
      return;
    default:
      return;
  }
  SpectrumShowMarks(dialog);
}

void SpectrumScroll(plat::Hwnd dialog, plat::WParam wParam, plat::LParam lParam) {
  const int32_t id = plat::GetDlgCtrlId(reinterpret_cast<plat::Hwnd>(lParam));
  const uint32_t code = plat::LowWord(wParam);
  // The message carries the position in 16 bits; the cast keeps its sign.
  const int32_t position = int16_t(plat::HighWord(wParam));
  if (ScrollInstrumentLevel(dialog, kSpectrumLevelIds, SpectrumScreen.stream, id, code, position))
    return;
  switch (id) {
    case kAnalyserWarpBar:
      // The factor can be moved only while warping is on and no capture runs, since the tap states
      // and window must not change in the middle of a run. Otherwise the thumb goes back to the
      // stored value.
      if (SpectrumSettings.warped == 0 || SpectrumCaptureRuns()) {
        plat::ScrollBarSetPos(dialog, id, SpectrumSettings.warpFactor);
        return;
      }
      SpectrumSettings.warpFactor =
          ScrolledValue(code, position, SpectrumSettings.warpFactor, kWarpFactorLow, kWarpFactorHigh);
      plat::ScrollBarSetPos(dialog, id, SpectrumSettings.warpFactor);
      SpectrumRedrawGrid();
      // The tap count and its window depend on the factor, so both are worked out again, and the
      // label with them.
      SpectrumRecomputeWindows(dialog);
      return;
    default:
      return;
  }
}

// The grid is drawn empty first; the saved picture follows only when it is marked as holding a
// plot. Live curves are not restored, as the next buffer brings new ones.
void SpectrumPaint(plat::Hwnd dialog) {
  SpectrumScreenState& st = SpectrumScreen;
  DrawSpectrumPlot(SpectrumPlot());
  if (st.stream.memoryHoldsPlot && !st.stream.memory.IsNull()) {
    plat::Dc* dc = plat::GetDc(SpectrumPlot());
    if (dc != nullptr) {
      dc->BitBlt(kSpectrumMemoryRect.left, kSpectrumMemoryRect.top, kSpectrumMemoryRect.Width(),
                 kSpectrumMemoryRect.Height(), st.stream.memory, 0, 0, plat::Rop3::SrcCopy);
      plat::ReleaseDc(SpectrumPlot(), dc);
    }
  }
  PaintInstrumentInputMeter(st.stream);
  PaintInstrumentOutputMeter(st.stream);
  (void)dialog;
  SpectrumDrawPreview();
}

}  // namespace

// Prepares the arrays for the chosen analysis, beyond what the label shows: it clears the windows,
// filter states and held curves, then fills one window. It must run after a change of window type,
// warp factor or warping, and before the capture opens.
void ShowWarpSettings(plat::Hwnd dialog) {
  SpectrumArraysRecord& a = SpectrumArrays();
  a.window.fill(0.0f);
  a.warpedWindow.fill(0.0f);
  a.states.fill(0.0f);
  a.transform.fill(0.0f);
  a.peakHold.fill(0.0f);
  a.octaveSum.fill(0.0f);
  a.warpedPeak.fill(0.0f);
  if (SpectrumSettings.warped != 0) {
    const double f1 = InstrumentGenerator.frequencies[0];
    const double fw = WarpedFrequency(f1, SpectrumRate(), SpectrumLambda());
    // Written as a negation so that a value that is not a number is refused too. The warped window
    // then stays all zero and the tap count and label keep their last values.
    if (!(fw >= 1.0)) return;
    // Comes before the label and the window, since both use the new count.
    SpectrumSettings.warpTaps = WarpTapCount(f1, fw, SpectrumSettings.warpTaps);
    SpectrumShowWarpText(dialog);
    FillSpectrumWindow(SpectrumSettings.windowIndex, SpectrumSettings.warpTaps, a.warpedWindow.data());
  } else {
    FillSpectrumWindow(SpectrumSettings.windowIndex, kSpectrumFrames, a.window.data());
    // These two belong to the window type: the scale goes into the bin powers and noiseBins into
    // the octave sums, so they must be renewed whenever the window is.
    a.powerScale = SpectrumWindowPowerScale(SpectrumSettings.windowIndex);
    a.noiseBins = SpectrumNoiseBins(SpectrumSettings.windowIndex);
  }
}

// Sets font, colour and background mode for both analyses and puts them back at the end, so that
// later drawing on the same context is not affected.
void ShowSpectrumBuffer(plat::Dc& dc, std::span<const std::byte> data, bool is24In32) {
  SpectrumScreenState& st = SpectrumScreen;
  const plat::Font oldFont = dc.SelectFont(InstrumentSystemFont());
  dc.SetBkMode(plat::BkMode::Transparent);
  dc.SetTextColour(kSpectrumStatusColour);
  if (SpectrumSettings.warped != 0) {
    SpectrumWarpedAnalysis(dc, data, is24In32);
    dc.SelectFont(oldFont);
  } else {
    SpectrumLinearAnalysis(dc, data, is24In32);
    // Given back before the readouts, which are therefore written in the context's previous font,
    // unlike the status and distortion texts.
    dc.SelectFont(oldFont);
    SpectrumDrawReadouts(dc, st);
  }
  dc.SetTextColour(plat::Rgb(0, 0, 0));
  dc.SetBkMode(plat::BkMode::Opaque);
  ++st.buffersShown;
}

plat::LResult SpectrumAnalyser(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                               plat::LParam lParam) {
  // Done before the shared handler is asked, because that may take the message and return, and the
  // preview handle would then stay set after its window is gone.
  if (message == plat::Msg::Destroy) g_spectrumPreview = nullptr;
  plat::LResult common = 0;
  if (InstrumentDialogMessage(SpectrumScreen.stream, kSpectrumEditIds, kWinSpectrumAnalyser,
                              kSpectrumGeometryEntry, dialog, message, wParam, lParam, &common))
    return common;
  switch (message) {
    case plat::Msg::InitDialog:
      SpectrumInitialise(dialog);
      return 0;  // the focus is on F1
    case plat::Msg::Command:
      SpectrumCommand(dialog, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
      return 1;
    case plat::Msg::HScroll:
    case plat::Msg::VScroll:
      SpectrumScroll(dialog, wParam, lParam);
      return 1;
    case plat::Msg::WaveInData:
      SpectrumCaptureReturned(dialog, wParam, lParam);
      return 1;
    case plat::Msg::WaveOutDone:
      SpectrumPlaybackReturned(wParam, lParam);
      return 1;
    case plat::Msg::Paint:
      SpectrumPaint(dialog);
      // Passed on so that the default procedure ends the paint request; otherwise the system would
      // send it again and again.
      return plat::DefWindowProc(dialog, message, wParam, lParam);
    default:
      return 0;
  }
}

plat::Hwnd OpenSpectrumAnalyser() {
  return OpenInstrumentDialog(SpectrumAnalyserTemplate(), SpectrumAnalyser, kWinSpectrumAnalyser, kSpectrumAnalyserProfile);
}

}  // namespace kv
