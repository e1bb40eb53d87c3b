/*
 * Maps how a spectrum changes over time by cutting windowed pieces out of one impulse response and
 * transforming each to levels on the grid. ComputeStftFrames resets the map, refuses a badly
 * placed two-sided window, and builds one window with StftSlidingWindow for all frames. The
 * reference impulse is transformed before the frame loop, since its correction is needed by frame
 * 0. Reference and frames share fftWork, which must be zeroed before each fill or samples of the
 * previous piece would remain.
 */
#include "measurement/processing/stft.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "measurement/processing/csd_decay.h"
#include "numerics/time_windows.h"
#include "store/global_store.h"

namespace kv {

namespace {

// The one-sided shape of a two-sided type: 5 Blackman-Harris, 6 Hanning,
// 7 Kaiser-Bessel, 8 semi-rectangular, 9 rectangular.
int32_t OneSidedShape(int32_t type) {
  static constexpr int32_t kShapes[5] = {kWindowBlackmanHarris, kWindowHanning,
                                         kWindowKaiserBessel, kWindowSemiRectangular,
                                         kWindowRectangular};
  return type >= 5 && type <= 9 ? kShapes[type - 5] : type;
}

// Samples outside the impulse read as 0, so a window may run past either end.
float At(std::span<const float> a, int64_t i) {
  return i >= 0 && i < static_cast<int64_t>(a.size()) ? a[static_cast<size_t>(i)] : 0.0f;
}

}  // namespace

std::vector<float> StftSlidingWindow(int32_t type, double W, int32_t e) {
  std::vector<float> S(static_cast<size_t>(std::max(2 * e, 0)), 0.0f);
  if (e <= 0) return S;
  if (type >= 0 && type <= 4) {
    for (int32_t j = 0; j < 2 * e; ++j) S[size_t(j)] = float(OneSidedWindowWeight(type, W, j));
  } else if (type >= 5 && type <= 7) {
    // 4 pi / (4e - 1) = 2 pi / (2 (e + 1/4) - 1): the one-sided shape of
    // width e + 1/4.
    for (int32_t m = 0; m < e; ++m)
      S[size_t(e + m)] = float(OneSidedWindowWeight(OneSidedShape(type), e + 0.25, m));
    // Mirrors the falling half about sample e: with e = 4, S[5] goes to S[3] and S[7] to S[1].
    // S[0] has no partner and is set to 0 afterwards.
    for (int32_t j = e; j < 2 * e; ++j)
      S[size_t(2 * e - j)] = S[size_t(j)];
    S[0] = 0.0f;
  } else if (type == 8) {
    const double a = 16.0 * std::numbers::pi / (2.0 * e - 1.0);
    // The cosine tapers cover an eighth of e at each end: with e = 80, samples 0..9 rise, 150..159
    // fall, and those between stay 1.
    const int32_t eighth = e / 8, last = 15 * e / 8;
    for (int32_t j = 0; j < 2 * e - eighth; ++j) S[size_t(j)] = 1.0f;
    for (int32_t j = 0; j < 2 * e; ++j)
      if (j < eighth || j >= last) S[size_t(j)] = float(0.5 * (1.0 - std::cos(j * a)));
  } else if (type == 9) {
    std::fill(S.begin(), S.end(), 1.0f);
  }
  return S;
}

StftResult ComputeStftFrames(const StftInputs& in, float* const* map) {
  for (int32_t r = 0; r < kStftMapRows; ++r) {
    std::fill_n(map[r], kGridPoints + 1, kStftNoValue);
    if (r < kStftFrames) map[r][kGridPoints] = 1.0f;
  }
  const int64_t c = in.start;
  const int64_t pR = LargestMagnitudeIndex(in.ref), pI = LargestMagnitudeIndex(in.in);
  const bool twoSided = in.windowType >= 5 && in.windowType <= 9;
  if (twoSided) {
    if (std::llabs(c - pI) > 4) return StftResult::NotCentred;
    if (c < int64_t(in.widthInteger) + 1) return StftResult::ReachesBeforeStart;
  }
  const double W = std::min(in.widthValue, double(in.n - 1));
  const int32_t e = std::min(in.widthInteger, in.n / 4 - 1);
  const std::vector<float> S = StftSlidingWindow(in.windowType, W, e);
  const int32_t shape = OneSidedShape(in.windowType);
  // A two-sided window begins its width before the start sample: start 500 and width 100 make
  // frame 0 read from sample 400, with the window's centre on 500.
  const int64_t from = twoSided ? c - in.widthInteger : c;

  float curve[kGridPoints], correction[kGridPoints], v[kGridPoints];
  float* x = in.fftWork.data();
  // The reference correction applies to frame 0 only (it is zero for the
  // others), so the reference is transformed once.
  std::fill_n(x, 2 * size_t(in.n), 0.0f);
  // The reference piece begins 8 samples before its peak, which keeps the onset inside the window.
  for (int64_t t = 0; t < in.n && double(t) < W; ++t)
    x[2 * t] = At(in.ref, pR - 8 + t) * float(OneSidedWindowWeight(shape, W, t));
  TransformWorkToGrid(x, in.n, in.rate, in.fMax, in.grid, curve);
  float top = -1e30f;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    correction[i] = std::max(curve[i], 1e-13f);
    top = std::max(top, correction[i]);
  }
  // The correction is each point's distance below the reference's highest level: with a top of 80,
  // a point at 74 gets +6. Points at or above fMax get none.
  for (int32_t i = 0; i < kGridPoints; ++i)
    correction[i] = in.grid[i] >= in.fMax ? 0.0f : top - correction[i];

  for (int32_t k = 0; k < kStftFrames; ++k) {
    const int64_t shift = int64_t(k) * in.step;
    if (in.onFrame) in.onFrame(k, int32_t(shift), 2.0 * W);
    std::fill_n(x, 2 * size_t(in.n), 0.0f);
    // Each piece keeps its time offset inside the FFT buffer, and samples that would pass n are
    // dropped. At step 5 the last frame begins at 73 x 5 = 365.
    for (int64_t j = 0; j < int64_t(S.size()) && shift + j < in.n; ++j)
      x[2 * (shift + j)] = At(in.in, from + shift + j) * S[size_t(j)];
    TransformWorkToGrid(x, in.n, in.rate, in.fMax, in.grid, curve);
    for (int32_t i = 0; i < kGridPoints; ++i)
      v[i] = float(in.levelOffset) + curve[i] + (k == 0 ? correction[i] : 0.0f);
    SmoothGridPasses(v, in.passes);
    if (in.calibration) ApplyLevelCalibration(v, in.calibration);
    for (int32_t i = 0; i < kGridPoints; ++i) map[k][i] = v[i] - 90.0f;
  }
  return StftResult::Done;
}

}  // namespace kv
