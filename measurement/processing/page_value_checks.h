// The numbers the measurement pages' edits feed into their conversions, each with its named
// range and its one check (the whole text, a finite number, inside the range, the field and
// the range named in the refusal): the pulse delay and the Zin calibration factor. The width,
// "Add dB" and "Var. Windows" checks stand beside their conversions and build on the same rule.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// The pulse delay (ms) removed from the measured phase: any value its field of the settings
// file "*.MES" holds whole ("%f" in ten characters, -99.999999 to 999.999999 ms).
inline constexpr const char* kPulseDelayName = "Pulse Delay";
inline constexpr const char* kPulseDelayFormat = "%f";
// "" and the delay in ms stored in `ms` when the whole text is a number within the range; else
// "Pulse Delay <value> Out Of Range (-99.999999-999.999999 ms)".
std::string PulseDelayTextFault(const char* text, double* ms = nullptr);

// The Zin calibration factor, the ratio of the jig's two input channels at 1 kHz: the
// conversions take 0.5 to 2.0 (channels within 6 dB of each other).
inline constexpr double kZinFactorLowest = 0.5;
inline constexpr double kZinFactorHighest = 2.0;
// "" and the factor stored in `factor` when the whole text is a number within the range; else
// "Zin Calibration Factor <value> Out Of Range (0.5-2)".
std::string ZinFactorTextFault(const char* text, double* factor = nullptr);

// The other numbers the pages' edits feed into a run or a conversion, named as the settings
// file "*.MES" names their fields:
// - the front window, the samples the impulse's rise is tapered over and its lead before the
//   peak: whole samples, 0 to the 64 the conversions take;
// - the pre-emphasis corner of the played sequence, 0 (off) or 0.1 to 20,000 Hz, the audio band:
//   the filter divides the bins' frequencies by the corner, in single precision;
// - the cycles of a run whose impulses are averaged: whole cycles, 1 to 10;
// - the reference resistor of the impedance jig, which scales every impedance measured: 0.1 to
//   10,000 ohm (no resistor of 0 ohm or less makes a divider);
// - the lead resistance subtracted from the measured impedance: 0 to 1,000 ohm;
// - the "Delay Read" offset, which drops 2 x trunc(rate x ms / 1000) samples of the capture:
//   0 to 500 ms, where the 192,000 samples the capture can spare are reached at 192 kHz.
enum class PageValue : int32_t {
  FrontWindow,
  PreEmphasis,
  Cycles,
  ReferenceResistor,
  LeadResistance,
  DelayRead,
};
struct PageValueRange {
  const char* name;
  double low;
  double high;
  const char* unit;
  bool whole;          // whole numbers only
  double least = 0.0;  // above 0: the smallest value taken other than 0 (off)
};
const PageValueRange& PageValueRangeOf(PageValue which);
// "" and the value stored in `value` when the whole text is a number within the value's range
// (and whole where it must be, 0 or from the least where it has one); else "<name> <text> Out Of
// Range (<low or least>-<high> <unit>)".
std::string PageValueTextFault(PageValue which, const char* text, double* value = nullptr);

// The window time (ms) at `rate` Hz, which sets the window width trunc(ms x rate / 1000) + 1:
// "" and the time stored in `ms` when the whole text is a time whose width lies within the
// widths the width edit takes (16 to 262,143 samples); else "Window Time <text> Out Of Range
// (<low>-<high> ms)".
std::string WindowTimeTextFault(const char* text, double rate, double* ms = nullptr);
// The width in samples of a window that spans `ms` at `rate` Hz: its first sample and every
// one up to ms after it, trunc(ms x rate / 1000) + 1 (0.3125 ms at 48 kHz: 15 + 1 = 16).
int32_t WindowWidthOfTime(double ms, double rate);

// The samples a window spans for a width text as it stands while typed, to place the window's
// end: the whole number, clipped to 0..262,143 (0 for a text that holds none).
int32_t WindowSpanOf(const char* text);
// The time field's text for a width text at `rate` Hz: the width's time in ms, "%f" cut to 7
// characters (480 samples at 48 kHz: "10.0000"); "" while the width edits refuse the text
// (WindowWidthTextFault), whose part a reader might take for a width ("48 0" is no 48 samples,
// "480.5" no whole one).
std::string WindowTimeTextOfWidth(const char* widthText, double rate);

// The values a run reads, checked before it starts: the front window (the impulse's lead), the
// pre-emphasis corner when `preEmphasisText` is given (runs that play the sequence), and the
// "Delay Read" offset when it is on; the first refusal, or "".
std::string RunValuesFault(const char* frontWindowText, const char* preEmphasisText,
                           bool delayReadOn, float delayReadMs);
// The impedance conversions' reference resistor and lead resistance: the first refusal, or "".
std::string ZinValuesFault(const char* referenceResistorText, const char* leadResistanceText);

// The Create Calibration dialog's section values, each a number of the analog section the
// calibration curve multiplies in:
// - "Cut-Off Hz", 1 to 96,000 Hz: the responses divide by the corner, and 96 kHz is the top of
//   the band the fastest capture (192 kHz) holds;
// - "Q", 0 (the parametric section off) or 0.1 to 100, beyond the narrowest dip a microphone's
//   or a preamplifier's response shows: the section divides by its Q, and 0.1 is the last digit
//   the dialog shows it with;
// - "Gain / Slope", -100 to 100 (dB, or dB per octave for the variable slopes): 10^(gain / 40)
//   and a slope's power of the frequency ratio stay finite over the whole band.
enum class CalibrationSectionValue : int32_t { Cutoff, Q, Gain };
inline constexpr double kLeastSectionQ = 0.1;
// "" and the value stored in `value` when the whole text is a number within the value's range;
// else "<name> <text> Out Of Range (<low>-<high> <unit>)".
std::string CalibrationSectionTextFault(CalibrationSectionValue which, const char* text,
                                        double* value = nullptr);

// The ASCII impulse export's "Normalize By" maximum, the divisor of every sample written: from
// 0.001, the smallest the edit shows in its three decimals (0 and below divide by nothing), to
// 1e12, above the peak any run's impulse reaches. "" and the value stored in `value`, or
// "In Maximum <text> Out Of Range (0.001-1e+12)".
std::string ImpulseMaximumTextFault(const char* text, double* value = nullptr);

// The cepstrum page's numbers:
// - "Tilt", the phase (rad) added at the top bin and in proportion below it, -1,000 to 1,000 rad:
//   a delay of 3.3 ms at 48 kHz, beyond what an impulse centred by its pulse delay leaves;
// - "Shift", the phase (rad) added to every bin, -10 to 10 rad: more than the one turn either way
//   any constant phase needs;
// - the reference section's "Frequency", 1 to 50,000 Hz, and "Gain", 0.1 to 10, the reference's
//   own limits; its "Q", 0.1 to 100 (the section divides by it; 0.1 is the lowest it draws);
// - the moving average's "Width", whole samples, 1 to 100: each sample it rewrites sums twice
//   the width, so a width without bound would hold the page for minutes.
enum class CepstrumValue : int32_t { Tilt, Shift, Frequency, Gain, Q, Width };
const PageValueRange& CepstrumValueRangeOf(CepstrumValue which);
// "" and the value stored in `value` when the whole text is a number within the value's range
// (and whole where it must be); else "<name> <text> Out Of Range (<low>-<high> <unit>)".
std::string CepstrumValueTextFault(CepstrumValue which, const char* text, double* value = nullptr);

}  // namespace kv
