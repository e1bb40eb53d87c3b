// The modal dialogs of the MLS page's calibration and export commands:
// "EnterCreateCalibration" ("Calibration File Data": five filter sections,
// each a type list, a configuration list and cut-off, Q and gain edits, and
// "Invert Response"), "ASCII_IR_Formating" ("ASCII Formating Style") and
// "MLS_Opt_Targets" ("Optimization Control": the reference filter, its
// frequencies and the target shape).
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

// "EnterCreateCalibration": per section (0 high-pass, 1..4 low-pass) the ids
// of its type list, configuration list and cut-off, Q and gain edits.
struct CalibrationSectionIds {
  int32_t type, configuration, cutoff, q, gain;
};
inline constexpr CalibrationSectionIds kCalibrationSectionIds[5] = {
    {10604, 10603, 10605, 10606, 10607},
    {10609, 10608, 10610, 10611, 10612},
    {10613, 10614, 10615, 10616, 10617},
    {10618, 10619, 10620, 10621, 10622},
    {10623, 10624, 10625, 10626, 10627}};
constexpr int32_t kIdInvertResponse = 10628;
// Its size in pixels, whatever the font.
constexpr int32_t kCreateCalibrationWidth = 364;
constexpr int32_t kCreateCalibrationHeight = 785;
constexpr int32_t kCreateCalibrationGeometryEntry = 81;

// "ASCII_IR_Formating".
constexpr int32_t kIdAsciiSingleColumn = 10382;
constexpr int32_t kIdAsciiMlssaStyle = 10381;
constexpr int32_t kIdAsciiNormalize = 10249;
constexpr int32_t kIdAsciiMlsMaximum = 10237;
constexpr int32_t kIdAsciiEssMaximum = 10284;

// "MLS_Opt_Targets".
constexpr int32_t kIdTargetType = 1512;
constexpr int32_t kIdTargetConfiguration = 1509;
constexpr int32_t kIdTargetHighPass = 1506;
constexpr int32_t kIdTargetLowPass = 1507;
constexpr int32_t kIdTargetQo = 1517;
constexpr int32_t kIdTargetFrom = 4303;
constexpr int32_t kIdTargetRolloff = 4304;
constexpr int32_t kIdTargetAttenuation = 4305;
constexpr int32_t kIdTargetPrint = 4306;
constexpr int32_t kIdTargetPlot = 4307;
constexpr int32_t kIdTargetTo = 4309;
constexpr int32_t kIdTargetClear = 4011;
constexpr int32_t kIdTargetRipples = 4312;

const plat::DialogTemplate& EnterCreateCalibrationTemplate();
const plat::DialogTemplate& AsciiIrFormatingTemplate();
const plat::DialogTemplate& MlsOptTargetsTemplate();

}  // namespace kv
