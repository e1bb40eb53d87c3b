// The filter selector's shared inputs: the chosen alignment and filter type, the seven
// persistent 11-byte texts of the selector's edits and the floats converted from them. The
// texts, the alignment and the type live in the working design values that driver and
// project files save and restore (data/driver_file.h); the R(load), Ro, Co and Qo floats are
// FilterDesignInputs (crossover/solver/reference_network.h), shared with the crossover selector and
// the super-components.
#pragma once

#include <cstdint>

#include "crossover/networks/filter_gen_values.h"
#include "crossover/schematic/filter_codes.h"
#include "crossover/solver/reference_network.h"
#include "data/project_file.h"

namespace kv {

constexpr int32_t kFilterAlignmentCount = 22;
constexpr int32_t kFilterTextBytes = 11;

// Alignment codes of list 1512 ("2. Filter Type").
constexpr int32_t kAlignAllPass = 0;
constexpr int32_t kAlignBessel = 1;
constexpr int32_t kAlignBullock = 2;
constexpr int32_t kAlignButterworth = 3;
constexpr int32_t kAlignLinkwitz = 4;
constexpr int32_t kAlignButterworthType = 5;
constexpr int32_t kAlignBesselType = 6;
constexpr int32_t kAlignTpActive = 7;
constexpr int32_t kAlignLinkwitzTransformer = 8;
constexpr int32_t kAlignActiveTimeDelay = 9;
constexpr int32_t kAlignPassiveLattice1 = 10;
constexpr int32_t kAlignPassiveLattice2 = 11;
constexpr int32_t kAlignButterworthQoFo = 12;
constexpr int32_t kAlignQBoost = 13;
constexpr int32_t kAlignSavedSplTarget = 14;
constexpr int32_t kAlignDelayElement = 15;
constexpr int32_t kAlignBiquadBandPass = 16;
constexpr int32_t kAlignBiquadLowPass = 17;
constexpr int32_t kAlignBiquadHighPass = 18;
constexpr int32_t kAlignNotched = 19;
constexpr int32_t kAlignShelvingLowPass = 20;
constexpr int32_t kAlignShelvingHighPass = 21;

extern const char* const kFilterAlignmentTexts[kFilterAlignmentCount];

// The selections (initial 3 and 3), stored with the driver file.
extern int32_t& FilterAlignment;
extern int32_t& FilterType;

// The persistent texts of edits 1506 (fH), 1507 (fL), 1508 (R(load)), 1515 (Ro), 1516 (Co),
// 1517 (Qo) and 1518 (Go).
extern char (&FilterHighPassText)[kFilterTextBytes];
extern char (&FilterLowPassText)[kFilterTextBytes];
extern char (&FilterLoadText)[kFilterTextBytes];
extern char (&FilterRoText)[kFilterTextBytes];
extern char (&FilterCoText)[kFilterTextBytes];
extern char (&FilterQoText)[kFilterTextBytes];
extern char (&FilterGoText)[kFilterTextBytes];

// The selector's Go float (its own; the other four floats are FilterDesignInputs).
extern float FilterGo;

// The frequencies the generators converted last (a generator that needs only one leaves the
// other as it was), with the band-pass centre and bandwidth.
struct FilterFrequenciesRecord {
  float low_pass;   // fL, Hz
  float high_pass;  // fH, Hz
  float centre;     // fc = sqrt(fH x fL)
  float bandwidth;  // B = fL - fH
};
extern FilterFrequenciesRecord FilterFrequencies;

// Puts the selector's start-up values back: alignment 3, type 3, "500.0", "5000.0", "8.0",
// "20000.0", "0.02", "0.333", "1.420" and the matching floats.
void SetDefaultFilterDesignInputs();

// Converts the R(load), Ro, Co, Qo and Go texts into their floats (the selector's "Done"). Each
// is read whole against its range (data/project_file.h); a refused text gives 0, which the
// generators ask for again ("Please enter R(passive load)", ...).
void ConvertFilterDesignTexts();
// The number of a selector text when its whole text lies in `range`, else 0 (not given).
float FilterTextNumber(const char (&text)[kFilterTextBytes], const ProjectNumberRange& range);

// The generators' view of the current inputs: both texts, the floats and the last converted
// frequencies. After a generator ran, StoreFilterFrequencies keeps what it converted.
FilterGenInputs CurrentFilterGenInputs();
void StoreFilterFrequencies(const FilterGenInputs& in);

// Input messages of the generators: "Kelvanora Message", exclamation icon, owner the
// schematic window.
void ShowFilterInputMessage(const char* text);

}  // namespace kv
