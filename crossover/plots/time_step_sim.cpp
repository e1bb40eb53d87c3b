// The direct time-step simulation. Companion models of second-order backward differentiation
// (BDF2): a capacitor is i = (C/dt)(1.5 v - 2 v1 + 0.5 v2), an inductor v = (L/dt)(1.5 i -
// 2 i1 + 0.5 i2), with v1, v2 and i1, i2 the values of the two previous steps. A series branch
// sums its parts as Thevenin pairs (v = r i + e), a parallel branch as Norton pairs (i = g v +
// j); either way the branch is i = G v + J with G fixed for the run. The method is A-stable and
// damps stiff modes, so high-Q traps and milliohm resistances neither blow up nor ring.
#include "crossover/plots/time_step_sim.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "crossover/plots/time_curves.h"
#include "crossover/plots/time_response.h"
#include "store/cad_store.h"
#include "records/circuit_image.h"
#include "records/plot_scale_texts.h"
#include "crossover/solver/netlist_validation.h"
#include "crossover/solver/network_model.h"
#include "crossover/solver/super_elements.h"
#include "platform/msgbox.h"
#include "shell/program_messages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

namespace {

constexpr double kDt = 1.0 / kSimStepsPerSecond;  // s
constexpr double kShortSiemens = 10000.0;
constexpr float kMegohm = 1000000.0f;

// ---- Branch models ----------------------------------------------------------------------------
enum Parts : uint8_t { kR = 1, kL = 2, kC = 4 };
struct KindRow {
  uint8_t parts;  // 0: not a branch the simulation models (open)
  bool parallel;
};
constexpr KindRow RowOf(int32_t type) {
  switch (type) {
    case kCadResistorV:
    case kCadResistorH:
      return {kR, false};
    case kCadCapacitorV:
    case kCadCapacitorH:
      return {kC, false};
    case kCadSeriesLRV:
    case kCadSeriesLRH:
      return {kR | kL, false};
    case kCadSeriesRCV:
    case kCadSeriesRCH:
      return {kR | kC, false};
    case kCadParallelRLH:
    case kCadParallelRLV:
      return {kR | kL, true};
    case kCadSeriesLRCH:
    case kCadSeriesLRCV:
      return {kR | kL | kC, false};
    case kCadParallelRCH:
    case kCadParallelRCV:
      return {kR | kC, true};
    case kCadParallelRLCH:
    case kCadParallelRLCV:
      return {kR | kL | kC, true};
    default:
      return {0, false};
  }
}

struct SimBranch {
  int32_t plus, minus;  // rows of the lower- and higher-numbered nets, -1 none
  uint8_t parts;
  bool parallel;
  bool open;
  double r, l, c;             // ohm, H, F
  double g;                   // the constant conductance
  double j;                   // this step's source current: i = g v + j
  double e_c;                 // series: this step's capacitor Thevenin voltage
  double j_l;                 // parallel: this step's inductor Norton current
  double il1, il2, vc1, vc2;  // inductor current and capacitor voltage, last two steps
};

void PrepareBranch(SimBranch& b) {
  b.open = false;
  if (b.parts == 0) {
    b.open = true;
    b.g = 0.0;
    return;
  }
  if (b.parallel) {
    double g = 0.0;
    if (b.parts & kR) g += b.r > 0.0 ? 1.0 / b.r : kShortSiemens;
    if (b.parts & kL) g += b.l > 0.0 ? kDt / (1.5 * b.l) : kShortSiemens;
    if (b.parts & kC) g += 1.5 * b.c / kDt;
    b.g = g;
    return;
  }
  if ((b.parts & kC) && !(b.c > 0.0)) {  // a series capacitor of no capacitance is open
    b.open = true;
    b.g = 0.0;
    return;
  }
  double r = 0.0;
  if (b.parts & kR) r += b.r;
  if (b.parts & kL) r += 1.5 * b.l / kDt;
  if (b.parts & kC) r += kDt / (1.5 * b.c);
  b.g = r > 0.0 ? 1.0 / r : kShortSiemens;
}

// The source current of this step from the two previous steps.
void SourceCurrent(SimBranch& b) {
  if (b.open) {
    b.j = 0.0;
    return;
  }
  if (b.parallel) {
    b.j_l = (b.parts & kL) && b.l > 0.0 ? (2.0 * b.il1 - 0.5 * b.il2) / 1.5 : 0.0;
    const double j_c = (b.parts & kC) ? -(b.c / kDt) * (2.0 * b.vc1 - 0.5 * b.vc2) : 0.0;
    b.j = b.j_l + j_c;
    return;
  }
  const double e_l = (b.parts & kL) ? -(b.l / kDt) * (2.0 * b.il1 - 0.5 * b.il2) : 0.0;
  b.e_c = (b.parts & kC) ? (2.0 * b.vc1 - 0.5 * b.vc2) / 1.5 : 0.0;
  b.j = -(e_l + b.e_c) * b.g;
}

// The states after this step's branch voltage v.
void AdvanceBranch(SimBranch& b, double v) {
  if (b.open) return;
  const double i = b.g * v + b.j;
  double il = 0.0, vc = 0.0;
  if (b.parallel) {
    il = (b.parts & kL) && b.l > 0.0 ? (kDt / (1.5 * b.l)) * v + b.j_l : 0.0;
    vc = v;
  } else {
    il = i;
    vc = (b.parts & kC) ? kDt / (1.5 * b.c) * i + b.e_c : 0.0;
  }
  b.il2 = b.il1;
  b.il1 = il;
  b.vc2 = b.vc1;
  b.vc1 = vc;
}

// ---- The run's network ----------------------------------------------------------------------
struct DelayLine {
  int32_t input_row, output_row;
  double gain, g_out;
  int32_t delay;   // steps, at least 1 (a delay of 0 reads one step back)
  int32_t length;  // entries of the ring buffer
  std::unique_ptr<float[]> u;
};

SimBranch g_branches[kSolverRows];
double g_lu[kSolverRows][kSolverRows];
int32_t g_pivot[kSolverRows];
double g_rhs[kSolverRows];
float g_stimulus_samples[2 * kTimeFftPoints];

int32_t Warn(const char* text) {
  return WarnUser(WindowHandle(kWinCadTimeDomain), text);
}

// The element walk; 0, or 1 after its warning.
int32_t CheckElements() {
  const int32_t count = CadElementListLength();
  int32_t supers = 0;
  for (int32_t e = 0; e < count; e++) {
    const int32_t type = CadElements[e]->type;
    const float* p = CadValueRecords[e]->parameters;
    if (type == kCadFilterModule) return Warn("Element Not Allowed");
    if (p[14] == kCadStateShort || p[14] == kCadStateOpen)
      return Warn("Shorted OR Opened Element Not Allowed");
    if (type == kCadSuperComponent) {
      if (static_cast<int32_t>(p[3]) != kSuperDelayElement)
        return Warn("ONLY Time Delay Element Allowed For This Option");
      if (++supers > kSimMaxDelayElements) return Warn("Too Many Time Delay Emements");
    }
    if (type == kCadVariableResistorH || type == kCadVariableInductorH)
      return Warn("Variable R and L Are Not Allowed");
    if (type == kCadDriver) return Warn("Function NOT Applicable For Drivers");
  }
  return 0;
}

// LU factors with partial pivoting of g_lu (n x n); false when a pivot is exactly zero.
bool Factor(int32_t n) {
  for (int32_t k = 0; k < n; k++) {
    int32_t best = k;
    for (int32_t i = k + 1; i < n; i++)
      if (std::fabs(g_lu[i][k]) > std::fabs(g_lu[best][k])) best = i;
    if (g_lu[best][k] == 0.0 || !std::isfinite(g_lu[best][k])) return false;
    g_pivot[k] = best;
    if (best != k)
      for (int32_t j = 0; j < n; j++) std::swap(g_lu[k][j], g_lu[best][j]);
    const double inv = 1.0 / g_lu[k][k];
    for (int32_t i = k + 1; i < n; i++) {
      const double l = g_lu[i][k] * inv;
      g_lu[i][k] = l;
      if (l == 0.0) continue;
      for (int32_t j = k + 1; j < n; j++) g_lu[i][j] -= l * g_lu[k][j];
    }
  }
  return true;
}

void Substitute(int32_t n, double* x) {
  for (int32_t k = 0; k < n; k++) {
    if (g_pivot[k] != k) std::swap(x[k], x[g_pivot[k]]);
    for (int32_t i = k + 1; i < n; i++) x[i] -= g_lu[i][k] * x[k];
  }
  for (int32_t k = n - 1; k >= 0; k--) {
    double acc = x[k];
    for (int32_t j = k + 1; j < n; j++) acc -= g_lu[k][j] * x[j];
    x[k] = acc / g_lu[k][k];
  }
}

void Stamp(int32_t p, int32_t q, double g) {
  if (p >= 0) g_lu[p][p] += g;
  if (q >= 0) g_lu[q][q] += g;
  if (p >= 0 && q >= 0) {
    g_lu[p][q] -= g;
    g_lu[q][p] -= g;
  }
}

double RowVoltage(const double* v, int32_t row) {
  return row >= 0 ? v[row] : 0.0;
}

double TraceOutput(const double* v) {
  double y = 0.0;
  for (const TraceNodeEntry& t : TraceNodeTable)
    if (t.sign != 0.0f) y += t.sign * RowVoltage(v, t.row);
  return y;
}

}  // namespace

int32_t SimDelaySteps(float ms) {
  const double steps = std::floor(static_cast<double>(ms) * 0.001 * kSimStepsPerSecond + 0.5);
  return steps > 0.0 ? static_cast<int32_t>(std::fmin(steps, 1e9)) : 0;
}

int32_t SimulateCadTimeDomain() {
  if (!CadTablesExist() || CadTimeCurves == nullptr) return 1;
  if (CheckNetlist() != 0) return 1;
  ParseTraceNodeTexts();
  const TimeSignalFlags signal = CurrentTimeSignal();
  if (signal.flags[kSignalImpulse] == 1) {
    const float ms = TimeImpulseDurationMs();
    if (!(ms >= plot_scales::kImpulseDuration.low && ms <= plot_scales::kImpulseDuration.high))
      return Warn("Pulse Duration Error");
  }
  if (CheckElements() != 0) return 1;
  const int32_t g = TimeScaleFactor();
  if (g < 1 || g > kSimMaxTimeScale) return 1;  // the Time page refuses these first

  NetworkVariant variant;  // the input behind 1 milliohm, as the frequency route
  if (BuildNetworkModel(variant) != kNetworkBuilt) {
    Warn("Too Many Elements In Schematic");
    return 1;
  }
  const NetworkModel& m = ActiveNetwork;
  const int32_t n = m.N;

  // The constant nodal matrix: branch conductances, controlled sources, the input.
  for (int32_t r = 0; r < n; r++) std::memset(g_lu[r], 0, sizeof(double) * n);
  for (int32_t k = 0; k < m.K; k++) {
    const PassiveBranch& pb = m.passive[k];
    SimBranch& b = g_branches[k];
    const KindRow row = RowOf(pb.type);
    b = SimBranch{};
    b.plus = pb.row_plus;
    b.minus = pb.row_minus;
    b.parts = row.parts;
    b.parallel = row.parallel;
    b.r = pb.params[0];
    b.l = 0.001 * pb.params[1];
    b.c = 1e-6 * pb.params[2];
    PrepareBranch(b);
    Stamp(b.plus, b.minus, b.g);
  }
  DelayLine delays[kSimMaxDelayElements];
  int32_t delay_count = 0;
  const int32_t steps = SimRunSteps(g);
  for (int32_t s = 0; s < m.source_count; s++) {
    const SourceElement& e = m.sources[s];
    const float rin = e.params[1] * kMegohm, rout = e.params[2];
    if (rin == 0.0f || rout == 0.0f) return Warn("Please reconnect network differently 1");
    const double gin = 1.0 / rin, gout = 1.0 / rout;
    const int32_t o = e.output_row;
    for (int32_t k = 0; k < e.input_count; k++)
      if (e.input_rows[k] >= 0) g_lu[e.input_rows[k]][e.input_rows[k]] += gin;
    if (o >= 0) g_lu[o][o] += gout;
    if (e.type == kCadSuperComponent) {
      DelayLine& d = delays[delay_count++];
      d.input_row = e.input_rows[0];
      d.output_row = o;
      d.gain = e.params[0];
      d.g_out = gout;
      d.delay = std::max(SimDelaySteps(e.params[11]), 1);
      d.length = std::min(d.delay, steps) + 1;
      d.u.reset(new (std::nothrow) float[d.length]());
      if (!d.u) return 1;
      continue;
    }
    if (o < 0) continue;
    const double gain = e.params[0];
    for (int32_t k = 0; k < e.input_count; k++) {
      const int32_t r = e.input_rows[k];
      if (r < 0) continue;
      double c = 0.0;
      switch (e.type) {
        case kCadInvertingAmpRight:
        case kCadInvertingAmpLeft:
          c = -gain;
          break;
        case kCadNonInvertingAmpRight:
        case kCadNonInvertingAmpLeft:
          c = gain;
          break;
        case kCadDifferentialAmpRight:
        case kCadDifferentialAmpLeft:
          c = k == 0 ? gain : -gain;
          break;
        default:
          break;
      }
      g_lu[o][r] -= c * gout;
    }
  }
  const double gs = 1.0 / variant.source_resistance;
  if (m.input_row >= 0) g_lu[m.input_row][m.input_row] += gs;
  if (m.floating || !Factor(n)) return Warn("Please reconnect network differently 2");

  // The stimulus: the 96 kHz test signal of the frequency route, each sample held from half a
  // sample before its instant to half a sample after, which is how the band-limited route sees
  // it. The run starts half a sample before t = 0, so step n lies at (n - 10) dt.
  FillTimeStimulus(g_stimulus_samples, signal.flags, TimeTestFrequency(), TimeImpulseDurationMs());

  const int32_t r = TimeRingPosition(TimeRingIndices.nodal);
  float* curve = CadTimeCurve(kTimeNodalBase + r);
  const int32_t column = TimeStoreNextColumn(kTimeStoreNodal);
  const int32_t per_point = kSimStepsPerSample * g;
  double* v = g_rhs;
  for (int32_t step = 0; step < steps; step++) {
    std::memset(v, 0, sizeof(double) * n);
    const int32_t sample = step / kSimStepsPerSample;
    if (m.input_row >= 0) v[m.input_row] += gs * g_stimulus_samples[2 * sample];
    for (int32_t k = 0; k < delay_count; k++) {
      DelayLine& d = delays[k];
      if (d.output_row < 0 || step < d.delay) continue;
      v[d.output_row] += d.g_out * d.gain * d.u[(step - d.delay) % d.length];
    }
    for (int32_t k = 0; k < m.K; k++) {
      SimBranch& b = g_branches[k];
      SourceCurrent(b);
      if (b.plus >= 0) v[b.plus] -= b.j;
      if (b.minus >= 0) v[b.minus] += b.j;
    }
    Substitute(n, v);
    for (int32_t k = 0; k < m.K; k++) {
      SimBranch& b = g_branches[k];
      AdvanceBranch(b, RowVoltage(v, b.plus) - RowVoltage(v, b.minus));
    }
    for (int32_t k = 0; k < delay_count; k++)
      delays[k].u[step % delays[k].length] = static_cast<float>(RowVoltage(v, delays[k].input_row));
    const int32_t t = step - kSimStepsPerSample / 2;  // steps from t = 0
    if (t >= 0 && t % per_point == 0 && t / per_point < kTimeCurvePoints) {
      const int32_t point = t / per_point;
      const float y = static_cast<float>(TraceOutput(v));
      curve[point] = y;
      if (column >= 0 && TimeResponseStore[kTimeStoreNodal] != nullptr)
        TimeStoreCell(kTimeStoreNodal, point, column) = y;
    }
  }

  WriteTimeCurvePen(curve, r, kTimeMnmPen);
  RecordTimeDriverSlots(curve, kTimeNodalBase + r);
  WriteCadTimeLegend(kTimeNodalBase + r);
  AdvanceTimeRing(TimeRingIndices.nodal);
  if (RaiseTimeStoreCount(kTimeStoreNodal)) Warn(kTimeStoreFull);
  return 0;
}

}  // namespace kv
