// The modal value dialogs of the schematic's elements: "EnterR", "EnterC", "EnterRL",
// "EnterRC", "EnterRLC", "EnterVR", "EnterVL" (edits, "Done" and the three state radio
// buttons), "EnterAmp" (three edits and the preview frame), "EnterDR" (the driver-kind list and
// "Out-of-Phase") and "MonitorNode" (two check boxes). The edit id fixes the parameter it
// shows: 1020 parameter 0, 1022 parameter 1, 1021 parameter 2.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

constexpr int32_t kValueEditParam0 = 1020;
constexpr int32_t kValueEditParam1 = 1022;
constexpr int32_t kValueEditParam2 = 1021;
constexpr int32_t kValueStateValue = 1840;
constexpr int32_t kValueStateShort = 1841;
constexpr int32_t kValueStateOpen = 2152;
constexpr int32_t kValueZobel = 1060;
constexpr int32_t kValueBump = 1061;
constexpr int32_t kValueNotch = 1062;
constexpr int32_t kAmpPreviewFrame = 1024;
constexpr int32_t kDriverKindList = 1023;
constexpr int32_t kDriverOutOfPhase = 1021;
constexpr int32_t kMonitorNodeCheck = 1021;
constexpr int32_t kMonitorOutOfPhase = 1020;

const plat::DialogTemplate& EnterRTemplate();
const plat::DialogTemplate& EnterCTemplate();
const plat::DialogTemplate& EnterRLTemplate();
const plat::DialogTemplate& EnterRCTemplate();
const plat::DialogTemplate& EnterRLCTemplate();
const plat::DialogTemplate& EnterVRTemplate();
const plat::DialogTemplate& EnterVLTemplate();
const plat::DialogTemplate& EnterAmpTemplate();
const plat::DialogTemplate& EnterDRTemplate();
const plat::DialogTemplate& MonitorNodeTemplate();

}  // namespace kv
