// Directivity export: the 73 names and rows, the text of one file against hand-computed
// lines, a stop at a file that cannot be created, and the dialog driven as the user would.
#include "data/directivity_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/tests/driver_file_fixture.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "resources/dialog_export_kv_balloon.h"
#include "store/global_store.h"
#include "store/side_files_state.h"

namespace kv::testing {
namespace {

TEST(DirectivityExportNames, AnglesRowsAndNamesOfThe73Files) {
  struct Case {
    int32_t k;
    int32_t angle;
    int32_t row;
    const char* name;
  };
  // Up to k = 36 the angle is 5k; past it the angle is 5k - 360, so 37 gives 185 - 360 = -175 and
  // 71 gives -5. k = 72 breaks the pattern, which would give 0: it is -180 and shares row 36 with
  // +180. In the names the angle's digits are followed by "00".
  const std::vector<Case> cases = {
      {0, 0, 0, "/d/Box deg 000.TXT"},       {1, 5, 1, "/d/Box deg 500.TXT"},
      {36, 180, 36, "/d/Box deg 18000.TXT"}, {37, -175, 37, "/d/Box deg -17500.TXT"},
      {71, -5, 71, "/d/Box deg -500.TXT"},   {72, -180, 36, "/d/Box deg -18000.TXT"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirectivityExportAngle(c.k), c.angle) << c.k;
    EXPECT_EQ(DirectivityExportRow(c.k), c.row) << c.k;
    EXPECT_EQ(DirectivityExportFileName("/d/", "Box", c.k), c.name) << c.k;
  }
  // The folder keeps its trailing slash, because the file name is appended to it directly, and is
  // empty for a bare name. The root loses only what follows the last dot.
  EXPECT_EQ(DirectivityExportFolder("/a/b/Box.v1.txt"), "/a/b/");
  EXPECT_EQ(DirectivityExportFolder("Box.txt"), "");
  EXPECT_EQ(DirectivityExportRoot("Box.v1.txt"), "Box.v1");
  EXPECT_EQ(DirectivityExportRoot("Box"), "Box");
}

class DirectivityExportTest : public FileModuleTest {
 protected:
  void SetUp() override {
    FileModuleTest::SetUp();
    ResetSideFileWorkingValues();
  }
  // Splits a written file into lines that keep their "\r\n", so the comparisons also pin the line
  // ending. Text after the last "\r\n" is dropped and would not be counted.
  std::vector<std::string> Lines(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    std::string text(bytes.begin(), bytes.end());
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
      const size_t end = text.find("\r\n", start);
      if (end == std::string::npos) break;
      lines.push_back(text.substr(start, end + 2 - start));
      start = end + 2;
    }
    return lines;
  }
};

TEST_F(DirectivityExportTest, WritesAHeaderAnd750LinesPerAngle) {
  TurntablePolarData& t = CurrentDriverRecord->turntable;
  // The magnitude is 5 and 20 log10(5) = 13.98. The phase pins the factor: 0.9273 x 57.288 prints
  // 53.12, where 180/pi would print 53.13.
  t.horizontal_complex[36][0] = {3.0f, 4.0f};      // 13.98 dB; atan2 x 57.288 = 53.12 degrees
  t.horizontal_complex[36][749] = {0.0f, -1.0f};   // 0 dB; a real component of 0 taken as 1e-9
  t.horizontal_complex[5][1] = {31622.77f, 0.0f};  // 90 dB
  const std::string folder = folder_ + "/";
  EXPECT_EQ(ExportDirectivityFiles(FrameWindow, nullptr, folder, "Box", 0, 0), 73);
  // Files 36 and 72 are both read from row 36, so +180 and -180 degrees must hold the same lines.
  for (int32_t k : {36, 72}) {
    const std::vector<std::string> lines = Lines(DirectivityExportFileName(folder, "Box", k));
    ASSERT_EQ(lines.size(), 751u) << k;
    EXPECT_EQ(lines[0], "Freq[Hz]   SPL[dB]   Phase[DEG]  \r\n");
    EXPECT_EQ(lines[1], "5.07    13.98    53.12  \r\n");
    EXPECT_EQ(lines[750], "100000.00    0.00    -89.99  \r\n");
  }
  EXPECT_EQ(Lines(DirectivityExportFileName(folder, "Box", 5))[2].substr(4),
            "    90.00    0.00  \r\n");
}

TEST_F(DirectivityExportTest, StopsAtAFileThatCannotBeCreatedAndKeepsTheOthers) {
  const std::string folder = folder_ + "/";
  // A folder in the way of file 3 makes its creation fail.
  std::filesystem::create_directory(DirectivityExportFileName(folder, "Box", 3));
  // The result counts the files written before the stop: 0, 1 and 2.
  EXPECT_EQ(ExportDirectivityFiles(FrameWindow, nullptr, folder, "Box", 0, 0), 3);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, DirectivityExportFileName(folder, "Box", 3));
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
  EXPECT_TRUE(plat::FileExists(DirectivityExportFileName(folder, "Box", 2).c_str()));
  EXPECT_FALSE(plat::FileExists(DirectivityExportFileName(folder, "Box", 4).c_str()));
}

TEST_F(DirectivityExportTest, DialogExportsTheChosenPlaneAndSource) {
  // Index 2 is 10 degrees, hence the "deg 1000" name read back below.
  ProjectSlotRecord(0)->turntable.vertical_complex[2][0] = {3.0f, 4.0f};
  const std::string chosen = folder_ + "/Speaker.v2.txt";
  // The chooser's answer and the dialog's action are queued first, because the call below runs
  // both before it returns.
  plat::QueueFileAnswer(chosen);
  std::string path_shown, root_shown;
  plat::QueueDialogAction([&](plat::Hwnd d) {
    EXPECT_TRUE(plat::IsDlgButtonChecked(d, kDirExportHorizontalCheck));
    EXPECT_TRUE(plat::IsDlgButtonChecked(d, kDirExportDriverCheck));
    plat::PressButton(d, kDirExportVerticalCheck);
    plat::PressButton(d, kDirExportProjectCheck);
    // The boxes work as two exclusive pairs: pressing one clears its partner.
    EXPECT_FALSE(plat::IsDlgButtonChecked(d, kDirExportHorizontalCheck));
    EXPECT_FALSE(plat::IsDlgButtonChecked(d, kDirExportDriverCheck));
    plat::PressButton(d, kDirExportButton);
    path_shown = plat::GetDlgItemText(d, kDirExportPathStatic);
    root_shown = plat::GetDlgItemText(d, kDirExportRootStatic);
    plat::PressButton(d, plat::kIdCancel);  // "EXIT"
  });
  char name[2048] = "", title[2048] = "";
  // The export counts as done although the dialog is left through its cancel button.
  EXPECT_EQ(ChooseAndExportDirectivity(FrameWindow, name, title), 1);
  EXPECT_EQ(path_shown, folder_ + "/");
  EXPECT_EQ(root_shown, "Speaker.v2");
  const std::vector<std::string> lines = Lines(folder_ + "/Speaker.v2 deg 1000.TXT");
  ASSERT_EQ(lines.size(), 751u);
  // The 3 + 4i value was put into the vertical table of project slot 0, so this line shows that
  // both choices reached the export.
  EXPECT_EQ(lines[1], "5.07    13.98    53.12  \r\n");
  EXPECT_EQ(DirectivityExportChoice.plane, 1);
  EXPECT_EQ(DirectivityExportChoice.source, 1);
}

}  // namespace
}  // namespace kv::testing
