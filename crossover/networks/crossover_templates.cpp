// The crossover template reader. A template is read whole into the shared image buffer and
// checked (size, row counts, the schematic check of the rows it takes) before the paste buffer or any count changes, so a damaged or
// missing file leaves the editor as it was.
#include "crossover/networks/crossover_templates.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "crossover/networks/filter_templates.h"
#include "store/cad_store.h"
#include "records/record_text.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

uint32_t CrossoverTemplateReadCount = 0;

namespace {

int32_t ReaderMessage(const char* text) {
  const plat::Hwnd owner = WindowHandle(kWinCadEditor);
  ShowProgramMessage(owner != nullptr ? owner : FrameWindow, text, plat::MbIcon::Information);
  return 1;
}

}  // namespace

uint8_t* CrossoverTemplateImage() {
  static uint8_t fallback[kCrossoverTemplateSize];
  return CrossoverTemplateBuffer != nullptr ? CrossoverTemplateBuffer : fallback;
}

const char* LoadCrossoverTemplateImage(const char* name, uint8_t* image) {
  std::vector<uint8_t> bytes;
  if (const char* fault = ReadTemplateBytes(name, kCrossoverTemplateSize, bytes, kMsgCrossoverOpen,
                                            kMsgCrossoverSize))
    return fault;
  if (!CheckTemplateImage(bytes.data(), kCrsElements, kCrsElementInts * 4, kCrsWires,
                          kCrossoverTemplateRows)
           .empty())
    return kMsgCrossoverCounts;
  std::memcpy(image, bytes.data(), bytes.size());
  return nullptr;
}

int32_t ReadCrossoverTemplate(const char* name) {
  uint8_t* image = CrossoverTemplateImage();
  if (const char* fault = LoadCrossoverTemplateImage(name, image)) return ReaderMessage(fault);
  const int32_t elements = TemplateWordAt(image, kCrsElementCount);
  const int32_t wires = TemplateWordAt(image, kCrsWireCount);

  CadGroupImage& paste = CadPasteBuffer;
  std::fill(std::begin(paste.wires), std::end(paste.wires), CadWireEnds{});
  for (CadValueRecord& v : paste.values) std::fill_n(v.parameters, kCadValueParameters, 0.0f);
  std::fill(std::begin(paste.elements), std::end(paste.elements), CadElementRecord{});
  if (CadEditorMode != kCadModeAdd) {
    CadWireCount = 0;
    CadElementCount = 0;
    CadNodeCount = 0;
  }
  paste.origin_x = 0;
  paste.origin_y = 0;
  paste.wire_count = wires;
  paste.element_count = elements;
  for (int32_t t = 0; t < 10; ++t) {
    const char* text = reinterpret_cast<const char*>(image + kCrsNodeTexts + t * kCrsNodeTextBytes);
    CopyFieldText(SystemDriverSlots.node_texts[t],
                  std::string_view(text, strnlen(text, kCrsNodeTextBytes)));
  }
  for (int32_t k = 0; k < kCrossoverTemplateRows; ++k)
    std::memcpy(&paste.wires[k], image + kCrsWires + k * 16, 16);
  for (int32_t k = 0; k < elements; ++k)
    std::memcpy(&paste.elements[k], image + kCrsElements + k * 60, kCrsElementInts * 4);
  ++CrossoverTemplateReadCount;
  return 0;
}

}  // namespace kv
