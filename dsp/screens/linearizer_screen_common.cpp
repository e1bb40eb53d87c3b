// The linearizer screens' shared controls, monitor and dialog making.
#include "dsp/screens/linearizer_screen_common.h"

#include <cstdio>
#include <string>

#include "baffle/dialog_position.h"
#include "dsp/solver/linearizer_filter.h"
#include "dsp/solver/partitioned_convolver.h"
#include "numerics/analog_filter.h"
#include "platform/controls.h"
#include "records/record_text.h"
#include "resources/dialog_system_linearizer.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "shell/screen_copy.h"
#include "shell/scroll_steps.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/stream_settings.h"

namespace kv {

namespace linearizer_screen_common {

// The control ids of one section. The table below is indexed by the same number as
// LinearizerWaySettings' sections, so its order must follow theirs.
struct LscSectionIds {
  int32_t type, slope, corner;
};
// Sections 0..8 of LinearizerWaySettings.
constexpr LscSectionIds kLscSections[kLinearizerSectionCount] = {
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
// The control ids of one way. In the three group blocks, ids run in eights: 0 to 2 are the first
// section's type, slope and corner, 3 to 5 the second's, 6 the delay and 7 the "In Phase" box.
struct LscWayIds {
  int32_t delay, inPhase;
};
constexpr LscWayIds kLscWays[kLinearizerWayCount] = {
    {kSlWooferDelay, kSlWooferInPhase},
    {kSlUpperBassGroup + 6, kSlUpperBassGroup + 7},
    {kSlMidrangeGroup + 6, kSlMidrangeGroup + 7},
    {kSlTweeterGroup + 6, kSlTweeterGroup + 7},
    {kSlSuperTweeterDelay, kSlSuperTweeterInPhase},
};

// The filters' own level: a one-sided design passes one half (-6.02 dB), so "Bypass EQ" plays
// the input at that level too and an A/B comparison hears no step.
constexpr float kLscBypassFactor = 0.5f;

}  // namespace linearizer_screen_common

using namespace linearizer_screen_common;

void FillLinearizerSections(plat::Hwnd dialog, LinearizerScreenState& state, int32_t firstSection) {
  const LinearizerWaySettings& w = LinearizerWays;
  // Writing an edit can send its notification straight back to TakeLinearizerText. The flag makes
  // that call note the text as accepted instead of checking it, so it must stay set until the last
  // edit is written.
  state.filling = true;
  for (int32_t s = firstSection; s < kLinearizerSectionCount; ++s) {
    const LscSectionIds& ids = kLscSections[s];
    // The lists are emptied first, so filling the screen again does not double their rows. The
    // stored type and slope are row numbers, which makes the order of the name tables part of the
    // settings' meaning.
    plat::ListResetContent(dialog, ids.type);
    for (const char* name : kLinearizerSectionTypeNames) plat::ListAddString(dialog, ids.type, name);
    plat::ListResetContent(dialog, ids.slope);
    const auto& slopes =
        IsLinearizerHighPass(s) ? kLinearizerHighPassSlopeNames : kLinearizerLowPassSlopeNames;
    for (const char* name : slopes) plat::ListAddString(dialog, ids.slope, name);
    plat::ListSetCurSel(dialog, ids.type, w.sections[s].type);
    plat::ListSetCurSel(dialog, ids.slope, w.sections[s].slope);
    plat::SetDlgItemText(dialog, ids.corner,
                         std::string(FieldText(w.sections[s].corner, kLinearizerTextBytes)));
  }
  // The ways are filled whatever `firstSection` is, as it leaves out sections only.
  for (int32_t way = 0; way < kLinearizerWayCount; ++way) {
    plat::SetDlgItemText(dialog, kLscWays[way].delay,
                         std::string(FieldText(w.ways[way].delay, kLinearizerTextBytes)));
    // Any polarity but -1 shows as in phase, which agrees with the toggle in
    // LinearizerSectionCommand.
    plat::CheckDlgButton(dialog, kLscWays[way].inPhase, w.ways[way].polarity != -1);
  }
  state.filling = false;
}

void TakeLinearizerText(plat::Hwnd dialog, LinearizerScreenState& state, int32_t id,
                        uint32_t code, LinearizerValue which, char* field) {
  AcceptedEditText& kept = AcceptedTextOf(state.accepted, id);
  const std::string text = WholeEditText(dialog, id);
  // The screen's own text is recorded without a check and is not copied back to the field it came
  // from.
  if (state.filling) {
    kept.text = text;
    return;
  }
  plat::EnableDlgItem(dialog, id, true);
  // The setting changes only when the check accepts the text, so a half-typed or refused value
  // does not reach LinearizerWays from here.
  if (TakeCheckedEdit(dialog, id, code, LinearizerTextFault(which, text), kept))
    CopyFieldText(field, kLinearizerTextBytes, text);
}

bool RefuseLinearizerSettings(int32_t firstSection) {
  std::string fault = LinearizerSettingsFault(LinearizerWays);
  // The sections are looked at only when the texts have no fault, so the user gets one warning at
  // a time.
  if (fault.empty()) fault = LinearizerSectionFault(LinearizerWays, firstSection);
  if (fault.empty()) return false;
  WarnFromFrame(fault.c_str());
  return true;
}

// The caller passes on the controls this refuses, so true means the id was recognised, even if no
// setting changed.
bool LinearizerSectionCommand(plat::Hwnd dialog, LinearizerScreenState& state,
                              int32_t firstSection, int32_t id, uint32_t code) {
  LinearizerWaySettings& w = LinearizerWays;
  for (int32_t s = firstSection; s < kLinearizerSectionCount; ++s) {
    const LscSectionIds& ids = kLscSections[s];
    if (id == ids.type || id == ids.slope) {
      // The row is read from the list itself on whatever notification arrives, so `code` is not
      // looked at here.
      const int32_t row = plat::ListGetCaretIndex(dialog, id);
      const int32_t rows = id == ids.type ? kLinearizerSectionTypes : kLinearizerSlopeRows;
      // A row outside the table, such as -1 for none, leaves the setting as it was. This keeps
      // stored rows valid for FillLinearizerSections, which selects by them.
      if (row >= 0 && row < rows) (id == ids.type ? w.sections[s].type : w.sections[s].slope) = row;
      return true;
    }
    if (id == ids.corner) {
      TakeLinearizerText(dialog, state, id, code, LinearizerValue::Corner, w.sections[s].corner);
      return true;
    }
  }
  for (int32_t way = 0; way < kLinearizerWayCount; ++way) {
    if (id == kLscWays[way].delay) {
      TakeLinearizerText(dialog, state, id, code, LinearizerValue::Delay, w.ways[way].delay);
      return true;
    }
    if (id == kLscWays[way].inPhase) {
      int32_t& p = w.ways[way].polarity;
      // -1 becomes 1 and everything else becomes -1. The box is then set from the stored value, so
      // the two cannot drift apart.
      p = p == -1 ? 1 : -1;
      plat::CheckDlgButton(dialog, id, p == 1);
      return true;
    }
  }
  return false;
}

bool LinearizerCommonCommand(plat::Hwnd dialog, LinearizerScreenState& state, int32_t firstSection,
                             int32_t id, uint32_t code, int32_t& showSystem, int32_t& bypass) {
  // The section controls are tried first; the switch sees only the ids they do not claim.
  if (LinearizerSectionCommand(dialog, state, firstSection, id, code)) return true;
  switch (id) {
    case kSlShowSystem:
      ToggleLinearizerFlag(dialog, id, showSystem);
      return true;
    case kSlBypass:
      ToggleLinearizerFlag(dialog, id, bypass);
      return true;
    case kSlReadWav:
      ToggleDspWavSource(dialog);
      return true;
    case kSlRate:
      // The list's other notifications are taken as handled but do nothing, so the rate changes
      // only on a new selection.
      if (code == plat::Notification::SelChange) ChooseDspRate(dialog);
      return true;
    case kSlStop:
      StopDspStream(state.dsp);
      return true;
    case kSlDone:
      CloseLinearizerScreen(dialog);
      return true;
    default:
      return false;
  }
}

void ToggleLinearizerFlag(plat::Hwnd dialog, int32_t id, int32_t& flag) {
  // Any value but 1 turns into 1, so the flag is 0 or 1 from the first toggle on.
  flag = flag == 1 ? 0 : 1;
  plat::CheckDlgButton(dialog, id, flag == 1);
}

// `format` must hold exactly one %d, which receives the volume. The label and the bar are both set
// from DspToolsVolume, so the volume has to be stored before this is called.
void ShowLinearizerVolume(plat::Hwnd dialog, const char* format) {
  char text[32];
  std::snprintf(text, sizeof text, format, DspToolsVolume());
  plat::SetDlgItemText(dialog, kSlVolumeText, text);
  plat::ScrollBarSetPos(dialog, kSlVolumeBar, DspToolsVolume());
}

void ScrollLinearizerVolume(plat::Hwnd dialog, LinearizerScreenState& state, plat::WParam wParam,
                            plat::LParam lParam) {
  // A scroll message carries the bar's handle in lParam; messages of another bar are dropped here.
  if (plat::GetDlgCtrlId(reinterpret_cast<plat::Hwnd>(lParam)) != kSlVolumeBar) return;
  const uint32_t code = plat::LowWord(wParam);
  if (code > plat::kScrollBottom) return;  // end of scroll
  // The new position is worked out from the present volume and the scroll code, with 0 and 100 as
  // its limits. The later lines read the volume back instead of keeping their own copy.
  SetDspToolsVolume(ScrolledValue(code, plat::HighSigned(wParam), DspToolsVolume(), 0, 100));
  ShowLinearizerVolume(dialog, "Rec Level = %d");
  // The convolver reads the volume of its plan at every block.
  state.dsp.stream.plan.volumePosition = DspToolsVolume();
}

void TakeLinearizerBypass(LinearizerScreenState& state, int32_t bypass) {
  // The flag is reduced to 0 or 1. The factor is written each time as well, so it is in place
  // whenever the flag turns on.
  state.dsp.stream.plan.passThrough = bypass == 1 ? 1 : 0;
  state.dsp.stream.plan.passThroughFactor = kLscBypassFactor;
}

void StartLinearizerMonitor(plat::Hwnd dialog, LinearizerScreenState& state, int32_t bypass) {
  // The players share one stream, so a second start while it runs is ignored.
  if (StreamRunning == 1) return;
  ConvolverPlan plan;
  plan.filters = ConvolverFilters::OneLinkBothSides;
  plan.link = 1;
  plan.output = ConvolverOutput::Direct;
  plan.volumePosition = DspToolsVolume();
  plan.inputMeter = state.dsp.inputMeter;
  plan.outputMeter = state.dsp.outputMeter;
  StartStream(state.dsp.stream, dialog, plan);
  // The local plan does not carry the bypass. It is written into the stream's own plan after the
  // start, and LinearizerScreenMessage renews it with each captured buffer.
  TakeLinearizerBypass(state, bypass);
}

void ReleaseLinearizerScreen(plat::Hwnd dialog, LinearizerScreenState& state, int32_t windowId) {
  // The stream goes first, because its plan holds the meters that are cleared below.
  ReleaseSoundStream(state.dsp.stream);
  // Only a mixer this screen opened is closed. Clearing the flag keeps a second release from
  // closing it again.
  if (state.dsp.mixerOpened) CloseStreamMixer();
  state.dsp.mixerOpened = false;
  state.dsp.inputMeter = state.dsp.outputMeter = nullptr;
  state.plot = nullptr;
  // The comparison protects the entry of another dialog that may have taken this place in the
  // table.
  if (WindowHandle(windowId) == dialog) WindowHandleTable[windowId] = nullptr;
}

void CloseLinearizerScreen(plat::Hwnd dialog) {
  // A running stream sends its buffers' messages to this dialog, so the user has to press "Stop"
  // before the window can go.
  if (StreamRunning == 1) return;
  plat::DestroyWindow(dialog);
}

plat::LResult LinearizerScreenMessage(const LinearizerScreenSteps& steps, plat::Hwnd dialog,
                                      plat::Message message, plat::WParam wParam,
                                      plat::LParam lParam) {
  LinearizerScreenState& st = *steps.state;
  // This must come before SoundStreamMessage, which may consume the message and return; otherwise
  // the block would play with the bypass of the one before.
  if (message == plat::Msg::WaveInData) TakeLinearizerBypass(st, *steps.bypass);
  if (SoundStreamMessage(st.dsp.stream, dialog, message, wParam, lParam)) return 1;
  switch (message) {
    case plat::Msg::InitDialog:
      steps.initialise(dialog);
      return 1;
    case plat::Msg::Command:
      steps.command(dialog, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
      return 1;
    case plat::Msg::HScroll:
      ScrollLinearizerVolume(dialog, st, wParam, lParam);
      return 1;
    case plat::Msg::Paint:
      // Paint, Move and Destroy return 0, which by the dialog procedure convention leaves the
      // default handling to run as well; 1 marks a message as dealt with.
      PaintDspMeters(st.dsp);
      return 0;
    case plat::Msg::RButtonDown:
      // The copy is of the whole program frame, not of this dialog alone.
      CopyScreenToClipboard(FrameWindow);
      return 1;
    case plat::Msg::Move:
      // The place is remembered under the same geometry entry that OpenLinearizerScreen reads when
      // it shows the dialog again.
      RememberDialogPosition(steps.geometryEntry, lParam);
      return 0;
    case plat::Msg::Close:
      CloseLinearizerScreen(dialog);
      return 1;
    case plat::Msg::Destroy:
      steps.destroyed(dialog);
      return 0;
    default:
      return 0;
  }
}

plat::Hwnd OpenLinearizerScreen(int32_t windowId, const plat::DialogTemplate& resource,
                                plat::WndProc procedure, int32_t geometryEntry, int32_t width,
                                int32_t height) {
  const plat::Hwnd open = WindowHandle(windowId);
  // A live dialog is returned as it is, neither moved nor refilled. The IsWindow test lets a stale
  // handle in the table lead to a new dialog.
  if (open != nullptr && plat::IsWindow(open)) return open;
  const plat::Hwnd dialog = plat::CreateDialog(resource, FrameWindow, procedure);
  // Stored even when creation failed, so a stale handle is replaced by null. InitDialog arrives
  // during CreateDialog, so `initialise` runs before the table names this dialog.
  WindowHandleTable[windowId] = dialog;
  if (dialog == nullptr) return nullptr;
  const WindowRect at = WindowGeometryTable[geometryEntry];
  // Only the position comes from the table; the size is the caller's.
  ShowWindowAt(dialog, at.x, at.y, width, height);
  return dialog;
}

}  // namespace kv
