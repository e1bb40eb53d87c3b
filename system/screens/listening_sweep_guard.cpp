/*
 * Keeps the listening angles, distance, sphere flag and microphone point for the length of a sweep
 * and puts them back on destruction, with the listening geometry applied to the drivers in between
 * when asked.
 */
#include "system/screens/listening_sweep_guard.h"

#include "baffle/baffle_edges.h"
#include "baffle/diffraction_options.h"
#include "baffle/front_panel_state.h"
#include "crossover/solver/cad_plot_settings.h"
#include "store/global_store.h"
#include "system/solver/listening_factors.h"

namespace kv {

ListeningSweepGuard::ListeningSweepGuard(bool divideDrivers, bool spherical)
    : vertical_(ListeningVertical()),
      horizontal_(ListeningHorizontal()),
      distance_(ListeningDistanceMm()),
      sphere_(ListeningSphericalFlag),
      mic_(BaffleRecord->points[kBaffleMicPoint]),
      divided_(divideDrivers) {
  if (divided_) ApplyListeningGeometryToDrivers(1);
  if (spherical) ListeningSphericalFlag = 1;
}

ListeningSweepGuard::~ListeningSweepGuard() {
  // The point and the flag go back first, so the call with 0 finds the same values as the
  // constructor's call with 1 did.
  RestorePoint();
  if (divided_) ApplyListeningGeometryToDrivers(0);
}

void ListeningSweepGuard::RestorePoint() const {
  ListeningVertical() = vertical_;
  ListeningHorizontal() = horizontal_;
  ListeningDistanceMm() = distance_;
  ListeningSphericalFlag = sphere_;
  BaffleRecord->points[kBaffleMicPoint] = mic_;
}

bool SweepDividesDrivers() {
  return ResponsePlotMode == kPlotOffAxisDiffraction || ResponsePlotMode == kPlotOffAxisFiltered;
}

}  // namespace kv
