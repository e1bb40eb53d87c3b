// The driver's thermal and large-signal motor dialogs of the "Enclosure Tools" popup:
// "TemperatureData" (the power compression analyser, whose edits are driver-record texts) and
// "NonLinearityData" (the BL(x) and Cas(x) estimation, with its plot area 1902).
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

// ---- "TemperatureData" ---------------------------------------------------------------------
constexpr int32_t kThermalRvc = 1816;
constexpr int32_t kThermalRmt = 1817;
constexpr int32_t kThermalRtot = 1818;
constexpr int32_t kThermalPin = 1819;
constexpr int32_t kThermalKtmp = 1820;
constexpr int32_t kThermalZmin = 1821;
constexpr int32_t kThermalCancel = 1823;
constexpr int32_t kThermalCalculate = 1824;
constexpr int32_t kThermalPrint = 1825;
constexpr int32_t kThermalCopy = 1826;
constexpr int32_t kThermalRgen = 1830;
constexpr int32_t kThermalQeHot = 2000;
constexpr int32_t kThermalPcTotal = 2001;
constexpr int32_t kThermalSplPin = 2002;
constexpr int32_t kThermalSplMax = 2003;
constexpr int32_t kThermalCoilRise = 2004;
constexpr int32_t kThermalMagnetRise = 2005;
constexpr int32_t kThermalVin = 2006;
constexpr int32_t kThermalBlHot = 2007;
constexpr int32_t kThermalReHot = 2008;
constexpr int32_t kThermalMagnet = 4026;

// ---- "NonLinearityData" --------------------------------------------------------------------
constexpr int32_t kMotorPlot = 1;
constexpr int32_t kMotorDone = 2;
constexpr int32_t kMotorPrint = 1825;
constexpr int32_t kMotorBlSlope = 1901;
constexpr int32_t kMotorPlotArea = 1902;
constexpr int32_t kMotorCasSlope = 1903;
constexpr int32_t kMotorClear = 1904;
constexpr int32_t kMotorCasType = 1905;
constexpr int32_t kMotorIncludeBl = 1940;
constexpr int32_t kMotorIncludeCas = 1941;
constexpr int32_t kMotorIncludePortZ = 1942;
constexpr int32_t kMotorIncludeTemperature = 1943;
constexpr int32_t kMotorUseDiffEq = 10192;
constexpr int32_t kMotorUseMechanical = 10193;
constexpr int32_t kMotorUseVolterra = 10194;
// Volterra model: BL, b1, b2, Vas, k1, k2, then Vb and Dia.
constexpr int32_t kMotorVolterraBl = 10180;
constexpr int32_t kMotorVolterraB1 = 10181;
constexpr int32_t kMotorVolterraB2 = 10182;
constexpr int32_t kMotorVolterraVas = 10183;
constexpr int32_t kMotorVolterraK1 = 10184;
constexpr int32_t kMotorVolterraK2 = 10185;
constexpr int32_t kMotorVolterraVb = 10218;
constexpr int32_t kMotorVolterraDia = 10219;
// Differential EQ model.
constexpr int32_t kMotorA1 = 10186;
constexpr int32_t kMotorA2 = 10187;
constexpr int32_t kMotorA4 = 10188;
constexpr int32_t kMotorAS = 10189;
constexpr int32_t kMotorB4 = 10196;
constexpr int32_t kMotorBS = 10197;
constexpr int32_t kMotorB1 = 10198;
constexpr int32_t kMotorB2 = 10199;

const plat::DialogTemplate& TemperatureDataTemplate();
const plat::DialogTemplate& NonLinearityDataTemplate();

}  // namespace kv
