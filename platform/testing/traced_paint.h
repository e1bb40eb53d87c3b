// Tests: what a window's next paint draws, traced as it happens.
#pragma once

#include <vector>

#include "platform/draw.h"
#include "platform/draw_trace.h"
#include "platform/window.h"

namespace plat::uitest {

// The lines, filled shapes and texts of one paint.
struct TracedPaint {
  std::vector<TracedPath> paths;
  std::vector<TracedShape> shapes;
  std::vector<Dc::TracedText> texts;
};

// Invalidates the window and paints it at once, tracing what the paint draws.
inline TracedPaint TraceRepaint(Hwnd window) {
  TracedPaint p;
  TracePaths(&p.paths);
  TraceShapes(&p.shapes);
  Dc::TraceTexts(&p.texts);
  InvalidateWindow(window);
  UpdateWindow(window);
  TracePaths(nullptr);
  TraceShapes(nullptr);
  Dc::TraceTexts(nullptr);
  return p;
}

}  // namespace plat::uitest
