// The filter module's dialog and its five stepping edits. Rin and Rout are set to 1000
// megohm and 0.0001 ohm whenever the dialog opens; "Done" reads the five edits, limits the
// Q-circuit gain to 100 dB and Q to 1000, and keeps the dialog open for an odd-order
// Linkwitz-Riley section. A typed number that no 32-bit float holds is refused with "Data
// Error" and nothing of that "Done" is stored.
#include "crossover/schematic/filter_module_dialog.h"

#include <string>

#include "store/cad_store.h"
#include "crossover/schematic/filter_module_dialog_support.h"
#include "crossover/schematic/filter_module_transfer.h"
#include "crossover/schematic/value_label_texts.h"
#include "crossover/schematic/value_stepping.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "resources/dialog_module_values.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "shell/window_handles.h"

namespace kv {

namespace {

constexpr int32_t kParamRin = 1;
constexpr int32_t kParamRout = 2;
constexpr int32_t kParamChannel = 8;
constexpr float kOpeningRin = 1000.0f;   // megohm
constexpr float kOpeningRout = 0.0001f;  // ohm
constexpr float kMaxEqGainDb = 100.0f;
constexpr float kMaxQ = 1000.0f;

float* ValuesFilterModuleDialog() {
  return CadValueRecords[EditedElementIndex]->parameters;
}

// One stepping edit: its id, the parameter it steps and how. The two gains are signed dB
// values: they step by 1 dB (0.1 dB) and keep their sign, as every dB gain of the schematic
// does, rather than being multiplied (which would turn a cut of -3 dB into +0.000001 dB).
struct SteppingEdit {
  int32_t id;
  int32_t parameter;
  StepKind kind;
  plat::WndProc proc;
};
const SteppingEdit kSteppingEdits[] = {
    {kModuleFcEdit, kFilterParamFc, StepKind::Magnitude, DcxModuleFreqEditProc},
    {kModuleEqGainEdit, kFilterParamGain, StepKind::SignedDb, DcxModuleEqGainEditProc},
    {kModuleQEdit, kFilterParamQ, StepKind::Magnitude, DcxModuleQEditProc},
    {kModuleDelayEdit, kFilterParamDelay, StepKind::Delay, DcxModuleDelayEditProc},
    {kModuleGainEdit, kFilterParamElementGain, StepKind::SignedDb, DcxModuleGainEditProc},
};

void ShowPolarity(plat::Hwnd dialog) {
  plat::CheckDlgButton(dialog, kModuleReversePhase,
                       ValuesFilterModuleDialog()[kFilterParamPolarity] != 1.0f);
}

// Odd orders of a Linkwitz-Riley section: "LP -6dB/oct", "LP -18dB/oct", "HP +6dB/oct",
// "HP +18dB/oct".
bool IsOddLinkwitz(const float* v) {
  if (v[kFilterParamType] != float(kFilterLinkwitz)) return false;
  const float c = v[kFilterParamConfig];
  return c == 0.0f || c == 2.0f || c == 5.0f || c == 7.0f;
}

void OnInit(plat::Hwnd dialog) {
  float* v = ValuesFilterModuleDialog();
  plat::SetDlgItemText(dialog, kModuleFcEdit, FormatValueText("%.1f", v[kFilterParamFc]));
  plat::SetDlgItemText(dialog, kModuleEqGainEdit, FormatValueText("%f", v[kFilterParamGain]));
  plat::SetDlgItemText(dialog, kModuleQEdit, FormatValueText("%f", v[kFilterParamQ]));
  plat::SetDlgItemText(dialog, kModuleDistance, DelayDistanceText(v[kFilterParamDelay]));

  for (int32_t k = 0; k < kModuleChannelRows; ++k)
    plat::ListAddString(dialog, kModuleChannelList, FilterModuleChannelName(float(k)));
  float& channel = v[kParamChannel];
  if (channel > 2.0f) channel = 2.0f;
  if (!(channel >= 1.0f)) channel = 0.0f;  // also a channel that is not a number
  plat::ListSetCurSel(dialog, kModuleChannelList, ListRowOf(channel, kModuleChannelRows));

  for (int32_t k = 0; k < kModuleTypeRows; ++k)
    plat::ListAddString(dialog, kModuleTypeList, FilterModuleTypeName(float(k)));
  for (int32_t k = 0; k < kModuleConfigRows; ++k)
    plat::ListAddString(dialog, kModuleConfigList, FilterModuleConfigName(float(k)));
  plat::ListSetCurSel(dialog, kModuleTypeList, ListRowOf(v[kFilterParamType], kModuleTypeRows));
  plat::ListSetCurSel(dialog, kModuleConfigList,
                      ListRowOf(v[kFilterParamConfig], kModuleConfigRows));

  ShowPolarity(dialog);
  plat::SetDlgItemText(dialog, kModuleGainEdit,
                       FormatValueText("%f", v[kFilterParamElementGain]).substr(0, 9));
  v[kParamRin] = kOpeningRin;
  v[kParamRout] = kOpeningRout;
  plat::SetDlgItemText(dialog, kModuleDelayEdit, FormatValueText("%f", v[kFilterParamDelay]));
  for (const SteppingEdit& s : kSteppingEdits)
    plat::SubclassControl(plat::GetDlgItem(dialog, s.id), s.proc);
}

void OnDone(plat::Hwnd dialog) {
  float gain = 0, eq_gain = 0, q = 0, delay = 0, fc = 0;
  if (!ReadValueEdit(dialog, kModuleGainEdit, &gain) ||
      !ReadValueEdit(dialog, kModuleEqGainEdit, &eq_gain) ||
      !ReadValueEdit(dialog, kModuleQEdit, &q) ||
      !ReadValueEdit(dialog, kModuleDelayEdit, &delay) ||
      !ReadValueEdit(dialog, kModuleFcEdit, &fc))
    return;
  float* v = ValuesFilterModuleDialog();
  v[kFilterParamElementGain] = gain;
  v[kFilterParamGain] = eq_gain > kMaxEqGainDb ? kMaxEqGainDb : eq_gain;
  v[kFilterParamQ] = q > kMaxQ ? kMaxQ : q;
  v[kFilterParamDelay] = delay;
  v[kFilterParamFc] = fc;
  if (IsOddLinkwitz(v)) {
    WarnUser(WindowHandle(kWinCadEditor), "Option NOT Applicable");
    return;
  }
  plat::EndDialog(dialog, 1);
}

// The stepping rule of the five edits, the one the value dialogs' edits follow.
plat::LResult StepEdit(const SteppingEdit& s, plat::Hwnd edit, plat::Message message,
                       plat::WParam wParam, plat::LParam lParam) {
  const int32_t direction = StepDirection(message, wParam, plat::Key::Up, plat::Key::Down);
  if (direction == 0) return plat::CallControlDefault(edit, message, wParam, lParam);
  float& p = ValuesFilterModuleDialog()[s.parameter];
  p = StepValue(p, s.kind, direction > 0, FineStep(message, wParam), kValueEditFloor);
  plat::SetDlgItemText(plat::GetParent(edit), s.id, FormatValueText("%f", p));
  ResolveAndRefreshCadPlots();
  if (message == plat::Msg::MouseWheel) return 1;
  return plat::CallControlDefault(edit, message, wParam, lParam);  // the arrow moves on
}

void OnCommand(plat::Hwnd dialog, int32_t id, uint32_t /*code*/) {
  float* v = ValuesFilterModuleDialog();
  if (id == kModuleChannelList || id == kModuleConfigList || id == kModuleTypeList) {
    const int32_t row = plat::ListGetCaretIndex(dialog, id);
    if (row < 0) return;
    const int32_t parameter = id == kModuleChannelList  ? kParamChannel
                              : id == kModuleConfigList ? kFilterParamConfig
                                                        : kFilterParamType;
    v[parameter] = float(row);
  } else if (id == kModuleReversePhase) {
    v[kFilterParamPolarity] = v[kFilterParamPolarity] == 1.0f ? 0.0f : 1.0f;
    ShowPolarity(dialog);
  }
}

void OnDestroy(plat::Hwnd dialog) {
  for (const SteppingEdit& s : kSteppingEdits)
    plat::SubclassControl(plat::GetDlgItem(dialog, s.id), nullptr);
}

}  // namespace

plat::LResult EnterBehringer(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                             plat::LParam lParam) {
  static const BlockDialogSteps steps{OnInit, OnDone, OnCommand, OnDestroy};
  return BlockDialogMessage(steps, dialog, message, wParam, lParam);
}

plat::LResult DcxModuleFreqEditProc(plat::Hwnd edit, plat::Message message, plat::WParam wParam,
                                    plat::LParam lParam) {
  return StepEdit(kSteppingEdits[0], edit, message, wParam, lParam);
}
plat::LResult DcxModuleEqGainEditProc(plat::Hwnd edit, plat::Message message, plat::WParam wParam,
                                      plat::LParam lParam) {
  return StepEdit(kSteppingEdits[1], edit, message, wParam, lParam);
}
plat::LResult DcxModuleQEditProc(plat::Hwnd edit, plat::Message message, plat::WParam wParam,
                                 plat::LParam lParam) {
  return StepEdit(kSteppingEdits[2], edit, message, wParam, lParam);
}
plat::LResult DcxModuleDelayEditProc(plat::Hwnd edit, plat::Message message, plat::WParam wParam,
                                     plat::LParam lParam) {
  return StepEdit(kSteppingEdits[3], edit, message, wParam, lParam);
}
plat::LResult DcxModuleGainEditProc(plat::Hwnd edit, plat::Message message, plat::WParam wParam,
                                    plat::LParam lParam) {
  return StepEdit(kSteppingEdits[4], edit, message, wParam, lParam);
}

}  // namespace kv
