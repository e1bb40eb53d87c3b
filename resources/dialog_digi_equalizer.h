// "DigiEqualizer", the digital equalizer screen: the stream controls of the digital filter
// screen (ids kDsp... of dialog_digi_filter.h) and, per driver 1..5, the high-pass and low-pass
// tails of its minimum-phase response, its delay, offset and output link, its "Dr n" switch and
// "Driver n" plot button; the curve choice, "Plot System", "Clear" and "Export EQ Curve". The
// fifth driver row, "2x5-way" and "T = 0" are shown disabled.
#pragma once

#include <cstdint>

#include "platform/dialog.h"
#include "resources/dialog_digi_filter.h"

namespace kv {

constexpr int32_t kDeTailFields =
    4;  // high-pass corner, high-pass slope, low-pass corner, low-pass slope
constexpr int32_t kDeTail1 = 10180;        // driver d (0..4), field f: kDeTail1 + 4 d + f
constexpr int32_t kDeDriverPlot1 = 10200;  // "Driver 1" .. "Driver 5"
constexpr int32_t kDeSysSpl = 10207;
constexpr int32_t kDeSysPhase = 10208;
constexpr int32_t kDeSysEq = 10209;
constexpr int32_t kDeExport = 10306;
constexpr int32_t kDeTimeZero = 119;     // "T = 0"
constexpr int32_t kDeFifthOffset = 109;  // offset label of driver 5

const plat::DialogTemplate& DigiEqualizerTemplate();

}  // namespace kv
