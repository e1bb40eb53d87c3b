// The converter dialogs driven offscreen through the Import commands: a file is chosen
// through the queued chooser, columns and corrections are typed and ticked, the import
// buttons pressed; the results, the driver record's curves and texts, the remembered
// column settings, the preview and every message shown are checked.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/driver_file.h"
#include "data/import_commands.h"
#include "data/import_converters.h"
#include "data/import_record.h"
#include "data/import_resample.h"
#include "records/record_text.h"
#include "import_fixture.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "resources/dialog_import_column.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

using testing::DefaultDriver;
using testing::Exact;
using testing::FixtureFolder;
using testing::SameBytes;

// The dialogs work on global pointers and range codes, so the fixture points them at its own
// driver and preferences for the length of a test and puts the old values back afterwards. No
// frame is started: the commands run with a null owner, and the dialogs are worked by actions
// queued before the call.
class ImportDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    record_ = DefaultDriver();
    preferences_ = std::make_unique<PreferencesRecord>();
    std::memset(preferences_.get(), 0, sizeof(PreferencesRecord));
    // Words 0 to 4 are the include ticks of columns 1 to 5, word 5 the erased lines and word 6 the
    // total columns. A dialog therefore opens with columns 1 to 3 ticked, no lines erased and a
    // total of 3, which several tests rely on.
    const int32_t settings[10] = {1, 1, 1, 0, 0, 0, 3, 0, 0, 0};
    std::memcpy(preferences_->importSettings, settings, sizeof settings);
    saved_record_ = CurrentDriverRecord;
    saved_preferences_ = PreferencesRecordPtr;
    std::memcpy(saved_codes_, FrequencyRangeCodes, sizeof saved_codes_);
    CurrentDriverRecord = record_.get();
    PreferencesRecordPtr = preferences_.get();
    FrequencyRangeCodes[0] = 2;  // 5 Hz
    FrequencyRangeCodes[1] = 7;  // 100 kHz
    // Taken after the range codes are set, so that the files written from it lie on the grid the
    // import resamples to.
    grid_ = SystemFrequencyGrid();
    // A driver as its file holds it: the commands go to their choosers without a question.
    KeepCurrentDriverAsHeld();
    plat::ClearMessageBoxRecord();
    plat::ClearFileDialogRecord();
  }
  void TearDown() override {
    // The globals go back before the fixture's members are destroyed; otherwise they would point
    // at a freed driver and preferences record.
    CurrentDriverRecord = saved_record_;
    PreferencesRecordPtr = saved_preferences_;
    std::memcpy(FrequencyRangeCodes, saved_codes_, sizeof saved_codes_);
    plat::ClearMessageBoxRecord();
    plat::ClearFileDialogRecord();
  }

  // Rows "f level phase" on every grid frequency under a one-line header.
  std::string GridFile(double level, double phase) const {
    // Tests that import a curve from this text type 1 into Erase Lines to skip the header.
    // std::to_string writes six decimals, so 45.0 stands in the file as 45.000000.
    std::string text = "Freq  SPL  Phase\r\n";
    for (float f : grid_)
      text += Exact(f) + "  " + std::to_string(level) + "  " + std::to_string(phase) + "\r\n";
    return text;
  }

  std::unique_ptr<DriverRecord> record_;
  std::unique_ptr<PreferencesRecord> preferences_;
  DriverRecord* saved_record_ = nullptr;
  PreferencesRecord* saved_preferences_ = nullptr;
  int32_t saved_codes_[4] = {};
  FrequencyGridArray grid_{};
  FixtureFolder folder_;
};

std::string DialogText(plat::Hwnd dialog, int32_t id) {
  return plat::GetDlgItemText(dialog, id);
}

// A flat 0 dB file makes the corrections visible: a level of 88 in the record would mean the scale
// was left out, 92 that it was added twice. The readouts are copied inside the action, while the
// dialog still exists, and checked after the command returns.
TEST_F(ImportDialogs, ImpAmplitudeThroughTheCommand) {
  const std::string file = GridFile(0.0, 45.0);
  const std::string path = folder_.Write("woofer.frd", file);
  plat::QueueFileAnswer(path);
  std::string caption, length, frequency, level, phase;
  plat::QueueDialogAction([&](plat::Hwnd d) {
    caption = plat::GetWindowText(d);
    length = DialogText(d, kImportLengthReadout);
    EXPECT_EQ(DialogText(d, kImportEraseLinesEdit), "0");
    EXPECT_EQ(DialogText(d, kImportTotalColumnsEdit), "3");
    // The column tick boxes have consecutive ids, so the offset is the column number minus one: +
    // 2 is column 3, the last one ticked by the settings, and + 3 is column 4.
    EXPECT_TRUE(plat::IsDlgButtonChecked(d, kImportIncludeColumn1 + 2));
    EXPECT_FALSE(plat::IsDlgButtonChecked(d, kImportIncludeColumn1 + 3));
    EXPECT_TRUE(plat::TypeText(d, kImportEraseLinesEdit, "1"));
    EXPECT_TRUE(plat::TypeText(d, kImportEfficiencyEdit, "88"));
    EXPECT_TRUE(plat::TypeText(d, kImportScaleEdit, "2"));
    EXPECT_TRUE(plat::PressButton(d, kImportAmplitudeButton));
    frequency = DialogText(d, kImportFrequencyReadout);
    level = DialogText(d, kImportMagnitudeReadout);
    phase = DialogText(d, kImportPhaseReadout);
  });
  EXPECT_EQ(ImportImpCommand(nullptr), kImportResultCurve);

  EXPECT_EQ(caption, path);
  EXPECT_EQ(length, std::to_string(file.size()).substr(0, 6));
  for (size_t k = 0; k < 749; ++k) {
    ASSERT_FLOAT_EQ(record_->curves.spl_db[k], 90.0f) << k;  // 0 dB + 88 + 2
    // The phase comes back scaled by 57.288 / 57.2958, so 45 degrees is stored as about 44.9939.
    // The tolerance of 0.001 is tight enough to tell this from an unscaled 45, which is 0.006
    // away; the readout's one decimal shows 45.0 either way.
    ASSERT_NEAR(record_->curves.spl_phase[k], 45.0 * 57.288 / 57.2958, 1e-3) << k;
  }
  // The import fills points 0 to 748. Point 749 stays outside the curve and reads 1, not 90, and
  // the frequency readout shows point 748, the last one filled.
  EXPECT_FLOAT_EQ(record_->curves.spl_db[749], 1.0f);
  EXPECT_EQ(record_->import_source, 1);
  EXPECT_EQ(record_->driver_plot_mode, 0);
  EXPECT_EQ(FieldText(record_->parameters.efficiency), "88");
  EXPECT_EQ(FieldText(record_->import_adjust_texts[1]), "2");
  EXPECT_EQ(preferences_->importSettings[5], 1);  // erase lines remembered
  char expected_frequency[32];
  std::snprintf(expected_frequency, sizeof expected_frequency, "%.1f", double(grid_[748]));
  EXPECT_EQ(frequency, expected_frequency);
  EXPECT_EQ(level, "90.0");
  EXPECT_EQ(phase, "45.0");
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  // The chooser offered the IMP filters and its buffer keeps the name.
  ASSERT_EQ(plat::AskedFileDialogs().size(), 1u);
  const plat::FileRequest& request = plat::AskedFileDialogs()[0].request;
  ASSERT_EQ(request.filters.size(), 4u);
  EXPECT_EQ(request.filters[0].text, "IMP Files (*.FRD)");
  EXPECT_EQ(request.filters[3].pattern, "*.frd;*.imp;*.zma");
  EXPECT_EQ(std::string(ImpImportFileName), path);
}

TEST_F(ImportDialogs, ImpWithoutEfficiencyWarnsAndKeepsTheDialogOpen) {
  const std::string path = folder_.Write("flat.frd", GridFile(0.0, 0.0));
  auto before = DefaultDriver();
  // If the default efficiency were already "0", the byte comparison at the end would pass even
  // when the refused import had stored the typed text. This line keeps that comparison meaningful.
  ASSERT_NE(FieldText(before->parameters.efficiency), "0");
  bool still_open = false;
  plat::QueueFileAnswer(path);
  plat::QueueDialogAction([&](plat::Hwnd d) {
    plat::TypeText(d, kImportEfficiencyEdit, "0");
    plat::PressButton(d, kImportAmplitudeButton);
    still_open = plat::IsWindow(d);
    plat::PressButton(d, plat::kIdCancel);
  });
  EXPECT_EQ(ImportImpCommand(nullptr), kImportResultNone);
  EXPECT_TRUE(still_open);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Enter Reference Efficiency");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
  // The refusal and Cancel leave the driver byte for byte, the efficiency typed included.
  EXPECT_TRUE(SameBytes(*before, *record_));
}

// The three correction edits typed key by key with texts their ranges refuse, then left as a
// user leaves them (typing into the next edit): each refusal is shown, the text the edit was
// last left with comes back whole, and the import takes the kept texts: a file at 0 dB reads
// 0 + 88 dB efficiency + 2 dB scale = 90 dB at every point.
TEST_F(ImportDialogs, CorrectionEditsRefuseTextsOutOfRangeWhenLeftAndTheImportTakesTheKeptOnes) {
  const std::string path = folder_.Write("woofer.frd", GridFile(0.0, 0.0));
  plat::QueueFileAnswer(path);
  struct Field {
    int32_t id;
    const char* kept;
    const char* name;
    const char* range;
    int32_t next;  // the edit left for
  };
  // The next members form a ring, efficiency to delay to scale and back, so leaving an edit moves
  // the focus to a different one.
  const Field fields[] = {
      {kImportEfficiencyEdit, "88", "Efficiency 1W/1m", "(0-200 dB)", kImportDelayEdit},
      {kImportDelayEdit, "0", "Import Delay", "(-1000-1000 ms)", kImportScaleEdit},
      {kImportScaleEdit, "2", "Import Level Scale", "(-200-200 dB)", kImportEfficiencyEdit},
  };
  // A text that reads as a number is shown as %g would print it, 1e6 becoming 1e+06; other texts
  // come back as typed. 5x, 7 7 and 20 0 begin with a number inside all three ranges, so they
  // would slip through if reading stopped at the first character that does not fit. The large
  // values lie beyond the widest range, -1000 to 1000.
  const struct {
    const char* typed;
    const char* shown;
  } bads[] = {{"nan", "nan"}, {"inf", "inf"},     {"1e300", "1e+300"}, {"abc", "abc"},
              {"5x", "5x"},   {"7 7", "7 7"},     {"-1e6", "-1e+06"},  {"1e6", "1e+06"},
              {"20 0", "20 0"}};
  // Retyping the next edit's own text takes the focus from the edit under test without changing a
  // value, so a message that follows belongs to the edit just left.
  const auto leave = [](plat::Hwnd d, int32_t next) {
    EXPECT_TRUE(plat::ReplaceText(d, next, plat::GetDlgItemText(d, next)));
  };
  plat::QueueDialogAction([&](plat::Hwnd d) {
    // Activated as a window manager activates it, so that an edit left loses its focus.
    plat::BringWindowToTop(d);
    plat::PumpMessages();
    EXPECT_TRUE(plat::ReplaceText(d, kImportEraseLinesEdit, "1"));  // the header line
    // Accepted texts go in first, since a refused edit falls back to the text it was last left
    // with. Without this round the fallback would be whatever the dialog opened with.
    for (const Field& f : fields) {
      EXPECT_TRUE(plat::ReplaceText(d, f.id, f.kept));
      leave(d, f.next);
    }
    for (const Field& f : fields)
      for (const auto& b : bads) {
        SCOPED_TRACE(std::string(f.name) + " " + b.typed);
        plat::ClearMessageBoxRecord();
        EXPECT_TRUE(plat::ReplaceText(d, f.id, b.typed));
        EXPECT_TRUE(plat::ShownMessageBoxes().empty());  // nothing said while typing
        leave(d, f.next);
        // An ASSERT inside the action leaves the action, not the test: the remaining texts and the
        // import press are then skipped, and the result check after the dialog fails as well.
        ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
        EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
                  std::string(f.name) + " " + b.shown + " Out Of Range " + f.range);
        EXPECT_EQ(DialogText(d, f.id), f.kept);
      }
    plat::ClearMessageBoxRecord();
    EXPECT_TRUE(plat::PressButton(d, kImportAmplitudeButton));
  });
  EXPECT_EQ(ImportImpCommand(nullptr), kImportResultCurve);
  // The streamed part is evaluated when the expectation fails, and then the list has an entry, so
  // the index does not reach into an empty list.
  EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << plat::ShownMessageBoxes()[0].text;
  for (size_t k = 0; k < 749; ++k) ASSERT_FLOAT_EQ(record_->curves.spl_db[k], 90.0f) << k;
  EXPECT_EQ(FieldText(record_->parameters.efficiency), "88");
  EXPECT_EQ(FieldText(record_->import_adjust_texts[0]), "0");
  EXPECT_EQ(FieldText(record_->import_adjust_texts[1]), "2");
}

TEST_F(ImportDialogs, ClioImpedanceFromChosenColumns) {
  // Index, frequency, impedance, phase: columns 2 to 4 of four.
  std::string file;
  // The row's index must not be taken for its frequency: row 2 reads 2, the frequency, 6.5 and
  // -20. With column 1 off and column 4 on, the three columns left are frequency, impedance and
  // phase in that order.
  for (size_t i = 0; i < grid_.size(); ++i)
    file += std::to_string(i) + " " + Exact(grid_[i]) + " 6.5 -20\n";
  const std::string path = folder_.Write("clio.txt", file);
  plat::QueueFileAnswer(path);
  plat::QueueDialogAction([&](plat::Hwnd d) {
    EXPECT_EQ(plat::GetWindowText(d), path);
    plat::PressButton(d, kImportIncludeColumn1);      // column 1 off
    plat::PressButton(d, kImportIncludeColumn1 + 3);  // column 4 on
    EXPECT_FALSE(plat::IsDlgButtonChecked(d, kImportIncludeColumn1));
    EXPECT_TRUE(plat::IsDlgButtonChecked(d, kImportIncludeColumn1 + 3));
    // With the remembered total of 3, the row's fourth number, the phase, would lie outside the
    // columns read.
    plat::TypeText(d, kImportTotalColumnsEdit, "4");
    plat::PressButton(d, kImportImpedanceButton);
  });
  EXPECT_TRUE(RunImportCommand(nullptr, cmd::kImportMlssa));
  EXPECT_FLOAT_EQ(record_->curves.impedance[0], 6.5f);
  // The impedance phase is stored as the file has it, -20 staying -20 to float precision, unlike
  // the SPL phase of the IMP test, which comes back slightly scaled.
  EXPECT_FLOAT_EQ(record_->curves.impedance_phase[400], -20.0f);
  EXPECT_FLOAT_EQ(record_->curves.impedance[749], 1.0f);
  EXPECT_EQ(record_->import_source, 3);
  EXPECT_EQ(record_->driver_plot_mode, 1);
  // Ticks, then erased lines, then the total, in the layout the fixture sets: column 1 went from 1
  // to 0, column 4 from 0 to 1 and the total from 3 to 4.
  const int32_t remembered[7] = {0, 1, 1, 1, 0, 0, 4};
  for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(preferences_->importSettings[i], remembered[i]) << i;
  ASSERT_EQ(plat::AskedFileDialogs().size(), 1u);
  EXPECT_EQ(plat::AskedFileDialogs()[0].request.filters.size(), 2u);
}

TEST_F(ImportDialogs, LmsThieleSmallEndsWith9015) {
  const std::string path = folder_.Write("lms.txt", "Revc=  6.23 Ohms\r\nSd=  22.0 cm2\r\n");
  plat::QueueFileAnswer(path);
  plat::QueueDialogAction([&](plat::Hwnd d) { plat::PressButton(d, kImportLmsThieleSmallButton); });
  // The LAUD command opens a dialog with the same Thiele-Small button as LMS and records source 8.
  // RunImportCommand gives just true, so the result code is checked by a second import through
  // ImportLmsCommand.
  EXPECT_TRUE(RunImportCommand(nullptr, cmd::kImportLaud));
  EXPECT_EQ(FieldText(record_->parameters.re), "6.23");
  EXPECT_EQ(FieldText(record_->parameters.diameter), "16.74");
  EXPECT_EQ(record_->import_source, 8);
  EXPECT_EQ(plat::AskedFileDialogs()[0].request.filters.size(), 5u);

  plat::QueueFileAnswer(path);
  plat::QueueDialogAction([&](plat::Hwnd d) { plat::PressButton(d, kImportLmsThieleSmallButton); });
  EXPECT_EQ(ImportLmsCommand(nullptr), kImportResultLmsThieleSmall);
}

TEST_F(ImportDialogs, RefusedImportsNameTheFileAndChangeNothing) {
  struct Case {
    const char* name;
    std::string text;
    int32_t button;
    std::string message;  // the start of the text; the file's path follows
  };
  // The rows of low.txt are at 1, 2 and 3 Hz, below the 5 Hz at which the fixture's range starts,
  // so there is data but none within the range. The bytes of binary.txt need the explicit length
  // of 6: built from the literal alone, the string would end at its leading zero byte and be
  // empty.
  const Case cases[] = {
      {"empty.txt", "", kImportAmplitudeButton, "No Data Found In File\n"},
      {"words.txt", "only words, no data\r\n", kImportImpedanceButton, "No Data Found In File\n"},
      {"low.txt", "1 80 0\r\n2 80 0\r\n3 80 0\r\n", kImportAmplitudeButton,
       "No Data Within The Frequency Range In File\n"},
      {"binary.txt", std::string("\x00\xff\x80\x01\r\n", 6), kImportClioThieleSmallButton,
       "No Small/Thiele Parameters Found In File\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::ClearMessageBoxRecord();
    // DefaultDriver serves here to allocate a record; its contents are overwritten with the driver
    // as it stands before this case's import.
    auto before = DefaultDriver();
    std::memcpy(before.get(), record_.get(), sizeof(DriverRecord));
    const std::string path = folder_.Write(c.name, c.text);
    int32_t pressed = -1;
    plat::QueueDialogAction([&](plat::Hwnd d) {
      pressed = plat::PressButton(d, c.button);
      plat::PressButton(d, plat::kIdCancel);
    });
    EXPECT_EQ(OpenClioImportDialog(nullptr, path.c_str()), kImportResultNone);
    EXPECT_EQ(pressed, 1);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message + path);
    EXPECT_TRUE(SameBytes(*before, *record_));
  }
}

// Columns that give no frequency (none of columns 1 to 3 included) are refused by the import.
TEST_F(ImportDialogs, BadColumnSettingsAreRefused) {
  const std::string path = folder_.Write("grid.frd", GridFile(85.0, 0.0));
  auto before = DefaultDriver();
  std::memcpy(before.get(), record_.get(), sizeof(DriverRecord));
  plat::QueueDialogAction([&](plat::Hwnd d) {
    // A press flips a tick, and columns 1 to 3 start ticked, so the loop leaves no column
    // included. The total stays at 3, which is within its range: the refusal comes from the ticks.
    for (int32_t k = 0; k < 3; ++k) plat::PressButton(d, kImportIncludeColumn1 + k);
    plat::PressButton(d, kImportImpedanceButton);
    plat::PressButton(d, plat::kIdCancel);
  });
  EXPECT_EQ(OpenLmsImportDialog(nullptr, path.c_str()), kImportResultNone);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_NE(plat::ShownMessageBoxes()[0].text.find("Total Number of Columns (2...5)"),
            std::string::npos)
      << plat::ShownMessageBoxes()[0].text;
  EXPECT_TRUE(SameBytes(*before, *record_));
}

// "Erase Lines" and "Total Columns" take whole counts within their ranges: each bad text typed
// key by key is refused when the edit is left, with the last accepted text put back whole and
// the settings words unchanged; typed and not left, the import refuses it and changes nothing.
// The ends are taken: 2 columns read the rows' first two numbers, 67108864 erased lines leave
// no rows ("No Data Found").
TEST_F(ImportDialogs, CountEditsTakeWholeCountsWithinTheirRanges) {
  const std::string path = folder_.Write("grid.frd", GridFile(85.0, 0.0));
  auto before = DefaultDriver();
  std::memcpy(before.get(), record_.get(), sizeof(DriverRecord));
  struct Field {
    int32_t id;
    const char* kept;
    const char* name;
    const char* range;
    int32_t next;
  };
  const Field fields[] = {
      {kImportEraseLinesEdit, "1", "Erase Lines", "(0-67108864 lines)", kImportTotalColumnsEdit},
      {kImportTotalColumnsEdit, "3", "Total Columns", "(2-5)", kImportEraseLinesEdit},
  };
  // The empty text is refused too, and its message has two spaces where the text would stand. 2.5
  // lies inside both ranges and is refused for not being whole; -1 and 1e9 are whole and lie
  // outside both. 5x would pass as 5 in both edits if reading stopped at the x.
  const struct {
    const char* typed;
    const char* shown;
  } bads[] = {{"nan", "nan"}, {"inf", "inf"}, {"1e300", "1e+300"}, {"", ""},
              {"abc", "abc"}, {"5x", "5x"},   {"7 7", "7 7"},      {"-1", "-1"},
              {"2.5", "2.5"}, {"1e9", "1e+09"}};
  const auto leave = [](plat::Hwnd d, int32_t next) {
    EXPECT_TRUE(plat::ReplaceText(d, next, plat::GetDlgItemText(d, next)));
  };
  int32_t words_left[2] = {}, words_refused[2] = {};
  std::string refused_import;
  plat::QueueDialogAction([&](plat::Hwnd d) {
    plat::BringWindowToTop(d);
    plat::PumpMessages();
    for (const Field& f : fields) {
      EXPECT_TRUE(plat::ReplaceText(d, f.id, f.kept));
      leave(d, f.next);
    }
    for (const Field& f : fields)
      for (const auto& b : bads) {
        SCOPED_TRACE(std::string(f.name) + " " + b.typed);
        plat::ClearMessageBoxRecord();
        EXPECT_TRUE(plat::ReplaceText(d, f.id, b.typed));
        EXPECT_TRUE(plat::ShownMessageBoxes().empty());
        leave(d, f.next);
        ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
        EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
                  std::string(f.name) + " " + b.shown + " Out Of Range " + f.range);
        EXPECT_EQ(DialogText(d, f.id), f.kept);
      }
    // The kept 1 is already in the settings although no import has run, while the fixture started
    // with 0: an accepted count is stored when its edit is left. The refused texts must not have
    // replaced it.
    words_left[0] = preferences_->importSettings[kImportEraseLinesWord];
    words_left[1] = preferences_->importSettings[kImportTotalColumnsWord];
    // Typed, not left, and the import pressed.
    plat::ClearMessageBoxRecord();
    // The 6 is still in the edit being typed in when the button is pressed, so the range check has
    // to happen on the way to the import as well, and before the total is stored.
    EXPECT_TRUE(plat::ReplaceText(d, kImportTotalColumnsEdit, "6"));
    EXPECT_TRUE(plat::PressButton(d, kImportAmplitudeButton));
    // Guarded, so that a missing message shows up as a failed comparison below instead of an index
    // into an empty list.
    refused_import = plat::ShownMessageBoxes().empty() ? "" : plat::ShownMessageBoxes()[0].text;
    words_refused[0] = preferences_->importSettings[kImportEraseLinesWord];
    words_refused[1] = preferences_->importSettings[kImportTotalColumnsWord];
    EXPECT_TRUE(plat::PressButton(d, plat::kIdCancel));
  });
  EXPECT_EQ(OpenImpImportDialog(nullptr, path.c_str()), kImportResultNone);
  EXPECT_EQ(words_left[0], 1);
  EXPECT_EQ(words_left[1], 3);
  EXPECT_EQ(refused_import, "Total Columns 6 Out Of Range (2-5)");
  EXPECT_EQ(words_refused[1], 3);
  EXPECT_TRUE(SameBytes(*before, *record_));

  // The ends: all lines erased finds no rows; two columns read rows of two numbers.
  plat::ClearMessageBoxRecord();
  plat::QueueDialogAction([&](plat::Hwnd d) {
    // The largest count taken is far more than this file has lines, so the skipping has to stop at
    // the end of the text and leave it without rows.
    EXPECT_TRUE(plat::ReplaceText(d, kImportEraseLinesEdit, "67108864"));
    EXPECT_TRUE(plat::PressButton(d, kImportImpedanceButton));
    EXPECT_TRUE(plat::PressButton(d, plat::kIdCancel));
  });
  EXPECT_EQ(OpenLmsImportDialog(nullptr, path.c_str()), kImportResultNone);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "No Data Found In File\n" + path);
  EXPECT_TRUE(SameBytes(*before, *record_));

  std::string pairs = "Freq  Ohm\n";
  for (float f : grid_) pairs += Exact(f) + " 6.5\n";
  const std::string pairs_path = folder_.Write("pairs.txt", pairs);
  plat::ClearMessageBoxRecord();
  plat::QueueDialogAction([&](plat::Hwnd d) {
    // Settings live on from one dialog to the next, so the huge count typed before may still
    // stand; it is typed anew to skip just the header.
    EXPECT_TRUE(plat::ReplaceText(d, kImportEraseLinesEdit, "1"));
    EXPECT_TRUE(plat::ReplaceText(d, kImportTotalColumnsEdit, "2"));
    EXPECT_TRUE(plat::PressButton(d, kImportImpedanceButton));
  });
  EXPECT_EQ(OpenLmsImportDialog(nullptr, pairs_path.c_str()), kImportResultCurve);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << plat::ShownMessageBoxes()[0].text;
  EXPECT_EQ(preferences_->importSettings[kImportTotalColumnsWord], 2);
  EXPECT_FLOAT_EQ(record_->curves.impedance[0], 6.5f);
  EXPECT_FLOAT_EQ(record_->curves.impedance[400], 6.5f);
}

TEST_F(ImportDialogs, FilesThatCannotBeReadShowTheirPath) {
  const std::string big = folder_.Path() + "/huge.txt";
  { std::ofstream(big).put('1'); }
  std::filesystem::resize_file(big, uintmax_t(kMaxImportFileBytes) + 1);  // sparse
  struct Case {
    std::string path;
    std::string message;
  };
  // A path that cannot be read as a file is reported by the path alone; the size refusal puts its
  // own line in front.
  const Case cases[] = {
      {folder_.Path() + "/missing.frd", folder_.Path() + "/missing.frd"},
      {folder_.Path(), folder_.Path()},  // a folder
      {big, "File Too Large To Import\n" + big},
  };
  // No dialog action is queued, since the file is refused before there is anything to press. The
  // two converters give one message apiece, hence the count of two.
  for (const Case& c : cases) {
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(OpenImpImportDialog(nullptr, c.path.c_str()), kImportResultNone);
    EXPECT_EQ(OpenDaasImportDialog(nullptr, c.path.c_str()), kImportResultNone);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 2u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
  }
  // A refused file must leave nothing of itself in the shared buffer, where a later import could
  // find it.
  EXPECT_TRUE(ImportFileBuffer.empty());
  // A cancelled chooser opens nothing.
  plat::ClearMessageBoxRecord();
  plat::QueueFileAnswer(std::nullopt);
  EXPECT_EQ(ImportDaasCommand(nullptr), kImportResultNone);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

TEST_F(ImportDialogs, DaasCurvesAndThieleSmall) {
  std::string pairs;
  for (float f : grid_) pairs += Exact(f) + " 33.25\r\n";
  const std::string path = folder_.Write("driver.pha", pairs);
  std::string caption, magnitude, phase;
  plat::QueueFileAnswer(path);
  plat::QueueDialogAction([&](plat::Hwnd d) {
    caption = plat::GetWindowText(d);
    plat::PressButton(d, kImportDaasImpedancePhaseButton);
    magnitude = DialogText(d, kImportMagnitudeReadout);
    phase = DialogText(d, kImportPhaseReadout);
  });
  EXPECT_EQ(ImportDaasCommand(nullptr), kImportResultCurve);
  EXPECT_EQ(caption, "DAAS 32 File Converter [AudioCAD Format]");
  EXPECT_FLOAT_EQ(record_->curves.impedance_phase[100], 33.25f);
  EXPECT_EQ(phase, "0.00000");      // point 748 never collects
  EXPECT_EQ(magnitude.size(), 7u);  // "%f" cut to 7 characters
  EXPECT_EQ(record_->import_source, 6);
  EXPECT_EQ(record_->driver_plot_mode, 1);
  EXPECT_EQ(plat::AskedFileDialogs()[0].request.filters.size(), 6u);

  // The numbers are taken by position: the first, 1, becomes fs. The source recorded is 7, against
  // 6 for a curve from the same converter.
  const std::string ts = folder_.Write("driver.ts", "1 2 3 4 5 6 7 8 9 10 11 12\r\n");
  plat::QueueDialogAction(
      [&](plat::Hwnd d) { plat::PressButton(d, kImportDaasThieleSmallButton); });
  EXPECT_EQ(OpenDaasImportDialog(nullptr, ts.c_str()), kImportResultDaasThieleSmall);
  EXPECT_EQ(FieldText(record_->parameters.fs), "1");
  EXPECT_EQ(record_->import_source, 7);
}

TEST_F(ImportDialogs, PreviewDrawsTheFirstLinesInAFrame) {
  // The two lines are eight characters each. The checks below count on cells 8 pixels wide and 12
  // high, starting 5 pixels inside the preview's left and top edges.
  const std::string path = folder_.Write("two.frd", "ABCDEFGH\r\nWWWWWWWW\r\n");
  // DialogText pixels are told by being other than the white of the preview's ground.
  bool framed = false, first_line = false, marker = false, below_blank = true;
  plat::QueueDialogAction([&](plat::Hwnd d) {
    // Painting is forced before the pixels are read; otherwise the preview might not have been
    // drawn yet.
    plat::InvalidateWindow(d, true);
    plat::UpdateWindow(d);
    const plat::Rect area = plat::MapDialogRect(d, kImportPreviewUnits);
    plat::Dc* dc = plat::GetDc(d);
    ASSERT_NE(dc, nullptr);
    // Searches from 5 pixels inside the left edge, which keeps the frame's own dark pixels out of
    // the answer. The bottom and right limits are exclusive.
    auto dark_in = [&](int32_t top, int32_t bottom, int32_t right) {
      for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = area.left + 5; x < right; ++x)
          if (dc->GetPixel(x, y) != plat::Rgb(255, 255, 255)) return true;
      return false;
    };
    // Both side edges are sampled at half height, the right one at area.right - 1, as the
    // rectangle's right lies one past its last pixel.
    framed = plat::RedOf(dc->GetPixel(area.left, area.top + area.Height() / 2)) < 128 &&
             plat::RedOf(dc->GetPixel(area.right - 1, area.top + area.Height() / 2)) < 128;
    first_line = dark_in(area.top + 5, area.top + 17, area.left + 5 + 8 * 8);
    marker = dark_in(area.top + 5 + 24, area.top + 5 + 36, area.left + 5 + 8 * 9);
    below_blank = !dark_in(area.top + 5 + 48, area.bottom - 2, area.right - 2);
    plat::ReleaseDc(d, dc);
  });
  EXPECT_EQ(OpenImpImportDialog(nullptr, path.c_str()), kImportResultNone);  // Escape
  EXPECT_TRUE(framed);
  EXPECT_TRUE(first_line);
  EXPECT_TRUE(marker);  // "[.......]" below the two complete lines
  EXPECT_TRUE(below_blank);
}

// The statistics show the first row the format reads as soon as the dialog opens, and follow
// "Erase Lines"; the preview no longer shows the erased line.
TEST_F(ImportDialogs, StatisticsAndPreviewFollowTheErasedLines) {
  // The second row is nine characters long, and so is the marker "[.......]", so neither reaches
  // the cells that are searched for the long first row.
  const std::string path = folder_.Write("rows.frd", "50.000 70.000 5.000\r\n100 80 10\r\n");
  struct Seen {
    std::string frequency, magnitude, phase;
    bool long_first_line = false;
  };
  Seen before, after;
  auto look = [](plat::Hwnd d, Seen& seen) {
    seen.frequency = DialogText(d, kImportFrequencyReadout);
    seen.magnitude = DialogText(d, kImportMagnitudeReadout);
    seen.phase = DialogText(d, kImportPhaseReadout);
    // No InvalidateWindow comes first, so the second look finds the erased line gone only if
    // typing the count itself caused a repaint.
    plat::UpdateWindow(d);
    const plat::Rect area = plat::MapDialogRect(d, kImportPreviewUnits);
    plat::Dc* dc = plat::GetDc(d);
    ASSERT_NE(dc, nullptr);
    // Characters 11 to 19 of the first preview line: only the 19-character line reaches them.
    for (int32_t y = area.top + 5; y < area.top + 17 && !seen.long_first_line; ++y)
      for (int32_t x = area.left + 5 + 8 * 11; x < area.left + 5 + 8 * 19; ++x)
        if (dc->GetPixel(x, y) != plat::Rgb(255, 255, 255)) seen.long_first_line = true;
    plat::ReleaseDc(d, dc);
  };
  plat::QueueDialogAction([&](plat::Hwnd d) {
    look(d, before);
    EXPECT_TRUE(plat::TypeText(d, kImportEraseLinesEdit, "1"));
    look(d, after);
  });
  EXPECT_EQ(OpenImpImportDialog(nullptr, path.c_str()), kImportResultNone);
  EXPECT_EQ(before.frequency, "50.0");
  // Two decimals while the readout shows a row of the file; after the IMP amplitude import the
  // same readout has one, as in "90.0".
  EXPECT_EQ(before.magnitude, "70.00");
  EXPECT_EQ(before.phase, "5.00");
  EXPECT_TRUE(before.long_first_line);
  EXPECT_EQ(after.frequency, "100.0");
  EXPECT_EQ(after.magnitude, "80.00");
  EXPECT_EQ(after.phase, "10.00");
  EXPECT_FALSE(after.long_first_line) << "the erased line is still in the preview";
}

TEST_F(ImportDialogs, TheLengthReadoutShowsSixDigits) {
  // The length has seven digits and the readout drops the last, so 123456 is the front of the
  // number and not a rounded size. The blank file also shows that the dialog opens without data.
  const std::string path = folder_.Write("long.txt", std::string(1234567, ' '));
  std::string length;
  plat::QueueDialogAction([&](plat::Hwnd d) { length = DialogText(d, kImportLengthReadout); });
  EXPECT_EQ(OpenLmsImportDialog(nullptr, path.c_str()), kImportResultNone);
  EXPECT_EQ(length, "123456");
}

TEST_F(ImportDialogs, TemplatesCarryTheirMembersButtons) {
  auto has = [](const plat::DialogTemplate& t, int32_t id) {
    for (const plat::ControlDef& c : t.controls)
      if (c.id == id) return true;
    return false;
  };
  // The Thiele-Small buttons depend on the converter: the IMP template has neither the LMS nor the
  // CLIO one, so code that handles its dialog cannot count on finding them.
  EXPECT_FALSE(has(ImportImpTemplate(), kImportLmsThieleSmallButton));
  EXPECT_FALSE(has(ImportImpTemplate(), kImportClioThieleSmallButton));
  EXPECT_TRUE(has(ImportImpTemplate(), plat::kIdCancel));
  EXPECT_TRUE(has(ImportLmsTemplate(), kImportLmsThieleSmallButton));
  EXPECT_TRUE(has(ImportClioTemplate(), kImportClioThieleSmallButton));
  EXPECT_EQ(std::string(ImportLmsTemplate().caption), "LMS & LAUD File Converter");
  EXPECT_EQ(ImportClioTemplate().width, 480);
  EXPECT_EQ(ImportClioTemplate().height, 177);
}

}  // namespace
}  // namespace kv
