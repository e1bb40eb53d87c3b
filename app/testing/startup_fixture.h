// A test fixture that starts the program offscreen in a fresh, empty working
// folder (the base directory) and ends each start as the program does: the
// teardown, the frame's destruction, and the message loop consuming the quit.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/shutdown.h"
#include "app/startup.h"
#include "data/driver_file.h"
#include "data/project_file.h"
#include "enclosure/screens/enclosure_design_common.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/cad_store.h"
#include "store/optimizer_state.h"

namespace kv::testing {

class StartedProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kv_startup_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    char cwd[PATH_MAX];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    previousFolder_ = cwd;
    ASSERT_EQ(::chdir(folder_.c_str()), 0);
    plat::ClearMessageBoxRecord();
    ResetAsANewProcess();
  }

  // What a start in a new process finds: the values below as the program holds them before
  // its start sets anything (the start itself defaults the records it allocates).
  static void ResetAsANewProcess() {
    // The design's working values (plot scales and modes, designer and optimizer texts) as the
    // program holds them before any file is read.
    WorkingDesign = DesignWorkingState{};
    // The schematic's counts and edit state as a new process holds them: the start allocates
    // its tables afresh, and a count an earlier test left would name elements that are not
    // there (a driver file saved with them is refused when read back).
    CadElementCount = 0;
    CadWireCount = 0;
    CadNodeCount = 0;
    CadComponentCount = 0;
    CadCircuitOrigin = kCadOriginCleared;
    CadPlacingFlag = 0;
    CadDraggingFlag = 0;
    CadPlaceType = 0;
    EditedElementIndex = 0;
    CadUndoDepth = 0;
    CadLastEditedElement = -1;
    // The traces' nodes and kinds as a new process holds them: the start packs them into the
    // driver it keeps as unedited, and an earlier test's would count as work once cleared.
    SystemDriverSlots = ClearedSystemDriverSlots();
    // The first project active, as a new process starts: a switch an earlier test answered Yes
    // to would make the next test's own project buttons load another slot.
    ActiveProjectSlot = 0;
    // The enclosure design's plot state as a new process holds it: the start fills the ten
    // dipole polar runs afresh, and a run index an earlier start left would put the next run
    // in another buffer than the first.
    ResetEnclosureDesignState();
    // The optimizers' shared settings as a new process holds them: a project packs them, and an
    // earlier test's would count as the project's unsaved work once a test resets them.
    OptimizerSettings = OptimizerSettingsRecord{};
  }

  void TearDown() override {
    if (started_) Stop();
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(::chdir(previousFolder_.c_str()), 0);
    std::filesystem::remove_all(folder_);
  }

  plat::Hwnd Start() {
    started_ = true;
    return StartKelvanora(plat::kShowNormal);
  }

  // Ends the current start: exactly one quit is posted per start (by the
  // teardown), which the loop then consumes.
  void Stop() {
    if (!TeardownDone()) Teardown();
    if (FrameWindow != nullptr && plat::IsWindow(FrameWindow)) plat::DestroyWindow(FrameWindow);
    EXPECT_EQ(plat::RunMessageLoop(), 0);
    started_ = false;
  }

  std::string PreferencesPath() const { return folder_ + "/KV_Pref_10.pre"; }

  // The preferences window through its menu command, the frame and the window active (as the
  // user's click leaves them: an edit of an inactive window gets no focus, and is never left).
  plat::Hwnd OpenPreferencesWindow() {
    plat::ClearMessageBoxRecord();
    EXPECT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kPreferences));
    plat::PumpMessages();
    plat::BringWindowToTop(FrameWindow);
    plat::PumpMessages();
    plat::BringWindowToTop(WindowHandle(kWinSystemPreferences));
    plat::PumpMessages();
    return WindowHandle(kWinSystemPreferences);
  }

  // A first start left through "Exit" (the question answered No), which writes the
  // preferences file.
  void WriteFirstPreferences() {
    ASSERT_NE(Start(), nullptr);
    plat::PumpMessages();
    plat::QueueMessageBoxAnswer(plat::kAnswerNo);
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kExit));
    plat::PumpMessages();
    Stop();
    ASSERT_TRUE(std::filesystem::exists(PreferencesPath()));
  }

  // `value` over the int32 word at `offset` of the preferences file, as the program writes one.
  void PutPreferencesWord(size_t offset, int32_t value) {
    std::fstream f(PreferencesPath(), std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(f.is_open());
    f.seekp(std::streamoff(offset));
    f.write(reinterpret_cast<const char*>(&value), sizeof value);
    ASSERT_TRUE(f.good());
  }

  // `text` over the field of `size` bytes at `offset` of the preferences file, the rest of
  // the field zeros.
  void PutPreferencesText(size_t offset, size_t size, const char* text) {
    std::fstream f(PreferencesPath(), std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(f.is_open());
    std::vector<char> field(size, '\0');
    std::memcpy(field.data(), text, std::min(std::strlen(text), size));
    f.seekp(std::streamoff(offset));
    f.write(field.data(), std::streamsize(size));
    ASSERT_TRUE(f.good());
  }

  std::string folder_;
  std::string previousFolder_;
  bool started_ = false;
};

}  // namespace kv::testing
