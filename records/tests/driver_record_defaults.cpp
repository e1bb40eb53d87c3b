// Driver record defaults, read back at the byte offsets of the driver file format.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "records/driver_record.h"

namespace kv {
namespace {

// Views the record as raw bytes, so the tests check the layout itself and not the member names.
// Nothing here checks bounds, so a caller's offset plus the size it reads must stay within
// sizeof(DriverRecord).
const uint8_t* BytesOf(const DriverRecord& r) {
  return reinterpret_cast<const uint8_t*>(&r);
}
// Copies four bytes into a local int instead of casting the pointer, which keeps the read free of
// alignment and aliasing trouble at whatever offset a case names. The value is read in the host's
// byte order.
int32_t IntAt(const DriverRecord& r, size_t offset) {
  int32_t v;
  std::memcpy(&v, BytesOf(r) + offset, 4);
  return v;
}
float FloatAt(const DriverRecord& r, size_t offset) {
  float v;
  std::memcpy(&v, BytesOf(r) + offset, 4);
  return v;
}
// Takes the characters up to the first NUL, or the whole width when there is none, so an
// unterminated field cannot pull in its neighbour. With width 11, a stored "6.0" gives three
// characters.
std::string TextAt(const DriverRecord& r, size_t offset, size_t width) {
  const char* p = reinterpret_cast<const char*>(BytesOf(r) + offset);
  return std::string(p, strnlen(p, width));
}

// Neither zero nor a NUL, so a field the defaults skip cannot pass for a zero number or an empty
// text: an untouched int reads as 0xA5A5A5A5 and an untouched text comes back at its full width.
constexpr uint8_t kGarbage = 0xA5;

// Offsets inside the embedded circuit image.
constexpr size_t kValueRecords = 29440;
// Byte offset of one float in a value record. A record is 6060 bytes, that is 1515 floats with
// indices 0 to 1514. ValueFloat(16, 15) is 29440 + 96960 + 60 = 126460. Records 0 to 255 end at
// 1580800, the offset of one of the int cases below.
constexpr size_t ValueFloat(size_t record, size_t index) {
  return kValueRecords + 6060 * record + 4 * index;
}
// Element records are 60 bytes apart. Element 255 starts at 2109184 + 15300 = 2124484, so the
// cases at 2124504 and 2124508 are its words at +20 and +24.
constexpr size_t kElementRecords = 2109184;

// A record filled with garbage first, as allocated storage or a loaded file would be.
class DriverDefaults : public ::testing::Test {
 protected:
  void SetUp() override {
    record_ = std::make_unique<DriverRecord>();
    // Has to come after the allocation, because make_unique zeroes the record, and before the
    // defaults are set. Without this fill, a forgotten zero field would still read as 0 and the
    // tests would miss it.
    std::memset(record_.get(), kGarbage, sizeof(DriverRecord));
    // Starts at a value other than the expected 1, so the test can tell that the call really wrote
    // the state.
    data_state_ = 3;
    result_ = SetDefaultDriverRecord(*record_, DriverDefaultSources{}, data_state_);
  }
  const DriverRecord& R() const { return *record_; }
  // Held on the heap because the record is more than 3.5 MB, too much to put on a test's stack.
  std::unique_ptr<DriverRecord> record_;
  int32_t data_state_ = 0;
  // Starts at -1 so that the expected 0 can only come from the call's return value.
  int32_t result_ = -1;
};

TEST_F(DriverDefaults, ReturnsZeroAndMarksTheDataAsComingFromADriver) {
  EXPECT_EQ(result_, 0);
  EXPECT_EQ(data_state_, 1);
}

// The width is the full size of the field, with room for the NUL; the text is what must be read up
// to that NUL.
struct TextCase {
  size_t offset;
  size_t width;
  const char* text;
};

TEST_F(DriverDefaults, TextsAtTheirOffsets) {
  // Arrays are sampled at their first and last entries. The 20-byte texts from 26416 run to entry
  // 49, which ends at 27416, where the next case begins. A wrong count or stride would therefore
  // move the last entry or what follows it.
  const TextCase cases[] = {
      {0, 1020, "##########"},
      {1024, 11, "6.0"},
      {1035, 11, "0.0"},
      {1046, 11, "0.0"},
      {1057, 11, "1.0"},
      {1068, 11, "10.0"},
      {1079, 11, "60.0"},
      {1090, 11, "0.0"},
      {1101, 11, "90.0"},
      {1112, 11, "0.0"},
      {1123, 11, "100.0"},
      {1134, 11, "25.0"},
      {1145, 11, "0.0"},
      {1178, 11, "0.0"},
      {1189, 11, "0.0"},
      {1211, 11, "0.0"},
      {1222, 11, "1.00"},
      {1233, 11, "0.280"},
      {1244, 11, "1.280"},
      {1255, 11, "0.00393"},
      {1266, 20, "Alnico 5"},
      {1286, 11, "8.0"},
      {1297, 11, "1.0"},
      {1319, 11, "0.0"},
      {1330, 11, "0.0"},
      {1352, 11, "0.0"},
      {1363, 20, "Woofer"},
      {1383, 20, " Driver"},
      // Transfer-function tails.
      {1403, 11, "50.0"},
      {1414, 11, "5500.0"},
      {1425, 11, "12.0"},
      {1436, 11, "120.00"},
      {1447, 11, "-3.20"},
      {1458, 11, "10000.0"},
      {1469, 11, "0.0"},
      {1480, 11, "5.10"},
      {1491, 11, "0.0"},
      {1502, 11, "0.0"},
      // Impedance model.
      {1513, 11, "1.0"},
      {1524, 11, "60.0"},
      {1579, 11, "300.0"},
      {1590, 11, "7.00"},
      {1601, 11, "1200.0"},
      {1623, 11, "110.0"},
      {1634, 11, "0.0062"},
      {1645, 11, "0.7140"},
      {1656, 11, "0.0242"},
      {1667, 11, "0.6180"},
      // Amplitude model.
      {1733, 11, "100.0"},
      {1744, 11, "1000.0"},
      {1755, 11, "2-nd order"},
      {1766, 11, "3-rd order"},
      {26416, 20, "1000.0"},
      {26416 + 20 * 49, 20, "1000.0"},
      {27416, 11, "0.00"},
      // Enclosure box texts.
      {27516, 11, "180.0"},
      {27527, 11, "284.0"},
      {27538, 11, "10.0"},
      {27582, 11, "0.0"},
      {27593, 11, "30.0"},
      {27670, 11, "0.0"},
      {27688, 11, "0.0"},
      {27699, 11, "0.0"},
      {27710, 11, "120.0"},
      {27721, 11, "27.0"},
      {27754, 11, "0.0"},
      {27765, 11, "100.0"},
      {27776, 11, "100.0"},
      {27787, 11, "100.0"},
      {27798, 11, "110.0"},
      {27809, 11, "71.0"},
      {27930, 11, "0.0"},
      {27948, 11, "3.0"},
      {27959, 11, "80.0"},
      {27981, 11, "22.5"},
      {28014, 11, "55.0"},
      {28058, 11, "55.0"},
      {28080, 11, "20.0"},
      // Time-response, designer and crossover-frequency texts.
      {28196, 11, "0.0"},
      {28262, 11, "1.0"},
      {28328, 11, "0.0"},
      {28339, 11, "1000.0"},
      {28405, 11, "0.333"},
      {28416, 11, "20000.0"},
      {28438, 11, "8.0"},
      {28460, 11, "1.420"},
      {28471, 11, "30.0"},
      {28504, 11, "30000.0"},
      {28526, 11, "0.0"},
      {28537, 11, "0.00"},
      // Printout.
      {28640, 11, "80 %"},
      {28660, 11, "200"},
      {28671, 11, "200"},
      {28682, 11, "65536"},
      {28693, 11, "0.00"},
      // Enclosure plot scales, time and polar texts.
      {28796, 11, "90"},
      {28807, 11, "5"},
      {28829, 11, "10"},
      {28939, 11, "60.00"},
      {28972, 11, "10.00"},
      {28983, 11, "1.0"},
      {28994, 11, "0.00"},
      // Crossover plot scales and plot texts.
      {29112, 11, "90"},
      {29233, 11, "50"},
      {29244, 11, "0.2"},
      {29255, 11, "60.00"},
      {29288, 11, "100.00"},
      {29299, 11, "1.0"},
      {29310, 11, "0.00"},
      // Circuit image tail.
      {2125568, 11, "*"},
      {2125568 + 11 * 19, 11, "*"},
      {2125900, 11, "550.0"},
      {2125911, 11, "50.0"},
      {2125940, 11, "0.0"},
      // Optimizer targets and ripples.
      {2126040, 11, "4500.0"},
      {2126051, 11, "450.0"},
      {2126073, 11, "15000.0"},
      {2126128, 11, "6.0"},
      {2126150, 11, "4.0"},
      {2126172, 11, "100.0"},
      {2126192, 11, "500.0"},
      {2126212, 11, "2500.0"},
      {2126272, 11, "6.0"},
      {2126372, 11, "5.0"},
      {2126438, 11, "10.0"},
      {2126449, 11, "*"},
      {2126460, 11, "*"},
      {2126471, 11, "0.0"},
      // Measurement settings and Volterra texts.
      {2126572, 11, "1000.0"},
      {2126583, 11, "400.0"},
      {2126594, 14, "2.0"},
      {2127304, 21, "4.9"},
      {2127325, 21, "82.0"},
      {2127388, 21, "-6067.0"},
      {2127304 + 21 * 18, 21, "100.0"},
      {2142720, 11, "0.0"},
      // BL/Cas dialog texts: four pairs of an int and a 12-byte text after three ints.
      {2142836, 12, "2.50"},
      {2142852, 12, "20.00"},
      {2142868, 12, "2"},
      {2142884, 12, "40.0"},
      {2142916, 12, "0.000125"},
      {2155308, 128, ""},
      {2155436, 128, ""},
      {2155564, 11, "0.0"},
  };
  for (const TextCase& c : cases) {
    // The comparison is by content, and the offset in the message identifies the row. An expected
    // empty text passes only if its first byte was overwritten with NUL.
    EXPECT_EQ(TextAt(R(), c.offset, c.width), c.text) << "offset " << c.offset;
  }
}

struct IntCase {
  size_t offset;
  int32_t value;
};

TEST_F(DriverDefaults, WordsAtTheirOffsets) {
  // The many zeros are real checks: the garbage fill means that each of these words must have been
  // written. Large arrays appear by their ends, such as the 256 ints from 2124544, checked at
  // index 0 and 255.
  const IntCase cases[] = {
      {25788, 0},
      {25792, 0},
      {25796, 0},
      {25800, 0},
      {25808, 0},
      {25812, 0},
      {25816, 1},
      {25820, 1},
      {25824, 1},
      {25828, 0},
      {25840, 0},
      {25844, 0},
      {25848, 0},
      {26012, 0},
      {27464, 0},
      {27476, 1},
      {27480, 0},
      {27484, 0},
      {27488, 0},
      {27492, 0},
      {27500, 0},
      {27504, 0},
      {27508, 0},
      {27684, 0},
      {27944, 0},
      {28076, 0},
      {28116, 0},
      {28140, 0},
      {28148, 0},
      {28152, 1},
      {28156, 0},
      {28184, 1},
      {28188, 1},
      {28192, 1},
      {28560, 0},
      {28716, 0},
      {28952, 1},
      {28956, 1},
      {28960, 1},
      {28964, 0},
      {28968, 0},
      {29016, 0},
      // Range codes: the built-in start-up codes.
      {29096, 2},
      {29100, 7},
      {29104, 1},
      {29108, 2},
      {29268, 1},
      {29272, 1},
      {29276, 1},
      {29280, 0},
      {29284, 0},
      {29332, 0},
      // Circuit counts, element records, check words, designer selections.
      {29428, 0},
      {29432, 0},
      {29436, 0},
      {kElementRecords + 16, 0},  // type of element 0
      {kElementRecords + 20, -1},
      {kElementRecords + 24, -1},
      {kElementRecords + 40, 0},  // node 3 is not part of the driver defaults
      {kElementRecords + 60 * 100 + 20, -1},
      {2124504, -1},
      {2124508, -1},
      {1580800, 0},
      {1584896, 0},
      {2124544, 0},
      {2124544 + 4 * 255, 0},
      {2125924, 2},
      {2125928, 3},
      {2125932, 2},
      {2125936, 3},
      {2125960, 0},
      {2126164, 2},
      {2126168, 3},
      {2126292, 0},
      {2126492, 0},
      // Measurement pairs (10, 50000).
      {2126832, 10},
      {2126836, 50000},
      {2142740, 0},
      {2155584, 0},
      {3555264, 0},
      {3555268, 0},
      {3555272, 0},
  };
  for (const IntCase& c : cases) EXPECT_EQ(IntAt(R(), c.offset), c.value) << "offset " << c.offset;
}

struct FloatCase {
  size_t offset;
  float value;
};

TEST_F(DriverDefaults, FloatsAtTheirOffsets) {
  // Each curve has 750 floats, 3000 bytes, so the next one starts 3000 further on: 1788, 4788,
  // 7788 and so on up to 22788, which ends at 25788. In a value record, floats 15 to 764 are
  // levels and 765 to 1514 are phases, hence the pair of cases around 764 in record 34. The first
  // turntable block holds 75 * 758 pairs of 8 bytes and ends at 2612308, where the next case
  // starts.
  const FloatCase cases[] = {
      // The eight curves: first and last grid point of each.
      {1788, 90.0f},
      {1788 + 4 * 749, 90.0f},
      {4788, 0.0f},
      {4788 + 4 * 749, 0.0f},
      {7788, 1.0f},
      {7788 + 4 * 749, 1.0f},
      {10788, 0.0f},
      {13788, 8.0f},
      {13788 + 4 * 749, 8.0f},
      {16788, 0.0f},
      {19788, 8.0f},
      {19788 + 4 * 749, 8.0f},
      {22788, 0.0f},
      {22788 + 4 * 749, 0.0f},
      {25804, 1.0f},
      {26016, 4.0f},
      {26016 + 4 * 49, 4.0f},
      {26216, 4.0f},
      {26216 + 4 * 49, 4.0f},
      {27436, 0.099f},
      {27440, 0.252f},
      {27444, 5.37f},
      {27448, 508.7f},
      {27460, 58.8f},
      {28072, 100.0f},
      {28100, 75.0f},
      {28104, 50.0f},
      {28108, 25.0f},
      {28112, 1.0f},
      // Value record 0: the element parameters, then no transfer function.
      {ValueFloat(0, 0), 1.0f},
      {ValueFloat(0, 1), 10.0f},
      {ValueFloat(0, 2), 0.1f},
      {ValueFloat(0, 7), 20000.0f},
      {ValueFloat(0, 9), 0.333f},
      {ValueFloat(0, 10), 8.0f},
      {ValueFloat(0, 12), 1.0f},
      {ValueFloat(0, 14), 0.0f},
      {ValueFloat(0, 15), 0.0f},
      {ValueFloat(0, 1514), 0.0f},
      // Polar slots: no data, levels and phases at -150; parameters kept.
      {ValueFloat(15, 15), 0.0f},
      {ValueFloat(16, 0), 1.0f},
      {ValueFloat(16, 13), 0.0f},
      {ValueFloat(16, 14), 0.0f},
      {ValueFloat(16, 15), -150.0f},
      {ValueFloat(34, 764), -150.0f},
      {ValueFloat(34, 765), -150.0f},
      {ValueFloat(52, 1514), -150.0f},
      {ValueFloat(53, 15), 0.0f},
      {ValueFloat(215, 1514), 0.0f},
      {ValueFloat(216, 14), 0.0f},
      {ValueFloat(216, 15), -150.0f},
      {ValueFloat(234, 800), -150.0f},
      {ValueFloat(252, 1514), -150.0f},
      {ValueFloat(253, 15), -150.0f},
      {ValueFloat(255, 1514), -150.0f},
      {ValueFloat(255, 10), 8.0f},
      // Measurement levels, Volterra curves, calibration curves.
      {2126792, 12.0f},
      {2126796, 12.0f},
      {2127720, 0.0f},
      {2127720 + 4 * 3749, 0.0f},
      {2143308, 0.0f},
      {2149308 + 4 * 1499, 0.0f},
      // Turntable data.
      {2157508, 1e-6f},
      {2157512, 0.0f},
      {2157508 + 8 * (75 * 758 - 1), 1e-6f},
      {2612308, 0.0f},
      {2839708, 1e-6f},
      {2839712, 0.0f},
      {3294508, 0.0f},
      {3521908, -50.0f},
      {3521908 + 4 * (11 * 758 - 1), -50.0f},
  };
  for (const FloatCase& c : cases) {
    // Exact equality is intended: the defaults are stored constants, so the float literal and the
    // stored float must have the same bits, even for values such as 0.099.
    EXPECT_EQ(FloatAt(R(), c.offset), c.value) << "offset " << c.offset;
  }
}

TEST_F(DriverDefaults, SpareRangesAndUnwrittenFieldsKeepTheirBytes) {
  // Half-open: first is checked, end is not. The range from 1020 to 1024 is thus the four bytes
  // between the 1020-byte notes and the text at 1024.
  struct Range {
    size_t first;
    size_t end;
  };
  // These bytes must come through the defaults unchanged. Anyone who makes the defaults clear the
  // whole record first, or adds a write to one of these ranges, will fail here. Several ranges are
  // small gaps between fields, such as the single byte at 2127703 after the last 21-byte text.
  const Range kept[] = {
      {1020, 1024},       {1308, 1319},       {1678, 1733},       {1777, 1788},
      {25852, 26012},  // enclosure plot selection
      {27427, 27436},     {27681, 27684},     {28091, 28100},     {28764, 28796},
      {29412, 29428},     {2125788, 2125812}, {2125852, 2125856}, {2126232, 2126272},
      {2127703, 2127704}, {2155664, 2157508},  // baffle image
      {3555260, 3555264}, {3555276, 3555364},
  };
  for (const Range& r : kept) {
    for (size_t b = r.first; b < r.end; ++b) {
      // ASSERT stops at the first wrong byte, so one overwritten range does not print a message
      // for each of its bytes.
      ASSERT_EQ(BytesOf(R())[b], kGarbage) << "byte " << b;
    }
  }
  // The notes end right after the ten "#": nothing of an earlier driver's notes shows.
  EXPECT_EQ(BytesOf(R())[10], 0);
}

TEST_F(DriverDefaults, CheckWordsMarkAValidDriverFile) {
  EXPECT_TRUE(HasDriverCheckWords(R()));
  // Changes one node of the last element and nothing else, which shows that a single wrong check
  // word is enough for the record to be rejected.
  record_->circuit.schematic.elements[255].node2 = 0;
  EXPECT_FALSE(HasDriverCheckWords(R()));
}

TEST(DriverDefaultSourcesTest, WorkingValuesAreCopiedIntoTheRecord) {
  DriverDefaultSources w;
  // Differs in all four places from the start-up codes 2, 7, 1, 2 expected above, so a record that
  // kept its built-in codes would fail.
  const int32_t codes[4] = {1, 6, 0, 3};
  std::memcpy(w.range_codes, codes, sizeof codes);
  w.cad_auto_mode = 1;
  w.report_scale = 70;
  w.orientation = 1;
  w.printout_scale_rows[0] = 4;
  w.printout_scale_rows[1] = 5;
  for (int i = 0; i < 10; ++i) {
    // Gives neighbouring slots different values, so a shifted copy shows. Slot 8 gets kind 8 % 7 =
    // 1 and flag 0, and slot 9 gets flag 1; these are the entries read back below.
    w.slot_driver_kinds[i] = i % 7;
    w.slot_on_flags[i] = i & 1;
  }
  w.ripple_values[0][0] = 1.5f;
  w.ripple_values[2][1] = -2.5f;
  // Lands at byte 731 of the measurement block, 2126572 + 731 = 2127303, the last byte before the
  // Volterra texts. A copy that stops short would miss it.
  w.measurement_page_texts.further[283] = 0x5A;
  std::strcpy(w.volterra_texts[0], "5.5");
  w.volterra_switches[3] = 9;
  // The last word of a 204-byte block that starts at 2142820, so it checks that the copy reaches
  // the block's end; the filter selections follow directly at 2143024.
  w.bl_cas_dialog_values.model_words[23] = 77;
  w.digital_filter_selections[12] = 12;
  w.digital_equalizer_selections[53] = 53;

  auto r = std::make_unique<DriverRecord>();
  int32_t state = 0;
  SetDefaultDriverRecord(*r, w, state);

  // Reads the copies by file offset, not by member name, so a source value copied into the wrong
  // field is caught as well as one not copied at all.
  const IntCase ints[] = {
      {29096, 1},           {29100, 6},
      {29104, 0},           {29108, 3},
      {27488, 1},           {28652, 70},
      {28656, 1},           {28756, 4},
      {28760, 5},           {2125812 + 4 * 8, 1},
      {2125856 + 4 * 9, 1}, {2125856 + 4 * 8, 0},
      {2127704 + 12, 9},    {2142820 + 204 - 4, 77},
      {2143024 + 48, 12},   {2143084 + 4 * 53, 53},
  };
  for (const IntCase& c : ints) EXPECT_EQ(IntAt(*r, c.offset), c.value) << "offset " << c.offset;
  EXPECT_EQ(FloatAt(*r, 2126184), 1.5f);
  // Each ripple row takes 20 bytes, an 11-byte text, one spare byte and two floats. Row 2, value 1
  // is therefore at 2126184 + 40 + 4 = 2126228.
  EXPECT_EQ(FloatAt(*r, 2126228), -2.5f);
  EXPECT_EQ(BytesOf(*r)[2126572 + 731], 0x5A);
  EXPECT_EQ(TextAt(*r, 2127304, 21), "5.5");
}

// Compares each slot's record with a plain default record byte by byte, so a diameter change that
// spills into a neighbouring field fails. "25.0" and "25.00" are the same number but different
// texts, and the text is what is compared.
TEST(DriverSlots, SlotRecordsDifferOnlyInTheirStartupDiameter) {
  // Start-up defaults the current record and the five slot records alike, then gives each
  // its own cone diameter.
  const struct {
    int32_t slot;
    const char* diameter;
  } cases[] = {
      {kDriverSlotDefault, "25.0"},    {kDriverSlotWoofer, "25.00"},
      {kDriverSlotUpperBass, "20.00"}, {kDriverSlotMidrange, "13.00"},
      {kDriverSlotTweeter, "8.0"},     {kDriverSlotSuperTweeter, "6.00"},
  };
  auto reference = std::make_unique<DriverRecord>();
  int32_t state = 0;
  SetDefaultDriverRecord(*reference, DriverDefaultSources{}, state);
  for (const auto& c : cases) {
    auto r = std::make_unique<DriverRecord>();
    SetDefaultDriverRecord(*r, DriverDefaultSources{}, state);
    SetStartupDriverDiameter(*r, c.slot);
    EXPECT_EQ(TextAt(*r, 1134, 11), c.diameter) << "slot " << c.slot;
    for (size_t b = 0; b < sizeof(DriverRecord); ++b) {
      // Skips just the 11 bytes of the diameter field, 1134 to 1144, which are meant to differ and
      // were checked above.
      if (b >= 1134 && b < 1145) continue;
      ASSERT_EQ(BytesOf(*r)[b], BytesOf(*reference)[b]) << "slot " << c.slot << " byte " << b;
    }
  }
  // A slot number outside the table changes nothing.
  SetStartupDriverDiameter(*reference, 6);
  // The slot number is signed, so the range check has to hold at the lower end as well as the
  // upper one.
  SetStartupDriverDiameter(*reference, -1);
  EXPECT_EQ(TextAt(*reference, 1134, 11), "25.0");
}

TEST(DriverSlots, FileFiltersAndExtensions) {
  EXPECT_STREQ(kDriverFileFilters[kDriverSlotWoofer].pattern, "*.wfr");
  EXPECT_STREQ(kDriverFileFilters[kDriverSlotSuperTweeter].text, "S/Tweeter Files (*.STW)");
  // Entry 5 joins the patterns of the five slot types with semicolons, so one filter shows all of
  // them.
  EXPECT_STREQ(kDriverFileFilters[5].pattern, "*.wfr;*.uba;*.mrd;*.twe;*.stw");
  EXPECT_STREQ(kDriverFileExtensions[kDriverSlotMidrange], ".MRD");
  // Equals the offset of the first turntable float in the cases above, so a file of this size ends
  // just before the turntable data. Moving any earlier field would break that match.
  EXPECT_EQ(kDriverFileLegacySize, 2157508);
}

TEST(DriverPolarSlots, AnglesMapToValueRecordsOfTheCircuitImage) {
  // Angles go in steps of 5 degrees around a centre slot, 34 for vertical and 234 for horizontal:
  // -90 gives 34 - 18 = 16, and horizontal 5 gives 234 + 1 = 235. Each plane takes 37 slots.
  const struct {
    bool horizontal;
    int32_t angle;
    int32_t slot;
  } cases[] = {
      {false, -90, 16}, {false, 0, 34}, {false, 90, 52}, {true, -90, 216},
      {true, 0, 234},   {true, 5, 235}, {true, 90, 252},
  };
  // Stays zeroed, without the driver defaults, so every nonzero float read below was put there
  // through a slot.
  auto r = std::make_unique<DriverRecord>();
  for (const auto& c : cases) {
    // ASSERT, because a wrong slot number would otherwise be used to write into the record on the
    // next lines.
    ASSERT_EQ(PolarSlotOfAngle(c.horizontal, c.angle), c.slot);
    // The slot object refers to the record's own storage: what is assigned through it is read back
    // from the record's bytes.
    DriverPolarSlot slot(*r, c.slot);
    slot.DataFlag() = 1.0f;
    slot.LevelDb()[0] = 84.0f;
    // The last phase: 15 + 750 + 749 = 1514, the final float of the value record. One index more
    // would fall into the next record.
    slot.PhaseDegrees()[749] = -45.0f;
    // Float 14 is the flag, float 15 the first level, float 1514 the last phase.
    EXPECT_EQ(FloatAt(*r, ValueFloat(c.slot, 14)), 1.0f) << c.slot;
    EXPECT_EQ(FloatAt(*r, ValueFloat(c.slot, 15)), 84.0f) << c.slot;
    EXPECT_EQ(FloatAt(*r, ValueFloat(c.slot, 1514)), -45.0f) << c.slot;
    // The float just before the flag must stay zero, which catches a view that starts one float
    // too early.
    EXPECT_EQ(FloatAt(*r, ValueFloat(c.slot, 13)), 0.0f) << c.slot;
  }
}

}  // namespace
}  // namespace kv
