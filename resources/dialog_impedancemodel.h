// The template of the page "ImpedanceModel" (tab "Impedance Model" of the
// driver editor container): the parameters of the three voice-coil models,
// the model chooser, the enclosure type list, "Plot", "Print" and "Copy",
// and the places of the two circuit pictures. 468 x 125 dialog units.
#pragma once

#include <cstdint>

#include "platform/dialog.h"
#include "platform/types.h"

namespace kv {

enum ImpedanceModelControl : int32_t {
  kImpPlot = 1,             // "Plot" (also Return)
  kImpPreviewFrame = 4200,  // picture of the expanded L-R model
  kImpLeText = 4201,        // 4201..4211: the expanded L-R texts
  kImpR5Text = 4211,
  kImpCurvesFrame = 4212,  // pictures of the motor and semi-inductance models
  kImpKrText = 4213,       // 4213..4216: the motor model texts
  kImpXiText = 4216,
  kImpLrRadio = 4218,     // "Expanded L-R Model"
  kImpMotorRadio = 4219,  // "Motor Impedance Model"
  kImpPrint = 4220,
  kImpSemiRadio = 4221,  // "Semi-Inductance Model"
  kImpCopy = 4222,
  kImpLeValue = 4223,   // "Le[mH]"
  kImpLebValue = 4224,  // "Leb[mH]"
  kImpKeValue = 4225,   // "Ke[sH]"
  kImpRssValue = 4226,  // "Rss[ohm]"
  kImpTypeList = 4300,
};

// Where the page puts its two picture windows, in dialog units.
inline constexpr plat::Rect kImpPreviewFrameUnits{278, 2, 465, 60};
inline constexpr plat::Rect kImpCurvesFrameUnits{278, 63, 465, 121};

const plat::DialogTemplate& ImpedanceModelTemplate();

}  // namespace kv
