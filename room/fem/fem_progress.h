// The progress indicator of a finite-element run that the enclosure simulations drive bin by
// bin (the brick box now, the wedge box later): a bar on the frame at (300, 80), 360 x 20,
// range 0..30, with a "Cancel" button beside it. The run stays on the user-interface thread and
// handles the queue at every bin, so that "Cancel" (and the frame's close) can end it; while it
// runs the frame drops its menu commands.
#pragma once

#include <cstdint>

namespace kv {

constexpr int32_t kFemProgressBarId = 9611;
constexpr int32_t kFemProgressCancelId = 9612;
constexpr char kFemProgressCancelText[] = "Cancel";

// Creates the bar and its button and holds a computation scope. false (nothing created) while
// another run holds them: runs do not nest.
bool BeginFemProgress();
// Handles the queue once and, with `advance`, steps the bar. false when the run is to end:
// "Cancel" was pressed, the frame's close or a quit asked to stop, or no run was begun.
bool StepFemProgress(bool advance);
// Destroys the bar and the button and ends the scope; nothing when no run is under way.
void EndFemProgress();
bool FemProgressRunning();

// The frame's command `id`: true when it is the "Cancel" of a running run (the run then ends
// at its next bin); false for every other command.
bool HandleFemProgressCommand(int32_t id);

}  // namespace kv
