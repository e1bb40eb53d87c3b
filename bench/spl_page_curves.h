// The MLS SPL page as the painting benchmarks show it: ten SPL, ten phase and
// ten group-delay curves in the page's rings, phase and group delay switched
// on, the plot area 830 x 600. The measurement buffers must be allocated.
#pragma once

#include <cmath>
#include <cstdint>

#include "measurement/processing/curve_slots.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"

namespace kvbench {

inline void StoreSplPage30Curves() {
  kv::TabPlotArea[kv::kWinMlsFrequencyDomain] = {830, 600};
  kv::MlsSettings.showPhase = 1;
  kv::MlsSettings.showGroupDelay = 1;
  kv::LastResultKind = 1;
  for (int32_t r = 0; r < 10; ++r) {
    float spl[750], phase[750], gd[750];
    for (int32_t j = 0; j < 750; ++j) {
      spl[j] = float(-10.0 + 5 * std::sin(j * 0.02 + r));
      phase[j] = float(std::remainder(-j * 3.0 - r * 20.0, 360.0));
      gd[j] = float(1.0 + 0.5 * std::cos(j * 0.05 + r));
    }
    kv::StoreRingResult(kv::kGroupSpl, spl, "MLS Sam=48kHz, Len=262144, Smo=1/12 oct",
                        kv::CurvePenEntry(r));
    kv::StoreRingResult(kv::kGroupPhase, phase, nullptr, kv::CurvePenEntry(1));
    kv::StoreRingResult(kv::kGroupGroupDelay, gd, nullptr, kv::CurvePenEntry(4));
  }
}

}  // namespace kvbench
