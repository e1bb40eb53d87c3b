// The checks of the numbers both room models take from their pages' edits and read back from
// their files: speaker delays, speaker and microphone nodes, absorption coefficients. Each
// reads the whole text (blanks around it aside) as one finite number inside its range through
// ValueTextFault, and names the field and the range when it refuses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/room_store.h"

namespace kv {

// A speaker's delay, ms: the longest path in the largest model (24 cells of 10 m) takes some
// 0.7 s at 344 m/s, so a second either way holds every delay that means something in a room.
constexpr double kSpeakerDelayLowestMs = -1000.0;
constexpr double kSpeakerDelayHighestMs = 1000.0;
// The highest node a speaker or the microphone may name: the last row of the node store. A
// speaker's text may carry a minus sign (the speaker in antiphase).
constexpr int32_t kRoomHighestNode = kRoomNodeCapacityMax - 1;
// An absorption coefficient: a fraction of the energy a wall takes, above zero so that every
// node keeps some damping.
constexpr double kAbsorptionLowest = 0.001;
constexpr double kAbsorptionHighest = 1.0;

// `slot` counts from 0; the name says "Speaker <slot + 1> Delay".
std::string SpeakerDelayTextFault(int32_t slot, const std::string& text, double* ms = nullptr);
// The same check of a delay the record holds (a file's, or one set by a program path).
std::string SpeakerDelayFault(int32_t slot, float ms);
// The first of the nine delays a record holds (speakers 1-9) that is refused, or empty.
template <size_t N>
std::string RoomSpeakerDelaysFault(const float (&ms)[N]) {
  static_assert(N >= 9);
  for (int32_t k = 0; k < 9; ++k)
    if (std::string problem = SpeakerDelayFault(k, ms[k]); !problem.empty()) return problem;
  return {};
}
// "*" (no speaker) or a whole number within -1349..1349: "Speaker <slot + 1> Node".
std::string SpeakerNodeTextFault(int32_t slot, const std::string& text);
// A whole number within 0..1349: "Mike Node".
std::string MikeNodeTextFault(const std::string& text, int32_t* node = nullptr);
// A coefficient within 0.001..1: "Absorption Coefficient".
std::string AbsorptionTextFault(const std::string& text, double* value = nullptr);

// The characters a layer edit holds (the FEM element, node, mode and pressure layers and the DEL
// node plane). A layer text read from a file holds no more, so its edit shows the whole text the
// views read.
constexpr int32_t kRoomLayerTextChars = 7;
// "" when `text` fits its layer edit, else "<what> <text> Longer Than 7 Characters".
std::string RoomLayerTextFault(std::string_view what, std::string_view text);

// The layer or plane a view's text names: the whole text (blanks around it aside) one whole
// number from 0 to 99, else -1, which every view refuses ("5x" and "x" name no layer).
int32_t RoomLayerNumber(std::string_view text);

}  // namespace kv
