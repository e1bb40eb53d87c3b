// The colour scale of the polar views and the directivity map, typed as two texts, "Lowest
// Level [dB]" and "Step Up [dB]", on the system's polar dialog and on the turntable page: one
// range each, for every edit that stores them and every view that reads them.
#pragma once

#include <string>

#include "records/record_text.h"

namespace kv {

struct PolarScaleTextRange {
  const char* name;  // as the refusal names the field
  double low, high;
  const char* unit;
};

// The level the lowest band starts at: the views draw levels of 1 to 100 dB.
inline constexpr PolarScaleTextRange kPolarLowestLevelRange{"Lowest Level", 1.0, 100.0, "dB"};
// The step between bands: the 36 steps span 0.36 to 720 dB, a nearly flat set to any level.
inline constexpr PolarScaleTextRange kPolarStepUpRange{"Step Up", 0.01, 20.0, "dB"};

// "" (and the value stored) when the whole text is one finite number inside the range; else
// "<name> <text> Out Of Range (<low>-<high> dB)", as "Step Up 0 Out Of Range (0.01-20 dB)".
inline std::string PolarScaleTextFault(const PolarScaleTextRange& range, const char* text,
                                       double* value = nullptr) {
  return ValueTextFault(range.name, text, range.low, range.high, range.unit, value);
}

}  // namespace kv
