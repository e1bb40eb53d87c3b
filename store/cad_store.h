// The crossover schematic's working store: the counts, the paste buffer, the trace slots, the
// optimise flags, the editor's mode and flags, and ClearCad. The large tables themselves
// (element, value, wire and joint records, the undo images, the component labels) are the
// global store's allocations; this header names them as the schematic sees them. Element i is
// record i of every table, node n is joint row n. Every count here stays within 0..256.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "records/circuit_image.h"
#include "store/global_store.h"

namespace kv {

// ---- Tables (allocated by AllocateGlobalBuffers / AllocateOptimizerBuffers) ---------------
//   CadElements[256]      element records
//   CadValueRecords[256]  working value records
//   CadWires[256]         wires in drawing order
//   CadJointRows[256]     joint table rows of 256 points; row r is node r
//   CircuitUndoImages[5]  undo images 0..3 and the redo image 4
//   ComponentLabels[256]  texts of 128 bytes, one per component number
// The three shadow value sets: the trial set is ZoomValueRecords, the optimizers' "old" and
// "new" sets are OptimizerStartValues and OptimizerBestValues (null until the optimizer
// buffers exist).
constexpr int32_t kCadUndoImages = 4;  // images 0..3
constexpr int32_t kCadRedoImage = 4;   // index of the redo image in CircuitUndoImages
constexpr int32_t kComponentLabelBytes = 128;
constexpr int32_t kComponentLabelCount = 256;
constexpr int32_t kCadMaxPlacedElements = 254;  // mouse placement stops below this
constexpr int32_t kCadMaxPastedElements = 255;  // a paste may not go beyond this
constexpr int32_t kCadGridStep = 10;            // pixels between grid points

// Optimise flag values of a component number.
constexpr int32_t kOptimizeFixed = 9999;
constexpr int32_t kOptimizeOff = 0;
constexpr int32_t kOptimizeOn = 1;

// ---- Counts -------------------------------------------------------------------------------
extern int32_t CadElementCount;    // 0..256, records 0..count-1 are the elements
extern int32_t CadWireCount;       // 0..256
extern int32_t CadNodeCount;       // joint rows in use after the last rebuild
extern int32_t CadComponentCount;  // component numbers handed out by the value labels

// Where the schematic came from: 0 cleared, 1 driver file, 2 project, 3 edited.
constexpr int32_t kCadOriginCleared = 0;
constexpr int32_t kCadOriginDriver = 1;
constexpr int32_t kCadOriginProject = 2;
constexpr int32_t kCadOriginEdited = 3;
extern int32_t CadCircuitOrigin;

// ---- Editor state -------------------------------------------------------------------------
// Editor mode codes 1 Draw .. 11 Group move.
constexpr int32_t kCadModeDraw = 1;
constexpr int32_t kCadModeAdd = 2;
constexpr int32_t kCadModePaste = 4;
extern int32_t CadEditorMode;
// The scroll offsets (CadScrollOffsets) and the client size (ChildClientSize[kWinCadEditor])
// of the schematic window are the window machinery's, shell/child_window_rules.h.
extern int32_t CadPlacingFlag;        // 1 while an element from the palette is carried
extern int32_t CadDraggingFlag;       // 1 while a wire or a box is dragged
extern int32_t CadPlaceType;          // element type carried from the palette, 0 none
extern int32_t EditedElementIndex;    // element whose value dialog is open
extern int32_t CadUndoDepth;          // 0..4, next undo image to fill
extern int32_t CadLastEditedElement;  // drawn in the green 2 px pen; -1 none
// View flags of the palette: "Schem Nodes" (element and node numbers) and "Comp Values" (value
// labels). The dot grid's flag ("CAD Nodes") is the preferences' kShowCadNodes setting.
extern int32_t CadShowSchematicNodes;
extern int32_t CadShowComponentValues;

// ---- Optimise flags and trace slots ------------------------------------------------------
extern int32_t ComponentOptimizeFlags[kCadMaxElements];  // per component number

// The ten trace slots of the crossover and system views: trace p owns node texts 2p ("from")
// and 2p + 1 ("to"), "*" = not connected, a leading "-" inverts the term.
struct SystemDriverSlotsRecord {
  char node_texts[kCadNodeTexts][kCadNodeTextBytes];
  int32_t driver_kinds[kCadTraceSlots];  // 0..6 "Default" .. "Port"
  int32_t on_flags[kCadTraceSlots];
  int32_t polar_angle_indexes[kCadTraceSlots];  // 0..36: -90..+90 deg by 5; 37 "Standard"
};
inline constexpr int32_t kPolarStandardIndex = 37;  // the on-axis response, a new trace's angle
extern SystemDriverSlotsRecord SystemDriverSlots;
// The slots as a new process holds them and ClearCad leaves them: no trace connected ("*"),
// kinds and flags 0, every angle standard.
SystemDriverSlotsRecord ClearedSystemDriverSlots();

// ---- Paste buffer (the group file layout) -------------------------------------------------
// Coordinates relative to the origin. Value slots keep whole records in memory; a group file
// keeps parameters 0..13 of each.
struct CadGroupImage {
  int32_t origin_x;
  int32_t origin_y;
  int32_t wire_count;
  int32_t element_count;
  CadWireEnds wires[kCadMaxWires];
  CadElementRecord elements[kCadMaxElements];
  CadValueRecord values[kCadMaxElements];
};
static_assert(sizeof(CadGroupImage) == 1570832);
static_assert(offsetof(CadGroupImage, wire_count) == 8);
static_assert(offsetof(CadGroupImage, element_count) == 12);
static_assert(offsetof(CadGroupImage, wires) == 16);
static_assert(offsetof(CadGroupImage, elements) == 4112);
static_assert(offsetof(CadGroupImage, values) == 19472);
constexpr int64_t kCadGroupFileSize = 1570832;
extern CadGroupImage CadPasteBuffer;

// ---- Store operations ---------------------------------------------------------------------
// True when the global store's schematic tables exist (after AllocateGlobalBuffers).
bool CadTablesExist();

// The length of the element list as the solvers and the frames walk it: the records from 0 up to
// the first whose type is below 1 (0 while the tables do not exist). The editor's own count,
// CadElementCount, may differ after a file brought a list with a gap.
int32_t CadElementListLength();

// Resets the whole schematic: counts, origin, paste buffer, wires, joints, element records
// (node fields -1), value records at their defaults in all four sets, labels "***", optimise
// flags 0, the optimizers' counters, the undo images and depth, the trace slots ("*", kinds
// and ON flags 0), then runs the replaced step. Returns 0.
int32_t ClearCad();

// True when the schematic holds a drawing (an element or a wire) that came from a driver or
// project file or was edited, and that drawing differs from the one last read from or written to
// a file (KeepCadAsHeld): work that loading other data would replace. The nets the editor derives
// (node numbers, joint rows), the selection and the values the solvers fill are not compared.
bool CadHoldsWork();
// Keeps the drawing as it now stands as the one a file holds: a driver, project or circuit file
// read into the schematic or written from it. ClearCad keeps the empty sheet.
void KeepCadAsHeld();
// The held drawing, for a command that may put the schematic back: `empty` for the empty sheet,
// else the image (null when none could be kept). Taken whole and given back whole.
struct HeldCadDrawing {
  bool empty = true;
  std::unique_ptr<CircuitSchematicBlock> image;
};
HeldCadDrawing CopyHeldCadDrawing();
void RestoreHeldCadDrawing(HeldCadDrawing held);

// The step run whenever the schematic is cleared or replaced as a whole (ClearCad, a driver,
// project or circuit file unpacked into it): the plots drawn from the schematic before are
// dropped by it. Installed at start-up by the program above; null runs nothing.
using CadReplacedStep = void (*)();
void InstallCadReplacedStep(CadReplacedStep step);
void NoteCadReplaced();
// How many times the schematic was cleared or replaced as a whole (NoteCadReplaced runs).
extern uint64_t CadReplacedCount;

// Sets the three node fields of all 256 element records to -1 (before a rebuild that follows
// a removal, a cut or a paste).
void ResetElementNodes();

// The schematic part of an image (counts, all 1515 floats of every value record, wires, joints,
// element records, optimise flags) from / into the working tables. The restore refuses an
// image whose counts lie outside 0..256 (returns 1, nothing changed); 0 otherwise. With
// `clear_selection`, field 9 of every stored element record is written as 0.
void StoreSchematicInImage(CircuitSchematicBlock& block, bool clear_selection);
int32_t RestoreSchematicFromImage(const CircuitSchematicBlock& block);

// The trace slots of an image (node texts, kinds, ON flags) from / into SystemDriverSlots.
void StoreTraceSlotsInImage(CircuitImage& image);
void RestoreTraceSlotsFromImage(const CircuitImage& image);

// Whole images: the schematic and the trace slots; every other byte of the image is left as
// it was. Used by the circuit files.
void PackCircuitImage(CircuitImage& image);
int32_t UnpackCircuitImage(const CircuitImage& image);

}  // namespace kv
