// Time responses by the frequency route: the test signal at 96 kHz (square wave, unit step or
// short impulse, 8192 samples then 8192 zeros) is transformed, multiplied bin by bin with the
// network transfer interpolated from the 750-point grid onto the FFT bins, completed to a
// conjugate-symmetric spectrum and transformed back; every g-th output sample becomes a time
// curve. The Test curve passes the signal through a unit transfer.
#pragma once

#include <cstdint>

#include "numerics/solver_kernel.h"

namespace kv {

constexpr int32_t kTimeFrameLength = 4096;              // N; the transform has 4N points
constexpr int32_t kTimeFftPoints = 16384;               // complex points of the transforms
constexpr int32_t kTimeTransferBins = 32768;            // complex bins of the transfer buffer
constexpr int32_t kTimeStimulusSamples = 8192;          // samples 8192..16383 are zero
constexpr double kTimeSampleRate = 96000.0;             // Hz
constexpr float kTimeBinSpacing = 96000.0f / 16384.0f;  // 5.859375 Hz

// ---- Pure steps (tests and both views) --------------------------------------------------------
// The stimulus of the settings (kind flags in the order square, step, impulse; a later kind
// overwrites an earlier one) as 16384 interleaved complex samples, imaginary components 0, samples
// 8192..16383 zero. `frequency_hz` is the square wave's, `impulse_ms` the impulse length.
void FillTimeStimulus(float* samples, const int32_t signal_flags[3], double frequency_hz,
                      float impulse_ms);

// The transfer T at the 750 grid frequencies onto the 32768 bins H (spacing 5.859375 Hz): each
// bin inside the grid linearly interpolated at its own frequency from the grid segment that
// holds it, bins below the first grid point extrapolated along the line of the first two bins
// above it, bins above the last grid point 0.
void MapTransferOntoBins(const ComplexPair* transfer, const float* grid, ComplexPair* bins);

// y = real component of IFFT(X H completed to a conjugate-symmetric spectrum): `spectrum` holds X
// (16384 points, interleaved), `bins` H; `output` (16384 interleaved points) receives the
// product and then the back transform. Output sample n lies at n / 96000 s.
void BackTransformProduct(const float* spectrum, const ComplexPair* bins, float* output);

// ---- Operations of the Time pages ---------------------------------------------------------------
// The Test curve: the stimulus through a unit transfer, every g-th sample, into slot 15 of
// CadTimeCurveTable or slot 10 of SystemTimeCurveTable, with the "Time Domain FFT" pen. 0.
int32_t BuildTimeStimulus();
int32_t BuildSystemTimeStimulus();

// The crossover's response: CheckNetlist (1 when it refuses), the crossover solve
// SolveCadSplResponse(0) into EnclosureTransferBuffer, the back transform, the curve into the
// next FFT ring slot and, while the FFT store has a free column, rows 0..1023 of that column;
// driver flags, angle entries, pen, ring advance, the window title "CAD Time Domain " and the
// store count ("Buffer for 5 curves is FULL !" once the store is full); 0. A refused netlist or
// solve writes nothing and returns 1 (the check or the solver has shown why), so that the
// caller can take back the visible flag it set: a failure is never drawn as a curve.
int32_t RunCadTimeResponse();

// The system's response: the system solver through SystemResponseSolver into
// EnclosureTransferBuffer, then as above into the system FFT ring (no store, title or count).
// 0 after a run; 1 after a failure, which writes nothing: the system solver's own refusal (the
// program installs the solver at start-up; without one nothing is computed).
int32_t ComputeSystemTimeResponse();

// The system solver the system view installs at start-up: fills EnclosureTransferBuffer[0..749]
// with the system's transfer; 0 on success, non-zero after its own message.
using SystemResponseSolver = int32_t (*)(int32_t legend_flag);
void InstallSystemResponseSolver(SystemResponseSolver solver);

// The time scale factor the last curve of either route was sampled with (tests).
constexpr int32_t kTimeCurveRows = 1024;  // rows of a store column (output sample l x g)

}  // namespace kv
