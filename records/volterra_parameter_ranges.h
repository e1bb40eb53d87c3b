// The ranges of the Volterra driver model's fifteen parameters, in the slot order of the
// preferences' Volterra texts (BL, b1, b2, Vas, k1, k2, Le, l1, l2, Rm, M, Re, Eg, Vb, Dia):
// one definition for the motor non-linearity dialog and the Volterra screen, which read the
// same texts, and the preferences file that keeps them. Then the ranges of the screen's four
// fit settings the same file keeps after them.
#pragma once

#include <cstdint>

namespace kv {

struct VolterraParameterRange {
  const char* name;
  double low;
  double high;
  const char* unit;
};

constexpr int32_t kVolterraParameterRangeCount = 15;

// BL, Vas, Vb, the diameter, Re, Le and the mass as a drive unit's record ranges them (Le and
// the mass in H and kg). A factor that changes by its whole range within 0.1 mm bounds its
// first and second derivative: 1000 T m gives b1 and b2, 1 H gives l1 and l2, and a stiffness
// of 10^9 N/m (past any suspension or enclosed air) gives k1 and k2. Rm past the losses of
// any suspension; Eg past the output of any amplifier.
constexpr VolterraParameterRange kVolterraParameterRanges[kVolterraParameterRangeCount] = {
    {"BL", 0.0, 1000.0, "T m"},         {"b1", -1.0e7, 1.0e7, "T"},
    {"b2", -1.0e11, 1.0e11, "T/m"},     {"Vas", 0.0, 100000.0, "litres"},
    {"k1", -1.0e13, 1.0e13, "N/m^2"},   {"k2", -1.0e17, 1.0e17, "N/m^3"},
    {"Le", 0.0, 1.0, "H"},              {"l1", -1.0e4, 1.0e4, "H/m"},
    {"l2", -1.0e8, 1.0e8, "H/m^2"},     {"Rm", 0.0, 100000.0, "N s/m"},
    {"M", 0.0, 100.0, "kg"},            {"Re", 0.0, 1000.0, "ohm"},
    {"Eg", 0.0, 1000.0, "V"},           {"Vb", 0.0, 100000.0, "litres"},
    {"Dia", 0.0, 1000.0, "cm"}};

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
