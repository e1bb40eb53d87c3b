// Start-up hooks the generator's F1 text into the BL/Cas fit: the fit's tone frequency is the
// text as it stands at the trial, a text that is no number reads 0.
#include <gtest/gtest.h>

#include <string>

#include "app/testing/program_hooks.h"
#include "instruments/signal/instrument_settings.h"
#include "measurement/processing/blcas_fit.h"
#include "records/record_text.h"

namespace kv {
namespace {

TEST(BlCasToneHook, FitPlaysTheGeneratorsF1TextAsItStands) {
  testing::InstallProgramHooksForTest();
  ASSERT_NE(BlCasToneFrequency, nullptr);
  const std::string saved(FieldText(InstrumentGenerator.frequencyTexts[0], kGeneratorTextSize));
  struct Case {
    const char* text;
    double hz;
  } cases[] = {{"80.0", 80.0}, {"1000.0", 1000.0}, {"47.25", 47.25}, {"abc", 0.0}};
  for (const Case& c : cases) {
    CopyFieldText(InstrumentGenerator.frequencyTexts[0], c.text);
    EXPECT_EQ(BlCasToneFrequency(), c.hz) << c.text;
  }
  CopyFieldText(InstrumentGenerator.frequencyTexts[0], saved);
}

}  // namespace
}  // namespace kv
