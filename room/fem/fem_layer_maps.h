// The layer maps of the "FEM 3D Solid Model" window: a cut-away of the pressure field or of a
// room mode, the model drawn in full up to a chosen layer and only its back and left walls
// above it, so that the top of the chosen layer lies open. A map is drawn once into the
// window's picture; the next repaint draws the solid view over it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/draw.h"

namespace kv {

// The maps: 0 drawn; 1 refused after a warning owned by the solid-model window, nothing
// drawn: the pressure map needs `modelState` 2 ("[Pressure @[Hz] MUST Be Run First"), the
// mode map 1 ("[Calculate Room Modes] MUST Be Run First"); the layer of `pressureLayerText` or
// `modeLayerText` must lie within the resolution's layers (at most 9 element layers in
// enhanced resolution, 10 node layers in standard resolution). A mode the model does not have
// draws the backdrop alone.
int32_t DrawFemPressureLayerMap(plat::Dc& dc);
int32_t DrawFemModeLayerMap(plat::Dc& dc, int32_t mode);

// The layer a map's text names: the whole text one whole number (below 0, the walls alone);
// any other text names INT_MAX, beyond every layer, which the maps refuse.
int32_t FemMapLayerFromText(const char* text, size_t fieldBytes);

// "Show Layer....": the map drawn on a device context of the solid-model window while it is
// open (the mode map of SelectedFemMode); the window is not invalidated. The map's result, or
// 1 with the window closed.
int32_t ShowFemPressureLayerMap();
int32_t ShowFemModeLayerMap();

}  // namespace kv
