// The two parameter dialogs of the special filter blocks: "TPCrossover" (the transient-perfect
// two-way block: crossover, filter and equalizer figures; "Done", "Print", "Example") and
// "LinkwitzRiley" (the Linkwitz transformer: Fo, Qo, Fp, Qp and C1, the component read-outs;
// "Load Filter", "Calculate", "Print", "Example").
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

// "TPCrossover" edits and buttons.
constexpr int32_t kTpFc = 1530;
constexpr int32_t kTpOverlap = 1534;
constexpr int32_t kTpQf = 1531;
constexpr int32_t kTpLowPass = 1507;
constexpr int32_t kTpHighPass = 1506;
constexpr int32_t kTpGain = 1518;
constexpr int32_t kTpQe = 1533;
constexpr int32_t kTpDone = 1824;
constexpr int32_t kTpPrint = 1825;
constexpr int32_t kTpExample = 1538;

// "LinkwitzRiley" edits, read-outs and buttons.
constexpr int32_t kLrFo = 1530;
constexpr int32_t kLrQo = 1531;
constexpr int32_t kLrFp = 1532;
constexpr int32_t kLrQp = 1533;
constexpr int32_t kLrC1 = 1534;
constexpr int32_t kLrR05 = 2000;
constexpr int32_t kLrR23 = 2001;
constexpr int32_t kLrR89 = 2002;
constexpr int32_t kLrC1Out = 2003;
constexpr int32_t kLrC4 = 2004;
constexpr int32_t kLrC10 = 2005;
constexpr int32_t kLrLoadFilter = 1823;
constexpr int32_t kLrCalculate = 1824;
constexpr int32_t kLrPrint = 1825;
constexpr int32_t kLrExample = 1538;

const plat::DialogTemplate& TPCrossoverTemplate();
const plat::DialogTemplate& LinkwitzRileyTemplate();

}  // namespace kv
