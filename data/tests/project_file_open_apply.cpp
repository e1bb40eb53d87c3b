// Project files: save, open with its five drivers and save again byte for byte; every row of
// the failure table; crafted broken projects refused with nothing changed; the older layout;
// failing saves keeping the old file.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "data/tests/driver_file_fixture.h"
#include "shell/frame.h"
#include "store/optimizer_state.h"

namespace kv::testing {
namespace {

int32_t ProjectIntAt(const std::vector<uint8_t>& bytes, size_t offset) {
  int32_t v;
  // Copies the bytes instead of casting the pointer, which avoids alignment and aliasing trouble
  // at an arbitrary offset. The offset is not checked: offset + 4 must lie within the buffer.
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}
float ProjectFloatAt(const std::vector<uint8_t>& bytes, size_t offset) {
  // Copied for the same reason, and the four bytes are taken as a float's bit pattern, not
  // converted from an integer.
  float v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

// Written into the five driver files in slot order, so reading a slot's notes tells which file was
// loaded into it.
const char* const kKindNotes[5] = {"woofer", "upper", "mid", "tweeter", "super"};

// Holds the helpers for building a valid project and its files, and a pair of methods that mark
// the working state and check that the marks survived a failed open.
class ProjectFileTest : public FileModuleTest {
 protected:
  // A project (a copy of project 1's defaults) naming five valid driver files.
  std::unique_ptr<ProjectRecord> ProjectWithDrivers() {
    auto project = CopyOfProject(0);
    for (int32_t k = 0; k < 5; ++k) {
      // Every path must lead to a real driver file, because opening a project also reads its
      // drivers and reports those it cannot find.
      const std::string path = WriteDriver(
          std::string("d") + std::to_string(k) + kDriverFileExtensions[k], kKindNotes[k]);
      std::strcpy(ProjectDriverPath(*project, k), path.c_str());
    }
    return project;
  }
  // Passing a size below sizeof(ProjectRecord) writes only the front of the record; the
  // older-layout test relies on this.
  std::string WriteProject(const std::string& name, const ProjectRecord& project,
                           size_t size = sizeof(ProjectRecord)) {
    const std::string path = PathOf(name);
    WriteBytes(path, &project, size);
    return path;
  }
  // Marks the working state and the driver slots so that a change shows.
  void MarkWorkingState() {
    // The marks are values that neither the test projects nor their driver files carry, so any
    // part of an open that gets applied would replace at least one of them. Call this after the
    // project has been built and before it is opened.
    CadElementCount = 7;
    CadElements[0]->type = kCadGround;
    for (int32_t k = 0; k < 5; ++k) std::strcpy(DriverSlotRecords[k]->notes, "before");
    BaffleRecord->nodes[0].x = 1.75f;
  }
  void ExpectWorkingStateUnchanged() {
    EXPECT_EQ(CadElementCount, 7);
    EXPECT_EQ(CadElements[0]->type, kCadGround);
    for (int32_t k = 0; k < 5; ++k) EXPECT_STREQ(DriverSlotRecords[k]->notes, "before") << k;
    EXPECT_FLOAT_EQ(BaffleRecord->nodes[0].x, 1.75f);
    // MarkWorkingState does not set these two. 2 and 7 are the codes the tests start with, shown
    // in the range messages as 5.0 Hz - 100000.0 Hz, so a project that brought in its own range
    // would be noticed here.
    EXPECT_EQ(FrequencyRangeCodes[0], 2);
    EXPECT_EQ(FrequencyRangeCodes[1], 7);
  }
};

// A full round trip: the working state is saved from slot 1, wiped, opened into slot 2 and saved
// again. Equal files prove that nothing is lost or altered in either direction, and the fixed
// offsets prove that the layout on disk has not moved.
TEST_F(ProjectFileTest, SaveOpenSaveIsByteIdenticalAndLoadsTheFiveDrivers) {
  ActiveProjectSlot = 1;
  auto named = ProjectWithDrivers();
  ProjectRecord& slot = *ProjectSlotRecord(1);
  // The save takes the driver paths from the active slot's record, so they have to be put there
  // first. Without them the later open would report missing drivers.
  for (int32_t k = 0; k < 5; ++k)
    std::strcpy(ProjectDriverPath(slot, k), ProjectDriverPath(*named, k));
  CadNodeCount = 4;
  CadElementCount = 3;  // a list whose count and types agree: the reader checks both
  CadElements[0]->type = kCadInput;
  CadElements[1]->type = kCadGround;
  CadElements[2]->type = kCadDriver;
  CadElements[2]->node1 = 3;
  std::strcpy(SystemDriverSlots.node_texts[1], "2");
  // From here on the values are unlike the defaults, so each one found in the file or after the
  // open must have travelled the whole way.
  WorkingDesign.listening_vertical_angle = 45;
  std::strcpy(WorkingDesign.system_ripple_frequencies[2], "9000.0");
  SlotPlacements[3]->x = 77.0f;
  std::strcpy(SlotPlacements[3]->name, "Tweeter");

  const std::string a = PathOf("a.HIF");
  ASSERT_EQ(SaveProjectFile(FrameWindow, a.c_str()), 1);
  const std::vector<uint8_t> first = ReadBytes(a);
  // The exact length of a project file in the full layout. A changed total means that existing
  // files no longer match the record.
  ASSERT_EQ(first.size(), 3674224u);
  // These offsets are written as plain numbers on purpose: computed from the struct, they would
  // move along with an accidental change of layout and hide it.
  EXPECT_EQ(ProjectIntAt(first, 21552), 4);
  EXPECT_EQ(ProjectIntAt(first, 21556), 3);
  // Elements take 60 bytes each and keep their type 16 bytes in, so the third one's type is at
  // 2101308 + 120 + 16 = 2101444.
  EXPECT_EQ(ProjectIntAt(first, 2101308 + 2 * 60 + 16), kCadDriver);
  EXPECT_EQ(ProjectIntAt(first, 20480), 45);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&first[2118656])), "9000.0");
  // Placements take 44 bytes each with x at byte 24, so the fourth one's x is at 3673344 + 132 +
  // 24 = 3673500.
  EXPECT_FLOAT_EQ(ProjectFloatAt(first, 3673344 + 3 * 44 + 24), 77.0f);
  EXPECT_EQ(ProjectIntAt(first, 2119944), 2);
  EXPECT_EQ(ProjectIntAt(first, 2119948), 7);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&first[8192])), ProjectDriverPath(*named, 2));

  // Wipes the schematic, the design values and the placement, so that whatever is found after the
  // open can only have come from the file.
  ClearCad();
  WorkingDesign = DesignWorkingState{};
  SlotPlacements[3]->x = 0.0f;
  // A different slot from the one saved, so that data left in slot 1 cannot stand in for data that
  // was loaded.
  ActiveProjectSlot = 2;
  ASSERT_EQ(OpenProjectFile(FrameWindow, a.c_str()), 1);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  // The notes come from the driver files and not from the project, which shows that each path was
  // followed into its own slot.
  for (int32_t k = 0; k < 5; ++k) EXPECT_STREQ(DriverSlotRecords[k]->notes, kKindNotes[k]);
  EXPECT_EQ(DataStateFlag, 2);
  EXPECT_EQ(CadElementCount, 3);
  EXPECT_EQ(CadElements[2]->node1, 3);
  EXPECT_STREQ(SystemDriverSlots.node_texts[1], "2");
  EXPECT_EQ(WorkingDesign.listening_vertical_angle, 45);
  EXPECT_FLOAT_EQ(SlotPlacements[3]->x, 77.0f);
  EXPECT_STREQ(SlotPlacements[3]->name, "Tweeter");
  // The slot must hold the file's bytes exactly, before the second save packs the working state
  // over it again.
  EXPECT_TRUE(BytesOf(*ProjectSlotRecord(2)) == first);

  // This time the save starts from slot 2 and the loaded working state. A field that was loaded
  // but not packed, or packed but not loaded, would make the two files differ.
  const std::string b = PathOf("b.HIF");
  ASSERT_EQ(SaveProjectFile(FrameWindow, b.c_str()), 1);
  EXPECT_TRUE(ReadBytes(b) == first);
}

// A trace starts at "Standard" (the on-axis response); the angle the user picks
// goes through a project file and back, and a file written before the slots kept
// their angle (zero words) opens at "Standard", never at "-90deg".
// The system optimizer's settings and the impedance constraint go through a saved project.
TEST_F(ProjectFileTest, SystemOptimizerSettingsGoThroughAProject) {
  ClearCad();  // an empty schematic: count and types agree whatever ran before
  auto named = ProjectWithDrivers();
  for (int32_t k = 0; k < 5; ++k)
    std::strcpy(ProjectDriverPath(*ProjectSlotRecord(ActiveProjectSlot), k),
                ProjectDriverPath(*named, k));
  DesignWorkingState& w = WorkingDesign;
  // The working design is global, so this copy is put back at the end to keep the test's settings
  // from reaching later tests.
  const DesignWorkingState before = w;
  std::strcpy(w.system_target_texts[2], "150.0");      // optimise From
  std::strcpy(w.system_target_texts[10], "5.6");       // the Zin limit
  std::strcpy(w.optimizer_control_texts[2], "-45.5");  // the phase target
  std::strcpy(w.optimizer_control_texts[4], "3");      // Dr2
  std::strcpy(w.system_ripple_frequencies[1], "2500.0");
  w.system_ripple_values[0][0] = 0.8818f;
  w.system_ripple_values[0][1] = 1.1323f;
  // The constraint switch and its weight live in OptimizerSettings and not in the working design,
  // so this part checks that the project collects values from both places.
  OptimizerSettings.zinConstraintOn = 1;
  OptimizerSettings.zinWeight = 30.0f;
  OptimizerSettings.stepPercent = 40;  // not kept
  OptimizerSettings.conjugateOn = 1;   // not kept
  std::strcpy(w.optimizer_target_texts[10], "3.3");  // the crossover optimizer's Zin limit
  std::strcpy(w.optimizer_text_b, "8.2");            // and its conjugate target
  const std::string path = PathOf("settings.HIF");
  ASSERT_EQ(SaveProjectFile(FrameWindow, path.c_str()), 1);
  // Keeps what was saved for comparison, because the working design itself is reset on the next
  // lines.
  const DesignWorkingState saved = w;

  // Both records go back to their initial values, so a setting that the file fails to carry cannot
  // pass by still being in memory.
  w = DesignWorkingState{};
  OptimizerSettings = OptimizerSettingsRecord{};
  // The message is attached only when there is one, since indexing an empty list would be
  // undefined.
  ASSERT_EQ(OpenProjectFile(FrameWindow, path.c_str()), 1)
      << (ShownTexts().empty() ? "" : ShownTexts()[0]);
  // Compares the entire table and not just the rows set above, so a row that lands in the wrong
  // place is caught too.
  EXPECT_EQ(std::memcmp(w.system_target_texts, saved.system_target_texts,
                        sizeof w.system_target_texts), 0);
  EXPECT_EQ(std::memcmp(w.optimizer_control_texts, saved.optimizer_control_texts,
                        sizeof w.optimizer_control_texts), 0);
  EXPECT_EQ(std::memcmp(w.system_ripple_frequencies, saved.system_ripple_frequencies,
                        sizeof w.system_ripple_frequencies), 0);
  // Exact equality is right here: the floats are stored and read back without arithmetic, so no
  // rounding is allowed for.
  EXPECT_EQ(w.system_ripple_values[0][0], 0.8818f);
  EXPECT_EQ(w.system_ripple_values[0][1], 1.1323f);
  // This point was not set by the test and has to come back as 1.0.
  EXPECT_EQ(w.system_ripple_values[2][1], 1.0f);
  EXPECT_EQ(OptimizerSettings.zinConstraintOn, 1);
  EXPECT_EQ(OptimizerSettings.zinWeight, 30.0f);
  // The 40 and the 1 set before the save must not return: the step and the conjugate switch are
  // not part of a project, so 25 and 0 are expected after the open.
  EXPECT_EQ(OptimizerSettings.stepPercent, 25);
  EXPECT_EQ(OptimizerSettings.conjugateOn, 0);
  // The crossover optimizer reads its impedance texts from the opened file, page open or not.
  EXPECT_STREQ(OptimizerSettings.zinLimitText, "3.3");
  EXPECT_STREQ(OptimizerSettings.zinTargetText, "8.2");
  // Puts the global settings back, so that the next test does not start with the constraint
  // switched on.
  OptimizerSettings = OptimizerSettingsRecord{};
  w = before;
}

// The file keeps each angle as index + 1, which leaves 0 free to mean that no angle was kept.
// Index 0 is stored as 1, index 24 as 25 and "Standard", index 37, as 38.
TEST_F(ProjectFileTest, TracePolarAnglesStartAtStandardAndGoThroughAProject) {
  ActiveProjectSlot = 1;
  auto named = ProjectWithDrivers();
  for (int32_t k = 0; k < 5; ++k)
    std::strcpy(ProjectDriverPath(*ProjectSlotRecord(1), k), ProjectDriverPath(*named, k));
  // Clearing the schematic must itself set every trace to "Standard", which the loop below
  // confirms before the test changes two of them.
  ClearCad();
  for (int32_t k = 0; k < kCadTraceSlots; ++k)
    EXPECT_EQ(SystemDriverSlots.polar_angle_indexes[k], 37) << "slot " << k;
  // Index 0 is the lowest angle and so the critical one: stored without the added 1 it could not
  // be told from a slot that keeps no angle. In steps of 5 degrees, index 24 is -90 + 120 = +30.
  SystemDriverSlots.polar_angle_indexes[0] = 0;   // -90deg
  SystemDriverSlots.polar_angle_indexes[3] = 24;  // +30deg
  const std::string path = PathOf("angles.HIF");
  ASSERT_EQ(SaveProjectFile(FrameWindow, path.c_str()), 1);
  std::vector<uint8_t> bytes = ReadBytes(path);
  EXPECT_EQ(ProjectIntAt(bytes, 2118344), 1);
  // The words are four bytes each, so slot 3 is 12 bytes after the first.
  EXPECT_EQ(ProjectIntAt(bytes, 2118344 + 12), 25);
  EXPECT_EQ(ProjectIntAt(bytes, 2118344 + 4), 38);

  // Puts all traces back to 37, so the 0 and the 24 expected below must come out of the file.
  ClearCad();
  ASSERT_EQ(OpenProjectFile(FrameWindow, path.c_str()), 1);
  const int32_t expected[kCadTraceSlots] = {0, 37, 37, 24, 37, 37, 37, 37, 37, 37};
  for (int32_t k = 0; k < kCadTraceSlots; ++k)
    EXPECT_EQ(SystemDriverSlots.polar_angle_indexes[k], expected[k]) << "slot " << k;

  // 2118384 - 2118344 = 40 bytes, the ten angle words. Zeroing them in an otherwise valid file
  // imitates a project that keeps no angles.
  std::fill(bytes.begin() + 2118344, bytes.begin() + 2118384, uint8_t(0));
  const std::string older = PathOf("older.HIF");
  WriteBytes(older, bytes.data(), bytes.size());
  // The zero words must not be decoded as 0 - 1 = -1 or taken as index 0; each of them has to give
  // "Standard".
  ASSERT_EQ(OpenProjectFile(FrameWindow, older.c_str()), 1);
  for (int32_t k = 0; k < kCadTraceSlots; ++k)
    EXPECT_EQ(SystemDriverSlots.polar_angle_indexes[k], 37) << "slot " << k;
}

// Saves without any edit beforehand, so the file must already hold usable defaults: the
// placeholder notes and the frequency range now in force.
TEST_F(ProjectFileTest, SavingRightAfterTheDefaultsWritesTheDefaultNotes) {
  const std::string path = PathOf("new.HIF");
  ASSERT_EQ(SaveProjectFile(FrameWindow, path.c_str()), 1);
  const std::vector<uint8_t> bytes = ReadBytes(path);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[20528])), "**********");
  EXPECT_EQ(ProjectIntAt(bytes, 2119944), FrequencyRangeCodes[0]);
  EXPECT_EQ(ProjectIntAt(bytes, 2119948), FrequencyRangeCodes[1]);
}

TEST_F(ProjectFileTest, AProjectThatCannotBeOpenedIsReportedByItsPath) {
  MarkWorkingState();
  const std::string path = PathOf("none.HIF");
  // 0 stands for a project file that could not be opened, as opposed to 2 for one that was read
  // and refused. The only message is the bare path.
  EXPECT_EQ(OpenProjectFile(FrameWindow, path.c_str()), 0);
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{path});
  ExpectWorkingStateUnchanged();
}

// One damaged project file: a change of length, a change to the record, or neither when the field
// is left at 0 or nullptr.
struct BrokenProject {
  const char* name;
  // Bytes added to the end of the file or, when negative, cut from it. 0 keeps the right length,
  // so the reader gets as far as the contents.
  int64_t size_change;
  // May be empty. The test checks this before the call, because calling an empty std::function
  // throws.
  std::function<void(ProjectRecord&)> damage;
  // The complete text including the heading. Files of the wrong length get the heading alone,
  // since there is no field to name.
  const char* message;
};

// Makes GoogleTest print the case name in place of the struct's raw bytes.
void PrintTo(const BrokenProject& c, std::ostream* os) {
  *os << c.name;
}

class BrokenProjectFiles : public ProjectFileTest,
                           public ::testing::WithParamInterface<BrokenProject> {};

// The record is damaged first and the length changed afterwards on its bytes, so both kinds of
// damage go through the same steps.
TEST_P(BrokenProjectFiles, AreRefusedAndChangeNothing) {
  const BrokenProject& c = GetParam();
  auto project = ProjectWithDrivers();
  if (c.damage) c.damage(*project);
  std::vector<uint8_t> bytes = BytesOf(*project);
  // Worked out in signed 64-bit numbers so that -1 shortens the file; added bytes are zero. For
  // the full layout the two length cases give 3674225 and 3674223 bytes.
  bytes.resize(size_t(int64_t(bytes.size()) + c.size_change), 0);
  const std::string path = PathOf("broken.HIF");
  WriteBytes(path, bytes.data(), bytes.size());
  // Marked just before the open, so that building the project and its driver files cannot disturb
  // the marks.
  MarkWorkingState();
  // The slot is compared in full because the marks cover only the working state, and a refused
  // project must not be left in its slot either.
  const std::vector<uint8_t> slot_before = BytesOf(*ProjectSlotRecord(0));

  EXPECT_EQ(OpenProjectFile(FrameWindow, path.c_str()), 2);
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{c.message});
  EXPECT_TRUE(BytesOf(*ProjectSlotRecord(0)) == slot_before);
  ExpectWorkingStateUnchanged();
}

// Most numeric cases sit one step outside their range, such as 257 elements where 256 are allowed,
// so a limit that is off by one is caught. Elements are counted from one in the message: the
// damaged elements[9] is reported as element 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenProjectFiles,
    ::testing::Values(
        BrokenProject{"OneByteLong", 1, nullptr, "This Project File Is NOT Recognized"},
        BrokenProject{"OneByteShort", -1, nullptr, "This Project File Is NOT Recognized"},
        BrokenProject{"SystemStopCode", 0, [](ProjectRecord& r) { r.system_range_codes[1] = 8; },
                      "This Project File Is NOT Recognized\n\nSystem Stop Code 8 Out Of Range "
                      "(0-7)"},
        BrokenProject{"ElementCount", 0, [](ProjectRecord& r) { r.schematic.element_count = 257; },
                      "This Project File Is NOT Recognized\n\nElement Count 257 Out Of Range "
                      "(0-256)"},
        BrokenProject{"WireCount", 0, [](ProjectRecord& r) { r.schematic.wire_count = 1000; },
                      "This Project File Is NOT Recognized\n\nWire Count 1000 Out Of Range "
                      "(0-256)"},
        BrokenProject{"NodeNumber", 0, [](ProjectRecord& r) { r.schematic.elements[9].node1 = -2; },
                      "This Project File Is NOT Recognized\n\nElement 10 Node Number -2 Out Of "
                      "Range (-1-255)"},
        BrokenProject{"SlotKind", 0, [](ProjectRecord& r) { r.slot_driver_kinds[0] = 12; },
                      "This Project File Is NOT Recognized\n\nDriver Slot Kind 12 Out Of Range "
                      "(0-6)"},
        BrokenProject{"BaffleNodeCount", 0, [](ProjectRecord& r) { r.baffle.image_node_count = 65; },
                      "This Project File Is NOT Recognized\n\nBaffle Node Count 65 Out Of Range "
                      "(0-64)"},
        BrokenProject{"VerticalAngle", 0,
                      [](ProjectRecord& r) { r.listening_vertical_angle = 181; },
                      "This Project File Is NOT Recognized\n\nListening Vertical Angle 181 Out Of "
                      "Range (0-180)"},
        BrokenProject{"HorizontalAngle", 0,
                      [](ProjectRecord& r) { r.listening_horizontal_angle = -1; },
                      "This Project File Is NOT Recognized\n\nListening Horizontal Angle -1 Out Of "
                      "Range (0-180)"},
        BrokenProject{"DistanceZero", 0, [](ProjectRecord& r) { r.listening_distance = 0; },
                      "This Project File Is NOT Recognized\n\nListening Distance 0 Out Of Range "
                      "(1-5000)"},
        BrokenProject{"DistanceFar", 0, [](ProjectRecord& r) { r.listening_distance = 5001; },
                      "This Project File Is NOT Recognized\n\nListening Distance 5001 Out Of "
                      "Range (1-5000)"},
        BrokenProject{"DelayMode", 0, [](ProjectRecord& r) { r.reference_distance_mode = 3; },
                      "This Project File Is NOT Recognized\n\nAcoustic Delay Mode 3 Out Of Range "
                      "(0-2)"},
        BrokenProject{"SourceModel", 0, [](ProjectRecord& r) { r.piston_source = 2; },
                      "This Project File Is NOT Recognized\n\nSource Model 2 Out Of Range (0-1)"},
        BrokenProject{"SystemTargetTextLong", 0,
                      [](ProjectRecord& r) { std::memset(r.system_target_texts[3], '7', 11); },
                      "This Project File Is NOT Recognized\n\nSystem Optimizer Text Longer Than "
                      "Its Field"},
        BrokenProject{"PhaseTextLong", 0,
                      [](ProjectRecord& r) { std::memset(r.optimizer_control_texts[4], '1', 11); },
                      "This Project File Is NOT Recognized\n\nSystem Optimizer Text Longer Than "
                      "Its Field"},
        BrokenProject{"SystemRippleQ", 0,
                      [](ProjectRecord& r) { r.system_ripple2[1] = std::nanf(""); },
                      "This Project File Is NOT Recognized\n\nRipple Point 1 Not Finite"},
        BrokenProject{"ZinConstraint", 0, [](ProjectRecord& r) { r.optimizer_switches[0] = 2; },
                      "This Project File Is NOT Recognized\n\nZin Constraint 2 Out Of Range "
                      "(0-1)"},
        BrokenProject{"ZinWeight", 0,
                      [](ProjectRecord& r) {
                        // The weight is a float kept in an integer word, so it is stored by its
                        // bits. Converted to an integer, 100.5 would become 100 and pass as valid.
                        r.optimizer_switches[1] = std::bit_cast<int32_t>(100.5f);
                      },
                      "This Project File Is NOT Recognized\n\nZin Weight Out Of Range (0-100)"}),
    [](const ::testing::TestParamInfo<BrokenProject>& info) { return info.param.name; });

const std::string kProjectRangeQuestion =
    "Project System Frequency Range Mismatch\nCurrent Setting: 5.0 Hz - 100000.0 Hz\nLoading And "
    "Re-setting Preferences To: 2.0 Hz - 100000.0 Hz\n\nDO YOU WISH TO LOAD THE FILE ?";

// Answering No is treated like a refusal: the result is 2, and the slot, the schematic and the
// range codes stay as they were.
TEST_F(ProjectFileTest, ARangeQuestionAnsweredNoKeepsTheSchematic) {
  auto project = ProjectWithDrivers();
  // Code 1 starts the range at 2.0 Hz while the running code 2 starts it at 5.0 Hz; this
  // difference is what raises the question.
  project->system_range_codes[0] = 1;
  const std::string path = WriteProject("range.HIF", *project);
  MarkWorkingState();
  const std::vector<uint8_t> slot_before = BytesOf(*ProjectSlotRecord(0));
  // The answer has to be queued before the open, which asks its question while it runs.
  plat::QueueMessageBoxAnswer(plat::kAnswerNo);
  EXPECT_EQ(OpenProjectFile(FrameWindow, path.c_str()), 2);
  // The question is the only box: after a No there is neither an error message nor a question
  // about the drivers.
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{kProjectRangeQuestion});
  EXPECT_TRUE(BytesOf(*ProjectSlotRecord(0)) == slot_before);
  ExpectWorkingStateUnchanged();
}

TEST_F(ProjectFileTest, ARangeQuestionAnsweredYesLoadsAndTakesTheCodes) {
  auto project = ProjectWithDrivers();
  project->system_range_codes[0] = 1;
  // Drivers of the project's own range, so only the project is asked about.
  for (int32_t k = 0; k < 5; ++k) {
    // Replaces the driver files with ones of the project's range. The original ones would differ
    // from the newly accepted range and bring up questions that have no queued answer.
    auto driver = DefaultDriver();
    driver->range_codes[0] = 1;
    std::strcpy(driver->notes, kKindNotes[k]);
    WriteBytes(ProjectDriverPath(*project, k), driver.get(), sizeof(DriverRecord));
  }
  const std::string path = WriteProject("range.HIF", *project);
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  EXPECT_EQ(OpenProjectFile(FrameWindow, path.c_str()), 1);
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{kProjectRangeQuestion});
  // Accepting the project also changes the running range, as the question says it will.
  EXPECT_EQ(FrequencyRangeCodes[0], 1);
  EXPECT_STREQ(DriverSlotRecords[4]->notes, "super");
}

TEST_F(ProjectFileTest, ADifferingCrossoverModeIsAnnouncedAndLoadingGoesOn) {
  auto project = ProjectWithDrivers();
  project->cad_auto_mode = 1;
  // Set to the opposite of the project's mode, so there is a difference to announce and the final
  // check shows a real change.
  SetWorkingCadAutoMode(0);
  const std::string path = WriteProject("mode.HIF", *project);
  // This is a notice and not a question: no answer is queued, and the open still ends with 1.
  EXPECT_EQ(OpenProjectFile(FrameWindow, path.c_str()), 1);
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{"CAD System Will be Switched to AUTO MODE\n"
                                                    "The project file was saved with the "
                                                    "crossover's driver nodes assigned "
                                                    "automatically"});
  EXPECT_EQ(WorkingCadAutoMode(), 1);
}

TEST_F(ProjectFileTest, AProjectWithoutDriverPathsAppliesAndReportsFiveMissing) {
  auto project = CopyOfProject(0);
  // A value unlike the default, used below to show that the project itself was applied even though
  // the open returns 0 for its missing drivers.
  project->schematic.node_count = 9;
  const std::string path = WriteProject("empty.HIF", *project);
  // Starts from another value, so that the 2 found afterwards must have been set by the open.
  DataStateFlag = 3;
  EXPECT_EQ(OpenProjectFile(FrameWindow, path.c_str()), 0);
  // One box covers all five empty paths, and its title carries the count. The test stops here if
  // the number of boxes is wrong, because the next lines index into the list.
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
            "Unable to Detect Any Driver Files\nPlease Check the Directory Path for Completness");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Missing 5 Files");
  EXPECT_EQ(CadNodeCount, 9);
  EXPECT_EQ(DataStateFlag, 2);
}

TEST_F(ProjectFileTest, ADriverThatCannotBeOpenedIsCountedAndTheOthersLoad) {
  auto project = ProjectWithDrivers();
  // The path is well formed but no file was written there, unlike the project without paths above,
  // whose fields are empty.
  std::strcpy(ProjectDriverPath(*project, kDriverSlotTweeter), PathOf("gone.TWE").c_str());
  // Marks the slot so that the test can show a missing file leaves the driver already there in
  // place.
  std::strcpy(DriverSlotRecords[kDriverSlotTweeter]->notes, "kept");
  const std::string path = WriteProject("gone.HIF", *project);
  EXPECT_EQ(OpenProjectFile(FrameWindow, path.c_str()), 0);
  // First the file that failed is named, then the summary follows with the count in its title. The
  // order is part of what is checked.
  EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"Cannot Open Tweeter file",
                                                    "Cannot Load One or More Driver Files\nPlease "
                                                    "Check the Directory Path for Completness"}));
  EXPECT_EQ(plat::ShownMessageBoxes()[1].title, "Missing 1 Files");
  // These slots lie on either side of the tweeter, so loading must go on after the failure and
  // keep what was read before it.
  EXPECT_STREQ(DriverSlotRecords[kDriverSlotWoofer]->notes, "woofer");
  EXPECT_STREQ(DriverSlotRecords[kDriverSlotSuperTweeter]->notes, "super");
  EXPECT_STREQ(DriverSlotRecords[kDriverSlotTweeter]->notes, "kept");
}

// One way of spoiling the midrange file while the project and its other four drivers stay valid.
struct BadDriver {
  const char* name;
  std::function<void(const std::string& path)> spoil;  // rewrites the midrange file
  // Queued in this order before the open. It stays empty where the file is refused without a
  // question.
  std::vector<int32_t> answers;
  // The full list of boxes in the order shown, so an additional message fails the case.
  std::vector<std::string> messages;
};

void PrintTo(const BadDriver& c, std::ostream* os) {
  *os << c.name;
}

class ProjectsWithABadDriver : public ProjectFileTest,
                               public ::testing::WithParamInterface<BadDriver> {};

// A driver that is missing still lets the rest load, but one that is present and refused stops
// everything. The project is not applied and the four good drivers are not loaded either, so
// drivers of two projects never end up side by side.
TEST_P(ProjectsWithABadDriver, LeaveNoMixedState) {
  const BadDriver& c = GetParam();
  auto project = ProjectWithDrivers();
  // Done after ProjectWithDrivers has written the file, since the spoiling starts from valid
  // bytes.
  c.spoil(ProjectDriverPath(*project, kDriverSlotMidrange));
  const std::string path = WriteProject("bad.HIF", *project);
  MarkWorkingState();
  const std::vector<uint8_t> slot_before = BytesOf(*ProjectSlotRecord(0));
  for (int32_t answer : c.answers) plat::QueueMessageBoxAnswer(answer);

  // The result is 0 and not 2, because the project file itself was accepted and a driver is what
  // failed.
  EXPECT_EQ(OpenProjectFile(FrameWindow, path.c_str()), 0);
  EXPECT_EQ(ShownTexts(), c.messages);
  EXPECT_TRUE(BytesOf(*ProjectSlotRecord(0)) == slot_before);
  ExpectWorkingStateUnchanged();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectsWithABadDriver,
    ::testing::Values(
        BadDriver{"WrongSize",
                  [](const std::string& p) {
                    // Reads the valid file back and drops its last byte, so nothing but the length
                    // is wrong.
                    std::vector<uint8_t> bytes = ReadBytes(p);
                    bytes.pop_back();
                    WriteBytes(p, bytes.data(), bytes.size());
                  },
                  {},
                  {"Midrange File is NOT Recognized"}},
        BadDriver{"CheckWords",
                  [](const std::string& p) {
                    std::vector<uint8_t> bytes = ReadBytes(p);
                    // One byte is changed and the length stays right, so the refusal has to come
                    // from the contents.
                    bytes[2124504] = 0;
                    WriteBytes(p, bytes.data(), bytes.size());
                  },
                  {},
                  {"Midrange File is NOT Recognized"}},
        BadDriver{"ElementCount",
                  [](const std::string& p) {
                    std::vector<uint8_t> bytes = ReadBytes(p);
                    const int32_t count = 400;
                    // Overwrites the count in place with 400, above the limit of 256. The message
                    // then names the value and its range, unlike the two cases before it.
                    std::memcpy(&bytes[29432], &count, 4);
                    WriteBytes(p, bytes.data(), bytes.size());
                  },
                  {},
                  {"Midrange File is NOT Recognized\n\nElement Count 400 Out Of Range (0-256)"}},
        BadDriver{"RangeAnsweredNo",
                  [](const std::string& p) {
                    std::vector<uint8_t> bytes = ReadBytes(p);
                    const int32_t code = 1;
                    // Gives the driver the range code 1, starting at 2.0 Hz, against the running
                    // code 2, which starts at 5.0 Hz. The file is valid, so what stops the open is
                    // the answer No and not an error.
                    std::memcpy(&bytes[29096], &code, 4);
                    WriteBytes(p, bytes.data(), bytes.size());
                  },
                  {plat::kAnswerNo},
                  {"Midrange File Frequency Range Mismatch\nCurrent Settings: 5.0 Hz - 100000.0 "
                   "Hz \nLoading And Not Re-setting Preferences To: 2.0 Hz - 100000.0 Hz\n\nDO "
                   "YOU WISH TO LOAD THE FILE ?"}}),
    [](const ::testing::TestParamInfo<BadDriver>& info) { return info.param.name; });

// Importing the older layout takes two steps. Opening the file brings the project into slot 0 and
// leaves the drivers alone; ApplyProjectAndLoadDrivers then reads the drivers from the paths that
// were imported.
TEST_F(ProjectFileTest, AnOlderProjectLandsInProjectOneWithoutItsDrivers) {
  auto project = ProjectWithDrivers();
  project->system_range_codes[0] = 1;
  // The count has to agree with the element types that follow, since the reader checks both.
  project->schematic.element_count = 2;
  project->schematic.elements[0].type = kCadInput;
  project->schematic.elements[1].type = kCadGround;
  std::strcpy(project->path_text_0, "old project");
  // The values from here on come from widely separated parts of the record, so that an import
  // which copies only some of its blocks is noticed.
  project->listening_vertical_angle = 30;
  project->horizontal_polar_rows[0].values[0] = -12.0f;
  project->schematic.values[20].transfer_real[5] = -7.0f;
  project->baffle.nodes[0].x = 3.0f;
  // The older layout keeps its placements right after the baffle image.
  SlotPlacement old_placement{};
  std::strcpy(old_placement.name, "Legacy");
  old_placement.x = 5.0f;
  // A raw offset is needed because the record type keeps its placements elsewhere, at 3673344. The
  // older file ends 2276368 - 2275488 = 880 bytes later, which is room for twenty placements of 44
  // bytes.
  std::memcpy(reinterpret_cast<uint8_t*>(project.get()) + 2275488, &old_placement,
              sizeof old_placement);
  const std::string path = WriteProject("old.HIF", *project, 2276368);
  // Deliberately not slot 0, so that the check further down shows that the import switches to it.
  ActiveProjectSlot = 2;
  std::strcpy(DriverSlotRecords[0]->notes, "before");
  std::strcpy(CurrentDriverRecord->notes, "current");
  // A leftover in the slot that the file has no value for. The import has to clear it to 0, or
  // loading the drivers later would replace the current driver.
  ProjectSlotRecord(0)->current_driver_slot = 1;  // left by an earlier save of project 1

  EXPECT_EQ(OpenProjectFile(FrameWindow, path.c_str()), 1);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 2u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Information);
  // rfind with position 0 can match only at the start, so this tests the beginning of the notice
  // without fixing the rest of its wording.
  EXPECT_EQ(
      plat::ShownMessageBoxes()[0].text.rfind("Attempting To Import CAD / File Paths Data", 0), 0u);
  // With this layout a differing range is announced and not asked about; no answer is queued, and
  // the project's code is in force afterwards.
  EXPECT_EQ(plat::ShownMessageBoxes()[1].text,
            "System Frequency Range Mismatch\n Running: 5.0 Hz - 100000.0 Hz \n Loading: 2.0 Hz "
            "- 100000.0 Hz");
  EXPECT_EQ(ActiveProjectSlot, 0);
  EXPECT_EQ(FrequencyRangeCodes[0], 1);
  const ProjectRecord& first = *ProjectSlotRecord(0);
  EXPECT_STREQ(first.path_text_0, "old project");
  EXPECT_STREQ(first.woofer_path, project->woofer_path);
  EXPECT_EQ(first.listening_vertical_angle, 30);
  EXPECT_STREQ(first.placements[0].name, "Legacy");
  EXPECT_FLOAT_EQ(first.placements[0].x, 5.0f);
  EXPECT_FLOAT_EQ(first.horizontal_polar_rows[0].values[0], -12.0f);
  EXPECT_FLOAT_EQ(first.schematic.values[20].transfer_real[5], -7.0f);
  // The placement has to reach the live table too and not just the project slot, so both are
  // checked.
  EXPECT_STREQ(SlotPlacements[0]->name, "Legacy");
  EXPECT_EQ(CadElementCount, 2);
  EXPECT_EQ(WorkingDesign.listening_vertical_angle, 30);
  EXPECT_FLOAT_EQ(BaffleRecord->nodes[0].x, 3.0f);
  // The paths were imported but not followed, so the marked driver is still in its slot.
  EXPECT_STREQ(DriverSlotRecords[0]->notes, "before");
  // The older layout keeps no current driver: loading its drivers later leaves the current one.
  EXPECT_EQ(first.current_driver_slot, 0);
  // The second step uses the imported record as it stands, which also shows that the paths in it
  // lead to the right files.
  EXPECT_EQ(ApplyProjectAndLoadDrivers(*ProjectSlotRecord(0)), 1);
  EXPECT_STREQ(DriverSlotRecords[0]->notes, "woofer");
  EXPECT_STREQ(CurrentDriverRecord->notes, "current");
}

// The driver a project keeps as current (its kind + 1) is read into the current driver as well
// as into its slot; 0 (none kept) and words outside 1..5 leave the current driver as it was,
// with its unsaved work, and so does a kept kind whose path is empty.
TEST_F(ProjectFileTest, TheDriverAProjectKeepsAsCurrentBecomesCurrent) {
  const struct {
    // The word is the kind plus one: 3 stands for kind 2, the midrange, and 5 for kind 4, the
    // super tweeter. 6 and -2 lie outside on either side.
    int32_t word;
    // Used with word 1, which points at the woofer, so the kept kind is valid but has no file to
    // read.
    bool woofer_path_emptied;
    const char* current;
  } cases[] = {{0, false, "current"}, {3, false, "mid"},      {5, false, "super"},
               {6, false, "current"}, {-2, false, "current"}, {1, true, "current"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    // Built anew in each round, since an emptied path or a changed word must not carry over to the
    // next case.
    auto project = ProjectWithDrivers();
    project->current_driver_slot = c.word;
    if (c.woofer_path_emptied) project->woofer_path[0] = '\0';
    std::strcpy(CurrentDriverRecord->notes, "current");
    // 1 is expected even with the woofer path emptied: a single empty path does not make the load
    // fail, unlike a path whose file cannot be opened.
    EXPECT_EQ(ApplyProjectAndLoadDrivers(*project), 1);
    EXPECT_STREQ(CurrentDriverRecord->notes, c.current);
    // A driver read from the project's file is held as it is; the notes written into the one
    // left current stay work no file holds.
    EXPECT_EQ(CurrentDriverEdited(), std::string(c.current) == "current");
    plat::ClearMessageBoxRecord();
  }
}

// Runs the same failed save once for each step of writing a file that can go wrong.
class ProjectSaveFailures : public ProjectFileTest,
                            public ::testing::WithParamInterface<plat::FileStep> {};

TEST_P(ProjectSaveFailures, ReportTheFailureAndKeepTheOldFile) {
  const std::string path = PathOf("keep.HIF");
  // A good save has to come first, so that there is an old file for the failing one to leave
  // alone.
  ASSERT_EQ(SaveProjectFile(FrameWindow, path.c_str()), 1);
  const std::vector<uint8_t> old = ReadBytes(path);
  const std::vector<uint8_t> slot_before = BytesOf(*ProjectSlotRecord(0));
  plat::ClearMessageBoxRecord();
  // Makes the new content differ from the old file. Without a change, a file that was overwritten
  // could not be told from one that was kept.
  CadElementCount = 5;
  // Set after the first save and after the file has been read, so that the failure strikes only
  // the save under test.
  plat::SetFileFailureForTest(GetParam());
  EXPECT_EQ(SaveProjectFile(FrameWindow, path.c_str()), 0);
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{path});
  EXPECT_TRUE(ReadBytes(path) == old);
  // The save must not leave the changed element count in the slot when the file was not written,
  // or slot and file would disagree.
  EXPECT_TRUE(BytesOf(*ProjectSlotRecord(0)) == slot_before);
}

// Case names of the failing steps.
std::string ProjectFileStepName(const ::testing::TestParamInfo<plat::FileStep>& info) {
  static constexpr const char* kSteps[] = {"None",       "Open",  "Read",  "Write",
                                           "ShortWrite", "Flush", "Rename"};
  // Indexed by the enum's number, so the names must keep the order of plat::FileStep, including
  // the steps this suite does not run. They become part of the test names and may hold only
  // letters, digits and underscores.
  return kSteps[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Steps, ProjectSaveFailures,
                         ::testing::Values(plat::FileStep::Open, plat::FileStep::Write,
                                           plat::FileStep::ShortWrite, plat::FileStep::Flush,
                                           plat::FileStep::Rename),
                         ProjectFileStepName);

TEST_F(ProjectFileTest, TheProjectChooserAnswersTwoWhenCancelled) {
  char name[2048] = "";
  char title[2048] = "";
  // An empty answer stands for the user cancelling the dialog.
  plat::QueueFileAnswer(std::nullopt);
  // Cancelling gives 2, the same answer as a refused project, so a caller cannot tell the two
  // apart by the number alone.
  EXPECT_EQ(ChooseAndOpenProject(FrameWindow, name, title), 2);
  // The most recent dialog is the one just cancelled. What it asked for is recorded even though no
  // file was chosen.
  const plat::AskedFileDialog& asked = plat::AskedFileDialogs().back();
  ASSERT_EQ(asked.request.filters.size(), 1u);
  EXPECT_EQ(asked.request.filters[0].text, "Project Files (*.HIF)");
  EXPECT_EQ(asked.request.filters[0].pattern, "*.hif");

  // Chosen without an extension, so that the test can see the chooser add one.
  const std::string saved = PathOf("chosen");
  plat::QueueFileAnswer(saved);
  EXPECT_EQ(ChooseAndSaveProject(FrameWindow, name, title), 1);
  EXPECT_EQ(std::string(name), saved + ".hif");  // the default extension is added
  // The size is read through the extended name, which shows that the file was written there and in
  // the full layout.
  EXPECT_EQ(ReadBytes(saved + ".hif").size(), 3674224u);
}

}  // namespace
}  // namespace kv::testing
