// "EditCrossover", the alignment dispatch and the "Built-in Crossover" and "TP 2-Way Block"
// commands. The dialog keeps the last confirmed texts: every text is read back on "5. Done"
// only, so "Cancel" leaves the previous ones. The R(load), Ro, Co and ratio texts are the
// filter selector's R(load), Ro, Co and Qo texts.
#include "crossover/networks/crossover_selector.h"

#include "crossover/networks/crossover_generators.h"
#include "crossover/networks/crossover_templates.h"
#include "crossover/networks/filter_inputs.h"
#include "crossover/networks/selector_steps.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "resources/dialog_editcrossover.h"
#include "shell/child_creators.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/window_handles.h"

namespace kv {

namespace {

void DestroyPreview() {
  DestroySelectorPreview(kWinCrossoverPreview);
}

void CreateOrRepaintPreview() {
  ShowSelectorPreview(kWinCrossoverPreview, CreateCrossoverPreviewWindow);
}

// The edits the generators read as numbers: the crossover frequencies (rows 1-4), the load,
// the active designs' Ro, Co and ratio, and the loads of the ways (rows 1-5).
std::span<const CheckedNumberEdit> CheckedEdits() {
  namespace pn = project_numbers;
  static const CheckedNumberEdit edits[] = {
      {kEditXoverF1, CrossoverFrequencyTexts[0], kCrossoverTextBytes, 9, &pn::kCrossoverFrequency, 1},
      {kEditXoverF1 + 1, CrossoverFrequencyTexts[1], kCrossoverTextBytes, 9, &pn::kCrossoverFrequency,
       2},
      {kEditXoverF1 + 2, CrossoverFrequencyTexts[2], kCrossoverTextBytes, 9, &pn::kCrossoverFrequency,
       3},
      {kEditXoverF1 + 3, CrossoverFrequencyTexts[3], kCrossoverTextBytes, 9, &pn::kCrossoverFrequency,
       4},
      {kEditXoverLoad, FilterLoadText, kFilterTextBytes, 7, &pn::kFilterLoad, 0},
      {kEditXoverRo, FilterRoText, kFilterTextBytes, 7, &pn::kFilterRo, 0},
      {kEditXoverCo, FilterCoText, kFilterTextBytes, 7, &pn::kFilterCo, 0},
      {kEditXoverRatio, FilterQoText, kFilterTextBytes, 7, &pn::kFilterQo, 0},
      {kEditXoverRl1, CrossoverLoadTexts[0], kCrossoverTextBytes, 7, &pn::kFilterLoad, 1},
      {kEditXoverRl1 + 1, CrossoverLoadTexts[1], kCrossoverTextBytes, 7, &pn::kFilterLoad, 2},
      {kEditXoverRl1 + 2, CrossoverLoadTexts[2], kCrossoverTextBytes, 7, &pn::kFilterLoad, 3},
      {kEditXoverRl1 + 3, CrossoverLoadTexts[3], kCrossoverTextBytes, 7, &pn::kFilterLoad, 4},
      {kEditXoverRl1 + 4, CrossoverLoadTexts[4], kCrossoverTextBytes, 7, &pn::kFilterLoad, 5}};
  return edits;
}

void ApplyEnablingRule(plat::Hwnd dialog) {
  for (int32_t k = 0; k < 4; ++k) plat::EnableDlgItem(dialog, kEditXoverF1 + k, false);
  for (int32_t k = 0; k < 5; ++k) plat::EnableDlgItem(dialog, kEditXoverRl1 + k, false);
  const int32_t ways = EnabledCrossoverEdits(CrossoverConfiguration);
  for (int32_t k = 0; k + 1 < ways; ++k) plat::EnableDlgItem(dialog, kEditXoverF1 + k, true);
  for (int32_t k = 0; k < ways; ++k) plat::EnableDlgItem(dialog, kEditXoverRl1 + k, true);
}

void InitDialog(plat::Hwnd dialog) {
  for (int32_t k = 0; k < 4; ++k)
    plat::SetDlgItemText(dialog, kEditXoverF1 + k, CrossoverFrequencyTexts[k]);
  for (int32_t k = 0; k < 5; ++k)
    plat::SetDlgItemText(dialog, kEditXoverRl1 + k, CrossoverLoadTexts[k]);
  ApplyEnablingRule(dialog);
  plat::SetDlgItemText(dialog, kEditXoverLoad, FilterLoadText);
  plat::SetDlgItemText(dialog, kEditXoverRo, FilterRoText);
  plat::SetDlgItemText(dialog, kEditXoverCo, FilterCoText);
  plat::SetDlgItemText(dialog, kEditXoverRatio, FilterQoText);
  for (const char* text : kCrossoverAlignmentTexts)
    plat::ListAddString(dialog, kEditXoverAlignmentList, text);
  for (const char* text : kCrossoverConfigurationTexts)
    plat::ListAddString(dialog, kEditXoverConfigurationList, text);
  plat::ListSetCurSel(dialog, kEditXoverAlignmentList, CrossoverAlignment);
  plat::ListSetCurSel(dialog, kEditXoverConfigurationList, CrossoverConfiguration);
  KeepCheckedNumberTexts(dialog, CheckedEdits());
  plat::SetFocus(plat::GetDlgItem(dialog, kEditXoverF1));
}

void Done(plat::Hwnd dialog) {
  DestroyPreview();
  if (RefuseCheckedNumberEdits(dialog, CheckedEdits())) return;
  for (int32_t k = 0; k < 4; ++k)
    ReadSelectorText(dialog, kEditXoverF1 + k, CrossoverFrequencyTexts[k], 9);
  ReadSelectorText(dialog, kEditXoverLoad, FilterLoadText, 7);
  ReadSelectorText(dialog, kEditXoverRo, FilterRoText, 7);
  ReadSelectorText(dialog, kEditXoverCo, FilterCoText, 7);
  ReadSelectorText(dialog, kEditXoverRatio, FilterQoText, 7);
  ConvertFilterDesignTexts();
  for (int32_t k = 0; k < 5; ++k)
    ReadSelectorText(dialog, kEditXoverRl1 + k, CrossoverLoadTexts[k], 7);
  plat::EndDialog(dialog, 1);
}

void Command(plat::Hwnd dialog, int32_t id) {
  if ((id >= kEditXoverF1 && id < kEditXoverF1 + 4) ||
      (id >= kEditXoverRl1 && id < kEditXoverRl1 + 5) || id == kEditXoverLoad ||
      id == kEditXoverRo || id == kEditXoverCo || id == kEditXoverRatio) {
    DestroyPreview();
    plat::EnableDlgItem(dialog, id, true);
    return;
  }
  switch (id) {
    case kEditXoverAlignmentList:
      CrossoverAlignment = plat::ListGetCaretIndex(dialog, kEditXoverAlignmentList);
      CreateOrRepaintPreview();
      return;
    case kEditXoverConfigurationList:
      CrossoverConfiguration = plat::ListGetCaretIndex(dialog, kEditXoverConfigurationList);
      ApplyEnablingRule(dialog);
      CreateOrRepaintPreview();
      return;
    case kEditXoverPrint:
      DestroyPreview();
      if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, dialog);
      return;
    case kEditXoverDone:
      Done(dialog);
      return;
    case kEditXoverCancel:
      DestroyPreview();
      plat::EndDialog(dialog, 2);
      return;
    default:
      return;
  }
}

}  // namespace

int32_t EnabledCrossoverEdits(int32_t configuration) {
  if (configuration < 0 || configuration >= kCrossoverConfigurationCount) return 0;
  return CrossoverWays(configuration);
}

plat::LResult EditCrossoverProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                plat::LParam) {
  return SelectorDialogMessage(dialog, message, wParam, kWinCrossoverPreview, InitDialog, Command,
                               CheckedEdits());
}

intptr_t EditCrossover(plat::Hwnd owner) {
  return plat::DialogBox(EditCrossoverTemplate(), owner, EditCrossoverProc);
}

int32_t RunCrossoverAlignment() {
  const plat::Hwnd schematic = WindowHandle(kWinCadEditor);
  switch (CrossoverAlignment) {
    case kXoverAllPass:
      return ReportAllPassNotImplemented();
    case kXoverBessel:
      return BuildBesselCrossover();
    case kXoverBullock:
      return BuildBullockCrossover();
    case kXoverButterworth:
      return BuildButterworthCrossover();
    case kXoverLinkwitz:
      return BuildLinkwitzCrossover();
    case kXoverButterworthType:
      return BuildButterworthTypeCrossover();
    case kXoverBesselType:
      return ReportBesselTypeNotImplemented();
    case kXoverTpActive:
      return OpenTpActiveCrossover(schematic);
    case kXoverNotched:
      return BuildNotchedCrossover();
    case kXoverTpPassive:
      return BuildTpPassiveCrossover(schematic);
    default:
      return 0;
  }
}

void BuiltInCrossoverCommand(plat::Hwnd frame) {
  if (EditCrossover(frame) != 1) return;
  InsertSelectedNetwork(frame, CrossoverTemplateReadCount,
                        [](plat::Hwnd) { RunCrossoverAlignment(); });
}

void TpTwoWayBlockCommand(plat::Hwnd frame) {
  const plat::Hwnd schematic = WindowHandle(kWinCadEditor);
  OpenTpCrossoverBlock(schematic != nullptr ? schematic : frame);
  plat::UpdateWindow(frame);
}

}  // namespace kv
