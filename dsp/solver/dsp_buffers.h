// The work blocks of the real-time filters under the names the DSP code uses,
// each one of the measurement store's program-wide buffers (allocated once at
// start-up, so neither a design nor a block allocates). The table below is the
// one place that says which store buffer holds which block:
//
//   name                        store buffer                 size (used)
//   DriverTransferBins 1        FftWorkComplexLarge          655,360 points
//   DriverTransferBins 2, 3     FftWorkComplexHalf[0], [1]   327,680 points each
//   DriverTransferBins 4, 5     FftWorkComplexSmall[0], [1]  131,072 points each
//   input history left, slot a  ConvolverSpectra[10 + a]     a = 0..7 (a ring, 2050)
//   input history right, slot a ConvolverSpectra[18 + a]
//   FilterPartitionSpectra L,p  ConvolverSpectra[26 + 8(L-1) + p]   L = 1..4, p = 0..7 (4096)
//   overlap tails 1..8          FloatWork131072[0..7]        131,072 floats each (1024)
//   OutputBlockQueue            FloatWork131072[8]           10 queues x 6 slots x 1024 int32
//   FirWorkBuffer               ConvolverSpectrumLarge       262,144 floats (16,384)
//   interleaved output block    ConvolverOutputBuffer        4,216,000 bytes
//   capture copy, 16-bit WAV    MlsBitArray                  8,576,000 bytes
//   packed 24-bit WAV buffer    AnalysisWorkArrays[0]        2,144,000 bytes
//
// Shared with landed screens: FftWorkComplexLarge is the cepstrum's transform
// scratch, ConvolverOutputBuffer the MLS capture buffer and MlsBitArray the
// MLS sequence bits; each of those is filled anew at every run of its tool,
// and only one stream runs at a time. The measurement screens' time-window
// blocks are not among them: the design keeps its own window tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "numerics/solver_kernel.h"

namespace kv {

constexpr int32_t kDriverTransferSlots = 5;
constexpr int32_t kDriverTransferPoints[kDriverTransferSlots] = {655360, 327680, 327680, 131072,
                                                                 131072};
constexpr int32_t kFirLinks = 4;                 // output links (ways) 1..4
constexpr int32_t kFirPartitions = 8;            // partitions of 1024 taps per filter
constexpr int32_t kConvolverFrames = 1024;       // frames of one block = taps of one partition
constexpr int32_t kConvolverPoints = 2048;       // complex points of one block transform
constexpr int32_t kConvolverFloats = 4096;       // floats of one block transform
constexpr int32_t kHalfSpectrumFloats = 2050;    // bins 0..1024 of a real block's transform
constexpr int32_t kConvolverSides = 2;           // left, right
constexpr int32_t kOutputLinkSlots = 5;          // queues per side
constexpr int32_t kOverlapTails = 8;             // one per stream channel
constexpr int32_t kQueueCount = 10;              // left links 1..5, right links 1..5
constexpr int32_t kQueueSlots = 6;
constexpr int32_t kFirWorkFloats = 262144;
constexpr size_t kOutputBlockBytes = 4216000;
constexpr size_t kCaptureCopyBytes = 8576000;
constexpr size_t kWavPacked24Bytes = 2144000;

struct DspBuffers {
  ComplexPair* driverTransferBins[kDriverTransferSlots] = {};     // drivers 1..5
  float* filterPartitionSpectra[kFirLinks][kFirPartitions] = {};  // [link - 1][partition]
  float* inputHistory[kConvolverSides][kFirPartitions] = {};      // [side][ring slot]
  float* overlapTails[kOverlapTails] = {};  // by stream channel
  int32_t* outputBlockQueue = nullptr;      // [queue][slot][sample]
  float* firWork = nullptr;
  uint8_t* outputBlock = nullptr;
  uint8_t* captureCopy = nullptr;
  uint8_t* wavPacked24 = nullptr;

  // Every block is there (the store's allocation may have failed).
  bool Complete() const;
  // Slot `slot` (0 = head) of queue `queue` (0..9): 1024 samples.
  int32_t* QueueSlot(int32_t queue, int32_t slot) const {
    return outputBlockQueue + (size_t(queue) * kQueueSlots + size_t(slot)) * kConvolverFrames;
  }
};

// The blocks above from the measurement store (null where it is not allocated).
DspBuffers StoreDspBuffers();

}  // namespace kv
