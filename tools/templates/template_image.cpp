// Encodes a template description: the drawing goes into the schematic's tables, the joint
// table is rebuilt exactly as a paste into an empty schematic rebuilds it (so the stored node
// numbers and driver texts are the ones the editor will show), then the file image is laid out.
#include "tools/templates/template_image.h"

#include <cstring>
#include <set>

#include "crossover/schematic/cad_nets.h"
#include "store/cad_store.h"
#include "store/global_store.h"

namespace kvtpl {

namespace {

bool IsGroundType(int32_t type) {
  return type == kv::kCadGround || type == kv::kCadGroundLeft || type == kv::kCadGroundRight;
}
// For these types only pin 1 counts as a connection; pin 2 repeats the same point when the short
// form of Element() placed them.
bool IsOnePointType(int32_t type) {
  return type == kv::kCadInput || type == kv::kCadMonitorNode || IsGroundType(type);
}
bool IsThreePin(int32_t type) {
  return type == kv::kCadDifferentialAmpRight || type == kv::kCadDifferentialAmpLeft;
}

// The joint table row that holds the exact point is its node number. A row ends at the first entry
// with x = 0, which is why no point of a drawing may have x = 0. Returns -1 when the point is on
// no net.
int32_t NodeOfPoint(int32_t x, int32_t y) {
  for (int32_t r = 0; r < kv::kCadMaxNets; ++r)
    for (int32_t s = 0; s < kv::kCadMaxNetPoints && kv::CadJointRows[r][s].x != 0; ++s)
      if (kv::CadJointRows[r][s].x == x && kv::CadJointRows[r][s].y == y) return r;
  return -1;
}

// Writes in the host's byte order and does not check the offset, so the buffer must already have
// its full size.
void Put32(std::vector<uint8_t>& b, int32_t offset, int32_t v) {
  std::memcpy(b.data() + offset, &v, 4);
}
void PutF(std::vector<uint8_t>& b, int32_t offset, float v) {
  std::memcpy(b.data() + offset, &v, 4);
}

}  // namespace

// Checks in stages, each collecting all its problems before returning, because the next stage
// relies on the earlier one: counts first, then coordinates and types, then the traced nets. `out`
// is not touched until every check has passed.
std::string EncodeTemplate(const Template& t, EncodedTemplate* out) {
  std::string problems;
  auto fail = [&](const std::string& s) { problems += t.file_name() + ": " + s + "\n"; };
  for (const std::string& e : t.errors()) fail(e);

  const bool crs = t.kind() == TemplateKind::kCrossover;
  const auto& els = t.elements();
  const auto& wires = t.wires();
  // The crossover reader loads element rows 0..126 only.
  const size_t max_rows = crs ? kTemplateRows - 1 : kTemplateRows;
  if (els.empty()) fail("no element rows");
  if (els.size() > max_rows) fail("too many element rows: " + std::to_string(els.size()));
  if (wires.size() > static_cast<size_t>(kTemplateRows))
    fail("too many wires: " + std::to_string(wires.size()));
  // The counts must hold before the rows are copied, since they index the fixed tables below.
  if (!problems.empty()) return problems;

  for (const TemplateWire& w : wires)
    if (w.x1 <= 0 || w.x2 <= 0 || w.y1 < 0 || w.y2 < 0) fail("a wire end outside the sheet");
  for (size_t i = 0; i < els.size(); ++i) {
    const TemplateElement& e = els[i];
    if (e.type < kv::kCadFirstType || e.type > kv::kCadLastType)
      fail("row " + std::to_string(i) + ": type " + std::to_string(e.type));
    if (e.x1 <= 0 || e.x2 <= 0 || (IsThreePin(e.type) && e.x3 <= 0))
      fail("row " + std::to_string(i) + ": a pin outside the sheet");
  }
  if (!problems.empty()) return problems;

  if (!kv::CadTablesExist()) kv::AllocateGlobalBuffers();
  kv::CadWireCount = static_cast<int32_t>(wires.size());
  // Clears every row, not just those about to be filled, so nothing stays behind from the drawing
  // that was encoded before.
  for (int32_t w = 0; w < kv::kCadMaxWires; ++w) *kv::CadWires[w] = kv::CadWire{};
  for (size_t w = 0; w < wires.size(); ++w)
    *kv::CadWires[w] = {wires[w].x1, wires[w].y1, wires[w].x2, wires[w].y2, 0, 0};
  kv::CadElementCount = static_cast<int32_t>(els.size());
  for (int32_t i = 0; i < kv::kCadMaxElements; ++i) *kv::CadElements[i] = kv::CadElementRecord{};
  for (size_t i = 0; i < els.size(); ++i) {
    kv::CadElementRecord& r = *kv::CadElements[i];
    const TemplateElement& e = els[i];
    r.pin1_x = e.x1;
    r.pin1_y = e.y1;
    r.pin2_x = e.x2;
    r.pin2_y = e.y2;
    r.type = e.type;
    r.pin3_x = e.x3;
    r.pin3_y = e.y3;
    r.driver_kind = e.driver_kind;
    r.inverted = e.inverted;
  }
  // The tracing works on the wire and element tables, so both must be complete by now. The node
  // numbers used from here on are read back from the element records.
  kv::ResetElementNodes();
  kv::RebuildJointTable();
  const int32_t nodes = kv::CadNodeCount;

  // Every pin on a net, no element shorted, no net with a single pin on it.
  std::vector<int32_t> pins_on_net(kv::kCadMaxNets, 0);
  std::set<int32_t> ground_nets;
  int32_t inputs = 0;
  for (size_t i = 0; i < els.size(); ++i) {
    const kv::CadElementRecord& r = *kv::CadElements[i];
    const std::string row = "row " + std::to_string(i);
    // The skip also keeps a negative node from being used as an index into pins_on_net.
    if (r.node1 < 0 || r.node2 < 0 || (IsThreePin(r.type) && r.node3 < 0)) {
      fail(row + ": a pin on no wire end");
      continue;
    }
    // Counted once, although node1 and node2 may be the same net; counting both would hide a
    // terminal that nothing else touches.
    if (IsOnePointType(r.type)) {
      ++pins_on_net[r.node1];
      if (IsGroundType(r.type)) ground_nets.insert(r.node1);
      if (r.type == kv::kCadInput) ++inputs;
      continue;
    }
    if (r.node1 == r.node2) fail(row + ": both pins on net " + std::to_string(r.node1));
    ++pins_on_net[r.node1];
    ++pins_on_net[r.node2];
    if (IsThreePin(r.type)) ++pins_on_net[r.node3];
  }
  // A resistor end joined to a ground marker gives a count of 2 and passes, while a resistor end
  // alone on its wire gives 1 and fails. A count of 0 is not reported here.
  for (int32_t n = 0; n < nodes; ++n)
    if (pins_on_net[n] == 1) fail("net " + std::to_string(n) + " has only one pin on it");
  if (inputs != 1) fail(std::to_string(inputs) + " input terminals");
  if (ground_nets.empty()) fail("no ground");

  std::string texts[10];
  for (int32_t k = 0; k < 10; ++k) {
    const NodeText& nt = t.node_text(k);
    if (nt.kind == NodeText::Kind::kNone) {
      texts[k] = "*";
      continue;
    }
    // On a failed lookup the text stays empty rather than "*", so a bad point in text 0 is not
    // reported a second time as a missing output node.
    const int32_t n = NodeOfPoint(nt.x, nt.y);
    if (n < 0) {
      fail("driver text " + std::to_string(k) + ": no net at (" + std::to_string(nt.x) + ", " +
           std::to_string(nt.y) + ")");
      continue;
    }
    if (ground_nets.count(n)) fail("driver text " + std::to_string(k) + " names a ground net");
    // Net 7 reads "7", or "-7" when negated.
    texts[k] = (nt.negative ? "-" : "") + std::to_string(n);
  }
  if (texts[0] == "*") fail("driver slot 1 has no output node");
  if (!problems.empty()) return problems;

  EncodedTemplate& o = *out;
  const int32_t shift = crs ? kCrossoverShift : 0;
  // The zero fill is what unused wire, value and element rows keep in the file. In a filter the
  // 128 wire rows of 16 bytes run from 32 to 2080, where the values start, and the 128 element
  // rows of 60 bytes from 75296 to the end at 82976.
  o.bytes.assign(crs ? kCrossoverTemplateBytes : kFilterTemplateBytes, 0);
  o.node_count = nodes;
  Put32(o.bytes, kOffsetElementCount, static_cast<int32_t>(els.size()));
  Put32(o.bytes, kOffsetNodeCount, nodes);
  Put32(o.bytes, kOffsetWireCount, static_cast<int32_t>(wires.size()));
  // A filter has room for two texts, 12 + 2 * 10 = 32, where its wires begin. A crossover's ten
  // texts end at 112, which is 32 plus the shift of 80.
  const int32_t text_count = crs ? 10 : 2;
  for (int32_t k = 0; k < text_count; ++k) {
    o.node_texts[k] = texts[k];
    // The added byte copies the terminator; text and terminator together must fit kNodeTextBytes,
    // or they would run into the next field.
    std::memcpy(o.bytes.data() + kOffsetNodeTexts + k * kNodeTextBytes, texts[k].c_str(),
                texts[k].size() + 1);
  }
  for (size_t w = 0; w < wires.size(); ++w) {
    const int32_t at = kFilterOffsetWires + shift + static_cast<int32_t>(w) * 16;
    Put32(o.bytes, at, wires[w].x1);
    Put32(o.bytes, at + 4, wires[w].y1);
    Put32(o.bytes, at + 8, wires[w].x2);
    Put32(o.bytes, at + 12, wires[w].y2);
  }
  o.node1.clear();
  o.node2.clear();
  o.node3.clear();
  for (size_t i = 0; i < els.size(); ++i) {
    const kv::CadElementRecord& r = *kv::CadElements[i];
    // Row 1 of a filter has its values at 2140 and its element record at 75356; both kinds of
    // record are fifteen 4-byte words.
    const int32_t v = kFilterOffsetValues + shift + static_cast<int32_t>(i) * 60;
    for (int32_t p = 0; p < kTemplateValueParameters; ++p)
      PutF(o.bytes, v + p * 4, els[i].values[p]);
    const int32_t e = kFilterOffsetElements + shift + static_cast<int32_t>(i) * 60;
    // Types without a third pin store -1, whatever the record holds.
    const int32_t node3 = IsThreePin(r.type) ? r.node3 : -1;
    // The order of these words is the file layout of an element record, so a reordering here
    // changes the format.
    const int32_t words[15] = {r.pin1_x, r.pin1_y,      r.pin2_x,   r.pin2_y, r.type,
                               r.node1,  r.node2,       r.pin3_x,   r.pin3_y, 0,
                               node3,    r.driver_kind, r.inverted, 0,        0};
    for (int32_t k = 0; k < 15; ++k) Put32(o.bytes, e + k * 4, words[k]);
    o.node1.push_back(r.node1);
    o.node2.push_back(r.node2);
    o.node3.push_back(node3);
  }
  return "";
}

}  // namespace kvtpl
