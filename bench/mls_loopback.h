// A sequence of the given order generated into the play buffer of the measurement store
// (24 bits in 32-bit containers) and its loop-back recording: the capture of a run through a
// wire, for the benches of the MLS processing.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

#include "measurement/processing/mls_buffers.h"
#include "numerics/mls.h"
#include "numerics/signals.h"

namespace kvbench {

inline void GenerateLoopbackRecording(int32_t order, const kv::MlsWorkBuffers& b,
                                      uint8_t* recording) {
  char title[128] = {};
  kv::MlsSignalSettings settings;
  settings.sampleFormat = kv::kSampleFormatPcm24In32;
  kv::MlsBuffers buffers{
      std::span<int32_t>(b.bitArray, 2144000),
      std::span<int32_t>(b.inputTags, kv::kMlsTableValues),
      std::span<int32_t>(b.outputTags, kv::kMlsTableValues),
      std::span<std::byte>(reinterpret_cast<std::byte*>(b.play), kv::kPlayBufferBytes),
      std::span<char>(title)};
  kv::GenerateMlsSequence(order, settings, buffers);
  std::memcpy(recording, b.play, 2108000);
}

}  // namespace kvbench
