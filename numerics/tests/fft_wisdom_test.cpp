// The wisdom file of the working folder, read by the first transform of the
// process: a damaged one is ignored and the transforms stay right. (Its own
// program, so that the first transform of the process runs here.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

#include "numerics/fft.h"

namespace kv {
namespace {

TEST(FftWisdom, DamagedFileInTheWorkingFolderIsIgnored) {
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / "kv_fft_wisdom_test";
  std::filesystem::create_directories(folder);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  {
    std::ofstream file(kFftWisdomFile);
    file << "(fftw-3.3.10 fftwf_wisdom #x1 #x2\n  (fftwf_codelet_garbage 0 #x1040 #x1040 #x0 #x";
  }

  // x[j] = exp(2 pi i 3 j / N) + 0.5: N at bin 3 and N / 2 at bin 0 forward.
  constexpr int32_t points = 64;
  std::vector<float> a(2 * points);
  for (int32_t j = 0; j < points; j++) {
    const double ph = 2.0 * std::numbers::pi * 3 * j / points;
    a[2 * j] = static_cast<float>(std::cos(ph) + 0.5);
    a[2 * j + 1] = static_cast<float>(std::sin(ph));
  }
  ComplexFft(2 * points, -1, a.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  for (int32_t k = 0; k < points; k++) {
    const double expected = k == 3 ? points : (k == 0 ? points / 2.0 : 0.0);
    EXPECT_NEAR(std::abs(std::complex<double>(a[2 * k], a[2 * k + 1]) - expected), 0.0, 1e-4) << k;
  }

  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kv
