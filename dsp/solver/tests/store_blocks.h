// Fixture base of the solver's tests: the measurement store allocated once per
// suite, and its blocks under the DSP names, checked present, for each test.
#pragma once

#include <gtest/gtest.h>

#include "dsp/solver/dsp_buffers.h"
#include "store/global_store.h"

namespace kv {
namespace {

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

}  // namespace
}  // namespace kv
