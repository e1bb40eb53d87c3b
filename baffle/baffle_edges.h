// The baffle outline cut into edge elements: the element tables that every
// diffraction computation reads, the 2-D distance of two vertices and
// `PrepareBaffleEdges`, which checks the outline of `BaffleRecord` and rebuilds
// the tables. The tables hold 300 elements; an outline that would need more is
// refused before anything is written, so no table is ever overrun.
#pragma once

#include <cstdint>

#include "records/driver_record.h"

namespace kv {

constexpr int32_t kBaffleNodeSlots = 64;     // corner slots of the outline
constexpr int32_t kBaffleMaxCorners = 63;    // real corners; the last slot closes the outline
constexpr int32_t kBaffleMaxElements = 300;  // elements and element points
constexpr int32_t kBaffleMaxInterior = 59;   // interior points made on one edge
constexpr int32_t kBaffleClosed = 2;         // `closedState` of a closed outline

// Indices of the baffle's placed points.
constexpr int32_t kBaffleDriverPoints = 4;  // DR1..DR4 = points 0..3
constexpr int32_t kBaffleMicPoint = 4;      // MK

// The edit modes of the outline editor (`BaffleEditMode`).
enum BaffleEditMode : int32_t { kEditAdd = 1, kEditInsert = 2, kEditDelete = 3, kEditMove = 8 };

// A vertex of the tables: x, y (cm) and two unused words.
struct BaffleVertex {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;
};

struct BaffleEdge {
  int32_t from = 0;  // corner numbers
  int32_t to = 0;
  BaffleVertex start;
  BaffleVertex end;
};

struct BaffleElement {
  int32_t from = 0;  // element point numbers
  int32_t to = 0;
  BaffleVertex start;
  BaffleVertex end;
  float midX = 0.0f;  // centre, cm
  float midY = 0.0f;
};

// `BaffleElementTables`: valid after PrepareBaffleEdges returned 0 and until
// the outline or the element length changes. After a successful call both
// counters hold the element count.
struct BaffleElementTables {
  BaffleEdge edgeList[kBaffleNodeSlots];
  int32_t edgeCount = 0;
  BaffleVertex elementPoints[kBaffleMaxElements];
  int32_t elementCount = 0;
  BaffleElement elementList[kBaffleMaxElements];
};
extern BaffleElementTables BaffleElements;

// The working record's corner count (kept in the word at byte 1536).
inline int32_t& BaffleNodeCount(BaffleImage& b) {
  return b.node_count;
}
inline int32_t BaffleNodeCount(const BaffleImage& b) {
  return b.node_count;
}

// Element length in cm of `elementLengthChoice` 0..4 (2, 4, 8, 16, 32); a
// choice out of range counts as 1 (4 cm).
float ElementLengthCm(int32_t choice);

// sqrt((ax - bx)^2 + (ay - by)^2) in float; only x and y are read.
float ComputeDistance2D(BaffleVertex a, BaffleVertex b);

// Checks the outline of `BaffleRecord` and cuts its edges into elements of the
// chosen length. Returns 0, or 1 after a refusal: an open outline ("Unable To
// Find Closed SPLG (Baffle)"), fewer than three corners (no message), a corner
// count beyond 63 ("SLPG Size Exceeded"), two corners closer than 0.1 cm in x
// and y, a first edge running to the left, or more than 300 elements. Messages
// are warning boxes owned by the frame window. A refusal for duplicates or the
// orientation comes after the corner copies and the edge list were rebuilt;
// the element points, elements and element count keep their old contents
// after every refusal.
int32_t PrepareBaffleEdges();

// Messages of the refusals (the program's own words).
inline constexpr const char* kBaffleNotClosed = "Unable To Find Closed SPLG (Baffle)";
inline constexpr const char* kBaffleDuplicatePoints =
    "Duplicate Points Found\nPlease Use 'Clear' Button\nAnd Then Re-draw The SLPG";
inline constexpr const char* kBaffleClockwise =
    "Boundry Is Oriented CLOCKWISE\nPlease Use 'Clear' Button\nAnd Then Re-draw The SLPG";
inline constexpr const char* kBaffleSizeExceeded = "SLPG Size Exceeded";
inline constexpr const char* kBaffleTooManyElements =
    "Baffle Edge Elements Exceed 300\nPlease Choose A Longer Element Length";

}  // namespace kv
