// What a sweep of the listening point changes and puts back on every way out:
// the listening angles and distance, the sphere flag, the microphone point
// and, in the off-axis modes, the drivers divided by the diffraction at the
// listening point. The polar sets, the power sweeps, the front-baffle polar
// and the balloon all sweep under one.
#pragma once

#include <cstdint>

#include "records/driver_record.h"

namespace kv {

class ListeningSweepGuard {
 public:
  // Divides the drivers when `divideDrivers`; sets the sphere flag to 1 for
  // the sweep when `spherical` (it is put back as it was, not to 0).
  explicit ListeningSweepGuard(bool divideDrivers, bool spherical = false);
  ~ListeningSweepGuard();
  ListeningSweepGuard(const ListeningSweepGuard&) = delete;
  ListeningSweepGuard& operator=(const ListeningSweepGuard&) = delete;

  // Puts the listening point back (angles, distance, sphere flag, microphone
  // point) and keeps the drivers divided: the solve at the listening point
  // after a sweep.
  void RestorePoint() const;

 private:
  int32_t vertical_, horizontal_, distance_, sphere_;
  BafflePointBlock mic_;
  bool divided_;
};

// Whether the plot mode divides the drivers by their diffraction (the off-axis modes).
bool SweepDividesDrivers();

}  // namespace kv
