// What the linearizers' tests hold their sums against: Butterworth sections from their poles,
// the Linkwitz-Riley sections as their squares, and the two ways of the default settings.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <vector>
#include <cstdint>
#include <cstdio>
#include <string>
#include <numbers>

#include "dsp/solver/linearizer_filter.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"

namespace kv::linearizer_closed_forms {

using Complex = std::complex<double>;
inline constexpr Complex kJ{0.0, 1.0};

inline Complex Butterworth(int32_t n, Complex s) {
  Complex b = 1.0;
  for (int32_t k = 0; k < n; ++k)
    b *= s - std::polar(1.0, std::numbers::pi / 2 + std::numbers::pi * (2 * k + 1) / (2.0 * n));
  return b;
}
inline Complex LowPass(int32_t n, double f, double fc) {
  return 1.0 / Butterworth(n, kJ * f / fc);
}
inline Complex HighPass(int32_t n, double f, double fc) {
  return std::pow(kJ * f / fc, n) / Butterworth(n, kJ * f / fc);
}

// The default ways: woofer (Butterworth 24 dB/oct high-pass at 100 Hz, Linkwitz-Riley 24 dB/oct
// low-pass at 2 kHz) and tweeter (Linkwitz-Riley 24 dB/oct high-pass at 2 kHz, Butterworth
// 12 dB/oct low-pass at 25 kHz).
inline Complex DefaultWoofer(double f) {
  const Complex lr = LowPass(2, f, 2000.0);
  return HighPass(4, f, 100.0) * lr * lr;
}
inline Complex DefaultTweeter(double f) {
  const Complex hr = HighPass(2, f, 2000.0);
  return hr * hr * LowPass(2, f, 25000.0);
}

// A section of `w` set to a type, slope row and corner text.
inline void SetSection(LinearizerWaySettings& w, int32_t section, int32_t type, int32_t slope,
                       const char* corner) {
  w.sections[section].type = type;
  w.sections[section].slope = slope;
  CopyFieldText(w.sections[section].corner, kLinearizerTextBytes, corner);
}

// FrequencyGrid from 20 Hz to 20 kHz.
inline void UseTwentyHertzToTwentyKilohertz() {
  FrequencyRangeCodes[0] = 4;  // 20 Hz
  FrequencyRangeCodes[1] = 5;  // 20 kHz
  ComputeSystemFrequencyGrid(FrequencyRangeCodes[0], FrequencyRangeCodes[1], 830);
}

struct FilterDeviation {
  double db = 0.0;
  double degrees = 0.0;
};

// The filter's DTFT at f times `times(f)` and the delay the last design said (its lead) back,
// against 0.5 |want(f)| at phase 0: the largest deviation over from..to in 1/24 octaves. A
// filter whose delay is not the one said fails on its phase.
inline FilterDeviation MeasureFilter(const std::vector<double>& taps, double fs, double from,
                                     double to, const std::function<Complex(double)>& times,
                                     const std::function<double(double)>& want) {
  FilterDeviation worst;
  for (double f = from; f <= to * 1.0001; f *= std::pow(2.0, 1.0 / 24.0)) {
    Complex h = 0.0;
    const double w = -2.0 * std::numbers::pi * f / fs;
    for (size_t n = 0; n < taps.size(); ++n) h += taps[n] * std::polar(1.0, w * double(n));
    h *= times(f) * std::polar(1.0, 2.0 * std::numbers::pi * f * LinearizerFilterLead() / fs);
    worst.db = std::max(worst.db, std::fabs(20.0 * std::log10(std::abs(h) / (0.5 * want(f)))));
    worst.degrees = std::max(worst.degrees, std::fabs(std::arg(h) * 180.0 / std::numbers::pi));
  }
  return worst;
}

// The DTFT of `taps` at f for rate fs, the phase turned by small steps and set again every 512
// (in real arithmetic: the tests run unoptimised, where a complex operator is a call).
inline Complex TapsAt(const std::vector<double>& taps, double f, double fs) {
  const double w = -2.0 * std::numbers::pi * f / fs;
  const double stepRe = std::cos(w), stepIm = std::sin(w);
  double turnRe = 1.0, turnIm = 0.0, sumRe = 0.0, sumIm = 0.0;
  for (size_t n = 0; n < taps.size(); ++n) {
    sumRe += taps[n] * turnRe;
    sumIm += taps[n] * turnIm;
    const double re = turnRe * stepRe - turnIm * stepIm;
    turnIm = turnRe * stepIm + turnIm * stepRe;
    turnRe = re;
    if (n % 512 == 511) {
      turnRe = std::cos(w * double(n + 1));
      turnIm = std::sin(w * double(n + 1));
    }
  }
  return {sumRe, sumIm};
}

// As MeasureFilter in 1/96 octaves from `from` to `to` (and `to` itself), with the delay of
// `lead` taps taken back and `want` a complex value: the largest level and phase deviations of
// taps x times(f) from want(f), where |want| lies within 60 dB of its largest there.
inline FilterDeviation MeasurePlayed(const std::vector<double>& taps, double fs, int32_t lead,
                                     double from, double to,
                                     const std::function<Complex(double)>& times,
                                     const std::function<Complex(double)>& want) {
  std::vector<double> at;
  for (double f = from; f < to * 0.9999; f *= std::pow(2.0, 1.0 / 96.0)) at.push_back(f);
  at.push_back(to);
  double top = 0.0;
  for (double f : at) top = std::max(top, std::abs(want(f)));
  FilterDeviation worst;
  for (double f : at) {
    const Complex w = want(f);
    if (!(std::abs(w) > 1e-3 * top)) continue;
    const Complex h = TapsAt(taps, f, fs) * times(f) *
                      std::polar(1.0, 2.0 * std::numbers::pi * f * lead / fs) / w;
    worst.db = std::max(worst.db, std::fabs(20.0 * std::log10(std::abs(h))));
    worst.degrees = std::max(worst.degrees, std::fabs(std::arg(h)) * 180.0 / std::numbers::pi);
  }
  return worst;
}

// What a design said of its taps against what the test measured of them: nothing said where
// they play within 0.5 dB and 5 degrees; else "Filter Misses The Design By <dB> dB / <deg> Deg
// From <from> To <to>" with each figure within 10 % of the one measured (or within a tenth of
// its bound, for a figure inside it, and `degreesSlack` more for the phase where the design
// corrects an estimate of the system rather than its closed form). `said` may carry a prefix
// ("Left Channel: ").
inline void ExpectMissSaidAsMeasured(const std::string& said, const FilterDeviation& measured,
                                     double degreesSlack = 0.0) {
  const bool plays = measured.db <= 0.5 && measured.degrees <= 5.0;
  const size_t at = said.find("Filter Misses The Design By ");
  if (plays) {
    // Within a hair of a bound the design's own measure may fall either side of it.
    if (measured.db < 0.45 && measured.degrees < 4.5) {
      EXPECT_EQ(said, "") << "measured " << measured.db << " dB / " << measured.degrees << " deg";
    }
    return;
  }
  ASSERT_NE(at, std::string::npos) << "nothing said of " << measured.db << " dB / "
                                   << measured.degrees << " deg";
  double db = -1.0, degrees = -1.0;
  ASSERT_EQ(std::sscanf(said.c_str() + at, "Filter Misses The Design By %lf dB / %lf Deg", &db,
                        &degrees),
            2)
      << said;
  EXPECT_NEAR(db, measured.db, std::max(0.1 * measured.db, 0.05)) << said;
  EXPECT_NEAR(degrees, measured.degrees, std::max(0.1 * measured.degrees, 0.5) + degreesSlack)
      << said;
}

}  // namespace kv::linearizer_closed_forms
