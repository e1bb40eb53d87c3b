// The checks before the two methods as a table: the limits that pass and
// those one step beyond, and the order of the messages when several fail.
#include <cmath>
#include <cstring>
#include <string>

#include "dsp/solver/minimum_phase_state.h"
#include "dsp/solver/tests/hbt_fixture.h"
#include "records/record_text.h"

namespace kv {
namespace {

// Both checks read the global MinimumPhaseScreen and the texts of CurrentDriverRecord, so a test
// writes its values there, calls a check and compares the returned message. An empty message means
// that the method may start.
class MinimumPhaseChecks : public HbtDriverTest {
 protected:
  // The base part runs first so that nothing it does can replace the screen state or the two
  // driver texts written after it. HP stop 40 and LP start 6000 enclose the 200 to 5500 Hz that
  // most rows use.
  void SetUp() override {
    HbtDriverTest::SetUp();
    MinimumPhaseScreen = MinimumPhaseExtractionState{};
    CopyFieldText(CurrentDriverRecord->transfer_function_texts[3], "40.00");   // HP stop
    CopyFieldText(CurrentDriverRecord->transfer_function_texts[1], "6000.0");  // LP start
  }
};

TEST_F(MinimumPhaseChecks, IhbtChecksInTheirOrder) {
  // The split and the HP stop are texts, as typed, so a row can hold an entry that is no number.
  // The other values go in as floats.
  struct Case {
    const char* name;
    float step;
    const char* split;
    float from, to;
    const char* hpStop;
    const char* expected;  // null: passes
  };
  // Most rows change one value of the first row. "From below 1" also lowers the HP stop to 0.1:
  // with 40.00 a From of 0.5 would break two rules, and the row could not tell which check
  // answered. In "step and split" the step, split, From and To are all wrong, yet the step's
  // message is expected.
  const Case cases[] = {
      {"defaults", 0.001f, "4000.0", 200.0f, 5500.0f, "40.00", nullptr},
      {"step at 0.005", 0.005f, "4000.0", 200.0f, 5500.0f, "40.00", nullptr},
      {"step at 0.0001", 0.0001f, "4000.0", 200.0f, 5500.0f, "40.00", nullptr},
      {"step 0.0051", 0.0051f, "4000.0", 200.0f, 5500.0f, "40.00",
       " Allowed Time Step 0.005....0.0001 ms "},
      {"step 0.00009", 0.00009f, "4000.0", 200.0f, 5500.0f, "40.00",
       " Allowed Time Step 0.005....0.0001 ms "},
      {"step 0 (no number)", 0.0f, "4000.0", 200.0f, 5500.0f, "40.00",
       " Allowed Time Step 0.005....0.0001 ms "},
      {"step NaN (\"nan\" typed)", std::nanf(""), "4000.0", 200.0f, 5500.0f, "40.00",
       " Allowed Time Step 0.005....0.0001 ms "},
      {"step infinite", INFINITY, "4000.0", 200.0f, 5500.0f, "40.00",
       " Allowed Time Step 0.005....0.0001 ms "},
      {"split NaN", 0.001f, "nan", 200.0f, 5500.0f, "40.00",
       "Error Split Frequency Is Out Of Range"},
      {"From NaN", 0.001f, "4000.0", std::nanf(""), 5500.0f, "40.00",
       "'FROM' Frequency Is Out Of Range"},
      {"split 1", 0.001f, "1", 200.0f, 5500.0f, "40.00", nullptr},
      {"split 98686.91", 0.001f, "98686.91", 200.0f, 5500.0f, "40.00", nullptr},
      {"split 0 (no number)", 0.001f, "abc", 200.0f, 5500.0f, "40.00",
       "Error Split Frequency Is Out Of Range"},
      {"split above", 0.001f, "98687", 200.0f, 5500.0f, "40.00",
       "Error Split Frequency Is Out Of Range"},
      {"From equal to the HP stop", 0.001f, "4000.0", 40.0f, 5500.0f, "40.00", nullptr},
      {"From below the HP stop", 0.001f, "4000.0", 39.0f, 5500.0f, "40.00",
       "'FROM' Frequency Should Be Higher Than HBT 'High-Pass'"},
      {"To above the LP start", 0.001f, "4000.0", 200.0f, 6001.0f, "40.00",
       "'TO' Frequency Should Be Lower Than HBT 'Low-Pass'"},
      {"From below 1", 0.001f, "4000.0", 0.5f, 5500.0f, "0.1",
       "'FROM' Frequency Is Out Of Range"},
      {"To equal to From", 0.001f, "4000.0", 200.0f, 200.0f, "40.00",
       "'TO' Frequency Should Be Higher Than 'FROM' Frequency"},
      // Several fail: the first in the list's order speaks.
      {"step and split", 0.01f, "0", 10.0f, 9000.0f, "40.00",
       " Allowed Time Step 0.005....0.0001 ms "},
      {"split and From", 0.001f, "0", 10.0f, 9000.0f, "40.00",
       "Error Split Frequency Is Out Of Range"},
      {"From and To", 0.001f, "4000.0", 10.0f, 9000.0f, "40.00",
       "'FROM' Frequency Should Be Higher Than HBT 'High-Pass'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MinimumPhaseExtractionState& s = MinimumPhaseScreen;
    // The state is not reset between rows, so each row writes every value that the table varies.
    s.timeStepMs = c.step;
    std::strcpy(s.splitText, c.split);
    s.fromHz = c.from;
    s.toHz = c.to;
    // Written again for each row, or the 0.1 of "From below 1" would stay in force for the rows
    // after it.
    CopyFieldText(CurrentDriverRecord->transfer_function_texts[3], c.hpStop);
    // A std::string cannot be made from a null pointer, so a passing row is compared with the
    // empty string.
    EXPECT_EQ(CheckIhbtMethodStart(), std::string(c.expected ? c.expected : ""));
  }
  // A pass leaves the indexes of the range.
  MinimumPhaseScreen = MinimumPhaseExtractionState{};
  CopyFieldText(CurrentDriverRecord->transfer_function_texts[3], "40.00");
  // An assertion, because the indexes read below mean something only after a pass.
  ASSERT_EQ(CheckIhbtMethodStart(), "");
  const MinimumPhaseExtractionState& s = MinimumPhaseScreen;
  // Each pair of lines pins an index to the last grid point that is not above its frequency:
  // grid[i] <= 200 < grid[i + 1]. An index one too low or one too high fails one of the two.
  EXPECT_LE(FrequencyGrid[s.fromIdx], 200.0f);
  EXPECT_GT(FrequencyGrid[s.fromIdx + 1], 200.0f);
  // This index follows the LP start of 6000 typed in SetUp, not the To frequency.
  EXPECT_LE(FrequencyGrid[s.lpIdx], 6000.0f);
  EXPECT_GT(FrequencyGrid[s.lpIdx + 1], 6000.0f);
  EXPECT_LE(FrequencyGrid[s.splitIdx], 4000.0f);
  EXPECT_GT(FrequencyGrid[s.splitIdx + 1], 4000.0f);
}

// The HBT method checks the time step and the split, not From and To: a step that is no
// number, none or out of range would give every delay of its search as NaN.
TEST_F(MinimumPhaseChecks, HbtChecksTheStepAndTheSplit) {
  MinimumPhaseExtractionState& s = MinimumPhaseScreen;
  // From 10 lies below the HP stop of 40 and To 5 lies below From. The other method's check
  // refuses such a range, so a pass here shows that neither value is looked at.
  s.fromHz = 10.0f;
  s.toHz = 5.0f;
  EXPECT_EQ(CheckHbtMethodStart(), "");
  // NaN compares false with both limits, so a test for "too small or too large" alone would let it
  // through.
  for (float step : {0.0f, std::nanf(""), INFINITY, 0.0051f, -0.001f}) {
    s.timeStepMs = step;
    EXPECT_EQ(CheckHbtMethodStart(), " Allowed Time Step 0.005....0.0001 ms ") << step;
  }
  // The loop leaves the step at -0.001. Without a valid step its message would come first and hide
  // the one for the split.
  s.timeStepMs = 0.005f;
  EXPECT_EQ(CheckHbtMethodStart(), "");
  std::strcpy(s.splitText, "0.5");
  EXPECT_EQ(CheckHbtMethodStart(), "Error Split Frequency Is Out Of Range");
}

}  // namespace
}  // namespace kv
