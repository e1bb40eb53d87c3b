// The templates of the three reference pages of the enclosure alignment optimizer:
// "EditSealedReference", "EditVentedReference" and "EditBP2Reference". Each holds the alignment
// list, the proposed box in a group box and the Reference, Optimise and Abort buttons.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

enum OptimizerPageControl : int32_t {
  kSealedVbox = 3001,
  kSealedF3 = 3002,
  kSealedReference = 3003,
  kSealedOptimise = 3004,
  kVentedF3 = 3005,
  kVentedFbox = 3006,
  kVentedVbox = 3007,
  kVentedReference = 3008,
  kVentedOptimise = 3009,
  kBandpassRearF3 = 3010,
  kBandpassRearFbox = 3011,
  kBandpassRearVbox = 3012,
  kBandpassFrontF3 = 3013,
  kBandpassFrontFbox = 3014,
  kBandpassFrontVbox = 3015,
  kBandpassReference = 3016,
  kBandpassOptimise = 3017,
  kSealedQtc = 3018,
  kOptimizerPageAbort = 3022,
  kBandpassList = 3024,
  kVentedList = 3025,
  kSealedList = 3026,
};

const plat::DialogTemplate& EditSealedReferenceTemplate();
const plat::DialogTemplate& EditVentedReferenceTemplate();
const plat::DialogTemplate& EditBP2ReferenceTemplate();

}  // namespace kv
