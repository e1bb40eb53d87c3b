// Nets and node numbers: drawings whose connectivity an independent union-find of the wire
// ends decides, numbered by the rule that a net's number is its rank by the first wire that
// touches it; the overflow message; and the wire acceptance test.
#include "crossover/schematic/cad_nets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "store/cad_store.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "platform/msgbox.h"
#include "store/global_store.h"

namespace kv {
namespace {

struct Pt {
  int32_t x, y;
  bool operator<(const Pt& o) const { return x != o.x ? x < o.x : y < o.y; }
  bool operator==(const Pt& o) const { return x == o.x && y == o.y; }
};
struct Wire {
  Pt a, b;
};
struct Element {
  int32_t type;
  Pt pin1, pin2;
};

// The expected node of each point that is a wire end: union-find over the wires, then the
// nets ranked by the index of the first wire that touches them.
std::map<Pt, int32_t> ExpectedNodes(const std::vector<Wire>& wires) {
  std::map<Pt, int32_t> id;
  std::vector<int32_t> parent;
  auto node = [&](Pt p) {
    auto [it, fresh] = id.try_emplace(p, int32_t(parent.size()));
    if (fresh) parent.push_back(it->second);
    return it->second;
  };
  std::function<int32_t(int32_t)> find = [&](int32_t i) {
    return parent[i] == i ? i : parent[i] = find(parent[i]);
  };
  for (const Wire& w : wires) {
    const int32_t a = find(node(w.a)), b = find(node(w.b));
    if (a != b) parent[std::max(a, b)] = std::min(a, b);
  }
  std::map<int32_t, int32_t> first_wire;  // root -> first wire index
  for (size_t i = 0; i < wires.size(); ++i)
    first_wire.try_emplace(find(id[wires[i].a]), int32_t(i));
  std::vector<std::pair<int32_t, int32_t>> order;  // (first wire, root)
  for (auto [root, w] : first_wire) order.push_back({w, root});
  std::sort(order.begin(), order.end());
  std::map<int32_t, int32_t> number;
  for (size_t n = 0; n < order.size(); ++n) number[order[n].second] = int32_t(n);
  std::map<Pt, int32_t> result;
  for (auto [p, i] : id) result[p] = number[find(i)];
  return result;
}

class CadNets : public cad_test::CadStoreTest {
 protected:
  void Draw(const std::vector<Element>& elements, const std::vector<Wire>& wires) {
    for (const Element& e : elements) {
      CadElementRecord& r = *CadElements[CadElementCount++];
      r.type = e.type;
      r.pin1_x = e.pin1.x;
      r.pin1_y = e.pin1.y;
      r.pin2_x = e.pin2.x;
      r.pin2_y = e.pin2.y;
    }
    for (const Wire& w : wires) *CadWires[CadWireCount++] = {w.a.x, w.a.y, w.b.x, w.b.y, 0, 0};
    ResetElementNodes();
    RebuildJointTable();
  }

  // Every pin's node against the independent numbering (-1 off every wire end).
  void ExpectPinNodes(const std::vector<Element>& elements, const std::vector<Wire>& wires) {
    const auto expected = ExpectedNodes(wires);
    int32_t nets = 0;
    for (auto [p, n] : expected) nets = std::max(nets, n + 1);
    EXPECT_EQ(CadNodeCount, nets);
    for (size_t i = 0; i < elements.size(); ++i) {
      const auto node = [&](Pt p) {
        const auto it = expected.find(p);
        return it == expected.end() ? -1 : it->second;
      };
      EXPECT_EQ(CadElements[i]->node1, node(elements[i].pin1)) << "element " << i << " pin 1";
      EXPECT_EQ(CadElements[i]->node2, node(elements[i].pin2)) << "element " << i << " pin 2";
    }
  }
};

// A vertical resistor at p, pins p and p + (0, 40); a horizontal one to p + (40, 0); a dot.
Element RV(int32_t x, int32_t y) {
  return {kCadResistorV, {x, y}, {x, y + 40}};
}
Element RH(int32_t x, int32_t y) {
  return {kCadResistorH, {x, y}, {x + 40, y}};
}
Element Dot(int32_t x, int32_t y) {
  return {kCadMonitorNode, {x, y}, {x, y}};
}

struct Drawing {
  const char* name;
  std::vector<Element> elements;
  std::vector<Wire> wires;
  std::vector<int32_t> nodes;  // hand-counted node1, node2 of each element
};

const Drawing kDrawings[] = {
    // Wires A (P-Q) and B (R-S) make nets 0 and 1; C (Q-R) joins them into net 0.
    {"ChainMergesIntoRowZero",
     {RH(100, 100), RH(200, 100), RH(300, 100)},
     {{{140, 100}, {200, 100}}, {{240, 100}, {300, 100}}, {{240, 100}, {140, 100}}},
     {-1, 0, 0, 0, 0, -1}},
    // One wire's horizontal leg crosses the other's vertical leg: two nets.
    {"CrossingLegsStaySeparate",
     {RH(100, 100), RV(300, 200), RV(200, 50), RV(250, 250)},
     {{{140, 100}, {300, 200}}, {{200, 90}, {250, 250}}},
     {-1, 0, 0, -1, -1, 1, 1, -1}},
    // A wire that ends on another wire's leg joins nothing there.
    {"TJunctionOnALegIsNoJoint",
     {RH(100, 100), RH(300, 100), RV(200, 100)},
     {{{140, 100}, {300, 100}}, {{200, 100}, {200, 140}}},
     {-1, 0, 0, -1, 1, 1}},
    // The corner of a wire (x2, y1) is no point of its net.
    {"PinOnACornerIsOnNoNet",
     {RH(60, 50), RV(150, 10), RV(150, 90)},
     {{{100, 50}, {150, 90}}},
     {-1, 0, -1, -1, 0, -1}},
    // The same wire twice, and a wire drawn back the other way: one net, no duplicates.
    {"OverlappingWiresOneNet",
     {RH(100, 100), RH(200, 100)},
     {{{140, 100}, {200, 100}}, {{140, 100}, {200, 100}}, {{200, 100}, {140, 100}}},
     {-1, 0, 0, -1}},
    // Three wires meeting at a monitoring dot, and a separate second net drawn first.
    {"StarAtADot",
     {RV(100, 300), Dot(200, 200), RV(300, 100), RV(300, 300), RV(400, 300), RH(500, 500)},
     {{{540, 500}, {100, 340}},
      {{200, 200}, {300, 140}},
      {{300, 300}, {200, 200}},
      {{400, 300}, {200, 200}}},
     {-1, 0, 1, 1, -1, 1, 1, -1, 1, -1, -1, 0}},
};

class CadNetDrawings : public CadNets, public ::testing::WithParamInterface<Drawing> {};

TEST_P(CadNetDrawings, NodesFollowConnectivityAndWireOrder) {
  const Drawing& d = GetParam();
  Draw(d.elements, d.wires);
  ExpectPinNodes(d.elements, d.wires);
  for (size_t i = 0; i < d.elements.size(); ++i) {
    EXPECT_EQ(CadElements[i]->node1, d.nodes[2 * i]) << i;
    EXPECT_EQ(CadElements[i]->node2, d.nodes[2 * i + 1]) << i;
  }
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Drawings, CadNetDrawings, ::testing::ValuesIn(kDrawings),
                         [](const auto& info) { return std::string(info.param.name); });

// A wire's ends are appended to the row that holds one of them even when the row has the
// other already; only a merge removes repeated points.
TEST_F(CadNets, RowsKeepAppendedPointsUntilAMerge) {
  Draw({}, {{{140, 100}, {200, 100}}, {{140, 100}, {200, 100}}, {{200, 100}, {300, 100}}});
  ASSERT_EQ(CadNodeCount, 1);
  std::vector<Pt> row;
  for (int32_t s = 0; s < kCadMaxNetPoints && CadJointRows[0][s].x != 0; ++s)
    row.push_back({CadJointRows[0][s].x, CadJointRows[0][s].y});
  EXPECT_EQ(row, (std::vector<Pt>{{140, 100}, {200, 100}, {200, 100}, {300, 100}}));
  EXPECT_EQ(CadJointRows[1][0].x, 0);
  // A second net joined to the first by a later wire: the merge leaves each point once.
  *CadWires[CadWireCount++] = {400, 100, 500, 100, 0, 0};
  *CadWires[CadWireCount++] = {500, 100, 300, 100, 0, 0};
  RebuildJointTable();
  ASSERT_EQ(CadNodeCount, 1);
  row.clear();
  for (int32_t s = 0; s < kCadMaxNetPoints && CadJointRows[0][s].x != 0; ++s)
    row.push_back({CadJointRows[0][s].x, CadJointRows[0][s].y});
  EXPECT_EQ(row, (std::vector<Pt>{{140, 100}, {200, 100}, {300, 100}, {500, 100}, {400, 100}}));
}

// Random drawings on a small grid, so that wires share ends often and merges cascade.
TEST_F(CadNets, RandomDrawingsMatchUnionFind) {
  std::mt19937 random(1234);
  std::uniform_int_distribution<int32_t> coordinate(1, 6);
  for (int32_t round = 0; round < 40; ++round) {
    ClearCad();
    std::vector<Wire> wires;
    std::vector<Element> elements;
    const int32_t count = 1 + round % 30;
    for (int32_t w = 0; w < count; ++w)
      wires.push_back({{coordinate(random) * 10, coordinate(random) * 10},
                       {coordinate(random) * 10, coordinate(random) * 10}});
    for (int32_t x = 1; x <= 6; ++x)
      for (int32_t y = 1; y <= 6; y += 2)
        elements.push_back({kCadResistorV, {x * 10, y * 10}, {x * 10, y * 10 + 10}});
    Draw(elements, wires);
    SCOPED_TRACE(round);
    ExpectPinNodes(elements, wires);
  }
}

TEST_F(CadNets, RemovingTheFirstWireRenumbersTheOthers) {
  const std::vector<Element> elements = {RH(100, 100), RH(200, 100), RH(300, 200),
                                         RH(400, 200), RH(100, 300), RH(200, 300)};
  std::vector<Wire> wires = {
      {{140, 100}, {200, 100}}, {{340, 200}, {400, 200}}, {{140, 300}, {200, 300}}};
  Draw(elements, wires);
  EXPECT_EQ(CadNodeCount, 3);
  EXPECT_EQ(CadElements[4]->node2, 2);
  // Remove wire 0 as the editor does: close the gap, reset the nodes, rebuild.
  for (int32_t i = 0; i + 1 < CadWireCount; ++i) *CadWires[i] = *CadWires[i + 1];
  *CadWires[--CadWireCount] = CadWire{};
  ResetElementNodes();
  RebuildJointTable();
  wires.erase(wires.begin());
  ExpectPinNodes(elements, wires);
  EXPECT_EQ(CadElements[0]->node2, -1);
  EXPECT_EQ(CadElements[2]->node2, 0);
  EXPECT_EQ(CadElements[4]->node2, 1);
}

TEST_F(CadNets, NoWiresLeavesEveryNodeUnconnected) {
  Draw({RV(100, 100), RH(200, 200)}, {});
  EXPECT_EQ(CadNodeCount, 0);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(CadElements[i]->node1, -1);
    EXPECT_EQ(CadElements[i]->node2, -1);
  }
}

// Two hubs of 127 wires each hold 128 points per net; joining them would need 257 slots in
// one row: the merge stops with the message and the table keeps both rows' points.
TEST_F(CadNets, MergePastTheRowLimitWarnsOnce) {
  std::vector<Wire> wires;
  for (int32_t i = 0; i < 127; ++i) wires.push_back({{10, 10}, {20 + 10 * i, 500}});
  for (int32_t i = 0; i < 127; ++i) wires.push_back({{10, 20}, {20 + 10 * i, 600}});
  wires.push_back({{10, 10}, {10, 20}});
  Draw({}, wires);
  const auto& shown = plat::ShownMessageBoxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Unable to proceed, too many joints !");
  EXPECT_EQ(shown[0].title, "Kelvanora Message");
  EXPECT_EQ(shown[0].icon, plat::MbIcon::Warning);
  // Row 0 was filled to its last slot; nothing was written past the row.
  EXPECT_NE(CadJointRows[0][kCadMaxNetPoints - 1].x, 0);
  EXPECT_EQ(CadJointRows[1][0].x, 10);
}

TEST_F(CadNets, AddWireReportsTheOverflow) {
  for (int32_t i = 0; i < 127; ++i) ASSERT_EQ(AddWireToJoints(10, 10, 20 + 10 * i, 500), 0);
  for (int32_t i = 0; i < 127; ++i) ASSERT_EQ(AddWireToJoints(10, 20, 20 + 10 * i, 600), 0);
  EXPECT_EQ(CadNodeCount, 2);
  EXPECT_EQ(AddWireToJoints(10, 10, 10, 20), 1);
}

struct Acceptance {
  const char* name;
  Pt from, to;
  int32_t accepted;
};

// Differential amplifiers at (100, 100) (pins (100,100), (140,110), (100,120)) and (300, 100)
// (pins (300,100), (340,90), (340,110)), and a resistor from (200, 300) to (200, 340).
const Acceptance kAcceptances[] = {
    {"PinOneToPinTwo", {100, 100}, {200, 340}, 1},
    {"PinThreeToPinOne", {100, 120}, {200, 300}, 1},
    {"PinOneToPinThree", {200, 300}, {340, 110}, 1},
    {"PinThreeToPinThree", {100, 120}, {340, 110}, 0},
    {"SameElementsPins", {200, 300}, {200, 340}, 1},
    {"FirstEndOnNoPin", {110, 100}, {200, 300}, 0},
    {"SecondEndOnNoPin", {200, 300}, {210, 300}, 0},
};

class CadWireAcceptance : public CadNets, public ::testing::WithParamInterface<Acceptance> {};

TEST_P(CadWireAcceptance, BothEndsMustLieOnPins) {
  Draw({{kCadDifferentialAmpRight, {100, 100}, {140, 110}},
        {kCadDifferentialAmpLeft, {300, 100}, {340, 90}},
        RV(200, 300)},
       {});
  CadElements[0]->pin3_x = 100;
  CadElements[0]->pin3_y = 120;
  CadElements[1]->pin3_x = 340;
  CadElements[1]->pin3_y = 110;
  const Acceptance& a = GetParam();
  EXPECT_EQ(FindElementJoinedByWire(a.from.x, a.from.y, a.to.x, a.to.y), a.accepted);
}

INSTANTIATE_TEST_SUITE_P(Pins, CadWireAcceptance, ::testing::ValuesIn(kAcceptances),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CadNets, DifferentialAmplifierThirdPinTakesItsNet) {
  Draw({{kCadDifferentialAmpRight, {100, 100}, {140, 110}}, RV(200, 300)}, {});
  CadElements[0]->pin3_x = 100;
  CadElements[0]->pin3_y = 120;
  *CadWires[CadWireCount++] = {200, 340, 140, 110, 0, 0};
  *CadWires[CadWireCount++] = {100, 120, 200, 300, 0, 0};
  ResetElementNodes();
  RebuildJointTable();
  EXPECT_EQ(CadElements[0]->node1, -1);
  EXPECT_EQ(CadElements[0]->node2, 0);
  EXPECT_EQ(CadElements[0]->node3, 1);
  EXPECT_EQ(CadElements[1]->node1, 1);
  EXPECT_EQ(CadElements[1]->node2, 0);
}

// A wire end on the left-most column cannot be stored (x = 0 marks an empty slot): the wire
// joins no net and an element there is not joined by the acceptance test.
TEST_F(CadNets, LeftMostColumnJoinsNoNet) {
  Draw({RV(0, 100), RV(100, 100)}, {{{0, 140}, {100, 100}}});
  EXPECT_EQ(CadNodeCount, 0);
  EXPECT_EQ(CadElements[0]->node1, -1);
  EXPECT_EQ(CadElements[0]->node2, -1);
  EXPECT_EQ(CadElements[1]->node1, -1);
  EXPECT_EQ(FindElementJoinedByWire(0, 140, 100, 100), 0);
}

}  // namespace
}  // namespace kv
