// The Import commands 401 to 406. An import replaces curves or values of the current driver:
// a driver holding unsaved work is asked for first, and No ends the command with nothing closed.
// Once the user has chosen a file (a cancelled chooser closes nothing) they close the enclosure
// windows and the crossover, system and measurement groups; after an import they close every
// group, open the driver-editor container and have the driver editor's plot window drawn again.
// Window steps need the frame: without one (tests of the converters) only the question and the
// chooser run.
#include "data/import_commands.h"

#include "data/driver_plot_curves.h"
#include "data/file_commands.h"
#include "data/import_converters.h"
#include "resources/command_ids.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "shell/workspace_groups.h"
#include "store/global_store.h"

namespace kv {

char ImpImportFileName[kImportChooserBufferSize] = {};
char ImpImportFileTitle[kImportChooserBufferSize] = {};
char LmsImportFileName[kImportChooserBufferSize] = {};
char LmsImportFileTitle[kImportChooserBufferSize] = {};
char ClioImportFileName[kImportChooserBufferSize] = {};
char ClioImportFileTitle[kImportChooserBufferSize] = {};
char DaasImportFileName[kImportChooserBufferSize] = {};
char DaasImportFileTitle[kImportChooserBufferSize] = {};

namespace {

// A child window clears its own entry when destroyed.
void CloseChild(int32_t id) {
  if (plat::Hwnd w = WindowHandle(id)) plat::DestroyWindow(w);
}

void CloseDialog(int32_t id) {
  if (plat::Hwnd w = WindowHandle(id)) {
    plat::DestroyWindow(w);
    WindowHandleTable[id] = nullptr;
  }
}

// The closes every import runs once its file was chosen.
void CloseForImport(plat::Hwnd frame) {
  if (frame == nullptr) return;
  CloseChild(kWinEnclosureDesign);
  CloseChild(kWinEnclosureTimeDomain);
  CloseDialog(kWinTabEnclosureControl);
  CloseChild(kWinEnclosureOptimizer);
  CloseDialog(kWinEnclosureOptimizationBox);
  CloseChild(kWinTransferFunction);
  CloseCadWorkspace();
  CloseSystemWorkspace();
  CloseMeasurementWorkspace();
}

void OpenDriverEditorContainer(plat::Hwnd frame) {
  if (frame != nullptr) OpenTabContainer(kTabEditorControl);
}

// The converters but CLIO's show the driver editor behind their dialog.
void CloseForImportShowingEditor(plat::Hwnd frame) {
  CloseForImport(frame);
  OpenDriverEditorContainer(frame);
}

// The shared tail. After an import the driver editor shows the new data: the SPL view
// recomputes the efficiency from the imported curve and redraws, the impedance view
// redraws the complex impedance.
int32_t ImportTail(plat::Hwnd frame, int32_t result) {
  if (frame == nullptr) return result;
  plat::UpdateWindow(frame);
  if (!IsImportResult(result)) return result;
  CloseDriverWorkspace();
  CloseCadWorkspace();
  CloseSystemWorkspace();
  CloseMeasurementWorkspace();
  CloseDspWorkspace();
  OpenDriverEditorContainer(frame);
  plat::Hwnd editor = WindowHandle(kWinDriverEditor);
  if (editor == nullptr || CurrentDriverRecord == nullptr) return result;
  if (plat::Dc* dc = plat::GetDc(editor)) {
    if (CurrentDriverRecord->driver_plot_mode == 0) {
      RefreshEditorAfterImport(*dc);
    } else {
      PaintDriverComplexImpedance(*dc);
    }
    plat::ReleaseDc(editor, dc);
  }
  return result;
}

}  // namespace

bool IsImportResult(int32_t result) {
  return result == kImportResultCurve || result == kImportResultClioThieleSmall ||
         result == kImportResultDaasThieleSmall || result == kImportResultLmsThieleSmall;
}

int32_t ImportImpCommand(plat::Hwnd frame) {
  if (!AskBeforeReplacingDriver(frame)) return kImportResultNone;
  SetImpFileFilter(frame);
  return ImportTail(frame, ChooseImpFile(frame, ImpImportFileName, ImpImportFileTitle,
                                         CloseForImportShowingEditor));
}

int32_t ImportLmsCommand(plat::Hwnd frame) {
  if (!AskBeforeReplacingDriver(frame)) return kImportResultNone;
  SetLmsFileFilter(frame);
  return ImportTail(frame, ChooseLmsFile(frame, LmsImportFileName, LmsImportFileTitle,
                                         CloseForImportShowingEditor));
}

int32_t ImportClioCommand(plat::Hwnd frame) {
  if (!AskBeforeReplacingDriver(frame)) return kImportResultNone;
  SetClioFileFilter(frame);
  // No container behind the CLIO dialog.
  return ImportTail(frame,
                    ChooseClioFile(frame, ClioImportFileName, ClioImportFileTitle, CloseForImport));
}

int32_t ImportDaasCommand(plat::Hwnd frame) {
  if (!AskBeforeReplacingDriver(frame)) return kImportResultNone;
  SetDaasFileFilter(frame);
  return ImportTail(frame, ChooseDaasFile(frame, DaasImportFileName, DaasImportFileTitle,
                                         CloseForImportShowingEditor));
}

bool RunImportCommand(plat::Hwnd frame, int32_t id) {
  switch (id) {
    case cmd::kImportImp:
      ImportImpCommand(frame);
      return true;
    case cmd::kImportLms:
    case cmd::kImportLaud:
      ImportLmsCommand(frame);
      return true;
    case cmd::kImportClio:
    case cmd::kImportMlssa:
      ImportClioCommand(frame);
      return true;
    case cmd::kImportDaas:
      ImportDaasCommand(frame);
      return true;
    default:
      return false;
  }
}

}  // namespace kv
