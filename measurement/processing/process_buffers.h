// The post-processing buffers: five complex responses ("Saved SPL" 1..5) and
// a master buffer on the frequency grid in the store's ProcessBuffers
// (18 arrays of 760 floats: buffer n real 2n-2, imaginary 2n-1, the master
// 10/11, the phase difference 12/13). A value is the complex pressure
// relative to 90 dB. Number 0 names the active driver's SPL and phase
// curves. Each command checks first and returns the refusal's message (and
// changes nothing), or nullptr when it ran.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

constexpr int32_t kMasterBuffer = 6;
constexpr int32_t kPhaseSourceArray = 12;
constexpr int32_t kPhaseDifferenceArray = 13;

inline constexpr const char* kMerge1Text = "Incorrect MERGE 1 Source";
inline constexpr const char* kMerge2Text = "Incorrect MERGE 2 Source";
inline constexpr const char* kSaveDestinationText = "Incorrect SAVE Destination";
inline constexpr const char* kAddDestinationText = "Incorrect ADD Destination";
inline constexpr const char* kSubtractDestinationText = "Incorrect SUBTRACT Destination";
inline constexpr const char* kPhase1Text = "Incorrect PHASE 1 Source";
inline constexpr const char* kPhase2Text = "Incorrect PHASE 2 Source";

// Real and imaginary array of buffer n (1..6); null without the store.
float* BufferReal(int32_t n);
float* BufferImag(int32_t n);

// The latest measured SPL slot (SplRing - 1, or 0 while the ring is 0) and
// phase slot (PhaseRing + 9, or 10).
int32_t LatestMeasuredSplSlot();
int32_t LatestMeasuredPhaseSlot();

// "SPL to Buffer n": the driver's SPL and phase as complex values, pens
// 2n-2 and 2n-1.
void LoadDriverIntoBuffer(int32_t n);
// "Clear Buffer n": both arrays 0, pens 255,255,255 and 192,0,0.
void ClearBuffer(int32_t n);
// "Execute Above": master = sum of (plus - minus) x buffer n.
void SumIntoMaster(const int32_t plus[5], const int32_t minus[5]);
// "Buffer1/Buffer2": master = buffer 1 / buffer 2 (levels floored at 1e-10),
// shown.
void RatioIntoMaster();
// "Merge B": master = buffer a below the merge point, b from it.
const char* MergeIntoMaster(int32_t a, int32_t b, double hz);
// The merge point of a frequency: the grid index before the first point
// above it (0 for the first point, 749 when none lies above).
int32_t MergeIndex(double hz);
// Level in dB and delay in ms added to buffer or driver c (0..6).
const char* AddLevel(int32_t c, double db);
const char* AddDelay(int32_t c, double ms);
// The latest baffle diffraction response multiplied into (subtract: divided
// out of) buffer or driver c (0..6).
const char* AddDiffraction(int32_t c, bool subtract);
// "Copy Master Buffer To" c (0..5); 0 writes the driver, the latest slots
// and the room-correction record's measured blocks.
const char* CopyMaster(int32_t c);
// "Clear PP Buffers".
void ClearAllBuffers();
// "Show Phase Difference" of buffers s1 and s2 (1..5), and its "Clear".
const char* PhaseDifference(int32_t s1, int32_t s2);
void ClearPhaseDifference();
// Unwraps `n` degrees in place: a jump of more than 270 between neighbours
// is taken as a wrap.
void UnwrapPhase270(float* p, int32_t n);

// The numbers the post-processing page's edits feed into its commands and the HB Transform:
// - "Merge Frequency", 1 to 96,000 Hz: the top of the band the fastest capture (192 kHz) holds;
// - "HP Stop" and "LP Start", 0 to 200,000 Hz: a corner outside the measured range is taken at
//   its end, so any corner up to twice the widest grid's top is a choice of no extension;
// - "Delay" (the buffers') and "HBT Delay", -1,000 to 1,000 ms: a path of 343 m either way,
//   beyond any distance a measurement is taken over;
// - "Add dB", the level added to a buffer or the driver, the level offset every page takes;
// - "HP Roll-Off" and "LP Roll-Off", -48 to 48 dB/oct, the steepest section an analog filter
//   of the program has, falling or (a driver's impedance above its resonance) rising;
// - "Cone Diameter" and "Port Diameter", 1 to 100 cm, as the port level takes them.
enum class ProcessNumber : int32_t {
  MergeFrequency,
  Delay,
  Level,
  HpStop,
  HpRollOff,
  LpStart,
  LpRollOff,
  HbtDelay,
  ConeDiameter,
  PortDiameter,
};
// "" and the value stored in `value` when the whole text is a number within the number's range
// in at most `most` characters (its field's); else "<name> <text> Out Of Range (<low>-<high>
// <unit>)" or "<name> <text> Too Long (At Most <most> Characters)".
std::string ProcessNumberTextFault(ProcessNumber which, const char* text, double* value = nullptr,
                                   size_t most = SIZE_MAX);
// A buffer number typed into a source or destination edit: the whole text one whole number, or
// -1 (which no command takes).
int32_t BufferNumberOfText(const char* text);

}  // namespace kv
