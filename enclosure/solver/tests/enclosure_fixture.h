// A current driver record of the test's own on the enclosure grid (2 Hz .. 2 kHz), the
// program-wide stores allocated once, the enclosure services back at the program's own
// routines, the preferences at their start values and the message record cleared. Drivers
// are built from textbook small-signal parameters with the test's own physics (air 1.18
// kg/m^3, sound 344 m/s), not from the code's formulas.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "enclosure/solver/enclosure_curve_store.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_services.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::testing {

constexpr double kTestPi = 3.14159265358979323846;
constexpr double kRho = 1.18;
constexpr double kC = 344.0;

// A driver in a vented box, by its small-signal values.
struct VentedDesign {
  double fs = 30.0;  // Hz
  double qes = 0.383;
  double qms = 1000.0;  // the highest Mechanical Qm a driver text takes
  double vasLitres = 100.0;
  double diameterCm = 25.0;
  double re = 6.0;
  double alpha = 1.414;  // Vas / Vb
  double h = 1.0;        // Fb / Fs
  double ql = 1000.0;
  double qp = 1000.0;
  double pin = 1.0;

  double Sd() const {
    const double a = diameterCm * 0.005;
    return kTestPi * a * a;
  }
  double Cms() const { return vasLitres * 0.001 / (kRho * kC * kC * Sd() * Sd()); }
  double Mms() const {
    const double w = 2.0 * kTestPi * fs;
    return 1.0 / (w * w * Cms());
  }
  double Bl() const { return std::sqrt(2.0 * kTestPi * fs * Mms() * re / qes); }
  double Qts() const { return qes * qms / (qes + qms); }
  double VbLitres() const { return vasLitres / alpha; }
  double Fb() const { return h * fs; }
};

inline void Text(DriverRecord& r, int32_t offset, double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  SetDriverText(r, offset, buffer);
}

// Writes a vented design into a driver record: every option off, Le present but not included.
inline void WriteVentedDesign(DriverRecord& r, const VentedDesign& v) {
  Text(r, kFieldRe, v.re);
  Text(r, kFieldQes, v.qes);
  Text(r, kFieldQms, v.qms);
  Text(r, kFieldLe, 1.0);
  Text(r, kFieldBl, v.Bl());
  Text(r, kFieldVas, v.vasLitres);
  Text(r, kFieldDiameter, v.diameterCm);
  Text(r, kFieldMms, v.Mms() * 1000.0);
  Text(r, kFieldFs, v.fs);
  Text(r, kFieldPin, v.pin);
  Text(r, kFieldRg, 0.0);
  Text(r, kFieldZmin, v.re);
  Text(r, kFieldRearVb, v.VbLitres());
  Text(r, kFieldRearQb, v.ql);
  Text(r, kFieldRearFb, v.Fb());
  Text(r, kFieldPortQp, v.qp);
  Text(r, kFieldPortDiameter, 100.0);
  Text(r, kFieldDualPortDiameter, 100.0);
  Text(r, kFieldQuadPortDiameter, 100.0);
  // Voice-coil sections of the impedance model that add nothing below 2 kHz.
  Text(r, kFieldModelLe1k, 0.001);
  Text(r, kFieldModelZe10k, 1.0);
  for (int32_t n = 0; n < 4; ++n) {
    Text(r, kFieldModelR1 + 22 * n, 1.0);
    Text(r, kFieldModelL1 + 22 * n, 1.0);
  }
  Text(r, kFieldModelR5, 100.0);
  SetDriverInt(r, kFieldIncludeLe, 0);
  SetDriverFloat(r, kFieldSemiLeb, 0.099f);
  SetDriverFloat(r, kFieldSemiKe, 0.252f);
  SetDriverFloat(r, kFieldSemiLe, 5.37f);
  SetDriverFloat(r, kFieldSemiRss, 508.7f);
  // Driver places DR1..DR4 apart.
  if (BaffleRecord != nullptr)
    for (int32_t k = 0; k < 4; ++k) {
      BaffleRecord->points[k].x = 20.0f + 30.0f * float(k);
      BaffleRecord->points[k].y = 40.0f;
    }
}

// The expanded L-R voice-coil model as one section: Le(1 kHz) (mH) across Ze(10 kHz) (ohm),
// R1 and L1 100 % of them, the other three sections 0.001 % of each (a fraction of a
// milliohm); with R5 100 % of Re the coil is Re + Ze || j w Le.
inline void WriteOneSectionCoil(DriverRecord& r, double leMh, double zeOhm) {
  Text(r, kFieldModelLe1k, leMh);
  Text(r, kFieldModelZe10k, zeOhm);
  for (int32_t n = 0; n < 4; ++n) {
    Text(r, kFieldModelR1 + 22 * n, n == 0 ? 100.0 : 0.001);
    Text(r, kFieldModelL1 + 22 * n, n == 0 ? 100.0 : 0.001);
  }
}

class EnclosureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (EnclosureCurveStore == nullptr) {
      ASSERT_EQ(AllocateGlobalBuffers(), 0);
    }
    savedDriver_ = CurrentDriverRecord;
    driver_ = std::make_unique<DriverRecord>();
    std::memset(driver_.get(), 0, sizeof(DriverRecord));
    CurrentDriverRecord = driver_.get();
    InitPreferenceWorkingValues();
    ResetPreferencesRecord(*PreferencesRecordPtr);
    ResetEnclosureServices();
    for (int32_t k = 0; k < kEnclosureCurveKinds; ++k) EnclosureNextSlot[k] = 0;
    for (int32_t s = 0; s < kEnclosureCurveKinds * kEnclosureSlotsPerKind; ++s) {
      std::memset(EnclosureCurveStore[s], 0, sizeof(float) * kEnclosureSlotWords);
      EnclosureCurveLegends[s][0] = '\0';
    }
    for (int32_t i = 0; i < kGridPoints; ++i)
      FrequencyGrid[i] = float(2.0 * std::pow(1000.0, double(i + 1) / kGridPoints));
    plat::ClearMessageBoxRecord();
  }
  void TearDown() override {
    CurrentDriverRecord = savedDriver_;
    ResetEnclosureServices();
    plat::ClearMessageBoxRecord();
  }

  DriverRecord& Driver() { return *driver_; }

  // Writes a vented design: every option off, Le present but not included.
  void SetVented(const VentedDesign& v) { WriteVentedDesign(Driver(), v); }

  // The values of the slot a kind's last curve went to.
  std::vector<float> LastCurve(int32_t kind) const {
    const float* s = EnclosureSlot(kind, EnclosureNextSlot[kind] + 4);
    return std::vector<float>(s, s + kGridPoints);
  }
  std::string LastLegend(int32_t kind) const {
    return EnclosureSlotLegend(kind, EnclosureNextSlot[kind] + 4);
  }

  std::vector<std::string> Shown() const {
    return plat::ShownMessageTexts();
  }

 private:
  std::unique_ptr<DriverRecord> driver_;
  DriverRecord* savedDriver_ = nullptr;
};

// Small's fourth-order vented high-pass G(s) with a lossless box and port:
// s^4 T0^4 / (s^4 T0^4 + a1 s^3 T0^3 + a2 s^2 T0^2 + a3 s T0 + 1), T0 = 1 / sqrt(ws wb).
inline std::complex<double> SmallVented(double f, double fs, double qt, double alpha, double h) {
  const double a1 = 1.0 / (qt * std::sqrt(h));
  const double a2 = (alpha + 1.0 + h * h) / h;
  const double a3 = std::sqrt(h) / qt;
  const std::complex<double> s(0.0, f / (fs * std::sqrt(h)));  // s T0
  const std::complex<double> s2 = s * s;
  return s2 * s2 / (s2 * s2 + a1 * s2 * s + a2 * s2 + a3 * s + 1.0);
}

// The mechanical impedance (N s/m) a vented design's cone moves against at w, without the
// electrical damping: its suspension and mass, and the box (with its leak) parallel to the
// port (with its loss) seen through the cone area.
inline std::complex<double> VentedConeMechanics(const VentedDesign& v, double w) {
  const std::complex<double> j(0.0, 1.0);
  const double sd = v.Sd(), ws = 2.0 * kTestPi * v.fs, wb = 2.0 * kTestPi * v.Fb();
  const double cab = v.VbLitres() * 0.001 / (kRho * kC * kC);
  const double ral = v.ql / (wb * cab);
  const std::complex<double> zb = ral / (1.0 + j * w * cab * ral);
  const std::complex<double> zp = 1.0 / (wb * cab * v.qp) + j * w / (wb * wb * cab);
  return ws * v.Mms() / v.qms + j * w * v.Mms() + 1.0 / (j * w * v.Cms()) +
         sd * sd * (zb * zp / (zb + zp));
}

// The cone velocity (m/s, peak) of that design driven by e (V, peak) through a coil of
// impedance zvc: e BL / zvc behind the mechanics and the electrical damping BL^2 / zvc.
inline std::complex<double> VentedConeVelocity(const VentedDesign& v, double w, double e,
                                                std::complex<double> zvc) {
  const double bl = v.Bl();
  return e * bl / zvc / (VentedConeMechanics(v, w) + bl * bl / zvc);
}

}  // namespace kv::testing
