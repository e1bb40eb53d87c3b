// The super-component's dialog. On opening it completes a negative gain (1.0), a Rin or Rout
// of 0 or below (1000 megohm, 0.0001 ohm) and a negative delay (0.0001 ms); while it is open
// the delay edit keeps parameter 11 and the distance readout current; "Done" reads the other
// edits whole, replacing a negative gain by 0.001 and a Rin or Rout of 0 or below by 10 and
// 100. A typed text that is no one number a 32-bit float holds is refused with "Data Error" on
// "Done" and ignored while the delay is being typed.
#include "crossover/schematic/super_component_dialog.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <string>

#include "store/cad_store.h"
#include "crossover/schematic/filter_codes.h"
#include "crossover/schematic/filter_module_dialog_support.h"
#include "crossover/schematic/target_import.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "resources/dialog_module_values.h"
#include "shell/frame.h"
#include "shell/program_messages.h"

namespace kv {

const char* const SuperAlignmentTexts[kSuperAlignmentRows] = {
    "All-Pass selected",      "Bessel selected",      "Bullock selected",
    "Butterworth selected",   "Linkwitz selected",    "Butterworth-Type selected",
    "Bessel-Type selected",   "TP Active 2-nd Order", "Linkwitz Transformer",
    "Active Time Delay 1-ST", "Passive Lattice 1-ST", "Passive Lattice 2-ND",
    "Butterworth Qo/Fo-Type", "Q-Boost Active",       "Saved SPL Target",
    "Delay Element"};

// The type list is the head of the filter selector's types.
static_assert(kSuperFilterTypeRows <= kFilterTypeCount);

namespace {

// Parameters of a type-27 value record.
constexpr int32_t kParamGain = 0;
constexpr int32_t kParamRin = 1;
constexpr int32_t kParamRout = 2;
constexpr int32_t kParamAlignment = 3;
constexpr int32_t kParamFilterType = 4;
constexpr int32_t kParamHighPass = 5;
constexpr int32_t kParamLowPass = 6;
constexpr int32_t kParamRo = 7;
constexpr int32_t kParamCo = 8;
constexpr int32_t kParamQo = 9;
constexpr int32_t kParamDelay = 11;
constexpr int32_t kParamMinPhase = 12;
constexpr int32_t kParamInvertPhase = 14;

float* Values() {
  return CadValueRecords[EditedElementIndex]->parameters;
}

void ShowChecks(plat::Hwnd dialog) {
  plat::CheckDlgButton(dialog, kSuperInvertPhase, Values()[kParamInvertPhase] == 1.0f);
  plat::CheckDlgButton(dialog, kSuperMinPhase, Values()[kParamMinPhase] == 1.0f);
}

// The delay edit while the dialog is open: parameter 11 and the readout follow the text.
void OnDelayEdit(plat::Hwnd dialog) {
  double v = 0.0;
  const std::string text = plat::GetDlgItemText(dialog, kSuperDelayEdit);
  if (!ValueTextFault("", text.c_str(), -double(FLT_MAX), double(FLT_MAX), "", &v).empty())
    return;  // refused on "Done"
  float& delay = Values()[kParamDelay];
  delay = v < 0.0 ? 0.001f : float(v);
  plat::SetDlgItemText(dialog, kSuperDistance, DelayDistanceText(delay));
}

void OnInit(plat::Hwnd dialog) {
  float* v = Values();
  plat::SetDlgItemText(dialog, kSuperHighPassEdit, FormatValueText("%.1f", v[kParamHighPass]));
  plat::SetDlgItemText(dialog, kSuperLowPassEdit, FormatValueText("%.1f", v[kParamLowPass]));
  plat::SetDlgItemText(dialog, kSuperRoEdit, FormatValueText("%f", v[kParamRo]));
  plat::SetDlgItemText(dialog, kSuperCoEdit, FormatValueText("%f", v[kParamCo]));
  plat::SetDlgItemText(dialog, kSuperQoEdit, FormatValueText("%f", v[kParamQo]));
  plat::SetDlgItemText(dialog, kSuperDistance, DelayDistanceText(v[kParamDelay]));
  ShowChecks(dialog);
  for (const char* text : SuperAlignmentTexts)
    plat::ListAddString(dialog, kSuperAlignmentList, text);
  for (int32_t row = 0; row < kSuperFilterTypeRows; ++row)
    plat::ListAddString(dialog, kSuperFilterTypeList, kFilterTypeTexts[row]);
  plat::ListSetCurSel(dialog, kSuperAlignmentList,
                      ListRowOf(v[kParamAlignment], kSuperAlignmentRows));
  plat::ListSetCurSel(dialog, kSuperFilterTypeList,
                      ListRowOf(v[kParamFilterType], kSuperFilterTypeRows));
  if (v[kParamGain] < 0.0f) v[kParamGain] = 1.0f;
  plat::SetDlgItemText(dialog, kSuperGainEdit, FormatValueText("%f", v[kParamGain]).substr(0, 9));
  if (v[kParamRin] <= 0.0f) v[kParamRin] = 1000.0f;
  plat::SetDlgItemText(dialog, kSuperRinEdit, FormatValueText("%f", v[kParamRin]).substr(0, 6));
  if (v[kParamRout] <= 0.0f) v[kParamRout] = 0.0001f;
  plat::SetDlgItemText(dialog, kSuperRoutEdit, FormatValueText("%f", v[kParamRout]).substr(0, 6));
  if (v[kParamDelay] < 0.0f) v[kParamDelay] = 0.0001f;
  plat::SetDlgItemText(dialog, kSuperDelayEdit, FormatValueText("%f", v[kParamDelay]));
}

// The edits "Done" reads, in its order.
struct DoneEdit {
  int32_t id;
  int32_t parameter;
};
constexpr std::array<DoneEdit, 9> kDoneEdits{{{kSuperGainEdit, kParamGain},
                                              {kSuperRinEdit, kParamRin},
                                              {kSuperRoutEdit, kParamRout},
                                              {kSuperRoEdit, kParamRo},
                                              {kSuperCoEdit, kParamCo},
                                              {kSuperQoEdit, kParamQo},
                                              {kSuperDelayEdit, kParamDelay},
                                              {kSuperHighPassEdit, kParamHighPass},
                                              {kSuperLowPassEdit, kParamLowPass}}};

void OnDone(plat::Hwnd dialog) {
  std::array<float, kDoneEdits.size()> read{};
  for (size_t k = 0; k < kDoneEdits.size(); ++k)
    if (!ReadValueEdit(dialog, kDoneEdits[k].id, &read[k])) return;
  float* v = Values();
  for (size_t k = 0; k < kDoneEdits.size(); ++k) v[kDoneEdits[k].parameter] = read[k];
  if (v[kParamGain] < 0.0f) v[kParamGain] = 0.001f;
  if (v[kParamRin] <= 0.0f) v[kParamRin] = 10.0f;
  if (v[kParamRout] <= 0.0f) v[kParamRout] = 100.0f;
  plat::EndDialog(dialog, 1);
}

float Toggled(float flag) {
  return flag == 1.0f ? 0.0f : 1.0f;
}

// Alignments the block does not offer.
bool IsRefusedAlignment(int32_t code) {
  return (code >= 7 && code <= 11) || code == 13;
}

void OnCommand(plat::Hwnd dialog, int32_t id) {
  float* v = Values();
  if (id == kSuperDelayEdit) {
    OnDelayEdit(dialog);
  } else if (id == kSuperAlignmentList || id == kSuperFilterTypeList) {
    const int32_t row = plat::ListGetCaretIndex(dialog, id);
    if (row >= 0) v[id == kSuperAlignmentList ? kParamAlignment : kParamFilterType] = float(row);
  } else if (id == kSuperMinPhase) {
    v[kParamMinPhase] = Toggled(v[kParamMinPhase]);
    ShowChecks(dialog);
  } else if (id == kSuperInvertPhase) {
    v[kParamInvertPhase] = Toggled(v[kParamInvertPhase]);
    ShowChecks(dialog);
  } else if (id == kSuperGainEdit || id == kSuperRinEdit || id == kSuperRoutEdit ||
             id == kSuperHighPassEdit || id == kSuperLowPassEdit || id == kSuperRoEdit ||
             id == kSuperCoEdit || id == kSuperQoEdit) {
    plat::EnableDlgItem(dialog, id, true);
  }
}

}  // namespace

plat::LResult EnterTDel(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                        plat::LParam lParam) {
  static const BlockDialogSteps steps{OnInit, OnDone, OnCommand};
  return BlockDialogMessage(steps, dialog, message, wParam, lParam);
}

int32_t FinishSuperComponentEdit(int32_t element, plat::Hwnd owner) {
  const float code = CadValueRecords[element]->parameters[kParamAlignment];
  const int32_t alignment = std::isfinite(code) && std::fabs(code) < 1e9f ? int32_t(code) : -1;
  if (IsRefusedAlignment(alignment)) {
    ShowProgramMessage(FrameWindow, "Option Not Implemented In Super-Element",
                       plat::MbIcon::Question);
    return 1;
  }
  if (alignment == kSuperSavedTarget) ImportSuperComponentTarget(element, owner);
  return 0;
}

}  // namespace kv
