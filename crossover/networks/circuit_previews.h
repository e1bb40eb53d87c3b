// The circuit previews beside the two selectors of the built-in networks: the template the
// current selection would load, read raw from the start-up folder on every paint and drawn with
// its wires, element symbols and component labels (no values). They change nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// The template a selection shows; nullptr: the notice "Option NOT Implemented".
const char* CrossoverPreviewTemplateName(int32_t alignment, int32_t configuration);
const char* FilterPreviewTemplateName(int32_t alignment, int32_t type);

// The component labels of a template image (crossover: 83,056 bytes; filter: 82,976), in
// drawing order: "R0", "L1", ... at pin 1 plus the offset of the type's label table.
struct PreviewLabel {
  std::string text;
  int32_t x;
  int32_t y;
};
std::vector<PreviewLabel> CrossoverPreviewLabels(const uint8_t* image);
std::vector<PreviewLabel> FilterPreviewLabels(const uint8_t* image);

// Draw the template of the current selection into a client area of width x height (shrunk to
// fit it, keeping its aspect, when it is larger; at its own coordinates when not): 0 after
// drawing it or the notice, 1 when the file cannot be read (after "ERROR Reading File 2",
// crossover, or "ERROR Reading File", filter; information icon, owner the frame).
int32_t PaintCrossoverPreview(plat::Dc& dc, int32_t width, int32_t height);
int32_t DrawFilterCircuitPreview(plat::Dc& dc, int32_t width, int32_t height);

// The painters of the "Crossover Circuit Preview" and "Filter Circuit Preview" windows.
void PaintCrossoverPreviewWindow(plat::Hwnd window, plat::Dc& dc);
void PaintFilterPreviewWindow(plat::Hwnd window, plat::Dc& dc);

}  // namespace kv
