#include "room/fem/room_element_size.h"

#include "records/record_text.h"

namespace kv {

float RoomElementSize[3] = {0.0f, 0.0f, 0.0f};

void ParseRoomElementSize(const char* x, const char* y, const char* z, size_t fieldBytes) {
  RoomElementSize[0] = float(ParseFieldNumber(x, fieldBytes));
  RoomElementSize[1] = float(ParseFieldNumber(y, fieldBytes));
  RoomElementSize[2] = float(ParseFieldNumber(z, fieldBytes));
}

}  // namespace kv
