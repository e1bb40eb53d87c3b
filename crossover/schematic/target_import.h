// The "Saved SPL Target" of a super-component: a target file ("*.TRG", 750 lines of frequency,
// level in dB and phase in degrees) chosen by the user becomes the element's 750-point complex
// table, 10^(L/20) (cos P + j sin P) at each grid point.
#pragma once

#include <cstdint>

#include "records/circuit_image.h"
#include "numerics/solver_kernel.h"
#include "platform/window.h"

namespace kv {

// Converts 750 {level dB, phase degrees} pairs into the table of `record` (words 15..1514).
// False, with the table untouched, when a value of the table would not be a finite 32-bit
// float (a level beyond about 770 dB, or a value that is not a number).
bool TargetPairsToTable(const ComplexPair* pairs, CadValueRecord& record);

// Runs the target chooser (owned by `owner`) and reads the chosen file into the table of
// element `element`. 1 when the table holds the new target; 0 when the chooser was cancelled
// or the file refused (the reader names the file in its warning; a level out of range shows
// "Target Level Out Of Range In File" and the name); the table and ComplexScratchBuffer then
// stay as they were. An accepted file leaves its pairs in ComplexScratchBuffer.
int32_t ImportSuperComponentTarget(int32_t element, plat::Hwnd owner);

}  // namespace kv
