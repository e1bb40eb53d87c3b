// The curve pages share one procedure that their tab index tells apart; the Compare page adds
// its "Clear" button and erases instead of picking. Every map from value to row goes through
// the plot mapping with the resolutions floored at 0.001, as the painter draws, so that a
// click lands on the curve the user sees even with a zero or negative resolution text.
#include "enclosure/screens/enclosure_curve_pages.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "enclosure/screens/enclosure_curve_painter.h"
#include "enclosure/screens/enclosure_plot_mapping.h"
#include "enclosure/solver/enclosure_curve_store.h"
#include "enclosure/screens/vertical_resolution_dialog.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

// Indexed by tab, one entry for each page that picks curves. The Compare page has no entry, so its
// index must not reach Readout or PickAndCopy.
BoxCurveSelection BoxCurveSelections[21] = {};

namespace {

constexpr plat::Pen kHighlightPen = plat::SolidPen(2, plat::Rgb(255, 0, 255));
constexpr plat::Colour kPageBackground = plat::Rgb(158, 194, 216);
constexpr const char* kEraseQuestion = "Do You Wish To Erase This Curve ?";

// The size comes from the same TabPlotArea entry that PaintBoxCurveWindow uses. Hit tests and
// highlights match the picture only while both read it.
BoxPlotArea PageArea() {
  const ClientSize& c = TabPlotArea[kWinEnclosureDesign];
  return MakeBoxPlotArea(c.width, c.height);
}

plat::Point PointerOf(plat::LParam lParam) {
  return {int32_t(plat::LowWord(uintptr_t(lParam))), int32_t(plat::HighWord(uintptr_t(lParam)))};
}

// The page can receive messages when the host window has no live handle; the caption is then
// dropped.
void SetCaption(const std::string& text) {
  const plat::Hwnd host = WindowHandle(kWinEnclosureDesign);
  if (host != nullptr && plat::IsWindow(host)) plat::SetWindowText(host, text);
}

// Repainting is also how the magenta highlight is removed, since Highlight draws straight onto the
// page and nothing records it.
void InvalidateEnclosureWindow(plat::Hwnd page) {
  const plat::Hwnd host = WindowHandle(kWinEnclosureDesign);
  if (host != nullptr && plat::IsWindow(host)) plat::InvalidateWindow(host, true);
  if (page != nullptr && plat::IsWindow(page)) plat::InvalidateWindow(page, true);
}

// The magenta copy of a curve over the page, at once.
void Highlight(plat::Hwnd page, const float* slot, const BoxScale& scale) {
  // Without a drawing context only the highlight is lost; the pick or the erase question goes on.
  plat::Dc* dc = plat::GetDc(page);
  if (dc == nullptr) return;
  const BoxPlotArea a = PageArea();
  const EnclosureScaleValues s = ReadEnclosureScales(true);
  const plat::Pen old = dc->SelectPen(kHighlightPen);
  // The loop starts at point 0 again, so its first segment has no length and the curve really
  // begins with the second point.
  dc->MoveTo(BoxPointColumn(0, a), BoxDrawRow(BoxValueRow(scale, slot[0], s, a), a));
  for (int32_t i = 0; i < kGridPoints; i++)
    dc->LineTo(BoxPointColumn(i, a), BoxDrawRow(BoxValueRow(scale, slot[i], s, a), a));
  dc->SelectPen(old);
  plat::ReleaseDc(page, dc);
}

// Whether a value's row lies within 3 pixels of the click; `truncate` compares the row
// truncated toward zero (the curve pages), else the exact row (the Compare page).
bool Hits(const BoxScale& scale, float v, int32_t yClick, bool truncate) {
  const BoxPlotArea a = PageArea();
  double y = BoxValueRow(scale, v, ReadEnclosureScales(true), a);
  // A stored value can map to a row that is NaN, infinite or far off the page; such a row never
  // counts as hit.
  if (!std::isfinite(y) || std::fabs(y) > 1e9) return false;
  if (truncate) y = std::trunc(y);
  // Both bounds are exclusive. For a click at row 100, a curve at 97.9 is hit when compared
  // exactly, but missed when truncated to 97.
  return yClick - 3.0 < y && y < yClick + 3.0;
}

// Runs on each mouse move over a curve page. Outside the plot, or without a valid pick, it puts
// the plain title back, so an old reading does not linger.
void Readout(int32_t page, plat::Point p) {
  const int32_t n = BoxPlotIndexAt(p.x, p.y, PageArea());
  const BoxCurveSelection& pick = BoxCurveSelections[page];
  if (n < 0 || pick.selected != 1 || pick.slot < 0 || pick.slot >= kEnclosureSlotsPerKind) {
    SetCaption(kEnclosureDesignTitle);
    return;
  }
  const BoxPageRow& row = kBoxPages[page];
  char text[400];
  // The format comes from the page table and must take a string, an int and two doubles in this
  // order. The frequency comes from FrequencyGrid, which PaintBoxCurvePage fills, so the reading
  // belongs to the range of the last paint.
  std::snprintf(text, sizeof text, row.readout, kEnclosureDesignTitle, pick.slot + 1,
                double(EnclosureSlot(row.kind, pick.slot)[n]), double(FrequencyGrid[n]));
  SetCaption(text);
}

// Finds the curve under the click, copies it to the Compare plot, marks the copy with its scale
// code, and highlights it. The pick is invalidated first and validated only at the end, so each
// early return leaves Readout without a curve.
void PickAndCopy(int32_t page, plat::Hwnd window, plat::Point p) {
  BoxCurveSelection& pick = BoxCurveSelections[page];
  const int32_t n = BoxPlotIndexAt(p.x, p.y, PageArea());
  pick.selected = 0;
  if (n < 0) {
    SetCaption(kEnclosureDesignTitle);
    return;
  }
  const BoxPageRow& row = kBoxPages[page];
  pick.slot = 0;
  // Slots are tried from 0 upwards at the clicked grid point, so where curves cross the lowest
  // slot wins.
  while (pick.slot < kEnclosureSlotsPerKind &&
         !Hits(row.scale, EnclosureSlot(row.kind, pick.slot)[n], p.y, true))
    pick.slot++;
  // Nothing was hit: slot stays one past the last while selected is 0, and the caption is left as
  // it was.
  if (pick.slot == kEnclosureSlotsPerKind) return;

  // Read before the copy is made; the code word, the highlight and the buffer count below all rely
  // on this index naming the slot that the copy fills.
  const int32_t target = EnclosureCurrentSlot(kKindCompare);
  CopyEnclosureSlotToCompare(row.kind, pick.slot);
  float* copy = EnclosureSlot(kKindCompare, target);
  // The Compare plot mixes curves of different kinds, so each copy carries the code from which
  // painting and erasing find its scale. Without it the copy could not be mapped to rows.
  copy[kSlotCompareWord] = float(row.code);
  Highlight(window, copy, row.scale);
  char text[160];
  // With five slots, a copy into slot 0 reports 4 buffers left and a copy into slot 4 reports
  // none.
  std::snprintf(text, sizeof text, "%s - Selected Curve %d, %d Buffer(s) Left",
                kEnclosureDesignTitle, pick.slot + 1, 4 - target);
  SetCaption(text);
  pick.selected = 1;
}

// Resets the words that make a slot show and leaves the curve points in place; RenderBoxCurves
// skips a slot whose visible word is not 1.
void ClearCompare(plat::Hwnd page) {
  for (int32_t v = 0; v < kEnclosureSlotsPerKind; v++) {
    float* slot = EnclosureSlot(kKindCompare, v);
    slot[kSlotVisibleWord] = 0.0f;
    slot[kSlotCompareWord] = 0.0f;
    slot[kSlotTagWord] = 0.0f;
    std::memset(EnclosureSlotLegend(kKindCompare, v), 0, 10);
  }
  // The next copy starts again at the first slot.
  EnclosureNextSlot[kKindCompare] = 0;
  InvalidateEnclosureWindow(page);
}

// Closes the gap so that the kept curves stay in order: erasing slot 1 moves 2 to 1, 3 to 2 and 4
// to 3, then blanks slot 4. Legends are stored apart from the curve words and have to be moved in
// the same step. For v = 4 nothing moves and only the blanking is done.
void EraseCompareSlot(int32_t v) {
  for (int32_t k = v; k + 1 < kEnclosureSlotsPerKind; k++) {
    std::memcpy(EnclosureSlot(kKindCompare, k), EnclosureSlot(kKindCompare, k + 1),
                sizeof(float) * kEnclosureSlotWords);
    std::memcpy(EnclosureSlotLegend(kKindCompare, k), EnclosureSlotLegend(kKindCompare, k + 1),
                kLegendBytes);
  }
  std::memset(EnclosureSlot(kKindCompare, 4), 0, sizeof(float) * kEnclosureSlotWords);
  std::memset(EnclosureSlotLegend(kKindCompare, 4), 0, 10);
  const int32_t fill = EnclosureCurrentSlot(kKindCompare) - 1;
  // The floor at 0 keeps the index inside the store when the count was already 0.
  EnclosureNextSlot[kKindCompare] = fill < 0 ? 0 : fill;
}

// Tests the copies in slot order, each on its own scale, and asks about the first one near the
// click. At most one curve goes per click.
void Erase(plat::Hwnd page, plat::Point p) {
  const int32_t n = BoxPlotIndexAt(p.x, p.y, PageArea());
  if (n < 0) {
    SetCaption(kEnclosureDesignTitle);
    return;
  }
  for (int32_t v = 0; v < kEnclosureSlotsPerKind; v++) {
    const float* slot = EnclosureSlot(kKindCompare, v);
    const float code = slot[kSlotCompareWord];
    BoxScale scale;
    // The order matters: the code must be a whole number of at most 100 in size before it is cast
    // to int. A NaN fails the first comparison, an infinity the second.
    if (code != std::trunc(code) || std::fabs(code) > 100.0f ||
        !CompareCodeScale(int32_t(code), &scale) || !Hits(scale, slot[n], p.y, false))
      continue;
    // Drawn before the question opens, so that the user sees which curve it means.
    Highlight(page, slot, scale);
    const int32_t answer = plat::MessageBox(page, kEraseQuestion, "Kelvanora Message",
                                            plat::MbIcon::Question, plat::MbButtons::YesNo);
    if (answer == plat::kAnswerYes) EraseCompareSlot(v);
    // Needed after either answer: "Yes" changes the plot, and "No" still has to remove the
    // highlight.
    InvalidateEnclosureWindow(page);
    // Erasing has shifted the later slots down, so going on with the loop would test moved curves
    // and could ask again.
    return;
  }
}

// WM_ERASEBKGND: the light-blue rectangle from (0, 10) to the client's edges, current pen.
void EraseBackground(plat::Hwnd page, plat::Dc& dc) {
  const plat::Rect r = plat::GetClientRect(page);
  const plat::Brush old = dc.SelectBrush(plat::SolidBrush(kPageBackground));
  dc.Rectangle(0, 10, r.right, r.bottom);
  dc.SelectBrush(old);
}

// Handles the messages of all the pages; `page` selects the table row, the pick entry and the
// painting, and `compare` switches the mouse and button behaviour.
plat::LResult PageProc(int32_t page, plat::Hwnd window, plat::Message message, plat::WParam wParam,
                       plat::LParam lParam) {
  const bool compare = page == kEnclosureComparePage;
  switch (message) {
    case plat::Msg::Paint:
      if (plat::Dc* dc = plat::BeginPaint(window)) {
        // The backing image keeps the last picture: the page starts from its erased state.
        dc->FillRect(plat::GetClientRect(window), plat::SolidBrush(plat::Rgb(255, 255, 255)));
        // The background has to come before the curves, because its filled rectangle would cover
        // them.
        EraseBackground(window, *dc);
        PaintBoxCurveWindow(*dc, page);
      }
      // Called even when BeginPaint gave no context and nothing was drawn.
      plat::EndPaint(window);
      return 0;
    case plat::Msg::EraseBackground:
      // The message carries the drawing context in wParam. Returning 1 tells the system that the
      // background is done.
      if (auto* dc = reinterpret_cast<plat::Dc*>(wParam)) EraseBackground(window, *dc);
      return 1;
    case plat::Msg::InitDialog:
      if (compare) {
        const int32_t h = PageArea().height;
        // The button sits at the bottom edge, below the plot frame: with a height of 500 it spans
        // rows 480 to 498.
        plat::CreateControl(window, plat::ControlKind::Button, kBoxCompareClearButton, "Clear",
                            plat::Rect{60, h - 20, 104, h - 2});
      }
      return 0;
    case plat::Msg::Command:
      if (compare && int32_t(plat::LowWord(wParam)) == kBoxCompareClearButton)
        ClearCompare(window);
      return 0;
    case plat::Msg::MouseMove:
      // The Compare page has no pick whose value could be read out.
      if (!compare) Readout(page, PointerOf(lParam));
      return 0;
    case plat::Msg::LButtonDown:
      if (compare)
        Erase(window, PointerOf(lParam));
      else
        PickAndCopy(page, window, PointerOf(lParam));
      return 0;
    case plat::Msg::LButtonUp:
      // Releasing the button repaints the page and so ends the highlight made by the press.
      InvalidateEnclosureWindow(window);
      return 0;
    case plat::Msg::RButtonDown:
      RunVerticalResolutionDialog(window);
      // Repaints after the dialog call, so that axes and curves use the resolutions as they then
      // stand.
      InvalidateEnclosureWindow(window);
      return 1;
    default:
      return 0;
  }
}

// A window procedure is not told its tab index, so each page gets its own instance with the index
// built in. That number must match the procedure's position in kBoxCurvePageProcs and its row in
// kBoxPages, or a tab would show another page's curves.
template <int32_t kPage>
plat::LResult Page(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) {
  return PageProc(kPage, h, m, w, l);
}

}  // namespace

// Clears slot and validity together, so the readouts show the plain title until a new pick.
void ResetBoxCurveSelections() {
  for (BoxCurveSelection& s : BoxCurveSelections) s = {};
}

// clang-format off
plat::LResult BoxCurveProcSysSPL(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) { return Page<0>(h, m, w, l); }
plat::LResult BoxCurveProcSysPhase(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) { return Page<1>(h, m, w, l); }
plat::LResult BoxCurveProcGrDel(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) { return Page<2>(h, m, w, l); }
plat::LResult BoxCurveProcZin(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) { return Page<3>(h, m, w, l); }
plat::LResult BoxCurveProcZinPhase(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) { return Page<4>(h, m, w, l); }
plat::LResult BoxCurveProcConeExc(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) { return Page<5>(h, m, w, l); }
plat::LResult BoxCurveProcConeVel(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) { return Page<6>(h, m, w, l); }
plat::LResult BoxCurveProcPowerDemand(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) { return Page<7>(h, m, w, l); }
plat::LResult BoxCurveProcBackEMF(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) { return Page<8>(h, m, w, l); }
plat::LResult BoxCurveProcFrontVentAirExc(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) { return Page<9>(h, m, w, l); }
plat::LResult BoxCurveProcFrontVentAirVel(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) { return Page<10>(h, m, w, l); }
plat::LResult BoxCurveProcFrontVentSPL(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) { return Page<11>(h, m, w, l); }
plat::LResult BoxCurveProcFrontBoxPress(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) { return Page<12>(h, m, w, l); }
plat::LResult BoxCurveProcDriverSPL(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) { return Page<13>(h, m, w, l); }
plat::LResult BoxCurveProcDriverPhase(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) { return Page<14>(h, m, w, l); }
plat::LResult BoxCurveProcVentPhase(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) { return Page<15>(h, m, w, l); }
plat::LResult BoxCurveProcRearVentAirExc(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) { return Page<16>(h, m, w, l); }
plat::LResult BoxCurveProcRearVentAirVel(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) { return Page<17>(h, m, w, l); }
plat::LResult BoxCurveProcRearVentSPL(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) { return Page<18>(h, m, w, l); }
plat::LResult BoxCurveProcRearBoxPress(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) { return Page<19>(h, m, w, l); }
plat::LResult BoxCurveProcEQ(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) { return Page<20>(h, m, w, l); }
// Index 21 is past the end of BoxCurveSelections, so this page must stay on the branches of
// PageProc that use no pick.
plat::LResult BoxCurveProcCompare(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) { return Page<21>(h, m, w, l); }
// clang-format on

const plat::WndProc kBoxCurvePageProcs[22] = {
    BoxCurveProcSysSPL,          BoxCurveProcSysPhase,        BoxCurveProcGrDel,
    BoxCurveProcZin,             BoxCurveProcZinPhase,        BoxCurveProcConeExc,
    BoxCurveProcConeVel,         BoxCurveProcPowerDemand,     BoxCurveProcBackEMF,
    BoxCurveProcFrontVentAirExc, BoxCurveProcFrontVentAirVel, BoxCurveProcFrontVentSPL,
    BoxCurveProcFrontBoxPress,   BoxCurveProcDriverSPL,       BoxCurveProcDriverPhase,
    BoxCurveProcVentPhase,       BoxCurveProcRearVentAirExc,  BoxCurveProcRearVentAirVel,
    BoxCurveProcRearVentSPL,     BoxCurveProcRearBoxPress,    BoxCurveProcEQ,
    BoxCurveProcCompare};

}  // namespace kv
