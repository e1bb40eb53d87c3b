// The template writer: the layout of the written files (every offset of the 82,976-byte
// filter image and the 80-byte shift of the crossover image), node numbers traced from the
// drawing, and the checks that refuse a template whose drawing and rows disagree.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/testing/file_bytes.h"
#include "records/circuit_image.h"
#include "store/global_store.h"
#include "tools/templates/template_builder.h"
#include "tools/templates/template_image.h"

namespace {

using namespace kvtpl;

std::vector<uint8_t> ReadFile(const std::string& path) {
  return plat::testing::FileBytes(path);
}

int32_t Word(const std::vector<uint8_t>& b, size_t offset) {
  int32_t v = 0;
  std::memcpy(&v, b.data() + offset, 4);
  return v;
}

float Float(const std::vector<uint8_t>& b, size_t offset) {
  float v = 0;
  std::memcpy(&v, b.data() + offset, 4);
  return v;
}

// An input, a series coil, a shunt capacitor and the load over one ground: nets are the
// input line (0), the output line (1) and the ground rail (2), in wire order.
Template SecondOrder(TemplateKind kind) {
  Template t("T.FLT", kind);
  t.Element(kv::kCadInput, 40, 100);
  const int32_t coil = t.Element(kv::kCadSeriesLRH, 60, 100);
  const int32_t cap = t.Element(kv::kCadCapacitorV, 120, 120);
  const int32_t load = t.Element(kv::kCadResistorV, 160, 120);
  t.Element(kv::kCadGround, 120, 180);
  t.Wire(40, 100, 60, 100);
  t.Wire(100, 100, 120, 100);
  t.Wire(120, 100, 120, 120);
  t.Wire(120, 100, 160, 120);
  t.Wire(120, 160, 120, 180);
  t.Wire(160, 160, 120, 180);
  t.Values(coil, 0.0001f, 0.36f, 0.1f).Values(cap, 1, 10, 2.8125f).Values(load, 8, 10, 0.1f);
  t.DriverNodes(1, NodeAt(160, 120), NoNode());
  return t;
}

class Writer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(kv::AllocateGlobalBuffers(), 0); }
  static void TearDownTestSuite() { kv::FreeGlobalBuffers(); }
};

TEST_F(Writer, FilterImageLayout) {
  EncodedTemplate image;
  ASSERT_EQ(EncodeTemplate(SecondOrder(TemplateKind::kFilter), &image), "");
  const std::vector<uint8_t>& b = image.bytes;
  ASSERT_EQ(b.size(), 82976u);
  EXPECT_EQ(Word(b, 0), 5);  // element rows
  EXPECT_EQ(Word(b, 4), 3);  // nets: input line, output line, ground
  EXPECT_EQ(Word(b, 8), 6);  // wires
  EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + 12), "1");
  EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + 22), "*");
  EXPECT_EQ(Word(b, 32), 40);                          // wire 0 x1
  EXPECT_EQ(Word(b, 32 + 16 + 8), 120);                // wire 1 x2
  EXPECT_FLOAT_EQ(Float(b, 2080 + 60 + 4), 0.36f);     // coil L
  EXPECT_FLOAT_EQ(Float(b, 2080 + 120 + 8), 2.8125f);  // capacitor C
  // Element rows at 75,296: coil from net 0 to net 1, capacitor and load from 1 to 2.
  const size_t coil = 75296 + 60;
  EXPECT_EQ(Word(b, coil + 0), 60);
  EXPECT_EQ(Word(b, coil + 8), 100);
  EXPECT_EQ(Word(b, coil + 16), kv::kCadSeriesLRH);
  EXPECT_EQ(Word(b, coil + 20), 0);
  EXPECT_EQ(Word(b, coil + 24), 1);
  EXPECT_EQ(Word(b, 75296 + 3 * 60 + 20), 1);
  EXPECT_EQ(Word(b, 75296 + 3 * 60 + 24), 2);
  EXPECT_EQ(Word(b, 75296 + 4 * 60 + 16), kv::kCadGround);
  EXPECT_EQ(Word(b, 75296 + 4 * 60 + 20), 2);
  // Nothing past the rows in use, nothing in the reserved block.
  EXPECT_EQ(Word(b, 75296 + 5 * 60 + 16), 0);
  for (size_t at = 9760; at < 75296; at += 4) ASSERT_EQ(Word(b, at), 0) << at;
}

TEST_F(Writer, CrossoverImageShiftsEverythingAfterTheTexts) {
  Template t = SecondOrder(TemplateKind::kCrossover);
  t.DriverNodes(2, MinusNodeAt(160, 120), NoNode());
  EncodedTemplate image;
  ASSERT_EQ(EncodeTemplate(t, &image), "");
  const std::vector<uint8_t>& b = image.bytes;
  ASSERT_EQ(b.size(), 83056u);
  EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + 12), "1");
  EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + 32), "-1");
  for (int k = 4; k < 10; ++k)
    EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + 12 + 10 * k), "*");
  EXPECT_EQ(Word(b, 112), 40);
  EXPECT_FLOAT_EQ(Float(b, 2160 + 60 + 4), 0.36f);
  EXPECT_EQ(Word(b, 75376 + 60 + 16), kv::kCadSeriesLRH);
}

struct Broken {
  const char* name;
  void (*spoil)(Template&);
  const char* problem;  // a piece of the report
};

const Broken kBroken[] = {
    {"pin on no wire", [](Template& t) { t.Element(kv::kCadResistorV, 300, 100); },
     "a pin on no wire end"},
    {"net with one pin",
     [](Template& t) {
       t.Wire(160, 120, 200, 60);
       t.Element(kv::kCadResistorH, 200, 60);
       t.Wire(240, 60, 260, 60);
     },
     "has only one pin on it"},
    {"shorted element",
     [](Template& t) {
       t.Element(kv::kCadResistorH, 300, 40);
       t.Wire(300, 40, 340, 40);
     },
     "both pins on net"},
    {"second input", [](Template& t) { t.Element(kv::kCadInput, 120, 100); }, "2 input terminals"},
    {"output on ground", [](Template& t) { t.DriverNodes(1, NodeAt(120, 180), NoNode()); },
     "names a ground net"},
    {"output on no net", [](Template& t) { t.DriverNodes(1, NodeAt(500, 500), NoNode()); },
     "no net at (500, 500)"},
    {"slot 2 of a filter", [](Template& t) { t.DriverNodes(2, NoNode(), NoNode()); },
     "slot 2 outside 1..1"},
    {"value of a missing row", [](Template& t) { t.Values(9, 1, 1, 1); }, "no element row 9"},
    {"x = 0", [](Template& t) { t.Wire(0, 100, 40, 100); }, "outside the sheet"},
    {"129 rows",
     [](Template& t) {
       for (int i = 0; i < 124; ++i) t.Element(kv::kCadGround, 120, 180);
     },
     "more than 128 element rows"},
};

TEST_F(Writer, InconsistentTemplatesAreRefused) {
  for (const Broken& c : kBroken) {
    Template t = SecondOrder(TemplateKind::kFilter);
    c.spoil(t);
    EncodedTemplate image;
    const std::string report = EncodeTemplate(t, &image);
    EXPECT_NE(report.find(c.problem), std::string::npos) << c.name << ": " << report;
  }
  Template no_ground("G.FLT", TemplateKind::kFilter);
  no_ground.Element(kv::kCadInput, 40, 100);
  no_ground.Element(kv::kCadResistorH, 40, 100);
  no_ground.Wire(40, 100, 80, 100);
  no_ground.DriverNodes(1, NodeAt(80, 100), NoNode());
  EncodedTemplate image;
  EXPECT_NE(EncodeTemplate(no_ground, &image).find("no ground"), std::string::npos);
}

// The build wrote every registered template, each of its kind's exact size, its counts within
// the rows, its driver text naming a net of the file's own node rows.
TEST_F(Writer, EveryRegisteredTemplateIsWritten) {
  TemplateSet set = BuildAllTemplates();
  std::set<std::string> names;
  for (const Template& t : set.all()) {
    names.insert(t.file_name());
    const std::vector<uint8_t> b = ReadFile(std::string(KV_TEMPLATE_DIR) + t.file_name());
    const bool crs = t.kind() == TemplateKind::kCrossover;
    ASSERT_EQ(b.size(), crs ? 83056u : 82976u) << t.file_name();
    EXPECT_EQ(Word(b, 0), static_cast<int32_t>(t.elements().size())) << t.file_name();
    EXPECT_LE(Word(b, 8), 128) << t.file_name();
    const int32_t output = std::atoi(reinterpret_cast<const char*>(b.data() + 12));
    EXPECT_GE(output, 0);
    EXPECT_LT(output, Word(b, 4)) << t.file_name();
    int inputs = 0;
    for (int32_t row = 0; row < Word(b, 0); ++row)
      inputs += Word(b, (crs ? 75376 : 75296) + row * 60 + 16) == kv::kCadInput;
    EXPECT_EQ(inputs, 1) << t.file_name();
  }
  EXPECT_EQ(names.size(), set.all().size());
  // The Bessel and Butterworth families' templates are all there.
  for (const char* name :
       {"LP_P6_12.FLT", "LP_P96_12.FLT", "HP_P96_12.FLT", "BP_P18_b_12.FLT", "BP_P36_c_12.FLT",
        "BPP24_18_12.FLT", "LP_A18_B_12.FLT", "BP_A18_12.FLT", "BPA12_24_12.FLT"})
    EXPECT_EQ(names.count(name), 1u) << name;
}

}  // namespace
