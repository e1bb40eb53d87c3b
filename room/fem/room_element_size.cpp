/*
 * Turns three fixed-width size fields into the shared metre array and, as a separate step, words
 * the refusal of a size out of range; parsing refuses nothing itself, so a caller that must keep
 * bad sizes out runs the check first.
 */
#include "room/fem/room_element_size.h"

#include <string>

#include "records/record_text.h"

namespace kv {

float RoomElementSize[3] = {0.0f, 0.0f, 0.0f};

void ParseRoomElementSize(const char* x, const char* y, const char* z, size_t fieldBytes) {
  RoomElementSize[0] = float(ParseFieldNumber(x, fieldBytes));
  RoomElementSize[1] = float(ParseFieldNumber(y, fieldBytes));
  RoomElementSize[2] = float(ParseFieldNumber(z, fieldBytes));
}

std::string RoomSizeTextProblem(std::string_view what, std::string_view text) {
  // A string_view need not end in a null, and ValueTextFault is given C strings, hence the copies.
  const std::string name(what), t(text);
  return ValueTextFault(name.c_str(), t.c_str(), kRoomSizeMin, kRoomSizeMax, "m");
}

std::string RoomSizeFieldsProblem(std::string_view what, const char* x, const char* y,
                                  const char* z, size_t fieldBytes) {
  const char* fields[3] = {x, y, z};
  constexpr const char* kAxes[3] = {" X", " Y", " Z"};
  // With both Y and Z out of range, only the Y message comes back.
  for (int k = 0; k < 3; ++k) {
    std::string p =
        RoomSizeTextProblem(std::string(what) + kAxes[k], FieldText(fields[k], fieldBytes));
    if (!p.empty()) return p;
  }
  return {};
}

}  // namespace kv
