// The two methods of the minimum-phase extraction screen:
// - "HBT": the tail-slope fit at 10 start samples of the measurement and then
//   at 20 delays at the best one, the best start and delay being the time
//   shift of the measurement (a sweep repeats it for 15 low-pass starts); the
//   delays are centred on the vertex of the parabola through the best start's
//   error and its neighbours' (within half a sample), so that they reach the
//   place between two starts on either side; the delay found is then moved by
//   the lag the fitted tails stand for against the measured level
//   (TailDelaySamples), unless they fall faster than it by more than half a
//   sample or the band is narrower than an octave (said from 0.45 sample of
//   lag left out), and the extraction and fit are made again there;
// - "IHBT": the gain/angle fit of the level from the measured phase in the
//   same search, the phase continued above the band with the low-pass
//   roll-off the tail-slope fit finds at each trial, no steeper than the
//   constraint; the start chosen and the delays centred by that tail-slope
//   fit, the delay by the level; the tail-slope fit again at its best point,
//   the delay moved as the HBT method moves it (a sweep repeats it for 15
//   constraints 5 dB/oct apart).
// Both measure anew through the extraction for every trial, the window laid
// from the impulse window's start at every trial (a trial's start sample is
// its time origin, the samples before it kept as negative times), and show their
// progress in the screen's strip and plot through the display hooks; the
// lines they show are formatted here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

namespace kv {

constexpr int32_t kMpStripControl = 5035;
constexpr int32_t kMpPlotControl = 5046;
constexpr int32_t kMpHbtErrorCheck = 5018;
constexpr int32_t kMpIhbtErrorCheck = 5034;

inline constexpr const char* kMpLowPassBelowHighPassText =
    "'Low-Pass' Start Should Be Higher Than 'High-Pass' Stop";

// Said after a method whose final tail-slope fit misses the measured phase by more than 30
// degrees rms over its bins (the figures stay on show).
inline constexpr const char* kMpPoorFitFormat =
    "The Fit Misses The Measured Phase By %.1f Degrees RMS:\nCheck The Delay Range, The Tails "
    "And The 'FROM' / 'TO' Band Before Using This Result";

// Said after a method whose fit holds the measured phase but whose delay may be out by more
// than half a sample: the fitted tails are steeper than the level measured beyond them, and the
// lag they add in the band stands in for delay (a crossover's phase turn is fitted so). The
// figure is the delay that lag amounts to.
inline constexpr const char* kMpDelayUncertainFormat =
    "The Fit's Tails Fall Faster Than The Measured Level, A Lag Of %.1f Samples:\nThe Delay "
    "May Be Out By More Than Half A Sample; Check The 'Low-Pass' Start, The 'High-Pass' Stop "
    "And The Delay Before Using This Result";

// Said as well when the delay was left where the fit put it (the band between the high-pass stop
// and the low-pass start narrower than an octave) and the fitted tails fall more slowly than the
// level measured beyond them: the lag they leave out in the band is taken as delay, the delay
// found then late. The figure is the delay that missing lag amounts to.
inline constexpr const char* kMpDelayLateFormat =
    "The Fit's Tails Fall Slower Than The Measured Level, A Lag Of %.1f Samples Missing:\nThe "
    "Delay May Be Out By More Than Half A Sample; Check The 'Low-Pass' Start, The 'High-Pass' "
    "Stop And The Delay Before Using This Result";

// Said as well when the fit holds the measured phase in the band but above the low-pass start
// the measured phase leads the minimum phase of the measured level at the delay found by more
// than half a sample: a crossover's phase turn at or below the low-pass start, flat in level,
// was taken for delay (a two-way crossed at 3.5 to 5 kHz: 4 to 6 samples late). The figure is
// that lead.
inline constexpr const char* kMpPhaseAboveBandFormat =
    "The Measured Phase Above The 'Low-Pass' Start Leads The Level's Minimum Phase By %.1f "
    "Samples:\nThe Response Is Not Minimum Phase There (A Crossover?) And The Delay May Be Late "
    "By More Than Half A Sample; Check The 'Low-Pass' Start And The Delay Before Using This "
    "Result";

// Said as well when the measured level falls into a roll-off at the top of what was read (up to
// 0.45 x the rate) whose continuation above it, on which the lag it puts in the band depends,
// the level leaves open by more than half a sample: the roll-offs that hold the level read as
// well as the best lag the band by the figures' range more than a straight fall would (the delay
// is moved by the middle of it).
inline constexpr const char* kMpTrebleRollOffFormat =
    "The Measured Level Rolls Off At The Top Of The Measurement, Its Continuation A Lag Of %.1f "
    "To %.1f Samples:\nThe Delay May Be Out By More Than Half A Sample; Check The Delay Before "
    "Using This Result";

// Said after a method when the level read at the top of the measurement fits no roll-off the
// method knows (within 0.35 dB rms: a breakup's peak, a ripple), so that its continuation above
// the measurement, and the lag that adds in the band, is unknown: the best fit's miss and the
// range of its continuations, from one that falls no further to one falling 48 dB per octave.
inline constexpr const char* kMpTrebleUndescribedFormat =
    "The Measured Level At The Top Of The Measurement Fits No Roll-Off (%.2f dB RMS At Best), "
    "Its Continuation A Lag Of %.1f To %.1f Samples:\nThe Delay May Be Out By More Than Half A "
    "Sample; Check The Delay Before Using This Result";

enum class PhaseStripFont : int32_t { Helv, Arial, System, BoldTimes };

// One line of the progress strip at (x, y).
struct PhaseStripLine {
  std::string text;
  int32_t x = 2;
  int32_t y = 0;
  PhaseStripFont font = PhaseStripFont::Helv;
  bool darkRed = false;  // RGB(164, 0, 0), else black
};

enum class PhaseStripPainter : int32_t {
  GainAngleProgress,
  FilterOrderProgress,
  GainAngleSummary,
  FilterOrderSummary,
};

// What the screen installs for the methods to show their work (null: shown
// nowhere). `paint` runs a strip painter; `write` clears the strip (when
// asked) and writes lines on it; `repaintPlot` redraws the screen's plot;
// `strip` is the window the strip is drawn in (null: control 5035).
struct PhaseMethodDisplay {
  plat::Hwnd (*strip)(plat::Hwnd dialog) = nullptr;
  void (*paint)(plat::Hwnd strip, PhaseStripPainter painter, int32_t mode, int32_t best) = nullptr;
  void (*write)(plat::Hwnd strip, const std::vector<PhaseStripLine>& lines, bool clear) = nullptr;
  void (*repaintPlot)(plat::Hwnd dialog) = nullptr;
};
inline PhaseMethodDisplay PhaseMethodDisplayHooks;

// ---- Lines -------------------------------------------------------------------

// The lines of a strip painter from the run records of run curves 16..:
// mode 0 the progress list (runs 0 .. the run counter; the summary painters
// only clear in mode 0), mode 1 nothing, mode 2 the summary list, mode 3 the
// summary list with run `best` again in dark red.
std::vector<PhaseStripLine> PhaseStripLines(PhaseStripPainter painter, int32_t mode, int32_t best);

// The best run line of a search stage ("Run ..., Del %.4f") of run `run`.
PhaseStripLine BestRunLine(bool gainAngle, int32_t run);

// The readout block of a run from its summary row (the screen's repaint:
// row 0) and the last tail-slope fit (x = 2, y = 30 .. 105; IHBT adds
// y = 120). A bin count of 0 or less shows "-" for the quotient it divides.
std::vector<PhaseStripLine> SingleRunReadoutLines(bool ihbt, int32_t summaryRow = 0);

// The 15 rows of a sweep's summary in the Arial font; with `best` >= 0 that
// row once more in dark red.
std::vector<PhaseStripLine> SweepSummaryLines(bool ihbt, int32_t best);

// The strip as the screen repaints it for its readout mode ("READY" when
// none; a sweep's rows with its best row again in dark red).
std::vector<PhaseStripLine> ReadoutModeLines();

// The run among [0, count) with the smallest error in its record (strictly
// smaller wins, so a tie keeps the first), below `bound`; -1 when none.
int32_t BestRunRecord(int32_t count, float bound);

// The summary row with the smallest value in `column` among the rows that
// ran (`ran[r]`), below `bound`; -1 when none.
int32_t BestSummaryRow(int32_t column, const bool* ran, float bound);

// ---- The methods ---------------------------------------------------------------

// Each runs to its end inside the call and leaves the readout mode, the
// summary, the curves and the readouts. Every way out restores the driver's
// LP start text; a method that ends early (a failed extraction, "Efficiency
// Error", LPidx not above HPidx) also puts back the driver's SPL and phase as
// they were. Result 0, or 1 when it ended early. A finished method whose fit
// misses the measured phase by more than 30 degrees rms says so, one whose
// fitted tails fall faster than the measured level by more than half a sample
// of lag says that, one whose measured phase above the low-pass start leads
// the level's minimum phase at the delay found by more than half a sample says
// that, and one whose level rolls off at the top with a continuation it leaves
// open by more than half a sample of lag says that.
int32_t StartHbtMethod(plat::Hwnd dialog);
int32_t StartIhbtMethod(plat::Hwnd dialog);

}  // namespace kv
