// "Add Ripples": the ripple steps on the target settings, the refresh of every open target
// display after a step, and "Show SPL", which draws the schematic's response into the
// "CAD Optimizer" window over its picture.
#include "crossover/networks/add_ripples_dialog.h"

#include <span>
#include <string>

#include "crossover/networks/checked_number_edits.h"
#include "crossover/networks/target_displays.h"
#include "crossover/optimizer/optimizer_evaluation.h"
#include "crossover/optimizer/optimizer_validation.h"
#include "crossover/plots/cad_optimizer_plot.h"
#include "crossover/solver/cad_plot_settings.h"
#include "data/optimizer_target_settings.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "resources/dialog_cad_opt_targets.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

namespace {

constexpr const char* kRippleRowMessage =
    "Optimization Option Must Be Selected For 'H/V Measured SPL + Filt' OR 'H/V Listening Wnd "
    "+ Flt'";
constexpr int32_t kRippleTextChars = 9;

// True while the dialog writes its own edits (their notifications then copy nothing).
bool RipplesFillingEdits = false;

bool RippleWindowOpen(int32_t id) {
  return WindowHandle(id) != nullptr;
}

// Option rows without an SPL evaluation of their own.
bool RippleRowRefused(int32_t row) {
  // Of the rows 0 to 8, only 1, 6 and 7 pass; values above 8 pass as well.
  return row == 0 || row == 2 || row == 3 || row == 4 || row == 5 || row == 8;
}

// Draws straight onto the optimizer window without invalidating it, so the curves lie over the
// present picture. It gives up silently when one of the three frequency windows is open or the
// optimizer window is not. Once the context has been obtained, every way out releases it.
void ShowRippleResponse() {
  if (RippleWindowOpen(kWinCadFrequencyDomain) || RippleWindowOpen(kWinSystemFrequencyDomain) ||
      RippleWindowOpen(kWinMlsFrequencyDomain))
    return;
  const plat::Hwnd plot = WindowHandle(kWinCadOptimizer);
  if (plot == nullptr) return;
  plat::Dc* dc = plat::GetDc(plot);
  if (dc == nullptr) return;
  // A non-zero result stops the drawing before the plot flags are changed or anything is solved.
  if (ValidateOptimizerNetwork() != 0) return plat::ReleaseDc(plot, dc);
  if (RippleRowRefused(ResponsePlotMode)) {
    plat::MessageBox(plot, kRippleRowMessage, "Kelvanora Message", plat::MbIcon::Warning);
    return plat::ReleaseDc(plot, dc);
  }
  // Sets which curves take part before solving and drawing: slots 5 and 9 on, slots 0 to 4, 6 and
  // 10 off. Slots 7 and 8 keep the flags they had.
  float** slots = CrossoverOptimizerCurveSlots;
  for (int32_t s = 0; s < 5; ++s) slots[s][kOptimizerPlotFlagWord] = 0.0f;
  slots[5][kOptimizerPlotFlagWord] = 1.0f;
  slots[6][kOptimizerPlotFlagWord] = 0.0f;
  slots[9][kOptimizerPlotFlagWord] = 1.0f;
  slots[10][kOptimizerPlotFlagWord] = 0.0f;
  // Both solves come before the drawing, which would otherwise show the curves of an earlier run.
  SolveCadOptimizerRowSpl(OptimizerPassKind::Initial);
  SolveCadOptimizerImpedance(OptimizerPassKind::Initial);
  DrawCadOptimizerCurves(*dc);
  plat::ReleaseDc(plot, dc);
}

// The three centre frequencies, checked as a project file's are.
std::span<const CheckedNumberEdit> RippleEdits() {
  namespace pn = project_numbers;
  const OptimizerTargetSettingsNames& s = OptimizerTargetSettings;
  // Built on the first call and kept, together with its text pointers, for the rest of the
  // program. The target settings must therefore keep their texts at the same addresses; new
  // contents are seen, a moved buffer is not.
  static const CheckedNumberEdit edits[] = {
      {kRippleFrequency1, s.RippleFrequencyText(0), kRippleTextBytes, kRippleTextChars,
       &pn::kRippleFrequencies[0], 0},
      {kRippleFrequency1 + 1, s.RippleFrequencyText(1), kRippleTextBytes, kRippleTextChars,
       &pn::kRippleFrequencies[1], 0},
      {kRippleFrequency1 + 2, s.RippleFrequencyText(2), kRippleTextBytes, kRippleTextChars,
       &pn::kRippleFrequencies[2], 0}};
  return edits;
}

void InitAddRipples(plat::Hwnd dialog) {
  // Writing an edit can send a change notification back into AddRipplesCommand. The flag makes
  // that call return early, so the dialog's own filling is not taken for typing.
  RipplesFillingEdits = true;
  for (int32_t k = 0; k < kTargetRipples; ++k)
    plat::SetDlgItemText(dialog, kRippleFrequency1 + k,
                         std::string(FieldText(OptimizerTargetSettings.RippleFrequencyText(k),
                                               kRippleTextBytes)));
  RipplesFillingEdits = false;
  KeepCheckedNumberTexts(dialog, RippleEdits());
  plat::SetFocus(plat::GetDlgItem(dialog, kRippleFrequency1));
}

// "Done" or the close box: a centre frequency still holding a refused text is named and put
// back, as leaving its edit does, and the dialog stays open on it.
void CloseAddRipples(plat::Hwnd dialog) {
  if (RefuseCheckedNumberEdits(dialog, RippleEdits())) return;
  plat::EndDialog(dialog, kAddRipplesDoneResult);
}

// A keystroke reaches a centre frequency only with a text in range; leaving the edit with another
// is refused and puts the last accepted text back; a step refuses one first.
void AddRipplesCommand(plat::Hwnd dialog, int32_t id, uint32_t code) {
  // Edits are dealt with first and always return here, so their ids never reach the button tests
  // below.
  if (const CheckedNumberEdit* edit = FindCheckedNumberEdit(RippleEdits(), id)) {
    if (RipplesFillingEdits) return;
    if (code == plat::Notification::KillFocus)
      RefuseCheckedNumberEdit(dialog, *edit);
    else if (code == plat::Notification::EditChange)
      TakeCheckedNumberText(dialog, *edit);
    return;
  }
  // Left unset on purpose: RippleButtonOf fills it whenever it returns true, and it is read only
  // then.
  RippleStep step;
  int32_t ripple = 0;
  if (RippleButtonOf(id, &step, &ripple)) {
    // A step recomputes the target, so it must not run while a centre frequency still shows a
    // refused text; the button press is then dropped and neither Q changes.
    if (RefuseCheckedNumberEdits(dialog, RippleEdits())) return;
    // The two Q are changed in the target settings themselves. A step takes effect at once, and
    // closing the dialog does not undo it.
    ApplyRippleStep(OptimizerTargetSettings.RippleNumeratorQ(ripple),
                    OptimizerTargetSettings.RippleDenominatorQ(ripple), step);
    // The old overlays have to go before the refresh, which draws the target again; the other way
    // round the new target would be wiped.
    if (step == RippleStep::Reset) ClearRippleDisplays();
    RefreshRippleTargets();
    return;
  }
  switch (id) {
    case kRippleClear:
      // Empties the overlays and repaints two of the windows, but leaves the Q and the centre
      // frequencies alone, so the next step brings the target back.
      ClearRippleDisplays();
      RepaintChild(kWinCadOptimizer);
      RepaintChild(kWinCadFrequencyDomain);
      return;
    case kRippleShowSpl:
      ShowRippleResponse();
      return;
    case kRipplePrint:
      if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, dialog);
      return;
    case kRippleDone:
      CloseAddRipples(dialog);
      return;
    default:
      return;
  }
}

}  // namespace

// Each step is relative to the present values, so repeated steps compound and opposite ones do not
// cancel exactly. From 1 and 1, Peak gives 0.9875 and 1.0125, and a Dip after it gives 0.99984 for
// both; Narrow followed by Wide gives 0.99. Peak and Dip change the ratio of the two Q, while
// Narrow and Wide keep it. Only Reset restores exactly 1.
void ApplyRippleStep(float& q1, float& q2, RippleStep step) {
  switch (step) {
    case RippleStep::Peak:
      q1 = q1 - q1 * 0.0125f;
      q2 = q2 + q2 * 0.0125f;
      return;
    case RippleStep::Dip:
      q1 = q1 + q1 * 0.0125f;
      q2 = q2 - q2 * 0.0125f;
      return;
    case RippleStep::Narrow:
      q1 = q1 + q1 * 0.1f;
      q2 = q2 + q2 * 0.1f;
      return;
    case RippleStep::Wide:
      q1 = q1 - q1 * 0.1f;
      q2 = q2 - q2 * 0.1f;
      return;
    case RippleStep::Reset:
      q1 = 1.0f;
      q2 = 1.0f;
      return;
  }
}

// Decodes the button from its id, so the template must keep each group consecutive. Peak and Dip
// alternate per ripple, as do Narrow and Wide: kRipplePeak1 + 3 gives ripple 3 / 2 = 1 and, being
// odd, Dip. Reset has one button per ripple. When the result is false, both outputs are left
// untouched.
bool RippleButtonOf(int32_t id, RippleStep* step, int32_t* ripple) {
  if (id >= kRipplePeak1 && id < kRipplePeak1 + 2 * kTargetRipples) {
    *ripple = (id - kRipplePeak1) / 2;
    *step = (id - kRipplePeak1) % 2 == 0 ? RippleStep::Peak : RippleStep::Dip;
    return true;
  }
  if (id >= kRippleNarrow1 && id < kRippleNarrow1 + 2 * kTargetRipples) {
    *ripple = (id - kRippleNarrow1) / 2;
    *step = (id - kRippleNarrow1) % 2 == 0 ? RippleStep::Narrow : RippleStep::Wide;
    return true;
  }
  if (id >= kRippleReset1 && id < kRippleReset1 + kTargetRipples) {
    *ripple = id - kRippleReset1;
    *step = RippleStep::Reset;
    return true;
  }
  return false;
}

void RefreshRippleTargets() {
  ShowTargetInOptimizerPlot();
  ShowTargetInCrossoverPlot();
  ShowTargetInSystemPlot();
  ShowTargetInMeasurementPlot();
}

void ClearRippleDisplays() {
  ClearOptimizerPlotSlots();
  ClearCrossoverPlotTargets();
  ClearSystemPlotTargets();
  ClearMeasurementPlotTarget();
}

// The close box takes the same path as "Done", so a refused centre frequency keeps the dialog open
// there too.
plat::LResult AddRipplesCadProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                plat::LParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      InitAddRipples(dialog);
      return 0;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 1;
    case plat::Msg::Command:
      // The high word carries the notification code, which the edits need to tell a keystroke from
      // a loss of focus.
      AddRipplesCommand(dialog, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
      return 1;
    case plat::Msg::Close:
      CloseAddRipples(dialog);
      return 1;
    default:
      return 0;
  }
}

intptr_t RunAddRipplesDialog() {
  return plat::DialogBox(AddRipplesTemplate(), FrameWindow, AddRipplesCadProc, 0);
}

}  // namespace kv
