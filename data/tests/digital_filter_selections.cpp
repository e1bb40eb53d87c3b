// The digital filter's settings in the driver and project files: the 13
// selection words at their offsets (way mode, Amplitude, Phase, five delays,
// five links as float bits), and back into the settings when a file opens.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "data/driver_file.h"
#include "data/project_file.h"
#include "data/tests/driver_file_fixture.h"
#include "shell/frame.h"
#include "store/digital_filter_settings.h"

namespace kv::testing {
namespace digital_filter_selections_test {

// Checks that a save and an open carry the filter's global settings through 13 four-byte words.
// The two file tests set the globals to known values, save, read the words straight from the
// file's bytes, overwrite the globals and open the file again. The last test unpacks words
// prepared by hand. The globals outlive a test, so the fixture's teardown or the test's last line
// clears them.
constexpr float kSelectionDelays[5] = {0.25f, 1.5f, 0.0f, 3.125f, 9.0f};
// No two delays are equal and no two links are, so a swapped or shifted word fails. The values are
// exact in binary, so the checks can compare floats with EXPECT_EQ.
constexpr float kSelectionLinks[5] = {1.0f, 2.0f, 0.0f, 4.0f, 3.0f};

void SetSelectionState() {
  DigitalFilterWayMode = 7;
  DigitalFilterPlot = {0, 1};
  for (int32_t d = 0; d < 5; ++d) {
    DriverDelayMs[d] = kSelectionDelays[d];
    DriverOutputLink[d] = kSelectionLinks[d];
  }
}

// Way mode and both plot choices must differ from those of SetSelectionState, or an open that
// restored nothing would pass.
void ClearSelectionState() {
  ResetDigitalFilterSettings();
  DigitalFilterWayMode = 5;
  DigitalFilterPlot = {1, 0};
}

void ExpectSelectionState() {
  EXPECT_EQ(DigitalFilterWayMode, 7);
  EXPECT_EQ(DigitalFilterChannelCount(DigitalFilterWayMode), 8);
  EXPECT_EQ(DigitalFilterPlot.amplitude, 0);
  EXPECT_EQ(DigitalFilterPlot.phase, 1);
  for (int32_t d = 0; d < 5; ++d) {
    EXPECT_EQ(DriverDelayMs[d], kSelectionDelays[d]) << d;
    EXPECT_EQ(DriverOutputLink[d], kSelectionLinks[d]) << d;
  }
}

// The words at `offset` of a file's bytes, against the values set above.
void ExpectSelectionWords(const std::vector<uint8_t>& bytes, size_t offset) {
  // The copy avoids a misaligned read, as a byte vector's offset need not suit an int32_t. There
  // is no length check: the file must reach 52 bytes past `offset`.
  auto word = [&](int32_t i) {
    int32_t v;
    std::memcpy(&v, bytes.data() + offset + 4 * size_t(i), 4);
    return v;
  };
  auto floatWord = [&](int32_t i) {
    float v;
    std::memcpy(&v, bytes.data() + offset + 4 * size_t(i), 4);
    return v;
  };
  EXPECT_EQ(word(0), 7);
  EXPECT_EQ(word(1), 0);
  EXPECT_EQ(word(2), 1);
  for (int32_t d = 0; d < 5; ++d) {
    // Delays fill words 3 to 7 and links 8 to 12; d = 4 reads words 7 and 12.
    EXPECT_EQ(floatWord(3 + d), kSelectionDelays[d]) << d;
    EXPECT_EQ(floatWord(8 + d), kSelectionLinks[d]) << d;
  }
}

class DigitalFilterSelectionFiles : public FileModuleTest {
 protected:
  // Also runs when an ASSERT leaves the test early.
  void TearDown() override {
    ClearSelectionState();
    FileModuleTest::TearDown();
  }
};

TEST_F(DigitalFilterSelectionFiles, TravelThroughADriverFile) {
  SetSelectionState();
  const std::string path = PathOf("selections.WFR");
  ASSERT_EQ(SaveDriverFile(FrameWindow, path.c_str()), 1);
  ExpectSelectionWords(ReadBytes(path), offsetof(DriverRecord, digital_filter_selections));
  ClearSelectionState();
  ASSERT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 1);
  ExpectSelectionState();
}

TEST_F(DigitalFilterSelectionFiles, TravelThroughAProjectFile) {
  // The project names five driver files of default records, whose own words
  // must not stand in for the project's.
  for (int32_t k = 0; k < 5; ++k) {
    const std::string driver =
        WriteDriver("d" + std::to_string(k) + kDriverFileExtensions[k], "driver");
    std::strcpy(ProjectDriverPath(*ProjectSlotRecord(ActiveProjectSlot), k), driver.c_str());
  }
  SetSelectionState();
  const std::string path = PathOf("selections.prj");
  ASSERT_EQ(SaveProjectFile(FrameWindow, path.c_str()), 1);
  ExpectSelectionWords(ReadBytes(path), offsetof(ProjectRecord, digital_filter_selections));
  ClearSelectionState();
  ASSERT_EQ(OpenProjectFile(FrameWindow, path.c_str()), 1) << ShownTexts().size();
  ExpectSelectionState();
}

TEST(DigitalFilterSelectionWords, AnOlderFilesZerosAndBadNumbersReadSafely) {
  SetSelectionState();
  int32_t words[kDigitalFilterSelectionWords] = {};
  // Zero is no way mode, so 7 stays, but it is a valid plot choice and replaces phase 1.
  UnpackDigitalFilterSelections(words);
  EXPECT_EQ(DigitalFilterWayMode, 7) << "no way mode in the file: the current one stays";
  EXPECT_EQ(DigitalFilterPlot.amplitude, 0);
  EXPECT_EQ(DigitalFilterPlot.phase, 0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  words[0] = 6;
  words[1] = 5;
  // Copied as bits, since a NaN has no int32_t value to convert to. Word 3 is delay 0 and word 9
  // is link 1.
  std::memcpy(&words[3], &nan, 4);
  std::memcpy(&words[9], &inf, 4);
  UnpackDigitalFilterSelections(words);
  EXPECT_EQ(DigitalFilterWayMode, 6);
  EXPECT_EQ(DigitalFilterChannelCount(6), 6);
  EXPECT_EQ(DigitalFilterPlot.amplitude, 1);
  EXPECT_EQ(DriverDelayMs[0], 0.0f);
  EXPECT_EQ(DriverOutputLink[1], 0.0f);
  ClearSelectionState();
}

}  // namespace digital_filter_selections_test
}  // namespace kv::testing
