// The live re-solve of the crossover and system plot windows after a value step, a tweak or a
// filter-module edit. It works on the curve stores and the copies the solves make; it never
// scales a driver record's curves in place.
#include "crossover/plots/live_resolve.h"

#include "crossover/plots/component_tweak_list.h"
#include "crossover/plots/multiplot_curves.h"
#include "crossover/plots/time_curves.h"
#include "store/cad_store.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/driver_spl_solve.h"
#include "crossover/solver/input_impedance_solve.h"
#include "crossover/solver/netlist_validation.h"
#include "crossover/solver/sound_power_solve.h"
#include "platform/controls.h"
#include "platform/window.h"
#include "shell/child_window_rules.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

// ---- The live re-solve --------------------------------------------------------------------

namespace {

CadResolveHooks Hooks;

constexpr int32_t kMicrophonePoint = 4;  // the "MK" block of the baffle record's points

// The six rings the re-solve refreshes: their current slots are marked valid, the SPL slot
// also carries the plot mode.
void MarkCrossoverSlots() {
  if (CadCurveHistory == nullptr) return;
  for (const CadRing ring :
       {kRingSpl, kRingPhase, kRingImpedance, kRingImpedancePhase, kRingGroupDelay, kRingPpdr})
    CadCurve(CurrentRingSlot(ring))[kCurveValidWord] = 1.0f;
  CadCurve(CurrentRingSlot(kRingSpl))[kCurvePlotModeWord] = float(ResponsePlotMode);
}

// The crossover frequency window: 0 done, 1 netlist refused, 2 baffle refused.
int32_t ResolveCrossoverWindow(plat::Hwnd window) {
  plat::BringWindowToTop(window);
  MarkCrossoverSlots();
  if (CheckNetlist() > 0) return 1;
  BafflePointBlock mic{};
  const bool offAxis = ListeningGeometryMode(ResponsePlotMode);
  if (offAxis && !BeginListeningGeometrySolve(&mic)) return 2;
  if (PlotControlOptions.multiplot == 1) {
    RecalculateCadPlots(1);
  } else {
    if (ResponsePlotMode == kPlotAnsiSoundPower || ResponsePlotMode == kPlotAnsiListenWindow)
      SolveCadAnsiResponse(1);
    else
      SolveCadSplResponse(1);
    SolveCadImpedance();
  }
  if (offAxis) EndListeningGeometrySolve(mic);
  plat::InvalidateWindow(window, true);
  return 0;
}

}  // namespace

void InstallCadResolveHooks(const CadResolveHooks& hooks) {
  Hooks = hooks;
}
const CadResolveHooks& InstalledCadResolveHooks() {
  return Hooks;
}

bool ListeningGeometryMode(int32_t mode) {
  return mode == kPlotOffAxisDiffraction || mode == kPlotOffAxisFiltered ||
         mode == kPlotOffAxisDiffractionOnly;
}

namespace {
// Mode 5 shows the diffraction alone: the drivers' responses take no part, so they are not divided.
bool DividesDrivers() {
  return ResponsePlotMode == kPlotOffAxisDiffraction || ResponsePlotMode == kPlotOffAxisFiltered;
}
}  // namespace

bool BeginListeningGeometrySolve(BafflePointBlock* mic) {
  if (Hooks.prepare_baffle_edges != nullptr && Hooks.prepare_baffle_edges() != 0) return false;
  if (Hooks.fill_diffraction_frequencies != nullptr) Hooks.fill_diffraction_frequencies();
  if (BaffleRecord != nullptr) *mic = BaffleRecord->points[kMicrophonePoint];
  if (DividesDrivers() && Hooks.apply_listening_geometry != nullptr)
    Hooks.apply_listening_geometry(1);
  return true;
}

void EndListeningGeometrySolve(const BafflePointBlock& mic) {
  if (DividesDrivers() && Hooks.apply_listening_geometry != nullptr)
    Hooks.apply_listening_geometry(0);
  if (BaffleRecord != nullptr) BaffleRecord->points[kMicrophonePoint] = mic;
}

int32_t ResolveOpenCadPlots() {
  if (const plat::Hwnd window = WindowHandle(kWinCadFrequencyDomain)) {
    const int32_t r = ResolveCrossoverWindow(window);
    if (r == 1) return 1;
    if (r == 2) return 0;
  }
  if (const plat::Hwnd window = WindowHandle(kWinSystemFrequencyDomain)) {
    if (Hooks.resolve_system_plots != nullptr) {
      plat::BringWindowToTop(window);
      const int32_t r = Hooks.resolve_system_plots();
      if (r == 1) return 1;
      if (r == 2) return 0;
    }
  }
  if (const plat::Hwnd window = WindowHandle(kWinSystemPolarPlots)) {
    plat::BringWindowToTop(window);
    if (Hooks.resolve_system_polars != nullptr) Hooks.resolve_system_polars();
  }
  return 0;
}

void DropCadSchematicPlots() {
  if (CadCurveHistory != nullptr)
    for (int32_t slot = 0; slot < CadHistory().record_count; ++slot)
      if ((slot < kCompareBase || slot >= kCompareBase + kCompareSlots) && CadCurve(slot) != nullptr)
        CadCurve(slot)[kCurveValidWord] = 0.0f;
  ResetCadRings();
  if (CadTimeCurves != nullptr)
    for (int32_t slot = 0; slot < kCadTimeCurveCount; ++slot)
      if (CadTimeCurve(slot) != nullptr) CadTimeCurve(slot)[kTimeVisibleWord] = 0.0f;
  ClearTimeStores();
  // The tweak list's read-out named a part of the schematic that is gone.
  if (CurrentTabPage != nullptr && CurrentTabPageKind == kPageKindFrequencyPlots)
    plat::SetDlgItemText(CurrentTabPage, kTweakValueStatic, "");
  for (const int32_t id : {kWinCadFrequencyDomain, kWinCadTimeDomain}) {
    if (const plat::Hwnd window = WindowHandle(id)) plat::InvalidateWindow(window, true);
    if (const plat::Hwnd page = TabHostPage[id]; page != nullptr && plat::IsWindow(page))
      plat::InvalidateWindow(page, true);
  }
}

}  // namespace kv
