// The label dialog of the MLS frequency window's comparison page,
// "MLS_Overlap_Curves_Control" ("Floating Label Control"): box 10420 + k and
// label edit 10440 + k for copy buffer k (0..19), and the comparison page's
// "Clear" button.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

constexpr int32_t kMlsOverlapRows = 20;
constexpr int32_t kMlsOverlapShowBoxBase = 10420;
constexpr int32_t kMlsOverlapLabelEditBase = 10440;
constexpr int32_t kMlsCompareClearButton = 2164;

const plat::DialogTemplate& MlsOverlapCurvesControlTemplate();

}  // namespace kv
