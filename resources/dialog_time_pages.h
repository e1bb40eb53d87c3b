// The templates of the two "Time" pages: "SelectTimePlots" (crossover plot control: the FFT and
// Nodal sum weights, the computations, the test frequency, plot mode and clearing) and
// "SelectSystemTimePlots" (system plot control: the system response and its Test curve).
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

enum TimePageControl : int32_t {
  kTimeSelectScales = 1,
  kTimeCurveLabel = 30,  // "Curve 1" .. "Curve 5": 30, 40, 50, 60, 70
  kTimeFftGroup = 103,
  kTimeNodalGroup = 104,
  kTimeFrequencyLabel = 107,
  kTimeHzLabel = 108,
  kTimeFftPhasingLabel = 2000,  // + 2 (r - 1): "In" / "Out"; + 1 the plot label "Yes" / "No"
  kTimeNodalPhasingLabel = 2010,
  kTimeClearScreen = 2011,    // the crossover page's "Clear Screen", the system page's "Clear"
  kTimeFftPhasingBox = 3000,  // + 2 (r - 1); + 1 the plot box
  kTimePrint = 3010,
  kTimeNodalPhasingBox = 3020,
  kTimeFft = 3101,
  kTimeSystem = 3102,
  kTimeSumFft = 3103,
  kTimeTestPulse = 3104,
  kTimeClearBuffer = 3106,
  kTimeNodal = 3107,
  kTimeSumNodal = 3108,
  kTimeTestFrequency = 3109,
  kTimePlotMode = 3111,
};

const plat::DialogTemplate& SelectTimePlotsTemplate();
const plat::DialogTemplate& SelectSystemTimePlotsTemplate();

}  // namespace kv
