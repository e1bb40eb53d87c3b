// The short-time spectra of the decay page: 74 frames of a window that slides
// along the In impulse response in fixed steps, each frame's levels on the
// grid into a row of the STFT map (80 rows of 757 floats: entry i the level
// at grid point i minus 90, entry 750 the frame's flag).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace kv {

constexpr int32_t kStftFrames = 74;
constexpr int32_t kStftMapRows = 80;
constexpr float kStftNoValue = -150.0f;

// The window the frames slide: for a one-sided type (0..4) its one-sided
// shape of W samples (entries 0 .. 2e-1); for a two-sided type (5..9) 2e
// samples centred on sample e, S[e + m] the falling half (types 5..7 at the
// angle step 4 pi / (4e - 1)) and S[2e - j] = S[j] for j = e .. 2e-1, S[0] = 0.
std::vector<float> StftSlidingWindow(int32_t type, double W, int32_t e);

struct StftInputs {
  std::span<const float> ref, in;
  int32_t n = 65536;  // FFT points
  double rate = 48000.0;
  double fMax = 24000.0;
  int32_t start = 0;       // c
  int32_t windowType = 0;  // 0..9
  double widthValue = 100.0;  // atof of the width text
  int32_t widthInteger = 100; // atol of the width text
  int32_t step = 5;           // samples between frames
  double levelOffset = 0.0;
  int32_t passes = 0;
  const float* calibration = nullptr;
  const float* grid = nullptr;
  std::span<float> fftWork;  // at least 2n floats
  // Called before frame k is computed, with its offset k s and the width 2W.
  std::function<void(int32_t k, int32_t location, double width)> onFrame;
};

enum class StftResult : int32_t { Done, NotCentred, ReachesBeforeStart };

// Resets the map (rows 0..79 entries 0..750 to -150, rows 0..73 flagged) and,
// unless a two-sided window lies more than 4 samples off the In peak or
// reaches before sample 0, computes the 74 frames.
StftResult ComputeStftFrames(const StftInputs& in, float* const* map);

}  // namespace kv
