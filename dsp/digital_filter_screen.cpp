// The digital filter screen: its opening and refresh, the design commands, the stream commands
// with the volume and the meters, the driver rows, the project buttons, the tweak list of the
// schematic's values, and its closing.
#include "dsp/digital_filter_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "baffle/dialog_position.h"
#include "crossover/plots/component_tweak_list.h"
#include "data/file_commands.h"
#include "data/project_file.h"
#include "dsp/digital_filter_plot.h"
#include "dsp/solver/digital_filter_solve.h"
#include "dsp/solver/partitioned_convolver.h"
#include "numerics/soundcard/level_meter.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "records/record_text.h"
#include "resources/dialog_digi_filter.h"
#include "shell/child_window_rules.h"
#include "shell/scroll_steps.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/program_messages.h"
#include "shell/screen_copy.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/cad_labels.h"
#include "store/cad_store.h"
#include "store/digital_filter_settings.h"
#include "store/global_store.h"
#include "store/preferences.h"
#include "store/stream_settings.h"

namespace kv {

// Runs the digital filter dialog: it edits driver delays, output links, way mode and sample rate,
// solves the filters and curves from them, and starts and stops the sound stream that plays
// through them. DigiFilter receives the messages and passes them to Initialise, Command, Scroll
// and Destroyed, which share DigitalFilterScreen and the stored settings. Edits go to the store
// first; Calculate, a project switch or a tweak then reaches the solver, and Refresh writes the
// store back to the controls. A running stream blocks recalculating, clearing, switching project
// and closing, while volume and delay edits still take effect. Destroyed releases the stream and
// closes the design window too.
DigitalFilterScreenState DigitalFilterScreen;

namespace {

// The order is the stored sample rate index: ChooseRate saves the row number itself, so moving a
// text would change the meaning of a saved setting.
constexpr const char* kDfRateTexts[] = {"11025", "12000", "22050", "24000",
                                        "44100", "48000", "96000"};
// Must equal the number of texts above, since both the opening and ChooseRate use it to bound the
// index.
constexpr int32_t kDfRateRows = 7;
constexpr int32_t kDfDesignCurves = 25;
constexpr int32_t kDfCurveWords = 758;
// Characters read from a delay edit; the buffer is one larger for the ending null.
constexpr int32_t kDfDelayChars = 9;
constexpr int32_t kDfLinkChars = 3;
// Where the convolver writes its block readout: a row of the dialog kept free for it.
constexpr plat::Rect kDfReadoutUnits = {6, 196, 186, 205};

bool DfStreaming() {
  return StreamRunning == 1;
}

plat::Hwnd DesignWindow() {
  return WindowHandle(kWinDigitalFilterDesign);
}

// Parsed from the preference's text at each call, so a changed preference counts from the next
// offset shown.
double SpeedOfSound() {
  return ParseFieldNumber(Preferences.generalTexts[kSpeedOfSoundText]);
}

// The format must take exactly one double, and its result is cut to 63 characters.
void SetDfText(plat::Hwnd dialog, int32_t id, const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  plat::SetDlgItemText(dialog, id, text);
}

// Shows the delay as a distance. With the speed in metres per second and the delay in
// milliseconds, the factor 0.1 gives centimetres: 343 x 0.1 x 1 ms = 34.3000.
void ShowOffset(plat::Hwnd dialog, int32_t driver) {
  SetDfText(dialog, kDspDelayOffset1 + driver, "%.4f",
            SpeedOfSound() * 0.1 * double(DriverDelayMs[driver]));
}

// The design curves repainted from the window's own painter.
void PaintDesignWindow() {
  // UpdateWindow makes the window paint at once instead of when the message queue runs empty, so
  // the picture follows each solve during a drag of the tweak bar.
  const plat::Hwnd window = DesignWindow();
  if (window == nullptr) return;
  plat::InvalidateWindow(window, true);
  plat::UpdateWindow(window);
}

// The grid the design curves are solved on is the one the window's painter draws them on.
void MatchGridToDesignWindow() {
  // Has to run before a solve, because the solve fills the curves on this grid. With no design
  // window there is no width to match, and the grid stays as it was.
  if (DesignWindow() == nullptr) return;
  ComputeSystemFrequencyGrid(FrequencyRangeCodes[0], FrequencyRangeCodes[1],
                             ChildClientSize[kWinDigitalFilterDesign].width);
}

// The design solve with the filters of the links, then the picture; without the window the
// filters are designed all the same.
void SolveAndPaint(plat::Hwnd dialog) {
  MatchGridToDesignWindow();
  SolveDigitalFilterNetwork(nullptr, dialog);
  PaintDesignWindow();
}

// The tweak list calls this after changing a value. It gets no dialog handle and so looks it up,
// and unlike SolveAndPaint it solves nothing while the design window is closed.
void TweakResolve() {
  if (DesignWindow() == nullptr) return;
  SolveAndPaint(WindowHandle(kWinDigiFilter));
}

// Handed to each tweak list call, so that the shared list code knows this dialog's scroll bar and
// how to solve again.
constexpr RealTimeTweakHost kDfTweakHost{kDspTweakBar, TweakResolve};

// ---- Meters --------------------------------------------------------------------------------

// Meter `meter` (the input or the output meter) from the convolver's peak pair.
void PaintDfMeter(plat::Hwnd meter) {
  const DigitalFilterScreenState& st = DigitalFilterScreen;
  // A meter paints only while it is the one on record. Destroyed clears both handles, so a later
  // paint is ignored.
  if (meter == nullptr || (meter != st.inputMeter && meter != st.outputMeter)) return;
  // A running stream keeps the word length it was started with, so that one is used; the sound
  // card setting counts only while nothing runs.
  const bool wide = st.stream.running ? st.stream.wordLength != 0 : SoundCardWordLength() != 0;
  const float* peaks = PartitionedConvolver.peaks;
  // At 16 bits both meters share one scale; at 24 bits input and output each have their own. The
  // peak pair is the same for both.
  const float scale = !wide                       ? kMeterScale16
                      : meter == st.inputMeter ? kInputMeterScale24
                                               : kOutputMeterScale24;
  PaintLevelMeter(meter, peaks[0] * scale, peaks[1] * scale);
}

void PaintDfMeters() {
  PaintDfMeter(DigitalFilterScreen.inputMeter);
  PaintDfMeter(DigitalFilterScreen.outputMeter);
}

plat::LResult DfMeterProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                          plat::LParam lParam) {
  // The empty BeginPaint and EndPaint pair marks the window as painted; without it the system
  // would send the paint message again and again. The drawing itself is done afterwards by
  // PaintLevelMeter.
  if (message == plat::Msg::Paint) {
    plat::BeginPaint(window);
    plat::EndPaint(window);
    PaintDfMeter(window);
    return 0;
  }
  // Mouse messages over a meter go to the dialog first, so that the meter does not swallow them.
  plat::LResult passed = 0;
  if (PassMouseToDialog(window, message, wParam, lParam, &passed)) return passed;
  return plat::DefWindowProc(window, message, wParam, lParam);
}

// ---- Refresh -------------------------------------------------------------------------------

void ShowWayMode(plat::Hwnd dialog) {
  // Modes 5, 6 and 7 check the first, second and third button: mode 6 gives kDspWay2 + 6 - 5, the
  // second. A mode outside that range leaves every button clear.
  for (int32_t id = kDspWay2; id <= kDspWay5; ++id) plat::CheckDlgButton(dialog, id, false);
  if (DigitalFilterWayMode >= 5 && DigitalFilterWayMode <= 7)
    plat::CheckDlgButton(dialog, kDspWay2 + DigitalFilterWayMode - 5, true);
}

void ShowVolume(plat::Hwnd dialog) {
  char text[32];
  std::snprintf(text, sizeof text, "Volume = %d", StreamVolume());
  plat::SetDlgItemText(dialog, kDspVolumeText, text);
  plat::ScrollBarSetPos(dialog, kDspVolumeBar, StreamVolume());
}

// Writes the stored state to the controls and sets which driver curves are visible. It solves
// nothing, so it can follow any change of the store.
void Refresh(plat::Hwnd dialog) {
  DigitalFilterScreenState& st = DigitalFilterScreen;
  for (int32_t s = 0; s < 3; ++s)
    plat::SetDlgItemText(dialog, kDspProject1 + s,
                         std::string(FieldText(ProjectSlotLabels[s], kProjectSlotLabelSize)));
  // Setting an edit's text sends the same change notice as typing. Without this flag DelayEdited
  // would store the rounded text: a delay of 0.12346 would come back as 0.1235, and links would be
  // rounded to whole numbers.
  st.refreshing = true;
  for (int32_t d = 0; d < kDigitalFilterDrivers; ++d) {
    SetDfText(dialog, kDspDelay1 + d, "%.4f", double(DriverDelayMs[d]));
    SetDfText(dialog, kDspLink1 + d, "%.0f", double(DriverOutputLink[d]));
    ShowOffset(dialog, d);
  }
  st.refreshing = false;
  ShowWayMode(dialog);
  for (int32_t d = 0; d < kDigitalFilterDrivers; ++d)
    plat::CheckDlgButton(dialog, kDspDriver1 + d, SystemDriverSlots.on_flags[d] == 1);
  plat::CheckDlgButton(dialog, kDfAmplitude, DigitalFilterPlot.amplitude != 0);
  plat::CheckDlgButton(dialog, kDfPhase, DigitalFilterPlot.phase != 0);
  // The curves may not be allocated. Each one carries its own visible flag as a float; all are
  // cleared first, then driver d gets its level in curve d and its phase in curve 5 + d, so the
  // second driver uses curves 1 and 6.
  if (DigitalFilterCurves != nullptr) {
    for (int32_t c = 0; c < kDesignCurveCount; ++c)
      DigitalFilterCurves[c][kCurveVisibleWord] = 0.0f;
    for (int32_t d = 0; d < kDigitalFilterDrivers; ++d) {
      if (DigitalFilterPlot.amplitude != 0) DigitalFilterCurves[d][kCurveVisibleWord] = 1.0f;
      if (DigitalFilterPlot.phase != 0) DigitalFilterCurves[5 + d][kCurveVisibleWord] = 1.0f;
    }
  }
  SelectRealTimeTweakRow(dialog, kDfTweakHost);
}

// ---- Opening -------------------------------------------------------------------------------

void Initialise(plat::Hwnd dialog) {
  // Runs inside CreateDialog, before the window table holds this dialog, so everything here uses
  // the handle passed in.
  DigitalFilterScreenState& st = DigitalFilterScreen;
  st.stream.profile = &kDigitalFilterStreamProfile;
  st.inputMeter = MakeDrawingWindowOver(dialog, kDspInputMeter, "KvDspMeter", DfMeterProc,
                                        plat::Rgb(236, 236, 236));
  st.outputMeter = MakeDrawingWindowOver(dialog, kDspOutputMeter, "KvDspMeter", DfMeterProc,
                                         plat::Rgb(236, 236, 236));
  plat::ScrollBarSetRange(dialog, kDspVolumeBar, 0, 100);
  ShowVolume(dialog);
  plat::CheckDlgButton(dialog, kDspReadWav, WavFileSource == 1);
  // Remembered so that Destroyed closes the mixer by the mode found at opening, even if the
  // preference changes while the screen is open.
  st.mixerOpened = MixerControlMode() == 1;
  SetupStreamMixer();
  plat::ComboResetContent(dialog, kDspRateCombo);
  for (const char* text : kDfRateTexts) plat::ComboAddString(dialog, kDspRateCombo, text);
  // A stored index outside the list falls back to row 4, "44100", before the combo and the stream
  // use it.
  if (StreamSampleRateIndex() < 0 || StreamSampleRateIndex() >= kDfRateRows)
    SetStreamSampleRateIndex(4);
  plat::ComboSetCurSel(dialog, kDspRateCombo, StreamSampleRateIndex());
  char in[128] = "", out[128] = "";
  if (!QueryStreamDevices(in, out)) return;
  char caption[300];
  std::snprintf(caption, sizeof caption, "DFilter, In = %s, Out = %s", in, out);
  plat::SetWindowText(dialog, caption);
  OpenRealTimeTweakList(dialog, kDfTweakHost);
  Refresh(dialog);
}

// ---- Commands ------------------------------------------------------------------------------

void Calculate(plat::Hwnd dialog) {
  // Designs the filters anew from the current links and delays. Refused during a stream, whose
  // convolver would otherwise see its transfer bins cleared under it.
  if (DfStreaming()) return;
  float links = 0.0f;
  for (int32_t d = 0; d < kDigitalFilterDrivers; ++d) links += DriverOutputLink[d];
  // With no output linked there is nothing to design for, so the user is told and the old filters
  // stay.
  if (links == 0.0f) {
    WarnFromFrame(kStreamOutputsOffText);
    return;
  }
  const DspBuffers b = StoreDspBuffers();
  // Cleared before the solve so that a slot it leaves alone does not keep the filter of an earlier
  // design. Slots that are not allocated are skipped.
  for (int32_t d = 0; d < kDriverTransferSlots; ++d)
    if (b.driverTransferBins[d] != nullptr)
      std::fill_n(b.driverTransferBins[d], kDesignSolveBins, ComplexPair{0.0f, 0.0f});
  SolveAndPaint(dialog);
}

void PlotSystem() {
  if (DfStreaming() || DigitalFilterCurves == nullptr) return;
  // Refresh turns on driver curves only, so the system's level and phase are made visible here,
  // each following its own plot switch.
  DigitalFilterCurves[kSystemLevelCurve][kCurveVisibleWord] =
      DigitalFilterPlot.amplitude != 0 ? 1.0f : 0.0f;
  DigitalFilterCurves[kSystemPhaseCurve][kCurveVisibleWord] =
      DigitalFilterPlot.phase != 0 ? 1.0f : 0.0f;
  MatchGridToDesignWindow();
  SolveDigitalFilterNetworkAlt();
  PaintDesignWindow();
}

void ClearCurves(plat::Hwnd dialog) {
  if (DfStreaming() || DigitalFilterCurves == nullptr) return;
  // This wipes whole curves, not just their points; the Refresh below then sets the visible flags
  // of the driver curves again.
  for (int32_t c = 0; c < kDfDesignCurves; ++c)
    std::fill_n(DigitalFilterCurves[c], kDfCurveWords, 0.0f);
  if (DesignWindow() != nullptr) plat::InvalidateWindow(DesignWindow(), true);
  Refresh(dialog);
}

void SwitchProject(plat::Hwnd dialog, int32_t slot) {
  // Choosing the slot already active does nothing, which spares a needless solve and a rebuilt
  // list.
  if (DfStreaming() || slot == ActiveProjectSlot) return;
  // If the switch fails, the project, the curves and the tweak list all stay as they were.
  if (!SwitchActiveProject(slot)) return;
  InvalidateIfOpen(kWinCadEditor);
  if (DesignWindow() != nullptr) SolveAndPaint(dialog);
  // The list names the values of the project now shown.
  BuildComponentLabels();
  OpenRealTimeTweakList(dialog, kDfTweakHost);
  Refresh(dialog);
}

// Stores the delay at each keystroke and updates the offset beside it. During a stream with the
// design window open it also solves at once, so the change is heard; otherwise the new delay waits
// for the next solve.
void DelayEdited(plat::Hwnd dialog, int32_t driver) {
  if (DigitalFilterScreen.refreshing) return;
  char text[kDfDelayChars + 1] = "";
  plat::GetDlgItemText(dialog, kDspDelay1 + driver, text, int32_t(sizeof text));
  DriverDelayMs[driver] = float(ParseFieldNumber(text));
  ShowOffset(dialog, driver);
  if (DfStreaming() && DesignWindow() != nullptr) SolveAndPaint(dialog);
}

// Only stores the link; the filters take it up at the next solve.
void LinkEdited(plat::Hwnd dialog, int32_t driver) {
  if (DigitalFilterScreen.refreshing) return;
  char text[kDfLinkChars + 1] = "";
  plat::GetDlgItemText(dialog, kDspLink1 + driver, text, int32_t(sizeof text));
  DriverOutputLink[driver] = float(ParseFieldNumber(text));
}

void ChooseWayMode(plat::Hwnd dialog, int32_t mode) {
  // A click may already have moved the check mark, so ShowWayMode runs even when a stream keeps
  // the mode from changing and puts the mark back. ChooseRate and ToggleWavSource restore their
  // controls the same way.
  if (!DfStreaming()) DigitalFilterWayMode = mode;
  ShowWayMode(dialog);
}

void ChooseRate(plat::Hwnd dialog) {
  const int32_t row = plat::ComboGetCurSel(dialog, kDspRateCombo);
  if (!DfStreaming() && row >= 0 && row < kDfRateRows) SetStreamSampleRateIndex(row);
  plat::ComboSetCurSel(dialog, kDspRateCombo, StreamSampleRateIndex());
}

void ToggleWavSource(plat::Hwnd dialog) {
  if (!DfStreaming()) WavFileSource = WavFileSource == 1 ? 0 : 1;
  plat::CheckDlgButton(dialog, kDspReadWav, WavFileSource == 1);
}

void Start(plat::Hwnd dialog) {
  DigitalFilterScreenState& st = DigitalFilterScreen;
  ConvolverPlan plan;
  // Each way takes a pair of channels, so a way mode with 4 channels gives 2 ways.
  plan.ways = DigitalFilterChannelCount(DigitalFilterWayMode) / 2;
  plan.volumePosition = StreamVolume();
  plan.inputMeter = st.inputMeter;
  plan.outputMeter = st.outputMeter;
  plan.readoutWindow = dialog;
  // The readout's place is kept in dialog units and turned into pixels here, so it follows the
  // dialog's font as the controls do.
  const plat::Rect at = plat::DialogUnitsToPixels(DigiFilterTemplate(), kDfReadoutUnits);
  plan.readoutAt = {at.left, at.top};
  StartStream(st.stream, dialog, plan);
}

void Stop() {
  StopStream(DigitalFilterScreen.stream);
  // Painted after the stop, so that the meters show the peaks as the stop left them.
  PaintDfMeters();
}

// Both "Done" and the window's close box come here. Destroying the window sends the Destroy
// message, and the releasing is done there.
void Close(plat::Hwnd dialog) {
  if (DfStreaming()) return;
  plat::DestroyWindow(dialog);
}

void Command(plat::Hwnd dialog, int32_t id, uint32_t code) {
  // The numbered controls are matched by id range, and the offset from the first id is the driver,
  // mode or slot. This needs the ids of each group to stay consecutive.
  if (id >= kDspDelay1 && id < kDspDelay1 + kDigitalFilterDrivers) {
    if (code == plat::Notification::EditChange) DelayEdited(dialog, id - kDspDelay1);
    return;
  }
  if (id >= kDspLink1 && id < kDspLink1 + kDigitalFilterDrivers) {
    if (code == plat::Notification::EditChange) LinkEdited(dialog, id - kDspLink1);
    return;
  }
  if (id == kDspRateCombo) {
    if (code == plat::Notification::SelChange) ChooseRate(dialog);
    return;
  }
  if (id == kDspTweakList) {
    if (code == plat::Notification::DblClk) OnRealTimeTweakDoubleClick(dialog, kDfTweakHost);
    return;
  }
  if (id >= kDspDriver1 && id < kDspDriver1 + kDigitalFilterDrivers) {
    int32_t& on = SystemDriverSlots.on_flags[id - kDspDriver1];
    // Any value other than 1 counts as off, so the first click always gives 1. The curves are not
    // solved again here.
    on = on == 1 ? 0 : 1;
    Refresh(dialog);
    return;
  }
  if (id >= kDspWay2 && id < kDspWay5) {
    ChooseWayMode(dialog, 5 + id - kDspWay2);
    return;
  }
  if (id >= kDspProject1 && id < kDspProject1 + 3) {
    SwitchProject(dialog, id - kDspProject1);
    return;
  }
  switch (id) {
    case kDspReadWav:
      ToggleWavSource(dialog);
      return;
    case kDspCalculate:
      Calculate(dialog);
      return;
    case kDspStart:
      Start(dialog);
      return;
    case kDspStop:
      Stop();
      return;
    case kDspPlotSystem:
      PlotSystem();
      return;
    case kDfAmplitude:
      DigitalFilterPlot.amplitude = DigitalFilterPlot.amplitude != 0 ? 0 : 1;
      Refresh(dialog);
      return;
    case kDfPhase:
      DigitalFilterPlot.phase = DigitalFilterPlot.phase != 0 ? 0 : 1;
      Refresh(dialog);
      return;
    case kDspClear:
      ClearCurves(dialog);
      return;
    case kDspTweakRestore:
      OnRealTimeTweakRestore(dialog, kDfTweakHost);
      return;
    case kDspPrint:
      if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, dialog);
      return;
    case kDspDone:
      Close(dialog);
      return;
    default:
      return;
  }
}

void Scroll(plat::Hwnd dialog, plat::WParam wParam, plat::LParam lParam) {
  // A scroll message carries the bar's window in lParam, and its id tells the tweak bar from the
  // volume bar.
  const int32_t id = plat::GetDlgCtrlId(reinterpret_cast<plat::Hwnd>(lParam));
  if (id == kDspTweakBar) {
    OnRealTimeTweakScroll(dialog, wParam, kDfTweakHost);
    return;
  }
  if (id != kDspVolumeBar) return;
  const uint32_t code = plat::LowWord(wParam);
  if (code > plat::kScrollBottom) return;  // end of scroll
  // The new volume is held to 0 to 100, the range given to the bar at opening.
  SetStreamVolume(ScrolledValue(code, plat::HighSigned(wParam), StreamVolume(), 0, 100));
  ShowVolume(dialog);
  // The convolver reads the volume of its plan at every block.
  DigitalFilterScreen.stream.plan.volumePosition = StreamVolume();
}

void Destroyed(plat::Hwnd dialog) {
  DigitalFilterScreenState& st = DigitalFilterScreen;
  // The stream goes first, since its plan still holds the meter windows that are forgotten below.
  ReleaseSoundStream(st.stream);
  if (st.mixerOpened) CloseStreamMixer();
  st.mixerOpened = false;
  st.inputMeter = st.outputMeter = nullptr;
  // Cleared only if the table still names this dialog, so that the entry of another one is never
  // lost.
  if (WindowHandle(kWinDigiFilter) == dialog) WindowHandleTable[kWinDigiFilter] = nullptr;
  CloseWindows({kWinDigitalFilterDesign});
}

}  // namespace

plat::LResult DigiFilter(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                         plat::LParam lParam) {
  // The stream sees every message first; those it takes as its own end here.
  if (SoundStreamMessage(DigitalFilterScreen.stream, dialog, message, wParam, lParam)) return 1;
  switch (message) {
    case plat::Msg::InitDialog:
      Initialise(dialog);
      return 1;
    case plat::Msg::Command:
      Command(dialog, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
      return 1;
    case plat::Msg::HScroll:
      Scroll(dialog, wParam, lParam);
      return 1;
    // Returning 0 leaves the dialog's own painting to the default handling.
    case plat::Msg::Paint:
      PaintDfMeters();
      return 0;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 1;
    case plat::Msg::Move:
      RememberDialogPosition(kDigitalFilterGeometryEntry, lParam);
      return 0;
    case plat::Msg::Close:
      Close(dialog);
      return 1;
    case plat::Msg::Destroy:
      Destroyed(dialog);
      return 0;
    default:
      return 0;
  }
}

// Keeps the screen to a single window: an open one is brought to the front and returned. The
// IsWindow test lets a stale handle in the table lead to a new dialog.
plat::Hwnd OpenDigitalFilterScreen() {
  const plat::Hwnd open = WindowHandle(kWinDigiFilter);
  if (open != nullptr && plat::IsWindow(open)) {
    plat::BringWindowToTop(open);
    return open;
  }
  const plat::Hwnd dialog = plat::CreateDialog(DigiFilterTemplate(), FrameWindow, DigiFilter);
  // Stored before the null test, so a failed creation also replaces a stale handle.
  WindowHandleTable[kWinDigiFilter] = dialog;
  if (dialog == nullptr) return nullptr;
  const WindowRect at = WindowGeometryTable[kDigitalFilterGeometryEntry];
  // The design window it serves stays in view.
  ShowWindowBeside(dialog, at.x, at.y, kDigitalFilterWidth, kDigitalFilterHeight,
                   kWinDigitalFilterDesign);
  return dialog;
}

}  // namespace kv
