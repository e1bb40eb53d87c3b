// SolveCadAnsiResponse: the sound power (plot mode 10) and the listening window (plot mode 11)
// of the schematic loaded with the drivers' measured turntable polars: the complex pressure of
// all traces in the horizontal and vertical plane at 37 angles (0..360 degrees in 10-degree
// steps) at every grid point, averaged over the mode's directions into one level curve of the
// SPL ring; its phase and group delay curves are 0.
#pragma once

#include <cstdint>

#include "crossover/solver/curve_history.h"
#include "records/driver_record.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kAnsiAngleRows = 37;  // row j: 10 j degrees, read from turntable row 2 j

// Weight of angle row j in the sound power (0..180 degrees in 10-degree steps, mirrored about
// 180 degrees so that rows 0 and 36 both weigh the on-axis direction).
extern const float SoundPowerWeights[kAnsiAngleRows];

// The two orbits hold 70 distinct directions: horizontal rows 0..35 and vertical rows 1..17 and
// 19..35. Horizontal row 36 is row 0 again, and vertical rows 0 and 18 are the horizontal
// plane's on-axis and rear directions; the sound power weighs each direction once.
bool CountsInSoundPower(int32_t plane, int32_t row);  // plane 0 horizontal, 1 vertical

// The sound power over the 70 distinct directions of the two orbits (row j at 10 j degrees),
// on a power basis: adds w_j (|p|^2 + 1e-12) of every direction into sum[0..count), w_j the
// row's SoundPowerWeights normalised so that the 70 weights sum to 1; a source of one pressure
// in every direction has that pressure's power as its sound power. The rows are read one after
// another.
void AddSoundPowerOfOrbits(const ComplexFloat* const horizontal[kAnsiAngleRows],
                           const ComplexFloat* const vertical[kAnsiAngleRows], int32_t count,
                           double* sum);

// The complex pressure of every angle row and grid point in each plane, written by a run
// before it is read.
struct AnsiPlane {
  ComplexFloat rows[kAnsiAngleRows][kTurntablePoints];
};
extern AnsiPlane AnsiPlanePressures[2];  // 0 horizontal, 1 vertical

// The averages on a power basis over the filled planes at every grid point, in dB before the
// offset and the 90 dB reference: for mode 11 the listening window, 10 log10 of the mean |p|^2
// of its nine directions; for any other mode the sound power, 10 log10 of AddSoundPowerOfOrbits'
// weighted mean over the 70 distinct directions. The planes are read row by row.
void AnsiAveragesDb(int32_t mode, double* level);

// The steps after a prepared network that both sound-power solves share: the 750 points solved
// once each into the planes (a singular network shows its warning, owned by `owner`, and
// returns 1 with nothing written), then the average of `mode` into the current SPL record of
// `h`, 0 into its phase and group delay records, the slots' state and, with legend_flag 1, the
// closing steps. 0 when written.
int32_t SolveAnsiPlanesInto(const CurveHistory& h, int32_t mode, int32_t legend_flag,
                            plat::Hwnd owner);

// Runs CheckNetlist, PrecomputeSuperElements and the preparation of the driver-loaded solve,
// then fills the plane pressures and writes the average of the plot mode (10 or 11; any other
// mode counts as 10) minus 90 dB plus the "Offset" into the current SPL slot, 0 into the phase
// and group delay slots, the per-slot trace records and, with legend_flag 1, the closing steps
// with the beam legend "ANSI Sound Power" or "ANSI Listening Window". 0 on success; 1 after a
// warning, with nothing of the curve history written.
int32_t SolveCadAnsiResponse(int32_t legend_flag);

}  // namespace kv
