// The tone burst, the STFT and the wavelet workers against independent
// truths: the burst's own closed form, direct convolutions in double, the
// spectrum of a delta under the sliding window, the decay rates of two tones,
// ridges of the self-test sources, and a literal double-precision correlation
// (the workers as threads: wavelet_threads.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <vector>

#include "measurement/processing/stft.h"
#include "measurement/processing/tone_burst.h"
#include "measurement/processing/wavelet_analysis.h"
#include "store/global_store.h"

namespace kv {
namespace {

constexpr double kTfPi = std::numbers::pi;
constexpr double kFs = 48000.0;

// 750 log-spaced points from 20 Hz (exclusive) to 20 kHz.
std::vector<float> LogGrid() {
  std::vector<float> g(750);
  // Index i holds 20 * 1000^((i+1)/750) Hz: g[0] is about 20.19 Hz, g[749] is 20 kHz, and
  // neighbours differ by about 0.92 %.
  for (int32_t i = 0; i < 750; ++i) g[size_t(i)] = float(20.0 * std::pow(1000.0, (i + 1) / 750.0));
  return g;
}

// A map of rows x cols floats with row pointers.
struct Map {
  // The row pointers lead into this object's own data, so a copy would still point at the
  // original's cells. Pass a Map by reference.
  Map(int32_t rows, int32_t cols, float fill)
      : data(size_t(rows) * cols, fill), pointers(size_t(rows)) {
    for (int32_t r = 0; r < rows; ++r) pointers[size_t(r)] = &data[size_t(r) * cols];
  }
  float* const* rows() { return pointers.data(); }
  float* operator[](int32_t r) { return pointers[size_t(r)]; }
  std::vector<float> data;
  std::vector<float*> pointers;
};

// The 1e-13 keeps the logarithm finite: y = 1 gives 0 dB and y = 0 gives -130 dB.
double Db(double y) {
  return 10.0 * std::log10(y * y + 1e-13);
}

// The burst by its definition, in double: the envelope phase advances by
// dq per sample, and the first n after which it passes pi ends the burst.
std::vector<double> BurstTruth(double f, double K, int32_t* nb) {
  // The envelope runs at f / (2K), so its half period spans K periods of the tone: 1000 Hz with K
  // = 3 gives 3 * 48 = 144 samples.
  const double dp = 2 * kTfPi * f / kFs, dq = 2 * kTfPi * (f / (2 * K)) / kFs;
  std::vector<double> b;
  int32_t n = 0;
  double q = 0.0;
  while (n < kBurstMaxSamples) {
    const double envelope = std::sin(q);
    // The phase is advanced and tested before the sample is stored, so sample n is kept only if (n
    // + 1) dq has not passed pi.
    q += dq;
    if (q > kTfPi) break;
    b.push_back(std::sin(n * dp) * envelope);
    ++n;
  }
  *nb = n;
  return b;
}

TEST(ToneBurstTest, BurstIsKPeriodsUnderOneHalfSine) {
  struct Case {
    double f, K;
  } cases[] = {{1000.0, 3.0}, {100.0, 1.5}, {5000.0, 10.0}, {20.0, 1.0}};
  // The buffer starts at 7 and is shared by the cases, so the zeros checked past each burst must
  // have been written. The 96 samples at 5000 Hz follow 720 at 100 Hz, which would show up if they
  // were left behind.
  std::vector<float> b(kBurstMaxSamples, 7.0f);
  for (const Case& c : cases) {
    int32_t nb = 0;
    const std::vector<double> truth = BurstTruth(c.f, c.K, &nb);
    EXPECT_EQ(MakeToneBurst(c.f, kFs, c.K, b.data()), nb) << c.f;
    // Where K fs / f is a whole number, rounding in the summed phase decides whether the last step
    // passes pi, so the length may differ by one sample.
    EXPECT_NEAR(nb, c.K * kFs / c.f, 1.0) << c.f;
    for (int32_t n = 0; n < nb; ++n) ASSERT_NEAR(b[size_t(n)], truth[size_t(n)], 1e-4) << c.f << " " << n;
    // Nothing of a longer burst before stays beyond n_b.
    for (int32_t n = nb; n < nb + 2000 && n < kBurstMaxSamples; ++n) ASSERT_EQ(b[size_t(n)], 0.0f);
  }
  // Below about K fs / 134000 Hz the burst is cut at 134,000 samples.
  EXPECT_EQ(MakeToneBurst(1.0, kFs, 10.0, b.data()), kBurstMaxSamples);
  // Cycles 0 reads as one period.
  EXPECT_EQ(MakeToneBurst(1000.0, kFs, 0.0, b.data()), MakeToneBurst(1000.0, kFs, 1.0, b.data()));
}

TEST(ToneBurstTest, GridIndexIsThePointBelowTheTypedFrequency) {
  const std::vector<float> g = LogGrid();
  // A frequency equal to a grid point gives the point before it, so g[5] gives 4. The first point
  // has none before it and gives 0, and a frequency above the grid gives the last index.
  EXPECT_EQ(ToneBurstGridIndex(g.data(), g[0]), 0);
  EXPECT_EQ(ToneBurstGridIndex(g.data(), g[5]), 4);
  EXPECT_EQ(ToneBurstGridIndex(g.data(), (g[5] + g[6]) / 2), 5);
  EXPECT_EQ(ToneBurstGridIndex(g.data(), 1e6), 749);
}

TEST(ToneBurstTest, PeakLineEnvelopeJoinsConsecutivePeaks) {
  std::vector<float> row(402, 0.0f);
  // Peaks at 2 (10 dB) and 8 (4 dB), a trough between; flat after.
  const float head[] = {0, 5, 10, 2, 1, 0, 1, 3, 4, 1, 0};
  std::copy(std::begin(head), std::end(head), row.begin());
  ApplyPeakLineEnvelope(row.data());
  // The line falls from 10 to 4 over six columns, 1 dB a column, so column 5 becomes 7 where the
  // row held 0.
  for (int32_t j = 2; j <= 8; ++j) EXPECT_NEAR(row[size_t(j)], 10.0 - (j - 2), 1e-6) << j;
  // Columns ahead of the first peak keep their own values.
  EXPECT_EQ(row[0], 0.0f);
  EXPECT_EQ(row[1], 5.0f);
  // A flat run counts as a peak (the next column is not higher): 8 joins 11.
  EXPECT_NEAR(row[9], 4.0 - 4.0 / 3.0, 1e-6);
  EXPECT_NEAR(row[10], 4.0 - 8.0 / 3.0, 1e-6);
  EXPECT_EQ(row[11], 0.0f);
}

class ToneBurstRunTest : public ::testing::Test {
 protected:
  // Settings shared by the runs: a window of 1000 samples from sample 100, and four samples to a
  // map column. The level offset of 3 dB returns in the expected values as + 3.0 - 80.0.
  ToneBurstInputs Inputs(std::vector<float>& in, bool sweep, bool envelope) {
    ToneBurstInputs i;
    i.in = in;
    i.start = 100;
    i.width = 1000;
    i.windowType = 0;
    i.n = 65536;
    i.rate = kFs;
    i.fMax = 24000.0;
    i.cycles = 3.0;
    i.frequency = 1000.0;
    i.resolution = 4;
    i.levelOffset = 3.0;
    i.sweep = sweep;
    i.envelope = envelope;
    i.grid = grid_.data();
    return i;
  }
  std::vector<float> grid_ = LogGrid();
  // Rows 0 to 749 belong to the grid points and row 750 to the burst itself. Columns 400 and 401
  // lie outside the curve: the run sets 400 to 1 and leaves 401 alone.
  Map map_{751, 402, -120.0f};
};

TEST_F(ToneBurstRunTest, UnitImpulseGivesTheBurstItselfLessEightyPlusOffset) {
  std::vector<float> in(200000, 0.0f);
  in[100] = 1.0f;  // at the window start, where the Blackman window is 1
  // A mark that neither the reset nor the run may overwrite.
  map_[750][401] = 42.0f;
  ASSERT_EQ(ComputeToneBurst(Inputs(in, false, false), map_.rows()), ToneBurstResult::Done);
  const int32_t idx = ToneBurstGridIndex(grid_.data(), 1000.0);
  for (int32_t j = 0; j < kBurstColumns; ++j)
    ASSERT_NEAR(map_[idx][j], map_[750][j] + 3.0 - 80.0, 0.01) << j;
  EXPECT_EQ(map_[idx][399], -120.0f);
  for (int32_t r = 0; r < 751; ++r) ASSERT_EQ(map_[r][400], 1.0f) << r;
  EXPECT_EQ(map_[750][401], 42.0f);
  // Row 750 is the burst at the last sample of each 4-sample column.
  int32_t nb = 0;
  // The run uses the grid point below 1000 Hz, about 993.2 Hz, so the truth must take its
  // frequency from the grid and not from the typed value.
  const std::vector<double> b = BurstTruth(grid_[size_t(idx)], 3.0, &nb);
  for (int32_t j = 0; j < kBurstColumns; ++j) {
    // The burst has 144 samples here. Column 35 reads the last one, sample 143, and from column 36
    // on the truth is the -130 dB floor.
    const int32_t s = 4 * j + 3;
    ASSERT_NEAR(map_[750][j], Db(s < nb ? b[size_t(s)] : 0.0), 0.01) << j;
  }
}

TEST_F(ToneBurstRunTest, ResonanceRowsEqualADirectConvolutionInDouble) {
  // A decaying 800 Hz resonance from the window start.
  std::vector<float> in(200000, 0.0f);
  for (int32_t t = 0; t < 3000; ++t)
    in[size_t(100 + t)] = float(std::exp(-t / 300.0) * std::sin(2 * kTfPi * 800.0 * t / kFs));
  ToneBurstInputs inputs = Inputs(in, true, false);
  inputs.frequency = 500.0;
  inputs.fMax = 1200.0;
  ASSERT_EQ(ComputeToneBurst(inputs, map_.rows()), ToneBurstResult::Done);
  const int32_t first = ToneBurstGridIndex(grid_.data(), 500.0);
  // The falling half of a Blackman window: 1 at t = 0 and almost 0 at t = 999. The source runs for
  // 3000 samples, so this window is what ends it.
  const double a = 2 * kTfPi / (2 * 1000.0 - 1);
  std::vector<double> h(1001, 0.0);
  for (int32_t t = 0; t < 1000; ++t)
    h[size_t(t)] = double(in[size_t(100 + t)]) * (0.42 - 0.5 * std::cos(t * a + kTfPi) - 0.08 * std::cos(2 * t * a + kTfPi));
  // These rows lie at about 498, 719 and 1040 Hz, on both sides of the 800 Hz resonance and below
  // the 1200 Hz limit.
  for (int32_t i : {first, first + 40, first + 80}) {
    int32_t nb = 0;
    const std::vector<double> b = BurstTruth(grid_[size_t(i)], 3.0, &nb);
    // The last product lands on index (nb - 1) + 1000, so this size holds the whole convolution.
    std::vector<double> y(size_t(nb) + 1001, 0.0);
    for (int32_t s = 0; s < nb; ++s)
      for (int32_t t = 0; t < 1001; ++t) y[size_t(s + t)] += b[size_t(s)] * h[size_t(t)];
    for (int32_t j = 0; j < kBurstColumns; ++j) {
      const size_t s = size_t(4 * j + 3);
      // Past the end of the convolution the truth is -130 + 3 - 80 = -207 dB, which the next line
      // skips.
      const double truth = Db(s < y.size() ? y[s] : 0.0) + 3.0 - 80.0;
      if (truth < -150.0) continue;  // below the float's reach
      ASSERT_NEAR(map_[i][j], truth, 0.01) << i << " " << j;
    }
  }
  // The sweep ends at the first grid point above fMax; the rows above stay
  // empty, and row 750 is not written.
  int32_t last = first;
  while (last + 1 < 750 && grid_[size_t(last + 1)] <= 1200.0f) ++last;
  EXPECT_GT(*std::max_element(map_[last], map_[last] + kBurstColumns), -100.0f);
  for (int32_t j = 0; j <= 399; ++j) ASSERT_EQ(map_[last + 1][j], -120.0f);
  for (int32_t j = 0; j <= 399; ++j) ASSERT_EQ(map_[750][j], -120.0f);
  for (int32_t r = 0; r < 750; ++r) ASSERT_EQ(map_[r][399], -120.0f) << r;
}

TEST_F(ToneBurstRunTest, AWindowLongerThanTheTransformEndsAfterTheReset) {
  std::vector<float> in(200000, 0.0f);
  // This mark must turn into -120, which shows that the map is reset before the window length is
  // refused. A refused run therefore leaves an empty map, not the earlier result.
  map_[7][5] = 3.0f;
  ToneBurstInputs inputs = Inputs(in, false, true);
  inputs.n = 512;
  EXPECT_EQ(ComputeToneBurst(inputs, map_.rows()), ToneBurstResult::WindowTooLong);
  EXPECT_EQ(map_[7][5], -120.0f);
  EXPECT_EQ(map_[7][400], 1.0f);
}

// ---- STFT --------------------------------------------------------------------

class StftTest : public ::testing::Test {
 protected:
  // c is the first sample of a one-sided window (type 2 here) but the centre of a two-sided one
  // (types 5 to 7).
  StftInputs Inputs(int32_t type, int32_t width, int32_t c) {
    StftInputs i;
    i.ref = ref_;
    i.in = in_;
    i.n = 16384;
    i.rate = kFs;
    i.fMax = 24000.0;
    i.start = c;
    i.windowType = type;
    i.widthValue = width;
    i.widthInteger = width;
    i.step = 5;
    i.grid = grid_.data();
    i.fftWork = work_;
    return i;
  }
  std::vector<float> ref_ = std::vector<float>(300000, 0.0f);
  std::vector<float> in_ = std::vector<float>(300000, 0.0f);
  std::vector<float> work_ = std::vector<float>(2 * 65536, 0.0f);
  std::vector<float> grid_ = LogGrid();
  // Here the frames are the rows and the grid points the columns, the reverse of the tone burst
  // map. The fill of 0 differs from the reset value, so a -150 found later must have been written.
  Map map_{80, 757, 0.0f};
};

// The Hann "Symm" window by its definition: the falling half at step
// 4 pi / (4e - 1) from sample e, mirrored, S[0] = 0.
double HannSymm(int32_t e, int32_t j) {
  if (j <= 0 || j >= 2 * e) return 0.0;
  // m is the distance from the centre. With e = 100, samples 50 and 150 both have m = 50 and a
  // weight of about 0.498.
  const int32_t m = j >= e ? j - e : e - j;
  return 0.5 * (1.0 - std::cos(m * 4 * kTfPi / (4.0 * e - 1) + kTfPi));
}

TEST_F(StftTest, DeltaUnderTwoSidedWindowGivesFlatFramesAtTheWindowValue) {
  const int32_t c = 3000, e = 100;
  ref_[2000] = 10000.0f;  // a flat reference: no correction
  in_[size_t(c)] = 10000.0f;
  ASSERT_EQ(ComputeStftFrames(Inputs(6, e, c), map_.rows()), StftResult::Done);
  for (int32_t k = 0; k < kStftFrames; ++k) {
    // Frame k is centred k s after c: the delta sits at S[e - 5k].
    const double w = HannSymm(e, e - 5 * k);
    // From k = 20 on the weight is 0 and its logarithm would be infinite, so the faint end of the
    // window is left out.
    if (w < 1e-2) continue;
    // At full weight the delta reads 80 - 90 = -10 dB. At k = 10 the weight is 0.498 and the level
    // about -16.05 dB.
    const double truth = 20 * std::log10(10000.0 * w) - 90.0;
    for (int32_t i = 0; i < 750; i += 7) ASSERT_NEAR(map_[k][i], truth, 0.05) << k << " " << i;
  }
  for (int32_t r = 0; r < 80; ++r) EXPECT_EQ(map_[r][750], r < 74 ? 1.0f : -150.0f) << r;
}

TEST_F(StftTest, OneSidedFramesStartStepsAfterTheWindowStart) {
  const int32_t c = 3000;
  ref_[2000] = 10000.0f;
  in_[size_t(c + 15)] = 10000.0f;  // 3 steps after c
  ASSERT_EQ(ComputeStftFrames(Inputs(2, 200, c), map_.rows()), StftResult::Done);
  // Rectangular: frames 0..3 hold the delta at full weight, frame 4 starts after it.
  for (int32_t k = 0; k <= 3; ++k) EXPECT_NEAR(map_[k][300], 80.0 - 90.0, 0.05) << k;
  // Frame 4 starts at c + 20, past the delta at c + 15. Being strictly below -150 also shows that
  // the row was computed, since an untouched row would hold exactly -150.
  EXPECT_LT(map_[4][300], -150.0);
}

TEST_F(StftTest, TwoDecayingTonesFallAtTheirClosedFormRates) {
  const int32_t c = 3000;
  ref_[2000] = 10000.0f;
  const double tau1 = 0.01, tau2 = 0.004, f1 = 1000.0, f2 = 5000.0;
  for (int32_t t = 0; t < 20000; ++t)
    in_[size_t(c + t)] = float(10000.0 * (std::exp(-t / (tau1 * kFs)) * std::sin(2 * kTfPi * f1 * t / kFs) +
                                          std::exp(-t / (tau2 * kFs)) * std::sin(2 * kTfPi * f2 * t / kFs)));
  ASSERT_EQ(ComputeStftFrames(Inputs(2, 1000, c), map_.rows()), StftResult::Done);
  // ToneBurstGridIndex gives the point below the frequency; adding 1 takes the first point at or
  // above the tone.
  const int32_t i1 = ToneBurstGridIndex(grid_.data(), f1) + 1, i2 = ToneBurstGridIndex(grid_.data(), f2) + 1;
  for (int32_t k = 1; k < kStftFrames; ++k) {
    const double dB = 20 * std::log10(std::exp(1.0));
    // Moving the window 5k samples scales a decaying tone by exp(-5k / (tau fs)), and subtracting
    // frame 0 removes its absolute level. At k = 10 the 1 kHz tone has fallen by 8.686 * 50 / 480
    // = 0.90 dB and the 5 kHz tone by 2.26 dB.
    EXPECT_NEAR(map_[k][i1] - map_[0][i1], -dB * 5 * k / (tau1 * kFs), 0.5) << k;
    EXPECT_NEAR(map_[k][i2] - map_[0][i2], -dB * 5 * k / (tau2 * kFs), 0.5) << k;
  }
}

TEST_F(StftTest, TwoSidedWindowOffThePeakOrBeforeSampleZeroIsRefusedAfterTheReset) {
  in_[3000] = 1.0f;
  map_[3][3] = 5.0f;
  // The peak is at 3000: a centre five samples away is refused, while four samples away is still
  // accepted.
  EXPECT_EQ(ComputeStftFrames(Inputs(5, 100, 3005), map_.rows()), StftResult::NotCentred);
  EXPECT_EQ(map_[3][3], -150.0f);
  EXPECT_EQ(ComputeStftFrames(Inputs(5, 100, 3004), map_.rows()), StftResult::Done);
  std::fill(in_.begin(), in_.end(), 0.0f);
  // The centre is on the peak, so the centring check passes, but a half width of 100 around sample
  // 80 would begin at sample -20.
  in_[80] = 1.0f;
  EXPECT_EQ(ComputeStftFrames(Inputs(7, 100, 80), map_.rows()), StftResult::ReachesBeforeStart);
}

TEST(StftWindowTest, TwoSidedShapesByTheirDefinitions) {
  const int32_t e = 64;
  const std::vector<float> hann = StftSlidingWindow(6, e, e);
  for (int32_t j = 0; j < 2 * e; ++j) ASSERT_NEAR(hann[size_t(j)], HannSymm(e, j), 1e-6) << j;
  const std::vector<float> semi = StftSlidingWindow(8, e, e);
  // With e = 64 the window rises over samples 0 to 7, stays at 1 from 8 to 119 and falls from 120
  // to 127. This step makes the phase at 127 exactly 16 pi, so the last sample is 0.
  const double a = 16 * kTfPi / (2.0 * e - 1);
  for (int32_t j = 0; j < 2 * e; ++j) {
    const double truth = j < e / 8 || j >= 15 * e / 8 ? 0.5 * (1 - std::cos(j * a)) : 1.0;
    ASSERT_NEAR(semi[size_t(j)], truth, 1e-6) << j;
  }
  const std::vector<float> rect = StftSlidingWindow(9, e, e);
  EXPECT_TRUE(std::all_of(rect.begin(), rect.end(), [](float v) { return v == 1.0f; }));
}

// ---- Wavelets ----------------------------------------------------------------

WaveletJob Job(const std::vector<float>& source, int32_t shift, int32_t step, bool constantQ,
               double widthMs = 1.0) {
  WaveletJob job = MakeWaveletJob(source, 16384, shift);
  job.rate = kFs;
  job.fMax = 24000.0;
  job.step = step;
  job.constantQ = constantQ;
  job.scale = 1.0;
  job.widthMs = widthMs;
  job.complex = true;
  const std::vector<float> g = LogGrid();
  // The values are copied because the local grid ends with this function.
  std::copy(g.begin(), g.end(), job.grid.begin());
  return job;
}

std::vector<float> Source(std::initializer_list<std::pair<int32_t, float>> impulses) {
  std::vector<float> s(kWaveletSourceSamples, 0.0f);
  for (const auto& [at, v] : impulses) s[size_t(at)] = v;
  return s;
}

int32_t RidgeRow(Map& map, int32_t column) {
  // The comparison is strict, so the first of equal maxima wins and a column of zeros gives row 0.
  int32_t best = 0;
  for (int32_t k = 0; k < kWaveletMapRows; ++k)
    if (map[k][column] > map[best][column]) best = k;
  return best;
}

TEST(WaveletTest, SelfTestIrRidgeSitsAtTheShiftedImpulseRow) {
  const std::vector<float> source = Source({{288, 40000.0f}});
  for (int32_t a : {1, 5, 100})
    for (double ms : {-2.0, 0.0, 2.0}) {
      // 2 ms is 96 samples, so the impulse moves from 288 to 192 or 384. At a step of 5 the
      // expected rows are 38, 58 and 77.
      const int32_t d = int32_t(std::trunc(ms * 0.001 * kFs));
      const WaveletJob job = Job(source, d, a, true);
      Map map(600, 757, 0.0f);
      const std::atomic<int32_t> running{1};
      const int32_t row = int32_t(std::lround((288.0 + d) / a));
      // Columns whose wavelet reaches from the nearest row to the impulse
      // (at a = 100 up to 16 samples: below about 10 kHz).
      for (int32_t i : {150, 300, 450, 600, 740}) {
        if (a == 100 && i > 600) continue;
        int32_t count = 1;
        ASSERT_TRUE(ComputeWaveletColumn(job, i, map.rows(), running, count));
        EXPECT_EQ(RidgeRow(map, i), row) << "a " << a << " shift " << ms << " column " << i;
      }
    }
}

TEST(WaveletTest, EchoRidgesFallBySixDecibelsInPower) {
  const std::vector<float> source =
      Source({{96, 40000.0f}, {192, 20000.0f}, {288, 10000.0f}, {384, 5000.0f}, {480, 2500.0f}});
  const WaveletJob job = Job(source, 0, 1, true);
  Map map(600, 757, 0.0f);
  const std::atomic<int32_t> running{1};
  const std::vector<float> g = LogGrid();
  for (int32_t i = 0; i < 750; i += 25) {
    // At 4 kHz sigma is 12 samples and the envelope drops below 0.002 at 43 samples, well inside
    // the 96 between echoes, so each row sees one impulse. Below about 1.76 kHz the neighbours
    // would begin to mix in.
    if (g[size_t(i)] <= 4000.0f) continue;
    int32_t count = 1;
    ASSERT_TRUE(ComputeWaveletColumn(job, i, map.rows(), running, count));
    for (int32_t r = 1; r < 5; ++r)
      EXPECT_NEAR(10 * std::log10(map[96 * r][i] / map[96 * (r + 1)][i]), 6.0206, 0.01) << i << " " << r;
  }
}

// The correlation is not divided by the wavelet's length. With constant Q the longer wavelets of
// the lower columns would therefore gain level and pull the peak away from the tone.
TEST(WaveletTest, SineTestPeaksAtItsColumn) {
  std::vector<float> source(kWaveletSourceSamples, 0.0f);
  for (int32_t i = 0; i < 67000; ++i) source[size_t(i)] = float(10000.0 * std::sin(2 * kTfPi * 1006.9 * i / kFs));
  // A constant width keeps every column's wavelet equally long.
  const WaveletJob job = Job(source, 0, 20, false, 20.0);
  Map map(600, 757, 0.0f);
  const std::atomic<int32_t> running{1};
  const std::vector<float> g = LogGrid();
  // The tone lies almost midway between two points: column 424 at 1002.4 Hz is only just nearer
  // than column 425 at 1011.6 Hz.
  int32_t nearest = 0;
  for (int32_t i = 0; i < 750; ++i)
    if (std::fabs(g[size_t(i)] - 1006.9) < std::fabs(g[size_t(nearest)] - 1006.9)) nearest = i;
  // Only the 41 columns around the tone are computed. The search starts on the first of them, so
  // no unfilled column is compared.
  int32_t best = nearest - 20;
  for (int32_t i = nearest - 20; i <= nearest + 20; ++i) {
    int32_t count = 1;
    ComputeWaveletColumn(job, i, map.rows(), running, count);
    if (map[100][i] > map[100][best]) best = i;
  }
  EXPECT_EQ(best, nearest);
}

TEST(WaveletTest, OneColumnEqualsALiteralDoubleCorrelation) {
  std::vector<float> source(kWaveletSourceSamples, 0.0f);
  for (int32_t t = 0; t < 4000; ++t)
    source[size_t(60 + t)] = float(1000.0 * std::exp(-t / 400.0) * std::sin(2 * kTfPi * 2000.0 * t / kFs));
  for (bool complex : {true, false}) {
    WaveletJob job = Job(source, 0, 5, true);
    job.complex = complex;
    Map map(600, 757, 0.0f);
    const std::atomic<int32_t> running{1};
    const int32_t i = 500;
    int32_t count = 1;
    ASSERT_TRUE(ComputeWaveletColumn(job, i, map.rows(), running, count));
    // t is the column's frequency, about 2018.5 Hz. Sigma is one period, 23.8 samples, which makes
    // the length 84.
    const double t = job.grid[size_t(i)], sigma = 1.0 / t;
    int32_t len = 0;
    while (std::exp(-std::pow(len / kFs, 2) / (2 * sigma * sigma)) >= 0.002) ++len;
    EXPECT_EQ(count, len);
    for (int32_t k : {0, 10, 50, 200, 599}) {
      // The highest index written is 5 * 599 + len - 1, so every row's wavelet fits.
      std::vector<double> R(size_t(len + 600 * 5), 0.0), I(R.size(), 0.0);
      for (int32_t m = 0; m < len; ++m) {
        const double v = m / kFs, gm = std::exp(-v * v / (2 * sigma * sigma)), A = 2 * kTfPi * t * v;
        R[size_t(5 * k + m)] = gm * std::cos(A);
        I[size_t(5 * k + m)] = gm * std::sin(A);
        // The mirrored half stops at sample 1. Row 0 has only its right half, and row 10, centred
        // on sample 50, loses all but 49 samples on its left.
        if (5 * k - m > 0) {
          R[size_t(5 * k - m)] = gm * std::cos(A);
          // The sine part is odd about the centre, hence the sign; the cosine part above is even.
          I[size_t(5 * k - m)] = -gm * std::sin(A);
        }
      }
      double E = 0, D = 0;
      for (size_t j = 0; j < R.size(); ++j) {
        E += R[j] * job.samples[j];
        D += I[j] * job.samples[j];
      }
      // A complex job stores power and a real one the magnitude of the cosine sum, so decibels
      // need a factor of 10 for the first and 20 for the second.
      const double truth = complex ? E * E + D * D : std::fabs(E);
      EXPECT_NEAR(map[k][i], truth, 1e-4 * std::max(truth, 1e-3)) << k << " complex " << complex;
    }
  }
}

TEST(WaveletTest, LengthIsTheFirstSampleBelowTheThresholdOrThePreviousOne) {
  WaveletJob job = Job(Source({}), 0, 1, true);
  // The threshold is crossed at about 3.5255 sigma, so these widths give 17, 170 and 3385 samples,
  // all below the job's 16384. A sigma of 1 s would need over 169,000.
  for (double sigma : {1e-4, 1e-3, 0.02}) {
    int32_t j = 0;
    while (std::exp(-std::pow(j / kFs, 2) / (2 * sigma * sigma)) >= 0.002) ++j;
    EXPECT_EQ(WaveletLength(job, sigma, 77), j) << sigma;
  }
  // A wavelet longer than N keeps the previous length.
  EXPECT_EQ(WaveletLength(job, 1.0, 77), 77);
}

}  // namespace
}  // namespace kv
