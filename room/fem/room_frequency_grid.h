// The frequency axis of the two room models' response plots and sweeps: the start and stop of
// the room range codes, and the 750 frequencies with their pixel columns on a plot of a given
// width, on a logarithmic or a linear axis.
#pragma once

#include <array>
#include <cstdint>

namespace kv {

constexpr int32_t kRoomGridPoints = 750;
constexpr int32_t kRoomPlotLeft = 60;  // x of the axis' start; the axis ends at W - 20

// The range tables of the two models' plots, read through the same two codes. Brick model:
// start 1 .. 1000 Hz for codes 0..9, stop 200 .. 50,000 Hz for codes 0..7. Wedge model: start
// 1 .. 200 Hz for codes 0..7, stop 500 .. 100,000 Hz for codes 0..7. A code outside its table
// reads as the nearest one.
enum class RoomRangeTable : int32_t { Brick, Wedge };
double RoomRangeStartHz(int32_t code, RoomRangeTable table = RoomRangeTable::Brick);
double RoomRangeStopHz(int32_t code, RoomRangeTable table = RoomRangeTable::Brick);

struct RoomFrequencyGrid {
  double start = 0.0;  // Hz
  double stop = 0.0;
  bool log = true;
  bool valid = false;  // false when the start is not below the stop: nothing below is set
  // Log axis: x = a log10(f) + b.
  double a = 0.0;
  double b = 0.0;
  std::array<float, kRoomGridPoints> frequency{};
  std::array<int32_t, kRoomGridPoints> column{};
};

// The axis of a plot `width` pixels wide: a running position s (single precision) from 60,
// advanced by (W - 80) / 750 before each point; point i at 10^((s - b) / a) on a log axis,
// (stop - start)(i + 1) / 750 on a linear one; its column the whole part of s.
RoomFrequencyGrid BuildRoomFrequencyGrid(int32_t startCode, int32_t stopCode, bool logScale,
                                         int32_t width,
                                         RoomRangeTable table = RoomRangeTable::Brick);

constexpr char kRoomRangeOrderText[] = "Start Frequency Must Be Below Stop Frequency";

}  // namespace kv
