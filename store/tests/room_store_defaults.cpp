// Room model store: the step code of every failing allocation, the start-up
// values of the FEM, DEL and room-correction records at their file offsets,
// and a clean release after a partial allocation.
#include "records/room_store.h"
#include "store/preferences.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "platform/testing/memory_checks.h"

namespace kv {
namespace {

class RoomStoreTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetRoomAllocationFailureForTest(0);
    FreeRoomModels(kRoomElementCapacity, kRoomNodeCapacityMax);
  }
};

TEST_F(RoomStoreTest, AllocatesEveryMatrixAtFullCapacityZeroed) {
  ASSERT_EQ(AllocateRoomModels(3000, 1350), 0);
  const RoomMatrixStore& m = RoomMatrices;
  EXPECT_EQ(m.rows, 1352);
  EXPECT_EQ(m.elements, 3000);
  for (float** matrix : {m.kMatrix, m.mMatrix, m.workMatrix, m.modeShapes}) {
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(matrix[0][0], 0.0f);
    EXPECT_EQ(matrix[1351][1351], 0.0f);
  }
  EXPECT_EQ(m.complexMatrix[1351][1351].re, 0.0f);
  EXPECT_EQ(m.elementCorners[2999][29], 0.0f);
  EXPECT_EQ(m.elementNodes[2999][7], 0);
  EXPECT_EQ(m.nodeCoordinates[1351][2], 0.0f);
  EXPECT_EQ(m.sourceVector[1351], 0.0f);
  EXPECT_EQ(m.complexSource[1351].im, 0.0f);
  EXPECT_EQ(m.complexResult[0].re, 0.0f);
  EXPECT_NE(FemModel, nullptr);
  EXPECT_NE(DelModel, nullptr);
  EXPECT_NE(RoomCorrection, nullptr);
}

TEST_F(RoomStoreTest, EachFailingAllocationReturnsItsStepCode) {
  // Attempts in allocation order: three records, then each matrix as one
  // pointer array plus its rows (n' = 1352 node rows, E = 3000 element rows).
  constexpr int32_t n = 1352, E = 3000;
  constexpr int32_t complexTable = 4;
  constexpr int32_t kTable = complexTable + 1 + n;
  constexpr int32_t mTable = kTable + 1 + n;
  constexpr int32_t cornersTable = mTable + 1 + n;
  constexpr int32_t coordsTable = cornersTable + 1 + E;
  constexpr int32_t workTable = coordsTable + 1 + n;
  constexpr int32_t shapesTable = workTable + 1 + n;
  constexpr int32_t nodesTable = shapesTable + 1 + n;
  constexpr int32_t source = nodesTable + 1 + E;
  struct Case {
    const char* what;
    int32_t attempt;
    int32_t code;
  };
  const Case cases[] = {
      {"FEM record", 1, 1},
      {"DEL record", 2, 1},
      {"room-correction record", 3, 1},
      {"complex matrix pointers", complexTable, 17},
      {"complex matrix first row", complexTable + 1, 18},
      {"complex matrix last row", complexTable + n, 18},
      {"K pointers", kTable, 1},
      {"K first row", kTable + 1, 2},
      {"M pointers", mTable, 3},
      {"M last row", mTable + n, 4},
      {"element corners pointers", cornersTable, 5},
      {"element corners row", cornersTable + E, 6},
      {"node coordinates pointers", coordsTable, 7},
      {"node coordinates row", coordsTable + 1, 8},
      {"work matrix pointers", workTable, 9},
      {"work matrix row", workTable + 1, 10},
      {"mode shapes pointers", shapesTable, 11},
      {"mode shapes row", shapesTable + 1, 12},
      {"element nodes pointers", nodesTable, 13},
      {"element nodes row", nodesTable + 1, 14},
      {"source vector", source, 18},
      {"complex source", source + 1, 20},
      {"complex result", source + 2, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetRoomAllocationFailureForTest(c.attempt);
    EXPECT_EQ(AllocateRoomModels(3000, 1350), c.code);
    SetRoomAllocationFailureForTest(0);
    EXPECT_EQ(FreeRoomModels(3000, 1350), 0);
  }
  SetRoomAllocationFailureForTest(source + 3);  // past the last block: nothing fails
  EXPECT_EQ(AllocateRoomModels(3000, 1350), 0);
}

TEST_F(RoomStoreTest, PartialAllocationKeepsWhatItTookAndReleasesIt) {
  SetRoomAllocationFailureForTest(4 + 1 + 1352 + 1);  // first row of K
  EXPECT_EQ(AllocateRoomModels(3000, 1350), 2);
  EXPECT_NE(FemModel, nullptr);
  EXPECT_NE(RoomMatrices.complexMatrix, nullptr);
  EXPECT_NE(RoomMatrices.kMatrix, nullptr);
  EXPECT_EQ(RoomMatrices.mMatrix, nullptr);
  EXPECT_EQ(RoomMatrices.complexResult, nullptr);
  FreeRoomModels(3000, 1350);
  EXPECT_EQ(FemModel, nullptr);
  EXPECT_EQ(RoomMatrices.kMatrix, nullptr);
  EXPECT_EQ(FreeRoomModels(3000, 1350), 0);  // a second release does nothing
}

// A second start takes the released blocks again: every value written into
// the first reads zero, every row is still followed by its guard, and under
// the address sanitiser a stale pointer into a released block is caught.
TEST_F(RoomStoreTest, ASecondStoreReadsZeroAndKeepsEveryRowGuarded) {
  ASSERT_EQ(AllocateRoomModels(3000, 1350), 0);
  RoomMatrixStore& m = RoomMatrices;
  const int32_t n = m.rows;
  struct Row {
    const char* what;
    void* first;  // the first row
    void* last;   // the last row
    size_t bytes; // of a row
  };
  auto rows = [&m, n] {
    return std::vector<Row>{
        {"complex", m.complexMatrix[0], m.complexMatrix[n - 1], sizeof(ComplexPair) * size_t(n)},
        {"K", m.kMatrix[0], m.kMatrix[n - 1], sizeof(float) * size_t(n)},
        {"M", m.mMatrix[0], m.mMatrix[n - 1], sizeof(float) * size_t(n)},
        {"corners", m.elementCorners[0], m.elementCorners[2999], sizeof(float) * 30},
        {"coordinates", m.nodeCoordinates[0], m.nodeCoordinates[n - 1], sizeof(float) * 3},
        {"work", m.workMatrix[0], m.workMatrix[n - 1], sizeof(float) * size_t(n)},
        {"shapes", m.modeShapes[0], m.modeShapes[n - 1], sizeof(float) * size_t(n)},
        {"element nodes", m.elementNodes[0], m.elementNodes[2999], sizeof(int32_t) * 8},
    };
  };
  for (const Row& r : rows()) {
    std::memset(r.first, 0x7F, r.bytes);
    std::memset(r.last, 0x7F, r.bytes);
  }
  m.sourceVector[n - 1] = 3.0f;
  m.complexResult[n - 1].im = 4.0f;
  std::memset(FemModel, 0x41, sizeof(FemModelRecord));
  std::memset(DelModel, 0x42, sizeof(DelModelRecord));
  std::memset(RoomCorrection, 0x43, sizeof(RoomCorrectionRecord));
  const void* oldFem = FemModel;
  const void* oldFirstK = m.kMatrix[0];
  FreeRoomModels(3000, 1350);
  if (plat::testing::kAddressSanitizer) {
    EXPECT_TRUE(plat::testing::Poisoned(oldFem));
    EXPECT_TRUE(plat::testing::Poisoned(oldFirstK));
  }

  ASSERT_EQ(AllocateRoomModels(3000, 1350), 0);
  ASSERT_EQ(m.rows, n);
  for (const Row& r : rows()) {
    SCOPED_TRACE(r.what);
    for (const void* row : {r.first, r.last}) {
      const auto* bytes = static_cast<const unsigned char*>(row);
      EXPECT_EQ(plat::testing::NonZeroBytes(bytes, r.bytes), 0u);
      EXPECT_FALSE(plat::testing::Poisoned(bytes));
      EXPECT_FALSE(plat::testing::Poisoned(bytes + r.bytes - 1));
      if (plat::testing::kAddressSanitizer) {
        EXPECT_TRUE(plat::testing::Poisoned(bytes + r.bytes));  // running off the row is caught
      }
    }
  }
  EXPECT_EQ(m.sourceVector[n - 1], 0.0f);
  EXPECT_EQ(m.complexResult[n - 1].im, 0.0f);
  for (const auto& [record, bytes] : {std::pair<const void*, size_t>{FemModel, sizeof(FemModelRecord)},
                                      {DelModel, sizeof(DelModelRecord)},
                                      {RoomCorrection, sizeof(RoomCorrectionRecord)}}) {
    const auto* p = static_cast<const unsigned char*>(record);
    EXPECT_EQ(plat::testing::NonZeroBytes(p, bytes), 0u) << bytes;
    if (plat::testing::kAddressSanitizer) {
      EXPECT_TRUE(plat::testing::Poisoned(p + bytes)) << bytes;
      EXPECT_TRUE(plat::testing::Poisoned(p - 1)) << bytes;
    }
  }
}

const char* Text(const void* record, size_t offset) {
  return reinterpret_cast<const char*>(record) + offset;
}
int32_t IntAt(const void* record, size_t offset) {
  int32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(record) + offset, 4);
  return v;
}
float FloatAt(const void* record, size_t offset) {
  float v;
  std::memcpy(&v, static_cast<const uint8_t*>(record) + offset, 4);
  return v;
}

TEST_F(RoomStoreTest, FemRecordStartUpValues) {
  ASSERT_EQ(AllocateRoomModels(3000, 1350), 0);
  std::memset(FemModel, 0x55, sizeof(FemModelRecord));
  ASSERT_EQ(InitRoomModelDefaults(2, 7), 0);
  const FemModelRecord* f = FemModel;
  for (size_t off = 0; off < 173092; off += 4) ASSERT_EQ(IntAt(f, off), 9999) << off;
  struct TextAt {
    size_t offset;
    const char* text;
  };
  const TextAt texts[] = {
      {173092, "0.50"},
      {173103, "0.55"},
      {173114, "0.25"},
      {173125, "20.91"},
      {173136, "0"},
      {173147, "*"},
      {173224, "*"},
      {173235, "2"},
      {173246, "2"},
      {173257, "0"},
      {173268, "0"},
      {321176, "0.00"},
      {176356, "***"},
      {176356 + 40 * 99, "***"},
      {294176, "0     0.001"},
      {294176 + 20 * 1349, "1349  0.001"},
      {294176 + 20 * 42, "42    0.001"},
  };
  for (const TextAt& t : texts) EXPECT_STREQ(Text(f, t.offset), t.text) << t.offset;
  struct IntValue {
    size_t offset;
    int32_t value;
  };
  const IntValue ints[] = {{173280, 0}, {173284, 0}, {173288, 0}, {173292, 1},
                           {173304, 0}, {173308, 0}, {173312, 0}, {173316, 0},
                           {173320, 0}, {321236, 0}, {321272, 0}};
  for (const IntValue& v : ints) EXPECT_EQ(IntAt(f, v.offset), v.value) << v.offset;
  EXPECT_EQ(FloatAt(f, 173296), 1.0e-8f);
  EXPECT_EQ(FloatAt(f, 173300), 0.0f);
  for (int i = 0; i < 758; ++i) ASSERT_EQ(f->responseCurve[i], 0.0f);
  for (int i = 0; i < 1355; ++i) ASSERT_EQ(f->nodeValues[i], -999.0f);
  EXPECT_EQ(f->savedShapes[19][1354], 0.0f);
  EXPECT_EQ(f->speakerDelays[9], 0.0f);
}

TEST_F(RoomStoreTest, DelRecordStartUpValues) {
  ASSERT_EQ(AllocateRoomModels(3000, 1350), 0);
  ASSERT_EQ(InitRoomModelDefaults(2, 7), 0);
  const DelModelRecord* d = DelModel;
  struct TextAt {
    size_t offset;
    const char* text;
  };
  const TextAt texts[] = {
      {1028, "0.20"},
      {1039, "0.25"},
      {1050, "0.55"},
      {1061, "0"},
      {1072, "*"},
      {1149, "*"},
      {4232, "***"},
      {4232 + 40 * 99, "***"},
      {242052, "0     0.001"},
      {242052 + 20 * 1349, "1349  0.001"},
      {269052, "0"},
  };
  for (const TextAt& t : texts) EXPECT_STREQ(Text(d, t.offset), t.text) << t.offset;
  struct IntValue {
    size_t offset;
    int32_t value;
  };
  const IntValue ints[] = {{1024, 0}, {1160, 0}, {1164, 0}, {1168, 0}, {1172, 0},
                           {1176, 1}, {1188, 2}, {1192, 0}, {1196, 0}};
  for (const IntValue& v : ints) EXPECT_EQ(IntAt(d, v.offset), v.value) << v.offset;
  EXPECT_EQ(FloatAt(d, 1180), 0.0f);
  EXPECT_EQ(FloatAt(d, 1184), 0.0f);
  for (int i = 0; i < 1355; ++i) ASSERT_EQ(d->nodeValues[i], -999.0f);
  EXPECT_EQ(d->floorTriangles[2499][5], 0.0f);
  EXPECT_EQ(d->wedgeNodes[2499][5], 0.0f);
}

TEST_F(RoomStoreTest, RoomCorrectionRecordStartUpValues) {
  ASSERT_EQ(AllocateRoomModels(3000, 1350), 0);
  ASSERT_EQ(InitRoomModelDefaults(3, 5), 0);
  const RoomCorrectionRecord& c = *RoomCorrection;
  struct IntField {
    const char* name;
    int32_t value;
    int32_t want;
  };
  const IntField ints[] = {
      {"start code", c.rangeCodes[0], 3},
      {"stop code", c.rangeCodes[1], 5},
      {"Channel SPL", c.plotSpl, 1},
      {"Channel HBT SPL", c.plotHbtSpl, 1},
      {"Channel HBT Phase", c.plotHbtPhase, 0},
      {"Channel EQ", c.plotEq, 0},
      {"Eqalized Channel", c.plotEqualized, 0},
      {"Left Ch", c.leftChannel, 1},
      {"Right Ch", c.rightChannel, 0},
      {"MLS on Both Ch", c.bothChannels, 0},
      {"Run EQ", c.runEq, 1},
  };
  for (const IntField& f : ints) EXPECT_EQ(f.value, f.want) << f.name;
  struct FloatField {
    const char* name;
    float value;
    float want;
  };
  const FloatField floats[] = {
      {"left high-pass slope", c.tails[kRoomLeft].highPassSlope, 0.0f},
      {"left high-pass Hz", c.tails[kRoomLeft].highPassHz, 50.0f},
      {"left low-pass Hz", c.tails[kRoomLeft].lowPassHz, 9000.0f},
      {"left low-pass slope", c.tails[kRoomLeft].lowPassSlope, -3.0f},
      {"right high-pass slope", c.tails[kRoomRight].highPassSlope, 0.0f},
      {"right high-pass Hz", c.tails[kRoomRight].highPassHz, 500.0f},
      {"right low-pass Hz", c.tails[kRoomRight].lowPassHz, 15000.0f},
      {"right low-pass slope", c.tails[kRoomRight].lowPassSlope, -6.0f},
      {"left delay", c.delayMs[kRoomLeft], 0.0f},
      {"right delay", c.delayMs[kRoomRight], 0.0f},
      {"From:", c.rollOffFromHz, 100.0f},
      {"To:", c.rollOffToHz, 10000.0f},
      {"Roll-off:", c.rollOffDbPerDecade, 2.0f},
  };
  for (const FloatField& f : floats) EXPECT_EQ(f.value, f.want) << f.name;
  // Levels 0 dB, responses and EQs 1 + 0j, in both channels at every point.
  const float blockDefaults[kRoomChannelBlocks] = {0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
  for (int32_t side : {kRoomLeft, kRoomRight})
    for (int32_t b = 0; b < kRoomChannelBlocks; ++b)
      for (int32_t i = 0; i < kRoomCurvePoints; ++i)
        ASSERT_EQ(c.Block(side, RoomBlock(b))[i], blockDefaults[b]) << side << " " << b << " " << i;
  EXPECT_STREQ(c.text, "0.0");
  for (int32_t w : c.reserved30112) EXPECT_EQ(w, 0);
  for (int32_t w : c.reserved30144) EXPECT_EQ(w, 0);
}

TEST_F(RoomStoreTest, ShellDefaultsTakeTheSystemRangeCodesInForce) {
  ASSERT_EQ(AllocateRoomModels(3000, 1350), 0);
  FrequencyRangeCodes[0] = 4;
  FrequencyRangeCodes[1] = 6;
  ASSERT_EQ(InitRoomModelDefaults(), 0);
  EXPECT_EQ(RoomCorrection->rangeCodes[0], 4);
  EXPECT_EQ(RoomCorrection->rangeCodes[1], 6);
  InitPreferenceWorkingValues();
}

TEST_F(RoomStoreTest, DefaultsWithoutRecordsDoNothing) {
  EXPECT_EQ(InitRoomModelDefaults(2, 7), 0);
  EXPECT_EQ(FemModel, nullptr);
}

}  // namespace
}  // namespace kv
