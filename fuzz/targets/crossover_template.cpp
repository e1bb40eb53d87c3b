// Crossover templates (".CRS") as the generators read them into the paste buffer. The input
// edits a small 2-way 6 dB/oct template (or is the raw file, see ImageInput). A refused file
// leaves the paste buffer, the schematic counts and the driver slot texts as they were; a
// loaded one puts no value into the paste buffer and keeps its counts within the 128 rows.
#include <string>
#include <vector>

#include "crossover/networks/crossover_templates.h"
#include "store/cad_store.h"
#include "fuzz/harness.h"
#include "fuzz/template_session.h"

namespace kv::fuzz {
namespace {

struct TemplateFixture {
  Regions regions;
  std::vector<uint8_t> image;
};

// Input terminal, a series coil into way 1's load, a series capacitor into way 2's load, one
// ground; outputs "2" and "3".
std::vector<uint8_t> TwoWayImage() {
  std::vector<uint8_t> b(kCrossoverTemplateSize, 0);
  const int32_t counts[3] = {6, 4, 4};
  PutBytes(b, 0, counts, sizeof counts);
  const char* texts[10] = {"2", "*", "3", "*", "*", "*", "*", "*", "*", "*"};
  for (int32_t t = 0; t < 10; ++t) PutBytes(b, kCrsNodeTexts + 10 * t, texts[t], 2);
  const int32_t wires[4][4] = {
      {40, 100, 60, 100}, {60, 100, 60, 220}, {100, 100, 120, 100}, {100, 220, 120, 220}};
  PutBytes(b, kCrsWires, wires, sizeof wires);
  const int32_t rows[6][7] = {{40, 100, 40, 100, 15, 0, 1},  {60, 100, 100, 100, 6, 1, 2},
                              {120, 120, 120, 160, 1, 2, 0}, {60, 220, 100, 220, 4, 1, 3},
                              {120, 240, 120, 280, 1, 3, 0}, {120, 180, 120, 180, 18, 0, 0}};
  for (int32_t k = 0; k < 6; ++k) PutBytes(b, kCrsElements + k * 60, rows[k], sizeof rows[k]);
  return b;
}

TemplateFixture& Fixture() {
  static TemplateFixture* fixture = [] {
    auto* f = new TemplateFixture;
    f->image = TwoWayImage();
    AddTemplateRegions(f->regions);
    return f;
  }();
  // The state as this input finds it: the targets run before may have changed it.
  fixture->regions.TakeBaseline();
  return *fixture;
}

// A loaded crossover template takes no value from the file.
std::string ValueTakenFromFile() {
  for (int32_t k = 0; k < kCadMaxElements; ++k)
    for (int32_t p = 0; p < kCadValueParameters; ++p)
      if (CadPasteBuffer.values[k].parameters[p] != 0.0f) return "a value taken from the file";
  return "";
}

}  // namespace
}  // namespace kv::fuzz

KV_FUZZ_TARGET(crossover_template) {
  using namespace kv;
  using namespace kv::fuzz;
  StartProgramStores();
  TemplateFixture& f = Fixture();
  const TemplateSession session{"FUZZ.CRS", ReadCrossoverTemplate, kCrossoverTemplateRows,
                                ValueTakenFromFile};
  return RunTemplateSession(session, data, size, f.image, f.regions);
}
