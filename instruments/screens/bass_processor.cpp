#include "instruments/screens/bass_processor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "baffle/dialog_position.h"
#include "instruments/screens/instrument_controls.h"
#include "instruments/screens/spectrum_plot.h"
#include "instruments/signal/instrument_settings.h"
#include "instruments/signal/spectrum_analysis.h"
#include "numerics/soundcard/level_meter.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "resources/dialog_wave_recorder_bass.h"
#include "shell/frame.h"
#include "shell/screen_copy.h"
#include "shell/window_handles.h"
#include "store/digital_filter_settings.h"
#include "store/stream_settings.h"

namespace kv {

BassProcessorSettingsRecord BassProcessorSettings;
BassScreenState BassScreen;

namespace bass_processor {

constexpr int32_t kGeometryEntry = 73;
constexpr int32_t kRateRows = 7;  // "11025" .. "96000"
const plat::Rect kPlotRect{kBassPlotLeft, kBassPlotTop, kBassPlotLeft + kBassPlotWidth,
                           kBassPlotTop + kBassPlotHeight};

// The frames of both directions follow the block length, so the profile is the screen's own.
InstrumentProfile g_profile{"Bass Extender, In = %s, Out = %s",
                            kGeometryEntry,
                            853,
                            720,
                            kBassShortBlockBytes / 4,
                            kBassShortBlockBytes / 4,
                            kBassShortBlockBytes / 4,
                            65000,
                            false,
                            false,
                            kBassPlotWidth,
                            kBassPlotHeight,
                            kBassPlot,
                            kBassInputMeter,
                            kBassOutputMeter,
                            0,
                            true};

// Playback plays the block processed last.
void FillFromProcessingBlock(std::span<std::byte> buffer, int32_t frames, int32_t, int32_t) {
  const BassWorkBuffers w = StoreBassBuffers();
  const size_t bytes = std::min(buffer.size(), size_t(frames) * 4);
  if (w.block)
    std::memcpy(buffer.data(), w.block, bytes);
  else
    std::memset(buffer.data(), 0, bytes);
}

double Rate() {
  return plat::SampleRateOfIndex(StreamSampleRateIndex());
}

double BinWidth() {
  return BassBinWidth(Rate(), BassScreen.blockBytes);
}

void Warn(plat::Hwnd owner, const char* text) {
  plat::MessageBox(owner, text, kFrameMessageTitle, plat::MbIcon::Warning);
}

void Plain(const std::string& text) {
  plat::MessageBox(FrameWindow, text, kFrameMessageTitle, plat::MbIcon::None);
}

// The band checks of Start Monitor, in their order; null when the band passes.
const char* BandProblem(double f1, double f2) {
  if (f1 > f2) return "Warning: F1 > F2";
  if (f2 - f1 < 10.0) return "Warning: F1 close to F2";
  if (f2 > 200.0) return "Warning: F2 > 200Hz";
  if (f2 < 10.0) return "Warning: F2 < 10Hz";
  if (f1 < 10.0) return "Warning: F1 < 10Hz";
  return nullptr;
}

// F1 and F2 from their texts into the synthesizer's band at the current bin width, when
// they pass the checks and stay within its bins (otherwise the band stays).
bool ApplyBand() {
  const BassProcessorSettingsRecord& s = BassProcessorSettings;
  const double f1 = BassEqTextValue(s.f1Text), f2 = BassEqTextValue(s.f2Text);
  if (BandProblem(f1, f2) != nullptr || f2 / BinWidth() > kBassSynthBins) return false;
  SetBassBand(BassSynthState, float(f1), float(f2), BinWidth());
  return true;
}

struct SectionList {
  int32_t id;
  int32_t* row;
  const char* const* texts;
  int32_t count;
};

SectionList* SectionLists() {
  BassEqSettingsRecord& e = BassEqSettings;
  static SectionList lists[7];
  lists[0] = {kBassHighPassType, &e.highPassType, kBassFilterTypeTexts, kBassFilterTypeCount};
  lists[1] = {kBassHighPassSlope, &e.highPassSlope, kBassSlopeTexts, kBassSlopeCount};
  lists[2] = {kBassShelf1Type, &e.shelf1Type, kBassShelfTexts, kBassShelfCount};
  lists[3] = {kBassShelf2Type, &e.shelf2Type, kBassShelfTexts, kBassShelfCount};
  lists[4] = {kBassLowPassType, &e.lowPassType, kBassFilterTypeTexts, kBassFilterTypeCount};
  lists[5] = {kBassLowPassSlope, &e.lowPassSlope, kBassSlopeTexts, kBassSlopeCount};
  lists[6] = {kBassNotchType, &e.notchType, kBassNotchTexts, kBassNotchCount};
  return lists;
}

struct SectionEdit {
  int32_t id;
  char* text;
  BassEqText which;
};

SectionEdit* SectionEdits() {
  BassEqSettingsRecord& e = BassEqSettings;
  static SectionEdit edits[9];
  edits[0] = {kBassHighPassFo, e.highPassFo, kBassEqHighPassFo};
  edits[1] = {kBassShelf1Fo, e.shelf1Fo, kBassEqShelf1Fo};
  edits[2] = {kBassShelf1Gain, e.shelf1Gain, kBassEqShelf1Gain};
  edits[3] = {kBassShelf2Fo, e.shelf2Fo, kBassEqShelf2Fo};
  edits[4] = {kBassShelf2Gain, e.shelf2Gain, kBassEqShelf2Gain};
  edits[5] = {kBassLowPassFo, e.lowPassFo, kBassEqLowPassFo};
  edits[6] = {kBassNotchQ, e.notchQ, kBassEqNotchQ};
  edits[7] = {kBassNotchGain, e.notchGain, kBassEqNotchGain};
  edits[8] = {kBassNotchFo, e.notchFo, kBassEqNotchFo};
  return edits;
}

// The text each section edit showed before the keys now being typed into it, held from the
// first key until the edit is left: what a refusal puts back, though the keys passed through
// texts the check took.
struct KeptSectionText {
  std::string text;
  bool held = false;
};
KeptSectionText g_keptSectionTexts[kBassEqTextCount];

// A section edit's notification: a key's text stored only when the check takes it; the edit
// left with a refused text shows the refusal and gets back the text before the keys.
void SectionEditChanged(plat::Hwnd dialog, const SectionEdit& e, uint32_t code) {
  KeptSectionText& kept = g_keptSectionTexts[e.which];
  const std::string text = plat::GetDlgItemText(dialog, e.id);
  const std::string fault = BassEqTextFault(e.which, text.c_str());
  if (code == plat::Notification::KillFocus) {
    if (!fault.empty()) {
      Warn(dialog, fault.c_str());
      if (kept.held) plat::SetDlgItemText(dialog, e.id, kept.text);
    }
    kept.held = false;
    return;
  }
  if (code != plat::Notification::EditChange) return;
  if (!kept.held) kept.text = e.text;
  kept.held = true;
  if (fault.empty()) SetBassEqText(e.text, text.c_str());
}

// The synthesizer band's F1 and F2: frequencies the stream can carry, up to half the highest
// rate the processor runs at (48000 samples/s); Start Monitor's band checks then hold them to
// 10-200 Hz with their own warnings.
struct BandEdit {
  int32_t id;
  char* text;
  const char* name;
};
constexpr double kBandHighestHz = 24000.0;
BandEdit* BandEdits() {
  static BandEdit edits[2];
  edits[0] = {kBassF1, BassProcessorSettings.f1Text, "F1"};
  edits[1] = {kBassF2, BassProcessorSettings.f2Text, "F2"};
  return edits;
}
std::string BandTextFault(const BandEdit& e, const std::string& text) {
  std::string fault = ValueTextFault(e.name, text.c_str(), 0.0, kBandHighestHz, "Hz");
  return fault.empty() ? TextLengthFault(e.name, text, size_t(kBassEqTextLimit)) : fault;
}
KeptSectionText g_keptBandTexts[2];

// F1 or F2 as the section edits: a key's text stored (and the band set) only while the check
// takes it; left with a refused text, the refusal shown and the text before the keys put back.
void BandEditChanged(plat::Hwnd dialog, int32_t k, uint32_t code) {
  const BandEdit& e = BandEdits()[k];
  KeptSectionText& kept = g_keptBandTexts[k];
  const std::string text = plat::GetDlgItemText(dialog, e.id);
  const std::string fault = BandTextFault(e, text);
  if (code == plat::Notification::KillFocus) {
    if (!fault.empty()) {
      Warn(dialog, fault.c_str());
      plat::SetDlgItemText(dialog, e.id, kept.held ? kept.text : std::string(e.text));
    }
    kept.held = false;
    return;
  }
  if (code != plat::Notification::EditChange) return;
  if (!kept.held) kept.text = e.text;
  kept.held = true;
  if (!fault.empty()) return;
  SetBassEqText(e.text, text.c_str());
  ApplyBand();
}

// The first refusal of the texts F1 and F2 show, shown, and the text before the keys put back;
// false when there is none.
bool RefuseShownBandTexts(plat::Hwnd dialog) {
  for (int32_t k = 0; k < 2; ++k) {
    const BandEdit& e = BandEdits()[k];
    if (const std::string fault = BandTextFault(e, plat::GetDlgItemText(dialog, e.id));
        !fault.empty()) {
      Warn(dialog, fault.c_str());
      KeptSectionText& kept = g_keptBandTexts[k];
      const std::string back = kept.held ? kept.text : std::string(e.text);
      plat::SetDlgItemText(dialog, e.id, back);
      kept.held = false;
      return true;
    }
  }
  return false;
}

// The first refusal of the texts the section edits show, shown; false when there is none.
bool RefuseShownSectionTexts(plat::Hwnd dialog) {
  for (const SectionEdit& e : std::span(SectionEdits(), 9))
    if (const std::string fault =
            BassEqTextFault(e.which, plat::GetDlgItemText(dialog, e.id).c_str());
        !fault.empty()) {
      Warn(dialog, fault.c_str());
      return true;
    }
  return false;
}

void ShowMarks(plat::Hwnd dialog) {
  plat::CheckDlgButton(dialog, kBassReadWav, WavFileSource != 0);
  plat::CheckDlgButton(dialog, kBassBypassEq, BassProcessorSettings.bypassEq != 0);
  plat::CheckDlgButton(dialog, kBassLongFft, BassProcessorSettings.longFft != 0);
}

void ShowLevel(plat::Hwnd dialog, int32_t bar, int32_t label, int32_t level, const char* format) {
  char text[32];
  std::snprintf(text, sizeof text, format, level);
  plat::SetDlgItemText(dialog, label, text);
  plat::ScrollBarSetPos(dialog, bar, level);
}

void SetBlockLength() {
  BassScreen.blockBytes = BassProcessorSettings.longFft != 0 ? kBassLongBlockBytes : kBassShortBlockBytes;
  const int32_t frames = BassScreen.blockBytes / 4;
  g_profile.captureFrames = g_profile.generatorFrames = g_profile.wavBlockFrames = frames;
}

// The plot frame, the equalizer's curve and tables, and the plot area into the memory image.
void ShowEqualizer() {
  BassScreenState& st = BassScreen;
  if (st.stream.plotArea == nullptr) return;
  DrawSpectrumPlot(st.stream.plotArea);
  plat::Dc* dc = plat::GetDc(st.stream.plotArea);
  ComputeBassEqResponse(dc, SpectrumGrid.data(), BassEqSettings, Rate(), st.blockBytes, StoreBassBuffers());
  if (dc != nullptr) plat::ReleaseDc(st.stream.plotArea, dc);
  SaveInstrumentFace(st.stream, kPlotRect);
  st.stream.memoryHoldsPlot = true;
}

void Initialise(plat::Hwnd dialog) {
  BassScreenState& st = BassScreen;
  st.stream = InstrumentStream{};
  st.running = false;
  st.blocksProcessed = 0;
  SetBlockLength();
  BuildSpectrumAxis();
  ApplyBand();
  for (const SectionList& l : std::span(SectionLists(), 7)) {
    for (int32_t i = 0; i < l.count; ++i) plat::ListAddString(dialog, l.id, l.texts[i]);
    plat::ListSetCurSel(dialog, l.id, *l.row);
  }
  // The edits take whatever is typed: a text longer than its field keeps is refused whole,
  // never cut.
  for (const SectionEdit& e : std::span(SectionEdits(), 9)) plat::SetDlgItemText(dialog, e.id, e.text);
  for (KeptSectionText& k : g_keptSectionTexts) k.held = false;
  for (int32_t k = 0; k < 2; ++k) {
    const BandEdit& e = BandEdits()[k];
    plat::SetDlgItemText(dialog, e.id, e.text);
    g_keptBandTexts[k].held = false;
  }
  plat::ScrollBarSetRange(dialog, kBassOutputLevel, 0, 100);
  plat::ScrollBarSetRange(dialog, kBassSynthLevel, 0, 100);
  ShowLevel(dialog, kBassOutputLevel, kBassOutputLevelLabel, DspToolsVolume(), "Volume = %d");
  ShowLevel(dialog, kBassSynthLevel, kBassSynthLevelLabel, BassProcessorSettings.bassLevel, "Volume = %d");
  ShowMarks(dialog);
  st.devicesKnown = OpenInstrumentScreen(st.stream, g_profile, dialog);
  for (int32_t i = 0; i < kRateRows; ++i)
    plat::ListAddString(dialog, kBassRateList, std::to_string(plat::kSampleRates[size_t(i)]));
  plat::ListSetCurSel(dialog, kBassRateList, StreamSampleRateIndex());
  // The live curves are drawn at 10 dB per division: the shared grid's labels say so.
  SpectrumSettings.dbIndex = 2;
  BassRecording = 0;
  if (!st.take.Allocate()) Warn(dialog, kBassMemoryText);
  plat::SetFocus(plat::GetDlgItem(dialog, kBassHighPassFo));
}

void CloseWavInput() {
  if (BassScreen.wav != nullptr) plat::WavClose(BassScreen.wav);
  BassScreen.wav = nullptr;
}

// The stop sequence: the flag first, so the buffers the stops return are ignored.
void StopMonitor() {
  BassScreenState& st = BassScreen;
  if (!st.running) return;
  st.running = false;
  WaveIoState.deviceBusy = 0;
  CloseWavInput();
  StopInstrumentCapture(st.stream);
  StopInstrumentPlayback(st.stream);
  st.io.peaks = {};
  if (st.stream.outputMeterArea != nullptr) PaintLevelMeter(st.stream.outputMeterArea, 0.0f, 0.0f);
}

// The WAV input: chosen, opened and checked; false after a message or a cancelled chooser.
bool OpenWavInput() {
  plat::WavInfo info;
  plat::WavFile* file = ChooseInstrumentWavFile(&info);
  if (file == nullptr) return false;
  char text[64] = {};
  if (info.format.samplesPerSec < 44100 || info.format.samplesPerSec > 48000)
    std::snprintf(text, sizeof text, "Sampling = %d", int32_t(info.format.samplesPerSec));
  else if (info.format.channels != 2)
    std::snprintf(text, sizeof text, "Channels = %d", int32_t(info.format.channels));
  else if (info.format.bitsPerSample != 16)
    std::snprintf(text, sizeof text, "Bits Per Channel = %d", int32_t(info.format.bitsPerSample));
  if (text[0] != '\0') {
    plat::WavClose(file);
    Plain(text);
    return false;
  }
  BassScreen.wav = file;
  return true;
}

void StartMonitor(plat::Hwnd dialog) {
  BassScreenState& st = BassScreen;
  // The equalizer reads the section texts from the first block on.
  if (!st.running && (RefuseShownSectionTexts(dialog) || RefuseShownBandTexts(dialog))) return;
  const double rate = Rate();
  if (rate < 44100.0 || rate > 48000.0) {
    Warn(dialog, kBassRateText);
    return;
  }
  if (WaveIoState.deviceBusy == 1 || st.running) return;
  if (!st.devicesKnown) {
    Warn(FrameWindow, "Failed on waveInGetDevCaps");
    return;
  }
  const double f1 = BassEqTextValue(BassProcessorSettings.f1Text);
  const double f2 = BassEqTextValue(BassProcessorSettings.f2Text);
  if (const char* problem = BandProblem(f1, f2)) {
    Warn(dialog, problem);
    return;
  }
  SetBlockLength();
  SetBassBand(BassSynthState, float(f1), float(f2), BinWidth());
  const BassWorkBuffers w = StoreBassBuffers();
  if (!w.Complete()) {
    Warn(dialog, kBassMemoryText);
    return;
  }
  ClearBassPeakFlags(BassSynthState);
  ClearBassWork(w);
  for (int32_t which : {1, 2}) {
    const std::span<std::byte> c = InstrumentCaptureBuffer(which), p = InstrumentPlayBuffer(which);
    std::fill(c.begin(), c.end(), std::byte{0});
    std::fill(p.begin(), p.end(), std::byte{0});
  }
  ShowEqualizer();
  if (WavFileSource != 0 && !OpenWavInput()) return;
  const int32_t rateIndex = StreamSampleRateIndex();
  // Capture waits queued until playback has its two silent blocks written.
  if (!OpenInstrumentCapture(st.stream, rateIndex, false)) {
    CloseWavInput();
    return;
  }
  if (!OpenInstrumentGenerator(st.stream, rateIndex, FillFromProcessingBlock)) {
    StopInstrumentCapture(st.stream);
    CloseWavInput();
    return;
  }
  if (!StartInstrumentCapture(st.stream)) {
    StopInstrumentPlayback(st.stream);
    CloseWavInput();
    return;
  }
  WaveIoState.deviceBusy = 1;
  st.running = true;
}

void CaptureReturned(plat::Hwnd dialog, plat::WParam wParam, plat::LParam lParam) {
  BassScreenState& st = BassScreen;
  if (!st.running) return;
  const std::span<const std::byte> data = InstrumentCaptureReturn(st.stream, wParam, lParam);
  if (data.empty()) return;
  BassProcessorIo& io = st.io;
  io.work = StoreBassBuffers();
  io.blockBytes = st.blockBytes;
  io.rate = Rate();
  io.bassLevel = BassProcessorSettings.bassLevel;
  io.outputLevel = DspToolsVolume();
  io.bypassEq = BassProcessorSettings.bypassEq != 0;
  const InputPolarityPair polarity = InputPolarity();
  io.leftPolarity = polarity.left;
  io.rightPolarity = polarity.right;
  io.readWav = WavFileSource != 0;
  io.wav = st.wav;
  io.recording = BassRecording != 0;
  io.take = &st.take;
  io.memory = &st.stream.memory;
  io.grid = SpectrumGrid.data();
  io.inputMeter = st.stream.inputMeterArea;
  io.outputMeter = st.stream.outputMeterArea;
  io.titleWindow = dialog;
  io.plot = st.stream.plotArea != nullptr ? plat::GetDc(st.stream.plotArea) : nullptr;
  const BassBlockEnd end = ProcessBassBlock(io, BassSynthState, data);
  if (io.plot != nullptr) plat::ReleaseDc(st.stream.plotArea, io.plot);
  io.plot = nullptr;
  st.stream.inputPeak1 = io.inputPeaks.left;
  st.stream.inputPeak2 = io.inputPeaks.right;
  if (end == BassBlockEnd::SourceEnded) {
    StopMonitor();
    return;
  }
  ++st.blocksProcessed;
}

void StartRecorder(plat::Hwnd dialog) {
  BassScreenState& st = BassScreen;
  if (!st.running) return;
  if (!st.take.table) {
    Warn(dialog, kBassMemoryText);
    return;
  }
  st.take.ReleaseBlocks();
  BassRecording = 1;
}

void StopRecorder() {
  BassScreenState& st = BassScreen;
  if (!st.running) return;
  BassRecording = 0;
  StopMonitor();
  InitWaveFileDialog(FrameWindow);
  const std::optional<plat::FileChoice> choice = plat::ChooseSaveFile(WaveFileDialog.request);
  if (!choice) return;  // the take stays held
  WriteRecordedWav(choice->path, uint32_t(Rate()), st.take);
}

void SelectRow(plat::Hwnd dialog, int32_t id, uint32_t code) {
  const int32_t row = InstrumentListRow(dialog, id, code);
  if (row < 0) return;
  BassScreenState& st = BassScreen;
  if (id == kBassRateList) {
    if (!st.running && row < kRateRows) {
      SetStreamSampleRateIndex(row);
      ApplyBand();
    }
    plat::ListSetCurSel(dialog, id, StreamSampleRateIndex());
    return;
  }
  for (const SectionList& l : std::span(SectionLists(), 7))
    if (l.id == id && row < l.count) *l.row = row;
}

void AllFlat(plat::Hwnd dialog) {
  SetBassEqAllFlat(BassEqSettings);
  for (const SectionList& l : std::span(SectionLists(), 7)) plat::ListSetCurSel(dialog, l.id, *l.row);
  ShowEqualizer();
}

void Command(plat::Hwnd dialog, int32_t id, uint32_t code) {
  BassScreenState& st = BassScreen;
  BassProcessorSettingsRecord& s = BassProcessorSettings;
  for (const SectionEdit& e : std::span(SectionEdits(), 9))
    if (e.id == id) {
      SectionEditChanged(dialog, e, code);
      return;
    }
  switch (id) {
    case kBassF1:
    case kBassF2:
      BandEditChanged(dialog, id == kBassF1 ? 0 : 1, code);
      return;
    case kBassStartMonitor:
      StartMonitor(dialog);
      return;
    case kBassStopMonitor:
      StopMonitor();
      return;
    case kBassStartRecorder:
      StartRecorder(dialog);
      return;
    case kBassStopRecorder:
      StopRecorder();
      return;
    case kBassReadWav:
      WavFileSource = WavFileSource != 0 ? 0 : 1;
      ShowMarks(dialog);
      return;
    case kBassShowEq:
      if (!RefuseShownSectionTexts(dialog)) ShowEqualizer();
      return;
    case kBassAllFlat:
      AllFlat(dialog);
      return;
    case kBassBypassEq:
      s.bypassEq = s.bypassEq != 0 ? 0 : 1;
      ShowMarks(dialog);
      return;
    case kBassLongFft:
      if (!st.running) {
        s.longFft = s.longFft != 0 ? 0 : 1;
        SetBlockLength();
        ApplyBand();
      }
      ShowMarks(dialog);
      return;
    case kBassDone:
      if (!st.running) plat::DestroyWindow(dialog);
      return;
    default:
      SelectRow(dialog, id, code);
      return;
  }
}

void Scroll(plat::Hwnd dialog, plat::WParam wParam, plat::LParam lParam) {
  const int32_t id = plat::GetDlgCtrlId(reinterpret_cast<plat::Hwnd>(lParam));
  const uint32_t code = plat::LowWord(wParam);
  const int32_t position = int16_t(plat::HighWord(wParam));
  if (id == kBassOutputLevel) {
    SetDspToolsVolume(ScrolledValue(code, position, DspToolsVolume(), 0, 100));
    ShowLevel(dialog, id, kBassOutputLevelLabel, DspToolsVolume(), "Rec Level = %d");
  } else if (id == kBassSynthLevel) {
    int32_t& level = BassProcessorSettings.bassLevel;
    level = ScrolledValue(code, position, level, 0, 100);
    ShowLevel(dialog, id, kBassSynthLevelLabel, level, "Bass Level = %d");
  }
}

void Paint() {
  BassScreenState& st = BassScreen;
  if (st.stream.plotArea != nullptr) DrawSpectrumPlot(st.stream.plotArea);
  PaintInstrumentInputMeter(st.stream);
  if (st.stream.outputMeterArea != nullptr)
    PaintLevelMeter(st.stream.outputMeterArea, st.io.peaks.left * kMeter16, st.io.peaks.right * kMeter16);
}

}  // namespace bass_processor

plat::LResult WaveRecorderBassDialog(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                     plat::LParam lParam) {
  BassScreenState& st = BassScreen;
  switch (message) {
    case plat::Msg::InitDialog:
      bass_processor::Initialise(dialog);
      return 0;  // the focus is set
    case plat::Msg::Command:
      bass_processor::Command(dialog, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
      return 1;
    case plat::Msg::HScroll:
      bass_processor::Scroll(dialog, wParam, lParam);
      return 1;
    case plat::Msg::WaveInData:
      bass_processor::CaptureReturned(dialog, wParam, lParam);
      return 1;
    case plat::Msg::WaveOutDone:
      if (st.running) InstrumentPlaybackReturn(st.stream, wParam, lParam);
      return 1;
    case plat::kMsgWaveProblem:
      InstrumentStreamProblem(st.stream, wParam, lParam);
      return 1;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 1;
    case plat::Msg::Move:
      RememberDialogPosition(bass_processor::kGeometryEntry, lParam);
      return 0;
    case plat::Msg::Close:
      if (!st.running) plat::DestroyWindow(dialog);
      return 1;
    case plat::Msg::Destroy:
      // Also when the frame closes it for another screen: the devices first, then the take.
      bass_processor::StopMonitor();
      st.take.Release();
      BassRecording = 0;
      ReleaseInstrumentScreen(st.stream);
      if (WindowHandleTable[kWinWaveRecorderBass] == dialog) WindowHandleTable[kWinWaveRecorderBass] = nullptr;
      return 0;
    case plat::Msg::Paint:
      bass_processor::Paint();
      return plat::DefWindowProc(dialog, message, wParam, lParam);
    default:
      return 0;
  }
}

plat::Hwnd OpenBassProcessor() {
  return OpenInstrumentDialog(WaveRecorderBassTemplate(), WaveRecorderBassDialog, kWinWaveRecorderBass,
                              bass_processor::g_profile);
}

}  // namespace kv
