// Reference ("OPT") templates as the reference generators read them, followed by the solve a
// super-component of that alignment runs. The input edits the image of an RC low-pass (or is
// the raw file, see ImageInput); the template's value rows stand for the values a generator
// writes. A refused template leaves the reference network's rows, node count and output node
// as they were; a read one is solved into a scratch table, which either holds 750 finite
// points or, after the solve's warning, the values it had.
#include <cstring>
#include <string>
#include <vector>

#include "crossover/solver/reference_network.h"
#include "crossover/solver/super_elements.h"
#include "fuzz/harness.h"
#include "fuzz/template_session.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"

namespace kv::fuzz {
namespace {

constexpr size_t kValuesAt = 2080;
constexpr size_t kElementsAt = 75296;

struct ReferenceFixture {
  Regions regions;
  std::vector<uint8_t> image;
};

// Input terminal into net 1, 8 ohm from net 1 to net 2, 10 uF from net 2 to ground, ground;
// output node "2".
std::vector<uint8_t> LowPassImage() {
  std::vector<uint8_t> b(kReferenceTemplateBytes, 0);
  const int32_t counts[3] = {4, 3, 2};
  PutBytes(b, 0, counts, sizeof counts);
  PutBytes(b, 12, "2", 1);
  const int32_t wires[2][4] = {{40, 100, 60, 100}, {100, 100, 120, 120}};
  PutBytes(b, 32, wires, sizeof wires);
  const int32_t rows[4][11] = {{40, 100, 40, 100, kCadInput, -1, 1, 0, 0, 0, -1},
                               {60, 100, 100, 100, kCadResistorH, 1, 2, 0, 0, 0, -1},
                               {120, 120, 120, 160, kCadCapacitorV, 2, 0, 0, 0, 0, -1},
                               {120, 180, 120, 180, kCadGround, 0, -1, 0, 0, 0, -1}};
  for (size_t k = 0; k < 4; ++k) PutBytes(b, kElementsAt + k * 60, rows[k], sizeof rows[k]);
  const float r = 8.0f, c = 10.0f;
  PutBytes(b, kValuesAt + 60 * 1, &r, 4);
  PutBytes(b, kValuesAt + 60 * 2 + 8, &c, 4);
  return b;
}

ReferenceFixture& Fixture() {
  static ReferenceFixture* fixture = [] {
    // The reference tables belong to the optimiser's buffers, which the program takes when an
    // optimiser or a super-component first needs them.
    if (ReferenceNetworkElements == nullptr || ReferenceNetworkElements[0] == nullptr)
      AllocateOptimizerBuffers();
    auto* f = new ReferenceFixture;
    f->image = LowPassImage();
    for (int32_t k = 0; k < kReferenceRows; ++k) {
      f->regions.Add("reference element row", ReferenceNetworkElements[k],
                     sizeof(int32_t) * kReferenceRowWords);
      f->regions.Add("reference value row", ReferenceNetworkValues[k],
                     sizeof(float) * kReferenceRowWords);
    }
    f->regions.AddObject("reference node count", ReferenceNetworkNodeCount);
    f->regions.AddObject("reference output node", ReferenceNetworkOutputNode);
    f->regions.Add("filter template image", FilterTemplateBuffer, kReferenceTemplateBytes);
    return f;
  }();
  // The state as this input finds it: the targets run before may have changed it.
  fixture->regions.TakeBaseline();
  return *fixture;
}

// A table of a recognisable pattern, to see whether a refused solve wrote any point.
void FillPattern(CadValueRecord& record) {
  for (int32_t i = 0; i < kCadGridPoints; ++i) {
    record.transfer_real[i] = 0.25f + float(i);
    record.transfer_imag[i] = -0.5f;
  }
}

}  // namespace
}  // namespace kv::fuzz

KV_FUZZ_TARGET(reference_template) {
  using namespace kv;
  using namespace kv::fuzz;
  StartProgramStores();
  ReferenceFixture& f = Fixture();
  const ImageInput in = SplitImageInput(data, size);
  const std::vector<uint8_t> file = FileOfInput(in, f.image);
  WriteWorkFile("FUZZ.FLT", file);
  plat::ClearMessageBoxRecord();
  const int32_t result = ReadReferenceTemplate("FUZZ.FLT");
  std::string problem;
  if (result != 0) {
    if (const char* changed = f.regions.FirstChanged())
      problem = std::string("a refused reference template changed the ") + changed;
  } else {
    // The values a generator would write: the template's own value rows.
    if (file.size() == size_t(kReferenceTemplateBytes))
      for (int32_t k = 0; k < kReferenceTemplateRows; ++k)
        std::memcpy(ReferenceNetworkValues[k], file.data() + kValuesAt + size_t(k) * 60, 60);
    static CadValueRecord table;
    FillPattern(table);
    static CadValueRecord pattern;
    FillPattern(pattern);
    if (SolveReferenceNetworkInto(table, FrequencyGrid) == 0) {
      problem = NonFiniteIn("reference table", table.transfer_real, 2 * kCadGridPoints);
    } else if (std::memcmp(&table, &pattern, sizeof table) != 0) {
      problem = "a refused solve wrote into the table";
    }
    if (!problem.empty()) problem = "read reference template: " + problem;
  }
  plat::ClearMessageBoxRecord();
  f.regions.RestoreBaseline();
  return problem;
}
