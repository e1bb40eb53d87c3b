// The FFT's plan table and its background measurement. A slot goes Empty ->
// Estimated -> Requested -> Final, or Empty -> Final when wisdom (or a size
// beyond the measured range) gives its plan at once. Only the measuring
// thread moves a slot from Requested to Final; the estimated plan it replaces
// is kept (a caller may still be running it) until a reset.
#include "numerics/fft_plans.h"

#include <fftw3.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "numerics/fft.h"
#include "platform/file_io.h"

namespace kv {
namespace {

constexpr int kMaxLog2Points = 31;  // points is a positive 32-bit power of two: at most 2^30
constexpr int32_t kMaxMeasuredPoints = kFftMaxFloats / 2;
constexpr int kMaxMeasuredLog2 = std::countr_zero(static_cast<uint32_t>(kMaxMeasuredPoints));
constexpr int64_t kMaxWisdomBytes = 16 << 20;  // larger: not a wisdom file of ours
constexpr size_t kWisdomPathChars = 2080;  // the base directory (at most 2,048) and the name

enum PlanState : uint8_t { kEmpty, kEstimated, kRequested, kFinal };

struct PlanSlot {
  std::atomic<fftwf_plan> plan{nullptr};
  std::atomic<uint8_t> state{kEmpty};
  fftwf_plan retired = nullptr;  // the estimated plan a measured one replaced
};

// [log2 points][0 complex, 1 real][0 forward, 1 inverse][0 SIMD-aligned, 1 any alignment]
PlanSlot slots[kMaxLog2Points][2][2][2];

std::mutex planner_lock;
bool wisdom_read = false;  // under planner_lock
// Written only while no measuring thread runs; "" until a start names a folder.
char wisdom_path[kWisdomPathChars] = "";

std::mutex control_lock;  // start, stop and reset
std::thread worker;       // under control_lock
std::atomic<bool> measurement_on{false};
std::atomic<bool> stop_worker{false};
std::atomic<uint32_t> requests{0};  // bumped by every request and by a stop
std::atomic<bool> measuring{false};
std::atomic<bool> hold_for_test{false};
std::atomic<int32_t> measured_count{0};
std::atomic<int32_t> save_failures{0};
bool prefilled = false;  // measuring thread only (reset while it is stopped)
std::mutex order_lock;
std::vector<int32_t> measured_order;  // under order_lock: points, negative when inverse

PlanSlot& SlotOf(int log2, bool real, bool inverse, bool unaligned) {
  return slots[log2][real][inverse][unaligned];
}

int SignOf(bool inverse) {
  return inverse ? FFTW_BACKWARD : FFTW_FORWARD;
}

unsigned AlignmentFlag(bool unaligned) {
  return unaligned ? FFTW_UNALIGNED : 0u;
}

// The whole file into `text` (NUL-terminated); false when it is missing,
// unreadable or too large to be wisdom.
bool ReadWisdomText(const char* path, std::vector<char>& text) {
  const plat::ReadResult probe = plat::ReadWholeFile(path, nullptr, 0);
  if (probe.fileSize <= 0 || probe.fileSize > kMaxWisdomBytes) return false;
  text.assign(static_cast<size_t>(probe.fileSize) + 1, '\0');
  const plat::ReadResult r = plat::ReadWholeFile(path, text.data(), text.size() - 1);
  return r.status == plat::FileStatus::Ok && r.bytesRead == text.size() - 1;
}

// Under planner_lock. FFTW parses the whole text before it keeps any of it,
// so a damaged or foreign file adds nothing.
void ImportWisdom() {
  wisdom_read = true;
  std::vector<char> text;
  if (ReadWisdomText(wisdom_path[0] ? wisdom_path : kFftWisdomFile, text))
    fftwf_import_wisdom_from_string(text.data());
}

// Under planner_lock: a plan of the kind with the planner's flags. A complex
// plan works in place on `a`; a real forward plan takes the `points` reals of
// `a` to the points / 2 + 1 complex values of `b`, a real inverse plan the
// complex values of `a` to the reals of `b`.
fftwf_plan MakePlan(int32_t points, bool real, bool inverse, fftwf_complex* a, fftwf_complex* b,
                    unsigned flags) {
  if (!real) return fftwf_plan_dft_1d(points, a, a, SignOf(inverse), flags);
  return inverse ? fftwf_plan_dft_c2r_1d(points, a, reinterpret_cast<float*>(b), flags)
                 : fftwf_plan_dft_r2c_1d(points, reinterpret_cast<float*>(a), b, flags);
}

// The second array of a real plan measured on the thread's buffer: past the
// first's points / 2 + 1 complex values, on the buffer's alignment.
fftwf_complex* PartnerIn(fftwf_complex* buffer, int32_t points) {
  return buffer + ((points / 2 + 1 + 15) & ~15);
}

// Under planner_lock: the plan the wisdom holds for the slot, else none.
// FFTW_WISDOM_ONLY neither measures nor touches the arrays.
fftwf_plan WisdomPlan(int32_t points, bool real, bool inverse, bool unaligned, fftwf_complex* a,
                      fftwf_complex* b) {
  return MakePlan(points, real, inverse, a, b,
                  FFTW_MEASURE | FFTW_WISDOM_ONLY | AlignmentFlag(unaligned));
}

// Under planner_lock, for an empty slot: its plan from wisdom, else estimated
// (FFTW_ESTIMATE does not touch the array either). Published last, so a
// caller that sees the plan sees its state.
fftwf_plan FillSlot(PlanSlot& s, int32_t points, bool real, bool inverse, bool unaligned,
                    fftwf_complex* a, fftwf_complex* b) {
  fftwf_plan plan = WisdomPlan(points, real, inverse, unaligned, a, b);
  uint8_t state = kFinal;
  if (!plan) {
    plan = MakePlan(points, real, inverse, a, b, FFTW_ESTIMATE | AlignmentFlag(unaligned));
    state = points <= kMaxMeasuredPoints ? kEstimated : kFinal;
  }
  s.state.store(state, std::memory_order_relaxed);
  s.plan.store(plan, std::memory_order_release);
  return plan;
}

void RequestMeasurement(PlanSlot& s) {
  if (!measurement_on.load(std::memory_order_relaxed)) return;
  uint8_t expected = kEstimated;
  if (!s.state.compare_exchange_strong(expected, kRequested, std::memory_order_relaxed)) return;
  requests.fetch_add(1, std::memory_order_release);
  requests.notify_one();
}

// The slots of the measured range in the order they are filled and measured:
// smallest size first, then complex before real, then direction, then
// alignment class.
constexpr int kMeasuredSlots = 8 * kMaxMeasuredLog2;
struct SlotKey {
  int32_t points;
  bool real, inverse, unaligned;
};
SlotKey KeyOf(int i) {
  return {int32_t{1} << (1 + i / 8), (i / 4) % 2 == 1, (i / 2) % 2 == 1, i % 2 == 1};
}
PlanSlot& SlotOf(const SlotKey& k) {
  return SlotOf(std::countr_zero(static_cast<uint32_t>(k.points)), k.real, k.inverse, k.unaligned);
}

// Every empty slot of the measured range gets its plan, one planner call per
// lock, so that no transform needs the planner once a measurement holds it.
void Prefill(fftwf_complex* buffer) {
  for (int i = 0; i < kMeasuredSlots; i++) {
    if (stop_worker.load(std::memory_order_acquire)) return;
    const SlotKey k = KeyOf(i);
    PlanSlot& s = SlotOf(k);
    std::lock_guard<std::mutex> hold(planner_lock);
    if (!s.plan.load(std::memory_order_relaxed))
      FillSlot(s, k.points, k.real, k.inverse, k.unaligned, buffer, PartnerIn(buffer, k.points));
  }
  prefilled = true;
}

void SaveWisdom(const char* text) {
  if (!wisdom_path[0]) return;
  if (plat::WriteWholeFileAtomic(wisdom_path, text, std::strlen(text)) != plat::FileStatus::Ok)
    save_failures.fetch_add(1, std::memory_order_relaxed);
}

// Measures the slot's plan on the thread's own buffer and swaps it in. Wisdom
// read since the slot was filled may hold the plan already: then it is taken
// without a measurement, and nothing needs saving.
void Measure(PlanSlot& s, const SlotKey& k, fftwf_complex* buffer) {
  fftwf_plan plan = nullptr;
  char* wisdom = nullptr;
  bool was_measured = false;
  {
    std::lock_guard<std::mutex> hold(planner_lock);
    // A stop that came while this waited for the planner: measure nothing more.
    if (stop_worker.load(std::memory_order_acquire)) return;
    plan = WisdomPlan(k.points, k.real, k.inverse, k.unaligned, buffer, PartnerIn(buffer, k.points));
    if (!plan) {
      measuring.store(true, std::memory_order_release);
      while (hold_for_test.load(std::memory_order_acquire))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      plan = MakePlan(k.points, k.real, k.inverse, buffer, PartnerIn(buffer, k.points),
                      FFTW_MEASURE | AlignmentFlag(k.unaligned));
      was_measured = plan != nullptr;
      if (was_measured) wisdom = fftwf_export_wisdom_to_string();
      measuring.store(false, std::memory_order_release);
    }
  }
  if (plan) s.retired = s.plan.exchange(plan, std::memory_order_acq_rel);
  s.state.store(kFinal, std::memory_order_release);
  if (was_measured) {
    measured_count.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard<std::mutex> hold(order_lock);
    measured_order.push_back(k.inverse ? -k.points : k.points);
  }
  if (wisdom) {
    SaveWisdom(wisdom);
    std::free(wisdom);
  }
}

// The requested slots into `pass`, the largest size first and of a size the
// forward transform (a screen's first) before the inverse; their count.
int RequestedSlots(int* pass) {
  int count = 0;
  for (int size = kMeasuredSlots / 8 - 1; size >= 0; size--)
    for (int i = 8 * size; i < 8 * size + 8; i++)
      if (SlotOf(KeyOf(i)).state.load(std::memory_order_acquire) == kRequested) pass[count++] = i;
  return count;
}

// Measures the requested slots pass by pass: a pass takes the slots
// requested when it begins, the largest size first (the transforms a user
// waits on), so that sizes are measured in the order the program first asks
// for them and a screen's largest transform reaches its measured plan first.
// Sleeps until the next request or the stop.
void MeasureRequestedPlans() {
  fftwf_complex* buffer;
  {
    std::lock_guard<std::mutex> hold(planner_lock);
    // Room for a real plan's two arrays at the largest size too.
    buffer = fftwf_alloc_complex(kMaxMeasuredPoints + 32);
  }
  if (!buffer) return;  // no memory to measure on: the estimated plans stay
  int pass[kMeasuredSlots];
  while (!stop_worker.load(std::memory_order_acquire)) {
    const uint32_t seen = requests.load(std::memory_order_acquire);
    int count = RequestedSlots(pass);
    if (count == 0) {
      requests.wait(seen, std::memory_order_acquire);
      continue;
    }
    // The prefill before the first measurement lasts while a screen makes
    // its first calls: its pass is taken after it.
    if (!prefilled) {
      Prefill(buffer);
      count = RequestedSlots(pass);
    }
    for (int j = 0; j < count && !stop_worker.load(std::memory_order_acquire); j++) {
      const SlotKey k = KeyOf(pass[j]);
      Measure(SlotOf(k), k, buffer);
    }
  }
  std::lock_guard<std::mutex> hold(planner_lock);
  fftwf_free(buffer);
}

// The first call of a slot: makes its plan, or takes the one the measuring
// thread's prefill makes meanwhile. That thread fills every slot of the
// measured range before a measurement takes the planner lock, so a caller of
// those sizes waits for the slot rather than the lock, and never for a
// measurement; beyond that range the caller queues for the lock.
fftwf_plan FirstPlan(PlanSlot& s, int32_t points, bool real, bool inverse, bool unaligned,
                     const float* a, const float* b) {
  std::unique_lock<std::mutex> hold(planner_lock, std::defer_lock);
  if (points > kMaxMeasuredPoints) {
    hold.lock();
  } else {
    while (!hold.try_lock()) {
      if (fftwf_plan plan = s.plan.load(std::memory_order_acquire)) return plan;
      std::this_thread::yield();
    }
  }
  fftwf_plan plan = s.plan.load(std::memory_order_relaxed);
  if (plan) return plan;
  if (!wisdom_read) ImportWisdom();
  return FillSlot(s, points, real, inverse, unaligned,
                  reinterpret_cast<fftwf_complex*>(const_cast<float*>(a)),
                  reinterpret_cast<fftwf_complex*>(const_cast<float*>(b)));
}

fftwf_plan PlanFor(int32_t points, bool real, bool inverse, const float* a, const float* b) {
  if (points < 2 || (points & (points - 1)) != 0) return nullptr;  // no slot holds such a size
  const bool unaligned = fftwf_alignment_of(const_cast<float*>(a)) != 0 ||
                         fftwf_alignment_of(const_cast<float*>(b)) != 0;
  PlanSlot& s = SlotOf(std::countr_zero(static_cast<uint32_t>(points)), real, inverse, unaligned);
  fftwf_plan plan = s.plan.load(std::memory_order_acquire);
  if (!plan) plan = FirstPlan(s, points, real, inverse, unaligned, a, b);
  if (s.state.load(std::memory_order_relaxed) == kEstimated) RequestMeasurement(s);
  return plan;
}

}  // namespace

fftwf_plan_s* FftPlanFor(int32_t points, bool inverse, const float* a) {
  return PlanFor(points, false, inverse, a, a);
}

fftwf_plan_s* RealFftPlanFor(int32_t points, bool inverse, const float* in, const float* out) {
  return PlanFor(points, true, inverse, in, out);
}

void StartFftPlanMeasurement(const char* folder) {
  std::lock_guard<std::mutex> control(control_lock);
  if (worker.joinable()) return;
  const int length = std::snprintf(wisdom_path, sizeof wisdom_path, "%s%s", folder, kFftWisdomFile);
  if (length < 0 || static_cast<size_t>(length) >= sizeof wisdom_path) wisdom_path[0] = '\0';
  {
    std::lock_guard<std::mutex> hold(planner_lock);
    ImportWisdom();
  }
  stop_worker.store(false);
  measurement_on.store(true);
  worker = std::thread(MeasureRequestedPlans);
}

void StopFftPlanMeasurement() {
  std::lock_guard<std::mutex> control(control_lock);
  measurement_on.store(false);
  if (!worker.joinable()) return;
  stop_worker.store(true, std::memory_order_release);
  requests.fetch_add(1, std::memory_order_release);
  requests.notify_all();
  worker.join();
}

bool StopFftPlanMeasurementIfIdle() {
  std::lock_guard<std::mutex> control(control_lock);
  measurement_on.store(false);
  if (!worker.joinable()) return true;
  stop_worker.store(true, std::memory_order_release);
  requests.fetch_add(1, std::memory_order_release);
  requests.notify_all();
  // The thread measures only while it holds the planner; once the stop is set it takes the
  // planner for no further measurement, so a free planner means it is about to end.
  if (!planner_lock.try_lock()) return false;
  planner_lock.unlock();
  worker.join();
  return true;
}

FftPlanStatus GetFftPlanStatus() {
  FftPlanStatus status;
  status.measured = measured_count.load();
  status.measuring = measuring.load();
  status.saveFailures = save_failures.load();
  for (auto& size : slots)
    for (auto& kind : size)
      for (auto& direction : kind)
        for (PlanSlot& s : direction) status.waiting += s.state.load() == kRequested;
  return status;
}

void ResetFftPlansForTest() {
  hold_for_test.store(false);
  StopFftPlanMeasurement();
  std::lock_guard<std::mutex> hold(planner_lock);
  for (auto& size : slots) {
    for (auto& kind : size) {
      for (auto& direction : kind) {
        for (PlanSlot& s : direction) {
          if (fftwf_plan p = s.plan.exchange(nullptr)) fftwf_destroy_plan(p);
          if (s.retired) fftwf_destroy_plan(s.retired);
          s.retired = nullptr;
          s.state.store(kEmpty);
        }
      }
    }
  }
  fftwf_forget_wisdom();
  wisdom_read = false;
  wisdom_path[0] = '\0';
  prefilled = false;
  measured_count.store(0);
  save_failures.store(0);
  std::lock_guard<std::mutex> order(order_lock);
  measured_order.clear();
}

bool FftPlanMeasured(int32_t points, bool inverse, const float* a) {
  const int log2 = std::countr_zero(static_cast<uint32_t>(points));
  if (points < 2 || log2 >= kMaxLog2Points) return false;
  const bool unaligned = fftwf_alignment_of(const_cast<float*>(a)) != 0;
  return SlotOf(log2, false, inverse, unaligned).state.load(std::memory_order_acquire) == kFinal;
}

std::vector<int32_t> FftMeasurementOrderForTest() {
  std::lock_guard<std::mutex> hold(order_lock);
  return measured_order;
}

void HoldFftMeasurementForTest(bool hold) {
  hold_for_test.store(hold, std::memory_order_release);
}

}  // namespace kv
