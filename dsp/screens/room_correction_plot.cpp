// The room correction's plot and its SPL editing, on the design plots' frame and curve rows
// and the driver editor's curve editing.
#include "dsp/screens/room_correction_plot.h"

#include <cmath>
#include <string>

#include "dsp/screens/design_plot_frame.h"
#include "dsp/solver/room_correction_solve.h"
#include "records/room_store.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"

namespace kv {

RoomPlotCursorState RoomPlotCursor = {{0, 60.0f}, 0};

namespace room_correction_plot {

constexpr int32_t kLabelReference = 90;  // the label of the 0 dB line
constexpr int32_t kDbPerDivision = 5;
// Slightly under 180 / pi (57.2958), so a phase of pi is drawn at about 179.98 degrees.
constexpr double kDegreesPerRadian = 57.288;
const char* const kRoomPlotTitle = "Digital Room Correction";

// The size comes from the table of child window sizes and not from the window, so the plot can be
// painted into any device context.
DesignPlotGeometry Geometry() {
  const ClientSize& size = ChildClientSize[kWinRoomCorrectionPlot];
  return MakeDesignPlotGeometry(size.width, size.height);
}

float LevelOf(double re, double im) {
  // Ten times the log of the squared magnitude is the level in dB: 0.1 + 0i gives -20. The small
  // term keeps the logarithm defined, so a point that is exactly zero comes out at -130 dB.
  return static_cast<float>(10.0 * std::log10(re * re + im * im + 1e-13));
}

// The curve of `r`'s SPL block of the selected channel, as the editors see it.
PlotCurveEdit SplEdit(RoomCorrectionRecord& r) {
  const ClientSize& size = ChildClientSize[kWinRoomCorrectionPlot];
  const DriverPlotScales scales{size.width, size.height, 0.0f, float(kDbPerDivision), 0.0f};
  // Built anew for each key or mouse message, so a change of channel or window size takes effect
  // with the next one. The block belongs to the record, which is why the record is taken by a
  // non-const reference.
  return {
      r.Block(RoomPlotChannel(), kRoomSpl), scales, false, kRoomEditTopDb, kRoomEditBottomDb, true};
}

}  // namespace room_correction_plot

int32_t RoomPlotChannel() {
  const RoomCorrectionRecord* r = RoomCorrection;
  if (r == nullptr) return kRoomLeft;
  // Right is chosen only when it alone is ticked. Both ticked, neither ticked and no record at all
  // give left.
  return r->leftChannel != 1 && r->rightChannel == 1 ? kRoomRight : kRoomLeft;
}

int32_t DrawRoomCorrectionGrid(plat::Dc& dc) {
  using namespace room_correction_plot;
  PaintDesignPlotFrame(dc, Geometry(), kLabelReference, kDbPerDivision,
                       FrequencyLabelEnd::BelowStop, LabelThinning::Thin);
  return 0;
}

void DrawRoomCorrectionMisses(plat::Dc& dc) {
  const plat::Font oldFont = dc.SelectFont(SharedGdiObjects.FontHelv);
  const plat::BkMode oldMode = dc.SetBkMode(plat::BkMode::Transparent);
  const plat::Colour oldColour = dc.SetTextColour(plat::Rgb(164, 0, 0));
  // The line moves down only after a side that has something to say. A single message stands at 24
  // whichever side it concerns, and two stand at 24 and 37.
  int32_t y = 24;
  for (int32_t side : {kRoomLeft, kRoomRight}) {
    const std::string said = RoomCorrectionMissText(side);
    if (said.empty()) continue;
    dc.TextOut(66, y, said.c_str());
    y += 13;
  }
  dc.SetTextColour(oldColour);
  dc.SetBkMode(oldMode);
  dc.SelectFont(oldFont);
}

// The grid, the misses and the title are drawn even without a record; only the curves need one.
// Curves drawn later lie over the earlier ones, so the equalized curve comes on top.
int32_t PaintRoomCorrectionPlot(plat::Dc& dc) {
  using namespace room_correction_plot;
  DrawRoomCorrectionGrid(dc);
  const RoomCorrectionRecord* r = RoomCorrection;
  if (r != nullptr) {
    const DesignPlotGeometry g = Geometry();
    const int32_t side = RoomPlotChannel();
    const bool left = side == kRoomLeft;
    const SharedGdiSet& pens = SharedGdiObjects;
    const float* spl = r->Block(side, kRoomSpl);
    const float* hr = r->Block(side, kRoomResponseRe);
    const float* hi = r->Block(side, kRoomResponseIm);
    const float* er = r->Block(side, kRoomEqRe);
    const float* ei = r->Block(side, kRoomEqIm);
    // One buffer serves all the computed curves, so each has to be drawn before the next one fills
    // it. The SPL curve is drawn straight from its block.
    float values[kRoomCurvePoints];
    const float step = float(kDbPerDivision);
    if (r->plotSpl == 1) DrawDesignCurve(dc, g, spl, true, step, pens.PenMagenta4);
    if (r->plotHbtSpl == 1) {
      for (int32_t i = 0; i < kRoomCurvePoints; ++i) values[i] = LevelOf(hr[i], hi[i]);
      DrawDesignCurve(dc, g, values, true, step, left ? pens.PenNavy1 : pens.PenNavy2);
    }
    if (r->plotHbtPhase == 1) {
      // The phase lies within about 180 degrees either side of zero and is not unwrapped, so it
      // jumps where it passes that limit. It is drawn with false where the level curves pass true.
      for (int32_t i = 0; i < kRoomCurvePoints; ++i)
        values[i] =
            static_cast<float>(std::atan2(double(hi[i]), double(hr[i])) * kDegreesPerRadian);
      DrawDesignCurve(dc, g, values, false, step, left ? pens.PenBlack1 : pens.PenNavy1);
    }
    if (r->plotEq == 1) {
      for (int32_t i = 0; i < kRoomCurvePoints; ++i) values[i] = LevelOf(er[i], ei[i]);
      DrawDesignCurve(dc, g, values, true, step, pens.PenGreen2);
    }
    if (r->plotEqualized == 1) {
      // Levels in dB add where responses multiply: an SPL of 4 dB with an equalizer level of -4 dB
      // gives 0.
      for (int32_t i = 0; i < kRoomCurvePoints; ++i) values[i] = LevelOf(er[i], ei[i]) + spl[i];
      DrawDesignCurve(dc, g, values, true, step, left ? pens.PenBlack1 : pens.PenNavy1);
    }
  }
  DrawRoomCorrectionMisses(dc);
  const plat::Hwnd window = WindowHandle(kWinRoomCorrectionPlot);
  if (window != nullptr && plat::IsWindow(window)) plat::SetWindowText(window, kRoomPlotTitle);
  return 0;
}

void PaintRoomCorrectionWindow(plat::Hwnd, plat::Dc& dc) {
  PaintRoomCorrectionPlot(dc);
}

int32_t DrawRoomCorrectionCursorA(uint32_t key) {
  using namespace room_correction_plot;
  // Without a record nothing is edited and the cursor's bin is returned unchanged.
  if (RoomCorrection == nullptr) return RoomPlotCursor.cursor.bin;
  PlotEditDc dc(WindowHandle(kWinRoomCorrectionPlot));
  return EditPlotCurveByKey(dc.get(), SplEdit(*RoomCorrection), RoomPlotCursor.cursor, key);
}

int32_t DrawRoomCorrectionCursorB(plat::Message message, plat::LParam lParam) {
  using namespace room_correction_plot;
  if (RoomCorrection == nullptr) return 0;
  // The halves are read as signed, so a position left of or above the window gives a small
  // negative number: 0xFFFB is -5, not 65531.
  const int32_t x = plat::LowSigned(uintptr_t(lParam));
  const int32_t y = plat::HighSigned(uintptr_t(lParam));
  PlotEditDc dc(WindowHandle(kWinRoomCorrectionPlot));
  // The held state lives in RoomPlotCursor beside the cursor, so it lasts from one mouse message
  // to the next during a drag.
  EditPlotCurveByMouse(dc.get(), SplEdit(*RoomCorrection), RoomPlotCursor.cursor,
                       RoomPlotCursor.held, message, x, y);
  return 0;
}

}  // namespace kv
