// The bass processor's equalizer: the settings of its five sections (a filter
// labelled "H-Pass Filter", two shelving filters, a filter labelled "L-Pass
// Filter" and a peak/notch), their numbers with the limits they are taken
// with, each section's complex response, the chain's response, the plot height
// of its magnitude, and the two tables the live path multiplies into every
// block: the chain on the processor's FFT bins and the fixed 80 Hz low-pass of
// the synthesized bass. Pure functions; the screen draws the curve.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

constexpr int32_t kBassEqTextSize = 32;   // a value text's buffer
constexpr int32_t kBassEqTextLimit = kBassEqTextSize - 1;  // characters a value text keeps
constexpr int32_t kBassEqTableEntries = 65536;
constexpr int32_t kBassEqCurvePoints = 750;
constexpr int32_t kBassEqCurveLeft = 40;

// ---- Row texts ------------------------------------------------------------------------

constexpr int32_t kBassFilterTypeCount = 4;
constexpr const char* kBassFilterTypeTexts[kBassFilterTypeCount] = {"Bessel", "Butterworth",
                                                                    "Linkwitz", "Flat"};
constexpr int32_t kBassFilterBessel = 0, kBassFilterButterworth = 1, kBassFilterLinkwitz = 2,
                  kBassFilterFlat = 3;
constexpr int32_t kBassSlopeCount = 10;
constexpr const char* kBassSlopeTexts[kBassSlopeCount] = {
    "-6dB/oct",  "-12dB/oct", "-18dB/oct", "-24dB/oct", "-48dB/oct",
    "+6dB/oct",  "+12dB/oct", "+18dB/oct", "+24dB/oct", "+48dB/oct"};
constexpr int32_t kBassShelfCount = 7;
constexpr const char* kBassShelfTexts[kBassShelfCount] = {
    "-6dB/oct", "-12dB/oct", "Hi-Q -12dB", "+6dB/oct", "+12dB/oct", "Hi-Q +12dB", "Flat"};
constexpr int32_t kBassShelfFlat = 6;
constexpr int32_t kBassNotchCount = 2;
constexpr const char* kBassNotchTexts[kBassNotchCount] = {"Peak/Notch", "Flat"};
constexpr int32_t kBassNotchFlat = 1;

// ---- Settings -------------------------------------------------------------------------

// The five sections as the dialog leaves them: list rows and the value texts
// typed into the edits (read as numbers only when the response is computed).
// Kept for the program run, not saved.
struct BassEqSettingsRecord {
  int32_t highPassType = kBassFilterLinkwitz;
  int32_t highPassSlope = 9;  // "+48dB/oct"
  char highPassFo[kBassEqTextSize] = "30";
  int32_t shelf1Type = kBassShelfFlat;
  char shelf1Gain[kBassEqTextSize] = "3";
  char shelf1Fo[kBassEqTextSize] = "100";
  int32_t shelf2Type = kBassShelfFlat;
  char shelf2Gain[kBassEqTextSize] = "3";
  char shelf2Fo[kBassEqTextSize] = "10000";
  int32_t lowPassType = kBassFilterFlat;
  int32_t lowPassSlope = 3;  // "-24dB/oct"
  char lowPassFo[kBassEqTextSize] = "18000";
  int32_t notchType = 0;  // "Peak/Notch"
  char notchQ[kBassEqTextSize] = "1.0";
  char notchGain[kBassEqTextSize] = "-4";
  char notchFo[kBassEqTextSize] = "5000";
};
extern BassEqSettingsRecord BassEqSettings;

// Stores an edit's text: at most kBassEqTextLimit characters, NUL-terminated (the checks refuse
// a longer one).
void SetBassEqText(char* field, const char* text);
// Every section type on its "Flat" row ("All Flat").
void SetBassEqAllFlat(BassEqSettingsRecord& settings);

// ---- Numbers --------------------------------------------------------------------------

// A value text as a number: its leading decimal number, 0 for anything else
// (also for a text that reads as infinite or not a number).
double BassEqTextValue(const char* text);

// The section texts an edit gives, each with the range the responses take it in (the notch's
// Fo as high as the shelving Fo): one table for the screen's checks and for the reader's limits.
enum BassEqText : int32_t {
  kBassEqHighPassFo,
  kBassEqShelf1Fo,
  kBassEqShelf1Gain,
  kBassEqShelf2Fo,
  kBassEqShelf2Gain,
  kBassEqLowPassFo,
  kBassEqNotchQ,
  kBassEqNotchGain,
  kBassEqNotchFo,
  kBassEqTextCount
};
struct BassEqTextRange {
  const char* name;
  double low, high;
  const char* unit;
};
extern const BassEqTextRange kBassEqTextRanges[kBassEqTextCount];
// "" and the value in `value` when the whole text is a number within the text's range in at
// most kBassEqTextLimit characters; else "<name> <text> Out Of Range (<low>-<high> <unit>)" or
// "<name> <text> Too Long (At Most 31 Characters)".
std::string BassEqTextFault(BassEqText which, const char* text, double* value = nullptr);

// One section's numbers as the responses take them.
struct BassFilterSection {
  int32_t type = kBassFilterFlat;  // 0..3
  int32_t slope = 0;               // 0..9
  double fo = 1000.0;              // 5..20,000 Hz
};
struct BassShelfSection {
  int32_t type = kBassShelfFlat;  // 0..6
  double gainDb = 0.0;            // -100..100 dB
  double fo = 1000.0;             // 5..10,000,000 Hz
};
struct BassNotchSection {
  int32_t type = kBassNotchFlat;  // 0..1
  double q = 1.0;                 // 0.1..100
  double gainDb = 0.0;            // -100..40 dB
  double fo = 1000.0;             // 5..10,000,000 Hz
};
struct BassEqParameters {
  BassFilterSection highPass, lowPass;
  BassShelfSection shelf1, shelf2;
  BassNotchSection notch;
};

// The settings' texts read and limited to their ranges (kBassEqTextRanges): corner
// frequencies of the two filters to 5..20,000 Hz; shelving and notch Fo to 5 Hz..10 MHz;
// notch Q to 0.1..100 (below, it would divide by zero), its gain to -100..40 dB; shelving
// gains to -100..100 dB, so no response can overflow. Rows outside their lists read as "Flat".
BassEqParameters ReadBassEqParameters(const BassEqSettingsRecord& settings);

// ---- Responses ------------------------------------------------------------------------

struct BassComplex {
  double re = 1.0;
  double im = 0.0;
};

// Direction and order of a slope row: rows 0..4 low-pass of order 1, 2, 3, 4,
// 8; rows 5..9 high-pass of the same orders.
bool BassSlopeIsHighPass(int32_t slope);
int32_t BassSlopeOrder(int32_t slope);

// The Butterworth section of order n (1, 2, 3, 4 or 8) at x = f / Fo, with the
// terms the processor has always used (orders 2 and 4 a few hundredths of a dB
// off the textbook magnitude).
BassComplex BassButterworth(int32_t order, bool highPass, double x);
BassComplex BassFilterResponse(const BassFilterSection& s, double f);
BassComplex BassShelfResponse(const BassShelfSection& s, double f);
BassComplex BassNotchResponse(const BassNotchSection& s, double f);
// High-pass x shelf 1 x shelf 2 x low-pass x peak/notch.
BassComplex BassEqChainResponse(const BassEqParameters& p, double f);
// The synthesized bass's 8th-order Butterworth low-pass at 80 Hz.
BassComplex BassSynthLowPassAt(double f);

// The curve's y of a response: 100 - max(30 log10(|H|^2 + 1e-13), -330),
// truncated toward zero (0 dB on 99, below -110 dB on 430).
int32_t BassEqCurveY(const BassComplex& h);

// The bin width of the processor: rate / (block bytes x 0.5).
double BassBinWidth(double rate, int32_t blockBytes);

// Both tables over j = 0..65,535 at bin j's own frequency f = j x the bin width
// (bin 0: the limit at 0 Hz), as float pairs (real, imaginary): the chain into
// `eq`, the 80 Hz low-pass into `lowPass` (each 2 x 65,536 floats).
void FillBassEqTables(const BassEqParameters& p, double binWidth, float* eq, float* lowPass);

}  // namespace kv
