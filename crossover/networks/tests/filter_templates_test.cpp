// The filter template reader: what it loads in each editor mode, the driver slot texts, and
// the refusals (missing file, wrong size, damaged rows) that leave the paste buffer, the
// schematic counts, the slot texts and the shared image as they were; and the generators'
// shared step, which stops after a refused read.
#include "crossover/networks/filter_templates.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <numbers>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "crossover/networks/filter_generators.h"
#include "crossover/networks/filter_inputs.h"
#include "crossover/networks/tests/template_test_support.h"
#include "crossover/schematic/cad_edit_ops.h"
#include "crossover/schematic/tests/solver_test_support.h"

namespace kv::solver_test {
namespace {

using TemplateReader = TemplateReaderTest;

const std::vector<uint8_t> Lp12() {
  return Bytes(std::string(KV_TEMPLATE_DIR) + "LP_P12_12.FLT");
}

// A read in every mode: Add and group editing keep the schematic's counts, the others clear
// them; group editing loads element rows and values only.
TEST_F(TemplateReader, WhatEachEditorModeLoads) {
  const std::vector<uint8_t> file = Lp12();
  ASSERT_EQ(file.size(), 82976u);
  const struct {
    int32_t mode;
    bool keeps_counts;
    bool group;
  } modes[] = {{kCadModeDraw, false, false},  {kCadModeAdd, true, false},
               {kCadModeCut, false, false},   {kCadModePaste, false, false},
               {kCadModeGroup, false, false}, {kCadModeGroupMove, true, true}};
  for (const auto& m : modes) {
    SetUp();
    CadEditorMode = m.mode;
    CadPasteBuffer.wire_count = 9;
    CadPasteBuffer.origin_x = 70;
    ASSERT_EQ(ReadFilterTemplate("LP_P12_12.FLT"), 0) << m.mode;
    EXPECT_EQ(CadElementCount, m.keeps_counts ? 3 : 0) << m.mode;
    EXPECT_EQ(CadWireCount, m.keeps_counts ? 4 : 0) << m.mode;
    EXPECT_EQ(CadNodeCount, m.keeps_counts ? 5 : 0) << m.mode;
    EXPECT_EQ(CadPasteBuffer.element_count, WordOf(file, 0)) << m.mode;
    EXPECT_EQ(CadPasteBuffer.elements[1].type, WordOf(file, 75296 + 60 + 16)) << m.mode;
    float c = 0;
    std::memcpy(&c, file.data() + 2080 + 2 * 60 + 8, 4);
    EXPECT_EQ(CadPasteBuffer.values[2].parameters[2], c) << m.mode;
    if (m.group) {
      EXPECT_EQ(CadPasteBuffer.wire_count, 0);
      EXPECT_EQ(CadPasteBuffer.wires[0].x1, 0);
      EXPECT_STREQ(SystemDriverSlots.node_texts[0], "t0");
      EXPECT_STREQ(SystemDriverSlots.node_texts[2], "t2");
    } else {
      EXPECT_EQ(CadPasteBuffer.wire_count, WordOf(file, 8)) << m.mode;
      EXPECT_EQ(CadPasteBuffer.wires[0].x1, WordOf(file, 32)) << m.mode;
      EXPECT_EQ(CadPasteBuffer.origin_x, 0) << m.mode;
      EXPECT_STREQ(SystemDriverSlots.node_texts[0], reinterpret_cast<const char*>(file.data() + 12))
          << m.mode;
      EXPECT_STREQ(SystemDriverSlots.node_texts[1], "*") << m.mode;
      for (int32_t t = 2; t < 10; ++t) EXPECT_STREQ(SystemDriverSlots.node_texts[t], "*") << t;
      for (int32_t t = 10; t < 20; ++t)
        EXPECT_EQ(SystemDriverSlots.node_texts[t], "t" + std::to_string(t)) << t;
    }
    TearDown();
  }
}

// Rows past the template's are emptied, values of every record too.
TEST_F(TemplateReader, EmptiesThePasteBufferFirst) {
  CadPasteBuffer.elements[200].type = 5;
  CadPasteBuffer.values[200].parameters[0] = 9;
  CadPasteBuffer.wires[200].x1 = 9;
  CadEditorMode = kCadModeDraw;
  ASSERT_EQ(ReadFilterTemplate("LP_P12_12.FLT"), 0);
  EXPECT_EQ(CadPasteBuffer.elements[200].type, 0);
  EXPECT_EQ(CadPasteBuffer.values[200].parameters[0], 0.0f);
  EXPECT_EQ(CadPasteBuffer.wires[200].x1, 0);
}

struct BrokenFile {
  const char* name;
  std::function<std::vector<uint8_t>()> bytes;  // empty function: no file at all
  const char* message;
};

std::vector<uint8_t> WithWord(size_t at, int32_t v) {
  std::vector<uint8_t> b = Lp12();
  std::memcpy(b.data() + at, &v, 4);
  return b;
}

// Every refusal shows its message (information icon, owner the frame), returns 1 and leaves
// the paste buffer, the counts and the slot texts as they were.
TEST_F(TemplateReader, RefusedFilesChangeNothing) {
  const BrokenFile cases[] = {
      {"missing", nullptr, "ERROR Reading File"},
      {"empty", [] { return std::vector<uint8_t>{}; }, "ERROR Reading File\nWrong Template Size"},
      {"one byte short",
       [] {
         std::vector<uint8_t> b = Lp12();
         b.pop_back();
         return b;
       },
       "ERROR Reading File\nWrong Template Size"},
      {"one byte long",
       [] {
         std::vector<uint8_t> b = Lp12();
         b.push_back(0);
         return b;
       },
       "ERROR Reading File\nWrong Template Size"},
      {"the crossover size",
       [] {
         std::vector<uint8_t> b = Lp12();
         b.resize(83056);
         return b;
       },
       "ERROR Reading File\nWrong Template Size"},
      {"129 element rows", [] { return WithWord(0, 129); }, "ERROR Reading File\nDamaged Template"},
      {"negative element rows", [] { return WithWord(0, -1); },
       "ERROR Reading File\nDamaged Template"},
      {"129 wires", [] { return WithWord(8, 129); }, "ERROR Reading File\nDamaged Template"},
      {"a value that is not a number", [] { return WithWord(2080 + 127 * 60 + 56, 0x7fc00000); },
       "ERROR Reading File\nDamaged Template"},
      {"an infinite value", [] { return WithWord(2080 + 60, 0x7f800000); },
       "ERROR Reading File\nDamaged Template"},
      // The schematic check: every row the paste takes names an element, the list ends at the
      // count, node words and coordinates fit the tables and the plane.
      {"an unknown element type", [] { return WithWord(75296 + 16, 33); },
       "ERROR Reading File\nDamaged Template"},
      {"a type below 1 inside the count", [] { return WithWord(75296 + 16, 0); },
       "ERROR Reading File\nDamaged Template"},
      {"an element past the count",
       [] { return WithWord(75296 + 60 * size_t(WordOf(Lp12(), 0)) + 16, kCadResistorV); },
       "ERROR Reading File\nDamaged Template"},
      {"a node word past the joint table", [] { return WithWord(75296 + 20, 256); },
       "ERROR Reading File\nDamaged Template"},
      {"a node count past the table", [] { return WithWord(4, 100000); },
       "ERROR Reading File\nDamaged Template"},
      {"a pin at the int limit", [] { return WithWord(75296 + 4, 2147483647); },
       "ERROR Reading File\nDamaged Template"},
      {"a wire end off the plane", [] { return WithWord(32 + 8, -40000); },
       "ERROR Reading File\nDamaged Template"},
  };
  for (const BrokenFile& c : cases) {
    SetUp();
    if (c.bytes)
      UseScratch("X.FLT", c.bytes());
    else
      std::snprintf(BaseDirectory, sizeof BaseDirectory, "%s/", folder_.c_str());
    CadEditorMode = kCadModeDraw;
    CadPasteBuffer.element_count = 42;
    CadPasteBuffer.elements[0].type = 7;
    CadPasteBuffer.values[1].parameters[0] = 3.5f;
    const std::vector<uint8_t> image(TemplateImage(), TemplateImage() + kFilterTemplateSize);
    EXPECT_EQ(ReadFilterTemplate("X.FLT"), 1) << c.name;
    EXPECT_TRUE(std::equal(image.begin(), image.end(), TemplateImage())) << c.name;
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u) << c.name;
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message) << c.name;
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Information);
    EXPECT_EQ(CadPasteBuffer.element_count, 42) << c.name;
    EXPECT_EQ(CadPasteBuffer.elements[0].type, 7) << c.name;
    EXPECT_EQ(CadPasteBuffer.values[1].parameters[0], 3.5f) << c.name;
    EXPECT_EQ(CadElementCount, 3) << c.name;
    EXPECT_EQ(CadWireCount, 4) << c.name;
    EXPECT_STREQ(SystemDriverSlots.node_texts[2], "t2") << c.name;
    TearDown();
  }
}

// 128 rows are the most a template holds and are read.
TEST_F(TemplateReader, OneHundredTwentyEightRowsAreRead) {
  std::vector<uint8_t> b = WithWord(0, 128);
  std::memcpy(b.data() + 8, b.data(), 4);
  // Every row the counts name holds an element and a wire.
  for (size_t k = 0; k < 128; ++k) {
    const int32_t x = int32_t(10 + 10 * (k % 50)), y = int32_t(10 + 60 * (k / 50));
    const int32_t row[7] = {x, y, x, y + 40, kCadResistorV, -1, -1};
    std::memcpy(b.data() + 75296 + 60 * k, row, sizeof row);
    const int32_t wire[4] = {x, y, x + 10, y};
    std::memcpy(b.data() + 32 + 16 * k, wire, sizeof wire);
  }
  UseScratch("FULL.FLT", b);
  CadEditorMode = kCadModeDraw;
  EXPECT_EQ(ReadFilterTemplate("FULL.FLT"), 0);
  EXPECT_EQ(CadPasteBuffer.element_count, 128);
  EXPECT_EQ(CadPasteBuffer.wire_count, 128);
  EXPECT_TRUE(Messages().empty());
}

// After a refused read the generator stops: one message, result 1, no value written.
TEST_F(TemplateReader, GeneratorStopsAfterARefusedRead) {
  std::snprintf(BaseDirectory, sizeof BaseDirectory, "%s/", folder_.c_str());
  CadEditorMode = kCadModeDraw;
  SetDefaultFilterDesignInputs();
  FilterType = 1;
  CadPasteBuffer.values[1].parameters[1] = 55.0f;
  EXPECT_EQ(BuildButterworthFilter(), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"ERROR Reading File"});
  EXPECT_EQ(CadPasteBuffer.values[1].parameters[1], 55.0f);
}

// A field the generator does not write keeps the template's stored value: the 42 dB/oct
// Bessel low-pass leaves the last coil's series resistance at the stored 0.0001 ohm.
TEST_F(TemplateReader, UnwrittenFieldsKeepTheStoredValues) {
  CadEditorMode = kCadModeDraw;
  SetDefaultFilterDesignInputs();
  FilterType = 28;
  ASSERT_EQ(BuildBesselFilter(), 0);
  EXPECT_FLOAT_EQ(CadPasteBuffer.values[7].parameters[0], 0.0001f);
  EXPECT_NEAR(CadPasteBuffer.values[7].parameters[1], 105.0 / (2.0 * std::numbers::pi) * 8 / 5000, 1e-6);
}

}  // namespace
}  // namespace kv::solver_test
