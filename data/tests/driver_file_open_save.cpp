// Driver files: save, open and save again byte for byte; crafted broken files refused with
// their message and nothing changed; the range questions; the older layout; every failing
// step of a save leaving the old file; the choosers.
#include <gtest/gtest.h>

#include <cstring>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "data/tests/driver_file_fixture.h"
#include "shell/frame.h"

namespace kv::testing {
namespace {

// Copies the four bytes out instead of casting the pointer, so any offset works whatever its
// alignment. Nothing checks the offset: the caller must first have asserted that the vector
// reaches at least four bytes past it.
int32_t IntAt(const std::vector<uint8_t>& bytes, size_t offset) {
  int32_t v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}
// The float twin of IntAt, with the same duty on the caller to have checked the size first.
float FloatAt(const std::vector<uint8_t>& bytes, size_t offset) {
  float v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

using DriverFileTest = FileModuleTest;

// A small schematic, plot settings and front-panel state in the working values.
void SetSomeWorkingState() {
  // The three counts differ from each other (3, 2, 1), so a count stored in another's place shows
  // up when the file's words are read back.
  CadNodeCount = 3;
  CadElementCount = 2;
  CadWireCount = 1;
  *CadElements[0] = CadElementRecord{};
  // Joins nodes 0 and 1. Node numbers count from 0 here, while the refusal messages count elements
  // from 1.
  CadElements[0]->type = kCadResistorH;
  CadElements[0]->node1 = 0;
  CadElements[0]->node2 = 1;
  CadValueRecords[0]->parameters[0] = 4.7f;
  *CadElements[1] = CadElementRecord{};  // the second element the count names
  CadElements[1]->type = kCadGround;
  CadElements[1]->node1 = 0;
  // -1 is the lowest node number the file check takes (its range is -1 to 255), so an element with
  // unused ends still opens again.
  CadElements[1]->node2 = -1;
  CadElements[1]->node3 = -1;
  *CadWires[0] = CadWire{10, 20, 30, 40, 0, 0};
  CadJointRows[1][0] = {10, 20};
  std::strcpy(SystemDriverSlots.node_texts[0], "3");
  // These go into the driver record, not into WorkingDesign as the settings below do. The test
  // later looks for them in WorkingDesign, so the open has to carry them across. Storing k + 1
  // gives each of the 40 places its own value and leaves none at zero.
  for (int32_t k = 0; k < 40; ++k) CurrentDriverRecord->enclosure_plot_selection[k] = k + 1;
  std::strcpy(WorkingDesign.cad_scale_texts[0], "85");
  std::strcpy(WorkingDesign.report_scale_text, "60 %");
  WorkingDesign.orientation = 1;
  WorkingDesign.piston_segment_count = 12;
  BaffleRecord->nodes[0].x = 12.5f;
  SlotPlacements[0]->x = 33.0f;
  CalibrationCurveWork[0][0] = 1.5f;
}

// Runs in three stages: save known values and look for them at fixed byte offsets, wipe the
// working values and open the file, then save again and compare the two files. The offsets pin the
// layout, so moving a field in the record breaks this test even if save and open still agree with
// each other.
TEST_F(DriverFileTest, SaveOpenSaveIsByteIdenticalAndRestoresTheWorkingState) {
  SetSomeWorkingState();
  const std::string a = PathOf("a.WFR");
  ASSERT_EQ(SaveDriverFile(FrameWindow, a.c_str()), 1);
  const std::vector<uint8_t> first = ReadBytes(a);
  // An assertion that stops the test, because the offsets below are read without a bounds check
  // and a short file would be read past its end.
  ASSERT_EQ(first.size(), 3555364u);
  // The file holds the working values at their documented offsets.
  EXPECT_EQ(IntAt(first, 29428), 3);  // node count
  EXPECT_EQ(IntAt(first, 29432), 2);  // element count
  // The first parameter of the first value record lies eight bytes after the element count, at
  // 29440.
  EXPECT_FLOAT_EQ(FloatAt(first, 29440), 4.7f);
  EXPECT_EQ(IntAt(first, 1580800), 10);  // first wire x1
  // The element table starts at 2109184 and the type lies 16 bytes into an element, so this is the
  // type of the first one.
  EXPECT_EQ(IntAt(first, 2109184 + 16), kCadResistorH);
  EXPECT_EQ(IntAt(first, 2124504), -1);
  EXPECT_EQ(IntAt(first, 2124508), -1);
  // Forty four-byte integers from 25852 on, the last at 25852 + 4 x 39 = 26008. The index is
  // printed on failure to show which one moved.
  for (int32_t k = 0; k < 40; ++k) EXPECT_EQ(IntAt(first, 25852 + 4 * k), k + 1) << k;
  // The test sets no baffle node count: 4 is what start-up leaves, and the open must give the same
  // number back further down.
  EXPECT_EQ(IntAt(first, 2155664 + 1540), 4);              // baffle node count
  EXPECT_FLOAT_EQ(FloatAt(first, 2155664 + 1764), 33.0f);  // slot 0 X
  EXPECT_EQ(IntAt(first, 2155664 + 1812), 12);
  EXPECT_EQ(IntAt(first, 28656), 1);

  // Wipes the working values before the open, so that what is found afterwards has come from the
  // file and is not left over from SetSomeWorkingState.
  ClearCad();
  WorkingDesign = DesignWorkingState{};
  BaffleRecord->nodes[0].x = 0.0f;
  SlotPlacements[0]->x = 0.0f;
  CalibrationCurveWork[0][0] = 0.0f;
  // Any value but 1 would do: the open has to set the flag to 1 itself.
  DataStateFlag = 3;

  ASSERT_EQ(OpenDriverFile(FrameWindow, a.c_str()), 1);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(DataStateFlag, 1);
  EXPECT_EQ(CadElementCount, 2);
  EXPECT_EQ(CadElements[0]->node2, 1);
  EXPECT_FLOAT_EQ(CadValueRecords[0]->parameters[0], 4.7f);
  EXPECT_EQ(CadWires[0]->y2, 40);
  EXPECT_EQ(CadJointRows[1][0].y, 20);
  EXPECT_STREQ(SystemDriverSlots.node_texts[0], "3");
  // Start-up values were put back into WorkingDesign above, so the numbers 1 to 40 can reach it
  // only through the open.
  for (int32_t k = 0; k < 40; ++k) EXPECT_EQ(WorkingDesign.enclosure_plot_selection[k], k + 1);
  EXPECT_STREQ(WorkingDesign.cad_scale_texts[0], "85");
  EXPECT_STREQ(WorkingDesign.report_scale_text, "60 %");
  EXPECT_EQ(WorkingDesign.piston_segment_count, 12);
  EXPECT_FLOAT_EQ(BaffleRecord->nodes[0].x, 12.5f);
  EXPECT_EQ(BaffleRecord->node_count, 4);
  EXPECT_FLOAT_EQ(SlotPlacements[0]->x, 33.0f);
  EXPECT_FLOAT_EQ(CalibrationCurveWork[0][0], 1.5f);

  const std::string b = PathOf("b.WFR");
  ASSERT_EQ(SaveDriverFile(FrameWindow, b.c_str()), 1);
  // Comparing whole files also covers the fields not checked one by one: a value the open drops or
  // alters, or a byte that differs from one save to the next, makes the second file differ.
  EXPECT_TRUE(ReadBytes(b) == first);
}

TEST_F(DriverFileTest, SavingTheDefaultsWritesTheDefaultNotesAndCurves) {
  const std::string path = PathOf("d.WFR");
  ASSERT_EQ(SaveDriverFile(FrameWindow, path.c_str()), 1);
  const std::vector<uint8_t> bytes = ReadBytes(path);
  ASSERT_EQ(bytes.size(), 3555364u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 10), "##########");
  // Each curve has 750 points of four bytes, 3000 bytes in all. The first therefore fills 1788 to
  // 4787, and the second starts 12000 bytes after the first, at 13788. The assertion stops at the
  // first wrong point instead of reporting hundreds.
  for (int32_t i = 0; i < 750; ++i) {
    ASSERT_FLOAT_EQ(FloatAt(bytes, 1788 + 4 * i), 90.0f) << i;
    ASSERT_FLOAT_EQ(FloatAt(bytes, 13788 + 4 * i), 8.0f) << i;
  }
}

// One way to spoil a good driver file, with the refusal it must bring. The name becomes part of
// the test's name, so it may hold only letters, digits and underscores and must be unique in the
// list.
struct BrokenDriver {
  const char* name;
  int64_t size_change;  // bytes added to (or taken from) the file
  // Changes the record before it is written. It is null in the cases that alter just the file's
  // length, so it must be tested before the call.
  std::function<void(DriverRecord&)> damage;
  // The whole text of the box, compared exactly. A wrong length or wrong check words give the bare
  // first sentence; a bad value adds a blank line and names the field, the value and its range.
  const char* message;
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const BrokenDriver& c, std::ostream* os) {
  *os << c.name;
}

// Each case gets a new fixture object and so its own start-up, which keeps the state of one case
// out of the next.
class BrokenDriverFiles : public DriverFileTest,
                          public ::testing::WithParamInterface<BrokenDriver> {};

// Builds the file from the current record, damages it, and opens it over a running program whose
// state was noted beforehand. A refusal must come before anything is copied, since the record, the
// element count and the range codes are all compared afterwards.
TEST_P(BrokenDriverFiles, AreRefusedWithTheirMessageAndChangeNothing) {
  const BrokenDriver& c = GetParam();
  auto record = DefaultDriver();
  if (c.damage) c.damage(*record);
  std::vector<uint8_t> bytes = BytesOf(*record);
  // Works on the finished bytes: -1 drops the last byte and 1 appends a zero, leaving the rest of
  // the file valid.
  bytes.resize(size_t(int64_t(bytes.size()) + c.size_change), 0);
  const std::string path = PathOf("broken.WFR");
  WriteBytes(path, bytes.data(), bytes.size());

  // A marker that no case's file contains: their element counts are 0, 1 or 257. A load that got
  // as far as the schematic would replace the 7.
  CadElementCount = 7;
  const std::vector<uint8_t> before = BytesOf(*CurrentDriverRecord);
  const int32_t codes[4] = {FrequencyRangeCodes[0], FrequencyRangeCodes[1], FrequencyRangeCodes[2],
                            FrequencyRangeCodes[3]};

  EXPECT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 0);
  // Stops here unless exactly one box was shown, because the lines below index the first one.
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
  EXPECT_TRUE(BytesOf(*CurrentDriverRecord) == before);
  EXPECT_EQ(CadElementCount, 7);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(FrequencyRangeCodes[i], codes[i]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenDriverFiles,
    ::testing::Values(
        BrokenDriver{"OneByteShort", -1, nullptr, "This Driver File is NOT Recognized"},
        BrokenDriver{"OneByteLong", 1, nullptr, "This Driver File is NOT Recognized"},
        BrokenDriver{"CheckWords", 0,
                     [](DriverRecord& r) { r.circuit.schematic.elements[255].node2 = 0; },
                     "This Driver File is NOT Recognized"},
        BrokenDriver{"SystemStartCode", 0, [](DriverRecord& r) { r.range_codes[0] = 8; },
                     "This Driver File is NOT Recognized\n\nSystem Start Code 8 Out Of Range "
                     "(0-7)"},
        BrokenDriver{"EnclosureStopCode", 0, [](DriverRecord& r) { r.range_codes[3] = -1; },
                     "This Driver File is NOT Recognized\n\nEnclosure Stop Code -1 Out Of "
                     "Range (0-7)"},
        BrokenDriver{"ElementCount", 0,
                     [](DriverRecord& r) { r.circuit.schematic.element_count = 257; },
                     "This Driver File is NOT Recognized\n\nElement Count 257 Out Of Range "
                     "(0-256)"},
        BrokenDriver{"WireCount", 0, [](DriverRecord& r) { r.circuit.schematic.wire_count = 300; },
                     "This Driver File is NOT Recognized\n\nWire Count 300 Out Of Range (0-256)"},
        BrokenDriver{"NodeCount", 0, [](DriverRecord& r) { r.circuit.schematic.node_count = -1; },
                     "This Driver File is NOT Recognized\n\nNode Count -1 Out Of Range (0-256)"},
        BrokenDriver{"NodeNumber", 0,
                     [](DriverRecord& r) { r.circuit.schematic.elements[4].node2 = 256; },
                     "This Driver File is NOT Recognized\n\nElement 5 Node Number 256 Out Of "
                     "Range (-1-255)"},
        BrokenDriver{"ElementType", 0,
                     [](DriverRecord& r) { r.circuit.schematic.elements[0].type = 33; },
                     "This Driver File is NOT Recognized\n\nElement 1 Type 33 Past Element "
                     "Count 0"},
        BrokenDriver{"ElementTypeInsideTheCount", 0,
                     [](DriverRecord& r) {
                       // With a count of 1 the element is in use and its type is held against 1 to
                       // 32. The case before leaves the count at 0, where any type in the first
                       // element is already one too many, hence the different message.
                       r.circuit.schematic.element_count = 1;
                       r.circuit.schematic.elements[0].type = 257;
                     },
                     "This Driver File is NOT Recognized\n\nElement 1 Type 257 Out Of Range "
                     "(1-32)"},
        BrokenDriver{"PinOffThePlane", 0,
                     [](DriverRecord& r) {
                       // The element has to be counted and of a valid type, or the refusal would
                       // be about that and not about the pin. 2147483647 is the largest 32-bit
                       // integer, so adding even 1 to such a coordinate would overflow.
                       r.circuit.schematic.element_count = 1;
                       r.circuit.schematic.elements[0].type = kCadResistorV;
                       r.circuit.schematic.elements[0].pin2_y = 2147483647;
                     },
                     "This Driver File is NOT Recognized\n\nElement 1 Pin 2 Y 2147483647 Out "
                     "Of Range (-32000-32000)"},
        BrokenDriver{"BaffleNodeCount", 0, [](DriverRecord& r) { r.baffle.image_node_count = 65; },
                     "This Driver File is NOT Recognized\n\nBaffle Node Count 65 Out Of Range "
                     "(0-64)"},
        BrokenDriver{"MountingXNotANumber", 0,
                     [](DriverRecord& r) { r.mounting_position[0] = std::nanf(""); },
                     "This Driver File is NOT Recognized\n\nMounting Position X Not Finite"},
        BrokenDriver{"MountingYInfinite", 0,
                     [](DriverRecord& r) {
                       // Infinity is reported as not finite, without a number. The finite but huge
                       // 1e38 in the next case gets the range message with its value instead.
                       r.mounting_position[1] = std::numeric_limits<float>::infinity();
                     },
                     "This Driver File is NOT Recognized\n\nMounting Position Y Not Finite"},
        BrokenDriver{"MountingZHuge", 0, [](DriverRecord& r) { r.mounting_position[2] = 1e38f; },
                     "This Driver File is NOT Recognized\n\nMounting Position Z 1e+38 Out Of "
                     "Range (-50-50)"},
        BrokenDriver{"MountingXNegative", 0, [](DriverRecord& r) { r.mounting_position[0] = -0.5f; },
                     "This Driver File is NOT Recognized\n\nMounting Position X -0.5 Out Of "
                     "Range (0-603)"},
        BrokenDriver{"MicrophoneDistanceNotANumber", 0,
                     [](DriverRecord& r) { r.mic_distance = -std::nanf(""); },
                     "This Driver File is NOT Recognized\n\nMicrophone Distance Not Finite"},
        BrokenDriver{"MicrophoneDistanceHuge", 0, [](DriverRecord& r) { r.mic_distance = 3e9f; },
                     "This Driver File is NOT Recognized\n\nMicrophone Distance "
                     "3e+09 Out Of Range (0-2000)"},
        BrokenDriver{"SlotKind", 0, [](DriverRecord& r) { r.circuit.slot_driver_kinds[9] = 7; },
                     "This Driver File is NOT Recognized\n\nDriver Slot Kind 7 Out Of Range "
                     "(0-6)"}),
    [](const ::testing::TestParamInfo<BrokenDriver>& info) { return info.param.name; });

// A file that cannot be opened is told apart from one with bad contents: the box holds the bare
// path and not the "NOT Recognized" sentence.
TEST_F(DriverFileTest, AMissingFileIsReportedByItsPath) {
  const std::string path = PathOf("none.WFR");
  EXPECT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 0);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, path);
}

// Working codes after start-up: system 2, 7 (5 Hz - 100 kHz), enclosure 1, 2 (2 Hz - 2 kHz).
struct RangeCase {
  const char* name;
  // In the order system start, system stop, enclosure start, enclosure stop. Start and stop codes
  // use different scales: 2 is 5 Hz as a start but 2 kHz as a stop.
  int32_t file_codes[4];
  // Given to the boxes in this order, one for each question expected, the system question before
  // the enclosure one.
  std::vector<int32_t> answers;
  // What OpenDriverFile must return: 1 when the file was loaded, 0 when a No stopped it.
  int32_t result;
  std::vector<std::string> questions;
};

void PrintTo(const RangeCase& c, std::ostream* os) {
  *os << c.name;
}

class DriverRangeQuestions : public DriverFileTest,
                             public ::testing::WithParamInterface<RangeCase> {};

// Opens a valid file whose range codes differ from the running ones. A question is asked for each
// pair that differs, and nothing may be taken over until the last one is answered: in YesThenNo
// the first Yes must leave no trace.
TEST_P(DriverRangeQuestions, LoadOnlyAfterEveryYes) {
  const RangeCase& c = GetParam();
  auto record = DefaultDriver();
  std::memcpy(record->range_codes, c.file_codes, sizeof c.file_codes);
  std::strcpy(record->notes, "ranged");
  const std::string path = PathOf("range.WFR");
  WriteBytes(path, record.get(), sizeof(DriverRecord));
  // Queued before the open, because the boxes come up inside that call and take their answers from
  // the queue.
  for (int32_t answer : c.answers) plat::QueueMessageBoxAnswer(answer);
  const std::vector<uint8_t> before = BytesOf(*CurrentDriverRecord);
  // Only the difference is used below, so beeps from before the open do not count. One beep is
  // expected for each question.
  const int32_t beeps = plat::BeepCount();

  EXPECT_EQ(OpenDriverFile(FrameWindow, path.c_str()), c.result);
  EXPECT_EQ(ShownTexts(), c.questions);
  EXPECT_EQ(plat::BeepCount() - beeps, int32_t(c.questions.size()));
  for (const auto& box : plat::ShownMessageBoxes()) {
    EXPECT_EQ(box.buttons, plat::MbButtons::YesNo);
    EXPECT_EQ(box.icon, plat::MbIcon::Question);
  }
  // After a Yes to everything the file's codes become the running ones. Otherwise the four
  // start-up codes and each byte of the record must still be there.
  if (c.result == 1) {
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(FrequencyRangeCodes[i], c.file_codes[i]);
    EXPECT_STREQ(CurrentDriverRecord->notes, "ranged");
  } else {
    EXPECT_EQ(FrequencyRangeCodes[0], 2);
    EXPECT_EQ(FrequencyRangeCodes[1], 7);
    EXPECT_EQ(FrequencyRangeCodes[2], 1);
    EXPECT_EQ(FrequencyRangeCodes[3], 2);
    EXPECT_TRUE(BytesOf(*CurrentDriverRecord) == before);
  }
}

// Start code 1 is 2 Hz and stop code 7 is 100 kHz, against the running 2 and 7. The space before
// the first line break is part of the expected text.
const std::string kSystemQuestion =
    "Driver System Frequency Range Mismatch\nCurrent Settings: 5.0 Hz - 100000.0 Hz \nLoading "
    "And Re-setting Preferences To: 2.0 Hz - 100000.0 Hz\n\nDO YOU WISH TO LOAD THE FILE ?";
// Codes 0 and 3 in the file, 1 Hz to 5 kHz, against the running 1 and 2.
const std::string kEnclosureQuestion =
    "Enclosure Frequency Range Mismatch\nCurrent Settings: 2.0 Hz - 2000.0 Hz \nLoading And "
    "Re-setting Preferences To: 1.0 Hz - 5000.0 Hz\n\nDO YOU WISH TO LOAD THE FILE ?";

// EnclosureOnly repeats the running system codes 2 and 7, so the system question must not appear
// and its single Yes answers the enclosure question.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriverRangeQuestions,
    ::testing::Values(
        RangeCase{"SystemYes", {1, 7, 1, 2}, {plat::kAnswerYes}, 1, {kSystemQuestion}},
        RangeCase{"SystemNo", {1, 7, 1, 2}, {plat::kAnswerNo}, 0, {kSystemQuestion}},
        RangeCase{"EnclosureOnly", {2, 7, 0, 3}, {plat::kAnswerYes}, 1, {kEnclosureQuestion}},
        RangeCase{"BothYes",
                  {1, 7, 0, 3},
                  {plat::kAnswerYes, plat::kAnswerYes},
                  1,
                  {kSystemQuestion, kEnclosureQuestion}},
        RangeCase{"YesThenNo",
                  {1, 7, 0, 3},
                  {plat::kAnswerYes, plat::kAnswerNo},
                  0,
                  {kSystemQuestion, kEnclosureQuestion}}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return info.param.name; });

// Gives the older file and the running record different values in the same fields, then checks
// field by field whose value survived. Driver texts, curves and schematic come from the file;
// calibration, baffle and report scale stay as they were.
TEST_F(DriverFileTest, AnOlderFileImportsItsPartAndKeepsTheRest) {
  auto old = DefaultDriver();
  old->range_codes[0] = 1;  // 2 Hz
  old->range_codes[1] = 6;  // 50 kHz
  old->range_codes[2] = 0;  // 1 Hz
  old->range_codes[3] = 3;  // 5 kHz
  old->curves.spl_db[0] = 77.0f;
  std::strcpy(old->parameters.re, "7.5");
  old->circuit.schematic.element_count = 1;
  old->circuit.schematic.elements[0].type = kCadCapacitorH;
  old->circuit.schematic.values[16].transfer_real[0] = -33.0f;
  old->calibration_first[0][0] = 5.0f;
  old->baffle.nodes[0].x = 99.0f;
  std::strcpy(old->report_scale_text, "11 %");
  const std::string path = PathOf("old.WFR");
  // An older file is made by writing just the first 2157508 bytes of the record. The length
  // decides how it is read: this one is imported, while a file one byte short of 3555364 is
  // refused.
  WriteBytes(path, old.get(), 2157508);

  // These differ from the file's 5.0 and "11 %", so a field wrongly imported cannot pass for one
  // that was kept.
  CurrentDriverRecord->calibration_first[0][0] = 1.25f;
  std::strcpy(CurrentDriverRecord->report_scale_text, "55 %");
  const float baffle_x = CurrentDriverRecord->baffle.nodes[0].x;

  ASSERT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 1);
  // The import is announced first, then each range that differs. These boxes only inform: no
  // answer is queued and the load goes on, unlike the Yes/No questions for a file of the current
  // layout.
  EXPECT_EQ(ShownTexts(),
            (std::vector<std::string>{
                "Attempting To Import TS / SPL / Zin / CAD Data From V21-27 File",
                "System Frequency Range Mismatch\n Running: 5.0 Hz - 100000.0 Hz \n Loading: 2.0 "
                "Hz - 50000.0 Hz",
                "Enclosure Frequency Range Mismatch\n Running: 2.0 Hz - 2000.0 Hz \n Loading: "
                "1.0 Hz - 5000.0 Hz"}));
  // The file's codes 1 and 6 are reported but not adopted. The running 2 and 7 stay, and the
  // record must carry them as well, or the next save would store a range the program is not using.
  EXPECT_EQ(FrequencyRangeCodes[0], 2);
  EXPECT_EQ(FrequencyRangeCodes[1], 7);
  const DriverRecord& r = *CurrentDriverRecord;
  EXPECT_EQ(r.range_codes[0], 2);
  EXPECT_FLOAT_EQ(r.curves.spl_db[0], 77.0f);
  EXPECT_STREQ(r.parameters.re, "7.5");
  EXPECT_FLOAT_EQ(r.circuit.schematic.values[16].transfer_real[0], -33.0f);
  // Checks the total alone, not which of the 256 value records hold 1.0 in this place.
  int32_t flagged = 0;
  for (int32_t s = 0; s < 256; ++s)
    if (r.circuit.schematic.values[s].parameters[14] == 1.0f) ++flagged;
  EXPECT_EQ(flagged, 74);
  EXPECT_FLOAT_EQ(r.calibration_first[0][0], 1.25f);
  // The working copy must follow the calibration that was kept in the record, not the 5.0 in the
  // file.
  EXPECT_FLOAT_EQ(CalibrationCurveWork[0][0], 1.25f);
  EXPECT_FLOAT_EQ(r.baffle.nodes[0].x, baffle_x);
  EXPECT_STREQ(r.report_scale_text, "55 %");
  EXPECT_EQ(CadElementCount, 1);
  EXPECT_EQ(CadElements[0]->type, kCadCapacitorH);
  EXPECT_EQ(DataStateFlag, 1);
}

TEST_F(DriverFileTest, AnOlderFileWithBadCountsIsRefused) {
  auto old = DefaultDriver();
  old->circuit.schematic.wire_count = 999;
  const std::string path = PathOf("old.WFR");
  WriteBytes(path, old.get(), 2157508);
  const std::vector<uint8_t> before = BytesOf(*CurrentDriverRecord);
  EXPECT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 0);
  // Takes the last text, so that an import notice shown ahead of the refusal does not matter.
  EXPECT_EQ(ShownTexts().back(),
            "This Driver File is NOT Recognized\n\nWire Count 999 Out Of Range (0-256)");
  EXPECT_TRUE(BytesOf(*CurrentDriverRecord) == before);
}

// The parameter is the step of writing a file that is made to fail.
class DriverSaveFailures : public DriverFileTest,
                           public ::testing::WithParamInterface<plat::FileStep> {};

// Saves once without trouble, then again with one step failing. The old file, the driver record
// and the folder must all look as if the second save had not been tried.
TEST_P(DriverSaveFailures, ReportTheFailureAndKeepTheOldFile) {
  const std::string path = PathOf("keep.WFR");
  ASSERT_EQ(SaveDriverFile(FrameWindow, path.c_str()), 1);
  const std::vector<uint8_t> old = ReadBytes(path);
  const std::vector<uint8_t> record_before = BytesOf(*CurrentDriverRecord);
  plat::ClearMessageBoxRecord();

  // Makes the second save differ from the first. Without it a file or record that had been
  // overwritten would still compare equal.
  CadElementCount = 5;
  // The failure is set after the first save, which has to succeed; the fixture's TearDown sets it
  // back to None for the next test.
  plat::SetFileFailureForTest(GetParam());
  EXPECT_EQ(SaveDriverFile(FrameWindow, path.c_str()), 0);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, path);
  EXPECT_TRUE(ReadBytes(path) == old);
  EXPECT_TRUE(BytesOf(*CurrentDriverRecord) == record_before);
  // The working folder is new for each test, so keep.WFR is the one entry expected in it.
  int32_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);  // no temporary file left behind
}

// Case names of the failing steps.
std::string FileStepName(const ::testing::TestParamInfo<plat::FileStep>& info) {
  // Indexed by the number of the enumerator, so the names must stand in the order of
  // plat::FileStep, and a step added there needs its name at the same place here.
  static constexpr const char* kSteps[] = {"None",       "Open",  "Read",  "Write",
                                           "ShortWrite", "Flush", "Rename"};
  return kSteps[int(info.param)];
}

// None cannot be in this list: the save would succeed, and the test expects it to fail.
INSTANTIATE_TEST_SUITE_P(Steps, DriverSaveFailures,
                         ::testing::Values(plat::FileStep::Open, plat::FileStep::Write,
                                           plat::FileStep::ShortWrite, plat::FileStep::Flush,
                                           plat::FileStep::Rename),
                         FileStepName);

// Goes through both directions in one test. The working mode is set to the opposite of the file's
// each time, so a switch is due on both passes, and the text must match the mode switched to.
TEST_F(DriverFileTest, ADifferingCrossoverModeIsAnnouncedAndTaken) {
  for (const int32_t mode : {1, 0}) {
    // Drops the first pass's message, since the texts are compared as a complete list.
    plat::ClearMessageBoxRecord();
    auto record = DefaultDriver();
    record->cad_auto_mode = mode;
    SetWorkingCadAutoMode(1 - mode);
    const std::string path = PathOf("mode.WFR");
    WriteBytes(path, record.get(), sizeof(DriverRecord));
    ASSERT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 1);
    // The switch, then why: the mode the file was saved with.
    EXPECT_EQ(ShownTexts(),
              std::vector<std::string>{
                  mode == 1 ? "CAD System Will be Switched to AUTO MODE\nThe driver file was saved "
                              "with the crossover's driver nodes assigned automatically"
                            : "CAD System Will be Switched to MANUAL MODE\nThe driver file was "
                              "saved with the crossover's driver nodes assigned by hand"});
    EXPECT_EQ(WorkingCadAutoMode(), mode);
  }
}

// The driver's type text becomes the slot's name, and its offset text is turned into a number.
TEST_F(DriverFileTest, OpeningRestoresFrontPanelSlotZeroFromTheDriver) {
  const struct {
    const char* offset_text;
    float offset;
  } cases[] = {{"12.5", 12.5f}, {"-3", -3.0f}, {"", 0.0f}};  // blank: not given
  // The order of the cases matters: the blank text comes after "-3", so the open has to write 0
  // into the slot and not merely leave the previous offset standing.
  for (const auto& c : cases) {
    auto record = DefaultDriver();
    std::strcpy(record->parameters.driver_type, "Mid 5in");
    std::strcpy(record->parameters.offset, c.offset_text);
    const std::string path = PathOf("slot.MRD");
    WriteBytes(path, record.get(), sizeof(DriverRecord));
    ASSERT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 1);
    EXPECT_STREQ(SlotPlacements[0]->name, "Mid 5in");
    EXPECT_FLOAT_EQ(SlotPlacements[0]->offset, c.offset) << c.offset_text;
  }
}

// One pair of name and title buffers serves all the calls, as it would in the program: what the
// open chooser writes there is what the save chooser later offers.
TEST_F(DriverFileTest, TheChoosersOfferEveryKindAndRunOnlyWhenAFileWasChosen) {
  const std::string path = WriteDriver("chosen.TWE", "chosen");
  char name[2048] = "";
  char title[2048] = "";
  // An empty answer stands for a cancelled dialog. That gives 0 like a failed open, but without
  // any message.
  plat::QueueFileAnswer(std::nullopt);
  EXPECT_EQ(ChooseAndOpenDriverFile(FrameWindow, name, title), 0);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());

  plat::QueueFileAnswer(path);
  EXPECT_EQ(ChooseAndOpenDriverFile(FrameWindow, name, title), 1);
  EXPECT_EQ(std::string(name), path);
  EXPECT_EQ(std::string(title), "chosen.TWE");
  EXPECT_STREQ(CurrentDriverRecord->notes, "chosen");
  const plat::AskedFileDialog& open = plat::AskedFileDialogs().back();
  EXPECT_FALSE(open.save);
  // Stops here if the number differs, since entry 5, the one that joins the five file kinds, is
  // read below.
  ASSERT_EQ(open.request.filters.size(), 6u);
  EXPECT_EQ(open.request.filters[0].text, "Woofer Files (*.WFR)");
  EXPECT_EQ(open.request.filters[5].pattern, "*.wfr;*.uba;*.mrd;*.twe;*.stw");
  EXPECT_EQ(open.request.filterIndex, 0);

  const std::string saved = PathOf("saved.TWE");
  plat::QueueFileAnswer(saved);
  EXPECT_EQ(ChooseAndSaveDriverFile(FrameWindow, name, title), 1);
  EXPECT_TRUE(plat::AskedFileDialogs().back().save);
  EXPECT_TRUE(plat::AskedFileDialogs().back().request.overwritePrompt);
  // The save dialog proposes the path left in the name buffer by the open, not the newly chosen
  // one.
  EXPECT_EQ(plat::AskedFileDialogs().back().request.initialName, path);
  EXPECT_EQ(ReadBytes(saved).size(), 3555364u);
}

}  // namespace
}  // namespace kv::testing
