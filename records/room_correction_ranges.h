// The numbers of the room-correction record (byte for byte the room file "*.cor") that its
// screen's edits give the design, with their ranges: one definition for the screen, the design
// and the file's reader.
#pragma once

#include <string>

#include "records/room_store.h"

namespace kv {

// The numbers of the record the screen's edits give the design, each with the range it is
// taken in:
// - the tails' "To" (the high-pass) and "From" (the low-pass): 0 (no high-pass tail) to
//   1,000,000 Hz, far above the work grid (a low-pass tail that starts above it is none);
// - the target's "From" and "To": 1 to 98686.91 Hz, the frequency grid's widest span;
// - the tails' "Slope" (dB per octave) and the target's "Roll-off" (dB per decade): -200 to
//   200 dB, where a level 10^(dB / 20) over the grid's span stays finite;
// - a side's "Delay": -1000 to 1000 ms, a second either way, far beyond any loudspeaker's.
enum class RoomValue : int32_t { TailTo, TailFrom, Slope, Delay, TargetFrom, TargetTo, RollOff };
// "" and the number stored in `value` when the whole text (blanks around it aside) is one finite
// number within the range; else "<name> <text> Out Of Range (<low>-<high> <unit>)".
std::string RoomValueTextFault(RoomValue which, const std::string& text, double* value = nullptr);
// The first value of the record the design reads that lies outside its range (one a file gave
// it), named as the screen names it, or "".
std::string RoomCorrectionValuesFault(const RoomCorrectionRecord& r);

}  // namespace kv
