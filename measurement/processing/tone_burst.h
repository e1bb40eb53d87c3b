// The tone burst of the decay page: K carrier periods under one half-sine
// envelope, convolved with the windowed In impulse response, and the level of
// the response per time column into the burst map (751 rows of 402 floats:
// rows 0..749 the grid frequencies, row 750 the burst itself; entries 0..398
// levels, 399 kept at -120, 400 the row flag).
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace kv {

constexpr int32_t kBurstMapRows = 751;
constexpr int32_t kBurstSignalRow = 750;
constexpr int32_t kBurstColumns = 399;  // level entries 0..398
constexpr int32_t kBurstFlagEntry = 400;
constexpr int32_t kBurstMaxSamples = 134000;
constexpr float kBurstNoValue = -120.0f;

// The burst's impulse window of `width` samples at sample n: for type 0 the
// Blackman window 0.42 - 0.5 cos(n a + pi) - 0.08 cos(2 n a + pi) with
// a = 2 pi / (2 width - 1) (1 at n = 0), for types 1..4 the decay page's
// one-sided shapes; 0 from n = width on.
double ToneBurstWindowWeight(int32_t type, int32_t width, int64_t n);

// Writes the burst for frequency f into b (kBurstMaxSamples floats): carrier
// sin(p) under the envelope sin(q), q running at f / (2K); ends where q passes
// pi. With `envelopeOnly` the envelope sin(q) alone. Returns the burst length
// n_b; samples from n_b on are 0.
int32_t MakeToneBurst(double f, double rate, double cycles, float* b, bool envelopeOnly = false);

// The peak-line envelope over entries 0..398 of a row: straight lines between
// consecutive peaks.
void ApplyPeakLineEnvelope(float* row);

// The grid index just below F: one less than the first point at or above F
// (0 for the first point, 749 when every point lies below F).
int32_t ToneBurstGridIndex(const float* grid, double F);

struct ToneBurstInputs {
  std::span<const float> in;  // the In impulse response
  int32_t start = 0;          // the time window's first sample c
  int32_t width = 1000;       // the CSD window width w
  int32_t windowType = 0;     // 0..4
  int32_t n = 65536;          // 2^order
  double rate = 48000.0;
  double fMax = 24000.0;
  double cycles = 3.0;     // K (0 reads as 1)
  double frequency = 1000.0;  // F, the typed frequency
  int32_t resolution = 4;  // samples per column
  double levelOffset = 0.0;
  bool sweep = false;
  bool envelope = true;
  const float* grid = nullptr;
  // Called with the grid index and frequency of each computed row.
  std::function<void(int32_t index, double f)> onRow;
};

enum class ToneBurstResult : int32_t { Done, WindowTooLong };

// Resets rows 0..749 (entries 0..399 to -120, 400 to 1.0) and row 750's flag,
// then computes the single row at the grid index of F (with the burst in row
// 750) or the sweep from that index up to fMax. WindowTooLong when N - 1 < w.
ToneBurstResult ComputeToneBurst(const ToneBurstInputs& in, float* const* map);

}  // namespace kv
