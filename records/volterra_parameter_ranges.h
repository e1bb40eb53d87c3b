// The ranges of the Volterra driver model's fifteen parameters, in the slot order of the
// preferences' Volterra texts (BL, b1, b2, Vas, k1, k2, Le, l1, l2, Rm, M, Re, Eg, Vb, Dia):
// one definition for the motor non-linearity dialog and the Volterra screen, which read the
// same texts, and the preferences file that keeps them. Then the ranges of the screen's four
// fit settings the same file keeps after them.
#pragma once

#include <cstdint>
#include <string>

#include "records/record_text.h"

namespace kv {

struct VolterraParameterRange {
  const char* name;
  double low;
  double high;
  const char* unit;
  double least = 0.0;  // above 0: the smallest value taken other than 0 (not given)
};

constexpr int32_t kVolterraParameterRangeCount = 15;

// BL, Vas, Vb, the diameter, Re, Le and the mass as a drive unit's record ranges them (Le and
// the mass in H and kg). A factor that changes by its whole range within 0.1 mm bounds its
// first and second derivative: 1000 T m gives b1 and b2, 1 H gives l1 and l2, and a stiffness
// of 10^9 N/m (past any suspension or enclosed air) gives k1 and k2. Rm past the losses of
// any suspension; Eg past the output of any amplifier. The quantities that cannot be negative
// take 0 (not given) or a value from a least up, as the drive unit's record takes them: the
// model divides by BL (cubed), by Vas and Vb and by the area of the diameter, and works in
// single precision, where a vanishing value is 0 or a denormal. The least is 0.001 of the
// unit (0.01 cm for the diameter), Le's and the mass's the record's 0.001 mH and 0.001 g.
constexpr VolterraParameterRange kVolterraParameterRanges[kVolterraParameterRangeCount] = {
    {"BL", 0.0, 1000.0, "T m", 0.001},         {"b1", -1.0e7, 1.0e7, "T"},
    {"b2", -1.0e11, 1.0e11, "T/m"},            {"Vas", 0.0, 100000.0, "litres", 0.001},
    {"k1", -1.0e13, 1.0e13, "N/m^2"},          {"k2", -1.0e17, 1.0e17, "N/m^3"},
    {"Le", 0.0, 1.0, "H", 0.000001},           {"l1", -1.0e4, 1.0e4, "H/m"},
    {"l2", -1.0e8, 1.0e8, "H/m^2"},            {"Rm", 0.0, 100000.0, "N s/m", 0.001},
    {"M", 0.0, 100.0, "kg", 0.000001},         {"Re", 0.0, 1000.0, "ohm", 0.001},
    {"Eg", 0.0, 1000.0, "V", 0.001},           {"Vb", 0.0, 100000.0, "litres", 0.001},
    {"Dia", 0.0, 1000.0, "cm", 0.01}};

// The one check of a text against a range above (a parameter's or a fit setting's): the whole
// text one finite number in the range, and for a range with a least 0 or a value from the least
// up; "" and the value stored, or "<name> <text> Out Of Range (<least or low>-<high> <unit>)",
// as "Vas 1e-320 Out Of Range (0.001-100000 litres)".
inline std::string VolterraRangeTextFault(const VolterraParameterRange& r, const char* text,
                                          double* value = nullptr) {
  return LeastValueTextFault(r.name, text, r.low, r.least, r.high, r.unit, value);
}

// A stepped sweep's tones, and the fit's From, To and slope corner on the same grid, lie below
// half the fastest capture rate (192 kHz).
inline constexpr double kSweepRangeLowestHz = 1.0;
inline constexpr double kSweepRangeHighestHz = 96000.0;
// The harmonic slope correction in dB a decade: a power of the frequency ratio that stays
// finite over the grid.
inline constexpr VolterraParameterRange kVolterraSlopeRange{"Slope", -100.0, 100.0, "dB"};
// The fit settings after the parameters, in the order the preferences keep them (Fit From,
// Fit To, Slope, Corner).
constexpr int32_t kVolterraSettingRangeCount = 4;
constexpr VolterraParameterRange kVolterraSettingRanges[kVolterraSettingRangeCount] = {
    {"Fit From", kSweepRangeLowestHz, kSweepRangeHighestHz, "Hz"},
    {"Fit To", kSweepRangeLowestHz, kSweepRangeHighestHz, "Hz"},
    kVolterraSlopeRange,
    {"Corner", kSweepRangeLowestHz, kSweepRangeHighestHz, "Hz"}};

}  // namespace kv
