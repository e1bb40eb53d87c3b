// Fixture base of the solver's tests: the measurement store allocated once per
// suite, and its blocks under the DSP names, checked present, for each test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "crossover/schematic/tests/solver_test_support.h"
#include "dsp/solver/dsp_buffers.h"
#include "numerics/fft.h"
#include "store/global_store.h"

namespace kv {
// Named, not anonymous: the fixtures are bases of test classes in the files' own namespaces.
namespace dsp_store_test {

// The 8192 taps of a link, back from its partitions.
inline std::vector<double> LinkTaps(const DspBuffers& b, int32_t link) {
  std::vector<double> taps(8192);
  std::vector<float> part(4096);
  for (int32_t p = 0; p < 8; ++p) {
    std::copy_n(b.filterPartitionSpectra[link - 1][p], 4096, part.begin());
    ComplexFft(4096, 1, part.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
    for (int32_t j = 0; j < 1024; ++j) taps[size_t(1024 * p + j)] = part[size_t(2 * j)];
  }
  return taps;
}

class DspStoreTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() { ASSERT_EQ(AllocateMeasurementBuffers(), 0); }
  static void TearDownTestSuite() { FreeMeasurementBuffers(); }
  void SetUp() override {
    b_ = StoreDspBuffers();
    ASSERT_TRUE(b_.Complete());
  }

  DspBuffers b_;
};

// The same over the schematic solver's fixture, for the network solves.
class DspSolverStoreTest : public solver_test::SolverTest {
 public:
  static void SetUpTestSuite() {
    SolverTest::SetUpTestSuite();
    ASSERT_EQ(AllocateMeasurementBuffers(), 0);
  }
  static void TearDownTestSuite() {
    FreeMeasurementBuffers();
    SolverTest::TearDownTestSuite();
  }
  void SetUp() override {
    SolverTest::SetUp();
    b_ = StoreDspBuffers();
    ASSERT_TRUE(b_.Complete());
  }

  DspBuffers b_;
};

}  // namespace dsp_store_test

using dsp_store_test::DspSolverStoreTest;
using dsp_store_test::DspStoreTest;
using dsp_store_test::LinkTaps;

}  // namespace kv
