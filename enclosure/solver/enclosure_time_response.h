// The enclosure time responses: the excitation of the driver record's time settings (square
// wave, step or rectangular pulse at 96 kHz, 8192 samples then zeros) through an enclosure
// type's pressure transfer on the 16384-point transform, scaled by 5e-5 and decimated by the
// time scale factor into a 750-sample curve of EnclosureTimeCurves; buffer 13 holds the "Test"
// curve, the excitation itself. Each type's transfer is kept when its response member ends, so
// that every type's curve comes from its own transfer, not from the last one computed.
#pragma once

#include <cstdint>

namespace kv {

constexpr int32_t kEnclosureTimeTestBuffer = 13;
constexpr float kEnclosureTimeOutputScale = 5e-5f;

// The pen row of the next time response (0..4), reset by the plotting tab's "Clear".
extern int32_t TimeResponsePenCounter;

// Keeps the transfer that EnclosureTransferBuffer holds (and the grid it lies on) as the
// transfer of `type` (EnclosureType); the dispatcher calls it after a type's response member.
void KeepEnclosureTypeTransfer(int32_t type);
// Forgets every kept transfer (start-up, tests).
void ForgetEnclosureTypeTransfers();
// Whether `type` has a kept transfer.
bool HasEnclosureTypeTransfer(int32_t type);

// The time response of EnclosureType kind - 1 into buffer kind - 1, its pens advanced; kind
// outside 1..13 computes and stores nothing. A type with no kept transfer (its response member
// never ran) and a time scale factor outside 1..10 store nothing, and the type's buffer is
// hidden, so that no other type's curve shows under its legend. `unused` has no effect.
// Returns 0.
int32_t ComputeEnclosureTimeResponse(int32_t unused, int32_t kind);
// The excitation through a unit transfer into buffer 13 with pen 15. Returns 0.
int32_t ComputeTestSignalTimeCurve();

}  // namespace kv
