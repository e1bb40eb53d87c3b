// The synthetic driver of the phase extraction and fit tests: a second-order
// high-pass at 100 Hz and a second-order low-pass at 3 kHz (Q 0.707 each) at
// 48 kHz, run as the difference equations of their bilinear transforms,
// placed at sample 55 and delayed by 0.02 ms more by a phase ramp.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

#include "measurement/processing/mls_buffers.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "numerics/fft.h"
#include "numerics/time_windows.h"

namespace kv {

// One biquad b0 + b1 z^-1 + b2 z^-2 over 1 + a1 z^-1 + a2 z^-2.
struct PhaseFitBiquad {
  double b0, b1, b2, a1, a2;
  std::complex<double> At(double f, double fs) const {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * f / fs);
    return (b0 + b1 * z1 + b2 * z1 * z1) / (1.0 + a1 * z1 + a2 * z1 * z1);
  }
};

// The bilinear transforms (with the corner pre-warped) of s^2 / (s^2 + s/Q +
// 1) and 1 / (s^2 + s/Q + 1).
inline PhaseFitBiquad PhaseFitHighPass(double f0, double q, double fs) {
  const double k = std::tan(std::numbers::pi * f0 / fs);
  const double d = 1.0 + k / q + k * k;
  return {1.0 / d, -2.0 / d, 1.0 / d, 2.0 * (k * k - 1.0) / d, (1.0 - k / q + k * k) / d};
}
inline PhaseFitBiquad PhaseFitLowPass(double f0, double q, double fs) {
  const double k = std::tan(std::numbers::pi * f0 / fs);
  const double d = 1.0 + k / q + k * k;
  return {k * k / d, 2.0 * k * k / d, k * k / d, 2.0 * (k * k - 1.0) / d,
          (1.0 - k / q + k * k) / d};
}

constexpr double kPhaseFitRate = 48000.0;
constexpr int32_t kPhaseFitPoints = 65536;  // order 16
constexpr double kPhaseFitDelayMs = 0.02;
constexpr int32_t kPhaseFitPlace = 55;

inline std::complex<double> PhaseFitDriver(double f) {
  return PhaseFitHighPass(100.0, 0.707, kPhaseFitRate).At(f, kPhaseFitRate) *
         PhaseFitLowPass(3000.0, 0.707, kPhaseFitRate).At(f, kPhaseFitRate);
}

// The impulse response of `sections` run as difference equations at `rate`,
// placed at `place` and delayed by `delayMs` by a phase ramp over 4N points.
inline std::vector<float> PhaseFitImpulse(const std::vector<PhaseFitBiquad>& sections,
                                          int32_t place, double delayMs, int32_t length,
                                          double rate = kPhaseFitRate) {
  const int32_t n = 4 * kPhaseFitPoints;
  std::vector<double> x(size_t(n), 0.0);
  x[0] = 1.0;
  for (const PhaseFitBiquad& s : sections) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& v : x) {
      const double y = s.b0 * v + s.b1 * x1 + s.b2 * x2 - s.a1 * y1 - s.a2 * y2;
      x2 = x1;
      x1 = v;
      y2 = y1;
      y1 = y;
      v = y;
    }
  }
  std::vector<float> c(2 * size_t(n), 0.0f);
  for (int32_t k = 0; k < n; ++k) c[2 * size_t(k)] = float(x[size_t(k)]);
  ComplexFft(2 * n, -1, c.data(), nullptr, nullptr);
  const double tau = delayMs / 1000.0 + place / rate;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t signedK = k <= n / 2 ? k : k - n;
    const double f = signedK * rate / n;
    std::complex<double> v(c[2 * size_t(k)], c[2 * size_t(k) + 1]);
    if (k == n / 2)
      v *= std::cos(2.0 * std::numbers::pi * f * tau);
    else
      v *= std::polar(1.0, -2.0 * std::numbers::pi * f * tau);
    c[2 * size_t(k)] = float(v.real());
    c[2 * size_t(k) + 1] = float(v.imag());
  }
  ComplexFft(2 * n, 1, c.data(), nullptr, nullptr);
  std::vector<float> out(size_t(length), 0.0f);
  for (int32_t k = 0; k < length && k < n; ++k) out[size_t(k)] = c[2 * size_t(k)];
  return out;
}

// One second-order section of an analog system, in x = j f / f0: x^2 / (x^2 + x/Q + 1) as a
// high-pass, 1 / (x^2 + x/Q + 1) as a low-pass; with a negative Q a first-order one, x / (x + 1)
// or 1 / (x + 1).
struct PhaseFitAnalogSection {
  double f0, q;
  bool highPass;
};

inline std::complex<double> PhaseFitAnalogAt(const std::vector<PhaseFitAnalogSection>& sections,
                                             double f) {
  std::complex<double> h = 1.0;
  for (const PhaseFitAnalogSection& s : sections) {
    const std::complex<double> x(0.0, f / s.f0);
    if (s.q < 0.0)
      h *= (s.highPass ? x : 1.0) / (x + 1.0);
    else
      h *= (s.highPass ? x * x : 1.0) / (x * x + x / s.q + 1.0);
  }
  return h;
}

// The impulse response a sound card records of an analog system at `rate`: the system's
// transfer function on the bins of a 4N-point transform up to half the rate (what an ideal
// anti-alias filter passes), placed at `place` samples (whole and fraction) by a phase ramp.
// `level`, when given, is a zero-phase gain at each frequency (a converter's linear-phase
// filter, whose delay is then part of `place`).
// The same of any transfer function `h` (of the frequency in Hz).
inline std::vector<float> PhaseFitTransferImpulse(
    const std::function<std::complex<double>(double)>& h, double place, int32_t length,
    double rate, const std::function<double(double)>& level = nullptr) {
  const int32_t n = 4 * kPhaseFitPoints;
  std::vector<float> c(2 * size_t(n), 0.0f);
  for (int32_t k = 0; k <= n / 2; ++k) {
    const double f = k * rate / n;
    std::complex<double> v = h(f) * std::polar(1.0, -2.0 * std::numbers::pi * f * place / rate);
    if (level) v *= level(f);
    if (k == n / 2) v = v.real();
    c[2 * size_t(k)] = float(v.real());
    c[2 * size_t(k) + 1] = float(v.imag());
    if (k > 0 && k < n / 2) {
      c[2 * size_t(n - k)] = float(v.real());
      c[2 * size_t(n - k) + 1] = float(-v.imag());
    }
  }
  ComplexFft(2 * n, 1, c.data(), nullptr, nullptr);
  std::vector<float> out(size_t(length), 0.0f);
  for (int32_t k = 0; k < length && k < n; ++k) out[size_t(k)] = c[2 * size_t(k)];
  return out;
}

inline std::vector<float> PhaseFitAnalogImpulse(
    const std::vector<PhaseFitAnalogSection>& sections, double place, int32_t length, double rate,
    const std::function<double(double)>& level = nullptr) {
  return PhaseFitTransferImpulse([&](double f) { return PhaseFitAnalogAt(sections, f); }, place,
                                 length, rate, level);
}

// The measurement channel of the synthetic driver (two MLS lengths of it),
// computed once.
inline const std::vector<float>& PhaseFitDriverChannel() {
  static const std::vector<float> measured =
      PhaseFitImpulse({PhaseFitHighPass(100.0, 0.707, kPhaseFitRate),
                       PhaseFitLowPass(3000.0, 0.707, kPhaseFitRate)},
                      kPhaseFitPlace, kPhaseFitDelayMs, 2 * kPhaseFitPoints);
  return measured;
}

// The same driver analog, as a sound card records it (the same corners and Qs, 55.96 samples
// in): what the delay search of the methods is run on.
inline const std::vector<float>& PhaseFitAnalogDriverChannel() {
  static const std::vector<float> measured =
      PhaseFitAnalogImpulse({{100.0, 0.707, true}, {3000.0, 0.707, false}},
                            kPhaseFitPlace + kPhaseFitDelayMs * kPhaseFitRate / 1000.0,
                            2 * kPhaseFitPoints, kPhaseFitRate);
  return measured;
}

// The last MLS run as the synthetic driver's: 48 kHz, order 16, rectangular
// windows, no calibration or smoothing, the peaks at 52 and 55.
inline void SetPhaseFitMlsRun() {
  MlsSettings = MlsAcquisitionSettings{};
  MlsSettings.sampleRate = 5;  // 48000
  MlsSettings.length = 3;      // order 16
  MlsSettings.windowType = kWindowRectangular;
  MlsSettings.mikeCalibrationOn = 0;
  MlsSettings.preampCalibrationOn = 0;
  SmoothingSpan = 0;
  GenerateMlsTimeWindows();
  MlsRun = MlsRunState{};
  MlsRun.refPeakIndex = 52;
  MlsRun.inPeakIndex = 55;
}

// The two channels of the synthetic driver (reference gain `refGain`), bilinear or analog.
inline void WritePhaseFitChannels(double refGain = 1.0, bool analog = false) {
  std::fill_n(ImpulseRefChannel, kMlsChannelValues, 0.0f);
  std::fill_n(ImpulseInChannel, kMlsChannelValues, 0.0f);
  ImpulseRefChannel[52] = float(refGain);
  const std::vector<float>& measured =
      analog ? PhaseFitAnalogDriverChannel() : PhaseFitDriverChannel();
  std::copy(measured.begin(), measured.end(), ImpulseInChannel);
}

}  // namespace kv
