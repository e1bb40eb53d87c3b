// The multiplot and the driver-type curves of the crossover plots.
#include "crossover/plots/multiplot_curves.h"

#include <cmath>

#include "store/cad_store.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/driver_spl_solve.h"
#include "crossover/solver/input_impedance_solve.h"
#include "crossover/solver/sound_power_solve.h"
#include "platform/window.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

namespace {

constexpr int32_t kPortKind = 6;
constexpr float kDegreesPerRadian = 57.288f;  // the curves' phase scale
constexpr int32_t kImpedanceRings[3] = {kRingImpedance, kRingImpedancePhase, kRingPpdr};

// Pens of the driver-type curves: impedance magnitude, impedance phase, PPDR.
struct TypePens {
  int32_t magnitude, phase, ppdr;
};
constexpr TypePens kCurrentDriverPens{2, 3, 13};
constexpr TypePens kSlotPens[kCadTraceSlots] = {
    {0, 1, 4},    {2, 3, 13},   {5, 6, 7},    {8, 9, 10},   {11, 12, 13},
    {11, 12, 13}, {11, 12, 13}, {11, 12, 13}, {11, 12, 13}, {11, 12, 13}};

bool AnsiModeMultiplotCurves() {
  return ResponsePlotMode == kPlotAnsiSoundPower || ResponsePlotMode == kPlotAnsiListenWindow;
}
bool DriverTypeMode() {
  return ResponsePlotMode == kPlotHorizontalDriverType ||
         ResponsePlotMode == kPlotVerticalDriverType;
}

// Writes one source's three curves into the current slots and moves the three rings on.
void WriteTypeCurves(const CurveHistory& h, const DriverRecord& record, const TypePens& pens) {
  float* magnitude = HistoryCurve(h, CurrentRingSlot(h, kRingImpedance));
  float* phase = HistoryCurve(h, CurrentRingSlot(h, kRingImpedancePhase));
  float* ppdr = HistoryCurve(h, CurrentRingSlot(h, kRingPpdr));
  const float reference = CadReferenceResistance;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const float re = static_cast<float>(double(record.curves.impedance_real[i]) + 1e-13);
    const float im = static_cast<float>(double(record.curves.impedance_imag[i]) + 1e-16);
    const float z = std::sqrt(re * re + im * im);
    const float degrees = std::atan2(im, re) * kDegreesPerRadian;
    magnitude[i] = z;
    phase[i] = degrees;
    ppdr[i] = PpdrFigure(reference, z, degrees);
  }
  const int32_t pen[3] = {pens.magnitude, pens.phase, pens.ppdr};
  for (int32_t r = 0; r < 3; ++r)
    HistoryCurve(h, CurrentRingSlot(h, kImpedanceRings[r]))[kCurveValidWord] = 1.0f;
  for (int32_t r = 0; r < 3; ++r) {
    const int32_t ring = kImpedanceRings[r];
    WriteCurvePen(HistoryCurve(h, CurrentRingSlot(h, ring)), pen[r]);
    NoteRingWritten(h, ring);
    h.ring_indexes[ring] = (RingPosition(h, ring) + 1) % kCadRingSize;  // also with history off
  }
}

void MarkCurrentSlots(const CurveHistory& h) {
  for (const int32_t ring :
       {kRingSpl, kRingPhase, kRingImpedance, kRingImpedancePhase, kRingGroupDelay, kRingPpdr})
    HistoryCurve(h, CurrentRingSlot(h, ring))[kCurveValidWord] = 1.0f;
  HistoryCurve(h, CurrentRingSlot(h, kRingSpl))[kCurvePlotModeWord] =
      static_cast<float>(ResponsePlotMode);
}

void InvalidateMultiplotCurves(int32_t id) {
  const plat::Hwnd window = WindowHandle(id);
  if (window != nullptr && plat::IsWindow(window)) plat::InvalidateWindow(window);
}

int32_t SolveImpedanceOfCad() {
  SolveCadImpedance();
  return 0;
}

}  // namespace

void MarkCurrentCadSlots() {
  MarkCurrentSlots(CadHistory());
}

int32_t RunMultiplot(const MultiplotSolvers& m, int32_t store) {
  const CurveHistory& h = *m.history;
  int32_t kept[kCadTraceSlots];
  for (int32_t d = 0; d < kCadTraceSlots; ++d) kept[d] = SystemDriverSlots.on_flags[d];
  auto restore = [&] {
    for (int32_t d = 0; d < kCadTraceSlots; ++d) SystemDriverSlots.on_flags[d] = kept[d];
  };
  auto response = [&] { return AnsiModeMultiplotCurves() ? m.ansi(store) : m.response(store); };

  for (int32_t d = 0; d < kCadTraceSlots; ++d) {
    if (kept[d] != 1 || SystemDriverSlots.driver_kinds[d] == kPortKind) continue;
    for (int32_t& on : SystemDriverSlots.on_flags) on = 0;
    SystemDriverSlots.on_flags[d] = 1;
    MarkCurrentSlots(h);
    const int32_t failed =
        response() != 0 || (DriverTypeMode() ? WriteDriverTypeCurves(h) : m.impedance()) != 0;
    InvalidateMultiplotCurves(m.window);
    if (failed) {
      restore();
      return 1;
    }
  }
  restore();

  int32_t switched_on = 0;
  for (const int32_t on : kept) switched_on += on;
  if (*m.exclude_system != 1 && switched_on > 1) {
    MarkCurrentSlots(h);
    const int32_t failed = response() != 0 || m.impedance() != 0;
    InvalidateMultiplotCurves(m.window);
    if (failed) return 1;
  }
  return 0;
}

int32_t RecalculateCadPlots(int32_t) {
  const MultiplotSolvers solvers{&CadHistory(),         SolveCadSplResponse,
                                 SolveCadAnsiResponse,  SolveImpedanceOfCad,
                                 kWinCadFrequencyDomain, &PlotControlOptions.exclude_system_plot};
  RunMultiplot(solvers, 1);
  return 0;
}

int32_t ComputeDriverTypeCurves(int32_t) {
  return WriteDriverTypeCurves(CadHistory());
}

int32_t WriteDriverTypeCurves(const CurveHistory& h) {
  bool every_kind_default = true;
  for (const int32_t kind : SystemDriverSlots.driver_kinds)
    if (kind != 0) every_kind_default = false;
  if (every_kind_default) {
    WriteTypeCurves(h, *CurrentDriverRecord, kCurrentDriverPens);
    return 0;
  }
  for (int32_t d = 0; d < kCadTraceSlots; ++d) {
    const int32_t kind = SystemDriverSlots.driver_kinds[d];
    if (kind < 1 || kind > kDriverSlotCount || SystemDriverSlots.on_flags[d] != 1) continue;
    WriteTypeCurves(h, *DriverSlotRecords[kind - 1], kSlotPens[d]);
  }
  return 0;
}

}  // namespace kv
