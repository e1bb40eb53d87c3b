// The stores, the sweep page's work blocks and a capture built from the
// generated sweep the way the virtual loopback builds it: the played words
// on the reference channel, the device's output on the measurement channel.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "measurement/processing/curve_slots.h"
#include "measurement/processing/ess_conversions.h"
#include "measurement/processing/ess_deconvolution.h"
#include "measurement/processing/ess_settings.h"
#include "measurement/processing/ess_sweep.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::testing {

class EssTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(AllocateGlobalBuffers(), 0);
    ASSERT_EQ(AllocateMeasurementBuffers(), 0);
    InitPreferenceWorkingValues();
    ComputeSystemFrequencyGrid(FrequencyRangeCodes[0], FrequencyRangeCodes[1], 800);
    ASSERT_TRUE(AllocateEssWorkBlocks());
    b_ = StoreEssBlocks();
    ASSERT_TRUE(b_.Complete());
    std::fill(std::begin(CurveRings), std::end(CurveRings), 0);
  }
  void TearDown() override {
    FreeEssWorkBlocks();
    FreeMeasurementBuffers();
    FreeGlobalBuffers();
  }

  // Generates the sweep (24-bit words) and records it: left = the played word,
  // right = round(2^31 x device(x)) with x the played word / 2^31.
  void Record(int32_t rateIndex, int32_t lengthIndex, int32_t level,
              const std::function<void(std::vector<double>&)>& device) {
    EssSweepSettings s{rateIndex, lengthIndex, 1, level};
    GenerateExponentialSweep(b_.play, b_.sweepCopy, 4.0f, EssStopFrequency(rateIndex), s);
    std::memset(b_.capture, 0, kEssCaptureBlockBytes);
    // The recording: the play buffer, then silence, for as long as the card records.
    const int32_t played = int32_t(kEssPlayBytes / 8);
    const int32_t frames = kEssCaptureFrames;
    std::vector<double> x(frames, 0.0);
    for (int32_t i = 0; i < played; ++i) {
      int32_t w;
      std::memcpy(&w, b_.play + 8 * size_t(i), 4);
      std::memcpy(b_.capture + 8 * size_t(i), &w, 4);
      x[i] = w / 2147483648.0;
    }
    device(x);
    for (int32_t i = 0; i < frames; ++i) {
      const double v = std::clamp(std::round(x[i] * 2147483648.0), -2147483648.0, 2147483647.0);
      const int32_t w = int32_t(v);
      std::memcpy(b_.capture + 8 * size_t(i) + 4, &w, 4);
    }
  }

  EssDeconvolutionResult Deconvolve(int32_t rateIndex, int32_t lengthIndex, bool harmonics = false,
                                    int32_t width = 30000) {
    EssDeconvolutionOptions o;
    o.rateIndex = rateIndex;
    o.lengthIndex = lengthIndex;
    o.harmonics = harmonics;
    o.windowWidth = width;
    return DeconvolveEssCapture(o, b_);
  }

  EssBlocks b_;
};

// Delays a signal by d samples and scales it.
inline void DelayAndScale(std::vector<double>& x, int32_t d, double g) {
  for (size_t i = x.size(); i-- > 0;) x[i] = i >= size_t(d) ? g * x[i - d] : 0.0;
}

}  // namespace kv::testing
