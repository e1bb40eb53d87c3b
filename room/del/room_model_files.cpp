// Reading, checking, restoring and writing the FEM and DEL model files.
#include "room/del/room_model_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "data/side_files_io.h"  // WarnFileName, WarnMessage
#include "platform/file_io.h"
#include "records/record_text.h"
#include "room/fem/fem_room_solves.h"
#include "room/del/del_floor_plan.h"
#include "room/del/del_mesh_tables.h"
#include "room/del/del_numbering.h"
#include "room/fem/fem_mesh.h"
#include "room/fem/room_absorption.h"
#include "room/fem/room_element_size.h"
#include "room/fem/room_text_rows.h"
#include "room/fem/room_value_texts.h"
#include "room/del/room_file_filters.h"
#include "store/global_store.h"

namespace kv {

// Loads and saves the FEM and DEL models as whole records. A read goes into a scratch record, runs
// through the checks for that kind, and replaces the live model only when they find no problem;
// the apply step then rebuilds what is kept outside the record: mode shapes, response curve,
// absorption coefficients and the mesh or node coordinates. A check returns its complaint as text,
// empty when it passes, and the first complaint ends the checking. Both kinds share RoomMatrices
// and RoomElementSize, so the model applied last determines what those hold. The choosers at the
// end join a file dialog to these reads and writes.
char FemFileName[kRoomModelChooserBufferSize] = "";
char FemFileTitle[kRoomModelChooserBufferSize] = "";
FileDialogRecord FemFileDialogRecord;
FileDialogRecord DelFileDialogRecord;

// The file is the record's bytes, read and written without conversion, so the struct layout is the
// file format. A field that changes the size stops the build here; two fields of equal size
// swapped would pass unnoticed and still change the format.
static_assert(sizeof(FemModelRecord) == kFemFileSize);
static_assert(sizeof(DelModelRecord) == kDelFileSize);

namespace room_model_files {

constexpr const char* kNotRecognized = "This File is NOT Recognized";
constexpr int32_t kFemElementLimit = 1000;
constexpr int32_t kFemGridCells = kFemLayers * kFemRows * kFemColumns;
// Corners lie on both sides of a cell, so each direction has one more corner than cells: 2 x 3 x 4
// cells have 3 x 4 x 5 = 60 corners.
constexpr int32_t kFemGridCorners = (kFemLayers + 1) * (kFemRows + 1) * (kFemColumns + 1);
// Triangles of one layer, not wedges: CheckDelMesh multiplies by kDelLayers for the largest
// element count.
constexpr int32_t kDelTriangleLimit = 312;
// Floats that RestoreCurve copies. The first curve of the store it is given must have room for
// this many.
constexpr int32_t kCurveWordsRestored = 750;

bool OneOf(int32_t value, std::initializer_list<int32_t> allowed) {
  return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// The counterpart of OutOfRange for values that come from a list: value 7 gives "Plan Mark 7 Out
// Of Range (4444, 9999)". Text beyond 159 characters is cut.
std::string NotOneOf(const char* what, int32_t value, const char* allowed) {
  char text[160];
  std::snprintf(text, sizeof text, "%s %d Out Of Range (%s)", what, value, allowed);
  return text;
}

// Without a branch per value, so that the loop runs on whole vectors: a float is infinite or NaN
// when its exponent bits are all set.
bool Finite(const float* values, size_t count) {
  // Becomes 1 at the first bad value and stays so, since the loop has no early exit. 1.0f has the
  // bits 0x3f800000 and leaves it 0; infinity is 0x7f800000 and sets it. A NaN differs from
  // infinity in its lower bits, which the mask drops, so it sets it too.
  uint32_t notFinite = 0;
  for (size_t i = 0; i < count; ++i) {
    uint32_t bits;
    // Copying the bytes is the permitted way to see a float's bits; reading it through an integer
    // pointer would break the language's aliasing rules.
    std::memcpy(&bits, values + i, sizeof bits);
    notFinite |= uint32_t((bits & 0x7f800000u) == 0x7f800000u);
  }
  return notFinite == 0;
}

// Looks for the ending zero within the field's own N bytes. The checks call this before they parse
// a text, because a reader that runs on to the zero would otherwise go past the field into the
// next one.
template <size_t N>
bool Terminated(const char (&field)[N]) {
  return std::memchr(field, '\0', N) != nullptr;
}

template <size_t R, size_t N>
bool AllTerminated(const char (&rows)[R][N]) {
  for (const auto& row : rows)
    if (!Terminated(row)) return false;
  return true;
}

// The highest mode column a file may name: the mode-shape matrix's columns, held to what was
// allocated.
int32_t ModeColumnLimit() {
  // Rows of 0 mean that nothing is allocated yet, and a limit of 0 would then refuse every used
  // mode row, so the full column count stands in.
  return RoomMatrices.rows > 0 ? std::min(kModeShapeColumns, RoomMatrices.rows) : kModeShapeColumns;
}

std::string CheckModeRows(const char (&rows)[kRoomModeRows][40]) {
  if (!AllTerminated(rows)) return "Mode Rows Not Terminated";
  const int32_t columns = ModeColumnLimit();
  for (int32_t i = 0; i < kRoomModeRows; ++i) {
    // Unused rows are passed over without a look at their column or frequency.
    if (!ModeRowUsed(rows[i])) continue;
    const int32_t column = ModeRowIndex(rows[i]);
    if (column < 0 || column >= columns) return OutOfRange("Mode Column", column, 0, columns - 1);
    const float hz = ModeRowFrequency(rows[i]);
    // A NaN is not below 0, so the finite test is needed beside the comparison. The message gives
    // the row, counted from 0, and not the frequency.
    if (!std::isfinite(hz) || hz < 0.0f) return OutOfRange("Mode Row", i, 0, kRoomModeRows - 1);
  }
  return {};
}

std::string CheckAbsorptionRows(const char (&rows)[kRoomAbsorptionRows][20]) {
  if (!AllTerminated(rows)) return "Absorption Rows Not Terminated";
  // The coefficient is the whole text from column 6 on; rows mostly repeat the one before from
  // there, and the same bytes give the same verdict without a second check.
  constexpr size_t kTail = kAbsorptionRowBytes - 6;
  const char* lastTail = nullptr;
  bool lastInRange = false;
  for (int32_t k = 0; k < kRoomAbsorptionRows; ++k) {
    const char* tail = rows[k] + 6;
    // The null pointer makes the first row go through the full check; from then on a row is parsed
    // only when its tail differs from the last one parsed. The comparison covers the whole tail,
    // including bytes after the ending zero, so a difference there merely costs one more parse.
    if (lastTail == nullptr || std::memcmp(tail, lastTail, kTail) != 0) {
      lastTail = tail;
      lastInRange = AbsorptionTextFault(std::string(FieldText(tail, kTail))).empty();
    }
    if (!lastInRange) {
      char text[96];
      std::snprintf(text, sizeof text, "Absorption Row %d Out Of Range (0.001-1)", k);
      return text;
    }
  }
  return {};
}

// The nine speakers' node texts and delays, and the microphone node, as their edits take them.
std::string CheckSpeakers(const char (&nodes)[9][11], const float* delaysMs, int32_t mikeNode) {
  for (int32_t k = 0; k < 9; ++k) {
    if (std::string p = SpeakerNodeTextFault(k, std::string(FieldText(nodes[k]))); !p.empty())
      return p;
    if (std::string p = SpeakerDelayFault(k, delaysMs[k]); !p.empty()) return p;
  }
  // The node number is turned into text so that the rule for the microphone's edit field also
  // decides here.
  return MikeNodeTextFault(std::to_string(mikeNode));
}

// The part of a grid the model uses: layers, rows and columns from 0. The program leaves every
// entry beyond it empty; when a file does too, the checks read only this part, and find what a
// reading of the whole grid finds.
struct GridBox {
  int32_t layers, rows, columns;
};

template <size_t D>
bool EmptyBeyond(const int32_t (&grid)[D][D][D], GridBox box) {
  // An entry XORed with kGridEmpty is 0 only when it is empty, so any other value beyond the box
  // leaves a bit set here.
  int32_t other = 0;
  for (int32_t l = 0; l < int32_t(D); ++l)
    for (int32_t r = 0; r < int32_t(D); ++r) {
      // Rows inside the box are read from its last column on, all other rows from column 0. With a
      // box of 2 x 3 x 4, row [1][2] starts at column 4 and row [1][3] at column 0.
      const int32_t from = l < box.layers && r < box.rows ? box.columns : 0;
      for (int32_t c = from; c < int32_t(D); ++c) other |= grid[l][r][c] ^ kGridEmpty;
    }
  return other == 0;
}

// The box to read: the used part when nothing lies beyond it, else the whole grid.
template <size_t D>
GridBox BoxToRead(const int32_t (&grid)[D][D][D], GridBox used) {
  return EmptyBeyond(grid, used) ? used : GridBox{int32_t(D), int32_t(D), int32_t(D)};
}

// Every entry of a numbering grid is empty, occupied or a number below `count` (the counter of
// the numbering that wrote it), and no number is given twice.
template <size_t D>
std::string CheckNumbering(const char* what, const int32_t (&grid)[D][D][D], GridBox used,
                           int32_t count) {
  const GridBox box = BoxToRead(grid, used);
  // One byte per number that may be given. A negative count is raised to 0, since converted to
  // size_t it would ask for an enormous block.
  std::vector<uint8_t> seen(size_t(std::max(count, 0)), 0);
  for (int32_t l = 0; l < box.layers; ++l)
    for (int32_t r = 0; r < box.rows; ++r)
      for (int32_t c = 0; c < box.columns; ++c) {
        const int32_t v = grid[l][r][c];
        if (v == kGridEmpty || v == kGridOccupied) continue;
        // Must come before the use of `seen`, which has `count` entries. With a count of 3 the
        // numbers 0 to 2 pass; 3 is refused here, and a second 2 on the next line.
        if (v < 0 || v >= count) return OutOfRange(what, v, 0, count - 1);
        if (seen[size_t(v)]++ != 0) return OutOfRange(what, v, 0, count - 1) + " Given Twice";
      }
  return {};
}

// Says only that the entry is neither of the two marks; whether the number is in range is settled
// by CheckNumbering, which runs first.
bool Numbered(int32_t v) {
  return v != kGridEmpty && v != kGridOccupied;
}

constexpr GridBox kFemCellBox{kFemLayers, kFemRows, kFemColumns};
constexpr GridBox kFemCornerBox{kFemLayers + 1, kFemRows + 1, kFemColumns + 1};

std::string CheckFemGrids(const FemModelRecord& f) {
  const GridBox marks = BoxToRead(f.planMarks, kFemCellBox);
  for (int32_t l = 0; l < marks.layers; ++l)
    for (int32_t r = 0; r < marks.rows; ++r)
      for (int32_t c = 0; c < marks.columns; ++c)
        if (const int32_t m = f.planMarks[l][r][c]; m != kGridEmpty && m != kGridOccupied)
          return NotOneOf("Plan Mark", m, "4444, 9999");
  // The grids hold the last numbering (a mesh build, refused or not, or "Nodes in Layer:"), whose
  // counters bound it; the counts are those of the last mesh that passed its limits, so a
  // numbering stands without a mesh or beside an earlier one. Whoever reads the grids beside the
  // counts skips numbers beyond them.
  if (std::string p =
          CheckNumbering("Element Number", f.elementGrid, kFemCellBox, f.nextElementNumber);
      !p.empty())
    return p;
  if (std::string p = CheckNumbering("Node Number", f.nodeGrid, kFemCornerBox, f.nextNodeNumber);
      !p.empty())
    return p;
  // A numbered element stands on eight nodes that are there: numbered, or occupied (node 4444
  // of a numbering of more nodes reads as occupied).
  const GridBox cells = BoxToRead(f.elementGrid, kFemCellBox);
  for (int32_t l = 0; l < cells.layers; ++l)
    for (int32_t r = 0; r < cells.rows; ++r)
      for (int32_t c = 0; c < cells.columns; ++c) {
        if (!Numbered(f.elementGrid[l][r][c])) continue;
        for (int32_t k = 0; k < 8; ++k) {
          // The bits of k choose the corner: k / 4 steps the layer, (k / 2) % 2 the row and k % 2
          // the column. For k = 6 that is 1, 1, 0: the next layer, the next row, the same column.
          const int32_t n = f.nodeGrid[l + k / 4][r + (k / 2) % 2][c + k % 2];
          if (n == kGridEmpty)
            return OutOfRange("Element Corner Node", n, 0, std::max(f.nextNodeNumber - 1, 0));
        }
      }
  return {};
}

std::string CheckFemTexts(const FemModelRecord& f) {
  // Comes first because everything below reads these fields as text.
  const bool terminated = Terminated(f.elementSizeXText) && Terminated(f.elementSizeYText) &&
                          Terminated(f.elementSizeZText) && Terminated(f.pressureFrequencyText) &&
                          AllTerminated(f.speakerNodeTexts) && Terminated(f.pressureLayerText) &&
                          Terminated(f.modeLayerText) && Terminated(f.elementLayerText) &&
                          Terminated(f.nodeLayerText) && Terminated(f.reservedText);
  if (!terminated) return "Text Not Terminated";
  // The pairs hold the fields as plain pointers, which lose the array length, so the 11 is passed
  // by hand below. A layer text of another length could not simply join this list.
  for (const auto& [what, text] : {std::pair{"Pressure Layer", f.pressureLayerText},
                                   std::pair{"Mode Layer", f.modeLayerText},
                                   std::pair{"Element Layer", f.elementLayerText},
                                   std::pair{"Node Layer", f.nodeLayerText}})
    if (std::string fault = RoomLayerTextFault(what, FieldText(text, 11)); !fault.empty())
      return fault;
  // The pressure map's frequency: blank reads 0, which the solve refuses with its own message.
  const std::string hz(FieldText(f.pressureFrequencyText));
  if (hz.find_first_not_of(" \t") != std::string::npos) {
    std::string fault = PressureFrequencyTextFault(hz);
    if (!fault.empty()) return fault;
  }
  // One length is passed for all three size texts, so the three fields must stay equally long.
  return RoomSizeFieldsProblem("Element Size", f.elementSizeXText, f.elementSizeYText,
                               f.elementSizeZText, sizeof f.elementSizeXText);
}

// Runs the checks from left to right and skips the rest once one has returned a text. They arrive
// as functions, not as results, so a later check may rely on what an earlier one has established.
template <typename... Checks>
std::string First(Checks&&... checks) {
  std::string problem;
  ((problem.empty() ? (void)(problem = checks()) : (void)0), ...);
  return problem;
}

// Reads a whole record of `size` bytes into `scratch`; on a refusal the warning is shown and
// false returned.
bool ReadRecordFile(plat::Hwnd owner, const char* path, void* scratch, int64_t size) {
  const plat::ReadResult read = plat::ReadWholeFile(path, scratch, size_t(size));
  if (read.fileSize < 0) {
    WarnFileName(owner, path);
    return false;
  }
  // The exact length is the first test of the file's kind, made before any content is looked at.
  if (read.fileSize != size) {
    WarnMessage(owner, kNotRecognized);
    return false;
  }
  // A read error, or a file that shrank between the size and the read: the path is named.
  if (read.status != plat::FileStatus::Ok || int64_t(read.bytesRead) != size) {
    WarnFileName(owner, path);
    return false;
  }
  return true;
}

int32_t WriteRecordFile(plat::Hwnd owner, const char* path, const void* record, size_t size) {
  // A model that was never allocated gives 0 without a message, while a failed write names the
  // path. The record goes out as it stands: the checks made on reading are not run on writing.
  if (record == nullptr) return 0;
  if (plat::WriteWholeFileAtomic(path, record, size) != plat::FileStatus::Ok) {
    WarnFileName(owner, path);
    return 0;
  }
  return 1;
}

// Shapes of the first 20 mode rows into their columns, for nodes 0 .. nodeCount - 1.
void RestoreSavedShapes(const char (&rows)[kRoomModeRows][40],
                        const float (&shapes)[kRoomSavedShapes][kRoomNodeSlots],
                        int32_t nodeCount) {
  const RoomMatrixStore& s = RoomMatrices;
  if (s.modeShapes == nullptr) return;
  // Held to three limits: the nodes of the model, the rows of the allocated matrix and the length
  // of a saved shape. The smallest wins, so a model larger than the matrices is restored in part.
  const int32_t nodes = std::min({nodeCount, s.rows, kRoomNodeSlots});
  for (int32_t i = 0; i < kRoomSavedShapes; ++i) {
    if (!ModeRowUsed(rows[i])) continue;
    const int32_t m = ModeRowIndex(rows[i]);
    // A column that does not fit the allocated matrix is skipped without a message; the other rows
    // are still restored.
    if (m < 0 || m >= s.rows) continue;
    // The row's position picks the saved shape and its text picks the column: if row 3 names
    // column 12, shapes[3][n] goes to modeShapes[n][12]. Columns that no row names keep what they
    // held.
    for (int32_t n = 0; n < nodes; ++n) s.modeShapes[n][m] = shapes[i][n];
  }
}

void RestoreCurve(float** store, const float* curve) {
  // Both the table and its first curve may be absent; the curve then stays in the record alone.
  if (store != nullptr && store[0] != nullptr)
    std::copy(curve, curve + kCurveWordsRestored, store[0]);
}

void FillRecord(FileDialogRecord& record, plat::Hwnd owner, const char* text, const char* pattern,
                const char* extension) {
  FillFileDialogRecord(record, owner, {{text, pattern}}, kRoomModelChooserBufferSize,
                       kRoomModelChooserBufferSize, extension);
}

}  // namespace room_model_files

namespace rmf = room_model_files;

std::string CheckFemRecord(const FemModelRecord& f) {
  // The order matters: the counts come first because CheckFemGrids sizes its table of seen numbers
  // by nextElementNumber and nextNodeNumber, which a damaged file could make huge or negative.
  return rmf::First(
      [&] {
        if (f.elementCount < 0 || f.elementCount > rmf::kFemElementLimit)
          return OutOfRange("Element Count", f.elementCount, 0, rmf::kFemElementLimit);
        if (f.nodeCount < 0 || f.nodeCount > kRoomNodeCapacityMax)
          return OutOfRange("Node Count", f.nodeCount, 0, kRoomNodeCapacityMax);
        // A refused build's numbering may reach every cell and corner of the grid.
        if (f.nextElementNumber < 0 || f.nextElementNumber > rmf::kFemGridCells)
          return OutOfRange("Next Element", f.nextElementNumber, 0, rmf::kFemGridCells);
        if (f.nextNodeNumber < 0 || f.nextNodeNumber > rmf::kFemGridCorners)
          return OutOfRange("Next Node", f.nextNodeNumber, 0, rmf::kFemGridCorners);
        return std::string();
      },
      [&] { return rmf::CheckFemGrids(f); }, [&] { return rmf::CheckFemTexts(f); },
      [&] {
        if (!rmf::OneOf(f.modelState, {0, 1, 2, 9, 10}))
          return rmf::NotOneOf("Model State", f.modelState, "0, 1, 2, 9, 10");
        if (f.enhancedResolution != 0 && f.enhancedResolution != 1)
          return OutOfRange("Enhanced Resolution", f.enhancedResolution, 0, 1);
        if (f.logScale != 0 && f.logScale != 1)
          return OutOfRange("Log Scale", f.logScale, 0, 1);
        if (f.loadModel < 0 || f.loadModel > 11)
          return OutOfRange("Load Model", f.loadModel, 0, 11);
        return std::string();
      },
      [&] { return rmf::CheckModeRows(f.modeRows); },
      [&] {
        // The saved shapes are read as one run of floats, sizeof / 4 of them. The arrays are
        // tested whole, so a NaN in an entry beyond the node count also refuses the file.
        const bool finite = std::isfinite(f.peakPressure) && std::isfinite(f.gainDb) &&
                            rmf::Finite(f.responseCurve, kRoomCurveWords) &&
                            rmf::Finite(&f.savedShapes[0][0], sizeof f.savedShapes / 4) &&
                            rmf::Finite(f.nodeValues, kRoomNodeSlots) &&
                            rmf::Finite(f.speakerDelays, 10);
        return finite ? std::string() : std::string("Value Not Finite");
      },
      [&] { return rmf::CheckSpeakers(f.speakerNodeTexts, f.speakerDelays, f.mikeNode); },
      [&] { return rmf::CheckAbsorptionRows(f.absorptionRows); });
}

namespace room_model_files {

std::string CheckDelPlan(const DelModelRecord& d) {
  if (d.floorPointCount < 0 || d.floorPointCount > 63)
    return OutOfRange("Floor Point Count", d.floorPointCount, 0, 63);
  // Only the points in use have their grid position checked; the drawing coordinates of all points
  // are tested in CheckDelRecord.
  for (int32_t i = 0; i < d.floorPointCount; ++i) {
    const FloorPlanPoint& p = d.floorPoints[i];
    if (p.gridX < 0 || p.gridX > 72) return OutOfRange("Grid X", p.gridX, 0, 72);
    if (p.gridY < -1 || p.gridY > 60) return OutOfRange("Grid Y", p.gridY, -1, 60);
  }
  return {};
}

std::string CheckDelMesh(const DelModelRecord& d) {
  // Every layer repeats the same floor triangles, so the count must divide evenly by the layers.
  // ApplyDelFile depends on this when it finds a wedge's row from its layer and triangle.
  if (d.elementCount < 0 || d.elementCount % kDelLayers != 0 ||
      d.elementCount / kDelLayers > kDelTriangleLimit)
    return OutOfRange("Element Count", d.elementCount, 0, kDelLayers * kDelTriangleLimit);
  // The nodes lie in planes of equal size, so a count that does not divide by the planes cannot
  // belong to such a mesh.
  if (d.nodeCount < 0 || d.nodeCount % kDelPlanes != 0 || d.nodeCount > kRoomNodeCapacityMax)
    return OutOfRange("Node Count", d.nodeCount, 0, kRoomNodeCapacityMax);
  // First a pass without a branch per node (whole numbers below the count), then the search
  // for the first one that is not, for the message.
  const float nodes = float(d.nodeCount);
  const auto notNode = [nodes](float v) {
    const bool inRange = v >= 0.0f && v < nodes;  // false for NaN
    // Converting a float outside the int32_t range is undefined, so a bad value is replaced by 0
    // before the cast and reported through inRange instead. With 100 nodes, 99 passes, 99.5 fails
    // because the cast gives 99, and 100 fails the range test.
    const float safe = inRange ? v : 0.0f;
    return !inRange | (float(int32_t(safe)) != safe);
  };
  const float* wedgeNodes = &d.wedgeNodes[0][0];
  const int32_t entries = d.elementCount * 6;
  uint32_t any = 0;
  for (int32_t i = 0; i < entries; ++i) any |= uint32_t(notNode(wedgeNodes[i]));
  // Does nothing when the pass above found no fault. The clamp keeps the cast for the message
  // within int32_t, and an infinity or NaN is shown as -1.
  for (int32_t i = 0; any != 0 && i < entries; ++i)
    if (const float v = wedgeNodes[i]; notNode(v))
      return OutOfRange("Element Node",
                        std::isfinite(v) ? int32_t(std::clamp(v, -1e9f, 1e9f)) : -1, 0,
                        d.nodeCount - 1);
  const int32_t triangles = d.elementCount / kDelLayers;
  for (int32_t t = 0; t < triangles; ++t) {
    // Six floats, x and y of corners 0, 1 and 2 in turn. The range test below is written as a
    // negated "inside", so that a NaN, for which every comparison is false, is refused as well.
    const float* p = d.floorTriangles[t];
    // The mesher's triangles lie inside the plan: 72 x 60 grid steps of 10 units, the bottom
    // row one step lower; a step more either way is allowed.
    for (int32_t v = 0; v < 3; ++v)
      if (!(p[2 * v] >= -10.0f && p[2 * v] <= 730.0f && p[2 * v + 1] >= -20.0f &&
            p[2 * v + 1] <= 610.0f))
        return OutOfRange("Floor Triangle", t, 0, triangles - 1) + " Off The Plan";
    // Twice the signed area. Corners (0,0), (10,0), (0,10) give 10 x 10 - 0 x 0 = 100; (0,0),
    // (10,0), (20,0) lie on one line and give 10 x 0 - 20 x 0 = 0. Either sign passes, so the
    // direction of the corners is free, but a flat triangle would make the wedge's Jacobian
    // singular.
    const double area2 = (double(p[2]) - p[0]) * (double(p[5]) - p[1]) -
                         (double(p[4]) - p[0]) * (double(p[3]) - p[1]);
    if (!std::isfinite(area2) || area2 == 0.0)
      return OutOfRange("Floor Triangle", t, 0, triangles - 1) + " Has No Area";
  }
  return {};
}

std::string CheckDelSettings(const DelModelRecord& d) {
  if (!OneOf(d.modelState, {0, 2, 3, 4}))
    return NotOneOf("Model State", d.modelState, "0, 2, 3, 4");
  if (d.meshResolution < 0 || d.meshResolution > 3)
    return OutOfRange("Mesh Resolution", d.meshResolution, 0, 3);
  // The mode is stored as a float, so it is compared with the four exact values; 1.5 or a NaN
  // matches none and is refused.
  if (!(d.nodeEditMode == 0.0f || d.nodeEditMode == 1.0f || d.nodeEditMode == 2.0f ||
        d.nodeEditMode == 3.0f))
    return NotOneOf(
        "Node Edit Mode",
        std::isfinite(d.nodeEditMode) ? int32_t(std::clamp(d.nodeEditMode, -1e9f, 1e9f)) : -1,
        "0, 1, 2, 3");
  if (d.insertAfterNode < kDelInsertAfterLowest || d.insertAfterNode > kDelInsertAfterHighest)
    return OutOfRange("Insert After Node", d.insertAfterNode, kDelInsertAfterLowest,
                      kDelInsertAfterHighest);
  if (d.loadModel < 0 || d.loadModel > 3) return OutOfRange("Load Model", d.loadModel, 0, 3);
  if (d.frameNodes != 0 && d.frameNodes != 1) return OutOfRange("Frame Nodes", d.frameNodes, 0, 1);
  if (d.logScale != 0 && d.logScale != 1) return OutOfRange("Log Scale", d.logScale, 0, 1);
  return {};
}

}  // namespace room_model_files

std::string CheckDelRecord(const DelModelRecord& d) {
  return rmf::First(
      [&] { return rmf::CheckDelPlan(d); }, [&] { return rmf::CheckDelMesh(d); },
      [&] { return rmf::CheckDelSettings(d); },
      [&] {
        const bool terminated =
            rmf::Terminated(d.gridSizeXText) && rmf::Terminated(d.gridSizeYText) &&
            rmf::Terminated(d.gridSizeZText) && rmf::AllTerminated(d.speakerNodeTexts) &&
            rmf::Terminated(d.layerText);
        if (!terminated) return std::string("Text Not Terminated");
        if (std::string fault = RoomLayerTextFault("Node Layer", FieldText(d.layerText));
            !fault.empty())
          return fault;
        return RoomSizeFieldsProblem("Grid Size", d.gridSizeXText, d.gridSizeYText,
                                     d.gridSizeZText, sizeof d.gridSizeXText);
      },
      [&] { return rmf::CheckModeRows(d.modeRows); },
      [&] {
        // Covers the full arrays, including triangles and wedge rows beyond the counts, which
        // CheckDelMesh does not read.
        bool finite = std::isfinite(d.gainDb) && rmf::Finite(d.responseCurve, kRoomCurveWords) &&
                      rmf::Finite(&d.savedShapes[0][0], sizeof d.savedShapes / 4) &&
                      rmf::Finite(d.nodeValues, kRoomNodeSlots) &&
                      rmf::Finite(&d.floorTriangles[0][0], sizeof d.floorTriangles / 4) &&
                      rmf::Finite(&d.wedgeNodes[0][0], sizeof d.wedgeNodes / 4) &&
                      rmf::Finite(d.speakerDelays, 9);
        for (const FloorPlanPoint& p : d.floorPoints)
          finite = finite && std::isfinite(p.drawX) && std::isfinite(p.drawY);
        return finite ? std::string() : std::string("Value Not Finite");
      },
      [&] { return rmf::CheckSpeakers(d.speakerNodeTexts, d.speakerDelays, d.mikeNode); },
      [&] { return rmf::CheckAbsorptionRows(d.absorptionRows); });
}

int32_t RestoreFemModeShapes() {
  if (FemModel == nullptr) return 0;
  const FemModelRecord& f = *FemModel;
  // Needs RoomMatrices to be allocated already; without it the shapes are skipped here, and the
  // later steps still run.
  rmf::RestoreSavedShapes(f.modeRows, f.savedShapes, f.nodeCount);
  rmf::RestoreCurve(FemResponseCurves, f.responseCurve);
  // Sets RoomElementSize, which the next line reads, so the two must stay in this order.
  ParseRoomElementSize(f.elementSizeXText, f.elementSizeYText, f.elementSizeZText,
                       sizeof f.elementSizeXText);
  ComputeFemNodeCoordinates(RoomElementSize[0], RoomElementSize[1], RoomElementSize[2]);
  ParseAbsorptionRows(FemModel->absorptionRows, FemAbsorptionCoefficients);
  return 0;
}

// Rebuilds DelMesh and the node and corner rows of RoomMatrices from the record, as the file holds
// the triangles and node numbers but not the wedges themselves. K and M are not formed here.
int32_t ApplyDelFile() {
  if (DelModel == nullptr) return 0;
  const DelModelRecord& d = *DelModel;
  rmf::RestoreSavedShapes(d.modeRows, d.savedShapes, d.nodeCount);
  rmf::RestoreCurve(DelResponseCurves, d.responseCurve);
  ParseAbsorptionRows(DelModel->absorptionRows, DelAbsorptionCoefficients);
  const int32_t T = std::clamp(d.elementCount / kDelLayers, 0, kDelWedgeLayerRows);
  DelMesh.state.triangleCount = T;
  ParseRoomElementSize(d.gridSizeXText, d.gridSizeYText, d.gridSizeZText, sizeof d.gridSizeXText);
  const float X = RoomElementSize[0], Y = RoomElementSize[1], Z = RoomElementSize[2];
  const RoomMatrixStore& s = RoomMatrices;
  // Plan coordinates count 10 units to a grid step, so a tenth of the step size turns them into
  // lengths. With X = 0.5, x = 30 is three steps and becomes 30 x 0.05 = 1.5.
  const float sx = X * 0.1f, sy = Y * 0.1f, sz = Z * 0.1f;
  for (int32_t l = 0; l < kDelLayers; ++l)
    for (int32_t t = 0; t < T; ++t) {
      // Wedges are numbered layer by layer: with T = 100, triangle 5 of layer 2 is element 205.
      // The rows of wedgeNodes and of the matrices follow this numbering.
      const int32_t e = l * T + t;
      DelWedgeRecord& w = DelMesh.wedges[l][t];
      const float* tri = d.floorTriangles[t];
      const float* wedge = d.wedgeNodes[e];
      // Elements beyond the allocated matrices still get their wedge in DelMesh; only their rows
      // in the matrices are left out.
      const bool inMatrices = e < s.elements;
      int32_t* nodes = inMatrices && s.elementNodes != nullptr ? s.elementNodes[e] : nullptr;
      float* corners = inMatrices && s.elementCorners != nullptr ? s.elementCorners[e] : nullptr;
      for (int32_t v = 0; v < 6; ++v) {
        const int32_t n = int32_t(wedge[v]);
        // Corners 3 to 5 stand over corners 0 to 2, so v % 3 finds the floor corner: v = 4 takes
        // corner 1, tri[2] and tri[3], at the upper height 10 (l + 1).
        const float x = tri[2 * (v % 3)], y = tri[2 * (v % 3) + 1];
        const float z = 10.0f * float(v < 3 ? l : l + 1);
        w.node[v] = n;
        w.corner[v] = {x, y, z, 0, 0};
        if (nodes != nullptr) nodes[v] = n;
        if (corners != nullptr) {
          // Corner v takes the places 3v to 3v + 2, the layout ComputeWedgeElement expects, scaled
          // here while DelMesh keeps the plan units.
          corners[3 * v] = x * sx;
          corners[3 * v + 1] = y * sy;
          corners[3 * v + 2] = z * sz;
        }
      }
    }
  const int32_t N = std::clamp(d.floorPointCount, 0, 64);
  // This nodeCount is the number of points in the floor outline, not the record's nodeCount, which
  // counts the nodes of the mesh.
  DelMesh.state.nodeCount = N;
  for (int32_t i = 0; i < N; ++i) {
    DelMesh.polygon[i].x = d.floorPoints[i].drawX;
    DelMesh.polygon[i].y = d.floorPoints[i].drawY;
    DelMesh.polygon[i].z = 0.0f;
  }
  return 0;
}

namespace room_model_files {

// The file into a scratch record, checked, then copied over `model` and applied.
template <typename Record>
int32_t ReadModelFile(plat::Hwnd owner, const char* path, Record* model,
                      std::string (*check)(const Record&), int32_t (*apply)()) {
  if (model == nullptr) return 0;
  // One scratch record per kind for the program's life: a fresh block of this size would be
  // mapped, faulted in page by page and unmapped at every read.
  static const auto scratch = std::make_unique_for_overwrite<Record>();
  // The scratch is shared by all reads of one kind, so two of them must not overlap. Its content
  // is left over from the last read until this call fills it.
  if (!ReadRecordFile(owner, path, scratch.get(), int64_t(sizeof(Record)))) return 0;
  // Up to here the live model is untouched, so a refused file leaves the open model as it was. The
  // message adds the check's complaint below the general line.
  if (const std::string problem = check(*scratch); !problem.empty()) {
    WarnMessage(owner, std::string(kNotRecognized) + "\n\n" + problem);
    return 0;
  }
  // The copy must precede apply(), which takes no argument and reads the global FemModel or
  // DelModel; `model` must therefore be that same record.
  std::memcpy(model, scratch.get(), sizeof(Record));
  apply();
  return 1;
}

}  // namespace room_model_files

int32_t ReadFemFile(plat::Hwnd owner, const char* path) {
  return rmf::ReadModelFile(owner, path, FemModel, CheckFemRecord, RestoreFemModeShapes);
}

int32_t ReadDelFile(plat::Hwnd owner, const char* path) {
  return rmf::ReadModelFile(owner, path, DelModel, CheckDelRecord, ApplyDelFile);
}

int32_t WriteFemFile(plat::Hwnd owner, const char* path) {
  return rmf::WriteRecordFile(owner, path, FemModel, sizeof(FemModelRecord));
}

int32_t WriteDelFile(plat::Hwnd owner, const char* path) {
  return rmf::WriteRecordFile(owner, path, DelModel, sizeof(DelModelRecord));
}

void SetFemFileFilter(plat::Hwnd owner) {
  rmf::FillRecord(FemFileDialogRecord, owner, "FEM Files (*.FEM)", "*.FEM", "FEM");
}

void SetDelFileFilter(plat::Hwnd owner) {
  rmf::FillRecord(DelFileDialogRecord, owner, "DEL Files (*.DEL)", "*.DEL", "DEL");
}

int32_t ChooseAndOpenFemFile(plat::Hwnd owner, char* file_name, char* file_title) {
  const int32_t chosen =
      RunFileChooser(FemFileDialogRecord, SetFemFileFilter, owner, false, file_name, file_title);
  // 1 from the chooser means that a file was picked, and the result is then that of the read: 1
  // when loaded, 0 when refused. Any other result of the chooser is handed back as it is.
  return chosen == 1 ? ReadFemFile(owner, file_name) : chosen;
}

int32_t ChooseAndSaveFemFile(plat::Hwnd owner, char* file_name, char* file_title) {
  const int32_t chosen =
      RunFileChooser(FemFileDialogRecord, SetFemFileFilter, owner, true, file_name, file_title);
  // As when opening, except that the chooser runs in its save form and 1 at the end means the file
  // was written.
  return chosen == 1 ? WriteFemFile(owner, file_name) : chosen;
}

int32_t ChooseAndOpenDelFile(plat::Hwnd owner, char* file_name, char* file_title) {
  const int32_t chosen =
      RunFileChooser(DelFileDialogRecord, SetDelFileFilter, owner, false, file_name, file_title);
  return chosen == 1 ? ReadDelFile(owner, file_name) : chosen;
}

int32_t ChooseAndSaveDelFile(plat::Hwnd owner, char* file_name, char* file_title) {
  const int32_t chosen =
      RunFileChooser(DelFileDialogRecord, SetDelFileFilter, owner, true, file_name, file_title);
  return chosen == 1 ? WriteDelFile(owner, file_name) : chosen;
}

}  // namespace kv
