// The "Frequency" page of the crossover plot control. Every setting lives in the global store, so
// a new page shows the last state; a mode, offset, listening-window or overlap change takes
// effect at the next Plot, only the zoom band recomputes at once. The solvers report their own
// failures; the page then stops without a message of its own.
#include "crossover/plots/cad_freq_plots_page.h"

#include <algorithm>
#include <string>

#include "crossover/plots/component_tweak_list.h"
#include "crossover/plots/live_resolve.h"
#include "crossover/plots/multiplot_curves.h"
#include "crossover/plots/zoom_driver_curves.h"
#include "crossover/plots/zoom_painter.h"
#include "crossover/schematic/crossover_view_painter.h"
#include "crossover/schematic/value_stepping.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/driver_spl_solve.h"
#include "crossover/solver/input_impedance_solve.h"
#include "crossover/solver/netlist_validation.h"
#include "crossover/solver/sound_power_solve.h"
#include "crossover/solver/zoom_grid.h"
#include "crossover/solver/zoom_solvers.h"
#include "records/plot_scale_texts.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/help.h"
#include "platform/msgbox.h"
#include "resources/dialog_cad_control_pages.h"
#include "shell/child_creators.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/program_messages.h"
#include "shell/screen_copy.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

constexpr const char* kModeTexts[kPlotModeCount] = {
    "Crossover ONLY",       "H-Measured SPL+Flt",  "Off-Axis SPL+Diffr",  "H-SPL-Driver Type Is",
    "Off-Axis SPL+Dif+Flt", "Off-Axis Dif ONLY",   "H-Listen Window+Flt", "V-Measured SPL+Flt",
    "V-SPL-Driver Type Is", "V-Listen Window+Flt", "ANSI Sound Power",    "ANSI Listen Window"};
constexpr const char* kHelpFile = "CAD_PLOTTING.CHM";
constexpr const char* kHelpMissing = "Unable To Locate CAD_PLOTTING.CHM File";
constexpr const char* kNoTraceOnText =
    "No Trace Is Switched ON:\nTick \"ON ?\" Of A Trace On The Nodes Page";
constexpr int32_t kPlotRings[] = {kRingSpl,        kRingPhase, kRingImpedance, kRingImpedancePhase,
                                  kRingGroupDelay, kRingPpdr};
constexpr int32_t kClearedSlots[][2] = {{0, 24}, {65, 69}};
constexpr int32_t kLegendTexts = 10;
constexpr int32_t kCurveWords = 770;  // words of a history record

OffAxisPlotSteps OffAxis;

// The "Offset" text accepted when its edit was last left (or the page opened).
std::string KeptOffsetText;
// The characters the open page's "Offset" edit keeps: a longer text is refused whole.
int32_t OffsetChars = kPlotOffsetTyped;

int32_t OffsetCharsOf(const FreqPlotsPageKind& kind) {
  return std::min<int32_t>(kind.offset_typed, sizeof PlotControlOptions.plot_offset - 1);
}

// The "Offset" edit left, or read before "Plot": a text in range becomes the kept one; another
// is refused with its message and the kept text goes back whole into the edit and the setting.
// True when refused.
bool RefuseOffsetEdit(plat::Hwnd page) {
  return RefusePlotOffsetEdit(page, kFreqOffset, KeptOffsetText, OffsetChars);
}

plat::Hwnd OpenWindow(int32_t id) {
  const plat::Hwnd window = WindowHandle(id);
  return window != nullptr && plat::IsWindow(window) ? window : nullptr;
}
void Invalidate(int32_t id) {
  if (const plat::Hwnd window = OpenWindow(id)) plat::InvalidateWindow(window);
}

bool AnsiMode() {
  return ResponsePlotMode == kPlotAnsiSoundPower || ResponsePlotMode == kPlotAnsiListenWindow;
}
bool OffAxisMode() {
  return ListeningGeometryMode(ResponsePlotMode);
}
bool CrossoverZoomMode() {
  return ResponsePlotMode == kPlotCrossoverOnly || ResponsePlotMode == kPlotHorizontalMeasured;
}

void WriteModeWord(int32_t slot) {
  CadCurve(slot)[kCurvePlotModeWord] = static_cast<float>(ResponsePlotMode);
}

void SetZoomSlotsVisible(float visible) {
  for (int32_t slot = kZoomSplSlot; slot < kZoomSplSlot + kZoomSlotCount; ++slot)
    CadCurve(slot)[kCurveValidWord] = visible;
}

// When the Zoom Window's own procedure has cleared the flag, the "Show" box follows.
void SyncShowBox(plat::Hwnd page) {
  if (PlotControlOptions.zoom_shown == 0) plat::CheckDlgButton(page, kFreqZoomShow, false);
}

// The crossover solve of one plot: steps 2.2 to 2.6 of the sequence. 1 when the netlist check
// refused.
// 0 solved, 1 the netlist check refused, 2 the baffle refused (which ends the plot as well).
int32_t SolveCrossoverCurves() {
  if (CheckNetlist() > 0) return 1;
  const bool off_axis = OffAxisMode();
  if (off_axis && OffAxis.begin != nullptr && OffAxis.begin() != 0) return 2;
  if (Preferences.automaticMultiplot == 1) {
    RecalculateCadPlots(1);
  } else {
    if (AnsiMode())
      SolveCadAnsiResponse(1);
    else
      SolveCadSplResponse(1);
    SolveCadImpedance();
  }
  if (off_axis && OffAxis.end != nullptr) OffAxis.end();
  Invalidate(kWinCadFrequencyDomain);
  return 0;
}

// 1 when the netlist check refused.
int32_t SolveZoomCurves(ReplotVariant variant) {
  if (OpenWindow(kWinZoom) == nullptr) return 0;
  ResetZoomResults();
  SetZoomSlotsVisible(1.0f);
  if (variant == ReplotVariant::kTweak && ResponsePlotMode == kPlotHorizontalDriverType) {
    ComputeZoomDriverTypeSpl(1);
    ComputeZoomDriverTypeImpedance(1);
    Invalidate(kWinZoom);
    return 0;
  }
  if (!CrossoverZoomMode()) return 0;
  if (CheckNetlist() > 0) return 1;
  SolveZoomCadSpl(1);
  SolveZoomCadImpedance(1);
  Invalidate(kWinZoom);
  return 0;
}

// A new zoom band: the window painted (which computes its grid), then the chosen overlap curves.
void RefreshZoom() {
  const plat::Hwnd zoom = OpenWindow(kWinZoom);
  if (zoom == nullptr) return;
  if (plat::Dc* dc = plat::GetDc(zoom)) {
    PaintZoomPlot(*dc);
    plat::ReleaseDc(zoom, dc);
  }
  if (CheckNetlist() > 0) return;
  ResetZoomResults();
  SetZoomSlotsVisible(1.0f);
  const bool crossover = CrossoverZoomMode();
  if (!crossover && ResponsePlotMode != kPlotHorizontalDriverType) return;
  int32_t (*spl)(int32_t) = crossover ? SolveZoomCadSpl : ComputeZoomDriverTypeSpl;
  int32_t (*impedance)(int32_t) =
      crossover ? SolveZoomCadImpedance : ComputeZoomDriverTypeImpedance;
  if (OverlapCurveFlags[kOverlapAmplitude] == 1) spl(1);
  if (OverlapCurveFlags[kOverlapPhase] == 1) spl(2);
  if (OverlapCurveFlags[kOverlapGroupDelay] == 1) spl(3);
  if (OverlapCurveFlags[kOverlapImpedance] == 1) impedance(1);
  if (OverlapCurveFlags[kOverlapImpedancePhase] == 1) impedance(2);
  Invalidate(kWinZoom);
}

// The zoom window made at its remembered place, or beside the frequency window `plotWindow`
// whose band it details where it would cover it, and shown in front.
void OpenZoomWindow(int32_t plotWindow) {
  CreateZoomWindow();
  PlaceChildBeside(kWinZoom, plotWindow);
  ResetZoomResults();
  if (const plat::Hwnd zoom = OpenWindow(kWinZoom)) plat::BringWindowToTop(zoom);
}

// The tweak list's changes re-plot through the page's own sequence.
int32_t TweakReplot() {
  return ReplotCadCurves(ReplotVariant::kTweak);
}

void Toggle(plat::Hwnd page, int32_t id, int32_t& flag) {
  flag = flag == 1 ? 0 : 1;
  plat::CheckDlgButton(page, id, flag == 1);
}

void OpenHelp(plat::Hwnd page) {
  const std::string path = std::string(FieldText(BaseDirectory, sizeof BaseDirectory)) + kHelpFile;
  if (plat::HelpFileExists(path) && plat::OpenWithViewer(path)) return;
  ShowProgramMessage(page, kHelpMissing, plat::MbIcon::None);
}

void Initialise(const FreqPlotsPageKind& kind, plat::Hwnd page) {
  SharedPlotKind = 1;
  if (kind.opening != nullptr) kind.opening();
  for (const char* text : kModeTexts) plat::ComboAddString(page, kFreqPlotMode, text);
  plat::ComboSetCurSel(page, kFreqPlotMode, ResponsePlotMode);
  kind.write_mode_word();
  TweakReplotHook = kind.tweak_replot;
  OpenTweakList(page);

  PlotControlOptions.multiplot = Preferences.automaticMultiplot;
  for (int32_t k = 0; k < kOverlapCurveCount; ++k)
    plat::CheckDlgButton(page, kFreqOverlapAmplitude + k, kind.overlap_flags[k] == 1);
  plat::CheckDlgButton(page, kFreqSavedMeasurement, PlotControlOptions.saved_measurement == 1);
  plat::CheckDlgButton(page, kFreqMultiplot, Preferences.automaticMultiplot == 1);
  plat::CheckDlgButton(page, kFreqDisableHistory, *kind.disable_history == 1);
  plat::CheckDlgButton(page, kFreqExcludeSystem, *kind.exclude_system == 1);
  OffsetChars = OffsetCharsOf(kind);
  KeptOffsetText = std::string(
      FieldText(PlotControlOptions.plot_offset, sizeof PlotControlOptions.plot_offset));
  plat::SetDlgItemText(page, kFreqOffset, KeptOffsetText);

  plat::CheckDlgButton(page, kFreqZoomShow, false);
  if (PlotControlOptions.zoom_shown == 1) {
    plat::CheckDlgButton(page, kFreqZoomShow, true);
    if (OpenWindow(kWinZoom) == nullptr) OpenZoomWindow(kind.plot_window);
  }
  plat::CheckDlgButton(page, kFreqZoomLinear, ZoomRangeCodes.linear == 1);
  for (int32_t code = 0; code < kZoomBandCodeCount; ++code) {
    plat::ListAddString(page, kFreqZoomFrom, ZoomBandText(code));
    plat::ListAddString(page, kFreqZoomTo, ZoomBandText(code));
  }
  plat::ListSetCurSel(page, kFreqZoomFrom, ZoomRangeCodes.start_code);
  plat::ListSetCurSel(page, kFreqZoomTo, ZoomRangeCodes.stop_code);
  for (int32_t w = 0; w < kListeningWindowCount; ++w)
    plat::ListAddString(page, kFreqListeningWindow, ListeningWindowName(w));
  plat::ListSetCurSel(page, kFreqListeningWindow, ListeningWindowIndex);
  ShowTweakValue(page);
}

void Command(const FreqPlotsPageKind& kind, plat::Hwnd page, int32_t id, uint32_t code) {
  if (kind.own_command != nullptr && kind.own_command(page, id)) return;
  switch (id) {
    case kFreqPlot:
      SyncShowBox(page);
      if (RefuseOffsetEdit(page)) return;
      kind.replot(ReplotVariant::kPlot);
      return;
    case kFreqSelectScale:
      RunCadScalesDialog(FrameWindow);
      Invalidate(kind.plot_window);
      return;
    case kFreqTweakList:
    case kFreqGlobalRestore:
    case kFreqRestoreValue:
      HandleTweakCommand(page, id, code);
      return;
    case kFreqClear:
      kind.clear();
      return;
    case kFreqPlotMode: {
      SyncShowBox(page);
      const int32_t mode = plat::ComboGetCurSel(page, kFreqPlotMode);
      if (mode >= 0 && mode < kPlotModeCount) ResponsePlotMode = mode;
      kind.write_mode_word();
      return;
    }
    case kFreqOffset: {
      if (code == plat::Notification::KillFocus) {
        RefuseOffsetEdit(page);
        return;
      }
      SyncShowBox(page);
      plat::EnableDlgItem(page, id, true);
      // A keystroke reaches the setting only when the whole text is an offset in range.
      const std::string text = plat::GetDlgItemText(page, id);
      if (PlotOffsetEditFault(text, OffsetCharsOf(kind)).empty())
        CopyFieldText(PlotControlOptions.plot_offset, text);
      else if (text.size() > size_t(OffsetCharsOf(kind)))  // never a part of a text too long
        CopyFieldText(PlotControlOptions.plot_offset, KeptOffsetText);
      return;
    }
    case kFreqZoomFrom:
    case kFreqZoomTo: {
      SyncShowBox(page);
      const int32_t index = plat::ListGetCaretIndex(page, id);
      if (index >= 0 && index < kZoomBandCodeCount)
        (id == kFreqZoomFrom ? ZoomRangeCodes.start_code : ZoomRangeCodes.stop_code) = index;
      kind.refresh_zoom(true);
      return;
    }
    case kFreqZoomShow:
      if (PlotControlOptions.zoom_shown == 1) {
        plat::CheckDlgButton(page, id, false);
        PlotControlOptions.zoom_shown = 0;
        if (const plat::Hwnd zoom = OpenWindow(kWinZoom)) plat::DestroyWindow(zoom);
      } else {
        plat::CheckDlgButton(page, id, true);
        PlotControlOptions.zoom_shown = 1;
        // A zoom window with no curve type ticked would stay empty: it opens on the level.
        if (std::none_of(kind.overlap_flags, kind.overlap_flags + kOverlapCurveCount,
                         [](int32_t flag) { return flag == 1; })) {
          kind.overlap_flags[kOverlapAmplitude] = 1;
          plat::CheckDlgButton(page, kFreqOverlapAmplitude + int32_t(kOverlapAmplitude), true);
        }
        OpenZoomWindow(kind.plot_window);
        // With a trace switched on, the band's curves are solved and drawn at once.
        if (std::any_of(std::begin(SystemDriverSlots.on_flags), std::end(SystemDriverSlots.on_flags),
                        [](int32_t on) { return on == 1; }))
          kind.refresh_zoom(true);
      }
      return;
    case kFreqZoomLinear:
      Toggle(page, id, ZoomRangeCodes.linear);
      kind.refresh_zoom(false);
      return;
    case kFreqListeningWindow: {
      const int32_t index = plat::ListGetCaretIndex(page, id);
      if (index >= 0 && index < kListeningWindowCount) ListeningWindowIndex = index;
      return;
    }
    case kFreqPrint:
      if (FrameWindow != nullptr && plat::IsWindow(FrameWindow))
        PrintWindowCapture(FrameWindow, page);
      return;
    case kFreqHelp:
      OpenHelp(page);
      return;
    case kFreqMultiplot:
      Toggle(page, id, Preferences.automaticMultiplot);
      PlotControlOptions.multiplot = Preferences.automaticMultiplot;
      return;
    case kFreqExcludeSystem:
      Toggle(page, id, *kind.exclude_system);
      return;
    case kFreqDisableHistory:
      Toggle(page, id, *kind.disable_history);
      if (*kind.disable_history == 1) kind.restart_history();
      return;
    case kFreqSavedMeasurement:
      Toggle(page, id, PlotControlOptions.saved_measurement);
      Invalidate(kind.plot_window);
      return;
    default:
      if (id >= kFreqOverlapAmplitude && id <= kFreqOverlapGroupDelay)
        Toggle(page, id, kind.overlap_flags[id - kFreqOverlapAmplitude]);
      return;
  }
}

}  // namespace

const char* PlotModeText(int32_t mode) {
  return mode >= 0 && mode < kPlotModeCount ? kModeTexts[mode] : "";
}

void InstallOffAxisPlotSteps(const OffAxisPlotSteps& steps) {
  OffAxis = steps;
}

// "Plot" with every trace off would solve a sum of nothing (a flat line at the
// reference level, without a legend): it says so and draws nothing instead.
static bool RefusePlotWithoutTraces() {
  for (const int32_t on : SystemDriverSlots.on_flags)
    if (on == 1) return false;
  ShowProgramMessage(FrameWindow, kNoTraceOnText, plat::MbIcon::Information);
  return true;
}

int32_t ReplotCadCurves(ReplotVariant variant) {
  if (const plat::Hwnd plot = OpenWindow(kWinCadFrequencyDomain)) {
    if (variant == ReplotVariant::kPlot && RefusePlotWithoutTraces()) return 1;
    if (variant == ReplotVariant::kPlot) MarkCurrentCadSlots();
    plat::BringWindowToTop(plot);  // the window the curves are drawn into shows in front
    const int32_t solved = SolveCrossoverCurves();
    if (solved == 1) return 1;
    if (solved == 2) return 0;  // the baffle's refusal ends the plot: the zoom curves stay
  }
  const int32_t refused = SolveZoomCurves(variant);
  // The zoom window is drawn into too: it shows in front of the frequency window it details,
  // beside it where it would cover it (the frequency window may have been moved under it).
  if (variant == ReplotVariant::kPlot && refused == 0)
    if (const plat::Hwnd zoom = OpenWindow(kWinZoom)) {
      PlaceChildBeside(kWinZoom, kWinCadFrequencyDomain);
      plat::BringWindowToTop(zoom);
    }
  return refused;
}

void ClearCadCurves() {
  for (const auto& range : kClearedSlots)
    for (int32_t slot = range[0]; slot <= range[1]; ++slot)
      for (int32_t w = 0; w < kCurveWords; ++w) CadCurve(slot)[w] = 0.0f;
  Invalidate(kWinCadFrequencyDomain);
  ResetCadRings();
  SetZoomSlotsVisible(0.0f);
  for (int32_t k = 0; k < kLegendTexts; ++k) {
    CadCurveLegends[k][0] = '\0';
    CadBeamLabels[k][0] = '\0';
  }
  for (auto& legend : CompareCurveLegends) legend[0] = '\0';
  Invalidate(kWinZoom);
}

void RestartCadHistory() {
  for (int32_t position = 0; position < kCadRingSize; ++position) {
    for (const int32_t ring : kPlotRings)
      CadCurve(kCadRingBase[ring] + position)[kCurveValidWord] = 0.0f;
    WriteModeWord(kCadRingBase[kRingSpl] + position);
  }
  for (const int32_t ring : kPlotRings) CadRingIndices[ring] = 0;
  for (const int32_t ring : kPlotRings) CadCurve(kCadRingBase[ring])[kCurveValidWord] = 1.0f;
  // The read-outs take the latest curve: the one slot left visible.
  for (const int32_t ring : kPlotRings) CadRingLastWritten[ring] = 0;
  WriteModeWord(kCadRingBase[kRingSpl]);
}

plat::LResult FreqPlotsPageProc(const FreqPlotsPageKind& kind, plat::Hwnd page,
                                plat::Message message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      Initialise(kind, page);
      return 0;
    case plat::Msg::Command:
      if (ValueEditsSubclassed()) return 0;
      Command(kind, page, static_cast<int32_t>(wParam & 0xFFFF),
              static_cast<uint32_t>(wParam >> 16));
      return 0;
    case plat::Msg::HScroll:
      if (ValueEditsSubclassed()) return 0;
      if (lParam != 0 &&
          plat::GetDlgCtrlId(reinterpret_cast<plat::Hwnd>(lParam)) == kFreqTweakScroll)
        OnTweakScroll(page, wParam);
      return 0;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 0;
    case plat::Msg::Destroy:
      if (TweakReplotHook == kind.tweak_replot) TweakReplotHook = nullptr;
      return 0;
    default:
      return 0;
  }
}

plat::LResult CAD_FreqPlots(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                            plat::LParam lParam) {
  static const FreqPlotsPageKind kCrossover = {
      ReplotCadCurves,
      ClearCadCurves,
      RestartCadHistory,
      [] {
        WriteModeWord(CurrentRingSlot(kRingSpl));
        WriteModeWord(kZoomSplSlot);
      },
      [](bool) { RefreshZoom(); },
      TweakReplot,
      OverlapCurveFlags,
      &PlotControlOptions.exclude_system_plot,
      &PlotControlOptions.disable_history,
      kPlotOffsetTyped,
      kWinCadFrequencyDomain,
      nullptr,
      nullptr,
  };
  return FreqPlotsPageProc(kCrossover, page, message, wParam, lParam);
}

std::string PlotOffsetEditFault(const std::string& text, int32_t most) {
  const std::string fault = PlotScaleTextFault(plot_scales::kPlotOffset, text.c_str());
  return fault.empty() ? TextLengthFault(plot_scales::kPlotOffset.name, text, size_t(most)) : fault;
}

bool RefusePlotOffsetEdit(plat::Hwnd dialog, int32_t id, std::string& kept, int32_t most) {
  const std::string text = plat::GetDlgItemText(dialog, id);
  const std::string fault = PlotOffsetEditFault(text, most);
  if (fault.empty()) {
    kept = text;
    return false;
  }
  plat::MessageBox(dialog, fault, kFrameMessageTitle, plat::MbIcon::Warning);
  CopyFieldText(PlotControlOptions.plot_offset, kept);
  plat::SetDlgItemText(dialog, id, kept);
  return true;
}

}  // namespace kv
