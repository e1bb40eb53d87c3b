// The 3-D front scene: the baffle outline extruded by the enclosure depth, the corner braces
// at the front and at the rear, the microphone as a cross and as a small solid model, the
// painting order of the switched-on slots and their placed outlines. Rebuilt from its inputs
// before every paint of the 3-D view; never saved.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

constexpr int32_t kScenePoints = 128;  // 2N points of an outline of N <= 63 corners
constexpr int32_t kMicSegments = 7;

// Four corners of a brace: (outline x, outline y), (inset x, outline y), (inset x, inset y),
// (outline x, inset y), all at the record's depth; stored as three tables of four floats.
struct BraceQuadTables {
  float x[kScenePoints][4];
  float y[kScenePoints][4];
  float z[kScenePoints][4];
};

// One microphone segment: points 0..31 the first ring, 32..63 the second.
struct MicrophoneModelSegment {
  float x[64], y[64], z[64];
};
// Storage order of the segments.
enum MicSegment : int32_t {
  kMicBody = 0,
  kMicEndCap,
  kMicHeadFace,
  kMicCollar,
  kMicTaperCap,
  kMicTaper,
  kMicHeadFlare
};

struct Front3DSceneStore {
  int32_t cornerCount;  // N of the last build
  float outlineX[kScenePoints], outlineY[kScenePoints], outlineZ[kScenePoints];
  float insetX[kScenePoints], insetY[kScenePoints];
  float frontBraceZ[kScenePoints], rearBraceZ[kScenePoints];
  BraceQuadTables frontBraceQuads;
  BraceQuadTables rearBraceQuads;
  float micCross[4][3];
  MicrophoneModelSegment microphoneModel[kMicSegments];
  int32_t slotPaintOrder[20];
};
extern Front3DSceneStore Front3DScene;

// Warnings of the brace check.
inline constexpr const char* kBraceXWarning =
    "Brace X-dimension > 20.0cm OR Brace X-dimension < 0.0cm ";
inline constexpr const char* kBraceYWarning =
    "Brace Y-dimension > 20.0cm OR Brace Y-dimension < 0.0cm";
// An outline whose corners share one x or one y has no width or height to brace.
inline constexpr const char* kSceneFlatOutline =
    "Baffle Outline Has No Width Or Height\nPlease Draw The Baffle Outline";

// The largest brace the 3-D front view draws, cm, and the least one: the box calculator lays
// out no cabinet without braces, and a thinner one than it draws ("%.2f" cm) is none.
inline constexpr double kBraceLargestCm = 20.0;
inline constexpr double kBraceLeastCm = 0.01;
// The brace check of an 11-byte text (as a driver text is checked): a blank text is no brace
// (0), else the whole text 0 or one finite number of 0.01 to 20 cm. "" and the value stored
// when accepted, else "<name> <text> Out Of Range (0.01-20 cm)".
std::string BraceTextFault(const char* name, std::string_view text, double* value = nullptr);

// The check of the woofer's port diameter the front views draw (mm), as the enclosure design
// reads it: "" and the value stored when accepted, else the refusal.
std::string PortDiameterTextFault(std::string_view text, double* value = nullptr);

// Builds the scene. 1 when built; 0 after a warning (a brace size outside 0..20 cm, or an
// outline of zero width or height), with nothing changed.
int32_t BuildFront3DScene();

}  // namespace kv
