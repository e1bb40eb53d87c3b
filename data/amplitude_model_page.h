// Page "AmplitudeModel" (tab "Amplitude Model" of the driver editor container):
// edits the amplitude model texts and dip/peak sections of the current driver
// record; "Calculate" builds the synthetic SPL, the diffraction buttons and
// "Add dBs To Current SPL" correct the stored SPL, and "Get SPL+Zin" takes the
// last enclosure simulation's SPL and impedance, optionally spliced with the
// measured SPL. Results go to the record's curves and the driver plot.
#pragma once

#include "platform/window.h"

namespace kv {

// The dialog procedure; it reacts to the control id alone, whatever the notification.
plat::LResult AmplitudeModel(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                             plat::LParam lParam);

// "Get SPL+Zin" on the current driver record (the page's button). Returns 0
// when the curves were written, 1 when the user stopped at the range question
// or no diffraction curve was there to include.
int32_t GetEnclosureSplAndImpedance(plat::Hwnd page);

}  // namespace kv
