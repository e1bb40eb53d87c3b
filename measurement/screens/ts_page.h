// The Thiele-Small page "TAB_MLS_TS" (tab "T/S" of the measurement
// container): three captured impedance curves (free air, test box or added
// mass, filled box), the free-air analysis with the voice-coil start values,
// the motional branch's circuit, the optional fits of the voice-coil models,
// the box methods, and the readouts of every result it writes into the
// current driver record.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

plat::LResult TAB_MLS_TS(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                         plat::LParam lParam);

// The highest frequency the fits compare: by the MLS page's rate index
// (5000 .. 90000 Hz) or by the sweep page's (19000, 20000, 40000 Hz),
// whichever acquisition page opened last.
double TsDataLimit();

// The refusal of a test box that gives no compliance.
constexpr char kTsVasNotPositiveText[] =
    "Unable to Calculate Vas: the box curve gives Vas <= 0\n"
    "Please check the test volume and the Modified Impedance Curve";
// The refusal of a test mass that gives no moving mass.
constexpr char kTsMmsNotPositiveText[] =
    "Unable to Calculate Mms: the test mass gives Mms <= 0\n"
    "Please check the test mass and the Modified Impedance Curve";

}  // namespace kv
