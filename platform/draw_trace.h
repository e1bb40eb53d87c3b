// Tests: the lines a device context draws on a screen target, as paths of points.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace plat {

// LineTo calls that carry on from one another form one path, and so does each Polyline.
struct TracedPath {
  std::vector<Point> points;
  int32_t width;  // of the pen
};

// While a list is given, every line drawn on a screen target adds its path to it.
void TracePaths(std::vector<TracedPath>* list);

}  // namespace plat
