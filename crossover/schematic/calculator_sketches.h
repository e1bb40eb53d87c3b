// The fixed drawings of the network calculators: the circuit each one dimensions, with the
// parts it finds marked "=?", drawn with the schematic's own symbols, and the response shape of
// the amplitude-peak equaliser. Each painter draws into the window it is given (the sketch
// frame of its dialog), background first, and does not depend on the inputs or the results.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// Background of every sketch.
constexpr plat::Colour kSketchFill = plat::Rgb(142, 185, 210);

// Each returns 0; a null or destroyed window draws nothing.
int32_t DrawLPadSketch(plat::Hwnd control);
int32_t DrawZobelSketch(plat::Hwnd control);
int32_t DrawNotchSketch(plat::Hwnd control);
int32_t DrawBumpCurveSketch(plat::Hwnd control);
int32_t DrawBumpCircuitSketch(plat::Hwnd control);
int32_t DrawLatticeSketch(plat::Hwnd control);

// A drawing frame laid over the static `id` of `dialog` (which keeps its place in the
// template): a child window that `painter` draws on every paint. Null when the static is
// missing.
using FramePainter = int32_t (*)(plat::Hwnd frame);
plat::Hwnd MakeSketchFrame(plat::Hwnd dialog, int32_t id, FramePainter painter);
// The same frame of window class `className`, which erases with `background` before each paint.
plat::Hwnd MakePaintedFrame(plat::Hwnd dialog, int32_t id, const char* className,
                            plat::Colour background, FramePainter painter);

}  // namespace kv
