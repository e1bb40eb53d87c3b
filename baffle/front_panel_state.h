// Program-wide state of the front views: the view angles and zoom of the 3-D windows, the
// listening geometry and brace sizes as the front panel reads them from the working design,
// the microphone position, the slot kind names and the two list tables of the layout dialog.
// Angles and zoom of the front view are the working design's own words, so they travel with
// the driver and project files without a copy.
#pragma once

#include <cstdint>

#include "data/driver_file.h"
#include "records/driver_record.h"
#include "records/project_record.h"

namespace kv {

constexpr int32_t kSystemSlotCount = 10;  // system driver slots 0..9
constexpr int32_t kSlotKindCount = 7;     // kinds 0..6
constexpr int32_t kSlotKindPort = 6;
constexpr int32_t kSlotCellBytes = 12;      // one list cell
constexpr int32_t kSlotNameCellChars = 11;  // a name is cut to this in a cell

// Labels of the slot kinds 0..6.
inline constexpr const char* SlotKindNames[kSlotKindCount] = {
    "Default", "Woofer", "U/Bass", "Midrang", "Tweeter", "S/Tweet", "Port"};

// Angles of a 3-D view, 0..180 with 90 head-on, and its zoom. The words live elsewhere (the
// working design for the front view, the balloon options for the balloon).
struct RotationViewState {
  int32_t& horizontal;
  int32_t& vertical;
  int32_t& zoom;  // front 1..200, balloon 1..150
};
extern RotationViewState FrontViewState;
extern RotationViewState BalloonViewState;

// The balloon window's view and the options the polar dialog sets (not saved). Whether the
// balloon is shown is the polar dialog's "Show" flag (SystemPolarShowFlags[2]).
struct BalloonViewOptions {
  int32_t horizontalRotation = 90;
  int32_t verticalRotation = 90;
  int32_t zoom = 70;  // 1..150
  int32_t fillGaps = 0;
  int32_t showAxes = 0;
  int32_t dotSize = 1;  // 1, 2, 3
  int32_t showTop = 1;
  int32_t showBottom = 1;
  int32_t showMesh = 1;
  int32_t cutAngle = 90;           // 0..180
  char meshLevelText[11] = "0.0";  // dB
  friend bool operator==(const BalloonViewOptions&, const BalloonViewOptions&) = default;
};
extern BalloonViewOptions BalloonOptions;

// The microphone in front-panel coordinates, cm (x, y from the baffle's lower-left corner,
// z in front of the baffle).
struct MicrophonePoint {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};
extern MicrophonePoint MicrophonePosition;

// ---- Listening geometry, as the working design keeps it -----------------------------------
inline int32_t& ListeningVertical() {
  return WorkingDesign.listening_vertical_angle;
}
inline int32_t& ListeningHorizontal() {
  return WorkingDesign.listening_horizontal_angle;
}
inline int32_t& ListeningDistanceMm() {
  return WorkingDesign.listening_distance;
}
inline int32_t& AcousticDelayMode() {
  return WorkingDesign.reference_distance_mode;
}
inline int32_t& SourceModel() {
  return WorkingDesign.piston_source;
}  // 1 PISTON, 0 POINT
// Brace X and Y texts (cm) of the 3-D front view.
inline auto& BraceXText() {
  return WorkingDesign.rectangular_box_texts[0];
}
inline auto& BraceYText() {
  return WorkingDesign.rectangular_box_texts[1];
}
// The enclosure depth (cm) kept in the first project record; null before the store exists.
float* EnclosureDepthCm();

// The driver record a slot kind reads: 0 the current driver, 1..5 the five driver slots;
// null for the port and any other kind, and before the store exists.
DriverRecord* SlotKindRecord(int32_t kind);
// The record of a kind's ribbon sizes in the front drawings: the midrange, tweeter and super
// tweeter records for kinds 3, 4, 5, the current driver for kind 0; null otherwise.
DriverRecord* RibbonRecordOfKind(int32_t kind);
// Placement record of slot 0..19, null outside or before the store exists.
SlotPlacement* SlotPlacementOf(int32_t slot);

// The microphone position from the listening geometry (the formula of the delay list and the
// 3-D scene), stored in MicrophonePosition and returned unrounded (cm). Angles and distance
// count as clamped to the layout dialog's ranges (0..180 degrees, 1..5000 mm). The system's
// listening-point factors use this point too, once per driver and direction: the position of
// the same words as the last call's (distance, angles, sphere flag, pivot) is that call's.
struct MicrophoneCm {
  double x, y, z;
};
MicrophoneCm ComputeMicrophonePosition();

// ---- The layout dialog's tables ------------------------------------------------------------
extern int32_t SelectedSlotIndex;       // 0..19
extern int32_t SlotScrollPositions[5];  // X, Y, Z + 500, tilt + 60, rotation + 60
extern char SlotListCells[kSlotPlacementCount][7][kSlotCellBytes];
extern char DelayListCells[kSlotPlacementCount][6][kSlotCellBytes];

// True when the schematic assigns a driver element to a slot (a type-14 element whose
// driver slot is above 0), scanning to the first element of type below 1.
bool SchematicAssignsDrivers();

// Start-up values of the dialog's tables and of the balloon options.
void ResetFrontPanelState();

}  // namespace kv
