// The drawings of the special networks (the transient-perfect blocks, the all-passes and
// lattices, the Linkwitz transformer, the Q-Boost, the biquads, the notched ladders and the
// shelving stages): each row joins the nets its generator's values were computed for (written
// here as named nets, independent of how the drawing numbers them), the output texts name the
// right nets, the drawing fits a 1000 x 1000 pixel sheet, and nothing in it looks joined that is
// not (a wire end on the middle of a wire, a wire running over a pin it does not end at) or runs
// through a symbol; wires of different nets cross no more often than the network needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "records/circuit_image.h"
#include "store/global_store.h"
#include "tools/templates/template_builder.h"
#include "tools/templates/template_image.h"

namespace {

using namespace kvtpl;

// Element kinds: a passive kind stands for its vertical and its horizontal type (the solver
// treats both alike and the pins of a two-pin part are interchangeable); the amplifiers keep
// their pin order (input, output; differential: +, output, -).
enum class Kind { In, Gnd, R, C, L, SeriesRlc, ParallelRlc, ParallelRc, Inv, Buf, Diff };

bool TypeIs(Kind k, int32_t type) {
  switch (k) {
    case Kind::In:
      return type == kv::kCadInput;
    case Kind::Gnd:
      return type == kv::kCadGround;
    case Kind::R:
      return type == kv::kCadResistorV || type == kv::kCadResistorH;
    case Kind::C:
      return type == kv::kCadCapacitorV || type == kv::kCadCapacitorH;
    case Kind::L:
      return type == kv::kCadSeriesLRV || type == kv::kCadSeriesLRH;
    case Kind::SeriesRlc:
      return type == kv::kCadSeriesLRCV || type == kv::kCadSeriesLRCH;
    case Kind::ParallelRlc:
      return type == kv::kCadParallelRLCV || type == kv::kCadParallelRLCH;
    case Kind::ParallelRc:
      return type == kv::kCadParallelRCV || type == kv::kCadParallelRCH;
    case Kind::Inv:
      return type == kv::kCadInvertingAmpRight;
    case Kind::Buf:
      return type == kv::kCadNonInvertingAmpRight;
    case Kind::Diff:
      return type == kv::kCadDifferentialAmpRight;
  }
  return false;
}

bool Ordered(Kind k) {
  return k == Kind::Inv || k == Kind::Buf || k == Kind::Diff;
}

// Row r (rows run 0..n-1 in table order): its kind and the nets of pins 1, 2 (and 3).
struct Row {
  Kind kind;
  std::vector<std::string> nets;
};

struct Network {
  const char* file;
  std::vector<Row> rows;
  std::string from, to;  // driver slot 1 ("" for "*", a leading '-' for a negated net)
  std::string from2;     // driver slot 2 of a crossover
  int32_t crossings;     // crossings of wires of different nets the drawing may need
};

void PrintTo(const Network& n, std::ostream* os) {
  *os << n.file;
}

using K = Kind;
// The transient-perfect block: the equalizer (rows 1..3) driving the Sallen-Key low-pass
// (rows 4..8) and high-pass (rows 9..13), the filter with a load at each output (rows 14, 15).
std::vector<Row> TransientPerfectRows(bool loads) {
  std::vector<Row> rows = {{K::In, {"in"}},
                           {K::Diff, {"in", "eq", "fb"}},
                           {K::R, {"eq", "fb"}},
                           {K::SeriesRlc, {"fb", "gnd"}},
                           {K::R, {"eq", "lp1"}},
                           {K::R, {"lp1", "lp2"}},
                           {K::Buf, {"lp2", "lp"}},
                           {K::C, {"lp1", "lp"}},
                           {K::C, {"lp2", "gnd"}},
                           {K::C, {"eq", "hp1"}},
                           {K::C, {"hp1", "hp2"}},
                           {K::Buf, {"hp2", "hp"}},
                           {K::R, {"hp1", "hp"}},
                           {K::R, {"hp2", "gnd"}}};
  if (loads) {
    rows.push_back({K::R, {"lp", "gnd"}});
    rows.push_back({K::R, {"hp", "gnd"}});
  }
  rows.push_back({K::Gnd, {"gnd"}});
  return rows;
}

// Net "gnd" is the ground, "in" the input terminal's.
const Network kNetworks[] = {
    {"TP_2ND_12.FLT", TransientPerfectRows(true), "lp", "hp", "", 0},
    {"TP_2ND_12.CRS", TransientPerfectRows(false), "lp", "", "hp", 0},
    // The all-pass: the non-inverting input behind R and C, the inverting one behind R with
    // an equal feedback R. The op-amp has its + input on top, so the feed of its - input
    // crosses the capacitor's lead once.
    {"TD_6L_12.FLT",
     {{K::In, {"in"}},
      {K::R, {"in", "p"}},
      {K::C, {"p", "gnd"}},
      {K::R, {"in", "n"}},
      {K::R, {"n", "out"}},
      {K::Diff, {"p", "out", "n"}},
      {K::R, {"out", "gnd"}},
      {K::Gnd, {"gnd"}}},
     "out", "", "", 1},
    // Lattices: the two cross arms cross once, as a lattice is drawn.
    {"TD_6L_P_12.FLT",
     {{K::In, {"in"}},
      {K::L, {"in", "a"}},
      {K::C, {"in", "b"}},
      {K::C, {"gnd", "a"}},
      {K::L, {"gnd", "b"}},
      {K::R, {"a", "b"}},
      {K::Gnd, {"gnd"}}},
     "a", "-b", "", 1},
    {"TD_12L_P_12.FLT",
     {{K::In, {"in"}},
      {K::ParallelRlc, {"in", "a"}},
      {K::SeriesRlc, {"in", "b"}},
      {K::SeriesRlc, {"gnd", "a"}},
      {K::ParallelRlc, {"gnd", "b"}},
      {K::R, {"a", "b"}},
      {K::Gnd, {"gnd"}}},
     "a", "-b", "", 1},
    {"Link_1_12.FLT",
     {{K::In, {"in"}},
      {K::R, {"in", "bi"}},
      {K::C, {"bi", "sum"}},
      {K::R, {"in", "ti"}},
      {K::R, {"ti", "sum"}},
      {K::C, {"ti", "gnd"}},
      {K::R, {"sum", "bf"}},
      {K::C, {"bf", "out"}},
      {K::Inv, {"sum", "out"}},
      {K::R, {"sum", "tf"}},
      {K::R, {"tf", "out"}},
      {K::C, {"tf", "gnd"}},
      {K::R, {"out", "gnd"}},
      {K::Gnd, {"gnd"}}},
     "out", "", "", 0},
    {"QB_A_12.FLT",
     {{K::In, {"in"}},
      {K::Diff, {"in", "out", "fb"}},
      {K::SeriesRlc, {"fb", "gnd"}},
      {K::R, {"out", "fb"}},
      {K::R, {"out", "gnd"}},
      {K::Gnd, {"gnd"}}},
     "out", "", "", 0},
    {"BIQAD_2ND_1_12.FLT",
     {{K::In, {"in"}},
      {K::R, {"in", "s1"}},
      {K::Inv, {"s1", "bp"}},
      {K::R, {"bp", "s2"}},
      {K::Inv, {"s2", "lp"}},
      {K::ParallelRc, {"bp", "s1"}},
      {K::R, {"lp", "s3"}},
      {K::Inv, {"s3", "nlp"}},
      {K::R, {"nlp", "s3"}},
      {K::C, {"lp", "s2"}},
      {K::R, {"nlp", "s1"}},
      {K::R, {"bp", "gnd"}},
      {K::Gnd, {"gnd"}}},
     "bp", "", "", 0},
    {"BIQAD_2ND_2_12.FLT",
     {{K::In, {"in"}},
      {K::R, {"in", "s1"}},
      {K::Inv, {"s1", "bp"}},
      {K::R, {"bp", "s2"}},
      {K::Inv, {"s2", "lp"}},
      {K::ParallelRc, {"bp", "s1"}},
      {K::C, {"lp", "s2"}},
      {K::Inv, {"s3", "nlp"}},
      {K::R, {"lp", "s3"}},
      {K::R, {"nlp", "s3"}},
      {K::R, {"nlp", "s1"}},
      {K::R, {"lp", "gnd"}},
      {K::Gnd, {"gnd"}}},
     "lp", "", "", 0},
    {"BIQAD_2ND_3_12.FLT",
     {{K::In, {"in"}},
      {K::R, {"in", "s1"}},
      {K::Inv, {"s1", "bp"}},
      {K::R, {"bp", "s2"}},
      {K::Inv, {"s2", "hp"}},
      {K::ParallelRc, {"bp", "s1"}},
      {K::R, {"hp", "s2"}},
      {K::Inv, {"s3", "lp"}},
      {K::R, {"hp", "s3"}},
      {K::C, {"lp", "s3"}},
      {K::R, {"lp", "s1"}},
      {K::R, {"hp", "gnd"}},
      {K::Gnd, {"gnd"}},
      {K::R, {"in", "s2"}}},
     "hp", "", "", 0},
    {"NOTCH_LP_P24_12.FLT",
     {{K::In, {"in"}},
      {K::L, {"in", "n1"}},
      {K::SeriesRlc, {"n1", "gnd"}},
      {K::L, {"n1", "out"}},
      {K::C, {"out", "gnd"}},
      {K::R, {"out", "gnd"}},
      {K::Gnd, {"gnd"}}},
     "out", "", "", 0},
    {"NOTCH_HP_P24_12.FLT",
     {{K::In, {"in"}},
      {K::C, {"in", "n1"}},
      {K::SeriesRlc, {"n1", "gnd"}},
      {K::C, {"n1", "out"}},
      {K::L, {"out", "gnd"}},
      {K::R, {"out", "gnd"}},
      {K::Gnd, {"gnd"}}},
     "out", "", "", 0},
    {"SHELV_LP_6.FLT",
     {{K::R, {"out", "mid"}},
      {K::R, {"mid", "sum"}},
      {K::C, {"mid", "sum"}},
      {K::R, {"in", "sum"}},
      {K::Inv, {"sum", "out"}},
      {K::In, {"in"}},
      {K::R, {"out", "gnd"}},
      {K::Gnd, {"gnd"}}},
     "out", "", "", 0},
    {"SHELV_HP_6.FLT",
     {{K::C, {"in", "mid"}},
      {K::R, {"mid", "sum"}},
      {K::R, {"in", "sum"}},
      {K::R, {"out", "sum"}},
      {K::Inv, {"sum", "out"}},
      {K::In, {"in"}},
      {K::R, {"out", "gnd"}},
      {K::Gnd, {"gnd"}}},
     "out", "", "", 0},
};

class CircuitDrawings : public ::testing::TestWithParam<Network> {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(kv::AllocateGlobalBuffers(), 0); }
  static void TearDownTestSuite() { kv::FreeGlobalBuffers(); }
  static TemplateSet& Set() {
    static TemplateSet set = BuildAllTemplates();
    return set;
  }
  static const Template* Find(const std::string& name) {
    for (const Template& t : Set().all())
      if (t.file_name() == name) return &t;
    return nullptr;
  }
};

// The nets of the drawing match the named nets one to one.
TEST_P(CircuitDrawings, RowsJoinTheNetsOfTheGenerator) {
  const Network& n = GetParam();
  const Template* t = Find(n.file);
  ASSERT_NE(t, nullptr) << n.file;
  EncodedTemplate image;
  ASSERT_EQ(EncodeTemplate(*t, &image), "");
  ASSERT_EQ(t->elements().size(), n.rows.size());
  std::map<std::string, int32_t> node_of;
  std::map<int32_t, std::string> name_of;
  auto bind = [&](const std::string& name, int32_t node) {
    const auto a = node_of.emplace(name, node);
    const auto b = name_of.emplace(node, name);
    return a.first->second == node && b.first->second == name;
  };
  // Which pin bears which name: the amplifiers', terminals' and grounds' pins in order, a
  // passive part either way round, taken once one of its nets is known (so that the names
  // fall into place from the input and the amplifiers on).
  auto fits = [&](const std::vector<std::string>& names, const std::vector<int32_t>& pins) {
    for (size_t p = 0; p < pins.size(); ++p) {
      if (node_of.count(names[p]) && node_of[names[p]] != pins[p]) return false;
      if (name_of.count(pins[p]) && name_of[pins[p]] != names[p]) return false;
    }
    return true;
  };
  std::vector<bool> done(n.rows.size(), false);
  for (bool anyway : {false, true}) {
    for (bool progress = true; progress;) {
      progress = false;
      for (size_t r = 0; r < n.rows.size(); ++r) {
        if (done[r]) continue;
        const Row& row = n.rows[r];
        std::vector<int32_t> pins = {image.node1[r]};
        if (row.nets.size() >= 2) pins.push_back(image.node2[r]);
        if (row.nets.size() == 3) pins.push_back(image.node3[r]);
        std::vector<std::string> want = row.nets;
        if (!Ordered(row.kind) && pins.size() == 2) {
          const bool known = node_of.count(want[0]) || node_of.count(want[1]) ||
                             name_of.count(pins[0]) || name_of.count(pins[1]);
          if (!known && !anyway) continue;
          if (!fits(want, pins)) std::swap(want[0], want[1]);
        }
        done[r] = progress = true;
        EXPECT_TRUE(TypeIs(row.kind, t->elements()[r].type))
            << n.file << " row " << r << " has type " << t->elements()[r].type;
        for (size_t p = 0; p < pins.size(); ++p)
          EXPECT_TRUE(bind(want[p], pins[p]))
              << n.file << " row " << r << " pin " << p + 1 << " is on node " << pins[p]
              << ", wanted net \"" << want[p] << "\"";
      }
    }
  }
  // No further nets: every traced node carries one of the named nets.
  EXPECT_EQ(name_of.size(), node_of.size());
  std::set<int32_t> nodes;
  for (size_t r = 0; r < n.rows.size(); ++r) {
    nodes.insert(image.node1[r]);
    if (n.rows[r].nets.size() >= 2) nodes.insert(image.node2[r]);
    if (n.rows[r].nets.size() == 3) nodes.insert(image.node3[r]);
  }
  EXPECT_EQ(nodes.size(), node_of.size()) << n.file;
  EXPECT_EQ(image.node_count, static_cast<int32_t>(node_of.size())) << n.file;

  auto text = [&](const std::string& net) -> std::string {
    if (net.empty()) return "*";
    const bool negative = net[0] == '-';
    const std::string name = negative ? net.substr(1) : net;
    if (!node_of.count(name)) return "(no net " + name + ")";
    return (negative ? "-" : "") + std::to_string(node_of[name]);
  };
  EXPECT_EQ(image.node_texts[0], text(n.from)) << n.file;
  EXPECT_EQ(image.node_texts[1], text(n.to)) << n.file;
  if (t->kind() == TemplateKind::kCrossover) {
    EXPECT_EQ(image.node_texts[2], text(n.from2)) << n.file;
    for (int k = 3; k < 10; ++k) EXPECT_EQ(image.node_texts[k], "*") << n.file << " text " << k;
  }
}

struct Point {
  int32_t x, y;
  bool operator==(const Point& o) const { return x == o.x && y == o.y; }
  bool operator<(const Point& o) const { return x != o.x ? x < o.x : y < o.y; }
};
// A straight stretch of a wire (a wire runs across first, then up or down).
struct Segment {
  Point a, b;
  size_t wire;
  bool Horizontal() const { return a.y == b.y; }
  // Strictly between the ends.
  bool Inside(Point p) const {
    if (Horizontal())
      return p.y == a.y && p.x > std::min(a.x, b.x) && p.x < std::max(a.x, b.x);
    return p.x == a.x && p.y > std::min(a.y, b.y) && p.y < std::max(a.y, b.y);
  }
  bool Covers(Point p) const { return Inside(p) || p == a || p == b; }
};

std::vector<Segment> SegmentsOf(const Template& t) {
  std::vector<Segment> out;
  for (size_t w = 0; w < t.wires().size(); ++w) {
    const TemplateWire& tw = t.wires()[w];
    const Point start{tw.x1, tw.y1}, corner{tw.x2, tw.y1}, end{tw.x2, tw.y2};
    if (!(start == corner)) out.push_back({start, corner, w});
    if (!(corner == end)) out.push_back({corner, end, w});
  }
  return out;
}

std::vector<Point> PinsOf(const TemplateElement& e) {
  std::vector<Point> pins = {{e.x1, e.y1}};
  if (e.x2 != e.x1 || e.y2 != e.y1) pins.push_back({e.x2, e.y2});
  if (e.type == kv::kCadDifferentialAmpRight) pins.push_back({e.x3, e.y3});
  return pins;
}

// The body of a symbol between its pins, with how far it reaches to the sides (resistors,
// capacitors and coils 5 pixels, the parallel kinds' branches 14, the amplifier triangles 15).
bool BodyOf(const TemplateElement& e, int32_t* left, int32_t* top, int32_t* right,
            int32_t* bottom) {
  if (e.x1 == e.x2 && e.y1 == e.y2) return false;
  int32_t reach = 5;
  if (e.type == kv::kCadParallelRLCV || e.type == kv::kCadParallelRLCH ||
      e.type == kv::kCadParallelRCV || e.type == kv::kCadParallelRCH)
    reach = 14;
  if (e.type == kv::kCadInvertingAmpRight || e.type == kv::kCadNonInvertingAmpRight ||
      e.type == kv::kCadDifferentialAmpRight)
    reach = 15;
  const bool vertical = e.x1 == e.x2;
  *left = std::min(e.x1, e.x2) - (vertical ? reach : 0);
  *right = std::max(e.x1, e.x2) + (vertical ? reach : 0);
  *top = std::min(e.y1, e.y2) - (vertical ? 0 : reach);
  *bottom = std::max(e.y1, e.y2) + (vertical ? 0 : reach);
  if (e.type == kv::kCadDifferentialAmpRight) {
    *top = std::min(*top, e.y1 - reach);
    *bottom = std::max(*bottom, e.y3 + reach);
  }
  return true;
}

TEST_P(CircuitDrawings, FitsTheSheet) {
  const Network& n = GetParam();
  const Template* t = Find(n.file);
  ASSERT_NE(t, nullptr);
  int32_t max_x = 0, max_y = 0, min_x = 1 << 20, min_y = 1 << 20;
  auto take = [&](int32_t x, int32_t y) {
    max_x = std::max(max_x, x);
    max_y = std::max(max_y, y);
    min_x = std::min(min_x, x);
    min_y = std::min(min_y, y);
  };
  for (const TemplateWire& w : t->wires()) {
    take(w.x1, w.y1);
    take(w.x2, w.y2);
  }
  for (const TemplateElement& e : t->elements())
    for (const Point& p : PinsOf(e)) take(p.x, p.y);
  EXPECT_GT(min_x, 0) << n.file;
  EXPECT_GE(min_y, 40) << n.file << ": room above the top part for its label";
  EXPECT_LE(max_x, 1000) << n.file;
  EXPECT_LE(max_y, 1000) << n.file;
  EXPECT_LE(max_x - min_x, 900) << n.file << ": room for the labels right of the last part";
  for (const TemplateElement& e : t->elements())
    for (const Point& p : PinsOf(e)) {
      EXPECT_EQ(p.x % 10, 0) << n.file << " pin off the grid";
      EXPECT_EQ(p.y % 10, 0) << n.file << " pin off the grid";
    }
}

// Only wire ends join: a wire end on the middle of another wire, or a wire over a pin that it
// does not end at, would look joined without being so. A wire runs through no symbol but to
// the pins it ends at.
TEST_P(CircuitDrawings, NothingLooksJoinedThatIsNot) {
  const Network& n = GetParam();
  const Template* t = Find(n.file);
  ASSERT_NE(t, nullptr);
  const std::vector<Segment> segments = SegmentsOf(*t);
  std::vector<Point> ends;
  for (const TemplateWire& w : t->wires()) {
    ends.push_back({w.x1, w.y1});
    ends.push_back({w.x2, w.y2});
  }
  for (const Segment& s : segments) {
    for (const Point& p : ends)
      EXPECT_FALSE(s.Inside(p)) << n.file << ": wire end (" << p.x << "," << p.y
                                << ") on the middle of wire " << s.wire;
    for (size_t r = 0; r < t->elements().size(); ++r)
      for (const Point& p : PinsOf(t->elements()[r]))
        EXPECT_FALSE(s.Inside(p)) << n.file << ": wire " << s.wire << " runs over a pin of row "
                                  << r;
  }
  // The corner of a wire is not a joint either.
  for (size_t w = 0; w < t->wires().size(); ++w) {
    const TemplateWire& tw = t->wires()[w];
    const Point corner{tw.x2, tw.y1};
    if (corner == Point{tw.x1, tw.y1} || corner == Point{tw.x2, tw.y2}) continue;
    for (const Point& p : ends)
      EXPECT_FALSE(p == corner) << n.file << ": wire end on the corner of wire " << w;
  }
  for (size_t r = 0; r < t->elements().size(); ++r) {
    const TemplateElement& e = t->elements()[r];
    int32_t left, top, right, bottom;
    if (!BodyOf(e, &left, &top, &right, &bottom)) continue;
    const std::vector<Point> pins = PinsOf(e);
    for (const Segment& s : segments) {
      if (std::find(pins.begin(), pins.end(), s.a) != pins.end() ||
          std::find(pins.begin(), pins.end(), s.b) != pins.end())
        continue;
      const int32_t sl = std::min(s.a.x, s.b.x), sr = std::max(s.a.x, s.b.x);
      const int32_t st = std::min(s.a.y, s.b.y), sb = std::max(s.a.y, s.b.y);
      const bool meets = sl <= right && left <= sr && st <= bottom && top <= sb;
      EXPECT_FALSE(meets) << n.file << ": wire " << s.wire << " runs through the symbol of row "
                          << r;
    }
  }
}

// Wires of different nets cross only where the network needs it (a drawing with a bus per net
// crosses dozens of times).
TEST_P(CircuitDrawings, CrossesOnlyWhereTheNetworkNeedsIt) {
  const Network& n = GetParam();
  const Template* t = Find(n.file);
  ASSERT_NE(t, nullptr);
  EncodedTemplate image;
  ASSERT_EQ(EncodeTemplate(*t, &image), "");
  // The net of a wire: the node of its first end.
  std::map<Point, int32_t> node_at;
  for (int32_t r = 0; r < kv::kCadMaxNets; ++r)
    for (int32_t s = 0; s < kv::kCadMaxNetPoints && kv::CadJointRows[r][s].x != 0; ++s)
      node_at[{kv::CadJointRows[r][s].x, kv::CadJointRows[r][s].y}] = r;
  const std::vector<Segment> segments = SegmentsOf(*t);
  int32_t crossings = 0;
  std::ostringstream where;
  for (size_t i = 0; i < segments.size(); ++i)
    for (size_t j = i + 1; j < segments.size(); ++j) {
      const Segment& a = segments[i];
      const Segment& b = segments[j];
      const TemplateWire& wa = t->wires()[a.wire];
      const TemplateWire& wb = t->wires()[b.wire];
      if (node_at[{wa.x1, wa.y1}] == node_at[{wb.x1, wb.y1}]) continue;
      if (a.Horizontal() == b.Horizontal()) {
        // Two wires of different nets on one line must not overlap.
        const bool overlap = a.Horizontal()
                                 ? a.a.y == b.a.y && std::max(std::min(a.a.x, a.b.x),
                                                              std::min(b.a.x, b.b.x)) <=
                                                         std::min(std::max(a.a.x, a.b.x),
                                                                  std::max(b.a.x, b.b.x))
                                 : a.a.x == b.a.x && std::max(std::min(a.a.y, a.b.y),
                                                              std::min(b.a.y, b.b.y)) <=
                                                         std::min(std::max(a.a.y, a.b.y),
                                                                  std::max(b.a.y, b.b.y));
        EXPECT_FALSE(overlap) << n.file << ": wires " << a.wire << " and " << b.wire
                              << " of different nets run along one line";
        continue;
      }
      const Segment& h = a.Horizontal() ? a : b;
      const Segment& v = a.Horizontal() ? b : a;
      const Point x{v.a.x, h.a.y};
      if (h.Covers(x) && v.Covers(x)) {
        ++crossings;
        where << " (" << x.x << "," << x.y << ")";
      }
    }
  EXPECT_EQ(crossings, n.crossings) << n.file << " crosses at" << where.str();
}

INSTANTIATE_TEST_SUITE_P(Templates, CircuitDrawings, ::testing::ValuesIn(kNetworks),
                         [](const ::testing::TestParamInfo<Network>& info) {
                           std::string name = info.param.file;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

}  // namespace
