// The THD read-out under the "Rectangular" window. The window's kernel sin(pi x) / (M sin(pi x /
// M)) of M = 16,384 frames carries the fundamental into its harmonics' lobes, falling only as
// 1/x: at 1 kHz a quarter of a bin off, x = 341.25 block bins, the leak at the second harmonic
// is 0.707 / (pi 341.25) = 6.6e-4 of the fundamental, a seventh of a second harmonic of 4.9e-3
// (a = 0.05 at level 20). A tone whose reading the leak may move by more than 0.5 % (half the
// 1 % a reading is held to, the rest left to the 16-bit steps) is refused and the read-out names
// a tapered window; the others read the closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "instruments/signal/spectrum_analysis.h"
#include "numerics/fft.h"

namespace kv {
namespace spectrum_thd_rectangular_test {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 48000.0;
constexpr double kBlockBinHz = kRate / 16384;  // 2.9296875 Hz
constexpr int32_t kRectangular = 2, kHanning = 1;

// y = x + a x^2 + b x^3 of x = A sin(w t): x^2 = A^2 (1 - cos 2wt) / 2 and
// x^3 = A^3 (3 sin wt - sin 3wt) / 4, so the second harmonic's amplitude is a A^2 / 2, the
// third's b A^3 / 4 and the fundamental's A + 3 b A^3 / 4.
double ClosedFormThdPercent(double amplitude, double a, double b) {
  const double h2 = a * amplitude * amplitude / 2;
  const double h3 = b * amplitude * amplitude * amplitude / 4;
  const double f = amplitude + 3 * b * amplitude * amplitude * amplitude / 4;
  return 100 * std::sqrt((h2 * h2 + h3 * h3) / (f * f + h2 * h2 + h3 * h3));
}

// The analyser's linear path: the 16-bit capture of y in both channels under window `index`,
// its transform, bands and THD at 48 kHz on the 20 Hz - 20 kHz axis; the tone starts at phase
// `phase`.
double ThdReading(double hz, double amplitude, double a, double b, int32_t index, double phase = 0.0) {
  std::vector<std::byte> capture(size_t(kSpectrumFrames) * 4);
  for (int32_t n = 0; n < kSpectrumFrames; ++n) {
    const double x = amplitude * std::sin(2 * kPi * hz * n / kRate + phase);
    const int16_t v = int16_t(std::lround(32767 * (x + a * x * x + b * x * x * x)));
    const int16_t frame[2] = {v, v};
    std::memcpy(capture.data() + 4 * n, frame, 4);
  }
  std::vector<float> window(kSpectrumFrames), transform(2 * kSpectrumFftPoints, 0.0f);
  std::vector<float> power(kSpectrumHighestBin + 1), f(kSpectrumPoints);
  std::vector<float> band(kSpectrumPoints), levels(kSpectrumPoints), hold(kSpectrumPoints, 0.0f);
  FillSpectrumWindow(index, kSpectrumFrames, window.data());
  float p1 = 0, p2 = 0;
  SumSpectrumCapture(capture.data(), kSpectrumFrames, false, window.data(), transform.data(), 2, &p1, &p2);
  ComplexFft(2 * kSpectrumFftPoints, -1, transform.data(), SharedFftWorkAreas.ip, SharedFftWorkAreas.w);
  SpectrumBinPowers(transform.data(), kSpectrumHighestBin + 1, power.data(), SpectrumWindowPowerScale(index));
  BuildSpectrumGrid(20.0, 20000.0, f.data());
  const double binHz = kRate / kSpectrumFftPoints;
  const int32_t p = AnalyseSpectrumBands(power.data(), binHz, f.data(), 2, band.data(), levels.data(), hold.data());
  return SpectrumThdPercent(power.data(), binHz, f.data(), p, kRate, index);
}

std::string ReadOut(double thd) {
  char text[64];
  SpectrumThdText(thd, text, int32_t(sizeof text));
  return text;
}

// 150 Hz and 1 kHz, each on block bin 51 or 341 (149.41 and 999.02 Hz), a thousandth, a
// quarter and half a bin above it. The padded transform samples the kernel halfway between
// block bins too, where it does not vanish even for a tone on a bin: 1 / (pi (x + 1/2)) at
// the half-bins beside a harmonic x block bins up. At 150 Hz that is 1 / (pi 50.5) = 6.3e-3 of
// the fundamental beside a second harmonic of 4.9e-3 (a = 0.05 at level 20, A = 0.195): the
// reading was 40 % high on the bin, and no tone of these levels near 150 Hz is read. At 1 kHz
// the half-bins hold 9.3e-4: against a = 0.05 at level 20 the reading may lie 7 % off, against
// a second harmonic of 0.025 (a = 0.1, A = 0.5) under 1 %; that tone is read, at every phase,
// on the bin and a thousandth of a bin off (where the kernel at the harmonics stays below
// 0.001 / 341 = 3e-6), and refused a quarter and half a bin off (the kernel at the second
// harmonic 0.707 / (pi 341.25) = 6.6e-4 of the fundamental, 2.6 % of that harmonic). "Hanning",
// the window the read-out names, reads every tone within 1 %.
TEST(SpectrumThdRectangular, OffABinTheRectangularWindowIsRefusedAndOnABinItReads) {
  struct Case {
    const char* name;
    double bins;  // the tone in block bins
    double amplitude, a, b;
    bool rectangularReads;
  };
  const double level20 = 20 * 320.0 / 32767;
  const Case cases[] = {
      {"150 Hz on bin 51", 51.0, level20, 0.05, 0.03, false},
      {"150 Hz a quarter bin off", 51.25, level20, 0.05, 0.03, false},
      {"150 Hz half a bin off", 51.5, level20, 0.05, 0.03, false},
      {"150 Hz on bin 51, a = 0.1, A = 0.5", 51.0, 0.5, 0.1, 0.03, false},
      {"1 kHz on bin 341", 341.0, level20, 0.05, 0.03, false},
      {"1 kHz a quarter bin off", 341.25, level20, 0.05, 0.03, false},
      {"1 kHz half a bin off", 341.5, level20, 0.05, 0.03, false},
      {"1 kHz on bin 341, a = 0.1, A = 0.5", 341.0, 0.5, 0.1, 0.03, true},
      {"1 kHz a thousandth of a bin off, a = 0.1, A = 0.5", 341.001, 0.5, 0.1, 0.03, true},
      {"1 kHz a quarter bin off, a = 0.1, A = 0.5", 341.25, 0.5, 0.1, 0.03, false},
      {"1 kHz half a bin off, a = 0.1, A = 0.5", 341.5, 0.5, 0.1, 0.03, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double truth = ClosedFormThdPercent(c.amplitude, c.a, c.b);
    const double hz = c.bins * kBlockBinHz;
    const double hanning = ThdReading(hz, c.amplitude, c.a, c.b, kHanning);
    EXPECT_NEAR(hanning / truth, 1.0, 0.01) << hanning << " % against " << truth << " %";
    for (const double phase : {0.0, kPi / 4, kPi / 2, 3 * kPi / 4}) {
      SCOPED_TRACE(::testing::Message() << "phase " << phase);
      const double rectangular = ThdReading(hz, c.amplitude, c.a, c.b, kRectangular, phase);
      if (c.rectangularReads) {
        EXPECT_NEAR(rectangular / truth, 1.0, 0.01) << rectangular << " % against " << truth << " %";
      } else {
        EXPECT_EQ(rectangular, kSpectrumThdWindowLeaks) << "read " << rectangular << " % against " << truth << " %";
        EXPECT_EQ(ReadOut(rectangular), "THD: NOT WITH RECTANGULAR - USE HANNING");
      }
    }
  }
}

TEST(SpectrumThdRectangular, TheReadOutSaysWhatTheResultIs) {
  EXPECT_EQ(ReadOut(0.4876), "THD: 0.488 %");
  EXPECT_EQ(ReadOut(0.0), "THD: 0.000 %");
  EXPECT_EQ(ReadOut(kSpectrumThdNoReading), "THD: ERROR");
  EXPECT_EQ(ReadOut(kSpectrumThdWindowLeaks), "THD: NOT WITH RECTANGULAR - USE HANNING");
  EXPECT_EQ(ReadOut(kSpectrumThdSemiRectangularLeaks), "THD: NOT WITH SEMI-RECTANGULAR - USE HANNING");
}

}  // namespace
}  // namespace spectrum_thd_rectangular_test
}  // namespace kv
