// "ProjectFile": the five path edits mirror the project record's driver paths at every
// change (so the record holds what the fields show, also after Cancel); "Browse" runs the
// kind's chooser on its program-wide buffers; "Load" applies the record.
#include "data/project_file_dialog.h"

#include <string>

#include "data/driver_choosers.h"
#include "data/project_file.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "resources/dialog_projectfile.h"
#include "shell/kept_edit_texts.h"

namespace kv {

namespace {

constexpr int32_t kPathChars = 2048;  // at most 2047 characters and the NUL

// Whether "Load" of the dialog running now empties the schematic first, or only keeps the
// paths (a project about to be saved).
bool ClearCadOnLoad = false;
bool NamesOnly = false;

// The kind of an edit or Browse id, or -1.
int32_t KindOf(const int32_t (&ids)[5], int32_t id) {
  for (int32_t k = 0; k < 5; ++k)
    if (ids[k] == id) return k;
  return -1;
}

// The path edit of `kind`: its text goes whole into the record's path, or not at all.
FieldTextEdit PathEdit(ProjectRecord& record, int32_t kind) {
  return {kProjectFileEditIds[kind], "Path", ProjectDriverPath(record, kind), size_t(kPathChars)};
}

// Before "Load" or "Cancel" reads the paths: the first too long for its field is refused.
bool RefusePathEdits(plat::Hwnd dialog, ProjectRecord& record) {
  for (int32_t k = 0; k < kDriverSlotCount; ++k)
    if (RefuseFieldText(dialog, PathEdit(record, k))) return true;
  return false;
}

plat::LResult ProjectFileProc(int32_t slot, plat::Hwnd dialog, plat::Message message,
                              plat::WParam wParam) {
  ProjectRecord* record = ProjectSlotRecord(slot);
  switch (message) {
    case plat::Msg::InitDialog:
      SetWooferFileFilter(dialog);
      SetUpperBassFileFilter(dialog);
      SetMidrangeFileFilter(dialog);
      SetTweeterFileFilter(dialog);
      SetSuperTweeterFileFilter(dialog);
      if (record != nullptr) {
        for (int32_t k = 0; k < kDriverSlotCount; ++k) {
          const std::string path(FieldText(ProjectDriverPath(*record, k), kPathChars));
          PutBackEditText(dialog, kProjectFileEditIds[k], path);
          KeepFieldText(dialog, PathEdit(*record, k));
        }
      }
      for (int32_t k = kDriverSlotCount - 1; k >= 0; --k)
        plat::SetFocus(plat::GetDlgItem(dialog, kProjectFileEditIds[k]));
      return 1;
    case plat::Msg::Command: {
      const int32_t id = int32_t(plat::LowWord(wParam));
      if (id == kProjectFileCancelId) {
        if (record != nullptr && RefusePathEdits(dialog, *record)) return 1;
        plat::EndDialog(dialog, 2);
        return 1;
      }
      if (record == nullptr) return 0;
      if (const int32_t kind = KindOf(kProjectFileEditIds, id); kind >= 0) {
        plat::EnableDlgItem(dialog, id, true);
        if (plat::HighWord(wParam) == plat::Notification::KillFocus)
          RefuseFieldText(dialog, PathEdit(*record, kind));
        else
          TakeFieldText(dialog, PathEdit(*record, kind), plat::HighWord(wParam));
        return 1;
      }
      if (const int32_t kind = KindOf(kProjectFileBrowseIds, id); kind >= 0) {
        char* name = DriverKindFileNames[kind];
        const int32_t chosen = ChooseDriverKindFile(kind, dialog, name, DriverKindFileTitles[kind]);
        plat::UpdateWindow(dialog);
        name[kDriverChooserBufferSize - 1] = '\0';
        if (chosen != 0) {
          const std::string path(FieldText(name, kDriverChooserBufferSize));
          CopyFieldText(ProjectDriverPath(*record, kind), kPathChars, path);
          PutBackEditText(dialog, kProjectFileEditIds[kind], path);
          KeepFieldText(dialog, PathEdit(*record, kind));
        }
        return 1;
      }
      if (id == kProjectFileLoadId) {
        if (RefusePathEdits(dialog, *record)) return 1;
        if (NamesOnly) {
          plat::EndDialog(dialog, 1);
          return 1;
        }
        bool anyPath = false;
        for (int32_t k = 0; k < kDriverSlotCount; ++k) {
          anyPath = anyPath || ProjectDriverPath(*record, k)[0] != '\0';
        }
        // No path at all: the project goes on without driver files, as after "Cancel",
        // rather than warning of five missing files again.
        if (!anyPath) {
          plat::EndDialog(dialog, 2);
          return 1;
        }
        plat::EndDialog(dialog, ApplyProjectAndLoadDrivers(*record, ClearCadOnLoad) == 1 ? 1 : 0);
        return 1;
      }
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace

plat::LResult ProjectFileSlot1Proc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                   plat::LParam) {
  return ProjectFileProc(0, dialog, message, wParam);
}
plat::LResult ProjectFileSlot2Proc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                   plat::LParam) {
  return ProjectFileProc(1, dialog, message, wParam);
}
plat::LResult ProjectFileSlot3Proc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                   plat::LParam) {
  return ProjectFileProc(2, dialog, message, wParam);
}

intptr_t RunProjectFileDialog(plat::Hwnd owner, int32_t slot, bool clear_cad_on_load,
                              bool names_only) {
  static constexpr plat::WndProc kProcs[kProjectSlotCount] = {
      ProjectFileSlot1Proc, ProjectFileSlot2Proc, ProjectFileSlot3Proc};
  if (slot < 0 || slot >= kProjectSlotCount) return 2;
  const bool was = ClearCadOnLoad;
  const bool was_names_only = NamesOnly;
  ClearCadOnLoad = clear_cad_on_load;
  NamesOnly = names_only;
  const intptr_t result = plat::DialogBox(ProjectFileTemplate(), owner, kProcs[slot], 0);
  ClearCadOnLoad = was;
  NamesOnly = was_names_only;
  return result;
}

}  // namespace kv
