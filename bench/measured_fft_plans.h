// The plan cache's plans measured as the program measures them: from no plan and no wisdom,
// in the background, with the wisdom file in a new folder under /tmp. A kernel timed beside a
// library plan made with FFTW_MEASURE then runs on measured plans too, whatever wisdom the
// working folder holds.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "numerics/fft_plans.h"

namespace kvbench {

class MeasuredFftPlans {
 public:
  // Starts from no plan, runs `use` twice (the first call makes the plans, the second asks for
  // their measurement) and waits, at most two minutes, until every plan asked for is measured
  // and swapped in.
  template <class Use>
  MeasuredFftPlans(const char* stem, Use use) {
    kv::ResetFftPlansForTest();
    std::string pattern = std::string("/tmp/") + stem + "_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern + "/";
    kv::StartFftPlanMeasurement(folder_.c_str());
    use();
    use();
    const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < patience) {
      const kv::FftPlanStatus status = kv::GetFftPlanStatus();
      if (status.measured >= 1 && status.waiting == 0 && !status.measuring) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kv::StopFftPlanMeasurement();
    measured_ = kv::GetFftPlanStatus().measured;
  }
  ~MeasuredFftPlans() {
    kv::ResetFftPlansForTest();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  MeasuredFftPlans(const MeasuredFftPlans&) = delete;
  MeasuredFftPlans& operator=(const MeasuredFftPlans&) = delete;

  // How many plans were measured (0: none; the kernel would run on estimated plans).
  int32_t Measured() const { return measured_; }

 private:
  std::string folder_;
  int32_t measured_ = 0;
};

}  // namespace kvbench
