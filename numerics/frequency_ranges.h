#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace kv {

// The plots' frequency-range codes 0..7: where a range starts and where it stops.
inline constexpr std::array<double, 8> kRangeStartHz = {1, 2, 5, 10, 20, 50, 100, 200};
inline constexpr std::array<double, 8> kRangeStopHz = {500,   1000,  2000,  5000,
                                                       10000, 20000, 50000, 100000};

// Start and stop of a range code; a code outside 0..7 reads as the nearest one.
inline double RangeStartHz(int32_t code) {
  return kRangeStartHz[size_t(std::clamp(code, 0, 7))];
}
inline double RangeStopHz(int32_t code) {
  return kRangeStopHz[size_t(std::clamp(code, 0, 7))];
}

}  // namespace kv
