// Both methods on a box under treble shapes the knees of the level's fit do not hold: a tweeter's
// breakup (a minimum-phase peak) over its roll-off at 96 kHz and a Chebyshev low-pass with its
// ripple at the top of what is read, each transfer function written from its closed form (the
// poles of the Chebyshev low-pass, a peaking section). The delay found must hold within half a
// sample of the place, or the method must say that it may not.
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "dsp/solver/phase_fits.h"
#include "dsp/solver/phase_methods.h"
#include "dsp/solver/tests/phase_fit_fixture.h"
#include "dsp/solver/treble_knee.h"

namespace kv {
namespace {

namespace phase_treble_shapes_test {

using Cd = std::complex<double>;
using Transfer = std::function<Cd(double)>;

// The poles of the order-n Chebyshev (type I) low-pass of `rippleDb` with its pass band ending at
// 1 rad/s: -sinh(a) sin t_k + j cosh(a) cos t_k, a = asinh(1 / e) / n, t_k = (2k - 1) pi / 2n,
// e^2 = 10^(ripple / 10) - 1.
std::vector<Cd> ChebyshevPoles(int32_t n, double rippleDb) {
  const double e = std::sqrt(std::pow(10.0, rippleDb / 10.0) - 1.0);
  const double a = std::asinh(1.0 / e) / n;
  std::vector<Cd> poles;
  for (int32_t k = 1; k <= n; ++k) {
    const double t = (2.0 * k - 1.0) * std::numbers::pi / (2.0 * n);
    poles.emplace_back(-std::sinh(a) * std::sin(t), std::cosh(a) * std::cos(t));
  }
  return poles;
}

// The low-pass with `poles` (at 1 rad/s) at `fc` Hz, 1 at 0 Hz.
Transfer LowPass(std::vector<Cd> poles, double fc) {
  return [poles, fc](double f) {
    const Cd s(0.0, f / fc);
    Cd h = 1.0;
    for (const Cd& p : poles) h *= -p / (s - p);
    return h;
  };
}

// The Bessel low-pass of order n, B_n(0) / B_n(s) with B_n(s) = sum a_k s^k, a_k = (2n - k)! /
// (2^(n - k) k! (n - k)!), scaled to fall 3 dB at `fc` Hz.
Transfer BesselLowPass(int32_t n, double fc) {
  std::vector<double> a;
  for (int32_t k = 0; k <= n; ++k)
    a.push_back(std::tgamma(2.0 * n - k + 1.0) /
                (std::pow(2.0, n - k) * std::tgamma(k + 1.0) * std::tgamma(n - k + 1.0)));
  const auto b = [a](Cd s) {
    Cd v = 0.0;
    for (size_t k = a.size(); k-- > 0;) v = v * s + a[k];
    return v;
  };
  double w3 = 0.1, hi = 10.0;  // |a_0 / B(j w3)|^2 = 1/2
  for (int32_t it = 0; it < 100; ++it) {
    const double w = 0.5 * (w3 + hi);
    (std::norm(a[0] / b({0.0, w})) > 0.5 ? w3 : hi) = w;
  }
  return [=](double f) { return a[0] / b({0.0, f / fc * w3}); };
}

// A minimum-phase peak of `gainDb` and quality q at fp: (s^2 + g s / q + 1) / (s^2 + s / q + 1).
Transfer Peak(double fp, double gainDb, double q) {
  return [=](double f) {
    const Cd s(0.0, f / fp);
    const double g = std::pow(10.0, gainDb / 20.0);
    return (s * s + g * s / q + 1.0) / (s * s + s / q + 1.0);
  };
}

// A sealed box of Q 0.7 at 60 Hz times the treble's transfer functions.
Transfer Under(std::vector<Transfer> treble) {
  return [treble](double f) {
    const Cd s(0.0, f / 60.0);
    Cd h = s * s / (s * s + s / 0.7 + 1.0);
    for (const Transfer& t : treble) h *= t(f);
    return h;
  };
}

struct Case {
  std::string name;
  Transfer h;
  int32_t rateIndex;
  double rate;
  // The whole roll-off lies inside what is read (at 96 kHz, up to 43.2 kHz): placed within half
  // a sample, and nothing said.
  bool placed = false;
};

}  // namespace phase_treble_shapes_test

using PhaseTrebleShapes = PhaseMethodTest;

// Tweeter breakups at 96 kHz (a minimum-phase peak of +6 to +8 dB, Q 8 to 10, at 22 to 25 kHz
// over a fourth-order Butterworth roll-off at 30 kHz) and Chebyshev fifth-order roll-offs (0.5 and
// 1 dB) at 15 to 20 kHz at 44.1, 48 and 96 kHz: no knee holds the level read at the top, or only
// one missing its ripple, and the delay was taken 0.6 to 1.4 samples off with nothing said; Bessel
// roll-offs, whose knee is gradual at the top read and whose fall still steepens beyond the work
// grid's top (a sixth-order one at 20 kHz, 96 kHz, once 0.63 sample late without a word). Each
// place an eighth of a sample in turn, the two methods in turn: held within half a sample, or said
// with the figures the method read; where the whole roll-off lies inside what is read, held.
TEST_F(PhaseTrebleShapes, AShapeNoKneeHoldsIsHeldOrSaid) {
  using namespace phase_treble_shapes_test;
  const std::vector<Cd> butterworth4 = {std::polar(1.0, 5.0 * std::numbers::pi / 8.0),
                                        std::polar(1.0, -5.0 * std::numbers::pi / 8.0),
                                        std::polar(1.0, 7.0 * std::numbers::pi / 8.0),
                                        std::polar(1.0, -7.0 * std::numbers::pi / 8.0)};
  const auto breakup = [&](double db, double q, double fp) {
    char name[96];
    std::snprintf(name, sizeof name, "breakup %+.0f dB Q %.0f at %.1f kHz, 96 kHz", db, q,
                  fp / 1000.0);
    return Case{name, Under({Peak(fp, db, q), LowPass(butterworth4, 30000.0)}), 6, 96000.0};
  };
  std::vector<Case> cases = {
      breakup(6.0, 8.0, 22000.0),
      breakup(7.0, 9.0, 23500.0),
      breakup(8.0, 10.0, 25000.0),
      breakup(8.0, 8.0, 24000.0),
      {"Chebyshev 1 dB 5th at 20 kHz, 48 kHz", Under({LowPass(ChebyshevPoles(5, 1.0), 20000.0)}), 5,
       48000.0},
      {"Chebyshev 0.5 dB 5th at 20 kHz, 44.1 kHz",
       Under({LowPass(ChebyshevPoles(5, 0.5), 20000.0)}), 4, 44100.0},
      {"Chebyshev 0.5 dB 5th at 18 kHz, 44.1 kHz",
       Under({LowPass(ChebyshevPoles(5, 0.5), 18000.0)}), 4, 44100.0},
      {"Chebyshev 0.5 dB 5th at 15 kHz, 48 kHz", Under({LowPass(ChebyshevPoles(5, 0.5), 15000.0)}),
       5, 48000.0},
      {"Chebyshev 0.5 dB 5th at 20 kHz, 96 kHz", Under({LowPass(ChebyshevPoles(5, 0.5), 20000.0)}),
       6, 96000.0, true},
      {"Bessel 6th at 20 kHz, 96 kHz", Under({BesselLowPass(6, 20000.0)}), 6, 96000.0, true},
      {"Bessel 6th at 18 kHz, 44.1 kHz", Under({BesselLowPass(6, 18000.0)}), 4, 44100.0},
      {"Bessel 6th at 15 kHz, 48 kHz", Under({BesselLowPass(6, 15000.0)}), 5, 48000.0},
      {"Bessel 4th at 18 kHz, 48 kHz", Under({BesselLowPass(4, 18000.0)}), 5, 48000.0},
      // A band-pass box (45 / 180 Hz) under a sixth-order Linkwitz-Riley roll-off at 12 kHz: at
      // 96 kHz its level reaches the samples' rounding, 140 dB down, at 30 kHz.
      {"band-pass under Linkwitz-Riley 6th at 12 kHz, 96 kHz",
       [](double f) {
         return PhaseFitAnalogAt({{45.0, 0.7071, true},
                                  {180.0, 0.7071, false},
                                  {12000.0, 1.0, false},
                                  {12000.0, -1.0, false},
                                  {12000.0, 1.0, false},
                                  {12000.0, -1.0, false}},
                                 f);
       },
       6, 96000.0, true},
  };
  cases[0].placed = true;
  int32_t k = 0;
  for (const Case& c : cases) {
    const bool ihbt = k % 2 == 1;
    const double place = 55.0 + (k * 3 % 8) / 8.0;
    ++k;
    SCOPED_TRACE(c.name + (ihbt ? ", IHBT" : ", HBT"));
    MlsSettings.sampleRate = c.rateIndex;
    const std::vector<float> channel =
        PhaseFitTransferImpulse(c.h, place, 2 * kPhaseFitPoints, c.rate);
    std::fill_n(ImpulseInChannel, kMlsChannelValues, 0.0f);
    std::copy(channel.begin(), channel.end(), ImpulseInChannel);
    UserDefaults("120.00");
    plat::ClearMessageBoxRecord();
    ASSERT_EQ(ihbt ? StartIhbtMethod(nullptr) : StartHbtMethod(nullptr), 0);
    const double found = FoundPlace(c.rate);
    const auto shown = plat::ShownMessageBoxes();
    const TrebleKnee& knee = LastTrebleKnee();
    std::printf("[ measured ] %s, %s: %+.3f samples off, knee miss %.2f dB, lag %.2f..%.2f\n",
                c.name.c_str(), ihbt ? "IHBT" : "HBT", found - place, knee.rmsDb,
                knee.lagLeastSamples, knee.lagMostSamples);
    if (c.placed) {
      EXPECT_TRUE(shown.empty());
    }
    if (shown.empty()) {
      EXPECT_LT(std::fabs(found - place), 0.5);
      continue;
    }
    ASSERT_EQ(shown.size(), 1u);
    // Said with the figures of the level read last: that no knee holds it, or that the knees that
    // hold it leave its continuation open.
    char said[512];
    if (knee.undescribed)
      std::snprintf(said, sizeof said, kMpTrebleUndescribedFormat, knee.rmsDb,
                    knee.lagLeastSamples, knee.lagMostSamples);
    else
      std::snprintf(said, sizeof said, kMpTrebleRollOffFormat, knee.lagLeastSamples,
                    knee.lagMostSamples);
    EXPECT_EQ(knee.undescribed, knee.rmsDb > kTrebleKneeFitRmsDb);
    EXPECT_GT(knee.lagMostSamples - knee.lagLeastSamples, kTrebleKneeAgreementSamples);
    EXPECT_EQ(shown[0].text, said);
    EXPECT_EQ(shown[0].icon, plat::MbIcon::Warning);
  }
}

}  // namespace
}  // namespace kv
