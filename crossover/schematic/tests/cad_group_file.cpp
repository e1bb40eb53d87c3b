// Group files: the bytes a save writes, read at the file layout's offsets; a round trip
// through ClearCad that gives the same bytes again; files of another size and files that fail
// the schematic check (counts, types, node words, coordinates, values) refused without touching
// the paste buffer; a failed save that
// leaves the old file; the chooser's Save and Load.
#include "crossover/schematic/cad_group_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/cad_store.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "platform/file_io.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "store/global_store.h"

namespace kv {
namespace {

using namespace cad_test;

constexpr size_t kFileSize = 1570832;
constexpr size_t kWiresAt = 16;
constexpr size_t kElementsAt = 4112;
constexpr size_t kValuesAt = 19472;
constexpr size_t kValueSlot = 6060;

class CadGroupFile : public CadFileTest {
 protected:
  void SetUp() override {
    CadFileTest::SetUp();
    plat::ClearFileDialogRecord();
    MakeFolder("kv_cadgroup", "group.cad");
  }

  // A copied group: a resistor of 4.7 ohm (state short, a transfer value) and a capacitor
  // of 2.2 uF, two wires, origin (120, 80); garbage past the counts as a buffer may hold.
  static void FillBuffer() {
    CadGroupImage& b = CadPasteBuffer;
    b.origin_x = 120;
    b.origin_y = 80;
    b.wire_count = 2;
    b.element_count = 2;
    b.wires[0] = {40, 0, 60, 0};
    b.wires[1] = {100, 0, 100, 40};
    b.wires[200] = {7, 7, 7, 7};
    b.elements[0] = {0, 0, 40, 0, kCadResistorH, 3, 4, 0, 0, 1, -1, 0, 0, 0, 0};
    b.elements[1] = {60, 0, 100, 0, kCadCapacitorH, 4, 5, 0, 0, 1, -1, 0, 1, 0, 0};
    b.values[0].parameters[0] = 4.7f;
    b.values[0].parameters[13] = -6.5f;
    b.values[0].parameters[14] = kCadStateShort;
    b.values[0].transfer_real[10] = 9.0f;
    b.values[1].parameters[2] = 2.2f;
    b.values[255].parameters[13] = 42.0f;
  }
};

TEST_F(CadGroupFile, SaveWritesTheLayoutAtItsOffsets) {
  FillBuffer();
  ASSERT_EQ(WriteCadGroupFile(nullptr, path_.c_str()), 1);
  const std::vector<uint8_t> b = ReadBytes(path_);
  ASSERT_EQ(b.size(), kFileSize);
  EXPECT_EQ(IntAt(b, 0), 120);
  EXPECT_EQ(IntAt(b, 4), 80);
  EXPECT_EQ(IntAt(b, 8), 2);
  EXPECT_EQ(IntAt(b, 12), 2);
  EXPECT_EQ(IntAt(b, kWiresAt + 16 * 1 + 12), 40);    // wire 1, y2
  EXPECT_EQ(IntAt(b, kWiresAt + 16 * 200), 7);        // kept as the buffer held it
  EXPECT_EQ(IntAt(b, kElementsAt + 60 * 1 + 16), 4);  // element 1, type
  EXPECT_EQ(IntAt(b, kElementsAt + 60 * 1 + 36), 1);  // element 1, selected
  EXPECT_EQ(IntAt(b, kElementsAt + 60 * 1 + 48), 1);  // element 1, inverted
  EXPECT_EQ(FloatAt(b, kValuesAt), 4.7f);
  EXPECT_EQ(FloatAt(b, kValuesAt + 13 * 4), -6.5f);
  EXPECT_EQ(FloatAt(b, kValuesAt + 14 * 4), 0.0f);       // the state is not kept
  EXPECT_EQ(FloatAt(b, kValuesAt + 60 + 10 * 4), 0.0f);  // nor the transfer function
  EXPECT_EQ(FloatAt(b, kValuesAt + kValueSlot + 2 * 4), 2.2f);
  EXPECT_EQ(FloatAt(b, kValuesAt + kValueSlot * 255 + 13 * 4), 42.0f);
  // Past parameter 13 every value slot is zero.
  for (size_t slot = 0; slot < 256; ++slot)
    for (size_t at = 56; at < kValueSlot; at += 4)
      ASSERT_EQ(IntAt(b, kValuesAt + kValueSlot * slot + at), 0) << slot << " " << at;
}

TEST_F(CadGroupFile, RoundTripGivesTheSameBytes) {
  FillBuffer();
  ASSERT_EQ(WriteCadGroupFile(nullptr, path_.c_str()), 1);
  const std::vector<uint8_t> first = ReadBytes(path_);
  ClearCad();
  EXPECT_EQ(CadPasteBuffer.wire_count, 0);
  ASSERT_EQ(ReadCadGroupFile(nullptr, path_.c_str()), 1);
  EXPECT_EQ(CadPasteBuffer.origin_x, 120);
  EXPECT_EQ(CadPasteBuffer.element_count, 2);
  EXPECT_EQ(CadPasteBuffer.elements[0].type, kCadResistorH);
  EXPECT_EQ(CadPasteBuffer.values[0].parameters[0], 4.7f);
  EXPECT_EQ(CadPasteBuffer.values[0].parameters[14], kCadStateNormal);
  EXPECT_EQ(CadPasteBuffer.values[0].transfer_real[10], 0.0f);  // not kept by the file
  const std::string again = folder_ + "/again.cad";
  ASSERT_EQ(WriteCadGroupFile(nullptr, again.c_str()), 1);
  EXPECT_EQ(ReadBytes(again), first);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

TEST_F(CadGroupFile, EmptyBufferSavesZeroCounts) {
  ASSERT_EQ(WriteCadGroupFile(nullptr, path_.c_str()), 1);
  const std::vector<uint8_t> b = ReadBytes(path_);
  ASSERT_EQ(b.size(), kFileSize);
  EXPECT_EQ(IntAt(b, 8), 0);
  EXPECT_EQ(IntAt(b, 12), 0);
  ASSERT_EQ(ReadCadGroupFile(nullptr, path_.c_str()), 1);
  EXPECT_EQ(CadPasteBuffer.element_count, 0);
}

struct Refusal {
  const char* name;
  size_t size;      // bytes of the file
  size_t count_at;  // offset of a count to spoil (0: none)
  int32_t count;
  const char* message;
};

const Refusal kRefusals[] = {
    {"OneByteShort", kFileSize - 1, 0, 0, "This File is NOT Recognized"},
    {"OneByteLong", kFileSize + 1, 0, 0, "This File is NOT Recognized"},
    {"Empty", 0, 0, 0, "This File is NOT Recognized"},
    {"WireCountPastTable", kFileSize, 8, 257, "Wire Count 257 Out Of Range (0-256)"},
    {"NegativeWireCount", kFileSize, 8, -1, "Wire Count -1 Out Of Range (0-256)"},
    {"ElementCountPastTable", kFileSize, 12, 300, "Element Count 300 Out Of Range (0-256)"},
    {"NegativeElementCount", kFileSize, 12, -5, "Element Count -5 Out Of Range (0-256)"},
    // What the editor counts and what the solvers walk to the first type below 1 must agree,
    // and every type must name an element a later driver or project file can hold.
    {"TypeZeroInsideTheCount", kFileSize, kElementsAt + 16, 0,
     "Element 1 Type 0 Out Of Range (1-32)"},
    {"UnknownType", kFileSize, kElementsAt + 16, 257, "Element 1 Type 257 Out Of Range (1-32)"},
    {"ElementPastTheCount", kFileSize, kElementsAt + 60 + 16, kCadCapacitorH,
     "Element 2 Type 4 Past Element Count 1"},
    {"NodeWordPastTheJointTable", kFileSize, kElementsAt + 24, 300,
     "Element 1 Node Number 300 Out Of Range (-1-255)"},
    // Coordinates the paste adds the click position to.
    {"PinAtTheIntLimit", kFileSize, kElementsAt + 8, -2147483647 - 1,
     "Element 1 Pin 2 X -2147483648 Out Of Range (-32000-32000)"},
    {"WireEndAtTheIntLimit", kFileSize, kWiresAt + 12, 2147483647,
     "Wire 1 End Y 2147483647 Out Of Range (-32000-32000)"},
    {"NotANumberParameter", kFileSize, kValuesAt + 4 * 3, 0x7fc00000,
     "Value Record 1 Point 3 Not Finite"},
    {"InfiniteParameterOfAnEmptySlot", kFileSize, kValuesAt + kValueSlot * 200 + 4 * 13,
     0x7f800000, "Value Record 201 Point 13 Not Finite"},
    // The resistor's value itself: 0 (the bytes as they are) and 2^31 ohm, past its range.
    {"ZeroResistance", kFileSize, 0, 0, "Element 1 R 0 Out Of Range (1e-07-1e+09 ohm)"},
    {"ResistancePastItsRange", kFileSize, kValuesAt, 0x4f000000,
     "Element 1 R 2.14748e+09 Out Of Range (1e-07-1e+09 ohm)"},
};

class CadGroupFileRefusal : public CadGroupFile, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CadGroupFileRefusal, RefusedWithItsMessageAndNothingTaken) {
  const Refusal& r = GetParam();
  std::vector<uint8_t> bytes(r.size, 0);
  if (r.size >= 16) {
    PutInt(bytes, 8, 1);
    PutInt(bytes, 12, 1);
    PutInt(bytes, kElementsAt + 16, kCadResistorV);
  }
  if (r.count_at != 0) PutInt(bytes, r.count_at, r.count);
  WriteBytes(path_, bytes);
  FillBuffer();
  auto before = std::make_unique<CadGroupImage>(CadPasteBuffer);
  EXPECT_EQ(ReadCadGroupFile(nullptr, path_.c_str()), 0);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, r.message);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
  EXPECT_EQ(std::memcmp(before.get(), &CadPasteBuffer, sizeof CadPasteBuffer), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, CadGroupFileRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CadGroupFile, MissingFileNamesThePath) {
  EXPECT_EQ(ReadCadGroupFile(nullptr, path_.c_str()), 0);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, path_);
}

TEST_F(CadGroupFile, FailedSaveKeepsTheOldFile) {
  ASSERT_EQ(WriteCadGroupFile(nullptr, path_.c_str()), 1);
  const std::vector<uint8_t> old = ReadBytes(path_);
  FillBuffer();
  for (const plat::FileStep step : {plat::FileStep::Open, plat::FileStep::ShortWrite,
                                    plat::FileStep::Flush, plat::FileStep::Rename}) {
    plat::ClearMessageBoxRecord();
    plat::SetFileFailureForTest(step);
    EXPECT_EQ(WriteCadGroupFile(nullptr, path_.c_str()), 0) << int(step);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, path_);
    EXPECT_EQ(ReadBytes(path_), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                            std::filesystem::directory_iterator()),
              1);
  }
}

TEST_F(CadGroupFile, ChooserSaveAndLoad) {
  char path[2048] = "";
  char title[2048] = "";
  InitCadFileDialog(nullptr);
  FillBuffer();
  plat::QueueFileAnswer(path_);
  EXPECT_EQ(SaveCadFile(nullptr, path, title), 1);
  EXPECT_STREQ(path, path_.c_str());
  EXPECT_STREQ(title, "group.cad");
  ClearCad();
  plat::QueueFileAnswer(path_);
  EXPECT_EQ(LoadCadFile(nullptr, path, title), 1);
  EXPECT_EQ(CadPasteBuffer.values[0].parameters[0], 4.7f);
  // Cancelled: nothing read, no message.
  ClearCad();
  plat::QueueFileAnswer(std::nullopt);
  EXPECT_EQ(LoadCadFile(nullptr, path, title), 0);
  EXPECT_EQ(CadPasteBuffer.element_count, 0);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

}  // namespace
}  // namespace kv
