// The BL/Cas benchmarks' world: a driver record of the README's driver family (Re 6.2 ohm,
// Fs 52 Hz) with a chosen coil inductance, the stores allocated, the preferences at their
// start values; and the Runge-Kutta loop of the model written plainly (three sines per step,
// BL and Cas at every stage, no sink, no checks) to time the program's loop against.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "enclosure/solver/enclosure_driver_fields.h"
#include "measurement/processing/blcas_model.h"
#include "numerics/constants.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace {

struct World {
  std::unique_ptr<kv::DriverRecord> record = std::make_unique<kv::DriverRecord>();
  kv::BlCasDriver d;

  explicit World(double leMh) {
    if (kv::BlCasCurves == nullptr) kv::AllocateGlobalBuffers();
    std::memset(record.get(), 0, sizeof(kv::DriverRecord));
    kv::CurrentDriverRecord = record.get();
    kv::ResetPreferencesRecord(*kv::PreferencesRecordPtr);
    auto text = [&](int32_t offset, double v) {
      char b[32];
      std::snprintf(b, sizeof b, "%.6g", v);
      kv::SetDriverText(*record, offset, b);
    };
    text(kv::kFieldRe, 6.2);
    text(kv::kFieldFs, 52.0);
    text(kv::kFieldQes, 0.45);
    text(kv::kFieldQms, 4.0);
    text(kv::kFieldLe, leMh);
    text(kv::kFieldBl, 7.5);
    text(kv::kFieldDiameter, 17.0);
    text(kv::kFieldVas, 30.0);
    text(kv::kFieldRearVb, 20.0);
    kv::DeriveBlCasDriver(*record, 344.4, d);
  }
};

// The plain loop: state (x, v, i), classic Runge-Kutta with BL and Cas as double
// exponentials at every stage's excursion (eight per step) and three sines per step.
struct Plain {
  double re, le, bl, mms, rms, ct;
  kv::BlCasModelTerms t;
  double vin, f, dt;

  template <class Record>
  void Run(int32_t steps, Record record) const {
    double x = 0, v = 0, i = 0;
    const double w = kv::kExactTwoPi * f * dt;
    auto rhs = [&](double xx, double vv, double ii, double u, double& dv, double& di) {
      const double X = 1000.0 * xx, d = X - t.as, e = X - t.bs;
      const double d2 = d * d, e2 = e * e;
      const double b = std::max(0.01 * bl, bl * std::exp(t.a4 * d2 * d2 + t.a2 * d2 + t.a1 * d));
      const double c = std::max(0.01 * ct, ct * std::exp(t.b4 * e2 * e2 + t.b2 * e2 + t.b1 * e));
      dv = (b * ii - xx / c - rms * vv) / mms;
      di = (u - re * ii - b * vv) / le;
    };
    for (int32_t n = 0; n < steps; ++n) {
      const double u0 = vin * std::sin(w * n), uh = vin * std::sin(w * (n + 0.5)),
                   u1 = vin * std::sin(w * (n + 1.0));
      double dv, di;
      rhs(x, v, i, u0, dv, di);
      const double k1x = dt * v, k1v = dt * dv, k1i = dt * di;
      rhs(x + 0.5 * k1x, v + 0.5 * k1v, i + 0.5 * k1i, uh, dv, di);
      const double k2x = dt * (v + 0.5 * k1v), k2v = dt * dv, k2i = dt * di;
      rhs(x + 0.5 * k2x, v + 0.5 * k2v, i + 0.5 * k2i, uh, dv, di);
      const double k3x = dt * (v + 0.5 * k2v), k3v = dt * dv, k3i = dt * di;
      rhs(x + k3x, v + k3v, i + k3i, u1, dv, di);
      const double k4x = dt * (v + k3v), k4v = dt * dv, k4i = dt * di;
      x += (k1x + 2 * k2x + 2 * k3x + k4x) / 6;
      v += (k1v + 2 * k2v + 2 * k3v + k4v) / 6;
      i += (k1i + 2 * k2i + 2 * k3i + k4i) / 6;
      record(n, v);
    }
  }
};

// The plain loop of a driver; `compliance` is the spring's nominal value (Ct in the box,
// C0 in free air).
Plain PlainOf(const kv::BlCasDriver& d, double compliance, double f, double dt) {
  return {d.re, d.le, d.bl, d.mms, d.rms, compliance, kv::BlCasModel(), 20.0, f, dt};
}

}  // namespace
