/*
 * Fits a resistor, an inductor or a capacitor to the active driver's measured impedance at the
 * press of a button and shows the values found. A press goes through TAB_MLS_RLC to Find, which
 * sets a start value in the shared RlcFit, marks the model's curve slot as shown, runs the fit and
 * repaints the frequency-domain window. RlcFit is not held by the page, so the values of an
 * earlier fit are shown again when the page is next opened.
 */
#include "measurement/screens/rlc_page.h"

#include <cstdio>
#include <cstring>

#include "data/driver_file.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/rlc_fit.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

using plat::Hwnd;
using plat::LParam;
using plat::LResult;
using plat::WParam;
namespace Msg = plat::Msg;

enum : int32_t {
  kIdCounter = 106,
  kIdError = 107,
  kIdInductance = 110,
  kIdDataRange = 111,
  kIdResistance = 112,
  kIdCapacitance = 114,
  kRlcPageIdPrint = 1825,
  kRlcPageIdClear = 10137,
  kIdFindR = 10164,
  kIdFindRL = 10165,
  kIdFindC = 10166,
};

constexpr int32_t kRlcPen = 2;
constexpr char kCapText[] =
    "The fit stopped after 10000 evaluations without settling.\nThe best value found is kept.";

// "%f   " cut to 10 characters.
void ShowValueRlcPage(Hwnd page, int32_t id, double value) {
  // Even the shortest number, "0.000000" with its three blanks, has 11 characters, so the cut at
  // 10 falls inside the printed text: 6.3 shows as "6.300000" and two blanks.
  char text[64];
  std::snprintf(text, sizeof text, "%f   ", value);
  text[10] = '\0';
  plat::SetDlgItemText(page, id, text);
}

void ShowResults(Hwnd page) {
  ShowValueRlcPage(page, kIdResistance, RlcFit.r);
  // The stored inductance is scaled by a thousand and the capacitance by a million for display: an
  // l of 0.0005 shows as 0.500000.
  ShowValueRlcPage(page, kIdInductance, double(RlcFit.l) * 1000.0);
  ShowValueRlcPage(page, kIdCapacitance, double(RlcFit.c) * 1000000.0);
}

const float* MeasuredImpedance() {
  return CurrentDriverRecord != nullptr ? CurrentDriverRecord->curves.impedance : nullptr;
}

void OnInitDialogRlcPage(Hwnd page) {
  ShowResults(page);
  const float* z = MeasuredImpedance();
  // Without a driver record the range text stays as the dialog has it.
  if (z == nullptr) return;
  const int32_t lim = RlcLimitIndex(FrequencyGrid, CurrentRlcFrequencyLimit());
  char text[128];
  std::snprintf(text, sizeof text, "Data Till F = %.2f Hz, Zin = %.2f Ohm ",
                double(FrequencyGrid[lim]), double(z[lim]));
  plat::SetDlgItemText(page, kIdDataRange, text);
}

void Find(Hwnd page, int32_t mode) {
  const float* z = MeasuredImpedance();
  float* slot = CurveSlot(kRlcModelSlot);
  if (z == nullptr) return;
  RlcFitInput in;
  in.measured = z;
  in.grid = FrequencyGrid;
  in.limitHz = CurrentRlcFrequencyLimit();
  in.model = slot;
  in.tsModel = TsModelImpedanceWork;
  // The fit reports its progress through this callback, which writes straight into the page's
  // counter and error fields.
  in.onEvaluation = [page](int32_t count, float error) {
    char text[64];
    std::snprintf(text, sizeof text, "%d ", count);
    plat::SetDlgItemText(page, kIdCounter, text);
    std::snprintf(text, sizeof text, "%f ", double(error));
    plat::SetDlgItemText(page, kIdError, text);
  };
  // A refused start value ends here, before the curve is marked as shown.
  if (!SetRlcStartValue(mode, in, RlcFit)) return;
  ShowResults(page);
  // The word at kShownWord is the curve's shown flag, and its pen follows directly after it.
  if (slot != nullptr) {
    slot[kShownWord] = 1.0f;
    PutPenWords(slot + kShownWord + 1, CurvePenEntry(kRlcPen));
  }
  const RlcFitOutcome outcome = FitRlcComponent(mode, RlcFit, in);
  ShowResults(page);
  RepaintChild(kWinMlsFrequencyDomain);
  if (outcome == RlcFitOutcome::CapReached)
    plat::MessageBox(page, kCapText, "Kelvanora Message", plat::MbIcon::Warning);
}

void Clear(Hwnd page) {
  RlcFit = RlcFitValues{};
  ShowResults(page);
  // Only the flag is reset; the curve's points stay in the slot.
  if (float* slot = CurveSlot(kRlcModelSlot)) slot[kShownWord] = 0.0f;
  RepaintChild(kWinMlsFrequencyDomain);
}

}  // namespace

LResult TAB_MLS_RLC(Hwnd page, plat::Message message, WParam wParam, LParam) {
  switch (message) {
    case Msg::InitDialog:
      OnInitDialogRlcPage(page);
      return 1;
    case Msg::Command:
      switch (int32_t(plat::LowWord(wParam))) {
        case kIdFindR: Find(page, kRlcResistor); break;
        case kIdFindRL: Find(page, kRlcInductor); break;
        case kIdFindC: Find(page, kRlcCapacitor); break;
        case kRlcPageIdClear:
          Clear(page);
          break;
        case kRlcPageIdPrint:
          if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, page);
          break;
        default: break;
      }
      return 1;
    case Msg::RButtonDown:
      if (FrameWindow != nullptr) CopyScreenToClipboard(FrameWindow);
      return 1;
    default:
      return 0;
  }
}

}  // namespace kv
