// The parts the digital filter and digital equalizer screens share.
#include "dsp/screens/dsp_screen_common.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "baffle/dialog_position.h"
#include "data/file_commands.h"
#include "dsp/solver/digital_filter_solve.h"
#include "dsp/solver/dsp_buffers.h"
#include "dsp/solver/partitioned_convolver.h"
#include "numerics/soundcard/level_meter.h"
#include "platform/controls.h"
#include "records/record_text.h"
#include "resources/dialog_digi_filter.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/scroll_steps.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/digital_filter_settings.h"
#include "store/global_store.h"
#include "store/preferences.h"
#include "store/stream_settings.h"

namespace kv {

namespace dsp_screen_common {

// A row's position here is the value StreamSampleRateIndex holds, as the rate list is filled in
// this order and the index is used directly as its selection. Reordering the texts would change
// what a stored index means.
constexpr const char* kRateTexts[] = {"11025", "12000", "22050", "24000",
                                      "44100", "48000", "96000"};
// Must equal the number of texts in kRateTexts: it bounds both the stored index and the row picked
// from the list.
constexpr int32_t kRateRows = 7;

// The screens whose meters the meter windows' procedure paints (one entry per screen).
std::array<const DspScreenState*, 4> g_meterOwners{};

// Runs at each opening of a screen, so a state already listed is left as it is and takes no second
// slot. Entries are not removed, so a registered state has to outlive the meter windows. With all
// four slots taken, a further state is not listed and its meters are not painted from MeterProc.
void RegisterMeterOwner(const DspScreenState& state) {
  for (const DspScreenState*& slot : g_meterOwners)
    if (slot == &state) return;
  for (const DspScreenState*& slot : g_meterOwners)
    if (slot == nullptr) {
      slot = &state;
      return;
    }
}

// Does nothing unless the window is one of this state's two meters, which lets MeterProc offer the
// same window to every owner in turn. After ReleaseDspScreen both handles are null, so a closed
// screen's state matches no window.
void PaintMeter(const DspScreenState& st, plat::Hwnd meter) {
  if (meter == nullptr || (meter != st.inputMeter && meter != st.outputMeter)) return;
  // A running stream is scaled by the word length it was started with; otherwise the sound card
  // setting decides. Zero selects the 16-bit scale, which is the same for input and output, while
  // the wide scales differ.
  const bool wide = st.stream.running ? st.stream.wordLength != 0 : SoundCardWordLength() != 0;
  const float* peaks = PartitionedConvolver.peaks;
  const float scale = !wide                    ? kMeterScale16
                      : meter == st.inputMeter ? kInputMeterScale24
                                               : kOutputMeterScale24;
  PaintLevelMeter(meter, peaks[0] * scale, peaks[1] * scale);
}

plat::LResult MeterProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                        plat::LParam lParam) {
  if (message == plat::Msg::Paint) {
    // The empty begin and end pair marks the window as painted; without it the system would keep
    // sending paint messages. The level itself is drawn afterwards, by window handle.
    plat::BeginPaint(window);
    plat::EndPaint(window);
    for (const DspScreenState* owner : g_meterOwners)
      if (owner != nullptr) PaintMeter(*owner, window);
    return 0;
  }
  plat::LResult passed = 0;
  if (PassMouseToDialog(window, message, wParam, lParam, &passed)) return passed;
  return plat::DefWindowProc(window, message, wParam, lParam);
}

// Sets the label and the bar together from the stored volume, so the two agree after an opening or
// a scroll.
void ShowVolume(plat::Hwnd dialog) {
  char text[32];
  std::snprintf(text, sizeof text, "Volume = %d", StreamVolume());
  plat::SetDlgItemText(dialog, kDspVolumeText, text);
  plat::ScrollBarSetPos(dialog, kDspVolumeBar, StreamVolume());
}

}  // namespace dsp_screen_common

using namespace dsp_screen_common;

void SetDspText(plat::Hwnd dialog, int32_t id, const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  plat::SetDlgItemText(dialog, id, text);
}

// Metres per second times milliseconds gives millimetres, and the factor 0.1 turns these into
// centimetres: at a speed of 344, a delay of 2 ms shows 68.8000.
void ShowDspOffset(plat::Hwnd dialog, int32_t labelId, double delayMs) {
  const double speed = CheckedSpeedOfSound();
  SetDspText(dialog, labelId, "%.4f", speed * 0.1 * delayMs);
}

// The grid is shared by the program, so it has to be matched to the window's width before a solve
// whose curves that window will draw.
void MatchGridToDspWindow(int32_t windowId) {
  if (WindowHandle(windowId) == nullptr) return;
  ComputeSystemFrequencyGrid(FrequencyRangeCodes[0], FrequencyRangeCodes[1],
                             ChildClientSize[windowId].width);
}

void RepaintDspWindow(int32_t windowId) {
  const plat::Hwnd window = WindowHandle(windowId);
  if (window == nullptr) return;
  plat::InvalidateWindow(window, true);
  // Forces the paint now instead of when the message queue is next idle, so the new curves show
  // before the caller goes on.
  plat::UpdateWindow(window);
}

void ZeroDspDriverTransferBins() {
  const DspBuffers b = StoreDspBuffers();
  // Slots whose buffer is not allocated are skipped; in the others kDesignSolveBins bins are
  // cleared.
  for (int32_t d = 0; d < kDriverTransferSlots; ++d)
    if (b.driverTransferBins[d] != nullptr)
      std::fill_n(b.driverTransferBins[d], kDesignSolveBins, ComplexPair{0.0f, 0.0f});
}

bool OpenDspScreenControls(plat::Hwnd dialog, DspScreenState& st, const char* captionFormat) {
  RegisterMeterOwner(st);
  st.inputMeter = MakeDrawingWindowOver(dialog, kDspInputMeter, "KvDspMeter", MeterProc,
                                        plat::Rgb(236, 236, 236));
  st.outputMeter = MakeDrawingWindowOver(dialog, kDspOutputMeter, "KvDspMeter", MeterProc,
                                         plat::Rgb(236, 236, 236));
  plat::ScrollBarSetRange(dialog, kDspVolumeBar, 0, 100);
  ShowVolume(dialog);
  plat::CheckDlgButton(dialog, kDspReadWav, WavFileSource == 1);
  // Kept for the closing: ReleaseDspScreen closes the mixer by this flag, not by the mode in force
  // then, which may have changed in the meantime.
  st.mixerOpened = MixerControlMode() == 1;
  SetupStreamMixer();
  plat::ComboResetContent(dialog, kDspRateCombo);
  for (const char* text : kRateTexts) plat::ComboAddString(dialog, kDspRateCombo, text);
  // A stored index outside the list becomes row 4, "44100", before it is used as the selection.
  if (StreamSampleRateIndex() < 0 || StreamSampleRateIndex() >= kRateRows)
    SetStreamSampleRateIndex(4);
  plat::ComboSetCurSel(dialog, kDspRateCombo, StreamSampleRateIndex());
  char in[128] = "", out[128] = "";
  // On failure the controls set above keep their values and only the caption is left unset; the
  // caller has to end its own opening too.
  if (!QueryStreamDevices(in, out)) return false;
  char caption[300];
  std::snprintf(caption, sizeof caption, captionFormat, in, out);
  plat::SetWindowText(dialog, caption);
  return true;
}

void ShowDspProjectCaptions(plat::Hwnd dialog) {
  for (int32_t s = 0; s < 3; ++s)
    plat::SetDlgItemText(dialog, kDspProject1 + s,
                         std::string(FieldText(ProjectSlotLabels[s], kProjectSlotLabelSize)));
}

void ShowDspWayBoxes(plat::Hwnd dialog, int32_t wayMode) {
  // All boxes are cleared first, so at most one stays checked. Mode 6, for example, checks
  // kDspWay2 + 1.
  for (int32_t id = kDspWay2; id <= kDspWay5; ++id) plat::CheckDlgButton(dialog, id, false);
  if (wayMode >= 5 && wayMode <= 7) plat::CheckDlgButton(dialog, kDspWay2 + wayMode - 5, true);
}

void ChooseDspRate(plat::Hwnd dialog) {
  const int32_t row = plat::ComboGetCurSel(dialog, kDspRateCombo);
  // With no selection the row is negative and is not stored. The line after selects the stored
  // index again, which also undoes a choice made while streaming.
  if (StreamRunning != 1 && row >= 0 && row < kRateRows) SetStreamSampleRateIndex(row);
  plat::ComboSetCurSel(dialog, kDspRateCombo, StreamSampleRateIndex());
}

void ToggleDspWavSource(plat::Hwnd dialog) {
  if (StreamRunning != 1) WavFileSource = WavFileSource == 1 ? 0 : 1;
  // Set from the stored source even when the toggle was refused, so the box cannot show a state
  // that was not taken.
  plat::CheckDlgButton(dialog, kDspReadWav, WavFileSource == 1);
}

bool ScrollDspVolume(plat::Hwnd dialog, DspScreenState& st, plat::WParam wParam,
                     plat::LParam lParam) {
  // For a scroll bar control, lParam carries the bar's handle, which tells the volume bar from the
  // others.
  if (plat::GetDlgCtrlId(reinterpret_cast<plat::Hwnd>(lParam)) != kDspVolumeBar) return false;
  const uint32_t code = plat::LowWord(wParam);
  if (code > plat::kScrollBottom) return true;  // end of scroll
  // The limits 0 and 100 repeat the range given to the bar in OpenDspScreenControls and must
  // change with it.
  SetStreamVolume(ScrolledValue(code, plat::HighSigned(wParam), StreamVolume(), 0, 100));
  ShowVolume(dialog);
  // The convolver reads the volume of its plan at every block.
  st.stream.plan.volumePosition = StreamVolume();
  return true;
}

bool DspCommonCommand(plat::Hwnd dialog, DspScreenState& st, const RealTimeTweakHost& tweak,
                      int32_t id, uint32_t code) {
  // A control listed here returns true even when its notification code is ignored, so the screen's
  // own command handling does not see it.
  switch (id) {
    case kDspRateCombo:
      if (code == plat::Notification::SelChange) ChooseDspRate(dialog);
      return true;
    case kDspTweakList:
      if (code == plat::Notification::DblClk) OnRealTimeTweakDoubleClick(dialog, tweak);
      return true;
    case kDspTweakRestore:
      OnRealTimeTweakRestore(dialog, tweak);
      return true;
    case kDspReadWav:
      ToggleDspWavSource(dialog);
      return true;
    case kDspStop:
      StopDspStream(st);
      return true;
    case kDspPrint:
      if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, dialog);
      return true;
    default:
      return false;
  }
}

void ScrollDspScreen(plat::Hwnd dialog, DspScreenState& st, const RealTimeTweakHost& tweak,
                     plat::WParam wParam, plat::LParam lParam) {
  if (plat::GetDlgCtrlId(reinterpret_cast<plat::Hwnd>(lParam)) == kDspTweakBar) {
    OnRealTimeTweakScroll(dialog, wParam, tweak);
    return;
  }
  ScrollDspVolume(dialog, st, wParam, lParam);
}

void PaintDspMeters(const DspScreenState& st) {
  PaintMeter(st, st.inputMeter);
  PaintMeter(st, st.outputMeter);
}

void StartDspStream(DspScreenState& st, plat::Hwnd dialog, int32_t ways, plat::Point readoutAt) {
  // The plan takes the volume and meter windows as they stand at the start. Later volume changes
  // reach the stream through ScrollDspVolume, which writes into the plan kept in the state.
  ConvolverPlan plan;
  plan.ways = ways;
  plan.volumePosition = StreamVolume();
  plan.inputMeter = st.inputMeter;
  plan.outputMeter = st.outputMeter;
  plan.readoutWindow = dialog;
  plan.readoutAt = readoutAt;
  StartStream(st.stream, dialog, plan);
}

void StopDspStream(DspScreenState& st) {
  StopStream(st.stream);
  // Painted once more after the stop, so the meters show the peak pair as it stands then.
  PaintDspMeters(st);
}

void ReleaseDspScreen(DspScreenState& st, plat::Hwnd dialog, int32_t dialogWindowId,
                      int32_t designWindowId) {
  // Has to come before the handles are cleared, because the plan given to the stream names this
  // dialog and its meters.
  ReleaseSoundStream(st.stream);
  if (st.mixerOpened) CloseStreamMixer();
  st.mixerOpened = false;
  st.inputMeter = st.outputMeter = nullptr;
  // Cleared only while the table still names this dialog, so the entry of another window is not
  // lost.
  if (WindowHandle(dialogWindowId) == dialog) WindowHandleTable[dialogWindowId] = nullptr;
  CloseWindows({designWindowId});
}

plat::Hwnd OpenDspScreen(const DspScreenPlace& place, const plat::DialogTemplate& resource,
                         plat::WndProc procedure) {
  const plat::Hwnd open = WindowHandle(place.dialogWindowId);
  // A handle left in the table whose window no longer exists fails this test, and a new dialog is
  // made.
  if (open != nullptr && plat::IsWindow(open)) {
    plat::BringWindowToTop(open);
    return open;
  }
  const plat::Hwnd dialog = plat::CreateDialog(resource, FrameWindow, procedure);
  // The dialog procedure has already handled InitDialog inside CreateDialog, so code run there
  // cannot find the dialog through the window table. A failed creation stores null, which also
  // removes a stale handle.
  WindowHandleTable[place.dialogWindowId] = dialog;
  if (dialog == nullptr) return nullptr;
  const WindowRect at = WindowGeometryTable[place.geometryEntry];
  // The design window it serves stays in view, and the schematic's palette where it is open.
  ShowWindowBeside(dialog, at.x, at.y, place.width, place.height, place.designWindowId,
                   {kWinComponentCadSelection});
  // With no room beside the design window, it covers as little of it and of the schematic as
  // it can.
  KeepControlOffItsViews(place.dialogWindowId);
  return dialog;
}

}  // namespace kv
