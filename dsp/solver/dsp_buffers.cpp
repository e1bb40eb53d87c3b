// The real-time filters' blocks taken from the measurement store, by the
// table of dsp_buffers.h.
#include "dsp/solver/dsp_buffers.h"

#include "store/global_store.h"

namespace kv {

namespace {

// The two histories fill the gap up to kPartitionsFirst exactly: 10 + 2 sides * 8 slots = 26. A
// change of kFirPartitions or kConvolverSides has to move kPartitionsFirst with it, or history and
// filter spectra overlap.
constexpr int32_t kHistoryFirst = 10;
constexpr int32_t kPartitionsFirst = 26;
constexpr int32_t kQueueBlock = 8;

// 26 + 4 * 8 = 58, so the last partition is entry 57.
static_assert(kPartitionsFirst + kFirLinks * kFirPartitions <= 61, "ConvolverSpectra holds 61");
// 10 * 6 * 1024 = 61440 samples.
static_assert(size_t(kQueueCount) * kQueueSlots * kConvolverFrames <= 131072,
              "the queue fits one FloatWork131072 block");

}  // namespace

// One null pointer anywhere gives false. A caller that needs only some blocks can test those
// itself, as SolveDigitalFilterNetwork does with the first four driverTransferBins.
bool DspBuffers::Complete() const {
  for (const ComplexPair* p : driverTransferBins)
    if (p == nullptr) return false;
  for (const auto& link : filterPartitionSpectra)
    for (const float* p : link)
      if (p == nullptr) return false;
  for (int32_t s = 0; s < kConvolverSides; ++s) {
    for (const float* p : inputHistory[s])
      if (p == nullptr) return false;
  }
  for (const float* p : overlapTails)
    if (p == nullptr) return false;
  return outputBlockQueue && firWork && outputBlock && captureCopy && wavPacked24;
}

// Copies pointers only: the struct owns nothing, and two results filled from the same store refer
// to the same memory.
DspBuffers StoreDspBuffers() {
  DspBuffers b;
  b.driverTransferBins[0] = FftWorkComplexLarge;
  b.driverTransferBins[1] = FftWorkComplexHalf[0];
  b.driverTransferBins[2] = FftWorkComplexHalf[1];
  b.driverTransferBins[3] = FftWorkComplexSmall[0];
  b.driverTransferBins[4] = FftWorkComplexSmall[1];
  for (int32_t s = 0; s < kConvolverSides; ++s) {
    // Side 1, slot 3 gives entry 10 + 8 + 3 = 21.
    for (int32_t a = 0; a < kFirPartitions; ++a)
      b.inputHistory[s][a] = ConvolverSpectra[kHistoryFirst + s * kFirPartitions + a];
  }
  for (int32_t l = 0; l < kFirLinks; ++l)
    for (int32_t p = 0; p < kFirPartitions; ++p)
      b.filterPartitionSpectra[l][p] = ConvolverSpectra[kPartitionsFirst + l * kFirPartitions + p];
  // Tails take blocks 0..7, which leaves kQueueBlock = 8 free for the queue.
  for (int32_t c = 0; c < kOverlapTails; ++c) b.overlapTails[c] = FloatWork131072[c];
  // The store hands the block out as untyped zeroed memory; the engine alone
  // reads and writes it, as 32-bit integers.
  b.outputBlockQueue = reinterpret_cast<int32_t*>(FloatWork131072[kQueueBlock]);
  b.firWork = ConvolverSpectrumLarge;
  b.outputBlock = ConvolverOutputBuffer;
  b.captureCopy = reinterpret_cast<uint8_t*>(MlsBitArray);
  b.wavPacked24 = reinterpret_cast<uint8_t*>(AnalysisWorkArrays[0]);
  return b;
}

}  // namespace kv
