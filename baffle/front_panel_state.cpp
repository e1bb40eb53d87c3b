// The front views' program-wide state and the records the slot kinds read.
#include "baffle/front_panel_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "baffle/diffraction_options.h"
#include "numerics/constants.h"
#include "store/cad_store.h"
#include "data/project_file.h"
#include "store/global_store.h"

namespace kv {

BalloonViewOptions BalloonOptions;
RotationViewState FrontViewState{WorkingDesign.front_view_angles[0],
                                 WorkingDesign.front_view_angles[1], WorkingDesign.front_view_zoom};
RotationViewState BalloonViewState{BalloonOptions.horizontalRotation,
                                   BalloonOptions.verticalRotation, BalloonOptions.zoom};
MicrophonePoint MicrophonePosition;

int32_t SelectedSlotIndex = 0;
int32_t SlotScrollPositions[5] = {};
char SlotListCells[kSlotPlacementCount][7][kSlotCellBytes] = {};
char DelayListCells[kSlotPlacementCount][6][kSlotCellBytes] = {};

float* EnclosureDepthCm() {
  ProjectRecord* first = ProjectSlotRecord(0);
  return first != nullptr ? &first->box_dimensions[2] : nullptr;
}

DriverRecord* SlotKindRecord(int32_t kind) {
  if (kind == 0) return CurrentDriverRecord;
  if (kind >= 1 && kind <= kDriverSlotCount) return DriverSlotRecords[kind - 1];
  return nullptr;
}

DriverRecord* RibbonRecordOfKind(int32_t kind) {
  return kind == 0 || (kind >= 3 && kind <= 5) ? SlotKindRecord(kind) : nullptr;
}

SlotPlacement* SlotPlacementOf(int32_t slot) {
  if (SlotPlacements == nullptr || slot < 0 || slot >= kSlotPlacementCount) return nullptr;
  return SlotPlacements[slot];
}

namespace {

// The sine and cosine of each listening angle word (0..180 degrees, 90 on axis) as the front
// panel takes it: (word - 90) degrees. The words are whole degrees, so a sweep over
// directions reads them here instead of taking four functions per step.
struct AngleTrig {
  double sin[181];
  double cos[181];
};
const AngleTrig& ListeningAngleTrig() {
  static const AngleTrig table = [] {
    constexpr double k = kExactRadiansPerDegree;
    AngleTrig t;
    for (int32_t w = 0; w <= 180; w++) {
      t.sin[w] = std::sin((w - 90) * k);
      t.cos[w] = std::cos((w - 90) * k);
    }
    return t;
  }();
  return table;
}

}  // namespace

MicrophoneCm ComputeMicrophonePosition() {
  // The words as the layout dialog allows them, whatever a caller has set.
  struct Words {
    int32_t distance, vertical, horizontal, spherical, pivot_x, pivot_y;
    bool operator==(const Words&) const = default;
  };
  const Words w{std::clamp(ListeningDistanceMm(), 1, 5000), std::clamp(ListeningVertical(), 0, 180),
                std::clamp(ListeningHorizontal(), 0, 180), ListeningSphericalFlag == 1 ? 1 : 0,
                WorkingDesign.pivot_cm[0], WorkingDesign.pivot_cm[1]};
  // The position of the words asked for last: a sweep asks for each direction once per driver.
  static Words last_words{};
  static MicrophoneCm last{};
  static bool computed = false;
  if (!computed || !(w == last_words)) {
    const AngleTrig& trig = ListeningAngleTrig();
    const double d = w.distance / 10.0;
    const double sin_v = trig.sin[w.vertical], cos_v = trig.cos[w.vertical];
    const double sin_h = trig.sin[w.horizontal], cos_h = trig.cos[w.horizontal];
    const double spherical = w.spherical == 1 ? cos_v : 1.0;
    last.x = sin_h * d * spherical + w.pivot_x + 1e-7;
    last.y = sin_v * d + w.pivot_y + 1e-7;
    last.z = cos_v * d * cos_h + 1e-7;
    last_words = w;
    computed = true;
  }
  MicrophonePosition = {float(last.x), float(last.y), float(last.z)};
  return last;
}

void ResetFrontPanelState() {
  SelectedSlotIndex = 0;
  std::memset(SlotScrollPositions, 0, sizeof SlotScrollPositions);
  std::memset(SlotListCells, 0, sizeof SlotListCells);
  std::memset(DelayListCells, 0, sizeof DelayListCells);
  MicrophonePosition = MicrophonePoint{};
  BalloonOptions = BalloonViewOptions{};
}

bool SchematicAssignsDrivers() {
  if (CadElements == nullptr) return false;
  for (int32_t i = 0; i < kCadMaxElements; ++i) {
    const CadElementRecord* e = CadElements[i];
    if (e == nullptr || (i > 0 && e->type < 1)) break;
    if (e->type == 14 && e->driver_kind > 0) return true;
  }
  return false;
}

}  // namespace kv
