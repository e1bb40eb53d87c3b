// One slot of the impulse set to SPL and polar storage, against truths the test computes
// itself: a reference delta and a slot impulse made of an FIR the test designs (a peaking
// filter, a first-order high-pass), whose transfer at each bin is the closed form of the
// filter; the bins of each grid point taken as the conversion's rule names them. Then the
// refusals (every check before anything changes), the storage by slot and plane, the rings.
#include "directivity/processing/turntable_impulse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "directivity/processing/tests/turntable_set_fixture.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "numerics/time_windows.h"
#include "records/driver_record.h"
#include "records/project_record.h"

namespace kv {
namespace {

using testing::TurntableSetTest;
using Complex = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;

// A biquad b0..b2 / a0..a2 (or a first-order section with b2 = a2 = 0).
struct Section {
  double b[3];
  double a[3];
  Complex At(double w) const {
    const Complex z1 = std::polar(1.0, -w), z2 = z1 * z1;
    return (b[0] + b[1] * z1 + b[2] * z2) / (a[0] + a[1] * z1 + a[2] * z2);
  }
  // The impulse response, `taps` long (long enough for the poles to die out).
  std::vector<double> Taps(int32_t taps) const {
    std::vector<double> y(size_t(taps), 0.0);
    for (int32_t i = 0; i < taps; ++i) {
      double v = i == 0 ? b[0] : i == 1 ? b[1] : i == 2 ? b[2] : 0.0;
      if (i >= 1) v -= a[1] * y[size_t(i - 1)];
      if (i >= 2) v -= a[2] * y[size_t(i - 2)];
      y[size_t(i)] = v / a[0];
    }
    return y;
  }
};

// Gain 0.5 and a peaking filter of +6 dB, Q 2 at 1 kHz.
Section PeakingHalf(double fs) {
  const double A = std::pow(10.0, 6.0 / 40.0), w0 = 2 * kPi * 1000.0 / fs;
  const double alpha = std::sin(w0) / (2 * 2.0);
  return {{0.5 * (1 + alpha * A), 0.5 * (-2 * std::cos(w0)), 0.5 * (1 - alpha * A)},
          {1 + alpha / A, -2 * std::cos(w0), 1 - alpha / A}};
}

// A first-order high-pass at 100 Hz by the bilinear transform.
Section HighPass(double fs) {
  const double K = std::tan(kPi * 100.0 / fs);
  return {{1 / (1 + K), -1 / (1 + K), 0}, {1, (K - 1) / (K + 1), 0}};
}

// The bins lo..hi of grid point k as the conversion's rule gives them.
void Bins(int32_t k, int32_t n, double fs, int32_t& lo, int32_t& hi) {
  const double df = fs / n;
  lo = int32_t(FrequencyGrid[k] / df);
  hi = std::min({int32_t(FrequencyGrid[k + 1] / df), lo + 5, n / 2});
}

// The complex mean of g x H(bin) e^(-j w delay) over the bins of grid point k.
Complex GridMean(const Section* s, double g, double delay, int32_t k, int32_t n, double fs) {
  int32_t lo, hi;
  Bins(k, n, fs, lo, hi);
  Complex sum = 0.0;
  for (int32_t b = lo; b <= hi; ++b) {
    const double w = 2 * kPi * b / n;
    sum += g * (s ? s->At(w) : Complex(1.0)) * std::polar(1.0, -w * delay);
  }
  return sum / double(hi - lo + 1);
}

// The mean of |H| over the bins of grid point k.
double GridMeanMagnitude(const Section& s, int32_t k, int32_t n, double fs) {
  int32_t lo, hi;
  Bins(k, n, fs, lo, hi);
  double sum = 0.0;
  for (int32_t b = lo; b <= hi; ++b) sum += std::abs(s.At(2 * kPi * b / n));
  return sum / double(hi - lo + 1);
}

void PutImpulse(float* at, const std::vector<double>& taps, double gain) {
  for (size_t i = 0; i < taps.size(); ++i) at[i] = float(gain * taps[i]);
}

double WrapDeg(double d) { return std::remainder(d, 360.0); }

class TurntableImpulseTest : public TurntableSetTest {
 protected:
  void SetUp() override {
    TurntableSetTest::SetUp();
    MlsSettings.windowType = kWindowRectangular;
    // Within the 10,000 samples a slot keeps, from the start at sample 52.
    std::snprintf(MlsSettings.windowWidthText, sizeof MlsSettings.windowWidthText, "9000");
    MlsSettings.smoothing = 5;  // "None"
    MlsSettings.mikeCalibrationOn = 0;
    MlsSettings.preampCalibrationOn = 0;
    std::snprintf(Preferences.generalTexts[kCalibrationDbText], 11, "0.00");
  }

  // Reference g_ref x (ref * delta) at 50 + d, slot `slot` 2 (h * delta) at 50 + d + m.
  void MakeSet(const Section* ref, double refGain, const Section* h, int32_t d, int32_t m,
               int32_t slot) {
    std::fill_n(ImpulseRefChannel, 20000, 0.0f);
    std::fill_n(TurntableIrSet->slots[slot], kTurntableIrSamples, 0.0f);
    PutImpulse(ImpulseRefChannel + 50 + d, ref ? ref->Taps(4000) : std::vector<double>{1.0},
               refGain);
    PutImpulse(TurntableIrSet->slots[slot] + 50 + d + m,
               h ? h->Taps(4000) : std::vector<double>{1.0}, 2.0);
  }

  std::vector<float> Level() const {
    return {CurrentDriverRecord->curves.spl_db, CurrentDriverRecord->curves.spl_db + 750};
  }
  std::vector<float> Phase() const {
    return {CurrentDriverRecord->curves.spl_phase, CurrentDriverRecord->curves.spl_phase + 750};
  }
};

// ---- Against closed forms --------------------------------------------------------------------

TEST_F(TurntableImpulseTest, PeakingFilterLevelAndPhaseAcrossOrdersAndRates) {
  struct Case {
    int32_t length;  // order - 13
    int32_t rateIndex;
    double fs;
  };
  const Case cases[] = {{2, 5, 48000.0}, {3, 5, 48000.0}, {5, 5, 48000.0},
                        {2, 6, 96000.0}, {3, 6, 96000.0}, {5, 6, 96000.0}};
  const int32_t d = 4;
  for (const Case& c : cases) {
    MlsSettings.length = c.length;
    MlsSettings.sampleRate = c.rateIndex;
    const int32_t n = 1 << (13 + c.length);
    const int32_t m = int32_t(c.fs / 1000.0);  // "IR Del" of 1 ms removes it
    std::snprintf(MlsSettings.pulseDelayText, sizeof MlsSettings.pulseDelayText, "1.0");
    MakeSet(nullptr, 2.0, nullptr, d, m, 5);
    ASSERT_EQ(ProcessTurntableImpulse(page_, 5), 0);
    const std::vector<float> flatLevel = Level(), flatPhase = Phase();
    const Section h = PeakingHalf(c.fs);
    MakeSet(nullptr, 2.0, &h, d, m, 5);
    ASSERT_EQ(ProcessTurntableImpulse(page_, 5), 0);
    const std::vector<float> level = Level(), phase = Phase();
    double worstDb = 0.0, worstDeg = 0.0;
    for (int32_t k = 1; k < 748; ++k) {
      if (FrequencyGrid[k] < 40.0f || FrequencyGrid[k + 1] > 18000.0f) continue;
      const double wantDb = 20.0 * std::log10(GridMeanMagnitude(h, k, n, c.fs));
      const double wantDeg = std::arg(GridMean(&h, 1.0, 0.0, k, n, c.fs)) * 180.0 / kPi;
      worstDb = std::max(worstDb, std::fabs(level[size_t(k)] - flatLevel[size_t(k)] - wantDb));
      worstDeg = std::max(
          worstDeg, std::fabs(WrapDeg(phase[size_t(k)] - flatPhase[size_t(k)] - wantDeg)));
    }
    EXPECT_LT(worstDb, 0.05) << "order " << 13 + c.length << " at " << c.fs;
    EXPECT_LT(worstDeg, 1.0) << "order " << 13 + c.length << " at " << c.fs;
    std::printf("order %d, %.0f Hz: largest deviations %.5f dB, %.4f degrees\n", 13 + c.length,
                c.fs, worstDb, worstDeg);
  }
}

TEST_F(TurntableImpulseTest, ReferenceResponseIsDividedOutNormalisedToItsHighestLevel) {
  const double fs = 48000.0;
  const int32_t n = 32768, d = 4;
  const Section hp = HighPass(fs);
  MakeSet(&hp, 100.0, nullptr, d, 0, 3);
  ASSERT_EQ(ProcessTurntableImpulse(page_, 3), 0);
  const std::vector<float> level = Level();
  // The reference on the grid (read from sample 52: d - 2 samples late), and its highest level
  // below fs/2.
  std::vector<double> refDb(750, 0.0);
  double top = 0.0;
  for (int32_t k = 1; k < 748 && FrequencyGrid[k + 1] < fs / 2; ++k) {
    const Complex a = GridMean(&hp, 100.0, d - 2, k, n, fs);
    refDb[size_t(k)] = 10.0 * std::log10(std::norm(a) + 1e-13);
    top = std::max(top, refDb[size_t(k)]);
  }
  for (int32_t k = 1; k < 748; ++k) {
    if (FrequencyGrid[k] < 40.0f || FrequencyGrid[k + 1] > 18000.0f) continue;
    const Complex slot = GridMean(nullptr, 2.0, d - 2, k, n, fs);
    const double want = 10.0 * std::log10(std::norm(slot) + 1e-13) - refDb[size_t(k)] + top;
    ASSERT_NEAR(level[size_t(k)], want, 0.05) << FrequencyGrid[k] << " Hz";
  }
}

TEST_F(TurntableImpulseTest, OffsetsAddAndCalibrationCurvesDivideOut) {
  MakeSet(nullptr, 2.0, nullptr, 4, 0, 0);
  ASSERT_EQ(ProcessTurntableImpulse(page_, 0), 0);
  const std::vector<float> plainLevel = Level(), plainPhase = Phase();
  std::snprintf(MlsSettings.addDbText, sizeof MlsSettings.addDbText, "1.5");
  std::snprintf(Preferences.generalTexts[kCalibrationDbText], 11, "2.25");
  for (int32_t k = 0; k < 750; ++k) {
    CalibrationCurveWork[0][2 * k] = 3.0f;
    CalibrationCurveWork[0][2 * k + 1] = 10.0f;
    CalibrationCurveWork[1][2 * k] = 0.0f;
    CalibrationCurveWork[1][2 * k + 1] = 0.0f;
  }
  MlsSettings.mikeCalibrationOn = 1;
  MlsSettings.preampCalibrationOn = 1;
  ASSERT_EQ(ProcessTurntableImpulse(page_, 0), 0);
  const std::vector<float> level = Level(), phase = Phase();
  for (int32_t k = 1; k < 748; ++k) {
    if (FrequencyGrid[k + 1] > 18000.0f) break;
    ASSERT_NEAR(level[size_t(k)] - plainLevel[size_t(k)], 1.5 + 2.25 - 3.0, 1e-3) << k;
    ASSERT_NEAR(WrapDeg(phase[size_t(k)] - plainPhase[size_t(k)]), -10.0, 1e-2) << k;
  }
}

TEST_F(TurntableImpulseTest, MatchedFilterKeepsTheMidBandAndLeavesNothingOfItsTargetAboveNyquist) {
  const double fs = 48000.0;
  MlsSettings.length = 3;  // order 16
  std::snprintf(MlsSettings.pulseDelayText, sizeof MlsSettings.pulseDelayText, "1.0");
  const Section h = PeakingHalf(fs);
  MakeSet(nullptr, 2.0, &h, 4, 48, 9);
  ASSERT_EQ(ProcessTurntableImpulse(page_, 9), 0);
  const std::vector<float> plain = Level();
  // A gentle filter (5 Hz, 6 dB per octave): its inverse stays short enough for the window.
  MlsSettings.matchedFilterActive = 1;
  MlsSettings.matchedFilterMode = 0;  // the page's mode does not apply here
  std::snprintf(MlsSettings.filterCutoffText, sizeof MlsSettings.filterCutoffText, "5");
  std::snprintf(MlsSettings.filterSlopeText, sizeof MlsSettings.filterSlopeText, "1.0");
  ASSERT_EQ(ProcessTurntableImpulse(page_, 9), 0);
  const std::vector<float> filtered = Level();
  double worst = 0.0;
  for (int32_t k = 1; k < 749; ++k) {
    if (FrequencyGrid[k + 1] >= fs / 2) {
      // What the path without the filter gives: nothing measured, -130 dB, whose pressure
      // taken back to a level with the floor of 1e-13 reads 10 log10(2e-13) where there is no
      // reference correction (at or above fs/2).
      ASSERT_EQ(filtered[size_t(k)], plain[size_t(k)]) << k;
      if (FrequencyGrid[k] >= fs / 2) {
        ASSERT_NEAR(filtered[size_t(k)], 10.0 * std::log10(2e-13), 1e-3) << k;
      }
    } else if (FrequencyGrid[k] >= 300.0f && FrequencyGrid[k + 1] <= 18000.0f) {
      worst = std::max(worst, std::fabs(double(filtered[size_t(k)]) - plain[size_t(k)]));
    }
  }
  EXPECT_LT(worst, 0.1);
  std::printf("matched filter against none, 300 Hz .. 18 kHz: %.4f dB\n", worst);
}

// ---- The grid averaging -------------------------------------------------------------------

TEST(TurntableGridAveraging, SixBinsAtMostEmptyRangeRepeatsAndTheReferencesOneKilohertzRule) {
  // A grid of our own: 20 Hz steps, a backward step at point 10 (an empty bin range), and
  // points above fs/2 from 700 on.
  std::vector<float> grid(750);
  for (int32_t k = 0; k < 750; ++k) grid[size_t(k)] = 20.0f * float(k + 1);
  grid[11] = 100.0f;  // point 10's upper neighbour lies below it
  for (int32_t k = 700; k < 750; ++k) grid[size_t(k)] = 30000.0f + float(k);
  const int32_t n = 8192;
  const double fs = 48000.0, df = fs / n;  // 5.86 Hz: 3 or 4 bins a point
  std::vector<float> spectrum(2 * size_t(n));
  for (int32_t b = 0; b < n; ++b) {
    spectrum[2 * size_t(b)] = float(b);
    spectrum[2 * size_t(b) + 1] = float(-3 * b);
  }
  // A sparse grid: 200 Hz steps give 34 bins, cut to six.
  std::vector<float> wide(750);
  for (int32_t k = 0; k < 750; ++k) wide[size_t(k)] = 200.0f * float(k + 1);
  for (TurntableAboveNyquist rule :
       {TurntableAboveNyquist::KeepValue, TurntableAboveNyquist::ReferenceAt1kHz}) {
    std::vector<float> g(1500, 7.0f);
    AverageTurntableGrid(spectrum.data(), n, fs, grid.data(), rule, g.data());
    for (int32_t k = 1; k < 699; ++k) {
      if (k == 10 || k == 11) continue;
      const int32_t lo = int32_t(grid[size_t(k)] / df), hi = int32_t(grid[size_t(k + 1)] / df);
      ASSERT_NEAR(g[2 * size_t(k)], (lo + hi) / 2.0, 1e-3) << k;
      ASSERT_NEAR(g[2 * size_t(k) + 1], -1.5 * (lo + hi), 1e-2) << k;
    }
    EXPECT_EQ(g[20], g[18]);  // point 10 repeats point 9
    EXPECT_EQ(g[21], g[19]);
    // Point 699's upper neighbour and every point from 700 lie above fs/2.
    const int32_t k1 = 49;  // 20 x 50 = 1000 Hz
    for (int32_t k = 699; k < 749; ++k) {
      if (rule == TurntableAboveNyquist::KeepValue) {
        ASSERT_EQ(g[2 * size_t(k)], 7.0f) << k;
        ASSERT_EQ(g[2 * size_t(k) + 1], 7.0f) << k;
      } else {
        ASSERT_EQ(g[2 * size_t(k)], g[2 * k1]) << k;
        ASSERT_EQ(g[2 * size_t(k) + 1], 0.0f) << k;
      }
    }
    EXPECT_EQ(g[0], g[2]);
    EXPECT_EQ(g[1], g[3]);
    EXPECT_EQ(g[1498], g[1496]);
    EXPECT_EQ(g[1499], g[1497]);

    AverageTurntableGrid(spectrum.data(), n, fs, wide.data(), rule, g.data());
    for (int32_t k = 1; k < 100; ++k) {
      const int32_t lo = int32_t(wide[size_t(k)] / df);
      ASSERT_NEAR(g[2 * size_t(k)], lo + 2.5, 1e-3) << k;  // bins lo..lo + 5
    }
  }
}

// ---- Refusals ---------------------------------------------------------------------------------

struct Snapshot {
  std::vector<uint8_t> driver, project, in, slots;
  std::vector<int32_t> rings;
  int32_t resultKind;
};

Snapshot Take() {
  Snapshot s;
  const auto* d = reinterpret_cast<const uint8_t*>(CurrentDriverRecord);
  s.driver.assign(d, d + sizeof(DriverRecord));
  s.project.assign(ProjectSlotRecords[0]->bytes, ProjectSlotRecords[0]->bytes + kProjectRecordSize);
  const auto* in = reinterpret_cast<const uint8_t*>(ImpulseInChannel);
  s.in.assign(in, in + 4 * 20000);
  for (int32_t slot = 0; slot < kCurveSlotCount; ++slot) {
    const auto* w = reinterpret_cast<const uint8_t*>(CurveSlot(slot));
    s.slots.insert(s.slots.end(), w, w + 4 * kCurveSlotWords);
  }
  s.rings.assign(CurveRings, CurveRings + kCurveGroupCount);
  s.resultKind = LastResultKind;
  return s;
}

bool Same(const Snapshot& a, const Snapshot& b) {
  return a.driver == b.driver && a.project == b.project && a.in == b.in && a.slots == b.slots &&
         a.rings == b.rings && a.resultKind == b.resultKind;
}

TEST_F(TurntableImpulseTest, EveryRefusalComesFirstAndChangesNothing) {
  MlsSettings.length = 0;  // N = 8192
  MakeSet(nullptr, 2.0, nullptr, 4, 0, 7);
  for (int32_t i = 0; i < 20000; ++i) ImpulseInChannel[i] = 0.25f;
  struct Case {
    const char* name;
    const char* width;
    int32_t windowType;
    int32_t start;
    bool filter;
    const char* fc;
    const char* slope;
    const char* q;
    int32_t slot;
    int32_t autoRun;
    const char* message;  // null: accepted; "": refused silently
  };
  const char* kFc = "Filter Cut-Off Frequency Out Of Range (5-1000Hz)";
  const char* kSlope = "Filter Slope Out Of Range (1.0-6.0)";
  const char* kQ = "Filter Q-factor Out Of Range (0.25-2.0)";
  const Case cases[] = {
      {"width N - 1", "8191", 2, 52, false, "80", "4", "0.7", 7, 0, nullptr},
      // Wider than the transform holds: converted through the widest it holds, N - 1.
      {"width N", "8192", 2, 52, false, "80", "4", "0.7", 7, 0, nullptr},
      // A width counts samples: one with a fraction is no width, not 480.
      {"width 480.5", "480.5", 2, 52, false, "80", "4", "0.7", 7, 0,
       "Window Width 480.5 Out Of Range (16-262143 samples)"},
      {"width 480.0001", "480.0001", 2, 52, false, "80", "4", "0.7", 7, 0,
       "Window Width 480.0001 Out Of Range (16-262143 samples)"},
      // A width a window cannot use: every row would read some 100 to 200 dB low.
      {"width 0", "0", 2, 52, false, "80", "4", "0.7", 7, 0,
       "Window Width 0 Out Of Range (16-262143 samples)"},
      {"width -480", "-480", 2, 52, false, "80", "4", "0.7", 7, 0,
       "Window Width -480 Out Of Range (16-262143 samples)"},
      {"width abc", "abc", 2, 52, false, "80", "4", "0.7", 7, 0,
       "Window Width abc Out Of Range (16-262143 samples)"},
      {"width 480abc", "480abc", 2, 52, false, "80", "4", "0.7", 7, 0,
       "Window Width 480abc Out Of Range (16-262143 samples)"},
      {"width 1", "1", 2, 52, false, "80", "4", "0.7", 7, 0,
       "Window Width 1 Out Of Range (16-262143 samples)"},
      {"width 15.5", "15.5", 1, 52, false, "80", "4", "0.7", 7, 0,
       "Window Width 15.5 Out Of Range (16-262143 samples)"},
      {"width 16", "16", 1, 52, false, "80", "4", "0.7", 7, 0, nullptr},
      // The slot keeps samples 0 .. 9,999: a window reaching past them is narrowed to end
      // there, but a start past 9,984 leaves no room for the narrowest window, 16 samples.
      {"start 9985", "8191", 2, 9985, false, "80", "4", "0.7", 7, 0,
       "The Time Window Start (Sample 9985) Leaves No Room For A Window Of 16 Samples Within The "
       "10000 Samples Kept At Each Angle (Samples 0 To 9999)\nPlease Re-position The Time Window "
       "Start To Sample 9984 OR Earlier"},
      {"width 480 with blanks", " 480 ", 1, 52, false, "80", "4", "0.7", 7, 0, nullptr},
      {"two-sided, start at the width + 1", "51", 6, 52, false, "80", "4", "0.7", 7, 0, nullptr},
      // Refused, naming the widest width and the earliest start that fit: 51 and 53.
      {"two-sided, start at the width", "52", 6, 52, false, "80", "4", "0.7", 7, 0,
       "Please reduce Time Window Length\n OR Re-position the Time Window\nA Window Width Of 51 "
       "OR A Time Window Start At Sample 53 Fits"},
      {"two-sided, start at 16", "20", 6, 16, false, "80", "4", "0.7", 7, 0,
       "Please reduce Time Window Length\n OR Re-position the Time Window\nA Time Window Start "
       "At Sample 21 Fits"},
      {"two-sided with the filter", "52", 6, 52, true, "80", "4", "0.7", 7, 0, nullptr},
      {"filter limits low", "4000", 2, 52, true, "5", "1.0", "0.25", 7, 0, nullptr},
      {"filter limits high", "4000", 2, 52, true, "1000", "6.0", "2.0", 7, 0, nullptr},
      {"fc below", "4000", 2, 52, true, "4.99", "4", "0.7", 7, 0, kFc},
      {"fc above", "4000", 2, 52, true, "1000.1", "4", "0.7", 7, 0, kFc},
      {"slope below", "4000", 2, 52, true, "80", "0.99", "0.7", 7, 0, kSlope},
      {"slope above", "4000", 2, 52, true, "80", "6.01", "0.7", 7, 0, kSlope},
      {"Q below", "4000", 2, 52, true, "80", "4", "0.24", 7, 0, kQ},
      {"Q above", "4000", 2, 52, true, "80", "4", "2.01", 7, 0, kQ},
      {"fc before slope", "4000", 2, 52, true, "0", "0", "0", 7, 0, kFc},
      {"slot -1", "4000", 2, 52, false, "80", "4", "0.7", -1, 0, ""},
      {"slot 74", "4000", 2, 52, false, "80", "4", "0.7", 74, 0, ""},
      {"automatic run", "4000", 2, 52, false, "80", "4", "0.7", 7, 1, ""},
  };
  for (const Case& c : cases) {
    std::snprintf(MlsSettings.windowWidthText, sizeof MlsSettings.windowWidthText, "%s", c.width);
    MlsSettings.windowType = c.windowType;
    ImpulseViewState.windowStart = c.start;
    MlsSettings.matchedFilterActive = c.filter ? 1 : 0;
    std::snprintf(MlsSettings.filterCutoffText, sizeof MlsSettings.filterCutoffText, "%s", c.fc);
    std::snprintf(MlsSettings.filterSlopeText, sizeof MlsSettings.filterSlopeText, "%s", c.slope);
    std::snprintf(MlsSettings.filterQText, sizeof MlsSettings.filterQText, "%s", c.q);
    Turntable.autoRunActive = c.autoRun;
    plat::ClearMessageBoxRecord();
    const Snapshot before = Take();
    const int32_t result = ProcessTurntableImpulse(page_, c.slot);
    if (c.message == nullptr) {
      EXPECT_EQ(result, 0) << c.name;
      EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << c.name;
      continue;
    }
    EXPECT_EQ(result, 1) << c.name;
    EXPECT_TRUE(Same(before, Take())) << c.name;
    if (*c.message == '\0') {
      EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << c.name;
    } else {
      ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u) << c.name;
      EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message) << c.name;
      EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
      EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
    }
  }
}

// ---- Storage ------------------------------------------------------------------------------------

const float* FloatsAt(const void* record, size_t byte) {
  return reinterpret_cast<const float*>(static_cast<const uint8_t*>(record) + byte);
}

TEST_F(TurntableImpulseTest, EachSlotGoesToItsRowsAndCadCopies) {
  MlsSettings.length = 0;
  std::snprintf(MlsSettings.windowWidthText, sizeof MlsSettings.windowWidthText, "4000");
  const Section h = PeakingHalf(48000.0);
  struct Case {
    int32_t slot;
    int32_t plane;      // 1 horizontal
    int32_t driverCad;  // DriverPolarSlots number, -1 none
    int32_t projectRow;
  };
  const Case cases[] = {{0, 1, 234, 18},  {18, 1, 252, 36}, {54, 1, 216, 0}, {71, 1, 233, 17},
                        {0, 0, 34, 18},   {5, 0, 39, 23},   {60, 0, 22, 6},  {72, 1, -1, -1},
                        {72, 0, -1, -1},  {19, 1, -1, -1},  {53, 0, -1, -1}, {73, 1, -1, -1}};
  const DriverRecord* driver = CurrentDriverRecord;
  const uint8_t* project = ProjectSlotRecords[0]->bytes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    SCOPED_TRACE(c.plane);
    Turntable.horizontalPlane = c.plane;
    MakeSet(nullptr, 2.0, &h, 4, 3, c.slot);
    // Marks in the words a call must not write.
    for (auto* r : {&CurrentDriverRecord->turntable,
                    &reinterpret_cast<ProjectRecord*>(ProjectSlotRecords[0]->bytes)->turntable})
      for (int32_t e = 750; e < 758; ++e) {
        r->horizontal_db[c.slot][e] = r->vertical_db[c.slot][e] = -7.0f;
        r->horizontal_complex[c.slot][e] = r->vertical_complex[c.slot][e] = {-7.0f, 7.0f};
        r->result_curves[0][e] = -7.0f;
      }
    const Snapshot before = Take();
    ASSERT_EQ(ProcessTurntableImpulse(page_, c.slot), 0);
    const float* L = driver->curves.spl_db;
    const float* p = driver->curves.spl_phase;
    const size_t complexRows[2] = {2839708, 2157508}, levelRows[2] = {3294508, 2612308};
    const size_t projectShift = 2275488 - 2157508;
    for (size_t shift : {size_t(0), projectShift}) {
      const void* record = shift == 0 ? static_cast<const void*>(driver) : project;
      const size_t d = shift == 0 ? 0 : projectShift;
      const float* cx = FloatsAt(record, complexRows[c.plane] + d + 6064 * size_t(c.slot));
      const float* db = FloatsAt(record, levelRows[c.plane] + d + 3032 * size_t(c.slot));
      for (int32_t k = 0; k < 750; ++k) {
        const double m = std::pow(10.0, L[k] / 20.0), a = p[k] / 57.288;
        ASSERT_FLOAT_EQ(db[k], L[k]) << k;
        ASSERT_NEAR(cx[2 * k], m * std::cos(a), 1e-5 * m + 1e-9) << k;
        ASSERT_NEAR(cx[2 * k + 1], m * std::sin(a), 1e-5 * m + 1e-9) << k;
      }
      for (int32_t e = 750; e < 758; ++e) {
        EXPECT_EQ(db[e], -7.0f);
        EXPECT_EQ(cx[2 * e], -7.0f);
      }
      const float* onAxis = FloatsAt(record, 3521908 + d);
      const auto& snap = shift == 0 ? before.driver : before.project;
      if (c.slot == 0) {
        for (int32_t k = 0; k < 750; ++k) ASSERT_EQ(onAxis[k], L[k]) << k;
      } else {
        EXPECT_EQ(std::memcmp(onAxis, snap.data() + 3521908 + d, 3032), 0);
      }
      EXPECT_EQ(onAxis[750], -7.0f);
      // The other plane's row is untouched.
      const size_t other = levelRows[1 - c.plane] + d + 3032 * size_t(c.slot);
      EXPECT_EQ(std::memcmp(FloatsAt(record, other), snap.data() + other, 3032), 0);
    }
    if (c.driverCad < 0) {
      // No polar slot, project row or SPL curve copy changed.
      const size_t slots = 29496, slotsEnd = 29496 + 6060 * size_t(256 + 16);
      for (size_t b = slots; b < std::min(slotsEnd, sizeof(DriverRecord)); b += 4)
        ASSERT_EQ(std::memcmp(reinterpret_cast<const uint8_t*>(driver) + b,
                              before.driver.data() + b, 4),
                  0)
            << b;
      EXPECT_EQ(std::memcmp(project + 2122164, before.project.data() + 2122164, 3028 * 37), 0);
      EXPECT_EQ(std::memcmp(project + 118580, before.project.data() + 118580, 6060 * 37), 0);
      continue;
    }
    const float* cad = FloatsAt(driver, 29496 + 6060 * size_t(c.driverCad));
    EXPECT_EQ(cad[0], 1.0f);
    for (int32_t k = 0; k < 750; ++k) {
      ASSERT_FLOAT_EQ(cad[1 + k], L[k] - 90.0f) << k;
      ASSERT_FLOAT_EQ(cad[751 + k], p[k]) << k;
    }
    if (c.plane == 1) {
      const float* row = FloatsAt(project, 2122164 + 3028 * size_t(c.projectRow));
      for (int32_t k = 0; k < 750; ++k) ASSERT_FLOAT_EQ(row[k], L[k] - 90.0f) << k;
      EXPECT_EQ(row[750], 1.0f);
      EXPECT_EQ(row[756], 1.0f);
    } else {
      const float* row = FloatsAt(project, 118580 + 6060 * size_t(c.projectRow));
      EXPECT_EQ(row[0], 1.0f);
      for (int32_t k = 0; k < 750; ++k) ASSERT_FLOAT_EQ(row[1 + k], L[k] - 90.0f) << k;
    }
    const float* re = FloatsAt(driver, 7788);
    const float* im = FloatsAt(driver, 10788);
    if (c.slot == 0) {
      const double m = std::pow(10.0, (L[200] - 90.0) / 20.0), a = p[200] / 57.288;
      EXPECT_NEAR(re[200], m * std::cos(a), 1e-5 * m);
      EXPECT_NEAR(im[200], m * std::sin(a), 1e-5 * m);
    } else {
      EXPECT_EQ(std::memcmp(re, before.driver.data() + 7788, 6000), 0);
    }
  }
}

TEST_F(TurntableImpulseTest, ABatchMovesEachRingToThreeAndRepeatsExactly) {
  MlsSettings.length = 0;
  std::snprintf(MlsSettings.windowWidthText, sizeof MlsSettings.windowWidthText, "4000");
  const Section h = PeakingHalf(48000.0);
  for (int32_t s = 0; s < 73; ++s) MakeSet(nullptr, 2.0, &h, 4, s, s);
  Preferences.integerSettings[kCycleColour] = 1;
  auto batch = [&] {
    for (int32_t& r : CurveRings) r = 0;
    for (int32_t s = 0; s < 73; ++s) ASSERT_EQ(ProcessTurntableImpulse(page_, s), 0) << s;
  };
  batch();
  EXPECT_EQ(CurveRings[kGroupSpl], 3);
  EXPECT_EQ(CurveRings[kGroupPhase], 3);
  EXPECT_EQ(CurveRings[kGroupGroupDelay], 3);
  EXPECT_EQ(LastResultKind, 1);
  // The last slot processed (72) sits in ring record 2 with the pens of its ring index.
  const float* spl = CurveSlot(2);
  const float* gd = CurveSlot(127);
  EXPECT_EQ(spl[kShownWord], 1.0f);
  EXPECT_EQ(gd[kShownWord], 1.0f);
  EXPECT_EQ(spl[751], float(CurvePenEntry(2).red));
  EXPECT_EQ(gd[751], float(CurvePenEntry(9).red));  // entry 10 for ring index 2
  EXPECT_FLOAT_EQ(spl[300], CurrentDriverRecord->curves.spl_db[300] - 90.0f);
  // Group delay of the measured phase: slot 72's impulse lies 72 samples later than the
  // reference's, 1.5 ms at 48 kHz, plus the filter's own delay near 1 kHz.
  int32_t k10k = 0;
  while (FrequencyGrid[k10k] < 10000.0f) ++k10k;
  EXPECT_NEAR(gd[k10k], 72.0 / 48.0, 0.05);
  const Snapshot first = Take();
  batch();
  const Snapshot second = Take();
  EXPECT_TRUE(first.driver == second.driver);
  EXPECT_TRUE(first.project == second.project);
}


// The angles a set leaves out, for both strides: a lone sample makes a slot measured, runs of
// empty slots join into "a To b", a lone empty slot stands alone, and a set with every slot of
// the stride measured names none. Saved slots between the 10-degree stride's steps are named
// on their own lines, in its steps (once they were dropped without a word). An empty slot is
// refused by the conversion and writes nothing.
TEST_F(TurntableImpulseTest, TheAnglesWithoutAnImpulseAreNamedAndNotConverted) {
  std::fill_n(&TurntableIrSet->slots[0][0], kTurntableIrSlots * kTurntableIrSamples, 0.0f);
  const auto mark = [](int32_t slot) {
    TurntableIrSet->slots[slot][kTurntableIrSamples - 1] = 1e-30f;
  };
  const std::string tail = " Degrees\nThose Angles Were Left Out";
  EXPECT_EQ(TurntableLeftOutAnglesText(1), "No Impulse Saved At 0 To 360" + tail);
  mark(0);
  mark(2);
  mark(72);
  EXPECT_EQ(TurntableLeftOutAnglesText(1), "No Impulse Saved At 5, 15 To 355" + tail);
  EXPECT_EQ(TurntableLeftOutAnglesText(2), "No Impulse Saved At 20 To 350" + tail);
  for (int32_t slot = 4; slot < 72; slot += 2)
    if (slot != 36) mark(slot);
  EXPECT_EQ(TurntableLeftOutAnglesText(2), "No Impulse Saved At 180" + tail);
  mark(36);
  EXPECT_EQ(TurntableLeftOutAnglesText(2), "");
  mark(7);
  mark(9);
  mark(71);
  const std::string off = "Impulse Saved At 35 To 45, 355 Degrees\nLeft Out By The 10 Deg Stride";
  EXPECT_EQ(TurntableLeftOutAnglesText(2), off);
  // The 5-degree stride converts them; it lacks the odd slots between, each alone.
  std::string odd = "5, 15, 25";
  for (int32_t a = 55; a <= 345; a += 10) odd += ", " + std::to_string(a);
  EXPECT_EQ(TurntableLeftOutAnglesText(1), "No Impulse Saved At " + odd + tail);
  TurntableIrSet->slots[36][kTurntableIrSamples - 1] = 0.0f;
  EXPECT_EQ(TurntableLeftOutAnglesText(2), "No Impulse Saved At 180" + tail + "\n" + off);
  mark(36);
  for (int32_t slot : {7, 9, 71}) TurntableIrSet->slots[slot][kTurntableIrSamples - 1] = 0.0f;
  EXPECT_FALSE(TurntableSlotHoldsImpulse(1));
  EXPECT_TRUE(TurntableSlotHoldsImpulse(36));
  const Snapshot before = Take();
  EXPECT_EQ(ProcessTurntableImpulse(page_, 1), 1);
  EXPECT_TRUE(Same(before, Take()));
}

}  // namespace
}  // namespace kv
