// The 32 component symbols of the schematic and the two dispatchers that draw a type code's
// symbol. Each symbol is drawn with pin 1 at the (x, y) passed, in the caller's pen, brush and
// font; its pin marks sit on the pins of the element type table (circuit_image.h). A labelled
// symbol writes its text ("In", "+", "-", "T", "F"); a plain one writes none, so that it can be
// drawn and erased with XOR raster operations.
#pragma once

#include <cstdint>

#include "platform/draw.h"

namespace kv {

// Draw the symbol of type 1..32 with pin 1 at (x, y); any other code draws nothing. Return 0.
int32_t DrawCadSymbol(int32_t type, plat::Dc& dc, int32_t x, int32_t y);
int32_t DrawCadSymbolPlain(int32_t type, plat::Dc& dc, int32_t x, int32_t y);
// The labelled symbol at `scale` (1 is the size above) with pin 1 at (x, y): every stroke's
// offset from pin 1 scaled and rounded to a pixel, its texts and signs in `font`.
int32_t DrawCadSymbolScaled(int32_t type, plat::Dc& dc, int32_t x, int32_t y, double scale,
                            const plat::Font& font);
// The box the labelled symbol of a type covers (texts in the system font), relative to pin 1,
// right and bottom excluded: measured once by drawing each symbol. Empty for other codes.
plat::Rect CadSymbolBounds(int32_t type);

// The labelled painters by type, for the palette, the previews and the calculators' sketches.
int32_t DrawResistorV(plat::Dc& dc, int32_t x, int32_t y);             // 1
int32_t DrawResistorH(plat::Dc& dc, int32_t x, int32_t y);             // 2
int32_t DrawCapacitorV(plat::Dc& dc, int32_t x, int32_t y);            // 3
int32_t DrawCapacitorH(plat::Dc& dc, int32_t x, int32_t y);            // 4
int32_t DrawSeriesLRV(plat::Dc& dc, int32_t x, int32_t y);             // 5
int32_t DrawSeriesLRH(plat::Dc& dc, int32_t x, int32_t y);             // 6
int32_t DrawSeriesRCV(plat::Dc& dc, int32_t x, int32_t y);             // 7
int32_t DrawParallelRLH(plat::Dc& dc, int32_t x, int32_t y);           // 8
int32_t DrawSeriesLRCH(plat::Dc& dc, int32_t x, int32_t y);            // 9
int32_t DrawParallelRCH(plat::Dc& dc, int32_t x, int32_t y);           // 10
int32_t DrawSeriesLRCV(plat::Dc& dc, int32_t x, int32_t y);            // 11
int32_t DrawParallelRLCH(plat::Dc& dc, int32_t x, int32_t y);          // 12
int32_t DrawParallelRLCV(plat::Dc& dc, int32_t x, int32_t y);          // 13
int32_t DrawDriver(plat::Dc& dc, int32_t x, int32_t y);                // 14
int32_t DrawInputPort(plat::Dc& dc, int32_t x, int32_t y);             // 15
int32_t DrawVariableResistorH(plat::Dc& dc, int32_t x, int32_t y);     // 16
int32_t DrawMonitorNodeDot(plat::Dc& dc, int32_t x, int32_t y);        // 17
int32_t DrawGround(plat::Dc& dc, int32_t x, int32_t y);                // 18
int32_t DrawVariableInductorH(plat::Dc& dc, int32_t x, int32_t y);     // 19
int32_t DrawInvertingAmpRight(plat::Dc& dc, int32_t x, int32_t y);     // 20
int32_t DrawNonInvertingAmpRight(plat::Dc& dc, int32_t x, int32_t y);  // 21
int32_t DrawSeriesRCH(plat::Dc& dc, int32_t x, int32_t y);             // 22
int32_t DrawParallelRCV(plat::Dc& dc, int32_t x, int32_t y);           // 23
int32_t DrawParallelRLV(plat::Dc& dc, int32_t x, int32_t y);           // 24
int32_t DrawGroundLeft(plat::Dc& dc, int32_t x, int32_t y);            // 25
int32_t DrawGroundRight(plat::Dc& dc, int32_t x, int32_t y);           // 26
int32_t DrawDelayBlock(plat::Dc& dc, int32_t x, int32_t y);            // 27
int32_t DrawDifferentialAmp(plat::Dc& dc, int32_t x, int32_t y);       // 28
int32_t DrawFilterBlock(plat::Dc& dc, int32_t x, int32_t y);           // 29
int32_t DrawInvertingAmpLeft(plat::Dc& dc, int32_t x, int32_t y);      // 30
int32_t DrawNonInvertingAmpLeft(plat::Dc& dc, int32_t x, int32_t y);   // 31
int32_t DrawDifferentialAmpLeft(plat::Dc& dc, int32_t x, int32_t y);   // 32

// The output-terminal glyphs of the lattice sketch: "OUT" with a plus (A) or a minus (B),
// drawn relative to (a, b).
int32_t DrawFilterDiagramGlyphA(plat::Dc& dc, int32_t a, int32_t b);
int32_t DrawFilterDiagramGlyphB(plat::Dc& dc, int32_t a, int32_t b);

}  // namespace kv
