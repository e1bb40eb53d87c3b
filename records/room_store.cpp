// Allocation, start-up values and release of the room models' records and
// finite-element matrices. Every block is zero-filled when taken; a failed
// allocation returns its step code and leaves what was taken for the release.
#include "records/room_store.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "records/record_text.h"

#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace kv {

FemModelRecord* FemModel = nullptr;
DelModelRecord* DelModel = nullptr;
RoomCorrectionRecord* RoomCorrection = nullptr;
RoomMatrixStore RoomMatrices = {};

namespace {

int32_t g_failAt = 0;
int32_t g_attempts = 0;

void* Take(size_t bytes) {
  ++g_attempts;
  if (g_failAt > 0 && g_attempts == g_failAt) return nullptr;
  return std::calloc(1, bytes);
}

template <class T>
int32_t Single(T*& p, size_t bytes, int32_t code) {
  p = static_cast<T*>(Take(bytes));
  return p ? 0 : code;
}

// Row-pointer matrix of `rows` rows of `rowBytes`; codes for the pointer
// array and for a row. The rows are carved out of one zero-filled block, so
// a start that never uses the matrices touches none of their pages (a block
// this large comes straight from the system, already zero) and a release
// hands all of it back at once. Each row is followed by a gap the address
// sanitiser guards, so running off the end of a row is still caught. Every
// row still counts as one allocation attempt for the failure hook.
constexpr size_t kRowGuardBytes = 64;

size_t RowStride(size_t rowBytes) { return (rowBytes + 7) / 8 * 8 + kRowGuardBytes; }

template <class T>
int32_t Rows(T**& table, int32_t rows, size_t rowBytes, int32_t tableCode, int32_t rowCode) {
  table = static_cast<T**>(Take(sizeof(T*) * static_cast<size_t>(rows)));
  if (!table) return tableCode;
  if (rows <= 0) return 0;
  const size_t stride = RowStride(rowBytes);
  auto* block = static_cast<char*>(std::calloc(static_cast<size_t>(rows), stride));
  if (!block) return rowCode;
  for (int32_t i = 0; i < rows; ++i) {
    ++g_attempts;
    if (g_failAt > 0 && g_attempts == g_failAt) {
      if (i == 0) std::free(block);  // the first row owns the block
      return rowCode;
    }
    char* row = block + static_cast<size_t>(i) * stride;
    ASAN_POISON_MEMORY_REGION(row + rowBytes, stride - rowBytes);
    table[i] = reinterpret_cast<T*>(row);
  }
  return 0;
}

// The first row is the start of the block every row lies in.
template <class T>
void ReleaseRows(T**& table, int32_t rows) {
  if (!table) return;
  if (rows > 0) std::free(table[0]);
  std::free(table);
  table = nullptr;
}

template <class T>
void Release(T*& p) {
  std::free(p);
  p = nullptr;
}

template <size_t N>
void SetText(char (&field)[N], const char* text) {
  CopyFieldText(field, text);
}

// Speaker 1 at node 0, speakers 2..9 not used.
void DefaultSpeakerTexts(char (&texts)[9][11]) {
  SetText(texts[0], "0");
  for (int i = 1; i < 9; ++i) SetText(texts[i], "*");
}

void DefaultModeRows(char (&rows)[kRoomModeRows][40]) {
  for (auto& row : rows) SetText(row, "***");
}

void DefaultAbsorptionRows(char (&rows)[kRoomAbsorptionRows][20]) {
  for (int32_t k = 0; k < kRoomAbsorptionRows; ++k) FormatAbsorptionRow(rows[k], k, 0.001f);
}

void FillFloats(float* p, size_t n, float v) {
  for (size_t i = 0; i < n; ++i) p[i] = v;
}

void FillInts(int32_t* p, size_t n, int32_t v) {
  for (size_t i = 0; i < n; ++i) p[i] = v;
}

}  // namespace

void FormatAbsorptionRow(char (&row)[kRoomAbsorptionRowBytes], int32_t node, float coefficient) {
  char line[64] = {};
  std::snprintf(line, sizeof line, "%d             ", node);
  std::snprintf(line + 6, sizeof line - 6, "%.3f", double(coefficient));
  SetText(row, line);
}

float AbsorptionRowCoefficient(const char (&row)[kRoomAbsorptionRowBytes]) {
  return float(ParseFieldNumber(row + 6, sizeof row - 6));
}

int32_t AllocateRoomModels(int32_t elementCapacity, int32_t nodeCapacity) {
  FreeRoomModels(RoomMatrices.elements, RoomMatrices.rows - 2);
  const int32_t n = nodeCapacity + 2;
  const int32_t e = elementCapacity;
  RoomMatrixStore& m = RoomMatrices;
  // The release needs the extents even after a partial allocation.
  m.rows = n;
  m.elements = e;
  const size_t realRow = sizeof(float) * static_cast<size_t>(n);
  const size_t complexRow = sizeof(ComplexPair) * static_cast<size_t>(n);
  if (int32_t c = Single(FemModel, sizeof(FemModelRecord), 1)) return c;
  if (int32_t c = Single(DelModel, sizeof(DelModelRecord), 1)) return c;
  if (int32_t c = Single(RoomCorrection, sizeof(RoomCorrectionRecord), 1)) return c;
  if (int32_t c = Rows(m.complexMatrix, n, complexRow, 17, 18)) return c;
  if (int32_t c = Rows(m.kMatrix, n, realRow, 1, 2)) return c;
  if (int32_t c = Rows(m.mMatrix, n, realRow, 3, 4)) return c;
  if (int32_t c = Rows(m.elementCorners, e, sizeof(float) * 30, 5, 6)) return c;
  if (int32_t c = Rows(m.nodeCoordinates, n, sizeof(float) * 3, 7, 8)) return c;
  if (int32_t c = Rows(m.workMatrix, n, realRow, 9, 10)) return c;
  if (int32_t c = Rows(m.modeShapes, n, realRow, 11, 12)) return c;
  if (int32_t c = Rows(m.elementNodes, e, sizeof(int32_t) * 8, 13, 14)) return c;
  if (int32_t c = Single(m.sourceVector, realRow, 18)) return c;
  if (int32_t c = Single(m.complexSource, complexRow, 20)) return c;
  if (int32_t c = Single(m.complexResult, complexRow, 20)) return c;
  return 0;
}

int32_t FreeRoomModels(int32_t, int32_t) {
  // The store's own extents, whatever the caller passes: they are what was taken.
  RoomMatrixStore& m = RoomMatrices;
  Release(FemModel);
  Release(DelModel);
  Release(RoomCorrection);
  ReleaseRows(m.complexMatrix, m.rows);
  ReleaseRows(m.kMatrix, m.rows);
  ReleaseRows(m.mMatrix, m.rows);
  ReleaseRows(m.elementCorners, m.elements);
  ReleaseRows(m.nodeCoordinates, m.rows);
  ReleaseRows(m.workMatrix, m.rows);
  ReleaseRows(m.modeShapes, m.rows);
  ReleaseRows(m.elementNodes, m.elements);
  Release(m.sourceVector);
  Release(m.complexSource);
  Release(m.complexResult);
  m.rows = 0;
  m.elements = 0;
  return 0;
}

int32_t InitRoomModelDefaults(int32_t systemStartCode, int32_t systemStopCode) {
  if (FemModelRecord* f = FemModel) {
    SetText(f->modeLayerText, "2");
    SetText(f->elementSizeXText, "0.50");
    SetText(f->elementSizeYText, "0.55");
    SetText(f->elementSizeZText, "0.25");
    SetText(f->pressureLayerText, "2");
    SetText(f->pressureFrequencyText, "20.91");
    f->mikeNode = 0;
    DefaultSpeakerTexts(f->speakerNodeTexts);
    SetText(f->elementLayerText, "0");
    SetText(f->nodeLayerText, "0");
    SetText(f->reservedText, "0.00");
    FillFloats(f->speakerDelays, 10, 0.0f);
    FillInts(f->reserved321236, 10, 0);
    FillInts(&f->elementGrid[0][0][0], 24 * 24 * 24, kGridEmpty);
    FillInts(&f->nodeGrid[0][0][0], 25 * 25 * 25, kGridEmpty);
    FillInts(&f->planMarks[0][0][0], 24 * 24 * 24, kGridEmpty);
    f->enhancedResolution = 0;
    f->elementCount = 0;
    f->nodeCount = 0;
    f->nextNodeNumber = 0;
    f->nextElementNumber = 0;
    f->modelState = 0;
    f->logScale = 1;
    f->peakPressure = 1.0e-8f;
    f->loadModel = 0;
    f->gainDb = 0.0f;
    DefaultModeRows(f->modeRows);
    DefaultAbsorptionRows(f->absorptionRows);
    FillFloats(&f->savedShapes[0][0], kRoomSavedShapes * kRoomNodeSlots, 0.0f);
    FillFloats(f->nodeValues, kRoomNodeSlots, -999.0f);
    FillFloats(f->responseCurve, kRoomCurveWords, 0.0f);
  }
  if (DelModelRecord* d = DelModel) {
    std::memset(d->floorPoints, 0, sizeof d->floorPoints);
    d->floorPointCount = 0;
    SetText(d->gridSizeXText, "0.20");
    SetText(d->gridSizeYText, "0.25");
    SetText(d->gridSizeZText, "0.55");
    DefaultSpeakerTexts(d->speakerNodeTexts);
    d->modelState = 0;
    d->meshResolution = 0;
    d->insertAfterNode = 0;
    d->mikeNode = 0;
    d->logScale = 1;
    d->nodeEditMode = 0.0f;
    d->gainDb = 0.0f;
    d->loadModel = 2;
    d->elementCount = 0;
    d->nodeCount = 0;
    DefaultModeRows(d->modeRows);
    DefaultAbsorptionRows(d->absorptionRows);
    FillFloats(&d->savedShapes[0][0], kRoomSavedShapes * kRoomNodeSlots, 0.0f);
    FillFloats(&d->floorTriangles[0][0], 2500 * 6, 0.0f);
    FillFloats(&d->wedgeNodes[0][0], 2500 * 6, 0.0f);
    FillFloats(d->nodeValues, kRoomNodeSlots, -999.0f);
    FillFloats(d->responseCurve, kRoomCurveWords, 0.0f);
    SetText(d->layerText, "0");
  }
  if (RoomCorrectionRecord* c = RoomCorrection) {
    c->rangeCodes[0] = systemStartCode;
    c->rangeCodes[1] = systemStopCode;
    c->plotSpl = 1;
    c->plotHbtSpl = 1;
    c->plotHbtPhase = c->plotEq = c->plotEqualized = 0;
    c->leftChannel = 1;
    c->rightChannel = c->bothChannels = 0;
    c->tails[kRoomLeft] = RoomChannelTails{0.0f, 50.0f, 9000.0f, -3.0f};
    c->tails[kRoomRight] = RoomChannelTails{0.0f, 500.0f, 15000.0f, -6.0f};
    c->delayMs[kRoomLeft] = 0.0f;
    c->delayMs[kRoomRight] = 0.0f;
    SetText(c->text, "0.0");
    c->rollOffFromHz = 100.0f;
    c->rollOffToHz = 10000.0f;
    c->rollOffDbPerDecade = 2.0f;
    c->runEq = 1;
    FillInts(c->reserved30144, 9, 0);
    // Levels 0 dB, both responses and both EQs 1 + j0.
    for (int32_t side : {kRoomLeft, kRoomRight}) {
      FillFloats(c->Block(side, kRoomSpl), kRoomCurvePoints, 0.0f);
      FillFloats(c->Block(side, kRoomResponseRe), kRoomCurvePoints, 1.0f);
      FillFloats(c->Block(side, kRoomResponseIm), kRoomCurvePoints, 0.0f);
      FillFloats(c->Block(side, kRoomEqRe), kRoomCurvePoints, 1.0f);
      FillFloats(c->Block(side, kRoomEqIm), kRoomCurvePoints, 0.0f);
    }
  }
  return 0;
}

void SetRoomAllocationFailureForTest(int32_t nth) {
  g_failAt = nth;
  g_attempts = 0;
}

}  // namespace kv
