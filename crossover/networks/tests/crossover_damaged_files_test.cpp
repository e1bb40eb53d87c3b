// A damaged or hand-edited file never makes the user's next save unreadable: each reader that
// brings elements in (circuit files, group files pasted, crossover templates pasted) is given
// a file with each kind of damage, then a driver file and a project file are saved and both
// reopen. The readers refuse the damage; what they once took (a NaN resistor, a type 257, a
// list whose count and end disagree, a pin at the int limit) made the reopen refuse.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "crossover/networks/crossover_templates.h"
#include "crossover/schematic/cad_group_file.h"
#include "crossover/schematic/cad_group_ops.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/solver/circuit_file.h"
#include "data/driver_file.h"
#include "data/project_file.h"
#include "platform/msgbox.h"
#include "platform/testing/file_bytes.h"
#include "store/cad_store.h"
#include "store/global_store.h"

namespace kv {
namespace {

using Bytes = std::vector<uint8_t>;

void Put(Bytes& b, size_t at, int32_t v) {
  std::memcpy(b.data() + at, &v, 4);
}

Bytes ReadAll(const std::string& path) {
  return plat::testing::FileBytes(path);
}

void WriteAll(const std::string& path, const Bytes& b) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

constexpr int32_t kNan = 0x7fc00000;

std::string ShownText() {
  std::string text;
  for (const auto& box : plat::ShownMessageBoxes()) text += box.text + " | ";
  return text;
}

// One damage: the reader, the file's offset to spoil and the word written there.
struct Damage {
  const char* name;
  const char* reader;  // "cir", "cad" or "crs"
  size_t at;
  int32_t value;
};

// Circuit file: counts at 0..8, value records at 12 (6060 bytes each), elements at 2,079,756.
// Group file: counts at 8 and 12, wires at 16, elements at 4,112, values at 19,472.
// Crossover template: counts at 0..8, wires at 112, element rows at 75,376.
const Damage kDamages[] = {
    {"circuit NaN resistor", "cir", 12 + 6060 * 1, kNan},
    {"circuit type 257", "cir", 2079756 + 60 * 1 + 16, 257},
    {"circuit count below its list", "cir", 4, 1},
    {"circuit type 0 inside the count", "cir", 2079756 + 16, 0},
    {"circuit pin at the int limit", "cir", 2079756 + 60 * 1, 2147483647},
    {"group type 257", "cad", 4112 + 16, 257},
    {"group type 0 first", "cad", 4112 + 16, 0},
    {"group NaN parameter", "cad", 19472, kNan},
    {"group wire end at the int limit", "cad", 16, -2147483647 - 1},
    {"template type 257", "crs", 75376 + 16, 257},
    {"template pin at the int limit", "crs", 75376 + 4, 2147483647},
};

class DamagedFiles : public cad_test::CadProgramTest,
                     public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFiles, TheNextDriverAndProjectFilesReopen) {
  const Damage& d = GetParam();
  // The user's schematic: two resistors on a wire, as the editor leaves them.
  CadElementCount = 2;
  CadWireCount = 1;
  CadNodeCount = 2;
  *CadElements[0] = {60, 80, 100, 80, kCadResistorH, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0};
  *CadElements[1] = {100, 80, 140, 80, kCadResistorH, 0, -1, 0, 0, 0, -1, 0, 0, 0, 0};
  CadValueRecords[0]->parameters[0] = 4.7f;
  CadValueRecords[1]->parameters[0] = 8.2f;
  *CadWires[0] = {100, 80, 100, 80, 0, 0};
  const std::string dir = std::filesystem::current_path().string() + "/";

  Bytes file;
  const std::string name = std::string("damaged.") + d.reader;
  if (std::strcmp(d.reader, "cir") == 0) {
    ASSERT_EQ(WriteCircuitFile(nullptr, (dir + name).c_str()), 1);
  } else if (std::strcmp(d.reader, "cad") == 0) {
    CadPasteBuffer = {};
    CadPasteBuffer.element_count = 1;
    CadPasteBuffer.wire_count = 1;
    CadPasteBuffer.elements[0] = {0, 0, 40, 0, kCadCapacitorH, -1, -1, 0, 0, 0, -1, 0, 0, 0, 0};
    CadPasteBuffer.values[0].parameters[2] = 2.2f;
    CadPasteBuffer.wires[0] = {40, 0, 60, 0};
    ASSERT_EQ(WriteCadGroupFile(nullptr, (dir + name).c_str()), 1);
  } else {
    std::filesystem::copy_file(std::string(KV_TEMPLATE_DIR) + "2W_P12_12.CRS", dir + name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  file = ReadAll(dir + name);
  Put(file, d.at, d.value);
  WriteAll(dir + name, file);
  plat::ClearMessageBoxRecord();

  // The reader the program runs, and the paste that follows a group or template read.
  if (std::strcmp(d.reader, "cir") == 0) {
    EXPECT_EQ(ReadCircuitFile(nullptr, (dir + name).c_str()), 0);
  } else {
    std::snprintf(BaseDirectory, sizeof BaseDirectory, "%s", dir.c_str());
    const int32_t loaded = std::strcmp(d.reader, "cad") == 0
                               ? ReadCadGroupFile(nullptr, (dir + name).c_str())
                               : (ReadCrossoverTemplate(name.c_str()) == 0 ? 1 : 0);
    EXPECT_EQ(loaded, 0);
    if (loaded == 1) CommitCadPaste(200, 200);
  }
  EXPECT_EQ(plat::ShownMessageBoxes().size(), 1u) << "the refusal is said";

  plat::ClearMessageBoxRecord();
  ASSERT_EQ(SaveDriverFile(nullptr, (dir + "after.WFR").c_str()), 1);
  ASSERT_EQ(SaveProjectFile(nullptr, (dir + "after.HIF").c_str()), 1);
  EXPECT_EQ(OpenDriverFile(nullptr, (dir + "after.WFR").c_str()), 1) << ShownText();
  EXPECT_EQ(CadElementCount, 2);
  EXPECT_EQ(CadValueRecords[1]->parameters[0], 8.2f);
  // The project names no driver files, so its open ends at their search ("Unable to Detect Any
  // Driver Files"): past the content checks, which is what a damaged schematic used to fail.
  plat::ClearMessageBoxRecord();
  EXPECT_NE(OpenProjectFile(nullptr, (dir + "after.HIF").c_str()), 2) << ShownText();
  EXPECT_EQ(ShownText().find("NOT Recognized"), std::string::npos) << ShownText();
}

INSTANTIATE_TEST_SUITE_P(Readers, DamagedFiles, ::testing::ValuesIn(kDamages),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
}  // namespace kv
