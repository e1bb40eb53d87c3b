// What the ANSI-CTA-2034 windows show and how, as the turntable page sets it: the three words
// kept in project record 1 (saved with the project), the polar plots' record selection and the
// pen index of their curves. Interface thread.
#pragma once

#include <cstdint>

namespace kv {

// Project record 1's words (a spare word while no project record exists):
// CtaDisplaySelection 0 "All", 1 "Early", 2 "Horizontal", 3 "Vertical";
// CtaMapStyle 0 "CSD" (waterfall of angle slices), 1 "XY" (angle-by-frequency level map);
// TurntableHandMode 1 the turntable is turned by hand, 0 through the link.
int32_t& CtaDisplaySelection();
int32_t& CtaMapStyle();
int32_t& TurntableHandMode();
// Project record 1's polar frequency text (11 bytes; a spare text while no record exists).
char* CtaPolarFrequencyText();
constexpr int32_t kCtaPolarFrequencyTextSize = 11;

// The CTA-2034 polar plots' record selection 0..6 (the turntable page resets it to 0 when it
// is created) and the pen index of their curves.
inline int32_t CtaPolarPlotSelection = 0;
inline int32_t PolarCurvePenIndex = 0;

}  // namespace kv
