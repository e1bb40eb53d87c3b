// The driver outline models of the ten front-panel slots: up to ten bands per slot, each a
// strip between two rings of 32 points, built flat in the driver's own coordinates
// (BuildDriverOutline) or placed in the 3-D front scene (BuildSceneDriverOutline). A build
// writes only the bands of its kind and branch, for its slot; the rest keep their values.
#pragma once

#include <cstdint>

namespace kv {

constexpr int32_t kOutlineSlots = 10;
constexpr int32_t kOutlineBands = 10;
constexpr int32_t kOutlineRingPoints = 32;  // N of every build
constexpr int32_t kOutlineBandPoints = 64;  // first ring 0..N-1, second ring N..2N-1

struct OutlineBandArrays {
  float x[kOutlineSlots][kOutlineBandPoints];
  float y[kOutlineSlots][kOutlineBandPoints];
  float z[kOutlineSlots][kOutlineBandPoints];
};

struct SlotOutlineStore {
  float outlineSize[kOutlineSlots];  // D per slot, set by the caller before a build
  float microphoneModelSize;         // size of the 3-D view's microphone model
  int32_t ringPointCount;            // N, 32 after any build
  OutlineBandArrays outlineBand[kOutlineBands];
};
extern SlotOutlineStore SlotOutlineGeometry;

// Zeroes the band arrays of all slots.
void ClearOutlineBands();

// The ribbon extensions (Wr, Hr) of a kind: kinds 0 and 3 take width x 1 and height x 2/3,
// kinds 4 and 5 both x 0.5, from the kind's record; true when both are above 0. Kinds 1, 2, 6
// and any other are never ribbons.
bool RibbonExtensions(int32_t kind, float* wr, float* hr);

// Flat outline of a slot in the driver's coordinates (x, y across, z along the axis, 0 in the
// baffle plane). The device context of the callers is not needed. Always 0; a kind outside
// 0..6 writes no band. The slot is the caller's to keep within 0..9.
int32_t BuildDriverOutline(int32_t kind, int32_t slot);

// The outline placed at the scene point (x0, y0 upward, z0) of the 3-D front view, with the
// scene's downward y and its own second-ring factors for four bands. Always 0.
int32_t BuildSceneDriverOutline(int32_t kind, int32_t slot, float x0, float y0, float z0);

}  // namespace kv
