// The 3-way the polar sweep benchmarks solve: the system drivers in slots 1, 3 and 4 (20, 10
// and 2.5 cm) at X = 25 cm and Y = 20, 45 and 65 cm of the default baffle, the listening point
// 2 m away with all delays on the sphere, the history off, the listening-point factors
// installed and the baffle prepared with N = 0. Once per program.
#pragma once

#include <cstdlib>

#include "baffle/baffle_edges.h"
#include "baffle/diffraction_options.h"
#include "baffle/diffraction_sums.h"
#include "baffle/front_panel_state.h"
#include "bench/crossover_network.h"
#include "bench/system_drivers.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/driver_spl_solve.h"
#include "records/record_text.h"
#include "store/global_store.h"
#include "system/solver/listening_factors.h"
#include "system/solver/system_history.h"

namespace kv::bench_network {

inline void SetUpThreeWaySweeps() {
  static bool done = false;
  if (done) return;
  done = true;
  StartSystemThreeWay();
  InstallDriverPathFactorHooks({ComputeDriverDirectResponse, ComputeDriverDiffractedResponse});
  const char* sizes[3] = {"20.0", "10.0", "2.5"};
  const int32_t kinds[3] = {1, 3, 4};
  const float y[3] = {200.0f, 450.0f, 650.0f};
  for (int32_t s = 0; s < 3; s++) {
    CopyFieldText(DriverSlotRecords[kinds[s] - 1]->parameters.diameter, sizes[s]);
    SlotPlacementOf(s)->x = 250.0f;
    SlotPlacementOf(s)->y = y[s];
  }
  ListeningDistanceMm() = 2000;
  AcousticDelayMode() = 1;
  ListeningSphericalFlag = 1;
  SetDefaultBaffleRecord();
  ResetDiffractionOptions();
  SetPistonSegments(0);
  if (PrepareBaffleEdges() != 0) std::abort();
  for (int32_t i = 0; i < kGridPoints; i++) DiffractionFrequencyTable[i] = FrequencyGrid[i];
}

}  // namespace kv::bench_network
