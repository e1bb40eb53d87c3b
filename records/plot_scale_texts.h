// The plot scales typed into the scale dialogs and kept as texts by the driver, project and
// preferences files: one range per kind of scale, shared by every plot that reads that kind,
// and the one check of a scale text (the whole text, a finite number inside the kind's range).
// A plot never draws from a refused text: it takes the row's start-up value instead.
#pragma once

#include <cstdint>
#include <string>

#include "records/circuit_image.h"

namespace kv {

struct PlotScaleRange {
  const char* name;  // as the refusal names the field
  double low, high;
  const char* unit;
  bool whole;  // whole numbers only
};

namespace plot_scales {
// The level at the plot's reference row (the SPL centre): within the +-200 dB every level
// offset and target of the program spans.
inline constexpr PlotScaleRange kLevel{"SPL Centre", -200.0, 200.0, "dB", false};
// Decibels per division of the crossover's and system's plots: 1 dB is the finest their scale
// dialog keeps (it puts a finer one back to 1 with a warning) and the finest their painters
// label, in whole decibels; at 100 dB the 18 divisions span 1800 dB, far past every level the
// program holds.
inline constexpr PlotScaleRange kDbPerDivision{"SPL Resolution", 1.0, 100.0, "dB", false};
// Decibels per division of a driver's own plots, which draw fractional divisions: a division
// below 0.001 dB is drawn as 0.001, and at 1000 dB the 18 divisions span 18000 dB. The driver's
// scale dialog keeps the whole range, and its files hold it.
inline constexpr PlotScaleRange kDriverDbPerDivision{"SPL Resolution", 0.001, 1000.0, "dB", false};
// Ohms per division: the labels show whole ohms, so below 1 ohm every label reads 0; 10,000 ohm
// per division puts 180 kohm at the top, past any input impedance a network shows.
inline constexpr PlotScaleRange kOhmPerDivision{"Impedance", 1.0, 10000.0, "ohm", false};
// Milliseconds of group delay per division: 10 us resolves a tweeter's delay, 1 s per division
// is past any loudspeaker's.
inline constexpr PlotScaleRange kMsPerDivision{"Group Delay", 0.01, 1000.0, "ms", false};
// Watts per division of the dissipated power (a value below 0.1 is drawn at 0.1 per division).
inline constexpr PlotScaleRange kWattPerDivision{"Power Dissipation", 0.0, 10000.0, "Watt",
                                                 false};
// Percent of the input per division of the time responses: 0.1 % shows a residual, 1000 % a
// resonance ten times the input.
inline constexpr PlotScaleRange kPercentPerDivision{"Vout/Vin", 0.1, 1000.0, "%", false};
// The factor the time responses are decimated by, as the dialogs' captions give it ("Time
// Scale Factor [1 - 10]"), of the crossover's and the driver's time plots alike.
inline constexpr PlotScaleRange kTimeFactor{"Time Scale Factor", 1.0, 10.0, "", true};
// The test impulse's duration, the pulses the time-step simulation takes.
inline constexpr PlotScaleRange kImpulseDuration{"Impulse Duration", 0.1, 100.0, "ms", false};
// A driver of the phase difference: one of the views' driver slots.
inline constexpr PlotScaleRange kPhaseDriver{"Phase Driver", 1.0, double(kCadTraceSlots), "",
                                             true};
}  // namespace plot_scales

// The rows of the plot-scale texts (twelve saved by the project file, fourteen in the driver
// record) that a plot or a computation reads as a number.
inline constexpr int32_t kPlotScaleRows = 12;
// The range of row `row`, or null for a row nothing reads.
const PlotScaleRange* PlotScaleRowRange(int32_t row);
// The start-up text of a row that has a range ("" for the others).
const char* PlotScaleRowDefault(int32_t row);

// "" (and the value stored) when the whole text, blanks around it aside, is one finite number
// inside the range (and whole where it must be); else "<name> <value> Out Of Range (<low>-<high>
// <unit>)", as "SPL Resolution 1e+300 Out Of Range (1-100 dB)", and `value` left alone.
std::string PlotScaleTextFault(const PlotScaleRange& range, const char* text,
                               double* value = nullptr);
// The same for row `row` of the plot-scale texts; "" for a row nothing reads.
std::string PlotScaleRowFault(int32_t row, const char* text, double* value = nullptr);
// The number a plot draws row `row` with: the text's when it is accepted, else the start-up
// value of the row.
double PlotScaleRowValue(int32_t row, const char* text);

// The first refusal among rows 0 .. kPlotScaleRows - 1 of `texts` (11-byte fields; a field
// without its end is refused), or "".
std::string CheckPlotScaleTexts(const char (*texts)[11]);

}  // namespace kv

namespace kv {

namespace plot_scales {
// The decay page's STFT map: the level at the foot of its 36-step colour ramp and the decibels
// per step, as the STFT run takes them (the ramp then spans at most 89 + 36 x 20 dB).
inline constexpr PlotScaleRange kStftBase{"Base Level", 1.0, 89.0, "dB", false};
inline constexpr PlotScaleRange kStftIncrement{"Increment", 1.0, 20.0, "dB", false};
// The "Offset" of the crossover and system plots: a shift of the SPL axis, so the same span as
// the level at the plot's reference row.
inline constexpr PlotScaleRange kPlotOffset{"Offset", kLevel.low, kLevel.high, "dB", false};
// The wavelet map's base and step, in the map's own units, as the wavelet run takes them.
inline constexpr PlotScaleRange kWaveletBase{"Base Level", 0.1, 90000000.0, "", false};
inline constexpr PlotScaleRange kWaveletIncrement{"Increment", 0.1, 90000000.0, "", false};
}  // namespace plot_scales

namespace plot_scales {
// The level at the reference row and the decibels per division of a plot that labels every
// division with a whole number of decibels (the minimum-phase screen's plot): a fractional one
// would be drawn under labels of other levels, so these take whole numbers only.
inline constexpr PlotScaleRange kWholeLevel{"SPL Centre", kLevel.low, kLevel.high, "dB", true};
inline constexpr PlotScaleRange kWholeDbPerDivision{"SPL Resolution", kDbPerDivision.low,
                                                    kDbPerDivision.high, "dB", true};
}  // namespace plot_scales

// The number a plot draws `text` with: the text's when PlotScaleTextFault accepts it, else
// `initial` (the field's start-up value).
double PlotScaleTextValue(const PlotScaleRange& range, const char* text, double initial);

}  // namespace kv
