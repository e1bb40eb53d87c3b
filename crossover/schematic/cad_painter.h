// The schematic window's painters: the whole schematic (white background, dot grid, wires,
// symbols in the element-state pens), the selection, the paste preview, and the element and
// node numbers. Every position drawn is the schematic coordinate minus CadScrollOffsets; the
// client size is the schematic window's ChildClientSize entry.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/types.h"

namespace kv {

// Pens of the schematic.
constexpr plat::Colour kCadWireColour = plat::Rgb(0, 0, 192);
constexpr plat::Pen kCadWirePen = plat::SolidPen(1, kCadWireColour);
constexpr plat::Pen kCadElementPen = plat::SolidPen(1, plat::Rgb(0, 0, 0));
constexpr plat::Pen kCadSelectionPen = plat::SolidPen(1, plat::Rgb(0, 128, 0));
constexpr plat::Pen kCadLastEditedPen = plat::SolidPen(2, plat::Rgb(0, 164, 0));
constexpr plat::Pen kCadShortPen = plat::SolidPen(2, plat::Rgb(0, 0, 192));
constexpr plat::Pen kCadOpenPen = plat::SolidPen(2, plat::Rgb(255, 0, 255));
constexpr plat::Pen kCadHighlightPen = plat::SolidPen(2, plat::Rgb(192, 0, 0));
constexpr plat::Colour kCadGridDotColour = plat::Rgb(112, 112, 112);
constexpr plat::Colour kCadElementNumberColour = plat::Rgb(0, 96, 0);
constexpr plat::Colour kCadNodeNumberColour = plat::Rgb(128, 0, 0);

// The pen an element is drawn with in the schematic, by type, flags, state and whether it is
// the last edited element.
plat::Pen CadElementPen(int32_t element);

// Each returns 0 and draws into `dc`.
int32_t PaintCadSchematic(plat::Dc& dc);
// How many times PaintCadSchematic has drawn the schematic afresh: a drawing laid over its
// picture (the value list's green symbols) tells by it whether it was wiped since.
int32_t CadSchematicPaintCount();
int32_t PaintCadSelection(plat::Dc& dc);
int32_t DrawSelectionCurrentPen(plat::Dc& dc);  // pen and raster operation already set
int32_t DrawPastePreview(plat::Dc& dc);         // the records past the counts, current pen
int32_t DrawElementNumbers(plat::Dc& dc);       // only with "Schem Nodes" on
int32_t PaintCadNodeNumbers(plat::Dc& dc);      // only with "Schem Nodes" on

// The schematic window drawn over at once through its device context: the schematic, the value
// labels (which count CadComponentCount) and the node numbers. Nothing while it is closed.
void RepaintCadSchematicWindow();

// Offsets from pin 1 of an element's running number, and of each pin's node number from that
// pin; false when the type has none.
bool ElementNumberOffset(int32_t type, plat::Point* offset);
bool NodeNumberOffset(int32_t type, int32_t pin, plat::Point* offset);

}  // namespace kv
