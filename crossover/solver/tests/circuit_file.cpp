// Circuit files: the bytes a save writes, read at the file layout's offsets; a save, a clear
// and a load that give the same bytes again; files of another size and files whose counts,
// node numbers, element types, pins, values or slot kinds fail the schematic check refused with
// their message and the schematic untouched; a node text without its NUL; a failed save that keeps
// the old file.
#include "crossover/solver/circuit_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "store/cad_store.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "platform/file_io.h"
#include "platform/msgbox.h"
#include "store/global_store.h"

namespace kv {
namespace {

using namespace cad_test;

// The file layout, written out independently of the record declarations.
constexpr size_t kFileSize = 2096612;
constexpr size_t kValuesAt = 12;
constexpr size_t kValueSlot = 6060;
constexpr size_t kWiresAt = 1551372;
constexpr size_t kJointsAt = 1555468;
constexpr size_t kElementsAt = 2079756;
constexpr size_t kFlagsAt = 2095116;
constexpr size_t kTextsAt = 2096140;
constexpr size_t kKindsAt = 2096384;
constexpr size_t kOnFlagsAt = 2096428;

class CircuitFile : public CadFileTest {
 protected:
  void SetUp() override {
    CadFileTest::SetUp();
    MakeFolder("kv_circuit", "net.cir");
  }

  // A resistor of 4.7 ohm into a driver across nodes 1 and 0, a super-element transfer
  // table, two wires and their nets, optimise flags, and trace slot 3 driven "-2" to "0".
  static void FillSchematic() {
    CadElementCount = 2;
    CadWireCount = 2;
    CadNodeCount = 3;
    *CadElements[0] = {0, 0, 40, 0, kCadResistorH, 2, 1, 0, 0, 1, -1, 0, 0, 0, 0};
    *CadElements[1] = {40, 0, 40, 40, kCadDriver, 1, 0, 0, 0, 0, -1, 3, 1, 0, 7};
    CadValueRecords[0]->parameters[0] = 4.7f;
    CadValueRecords[0]->parameters[14] = kCadStateShort;
    CadValueRecords[1]->transfer_real[749] = -1.25f;
    CadValueRecords[1]->transfer_imag[0] = 3.5f;
    CadValueRecords[255]->parameters[13] = 42.0f;
    *CadWires[0] = {40, 0, 80, 0, 3, 0};  // selection 3 is not stored
    *CadWires[1] = {40, 40, 80, 40, 0, 0};
    CadJointRows[1][0] = {40, 0};
    CadJointRows[1][1] = {80, 0};
    CadJointRows[255][255] = {11, 12};
    ComponentOptimizeFlags[0] = kOptimizeOn;
    ComponentOptimizeFlags[255] = kOptimizeFixed;
    std::strcpy(SystemDriverSlots.node_texts[6], "-2");
    std::strcpy(SystemDriverSlots.node_texts[7], "0");
    SystemDriverSlots.driver_kinds[3] = 6;
    SystemDriverSlots.on_flags[3] = 1;
    SystemDriverSlots.polar_angle_indexes[3] = 9;
  }

  // The whole working schematic as a file image holds it.
  static std::unique_ptr<CircuitImage> Snapshot() {
    auto image = std::make_unique<CircuitImage>();
    PackCircuitFileImage(*image);
    return image;
  }
};

TEST_F(CircuitFile, SaveWritesTheLayoutAtItsOffsets) {
  FillSchematic();
  CircuitUndoImages[4]->redo_valid = 1;  // undo bookkeeping never reaches a file
  ASSERT_EQ(WriteCircuitFile(nullptr, path_.c_str()), 1);
  const std::vector<uint8_t> b = ReadBytes(path_);
  ASSERT_EQ(b.size(), kFileSize);
  EXPECT_EQ(IntAt(b, 0), 3);
  EXPECT_EQ(IntAt(b, 4), 2);
  EXPECT_EQ(IntAt(b, 8), 2);
  EXPECT_EQ(FloatAt(b, kValuesAt), 4.7f);
  EXPECT_EQ(FloatAt(b, kValuesAt + 14 * 4), kCadStateShort);
  EXPECT_EQ(FloatAt(b, kValuesAt + kValueSlot + 60 + 749 * 4), -1.25f);
  EXPECT_EQ(FloatAt(b, kValuesAt + kValueSlot + 3060), 3.5f);
  EXPECT_EQ(FloatAt(b, kValuesAt + kValueSlot * 255 + 13 * 4), 42.0f);
  EXPECT_EQ(FloatAt(b, kValuesAt + kValueSlot * 7 + 10 * 4), 8.0f);  // a default parameter
  EXPECT_EQ(IntAt(b, kWiresAt + 16 * 0 + 8), 80);                    // wire 0, x2
  EXPECT_EQ(IntAt(b, kWiresAt + 16 * 1 + 4), 40);  // wire 1, y1 (no selection word between)
  EXPECT_EQ(IntAt(b, kJointsAt + 2048 * 1 + 8 * 1), 80);
  EXPECT_EQ(IntAt(b, kJointsAt + 2048 * 255 + 8 * 255 + 4), 12);
  EXPECT_EQ(IntAt(b, kElementsAt + 60 * 1 + 16), kCadDriver);
  EXPECT_EQ(IntAt(b, kElementsAt + 60 * 1 + 44), 3);  // driver kind
  EXPECT_EQ(IntAt(b, kElementsAt + 60 * 1 + 56), 7);
  EXPECT_EQ(IntAt(b, kElementsAt + 60 * 2 + 20), -1);  // empty slot, node fields -1
  EXPECT_EQ(IntAt(b, kFlagsAt), kOptimizeOn);
  EXPECT_EQ(IntAt(b, kFlagsAt + 4 * 255), kOptimizeFixed);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[kTextsAt + 11 * 6])), "-2");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[kTextsAt + 11 * 7])), "0");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[kTextsAt])), "*");
  EXPECT_EQ(IntAt(b, kKindsAt + 4 * 3), 6);
  EXPECT_EQ(IntAt(b, kOnFlagsAt + 4 * 3), 1);
  // Behind each text's NUL, the reserved words, the undo words and the tail: all zero.
  for (size_t t = 0; t < 20; ++t) {
    const size_t at = kTextsAt + 11 * t;
    for (size_t i = std::strlen(reinterpret_cast<const char*>(&b[at])); i < 11; ++i)
      ASSERT_EQ(b[at + i], 0) << t << " " << i;
  }
  for (size_t at = 2096360; at < kKindsAt; ++at) ASSERT_EQ(b[at], 0) << at;
  EXPECT_EQ(IntAt(b, 2096424), 0);
  for (size_t at = 2096468; at < kFileSize; ++at) ASSERT_EQ(b[at], 0) << at;
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

TEST_F(CircuitFile, SaveClearLoadRestoresEverythingByteForByte) {
  FillSchematic();
  ASSERT_EQ(WriteCircuitFile(nullptr, path_.c_str()), 1);
  const std::vector<uint8_t> first = ReadBytes(path_);
  ClearCad();
  // What a file does not hold keeps the value it has before the load.
  CadWires[0]->selection = 5;
  SystemDriverSlots.polar_angle_indexes[3] = 4;
  CircuitUndoImages[0]->schematic.element_count = 9;
  ASSERT_EQ(ReadCircuitFile(nullptr, path_.c_str()), 1);
  EXPECT_EQ(CadElementCount, 2);
  EXPECT_EQ(CadWireCount, 2);
  EXPECT_EQ(CadNodeCount, 3);
  EXPECT_EQ(CadElements[1]->type, kCadDriver);
  EXPECT_EQ(CadValueRecords[0]->parameters[0], 4.7f);
  EXPECT_EQ(CadValueRecords[1]->transfer_real[749], -1.25f);
  EXPECT_EQ(CadJointRows[255][255].y, 12);
  EXPECT_EQ(ComponentOptimizeFlags[255], kOptimizeFixed);
  EXPECT_STREQ(SystemDriverSlots.node_texts[6], "-2");
  EXPECT_EQ(SystemDriverSlots.driver_kinds[3], 6);
  EXPECT_EQ(SystemDriverSlots.on_flags[3], 1);
  EXPECT_EQ(CadWires[0]->selection, 5);
  EXPECT_EQ(SystemDriverSlots.polar_angle_indexes[3], 4);
  EXPECT_EQ(CircuitUndoImages[0]->schematic.element_count, 9);
  const std::string again = folder_ + "/again.cir";
  ASSERT_EQ(WriteCircuitFile(nullptr, again.c_str()), 1);
  EXPECT_EQ(ReadBytes(again), first);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

struct Refusal {
  const char* name;
  size_t size;  // bytes of the file
  size_t at;    // offset of a word to spoil (0: none)
  int32_t value;
  const char* message;
};

const Refusal kRefusals[] = {
    {"OneByteShort", kFileSize - 1, 0, 0, "This File is NOT Recognized"},
    {"OneByteLong", kFileSize + 1, 0, 0, "This File is NOT Recognized"},
    {"Empty", 0, 0, 0, "This File is NOT Recognized"},
    {"NodeCountPastTable", kFileSize, 0, 257, "Node Count 257 Out Of Range (0-256)"},
    {"NegativeElementCount", kFileSize, 4, -1, "Element Count -1 Out Of Range (0-256)"},
    {"ElementCountPastTable", kFileSize, 4, 300, "Element Count 300 Out Of Range (0-256)"},
    {"WireCountPastTable", kFileSize, 8, 1000000, "Wire Count 1000000 Out Of Range (0-256)"},
    {"NodePastJointTable", kFileSize, kElementsAt + 60 * 0 + 24, 256,
     "Element 1 Node Number 256 Out Of Range (-1-255)"},
    {"NodeBelowUnwired", kFileSize, kElementsAt + 60 * 0 + 20, -2,
     "Element 1 Node Number -2 Out Of Range (-1-255)"},
    {"ThirdNodeOfUnusedSlot", kFileSize, kElementsAt + 60 * 255 + 40, 99999,
     "Element 256 Node Number 99999 Out Of Range (-1-255)"},
    {"UnknownElementType", kFileSize, kElementsAt + 60 * 0 + 16, 33,
     "Element 1 Type 33 Out Of Range (1-32)"},
    // The editor counts the elements, the solvers walk to the first type below 1: both must
    // see the same list.
    {"TypeZeroInsideTheCount", kFileSize, 4, 2, "Element 2 Type 0 Out Of Range (1-32)"},
    {"ElementPastTheCount", kFileSize, kElementsAt + 60 * 1 + 16, kCadResistorV,
     "Element 2 Type 1 Past Element Count 1"},
    {"PinAtTheIntLimit", kFileSize, kElementsAt + 60 * 0 + 0, 2147483647,
     "Element 1 Pin 1 X 2147483647 Out Of Range (-32000-32000)"},
    {"PinTwoOffThePlane", kFileSize, kElementsAt + 60 * 0 + 12, -32001,
     "Element 1 Pin 2 Y -32001 Out Of Range (-32000-32000)"},
    {"NotANumberResistor", kFileSize, kValuesAt, 0x7fc00000, "Value Record 1 Point 0 Not Finite"},
    {"InfiniteTransferPoint", kFileSize, kValuesAt + kValueSlot * 255 + 60 + 4 * 10, 0x7f800000,
     "Value Record 256 Point 25 Not Finite"},
    {"SlotKindPastPort", kFileSize, kKindsAt + 4 * 9, 7, "Driver Kind 7 Out Of Range (0-6)"},
    {"NegativeSlotKind", kFileSize, kKindsAt, -1, "Driver Kind -1 Out Of Range (0-6)"},
    {"ZeroResistor", kFileSize, kValuesAt, 0, "Element 1 R 0 Out Of Range (1e-07-1e+09 ohm)"},
};

class CircuitFileRefusal : public CircuitFile, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CircuitFileRefusal, RefusedWithItsMessageAndNothingChanged) {
  const Refusal& r = GetParam();
  // A valid file (one resistor on nodes 1 and 0) with one word spoiled, or cut or grown.
  std::vector<uint8_t> bytes(kFileSize, 0);
  PutInt(bytes, 0, 2);
  PutInt(bytes, 4, 1);
  PutInt(bytes, kElementsAt + 16, kCadResistorV);
  PutInt(bytes, kElementsAt + 20, 1);
  const float ohms = 4.7f;
  std::memcpy(bytes.data() + kValuesAt, &ohms, 4);
  for (size_t e = 1; e < 256; ++e)
    for (size_t f : {20, 24, 40}) PutInt(bytes, kElementsAt + 60 * e + f, -1);
  PutInt(bytes, kElementsAt + 40, -1);
  bytes.resize(r.size, 0);
  if (r.at != 0 || r.size == kFileSize) PutInt(bytes, r.at, r.value);
  WriteBytes(path_, bytes);
  FillSchematic();
  const std::unique_ptr<CircuitImage> before = Snapshot();
  const SystemDriverSlotsRecord slots_before = SystemDriverSlots;
  EXPECT_EQ(ReadCircuitFile(nullptr, path_.c_str()), 0);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, r.message);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
  EXPECT_EQ(std::memcmp(before.get(), Snapshot().get(), sizeof(CircuitImage)), 0);
  EXPECT_EQ(std::memcmp(&slots_before, &SystemDriverSlots, sizeof SystemDriverSlots), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, CircuitFileRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CircuitFile, ValidFileWithNegativeTypeEndsTheListAndIsTaken) {
  // A type below 1 ends the element list; the reader takes it as it is.
  FillSchematic();
  ASSERT_EQ(WriteCircuitFile(nullptr, path_.c_str()), 1);
  std::vector<uint8_t> bytes = ReadBytes(path_);
  PutInt(bytes, kElementsAt + 60 * 2 + 16, -7);
  WriteBytes(path_, bytes);
  ClearCad();
  ASSERT_EQ(ReadCircuitFile(nullptr, path_.c_str()), 1);
  EXPECT_EQ(CadElements[2]->type, -7);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

TEST_F(CircuitFile, NodeTextWithoutNulIsCutToTenCharacters) {
  ASSERT_EQ(WriteCircuitFile(nullptr, path_.c_str()), 1);
  std::vector<uint8_t> bytes = ReadBytes(path_);
  // Text 4 fills all 11 bytes and runs into text 5, which is "7".
  std::memcpy(&bytes[kTextsAt + 11 * 4], "ABCDEFGHIJK7", 12);
  bytes[kTextsAt + 11 * 5 + 1] = 0;
  WriteBytes(path_, bytes);
  ASSERT_EQ(ReadCircuitFile(nullptr, path_.c_str()), 1);
  EXPECT_STREQ(SystemDriverSlots.node_texts[4], "ABCDEFGHIJ");
  EXPECT_STREQ(SystemDriverSlots.node_texts[5], "7");
}

TEST_F(CircuitFile, MissingFileNamesThePathAndChangesNothing) {
  FillSchematic();
  const std::unique_ptr<CircuitImage> before = Snapshot();
  EXPECT_EQ(ReadCircuitFile(nullptr, path_.c_str()), 0);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, path_);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
  EXPECT_EQ(std::memcmp(before.get(), Snapshot().get(), sizeof(CircuitImage)), 0);
}

TEST_F(CircuitFile, FailedReadNamesThePathAndChangesNothing) {
  ASSERT_EQ(WriteCircuitFile(nullptr, path_.c_str()), 1);
  FillSchematic();
  const std::unique_ptr<CircuitImage> before = Snapshot();
  plat::SetFileFailureForTest(plat::FileStep::Read);
  EXPECT_EQ(ReadCircuitFile(nullptr, path_.c_str()), 0);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, path_);
  EXPECT_EQ(std::memcmp(before.get(), Snapshot().get(), sizeof(CircuitImage)), 0);
}

TEST_F(CircuitFile, FailedSaveKeepsTheOldFileWhole) {
  ASSERT_EQ(WriteCircuitFile(nullptr, path_.c_str()), 1);
  const std::vector<uint8_t> old = ReadBytes(path_);
  FillSchematic();
  for (const plat::FileStep step : {plat::FileStep::Open, plat::FileStep::ShortWrite,
                                    plat::FileStep::Flush, plat::FileStep::Rename}) {
    plat::ClearMessageBoxRecord();
    plat::SetFileFailureForTest(step);
    EXPECT_EQ(WriteCircuitFile(nullptr, path_.c_str()), 0) << int(step);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u) << int(step);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, path_);
    EXPECT_EQ(ReadBytes(path_), old) << int(step);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                            std::filesystem::directory_iterator()),
              1)
        << "a temporary file was left behind";
  }
}

}  // namespace
}  // namespace kv
