// The named devices under test of the virtual loopback device.
#include <cmath>
#include <cstring>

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

}  // namespace

bool VirtualDutPreset(const char* name, VirtualDutSettings* settings) {
  if (name == nullptr || settings == nullptr) return false;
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
  if (std::strcmp(name, "distortion") == 0) {
    // The woofer driven into its non-linearity: y = x + 0.01 x^2 + 0.02 x^3.
    VirtualDutPreset("woofer", settings);
    settings->polynomial = {0.0, 1.0, 0.01, 0.02, 0.0, 0.0};
    return true;
  }
  return false;
}

}  // namespace plat
