// "Volterra", the non-linear parameters extraction screen: the plot area at the top left (the
// screen's own plot window stands over it and over the picture's name column), the fifteen
// parameter edits in the column right of the plot whose names and units the picture draws, and
// the sweep, fit and level controls in the lower right corner, clear of the polynomial frames.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

constexpr int32_t kVolterraDone = 2;
constexpr int32_t kVolterraVolumeLabel = 108;
constexpr int32_t kVolterraSamplingLabel = 121;
constexpr int32_t kVolterraPrint = 1825;
constexpr int32_t kVolterraSweep = 10100;
constexpr int32_t kVolterraStopShow = 10101;
constexpr int32_t kVolterraPlotArea = 10105;
constexpr int32_t kVolterraRateList = 10120;
constexpr int32_t kVolterraVolumeBar = 10125;
constexpr int32_t kVolterraCaptureMeter = 10128;
constexpr int32_t kVolterraSweepFrom = 10133;
constexpr int32_t kVolterraSweepTo = 10134;
constexpr int32_t kVolterraClear = 10137;
constexpr int32_t kVolterraPlotModel = 10143;
constexpr int32_t kVolterraSplOffset = 10170;
// The parameter edits of slots 0..12; slots 13 and 14 (Vb, Dia) have their own ids.
constexpr int32_t kVolterraFirstParameter = 10180;
constexpr int32_t kVolterraVbEdit = 10218;
constexpr int32_t kVolterraDiaEdit = 10219;
constexpr int32_t kVolterraFitF2 = 10193;
constexpr int32_t kVolterraAbort = 10196;
constexpr int32_t kVolterraFitF3 = 10197;
constexpr int32_t kVolterraFitFromEdit = 10198;
constexpr int32_t kVolterraFitToEdit = 10199;
constexpr int32_t kVolterraOutputMeter = 10200;
constexpr int32_t kVolterraManualFit = 10215;
constexpr int32_t kVolterraSlopeEdit = 10216;
constexpr int32_t kVolterraCornerEdit = 10217;

// The edit id of parameter slot 0..14.
constexpr int32_t VolterraParameterEditId(int32_t slot) {
  return slot == 13 ? kVolterraVbEdit : slot == 14 ? kVolterraDiaEdit : kVolterraFirstParameter + slot;
}

const plat::DialogTemplate& VolterraTemplate();

}  // namespace kv
