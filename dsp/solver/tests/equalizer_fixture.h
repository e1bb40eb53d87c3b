// What the equalizer solve's test files share: the drivers and networks in closed form, the
// fixture with a fresh store, and the judges of what the taps play (the roll-offs the screen
// states read back from its text, the taps' own transform times the driver against the target
// times them, the played boost from 0 Hz on a fine transform).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "crossover/networks/filter_inputs.h"
#include "crossover/schematic/tests/reference_circuits.h"
#include "dsp/solver/dsp_buffers.h"
#include "dsp/solver/equalizer_solve.h"
#include "dsp/solver/fir_design.h"
#include "dsp/solver/tests/dsp_test_circuits.h"
#include "dsp/solver/tests/store_blocks.h"
#include "numerics/fft.h"
#include "records/record_text.h"
#include "store/digital_filter_settings.h"
#include "store/equalizer_settings.h"
#include "store/preferences.h"

namespace kv::equalizer_solve_test {

using solver_test::Cd;
using solver_test::CircuitPart;
using solver_test::Db;
using solver_test::Degrees;
using solver_test::DriverModel;
using solver_test::kPi;
using solver_test::PhaseDifference;
using solver_test::PlaceParts;
using solver_test::ReferenceOf;
using solver_test::SetTrace;

constexpr double kEqRate = 48000.0;
constexpr double kEqDf = kEqRate / 8192.0;  // 5.859375 Hz
constexpr int32_t kEqRate48kIndex = 5;
constexpr int32_t kEqLastBin = 3413;  // the last bin below 20 kHz at 48 kHz

// The network at f with every loudspeaker a resistor of `ohms`.
inline Cd EqNetworkAt(const std::vector<CircuitPart>& parts, double f, int32_t net,
                      double ohms = 8.0) {
  return ReferenceOf(parts, f, DriverModel{ohms, 0.0}, 0.001).Solve()[net];
}

inline Cd EqHighPass2(double f, double f0, double q) {
  const Cd s(0.0, f / f0);
  return s * s / (s * s + s / q + 1.0);
}

// A loudspeaker element straight across the input: 8 / 8.001.
inline const std::vector<CircuitPart> kEqWire = {{15, -1, 1}, {14, 1, 0}, {18, 0, -1}};

// Fourth-order Linkwitz-Riley high-pass at 200 Hz into a loudspeaker element on net 3: C 49.7 uF,
// L 9.55 mH, C 149.4 uF, L 12.74 mH (the 2 kHz ladder scaled by ten).
inline const std::vector<CircuitPart> kEqLr4HighPass = {{15, -1, 1},
                                                 {4, 1, 2, {{2, 49.7f}}},
                                                 {5, 2, 0, {{0, 0.01f}, {1, 9.55f}}},
                                                 {4, 2, 3, {{2, 149.4f}}},
                                                 {5, 3, 0, {{0, 0.01f}, {1, 12.74f}}},
                                                 {14, 3, 0},
                                                 {18, 0, -1}};

inline const std::vector<CircuitPart>& kEqLr4TwoWay = solver_test::kLr4TwoWay2k;

// A driver record whose measured response is h: SPL 90 + 20 log10|h| dB, complex SPL h.
inline void SetDriverResponse(DriverRecord& record, const std::function<Cd(double)>& h,
                       const char* efficiency = "90.0", double level = 90.0) {
  for (int32_t i = 0; i < kGridPoints; i++) {
    const Cd v = h(FrequencyGrid[i]);
    record.curves.spl_db[i] = static_cast<float>(level + 20.0 * std::log10(std::abs(v)));
    record.curves.spl_real[i] = static_cast<float>(v.real());
    record.curves.spl_imag[i] = static_cast<float>(v.imag());
  }
  CopyFieldText(record.parameters.efficiency, efficiency);
}

inline Cd EqFlat(double) {
  return 1.0;
}
inline Cd EqHighPass60(double f) {
  return EqHighPass2(f, 60.0, 0.7);
}

// Butterworth sections of order n at fc, from their poles.
inline Cd EqButterworthDenominator(int32_t n, Cd s) {
  Cd d = 1.0;
  for (int32_t k = 0; k < n; k++)
    d *= s - std::polar(1.0, kPi / 2.0 + kPi * (2 * k + 1) / (2.0 * n));
  return d;
}
inline Cd EqButterworthLowPass(int32_t n, double f, double fc) {
  return 1.0 / EqButterworthDenominator(n, Cd(0.0, f / fc));
}
inline Cd EqButterworthHighPass(int32_t n, double f, double fc) {
  return std::pow(Cd(0.0, f / fc), n) / EqButterworthDenominator(n, Cd(0.0, f / fc));
}

// A first-order shelf at fs Hz (the geometric mean of its pole and zero) of `db` dB: 1 at 0 Hz,
// 10^(db / 20) far above.
inline Cd EqShelf(double f, double fs, double db) {
  const double g = std::pow(10.0, db / 20.0);
  const Cd s(0.0, f / fs);
  return (1.0 + s * std::sqrt(g)) / (1.0 + s / std::sqrt(g));
}
// A peak of `db` dB at f0 with quality q: (s^2 + s a / q + 1) / (s^2 + s / (a q) + 1),
// a = 10^(db / 40), so 10^(db / 20) at f0 and 1 far from it.
inline Cd EqPeak(double f, double f0, double db, double q) {
  const double a = std::pow(10.0, db / 40.0);
  const Cd s(0.0, f / f0);
  return (s * s + s * a / q + 1.0) / (s * s + s / (a * q) + 1.0);
}

// A driver of the tables: a high-pass of order `hpOrder` at `hpHz` (a Butterworth, or with
// q > 0 one second-order section of that Q times the Butterworth of order hpOrder - 2, all at
// hpHz) times a Butterworth low-pass of order `lpOrder` at `lpHz`; order 0 is none. In band it
// may have a first-order shelf of `shelfDb` at `shelfHz` and a peak of `peakDb` and `peakQ` at
// `peakHz` (0 Hz: none), all minimum phase.
struct EqTableDriver {
  int32_t hpOrder = 0;
  double q = 0.0;
  double hpHz = 0.0;
  int32_t lpOrder = 0;
  double lpHz = 0.0;
  double shelfHz = 0.0, shelfDb = 0.0;
  double peakHz = 0.0, peakDb = 0.0, peakQ = 0.0;
  Cd operator()(double f) const {
    Cd h = 1.0;
    if (hpOrder > 0 && (q <= 0.0 || hpOrder < 2)) h *= EqButterworthHighPass(hpOrder, f, hpHz);
    if (hpOrder >= 2 && q > 0.0) {
      h *= EqHighPass2(f, hpHz, q);
      if (hpOrder > 2) h *= EqButterworthHighPass(hpOrder - 2, f, hpHz);
    }
    if (lpOrder > 0) h *= EqButterworthLowPass(lpOrder, f, lpHz);
    if (shelfHz > 0.0) h *= EqShelf(f, shelfHz, shelfDb);
    if (peakHz > 0.0) h *= EqPeak(f, peakHz, peakDb, peakQ);
    return h;
  }
  std::string Name() const {
    char text[160];
    int32_t n = std::snprintf(text, sizeof text, "flat");
    if (hpOrder > 0 && q > 0.0)
      n = std::snprintf(text, sizeof text, "HP%d Q %.1f %.0f Hz", hpOrder, q, hpHz);
    else if (hpOrder > 0)
      n = std::snprintf(text, sizeof text, "HP%d BW %.0f Hz", hpOrder, hpHz);
    if (lpOrder > 0)
      n += std::snprintf(text + n, sizeof text - size_t(n), " x LP%d %.0f kHz", lpOrder,
                         lpHz / 1000.0);
    if (shelfHz > 0.0)
      n += std::snprintf(text + n, sizeof text - size_t(n), " x shelf %+.0f dB %.0f Hz", shelfDb,
                         shelfHz);
    if (peakHz > 0.0)
      std::snprintf(text + n, sizeof text - size_t(n), " x peak %+.0f dB Q %.1f %.0f Hz", peakDb,
                    peakQ, peakHz);
    return text;
  }
};

inline Cd EqTransfer(int32_t d, int32_t i) {
  const ComplexPair p = EqualizerOutputTransfers(d)[i];
  return {p.re, p.im};
}
inline Cd EqMinimumPhase(int32_t i) {
  return {EnclosureTransferBuffer[i].re, EnclosureTransferBuffer[i].im};
}
inline const float* EqCurve(int32_t slot) {
  return EqualizerDesignCurves(slot);
}

class EqualizerSolve : public DspSolverStoreTest {
 protected:
  void SetUp() override {
    DspSolverStoreTest::SetUp();
    FrequencyRangeCodes[0] = 4;  // 20 Hz
    FrequencyRangeCodes[1] = 5;  // 20 kHz
    ComputeSystemFrequencyGrid(4, 5, 800);
    SetStreamSampleRateIndex(kEqRate48kIndex);
    ResetEqualizerSettings();
    CopyFieldText(FilterLoadText, "8.0");
    for (int32_t t = 0; t < kCadTraceSlots; t++) {
      SetTrace(t, "*", "*");
      SystemDriverSlots.on_flags[t] = 0;
      SystemDriverSlots.driver_kinds[t] = 0;
    }
    // Impedances the solve must not use: the loudspeakers are R(load).
    solver_test::FillDriverCurves(*CurrentDriverRecord, DriverModel{3.0, 2.0});
    SetDriverResponse(*CurrentDriverRecord, EqFlat);
    for (int32_t s = 0; s < kDriverSlotCount; s++) {
      solver_test::FillDriverCurves(*DriverSlotRecords[s], DriverModel{3.0, 2.0});
      SetDriverResponse(*DriverSlotRecords[s], EqFlat);
    }
    for (ComplexPair* bins : b_.driverTransferBins)
      std::fill_n(bins, kEqualizerBinLimit, ComplexPair{0.0f, 0.0f});
    for (int32_t c = 0; c < kEqualizerCurveCount; c++)
      std::fill_n(EqualizerCurves[c], kEqualizerCurveWords, 0.0f);
  }

 public:
  Cd Bin(int32_t d, int32_t k) const {
    const ComplexPair p = b_.driverTransferBins[d - 1][k];
    return {p.re, p.im};
  }

  // The DTFT of link `link`'s taps at f with the design's 100 samples taken out, at the rate
  // the stream is set to.
  Cd Realised(int32_t link, double f) const {
    return solver_test::RealisedWithoutDesignDelay(LinkTaps(b_, link), f, StreamSampleRateHz());
  }

  // The largest level and phase misses, from `fromHz` to `toHz` on the grid, of link 1's taps
  // played through `driver` and of the drawn equalized driver (curves 0 and 5) against `want`.
  struct Miss {
    double played_db = 0.0, played_deg = 0.0, drawn_db = 0.0, drawn_deg = 0.0;
  };
  template <typename Driver, typename Want>
  Miss PlayedAndDrawnMiss(Driver driver, Want want, double fromHz, double toHz) const {
    Miss m;
    const std::vector<double> taps = LinkTaps(b_, 1);
    for (int32_t i = 0; i < kGridPoints; i++) {
      const double f = FrequencyGrid[i];
      if (f < fromHz || f > toHz) continue;
      const Cd w = want(f);
      const Cd got =
          solver_test::RealisedWithoutDesignDelay(taps, f, StreamSampleRateHz()) * driver(f);
      m.played_db = std::max(m.played_db, std::abs(Db(got) - Db(w)));
      m.played_deg = std::max(m.played_deg, PhaseDifference(got, w));
      m.drawn_db = std::max(m.drawn_db, std::abs(EqCurve(0)[i] - Db(w)));
      m.drawn_deg = std::max(
          m.drawn_deg,
          std::abs(std::remainder(EqCurve(5)[i] * 180.0 / (57.288 * kPi) - Degrees(w), 360.0)));
    }
    return m;
  }

  // Everything a solve may write, for byte comparison.
  std::vector<float> Snapshot() const {
    std::vector<float> all;
    for (int32_t d = 0; d < kEqualizerOutputs; d++) {
      const float* f = &b_.driverTransferBins[d][0].re;
      all.insert(all.end(), f, f + 2 * kEqualizerBinLimit);
      const float* e = &EqualizerOutputTransfers(d + 1)[0].re;
      all.insert(all.end(), e, e + 2 * kEqualizerGridPoints);
    }
    for (int32_t c = 0; c < kEqualizerCurveCount; c++)
      all.insert(all.end(), EqualizerCurves[c], EqualizerCurves[c] + kEqualizerCurveWords);
    for (int32_t l = 0; l < kFirLinks; l++)
      for (int32_t p = 0; p < kFirPartitions; p++)
        all.insert(all.end(), b_.filterPartitionSpectra[l][p],
                   b_.filterPartitionSpectra[l][p] + 4096);
    const float* m = &EnclosureTransferBuffer[0].re;
    all.insert(all.end(), m, m + 2 * kEqualizerGridPoints);
    return all;
  }
};

inline Cd EqRippledHighPass60(double f) {
  const double ripple = f < 160.0 ? 1.0 + 0.1 * std::sin(8.0 * kPi * std::log2(f / 20.0)) : 1.0;
  return EqHighPass60(f) * ripple;
}

// The roll-offs the screen names for output 1, read back from its text: the bass corner and
// order, the treble corner and order (0 where none is named).
struct StatedRollOffs {
  double lowHz = 0.0, highHz = 0.0;
  int32_t lowOrder = 0, highOrder = 0;
  Cd At(double f) const {
    Cd r = 1.0;
    if (lowOrder > 0) r *= EqButterworthHighPass(lowOrder, f, lowHz);
    if (highOrder > 0) r *= EqButterworthLowPass(highOrder, f, highHz);
    return r;
  }
};
inline StatedRollOffs ReadStatedRollOffs(const std::string& said) {
  StatedRollOffs r;
  int32_t slope = 0;
  double hz = 0.0;
  const size_t below = said.find("Below ");
  if (below != std::string::npos &&
      std::sscanf(said.c_str() + below, "Below %lf Hz At %d dB/Oct", &hz, &slope) == 2) {
    r.lowHz = hz;
    r.lowOrder = slope / 6;
  }
  const size_t above = said.find("Above ");
  if (above != std::string::npos &&
      std::sscanf(said.c_str() + above, "Above %lf Hz At %d dB/Oct", &hz, &slope) == 2) {
    r.highHz = hz;
    r.highOrder = slope / 6;
  }
  return r;
}

// The truth of output 1's miss: link 1's taps (their own transform, the design's 100 samples and
// `delayMs` taken out exactly) times the driver's closed form against the wire times the stated
// roll-offs, the largest from 50 Hz to 10 kHz, in dB and in degrees.
struct PlayedTruth {
  double db = 0.0, deg = 0.0;
};
template <typename Driver>
PlayedTruth PlayedAgainstStated(const std::vector<double>& taps, Driver driver,
                                const StatedRollOffs& stated, double delayMs, double rate) {
  PlayedTruth t;
  for (int32_t i = 0; i < kGridPoints; i++) {
    const double f = FrequencyGrid[i];
    if (f < 50.0 || f > 10000.0) continue;
    const Cd undelay = std::exp(Cd(0.0, 2.0 * kPi * f * delayMs * 1e-3));
    const Cd got = solver_test::RealisedWithoutDesignDelay(taps, f, rate) * driver(f) * undelay;
    const Cd want = EqNetworkAt(kEqWire, f, 1) * stated.At(f);
    t.db = std::max(t.db, std::abs(Db(got) - Db(want)));
    t.deg = std::max(t.deg, PhaseDifference(got, want));
  }
  return t;
}

// What the screen says of output 1's miss against the truth a test measured (the taps' own
// transform times the driver's closed form against the target times the stated roll-offs): a
// filter within 0.5 dB and 5 degrees says nothing; one beyond says both figures, each within
// 10 % of the truth. With `nearLimit` a miss may also be said where the truth lies within 10 %
// below a limit (the screen's own judge, within 10 % of the truth, may find it just beyond).
inline void ExpectMissSaidOrPlayed(double played_db, double played_deg, bool nearLimit = false) {
  const std::string said = EqualizerPlayedMissText(1);
  if (said.empty()) {
    EXPECT_LT(played_db, 0.5);
    EXPECT_LT(played_deg, 5.0);
    return;
  }
  double db = -1.0, degrees = -1.0;
  ASSERT_EQ(std::sscanf(said.c_str(),
                        "Driver 1: Filter Misses The Design By %lf dB / %lf Deg From 50 Hz To 10 "
                        "kHz",
                        &db, &degrees),
            2)
      << said;
  const double limit = nearLimit ? 0.9 : 1.0;
  EXPECT_TRUE(played_db > 0.5 * limit || played_deg > 5.0 * limit) << said;
  EXPECT_NEAR(db, played_db, 0.1 * played_db) << said;
  EXPECT_NEAR(degrees, played_deg, 0.1 * played_deg) << said;
}

// The largest level of taps `taps` from 0 Hz to half the rate, in dB: 32 points of a 2^18-point
// transform between two of the 8192-point one.
inline double PlayedBoostDb(const std::vector<double>& taps) {
  constexpr int32_t kBoostPoints = 1 << 18;
  std::vector<float> x(2 * size_t(kBoostPoints), 0.0f);
  for (size_t n = 0; n < taps.size(); n++) x[2 * n] = float(taps[n]);
  ComplexFft(2 * kBoostPoints, -1, x.data(), nullptr, nullptr);
  double boost = -300.0;
  for (size_t k = 0; k <= kBoostPoints / 2; k++)
    boost = std::max(boost, Db(Cd(x[2 * k], x[2 * k + 1])));
  return boost;
}

}  // namespace kv::equalizer_solve_test
