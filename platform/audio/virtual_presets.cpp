// The named devices under test of the virtual loopback device.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace plat {

namespace {

// The rate VirtualDutPreset lays a preset out at; a stream lays it out again at its own.
constexpr double kPresetRate = 48000.0;

using PresetComplex = std::complex<double>;

// In-place radix-2 transform of a power-of-two count: sum a[n] e^(sign 2 pi i k n / N), unscaled.
void PresetFft(std::vector<PresetComplex>& a, int sign) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  // Each stage's twiddles once, not once per butterfly: the same values, a sine and a
  // cosine fewer for all but n / len of the butterflies.
  std::vector<PresetComplex> twiddles(n / 2);
  for (size_t len = 2; len <= n; len <<= 1) {
    const double angle = sign * 2.0 * M_PI / double(len);
    for (size_t k = 0; k < len / 2; ++k) twiddles[k] = std::polar(1.0, angle * double(k));
    for (size_t i = 0; i < n; i += len)
      for (size_t k = 0; k < len / 2; ++k) {
        const PresetComplex w = twiddles[k];
        const PresetComplex u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
  }
}

// The band-limited device: its closed-form response up to 0.45 of the rate, then a raised cosine
// down to 0 at half the rate, so that the taps die out within a few dozen samples of their lead.
constexpr double kPresetBandEdge = 0.45;
// Points on the circle of the inverse transform: the longest preset response (the driver's
// resonance at 96 kHz) has fallen below 1e-5 long before it could fold back.
constexpr int32_t kPresetSpectrumPoints = 32768;

// The taps of the device whose response is `response(f)` (a closed form, in Hz), `lead`
// samples late (a fraction too): the samples of its band-limited impulse response. The
// band-limiting rings ahead of the response by a few dozen samples; the lead must cover that
// ringing, whose small remainder before tap 0 goes into tap 0 so that the level at 0 Hz holds.
template <typename Response>
void BandLimitedTaps(const Response& response, double rate, double lead, int32_t taps,
                     VirtualDutSettings* s) {
  constexpr int32_t kPoints = kPresetSpectrumPoints;
  std::vector<PresetComplex> x(size_t(kPoints), 0.0);
  for (int32_t k = 0; k <= kPoints / 2; ++k) {
    const double f = k * rate / kPoints;
    const double r = f / rate;
    const double taper =
        r <= kPresetBandEdge ? 1.0
                             : 0.5 * (1.0 + std::cos(M_PI * (r - kPresetBandEdge) /
                                                     (0.5 - kPresetBandEdge)));
    const PresetComplex v = taper == 0.0 ? PresetComplex(0.0)
                                         : response(f) * taper *
                                               std::polar(1.0, -2.0 * M_PI * f * lead / rate);
    x[size_t(k)] = v;
    if (k > 0 && k < kPoints / 2) x[size_t(kPoints - k)] = std::conj(v);
  }
  PresetFft(x, +1);
  s->firTaps = std::clamp(taps, 1, VirtualDutSettings::kMaxFirTaps);
  std::fill(s->fir.begin(), s->fir.end(), 0.0f);
  double early = 0.0;
  for (int32_t n = kPoints / 2; n < kPoints; ++n) early += x[size_t(n)].real();
  for (int32_t n = 0; n < s->firTaps; ++n)
    s->fir[size_t(n)] = float((x[size_t(n)].real() + (n == 0 ? early : 0.0)) / kPoints);
}

// "woofer": a second-order high-pass at 60 Hz, Q 0.7, 1 ms late (its -6 dB are the gain's).
constexpr double kWooferCorner = 60.0, kWooferQ = 0.7, kWooferLateSeconds = 0.001;

PresetComplex WooferResponse(double f) {
  const PresetComplex s(0.0, f / kWooferCorner);
  return s * s / (s * s + s / kWooferQ + 1.0);
}

// The driver of the "driver-180" presets: Re 6.2 ohm, Fs 52 Hz, Qms 2.8, Qes 0.42 in free air,
// Vas 40 litres, and a voice coil with losses, Kr w^Xr + j Ki w^Xi (1.1 ohm and 0.36 mH at
// 1 kHz, 4.5 ohm and 0.18 mH at 10 kHz).
struct PresetDriver {
  double re = 6.2, fs = 52.0, qms = 2.8, qes = 0.42;
  double kr = 0.006, xr = 0.6, ki = 0.005, xi = 0.7;
  double le = 0.35e-3;  // the large-signal model's plain inductance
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

// The driver's series resistor and the lead of both channels' taps, in samples (a card's
// converters delay both inputs alike).
constexpr double kDividerResistor = 180.0;
constexpr int32_t kDividerLead = 64;

// The divider H = Z / (R + Z) of the driver behind the series resistor R, at f Hz:
// Z = Re + Kr w^Xr + j Ki w^Xi + Res / (1 + j Qms (f / Fs - Fs / f)), Res = Re Qms / Qes.
PresetComplex DividerResponse(const PresetDriver& d, double f) {
  const double w = 2.0 * M_PI * f;
  PresetComplex z(d.re + d.kr * std::pow(w, d.xr), d.ki * std::pow(w, d.xi));
  if (f > 0.0) z += d.re * d.qms / d.qes / PresetComplex(1.0, d.qms * (f / d.fs - d.fs / f));
  return z / (kDividerResistor + z);
}

// Points of the divider's layout: its slowest part, the resonance at 96 kHz, has died out long
// before it could fold back, and the cepstra below are fine enough not to alias.
constexpr int32_t kDividerPoints = 65536;
// The band edge of the divider's layout: flat to 0.42 of the rate, then a raised cosine down
// to a floor of 1e-5 at half the rate.
constexpr double kDividerBandEdge = 0.42;
constexpr double kDividerBandFloor = 1e-5;
constexpr int32_t kDividerTaps = 8192;
constexpr int32_t kDividerReferenceTaps = 4096;
// The taps of the resonance and the room.
constexpr int32_t kDecayTaps = 8192;

// The minimum-phase spectrum, on the points 0..P/2 of a circle of P points, of a log magnitude
// given there: the real cepstrum folded onto positive times and transformed back.
std::vector<PresetComplex> MinimumPhase(const std::vector<double>& logMagnitude) {
  const size_t half = logMagnitude.size() - 1;
  const size_t n = 2 * half;
  std::vector<PresetComplex> c(n);
  for (size_t k = 0; k <= half; ++k) c[k] = logMagnitude[k];
  for (size_t k = 1; k < half; ++k) c[n - k] = logMagnitude[k];
  PresetFft(c, +1);
  for (size_t m = 0; m < n; ++m) c[m] = c[m].real() / double(n);
  for (size_t m = 1; m < half; ++m) {
    c[m] *= 2.0;
    c[n - m] = 0.0;
  }
  PresetFft(c, -1);
  std::vector<PresetComplex> out(half + 1);
  for (size_t k = 0; k <= half; ++k) out[k] = std::exp(c[k]);
  return out;
}

// `taps` samples of the real sequence whose spectrum on the points 0..P/2 is `x`.
void RealTaps(std::vector<PresetComplex> x, int32_t taps, float* out) {
  const size_t half = x.size() - 1, n = 2 * half;
  x.resize(n);
  x[half] = x[half].real();
  for (size_t k = 1; k < half; ++k) x[n - k] = std::conj(x[k]);
  PresetFft(x, +1);
  for (int32_t m = 0; m < taps; ++m) out[m] = float(x[size_t(m)].real() / double(n));
}

// The divider as a jig lays it out: the driver's response H splits into its minimum-phase
// part Hmp and the rest H / Hmp, a unit-magnitude remainder that the coil's stated losses
// (a real part in w^0.6 beside an imaginary one in w^0.7, no causal pair) leave. The
// measurement channel gets Hmp, the reference channel the inverse of the remainder, both
// band-limited by the same minimum-phase low-pass and both `lead` samples late: each channel
// is causal up to the remainder's short lead, so a page that keeps a few samples before the
// reference's peak reads all of both, and between the two channels the device is H itself.
void DividerTaps(const PresetDriver& d, double rate, int32_t lead, VirtualDutSettings* s) {
  constexpr int32_t kPoints = kDividerPoints;
  constexpr size_t kHalf = size_t(kPoints / 2);
  std::vector<double> logH(kHalf + 1), logT(kHalf + 1);
  std::vector<PresetComplex> h(kHalf + 1);
  for (size_t k = 0; k <= kHalf; ++k) {
    const double f = double(k) * rate / kPoints;
    const double r = f / rate;
    const double taper =
        r <= kDividerBandEdge
            ? 1.0
            : 0.5 * (1.0 + std::cos(M_PI * (r - kDividerBandEdge) / (0.5 - kDividerBandEdge)));
    h[k] = DividerResponse(d, f);
    logH[k] = std::log(std::abs(h[k]));
    logT[k] = std::log(std::max(taper, kDividerBandFloor));
  }
  const std::vector<PresetComplex> hmp = MinimumPhase(logH);
  const std::vector<PresetComplex> tmp = MinimumPhase(logT);
  std::vector<PresetComplex> in(kHalf + 1), ref(kHalf + 1);
  for (size_t k = 0; k <= kHalf; ++k) {
    const PresetComplex late = tmp[k] * std::polar(1.0, -2.0 * M_PI * double(k) * lead / kPoints);
    in[k] = hmp[k] * late;
    ref[k] = hmp[k] / h[k] * late;
  }
  // The resonance's tail needs 170 ms of taps; the reference's remainder is short.
  s->firTaps = rate > 48000.0 ? VirtualDutSettings::kMaxFirTaps : kDividerTaps;
  s->referenceFirTaps = kDividerReferenceTaps;
  std::fill(s->fir.begin(), s->fir.end(), 0.0f);
  std::fill(s->referenceFir.begin(), s->referenceFir.end(), 0.0f);
  RealTaps(in, s->firTaps, s->fir.data());
  RealTaps(ref, s->referenceFirTaps, s->referenceFir.data());
  s->referenceDelaySamples = 0;
}

void DesignAt(VirtualRateDesign design, double rate, VirtualDutSettings* s) {
  switch (design) {
    case VirtualRateDesign::Woofer:
      // The high-pass has fallen by 75 dB some 1,500 samples at 48 kHz after its lead.
      BandLimitedTaps(WooferResponse, rate, kWooferLateSeconds * rate,
                      std::min(VirtualDutSettings::kMaxFirTaps, int32_t(rate * 0.04)), s);
      s->referenceDelaySamples = 0;
      break;
    case VirtualRateDesign::Driver180:
    case VirtualRateDesign::Driver180Box:
    case VirtualRateDesign::Driver180Filled: {
      const PresetDriver d = design == VirtualRateDesign::Driver180 ? PresetDriver{}
                             : DriverInBox(20.0, design == VirtualRateDesign::Driver180Filled ? 5.0 : 0.0);
      DividerTaps(d, rate, kDividerLead, s);
      break;
    }
    case VirtualRateDesign::Resonance: {
      // A 1 kHz resonance decaying with a time constant of 5 ms, sampled, scaled so that its
      // gain at 1 kHz, tau fs / 2, comes to about 1: 240 samples at 48 kHz, the 8,192 taps
      // hold 17 time constants even at 96 kHz.
      s->firTaps = kDecayTaps;
      const double tau = 0.005;
      for (int32_t n = 0; n < s->firTaps; ++n)
        s->fir[size_t(n)] = float(std::exp(-n / (tau * rate)) *
                                  std::sin(2.0 * M_PI * 1000.0 * n / rate) / (tau * rate / 2.0));
      s->referenceDelaySamples = 0;
      break;
    }
    case VirtualRateDesign::Reverb: {
      // A room without a direct sound: seeded white noise whose level falls 60 dB in 100 ms,
      // over the 8,192 taps (170 ms at 48 kHz, 85 ms at 96 kHz). Taps of 0.05 u (u uniform in
      // -1..1) at 48 kHz give an rms gain of about 0.5, far from clipping the capture; at other
      // rates the taps scale so that the gain stays.
      s->firTaps = kDecayTaps;
      uint64_t state = 0x9E3779B97F4A7C15ull;
      const double fall = std::log(1000.0) / (0.1 * rate);  // amplitude, per sample
      const double scale = 0.05 * std::sqrt(kPresetRate / rate);
      for (int32_t n = 0; n < s->firTaps; ++n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const double u = double(state >> 11) * (1.0 / 9007199254740992.0);  // [0, 1)
        s->fir[size_t(n)] = float(scale * (2.0 * u - 1.0) * std::exp(-fall * n));
      }
      s->referenceDelaySamples = 0;
      break;
    }
    case VirtualRateDesign::None:
      break;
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

void DesignVirtualDutAtRate(uint32_t rate, VirtualDutSettings* settings) {
  if (settings == nullptr || rate == 0) return;
  DesignAt(settings->rateDesign, double(rate), settings);
}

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
  // The "driver-180" driver (Re 6.2 ohm, Fs 52 Hz, Qms 2.8, Qes 0.42,
  // Vas 40 litres) with a plain coil of 0.35 mH, on a cone of 20 cm diameter
  // in air of 1.18 kg/m^3 and 344.4 m/s: the suspension's stiffness from Vas and the cone area, the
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
  struct RateDesigned {
    const char* name;
    VirtualRateDesign design;
    double gain;
  };
  static constexpr RateDesigned kRateDesigned[] = {
      {"woofer", VirtualRateDesign::Woofer, 0.50118723362727224},  // -6 dB
      {"resonance", VirtualRateDesign::Resonance, 1.0},
      {"reverb", VirtualRateDesign::Reverb, 1.0},
      // The divider: the measurement channel is the voltage across the driver.
      {"driver-180", VirtualRateDesign::Driver180, 1.0},
      // The same driver on a closed 20-litre box, empty or filled (the filling a box
      // absorption of Q 5).
      {"driver-180-box", VirtualRateDesign::Driver180Box, 1.0},
      {"driver-180-filled", VirtualRateDesign::Driver180Filled, 1.0},
  };
  for (const RateDesigned& r : kRateDesigned)
    if (std::strcmp(name, r.name) == 0) {
      VirtualDutSettings s;
      s.gain = r.gain;
      s.rateDesign = r.design;
      DesignAt(r.design, kPresetRate, &s);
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
