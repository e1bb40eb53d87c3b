// Project record defaults and the default baffle outline, read back at the byte offsets of
// the project file format.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "records/project_record.h"

namespace kv {
namespace {

// Views a record as raw bytes, so offsets count from the record's first byte. The readers below
// build on it and none checks bounds: the caller must keep offset plus size inside the record.
template <typename R>
const uint8_t* BytesOf(const R& r) {
  return reinterpret_cast<const uint8_t*>(&r);
}
// Copies four bytes out instead of casting the pointer, so the read is well defined whatever type
// the record declares at that offset. The result is in the machine's own byte order.
template <typename R>
int32_t IntAt(const R& r, size_t offset) {
  int32_t v;
  std::memcpy(&v, BytesOf(r) + offset, 4);
  return v;
}
// Same byte copy as IntAt, read as a float. Nothing tells the two apart at run time: asking for
// the wrong type gives a wrong number, not an error.
template <typename R>
float FloatAt(const R& r, size_t offset) {
  float v;
  std::memcpy(&v, BytesOf(r) + offset, 4);
  return v;
}
// Reads up to the first zero byte or `width` bytes, whichever comes first, so a field filled to
// its last byte without a terminator cannot run into its neighbour. Bytes after the terminator are
// not part of the result and so are not compared.
template <typename R>
std::string TextAt(const R& r, size_t offset, size_t width) {
  const char* p = reinterpret_cast<const char*>(BytesOf(r) + offset);
  return std::string(p, strnlen(p, width));
}

// Fill for the record before the defaults go in. It is not zero, so a zero the defaults wrote can
// be told from a field they left alone: an untouched word reads as -1515870811, which no table
// here expects.
constexpr uint8_t kProjectGarbage = 0xA5;
constexpr size_t kSchematic = 21552;
// Entries of 60 bytes. The tables look at entries 0 and 255; one past the last is 2101308 + 60 *
// 256 = 2116668, which the word table checks as the next field.
constexpr size_t kProjectElements = 2101308;
// The image takes 1844 bytes, so it ends at 2273644 + 1844 = 2275488, where the turntable data
// starts.
constexpr size_t kBaffle = 2273644;
constexpr size_t kSettingsRows = 2121048;

// The working baffle after allocation and SetDefaultBaffleOutline.
std::unique_ptr<BaffleImage> DefaultWorkingBaffle() {
  auto b = std::make_unique<BaffleImage>();
  std::memset(b.get(), 0, sizeof(BaffleImage));
  std::strcpy(b->text_1672, "1.0");  // written when the record is allocated
  SetDefaultBaffleOutline(*b);
  return b;
}

// Runs the defaults once per test over a record full of garbage bytes and keeps the outcome for
// the test to read. Both records live on the heap because a project record is over 3.6 million
// bytes, too much for many stacks.
class ProjectDefaults : public ::testing::Test {
 protected:
  void SetUp() override {
    baffle_ = DefaultWorkingBaffle();
    record_ = std::make_unique<ProjectRecord>();
    // Has to come before the defaults: the tests on unwritten bytes look for this fill, and the
    // text tests depend on it having no zero byte, so that a missing terminator shows up as a
    // longer text.
    std::memset(record_.get(), kProjectGarbage, sizeof(ProjectRecord));
    ProjectDefaultSources w;
    // Only a borrowed pointer; the fixture keeps ownership of the baffle.
    w.baffle = baffle_.get();
    result_ = SetDefaultProjectRecord(*record_, w, data_state_);
  }
  const ProjectRecord& R() const { return *record_; }
  std::unique_ptr<BaffleImage> baffle_;
  std::unique_ptr<ProjectRecord> record_;
  // Starts at neither 0 nor 2, and the result below starts at -1, so the expected 2 and 0 can only
  // come from the call.
  int32_t data_state_ = 3;
  int32_t result_ = -1;
};

TEST_F(ProjectDefaults, ReturnsZeroAndMarksTheDataAsComingFromAProject) {
  EXPECT_EQ(result_, 0);
  EXPECT_EQ(data_state_, 2);
}

// `width` limits how far TextAt reads; it is not the length of the expected text.
struct TextRow {
  size_t offset;
  size_t width;
  const char* text;
};

// Repeated fields are checked at chosen entries, often first and last, from their stride: twenty
// 11-byte texts from 2117720 end with the one at 2117720 + 11 * 19. An expected empty text means
// the defaults put a zero in its first byte, since the garbage fill holds none.
TEST_F(ProjectDefaults, TextsAtTheirOffsets) {
  const TextRow cases[] = {
      // The ten path texts are empty.
      {0, 2048, ""},
      {2048, 2048, ""},
      {4096, 2048, ""},
      {6144, 2048, ""},
      {8192, 2048, ""},
      {10240, 2048, ""},
      {12288, 2048, ""},
      {14336, 2048, ""},
      {16384, 2048, ""},
      {18432, 2048, ""},
      {20504, 11, "1700.0"},
      {20528, 1024, "**********"},
      {2117720, 11, "*"},
      {2117720 + 11 * 19, 11, "*"},
      {2118052, 20, "0.0"},
      {2118152, 11, "4500.0"},
      {2118174, 11, "20.0"},
      {2118262, 11, "4.0"},
      {2118284, 12, "100.0"},
      {2118304, 12, "500.0"},
      {2118324, 12, "2500.0"},
      {2118384, 11, "6.0"},
      {2118484, 11, "4500.0"},
      {2118506, 11, "100.0"},
      {2118594, 11, "4.15"},
      {2118616, 12, "380.0"},
      {2118636, 12, "2400.0"},
      {2118656, 12, "8400.0"},
      {2118716, 11, "400.0"},
      {2118738, 11, "-90.0"},
      {2118749, 11, "1"},
      {2118760, 11, "2"},
      {2118784, 20, "0.0"},
      {2118900, 11, "0.000"},
      {2118955, 11, "0.000"},
      {2118966, 11, "1.000"},
      {2118977, 11, "0.00"},
      {2119032, 11, "0.00"},
      {2119043, 11, "1000.0"},
      {2119109, 11, "0.333"},
      {2119120, 11, "20000.0"},
      {2119142, 11, "8.0"},
      {2119175, 11, "30.0"},
      {2119208, 11, "30000.0"},
      {2119241, 23, "0.00"},
      {2119344, 11, "1000"},
      {2119355, 11, "2000"},
      {2119366, 11, "1"},
      {2119377, 11, "0"},
      {2119344 + 11 * 19, 11, "0"},
      {2119568, 11, "1.50"},
      {2119579, 11, "2.30"},
      {2119590, 11, "1.80"},
      {2119628, 11, "0.90"},
      {2119644, 11, "90"},
      {2119655, 11, "5"},
      {2119666, 11, "1.0"},  // impulse duration, as the working scales start
      {2119677, 11, "10"},
      {2119710, 11, "1"},  // group delay: 0 ms per division would divide by zero
      {2119765, 11, "50"},
      {2119776, 11, "0.2"},
      {2119787, 11, "60.00"},
      {2119820, 11, "100.00"},
      {2119831, 11, "1.0"},
      {2119842, 22, "0.0"},
      {2119960, 12, "80 %"},
      {2119980, 11, "200"},
      {2119991, 11, "200"},
      {2120002, 11, "65536"},
      {2120013, 23, "0.00"},
      {2120116, 11, "5.0"},
      {2120182, 11, "10.0"},
      {2120193, 11, "*"},
      {2120204, 11, "*"},
      {2120215, 21, "0.0"},
      // Measurement settings block.
      {2120316, 11, "1000.0"},
      {2120327, 11, "400.0"},
      {2120338, 14, "2.0"},
      {2120372, 11, "180.0"},
      {2120394, 11, "6.10"},
      {2120504, 11, "0.0"},
      {2120515, 21, "0.0"},
      {2120640, 11, "30000"},
      {2120651, 11, "0.0"},
      {2120662, 22, "0.0"},
      // Settings rows: hand-placed from 2,121,048, 4 bytes per int and 32 per text.
      {2121056, 32, "50"},
      {2121100, 32, "1000"},
      {2121132, 32, "0.0"},
      {2121164, 32, "0"},
      {2121208, 32, "100"},
      {2121280, 32, "500"},
      {2121356, 32, "200"},
      {2121428, 32, "2000"},
      {2121504, 32, "1000"},
      {2121576, 32, "10000"},
      {2121652, 32, "1000"},
      {2121748, 32, "500"},
      {2121780, 32, "2.0"},
      {2121812, 32, "0"},
      {2121848, 32, "0"},
      {2121880, 32, "100"},
      {2121916, 32, "0"},
      {2121948, 32, "1000"},
      // Placements.
      {3673344, 20, "Driver"},
      {3673344 + 44 * 19, 20, "Driver"},
  };
  for (const TextRow& c : cases) {
    EXPECT_EQ(TextAt(R(), c.offset, c.width), c.text) << "offset " << c.offset;
  }
  // The notes end right after the ten asterisks.
  EXPECT_EQ(BytesOf(R())[20538], 0);
}

struct IntRow {
  size_t offset;
  int32_t value;
};

// The settings rows mix words and texts, so their offsets follow from adding sizes: 3 at 2121048,
// 1 at 2121052, a 32-byte text at 2121056, then the next row's 2 at 2121056 + 32 = 2121088. A size
// changed in one row moves every row after it.
TEST_F(ProjectDefaults, WordsAtTheirOffsets) {
  const IntRow cases[] = {
      {20480, 90},
      {20484, 90},
      {20488, 1000},
      {kSchematic, 0},
      {kSchematic + 4, 0},
      {kSchematic + 8, 0},
      {1572924, 0},
      {1577020, 0},
      {2116668, 0},
      {kProjectElements + 16, 0},
      {kProjectElements + 20, -1},
      {kProjectElements + 24, -1},
      {kProjectElements + 40, 0},
      {kProjectElements + 60 * 255 + 20, -1},
      {kProjectElements + 60 * 255 + 24, -1},
      {2117692, 0},
      {2117708, 0},
      {2117712, 3},
      {2117716, 1},
      {2118112, 0},
      {2118120, 0},
      {2118124, 0},
      {2118276, 2},
      {2118280, 3},
      {2118404, 0},
      {2118804, 0},
      {2118884, 0},
      {2118888, 1},
      {2118892, 1},
      {2118896, 1},
      {2119264, 0},
      {2119564, 0},
      {2119604, 1},
      {2119608, 1},
      {2119612, 1},
      {2119616, 150},
      {2119620, 230},
      {2119624, 1},
      {2119640, 1},
      {2119800, 1},
      {2119804, 1},
      {2119808, 1},
      {2119864, 0},
      {2119944, 2},
      {2119948, 7},
      {2119952, 1},
      {2119956, 2},
      {2120036, 0},
      {2120248, 0},
      // Measurement settings block: pairs (10, 50000), trailing switches 1, 0, 0, 1.
      {2120576, 10},
      {2120580, 50000},
      {2120612, 50000},
      {2120684, 0},
      {2120724, 1},
      {2120728, 0},
      {2120732, 0},
      {2120736, 1},
      {2120760, 0},
      // Settings rows.
      {2121048, 3},
      {2121052, 1},
      {2121088, 2},
      {2121092, 3},
      {2121096, 1},
      {2121196, 3},
      {2121200, 3},
      {2121204, 1},
      {2121272, 3},
      {2121276, 3},
      {2121640, 2},
      {2121644, 3},
      {2121648, 1},
      {2121844, 6},
      {2121912, 6},
      {2121980, 0},
      // The block of 26 words.
      {2121992, 5},
      {2121996, 4},
      {2122000, 5},
      {2122004, 0},
      {2122008, 5},
      {2122012, 0},
      {2122024, 0},
      {2122028, 0},
      {2122088, 0},
      {2122092, 0},
      {2122096, 0},
      {2122160, 0},
      {2243284, 0},
      {2273604, 0},
      {3673244, 0},
      {3673252, 0},
  };
  for (const IntRow& c : cases) EXPECT_EQ(IntAt(R(), c.offset), c.value) << "offset " << c.offset;
}

struct FloatRow {
  size_t offset;
  float value;
};

// Compares floats exactly, which works because the defaults are stored constants, not computed
// results. The strides can be checked by hand: a polar row is 757 words or 3028 bytes, so forty
// rows from 2122164 end at 2243284, a word the table above reads. In the turntable data, 75 rows
// of 758 complex points at 8 bytes take 454800 bytes, leading from 2275488 to the levels at
// 2730288.
TEST_F(ProjectDefaults, FloatsAtTheirOffsets) {
  // First of 256 value records of 6060 bytes each; 21564 + 6060 * 256 = 1572924, which the word
  // table checks as the next field.
  constexpr size_t kValues = 21564;
  const FloatRow cases[] = {
      {kValues, 1.0f},
      {kValues + 4, 10.0f},
      {kValues + 8, 0.1f},
      {kValues + 12, 3.0f},
      {kValues + 40, 8.0f},
      {kValues + 48, 1.0f},
      {kValues + 52, 0.0f},
      {kValues + 56, 0.0f},
      {kValues + 60, 0.0f},
      // The vertical polar rows inside the value records start at zero in a project.
      {kValues + 6060 * 16 + 56, 0.0f},
      {kValues + 6060 * 34 + 60, 0.0f},
      {kValues + 6060 * 255 + 6056, 0.0f},
      {kValues + 6060 * 255, 1.0f},
      {2118072, 45.0f},
      {2118108, 45.0f},
      {2120236, 50.0f},
      {2120240, 80.0f},
      {2120244, 40.0f},
      {2120536, 12.0f},
      {2120572, 12.0f},
      {2122016, 2000.0f},
      {2122020, 99.0f},
      {2122032, 50.0f},
      {2122036, 500.0f},
      {2122048, 2000.0f},
      {2122052, 200.0f},
      {2122064, 2000.0f},
      {2122068, 1000.0f},
      {2122080, 5000.0f},
      {2122084, 1000.0f},
      // Polar rows: 750 values then 7 words.
      {2122164, -150.0f},
      {2122164 + 4 * 749, -150.0f},
      {2122164 + 4 * 750, 0.0f},
      {2122164 + 4 * 756, 0.0f},
      {2122164 + 3028 * 39 + 4 * 749, -150.0f},
      {2122164 + 3028 * 39 + 4 * 756, 0.0f},
      {2243324, 1e-16f},
      {2243324 + 3028 * 9 + 4 * 749, 1e-16f},
      {2243324 + 3028 * 9 + 4 * 750, 0.0f},
      // Turntable data.
      {2275488, 1e-6f},
      {2275492, 0.0f},
      {2730288, 0.0f},
      {2957688, 1e-6f},
      {3412488, 0.0f},
      {3639888, -50.0f},
      {3639888 + 4 * (11 * 758 - 1), -50.0f},
      // Placements: offset word, X, Y, Z and the last two words.
      {3673364, 0.0f},
      {3673368, 1000.0f},
      {3673372, 1150.0f},
      {3673376, 0.0f},
      {3673380, 0.0f},
      {3673384, 0.0f},
      {3673344 + 44 * 19 + 24, 1000.0f},
      {3673344 + 44 * 19 + 28, 1150.0f},
  };
  for (const FloatRow& c : cases) {
    EXPECT_EQ(FloatAt(R(), c.offset), c.value) << "offset " << c.offset;
  }
}

// The defaults write single fields, not the whole record, so a caller who needs the other bytes
// clear must clear them beforehand. Some ranges are the tails of texts: an empty path writes only
// byte 0 and leaves 1 to 2047. Others are gaps before a word: the 11-byte text at 20504 ends at
// 20515 and the next word starts at 20516.
TEST_F(ProjectDefaults, UnwrittenFieldsKeepTheirBytes) {
  // Half open: `end` is the first byte no longer checked.
  struct Range {
    size_t first;
    size_t end;
  };
  const Range kept[] = {
      {1, 2048},          {20515, 20516},
      {2117940, 2117964}, {2118004, 2118008},
      {2118048, 2118052}, {2118273, 2118276},
      {2118344, 2118384}, {2118395, 2118404},
      {2118605, 2118608}, {2118608, 2118616},  // target choices
      {2118676, 2118716}, {2118771, 2118772},
      {2119601, 2119604}, {2119639, 2119640},
      {2119798, 2119800}, {2119812, 2119820},  // the last two plot mode words
      {2120084, 2120116}, {2120816, 2120824},
      {2121040, 2121048}, {kBaffle + 1536, kBaffle + 1540},  // image word 1536
      {3673240, 3673244}, {3673256, 3673344},
  };
  for (const Range& r : kept) {
    for (size_t b = r.first; b < r.end; ++b) {
      // ASSERT stops at the first changed byte; one wrong range could otherwise report thousands
      // of failures.
      ASSERT_EQ(BytesOf(R())[b], kProjectGarbage) << "byte " << b;
    }
  }
}

// The working record holds its node count at 1536, but the project's image gets it at 1540, and
// its word 1536 is among the kept bytes tested above. Code that reads a count must know which of
// the two layouts it has.
TEST_F(ProjectDefaults, BaffleImageIsTheWorkingOutlineWithItsNodeCountAt1540) {
  const IntRow ints[] = {
      {kBaffle + 1540, 4},  // node count, where the pack puts it
      {kBaffle + 1556, 1}, {kBaffle + 1620, 1}, {kBaffle + 1708, 2}, {kBaffle + 1716, 1},
      {kBaffle + 1720, 8}, {kBaffle + 1764, 0}, {kBaffle + 1840, 0},
  };
  for (const IntRow& c : ints) EXPECT_EQ(IntAt(R(), c.offset), c.value) << "offset " << c.offset;
  const FloatRow floats[] = {
      {kBaffle + 24, 50.0f},   {kBaffle + 52, 80.0f},   {kBaffle + 72, 0.0f},
      {kBaffle + 76, 80.0f},   {kBaffle + 1544, 25.0f}, {kBaffle + 1548, 30.0f},
      {kBaffle + 1608, 25.0f}, {kBaffle + 1612, 55.0f},
  };
  for (const FloatRow& c : floats) {
    EXPECT_EQ(FloatAt(R(), c.offset), c.value) << "offset " << c.offset;
  }
  EXPECT_EQ(TextAt(R(), kBaffle + 1672, 11), "1.0");
  EXPECT_EQ(TextAt(R(), kBaffle + 1724, 20), "1");
}

// With no baffle among the sources, none of the image's 1844 bytes is written, not even to zero.
// They hold whatever the record had before the call.
TEST(ProjectDefaultsWithoutBaffle, LeavesTheBaffleImageAlone) {
  auto r = std::make_unique<ProjectRecord>();
  std::memset(r.get(), kProjectGarbage, sizeof(ProjectRecord));
  int32_t state = 0;
  SetDefaultProjectRecord(*r, ProjectDefaultSources{}, state);
  for (size_t b = kBaffle; b < kBaffle + 1844; ++b) ASSERT_EQ(BytesOf(*r)[b], kProjectGarbage) << b;
}

// Sets sources to values other than the plain defaults and looks for them at their file offsets.
// The four range codes 0, 5, 3, 1 replace the 2, 7, 1, 2 that the word table finds at 2119944 to
// 2119956.
TEST(ProjectDefaultSourcesTest, WorkingValuesAreCopiedIntoTheRecord) {
  ProjectDefaultSources w;
  w.reference_distance_mode = 2;
  w.piston_source = 1;
  w.system_plot_setting = 7;
  w.front_view_zoom = 120;
  w.front_view_angle_1 = 45;
  w.front_view_angle_2 = 135;
  w.slot_driver_kinds[9] = 6;
  w.slot_on_flags[0] = 1;
  w.crossover_ripple_values[0][0] = 1.5f;
  // Each ripple row is a 12-byte text followed by two floats, 20 bytes in all. Row 2 has its text
  // at 2118656, so its second float is at 2118656 + 12 + 4 = 2118672.
  w.system_ripple_values[2][1] = -3.0f;
  w.optimizer_switches[2] = 4;
  const int32_t codes[4] = {0, 5, 3, 1};
  std::memcpy(w.range_codes, codes, sizeof codes);
  w.report_scale = 90;
  w.orientation = 1;
  w.printout_scale_rows[1] = 3;
  w.measurement_selections_a[1] = 5;  // a SampleRateIndex
  w.measurement_selections_b[2] = 2;
  w.digital_filter_selections[0] = 11;
  // The last of 54 words: 2120824 + 4 * 53 = 2121036, right before the kept bytes that start at
  // 2121040.
  w.digital_equalizer_selections[53] = 13;

  auto r = std::make_unique<ProjectRecord>();
  int32_t state = 0;
  SetDefaultProjectRecord(*r, w, state);
  const IntRow ints[] = {
      {20492, 2},   {20496, 1},        {20500, 7},         {20516, 120},  {20520, 45},
      {20524, 135}, {2117964 + 36, 6}, {2118008, 1},       {2118780, 4},  {2119944, 0},
      {2119948, 5}, {2119952, 3},      {2119956, 1},       {2119972, 90}, {2119976, 1},
      {2120080, 3}, {2120316 + 40, 5}, {2120316 + 320, 2}, {2120764, 11}, {2120824 + 4 * 53, 13},
  };
  for (const IntRow& c : ints) EXPECT_EQ(IntAt(*r, c.offset), c.value) << "offset " << c.offset;
  EXPECT_EQ(FloatAt(*r, 2118296), 1.5f);
  EXPECT_EQ(FloatAt(*r, 2118672), -3.0f);
}

// The defaults depend on their sources alone, not on the slot or an earlier call.
TEST(ProjectSlots, TheThreeSlotsGetTheSameDefaults) {
  auto baffle = DefaultWorkingBaffle();
  ProjectDefaultSources w;
  w.baffle = baffle.get();
  std::unique_ptr<ProjectRecord> slots[kProjectSlotCount];
  for (auto& s : slots) {
    // No garbage fill here: make_unique value-initializes the record, so bytes the defaults skip
    // start out alike in the three slots and the comparison can span whole records.
    s = std::make_unique<ProjectRecord>();
    int32_t state = 0;
    ASSERT_EQ(SetDefaultProjectRecord(*s, w, state), 0);
    ASSERT_EQ(state, 2);
  }
  EXPECT_EQ(std::memcmp(slots[0].get(), slots[1].get(), sizeof(ProjectRecord)), 0);
  EXPECT_EQ(std::memcmp(slots[0].get(), slots[2].get(), sizeof(ProjectRecord)), 0);
}

// Paths lie 2048 bytes apart, so offset 8192 is path 4 and 18432 is path 9. The pointer function
// and the offset table are two routes to the same field and must be changed together.
TEST(ProjectSlots, DriverPathsByKind) {
  auto r = std::make_unique<ProjectRecord>();
  const struct {
    int32_t slot;
    size_t offset;
  } cases[] = {{kDriverSlotWoofer, 2048},
               {kDriverSlotUpperBass, 4096},
               {kDriverSlotMidrange, 8192},
               {kDriverSlotTweeter, 14336},
               {kDriverSlotSuperTweeter, 18432}};
  for (const auto& c : cases) {
    EXPECT_EQ(reinterpret_cast<uint8_t*>(ProjectDriverPath(*r, c.slot)) - BytesOf(*r),
              static_cast<ptrdiff_t>(c.offset));
    EXPECT_EQ(kProjectDriverPathOffsets[c.slot], static_cast<int64_t>(c.offset));
  }
  // The default slot has no path of its own, so callers have to test for null before they use the
  // pointer.
  EXPECT_EQ(ProjectDriverPath(*r, kDriverSlotDefault), nullptr);
  EXPECT_EQ(kProjectFileLegacySize, 2276368);
}

// Starts from a record with leftovers, to separate what the outline resets from what it leaves.
// The corners run (0, 0), (50, 0), (50, 80), (0, 80), at 24 bytes per node, with the count 4 at
// 1536.
TEST(BaffleOutline, DefaultIsTheClosedFiftyByEightyRectangle) {
  auto b = std::make_unique<BaffleImage>();
  std::memset(b.get(), 0, sizeof(BaffleImage));
  std::strcpy(b->text_1672, "1.0");
  // Reads back unchanged as 7 at offset 8, and the 9 below at 63 * 24 + 20 = 1532: the reset goes
  // through the nodes by coordinate and must not become one block clear.
  b->nodes[0].word2 = 7.0f;  // words 2 and 5 of a node are not the outline's
  b->nodes[63].word5 = 9.0f;
  // Node 10 starts at 10 * 24 = 240, which has to read 0 afterwards although only four nodes are
  // in use.
  b->nodes[10].x = 33.0f;  // a node beyond the rectangle from an earlier outline
  // Points are 16 bytes each from 1544, so this one is at 1576 and is expected back at 0.
  b->points[2].x = 12.0f;  // DR3 from an earlier layout
  b->words[5] = 99;
  SetDefaultBaffleOutline(*b);

  const FloatRow floats[] = {
      {0, 0.0f},     {4, 0.0f},     {24, 50.0f},  {28, 0.0f},   {48, 50.0f},  {52, 80.0f},
      {72, 0.0f},    {76, 80.0f},   {96, 0.0f},   {240, 0.0f},  {8, 7.0f},    {63 * 24 + 20, 9.0f},
      {1544, 25.0f}, {1548, 30.0f}, {1552, 0.0f}, {1576, 0.0f}, {1592, 0.0f}, {1608, 25.0f},
      {1612, 55.0f}, {1616, 0.0f},
  };
  for (const FloatRow& c : floats) {
    EXPECT_EQ(FloatAt(*b, c.offset), c.value) << "offset " << c.offset;
  }
  const IntRow ints[] = {
      {1536, 4}, {1556, 1}, {1572, 0}, {1604, 0}, {1620, 1},
      {1708, 2}, {1716, 1}, {1720, 8}, {1784, 0}, {1840, 0},
  };
  for (const IntRow& c : ints) EXPECT_EQ(IntAt(*b, c.offset), c.value) << "offset " << c.offset;
  EXPECT_EQ(TextAt(*b, 1672, 11), "1.0");
  EXPECT_EQ(TextAt(*b, 1724, 20), "1");
}

// The copy is not byte for byte: the working `node_count` goes to the image's `image_node_count`,
// and the working record's own `image_node_count` is dropped. Hence 4 arrives and the 123 set here
// does not. Corners and edit mode carry over under their own names.
TEST(BaffleOutline, CopyIntoImageMovesTheNodeCountAndKeepsImageWord1536) {
  auto working = DefaultWorkingBaffle();
  working->image_node_count = 123;  // not the node count in the working record
  auto image = std::make_unique<BaffleImage>();
  std::memset(image.get(), 0, sizeof(BaffleImage));
  image->node_count = 4;  // the element count a loaded file carried
  CopyBaffleIntoImage(*working, *image);
  EXPECT_EQ(image->node_count, 4);
  EXPECT_EQ(image->image_node_count, 4);
  EXPECT_EQ(image->nodes[2].y, 80.0f);
  EXPECT_EQ(image->edit_mode, 8);
}

}  // namespace
}  // namespace kv
