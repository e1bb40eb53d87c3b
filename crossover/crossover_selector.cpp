// "EditCrossover", the alignment dispatch and the "Built-in Crossover" and "TP 2-Way Block"
// commands. The dialog keeps the last confirmed texts: every text is read back on "5. Done"
// only, so "Cancel" leaves the previous ones. The R(load), Ro, Co and ratio texts are the
// filter selector's R(load), Ro, Co and Qo texts.
#include "crossover/crossover_selector.h"

#include "app/shell/child_creators.h"
#include "app/shell/frame.h"
#include "app/shell/print_capture.h"
#include "app/shell/screen_copy.h"
#include "app/shell/window_handles.h"
#include "app/shell/workspace_groups.h"
#include "app/store/global_store.h"
#include "crossover/cad_store.h"
#include "crossover/cad_undo.h"
#include "crossover/component_palette.h"
#include "crossover/crossover_generators.h"
#include "crossover/crossover_templates.h"
#include "crossover/filter_inputs.h"
#include "data/record_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_editcrossover.h"

namespace kv {

namespace {

// The stored handle may outlive its window, so it is tested with IsWindow before the destroy. With
// no preview open this does nothing, which lets every path out of the dialog call it.
void DestroyPreview() {
  const plat::Hwnd preview = WindowHandle(kWinCrossoverPreview);
  if (preview != nullptr && plat::IsWindow(preview)) plat::DestroyWindow(preview);
}

void CreateOrRepaintPreview() {
  const plat::Hwnd preview = WindowHandle(kWinCrossoverPreview);
  if (preview == nullptr || !plat::IsWindow(preview))
    CreateCrossoverPreviewWindow();
  else
    plat::InvalidateWindow(preview, true);
}

// Disables all nine edits first, then enables what the configuration needs: one load per way and
// one crossover frequency between neighbouring ways. With 3 ways that is F1 and F2 and the loads 1
// to 3; with 0 ways both loops are skipped and everything stays disabled. The control ids of each
// group must be consecutive.
void ApplyEnablingRule(plat::Hwnd dialog) {
  for (int32_t k = 0; k < 4; ++k) plat::EnableDlgItem(dialog, kEditXoverF1 + k, false);
  for (int32_t k = 0; k < 5; ++k) plat::EnableDlgItem(dialog, kEditXoverRl1 + k, false);
  const int32_t ways = EnabledCrossoverEdits(CrossoverConfiguration);
  for (int32_t k = 0; k + 1 < ways; ++k) plat::EnableDlgItem(dialog, kEditXoverF1 + k, true);
  for (int32_t k = 0; k < ways; ++k) plat::EnableDlgItem(dialog, kEditXoverRl1 + k, true);
}

// Reads an edit's text (at most `chars` characters) into its persistent buffer.
void ReadBack(plat::Hwnd dialog, int32_t id, char (&buffer)[kCrossoverTextBytes], int32_t chars) {
  // The extra character passed below is room for the terminator, so `chars` must stay below
  // kCrossoverTextBytes. The array reference in the signature makes the compiler reject a buffer
  // of another size.
  char text[kCrossoverTextBytes] = {};
  plat::GetDlgItemText(dialog, id, text, chars + 1);
  CopyFieldText(buffer, text);
}

void InitDialog(plat::Hwnd dialog) {
  for (int32_t k = 0; k < 4; ++k)
    plat::SetDlgItemText(dialog, kEditXoverF1 + k, CrossoverFrequencyTexts[k]);
  for (int32_t k = 0; k < 5; ++k)
    plat::SetDlgItemText(dialog, kEditXoverRl1 + k, CrossoverLoadTexts[k]);
  // Uses the stored configuration, so the edits match the list row selected further down.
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
  plat::SetFocus(plat::GetDlgItem(dialog, kEditXoverF1));
}

// The only path that stores the texts. It ends the dialog with 1, the one result
// BuiltInCrossoverCommand goes on with; "Cancel" and the close box end it with 2.
void Done(plat::Hwnd dialog) {
  DestroyPreview();
  for (int32_t k = 0; k < 4; ++k) ReadBack(dialog, kEditXoverF1 + k, CrossoverFrequencyTexts[k], 9);
  ReadBack(dialog, kEditXoverLoad, FilterLoadText, 7);
  ReadBack(dialog, kEditXoverRo, FilterRoText, 7);
  ReadBack(dialog, kEditXoverCo, FilterCoText, 7);
  ReadBack(dialog, kEditXoverRatio, FilterQoText, 7);
  // Has to follow the four reads above, because the conversion must see the newly typed load, Ro,
  // Co and ratio texts and not the previous ones.
  ConvertFilterDesignTexts();
  for (int32_t k = 0; k < 5; ++k) ReadBack(dialog, kEditXoverRl1 + k, CrossoverLoadTexts[k], 7);
  plat::EndDialog(dialog, 1);
}

void Command(plat::Hwnd dialog, int32_t id) {
  // Any notification from an edit lands here, because the dialog procedure passes on the control
  // id without the notification code. Even a mere focus change can therefore take the preview
  // away.
  if ((id >= kEditXoverF1 && id < kEditXoverF1 + 4) ||
      (id >= kEditXoverRl1 && id < kEditXoverRl1 + 5) || id == kEditXoverLoad ||
      id == kEditXoverRo || id == kEditXoverCo || id == kEditXoverRatio) {
    DestroyPreview();
    plat::EnableDlgItem(dialog, id, true);
    return;
  }
  switch (id) {
    case kEditXoverAlignmentList:
      // Unlike the texts, the row is stored at once and "Cancel" does not put the earlier one
      // back. The same holds for the configuration below.
      CrossoverAlignment = plat::ListGetCaretIndex(dialog, kEditXoverAlignmentList);
      CreateOrRepaintPreview();
      return;
    case kEditXoverConfigurationList:
      CrossoverConfiguration = plat::ListGetCaretIndex(dialog, kEditXoverConfigurationList);
      // Runs after the new configuration is stored, since the rule reads the global and not the
      // list.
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

// The range check covers a list index that names no row, such as -1: the result 0 leaves every
// edit disabled, and CrossoverWays is called only with a valid index.
int32_t EnabledCrossoverEdits(int32_t configuration) {
  if (configuration < 0 || configuration >= kCrossoverConfigurationCount) return 0;
  return CrossoverWays(configuration);
}

plat::LResult EditCrossoverProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                plat::LParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      InitDialog(dialog);
      return 0;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 1;
    case plat::Msg::Command:
      Command(dialog, static_cast<int32_t>(plat::LowWord(wParam)));
      return 1;
    case plat::Msg::Close:
      DestroyPreview();
      plat::EndDialog(dialog, 2);
      return 1;
    default:
      return 0;
  }
}

intptr_t EditCrossover(plat::Hwnd owner) {
  return plat::DialogBox(EditCrossoverTemplate(), owner, EditCrossoverProc);
}

// Calls the builder of the alignment chosen in the dialog; an unknown value builds nothing and
// gives 0. BuiltInCrossoverCommand ignores the result and looks at CrossoverTemplateReadCount to
// learn whether a network was produced.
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

// Runs the dialog, clears the other workspaces away, makes sure that the schematic editor and
// palette are open, settles whether the new network replaces or joins the present one, builds it
// and repaints the editor. After a "Cancel" nothing past the first line happens, so the open
// windows and the schematic stay as they are.
void BuiltInCrossoverCommand(plat::Hwnd frame) {
  if (EditCrossover(frame) != 1) return;
  CloseDriverWorkspace();
  CloseSystemWorkspace();
  CloseMeasurementWorkspace();
  if (plat::Hwnd optimizer = WindowHandle(kWinCadOptimizer); optimizer != nullptr)
    plat::DestroyWindow(optimizer);
  if (WindowHandle(kWinCadEditor) == nullptr) CreateCadEditorWindow();
  OpenComponentPalette();
  // Taken before the switch to Add mode below, so that an alignment which reads no template can be
  // followed by a return to the mode the user had.
  const int32_t mode_before = CadEditorMode;
  // The question is asked only when elements exist and the editor is not in Add mode already. An
  // empty schematic goes to Add mode without asking; the answer "Yes" erases and leaves Add mode
  // unset.
  if (CadEditorMode != kCadModeAdd) {
    bool add = true;
    if (CadElementCount > 0) {
      const int32_t answer = plat::MessageBox(
          frame,
          "        Your Schematic Is About To Be Erased\n        Select 'No' Button To ADD New "
          "Network\nSelect 'Yes' Button To ERASE and Then INSERT New Network",
          kFrameMessageTitle, plat::MbIcon::Warning, plat::MbButtons::YesNo);
      if (answer == plat::kAnswerYes) {
        ClearCad();
        add = false;
      }
    }
    if (add) CadEditorMode = kCadModeAdd;
  }
  // Only a network whose template was read goes into Paste mode: after a refusal, a
  // placeholder alignment or a template that could not be read the buffer holds nothing new.
  const uint32_t reads_before = CrossoverTemplateReadCount;
  RunCrossoverAlignment();
  // Replaces the Add mode set above, which therefore lasts only while the alignment runs. If the
  // count goes from 4 to 5 the mode becomes Paste; if it stays at 4 the earlier mode returns.
  // Testing for inequality also works when the unsigned counter wraps to 0.
  CadEditorMode = CrossoverTemplateReadCount != reads_before ? kCadModePaste : mode_before;
  DataStateFlag = 3;
  // Looked up afresh, after all the steps that create windows, and the command ends quietly if
  // there is no editor to repaint.
  const plat::Hwnd editor = WindowHandle(kWinCadEditor);
  if (editor == nullptr) return;
  plat::SetFocus(editor);
  if (plat::Dc* dc = plat::GetDc(editor)) {
    RefreshCadEditor(*dc);
    plat::ReleaseDc(editor, dc);
  }
}

// The block belongs to the schematic window when one is open and to the frame otherwise, so the
// command also works without a schematic.
void TpTwoWayBlockCommand(plat::Hwnd frame) {
  const plat::Hwnd schematic = WindowHandle(kWinCadEditor);
  OpenTpCrossoverBlock(schematic != nullptr ? schematic : frame);
  plat::UpdateWindow(frame);
}

}  // namespace kv
