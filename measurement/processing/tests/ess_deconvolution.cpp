// The deconvolution of recorded sweeps and the conversions of the impulses:
// a device the test designs (delay, gain, a peaking filter given by its
// taps) against the transform of those taps, the harmonic impulses of a
// polynomial against its closed-form harmonics, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "measurement/processing/tests/ess_fixture.h"
#include "numerics/fft.h"
#include "records/room_store.h"

namespace kv::testing {
namespace {

using Cd = std::complex<double>;

// A peaking filter (+6 dB at 1 kHz, Q 2) as 8,192 taps.
std::vector<double> PeakingTaps(double fs) {
  const double a = std::pow(10.0, 6.0 / 40.0), w0 = 2.0 * M_PI * 1000.0 / fs;
  const double alpha = std::sin(w0) / (2.0 * 2.0);
  const double b0 = 1 + alpha * a, b1 = -2 * std::cos(w0), b2 = 1 - alpha * a;
  const double a0 = 1 + alpha / a, a1 = -2 * std::cos(w0), a2 = 1 - alpha / a;
  std::vector<double> h(8192);
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (size_t n = 0; n < h.size(); ++n) {
    const double x = n == 0 ? 1.0 : 0.0;
    const double y = (b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    h[n] = y;
  }
  return h;
}

// Applies the taps (their tail is below 1e-30, so the recursion is used).
void ApplyPeaking(std::vector<double>& x, double fs) {
  const double a = std::pow(10.0, 6.0 / 40.0), w0 = 2.0 * M_PI * 1000.0 / fs;
  const double alpha = std::sin(w0) / (2.0 * 2.0);
  const double b0 = 1 + alpha * a, b1 = -2 * std::cos(w0), b2 = 1 - alpha * a;
  const double a0 = 1 + alpha / a, a1 = -2 * std::cos(w0), a2 = 1 - alpha / a;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (double& v : x) {
    const double y = (b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
    x2 = x1;
    x1 = v;
    y2 = y1;
    y1 = y;
    v = y;
  }
}

Cd Transform(const std::vector<double>& h, double f, double fs) {
  Cd s = 0.0;
  for (size_t n = 0; n < h.size(); ++n) s += h[n] * std::polar(1.0, -2.0 * M_PI * f * n / fs);
  return s;
}

EssConversionSettings Conversion(int32_t rate, int32_t length, const EssDeconvolutionResult& r) {
  EssConversionSettings s;
  s.rateIndex = rate;
  s.lengthIndex = length;
  s.windowType = 2;  // "Rectangular"
  s.windowWidthText = "30000";
  s.smoothing = 5;  // "None"
  s.refFlag = r.refFlag;
  s.inFlag = r.inFlag;
  return s;
}

int32_t LargestAt(const float* a, int32_t n) {
  return int32_t(std::max_element(a, a + n, [](float x, float y) {
                   return std::fabs(x) < std::fabs(y);
                 }) -
                 a);
}

TEST_F(EssTest, DeviceResponseMatchesTheTransformOfItsTaps) {
  const struct {
    int32_t rate, length;
  } cases[] = {{1, 0}, {1, 1}, {2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "rate " << c.rate << " length " << c.length);
    const double fs = EssRateHz(c.rate);
    Record(c.rate, c.length, 30, [](std::vector<double>&) {});
    EssDeconvolutionResult r = Deconvolve(c.rate, c.length);
    ASSERT_NE(r.refFlag, 0);
    ASSERT_NE(r.inFlag, 0);
    EXPECT_EQ(LargestAt(b_.ref, 20000), 60);
    ASSERT_EQ(EssImpulseToSpl(Conversion(c.rate, c.length, r)), nullptr);
    std::vector<float> identityDb(CurrentDriverRecord->curves.spl_db,
                                  CurrentDriverRecord->curves.spl_db + kGridPoints);
    std::vector<float> identityDeg(CurrentDriverRecord->curves.spl_phase,
                                   CurrentDriverRecord->curves.spl_phase + kGridPoints);

    Record(c.rate, c.length, 30, [fs](std::vector<double>& x) {
      ApplyPeaking(x, fs);
      DelayAndScale(x, 100, 0.5);
    });
    r = Deconvolve(c.rate, c.length);
    EXPECT_EQ(LargestAt(b_.in, 20000), 160);
    EssConversionSettings s = Conversion(c.rate, c.length, r);
    s.pulseDelayMs = 100.0 / fs * 1000.0;
    ASSERT_EQ(EssImpulseToSpl(s), nullptr);

    const std::vector<double> taps = PeakingTaps(fs);
    int32_t checked = 0;
    for (int32_t j = 1; j < kGridPoints; ++j) {
      const double f = FrequencyGrid[j];
      if (f < 40.0 || f > 18000.0) continue;
      // The device at the point's own frequency.
      const Cd h = 0.5 * Transform(taps, f, fs);
      const double wantDb = 20.0 * std::log10(std::abs(h));
      const double wantDeg = std::arg(h) * 180.0 / M_PI;
      const double gotDb = CurrentDriverRecord->curves.spl_db[j] - identityDb[j];
      double gotDeg = CurrentDriverRecord->curves.spl_phase[j] - identityDeg[j];
      gotDeg = std::remainder(gotDeg - wantDeg, 360.0);
      ASSERT_NEAR(gotDb, wantDb, 0.1) << f << " Hz";
      ASSERT_NEAR(gotDeg, 0.0, 1.0) << f << " Hz";
      ++checked;
    }
    EXPECT_GT(checked, 300);
  }
}

// At 96 kHz the sweep is twice as long and the frame doubles with it: what a device delays
// past the sweep's end (here 125 ms, 12,000 samples) stays in the frame at every length. The
// measurement channel's transform over the reference's is 0.5 exp(-j w 12,000) from 1 to
// 40 kHz; with the sweep filling the frame, the delayed end of the sweep (its top octaves,
// above 20, 31 and 38 kHz at the three lengths) would wrap onto its start and fall out of the
// impulse. (Below 1 kHz the two channels differ by the processing's fade-in, which meets the
// delayed channel's sweep later.)
TEST_F(EssTest, At96kHzTheDelayPastTheSweepsEndStaysInTheFrame) {
  constexpr int32_t kDelay = 12000, kSpan = 30000;
  for (int32_t length : {0, 1, 2}) {
    SCOPED_TRACE(::testing::Message() << "length " << length);
    EXPECT_EQ(EssDeconvolutionPoints(2, length), 2 * EssSweepSamples(2, length));
    Record(2, length, 30, [](std::vector<double>& x) { DelayAndScale(x, kDelay, 0.5); });
    const EssDeconvolutionResult r = Deconvolve(2, length);
    ASSERT_NE(r.refFlag, 0);
    ASSERT_NE(r.inFlag, 0);
    EXPECT_EQ(LargestAt(b_.in, 40000), 60 + kDelay);
    double worst = 0.0;
    for (int32_t i = 0; i <= 24; ++i) {
      const double f = 1000.0 * std::pow(40.0, i / 24.0);  // 1 .. 40 kHz
      const double w = 2.0 * M_PI * f / 96000.0;
      Cd in = 0.0, ref = 0.0;
      for (int32_t n = 0; n < kSpan; ++n) {
        const Cd turn = std::polar(1.0, -w * n);
        ref += double(b_.ref[51 + n]) * turn;
        in += double(b_.in[51 + kDelay + n]) * turn;
      }
      const double e = std::abs(in / ref / 0.5 - 1.0);
      EXPECT_LT(e, 2e-3) << f << " Hz";
      worst = std::max(worst, e);
    }
    std::printf("96 kHz, length %d: largest deviation %.2e\n", length, worst);
  }
}

// The harmonic impulse of harmonic k comes out of the sweep turned by (k - 1) (C + pi/2), C the
// sweep's phase constant (N / fs) w1 / L: a sweep advanced by the harmonic's lead has k times
// the phase less (k - 1) C, and a sine's k-th power holds its harmonic turned by (k - 1) pi/2.
// Left turned, half of the impulse's quadrature part, a 1/t tail, lies ahead of the cut's
// 15-sample lead and the levels of a static non-linearity fall at low frequencies (at 50 Hz,
// 44.1 kHz with "65536", C = 4.348: H2 -1.4 dB, H3 -2.4 dB; at 96 kHz H2 down to -6.2 dB and
// THD -39 %); only where C + pi/2 happens to lie near a multiple of pi (48 kHz, "131072") were
// they right. Every rate and length holds the closed form from 50 Hz to 6 kHz.
TEST_F(EssTest, HarmonicsOfAPolynomialFollowTheClosedForm) {
  struct Case {
    int32_t rate, length;
  };
  const Case cases[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
  constexpr double kFrom = 50.0, kTo = 6000.0, kDb = 0.3, kThdFraction = 0.03;
  const double level = 50;
  const double a = level * 83386.0 * 256.0 / 2147483648.0;
  const double fundamental = a + 0.75 * 0.02 * a * a * a;
  const double h2 = 0.01 * a * a / 2.0 / fundamental;
  const double h3 = 0.02 * a * a * a / 4.0 / fundamental;
  const double thd = std::sqrt((h2 * h2 + h3 * h3) / (1.0 + h2 * h2 + h3 * h3)) * 100.0;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "rate " << c.rate << " length " << c.length);
    Record(c.rate, c.length, int32_t(level), [](std::vector<double>& x) {
      for (double& v : x) v = v + 0.01 * v * v + 0.02 * v * v * v;
    });
    const EssDeconvolutionResult r = Deconvolve(c.rate, c.length, true, 2000);
    ASSERT_EQ(r.harmonicsCut, 1);
    EssConversionSettings s = Conversion(c.rate, c.length, r);
    s.windowType = 1;  // "Hanning"
    s.windowWidthText = "2000";
    s.harmonics = true;
    s.harmonicsAddDb = 20.0;
    ASSERT_EQ(EssImpulseToSpl(s), nullptr);
    // The worst deviation of each curve and where it lies.
    double worst[3] = {}, at[3] = {};
    int32_t checked = 0;
    for (int32_t m = 0; m < kGridPoints; ++m) {
      const double f = FrequencyGrid[m];
      if (f < kFrom || f > kTo) continue;
      const double fund = CurrentDriverRecord->curves.spl_db[m] - 90.0;
      const double e[3] = {EssCurveSlots[0][m] - fund - (20.0 * std::log10(h2) + 20.0),
                           EssCurveSlots[1][m] - fund - (20.0 * std::log10(h3) + 20.0),
                           (EssCurveSlots[6][m] - thd) / thd};
      for (int32_t i = 0; i < 3; ++i)
        if (std::fabs(e[i]) > std::fabs(worst[i])) {
          worst[i] = e[i];
          at[i] = f;
        }
      ++checked;
    }
    EXPECT_GT(checked, 300);
    std::printf("rate %d length %d: H2 %+.3f dB at %.0f Hz, H3 %+.3f dB at %.0f Hz, THD %+.2f %% at %.0f Hz\n",
                c.rate, c.length, worst[0], at[0], worst[1], at[1], 100.0 * worst[2], at[2]);
    EXPECT_LT(std::fabs(worst[0]), kDb) << "H2 at " << at[0] << " Hz";
    EXPECT_LT(std::fabs(worst[1]), kDb) << "H3 at " << at[1] << " Hz";
    EXPECT_LT(std::fabs(worst[2]), kThdFraction) << "THD at " << at[2] << " Hz";
  }
}

// The harmonic curves read each offset through its check: a text no number, with more after it
// or past +-200 dB, or a harmonics offset out of range, writes nothing and says so.
TEST_F(EssTest, HarmonicCurvesRefuseAnOffsetTheirCheckRefuses) {
  Record(1, 0, 50, [](std::vector<double>& x) {
    for (double& v : x) v = v + 0.01 * v * v;
  });
  const EssDeconvolutionResult r = Deconvolve(1, 0, true, 2000);
  ASSERT_EQ(r.harmonicsCut, 1);
  EssConversionSettings s = Conversion(1, 0, r);
  s.windowType = 1;
  s.windowWidthText = "2000";
  s.harmonics = true;
  s.harmonicsAddDb = 20.0;
  ASSERT_EQ(EssImpulseToSpl(s), nullptr);
  auto blocks = [] {  // harmonic levels, THD and phases
    std::vector<float> v;
    for (int32_t b = 0; b < 13; ++b) v.insert(v.end(), EssCurveSlots[b], EssCurveSlots[b] + kGridPoints);
    return v;
  };
  const std::vector<float> curves = blocks();
  const struct {
    const char *addDb, *calibration;
    double harmonicsAddDb;
  } refused[] = {{"nan", "0.00", 20.0},  {"5x", "0.00", 20.0},   {"1e300", "0.00", 20.0},
                 {"0.0", "inf", 20.0},   {"0.0", "3 3", 20.0},   {"0.0", "0.00", NAN},
                 {"0.0", "0.00", 700.0}, {"0.0", "0.00", -HUGE_VAL}};
  for (const auto& c : refused) {
    SCOPED_TRACE(::testing::Message() << c.addDb << " " << c.calibration << " " << c.harmonicsAddDb);
    EssConversionSettings bad = s;
    bad.addDbText = c.addDb;
    bad.calibrationText = c.calibration;
    bad.harmonicsAddDb = c.harmonicsAddDb;
    EXPECT_EQ(ComputeEssHarmonicResponses(bad), 1);
    EXPECT_TRUE(blocks() == curves);
  }
}

TEST_F(EssTest, HarmonicSegmentDistancesAt44kHz) {
  const int32_t want[5] = {6188, 4390, 3404, 2782, 2352};
  for (int32_t k = 3; k <= 7; ++k)
    EXPECT_EQ(EssHarmonicDistance(k, 0, 0, 0) - EssHarmonicDistance(k - 1, 0, 0, 0), want[k - 3]);
  EXPECT_EQ(EssHarmonicDistance(2, 0, 0, 100), 10606 - 100);
}

TEST_F(EssTest, TooWideAHarmonicWindowStillGivesTheLinearImpulse) {
  Record(0, 0, 40, [](std::vector<double>& x) { DelayAndScale(x, 20, 0.7); });
  const EssDeconvolutionResult r = Deconvolve(0, 0, true, 30000);
  EXPECT_TRUE(r.harmonicWindowTooWide);
  EXPECT_EQ(r.harmonicsCut, 0);
  EXPECT_NE(r.inFlag, 0);
  EXPECT_EQ(LargestAt(b_.in, 20000), 80);
  EXPECT_NEAR(b_.in[80] / b_.ref[60], 0.7, 0.01);
}

TEST_F(EssTest, SilenceAndLevelZeroSetNoFlag) {
  Record(1, 0, 0, [](std::vector<double>&) {});
  EssDeconvolutionResult r = Deconvolve(1, 0);
  EXPECT_FALSE(r.inverseFilter);
  EXPECT_EQ(r.refFlag, 0);
  EXPECT_EQ(r.inFlag, 0);
  for (int32_t i = 0; i < 262144; ++i) ASSERT_TRUE(std::isfinite(b_.in[i]) && b_.in[i] == 0.0f);
  EXPECT_STREQ(EssImpulseToSpl(Conversion(1, 0, r)), kEssGenerateFirstText);
  EXPECT_STREQ(EssImpulseToZin(Conversion(1, 0, r)), kEssRegenerateText);

  // A dead measurement channel: the reference impulse only.
  Record(1, 0, 30, [](std::vector<double>& x) { std::fill(x.begin(), x.end(), 0.0); });
  r = Deconvolve(1, 0);
  EXPECT_NE(r.refFlag, 0);
  EXPECT_EQ(r.inFlag, 0);
}

// Every refusal of "IR -> SPL" leaves the driver record byte for byte. A width text that is no
// whole number of at least 16 samples is refused with the range the MLS page names (16 to
// N - 1, N = 65,536 here); "1e9" is read whole (atoi would take 1); "IR -> Zin" refuses the
// same texts. The device delays the sweep by 30 samples: its impulse peak lies 30 samples after
// the reference's (at 60), at 90, and a window from sample 100, or one of 20 samples from 52,
// leaves it out.
TEST_F(EssTest, ConversionRefusalsChangeNothing) {
  Record(1, 0, 30, [](std::vector<double>& x) { DelayAndScale(x, 30, 1.0); });
  const EssDeconvolutionResult r = Deconvolve(1, 0);
  ASSERT_EQ(LargestAt(ImpulseRefChannel, 65536), 60);
  ASSERT_EQ(LargestAt(ImpulseInChannel, 65536), 90);
  std::fill_n(CurrentDriverRecord->curves.spl_db, kGridPoints, 77.0f);
  const auto* record = reinterpret_cast<const uint8_t*>(CurrentDriverRecord);
  const std::vector<uint8_t> before(record, record + sizeof(DriverRecord));
  struct Case {
    int32_t type;
    const char* width;
    const char* front;
    int32_t start;
    const char* message;
    bool zinToo = true;
  } cases[] = {
      {1, "30000", "65", 52, kEssFrontWindowText},
      {1, "65536", "6", 52,
       "Please Reduce Rear Time Window Length\n(At Most 65535 Samples At 65536 Points)"},
      {1, "1e9", "6", 52, "Window Width 1e+09 Out Of Range (16-262143 samples)"},
      {1, "480.5", "6", 52, "Window Width 480.5 Out Of Range (16-262143 samples)"},
      // Two-sided: the lead is the half width (at most n / 4 - 1 = 16,383) and one sample more;
      // the widest width that fits is the start less one, when the edits keep one that short.
      {6, "3000", "6", 2000,
       "Please reduce Time Window Length\n OR Re-position the Time Window\nA Window Width Of "
       "1999 OR A Time Window Start At Sample 3001 Fits",
       false},
      {6, "30000", "6", 2000,
       "Please reduce Time Window Length\n OR Re-position the Time Window\nA Window Width Of "
       "1999 OR A Time Window Start At Sample 16384 Fits",
       false},
      {9, "3000", "6", 16,
       "Please reduce Time Window Length\n OR Re-position the Time Window\nA Time Window Start "
       "At Sample 3001 Fits",
       false},
      {1, "0", "6", 52, "Window Width 0 Out Of Range (16-262143 samples)"},
      {1, "-480", "6", 52, "Window Width -480 Out Of Range (16-262143 samples)"},
      {1, "abc", "6", 52, "Window Width abc Out Of Range (16-262143 samples)"},
      {1, "1", "6", 52, "Window Width 1 Out Of Range (16-262143 samples)"},
      {1, "15.9", "6", 52, "Window Width 15.9 Out Of Range (16-262143 samples)"},
      {1, "480abc", "6", 52, "Window Width 480abc Out Of Range (16-262143 samples)"},
      {1, "nan", "6", 52, "Window Width nan Out Of Range (16-262143 samples)"},
      {1, "", "6", 52, "Window Width  Out Of Range (16-262143 samples)"},
      {2, "30000", "6", 100,
       "The Impulse Peak At Sample 90 Lies Outside The Time Window (Samples 100 To 30099)\n"
       "Please Re-position OR Widen The Time Window",
       false},
      {2, "20", "6", 52,
       "The Impulse Peak At Sample 90 Lies Outside The Time Window (Samples 52 To 71)\n"
       "Please Re-position OR Widen The Time Window",
       false},
  };
  for (const Case& c : cases) {
    EssConversionSettings s = Conversion(1, 0, r);
    s.windowType = c.type;
    s.windowWidthText = c.width;
    s.frontWindowText = c.front;
    s.windowStart = c.start;
    EXPECT_STREQ(EssImpulseToSpl(s), c.message) << '"' << c.width << '"';
    EXPECT_TRUE(std::equal(before.begin(), before.end(), record)) << '"' << c.width << '"';
    if (c.zinToo) {
      EXPECT_STREQ(EssImpulseToZin(s), c.message) << '"' << c.width << '"';
    }
  }
  EssConversionSettings s = Conversion(1, 0, r);
  s.frontWindowText = "64";
  s.windowWidthText = "65535";
  EXPECT_EQ(EssImpulseToSpl(s), nullptr);
  s.zinCalibrationFactor = 2.01f;
  EXPECT_STREQ(EssImpulseToZin(s), kEssZinFactorText);
}

}  // namespace
}  // namespace kv::testing

namespace kv::testing {
namespace {

// A driver (Re 6.2 ohm, Le 0.35 mH, Fs 52 Hz, Qms 2.8, Qes 0.42) behind
// 180 ohm, as a discrete system: the analog impedance through the bilinear
// map s = 2 fs tan(pi f / fs) j, so that the divider H = Z / (180 + Z) is a
// causal rational response whose 8,192 taps (the inverse transform of H on
// a dense grid) hold all of it. Z is that discrete driver's exact impedance.
Cd DriverZ(double f, double rate) {
  const double re = 6.2, le = 0.35e-3, fs = 52.0, qms = 2.8, qes = 0.42;
  const double res = re * qms / qes;
  const double w = 2.0 * rate * std::tan(M_PI * f / rate);
  const Cd s(0.0, w / (2.0 * M_PI * fs));
  return re + Cd(0.0, w * le) + res * (s / qms) / (s * s + s / qms + 1.0);
}

void ApplyDivider(std::vector<double>& x, double fs, double channelGain) {
  const int32_t taps = 8192, dense = 65536;
  std::vector<float> h(2 * dense);
  for (int32_t k = 0; k < dense; ++k) {
    const double f = (k <= dense / 2 ? k : k - dense) * fs / dense;
    const Cd z = std::fabs(f) < fs / 2 ? DriverZ(std::fabs(f), fs) : Cd(1e12, 0.0);
    Cd v = z / (180.0 + z);
    if (f < 0) v = std::conj(v);
    h[2 * k] = float(v.real());
    h[2 * k + 1] = float(v.imag());
  }
  ComplexFft(2 * dense, 1, h.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  const int32_t points = 262144;
  std::vector<float> a(2 * points), b(2 * points);
  for (int32_t i = 0; i < points && i < int32_t(x.size()); ++i) a[2 * i] = float(x[i]);
  for (int32_t i = 0; i < taps; ++i) b[2 * i] = h[2 * i];
  ComplexFft(2 * points, -1, a.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  ComplexFft(2 * points, -1, b.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  for (int32_t k = 0; k < points; ++k) {
    const Cd p = Cd(a[2 * k], a[2 * k + 1]) * Cd(b[2 * k], b[2 * k + 1]);
    a[2 * k] = float(p.real());
    a[2 * k + 1] = float(p.imag());
  }
  ComplexFft(2 * points, 1, a.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  for (size_t i = 0; i < x.size(); ++i)
    x[i] = i < size_t(points) ? channelGain * a[2 * i] : 0.0;
}

TEST_F(EssTest, ImpedanceOfADriverBehindItsDivider) {
  for (double gain : {1.0, 1.05}) {
    SCOPED_TRACE(gain);
    Record(1, 0, 30, [gain](std::vector<double>& x) { ApplyDivider(x, 48000.0, gain); });
    EssDeconvolutionOptions o;
    o.kind = EssRunKind::Impedance;
    o.rateIndex = 1;
    o.lengthIndex = 0;
    const EssDeconvolutionResult r = DeconvolveEssCapture(o, b_);
    ASSERT_NE(r.refFlag, 0);
    ASSERT_NE(r.inFlag, 0);
    EssConversionSettings s = Conversion(1, 0, r);
    s.zinCalibrationFactor = float(gain);
    ASSERT_EQ(EssImpulseToZin(s), nullptr);
    int32_t checked = 0;
    for (int32_t j = 1; j < kGridPoints; ++j) {
      const double f = FrequencyGrid[j];
      if (f < 20.0 || f > 10000.0) continue;
      // The driver at the point's own frequency.
      const Cd z = DriverZ(f, 48000.0);
      ASSERT_NEAR(CurrentDriverRecord->curves.impedance[j] / std::abs(z), 1.0, 0.01) << f;
      ASSERT_NEAR(CurrentDriverRecord->curves.impedance_phase[j], std::arg(z) * 180.0 / M_PI, 1.0)
          << f;
      ++checked;
    }
    EXPECT_GT(checked, 300);
  }
}

}  // namespace
}  // namespace kv::testing

namespace kv::testing {
namespace {

// "Delay Read": the measurement channel read d/2 frames later moves its
// impulse d/2 samples earlier.
TEST_F(EssTest, DelayReadShiftsTheMeasurementChannel) {
  Record(1, 0, 30, [](std::vector<double>& x) { DelayAndScale(x, 300, 0.5); });
  EssDeconvolutionOptions o;
  o.rateIndex = 1;
  o.lengthIndex = 0;
  o.delayValues = 2 * 200;
  const EssDeconvolutionResult r = DeconvolveEssCapture(o, b_);
  ASSERT_NE(r.inFlag, 0);
  EXPECT_EQ(LargestAt(b_.in, 20000), 60 + 300 - 200);
}

}  // namespace
}  // namespace kv::testing

namespace kv::testing {
namespace {

// "Save As System" writes the measured system's SPL and phase; the group
// delay goes there in any case.
TEST_F(EssTest, MeasuredSystemRowsFollowSaveAsSystem) {
  Record(1, 0, 30, [](std::vector<double>& x) { DelayAndScale(x, 48, 0.5); });
  const EssDeconvolutionResult r = Deconvolve(1, 0);
  for (bool save : {false, true}) {
    SCOPED_TRACE(save);
    ClearMeasuredSystemRows();
    EssConversionSettings s = Conversion(1, 0, r);
    s.saveAsSystem = save;
    ASSERT_EQ(EssImpulseToSpl(s), nullptr);
    const int32_t j = 400;
    EXPECT_EQ(MeasuredSystemRow(0)[j],
              save ? CurrentDriverRecord->curves.spl_db[j] - 90.0f : 1e-16f);
    EXPECT_EQ(MeasuredSystemRow(1)[j], save ? CurrentDriverRecord->curves.spl_phase[j] : 1e-16f);
    // 48 samples late at 48 kHz: 1 ms of group delay.
    EXPECT_NEAR(MeasuredSystemRow(2)[j], 1.0, 0.02);
  }
}

// A run whose sweep is the last run's finds its inverse filter ready; a new
// level, rate or run kind builds it again. Every run gives the impulses of
// the same run on freshly allocated blocks, where nothing is kept, and the
// run kinds keep their scale: an impedance run's reference impulse equals
// the SPL run's (the SPL run's capture taken 2/65,536 times against the
// impedance run's sweep normalised to 8192 instead of 1 and its product taken
// 0.25 times: 1/32,768 both).
TEST_F(EssTest, InverseFilterIsKeptForTheSameSweepOnly) {
  struct Step {
    const char* name;
    int32_t rate, level;
    EssRunKind kind;
  };
  const Step steps[] = {
      {"first", 1, 30, EssRunKind::Spl},      {"the same again", 1, 30, EssRunKind::Spl},
      {"level 60", 1, 60, EssRunKind::Spl},   {"impedance", 1, 60, EssRunKind::Impedance},
      {"44.1 kHz", 0, 60, EssRunKind::Spl},   {"back to the first", 1, 30, EssRunKind::Spl},
  };
  auto run = [this](const Step& s) {
    Record(s.rate, 0, s.level, [](std::vector<double>& x) { DelayAndScale(x, 20, 0.5); });
    EssDeconvolutionOptions o;
    o.kind = s.kind;
    o.rateIndex = s.rate;
    o.lengthIndex = 0;
    return DeconvolveEssCapture(o, b_);
  };
  const size_t floats = 2 * size_t(EssDeconvolutionPoints(1, 0));
  float splPeak = 0.0f, zinPeak = 0.0f;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const EssDeconvolutionResult r = run(s);
    ASSERT_TRUE(r.inverseFilter);
    ASSERT_NE(r.refFlag, 0);
    const std::vector<float> ref(b_.ref, b_.ref + floats), in(b_.in, b_.in + floats);
    if (s.level == 60 && s.rate == 1) (s.kind == EssRunKind::Spl ? splPeak : zinPeak) = ref[60];

    FreeEssWorkBlocks();
    ASSERT_TRUE(AllocateEssWorkBlocks());
    b_ = StoreEssBlocks();
    const EssDeconvolutionResult fresh = run(s);
    EXPECT_EQ(fresh.refPeakIndex, r.refPeakIndex);
    EXPECT_EQ(fresh.inPeakIndex, r.inPeakIndex);
    EXPECT_EQ(std::memcmp(ref.data(), b_.ref, floats * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(in.data(), b_.in, floats * sizeof(float)), 0);
  }
  ASSERT_GT(splPeak, 0.0f);
  EXPECT_NEAR(zinPeak / splPeak, 1.0, 1e-4);
}

// "IR -> SPL" captures the room correction: the channels the record's flags
// ask for take SPL - m_s (m_s the mean over 200 Hz..2 kHz), the other
// curves of the record keep what they held.
TEST_F(EssTest, RoomCorrectionCaptureFollowsTheChannelFlags) {
  const double fs = EssRateHz(1);
  Record(1, 0, 30, [fs](std::vector<double>& x) {
    ApplyPeaking(x, fs);
    DelayAndScale(x, 48, 0.5);
  });
  const EssDeconvolutionResult r = Deconvolve(1, 0);
  const struct {
    const char* name;
    int32_t left, right, both;
    bool wantLeft, wantRight;
  } cases[] = {
      {"left", 1, 0, 0, true, false},
      {"right", 0, 1, 0, false, true},
      {"both", 0, 0, 1, true, true},
  };
  auto room = std::make_unique<RoomCorrectionRecord>();
  RoomCorrection = room.get();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    *room = RoomCorrectionRecord{};
    for (auto& curve : room->curves) std::fill(std::begin(curve), std::end(curve), 7.0f);
    room->leftChannel = c.left;
    room->rightChannel = c.right;
    room->bothChannels = c.both;
    EssConversionSettings s = Conversion(1, 0, r);
    s.pulseDelayMs = 1.0;
    ASSERT_EQ(EssImpulseToSpl(s), nullptr);
    const float* spl = CurrentDriverRecord->curves.spl_db;
    double sum = 0.0;
    int32_t count = 0;
    for (int32_t j = 0; j < kGridPoints; ++j)
      if (FrequencyGrid[j] > 200.0f && FrequencyGrid[j] < 2000.0f) {
        sum += spl[j];
        ++count;
      }
    ASSERT_GT(count, 0);
    const double mean = sum / count;
    for (int32_t j = 0; j < kGridPoints; ++j) {
      ASSERT_NEAR(room->curves[0][j], c.wantLeft ? spl[j] - mean : 7.0, 1e-4) << j;
      ASSERT_NEAR(room->curves[5][j], c.wantRight ? spl[j] - mean : 7.0, 1e-4) << j;
      for (int32_t other : {1, 2, 3, 4, 6, 7, 8, 9}) ASSERT_EQ(room->curves[other][j], 7.0f);
    }
    // The captured curve keeps the device's shape: the peaking filter's
    // +6 dB at 1 kHz over its flat 100 Hz.
    const float* captured = room->curves[c.wantLeft ? 0 : 5];
    int32_t at100 = 0, at1k = 0;
    while (FrequencyGrid[at100] < 100.0f) ++at100;
    while (FrequencyGrid[at1k] < 1000.0f) ++at1k;
    EXPECT_NEAR(captured[at1k] - captured[at100], 6.0, 0.2);
  }
  RoomCorrection = nullptr;
}

}  // namespace
}  // namespace kv::testing

namespace kv::testing {
namespace {

// The frames a run records, counted by hand: P = 131,072 M (262,144 M at
// 96 kHz) plus half the delay values, at most 620,288 frames of a widened
// 16-bit capture or the 620,352 whole 32-bit frames of 4,962,818 bytes.
TEST(EssRecordingLength, IsTheDeconvolutionFrameAfterTheDelay) {
  struct Case {
    int32_t rate, length, delayValues;
    bool format24;
    int32_t frames;
  };
  const Case cases[] = {
      {1, 0, 0, true, 131072},           // 65536 at 48 kHz: 2.73 s
      {1, 1, 0, false, 262144},          // 131072: 5.46 s
      {1, 2, 0, true, 524288},           // 262144: 10.92 s
      {0, 1, 9600, true, 262144 + 4800},  // 100 ms of "Delay Read" at 48 kHz
      {1, 0, 500000, true, 131072 + 96000},  // the delay capped at 192,000 values
      {2, 1, 0, true, 524288},
      {2, 2, 0, true, 620352},
      {2, 2, 0, false, 620288},
      {1, 2, 192000, false, 620288},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EssRecordingFrames(c.rate, c.length, c.delayValues, c.format24), c.frames)
        << c.rate << " " << c.length << " " << c.delayValues << " " << c.format24;
}

// What a run no longer records (a noisy room after the recording's end) never
// reaches the impulses or the harmonics: a capture zeroed past the recording
// gives the same floats as the whole capture.
TEST_F(EssTest, NothingPastTheRecordingReachesTheImpulses) {
  struct Case {
    int32_t length, delayValues;
    bool harmonics;
  };
  for (const Case c : {Case{0, 0, true}, Case{1, 2 * 4800, false}}) {
    uint64_t seed = 12345;
    Record(1, c.length, 30, [&](std::vector<double>& x) {
      for (size_t i = x.size(); i-- > 0;) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        const double noise = (double(seed >> 11) / 9007199254740992.0 - 0.5) * 1e-3;
        const double y = i >= 40 ? x[i - 40] : 0.0;
        x[i] = 0.5 * y + 0.02 * y * y + noise;
      }
    });
    EssDeconvolutionOptions o;
    o.rateIndex = 1;
    o.lengthIndex = c.length;
    o.delayValues = c.delayValues;
    o.harmonics = c.harmonics;
    o.windowWidth = 1000;
    const EssDeconvolutionResult whole = DeconvolveEssCapture(o, b_);
    ASSERT_NE(whole.inFlag, 0);
    ASSERT_EQ(whole.harmonicsCut, c.harmonics ? 1 : 0);
    const size_t values = 2 * size_t(EssDeconvolutionPoints(1, c.length));
    const std::vector<float> ref(b_.ref, b_.ref + values), in(b_.in, b_.in + values);
    std::vector<std::vector<float>> harmonics;
    for (int32_t j = 0; j < 6 && c.harmonics; ++j)
      harmonics.emplace_back(b_.harmonics[j], b_.harmonics[j] + values);

    const int32_t recorded = EssRecordingFrames(1, c.length, c.delayValues, true);
    std::memset(b_.capture + 8 * size_t(recorded), 0,
                kEssCaptureBlockBytes - 8 * size_t(recorded));
    const EssDeconvolutionResult cut = DeconvolveEssCapture(o, b_);
    EXPECT_EQ(cut.refFlag, whole.refFlag);
    EXPECT_EQ(cut.inFlag, whole.inFlag);
    EXPECT_EQ(cut.harmonicsCut, whole.harmonicsCut);
    EXPECT_TRUE(std::equal(ref.begin(), ref.end(), b_.ref)) << c.length;
    EXPECT_TRUE(std::equal(in.begin(), in.end(), b_.in)) << c.length;
    for (int32_t j = 0; j < int32_t(harmonics.size()); ++j)
      EXPECT_TRUE(std::equal(harmonics[j].begin(), harmonics[j].end(), b_.harmonics[j])) << j;
  }
}

}  // namespace
}  // namespace kv::testing
