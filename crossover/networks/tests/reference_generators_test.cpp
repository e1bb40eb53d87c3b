// The reference generators: the worked values of every alignment as one table, the refusals
// (validation, types without a block, divisors a generator would not test), each plan against
// the template it names (rows that exist and carry the element the value belongs to), the
// template reader's refusals, and the two-way block through its dialog.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/testing/program_hooks.h"
#include "crossover/networks/alignment_tables.h"
#include "crossover/networks/filter_gen_blocks.h"
#include "crossover/networks/reference_gen_shared.h"
#include "crossover/schematic/tests/solver_test_support.h"
#include "crossover/solver/reference_network.h"
#include "numerics/constants.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/testing/file_bytes.h"
#include "platform/testing/param_names.h"
#include "resources/dialog_filter_blocks.h"

namespace kv::solver_test {
namespace {

ReferenceInputs Inputs(int32_t type, const char* lp, const char* hp, float load = 8.0f,
                       float ro = 20000.0f, float co = 0.02f, float qo = 0.333f) {
  ReferenceInputs in;
  in.type = type;
  in.low_text = lp;
  in.high_text = hp;
  in.load = load;
  in.ro = ro;
  in.co = co;
  in.qo = qo;
  return in;
}

using Planner = std::function<ReferencePlan(ReferenceInputs&)>;
const Planner kBessel = [](ReferenceInputs& in) { return PlanBesselReference(in, false); };
const Planner kBesselType = [](ReferenceInputs& in) { return PlanBesselReference(in, true); };
const Planner kButterworth = [](ReferenceInputs& in) {
  return PlanButterworthReference(in, false);
};
const Planner kButterworthType = [](ReferenceInputs& in) {
  return PlanButterworthReference(in, true);
};
const Planner kLinkwitz = PlanLinkwitzReference;
const Planner kAllPass = PlanAllPassReference;
const Planner kBullock = PlanBullockReference;
const Planner kQoFo = PlanButterworthQoReference;

struct Cell {
  int32_t row, column;
  double value;
};

struct Example {
  const char* name;
  Planner plan;
  ReferenceInputs in;
  std::vector<Cell> cells;
};

// Values worked by hand from the alignments' formulas (R = 8 ohm, Ro = 20000 ohm, Co = 0.02 uF).
TEST(ReferencePlans, WorkedValues) {
  const double wl = 6283.185307;  // 2 pi x 1000 Hz
  const std::vector<Example> examples = {
      {"Butterworth LP12",
       kButterworth,
       Inputs(1, "1000", ""),
       {{1, 1, 1.8008}, {2, 2, 14.0625}, {3, 0, 8.0}, {1, 0, 1e-7}}},
      {"Butterworth LP6 series R",
       kButterworth,
       Inputs(0, "1000", ""),
       {{1, 0, 0.0001}, {1, 1, 1.2728}, {3, 0, 8.0}}},
      {"Butterworth active LP12",
       kButterworth,
       Inputs(12, "1000", ""),
       {{3, 2, 1e6 * 0.7071 / (wl * 20000)},
        {5, 2, 1e6 / (0.7071 * wl * 20000)},
        {1, 0, 20000},
        {4, 0, 1.0},
        {4, 1, 1000.0},
        {4, 2, 0.0001},
        {6, 0, 1000}}},
      {"Butterworth active LP18 x",
       kButterworth,
       Inputs(13, "1000", ""),
       {{6, 2, 1e6 * 3.546818 / (wl * 20000)},
        {2, 2, 1e6 * 1.39266 / (wl * 20000)},
        {5, 2, 1e6 * 0.202451 / (wl * 20000)}}},
      {"Butterworth BP +6/-12",
       kButterworth,
       Inputs(29, "2000", "500"),
       {{1, 1, 1000 * 1.414 * 8 / (kv::kExactTwoPi * 1500)},
        {1, 2, 1.591e5 / (8 * 500)},
        {3, 0, 8}}},
      {"Butterworth coupled BP12",
       kButterworth,
       Inputs(9, "2000", "500"),
       {{1, 1, 1000 * 1.414 * 8 / (kv::kExactTwoPi * 1500)},
        {1, 2, 1e6 * 1500 / (1.414 * kv::kExactTwoPi * 1e6 * 8)},
        {2, 0, 10000},
        {2, 2, 1e6 * 0.707 / (kv::kExactTwoPi * 8 * 1500)}}},
      {"Bessel LP12", kBessel, Inputs(1, "1000", ""), {{1, 1, 1.7339}, {2, 2, 9.031}, {3, 0, 8.0}}},
      {"Bessel active LP18",
       kBessel,
       Inputs(13, "1000", ""),
       {{7, 2, 6.015e-3}, {6, 0, 20000}, {6, 2, 0.0}}},
      {"Bessel-Type BP12 cascade",
       kBesselType,
       Inputs(9, "2000", "500"),
       {{1, 2, 1e9 / (1362 * 8 * kv::kExactTwoPi * 500)},
        {3, 1, 1362 * 8 / (kv::kExactTwoPi * 2000)},
        {5, 0, 8}}},
      {"Butterworth-Type BP12",
       kButterworthType,
       Inputs(9, "2000", "500"),
       {{1, 2, 28.125}, {3, 1, 0.9004}, {5, 0, 8.0}}},
      {"Butterworth-Type BP18 series R",
       kButterworthType,
       Inputs(10, "2000", "500"),
       {{4, 0, 0.1}, {1, 0, 0.0}}},
      {"Butterworth-Type LP6 series R", kButterworthType, Inputs(0, "1000", ""), {{1, 0, 1e-7}}},
      {"All-Pass LP12",
       kAllPass,
       Inputs(1, "1000", ""),
       {{1, 1, 2.5616}, {2, 2, 9.8875}, {3, 0, 8.0}}},
      {"Linkwitz active LP12",
       kLinkwitz,
       Inputs(12, "1000", ""),
       {{3, 2, 7.957e-3}, {5, 2, 7.957e-3}}},
      {"Linkwitz coupled BP12",
       kLinkwitz,
       Inputs(9, "2000", "500"),
       {{1, 0, 0.0001},
        {2, 0, 10000},
        {1, 1, 1.414 * 1420 * 8 / (kv::kExactTwoPi * 1500)},
        {2, 2, 499505.95 / (kv::kExactTwoPi * 8 * 1500)}}},
      {"Bullock LP6", kBullock, Inputs(0, "2000", ""), {{1, 1, 0.63654}, {3, 0, 8.0}}},
      {"Bullock LP12", kBullock, Inputs(1, "2000", ""), {{1, 1, 1.27307}, {2, 2, 4.97294}}},
      {"Bullock LP18",
       kBullock,
       Inputs(2, "2000", ""),
       {{1, 1, 0.95420}, {2, 2, 13.2612}, {3, 1, 0.31847}, {3, 0, 1e-7}, {4, 0, 8}}},
      {"Bullock LP24",
       kBullock,
       Inputs(3, "2000", ""),
       {{1, 1, 1.20029}, {2, 2, 15.8242}, {3, 1, 0.60013}, {4, 2, 3.51625}}},
      {"Bullock BP6", kBullock, Inputs(8, "3000", "1000"), {{1, 2, 26.5224}, {2, 1, 0.31827}}},
      {"Bullock BP12",
       kBullock,
       Inputs(9, "3000", "1000"),
       {{1, 2, 18.9854}, {2, 1, 3.40874}, {3, 1, 0.51131}, {4, 2, 2.15335}}},
      {"Bullock BP18",
       kBullock,
       Inputs(10, "3000", "1000"),
       {{1, 2, 29.2430},
        {2, 1, 0.57456},
        {3, 2, 37.4209},
        {4, 1, 0.58010},
        {5, 2, 9.08554},
        {6, 1, 0.18151}}},
      {"Bullock BP24",
       kBullock,
       Inputs(11, "3000", "1000"),
       {{1, 2, 32.2797},
        {2, 1, 0.48482},
        {3, 2, 26.6833},
        {4, 1, 3.62607},
        {5, 1, 0.67311},
        {6, 2, 8.15674},
        {7, 1, 0.33530},
        {8, 2, 1.82140}}},
      {"Qo/Fo LP12",
       kQoFo,
       Inputs(1, "1000", "", 8, 20000, 0.02f, 0.7071f),
       {{2, 2, 14.0655}, {1, 1, 1.80042}, {3, 0, 8}}},
      {"Qo/Fo active LP12",
       kQoFo,
       Inputs(12, "1000", "", 8, 20000, 0.02f, 0.333f),
       {{1, 0, 2.20240e5}, {5, 2, 2.89020e-3}, {3, 2, 1.98944e-3}}},
  };
  for (const Example& e : examples) {
    ReferenceInputs in = e.in;
    const ReferencePlan p = e.plan(in);
    ASSERT_NE(p.template_name, nullptr) << e.name << ": " << (p.message ? p.message : "");
    EXPECT_EQ(p.message, nullptr) << e.name;
    for (const Cell& c : e.cells) {
      bool found = false;
      const double v = p.Value(c.row, c.column, &found);
      if (c.value == 0.0) {
        EXPECT_FALSE(found) << e.name << " row " << c.row << " column " << c.column;
        continue;
      }
      EXPECT_TRUE(found) << e.name << " row " << c.row << " column " << c.column;
      EXPECT_NEAR(v, c.value, std::fabs(c.value) * 2e-4)
          << e.name << " row " << c.row << " column " << c.column;
    }
  }
}

TEST(ReferencePlans, ThirdOrderSectionAndQoInputs) {
  const alignment::Butterworth18Factors s = alignment::Butterworth18();
  EXPECT_NEAR(static_cast<double>(s.z), 3.546818, 5e-5);
  EXPECT_NEAR(static_cast<double>(s.k1), 1.392647, 5e-5);
  EXPECT_NEAR(static_cast<double>(s.k2), 0.202451, 5e-5);
  // The Qo/Fo active low-pass replaces Co, the high-pass Ro; the cut-off becomes angular.
  ReferenceInputs lp = Inputs(12, "1000", "");
  PlanButterworthQoReference(lp);
  EXPECT_NEAR(lp.co, 1.98944e-3, 1e-8);
  EXPECT_NEAR(lp.f_low, 6283.185, 1e-2);
  ReferenceInputs hp = Inputs(15, "", "1000");
  const ReferencePlan p = PlanButterworthQoReference(hp);
  EXPECT_NEAR(hp.ro, 1.0 / (4e-6 * 0.02 * 6283.185307), 0.01);
  EXPECT_NEAR(p.Value(5, 0), hp.ro, 0.01);
  // Passive types keep the frequency in hertz; active ones store 2 pi times it.
  ReferenceInputs passive = Inputs(1, "1000", "");
  PlanButterworthReference(passive, false);
  EXPECT_FLOAT_EQ(passive.f_low, 1000.0f);
}

TEST(ReferencePlans, TwoWayBlockDefaults) {
  const TpReferenceFigures f{1000.0f, 0.40f, 2000.0f, 500.0f, 1.417f, 0.333f};
  for (int32_t type : {12, 15}) {
    const ReferencePlan p = PlanTpActiveReference(type, f);
    ASSERT_EQ(p.message, nullptr);
    EXPECT_STREQ(p.template_name, "TP_2ND_12.FLT");
    EXPECT_NEAR(p.Value(3, 0), 1199.04, 0.01);
    EXPECT_NEAR(p.Value(3, 1), 63.5472, 1e-3);
    EXPECT_NEAR(p.Value(3, 2), 0.39860, 1e-5);
    EXPECT_NEAR(p.Value(4, 0), 9e4, 0.5);                       // k = 9
    EXPECT_NEAR(p.Value(7, 2) / p.Value(8, 2), 1.77778, 1e-5);  // m
    EXPECT_NEAR(p.Value(12, 0), 3978.87, 0.01);
    EXPECT_NEAR(p.Value(10, 2), 0.18, 1e-6);
    EXPECT_EQ(p.output_node, type == 12 ? 7 : 10);
  }
  TpReferenceFigures wide = f;
  wide.filter_q = 2.5f;  // k = 0.6 passes
  EXPECT_EQ(PlanTpActiveReference(12, wide).message, nullptr);
  wide.filter_q = 4.0f;  // k = 0 is refused after the equalizer rows
  const ReferencePlan refused = PlanTpActiveReference(12, wide);
  EXPECT_STREQ(refused.message, kRefMsgReduceQf);
  EXPECT_NEAR(refused.Value(3, 0), 1199.04, 0.01);
  EXPECT_EQ(refused.Value(4, 0), 0.0f);
  EXPECT_STREQ(PlanTpActiveReference(1, f).message, kRefMsgNotImplemented);
}

struct Refusal {
  const char* name;
  Planner plan;
  ReferenceInputs in;
  const char* message;
};

TEST(ReferencePlans, Refusals) {
  const std::vector<Refusal> cases = {
      {"LP text 0", kButterworth, Inputs(1, "0", ""), kRefMsgLowPass},
      {"LP text no number", kButterworth, Inputs(1, "abc", ""), kRefMsgLowPass},
      // A cut-off text is read whole, never as the number it starts with.
      {"LP text with a tail", kButterworth, Inputs(1, "1000abc", ""), kRefMsgLowPass},
      {"LP text nan", kButterworth, Inputs(1, "nan", ""), kRefMsgLowPass},
      {"LP text two numbers", kButterworth, Inputs(1, "1000 5", ""), kRefMsgLowPass},
      {"LP text 1e30 cut to its field", kButterworth, Inputs(1, "1000000015", ""), kRefMsgLowPass},
      {"HP text above the grid", kBessel, Inputs(5, "", "98686.92"), kRefMsgHighPass},
      {"HP text inf", kBessel, Inputs(5, "", "inf"), kRefMsgHighPass},
      {"BP text with a unit", kButterworth, Inputs(9, "2000Hz", "500"), kRefMsgBandPass},
      {"HP text 0", kBessel, Inputs(5, "", "0"), kRefMsgHighPass},
      {"equal cut-offs", kButterworth, Inputs(9, "1000", "1000"), kRefMsgOrder},
      {"BP missing cut-off", kLinkwitz, Inputs(9, "1000", ""), kRefMsgBandPass},
      {"load 0", kButterworth, Inputs(1, "1000", "", 0.0f), kRefMsgLoad},
      {"Bessel load before cut-off", kBessel, Inputs(1, "0", "", -1.0f), kRefMsgLoad},
      {"Ro 0 tested", kBessel, Inputs(12, "1000", "", 8, 0.0f), kRefMsgRo},
      {"Co 0 tested", kButterworth, Inputs(15, "", "1000", 8, 20000, 0.0f), kRefMsgCo},
      {"Butterworth type 47", kButterworth, Inputs(47, "1000", "500"), kRefMsgNotImplemented},
      {"Bessel type 4", kBessel, Inputs(4, "", "1000"), kRefMsgNotImplemented},
      {"Bessel type 29", kBessel, Inputs(29, "2000", "500"), kRefMsgNotImplemented},
      {"Bessel-Type type 8", kBesselType, Inputs(8, "2000", "500"), kRefMsgNotImplemented},
      {"Butterworth-Type type 29", kButterworthType, Inputs(29, "2000", "500"),
       kRefMsgNotImplemented},
      {"All-Pass type 2 validates first", kAllPass, Inputs(2, "0", ""), kRefMsgLowPass},
      {"All-Pass type 2", kAllPass, Inputs(2, "1000", ""), kRefMsgNotImplemented},
      {"Linkwitz type 13", kLinkwitz, Inputs(13, "1000", ""), kRefMsgNotImplemented},
      {"Linkwitz type 45", kLinkwitz, Inputs(45, "", "1000"), kRefMsgNotImplemented},
      {"Bullock too close", kBullock, Inputs(9, "2000", "1000"), kRefMsgTooClose},
      {"Bullock type 12", kBullock, Inputs(12, "1000", ""), kRefMsgNotImplemented},
      {"Qo 0.05", kQoFo, Inputs(1, "1000", "", 8, 20000, 0.02f, 0.05f), kRefMsgCheckQo},
      {"Qo 4 active", kQoFo, Inputs(12, "1000", "", 8, 20000, 0.02f, 4.0f), kRefMsgReduceQo},
      {"Qo 4 active HP", kQoFo, Inputs(15, "", "1000", 8, 20000, 0.02f, 4.0f), kRefMsgReduceQo},
      {"Qo/Fo type 3 unvalidated", kQoFo, Inputs(3, "0", ""), kRefMsgNotImplemented},
      // Generators that test no divisor of their own refuse the inputs that would give inf.
      {"Linkwitz Ro 0", kLinkwitz, Inputs(12, "1000", "", 8, 0.0f), kRefMsgRo},
      {"Linkwitz Co 0", kLinkwitz, Inputs(43, "2000", "500", 8, 20000, 0.0f), kRefMsgCo},
      {"Butterworth-Type Co 0", kButterworthType, Inputs(15, "", "500", 8, 20000, 0.0f), kRefMsgCo},
      {"Butterworth-Type load 0", kButterworthType, Inputs(3, "500", "", 0.0f), kRefMsgLoad},
      {"All-Pass load 0", kAllPass, Inputs(1, "1000", "", 0.0f), kRefMsgLoad},
      {"Bullock load 0", kBullock, Inputs(1, "1000", "", 0.0f), kRefMsgLoad},
      {"Qo/Fo load 0", kQoFo, Inputs(5, "", "1000", 0.0f, 20000, 0.02f, 0.7f), kRefMsgLoad},
  };
  for (const Refusal& c : cases) {
    ReferenceInputs in = c.in;
    const ReferencePlan p = c.plan(in);
    EXPECT_STREQ(p.message, c.message) << c.name;
    if (c.message != kRefMsgReduceQo) {
      EXPECT_EQ(p.template_name, nullptr) << c.name;
    } else {
      EXPECT_EQ(p.count, 0) << c.name;
    }
  }
  // The grid's top is a cut-off; blanks around a text are no tail.
  ReferenceInputs top = Inputs(9, " 98686.91 ", "5");
  EXPECT_EQ(PlanButterworthReference(top, false).message, nullptr);
  EXPECT_EQ(top.f_low, 98686.91f);
  EXPECT_EQ(top.f_high, 5.0f);
  EXPECT_FLOAT_EQ(top.fc, float(std::sqrt(98686.91 * 5.0)));
  // Qo = 0.1 passes: its 32-bit value lies just above the double 0.1.
  ReferenceInputs at_limit = Inputs(1, "1000", "", 8, 20000, 0.02f, 0.1f);
  EXPECT_EQ(PlanButterworthQoReference(at_limit).message, nullptr);
}

// ---- Plans against the shipped templates ---------------------------------------------------

std::vector<uint8_t> TemplateBytes(const std::string& name) {
  return plat::testing::FileBytes(std::string(KV_TEMPLATE_DIR) + name);
}

int32_t TemplateWord(const std::vector<uint8_t>& b, size_t at) {
  int32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

bool TypeIn(int32_t type, std::initializer_list<int32_t> types) {
  for (int32_t t : types)
    if (t == type) return true;
  return false;
}

// Which element types carry a value in each of the three columns.
bool ColumnFits(int32_t type, int32_t column) {
  if (TypeIn(type, {20, 21, 27, 28, 30, 31, 32})) return true;  // amplifiers: gain, Rin, Rout
  switch (column) {
    case 0:
      return TypeIn(type, {1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 22, 23, 24});
    case 1:
      return TypeIn(type, {5, 6, 8, 9, 11, 12, 13, 24});
    default:
      return TypeIn(type, {3, 4, 7, 9, 10, 11, 12, 13, 22, 23});
  }
}

// Every plan of every generator and type names a template of the right size whose row holds
// an element that takes the value, and every value is finite and positive.
TEST(ReferencePlans, PlansFitTheirTemplates) {
  const std::vector<std::pair<const char*, Planner>> generators = {
      {"Bessel", kBessel},           {"Bessel-Type", kBesselType},
      {"Butterworth", kButterworth}, {"Butterworth-Type", kButterworthType},
      {"Linkwitz", kLinkwitz},       {"All-Pass", kAllPass},
      {"Bullock", kBullock},         {"Qo/Fo", kQoFo}};
  std::vector<std::string> problems;
  int32_t plans = 0;
  for (const auto& [name, plan] : generators) {
    for (int32_t type = 0; type < 47; ++type) {
      ReferenceInputs in = Inputs(type, "2000", "500", 8.0f, 20000.0f, 0.02f, 0.7071f);
      const ReferencePlan p = plan(in);
      if (p.template_name == nullptr) continue;
      ++plans;
      const std::string where =
          std::string(name) + " type " + std::to_string(type) + " " + p.template_name;
      const std::vector<uint8_t> b = TemplateBytes(p.template_name);
      if (b.size() != 82976u) {
        problems.push_back(where + ": template missing or not 82,976 bytes");
        continue;
      }
      for (int32_t i = 0; i < p.count; ++i) {
        const RefWrite& w = p.writes[size_t(i)];
        if (!(std::isfinite(w.value) && w.value > 0.0f))
          problems.push_back(where + ": row " + std::to_string(w.row) + " value not positive");
        const int32_t type_word =
            w.row < 128 ? TemplateWord(b, 75296 + size_t(w.row) * 60 + 4 * 4) : 0;
        if (!ColumnFits(type_word, w.column))
          problems.push_back(where + ": row " + std::to_string(w.row) + " column " +
                             std::to_string(w.column) + " on element type " +
                             std::to_string(type_word));
      }
    }
  }
  EXPECT_GT(plans, 150);
  for (const std::string& p : problems) ADD_FAILURE() << p;
}

// ---- Generators on the files ----------------------------------------------------------------

class ReferenceGenerators : public SolverTest {
 protected:
  void SetUp() override {
    SolverTest::SetUp();
    folder_ = std::filesystem::temp_directory_path() / ("kv_ref_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    UseShipped();
    ReferenceFilterSettings = {3, 1, "1000", "500"};
    FilterDesignInputs = {20000.0f, 0.02f, 0.333f, 8.0f};
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  void UseShipped() { std::snprintf(BaseDirectory, sizeof BaseDirectory, "%s", KV_TEMPLATE_DIR); }
  void UseScratch(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(folder_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::snprintf(BaseDirectory, sizeof BaseDirectory, "%s/", folder_.c_str());
  }
  static int32_t RowsWithType() {
    int32_t n = 0;
    for (int32_t k = 0; k < kReferenceRows; ++k) n += ReferenceNetworkElements[k][kRowType] > 0;
    return n;
  }
  std::filesystem::path folder_;
};

TEST_F(ReferenceGenerators, ReaderTakesRowsCountsAndOutputNode) {
  ReferenceFilterSettings.filter_type = 45;  // the largest ladder first
  ASSERT_EQ(GenerateButterworthReference(), 0);
  const int32_t big = RowsWithType();
  ReferenceFilterSettings.filter_type = 1;
  ASSERT_EQ(GenerateButterworthReference(), 0);
  const std::vector<uint8_t> b = TemplateBytes("LP_P12_12.FLT");
  for (int32_t k = 0; k < 128; ++k)
    EXPECT_EQ(std::memcmp(ReferenceNetworkElements[k], b.data() + 75296 + k * 60, 60), 0) << k;
  for (int32_t k = 128; k < kReferenceRows; ++k)
    for (int32_t w = 0; w < kReferenceRowWords; ++w) ASSERT_EQ(ReferenceNetworkElements[k][w], 0);
  EXPECT_LT(RowsWithType(), big);
  EXPECT_EQ(ReferenceNetworkNodeCount, TemplateWord(b, 4));
  EXPECT_NEAR(ReferenceNetworkValues[1][1], 1.8008f, 1e-4);
  EXPECT_EQ(ReferenceNetworkValues[4][0], 0.0f);
  EXPECT_TRUE(Messages().empty());

  // The output node is the leading integer of driver 1's "from" text.
  for (const auto& [text, node] :
       std::vector<std::pair<const char*, int32_t>>{{"7", 7}, {" 12x", 12}, {"*", 0}}) {
    std::vector<uint8_t> t = b;
    std::memset(t.data() + 12, 0, 10);
    std::memcpy(t.data() + 12, text, std::strlen(text));
    UseScratch("OUT.FLT", t);
    ASSERT_EQ(ReadReferenceTemplate("OUT.FLT"), 0);
    EXPECT_EQ(ReferenceNetworkOutputNode, node) << text;
  }
}

TEST_F(ReferenceGenerators, RefusedFilesLeaveNothingOfAnEarlierTemplate) {
  const std::vector<uint8_t> big = TemplateBytes("HP_P96_12.FLT");
  ASSERT_EQ(big.size(), 82976u);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;  // empty: no file
  };
  std::vector<uint8_t> shorter = TemplateBytes("LP_P12_12.FLT");
  shorter.resize(4000);
  std::vector<uint8_t> longer = TemplateBytes("LP_P12_12.FLT");
  longer.push_back(0);
  // Counts and node words every solve of the alignment indexes its rows with.
  const auto with_word = [](size_t at, int32_t v) {
    std::vector<uint8_t> t = TemplateBytes("LP_P12_12.FLT");
    std::memcpy(t.data() + at, &v, 4);
    return t;
  };
  const std::vector<uint8_t> many_nodes = with_word(4, 100000);
  const std::vector<uint8_t> far_node = with_word(75296 + 20, 2147483647);
  const std::vector<uint8_t> unknown_type = with_word(75296 + 60 + 16, 257);
  std::vector<uint8_t> far_output = TemplateBytes("LP_P12_12.FLT");
  std::memset(far_output.data() + 12, 0, 10);
  std::memcpy(far_output.data() + 12, "2147483647", 10);
  for (const Case& c : {Case{"missing", {}}, Case{"short", shorter}, Case{"long", longer},
                        Case{"node count", many_nodes}, Case{"node word", far_node},
                        Case{"type", unknown_type}, Case{"output node", far_output}}) {
    UseShipped();
    ReferenceFilterSettings.filter_type = 45;
    ASSERT_EQ(GenerateButterworthReference(), 0);
    const int32_t nodes = ReferenceNetworkNodeCount;
    if (c.bytes.empty()) {
      std::filesystem::remove(folder_ / "LP_P12_12.FLT");
      std::snprintf(BaseDirectory, sizeof BaseDirectory, "%s/", folder_.c_str());
    } else {
      UseScratch("LP_P12_12.FLT", c.bytes);
    }
    plat::ClearMessageBoxRecord();
    ReferenceFilterSettings.filter_type = 1;
    EXPECT_EQ(GenerateButterworthReference(), 1) << c.name;
    EXPECT_EQ(Messages(), std::vector<std::string>{kRefMsgTemplate}) << c.name;
    EXPECT_EQ(plat::ShownMessageBoxes().back().icon, plat::MbIcon::Information);
    EXPECT_EQ(ReferenceNetworkNodeCount, nodes) << c.name;
    EXPECT_EQ(RowsWithType(), 0) << c.name;  // an empty element list
    EXPECT_NEAR(ReferenceNetworkValues[1][1], 1.8008f, 1e-4) << c.name;
    EXPECT_EQ(ReferenceNetworkValues[15][2], 0.0f) << c.name;
  }
}

TEST_F(ReferenceGenerators, ValidationClearsAndReadsNothing) {
  ReferenceFilterSettings.filter_type = 3;
  ASSERT_EQ(GenerateButterworthReference(), 0);
  std::snprintf(ReferenceFilterSettings.low_pass, 11, "%s", "0");
  plat::ClearMessageBoxRecord();
  EXPECT_EQ(GenerateButterworthReference(), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{kRefMsgLowPass});
  EXPECT_EQ(plat::ShownMessageBoxes().back().icon, plat::MbIcon::Warning);
  EXPECT_EQ(RowsWithType(), 0);
  EXPECT_EQ(ReferenceNetworkValues[1][1], 0.0f);
}

TEST_F(ReferenceGenerators, RunningTwiceGivesTheSameRows) {
  for (const auto& [generator, type] :
       std::vector<std::pair<int32_t (*)(), int32_t>>{{GenerateButterworthReference, 14},
                                                      {GenerateBesselReference, 20},
                                                      {GenerateLinkwitzReference, 43},
                                                      {GenerateButterworthQoReference, 12}}) {
    ReferenceFilterSettings = {3, type, "2000", "500"};
    FilterDesignInputs = {20000.0f, 0.02f, 0.5f, 8.0f};
    ASSERT_EQ(generator(), 0) << type;
    std::vector<float> first;
    for (int32_t k = 0; k < 32; ++k)
      first.insert(first.end(), ReferenceNetworkValues[k], ReferenceNetworkValues[k] + 15);
    FilterDesignInputs.ro_active = 20000.0f;
    FilterDesignInputs.co_active = 0.02f;
    ASSERT_EQ(generator(), 0) << type;
    for (int32_t k = 0; k < 32; ++k)
      for (int32_t w = 0; w < 15; ++w)
        ASSERT_EQ(ReferenceNetworkValues[k][w], first[size_t(k * 15 + w)]) << type << " " << k;
    EXPECT_FLOAT_EQ(ReferenceFrequencies.low_pass, kv::kExactTwoPiF * 2000.0f) << type;
  }
}

TEST_F(ReferenceGenerators, TwoWayBlockThroughItsDialog) {
  SetDefaultTpCrossoverParameters();
  ReferenceFilterSettings.filter_type = 15;
  // A stale value of an earlier filter does not survive into the block.
  ReferenceNetworkValues[20][0] = 123.0f;
  plat::QueueDialogAction([](plat::Hwnd d) { EXPECT_TRUE(plat::PressButton(d, kTpDone)); });
  ASSERT_EQ(GenerateTpActiveReference(), 0);
  EXPECT_EQ(ReferenceNetworkOutputNode, 10);
  EXPECT_NEAR(ReferenceNetworkValues[12][0], 3978.87f, 0.05f);
  EXPECT_EQ(ReferenceNetworkValues[20][0], 0.0f);
  EXPECT_GT(RowsWithType(), 10);

  // Leaving the dialog without "Done" builds nothing and says nothing more.
  const int32_t nodes = ReferenceNetworkNodeCount;
  ReferenceNetworkValues[12][0] = 5.0f;
  plat::ClearMessageBoxRecord();
  EXPECT_EQ(GenerateTpActiveReference(), 1);
  EXPECT_EQ(ReferenceNetworkValues[12][0], 5.0f);
  EXPECT_EQ(ReferenceNetworkNodeCount, nodes);
  EXPECT_TRUE(Messages().empty());

  ReferenceFilterSettings.filter_type = 1;
  EXPECT_EQ(GenerateTpActiveReference(), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{kRefMsgNotImplemented});
}

// The pages' dispatch: each alignment reaches its generator (seen by the rows it leaves), the
// two target alignments run none, the others say "Option Not Implemented".
TEST_F(ReferenceGenerators, DispatchByAlignment) {
  struct Case {
    int32_t alignment, type;
    float row1_column1;  // L of the first element, mH; -1: nothing built
    const char* message;
  };
  const Case cases[] = {{0, 1, 2.5616f, nullptr},
                        {1, 1, 1.7339f, nullptr},
                        {3, 1, 1.8008f, nullptr},
                        {4, 1, 2.5464f, nullptr},
                        {5, 1, 1.8008f, nullptr},
                        {6, 1, 1.7339f, nullptr},
                        {14, 1, -1, nullptr},
                        {15, 1, -1, nullptr},
                        {8, 1, -1, kRefMsgNotImplemented},
                        {13, 1, -1, kRefMsgNotImplemented},
                        {16, 1, -1, kRefMsgNotImplemented}};
  testing::InstallProgramHooksForTest();
  for (const Case& c : cases) {
    ClearReferenceTables();
    plat::ClearMessageBoxRecord();
    ReferenceFilterSettings = {c.alignment, c.type, "1000", "500"};
    const int32_t result = RunReferenceGenerator(c.alignment);
    EXPECT_EQ(result, c.message != nullptr ? 1 : 0) << c.alignment;
    const std::vector<std::string> expected =
        c.message != nullptr ? std::vector<std::string>{c.message} : std::vector<std::string>{};
    EXPECT_EQ(Messages(), expected) << c.alignment;
    const float expected_l = c.row1_column1 > 0 ? c.row1_column1 : 0.0f;
    EXPECT_NEAR(ReferenceNetworkValues[1][1], expected_l, 1e-3) << c.alignment;
  }
}

}  // namespace
}  // namespace kv::solver_test
