// The "FEM 3D Solid Model" window's two pictures of the brick model: the shape of one room mode
// or the pressure field of the last solve, as cubelets in the band colours at the nodes
// (standard resolution) or at 23 places on the visible faces of every element (enhanced
// resolution), over the shared backdrop.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// The mode the mode view shows: a column of `modeShapes`, set from the Modes page's list.
extern int32_t SelectedFemMode;

// The mode view of column `mode` of `modeShapes` (values x 36 on the bands). A column outside
// the model's modes (after a Clear, a smaller model, a list row "***") draws the backdrop
// alone. 0.
int32_t DrawFemSolidModelModes(plat::Dc& dc, int32_t mode);
// The pressure view of `nodeValues` (stored on the band scale). 0.
int32_t DrawFemSolidModelPressure(plat::Dc& dc);

// The window's paint: the element sizes read from the model, then the pressure view when
// `modelState` is 2, otherwise the mode view of SelectedFemMode.
void PaintFemSolidModel(plat::Hwnd window, plat::Dc& dc);

// The view `modelState` selects, drawn now into the window's picture through a device context
// of its own (as the solves and the Modes page do between repaints); nothing while the window
// is closed.
void DrawFemSolidModelNow();

}  // namespace kv
