/*
 * Builds a half-sine burst for a frequency, convolves it with a windowed impulse response and
 * stores the response level per time column in a map row. ComputeToneBurst clears the map,
 * prepares the window taps once, then has each row computed: MakeToneBurst fills the shared buffer
 * b, the convolution is sampled at one point per column, and the peaks are joined if asked. The
 * caller owns the map and must supply all its rows.
 */
#include "measurement/processing/tone_burst.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "numerics/time_windows.h"

namespace kv {

namespace {

constexpr double kPi = std::numbers::pi;

// The 1e-13 term keeps the logarithm finite: a silent sample gives 10 log10(1e-13) = -130 dB.
float Level(double y) {
  return static_cast<float>(10.0 * std::log10(y * y + 1e-13));
}

}  // namespace

double ToneBurstWindowWeight(int32_t type, int32_t width, int64_t n) {
  if (n < 0 || n >= width) return 0.0;
  if (type != 0) return OneSidedWindowWeight(type, width, n);
  const double a = 2.0 * kPi / (2.0 * width - 1.0);
  const double x = static_cast<double>(n) * a;
  return 0.42 - 0.5 * std::cos(x + kPi) - 0.08 * std::cos(2.0 * x + kPi);
}

int32_t MakeToneBurst(double f, double rate, double cycles, float* b, bool envelopeOnly) {
  const double K = cycles == 0.0 ? 1.0 : cycles;
  const double dp = 2.0 * kPi * f / rate, dq = 2.0 * kPi * (f / (2.0 * K)) / rate;
  double p = 0.0, q = 0.0;
  int32_t nb = kBurstMaxSamples;
  for (int32_t n = 0; n < kBurstMaxSamples; ++n) {
    b[n] = static_cast<float>(envelopeOnly ? std::sin(q) : std::sin(p) * std::sin(q));
    p += dp;
    if (p > 2.0 * kPi) p -= 2.0 * kPi;
    q += dq;
    if (q > 2.0 * kPi) q -= 2.0 * kPi;
    // Half a period of the envelope takes about K rate / f samples: f = 1000, rate = 48000 and K =
    // 3 give dq = pi / 144, so about 144 samples. A longer burst than the buffer holds is cut at
    // kBurstMaxSamples.
    if (q > kPi) {
      b[n] = 0.0f;
      nb = n;
      break;
    }
  }
  std::fill(b + nb, b + kBurstMaxSamples, 0.0f);
  return nb;
}

void ApplyPeakLineEnvelope(float* row) {
  int32_t peaks[kBurstColumns];
  int32_t count = 0;
  // Starting as rising makes entry 0 a peak when the row falls from there.
  bool rising = true;
  for (int32_t j = 0; j + 1 < kBurstColumns; ++j) {
    if (rising && row[j + 1] <= row[j]) {
      peaks[count++] = j;
      rising = false;
    } else if (!rising && row[j + 1] >= row[j]) {
      rising = true;
    }
  }
  for (int32_t p = 0; p + 1 < count; ++p) {
    const int32_t p1 = peaks[p], p2 = peaks[p + 1];
    const float slope = (row[p2] - row[p1]) / static_cast<float>(p2 - p1);
    const float first = row[p1];
    // Writing in place is possible because a segment stops before p2, so the next one still reads
    // the true peak. Entries before the first and after the last peak keep their levels.
    for (int32_t j = p1; j < p2; ++j) row[j] = first + static_cast<float>(j - p1) * slope;
  }
}

int32_t ToneBurstGridIndex(const float* grid, double F) {
  for (int32_t i = 0; i < 750; ++i)
    if (grid[i] >= F) return std::max(i - 1, 0);
  return 749;
}

ToneBurstResult ComputeToneBurst(const ToneBurstInputs& in, float* const* map) {
  for (int32_t r = 0; r < kBurstMapRows; ++r) {
    if (r < kBurstSignalRow) std::fill_n(map[r], kBurstColumns + 1, kBurstNoValue);
    map[r][kBurstFlagEntry] = 1.0f;
  }
  // The frequency rows are already reset here, so a refused call leaves no old levels in them.
  if (in.n - 1 < in.width) return ToneBurstResult::WindowTooLong;

  // h: the windowed impulse response, L = w + 1 taps (the last one 0).
  const int32_t L = in.width + 1;
  std::vector<double> h(static_cast<size_t>(L), 0.0);
  for (int32_t t = 0; t < L && t < in.n; ++t) {
    const int64_t at = int64_t(in.start) + t;
    const double x = at >= 0 && at < int64_t(in.in.size()) ? in.in[size_t(at)] : 0.0;
    h[size_t(t)] = x * ToneBurstWindowWeight(in.windowType, in.width, t);
  }
  std::vector<float> b(kBurstMaxSamples);
  const int32_t res = std::max(in.resolution, 1);
  const float offset = static_cast<float>(in.levelOffset - 80.0);

  // The level of column j is that of the response's sample j res + res - 1;
  // the burst is 0 from n_b on, so each sum runs over the burst's support.
  auto computeRow = [&](int32_t i, double f) {
    const int32_t nb = MakeToneBurst(f, in.rate, in.cycles, b.data());
    float* row = map[i];
    for (int32_t j = 0; j < kBurstColumns; ++j) {
      // With res = 4, column 0 reads sample 3 and column 398 reads sample 1595.
      const int64_t s = int64_t(j) * res + res - 1;
      const int64_t tFirst = std::max<int64_t>(0, s - (nb - 1));
      const int64_t tLast = std::min<int64_t>(L - 1, s);
      double y = 0.0;
      for (int64_t t = tFirst; t <= tLast; ++t) y += double(b[size_t(s - t)]) * h[size_t(t)];
      row[j] = Level(y) + offset;
    }
    if (in.envelope) ApplyPeakLineEnvelope(row);
    if (in.onRow) in.onRow(i, f);
  };

  const int32_t idx = ToneBurstGridIndex(in.grid, in.frequency);
  if (!in.sweep) {
    const double f = in.grid[idx];
    computeRow(idx, f);
    // computeRow refills b with the carrier burst, so the signal row's envelope has to be made
    // after it.
    if (in.envelope) MakeToneBurst(f, in.rate, in.cycles, b.data(), true);
    else MakeToneBurst(f, in.rate, in.cycles, b.data());
    float* signal = map[kBurstSignalRow];
    for (int32_t j = 0; j < kBurstColumns; ++j) signal[j] = Level(b[size_t(j * res + res - 1)]);
    return ToneBurstResult::Done;
  }
  for (int32_t i = idx; i < 750; ++i) {
    const double f = in.grid[i];
    // Relies on an ascending grid. A start above fMax computes no row and still returns Done.
    if (f > in.fMax) break;
    computeRow(i, f);
  }
  return ToneBurstResult::Done;
}

}  // namespace kv
