// Filter templates (".FLT") as the generators read them into the paste buffer. The input edits
// a small second-order low-pass template (or is the raw file, see ImageInput). A refused file
// leaves the paste buffer, the schematic counts and the driver slot texts as they were; a
// loaded one puts only finite values into the paste buffer.
#include <string>
#include <vector>

#include "crossover/networks/filter_templates.h"
#include "store/cad_store.h"
#include "fuzz/harness.h"
#include "fuzz/template_session.h"

namespace kv::fuzz {
namespace {

struct TemplateFixture {
  Regions regions;
  std::vector<uint8_t> image;
};

// Input terminal, series coil, shunt capacitor and load over one ground, output node "1".
std::vector<uint8_t> LowPassImage() {
  std::vector<uint8_t> b(kFilterTemplateSize, 0);
  const int32_t counts[3] = {5, 3, 6};
  PutBytes(b, 0, counts, sizeof counts);
  PutBytes(b, 12, "1", 2);
  PutBytes(b, 22, "*", 2);
  const int32_t wires[6][4] = {{40, 100, 60, 100},   {100, 100, 120, 100}, {120, 100, 120, 120},
                               {120, 100, 160, 120}, {120, 160, 120, 180}, {160, 160, 120, 180}};
  PutBytes(b, kFltWires, wires, sizeof wires);
  const float values[5][3] = {
      {1, 10, 0.1f}, {0.0001f, 0.36f, 0.1f}, {1, 10, 2.8f}, {8, 10, 0.1f}, {1, 10, 0.1f}};
  for (int32_t k = 0; k < 5; ++k) PutBytes(b, kFltValues + k * 60, values[k], sizeof values[k]);
  const int32_t rows[5][7] = {{40, 100, 40, 100, 15, 0, 0},
                              {60, 100, 100, 100, 6, 0, 1},
                              {120, 120, 120, 160, 3, 1, 2},
                              {160, 120, 160, 160, 1, 1, 2},
                              {120, 180, 120, 180, 18, 2, 2}};
  for (int32_t k = 0; k < 5; ++k) PutBytes(b, kFltElements + k * 60, rows[k], sizeof rows[k]);
  return b;
}

TemplateFixture& Fixture() {
  static TemplateFixture* fixture = [] {
    auto* f = new TemplateFixture;
    f->image = LowPassImage();
    AddTemplateRegions(f->regions);
    return f;
  }();
  // The state as this input finds it: the targets run before may have changed it.
  fixture->regions.TakeBaseline();
  return *fixture;
}

std::string NonFinitePasteValue() {
  std::string problem;
  for (int32_t k = 0; k < kCadMaxElements && problem.empty(); ++k)
    problem = NonFiniteIn("paste value", CadPasteBuffer.values[k].parameters, kCadValueParameters);
  return problem;
}

}  // namespace
}  // namespace kv::fuzz

KV_FUZZ_TARGET(filter_template) {
  using namespace kv;
  using namespace kv::fuzz;
  StartProgramStores();
  TemplateFixture& f = Fixture();
  const TemplateSession session{"FUZZ.FLT", ReadFilterTemplate, kFilterTemplateRows,
                                NonFinitePasteValue};
  return RunTemplateSession(session, data, size, f.image, f.regions);
}
