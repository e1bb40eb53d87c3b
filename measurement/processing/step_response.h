// Step responses from a frequency response on the grid: the response divided
// by j f, spread linearly over 16,384 bins of width rate / 16,384 (bins
// 0..8,191 kept), transformed back by the inverse FFT; samples 0..649 go to
// points 100..749 of a step slot. One routine serves "FR -> Step" of the
// acquisition pages and the post-processing page's "Step Response"; they
// differ only in the scaling of the input.
#pragma once

#include <cstdint>

#include "store/preferences.h"

namespace kv {

struct DriverRecord;

constexpr int32_t kStepBins = 16384;
constexpr int32_t kStepSamples = 650;
constexpr int32_t kStepFirstPoint = 100;
// LastResultKind of a step: its own kind, labelled as SPL.
constexpr int32_t kResultKindStep = 4;

// From `spectrum` (750 complex pairs H/(j f) on FrequencyGrid) and the
// rate: 100 x the real component of the first 650 time samples into
// slot[100..749]; slot[0..99] are cleared. `work` holds 32,768 floats.
void StepFromGridSpectrum(const float (*spectrum)[2], double rate, float* work, float* slot);

// The integrated response of the driver's SPL (dB) and phase (degrees):
// A = 10^((SPL - 30)/20), A e^(j phase) / (j f).
void GridSpectrumFromSplPhase(const DriverRecord& d, float (*spectrum)[2]);
// The integrated response of the driver's complex SPL: 1000 x H / (j f).
void GridSpectrumFromComplexSpl(const DriverRecord& d, float (*spectrum)[2]);

// "FR -> Step": the driver's SPL and phase into the next step slot 70..74
// (shown, pen entry `pen`), the ring advanced, LastResultKind the step's own.
// Returns the slot written, or -1 without a driver, store or work buffer.
int32_t StepFromDriverResponse(double rate, const PenEntry& pen);
// "Step Response": the driver's complex SPL into the next slot 75..79.
int32_t StepFromDriverComplexSpl(double rate, const PenEntry& pen);

}  // namespace kv
