// The sound-power and listening-window solve. The node voltages of a grid point are the same
// for every angle, so each point is solved once and its trace voltages meet all 37 rows of both
// planes. The pressures are complete before any curve value is written, so a failed run leaves
// the curve history as it was.
#include "crossover/solver/sound_power_solve.h"

#include <cmath>
#include <complex>

#include "crossover/schematic/cad_store.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/driver_spl_solve.h"
#include "crossover/solver/netlist_validation.h"
#include "crossover/solver/network_model.h"
#include "crossover/solver/nodal_solve.h"
#include "crossover/solver/super_elements.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "store/global_store.h"

namespace kv {

const float SoundPowerWeights[kAnsiAngleRows] = {
    0.000604486f, 0.004730189f, 0.008955027f, 0.012387354f, 0.014989611f, 0.016868154f,
    0.018165962f, 0.019006744f, 0.019477787f, 0.019629373f, 0.019477787f, 0.019006744f,
    0.018165962f, 0.016868154f, 0.014989611f, 0.012387354f, 0.008955027f, 0.004730189f,
    0.000604486f, 0.004730189f, 0.008955027f, 0.012387354f, 0.014989611f, 0.016868154f,
    0.018165962f, 0.019006744f, 0.019477787f, 0.019629373f, 0.019477787f, 0.019006744f,
    0.018165962f, 0.016868154f, 0.014989611f, 0.012387354f, 0.008955027f, 0.004730189f,
    0.000604486f};

AnsiPlane AnsiPlanePressures[2];

namespace {

using Cx = std::complex<double>;

// The listening window's directions: horizontal rows 0, 10, 20, 30, 350, 340, 330 degrees and
// vertical rows 10 and 350 degrees.
constexpr int32_t kWindowHorizontalRows[] = {0, 1, 2, 3, 35, 34, 33};
constexpr int32_t kWindowVerticalRows[] = {1, 35};

void StorePressure(int32_t plane, int32_t row, int32_t i, Cx p) {
  AnsiPlanePressures[plane].rows[row][i] = {static_cast<float>(p.real() + 1e-15),
                                            static_cast<float>(p.imag() + 1e-15)};
}

// What a grid point's solve leaves for the planes: the trace voltages (one sum on the
// current-driver path).
struct PointTraces {
  Cx v[kCadTraceSlots];
};

// Products rounded to the stored floats as the records hold them, written out rather than
// through std::complex's checked multiply.
Cx RoundedProduct(const ComplexFloat& a, const Cx& b) {
  const double re = double(a.re) * b.real() - double(a.im) * b.imag();
  const double im = double(a.re) * b.imag() + double(a.im) * b.real();
  return {double(float(re)), double(float(im))};
}

// Fills both planes from the traces of every grid point, row by row so that each record row is
// read in order.
void FillPlanes(const PointTraces* traces, int32_t driver_type_switch) {
  if (driver_type_switch == 0) {
    const DriverRecord* r = DriverOfKind(0);
    for (int32_t plane = 0; plane < 2; plane++)
      for (int32_t j = 0; j < kAnsiAngleRows; j++)
        for (int32_t i = 0; i < kGridPoints; i++)
          StorePressure(plane, j, i,
                        r == nullptr ? Cx(0.0)
                                     : RoundedProduct(plane == 1
                                                          ? r->turntable.vertical_complex[2 * j][i]
                                                          : r->turntable.horizontal_complex[2 * j][i],
                                                      traces[i].v[0]));
    return;
  }
  // Slots that are off or of kind 0 add a constant; kinds 1..5 their record's polar value times
  // the slot's trace; any other kind (a port) nothing.
  Cx constant = 0.0;
  struct Term {
    int32_t slot;
    const DriverRecord* record;
  } terms[kCadTraceSlots];
  int32_t count = 0;
  for (int32_t t = 0; t < kCadTraceSlots; t++) {
    const int32_t kind = SystemDriverSlots.driver_kinds[t];
    if (SystemDriverSlots.on_flags[t] != 1)
      constant += Cx(1e-13, 1e-13);
    else if (kind == 0)
      constant += 1.0;
    else if (kind >= 1 && kind <= kDriverSlotCount && DriverOfKind(kind) != nullptr)
      terms[count++] = {t, DriverOfKind(kind)};
  }
  for (int32_t plane = 0; plane < 2; plane++)
    for (int32_t j = 0; j < kAnsiAngleRows; j++) {
      const ComplexFloat* rows[kCadTraceSlots];
      for (int32_t k = 0; k < count; k++) {
        const TurntablePolarData& c = terms[k].record->turntable;
        rows[k] = plane == 1 ? c.vertical_complex[2 * j] : c.horizontal_complex[2 * j];
      }
      for (int32_t i = 0; i < kGridPoints; i++) {
        Cx sum = constant;
        for (int32_t k = 0; k < count; k++)
          sum += RoundedProduct(rows[k][i], traces[i].v[terms[k].slot]);
        StorePressure(plane, j, i, {double(float(sum.real())), double(float(sum.imag()))});
      }
    }
}

// |p|^2 with the floor that keeps a silent direction finite (-120 dB).
double PowerOf(const ComplexFloat& p) {
  return double(p.re) * p.re + double(p.im) * p.im + 1e-12;
}

}  // namespace

double AnsiSoundPowerDb(int32_t i) {
  const AnsiPlane& h = AnsiPlanePressures[0];
  const AnsiPlane& v = AnsiPlanePressures[1];
  double s = 0.0;
  for (int32_t j = 0; j < kAnsiAngleRows; j++)
    s += double(SoundPowerWeights[j]) * (PowerOf(h.rows[j][i]) + PowerOf(v.rows[j][i]));
  return 10.0 * std::log10(s);
}

double AnsiListeningWindowDb(int32_t i) {
  const AnsiPlane& h = AnsiPlanePressures[0];
  const AnsiPlane& v = AnsiPlanePressures[1];
  double sum = 0.0;
  for (int32_t j : kWindowHorizontalRows) sum += PowerOf(h.rows[j][i]);
  for (int32_t j : kWindowVerticalRows) sum += PowerOf(v.rows[j][i]);
  return 10.0 * std::log10(sum / 9.0);
}

int32_t SolveAnsiPlanesInto(const CurveHistory& h, int32_t mode, int32_t legend_flag,
                            plat::Hwnd owner) {
  const int32_t driver_type_switch = DriverTypeSwitch();
  static PointTraces traces[kGridPoints];
  for (int32_t i = 0; i < kGridPoints; i++) {
    const int32_t result = SolveNetworkAtBin(i);
    if (result != kBinSolved) {
      ShowSingularNetworkWarning(result, owner);
      return 1;
    }
    if (driver_type_switch == 0) {
      const ComplexPair w = TraceSum();
      traces[i].v[0] = {w.re, w.im};
    } else {
      for (int32_t t = 0; t < kCadTraceSlots; t++) {
        const ComplexPair u = TracePairVoltage(t);
        traces[i].v[t] = {u.re, u.im};
      }
    }
  }
  FillPlanes(traces, driver_type_switch);
  const bool window = mode == kPlotAnsiListenWindow;
  const double offset = PlotOffsetDb();
  float* spl = HistoryCurve(h, CurrentRingSlot(h, kRingSpl));
  float* phase = HistoryCurve(h, CurrentRingSlot(h, kRingPhase));
  float* delay = HistoryCurve(h, CurrentRingSlot(h, kRingGroupDelay));
  for (int32_t i = 0; i < kGridPoints; i++) {
    const double level = window ? AnsiListeningWindowDb(i) : AnsiSoundPowerDb(i);
    spl[i] = static_cast<float>(level + offset - 90.0);
    phase[i] = 0.0f;
    delay[i] = 0.0f;
  }
  RecordSplTraceSlots(h);
  NoteRingWritten(h, kRingSpl);
  NoteRingWritten(h, kRingPhase);
  NoteRingWritten(h, kRingGroupDelay);
  if (legend_flag == 1) FinishSplRun(h, window ? "ANSI Listening Window" : "ANSI Sound Power");
  return 0;
}

int32_t SolveCadAnsiResponse(int32_t legend_flag) {
  if (!CadTablesExist() || CadCurveHistory == nullptr) return 1;
  if (CheckNetlist() != 0) return 1;
  if (PrecomputeSuperElements() != 0) return 1;
  const int32_t driver_type_switch = DriverTypeSwitch();
  if (PrepareDriverLoadedNetwork() != 0) return 1;
  if (driver_type_switch == 1 && NoDriverTypeNominated())
    return WarnFromFrame(kDriverTypeNotNominated);
  return SolveAnsiPlanesInto(CadHistory(), ResponsePlotMode, legend_flag, FrameWindow);
}

}  // namespace kv
