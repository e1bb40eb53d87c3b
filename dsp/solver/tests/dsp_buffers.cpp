// The table of the real-time filters' blocks: every name is a block of the
// store of its size, no two names share a block, and the measurement screens'
// time windows are none of them; without the store nothing runs.
#include "dsp/solver/dsp_buffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "dsp/solver/fir_design.h"
#include "dsp/solver/partitioned_convolver.h"
#include "dsp/solver/tests/store_blocks.h"
#include "store/global_store.h"

namespace kv {
namespace {

using DspBufferTable = DspStoreTest;

TEST_F(DspBufferTable, EveryBlockIsItsOwnAndLargeEnough) {
  // [start, end) of every named block, in bytes.
  std::vector<std::pair<const char*, const char*>> spans;
  const auto add = [&](const void* p, size_t bytes) {
    const char* c = static_cast<const char*>(p);
    spans.push_back({c, c + bytes});
  };
  for (int32_t d = 0; d < kDriverTransferSlots; ++d)
    add(b_.driverTransferBins[d], sizeof(ComplexPair) * size_t(kDriverTransferPoints[d]));
  for (const auto& link : b_.filterPartitionSpectra)
    for (const float* p : link) add(p, sizeof(float) * kConvolverFloats);
  for (int32_t s = 0; s < kConvolverSides; ++s) {
    for (const float* p : b_.inputHistory[s]) add(p, sizeof(float) * kConvolverFloats);
  }
  for (const float* p : b_.overlapTails) add(p, sizeof(float) * kConvolverFrames);
  add(b_.outputBlockQueue, sizeof(int32_t) * kQueueCount * kQueueSlots * kConvolverFrames);
  add(b_.firWork, sizeof(float) * kFirWorkFloats);
  add(b_.outputBlock, kOutputBlockBytes);
  add(b_.captureCopy, kCaptureCopyBytes);
  add(b_.wavPacked24, kWavPacked24Bytes);
  add(TimeWindowA, sizeof(float) * kMeasurementChannelSamples);
  add(TimeWindowB, sizeof(float) * kMeasurementChannelSamples);
  std::sort(spans.begin(), spans.end());
  for (size_t i = 1; i < spans.size(); ++i)
    EXPECT_LE(spans[i - 1].second, spans[i].first) << "blocks " << i - 1 << " and " << i;
  // Sizes: writing the whole of each block stays inside the store (the
  // sanitizer reports an overflow otherwise).
  std::fill_n(b_.outputBlock, kOutputBlockBytes, uint8_t(1));
  std::fill_n(b_.captureCopy, kCaptureCopyBytes, uint8_t(1));
  std::fill_n(b_.wavPacked24, kWavPacked24Bytes, uint8_t(1));
  std::fill_n(b_.outputBlockQueue, kQueueCount * kQueueSlots * kConvolverFrames, 1);
  for (int32_t d = 0; d < kDriverTransferSlots; ++d)
    std::fill_n(b_.driverTransferBins[d], kDriverTransferPoints[d], ComplexPair{1, 1});
}

// Without the store (a failed allocation at start-up) the design refuses and a
// block or a drain does nothing.
TEST_F(DspBufferTable, MissingStoreLeavesTheTableIncomplete) {
  FreeMeasurementBuffers();
  EXPECT_FALSE(StoreDspBuffers().Complete());
  const float links[kFirLinks] = {1, 2, 3, 4};
  EXPECT_EQ(BuildPartitionedFirFilters(nullptr, 0, links), 1);
  std::vector<uint8_t> frames(8 * kConvolverFrames, 0);
  ConvolverPlan plan;
  ConvolveBlock(frames.data(), plan);
  ResetConvolver(ConvolverResetStep::BeforeDevices);
  plat::WaveHeader header;
  DrainOutputQueue(header, plan);
  ASSERT_EQ(AllocateMeasurementBuffers(), 0);
  EXPECT_TRUE(StoreDspBuffers().Complete());
}

}  // namespace
}  // namespace kv
