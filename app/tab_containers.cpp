// The table of the ten tab containers (tab control, tabs, pages, sizes and
// remembered positions) and the containers whose work is only their pages
// and windows: enclosure, FEM and DEL, both optimizers, both plot controls
// and the driver editor. The measurement container and the enclosure
// optimizer have files of their own.
#include "app/tab_containers.h"

#include <array>
#include <cstring>

#include "crossover/networks/cad_opt_targets_main_page.h"
#include "crossover/networks/cad_opt_targets_page.h"
#include "crossover/networks/cad_optimization_main_page.h"
#include "crossover/networks/cad_optimizer_run.h"
#include "crossover/plots/cad_freq_plots_page.h"
#include "crossover/plots/component_tweak_list.h"
#include "crossover/plots/enter_branches_page.h"
#include "crossover/plots/enter_node_page.h"
#include "crossover/plots/select_system_time_plots_page.h"
#include "crossover/plots/select_time_plots_page.h"
#include "data/amplitude_model_page.h"
#include "data/driver_editor_page.h"
#include "data/driver_plot_curves.h"
#include "data/impedance_model_page.h"
#include "directivity/screens/tab_mls_turntable_page.h"
#include "dsp/screens/transfer_function_page.h"
#include "enclosure/screens/edit_bp2_reference_page.h"
#include "enclosure/screens/edit_sealed_reference_page.h"
#include "enclosure/screens/edit_vented_reference_page.h"
#include "enclosure/screens/tab_box_eq_plots_page.h"
#include "enclosure/screens/tab_enclosure_design_page.h"
#include "enclosure/screens/tab_enclosure_plotting_page.h"
#include "measurement/tab_ess_acquire_page.h"
#include "measurement/tab_mls_acquire_page.h"
#include "measurement/tab_mls_cepstrum_page.h"
#include "measurement/tab_mls_csd_page.h"
#include "measurement/tab_mls_process_page.h"
#include "measurement/tab_mls_rlc_page.h"
#include "measurement/tab_mls_rt60_page.h"
#include "measurement/tab_mls_ts_page.h"
#include "measurement/tab_reflection_page.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "resources/dialog_tab_containers.h"
#include "room/screens/pressure_colour_scale.h"
#include "room/screens/room_control_frame.h"
#include "room/screens/tab_del_mesh_page.h"
#include "room/screens/tab_del_modes_page.h"
#include "room/screens/tab_del_spl_resp_page.h"
#include "room/screens/tab_fem_freq_page.h"
#include "room/screens/tab_fem_mesh_page.h"
#include "room/screens/tab_fem_modes_page.h"
#include "room/screens/tab_fem_spl_resp_page.h"
#include "shell/child_window_rules.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "system/screens/system_enter_node_page.h"
#include "system/screens/system_freq_plots_page.h"
#include "system/screens/system_optimization_main_page.h"
#include "system/screens/system_optimization_targets_page.h"
#include "system/screens/system_optimizer_run.h"

namespace kv {

namespace {

constexpr int32_t kUnchanged = kPageKindUnchanged;

// ---- Pages per container ----------------------------------------------------
constexpr std::array<TabPageDef, 3> kEnclosurePages{{
    {"Enclosure", kPageEnclosureDesign, TAB_Enclosure_Design, kPageKindOther},
    {"Transfer Functions", kPageEnclosurePlotting, TAB_Enclosure_Plotting, kPageKindOther},
    {"Equalizer", kPageBoxEqPlots, TAB_BOX_EQ_Plots, kPageKindEnclosureEq},
}};
constexpr std::array<TabPageDef, 3> kOptimizerBoxPages{{
    {"Sealed", kPageEditSealedReference, EditSealedReference, kUnchanged},
    {"Vented", kPageEditVentedReference, EditVentedReference, kUnchanged},
    {"BP2", kPageEditBp2Reference, EditBP2Reference, kUnchanged},
}};
constexpr std::array<TabPageDef, 4> kFemPages{{
    {"Mesh", kPageFemMesh, TAB_FEM_Mesh, kUnchanged},
    {"Modes", kPageFemModes, TAB_FEM_Modes, kUnchanged},
    {"SPL @ Fo", kPageFemFreq, TAB_FEM_Freq, kUnchanged},
    {"Fr/Response", kPageFemSplResp, TAB_FEM_SPL_Resp, kUnchanged},
}};
constexpr std::array<TabPageDef, 3> kDelPages{{
    {"Mesh", kPageDelMesh, TAB_DEL_Mesh, kUnchanged},
    {"Modes", kPageDelModes, TAB_DEL_Modes, kUnchanged},
    {"Fr/Response", kPageDelSplResp, TAB_DEL_SPL_Resp, kUnchanged},
}};
constexpr std::array<TabPageDef, 10> kMlsPages{{
    {"MLS", kPageMlsAcquire, TAB_MLS_Acquire, kUnchanged},
    {"ESS", kPageEssAcquire, TAB_ESS_Acquire, kUnchanged},
    {"T/S", kPageMlsTs, TAB_MLS_TS, kUnchanged},
    {"Post Processing", kPageMlsProcess, TAB_MLS_Process, kUnchanged},
    {"CSD", kPageMlsCsd, TAB_MLS_CSD, kUnchanged},
    {"RLC", kPageMlsRlc, TAB_MLS_RLC, kUnchanged},
    {"Calculator", kPageReflection, TAB_REFLECTION, kUnchanged},
    {"RT60", kPageMlsRt60, TAB_MLS_RT60, kUnchanged},
    {"Cepstrum", kPageMlsCepstrum, TAB_MLS_CEPSTRUM, kUnchanged},
    {"MLS Turntable", kPageMlsTurntable, TAB_MLS_Turntable, kUnchanged},
}};
constexpr std::array<TabPageDef, 3> kSystemOptimizationPages{{
    {"Targets", kPageSystemOptimizationTargets, SystemOptimization_Targets, kPageKindOther},
    {"Optimization", kPageSystemOptimizationMain, SystemOptimization_Main,
     kPageKindSystemOptimizer},
    {"Nodes", kPageSystemEnterNode, SystemEnterNode, kPageKindOther},
}};
constexpr int32_t kCadOptimizationTab = 1;
constexpr std::array<TabPageDef, 3> kOptimizationPages{{
    {"Targets", kPageCadOptTargetsMain, CAD_Opt_Targets_Main, kPageKindOther},
    {"Optimization", kPageCadOptimizationMain, CAD_Optimization_Main, kPageKindCadOptimizer},
    {"Nodes", kPageEnterNode, EnterNode, kPageKindOther},
}};
constexpr std::array<TabPageDef, 5> kCadPlotPages{{
    {"Nodes", kPageEnterNode, EnterNode, kPageKindOther},
    {"Frequency", kPageCadFreqPlots, CAD_FreqPlots, kPageKindFrequencyPlots},
    {"Time", kPageSelectTimePlots, SelectTimePlots, kPageKindOther},
    {"Targets", kPageCadOptTargets, CAD_Opt_Targets, kPageKindOther},
    {"Branches", kPageEnterBranches, EnterBranches, kPageKindOther},
}};
constexpr std::array<TabPageDef, 4> kSystemPlotPages{{
    {"Nodes", kPageSystemEnterNode, SystemEnterNode, kPageKindOther},
    {"Frequency", kPageSystemFreqPlots, SYSTEM_FreqPlots, kPageKindFrequencyPlots},
    {"Time", kPageSelectSystemTimePlots, SelectSystemTimePlots, kPageKindOther},
    {"Targets", kPageCadOptTargets, CAD_Opt_Targets, kPageKindOther},
}};
constexpr std::array<TabPageDef, 4> kEditorPages{{
    {"T/S Editor", kPageDriverEditor, DriverEditor, kUnchanged},
    {"Amplitude Model", kPageAmplitudeModel, AmplitudeModel, kUnchanged},
    {"Impedance Model", kPageImpedanceModel, ImpedanceModel, kUnchanged},
    {"Hilbert-Bode Transform", kPageTransferFunction, TransferFunction, kUnchanged},
}};

using RI = RequestIndex;

// container, handle entry, geometry entry, width x height, tab control
// rectangle (right and bottom exclusive), template, procedure, caption,
// pages, request index, clears node lists, small tab font.
// clang-format off
const std::array<TabContainerDef, kTabContainerCount> kContainers{{
    {kTabEnclosureControl, kWinTabEnclosureControl, 6, 375, 580, {1, 1, 368, 554},
     TabEnclosureControlTemplate, TAB_Enclosure_Control, nullptr,
     kEnclosurePages, RI::TabSelection, false, false},
    {kTabEnclosureOptimization, kWinEnclosureOptimizationBox, 8, 815, 277, {1, 1, 211, 243},
     EnclosureOptimizationBoxTemplate, EnclosureOptimizationBox, nullptr,
     kOptimizerBoxPages, RI::TabSelection, false, false},
    {kTabFemControl, kWinTabFemControl, 29, 353, 413, {60, 1, 345, 379},
     TabFemControlTemplate, TAB_FEM_Control, nullptr,
     kFemPages, RI::MessageArgument, false, false},
    {kTabDelControl, kWinTabDelControl, 56, 353, 413, {60, 1, 345, 379},
     TabDelControlTemplate, TAB_DEL_Control, nullptr,
     kDelPages, RI::TabSelection, false, false},
    {kTabMlsControl, kWinTabMlsControl, 35, 300, 800, {1, 1, 291, 771},
     TabMlsControlTemplate, TAB_MLS_Control, nullptr,
     kMlsPages, RI::MessageArgument, false, true},
    {kTabSystemOptimization, kWinSystemOptimization, 23, 375, 423, {1, 1, 365, 391},
     SystemOptimizationTemplate, SystemOptimization, "System Optimization Control",
     kSystemOptimizationPages, RI::TabSelection, true, false},
    {kTabOptimization, kWinOptimization, 14, 375, 423, {1, 1, 365, 391},
     OptimizationTemplate, Optimization, "CAD Optimization Control",
     kOptimizationPages, RI::TabSelection, true, false},
    {kTabCadPlotControl, kWinCadPlotControl, 12, 375, 408, {1, 1, 365, 375},
     TabCadControlTemplate, CadPlotControlProc, "CAD Frequency / Time Plot Control",
     kCadPlotPages, RI::TabSelection, true, false},
    {kTabSystemPlotControl, kWinSystemPlotControl, 24, 375, 408, {1, 1, 365, 375},
     TabCadControlTemplate, SystemPlotControlProc, "System Frequency / Time Plot Control",
     kSystemPlotPages, RI::TabSelection, true, false},
    {kTabEditorControl, kWinTabEditorControl, 1, 833, 289, {1, 1, 826, 263},
     TabEditorControlTemplate, TAB_EDITOR_Control, nullptr,
     kEditorPages, RI::TabSelection, false, false},
}};
// clang-format on

// Close command of the system menu, and the end of a container that keeps
// its page in the shared slot. Returns true when the shared slot held its page.
bool EndSharedSlotContainer(const TabContainerDef& def) {
  const bool heldShared = DestroyContainerPage(def);
  ForgetContainer(def);
  return heldShared;
}

// What every container does with a move and with the close command.
bool HandleMoveAndClose(const TabContainerDef& def, plat::Hwnd dialog, plat::Message message,
                        plat::LParam lParam) {
  if (message == plat::Msg::Move) {
    RememberContainerPosition(def, dialog, lParam);
    return true;
  }
  if (message == plat::Msg::Close) {
    plat::DestroyWindow(dialog);
    return true;
  }
  return false;
}

// ---- Finite-element containers -----------------------------------------------
void PaintPressureLegend(plat::Hwnd dialog) {
  plat::Dc* dc = plat::BeginPaint(dialog);
  if (dc != nullptr) DrawPressureColourScale(*dc, 0, plat::GetClientRect(dialog).Height());
  plat::EndPaint(dialog);
}

plat::LResult FiniteElementContainer(const TabContainerDef& def, plat::Hwnd dialog,
                                     plat::Message message, plat::WParam wParam,
                                     plat::LParam lParam) {
  if (HandleMoveAndClose(def, dialog, message, lParam)) return 0;
  switch (message) {
    case plat::Msg::InitDialog:
      InitSharedSlotContainer(def, dialog);
      break;
    case plat::Msg::Notify: {
      if (!IsTabSelectionChange(lParam)) break;
      const int32_t index = SwitchSharedSlotPage(def, wParam, lParam);
      if (def.container == kTabFemControl) SelectedTabIndex = index;
      break;
    }
    case plat::Msg::Size:
      GrowFrameToHoldTabs(dialog, TabContainerControl[def.container]);
      break;
    case plat::Msg::Paint:
      PaintPressureLegend(dialog);
      break;
    case plat::Msg::Destroy:
      EndSharedSlotContainer(def);
      break;
    default:
      break;
  }
  return 0;
}

// ---- Optimizer containers and plot controls --------------------------------------
// The rows of the value records the component tweak list restores from.
constexpr int32_t kBackedUpValueRows = 214;

void BackUpValueRecords() {
  BackUpComponentValues(kBackedUpValueRows, int32_t(sizeof(CadValueRecord) / sizeof(float)));
}

void EndNodesContainer(const TabContainerDef& def) {
  if (EndSharedSlotContainer(def)) CurrentTabPageKind = 0;
  NodeListsFilled = 0;
}

// A container whose pages only switch: the page made at the start, switched on
// each tab notification, and `end` when the container goes.
plat::LResult SwitchingContainer(const TabContainerDef& def, void (*end)(const TabContainerDef&),
                                 plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                 plat::LParam lParam) {
  if (HandleMoveAndClose(def, dialog, message, lParam)) return 0;
  switch (message) {
    case plat::Msg::InitDialog:
      InitSharedSlotContainer(def, dialog);
      break;
    case plat::Msg::Notify:
      SwitchSharedSlotPage(def, wParam, lParam);
      break;
    case plat::Msg::Destroy:
      end(def);
      break;
    default:
      break;
  }
  return 0;
}

void EndEnclosureContainer(const TabContainerDef& def) {
  if (EndSharedSlotContainer(def)) CurrentTabPageKind = 0;
}

// Windows of a plot control: the frequency window with every tab but "Time",
// the time window with "Time".
struct PlotWindows {
  int32_t frequencyWindow;
  int32_t timeWindow;
  plat::Hwnd* nodesPage;
};

constexpr int32_t kNodesTab = 0;
constexpr int32_t kTimeTab = 2;

void ShowPlotWindowsFor(const PlotWindows& w, int32_t index) {
  if (index == kTimeTab) {
    CloseChildIfOpen(w.frequencyWindow);
    OpenOrRepaintChild(w.timeWindow);
  } else {
    CloseChildIfOpen(w.timeWindow);
    OpenChildIfAbsent(w.frequencyWindow);
  }
}

plat::LResult PlotControl(const TabContainerDef& def, const PlotWindows& w, plat::Hwnd dialog,
                          plat::Message message, plat::WParam wParam, plat::LParam lParam) {
  if (HandleMoveAndClose(def, dialog, message, lParam)) return 0;
  switch (message) {
    case plat::Msg::InitDialog:
      BackUpValueRecords();
      InitSharedSlotContainer(def, dialog);
      *w.nodesPage = TabContainerPage[def.container];
      break;
    case plat::Msg::Notify: {
      if (!IsTabSelectionChange(lParam)) break;
      const int32_t index = SwitchSharedSlotPage(def, wParam, lParam);
      *w.nodesPage = index == kNodesTab ? TabContainerPage[def.container] : nullptr;
      if (index >= 0 && index < int32_t(def.pages.size())) ShowPlotWindowsFor(w, index);
      break;
    }
    case plat::Msg::Destroy:
      *w.nodesPage = nullptr;
      EndNodesContainer(def);
      break;
    default:
      break;
  }
  return 0;
}

// ---- Driver editor ---------------------------------------------------------------
enum EditorTab : int32_t { kTsEditorTab, kAmplitudeTab, kImpedanceTab, kHilbertBodeTab };

void DrawDriverPlotAtOnce(int32_t tab) {
  plat::Hwnd plot = WindowHandle(kWinDriverEditor);
  if (plot == nullptr || !plat::IsWindow(plot)) return;
  plat::Dc* dc = plat::GetDc(plot);
  if (dc == nullptr) return;
  if (tab == kAmplitudeTab)
    PaintDriverSplCurve(*dc, 1);
  else
    PaintDriverImpedanceCurve(*dc);
  plat::ReleaseDc(plot, dc);
}

void ShowEditorWindowsFor(int32_t tab) {
  switch (tab) {
    case kTsEditorTab:
      CloseChildIfOpen(kWinTransferFunction);
      OpenOrRepaintChild(kWinDriverEditor);
      break;
    case kAmplitudeTab:
    case kImpedanceTab:
      CloseChildIfOpen(kWinTransferFunction);
      OpenChildIfAbsent(kWinDriverEditor);
      DrawDriverPlotAtOnce(tab);
      break;
    case kHilbertBodeTab:
      CloseChildIfOpen(kWinDriverEditor);
      OpenOrRepaintChild(kWinTransferFunction);
      break;
    default:
      break;
  }
}

}  // namespace

const TabContainerDef* TabContainerTable() {
  return kContainers.data();
}

plat::LResult TAB_Enclosure_Control(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                    plat::LParam lParam) {
  return SwitchingContainer(kContainers[kTabEnclosureControl], EndEnclosureContainer, dialog,
                            message, wParam, lParam);
}

plat::LResult TAB_FEM_Control(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                              plat::LParam lParam) {
  return FiniteElementContainer(kContainers[kTabFemControl], dialog, message, wParam, lParam);
}

plat::LResult TAB_DEL_Control(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                              plat::LParam lParam) {
  return FiniteElementContainer(kContainers[kTabDelControl], dialog, message, wParam, lParam);
}

plat::LResult SystemOptimization(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                 plat::LParam lParam) {
  // A run draws into the "Optimization" page: the page stays, and so does its container.
  if (SystemOptimizerRunning && message == plat::Msg::Close) return 0;
  if (SystemOptimizerRunning && message == plat::Msg::Notify && IsTabSelectionChange(lParam)) {
    const plat::Hwnd tabs = TabContainerControl[kTabSystemOptimization];
    if (tabs != nullptr) plat::TabSetCurSel(plat::GetParent(tabs), kContainerTabControlId, 1);
    return 0;
  }
  return SwitchingContainer(kContainers[kTabSystemOptimization], EndNodesContainer, dialog, message,
                            wParam, lParam);
}

plat::LResult Optimization(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                           plat::LParam lParam) {
  // A run of the crossover optimizer keeps its page and its container.
  if (CadOptimizerRunning) {
    if (message == plat::Msg::Notify && IsTabSelectionChange(lParam)) {
      plat::TabSetCurSel(dialog, kContainerTabControlId, kCadOptimizationTab);
      return 0;
    }
    if (message == plat::Msg::Close || message == plat::Msg::InitDialog) return 0;
  }
  return SwitchingContainer(kContainers[kTabOptimization], EndNodesContainer, dialog, message,
                            wParam, lParam);
}

plat::LResult CadPlotControlProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                 plat::LParam lParam) {
  static const PlotWindows kWindows{kWinCadFrequencyDomain, kWinCadTimeDomain, &CadNodesPage};
  return PlotControl(kContainers[kTabCadPlotControl], kWindows, dialog, message, wParam, lParam);
}

plat::LResult SystemPlotControlProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                    plat::LParam lParam) {
  static const PlotWindows kWindows{kWinSystemFrequencyDomain, kWinSystemTimeDomain,
                                    &SystemNodesPage};
  return PlotControl(kContainers[kTabSystemPlotControl], kWindows, dialog, message, wParam, lParam);
}

plat::LResult TAB_EDITOR_Control(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                 plat::LParam lParam) {
  const TabContainerDef& def = kContainers[kTabEditorControl];
  if (HandleMoveAndClose(def, dialog, message, lParam)) return 0;
  switch (message) {
    case plat::Msg::InitDialog:
      InitSharedSlotContainer(def, dialog);
      OpenChildIfAbsent(kWinDriverEditor);
      break;
    case plat::Msg::Notify:
      if (IsTabSelectionChange(lParam))
        ShowEditorWindowsFor(SwitchSharedSlotPage(def, wParam, lParam));
      break;
    case plat::Msg::Destroy:
      EndSharedSlotContainer(def);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace kv
