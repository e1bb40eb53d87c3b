// A sealed-box driver for the distortion estimate whose waveform has a closed form: the Volterra
// motor with only the quadratic compliance term h2, so each pass shapes v into v - F v^3 with
// F = 1.41^2 h2, and BL(x) and Cas(x) switched off, so every pass adds the same excursion step.
// The excursion of the sealed box is worked here from the textbook lumped circuit.
#pragma once

#include <cmath>
#include <complex>
#include <cstdio>

#include "enclosure/solver/enclosure_driver_fields.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::testing {

struct ThdSealedDriver {
  double re = 6.0, qes = 0.4, bl = 10.0, qms = 5.0, vasLitres = 50.0, diameterCm = 20.0;
  double mmsGrams = 30.0, fs = 30.0, pin = 10.0, rg = 0.5, vbLitres = 30.0, qb = 2.0;
  double h2 = 0.01;  // 1/mm^2

  double F() const { return 1.41 * 1.41 * h2; }

  void Write(DriverRecord& r) const {
    auto text = [&r](int32_t field, double v) {
      char b[32];
      std::snprintf(b, sizeof b, "%.6g", v);
      SetDriverText(r, field, b);
    };
    text(kFieldRe, re);
    text(kFieldQes, qes);
    text(kFieldBl, bl);
    text(kFieldQms, qms);
    text(kFieldVas, vasLitres);
    text(kFieldDiameter, diameterCm);
    text(kFieldMms, mmsGrams);
    text(kFieldFs, fs);
    text(kFieldGapHeight, 8.0);
    text(kFieldCoilHeight, 8.0);
    text(kFieldPin, pin);
    text(kFieldRg, rg);
    text(kFieldRearVb, vbLitres);
    text(kFieldRearQb, qb);
    // No thermal data: the run keeps the cold Re and BL (data given in part is refused).
    for (int32_t field : {kFieldRvc, kFieldRmt, kFieldRtot, kFieldKtmp}) text(field, 0.0);
    text(27959, 40.0);      // baffle 40 x 60 cm, driver 1 in its middle
    text(27970, 60.0);
    text(27981, 20.0);
    text(27992, 30.0);
    SetDriverInt(r, kFieldMotorModel, 1);
    SetDriverInt(r, kFieldIncludeBl, 0);
    SetDriverInt(r, kFieldIncludeCas, 0);
    SetDriverInt(r, kFieldConfiguration, 0);
    SetDriverInt(r, kFieldCrossoverOn, 0);
    float* v = PreferencesRecordPtr->volterraFitted;
    v[0] = v[1] = v[2] = 0.0f;
    v[3] = float(h2);
  }

  // Peak excursion (mm) at full drive at f: the cone's volume velocity for the pressure of the
  // drive in the series circuit of the driver and the box.
  double Excursion(double f) const {
    const double pi = 3.14159265358979, rho = 1.18, c = 344.0;
    const double sd = pi * std::pow(diameterCm * 0.005, 2);
    const double mas = mmsGrams * 0.001 / (sd * sd);
    const double cas = vasLitres * 0.001 / (rho * c * c);
    const double ws = 1.0 / std::sqrt(mas * cas);
    const double rt = re + rg;
    const double w = 2.0 * pi * f;
    const double ra = ws * mas / qms + bl * bl / (sd * sd * rt) + rho * ws * ws / (2.0 * pi * c);
    const double cab = vbLitres * 0.001 / (rho * c * c);
    const double wc = 2.0 * pi * fs * std::sqrt(vasLitres / vbLitres + 1.0);
    const double rab = qb / (wc * cab);
    const std::complex<double> zb = rab / std::complex<double>(1.0, w * cab * rab);
    const std::complex<double> z = std::complex<double>(ra, w * mas - 1.0 / (w * cas)) + zb;
    const double pg = std::sqrt(pin * rt) * bl / (rt * sd);
    return 1000.0 * std::sqrt(2.0) * pg / (std::abs(z) * sd * w);
  }

  // THD (%) with the program's sums, numerator bins 2..30 and denominator 1..29, when the
  // excursion climbs in 100 equal steps to x and every pass adds 0.2 (v - F v^3): only the
  // fundamental and the third harmonic are present.
  double Thd(double x) const {
    double h1 = 0.0, h3 = 0.0;
    for (int p = 1; p <= 100; ++p) {
      const double xp = x * p / 100.0;
      h1 += xp - 0.75 * F() * xp * xp * xp;
      h3 += 0.25 * F() * xp * xp * xp;
    }
    return 100.0 * std::sqrt(h3 * h3 / (h1 * h1 + h3 * h3));
  }
};

}  // namespace kv::testing
