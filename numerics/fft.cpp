// ComplexFft on FFTW (single precision). Plans are indexed by log2 of the
// point count, the direction and whether the array has the SIMD alignment
// FFTW planned for; a slot is filled once, under a lock, and then only read.
// Plans made with FFTW_UNALIGNED serve arrays of any other alignment, since a
// plan may only be executed on new arrays of the alignment it was made for.
// A plan comes from the measured wisdom in the working folder when it holds
// one for the problem, else from FFTW_ESTIMATE: measuring at the first call
// would hold the caller for 0.1 to 2 s per size and direction.
#include "numerics/fft.h"

#include <fftw3.h>

#include <atomic>
#include <bit>
#include <mutex>

namespace kv {

FftWorkAreas SharedFftWorkAreas;

namespace {

constexpr int kMaxLog2Points = 30;  // n is a 32-bit float count: at most 2^29 points

// [log2 points][0 forward, 1 inverse][0 aligned, 1 any alignment]
std::atomic<fftwf_plan> plans[kMaxLog2Points][2][2];
std::mutex planner_lock;   // FFTW's planner is not thread-safe; execution is
bool wisdom_read = false;  // under planner_lock

bool IsSupportedSize(int32_t n) {
  return n >= 4 && (n & (n - 1)) == 0;
}

// The plan for `a`'s size, direction and alignment class, made on first use.
// Neither FFTW_WISDOM_ONLY nor FFTW_ESTIMATE measures or writes the arrays,
// so the caller's array serves the planner.
fftwf_plan PlanFor(int32_t points, bool inverse, bool aligned, fftwf_complex* a) {
  std::atomic<fftwf_plan>& slot =
      plans[std::countr_zero(static_cast<uint32_t>(points))][inverse][!aligned];
  fftwf_plan plan = slot.load(std::memory_order_acquire);
  if (plan) return plan;
  std::lock_guard<std::mutex> hold(planner_lock);
  plan = slot.load(std::memory_order_relaxed);
  if (!plan) {
    if (!wisdom_read) {
      wisdom_read = true;
      fftwf_import_wisdom_from_filename(kFftWisdomFile);  // none there: nothing imported
    }
    const int sign = inverse ? FFTW_BACKWARD : FFTW_FORWARD;
    const unsigned alignment = aligned ? 0u : FFTW_UNALIGNED;
    plan = fftwf_plan_dft_1d(points, a, a, sign, FFTW_MEASURE | FFTW_WISDOM_ONLY | alignment);
    if (!plan) plan = fftwf_plan_dft_1d(points, a, a, sign, FFTW_ESTIMATE | alignment);
    slot.store(plan, std::memory_order_release);
  }
  return plan;
}

}  // namespace

void ComplexFft(int32_t n, int32_t isgn, float* a, int32_t* ip, float* w) {
  if (!IsSupportedSize(n)) return;
  const int32_t points = n / 2;
  const bool inverse = isgn >= 0;
  fftwf_complex* data = reinterpret_cast<fftwf_complex*>(a);
  const fftwf_plan plan = PlanFor(points, inverse, fftwf_alignment_of(a) == 0, data);
  fftwf_execute_dft(plan, data, data);
  if (inverse) {
    const float scale = static_cast<float>(2.0 / n);
    for (int32_t i = 0; i < n; i++) a[i] = scale * a[i];
  }
}

}  // namespace kv
