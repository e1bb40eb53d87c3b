// IR -> SPL against truths the test computes itself: a device under test
// whose transfer is the transform of its own taps, measured through the
// virtual loopback; impulses written into the arrays where a case needs an
// exact array; closed-form group delays; the refusals compared byte for
// byte with what they must leave alone.
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/processing/matched_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/driver_plot_mapping.h"
#include "records/driver_record.h"
#include "records/project_record.h"
#include "measurement/processing/tests/mls_run_fixture.h"
#include "numerics/fft.h"
#include "numerics/time_windows.h"
#include "records/room_store.h"
#include "shell/child_window_rules.h"

namespace kv {
namespace {

using testing::MlsRunTest;
constexpr double kMlsSplPi = 3.14159265358979323846;

void MlsSplFillGrid(int32_t startCode, int32_t stopCode) {
  ComputeDriverPlotFrequencyGrid(startCode, stopCode, 830, FrequencyGrid, FrequencyGridColumns);
}

// ---- Grid stages ----------------------------------------------------------------

// A second-order resonance (f0 22 Hz, Q 2) sampled at the bins: what each grid
// point must read at its own frequency.
std::complex<double> MlsSplResonance(double f) {
  const double x = f / 22.0;
  return 1.0 / std::complex<double>(1.0 - x * x, x / 2.0);
}

TEST(SplGridStages, EveryPointIsReadAtItsOwnFrequency) {
  MlsSplFillGrid(2, 7);  // 5 Hz .. 100 kHz
  const double rate = 48000.0;
  struct Case {
    const char* name;
    int32_t n;
    std::complex<double> (*at)(double f);
    double tolerance;  // relative
  };
  const Case cases[] = {
      // A ramp in frequency: the point's own frequency, never a bin below it.
      {"ramp, 32768 bins", 32768, [](double f) { return std::complex<double>(f, -2.0 * f); }, 1e-5},
      // Read below its frequency, a point on the resonance's flank is off by 13 and 27 per
      // cent; read at it, the bins' straight line between them leaves below 1 and 2.5.
      {"resonance, 65536 bins", 65536, MlsSplResonance, 1e-2},
      {"resonance, 32768 bins", 32768, MlsSplResonance, 2.5e-2},
  };
  for (const Case& c : cases) {
    const double df = rate / c.n;
    std::vector<float> spectrum(2 * size_t(c.n));
    for (int32_t k = 0; k < c.n; ++k) {
      const std::complex<double> v = c.at(k * df);
      spectrum[2 * size_t(k)] = float(v.real());
      spectrum[2 * size_t(k) + 1] = float(v.imag());
    }
    GridMapping mapping;
    mapping.topHz = rate / 2.0;
    mapping.above = GridAboveTop::Fill;
    GridPairs h;
    SpectrumOntoGrid(spectrum.data(), c.n, rate, mapping, h);
    for (int32_t j = 0; FrequencyGrid[j] < rate / 2.0 - 3 * df; ++j) {
      const std::complex<double> want = c.at(FrequencyGrid[j]);
      const std::complex<double> got(h[j][0], h[j][1]);
      ASSERT_LE(std::abs(got - want), c.tolerance * std::abs(want))
          << c.name << " at " << FrequencyGrid[j] << " Hz";
    }
  }
}

// A decaying resonance, x[j] = r^j sin(theta j) for j < count (52 Hz at 96 kHz, a time constant
// of 14 ms), and the closed form of its windowed transform: a window a + b cos(psi j) turns the
// sum into geometric series, sum_(j<count) (r e^(i phi))^j = (1 - (r e^(i phi))^count) /
// (1 - r e^(i phi)).
struct MlsSplDecay {
  double rate = 96000.0, r = std::exp(-1.0 / (0.014 * 96000.0)), theta = 2.0 * kMlsSplPi * 52.0 / 96000.0;
  int32_t count = 30000;
  double a = 1.0, b = 0.0, psi = 0.0;  // the window a + b cos(psi j)

  static std::complex<double> Series(double r, double phi, int32_t count) {
    const std::complex<double> q = std::polar(r, phi);
    return (1.0 - std::pow(q, count)) / (1.0 - q);
  }
  // sum x[j] w[j] e^(-i omega j), sin(theta j) = (e^(i theta j) - e^(-i theta j)) / 2i.
  std::complex<double> At(double f) const {
    const double omega = 2.0 * kMlsSplPi * f / rate;
    std::complex<double> sum = 0.0;
    const struct {
      double weight, turn;
    } parts[] = {{a, 0.0}, {b / 2.0, psi}, {b / 2.0, -psi}};
    for (const auto& p : parts) {
      if (p.weight == 0.0) continue;
      sum += p.weight * (Series(r, theta + p.turn - omega, count) -
                         Series(r, -theta + p.turn - omega, count)) /
             std::complex<double>(0.0, 2.0);
    }
    return sum;
  }
};

// Where the grid is finer than the bins (32,768 points at 96 kHz: 2.9 Hz apart, the
// resonance's half-width 11 Hz), a straight line between two bins cuts the peak's top by
// 2 per cent; given the windowed samples, each such point reads their transform at its own
// frequency, under a rectangular and a falling Hann window alike.
TEST(SplGridStages, GivenItsSamplesAPointBetweenBinsReadsTheirTransformAtItsFrequency) {
  MlsSplFillGrid(2, 7);
  const int32_t n = 32768;
  struct Case {
    const char* name;
    bool hann;
  };
  for (const Case& c : {Case{"rectangular", false}, Case{"falling Hann", true}}) {
    MlsSplDecay d;
    if (c.hann) {
      d.a = d.b = 0.5;
      d.psi = 2.0 * kMlsSplPi / (2.0 * d.count - 1.0);
    }
    std::vector<float> samples(size_t(n), 0.0f), window(size_t(n), 0.0f);
    std::vector<float> spectrum(2 * size_t(n), 0.0f);
    for (int32_t j = 0; j < d.count; ++j) {
      samples[size_t(j)] = float(std::pow(d.r, j) * std::sin(d.theta * j));
      window[size_t(j)] = float(d.a + d.b * std::cos(d.psi * j));
      spectrum[2 * size_t(j)] = samples[size_t(j)] * window[size_t(j)];
    }
    ComplexFft(2 * n, -1, spectrum.data(), nullptr, nullptr);
    GridMapping chord;
    GridMapping exact;
    exact.samples = samples.data();
    exact.window = window.data();
    exact.count = n;
    GridPairs between, at;
    SpectrumOntoGrid(spectrum.data(), n, d.rate, chord, between);
    SpectrumOntoGrid(spectrum.data(), n, d.rate, exact, at);
    double chordWorst = 0.0, worst = 0.0;
    for (int32_t j = 0; FrequencyGrid[j] < 300.0f; ++j) {
      const std::complex<double> want = d.At(FrequencyGrid[j]);
      chordWorst = std::max(chordWorst, std::abs(std::complex<double>(between[j][0], between[j][1]) - want) / std::abs(want));
      worst = std::max(worst, std::abs(std::complex<double>(at[j][0], at[j][1]) - want) / std::abs(want));
    }
    std::printf("%s: between bins %.4f, at the point %.2e\n", c.name, chordWorst, worst);
    EXPECT_GT(chordWorst, 0.015) << c.name;
    EXPECT_LT(worst, 2e-5) << c.name;
  }
}

TEST(SplGridStages, PointsAtOrAboveTheTopFollowTheMappingsRule) {
  MlsSplFillGrid(2, 7);
  const int32_t n = 8192;
  const double rate = 48000.0, df = rate / n;
  std::vector<float> spectrum(2 * size_t(n));
  for (int32_t k = 0; k < n; ++k) {
    spectrum[2 * size_t(k)] = float(k * df);  // re = f, im = 1
    spectrum[2 * size_t(k) + 1] = 1.0f;
  }
  int32_t at1k = 0;
  while (FrequencyGrid[at1k] < 1000.0f) ++at1k;
  struct Case {
    const char* name;
    GridAboveTop above;
    int32_t lastBin;
    float re, im;  // above the top; NaN: the 1 kHz point's real value
  };
  const float kAt1k = std::nanf("");
  const Case cases[] = {
      {"kept", GridAboveTop::Keep, -1, 7.0f, 7.0f},
      {"filled", GridAboveTop::Fill, -1, -150.0f, 0.0f},
      {"the reference's 1 kHz rule", GridAboveTop::RealAt1kHz, -1, kAt1k, 0.0f},
  };
  for (const Case& c : cases) {
    GridMapping mapping;
    mapping.topHz = 20000.0;
    mapping.above = c.above;
    mapping.fill[0] = -150.0f;
    GridPairs h;
    for (auto& p : h) p[0] = p[1] = 7.0f;
    SpectrumOntoGrid(spectrum.data(), n, rate, mapping, h);
    for (int32_t j = 0; j < kGridPoints; ++j) {
      if (FrequencyGrid[j] < 20000.0f) {
        ASSERT_NEAR(h[j][0], FrequencyGrid[j], 1e-3 * FrequencyGrid[j]) << c.name << " " << j;
        continue;
      }
      ASSERT_EQ(h[j][0], std::isnan(c.re) ? h[at1k][0] : c.re) << c.name << " " << j;
      ASSERT_EQ(h[j][1], c.im) << c.name << " " << j;
    }
  }
  // A last bin: the points above it hold that bin.
  GridMapping limited;
  limited.lastBin = 1000;
  GridPairs h;
  SpectrumOntoGrid(spectrum.data(), n, rate, limited, h);
  for (int32_t j = 0; j < kGridPoints; ++j)
    if (FrequencyGrid[j] > 1000 * df + 3 * df) {
      ASSERT_NEAR(h[j][0], 1000 * df, 1e-3) << j;
    }
}

// The phase the conversions store: atan2 x 57.288, wrapped at +-180.0 x 57.288 / (180 / pi).
float MlsSplStoredPhase(double radians) {
  return PhaseDeg(std::cos(radians), std::sin(radians));
}

TEST(SplGridStages, UnwrapAtHalfATurnAndSmoothing) {
  // Phases stepping a fixed angle a point, stored as the conversion stores them: unwrapped
  // they step straight again. A real step of more than 100 degrees is no wrap.
  for (double stepDegrees : {-90.0, -130.0, -170.0, 150.0}) {
    std::vector<float> wrapped(750), out(750);
    const double step = stepDegrees * kMlsSplPi / 180.0;
    for (int32_t i = 0; i < 750; ++i) wrapped[size_t(i)] = MlsSplStoredPhase(step * i);
    UnwrapPhaseDegrees(wrapped.data(), kHalfPhaseTurn, out.data());
    // Step by step: a wrap taken out by 360 instead of the curves' turn leaves 0.05 at each.
    for (int32_t i = 1; i < 750; ++i)
      ASSERT_NEAR(out[size_t(i)] - out[size_t(i - 1)], step * 57.288, 0.02)
          << stepDegrees << " at " << i;
  }

  // Smoothing a step: the mean of 2M + 1 values, the ends copied inward.
  std::vector<float> step(750, 0.0f), smooth(750);
  for (int32_t i = 400; i < 750; ++i) step[size_t(i)] = 11.0f;
  struct {
    int32_t span, m;
  } spans[] = {{16, 5}, {8, 4}, {4, 3}, {2, 2}, {1, 1}, {0, 0}};
  for (auto s : spans) {
    ASSERT_EQ(SmoothingHalfWidth(s.span), s.m);
    SmoothGridCurve(step.data(), s.m, smooth.data());
    // Point 400 sees m + 1 of its 2m + 1 neighbours at 11.
    EXPECT_NEAR(smooth[400], 11.0 * (s.m + 1) / (2 * s.m + 1), 1e-5) << s.span;
    EXPECT_EQ(smooth[0], 0.0f);
    EXPECT_EQ(smooth[749], 11.0f);
  }
}

TEST(SplGridStages, GroupDelayOfLinearPhases) {
  MlsSplFillGrid(2, 5);  // 5 Hz .. 20 kHz: at most 80 degrees of a 1 ms delay between points
  struct Case {
    const char* name;
    double delayMs;
    double tolerance;
    int32_t span;
  };
  const Case cases[] = {
      {"1 ms, None", 1.0, 1e-3, 0},
      {"1 ms, 1/3 oct", 1.0, 1e-3, 16},
      {"0.25 ms, 1/24 oct", 0.25, 1e-3, 2},
  };
  for (const Case& c : cases) {
    // The phase of a pure delay as the conversion stores it: wrapped in the curves' scale.
    std::vector<float> phase(750), gd(750);
    for (int32_t i = 0; i < 750; ++i)
      phase[size_t(i)] = MlsSplStoredPhase(-2.0 * kMlsSplPi * FrequencyGrid[i] * c.delayMs / 1000.0);
    ComputeGroupDelayCurve(phase.data(), FrequencyGrid, c.span, gd.data());
    // The delay itself.
    const double expected = c.delayMs;
    const int32_t g = 2 * c.span;
    for (int32_t i = std::max(1, g); i < 749 - g; ++i)
      ASSERT_NEAR(gd[size_t(i)], expected, expected * c.tolerance) << c.name << " at " << i;
    EXPECT_EQ(gd[0], gd[1]) << c.name;
    EXPECT_EQ(gd[749], gd[748]) << c.name;
  }
}

// ---- Conversion on exact arrays -------------------------------------------------

class SplConversion : public MlsRunTest {
 protected:
  void SetUp() override {
    MlsRunTest::SetUp();
    MlsSplFillGrid(2, 7);
    std::memset(&room_, 0, sizeof room_);
    savedRoom_ = RoomCorrection;
    RoomCorrection = &room_;
    ClearMeasuredCurves();
    MlsSettings.windowType = kWindowRectangular;
    MlsSettings.smoothing = 5;  // "None"
    SmoothingSpan = 0;
    MlsSettings.mikeCalibrationOn = 0;
    MlsSettings.preampCalibrationOn = 0;
    std::strcpy(Preferences.generalTexts[kCalibrationDbText], "0.00");
  }
  void TearDown() override {
    RoomCorrection = savedRoom_;
    MlsRunTest::TearDown();
  }

  // Ref: a spike of 2 at 60; In: a spike of `a` at 60 + `delay`.
  void WriteSpikes(float a, int32_t delay = 0) {
    std::fill_n(ImpulseRefChannel, kMlsChannelValues, 0.0f);
    std::fill_n(ImpulseInChannel, kMlsChannelValues, 0.0f);
    ImpulseRefChannel[60] = 2.0f;
    ImpulseInChannel[60 + delay] = a;
    MlsRun.refPeakIndex = 60;
    MlsRun.inPeakIndex = 60 + delay;
  }
  std::vector<float> Spl() const {
    return {CurrentDriverRecord->curves.spl_db, CurrentDriverRecord->curves.spl_db + 750};
  }

  // Everything a refused conversion must leave alone, as bytes.
  std::string Snapshot() const {
    std::string s(reinterpret_cast<const char*>(CurrentDriverRecord), sizeof(DriverRecord));
    for (int32_t slot = 0; slot < kCurveSlotCount; ++slot)
      s.append(reinterpret_cast<const char*>(CurveSlot(slot)), kCurveSlotWords * sizeof(float));
    s.append(reinterpret_cast<const char*>(CurveRings), sizeof CurveRings);
    const auto* project = reinterpret_cast<const ProjectRecord*>(ProjectSlotRecords[0]->bytes);
    s.append(reinterpret_cast<const char*>(project->curve_rows), sizeof project->curve_rows);
    s.append(reinterpret_cast<const char*>(&room_), sizeof room_);
    s.append(reinterpret_cast<const char*>(ImpulseInChannel), 400000 * sizeof(float));
    return s;
  }

  RoomCorrectionRecord room_;
  RoomCorrectionRecord* savedRoom_ = nullptr;
};

TEST_F(SplConversion, ASpikeGivesItsOwnFlatLevelAndMinus127dBAboveNyquist) {
  MlsSplFillGrid(2, 6);  // 5 Hz .. 50 kHz at 48 kHz
  WriteSpikes(0.5f);
  ASSERT_TRUE(ConvertImpulseToSpl(nullptr));
  const std::vector<float> spl = Spl();
  for (int32_t i = 0; i < 750; ++i) {
    if (FrequencyGrid[i] < 24000.0f)
      ASSERT_NEAR(spl[size_t(i)], 20 * std::log10(0.5), 1e-3) << i;
    else  // In level -130 dB and a correction of 0: |Y|^2 = 1e-13, plus the floor again.
      ASSERT_NEAR(spl[size_t(i)], 10 * std::log10(2e-13), 1e-3) << i;
  }
  EXPECT_EQ(LastResultKind, 1);
}

// Curve pens count from the row after the plots' background: with the built-in
// table and no colour cycling the SPL curve is red, the phase green and the
// group delay dark red, never the background's light blue.
TEST_F(SplConversion, MeasuredCurvesTakeTheCurvePensNotTheBackground) {
  InitPreferenceWorkingValues();
  Preferences.integerSettings[kCycleColour] = 0;
  MlsSplFillGrid(2, 6);
  WriteSpikes(0.5f);
  ASSERT_TRUE(ConvertImpulseToSpl(nullptr));
  const struct {
    int32_t slot;
    float rgb[3];
  } cases[] = {{0, {196, 0, 0}}, {10, {0, 164, 0}}, {125, {96, 0, 0}}};
  for (const auto& c : cases)
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(CurveSlot(c.slot)[751 + k], c.rgb[k]) << c.slot;
}

TEST_F(SplConversion, OffsetsAndFlatCalibrationCurves) {
  WriteSpikes(0.5f, 7);
  ASSERT_TRUE(ConvertImpulseToSpl(nullptr));
  const std::vector<float> plain = Spl();
  const std::vector<float> plainPhase(CurrentDriverRecord->curves.spl_phase,
                                      CurrentDriverRecord->curves.spl_phase + 750);
  struct Case {
    const char* name;
    const char* addDb;
    const char* calibrationDb;
    int32_t calibrationCurves;
    double expectedShift;
  };
  const Case cases[] = {{"Add 3 dB", "3.0", "0.00", 0, 3.0},
                        {"preferences' offset -1.5 dB", "0.0", "-1.50", 0, -1.5},
                        {"both offsets", "3.0", "-1.50", 0, 1.5},
                        {"flat 0 dB / 0 deg calibration curves", "0.0", "0.00", 1, 0.0}};
  for (const Case& c : cases) {
    std::strcpy(MlsSettings.addDbText, c.addDb);
    std::strcpy(Preferences.generalTexts[kCalibrationDbText], c.calibrationDb);
    MlsSettings.mikeCalibrationOn = MlsSettings.preampCalibrationOn = c.calibrationCurves;
    std::fill_n(CalibrationCurveWork[0], 1500, 0.0f);
    std::fill_n(CalibrationCurveWork[1], 1500, 0.0f);
    ASSERT_TRUE(ConvertImpulseToSpl(nullptr)) << c.name;
    for (int32_t i = 0; i < 750; ++i) {
      if (FrequencyGrid[i] >= 24000.0f) continue;
      ASSERT_NEAR(CurrentDriverRecord->curves.spl_db[i] - plain[size_t(i)], c.expectedShift, 1e-4)
          << c.name << " at " << i;
      ASSERT_NEAR(CurrentDriverRecord->curves.spl_phase[i], plainPhase[size_t(i)], 1e-3)
          << c.name << " at " << i;
    }
  }
}

// Width 30: the In window is read from start - 31 and centred one sample before the start, its
// time origin the start itself, its samples before it negative times; the Ref spectrum is
// advanced by 9.5 samples. A Ref spike 8 samples into its window, so 1.5 samples early, and an
// In spike k samples after the start leave a delay of k + 1.5 samples, also for a spike before
// the start; every spike under the flat window reads the same level. The In window's origin
// once lay at its first sample, which added width + 1 samples to every delay.
TEST_F(SplConversion, SymmetricWindowsTakeTheStartAsOriginAndAdvanceTheReference) {
  MlsSplFillGrid(2, 5);
  MlsSettings.windowType = kWindowRectangularSymm;
  std::strcpy(MlsSettings.windowWidthText, "30");
  std::vector<float> level;
  for (int32_t k : {0, -5, -30, 20}) {
    SCOPED_TRACE(::testing::Message() << "In spike " << k << " samples after the start");
    WriteSpikes(1.0f, 40 + k);
    ImpulseViewState.windowStart = 100;
    ASSERT_TRUE(ConvertImpulseToSpl(nullptr));
    if (level.empty()) level = Spl();
    for (int32_t i = 0; FrequencyGrid[i] < 20000.0f; ++i) {
      // A delay of k + 1.5 samples at the point's own frequency, in the curves' scale.
      const double expected =
          MlsSplStoredPhase(-2 * kMlsSplPi * FrequencyGrid[i] * (k + 1.5) / 48000.0);
      const double difference = std::remainder(CurrentDriverRecord->curves.spl_phase[i] - expected,
                                               2 * kMlsSplPi * 57.288);
      ASSERT_NEAR(difference, 0.0, 0.01) << FrequencyGrid[i];
      ASSERT_NEAR(CurrentDriverRecord->curves.spl_db[i], level[size_t(i)], 1e-3)
          << FrequencyGrid[i];
    }
  }
}

// The symmetric window's width is read as its edit reads it: " 30 ", "3e1" and "30.0" hold an
// In spike 25 samples after the start, as "30" does (the window ends 28 samples after it), and
// read it with a delay of 26.5 samples as above; so does "4e1". A width read as its first
// digits (3, 4) would leave the spike outside the window, which is refused. A width the edit
// refuses is refused before anything is read.
TEST_F(SplConversion, SymmetricWidthTextsAreReadWhole) {
  MlsSplFillGrid(2, 5);
  MlsSettings.windowType = kWindowRectangularSymm;
  for (const char* width : {"30", " 30 ", "3e1", "30.0", "4e1"}) {
    SCOPED_TRACE(width);
    WriteSpikes(1.0f, 65);
    ImpulseViewState.windowStart = 100;
    std::strcpy(MlsSettings.windowWidthText, width);
    ASSERT_EQ(SplConversionRefusal(), "");
    ASSERT_TRUE(ConvertImpulseToSpl(nullptr));
    for (int32_t i = 0; FrequencyGrid[i] < 20000.0f; ++i) {
      const double expected = MlsSplStoredPhase(-2 * kMlsSplPi * FrequencyGrid[i] * 26.5 / 48000.0);
      const double difference = std::remainder(
          CurrentDriverRecord->curves.spl_phase[i] - expected, 2 * kMlsSplPi * 57.288);
      ASSERT_NEAR(difference, 0.0, 0.01) << FrequencyGrid[i];
    }
  }
  // "1.2e2" is a width of 120: its half window reaches before sample 100, which is refused.
  WriteSpikes(1.0f, 40);
  ImpulseViewState.windowStart = 100;
  std::strcpy(MlsSettings.windowWidthText, "1.2e2");
  EXPECT_EQ(SplConversionRefusal(), std::string(kSymmetricStartText) +
                                        "\nA Window Width Of 99 OR A Time Window Start At "
                                        "Sample 121 Fits");
}

// Each point of the conversion at its own frequency, and the phase unwrapped at half a turn
// before it is smoothed: an In of 0.6 at 0 and 0.3 at 200 samples against a Ref spike, |H| =
// |0.6 + 0.3 e^(-j 2 pi f 200 / fs)|, and with smoothing the mean of the unwrapped phase of the
// delay over the points smoothed.
TEST_F(SplConversion, EveryPointAtItsOwnFrequencyAndThePhaseSmoothedUnwrapped) {
  MlsSplFillGrid(2, 6);  // 5 Hz .. 50 kHz
  MlsSettings.length = 2;  // order 15
  ASSERT_EQ(MlsOrderOf(MlsSettings), 15);
  ImpulseViewState.windowStart = 52;
  // Level: a comb of 240 Hz period; read half a bin low it is 0.16 dB off at its dips.
  {
    WriteSpikes(0.6f);
    ImpulseInChannel[60 + 200] = 0.3f;
    ASSERT_TRUE(ConvertImpulseToSpl(nullptr));
    for (int32_t i = 0; FrequencyGrid[i] < 20000.0f; ++i) {
      const double f = FrequencyGrid[i];
      const double want =
          20 * std::log10(std::abs(0.6 + 0.3 * std::polar(1.0, -2 * kMlsSplPi * f * 200 / 48000.0)));
      ASSERT_NEAR(CurrentDriverRecord->curves.spl_db[i], want, 0.05) << f << " Hz";
    }
  }
  // Phase: a delay of 60 samples turns the phase 134 degrees a point at 24 kHz; smoothed
  // over 11 points, the phase is the mean of the unwrapped delay's.
  WriteSpikes(1.0f, 60);
  SmoothingSpan = 16;
  ASSERT_TRUE(ConvertImpulseToSpl(nullptr));
  const int32_t m = 5;
  for (int32_t i = m; FrequencyGrid[i + m] < 24000.0f; ++i) {
    double sum = 0.0;
    for (int32_t j = i - m; j <= i + m; ++j) sum += -2 * kMlsSplPi * FrequencyGrid[j] * 60 / 48000.0;
    const double expected = MlsSplStoredPhase(sum / (2 * m + 1));
    const double difference = std::remainder(CurrentDriverRecord->curves.spl_phase[i] - expected,
                                             2 * kMlsSplPi * 57.288);
    ASSERT_NEAR(difference, 0.0, 0.5) << FrequencyGrid[i] << " Hz";
  }
}

TEST_F(SplConversion, ACalibrationCurveIsDividedOut) {
  WriteSpikes(1.0f);
  MlsSettings.mikeCalibrationOn = 1;
  MlsSettings.preampCalibrationOn = 1;
  for (int32_t i = 0; i < 750; ++i) {
    CalibrationCurveWork[0][2 * i] = 2.0f;  // microphone +2 dB, +10 degrees
    CalibrationCurveWork[0][2 * i + 1] = 10.0f;
    CalibrationCurveWork[1][2 * i] = -0.5f;  // preamplifier -0.5 dB, 0 degrees
    CalibrationCurveWork[1][2 * i + 1] = 0.0f;
  }
  ASSERT_TRUE(ConvertImpulseToSpl(nullptr));
  // A spike on both channels at the same place: 0 dB and 0 degrees, divided
  // by 1.5 dB and 10 degrees.
  for (int32_t i = 0; FrequencyGrid[i] < 24000.0f; ++i) {
    ASSERT_NEAR(CurrentDriverRecord->curves.spl_db[i], -1.5, 1e-3) << i;
    ASSERT_NEAR(CurrentDriverRecord->curves.spl_phase[i], -10.0, 1e-2) << i;
  }
}

TEST_F(SplConversion, EveryRefusalComesBeforeAnyChange) {
  struct Case {
    const char* name;
    void (*arrange)();
    const char* message;
  };
  const Case cases[] = {
      {"no impulse", [] { MlsRun.inPeakIndex = 0; }, kNoImpulseText},
      {"Clear IR", [] { ClearImpulseResponses(); }, kNoImpulseText},
      {"width 30000 with length 8191", [] { MlsSettings.length = 0; },
       "Please reduce Timw Window Length\n(At Most 8191 Samples At 8192 Points)"},
      {"width 30000 with length 16383", [] { MlsSettings.length = 1; },
       "Please reduce Timw Window Length\n(At Most 16383 Samples At 16384 Points)"},
      {"width with a fraction", [] { std::strcpy(MlsSettings.windowWidthText, "480.5"); },
       "Window Width 480.5 Out Of Range (16-262143 samples)"},
      {"symmetric window wider than its start",
       [] {
         MlsSettings.windowType = kWindowHanningSymm;
         std::strcpy(MlsSettings.windowWidthText, "52");
       },
       "Please reduce Time Window Length\n OR Re-position the Time Window\nA Window Width Of 51 "
       "OR A Time Window Start At Sample 53 Fits"},
      {"matched filter with its corner out of range",
       [] {
         MlsSettings.matchedFilterActive = 1;
         std::strcpy(MlsSettings.filterCutoffText, "4.99");
       },
       kFilterCutoffRangeText},
  };
  room_.leftChannel = 1;
  room_.bothChannels = 1;
  for (const Case& c : cases) {
    WriteSpikes(1.0f);
    MlsSettings = MlsAcquisitionSettings{};
    MlsSettings.windowType = kWindowRectangular;
    ASSERT_TRUE(ConvertImpulseToSpl(nullptr)) << c.name;  // something to keep
    c.arrange();
    const std::string before = Snapshot();
    plat::ClearMessageBoxRecord();
    EXPECT_FALSE(ConvertImpulseToSpl(nullptr)) << c.name;
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u) << c.name;
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message) << c.name;
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    EXPECT_TRUE(Snapshot() == before) << c.name;
  }
  // Longer sequences take the default width.
  WriteSpikes(1.0f);
  MlsSettings = MlsAcquisitionSettings{};
  MlsSettings.length = 2;
  EXPECT_TRUE(ConvertImpulseToSpl(nullptr));
}

TEST_F(SplConversion, TheOutputStageFilesSlotsRowsAndRoomCorrection) {
  MlsSplFillGrid(2, 5);
  WriteSpikes(0.5f, 48);  // 1 ms at 48 kHz
  Preferences.integerSettings[kCycleColour] = 1;
  Preferences.useMlsAsTransfer = 1;
  MlsSettings.saveAsSystem = 0;
  room_.rightChannel = 1;
  auto* project = reinterpret_cast<ProjectRecord*>(ProjectSlotRecords[0]->bytes);
  std::fill_n(project->curve_rows[0].values, 750, 7.0f);
  std::fill_n(project->curve_rows[1].values, 750, 8.0f);
  for (int32_t run = 0; run < 11; ++run) {
    ASSERT_TRUE(ConvertImpulseToSpl(nullptr));
    const int32_t r = run % 10;
    const float* spl = CurveSlot(r);
    EXPECT_EQ(spl[kShownWord], 1.0f);
    EXPECT_EQ(spl[751], float(CurvePenEntry(r).red)) << run;
    EXPECT_EQ(spl[752], float(CurvePenEntry(r).green)) << run;
    EXPECT_EQ(CurveSlot(10 + r)[751], float(CurvePenEntry((r + 1) % 10).red)) << run;
    const int32_t gdPens[10] = {4, 0, 9, 7, 6, 10, 8, 1, 3, 2};
    EXPECT_EQ(CurveSlot(125 + r)[753], float(CurvePenEntry(gdPens[r]).blue)) << run;
    EXPECT_EQ(CurveSlot(125 + r)[754], float(CurvePenEntry(4).thickness)) << run;
  }
  EXPECT_EQ(CurveRings[kGroupSpl], 1);
  EXPECT_STREQ(SplLegends()[0], "MLS Sam=48kHz, Len=32768, Smo=None");
  // The slot holds SPL - 90; the spike's level is -6.02 dB.
  EXPECT_NEAR(CurveSlot(0)[300], 20 * std::log10(0.5) - 90.0, 1e-3);
  // A 1 ms delay: 1 ms of group delay on average (the bins averaged onto a
  // point centre a little off its frequency, so single points scatter).
  double sum = 0.0;
  int32_t count = 0;
  for (int32_t i = 1; i < 750; ++i)
    if (FrequencyGrid[i] > 1000.0f && FrequencyGrid[i] < 10000.0f) {
      sum += CurveSlot(125)[i];
      ++count;
    }
  EXPECT_NEAR(sum / count, 1.0, 0.02);
  // "Save As System" off: rows 0 and 1 keep their values, row 2 takes the delay.
  EXPECT_EQ(project->curve_rows[0].values[300], 7.0f);
  EXPECT_EQ(project->curve_rows[1].values[300], 8.0f);
  EXPECT_TRUE(std::equal(CurveSlot(125), CurveSlot(125) + 750, project->curve_rows[2].values));
  // Room correction: the right block only, level minus its 200 Hz..2 kHz mean.
  EXPECT_NEAR(room_.curves[5][300], 0.0, 1e-3);
  EXPECT_EQ(room_.curves[0][300], 0.0f);
  // The complex SPL: 10^((SPL - 90) / 20) at the phase.
  const double a = 0.5 * std::pow(10.0, -90.0 / 20.0);
  const double ph = CurrentDriverRecord->curves.spl_phase[300] * kMlsSplPi / 180.0;
  EXPECT_NEAR(CurrentDriverRecord->curves.spl_real[300], a * std::cos(ph), a * 1e-3);
  EXPECT_NEAR(CurrentDriverRecord->curves.spl_imag[300], a * std::sin(ph), a * 1e-3);
  EXPECT_EQ(CurrentDriverRecord->spl_complex_valid, 1);
}

TEST_F(SplConversion, ARefusedRunLeavesNoImpulseToConvert) {
  struct Fault {
    const char* name;
    void (*arrange)(plat::VirtualDutSettings&);
  };
  const Fault faults[] = {
      {"dead measurement channel", [](plat::VirtualDutSettings& d) { d.deadChannelFromFrame = 10000; }},
      {"underrun", [](plat::VirtualDutSettings& d) { d.underrunAtFrame = 5000; }},
  };
  MlsSettings.windowType = kWindowRectangular;
  for (const Fault& f : faults) {
    plat::SetVirtualDutSettings(plat::VirtualDutSettings{});
    ASSERT_TRUE(RunSpl()) << f.name;
    ASSERT_NE(MlsRun.inPeakIndex, 0) << f.name;
    ASSERT_TRUE(ConvertImpulseToSpl(nullptr)) << f.name;
    plat::VirtualDutSettings dut;
    f.arrange(dut);
    plat::SetVirtualDutSettings(dut);
    ASSERT_TRUE(RunSpl()) << f.name;
    EXPECT_EQ(MlsRun.refPeakIndex, 0) << f.name;
    EXPECT_EQ(MlsRun.inPeakIndex, 0) << f.name;
    plat::ClearMessageBoxRecord();
    const std::string before = Snapshot();
    EXPECT_FALSE(ConvertImpulseToSpl(nullptr)) << f.name;
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, kNoImpulseText) << f.name;
    EXPECT_TRUE(Snapshot() == before) << f.name;
  }
}

// ---- Differential measurement through the virtual device -------------------------

// Second-order bilinear sections (Q = 1/sqrt 2): a high-pass at 100 Hz and a
// low-pass at 8 kHz, times 0.5, behind a delay of 1 ms.
std::vector<double> DeviceTaps(double rate, int32_t count) {
  auto section = [rate](double f0, bool highPass) {
    const double w = 2 * kMlsSplPi * f0 / rate, alpha = std::sin(w) / (2 / std::sqrt(2.0));
    const double c = std::cos(w), a0 = 1 + alpha;
    std::vector<double> b = highPass ? std::vector<double>{(1 + c) / 2, -(1 + c), (1 + c) / 2}
                                     : std::vector<double>{(1 - c) / 2, 1 - c, (1 - c) / 2};
    for (double& v : b) v /= a0;
    return std::pair{b, std::vector<double>{1.0, -2 * c / a0, (1 - alpha) / a0}};
  };
  const int32_t delay = int32_t(rate / 1000);
  std::vector<double> x(size_t(count), 0.0);
  x[size_t(delay)] = 0.5;
  for (auto [b, a] : {section(100.0, true), section(8000.0, false)}) {
    std::vector<double> y(x.size(), 0.0);
    for (size_t n = 0; n < x.size(); ++n) {
      y[n] = b[0] * x[n] + (n >= 1 ? b[1] * x[n - 1] - a[1] * y[n - 1] : 0.0) +
             (n >= 2 ? b[2] * x[n - 2] - a[2] * y[n - 2] : 0.0);
    }
    x = y;
  }
  return x;
}

std::complex<double> TapsAt(const std::vector<double>& taps, double f, double rate) {
  std::complex<double> sum = 0.0;
  const std::complex<double> step = std::polar(1.0, -2 * kMlsSplPi * f / rate);
  std::complex<double> z = 1.0;
  for (double t : taps) {
    sum += t * z;
    z *= step;
  }
  return sum;
}

struct DeviceCase {
  int32_t length;     // 2: order 15, 5: order 18
  int32_t rateIndex;  // 5: 48 kHz, 6: 96 kHz
};

class SplDifferential : public SplConversion, public ::testing::WithParamInterface<DeviceCase> {
 protected:
  struct Curves {
    std::vector<float> none, phase, twelfth;
    int32_t peak = 0;         // the In peak's place in the time window
    double constant = 0.0;    // the level far from the peak, per unit of the peak's excess
  };
  // One run, converted with "None" and with "1/12 oct".
  Curves Measure(const char* pulseDelay) {
    MlsSettings.length = GetParam().length;
    MlsSettings.sampleRate = GetParam().rateIndex;
    MlsSettings.windowType = kWindowRectangular;
    std::strcpy(MlsSettings.windowWidthText, "30000");
    MlsSettings.outputLevel = 50;
    EXPECT_TRUE(RunSpl(120000));
    std::strcpy(MlsSettings.pulseDelayText, pulseDelay);
    Curves c;
    const float* in = ImpulseInChannel;
    const int32_t start = ImpulseViewState.windowStart;
    int32_t p = start;
    for (int32_t k = start; k < start + 2000; ++k)
      if (std::fabs(in[k]) > std::fabs(in[p])) p = k;
    c.peak = p - start;
    const double far = in[p + 20000];
    c.constant = far / (in[p] - far);
    const float* spl = CurrentDriverRecord->curves.spl_db;
    const float* phase = CurrentDriverRecord->curves.spl_phase;
    MlsSettings.smoothing = 5;
    SmoothingSpan = 0;
    EXPECT_TRUE(ConvertImpulseToSpl(nullptr));
    c.none.assign(spl, spl + 750);
    c.phase.assign(phase, phase + 750);
    MlsSettings.smoothing = 2;
    SmoothingSpan = 4;
    EXPECT_TRUE(ConvertImpulseToSpl(nullptr));
    c.twelfth.assign(spl, spl + 750);
    return c;
  }
};

TEST_P(SplDifferential, DeviceMinusIdentityIsTheDevicesOwnTransfer) {
  const double rate = plat::kSampleRates[size_t(GetParam().rateIndex)];
  const Curves identity = Measure("0.0");
  plat::VirtualDutSettings dut;
  const std::vector<double> taps = DeviceTaps(rate, 8192);
  dut.firTaps = int32_t(taps.size());
  for (size_t k = 0; k < taps.size(); ++k) dut.fir[k] = float(taps[k]);
  plat::SetVirtualDutSettings(dut);
  const Curves device = Measure("1.0");

  // The truth: per grid point, 20 log10 |H| at the point's own frequency and the phase of H
  // without its 1 ms, less the identity's own measured transfer: the spike plus whatever
  // constant c the deconvolution leaves over the whole period (here measured; none now that
  // the sequence's baseline is taken out, -1 / (L + 1) of a plain correlation),
  // windowed by the 30,000 samples: I = e^(-jwp) + c sum_{n<30000} e^(-jwn). The device's
  // high-pass takes that constant out of its own run. The constant's ripple over the bins is
  // no smooth curve: a low point, read between two bins, sees I on the straight line between
  // them; above, where the grid step spans bins, the ripple is gone.
  const double df = rate / (1 << (13 + GetParam().length));
  const int32_t width = 30000;
  auto identityAt = [&](double f) {
    const double w = 2 * kMlsSplPi * f / rate;
    const std::complex<double> sum =
        (1.0 - std::polar(1.0, -w * width)) / (1.0 - std::polar(1.0, -w));
    return std::polar(1.0, -w * identity.peak) + identity.constant * sum;
  };
  std::vector<float> truth(750, 0.0f);
  std::vector<double> truthPhase(750, 0.0);
  for (int32_t i = 0; i < 750; ++i) {
    if (FrequencyGrid[i] >= rate / 2) continue;
    const double f = FrequencyGrid[i];
    const std::complex<double> h = TapsAt(taps, f, rate);
    truth[size_t(i)] = float(20 * std::log10(std::abs(h)));
    truthPhase[size_t(i)] = std::arg(h * std::polar(1.0, 2 * kMlsSplPi * f * 0.001)) * 180 / kMlsSplPi;
    if (FrequencyGrid[i + 1] - FrequencyGrid[i] < df) {
      const double k = std::floor(f / df), t = f / df - k;
      const std::complex<double> read = (1 - t) * identityAt(k * df) + t * identityAt((k + 1) * df);
      truth[size_t(i)] -= float(20 * std::log10(std::abs(read)));
      // Its phase, the spike's own delay taken out.
      auto aligned = [&](double fb) {
        return identityAt(fb) * std::polar(1.0, 2 * kMlsSplPi * fb / rate * identity.peak);
      };
      truthPhase[size_t(i)] -=
          std::arg((1 - t) * aligned(k * df) + t * aligned((k + 1) * df)) * 180 / kMlsSplPi;
    }
  }
  std::vector<float> smoothedTruth(750);
  SmoothGridCurve(truth.data(), 3, smoothedTruth.data());

  int32_t checked = 0;
  for (int32_t i = 5; i < 745; ++i) {
    const double f = FrequencyGrid[i];
    if (f < 30.0 || f > 0.4 * rate) continue;
    ++checked;
    ASSERT_NEAR(device.none[size_t(i)] - identity.none[size_t(i)], truth[size_t(i)], 0.05)
        << f << " Hz";
    const double dPhase =
        std::remainder(double(device.phase[size_t(i)]) - identity.phase[size_t(i)] -
                           truthPhase[size_t(i)],
                       360.0);
    ASSERT_NEAR(dPhase, 0.0, 0.5) << f << " Hz";
    ASSERT_NEAR(device.twelfth[size_t(i)] - identity.twelfth[size_t(i)],
                smoothedTruth[size_t(i)], 0.1)
        << f << " Hz";
  }
  EXPECT_GT(checked, 400);
}

INSTANTIATE_TEST_SUITE_P(OrdersAndRates, SplDifferential,
                         ::testing::Values(DeviceCase{2, 5}, DeviceCase{2, 6}, DeviceCase{5, 5},
                                           DeviceCase{5, 6}),
                         [](const auto& info) {
                           return "order" + std::to_string(13 + info.param.length) + "_" +
                                  std::to_string(plat::kSampleRates[size_t(info.param.rateIndex)]);
                         });

}  // namespace
}  // namespace kv
