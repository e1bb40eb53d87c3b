// Start-up in its fixed order: background brushes and window classes, usable
// extents, menu and frame, base directory, allocations (each failure only
// reported), working values and record defaults, the preferences file, the
// last-file menu texts and the driver-editor container; then the loop, with
// the FFT's plans measured in the background and their wisdom kept in the
// base directory.
#include "app/startup.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/shutdown.h"
#include "data/driver_file.h"
#include "data/project_file.h"
#include "records/driver_record.h"
#include "records/project_record.h"
#include "records/record_text.h"
#include "enclosure/solver/enclosure_curve_store.h"
#include "instruments/signal/instrument_settings.h"
#include "measurement/processing/mls_settings.h"
#include "numerics/fft_plans.h"
#include "platform/file_io.h"
#include "platform/app.h"
#include "platform/msgbox.h"
#include "resources/app_icon.h"
#include "resources/command_ids.h"
#include "resources/menu_editbox.h"
#include "records/room_store.h"
#include "room/fem/room_absorption.h"
#include "room/image/room_image_model.h"
#include "shell/child_window_rules.h"
#include "shell/fem_warnings.h"
#include "shell/frame.h"
#include "shell/shared_gdi.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

int32_t RoomModelAllocationCode = 0;

namespace {

constexpr int32_t kCurrentDirectoryChars = 1024;
constexpr int32_t kLastPathBytes = 128;

void ShowStartupWarning(const std::string& text) {
  plat::MessageBox(FrameWindow, text, kFrameMessageTitle, plat::MbIcon::Warning,
                   plat::MbButtons::Ok);
}

// A positive allocation result is reported with its number; start-up goes on.
void ReportAllocation(const char* format, int32_t result) {
  if (result <= 0) return;
  char text[96];
  std::snprintf(text, sizeof text, format, result);
  ShowStartupWarning(text);
}

// The room a child window has to fit the screen: the work area less the window manager's
// decorations of the frame (known once the frame shows), its menu bar and a child's own frame.
void SetUsableExtents() {
  const plat::ScreenMetrics m = plat::GetScreenMetrics();
  const plat::Rect deco = FrameWindow != nullptr ? plat::WindowFrameExtents(FrameWindow)
                                                 : plat::Rect{};
  UsableWidth = m.screenWidth - deco.left - deco.right - 2 * m.frameWidth;
  UsableHeight = m.workArea.bottom - deco.top - deco.bottom - m.menuHeight - m.frameHeight -
                 m.captionHeight - 2 * m.edgeHeight;
}

void LoadMainMenu() {
  MainMenu = plat::LoadMenu(EditBoxMenu());
  FileMenu = plat::GetSubMenu(MainMenu, kFileMenuIndex);
  CrossoverDesignMenu = plat::GetSubMenu(MainMenu, kCrossoverDesignMenuIndex);
}

void CreateFrameWindow(plat::ShowCommand show) {
  const plat::ScreenMetrics m = plat::GetScreenMetrics();
  std::snprintf(FrameTitle, sizeof FrameTitle, "%s", kProgramTitle);
  FrameWindow = plat::CreateWindow(kFrameClassName, FrameTitle, plat::kStyleFrame, 0, 0,
                                   m.screenWidth, m.workArea.bottom, nullptr);
  plat::ShowWindow(FrameWindow, show);
  plat::UpdateWindow(FrameWindow);
}

// The current directory (at most 1024 characters) followed by "/". A
// directory too long to read leaves "./", so fixed names stay relative to it.
void SetBaseDirectory() {
  char cwd[kCurrentDirectoryChars];
  if (::getcwd(cwd, sizeof cwd) != nullptr)
    std::snprintf(BaseDirectory, sizeof BaseDirectory, "%s/", cwd);
  else
    std::snprintf(BaseDirectory, sizeof BaseDirectory, "./");
  std::snprintf(PathBuffer, sizeof PathBuffer, "%s", BaseDirectory);
}

void AllocateStores() {
  ReportAllocation("Allocation %d Error", AllocateGlobalBuffers());
  RoomModelAllocationCode = AllocateRoomModels(RoomModelCapacity[0], RoomModelCapacity[1]);
  ReportAllocation(kRoomAllocationMessage, RoomModelAllocationCode);
  ReportAllocation("Optimization Memory Allocation %d Error", AllocateOptimizerBuffers());
  ReportAllocation("Measurement Memory Allocation %d Error", AllocateMeasurementBuffers());
}

DriverDefaultSources CurrentDriverSources() {
  DriverDefaultSources s;
  for (int32_t i = 0; i < 4; ++i) s.range_codes[i] = FrequencyRangeCodes[i];
  s.cad_auto_mode = Preferences.integerSettings[kCadAutoMode];
  return s;
}

ProjectDefaultSources CurrentProjectSources() {
  ProjectDefaultSources s;
  for (int32_t i = 0; i < 4; ++i) s.range_codes[i] = FrequencyRangeCodes[i];
  s.baffle = BaffleRecord;
  return s;
}

ProjectRecord* ProjectSlot(int32_t slot) {
  static_assert(sizeof(ProjectRecord) == sizeof(ProjectRecordBlock));
  ProjectRecordBlock* block = ProjectSlotRecords[slot];
  return block != nullptr ? reinterpret_cast<ProjectRecord*>(block->bytes) : nullptr;
}

// Records whose allocation failed were reported already; they are skipped.
void SetRecordDefaults() {
  const DriverDefaultSources drivers = CurrentDriverSources();
  if (CurrentDriverRecord != nullptr)
    SetDefaultDriverRecord(*CurrentDriverRecord, drivers, DataStateFlag);
  NoteCurrentDriverReplaced();
  for (DriverRecord* slot : DriverSlotRecords)
    if (slot != nullptr) SetDefaultDriverRecord(*slot, drivers, DataStateFlag);

  if (BaffleRecord != nullptr) SetDefaultBaffleRecord();

  const ProjectDefaultSources projects = CurrentProjectSources();
  for (int32_t s = 0; s < 3; ++s)
    if (ProjectRecord* p = ProjectSlot(s)) SetDefaultProjectRecord(*p, projects, DataStateFlag);

  if (CurrentDriverRecord != nullptr) {
    SetStartupDriverDiameter(*CurrentDriverRecord, kDriverSlotDefault);
    // The enclosure screen starts with a sealed box and its system SPL.
    int32_t* selection = CurrentDriverRecord->enclosure_plot_selection;
    selection[kSelectionTypeFlags + kTypeSealed] = 1;
    selection[kSelectionCurveSwitches + kSwitchSystemSpl] = 1;
  }
  for (int32_t s = 0; s < kDriverSlotCount; ++s)
    if (DriverSlotRecords[s] != nullptr) SetStartupDriverDiameter(*DriverSlotRecords[s], s);
}

void ReadPreferences() {
  const std::string path = std::string(FieldText(BaseDirectory)) + kPreferencesFile;
  if (PreferencesRecordPtr == nullptr) {
    ShowStartupWarning("Unable To OPEN Preferences File");
    return;
  }
  // A first start has no file yet: the defaults hold, and the exit writes the file.
  if (!plat::FileExists(path.c_str())) return;
  std::string message;
  ReadPreferencesFile(*PreferencesRecordPtr, UsableWidth, UsableHeight, &message);
  if (!message.empty()) ShowStartupWarning(message);
}

std::string LastPathText(const char* field) {
  return std::string(field, ::strnlen(field, kLastPathBytes));
}

void SetLastFileMenuTexts() {
  if (PreferencesRecordPtr == nullptr || FileMenu == nullptr) return;
  plat::SetMenuItemText(FileMenu, cmd::kLastDriverFile,
                        LastPathText(PreferencesRecordPtr->lastDriverPath));
  plat::SetMenuItemText(FileMenu, cmd::kLastProjectFile,
                        LastPathText(PreferencesRecordPtr->lastProjectPath));
}

// The driver-editor container "TAB_EDITOR_Control", when it is not open, at
// the x and y of its geometry entry (1) with its fixed size, 833 x 289.
void OpenDriverEditorContainer() {
  if (WindowHandle(kWinTabEditorControl) == nullptr) OpenTabContainer(kTabEditorControl);
}

}  // namespace

plat::Hwnd StartKelvanora(plat::ShowCommand show) {
  ArmTeardown();
  CreateBackgroundBrushes();
  RegisterWindowClasses();
  plat::SetAppIcon(AppIconImages());  // the frame, its children and dialogs wear it
  SetUsableExtents();
  LoadMainMenu();
  CreateFrameWindow(show);
  SetUsableExtents();  // again, less the decorations the frame has now
  InstallFemWarningSink();
  SetBaseDirectory();
  RoomModelCapacity[0] = 3000;
  RoomModelCapacity[1] = 1350;
  AllocateStores();
  InitPreferenceWorkingValues();
  if (PreferencesRecordPtr != nullptr) SetDefaultPreferences(*PreferencesRecordPtr);
  SetRecordDefaults();
  InitRoomModelDefaults();
  ParseRoomAbsorption();
  ResetRoomImageModel();
  DataStateFlag = 3;
  ReadPreferences();
  // The frequencies of the system's curves follow the range the preferences file gave (the
  // window classes computed them from the range held before it was read).
  ComputeDefaultSystemFrequencyGrid();
  if (PreferencesRecordPtr != nullptr) LoadKeptMeasurementSettings(*PreferencesRecordPtr);
  if (PreferencesRecordPtr != nullptr) UnpackInstrumentSettings(*PreferencesRecordPtr);
  SetLastFileMenuTexts();
  OpenDriverEditorContainer();
  // The start's driver, drawing and project, as the steps above left them, are the ones no edit
  // has changed yet.
  KeepCurrentDriverAsHeld();
  KeepCadAsHeld();
  if (ProjectRecord* active = ProjectSlotRecord(ActiveProjectSlot)) KeepProjectAsHeld(*active);
  return FrameWindow;
}

int RunKelvanora(int argc, char** argv) {
  plat::StartApplication(argc, argv);
  StartKelvanora(plat::kShowNormal);
  StartFftPlanMeasurement(BaseDirectory);
  const int code = plat::RunMessageLoop();
  plat::StopApplication();  // destroys the frame; the teardown has run already
  // The FFT plans measured after a measurement take up to seconds each and cannot be cut
  // short: the program ends without waiting for one in progress (the next start measures it
  // again). Everything the user keeps is saved by now; the streams were closed with their
  // screens.
  if (!StopFftPlanMeasurementIfIdle()) {
    std::fflush(nullptr);
    std::_Exit(code);
  }
  return code;
}

}  // namespace kv
