// A synthetic driver for the Thiele-Small tests and benchmarks: the textbook
// impedance Re + Kr w^Xr + j Ki w^Xi + Res / (1 + j Qms (f/Fs - Fs/f)),
// Res = Re Qms / Qes, on a logarithmic grid of 750 points, and the same
// driver with its compliance or its mass changed, or with a box loss.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>

#include "measurement/processing/ts_analysis.h"
#include "numerics/constants.h"

namespace kv::testing {

struct TsDriver {
  double re = 6.0;
  double fs = 45.0;
  double qms = 3.2;
  double qes = 0.48;
  double kr = 0.012, xr = 0.62, ki = 0.0035, xi = 0.78;
  // Mechanical values for the box methods: Mms 15 g; Vas 40 litres through
  // the piston area of the diameter below (Sd = pi D^2 2.5e-5 m^2).
  double mms = 0.015;  // kg
  double vas = 40.0;   // litres
  double c = 344.0;

  // The diameter (cm) whose area gives Vas with Cms = 1 / ((2 pi Fs)^2 Mms).
  double DiameterCm() const {
    const double cms = 1.0 / (std::pow(2.0 * M_PI * fs, 2) * mms);
    const double sd = std::sqrt(vas * 0.001 / (kAirDensity * c * c * cms));
    return std::sqrt(sd / (kv::kExactPi * 2.5e-5));
  }
  double Bl() const { return std::sqrt(2.0 * M_PI * fs * re * mms / qes); }
  // Textbook reference efficiency 4 pi^2 Fs^3 Vas / (c^3 Qes).
  double Eta0() const { return 4.0 * M_PI * M_PI * fs * fs * fs * vas * 0.001 / (c * c * c * qes); }

  std::complex<double> VoiceCoil(double f) const {
    const double w = 2.0 * M_PI * f;
    return {re + kr * std::pow(w, xr), ki * std::pow(w, xi)};
  }
  std::complex<double> Motional(double f) const {
    const double res = re * qms / qes;
    return res / std::complex<double>(1.0, qms * (f / fs - fs / f));
  }
  std::complex<double> Z(double f) const { return VoiceCoil(f) + Motional(f); }

  // The driver with its compliance divided by (1 + alpha) (a closed box of
  // Vas / alpha): Fs, Qms and Qes times sqrt(1 + alpha).
  TsDriver InBox(double alpha) const {
    TsDriver d = *this;
    const double k = std::sqrt(1.0 + alpha);
    d.fs *= k;
    d.qms *= k;
    d.qes *= k;
    return d;
  }
  // The driver with a mass m (kg) added to the cone.
  TsDriver WithMass(double m) const {
    TsDriver d = *this;
    const double k = std::sqrt(1.0 + m / mms);
    d.fs /= k;
    d.qms *= k;
    d.qes *= k;
    d.mms += m;
    return d;
  }
  // A box loss of quality qa in parallel with the mechanical loss.
  TsDriver WithBoxLoss(double qa) const {
    TsDriver d = *this;
    d.qms = 1.0 / (1.0 / qms + 1.0 / qa);
    return d;
  }
};

// f(i) = start (stop / start)^((i + 1) / 750), as the plots' grid.
inline void MakeTsGrid(double start, double stop, float* grid) {
  for (int32_t i = 0; i < kGridPoints; ++i)
    grid[i] = float(start * std::pow(stop / start, (i + 1) / 750.0));
}

// The grid point nearest f.
inline int32_t NearestGridPoint(const float* grid, double f) {
  int32_t best = 0;
  for (int32_t i = 1; i < kGridPoints; ++i)
    if (std::abs(std::log(grid[i] / f)) < std::abs(std::log(grid[best] / f))) best = i;
  return best;
}

inline void FillTsCurve(const TsDriver& d, const float* grid, TsCurve& curve) {
  for (int32_t i = 0; i < kGridPoints; ++i) {
    const std::complex<double> z = d.Z(grid[i]);
    curve[size_t(i)] = {float(std::abs(z)), float(std::arg(z) * 180.0 / M_PI)};
  }
}

// The reference driver: Fs on the grid point nearest 45 Hz of 20 Hz .. 20 kHz.
inline TsDriver ReferenceDriver(const float* grid) {
  TsDriver d;
  d.fs = grid[NearestGridPoint(grid, 45.0)];
  return d;
}

}  // namespace kv::testing
