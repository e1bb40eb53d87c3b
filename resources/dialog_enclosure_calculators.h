// The enclosure calculators of the "Enclosure Tools" popup: "VentCalculator" (vents and
// passive radiators, with a sketch and a port impedance plot), "EnclosureCalculator" (box
// shapes and the horn profile) and "RectangularBoxCalculator" (the cabinet drawing). Their
// inputs are driver-record texts; the static frames hold the pictures.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

// ---- "VentCalculator" ---------------------------------------------------------------------
constexpr int32_t kVentVb1 = 1850;
constexpr int32_t kVentFb1 = 1851;
constexpr int32_t kVentSingleD = 1852;
// The value 1853 is used again for kShapeSketch and kBoxPicture, as 1854 and 1855 are for their
// Example and Print buttons. An id is therefore unique only within one dialog.
constexpr int32_t kVentSketch = 1853;
constexpr int32_t kVentExample = 1854;
constexpr int32_t kVentPrint = 1855;
constexpr int32_t kVentCopy = 1856;
constexpr int32_t kVentPlot = 1857;
constexpr int32_t kVentVb2 = 1858;
constexpr int32_t kVentFb2 = 1859;
constexpr int32_t kVentDoubleD = 1860;
constexpr int32_t kVentSquareX = 1861;
constexpr int32_t kVentSquareY = 1862;
constexpr int32_t kVentQuadD = 1863;
constexpr int32_t kVentRadiatorD = 1864;
// Only the second box has a calculate id of its own. The "Calculate Vb1" button uses plat::kIdOk,
// so it is also the default button.
constexpr int32_t kVentCalculateVb2 = 1865;
constexpr int32_t kVentFlareRm = 1866;
constexpr int32_t kVentFlareRt = 1867;
constexpr int32_t kVentFlareRf = 1868;
constexpr int32_t kVentFlareSingle = 1869;
// This input sits between two result ids, 1869 and 1871, so a loop over 1866 to 1872 would mix
// inputs with results.
constexpr int32_t kVentFlareQty = 1870;
constexpr int32_t kVentFlareDouble = 1871;
constexpr int32_t kVentFlareVolume = 1872;
// Metric results.
constexpr int32_t kVentSingleL = 3005;
constexpr int32_t kVentSingleDmin = 3006;
constexpr int32_t kVentDoubleL = 3007;
constexpr int32_t kVentSquareL = 3008;
constexpr int32_t kVentQuadL = 3009;
constexpr int32_t kVentPrMd = 3010;  // 3010 .. 3016: the seven radiator fields
constexpr int32_t kVentPrMech = 3011;
constexpr int32_t kVentPrAir = 3012;
constexpr int32_t kVentPrCompliance = 3013;
constexpr int32_t kVentPrTotal = 3014;
constexpr int32_t kVentPrCheckFp = 3015;
constexpr int32_t kVentPrCheckFb = 3016;
// The four volumes run in the order of the lengths, but no fixed offset links them, because
// kVentSingleDmin sits among the lengths: 3017 - 3005 is 12, while 3018 - 3007 is 11.
constexpr int32_t kVentSingleVol = 3017;
constexpr int32_t kVentDoubleVol = 3018;
constexpr int32_t kVentSquareVol = 3019;
constexpr int32_t kVentQuadVol = 3020;
// Imperial read-outs.
constexpr int32_t kVentInSingleD = 3030;
constexpr int32_t kVentInSingleL = 3031;
constexpr int32_t kVentInSingleDmin = 3032;
constexpr int32_t kVentInSingleVol = 3033;
constexpr int32_t kVentInDoubleD = 3034;
constexpr int32_t kVentInDoubleL = 3035;
constexpr int32_t kVentInDoubleVol = 3036;
constexpr int32_t kVentInSquareX = 3037;
constexpr int32_t kVentInSquareY = 3038;
constexpr int32_t kVentInSquareL = 3039;
constexpr int32_t kVentInSquareVol = 3040;
constexpr int32_t kVentInQuadD = 3041;
constexpr int32_t kVentInQuadL = 3042;
constexpr int32_t kVentInQuadVol = 3043;
constexpr int32_t kVentInRadiatorD = 3044;
constexpr int32_t kVentInFlareRt = 3045;
constexpr int32_t kVentInFlareRf = 3046;
constexpr int32_t kVentInFlareSingle = 3047;
constexpr int32_t kVentInFlareDouble = 3048;
constexpr int32_t kVentInFlareVolume = 3049;
// Stands apart from the read-outs of Rt and Rf at 3045 and 3046, although the three inputs are
// consecutive from 1866 to 1868.
constexpr int32_t kVentInFlareRm = 3050;

// ---- "EnclosureCalculator" ----------------------------------------------------------------
constexpr int32_t kShapeVb1 = 1881;
constexpr int32_t kShapeVb2 = 1882;
constexpr int32_t kShapeSketch = 1853;
constexpr int32_t kShapeExample = 1854;
constexpr int32_t kShapePrint = 1855;
constexpr int32_t kShapeCopy = 1856;
constexpr int32_t kShape1W = 1883;
constexpr int32_t kShape1H = 1884;
// The inputs have gaps between shapes, here 1885, so they cannot be walked as one range.
constexpr int32_t kShape2W1 = 1886;
constexpr int32_t kShape2H = 1887;
constexpr int32_t kShape2D = 1888;
constexpr int32_t kShape3W = 1890;
constexpr int32_t kShape3H = 1891;
constexpr int32_t kShape3D1 = 1892;
constexpr int32_t kShape3D2 = 1893;
constexpr int32_t kShape4H = 1895;
constexpr int32_t kShape5D = 1898;
constexpr int32_t kShape1Result = 3001;
constexpr int32_t kShape2Result = 3002;
constexpr int32_t kShape3Result = 3003;
constexpr int32_t kShape4ResultW = 3004;
// Equals kVentSingleL, and the horn ids from 3010 on equal the radiator ids. Code that handles
// results must know which dialog it is working on.
constexpr int32_t kShape4ResultX = 3005;
constexpr int32_t kShape5Result = 3006;
constexpr int32_t kHornLength = 3010;
constexpr int32_t kHornThroat = 3011;
constexpr int32_t kHornMouth = 3012;
constexpr int32_t kHornFlare = 3013;
// Numbered before kHornExpansion but placed below it in the layout.
constexpr int32_t kHornRatio = 3014;
constexpr int32_t kHornExpansion = 3015;

// ---- "RectangularBoxCalculator" -----------------------------------------------------------
constexpr int32_t kBoxVolume = 1881;
// Shares its value with kShape1W, as kBoxHeight does with kShape1H.
constexpr int32_t kBoxWidth = 1883;
constexpr int32_t kBoxHeight = 1884;
constexpr int32_t kBoxPicture = 1853;
constexpr int32_t kBoxExample = 1854;
constexpr int32_t kBoxPrint = 1855;
constexpr int32_t kBoxBraceX = 7030;
constexpr int32_t kBoxBraceY = 7031;
// The bars are numbered height first, the edits width first. The offsets differ, 7032 - 1884 =
// 5148 against 7033 - 1883 = 5150, so pair them by name.
constexpr int32_t kBoxHeightBar = 7032;
constexpr int32_t kBoxWidthBar = 7033;
constexpr int32_t kBoxWall = 7034;
constexpr int32_t kBoxDriverVolume = 7035;
constexpr int32_t kBoxCutoutRadius = 7036;
constexpr int32_t kBoxPort1X = 7037;
constexpr int32_t kBoxPort1Y = 7038;
constexpr int32_t kBoxPort2X = 7039;
constexpr int32_t kBoxPort2Y = 7040;

// Each of these three functions returns a reference to one object that lasts until the program
// ends, so callers may keep the reference and must not free it.
const plat::DialogTemplate& VentCalculatorTemplate();
const plat::DialogTemplate& EnclosureCalculatorTemplate();
const plat::DialogTemplate& RectangularBoxCalculatorTemplate();

}  // namespace kv
