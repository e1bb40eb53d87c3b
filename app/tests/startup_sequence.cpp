// Start-up as a whole: window classes, usable extents, base directory, the
// defaults it leaves, the preferences file (missing, then the one the first
// exit wrote), the last-file menu texts, and allocation failures that are
// reported with their numbers while start-up goes on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/window.h"
#include "shell/window_handles.h"
#include "app/testing/startup_fixture.h"
#include "shell/child_window_rules.h"
#include "records/driver_record.h"
#include "platform/app.h"
#include "platform/menu.h"
#include "resources/command_ids.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

std::string StartupMenuText(int32_t id) {
  for (const plat::MenuItemInfo& item : plat::ReadMenu(FileMenu))
    if (item.id == id) return item.text;
  return "<none>";
}

std::vector<std::string> ShownTexts() {
  return plat::ShownMessageTexts();
}

class StartupTest : public testing::StartedProgram {};

TEST_F(StartupTest, RegistersTheFrameAndTheFiftyFourChildClasses) {
  Start();
  // The class numbers, with their gaps.
  const int numbers[] = {1,  2,  3,  4,  5,  6,  8,  9,  10, 11, 12, 13, 14, 15, 17, 18, 21, 22,
                         23, 24, 25, 26, 29, 31, 32, 33, 34, 35, 43, 44, 45, 46, 47, 49, 50, 51,
                         52, 53, 54, 57, 58, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72};
  ASSERT_EQ(std::size(numbers), 54u);
  ASSERT_EQ(ChildClassCount(), 54);
  EXPECT_TRUE(plat::IsClassRegistered("Frame"));
  for (int32_t i = 0; i < 54; ++i) {
    const std::string name = "Child_" + std::to_string(numbers[i]);
    EXPECT_EQ(ChildClassName(i), name);
    EXPECT_TRUE(plat::IsClassRegistered(name.c_str())) << name;
  }
  EXPECT_FALSE(plat::IsClassRegistered("Child_7"));
  EXPECT_FALSE(plat::IsClassRegistered("Child_73"));
}

TEST_F(StartupTest, UsableExtentsAndBaseDirectory) {
  const plat::Hwnd frame = Start();
  const plat::ScreenMetrics m = plat::GetScreenMetrics();
  EXPECT_EQ(UsableWidth, m.screenWidth - 2 * m.frameWidth);
  EXPECT_EQ(UsableHeight,
            m.workArea.bottom - m.menuHeight - m.frameHeight - m.captionHeight - 2 * m.edgeHeight);
  EXPECT_GT(UsableWidth, 0);
  EXPECT_GT(UsableHeight, 0);

  EXPECT_EQ(std::string(BaseDirectory), folder_ + "/");
  EXPECT_EQ(RoomModelCapacity[0], 3000);
  EXPECT_EQ(RoomModelCapacity[1], 1350);
  EXPECT_TRUE(plat::IsWindowVisible(frame));
}

// A file that is there but cannot be read is named at start-up; the defaults hold.
TEST_F(StartupTest, AnUnreadablePreferencesFileWarnsOnce) {
  std::filesystem::create_directory(PreferencesPath());  // opens, but reads no record
  Start();
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  const plat::ShownMessageBox& box = plat::ShownMessageBoxes()[0];
  EXPECT_EQ(box.text, "Unable To OPEN Preferences File");
  EXPECT_EQ(box.title, "Kelvanora Message");
  EXPECT_EQ(box.icon, plat::MbIcon::Warning);
  const int32_t codes[4] = {2, 7, 1, 2};
  EXPECT_EQ(std::memcmp(FrequencyRangeCodes, codes, sizeof codes), 0);
  Stop();
  std::filesystem::remove(PreferencesPath());
}

// A first start has no preferences file yet: nothing to warn about.
TEST_F(StartupTest, FirstStartWithoutPreferencesFileIsQuietAndKeepsTheDefaults) {
  ASSERT_FALSE(std::filesystem::exists(PreferencesPath()));
  Start();
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());

  EXPECT_EQ(StartupMenuText(cmd::kLastDriverFile), "**");
  EXPECT_EQ(StartupMenuText(cmd::kLastProjectFile), "**");
  const int32_t codes[4] = {2, 7, 1, 2};
  EXPECT_EQ(std::memcmp(FrequencyRangeCodes, codes, sizeof codes), 0);
  EXPECT_EQ(RoomNodeLimit, 1350);  // every FEM preset fits
  EXPECT_EQ(RoomPlotRangeCodes[0], 0);
  EXPECT_EQ(RoomPlotRangeCodes[1], 0);
  // The default window rectangles are in force. Entry 0 belongs to the driver plot that
  // start-up opens, which writes back the rectangle it really got; the driver-editor container
  // of entry 1, placed by the program where the user gave it no place, keeps its default place.
  for (int32_t i = 2; i < kWindowGeometryCount; ++i) {
    const WindowRect d = DefaultWindowRect(i);
    EXPECT_EQ(std::memcmp(&WindowGeometryTable[i], &d, sizeof d), 0) << "entry " << i;
  }
  ASSERT_NE(WindowHandle(kWinTabEditorControl), nullptr);
  EXPECT_EQ(WindowGeometryTable[1].x, DefaultWindowRect(1).x);
  EXPECT_EQ(WindowGeometryTable[1].y, DefaultWindowRect(1).y);
  EXPECT_EQ(DataStateFlag, 3);                               // the first load asks no question
  EXPECT_FALSE(std::filesystem::exists(PreferencesPath()));  // nothing written yet
}

TEST_F(StartupTest, ConeDiametersOfTheCurrentDriverAndTheFiveSlots) {
  Start();
  ASSERT_NE(CurrentDriverRecord, nullptr);
  auto diameter = [](const DriverRecord* r) {
    return std::string(reinterpret_cast<const char*>(r) + 1134);
  };
  // The T/S page that start-up opens last shows the current driver and, with
  // its wizard on, writes the diameter back from the area in its own format.
  EXPECT_DOUBLE_EQ(std::atof(diameter(CurrentDriverRecord).c_str()), 25.0);
  const char* slots[kDriverSlotCount] = {"25.00", "20.00", "13.00", "8.0", "6.00"};
  for (int32_t s = 0; s < kDriverSlotCount; ++s) {
    ASSERT_NE(DriverSlotRecords[s], nullptr);
    EXPECT_EQ(diameter(DriverSlotRecords[s]), slots[s]) << "slot " << s;
  }
}

TEST_F(StartupTest, SecondStartReadsWhatTheFirstExitWrote) {
  Start();
  // Working values changed during the first run, and the last driver path
  // that only the record keeps.
  FrequencyRangeCodes[0] = 3;
  FrequencyRangeCodes[1] = 6;
  FrequencyRangeCodes[3] = 4;
  std::strcpy(Preferences.generalTexts[kSpeedOfSoundText], "343.50");
  WindowGeometryTable[4] = WindowRect{12, 34, 300, 200};
  std::strcpy(PreferencesRecordPtr->lastDriverPath, "/data/woofer.WFR");
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kExit));
  Stop();
  ASSERT_EQ(std::filesystem::file_size(PreferencesPath()), 15952u);

  // Nothing of the first run survives in memory except through the file.
  InitPreferenceWorkingValues();
  plat::ClearMessageBoxRecord();
  Start();
  EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << ShownTexts().front();
  const int32_t codes[4] = {3, 6, 1, 4};
  EXPECT_EQ(std::memcmp(FrequencyRangeCodes, codes, sizeof codes), 0);
  // The system's frequencies follow the range read, 10 Hz to 50 kHz in 750 log steps (not the
  // default 5 Hz to 100 kHz held before the file was read): 50 kHz at the last point, the
  // geometric mean of the ends, 707.1 Hz, half way.
  EXPECT_NEAR(FrequencyGrid[749], 50000.0, 0.5);
  EXPECT_NEAR(FrequencyGrid[374], 707.107, 0.01);
  EXPECT_NEAR(FrequencyGrid[0], 10.0 * std::pow(5000.0, 1.0 / 750.0), 1e-4);
  EXPECT_STREQ(Preferences.generalTexts[kSpeedOfSoundText], "343.50");
  EXPECT_EQ(WindowGeometryTable[4].x, 12);
  EXPECT_EQ(WindowGeometryTable[4].y, 34);
  EXPECT_EQ(WindowGeometryTable[4].width, 300);
  EXPECT_EQ(WindowGeometryTable[4].height, 200);
  EXPECT_EQ(StartupMenuText(cmd::kLastDriverFile), "/data/woofer.WFR");
  EXPECT_EQ(StartupMenuText(cmd::kLastProjectFile), "**");
  EXPECT_EQ(DataStateFlag, 3);
}

// A failed allocation is reported with its number and start-up goes on.
struct AllocationCase {
  const char* name;
  void (*arm)();
  const char* message;
};
const AllocationCase kAllocationCases[] = {
    // The curve stores' pointer table is the first thing the global store takes.
    {"first global allocation", [] { SetStoreAllocationFailureForTest(1); }, "Allocation 7 Error"},
    // MlsInputTags, 268,000 int32: measurement buffer number 3.
    {"measurement input tags",
     [] { SetStoreAllocationFailureBySizeForTest(268000 * sizeof(int32_t), 1); },
     "Measurement Memory Allocation 3 Error"},
};

TEST_F(StartupTest, AllocationFailuresAreReportedWithTheirNumber) {
  for (const AllocationCase& c : kAllocationCases) {
    SCOPED_TRACE(c.name);
    plat::ClearMessageBoxRecord();
    c.arm();
    const plat::Hwnd frame = Start();
    SetStoreAllocationFailureForTest(0);
    SetStoreAllocationFailureBySizeForTest(0, 0);

    ASSERT_FALSE(plat::ShownMessageBoxes().empty());
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
    EXPECT_TRUE(plat::IsWindow(frame));
    EXPECT_NE(plat::GetMenu(frame), nullptr);

    // The exit path still works with whatever was allocated (each box takes
    // its first button: OK, and Yes for the question).
    plat::SendMessage(frame, plat::Msg::Close);
    EXPECT_TRUE(TeardownDone());
    Stop();
    std::filesystem::remove(PreferencesPath());
  }
}

}  // namespace
}  // namespace kv
