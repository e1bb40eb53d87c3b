// The example baffles as data: corners, driver centres, configuration and
// microphone of each.
#include "baffle/baffle_examples.h"

#include <initializer_list>

#include "baffle/baffle_edges.h"
#include "baffle/diffraction_options.h"
#include "baffle/outline_editor.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "resources/dialog_diffraction.h"
#include "store/global_store.h"

namespace kv {

namespace {

struct Example {
  float corners[4][2];
  int32_t drivers;
  float driverAt[4][2];
  int32_t configuration;
  float mic[3];
  const char* micLabel;
};

constexpr Example kExamples[4] = {
    {{{0, 0}, {80, 0}, {80, 80}, {0, 80}}, 1, {{40, 40}}, 0, {40, 40, 100}, nullptr},
    {{{0, 0}, {80, 0}, {80, 80}, {0, 80}},
     2,
     {{20, 40}, {60, 40}},
     1,
     {40, 40, 100},
     "MK X=%.1f,  Y=%.1f [cm]"},
    {{{0, 0}, {80, 0}, {80, 80}, {0, 80}},
     4,
     {{20, 20}, {60, 20}, {20, 60}, {60, 60}},
     3,
     {40, 40, 100},
     nullptr},
    {{{0, 0}, {25, 0}, {25, 46}, {0, 46}}, 1, {{13, 34}}, 0, {13, 34, 100}, nullptr},
};

int32_t Load(plat::Hwnd dialog, const Example& e) {
  if (BaffleRecord == nullptr) return 0;
  BaffleImage& b = *BaffleRecord;
  for (BaffleNode& n : b.nodes) n.x = n.y = n.x_copy = n.y_copy = 0.0f;
  CopyFieldText(b.label_text, "1");
  b.selected_node = 1;
  for (int32_t k = 0; k < kBaffleDriverPoints; ++k) b.points[k] = BafflePointBlock{};
  BaffleElements.edgeCount = 0;

  for (int32_t k = 0; k < 4; ++k) {
    b.nodes[k].x = e.corners[k][0];
    b.nodes[k].y = e.corners[k][1];
  }
  b.nodes[4].x = e.corners[0][0];
  b.nodes[4].y = e.corners[0][1];
  BaffleNodeCount(b) = 4;
  b.closed_state = kBaffleClosed;
  for (int32_t k = 0; k < e.drivers; ++k)
    b.points[k] = BafflePointBlock{e.driverAt[k][0], e.driverAt[k][1], 0.0f, 1};
  b.points[kBaffleMicPoint] = BafflePointBlock{e.mic[0], e.mic[1], e.mic[2], 1};
  if (CurrentDriverRecord != nullptr) CurrentDriverRecord->driver_configuration = e.configuration;

  SelectEditMode(dialog, kEditMove);
  if (dialog != nullptr) {
    WriteDriverLabels(dialog);
    WriteMicrophoneLabel(dialog, e.micLabel);
    plat::ListSetCurSel(dialog, kDcConfigurationList, e.configuration);
    plat::SetWindowText(dialog, "MOVING NODE");
  }
  return 0;
}

}  // namespace

int32_t LoadBaffleExample1(plat::Hwnd dialog) {
  return Load(dialog, kExamples[0]);
}
int32_t LoadBaffleExample2(plat::Hwnd dialog) {
  return Load(dialog, kExamples[1]);
}
int32_t LoadBaffleExample3(plat::Hwnd dialog) {
  return Load(dialog, kExamples[2]);
}
int32_t LoadBaffleExample4(plat::Hwnd dialog) {
  return Load(dialog, kExamples[3]);
}

}  // namespace kv
