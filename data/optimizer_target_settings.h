// The crossover optimizer's target settings under their own names, laid over the working design
// values that driver and project files save and restore (WorkingDesign): the reference's cut-off
// and Qo texts, the optimise, exclude and shape ranges, the level offset, the alignment and
// filter type, and the three ripples. The target pages, the ripple dialog, the measurement
// screen's target page and the target computation all read and write these, so a loaded file's
// target is the one the next computation uses.
#pragma once

#include <cstdint>

#include "data/driver_file.h"

namespace kv {

constexpr int32_t kTargetTextBytes = 11;
constexpr int32_t kRippleTextBytes = 12;
constexpr int32_t kTargetRipples = 3;
// The targets' frequency span: the generators' cut-offs and the ripples' centres lie inside it;
// the range edges may be 0, read as its lowest end.
constexpr double kTargetSpanLowestHz = 5.0;
constexpr double kTargetSpanHighestHz = 98686.91;
constexpr float kTargetLowestHz = float(kTargetSpanLowestHz);
constexpr float kTargetHighestHz = float(kTargetSpanHighestHz);
constexpr float kTargetClippedHz = 98686.90625f;
// The target's level offset and roll-off (dB, dB per decade) and the impedance limits (ohm).
constexpr double kTargetLevelLimitDb = 200.0;
constexpr double kTargetImpedanceLimitOhm = 1000.0;
constexpr int32_t kTargetAlignmentCount = 16;  // list 1512: 0 "All-Pass selected" .. 15
constexpr int32_t kTargetFilterTypeCount = 47;  // list 1509: the filter types 0..46
// Program start values of the two selections (Butterworth, "L-P Passive, -12dB/oct").
constexpr int32_t kTargetStartAlignment = 3;
constexpr int32_t kTargetStartFilterType = 1;

struct OptimizerTargetSettingsNames {
  char (&lowPassText)[kTargetTextBytes];       // edit 1507, Hz
  char (&highPassText)[kTargetTextBytes];      // edit 1506, Hz
  char (&optimizeFromText)[kTargetTextBytes];  // edit 4301, Hz
  char (&optimizeToText)[kTargetTextBytes];    // edit 4302, Hz
  char (&shapeFromText)[kTargetTextBytes];     // edit 4303, Hz
  char (&shapeToText)[kTargetTextBytes];       // edit 4309, Hz
  char (&rollOffText)[kTargetTextBytes];       // edit 4304, dB per decade
  char (&attenuationText)[kTargetTextBytes];   // edit 4305, dB, positive for gain
  char (&excludeFromText)[kTargetTextBytes];   // edit 4310, Hz
  char (&excludeToText)[kTargetTextBytes];     // edit 4311, Hz
  // The Qo/Fo alignment's pole Q (edit 1517); the same text is the filter library's Qo.
  char (&qoText)[kTargetTextBytes];
  int32_t& alignment;   // list 1512, 0..15
  int32_t& filterType;  // list 1509, 0..46

  // Ripple k = 0..2: the centre frequency text (edits 4325..4327, Hz) and the section's
  // numerator and denominator Q (1.0 and 1.0: no ripple).
  char* RippleFrequencyText(int32_t k) const;
  float& RippleNumeratorQ(int32_t k) const;
  float& RippleDenominatorQ(int32_t k) const;
};

inline const OptimizerTargetSettingsNames OptimizerTargetSettings{
    WorkingDesign.optimizer_target_texts[0], WorkingDesign.optimizer_target_texts[1],
    WorkingDesign.optimizer_target_texts[2], WorkingDesign.optimizer_target_texts[3],
    WorkingDesign.optimizer_target_texts[4], WorkingDesign.optimizer_target_texts[5],
    WorkingDesign.optimizer_target_texts[6], WorkingDesign.optimizer_target_texts[7],
    WorkingDesign.optimizer_target_texts[8], WorkingDesign.optimizer_target_texts[9],
    WorkingDesign.filter_designer_texts[3],  WorkingDesign.target_selections[0],
    WorkingDesign.target_selections[1]};

// The files keep ripple 1's centre in the first optimizer text and ripples 2 and 3 in the two
// ripple frequency fields.
inline char* OptimizerTargetSettingsNames::RippleFrequencyText(int32_t k) const {
  return k <= 0 ? WorkingDesign.optimizer_text_a : WorkingDesign.ripple_frequencies[k >= 2 ? 1 : 0];
}
inline float& OptimizerTargetSettingsNames::RippleNumeratorQ(int32_t k) const {
  return WorkingDesign.ripple_values[k < 0 ? 0 : k > 2 ? 2 : k][0];
}
inline float& OptimizerTargetSettingsNames::RippleDenominatorQ(int32_t k) const {
  return WorkingDesign.ripple_values[k < 0 ? 0 : k > 2 ? 2 : k][1];
}

// Puts the target settings (not the other working values) back to the program start values.
void SetDefaultOptimizerTargetSettings();

// A file's selections brought into range: an alignment outside 0..15 or a filter type outside
// 0..46 becomes the start value.
void RepairOptimizerTargetSelections();

}  // namespace kv
