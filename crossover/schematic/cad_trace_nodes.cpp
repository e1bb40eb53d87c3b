// The automatic trace assignment from the driver elements and the active markers.
#include "crossover/schematic/cad_trace_nodes.h"

#include <cstdio>

#include "store/cad_store.h"
#include "data/driver_file.h"
#include "records/record_text.h"

namespace kv {

namespace {

bool IsGroundType(int32_t type) {
  return type == kCadGround || type == kCadGroundLeft || type == kCadGroundRight;
}

// True when `node` is the node of a ground element of the list.
bool IsGroundNode(int32_t node) {
  for (int32_t e = 0; e < kCadMaxElements && CadElements[e]->type >= 1; ++e)
    if (IsGroundType(CadElements[e]->type) && CadElements[e]->node1 == node) return true;
  return false;
}

// The text of a node with its sign: "3", "-3", "-0"; "*" for a ground's node or no node.
void NodeText(char (&text)[kCadNodeTextBytes], int32_t node, bool negative) {
  if (node < 0 || IsGroundNode(node)) {
    CopyFieldText(text, "*");
    return;
  }
  std::snprintf(text, sizeof text, negative ? "-%d" : "%d", node);
}

}  // namespace

bool CadHasTraceElements() {
  if (!CadTablesExist()) return false;
  for (int32_t e = 0; e < kCadMaxElements && CadElements[e]->type >= 1; ++e) {
    const CadElementRecord& el = *CadElements[e];
    if (el.type == kCadDriver && el.node1 >= 0 && el.node2 >= 0) return true;
    if (el.type == kCadMonitorNode && el.monitor_on == 1) return true;
  }
  return false;
}

// A schematic without a connected driver or an active marker (a built-in network loaded
// with resistors) gives the traces nothing to follow: they stay as they are.
int32_t AutoAssignDriverNodes() {
  if (WorkingCadAutoMode() != 1 || !CadHasTraceElements()) return 0;
  for (auto& text : SystemDriverSlots.node_texts) CopyFieldText(text, "*");
  for (int32_t& kind : SystemDriverSlots.driver_kinds) kind = 0;
  int32_t slot = 0;
  for (int32_t e = 0; e < kCadMaxElements && CadElements[e]->type >= 1 && slot < kCadTraceSlots;
       ++e) {
    const CadElementRecord& el = *CadElements[e];
    const bool inverted = el.inverted == 1;
    if (el.type == kCadDriver && el.node1 >= 0 && el.node2 >= 0) {
      NodeText(SystemDriverSlots.node_texts[2 * slot], el.node1, inverted);
      NodeText(SystemDriverSlots.node_texts[2 * slot + 1], el.node2, !inverted);
      SystemDriverSlots.driver_kinds[slot] = el.driver_kind;
      ++slot;
    } else if (el.type == kCadMonitorNode && el.monitor_on == 1) {
      // A marker names its node as a signed number: node 0 inverted stays "0".
      std::snprintf(SystemDriverSlots.node_texts[2 * slot], kCadNodeTextBytes, "%d",
                    inverted ? -el.node1 : el.node1);
      CopyFieldText(SystemDriverSlots.node_texts[2 * slot + 1], "*");
      ++slot;
    }
  }
  return 0;
}

}  // namespace kv
