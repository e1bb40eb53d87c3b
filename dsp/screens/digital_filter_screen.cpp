// The digital filter screen: its opening and refresh, the design commands, the stream commands
// with the volume and the meters, the driver rows, the project buttons, the tweak list of the
// schematic's values, and its closing.
#include "dsp/screens/digital_filter_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "baffle/dialog_position.h"
#include "crossover/plots/component_tweak_list.h"
#include "data/file_commands.h"
#include "data/project_file.h"
#include "dsp/screens/checked_edit.h"
#include "dsp/screens/digital_filter_plot.h"
#include "dsp/solver/digital_filter_solve.h"
#include "dsp/solver/dsp_network_setup.h"
#include "dsp/solver/partitioned_convolver.h"
#include "numerics/soundcard/level_meter.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "resources/dialog_digi_filter.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/program_messages.h"
#include "shell/screen_copy.h"
#include "shell/scroll_steps.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/cad_labels.h"
#include "store/cad_store.h"
#include "store/digital_filter_settings.h"
#include "store/global_store.h"
#include "store/preferences.h"
#include "store/stream_settings.h"

namespace kv {

DigitalFilterScreenState DigitalFilterScreen;

namespace {

constexpr int32_t kDfDesignCurves = 25;
constexpr int32_t kDfCurveWords = 758;
// The text each delay and link edit had when last accepted.
std::vector<AcceptedEditText> g_dfAccepted;
// Where the convolver writes its block readout: a row of the dialog kept free for it.
constexpr plat::Rect kDfReadoutUnits = {6, 196, 186, 205};

bool DfStreaming() {
  return StreamRunning == 1;
}

plat::Hwnd DfDesignWindow() {
  return WindowHandle(kWinDigitalFilterDesign);
}

void ShowOffset(plat::Hwnd dialog, int32_t driver) {
  ShowDspOffset(dialog, kDspDelayOffset1 + driver, double(DriverDelayMs[driver]));
}

// The design solve with the filters of the links, then the picture; without the window the
// filters are designed all the same.
void SolveAndPaint(plat::Hwnd dialog) {
  MatchGridToDspWindow(kWinDigitalFilterDesign);
  SolveDigitalFilterNetwork(nullptr, dialog);
  RepaintDspWindow(kWinDigitalFilterDesign);
}

void TweakResolve() {
  if (DfDesignWindow() == nullptr) return;
  SolveAndPaint(WindowHandle(kWinDigiFilter));
}

constexpr RealTimeTweakHost kDfTweakHost{kDspTweakBar, TweakResolve};

// The name of a list row: its text before " = " (the value after it changes with a tweak).
std::string_view RowName(std::string_view row) {
  return row.substr(0, row.find(" = "));
}

// The list names the schematic as it stands: a circuit loaded or a crossover pasted while the
// screen is open gives other elements, so the labels are built anew and, when a row names
// another element than the list shows, the list is filled again. A tweak in progress on the
// same schematic keeps its pick and percent.
void RefillTweakListForSchematic(plat::Hwnd dialog) {
  BuildComponentLabels();
  if (ComponentLabels == nullptr) return;
  bool same = plat::ListGetCount(dialog, kTweakList) == kRealTimeTweakRows;
  for (int32_t i = 0; same && i < kRealTimeTweakRows; ++i) {
    const std::string shown = plat::ListGetText(dialog, kTweakList, i);
    const std::string_view label =
        ComponentLabels[i] != nullptr ? FieldText(ComponentLabels[i], kComponentLabelBytes) : std::string_view();
    same = RowName(shown) == RowName(label);
  }
  if (!same) OpenRealTimeTweakList(dialog, kDfTweakHost);
}

// ---- Refresh -------------------------------------------------------------------------------

void Refresh(plat::Hwnd dialog) {
  DigitalFilterScreenState& st = DigitalFilterScreen;
  ShowDspProjectCaptions(dialog);
  st.refreshing = true;
  for (int32_t d = 0; d < kDigitalFilterDrivers; ++d) {
    SetDspText(dialog, kDspDelay1 + d, "%.4f", double(DriverDelayMs[d]));
    SetDspText(dialog, kDspLink1 + d, "%.0f", double(DriverOutputLink[d]));
    ShowOffset(dialog, d);
  }
  st.refreshing = false;
  ShowDspWayBoxes(dialog, DigitalFilterWayMode);
  for (int32_t d = 0; d < kDigitalFilterDrivers; ++d)
    plat::CheckDlgButton(dialog, kDspDriver1 + d, SystemDriverSlots.on_flags[d] == 1);
  plat::CheckDlgButton(dialog, kDfAmplitude, DigitalFilterPlot.amplitude != 0);
  plat::CheckDlgButton(dialog, kDfPhase, DigitalFilterPlot.phase != 0);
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
  DigitalFilterScreenState& st = DigitalFilterScreen;
  st.stream.profile = &kDigitalFilterStreamProfile;
  if (!OpenDspScreenControls(dialog, st, "DFilter, In = %s, Out = %s")) return;
  OpenRealTimeTweakList(dialog, kDfTweakHost);
  Refresh(dialog);
}

// ---- Commands ------------------------------------------------------------------------------

// The check before a design command: every delay and link edit's whole text as it stands (a
// text typed but not left, or a value a file gave that the screen shows). The first refusal is
// shown and true returned: the command computes nothing.
bool RefuseDriverTexts(plat::Hwnd dialog) {
  std::string fault;
  for (int32_t d = 0; d < kDigitalFilterDrivers && fault.empty(); ++d) {
    fault = DspDelayTextFault(WholeEditText(dialog, kDspDelay1 + d));
    if (fault.empty()) fault = DspLinkTextFault(WholeEditText(dialog, kDspLink1 + d));
  }
  if (fault.empty()) return false;
  plat::MessageBox(dialog, fault, kFrameMessageTitle, plat::MbIcon::Warning);
  return true;
}

void Calculate(plat::Hwnd dialog) {
  if (DfStreaming() || RefuseDriverTexts(dialog)) return;
  float links = 0.0f;
  for (int32_t d = 0; d < kDigitalFilterDrivers; ++d) links += DriverOutputLink[d];
  if (links == 0.0f) {
    WarnFromFrame(kStreamOutputsOffText);
    return;
  }
  RefillTweakListForSchematic(dialog);
  ZeroDspDriverTransferBins();
  SolveAndPaint(dialog);
}

void PlotSystem(plat::Hwnd dialog) {
  if (DfStreaming() || DigitalFilterCurves == nullptr || RefuseDriverTexts(dialog)) return;
  DigitalFilterCurves[kSystemLevelCurve][kCurveVisibleWord] =
      DigitalFilterPlot.amplitude != 0 ? 1.0f : 0.0f;
  DigitalFilterCurves[kSystemPhaseCurve][kCurveVisibleWord] =
      DigitalFilterPlot.phase != 0 ? 1.0f : 0.0f;
  MatchGridToDspWindow(kWinDigitalFilterDesign);
  SolveDigitalFilterNetworkAlt();
  RepaintDspWindow(kWinDigitalFilterDesign);
}

void ClearCurves(plat::Hwnd dialog) {
  if (DfStreaming() || DigitalFilterCurves == nullptr) return;
  for (int32_t c = 0; c < kDfDesignCurves; ++c)
    std::fill_n(DigitalFilterCurves[c], kDfCurveWords, 0.0f);
  if (DfDesignWindow() != nullptr) plat::InvalidateWindow(DfDesignWindow(), true);
  Refresh(dialog);
}

void SwitchProject(plat::Hwnd dialog, int32_t slot) {
  // Asked and kept for Undo as "Make Project n Active" is; this screen stays open.
  if (DfStreaming() || !SwitchActiveProjectAsked(dialog, slot, nullptr)) return;
  InvalidateIfOpen(kWinCadEditor);
  if (DfDesignWindow() != nullptr) SolveAndPaint(dialog);
  // The list names the values of the project now shown.
  BuildComponentLabels();
  OpenRealTimeTweakList(dialog, kDfTweakHost);
  Refresh(dialog);
}

// A delay or link edit's notification: its whole text checked, taken when it passes, refused as
// the edit is left with the last accepted text put back. While the screen refreshes its edits,
// the text it writes is noted as accepted.
bool TakeDriverText(plat::Hwnd dialog, int32_t id, uint32_t code, bool delay, double* value) {
  return TakeDriverDelayOrLink(dialog, id, code, delay, DigitalFilterScreen.refreshing,
                               AcceptedTextOf(g_dfAccepted, id), value);
}

void DelayEdited(plat::Hwnd dialog, int32_t driver, uint32_t code) {
  double ms = 0.0;
  if (!TakeDriverText(dialog, kDspDelay1 + driver, code, true, &ms)) return;
  DriverDelayMs[driver] = float(ms);
  ShowOffset(dialog, driver);
  if (code == plat::Notification::EditChange && DfStreaming() && DfDesignWindow() != nullptr)
    SolveAndPaint(dialog);
}

void LinkEdited(plat::Hwnd dialog, int32_t driver, uint32_t code) {
  double link = 0.0;
  if (TakeDriverText(dialog, kDspLink1 + driver, code, false, &link))
    DriverOutputLink[driver] = float(link);
}

void ChooseWayMode(plat::Hwnd dialog, int32_t mode) {
  if (!DfStreaming()) DigitalFilterWayMode = mode;
  ShowDspWayBoxes(dialog, DigitalFilterWayMode);
}

void Start(plat::Hwnd dialog) {
  const plat::Rect at = plat::DialogUnitsToPixels(DigiFilterTemplate(), kDfReadoutUnits);
  StartDspStream(DigitalFilterScreen, dialog, DigitalFilterChannelCount(DigitalFilterWayMode) / 2,
                 {at.left, at.top});
}

void Close(plat::Hwnd dialog) {
  if (DfStreaming()) return;
  plat::DestroyWindow(dialog);
}

void Command(plat::Hwnd dialog, int32_t id, uint32_t code) {
  if (id >= kDspDelay1 && id < kDspDelay1 + kDigitalFilterDrivers) {
    DelayEdited(dialog, id - kDspDelay1, code);
    return;
  }
  if (id >= kDspLink1 && id < kDspLink1 + kDigitalFilterDrivers) {
    LinkEdited(dialog, id - kDspLink1, code);
    return;
  }
  if (DspCommonCommand(dialog, DigitalFilterScreen, kDfTweakHost, id, code)) return;
  if (id >= kDspDriver1 && id < kDspDriver1 + kDigitalFilterDrivers) {
    int32_t& on = SystemDriverSlots.on_flags[id - kDspDriver1];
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
    case kDspCalculate:
      Calculate(dialog);
      return;
    case kDspStart:
      Start(dialog);
      return;
    case kDspPlotSystem:
      PlotSystem(dialog);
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
    case kDspDone:
      Close(dialog);
      return;
    default:
      return;
  }
}

void Destroyed(plat::Hwnd dialog) {
  ReleaseDspScreen(DigitalFilterScreen, dialog, kWinDigiFilter, kWinDigitalFilterDesign);
}

}  // namespace

plat::LResult DigiFilter(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                         plat::LParam lParam) {
  if (SoundStreamMessage(DigitalFilterScreen.stream, dialog, message, wParam, lParam)) return 1;
  switch (message) {
    case plat::Msg::InitDialog:
      Initialise(dialog);
      return 1;
    case plat::Msg::Command:
      Command(dialog, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
      return 1;
    case plat::Msg::HScroll:
      ScrollDspScreen(dialog, DigitalFilterScreen, kDfTweakHost, wParam, lParam);
      return 1;
    case plat::Msg::Paint:
      PaintDspMeters(DigitalFilterScreen);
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

void RefillDigitalFilterTweakList() {
  const plat::Hwnd dialog = WindowHandle(kWinDigiFilter);
  if (dialog == nullptr || !plat::IsWindow(dialog)) return;
  RefillTweakListForSchematic(dialog);
}

plat::Hwnd OpenDigitalFilterScreen() {
  return OpenDspScreen({kWinDigiFilter, kWinDigitalFilterDesign, kDigitalFilterGeometryEntry,
                        kDigitalFilterWidth, kDigitalFilterHeight},
                       DigiFilterTemplate(), DigiFilter);
}

}  // namespace kv
