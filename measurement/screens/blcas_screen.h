// The BL/Cas screen "Non-linear Parameters Modeling / Extraction": the eight terms of the
// large-signal BL(x)/Cas(x) model on scroll bars, the tone-burst measurement through the sound
// card, the capture files, the system gain and the fit of the terms to the high-level record,
// and the simulations of one tone and of the sweep. Every command runs to its end inside the
// dialog procedure; the sound card reports through the dialog's window messages.
#pragma once

#include <cstdint>

#include "measurement/screens/blcas_plots.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kBlCasGeometryEntry = 48;
constexpr int32_t kBlCasScreenPixels = 842;  // width and height

// The generator's first frequency (text and value), shared with the sound-card instruments:
// the screen edits the text and parses it at "Start". Installed at start-up; without it the
// screen keeps a text of its own.
struct BlCasGeneratorF1 {
  char* text = nullptr;
  int32_t capacity = 0;
  float* value = nullptr;
};
extern BlCasGeneratorF1 (*BlCasGeneratorF1Hook)();

plat::LResult BlCasParametersDialog(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                    plat::LParam lParam);

// "Non-linear Parameters II": creates the dialog when it is not open, at its entry's place
// with its fixed size, and shows it; returns it.
plat::Hwnd OpenBlCasParameters();

// The open screen's plot window of `kind` (null when the screen is closed).
plat::Hwnd BlCasPlotWindow(BlCasPlotKind kind);
// The open screen's level meter window, drawn over the meter's static (null when closed).
plat::Hwnd BlCasMeterWindow();

}  // namespace kv
