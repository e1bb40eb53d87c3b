// TabCadComparePage and CadOverlapCurvesControlProc. The read-out and the hit test go through
// every compare slot whatever its visible flag, so a cleared curve still reads out and can
// still be erased.
#include "crossover/plots/cad_compare_page.h"

#include <cmath>

#include "crossover/plots/cad_plot_pages.h"
#include "crossover/plots/cad_plot_painter.h"
#include "crossover/plots/cad_scales.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/msgbox.h"
#include "resources/dialog_cad_plots.h"
#include "shell/child_window_rules.h"
#include "shell/kept_edit_texts.h"
#include "shell/program_messages.h"
#include "shell/window_handles.h"

namespace kv {
namespace {

// Lets the user read, erase, hide and rename the curves held in the compare slots. The page
// procedure turns a pointer position into a grid index, which feeds either the title read-out or
// the hit test that offers to erase a curve. A right click opens the label dialog, whose procedure
// works on the same curve history. That history is the shared state: visible flags and erasures
// are written straight into it, and the windows are then invalidated so that they redraw from it.
constexpr const char* kEraseQuestion = "Do You Wish To Erase This Curve ?";

// The mode is kept as a float word inside the curve record, so each copy is placed by the mode
// stored with it, not by the current one.
int32_t RecordMode(const float* r) {
  return static_cast<int32_t>(r[kCurvePlotModeWord]);
}

void Erase(plat::Hwnd page, plat::Point p) {
  const CadPlotArea a = CadPageArea();
  const int32_t n = CadPlotIndexAt(p.x, p.y, a);
  if (n < 0) {
    SetCadPlotTitle(kCadFrequencyTitle);
    return;
  }
  // A hit repaints even when the answer was No, because the highlight drawn on the page has to be
  // wiped.
  if (PickAndEraseCompareCurve(CadHistory(), page, n, p.y, CurrentCadScaleValues(), a,
                               RecordMode) >= 0)
    InvalidateCadPlotWindow(page);
}

// Unlike the erasing of a single curve, no question is asked here.
void Clear(plat::Hwnd page) {
  ClearCompareStore();
  InvalidateCadPlotWindow(page);
}

void RunLabelDialog(plat::Hwnd page) {
  plat::DialogBox(CadOverlapCurvesControlTemplate(), page, CadOverlapCurvesControlProc);
  InvalidateCadPlotWindow(page);
}

}  // namespace

std::string CompareReadoutPiece(int32_t kind, float v, bool relativeSpl) {
  switch (kind) {
    case kCompareSpl:
      return FormatText("SPL=%.1f  ", double(relativeSpl ? v : v + 90.0f));
    // Stored levels are relative to 90 dB: -3.5 reads as 86.5, or stays -3.5 in a relative mode.
    case kComparePhase:
      return FormatText("Ph=%.1f  ", double(v));
    case kCompareImpedance:
      return FormatText("Zin=%.1f  ", double(v));
    case kCompareImpedancePhase:
      return FormatText("ZinPh=%.1f  ", double(v));
    case kCompareGroupDelay:
      return FormatText("GD=%.2f  ", double(v));
    case kComparePpdr:
      // A stored 40 reads as 2.00 with the factor of 0.05.
      return FormatText("PPDR=%.2f  ", double(v * kPpdrPerUnit));
    default:
      return "  ";
  }
}

// Requires n to be a valid grid index, as r[n] is read without a check; Erase returns early on a
// negative one. Slots are tried in ascending order and the search ends at the first hit, so where
// curves cross, the lowest slot is the one offered.
int32_t PickAndEraseCompareCurve(const CurveHistory& h, plat::Hwnd page, int32_t n, int32_t y,
                                 const CadScaleValues& s, const CadPlotArea& a,
                                 int32_t (*plotMode)(const float*)) {
  for (int32_t j = 0; j < kCompareSlots; j++) {
    const float* r = CompareCurve(h, j);
    const int32_t kind = CompareKindOf(r);
    if (kind == kCompareEmpty) continue;
    const CadQuantity quantity = CompareKindQuantity(kind);
    const int32_t mode = plotMode(r);
    const float row = CadCurveRowExact(quantity, r[n], mode, s, a);
    // Both bounds are strict: a click at row 100 accepts rows between 97 and 103 but not 97
    // itself. Written as a negated test, it also treats a NaN row as a miss.
    if (!(float(y) - 3.0f < row && row < float(y) + 3.0f)) continue;
    // The highlight comes before the question so the user sees which curve is meant. Without a
    // device context the question is still asked.
    if (plat::Dc* dc = plat::GetDc(page)) {
      DrawHighlightedCurve(*dc, r, quantity, mode, s, a);
      plat::ReleaseDc(page, dc);
    }
    const int32_t answer =
        ShowProgramMessage(page, kEraseQuestion, plat::MbIcon::Question, plat::MbButtons::YesNo);
    if (answer == plat::kAnswerYes) EraseCompareCurve(h, j);
    // Returned for either answer, so a caller can tell a refusal to erase from a click that met no
    // curve.
    return j;
  }
  return -1;
}

std::string CompareReadout(int32_t n) {
  std::string text = std::string(kCadFrequencyTitle) + "  ";
  // Outside the grid only the title and its blanks are returned, which also guards the array reads
  // below.
  if (n < 0 || n >= kGridPoints) return text;
  for (int32_t j = 0; j < kCompareSlots; j++) {
    const float* r = CompareCurve(j);
    // Empty slots are not skipped; they add two blanks. The current plot mode decides for all
    // slots whether 90 is added.
    text += CompareReadoutPiece(CompareKindOf(r), r[n], SplIsRelative(ResponsePlotMode));
  }
  text += FormatText("Freq=%.1f Hz", double(FrequencyGrid[n]));
  return text;
}

plat::LResult TabCadComparePage(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                                plat::LParam lParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      plat::CreateControl(page, plat::ControlKind::Button, kCompareClearButton, "Clear",
                          plat::Rect{60, 1, 100, 17});
      return 0;
    case plat::Msg::Command:
      if (int32_t(plat::LowWord(wParam)) == kCompareClearButton) Clear(page);
      return 0;
    case plat::Msg::MouseMove: {
      const plat::Point p = PointerOf(lParam);
      const int32_t n = CadPlotIndexAt(p.x, p.y, CadPageArea());
      SetCadPlotTitle(n < 0 ? std::string(kCadFrequencyTitle) + "  " : CompareReadout(n));
      return 0;
    }
    case plat::Msg::LButtonDown:
      Erase(page, PointerOf(lParam));
      return 0;
    case plat::Msg::RButtonDown:
      RunLabelDialog(page);
      return 1;
    default: {
      // The shared handler's result is passed on only when it reports the message as handled;
      // otherwise the page returns 0.
      plat::LResult result = 0;
      if (HandleCommonPageMessage(kPageCompare, page, message, wParam, lParam, &result))
        return result;
      return 0;
    }
  }
}

namespace {

// The label edit of compare slot `j`: its text goes whole into the slot's name, or not at all.
FieldTextEdit CompareLabelEdit(const CurveHistory& h, int32_t j) {
  // The control id is the base plus the slot number, which lets the Command branch get back from
  // an id to its slot.
  return {kCompareLabelEditBase + j, "Label", h.compare_name(j), kCompareLabelBytes};
}

}  // namespace

// Although h is const, the curve words reached through it are writable, so a ticked box changes
// the store at once and there is nothing to cancel. The window number also indexes TabHostPage, so
// it must be valid for both lookups.
plat::LResult CompareCurvesControl(const CurveHistory& h, int32_t window, plat::Hwnd dialog,
                                   plat::Message message, plat::WParam wParam, plat::LParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      for (int32_t j = 0; j < kCompareSlots; j++) {
        plat::CheckDlgButton(dialog, kCompareShowBoxBase + j,
                             CompareCurve(h, j)[kCurveValidWord] == 1.0f);
        // The edit's echo is no key: the label keeps its bytes.
        PutBackEditText(dialog, kCompareLabelEditBase + j,
                        std::string(FieldText(h.compare_name(j), kCompareLabelBytes)));
        KeepFieldText(dialog, CompareLabelEdit(h, j));
      }
      return 1;
    case plat::Msg::EraseBackground: {
      auto* dc = reinterpret_cast<plat::Dc*>(wParam);
      if (dc == nullptr) return 1;
      dc->FillRect(plat::GetClientRect(dialog), plat::SolidBrush(plat::Rgb(240, 240, 240)));
      for (int32_t j = 0; j < kCompareSlots; j++) {
        // Each slot gets a sample line in its curve's own pen, 19 pixels apart: slot 0 at y 25,
        // slot 2 at y 63. The previous pen is selected again before the next slot.
        const plat::Pen old = dc->SelectPen(CurveRecordPen(CompareCurve(h, j)));
        dc->MoveTo(2, 25 + 19 * j);
        dc->LineTo(30, 25 + 19 * j);
        dc->SelectPen(old);
      }
      return 1;
    }
    case plat::Msg::Command: {
      const int32_t id = int32_t(plat::LowWord(wParam));
      if (id >= kCompareShowBoxBase && id < kCompareShowBoxBase + kCompareSlots) {
        float& flag = CompareCurve(h, id - kCompareShowBoxBase)[kCurveValidWord];
        // Any value other than 1 counts as hidden and becomes 1. The box is then set from the
        // flag, so the two cannot drift apart.
        flag = flag == 1.0f ? 0.0f : 1.0f;
        plat::CheckDlgButton(dialog, id, flag == 1.0f);
        // The plot window and its tab page are separate windows, and either may be absent, so each
        // is tested before it is invalidated.
        if (plat::Hwnd host = WindowHandle(window))
          if (plat::IsWindow(host)) plat::InvalidateWindow(host, true);
        if (plat::Hwnd page = TabHostPage[window])
          if (plat::IsWindow(page)) plat::InvalidateWindow(page, true);
      } else if (id >= kCompareLabelEditBase && id < kCompareLabelEditBase + kCompareSlots) {
        plat::EnableDlgItem(dialog, id, true);
        const FieldTextEdit edit = CompareLabelEdit(h, id - kCompareLabelEditBase);
        // Leaving the edit judges the text as a whole; other notifications are passed on with
        // their code.
        if (plat::HighWord(wParam) == plat::Notification::KillFocus)
          RefuseFieldText(dialog, edit);
        else
          TakeFieldText(dialog, edit, plat::HighWord(wParam));
      }
      return 1;
    }
    case plat::Msg::Close:
      // A label longer than its field is refused before the dialog closes on it.
      for (int32_t j = 0; j < kCompareSlots; j++)
        if (RefuseFieldText(dialog, CompareLabelEdit(h, j))) return 0;
      // Reached only when no label was refused; the first refusal returns early and keeps the
      // dialog open.
      plat::EndDialog(dialog, 0);
      return 0;
    case plat::Msg::RButtonDown:
      RunCadScales(dialog);
      return 1;
    default:
      return 0;
  }
}

// Binds the general control to the crossover history and its plot window, the same history the
// page's hit test uses.
plat::LResult CadOverlapCurvesControlProc(plat::Hwnd dialog, plat::Message message,
                                          plat::WParam wParam, plat::LParam lParam) {
  return CompareCurvesControl(CadHistory(), kWinCadFrequencyDomain, dialog, message, wParam,
                              lParam);
}

}  // namespace kv
