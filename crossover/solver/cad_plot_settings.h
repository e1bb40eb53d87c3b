// The crossover plot control's settings that the crossover solves read: the plot mode, the
// "Disable History" option and the "Offset" text, the listening window, the reference resistor
// of the PPDR curve. The plot control pages edit them; they live here, beside the solves, so
// that the solves and their tests need no page.
#pragma once

#include <cstdint>
#include <string>

#include "data/driver_file.h"

namespace kv {

// ResponsePlotMode codes (the plot mode list of the crossover and system plot controls).
constexpr int32_t kPlotCrossoverOnly = 0;
constexpr int32_t kPlotHorizontalMeasured = 1;      // "H-Measured SPL+Flt"
constexpr int32_t kPlotOffAxisDiffraction = 2;      // "Off-Axis SPL+Diffr"
constexpr int32_t kPlotHorizontalDriverType = 3;    // "H-SPL-Driver Type Is"
constexpr int32_t kPlotOffAxisFiltered = 4;         // "Off-Axis SPL+Dif+Flt"
constexpr int32_t kPlotOffAxisDiffractionOnly = 5;  // "Off-Axis Dif ONLY"
constexpr int32_t kPlotHorizontalWindow = 6;        // "H-Listen Window+Flt"
constexpr int32_t kPlotVerticalMeasured = 7;        // "V-Measured SPL+Flt"
constexpr int32_t kPlotVerticalDriverType = 8;      // "V-SPL-Driver Type Is"
constexpr int32_t kPlotVerticalWindow = 9;          // "V-Listen Window+Flt"
constexpr int32_t kPlotAnsiSoundPower = 10;         // "ANSI Sound Power"
constexpr int32_t kPlotAnsiListenWindow = 11;       // "ANSI Listen Window"

// The plot mode is the second of the five plot mode words that driver and project files keep.
inline int32_t& ResponsePlotMode = WorkingDesign.plot_mode_words[1];

// The options of the "Frequency" page of the crossover plot control (int flags 0/1).
struct PlotControlOptionsRecord {
  int32_t multiplot = 1;
  int32_t exclude_system_plot = 0;
  int32_t disable_history = 0;  // 1: the solves overwrite the same ring slots every time
  int32_t saved_measurement = 0;
  int32_t zoom_shown = 0;
  char plot_offset[11] = "0.0";  // dB added to every SPL point, converted where used
};
extern PlotControlOptionsRecord PlotControlOptions;

// The "Offset" text as a number: its whole text inside the range of plot_scales::kPlotOffset
// (records/plot_scale_texts.h), else the start-up 0 dB, as every refused plot scale is drawn.
double PlotOffsetDb();
// "" when the "Offset" text is accepted, else its "Offset <text> Out Of Range (-200-200 dB)".
std::string PlotOffsetFault();

// The listening window w (0..18, "+/- 0deg" .. "+/- 90deg") and the polar slots it covers:
// first slot 18 - w, end slot 19 + w (excluded), slot 18 on axis.
constexpr int32_t kListeningWindowCount = 19;
extern int32_t ListeningWindowIndex;
struct PolarSlotRange {
  int32_t first;
  int32_t end;
};
PolarSlotRange ListeningWindowRange();
// The window's name; the name of window 0 for an index outside the list.
const char* ListeningWindowName(int32_t index);

// OverlapCurveFlags: the curves the Overlap page and the Zoom Window draw, set by the "Overlap /
// Zoom" boxes of the "Frequency" page (int flags 0/1).
enum OverlapCurve : int32_t {
  kOverlapAmplitude = 0,
  kOverlapPhase,
  kOverlapImpedance,
  kOverlapImpedancePhase,
  kOverlapGroupDelay,
  kOverlapCurveCount
};
extern int32_t OverlapCurveFlags[kOverlapCurveCount];

// SharedPlotKind: which view's pages were shown last (1 the crossover and system frequency pages);
// it titles the Zoom Window.
extern int32_t SharedPlotKind;

// The "Reference Resistor" of the scale dialog, ohm: the R of the PPDR curve. It stands for a
// loudspeaker's nominal load, taken from 0.1 ohm (below any voice coil) to 1000 ohm (past any
// line transformer's).
extern float CadReferenceResistance;
constexpr double kReferenceResistorLowest = 0.1;
constexpr double kReferenceResistorHighest = 1000.0;

// Back to the start-up values (tests, and a new program state).
void ResetCadPlotSettings();

}  // namespace kv
