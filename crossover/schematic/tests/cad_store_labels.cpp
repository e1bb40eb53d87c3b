// The schematic store: what ClearCad leaves in every table, the image copies refusing bad
// counts; the component label texts and flags of hand-built element lists; and the automatic
// trace assignment.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "store/cad_labels.h"
#include "store/cad_store.h"
#include "crossover/schematic/cad_trace_nodes.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

// Exercises the global schematic tables: each test fills them by hand, calls one store or label
// function, and reads the result back from the same globals. The tables outlive a single test, so
// the buffers are allocated before the first test of a suite and ClearCad runs before each one.
// Elements go in through Add, which relies on that cleared state for the fields it does not set.
// The label cases run as a parameter table on a fixture derived from this one, so they start from
// the same state.
class CadStore : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(AllocateGlobalBuffers(), 0);
    ASSERT_EQ(AllocateOptimizerBuffers(), 0);
  }
  void SetUp() override { ClearCad(); }

  // Takes the next free index and returns it, so a test can go on to set nodes or flags on that
  // element. Parameters not listed in values keep the defaults ClearCad wrote. The count is not
  // checked here, so callers must stay within kCadMaxElements.
  static int32_t Add(int32_t type, std::vector<std::pair<int32_t, float>> values = {}) {
    const int32_t i = CadElementCount++;
    CadElements[i]->type = type;
    CadElements[i]->pin1_x = 100 + 50 * i;
    for (auto [p, v] : values) CadValueRecords[i]->parameters[p] = v;
    return i;
  }
};

// Dirties entries at scattered indices, such as undo images 4 and 2, so a reset that reaches just
// the first entry of a table, or just the live circuit, fails.
TEST_F(CadStore, ClearCadResetsEveryTable) {
  Add(kCadResistorV, {{0, 4.7f}, {14, 2.0f}});
  CadElements[0]->node1 = 3;
  CadWireCount = 1;
  *CadWires[0] = {10, 10, 20, 20, 1, 0};
  CadJointRows[5][7] = {10, 10};
  CadNodeCount = 6;
  CadCircuitOrigin = kCadOriginEdited;
  CadPasteBuffer.wire_count = 3;
  CadPasteBuffer.values[9].parameters[0] = 5.0f;
  ZoomValueRecords[3]->parameters[2] = 9.0f;
  OptimizerBestValues[255]->transfer_real[0] = 1.0f;
  ComponentOptimizeFlags[4] = 9999;
  std::strcpy(ComponentLabels[2], "R2 = 4.7");
  std::strcpy(SystemDriverSlots.node_texts[19], "7");
  SystemDriverSlots.on_flags[9] = 1;
  CadUndoDepth = 3;
  CircuitUndoImages[4]->redo_valid = 1;
  CircuitUndoImages[2]->schematic.element_count = 5;

  EXPECT_EQ(ClearCad(), 0);
  EXPECT_EQ(CadElementCount, 0);
  EXPECT_EQ(CadWireCount, 0);
  EXPECT_EQ(CadNodeCount, 0);
  EXPECT_EQ(CadCircuitOrigin, kCadOriginCleared);
  EXPECT_EQ(CadPasteBuffer.wire_count, 0);
  EXPECT_EQ(CadPasteBuffer.values[9].parameters[0], 0.0f);
  for (int32_t i = 0; i < kCadMaxElements; ++i) {
    ASSERT_EQ(CadElements[i]->type, 0);
    ASSERT_EQ(CadElements[i]->node1, -1);
    ASSERT_EQ(CadElements[i]->node2, -1);
    ASSERT_EQ(CadElements[i]->node3, -1);
    // The four value sets must hold the same defaults. memcmp compares bytes, so even a negative
    // zero in place of zero would fail.
    for (CadValueRecord** set :
         {CadValueRecords, ZoomValueRecords, OptimizerStartValues, OptimizerBestValues}) {
      ASSERT_EQ(std::memcmp(set[i]->parameters, kCadValueDefaults, sizeof kCadValueDefaults), 0);
      ASSERT_EQ(set[i]->transfer_real[0], 0.0f);
    }
    ASSERT_STREQ(ComponentLabels[i], "***");
    ASSERT_EQ(ComponentOptimizeFlags[i], 0);
  }
  EXPECT_EQ(CadWires[0]->selection, 0);
  EXPECT_EQ(CadJointRows[5][7].x, 0);
  for (const auto& text : SystemDriverSlots.node_texts) EXPECT_STREQ(text, "*");
  EXPECT_EQ(SystemDriverSlots.on_flags[9], 0);
  EXPECT_EQ(CadUndoDepth, 0);
  EXPECT_EQ(CircuitUndoImages[4]->redo_valid, 0);
  EXPECT_EQ(CircuitUndoImages[2]->schematic.element_count, 0);
  // Unconnected nodes are -1, not 0, in the undo images too, so filling an image with zero bytes
  // would not pass for clearing it.
  EXPECT_EQ(CircuitUndoImages[2]->schematic.elements[0].node2, -1);
}

TEST_F(CadStore, RestoreRefusesCountsPastTheTables) {
  auto image = std::make_unique<CircuitImage>();
  SetEmptyCircuitImage(*image);
  Add(kCadCapacitorV);
  // These values sit just outside the accepted range of 0 to 256. The element added above must
  // survive the refusal, which shows that nothing is overwritten before the count is checked.
  for (const int32_t bad : {-1, 257}) {
    image->schematic.wire_count = bad;
    EXPECT_EQ(UnpackCircuitImage(*image), 1);
    EXPECT_EQ(CadElementCount, 1);
  }
  image->schematic.wire_count = 256;
  EXPECT_EQ(UnpackCircuitImage(*image), 0);
  EXPECT_EQ(CadElementCount, 0);
  EXPECT_EQ(CadWireCount, 256);
}

// One case: elements as type plus parameter overrides, then the expected texts and flags. Both
// lists are indexed by label number, not by element, since an element may yield several labels or
// none; they must have equal length. The name becomes the test's suffix, so it must be unique and
// alphanumeric.
struct LabelCase {
  const char* name;
  std::vector<std::pair<int32_t, std::vector<std::pair<int32_t, float>>>> elements;
  std::vector<std::string> texts;
  std::vector<int32_t> flags;
};

// Numbers are cut, not rounded, to eight characters, sign and point included: 123456 gives
// "123456.0", -6.5 gives "-6.50000", and 1e30 keeps just its first eight digits, "10000000". In
// the super component case parameter 3 picks the text, and the element with -2 takes no number, so
// the resistor after it is R3.
const LabelCase kLabelCases[] = {
    {"ResistorCapacitorAndLWithR",
     {{kCadResistorV, {}}, {kCadCapacitorH, {}}, {kCadSeriesLRV, {}}},
     {"R0 = 1.000000 ohm", "C1 = 0.100000 uF", "L2 = 10.00000 mH", "R3 = 1.000000 ohm"},
     {1, 1, 1, 1}},
    {"NumbersCutToEightCharacters",
     {{kCadResistorH, {{0, 123456.0f}}},
      {kCadResistorH, {{0, 1e30f}}},
      {kCadResistorH, {{0, -6.5f}}}},
     {"R0 = 123456.0 ohm", "R1 = 10000000 ohm", "R2 = -6.50000 ohm"},
     {1, 1, 1}},
    {"GroundsAndMarkersTakeNoNumber",
     {{kCadGround, {}}, {kCadInput, {}}, {kCadMonitorNode, {}}, {kCadCapacitorV, {{2, 4.7f}}}},
     {"C0 = 4.700000 uF"},
     {1}},
    // The solvers refuse variable parts, so their numbers stay locked.
    {"AmplifierGainIsNotSelectedVariablePartsLocked",
     {{kCadDifferentialAmpLeft, {{0, 2.0f}}},
      {kCadVariableInductorH, {}},
      {kCadVariableResistorH, {{0, 3.0f}}}},
     {"A0 = 2.000000 Ku", "L1 = 1.000000 Ki", "R2 = 3.000000 Kr"},
     {0, 9999, 9999}},
    {"SuperComponentByAlignment",
     {{kCadSuperComponent, {{3, 16.0f}}},
      {kCadSuperComponent, {{3, 9.0f}}},
      {kCadSuperComponent, {{3, 15.0f}, {11, 0.25f}}},
      {kCadSuperComponent, {{3, -2.0f}}},
      {kCadResistorV, {}}},
     {"T0 = Not Implemented", "A1 = 1.000000 Ku", "T2 = 0.250000 ms", "R3 = 1.000000 ohm"},
     {9999, 0, 0, 1}},
    {"FilterModuleOfTypeThree",
     {{kCadFilterModule, {{3, 3.0f}, {13, -3.0f}, {6, 2500.0f}, {9, 0.707f}, {10, 6.0f}}}},
     {"F0 = -3.00 Ku[dB]", "F1 = 2500.00 Hz[Fo]", "F2 = 0.000000 Del[ms]", "F3 = 0.707000 [Q]",
      "F4 = 6.00 Ku[dB]"},
     {0, 0, 9999, 0, 0}},
    {"FilterModuleShelf",
     {{kCadFilterModule, {{3, 5.0f}, {6, 80.0f}, {10, -2.5f}}}},
     {"F0 = 0.00 Ku[dB]", "F1 = 80.00 Hz[Fo]", "F2 = 0.000000 Del[ms]", "F3 = -2.50 Ku[dB]"},
     {0, 0, 9999, 0}},
};

class CadLabels : public CadStore, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(CadLabels, TextsAndFlagsByType) {
  const LabelCase& c = GetParam();
  // Starting from kOptimizeFixed shows that the build itself writes the expected 0 and 1 flags,
  // and makes the untouched flag past the last label recognisable.
  for (int32_t i = 0; i < kCadMaxElements; ++i) ComponentOptimizeFlags[i] = kOptimizeFixed;
  for (const auto& [type, values] : c.elements) Add(type, values);
  EXPECT_EQ(BuildComponentLabels(), int32_t(c.texts.size()));
  for (size_t n = 0; n < c.texts.size(); ++n) {
    EXPECT_STREQ(ComponentLabels[n], c.texts[n].c_str()) << n;
    EXPECT_EQ(ComponentOptimizeFlags[n], c.flags[n]) << n;
  }
  EXPECT_STREQ(ComponentLabels[c.texts.size()], "***");
  EXPECT_EQ(ComponentOptimizeFlags[c.texts.size()], kOptimizeFixed);  // higher flags untouched
}

INSTANTIATE_TEST_SUITE_P(Types, CadLabels, ::testing::ValuesIn(kLabelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A resistor's flag turns from fixed to 1 in the table cases, but a 0 already there is kept. The
// resistor takes number 0 and the filter module starts at 1, so its third number, the delay, is 3;
// the 1 set there is overridden.
TEST_F(CadStore, UserSelectionSurvivesARebuildButDelayIsFixed) {
  Add(kCadResistorV);
  Add(kCadFilterModule);
  ComponentOptimizeFlags[0] = 0;
  ComponentOptimizeFlags[3] = 1;  // the filter module's delay
  BuildComponentLabels();
  EXPECT_EQ(ComponentOptimizeFlags[0], 0);
  EXPECT_EQ(ComponentOptimizeFlags[3], kOptimizeFixed);
}

// Kind 4 takes its name from slot record 3 and the letter T, while the untouched kind uses the
// current driver and the letter D. Kind 7 has no text but still uses up a number, so the count is
// 3.
TEST_F(CadStore, DriverTextsByKind) {
  std::strcpy(CurrentDriverRecord->parameters.driver_model, "Main");
  std::strcpy(DriverSlotRecords[3]->parameters.driver_model, "Dome 25");
  const int32_t a = Add(kCadDriver);
  const int32_t b = Add(kCadDriver);
  const int32_t c = Add(kCadDriver);
  CadElements[b]->driver_kind = 4;
  CadElements[c]->driver_kind = 7;
  (void)a;
  EXPECT_EQ(BuildComponentLabels(), 3);
  EXPECT_STREQ(ComponentLabels[0], "D0 Main");
  EXPECT_STREQ(ComponentLabels[1], "T1 Dome 25");
  EXPECT_STREQ(ComponentLabels[2], "");
  for (int32_t n = 0; n < 3; ++n) EXPECT_EQ(ComponentOptimizeFlags[n], kOptimizeFixed);
}

// Numbers past the 256 texts are counted no further and write nothing out of the tables.
TEST_F(CadStore, NumbersStopAtTheTables) {
  // This asks for 765 numbers. Number 255 is 85 * 3, the first of element 85, so the table fills
  // up partway through that element.
  for (int32_t i = 0; i < 255; ++i) Add(kCadParallelRLCV);  // three numbers each
  EXPECT_EQ(BuildComponentLabels(), 256);
  EXPECT_STREQ(ComponentLabels[255], "C255 = 0.100000 uF");
}

// Slots fill in element order, two node texts each, and skipped elements leave no gap. The first
// driver gives "0" and "*", the marker "-4" and "*", and the inverted driver "-1" and "0"; the
// fourth pair stays "*".
TEST_F(CadStore, AutoAssignTakesDriversAndActiveMarkers) {
  // The preference is global, so it is saved here and put back at the end. The checks in between
  // are EXPECTs, which do not leave the test early and skip the restore.
  const int32_t saved = Preferences.integerSettings[kCadAutoMode];
  Preferences.integerSettings[kCadAutoMode] = 1;
  const int32_t ground = Add(kCadGround);
  CadElements[ground]->node1 = 2;
  const int32_t d = Add(kCadDriver);
  CadElements[d]->node1 = 0;
  CadElements[d]->node2 = 2;  // to the ground: "*"
  CadElements[d]->driver_kind = 3;
  const int32_t m = Add(kCadMonitorNode);
  CadElements[m]->node1 = 4;
  CadElements[m]->monitor_on = 1;
  CadElements[m]->inverted = 1;
  const int32_t off = Add(kCadMonitorNode);  // inactive: no slot
  CadElements[off]->node1 = 5;
  const int32_t d2 = Add(kCadDriver);
  CadElements[d2]->node1 = 1;
  CadElements[d2]->node2 = 0;
  CadElements[d2]->inverted = 1;
  const int32_t loose = Add(kCadDriver);  // a pin unconnected: no slot
  CadElements[loose]->node1 = 1;
  // A leftover kind in a slot that no element fills; the assignment must reset it to 0.
  SystemDriverSlots.driver_kinds[5] = 4;
  EXPECT_EQ(AutoAssignDriverNodes(), 0);
  const char* expected[] = {"0", "*", "-4", "*", "-1", "0", "*", "*"};
  for (int32_t k = 0; k < 8; ++k) EXPECT_STREQ(SystemDriverSlots.node_texts[k], expected[k]) << k;
  EXPECT_EQ(SystemDriverSlots.driver_kinds[0], 3);
  EXPECT_EQ(SystemDriverSlots.driver_kinds[5], 0);
  // MANUAL: nothing changes.
  Preferences.integerSettings[kCadAutoMode] = 0;
  // With automatic mode on, this text would become "0" again, so a surviving "9" shows that the
  // call left it alone.
  std::strcpy(SystemDriverSlots.node_texts[0], "9");
  AutoAssignDriverNodes();
  EXPECT_STREQ(SystemDriverSlots.node_texts[0], "9");
  Preferences.integerSettings[kCadAutoMode] = saved;
}

}  // namespace
}  // namespace kv
