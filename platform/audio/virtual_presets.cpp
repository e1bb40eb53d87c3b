// The named devices under test of the virtual loopback device.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace plat {

namespace {

constexpr double kPresetRate = 48000.0;
// The high-pass's response is 75 dB down after 1,536 samples (its poles
// decay with a time constant of 2Q / (2 pi 60 Hz), 178 samples).
constexpr int32_t kHighPassTaps = 1536;

// Impulse response of the bilinear-transform second-order high-pass
// (corner f0, quality q) at the preset rate, into the FIR taps.
void HighPassTaps(double f0, double q, VirtualDutSettings* s) {
  const double k = std::tan(M_PI * f0 / kPresetRate);
  const double norm = 1.0 / (1.0 + k / q + k * k);
  const double b0 = norm, b1 = -2.0 * norm, b2 = norm;
  const double a1 = 2.0 * (k * k - 1.0) * norm;
  const double a2 = (1.0 - k / q + k * k) * norm;
  double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
  s->firTaps = kHighPassTaps;
  for (int32_t n = 0; n < s->firTaps; ++n) {
    const double x = n == 0 ? 1.0 : 0.0;
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    s->fir[size_t(n)] = float(y);
  }
}

// The driver of the "driver-180" presets: Re 6.2 ohm, Le 0.35 mH, Fs 52 Hz,
// Qms 2.8, Qes 0.42 in free air; Vas 40 litres.
struct PresetDriver {
  double re = 6.2, le = 0.35e-3, fs = 52.0, qms = 2.8, qes = 0.42;
};

// The same driver on a closed box of `litres` (compliance ratio 40 / litres:
// Fs, Qms and Qes times sqrt(1 + ratio)), with a box absorption of quality
// `boxQ` in parallel with the mechanical losses (0: none).
PresetDriver DriverInBox(double litres, double boxQ) {
  PresetDriver d;
  const double k = std::sqrt(1.0 + 40.0 / litres);
  d.fs *= k;
  d.qms *= k;
  d.qes *= k;
  if (boxQ > 0.0) d.qms = 1.0 / (1.0 / d.qms + 1.0 / boxQ);
  return d;
}

// The divider H = Z / (R + Z) of a driver (Re, Le, Fs, Qms, Qes) behind a
// series resistor R, as the bilinear transform (s = 2 fs (1 - 1/z) / (1 + 1/z))
// of the rational analog H, whose impulse response goes into the taps.
void DriverDividerTaps(double r, const PresetDriver& driver, VirtualDutSettings* s) {
  const double re = driver.re, le = driver.le, fs = driver.fs, qms = driver.qms,
               qes = driver.qes;
  const double w0 = 2.0 * M_PI * fs;
  const double res = re * qms / qes;
  // Polynomials in s, ascending powers: D the motional denominator, N = Z D.
  const double d[4] = {1.0, 1.0 / (qms * w0), 1.0 / (w0 * w0), 0.0};
  const double n[4] = {re * d[0], re * d[1] + le * d[0] + res / (qms * w0), re * d[2] + le * d[1],
                       le * d[2]};
  double num[4], den[4];
  for (int32_t k = 0; k < 4; ++k) {
    num[k] = n[k];
    den[k] = n[k] + r * d[k];
  }
  // (1 - x)^k (1 + x)^(3 - k) in powers of x = 1/z.
  auto bilinear = [](const double (&p)[4], double (&out)[4]) {
    const double kk = 2.0 * kPresetRate;
    for (double& o : out) o = 0.0;
    double scale = 1.0;
    for (int32_t k = 0; k < 4; ++k) {
      double poly[4] = {1.0, 0.0, 0.0, 0.0};
      for (int32_t j = 0; j < 3; ++j) {
        const double sign = j < k ? -1.0 : 1.0;
        for (int32_t i = 3; i >= 1; --i) poly[i] += sign * poly[i - 1];
      }
      for (int32_t i = 0; i < 4; ++i) out[i] += p[k] * scale * poly[i];
      scale *= kk;
    }
  };
  double b[4], a[4];
  bilinear(num, b);
  bilinear(den, a);
  double x[4] = {}, y[4] = {};
  s->firTaps = VirtualDutSettings::kMaxFirTaps;
  for (int32_t t = 0; t < s->firTaps; ++t) {
    for (int32_t i = 3; i >= 1; --i) {
      x[i] = x[i - 1];
      y[i] = y[i - 1];
    }
    x[0] = t == 0 ? 1.0 : 0.0;
    double v = 0.0;
    for (int32_t i = 0; i < 4; ++i) v += b[i] * x[i];
    for (int32_t i = 1; i < 4; ++i) v -= a[i] * y[i];
    y[0] = v / a[0];
    s->fir[size_t(t)] = float(y[0]);
  }
}

// The inverse transform of the piston's response, sampled on this many points of the circle:
// the band-limited response has died out long before it could fold back.
constexpr int32_t kPistonSpectrumPoints = 16384;
// Above this fraction of the rate the piston's response blends into 1, reaching it with zero
// slope at half the rate, so that the periodic spectrum is smooth and the taps die out fast.
constexpr double kPistonBlendStart = 0.42;

// D - 1 = 2 J1(x) / x - 1, exactly 0 on the axis; even in x (the far half of the turn mirrors
// the near half).
double PistonDeviation(double x) {
  x = std::fabs(x);
  if (x < 1e-9) return 0.0;
  return 2.0 * std::cyl_bessel_j(1.0, x) / x - 1.0;
}

}  // namespace

void PistonFir(double angleDegrees, uint32_t rate, VirtualDutSettings* settings) {
  if (settings == nullptr) return;
  const double fs = rate > 0 ? double(rate) : kPresetRate;
  const double sinTheta = std::sin(angleDegrees * M_PI / 180.0);
  constexpr int32_t kPoints = kPistonSpectrumPoints;
  constexpr int32_t kHalf = kPoints / 2;
  // The spectrum G = (D - 1) T on the points f_j = j fs / kPoints, real and even: the response
  // of the taps around the centre tap, which carries the 1 of D.
  std::vector<double> g(size_t(kHalf) + 1, 0.0);
  const double blendStart = kPistonBlendStart * fs;
  for (int32_t j = 1; j < kHalf; ++j) {
    const double f = j * fs / kPoints;
    const double x = 2.0 * M_PI * f / kPistonSoundSpeed * kPistonRadiusM * sinTheta;
    const double past = std::max(0.0, (f - blendStart) / (0.5 * fs - blendStart));
    const double blend = 0.5 * (1.0 + std::cos(M_PI * past));
    g[size_t(j)] = PistonDeviation(x) * blend;
  }
  std::vector<double> cosine(static_cast<size_t>(kPoints));
  for (int32_t i = 0; i < kPoints; ++i) cosine[size_t(i)] = std::cos(2.0 * M_PI * i / kPoints);
  settings->firTaps = kPistonFirTaps;
  settings->delaySamples = 0;
  std::fill(settings->fir.begin(), settings->fir.end(), 0.0f);
  for (int32_t m = 0; m <= kPistonFirDelay; ++m) {
    // g[0] and g[kHalf] are 0: the deviation vanishes at 0 Hz, the blend at half the rate.
    double sum = 0.0;
    for (int32_t j = 1; j < kHalf; ++j) {
      sum += g[size_t(j)] * cosine[size_t((int64_t(j) * m) & (kPoints - 1))];
    }
    const double tap = 2.0 * sum / kPoints + (m == 0 ? 1.0 : 0.0);
    settings->fir[size_t(kPistonFirDelay + m)] = float(tap);
    settings->fir[size_t(kPistonFirDelay - m)] = float(tap);
  }
}

namespace {

bool NamedPreset(const char* name, VirtualDutSettings* settings);

}  // namespace

VirtualLargeSignalDriver NonlinearPresetDriver() {
  // The "driver-180" driver (Re 6.2 ohm, Le 0.35 mH, Fs 52 Hz, Qms 2.8,
  // Qes 0.42, Vas 40 litres) on a cone of 20 cm diameter in air of 1.18 kg/m^3
  // and 344.4 m/s: the suspension's stiffness from Vas and the cone area, the
  // moving mass from Fs, BL from Qes and the losses from Qms.
  const PresetDriver p;
  const double sd = M_PI * 0.1 * 0.1;
  const double k0 = 1.18 * 344.4 * 344.4 * sd * sd / 0.040;
  const double w = 2.0 * M_PI * p.fs;
  const double mms = k0 / (w * w);
  VirtualLargeSignalDriver d;
  d.on = true;
  d.re = p.re;
  d.le0 = p.le;
  d.bl0 = std::sqrt(w * mms * p.re / p.qes);
  d.k0 = k0;
  d.mms = mms;
  d.rms = w * mms / p.qms;
  // The large-signal terms: BL falls and the suspension stiffens on both
  // sides (third harmonic), BL and Le lean toward one side (second).
  d.b1 = -100.0;   // T/m
  d.b2 = -6.0e4;   // T/m^2
  d.k1 = 0.0;      // N/m^2
  d.k2 = 2.5e7;    // N/m^3
  d.l1 = 0.01;     // H/m
  d.l2 = 0.0;      // H/m^2
  d.voltsPerFullScale = 20.0;
  d.output = VirtualDriverOutput::Acceleration;
  d.outputScale = 1.0 / 1500.0;  // 622 m/s^2 above Fs at 10 V: 0.41 full scale
  return d;
}

bool VirtualDutPreset(const char* name, VirtualDutSettings* settings) {
  if (name == nullptr || settings == nullptr) return false;
  const char* colon = std::strchr(name, ':');
  if (colon == nullptr) return NamedPreset(name, settings);
  VirtualLeftChannel left;
  if (std::strcmp(colon + 1, "stereo") == 0)
    left = VirtualLeftChannel::Device;
  else if (std::strcmp(colon + 1, "mono") == 0)
    left = VirtualLeftChannel::Silent;
  else
    return false;
  const std::string base(name, size_t(colon - name));
  VirtualDutSettings s = *settings;
  if (!NamedPreset(base.c_str(), &s)) return false;
  s.leftChannel = left;
  *settings = s;
  return true;
}

namespace {

bool NamedPreset(const char* name, VirtualDutSettings* settings) {
  if (std::strcmp(name, "identity") == 0) {
    *settings = VirtualDutSettings{};
    return true;
  }
  if (std::strcmp(name, "woofer") == 0) {
    VirtualDutSettings s;
    HighPassTaps(60.0, 0.7, &s);
    s.gain = std::pow(10.0, -6.0 / 20.0);
    s.delaySamples = int32_t(kPresetRate * 0.001);
    *settings = s;
    return true;
  }
  if (std::strcmp(name, "resonance") == 0) {
    // A 1 kHz resonance decaying with a time constant of 5 ms (240 samples):
    // the 8,192 taps hold 34 time constants. Scaled so that the gain at
    // 1 kHz, tau fs / 2 = 120, comes to about 1.
    VirtualDutSettings s;
    s.firTaps = VirtualDutSettings::kMaxFirTaps;
    for (int32_t n = 0; n < s.firTaps; ++n)
      s.fir[size_t(n)] = float(std::exp(-n / (0.005 * kPresetRate)) *
                               std::sin(2.0 * M_PI * 1000.0 * n / kPresetRate) / 120.0);
    *settings = s;
    return true;
  }
  if (std::strcmp(name, "reverb") == 0) {
    // A room without a direct sound: seeded white noise whose level falls
    // 60 dB in 100 ms, so 102 dB over the 8,192 taps (170 ms at 48 kHz).
    // Taps of 0.05 u (u uniform in -1..1) over 1 / (2 x 1.44e-3) samples of
    // energy give an rms gain of about 0.5, far from clipping the capture.
    VirtualDutSettings s;
    s.firTaps = VirtualDutSettings::kMaxFirTaps;
    uint64_t state = 0x9E3779B97F4A7C15ull;
    const double fall = std::log(1000.0) / (0.1 * kPresetRate);  // amplitude, per sample
    for (int32_t n = 0; n < s.firTaps; ++n) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      const double u = double(state >> 11) * (1.0 / 9007199254740992.0);  // [0, 1)
      s.fir[size_t(n)] = float(0.05 * (2.0 * u - 1.0) * std::exp(-fall * n));
    }
    *settings = s;
    return true;
  }
  if (std::strcmp(name, "driver-180") == 0) {
    // A driver (Re 6.2 ohm, Le 0.35 mH, Fs 52 Hz, Qms 2.8, Qes 0.42) behind
    // 180 ohm: the measurement channel is the voltage across the driver.
    VirtualDutSettings s;
    DriverDividerTaps(180.0, PresetDriver{}, &s);
    *settings = s;
    return true;
  }
  if (std::strcmp(name, "driver-180-box") == 0 || std::strcmp(name, "driver-180-filled") == 0) {
    // The same driver on a closed 20-litre box, empty or filled (the filling
    // a box absorption of Q 5).
    const bool filled = std::strcmp(name, "driver-180-filled") == 0;
    VirtualDutSettings s;
    DriverDividerTaps(180.0, DriverInBox(20.0, filled ? 5.0 : 0.0), &s);
    *settings = s;
    return true;
  }
  if (std::strcmp(name, "piston") == 0) {
    // The taps are made when a stream opens, at the turntable's angle then; on the axis until.
    VirtualDutSettings s;
    PistonFir(0.0, uint32_t(kPresetRate), &s);
    s.pistonOnTurntable = true;
    *settings = s;
    return true;
  }
  if (std::strcmp(name, "distortion") == 0) {
    // The woofer driven into its non-linearity: y = x + 0.01 x^2 + 0.02 x^3.
    VirtualDutPreset("woofer", settings);
    settings->polynomial = {0.0, 1.0, 0.01, 0.02, 0.0, 0.0};
    return true;
  }
  if (std::strcmp(name, "driver-nonlinear") == 0 ||
      std::strcmp(name, "driver-nonlinear-velocity") == 0) {
    VirtualDutSettings s;
    s.driver = NonlinearPresetDriver();
    if (std::strcmp(name, "driver-nonlinear-velocity") == 0) {
      s.driver.output = VirtualDriverOutput::Velocity;
      s.driver.outputScale = 0.5;
    }
    *settings = s;
    return true;
  }
  if (std::strcmp(name, "harmonics") == 0) {
    // A static non-linearity alone: the second and third harmonics in the open.
    VirtualDutSettings s;
    s.polynomial = {0.0, 1.0, 0.05, 0.03, 0.0, 0.0};
    *settings = s;
    return true;
  }
  return false;
}

}  // namespace

}  // namespace plat
