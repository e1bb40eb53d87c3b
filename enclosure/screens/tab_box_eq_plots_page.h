// Page "TAB_BOX_EQ_Plots" (tab "Equalizer" of the enclosure container): a simple equalizer
// circuit loaded into the working schematic with its filter element set up in
// "Enter_EQ_Fcomp", any of its component values scaled from 1 % to 1000 % by the slider while
// the plots follow, and the circuit either included in every enclosure simulation or plotted
// alone as the EQ curve.
#pragma once

#include <cstdint>
#include <string>

#include "records/circuit_image.h"

#include "platform/window.h"

namespace kv {

// The tweak of the chosen row: percentage 1..1000 (100 at every choice), the text it starts
// from ("%f" of the value, or a driver row's label), the value last written.
extern int32_t EqTweakPercent;
extern char EqTweakBaseText[32];
extern float EqTweakValue;

plat::LResult TAB_BOX_EQ_Plots(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                               plat::LParam lParam);

// The check "Load Simple EQ" adds to the circuit reader's: the filter type (parameter 3) and
// the configuration (parameter 4) of the element "Enter_EQ_Fcomp" edits must be rows of its
// lists (0..7 and 0..9, whole numbers); else the refusal naming the code, e.g. "Element 2
// Configuration -1 Out Of Range (0-9)".
std::string SimpleEqCodesFault(const CircuitImage& image);

// "Enter_EQ_Fcomp" on element EditedElementIndex: filter configuration and type, frequency,
// gain, shelving gain and Q. Ends with 1 after an accepted "Done", 2 on cancel.
plat::LResult EnterEqFcompProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                               plat::LParam lParam);

}  // namespace kv
