// The room models' store: the brick model record (`FemModelRecord`, also a
// "*.FEM" file), the Delaunay model record (`DelModelRecord`, also a "*.DEL"
// file), the room-correction record (a "*.cor" file) and the finite-element
// matrices, all allocated once at start-up at full capacity and freed at exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "numerics/solver_kernel.h"  // ComplexPair

namespace kv {

constexpr int32_t kRoomElementCapacity = 3000;
constexpr int32_t kRoomNodeCapacityMax = 1350;
constexpr int32_t kRoomNodeSlots = 1355;  // per-node arrays of the records
constexpr int32_t kRoomAbsorptionRows = 1350;
constexpr int32_t kRoomModeRows = 100;
constexpr int32_t kRoomSavedShapes = 20;
constexpr int32_t kRoomCurveWords = 758;
constexpr int32_t kGridEmpty = 9999;     // no element, no node, cell not marked
constexpr int32_t kGridOccupied = 4444;  // occupied, not numbered yet

struct FemModelRecord {
  int32_t elementGrid[24][24][24];  // [layer][row][col]
  int32_t nodeGrid[25][25][25];
  int32_t planMarks[24][24][24];
  char elementSizeXText[11];
  char elementSizeYText[11];
  char elementSizeZText[11];
  char pressureFrequencyText[11];
  char speakerNodeTexts[9][11];  // "*" = speaker not used
  char pressureLayerText[11];
  char modeLayerText[11];
  char elementLayerText[11];
  char nodeLayerText[11];
  uint8_t reserved173279;
  int32_t enhancedResolution;
  int32_t modelState;  // 0 empty, 1 modes, 2 pressure, 9 preset, 10 edited
  int32_t mikeNode;
  int32_t logScale;
  float peakPressure;
  float gainDb;
  int32_t elementCount;
  int32_t nodeCount;
  int32_t nextNodeNumber;
  int32_t nextElementNumber;
  int32_t loadModel;
  float responseCurve[kRoomCurveWords];
  char modeRows[kRoomModeRows][40];
  float savedShapes[kRoomSavedShapes][kRoomNodeSlots];
  float nodeValues[kRoomNodeSlots];  // -999.0 = nothing computed
  char absorptionRows[kRoomAbsorptionRows][20];
  char reservedText[20];
  float speakerDelays[10];  // ms; entry 9 reserved
  int32_t reserved321236[10];
};
static_assert(sizeof(FemModelRecord) == 321276);
static_assert(std::is_standard_layout_v<FemModelRecord>);
static_assert(offsetof(FemModelRecord, elementGrid) == 0);
static_assert(offsetof(FemModelRecord, nodeGrid) == 55296);
static_assert(offsetof(FemModelRecord, planMarks) == 117796);
static_assert(offsetof(FemModelRecord, elementSizeXText) == 173092);
static_assert(offsetof(FemModelRecord, elementSizeYText) == 173103);
static_assert(offsetof(FemModelRecord, elementSizeZText) == 173114);
static_assert(offsetof(FemModelRecord, pressureFrequencyText) == 173125);
static_assert(offsetof(FemModelRecord, speakerNodeTexts) == 173136);
static_assert(offsetof(FemModelRecord, pressureLayerText) == 173235);
static_assert(offsetof(FemModelRecord, modeLayerText) == 173246);
static_assert(offsetof(FemModelRecord, elementLayerText) == 173257);
static_assert(offsetof(FemModelRecord, nodeLayerText) == 173268);
static_assert(offsetof(FemModelRecord, reserved173279) == 173279);
static_assert(offsetof(FemModelRecord, enhancedResolution) == 173280);
static_assert(offsetof(FemModelRecord, modelState) == 173284);
static_assert(offsetof(FemModelRecord, mikeNode) == 173288);
static_assert(offsetof(FemModelRecord, logScale) == 173292);
static_assert(offsetof(FemModelRecord, peakPressure) == 173296);
static_assert(offsetof(FemModelRecord, gainDb) == 173300);
static_assert(offsetof(FemModelRecord, elementCount) == 173304);
static_assert(offsetof(FemModelRecord, nodeCount) == 173308);
static_assert(offsetof(FemModelRecord, nextNodeNumber) == 173312);
static_assert(offsetof(FemModelRecord, nextElementNumber) == 173316);
static_assert(offsetof(FemModelRecord, loadModel) == 173320);
static_assert(offsetof(FemModelRecord, responseCurve) == 173324);
static_assert(offsetof(FemModelRecord, modeRows) == 176356);
static_assert(offsetof(FemModelRecord, savedShapes) == 180356);
static_assert(offsetof(FemModelRecord, nodeValues) == 288756);
static_assert(offsetof(FemModelRecord, absorptionRows) == 294176);
static_assert(offsetof(FemModelRecord, reservedText) == 321176);
static_assert(offsetof(FemModelRecord, speakerDelays) == 321196);
static_assert(offsetof(FemModelRecord, reserved321236) == 321236);

struct FloorPlanPoint {
  int32_t gridX;  // 0..72
  int32_t gridY;  // 0..60, counted upwards
  float drawX;
  float drawY;
};
static_assert(sizeof(FloorPlanPoint) == 16);

struct DelModelRecord {
  FloorPlanPoint floorPoints[64];
  int32_t floorPointCount;
  char gridSizeXText[11];
  char gridSizeYText[11];
  char gridSizeZText[11];
  char speakerNodeTexts[9][11];
  int32_t modelState;  // 0 drawing, 2 closed or preset, 3 meshed, 4 solved
  int32_t meshResolution;
  int32_t insertAfterNode;
  int32_t mikeNode;
  int32_t logScale;
  float nodeEditMode;
  float gainDb;
  int32_t loadModel;
  int32_t elementCount;
  int32_t nodeCount;
  float responseCurve[kRoomCurveWords];
  char modeRows[kRoomModeRows][40];
  float savedShapes[kRoomSavedShapes][kRoomNodeSlots];
  float nodeValues[kRoomNodeSlots];
  float floorTriangles[2500][6];
  float wedgeNodes[2500][6];
  char absorptionRows[kRoomAbsorptionRows][20];
  char layerText[20];
  float speakerDelays[9];
  uint8_t reserved269108[16];
  int32_t frameNodes;
  uint8_t reserved269128[24];
};
static_assert(sizeof(DelModelRecord) == 269152);
static_assert(std::is_standard_layout_v<DelModelRecord>);
static_assert(offsetof(DelModelRecord, floorPoints) == 0);
static_assert(offsetof(DelModelRecord, floorPointCount) == 1024);
static_assert(offsetof(DelModelRecord, gridSizeXText) == 1028);
static_assert(offsetof(DelModelRecord, gridSizeYText) == 1039);
static_assert(offsetof(DelModelRecord, gridSizeZText) == 1050);
static_assert(offsetof(DelModelRecord, speakerNodeTexts) == 1061);
static_assert(offsetof(DelModelRecord, modelState) == 1160);
static_assert(offsetof(DelModelRecord, meshResolution) == 1164);
static_assert(offsetof(DelModelRecord, insertAfterNode) == 1168);
static_assert(offsetof(DelModelRecord, mikeNode) == 1172);
static_assert(offsetof(DelModelRecord, logScale) == 1176);
static_assert(offsetof(DelModelRecord, nodeEditMode) == 1180);
static_assert(offsetof(DelModelRecord, gainDb) == 1184);
static_assert(offsetof(DelModelRecord, loadModel) == 1188);
static_assert(offsetof(DelModelRecord, elementCount) == 1192);
static_assert(offsetof(DelModelRecord, nodeCount) == 1196);
static_assert(offsetof(DelModelRecord, responseCurve) == 1200);
static_assert(offsetof(DelModelRecord, modeRows) == 4232);
static_assert(offsetof(DelModelRecord, savedShapes) == 8232);
static_assert(offsetof(DelModelRecord, nodeValues) == 116632);
static_assert(offsetof(DelModelRecord, floorTriangles) == 122052);
static_assert(offsetof(DelModelRecord, wedgeNodes) == 182052);
static_assert(offsetof(DelModelRecord, absorptionRows) == 242052);
static_assert(offsetof(DelModelRecord, layerText) == 269052);
static_assert(offsetof(DelModelRecord, speakerDelays) == 269072);
static_assert(offsetof(DelModelRecord, reserved269108) == 269108);
static_assert(offsetof(DelModelRecord, frameNodes) == 269124);
static_assert(offsetof(DelModelRecord, reserved269128) == 269128);

// The room-correction record: a room's curves and the settings of their
// correction filters, and byte for byte the room file ("*.cor").
//
// Per channel: the tails that extend the measured curve beyond its band (a
// slope in dB per octave below the high-pass tail frequency and above the
// low-pass one) and five 750-point blocks on FrequencyGrid.
struct RoomChannelTails {
  float highPassSlope;  // dB per octave
  float highPassHz;     // "To [Hz]"
  float lowPassHz;      // "From[Hz]"
  float lowPassSlope;   // dB per octave
};

constexpr int32_t kRoomCurvePoints = 750;
constexpr int32_t kRoomChannelBlocks = 5;
// The blocks of one channel, in record order; the right channel's follow the left's.
enum RoomBlock : int32_t {
  kRoomSpl = 0,         // measured level, dB relative: the curve to be corrected
  kRoomResponseRe = 1,  // its minimum-phase response
  kRoomResponseIm = 2,
  kRoomEqRe = 3,  // the correction EQ
  kRoomEqIm = 4,
};
enum RoomChannel : int32_t { kRoomLeft = 0, kRoomRight = 1 };

struct RoomCorrectionRecord {
  int32_t rangeCodes[2];  // system start and stop codes the curves belong to
  // Curves the plot shows (1 on, 0 off).
  int32_t plotSpl;            // 8: "Channel SPL"
  int32_t plotHbtSpl;         // 12: "Channel HBT SPL"
  int32_t plotHbtPhase;       // 16: "Channel HBT Phase"
  int32_t plotEq;             // 20: "Channel EQ"
  int32_t plotEqualized;      // 24: "Eqalized Channel"
  int32_t leftChannel;        // 28: "Left Ch"
  int32_t rightChannel;       // 32: "Right Ch"
  int32_t bothChannels;       // 36: "MLS on Both Ch"
  RoomChannelTails tails[2];  // 40 left, 56 right
  float delayMs[2];           // 72 left, 76 right
  // 80: per channel (left, then right at 15,080) the blocks of RoomBlock.
  float curves[2 * kRoomChannelBlocks][kRoomCurvePoints];
  char text[20];             // 30080: kept, not read
  float rollOffFromHz;       // 30100: target "From:"
  float rollOffToHz;         // 30104: target "To:"
  float rollOffDbPerDecade;  // 30108: target "Roll-off:"
  int32_t reserved30112[7];
  int32_t runEq;  // 30140: "Run EQ", 1 filters, 0 passes through
  int32_t reserved30144[9];

  float* Block(int32_t channel, RoomBlock block) {
    return curves[channel * kRoomChannelBlocks + block];
  }
  const float* Block(int32_t channel, RoomBlock block) const {
    return curves[channel * kRoomChannelBlocks + block];
  }
};
static_assert(sizeof(RoomCorrectionRecord) == 30180);
static_assert(std::is_standard_layout_v<RoomCorrectionRecord>);
static_assert(offsetof(RoomCorrectionRecord, rangeCodes) == 0);
static_assert(offsetof(RoomCorrectionRecord, plotSpl) == 8);
static_assert(offsetof(RoomCorrectionRecord, plotHbtSpl) == 12);
static_assert(offsetof(RoomCorrectionRecord, plotHbtPhase) == 16);
static_assert(offsetof(RoomCorrectionRecord, plotEq) == 20);
static_assert(offsetof(RoomCorrectionRecord, plotEqualized) == 24);
static_assert(offsetof(RoomCorrectionRecord, leftChannel) == 28);
static_assert(offsetof(RoomCorrectionRecord, rightChannel) == 32);
static_assert(offsetof(RoomCorrectionRecord, bothChannels) == 36);
static_assert(offsetof(RoomCorrectionRecord, tails[0].highPassSlope) == 40);
static_assert(offsetof(RoomCorrectionRecord, tails[0].highPassHz) == 44);
static_assert(offsetof(RoomCorrectionRecord, tails[0].lowPassHz) == 48);
static_assert(offsetof(RoomCorrectionRecord, tails[0].lowPassSlope) == 52);
static_assert(offsetof(RoomCorrectionRecord, tails[1].highPassSlope) == 56);
static_assert(offsetof(RoomCorrectionRecord, tails[1].highPassHz) == 60);
static_assert(offsetof(RoomCorrectionRecord, tails[1].lowPassHz) == 64);
static_assert(offsetof(RoomCorrectionRecord, tails[1].lowPassSlope) == 68);
static_assert(offsetof(RoomCorrectionRecord, delayMs[0]) == 72);
static_assert(offsetof(RoomCorrectionRecord, delayMs[1]) == 76);
static_assert(offsetof(RoomCorrectionRecord, curves[kRoomSpl]) == 80);
static_assert(offsetof(RoomCorrectionRecord, curves[kRoomResponseRe]) == 3080);
static_assert(offsetof(RoomCorrectionRecord, curves[kRoomResponseIm]) == 6080);
static_assert(offsetof(RoomCorrectionRecord, curves[kRoomEqRe]) == 9080);
static_assert(offsetof(RoomCorrectionRecord, curves[kRoomEqIm]) == 12080);
static_assert(offsetof(RoomCorrectionRecord, curves[kRoomChannelBlocks + kRoomSpl]) == 15080);
static_assert(offsetof(RoomCorrectionRecord, curves[kRoomChannelBlocks + kRoomResponseRe]) ==
              18080);
static_assert(offsetof(RoomCorrectionRecord, curves[kRoomChannelBlocks + kRoomResponseIm]) ==
              21080);
static_assert(offsetof(RoomCorrectionRecord, curves[kRoomChannelBlocks + kRoomEqRe]) == 24080);
static_assert(offsetof(RoomCorrectionRecord, curves[kRoomChannelBlocks + kRoomEqIm]) == 27080);
static_assert(offsetof(RoomCorrectionRecord, text) == 30080);
static_assert(offsetof(RoomCorrectionRecord, rollOffFromHz) == 30100);
static_assert(offsetof(RoomCorrectionRecord, rollOffToHz) == 30104);
static_assert(offsetof(RoomCorrectionRecord, rollOffDbPerDecade) == 30108);
static_assert(offsetof(RoomCorrectionRecord, reserved30112) == 30112);
static_assert(offsetof(RoomCorrectionRecord, runEq) == 30140);
static_assert(offsetof(RoomCorrectionRecord, reserved30144) == 30144);

// The finite-element matrices: tables of row pointers, each row its own
// block; node-indexed ones have nodeCapacity + 2 rows (and columns).
struct RoomMatrixStore {
  ComplexPair** complexMatrix;  // system matrix of the sweep and enclosure solves
  float** kMatrix;              // stiffness K
  float** mMatrix;              // mass M, overwritten by the inverted system matrix
  float** elementCorners;       // elementCapacity x 30: x, y, z of the corners
  float** nodeCoordinates;      // rows x 3
  float** workMatrix;           // modal reduction
  float** modeShapes;           // [node][mode]
  int32_t** elementNodes;       // elementCapacity x 8
  float* sourceVector;
  ComplexPair* complexSource;
  ComplexPair* complexResult;
  int32_t rows;      // nodeCapacity + 2 while allocated, else 0
  int32_t elements;  // elementCapacity while allocated, else 0
};

extern FemModelRecord* FemModel;
extern DelModelRecord* DelModel;
extern RoomCorrectionRecord* RoomCorrection;
extern RoomMatrixStore RoomMatrices;

// Allocates the three records and the matrices; 0, or the step code of the
// first allocation that failed (what was taken before stays, and is released
// by FreeRoomModels). A second call first releases the first's store.
int32_t AllocateRoomModels(int32_t elementCapacity, int32_t nodeCapacity);
// Releases what AllocateRoomModels took (it knows its own capacities). 0.
int32_t FreeRoomModels(int32_t elementCapacity, int32_t nodeCapacity);
// Start-up values of the FEM, DEL and room-correction records; the latter
// takes the system start and stop range codes given. 0.
int32_t InitRoomModelDefaults(int32_t systemStartCode, int32_t systemStopCode);
// The same with the codes of FrequencyRangeCodes in force (the shell's
// start-up call; defined with the global store).
int32_t InitRoomModelDefaults();

// An absorption row of either record: "%d" of the node padded with blanks, then "%.3f" of the
// coefficient from column 6. The start-up values, "Reset" and the absorption dialogs all write
// the rows this way.
constexpr int32_t kRoomAbsorptionRowBytes = 20;
void FormatAbsorptionRow(char (&row)[kRoomAbsorptionRowBytes], int32_t node, float coefficient);
// The coefficient from column 6 (0 for text that is no number).
float AbsorptionRowCoefficient(const char (&row)[kRoomAbsorptionRowBytes]);

// Test hook: allocation attempt `nth` (1 = the next) fails; 0 disarms.
void SetRoomAllocationFailureForTest(int32_t nth);

}  // namespace kv
