// The polar runs of the two dipoles: at the driver's "Time/Polar Freq", the level of the frame
// at every whole degree round it (0 facing the front), kept as the last five runs of each frame
// in DipolePolarStore (H-frame run r in buffer r, U-frame run r in buffer r + 5): values 0..359
// the levels in dB, 750 the visible flag (set by the caller, not by the run), 751..755 the pen.
// A run reads its own texts and solves its own crossover transfer; it returns 0 after a
// complete run (the frame's run index then advances, 4 wrapping to 0) and 1 after a data error,
// which leaves the store and the index as they were. While it runs, the polar window's title
// counts through the angles.
#pragma once

#include <cstdint>

#include "enclosure/solver/dipole_geometry.h"

namespace kv {

// The index 0..4 of the next run of each frame: [0] the U-frame, [1] the H-frame. Both start
// at 0; the "Clear" of the enclosure plotting tab sets both to 0.
constexpr int32_t kDipoleRunIndexU = 0;
constexpr int32_t kDipoleRunIndexH = 1;
extern int32_t DipolePolarRunIndex[2];
constexpr int32_t kDipoleRunsPerFrame = 5;
constexpr int32_t kDipolePolarAngles = 360;

// The buffer of DipolePolarStore that run `run` of a frame fills.
int32_t DipolePolarBuffer(DipoleFrame frame, int32_t run);
// The buffer of the frame's next run.
int32_t CurrentDipolePolarBuffer(DipoleFrame frame);

// The caption of the polar window and the title format of a run in progress.
inline constexpr const char* kDipolePolarCaption = "Dipole Box Polar Plots";
inline constexpr const char* kDipolePolarTitleFormat = "%s, SPL = %.1fdB, Angle = %d, Run = %d";

// The argument is not used (callers pass 0).
int32_t ComputeHDipolePolarCurves(int32_t unused);
int32_t ComputeUDipolePolarCurves(int32_t unused);

}  // namespace kv
