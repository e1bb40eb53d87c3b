// The enclosure time responses: a unit transfer returns the excitation times 5e-5 for every
// signal word and time scale; a first-order low-pass gives the exponential step response; each
// type's curve comes from its own transfer, kept by the dispatcher when its response member
// ends; the Test curve, the refusals and the pens.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "enclosure/solver/enclosure_dispatcher.h"
#include "enclosure/solver/enclosure_scale_fields.h"
#include "enclosure/solver/enclosure_time_response.h"
#include "enclosure/solver/tests/enclosure_fixture.h"

namespace kv::testing {
namespace {

constexpr double kRate = 96000.0;

class TimeResponseTest : public EnclosureTest {
 protected:
  void SetUp() override {
    EnclosureTest::SetUp();
    ForgetEnclosureTypeTransfers();
    TimeResponsePenCounter = 0;
    for (int32_t b = 0; b < 14; b++) std::memset(EnclosureTimeCurves[b], 0, 760 * sizeof(float));
    SetDriverText(Driver(), kFieldTimeScaleFactor, "2");
    SetDriverText(Driver(), kFieldTimePolarFrequency, "10.00");
    SetDriverText(Driver(), kFieldImpulseDuration, "1.0");
    Signal(1, 0, 0);
  }
  void Signal(int32_t square, int32_t impulse, int32_t step) {
    SetDriverInt(Driver(), kFieldSquareWaveStimulus, square);
    SetDriverInt(Driver(), kFieldImpulseStimulus, impulse);
    SetDriverInt(Driver(), kFieldStepStimulus, step);
  }
  // A transfer H(f) on a grid of 1 Hz .. 100 kHz kept as type `type`'s.
  template <typename F>
  void KeepTransfer(int32_t type, F h) {
    for (int32_t i = 0; i < kGridPoints; i++) {
      FrequencyGrid[i] = float(std::pow(100000.0, (i + 1) / 750.0));
      const std::complex<double> v = h(double(FrequencyGrid[i]));
      EnclosureTransferBuffer[i] = {float(v.real()), float(v.imag())};
    }
    KeepEnclosureTypeTransfer(type);
  }
  std::vector<float> Curve(int32_t b) const {
    return std::vector<float>(EnclosureTimeCurves[b], EnclosureTimeCurves[b] + 750);
  }
};

// Sample n of each excitation, written from its definition.
double Square(int32_t n, double f) {
  return std::sin(2.0 * kTestPi * f * n / kRate) > 0.0 ? 1.0 : -1.0;
}

TEST_F(TimeResponseTest, UnitTransferReturnsTheExcitationTimesTheOutputScale) {
  // 7 Hz: no sample of the 7500 falls on a zero crossing of the sine.
  const struct {
    const char* name;
    int32_t square, impulse, step;
    const char* d;
    const char* frequency;
    double (*x)(int32_t n);
  } cases[] = {
      {"square 10 Hz, D 2", 1, 0, 0, "2", "10.00", [](int32_t n) { return Square(n, 10.0); }},
      {"step, D 3", 0, 0, 1, "3", "10.00", [](int32_t n) { return n == 0 ? 0.0 : 1.0; }},
      {"impulse 1 ms, D 1", 0, 1, 0, "1", "10.00",
       [](int32_t n) { return n >= 1 && n <= 96 ? 1.0 : 0.0; }},
      {"no word: square", 0, 0, 0, "1", "10.00", [](int32_t n) { return Square(n, 10.0); }},
      {"square 7 Hz, D 10", 1, 0, 0, "10", "7", [](int32_t n) { return Square(n, 7.0); }},
  };
  KeepTransfer(kTypeVented, [](double) { return std::complex<double>(1.0, 0.0); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Signal(c.square, c.impulse, c.step);
    SetDriverText(Driver(), kFieldTimeScaleFactor, c.d);
    SetDriverText(Driver(), kFieldTimePolarFrequency, c.frequency);
    const int32_t d = std::atoi(c.d);
    EXPECT_EQ(ComputeEnclosureTimeResponse(0, kTypeVented + 1), 0);
    const std::vector<float> y = Curve(kTypeVented);
    for (int32_t j = 0; j < 750; j++)
      ASSERT_NEAR(y[j], 5e-5 * c.x(d * j), 5e-5 * 1e-3) << j;
    EXPECT_EQ(ComputeTestSignalTimeCurve(), 0);
    const std::vector<float> t = Curve(kEnclosureTimeTestBuffer);
    for (int32_t j = 0; j < 750; j++) ASSERT_NEAR(t[j], c.x(d * j), 1e-3) << j;
  }
}

// H = 1 / (1 + j f / fc): the normalised step response is 1 - exp(-2 pi fc t), the step
// starting at sample 1. (Bin 0 is extrapolated along the line of bins 1 and 2, 5.86 and 11.7 Hz,
// so the DC gain is off by about (5.86 / fc)^2: 1 % needs fc of about 100 Hz or more; the
// sampling puts the step half a sample late, 2 pi fc / 192000 of the level: 0.3 % at 100 Hz.)
TEST_F(TimeResponseTest, FirstOrderLowPassGivesTheExponentialStep) {
  for (const double fc : {100.0, 150.0}) {
    SCOPED_TRACE(fc);
    KeepTransfer(kTypeSealed, [&](double f) { return 1.0 / std::complex<double>(1.0, f / fc); });
    Signal(0, 0, 1);
    SetDriverText(Driver(), kFieldTimeScaleFactor, "1");
    ComputeEnclosureTimeResponse(0, kTypeSealed + 1);
    const std::vector<float> y = Curve(kTypeSealed);
    for (int32_t j = 1; j < 750; j++) {
      const double t = (j - 1) / kRate;
      ASSERT_NEAR(y[j] / 5e-5, 1.0 - std::exp(-2.0 * kTestPi * fc * t), 0.01) << j;
    }
  }
}

// Sealed and vented in one Plot: each type's curve is its own. The sealed curve is the one a
// Plot of the sealed type alone gives, and the vented curve differs from it.
TEST_F(TimeResponseTest, EachTypeGetsTheResponseOfItsOwnTransfer) {
  VentedDesign v;
  SetVented(v);
  int32_t* selection = Driver().enclosure_plot_selection;
  std::memset(selection, 0, sizeof(int32_t) * kSelectionWords);
  selection[kSelectionTypeFlags + kTypeSealed] = 1;
  selection[kSelectionCurveSwitches + kSwitchSystemSpl] = 1;
  ASSERT_EQ(DispatchEnclosureCurves(0.0f, 0.0f), 0);
  ComputeEnclosureTimeResponse(0, kTypeSealed + 1);
  const std::vector<float> alone = Curve(kTypeSealed);

  selection[kSelectionTypeFlags + kTypeVented] = 1;
  ASSERT_EQ(DispatchEnclosureCurves(0.0f, 0.0f), 0);
  ASSERT_TRUE(HasEnclosureTypeTransfer(kTypeSealed));
  ASSERT_TRUE(HasEnclosureTypeTransfer(kTypeVented));
  ComputeEnclosureTimeResponse(0, kTypeSealed + 1);
  ComputeEnclosureTimeResponse(0, kTypeVented + 1);
  EXPECT_EQ(Curve(kTypeSealed), alone);
  double largest = 0.0, difference = 0.0;
  for (int32_t j = 0; j < 750; j++) {
    largest = std::max(largest, std::fabs(double(alone[j])));
    difference = std::max(difference, std::fabs(double(Curve(kTypeVented)[j] - alone[j])));
  }
  EXPECT_GT(largest, 0.0);
  EXPECT_GT(difference, 0.05 * largest);
}

// A second plot that does not run the response (only the impedance ticked, the box changed
// from 70.7 to 5 litres) leaves no transfer behind: the time curve is hidden, not the old
// box's.
TEST_F(TimeResponseTest, PlotWithoutTheResponseHidesTheTimeCurve) {
  VentedDesign v;
  SetVented(v);
  Text(Driver(), kFieldRearVb, 70.7);
  int32_t* selection = Driver().enclosure_plot_selection;
  std::memset(selection, 0, sizeof(int32_t) * kSelectionWords);
  selection[kSelectionTypeFlags + kTypeSealed] = 1;
  selection[kSelectionCurveSwitches + kSwitchSystemSpl] = 1;
  ASSERT_EQ(DispatchEnclosureCurves(0.0f, 0.0f), 0);
  EnclosureTimeCurves[kTypeSealed][kSlotVisibleWord] = 1.0f;
  ComputeEnclosureTimeResponse(0, kTypeSealed + 1);
  EXPECT_EQ(EnclosureTimeCurves[kTypeSealed][kSlotVisibleWord], 1.0f);

  Text(Driver(), kFieldRearVb, 5.0);
  selection[kSelectionCurveSwitches + kSwitchSystemSpl] = 0;
  selection[kSelectionCurveSwitches + kSwitchImpedance] = 1;
  ASSERT_EQ(DispatchEnclosureCurves(0.0f, 0.0f), 0);
  EXPECT_FALSE(HasEnclosureTypeTransfer(kTypeSealed));
  EnclosureTimeCurves[kTypeSealed][kSlotVisibleWord] = 1.0f;
  ComputeEnclosureTimeResponse(0, kTypeSealed + 1);
  EXPECT_EQ(EnclosureTimeCurves[kTypeSealed][kSlotVisibleWord], 0.0f);
}

// A response member that leaves no transfer (a family that does not write one) keeps none for
// its type, and the buffer keeps what it held.
TEST_F(TimeResponseTest, ResponseWithoutTransferKeepsNone) {
  int32_t* selection = Driver().enclosure_plot_selection;
  std::memset(selection, 0, sizeof(int32_t) * kSelectionWords);
  selection[kSelectionTypeFlags + kTypeSealed] = 1;
  selection[kSelectionCurveSwitches + kSwitchSystemSpl] = 1;
  EnclosureFamilies[kTypeSealed].response = [](int32_t) { return 0; };
  EnclosureTransferBuffer[0] = {0.5f, -0.5f};
  EXPECT_EQ(DispatchEnclosureCurves(0.0f, 0.0f), 0);
  ResetEnclosureFamilies();
  EXPECT_FALSE(HasEnclosureTypeTransfer(kTypeSealed));
  EXPECT_EQ(EnclosureTransferBuffer[0].re, 0.5f);
  EXPECT_EQ(EnclosureTransferBuffer[0].im, -0.5f);
}

// A type whose response never ran, a time scale outside 1..10 and a kind outside 1..13 store
// nothing; the type's buffer is hidden so that no stale curve shows under its legend.
TEST_F(TimeResponseTest, RefusalsStoreNothing) {
  EnclosureTimeCurves[kTypeHorn][10] = 0.25f;
  EnclosureTimeCurves[kTypeHorn][kSlotVisibleWord] = 1.0f;
  ComputeEnclosureTimeResponse(0, kTypeHorn + 1);
  EXPECT_EQ(EnclosureTimeCurves[kTypeHorn][10], 0.25f);
  EXPECT_EQ(EnclosureTimeCurves[kTypeHorn][kSlotVisibleWord], 0.0f);

  KeepTransfer(kTypeHorn, [](double) { return std::complex<double>(1.0, 0.0); });
  for (const char* d : {"0", "11", "x"}) {
    SetDriverText(Driver(), kFieldTimeScaleFactor, d);
    EnclosureTimeCurves[kTypeHorn][kSlotVisibleWord] = 1.0f;
    ComputeEnclosureTimeResponse(0, kTypeHorn + 1);
    EXPECT_EQ(EnclosureTimeCurves[kTypeHorn][10], 0.25f) << d;
  }
  SetDriverText(Driver(), kFieldTimeScaleFactor, "2");
  for (int32_t kind : {0, 14, -3}) {
    ComputeEnclosureTimeResponse(0, kind);
    for (int32_t b = 0; b < 14; b++)
      EXPECT_EQ(EnclosureTimeCurves[b][20], 0.0f) << kind << " " << b;
  }
  EXPECT_EQ(TimeResponsePenCounter, 0);
}

TEST_F(TimeResponseTest, PensWithAndWithoutCycleColour) {
  KeepTransfer(kTypeSealed, [](double) { return std::complex<double>(1.0, 0.0); });
  Preferences.integerSettings[kCycleColour] = 1;
  for (int32_t n = 0; n < 3; n++) ComputeEnclosureTimeResponse(0, kTypeSealed + 1);
  EXPECT_EQ(TimeResponsePenCounter, 3);
  // The third call's row: pen 3, the default blue (0, 0, 196), width 1, style 1.
  for (int32_t b = 0; b < 13; b++) {
    const float* p = EnclosureTimeCurves[b] + kSlotPenWord;
    EXPECT_EQ(std::vector<float>(p, p + 5), (std::vector<float>{0, 0, 196, 1, 1})) << b;
  }
  ComputeEnclosureTimeResponse(0, kTypeSealed + 1);
  ComputeEnclosureTimeResponse(0, kTypeSealed + 1);
  EXPECT_EQ(TimeResponsePenCounter, 0);  // 4 wraps to 0

  Preferences.integerSettings[kCycleColour] = 0;
  for (int32_t b = 0; b < 13; b++) std::memset(EnclosureTimeCurves[b] + kSlotPenWord, 0, 20);
  ComputeEnclosureTimeResponse(0, kTypeSealed + 1);
  EXPECT_EQ(EnclosureTimeCurves[0][kSlotPenWord + 1], 164.0f);  // pen 15, default green
  EXPECT_EQ(EnclosureTimeCurves[1][kSlotPenWord + 1], 0.0f);
  EXPECT_EQ(TimeResponsePenCounter, 1);
  ComputeTestSignalTimeCurve();
  EXPECT_EQ(EnclosureTimeCurves[kEnclosureTimeTestBuffer][kSlotPenWord + 1], 164.0f);
  EXPECT_EQ(TimeResponsePenCounter, 1);
}

// With the defaults the Test curve is -1 at sample 0 and +1 after it, as far as it reaches.
TEST_F(TimeResponseTest, DefaultTestCurve) {
  ComputeTestSignalTimeCurve();
  const std::vector<float> t = Curve(kEnclosureTimeTestBuffer);
  EXPECT_NEAR(t[0], -1.0, 1e-4);
  for (int32_t j = 1; j < 750; j++) ASSERT_NEAR(t[j], 1.0, 1e-4) << j;
}

}  // namespace
}  // namespace kv::testing
