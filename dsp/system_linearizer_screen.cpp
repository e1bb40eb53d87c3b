// The system phase linearizer screen: its opening, the section, delay and polarity controls
// bound to LinearizerWays, the plot over static 10105, the monitor with its volume, bypass and
// meters, and the closing.
#include "dsp/system_linearizer_screen.h"

#include <cstdio>

#include "baffle/dialog_position.h"
#include "dsp/dsp_screen_common.h"
#include "dsp/linearizer_plot.h"
#include "dsp/solver/linearizer_filter.h"
#include "dsp/solver/partitioned_convolver.h"
#include "numerics/analog_filter.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "records/record_text.h"
#include "resources/dialog_system_linearizer.h"
#include "shell/frame.h"
#include "shell/screen_copy.h"
#include "shell/scroll_steps.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/digital_filter_settings.h"
#include "store/stream_settings.h"

namespace kv {

// Edits in the dialog go straight into LinearizerWays, but the filter is designed while the plot
// paints, so painting is the step that turns settings into taps. SlStart forces such a paint, then
// hands StartStream a plan with the volume and meters. While sound runs, SystemLinearizerProc
// offers each message to the stream first and to its own switch afterwards; bypass and volume
// reach the running convolver by being written into the stream's plan. One g_slScreen holds the
// state, which fits the single dialog that OpenSystemLinearizerScreen keeps, and SlDestroyed
// resets it for the next opening.
int32_t LinearizerBypass = 0;

namespace system_linearizer_screen {

// Dialog ids of one section's two lists and its corner edit. A row's place in kSlSections is also
// the index into LinearizerWays.sections, so reordering rows would bind controls to other
// sections.
struct SlSectionIds {
  int32_t type, slope, corner;
};
// Sections 0..8 of LinearizerWaySettings.
constexpr SlSectionIds kSlSections[kLinearizerSectionCount] = {
    {kSlEnclosureType, kSlEnclosureType + 1, kSlEnclosureType + 2},
    {kSlWooferType, kSlWooferType + 1, kSlWooferType + 2},
    {kSlUpperBassGroup, kSlUpperBassGroup + 1, kSlUpperBassGroup + 2},
    {kSlUpperBassGroup + 3, kSlUpperBassGroup + 4, kSlUpperBassGroup + 5},
    {kSlMidrangeGroup, kSlMidrangeGroup + 1, kSlMidrangeGroup + 2},
    {kSlMidrangeGroup + 3, kSlMidrangeGroup + 4, kSlMidrangeGroup + 5},
    {kSlTweeterGroup, kSlTweeterGroup + 1, kSlTweeterGroup + 2},
    {kSlTweeterGroup + 3, kSlTweeterGroup + 4, kSlTweeterGroup + 5},
    {kSlSuperTweeterType, kSlSuperTweeterType + 1, kSlSuperTweeterType + 2},
};
struct SlWayIds {
  int32_t delay, inPhase;
};
// Indexed like LinearizerWays.ways. In the three grouped ways the delay and polarity ids follow
// two sections of three ids each: offsets 0 to 5 are sections, 6 the delay, 7 the check box.
constexpr SlWayIds kSlWays[kLinearizerWayCount] = {
    {kSlWooferDelay, kSlWooferInPhase},
    {kSlUpperBassGroup + 6, kSlUpperBassGroup + 7},
    {kSlMidrangeGroup + 6, kSlMidrangeGroup + 7},
    {kSlTweeterGroup + 6, kSlTweeterGroup + 7},
    {kSlSuperTweeterDelay, kSlSuperTweeterInPhase},
};

// Bypassed sound is played at this gain, about -5.1 dB: a sample of 900 leaves as 500.
constexpr float kSlBypassFactor = 0.5555555555555556f;  // 5/9

struct SlScreenState {
  DspScreenState dsp;
  plat::Hwnd plot = nullptr;
  bool filling = false;  // the opening writes the edits
};
SlScreenState g_slScreen;

bool SlStreaming() {
  return StreamRunning == 1;
}

// ---- Plot ------------------------------------------------------------------------------------

// Every repaint draws the frame and the sum, and designs the filter anew.
plat::LResult SlPlotProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                         plat::LParam lParam) {
  if (message == plat::Msg::Paint) {
    if (plat::Dc* dc = plat::BeginPaint(window)) {
      DrawLinearizerPlotFrame(*dc);
      // The design takes the device context, so it happens as part of a paint. A changed control
      // leaves the previous filter in place until the plot is painted again.
      ComputeLinearizerFilter(*dc);
    }
    plat::EndPaint(window);
    return 0;
  }
  plat::LResult passed = 0;
  // Mouse messages are offered to the dialog first; when it takes one, its result is returned and
  // default handling is skipped.
  if (PassMouseToDialog(window, message, wParam, lParam, &passed)) return passed;
  return plat::DefWindowProc(window, message, wParam, lParam);
}

// Invalidating alone would leave the paint waiting in the queue. UpdateWindow has it handled
// before returning, so a caller such as SlStart finds the new filter designed on the next line.
// Before the opening and after the destruction there is no plot, and nothing happens.
void SlRepaintPlot() {
  if (g_slScreen.plot == nullptr) return;
  plat::InvalidateWindow(g_slScreen.plot, true);
  plat::UpdateWindow(g_slScreen.plot);
}

// ---- Opening ---------------------------------------------------------------------------------

void SlShowVolume(plat::Hwnd dialog, const char* format) {
  char text[32];
  std::snprintf(text, sizeof text, format, DspToolsVolume());
  plat::SetDlgItemText(dialog, kSlVolumeText, text);
  plat::ScrollBarSetPos(dialog, kSlVolumeBar, DspToolsVolume());
}

void SlFillSections(plat::Hwnd dialog) {
  const LinearizerWaySettings& w = LinearizerWays;
  // Setting an edit's text sends the dialog a change notification at once. With this flag up,
  // SlSectionCommand ignores it instead of copying the half-filled screen back into
  // LinearizerWays.
  g_slScreen.filling = true;
  for (int32_t s = 0; s < kLinearizerSectionCount; ++s) {
    const SlSectionIds& ids = kSlSections[s];
    plat::ListResetContent(dialog, ids.type);
    for (const char* name : kLinearizerSectionTypeNames) plat::ListAddString(dialog, ids.type, name);
    plat::ListResetContent(dialog, ids.slope);
    const auto& slopes =
        IsLinearizerHighPass(s) ? kLinearizerHighPassSlopeNames : kLinearizerLowPassSlopeNames;
    for (const char* name : slopes) plat::ListAddString(dialog, ids.slope, name);
    // The stored type and slope are list rows, so they can be selected only once the strings are
    // in.
    plat::ListSetCurSel(dialog, ids.type, w.sections[s].type);
    plat::ListSetCurSel(dialog, ids.slope, w.sections[s].slope);
    plat::SetDlgItemText(dialog, ids.corner,
                         std::string(FieldText(w.sections[s].corner, kLinearizerTextBytes)));
  }
  for (int32_t way = 0; way < kLinearizerWayCount; ++way) {
    plat::SetDlgItemText(dialog, kSlWays[way].delay,
                         std::string(FieldText(w.ways[way].delay, kLinearizerTextBytes)));
    // Any polarity other than -1 shows as in phase, which matches the toggle in SlSectionCommand:
    // a stored 0 is shown ticked and becomes -1, unticked, at the first click.
    plat::CheckDlgButton(dialog, kSlWays[way].inPhase, w.ways[way].polarity != -1);
  }
  g_slScreen.filling = false;
}

void SlInitialise(plat::Hwnd dialog) {
  SlScreenState& st = g_slScreen;
  st.dsp.stream.profile = &kSystemLinearizerStreamProfile;
  st.plot = MakeDrawingWindowOver(dialog, kSlPlot, "KvLinearizerPlot", SlPlotProc,
                                  kLinearizerFrameFill);
  ComputeLinearizerFrequencyGrid();
  SlFillSections(dialog);
  plat::CheckDlgButton(dialog, kSlShowSystem, LinearizerShowSystem == 1);
  plat::CheckDlgButton(dialog, kSlBypass, LinearizerBypass == 1);
  const bool devices =
      OpenDspScreenControls(dialog, st.dsp, "System Linearizer, In = %s, Out = %s");
  // The tools' volume, not the filter screens'.
  SlShowVolume(dialog, "Volume = %d");
  // Without devices the screen stays open with its controls filled; just the focus move is left
  // out.
  if (!devices) return;
  plat::SetFocus(plat::GetDlgItem(dialog, kSlEnclosureType + 2));
}

// ---- Commands --------------------------------------------------------------------------------

bool SlSectionCommand(plat::Hwnd dialog, int32_t id) {
  // Returns true when the id belongs to a section or a way, even if nothing was stored, so that
  // SlCommand looks no further. The notification code is not passed in, so every notification of
  // these controls is treated alike.
  LinearizerWaySettings& w = LinearizerWays;
  for (int32_t s = 0; s < kLinearizerSectionCount; ++s) {
    const SlSectionIds& ids = kSlSections[s];
    if (id == ids.type || id == ids.slope) {
      const int32_t row = plat::ListGetCaretIndex(dialog, id);
      const int32_t rows = id == ids.type ? kLinearizerSectionTypes : kLinearizerSlopeRows;
      // With no row the index is negative and the stored value stays. A stored row therefore
      // remains within the list that SlFillSections selects from.
      if (row >= 0 && row < rows) (id == ids.type ? w.sections[s].type : w.sections[s].slope) = row;
      return true;
    }
    if (id == ids.corner) {
      if (g_slScreen.filling) return true;
      plat::EnableDlgItem(dialog, id, true);
      // Room for the longest field text and its terminator; GetDlgItemText cuts anything longer to
      // the buffer.
      char text[kLinearizerTextChars + 1] = "";
      plat::GetDlgItemText(dialog, id, text, int32_t(sizeof text));
      CopyFieldText(w.sections[s].corner, kLinearizerTextBytes, text);
      return true;
    }
  }
  for (int32_t way = 0; way < kLinearizerWayCount; ++way) {
    if (id == kSlWays[way].delay) {
      if (g_slScreen.filling) return true;
      plat::EnableDlgItem(dialog, id, true);
      char text[kLinearizerTextChars + 1] = "";
      plat::GetDlgItemText(dialog, id, text, int32_t(sizeof text));
      CopyFieldText(w.ways[way].delay, kLinearizerTextBytes, text);
      return true;
    }
    if (id == kSlWays[way].inPhase) {
      int32_t& p = w.ways[way].polarity;
      p = p == -1 ? 1 : -1;
      // The tick is set from the stored value rather than read from the box, so the two cannot
      // drift apart.
      plat::CheckDlgButton(dialog, id, p == 1);
      return true;
    }
  }
  return false;
}

// Any value but 1 counts as off and becomes 1; the box then follows the flag.
void SlToggle(plat::Hwnd dialog, int32_t id, int32_t& flag) {
  flag = flag == 1 ? 0 : 1;
  plat::CheckDlgButton(dialog, id, flag == 1);
}

// Refused while a stream runs. Otherwise the type lists are brought into line with the settings,
// and the repaint designs the filter from them.
void SlAllOff(plat::Hwnd dialog) {
  if (SlStreaming()) return;
  TurnLinearizerSectionsOff(LinearizerWays);
  for (const SlSectionIds& ids : kSlSections) plat::ListSetCurSel(dialog, ids.type, kSectionOff);
  SlRepaintPlot();
}

// The bypass as the convolver's plan: read at every block.
void SlTakeBypass(SoundStream& s) {
  s.plan.passThrough = LinearizerBypass == 1 ? 1 : 0;
  s.plan.passThroughFactor = kSlBypassFactor;
}

void SlStart(plat::Hwnd dialog) {
  SlScreenState& st = g_slScreen;
  if (SlStreaming()) return;
  // The filter of this run, designed for the rate the stream will run at (a rate the stream
  // refuses is refused before anything is designed).
  const uint32_t rate = plat::SampleRateOfIndex(StreamSampleRateIndex());
  // The repaint finishes before StartStream is called, so the run begins with the filter of the
  // current settings. At 96000 Hz, for example, it is skipped and StartStream still receives the
  // request.
  if (rate >= 44100 && rate <= 48000) SlRepaintPlot();
  ConvolverPlan plan;
  plan.filters = ConvolverFilters::OneLinkBothSides;
  plan.link = 1;
  plan.output = ConvolverOutput::Direct;
  plan.volumePosition = DspToolsVolume();
  plan.inputMeter = st.dsp.inputMeter;
  plan.outputMeter = st.dsp.outputMeter;
  StartStream(st.dsp.stream, dialog, plan);
  // The local plan carries no bypass. SlTakeBypass writes into the stream's own plan, so it comes
  // after StartStream has been given the local one.
  SlTakeBypass(st.dsp.stream);
}

// A running stream keeps the window open: it has to be stopped first, for destroying the dialog
// leads to SlDestroyed, which releases the stream.
void SlClose(plat::Hwnd dialog) {
  if (SlStreaming()) return;
  plat::DestroyWindow(dialog);
}

void SlCommand(plat::Hwnd dialog, int32_t id, uint32_t code) {
  SlScreenState& st = g_slScreen;
  if (SlSectionCommand(dialog, id)) return;
  switch (id) {
    case kSlShowSystem:
      SlToggle(dialog, id, LinearizerShowSystem);
      return;
    case kSlBypass:
      SlToggle(dialog, id, LinearizerBypass);
      return;
    case kSlReadWav:
      ToggleDspWavSource(dialog);
      return;
    case kSlRate:
      // A drop-down list also notifies when it opens, closes or gains focus; a rate is chosen just
      // when the selection changes.
      if (code == plat::Notification::SelChange) ChooseDspRate(dialog);
      return;
    case kSlShowEq:
      SlRepaintPlot();
      return;
    case kSlAllOff:
      SlAllOff(dialog);
      return;
    case kSlStart:
      SlStart(dialog);
      return;
    case kSlStop:
      StopDspStream(st.dsp);
      return;
    case kSlDone:
      SlClose(dialog);
      return;
    default:
      return;
  }
}

void SlScroll(plat::Hwnd dialog, plat::WParam wParam, plat::LParam lParam) {
  // The message's lParam is the handle of the scroll bar that sent it; other bars are ignored.
  if (plat::GetDlgCtrlId(reinterpret_cast<plat::Hwnd>(lParam)) != kSlVolumeBar) return;
  const uint32_t code = plat::LowWord(wParam);
  if (code > plat::kScrollBottom) return;  // end of scroll
  SetDspToolsVolume(ScrolledValue(code, plat::HighSigned(wParam), DspToolsVolume(), 0, 100));
  SlShowVolume(dialog, "Rec Level = %d");
  // The convolver reads the volume of its plan at every block.
  g_slScreen.dsp.stream.plan.volumePosition = DspToolsVolume();
}

// The stream is released before the mixer is closed. Clearing the handles matters because
// g_slScreen outlives the dialog: SlRepaintPlot tests the plot for null, and a later opening
// starts from here.
void SlDestroyed(plat::Hwnd dialog) {
  SlScreenState& st = g_slScreen;
  ReleaseSoundStream(st.dsp.stream);
  if (st.dsp.mixerOpened) CloseStreamMixer();
  st.dsp.mixerOpened = false;
  st.dsp.inputMeter = st.dsp.outputMeter = nullptr;
  st.plot = nullptr;
  // The entry is cleared only if it still names this dialog, so another window's handle is left
  // alone.
  if (WindowHandle(kWinSystemLinearizer) == dialog) WindowHandleTable[kWinSystemLinearizer] = nullptr;
}

}  // namespace system_linearizer_screen

using namespace system_linearizer_screen;

SoundStream& SystemLinearizerStream() {
  return g_slScreen.dsp.stream;
}

plat::Hwnd SystemLinearizerPlotWindow() {
  return g_slScreen.plot;
}

plat::LResult SystemLinearizerProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                   plat::LParam lParam) {
  SlScreenState& st = g_slScreen;
  // "Bypass EQ" is read at every block.
  if (message == plat::Msg::WaveInData) SlTakeBypass(st.dsp.stream);
  if (SoundStreamMessage(st.dsp.stream, dialog, message, wParam, lParam)) return 1;
  switch (message) {
    case plat::Msg::InitDialog:
      SlInitialise(dialog);
      return 1;
    case plat::Msg::Command:
      SlCommand(dialog, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
      return 1;
    case plat::Msg::HScroll:
      SlScroll(dialog, wParam, lParam);
      return 1;
    case plat::Msg::Paint:
      PaintDspMeters(st.dsp);
      return 0;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 1;
    case plat::Msg::Move:
      RememberDialogPosition(kSystemLinearizerGeometryEntry, lParam);
      return 0;
    case plat::Msg::Close:
      SlClose(dialog);
      return 1;
    case plat::Msg::Destroy:
      SlDestroyed(dialog);
      return 0;
    default:
      return 0;
  }
}

plat::Hwnd OpenSystemLinearizerScreen() {
  const plat::Hwnd open = WindowHandle(kWinSystemLinearizer);
  // A handle left in the table may belong to a window that is gone, hence IsWindow. A live screen
  // is returned as it is, since a second one would share g_slScreen.
  if (open != nullptr && plat::IsWindow(open)) return open;
  const plat::Hwnd dialog =
      plat::CreateDialog(SystemLinearizerTemplate(), FrameWindow, SystemLinearizerProc);
  // Stored before the null test, so a failed creation also clears a stale handle. InitDialog is
  // handled inside CreateDialog, before this entry is set.
  WindowHandleTable[kWinSystemLinearizer] = dialog;
  if (dialog == nullptr) return nullptr;
  const WindowRect at = WindowGeometryTable[kSystemLinearizerGeometryEntry];
  // The remembered geometry supplies the position; the size is fixed.
  ShowWindowAt(dialog, at.x, at.y, kSystemLinearizerWidth, kSystemLinearizerHeight);
  return dialog;
}

}  // namespace kv
