// Room-correction files: byte-for-byte round trip, the range notice that keeps the system
// range, and broken files refused with the record unchanged.
#include "data/side_files_room.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "data/tests/driver_file_fixture.h"
#include "records/room_store.h"
#include "store/global_store.h"

namespace kv::testing {
namespace {

class RoomFileTest : public FileModuleTest {
 protected:
  // A file of these bytes is refused with its message, and the record stays `before`.
  void ExpectRefused(const std::string& name, const void* bytes, size_t size,
                     const std::vector<uint8_t>& before) {
    const std::string path = PathOf(name);
    WriteBytes(path, bytes, size);
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(ReadRoomCorrectionFile(FrameWindow, path.c_str()), 0) << name;
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u) << name;
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "This File is NOT Recognized");
    EXPECT_TRUE(BytesOf(*RoomCorrection) == before) << name;
  }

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
  std::memset(RoomCorrection, 0, sizeof(RoomCorrectionRecord));
  EXPECT_EQ(ReadRoomCorrectionFile(FrameWindow, path.c_str()), 1);
  EXPECT_TRUE(BytesOf(*RoomCorrection) == saved);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

TEST_F(RoomFileTest, AnotherRangeIsReportedTheRecordLoadedAndTheRangeKept) {
  RoomCorrection->rangeCodes[0] = 0;
  RoomCorrection->rangeCodes[1] = 3;
  const std::string path = PathOf("other.cor");
  WriteBytes(path, RoomCorrection, sizeof(RoomCorrectionRecord));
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
  const std::vector<Case> cases = {{"short.cor", 30179, 2, 7},
                                   {"long.cor", 30181, 2, 7},
                                   {"empty.cor", 0, 2, 7},
                                   {"codes.cor", 30180, 12, 7},
                                   {"negative.cor", 30180, 2, -1}};
  const std::vector<uint8_t> before = BytesOf(*RoomCorrection);
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(c.size + 8, 0x5a);
    std::memcpy(bytes.data(), &c.start, 4);
    std::memcpy(bytes.data() + 4, &c.stop, 4);
    ExpectRefused(c.name, bytes.data(), c.size, before);
  }
  plat::ClearMessageBoxRecord();
  const std::string missing = PathOf("missing.cor");
  EXPECT_EQ(ReadRoomCorrectionFile(FrameWindow, missing.c_str()), 0);
  EXPECT_EQ(plat::ShownMessageBoxes().back().text, missing);
}

TEST_F(RoomFileTest, AValueThatIsNoNumberInAnyFloatFieldIsRefused) {
  struct Case {
    const char* name;
    size_t offset;
  };
  const Case cases[] = {{"left high-pass slope", 40},
                        {"right low-pass slope", 68},
                        {"left delay", 72},
                        {"right delay", 76},
                        {"left SPL", 80},
                        {"right EQ, last", 30076},
                        {"From:", 30100},
                        {"Roll-off:", 30108}};
  const std::vector<uint8_t> good = BytesOf(*RoomCorrection);
  for (const Case& c : cases)
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()}) {
      std::vector<uint8_t> bytes = good;
      std::memcpy(bytes.data() + c.offset, &bad, 4);
      ExpectRefused(std::string(c.name) + ".cor", bytes.data(), bytes.size(), good);
    }
  plat::ClearMessageBoxRecord();
}

TEST_F(RoomFileTest, ANewRecordSavesItsReservedWordsAsZeros) {
  InitRoomModelDefaults();
  const std::string path = PathOf("new.cor");
  EXPECT_EQ(WriteRoomCorrectionFile(FrameWindow, path.c_str()), 1);
  const std::vector<uint8_t> saved = ReadBytes(path);
  ASSERT_EQ(saved.size(), 30180u);
  for (size_t i = 30112; i < 30140; ++i) ASSERT_EQ(saved[i], 0) << i;
  for (size_t i = 30144; i < 30180; ++i) ASSERT_EQ(saved[i], 0) << i;
}

TEST_F(RoomFileTest, AFailedSaveIsNamedAndKeepsTheOldFile) {
  const std::string path = PathOf("keep.cor");
  WriteBytes(path, "old", 3);
  plat::SetFileFailureForTest(plat::FileStep::Flush);
  EXPECT_EQ(WriteRoomCorrectionFile(FrameWindow, path.c_str()), 0);
  EXPECT_EQ(plat::ShownMessageBoxes().back().text, path);
  EXPECT_EQ(ReadBytes(path).size(), 3u);
}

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
