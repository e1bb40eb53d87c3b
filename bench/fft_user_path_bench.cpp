// ComplexFft as a user meets it: the program started in a working folder
// without wisdom, so its plans are estimated until the background thread has
// measured them. Each run starts fresh (no plan, no wisdom, an empty folder)
// and times, beside a plan the library measured before the start (its wisdom
// then forgotten), on the same arrays:
//   first_*   the first call, which makes the estimated plan;
//   during_*  the calls while the measured plan is being made (median);
//   after_*   the calls after it has been swapped in (median);
//   swap_ms   from the first call to the swap, during_calls the calls between.
// The benchmark's own time is the first call's. Repetitions give medians over
// fresh starts; the machine's load at the start is reported as load_1min.
//
// BM_ScreenSizesReachParity: a screen's first calls of twelve plans (sizes and
// directions in the order a screen asks for them, the largest 262,144 points)
// made one after the other in a fresh start; counters: largest_swap_ms, from
// the first call of the largest plan to its measured plan swapped in;
// last_swap_ms, from the screen's first call to the last plan swapped in; library_measure_ms, the library's own FFTW_MEASURE
// planning of the largest plan alone (with no wisdom); ratio = largest_swap_ms
// / library_measure_ms (what the queue adds to that plan's own measurement).
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/fft_arrays.h"
#include "bench/pair_timing.h"
#include "numerics/fft.h"
#include "numerics/fft_plans.h"

namespace {

using kvbench::FftArrays;
using Clock = std::chrono::steady_clock;

constexpr int kAfterSamples = 40;
constexpr auto kMeasurementPatience = std::chrono::seconds(60);

double LoadAverage() {
  double load = -1;
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = -1;
    std::fclose(f);
  }
  return load;
}

// A new folder under /tmp for the plan cache's wisdom file, with its trailing "/"; "" when none
// can be made.
std::string TemporaryFolder(const char* stem) {
  std::string pattern = std::string("/tmp/") + stem + "_XXXXXX";
  if (!::mkdtemp(pattern.data())) return "";
  return pattern + "/";
}

void UserPath(benchmark::State& state, int32_t isgn) {
  FftArrays f(static_cast<int32_t>(state.range(0)));
  const int32_t n = 2 * f.points;
  const int sign = isgn < 0 ? FFTW_FORWARD : FFTW_BACKWARD;
  auto ours_batch = [&] {
    for (int32_t b = 0; b < f.batch; b++) kv::ComplexFft(n, isgn, f.Floats(b), nullptr, nullptr);
  };
  for (auto _ : state) {
    kv::ResetFftPlansForTest();
    fftwf_plan library = fftwf_plan_dft_1d(f.points, f.arrays[0], f.arrays[0], sign, FFTW_MEASURE);
    fftwf_forget_wisdom();
    auto library_batch = [&] {
      for (int32_t b = 0; b < f.batch; b++) fftwf_execute_dft(library, f.arrays[b], f.arrays[b]);
    };
    const std::string folder = TemporaryFolder("kv_fft_user_path");
    if (folder.empty()) {
      state.SkipWithError("no temporary folder");
      break;
    }
    state.counters["load_1min"] = LoadAverage();
    kv::StartFftPlanMeasurement(folder.c_str());

    // The first call alone, then the library's call on the same input.
    const auto start = Clock::now();
    kvbench::PairTiming first;
    const double t_first = first.Sample(
        1, [&] { f.Restore(); }, [&] { kv::ComplexFft(n, isgn, f.Floats(0), nullptr, nullptr); },
        [&] { fftwf_execute_dft(library, f.arrays[0], f.arrays[0]); });
    state.SetIterationTime(t_first);
    first.Report(state, "first_");

    kvbench::PairTiming during;
    while (kv::GetFftPlanStatus().measured == 0 && Clock::now() - start < kMeasurementPatience)
      during.Sample(f.batch, [&] { f.Restore(); }, ours_batch, library_batch);
    const double swap_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (kv::GetFftPlanStatus().measured == 0) state.SkipWithError("the plan was not measured in time");
    during.Report(state, "during_");
    state.counters["during_calls"] = static_cast<double>(during.Samples() * f.batch);
    state.counters["swap_ms"] = swap_ms;

    kvbench::PairTiming after;
    for (int i = 0; i < kAfterSamples; i++)
      after.Sample(f.batch, [&] { f.Restore(); }, ours_batch, library_batch);
    after.Report(state, "after_");

    kv::StopFftPlanMeasurement();
    fftwf_destroy_plan(library);
    std::filesystem::remove_all(folder);
  }
  kv::ResetFftPlansForTest();
}

void BM_UserPathForward(benchmark::State& state) {
  UserPath(state, -1);
}
void BM_UserPathInverse(benchmark::State& state) {
  UserPath(state, 1);
}

void SizesFftUserPath(benchmark::internal::Benchmark* b) {
  for (int64_t p : {256, 2048, 16384, 65536, 524288}) b->Arg(p);
  b->UseManualTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
  b->Unit(benchmark::kMicrosecond);
}

struct ScreenPlan {
  int32_t points;
  int isgn;
};
constexpr ScreenPlan kScreenPlans[] = {{131072, -1}, {131072, 1}, {65536, -1}, {262144, -1},
                                       {262144, 1},  {4096, -1},  {4096, 1},   {8192, -1},
                                       {1024, -1},   {1024, 1},   {32768, -1}, {32768, 1}};

void BM_ScreenSizesReachParity(benchmark::State& state) {
  constexpr int kPlans = sizeof kScreenPlans / sizeof kScreenPlans[0];
  constexpr int kLargest = 3;
  std::vector<fftwf_complex*> arrays;
  for (const ScreenPlan& p : kScreenPlans) {
    arrays.push_back(fftwf_alloc_complex(size_t(p.points)));
    std::fill_n(reinterpret_cast<float*>(arrays.back()), 2 * size_t(p.points), 0.0f);
  }
  double largest_ms = 0, last_ms = 0, library_ms = 0;
  for (auto _ : state) {
    kv::ResetFftPlansForTest();
    const auto measure_start = Clock::now();
    fftwf_plan library = fftwf_plan_dft_1d(kScreenPlans[kLargest].points, arrays[kLargest],
                                           arrays[kLargest], FFTW_FORWARD, FFTW_MEASURE);
    library_ms = std::chrono::duration<double, std::milli>(Clock::now() - measure_start).count();
    fftwf_destroy_plan(library);
    fftwf_forget_wisdom();
    const std::string folder = TemporaryFolder("kv_fft_screen_sizes");
    if (folder.empty()) {
      state.SkipWithError("no temporary folder");
      break;
    }
    state.counters["load_1min"] = LoadAverage();
    kv::StartFftPlanMeasurement(folder.c_str());
    Clock::time_point first[kPlans];
    for (int i = 0; i < kPlans; i++) {
      first[i] = Clock::now();
      float* a = reinterpret_cast<float*>(arrays[i]);
      kv::ComplexFft(2 * kScreenPlans[i].points, kScreenPlans[i].isgn, a, nullptr, nullptr);
    }
    double swapped[kPlans] = {};
    int left = kPlans;
    const auto start = Clock::now();
    while (left > 0 && Clock::now() - start < kMeasurementPatience) {
      for (int i = 0; i < kPlans; i++) {
        if (swapped[i] > 0) continue;
        const float* a = reinterpret_cast<const float*>(arrays[i]);
        if (!kv::FftPlanMeasured(kScreenPlans[i].points, kScreenPlans[i].isgn > 0, a)) continue;
        swapped[i] = std::chrono::duration<double, std::milli>(Clock::now() - first[i]).count();
        left--;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (left > 0) state.SkipWithError("the plans were not measured in time");
    largest_ms = swapped[kLargest];
    last_ms = std::chrono::duration<double, std::milli>(Clock::now() - first[0]).count();
    state.SetIterationTime(largest_ms * 1e-3);
    kv::StopFftPlanMeasurement();
    std::filesystem::remove_all(folder);
  }
  state.counters["largest_swap_ms"] = largest_ms;
  state.counters["last_swap_ms"] = last_ms;
  state.counters["library_measure_ms"] = library_ms;
  state.counters["ratio"] = largest_ms / library_ms;
  for (fftwf_complex* a : arrays) fftwf_free(a);
  kv::ResetFftPlansForTest();
}

BENCHMARK(BM_UserPathForward)->Apply(SizesFftUserPath);
BENCHMARK(BM_ScreenSizesReachParity)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserPathInverse)->Apply(SizesFftUserPath);

}  // namespace

BENCHMARK_MAIN();
