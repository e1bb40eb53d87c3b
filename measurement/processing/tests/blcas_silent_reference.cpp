// A BL/Cas reference file that holds no signal: "Find System Gain" would take a gain of 0 from
// it and the fit would then run on nothing. Both refuse it by name and change nothing; a gain
// of 0 that is already stored counts as not determined.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "measurement/processing/blcas_capture.h"
#include "measurement/processing/blcas_fit.h"
#include "measurement/processing/tests/blcas_capture_fixture.h"
#include "store/global_store.h"

namespace kv {
namespace blcas_silent_reference_test {
namespace {

using testing::BlCasCaptureTest;

class BlCasSilentReferenceTest : public BlCasCaptureTest {
 protected:
  // The records whose smoothed values (the mean of three neighbours) are 0 over 1..748.
  static std::vector<std::pair<const char*, BlCasRecord>> SilentRecords() {
    BlCasRecord zeros{}, negativeZeros, cancelling;
    negativeZeros.fill(-0.0f);
    // +1, -1, 0 repeated: every mean of three neighbours is exactly 0, the ends included
    // (elements 0..2 and 747..749 are whole periods).
    for (size_t k = 0; k < cancelling.size(); ++k)
      cancelling[k] = k % 3 == 0 ? 1.0f : k % 3 == 1 ? -1.0f : 0.0f;
    return {{"all zero", zeros}, {"negative zeros", negativeZeros}, {"cancelling", cancelling}};
  }
  void SetUp() override {
    BlCasCaptureTest::SetUp();
    BlCasToneFrequency = [] { return 40.0; };
    Prefs().blCasLinearVin.value = 2.5f;
  }
};

TEST_F(BlCasSilentReferenceTest, FindSystemGainRefusesASilentLowReferenceAndKeepsTheGain) {
  const std::string message = std::string(kBlCasLowReferenceFile) + "\nThe Reference Is Silent";
  for (const auto& [name, record] : SilentRecords()) {
    SCOPED_TRACE(name);
    PutRecord(kBlCasLowReferenceFile, record);
    messages.clear();
    paints.clear();
    Prefs().blCasSystemGain = 123.0f;
    const BlCasRecord image = BlcCaptureImage;
    std::fill_n(BlCasCurves[kBlCasGainSlot], 751, 0.0f);
    EXPECT_FALSE(FindBlCasSystemGain(sink));
    EXPECT_EQ(messages, std::vector<std::string>{message});
    EXPECT_EQ(Prefs().blCasSystemGain, 123.0f);
    EXPECT_EQ(BlcCaptureImage, image);
    EXPECT_EQ(BlCasCurves[kBlCasGainSlot][kBlCasRecordLength], 0.0f);
    EXPECT_EQ(BlCasMeasuredExcursion()[100], -7.0f);
    EXPECT_TRUE(paints.empty());
  }
}

TEST_F(BlCasSilentReferenceTest, TheFitRefusesASilentHighReferenceBeforeItRuns) {
  const std::string message = std::string(kBlCasHighReferenceFile) + "\nThe Reference Is Silent";
  Prefs().blCasSystemGain = 2.0f;  // determined
  for (const auto& [name, record] : SilentRecords()) {
    SCOPED_TRACE(name);
    PutRecord(kBlCasHighReferenceFile, record);
    messages.clear();
    const BlCasRecord image = BlcCaptureImage;
    std::fill_n(BlCasCurves[kBlCasHighSlot], 751, 0.0f);
    std::fill_n(BlCasCurves[kBlCasFitSlot], 751, 0.0f);
    EXPECT_FALSE(LoadBlCasFitReference(sink));
    BlCasModelFit fit;
    fit.rounds = -1;
    EXPECT_FALSE(RunBlCasNonlinearFit(sink, fit));
    EXPECT_EQ(messages, (std::vector<std::string>{message, message}));
    EXPECT_EQ(fit.rounds, -1);  // no fit ran
    EXPECT_EQ(BlcCaptureImage, image);
    EXPECT_EQ(BlCasCurves[kBlCasHighSlot][kBlCasRecordLength], 0.0f);
    EXPECT_EQ(BlCasCurves[kBlCasFitSlot][kBlCasRecordLength], 0.0f);
    EXPECT_EQ(BlCasMeasuredExcursion()[100], -7.0f);
  }
}

// The smallest signal is a signal: one interior sample of 1/300 (one step of a capture) gives
// a gain above 0, and the fit takes it.
TEST_F(BlCasSilentReferenceTest, OneCaptureStepIsNotSilent) {
  BlCasRecord faint{};
  faint[375] = 1.0f / 300.0f;
  PutRecord(kBlCasLowReferenceFile, faint);
  messages.clear();
  EXPECT_TRUE(FindBlCasSystemGain(sink)) << (messages.empty() ? "" : messages[0]);
  EXPECT_TRUE(messages.empty());
  EXPECT_GT(Prefs().blCasSystemGain, 0.0f);
  EXPECT_TRUE(BlCasGainDetermined());
}

// A stored gain of 0 (a preferences file, an earlier program) scales the model to nothing: not
// determined, so "Nonlinear Fit" and "Show BL/Cas Fit" say so and run nothing.
TEST_F(BlCasSilentReferenceTest, AStoredGainOfZeroIsNotDetermined) {
  BlCasRecord squares;
  for (size_t k = 0; k < squares.size(); ++k) squares[k] = float(k * k) * 1e-4f;
  PutRecord(kBlCasHighReferenceFile, squares);
  for (const float gain : {0.0f, -0.0f, -1.0f}) {
    SCOPED_TRACE(gain);
    Prefs().blCasSystemGain = gain;
    EXPECT_FALSE(BlCasGainDetermined());
    messages.clear();
    BlCasModelFit fit;
    fit.rounds = -1;
    EXPECT_FALSE(RunBlCasNonlinearFit(sink, fit));
    EXPECT_FALSE(ShowBlCasFit(sink));
    EXPECT_EQ(messages, (std::vector<std::string>{kBlCasNoGainText, kBlCasNoGainText}));
    EXPECT_EQ(fit.rounds, -1);
  }
}

}  // namespace
}  // namespace blcas_silent_reference_test
}  // namespace kv
