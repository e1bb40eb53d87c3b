// The filter template reader and the generators' shared apply step. A template is read whole
// into a scratch, checked (size, values, the schematic check) and only then copied into the
// template image buffer; all this before the paste buffer or
// any count changes, so a damaged or missing file leaves the editor as it was.
#include "crossover/networks/filter_templates.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "crossover/networks/filter_generators.h"
#include "crossover/networks/filter_inputs.h"
#include "crossover/schematic/cad_edit_ops.h"
#include "records/component_value_ranges.h"
#include "store/cad_store.h"
#include "records/record_text.h"
#include "platform/file_io.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "shell/window_handles.h"

namespace kv {

uint32_t FilterTemplateReadCount = 0;

namespace {

int32_t TemplateMessage(const char* text) {
  ShowProgramMessage(FrameWindow, text, plat::MbIcon::Information);
  return 1;
}

}  // namespace

uint8_t* TemplateImage() {
  static uint8_t fallback[kFilterTemplateSize];
  return FilterTemplateBuffer != nullptr ? FilterTemplateBuffer : fallback;
}

const char* ReadTemplateBytes(const char* name, int32_t size, std::vector<uint8_t>& bytes,
                              const char* open_message, const char* size_message) {
  char path[kBaseDirectorySize];
  std::snprintf(path, sizeof path, "%s%s", BaseDirectory, name);
  bytes.assign(size_t(size), 0);
  const plat::ReadResult read = plat::ReadWholeFile(path, bytes.data(), bytes.size());
  if (read.status == plat::FileStatus::OpenFailed) return open_message;
  if (read.status != plat::FileStatus::Ok || read.fileSize != size ||
      read.bytesRead != static_cast<size_t>(size))
    return size_message;
  return nullptr;
}

const char* LoadFilterTemplateImage(const char* name, uint8_t* image) {
  std::vector<uint8_t> bytes;
  if (const char* fault = ReadTemplateBytes(name, kFilterTemplateSize, bytes, kMsgTemplateOpen,
                                            kMsgTemplateSize))
    return fault;
  for (int32_t at = kFltValues; at < kFltValues + kFilterTemplateRows * 60; at += 4) {
    float v = 0;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    if (!std::isfinite(v)) return kMsgTemplateCounts;
  }
  if (!CheckTemplateImage(bytes.data(), kFltElements, 60, kFltWires, kFilterTemplateRows).empty())
    return kMsgTemplateCounts;
  std::memcpy(image, bytes.data(), bytes.size());
  return nullptr;
}

int32_t ReadFilterTemplate(const char* name) {
  uint8_t* image = TemplateImage();
  if (const char* fault = LoadFilterTemplateImage(name, image)) return TemplateMessage(fault);
  const int32_t elements = TemplateWordAt(image, kFltElementCount);
  const int32_t wires = TemplateWordAt(image, kFltWireCount);

  CadGroupImage& paste = CadPasteBuffer;
  paste.wire_count = 0;
  paste.element_count = 0;
  std::fill(std::begin(paste.wires), std::end(paste.wires), CadWireEnds{});
  for (CadValueRecord& v : paste.values) std::fill_n(v.parameters, kCadValueParameters, 0.0f);
  std::fill(std::begin(paste.elements), std::end(paste.elements), CadElementRecord{});
  const bool group_editing = CadEditorMode == kCadModeGroupMove;
  if (CadEditorMode != kCadModeAdd && !group_editing) {
    CadWireCount = 0;
    CadElementCount = 0;
    CadNodeCount = 0;
  }
  for (int32_t k = 0; k < kFilterTemplateRows; ++k) {
    std::memcpy(paste.values[k].parameters, image + kFltValues + k * 60, 60);
    std::memcpy(&paste.elements[k], image + kFltElements + k * 60, 60);
  }
  paste.element_count = elements;
  if (group_editing) {
    ++FilterTemplateReadCount;
    return 0;
  }
  for (int32_t k = 0; k < kFilterTemplateRows; ++k)
    std::memcpy(&paste.wires[k], image + kFltWires + k * 16, 16);
  paste.origin_x = 0;
  paste.origin_y = 0;
  paste.wire_count = wires;
  const char* text1 = reinterpret_cast<const char*>(image + kFltNodeText1);
  const char* text2 = reinterpret_cast<const char*>(image + kFltNodeText2);
  CopyFieldText(SystemDriverSlots.node_texts[0],
                std::string_view(text1, strnlen(text1, kFltNodeTextBytes)));
  CopyFieldText(SystemDriverSlots.node_texts[1],
                std::string_view(text2, strnlen(text2, kFltNodeTextBytes)));
  for (int32_t t = 2; t < 10; ++t) CopyFieldText(SystemDriverSlots.node_texts[t], "*");
  ++FilterTemplateReadCount;
  return 0;
}

void ShowOptionNotImplemented() {
  ShowFilterInputMessage("Option Not Implemented");
}

int32_t ApplyFilterPlan(const FilterPlan& plan) {
  if (plan.Refused() && plan.template_name == nullptr) {
    ShowFilterInputMessage(plan.message);
    return 1;
  }
  if (plan.NotImplemented()) {
    ShowOptionNotImplemented();
    return 0;
  }
  // Figures at the far ends of their ranges (a cut-off of 1e-40 Hz a file brought) can ask for
  // a part past a float: refused before the template is read, nothing left to paste.
  if (!plan.Refused() && !plan.AllFinite()) {
    CadPasteBuffer.element_count = 0;
    CadPasteBuffer.wire_count = 0;
    ShowFilterInputMessage(kMsgDataError);
    return 1;
  }
  if (ReadFilterTemplate(plan.template_name) != 0) return 1;
  if (plan.Refused()) {
    ShowFilterInputMessage(plan.message);
    return 1;
  }
  for (int32_t i = 0; i < plan.count; ++i) {
    const FilterValueWrite& w = plan.writes[i];
    if (w.row < 0 || w.row >= kCadMaxElements || w.field < 0 || w.field >= kCadValueParameters)
      continue;
    CadPasteBuffer.values[w.row].parameters[w.field] = w.value;
  }
  // Inputs at the far ends of their edits can ask for a part no file takes back (a 1e22-uF
  // capacitor at a cut-off of 1e-9 Hz): that part is named and nothing is left to paste.
  if (const std::string fault = CheckComponentValues(
          CadPasteBuffer.elements, CadPasteBuffer.element_count, CadPasteBuffer.values);
      !fault.empty()) {
    CadPasteBuffer.element_count = 0;
    CadPasteBuffer.wire_count = 0;
    ShowFilterInputMessage(fault.c_str());
    return 1;
  }
  return 0;
}

}  // namespace kv
