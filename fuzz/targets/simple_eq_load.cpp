// "Load Simple EQ" of the enclosure's "Equalizer" page: a circuit file read with the page's
// own check of the codes its value dialog lists, then "Enter_EQ_Fcomp" on the element it edits
// ("Done" pressed, or Cancel when bit 0 of the answers byte is set; a refused "Done" is
// cancelled). The input edits the image of a small divider (or is the raw file, see
// ImageInput). A refused file leaves every working table as it was; after a loaded one and its
// dialog, the filter type and the configuration are rows of the dialog's lists and the
// element's parameters are finite.
#include <cmath>
#include <string>
#include <vector>

#include "crossover/solver/circuit_file.h"
#include "enclosure/screens/tab_box_eq_plots_page.h"
#include "fuzz/harness.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_enclosure_design.h"
#include "store/cad_store.h"

namespace kv::fuzz {
namespace {

bool IsRow(float code, int32_t rows) {
  return code >= 0.0f && code < float(rows) && code == std::floor(code);
}

}  // namespace
}  // namespace kv::fuzz

KV_FUZZ_TARGET(simple_eq_load) {
  using namespace kv;
  using namespace kv::fuzz;
  StartProgramStores();
  CircuitSession& f = DividerCircuitSession();
  const ImageInput in = SplitImageInput(data, size);
  const std::string path = WriteWorkFile("eq.cir", FileOfInput(in, f.image));
  plat::ClearMessageBoxRecord();
  std::string problem;
  if (ReadCircuitFile(nullptr, path.c_str(), SimpleEqCodesFault) != 1) {
    if (const char* changed = f.regions.FirstChanged())
      problem = std::string("a circuit refused by \"Load Simple EQ\" changed the ") + changed;
  } else {
    EditedElementIndex = 1;
    const bool cancel = (in.answers & 1) != 0;
    plat::QueueMessageBoxAnswer(plat::kAnswerOk);
    plat::QueueDialogAction([&](plat::Hwnd d) {
      if (!cancel) plat::PressButton(d, kFcompDone);
    });
    plat::DialogBox(EnterEqFcompTemplate(), nullptr, EnterEqFcompProc);
    const float* p = CadValueRecords[1]->parameters;
    if (!IsRow(p[3], 8)) problem = "filter type " + std::to_string(p[3]) + " after the dialog";
    if (problem.empty() && !IsRow(p[4], 10))
      problem = "configuration " + std::to_string(p[4]) + " after the dialog";
    if (problem.empty()) problem = NonFiniteIn("element parameter", p, kCadValueParameters);
    if (problem.empty()) problem = WorkingSchematicFault();
  }
  plat::ClearMessageBoxRecord();
  f.regions.RestoreBaseline();
  return problem;
}
