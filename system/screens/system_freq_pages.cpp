// The system frequency pages' shared messages, read-outs and curve copies.
#include "system/screens/system_freq_pages.h"

#include <cmath>

#include "crossover/plots/cad_plot_pages.h"
#include "crossover/plots/cad_scales.h"
#include "crossover/solver/cad_plot_settings.h"
#include "shell/child_window_rules.h"
#include "system/solver/system_history.h"
#include "system/screens/system_plot_painter.h"
#include "system/screens/system_plot_state.h"

namespace kv {
namespace {

// A page that copies from its ring: the ring, the copy code and the quantity it maps by.
struct CopyRule {
  int32_t ring;
  int32_t code;
  CadQuantity quantity;
};

// Returns false, with *rule left unwritten, for a kind that has no single ring to copy from, such
// as Overlap. The two phase pages share one quantity, and so one axis mapping, but differ in ring
// and copy code.
bool CopyRuleOf(int32_t kind, CopyRule* rule) {
  switch (kind) {
    case kPageSpl:
      *rule = {kRingSpl, kCompareSpl, CadQuantity::Spl};
      return true;
    case kPagePhase:
      *rule = {kRingPhase, kComparePhase, CadQuantity::Phase};
      return true;
    case kPageZin:
      *rule = {kRingImpedance, kCompareImpedance, CadQuantity::Impedance};
      return true;
    case kPageZinPhase:
      *rule = {kRingImpedancePhase, kCompareImpedancePhase, CadQuantity::Phase};
      return true;
    case kPageGroupDelay:
      *rule = {kRingGroupDelay, kCompareGroupDelay, CadQuantity::GroupDelay};
      return true;
    case kPagePpdr:
      *rule = {kRingPpdr, kComparePpdr, CadQuantity::Ppdr};
      return true;
    default:
      return false;
  }
}

// The slot is looked up again at each call, so a read-out follows the newest record after a solve
// without any cached pointer.
const float* Latest(int32_t ring) {
  return SystemCurve(LatestCurveSlot(SystemHistory(), ring));
}
double At(int32_t ring, int32_t n) {
  return double(Latest(ring)[n]);
}
// The SPL value as its curve stands on the level axis: + 90 unless the record is relative.
double ShownSpl(const float* r, int32_t n) {
  // A stored -3.5 reads 86.5 dB in an absolute mode and stays -3.5 in a relative one. The record's
  // own mode word decides, so a later change of the plot mode does not shift an older curve.
  return double(SplIsRelative(SystemRecordPlotMode(r)) ? r[n] : r[n] + 90.0f);
}

// Turns the click into a grid index, then walks the ring in storage order and copies the first
// visible curve that passes near the pointer at that index. Where curves cross, the lowest slot
// wins, which need not be the newest one.
void HitAndCopy(int32_t kind, plat::Hwnd page, plat::Point p) {
  const CadPlotArea a = SystemPageArea();
  const int32_t n = CadPlotIndexAt(p.x, p.y, a);
  if (n < 0) {
    SetSystemPlotTitle(kSystemFrequencyTitle);
    return;
  }
  CopyRule rule;
  if (!CopyRuleOf(kind, &rule)) return;
  const CadScaleValues s = SystemScaleValues();
  const CurveHistory& h = SystemHistory();
  for (int32_t j = 0; j < kCadRingSize; j++) {
    const int32_t slot = kSystemRingBase[rule.ring] + j;
    const float* r = SystemCurve(slot);
    if (r[kCurveValidWord] != 1.0f) continue;  // only a drawn curve can be clicked
    // The same mode places the curve for the hit test and for the highlight, so the highlight
    // falls on the curve that was clicked.
    const int32_t mode = SystemRecordPlotMode(r);
    const float exact = CadCurveRowExact(rule.quantity, r[n], mode, s, a);
    // Converting a NaN, an infinity or a value beyond the int32_t range to an integer is undefined
    // in C++. The limit of 1e9 stays well below 2147483647, so the cast that follows is defined.
    if (!std::isfinite(exact) || std::fabs(exact) > 1e9f) continue;
    const int32_t yj = static_cast<int32_t>(exact);
    // Both comparisons are strict: a click at row 100 accepts curve rows 98 to 102. The curve row
    // was truncated, so 102.9 still counts as 102.
    if (!(p.y - 3 < yj && yj < p.y + 3)) continue;
    std::string legend;
    // A PPDR curve depends on the reference resistance, so its legend records that value. The
    // other rings take the legend with the same index j, and a null table or entry leaves the
    // legend empty.
    if (rule.ring == kRingPpdr)
      legend = FormatText("Res = %.2f ohm", double(CadReferenceResistance));
    else if (SystemComponentValueLegends != nullptr && SystemComponentValueLegends[j] != nullptr)
      legend = SystemComponentValueLegends[j];
    const int32_t c = CopyCurveToCompare(h, slot, rule.code, legend.c_str());
    // The highlight is drawn straight onto the page, outside a paint message, so it lasts only
    // until the next repaint, which the left button up asks for.
    if (plat::Dc* dc = plat::GetDc(page)) {
      DrawHighlightedCurve(*dc, CompareCurve(h, c), rule.quantity, mode, s, a);
      plat::ReleaseDc(page, dc);
    }
    // Curves are numbered from 1 for the user. c is the compare slot just filled, so slot 0 leaves
    // kCompareSlots - 1 free and the last slot reports 0.
    SetSystemPlotTitle(FormatText("%s  Copied Curve %d, %d Buffer(s) Left", kSystemFrequencyTitle,
                                  j + 1, kCompareSlots - 1 - c));
    return;
  }
}

plat::LResult PageProc(int32_t kind, plat::Hwnd page, plat::Message message, plat::WParam wParam,
                       plat::LParam lParam) {
  plat::LResult result = 0;
  // The shared messages go first. Pointer moves and left button down are not among them, so they
  // always reach the code below.
  if (HandleSystemPageMessage(kind, page, message, wParam, lParam, &result)) return result;
  if (message == plat::Msg::MouseMove) {
    const plat::Point p = PointerOf(lParam);
    const int32_t n = CadPlotIndexAt(p.x, p.y, SystemPageArea());
    SetSystemPlotTitle(n < 0 ? std::string(kSystemFrequencyTitle) : SystemPageReadout(kind, n));
    return 0;
  }
  if (message == plat::Msg::LButtonDown && kind != kPageOverlap) {
    HitAndCopy(kind, page, PointerOf(lParam));
    return 0;
  }
  return 0;
}

}  // namespace

// Reads the latest records without checking n or the visible flag, so the caller must rule out a
// negative index first, as PageProc does.
std::string SystemPageReadout(int32_t kind, int32_t n) {
  const double f = FrequencyGrid[n];
  const char* t = kSystemFrequencyTitle;
  switch (kind) {
    case kPageSpl:
      return FormatText("%s  Ampl = %.2f dB, Freq = %.1f Hz", t, ShownSpl(Latest(kRingSpl), n), f);
    case kPagePhase:
      return FormatText("%s  Phase = %.2f deg, Freq = %.1f Hz", t, At(kRingPhase, n), f);
    case kPageZin:
      return FormatText("%s  Imped = %.2f ohm, Freq = %.1f Hz", t, At(kRingImpedance, n), f);
    case kPageZinPhase:
      return FormatText("%s  Phase = %.2f deg, Freq = %.1f Hz", t, At(kRingImpedancePhase, n), f);
    case kPageGroupDelay:
      return FormatText("%s  Gr Del = %.2f msec, Freq = %.1f Hz", t, At(kRingGroupDelay, n), f);
    case kPageOverlap:
      return FormatText("%s  SPL=%.2f, Ph=%.2f, Zin=%.2f, Ph=%.2f, GD=%.2f, Freq=%.1f Hz", t,
                        ShownSpl(Latest(kRingSpl), n), At(kRingPhase, n), At(kRingImpedance, n),
                        At(kRingImpedancePhase, n), At(kRingGroupDelay, n), f);
    case kPagePpdr:
      // The stored PPDR is in plot units, and kPpdrPerUnit turns it back into the shown value.
      // Impedance and phase come from their own rings at the same index.
      return FormatText("%s  Imped = %.2f ohm, Phase = %.2f deg, PPDR = %.2f, Freq = %.2f Hz", t,
                        At(kRingImpedance, n), At(kRingImpedancePhase, n),
                        At(kRingPpdr, n) * double(kPpdrPerUnit), f);
    default:
      return t;
  }
}

// *result is written only when the function returns true, so a caller must not use it after false.
bool HandleSystemPageMessage(int32_t kind, plat::Hwnd page, plat::Message message,
                             plat::WParam wParam, plat::LParam, plat::LResult* result) {
  switch (message) {
    case plat::Msg::Paint: {
      if (plat::Dc* dc = plat::BeginPaint(page)) {
        dc->FillRect(plat::GetClientRect(page), plat::SolidBrush(kSystemPageBackground));
        PaintSystemPlotFrame(*dc, kind);
      }
      plat::EndPaint(page);
      *result = 0;
      return true;
    }
    case plat::Msg::EraseBackground: {
      // For this message wParam carries the device context. The result 1 tells Windows that the
      // background is done, so it does not erase it again.
      if (auto* dc = reinterpret_cast<plat::Dc*>(wParam))
        dc->FillRect(plat::GetClientRect(page), plat::SolidBrush(kSystemPageBackground));
      *result = 1;
      return true;
    }
    case plat::Msg::LButtonUp:
      // The Overlap page copies no curve and so draws no highlight that a repaint would have to
      // remove.
      if (kind == kPageOverlap) return false;
      InvalidateSystemPlotWindow(page);
      *result = 0;
      return true;
    case plat::Msg::RButtonDown:
      RunCadScales(page);
      InvalidateSystemPlotWindow(page);
      *result = 1;
      return true;
    default:
      return false;
  }
}

// A window procedure has no parameter for the page kind, so each tab has its own procedure that
// passes its constant to PageProc.
plat::LResult SystemSplTabProc(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) {
  return PageProc(kPageSpl, h, m, w, l);
}
plat::LResult SystemPhaseTabProc(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) {
  return PageProc(kPagePhase, h, m, w, l);
}
plat::LResult SystemZinTabProc(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) {
  return PageProc(kPageZin, h, m, w, l);
}
plat::LResult SystemZinPhaseTabProc(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) {
  return PageProc(kPageZinPhase, h, m, w, l);
}
plat::LResult SystemGroupDelayTabProc(plat::Hwnd h, plat::Message m, plat::WParam w,
                                      plat::LParam l) {
  return PageProc(kPageGroupDelay, h, m, w, l);
}
plat::LResult SystemOverlapTabProc(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) {
  return PageProc(kPageOverlap, h, m, w, l);
}
plat::LResult SystemPpdrTabProc(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) {
  return PageProc(kPagePpdr, h, m, w, l);
}

}  // namespace kv
