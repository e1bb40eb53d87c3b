// Complex response at one frequency of one analog filter section, chosen by
// family and configuration: Bessel, Butterworth and Linkwitz-Riley low- and
// high-passes, a parametric peak or dip, four shelves, a by-pass and two
// fractional-slope filters. The calibration chains of the measurement screens
// multiply five such sections; the routine keeps no state. Below, the phase
// linearizers' crossover sections on the same polynomials.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kv {

enum AnalogFilterFamily : int32_t {
  kFilterBessel = 0,
  kFilterButterworth = 1,
  kFilterLinkwitz = 2,
  kFilterQParametric = 3,
  kFilterShelvingMinus6 = 4,
  kFilterShelvingMinus12 = 5,
  kFilterShelvingPlus6 = 6,
  kFilterShelvingPlus12 = 7,
  kFilterByPass = 8,
  kFilterLpVariableSlope = 9,
  kFilterHpVariableSlope = 10,
};

inline constexpr std::array<const char*, 11> kAnalogFilterFamilyNames = {
    "Bessel",       "Butterworth",       "Linkwitz",         "Q-Parametric",
    "Shelving-6dB", "Shelving-12dB",     "Shelving+6dB",     "Shelving+12dB",
    "By-Pass",      "LP Variable Slope", "HP Variable Slope"};

// Configurations (matter for families 0 to 2 only).
inline constexpr std::array<const char*, 16> kAnalogFilterConfigurationNames = {
    "LP -6dB/oct",  "LP -12dB/oct", "LP -18dB/oct", "LP -24dB/oct", "LP -48dB/oct", "HP +6dB/oct",
    "HP +12dB/oct", "HP +18dB/oct", "HP +24dB/oct", "HP +48dB/oct", "HP +30dB/oct", "HP +36dB/oct",
    "HP +42dB/oct", "LP -30dB/oct", "LP -36dB/oct", "LP -42dB/oct"};

struct AnalogFilterSection {
  int32_t family;
  int32_t configuration;
  float cutoff;  // Hz
  float q;
  float gain;  // dB, or the slope in dB per octave of the variable-slope families
};

// The five sections of a calibration chain (0 the high-pass section, 1..4 the
// low-pass sections) and the invert flag.
struct AnalogFilterSections {
  AnalogFilterSection sections[5];
  int32_t invert;
};
static_assert(sizeof(AnalogFilterSection) == 20);
static_assert(sizeof(AnalogFilterSections) == 104);
static_assert(offsetof(AnalogFilterSection, cutoff) == 8);
static_assert(offsetof(AnalogFilterSections, invert) == 100);

constexpr AnalogFilterSections DefaultAnalogFilterSections() {
  return AnalogFilterSections{{{1, 7, 30.0f, 20.0f, -10.0f},
                               {10, 3, 15.0f, 20.0f, 2.0f},
                               {5, 3, 1000.0f, 10.0f, 5.0f},
                               {9, 1, 10000.0f, 10.0f, 2.0f},
                               {1, 2, 5000.0f, 7.0f, 13.0f}},
                              0};
}

// Writes the real and imaginary component of the response at f (Hz) of the section
// with the given family, configuration and cut-off fc (Hz) into out[0] and
// out[1], and returns out. The families that need a Q, a gain or a slope
// (3 to 7, 9 and 10) read them from sections.sections[section]; a section index
// outside 0..4 gives those families 1 + 0j. Any family and configuration that
// is not defined gives 1 + 0j.
float* EvaluateAnalogFilterResponse(float* out, float f, int32_t family, int32_t configuration,
                                    float fc, int32_t section,
                                    const AnalogFilterSections& sections);

// ---- Crossover sections of the phase linearizers ---------------------------------------------
// One low-pass or high-pass section of a textbook crossover at one frequency, by alignment
// (`LinearizerSectionType`, the row of the screens' type lists) and slope row 0..6 (orders 1, 2,
// 3, 4, 5, 6 and 8; there is no seventh). x = f / fc.
// - OFF: exactly 1 + j0, whatever fc and f are.
// - Bessel: N / D(j k f / fc) for the low-pass and N / D(-j k fc / f) for the high-pass, with D
//   the Bessel polynomial of the order and k its frequency factor (3 dB down at fc).
// - Butterworth: (Re B - j Im B) / d with B(jx) the Butterworth polynomial (coefficients
//   rounded to five digits, d = 2 x^2 + (1 - x^2)^2 for order 2, 6.8429 in the order-4 form),
//   times (jx)^n for the high-pass.
// - Linkwitz: the Butterworth section of the same kind and half the order, squared (slope
//   rows 1, 3, 5, 6); the rows 0, 2 and 4 have no such form and give 1e-13 + j1e-13.
// A corner or frequency of 0, below 0 or not a number, and a slope row outside 0..6, give
// 1e-13 + j1e-13 too: silent, with a defined phase. The arithmetic runs in double and is rounded
// to float at the store (result[0] real, result[1] imaginary).
enum LinearizerSectionType : int32_t {
  kSectionBessel = 0,
  kSectionButterworth = 1,
  kSectionLinkwitz = 2,
  kSectionOff = 3,
};
constexpr int32_t kLinearizerSectionTypes = 4;
constexpr int32_t kLinearizerSlopeRows = 7;

inline constexpr std::array<const char*, kLinearizerSectionTypes> kLinearizerSectionTypeNames = {
    "Bessel", "Butterworth", "Linkwitz", "OFF"};
inline constexpr std::array<const char*, kLinearizerSlopeRows> kLinearizerHighPassSlopeNames = {
    "+6dB/oct", "+12dB/oct", "+18dB/oct", "+24dB/oct", "+30dB/oct", "+36dB/oct", "+48dB/oct"};
inline constexpr std::array<const char*, kLinearizerSlopeRows> kLinearizerLowPassSlopeNames = {
    "-6dB/oct", "-12dB/oct", "-18dB/oct", "-24dB/oct", "-30dB/oct", "-36dB/oct", "-48dB/oct"};

void LowPassSectionResponse(float* result, int32_t type, int32_t slope, float fc, float f);
void HighPassSectionResponse(float* result, int32_t type, int32_t slope, float fc, float f);

}  // namespace kv
