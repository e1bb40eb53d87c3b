// The controls of the "System-Wide Preferences" window ("Child_21"), which the
// window creates itself (no dialog frame): ids, list rows and the control
// table in client pixels. The colour-scheme ids are in dialog_pen_colours.h.
#pragma once

#include <cstdint>
#include <span>

#include "platform/dialog.h"

namespace kv {

constexpr int32_t kIdSystemStartList = 10001;
constexpr int32_t kIdSystemStopList = 10002;
constexpr int32_t kIdBoxStartList = 10003;
constexpr int32_t kIdBoxStopList = 10004;
constexpr int32_t kIdInvertDataChannel = 10023;
constexpr int32_t kIdInvertReferenceChannel = 10024;
constexpr int32_t kIdKvControlsMixer = 10025;
constexpr int32_t kIdSpeedOfSoundEdit = 10026;
constexpr int32_t kIdYouControlMixer = 10027;
constexpr int32_t kIdOutputDelayEdit = 10028;
constexpr int32_t kIdInputDeviceList = 10029;
constexpr int32_t kIdOutputDeviceList = 10030;
constexpr int32_t kIdNonLinearStartList = 10031;
constexpr int32_t kIdNonLinearStopList = 10032;
constexpr int32_t kIdShowEssPlots = 10033;
constexpr int32_t kIdShowThdPlots = 10034;
constexpr int32_t kIdNonLinearScaleList = 10035;
constexpr int32_t kIdShowCadNodes = 10042;
constexpr int32_t kIdCycleColour = 10043;
constexpr int32_t kIdAutomaticNodeNumbering = 10044;
constexpr int32_t kIdAutomaticMultiplot = 10045;
constexpr int32_t kIdFemStartList = 10047;
constexpr int32_t kIdFemStopList = 10048;
constexpr int32_t kIdFemNodeLimitEdit = 10049;
constexpr int32_t kIdSixteenBitCard = 10050;
constexpr int32_t kIdTwentyFourBitCard = 10051;
constexpr int32_t kIdCalibrationEdit = 10052;
constexpr int32_t kIdUseAsTransferFunction = 10053;
constexpr int32_t kIdSwapCardInputs = 10054;
constexpr int32_t kIdCadCompareLabels = 10055;
constexpr int32_t kFirstPreferencesId = 10001;
constexpr int32_t kLastPreferencesId = 10055;

// Rows of the frequency lists: start codes 0..7, stop codes 0..7, FEM stop
// codes 0..7; and of the non-linear screen's scale list.
inline constexpr const char* kStartRows[8] = {"1.0 Hz",  "2.0 Hz",  "5.0 Hz",   "10.0 Hz",
                                              "20.0 Hz", "50.0 Hz", "100.0 Hz", "200.0 Hz"};
inline constexpr const char* kStopRows[8] = {"500.0 Hz",   "1000.0 Hz",  "2000.0 Hz",
                                             "5000.0 Hz",  "10000.0 Hz", "20000.0 Hz",
                                             "50000.0 Hz", "100000.0 Hz"};
inline constexpr const char* kFemStopRows[8] = {"200.0 Hz",   "500.0 Hz",  "1000.0 Hz",
                                                "2000.0 Hz",  "5000.0 Hz", "10000.0 Hz",
                                                "20000.0 Hz", "50000.0 Hz"};
inline constexpr const char* kNonLinearScaleRows[4] = {"0 - 100 %", "0 - 10 %", "0 - 1 %",
                                                       "0 - 0.1 %"};

// Every control of the window in client pixels, in creation order; edits and
// lists get their contents from the window.
std::span<const plat::ControlDef> PreferencesControls();

}  // namespace kv
