// The plans under ComplexFft: one per size, direction and alignment class,
// kept for the program's life. A plan comes at once from the measured wisdom
// or, failing that, by FFTW_ESTIMATE; while plan measurement is on, a
// background thread then measures the plan of each size and direction that is
// used (FFTW_MEASURE, on its own buffers), swaps it in for later calls and
// saves the wisdom to the working folder, where the next start reads it. The
// plans are measured in the order they are first used, pass by pass: what was
// asked for while a pass ran comes next, the largest size first.
//
// Thread context: FFTW's planner is not thread-safe, so every planner call
// (import, export, plan, destroy) runs under one planner lock. No transform
// waits for a measurement: before its first measurement the background thread
// fills every empty slot up to kFftMaxFloats, so a transform of those sizes
// never needs the planner while a measurement holds it.
#pragma once

#include <cstdint>
#include <vector>

struct fftwf_plan_s;

namespace kv {

// FFTW wisdom of the transforms planned with FFTW_MEASURE or
// more: written here by the background measurement (or by
// scripts/fft-wisdom.sh) and read by StartFftPlanMeasurement; without that
// start, the first plan of the process reads it from the current folder.
constexpr char kFftWisdomFile[] = "fftwf.wisdom";

// The plan for an in-place transform of `points` points (a power of two, at
// least 2) in the given direction on arrays of `a`'s alignment class. The
// first call of a slot makes the plan (from wisdom, else estimated; neither
// reads nor writes `a`); later calls take a lock-free path that neither
// allocates nor waits, and the first of them on an estimated plan asks for
// its measurement while measurement is on. Null for any other `points`.
fftwf_plan_s* FftPlanFor(int32_t points, bool inverse, const float* a);

// The same for a real transform of `points` reals (a power of two, at least
// 2) from `in` to another array `out`: forward takes the reals to the
// points / 2 + 1 complex values of the half spectrum, inverse takes them back
// (both unscaled). The alignment class is that of the two arrays together.
// Kept, measured and saved like the complex plans; null for any other `points`.
fftwf_plan_s* RealFftPlanFor(int32_t points, bool inverse, const float* in, const float* out);

// Reads `folder`'s kFftWisdomFile (folder ends in "/"; a damaged or foreign
// file is ignored and later replaced) and starts the background measurement.
// Does nothing while it is running already.
void StartFftPlanMeasurement(const char* folder);

// Stops the background measurement: a measurement in progress is finished
// (at most a few seconds at the largest size) and its wisdom saved. Plans
// stay valid; transforms go on, on the plans they have.
void StopFftPlanMeasurement();

// The program's end: stops the background measurement unless a measurement is
// in progress, which FFTW cannot cut short. True: the thread has stopped (it
// was waiting, or between plans). False: it is still measuring, holding only
// its own buffer and the planner; a process that ends now loses that one
// plan's wisdom, which the next start measures again.
bool StopFftPlanMeasurementIfIdle();

struct FftPlanStatus {
  int32_t measured = 0;      // plans measured and swapped in since the start (or reset)
  int32_t waiting = 0;       // plans asked for and not yet measured
  bool measuring = false;    // a measurement holds the planner now
  int32_t saveFailures = 0;  // wisdom saves that failed (the old file stays)
};
FftPlanStatus GetFftPlanStatus();

// Whether the slot `a` would use for `points` and the direction holds its
// final plan (measured, from wisdom, or beyond the measured range).
bool FftPlanMeasured(int32_t points, bool inverse, const float* a);

// Tests and benchmarks: stops the measurement, destroys every plan, forgets
// all wisdom, so the next use behaves as in a fresh process. No transform
// may run meanwhile.
void ResetFftPlansForTest();

// Tests: while set, the next measurement waits, holding the planner lock,
// before it measures (so a test can check that transforms do not wait).
void HoldFftMeasurementForTest(bool hold);

// Tests: the plans measured since the last reset, in order (points, negative
// for an inverse transform).
std::vector<int32_t> FftMeasurementOrderForTest();

}  // namespace kv
