// The "Nodes" page. Its edits store their text at every notification (the texts the page sets
// itself notify too); with "Auto Nodes" on the node edits and kind lists are read-only and follow
// the schematic, while the ON flags and polar angles stay the user's.
#include "crossover/plots/enter_node_page.h"

#include <string>

#include "store/cad_store.h"
#include "crossover/schematic/cad_trace_nodes.h"
#include "crossover/schematic/value_stepping.h"
#include "crossover/solver/cad_plot_settings.h"
#include "data/driver_file.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/help.h"
#include "platform/msgbox.h"
#include "resources/dialog_cad_control_pages.h"
#include "shell/frame.h"
#include "shell/kept_edit_texts.h"
#include "shell/program_messages.h"
#include "shell/screen_copy.h"
#include "shell/tab_pages.h"

namespace kv {

namespace {

constexpr const char* kKindTexts[kDriverKindCount] = {"Default", "Woofer",  "U/Bass", "Midrang",
                                                      "Tweeter", "S/Tweet", "Port"};
constexpr const char* kPolarTexts[kPolarChoiceCount] = {
    "-90deg", "-85deg", "-80deg", "-75deg", "-70deg", "-65deg",  "-60deg", "-55deg",
    "-50deg", "-45deg", "-40deg", "-35deg", "-30deg", "-25deg",  "-20deg", "-15deg",
    "-10deg", "-5deg",  " 0deg",  "+5deg",  "+10deg", "+15deg",  "+20deg", "+25deg",
    "+30deg", "+35deg", "+40deg", "+45deg", "+50deg", "+55deg",  "+60deg", "+65deg",
    "+70deg", "+75deg", "+80deg", "+85deg", "+90deg", "Standard"};

constexpr const char* kHelpFiles[] = {"NODES.CHM"};
constexpr const char* kNoTraceElementsText =
    "No Driver Or Active Monitoring Node In The Schematic:\nThe Traces Are Kept As They Are";

// Node edit `t`: its text goes whole into the node text, or not at all.
FieldTextEdit NodeEdit(int32_t t) {
  return {kNodeFirstEdit + t, "Node", SystemDriverSlots.node_texts[t], size_t(kCadNodeTextBytes),
          size_t(kNodeTextTyped)};
}

void Initialise(const EnterNodePageKind& kind, plat::Hwnd page) {
  SharedPlotKind = 1;
  if (kind.opening != nullptr) kind.opening();
  for (int32_t t = 0; t < kCadNodeTexts; ++t) {
    PutBackEditText(page, kNodeFirstEdit + t,
                    std::string(FieldText(SystemDriverSlots.node_texts[t], kCadNodeTextBytes)));
    KeepFieldText(page, NodeEdit(t));
  }
  const bool editable = WorkingCadAutoMode() == 0;
  for (int32_t t = 0; t < kCadNodeTexts; ++t)
    plat::EnableDlgItem(page, kNodeFirstEdit + t, editable);
  for (int32_t k = 0; k < kCadTraceSlots; ++k)
    plat::EnableDlgItem(page, kNodeFirstKind + k, editable);
  for (int32_t k = 0; k < kCadTraceSlots; ++k)
    plat::CheckDlgButton(page, kNodeFirstOn + k, SystemDriverSlots.on_flags[k] == 1);
  plat::CheckDlgButton(page, kNodeAutoNodes, WorkingCadAutoMode() == 1);
  // The lists are filled once per page: a repeated initialisation adds no rows, and a page made
  // while the shared flag was still set by an earlier page gets its rows all the same.
  if (plat::ComboGetCount(page, kNodeFirstKind) == 0) {
    for (int32_t k = 0; k < kCadTraceSlots; ++k) {
      for (const char* text : kKindTexts) plat::ComboAddString(page, kNodeFirstKind + k, text);
      for (const char* text : kPolarTexts) plat::ComboAddString(page, kNodeFirstPolar + k, text);
    }
    NodeListsFilled = 1;
  }
  for (int32_t k = 0; k < kCadTraceSlots; ++k) {
    plat::ComboSetCurSel(page, kNodeFirstKind + k, SystemDriverSlots.driver_kinds[k]);
    plat::ComboSetCurSel(page, kNodeFirstPolar + k, SystemDriverSlots.polar_angle_indexes[k]);
  }
}

// The first of the names that exists opens; the message when none does (or the viewer fails).
void OpenHelp(const EnterNodePageKind& kind, plat::Hwnd page) {
  const std::string base(FieldText(BaseDirectory, sizeof BaseDirectory));
  for (int32_t k = 0; k < kind.help_file_count; ++k) {
    const std::string path = base + kind.help_files[k];
    if (plat::HelpFileExists(path)) {
      if (plat::OpenWithViewer(path)) return;
      break;
    }
  }
  ShowProgramMessage(page, kind.help_missing, plat::MbIcon::None);
}

plat::LResult Command(const EnterNodePageKind& kind, plat::Hwnd page, int32_t id, uint32_t code) {
  if (id >= kNodeFirstEdit && id <= kNodeLastEdit) {
    // With "Auto Nodes" on the edits stay read-only: the focus leaving an edit that was just
    // disabled notifies too.
    if (WorkingCadAutoMode() == 0) plat::EnableDlgItem(page, id, true);
    // A text longer than a node text keeps is refused whole when the edit is left.
    if (code == plat::Notification::KillFocus)
      RefuseFieldText(page, NodeEdit(id - kNodeFirstEdit));
    else
      TakeFieldText(page, NodeEdit(id - kNodeFirstEdit), code);
    return 0;
  }
  if (id >= kNodeFirstKind && id < kNodeFirstKind + kCadTraceSlots) {
    SystemDriverSlots.driver_kinds[id - kNodeFirstKind] = plat::ComboGetCurSel(page, id);
    if (kind.slots_changed != nullptr) kind.slots_changed();
    return 1;
  }
  if (id >= kNodeFirstOn && id < kNodeFirstOn + kCadTraceSlots) {
    int32_t& on = SystemDriverSlots.on_flags[id - kNodeFirstOn];
    on = on == 1 ? 0 : 1;
    plat::CheckDlgButton(page, id, on == 1);
    if (kind.slots_changed != nullptr) kind.slots_changed();
    return 1;
  }
  if (id >= kNodeFirstPolar && id < kNodeFirstPolar + kCadTraceSlots) {
    SystemDriverSlots.polar_angle_indexes[id - kNodeFirstPolar] = plat::ComboGetCurSel(page, id);
    return 1;
  }
  if (id == kNodeHelp) {
    OpenHelp(kind, page);
    return 1;
  }
  if (id == kNodeAutoNodes) {
    SetWorkingCadAutoMode(WorkingCadAutoMode() == 1 ? 0 : 1);
    plat::CheckDlgButton(page, id, WorkingCadAutoMode() == 1);
    if (WorkingCadAutoMode() == 1 && !CadHasTraceElements())
      ShowProgramMessage(page, kNoTraceElementsText, plat::MbIcon::Information);
    AutoAssignDriverNodes();
    plat::SendMessage(page, plat::Msg::InitDialog, 0, 0);
    return 1;
  }
  return 0;
}

}  // namespace

const char* DriverKindText(int32_t kind) {
  return kind >= 0 && kind < kDriverKindCount ? kKindTexts[kind] : "";
}

const char* PolarChoiceText(int32_t index) {
  return index >= 0 && index < kPolarChoiceCount ? kPolarTexts[index] : "";
}

plat::LResult EnterNodePageProc(const EnterNodePageKind& kind, plat::Hwnd page,
                                plat::Message message, plat::WParam wParam, plat::LParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      Initialise(kind, page);
      return 1;
    case plat::Msg::Command:
      if (kind.frozen_by_value_dialog && ValueEditsSubclassed()) return 0;
      return Command(kind, page, static_cast<int32_t>(wParam & 0xFFFF), plat::HighWord(wParam));
    case plat::Msg::Destroy:
    case plat::Msg::Close:
      NodeListsFilled = 0;
      return 0;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 0;
    default:
      return 0;
  }
}

plat::LResult EnterNode(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                        plat::LParam lParam) {
  static const EnterNodePageKind kCrossover = {nullptr, nullptr, kHelpFiles, 1,
                                               "Unable To Locate NODES.CHM File", false};
  return EnterNodePageProc(kCrossover, page, message, wParam, lParam);
}

}  // namespace kv
