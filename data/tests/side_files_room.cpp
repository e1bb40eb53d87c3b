// Room-correction files: byte-for-byte round trip, the range notice that keeps the system
// range, and broken files (a setting outside its range among them) refused with the record
// unchanged.
#include "data/side_files_room.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "data/tests/driver_file_fixture.h"
#include "records/room_store.h"
#include "store/global_store.h"

namespace kv::testing {
namespace {

// Writes room-correction files, some sound and some deliberately damaged, and reads them back into
// the shared RoomCorrection record. SetUp gives the record recognisable values; a test then takes
// its bytes as the reference, patches a copy at fixed offsets and passes it to ExpectRefused or to
// the reader directly. A file is the plain 30180-byte image of the record, so the offsets in the
// tests are offsets in the record too. The reader's result, the recorded message boxes and the
// record's bytes are checked together, and a test that loads a changed record must restore it
// before comparing again.
class RoomFileTest : public FileModuleTest {
 protected:
  // A file of these bytes is refused with its message, and the record stays `before`.
  // `problem`, when given, follows the refusal after a blank line.
  void ExpectRefused(const std::string& name, const void* bytes, size_t size,
                     const std::vector<uint8_t>& before, const std::string& problem = "") {
    // The message record is cleared right before the read, so the single box demanded below
    // belongs to this file. The ASSERT on that count leaves just this helper when it fails; the
    // calling test goes on with its next case.
    const std::string path = PathOf(name);
    WriteBytes(path, bytes, size);
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(ReadRoomCorrectionFile(FrameWindow, path.c_str()), 0) << name;
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u) << name;
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
              "This File is NOT Recognized" + (problem.empty() ? "" : "\n\n" + problem));
    EXPECT_TRUE(BytesOf(*RoomCorrection) == before) << name;
  }

  // Range codes 2 and 7 equal the system's own, so a file saved from this record raises no range
  // notice. The curve runs from 0 to 374.5 in steps of 0.5, which makes a shifted or partly read
  // curve differ from the saved bytes.
  void SetUp() override {
    FileModuleTest::SetUp();
    RoomCorrection->rangeCodes[0] = 2;
    RoomCorrection->rangeCodes[1] = 7;
    RoomCorrection->delayMs[0] = 1.25f;
    for (int32_t i = 0; i < 750; ++i) RoomCorrection->curves[3][i] = 0.5f * float(i);
    std::strcpy(RoomCorrection->text, "room");
  }
};

TEST_F(RoomFileTest, SaveThenOpenRestoresTheRecordByteForByte) {
  const std::string path = PathOf("r.cor");
  EXPECT_EQ(WriteRoomCorrectionFile(FrameWindow, path.c_str()), 1);
  const std::vector<uint8_t> saved = BytesOf(*RoomCorrection);
  EXPECT_TRUE(ReadBytes(path) == saved);
  // Zeroing the record first means the match below can come only from the file.
  std::memset(RoomCorrection, 0, sizeof(RoomCorrectionRecord));
  EXPECT_EQ(ReadRoomCorrectionFile(FrameWindow, path.c_str()), 1);
  EXPECT_TRUE(BytesOf(*RoomCorrection) == saved);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

// A range mismatch is a notice and not a refusal: the read still returns 1. Codes 0 and 3 stand
// for 1 Hz and 5000 Hz in the message, while the system keeps codes 2 and 7, 5 Hz and 100000 Hz.
TEST_F(RoomFileTest, AnotherRangeIsReportedTheRecordLoadedAndTheRangeKept) {
  RoomCorrection->rangeCodes[0] = 0;
  RoomCorrection->rangeCodes[1] = 3;
  const std::string path = PathOf("other.cor");
  WriteBytes(path, RoomCorrection, sizeof(RoomCorrectionRecord));
  // The file already holds a delay of 1.25, so seeing that value again after the read proves that
  // the record was loaded despite the notice.
  RoomCorrection->delayMs[0] = 0.0f;
  EXPECT_EQ(ReadRoomCorrectionFile(FrameWindow, path.c_str()), 1);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
            "System Frequency Range Mismatch\n Running: 5.0 Hz - 100000.0 Hz \n Loading: 1.0 Hz "
            "- 5000.0 Hz");
  EXPECT_EQ(RoomCorrection->delayMs[0], 1.25f);
  EXPECT_EQ(FrequencyRangeCodes[0], 2);
  EXPECT_EQ(FrequencyRangeCodes[1], 7);
}

TEST_F(RoomFileTest, BrokenFilesAreRefusedAndTheRecordStays) {
  struct Case {
    const char* name;
    size_t size;
    int32_t start, stop;
  };
  // The first two sizes miss 30180 by one byte on either side. The last two files have the right
  // size and fail on a range code alone, 12 or -1.
  const std::vector<Case> cases = {{"short.cor", 30179, 2, 7},
                                   {"long.cor", 30181, 2, 7},
                                   {"empty.cor", 0, 2, 7},
                                   {"codes.cor", 30180, 12, 7},
                                   {"negative.cor", 30180, 2, -1}};
  const std::vector<uint8_t> before = BytesOf(*RoomCorrection);
  for (const Case& c : cases) {
    // The eight spare bytes keep the two code copies inside the buffer even for the empty file;
    // only c.size bytes are written out. The 0x5a filling reads as floats near 1.5e16, far outside
    // the setting ranges, yet a plain refusal is expected, so the size and the codes must be
    // judged before the settings.
    std::vector<uint8_t> bytes(c.size + 8, 0x5a);
    std::memcpy(bytes.data(), &c.start, 4);
    std::memcpy(bytes.data() + 4, &c.stop, 4);
    ExpectRefused(c.name, bytes.data(), c.size, before);
  }
  // A file that can't be opened is reported by its path, not by the text for unrecognised files.
  plat::ClearMessageBoxRecord();
  const std::string missing = PathOf("missing.cor");
  EXPECT_EQ(ReadRoomCorrectionFile(FrameWindow, missing.c_str()), 0);
  EXPECT_EQ(plat::ShownMessageBoxes().back().text, missing);
}

// A setting the design reads is named with its range; a curve point is refused plainly.
TEST_F(RoomFileTest, AValueThatIsNoNumberInAnyFloatFieldIsRefused) {
  struct Case {
    const char* name;
    size_t offset;
    const char* field;  // null: a curve point
  };
  // Offsets 80 to 30076 span 7500 floats, so the two plain cases touch the first and the last of
  // them. Curve points have no range to name and are refused just for not being finite.
  const Case cases[] = {{"left high-pass slope", 40, "Slope"},
                        {"right low-pass slope", 68, "Slope"},
                        {"left delay", 72, "Delay"},
                        {"right delay", 76, "Delay"},
                        {"left SPL", 80, nullptr},
                        {"right EQ, last", 30076, nullptr},
                        {"From:", 30100, "From"},
                        {"Roll-off:", 30108, "Roll-off"}};
  const char* const ranges[] = {"(-200-200 dB)", "(-1000-1000 ms)", "(1-98686.91 Hz)"};
  const std::vector<uint8_t> good = BytesOf(*RoomCorrection);
  // Both kinds of bad value are needed. NaN makes ordered comparisons false, so a check that asks
  // only whether a value is below or above its limits would let it pass, while it would stop an
  // infinity.
  for (const Case& c : cases)
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()}) {
      std::vector<uint8_t> bytes = good;
      std::memcpy(bytes.data() + c.offset, &bad, 4);
      std::string problem;
      if (c.field != nullptr) {
        const std::string field = c.field;
        // "Delay" and "From" have ranges of their own here; "Slope" and "Roll-off" share the first
        // one.
        const char* range = field == "Delay" ? ranges[1] : field == "From" ? ranges[2] : ranges[0];
        problem = field + (std::isnan(bad) ? " nan" : " -inf") + " Out Of Range " + range;
      }
      ExpectRefused(std::string(c.name) + ".cor", bytes.data(), bytes.size(), good, problem);
    }
  plat::ClearMessageBoxRecord();
}

// Each setting the design reads, outside the range its edit takes, refuses the file with the
// field and its range; the record stays. The ends of every range load byte for byte.
TEST_F(RoomFileTest, ASettingOutsideItsRangeIsRefusedAndTheEndsLoad) {
  struct Case {
    size_t offset;
    float value;
    const char* problem;  // null: loads
  };
  // The same field name can carry different limits: "From" at offset 64 takes 0 to 1e+06 Hz, at
  // 30100 it takes 1 to 98686.91 Hz. The refused values lie outside the limits, some by as little
  // as 0.5, and the null rows lie on a limit.
  const Case cases[] = {
      {40, 200.5f, "Slope 200.5 Out Of Range (-200-200 dB)"},
      {44, -1.0f, "To -1 Out Of Range (0-1e+06 Hz)"},
      {48 + 16, 2e6f, "From 2e+06 Out Of Range (0-1e+06 Hz)"},
      {72, -1000.5f, "Delay -1000.5 Out Of Range (-1000-1000 ms)"},
      {76, 1e30f, "Delay 1e+30 Out Of Range (-1000-1000 ms)"},
      {30100, 0.5f, "From 0.5 Out Of Range (1-98686.91 Hz)"},
      {30104, 98687.0f, "To 98687 Out Of Range (1-98686.91 Hz)"},
      {30108, -300.0f, "Roll-off -300 Out Of Range (-200-200 dB)"},
      {40, -200.0f, nullptr},
      {44, 0.0f, nullptr},
      {48, 1e6f, nullptr},
      {76, -1000.0f, nullptr},
      {30100, 1.0f, nullptr},
      {30104, 98686.91f, nullptr},
      {30108, 200.0f, nullptr},
  };
  const std::vector<uint8_t> good = BytesOf(*RoomCorrection);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + " " + std::to_string(c.value));
    // Each case patches a fresh copy, so one setting at a time is wrong or at its limit.
    std::vector<uint8_t> bytes = good;
    std::memcpy(bytes.data() + c.offset, &c.value, 4);
    if (c.problem != nullptr) {
      ExpectRefused("range.cor", bytes.data(), bytes.size(), good, c.problem);
      continue;
    }
    const std::string path = PathOf("end.cor");
    WriteBytes(path, bytes.data(), bytes.size());
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(ReadRoomCorrectionFile(FrameWindow, path.c_str()), 1);
    EXPECT_TRUE(plat::ShownMessageBoxes().empty());
    EXPECT_TRUE(BytesOf(*RoomCorrection) == bytes);
    // The accepted file is now the record. Putting the reference bytes back keeps a later
    // comparison with them valid.
    std::memcpy(RoomCorrection, good.data(), good.size());
  }
}

TEST_F(RoomFileTest, ANewRecordSavesItsReservedWordsAsZeros) {
  InitRoomModelDefaults();
  const std::string path = PathOf("new.cor");
  EXPECT_EQ(WriteRoomCorrectionFile(FrameWindow, path.c_str()), 1);
  const std::vector<uint8_t> saved = ReadBytes(path);
  // The size must hold before the loops index the bytes. They cover 28 and 36 bytes; the four
  // bytes from 30140 to 30143 between them are left out of the check.
  ASSERT_EQ(saved.size(), 30180u);
  for (size_t i = 30112; i < 30140; ++i) ASSERT_EQ(saved[i], 0) << i;
  for (size_t i = 30144; i < 30180; ++i) ASSERT_EQ(saved[i], 0) << i;
}

TEST_F(RoomFileTest, AFailedSaveIsNamedAndKeepsTheOldFile) {
  const std::string path = PathOf("keep.cor");
  WriteBytes(path, "old", 3);
  // The flush is made to fail after the old file is in place. The file must still have its 3
  // bytes, so the new contents may not replace it before the flush has succeeded.
  plat::SetFileFailureForTest(plat::FileStep::Flush);
  EXPECT_EQ(WriteRoomCorrectionFile(FrameWindow, path.c_str()), 0);
  EXPECT_EQ(plat::ShownMessageBoxes().back().text, path);
  EXPECT_EQ(ReadBytes(path).size(), 3u);
}

// The save comes first because it creates the file that the next chooser opens. One answer is
// queued per dialog, and an empty answer stands for a cancelled one, which must not give 1.
TEST_F(RoomFileTest, ChoosersRunTheReaderAndTheWriter) {
  char name[256] = "", title[256] = "";
  const std::string path = PathOf("c.cor");
  plat::QueueFileAnswer(path);
  EXPECT_EQ(ChooseAndSaveRoomFile(FrameWindow, name, title), 1);
  EXPECT_STREQ(name, path.c_str());
  plat::QueueFileAnswer(path);
  EXPECT_EQ(ChooseAndOpenRoomFile(FrameWindow, name, title), 1);
  plat::QueueFileAnswer(std::nullopt);
  EXPECT_NE(ChooseAndOpenRoomFile(FrameWindow, name, title), 1);
  const auto& asked = plat::AskedFileDialogs();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_TRUE(asked[0].save);
  EXPECT_EQ(asked[0].request.filters[0].text, "ROOM Files (*.cor)");
}

}  // namespace
}  // namespace kv::testing
