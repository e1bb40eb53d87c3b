// The template of the page "AmplitudeModel" (tab "Amplitude Model" of the
// driver editor container): the manual model's slopes, dip/peak sections,
// diffraction and level shift on the left, the enclosure take-over with its
// diffraction and splice options on the right. 467 x 125 dialog units.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

enum AmplitudeModelControl : int32_t {
  kAmpDipFrequency = 4500,        // "Freq:" of the selected section
  kAmpDipList = 4501,             // the fifty section frequencies
  kAmpNarrow = 4510,              // ">> Narrow <<"
  kAmpWide = 4511,                // "<< Wide >>"
  kAmpPeak = 4512,                // "Peak"
  kAmpDip = 4513,                 // "Dip"
  kAmpGetSplZin = 4520,           // "Get SPL+Zin"
  kAmpIncludeDiffraction = 4522,  // check box
  kAmpSplice = 4523,              // check box
  kAmpSpliceFrequency = 4524,
  kAmpSpliceLevel = 4525,
  kAmpCalculate = 4526,  // "Calculate (1)+(2)+(3) SPL+Phase"
  kAmpMinusDiffraction = 4132,
  kAmpPlusDiffraction = 4133,
  kAmpHighPassOrder = 5002,
  kAmpLowPassOrder = 5003,
  kAmpHighPassCorner = 5006,
  kAmpLowPassCorner = 5007,
  kAmpLevelShift = 5032,
  kAmpAddLevel = 5033,  // "Add dBs To Current SPL"
};

const plat::DialogTemplate& AmplitudeModelTemplate();

}  // namespace kv
