#include "instruments/screens/thd_analyser.h"
#include "numerics/signals.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "baffle/dialog_position.h"
#include "crossover/plots/cad_scales.h"
#include "instruments/screens/instrument_controls.h"
#include "instruments/screens/thd_plots.h"
#include "instruments/signal/instrument_settings.h"
#include "instruments/signal/spectrum_analysis.h"
#include "instruments/signal/thd_plot_geometry.h"
#include "measurement/processing/sweep_range.h"
#include "measurement/processing/volterra_model.h"
#include "numerics/soundcard/level_meter.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "resources/dialog_thd_analog.h"
#include "shell/frame.h"
#include "shell/kept_edit_texts.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

const InstrumentProfile kThdAnalyserProfile{"THD, In = %s, Out = %s",
                                            66,
                                            1095,
                                            620,
                                            kThdBlockFrames,
                                            kThdBlockFrames,
                                            kThdBlockFrames,
                                            45000,
                                            false,
                                            false,
                                            kThdPlotWidth,
                                            kThdPlotRows,
                                            kThdDistortionPlot,
                                            kThdInputMeter,
                                            kThdOutputMeter,
                                            0,
                                            false,
                                            kThdInputOpenText};

ThdScreenState ThdScreen;

namespace {

constexpr int32_t kThdGeometryEntry = 66;
constexpr plat::Colour kThdPlotFace = plat::Rgb(48, 106, 165);

ThdGeneratorPhases g_thdPhases;

ThdBlockArrays& ThdArrays() {
  static ThdBlockArrays* arrays = [] {  // kept to the program's end
    auto* a = new ThdBlockArrays;
    a->BuildWindow();
    return a;
  }();
  return *arrays;
}

double ThdRate() {
  return plat::SampleRateOfIndex(SpectrumSettings.rateIndex);
}

// The sweep steps of the play buffers filled and not yet captured, in the order they play.
// Capture and playback start on the same device frame and their buffers are equally long,
// so the n-th captured block holds the tone of the n-th played buffer: a block is analysed
// at the step its tone was played at, not at the step the generator has reached since.
struct ThdPlayedSteps {
  static constexpr int32_t kSize = 8;
  int32_t index[kSize] = {};
  int32_t first = 0, count = 0;
  void Clear() { first = count = 0; }
  void Push(int32_t i) {
    if (count == kSize) return;  // more than a few buffers ahead cannot be queued
    index[(first + count++) % kSize] = i;
  }
  bool Pop(int32_t* i) {
    if (count == 0) return false;
    *i = index[first];
    first = (first + 1) % kSize;
    --count;
    return true;
  }
};
ThdPlayedSteps g_thdPlayedSteps;

bool ThdSweeping() {
  return ThdSettings.doNotSweep == 0;
}

// The generator's step: the next play buffer's. It runs ahead of SweepCurrentIndex, the step
// being measured, by the buffers still queued.
int32_t g_thdFillIndex = 0;

// Each play buffer holds one step of the sweep: the generator's, which then moves on.
void ThdFill(std::span<std::byte> buffer, int32_t frames, int32_t rate, int32_t sampleFormat) {
  const int32_t index = g_thdFillIndex;
  FillThdTestSignal(buffer, ThdSettings, ThdTonesAt(ThdGrid[size_t(index)]), rate, sampleFormat != kSampleFormatPcm16,
                    g_thdPhases, frames);
  g_thdPlayedSteps.Push(index);
  if (ThdSweeping()) g_thdFillIndex = std::min(index + 1, kThdAxisPoints - 1);
}

// An edit's value; the two offsets are the instruments' generator words F2 and F3, which keep
// their texts beside them (`generatorWord` 1 and 2; 0 for the analyser's own values).
// The free tones lie below half the fastest capture rate (192 kHz), 0 to 96,000 Hz; a locked
// tone is F1 times its ratio, 0 to 100 (a hundredth harmonic of the lowest sweep tone is still a
// tone the capture holds); the offsets are the generator's F2 and F3, checked as the generator
// checks them.
struct ThdEdit {
  int32_t id;
  float* value;
  const char* format;
  int32_t generatorWord;
  const char* name = nullptr;  // the offsets' names and limits are the generator's
  double low = 0.0, high = 0.0;
  const char* unit = nullptr;
};
ThdEdit kThdEdits[] = {{kThdF2Free, &ThdSettings.f2Free, "%.1f", 0, "F2", 0.0, 96000.0, "Hz"},
                       {kThdF2Ratio, &ThdSettings.f2Ratio, "%.2f", 0, "F2 Ratio", 0.0, 100.0, ""},
                       {kThdF3Offset, &InstrumentGenerator.frequencies[2], "%.1f", 2},
                       {kThdF2Offset, &InstrumentGenerator.frequencies[1], "%.1f", 1},
                       {kThdF3Free, &ThdSettings.f3Free, "%.1f", 0, "F3", 0.0, 96000.0, "Hz"},
                       {kThdF3Ratio, &ThdSettings.f3Ratio, "%.2f", 0, "F3 Ratio", 0.0, 100.0, ""}};

// The refusal of `text` in edit `e`, or "" with the value in `value`.
std::string ThdEditFault(const ThdEdit& e, const char* text, double* value = nullptr) {
  if (e.generatorWord != 0) return GeneratorFrequencyTextFault(e.generatorWord, text, value);
  return ValueTextFault(e.name, text, e.low, e.high, e.unit, value);
}

struct ThdBar {
  int32_t bar, label;
  int32_t* value;
  const char* format;
};
ThdBar kThdBars[] = {{kThdVolume1, kThdVolume1Label, &ThdSettings.volume[0], "Volume = %d"},
                     {kThdVolume2, kThdVolume2Label, &ThdSettings.volume[1], "Volume = %d"},
                     {kThdVolume3, kThdVolume3Label, &ThdSettings.volume[2], "Volume = %d"},
                     {kThdMaster, kThdMasterLabel, &ThdSettings.master, "Master Volume = %d"}};

constexpr int32_t kThdF2Radios[3] = {kThdF2FreeRun, kThdF2LockOffset, kThdF2LockRatio};
constexpr int32_t kThdF3Radios[4] = {kThdF3FreeRun, kThdF3LockOffset, kThdF3LockRatio, kThdFm};
// The preference pens of rows 2..10.
constexpr int32_t kThdRowPens[9] = {2, 10, 4, 5, 6, 7, 8, 9, 1};

void ThdWarn(plat::Hwnd owner, const char* text) {
  plat::MessageBox(owner, text, kFrameMessageTitle, plat::MbIcon::Warning);
}

void ThdShowBar(plat::Hwnd dialog, const ThdBar& b) {
  char text[32];
  std::snprintf(text, sizeof text, b.format, *b.value);
  plat::SetDlgItemText(dialog, b.label, text);
  plat::ScrollBarSetPos(dialog, b.bar, *b.value);
}

void ThdShowMarks(plat::Hwnd dialog) {
  const ThdAnalyserSettingsRecord& s = ThdSettings;
  plat::CheckRadioButton(dialog, kThdF2FreeRun, kThdF2LockRatio, kThdF2Radios[std::clamp(s.f2Mode, 0, 2)]);
  for (int32_t i = 0; i < 4; ++i) plat::CheckDlgButton(dialog, kThdF3Radios[i], i == s.f3Mode);
  plat::CheckDlgButton(dialog, kThdDoNotSweep, s.doNotSweep != 0);
  plat::CheckDlgButton(dialog, kThdSweep, s.doNotSweep == 0);
  plat::CheckDlgButton(dialog, kThdShowHarmonics, s.showHarmonics != 0);
  plat::CheckDlgButton(dialog, kThdImd, s.imdMode != 0);
  plat::CheckDlgButton(dialog, kThdUpdateSpectrum, s.updateSpectrum != 0);
  plat::CheckDlgButton(dialog, kThdNormalize, s.normalize != 0);
  for (int32_t r = 2; r <= 9; ++r) plat::CheckDlgButton(dialog, kThdPlotF2 + r - 2, ThdImdCurves[r][750] == 1.0f);
}

// The From and To edits: a keystroke whose text the check takes is the sweep's range at once;
// one it refuses leaves the last accepted text, which comes back with the refusal when the edit
// is left. Each edit holds no more than its text keeps (10 characters).
struct ThdRangeEdit {
  int32_t id;
  const char* name;
  char* text;
};
const ThdRangeEdit kThdRangeEdits[2] = {{kThdFrom, "From", SweepFromText},
                                        {kThdTo, "To", SweepToText}};

// A key typed into an edit: what it showed before the keys (`shown`) is kept from the first one
// until the edit is left, and a refusal puts it back, though the keys passed through texts the
// check took.
void ThdKeepBeforeKeys(plat::Hwnd dialog, int32_t id, const char* shown) {
  HoldKeptText(KeptTextOf(dialog, id), shown);
}

// The edit left: a refusal shown and the kept text put back (`current` when no key was typed).
void ThdRefuseOnLeaving(plat::Hwnd dialog, int32_t id, const std::string& fault,
                        const std::string& current) {
  KeptText& kept = KeptTextOf(dialog, id);
  HoldKeptText(kept, current);
  RefuseEditText(dialog, id, [&fault](const std::string&) { return fault; }, kept);
}

// The refusal of what edit `e` shows, or "".
std::string ThdRangeEditFault(plat::Hwnd dialog, const ThdRangeEdit& e) {
  return SweepRangeTextFault(e.name, plat::GetDlgItemText(dialog, e.id).c_str());
}

// The From and To indices from their texts; the From text also sets the current index.
void ThdSearchFrom() {
  SweepStartIndex = ThdAxisIndex(ThdGrid.data(), std::atof(SweepFromText));
  SweepCurrentIndex = SweepStartIndex;
  g_thdFillIndex = SweepStartIndex;
}
void ThdSearchTo() {
  SweepStopIndex = ThdLastIndexAtOrBelow(ThdGrid.data(), std::atof(SweepToText));
}

void ThdDrawOutputMeter() {
  const ThdAnalyserSettingsRecord& s = ThdSettings;
  const float level = float(s.volume[0] + s.volume[1] + s.volume[2]) * 320.0f / 904.0f;
  if (ThdScreen.stream.outputMeterArea != nullptr)
    PaintLevelMeter(ThdScreen.stream.outputMeterArea, level, level);
}

void ThdRepaintAll() {
  ThdScreenState& st = ThdScreen;
  DrawInputVoltagePlot(st.voltagePlot, 1);
  DrawThdVoltageLabels(st.timeStrip, 0);
  DrawThdImdPlot(st.distortionPlot, 1);
  DrawThdPlotDbLabels(st.dbStrip, 0);
}

plat::Hwnd ThdArea(plat::Hwnd dialog, int32_t id, const char* className) {
  return MakeDrawingWindowOver(dialog, id, className, InstrumentPreviewProc, kThdPlotFace);
}

void ThdInitialise(plat::Hwnd dialog) {
  ThdScreenState& st = ThdScreen;
  st.stream = InstrumentStream{};
  st.running = false;
  st.voltagePlot = ThdArea(dialog, kThdVoltagePlot, "KvThdVoltagePlot");
  st.timeStrip = ThdArea(dialog, kThdTimeStrip, "KvThdTimeStrip");
  st.dbStrip = ThdArea(dialog, kThdDbStrip, "KvThdDbStrip");
  BuildThdAxis();
  for (uint32_t rate : plat::kSampleRates) plat::ListAddString(dialog, kThdRateList, std::to_string(rate));
  plat::ListSetCurSel(dialog, kThdRateList, SpectrumSettings.rateIndex);
  for (const char* t : kThdSmoothingTexts) plat::ListAddString(dialog, kThdSmoothingList, t);
  plat::ListSetCurSel(dialog, kThdSmoothingList, ThdSettings.smoothing);
  for (const ThdEdit& e : kThdEdits) {
    char text[16];
    std::snprintf(text, sizeof text, e.format, double(*e.value));
    plat::SetDlgItemText(dialog, e.id, text);
  }
  for (const ThdBar& b : kThdBars) {
    plat::ScrollBarSetRange(dialog, b.bar, 0, 100);
    ThdShowBar(dialog, b);
  }
  st.devicesKnown = OpenInstrumentScreen(st.stream, kThdAnalyserProfile, dialog);
  st.distortionPlot = st.stream.plotArea;
  // The range edits take whatever is typed: a text longer than its field is refused whole.
  for (const ThdRangeEdit& e : kThdRangeEdits) plat::SetDlgItemText(dialog, e.id, e.text);
  ThdShowMarks(dialog);
  // The texts shown are the accepted ones.
  for (const ThdEdit& e : kThdEdits) KeptTextOf(dialog, e.id).typing = false;
  for (const ThdRangeEdit& e : kThdRangeEdits) KeptTextOf(dialog, e.id).typing = false;
  ThdSearchFrom();
  ThdSearchTo();
  SetThdF1(std::atof(SweepFromText));
}

void ThdStop() {
  ThdScreenState& st = ThdScreen;
  if (!st.running) return;
  st.running = false;
  WaveIoState.deviceBusy = 0;
  CloseInstrumentStreams(st.stream);
  st.stream.inputPeak1 = st.stream.inputPeak2 = 0.0f;
  PaintInstrumentInputMeter(st.stream);
  if (st.stream.outputMeterArea != nullptr) PaintLevelMeter(st.stream.outputMeterArea, 0.0f, 0.0f);
  DrawInputVoltagePlot(st.voltagePlot, 1);
  DrawThdVoltageLabels(st.timeStrip, 0);
  DrawThdImdPlot(st.distortionPlot, 1);
  ThdImdCurves[0][750] = ThdSettings.updateSpectrum != 0 ? 1.0f : 0.0f;
  ThdImdCurves[1][750] = 1.0f;
  ThdImdCurves[10][750] = 1.0f;
  ThdShowMarks(st.stream.dialog);
}

void ThdGivePens() {
  float* const* rows = ThdImdCurves;
  const float row0[5] = {255, 228, 0, 1, 1}, row1[5] = {255, 64, 0, 2, 1};
  std::copy(row0, row0 + 5, rows[0] + 751);
  std::copy(row1, row1 + 5, rows[1] + 751);
  for (int32_t r = 2; r <= 10; ++r) {
    const PenEntry& p = PenColourTable[kThdRowPens[r - 2]];
    const float words[5] = {float(p.red), float(p.green), float(p.blue), float(p.thickness), float(p.style)};
    std::copy(words, words + 5, rows[r] + 751);
  }
  rows[0][750] = rows[1][750] = rows[10][750] = 1.0f;
  AnalyserCurves[20][750] = AnalyserCurves[21][750] = 1.0f;
}

void ThdStart(plat::Hwnd dialog) {
  ThdScreenState& st = ThdScreen;
  // Another screen's run holds the sound card.
  if (st.running || WaveIoState.deviceBusy != 0) return;
  if (!st.devicesKnown) {
    ThdWarn(FrameWindow, "Failed on waveInGetDevCaps");
    return;
  }
  // An edit not yet left may hold a text that was refused: nothing starts on it.
  for (const ThdRangeEdit& e : kThdRangeEdits)
    if (std::string fault = ThdRangeEditFault(dialog, e); !fault.empty()) {
      ThdWarn(dialog, fault.c_str());
      return;
    }
  for (const ThdEdit& e : kThdEdits)
    if (std::string fault = ThdEditFault(e, plat::GetDlgItemText(dialog, e.id).c_str());
        !fault.empty()) {
      ThdWarn(dialog, fault.c_str());
      return;
    }
  if (std::atof(SweepToText) > ThdRate() / 2.0) {
    ThdWarn(FrameWindow, kThdUpperLimitText);
    return;
  }
  for (int32_t r = 0; r <= 9; ++r) std::fill_n(ThdImdCurves[r], 750, kThdUnmeasured);
  std::fill_n(ThdImdCurves[10], 750, 0.0f);
  SweepCurrentIndex = SweepStartIndex;
  g_thdFillIndex = SweepStartIndex;
  SetThdF1(ThdGrid[size_t(SweepCurrentIndex)]);
  ThdArrays().BuildWindow();
  g_thdPlayedSteps.Clear();
  // The capture waits queued while the generator writes its first buffers: both start on
  // the same device frame, each captured block on the frames of one played buffer.
  if (!OpenInstrumentCapture(st.stream, SpectrumSettings.rateIndex, false)) return;
  if (!OpenInstrumentGenerator(st.stream, SpectrumSettings.rateIndex, ThdFill)) {
    StopInstrumentCapture(st.stream);
    return;
  }
  ThdDrawOutputMeter();
  if (!StartInstrumentCapture(st.stream)) {
    // The output opened for nothing is closed again.
    StopInstrumentPlayback(st.stream);
    return;
  }
  st.running = true;
  WaveIoState.deviceBusy = 1;
  ThdGivePens();
  (void)dialog;
}

void ThdCaptureReturned(plat::WParam wParam, plat::LParam lParam) {
  ThdScreenState& st = ThdScreen;
  if (!st.running) return;
  const std::span<const std::byte> data = InstrumentCaptureReturn(st.stream, wParam, lParam);
  if (data.empty()) return;
  int32_t index = 0;
  if (!g_thdPlayedSteps.Pop(&index)) return;  // no buffer played into it: nothing to pair
  ShowThdBlock(data, index, st.stream.captureRate, st.stream.captureFormat != kSampleFormatPcm16);
  // A sweep ends with the block of its last step at or below To (or the axis' last); the
  // read-out stays on that step, the buffers the generator has filled beyond it are not
  // analysed, and the percentage axis is fitted to the swept values. Without sweeping one
  // block is measured when From lies above To.
  if (!ThdSweeping()) {
    if (ThdGrid[size_t(index)] > ThdGrid[size_t(SweepStopIndex)]) ThdStop();
    return;
  }
  if (index >= SweepStopIndex || index == kThdAxisPoints - 1) {
    const float* percent = ThdImdCurves[10];
    const int32_t first = std::min(SweepStartIndex, index);
    SetDistortionScaleIndex(ThdPercentRangeHolding(*std::max_element(percent + first, percent + index + 1)));
    ThdStop();
    return;
  }
  SweepCurrentIndex = index + 1;
  SetThdF1(ThdGrid[size_t(SweepCurrentIndex)]);
}

void ThdPlaybackReturned(plat::WParam wParam, plat::LParam lParam) {
  if (!ThdScreen.running) return;
  InstrumentPlaybackReturn(ThdScreen.stream, wParam, lParam);
  ThdDrawOutputMeter();
}

void ThdClearPlots(plat::Hwnd dialog) {
  if (ThdScreen.running) return;
  for (int32_t r = 0; r <= 9; ++r) std::fill_n(ThdImdCurves[r], 750, kThdUnmeasured);
  std::fill_n(ThdImdCurves[10], 750, 0.0f);
  std::fill_n(ThdImdCurves[11], 750, 0.0f);
  for (int32_t r = 0; r <= 12; ++r) ThdImdCurves[r][750] = 0.0f;
  std::fill_n(AnalyserCurves[20], 756, 0.0f);
  std::fill_n(AnalyserCurves[21], 756, 0.0f);
  ThdRepaintAll();
  ThdShowMarks(dialog);
}

// The text of what edit `e` stores, as the dialog shows it.
std::string ThdStoredText(const ThdEdit& e) {
  if (e.generatorWord != 0) return InstrumentGenerator.frequencyTexts[e.generatorWord];
  char shown[32];
  std::snprintf(shown, sizeof shown, e.format, double(*e.value));
  return shown;
}

// "Done" or the close box: an edit still holding a typed text the check refuses is named and
// put back, as leaving it does, rather than dropped without a word (or kept as the part a key
// stored on the way), and the dialog stays open on it. True when one was refused.
bool ThdRefuseOnClose(plat::Hwnd dialog) {
  for (const ThdEdit& e : kThdEdits)
    if (std::string fault = ThdEditFault(e, plat::GetDlgItemText(dialog, e.id).c_str());
        !fault.empty()) {
      ThdRefuseOnLeaving(dialog, e.id, fault, ThdStoredText(e));
      return true;
    }
  for (const ThdRangeEdit& e : kThdRangeEdits)
    if (std::string fault = ThdRangeEditFault(dialog, e); !fault.empty()) {
      ThdRefuseOnLeaving(dialog, e.id, fault, e.text);
      return true;
    }
  return false;
}

void ThdCommand(plat::Hwnd dialog, int32_t id, uint32_t code) {
  ThdScreenState& st = ThdScreen;
  ThdAnalyserSettingsRecord& s = ThdSettings;
  // Each edit's text is read whole: one the check takes is stored as typed; one it refuses
  // leaves the last accepted value, which comes back with the refusal when the edit is left.
  for (const ThdEdit& e : kThdEdits)
    if (id == e.id) {
      const std::string text = plat::GetDlgItemText(dialog, id);
      double value = 0.0;
      const std::string fault = ThdEditFault(e, text.c_str(), &value);
      const std::string current = ThdStoredText(e);
      if (code == plat::Notification::EditChange) {
        ThdKeepBeforeKeys(dialog, id, current.c_str());
        // A text longer than the generator's gives it back the one before the keys, never the
        // part of it a key stored on the way.
        if (!fault.empty() && e.generatorWord != 0 && text.size() > size_t(kGeneratorTextLimit))
          SetGeneratorFrequencyText(e.generatorWord, KeptTextOf(dialog, id).text.c_str());
        if (!fault.empty()) return;
        if (e.generatorWord != 0)
          SetGeneratorFrequencyText(e.generatorWord, text.c_str());
        else
          *e.value = float(value);
      } else if (code == plat::Notification::KillFocus) {
        ThdRefuseOnLeaving(dialog, id, fault, current);
      }
      return;
    }
  for (const ThdRangeEdit& e : kThdRangeEdits)
    if (id == e.id) {
      const std::string fault = ThdRangeEditFault(dialog, e);
      if (code == plat::Notification::EditChange) {
        ThdKeepBeforeKeys(dialog, id, e.text);
        const std::string text = plat::GetDlgItemText(dialog, id);
        if (!fault.empty() && text.size() < size_t(kSweepRangeTextSize)) return;
        // A text longer than the range's gives it back the one before the keys.
        CopyFieldText(e.text, kSweepRangeTextSize,
                      fault.empty() ? text : KeptTextOf(dialog, id).text);
        if (id == kThdFrom)
          ThdSearchFrom();
        else
          ThdSearchTo();
      } else if (code == plat::Notification::KillFocus) {
        ThdRefuseOnLeaving(dialog, id, fault, e.text);
      }
      return;
    }
  for (int32_t i = 0; i < 3; ++i)
    if (id == kThdF2Radios[i]) {
      s.f2Mode = i;
      ThdShowMarks(dialog);
      return;
    }
  for (int32_t i = 0; i < 4; ++i)
    if (id == kThdF3Radios[i]) {
      s.f3Mode = i;
      ThdShowMarks(dialog);
      return;
    }
  if (id >= kThdPlotF2 && id <= kThdPlotF2 + 7) {
    float& flag = ThdImdCurves[id - kThdPlotF2 + 2][750];
    flag = flag == 1.0f ? 0.0f : 1.0f;
    ThdShowMarks(dialog);
    DrawThdImdPlot(st.distortionPlot, 1);
    return;
  }
  switch (id) {
    case kThdDoNotSweep:
    case kThdSweep:
      s.doNotSweep = id == kThdDoNotSweep ? 1 : 0;
      ThdShowMarks(dialog);
      return;
    case kThdShowHarmonics:
      s.showHarmonics = s.showHarmonics != 0 ? 0 : 1;
      ThdImdCurves[1][750] = 1.0f;
      ThdShowMarks(dialog);
      DrawThdImdPlot(st.distortionPlot, 1);
      return;
    case kThdImd:
      s.imdMode = s.imdMode != 0 ? 0 : 1;
      ThdShowMarks(dialog);
      DrawThdImdPlot(st.distortionPlot, 1);
      return;
    case kThdUpdateSpectrum:
      s.updateSpectrum = s.updateSpectrum != 0 ? 0 : 1;
      ThdShowMarks(dialog);
      return;
    case kThdNormalize:
      s.normalize = s.normalize != 0 ? 0 : 1;
      ThdShowMarks(dialog);
      return;
    case kThdRateList: {
      const int32_t row = InstrumentListRow(dialog, id, code);
      if (row < 0) return;
      if (!st.running) {
        SpectrumSettings.rateIndex = row;
        DrawThdVoltageLabels(st.timeStrip, 0);
      }
      plat::ListSetCurSel(dialog, id, SpectrumSettings.rateIndex);
      return;
    }
    case kThdSmoothingList: {
      const int32_t row = InstrumentListRow(dialog, id, code);
      if (row < 0) return;
      s.smoothing = row;
      if (!st.running) DrawThdImdPlot(st.distortionPlot, 1);
      return;
    }
    case kThdClearPlots:
      ThdClearPlots(dialog);
      return;
    case kThdStart:
      ThdStart(dialog);
      return;
    case kThdStop:
      ThdStop();
      return;
    case kThdDone:
      if (!st.running && !ThdRefuseOnClose(dialog)) plat::DestroyWindow(dialog);
      return;
    default:
      return;
  }
}

void ThdScroll(plat::Hwnd dialog, plat::WParam wParam, plat::LParam lParam) {
  const int32_t id = plat::GetDlgCtrlId(reinterpret_cast<plat::Hwnd>(lParam));
  const uint32_t code = plat::LowWord(wParam);
  const int32_t position = int16_t(plat::HighWord(wParam));
  for (const ThdBar& b : kThdBars)
    if (b.bar == id) {
      *b.value = ScrolledValue(code, position, *b.value, 0, 100);
      ThdShowBar(dialog, b);
      return;
    }
}

void ThdPaint() {
  ThdScreenState& st = ThdScreen;
  // The searches again; the current index stays where the sweep has it.
  SweepStartIndex = ThdAxisIndex(ThdGrid.data(), std::atof(SweepFromText));
  ThdSearchTo();
  PaintInstrumentInputMeter(st.stream);
  if (st.stream.outputMeterArea != nullptr) PaintLevelMeter(st.stream.outputMeterArea, 0.0f, 0.0f);
  ThdRepaintAll();
}

}  // namespace

void ShowThdBlock(std::span<const std::byte> data, int32_t index, int32_t rate, bool is24In32) {
  ThdScreenState& st = ThdScreen;
  // The block's step is the one measured and shown.
  SweepCurrentIndex = index;
  const float f1 = ThdGrid[size_t(index)];
  SetThdF1(f1);
  ThdBlockInput in;
  in.rate = rate;
  in.f1 = f1;
  in.f2 = ThdSecondFrequency(ThdSettings, ThdTonesAt(f1));
  in.imd = ThdSettings.imdMode != 0;
  in.is24In32 = is24In32;
  in.axis = ThdGrid.data();
  in.currentIndex = index;
  ThdBlockOutput out;
  for (int32_t r = 0; r < kThdRows; ++r) out.rows[r] = ThdImdCurves[r];
  out.trace1 = AnalyserCurves[20];
  out.trace2 = AnalyserCurves[21];
  AnalyseThdBlock(data, in, ThdArrays(), out);
  st.stream.inputPeak1 = out.peak1;
  st.stream.inputPeak2 = out.peak2;
  PaintInstrumentInputMeter(st.stream);
  // The backgrounds from their copies, then the curves.
  for (const auto& [window, image] : {std::pair{st.voltagePlot, &ThdVoltageImage},
                                      std::pair{st.distortionPlot, &ThdDistortionImage}}) {
    plat::Dc* dc = plat::GetDc(window);
    if (dc == nullptr) continue;
    if (!image->IsNull()) dc->BitBlt(0, 0, image->Width(), image->Height(), *image, 0, 0, plat::Rop3::SrcCopy);
    plat::ReleaseDc(window, dc);
  }
  DrawInputVoltagePlot(st.voltagePlot, 0);
  DrawThdImdPlot(st.distortionPlot, 0);
  ++st.blocksAnalysed;
}

plat::LResult ThdAnalogDialog(plat::Hwnd dialog, plat::Message message, plat::WParam wParam, plat::LParam lParam) {
  ThdScreenState& st = ThdScreen;
  switch (message) {
    case plat::Msg::InitDialog:
      ThdInitialise(dialog);
      return 1;
    case plat::Msg::Command:
      ThdCommand(dialog, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
      return 1;
    case plat::Msg::HScroll:
      ThdScroll(dialog, wParam, lParam);
      return 1;
    case plat::Msg::WaveInData:
      ThdCaptureReturned(wParam, lParam);
      return 1;
    case plat::Msg::WaveOutDone:
      ThdPlaybackReturned(wParam, lParam);
      return 1;
    case plat::kMsgWaveProblem:
      InstrumentStreamProblem(st.stream, wParam, lParam);
      return 1;
    case plat::Msg::RButtonDown:
      RunCadScales(dialog);
      DrawThdImdPlot(st.distortionPlot, 1);
      DrawThdPlotDbLabels(st.dbStrip, 0);
      return 1;
    case plat::Msg::Move:
      RememberDialogPosition(kThdGeometryEntry, lParam);
      return 0;
    case plat::Msg::Close:
      if (!st.running && !ThdRefuseOnClose(dialog)) plat::DestroyWindow(dialog);
      return 1;
    case plat::Msg::Destroy:
      // Destroyed by the frame for another screen: the devices stopped first.
      if (st.running) WaveIoState.deviceBusy = 0;
      st.running = false;
      ReleaseInstrumentScreen(st.stream);
      st.voltagePlot = st.timeStrip = st.distortionPlot = st.dbStrip = nullptr;
      if (WindowHandleTable[kWinThdAnalog] == dialog) WindowHandleTable[kWinThdAnalog] = nullptr;
      return 0;
    case plat::Msg::Paint:
      ThdPaint();
      return plat::DefWindowProc(dialog, message, wParam, lParam);
    default:
      return 0;
  }
}

plat::Hwnd OpenThdAnalyser() {
  return OpenInstrumentDialog(ThdAnalogTemplate(), ThdAnalogDialog, kWinThdAnalog, kThdAnalyserProfile);
}

void RedrawThdScalesIfOpen() {
  if (ThdScreen.dbStrip == nullptr || !plat::IsWindow(ThdScreen.dbStrip)) return;
  DrawThdPlotDbLabels(ThdScreen.dbStrip, 0);
  DrawThdImdPlot(ThdScreen.distortionPlot, 1);
}

}  // namespace kv
