// Tests: the lines a device context draws on a screen target, as paths of points.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/draw.h"
#include "platform/types.h"

namespace plat {

// LineTo calls that carry on from one another form one path, and so does each Polyline.
struct TracedPath {
  std::vector<Point> points;
  int32_t width;  // of the pen
  Colour colour = 0;  // of the pen
};

// While a list is given, every line drawn on a screen target adds its path to it.
void TracePaths(std::vector<TracedPath>* list);

// The filled shapes a device context draws, as their arguments: a rectangle's or an ellipse's
// two corners {left, top}, {right, bottom} as given (not normalised), a polygon's points.
enum class ShapeKind : int32_t { Rectangle, Polygon, Ellipse };
struct TracedShape {
  ShapeKind kind;
  std::vector<Point> points;
  Pen pen;
  Brush brush;
};

// While a list is given, every rectangle, polygon and ellipse drawn on a screen target adds
// itself to it.
void TraceShapes(std::vector<TracedShape>* list);

}  // namespace plat
