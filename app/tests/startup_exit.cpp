// The exit path, through the command "Exit" and through closing the frame:
// the preferences file is written (15,952 bytes) before the beep and the
// question; No keeps the program running, Yes tears it down exactly once and
// ends the message loop, also when the frame is destroyed afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "platform/file_io.h"
#include "platform/menu.h"
#include "platform/testing/file_bytes.h"
#include "resources/command_ids.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

std::vector<uint8_t> ExitReadBytes(const std::string& path) {
  return plat::testing::FileBytes(path);
}

int32_t ExitInt32At(const std::vector<uint8_t>& bytes, size_t offset) {
  return int32_t(uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 |
                 uint32_t(bytes[offset + 2]) << 16 | uint32_t(bytes[offset + 3]) << 24);
}

// The two ways into the exit path.
struct ExitRoute {
  const char* name;
  std::function<void(plat::Hwnd)> run;
};
const ExitRoute kRoutes[] = {
    {"menu command Exit", [](plat::Hwnd f) { ASSERT_TRUE(plat::ChooseMenuItem(f, cmd::kExit)); }},
    {"closing the frame", [](plat::Hwnd f) { plat::SendMessage(f, plat::Msg::Close); }},
};

class ExitPathTest : public testing::StartedProgram {};

TEST_F(ExitPathTest, NoKeepsRunningWithThePreferencesAlreadyWritten) {
  for (const ExitRoute& route : kRoutes) {
    SCOPED_TRACE(route.name);
    const plat::Hwnd frame = Start();
    std::filesystem::remove(PreferencesPath());
    FrequencyRangeCodes[1] = 5;  // a working value changed during the run
    plat::ClearMessageBoxRecord();
    const int32_t beeps = plat::BeepCount();
    const int runs = TeardownRuns();

    plat::QueueMessageBoxAnswer(plat::kAnswerNo);
    route.run(frame);
    plat::PumpMessages();

    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    const plat::ShownMessageBox& box = plat::ShownMessageBoxes()[0];
    EXPECT_EQ(box.text, "Last chance to save data !\n\nDO YOU WISH TO EXIT ?");
    EXPECT_EQ(box.title, "Kelvanora Message");
    EXPECT_EQ(box.icon, plat::MbIcon::Question);
    EXPECT_EQ(box.buttons, plat::MbButtons::YesNo);
    EXPECT_EQ(plat::BeepCount(), beeps + 1);

    EXPECT_TRUE(plat::IsWindow(frame));
    EXPECT_FALSE(TeardownDone());
    EXPECT_EQ(TeardownRuns(), runs);
    EXPECT_TRUE(SharedGdiObjects.created);
    EXPECT_NE(CurrentDriverRecord, nullptr);
    EXPECT_NE(plat::GetMenu(frame), nullptr);

    // The file of that moment: the whole record, with the changed range code.
    const std::vector<uint8_t> bytes = ExitReadBytes(PreferencesPath());
    ASSERT_EQ(bytes.size(), 15952u);
    EXPECT_EQ(ExitInt32At(bytes, 0), 2);
    EXPECT_EQ(ExitInt32At(bytes, 4), 5);
    EXPECT_EQ(std::memcmp(&bytes[671], "**", 3), 0);
    EXPECT_EQ(std::memcmp(&bytes[799], "**", 3), 0);
    Stop();
  }
}

TEST_F(ExitPathTest, YesTearsDownOnceAndEndsTheLoop) {
  for (const ExitRoute& route : kRoutes) {
    SCOPED_TRACE(route.name);
    const plat::Hwnd frame = Start();
    const int runs = TeardownRuns();
    plat::ClearMessageBoxRecord();

    plat::QueueMessageBoxAnswer(plat::kAnswerYes);
    route.run(frame);
    EXPECT_EQ(TeardownRuns(), runs + 1);
    EXPECT_TRUE(TeardownDone());
    EXPECT_EQ(std::filesystem::file_size(PreferencesPath()), 15952u);

    // Everything the start-up made is released.
    EXPECT_EQ(CurrentDriverRecord, nullptr);
    EXPECT_EQ(PreferencesRecordPtr, nullptr);
    EXPECT_EQ(ImpulseRefChannel, nullptr);
    EXPECT_EQ(ComponentLabels, nullptr);
    EXPECT_FALSE(SharedGdiObjects.created);
    EXPECT_EQ(MainMenu, nullptr);
    EXPECT_EQ(plat::GetMenu(frame), nullptr);

    // The frame is not destroyed by the answer; its destruction later finds
    // the teardown done and does not run it again.
    EXPECT_TRUE(plat::IsWindow(frame));
    plat::DestroyWindow(frame);
    EXPECT_EQ(TeardownRuns(), runs + 1);
    EXPECT_EQ(plat::RunMessageLoop(), 0);  // the quit ends the loop
    started_ = false;
    EXPECT_EQ(plat::ShownMessageBoxes().size(), 1u);
  }
}

TEST_F(ExitPathTest, DestroyingTheFrameWithoutTheQuestionTearsDownOnce) {
  const plat::Hwnd frame = Start();
  const int runs = TeardownRuns();
  plat::ClearMessageBoxRecord();
  plat::DestroyWindow(frame);
  EXPECT_EQ(TeardownRuns(), runs + 1);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());  // no question, no file
  EXPECT_FALSE(std::filesystem::exists(PreferencesPath()));
  EXPECT_EQ(plat::RunMessageLoop(), 0);
  started_ = false;
  EXPECT_EQ(TeardownRuns(), runs + 1);
}

TEST_F(ExitPathTest, UnwritablePreferencesAreReportedAndTheQuestionFollows) {
  const plat::Hwnd frame = Start();
  std::filesystem::remove(PreferencesPath());
  plat::ClearMessageBoxRecord();
  plat::SetFileFailureForTest(plat::FileStep::Open);
  plat::QueueMessageBoxAnswer(plat::kAnswerOk);
  plat::QueueMessageBoxAnswer(plat::kAnswerNo);
  plat::SendMessage(frame, plat::Msg::Close);
  plat::SetFileFailureForTest(plat::FileStep::None);

  ASSERT_EQ(plat::ShownMessageBoxes().size(), 2u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Unable To SAVE Preferences File");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
  EXPECT_EQ(plat::ShownMessageBoxes()[1].text,
            "Last chance to save data !\n\nDO YOU WISH TO EXIT ?");
  EXPECT_TRUE(plat::IsWindow(frame));
  EXPECT_FALSE(std::filesystem::exists(PreferencesPath()));
}

TEST_F(ExitPathTest, TeardownTwiceRunsOnce) {
  Start();
  const int runs = TeardownRuns();
  EXPECT_TRUE(Teardown());
  EXPECT_FALSE(Teardown());
  EXPECT_EQ(TeardownRuns(), runs + 1);
}

}  // namespace
}  // namespace kv
