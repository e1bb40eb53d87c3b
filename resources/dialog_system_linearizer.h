// "System_Linearizer", the system phase linearizer screen: the plot of the ways' sum, the six
// groups of crossover sections ("Enclosure", "Woofer", "Upper Bass", "Midrange", "Tweeter",
// "Super Tweteer") with their type and slope lists, corners, way delays and "In Phase" boxes,
// and the monitor's row: rate, source, flags, volume, buttons and meters.
// "System_Linearizer_HBT", the advanced screen: the same plot and way groups (each way with its
// gain), "Notch/Peak" in place of "Enclosure", the minimum-phase tails, the numbered design steps
// and the same monitor.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

constexpr int32_t kSlDone = 2;
constexpr int32_t kSlVolumeText = 108;
constexpr int32_t kSlStart = 2150;  // "Start Monitor"
constexpr int32_t kSlStop = 2151;   // "Stop Monitor"
constexpr int32_t kSlShowEq = 4500;
constexpr int32_t kSlAllOff = 4501;
constexpr int32_t kSlBypass = 4502;
// Section controls: type list, slope list, corner edit. "Enclosure" 4600..4602 and "Woofer"
// 4603..4605, then per way group (4610, 4620, 4630) its high-pass at +0 and low-pass at +3;
// "Super Tweteer" 4640..4642.
constexpr int32_t kSlEnclosureType = 4600;
constexpr int32_t kSlWooferType = 4603;
constexpr int32_t kSlWooferDelay = 4606;
constexpr int32_t kSlWooferInPhase = 4607;
constexpr int32_t kSlUpperBassGroup = 4610;  // +6 delay, +7 "In Phase"
constexpr int32_t kSlMidrangeGroup = 4620;
constexpr int32_t kSlTweeterGroup = 4630;
constexpr int32_t kSlSuperTweeterType = 4640;
constexpr int32_t kSlSuperTweeterDelay = 4643;
constexpr int32_t kSlSuperTweeterInPhase = 4644;
constexpr int32_t kSlShowSystem = 4650;
constexpr int32_t kSlPlot = 10105;
constexpr int32_t kSlRate = 10120;
constexpr int32_t kSlReadWav = 10124;
constexpr int32_t kSlVolumeBar = 10125;
constexpr int32_t kSlInputMeter = 10128;
constexpr int32_t kSlOutputMeter = 10129;

const plat::DialogTemplate& SystemLinearizerTemplate();

// The advanced screen: the ids above but "Enclosure" (4600..4602 are the notch's edits here),
// "Show EQ" (4500 is step 2) and "All OFF" (4501 is "All Filters OFF").
constexpr int32_t kSlaNotchGain = 4600;
constexpr int32_t kSlaNotchQ = 4601;
constexpr int32_t kSlaNotchFo = 4602;
constexpr int32_t kSlaWooferGain = 4608;
constexpr int32_t kSlaUpperBassGain = 4618;
constexpr int32_t kSlaMidrangeGain = 4628;
constexpr int32_t kSlaTweeterGain = 4638;
constexpr int32_t kSlaSuperTweeterGain = 4645;
constexpr int32_t kSlaShowCrossover = 4500;  // "2. Show Crossover"
constexpr int32_t kSlaAllFiltersOff = 4501;
constexpr int32_t kSlaTailTo = 10180;  // then its slope, "From[Hz]" and its slope
constexpr int32_t kSlaHbtCorrections = 10200;  // "3. HBT Corrections"
constexpr int32_t kSlaPhaseEq = 10201;         // "4. System Phase EQ"

const plat::DialogTemplate& SystemLinearizerHbtTemplate();

}  // namespace kv
