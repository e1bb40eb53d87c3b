/*
 * Turns two range codes and a plot width into the frequencies and pixel columns of a response
 * axis. The codes are clamped and looked up first, then one running pixel position yields both the
 * column and, on a log axis, the frequency. Callers test valid before using the points.
 */
#include "room/fem/room_frequency_grid.h"

#include <algorithm>
#include <cmath>

namespace kv {
namespace {

constexpr double kRoomGridStartHz[10] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
constexpr double kRoomGridStopHz[8] = {200, 500, 1000, 2000, 5000, 10000, 20000, 50000};
constexpr double kRoomWedgeGridStopHz[8] = {500,   1000,  2000,  5000,
                                            10000, 20000, 50000, 100000};

}  // namespace

double RoomRangeStartHz(int32_t code, RoomRangeTable table) {
  // Wedge shares the start table but stops at its eighth entry, so code 9 gives 200 Hz there and
  // 1000 Hz for Brick.
  const int32_t last = table == RoomRangeTable::Wedge ? 7 : 9;
  return kRoomGridStartHz[size_t(std::clamp(code, 0, last))];
}

double RoomRangeStopHz(int32_t code, RoomRangeTable table) {
  const size_t row = size_t(std::clamp(code, 0, 7));
  return table == RoomRangeTable::Wedge ? kRoomWedgeGridStopHz[row] : kRoomGridStopHz[row];
}

RoomFrequencyGrid BuildRoomFrequencyGrid(int32_t startCode, int32_t stopCode, bool logScale,
                                         int32_t width, RoomRangeTable table) {
  RoomFrequencyGrid g;
  g.start = RoomRangeStartHz(startCode, table);
  g.stop = RoomRangeStopHz(stopCode, table);
  g.log = logScale;
  // Start code 9 with Brick stop code 0 is 1000 Hz against 200 Hz, and the grid goes back with
  // valid still false.
  if (!(g.start < g.stop)) return g;
  g.valid = true;
  // The width must exceed 80, since the log branch divides by a. At 830 the span is 750 and the
  // step 1, so the columns run from 61 to 810.
  const double span = double(width - 80);
  g.a = span / std::log10(g.stop / g.start);
  g.b = kRoomPlotLeft - g.a * std::log10(g.start);
  const float step = float(span / kRoomGridPoints);
  float s = float(kRoomPlotLeft);
  for (int32_t i = 0; i < kRoomGridPoints; ++i) {
    s += step;
    g.frequency[size_t(i)] =
        logScale ? float(std::pow(10.0, (double(s) - g.b) / g.a))
                 : float((g.stop - g.start) * double(i + 1) / kRoomGridPoints);
    g.column[size_t(i)] = int32_t(s);
  }
  return g;
}

}  // namespace kv
