// The five modal network calculators: "LPadEntry", "ZobelEntry", "NotchEntry", "BumpEntry" and
// "LatticeEntry". Each has its design figures in a "Design Parameters" group, the buttons
// "Calculate" (1), " Example ", "Done" (2) and "Print", result statics and one or two static
// frames that the sketch painters draw into.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

// L-pad.
constexpr int32_t kLPadRe = 1201;
constexpr int32_t kLPadAtt = 1202;
constexpr int32_t kLPadSketch = 1203;
constexpr int32_t kLPadExample = 1204;
constexpr int32_t kLPadPrint = 1205;
constexpr int32_t kLPadRp = 3005;
constexpr int32_t kLPadRs = 3006;
// Zobel.
constexpr int32_t kZobelRe = 1101;
constexpr int32_t kZobelLe = 1102;
constexpr int32_t kZobelRel = 1103;
constexpr int32_t kZobelSketch = 1104;
constexpr int32_t kZobelExample = 1105;
constexpr int32_t kZobelPrint = 1106;
constexpr int32_t kZobelRz = 2005;
constexpr int32_t kZobelCz = 2006;
// Impedance-peak equaliser.
constexpr int32_t kNotchFs = 1301;
constexpr int32_t kNotchQm = 1305;
constexpr int32_t kNotchQe = 1306;
constexpr int32_t kNotchRe = 1307;
constexpr int32_t kNotchSketch = 1308;
constexpr int32_t kNotchExample = 1309;
constexpr int32_t kNotchPrint = 1310;
constexpr int32_t kNotchRs = 4011;
constexpr int32_t kNotchLs = 4012;
constexpr int32_t kNotchCs = 4013;
// Amplitude-peak equaliser.
constexpr int32_t kBumpRe = 1401;
constexpr int32_t kBumpAo = 1402;
constexpr int32_t kBumpFl = 1403;
constexpr int32_t kBumpFh = 1404;
constexpr int32_t kBumpAlh = 1405;
constexpr int32_t kBumpCurveSketch = 1406;
constexpr int32_t kBumpCircuitSketch = 1407;
constexpr int32_t kBumpExample = 1408;
constexpr int32_t kBumpPrint = 1409;
constexpr int32_t kBumpRp = 5011;
constexpr int32_t kBumpLp = 5012;
constexpr int32_t kBumpCp = 5013;
// Lattice all-pass network; results 6007..6020 (odd first order, even second order).
constexpr int32_t kLatticeRload = 1501;
constexpr int32_t kLatticeFo = 1502;
constexpr int32_t kLatticeQ = 1503;
constexpr int32_t kLatticeExample = 1504;
constexpr int32_t kLatticePrint = 1505;
constexpr int32_t kLatticeSketch = 1506;
constexpr int32_t kLatticeFirstResult = 6007;
constexpr int32_t kLatticeLastResult = 6020;

const plat::DialogTemplate& LPadEntryTemplate();
const plat::DialogTemplate& ZobelEntryTemplate();
const plat::DialogTemplate& NotchEntryTemplate();
const plat::DialogTemplate& BumpEntryTemplate();
const plat::DialogTemplate& LatticeEntryTemplate();

}  // namespace kv
