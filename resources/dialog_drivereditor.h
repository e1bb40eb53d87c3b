// The page template "DriverEditor" (tab "T/S Editor" of the driver editor container): the
// Thiele-Small, mechanical and naming fields of the current driver with their unit labels
// and imperial read-outs, the wizard switch, the efficiency read-out and the buttons.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

// Control ids of the page.
enum DriverEditorControl : int32_t {
  kDeRe = 4001,
  kDeQe = 4002,
  kDeQt = 4003,
  kDeLe = 4004,
  kDeBl = 4005,
  kDeEddy = 4006,
  kDePower = 4007,
  kDeEfficiency = 4008,
  kDeQm = 4009,
  kDeVas = 4010,
  kDeDiameter = 4011,
  kDeXmax = 4012,
  kDeMass = 4013,
  kDeFs = 4014,
  kDeOffset = 4015,
  kDeGapHeight = 4016,
  kDeCoilHeight = 4017,
  kDeModel = 4025,
  kDeType = 4027,    // list
  kDeWizard = 4028,  // check box "Use TS Wizard"
  kDeArea = 4029,
  kDeRibbonWidth = 4030,
  kDeRibbonHeight = 4031,
  kDeEditAmplitude = 4100,
  kDeEditImpedance = 4101,
  kDeRepairAmplitude = 4102,
  kDeRepairImpedance = 4103,
  kDeNew = 4104,
  kDeSaveFile = 4105,
  kDeMinusDiffract = 4132,
  kDePlusDiffract = 4133,
  kDeHelp = 4521,
  kDePrint = 1825,
  kDeEfficiencyReadout = 146,
  kDeWizardNote = 147,  // the wizard's word on a typed value it changed
  // Imperial read-outs.
  kDeVasImperial = 152,
  kDeDiameterImperial = 153,
  kDeAreaImperial = 154,
  kDeXmaxImperial = 155,
  kDeMassImperial = 156,
  kDeRibbonWidthImperial = 157,
  kDeRibbonHeightImperial = 158,
  kDeOffsetImperial = 159,
  kDeGapHeightImperial = 160,
  kDeCoilHeightImperial = 161,
};

// The efficiency read-out's text until the first recomputation.
inline constexpr const char* kDriverEditorEfficiencyStart = "Calculated 4PI Efficiency  =  ?? dB";

// The template, 466 x 120 dialog units, a child page placed below its container's tab strip.
const plat::DialogTemplate& DriverEditorTemplate();

}  // namespace kv
