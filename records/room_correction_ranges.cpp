/*
 * Checks room correction values against one table of limits, whether typed as text or held in a
 * record: a record's floats are printed and sent through the same text check, so both routes
 * refuse in the same words.
 */
#include "records/room_correction_ranges.h"

#include <cstdio>
#include <utility>

#include "records/record_text.h"

namespace kv {

namespace {

struct RoomRange {
  const char* name;
  double low;
  double high;
  const char* unit;
};
// The RoomValue number is the index, so rows must keep the enumerators' order. From and To occur
// twice with different limits: a tail accepts 0 Hz, the target starts at 1 Hz.
constexpr RoomRange kRoomRanges[] = {
    {"To", 0.0, 1e6, "Hz"},             {"From", 0.0, 1e6, "Hz"},
    {"Slope", -200.0, 200.0, "dB"},     {"Delay", -1000.0, 1000.0, "ms"},
    {"From", 1.0, 98686.91, "Hz"},      {"To", 1.0, 98686.91, "Hz"},
    {"Roll-off", -200.0, 200.0, "dB"},
};

}  // namespace

std::string RoomValueTextFault(RoomValue which, const std::string& text, double* value) {
  const RoomRange& r = kRoomRanges[static_cast<int32_t>(which)];
  return ValueTextFault(r.name, text.c_str(), r.low, r.high, r.unit, value);
}

std::string RoomCorrectionValuesFault(const RoomCorrectionRecord& r) {
  const auto fault = [](RoomValue which, float v) {
    char text[32];
    // Nine significant digits identify a float exactly: 98686.9140625, one step above the limit,
    // prints as 98686.9141 and is refused, where %g would give 98686.9 and pass.
    std::snprintf(text, sizeof text, "%.9g", double(v));
    return RoomValueTextFault(which, text);
  };
  for (const RoomChannelTails& t : r.tails)
    for (const auto& [which, v] : {std::pair{RoomValue::TailTo, t.highPassHz},
                                   std::pair{RoomValue::Slope, t.highPassSlope},
                                   std::pair{RoomValue::TailFrom, t.lowPassHz},
                                   std::pair{RoomValue::Slope, t.lowPassSlope}})
      if (std::string f = fault(which, v); !f.empty()) return f;
  // Reached only when the tails of every channel pass, since the first fault found is returned
  // alone.
  for (const auto& [which, v] : {std::pair{RoomValue::Delay, r.delayMs[0]},
                                 std::pair{RoomValue::Delay, r.delayMs[1]},
                                 std::pair{RoomValue::TargetFrom, r.rollOffFromHz},
                                 std::pair{RoomValue::TargetTo, r.rollOffToHz},
                                 std::pair{RoomValue::RollOff, r.rollOffDbPerDecade}})
    if (std::string f = fault(which, v); !f.empty()) return f;
  return {};
}

}  // namespace kv
