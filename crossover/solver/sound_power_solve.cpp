// The sound-power and listening-window solve. The node voltages of a grid point are the same
// for every angle, so each point is solved once and its trace voltages meet all 37 rows of both
// planes. The pressures are complete before any curve value is written, so a failed run leaves
// the curve history as it was.
#include "crossover/solver/sound_power_solve.h"

#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>

#include "store/cad_store.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/driver_spl_solve.h"
#include "crossover/solver/netlist_validation.h"
#include "crossover/solver/network_model.h"
#include "crossover/solver/nodal_solve.h"
#include "crossover/solver/super_elements.h"
#include "numerics/vector_clones.h"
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

// The sum of the weights of the 70 directions the sound power counts.
double SoundPowerWeightSum() {
  double sum = 0.0;
  for (int32_t plane = 0; plane < 2; plane++)
    for (int32_t j = 0; j < kAnsiAngleRows; j++)
      if (CountsInSoundPower(plane, j)) sum += SoundPowerWeights[j];
  return sum;
}

// What the grid points' solves leave for the planes: per slot the planes read, its trace
// voltage over the grid (slot 0 holds the sum on the current-driver path), so that the plane
// sweeps below read it in grid order as they read the record rows.
struct SlotTraces {
  double re[kCadTraceSlots][kGridPoints];
  double im[kCadTraceSlots][kGridPoints];
};

// One row's pressure over the grid, summed in double before it is stored.
struct RowSum {
  double re[kGridPoints];
  double im[kGridPoints];
};

// Adds the product of a record row and a trace, each product rounded to the stored floats as
// the records hold them (written out rather than through std::complex's checked multiply). The
// AVX2 build is chosen where the processor has it: four lanes of the same double operations (no
// fused multiply-add) and the same rounding, so the same values.
KV_AVX2_CLONES void AddRoundedProducts(const ComplexFloat* row, const double* trace_re,
                                       const double* trace_im, RowSum& sum) {
  for (int32_t i = 0; i < kGridPoints; i++) {
    const double a_re = row[i].re, a_im = row[i].im;
    sum.re[i] += static_cast<float>(a_re * trace_re[i] - a_im * trace_im[i]);
    sum.im[i] += static_cast<float>(a_re * trace_im[i] + a_im * trace_re[i]);
  }
}

// Stores a row: the sum rounded to float, then the floor that keeps it off exact zero. (A sum of
// one rounded product is a float already.)
void StoreRow(const RowSum& sum, ComplexFloat* out) {
  for (int32_t i = 0; i < kGridPoints; i++)
    out[i] = {static_cast<float>(double(float(sum.re[i])) + 1e-15),
              static_cast<float>(double(float(sum.im[i])) + 1e-15)};
}

// A row of ones: the record value of every direction when the drivers' polars are left out.
const ComplexFloat* UnitRow() {
  static const std::array<ComplexFloat, kGridPoints> row = [] {
    std::array<ComplexFloat, kGridPoints> ones;
    ones.fill({1.0f, 0.0f});
    return ones;
  }();
  return row.data();
}

// The row a record gives angle row j of a plane, or the unit row.
const ComplexFloat* RecordRow(const DriverRecord& r, int32_t plane, int32_t j, bool network_only) {
  if (network_only) return UnitRow();
  return plane == 1 ? r.turntable.vertical_complex[2 * j] : r.turntable.horizontal_complex[2 * j];
}

// The slots of the per-trace path whose traces meet a record (kinds 1..5 switched on, the record
// present), in slot order; the constant of the others (1e-13 + 1e-13j an OFF slot, 1 one of
// kind 0) added to *constant when given.
struct SlotTerm {
  int32_t slot;
  const DriverRecord* record;
};
int32_t SlotTermsOfTraces(SlotTerm* terms, std::complex<double>* constant) {
  int32_t count = 0;
  for (int32_t t = 0; t < kCadTraceSlots; t++) {
    const int32_t kind = SystemDriverSlots.driver_kinds[t];
    if (SystemDriverSlots.on_flags[t] != 1) {
      if (constant != nullptr) *constant += Cx(1e-13, 1e-13);
    } else if (kind == 0) {
      if (constant != nullptr) *constant += 1.0;
    } else if (kind >= 1 && kind <= kDriverSlotCount && DriverOfKind(kind) != nullptr) {
      terms[count++] = {t, DriverOfKind(kind)};
    }
  }
  return count;
}

// Fills both planes from the slot traces, row by row so that each record row is read in order.
void FillPlanes(const SlotTraces& traces, int32_t driver_type_switch, bool network_only) {
  static RowSum sum;
  if (driver_type_switch == 0) {
    const DriverRecord* r = DriverOfKind(0);
    for (int32_t plane = 0; plane < 2; plane++)
      for (int32_t j = 0; j < kAnsiAngleRows; j++) {
        for (int32_t i = 0; i < kGridPoints; i++) sum.re[i] = sum.im[i] = 0.0;
        if (r != nullptr)
          AddRoundedProducts(RecordRow(*r, plane, j, network_only), traces.re[0], traces.im[0],
                             sum);
        StoreRow(sum, AnsiPlanePressures[plane].rows[j]);
      }
    return;
  }
  // Slots that are off or of kind 0 add a constant; kinds 1..5 their record's polar value times
  // the slot's trace; any other kind (a port) nothing.
  std::complex<double> constant = 0.0;
  SlotTerm terms[kCadTraceSlots];
  const int32_t count = SlotTermsOfTraces(terms, &constant);
  for (int32_t plane = 0; plane < 2; plane++)
    for (int32_t j = 0; j < kAnsiAngleRows; j++) {
      for (int32_t i = 0; i < kGridPoints; i++) {
        sum.re[i] = constant.real();
        sum.im[i] = constant.imag();
      }
      for (int32_t k = 0; k < count; k++)
        AddRoundedProducts(RecordRow(*terms[k].record, plane, j, network_only),
                           traces.re[terms[k].slot], traces.im[terms[k].slot], sum);
      StoreRow(sum, AnsiPlanePressures[plane].rows[j]);
    }
}

constexpr const char* kAnsiRecordNames[kDriverSlotCount + 1] = {
    "Current", "Woofer", "Upper Bass", "Midrange", "Tweeter", "Super Tweeter"};

// |p|^2 with the floor that keeps a silent direction finite (-120 dB).
double PowerOf(const ComplexFloat& p) {
  return double(p.re) * p.re + double(p.im) * p.im + 1e-12;
}

}  // namespace

void AddSoundPowerOfOrbits(const ComplexFloat* const horizontal[kAnsiAngleRows],
                           const ComplexFloat* const vertical[kAnsiAngleRows], int32_t count,
                           double* sum) {
  const double total = SoundPowerWeightSum();
  const ComplexFloat* const* planes[2] = {horizontal, vertical};
  for (int32_t plane = 0; plane < 2; plane++)
    for (int32_t j = 0; j < kAnsiAngleRows; j++) {
      if (!CountsInSoundPower(plane, j)) continue;
      const double w = SoundPowerWeights[j] / total;
      const ComplexFloat* row = planes[plane][j];
      for (int32_t i = 0; i < count; i++) sum[i] += w * PowerOf(row[i]);
    }
}

void AnsiAveragesDb(int32_t mode, double* level) {
  const AnsiPlane& h = AnsiPlanePressures[0];
  const AnsiPlane& v = AnsiPlanePressures[1];
  for (int32_t i = 0; i < kGridPoints; i++) level[i] = 0.0;
  if (mode == kPlotAnsiListenWindow) {
    for (int32_t j : kWindowHorizontalRows)
      for (int32_t i = 0; i < kGridPoints; i++) level[i] += PowerOf(h.rows[j][i]);
    for (int32_t j : kWindowVerticalRows)
      for (int32_t i = 0; i < kGridPoints; i++) level[i] += PowerOf(v.rows[j][i]);
    for (int32_t i = 0; i < kGridPoints; i++) level[i] = 10.0 * std::log10(level[i] / 9.0);
    return;
  }
  const ComplexFloat* horizontal[kAnsiAngleRows];
  const ComplexFloat* vertical[kAnsiAngleRows];
  for (int32_t j = 0; j < kAnsiAngleRows; j++) {
    horizontal[j] = h.rows[j];
    vertical[j] = v.rows[j];
  }
  AddSoundPowerOfOrbits(horizontal, vertical, kGridPoints, level);
  for (int32_t i = 0; i < kGridPoints; i++) level[i] = 10.0 * std::log10(level[i]);
}

bool CountsInSoundPower(int32_t plane, int32_t row) {
  if (row < 0 || row >= kAnsiAngleRows - 1) return false;
  return plane == 0 || (plane == 1 && row != 0 && row != kAnsiAngleRows / 2);
}

void AnsiNeededRows(int32_t mode, bool needed[2][kTurntableAngleSlots]) {
  for (int32_t plane = 0; plane < 2; plane++)
    for (int32_t slot = 0; slot < kTurntableAngleSlots; slot++) needed[plane][slot] = false;
  if (mode == kPlotAnsiListenWindow) {
    for (const int32_t j : kWindowHorizontalRows) needed[0][2 * j] = true;
    for (const int32_t j : kWindowVerticalRows) needed[1][2 * j] = true;
    return;
  }
  for (int32_t plane = 0; plane < 2; plane++)
    for (int32_t j = 0; j < kAnsiAngleRows; j++)
      if (CountsInSoundPower(plane, j)) needed[plane][2 * j] = true;
}

int32_t RefuseAnsiUnmeasuredAngles(int32_t driver_type_switch, int32_t mode, plat::Hwnd owner) {
  // The records the fill reads, in the order it reads them.
  int32_t kinds[kCadTraceSlots];
  int32_t count = 0;
  if (driver_type_switch == 0) {
    kinds[count++] = 0;
  } else {
    for (int32_t t = 0; t < kCadTraceSlots; t++) {
      const int32_t kind = SystemDriverSlots.driver_kinds[t];
      if (SystemDriverSlots.on_flags[t] == 1 && kind >= 1 && kind <= kDriverSlotCount)
        kinds[count++] = kind;
    }
  }
  bool needed[2][kTurntableAngleSlots];
  AnsiNeededRows(mode, needed);
  for (int32_t k = 0; k < count; k++) {
    const DriverRecord* r = DriverOfKind(kinds[k]);
    static TurntableMeasuredRows measured;
    if (r != nullptr) FindTurntableMeasuredRows(r->turntable, measured);
    char text[512];
    if (r == nullptr || !AnyTurntableRowMeasured(measured)) {
      std::snprintf(text, sizeof text, kEmptyTurntableSets, kAnsiRecordNames[kinds[k]]);
      return WarnUser(owner, text);
    }
    const std::string lacks = TurntableAnglesNotMeasured(needed, measured);
    if (lacks.empty()) continue;
    std::snprintf(text, sizeof text, kTurntableAnglesNotMeasured, kAnsiRecordNames[kinds[k]],
                  lacks.c_str(),
                  mode == kPlotAnsiListenWindow ? "ANSI Listening Window" : "ANSI Sound Power");
    return WarnUser(owner, text);
  }
  return 0;
}

int32_t FillAnsiPlanePressures(plat::Hwnd owner, bool network_only,
                               int32_t (*after_first_point)()) {
  const int32_t driver_type_switch = DriverTypeSwitch();
  static SlotTraces traces;
  SlotTerm terms[kCadTraceSlots];  // the slots whose traces the planes read
  const int32_t count = SlotTermsOfTraces(terms, nullptr);
  for (int32_t i = 0; i < kGridPoints; i++) {
    const int32_t result = SolveNetworkAtBin(i);
    if (result != kBinSolved) {
      ShowSingularNetworkWarning(result, owner);
      return 1;
    }
    if (i == 0 && after_first_point != nullptr) {
      const int32_t stop = after_first_point();
      if (stop != 0) return stop;
    }
    if (driver_type_switch == 0) {
      const ComplexPair w = TraceSum();
      traces.re[0][i] = w.re;
      traces.im[0][i] = w.im;
    } else {
      for (int32_t k = 0; k < count; k++) {
        const int32_t t = terms[k].slot;
        const ComplexPair u = TracePairVoltage(t);
        traces.re[t][i] = u.re;
        traces.im[t][i] = u.im;
      }
    }
  }
  FillPlanes(traces, driver_type_switch, network_only);
  return 0;
}

int32_t SolveAnsiPlanesInto(const CurveHistory& h, int32_t mode, int32_t legend_flag,
                            plat::Hwnd owner) {
  if (FillAnsiPlanePressures(owner) != 0) return 1;
  const bool window = mode == kPlotAnsiListenWindow;
  const double offset = PlotOffsetDb();
  static double level[kGridPoints];
  AnsiAveragesDb(window ? kPlotAnsiListenWindow : kPlotAnsiSoundPower, level);
  float* spl = HistoryCurve(h, CurrentRingSlot(h, kRingSpl));
  float* phase = HistoryCurve(h, CurrentRingSlot(h, kRingPhase));
  float* delay = HistoryCurve(h, CurrentRingSlot(h, kRingGroupDelay));
  for (int32_t i = 0; i < kGridPoints; i++) {
    spl[i] = static_cast<float>(level[i] + offset - 90.0);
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
  if (RefuseAnsiUnmeasuredAngles(driver_type_switch, ResponsePlotMode, FrameWindow) != 0) return 1;
  return SolveAnsiPlanesInto(CadHistory(), ResponsePlotMode, legend_flag, FrameWindow);
}

}  // namespace kv
