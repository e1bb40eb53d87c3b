// The File-menu driver and project commands. Each asks the last-chance question where data
// would be replaced, runs the chooser and the reader or writer, closes the screens that no
// longer fit and opens the ones that show the new data, and sets the frame title after
// success.
#include "data/file_commands.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "data/driver_editor_page.h"
#include "data/driver_file.h"
#include "data/project_file.h"
#include "data/project_file_dialog.h"
#include "records/record_text.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "store/cad_replacement.h"
#include "store/cad_store.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

char DriverFileName[kChooserBufferSize] = {};
char DriverFileTitle[kChooserBufferSize] = {};
char ProjectFileName[kChooserBufferSize] = {};
char ProjectFileTitle[kChooserBufferSize] = {};
char ActiveProjectPath[kChooserBufferSize] = {};
char ProjectSlotLabels[3][kProjectSlotLabelSize] = {"Project 1", "Project 2", "Project 3"};

namespace {

constexpr const char* kLoadDriverQuestion =
    "Last chance to save current data !\n\nDO YOU WISH TO LOAD NEW DRIVER ?";
constexpr const char* kLoadProjectQuestion =
    "Last chance to save current data !\n\nDO YOU WISH TO LOAD NEW PROJECT ?";
constexpr const char* kCreateProjectQuestion =
    "Last chance to save current data !\n\nDO YOU WISH TO CREATE NEW PROJECT ?";
constexpr const char* kClearAllQuestion =
    "Last chance to save current data !\n\nDO YOU WISH TO CLEAR ALL DATA ?";
constexpr const char* kLoadCircuitQuestion =
    "Last chance to save current data !\n\nDO YOU WISH TO LOAD NEW CIRCUIT ?";
// Before a project is saved, when reopening it would not bring the current driver back.
std::string UnnamedDriverQuestion(const std::string& file) {
  return "Project Does Not Name The Current Driver File\n" + file +
         "\n\nOpening The Project Will Not Load This Driver\n\nDO YOU WISH TO NAME IT ?";
}
constexpr const char* kUnsavedDriverQuestion =
    "The Current Driver Is Not Saved In A Driver File\n\nOpening The Project Will Not Load "
    "This Driver\n\nDO YOU WISH TO SAVE IT AND NAME IT ?";
// Before a project is saved that names the current driver's file, when the driver changed since
// the file was read or written: reopening the project would bring the file's version back.
std::string ChangedDriverQuestion(const std::string& file) {
  return "The Current Driver Has Changed Since It Was Saved\n" + file +
         "\n\nOpening The Project Will Load The Saved Version\n\nDO YOU WISH TO SAVE IT ?";
}
constexpr int32_t kLastPathBytes = 128;  // the preferences' last driver and project paths

ProjectOpenedStep g_project_opened = nullptr;
SchematicShownStep g_schematic_shown = nullptr;

void RunProjectOpenedStep() {
  if (g_project_opened != nullptr) g_project_opened();
}

// Every screen that shows the schematic shows what the program now holds.
void ShowHeldSchematic() {
  if (g_schematic_shown != nullptr) g_schematic_shown();
}

void UpdateFrame(plat::Hwnd frame) {
  if (frame != nullptr) plat::UpdateWindow(frame);
}

std::string Text(const char* field, size_t capacity) {
  return std::string(FieldText(field, capacity));
}

void SetMenuText(plat::Hmenu menu, int32_t id, const std::string& text) {
  if (menu != nullptr) plat::SetMenuItemText(menu, id, text);
}

// Steps 5 onwards of opening a project into `slot`: the ProjectFile dialog until it loads
// or is cancelled, then the title, the paths and labels that name the project. The project
// itself was applied when its file was read: "Cancel" (and "Load" with no driver path)
// keeps it without driver files, and it is named like a loaded one.
void FinishProjectOpening(plat::Hwnd frame, int32_t slot) {
  for (;;) {
    const intptr_t result = RunProjectFileDialog(frame, slot);
    UpdateFrame(frame);
    if (result < 0) return;
    if (result != 0) break;
  }
  ShowScreensAfterProjectOpen();
  SetFrameTitleToPath(ProjectFileName);
  const std::string name = Text(ProjectFileName, sizeof ProjectFileName);
  if (ProjectRecord* record = ProjectSlotRecord(slot)) {
    CopyFieldText(record->title_text, sizeof record->title_text, FrameTitle);
    CopyFieldText(record->project_path, sizeof record->project_path, name);
  }
  CopyFieldText(ActiveProjectPath, sizeof ActiveProjectPath, name);
  CopyFieldText(ProjectSlotLabels[slot], kProjectSlotLabelSize, name);
  if (PreferencesRecordPtr != nullptr) {
    CopyFieldText(PreferencesRecordPtr->lastProjectPath, kLastPathBytes, name);
    SetMenuText(FileMenu, cmd::kLastProjectFile,
                Text(PreferencesRecordPtr->lastProjectPath, kLastPathBytes));
  }
  SetMenuText(CrossoverDesignMenu, cmd::kMakeProject1Active + slot, ProjectSlotLabels[slot]);
  RunProjectOpenedStep();
}

void PackActiveProject() {
  if (ProjectRecord* active = ProjectSlotRecord(ActiveProjectSlot)) PackProjectRecord(*active);
}

}  // namespace

namespace {

bool AskLastChance(plat::Hwnd frame, const char* question) {
  plat::Beep(plat::BeepKind::Exclamation);
  return plat::MessageBox(frame, question, kFrameMessageTitle, plat::MbIcon::Question,
                          plat::MbButtons::YesNo) == plat::kAnswerYes;
}

}  // namespace

namespace {

// The last-chance question, asked only for work no file holds: a drawing, a driver or (for a
// command that replaces the project) a project that differs from what was last opened, saved or
// defaulted. What was opened or saved and left as it was loses nothing, whatever the data state.
bool AskForUnsavedWork(plat::Hwnd frame, const char* question, bool replaces_project) {
  // A text half typed into the driver editor is part of the driver the question is about.
  TakeDriverEditorTyping();
  if (!CadHoldsWork() && !CurrentDriverEdited() && !(replaces_project && ActiveProjectEdited()))
    return true;
  return AskLastChance(frame, question);
}

}  // namespace

bool AskBeforeLoading(plat::Hwnd frame, const char* question) {
  return AskForUnsavedWork(frame, question, true);
}

bool AskBeforeReplacingDriver(plat::Hwnd owner) {
  TakeDriverEditorTyping();
  return !CurrentDriverEdited() || AskLastChance(owner, kLoadDriverQuestion);
}

bool AskBeforeLoadingCircuit(plat::Hwnd owner) {
  return !CadHoldsWork() || AskLastChance(owner, kLoadCircuitQuestion);
}

void FileNewCommand(plat::Hwnd frame) {
  if (!AskBeforeLoading(frame, kClearAllQuestion)) return;
  const CadReplacement replacing;
  ClearCad();
  for (int32_t s = 0; s < kProjectSlotCount; ++s) {
    std::snprintf(ProjectSlotLabels[s], kProjectSlotLabelSize, "Project %d", s + 1);
    char item[32];
    std::snprintf(item, sizeof item, "Make Project %d Active", s + 1);
    SetMenuText(CrossoverDesignMenu, cmd::kMakeProject1Active + s, item);
  }
  const DriverDefaultSources drivers = WorkingDriverDefaultSources();
  if (CurrentDriverRecord != nullptr)
    SetDefaultDriverRecord(*CurrentDriverRecord, drivers, DataStateFlag);
  NoteCurrentDriverReplaced();
  for (DriverRecord* slot : DriverSlotRecords)
    if (slot != nullptr) SetDefaultDriverRecord(*slot, drivers, DataStateFlag);
  const ProjectDefaultSources projects = WorkingProjectDefaultSources();
  for (int32_t s = 0; s < kProjectSlotCount; ++s)
    if (ProjectRecord* p = ProjectSlotRecord(s))
      SetDefaultProjectRecord(*p, projects, DataStateFlag);
  if (ProjectRecord* active = ProjectSlotRecord(ActiveProjectSlot)) KeepProjectAsHeld(*active);
  ShowScreensAfterNew();
  ShowHeldSchematic();
  ResetFrameTitle();
}

void OpenDriverFileCommand(plat::Hwnd frame) {
  // The project's own data stay as they are: only the drawing and the driver are replaced.
  if (!AskForUnsavedWork(frame, kLoadDriverQuestion, false)) return;
  const CadReplacement replacing;
  const int32_t result = ChooseAndOpenDriverFile(frame, DriverFileName, DriverFileTitle);
  UpdateFrame(frame);
  if (result != 1) return;
  // Without the schematic window the driver editor shows the first transfer-function curve
  // only.
  if (plat::FindWindow("Child_8") == nullptr && TransferFunctionCurves != nullptr) {
    TransferFunctionCurves[0][750] = 1.0f;
    for (int32_t c = 1; c < 10; ++c) TransferFunctionCurves[c][750] = 0.0f;
  }
  ShowScreensAfterDriverLoad();
  ShowHeldSchematic();
  SetFrameTitleToPath(DriverFileName);
  if (PreferencesRecordPtr != nullptr) {
    CopyFieldText(PreferencesRecordPtr->lastDriverPath, kLastPathBytes,
                  FieldText(DriverFileName, sizeof DriverFileName));
    SetMenuText(FileMenu, cmd::kLastDriverFile,
                Text(PreferencesRecordPtr->lastDriverPath, kLastPathBytes));
  }
}

void SaveDriverFileCommand(plat::Hwnd frame) {
  const int32_t result = ChooseAndSaveDriverFile(frame, DriverFileName, DriverFileTitle);
  UpdateFrame(frame);
  if (result == 1) SetFrameTitleToPath(DriverFileName);
}

void NewProjectCommand(plat::Hwnd frame) {
  if (!AskBeforeLoading(frame, kCreateProjectQuestion)) return;
  // Nothing is cleared before the user has chosen: the ProjectFile dialog clears the schematic
  // when "Load" applies the project. Its fields write project 1's paths as they are typed, so
  // the record is kept to be put back when the dialog ends without applying anything.
  ProjectRecord* first = ProjectSlotRecord(0);
  std::unique_ptr<ProjectRecord> kept;
  if (first != nullptr) {
    kept.reset(new (std::nothrow) ProjectRecord);
    if (kept) std::memcpy(kept.get(), first, sizeof(ProjectRecord));
    first->system_range_codes[0] = FrequencyRangeCodes[0];
    first->system_range_codes[1] = FrequencyRangeCodes[1];
    first->enclosure_range_codes[0] = FrequencyRangeCodes[2];
    first->enclosure_range_codes[1] = FrequencyRangeCodes[3];
  }
  const CadReplacement replacing;
  const uint32_t applied = ProjectApplications;
  const intptr_t result = RunProjectFileDialog(frame, 0, true);
  UpdateFrame(frame);
  if (ProjectApplications == applied) {
    if (first != nullptr && kept) std::memcpy(first, kept.get(), sizeof(ProjectRecord));
    return;
  }
  ShowHeldSchematic();
  // Not loaded (0, a driver file missing): the project is applied, the title stays as it was.
  if (result != 1) return;
  // The new project lives in project 1, so project 1 is the one a save writes.
  ActiveProjectSlot = 0;
  SetFrameTitleToPath(ProjectFileName);
  RunProjectOpenedStep();
}

void OpenProjectCommand(plat::Hwnd frame, int32_t slot) {
  if (slot < 0 || slot >= kProjectSlotCount) return;
  if (!AskBeforeLoading(frame, kLoadProjectQuestion)) return;
  PackActiveProject();
  const int32_t was_active = ActiveProjectSlot;
  ActiveProjectSlot = slot;
  const CadReplacement replacing;
  const int32_t result = ChooseAndOpenProject(frame, ProjectFileName, ProjectFileTitle);
  UpdateFrame(frame);
  if (result == 2) {
    ActiveProjectSlot = was_active;  // cancelled or refused: the active project stays
    return;
  }
  ShowHeldSchematic();
  // An older project file always lands in project 1 and makes it active; the dialog, the
  // title and the labels follow the slot that was loaded.
  FinishProjectOpening(frame, ActiveProjectSlot);
}

namespace {

// The project names `file`, the current driver's: when the driver changed since that file was
// read or written, says so and offers to save it there first. False when the project is not to
// be saved (Cancel, or the driver file could not be written: its save said why).
bool SaveChangedDriverFirst(plat::Hwnd frame, const std::string& file) {
  if (!CurrentDriverOwnDataEdited()) return true;
  plat::Beep(plat::BeepKind::Exclamation);
  const int32_t answer =
      plat::MessageBox(frame, ChangedDriverQuestion(file), kFrameMessageTitle,
                       plat::MbIcon::Question, plat::MbButtons::YesNoCancel);
  if (answer == plat::kAnswerCancel) return false;
  if (answer != plat::kAnswerYes) return true;
  return SaveDriverFile(frame, file.c_str()) == 1;
}

}  // namespace

bool NameCurrentDriverBeforeSaving(plat::Hwnd frame) {
  ProjectRecord* record = ProjectSlotRecord(ActiveProjectSlot);
  if (record == nullptr || CurrentDriverRecord == nullptr) return true;
  TakeDriverEditorTyping();
  std::string file = CurrentDriverFile();
  if (ProjectKindNamingFile(*record, file.c_str()) >= 0) return SaveChangedDriverFirst(frame, file);
  // A driver no file holds and nobody changed (the defaults every start holds) loses nothing; the
  // design settings the project keeps itself are no loss either.
  if (file.empty() && !CurrentDriverOwnDataEdited()) return true;
  const std::string question = file.empty() ? kUnsavedDriverQuestion : UnnamedDriverQuestion(file);
  plat::Beep(plat::BeepKind::Exclamation);
  const int32_t answer = plat::MessageBox(frame, question, kFrameMessageTitle,
                                          plat::MbIcon::Question, plat::MbButtons::YesNoCancel);
  if (answer == plat::kAnswerCancel) return false;
  if (answer != plat::kAnswerYes) return true;
  if (file.empty()) {
    const int32_t saved = ChooseAndSaveDriverFile(frame, DriverFileName, DriverFileTitle);
    UpdateFrame(frame);
    if (saved != 1) return false;  // no driver file, nothing to name: the save is not made
    file = CurrentDriverFile();
  }
  // The file in the path of its kind, shown in "Enter Driver FileNames" with the others; the
  // paths are kept as the fields show them, whichever button ends it.
  const int32_t kind = DriverFileKind(file.c_str());
  CopyFieldText(ProjectDriverPath(*record, kind), kProjectPathBytes, file);
  RunProjectFileDialog(frame, ActiveProjectSlot, false, true);
  UpdateFrame(frame);
  return true;
}

void SaveActiveProjectCommand(plat::Hwnd frame) {
  if (!NameCurrentDriverBeforeSaving(frame)) return;
  CopyFieldText(ProjectFileName, sizeof ProjectFileName,
                FieldText(ActiveProjectPath, sizeof ActiveProjectPath));
  const int32_t result = ChooseAndSaveProject(frame, ProjectFileName, ProjectFileTitle);
  UpdateFrame(frame);
  if (result == 1) SetFrameTitleToPath(ProjectFileName);
}

void LastDriverFileCommand(plat::Hwnd frame) {
  if (PreferencesRecordPtr != nullptr)
    CopyFieldText(DriverFileName, sizeof DriverFileName,
                  FieldText(PreferencesRecordPtr->lastDriverPath, kLastPathBytes));
  OpenDriverFileCommand(frame);
}

void LastProjectFileCommand(plat::Hwnd frame) {
  if (!AskBeforeLoading(frame, kLoadProjectQuestion)) return;
  PackActiveProject();
  ActiveProjectSlot = 0;
  const CadReplacement replacing;
  if (PreferencesRecordPtr != nullptr)
    CopyFieldText(ProjectFileName, sizeof ProjectFileName,
                  FieldText(PreferencesRecordPtr->lastProjectPath, kLastPathBytes));
  const int32_t result = OpenProjectFile(frame, ProjectFileName);
  ShowHeldSchematic();
  if (result != 1) {
    plat::Beep(plat::BeepKind::Exclamation);
    if (plat::MessageBox(frame, "Do You Wish To Re-edit Drivers' Paths?", kFrameMessageTitle,
                         plat::MbIcon::Question, plat::MbButtons::YesNo) != plat::kAnswerYes)
      return;
  }
  FinishProjectOpening(frame, ActiveProjectSlot);
}

namespace {

// The switch itself, without a question or the screens' refresh: nothing when `slot` is the
// active slot (or no slot); else the active slot packed, the schematic cleared and slot `slot`
// applied with its drivers, its title shown, its path and slot made active. False when nothing
// changed (a refused driver file leaves the active project as it was).
bool SwitchActiveProject(int32_t slot) {
  if (slot < 0 || slot >= kProjectSlotCount || ActiveProjectSlot == slot) return false;
  ProjectRecord* record = ProjectSlotRecord(slot);
  if (record == nullptr) return false;
  PackActiveProject();
  bool refused = false;
  ApplyProjectRecord(*record, nullptr, true, &refused);
  if (refused) return false;  // a driver file was refused: the active project stays as it was
  // The title shown names the project now active: its own title, or the program's alone for a
  // project that has none (never the title of the project switched from).
  const std::string title(FieldText(record->title_text, sizeof record->title_text));
  ShowFrameTitle(title.empty() ? kProgramTitle : title.c_str());
  CopyFieldText(ActiveProjectPath, sizeof ActiveProjectPath,
                FieldText(record->project_path, sizeof record->project_path));
  ActiveProjectSlot = slot;
  return true;
}

}  // namespace

bool SwitchActiveProjectAsked(plat::Hwnd owner, int32_t slot, void (*show_screens)()) {
  if (slot < 0 || slot >= kProjectSlotCount || slot == ActiveProjectSlot) return false;
  if (!AskBeforeLoading(owner, kLoadProjectQuestion)) return false;
  const CadReplacement replacing;
  if (!SwitchActiveProject(slot)) return false;
  if (show_screens != nullptr) show_screens();
  ShowHeldSchematic();
  return true;
}

void MakeProjectActiveCommand(plat::Hwnd frame, int32_t slot) {
  SwitchActiveProjectAsked(frame, slot, RefreshScreensAfterProjectSwitch);
}

void InstallProjectOpenedStep(ProjectOpenedStep step) {
  g_project_opened = step;
}

void InstallSchematicShownStep(SchematicShownStep step) {
  g_schematic_shown = step;
}

bool RunFileCommand(plat::Hwnd frame, int32_t id) {
  switch (id) {
    case cmd::kNew:
      FileNewCommand(frame);
      return true;
    case cmd::kOpenDriverFile:
      OpenDriverFileCommand(frame);
      return true;
    case cmd::kSaveDriverFile:
      SaveDriverFileCommand(frame);
      return true;
    case cmd::kNewProject:
      NewProjectCommand(frame);
      return true;
    case cmd::kOpenProject1:
      OpenProjectCommand(frame, 0);
      return true;
    case cmd::kOpenProject2:
      OpenProjectCommand(frame, 1);
      return true;
    case cmd::kOpenProject3:
      OpenProjectCommand(frame, 2);
      return true;
    case cmd::kSaveActiveProject:
      SaveActiveProjectCommand(frame);
      return true;
    case cmd::kLastDriverFile:
      LastDriverFileCommand(frame);
      return true;
    case cmd::kLastProjectFile:
      LastProjectFileCommand(frame);
      return true;
    case cmd::kMakeProject1Active:
      MakeProjectActiveCommand(frame, 0);
      return true;
    case cmd::kMakeProject2Active:
      MakeProjectActiveCommand(frame, 1);
      return true;
    case cmd::kMakeProject3Active:
      MakeProjectActiveCommand(frame, 2);
      return true;
    default:
      return false;
  }
}

}  // namespace kv
