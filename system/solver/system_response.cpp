// The system response. The whole sweep is solved into scratch first; only a sweep that
// reached its last grid point is committed to the history and the transfer buffer, so a
// refusal or a singular network leaves every record as it was.
#include "system/solver/system_response.h"

#include <cmath>
#include <complex>
#include <cstdio>

#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/driver_spl_solve.h"
#include "crossover/solver/netlist_validation.h"
#include "crossover/solver/nodal_solve.h"
#include "crossover/solver/super_elements.h"
#include "numerics/angle_factors.h"
#include "numerics/constants.h"
#include "records/record_text.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "numerics/phase_unwrap.h"
#include "store/global_store.h"
#include "system/solver/listening_factors.h"
#include "system/solver/system_history.h"
#include "system/solver/system_network.h"

namespace kv {

namespace {

constexpr double kGroupDelayTurn = kExactTwoPi;

int32_t WarnSystemResponse(const char* text) {
  plat::MessageBox(FrameWindow, text, "Kelvanora Message", plat::MbIcon::Warning);
  return 1;
}

// The scratch of one sweep.
struct Sweep {
  ComplexPair h[kGridPoints];
  float spl[kGridPoints];
  float phase[kGridPoints];
  float delay[kGridPoints];
};
Sweep g_sweep;

// SPL, wrapped phase and group delay of H over the grid (group delay at point 0 = point 1).
// `path_delay` (s) is a delay H is known to carry, the sound's path to the listening point:
// the group delay is taken from the phase of H e^(+j w path_delay) (w = 2 pi f, the angular
// frequency the path factors use), whose steps from one grid
// point to the next stay well inside the unwrap's limit up to the top of the grid, and the
// path delay is added back. Differencing the phase of H itself would alias wherever the path
// turns the phase by more than the limit per grid step (a metre of path above about 10 kHz).
void CurvesOf(Sweep& s, double path_delay) {
  const double offset = PlotOffsetDb();
  PhaseUnwrapper<double> unwrap(kPhaseTurn, 150.0);
  double theta_prev = 0.0;
  for (int32_t i = 0; i < kGridPoints; i++) {
    const float re = s.h[i].re, im = s.h[i].im;
    s.spl[i] = static_cast<float>(10.0 * std::log10(double(re) * re + double(im) * im) + offset);
    const double phase = std::atan2(double(im), double(re)) * kCurveDegreesPerRadian;
    s.phase[i] = static_cast<float>(phase);
    const std::complex<double> advanced =
        std::complex<double>(re, im) *
        std::polar(1.0, kGroupDelayTurn * double(FrequencyGrid[i]) * path_delay);
    const double theta = unwrap(std::arg(advanced) * kCurveDegreesPerRadian) /
                         kCurveDegreesPerRadian;
    if (i > 0) {
      const double df = double(FrequencyGrid[i]) - double(FrequencyGrid[i - 1]);
      s.delay[i] = static_cast<float>(-((theta - theta_prev) * 1000.0 / kGroupDelayTurn) / df +
                                      path_delay * 1000.0);
    }
    theta_prev = theta;
  }
  s.delay[0] = s.delay[1];
}

void WriteLegends(const CurveHistory& h, int32_t mode) {
  const int32_t s = RingPosition(h, kRingSpl);
  char** component = h.component_legends();
  if (component != nullptr) ComponentValueLegend(component[s], kLegendBytes);
  char** beam = h.beam_legends();
  if (beam != nullptr)
    CopyFieldText(beam[s], kLegendBytes,
                  mode == kPlotHorizontalWindow || mode == kPlotVerticalWindow
                      ? ListeningWindowName(ListeningWindowIndex)
                      : "Single Beam");
  char** geometry = h.geometry_legends();
  if (geometry != nullptr) {
    const ListeningWords w = ClampedListeningWords();
    std::snprintf(geometry[s], kLegendBytes, "Mx=%d deg, My=%d deg, Mz=%.1f cm",
                  w.horizontal - 90, w.vertical - 90, w.distance_mm * 0.1);
  }
}

void Commit(const Sweep& s, int32_t store, int32_t mode) {
  for (int32_t i = 0; i < kGridPoints; i++) {
    EnclosureTransferBuffer[i] = s.h[i];
    EnclosureTransferFrequencies[i] = FrequencyGrid[i];
  }
  if (store == 0) return;
  const CurveHistory& h = SystemHistory();
  float* spl = HistoryCurve(h, CurrentRingSlot(h, kRingSpl));
  float* phase = HistoryCurve(h, CurrentRingSlot(h, kRingPhase));
  float* delay = HistoryCurve(h, CurrentRingSlot(h, kRingGroupDelay));
  for (int32_t i = 0; i < kGridPoints; i++) {
    spl[i] = s.spl[i];
    phase[i] = s.phase[i];
    delay[i] = s.delay[i];
  }
  RecordSplTraceSlots(h);
  WriteLegends(h, mode);
  WriteSplRunPens(h);
  for (const int32_t ring : {kRingSpl, kRingPhase, kRingGroupDelay}) {
    NoteRingWritten(h, ring);
    AdvanceRing(h, ring);
  }
}

// H at grid point i after its network solution, with the floors that keep it off zero.
ComplexPair FlooredResponseAt(const SplCombination& run, int32_t i, int32_t driver_switch) {
  const std::complex<double> p = CombinedResponseAt(run, i, driver_switch);
  return {static_cast<float>(p.real()) + kSystemFloorReal,
          static_cast<float>(p.imag()) + kSystemFloorImag};
}

// The checks of a response solve in ResponsePlotMode and the network prepared for it: 0 with
// the driver-type switch in *driver_switch, 1 after a refusal.
int32_t PrepareResponse(int32_t* driver_switch) {
  if (!CadTablesExist() || SystemPlotHistory == nullptr || EnclosureTransferBuffer == nullptr)
    return 1;
  const int32_t mode = ResponsePlotMode;
  if (mode < kPlotCrossoverOnly || mode > kPlotVerticalWindow)
    return WarnSystemResponse(kSystemOptionNotImplemented);
  if (CheckNetlist() > 0) return 1;
  if (PrecomputeSuperElements() != 0) return 1;
  if (PrepareSystemNetwork(SystemNetworkUse::Response) != 0) return 1;
  *driver_switch = DriverTypeSwitch();
  if (*driver_switch == 1 && NoDriverTypeNominated())
    return WarnSystemResponse(kDriverTypeNotNominated);
  if (const char* refusal = PathFactorRefusal(mode, *driver_switch))
    return WarnSystemResponse(refusal);
  return 0;
}

}  // namespace

int32_t SumSystemResponse(int32_t mode, int32_t first, int32_t end, ComplexPair* h) {
  const SplCombination run = SplCombinationFor(mode);
  const int32_t driver_switch = DriverTypeSwitch();
  for (int32_t i = first; i < end; i++) {
    const int32_t result = SolveNetworkAtGridPoint(i);
    if (result != kBinSolved) return result;
    h[i - first] = FlooredResponseAt(run, i, driver_switch);
  }
  return kBinSolved;
}

int32_t SolveSystemResponse(int32_t store) {
  int32_t driver_switch = 0;
  if (PrepareResponse(&driver_switch) != 0) return 1;
  const int32_t mode = ResponsePlotMode;
  if (SumSystemResponse(mode, 0, kGridPoints, g_sweep.h) != kBinSolved) return 1;
  CurvesOf(g_sweep, CombinationNeedsPathFactors(mode, driver_switch) ? ShortestListeningPathDelay()
                                                                     : 0.0);
  Commit(g_sweep, store, mode);
  return 0;
}

int32_t SystemResponseSweep::Prepare() {
  if (PrepareResponse(&driver_switch_) != 0) return 1;
  run_ = SplCombinationFor(ResponsePlotMode);
  rows_ = NetworkSolutionRows();
  solutions_.resize(size_t(kGridPoints) * size_t(rows_));
  for (int32_t i = 0; i < kGridPoints; i++) {
    if (SolveNetworkAtGridPoint(i) != kBinSolved) return 1;
    KeepNetworkSolution(solutions_.data() + size_t(i) * size_t(rows_));
  }
  return 0;
}

void SystemResponseSweep::SolveDirection() {
  for (int32_t i = 0; i < kGridPoints; i++) {
    RestoreNetworkSolution(solutions_.data() + size_t(i) * size_t(rows_));
    EnclosureTransferBuffer[i] = FlooredResponseAt(run_, i, driver_switch_);
    EnclosureTransferFrequencies[i] = FrequencyGrid[i];
  }
}

}  // namespace kv
