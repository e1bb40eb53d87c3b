// The per-bin nodal solution. The nodal matrix is stamped straight into the entries the build
// planned (a passive branch adds its admittance to its two diagonal entries and subtracts it
// from the two between them; a source port is a Norton source of its resistance), which gives
// the same matrix as the incidence products A1 Yb A1T and A2 R^-1 S A2T without their dense
// loops. Element admittances come from one table row per element kind.
#include "crossover/solver/nodal_solve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "numerics/constants.h"
#include "records/circuit_image.h"
#include "crossover/schematic/filter_module_transfer.h"
#include "crossover/solver/network_model.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "shell/program_messages.h"
#include "store/global_store.h"

namespace kv {

namespace {

// The kernels of the per-point solve run at every point of every solve and index only through
// the plan of the build (rows and columns below N, branches below K, every one at most
// kSolverRows) into the workspace's fixed rows, or read only the constants of their own
// branch: the sanitisers' check of every load and index cost the optimizer's tests most of
// their time there. They convert nothing to an integer; a driver's curves are read outside
// them, under the checks.
#define KV_PLANNED_INDEXES_ONLY __attribute__((no_sanitize("address", "undefined")))

constexpr double kShortSiemens = 10000.0;
constexpr double kOpenSiemens = 1e-10;
constexpr double kTwoPi = kExactTwoPi;
constexpr float kMegohm = 1000000.0f;

// ---- Admittance table ---------------------------------------------------------------------
// One row per element kind, in the precision T: `prepare` turns the 15 parameters (0 R ohm,
// 1 L mH, 2 C uF) into the constants of the kind's formula once per network build, and
// `evaluate` gives the admittance at f (1/f precomputed) from them.
template <typename T>
struct Y {
  T g;
  T b;
};
template <typename T>
struct Coeffs {
  T r;   // R, or a fixed conductance
  T kl;  // L term
  T kc;  // C term
};
template <typename T>
struct KindRow {
  Coeffs<T> (*prepare)(const float* p);
  ComplexPair (*evaluate)(const Coeffs<T>& k, T f, T inv_f, const DriverRecord* d, int32_t bin);
};

// A kind's formula with the result stored as the workspace's float pair.
template <typename T, Y<T> (*Eval)(const Coeffs<T>&, T, T, const DriverRecord*, int32_t)>
KV_PLANNED_INDEXES_ONLY ComplexPair EvalPair(const Coeffs<T>& k, T f, T inv_f,
                                             const DriverRecord* d, int32_t bin) {
  const Y<T> y = Eval(k, f, inv_f, d, bin);
  return {static_cast<float>(y.g), static_cast<float>(y.b)};
}

// Resistor: 1/R.
template <typename T>
Coeffs<T> PrepConductance(const float* p) {
  return {T(1) / T(p[0]), T(0), T(0)};
}
template <typename T>
KV_PLANNED_INDEXES_ONLY Y<T> EvalConductance(const Coeffs<T>& k, T, T, const DriverRecord*,
                                             int32_t) {
  return {k.r, T(0)};
}
// Capacitor: b = 2 pi 1e-6 f C.
template <typename T>
Coeffs<T> PrepCapacitor(const float* p) {
  return {T(0), T(0), T(kTwoPi * 1e-6) * T(p[2])};
}
template <typename T>
KV_PLANNED_INDEXES_ONLY Y<T> EvalCapacitor(const Coeffs<T>& k, T f, T, const DriverRecord*,
                                           int32_t) {
  return {T(0), k.kc * f};
}
// R and L in series: X = 2 pi 1e-3 f L, Y = (R - jX) / (R^2 + X^2).
template <typename T>
Coeffs<T> PrepSeriesRL(const float* p) {
  return {T(p[0]), T(kTwoPi * 1e-3) * T(p[1]), T(0)};
}
template <typename T>
KV_PLANNED_INDEXES_ONLY Y<T> EvalSeriesRL(const Coeffs<T>& k, T f, T, const DriverRecord*,
                                          int32_t) {
  const T x = k.kl * f;
  const T inv = T(1) / (k.r * k.r + x * x);
  return {k.r * inv, -x * inv};
}
// R and C in series: b = 2 pi 1e-6 f C, Y = (b^2 R + jb) / (b^2 R^2 + 1).
template <typename T>
Coeffs<T> PrepSeriesRC(const float* p) {
  return {T(p[0]), T(0), T(kTwoPi * 1e-6) * T(p[2])};
}
template <typename T>
KV_PLANNED_INDEXES_ONLY Y<T> EvalSeriesRC(const Coeffs<T>& k, T f, T, const DriverRecord*,
                                          int32_t) {
  const T b = k.kc * f;
  const T inv = T(1) / (b * b * k.r * k.r + T(1));
  return {b * b * k.r * inv, b * inv};
}
// R parallel to L: 1/R - j 1000 / (2 pi f L).
template <typename T>
Coeffs<T> PrepParallelRL(const float* p) {
  return {T(1) / T(p[0]), T(1000) / (T(kTwoPi) * T(p[1])), T(0)};
}
template <typename T>
KV_PLANNED_INDEXES_ONLY Y<T> EvalParallelRL(const Coeffs<T>& k, T, T inv_f, const DriverRecord*,
                                            int32_t) {
  return {k.r, -k.kl * inv_f};
}
// R, L and C in series: h = 1 - 2 pi 1e-3 f L b, Y = (b^2 R + j b h) / (h^2 + b^2 R^2).
template <typename T>
Coeffs<T> PrepSeriesRLC(const float* p) {
  return {T(p[0]), T(kTwoPi * 1e-3) * T(p[1]), T(kTwoPi * 1e-6) * T(p[2])};
}
template <typename T>
KV_PLANNED_INDEXES_ONLY Y<T> EvalSeriesRLC(const Coeffs<T>& k, T f, T, const DriverRecord*,
                                           int32_t) {
  const T b = k.kc * f;
  const T h = T(1) - k.kl * f * b;
  const T inv = T(1) / (h * h + b * b * k.r * k.r);
  return {b * b * k.r * inv, b * h * inv};
}
// R parallel to C: 1/R + j 2 pi 1e-6 f C.
template <typename T>
Coeffs<T> PrepParallelRC(const float* p) {
  return {T(1) / T(p[0]), T(0), T(kTwoPi * 1e-6) * T(p[2])};
}
template <typename T>
KV_PLANNED_INDEXES_ONLY Y<T> EvalParallelRC(const Coeffs<T>& k, T f, T, const DriverRecord*,
                                            int32_t) {
  return {k.r, k.kc * f};
}
// R, L and C in parallel: 1/R + j (2 pi 1e-6 f C - 1000 / (2 pi f L)).
template <typename T>
Coeffs<T> PrepParallelRLC(const float* p) {
  return {T(1) / T(p[0]), T(1000) / (T(kTwoPi) * T(p[1])), T(kTwoPi * 1e-6) * T(p[2])};
}
template <typename T>
KV_PLANNED_INDEXES_ONLY Y<T> EvalParallelRLC(const Coeffs<T>& k, T f, T inv_f, const DriverRecord*,
                                             int32_t) {
  return {k.r, k.kc * f - k.kl * inv_f};
}
// Driver: the inverse of its record's impedance curves at the bin; exactly 0 ohm is a short,
// no record an open.
template <typename T>
Coeffs<T> PrepDriver(const float*) {
  return {T(0), T(0), T(0)};
}
template <typename T>
Y<T> EvalDriver(const Coeffs<T>&, T, T, const DriverRecord* d, int32_t bin) {
  if (d == nullptr || bin < 0 || bin >= kDriverCurvePoints) return {T(kOpenSiemens), T(0)};
  const T r = d->curves.impedance_real[bin], x = d->curves.impedance_imag[bin];
  const T m = r * r + x * x;
  if (m == T(0)) return {T(kShortSiemens), T(0)};
  const T inv = T(1) / m;
  return {r * inv, -x * inv};
}
// Variable R: Kr x (2 pi f)^Xr ohm.
template <typename T>
Coeffs<T> PrepVariable(const float* p) {
  return {T(p[0]), T(p[1]), T(0)};
}
template <typename T>
KV_PLANNED_INDEXES_ONLY Y<T> EvalVariableR(const Coeffs<T>& k, T f, T, const DriverRecord*,
                                           int32_t) {
  return {T(1) / (k.r * std::pow(T(kTwoPi) * f, k.kl)), T(0)};
}
// Variable L: a reactance of Ki x (2 pi f)^Xi ohm.
template <typename T>
KV_PLANNED_INDEXES_ONLY Y<T> EvalVariableL(const Coeffs<T>& k, T f, T, const DriverRecord*,
                                           int32_t) {
  const T w = T(kTwoPi) * f;
  return {T(0), T(-1) / (w * k.r * std::pow(w, k.kl - T(1)))};
}
// A fixed conductance: the Short and Open states, and types without a formula (open).
template <typename T>
KV_PLANNED_INDEXES_ONLY Y<T> EvalFixed(const Coeffs<T>& k, T, T, const DriverRecord*, int32_t) {
  return {k.r, T(0)};
}

template <typename T>
constexpr KindRow<T> RowOf(int32_t type) {
  switch (type) {
    case kCadResistorV:
    case kCadResistorH:
      return {PrepConductance<T>, EvalPair<T, EvalConductance<T>>};
    case kCadCapacitorV:
    case kCadCapacitorH:
      return {PrepCapacitor<T>, EvalPair<T, EvalCapacitor<T>>};
    case kCadSeriesLRV:
    case kCadSeriesLRH:
      return {PrepSeriesRL<T>, EvalPair<T, EvalSeriesRL<T>>};
    case kCadSeriesRCV:
    case kCadSeriesRCH:
      return {PrepSeriesRC<T>, EvalPair<T, EvalSeriesRC<T>>};
    case kCadParallelRLH:
    case kCadParallelRLV:
      return {PrepParallelRL<T>, EvalPair<T, EvalParallelRL<T>>};
    case kCadSeriesLRCH:
    case kCadSeriesLRCV:
      return {PrepSeriesRLC<T>, EvalPair<T, EvalSeriesRLC<T>>};
    case kCadParallelRCH:
    case kCadParallelRCV:
      return {PrepParallelRC<T>, EvalPair<T, EvalParallelRC<T>>};
    case kCadParallelRLCH:
    case kCadParallelRLCV:
      return {PrepParallelRLC<T>, EvalPair<T, EvalParallelRLC<T>>};
    case kCadDriver:
      return {PrepDriver<T>, EvalPair<T, EvalDriver<T>>};
    case kCadVariableResistorH:
      return {PrepVariable<T>, EvalPair<T, EvalVariableR<T>>};
    case kCadVariableInductorH:
      return {PrepVariable<T>, EvalPair<T, EvalVariableL<T>>};
    default:
      return {nullptr, nullptr};
  }
}

template <typename T>
struct AdmittanceTable {
  KindRow<T> rows[kCadLastType + 1];
  constexpr AdmittanceTable() : rows() {
    for (int32_t t = 0; t <= kCadLastType; t++) rows[t] = RowOf<T>(t);
  }
};
constexpr AdmittanceTable<double> kDoubleTable;
constexpr AdmittanceTable<float> kFloatTable;

// A branch's formula with its constants: the state and the kind resolved once per build.
template <typename T>
struct PreparedBranch {
  ComplexPair (*evaluate)(const Coeffs<T>&, T, T, const DriverRecord*, int32_t);
  Coeffs<T> k;
};

template <typename T>
PreparedBranch<T> Prepare(const AdmittanceTable<T>& table, int32_t type, const float* params,
                          double open_siemens = kOpenSiemens) {
  if (type != kCadDriver) {
    if (params[14] == kCadStateShort)
      return {EvalPair<T, EvalFixed<T>>, {T(kShortSiemens), T(0), T(0)}};
    if (params[14] == kCadStateOpen)
      return {EvalPair<T, EvalFixed<T>>, {T(open_siemens), T(0), T(0)}};
  }
  const KindRow<T> row = type >= 0 && type <= kCadLastType ? table.rows[type] : KindRow<T>{};
  if (row.prepare == nullptr) return {EvalPair<T, EvalFixed<T>>, {T(kOpenSiemens), T(0), T(0)}};
  return {row.evaluate, row.prepare(params)};
}

template <typename T>
Admittance Evaluate(const PreparedBranch<T>& b, T f, const DriverRecord* driver, int32_t bin) {
  const ComplexPair y = b.evaluate(b.k, f, T(1) / f, driver, bin);
  return {y.re, y.im};
}

// The prepared branches of ActiveNetwork, redone whenever the network was rebuilt.
PreparedBranch<double> g_prepared[kSolverRows];
PreparedBranch<float> g_prepared_single[kSolverRows];
uint32_t g_prepared_build = 0;

// A driver element taken as the variant's load resistor: its state first, then 1/R; a load of
// 0 ohm (or one that is no number) is a short.
template <typename T>
PreparedBranch<T> PrepareLoadResistor(const float* params, double ohms, double open_siemens) {
  double g = kShortSiemens;
  if (params[14] == kCadStateOpen)
    g = open_siemens;
  else if (params[14] != kCadStateShort && ohms > 0.0 && std::isfinite(ohms))
    g = 1.0 / ohms;
  return {EvalPair<T, EvalFixed<T>>, {T(g), T(0), T(0)}};
}

void PrepareBranches(const NetworkModel& m) {
  if (g_prepared_build == m.build_count) return;
  const bool loads = m.variant.driver_load_ohms >= 0.0;
  for (int32_t j = 0; j < m.K; j++) {
    const PassiveBranch& b = m.passive[j];
    if (loads && b.type == kCadDriver) {
      const double r = m.variant.driver_load_ohms, open = m.variant.open_siemens;
      if (m.variant.single_precision_admittances)
        g_prepared_single[j] = PrepareLoadResistor<float>(b.params, r, open);
      else
        g_prepared[j] = PrepareLoadResistor<double>(b.params, r, open);
      continue;
    }
    if (m.variant.single_precision_admittances)
      g_prepared_single[j] = Prepare(kFloatTable, b.type, b.params, m.variant.open_siemens);
    else
      g_prepared[j] = Prepare(kDoubleTable, b.type, b.params, m.variant.open_siemens);
  }
  g_prepared_build = m.build_count;
}

// ---- Complex helpers on the workspace's float pairs ---------------------------------------
inline void AddTo(ComplexPair& a, float re, float im) {
  a.re += re;
  a.im += im;
}

inline ComplexPair Inverse(double re, double im) {
  const double e = re * re + im * im;
  return {static_cast<float>(re / e), static_cast<float>(-im / e)};
}

ComplexPair g_pivot_inverse[kSolverRows];

// The voltage gain from input port k of a source element to its output at f.
ComplexPair Coupling(const SourceElement& e, int32_t k, float f, int32_t bin, bool reference,
                     SuperElementCoupling coupling) {
  const float* p = e.params;
  switch (e.type) {
    case kCadInvertingAmpRight:
    case kCadInvertingAmpLeft:
      return {-p[0], 0.0f};
    case kCadNonInvertingAmpRight:
    case kCadNonInvertingAmpLeft:
      return {p[0], 0.0f};
    case kCadDifferentialAmpRight:
    case kCadDifferentialAmpLeft:
      return {k == 0 ? p[0] : -p[0], 0.0f};
    case kCadFilterModule:
      return EvaluateFilterSection(p, f);
    case kCadSuperComponent: {
      const double w = kTwoPi * f * p[11] * 0.001;
      const double c = std::cos(w), s = -std::sin(w);
      if (reference) return {static_cast<float>(c), static_cast<float>(s)};
      double hr = 1.0, hi = 0.0;
      if (e.record != nullptr && bin >= 0 && bin < kCadGridPoints) {
        hr = e.record->transfer_real[bin];
        hi = e.record->transfer_imag[bin];
      }
      if (SuperElementByMagnitude(e.mode_params, coupling)) {
        hr = std::sqrt(hr * hr + hi * hi + 1e-12);
        hi = 0.0;
      }
      return {static_cast<float>(p[0] * (hr * c - hi * s)),
              static_cast<float>(p[0] * (hr * s + hi * c))};
    }
    default:
      return {0.0f, 0.0f};
  }
}

// Stamps every source element and the input; false on a source resistance of exactly 0.
bool StampSources(const NetworkModel& m, SolverWorkspaceStore& ws, float f, int32_t bin) {
  const bool reference = m.variant.source == NetworkSource::Reference;
  for (int32_t s = 0; s < m.source_count; s++) {
    const SourceElement& e = m.sources[s];
    const float rin = e.params[1] * kMegohm;
    const float rout = e.params[2];
    if (rin == 0.0f || rout == 0.0f) return false;
    const float gin = static_cast<float>(1.0 / rin);
    const float gout = static_cast<float>(1.0 / rout);
    const int32_t o = e.output_row;
    for (int32_t k = 0; k < e.input_count; k++) {
      const int32_t r = e.input_rows[k];
      if (r < 0) continue;
      AddTo(ws.C3[r][r], gin, 0.0f);
      if (o >= 0) {
        const ComplexPair c = Coupling(e, k, f, bin, reference, m.variant.super_coupling);
        AddTo(ws.C3[o][r], -c.re * gout, -c.im * gout);
      }
    }
    if (o >= 0) AddTo(ws.C3[o][o], gout, 0.0f);
  }
  if (m.input_element >= 0) {
    const float rs = m.variant.source_resistance;
    if (rs == 0.0f) return false;
    const float gs = static_cast<float>(1.0 / rs);
    if (m.input_row >= 0) {
      AddTo(ws.C3[m.input_row][m.input_row], gs, 0.0f);
      ws.V6[m.input_row] = {ws.F[m.L - 1] * gs, 0.0f};
    }
  }
  return true;
}

// A driver element's admittance from the curve set of the solve: the inverse of its kind's
// impedance at the point; exactly 0 ohm is a short, a kind without curves an open.
ComplexPair DriverFromCurveSet(const PointCurveSet& set, const PassiveBranch& b, int32_t bin) {
  const int32_t d = b.driver_kind;
  if (d < 0 || d > kDriverSlotCount || bin < 0 || bin >= kCadGridPoints ||
      set.impedance_real[d] == nullptr || set.impedance_imag[d] == nullptr)
    return {static_cast<float>(kOpenSiemens), 0.0f};
  const double r = set.impedance_real[d][bin], x = set.impedance_imag[d][bin];
  const double m = r * r + x * x;
  if (m == 0.0) return {static_cast<float>(kShortSiemens), 0.0f};
  return {static_cast<float>(r / m), static_cast<float>(-x / m)};
}

// Zeroes every entry of the nodal matrix that the plan may fill, and the injection.
KV_PLANNED_INDEXES_ONLY void ClearPlannedEntries(const NetworkModel& m, ComplexPair* const* c3,
                                                 ComplexPair* v6) {
  // Every entry set field by field from locals: a temporary pair whose address an assignment
  // takes costs more in the sanitised build, which this loop's callers still run in.
  for (int32_t t = 0; t < m.entry_count; t++) {
    const uint16_t e = m.entries[t];
    ComplexPair& entry = c3[e / kSolverRows][e % kSolverRows];
    entry.re = 0.0f;
    entry.im = 0.0f;
  }
  for (int32_t r = 0; r < m.N; r++) {
    v6[r].re = 0.0f;
    v6[r].im = 0.0f;
  }
}

// Adds every passive branch's admittance to its entries of the nodal matrix, in branch order,
// and keeps it on the diagonal of C4.
KV_PLANNED_INDEXES_ONLY void StampPassive(const NetworkModel& m, SolverWorkspaceStore& ws, float f,
                                          int32_t bin) {
  const bool single = m.variant.single_precision_admittances;
  const PointCurveSet* curves = m.variant.curves;
  const double fd = f, inv_fd = 1.0 / fd;
  const float inv_f = 1.0f / f;
  ComplexPair* const* const c3 = ws.C3;
  ComplexPair* const* const c4 = ws.C4;
  for (int32_t j = 0; j < m.K; j++) {
    const PassiveBranch& b = m.passive[j];
    const ComplexPair y =
        curves != nullptr && b.type == kCadDriver ? DriverFromCurveSet(*curves, b, bin)
        : single ? g_prepared_single[j].evaluate(g_prepared_single[j].k, f, inv_f, b.driver, bin)
                 : g_prepared[j].evaluate(g_prepared[j].k, fd, inv_fd, b.driver, bin);
    const float g = y.re, s = y.im;
    c4[j][j].re = g;
    c4[j][j].im = s;
    const int32_t p = b.row_plus, q = b.row_minus;
    // Written out: a helper of the sanitised build would not be inlined here.
    if (p >= 0) {
      c3[p][p].re += g;
      c3[p][p].im += s;
    }
    if (q >= 0) {
      c3[q][q].re += g;
      c3[q][q].im += s;
    }
    if (p >= 0 && q >= 0) {
      c3[p][q].re += -g;
      c3[p][q].im += -s;
      c3[q][p].re += -g;
      c3[q][p].im += -s;
    }
  }
}

// Elimination in row order over the planned entries; false on an exactly zero pivot.
KV_PLANNED_INDEXES_ONLY bool Factor(const NetworkModel& m, ComplexPair* const* a) {
  for (int32_t k = 0; k < m.N; k++) {
    ComplexPair* rk = a[k];
    const double pr = rk[k].re, pi = rk[k].im;
    if (pr * pr + pi * pi == 0.0) return false;
    const ComplexPair inv = Inverse(pr, pi);
    g_pivot_inverse[k] = inv;
    const uint16_t* cols = m.upper_cols + m.upper_begin[k];
    const int32_t ncols = m.upper_begin[k + 1] - m.upper_begin[k];
    for (int32_t t = m.lower_begin[k]; t < m.lower_begin[k + 1]; t++) {
      ComplexPair* ri = a[m.lower_rows[t]];
      const float lr = ri[k].re * inv.re - ri[k].im * inv.im;
      const float li = ri[k].re * inv.im + ri[k].im * inv.re;
      ri[k].re = lr;
      ri[k].im = li;
      for (int32_t c = 0; c < ncols; c++) {
        const ComplexPair u = rk[cols[c]];
        ri[cols[c]].re -= lr * u.re - li * u.im;
        ri[cols[c]].im -= lr * u.im + li * u.re;
      }
    }
  }
  return true;
}

// Forward and back substitution of the factors; x holds the right-hand side on entry.
KV_PLANNED_INDEXES_ONLY void Substitute(const NetworkModel& m, ComplexPair* const* a,
                                        ComplexPair* x) {
  for (int32_t k = 0; k < m.N; k++) {
    const ComplexPair xk = x[k];
    for (int32_t t = m.lower_begin[k]; t < m.lower_begin[k + 1]; t++) {
      const int32_t i = m.lower_rows[t];
      const ComplexPair l = a[i][k];
      x[i].re -= l.re * xk.re - l.im * xk.im;
      x[i].im -= l.re * xk.im + l.im * xk.re;
    }
  }
  for (int32_t k = m.N - 1; k >= 0; k--) {
    float re = x[k].re, im = x[k].im;
    const ComplexPair* rk = a[k];
    for (int32_t t = m.upper_begin[k]; t < m.upper_begin[k + 1]; t++) {
      const int32_t j = m.upper_cols[t];
      re -= rk[j].re * x[j].re - rk[j].im * x[j].im;
      im -= rk[j].re * x[j].im + rk[j].im * x[j].re;
    }
    const ComplexPair inv = g_pivot_inverse[k];
    x[k].re = re * inv.re - im * inv.im;
    x[k].im = re * inv.im + im * inv.re;
  }
}

// The passive branch voltages from the node voltages: lower-numbered net minus higher; a row
// outside 0..N-1 reads 0, as NodeVoltage reads it.
KV_PLANNED_INDEXES_ONLY void BranchVoltages(const NetworkModel& m, const ComplexPair* v2,
                                            ComplexPair* v3) {
  const int32_t n = m.N;
  for (int32_t j = 0; j < m.K; j++) {
    const PassiveBranch& b = m.passive[j];
    const int32_t p = b.row_plus, q = b.row_minus;
    const bool has_p = p >= 0 && p < n, has_q = q >= 0 && q < n;
    const float vp_re = has_p ? v2[p].re : 0.0f, vp_im = has_p ? v2[p].im : 0.0f;
    const float vq_re = has_q ? v2[q].re : 0.0f, vq_im = has_q ? v2[q].im : 0.0f;
    v3[j].re = vp_re - vq_re;
    v3[j].im = vp_im - vq_im;
  }
}

// The currents of the shorted parts, which the merged rows do not give: every other element's
// current out of each net, then the walk from the leaves, where a short carries what the rest
// of its net sends on.
void ShortCurrents(const NetworkModel& m, SolverWorkspaceStore& ws, float f, int32_t bin) {
  ComplexPair out[kSolverRows];
  for (int32_t n = 0; n < m.node_count; n++) out[n] = {0.0f, 0.0f};
  auto add = [&](int32_t net, ComplexPair i, float sign) {
    if (net >= 0) AddTo(out[net], sign * i.re, sign * i.im);
  };
  for (int32_t j = 0; j < m.K; j++) {
    const PassiveBranch& b = m.passive[j];
    if (b.shorted) continue;
    add(b.net_plus, ws.V4[j], 1.0f);
    add(b.net_minus, ws.V4[j], -1.0f);
  }
  const bool reference = m.variant.source == NetworkSource::Reference;
  for (int32_t s = 0; s < m.source_count; s++) {
    const SourceElement& e = m.sources[s];
    const float gin = static_cast<float>(1.0 / (e.params[1] * kMegohm));
    const float gout = static_cast<float>(1.0 / e.params[2]);
    ComplexPair driven = NodeVoltage(e.output_row);
    for (int32_t k = 0; k < e.input_count; k++) {
      const ComplexPair v = NodeVoltage(e.input_rows[k]);
      add(e.input_nets[k], {gin * v.re, gin * v.im}, 1.0f);
      const ComplexPair c = Coupling(e, k, f, bin, reference, m.variant.super_coupling);
      driven.re -= c.re * v.re - c.im * v.im;
      driven.im -= c.re * v.im + c.im * v.re;
    }
    add(e.output_net, {gout * driven.re, gout * driven.im}, 1.0f);
  }
  if (m.input_element >= 0) {
    const float gs = static_cast<float>(1.0 / m.variant.source_resistance);
    const ComplexPair v = NodeVoltage(m.input_row);
    add(m.input_net, {gs * (v.re - ws.F[m.L - 1]), gs * v.im}, 1.0f);
  }
  for (int32_t k = 0; k < m.K; k++)
    if (m.passive[k].shorted) ws.V4[k] = {0.0f, 0.0f};
  for (int32_t k = 0; k < m.short_step_count; k++) {
    const ShortStep& step = m.short_steps[k];
    const ComplexPair sent = out[step.net];  // leaves `net` through the short toward `toward`
    const float sign = m.passive[step.branch].net_plus == step.net ? -1.0f : 1.0f;
    ws.V4[step.branch] = {sign * sent.re, sign * sent.im};
    AddTo(out[step.toward], sent.re, sent.im);
  }
}

}  // namespace

Admittance PassiveAdmittance(int32_t type, const float* params, double f_hz,
                             const DriverRecord* driver, int32_t bin) {
  return Evaluate(Prepare(kDoubleTable, type, params), f_hz, driver, bin);
}

Admittance PassiveAdmittanceSingle(int32_t type, const float* params, float f_hz,
                                   const DriverRecord* driver, int32_t bin) {
  return Evaluate(Prepare(kFloatTable, type, params), f_hz, driver, bin);
}

int32_t SolveNetworkAtPoints(float f_hz, CurveLookUp points) {
  const NetworkModel& m = ActiveNetwork;
  SolverWorkspaceStore& ws = SolverWorkspace;
  ClearPlannedEntries(m, ws.C3, ws.V6);
  if (!StampSources(m, ws, f_hz, points.transfer_point)) return kBinSourceBlockFailure;
  if (m.floating) return kBinNodalFailure;
  PrepareBranches(m);
  StampPassive(m, ws, f_hz, points.driver_point);
  if (!Factor(m, ws.C3)) return kBinNodalFailure;
  std::memcpy(static_cast<void*>(ws.V2), ws.V6, sizeof(ComplexPair) * static_cast<size_t>(m.N));
  Substitute(m, ws.C3, ws.V2);
  BranchVoltages(m, ws.V2, ws.V3);
  if (m.variant.branch_currents) {
    for (int32_t j = 0; j < m.K; j++) {
      const ComplexPair y = ws.C4[j][j], v = ws.V3[j];
      ws.V4[j] = {ws.V5[j].re + (y.re * v.re - y.im * v.im),
                  ws.V5[j].im + (y.re * v.im + y.im * v.re)};
    }
    if (m.short_step_count > 0) ShortCurrents(m, ws, f_hz, points.transfer_point);
  }
  return kBinSolved;
}

int32_t SolveNetworkAtFrequency(int32_t bin, float f_hz) {
  return SolveNetworkAtPoints(f_hz, {bin, bin});
}

CurveLookUp OffGridLookUp(float f_hz) {
  const float* begin = FrequencyGrid;
  const float* end = begin + kGridPoints;
  const int32_t above = static_cast<int32_t>(std::upper_bound(begin, end, f_hz) - begin);
  const int32_t at_or_above = static_cast<int32_t>(std::lower_bound(begin, end - 1, f_hz) - begin);
  return {std::min(above, kGridPoints - 1), at_or_above};
}

CurveLookUp NextOffGridLookUp(CurveLookUp from, float f_hz) {
  while (from.driver_point < kGridPoints - 1 && !(FrequencyGrid[from.driver_point] > f_hz))
    from.driver_point++;
  while (from.transfer_point < kGridPoints - 1 && FrequencyGrid[from.transfer_point] < f_hz)
    from.transfer_point++;
  return from;
}

int32_t MagnitudeOnlySuperElements() {
  const NetworkModel& m = ActiveNetwork;
  if (m.variant.source == NetworkSource::Reference) return 0;
  int32_t count = 0;
  for (int32_t s = 0; s < m.source_count; s++)
    if (m.sources[s].type == kCadSuperComponent &&
        SuperElementByMagnitude(m.sources[s].mode_params, m.variant.super_coupling))
      count++;
  return count;
}

int32_t SolveNetworkAtBin(int32_t bin) {
  return SolveNetworkAtFrequency(bin, FrequencyGrid[bin]);
}

ComplexPair NodeVoltage(int32_t row) {
  if (row < 0 || row >= ActiveNetwork.N) return {0.0f, 0.0f};
  return SolverWorkspace.V2[row];
}

ComplexPair TraceSum() {
  ComplexPair sum{0.0f, 0.0f};
  for (const TraceNodeEntry& t : TraceNodeTable) {
    const ComplexPair v = NodeVoltage(t.row);
    sum.re += t.sign * v.re;
    sum.im += t.sign * v.im;
  }
  return sum;
}

ComplexPair TracePairVoltage(int32_t trace) {
  const TraceNodeEntry& from = TraceNodeTable[2 * trace];
  const TraceNodeEntry& to = TraceNodeTable[2 * trace + 1];
  const ComplexPair a = NodeVoltage(from.row), b = NodeVoltage(to.row);
  return {from.sign * a.re + to.sign * b.re, from.sign * a.im + to.sign * b.im};
}

void ShowSingularNetworkWarning(int32_t bin_result, plat::Hwnd owner, int32_t nodal_suffix) {
  if (bin_result == kBinSolved) return;
  WarnUser(owner, bin_result == kBinSourceBlockFailure
                      ? std::string("Please reconnect network differently 0")
                      : "Please reconnect network differently " + std::to_string(nodal_suffix));
}

}  // namespace kv
