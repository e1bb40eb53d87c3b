// The polar set run. It writes no history while it sweeps (the sweep's solves store nothing)
// and draws no window: drawing the front 3-D view at each of the 37 angles cost many times the
// solves, so each window is invalidated once when the set is done and paints once. It then
// leaves the SPL, phase and group-delay rings at position 0 with the restored listening point's
// curve in it, the other positions hidden.
#include "system/screens/polar_set_generation.h"

#include <vector>

#include "baffle/baffle_edges.h"
#include "baffle/diffraction_sums.h"
#include "baffle/front_panel_state.h"
#include "baffle/front_scene.h"
#include "baffle/rotation_view_painter.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "shell/child_creators.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "system/screens/listening_sweep_guard.h"
#include "system/screens/polar_curve_store.h"
#include "system/solver/listening_factors.h"
#include "system/solver/system_history.h"
#include "system/solver/system_response.h"

namespace kv {

namespace {

constexpr int32_t kAngleStepDegrees = 5;
constexpr int32_t kShownHorizontal = 0;  // SystemPolarShowFlags entries
constexpr int32_t kShownVertical = 1;
constexpr int32_t kSplRecord0 = 0;
constexpr int32_t kPhaseRecord0 = 5;

plat::Hwnd OpenWindowPolarSetGeneration(int32_t id) {
  const plat::Hwnd window = WindowHandle(id);
  return window != nullptr && plat::IsWindow(window) ? window : nullptr;
}
void Invalidate(int32_t id) {
  if (const plat::Hwnd window = OpenWindowPolarSetGeneration(id)) plat::InvalidateWindow(window);
}

class WaitCursorPolarSetGeneration {
 public:
  WaitCursorPolarSetGeneration() { plat::SetWaitCursor(true); }
  ~WaitCursorPolarSetGeneration() { plat::SetWaitCursor(false); }
};

// The curve at the restored listening point into position 0 of the SPL and phase rings (the
// group delay follows the SPL index), the other positions hidden.
void SolveAtListeningPointPolarSetGeneration() {
  const CurveHistory& h = SystemHistory();
  h.ring_indexes[kRingSpl] = 0;
  h.ring_indexes[kRingPhase] = 0;
  h.ring_indexes[kRingGroupDelay] = 0;
  SystemCurve(kSplRecord0)[kCurveValidWord] = 1.0f;
  SystemCurve(kPhaseRecord0)[kCurveValidWord] = 1.0f;
  SolveSystemResponse(1);
  for (int32_t k = 1; k < kCadRingSize; ++k) {
    SystemCurve(kSplRecord0 + k)[kCurveValidWord] = 0.0f;
    SystemCurve(kPhaseRecord0 + k)[kCurveValidWord] = 0.0f;
  }
}

}  // namespace

void DrawFrontRotationNow() {
  const plat::Hwnd window = OpenWindowPolarSetGeneration(kWinFrontRotation);
  if (window == nullptr || BuildFront3DScene() != 1) return;
  const plat::Rect client = plat::GetClientRect(window);
  DrawFront3DRotation(window, float(FrontViewState.horizontal - 90),
                      float(FrontViewState.vertical - 90), 0.0f, float(client.Width()) * 0.5f,
                      float(client.Height()) * 0.5f, float(201 - FrontViewState.zoom) * 4.0f);
}

int32_t GeneratePolarSet(bool horizontal) {
  if (ResponsePlotMode == kPlotAnsiSoundPower || ResponsePlotMode == kPlotAnsiListenWindow) {
    plat::MessageBox(FrameWindow, kSystemOptionNotImplemented, kFrameMessageTitle,
                     plat::MbIcon::Warning, plat::MbButtons::Ok);
    return 0;
  }
  if (BaffleRecord == nullptr || EnclosureTransferBuffer == nullptr) return 0;
  WaitCursorPolarSetGeneration wait;
  if (PrepareBaffleEdges() != 0) return 0;
  for (int32_t i = 0; i < kGridPoints; ++i) DiffractionFrequencyTable[i] = FrequencyGrid[i];
  {
    ListeningSweepGuard geometry(SweepDividesDrivers());
    std::vector<PolarCurve> set(kPolarAngleCount);
    int32_t& swept = horizontal ? ListeningHorizontal() : ListeningVertical();
    for (int32_t k = 0; k < kPolarAngleCount; ++k) {
      swept = kAngleStepDegrees * k;
      if (SolveSystemResponse(0) != 0) return 0;
      SystemModelPolarCurve(EnclosureTransferBuffer, &set[size_t(k)]);
    }
    for (int32_t k = 0; k < kPolarAngleCount; ++k) {
      WritePolarCurve(horizontal, k, set[size_t(k)]);
      MarkPolarCurveStored(horizontal, k);
    }
    geometry.RestorePoint();
    SystemPolarShowFlags[horizontal ? kShownHorizontal : kShownVertical] = 1;
    const int32_t window = horizontal ? kWinHorizontalPolar : kWinVerticalPolar;
    if (OpenWindowPolarSetGeneration(window) == nullptr) {
      if (horizontal)
        CreateHorizontalPolarWindow();
      else
        CreateVerticalPolarWindow();
    } else {
      Invalidate(window);
    }
    SolveAtListeningPointPolarSetGeneration();
    Invalidate(kWinSystemFrequencyDomain);
    Invalidate(kWinFrontRotation);
  }
  Invalidate(kWinSystemPolar);
  return 1;
}

}  // namespace kv
