// Program-wide state of the "System Frequency Domain" window beyond the plot history: the
// "Power / Directivity" page's three curve flags, the system "Frequency" page's "Saved
// Measurement" box, the window's plot size and its title.
#pragma once

#include <cstdint>
#include <string>

#include "crossover/plots/plot_mapping.h"
#include "platform/window.h"

namespace kv {

// The window's plain title.
inline constexpr const char* kSystemFrequencyTitle = "System Frequency Domain";

// Which triples the "Power / Directivity" page draws: measured, horizontal, vertical (0/1).
enum PowerTriple : int32_t { kPowerMeasured = 0, kPowerHorizontal, kPowerVertical };
extern int32_t PowerCurveFlags[3];
// The "Saved Measurement" box of the system "Frequency" page (0/1): the saved measurement rows
// of the first project record are drawn on the single-quantity and PPDR pages.
extern int32_t SystemSavedMeasurementFlag;

// The pages' plot area: the window's SystemPlotSize.
CadPlotArea SystemPageArea();
// The scale numbers the system pages map with: the SPL centre and resolution as whole numbers
// (the integer parts of their texts), impedance and group delay as typed.
CadScaleValues SystemScaleValues();
// A record's plot-mode word as the curves use it: words outside 0..11 (or not finite) count as
// 0, unshifted.
int32_t SystemRecordPlotMode(const float* record);

// Sets the title of the "System Frequency Domain" window, when it is open.
void SetSystemPlotTitle(const std::string& text);
// Invalidates the window with erase, and `page` when it is a window.
void InvalidateSystemPlotWindow(plat::Hwnd page);

// Start-up values of the flags.
void ResetSystemPlotState();

}  // namespace kv
