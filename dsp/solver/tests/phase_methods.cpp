// The two methods on the synthetic driver: the start sample and delay they
// find, the summary, the readout lines and the strip lines; the choice of
// the best run and row; and the ways out that must leave the driver as it
// was.
#include "dsp/solver/phase_methods.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <functional>
#include <numbers>
#include <string_view>
#include <vector>

#include "dsp/solver/phase_extraction.h"
#include "dsp/solver/phase_fits.h"
#include "dsp/solver/tests/phase_fit_fixture.h"
#include "records/driver_record.h"
#include "records/record_text.h"

namespace kv {
namespace {

namespace phase_methods_test {

struct DriverImage {
  std::string lpStart;
  std::vector<float> spl, phase;
  static DriverImage Take() {
    const DriverRecord& d = *CurrentDriverRecord;
    return {std::string(d.transfer_function_texts[1], sizeof d.transfer_function_texts[1]),
            std::vector<float>(d.curves.spl_db, d.curves.spl_db + kGridPoints),
            std::vector<float>(d.curves.spl_phase, d.curves.spl_phase + kGridPoints)};
  }
  bool operator==(const DriverImage&) const = default;
};

}  // namespace phase_methods_test

// The synthetic driver analog, as a sound card records it.
class PhaseMethods : public PhaseMethodTest {
 protected:
  void SetUp() override {
    PhaseMethodTest::SetUp();
    WritePhaseFitChannels(1.0, true);
  }
};

TEST_F(PhaseMethods, HbtFindsTheDriversShift) {
  ASSERT_EQ(StartHbtMethod(nullptr), 0);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  const MinimumPhaseExtractionState& st = MinimumPhaseScreen;
  // The driver lies 55 samples + 0.02 ms = 55.96 samples into the channel.
  // At delay 0 the start sample nearest to that wins, 56; the delay search
  // then takes out what is left, to within two of its 0.005 ms steps (the
  // model's straight tails bend its phase a little).
  const float bin = st.summary[0][kSweepBin];
  const float delay = st.summary[0][kSweepDelay];
  EXPECT_EQ(bin, 56.0f);
  const double shift = bin + delay * kPhaseFitRate / 1000.0;
  EXPECT_NEAR(shift, kPhaseFitPlace + kPhaseFitDelayMs * kPhaseFitRate / 1000.0,
              2.0 * 0.005 * kPhaseFitRate / 1000.0);
  // The delays tried are c + k x step - 10 x step, k = 0..19, the centre c within half a sample
  // of the best start (the run records of k = 0..18; the final fit writes over run 19), and the
  // delay found is the best of them moved by the lag the fitted tails stand for against the
  // measured level, less than half a sample here (the fit's tails are the driver's own).
  const auto triedDelay = [](int32_t k) {
    return double{TransferFunctionCurves[kMpFirstRunCurve + k][kMpRunRecordWord + 5]};
  };
  for (int32_t k = 1; k < 19; ++k) EXPECT_NEAR(triedDelay(k) - triedDelay(k - 1), 0.005, 1e-6) << k;
  EXPECT_LE(std::fabs(triedDelay(10)), 0.5 * 1000.0 / kPhaseFitRate + 1e-6);
  double moved = 1e9;
  for (int32_t k = 0; k < 19; ++k) moved = std::min(moved, std::fabs(delay - triedDelay(k)));
  EXPECT_LT(moved, 0.5 * 1000.0 / kPhaseFitRate);
  EXPECT_EQ(st.readout, PhaseReadoutMode::HbtSingle);
  EXPECT_EQ(st.hbtErrorFlag, 1);
  EXPECT_EQ(st.summary[0][kSweepLast], float(st.lpIdx));
  EXPECT_NEAR(st.summary[0][kSweepNormError], st.summary[0][kSweepError] / (st.lpIdx - st.hpIdx),
              1e-6);
  // The driver keeps the last extraction, made at the best start and delay.
  const auto kept = phase_methods_test::DriverImage::Take();
  ASSERT_EQ(ExtractMeasuredAmplitudePhase(nullptr, int32_t(bin), delay, ImpulseViewState.windowStart), 0);
  EXPECT_TRUE(phase_methods_test::DriverImage::Take() == kept);
  const std::vector<PhaseStripLine> lines = ReadoutModeLines();
  ASSERT_EQ(lines.size(), 6u);
  char first[64];
  std::snprintf(first, sizeof first, "Bin 56,  Del %.4f,   Freq Bins %d", double{delay},
                st.lpIdx - st.hpIdx);
  EXPECT_EQ(lines[0].text, first);
  EXPECT_EQ(lines[0].y, 30);
  EXPECT_EQ(lines[5].y, 105);
  for (int32_t c : {0, 1, 2, 3, 36}) EXPECT_EQ(TransferFunctionCurves[c][750], 1.0f) << c;
  for (int32_t c : {12, 16, 35}) EXPECT_EQ(TransferFunctionCurves[c][750], 0.0f) << c;
}

namespace phase_methods_test {

// The measurement channel: `sections` run as difference equations from sample `place` (whole
// and fraction, the fraction a phase ramp).
void WriteImpulse(const std::vector<PhaseFitBiquad>& sections, double place) {
  const int32_t whole = int32_t(std::floor(place));
  const std::vector<float> channel = PhaseFitImpulse(
      sections, whole, (place - whole) * 1000.0 / kPhaseFitRate, 2 * kPhaseFitPoints);
  std::fill_n(ImpulseInChannel, kMlsChannelValues, 0.0f);
  std::copy(channel.begin(), channel.end(), ImpulseInChannel);
}

}  // namespace phase_methods_test

// Minimum-phase impulses of known place (a 60 Hz second-order high-pass, with and without a
// 5 kHz second-order low-pass, analog as a sound card records them, at whole and fractional
// samples), with the screen's and the driver's defaults: both methods find the place, start sample
// plus delay, within 0.5 sample, the IHBT method at the default constraint of 40 dB/oct, at the
// low-pass's own 12 and over the constraint sweep. Fractional places are taken with the
// low-pass only here; boxes flat up to half the rate, which ring before their peak at a
// fraction of a sample, have their own table.
TEST_F(PhaseMethods, BothMethodsFindTheTrueDelay) {
  using namespace phase_methods_test;
  struct Case {
    const char* name;
    bool lowPass;
    double place;  // samples
    const char* hpStop;
  };
  const Case cases[] = {
      {"high-pass at 55", false, 55.0, "120.00"},
      {"high-pass at 57", false, 57.0, "120.00"},
      {"high-pass at 55, HP stop at its corner", false, 55.0, "60.0"},
      {"high-pass and low-pass at 55", true, 55.0, "120.00"},
      {"high-pass and low-pass at 55.4", true, 55.4, "120.00"},
      {"high-pass and low-pass at 56.3", true, 56.3, "120.00"},
      {"high-pass and low-pass at 56.3, HP stop at its corner", true, 56.3, "60.0"}};
  struct Run {
    const char* name;
    bool ihbt;
    const char* constraint;
    int32_t sweep;
  };
  const Run runs[] = {{"HBT", false, "40", 0},
                      {"IHBT, constraint 40", true, "40", 0},
                      {"IHBT, constraint 12", true, "12", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PhaseFitAnalogSection> sections = {{60.0, 0.707, true}};
    if (c.lowPass) sections.push_back({5000.0, 0.707, false});
    WriteAnalog(sections, c.place, kPhaseFitRate);
    for (const Run& r : runs) {
      SCOPED_TRACE(r.name);
      UserDefaults(c.hpStop);
      std::strcpy(MinimumPhaseScreen.constraintText, r.constraint);
      MinimumPhaseScreen.constraintSweep = r.sweep;
      plat::ClearMessageBoxRecord();
      ASSERT_EQ(r.ihbt ? StartIhbtMethod(nullptr) : StartHbtMethod(nullptr), 0);
      std::printf("[ measured ] %s, %s: %.3f samples (true %.2f)\n", c.name, r.name, FoundPlace(),
                  c.place);
      EXPECT_NEAR(FoundPlace(), c.place, 0.5);
      EXPECT_TRUE(plat::ShownMessageBoxes().empty());
    }
  }
  // The sweep raises the constraint from 40 in steps of 5: the tail it may take only widens, so
  // every row finds the place, and the best row with it.
  WriteAnalog({{60.0, 0.707, true}, {5000.0, 0.707, false}}, 55.4, kPhaseFitRate);
  UserDefaults("120.00");
  MinimumPhaseScreen.constraintSweep = 1;
  ASSERT_EQ(StartIhbtMethod(nullptr), 0);
  const MinimumPhaseExtractionState& st = MinimumPhaseScreen;
  ASSERT_GE(st.sweepBest, 0);
  for (int32_t r = 0; r < kSweepRuns; ++r) {
    const float* row = st.summary[r];
    EXPECT_EQ(row[kSweepValue], 40.0f + 5.0f * r);
    EXPECT_NEAR(row[kSweepBin] + row[kSweepDelay] * kPhaseFitRate / 1000.0, 55.4, 0.5) << r;
  }
}

namespace phase_methods_test {

// A driver's impulse at `rate`: the sum of its ways, each a cascade of bilinear sections,
// placed at `place` samples (whole and fraction, the fraction a phase ramp).
void WriteWays(const std::vector<std::vector<PhaseFitBiquad>>& ways, double place, double rate) {
  const int32_t whole = int32_t(std::floor(place));
  std::fill_n(ImpulseInChannel, kMlsChannelValues, 0.0f);
  for (const auto& way : ways) {
    const std::vector<float> channel =
        PhaseFitImpulse(way, whole, (place - whole) * 1000.0 / rate, 2 * kPhaseFitPoints, rate);
    for (size_t k = 0; k < channel.size(); ++k) ImpulseInChannel[k] += channel[k];
  }
}

// A driver's impulse at `rate` as a sound card records it: the sum of its analog ways, placed
// at `place` samples.
void WriteAnalogWays(const std::vector<std::vector<PhaseFitAnalogSection>>& ways, double place,
                     double rate) {
  std::fill_n(ImpulseInChannel, kMlsChannelValues, 0.0f);
  for (const auto& way : ways) {
    const std::vector<float> channel =
        PhaseFitAnalogImpulse(way, place, 2 * kPhaseFitPoints, rate);
    for (size_t k = 0; k < channel.size(); ++k) ImpulseInChannel[k] += channel[k];
  }
}

}  // namespace phase_methods_test

namespace phase_methods_test {

// Sealed: a 50 Hz high-pass, Q 0.9, and a 4 kHz low-pass, Q 0.6; vented: a fourth-order
// Butterworth high-pass at 40 Hz and the same low-pass.
const std::vector<PhaseFitAnalogSection> kSealedBox = {{50.0, 0.9, true}, {4000.0, 0.6, false}};
const std::vector<PhaseFitAnalogSection> kVentedBox = {
    {40.0, 0.5412, true}, {40.0, 1.3066, true}, {4000.0, 0.6, false}};
// Peaky vented alignments: the fourth-order high-pass as a low-Q section under a high-Q one
// (a level peak of 3.5 dB at 40 Hz, and of 6 dB at 45 Hz), the same low-pass.
const std::vector<PhaseFitAnalogSection> kPeakyVentedBox = {
    {35.0, 0.7, true}, {40.0, 1.5, true}, {4000.0, 0.6, false}};
const std::vector<PhaseFitAnalogSection> kPeakierVentedBox = {
    {30.0, 0.6, true}, {45.0, 2.0, true}, {4000.0, 0.6, false}};

// A converter's anti-alias filter as the recordings below pass through it: a linear-phase
// low-pass of 2 x 47 + 1 taps (a sinc cut at 0.475 fs under a Kaiser window, beta 5.65), flat to
// about 0.45 fs and 60 dB down from 0.5 fs; its own delay is its 47 half-length taps. Its level
// (zero phase) at f.
constexpr int32_t kAntiAliasHalf = 47;
double AntiAliasLevel(double f, double rate) {
  static const std::vector<double> taps = [] {
    std::vector<double> h(kAntiAliasHalf + 1);
    const double beta = 5.65, cut = 0.475;
    double sum = 0.0;
    for (int32_t n = 0; n <= kAntiAliasHalf; ++n) {
      const double r = double(n) / kAntiAliasHalf;
      const double window =
          std::cyl_bessel_i(0.0, beta * std::sqrt(1.0 - r * r)) / std::cyl_bessel_i(0.0, beta);
      const double x = std::numbers::pi * 2.0 * cut * n;
      h[size_t(n)] = 2.0 * cut * (n == 0 ? 1.0 : std::sin(x) / x) * window;
      sum += n == 0 ? h[0] : 2.0 * h[size_t(n)];
    }
    for (double& v : h) v /= sum;
    return h;
  }();
  double a = taps[0];
  for (int32_t n = 1; n <= kAntiAliasHalf; ++n)
    a += 2.0 * taps[size_t(n)] * std::cos(2.0 * std::numbers::pi * f * n / rate);
  return a;
}

// An analog driver as a sound card records it through that filter, the whole at `place`
// samples: the driver itself sits 47 samples earlier, the filter's delay making up the rest.
void WriteThroughConverter(const std::vector<PhaseFitAnalogSection>& sections, double place,
                           double rate) {
  const std::vector<float> channel =
      PhaseFitAnalogImpulse(sections, place, 2 * kPhaseFitPoints, rate,
                            [rate](double f) { return AntiAliasLevel(f, rate); });
  std::fill_n(ImpulseInChannel, kMlsChannelValues, 0.0f);
  std::copy(channel.begin(), channel.end(), ImpulseInChannel);
}

}  // namespace phase_methods_test

// The boxes' impulses sit where the table places them: extracted at that place, their phase is
// the analog system's own, arg H(j 2 pi f), within 0.5 degrees over the band the methods fit
// (120 Hz to 5.5 kHz; a delay of 0.1 sample is 3.75 degrees at 5 kHz and 48 kHz).
TEST_F(PhaseMethods, TheAnalogBoxesSitWhereTheyArePlaced) {
  using namespace phase_methods_test;
  struct Case {
    const char* name;
    const std::vector<PhaseFitAnalogSection>* box;
    int32_t rateIndex;
    double rate, place;
  };
  const Case cases[] = {{"sealed, 44.1 kHz", &kSealedBox, 4, 44100.0, 55.6},
                        {"vented, 48 kHz", &kVentedBox, 5, 48000.0, 55.5},
                        {"peaky vented, 44.1 kHz", &kPeakyVentedBox, 4, 44100.0, 57.9},
                        {"sealed, 96 kHz", &kSealedBox, 6, 96000.0, 57.7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MlsSettings.sampleRate = c.rateIndex;
    WriteAnalog(*c.box, c.place, c.rate);
    const int32_t bin = int32_t(std::floor(c.place));
    ASSERT_EQ(ExtractMeasuredAmplitudePhase(nullptr, bin, float((c.place - bin) * 1000.0 / c.rate)),
              0);
    const float* lag = TransferFunctionCurves[kMpUnwrappedPhaseCurve];  // degrees, lag positive
    double worst = 0.0;
    for (int32_t i = 0; i < kGridPoints; ++i) {
      const double f = FrequencyGrid[i];
      if (f < 120.0 || f > 5500.0) continue;
      const double truth = -std::arg(PhaseFitAnalogAt(*c.box, f)) * 180.0 / std::numbers::pi;
      const double d = lag[i] - truth;
      worst = std::max(worst, std::fabs(d - 360.0 * std::round(d / 360.0)));
    }
    EXPECT_LT(worst, 0.5);
  }
}

// The converter's filter is what the recordings below claim: within 0.1 dB up to 0.45 fs, half
// its level (-6 dB) near 0.475 fs, and at least 55 dB down at half the rate.
TEST_F(PhaseMethods, TheConvertersFilterPassesToNearHalfTheRateAndStopsThere) {
  using namespace phase_methods_test;
  const auto db = [](double share) {
    return 20.0 * std::log10(std::fabs(AntiAliasLevel(share, 1.0)) + 1e-30);
  };
  double passWorst = 0.0;
  for (double share = 0.0; share <= 0.45; share += 0.001)
    passWorst = std::max(passWorst, std::fabs(db(share)));
  std::printf("[ measured ] pass band within %.3f dB, %.1f dB at 0.475 fs, %.1f dB at 0.5 fs\n",
              passWorst, db(0.475), db(0.5));
  EXPECT_LT(passWorst, 0.1);
  EXPECT_NEAR(db(0.475), -6.02, 0.5);
  EXPECT_LT(db(0.5), -55.0);
}

// A table of drivers whose place the test sets: the boxes above as a sound card records them, at
// 44.1, 48 and 96 kHz and at fractions of a sample the methods once missed by 0.5 to 2.3
// samples (the best start on the wrong side of the place, or a level fit best at a start that
// cuts the impulse), and the peaky vented ones, missed by 1.0 to 1.7 samples while the model's
// phase, unwrapped from the grid's first point, could land a whole turn off the measured one in
// the band (the tail-slope fit stopped at that wall, its error ten times its least); the boxes
// recorded through a converter's anti-alias filter, whose steep fall
// from 0.45 fs lies at or above the top of the grid (20 kHz), its delay counted in the place;
// two-ways of bilinear sections run as difference equations, as a digital
// crossover plays them (the sealed woofer and a tweeter under Linkwitz-Riley 24 dB/oct at 1, 2
// or 3 kHz), placed by a phase ramp; all with the screen's and the driver's defaults. The boxes
// are found within 0.5 sample and quietly. The two-ways are no minimum-phase system: their
// crossover turns the phase a full circle where the level stays flat, the fit takes that turn
// for delay (2 to 7 samples out, its tails lagging 0.7 to 5.4 samples more than the level
// shows) and must say so; crossed at 3.5 to 5 kHz, at or below the low-pass start (bilinear,
// and analog with the low-pass start at 8 kHz), the fit's tails stand for no more lag than the
// level shows, and above the band the measured phase then leads the level's minimum phase.
TEST_F(PhaseMethods, OnATableOfDriversTheDelayHoldsOrIsSaid) {
  using namespace phase_methods_test;
  struct Case {
    const char* name;
    int32_t rateIndex;
    double rate;
    double place;
    const std::vector<PhaseFitAnalogSection>* box;  // null: a two-way
    double crossover;                               // Hz, two-ways
    bool throughConverter = false;                  // a box recorded through the converter's filter
    const char* lpStart = "5500.0";                 // the user's 'Low-Pass' start, Hz
    bool analogWays = false;  // a two-way of analog sections, as a sound card records it
  };
  // Linkwitz-Riley 24 dB/oct at fc: the woofer a sealed one, the tweeter rolling off at 20 kHz.
  const auto twoWay = [](double fc, double fs) {
    return std::vector<std::vector<PhaseFitBiquad>>{
        {PhaseFitHighPass(50.0, 0.9, fs), PhaseFitLowPass(fc, 0.7071, fs),
         PhaseFitLowPass(fc, 0.7071, fs)},
        {PhaseFitHighPass(fc, 0.7071, fs), PhaseFitHighPass(fc, 0.7071, fs),
         PhaseFitLowPass(std::min(20000.0, 0.45 * fs), 0.7071, fs)}};
  };
  // The same analog: the woofer's and tweeter's sections in x = j f / fc.
  const auto analogTwoWay = [](double fc) {
    return std::vector<std::vector<PhaseFitAnalogSection>>{
        {{50.0, 0.9, true}, {fc, 0.7071, false}, {fc, 0.7071, false}},
        {{fc, 0.7071, true}, {fc, 0.7071, true}, {20000.0, 0.7071, false}}};
  };
  const Case cases[] = {
      {"sealed, 44.1 kHz", 4, 44100.0, 55.6, &kSealedBox, 0.0},
      {"sealed, 48 kHz", 5, 48000.0, 55.5, &kSealedBox, 0.0},
      {"sealed, 96 kHz", 6, 96000.0, 57.7, &kSealedBox, 0.0},
      {"vented, 44.1 kHz, at 55.4", 4, 44100.0, 55.4, &kVentedBox, 0.0},
      {"vented, 44.1 kHz, at 55.9", 4, 44100.0, 55.9, &kVentedBox, 0.0},
      {"vented, 44.1 kHz, at 56.3", 4, 44100.0, 56.3, &kVentedBox, 0.0},
      {"vented, 44.1 kHz, at 56.7", 4, 44100.0, 56.7, &kVentedBox, 0.0},
      {"vented, 44.1 kHz, at 57.1", 4, 44100.0, 57.1, &kVentedBox, 0.0},
      {"vented, 44.1 kHz, at 57.5", 4, 44100.0, 57.5, &kVentedBox, 0.0},
      {"vented, 44.1 kHz, at 57.9", 4, 44100.0, 57.9, &kVentedBox, 0.0},
      {"peaky vented, 44.1 kHz, at 57.9", 4, 44100.0, 57.9, &kPeakyVentedBox, 0.0},
      {"peaky vented, 44.1 kHz, at 55.4", 4, 44100.0, 55.4, &kPeakyVentedBox, 0.0},
      {"peaky vented, 48 kHz", 5, 48000.0, 57.6, &kPeakyVentedBox, 0.0},
      {"peaky vented, 96 kHz", 6, 96000.0, 56.7, &kPeakyVentedBox, 0.0},
      {"peakier vented, 44.1 kHz", 4, 44100.0, 56.8, &kPeakierVentedBox, 0.0},
      {"peakier vented, 48 kHz", 5, 48000.0, 57.9, &kPeakierVentedBox, 0.0},
      {"peakier vented, 96 kHz", 6, 96000.0, 55.3, &kPeakierVentedBox, 0.0},
      {"vented, 48 kHz", 5, 48000.0, 55.6, &kVentedBox, 0.0},
      {"vented, 96 kHz", 6, 96000.0, 56.2, &kVentedBox, 0.0},
      {"sealed through a converter, 44.1 kHz", 4, 44100.0, 55.6, &kSealedBox, 0.0, true},
      {"vented through a converter, 48 kHz", 5, 48000.0, 55.6, &kVentedBox, 0.0, true},
      {"vented through a converter, 96 kHz", 6, 96000.0, 56.2, &kVentedBox, 0.0, true},
      {"sealed, low-pass from 3 kHz, 44.1 kHz", 4, 44100.0, 55.6, &kSealedBox, 0.0, false,
       "3000.0"},
      {"sealed, low-pass from 3 kHz, 48 kHz", 5, 48000.0, 55.5, &kSealedBox, 0.0, false, "3000.0"},
      {"sealed, low-pass from 3 kHz, 96 kHz", 6, 96000.0, 57.7, &kSealedBox, 0.0, false, "3000.0"},
      {"vented, low-pass from 3 kHz, 44.1 kHz", 4, 44100.0, 55.9, &kVentedBox, 0.0, false,
       "3000.0"},
      {"vented, low-pass from 3 kHz, 48 kHz", 5, 48000.0, 55.6, &kVentedBox, 0.0, false, "3000.0"},
      {"vented, low-pass from 3 kHz, 96 kHz", 6, 96000.0, 56.2, &kVentedBox, 0.0, false, "3000.0"},
      {"sealed through a converter, low-pass from 3 kHz, 44.1 kHz", 4, 44100.0, 55.6, &kSealedBox,
       0.0, true, "3000.0"},
      {"vented through a converter, low-pass from 3 kHz, 96 kHz", 6, 96000.0, 56.2, &kVentedBox,
       0.0, true, "3000.0"},
      {"two-way at 1 kHz, 48 kHz", 5, 48000.0, 55.3, nullptr, 1000.0},
      {"two-way at 2 kHz, 44.1 kHz", 4, 44100.0, 56.5, nullptr, 2000.0},
      {"two-way at 3 kHz, 96 kHz", 6, 96000.0, 55.8, nullptr, 3000.0},
      // Crossed at 3.5 to 5 kHz, at or below the low-pass start: the turn once fitted as 4 to 6
      // samples of delay without a word, the tails' lag within 0.3 sample of the level's.
      {"two-way at 3.5 kHz, 44.1 kHz", 4, 44100.0, 55.0, nullptr, 3500.0},
      {"two-way at 4 kHz, 48 kHz", 5, 48000.0, 55.625, nullptr, 4000.0},
      {"analog two-way at 4 kHz, low-pass from 8 kHz, 44.1 kHz", 4, 44100.0, 55.25, nullptr,
       4000.0, false, "8000.0", true},
      {"analog two-way at 5 kHz, low-pass from 8 kHz, 48 kHz", 5, 48000.0, 55.875, nullptr,
       5000.0, false, "8000.0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MlsSettings.sampleRate = c.rateIndex;
    if (c.throughConverter)
      WriteThroughConverter(*c.box, c.place, c.rate);
    else if (c.box != nullptr)
      WriteAnalog(*c.box, c.place, c.rate);
    else if (c.analogWays)
      WriteAnalogWays(analogTwoWay(c.crossover), c.place, c.rate);
    else
      WriteWays(twoWay(c.crossover, c.rate), c.place, c.rate);
    for (bool ihbt : {false, true}) {
      SCOPED_TRACE(ihbt ? "IHBT" : "HBT");
      UserDefaults("120.00", c.lpStart);
      plat::ClearMessageBoxRecord();
      ASSERT_EQ(ihbt ? StartIhbtMethod(nullptr) : StartHbtMethod(nullptr), 0);
      const float* row = MinimumPhaseScreen.summary[0];
      const double found = row[kSweepBin] + row[kSweepDelay] * c.rate / 1000.0;
      const auto shown = plat::ShownMessageBoxes();
      const double tails = TailDelaySamples(c.rate);
      std::printf(
          "[ measured ] %s, %s: %.3f samples (true %.2f), tails %+.3f, ab %+.3f, %zu message(s)%s%s\n",
          c.name, ihbt ? "IHBT" : "HBT", found, c.place, tails, AboveBandDelaySamples(c.rate), shown.size(),
          shown.empty() ? "" : ": ", shown.empty() ? "" : shown[0].text.c_str());
      const double miss = std::fabs(found - c.place);
      char said[512];
      if (c.box != nullptr) {
        // With a low-pass start below the box's own corner the fit's tails fall more slowly
        // than the level beyond them, and the lag they leave out is taken from the level.
        EXPECT_LT(miss, 0.5);
        EXPECT_TRUE(shown.empty());
        continue;
      }
      // A crossover's phase turn is traded for delay: the method says so, by the tails that
      // stand for it, or by the phase above the band that leads the level's minimum phase.
      EXPECT_GT(miss, 0.5);
      ASSERT_EQ(shown.size(), 1u);
      if (shown[0].text.rfind("The Fit Misses", 0) == 0) continue;  // the poor fit said instead
      if (shown[0].text.rfind("The Fit's Tails", 0) == 0) {
        std::snprintf(said, sizeof said, kMpDelayUncertainFormat, -tails);
      } else {
        EXPECT_GT(-AboveBandDelaySamples(c.rate), 0.5);
        std::snprintf(said, sizeof said, kMpPhaseAboveBandFormat, -AboveBandDelaySamples(c.rate));
      }
      EXPECT_EQ(shown[0].text, said);
    }
  }
}

// A method says a result whose final tail-slope fit misses the measured phase by more than 30
// degrees rms per bin, and only such a result. An all-pass in the band (second order at 1 kHz:
// its level flat, its phase turning a full circle) has a phase no minimum-phase model of its
// level holds and no delay takes out; a minimum-phase impulse (analog, as a sound card records
// it) is fitted and shown quietly.
TEST_F(PhaseMethods, OnlyAResultThatMissesFarIsSaid) {
  using namespace phase_methods_test;
  auto allPass = [](double f0, double q) {
    const PhaseFitBiquad lp = PhaseFitLowPass(f0, q, kPhaseFitRate);
    return PhaseFitBiquad{lp.a2, lp.a1, 1.0, lp.a1, lp.a2};
  };
  struct Case {
    const char* name;
    std::vector<PhaseFitBiquad> sections;  // empty: the analog system below
    std::vector<PhaseFitAnalogSection> analog;
    bool said;
  };
  const Case cases[] = {
      {"all-pass",
       {PhaseFitHighPass(60.0, 0.707, kPhaseFitRate), allPass(1000.0, 2.0), allPass(3000.0, 2.0)},
       {},
       true},
      {"minimum phase", {}, {{60.0, 0.707, true}, {5000.0, 0.707, false}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.sections.empty())
      WriteAnalog(c.analog, 55.0, kPhaseFitRate);
    else
      WriteImpulse(c.sections, 55.0);
    for (auto method : {StartHbtMethod, StartIhbtMethod}) {
      UserDefaults("120.00");
      plat::ClearMessageBoxRecord();
      ASSERT_EQ(method(nullptr), 0);
      const MinimumPhaseExtractionState& st = MinimumPhaseScreen;
      const double rms = std::sqrt(double(st.ordersError) / (st.lpIdx - st.hpIdx));
      std::printf("[ measured ] %s: %.1f degrees rms\n", c.name, rms);
      const auto shown = plat::ShownMessageBoxes();
      if (!c.said) {
        EXPECT_LT(rms, 30.0);
        EXPECT_TRUE(shown.empty());
        continue;
      }
      EXPECT_GT(rms, 30.0);
      ASSERT_EQ(shown.size(), 1u);
      char said[256];
      std::snprintf(said, sizeof said, kMpPoorFitFormat, rms);
      EXPECT_EQ(shown[0].text, said);
      // The figures of the run stay on show.
      EXPECT_EQ(st.summary[0][kSweepError], st.ordersError);
    }
  }
}

TEST_F(PhaseMethods, AMethodEndedEarlyLeavesTheDriverAsItWas) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* message;
  };
  const Case cases[] = {
      {"ESS chosen without a run", [] { MinimumPhaseScreen.source = kMpSourceEss; }, kMpNoEssText},
      {"efficiency error in the LP start sweep",
       [] {
         MinimumPhaseScreen.lpStartSweep = 1;
         CopyFieldText(CurrentDriverRecord->parameters.efficiency, "50.0");
       },
       "Efficiency Error"},
      {"LP start not above HP stop",
       [] {
         CopyFieldText(CurrentDriverRecord->transfer_function_texts[1], "30.0");
         ReadMinimumPhaseIndexes();
       },
       kMpLowPassBelowHighPassText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto method : {StartHbtMethod, StartIhbtMethod}) {
      const MinimumPhaseExtractionState screen = MinimumPhaseScreen;
      const DriverRecord record = *CurrentDriverRecord;
      c.arrange();
      const auto before = phase_methods_test::DriverImage::Take();
      plat::ClearMessageBoxRecord();
      EXPECT_EQ(method(nullptr), 1);
      ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
      EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message);
      EXPECT_TRUE(phase_methods_test::DriverImage::Take() == before);
      MinimumPhaseScreen = screen;
      *CurrentDriverRecord = record;
    }
  }
}

TEST_F(PhaseMethods, BestRunsAndRows) {
  float* e[kMpRunCurves];
  for (int32_t i = 0; i < kMpRunCurves; ++i) {
    e[i] = TransferFunctionCurves[16 + i] + 759 + 2;
    *e[i] = 100.0f + i;
  }
  struct RunCase {
    std::vector<std::pair<int32_t, float>> errors;
    int32_t count;
    float bound;
    int32_t best;
  };
  const RunCase runCases[] = {
      {{{3, 5.0f}, {7, 5.0f}}, 10, 1e11f, 3},   // a tie keeps the first
      {{{3, 5.0f}, {12, 4.0f}}, 10, 1e11f, 3},  // run 12 is beyond the count
      {{{12, 4.0f}}, 20, 1e11f, 12},
      {{}, 10, 50.0f, -1},  // nothing below the bound
  };
  for (const RunCase& c : runCases) {
    for (int32_t i = 0; i < kMpRunCurves; ++i) *e[i] = 100.0f + i;
    for (auto [i, v] : c.errors) *e[i] = v;
    EXPECT_EQ(BestRunRecord(c.count, c.bound), c.best);
  }
  // The HBT sweep takes the smallest E, the IHBT sweep the smallest NE.
  MinimumPhaseExtractionState& st = MinimumPhaseScreen;
  for (int32_t r = 0; r < kSweepRuns; ++r) {
    st.summary[r][kSweepError] = 50.0f + r;
    st.summary[r][kSweepNormError] = 50.0f - r;
  }
  bool ran[kSweepRuns];
  std::fill(std::begin(ran), std::end(ran), true);
  EXPECT_EQ(BestSummaryRow(kSweepError, ran, 1e9f), 0);
  EXPECT_EQ(BestSummaryRow(kSweepNormError, ran, 1e9f), 14);
  ran[14] = false;  // a skipped run never wins
  EXPECT_EQ(BestSummaryRow(kSweepNormError, ran, 1e9f), 13);
  const std::vector<PhaseStripLine> rows = SweepSummaryLines(false, 0);
  ASSERT_EQ(rows.size(), 16u);
  EXPECT_EQ(rows[3].y, 31);
  EXPECT_FALSE(rows[0].darkRed);
  EXPECT_TRUE(rows[15].darkRed);
  EXPECT_EQ(rows[15].text, rows[0].text);
}

TEST_F(PhaseMethods, ReadoutQuotientsWithoutBinsShowADash) {
  MinimumPhaseExtractionState& st = MinimumPhaseScreen;
  st.summary[0][kSweepBin] = 55.0f;
  st.ordersError = 12.0f;
  st.hiEndError = 3.0f;
  st.hpIdx = 100;
  st.lpIdx = 400;
  st.splitIdx = 400;
  const std::vector<PhaseStripLine> lines = SingleRunReadoutLines(true);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[2].text, "Average Error 0.04000 ");
  EXPECT_EQ(lines[3].text, "Hi-End Error 3.00000 ");
  EXPECT_EQ(lines[4].text, "Hi-End Norm -");
  EXPECT_EQ(lines[5].text, "Bins 0 ");
  st.readout = PhaseReadoutMode::None;
  const std::vector<PhaseStripLine> ready = ReadoutModeLines();
  ASSERT_EQ(ready.size(), 1u);
  EXPECT_EQ(ready[0].text, "READY");
  EXPECT_EQ(ready[0].x, 135);
  EXPECT_TRUE(ready[0].darkRed);
}

}  // namespace
}  // namespace kv
