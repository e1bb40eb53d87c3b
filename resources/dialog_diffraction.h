// The templates of the baffle diffraction calculator ("DiffractionCalculator",
// "Enclosure Diffraction Calculator") and of its node entry dialog
// ("ManualDiffractionEntry", "Edit Location Of Node"), with their control ids.
// The calculator's left column holds every control; its right part is the
// baffle drawing area 7011.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

// ---- "DiffractionCalculator" ------------------------------------------------
constexpr int32_t kDcRoomGainGroup = 116;
constexpr int32_t kDcIncludeRoomGain = 1019;
constexpr int32_t kDcSpeakerZBar = 1013;
constexpr int32_t kDcSpeakerXBar = 1015;
constexpr int32_t kDcSpeakerYBar = 1017;
// Label ids do not follow the bars by a fixed distance: Z goes from 1013 to 2004, a step of 991,
// while X (1015 to 2003) and Y (1017 to 2005) step by 988. Pair each bar with its label by name,
// not by adding an offset.
constexpr int32_t kDcSpeakerZLabel = 2004;
constexpr int32_t kDcSpeakerXLabel = 2003;
constexpr int32_t kDcSpeakerYLabel = 2005;
constexpr int32_t kDcReflectionEdit = 1009;
constexpr int32_t kDcSquare = 7018;
constexpr int32_t kDcBevel = 7019;
constexpr int32_t kDcRound = 7020;
constexpr int32_t kDcBevelEdit = 7021;
constexpr int32_t kDcRadiusEdit = 7023;
constexpr int32_t kDcMicGroup = 103;
constexpr int32_t kDcDirectivity = 7017;
constexpr int32_t kDcShowPhase = 7004;
constexpr int32_t kDcMicBar = 7014;
constexpr int32_t kDcMicLabel = 7015;
constexpr int32_t kDcMicPointLabel = 102;
constexpr int32_t kDcNodesGroup = 107;
constexpr int32_t kDcAdd = 7025;
constexpr int32_t kDcMove = 7009;
constexpr int32_t kDcInsert = 7026;
constexpr int32_t kDcDelete = 7027;
constexpr int32_t kDcNodeEdit = 7013;
constexpr int32_t kDcDeleteAll = 10239;
constexpr int32_t kDcRaster1mm = 7041;
constexpr int32_t kDcRaster2mm = 7042;
// The raster ids are not one run. 7043 is the element length list and 7044 and 7045 are the two
// polar controls, so a range test from 7041 to 7047 would also catch those three.
constexpr int32_t kDcRaster5mm = 7046;
constexpr int32_t kDcRaster10mm = 7047;
constexpr int32_t kDcListLabel = 108;
constexpr int32_t kDcElementLengthList = 7043;
constexpr int32_t kDcDriversGroup = 101;
constexpr int32_t kDcConfigurationList = 7029;
constexpr int32_t kDcDipole = 7006;
// Go through this array to reach the label of a driver. The first id stands outside the run
// 104..106, and the number just before that run, 103, is already kDcMicGroup.
constexpr int32_t kDcDriverLabels[4] = {140, 104, 105, 106};
constexpr int32_t kDcHint = 60;
constexpr int32_t kDcPistonList = 7008;
// The four example ids are neither consecutive nor ascending: 7003, 7005, 7007, then 7001. The
// even numbers between them belong to kDcShowPhase and kDcDipole, so an example number cannot be
// turned into an id by addition.
constexpr int32_t kDcExample1 = 7003;
constexpr int32_t kDcExample2 = 7005;
constexpr int32_t kDcExample3 = 7007;
constexpr int32_t kDcExample4 = 7001;
constexpr int32_t kDcPlot = 7028;
constexpr int32_t kDcDone = 2;
constexpr int32_t kDcPrint = 1855;
constexpr int32_t kDcClear = 7012;
constexpr int32_t kDcPolarX = 7044;
constexpr int32_t kDcPolarY = 7045;
constexpr int32_t kDcSegmentsLabel = 9998;
constexpr int32_t kDcBaffleArea = 7011;
constexpr int32_t kDcProfileSketch = 7010;
constexpr int32_t kDcRoomSketch = 7024;

const plat::DialogTemplate& DiffractionCalculatorTemplate();

// ---- "ManualDiffractionEntry" -----------------------------------------------
constexpr int32_t kNeList = 10235;  // created by the dialog
constexpr int32_t kNeRowLabel = 10;
constexpr int32_t kNeNodeX = 10236;
constexpr int32_t kNeNodeY = 10237;
constexpr int32_t kNeUpdateNode = 10238;
constexpr int32_t kNeDriverHeading = 5;
// Consecutive ids, so edit i is also 10240 + i. The run is closed on both sides: 10239 is
// kDcDeleteAll and 10248 is kNeUpdateDrivers.
constexpr int32_t kNeDriverEdits[8] = {10240, 10241, 10242, 10243, 10244, 10245, 10246, 10247};
constexpr int32_t kNeUpdateDrivers = 10248;
constexpr int32_t kNeMicX = 10290;
constexpr int32_t kNeMicY = 10291;
constexpr int32_t kNeUpdateMic = 10292;
// The same number as kDcDone. Ids have to be unique only within one dialog, so a handler must know
// which dialog it serves.
constexpr int32_t kNeClose = 2;

const plat::DialogTemplate& ManualDiffractionEntryTemplate();

}  // namespace kv
