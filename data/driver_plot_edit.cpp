// Key and mouse editing of the driver editor plot's magnitude curve, with the
// cursor dot drawn over the curve and the edited point repainted.
#include "data/driver_plot_edit.h"

#include <algorithm>
#include <array>

#include "data/driver_file.h"
#include "data/driver_plot_mapping.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"

namespace kv {

// Edits one magnitude curve in place from arrow keys or the left mouse button and repaints only
// the touched points. The two DriverPlotEdit functions pack the record's curve, scales and limits
// into a PlotCurveEdit and pass it on with the shared EditorCursor to the general EditPlotCurve
// functions. Those paint over the old point, change the cursor or the value, then paint the new
// dot, so the order of painting and changing matters. With a null device context the curve and
// cursor still change.
EditorCursorState EditorCursor{0, float(kDriverPlotLeft)};
EditorDragFlagsState EditorDragFlags{0, 0};

namespace {

float* CurveOf(DriverRecord& record, bool impedance) {
  return impedance ? record.curves.impedance : record.curves.spl_db;
}

void Dot(plat::Dc* dc, const DriverPlotScales& s, bool impedance, float value, float column,
         const plat::Pen& pen) {
  if (dc != nullptr) PaintDriverCurvePoint(*dc, s, impedance, value, column, pen);
}

}  // namespace

PlotEditDc::PlotEditDc(plat::Hwnd window) : window_(window) {
  if (window_ != nullptr && plat::IsWindow(window_)) dc_ = plat::GetDc(window_);
}

PlotEditDc::~PlotEditDc() {
  if (dc_ != nullptr) plat::ReleaseDc(window_, dc_);
}

void ResetDriverPlotEditing() {
  EditorCursor = EditorCursorState{0, float(kDriverPlotLeft)};
  EditorDragFlags = EditorDragFlagsState{0, 0};
}

int32_t EditPlotCurveByKey(plat::Dc* dc, const PlotCurveEdit& edit, EditorCursorState& cursor,
                           uint32_t key) {
  const SharedGdiSet& g = SharedGdiObjects;
  const DriverPlotScales& s = edit.scales;
  const bool impedance = edit.impedance;
  float* curve = edit.curve;
  if (cursor.bin < 0 || cursor.bin >= kDriverPlotPoints) cursor.bin = 0;
  int32_t& bin = cursor.bin;

  // The last cursor dot goes back to the curve's pen here, while bin, column and value are still
  // the old ones.
  Dot(dc, s, impedance, curve[bin], cursor.column, g.PenMagenta4);

  const float e = DriverPlotDivision(s.height);
  // The value of one pixel row: at a height of 400 a division is 20 pixels, so 5 dB per division
  // gives 0.25 dB a key press. A height of 40 has no division to divide by and gives 0.
  const float pixel = e != 0.0f ? (impedance ? s.ohmStep : s.dbStep) / e : 0.0f;
  switch (key) {
    case plat::Key::Left:
      bin = bin - 1 < 0 ? kDriverPlotPoints - 1 : bin - 1;
      cursor.column = DriverPlotPointColumn(bin, s.width);
      break;
    case plat::Key::Right:
      bin = bin + 1 > kDriverPlotPoints - 1 ? 0 : bin + 1;
      cursor.column = DriverPlotPointColumn(bin, s.width);
      break;
    case plat::Key::Up:
      Dot(dc, s, impedance, curve[bin], cursor.column, g.PenWhite6);
      curve[bin] += pixel;
      // Only the limit in the direction of travel is tested: 124.6 dB plus 0.25 stops at 124.75.
      if (curve[bin] > edit.top) curve[bin] = edit.top;
      break;
    case plat::Key::Down:
      Dot(dc, s, impedance, curve[bin], cursor.column, g.PenWhite6);
      curve[bin] -= pixel;
      if (curve[bin] < edit.bottom) curve[bin] = edit.bottom;
      break;
    default:
      break;
  }

  // Runs for unhandled keys too, since the cursor dot was painted over above.
  Dot(dc, s, impedance, curve[bin], cursor.column, g.PenBlack4);
  return bin;
}

void EditPlotCurveByMouse(plat::Dc* dc, const PlotCurveEdit& edit, EditorCursorState& cursor,
                          int32_t& drag, plat::Message message, int32_t x, int32_t y) {
  const DriverPlotScales& s = edit.scales;
  const bool impedance = edit.impedance;
  // Handled before the area test, so that a release outside the plot still ends the drag.
  if (message == plat::Msg::LButtonUp) {
    drag = 0;
    return;
  }
  const bool press = message == plat::Msg::LButtonDown;
  if (!press && !(message == plat::Msg::MouseMove && drag != 0)) return;
  const bool inside = x > 59 && x < s.width - 19 && y > 19 && y < s.height - 20;
  if (!inside) return;
  int32_t bin = DriverPlotBinAtColumn(x, s.width);
  // A width of 80 or less gives bin -1, which limiting would turn into an edit of bin 0.
  if (edit.nearestPointAtEdges && s.width > 80)
    bin = bin < 0 ? 0 : (bin >= kDriverPlotPoints ? kDriverPlotPoints - 1 : bin);
  // Otherwise positions left of the first point or beyond the last have none to edit.
  if (bin < 0 || bin >= kDriverPlotPoints) return;
  const float column = float(int32_t(DriverPlotPointColumn(bin, s.width)));

  const SharedGdiSet& g = SharedGdiObjects;
  float* curve = edit.curve;
  if (cursor.bin < 0 || cursor.bin >= kDriverPlotPoints) cursor.bin = 0;
  // Within one column the white dot below covers the old point, so it needs no repainting.
  if (column != cursor.column) {
    Dot(dc, s, impedance, curve[cursor.bin], cursor.column, g.PenMagenta4);
    cursor.column = column;
  }
  cursor.bin = bin;

  // White must go down at the old value before the curve changes, or the old dot would stay
  // visible.
  Dot(dc, s, impedance, curve[bin], column, g.PenWhite6);
  curve[bin] = impedance ? DriverPlotImpedanceAtRow(y, s.ohmStep, s.height)
                         : DriverPlotSplAtRow(y, s.reference, s.dbStep, s.height);
  Dot(dc, s, impedance, curve[bin], column, g.PenBlack4);
  // Reached only by a press that edited a bin, so a press outside the area starts no drag.
  if (press) drag = 1;
}

int32_t DriverPlotEditKey(plat::Dc* dc, DriverRecord& record, const DriverPlotScales& s,
                          bool impedance, uint32_t key) {
  const PlotCurveEdit edit{CurveOf(record, impedance),
                           s,
                           impedance,
                           impedance ? kEditImpedanceMaxOhm : kEditSplMaxDb,
                           impedance ? kEditImpedanceMinOhm : kEditSplMinDb,
                           false};
  return EditPlotCurveByKey(dc, edit, EditorCursor, key);
}

void DriverPlotEditMouse(plat::Dc* dc, DriverRecord& record, const DriverPlotScales& s,
                         bool impedance, plat::Message message, int32_t x, int32_t y) {
  int32_t& drag = impedance ? EditorDragFlags.impedance : EditorDragFlags.spl;
  // The mouse path reads neither limit; the rows of the plot area bound the value instead.
  const PlotCurveEdit edit{CurveOf(record, impedance), s, impedance, 0.0f, 0.0f, false};
  EditPlotCurveByMouse(dc, edit, EditorCursor, drag, message, x, y);
}

}  // namespace kv
