// The brick model's Mesh page: the per-node absorption list as "Room/Car FEM 3D" opens it, a
// double click into "Enter Absorption Coefficient" with what a user types, "Reset", the
// coefficients the sweeps read after a file is read, and "Print" and the right-click copy.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/testing/room_model_windows.h"
#include "app/testing/startup_fixture.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/msgbox.h"
#include "platform/print.h"
#include "platform/testing/ui_test_support.h"
#include "platform/window.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/command_ids.h"
#include "resources/dialog_enterscales.h"
#include "resources/dialog_fem_pages.h"
#include "room/fem/room_absorption.h"
#include "room/del/room_model_files.h"
#include "room/screens/tests/room_page_test_support.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"

namespace kv::tab_fem_mesh_absorption_test {
namespace {

using plat::uitest::TakeShownMessageTexts;

class FemMeshAbsorption : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    ASSERT_NO_FATAL_FAILURE(testing::OpenRoomModelWindows(cmd::kRoomFem3d, kWinFemSolidModel));
    ASSERT_NO_FATAL_FAILURE(
        room_page_testing::PickTabPage(kTabFemControl, 0, "TAB_FEM_Mesh", &page_));
  }
  // A double click on row `row`, the dialog answered with `typed` and "Done"; what the edit
  // showed when the dialog opened, and (in `after`) what it showed once "Done" was pressed. A
  // dialog "Done" leaves open is closed as Escape closes it.
  std::string Enter(int32_t row, const std::string& typed, std::string* after = nullptr) {
    std::string shown = "(no dialog)";
    plat::QueueDialogAction([&](plat::Hwnd d) {
      EXPECT_EQ(plat::GetWindowText(d), "Enter Absorption Coefficient: Node " + std::to_string(row));
      shown = plat::GetDlgItemText(d, kAbsorptionEditId);
      EXPECT_TRUE(plat::ReplaceText(d, kAbsorptionEditId, typed));
      EXPECT_TRUE(plat::PressButton(d, kAbsorptionDoneId));
      if (after != nullptr) *after = plat::GetDlgItemText(d, kAbsorptionEditId);
    });
    EXPECT_TRUE(plat::DoubleClickRow(page_, kFemMeshAbsorptionListId, row));
    return shown;
  }
  plat::Hwnd page_ = nullptr;
};

// A coefficient is a fraction of the energy a wall takes: the dialog takes the whole text as one
// number within 0.001..1 and refuses anything else with the field and the range, the row as it
// was (it used to take the absolute value, clamp it, and read "abc" as 0.001).
TEST_F(FemMeshAbsorption, TheDialogTakesCoefficientsInRangeAndRefusesTheRest) {
  ASSERT_EQ(plat::ListGetCount(page_, kFemMeshAbsorptionListId), 1350);
  EXPECT_EQ(plat::ListGetText(page_, kFemMeshAbsorptionListId, 1349), "1349  0.001");
  struct Case {
    int32_t row;
    const char* typed;
    const char* message;  // null: taken
    float stored;
    const char* rowText;
  };
  const Case cases[] = {
      {3, "-2", "Absorption Coefficient -2 Out Of Range (0.001-1)", 0.001f, "3     0.001"},
      {4, "0", "Absorption Coefficient 0 Out Of Range (0.001-1)", 0.001f, "4     0.001"},
      {5, "0.0002", "Absorption Coefficient 0.0002 Out Of Range (0.001-1)", 0.001f, "5     0.001"},
      {6, "0.5", nullptr, 0.5f, "6     0.500"},
      {7, "2.7", "Absorption Coefficient 2.7 Out Of Range (0.001-1)", 0.001f, "7     0.001"},
      {8, "abc", "Absorption Coefficient abc Out Of Range (0.001-1)", 0.001f, "8     0.001"},
      {9, "nan", "Absorption Coefficient nan Out Of Range (0.001-1)", 0.001f, "9     0.001"},
      {10, "inf", "Absorption Coefficient inf Out Of Range (0.001-1)", 0.001f, "10    0.001"},
      {11, "1e300", "Absorption Coefficient 1e+300 Out Of Range (0.001-1)", 0.001f, "11    0.001"},
      {12, "", "Absorption Coefficient  Out Of Range (0.001-1)", 0.001f, "12    0.001"},
      {13, "0.5x", "Absorption Coefficient 0.5x Out Of Range (0.001-1)", 0.001f, "13    0.001"},
      {14, "0.5 0.5", "Absorption Coefficient 0.5 0.5 Out Of Range (0.001-1)", 0.001f,
       "14    0.001"},
      {15, "0.01234567890123",
       "Absorption Coefficient 0.01234567890123 Longer Than 13 Characters", 0.001f, "15    0.001"},
      {16, "1", nullptr, 1.0f, "16    1.000"},
      {17, " 0.25 ", nullptr, 0.25f, "17    0.250"},
      {1200, "-0.25", "Absorption Coefficient -0.25 Out Of Range (0.001-1)", 0.001f,
       "1200  0.001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string after = "(closed)";
    EXPECT_EQ(Enter(c.row, c.typed, &after), "0.001");
    const std::vector<std::string> expected =
        c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{};
    EXPECT_EQ(TakeShownMessageTexts(), expected);
    // A refused text gives way to the row's own in the edit, which stays open for another try.
    EXPECT_EQ(after, c.message ? std::string("0.001") : std::string(c.typed));
    EXPECT_FLOAT_EQ(FemAbsorptionCoefficients[c.row], c.stored);
    EXPECT_EQ(std::string(FieldText(FemModel->absorptionRows[c.row])), c.rowText);
    EXPECT_EQ(plat::ListGetText(page_, kFemMeshAbsorptionListId, c.row), c.rowText);
  }
  EXPECT_EQ(plat::ListGetCount(page_, kFemMeshAbsorptionListId), 1350);
  // The dialog opens with the row's own value.
  EXPECT_EQ(Enter(6, "0.75"), "0.500");
  EXPECT_FLOAT_EQ(FemAbsorptionCoefficients[6], 0.75f);
  // Escape leaves the node as it was.
  plat::QueueDialogAction([](plat::Hwnd d) { plat::ReplaceText(d, kAbsorptionEditId, "0.9"); });
  ASSERT_TRUE(plat::DoubleClickRow(page_, kFemMeshAbsorptionListId, 6));
  EXPECT_FLOAT_EQ(FemAbsorptionCoefficients[6], 0.75f);
  EXPECT_EQ(plat::ListGetText(page_, kFemMeshAbsorptionListId, 6), "6     0.750");

  // "Reset": every row and coefficient back to 0.001.
  ASSERT_TRUE(plat::PressButton(page_, kFemMeshAbsorptionResetId));
  ASSERT_EQ(plat::ListGetCount(page_, kFemMeshAbsorptionListId), 1350);
  for (int32_t k = 0; k < kRoomAbsorptionRows; ++k) {
    char expected[24];
    std::snprintf(expected, sizeof expected, "%-6d0.001", k);
    ASSERT_EQ(std::string(FieldText(FemModel->absorptionRows[k])), expected) << k;
    ASSERT_EQ(FemAbsorptionCoefficients[k], 0.001f) << k;
  }
  EXPECT_EQ(plat::ListGetText(page_, kFemMeshAbsorptionListId, 7), "7     0.001");
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

// A double click on a row, at the list's top, in its middle and at its last row: the dialog
// opens against the row (touching it, covering none of it), on the screen below the menu bar,
// its title naming the node and as wide as that title in the desktop's face, beside the window
// menu and the close button.
TEST_F(FemMeshAbsorption, TheDialogOpensBesideTheRowItEditsNamingItsNode) {
  plat::Image image(8, 8);
  std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
  dc->SelectFont(plat::SystemFont());
  const int32_t caption = plat::GetScreenMetrics().captionHeight;
  for (const int32_t row : {0, 700, 1349}) {
    bool shown = false;
    plat::QueueDialogAction([&](plat::Hwnd d) {
      shown = true;
      const std::string title = plat::GetWindowText(d);
      EXPECT_EQ(title, "Enter Absorption Coefficient: Node " + std::to_string(row));
      const plat::Rect dialog = plat::GetWindowRect(d);
      const plat::Rect at = plat::ListItemScreenRect(page_, kFemMeshAbsorptionListId, row);
      ASSERT_GT(at.Width(), 0) << row << ": the row is not in view";
      EXPECT_FALSE(plat::Overlaps(dialog, at)) << row;
      const plat::Rect around{at.left - 1, at.top - 1, at.right + 1, at.bottom + 1};
      EXPECT_TRUE(plat::Overlaps(dialog, around))
          << row << ": " << dialog.left << "," << dialog.top << " from the row at " << at.left
          << "," << at.top;
      EXPECT_TRUE(plat::Contains(plat::VisibleArea(d), dialog)) << row;
      EXPECT_GE(dialog.Width(), dc->TextExtent(title.c_str()).cx + 3 * caption) << row;
    });
    ASSERT_TRUE(plat::DoubleClickRow(page_, kFemMeshAbsorptionListId, row));
    EXPECT_TRUE(shown) << row;
  }
}

TEST_F(FemMeshAbsorption, AFileReadGivesTheSweepTheFilesCoefficients) {
  // A file whose rows say 0.4 at node 10 and 0.02 at node 1349, read with the page never
  // reopened: the coefficients follow the file.
  auto image = std::make_unique<FemModelRecord>();
  std::memcpy(image.get(), FemModel, sizeof(FemModelRecord));
  FormatAbsorptionRow(image->absorptionRows[10], 10, 0.4f);
  FormatAbsorptionRow(image->absorptionRows[1349], 1349, 0.02f);
  const std::string path = folder_ + "/rows.fem";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.get()), sizeof(FemModelRecord));
  }
  ASSERT_EQ(ReadFemFile(FrameWindow, path.c_str()), 1);
  EXPECT_FLOAT_EQ(FemAbsorptionCoefficients[10], 0.4f);
  EXPECT_FLOAT_EQ(FemAbsorptionCoefficients[1349], 0.02f);
  EXPECT_FLOAT_EQ(FemAbsorptionCoefficients[11], 0.001f);
}

TEST_F(FemMeshAbsorption, PrintGivesOnePageAndARightClickCopies) {
  room_page_testing::ExpectPrintsOnePageAndCopies(page_, kFemPagePrintId, folder_ + "/mesh.pdf");
}

}  // namespace
}  // namespace kv::tab_fem_mesh_absorption_test
