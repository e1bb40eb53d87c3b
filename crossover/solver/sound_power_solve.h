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

// The refusal of a driver record without turntable sets; %s names the record.
inline constexpr const char* kEmptyTurntableSets =
    "UNABLE TO EXECUTE\nThe %s Driver Record Holds No Turntable (Polar) Data";
// The refusal of a record that holds turntable sets but not at every angle the average reads:
// the record, the angles (TurntableAnglesNotMeasured) and the curve ("ANSI Sound Power",
// "ANSI Listening Window").
inline constexpr const char* kTurntableAnglesNotMeasured =
    "UNABLE TO EXECUTE\nThe %s Driver Record Holds No Turntable (Polar) Data At %s\n%s Not "
    "Computed";

// The turntable rows the average of `mode` reads (plane 0 horizontal, 1 vertical; row 2 j for
// angle row j): for mode 11 the listening window's nine directions, for any other mode the 70
// directions of the sound power.
void AnsiNeededRows(int32_t mode, bool needed[2][kTurntableAngleSlots]);

// Whether every record that a fill on `driver_type_switch` reads holds a measurement at every
// angle the average of `mode` needs (TurntableRowMeasured): the current record (0) on the
// single path, else the records of the switched-on slots of kind 1..5. The first record that
// does not is refused, owned by `owner`: kEmptyTurntableSets when it holds no measured row at
// all (or is missing), else kTurntableAnglesNotMeasured naming what it lacks. 0 when every
// record read holds its angles; 1 after the warning.
int32_t RefuseAnsiUnmeasuredAngles(int32_t driver_type_switch, int32_t mode, plat::Hwnd owner);

// Solves the prepared network at the 750 grid points, once each, and fills both planes of
// AnsiPlanePressures from the traces: on the single path (DriverTypeSwitch 0) the trace sum
// times the current record's value; on the per-trace path a slot that is off adds 1e-13 +
// 1e-13j, one of kind 0 adds 1, one of kind 1..5 its pair voltage times its record's value, a
// port nothing; every pressure + 1e-15 (1 + j). With `network_only` each record value counts as
// 1 (the network without the drivers' polars). `after_first_point`, when given, runs after the
// first point's solve; a result other than 0 ends the fill with that result. A singular network
// shows its warning, owned by `owner`, and returns 1. The planes are scratch: a failed fill
// leaves them partly written.
int32_t FillAnsiPlanePressures(plat::Hwnd owner, bool network_only = false,
                               int32_t (*after_first_point)() = nullptr);

// The steps after a prepared network that both sound-power solves share: the planes filled
// (FillAnsiPlanePressures; a failure returns 1 with nothing written), then the average of `mode`
// into the current SPL record of `h`, 0 into its phase and group delay records, the slots'
// state and, with legend_flag 1, the closing steps. 0 when written.
int32_t SolveAnsiPlanesInto(const CurveHistory& h, int32_t mode, int32_t legend_flag,
                            plat::Hwnd owner);

// Runs CheckNetlist, PrecomputeSuperElements and the preparation of the driver-loaded solve,
// then fills the plane pressures and writes the average of the plot mode (10 or 11; any other
// mode counts as 10) minus 90 dB plus the "Offset" into the current SPL slot, 0 into the phase
// and group delay slots, the per-slot trace records and, with legend_flag 1, the closing steps
// with the beam legend "ANSI Sound Power" or "ANSI Listening Window". A record read that lacks
// an angle the average needs is refused before any point is solved
// (RefuseAnsiUnmeasuredAngles). 0 on success; 1 after a warning, with nothing of the curve
// history written.
int32_t SolveCadAnsiResponse(int32_t legend_flag);

}  // namespace kv
