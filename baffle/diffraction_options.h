// The program-wide settings of the baffle diffraction (`DiffractionOptions`),
// the speaker position of the room-gain term, and the fields of the current
// driver record and of the working design that the diffraction screens read
// under their own names. Only the piston segment count travels with the
// driver and project files; it lives in the working design for that reason.
#pragma once

#include <cstdint>

#include "records/driver_record.h"

namespace kv {

enum EdgeProfile : int32_t { kEdgeSquare = 0, kEdgeBevel = 1, kEdgeRound = 2 };

struct DiffractionOptionValues {
  int32_t edgeProfile = kEdgeSquare;
  int32_t roomGainOn = 0;           // "Include Room Gain"
  int32_t elementLengthChoice = 1;  // 0..4 = 2, 4, 8, 16, 32 cm
  float drawScale = 5.0f;           // pixels per cm of the baffle drawing
  float bevelWidth = 5.0f;          // a, cm
  float roundRadius = 5.0f;         // r, cm
  int32_t directivity = 0;          // 1 absolute phases, 0 relative to the direct sound
  int32_t showPhase = 0;
  int32_t dipole = 0;  // 1: every edge weight takes its dipole value
};
extern DiffractionOptionValues DiffractionOptions;

// The speaker position of the room-gain term (m), shared with the room image
// model; the calculator's scroll bars set it as the scroll value x 0.01.
struct RoomSpeakerPosition {
  float xs = 0.01f;
  float ys = 0.01f;
  float zs = 0.01f;
};
extern RoomSpeakerPosition RoomGainSpeaker;

// 1 places the listening point on a sphere (the horizontal offset scaled by
// the cosine of the vertical angle), 0 the two angles independently.
extern int32_t ListeningSphericalFlag;

// Start-up values of everything above.
void ResetDiffractionOptions();

// `pistonSegments`, the list row 0..12 of the driver grid (kept with the
// working design); a value out of range counts as 0.
int32_t PistonSegments();
void SetPistonSegments(int32_t row);

// Texts of the current driver record the diffraction screens read and write.
inline auto& FrontWidthText(DriverRecord& r) {
  return r.rectangular_box_values[0];  // byte 27959, cm
}
inline auto& FrontHeightText(DriverRecord& r) {
  return r.rectangular_box_values[1];  // byte 27970, cm
}
inline auto& AmplitudeCentreText(DriverRecord& r) {
  return r.box_plot_scale_texts[0];  // byte 28796, dB
}
inline auto& AmplitudeStepText(DriverRecord& r) {
  return r.box_plot_scale_texts[1];  // byte 28807, dB per division
}

}  // namespace kv
