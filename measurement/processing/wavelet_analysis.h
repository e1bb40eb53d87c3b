// The wavelet analysis of the decay page: the correlation of the source with
// Gaussian-windowed sines at every grid frequency and 600 time positions,
// computed by four worker threads (worker n the columns n, n + 4, ...), into
// the wavelet map (600 rows of 757 floats; entry 750 the row's flag).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace kv {

constexpr int32_t kWaveletWorkers = 4;
constexpr int32_t kWaveletMapRows = 600;
constexpr int32_t kWaveletSourceSamples = 268000;

// One run's read-only inputs, shared by the four workers.
struct WaveletJob {
  std::vector<float> samples;  // the shifted source X; zero past the copied samples
  int32_t n = 65536;           // N, samples searched for the wavelet's length
  double rate = 48000.0;       // fs
  double fMax = 24000.0;
  int32_t step = 1;            // a, samples between rows
  bool constantQ = true;
  double scale = 1.0;          // constant-Q: sigma = scale / f
  double widthMs = 1.0;        // constant width: sigma = width x 0.000125 s
  bool complex = true;         // E^2 + D^2, else |E|
  std::array<float, 750> grid{};
};

// Builds the job: the source S shifted by d samples (X[d + n] = S[n] for
// d >= 0, X[n] = S[n - d] for d < 0, n < N), sized for the largest span a
// column reads (600 a + N samples) and zero beyond.
WaveletJob MakeWaveletJob(const std::vector<float>& source, int32_t n, int32_t shift);

// The Gaussian's sigma in seconds for grid frequency f.
double WaveletSigma(const WaveletJob& job, double f);
// The wavelet's half length: the first j < N with exp(-(j/fs)^2 / (2 sigma^2))
// < 0.002, or `previous` when none.
int32_t WaveletLength(const WaveletJob& job, double sigma, int32_t previous);

// Computes column i (rows 0..599) unless f[i] > fMax; before each row checks
// `running` and returns false as soon as it reads 0. `count` carries the
// wavelet length from the worker's previous column.
bool ComputeWaveletColumn(const WaveletJob& job, int32_t i, float* const* map,
                          const std::atomic<int32_t>& running, int32_t& count);

// The four workers' flags (1 run, 0 stop; worker n owns flag n), the column
// worker 3 is on, and the threads.
struct WaveletWorkerControl {
  std::array<std::atomic<int32_t>, kWaveletWorkers> running{};
  std::atomic<int32_t> progress{0};
  std::array<std::thread, kWaveletWorkers> threads;
};
extern WaveletWorkerControl WaveletWorkers;

// Test hook: when set and returning false for worker n, that worker's thread
// is treated as failing to start.
extern bool (*WaveletThreadStartHook)(int32_t worker);
// Test hook: when set, called by worker n on its own thread before each of its columns.
extern void (*WaveletColumnHook)(int32_t worker, int32_t column);

// Sets the flags and starts the four workers on `job` (which must outlive
// them) and `map`. A worker whose thread cannot be started has its flag
// cleared; returns the number of such workers.
int32_t StartWaveletWorkers(const WaveletJob& job, float* const* map);
// True while any flag is 1.
bool WaveletWorkersRunning();
// Clears the flags; each worker ends after its current row.
void StopWaveletWorkers();
// Waits for every started worker to end.
void JoinWaveletWorkers();
// The whole map on the calling thread, column by column (the reference the
// four workers must match).
void ComputeWaveletMapOneThread(const WaveletJob& job, float* const* map);

}  // namespace kv
