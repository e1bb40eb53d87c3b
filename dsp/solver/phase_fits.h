// The two fits of the minimum-phase extraction and what they evaluate:
// - the tail-slope fit: the Hilbert-Bode phase of the driver's SPL with a
//   low-pass and a high-pass tail whose slopes are searched until it meets the
//   measured phase between the high-pass stop and the low-pass start;
// - the gain/angle fit: the level a minimum-phase system with the measured
//   phase (continued beyond the band by the Hilbert-Bode phase) would have,
//   with a gain and a constant angle searched until it meets the measured
//   level between "From" and "To".
// Both run the program's rotating-coordinate search over two variables and
// write their readouts into the screen's fields (when there is a screen).
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

// Readout fields and edits of the screen the evaluations write.
constexpr int32_t kMpCounterField = 120;
constexpr int32_t kMpErrorField = 121;
constexpr int32_t kMpRunField = 129;
constexpr int32_t kMpConField = 139;
constexpr int32_t kMpBinsField = 122;
constexpr int32_t kMpStepField = 140;
constexpr int32_t kMpGainField = 124;
constexpr int32_t kMpAngleField = 125;
constexpr int32_t kMpGainEdit = 5020;
constexpr int32_t kMpAngleEdit = 5022;

inline constexpr const char* kMpEfficiencyText = "Efficiency Error";

// Rows 4 (w = 2 pi f) and 5 (w^2) of the work grid from its row 0, row 0
// built for the range codes first.
void PrepareMinimumPhaseWorkRows();

// The Hilbert-Bode level and phase of the driver's SPL into curves 2 and 3
// and rows 8 and 9. The LP slope by mode: 0 the driver's text; 1 and 2 the
// slope the last tail-slope fit found, held within 0 .. the constraint (2) or
// the constraint + 5 x the constraint sweep's run (1): the constraint is the
// steepest roll-off the low-pass tail may take, not the roll-off itself. A
// roll-off above the band that the driver does not have adds a phase lag
// that, in the band, looks like a delay; continuing the phase with it puts
// the IHBT's best delay early by that lag (3 to 4 samples at 40 dB/oct above
// 5.5 kHz for a response flat up there). Result 0; 1 after "Efficiency
// Error" (50 dB or less), nothing written.
int32_t ComputeHilbertBodeDriverSpl(int32_t mode);

// The same with the LP and HP slopes of the search's two variables, into
// curves 2 and 3; then curve 3[0] = curve 1[0] and curve 10 = curve 3
// unwrapped at 180 degrees, moved by the whole turns that bring it nearest
// the measured phase (curve 11) over the fit's bins. Result 0 or 1 as above.
int32_t ComputeHilbertBodeForOrders();

// The level from the selected phase: the composite phase (row 2) of the
// Hilbert-Bode phase below the HP stop and above the LP start and the
// measured phase between, plus the angle text; its minimum-phase level with
// the gain text into row 1 and curve 12. Result 0 (1 without the store).
int32_t ComputeSplFromSelectedPhase();

// One evaluation at the search's variables (gain and angle, or LP and HP
// slope): the error into the shared search state, the error curve (37 or
// 36), the run record of run curve 16 + run counter and the readouts. The
// start sample and delay only label them. Result 0; 1 (the slope one) after
// "Efficiency Error".
int32_t OptimizeGainAngle(plat::Hwnd dialog, int32_t start, float delayMs);
int32_t OptimizeFilterOrders(plat::Hwnd dialog, int32_t start, float delayMs);

// The delay (samples at `fs`; negative for a lag) that the last tail-slope fit's tails stand
// for: tails steeper or shallower than the level measured beyond the high-pass stop and the
// low-pass start add a phase in the band that the fit can trade for delay. The in-band phase of
// the fitted model less that of the measured level over the whole work grid, as the delay that
// fits it best (least squares over the fit's bins). The measured level is the driver's SPL over
// the grid and, beyond its ends, what the last extraction read from the impulse at the same
// rate (above the grid up to 0.45 x the rate), continued from there by the slope of the last
// half octave read (never rising away from the band, at most 48 dB per octave), or, where the
// octave read last shows the knee of a roll-off (FitTrebleKnee), by that roll-off (at most 48
// dB per octave); 0 without a driver or store.
double TailDelaySamples(double fs);

// The delay (samples at `fs`; negative for a lead) by which the measured phase of the last
// extraction lags the minimum phase of the measured level (read as TailDelaySamples reads it)
// above the band, from the low-pass start up to 0.45 x the rate, taken on the whole turn that
// brings the two nearest over the fit's bins (least squares in frequency). A minimum-phase system
// placed where the fit put it lags there by a fraction of a sample either way; a crossover's
// phase turn at or below the low-pass start, which the fit took for delay, leads by samples. 0
// without bins above the band, a driver or store.
double AboveBandDelaySamples(double fs);

// The knee of a roll-off at the top of the level read that the last of those two fitted (see
// FitTrebleKnee).
struct TrebleKnee;
const TrebleKnee& LastTrebleKnee();

// One search each from the gain and angle texts, or from the driver's LP and
// HP slope texts; it ends on its best point, evaluated once more. Result 0;
// 1 when an evaluation met "Efficiency Error" (the search stops there) or
// without the search state.
int32_t RunGainAngleFit(plat::Hwnd dialog, int32_t start, float delayMs);
int32_t RunFilterOrderFit(plat::Hwnd dialog, int32_t start, float delayMs);

}  // namespace kv
