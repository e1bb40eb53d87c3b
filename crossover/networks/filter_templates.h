// The filter template files (".FLT", 82,976 bytes) and their reader into the schematic
// editor's paste buffer, with the shared step of the generators that reads a template and
// writes a value plan into it.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "store/global_store.h"

namespace kv {

constexpr int32_t kFilterTemplateRows = 128;
// Offsets in a filter template file.
constexpr int32_t kFltElementCount = 0;
constexpr int32_t kFltNodeCount = 4;
constexpr int32_t kFltWireCount = 8;
constexpr int32_t kFltNodeText1 = 12;
constexpr int32_t kFltNodeText2 = 22;
constexpr int32_t kFltNodeTextBytes = 10;
constexpr int32_t kFltWires = 32;
constexpr int32_t kFltValues = 2080;
constexpr int32_t kFltElements = 75296;

// The 32-bit word at byte `offset` of a template image (any alignment).
inline int32_t TemplateWordAt(const uint8_t* image, int32_t offset) {
  int32_t v = 0;
  std::memcpy(&v, image + offset, sizeof v);
  return v;
}

// Messages of the reader (information icon, owner the frame window).
inline constexpr const char* kMsgTemplateOpen = "ERROR Reading File";
inline constexpr const char* kMsgTemplateSize = "ERROR Reading File\nWrong Template Size";
inline constexpr const char* kMsgTemplateCounts = "ERROR Reading File\nDamaged Template";

// Reads BaseDirectory + `name` into the paste buffer. 0 on success; 1 after its message when
// the file cannot be opened, is not 82,976 bytes long, counts more than 128 element or wire
// rows, or holds a value that is not a finite number; after a refusal the paste buffer, the
// schematic counts and the driver node texts are as they were. In Add mode (2) and group editing
// (11) the schematic's counts stay; in group editing only element rows and values are loaded. Slot
// 1 takes the template's two node texts and slots 2 to 5 read "*".
int32_t ReadFilterTemplate(const char* name);

// Reads BaseDirectory + `name` into `bytes` (`size` long): null when the file is exactly that
// long, else `open_message` when it cannot be opened or `size_message` for any other length.
const char* ReadTemplateBytes(const char* name, int32_t size, std::vector<uint8_t>& bytes,
                              const char* open_message, const char* size_message);

// The checked read that the reader and the preview share: BaseDirectory + `name` read into a
// scratch and checked as ReadFilterTemplate does; when it passes, copied whole into `image`
// (82,976 bytes) and null returned, else the reader's message and `image` untouched.
const char* LoadFilterTemplateImage(const char* name, uint8_t* image);
// The image buffer the reader and the filter preview share: the global store's
// FilterTemplateBuffer (a fallback of the same size before the store is allocated).
uint8_t* TemplateImage();

// Successful template reads so far; the frame's command pastes only when its generator read
// one.
extern uint32_t FilterTemplateReadCount;

}  // namespace kv
