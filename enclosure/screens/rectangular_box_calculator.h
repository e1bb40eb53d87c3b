// Dialog "RectangularBoxCalculator" (caption "Rectangular Enclosure Dimensions"): turns the
// current driver's net box volume into a buildable cabinet around the baffle outline, with the
// front, side and top views at 3 pixels per cm, the cut list of panels and braces and the
// cut-out positions. Its settings are the working texts that the driver file keeps; the
// internal depth it finds becomes the enclosure depth of the first project record.
#pragma once

#include <cstdint>

#include "enclosure/screens/rectangular_box_layout.h"
#include "platform/window.h"

namespace kv {

// The settings texts, in order, of the working design's nine texts.
enum RectangularBoxSetting : int32_t {
  kBoxBraceXText = 0,
  kBoxBraceYText,
  kBoxWallText,
  kBoxDriverVolumeText,
  kBoxCutoutText,
  kBoxPort1XText,
  kBoxPort1YText,
  kBoxPort2XText,
  kBoxPort2YText,
};

// The calculator's inputs as they are stored (record texts, settings, configuration).
RectangularBoxInputs ReadRectangularBoxInputs();

// Runs the dialog modally; returns 0.
int32_t OpenRectangularBoxCalculator(plat::Hwnd owner);

// The dialog procedure.
plat::LResult RectangularBoxCalculator(plat::Hwnd dialog, plat::Message message,
                                       plat::WParam wParam, plat::LParam lParam);

// Computes the cabinet from the stored inputs and draws it into the picture window; 1 when it
// stopped on a size error, 0 otherwise. It raises no message and writes nothing.
int32_t ComputeRectangularBox(plat::Hwnd picture);

}  // namespace kv
