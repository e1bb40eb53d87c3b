// Test support for the crossover solver: a fixture that owns the global store and a cleared
// schematic on a known frequency grid, helpers that place elements and traces, and an
// independent reference: a small double-precision modified nodal analysis (ideal source with
// its series resistance, ideal controlled sources with their input and output resistances,
// partial pivoting) that the tests build themselves from closed-form element impedances.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "numerics/constants.h"
#include "store/cad_store.h"
#include "records/circuit_image.h"
#include "records/record_text.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"

namespace kv::solver_test {

using Cd = std::complex<double>;

// The system's angular-frequency convention for L and C: omega = 2 pi x f.
constexpr double kOmegaPerHz = kv::kExactTwoPi;
constexpr double kPi = 3.14159265358979323846;

// ---- Schematic helpers --------------------------------------------------------------------
inline int32_t AddElement(int32_t type, int32_t node1, int32_t node2,
                          std::initializer_list<std::pair<int32_t, float>> params = {},
                          int32_t node3 = -1) {
  const int32_t i = CadElementCount++;
  CadElementRecord& e = *CadElements[i];
  e.type = type;
  e.node1 = node1;
  e.node2 = node2;
  e.node3 = node3;
  for (const auto& [index, value] : params) CadValueRecords[i]->parameters[index] = value;
  CadNodeCount = std::max({CadNodeCount, node1 + 1, node2 + 1, node3 + 1});
  return i;
}
inline int32_t AddR(int32_t a, int32_t b, float r) {
  return AddElement(kCadResistorV, a, b, {{0, r}});
}
inline int32_t AddC(int32_t a, int32_t b, float c_uf) {
  return AddElement(kCadCapacitorV, a, b, {{2, c_uf}});
}
inline int32_t AddRL(int32_t a, int32_t b, float r, float l_mh) {
  return AddElement(kCadSeriesLRV, a, b, {{0, r}, {1, l_mh}});
}
inline int32_t AddInput(int32_t net) {
  return AddElement(kCadInput, -1, net);
}
inline int32_t AddGround(int32_t net) {
  return AddElement(kCadGround, net, -1);
}

// Trace p with its "from" and "to" texts, switched on.
inline void SetTrace(int32_t p, const char* from, const char* to = "*") {
  CopyFieldText(SystemDriverSlots.node_texts[2 * p], from);
  CopyFieldText(SystemDriverSlots.node_texts[2 * p + 1], to);
  SystemDriverSlots.on_flags[p] = 1;
}

// ---- Reference: modified nodal analysis ---------------------------------------------------
// Nets are numbered as in the schematic; net 0 is ground unless stated. Unknowns: the net
// voltages (ground excluded) and one current per ideal voltage source.
struct Reference {
  struct Branch {
    int a, b;
    Cd y;
  };
  struct Vcvs {  // v(out_internal) = sum gain_k v(in_k); Rout from out_internal to out
    int out;
    std::vector<std::pair<int, Cd>> inputs;
    double rout;
  };
  int nets = 0;
  std::vector<int> grounds{0};
  std::vector<Branch> branches;
  std::vector<Vcvs> sources;
  int input = -1;
  double rs = 0.001;
  double e = 1.0;

  void Admittance(int a, int b, Cd y) { branches.push_back({a, b, y}); }
  void Impedance(int a, int b, Cd z) { branches.push_back({a, b, 1.0 / z}); }
  void Amplifier(int out, std::vector<std::pair<int, Cd>> inputs, double rin, double rout) {
    for (auto& in : inputs) Impedance(in.first, 0, rin);
    sources.push_back({out, std::move(inputs), rout});
  }

  // Voltages of all nets (ground nets 0).
  std::vector<Cd> Solve() const {
    // Extra internal nets: the source's ideal node, each controlled source's ideal node.
    const int extra = 1 + static_cast<int>(sources.size());
    const int total_nets = nets + extra;
    std::vector<int> index(total_nets, -1);
    int unknowns = 0;
    for (int n = 0; n < total_nets; n++)
      if (std::find(grounds.begin(), grounds.end(), n) == grounds.end()) index[n] = unknowns++;
    const int vsrc = 1 + static_cast<int>(sources.size());
    const int size = unknowns + vsrc;
    std::vector<std::vector<Cd>> m(size, std::vector<Cd>(size + 1, 0.0));
    auto stamp = [&](int a, int b, Cd y) {
      const int ia = index[a], ib = index[b];
      if (ia >= 0) m[ia][ia] += y;
      if (ib >= 0) m[ib][ib] += y;
      if (ia >= 0 && ib >= 0) {
        m[ia][ib] -= y;
        m[ib][ia] -= y;
      }
    };
    for (const Branch& br : branches) stamp(br.a, br.b, br.y);
    // Ideal source E at net `nets`, Rs to the input net.
    const int src_net = nets;
    stamp(src_net, input, 1.0 / rs);
    int row = unknowns;
    m[index[src_net]][row] += 1.0;
    m[row][index[src_net]] += 1.0;
    m[row][size] = e;
    row++;
    for (size_t s = 0; s < sources.size(); s++, row++) {
      const int ideal = nets + 1 + static_cast<int>(s);
      stamp(ideal, sources[s].out, 1.0 / sources[s].rout);
      m[index[ideal]][row] += 1.0;
      m[row][index[ideal]] += 1.0;
      for (const auto& [in, gain] : sources[s].inputs)
        if (index[in] >= 0) m[row][index[in]] -= gain;
    }
    for (int k = 0; k < size; k++) {
      int pivot = k;
      for (int i = k + 1; i < size; i++)
        if (std::abs(m[i][k]) > std::abs(m[pivot][k])) pivot = i;
      std::swap(m[k], m[pivot]);
      for (int i = k + 1; i < size; i++) {
        const Cd l = m[i][k] / m[k][k];
        for (int j = k; j <= size; j++) m[i][j] -= l * m[k][j];
      }
    }
    std::vector<Cd> x(size);
    for (int k = size - 1; k >= 0; k--) {
      Cd acc = m[k][size];
      for (int j = k + 1; j < size; j++) acc -= m[k][j] * x[j];
      x[k] = acc / m[k][k];
    }
    std::vector<Cd> v(nets, 0.0);
    for (int n = 0; n < nets; n++)
      if (index[n] >= 0) v[n] = x[index[n]];
    return v;
  }
};

// Closed-form element impedances in the system's units (ohm, mH, uF).
inline Cd ZL(double f, double l_mh) {
  return Cd(0.0, kOmegaPerHz * f * l_mh * 1e-3);
}
inline Cd ZC(double f, double c_uf) {
  return 1.0 / Cd(0.0, kOmegaPerHz * f * c_uf * 1e-6);
}

inline double Db(Cd h) {
  return 20.0 * std::log10(std::abs(h));
}
inline double Degrees(Cd h) {
  return std::arg(h) * 180.0 / kPi;
}
// The wrapped phase difference in degrees.
inline double PhaseDifference(Cd a, Cd b) {
  return std::abs(Degrees(a / b));
}

// ---- Fixture ------------------------------------------------------------------------------
// A log grid of 750 points from 10 Hz to 40 kHz.
inline void SetTestGrid() {
  for (int32_t i = 0; i < kGridPoints; i++)
    FrequencyGrid[i] = static_cast<float>(10.0 * std::pow(4000.0, i / 749.0));
}

class SolverTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(AllocateGlobalBuffers(), 0);
    ASSERT_EQ(AllocateOptimizerBuffers(), 0);
  }
  static void TearDownTestSuite() {
    FreeOptimizerBuffers();
    FreeGlobalBuffers();
  }
  void SetUp() override {
    ClearCad();
    CadNodeCount = 0;
    SetTestGrid();
    plat::ClearMessageBoxRecord();
  }
  static std::vector<std::string> Messages() {
    return plat::ShownMessageTexts();
  }
};

}  // namespace kv::solver_test
