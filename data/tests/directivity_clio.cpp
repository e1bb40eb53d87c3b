// CLIO directivity series: angles from names, the repairs, the name table after a shorter
// search, a series of fixture files loaded into the polar rows, malformed files refused with
// the records unchanged, and the dialog driven offscreen.
#include "data/directivity_clio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "data/directivity_clio_dialog.h"
#include "data/project_file.h"
#include "data/tests/driver_file_fixture.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "resources/dialog_import_clio_balloon.h"
#include "store/global_store.h"
#include "store/side_files_state.h"

namespace kv::testing {
namespace {

// Tests the import of a folder of text measurements at three depths: the name and repair helpers
// alone, the load sequence on a fixture folder, and the dialog's buttons. A load has a fixed
// order: FindClioFiles lists the names, StoreClioNames puts them in the global table of one plane,
// ConvertClioSeries turns them into a result, and ApplyClioSeries writes that result into the
// driver and project records. Conversion leaves the records alone, so the failure tests compare
// whole records byte for byte before and after.
constexpr double kClioPhaseScale = 57.288 / 57.2958;  // the converters' phase wrap

// A name either gives an angle in hundredths of a degree between its first blank and a point,
// or it is refused: placed at 0 degrees it would overwrite the file measured there.
TEST(ClioNames, AngleAndRowOfAFileName) {
  struct Case {
    const char* name;
    int32_t angle;  // kNone: the name gives no angle
    int32_t row;
    const char* fault;
  };
  constexpr int32_t kNone = -99999;
  const char* no_angle = "No Angle Found In File Name";
  // Angles drop the hundredths, so 9 becomes 0 degrees. Rows are 5 degrees apart and negative
  // angles count back from 360: -175 is 185, and 185 / 5 gives row 37. A remainder is dropped too:
  // 9 degrees falls in row 1. A minus sign may stand once, in front of the digits, so "1-5", "-"
  // and "--500" are refused.
  const std::vector<Case> cases = {
      {"root deg 1500.TXT", 15, 3, ""},
      {"x -500.txt", -5, 71, ""},
      {"a -17500.TXT", -175, 37, ""},
      {"a 000.TXT", 0, 0, ""},
      {"\xe9t\xe9 900.txt", 9, 1, ""},
      {"a 18000.txt", 180, 36, ""},
      {"a 36000.txt", 360, 72, ""},
      {"a -36000.txt", -360, 0, ""},
      {"a 9.", 0, 0, ""},  // 9 hundredths of a degree
      {"x 36500.txt", 365, 72, "Angle 365 Out Of Range (-360-360 deg)"},
      {"a -40000.txt", -400, 0, "Angle -400 Out Of Range (-360-360 deg)"},
      {"Box 2 deg 1500.txt", kNone, 0, no_angle},  // the first blank before a digit has no point
      {"nospace.txt", kNone, 0, no_angle},
      {"a 12345678.txt", kNone, 0, no_angle},
      {"a 12x4.txt", kNone, 0, no_angle},
      {"a 1-5.txt", kNone, 0, no_angle},
      {"a -.txt", kNone, 0, no_angle},
      {"a --500.txt", kNone, 0, no_angle},
      {"", kNone, 0, no_angle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from kNone shows that a refused name leaves the output untouched, since the check
    // below then expects that same value.
    int32_t angle = kNone;
    // Reading the angle does not check its range: 365 and -400 succeed here, and ClioNameFault
    // refuses them below.
    EXPECT_EQ(ClioAngleFromName(c.name, &angle), c.angle != kNone);
    EXPECT_EQ(angle, c.angle);
    if (c.angle != kNone) {
      // Angles outside the circle are held at the end rows: 365 gives 72 and -400 gives 0.
      EXPECT_EQ(ClioRowOfAngle(c.angle), c.row);
    }
    EXPECT_EQ(ClioNameFault(c.name), c.fault);
  }
}

TEST(ClioRepair, LevelFillsEndsAndInterpolatesRuns) {
  std::array<float, 750> level;
  level.fill(1.0f);
  level[2] = 5.0f;
  level[5] = 9.0f;
  level[6] = 2.0f;  // 2.0 dB counts as missing
  level[7] = 3.0f;
  // Points 0 and 1 take the first good value, 5. Points 3 and 4 lie on the line from 5 at point 2
  // to 9 at point 5, in steps of 4/3. Point 6 is halfway between 9 and 3, and the points after 7
  // hold 3.
  RepairClioLevel(level);
  EXPECT_FLOAT_EQ(level[0], 5.0f);
  EXPECT_FLOAT_EQ(level[3], 5.0f + 4.0f / 3.0f);
  EXPECT_FLOAT_EQ(level[4], 5.0f + 8.0f / 3.0f);
  EXPECT_FLOAT_EQ(level[6], 6.0f);
  EXPECT_FLOAT_EQ(level[749], 3.0f);
}

TEST(ClioRepair, PhaseMarksTheWrapThenFillsZeros) {
  std::array<float, 750> phase;
  phase.fill(0.0f);
  phase[0] = -120.0f;
  phase[1] = -140.0f;
  phase[4] = 150.0f;
  phase[6] = 100.0f;
  // The wrap has to be marked before the zeros are filled. Otherwise the gap between -140 and 150
  // would be bridged straight through 0, giving phases that were never measured.
  RepairClioPhase(phase);
  // Point 3 is 0 before 150: back from 3 to the first point below -130 (point 1).
  EXPECT_FLOAT_EQ(phase[1], -179.0f);
  EXPECT_FLOAT_EQ(phase[2], 179.0f);
  // Halfway from the 179 marked at point 2 to the 150 at point 4. Point 5 is likewise halfway
  // between 150 and 100.
  EXPECT_FLOAT_EQ(phase[3], 164.5f);
  EXPECT_FLOAT_EQ(phase[5], 125.0f);
  EXPECT_FLOAT_EQ(phase[749], 100.0f);
  std::array<float, 750> zeros;
  zeros.fill(0.0f);
  RepairClioPhase(zeros);  // nothing to fill from
  EXPECT_FLOAT_EQ(zeros[10], 0.0f);
}

// A CLIO file: a header, then frequency, level, phase rows over 4 Hz .. 120 kHz.
std::string ClioText(double level_db, double phase_deg) {
  std::string text = "CLIO FFT  Freq(Hz)  dBSPL  Phase(Deg)\r\n";
  char line[96];
  for (int i = 0; i < 2000; ++i) {
    // Equal frequency ratios: i = 0 gives 4 Hz and i = 1999 gives 4 x 30000 = 120 kHz. Level and
    // phase are the same in every row, so the expected results don't depend on how the rows are
    // resampled to the grid.
    const double f = 4.0 * std::pow(30000.0, i / 1999.0);
    std::snprintf(line, sizeof line, "%.3f  %.3f  %.3f\r\n", f, level_db, phase_deg);
    text += line;
  }
  return text;
}

class ClioSeriesTest : public FileModuleTest {
 protected:
  void SetUp() override {
    FileModuleTest::SetUp();
    ResetSideFileWorkingValues();
    series_ = folder_ + "/series";
    std::filesystem::create_directory(series_);
    // The single header line is declared twice: here for the tests that pass settings_ to
    // ConvertClioSeries, and in the preferences below for those that go through the dialog.
    settings_.erase_lines = 1;
    PreferencesRecordPtr->importSettings[5] = 1;  // erase lines, as typed in the dialog
    for (int i = 0; i < 5; ++i) PreferencesRecordPtr->importSettings[i] = i < 3 ? 1 : 0;
    PreferencesRecordPtr->importSettings[6] = 3;
  }
  std::string Put(const std::string& name, const std::string& text) {
    const std::string path = series_ + "/" + name;
    WriteBytes(path, text.data(), text.size());
    return path;
  }
  // The levels are 6 dB apart while the phase is the same, so a level alone tells which file
  // reached a row: 80 belongs in row 0, 74 in row 3 and 68 in row 71 (-5 degrees, that is 355).
  void PutSeries() {
    Put("S deg 000.TXT", ClioText(80.0, 30.0));
    Put("S deg 1500.TXT", ClioText(74.0, 30.0));
    Put("S deg -500.TXT", ClioText(68.0, 30.0));
  }
  std::string series_;
  ImportColumnSettings settings_;
};

// Entries past the new names must go back to "***", or c.txt to e.txt of the first search would be
// left standing among the second search's names.
TEST_F(ClioSeriesTest, ASecondShorterSearchLeavesNoOldNamesBehind) {
  EXPECT_EQ(StoreClioNames(0, {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}), 5);
  EXPECT_EQ(StoreClioNames(0, {"x.txt", "y.txt"}), 2);
  EXPECT_STREQ(ClioFileNamesHorizontal[1], "y.txt");
  for (int k = 2; k < 76; ++k) ASSERT_STREQ(ClioFileNamesHorizontal[k], "***") << k;
  EXPECT_STREQ(ClioFileNamesVertical[0], "***");  // the other plane is not touched
  std::vector<std::string> many;
  for (int k = 0; k < 80; ++k) many.push_back("f" + std::to_string(k) + ".txt");
  // The return value counts the names kept, not those offered. A plane keeps at most 73, one for
  // each 5-degree row from 0 to 360, although the table has 76 entries.
  EXPECT_EQ(StoreClioNames(1, many), 73);
  EXPECT_STREQ(ClioFileNamesVertical[72], "f72.txt");
  EXPECT_STREQ(ClioFileNamesVertical[73], "***");
}

TEST_F(ClioSeriesTest, FindsTheTxtFilesOfTheFolderInNameOrder) {
  Put("a.txt", "1");
  Put("B.TXT", "1");
  Put("c.dat", "1");
  std::filesystem::create_directory(series_ + "/d.txt");
  // The extension matches in either case, and the folder named d.txt is left out. The order goes
  // by character code, so the capital B comes before a. The names come back without their folder,
  // which is why the later calls pass it again.
  EXPECT_EQ(FindClioFiles(series_ + "/"), (std::vector<std::string>{"B.TXT", "a.txt"}));
  EXPECT_TRUE(FindClioFiles(folder_ + "/nowhere/").empty());
}

TEST_F(ClioSeriesTest, LoadsEachFileIntoTheRowOfItsAngle) {
  PutSeries();
  StoreClioNames(0, FindClioFiles(series_ + "/"));
  const CorrectionTexts corrections{"88.0", "0.0", "0.0"};
  const ClioSeriesResult series =
      ConvertClioSeries(series_ + "/", 0, settings_, corrections, SystemFrequencyGrid(), true);
  ASSERT_EQ(series.status, ImportStatus::kImported);
  ASSERT_EQ(series.files.size(), 3u);
  ApplyClioSeries(series, 0, corrections, true, *CurrentDriverRecord, ProjectSlotRecord(0));
  for (const TurntablePolarData* t :
       {&CurrentDriverRecord->turntable, &ProjectSlotRecord(0)->turntable}) {
    for (int32_t i : {0, 400, 748, 749}) {  // point 749 is filled by the repair
      EXPECT_NEAR(t->horizontal_db[0][i], 80.0, 1e-3) << i;
      EXPECT_NEAR(t->horizontal_db[3][i], 74.0, 1e-3) << i;
      EXPECT_NEAR(t->horizontal_db[71][i], 68.0, 1e-3) << i;
      EXPECT_NEAR(t->horizontal_db[72][i], 80.0, 1e-3) << i;  // row 0 copied
    }
    // The last factor is 1 / 57.288, so it cancels the 57.288 in kClioPhaseScale and leaves 30 /
    // 57.2958, a true 30 degrees. The magnitude is 10^(80/20) = 10000, which gives about 8660 for
    // the real part and 5000 for the imaginary one.
    const double p = 30.0 * kClioPhaseScale * 0.01745566261695294;
    EXPECT_NEAR(t->horizontal_complex[0][100].re, 10000.0 * std::cos(p), 0.05);
    EXPECT_NEAR(t->horizontal_complex[0][100].im, 10000.0 * std::sin(p), 0.05);
    EXPECT_NEAR(t->result_curves[0][100], 80.0, 1e-3);
  }
  // The driver's SPL curves keep the last file's response ("S deg 1500.TXT" sorts last).
  EXPECT_NEAR(CurrentDriverRecord->curves.spl_db[100], 74.0, 1e-3);
  // The order is -500, 000, 1500, because '-' sorts before the digits.
  EXPECT_NEAR(CurrentDriverRecord->curves.spl_phase[100], 30.0 * kClioPhaseScale, 1e-3);
  EXPECT_EQ(CurrentDriverRecord->import_source, 3);
  EXPECT_EQ(CurrentDriverRecord->driver_plot_mode, 0);
  // Use For CAD: the horizontal 15-degree slot and project row, level re 90 dB.
  DriverPolarSlot slot(*CurrentDriverRecord, 216 + 21);
  // Horizontal slots start at 216 and run from -90 degrees in 5-degree steps, so 0 degrees is
  // position 18 and 15 degrees is 21. The level is 74 - 90 = -16 dB.
  EXPECT_NEAR(slot.LevelDb()[100], -16.0, 1e-3);
  EXPECT_EQ(slot.DataFlag(), 1.0f);
  EXPECT_NEAR(ProjectSlotRecord(0)->horizontal_polar_rows[21].values[100], -16.0, 1e-3);
  EXPECT_EQ(TurntableStrideFlag, 0);
}

TEST_F(ClioSeriesTest, AFileThatCannotBeReadOrConvertedStopsTheSeriesAndChangesNothing) {
  struct Case {
    const char* name;
    std::string text;  // empty with `remove`: the file is named but gone
    bool remove;
    ImportStatus status;
    std::string refusal;
  };
  const std::string good = ClioText(70.0, 0.0);
  const std::vector<Case> cases = {
      {"S deg 3000.TXT", "no numbers here\r\nat all\r\n", false, ImportStatus::kNoRows, ""},
      {"S deg 3000.TXT", "", false, ImportStatus::kNoRows, ""},
      {"S deg 3000.TXT", "header\r\n1000000 80 30\r\n2000000 80 30\r\n", false,
       ImportStatus::kNoDataInRange, ""},
      {"S deg 3000.TXT", "", true, ImportStatus::kImported, ""},
      {"S deg 3000.TXT", "header\r\n100 80 30\r\n200 1.2.3 30\r\n", false,
       ImportStatus::kNotANumber, "Line 3: 1.2.3 Is Not A Number"},
      {"S deg 3x00.TXT", good, false, ImportStatus::kNameRefused, "No Angle Found In File Name"},
      {"Box 2 deg 3000.TXT", good, false, ImportStatus::kNameRefused,
       "No Angle Found In File Name"},
      {"S deg 36500.TXT", good, false, ImportStatus::kNameRefused,
       "Angle 365 Out Of Range (-360-360 deg)"},
  };
  for (const Case& c : cases) {
    // The folder is rebuilt for each case, or the previous case's bad file would stay in it and
    // could stop the series first.
    std::filesystem::remove_all(series_);
    std::filesystem::create_directory(series_);
    PutSeries();
    const std::string bad = Put(c.name, c.text);
    StoreClioNames(0, FindClioFiles(series_ + "/"));
    // Removed only after the search, so that the table still names a file that is no longer there.
    if (c.remove) std::filesystem::remove(bad);
    const std::vector<uint8_t> driver_before = BytesOf(*CurrentDriverRecord);
    const std::vector<uint8_t> project_before = BytesOf(*ProjectSlotRecord(0));
    const ClioSeriesResult series = ConvertClioSeries(
        series_ + "/", 0, settings_, {"88.0", "0.0", "0.0"}, SystemFrequencyGrid(), true);
    // The parentheses make the first sum a std::string; two char pointers can't be added.
    SCOPED_TRACE(c.name + (" " + c.refusal));
    // Nothing is kept of the files that converted before the bad one: "S deg 3000.TXT" sorts last,
    // after three good files, and the result is still empty.
    EXPECT_TRUE(series.files.empty());
    EXPECT_EQ(series.failed_path, bad);
    // A file that can't be opened leaves status at kImported, so status has to be read together
    // with not_opened.
    EXPECT_EQ(series.not_opened, c.remove);
    EXPECT_EQ(series.status, c.status);
    EXPECT_EQ(series.refusal, c.refusal);
    EXPECT_TRUE(BytesOf(*CurrentDriverRecord) == driver_before);
    EXPECT_TRUE(BytesOf(*ProjectSlotRecord(0)) == project_before);
  }
}

class ClioDialogTest : public ClioSeriesTest {};

TEST_F(ClioDialogTest, GetFileNamesThenLoadHorizontalFillsTheRows) {
  PutSeries();
  std::strcpy(CurrentDriverRecord->import_adjust_texts[1], "0.0");
  // The action is queued before the dialog opens and runs while it is open.
  // OpenClioBalloonImportDialog returns after the action has closed the dialog, so the results are
  // checked below that call.
  plat::QueueDialogAction([&](plat::Hwnd d) {
    EXPECT_EQ(plat::GetWindowText(d), "CLIO Directivity Baloon File Importer");
    EXPECT_TRUE(plat::IsDlgButtonChecked(d, kClioHorizontalCheck));
    EXPECT_TRUE(plat::IsDlgButtonChecked(d, kClioAutoRepairCheck));
    // The list shows the whole table, unused "***" entries included.
    EXPECT_EQ(plat::ListGetCount(d, kClioHorizontalList), 76);
    EXPECT_TRUE(plat::PressButton(d, kClioGetFileNamesButton));
    EXPECT_EQ(ClioSearchReportShown().status, "Files Found");
    EXPECT_EQ(ClioSearchReportShown().pattern, series_ + "/*.TXT");
    ASSERT_EQ(ClioSearchReportShown().lines.size(), 3u);
    EXPECT_EQ(ClioSearchReportShown().lines[0], "1  1  S deg -500.TXT");
    EXPECT_EQ(plat::ListGetText(d, kClioHorizontalList, 2), "S deg 1500.TXT");
    EXPECT_EQ(plat::ListGetText(d, kClioHorizontalList, 3), "***");
    // Typed before the load is pressed, because the load adds it to the levels: 74 + 2 = 76 in row
    // 3 and 80 + 2 = 82 in row 0.
    plat::TypeText(d, kImportScaleEdit, "2.0");
    EXPECT_TRUE(plat::PressButton(d, kClioLoadHorizontalButton));
    EXPECT_EQ(plat::GetDlgItemText(d, kClioHorizontalCaption),
              "Loading File 3:  S deg 1500.TXT  [15 deg]");
    EXPECT_TRUE(plat::PressButton(d, plat::kIdCancel));  // "EXIT"
  });
  // The path passed in chooses the folder to search; the file itself is just one of the series.
  EXPECT_EQ(OpenClioBalloonImportDialog(FrameWindow, (series_ + "/S deg 000.TXT").c_str()), 0);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  // The typed scale is added to every level.
  EXPECT_NEAR(CurrentDriverRecord->turntable.horizontal_db[3][200], 76.0, 1e-3);
  EXPECT_NEAR(CurrentDriverRecord->turntable.horizontal_db[0][200], 82.0, 1e-3);
  EXPECT_STREQ(CurrentDriverRecord->import_adjust_texts[1], "2.0");
}

TEST_F(ClioDialogTest, AShorterSecondSearchAndABrokenFileInTheSeries) {
  PutSeries();
  plat::QueueDialogAction([&](plat::Hwnd d) {
    plat::PressButton(d, kClioVerticalCheck);
    plat::PressButton(d, kClioGetFileNamesButton);
    plat::PressButton(d, plat::kIdCancel);
  });
  OpenClioBalloonImportDialog(FrameWindow, (series_ + "/S deg 000.TXT").c_str());
  EXPECT_STREQ(ClioFileNamesVertical[2], "S deg 1500.TXT");
  // With 1500 gone the second search finds two names, so entry 2 must fall back to "***". The
  // broken 000 file is now the last one.
  std::filesystem::remove(series_ + "/S deg 1500.TXT");
  Put("S deg 000.TXT", "header\r\ngarbage only\r\n");
  // Taken after the first dialog has closed, because its EXIT already stored the correction texts.
  const std::vector<uint8_t> driver_before = BytesOf(*CurrentDriverRecord);
  plat::QueueDialogAction([&](plat::Hwnd d) {
    // The plane chosen in the first dialog is still chosen when the second one opens.
    EXPECT_TRUE(plat::IsDlgButtonChecked(d, kClioVerticalCheck));
    plat::PressButton(d, kClioGetFileNamesButton);
    EXPECT_EQ(plat::ListGetText(d, kClioVerticalList, 2), "***");
    plat::PressButton(d, kClioLoadVerticalButton);
    plat::PressButton(d, plat::kIdCancel);
  });
  OpenClioBalloonImportDialog(FrameWindow, (series_ + "/S deg -500.TXT").c_str());
  EXPECT_STREQ(ClioFileNamesVertical[1], "S deg 000.TXT");
  EXPECT_STREQ(ClioFileNamesVertical[2], "***");
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
            "Line 2: garbage Is Not A Number\n" + series_ + "/S deg 000.TXT");
  // EXIT stores the correction texts as they stand; nothing else changed.
  EXPECT_TRUE(BytesOf(*CurrentDriverRecord) == driver_before);
}

// A file of the folder whose name gives no angle: the load names it and changes nothing, where
// it would have overwritten the 0-degree row with its own response.
TEST_F(ClioDialogTest, ANameWithoutAnAngleIsRefusedByTheLoad) {
  PutSeries();
  Put("S deg 000 copy.TXT", ClioText(50.0, 0.0));  // its first blank before a digit: " 000 "
  // EXIT writes this text back, so it is set beforehand to what the dialog will store; otherwise
  // the byte comparison below could fail without any load.
  std::strcpy(CurrentDriverRecord->import_adjust_texts[1], "0.0");
  const std::vector<uint8_t> driver_before = BytesOf(*CurrentDriverRecord);
  const std::vector<uint8_t> project_before = BytesOf(*ProjectSlotRecord(0));
  plat::QueueDialogAction([&](plat::Hwnd d) {
    plat::PressButton(d, kClioGetFileNamesButton);
    // A blank sorts before a point, so the copy comes ahead of "S deg 000.TXT". Its digits end at
    // a blank instead of a point, so they give no angle.
    EXPECT_EQ(plat::ListGetText(d, kClioHorizontalList, 1), "S deg 000 copy.TXT");
    plat::PressButton(d, kClioLoadHorizontalButton);
    plat::PressButton(d, plat::kIdCancel);
  });
  OpenClioBalloonImportDialog(FrameWindow, (series_ + "/S deg 000.TXT").c_str());
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
            "No Angle Found In File Name\n" + series_ + "/S deg 000 copy.TXT");
  EXPECT_TRUE(BytesOf(*CurrentDriverRecord) == driver_before);
  EXPECT_TRUE(BytesOf(*ProjectSlotRecord(0)) == project_before);
}

TEST_F(ClioDialogTest, AmplitudeImportsTheChosenFileAlone) {
  Put("single.TXT", ClioText(85.0, -20.0));
  const std::string chosen = series_ + "/single.TXT";
  plat::QueueDialogAction([&](plat::Hwnd d) {
    // The readout is compared with no more than the first six digits of the file's size.
    EXPECT_EQ(plat::GetDlgItemText(d, kImportLengthReadout),
              std::to_string(std::filesystem::file_size(chosen)).substr(0, 6));
    // This button also closes the dialog, with result 1 where EXIT gives 0. The name "single.TXT"
    // holds no angle, which does not matter for a file imported alone.
    plat::PressButton(d, kImportAmplitudeButton);
  });
  EXPECT_EQ(OpenClioBalloonImportDialog(FrameWindow, chosen.c_str()), 1);
  EXPECT_NEAR(CurrentDriverRecord->curves.spl_db[300], 85.0, 1e-3);
  EXPECT_NEAR(CurrentDriverRecord->curves.spl_phase[300], -20.0 * kClioPhaseScale, 1e-3);
}

TEST_F(ClioDialogTest, AFolderWithoutTxtFilesChangesNothing) {
  const std::string other = folder_ + "/other";
  std::filesystem::create_directory(other);
  WriteBytes(other + "/only.dat", "1 2 3", 5);
  // A search that finds nothing must keep the earlier names, unlike a successful one, which
  // replaces them.
  StoreClioNames(0, {"kept.txt"});
  plat::QueueDialogAction([&](plat::Hwnd d) {
    plat::PressButton(d, kClioGetFileNamesButton);
    EXPECT_EQ(ClioSearchReportShown().status, "Problem Finding Files");
    plat::PressButton(d, plat::kIdCancel);
  });
  OpenClioBalloonImportDialog(FrameWindow, (other + "/only.dat").c_str());
  EXPECT_STREQ(ClioFileNamesHorizontal[0], "kept.txt");
  // A chosen file that does not exist gives result 0 and a message with its path; no dialog action
  // is queued for this call.
  EXPECT_EQ(OpenClioBalloonImportDialog(FrameWindow, (other + "/gone.txt").c_str()), 0);
  EXPECT_EQ(plat::ShownMessageBoxes().back().text, other + "/gone.txt");
}

}  // namespace
}  // namespace kv::testing
