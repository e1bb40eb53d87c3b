/*
 * Checks room model numbers held as text and answers with an empty string when they pass, else
 * with a message naming the field. Delay, node and absorption checks rest on ValueTextFault for
 * the range, and the node checks add a whole-number test. The layer helpers differ: one looks only
 * at text length, the other returns a number or -1 instead of a message.
 */
#include "room/fem/room_value_texts.h"

#include <cmath>
#include <cstdio>

#include "records/record_text.h"

namespace kv {
namespace {

std::string SlotName(int32_t slot, const char* what) {
  return "Speaker " + std::to_string(slot + 1) + " " + what;
}

// A whole number within [low, high]; a fraction is named as typed.
std::string WholeNumberFault(const std::string& name, const std::string& text, int32_t low,
                             int32_t high, int32_t* number) {
  double v = 0.0;
  std::string fault = ValueTextFault(name.c_str(), text.c_str(), low, high, "", &v);
  if (!fault.empty()) return fault;
  // 12.5 passes the range check but differs from its floor of 12, so it is refused here; number is
  // written only on success.
  if (v != std::floor(v))
    return name + " " + text + " Out Of Range (" + std::to_string(low) + "-" +
           std::to_string(high) + ")";
  if (number != nullptr) *number = int32_t(v);
  return {};
}

}  // namespace

std::string SpeakerDelayTextFault(int32_t slot, const std::string& text, double* ms) {
  return ValueTextFault(SlotName(slot, "Delay").c_str(), text.c_str(), kSpeakerDelayLowestMs,
                        kSpeakerDelayHighestMs, "ms", ms);
}

std::string SpeakerDelayFault(int32_t slot, float ms) {
  char text[48];
  // Nine significant digits are enough to carry a float through text unchanged, so the stored
  // delay meets the same check as a typed one.
  std::snprintf(text, sizeof text, "%.9g", double(ms));
  return SpeakerDelayTextFault(slot, text);
}

std::string SpeakerNodeTextFault(int32_t slot, const std::string& text) {
  const size_t start = text.find_first_not_of(" \t");
  const size_t end = text.find_last_not_of(" \t");
  // Equal positions mean a single non-blank character, so " * " passes while "**" goes on to the
  // number check.
  if (start != std::string::npos && start == end && text[start] == '*') return {};
  return WholeNumberFault(SlotName(slot, "Node"), text, -kRoomHighestNode, kRoomHighestNode,
                          nullptr);
}

std::string MikeNodeTextFault(const std::string& text, int32_t* node) {
  return WholeNumberFault("Mike Node", text, 0, kRoomHighestNode, node);
}

std::string AbsorptionTextFault(const std::string& text, double* value) {
  return ValueTextFault("Absorption Coefficient", text.c_str(), kAbsorptionLowest,
                        kAbsorptionHighest, "", value);
}

std::string RoomLayerTextFault(std::string_view what, std::string_view text) {
  // Blanks count towards the length here.
  if (text.size() <= size_t(kRoomLayerTextChars)) return {};
  return std::string(what) + " " + std::string(text) + " Longer Than " +
         std::to_string(kRoomLayerTextChars) + " Characters";
}

int32_t RoomLayerNumber(std::string_view text) {
  const std::string t(text);
  double v = 0.0;
  // The fault is tested first, so v is compared only once a number was accepted; "5.5" is in range
  // yet gives -1.
  if (!ValueTextFault("Layer", t.c_str(), 0.0, 99.0, "", &v).empty() || v != std::floor(v))
    return -1;
  return int32_t(v);
}

}  // namespace kv
