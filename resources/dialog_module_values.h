// The value dialogs of the two block elements of the schematic: "EnterBehringer" for a filter
// module ("F", the settings of one output section of the DCX2496 processor) and "EnterTDel" for
// a super-component ("T", gain, resistances, filter table and delay). Ids as the value dialogs
// use them: 1020 the gain edit, 1509 and 1512 the two lists, 1518 the delay edit.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

// ---- "EnterBehringer" ----------------------------------------------------------------------
constexpr int32_t kModuleConfigList = 1509;    // FilterModuleConfig, parameter 4
constexpr int32_t kModuleTypeList = 1512;      // FilterModuleType, parameter 3
constexpr int32_t kModuleChannelList = 1021;   // output channel, parameter 8
constexpr int32_t kModuleFcEdit = 1506;        // parameter 6, Hz
constexpr int32_t kModuleEqGainEdit = 1515;    // parameter 10, dB
constexpr int32_t kModuleQEdit = 1517;         // parameter 9
constexpr int32_t kModuleDelayEdit = 1518;     // parameter 11, ms
constexpr int32_t kModuleGainEdit = 1020;      // parameter 13, dB
constexpr int32_t kModuleReversePhase = 1022;  // parameter 12
constexpr int32_t kModuleDistance = 120;       // distance readout of the delay, cm

// ---- "EnterTDel" ---------------------------------------------------------------------------
constexpr int32_t kSuperGainEdit = 1020;        // parameter 0, Ku
constexpr int32_t kSuperRinEdit = 1022;         // parameter 1, megohm
constexpr int32_t kSuperRoutEdit = 1021;        // parameter 2, ohm
constexpr int32_t kSuperFilterTypeList = 1509;  // FilterType, parameter 4
constexpr int32_t kSuperAlignmentList = 1512;   // FilterAlignment, parameter 3
constexpr int32_t kSuperHighPassEdit = 1506;    // parameter 5, Hz
constexpr int32_t kSuperLowPassEdit = 1507;     // parameter 6, Hz
constexpr int32_t kSuperDelayEdit = 1518;       // parameter 11, ms
constexpr int32_t kSuperDistance = 120;         // distance readout of the delay, cm
constexpr int32_t kSuperRoEdit = 1515;          // parameter 7, ohm
constexpr int32_t kSuperCoEdit = 1516;          // parameter 8, uF
constexpr int32_t kSuperQoEdit = 1517;          // parameter 9
constexpr int32_t kSuperMinPhase = 1023;        // parameter 12
constexpr int32_t kSuperInvertPhase = 1519;     // parameter 14

const plat::DialogTemplate& EnterBehringerTemplate();
const plat::DialogTemplate& EnterTDelTemplate();

}  // namespace kv
