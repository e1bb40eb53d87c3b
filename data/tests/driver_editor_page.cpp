// The "T/S Editor" page offscreen: typed fields stored at their record offsets (the model's
// name cut to its characters), the imperial and efficiency read-outs against hand values, the Type
// list, the buttons' messages, "New" (also the frame title it resets after an opened driver),
// "Save File" through the driver file writer with the frame's new title, "Help", and the menu
// command that opens the driver editor.
#include "data/driver_editor_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "data/driver_efficiency.h"
#include "data/driver_file.h"
#include "data/file_commands.h"
#include "records/record_text.h"
#include "data/ts_wizard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/help.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "resources/dialog_drivereditor.h"
#include "shell/frame.h"
#include "shell/screen_copy.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {
namespace {

// Drives the driver editor's page against the running program's own record and windows, and checks
// the record bytes, the read-outs and the recorded message boxes after each action. SetUp starts
// the program with the wizard on and the records empty; a test then sets the globals it needs and
// calls Open, which fills the page from the current record. Tests of typed values turn the wizard
// off before Open, since it would otherwise compute fields from one another. The plain TEST cases
// in between need no window and check the efficiency and complex SPL calculations alone.
class EditorPage : public testing::StartedProgram {
 protected:
  // The base and Start() come first, as they create the frame and the current record. The message
  // and chooser records are cleared last, so nothing the start itself showed counts in a test's
  // expectations.
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    ResetTsWizardState();
    DriverFileName[0] = '\0';
    DriverFileTitle[0] = '\0';
    plat::ClearMessageBoxRecord();
    plat::ClearFileDialogRecord();
    plat::ClearOpenedDocuments();
  }
  // The page goes before the base takes the program down. A test that destroys the page itself
  // must set page_ to null, or it would be destroyed here a second time.
  void TearDown() override {
    if (page_ != nullptr) plat::DestroyWindow(page_);
    StartedProgram::TearDown();
  }
  // Creates the page directly on the frame, not through the menu command, so CurrentTabPage is not
  // what these tests drive. A second call needs the first page destroyed before it, as page_ holds
  // one handle.
  void Open() {
    page_ = plat::CreateDialog(DriverEditorTemplate(), FrameWindow, DriverEditor);
    ASSERT_NE(page_, nullptr);
  }
  // The bytes of the current record at a byte offset, up to the field's NUL.
  static std::string RecordTextAt(size_t offset) {
    // Reads by raw offset and not by field name, so a member moved within DriverRecord fails the
    // tests even where the code still compiles.
    return reinterpret_cast<const char*>(CurrentDriverRecord) + offset;
  }
  std::vector<std::string> Shown() const {
    return plat::ShownMessageTexts();
  }

  // Null while the fixture has no page open. Pages opened by the menu command are reached through
  // CurrentTabPage and are not destroyed by TearDown.
  plat::Hwnd page_ = nullptr;
};

TEST_F(EditorPage, TypedFieldsAreStoredAtTheirRecordOffsets) {
  // With the wizard on, typing a diameter would rewrite the area, and a field could then hold
  // something other than its own typed text.
  TsWizardEnabled = 0;
  Open();
  struct Field {
    int32_t control;
    // Counted in bytes from the start of DriverRecord.
    size_t offset;
  };
  // The slots lie 11 bytes apart, room for ten characters and the NUL: Re at 1024, Qe at 1035, and
  // so on to the coil height at 1024 + 17 x 11 = 1211. The two ribbon fields form a separate run
  // from 1341.
  const std::vector<Field> fields{
      {kDeRe, 1024},        {kDeQe, 1035},         {kDeQt, 1046},          {kDeLe, 1057},
      {kDeBl, 1068},        {kDeEddy, 1079},       {kDePower, 1090},       {kDeEfficiency, 1101},
      {kDeQm, 1112},        {kDeVas, 1123},        {kDeDiameter, 1134},    {kDeArea, 1145},
      {kDeXmax, 1156},      {kDeMass, 1167},       {kDeFs, 1178},          {kDeOffset, 1189},
      {kDeGapHeight, 1200}, {kDeCoilHeight, 1211}, {kDeRibbonWidth, 1341}, {kDeRibbonHeight, 1352},
  };
  for (size_t i = 0; i < fields.size(); ++i) {
    // Each field gets a text of its own, "1.25" for the first and "20.25" for the last, so a value
    // stored in a neighbour's slot cannot pass for the right one.
    const std::string text = std::to_string(i + 1) + ".25";
    ASSERT_TRUE(plat::TypeText(page_, fields[i].control, text)) << fields[i].control;
    EXPECT_EQ(RecordTextAt(fields[i].offset), text) << fields[i].control;
  }
  ASSERT_TRUE(plat::TypeText(page_, kDeModel, "XT-25 Ring"));
  EXPECT_EQ(RecordTextAt(1383), "XT-25 Ring");
}

TEST_F(EditorPage, ImperialReadoutsFollowTheirFields) {
  TsWizardEnabled = 0;
  Open();
  struct Readout {
    int32_t field;
    const char* typed;
    int32_t readout;
    const char* shown;  // typed value x factor by hand
  };
  // Fields in centimetres use 0.393701 and those in millimetres a tenth of it. The millimetre
  // read-outs carry three decimals and the others two: 8 x 0.0393701 = 0.31496 shows as 0.315.
  const std::vector<Readout> readouts{
      {kDeVas, "100", kDeVasImperial, "3.53 ft^3"},         // 100 x 0.0353147
      {kDeDiameter, "10", kDeDiameterImperial, "3.94 in"},  // 10 x 0.393701
      {kDeArea, "100", kDeAreaImperial, "15.50 in^2"},      // 100 x 0.393701^2 = 15.500
      {kDeXmax, "5", kDeXmaxImperial, "0.197 in"},          // 5 mm x 0.0393701
      {kDeMass, "30", kDeMassImperial, "1.06 ounc"},        // 30 x 0.035274 = 1.058
      {kDeOffset, "12.7", kDeOffsetImperial, "0.500 in"},   // 12.7 mm = half an inch
      {kDeGapHeight, "8", kDeGapHeightImperial, "0.315 in"},
      {kDeCoilHeight, "16", kDeCoilHeightImperial, "0.630 in"},
      // The ribbon fields read out with the millimetre factor, as the program always has.
      {kDeRibbonWidth, "10", kDeRibbonWidthImperial, "0.394 in"},
      {kDeRibbonHeight, "25.4", kDeRibbonHeightImperial, "1.000 in"},
  };
  for (const Readout& r : readouts) {
    // The text is set in one go and the read-out is compared at once, so the change of the field
    // alone must refresh it, with no focus change or button.
    plat::SetDlgItemText(page_, r.field, r.typed);
    EXPECT_EQ(plat::GetDlgItemText(page_, r.readout), r.shown) << r.field;
  }
}

TEST_F(EditorPage, EfficiencyReadoutFromQeFsAndVas) {
  TsWizardEnabled = 0;
  Open();
  // Taken before any field is touched and compared at the end of the test, which pins the wording
  // of the text shown while there is no figure.
  const std::string start = plat::GetDlgItemText(page_, kDeEfficiencyReadout);
  // eta = 4 pi^2 / 344^3 x 30^3 x 0.1 / 0.35 = 0.0074814; 10 log10(eta) + 112.1 = 90.84 dB.
  plat::SetDlgItemText(page_, kDeQe, "0.35");
  plat::SetDlgItemText(page_, kDeFs, "30");
  plat::SetDlgItemText(page_, kDeVas, "100");
  EXPECT_EQ(plat::GetDlgItemText(page_, kDeEfficiencyReadout),
            "Calculated 2PI Eff = 90.8 dB, 0.75 %");

  // With a value not given (0) the read-out shows no figure, not the one of the values before.
  for (auto [field, limit, back] : {std::tuple{kDeQe, "0", "0.35"}, std::tuple{kDeFs, "0", "30"},
                                    std::tuple{kDeVas, "0", "100"}}) {
    // Half the Vas halves eta and takes 3 dB off, giving 87.8 dB and 0.37 %. The read-out is then
    // a valid figure other than the expected one, so a zero that left it standing would be
    // noticed.
    plat::SetDlgItemText(page_, kDeVas, "50");  // another valid read-out to start from
    const std::string before = plat::GetDlgItemText(page_, kDeEfficiencyReadout);
    ASSERT_NE(before, "Calculated 2PI Eff = 90.8 dB, 0.75 %");
    plat::SetDlgItemText(page_, field, limit);
    EXPECT_EQ(plat::GetDlgItemText(page_, kDeEfficiencyReadout), kDriverEditorEfficiencyStart)
        << field;
    // The next pass needs this field valid again. Vas itself stays at 50 after the Qe and Fs
    // passes, and each pass sets it anew.
    plat::SetDlgItemText(page_, field, back);
  }
  EXPECT_EQ(start, "Calculated 4PI Efficiency  =  ?? dB");
}

TEST(EfficiencyReadout, FormatEndsInALiteralPercentSign) {
  ReferenceEfficiency e;
  ASSERT_TRUE(ComputeReferenceEfficiency(0.35, 30.0, 100.0, &e));
  EXPECT_NEAR(e.eta, 0.0074813527, 1e-9);
  EXPECT_NEAR(e.level_db, 90.8398, 1e-4);
  // The level is printed with one decimal, and eta as a percentage with two: 0.0074813527 becomes
  // 0.75 %.
  EXPECT_EQ(FormatEfficiencyReadout(e), "Calculated 2PI Eff = 90.8 dB, 0.75 %");
  // A zero in any one of the three arguments is refused by the return value, which is what lets
  // the page fall back to its text without a figure.
  EXPECT_FALSE(ComputeReferenceEfficiency(0.0, 30.0, 100.0, &e));
  EXPECT_FALSE(ComputeReferenceEfficiency(0.35, 0.0, 100.0, &e));
  EXPECT_FALSE(ComputeReferenceEfficiency(0.35, 30.0, 0.0, &e));
}

// Every driver whose figures the formula holds for has its efficiency, small Vas and Qe
// included: the textbook eta0 = 4 pi^2 Fs^3 Vas / (c^3 Qes) at c = 344 m/s, worked here, and
// the half-space level 112.1 + 10 log10 eta0. A figure of 1 or more is outside the formula.
TEST(EfficiencyReadout, TweetersFullRangesAndStrongMotorsHaveTheirEfficiency) {
  // Qes has no unit, fs is in hertz and Vas in litres, the units the page's fields use.
  const struct {
    const char* name;
    double qes, fs, vasLitres;
  } drivers[] = {
      {"25 mm dome", 0.8, 1500.0, 0.02},   {"3-inch full range", 0.5, 100.0, 0.9},
      {"strong motor", 0.09, 50.0, 20.0},  {"ribbon", 0.6, 850.0, 0.09},
      {"15-inch woofer", 0.35, 30.0, 100.0},
  };
  for (const auto& d : drivers) {
    SCOPED_TRACE(d.name);
    const double c = 344.0;
    // Worked apart from the function under test; the 1e-3 turns litres into cubic metres. The
    // tolerance below is relative to eta0 because the drivers' efficiencies differ widely in size.
    const double eta0 = 4.0 * M_PI * M_PI * std::pow(d.fs, 3) * d.vasLitres * 1e-3 /
                        (c * c * c * d.qes);
    ReferenceEfficiency e;
    ASSERT_TRUE(ComputeReferenceEfficiency(d.qes, d.fs, d.vasLitres, &e));
    EXPECT_NEAR(e.eta, eta0, 1e-9 * eta0);
    EXPECT_NEAR(e.level_db, 112.1 + 10.0 * std::log10(eta0), 1e-9);
  }
  // The dome of 0.02 litres: 101.2 dB (8.18 %).
  ReferenceEfficiency dome;
  ASSERT_TRUE(ComputeReferenceEfficiency(0.8, 1500.0, 0.02, &dome));
  EXPECT_EQ(FormatEfficiencyReadout(dome), "Calculated 2PI Eff = 101.2 dB, 8.18 %");
  ReferenceEfficiency none;
  EXPECT_FALSE(ComputeReferenceEfficiency(0.001, 100.0, 50.0, &none));  // eta0 about 20
}

TEST(SplComplexRefresh, RelativeToTheEfficiencyLevelOrTo90Db) {
  // make_unique value-initialises the record, so the flag and the complex curve read zero until a
  // call writes them. The refusal below relies on this to show that it wrote nothing.
  auto record = std::make_unique<DriverRecord>();
  for (int32_t i = 0; i < 750; ++i) {
    record->curves.spl_db[i] = 96.0f;
    record->curves.spl_phase[i] = 45.0f;
  }
  CopyFieldText(record->parameters.efficiency, "50.0");
  // The return value is 1 for a refusal and 0 for success. An efficiency of exactly 50.0 is still
  // refused, and both the flag and the curve stay as they were.
  EXPECT_EQ(StoreSplComplexRelativeToEfficiency(*record), 1);
  EXPECT_EQ(record->spl_complex_valid, 0);
  EXPECT_EQ(record->curves.spl_real[3], 0.0f);

  // 6 dB above the reference: a magnitude of 10^(6/20), at 45 degrees (57.2958 per radian).
  const double a = std::pow(10.0, 0.3);
  const double angle = 45.0 / 57.2958;
  CopyFieldText(record->parameters.efficiency, "90.0");
  EXPECT_EQ(StoreSplComplexRelativeToEfficiency(*record), 0);
  EXPECT_EQ(record->spl_complex_valid, 1);
  // At 45 degrees both parts are equal: 1.99526 x 0.70711 = 1.4109. One part is checked near the
  // start of the curve and the other at its last point, 749.
  EXPECT_NEAR(record->curves.spl_real[3], a * std::cos(angle), 1e-5);
  EXPECT_NEAR(record->curves.spl_imag[749], a * std::sin(angle), 1e-5);

  record->curves.spl_db[10] = 90.0f;
  record->curves.spl_phase[10] = 0.0f;
  // The first and last index are both included, so 10, 10 refreshes a single point. There 90 dB
  // against the fixed 90 dB reference gives a magnitude of 1, and a phase of 0 leaves no imaginary
  // part.
  StoreSplComplexRelativeTo90(*record, 10, 10);
  EXPECT_NEAR(record->curves.spl_real[10], 1.0, 1e-6);
  EXPECT_NEAR(record->curves.spl_imag[10], 0.0, 1e-6);
  EXPECT_NEAR(record->curves.spl_real[11], a * std::cos(angle), 1e-5);  // outside: kept
}

TEST_F(EditorPage, TypedDriverSurvivesSaveNewAndOpen) {
  TsWizardEnabled = 0;
  DriverEditorCommand(FrameWindow);
  Open();
  // One list serves both for typing and for the comparison after the file is opened, so a field
  // added here is checked on the way back as well.
  const std::vector<std::pair<int32_t, const char*>> typed{
      {kDeRe, "5.6"},   {kDeQe, "0.42"},     {kDeQm, "3.9"},        {kDeBl, "7.25"},
      {kDeVas, "38.5"}, {kDeDiameter, "17"}, {kDeArea, "227.0"},    {kDeMass, "24.5"},
      {kDeFs, "36.2"},  {kDeXmax, "4.5"},    {kDeModel, "Shop 6.5"}};
  for (const auto& [control, text] : typed) ASSERT_TRUE(plat::TypeText(page_, control, text));
  // Row 4 is "Woofer". The type is stored by the click, not typed, so it takes a different way
  // into the record from the fields above.
  ASSERT_TRUE(plat::SelectRow(page_, kDeType, 4));
  for (int32_t i = 0; i < 750; ++i)
    CurrentDriverRecord->curves.spl_db[i] = 80.0f + 0.01f * float(i);

  const std::string path = folder_ + "/shop.WFR";
  // The answer has to be queued before the button is pressed, because the chooser opens and is
  // answered inside that press.
  plat::QueueFileAnswer(path);
  ASSERT_TRUE(plat::PressButton(page_, kDeSaveFile));
  // No message box answer is queued: the save just made the typed driver the file's, so "New" has
  // nothing to ask for.
  ASSERT_TRUE(plat::PressButton(page_, kDeNew));
  // Shows that "New" really replaced the driver. Otherwise the values found after the open could
  // be leftovers in memory and not the file's.
  ASSERT_NE(plat::GetDlgItemText(page_, kDeRe), "5.6");
  // The page is closed as well, so the next one takes its fields from the opened record and not
  // from texts still standing in the old controls.
  plat::DestroyWindow(page_);
  page_ = nullptr;

  ASSERT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 1) << ::testing::PrintToString(Shown());
  Open();
  for (const auto& [control, text] : typed) EXPECT_EQ(plat::GetDlgItemText(page_, control), text);
  EXPECT_EQ(plat::ListGetCurSel(page_, kDeType), 4);
  // The ramp gives the points different levels, so a shifted curve would show: 80 + 0.01 x 700 =
  // 87.
  EXPECT_FLOAT_EQ(CurrentDriverRecord->curves.spl_db[700], 87.0f);
}

TEST_F(EditorPage, TypeListFollowsTheRecordAndStoresTheClickedRow) {
  struct Case {
    const char* type;
    int32_t row;
  };
  // The rows run from 0 to 4. "tweeter" is found whatever its case, "Super Tweeter" has a row of
  // its own, and an unknown or empty type selects nothing (-1).
  for (const Case c : {Case{"Woofer", 4}, Case{"tweeter", 2}, Case{"Super Tweeter", 1},
                       Case{"Xover", -1}, Case{"", -1}}) {
    // Written before Open, since the selection is made from the record while the page is being
    // created.
    CopyFieldText(CurrentDriverRecord->parameters.driver_type, c.type);
    Open();
    EXPECT_EQ(plat::ListGetCount(page_, kDeType), 5);
    EXPECT_EQ(plat::ListGetCurSel(page_, kDeType), c.row) << c.type;
    plat::DestroyWindow(page_);
    page_ = nullptr;
  }
  Open();
  ASSERT_TRUE(plat::SelectRow(page_, kDeType, 3));
  EXPECT_EQ(RecordTextAt(1363), "Upper Bass");
}

TEST_F(EditorPage, OpeningWithTheWizardOnRecomputesTheDerivedFields) {
  DriverParameterTexts& p = CurrentDriverRecord->parameters;
  CopyFieldText(p.diameter, "10");
  // Deliberately not the area that belongs to the diameter, so the recomputed value can be told
  // from the one stored: pi x 10^2 / 4 = 78.540.
  CopyFieldText(p.area, "1");
  Open();
  // Nothing in this test turns the wizard on; that is the state ResetTsWizardState leaves in
  // SetUp.
  EXPECT_TRUE(plat::IsDlgButtonChecked(page_, kDeWizard));
  EXPECT_EQ(RecordTextAt(1145), "78.540");  // the diameter's fill wrote the area
  EXPECT_EQ(plat::GetDlgItemText(page_, kDeArea), "78.540");
}

TEST_F(EditorPage, RepairButtonsRefuseTheOtherView) {
  Open();
  // Mode 1 is the impedance view and mode 0 the amplitude view. Each button is pressed in the view
  // it does not belong to, and the message names the view that is selected.
  CurrentDriverRecord->driver_plot_mode = 1;
  ASSERT_TRUE(plat::PressButton(page_, kDeRepairAmplitude));
  CurrentDriverRecord->driver_plot_mode = 0;
  ASSERT_TRUE(plat::PressButton(page_, kDeRepairImpedance));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Impedance Selected", "Amplitude Selected"}));
  for (const auto& box : plat::ShownMessageBoxes()) {
    EXPECT_EQ(box.title, "Kelvanora Message");
    EXPECT_EQ(box.icon, plat::MbIcon::Warning);
  }
}

TEST_F(EditorPage, RepairAmplitudeNeedsAnEfficiencyAbove50) {
  Open();
  CurrentDriverRecord->driver_plot_mode = 0;
  CopyFieldText(CurrentDriverRecord->parameters.efficiency, "50");
  // A dropout at the first point, which a repair would fill. If it is still 0 after the refusal,
  // the curve was not touched.
  CurrentDriverRecord->curves.spl_db[0] = 0.0f;
  // Makes the record as it now stands the one CurrentDriverEdited compares with. Without this the
  // direct writes above would count as edits and hide whether the refused repair wrote anything.
  KeepCurrentDriverAsHeld();
  ASSERT_TRUE(plat::PressButton(page_, kDeRepairAmplitude));
  EXPECT_EQ(Shown(), std::vector<std::string>{"Efficiency Error"});
  EXPECT_EQ(CurrentDriverRecord->curves.spl_db[0], 0.0f);
  EXPECT_FALSE(CurrentDriverEdited()) << "a refused repair wrote nothing";

  plat::ClearMessageBoxRecord();
  CopyFieldText(CurrentDriverRecord->parameters.efficiency, "88.0");
  ASSERT_TRUE(plat::PressButton(page_, kDeRepairAmplitude));
  EXPECT_TRUE(Shown().empty());
  // The first point has no neighbour before it, so it takes the value of the one after it.
  EXPECT_EQ(CurrentDriverRecord->curves.spl_db[0], CurrentDriverRecord->curves.spl_db[1]);
  EXPECT_EQ(CurrentDriverRecord->spl_complex_valid, 1);
  EXPECT_TRUE(CurrentDriverEdited()) << "a repaired curve is an edit of the driver";
}

TEST_F(EditorPage, RepairImpedanceFillsTheDropoutsAndStoresTheComplexImpedance) {
  Open();
  CurrentDriverRecord->driver_plot_mode = 1;
  DriverRecordCurves& c = CurrentDriverRecord->curves;
  for (int32_t i = 0; i < 750; ++i) {
    c.impedance[i] = 8.0f;
    c.impedance_phase[i] = 30.0f;
  }
  // Three kinds of dropout in one curve: at the very start, between two different values, and in
  // the phase alone. The flag is cleared too, so finding it set later is the repair's doing.
  c.impedance[0] = 0.0f;    // leading dropout
  c.impedance[400] = 0.0f;  // a gap between 8 and 10 ohm
  c.impedance[401] = 10.0f;
  c.impedance_phase[200] = 0.0f;  // a phase dropout inside 30 degrees
  CurrentDriverRecord->impedance_complex_valid = 0;
  KeepCurrentDriverAsHeld();
  ASSERT_TRUE(plat::PressButton(page_, kDeRepairImpedance));
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(CurrentDriverEdited()) << "a repaired curve is an edit of the driver";
  EXPECT_EQ(c.impedance[0], 8.0f);
  // Halfway between its neighbours, 8 ohm at point 399 and 10 ohm at point 401: (8 + 10) / 2 = 9.
  EXPECT_FLOAT_EQ(c.impedance[400], 9.0f);
  EXPECT_EQ(c.impedance_phase[200], 30.0f);
  EXPECT_EQ(CurrentDriverRecord->impedance_complex_valid, 1);
  // 8 x cos(30 degrees) = 6.928, taken at a point that was never a dropout: the complex curve is
  // stored for intact points too.
  EXPECT_NEAR(c.impedance_real[5], 8.0 * std::cos(30.0 / 57.2958), 1e-4);
}

TEST_F(EditorPage, RightButtonOpensTheFloatingMenuWhoseCopyScreenCopiesTheFrame) {
  Open();
  // Stands in for the system clipboard and reports success, which is what brings up "Screen
  // Copied".
  SetClipboardWriterForTest([](const plat::Image&) { return true; });
  // Queued before the click, as the floating menu takes its choice while the message is being
  // handled.
  plat::QueuePopupMenuChoice(9999);  // "Copy Screen"
  plat::SendMessage(page_, plat::Msg::RButtonDown, 0, plat::MakeLParam(30, 20));
  plat::PumpMessages();
  EXPECT_EQ(Shown(), std::vector<std::string>{"Screen Copied"});
  // The measurement pages' commands do nothing here.
  plat::ClearMessageBoxRecord();
  plat::QueuePopupMenuChoice(10000);
  plat::SendMessage(page_, plat::Msg::RButtonDown, 0, plat::MakeLParam(30, 20));
  plat::PumpMessages();
  EXPECT_TRUE(Shown().empty());
  // The writer is global and outlives the fixture, so it is put back for the tests that follow.
  SetClipboardWriterForTest(nullptr);
}

TEST_F(EditorPage, SelectedAreaCopyOfThePage) {
  Open();
  // Static so that the writer, a lambda without captures, can reach them. They keep their values
  // if the test is repeated in one process, hence the count set to 0 below.
  static int32_t copies = 0;
  static plat::Image copied;
  copies = 0;
  SetClipboardWriterForTest([](const plat::Image& image) {
    ++copies;
    copied = image;
    return true;
  });
  // Arms a single copy. The first press after this only takes the mouse, and the drag begins with
  // the second, so the press at (10, 10) is no corner of the area.
  SelectedAreaArmed = 1;
  const auto mouse = [&](plat::Message m, int32_t x, int32_t y) {
    plat::SendMessage(page_, m, plat::kMouseLeft, plat::MakeLParam(x, y));
  };
  mouse(plat::Msg::LButtonDown, 10, 10);  // takes the mouse
  mouse(plat::Msg::LButtonDown, 40, 30);  // starts the drag
  mouse(plat::Msg::MouseMove, 20, 80);
  mouse(plat::Msg::LButtonUp, 20, 80);
  EXPECT_EQ(copies, 1);
  // The drag runs from (40, 30) to (20, 80), leftwards and down. The size is the distance
  // whichever way the mouse went: 40 - 20 = 20 wide and 80 - 30 = 50 high.
  EXPECT_EQ(copied.Width(), 20);
  EXPECT_EQ(copied.Height(), 50);
  // One finished copy disarms the selection, so the next one has to be armed again.
  EXPECT_EQ(SelectedAreaArmed, 0);
  EXPECT_TRUE(Shown().empty());
  // Not armed: the left button does nothing.
  mouse(plat::Msg::LButtonDown, 10, 10);
  mouse(plat::Msg::LButtonUp, 10, 10);
  EXPECT_EQ(copies, 1);
  SetClipboardWriterForTest(nullptr);
}

TEST_F(EditorPage, DiffractionButtonsSayThereIsNoDiffractionCurve) {
  Open();
  // The buttons answer only while the plot window is open. The start leaves it open, and this
  // makes a missing window fail here and not as a missing message.
  ASSERT_NE(WindowHandle(kWinDriverEditor), nullptr);
  const float before = CurrentDriverRecord->curves.spl_db[100];
  ASSERT_TRUE(plat::PressButton(page_, kDeMinusDiffract));
  ASSERT_TRUE(plat::PressButton(page_, kDePlusDiffract));
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 2u);
  // rfind with position 0 tests for a prefix, so whatever follows these words in the message is
  // left open.
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text.rfind("No Diffraction Curve Available", 0), 0u);
  EXPECT_EQ(CurrentDriverRecord->curves.spl_db[100], before);

  // Without the plot window the buttons do nothing at all.
  CloseChildIfOpen(kWinDriverEditor);
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(page_, kDeMinusDiffract));
  EXPECT_TRUE(Shown().empty());
}

TEST_F(EditorPage, NewClearsTheDriverAndRefillsTheFields) {
  TsWizardEnabled = 0;
  Open();
  plat::SetDlgItemText(page_, kDeRe, "3.3");
  plat::SetDlgItemText(page_, kDeModel, "Mine");
  CurrentDriverRecord->curves.spl_db[10] = 42.0f;
  ASSERT_TRUE(plat::PressButton(page_, kDeNew));
  // The default is read from the record, not written out here, so the test holds for any default
  // Re other than 3.3 and still proves that the field shows what was stored.
  const std::string re_default = RecordTextAt(1024);
  EXPECT_NE(re_default, "3.3");
  EXPECT_EQ(plat::GetDlgItemText(page_, kDeRe), re_default);
  EXPECT_EQ(plat::GetDlgItemText(page_, kDeModel), RecordTextAt(1383));
  // The new driver's SPL curve stands at 90 dB here, so the 42 written above is gone along with
  // the texts.
  EXPECT_EQ(CurrentDriverRecord->curves.spl_db[10], 90.0f);
}

TEST_F(EditorPage, NewAfterAnOpenedDriverResetsTheFrameTitle) {
  // A driver file opened through the File menu names itself in the frame title.
  const std::string path = folder_ + "/opened.WFR";
  // Saves the start's driver as it is, only to have a valid file to open.
  ASSERT_EQ(SaveDriverFile(FrameWindow, path.c_str()), 1);
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);  // the last-chance question, if asked
  plat::QueueFileAnswer(path);
  plat::SendMessage(FrameWindow, plat::Msg::Command, plat::WParam(cmd::kOpenDriverFile), 0);
  ASSERT_EQ(plat::GetWindowText(FrameWindow), "Kelvanora V31.0 - " + path)
      << ::testing::PrintToString(Shown());

  // The editor page of the "Driver Editor" command: its "New" leaves no file to name.
  plat::ClearMessageBoxRecord();
  plat::SendMessage(FrameWindow, plat::Msg::Command, plat::WParam(cmd::kDriverEditor), 0);
  ASSERT_NE(CurrentTabPage, nullptr);
  ASSERT_EQ(plat::GetClassName(CurrentTabPage), "DriverEditor");
  // Pressed on the page the menu command created, since page_ is null in this test. The opened
  // driver is unedited, so no question comes up and no answer is queued.
  ASSERT_TRUE(plat::PressButton(CurrentTabPage, kDeNew));
  EXPECT_EQ(plat::GetWindowText(FrameWindow), "Kelvanora V31.0");
  // The title is kept twice, in the window and in this global, and "New" has to reset both.
  EXPECT_STREQ(FrameTitle, "Kelvanora V31.0");
  EXPECT_TRUE(Shown().empty());
}

TEST_F(EditorPage, SaveFileWritesTheDriverAndRetitlesTheFrame) {
  TsWizardEnabled = 0;
  Open();
  plat::SetDlgItemText(page_, kDeRe, "5.8");
  plat::SetDlgItemText(page_, kDeModel, "Saved One");
  const std::string path = folder_ + "/saved.WFR";
  plat::QueueFileAnswer(path);
  ASSERT_TRUE(plat::PressButton(page_, kDeSaveFile));
  // The size of a driver file is fixed whatever the fields hold, so a change of the record's
  // layout that alters the length shows up here.
  ASSERT_EQ(std::filesystem::file_size(path), 3555364u);
  // Binary mode keeps the bytes as stored, so the offsets below are the file's own.
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  // The same offsets as in the record: the file begins with the record's bytes, with no header
  // before them. The comparison also needs the NUL that ends the text in its slot.
  EXPECT_STREQ(bytes.data() + 1024, "5.8");
  EXPECT_STREQ(bytes.data() + 1383, "Saved One");
  EXPECT_EQ(plat::GetWindowText(FrameWindow), "Kelvanora V31.0 - " + path);
  EXPECT_EQ(std::string(DriverFileName), path);

  // A cancelled chooser writes nothing and keeps the title.
  plat::QueueFileAnswer(std::nullopt);
  // DriverFileName already holds a path by now, yet the button asks for a name again and does not
  // save over that file unasked.
  ASSERT_TRUE(plat::PressButton(page_, kDeSaveFile));
  EXPECT_EQ(plat::GetWindowText(FrameWindow), "Kelvanora V31.0 - " + path);
}

TEST_F(EditorPage, PrintStartsWithThePrintoutControlOfTheFrame) {
  Open();
  std::string caption;
  // The action runs while the dialog is up, inside the press below. It holds caption by reference,
  // so caption has to outlive that call.
  plat::QueueDialogAction([&](plat::Hwnd dialog) { caption = plat::GetWindowText(dialog); });
  ASSERT_TRUE(plat::PressButton(page_, kDePrint));  // left open: the layer cancels it
  EXPECT_EQ(caption, "Printout Control");
  EXPECT_TRUE(plat::IsWindow(page_));
}

TEST_F(EditorPage, HelpOpensWorkingsOrSaysItIsMissing) {
  Open();
  // The help file is not in the base directory yet, so the page reports it and opens no document.
  ASSERT_TRUE(plat::PressButton(page_, kDeHelp));
  EXPECT_EQ(Shown(), std::vector<std::string>{"Unable to Locate WORKINGS.CHM File"});
  EXPECT_TRUE(plat::OpenedDocuments().empty());

  plat::ClearMessageBoxRecord();
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the button is pressed. The name is appended directly because BaseDirectory ends in its
  // separator.
  std::ofstream(std::string(BaseDirectory) + "WORKINGS.CHM") << "help";
  ASSERT_TRUE(plat::PressButton(page_, kDeHelp));
  EXPECT_TRUE(Shown().empty());
  ASSERT_EQ(plat::OpenedDocuments().size(), 1u);
  EXPECT_EQ(plat::OpenedDocuments()[0], std::string(BaseDirectory) + "WORKINGS.CHM");
}

TEST_F(EditorPage, DriverEditorCommandOpensTheContainerAndPlotAndClosesTheOthers) {
  // The start has already opened the container and the plot. Both are closed first, so finding
  // them afterwards is the command's doing; the transfer function window is opened to give it
  // something to close.
  plat::DestroyWindow(WindowHandle(kWinTabEditorControl));
  CloseChildIfOpen(kWinDriverEditor);
  OpenChildIfAbsent(kWinTransferFunction);
  ASSERT_EQ(WindowHandle(kWinTabEditorControl), nullptr);
  ASSERT_NE(WindowHandle(kWinTransferFunction), nullptr);

  DriverEditorCommand(FrameWindow);
  EXPECT_NE(WindowHandle(kWinTabEditorControl), nullptr);
  EXPECT_NE(WindowHandle(kWinDriverEditor), nullptr);
  EXPECT_EQ(WindowHandle(kWinTransferFunction), nullptr);
  // The command also brings up the editor's page inside the container and records it here, which
  // is how the other menu-driven tests find the page.
  ASSERT_NE(CurrentTabPage, nullptr);
  EXPECT_EQ(plat::GetClassName(CurrentTabPage), "DriverEditor");
}

}  // namespace
}  // namespace kv
