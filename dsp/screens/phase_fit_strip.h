// The progress strip of the minimum-phase extraction screen: the four strip
// painters the methods run as they go, the lines they write between them,
// and the hooks that hand both to the methods.
#pragma once

#include <cstdint>
#include <vector>

#include "dsp/solver/phase_methods.h"
#include "platform/window.h"

namespace kv {

constexpr plat::Colour kPhaseStripBackground = plat::Rgb(158, 194, 216);
constexpr plat::Colour kPhaseStripDarkRed = plat::Rgb(164, 0, 0);

// Each fills the whole strip with the background and then, by mode, writes
// the lines of PhaseStripLines (mode 1: the strip only cleared).
void DrawGainAngleProgress(plat::Hwnd strip, int32_t mode);
void DrawFilterOrderProgress(plat::Hwnd strip, int32_t mode);
void DrawGainAngleSummary(plat::Hwnd strip, int32_t mode, int32_t best);
void DrawFilterOrderSummary(plat::Hwnd strip, int32_t mode, int32_t best);

// Lines on the strip, in their fonts (transparent background), the strip
// first filled with the background when `clear`.
void WritePhaseStripLines(plat::Hwnd strip, const std::vector<PhaseStripLine>& lines, bool clear);
// The same into a device context of the strip's size (the screen's repaint).
void DrawPhaseStripLines(plat::Dc& dc, const std::vector<PhaseStripLine>& lines, bool clear);

// The painters and the plot repaint of the screen into the methods' hooks.
void InstallPhaseMethodDisplay();

}  // namespace kv
