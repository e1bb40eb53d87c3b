// The target reader: a table of texts with the level and phase each point must get, the
// malformed files that are refused with the scratch buffer unchanged, and export lines.
#include "data/target_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "data/tests/driver_file_fixture.h"
#include "store/global_store.h"

namespace kv::testing {
namespace {

// One row of the parser table. `triples` is the count ParseTargetText must return; `expected` may
// list more points than that, so a row can also demand the zeros that follow its last complete
// triple.
struct ParseCase {
  const char* name;
  std::string text;
  int32_t triples;
  std::vector<std::pair<float, float>> expected;  // points 0.. (level, phase)
};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(ParseTargetText, ReadsTriplesByPositionWhateverTheSeparators) {
  // The first number of each triple, the frequency, is not stored: "1.5e-3 7" splits at the "e"
  // into 1.5, -3 and 7, which gives level -3 and phase 7. A "1" with 29 zeros is exactly 30
  // characters and reads as 1e29. The bytes "\xff\xfe" stand in a literal of their own because a
  // hex escape would otherwise take the digits of "100" into itself.
  const std::vector<ParseCase> cases = {
      {"export line", "100.0000    -3.5000    45.0000  \r\n", 1, {{-3.5f, 45.0f}, {0, 0}}},
      {"exponent letter separates", "1.5e-3 7\r\n", 1, {{-3.0f, 7.0f}}},
      {"commas, tabs, plus signs", "100,-3.5\t+45\n20;1;2\n", 2, {{-3.5f, 45.0f}, {1.0f, 2.0f}}},
      {"non-ASCII bytes separate",
       "\xff\xfe"
       "100\xc3\xa9-2\x80 30\r\n",
       1,
       {{-2.0f, 30.0f}}},
      {"cut last triple gives nothing", "100 1 2\r\n200 3", 1, {{1.0f, 2.0f}, {0.0f, 0.0f}}},
      {"last number at the very end", "1 2 3", 1, {{2.0f, 3.0f}}},
      {"a run of 30 characters is read whole",
       "5 1" + std::string(29, '0') + " 7",
       1,
       {{1e29f, 7.0f}}},
      {"frequencies out of order are ignored",
       "900 1 1\n20 2 2\n",
       2,
       {{1.0f, 1.0f}, {2.0f, 2.0f}}},
      {"empty", "", 0, {{0.0f, 0.0f}}},
      {"letters only", "Freq SPL Phase\r\n", 0, {{0.0f, 0.0f}}},
  };
  for (const ParseCase& c : cases) {
    std::array<ComplexPair, kCurveTextPoints> out;
    // 99 is expected by no row, so a zero found below was written by the parser and not left over.
    out.fill({99.0f, 99.0f});
    EXPECT_EQ(ParseTargetText(std::span<const char>(c.text.data(), c.text.size()), out), c.triples)
        << c.name;
    for (size_t k = 0; k < c.expected.size(); ++k) {
      EXPECT_FLOAT_EQ(out[k].re, c.expected[k].first) << c.name << " point " << k;
      EXPECT_FLOAT_EQ(out[k].im, c.expected[k].second) << c.name << " point " << k;
    }
    // No row holds more than two triples, so the zeros must reach the last point, 749.
    EXPECT_EQ(out[749].re, 0.0f) << c.name;
  }
}

TEST(ParseTargetText, TakesTheFirst750TriplesOfALongerFile) {
  std::string text;
  // The level equals the line index, so a level of 749 in the last point shows that the first 750
  // lines were kept and not the last ones.
  for (int k = 0; k < 800; ++k) text += std::to_string(k) + " " + std::to_string(k) + " -1\r\n";
  std::array<ComplexPair, kCurveTextPoints> out;
  EXPECT_EQ(ParseTargetText(std::span<const char>(text.data(), text.size()), out), 750);
  EXPECT_FLOAT_EQ(out[749].re, 749.0f);
  EXPECT_FLOAT_EQ(out[749].im, -1.0f);
}

TEST(ParseTargetText, TenLinesGiveTenPointsAndZerosForTheRest) {
  const std::string text = Repeat("50.0    -6.0    10.0  \r\n", 10);
  std::array<ComplexPair, kCurveTextPoints> out;
  EXPECT_EQ(ParseTargetText(std::span<const char>(text.data(), text.size()), out), 10);
  // Points 9 and 10 are the two sides of the boundary: the last one read and the first one zeroed.
  EXPECT_FLOAT_EQ(out[9].re, -6.0f);
  EXPECT_FLOAT_EQ(out[10].re, 0.0f);
  EXPECT_FLOAT_EQ(out[10].im, 0.0f);
}

TEST(CurveTextLine, HasFourSpacesTwoTrailingSpacesAndCrLf) {
  // The flag picks the decimals: false gives two (85.456 becomes 85.46), true gives four.
  EXPECT_EQ(CurveTextLine(1000.0, 85.456, -12.344, false), "1000.00    85.46    -12.34  \r\n");
  EXPECT_EQ(CurveTextLine(20.0, -3.5, 45.0, true), "20.0000    -3.5000    45.0000  \r\n");
  // A value that is not finite would not read back as a number.
  EXPECT_EQ(CurveTextLine(20.0, std::nan(""), -INFINITY, false), "20.00    0.00    0.00  \r\n");
}

class TargetFileTest : public FileModuleTest {
 protected:
  // The buffer is global and outlives a test, so each test fills it before reading. The two parts
  // differ in sign, so swapped parts would show as well.
  void FillScratch() {
    for (int32_t k = 0; k < 2049; ++k) ComplexScratchBuffer[k] = {7.0f, -7.0f};
  }
  // ASSERT stops at the first changed point instead of reporting hundreds. It returns from this
  // helper only, so a caller's loop goes on to its next case.
  void ExpectScratchUnchanged() {
    for (int32_t k = 0; k < kCurveTextPoints; ++k) {
      ASSERT_EQ(ComplexScratchBuffer[k].re, 7.0f) << k;
      ASSERT_EQ(ComplexScratchBuffer[k].im, -7.0f) << k;
    }
  }
};

TEST_F(TargetFileTest, ReadsAFileIntoTheScratchBuffer) {
  const std::string path = PathOf("t.trg");
  const std::string text = "100.0000    -3.5000    45.0000  \r\n200 -4 50\r\n";
  WriteBytes(path, text.data(), text.size());
  FillScratch();
  // The result is 1 for success, not the number of triples: this file holds two.
  EXPECT_EQ(ReadTargetText(FrameWindow, path.c_str()), 1);
  EXPECT_FLOAT_EQ(ComplexScratchBuffer[0].re, -3.5f);
  EXPECT_FLOAT_EQ(ComplexScratchBuffer[0].im, 45.0f);
  EXPECT_FLOAT_EQ(ComplexScratchBuffer[1].re, -4.0f);
  // Point 2 held 7 before the call, so a successful read also clears the points after its data.
  EXPECT_FLOAT_EQ(ComplexScratchBuffer[2].re, 0.0f);
  EXPECT_FLOAT_EQ(ComplexScratchBuffer[749].im, 0.0f);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

TEST_F(TargetFileTest, RefusesWhatCannotBeReadNamingTheFileAndKeepsTheBuffer) {
  // `message_start` is what the message says before the path; for the missing file it is empty and
  // the message is the path alone. `create` tells that file from an empty one.
  struct Case {
    const char* name;
    std::string content;
    bool create;
    std::string message_start;
  };
  const std::vector<Case> cases = {
      {"missing.trg", "", false, ""},
      {"empty.trg", "", true, "No Target Data Found In File\n"},
      {"letters.trg", "Freq[Hz] SPL[dB] Phase[DEG]\r\n", true, "No Target Data Found In File\n"},
      {"two.trg", "100 -3", true, "No Target Data Found In File\n"},
      // A run that standard conversion would read in part (1.2, 7, 0) is no number at all.
      {"dots.trg", "100 -3 45\r\n200 1.2.3 7\r\n", true, "Line 2: 1.2.3 Is Not A Number\n"},
      {"minus.trg", "100 -3 45\r\n200 7-5 1\r\n", true, "Line 2: 7-5 Is Not A Number\n"},
      {"dashes.trg", "100 -- 45\r\n", true, "Line 1: -- Is Not A Number\n"},
      {"word.trg", "100 -3 45\r\n200 -3dB.5. 1\r\n", true,
       "Line 2: -3dB.5. Is Not A Number\n"},
      {"long.trg", "100 -3 45\n\n5 1" + std::string(30, '0') + " 7\n", true,
       "Line 3: 1" + std::string(30, '0') + " Is Longer Than 30 Characters\n"},
  };
  for (const Case& c : cases) {
    const std::string path = PathOf(c.name);
    if (c.create) WriteBytes(path, c.content.data(), c.content.size());
    FillScratch();
    // Cleared for each case, so that the single box counted below belongs to this file.
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(ReadTargetText(FrameWindow, path.c_str()), 0) << c.name;
    // ASSERT, because the lines below index box 0.
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u) << c.name;
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message_start + path) << c.name;
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
    ExpectScratchUnchanged();
  }
}

TEST_F(TargetFileTest, ChooserReadsTheChosenFileAndACancelReadsNothing) {
  const std::string path = PathOf("c.txt");
  const std::string text = "1 2 3\r\n";
  WriteBytes(path, text.data(), text.size());
  FillScratch();
  // An empty answer stands for the user's cancel; each answer is queued before the call that opens
  // the dialog.
  plat::QueueFileAnswer(std::nullopt);
  EXPECT_NE(ChooseAndImportTarget(FrameWindow, CurveFileName, CurveFileTitle), 1);
  ExpectScratchUnchanged();
  plat::QueueFileAnswer(path);
  EXPECT_EQ(ChooseAndImportTarget(FrameWindow, CurveFileName, CurveFileTitle), 1);
  EXPECT_FLOAT_EQ(ComplexScratchBuffer[0].re, 2.0f);
  // A successful import leaves the chosen path in the name buffer passed in.
  EXPECT_STREQ(CurveFileName, path.c_str());
  ASSERT_FALSE(plat::AskedFileDialogs().empty());
  const auto& asked = plat::AskedFileDialogs().back();
  EXPECT_FALSE(asked.save);
  ASSERT_EQ(asked.request.filters.size(), 3u);
  EXPECT_EQ(asked.request.filters[0].text, "Export/Import SPL Target (*.TRG)");
  EXPECT_EQ(asked.request.filters[0].pattern, "*.trg");
}

}  // namespace
}  // namespace kv::testing
