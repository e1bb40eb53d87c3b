// The FFT's background plan measurement: transforms on two threads stay right
// while their plans are swapped; no transform waits for a measurement; the
// wisdom written in a working folder spares the next start every measurement;
// a damaged or foreign wisdom file is ignored and replaced; and a call adds no
// allocation of its own to FFTW's execution. Each case starts as a fresh
// process would (no plan, no wisdom) in a fresh folder.
#include "numerics/fft_plans.h"

#include <fftw3.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' runtime calls these on every allocation and release of any
// thread (GCC ships the runtime without its interface header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
#define KV_MALLOC_HOOKS 1
#endif

#include "numerics/fft.h"
#include "numerics/tests/fft_reference.h"

namespace kv {
namespace {

using namespace fft_reference;
using Clock = std::chrono::steady_clock;

// Measurements run at the library's own speed, which a loaded machine divides
// (at a load of 50 on eight cores 9 of 12 plans were measured in 120 s): this
// only stops a wait that would never end, it asserts no speed.
constexpr auto kPatience = std::chrono::seconds(900);

bool WaitFor(auto condition) {
  const auto deadline = Clock::now() + kPatience;
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

bool WaitUntilIdle() {
  return WaitFor([] {
    const FftPlanStatus s = GetFftPlanStatus();
    return s.waiting == 0 && !s.measuring;
  });
}

// One transform case: a random signal, its direct DFT, and where in a
// 16-byte aligned storage the array starts (0: aligned; 1: one float past,
// which FFTW plans for separately).
struct PlanCase {
  int32_t points;
  int isgn;
  std::vector<float> input;
  std::vector<cd> expected;
  double tolerance;

  PlanCase(int32_t p, int s, uint32_t seed)
      : points(p), isgn(s), input(RandomSignal(p, seed)), expected(DirectDft(input, s)),
        tolerance(DftTolerance(input, s)) {}

  // Transforms a copy at `offset` floats into `storage`; the error.
  double Run(std::vector<float>& storage, size_t offset) const {
    storage.resize(input.size() + 4);
    float* a = storage.data() + offset;
    std::copy(input.begin(), input.end(), a);
    ComplexFft(2 * points, isgn, a, nullptr, nullptr);
    return MaxError(a, expected);
  }
};

std::vector<PlanCase> Cases(std::initializer_list<int32_t> sizes) {
  std::vector<PlanCase> cases;
  for (int32_t points : sizes)
    for (int isgn : {-1, 1}) cases.emplace_back(points, isgn, 7u * points + (isgn < 0));
  return cases;
}

// A tone that lands in bin `points / 3` (forward: N; inverse, conjugated: 1);
// cheap to check at any size. The error at `offset` floats into `storage`.
double ToneError(int32_t points, int isgn, std::vector<float>& storage, size_t offset) {
  storage.assign(2 * static_cast<size_t>(points) + 4, 0.0f);
  float* a = storage.data() + offset;
  const int32_t bin = points / 3;
  const double sign = isgn < 0 ? 1.0 : -1.0;
  for (int32_t j = 0; j < points; j++) {
    const double ph = sign * 2.0 * kPi * ((int64_t(bin) * j) % points) / points;
    a[2 * j] = static_cast<float>(std::cos(ph));
    a[2 * j + 1] = static_cast<float>(std::sin(ph));
  }
  ComplexFft(2 * points, isgn, a, nullptr, nullptr);
  const double peak = isgn < 0 ? points : 1.0;
  std::vector<cd> expected(points, cd(0, 0));
  expected[bin] = peak;
  return MaxError(a, expected) / peak;
}

std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class FftPlans : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFftPlansForTest();
    char pattern[] = "/tmp/kv_fft_plans_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = std::string(pattern) + "/";
  }
  void TearDown() override {
    ResetFftPlansForTest();
    std::filesystem::remove_all(folder_);
  }

  // A start of the program in the folder, as after a fresh process start.
  void FreshStart() {
    ResetFftPlansForTest();
    StartFftPlanMeasurement(folder_.c_str());
  }

  // Runs every case once, expecting each within its bound.
  void RunAll(const std::vector<PlanCase>& cases) {
    std::vector<float> storage;
    for (const PlanCase& c : cases)
      EXPECT_LE(c.Run(storage, 0), c.tolerance) << c.points << " points, isgn " << c.isgn;
  }

  std::string WisdomPath() const { return folder_ + kFftWisdomFile; }

  std::string folder_;
};

// Two threads transform the same sizes and directions over and over, one on
// aligned arrays and one on arrays a float past, from the first calls (which
// make the estimated plans) until every plan has been measured and swapped
// in and a few rounds beyond. Every result matches the direct DFT.
TEST_F(FftPlans, TransformsStayRightWhilePlansAreSwappedUnderTwoThreads) {
  const std::vector<PlanCase> cases = Cases({64, 512, 4096});
  const int32_t plans = static_cast<int32_t>(cases.size()) * 2;  // two alignment classes
  StartFftPlanMeasurement(folder_.c_str());
  ASSERT_EQ(GetFftPlanStatus().measured, 0);

  std::atomic<bool> done{false};
  std::atomic<int64_t> rounds[2] = {0, 0};
  std::vector<double> worst(2 * cases.size(), 0.0);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < 2; t++) {
    threads.emplace_back([&, t] {
      std::vector<float> storage;
      while (!done.load()) {
        for (size_t c = 0; c < cases.size(); c++)
          worst[t * cases.size() + c] = std::max(worst[t * cases.size() + c], cases[c].Run(storage, t));
        rounds[t].fetch_add(1);
      }
    });
  }
  const bool all_measured = WaitFor([&] { return GetFftPlanStatus().measured == plans; });
  const int64_t seen[2] = {rounds[0].load(), rounds[1].load()};
  WaitFor([&] { return rounds[0].load() > seen[0] + 3 && rounds[1].load() > seen[1] + 3; });
  done.store(true);
  for (std::thread& th : threads) th.join();

  EXPECT_TRUE(all_measured) << GetFftPlanStatus().measured << " of " << plans << " measured";
  for (size_t t = 0; t < 2; t++)
    for (size_t c = 0; c < cases.size(); c++)
      EXPECT_LE(worst[t * cases.size() + c], cases[c].tolerance)
          << "thread " << t << ", " << cases[c].points << " points, isgn " << cases[c].isgn;
}

// A measurement is held with the planner lock taken. Meanwhile first calls of
// sizes, directions and alignments not used before, and the size being
// measured, all finish, right, and the measurement is still the one held.
TEST_F(FftPlans, NoTransformWaitsForAMeasurement) {
  StartFftPlanMeasurement(folder_.c_str());
  HoldFftMeasurementForTest(true);
  std::vector<float> storage;
  EXPECT_LE(ToneError(65536, -1, storage, 0), 1e-5);  // its measurement is asked for
  ASSERT_TRUE(WaitFor([] { return GetFftPlanStatus().measuring; }));

  auto calls = std::async(std::launch::async, [] {
    std::vector<float> local;
    double worst = 0;
    for (int32_t points : {8, 2048, 65536, 131072, 524288})
      for (int isgn : {-1, 1})
        for (size_t offset : {0, 1}) worst = std::max(worst, ToneError(points, isgn, local, offset));
    return worst;
  });
  const bool finished = calls.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  const FftPlanStatus held = GetFftPlanStatus();
  HoldFftMeasurementForTest(false);
  ASSERT_TRUE(finished) << "a transform waited for the measurement";
  EXPECT_LE(calls.get(), 1e-5);
  EXPECT_TRUE(held.measuring);
  EXPECT_EQ(held.measured, 0);
  EXPECT_TRUE(WaitFor([] { return GetFftPlanStatus().measured >= 1; }));
}

// The program's end does not wait for a measurement: while one holds the planner the stop
// says so at once and leaves the thread running (a later stop waits for it, and the next plan
// asked for is not measured); with nothing measuring the thread stops and is joined, and a
// stop with no thread started says it has stopped.
TEST_F(FftPlans, TheEndsStopLeavesAMeasurementInProgressAndStopsAnIdleThread) {
  EXPECT_TRUE(StopFftPlanMeasurementIfIdle());

  StartFftPlanMeasurement(folder_.c_str());
  HoldFftMeasurementForTest(true);
  std::vector<float> storage;
  EXPECT_LE(ToneError(4096, -1, storage, 0), 1e-5);
  ASSERT_TRUE(WaitFor([] { return GetFftPlanStatus().measuring; }));
  EXPECT_LE(ToneError(512, -1, storage, 0), 1e-5);  // asked for behind the one in progress
  EXPECT_FALSE(StopFftPlanMeasurementIfIdle());
  EXPECT_TRUE(GetFftPlanStatus().measuring);
  HoldFftMeasurementForTest(false);
  StopFftPlanMeasurement();
  EXPECT_EQ(FftMeasurementOrderForTest(), (std::vector<int32_t>{4096}));

  // The next start takes the plan left waiting (from the wisdom or by measuring it), then
  // sleeps: the stop joins it.
  StartFftPlanMeasurement(folder_.c_str());
  ASSERT_TRUE(WaitUntilIdle());
  EXPECT_TRUE(StopFftPlanMeasurementIfIdle());
  EXPECT_FALSE(GetFftPlanStatus().measuring);
}

// Plans are measured in the order they are first asked for, pass by pass,
// the largest of a pass first: sizes first used while 1,024 points are
// measured come after it, 8,192 before 2,048 before 256 whatever the order
// they were asked for in.
TEST_F(FftPlans, MeasuresInTheOrderAskedForTheLargestOfAPassFirst) {
  StartFftPlanMeasurement(folder_.c_str());
  HoldFftMeasurementForTest(true);
  std::vector<float> storage;
  EXPECT_LE(ToneError(1024, -1, storage, 0), 1e-5);
  ASSERT_TRUE(WaitFor([] { return GetFftPlanStatus().measuring; }));
  for (int32_t points : {256, 8192, 2048}) EXPECT_LE(ToneError(points, -1, storage, 0), 1e-5);
  HoldFftMeasurementForTest(false);
  ASSERT_TRUE(WaitUntilIdle());
  EXPECT_EQ(FftMeasurementOrderForTest(), (std::vector<int32_t>{1024, 8192, 2048, 256}));
}

// The first start measures the plans it uses and saves the wisdom; a second
// start in the same folder finds every plan in it and measures nothing.
TEST_F(FftPlans, SecondStartInTheSameFolderMeasuresNothing) {
  const std::vector<PlanCase> cases = Cases({256, 2048});
  FreshStart();
  RunAll(cases);
  ASSERT_TRUE(WaitUntilIdle());
  StopFftPlanMeasurement();
  EXPECT_EQ(GetFftPlanStatus().measured, 4);
  EXPECT_EQ(GetFftPlanStatus().saveFailures, 0);
  const std::string wisdom = ReadText(WisdomPath());
  EXPECT_EQ(wisdom.rfind("(fftw-", 0), 0u) << wisdom.substr(0, 40);
  EXPECT_NE(wisdom.find(" fftwf_wisdom"), std::string::npos);

  FreshStart();
  RunAll(cases);
  ASSERT_TRUE(WaitUntilIdle());
  EXPECT_EQ(GetFftPlanStatus().measured, 0);
  EXPECT_EQ(ReadText(WisdomPath()), wisdom);  // nothing new to save
}

// A wisdom file FFTW does not accept whole is ignored: the transform is right
// on an estimated plan, its plan is measured, and the file is replaced by one
// that the next start takes without measuring.
TEST_F(FftPlans, DamagedOrForeignWisdomIsIgnoredAndReplaced) {
  const std::vector<PlanCase> cases = Cases({256});
  FreshStart();
  RunAll(cases);
  ASSERT_TRUE(WaitUntilIdle());
  StopFftPlanMeasurement();
  const std::string good = ReadText(WisdomPath());
  ASSERT_GT(good.size(), 40u);
  const std::string version = good.substr(0, good.find(' '));  // "(fftw-3.x.y"

  auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
  };
  const struct {
    const char* name;
    std::string text;
  } files[] = {
      {"empty", ""},
      {"binary garbage", std::string("\x00\xff\x13 KV\x01\x02", 8)},
      {"cut in half", good.substr(0, good.size() / 2)},
      {"last parenthesis missing", good.substr(0, good.rfind(')'))},
      {"double-precision wisdom", replaced(good, " fftwf_wisdom", " fftw_wisdom")},
      {"another library version", replaced(good, version, "(fftw-9.9.9")},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    WriteText(WisdomPath(), f.text);
    FreshStart();
    RunAll(cases);
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(GetFftPlanStatus().measured, 2);  // both directions: nothing was taken
    StopFftPlanMeasurement();
    EXPECT_NE(ReadText(WisdomPath()), f.text);

    FreshStart();
    RunAll(cases);
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(GetFftPlanStatus().measured, 0);
  }
}

#ifdef KV_MALLOC_HOOKS
thread_local bool counting = false;
thread_local int64_t allocations = 0;
void OnMalloc(const volatile void*, size_t) {
  if (counting) allocations++;
}
void OnFree(const volatile void*) {}

template <class Work>
int64_t AllocationsOf(Work work) {
  allocations = 0;
  counting = true;
  work();
  counting = false;
  return allocations;
}
#endif

// After its first call, a transform allocates exactly what FFTW's execution of
// the same plan allocates (FFTW's fastest plans take buffers per execution),
// nothing of its own: on the estimated plan when it asks for the measurement,
// while the measurement runs, and on the measured plan.
TEST_F(FftPlans, CallsAllocateNothingBeyondTheLibrarysExecution) {
#ifndef KV_MALLOC_HOOKS
  GTEST_SKIP() << "counts allocations through the sanitizers' hooks";
#else
  static const int installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
  ASSERT_NE(installed, 0);
  constexpr int32_t kPoints = 1024;
  StartFftPlanMeasurement(folder_.c_str());
  HoldFftMeasurementForTest(true);
  std::vector<float> storage;
  for (int isgn : {-1, 1}) ToneError(kPoints, isgn, storage, 0);  // the plans exist
  float* a = storage.data();
  auto library = [&](fftwf_plan plan) {
    return AllocationsOf([&] {
      fftwf_execute_dft(plan, reinterpret_cast<fftwf_complex*>(a), reinterpret_cast<fftwf_complex*>(a));
    });
  };
  auto ours = [&](int isgn) {
    return AllocationsOf([&] { ComplexFft(2 * kPoints, isgn, a, nullptr, nullptr); });
  };
  fftwf_plan estimated[2];
  for (int d = 0; d < 2; d++) {
    const int isgn = d ? 1 : -1;
    estimated[d] = FftPlanFor(kPoints, d == 1, a);
    EXPECT_EQ(ours(isgn), library(estimated[d])) << "estimated, isgn " << isgn;
  }
  ASSERT_TRUE(WaitFor([] { return GetFftPlanStatus().measuring; }));
  for (int d = 0; d < 2; d++) EXPECT_EQ(ours(d ? 1 : -1), library(estimated[d])) << "measuring";
  HoldFftMeasurementForTest(false);
  ASSERT_TRUE(WaitUntilIdle());
  ASSERT_EQ(GetFftPlanStatus().measured, 2);
  for (int d = 0; d < 2; d++) {
    fftwf_plan measured = FftPlanFor(kPoints, d == 1, a);
    EXPECT_NE(measured, estimated[d]);
    EXPECT_EQ(ours(d ? 1 : -1), library(measured)) << "measured, direction " << d;
  }
#endif
}

// A size outside the plans' contract (a power of two of at least 2) has no slot in the plan
// table: no plan for it, for the complex and the real transforms, in either direction; the
// sizes around it still have theirs.
TEST_F(FftPlans, NoPlanForASizeThatIsNoPowerOfTwoOfAtLeastTwo) {
  std::vector<float> a(64, 0.0f), b(64, 0.0f);
  for (const int32_t points : {0, 1, 3, 6, 1000, -2, -1024, std::numeric_limits<int32_t>::min(),
                               std::numeric_limits<int32_t>::max()})
    for (const bool inverse : {false, true}) {
      SCOPED_TRACE(points);
      EXPECT_EQ(FftPlanFor(points, inverse, a.data()), nullptr);
      EXPECT_EQ(RealFftPlanFor(points, inverse, a.data(), b.data()), nullptr);
    }
  for (const int32_t points : {2, 4, 32})
    for (const bool inverse : {false, true}) {
      SCOPED_TRACE(points);
      EXPECT_NE(FftPlanFor(points, inverse, a.data()), nullptr);
      EXPECT_NE(RealFftPlanFor(points, inverse, a.data(), b.data()), nullptr);
    }
}

}  // namespace
}  // namespace kv
