// "EditFilter", the alignment dispatch and the "Built-in Filter" command. The dialog keeps the
// last confirmed texts: frequency, load, Qo and Go texts are read back on "5. Done" only; Ro
// and Co are taken at every notification of their edits, with the time-constant read-out.
#include "crossover/networks/filter_selector.h"

#include <cstdio>

#include "crossover/networks/filter_generators.h"
#include "crossover/networks/filter_inputs.h"
#include "crossover/networks/filter_templates.h"
#include "crossover/networks/selector_steps.h"
#include "numerics/constants.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_editfilter.h"
#include "shell/child_creators.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/program_messages.h"
#include "shell/window_handles.h"

namespace kv {

namespace {

constexpr int32_t kSeedEdits[] = {kEditFilterLoad, kEditFilterRo, kEditFilterCo, kEditFilterQo,
                                  kEditFilterGo};

void DestroyPreview() {
  DestroySelectorPreview(kWinFilterPreview);
}

void CreateOrRepaintPreview() {
  ShowSelectorPreview(kWinFilterPreview, CreateFilterPreviewWindow);
}

void ApplyFrequencyRule(plat::Hwnd dialog) {
  const int32_t edits = FrequencyEditsOfType(FilterType);
  plat::EnableDlgItem(dialog, kEditFilterLowPass, (edits & 1) != 0);
  plat::EnableDlgItem(dialog, kEditFilterHighPass, (edits & 2) != 0);
}

// The edits the generators read as numbers: the cut-offs, the load and the active designs' Ro,
// Co, Qo and Go.
std::span<const CheckedNumberEdit> CheckedEdits() {
  namespace pn = project_numbers;
  static const CheckedNumberEdit edits[] = {
      {kEditFilterHighPass, FilterHighPassText, kFilterTextBytes, 10, &pn::kFilterHighPass, 0},
      {kEditFilterLowPass, FilterLowPassText, kFilterTextBytes, 10, &pn::kFilterLowPass, 0},
      {kEditFilterLoad, FilterLoadText, kFilterTextBytes, 8, &pn::kFilterLoad, 0},
      {kEditFilterRo, FilterRoText, kFilterTextBytes, 8, &pn::kFilterRo, 0},
      {kEditFilterCo, FilterCoText, kFilterTextBytes, 8, &pn::kFilterCo, 0},
      {kEditFilterQo, FilterQoText, kFilterTextBytes, 8, &pn::kFilterQo, 0},
      {kEditFilterGo, FilterGoText, kFilterTextBytes, 8, &pn::kFilterGo, 0}};
  return edits;
}

void ShowTimeConstant(plat::Hwnd dialog) {
  const float ro = FilterDesignInputs.ro_active;
  const float co = FilterDesignInputs.co_active;
  plat::SetDlgItemText(dialog, kEditFilterTimeConstant, TimeConstantText(ro, co));
  if (ro > 0 && co > 0)
    plat::SetDlgItemText(dialog, kEditFilterHalfFrequency, HalfFrequencyText(ro, co));
}

void ReadSeed(plat::Hwnd dialog, int32_t id) {
  if (id == kEditFilterRo) {
    ReadSelectorText(dialog, id, FilterRoText, 8);
    FilterDesignInputs.ro_active = FilterTextNumber(FilterRoText, project_numbers::kFilterRo);
  } else {
    ReadSelectorText(dialog, id, FilterCoText, 8);
    FilterDesignInputs.co_active = FilterTextNumber(FilterCoText, project_numbers::kFilterCo);
  }
}

void InitDialog(plat::Hwnd dialog) {
  plat::SetDlgItemText(dialog, kEditFilterHighPass, FilterHighPassText);
  plat::SetDlgItemText(dialog, kEditFilterLowPass, FilterLowPassText);
  plat::EnableDlgItem(dialog, kEditFilterHighPass, false);
  plat::EnableDlgItem(dialog, kEditFilterLowPass, false);
  ApplyFrequencyRule(dialog);
  plat::SetDlgItemText(dialog, kEditFilterLoad, FilterLoadText);
  plat::SetDlgItemText(dialog, kEditFilterRo, FilterRoText);
  plat::SetDlgItemText(dialog, kEditFilterCo, FilterCoText);
  plat::SetDlgItemText(dialog, kEditFilterQo, FilterQoText);
  plat::SetDlgItemText(dialog, kEditFilterGo, FilterGoText);
  for (const char* text : kFilterAlignmentTexts)
    plat::ListAddString(dialog, kEditFilterAlignmentList, text);
  for (const char* text : kFilterTypeTexts) plat::ListAddString(dialog, kEditFilterTypeList, text);
  plat::ListSetCurSel(dialog, kEditFilterAlignmentList, FilterAlignment);
  plat::ListSetCurSel(dialog, kEditFilterTypeList, FilterType);
  FilterDesignInputs.ro_active = FilterTextNumber(FilterRoText, project_numbers::kFilterRo);
  FilterDesignInputs.co_active = FilterTextNumber(FilterCoText, project_numbers::kFilterCo);
  ShowTimeConstant(dialog);
  KeepCheckedNumberTexts(dialog, CheckedEdits());
  plat::SetFocus(plat::GetDlgItem(dialog, kEditFilterHighPass));
}

void Done(plat::Hwnd dialog) {
  DestroyPreview();
  if (RefuseCheckedNumberEdits(dialog, CheckedEdits())) return;
  ReadSelectorText(dialog, kEditFilterHighPass, FilterHighPassText, 10);
  ReadSelectorText(dialog, kEditFilterLowPass, FilterLowPassText, 10);
  ReadSelectorText(dialog, kEditFilterLoad, FilterLoadText, 8);
  ReadSelectorText(dialog, kEditFilterRo, FilterRoText, 8);
  ReadSelectorText(dialog, kEditFilterCo, FilterCoText, 8);
  ReadSelectorText(dialog, kEditFilterQo, FilterQoText, 8);
  ReadSelectorText(dialog, kEditFilterGo, FilterGoText, 8);
  ConvertFilterDesignTexts();
  plat::EndDialog(dialog, 1);
}

void Command(plat::Hwnd dialog, int32_t id) {
  switch (id) {
    case kEditFilterAlignmentList: {
      FilterAlignment = plat::ListGetCaretIndex(dialog, kEditFilterAlignmentList);
      CreateOrRepaintPreview();
      const bool shelving =
          FilterAlignment == kAlignShelvingLowPass || FilterAlignment == kAlignShelvingHighPass;
      for (int32_t edit : kSeedEdits) plat::EnableDlgItem(dialog, edit, !shelving);
      if (shelving) plat::EnableDlgItem(dialog, kEditFilterCo, true);
      return;
    }
    case kEditFilterTypeList:
      plat::EnableDlgItem(dialog, kEditFilterHighPass, false);
      plat::EnableDlgItem(dialog, kEditFilterLowPass, false);
      FilterType = plat::ListGetCaretIndex(dialog, kEditFilterTypeList);
      ApplyFrequencyRule(dialog);
      CreateOrRepaintPreview();
      return;
    case kEditFilterHighPass:
    case kEditFilterLowPass:
    case kEditFilterLoad:
    case kEditFilterQo:
    case kEditFilterGo:
      DestroyPreview();
      plat::EnableDlgItem(dialog, id, true);
      return;
    case kEditFilterRo:
    case kEditFilterCo:
      DestroyPreview();
      plat::EnableDlgItem(dialog, id, true);
      ReadSeed(dialog, id);
      ShowTimeConstant(dialog);
      return;
    case kEditFilterPrint:
      DestroyPreview();
      if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, dialog);
      return;
    case kEditFilterDone:
      Done(dialog);
      return;
    case kEditFilterCancel:
      DestroyPreview();
      plat::EndDialog(dialog, 2);
      return;
    default:
      return;
  }
}

}  // namespace

std::string TimeConstantText(float ro, float co) {
  char text[64];
  std::snprintf(text, sizeof text, "T(0Hz) = %.4f ms", 2.0 * ro * co * 0.001);
  return text;
}

std::string HalfFrequencyText(float ro, float co) {
  if (!(ro > 0 && co > 0)) return "";
  char text[64];
  std::snprintf(text, sizeof text, "F(T/2) = %.1f Hz", 1000000.0 / (kExactTwoPi * ro * co));
  return text;
}

int32_t FrequencyEditsOfType(int32_t type) {
  switch (type) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 12:
    case 13:
    case 14:
    case 21:
    case 22:
    case 28:
    case 42:
    case 46:
      return 1;
    case 4:
    case 5:
    case 6:
    case 7:
    case 15:
    case 16:
    case 17:
    case 23:
    case 24:
    case 27:
    case 41:
    case 45:
      return 2;
    case 8:
    case 9:
    case 10:
    case 11:
    case 18:
    case 19:
    case 20:
    case 25:
    case 26:
    case 43:
    case 44:
      return 3;
    default:
      return type >= 29 && type <= 40 ? 3 : 0;
  }
}

plat::LResult EditFilterProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                             plat::LParam) {
  return SelectorDialogMessage(dialog, message, wParam, kWinFilterPreview, InitDialog, Command,
                               CheckedEdits());
}

intptr_t EditFilter(plat::Hwnd owner) {
  return plat::DialogBox(EditFilterTemplate(), owner, EditFilterProc);
}

int32_t RunFilterAlignment(plat::Hwnd owner, bool group_editor) {
  const plat::Hwnd schematic = WindowHandle(kWinCadEditor);
  switch (FilterAlignment) {
    case kAlignAllPass:
      return BuildAllPassFilter();
    case kAlignBessel:
      return BuildBesselFilter();
    case kAlignBullock:
      return BuildBullockFilter();
    case kAlignButterworth:
      return BuildButterworthFilter();
    case kAlignLinkwitz:
      return BuildLinkwitzFilter();
    case kAlignButterworthType:
      return BuildButterworthTypeFilter();
    case kAlignBesselType:
      return BuildBesselTypeFilter();
    case kAlignTpActive:
      return ShowTPCrossover(schematic);
    case kAlignLinkwitzTransformer:
      return ShowLinkwitzRiley(schematic);
    case kAlignActiveTimeDelay:
      return BuildActiveTimeDelay(schematic);
    case kAlignPassiveLattice1:
      return BuildPassiveLattice1(schematic);
    case kAlignPassiveLattice2:
      return BuildPassiveLattice2(schematic);
    case kAlignButterworthQoFo:
      return BuildButterworthQoFoFilter();
    case kAlignQBoost:
      return BuildQBoostActive();
    case kAlignSavedSplTarget:
    case kAlignDelayElement:
      ShowProgramMessage(owner, "Option Not Implemented", plat::MbIcon::Information);
      return 0;
    case kAlignBiquadBandPass:
      return BuildBiquadBandPass();
    case kAlignBiquadLowPass:
      return BuildBiquadLowPass();
    case kAlignBiquadHighPass:
      return BuildBiquadHighPass();
    case kAlignNotched:
      return BuildNotchedFilter();
    case kAlignShelvingLowPass:
      return group_editor ? 0 : BuildShelvingLowPass();
    case kAlignShelvingHighPass:
      return group_editor ? 0 : BuildShelvingHighPass();
    default:
      return 0;
  }
}

void BuiltInFilterCommand(plat::Hwnd frame) {
  const intptr_t result = EditFilter(frame);
  plat::UpdateWindow(frame);
  if (result != 1) return;
  InsertSelectedNetwork(frame, FilterTemplateReadCount,
                        [](plat::Hwnd owner) { RunFilterAlignment(owner, false); });
}

}  // namespace kv
