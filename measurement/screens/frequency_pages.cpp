/*
 * Runs the plot pages of the frequency-domain window: it paints them, shows the values under the
 * pointer in the host's title, and lets a click copy a curve for comparison. The tab procedures
 * hand their messages to PlotPage, where HandleCommon takes painting and button release first.
 * Curves live in numbered slots, and copies go in level and phase pairs into the copy buffers,
 * counted by CopiedCurveCount. The compare page reads those pairs back to highlight or erase them,
 * and its dialog edits their shown flags and labels. All of this shares CurveSlot,
 * CopiedCurveCount and ComparisonLabels.
 */
#include "measurement/screens/frequency_pages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "crossover/plots/cad_plot_pages.h"
#include "crossover/plots/cad_scales.h"
#include "records/record_text.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/screens/frequency_plot_mapping.h"
#include "measurement/screens/frequency_plot_painter.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_mls_plots.h"
#include "shell/child_window_rules.h"
#include "shell/kept_edit_texts.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

constexpr plat::Colour kPageBackground = plat::Rgb(158, 194, 216);
// Twenty buffers hold ten pairs: pair p has its level curve in buffer 2p and its phase curve in 2p
// + 1. Copying, erasing and the compare page's hit test all rely on this layout.
constexpr int32_t kCopyBuffers = 20;
constexpr int32_t kLabelBytes = 128;
// The kind is stored as a float in word 757 of a copy. Level buffers carry 1 or 3 and phase
// buffers 2 or 4, and the compare page picks its scale from it.
constexpr int32_t kKindSpl = 1, kKindPhase = 2, kKindZin = 3, kKindZinPhase = 4;

// Gives null once the window is gone as well as before it exists, so callers need a single test.
plat::Hwnd Host() {
  plat::Hwnd w = WindowHandle(kWinMlsFrequencyDomain);
  return w != nullptr && plat::IsWindow(w) ? w : nullptr;
}

void SetTitle(const std::string& text) {
  if (plat::Hwnd w = Host()) plat::SetWindowText(w, text);
}

std::string IdleTitle() {
  // The array is zero-filled and one byte longer than the 128 copied, so the text ends properly
  // even when the stored path fills its whole field.
  char path[129] = "";
  if (PreferencesRecordPtr != nullptr) std::memcpy(path, PreferencesRecordPtr->mlsTargetFilePath, 128);
  return FormatText("%s  %s", kMlsFrequencyTitle, path);
}

// Both windows are invalidated, each only if it still exists; page may be null.
void InvalidateHost(plat::Hwnd page) {
  if (plat::Hwnd w = Host()) plat::InvalidateWindow(w, true);
  if (page != nullptr && plat::IsWindow(page)) plat::InvalidateWindow(page, true);
}

// A missing slot reads as 0, so a readout still gets a number to print.
float Value(int32_t slot, int32_t j) {
  const float* r = CurveSlot(slot);
  return r != nullptr ? r[j] : 0.0f;
}

double F(int32_t j) {
  return FrequencyGrid[j];
}

// The pointer's point, or -1 outside the plot.
int32_t PointOf(int32_t x, int32_t y) {
  const MlsPlotSize s = MlsFrequencyPlotSize();
  return MlsPointAt(x, y, s.width, s.height);
}

plat::Point PointerOf(plat::LParam lParam) {
  return {int32_t(plat::LowWord(uintptr_t(lParam))), int32_t(plat::HighWord(uintptr_t(lParam)))};
}

// A hit means that the curve's row at grid point j lies close enough to y under the given scale.
// The im curve matters for the kinds that combine a pair; plain curves pass null.
bool Hit(const float* values, const float* im, MlsValueKind kind, MlsScale scale, int32_t j,
         int32_t y) {
  if (values == nullptr) return false;
  const MlsPlotSize s = MlsFrequencyPlotSize();
  return MlsRowHit(scale, MlsCurveValue(values, im, kind, j), CurrentMlsPlotScales(), s.height, y);
}
// With needShown the slot's shown word must be exactly 1. The compare page passes false, so there
// a copy is tested whatever its shown word says.
bool HitSlot(int32_t slot, MlsScale scale, int32_t j, int32_t y, bool needShown = true) {
  const float* r = CurveSlot(slot);
  if (r == nullptr || (needShown && r[kShownWord] != 1.0f)) return false;
  return Hit(r, nullptr, MlsValueKind::Plain, scale, j, y);
}

// Draws over the page directly, outside Paint, so the thick curve lasts only until the next
// repaint. HandleCommon asks for that repaint when the left button is released.
void Highlight(plat::Hwnd page, const float* values, const float* im, MlsValueKind kind,
               MlsScale scale) {
  if (values == nullptr) return;
  if (plat::Dc* dc = plat::GetDc(page)) {
    DrawMlsCurve(*dc, values, im, kind, scale, CurrentMlsPlotScales(), MlsFrequencyPlotSize(),
                 plat::SolidPen(2, plat::Rgb(255, 0, 255)));
    plat::ReleaseDc(page, dc);
  }
}
void HighlightSlot(plat::Hwnd page, int32_t slot, MlsScale scale) {
  Highlight(page, CurveSlot(slot), nullptr, MlsValueKind::Plain, scale);
}

float* CopyBuffer(int32_t k) {
  return CurveSlot(kCopyBufferFirst + k);
}

// Words 0..757 of `from` (zeros for null) into the next buffer, with `kind`.
void CopyOne(const float* from, float kind) {
  // The count doubles as the index of the next free buffer. If that slot has no storage, nothing
  // is copied and the count stays as it was.
  float* to = CopyBuffer(CopiedCurveCount);
  if (to == nullptr) return;
  if (from != nullptr)
    std::copy_n(from, 758, to);
  else
    std::fill_n(to, 758, 0.0f);
  // Must follow the copy, which also brings over word 757 of the source and would otherwise
  // replace the kind.
  to[757] = kind;
  ++CopiedCurveCount;
}

// True up to a count of 18, which leaves buffers 18 and 19 for one last pair.
bool TwoBuffersFree() {
  return CopiedCurveCount <= kCopyBuffers - 2;
}

// Always asks for two buffers so that the pairing holds. A negative phaseSlot means there is no
// phase curve, and the second buffer is filled with zeros.
void CopyPair(int32_t levelSlot, int32_t levelKind, int32_t phaseSlot, int32_t phaseKind) {
  CopyOne(CurveSlot(levelSlot), float(levelKind));
  CopyOne(phaseSlot >= 0 ? CurveSlot(phaseSlot) : nullptr, float(phaseKind));
}

// Call it after the copy, because it reads the updated count: the first pair copied into empty
// buffers reports 18 left.
void CopyTitle(int32_t number) {
  SetTitle(FormatText("%s  Copied Curve %d, %d Buffer(s) Left", kMlsFrequencyTitle, number,
                      kCopyBuffers - CopiedCurveCount));
}

// A copying page's click inside the plot with room for a copy.
void ClickCopy(int32_t page, plat::Hwnd w, int32_t j, int32_t y) {
  switch (page) {
    case kMlsPageSplPhaseGd: {
      // Slots 0 to 9 hold levels with their phases ten slots higher, and the first curve hit wins.
      // The break leaves this loop only, so the same click goes on to test slots 50 to 59.
      for (int32_t s = 0; s < 10; ++s)
        if (HitSlot(s, MlsScale::Spl, j, y)) {
          CopyPair(s, kKindSpl, 10 + s, kKindPhase);
          MlsSelectedCurve[page] = s;
          HighlightSlot(w, s, MlsScale::Spl);
          CopyTitle(s + 1);
          break;
        }
      for (int32_t h = 0; h < 10; ++h)
        if (HitSlot(50 + h, MlsScale::Spl, j, y)) {
          // The caller made sure of room for one pair, but the loop above may have used it. With a
          // count of 18 on entry and a hit there, the count is now 20 and a second copy would run
          // past the last buffer.
          if (TwoBuffersFree()) {
            CopyPair(50 + h, kKindSpl, 60 + h, kKindPhase);
            MlsSelectedCurve[page] = h;
            HighlightSlot(w, 50 + h, MlsScale::Spl);
            CopyTitle(h + 1);
          }
          break;
        }
      break;
    }
    case kMlsPageZinPhase:
      for (int32_t s = 0; s < 10; ++s)
        if (HitSlot(30 + s, MlsScale::Impedance, j, y)) {
          CopyPair(30 + s, kKindZin, 40 + s, kKindZinPhase);
          HighlightSlot(w, 30 + s, MlsScale::Impedance);
          CopyTitle(s + 1);
          break;
        }
      break;
    case kMlsPageMikePreamp:
      // The two level curves are in slots 25 and 27, each followed directly by its phase, so the
      // selection kept for the readout is 0 or 2 and the title says 1 or 3.
      for (int32_t s : {0, 2})
        if (HitSlot(25 + s, MlsScale::Spl, j, y)) {
          CopyPair(25 + s, kKindSpl, 26 + s, kKindPhase);
          MlsSelectedCurve[page] = s;
          HighlightSlot(w, 25 + s, MlsScale::Spl);
          CopyTitle(s + 1);
          break;
        }
      break;
    case kMlsPageRlc:
      if (HitSlot(102, MlsScale::Impedance, j, y)) {
        // This curve has no phase slot; -1 gives it a zero-filled partner so that the next copy
        // still starts on an even buffer.
        CopyPair(102, kKindZin, -1, kKindZinPhase);
        HighlightSlot(w, 102, MlsScale::Impedance);
        CopyTitle(1);
      }
      break;
    case kMlsPagePostProcessing: {
      if (ProcessBuffers == nullptr) break;
      const MlsPlotSize size = MlsFrequencyPlotSize();
      // Each process pair holds a real and an imaginary part, in buffers 2b and 2b + 1, so the
      // level must be worked out before it can be compared with the pointer.
      for (int32_t b = 0; b < 6; ++b) {
        const float* re = ProcessBuffers[2 * b];
        const float* im = ProcessBuffers[2 * b + 1];
        const double level = MlsCurveValue(re, im, MlsValueKind::LevelOfPair, j);
        const double row = MlsRowExact(MlsScale::Spl, level, CurrentMlsPlotScales(), size.height);
        // Accepts rows less than 3 pixels from the pointer: for y = 100, between 97 and 103 with
        // both ends left out. Written as a negated test, it also skips a row that is not a number.
        if (!(row > y - 3 && row < y + 3)) continue;
        float* to = CopyBuffer(CopiedCurveCount);
        float* toPhase = CopyBuffer(CopiedCurveCount + 1);
        // The copies store the finished level and phase instead of the real and imaginary parts,
        // because the compare page treats its buffers as plain curves.
        for (int32_t i = 0; i < kGridCount; ++i) {
          to[i] = float(MlsCurveValue(re, im, MlsValueKind::LevelOfPair, i));
          toPhase[i] = float(MlsCurveValue(re, im, MlsValueKind::PhaseOfPair, i));
        }
        // The eight words after the curve values go along too, among them those from 751 on that
        // the overlap dialog hands to MlsRecordPen. The shown flag and the kind are set afterwards
        // so that they win over the copied words.
        std::copy(re + 750, re + 758, to + 750);
        std::copy(im + 750, im + 758, toPhase + 750);
        to[kShownWord] = toPhase[kShownWord] = 1.0f;
        to[757] = float(kKindSpl);
        toPhase[757] = float(kKindPhase);
        CopiedCurveCount += 2;
        Highlight(w, to, nullptr, MlsValueKind::Plain, MlsScale::Spl);
        CopyTitle(b + 1);
        break;
      }
      break;
    }
    default:
      break;
  }
}

void OnClick(int32_t page, plat::Hwnd w, plat::LParam lParam) {
  const plat::Point p = PointerOf(lParam);
  const int32_t j = PointOf(p.x, p.y);
  // Step curves are only highlighted and named in the title; this page never fills a copy buffer.
  if (page == kMlsPageStep) {
    if (j < 0 || CopiedCurveCount >= kCopyBuffers - 1) {
      SetTitle(IdleTitle());
      return;
    }
    for (int32_t slot = 70; slot < 80; ++slot)
      if (HitSlot(slot, MlsScale::Step, j, p.y)) {
        HighlightSlot(w, slot, MlsScale::Step);
        SetTitle(FormatText("%s  Selected Curve %d", kMlsFrequencyTitle, slot - 70 + 1));
        break;
      }
    return;
  }
  // A copy needs two buffers, so a count of 19 or 20 refuses the click while 18 still allows it.
  // Outside the plot or without room, the click just restores the idle title.
  if (j < 0 || CopiedCurveCount >= kCopyBuffers - 1) {
    SetTitle(IdleTitle());
    return;
  }
  ClickCopy(page, w, j, p.y);
}

// Returns true when the message is dealt with and *result is set. For other messages it leaves
// *result alone and the caller goes on with its own switch.
bool HandleCommon(int32_t page, plat::Hwnd w, plat::Message m, plat::WParam wParam,
                  plat::LResult* result) {
  switch (m) {
    case plat::Msg::Paint:
      if (plat::Dc* dc = plat::BeginPaint(w)) {
        dc->FillRect(plat::GetClientRect(w), plat::SolidBrush(kPageBackground));
        PaintFrequencyDomainPlot(*dc, page);
      }
      plat::EndPaint(w);
      *result = 0;
      return true;
    case plat::Msg::EraseBackground:
      // Returning 1 tells the system that the background is already painted.
      if (auto* dc = reinterpret_cast<plat::Dc*>(wParam))
        dc->FillRect(plat::GetClientRect(w), plat::SolidBrush(kPageBackground));
      *result = 1;
      return true;
    case plat::Msg::LButtonUp:
      InvalidateHost(w);
      *result = 0;
      return true;
    default:
      return false;
  }
}

plat::LResult PlotPage(int32_t page, plat::Hwnd w, plat::Message m, plat::WParam wParam,
                       plat::LParam lParam) {
  plat::LResult result = 0;
  if (HandleCommon(page, w, m, wParam, &result)) return result;
  switch (m) {
    case plat::Msg::MouseMove: {
      const plat::Point p = PointerOf(lParam);
      const std::string text = MlsReadoutText(page, p.x, p.y);
      // An empty text means the page has nothing to report, and the title keeps what it last
      // showed.
      if (!text.empty()) SetTitle(text);
      return 0;
    }
    case plat::Msg::LButtonDown:
      OnClick(page, w, lParam);
      return 0;
    case plat::Msg::RButtonDown:
      RunCadScales(w);
      InvalidateHost(w);
      return 1;
    default:
      return 0;
  }
}

// Hides each copy and blanks its label, but leaves the curve values in place. With the count back
// at 0 the next copy starts again at buffer 0.
void ClearCopies() {
  for (int32_t k = 0; k < kCopyBuffers; ++k)
    if (float* b = CopyBuffer(k)) b[kShownWord] = 0.0f;
  if (ComparisonLabels != nullptr)
    for (int32_t k = 0; k < kCopyBuffers; ++k) CopyFieldText(ComparisonLabels[k], kLabelBytes, "   ");
  CopiedCurveCount = 0;
}

// Closes the gap by moving each later pair, with its labels, down by one, then clears the last
// pair. For p = 7, pair 8 moves to 7 and 9 to 8, and buffers 18 and 19 are emptied; for p = 9 only
// the clearing is done. Moving upwards from p matters, since each pair must be read before it is
// overwritten.
void ErasePair(int32_t p) {
  for (int32_t q = p; q <= 8; ++q) {
    std::copy_n(CopyBuffer(2 * q + 2), 758, CopyBuffer(2 * q));
    std::copy_n(CopyBuffer(2 * q + 3), 758, CopyBuffer(2 * q + 1));
    if (ComparisonLabels != nullptr) {
      CopyFieldText(ComparisonLabels[2 * q], kLabelBytes, ComparisonLabels[2 * q + 2]);
      CopyFieldText(ComparisonLabels[2 * q + 1], kLabelBytes, ComparisonLabels[2 * q + 3]);
    }
  }
  std::fill_n(CopyBuffer(18), kCurveSlotWords, 0.0f);
  std::fill_n(CopyBuffer(19), kCurveSlotWords, 0.0f);
  if (ComparisonLabels != nullptr) {
    ComparisonLabels[18][0] = '\0';
    ComparisonLabels[19][0] = '\0';
  }
  // Later copies must land right after the remaining pairs, so the count drops by two: 6 becomes
  // 4. The floor keeps it from going negative when it is already 0.
  CopiedCurveCount = std::max(0, CopiedCurveCount - 2);
}

void OnCompareClick(plat::Hwnd w, plat::LParam lParam) {
  const plat::Point p = PointerOf(lParam);
  const int32_t j = PointOf(p.x, p.y);
  if (j < 0) {
    SetTitle(kMlsFrequencyTitle);
    return;
  }
  // Only the even buffers are tested, as they hold the level or impedance curves; the first one
  // hit is handled and the search ends.
  for (int32_t pair = 0; pair < 10; ++pair) {
    const int32_t slot = kCopyBufferFirst + 2 * pair;
    const float* r = CurveSlot(slot);
    if (r == nullptr) return;
    // Converting a float that is not finite to an integer is undefined, so such a word becomes
    // kind 0, which the test below skips.
    const int32_t kind = std::isfinite(r[757]) ? int32_t(r[757]) : 0;
    const MlsScale scale = kind == kKindSpl ? MlsScale::Spl : MlsScale::Impedance;
    if ((kind != kKindSpl && kind != kKindZin) || !HitSlot(slot, scale, j, p.y, false)) continue;
    // Drawn before the question so that the user sees which curve is meant; the repaint after the
    // answer removes it, whether the answer was yes or no.
    HighlightSlot(w, slot, scale);
    if (plat::MessageBox(w, "Do You Wish To Erase This Curve ?", "Kelvanora Message",
                         plat::MbIcon::Question, plat::MbButtons::YesNo) == plat::kAnswerYes)
      ErasePair(pair);
    InvalidateHost(w);
    return;
  }
}

}  // namespace

// Builds the title text for the pointer position from the curve values at the nearest plot point.
// Outside the plot it gives a title without values, and an empty string when the page has no
// readout.
std::string MlsReadoutText(int32_t page, int32_t x, int32_t y) {
  const int32_t j = PointOf(x, y);
  if (j < 0) return page == kMlsPageStep ? kMlsFrequencyTitle : IdleTitle();
  const char* t = kMlsFrequencyTitle;
  switch (page) {
    case kMlsPageSplPhaseGd: {
      // The clamp keeps the slot numbers in range whatever selection is stored. Curve s has its
      // level in slot s, phase in 10 + s and group delay in 125 + s, so s = 3 reads slots 3, 13
      // and 128 and is shown as curve 4.
      const int32_t s = std::clamp(MlsSelectedCurve[page], 0, 9);
      return FormatText(
          "%s, Ampl = %.2f dB, Phase = %.2f deg, GD = %.2f ms, Freq = %.1f Hz, Selected Curve = %d",
          t, double(Value(s, j)) + kSlotLevelOffset, double(Value(10 + s, j)),
          double(Value(125 + s, j)), F(j), s + 1);
    }
    case kMlsPageZinPhase: {
      // Follows the latest record of the group, not a clicked curve; its phase lies ten slots
      // further on.
      const int32_t slot = LatestRecord(kGroupZin);
      return FormatText("%s, Imped = %.2f ohm, Phase = %.2f deg, Freq = %.1f Hz", t,
                        double(Value(slot, j)), double(Value(slot + 10, j)), F(j));
    }
    case kMlsPageStep:
      return FormatText("%s  Level = %.2f , Freq = %.1f Hz", t,
                        double(Value(LatestRecord(kGroupStep), j)) * 100.0, F(j));
    case kMlsPageMikePreamp: {
      // Any stored selection other than 2 falls back to the first curve, so the slots read are 25
      // and 26 or 27 and 28.
      const int32_t s = std::max(0, MlsSelectedCurve[page]) == 2 ? 2 : 0;
      return FormatText("%s, Ampl = %.2f dB, Phase = %.2f deg, Freq = %.1f Hz", t,
                        double(Value(25 + s, j)) + kSlotLevelOffset, double(Value(26 + s, j)), F(j));
    }
    case kMlsPageRlc:
      return FormatText("%s, Imped = %.2f ohm, Freq = %.1f Hz", t, double(Value(102, j)), F(j));
    case kMlsPagePostProcessing: {
      const int32_t a = MlsMergeBuffers[0], b = MlsMergeBuffers[1];
      // The numbers count from 1 and turn into a buffer pair at 2n - 2 and 2n - 1: 1 means buffers
      // 0 and 1, 5 means 8 and 9. A number outside 1 to 5 gives no text, which also avoids a
      // negative index for 0.
      if (a < 1 || a > 5 || b < 1 || b > 5 || ProcessBuffers == nullptr) return "";
      auto level = [j](int32_t n) {
        return MlsCurveValue(ProcessBuffers[2 * n - 2], ProcessBuffers[2 * n - 1],
                             MlsValueKind::LevelOfPair, j) +
               kSlotLevelOffset;
      };
      return FormatText("%s, Ampl[%d] = %.1fdB, Ampl[%d] = %.1fdB, Freq = %.1f Hz", t, a,
                        level(a), b, level(b), F(j));
    }
    default:
      return "";
  }
}

void SelectMlsFrequencyFirstPage() {
  SelectMlsFrequencyPage(0);
}

// Does nothing unless both the host and its tab control exist.
void SelectMlsFrequencyPage(int32_t index) {
  plat::Hwnd w = Host();
  plat::Hwnd tabs = TabHostControl[kWinMlsFrequencyDomain];
  if (w == nullptr || tabs == nullptr || !plat::IsWindow(tabs)) return;
  plat::TabSetCurSel(plat::GetParent(tabs), plat::GetDlgCtrlId(tabs), index);
  // The host is told of the new selection by a notification sent from here, with the index in
  // wParam. SendMessage returns only after it is handled, so the header may live on the stack.
  const plat::NotifyHeader header{w, 0, plat::NotifyCode::TabSelChange};
  plat::SendMessage(w, plat::Msg::Notify, plat::WParam(index),
                    reinterpret_cast<plat::LParam>(&header));
}

plat::LResult SplPhaseGroupDelayTabProc(plat::Hwnd h, plat::Message m, plat::WParam w,
                                        plat::LParam l) {
  return PlotPage(kMlsPageSplPhaseGd, h, m, w, l);
}
plat::LResult ZinPhaseTabProc(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) {
  return PlotPage(kMlsPageZinPhase, h, m, w, l);
}
plat::LResult StepResponseTabProc(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) {
  return PlotPage(kMlsPageStep, h, m, w, l);
}
plat::LResult MikePreampTabProc(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) {
  return PlotPage(kMlsPageMikePreamp, h, m, w, l);
}
plat::LResult RlcTabProc(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) {
  return PlotPage(kMlsPageRlc, h, m, w, l);
}
plat::LResult PostProcessingPlotTabProc(plat::Hwnd h, plat::Message m, plat::WParam w,
                                        plat::LParam l) {
  return PlotPage(kMlsPagePostProcessing, h, m, w, l);
}

// Shares painting and button release with the plot pages but treats a left click as a choice of a
// copy to erase, and a right click as a request for the overlap dialog.
plat::LResult CompareInFreqTabProc(plat::Hwnd page, plat::Message m, plat::WParam wParam,
                                   plat::LParam lParam) {
  plat::LResult result = 0;
  if (HandleCommon(kMlsPageCompare, page, m, wParam, &result)) return result;
  switch (m) {
    case plat::Msg::InitDialog:
      plat::CreateControl(page, plat::ControlKind::Button, kMlsCompareClearButton, "Clear",
                          plat::Rect{60, 1, 100, 17});
      return 1;
    case plat::Msg::Command:
      if (int32_t(plat::LowWord(wParam)) == kMlsCompareClearButton) {
        ClearCopies();
        InvalidateHost(page);
      }
      return 0;
    case plat::Msg::LButtonDown:
      OnCompareClick(page, lParam);
      return 0;
    case plat::Msg::RButtonDown:
      plat::DialogBox(MlsOverlapCurvesControlTemplate(), page, MlsOverlapCurvesControlProc);
      // The dialog may have changed flags or labels, so the plot is redrawn once it closes.
      InvalidateHost(page);
      return 1;
    default:
      return 0;
  }
}

namespace {

// The label edit of row `k`: its text goes whole into the row's label, or not at all.
FieldTextEdit LabelEdit(int32_t k) {
  return {kMlsOverlapLabelEditBase + k, "Label", ComparisonLabels[k], size_t(kLabelBytes)};
}

}  // namespace

// Edits the copy buffers and labels in place: a change takes effect at once, and there is no
// cancel that brings back the old state.
plat::LResult MlsOverlapCurvesControlProc(plat::Hwnd dialog, plat::Message message,
                                          plat::WParam wParam, plat::LParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      for (int32_t k = 0; k < kMlsOverlapRows; ++k) {
        const float* b = CopyBuffer(k);
        plat::CheckDlgButton(dialog, kMlsOverlapShowBoxBase + k,
                             b != nullptr && b[kShownWord] == 1.0f);
        if (ComparisonLabels != nullptr) {
          // The edit's echo is no key: the field keeps its bytes.
          PutBackEditText(dialog, kMlsOverlapLabelEditBase + k,
                          std::string(FieldText(ComparisonLabels[k], kLabelBytes)));
          KeepFieldText(dialog, LabelEdit(k));
        }
      }
      return 1;
    case plat::Msg::EraseBackground: {
      auto* dc = reinterpret_cast<plat::Dc*>(wParam);
      if (dc == nullptr) return 1;
      dc->FillRect(plat::GetClientRect(dialog), plat::SolidBrush(plat::Rgb(240, 240, 240)));
      for (int32_t k = 0; k < kMlsOverlapRows; ++k) {
        const float* b = CopyBuffer(k);
        // Draws a sample line only for a row whose word 755 is from 0 up to but not including 4.
        // The negated form also turns away a value that is not a number.
        if (b == nullptr || !(b[755] >= 0.0f && b[755] < 4.0f)) continue;
        const plat::Pen old = dc->SelectPen(MlsRecordPen(b + 751));
        // Rows are 19 pixels apart starting at 25, so row 3 has its sample at y = 82.
        dc->MoveTo(2, 25 + 19 * k);
        dc->LineTo(30, 25 + 19 * k);
        dc->SelectPen(old);
      }
      return 1;
    }
    case plat::Msg::Command: {
      const int32_t id = int32_t(plat::LowWord(wParam));
      const uint32_t code = plat::HighWord(wParam);
      if (id >= kMlsOverlapShowBoxBase && id < kMlsOverlapShowBoxBase + kMlsOverlapRows) {
        if (float* b = CopyBuffer(id - kMlsOverlapShowBoxBase)) {
          // Any value other than exactly 1 counts as hidden and turns to 1. The box is then set
          // from the stored word, so the two agree.
          b[kShownWord] = b[kShownWord] == 1.0f ? 0.0f : 1.0f;
          plat::CheckDlgButton(dialog, id, b[kShownWord] == 1.0f);
        }
        // Repaints the plot behind the dialog straight away, so the curve appears or goes while
        // the dialog is still open.
        InvalidateHost(TabHostPage[kWinMlsFrequencyDomain]);
      } else if (id >= kMlsOverlapLabelEditBase &&
                 id < kMlsOverlapLabelEditBase + kMlsOverlapRows && ComparisonLabels != nullptr) {
        const FieldTextEdit edit = LabelEdit(id - kMlsOverlapLabelEditBase);
        // Leaving the field triggers the check for a refused text; other notifications go to
        // TakeFieldText with their code.
        if (code == plat::Notification::KillFocus)
          RefuseFieldText(dialog, edit);
        else
          TakeFieldText(dialog, edit, code);
      }
      return 1;
    }
    case plat::Msg::Close:
      // A label longer than its field is refused before the dialog closes on it.
      for (int32_t k = 0; k < kMlsOverlapRows && ComparisonLabels != nullptr; ++k)
        if (RefuseFieldText(dialog, LabelEdit(k))) return 0;
      plat::EndDialog(dialog, 0);
      return 0;
    case plat::Msg::Destroy:
      return 0;
    case plat::Msg::RButtonDown:
      RunCadScales(dialog);
      return 1;
    default:
      return 0;
  }
}

}  // namespace kv
