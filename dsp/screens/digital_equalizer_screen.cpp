// The digital equalizer screen: its opening and refresh, the design commands (calculate, the
// system and driver plots, clear, export), the stream commands, the tail, delay and link edits,
// the project buttons, the tweak list, the scale dialog and its closing.
#include "dsp/screens/digital_equalizer_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "baffle/dialog_position.h"
#include "crossover/plots/cad_scales.h"
#include "crossover/plots/component_tweak_list.h"
#include "data/export_curves.h"
#include "data/file_commands.h"
#include "data/project_file.h"
#include "data/side_files_io.h"
#include "data/target_file.h"
#include "dsp/screens/checked_edit.h"
#include "dsp/screens/equalizer_plot.h"
#include "dsp/solver/dsp_network_setup.h"
#include "dsp/solver/equalizer_solve.h"
#include "numerics/minimum_phase.h"
#include "platform/controls.h"
#include "records/record_text.h"
#include "resources/dialog_digi_equalizer.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/cad_labels.h"
#include "store/cad_store.h"
#include "store/digital_filter_settings.h"
#include "store/equalizer_settings.h"
#include "store/global_store.h"
#include "store/stream_settings.h"

namespace kv {

DspScreenState DigitalEqualizerScreen;
bool EqualizerResponseWritten = false;

namespace digital_equalizer_screen {

constexpr int32_t kEqDrivers = 4;  // rows the screen edits
// The text each tail, delay and link edit had when last accepted.
std::vector<AcceptedEditText> g_eqAccepted;
constexpr int32_t kEqSwitchedSlots = 15;  // 0..14: the per-driver curves the boxes choose

// The equalizer's stream: no output check (links that name nothing play silence).
constexpr SoundStreamProfile kEqStreamProfile{.checkOutputs = false};

bool EqStreaming() {
  return StreamRunning == 1;
}

plat::Hwnd EqDesignWindow() {
  return WindowHandle(kWinDigitalEqualizerDesign);
}

float& TailField(int32_t driver, int32_t field) {
  EqualizerSettingsRecord& s = EqualizerSettings;
  switch (field) {
    case 0:
      return s.high_pass_corner[driver];
    case 1:
      return s.high_pass_slope[driver];
    case 2:
      return s.low_pass_corner[driver];
    default:
      return s.low_pass_slope[driver];
  }
}
constexpr const char* kEqTailFormats[kDeTailFields] = {"%.1f", "%.2f", "%.1f", "%.2f"};

void ShowEqOffset(plat::Hwnd dialog, int32_t driver) {
  ShowDspOffset(dialog, kDspDelayOffset1 + driver, double(EqualizerSettings.delay_ms[driver]));
}

void SetVisible(int32_t slot, bool on) {
  if (float* c = EqualizerDesignCurves(slot)) c[kEqualizerVisibleWord] = on ? 1.0f : 0.0f;
}

// A solve that succeeded has written output 1's response (the export's array).
int32_t NoteSolve(int32_t result) {
  if (result == 0) EqualizerResponseWritten = true;
  return result;
}

// The design solve with the filters of the links, then the whole picture again.
void EqSolveAndRepaint() {
  MatchGridToDspWindow(kWinDigitalEqualizerDesign);
  NoteSolve(SolveEqualizerNetwork());
  RepaintDspWindow(kWinDigitalEqualizerDesign);
}

void EqTweakResolve() {
  if (EqDesignWindow() == nullptr) return;
  EqSolveAndRepaint();
}

constexpr RealTimeTweakHost kEqTweakHost{kDspTweakBar, EqTweakResolve};

// ---- Refresh -------------------------------------------------------------------------------

void EqRefresh(plat::Hwnd dialog) {
  DspScreenState& st = DigitalEqualizerScreen;
  const EqualizerSettingsRecord& s = EqualizerSettings;
  ShowDspProjectCaptions(dialog);
  st.refreshing = true;
  for (int32_t d = 0; d < kEqDrivers; ++d) {
    for (int32_t f = 0; f < kDeTailFields; ++f)
      SetDspText(dialog, kDeTail1 + 4 * d + f, kEqTailFormats[f], double(TailField(d, f)));
    SetDspText(dialog, kDspDelay1 + d, "%.4f", double(s.delay_ms[d]));
    SetDspText(dialog, kDspLink1 + d, "%.0f", double(s.output_link[d]));
    ShowEqOffset(dialog, d);
  }
  st.refreshing = false;
  ShowDspWayBoxes(dialog, s.way_mode);
  if (s.way_mode >= 5 && s.way_mode <= 7) DigitalFilterWayMode = s.way_mode;
  for (int32_t d = 0; d < kEqDrivers; ++d)
    plat::CheckDlgButton(dialog, kDspDriver1 + d, SystemDriverSlots.on_flags[d] == 1);
  plat::CheckDlgButton(dialog, kDeSysSpl, s.spl_curves_on != 0);
  plat::CheckDlgButton(dialog, kDeSysPhase, s.phase_curves_on != 0);
  plat::CheckDlgButton(dialog, kDeSysEq, s.eq_curves_on != 0);
  for (int32_t slot = 0; slot < kEqSwitchedSlots; ++slot) SetVisible(slot, false);
  for (int32_t d = 1; d <= kEqualizerOutputs; ++d) {
    if (SystemDriverSlots.on_flags[d - 1] != 1) continue;
    if (s.spl_curves_on != 0) SetVisible(EqDriverLevelSlot(d), true);
    if (s.phase_curves_on != 0) SetVisible(EqDriverPhaseSlot(d), true);
    if (s.eq_curves_on != 0) SetVisible(EqLevelSlot(d), true);
  }
  SelectRealTimeTweakRow(dialog, kEqTweakHost);
}

// ---- Opening -------------------------------------------------------------------------------

void EqInitialise(plat::Hwnd dialog) {
  DspScreenState& st = DigitalEqualizerScreen;
  st.stream.profile = &kEqStreamProfile;
  PrepareHbtWorkGridFrequencies(FrequencyRangeCodes[0], FrequencyRangeCodes[1]);
  if (!OpenDspScreenControls(dialog, st, "Digital EQ, In = %s, Out = %s")) return;
  OpenRealTimeTweakList(dialog, kEqTweakHost);
  EqRefresh(dialog);
}

// ---- Design commands -----------------------------------------------------------------------

// The check before a design command: every tail, delay and link edit's whole text as it stands
// (a text typed but not left, or a value a file gave that the screen shows). The first refusal
// is shown and true returned: the command computes nothing.
bool EqRefuseTexts(plat::Hwnd dialog) {
  std::string fault;
  for (int32_t d = 0; d < kEqDrivers && fault.empty(); ++d) {
    for (int32_t f = 0; f < kDeTailFields && fault.empty(); ++f)
      fault = EqualizerTailTextFault(f, WholeEditText(dialog, kDeTail1 + 4 * d + f));
    if (fault.empty()) fault = DspDelayTextFault(WholeEditText(dialog, kDspDelay1 + d));
    if (fault.empty()) fault = DspLinkTextFault(WholeEditText(dialog, kDspLink1 + d));
  }
  if (fault.empty()) return false;
  plat::MessageBox(dialog, fault, kFrameMessageTitle, plat::MbIcon::Warning);
  return true;
}

void EqCalculate(plat::Hwnd dialog) {
  if (EqStreaming() || EqRefuseTexts(dialog)) return;
  ZeroDspDriverTransferBins();
  EqSolveAndRepaint();
}

void EqPlotSystem(plat::Hwnd dialog) {
  if (EqStreaming() || EqualizerCurves == nullptr || EqRefuseTexts(dialog)) return;
  const EqualizerSettingsRecord& s = EqualizerSettings;
  float saved[kEqSwitchedSlots];
  for (int32_t slot = 0; slot < kEqSwitchedSlots; ++slot) {
    saved[slot] = EqualizerDesignCurves(slot)[kEqualizerVisibleWord];
    SetVisible(slot, false);
  }
  for (int32_t slot = kEqSystemLevelSlot; slot < kEqualizerCurveCount; ++slot)
    SetVisible(slot, false);
  SetVisible(kEqSystemLevelSlot, s.spl_curves_on != 0);
  SetVisible(kEqSystemPhaseSlot, s.phase_curves_on != 0);
  if (s.eq_curves_on != 0)
    for (int32_t d = 1; d <= kEqualizerOutputs; ++d)
      if (SystemDriverSlots.on_flags[d - 1] == 1) SetVisible(EqSystemEqLevelSlot(d), true);
  ZeroDspDriverTransferBins();
  MatchGridToDspWindow(kWinDigitalEqualizerDesign);
  NoteSolve(SolveEqualizerNetworkAlt());
  RepaintDspWindow(kWinDigitalEqualizerDesign);
  for (int32_t slot = 0; slot < kEqSwitchedSlots; ++slot)
    EqualizerDesignCurves(slot)[kEqualizerVisibleWord] = saved[slot];
}

void EqDriverPlot(plat::Hwnd dialog, int32_t n) {
  if (EqDesignWindow() == nullptr || EqRefuseTexts(dialog)) return;
  SetVisible(EqOwnLevelSlot(n), true);
  SetVisible(EqOwnPhaseSlot(n), true);
  int32_t selector = n;
  if (n == 1) {
    bool kinds = false;
    for (int32_t slot = 0; slot < kEqualizerOutputs; ++slot)
      kinds = kinds || SystemDriverSlots.driver_kinds[slot] != 0;
    selector = kinds ? 1 : 0;
  }
  MatchGridToDspWindow(kWinDigitalEqualizerDesign);
  ComputeDriverMinimumPhaseResponse(selector);
  RepaintDspWindow(kWinDigitalEqualizerDesign);
}

void EqClear(plat::Hwnd dialog) {
  if (EqStreaming() || EqualizerCurves == nullptr) return;
  for (int32_t slot = 0; slot < kEqualizerCurveCount; ++slot)
    std::fill_n(EqualizerDesignCurves(slot), kEqualizerCurveWords, 0.0f);
  if (EqDesignWindow() != nullptr) plat::InvalidateWindow(EqDesignWindow(), true);
  EqRefresh(dialog);
}

void EqExport() {
  const plat::Hwnd window = EqDesignWindow();
  if (EqStreaming() || window == nullptr) return;
  if (!EqualizerResponseWritten) {
    WarnMessage(window, kNoCurveToExportText);
    return;
  }
  SetTargetFileFilter(window);
  ChooseAndExportTarget(window, CurveFileName, CurveFileTitle);
}

void EqSwitchProject(plat::Hwnd dialog, int32_t slot) {
  // Asked and kept for Undo as "Make Project n Active" is; this screen stays open.
  if (EqStreaming() || !SwitchActiveProjectAsked(dialog, slot, nullptr)) return;
  InvalidateIfOpen(kWinCadEditor);
  if (EqDesignWindow() != nullptr) EqSolveAndRepaint();
  // The list names the values of the project now shown.
  BuildComponentLabels();
  OpenRealTimeTweakList(dialog, kEqTweakHost);
  EqRefresh(dialog);
}

// ---- Edits ---------------------------------------------------------------------------------

// A tail edit's notification: its whole text checked against the tail's range, taken when it
// passes, refused as the edit is left with the last accepted text put back.
void EqTailEdited(plat::Hwnd dialog, int32_t id, uint32_t code) {
  AcceptedEditText& kept = AcceptedTextOf(g_eqAccepted, id);
  const std::string text = WholeEditText(dialog, id);
  if (DigitalEqualizerScreen.refreshing) {
    kept.text = text;
    return;
  }
  const int32_t field = (id - kDeTail1) % kDeTailFields;
  double value = 0.0;
  if (TakeCheckedEdit(dialog, id, code, EqualizerTailTextFault(field, text, &value), kept))
    TailField((id - kDeTail1) / kDeTailFields, field) = float(value);
}

// A delay or link edit's notification: its whole text checked, taken when it passes, refused as
// the edit is left with the last accepted text put back. While the screen refreshes its edits,
// the text it writes is noted as accepted.
bool EqTakeDriverText(plat::Hwnd dialog, int32_t id, uint32_t code, bool delay, double* value) {
  return TakeDriverDelayOrLink(dialog, id, code, delay, DigitalEqualizerScreen.refreshing,
                               AcceptedTextOf(g_eqAccepted, id), value);
}

void EqDelayEdited(plat::Hwnd dialog, int32_t driver, uint32_t code) {
  double ms = 0.0;
  if (!EqTakeDriverText(dialog, kDspDelay1 + driver, code, true, &ms)) return;
  EqualizerSettings.delay_ms[driver] = float(ms);
  ShowEqOffset(dialog, driver);
  if (code == plat::Notification::EditChange && EqStreaming() && EqDesignWindow() != nullptr)
    EqSolveAndRepaint();
}

void EqLinkEdited(plat::Hwnd dialog, int32_t driver, uint32_t code) {
  double link = 0.0;
  if (EqTakeDriverText(dialog, kDspLink1 + driver, code, false, &link))
    EqualizerSettings.output_link[driver] = float(link);
}

// ---- Stream --------------------------------------------------------------------------------

void EqChooseWayMode(plat::Hwnd dialog, int32_t mode) {
  if (!EqStreaming()) {
    EqualizerSettings.way_mode = mode;
    DigitalFilterWayMode = mode;  // the output channel count both screens share
  }
  ShowDspWayBoxes(dialog, EqualizerSettings.way_mode);
}

void EqStart(plat::Hwnd dialog) {
  if (EqStreaming()) return;
  const int32_t mode = EqualizerSettings.way_mode;
  if (mode < 5 || mode > 7) {
    WarnFromFrame(kEqNoWayText);
    return;
  }
  // A design refused for its boost has no filter to start.
  if (const int32_t d = EqualizerRefusedOutput(); d != 0) {
    WarnFromFrame(EqualizerBoostRefusalText(d));
    return;
  }
  StartDspStream(DigitalEqualizerScreen, dialog, DigitalFilterChannelCount(mode) / 2,
                 kDigitalEqualizerReadoutAt);
}

void EqClose(plat::Hwnd dialog) {
  if (EqStreaming()) return;
  plat::DestroyWindow(dialog);
}

void EqToggle(plat::Hwnd dialog, int32_t& flag) {
  flag = flag != 0 ? 0 : 1;
  EqRefresh(dialog);
}

void EqCommand(plat::Hwnd dialog, int32_t id, uint32_t code) {
  if (id >= kDeTail1 && id < kDeTail1 + kDeTailFields * kEqDrivers) {
    EqTailEdited(dialog, id, code);
    return;
  }
  if (id >= kDspDelay1 && id < kDspDelay1 + kEqDrivers) {
    EqDelayEdited(dialog, id - kDspDelay1, code);
    return;
  }
  if (id >= kDspLink1 && id < kDspLink1 + kEqDrivers) {
    EqLinkEdited(dialog, id - kDspLink1, code);
    return;
  }
  if (DspCommonCommand(dialog, DigitalEqualizerScreen, kEqTweakHost, id, code)) return;
  if (id >= kDspDriver1 && id < kDspDriver1 + kEqDrivers) {
    EqToggle(dialog, SystemDriverSlots.on_flags[id - kDspDriver1]);
    return;
  }
  if (id >= kDeDriverPlot1 && id < kDeDriverPlot1 + kEqDrivers) {
    EqDriverPlot(dialog, id - kDeDriverPlot1 + 1);
    return;
  }
  if (id >= kDspWay2 && id < kDspWay5) {
    EqChooseWayMode(dialog, 5 + id - kDspWay2);
    return;
  }
  if (id >= kDspProject1 && id < kDspProject1 + 3) {
    EqSwitchProject(dialog, id - kDspProject1);
    return;
  }
  switch (id) {
    case kDspCalculate:
      EqCalculate(dialog);
      return;
    case kDspStart:
      EqStart(dialog);
      return;
    case kDspPlotSystem:
      EqPlotSystem(dialog);
      return;
    case kDeSysSpl:
      EqToggle(dialog, EqualizerSettings.spl_curves_on);
      return;
    case kDeSysPhase:
      EqToggle(dialog, EqualizerSettings.phase_curves_on);
      return;
    case kDeSysEq:
      EqToggle(dialog, EqualizerSettings.eq_curves_on);
      return;
    case kDspClear:
      EqClear(dialog);
      return;
    case kDeExport:
      EqExport();
      return;
    case kDspDone:
      EqClose(dialog);
      return;
    default:
      return;
  }
}

// The shared scale dialog, then the plot with its new scales.
void EqScales(plat::Hwnd dialog) {
  RunCadScales(dialog);
  if (EqDesignWindow() != nullptr) plat::InvalidateWindow(EqDesignWindow(), true);
}

}  // namespace digital_equalizer_screen

plat::LResult DigiEqualizer(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                            plat::LParam lParam) {
  namespace de = digital_equalizer_screen;
  if (SoundStreamMessage(DigitalEqualizerScreen.stream, dialog, message, wParam, lParam)) return 1;
  switch (message) {
    case plat::Msg::InitDialog:
      de::EqInitialise(dialog);
      return 1;
    case plat::Msg::Command:
      de::EqCommand(dialog, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
      return 1;
    case plat::Msg::HScroll:
      ScrollDspScreen(dialog, DigitalEqualizerScreen, de::kEqTweakHost, wParam, lParam);
      return 1;
    case plat::Msg::Paint:
      PaintDspMeters(DigitalEqualizerScreen);
      return 0;
    case plat::Msg::RButtonDown:
      de::EqScales(dialog);
      return 1;
    case plat::Msg::Move:
      RememberDialogPosition(kDigitalEqualizerGeometryEntry, lParam);
      return 0;
    case plat::Msg::Close:
      de::EqClose(dialog);
      return 1;
    case plat::Msg::Destroy:
      ReleaseDspScreen(DigitalEqualizerScreen, dialog, kWinDigiEqualizer,
                       kWinDigitalEqualizerDesign);
      return 0;
    default:
      return 0;
  }
}

plat::Hwnd OpenDigitalEqualizerScreen() {
  return OpenDspScreen(
      {kWinDigiEqualizer, kWinDigitalEqualizerDesign, kDigitalEqualizerGeometryEntry,
       kDigitalEqualizerWidth, kDigitalEqualizerHeight},
      DigiEqualizerTemplate(), DigiEqualizer);
}

}  // namespace kv
