// The exit path and the teardown. The preferences file is written on every
// exit attempt, before the question, so an attempt answered No still saves
// the settings of that moment. The teardown runs once per start, whether
// "Yes", the frame's destruction or both ask for it.
#include "app/shutdown.h"

#include <string>

#include "app/startup.h"
#include "platform/msgbox.h"
#include "records/room_store.h"
#include "room/fem/room_sweep.h"
#include "shell/frame.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

bool g_teardownArmed = false;
int g_teardownRuns = 0;

}  // namespace

bool SavePreferencesFile(plat::Hwnd owner) {
  std::string message = "Unable To SAVE Preferences File";
  if (PreferencesRecordPtr != nullptr) {
    PackPreferences(*PreferencesRecordPtr, UsableWidth, UsableHeight);
    message.clear();
    if (WritePreferencesFile(*PreferencesRecordPtr, &message) == 1) return true;
    if (message.empty()) message = "Unable To SAVE Preferences File";
  }
  plat::MessageBox(owner, message, kFrameMessageTitle, plat::MbIcon::Warning, plat::MbButtons::Ok);
  return false;
}

bool RunExitPath(plat::Hwnd frame) {
  SavePreferencesFile(frame);
  plat::Beep(plat::BeepKind::Exclamation);
  const int32_t answer = plat::MessageBox(frame, kExitQuestion, kFrameMessageTitle,
                                          plat::MbIcon::Question, plat::MbButtons::YesNo);
  if (answer != plat::kAnswerYes) return false;
  Teardown();
  return true;
}

bool Teardown() {
  if (!g_teardownArmed) return false;
  g_teardownArmed = false;
  ++g_teardownRuns;

  // A room sweep's worker reads the matrices and the stores: it ends before they go.
  StopRoomSweepAndJoin();
  FreeGlobalBuffers();
  FreeRoomModels(RoomModelCapacity[0], RoomModelCapacity[1]);
  FreeOptimizerBuffers();
  FreeMeasurementBuffers();

  if (MainMenu != nullptr) plat::DestroyMenu(MainMenu);  // also leaves the frame's bar
  MainMenu = nullptr;
  FileMenu = nullptr;
  CrossoverDesignMenu = nullptr;

  DeleteSharedGdiObjects();
  DeleteBackgroundBrushes();
  plat::PostQuit(0);
  return true;
}

bool TeardownDone() {
  return !g_teardownArmed;
}
int TeardownRuns() {
  return g_teardownRuns;
}
void ArmTeardown() {
  g_teardownArmed = true;
}

}  // namespace kv
