// What the crossover benchmarks share: the global store allocated with a cleared schematic on
// a logarithmic 20 Hz .. 20 kHz grid, the three drivers' impedances (Re with a voice-coil
// inductance Le), and an element placer by nets and R, L (mH), C (uF) values.
#pragma once

#include <algorithm>
#include <cmath>

#include "numerics/constants.h"
#include "store/cad_store.h"
#include "crossover/solver/cad_plot_settings.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"

namespace kv::bench_network {

// Places an element of `type` from net a to net b with its R, L and C values (state normal).
inline int32_t Add(int32_t type, int32_t a, int32_t b, float r = 0, float l = 0, float c = 0) {
  const int32_t i = CadElementCount++;
  CadElements[i]->type = type;
  CadElements[i]->node1 = a;
  CadElements[i]->node2 = b;
  float* p = CadValueRecords[i]->parameters;
  p[0] = r;
  p[1] = l;
  p[2] = c;
  p[14] = 0;
  CadNodeCount = std::max({CadNodeCount, a + 1, b + 1});
  return i;
}

// The impedance Re + j omega Le of a driver record at every grid point.
inline void FillDriverImpedance(DriverRecord& d, double re, double le_mh) {
  for (int32_t i = 0; i < kGridPoints; i++) {
    d.curves.impedance_real[i] = static_cast<float>(re);
    d.curves.impedance_imag[i] =
        static_cast<float>(kv::kExactTwoPi * FrequencyGrid[i] * le_mh * 1e-3);
  }
}

// The store allocated, the schematic cleared, the grid laid out and the woofer (slot 0),
// midrange (slot 2) and tweeter (slot 3) impedances filled.
inline void StartThreeWayStore() {
  AllocateGlobalBuffers();
  ClearCad();
  for (int32_t i = 0; i < kGridPoints; i++)
    FrequencyGrid[i] = static_cast<float>(20.0 * std::pow(1000.0, i / 749.0));
  FillDriverImpedance(*DriverSlotRecords[0], 5.6, 1.2);
  FillDriverImpedance(*DriverSlotRecords[2], 6.2, 0.4);
  FillDriverImpedance(*DriverSlotRecords[3], 4.8, 0.05);
}

// Traces 1..count on the nodes `from` (to "*"), switched on with the driver `kinds` and the
// on-axis polar index.
inline void SetDriverTraces(const char* const* from, const int32_t* kinds, int32_t count) {
  for (int32_t t = 0; t < count; t++) {
    CopyFieldText(SystemDriverSlots.node_texts[2 * t], from[t]);
    CopyFieldText(SystemDriverSlots.node_texts[2 * t + 1], "*");
    SystemDriverSlots.on_flags[t] = 1;
    SystemDriverSlots.driver_kinds[t] = kinds[t];
    SystemDriverSlots.polar_angle_indexes[t] = 37;
  }
}

// The 3-way with its three driver elements (woofer kind 1, midrange 3, tweeter 4) and traces
// 1..3 on the drivers' nodes, switched on with those kinds and the on-axis polar index.
inline void PlaceThreeWayWithDrivers() {
  Add(kCadInput, -1, 1);
  Add(kCadGround, 0, -1);
  // Woofer: fourth-order low-pass, Zobel, driver.
  Add(kCadSeriesLRV, 1, 2, 0.2f, 2.2f);
  Add(kCadCapacitorV, 2, 0, 0, 0, 22.0f);
  Add(kCadSeriesLRV, 2, 3, 0.15f, 1.0f);
  Add(kCadCapacitorV, 3, 0, 0, 0, 10.0f);
  Add(kCadSeriesRCV, 3, 0, 5.6f, 0, 33.0f);
  CadElements[Add(kCadDriver, 3, 0)]->driver_kind = 1;
  // Midrange: second-order band-pass, L-pad, notch, driver.
  Add(kCadCapacitorH, 1, 4, 0, 0, 33.0f);
  Add(kCadSeriesLRV, 4, 0, 0.3f, 1.8f);
  Add(kCadSeriesLRH, 4, 5, 0.2f, 0.6f);
  Add(kCadCapacitorV, 5, 0, 0, 0, 6.8f);
  Add(kCadResistorH, 5, 6, 2.2f);
  Add(kCadResistorV, 6, 0, 15.0f);
  Add(kCadSeriesLRCV, 6, 0, 3.0f, 0.5f, 47.0f);
  CadElements[Add(kCadDriver, 6, 0)]->driver_kind = 3;
  // Tweeter: third-order high-pass, L-pad, Zobel, driver.
  Add(kCadCapacitorH, 1, 7, 0, 0, 6.8f);
  Add(kCadSeriesLRV, 7, 0, 0.1f, 0.25f);
  Add(kCadCapacitorH, 7, 8, 0, 0, 10.0f);
  Add(kCadResistorH, 8, 9, 3.3f);
  Add(kCadResistorV, 9, 0, 6.8f);
  Add(kCadSeriesRCV, 9, 0, 4.7f, 0, 2.7f);
  CadElements[Add(kCadDriver, 9, 0)]->driver_kind = 4;
  const char* from[3] = {"3", "6", "9"};
  const int32_t kinds[3] = {1, 3, 4};
  SetDriverTraces(from, kinds, 3);
}

// A driver's second-order high-pass response at fs, polar slots that narrow with frequency and
// an efficiency of 88 dB.
inline void FillDriverResponse(DriverRecord& d, double fs) {
  for (int32_t i = 0; i < kGridPoints; i++) {
    const double f = FrequencyGrid[i];
    const double x = f / fs;
    d.curves.spl_real[i] = static_cast<float>(x * x / (1.0 + x * x));
    d.curves.spl_imag[i] = static_cast<float>(x / (1.0 + x * x));
    for (int32_t q = 0; q < kPolarAngles; q++) {
      CadValueRecord& slot = d.circuit.schematic.values[kPolarHorizontalBase + q];
      slot.transfer_real[i] = static_cast<float>(-std::abs(q - 18) * f * 1e-4);
      slot.transfer_imag[i] = static_cast<float>(-std::abs(q - 18) * 2.0);
    }
  }
  CopyFieldText(d.parameters.efficiency, "88");
  d.spl_complex_valid = 1;
}

// Once per program: the store, the 3-way with its drivers' impedances and responses, and the
// plot history off.
inline void SetUpThreeWayWithResponses() {
  static bool done = false;
  if (done) return;
  done = true;
  StartThreeWayStore();
  FillDriverResponse(*DriverSlotRecords[0], 35.0);
  FillDriverResponse(*DriverSlotRecords[2], 300.0);
  FillDriverResponse(*DriverSlotRecords[3], 1200.0);
  PlaceThreeWayWithDrivers();
  PlotControlOptions.disable_history = 1;
}

}  // namespace kv::bench_network
