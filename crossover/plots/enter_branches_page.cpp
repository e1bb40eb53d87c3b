// The "Branches" page. The selection and the voltage live in BranchPowerSelection; the page
// stores a branch edit's text at every notification, the voltage's only when it is in range. Plot solves only while the crossover plot window
// is open, since nothing else shows the branch curves.
#include "crossover/plots/enter_branches_page.h"

#include <string>

#include "crossover/solver/branch_power_solve.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/curve_history.h"
#include "crossover/solver/netlist_validation.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "resources/dialog_cad_control_pages.h"
#include "shell/frame.h"
#include "shell/kept_edit_texts.h"
#include "shell/screen_copy.h"
#include "shell/window_handles.h"

namespace kv {

namespace {

// The input voltage accepted when its edit was last left (or the page opened).
std::string KeptVoltageText;

plat::Hwnd PlotWindow() {
  const plat::Hwnd window = WindowHandle(kWinCadFrequencyDomain);
  return window != nullptr && plat::IsWindow(window) ? window : nullptr;
}

void InvalidatePlotWindow() {
  if (const plat::Hwnd window = PlotWindow()) plat::InvalidateWindow(window);
}

float& BranchVisibleWord(int32_t k) {
  return CadCurve(kBranchPowerBase + k)[kCurveValidWord];
}

// A branch's edit: its text goes whole into the selection, or not at all.
FieldTextEdit BranchEdit(int32_t k) {
  BranchPowerSelectionRecord& s = BranchPowerSelection;
  return {kBranchFirstEdit + 2 * k, "Branch", s.branch_texts[k], sizeof s.branch_texts[k],
          size_t(kBranchTextTyped)};
}

// The voltage's range, then the characters the edit keeps: a longer text is refused whole.
std::string VoltageFault(const std::string& text) {
  const std::string fault = BranchVoltageTextFault(text.c_str());
  return fault.empty() ? TextLengthFault("Input Voltage", text, size_t(kVoltageTextTyped)) : fault;
}

void Initialise(plat::Hwnd page) {
  SharedPlotKind = 1;
  BranchPowerSelectionRecord& s = BranchPowerSelection;
  for (int32_t k = 0; k < kBranchEntries; ++k) {
    PutBackEditText(page, kBranchFirstEdit + 2 * k,
                    std::string(FieldText(s.branch_texts[k], sizeof s.branch_texts[k])));
    KeepFieldText(page, BranchEdit(k));
  }
  KeptVoltageText = std::string(FieldText(s.input_voltage, sizeof s.input_voltage));
  plat::SetDlgItemText(page, kBranchVoltage, KeptVoltageText);
  for (int32_t k = 0; k < kBranchEntries; ++k)
    plat::CheckDlgButton(page, kBranchFirstOn + k, false);
  for (int32_t k = 0; k < kBranchEntries; ++k)
    if (s.on_flags[k] == 1) plat::CheckDlgButton(page, kBranchFirstOn + k, true);
}

// The voltage edit left, or read before "Plot": a voltage in range becomes the kept text;
// another is refused with its message and the kept text goes back whole into the edit and the
// selection. True when refused.
bool RefuseVoltageEdit(plat::Hwnd page) {
  const std::string text = plat::GetDlgItemText(page, kBranchVoltage);
  const std::string fault = VoltageFault(text);
  if (fault.empty()) {
    KeptVoltageText = text;
    return false;
  }
  plat::MessageBox(page, fault, kFrameMessageTitle, plat::MbIcon::Warning);
  CopyFieldText(BranchPowerSelection.input_voltage, KeptVoltageText);
  plat::SetDlgItemText(page, kBranchVoltage, KeptVoltageText);
  return true;
}

void Plot(plat::Hwnd page) {
  if (PlotWindow() == nullptr) return;
  if (RefuseVoltageEdit(page)) return;
  for (int32_t k = 0; k < kBranchEntries; ++k)
    if (RefuseFieldText(page, BranchEdit(k))) return;
  for (int32_t k = 0; k < kBranchEntries; ++k)
    if (BranchPowerSelection.on_flags[k] == 1) BranchVisibleWord(k) = 1.0f;
  if (CheckNetlist() > 0) return;
  SolveCadBranchPower();
  InvalidatePlotWindow();
}

void Clear() {
  for (int32_t k = 0; k < kBranchPowerCount; ++k) BranchVisibleWord(k) = 0.0f;
  InvalidatePlotWindow();
}

plat::LResult Command(plat::Hwnd page, int32_t id, uint32_t code) {
  BranchPowerSelectionRecord& s = BranchPowerSelection;
  if (id == kBranchPlot) {
    Plot(page);
    return 0;
  }
  if (id == kBranchClear) {
    Clear();
    return 0;
  }
  const int32_t edit = id - kBranchFirstEdit;
  if (edit >= 0 && edit < 2 * kBranchEntries && edit % 2 == 0) {
    plat::EnableDlgItem(page, id, true);
    if (code == plat::Notification::KillFocus)
      RefuseFieldText(page, BranchEdit(edit / 2));
    else
      TakeFieldText(page, BranchEdit(edit / 2), code);
    return 0;
  }
  if (id == kBranchVoltage) {
    if (code == plat::Notification::KillFocus) {
      RefuseVoltageEdit(page);
      return 0;
    }
    // A keystroke reaches the selection only when the whole text is a voltage in range.
    plat::EnableDlgItem(page, id, true);
    const std::string text = plat::GetDlgItemText(page, id);
    if (VoltageFault(text).empty())
      CopyFieldText(s.input_voltage, text);
    else if (text.size() > size_t(kVoltageTextTyped))  // never a part of a text too long
      CopyFieldText(s.input_voltage, KeptVoltageText);
    return 0;
  }
  if (id >= kBranchFirstOn && id < kBranchFirstOn + kBranchEntries) {
    const int32_t k = id - kBranchFirstOn;
    s.on_flags[k] = s.on_flags[k] == 1 ? 0 : 1;
    plat::CheckDlgButton(page, id, s.on_flags[k] == 1);
    BranchVisibleWord(k) = s.on_flags[k] == 1 ? 1.0f : 0.0f;
    InvalidatePlotWindow();
    return 1;
  }
  return 0;
}

}  // namespace

plat::LResult EnterBranches(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                            plat::LParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      Initialise(page);
      return 0;
    case plat::Msg::Command:
      return Command(page, static_cast<int32_t>(wParam & 0xFFFF),
                     static_cast<uint32_t>(wParam >> 16));
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 0;
    default:
      return 0;
  }
}

}  // namespace kv
