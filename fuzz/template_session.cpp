// The template readers' run shared by the filter and crossover template targets.
#include "fuzz/template_session.h"

#include <cstring>

#include "store/cad_store.h"
#include "platform/msgbox.h"
#include "store/global_store.h"

namespace kv::fuzz {

void PutBytes(std::vector<uint8_t>& image, size_t at, const void* v, size_t n) {
  std::memcpy(&image[at], v, n);
}

void AddTemplateRegions(Regions& regions) {
  regions.AddObject("paste buffer", CadPasteBuffer);
  regions.AddObject("driver slots", SystemDriverSlots);
  regions.AddObject("element count", CadElementCount);
  regions.AddObject("wire count", CadWireCount);
  regions.AddObject("node count", CadNodeCount);
  regions.Add("filter template image", FilterTemplateBuffer, kFilterTemplateSize);
  regions.Add("crossover template image", CrossoverTemplateBuffer, kCrossoverTemplateSize);
}

std::string RunTemplateSession(const TemplateSession& session, const uint8_t* data, size_t size,
                               const std::vector<uint8_t>& image, Regions& regions) {
  const ImageInput in = SplitImageInput(data, size);
  const std::vector<uint8_t> file = FileOfInput(in, image);
  WriteWorkFile(session.file_name, file);
  plat::ClearMessageBoxRecord();
  CadEditorMode = (in.answers & 1) != 0 ? kCadModeAdd : kCadModeDraw;
  const int32_t result = session.read(session.file_name);
  std::string problem;
  if (result != 0) {
    if (const char* changed = regions.FirstChanged())
      problem = std::string("a template that was not loaded changed the ") + changed;
  } else {
    problem = session.check_values();
    if (problem.empty() &&
        (CadPasteBuffer.element_count < 0 || CadPasteBuffer.element_count > session.rows ||
         CadPasteBuffer.wire_count < 0 || CadPasteBuffer.wire_count > session.rows))
      problem = "paste counts outside the template's rows";
    // Only the rows a template holds may name elements; the rest of the buffer stays empty.
    if (problem.empty())
      problem = ElementListFault(CadPasteBuffer.elements, kCadMaxElements,
                                 CadPasteBuffer.element_count, CadPasteBuffer.wires,
                                 CadPasteBuffer.wire_count);
    if (!problem.empty()) problem = "loaded template: " + problem;
  }
  plat::ClearMessageBoxRecord();
  regions.RestoreBaseline();
  return problem;
}

}  // namespace kv::fuzz
