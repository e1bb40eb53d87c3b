// The sweep page's conversions of its impulses: "IR -> SPL" (reference
// correction, calibration curves, group delay and the curve slots),
// "IR -> Zin" (the jig's divider solved for the driver's impedance) and the
// harmonic and THD curves of the cut-out harmonic impulses.
#pragma once

#include <cstdint>

#include "measurement/processing/grid_spectrum.h"

namespace kv {

// What the conversions read of the page and the preferences.
struct EssConversionSettings {
  int32_t rateIndex = 1;
  int32_t lengthIndex = 1;
  int32_t windowType = 1;
  int32_t windowStart = 52;
  const char* windowWidthText = "30000";
  const char* frontWindowText = "6";
  int32_t frontWindowOn = 0;
  double pulseDelayMs = 0.0;  // within the pulse delay's range (PulseDelayTextFault)
  int32_t smoothing = 2;  // SmoothingIndex
  const char* addDbText = "0.0";  // "Add dB": checked whole (LevelOffsetTextFault)
  const char* calibrationText = "0.00";  // the preferences' "Calibration" (CalibrationTextFault)
  double harmonicsAddDb = 20.0;  // within +-200 dB (LevelOffsetFault) when `harmonics`
  bool harmonics = false;
  bool mikeOn = false;
  bool preampOn = false;
  const float (*mike)[2] = nullptr;    // 750 (dB, degrees)
  const float (*preamp)[2] = nullptr;  // 750 (dB, degrees)
  bool complexWrite = false;
  bool saveAsSystem = false;  // also the measured-system rows of project slot 1
  bool cycleColour = false;
  double referenceResistor = 180.0;
  double leadResistance = 0.0;
  float zinCalibrationFactor = 1.0f;
  int32_t refFlag = 0;
  int32_t inFlag = 0;
};

// The measured-system rows of project slot 1 (0 SPL - 90, 1 phase, 2 group
// delay, 3 impedance, 4 its phase; ten rows), null without the store.
float* MeasuredSystemRow(int32_t row);
// "Clear SPL/Zin": values 1e-16, the seven words after them 0.
void ClearMeasuredSystemRows();

// Builds the time windows of the conversions (N = 65,536 M samples).
void BuildEssTimeWindows(const EssConversionSettings& s);

// "IR -> SPL": null on success, else the refusal's message (nothing changed; a message composed
// for the call lasts until the next conversion). Besides the checks both conversions make, an
// "Add dB" text or a calibration beyond a measurement's range (LevelOffsetTextFault,
// CalibrationTextFault), a pulse delay or (with the harmonics) a harmonics offset beyond its
// range, and a measurement window
// that does not hold the impulse's peak (WindowPeakRefusal) are refused.
const char* EssImpulseToSpl(const EssConversionSettings& s);
// "IR -> Zin": null on success, else the refusal's message (nothing changed). The window width
// text is checked as for "IR -> SPL"; the window's place is not: both channels are read
// through the same window, and their quotient does not depend on its weight.
const char* EssImpulseToZin(const EssConversionSettings& s);
// The harmonic blocks 0..13 of EssCurveSlots: 0..5 levels of harmonics 2..7
// (dB - 90, against the fundamental's frequency), 6 THD in per cent, 7..12
// phases. Returns 0, or 1 (nothing written) after the symmetric-window refusal or an "Add dB",
// calibration or harmonics offset its check refuses.
int32_t ComputeEssHarmonicResponses(const EssConversionSettings& s);
constexpr int32_t kEssThdBlock = 6;

inline constexpr const char* kEssGenerateFirstText = "Please Generate Impulse Response First";
inline constexpr const char* kEssRegenerateText = "Please Regenerate Impulse Response";
inline constexpr const char* kEssFrontWindowText = "Please Reduce Front Time Window Length";
// Followed by the widest width and the earliest start that fit (SymmetricStartRefusal).
inline constexpr const char* kEssSymmetricStartText =
    "Please reduce Time Window Length\n OR Re-position the Time Window";
inline constexpr const char* kEssZinFactorText = "Zin Calibration Factor < 0.5 OR > 2.0";
inline constexpr const char* kEssSymmetricHarmonicsText = "Symmetrical Windows Are Not Implemented";

}  // namespace kv
