// The system "Frequency" page: the shared page procedure with the system's rings, overlap boxes,
// zoom solvers and polar set buttons. The tweak list re-solves through ReplotSystemCurves.
#include "system/screens/system_freq_plots_page.h"

#include "crossover/plots/component_tweak_list.h"
#include "crossover/plots/live_resolve.h"
#include "crossover/plots/zoom_painter.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/netlist_validation.h"
#include "crossover/solver/zoom_grid.h"
#include "crossover/solver/zoom_solvers.h"
#include "platform/draw.h"
#include "platform/window.h"
#include "resources/dialog_cad_control_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "system/screens/polar_set_generation.h"
#include "system/solver/system_ansi.h"
#include "system/solver/system_history.h"
#include "system/solver/system_impedance.h"
#include "system/solver/system_per_driver.h"
#include "system/solver/system_response.h"

namespace kv {

namespace {

// The rings that a solve marks visible and a restart rewinds. PPDR is among them, though its
// records lie outside the block that kClearedRecords covers.
constexpr int32_t kGroups[] = {kRingSpl,            kRingPhase,      kRingImpedance,
                               kRingImpedancePhase, kRingGroupDelay, kRingPpdr};
constexpr int32_t kClearedRecords = 25;  // records 0..24: SPL, phase, Zin, Zin phase, group delay
constexpr int32_t kClearedWords = 758;   // values, visible flag, pens, plot mode, copy kind
constexpr int32_t kBeamLegendCount = 10;
constexpr int32_t kValueWords = int32_t(sizeof(CadValueRecord) / sizeof(float));

// A handle may outlive its window, so it is tested with IsWindow too. Callers need only check for
// null, whether the window was never opened or is already closed.
plat::Hwnd OpenWindowSystemFreqPlotsPage(int32_t id) {
  const plat::Hwnd window = WindowHandle(id);
  return window != nullptr && plat::IsWindow(window) ? window : nullptr;
}
void InvalidateSystemFreqPlotsPage(int32_t id) {
  if (const plat::Hwnd window = OpenWindowSystemFreqPlotsPage(id)) plat::InvalidateWindow(window);
}

bool AnsiMode() {
  return ResponsePlotMode == kPlotAnsiSoundPower || ResponsePlotMode == kPlotAnsiListenWindow;
}
// The zoom SPL, phase and group delay curves are solved in these two modes only. The zoom
// impedance curves do not depend on the mode.
bool ZoomSplMode() {
  return ResponsePlotMode == kPlotCrossoverOnly || ResponsePlotMode == kPlotHorizontalMeasured;
}

void WriteModeWord(int32_t record) {
  SystemCurve(record)[kCurvePlotModeWord] = float(ResponsePlotMode);
}
// The current SPL record and the Zoom Window's SPL record, which places the zoom curve by it.
void WriteCurrentModeWord() {
  // Both records get the same mode, so the zoom curve is placed on the same kind of level axis as
  // the main one.
  WriteModeWord(CurrentRingSlot(SystemHistory(), kRingSpl));
  CadCurve(kZoomSplSlot)[kCurvePlotModeWord] = float(ResponsePlotMode);
}

void SetZoomSlotsVisible(float visible) {
  for (int32_t slot = kZoomSplSlot; slot < kZoomSplSlot + kZoomSlotCount; ++slot)
    CadCurve(slot)[kCurveValidWord] = visible;
}

// The system window's share of the sequence: 0 solved, 1 netlist refused, 2 baffle refused.
int32_t SolveSystemWindow() {
  const CurveHistory& h = SystemHistory();
  // The flags and mode words are set before the checks, so a refused netlist or baffle returns
  // with them already written and without a repaint.
  for (const int32_t ring : kGroups) SystemCurve(CurrentRingSlot(h, ring))[kCurveValidWord] = 1.0f;
  WriteCurrentModeWord();
  // The netlist is checked before the listening geometry is begun, so this return has nothing to
  // end.
  if (CheckNetlist() > 0) return 1;
  BafflePointBlock mic{};
  const bool off_axis = ListeningGeometryMode(ResponsePlotMode);
  // From here to EndListeningGeometrySolve the solvers run on the listening geometry. Begin fills
  // mic and End needs that same block, so a new return between the two would have to call End
  // first.
  if (off_axis && !BeginListeningGeometrySolve(&mic)) return 2;
  // With multiplot on, the per-driver solver stands in for both the response and the impedance
  // solver.
  if (PlotControlOptions.multiplot == 1) {
    SolveSystemPerDriver(1);
  } else {
    if (AnsiMode())
      SolveSystemAnsiAverages(1);
    else
      SolveSystemResponse(1);
    SolveSystemImpedance(1);
  }
  if (off_axis) EndListeningGeometrySolve(mic);
  InvalidateSystemFreqPlotsPage(kWinSystemFrequencyDomain);
  return 0;
}

// A new zoom band or axis: the window painted (which lays out its grid), then the curves the
// overlap boxes ask for. The SPL codes are those of plot modes 0 (1..3) and 1 (5..7).
void RefreshSystemZoom(bool check_netlist) {
  const plat::Hwnd zoom = OpenWindowSystemFreqPlotsPage(kWinZoom);
  if (zoom == nullptr) return;
  if (plat::Dc* dc = plat::GetDc(zoom)) {
    PaintZoomPlot(*dc);
    plat::ReleaseDc(zoom, dc);
  }
  // The check comes after the paint, so the new grid is laid out even when the netlist is refused
  // and no curve is solved.
  if (check_netlist && CheckNetlist() > 0) return;
  // The reset must precede the solvers, or it would discard what they have just written.
  ResetZoomResults();
  const int32_t* flags = SystemOverlapCurveFlags;
  if (ZoomSplMode()) {
    // In the horizontal measured mode the phase box asks for code 2 + 4 = 6, in crossover only for
    // code 2.
    const int32_t base = ResponsePlotMode == kPlotHorizontalMeasured ? 4 : 0;
    if (flags[kOverlapAmplitude] == 1) SolveZoomSystemSpl(1 + base);
    if (flags[kOverlapPhase] == 1) SolveZoomSystemSpl(2 + base);
    if (flags[kOverlapGroupDelay] != 0) SolveZoomSystemSpl(3 + base);
  }
  if (flags[kOverlapImpedance] != 0) SolveZoomSystemImpedance(1);
  if (flags[kOverlapImpedancePhase] != 0) SolveZoomSystemImpedance(2);
  InvalidateSystemFreqPlotsPage(kWinZoom);
}

// The variant is ignored, because the system window solves its whole set of curves each time.
int32_t Replot(ReplotVariant) {
  return ReplotSystemCurves();
}
int32_t TweakReplot() {
  // Only a refused netlist (1) is passed on. A refused baffle (2) becomes 0 for the tweak list.
  return ReplotSystemCurves() == 1 ? 1 : 0;
}

// Every opening takes the values "Global Restore" returns to.
void OpeningSystemFreqPlotsPage() {
  BackUpComponentValues(kCadMaxElements, kValueWords);
}

// Returns false for an id that is not its own, which leaves the command to the shared page
// procedure. The vertical set is chosen by the id not being the horizontal one.
bool OwnCommand(plat::Hwnd, int32_t id) {
  if (id != kSystemGenerateHorizontal && id != kSystemGenerateVertical) return false;
  GeneratePolarSet(id == kSystemGenerateHorizontal);
  return true;
}

}  // namespace

// Solves the main window first, if it is open, and then the zoom. Returns 0 when done or when
// neither window is open, 1 for a refused netlist or a zoom result of 1, and 2 for a refused
// baffle.
int32_t ReplotSystemCurves() {
  if (OpenWindowSystemFreqPlotsPage(kWinSystemFrequencyDomain) != nullptr) {
    const int32_t solved = SolveSystemWindow();
    // A refusal in the main window also skips the zoom.
    if (solved != 0) return solved;
  }
  if (OpenWindowSystemFreqPlotsPage(kWinZoom) != nullptr && ZoomSplMode() && PlotZoomSystem() == 1)
    return 1;
  return 0;
}

void ClearSystemCurves() {
  const CurveHistory& h = SystemHistory();
  // The cleared words include the visible flag, so these curves are hidden as well as emptied.
  for (int32_t record = 0; record < kClearedRecords; ++record)
    for (int32_t w = 0; w < kClearedWords; ++w) SystemCurve(record)[w] = 0.0f;
  // The PPDR records are only hidden. Their values stay in place until they are overwritten.
  for (int32_t k = 0; k < kCadRingSize; ++k)
    SystemCurve(h.ring_base[kRingPpdr] + k)[kCurveValidWord] = 0.0f;
  if (BeamLegends != nullptr)
    for (int32_t k = 0; k < kBeamLegendCount; ++k) BeamLegends[k][0] = '\0';
  InvalidateSystemFreqPlotsPage(kWinSystemFrequencyDomain);
  ResetRings(h);
  SetZoomSlotsVisible(0.0f);
  InvalidateSystemFreqPlotsPage(kWinZoom);
}

// Rewinds the rings without touching the curve values: every record is hidden, then the first of
// each ring is made visible and becomes the latest. The SPL records also take the present plot
// mode, so old mode words do not linger.
void RestartSystemHistory() {
  const CurveHistory& h = SystemHistory();
  for (int32_t k = 0; k < kCadRingSize; ++k) {
    for (const int32_t ring : kGroups) SystemCurve(h.ring_base[ring] + k)[kCurveValidWord] = 0.0f;
    WriteModeWord(h.ring_base[kRingSpl] + k);
  }
  for (const int32_t ring : kGroups) {
    h.ring_indexes[ring] = 0;
    h.last_written[ring] = 0;
    SystemCurve(h.ring_base[ring])[kCurveValidWord] = 1.0f;
  }
  WriteModeWord(h.ring_base[kRingSpl]);
}

plat::LResult SYSTEM_FreqPlots(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                               plat::LParam lParam) {
  // The entries are positional and must keep the order of FreqPlotsPageKind's members. The table
  // is built once, so the flags go in as pointers and the shared procedure sees their current
  // values.
  static const FreqPlotsPageKind kSystem = {
      Replot,
      ClearSystemCurves,
      RestartSystemHistory,
      WriteCurrentModeWord,
      RefreshSystemZoom,
      TweakReplot,
      SystemOverlapCurveFlags,
      &SystemExcludeSystem,
      &SystemDisableHistory,
      9,  // the offset text's characters
      kWinSystemFrequencyDomain,
      OpeningSystemFreqPlotsPage,
      OwnCommand,
  };
  return FreqPlotsPageProc(kSystem, page, message, wParam, lParam);
}

}  // namespace kv
