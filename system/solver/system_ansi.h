// SolveSystemAnsiAverages: the sound power (plot mode 10) and the listening window (11) of the
// whole loudspeaker from the drivers' turntable sets, into the SPL ring of the system plot
// history. The crossover's sound-power routine over the system history, with the system's
// network (1 V behind 10 micro-ohm); each grid point is solved once for all 2 x 37 directions.
#pragma once

#include <cstdint>

#include "crossover/solver/sound_power_solve.h"  // kEmptyTurntableSets, kTurntableAnglesNotMeasured

namespace kv {

// The average of ResponsePlotMode (11 the listening window, any other mode the sound power).
// `store` 1 also writes the legends and advances the rings. 0 when written; 1 after a refusal
// or a singular network, each after one warning and with nothing written.
int32_t SolveSystemAnsiAverages(int32_t store);

}  // namespace kv
