// The Volterra screen's analysis of one captured block of the stepped-sine sweep: both channels
// summed and windowed, one 65,536-point transform, the largest bin power of every grid cell, and
// the levels of the fundamental and the 2nd to 5th harmonics of the tone. Levels are
// 10 log10(power + 1e-12) in the transform's own units: a full-scale 16-bit sine on one channel
// is about 167. 24-bit captures (32-bit containers) are brought to the 16-bit scale by dividing
// by 65,536, so both formats store the same levels.
#pragma once

#include <cstdint>

#include "measurement/processing/volterra_model.h"

namespace kv {

constexpr int32_t kVolterraCaptureFrames = 32768;
constexpr int32_t kVolterraTransformPoints = 65536;
constexpr int32_t kVolterraCells = kVolterraGridPoints - 1;
constexpr int32_t kVolterraHarmonics = 5;
// What the read-outs subtract: the level of a full-scale 16-bit sine.
constexpr float kVolterraFullScaleDb = 167.0f;

// The analysis window over the 65,536 transform points:
// w[j] = 0.42 - 0.5 cos(j a) + 0.08 cos(2 j a), a = 2 pi / 65536. The block's frame n is
// weighted by w[2n].
void BuildVolterraAnalysisWindow(float (&w)[kVolterraTransformPoints]);

struct VolterraCaptureInput {
  const void* frames = nullptr;  // 32,768 stereo frames: int16 pairs, or int32 pairs when format24
  bool format24 = false;
  float rate = 48000.0f;
  float tone = 1000.0f;                  // Hz
  const float* grid = nullptr;           // kVolterraGridPoints frequencies
  const float* window = nullptr;         // BuildVolterraAnalysisWindow
  int32_t scaleMode = 2;                 // SplScaleMode of the trace
};

struct VolterraCaptureResult {
  float cellPower[kVolterraCells] = {};  // largest bin power of the cell + 1e-12
  int32_t traceRow[kVolterraCells] = {}; // trunc(429 - Y) of the spectrum trace
  float level[kVolterraHarmonics] = {};  // 10 log10(m + 1e-12) of harmonic k + 1
  bool found[kVolterraHarmonics] = {};   // below Nyquist and on cells 2..748
  int32_t markerCell[kVolterraHarmonics] = {};
  float peakPower = 1e-12f;              // the largest cell power
  float thdPercent = -1.0f;              // 100 sqrt(H / (P1 + H)); -1 when not computable
  float peakLeft = 0.0f, peakRight = 0.0f;  // largest sample magnitudes, 16-bit scale
};

// Analyses one block; `work` holds 131,072 floats (the complex transform array).
void AnalyseVolterraCapture(const VolterraCaptureInput& in, float* work,
                            VolterraCaptureResult& out);

}  // namespace kv
