// The project and preferences saves as the user meets them: killed by SIGKILL at random
// moments (the file is always the old content or the new one, whole; a temporary left behind
// is ignored at the next start and removed by the next save), and refused by a full disk or a
// folder that cannot be written (the save's message, the old file intact, no temporary).
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/shutdown.h"
#include "data/tests/driver_file_fixture.h"
#include "platform/files/file_calls.h"
#include "platform/menu.h"
#include "platform/testing/kill_loop.h"
#include "resources/command_ids.h"

namespace kv::testing {
namespace {

using Bytes = std::vector<uint8_t>;
using plat::testing::CountSaveTemps;
using plat::testing::FileBytes;

// Each kill forks the whole started program, so the real save paths are killed fewer times
// here than the seam in platform/tests/file_io_kill (KV_CRASH_KILLS raises both).
constexpr int kAppKills = 16;

// Two recognisable working states for each save.
void SetProjectContent(int k) {
  WorkingDesign.listening_vertical_angle = k == 0 ? 30 : 45;
  std::strcpy(SystemDriverSlots.node_texts[1], k == 0 ? "first" : "second");
}
void SetPreferencesContent(int k) {
  FrequencyRangeCodes[1] = k == 0 ? 5 : 6;
}

class SavesTest : public FileModuleTest {
 protected:
  void TearDown() override {
    plat::SetFileCallsForTest(nullptr);
    if (!memoryFolder_.empty()) std::filesystem::remove_all(memoryFolder_);
    FileModuleTest::TearDown();
  }

  // The folder of a kill loop (in memory where the machine allows it), with a slash.
  std::string KillFolder() {
    if (memoryFolder_.empty()) memoryFolder_ = plat::testing::MakeKillLoopFolder();
    return memoryFolder_ + "/";
  }

  // Kills a child that saves `target` through `save` over and over, `kills` times, and
  // checks the file after each kill.
  void KillWhileSaving(const std::string& target, const std::function<bool(int)>& save, int kills) {
    ASSERT_TRUE(save(0));
    const Bytes first = FileBytes(target);
    ASSERT_TRUE(save(1));
    const Bytes second = FileBytes(target);
    ASSERT_TRUE(save(0));
    ASSERT_TRUE(FileBytes(target) == first) << "a save of the same state differs";
    ASSERT_FALSE(first == second);

    const plat::testing::KillLoopResult r =
        plat::testing::RunKillLoop(target, first, second, save, kills, 20240917u);
    std::printf(
        "%s: %d kills, %d left the first content, %d the second, "
        "%d a temporary beside it (at most %d at once)%s\n",
        target.substr(target.rfind('/') + 1).c_str(), r.kills, r.foundFirst, r.foundSecond,
        r.tempLeft, r.maxTempsSeen, r.failure.empty() ? "; every file whole" : "");
    EXPECT_EQ(r.failure, "");
    EXPECT_EQ(r.kills, kills);
    // The kills fell on both contents, or the loop proved nothing. (That kills land inside
    // saves, too, is checked over the longer loops of platform/tests/file_io_kill.)
    EXPECT_GT(r.foundFirst, 0);
    EXPECT_GT(r.foundSecond, 0);

    // The next save in this process removes what the killed ones left.
    ASSERT_TRUE(save(1));
    EXPECT_TRUE(FileBytes(target) == second);
    EXPECT_EQ(CountSaveTemps(target), 0);
  }

  std::string memoryFolder_;
};

TEST_F(SavesTest, AProjectSaveKilledAtAnyMomentLeavesTheOldOrTheNewFileWhole) {
  const std::string target = KillFolder() + "design.HIF";
  KillWhileSaving(
      target,
      [&](int k) {
        SetProjectContent(k);
        return SaveProjectFile(FrameWindow, target.c_str()) == 1;
      },
      plat::testing::KillCount(kAppKills));
  EXPECT_EQ(FileBytes(target).size(), 3674224u);
}

TEST_F(SavesTest, APreferencesSaveKilledAtAnyMomentLeavesTheOldOrTheNewFileWhole) {
  std::snprintf(BaseDirectory, sizeof BaseDirectory, "%s", KillFolder().c_str());
  const std::string target = KillFolder() + "KV_Pref_10.pre";
  KillWhileSaving(
      target,
      [](int k) {
        SetPreferencesContent(k);
        return SavePreferencesFile(FrameWindow);
      },
      plat::testing::KillCount(kAppKills));
  EXPECT_EQ(FileBytes(target).size(), 15952u);
}

TEST_F(SavesTest, ATemporaryOfAKilledSaveIsIgnoredAtTheNextStartAndRemovedAtExit) {
  SetPreferencesContent(1);
  ASSERT_TRUE(SavePreferencesFile(FrameWindow));
  const Bytes whole = FileBytes(PreferencesPath());
  // A save killed after writing a quarter of its temporary.
  const std::string temp = PreferencesPath() + ".kvsave-Ab12Cd";
  WriteBytes(temp, whole.data(), whole.size() / 4);
  Stop();

  FrequencyRangeCodes[1] = 3;
  plat::ClearMessageBoxRecord();
  Start();
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{});  // nothing incomplete was read
  EXPECT_EQ(FrequencyRangeCodes[1], 6);                 // the whole file was
  EXPECT_TRUE(std::filesystem::exists(temp));

  plat::QueueMessageBoxAnswer(plat::kAnswerNo);
  plat::SendMessage(FrameWindow, plat::Msg::Close);
  EXPECT_FALSE(std::filesystem::exists(temp));
  EXPECT_TRUE(FileBytes(PreferencesPath()) == whole);
  EXPECT_EQ(CountSaveTemps(PreferencesPath()), 0);
}

// ---- A full disk and a folder that cannot be written -------------------------------------

size_t g_roomLeft = 0;  // bytes the full disk still takes

ssize_t WriteUntilFull(int fd, const void* data, size_t size) {
  if (g_roomLeft == 0) {
    errno = ENOSPC;
    return -1;
  }
  const ssize_t n = plat::RealFileCalls().write(fd, data, std::min(size, g_roomLeft));
  if (n > 0) g_roomLeft -= size_t(n);
  return n;
}
int CreateInReadOnlyFolder(char*) {
  errno = EACCES;
  return -1;
}

struct Refusal {
  const char* what;
  plat::FileCalls calls;
};
const Refusal kRefusals[] = {
    {"a disk that fills up during the save",
     [] {
       plat::FileCalls c = plat::RealFileCalls();
       c.write = WriteUntilFull;
       return c;
     }()},
    {"a folder that cannot be written",
     [] {
       plat::FileCalls c = plat::RealFileCalls();
       c.createTemp = CreateInReadOnlyFolder;
       return c;
     }()},
};

TEST_F(SavesTest, TheExitSaveOfPreferencesThatCannotBeWrittenWarnsAndKeepsTheOldFile) {
  for (const Refusal& refusal : kRefusals) {
    SCOPED_TRACE(refusal.what);
    SetPreferencesContent(0);
    ASSERT_TRUE(SavePreferencesFile(FrameWindow));
    const Bytes old = FileBytes(PreferencesPath());
    SetPreferencesContent(1);
    plat::ClearMessageBoxRecord();

    g_roomLeft = 8192;
    plat::SetFileCallsForTest(&refusal.calls);
    plat::QueueMessageBoxAnswer(plat::kAnswerOk);
    plat::QueueMessageBoxAnswer(plat::kAnswerNo);
    plat::SendMessage(FrameWindow, plat::Msg::Close);
    plat::SetFileCallsForTest(nullptr);

    const auto& boxes = plat::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Unable To SAVE Preferences File");
    EXPECT_EQ(boxes[0].title, "Kelvanora Message");
    EXPECT_EQ(boxes[0].icon, plat::MbIcon::Warning);
    EXPECT_EQ(boxes[1].text, "Last chance to save data !\n\nDO YOU WISH TO EXIT ?");
    EXPECT_TRUE(FileBytes(PreferencesPath()) == old);
    EXPECT_EQ(CountSaveTemps(PreferencesPath()), 0);
  }
}

TEST_F(SavesTest, SaveActiveProjectThatCannotBeWrittenWarnsWithThePathAndKeepsTheOldFile) {
  const std::string target = PathOf("design.HIF");
  for (const Refusal& refusal : kRefusals) {
    SCOPED_TRACE(refusal.what);
    SetProjectContent(0);
    ASSERT_EQ(SaveProjectFile(FrameWindow, target.c_str()), 1);
    const Bytes old = FileBytes(target);
    const Bytes slotBefore = BytesOf(*ProjectSlotRecord(ActiveProjectSlot));
    SetProjectContent(1);
    std::strcpy(ActiveProjectPath, target.c_str());
    plat::ClearMessageBoxRecord();

    g_roomLeft = 1 << 20;  // a megabyte of the 3.5 the project needs
    plat::SetFileCallsForTest(&refusal.calls);
    plat::QueueFileAnswer(target);
    plat::QueueMessageBoxAnswer(plat::kAnswerOk);
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kSaveActiveProject));
    plat::SetFileCallsForTest(nullptr);

    EXPECT_EQ(plat::AskedFileDialogs().back().request.initialName, target);
    const auto& boxes = plat::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, target);
    EXPECT_EQ(boxes[0].title, "Kelvanora Message");
    EXPECT_EQ(boxes[0].icon, plat::MbIcon::Warning);
    EXPECT_TRUE(FileBytes(target) == old);
    EXPECT_TRUE(BytesOf(*ProjectSlotRecord(ActiveProjectSlot)) == slotBefore);
    EXPECT_EQ(CountSaveTemps(target), 0);
  }
}

}  // namespace
}  // namespace kv::testing
