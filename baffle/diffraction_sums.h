// The three baffle-edge diffraction sums: each adds, to `DiffractionAccumulator`,
// the pressure at the microphone of one point source on the baffle, the direct
// sound plus one to five secondary sources per edge element. They differ only
// in the frequency table and in the microphone depth they use. The caller
// zeroes the accumulator, calls a sum once per grid point of a driver and
// divides by the count; the sums check nothing. What does not change with
// frequency (the paths and amplitudes of a source point toward the microphone
// over the elements) is kept for the last 128 source points and microphones
// asked for, and taken again when the elements, the microphone, the depth or
// the edge options differ: a driver's points cost their geometry once and
// their phases at each grid point.
#pragma once

#include <cmath>
#include <cstdint>

#include "baffle/baffle_edges.h"

namespace kv {

struct DiffractionSum {
  float re = 0.0f;
  float im = 0.0f;
};
extern DiffractionSum DiffractionAccumulator;

// Frequencies (Hz) of the two table-driven sums.
extern float DiffractionFrequencyTable[750];

// Driver centres DR1..DR4 (x, y in cm) copied by the callers before they grid.
extern float DriverPositionTable[8];

// Per element, in metres, rewritten by every call.
struct BafflePathEntry {
  float elementMicDistance = 0.0f;  // r1: element centre to microphone
  float elementLength = 0.0f;
  float directDistance = 0.0f;  // r0: source to microphone
  float sourceDistance = 0.0f;  // r2: source to element centre
};
constexpr int32_t kBafflePathEntries = 302;
extern BafflePathEntry BafflePathCache[kBafflePathEntries];

// Source point (x, y) on the baffle in cm, frequency index i (0..749). Return 0.
// Frequency from DiffractionFrequencyTable, depth `micDistance` of the current
// driver record:
int32_t SumBaffleDiffractionOnAxis(float x, float y, int32_t i);
// Frequency from DiffractionFrequencyTable, depth z of the microphone point:
int32_t SumBaffleDiffractionAt(float x, float y, int32_t i);
// Frequency from the plots' FrequencyGrid, depth `micDistance`:
int32_t SumBaffleDiffraction(float x, float y, int32_t i);

// The common body: the frequency (Hz) and the depth (cm) given.
void AddBaffleDiffraction(float x, float y, double frequencyHz, double depthCm);

// The driver grid of the calculator and of round drivers: offsets u and v from
// -r in steps of 2r / (segments + 2) while below 1.1 r, points inside 0.98 r.
// Calls visit(u, v) for each point in order and returns the count. A circle of
// radius 0 (a driver without a diameter) is its centre, the one point that any
// radius gives with 0 segments.
template <typename Visit>
int32_t ForEachPistonPoint(float radiusCm, int32_t segments, Visit visit) {
  if (!(radiusCm > 0.0f)) {
    visit(0.0f, 0.0f);
    return 1;
  }
  const float step = 2.0f * radiusCm / float(segments + 2);
  int32_t count = 0;
  if (!(step > 0.0f)) return 0;
  for (float u = -radiusCm; u < 1.1f * radiusCm; u += step) {
    for (float v = -radiusCm; v < 1.1f * radiusCm; v += step) {
      if (std::sqrt(u * u + v * v + 1e-7f) <= 0.98f * radiusCm) {
        visit(u, v);
        ++count;
      }
    }
  }
  return count;
}

}  // namespace kv
