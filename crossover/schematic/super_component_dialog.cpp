// The super-component's dialog. On opening it completes a negative gain (1.0), a Rin or Rout
// of 0 or below (1000 megohm, 0.0001 ohm) and a negative delay (0.0001 ms); while it is open
// the delay edit keeps parameter 11 and the distance readout current. Each number edit holds
// its parameter's range (records/component_value_ranges.h): a keystroke reaches the delay only
// when the whole text is in range, an edit left with a text out of range shows its message and
// gets back the last accepted text whole, and "Done" refuses the same way before it stores
// anything; then it reads the edits whole, replacing a Rin or Rout of 0 (or blank) by 10 and 100.
// A gain of 0 is stored, for the netlist check to name.
#include "crossover/schematic/super_component_dialog.h"

#include <array>
#include <cmath>
#include <string>

#include "crossover/schematic/filter_codes.h"
#include "crossover/schematic/filter_module_dialog_support.h"
#include "crossover/schematic/target_import.h"
#include "data/project_file.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "records/component_value_ranges.h"
#include "records/record_text.h"
#include "resources/dialog_module_values.h"
#include "shell/frame.h"
#include "shell/kept_edit_texts.h"
#include "shell/program_messages.h"
#include "store/cad_store.h"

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
// The block's filter inputs go to the generators the filter selector feeds, in the same ranges.
static_assert(component_values::kHighPass.low == project_numbers::kFilterHighPass.low &&
              component_values::kHighPass.least == project_numbers::kFilterHighPass.least &&
              component_values::kLowPass.least == project_numbers::kFilterLowPass.least &&
              component_values::kHighPass.high == project_numbers::kFilterHighPass.high &&
              component_values::kLowPass.high == project_numbers::kFilterLowPass.high &&
              component_values::kRo.low == project_numbers::kFilterRo.low &&
              component_values::kRo.high == project_numbers::kFilterRo.high &&
              component_values::kCo.low == project_numbers::kFilterCo.low &&
              component_values::kCo.high == project_numbers::kFilterCo.high &&
              component_values::kQo.low == project_numbers::kFilterQo.low &&
              component_values::kQo.high == project_numbers::kFilterQo.high);

namespace {

float* Values() {
  return CadValueRecords[EditedElementIndex]->parameters;
}

void ShowChecks(plat::Hwnd dialog) {
  plat::CheckDlgButton(dialog, kSuperInvertPhase, Values()[super_params::kInvertPhase] == 1.0f);
  plat::CheckDlgButton(dialog, kSuperMinPhase, Values()[super_params::kMinPhase] == 1.0f);
}

// The number edits, in the order "Done" reads them, with their parameters and ranges.
struct NumberEdit {
  int32_t id;
  int32_t parameter;
};
constexpr std::array<NumberEdit, 9> kNumberEdits{{{kSuperGainEdit, super_params::kGain},
                                                  {kSuperRinEdit, super_params::kRin},
                                                  {kSuperRoutEdit, super_params::kRout},
                                                  {kSuperRoEdit, super_params::kRo},
                                                  {kSuperCoEdit, super_params::kCo},
                                                  {kSuperQoEdit, super_params::kQo},
                                                  {kSuperDelayEdit, super_params::kDelay},
                                                  {kSuperHighPassEdit, super_params::kHighPass},
                                                  {kSuperLowPassEdit, super_params::kLowPass}}};

const NumberEdit* NumberEditOf(int32_t id) {
  for (const NumberEdit& e : kNumberEdits)
    if (e.id == id) return &e;
  return nullptr;
}

const ComponentValueRange& RangeOf(const NumberEdit& edit) {
  return *ComponentValueRangeOf(kCadSuperComponent, edit.parameter);
}

EditTextCheck CheckOf(const NumberEdit& edit) {
  return [&range = RangeOf(edit)](const std::string& text) {
    return ComponentValueTextFault(range, text);
  };
}

// A keystroke in the delay edit: parameter 11 and the readout follow a text in range.
void OnDelayEdit(plat::Hwnd dialog, const NumberEdit& edit) {
  double v = 0.0;
  if (!ComponentValueTextFault(RangeOf(edit), WholeEditText(dialog, edit.id), &v).empty()) return;
  float& delay = Values()[super_params::kDelay];
  delay = v < 0.0 ? 0.001f : float(v);
  plat::SetDlgItemText(dialog, kSuperDistance, DelayDistanceText(delay));
}

void OnInit(plat::Hwnd dialog) {
  float* v = Values();
  plat::SetDlgItemText(dialog, kSuperHighPassEdit,
                       FormatValueText("%.1f", v[super_params::kHighPass]));
  plat::SetDlgItemText(dialog, kSuperLowPassEdit,
                       FormatValueText("%.1f", v[super_params::kLowPass]));
  plat::SetDlgItemText(dialog, kSuperRoEdit, FormatValueText("%f", v[super_params::kRo]));
  plat::SetDlgItemText(dialog, kSuperCoEdit, FormatValueText("%f", v[super_params::kCo]));
  plat::SetDlgItemText(dialog, kSuperQoEdit, FormatValueText("%f", v[super_params::kQo]));
  plat::SetDlgItemText(dialog, kSuperDistance, DelayDistanceText(v[super_params::kDelay]));
  ShowChecks(dialog);
  for (const char* text : SuperAlignmentTexts)
    plat::ListAddString(dialog, kSuperAlignmentList, text);
  for (int32_t row = 0; row < kSuperFilterTypeRows; ++row)
    plat::ListAddString(dialog, kSuperFilterTypeList, kFilterTypeTexts[row]);
  plat::ListSetCurSel(dialog, kSuperAlignmentList,
                      ListRowOf(v[super_params::kAlignment], kSuperAlignmentRows));
  plat::ListSetCurSel(dialog, kSuperFilterTypeList,
                      ListRowOf(v[super_params::kFilterType], kSuperFilterTypeRows));
  if (v[super_params::kGain] < 0.0f) v[super_params::kGain] = 1.0f;
  plat::SetDlgItemText(dialog, kSuperGainEdit,
                       FormatValueText("%f", v[super_params::kGain]).substr(0, 9));
  if (v[super_params::kRin] <= 0.0f) v[super_params::kRin] = 1000.0f;
  plat::SetDlgItemText(dialog, kSuperRinEdit,
                       FormatValueText("%f", v[super_params::kRin]).substr(0, 6));
  if (v[super_params::kRout] <= 0.0f) v[super_params::kRout] = 0.0001f;
  plat::SetDlgItemText(dialog, kSuperRoutEdit,
                       FormatValueText("%f", v[super_params::kRout]).substr(0, 6));
  if (v[super_params::kDelay] < 0.0f) v[super_params::kDelay] = 0.0001f;
  plat::SetDlgItemText(dialog, kSuperDelayEdit, FormatValueText("%f", v[super_params::kDelay]));
  for (const NumberEdit& e : kNumberEdits)
    KeptTextOf(dialog, e.id) = {WholeEditText(dialog, e.id), false};
}

// Each edit refused (its message, the last accepted text back) unless its whole text is in
// range; then every text read into its parameter at once, with the completions.
void OnDone(plat::Hwnd dialog) {
  for (const NumberEdit& e : kNumberEdits)
    if (RefuseEditText(dialog, e.id, CheckOf(e), KeptTextOf(dialog, e.id))) {
      plat::SetFocus(plat::GetDlgItem(dialog, e.id));
      return;
    }
  std::array<double, kNumberEdits.size()> read{};
  for (size_t k = 0; k < kNumberEdits.size(); ++k)
    ComponentValueTextFault(RangeOf(kNumberEdits[k]), WholeEditText(dialog, kNumberEdits[k].id),
                            &read[k]);
  float* v = Values();
  for (size_t k = 0; k < kNumberEdits.size(); ++k) v[kNumberEdits[k].parameter] = float(read[k]);
  if (v[super_params::kRin] <= 0.0f) v[super_params::kRin] = 10.0f;
  if (v[super_params::kRout] <= 0.0f) v[super_params::kRout] = 100.0f;
  plat::EndDialog(dialog, 1);
}

float Toggled(float flag) {
  return flag == 1.0f ? 0.0f : 1.0f;
}

// Alignments the block does not offer.
bool IsRefusedAlignment(int32_t code) {
  return (code >= 7 && code <= 11) || code == 13;
}

void OnCommand(plat::Hwnd dialog, int32_t id, uint32_t code) {
  float* v = Values();
  if (const NumberEdit* edit = NumberEditOf(id)) {
    if (code == plat::Notification::KillFocus) {
      if (plat::IsWindow(dialog))
        RefuseEditText(dialog, id, CheckOf(*edit), KeptTextOf(dialog, id));
    } else if (id == kSuperDelayEdit) {
      OnDelayEdit(dialog, *edit);
    } else {
      plat::EnableDlgItem(dialog, id, true);
    }
  } else if (id == kSuperAlignmentList || id == kSuperFilterTypeList) {
    const int32_t row = plat::ListGetCaretIndex(dialog, id);
    if (row >= 0)
      v[id == kSuperAlignmentList ? super_params::kAlignment : super_params::kFilterType] =
          float(row);
  } else if (id == kSuperMinPhase) {
    v[super_params::kMinPhase] = Toggled(v[super_params::kMinPhase]);
    ShowChecks(dialog);
  } else if (id == kSuperInvertPhase) {
    v[super_params::kInvertPhase] = Toggled(v[super_params::kInvertPhase]);
    ShowChecks(dialog);
  }
}

}  // namespace

plat::LResult EnterTDel(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                        plat::LParam lParam) {
  static const BlockDialogSteps steps{OnInit, OnDone, OnCommand};
  return BlockDialogMessage(steps, dialog, message, wParam, lParam);
}

int32_t FinishSuperComponentEdit(int32_t element, plat::Hwnd owner) {
  const float code = CadValueRecords[element]->parameters[super_params::kAlignment];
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
