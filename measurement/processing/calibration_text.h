// The text files of the measurement pages: the three 750-line curve exports
// (a calibration curve, the driver's SPL with phase, its impedance with
// phase), the impulse one sample a line with its optional three-line header,
// and the reader that takes any text of frequency, level and phase triples
// as a calibration curve. Every write goes through the crash-safe seam; a
// refused read leaves the curve as it was.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/window.h"
#include "store/preferences.h"

namespace kv {

// Entries a calibration text gives (the last grid point repeats the one
// before), and the numbers that takes.
constexpr int32_t kCalibrationTextEntries = 749;
constexpr int32_t kCalibrationTextNumbers = 3 * kCalibrationTextEntries;
// Longest number token the reader accepts.
constexpr int32_t kCalibrationTokenChars = 38;

// The formatting of the impulse export ("ASCII_IR_Formating").
struct AsciiImpulseFormat {
  int32_t mlssaStyle = 0;   // 1: the three header lines first
  int32_t normalizeOn = 0;  // 1: every sample divided by the page's divisor
};
inline AsciiImpulseFormat AsciiFormat;

// ---- Pure pieces -------------------------------------------------------------

// The 750 lines "%.2f    %.2f    %.2f  " CR LF of the grid frequency and the
// two values, which are read `stride` floats apart; the first `points` lines alone when fewer.
std::string CurveTextFile(const float* frequency, const float* value, const float* phase,
                          int32_t stride, int32_t points = 750);

// The impulse text: the header (when asked) of "0   ", the sample period
// "%f   " in ms and the count "%d   ", then `count` lines "%.6f    ", each
// line ending in CR LF. Samples beyond `available` are written as 0.
std::string AsciiImpulseText(const float* samples, int32_t available, int32_t count,
                             double rateHz, double divisor, const AsciiImpulseFormat& format);

enum class CalibrationTextResult : uint8_t {
  Ok,
  TooFewEntries,
  EndsInsideNumber,
  TokenTooLong,
  LevelOutOfRange,
  NotANumber,        // a run of number characters that is not one number ("1.2.3", "E")
  NumberOutOfRange,  // a frequency or phase past the double range ("1E999")
};

// Reads 749 triples from `text`: a number is a run of the digits, "+", "-", ".", "E" and "e"
// (anything else separates), read whole, and every run must be one number. Level and phase
// are kept (a phase below -180 becomes -179.9, above 180 179.9) and entry 748 repeats as entry
// 749. A level is added to every result like a level offset: one outside
// +-kLevelOffsetLimitDb refuses the file. `out` is written only when the result is Ok; a
// refusal of one number says in `fault` where it stands, as "Line 12: 1.2.3 Is Not A Number",
// "Line 12: Level 700 Out Of Range (-200-200 dB)", "Line 12: <word> Is Longer Than 38
// Characters" or "Line 12: 1E999 Out Of Range".
CalibrationTextResult ParseCalibrationText(std::span<const char> text, float (*out)[2],
                                           std::string* fault = nullptr);

// ---- Files -------------------------------------------------------------------

// The calibration curve of the current driver record whose "Use It" alone is
// on (the microphone copy, or the preamplifier copy): 1 written; 0 when both
// or neither switch is on, or the file could not be written (a warning names
// it). Nothing is created by a refusal.
int32_t WriteCalibrationCurveText(plat::Hwnd owner, const char* path);
// The driver record's SPL and phase, and its impedance and phase. The SPL rows a measurement
// left without data (from its Nyquist frequency on) are not written.
int32_t WriteSplPhaseText(plat::Hwnd owner, const char* path);
int32_t WriteImpedanceText(plat::Hwnd owner, const char* path);
// The measurement impulse from index 0: page 0 (MLS) 2^order - 1 samples with
// the run's impulse maximum as divisor, page 1 (sweep) 1,048,576 with the
// sweep's; the header's period is the MLS page's.
int32_t WriteAsciiImpulse(plat::Hwnd owner, const char* path, int32_t page);

// Reads a calibration text into the preamplifier curve (ReadTextCurve) or
// the microphone curve (ReadMikeCurveText): 1 read, 0 refused with a warning
// that names the file (the curve keeps its values).
int32_t ReadTextCurve(plat::Hwnd owner, const char* path);
int32_t ReadMikeCurveText(plat::Hwnd owner, const char* path);
// The same into curve 0 (microphone) or 1 (preamplifier).
int32_t ReadCalibrationText(plat::Hwnd owner, const char* path, int32_t curve);

// ---- Choosers ----------------------------------------------------------------

// The save choosers of the exports (overwrite prompt), each calling its
// writer on a confirmed name: the chooser's 0 when cancelled.
int32_t ChooseAndExportCalibrationCurve(plat::Hwnd owner, char* name, char* title);
int32_t ChooseAndExportSplPhase(plat::Hwnd owner, char* name, char* title);
int32_t ChooseAndExportImpedance(plat::Hwnd owner, char* name, char* title);
int32_t ChooseAndExportAsciiImpulse(plat::Hwnd owner, char* name, char* title, int32_t page);
// The open choosers of the calibration files: the microphone's ("Target
// Files" first, 256-character names) and the preamplifier's ("Text Files"
// first); 1 when a file was chosen and read.
int32_t ChooseAndLoadMikeCurve(plat::Hwnd owner, char* name, char* title);
int32_t ChooseAndLoadTextCurve(plat::Hwnd owner, char* name, char* title);

inline constexpr const char* kCalibrationBoxTitle = "Cs";

}  // namespace kv
