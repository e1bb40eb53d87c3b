// The templates of the crossover plot control's own pages: "CAD_FreqPlots" (tab "Frequency":
// plot mode, history options, Zoom Window band, overlap curves, listening window and the
// component tweak group), "EnterNode" (tab "Nodes": the ten driver traces) and "EnterBranches"
// (tab "Branches": the ten dissipation branches and the input voltage).
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

enum CadFreqPlotsControl : int32_t {
  kFreqPlot = 1,
  kFreqSelectScale = 2,
  kFreqParametersGroup = 102,
  kFreqZoomGroup = 103,
  kFreqTweakGroup = 107,
  kFreqTweakValue = 120,  // "Value" static of the tweak group
  kFreqTweakList = 202,
  kFreqClear = 2006,
  kFreqPlotMode = 2011,
  kFreqOffset = 2116,
  kFreqZoomFrom = 2160,
  kFreqZoomTo = 2161,
  kFreqZoomShow = 2162,
  kFreqZoomLinear = 2163,
  kFreqListeningWindow = 2173,
  kFreqPrint = 4306,
  kFreqHelp = 4346,
  kFreqMultiplot = 4348,
  kFreqExcludeSystem = 4356,
  kFreqDisableHistory = 4357,
  kFreqOverlapAmplitude = 10210,  // .. 10214 "Group Delay", in OverlapCurve order
  kFreqOverlapGroupDelay = 10214,
  kFreqTweakScroll = 10215,
  kFreqGlobalRestore = 10216,
  kFreqRestoreValue = 10217,
  kFreqSavedMeasurement = 10219,
  kSystemGenerateHorizontal = 2171,  // the system page only
  kSystemGenerateVertical = 2172,
};

enum EnterNodeControl : int32_t {
  kNodeFirstEdit = 2101,  // from edit of trace k: 2101 + 2k, to edit 2102 + 2k
  kNodeLastEdit = 2120,
  kNodeFirstKind = 2130,   // kind combo of trace k: 2130 + k
  kNodeFirstOn = 2150,     // ON box of trace k: 2150 + k
  kNodeFirstPolar = 2260,  // polar combo of trace k: 2260 + k
  kNodeHelp = 4346,
  kNodeAutoNodes = 4347,
};

enum EnterBranchesControl : int32_t {
  kBranchPlot = 1,
  kBranchClear = 2006,
  kBranchFirstEdit = 2101,  // branch k: 2101 + 2k
  kBranchVoltage = 2120,
  kBranchFirstOn = 2150,  // branch k: 2150 + k
};

const plat::DialogTemplate& CadFreqPlotsTemplate();
const plat::DialogTemplate& EnterNodeTemplate();
// The system plot control's twins: "SYSTEM_FreqPlots" adds the polar set buttons 2171 and 2172,
// "SystemEnterNode" is "EnterNode" under its own name.
const plat::DialogTemplate& SystemFreqPlotsTemplate();
const plat::DialogTemplate& SystemEnterNodeTemplate();
const plat::DialogTemplate& EnterBranchesTemplate();

}  // namespace kv
