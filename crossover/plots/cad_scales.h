// The plot scale settings and the one shared scale dialog "CAD_Scales": the scale texts (kept in
// the working design's plot-scale texts, saved with driver and project files), the time-domain
// test signal, the phase-difference drivers and the THD scale. Each text is checked whole against
// its kind's range (records/plot_scale_texts.h) when its edit is left and again on Done, which
// stores nothing while one is refused and corrects an SPL resolution below 1 dB; the resistor,
// the test signal and the THD scale change at once, so Cancel keeps them.
#pragma once

#include <cstdint>

#include "crossover/plots/plot_mapping.h"
#include "platform/window.h"

namespace kv {

// Rows of the working design's plot-scale texts that the dialog edits.
enum CadScaleText : int32_t {
  kScaleSplCentre = 0,        // dB at grid row 7, "90"
  kScaleSplResolution = 1,    // dB per division, "5"; also kept in the preferences
  kScaleImpulseDuration = 2,  // ms, "1.0"
  kScaleImpedance = 3,        // ohm per division, "10"
  kScaleTimeFactor = 5,       // "Time Scale Factor [1 - 10]", "2"
  kScaleGroupDelay = 6,       // ms per division, "1"
  kScalePower = 7,            // Watt per division, "1"
  kScalePhaseDriverA = 9,     // "1"
  kScalePhaseDriverB = 10,    // "2"
  kScaleVoutVin = 11,         // "Vout/Vin per division [%]", "50"
};

// The text of a row (11 bytes, NUL-terminated); the value a plot draws it with: the text's when
// it is a number inside its row's range, else the row's start-up value; and that value's whole
// part, which the axis labels read.
char* ScaleText(CadScaleText row);
double ScaleNumber(CadScaleText row);
long ScaleWhole(CadScaleText row);
// The numbers the crossover plots map with, read from the texts now.
CadScaleValues CurrentCadScaleValues();

// The time-domain test signal: exactly one flag is 1.
struct TimeTestSignalRecord {
  int32_t square = 1;
  int32_t impulse = 0;
  int32_t step = 0;
};
extern TimeTestSignalRecord TimeTestSignal;
// The system optimizer's phase difference Phase(Dr1) - Phase(Dr2), set on Done.
extern int32_t PhaseDifferenceDrivers[2];
// The THD scale index 0..3 ("0 - 100 %" .. "0 - 0.1 %"), kept in the preferences record.
int32_t DistortionScaleIndex();
void SetDistortionScaleIndex(int32_t index);  // limited to 0..3

// Test signal, phase-difference drivers back to their start-up values.
void ResetCadScaleSettings();

// The dialog procedure and the modal run, owned by `owner`; the result is 1 after Done, 2 after
// Cancel.
plat::LResult CadScalesProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                            plat::LParam lParam);
intptr_t RunCadScales(plat::Hwnd owner);

}  // namespace kv
