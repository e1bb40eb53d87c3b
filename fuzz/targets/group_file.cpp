// Group files (".cad") as the palette's "Load" reads them into the paste buffer. The input
// edits the image of a copied pair of elements (or is the raw file, see ImageInput). A refused
// file leaves the paste buffer as it was; a loaded one holds an element list within its count,
// coordinates the paste can add a click position to, and finite parameters.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "crossover/schematic/cad_group_file.h"
#include "store/cad_store.h"
#include "fuzz/harness.h"
#include "platform/msgbox.h"

namespace kv::fuzz {
namespace {

struct GroupFixture {
  Regions regions;
  std::vector<uint8_t> image;
};

// A resistor and a capacitor in series with their wire, relative to the origin (120, 80).
std::vector<uint8_t> PairImage() {
  auto buffer = std::make_unique<CadGroupImage>();
  std::memset(buffer.get(), 0, sizeof *buffer);
  buffer->origin_x = 120;
  buffer->origin_y = 80;
  buffer->wire_count = 1;
  buffer->element_count = 2;
  buffer->wires[0] = {40, 0, 60, 0};
  buffer->elements[0] = {0, 0, 40, 0, kCadResistorH, -1, -1, 0, 0, 0, -1, 0, 0, 0, 0};
  buffer->elements[1] = {60, 0, 100, 0, kCadCapacitorH, -1, -1, 0, 0, 0, -1, 0, 0, 0, 0};
  buffer->values[0].parameters[0] = 4.7f;
  buffer->values[1].parameters[2] = 2.2f;
  auto file = std::make_unique<CadGroupImage>();
  PackCadGroupImage(*buffer, *file);
  std::vector<uint8_t> bytes(sizeof(CadGroupImage));
  std::memcpy(bytes.data(), file.get(), bytes.size());
  return bytes;
}

GroupFixture& Fixture() {
  static GroupFixture* fixture = [] {
    auto* f = new GroupFixture;
    f->image = PairImage();
    f->regions.AddObject("paste buffer", CadPasteBuffer);
    return f;
  }();
  // The state as this input finds it: the targets run before may have changed it.
  fixture->regions.TakeBaseline();
  return *fixture;
}

}  // namespace
}  // namespace kv::fuzz

KV_FUZZ_TARGET(group_file) {
  using namespace kv;
  using namespace kv::fuzz;
  StartProgramStores();
  GroupFixture& f = Fixture();
  const ImageInput in = SplitImageInput(data, size);
  const std::string path = WriteWorkFile("fuzz.cad", FileOfInput(in, f.image));
  plat::ClearMessageBoxRecord();
  const int32_t result = ReadCadGroupFile(nullptr, path.c_str());
  std::string problem;
  if (result != 1) {
    if (const char* changed = f.regions.FirstChanged())
      problem = std::string("a group file that was not read changed the ") + changed;
  } else {
    const CadGroupImage& b = CadPasteBuffer;
    if (b.wire_count < 0 || b.wire_count > kCadMaxWires) problem = "wire count";
    if (problem.empty())
      problem = ElementListFault(b.elements, kCadMaxElements, b.element_count, b.wires,
                                 b.wire_count);
    for (int32_t i = 0; problem.empty() && i < kCadMaxElements; ++i)
      problem = NonFiniteIn("group value", reinterpret_cast<const float*>(&b.values[i]),
                            kCadValueFloats);
    if (!problem.empty()) problem = "read group file: " + problem;
  }
  plat::ClearMessageBoxRecord();
  f.regions.RestoreBaseline();
  return problem;
}
