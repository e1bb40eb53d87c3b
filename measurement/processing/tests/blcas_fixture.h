// The large-signal tests' world: the program-wide stores allocated once, a driver record of
// the test's own, the preferences at their start values, a sink that records what the model
// shows, and the test's own integration of the model's equations (double precision, classic
// Runge-Kutta at a fraction of the step, BL and Cas evaluated at every stage).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/motor_nonlinearity.h"
#include "measurement/processing/blcas_model.h"
#include "numerics/constants.h"
#include "platform/msgbox.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::testing {

// A driver by its small-signal values; BL follows from the others so that the moving mass
// and the free-air compliance resonate at Fs.
struct BlCasTestDriver {
  double re = 6.2, fs = 40.0, qes = 0.5, qms = 5.0;
  double leMh = 1.0, diameterCm = 20.0, vasLitres = 40.0, vbLitres = 40.0;

  double Sd() const {
    const double r = diameterCm * 0.005;
    return kv::kExactPi * r * r;
  }
  double Stiffness(double c = 344.4) const { return Sd() * Sd() * 1.18 * c * c; }
  double C0(double c = 344.4) const { return vasLitres * 0.001 / Stiffness(c); }
  double Ct() const {
    const double vas = vasLitres * 0.001, vb = vbLitres * 0.001;
    return vas * vb / (vas + vb) / Stiffness();
  }
  double Mms(double c = 344.4) const { return 1.0 / (std::pow(kv::kExactTwoPi * fs, 2) * C0(c)); }
  double Bl(double c = 344.4) const { return std::sqrt(Mms(c) * kv::kExactTwoPi * fs * re / qes); }
  double Rms(double c = 344.4) const { return 1.0 / (qms * kv::kExactTwoPi * fs * C0(c)); }
};

inline void WriteText(DriverRecord& r, int32_t offset, double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7g", value);
  SetDriverText(r, offset, buffer);
}

inline void WriteBlCasDriver(DriverRecord& r, const BlCasTestDriver& d, double c = 344.4) {
  WriteText(r, kFieldRe, d.re);
  WriteText(r, kFieldFs, d.fs);
  WriteText(r, kFieldQes, d.qes);
  WriteText(r, kFieldQms, d.qms);
  WriteText(r, kFieldLe, d.leMh);
  WriteText(r, kFieldBl, d.Bl(c));
  WriteText(r, kFieldDiameter, d.diameterCm);
  WriteText(r, kFieldVas, d.vasLitres);
  WriteText(r, kFieldRearVb, d.vbLitres);
}

// The model's equations written out by the test: the state (x, v, i) under the drive
// vin sin(2 pi f t), BL and Cas at the excursion of every stage.
struct ReferenceModel {
  double re, le, bl, mms, rms, cas0;
  BlCasModelTerms terms{};
  bool withBl = true, withCas = true;
  double blFloor = 0, casFloor = 0;
  double vin = 20, f = 40;

  void Motor(double x, double& bl, double& cas) const {
    const double X = 1000.0 * x;
    const double d = X - terms.as, e = X - terms.bs;
    bl = this->bl;
    cas = cas0;
    if (withBl)
      bl = std::max(blFloor,
                    this->bl * std::exp(terms.a4 * std::pow(d, 4) + terms.a2 * d * d + terms.a1 * d));
    if (withCas)
      cas = std::max(casFloor,
                     cas0 * std::exp(terms.b4 * std::pow(e, 4) + terms.b2 * e * e + terms.b1 * e));
  }
  void Rhs(const double y[3], double t, double dy[3]) const {
    double b, c;
    Motor(y[0], b, c);
    const double u = vin * std::sin(kv::kExactTwoPi * f * t);
    dy[0] = y[1];
    dy[1] = (b * y[2] - y[0] / c - rms * y[1]) / mms;
    dy[2] = (u - re * y[2] - b * y[1]) / le;
  }
  // `steps` steps of dt, each in `sub` Runge-Kutta steps; the velocity after each step, and
  // the excursion at its start when asked for.
  std::vector<double> Run(double dt, int32_t steps, int32_t sub = 64,
                          std::vector<double>* xs = nullptr) const {
    std::vector<double> vs(size_t(steps), 0.0);
    if (xs) xs->assign(size_t(steps), 0.0);
    double y[3] = {0, 0, 0};
    const double h = dt / sub;
    for (int32_t n = 0; n < steps; ++n) {
      if (xs) (*xs)[size_t(n)] = y[0];
      for (int32_t j = 0; j < sub; ++j) {
        const double t = n * dt + j * h;
        double k1[3], k2[3], k3[3], k4[3], w[3];
        Rhs(y, t, k1);
        for (int q = 0; q < 3; ++q) w[q] = y[q] + 0.5 * h * k1[q];
        Rhs(w, t + 0.5 * h, k2);
        for (int q = 0; q < 3; ++q) w[q] = y[q] + 0.5 * h * k2[q];
        Rhs(w, t + 0.5 * h, k3);
        for (int q = 0; q < 3; ++q) w[q] = y[q] + h * k3[q];
        Rhs(w, t + h, k4);
        for (int q = 0; q < 3; ++q) y[q] += h / 6.0 * (k1[q] + 2 * k2[q] + 2 * k3[q] + k4[q]);
      }
      vs[size_t(n)] = y[1];
    }
    return vs;
  }
};

// The driver as the fit's free-air model reads the record's texts: the mass from BL and Qes,
// the compliance from Vas with 344 m/s, the loss from Qms and that compliance.
inline ReferenceModel FitFreeAirReference(const BlCasTestDriver& d) {
  ReferenceModel m;
  m.re = d.re;
  m.le = d.leMh * 0.001;
  m.bl = d.Bl();
  m.mms = d.qes * m.bl * m.bl / (kv::kExactTwoPi * d.fs * d.re);
  m.cas0 = d.C0(344.0);
  m.rms = 1.0 / (d.qms * kv::kExactTwoPi * d.fs * m.cas0);
  return m;
}

// The driver in its box as the screen's simulations see it: compliance Ct, the loss of the
// free-air Qm, floors 0.01 BL and 0.01 Ct.
inline ReferenceModel BoxReference(const BlCasTestDriver& d, const BlCasModelTerms& terms,
                                   bool withBl, bool withCas, double vin, double f) {
  ReferenceModel m;
  m.re = d.re;
  m.le = d.leMh * 0.001;
  m.bl = d.Bl();
  m.mms = d.Mms();
  m.rms = d.Rms();
  m.cas0 = d.Ct();
  m.terms = terms;
  m.withBl = withBl;
  m.withCas = withCas;
  m.blFloor = 0.01 * m.bl;
  m.casFloor = 0.01 * m.cas0;
  m.vin = vin;
  m.f = f;
  return m;
}

// The Clear defaults of the terms.
constexpr BlCasModelTerms kDefaultTerms = {0.0f,      -0.02f, -0.0005f, 0.0f,
                                           0.0f,      -0.00002f, -0.0015f, 0.0f};

class BlCasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (BlCasCurves == nullptr) {
      ASSERT_EQ(AllocateGlobalBuffers(), 0);
    }
    savedDriver_ = CurrentDriverRecord;
    driver_ = std::make_unique<DriverRecord>();
    std::memset(driver_.get(), 0, sizeof(DriverRecord));
    CurrentDriverRecord = driver_.get();
    InitPreferenceWorkingValues();
    ResetPreferencesRecord(*PreferencesRecordPtr);
    for (int32_t s = 0; s < 20; ++s) std::fill_n(BlCasCurves[s], 751, 0.0f);
    WriteBlCasDriver(Driver(), driver);
    SetTerms(kDefaultTerms);
    plat::ClearMessageBoxRecord();
    sink.message = [this](const char* t) { messages.emplace_back(t); };
    sink.text = [this](int32_t x, int32_t y, const char* t) {
      texts.push_back({x, y, std::string(t)});
    };
    sink.dot = [this](int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b) {
      dots.push_back({x, y, r, g, b});
    };
  }
  void TearDown() override {
    CurrentDriverRecord = savedDriver_;
    plat::ClearMessageBoxRecord();
  }


 public:
  DriverRecord& Driver() { return *driver_; }
  PreferencesRecord& Prefs() { return *PreferencesRecordPtr; }

  void SetFloatWord(int32_t word, float v) {
    std::memcpy(&Prefs().blCasModelWords[word], &v, sizeof v);
  }
  void SetTerms(const BlCasModelTerms& t) {
    SetFloatWord(3, t.a1);
    SetFloatWord(5, t.a2);
    SetFloatWord(9, t.a4);
    SetFloatWord(11, t.as);
    SetFloatWord(14, t.b1);
    SetFloatWord(16, t.b2);
    SetFloatWord(20, t.b4);
    SetFloatWord(22, t.bs);
  }
  void SetVin(float v) { SetFloatWord(0, v); }
  void SetFlags(bool withBl, bool withCas) {
    Prefs().blCasIncludeBl = withBl ? 1 : 0;
    Prefs().blCasIncludeCas = withCas ? 1 : 0;
  }
  void SetStepText(const char* t) { std::snprintf(Prefs().blCasTimeStepText, 12, "%s", t); }
  void SetFrequencyText(const char* t) { std::snprintf(Prefs().blCasSimulationFrequencyText, 12, "%s", t); }

  struct Text {
    int32_t x, y;
    std::string text;
  };
  struct Dot {
    int32_t x, y;
    uint8_t r, g, b;
  };

  BlCasTestDriver driver;
  BlCasSink sink;
  std::vector<std::string> messages;
  std::vector<Text> texts;
  std::vector<Dot> dots;

 private:
  std::unique_ptr<DriverRecord> driver_;
  DriverRecord* savedDriver_ = nullptr;
};

}  // namespace kv::testing
