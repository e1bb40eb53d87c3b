// The bare library call a room sweep's point stands on, for the sweeps' benchmarks: the system
// matrix and the drives the point formed (RoomMatrices' complexMatrix and complexSource)
// copied out and solved by cgesv; one point of a sweep timed beside it, and a timed paint.
#pragma once

#include <benchmark/benchmark.h>

#include <lapacke.h>

#include <chrono>
#include <complex>
#include <cstdint>
#include <vector>

#include "bench/pair_timing.h"
#include "platform/draw.h"
#include "records/room_store.h"
#include "room/fem/fem_sweep.h"

namespace kvbench {

// The scratch of the call for order n.
struct RoomSweepBareSolve {
  explicit RoomSweepBareSolve(int32_t order)
      : n(order),
        a(static_cast<size_t>(order) * static_cast<size_t>(order)),
        b(static_cast<size_t>(order)),
        ipiv(static_cast<size_t>(order)) {}
  void operator()() {
    for (int32_t i = 0; i < n; ++i) {
      const kv::ComplexPair* row = kv::RoomMatrices.complexMatrix[i];
      for (int32_t j = 0; j < n; ++j) a[size_t(j) * size_t(n) + size_t(i)] = {row[j].re, row[j].im};
      b[size_t(i)] = {kv::RoomMatrices.complexSource[i].re, kv::RoomMatrices.complexSource[i].im};
    }
    LAPACKE_cgesv(LAPACK_COL_MAJOR, n, 1, reinterpret_cast<lapack_complex_float*>(a.data()), n,
                  ipiv.data(), reinterpret_cast<lapack_complex_float*>(b.data()), n);
    benchmark::DoNotOptimize(b[0]);
  }
  int32_t n;
  std::vector<std::complex<float>> a, b;
  std::vector<lapack_int> ipiv;
};

// Point 100 of `job` solved as the sweep solves it, beside the bare cgesv of its system; the
// order and `label` reported.
inline void TimeSweepPointBesideCgesv(benchmark::State& state, const kv::FemSweepJob& job,
                                      const char* label) {
  RoomSweepBareSolve bare(job.n);
  PairTiming timing;
  kv::RoomSweepPoint point;
  for (auto _ : state) {
    timing.Iteration(
        state, 1, [] {}, [&] { benchmark::DoNotOptimize(kv::SolveFemSweepPoint(job, 100, point)); },
        [&] { bare(); });
  }
  timing.Report(state);
  state.counters["nodes"] = double(job.n);
  state.SetLabel(label);
}

// Seconds `paint` takes to draw into `image`.
template <class Paint>
double TimedImagePaint(plat::Image& image, Paint paint) {
  auto dc = plat::MakeImageDc(image);
  const auto start = std::chrono::steady_clock::now();
  paint(*dc);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace kvbench
