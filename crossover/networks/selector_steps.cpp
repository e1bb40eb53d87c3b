// The steps the filter and crossover selectors share: preview, read-back, message handling and
// the insertion of the generated network.
#include "crossover/networks/selector_steps.h"

#include "store/cad_replacement.h"
#include "store/cad_store.h"
#include "crossover/schematic/cad_undo.h"
#include "crossover/schematic/component_palette.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "shell/child_creators.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "shell/screen_copy.h"
#include "shell/window_handles.h"
#include "shell/workspace_groups.h"
#include "store/global_store.h"

namespace kv {

void DestroySelectorPreview(int32_t window) {
  const plat::Hwnd preview = WindowHandle(window);
  if (preview != nullptr && plat::IsWindow(preview)) plat::DestroyWindow(preview);
}

void ShowSelectorPreview(int32_t window, int32_t (*create)()) {
  const plat::Hwnd preview = WindowHandle(window);
  if (preview == nullptr || !plat::IsWindow(preview))
    create();
  else
    plat::InvalidateWindow(preview, true);
}

void ReadSelectorText(plat::Hwnd dialog, int32_t id, char* field, size_t capacity, int32_t chars) {
  const std::string text = plat::GetDlgItemText(dialog, id);
  if (text.size() > size_t(chars) || text.size() >= capacity) return;
  CopyFieldText(field, capacity, text);
}

plat::LResult SelectorDialogMessage(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                    int32_t preview, void (*init)(plat::Hwnd),
                                    void (*command)(plat::Hwnd, int32_t),
                                    std::span<const CheckedNumberEdit> checked) {
  switch (message) {
    case plat::Msg::InitDialog:
      init(dialog);
      return 0;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 1;
    case plat::Msg::Command: {
      const int32_t id = static_cast<int32_t>(plat::LowWord(wParam));
      if (plat::HighWord(wParam) == plat::Notification::KillFocus)
        if (const CheckedNumberEdit* e = FindCheckedNumberEdit(checked, id)) {
          RefuseCheckedNumberEdit(dialog, *e);
          return 1;
        }
      command(dialog, id);
      return 1;
    }
    case plat::Msg::Close:
      DestroySelectorPreview(preview);
      plat::EndDialog(dialog, 2);
      return 1;
    default:
      return 0;
  }
}

void InsertSelectedNetwork(plat::Hwnd frame, const uint32_t& template_reads,
                           void (*run_alignment)(plat::Hwnd)) {
  CloseDriverWorkspace();
  CloseSystemWorkspace();
  CloseMeasurementWorkspace();
  if (plat::Hwnd optimizer = WindowHandle(kWinCadOptimizer); optimizer != nullptr)
    plat::DestroyWindow(optimizer);
  if (WindowHandle(kWinCadEditor) == nullptr) CreateCadEditorWindow();
  OpenComponentPalette();
  const int32_t mode_before = CadEditorMode;
  // The drawing an erase replaces: put back when no network comes of the command, else left as
  // the newest undo image.
  CadReplacement replacing;
  if (CadEditorMode != kCadModeAdd) {
    bool add = true;
    // Wires alone are a drawing too: the template reader would empty them as well.
    if (CadElementCount > 0 || CadWireCount > 0) {
      const int32_t answer = ShowProgramMessage(
          frame,
          "        Your Schematic Is About To Be Erased\n        Select 'No' Button To ADD New "
          "Network\nSelect 'Yes' Button To ERASE and Then INSERT New Network",
          plat::MbIcon::Warning, plat::MbButtons::YesNo);
      if (answer == plat::kAnswerYes) {
        ClearCad();
        add = false;
      }
    }
    if (add) CadEditorMode = kCadModeAdd;
  }
  // Only a network whose template was read goes into Paste mode: after a refusal, a
  // placeholder alignment, "Option Not Implemented" or a template that could not be read the
  // buffer holds nothing new.
  const uint32_t reads_before = template_reads;
  run_alignment(frame);
  const bool generated = template_reads != reads_before;
  if (!generated && replacing.Replaced()) replacing.PutBack();
  CadEditorMode = generated ? kCadModePaste : mode_before;
  // The palette shows the mode the next click works in: "Paste" for the new network (the paste
  // itself returns the editor to "Draw"), as after the palette's own "Load".
  RefreshComponentPaletteAfterEdit();
  DataStateFlag = 3;
  const plat::Hwnd editor = WindowHandle(kWinCadEditor);
  if (editor == nullptr) return;
  plat::SetFocus(editor);
  if (plat::Dc* dc = plat::GetDc(editor)) {
    RefreshCadEditor(*dc);
    plat::ReleaseDc(editor, dc);
  }
}

}  // namespace kv
