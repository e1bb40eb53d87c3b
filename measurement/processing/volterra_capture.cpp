/*
 * Turns one stereo block into bin powers per grid cell, trace rows and harmonic levels. The window
 * table must be built first and passed in through the input. The caller's work array carries the
 * data from windowed samples to spectrum in place, and the harmonic search then reads the finished
 * cell powers, not the bins.
 */
#include "measurement/processing/volterra_capture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "numerics/fft.h"

namespace kv {

namespace volterra_capture {

// (a, b0) of the trace's display value a log10(P + 1e-10) + b0 per SplScaleMode.
constexpr float kTraceScale[4][2] = {{100.0f, -1341.0f}, {60.0f, -673.0f}, {30.0f, -171.0f},
                                     {15.0f, 80.0f}};

}  // namespace volterra_capture

void BuildVolterraAnalysisWindow(float (&w)[kVolterraTransformPoints]) {
  const float a = float(2.0 * 3.141592653589793 / kVolterraTransformPoints);
  for (int32_t j = 0; j < kVolterraTransformPoints; ++j)
    w[j] = 0.42f - 0.5f * std::cos(float(j) * a) + 0.08f * std::cos(2.0f * float(j) * a);
}

void AnalyseVolterraCapture(const VolterraCaptureInput& in, float* work,
                            VolterraCaptureResult& out) {
  using namespace volterra_capture;
  // Harmonics that are not found are skipped below, so this reset keeps a reused result from
  // showing stale levels.
  out = VolterraCaptureResult{};
  int32_t peakL = 0, peakR = 0;
  for (int32_t n = 0; n < kVolterraCaptureFrames; ++n) {
    int32_t left = 0, right = 0;
    if (in.format24) {
      const int32_t* s = static_cast<const int32_t*>(in.frames) + 2 * n;
      // Division truncates toward zero: -65535 becomes 0, where a shift would give -1.
      left = s[0] / 65536;
      right = s[1] / 65536;
    } else {
      const int16_t* s = static_cast<const int16_t*>(in.frames) + 2 * n;
      left = s[0];
      right = s[1];
    }
    peakL = std::max(peakL, std::abs(left));
    peakR = std::max(peakR, std::abs(right));
    // Every second window point is used, so the 32,768 frames span the whole window although they
    // fill only half the transform.
    work[2 * n] = float(left + right) * in.window[2 * n];
    work[2 * n + 1] = 0.0f;
  }
  out.peakLeft = float(peakL);
  out.peakRight = float(peakR);
  std::fill(work + 2 * kVolterraCaptureFrames, work + 2 * kVolterraTransformPoints, 0.0f);
  ComplexFft(2 * kVolterraTransformPoints, -1, work, SharedFftWorkAreas.ip, SharedFftWorkAreas.w);

  const float binWidth = in.rate / float(kVolterraTransformPoints);
  const int32_t mode = std::clamp(in.scaleMode, 0, 3);
  const float* f = in.grid;
  for (int32_t i = 0; i < kVolterraCells; ++i) {
    const int32_t lo = int32_t(f[i] / binWidth);
    // The extra bin lets cells narrower than a bin still read one: at 48 kHz, 1000 to 1010 Hz
    // covers bins 1365 to 1379. A cell wholly above Nyquist runs no loop and keeps the floor
    // power.
    const int32_t hi = std::min(int32_t(f[i + 1] / binWidth + 1.0f), kVolterraTransformPoints / 2);
    float y = 0.0f, c = 1e-12f;
    for (int32_t b = lo; b <= hi; ++b) {
      const float p = work[2 * b] * work[2 * b] + work[2 * b + 1] * work[2 * b + 1];
      const float v = std::clamp(
          kTraceScale[mode][0] * std::log10(p + 1e-10f) + kTraceScale[mode][1], 1.0f, 420.0f);
      y = std::max(y, v);
      c = std::max(c, p + 1e-12f);
    }
    out.traceRow[i] = int32_t(429.0f - y);
    out.cellPower[i] = c;
    out.peakPower = std::max(out.peakPower, c);
  }

  const float nyquist = in.rate / 2.0f;
  float p1 = 0.0f, h = 0.0f;
  // Starting at 2 keeps i - 2 a valid index.
  for (int32_t i = 2; i < kVolterraCells; ++i)
    for (int32_t k = 1; k <= kVolterraHarmonics; ++k) {
      const float kf = float(k) * in.tone;
      if (!(f[i] <= kf && kf < f[i + 1] && kf < nyquist)) continue;
      float m = 0.0f;
      int32_t j = 0;
      for (int32_t q = i - 2; q <= i + 1; ++q)
        if (q < kVolterraCells && out.cellPower[q] > m) {
          m = out.cellPower[q];
          j = q;
        }
      out.level[k - 1] = 10.0f * std::log10(m + 1e-12f);
      out.found[k - 1] = true;
      out.markerCell[k - 1] = j;
      if (k == 1)
        p1 = m;
      else
        h += m;
    }
  // With P1 = 1 and H = 0.0001 this gives about 1 percent.
  if (p1 > 0.0f && h > 0.0f) out.thdPercent = 100.0f * std::sqrt(h / (p1 + h));
}

}  // namespace kv
