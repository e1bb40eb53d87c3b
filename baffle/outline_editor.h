// The diffraction calculator's mouse editor of the baffle outline: Add,
// Insert, Delete and Move on `BaffleRecord`, the snap to the nearest corner,
// driver or microphone (with the cursor put onto it), the grab of Move mode
// and `ClearBaffle`. Positions are baffle centimetres; the dialog maps the
// mouse. Captions go to the dialog, boxes are owned by the frame. An insert
// that would leave more than 62 corners, or that names a negative corner, is
// refused and leaves the outline as it was.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

// `GrabbedObject`: node index, driver index 0..3, microphone flag 1; -1 when
// nothing is held.
struct GrabbedObjectState {
  int32_t node = -1;
  int32_t driver = -1;
  int32_t microphone = -1;
};
extern GrabbedObjectState GrabbedObject;

constexpr float kSnapCm = 0.3f;

// Left button pressed inside the drawing area, by edit mode.
void OutlineAddNode(plat::Hwnd dialog, float x, float y);
void OutlineInsertNode(plat::Hwnd dialog, float x, float y);
// Delete and Move: the nearest object; in Move mode it is grabbed. The cursor
// is put onto it (dialog pixels through the area origin given).
void OutlineSnap(plat::Hwnd dialog, float x, float y, plat::Point areaOrigin);
// Left button released inside the drawing area.
void OutlineDeleteAt(plat::Hwnd dialog, float x, float y);
void OutlineRelease(plat::Hwnd dialog, float x, float y);
// Mouse moved inside the drawing area.
void OutlineMouseMove(plat::Hwnd dialog, float x, float y);

// "Delete All Vertices": an empty open outline in Add mode (drivers and
// microphone stay). Returns 0.
int32_t ClearBaffle(plat::Hwnd dialog);

// The labels "DR1 X=%.2f, Y=%.2f" .. of placed drivers ("   " otherwise) and
// "MK X=%.2f,  Y=%.2f [cm]" of the microphone, written into the dialog.
void WriteDriverLabels(plat::Hwnd dialog);
void WriteMicrophoneLabel(plat::Hwnd dialog, const char* format = nullptr);
// Ticks the mode button of `mode` only and sets the mode.
void SelectEditMode(plat::Hwnd dialog, int32_t mode);

inline constexpr const char* kSlpgClosedAlready = "SLPG Is Closed Already. Please Use INSERT MODE";
inline constexpr const char* kSlpgClosedIncorrectly = "SLPG Closed Incorrectly";
inline constexpr const char* kSlpgClosed = "SLPG Closed";
inline constexpr const char* kInsertBeyondEnd =
    "Unable To Execute\nRequested Insertion Point\nIs Beyond The End-Point";
inline constexpr const char* kInsertNegative =
    "Unable To Execute\nRequested Insertion Point\nIs Negative";

}  // namespace kv
