// The four wavelet workers as threads: their map equals a one-thread run bit
// for bit, a worker whose thread cannot start is reported and clears its
// flag, and stopped workers end after their current row, leaving the columns
// done so far. Built on the workers alone, so that scripts/tsan-wavelets.sh
// can run it under ThreadSanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>
#include <thread>
#include <vector>

#include "measurement/processing/wavelet_analysis.h"

namespace kv {
namespace {

constexpr double kThreadsFs = 48000.0;

struct ThreadsMap {
  ThreadsMap() : data(600 * 757, 0.0f), pointers(600) {
    for (int32_t r = 0; r < 600; ++r) pointers[size_t(r)] = &data[size_t(r) * 757];
  }
  float* const* rows() { return pointers.data(); }
  std::vector<float> data;
  std::vector<float*> pointers;
};

WaveletJob ThreadsJob(const std::vector<float>& source, int32_t shift, int32_t step, bool constantQ, double widthMs) {
  WaveletJob job = MakeWaveletJob(source, 16384, shift);
  job.rate = kThreadsFs;
  job.fMax = 24000.0;
  job.step = step;
  job.constantQ = constantQ;
  job.scale = 1.0;
  job.widthMs = widthMs;
  for (int32_t i = 0; i < 750; ++i) job.grid[size_t(i)] = float(20.0 * std::pow(1000.0, (i + 1) / 750.0));
  return job;
}

std::vector<float> Impulse() {
  std::vector<float> s(kWaveletSourceSamples, 0.0f);
  s[288] = 40000.0f;
  return s;
}

TEST(WaveletThreadsTest, FourWorkersEqualOneThreadBitForBit) {
  std::vector<float> source(kWaveletSourceSamples, 0.0f);
  for (int32_t t = 0; t < 3000; ++t)
    source[size_t(100 + t)] = float(1000.0 * std::exp(-t / 300.0) * std::sin(2 * std::numbers::pi * 3000.0 * t / kThreadsFs));
  const WaveletJob job = ThreadsJob(source, 48, 2, false, 2.0);
  ThreadsMap one, four;
  ComputeWaveletMapOneThread(job, one.rows());
  ASSERT_EQ(StartWaveletWorkers(job, four.rows()), 0);
  JoinWaveletWorkers();
  EXPECT_FALSE(WaveletWorkersRunning());
  EXPECT_EQ(std::memcmp(one.data.data(), four.data.data(), one.data.size() * sizeof(float)), 0);
  EXPECT_GT(*std::max_element(four.data.begin(), four.data.end()), 0.0f);
}

TEST(WaveletThreadsTest, AWorkerThatCannotStartIsReportedAndClearsItsFlag) {
  const WaveletJob job = ThreadsJob(Impulse(), 0, 1, false, 1.0);
  ThreadsMap map;
  WaveletThreadStartHook = [](int32_t worker) { return worker != 2; };
  EXPECT_EQ(StartWaveletWorkers(job, map.rows()), 1);
  EXPECT_EQ(WaveletWorkers.running[2].load(), 0);
  JoinWaveletWorkers();
  WaveletThreadStartHook = nullptr;
  EXPECT_FALSE(WaveletWorkersRunning());
  EXPECT_GT(map.rows()[288][701], 0.0f);  // worker 1's column
  EXPECT_EQ(map.rows()[288][702], 0.0f);  // worker 2's column stays empty
}

TEST(WaveletThreadsTest, StoppedWorkersLeaveThePartialMapAndEnd) {
  // Long constant-Q wavelets: the run takes long enough to stop it midway.
  // The stop comes when the last worker reaches its column 43, from that worker's own thread:
  // at the same point of the run however the threads are scheduled (a stop from the test's
  // thread once it saw the progress could come after the run's end on a loaded machine).
  const WaveletJob job = ThreadsJob(Impulse(), 0, 1, true, 1.0);
  ThreadsMap map;
  struct HookScope {
    HookScope() {
      WaveletColumnHook = [](int32_t worker, int32_t column) {
        if (worker == kWaveletWorkers - 1 && column >= 43) StopWaveletWorkers();
      };
    }
    ~HookScope() { WaveletColumnHook = nullptr; }
  } hook;
  ASSERT_EQ(StartWaveletWorkers(job, map.rows()), 0);
  JoinWaveletWorkers();
  EXPECT_FALSE(WaveletWorkersRunning());
  EXPECT_GT(map.rows()[288][3], 0.0f);    // done before the stop
  EXPECT_EQ(map.rows()[288][747], 0.0f);  // never reached
}

}  // namespace
}  // namespace kv
