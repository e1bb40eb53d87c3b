// The work blocks of an MLS run under the names the measurement code uses,
// each one of the measurement store's program-wide buffers (allocated at
// start-up, so a run allocates nothing). What one tool leaves in them lasts
// only until another tool runs.
//
//   name                 store buffer             size
//   Ref, In channels     ImpulseRefChannel/InChannel  1,072,000 floats each
//   FilterWorkBuffer     HadamardBuffer           1,072,000 floats
//   FftWorkBuffer        ImpulseWorkArray         1,072,000 floats
//   TimeWindowArrays     TimeWindowA, TimeWindowB 1,072,000 floats each
//   input/output tables  MlsInputTags/OutputTags  268,000 ints each
//   RawInImpulse         LongCaptureArray         3,162,000 floats
//   CaptureBuffer        ConvolverOutputBuffer    4,216,000 bytes
//   PlayBuffer           MlsPlayBuffer            4,288,000 bytes
//   SpectrumColumns 0..2 CepstrumWorkArrays[0..2] 1,072,000 floats each (0, 1: the cycle sums)
//   fourth block         CepstrumWorkArrays[3]    1,072,000 floats
//   SavedRecording       SavedRecordingBuffer     3,162,000 bytes
//   sequence bits        MlsBitArray              2,144,000 words
//   pre-emphasis spectra PreEmphasisSpectra[0..2] 524,288 floats each
//
// The RecordingBuffer (3,162,000 bytes) is not among them: the acquisition
// page owns it for as long as it exists.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kv {

constexpr int32_t kMlsChannelValues = 1072000;
constexpr int32_t kMlsTableValues = 268000;
constexpr int32_t kRawInImpulseValues = 3162000;
// The impulse view shows 750 samples of the two channels from its first one; its previews keep
// 752. It scrolls over all the channels hold: its first sample lies in 0 .. kImpulseViewLastOrigin.
constexpr int32_t kImpulsePreviewSamples = 752;
constexpr int32_t kImpulseViewLastOrigin = kMlsChannelValues - kImpulsePreviewSamples;
constexpr size_t kRecordingBytes = 3162000;
constexpr size_t kCaptureBufferBytes = 4216000;
constexpr size_t kPlayBufferBytes = 4288000;

struct MlsWorkBuffers {
  float* ref = nullptr;
  float* in = nullptr;
  float* filterWork = nullptr;
  float* fftWork = nullptr;
  float* timeWindowRef = nullptr;  // also the processing's scratch copy of a channel
  float* timeWindowIn = nullptr;
  int32_t* inputTags = nullptr;
  int32_t* outputTags = nullptr;
  float* rawInImpulse = nullptr;
  uint8_t* capture = nullptr;
  uint8_t* play = nullptr;
  float* refSum = nullptr;  // SpectrumColumns 0
  float* inSum = nullptr;   // SpectrumColumns 1
  uint8_t* savedRecording = nullptr;
  int32_t* bitArray = nullptr;
  float* preEmphasis[3] = {};

  bool Complete() const {
    return ref && in && filterWork && fftWork && timeWindowRef && timeWindowIn && inputTags &&
           outputTags && rawInImpulse && capture && play && refSum && inSum && savedRecording &&
           bitArray;
  }
};

// The blocks above from the measurement store (null where it failed to
// allocate).
MlsWorkBuffers StoreMlsBuffers();

}  // namespace kv
