// Cursor editing of the driver editor plot: the arrow keys move a cursor over
// the 750 bins and nudge the magnitude under it by one pixel's worth, and the
// left mouse button draws the magnitude curve where the pointer goes. Only
// the SPL level or impedance magnitude curve changes; phase and complex
// curves stay. The cursor is shared by both views; each view has a drag flag.
#pragma once

#include <cstdint>

#include "data/driver_plot_curves.h"
#include "records/driver_record.h"
#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// The cursor bin (0..749) and its pixel column; bin 0 at column 60 at start.
struct EditorCursorState {
  int32_t bin;
  float column;
};
extern EditorCursorState EditorCursor;

// Set while the left button drags over the SPL or impedance plot.
struct EditorDragFlagsState {
  int32_t spl;
  int32_t impedance;
};
extern EditorDragFlagsState EditorDragFlags;

// Limits of the key editing.
constexpr float kEditSplMaxDb = 124.75f;
constexpr float kEditSplMinDb = 35.0f;
constexpr float kEditImpedanceMaxOhm = 139.9f;
constexpr float kEditImpedanceMinOhm = 0.1f;

// Program start: bin 0, column 60, no drag.
void ResetDriverPlotEditing();

// One plot curve under the cursor editing: the values, the plot's scales, the row mapping
// (impedance or level), the key editing's limits and what a pointer beyond the last point
// edits (nothing, or the nearest point).
struct PlotCurveEdit {
  float* curve;
  DriverPlotScales scales;
  bool impedance;
  float top;
  float bottom;
  bool nearestPointAtEdges;
};

// A device context of a plot window for the duration of one edit, or none (no window, or
// one already destroyed): the editing then changes the curve and draws nothing.
class PlotEditDc {
 public:
  explicit PlotEditDc(plat::Hwnd window);
  ~PlotEditDc();
  PlotEditDc(const PlotEditDc&) = delete;
  PlotEditDc& operator=(const PlotEditDc&) = delete;
  plat::Dc* get() const { return dc_; }

 private:
  plat::Hwnd window_;
  plat::Dc* dc_ = nullptr;
};

// The key and mouse editing of any such curve, with the given cursor and drag flag; the
// driver editor's are these on its record.
int32_t EditPlotCurveByKey(plat::Dc* dc, const PlotCurveEdit& edit, EditorCursorState& cursor,
                           uint32_t key);
void EditPlotCurveByMouse(plat::Dc* dc, const PlotCurveEdit& edit, EditorCursorState& cursor,
                          int32_t& drag, plat::Message message, int32_t x, int32_t y);

// One key on the plot of `record` (the impedance curve when `impedance`):
// left/right move the cursor (wrapping at the ends), up/down raise or lower
// the value at the cursor by one pixel's worth, limited as above; other keys
// change nothing. Paints the old cursor point with the curve pen and the new
// cursor dot into `dc` (none when null). Returns the cursor bin.
int32_t DriverPlotEditKey(plat::Dc* dc, DriverRecord& record, const DriverPlotScales& scales,
                          bool impedance, uint32_t key);

// A left button press, mouse move or left button release at client (x, y).
// A press inside the plot area, or a move inside it while dragging, sets the
// bin under the pointer to the value of the row under it and moves the cursor
// there; a press starts the drag, a release ends it. Positions outside the
// area, or outside bins 0..749, change nothing.
void DriverPlotEditMouse(plat::Dc* dc, DriverRecord& record, const DriverPlotScales& scales,
                         bool impedance, plat::Message message, int32_t x, int32_t y);

}  // namespace kv
