// CheckNetlist: whether the schematic may be solved. It reads the element and value records,
// the trace node texts and the include-driver option of project slot 1, changes nothing, and
// either returns 0 or shows exactly one warning ("Kelvanora Message", owned by the frame) and
// returns 1. Every solve of the schematic runs it first.
#pragma once

#include <cstdint>

#include "records/circuit_image.h"

namespace kv {

int32_t CheckNetlist();

// The trace-node messages of the checks.
inline constexpr const char* kGroundedTraceMessage =
    "One of Selected Nodes is GROUNDED\nPlease Change the Node Number or\n"
    "Insert '*' (asterisk) Instead of Node Number";
inline constexpr const char* kTraceBeyondNodesMessage =
    "One of Selected Nodes is Greater Than Schematic Nodes\nPlease Change the Node Number or\n"
    "Insert '*' (asterisk) Instead of Node Number";

// The node of each of the 20 trace texts as the checks compare them: its leading integer with a
// leading "-" dropped, -9999 for a text beginning with "*".
void TraceNodeNumbers(int32_t (&nodes)[kCadNodeTexts]);

// The walk and the totals both checks end with. For each element in order: `element_check(i)`
// when given (non-zero stops the walk after its own warning), an open pin as `open_pin` judges
// it ("Network Disjoined"), a trace node on a ground symbol's net and, at the first element, a
// trace node above `highest`; then the connected inputs, the grounds on a net, the include-
// driver option without a driver and the workspace. 0, or 1 after the first warning.
int32_t CheckNetworkStructure(const int32_t (&trace_nodes)[kCadNodeTexts], int32_t highest,
                              int32_t (*element_check)(int32_t),
                              bool (*open_pin)(const CadElementRecord&));

// Whether the largest network any solve builds from the element list (drivers and variable
// elements as branches) fits the solver workspace.
bool WidestNetworkFitsWorkspace();

// The value tests of CheckNetlist on the reference network's rows (up to the first type below
// 1): 0, or 1 after the same warning ("Component R%d Value Error", ...). A reference solve runs
// it first, as the schematic's solves run CheckNetlist.
int32_t CheckReferenceNetlist();

}  // namespace kv
