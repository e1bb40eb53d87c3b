// The MLS impedance measurement against truths the test computes itself: a
// driver (Re 6.2 ohm, Le 0.35 mH, Fs 52 Hz, Qms 2.8, Qes 0.42) behind 180 ohm
// as a discrete system (the analog impedance through the bilinear map, so
// that the divider H = Z / (180 + Z) is causal), loaded into the virtual
// device as the inverse transform of H on a dense grid; the channel gain of
// the device as the mismatch "Calibrate" must find.
#include "measurement/processing/mls_impedance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/driver_plot_mapping.h"
#include "records/driver_record.h"
#include "measurement/processing/ess_conversions.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/processing/tests/mls_run_fixture.h"
#include "numerics/fft.h"
#include "numerics/time_windows.h"
#include "shell/child_window_rules.h"

namespace kv {
namespace {

using Cd = std::complex<double>;
using testing::MlsRunTest;

constexpr double kRate = 48000.0;

Cd DriverZ(double f, double rate) {
  const double re = 6.2, le = 0.35e-3, fs = 52.0, qms = 2.8, qes = 0.42;
  const double res = re * qms / qes;
  const double w = 2.0 * rate * std::tan(M_PI * f / rate);
  const Cd s(0.0, w / (2.0 * M_PI * fs));
  return re + Cd(0.0, w * le) + res * (s / qms) / (s * s + s / qms + 1.0);
}

// The divider's first 8,192 taps: the inverse transform of H on 65,536 bins.
std::vector<float> DividerTaps(double rate) {
  const int32_t dense = 65536;
  std::vector<float> h(2 * dense);
  for (int32_t k = 0; k < dense; ++k) {
    const double f = (k <= dense / 2 ? k : k - dense) * rate / dense;
    const Cd z = std::fabs(f) < rate / 2 ? DriverZ(std::fabs(f), rate) : Cd(1e12, 0.0);
    Cd v = z / (180.0 + z);
    if (f < 0) v = std::conj(v);
    h[2 * k] = float(v.real());
    h[2 * k + 1] = float(v.imag());
  }
  ComplexFft(2 * dense, 1, h.data(), nullptr, nullptr);
  std::vector<float> taps(8192);
  for (size_t i = 0; i < taps.size(); ++i) taps[i] = h[2 * i];
  return taps;
}

plat::VirtualDutSettings Device(const std::vector<float>& taps, double gain) {
  plat::VirtualDutSettings dut;
  dut.gain = gain;
  dut.firTaps = int32_t(taps.size());
  std::copy(taps.begin(), taps.end(), dut.fir.begin());
  return dut;
}

class MlsImpedance : public MlsRunTest {
 protected:
  void SetUp() override {
    MlsRunTest::SetUp();
    ComputeDriverPlotFrequencyGrid(2, 5, 830, FrequencyGrid, FrequencyGridColumns);  // 5 Hz..20 kHz
    ClearMeasuredCurves();
    MlsSettings.windowType = kWindowRectangular;
    std::strcpy(MlsSettings.windowWidthText, "30000");
    MlsSettings.outputLevel = 50;
    MlsSettings.smoothing = 5;
    SmoothingSpan = 0;
    Preferences.useMlsAsTransfer = 0;
    Preferences.integerSettings[kCycleColour] = 0;
  }

  // The limit only guards against a run that never ends: a 65,535-point run
  // through the divider's filter takes over a minute on a loaded machine.
  bool Run(MlsRunKind kind) {
    if (!StartMlsRun(page_, kind, true)) return false;
    return WaitForEnd(300000);
  }

  // The divider's impedance at the grid point's own frequency.
  static Cd GridTruth(int32_t j, int32_t) { return DriverZ(FrequencyGrid[j], kRate); }
};

// Both inputs on the same signal with the measurement channel 5 % hot:
// "Calibrate" finds 1.05, and the impedance measured through that mismatch
// lands on the driver's own impedance (the factor scales the reference
// before the difference).
TEST_F(MlsImpedance, CalibrateThenMeasureTheDriverBehindItsDivider) {
  plat::SetVirtualDutSettings(Device({1.0f}, 1.05));
  ASSERT_TRUE(Run(MlsRunKind::Calibration));
  EXPECT_NEAR(MlsSettings.zinCalibrationFactor, 1.05, 5e-4);
  EXPECT_EQ(CurveSlot(kCalibrationRefSlot)[kShownWord], 1.0f);
  EXPECT_EQ(CurveSlot(kCalibrationInSlot)[kShownWord], 1.0f);
  EXPECT_NEAR(MlsRun.inPeakLevel / MlsRun.refPeakLevel, 1.05, 5e-4);

  // A period of 65,535: the deconvolution takes the sequence's baseline out,
  // so no constant beside the spike is left on either channel for the
  // 30,000-sample window to turn into a ripple at low frequencies.
  MlsSettings.length = 3;
  plat::SetVirtualDutSettings(Device(DividerTaps(kRate), 1.05));
  ASSERT_TRUE(Run(MlsRunKind::Impedance));
  ASSERT_NE(MlsRun.refPeakIndex, 0);
  // The impedance variant keeps 10 samples before the Ref peak, undoubled.
  EXPECT_EQ(std::max_element(ImpulseRefChannel, ImpulseRefChannel + 1000,
                             [](float a, float b) { return std::fabs(a) < std::fabs(b); }) -
                ImpulseRefChannel,
            60);
  ASSERT_TRUE(ConvertImpulseToZin(nullptr));
  EXPECT_EQ(LastResultKind, 2);
  const int32_t n = 1 << MlsOrderOf(MlsSettings);
  const float* z = CurrentDriverRecord->curves.impedance;
  const float* phase = CurrentDriverRecord->curves.impedance_phase;
  int32_t peak = 1, checked = 0;
  for (int32_t j = 1; j < kGridPoints; ++j) {
    const double f = FrequencyGrid[j];
    if (f < 20.0 || f > 10000.0) continue;
    const Cd truth = GridTruth(j, n);
    if (std::abs(truth) > std::abs(GridTruth(peak, n))) peak = j;
    const double tolerance = std::fabs(f - 52.0) < 8.0 ? 0.02 : 0.01;
    ASSERT_NEAR(z[j] / std::abs(truth), 1.0, tolerance) << f;
    ASSERT_NEAR(phase[j], std::arg(truth) * 180.0 / M_PI, 1.0) << f;
    ++checked;
  }
  EXPECT_GT(checked, 300);
  EXPECT_NEAR(FrequencyGrid[peak], 52.0, 3.0);
  // The first impedance and phase slots hold the record's curves.
  const float* slot = CurveSlot(30);
  const float* phaseSlot = CurveSlot(40);
  EXPECT_EQ(slot[kShownWord], 1.0f);
  EXPECT_EQ(phaseSlot[kShownWord], 1.0f);
  EXPECT_EQ(std::memcmp(slot, z, 750 * sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(phaseSlot, phase, 750 * sizeof(float)), 0);
  EXPECT_EQ(CurveRings[kGroupZin], 1);
  EXPECT_STREQ(ZinLegends()[0], "MLS Sam=48kHz, Len=65536, Smo=None");
  // Saved as system: rows 3 and 4 of the project.
  EXPECT_EQ(std::memcmp(MeasuredSystemRow(3), z, 750 * sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(MeasuredSystemRow(4), phase, 750 * sizeof(float)), 0);

  // "Calculate": the mean of |Z| over 50 < f < 5000 Hz.
  double sum = 0.0;
  int32_t count = 0;
  for (int32_t j = 1; j < kGridPoints; ++j)
    if (FrequencyGrid[j] > 50.0f && FrequencyGrid[j] < 5000.0f) {
      sum += std::abs(GridTruth(j, n));
      ++count;
    }
  EXPECT_NEAR(CalculateLeadResistance() / (sum / count), 1.0, 5e-4);
}

// The uncorrected formula, In / ((Ref - In) f), reads high at the resonance
// with a 5 % mismatch; the consistent one does not.
TEST(ZinFormula, TheFactorScalesTheReferenceBeforeTheDifference) {
  const Cd z = DriverZ(52.0, kRate);
  const Cd h = z / (180.0 + z);
  const Cd in = 1.05 * h;
  const ZinPoint p = ImpedanceFromSpectra(1.0, 0.0, in.real(), in.imag(), 1.05, 180.0);
  EXPECT_NEAR(p.magnitude / std::abs(z), 1.0, 1e-6);
  const Cd partsForm = 180.0 * in / ((1.0 - in) * 1.05);
  EXPECT_GT(std::abs(partsForm) / std::abs(z), 1.01);
}

TEST(ZinFormula, EdgeCasesOfOnePoint) {
  struct Case {
    const char* name;
    Cd ref, in;
    double magnitude, phase;
  } cases[] = {
      // Equal spectra (an open circuit): the difference is taken as 1e-10,
      // which leaves a zero quotient.
      {"open", {0.5, 0.0}, {0.5, 0.0}, 180.0 * 1e-5, 0.0},
      // No measurement signal: sqrt(1e-10) x R, the phase with U = 1e-8.
      {"short", {1.0, 0.0}, {0.0, 0.0}, 180.0 * 1e-5, 0.0},
      // Resistive half: In = Ref / 2 gives R.
      {"resistor", {1.0, 0.0}, {0.5, 0.0}, 180.0, 0.0},
      // 175 degrees is stored as 0.
      {"wrapped", {1.0, 0.0}, {std::polar(0.3, 175.0 * M_PI / 180.0) / (1.0 + std::polar(0.3, 175.0 * M_PI / 180.0))}, 180.0 * 0.3, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ZinPoint p = ImpedanceFromSpectra(c.ref.real(), c.ref.imag(), c.in.real(), c.in.imag(),
                                            1.0, 180.0);
    EXPECT_NEAR(p.magnitude / c.magnitude, 1.0, 1e-4);
    EXPECT_EQ(p.phase, c.phase);
  }
}

// Hand-made impulses: Ref a spike of 2 at 60, In the same spike scaled by
// `a`; a flat divider a / (1 - a) x 180 ohm.
class ZinConversionOnSpikes : public MlsImpedance {
 protected:
  void Spikes(float a) {
    std::fill_n(ImpulseRefChannel, kMlsChannelValues, 0.0f);
    std::fill_n(ImpulseInChannel, kMlsChannelValues, 0.0f);
    ImpulseRefChannel[60] = 2.0f;
    ImpulseInChannel[60] = 2.0f * a;
    MlsRun.refPeakIndex = 60;
    MlsRun.inPeakIndex = 60;
  }
  std::string Snapshot() const {
    std::string s(reinterpret_cast<const char*>(CurrentDriverRecord), sizeof(DriverRecord));
    for (int32_t slot = 0; slot < kCurveSlotCount; ++slot)
      s.append(reinterpret_cast<const char*>(CurveSlot(slot)), kCurveSlotWords * sizeof(float));
    s.append(reinterpret_cast<const char*>(CurveRings), sizeof CurveRings);
    return s;
  }
};

TEST_F(ZinConversionOnSpikes, FlatEightOhmsLeadResistanceAndComplexCurves) {
  Spikes(8.0f / 188.0f);
  Preferences.useMlsAsTransfer = 1;
  ASSERT_TRUE(ConvertImpulseToZin(nullptr));
  const DriverRecord& d = *CurrentDriverRecord;
  for (int32_t j : {10, 300, 600}) {
    EXPECT_NEAR(d.curves.impedance[j], 8.0, 1e-3);
    EXPECT_NEAR(d.curves.impedance_real[j], 8.0, 1e-3);
    EXPECT_NEAR(d.curves.impedance_imag[j], 0.0, 1e-3);
  }
  EXPECT_EQ(d.impedance_complex_valid, 1);
  EXPECT_NEAR(CalculateLeadResistance(), 8.0, 1e-3);
  EXPECT_STREQ(MlsSettings.leadResistanceText, "8.0000");

  // A lead resistance of 3 ohm comes off; one above |Z| leaves 1e-9.
  std::strcpy(MlsSettings.leadResistanceText, "3.0");
  ASSERT_TRUE(ConvertImpulseToZin(nullptr));
  EXPECT_NEAR(d.curves.impedance[300], 5.0, 1e-3);
  EXPECT_NEAR(CurveSlot(31)[300], 5.0, 1e-3);
  std::strcpy(MlsSettings.leadResistanceText, "9.0");
  ASSERT_TRUE(ConvertImpulseToZin(nullptr));
  EXPECT_EQ(d.curves.impedance[300], 1e-9f);
}

// In a one-pole low-pass of the Ref spike, (1 - a) a^t with a time constant
// of 86 samples: H = (1 - a) / (1 - a e^-jw) and Z = 180 H / (1 - H), which
// falls like a capacitor's, 3.3 kohm at 5 Hz. Every grid point from 5 Hz to
// 20 kHz reads |Z| and its phase at its own frequency, also where the grid is
// finer than the bins (the low end) and where a grid step spans several.
TEST_F(ZinConversionOnSpikes, OnePoleDividerReadsTheClosedFormImpedance) {
  Spikes(0.0f);
  const double a = std::exp(-1.0 / 86.0);
  for (int32_t t = 0; t < 16000; ++t)
    ImpulseInChannel[60 + t] = float(2.0 * (1.0 - a) * std::pow(a, t));
  std::strcpy(MlsSettings.windowWidthText, "16000");
  for (int32_t length : {1, 3}) {  // the bins 2.9 and 0.73 Hz apart
    MlsSettings.length = length;
    ASSERT_TRUE(ConvertImpulseToZin(nullptr));
    const double fr = 1 << MlsOrderOf(MlsSettings);
    double worst = 0.0, worstAt = 0.0;
    for (int32_t j = 0; j < kGridPoints; ++j) {
      const double w = 2.0 * M_PI * FrequencyGrid[j] / kRate;
      const Cd h = (1.0 - a) / (1.0 - a * std::exp(Cd(0.0, -w)));
      const Cd z = 180.0 * h / (1.0 - h);
      const double d = CurrentDriverRecord->curves.impedance[j] / std::abs(z) - 1.0;
      if (std::fabs(d) > std::fabs(worst)) worst = d, worstAt = FrequencyGrid[j];
      EXPECT_NEAR(CurrentDriverRecord->curves.impedance_phase[j], std::arg(z) * 180.0 / M_PI, 0.5)
          << FrequencyGrid[j] << " Hz, " << fr << " points";
    }
    EXPECT_LT(std::fabs(worst), 0.003) << worst << " at " << worstAt << " Hz, " << fr << " points";
  }
}

TEST_F(ZinConversionOnSpikes, EveryRefusalComesBeforeAnyChange) {
  struct Case {
    const char* name;
    int32_t peak;
    float factor;
    const char* width;
    const char* message;
  } cases[] = {
      {"no impulse", 0, 1.0f, "30000", kZinRegenerateText},
      {"factor low", 60, 0.49f, "30000", kZinFactorText},
      {"factor high", 60, 2.01f, "30000", kZinFactorText},
      {"factor NaN", 60, NAN, "30000", kZinFactorText},
      // The width's end is the record's N - 1 (the "32767" sequence, N = 32,768).
      {"width past the record", 60, 1.0f, "32768",
       "Please reduce Timw Window Length\n(At Most 32767 Samples At 32768 Points)"},
      {"width with a fraction", 60, 1.0f, "480.5",
       "Window Width 480.5 Out Of Range (16-262143 samples)"},
      {"width a hair above whole", 60, 1.0f, "480.0001",
       "Window Width 480.0001 Out Of Range (16-262143 samples)"},
      // A width text is read whole, as its edit keeps it.
      {"width nan", 60, 1.0f, "nan", "Window Width nan Out Of Range (16-262143 samples)"},
      {"width no number", 60, 1.0f, "abc", "Window Width abc Out Of Range (16-262143 samples)"},
      {"width with more after it", 60, 1.0f, "480x",
       "Window Width 480x Out Of Range (16-262143 samples)"},
      {"width empty", 60, 1.0f, "", "Window Width  Out Of Range (16-262143 samples)"},
      {"width below 16", 60, 1.0f, "15", "Window Width 15 Out Of Range (16-262143 samples)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Spikes(0.5f);
    MlsRun.refPeakIndex = c.peak;
    MlsSettings.zinCalibrationFactor = c.factor;
    std::strcpy(MlsSettings.windowWidthText, c.width);
    const std::string before = Snapshot();
    plat::ClearMessageBoxRecord();
    EXPECT_FALSE(ConvertImpulseToZin(nullptr));
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message);
    EXPECT_TRUE(Snapshot() == before);
  }
}

// The Zin conversion's widest window is its own record's N - 1 = 2^order - 1, as for every
// other conversion, at each of the six sequence lengths: 32,767 was the end of the "32767"
// sequence alone, no buffer's. N is refused naming N - 1; N - 1 itself converts, and the
// jig's divider reads Z = R In / (Ref - In) = 180 x 1 / (2 - 1) = 180 ohm for an In spike of
// half the Ref spike.
TEST_F(ZinConversionOnSpikes, TheWidestWindowIsTheRecordsNMinusOneAtEveryLength) {
  MlsSettings.windowType = kWindowRectangular;
  for (int32_t length = 0; length < 6; ++length) {
    const int32_t n = 8192 << length;  // "8191" .. "262143": orders 13 .. 18
    SCOPED_TRACE(n);
    MlsSettings.length = length;
    Spikes(0.5f);
    ASSERT_LT(std::snprintf(MlsSettings.windowWidthText, kMlsTextSize, "%d", n - 1), kMlsTextSize);
    EXPECT_EQ(ZinConversionRefusal(), nullptr);
    ASSERT_TRUE(ConvertImpulseToZin(nullptr));
    for (int32_t j : {10, 300, 600})
      EXPECT_NEAR(CurrentDriverRecord->curves.impedance[j], 180.0, 1e-2) << j;
    ASSERT_LT(std::snprintf(MlsSettings.windowWidthText, kMlsTextSize, "%d", n), kMlsTextSize);
    const char* refusal = ZinConversionRefusal();
    ASSERT_NE(refusal, nullptr);
    // One past the longest sequence's N - 1 is past what the edit keeps as well.
    EXPECT_EQ(std::string(refusal), n - 1 == kLargestWindowWidth
                                        ? "Window Width 262144 Out Of Range (16-262143 samples)"
                                        : TimeWindowTooLongText(n));
  }
}

TEST_F(ZinConversionOnSpikes, TheEleventhConversionOverwritesTheFirstSlot) {
  Spikes(0.5f);
  for (int32_t k = 0; k < 11; ++k) {
    std::snprintf(MlsSettings.referenceResistorText, kMlsTextSize, "%d", 10 + k);
    ASSERT_TRUE(ConvertImpulseToZin(nullptr));
  }
  EXPECT_EQ(CurveRings[kGroupZin], 1);
  EXPECT_NEAR(CurveSlot(30)[100], 20.0, 1e-3);
  EXPECT_NEAR(CurveSlot(39)[100], 19.0, 1e-3);
}

// Calibrating with silence on the reference leaves the factor alone.
TEST_F(MlsImpedance, CalibrationWithoutAReferenceKeepsTheFactor) {
  const MlsWorkBuffers b = StoreMlsBuffers();
  std::fill_n(b.ref, kMlsChannelValues, 0.0f);
  std::fill_n(b.in, kMlsChannelValues, 0.0f);
  for (int32_t i = 0; i < 10000; ++i) b.in[i] = 1000.0f * std::sin(i * 0.1f);
  MlsSettings.zinCalibrationFactor = 1.25f;
  EXPECT_LT(EvaluateCalibrationCapture(b), 0.0f);
  EXPECT_EQ(MlsSettings.zinCalibrationFactor, 1.25f);
  // The trace starts at 3000.
  EXPECT_EQ(CurveSlot(kCalibrationInSlot)[0], b.in[3000] / 512.0f);
}

}  // namespace
}  // namespace kv
