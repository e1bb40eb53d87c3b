// The frequency grid against its closed formula, and imported rows resampled onto it: bin
// averages worked out by hand, the level and delay corrections, the floors and empty
// bins, the bins a sparse file leaves empty bridged on the line between its rows, and the
// DAAS reader's extended bins and persistent read position.
#include "data/import_resample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kv {
namespace {

// The phase wrap written independently: the angle in radians by 0.0174532863 per degree,
// its remainder into (-pi, pi], back by 57.288 degrees per radian.
double ExpectedWrap(double degrees) {
  return std::remainder(degrees * 0.0174532863, 2.0 * M_PI) * 57.288;
}

TEST(FrequencyGrid, ClosedFormulaAndRangeCodes) {
  const FrequencyGridArray grid = MakeFrequencyGridFromCodes(2, 7);  // 5 Hz .. 100 kHz
  EXPECT_FLOAT_EQ(grid[749], 100000.0f);
  EXPECT_NEAR(grid[0], 5.0 * std::pow(20000.0, 1.0 / 750.0), 1e-5);
  EXPECT_NEAR(grid[374], 5.0 * std::pow(20000.0, 375.0 / 750.0), 1e-2);
  for (size_t i = 1; i < grid.size(); ++i) ASSERT_GT(grid[i], grid[i - 1]);

  struct Case {
    int32_t start, stop;
    double start_hz, stop_hz;
  };
  const Case cases[] = {{0, 0, 1.0, 500.0},
                        {3, 4, 10.0, 10000.0},
                        {7, 7, 200.0, 100000.0},
                        {-1, 99, 1.0, 100000.0},
                        {5, 5, 50.0, 20000.0}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(RangeStartHz(c.start), c.start_hz);
    EXPECT_DOUBLE_EQ(RangeStopHz(c.stop), c.stop_hz);
  }
}

TEST(ImportPhaseWrap, MatchesTheRemainderCarriedThroughBothConstants) {
  for (double d : {0.0, 30.0, -30.0, 179.0, 181.0, 360.0, 390.0, -725.0, 1e4}) {
    SCOPED_TRACE(d);
    EXPECT_NEAR(WrapImportPhase(d), ExpectedWrap(d), 1e-6);
  }
}

// One row on every grid frequency, magnitude i and phase 0.1 i at f[i].
std::vector<ImportRow> RowsOnTheGrid(const FrequencyGridArray& grid) {
  std::vector<ImportRow> rows;
  for (size_t i = 0; i < grid.size(); ++i) rows.push_back({grid[i], double(i), 0.1 * double(i)});
  return rows;
}

TEST(ImportBins, ARowOnAGridFrequencyCountsForBothNeighbouringBins) {
  const FrequencyGridArray grid = MakeFrequencyGridFromCodes(2, 7);
  std::array<float, 750> level, phase;
  const int32_t filled = ResampleAmplitude(RowsOnTheGrid(grid), grid, {}, level, phase);
  EXPECT_EQ(filled, 749);
  EXPECT_FLOAT_EQ(level[0], 1.0f);  // (0 + 1) / 2 lies under the 1 dB floor
  for (size_t k = 1; k < 749; ++k) {
    SCOPED_TRACE(k);
    ASSERT_NEAR(level[k], double(k) + 0.5, 1e-4);
    ASSERT_NEAR(phase[k], ExpectedWrap(0.1 * double(k + 1)), 1e-4);  // the last row's phase
  }
  EXPECT_FLOAT_EQ(level[749], 1.0f);  // the last point keeps its cleared value
  EXPECT_FLOAT_EQ(phase[749], 0.0f);
}

TEST(ImportBins, SeveralRowsInABinAreAveraged) {
  const FrequencyGridArray grid = MakeFrequencyGridFromCodes(3, 5);  // 10 Hz .. 20 kHz
  std::vector<ImportRow> rows;
  // Four rows inside bin 200 and one inside bin 201, none on a grid frequency.
  const double low = grid[200], high = grid[201], next = grid[202];
  for (int j = 1; j <= 4; ++j) rows.push_back({low + (high - low) * j / 5.0, 60.0 + j, 5.0 * j});
  rows.push_back({(high + next) / 2.0, 70.0, -40.0});
  std::array<float, 750> level, phase;
  AmplitudeCorrection scale;
  scale.scale_db = -3.0;
  EXPECT_EQ(ResampleAmplitude(rows, grid, scale, level, phase), 2);
  EXPECT_NEAR(level[200], (61.0 + 62.0 + 63.0 + 64.0) / 4.0 - 3.0, 1e-5);
  EXPECT_NEAR(phase[200], ExpectedWrap(20.0), 1e-4);
  EXPECT_NEAR(level[201], 67.0, 1e-5);
  EXPECT_FLOAT_EQ(level[199], 1.0f);
  EXPECT_FLOAT_EQ(level[202], 1.0f);
  EXPECT_FLOAT_EQ(phase[202], 0.0f);
}

TEST(ImportBins, ImpEfficiencyAndScaleLiftAZeroDecibelFile) {
  const FrequencyGridArray grid = MakeFrequencyGridFromCodes(2, 7);
  std::vector<ImportRow> rows = RowsOnTheGrid(grid);
  for (ImportRow& r : rows) r.magnitude = 0.0;
  AmplitudeCorrection imp;
  imp.efficiency_db = 88.0;
  imp.scale_db = 2.0;
  imp.add_efficiency = true;
  std::array<float, 750> level, phase;
  ResampleAmplitude(rows, grid, imp, level, phase);
  for (size_t k = 0; k < 749; ++k) ASSERT_FLOAT_EQ(level[k], 90.0f) << k;
}

TEST(ImportBins, ADelayTurnsThePhaseByFrequency) {
  const FrequencyGridArray grid = MakeFrequencyGridFromCodes(3, 4);  // 10 Hz .. 10 kHz
  std::vector<ImportRow> rows;
  for (size_t i = 0; i < grid.size(); ++i) rows.push_back({grid[i], 80.0, 30.0});
  AmplitudeCorrection delay;
  delay.delay_ms = 1.0;
  std::array<float, 750> level, phase;
  ResampleAmplitude(rows, grid, delay, level, phase);
  for (size_t k = 0; k < 749; ++k)
    ASSERT_NEAR(phase[k], ExpectedWrap(30.0 + 0.36 * grid[k]), 2e-3) << k;
  // f[499] = 10 * 1000^(2/3) = 1 kHz: one whole turn, the file's phase times 0.999864.
  EXPECT_NEAR(grid[499], 1000.0, 1e-3);
  EXPECT_NEAR(phase[499], 30.0 * 57.288 / 57.2958, 1e-3);
  // Near 500 Hz the phase moves by half a turn.
  size_t k500 = 0;
  while (grid[k500 + 1] < 500.0f) ++k500;
  EXPECT_NEAR(std::fabs(std::remainder(phase[k500] - 30.0, 360.0)), 180.0, 0.36 * 8.0);
}

TEST(ImportBins, ImpedanceFloorsEmptyBinsAndTheLastPoint) {
  const FrequencyGridArray grid = MakeFrequencyGridFromCodes(2, 7);
  std::vector<ImportRow> rows = {
      {grid[10], 0.05, 12.0}, {grid[11], 0.05, 14.0}, {(grid[300] + grid[301]) / 2.0, 7.5, -20.0}};
  std::array<float, 750> magnitude, phase;
  EXPECT_EQ(ResampleImpedance(rows, grid, magnitude, phase), 4);  // bins 9, 10, 11, 300
  EXPECT_FLOAT_EQ(magnitude[10], 0.1f);                           // 0.05 raised to the floor
  EXPECT_FLOAT_EQ(phase[10], 14.0f);
  EXPECT_FLOAT_EQ(magnitude[300], 7.5f);
  EXPECT_FLOAT_EQ(phase[300], -20.0f);
  EXPECT_FLOAT_EQ(magnitude[500], 0.1f);
  EXPECT_FLOAT_EQ(phase[500], 0.0f);
  EXPECT_FLOAT_EQ(magnitude[749], 1.0f);
  EXPECT_FLOAT_EQ(phase[749], 0.0f);
}

TEST(ImportBins, RowsOutOfOrderOrOutsideTheGrid) {
  const FrequencyGridArray grid = MakeFrequencyGridFromCodes(4, 5);  // 20 Hz .. 20 kHz
  std::array<float, 750> level, phase;
  // Descending: for every bin but the top one the first row already lies above it, so
  // reading stops at once.
  std::vector<ImportRow> descending = RowsOnTheGrid(grid);
  std::reverse(descending.begin(), descending.end());
  EXPECT_EQ(ResampleAmplitude(descending, grid, {}, level, phase), 1);
  EXPECT_FLOAT_EQ(level[748], 748.5f);
  // Everything below the start or above the stop.
  const std::vector<ImportRow> outside = {{1.0, 80.0, 0.0}, {5.0, 80.0, 0.0}, {40000.0, 80.0, 0.0}};
  EXPECT_EQ(ResampleAmplitude(outside, grid, {}, level, phase), 0);
  // One early row far above ends the reading of every bin below it.
  const std::vector<ImportRow> glitch = {
      {grid[5], 70.0, 0.0}, {grid[600], 90.0, 0.0}, {grid[100], 80.0, 0.0}};
  EXPECT_EQ(ResampleAmplitude(glitch, grid, {}, level, phase), 4);  // bins 4, 5, 599, 600
  EXPECT_FLOAT_EQ(level[100], 1.0f);
  EXPECT_FLOAT_EQ(level[599], 90.0f);
}

// A file sparser than the grid: one row on every tenth grid frequency from f[100] to
// f[600], on the line level = 70 + 12 log10(f / 100 Hz) dB and phase = 150 + 25 log10(f /
// 100 Hz) degrees (so the phase passes +180 and goes on at -180).
double LineLevel(double f) {
  return 70.0 + 12.0 * std::log10(f / 100.0);
}
double LinePhase(double f) {
  return 150.0 + 25.0 * std::log10(f / 100.0);
}
std::vector<ImportRow> SparseLineRows(const FrequencyGridArray& grid) {
  std::vector<ImportRow> rows;
  for (size_t i = 100; i <= 600; i += 10) {
    const double phase = LinePhase(grid[i]);
    rows.push_back({grid[i], LineLevel(grid[i]), phase > 180.0 ? phase - 360.0 : phase});
  }
  return rows;
}

TEST(ImportBins, BinsBetweenTheRowsOfASparseFileLieOnTheLineBetweenThem) {
  const FrequencyGridArray grid = MakeFrequencyGridFromCodes(2, 7);
  const std::vector<ImportRow> rows = SparseLineRows(grid);
  std::array<float, 750> level, phase;
  // Only the bins that hold a row of their own count: two per row, but one below the first.
  EXPECT_EQ(ResampleAmplitude(rows, grid, {}, level, phase), int32_t(2 * rows.size()));
  for (size_t k = 0; k < 750; ++k) {
    SCOPED_TRACE(k);
    if (k < 99 || k > 600) {  // outside the rows' span: the empty bin
      ASSERT_FLOAT_EQ(level[k], 1.0f);
      ASSERT_FLOAT_EQ(phase[k], 0.0f);
    } else if (k % 10 != 0 && k % 10 != 9) {  // no row of its own: on the line at f[k]
      ASSERT_NEAR(level[k], LineLevel(grid[k]), 1e-4);
      ASSERT_NEAR(phase[k], ExpectedWrap(LinePhase(grid[k])), 1e-3);
    } else {  // the row on f[k] or f[k + 1]
      const double f = grid[k % 10 == 0 ? k : k + 1];
      ASSERT_NEAR(level[k], LineLevel(f), 1e-4);
    }
  }
  // The phase (132 degrees at f[100]) went the short way through 180 degrees, never near 0.
  for (size_t k = 100; k <= 600; ++k) ASSERT_GT(std::fabs(phase[k]), 120.0f) << k;

  std::array<float, 750> ohms, ohm_phase;
  std::vector<ImportRow> impedance = rows;
  for (ImportRow& r : impedance) r.magnitude = r.magnitude - 61.5;  // -0.2 .. 34 ohm
  EXPECT_EQ(ResampleImpedance(impedance, grid, ohms, ohm_phase), int32_t(2 * rows.size()));
  for (size_t k = 101; k < 109; ++k) {
    const double expected = LineLevel(grid[k]) - 61.5;
    ASSERT_NEAR(ohms[k], expected < 0.1 ? 0.1 : expected, 1e-4) << k;  // the floor holds
  }
  EXPECT_NEAR(ohms[355], LineLevel(grid[355]) - 61.5, 1e-4);
  EXPECT_NEAR(ohm_phase[355], LinePhase(grid[355]), 1e-3);  // impedance phases are not wrapped
  EXPECT_FLOAT_EQ(ohms[700], 0.1f);
}

TEST(ImportBins, AFileOutOfOrderIsNotBridgedOverTheRowsItSkipped) {
  const FrequencyGridArray grid = MakeFrequencyGridFromCodes(2, 7);
  // The bins read rows in file order and stop at the first row above them, so the row at
  // f[300] is never read; the stretch from f[200] to f[400] is no gap of the file.
  const std::vector<ImportRow> rows = {
      {grid[200], 80.0, 0.0}, {grid[400], 60.0, 0.0}, {grid[300], 90.0, 0.0}};
  std::array<float, 750> level, phase;
  ResampleAmplitude(rows, grid, {}, level, phase);
  EXPECT_FLOAT_EQ(level[200], 80.0f);
  EXPECT_FLOAT_EQ(level[300], 1.0f);
  EXPECT_FLOAT_EQ(level[400], 60.0f);
  // In order, the same rows bridge both stretches.
  const std::vector<ImportRow> sorted = {
      {grid[200], 80.0, 0.0}, {grid[300], 90.0, 0.0}, {grid[400], 60.0, 0.0}};
  ResampleAmplitude(sorted, grid, {}, level, phase);
  EXPECT_NEAR(level[250], 85.0, 1e-3);
  EXPECT_NEAR(level[350], 75.0, 1e-3);
}

TEST(DaasResample, BinsBeyondTheThreeStepReachAreBridged) {
  const FrequencyGridArray grid = MakeFrequencyGridFromCodes(2, 7);
  std::vector<ImportPair> pairs;
  for (const ImportRow& r : SparseLineRows(grid)) pairs.push_back({r.frequency, r.magnitude});
  std::array<float, 750> spl;
  ResampleDaas(pairs, grid, DaasCurve::kSplMagnitude, {}, spl);
  for (size_t k = 100; k < 600; ++k) {
    SCOPED_TRACE(k);
    const size_t step = k % 10;
    if (step >= 1 && step <= 6) {  // more than three steps below the next pair: bridged
      ASSERT_NEAR(spl[k], LineLevel(grid[k]), 1e-4);
    } else if (step >= 7) {  // the next pair, within three steps
      ASSERT_NEAR(spl[k], LineLevel(grid[k - step + 10]), 1e-4);
    }
  }
  EXPECT_FLOAT_EQ(spl[96], 1.0f);  // below the first pair's reach
  EXPECT_FLOAT_EQ(spl[650], 1.0f);

  std::array<float, 750> phase;
  for (ImportPair& p : pairs) p.value = 170.0;
  pairs[10].value = -170.0;  // on f[200]
  ResampleDaas(pairs, grid, DaasCurve::kImpedancePhase, {}, phase);
  EXPECT_NEAR(std::fabs(phase[195]), 180.0, 1e-3);  // half way, through 180 degrees
}

TEST(DaasResample, EachBinAlsoTakesThePairUpToThreeStepsAbove) {
  const FrequencyGridArray grid = MakeFrequencyGridFromCodes(2, 7);
  const double f = std::sqrt(double(grid[100]) * grid[101]);  // inside bin 100
  const std::vector<ImportPair> pairs = {{f, 85.0}};
  std::array<float, 750> spl;
  AmplitudeCorrection scale;
  scale.scale_db = 1.0;
  EXPECT_EQ(ResampleDaas(pairs, grid, DaasCurve::kSplMagnitude, scale, spl), 3);
  for (size_t k = 0; k < 750; ++k) {
    const bool near = k >= 98 && k <= 100;  // f lies within f[k + 3] and not below f[k]
    ASSERT_FLOAT_EQ(spl[k], near ? 86.0f : 1.0f) << k;
  }
}

TEST(DaasResample, TheReadPositionPersistsFromBinToBin) {
  // A pair on every grid frequency with value i. Bin k starts at the pair that ended bin
  // k - 1 (the one on f[k + 1]), counts it and the next pair (within f[k + 3]); the first
  // bin also has the pairs on f[0] and f[1].
  const FrequencyGridArray grid = MakeFrequencyGridFromCodes(2, 7);
  std::vector<ImportPair> pairs;
  for (size_t i = 0; i < grid.size(); ++i) pairs.push_back({grid[i], double(i)});
  std::array<float, 750> z;
  ResampleDaas(pairs, grid, DaasCurve::kImpedanceMagnitude, {}, z);
  EXPECT_FLOAT_EQ(z[0], 1.0f);  // (0 + 1 + 2) / 3
  for (size_t k = 1; k <= 745; ++k) ASSERT_FLOAT_EQ(z[k], float(k) + 1.5f) << k;
  EXPECT_FLOAT_EQ(z[746], 747.0f);  // no extended bins from 746 on
  EXPECT_FLOAT_EQ(z[747], 748.0f);
  EXPECT_FLOAT_EQ(z[748], 0.1f);  // point 748 never collects
  EXPECT_FLOAT_EQ(z[749], 0.1f);  // a copy of point 748

  std::array<float, 750> spl;
  ResampleDaas(pairs, grid, DaasCurve::kSplMagnitude, {}, spl);
  EXPECT_FLOAT_EQ(spl[748], 1.0f);
  EXPECT_FLOAT_EQ(spl[749], 1.0f);

  std::array<float, 750> phase;
  for (ImportPair& p : pairs) p.value = 10.0;
  AmplitudeCorrection delay;
  delay.delay_ms = 0.5;
  ResampleDaas(pairs, grid, DaasCurve::kSplPhase, delay, phase);
  EXPECT_NEAR(phase[300], ExpectedWrap(10.0 + 0.18 * grid[300]), 1e-3);
  EXPECT_FLOAT_EQ(phase[749], phase[748]);
}

TEST(DaasResample, NoPairsGiveEmptyBins) {
  const FrequencyGridArray grid = MakeFrequencyGridFromCodes(2, 7);
  std::array<float, 750> z;
  EXPECT_EQ(ResampleDaas({}, grid, DaasCurve::kImpedancePhase, {}, z), 0);
  for (float v : z) ASSERT_FLOAT_EQ(v, 0.0f);
}

}  // namespace
}  // namespace kv
