// Driver-type curves on the zoom list: the nomination by the trace table (all kinds "Default":
// the current driver; otherwise the one switched-on trace with a driver type, or none), then
// the resampled curves of that driver's group of ZoomResults.
#include "crossover/plots/zoom_driver_curves.h"

#include "store/cad_store.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/driver_spl_solve.h"
#include "crossover/solver/zoom_curve_output.h"
#include "crossover/solver/zoom_grid.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/program_messages.h"

namespace kv {

namespace {

constexpr int32_t kNoDriver = -1;

// The group of ZoomResults the curves come from (0..5), kNoDriver when no trace qualifies, or
// -2 after the warning.
int32_t NominatedGroup() {
  const SystemDriverSlotsRecord& s = SystemDriverSlots;
  bool any_kind = false;
  int32_t on = 0;
  for (int32_t t = 0; t < kCadTraceSlots; t++) {
    if (s.driver_kinds[t] != 0) any_kind = true;
    if (s.on_flags[t] == 1) on++;
  }
  if (!any_kind) return 0;
  if (on > 1) {
    WarnFromFrame(kOnlyOneDriverTypeNominated);
    return -2;
  }
  for (int32_t t = 0; t < kCadTraceSlots; t++) {
    const int32_t kind = s.driver_kinds[t];
    if (s.on_flags[t] == 1 && kind >= 1 && kind <= kDriverSlotCount) return kind;
  }
  return kNoDriver;
}

}  // namespace

int32_t ComputeZoomDriverTypeSpl(int32_t) {
  if (!ZoomBandValid() || ZoomResults == nullptr || CadCurveHistory == nullptr) return 1;
  const int32_t group = NominatedGroup();
  if (group == -2) return 1;
  UpdateZoomFrequencyGrid();
  const double gain = DriverLevelGain(DriverOfKind(group == kNoDriver ? 0 : group));
  ZoomSplWriter writer(PlotOffsetDb());
  for (int32_t i = 0; i < kGridPoints; i++) {
    double re = 1.0, im = 0.0;
    if (group != kNoDriver) {
      re = ZoomArray(4 * group)[i];
      im = ZoomArray(4 * group + 1)[i];
    }
    writer.Put(i, static_cast<float>(re * gain), static_cast<float>(im * gain));
  }
  writer.Finish();
  return 0;
}

int32_t ComputeZoomDriverTypeImpedance(int32_t) {
  if (!ZoomBandValid() || ZoomResults == nullptr || CadCurveHistory == nullptr) return 1;
  const int32_t group = NominatedGroup();
  if (group == -2) return 1;
  for (int32_t i = 0; i < kGridPoints; i++) {
    if (group == kNoDriver)
      PutZoomImpedance(i, 8.0f, 0.0f);
    else
      PutZoomImpedance(i, ZoomArray(4 * group + 2)[i], ZoomArray(4 * group + 3)[i]);
  }
  FinishZoomImpedance();
  return 0;
}

}  // namespace kv
