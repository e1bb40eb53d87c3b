// A component value out of its range in a stored file is refused by each reader that brings
// elements in (circuit, group, driver and project files), naming the element and the value, and
// the working schematic stays as it was, byte for byte. The values a dialog stores at its
// ranges' ends read back.
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "crossover/schematic/cad_group_file.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/solver/circuit_file.h"
#include "data/driver_file.h"
#include "data/project_file.h"
#include "platform/msgbox.h"
#include "platform/testing/file_bytes.h"
#include "records/driver_record.h"
#include "records/project_record.h"
#include "store/cad_store.h"

namespace kv {
namespace {

// Where parameter p of value record e lies in each file.
constexpr size_t kValueBytes = sizeof(CadValueRecord);
size_t ValueAt(const std::string& reader, int32_t e, int32_t p) {
  const size_t in_block = offsetof(CircuitSchematicBlock, values) + kValueBytes * e + 4 * p;
  if (reader == "cir") return offsetof(CircuitImage, schematic) + in_block;
  if (reader == "WFR") return offsetof(DriverRecord, circuit) + in_block;
  if (reader == "HIF") return offsetof(ProjectRecord, schematic) + in_block;
  return offsetof(CadGroupImage, values) + kValueBytes * e + 4 * p;  // "cad"
}

struct SpoiledValue {
  const char* reader;
  float value;
  const char* fault;  // what the message names
};

class ComponentValueFiles : public cad_test::CadProgramTest,
                            public ::testing::WithParamInterface<SpoiledValue> {
 protected:
  // The user's schematic: a 4.7-ohm resistor and a 2.2-uF capacitor on a wire.
  static void PlaceSchematic() {
    CadElementCount = 2;
    CadWireCount = 1;
    CadNodeCount = 2;
    *CadElements[0] = {60, 80, 100, 80, kCadResistorH, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0};
    *CadElements[1] = {100, 80, 140, 80, kCadCapacitorH, 0, -1, 0, 0, 0, -1, 0, 0, 0, 0};
    CadValueRecords[0]->parameters[0] = 4.7f;
    CadValueRecords[1]->parameters[2] = 2.2f;
    *CadWires[0] = {100, 80, 100, 80, 0, 0};
  }
  static std::string Schematic() {
    std::string bytes;
    for (int32_t e = 0; e < kCadMaxElements; ++e)
      bytes.append(reinterpret_cast<const char*>(CadValueRecords[e]), kValueBytes)
          .append(reinterpret_cast<const char*>(CadElements[e]), sizeof(CadElementRecord));
    return bytes + std::to_string(CadElementCount);
  }
  // Writes `name` with the reader's own writer from the schematic above.
  static void Write(const std::string& reader, const std::string& path) {
    if (reader == "cir") {
      ASSERT_EQ(WriteCircuitFile(nullptr, path.c_str()), 1);
    } else if (reader == "WFR") {
      ASSERT_EQ(SaveDriverFile(nullptr, path.c_str()), 1);
    } else if (reader == "HIF") {
      ASSERT_EQ(SaveProjectFile(nullptr, path.c_str()), 1);
    } else {
      CadPasteBuffer = {};
      CadPasteBuffer.element_count = 2;
      CadPasteBuffer.elements[0] = *CadElements[0];
      CadPasteBuffer.elements[1] = *CadElements[1];
      CadPasteBuffer.values[0] = *CadValueRecords[0];
      CadPasteBuffer.values[1] = *CadValueRecords[1];
      ASSERT_EQ(WriteCadGroupFile(nullptr, path.c_str()), 1);
    }
  }
  // The reader the program runs; true when it took the file.
  static bool Read(const std::string& reader, const std::string& path) {
    if (reader == "cir") return ReadCircuitFile(nullptr, path.c_str()) == 1;
    if (reader == "WFR") return OpenDriverFile(nullptr, path.c_str()) == 1;
    if (reader == "HIF") return OpenProjectFile(nullptr, path.c_str()) != 2;
    return ReadCadGroupFile(nullptr, path.c_str()) == 1;
  }
  static std::string Shown() {
    std::string text;
    for (const std::string& t : plat::ShownMessageTexts()) text += t + " | ";
    return text;
  }
};

TEST_P(ComponentValueFiles, ValueOutOfItsRangeRefusesTheFile) {
  const SpoiledValue& s = GetParam();
  PlaceSchematic();
  const std::string path =
      std::filesystem::current_path().string() + "/spoiled." + std::string(s.reader);
  Write(s.reader, path);
  std::vector<uint8_t> bytes = plat::testing::FileBytes(path);
  std::memcpy(bytes.data() + ValueAt(s.reader, 1, 2), &s.value, 4);  // the capacitor's C
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  CadValueRecords[0]->parameters[0] = 6.8f;  // the schematic the reader would replace
  const std::string before = Schematic();
  plat::ClearMessageBoxRecord();

  EXPECT_FALSE(Read(s.reader, path));
  EXPECT_NE(Shown().find(s.fault), std::string::npos) << Shown();
  EXPECT_TRUE(Schematic() == before) << "the working schematic changed";
}

const SpoiledValue kSpoiled[] = {
    {"cir", 0.0f, "Element 2 C 0 Out Of Range (1e-07-1e+06 uF)"},
    {"cir", 2e6f, "Element 2 C 2e+06 Out Of Range (1e-07-1e+06 uF)"},
    {"cad", -2.2f, "Element 2 C -2.2 Out Of Range (1e-07-1e+06 uF)"},
    {"WFR", 0.0f, "Element 2 C 0 Out Of Range (1e-07-1e+06 uF)"},
    {"WFR", 1e30f, "Element 2 C 1e+30 Out Of Range (1e-07-1e+06 uF)"},
    {"HIF", 0.0f, "Element 2 C 0 Out Of Range (1e-07-1e+06 uF)"},
    {"HIF", -1e-3f, "Element 2 C -0.001 Out Of Range (1e-07-1e+06 uF)"},
};

INSTANTIATE_TEST_SUITE_P(Readers, ComponentValueFiles, ::testing::ValuesIn(kSpoiled),
                         [](const auto& info) {
                           std::string n = std::string(info.param.reader) + "_" +
                                           std::to_string(info.index);
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

// The ends of the ranges, as the dialogs store them (as floats),
// travel through a circuit file and back.
TEST_F(ComponentValueFiles, RangeEndsReadBack) {
  PlaceSchematic();
  CadValueRecords[0]->parameters[0] = float(1e9);
  CadValueRecords[1]->parameters[2] = float(1e-7);
  const std::string path = std::filesystem::current_path().string() + "/ends.cir";
  Write("cir", path);
  CadValueRecords[0]->parameters[0] = 4.7f;
  plat::ClearMessageBoxRecord();
  EXPECT_TRUE(Read("cir", path)) << Shown();
  EXPECT_EQ(CadValueRecords[0]->parameters[0], float(1e9));
  EXPECT_EQ(CadValueRecords[1]->parameters[2], float(1e-7));
}

}  // namespace
}  // namespace kv
