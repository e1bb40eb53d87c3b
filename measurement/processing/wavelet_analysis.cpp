/*
 * Correlates a signal with Gaussian-windowed cosines and sines to fill a time-frequency map. The
 * job is built first and only read afterwards; each worker takes every fourth column, tabulates
 * the wavelet for that frequency and moves it along the rows. Workers write separate columns, so
 * the map needs no lock. Stopping merely clears flags, so the job and the map must stay alive
 * until the join returns.
 */
#include "measurement/processing/wavelet_analysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <system_error>

namespace kv {

WaveletWorkerControl WaveletWorkers;
bool (*WaveletThreadStartHook)(int32_t worker) = nullptr;
void (*WaveletColumnHook)(int32_t worker, int32_t column) = nullptr;

namespace {

// Each worker's wavelet tables, reused from column to column.
struct WaveletTables {
  std::vector<double> even, odd;  // g cos A and g sin A for m < count
};

}  // namespace

WaveletJob MakeWaveletJob(const std::vector<float>& source, int32_t n, int32_t shift) {
  WaveletJob job;
  job.n = n;
  // Rows reach 599 a + count - 1 with count < N; a is at most 100.
  const size_t size = size_t(600 * 100) + size_t(n) + size_t(std::abs(shift)) + 1;
  job.samples.assign(size, 0.0f);
  for (int64_t i = 0; i < n; ++i) {
    // A shift of 3 puts source[0] at samples[3] with zeros before it; a shift of -3 puts source[3]
    // at samples[0].
    const int64_t to = shift >= 0 ? shift + i : i;
    const int64_t from = shift >= 0 ? i : i - shift;
    if (from >= 0 && from < int64_t(source.size()) && to < int64_t(size))
      job.samples[size_t(to)] = source[size_t(from)];
  }
  return job;
}

double WaveletSigma(const WaveletJob& job, double f) {
  return job.constantQ ? job.scale / f : job.widthMs * 0.000125;
}

int32_t WaveletLength(const WaveletJob& job, double sigma, int32_t previous) {
  auto below = [&](int64_t j) {
    const double v = double(j) / job.rate;
    return std::exp(-(v * v) / (2.0 * sigma * sigma)) < 0.002;
  };
  // Near fs sigma sqrt(2 ln 500); step to the exact first j.
  int64_t j = int64_t(std::floor(job.rate * sigma * std::sqrt(2.0 * std::log(500.0))));
  j = std::clamp<int64_t>(j, 0, job.n);
  while (j > 0 && below(j - 1)) --j;
  while (j < job.n && !below(j)) ++j;
  // At a rate of 48000 and sigma 0.001 the estimate is 169, where the Gaussian is still just above
  // 0.002, so the scan ends at 170.
  return j < job.n ? int32_t(j) : previous;
}

bool ComputeWaveletColumn(const WaveletJob& job, int32_t i, float* const* map,
                          const std::atomic<int32_t>& running, int32_t& count) {
  const double t = job.grid[size_t(i)];
  const double sigma = WaveletSigma(job, t);
  count = WaveletLength(job, sigma, count);
  // Columns above fMax write nothing, but they have already updated count, which the worker's next
  // column may fall back on.
  const bool store = t <= job.fMax;
  thread_local WaveletTables tables;
  tables.even.resize(size_t(count));
  tables.odd.resize(size_t(count));
  for (int32_t m = 0; m < count; ++m) {
    const double v = m / job.rate;
    const double g = std::exp(-(v * v) / (2.0 * sigma * sigma));
    const double A = 2.0 * std::numbers::pi * t * v;
    // The rounding to float is part of the result: keeping full doubles would slightly change the
    // map.
    tables.even[size_t(m)] = double(float(g * std::cos(A)));
    tables.odd[size_t(m)] = double(float(g * std::sin(A)));
  }
  const float* X = job.samples.data();
  const double* R = tables.even.data();
  const double* I = tables.odd.data();
  for (int32_t k = 0; k < kWaveletMapRows; ++k) {
    if (running.load(std::memory_order_relaxed) == 0) return false;
    if (!store) continue;
    // The wavelet is centred on a k: its even part on both sides, its odd
    // part with the sign turned on the left; sample 0 only from the right.
    const int64_t centre = int64_t(job.step) * k;
    const float* right = X + centre;
    double E = 0.0, D = 0.0;
    for (int32_t m = 0; m < count; ++m) {
      E += R[m] * right[m];
      D += I[m] * right[m];
    }
    // Ends the left side at sample 1: with centre 20 and count 170, left is 19 and the last read
    // is X[1]. For row 0 left is -1 and the loop is skipped.
    const int64_t left = std::min<int64_t>(count - 1, centre - 1);
    for (int64_t m = 1; m <= left; ++m) {
      E += R[m] * right[-m];
      D -= I[m] * right[-m];
    }
    map[k][i] = job.complex ? float(E * E + D * D) : float(std::fabs(E));
  }
  return true;
}

namespace {

void RunWorker(int32_t n, const WaveletJob* job, float* const* map) {
  auto& control = WaveletWorkers;
  int32_t count = 1;
  for (int32_t i = n; i < 750; i += kWaveletWorkers) {
    if (n == kWaveletWorkers - 1) control.progress.store(i, std::memory_order_relaxed);
    if (WaveletColumnHook != nullptr) WaveletColumnHook(n, i);
    if (!ComputeWaveletColumn(*job, i, map, control.running[size_t(n)], count)) return;
  }
  // Comes after the worker's last map write, so whoever sees the flag drop at a normal end also
  // sees the finished columns.
  control.running[size_t(n)].store(0);
}

}  // namespace

int32_t StartWaveletWorkers(const WaveletJob& job, float* const* map) {
  // Assigning to a std::thread that is still joinable ends the program, so old threads are joined
  // first. This waits for a run in progress but does not stop it.
  JoinWaveletWorkers();
  auto& control = WaveletWorkers;
  control.progress.store(0);
  int32_t failed = 0;
  for (int32_t n = 0; n < kWaveletWorkers; ++n) {
    // Set before the thread exists, or the worker could read 0 at its first row and give up.
    control.running[size_t(n)].store(1);
    bool started = WaveletThreadStartHook == nullptr || WaveletThreadStartHook(n);
    if (started) {
      try {
        control.threads[size_t(n)] = std::thread(RunWorker, n, &job, map);
      } catch (const std::system_error&) {
        started = false;
      }
    }
    if (!started) {
      // Otherwise the running check would stay true for a worker that never began. Its columns
      // keep whatever the map held.
      control.running[size_t(n)].store(0);
      ++failed;
    }
  }
  return failed;
}

bool WaveletWorkersRunning() {
  for (const auto& flag : WaveletWorkers.running)
    if (flag.load() != 0) return true;
  return false;
}

void StopWaveletWorkers() {
  for (auto& flag : WaveletWorkers.running) flag.store(0);
}

void JoinWaveletWorkers() {
  for (auto& thread : WaveletWorkers.threads)
    if (thread.joinable()) thread.join();
}

void ComputeWaveletMapOneThread(const WaveletJob& job, float* const* map) {
  const std::atomic<int32_t> running{1};
  for (int32_t n = 0; n < kWaveletWorkers; ++n) {
    // Each stride starts with its own count of 1, as a worker does; a count shared by all columns
    // could carry a different length into a column that finds none.
    int32_t count = 1;
    for (int32_t i = n; i < 750; i += kWaveletWorkers)
      ComputeWaveletColumn(job, i, map, running, count);
  }
}

}  // namespace kv
