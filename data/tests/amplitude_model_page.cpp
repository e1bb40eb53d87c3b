// The "Amplitude Model" page driven offscreen in a started program: typing a
// field stores its record or option text, the lists choose orders and
// sections, the buttons build, shape and shift the SPL in the current driver
// record, and "Get SPL+Zin" takes the enclosure result with its range
// question and splice. Expected levels come from the closed forms.
#include "data/amplitude_model_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "data/amplitude_model.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "platform/msgbox.h"
#include "resources/dialog_amplitudemodel.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "resources/command_ids.h"
#include "shell/screen_copy.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

// Leaves the edit that has the focus for the edit `to`, whose own text is typed again (what
// a user does who clicks into the next field and types its value).
void LeaveAmplitudeEdit(plat::Hwnd dialog, int32_t to) {
  // Typing the target's own text back moves the focus without changing the target's value, so the
  // edit that is left is the one under test. A failed ASSERT here ends only this helper, and the
  // calling test goes on.
  ASSERT_TRUE(plat::ReplaceText(dialog, to, plat::GetDlgItemText(dialog, to)));
}


// Copies the whole record, so comparing two snapshots shows a change in any field, not just the
// ones a test names.
std::vector<uint8_t> AmplitudePageBytes(const DriverRecord& r) {
  const auto* p = reinterpret_cast<const uint8_t*>(&r);
  return std::vector<uint8_t>(p, p + sizeof r);
}

// Base of the page tests: a started program, a record with known texts, and the page created
// directly on the frame. Tests press its controls and then read the record, the options and the
// recorded message boxes.
class AmplitudePage : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    // Sets the starting point for the options and the section state. The fixture writes no option
    // itself, so the splice and shift texts expected by the opening test are those in place after
    // this call.
    ResetAmplitudeModelState();
    DriverRecord& r = *CurrentDriverRecord;
    // The record is filled before the page is created, because the page takes its texts from the
    // record when it opens.
    CopyFieldText(r.parameters.efficiency, "90.0");
    CopyFieldText(r.amplitude_model_texts[0], "100.0");
    CopyFieldText(r.amplitude_model_texts[1], "1000.0");
    CopyFieldText(r.amplitude_model_texts[2], "2-nd order");
    CopyFieldText(r.amplitude_model_texts[3], "3-rd order");
    r.amplitude_model_count = 0;
    for (int k = 0; k < kDipSectionCount; ++k) {
      CopyFieldText(r.amplitude_frequency_texts[k], "1000.0");
      // Equal a and b levels make a section flat: its effect at the centre is 20 log10(b / a),
      // here 20 log10(4 / 4) = 0 dB.
      r.amplitude_level_a[k] = 4.0f;
      r.amplitude_level_b[k] = 4.0f;
    }
    ASSERT_NE(WindowHandle(kWinDriverEditor), nullptr);
    page_ = plat::CreateDialog(AmplitudeModelTemplate(), FrameWindow, AmplitudeModel);
    ASSERT_NE(page_, nullptr);
    // Drops the boxes recorded during start and creation, so that a test counts only its own.
    plat::ClearMessageBoxRecord();
  }
  void TearDown() override {
    // A test may have destroyed the page or set page_ to null, so both are checked. The page goes
    // before the base class ends the program.
    if (page_ != nullptr && plat::IsWindow(page_)) plat::DestroyWindow(page_);
    StartedProgram::TearDown();
  }

  // Puts `hz` exactly on the plot grid at the bin nearest to it; returns the bin.
  static int OnGrid(float hz) {
    // The search leaves out the first and last grid points, so the ends of the grid never move. On
    // a tie the lower bin stays, since only a strictly smaller distance replaces it.
    int best = 1;
    for (int i = 1; i < kGridPoints - 1; ++i)
      if (std::fabs(FrequencyGrid[i] - hz) < std::fabs(FrequencyGrid[best] - hz)) best = i;
    // This writes the shared grid, so a test must call OnGrid before the button that computes from
    // the grid. An exact frequency lets the closed form be checked without an error from the bin
    // spacing.
    FrequencyGrid[best] = hz;
    return best;
  }

  plat::Hwnd page_ = nullptr;
};

TEST_F(AmplitudePage, OpeningShowsTheRecordAndTheOptions) {
  EXPECT_EQ(plat::ListGetCount(page_, kAmpDipList), 50);
  EXPECT_EQ(plat::ListGetText(page_, kAmpDipList, 49), "1000.0");
  EXPECT_EQ(plat::ListGetCount(page_, kAmpHighPassOrder), 9);
  EXPECT_EQ(plat::ListGetText(page_, kAmpLowPassOrder, 8), "8-th order");
  // The row number equals the order: rows 0 to 8 stand for the nine orders, and "2-nd order"
  // selects row 2.
  EXPECT_EQ(plat::ListGetCurSel(page_, kAmpHighPassOrder), 2);
  EXPECT_EQ(plat::ListGetCurSel(page_, kAmpLowPassOrder), 3);
  EXPECT_EQ(plat::GetDlgItemText(page_, kAmpHighPassCorner), "100.0");
  EXPECT_EQ(plat::GetDlgItemText(page_, kAmpLowPassCorner), "1000.0");
  EXPECT_EQ(plat::GetDlgItemText(page_, kAmpDipFrequency), "1000.0");
  EXPECT_EQ(plat::GetDlgItemText(page_, kAmpSpliceFrequency), "1000.0");
  EXPECT_EQ(plat::GetDlgItemText(page_, kAmpSpliceLevel), "0.0");
  EXPECT_EQ(plat::GetDlgItemText(page_, kAmpLevelShift), "0.0");
  EXPECT_FALSE(plat::IsDlgButtonChecked(page_, kAmpIncludeDiffraction));
  EXPECT_FALSE(plat::IsDlgButtonChecked(page_, kAmpSplice));
}

TEST_F(AmplitudePage, AnOrderTextOfAnotherCharacterSelectsNoRow) {
  // The page is created again because a text put into the record later would not reach the order
  // list of an open page.
  plat::DestroyWindow(page_);
  CopyFieldText(CurrentDriverRecord->amplitude_model_texts[2], "x-th order");
  page_ = plat::CreateDialog(AmplitudeModelTemplate(), FrameWindow, AmplitudeModel);
  EXPECT_EQ(plat::ListGetCurSel(page_, kAmpHighPassOrder), -1);
  // The two order texts are read independently: the bad high-pass text leaves the low-pass
  // selection as it was.
  EXPECT_EQ(plat::ListGetCurSel(page_, kAmpLowPassOrder), 3);
}

TEST_F(AmplitudePage, TypingAFieldStoresItsWholeText) {
  // The cases point straight at the record and option texts, so each check reads the storage
  // itself and not the edit.
  DriverRecord& r = *CurrentDriverRecord;
  struct Case {
    int32_t control;
    const char* typed;
    const char* field;
  };
  // Ten characters are stored whole: the first nine of "3.2500e+01" would be 3.25, not 32.5.
  const Case cases[] = {
      {kAmpHighPassCorner, "250.5", r.amplitude_model_texts[0]},
      {kAmpLowPassCorner, "9.8696e+04", r.amplitude_model_texts[1]},
      {kAmpLevelShift, "-6.5", AmplitudeModelOptions.level_shift},
      {kAmpSpliceFrequency, "100000", AmplitudeModelOptions.splice_frequency},
      {kAmpSpliceLevel, "3.2500e+01", AmplitudeModelOptions.splice_level},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(plat::ReplaceText(page_, c.control, c.typed));
    // An edit cannot be left for itself, so the splice level is left for the splice frequency and
    // the other fields for the splice level.
    LeaveAmplitudeEdit(page_, c.control == kAmpSpliceLevel ? kAmpSpliceFrequency : kAmpSpliceLevel);
    EXPECT_EQ(FieldText(c.field, 11), c.typed) << c.control;
  }
  // All five values lie within their ranges. "100000" is exactly the upper end for the splice
  // frequency, so that end is included.
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

// The page as the user reaches it: "Driver Editor" from the menu, then its tab.
class AmplitudeTab : public AmplitudePage {
 protected:
  // Replaces the directly created page with the one the tab container makes. The base SetUp must
  // run first, because it fills the record that the new page shows.
  void SetUp() override {
    AmplitudePage::SetUp();
    // Without this, two pages would be open on the same record and options.
    plat::DestroyWindow(page_);
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kDriverEditor));
    plat::PumpMessages();
    ASSERT_TRUE(plat::SelectRow(WindowHandle(kWinTabEditorControl), kContainerTabControlId, 1));
    // The container owns this window. The class name is checked next, so that a changed tab order
    // fails here and not later in a puzzling way.
    page_ = CurrentTabPage;
    ASSERT_EQ(plat::GetClassName(page_), "AmplitudeModel");
    plat::ClearMessageBoxRecord();
  }
  void TearDown() override {
    // Null makes the base TearDown skip DestroyWindow, which leaves the page to its container.
    page_ = nullptr;  // the container's page
    AmplitudePage::TearDown();
  }
};

// Each number field typed key by key with a text its range refuses, then left: the refusal is
// shown, the last accepted text comes back whole (the field and the edit), and the command
// computes exactly what it computed from that text before.
TEST_F(AmplitudeTab, ATextOutsideItsRangeIsRefusedWhenLeftAndTheCommandUsesTheKeptText) {
  // The name and range build the expected refusal text, and the command is the button that uses
  // the field. A command of 0 means that no button is tried.
  struct Field {
    int32_t control;
    const char* name;
    const char* range;
    int32_t command;
    const char* field;
  };
  const Field fields[] = {
      {kAmpHighPassCorner, "High-Pass Corner", "(0.1-100000 Hz)", kAmpCalculate,
       CurrentDriverRecord->amplitude_model_texts[0]},
      {kAmpLowPassCorner, "Low-Pass Corner", "(0.1-100000 Hz)", kAmpCalculate,
       CurrentDriverRecord->amplitude_model_texts[1]},
      {kAmpLevelShift, "Level Shift", "(-200-200 dB)", kAmpAddLevel,
       AmplitudeModelOptions.level_shift},
      {kAmpSpliceFrequency, "Splice Frequency", "(0-100000 Hz)", 0,
       AmplitudeModelOptions.splice_frequency},
      {kAmpSpliceLevel, "Splice Level", "(-200-200 dB)", 0, AmplitudeModelOptions.splice_level},
  };
  struct Bad {
    const char* typed;
    const char* shown;  // the value as the refusal names it
  };
  // Text that is not one number is shown as typed, while a number is shown reformatted: "1e6"
  // becomes "1e+06". Both -1e6 and 1e6 lie outside all five ranges, so one list serves every
  // field.
  const Bad bads[] = {{"nan", "nan"},     {"inf", "inf"},     {"1e300", "1e+300"},
                      {"abc", "abc"},     {"5x", "5x"},       {"7 7", "7 7"},
                      {"-1e6", "-1e+06"}, {"1e6", "1e+06"}};
  // The model is computed once before the loop, so that a later calculation from the kept texts
  // must give the very same bytes.
  ASSERT_TRUE(plat::PressButton(page_, kAmpCalculate));
  for (const Field& f : fields) {
    // Read once per field, before any bad text is typed: this is the text that every refusal has
    // to bring back.
    const std::string kept = plat::GetDlgItemText(page_, f.control);
    for (const Bad& b : bads) {
      SCOPED_TRACE(std::string(f.name) + " " + b.typed);
      // Taken anew for each bad text, because the Add button of an earlier round may have clamped
      // levels.
      const std::vector<uint8_t> before = AmplitudePageBytes(*CurrentDriverRecord);
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(page_, f.control, b.typed));
      LeaveAmplitudeEdit(page_, f.control == kAmpSpliceLevel ? kAmpSpliceFrequency : kAmpSpliceLevel);
      // Exactly one box covers both typing and leaving: the prefixes on the way, such as "1e" of
      // "1e300", must not raise their own.
      ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
      EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
                std::string(f.name) + " " + b.shown + " Out Of Range " + f.range);
      EXPECT_EQ(plat::GetDlgItemText(page_, f.control), kept);
      EXPECT_EQ(FieldText(f.field, 11), kept);
      if (f.command == kAmpCalculate) {
        ASSERT_TRUE(plat::PressButton(page_, f.command));
        EXPECT_TRUE(AmplitudePageBytes(*CurrentDriverRecord) == before);
      }
      if (f.command == kAmpAddLevel) {  // the kept shift of 0 dB: each level within 1..115 dB
        ASSERT_TRUE(plat::PressButton(page_, f.command));
        // A view into the snapshot and not a copy, so `before` has to stay alive and unchanged
        // while it is read.
        const auto* was = reinterpret_cast<const DriverRecord*>(before.data());
        for (int i = 0; i < kGridPoints; ++i)
          ASSERT_NEAR(CurrentDriverRecord->curves.spl_db[i],
                      std::clamp(was->curves.spl_db[i], 1.0f, 115.0f), 1e-4);
      }
    }
  }
}

// The selected section's "Freq:" typed key by key with a text its range refuses, then left:
// the refusal is shown, and the text the edit was last left with comes back whole into the
// edit, the section and its row, though keys on the way ("1", "1e3") stored frequencies. The
// model then puts the section's effect at that frequency.
TEST_F(AmplitudeTab, ASectionFrequencyOutOfRangeIsRefusedWhenLeftAndTheKeptOneComesBack) {
  // Rows count from 0, so this is the fourth section. Its index 3 is used below for the record
  // text and the list row alike.
  ASSERT_TRUE(plat::SelectRow(page_, kAmpDipList, 3));
  ASSERT_TRUE(plat::ReplaceText(page_, kAmpDipFrequency, "2000"));
  // Leaving the edit with an accepted text makes "2000.0" the one that later refusals restore.
  // Text that was only typed would not yet count as kept.
  LeaveAmplitudeEdit(page_, kAmpSpliceLevel);
  ASSERT_EQ(FieldText(CurrentDriverRecord->amplitude_frequency_texts[3]), "2000.0");
  struct Bad {
    const char* typed;
    const char* shown;
  };
  // Several texts pass through valid prefixes: "98686.91" goes through "98686.9", which is in
  // range. The refusal therefore has to undo what typing stored, not merely ignore the last key.
  const Bad bads[] = {{"nan", "nan"},     {"inf", "inf"},       {"1e300", "1e+300"},
                      {"abc", "abc"},     {"5x", "5x"},         {"7 7", "7 7"},
                      {"0", "0"},         {"-5", "-5"},         {"98686.91", "98686.91"},
                      {"1e3x", "1e3x"},   {"0.05", "0.05"}};
  ASSERT_TRUE(plat::PressButton(page_, kAmpCalculate));
  // The reference holds the model with the section at 2000.0 Hz. Each round recomputes after the
  // refusal, so a leftover frequency would show in the curve as well as in the text.
  const std::vector<uint8_t> computed = AmplitudePageBytes(*CurrentDriverRecord);
  for (const Bad& b : bads) {
    SCOPED_TRACE(b.typed);
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page_, kAmpDipFrequency, b.typed));
    EXPECT_TRUE(plat::ShownMessageBoxes().empty());  // nothing said while typing
    LeaveAmplitudeEdit(page_, kAmpSpliceLevel);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
              std::string("Section Frequency ") + b.shown + " Out Of Range (0.1-98686.9 Hz)");
    EXPECT_EQ(plat::GetDlgItemText(page_, kAmpDipFrequency), "2000.0");
    EXPECT_EQ(FieldText(CurrentDriverRecord->amplitude_frequency_texts[3]), "2000.0");
    EXPECT_EQ(plat::ListGetText(page_, kAmpDipList, 3), "2000.0");
    ASSERT_TRUE(plat::PressButton(page_, kAmpCalculate));
    EXPECT_TRUE(AmplitudePageBytes(*CurrentDriverRecord) == computed);
  }
  // The range's ends are taken and kept.
  for (const char* end : {"0.1", "98686.9"}) {
    // Typing "0.1" passes through "0", which is out of range. No box may appear, because the range
    // is checked on leaving.
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page_, kAmpDipFrequency, end));
    LeaveAmplitudeEdit(page_, kAmpSpliceLevel);
    EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << end;
    EXPECT_EQ(FieldText(CurrentDriverRecord->amplitude_frequency_texts[3]), end);
  }
}

// A corner that came into the record by another road is refused by the command itself.
TEST_F(AmplitudePage, CalculateRefusesACornerOutsideItsRangeAndChangesNothing) {
  // Written straight into the record, this text never passes the check made on leaving an edit, so
  // only the command's own check can catch it.
  CopyFieldText(CurrentDriverRecord->amplitude_model_texts[1], "1e300");
  const std::vector<uint8_t> before = AmplitudePageBytes(*CurrentDriverRecord);
  ASSERT_TRUE(plat::PressButton(page_, kAmpCalculate));
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
            "Low-Pass Corner 1e+300 Out Of Range (0.1-100000 Hz)");
  EXPECT_TRUE(AmplitudePageBytes(*CurrentDriverRecord) == before);
  plat::ClearMessageBoxRecord();
  // The same calculation called without the button: for this refused corner it returns 1 and
  // leaves the record as it was.
  EXPECT_EQ(ComputeAmplitudeModel(), 1);
  EXPECT_TRUE(AmplitudePageBytes(*CurrentDriverRecord) == before);
}

TEST_F(AmplitudePage, OrderListsCopyTheRowName) {
  // Choosing a row copies its full name into the record, the form in which the page reads the
  // order when it opens.
  ASSERT_TRUE(plat::SelectRow(page_, kAmpHighPassOrder, 4));
  ASSERT_TRUE(plat::SelectRow(page_, kAmpLowPassOrder, 0));
  EXPECT_EQ(FieldText(CurrentDriverRecord->amplitude_model_texts[2]), "4-th order");
  EXPECT_EQ(FieldText(CurrentDriverRecord->amplitude_model_texts[3]), "0-th order");
}

TEST_F(AmplitudePage, SelectingSectionsOnlyGrowsTheSectionsInUse) {
  // The record is changed after the list was filled, so row 5 still reads 1000.0. The 440.0
  // expected in the edit can only come from the record.
  CopyFieldText(CurrentDriverRecord->amplitude_frequency_texts[5], "440.0");
  ASSERT_TRUE(plat::SelectRow(page_, kAmpDipList, 5));
  EXPECT_EQ(CurrentDipSection, 5);
  // The count takes the index of the chosen row, 5, and not the number of sections up to it, 6.
  EXPECT_EQ(CurrentDriverRecord->amplitude_model_count, 5);
  EXPECT_EQ(plat::GetDlgItemText(page_, kAmpDipFrequency), "440.0");
  ASSERT_TRUE(plat::SelectRow(page_, kAmpDipList, 2));
  EXPECT_EQ(CurrentDipSection, 2);
  EXPECT_EQ(PreviousDipSection, 2);
  // Going back to row 2 keeps the count at 5. Lowering it would drop sections that were already in
  // use.
  EXPECT_EQ(CurrentDriverRecord->amplitude_model_count, 5);
}

TEST_F(AmplitudePage, FrequencyEntryRewritesTheSectionAndItsRowOrIsIgnored) {
  ASSERT_TRUE(plat::SelectRow(page_, kAmpDipList, 3));
  struct Case {
    const char* typed;
    const char* row;
  };
  // Accepted above 0 and below 98686.91; otherwise the row keeps its text.
  const Case cases[] = {{"2000", "2000.0"},     {"0", "2000.0"},        {"-5", "2000.0"},
                        {"98686.91", "2000.0"}, {"98686.9", "98686.9"}, {"33.333", "33.3"}};
  // Typed at the keyboard (every prefix notifies) ...
  ASSERT_TRUE(plat::ReplaceText(page_, kAmpDipFrequency, "2000"));
  EXPECT_EQ(plat::ListGetText(page_, kAmpDipList, 3), "2000.0");
  // ... and pasted whole, one notification each.
  for (const Case& c : cases) {
    // Setting the text at once gives the page the complete value, with no accepted prefix before
    // it. That is why "98686.91" leaves 2000.0 here and not 98686.9.
    plat::SetDlgItemText(page_, kAmpDipFrequency, c.typed);
    EXPECT_EQ(plat::ListGetText(page_, kAmpDipList, 3), c.row) << c.typed;
    EXPECT_EQ(FieldText(CurrentDriverRecord->amplitude_frequency_texts[3]), c.row) << c.typed;
    EXPECT_EQ(plat::ListGetCurSel(page_, kAmpDipList), 3);
  }
  // Still 50 rows: an entry replaces the row's text and neither adds nor loses a row.
  EXPECT_EQ(plat::ListGetCount(page_, kAmpDipList), 50);
}

TEST_F(AmplitudePage, CalculateWritesTheModelAtTheEfficiencyLevel) {
  const int corner = OnGrid(100.0f);
  // 316 Hz lies about a factor of 3.16 from both corners, 100 and 1000 Hz, so both slopes take
  // very little there and the level stays within 0.1 dB of 90.
  const int mid = OnGrid(316.0f);
  // Makes the present record the reference for CurrentDriverEdited, so that the fixture's own
  // writes do not count as edits.
  KeepCurrentDriverAsHeld();
  ASSERT_TRUE(plat::PressButton(page_, kAmpCalculate));
  EXPECT_TRUE(CurrentDriverEdited()) << "the model's curve is the driver's unsaved work";
  const DriverRecord& r = *CurrentDriverRecord;
  // At its corner the 2-nd order high-pass passes 1.414 / 2 = 0.707, which is -3.01 dB, so 86.99
  // dB is expected from an efficiency of 90.
  EXPECT_NEAR(r.curves.spl_db[corner], 90.0 + 20.0 * std::log10(1.414 / 2.0), 0.001);
  EXPECT_NEAR(r.curves.spl_db[mid], 90.0, 0.1);
  EXPECT_EQ(r.spl_complex_valid, 1);
  EXPECT_EQ(r.driver_plot_mode, 0);  // the plot shows the SPL view
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

TEST_F(AmplitudePage, CalculateWithEfficiency50ShowsEfficiencyErrorAndChangesNothing) {
  CopyFieldText(CurrentDriverRecord->parameters.efficiency, "50");
  const std::vector<uint8_t> before = AmplitudePageBytes(*CurrentDriverRecord);
  // Called after the efficiency was changed, otherwise that change itself would count as an edit
  // and the check below would fail.
  KeepCurrentDriverAsHeld();
  ASSERT_TRUE(plat::PressButton(page_, kAmpCalculate));
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Efficiency Error");
  EXPECT_FALSE(CurrentDriverEdited()) << "a refused calculation wrote nothing";
  // The plot mode is put back from the snapshot, so the comparison that follows says nothing about
  // this field. Only the one byte at its offset is read.
  CurrentDriverRecord->driver_plot_mode = before[offsetof(DriverRecord, driver_plot_mode)];
  EXPECT_TRUE(std::memcmp(before.data(), CurrentDriverRecord, 25852) == 0);
}

TEST_F(AmplitudePage, PeakThenDipOnAFlatSectionMovesTheCentreBy087DbAndBack) {
  // Section 0 is centred on 1000.0 Hz. With a grid point exactly there, the centre level follows
  // from the ratio b / a alone.
  const int centre = OnGrid(1000.0f);
  // Without slopes, so only the section shapes the level.
  CopyFieldText(CurrentDriverRecord->amplitude_model_texts[2], "0-th order");
  CopyFieldText(CurrentDriverRecord->amplitude_model_texts[3], "0-th order");
  ASSERT_TRUE(plat::PressButton(page_, kAmpPeak));
  const DriverRecord& r = *CurrentDriverRecord;
  // Peak multiplies a by 0.95 and b by 1.05: 4.0 becomes 3.8 and 4.2. The button also recomputes
  // the curve, and 20 log10(4.2 / 3.8) gives 90.87 dB without Calculate being pressed.
  EXPECT_FLOAT_EQ(r.amplitude_level_a[0], 3.8f);
  EXPECT_FLOAT_EQ(r.amplitude_level_b[0], 4.2f);
  EXPECT_NEAR(r.curves.spl_db[centre], 90.0 + 20.0 * std::log10(1.05 / 0.95), 1e-4);
  // Dip swaps the factors: 3.8 x 1.05 and 4.2 x 0.95 are both 3.99. The section is flat again,
  // though its levels do not return to 4.0.
  ASSERT_TRUE(plat::PressButton(page_, kAmpDip));
  // A x 0.95 x 1.05 = B x 1.05 x 0.95: flat again.
  EXPECT_NEAR(r.curves.spl_db[centre], 90.0, 1e-4);
  // Narrow multiplies by 1.1 and Wide by 0.9, so they do not cancel: 3.99 becomes 4.389 and then
  // 3.9501.
  ASSERT_TRUE(plat::PressButton(page_, kAmpNarrow));
  EXPECT_FLOAT_EQ(r.amplitude_level_a[0], 4.0f * 0.95f * 1.05f * 1.1f);
  ASSERT_TRUE(plat::PressButton(page_, kAmpWide));
  EXPECT_NEAR(r.amplitude_level_a[0], 4.0 * 0.95 * 1.05 * 1.1 * 0.9, 1e-5);
}

TEST_F(AmplitudePage, AddDbsMovesEveryPointAndStopsAt115) {
  ASSERT_TRUE(plat::PressButton(page_, kAmpCalculate));
  // A copy is needed because the button changes the curve in place.
  std::vector<float> before(CurrentDriverRecord->curves.spl_db,
                            CurrentDriverRecord->curves.spl_db + kGridPoints);
  ASSERT_TRUE(plat::ReplaceText(page_, kAmpLevelShift, "3"));
  ASSERT_TRUE(plat::PressButton(page_, kAmpAddLevel));
  for (int i = 0; i < kGridPoints; ++i)
    ASSERT_NEAR(CurrentDriverRecord->curves.spl_db[i],
                std::clamp(before[size_t(i)] + 3.0f, 1.0f, 115.0f), 1e-4);
  // A leading plus sign is accepted. A level of 93 dB would rise to 143 and is held at 115, and
  // the check is exact because the limit itself is stored.
  ASSERT_TRUE(plat::ReplaceText(page_, kAmpLevelShift, "+50"));
  ASSERT_TRUE(plat::PressButton(page_, kAmpAddLevel));
  const int mid = 300;
  EXPECT_EQ(CurrentDriverRecord->curves.spl_db[mid], 115.0f);
}

TEST_F(AmplitudePage, CheckBoxesToggleTheirFlag) {
  ASSERT_TRUE(plat::PressButton(page_, kAmpIncludeDiffraction));
  EXPECT_EQ(AmplitudeModelOptions.include_diffraction, 1);
  EXPECT_TRUE(plat::IsDlgButtonChecked(page_, kAmpIncludeDiffraction));
  // The second press has to clear both the option and the check mark, so the flag and the box stay
  // in step.
  ASSERT_TRUE(plat::PressButton(page_, kAmpIncludeDiffraction));
  EXPECT_EQ(AmplitudeModelOptions.include_diffraction, 0);
  EXPECT_FALSE(plat::IsDlgButtonChecked(page_, kAmpIncludeDiffraction));
  ASSERT_TRUE(plat::PressButton(page_, kAmpSplice));
  EXPECT_EQ(AmplitudeModelOptions.splice, 1);
  EXPECT_TRUE(plat::IsDlgButtonChecked(page_, kAmpSplice));
}

TEST_F(AmplitudePage, DiffractionButtonsSayThereIsNoDiffractionCurveAndChangeNothing) {
  const std::vector<uint8_t> before = AmplitudePageBytes(*CurrentDriverRecord);
  // The same refusal is expected for both directions. The record is compared once after the loop,
  // against the state before the first press.
  for (int32_t button : {kAmpMinusDiffraction, kAmpPlusDiffraction}) {
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::PressButton(page_, button));
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_NE(plat::ShownMessageBoxes()[0].text.find("No Diffraction Curve Available"),
              std::string::npos);
  }
  EXPECT_TRUE(AmplitudePageBytes(*CurrentDriverRecord) == before);
}

TEST_F(AmplitudePage, RightButtonCopiesTheScreen) {
  // Static, because the lambda below captures nothing and could not reach an ordinary local
  // variable. It is set to 0 again for a repeated run in the same process.
  static int copies = 0;
  copies = 0;
  // Takes the place of the clipboard writer, so the image is only counted. Returning true reports
  // success, which leads to the "Screen Copied" message.
  SetClipboardWriterForTest([](const plat::Image&) {
    ++copies;
    return true;
  });
  plat::SendMessage(page_, plat::Msg::RButtonDown, plat::kMouseRight, plat::MakeLParam(5, 5));
  SetClipboardWriterForTest(nullptr);
  EXPECT_EQ(copies, 1);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Screen Copied");
}

// ---- Get SPL+Zin ---------------------------------------------------------------

class EnclosureTakeOverPage : public AmplitudePage {
 protected:
  // Gives the page an enclosure result and a measured curve, each constant over the grid, so that
  // every point shows which source it came from.
  void SetUp() override {
    AmplitudePage::SetUp();
    // Codes 0 and 1 are the editor's range, 2 and 3 the enclosure's. They are equal here, so
    // taking over the result asks no question.
    FrequencyRangeCodes[0] = 2;  // 5 Hz .. 20 kHz on both sides
    FrequencyRangeCodes[1] = 5;
    FrequencyRangeCodes[2] = 2;
    FrequencyRangeCodes[3] = 5;
    // The buffer holds linear values: 10^(84 / 20) is about 15849, and 20 log10 of that gives 84
    // dB again.
    const double p = std::pow(10.0, 84.0 / 20.0);  // 84 dB at 0 degrees
    auto* project = reinterpret_cast<ProjectRecord*>(ProjectSlotRecords[0]->bytes);
    for (int i = 0; i < kGridPoints; ++i) {
      EnclosureTransferBuffer[i] = {float(p), 0.0f};
      ImpedanceTransferBuffer[i] = {0.0f, 4.0f};  // 4 ohm at +90 degrees
      // The stored 5.0 stands 90 below the level it gives: 5 + 90 = 95 dB. Row 1 holds the
      // matching phase in degrees.
      project->curve_rows[0].values[i] = 5.0f;    // measured 95 dB
      project->curve_rows[1].values[i] = 10.0f;
    }
  }
};

TEST_F(EnclosureTakeOverPage, TakesSplAndImpedanceSplicedAboveTheFrequency) {
  ASSERT_TRUE(plat::PressButton(page_, kAmpSplice));
  ASSERT_TRUE(plat::ReplaceText(page_, kAmpSpliceFrequency, "1000"));
  ASSERT_TRUE(plat::ReplaceText(page_, kAmpSpliceLevel, "-2"));
  ASSERT_TRUE(plat::PressButton(page_, kAmpGetSplZin));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  const DriverRecordCurves& c = CurrentDriverRecord->curves;
  for (int i = 0; i < kGridPoints; ++i) {
    // The comparison is strict, so a point at exactly 1000 Hz would still take the enclosure's
    // value.
    const bool measured = FrequencyGrid[i] > 1000.0f;
    // Above the splice the measured 95 dB is moved by the typed -2 to 93 dB. Below it the
    // enclosure's 84 dB is left unshifted, and the phase takes no shift on either side.
    ASSERT_NEAR(c.spl_db[i], measured ? 93.0 : 84.0, 1e-4) << i;
    ASSERT_NEAR(c.spl_phase[i], measured ? 10.0 : 0.0, 1e-4) << i;
    ASSERT_NEAR(c.impedance[i], 4.0, 1e-5);
    // The expected phase is 57.288 x 1.5708 = 89.988 degrees, not 90. With a tolerance of 0.001,
    // an exact conversion factor would fail here.
    ASSERT_NEAR(c.impedance_phase[i], 57.288 * std::atan2(4.0, 1e-9), 1e-3);
  }
  EXPECT_EQ(CurrentDriverRecord->spl_complex_valid, 1);
  EXPECT_EQ(CurrentDriverRecord->impedance_complex_valid, 1);
}

TEST_F(EnclosureTakeOverPage, RangeMismatchAsksAndNoStops) {
  // Code 7 raises the enclosure's upper limit to 100000 Hz while the editor stays at 20000 Hz,
  // which is enough to bring up the question.
  FrequencyRangeCodes[3] = 7;
  const std::vector<uint8_t> before = AmplitudePageBytes(*CurrentDriverRecord);
  // The answer is queued before the press, because the box is answered while the press is being
  // handled.
  plat::QueueMessageBoxAnswer(plat::kAnswerNo);
  ASSERT_TRUE(plat::PressButton(page_, kAmpGetSplZin));
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  const plat::ShownMessageBox& box = plat::ShownMessageBoxes()[0];
  EXPECT_EQ(box.text,
            " Frequency Range Mismatch\n Editor: 5.0 Hz - 20000.0 Hz \n Enclosure: 5.0 Hz - "
            "100000.0 Hz\n Do You Wish To Proceed ?");
  EXPECT_EQ(box.buttons, plat::MbButtons::YesNo);
  EXPECT_EQ(box.icon, plat::MbIcon::Warning);
  EXPECT_TRUE(AmplitudePageBytes(*CurrentDriverRecord) == before);

  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  ASSERT_TRUE(plat::PressButton(page_, kAmpGetSplZin));
  // After Yes the takeover goes through despite the mismatch. The splice is off, so the
  // enclosure's 84 dB is expected here.
  EXPECT_NEAR(CurrentDriverRecord->curves.spl_db[10], 84.0, 1e-4);
}

TEST_F(EnclosureTakeOverPage, IncludeDiffractionWithoutADiffractionCurveChangesNothing) {
  // With the ranges equal, the missing diffraction curve is the only cause of a message. It stops
  // the whole takeover: neither SPL nor impedance is written.
  ASSERT_TRUE(plat::PressButton(page_, kAmpIncludeDiffraction));
  const std::vector<uint8_t> before = AmplitudePageBytes(*CurrentDriverRecord);
  ASSERT_TRUE(plat::PressButton(page_, kAmpGetSplZin));
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_NE(plat::ShownMessageBoxes()[0].text.find("No Diffraction Curve Available"),
            std::string::npos);
  EXPECT_TRUE(AmplitudePageBytes(*CurrentDriverRecord) == before);
}

}  // namespace
}  // namespace kv
