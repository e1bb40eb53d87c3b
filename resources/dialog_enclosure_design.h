// The templates of the enclosure screen's first two pages: "TAB_Enclosure_Design" (box
// fields with their imperial read-outs, type switches, arrangement, options, buttons and the
// sketch frame) and "TAB_Enclosure_Plotting" (curve switches, type switches, family
// parameters with start and stop, the time-domain group and the sketch frame),
// "TAB_BOX_EQ_Plots" (component list, slider, EQ switches, "Load Simple EQ") and the modal
// "Enter_EQ_Fcomp" of the equalizer's filter element.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

// Shared by both pages.
constexpr int32_t kEncPlot = 1;
constexpr int32_t kEncSketchFrame = 1400;
constexpr int32_t kEncClear = 1030;
constexpr int32_t kEncNew = 1050;
constexpr int32_t kEncPrint = 3010;
constexpr int32_t kEncScale = 4030;
constexpr int32_t kEncStandard = 1870;
constexpr int32_t kEncIsobaric = 1871;
// Type switches in enclosure type order.
constexpr int32_t kEncTypeSwitchIds[13] = {1031, 1032, 1033, 1034, 1036, 1037, 1038,
                                           1039, 1950, 1970, 1920, 1990, 1991};

// Design page.
constexpr int32_t kEncConfiguration = 1872;
constexpr int32_t kEncHornType = 1981;
constexpr int32_t kEncRadiatorCount = 7060;
constexpr int32_t kEncFemBox = 1994;
constexpr int32_t kEncPortResonances = 1995;

// Plotting page.
constexpr int32_t kEncIncludeLe = 2013;
constexpr int32_t kEncFamilyStart = 1807;
constexpr int32_t kEncFamilyStop = 1809;
constexpr int32_t kEncTimePolarFrequency = 3109;
constexpr int32_t kEncTimeDomain = 3110;
constexpr int32_t kEncPulse = 2010;
constexpr int32_t kEncTimeClear = 2011;
// Curve switches in the order of the selection words (the spare word has none: 0).
constexpr int32_t kEncCurveSwitchIds[21] = {1501, 1502, 1505, 1105, 1506, 1504, 1514,
                                            1513, 1521, 1515, 1516, 1517, 1522, 1217,
                                            1218, 0,    1219, 1518, 1519, 1520, 1523};
// Family parameter switches in the order of the family flags.
constexpr int32_t kEncFamilyIds[6] = {1507, 1508, 1509, 1510, 1511, 1512};

// Equalizer page.
constexpr int32_t kEqValueStatic = 120;
constexpr int32_t kEqSlider = 10215;
constexpr int32_t kEqList = 202;
constexpr int32_t kEqRestore = 10217;
constexpr int32_t kEqLoad = 10216;
constexpr int32_t kEqPath = 102;
constexpr int32_t kEqPrint = 4306;
constexpr int32_t kEqHelp = 4346;
constexpr int32_t kEqInclude = 6020;
constexpr int32_t kEqShowOnly = 6021;

// "Enter_EQ_Fcomp".
constexpr int32_t kFcompDone = 1;
constexpr int32_t kFcompConfiguration = 1509;
constexpr int32_t kFcompFilterType = 1512;
constexpr int32_t kFcompFrequency = 1506;
constexpr int32_t kFcompGain = 1020;
constexpr int32_t kFcompShelvingGain = 1515;
constexpr int32_t kFcompQ = 1517;

const plat::DialogTemplate& EnclosureDesignTemplate();
const plat::DialogTemplate& EnclosurePlottingTemplate();
const plat::DialogTemplate& BoxEqPlotsTemplate();
const plat::DialogTemplate& EnterEqFcompTemplate();

}  // namespace kv
