// The Volterra screen's stepped-sine sweep, the parts that need no window: the screen's rate and
// volume settings, its test tone, the record counter, the sweep's stop rule, the measured curves
// as the picture and the fits read them (a working copy that the fit commands smooth, while the
// driver record keeps what was measured) and the THD curve.
#pragma once

#include <cstdint>

#include "measurement/processing/volterra_model.h"

namespace kv {

inline constexpr const char* kVolterraInvalidRateText = "Invalid Sampling Rate (44.1 / 48 / 96 kHz)";
// The last grid point a sweep analyses, whatever its "To" says.
inline constexpr int32_t kVolterraSweepLastPoint = 600;
// Frames of one played block and of the analysed part of one captured block.
inline constexpr int32_t kVolterraBlockFrames = 32768;
inline constexpr uint32_t kVolterraPlayBytes16 = 131072;
inline constexpr uint32_t kVolterraPlayBytes24 = 262144;
inline constexpr uint32_t kVolterraCaptureBytes = 262144;

// The "Sampling" list's index (0..7 into the sound card rates, initial 3) and the volume
// (0..100, initial 10), kept with the preferences.
int32_t VolterraRateIndex();
void SetVolterraRateIndex(int32_t index);
int32_t VolterraVolume();
void SetVolterraVolume(int32_t volume);
// The rate of the list's index; 0 when the sweep refuses it (not 44100, 48000 or 96000).
uint32_t VolterraSweepRate();

// The running phase of the tone (radians), from start-up to exit.
extern double VolterraTonePhase;
// Set to 1 by Sweep and incremented after every analysed capture ("Record: ...").
extern float VolterraRecordCounter;

// `frames` stereo frames of the tone at `frequency`, at the screen's volume and rate, 16-bit or
// 24 bits in 32-bit words as the "24 Bit Sound Card" preference says.
void FillVolterraTestTone(void* buffer, float frequency, int32_t frames);

// After a capture at grid point `current` - 1, with the sweep now at `current`: true when the
// sweep ends (the tone passed the upper frequency or grid point 600, or left the grid).
bool VolterraSweepEnds(const float* grid, int32_t stopIndex, int32_t current);

// ---- The measured curves -----------------------------------------------------------

// F1..F5 (k = 0..4) as the picture and the fits read them: the screen's working copy while
// it holds one for the current driver's measurement, else the driver record's curves. Null
// without a driver record.
const float* VolterraMeasuredCurve(int32_t k);
// One smoothing pass over F1, F2 and F3 of the working copy (taken from the record first when
// the copy does not hold the record's present measurement): F[i] = (F[i-1] + F[i]) / 2 for
// i = 1..748 from the values before the pass; the record is left as measured.
void SmoothVolterraMeasuredCurves();
// Drops the working copy (Sweep, Clear, a driver loaded): the record's curves are read again.
void ResetVolterraMeasuredCurves();
// The smoothing pass over one curve of 750 points.
void SmoothVolterraCurve(float* curve);

// The THD curve in pixels above row 430 for a THD scale code 0..3 ("0 - 100 %" .. "0 - 0.1 %",
// full scale 300 px): sqrt(H / (P1 + H)) M where P1 > 1 and H > 4, else 0, then the running
// six-point smoothing over i = 3..746. `curves` are F1..F5.
void VolterraThdCurve(const float* const curves[5], int32_t scaleCode,
                      float (&t)[kVolterraGridPoints]);

}  // namespace kv
