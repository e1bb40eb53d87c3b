// The enclosure screen's "Enclosure" and "Transfer Functions" pages in the started program,
// driven as a designer does: "Enclosure Design " from the menu, the boxes typed and chosen on
// the pages, "Plot", and the curves on the curve page at the pixels the plot geometry
// predicts; the data-error and time-domain messages; "Clear" and the next curves; a family
// sweep of the rear Q through the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "enclosure/screens/enclosure_curve_pages.h"
#include "enclosure/screens/enclosure_design_common.h"
#include "enclosure/screens/enclosure_sketches.h"
#include "enclosure/screens/tests/enclosure_test_support.h"
#include "enclosure/solver/dipole_polar_runs.h"
#include "enclosure/solver/enclosure_dispatcher.h"
#include "enclosure/solver/enclosure_time_response.h"
#include "enclosure/solver/horn_family.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "resources/dialog_enclosure_calculators.h"
#include "resources/dialog_enclosure_design.h"
#include "resources/dialog_vertical_resolution.h"
#include "shell/child_creators.h"
#include "shell/child_window_rules.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv::testing {
namespace {

constexpr const char* kDataError =
    "Detected Data Error\nPlease Check DRIVER, ENCLOSURE, PORT, T-LINE, HORN, TL/VENTED, Pin, "
    "Rg\nAnd Impedance Model Parameters For Completness And Accuracy";

std::string RecordText(int32_t field) {
  return std::string(FieldText(DriverField(*CurrentDriverRecord, field), kDriverTextBytes));
}

class EnclosurePagesTest : public StartedProgram, protected testing::EnclosurePageInput {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    frame_ = Start();
    ASSERT_NE(frame_, nullptr);
    plat::ClearMessageBoxRecord();
    Preferences.integerSettings[kCycleColour] = 0;
    ResetBoxCurveSelections();
    ResetEnclosureDesignState();
    ForgetEnclosureTypeTransfers();
    DriverRecord& r = *CurrentDriverRecord;
    // At program start only the sealed box and its system SPL are chosen.
    const int32_t* start = r.enclosure_plot_selection;
    for (int32_t w = 0; w < kSelectionWords; ++w)
      EXPECT_EQ(start[w], w == kSelectionTypeFlags + kTypeSealed ||
                                  w == kSelectionCurveSwitches + kSwitchSystemSpl
                              ? 1
                              : 0)
          << w;
    SetDefaultScaleTexts(r);
    WriteVentedDesign(r, VentedDesign{});
    int32_t* selection = r.enclosure_plot_selection;
    std::memset(selection, 0, sizeof(int32_t) * kSelectionWords);
    selection[kSelectionTypeFlags + kTypeSealed] = 1;  // as at program start
    selection[kSelectionCurveSwitches + kSwitchSystemSpl] = 1;
    ASSERT_TRUE(plat::ChooseMenuItem(frame_, cmd::kEnclosureDesign));
    plat::PumpMessages();
    curves_ = WindowHandle(kWinEnclosureDesign);
    ASSERT_NE(curves_, nullptr);
    ASSERT_NE(WindowHandle(kWinTabEnclosureControl), nullptr);
    const ClientSize& c = TabPlotArea[kWinEnclosureDesign];
    geo_ = {c.width, c.height};
  }

  static plat::Colour PenOf(const float* s) {
    return plat::Rgb(uint32_t(s[751]), uint32_t(s[752]), uint32_t(s[753]));
  }
  double SplRow(double v) const { return 20 + 7 * geo_.d() + (90 - v) * geo_.d() / 5; }

  plat::Hwnd frame_ = nullptr, curves_ = nullptr;
  HandGeometry geo_{0, 0};
};

// The design page: typed box texts stored as typed, the read-outs in imperial units by the
// factors worked here by hand, and "New" writing its texts while the types and options stay.
TEST_F(EnclosurePagesTest, DesignPageFieldsAndImperialReadouts) {
  const plat::Hwnd page = Page(0);
  ASSERT_EQ(plat::GetClassName(page), "TAB_Enclosure_Design");
  Press(page, 1032);  // Vented: its fields become editable
  Press(page, 1039);  // Passive Radiator
  Press(page, 1950);  // T- Line
  Press(page, 1991);  // H-Dipole
  const struct {
    int32_t id, field, readout;
    const char* typed;
    const char* stored;
    const char* shown;
  } rows[] = {
      // 56.6 l x 0.0353147 = 1.99881 ft^3
      {1013, kFieldRearVb, 3050, "56.6", "56.6", "2.00 ft^3"},
      // The longest text a field keeps: 99999.9999 l = 3531.47 ft^3
      {1013, kFieldRearVb, 3050, "99999.9999", "99999.9999", "3531.47 ft^3"},
      // 30 l = 1.05944 ft^3
      {1020, kFieldRadiatorVap, 3052, "30", "30", "1.06 ft^3"},
      // 20 cm = 7.87402 in
      {1023, kFieldRadiatorDiameter, 3053, "20", "20", "7.87 in"},
      // 75 mm = 2.95276 in
      {1024, kFieldPortDiameter, 3054, "75", "75", "2.95 in"},
      // 2.5 m = 98.4252 in
      {1025, kFieldLineLength, 3055, "2.5", "2.5", "98.4 in"},
      // 0.45 m = 17.7165 in
      {1992, 27688, 3056, "0.45", "0.45", "17.7 in"},
      {1993, 27699, 3057, "0.3", "0.3", "11.8 in"},
  };
  for (const auto& row : rows) {
    Type(page, row.id, row.typed);
    EXPECT_EQ(RecordText(row.field), row.stored) << row.typed;
    EXPECT_EQ(plat::GetDlgItemText(page, row.readout), row.shown) << row.typed;
  }
  Type(page, kEncRadiatorCount, "3");
  EXPECT_EQ(DriverInt(*CurrentDriverRecord, kFieldRadiatorCount), 3);

  // The lists store the row clicked; "Isobaric" and "Standard" behave as a radio pair.
  ASSERT_TRUE(plat::SelectRow(page, kEncConfiguration, 2));
  EXPECT_EQ(DriverInt(*CurrentDriverRecord, kFieldConfiguration), 2);
  Press(page, kEncIsobaric);
  EXPECT_EQ(DriverInt(*CurrentDriverRecord, kFieldIsobaric), 1);
  EXPECT_FALSE(plat::IsDlgButtonChecked(page, kEncStandard));
  Press(page, kEncPortResonances);
  EXPECT_EQ(DriverInt(*CurrentDriverRecord, 27484), 1);

  Press(page, kEncNew);
  EXPECT_EQ(RecordText(kFieldRearVb), "0.0");
  EXPECT_EQ(RecordText(kFieldRearQb), "10.0");
  EXPECT_EQ(RecordText(kFieldPortQp), "30.0");
  EXPECT_EQ(RecordText(kFieldPortDiameter), "100.0");
  EXPECT_EQ(RecordText(28080), "20.0");
  EXPECT_EQ(RecordText(27688), "0.00");
  EXPECT_EQ(plat::GetDlgItemText(page, 1024), "100.0");
  EXPECT_EQ(plat::GetDlgItemText(page, 3054), "3.94 in");
  EXPECT_EQ(DriverInt(*CurrentDriverRecord, kFieldRadiatorCount), 1);
  EXPECT_EQ(DriverInt(*CurrentDriverRecord, kFieldConfiguration), 0);
  EXPECT_EQ(plat::ListGetCurSel(page, kEncConfiguration), 0);
  EXPECT_EQ(DriverInt(*CurrentDriverRecord, kFieldIsobaric), 1);
  EXPECT_EQ(DriverInt(*CurrentDriverRecord, 27484), 1);
  EXPECT_EQ(CurrentDriverRecord->enclosure_plot_selection[kTypeVented], 1);

  // The page is re-created from the record when its tab is chosen again.
  Page(1);
  const plat::Hwnd again = Page(0);
  EXPECT_TRUE(plat::IsDlgButtonChecked(again, kEncIsobaric));
  EXPECT_TRUE(plat::IsDlgButtonChecked(again, 1032));
  EXPECT_EQ(plat::GetDlgItemText(again, 1015), "10.0");
}

// The fields each enclosure type enables, alone, as the type switches leave them.
TEST_F(EnclosurePagesTest, EnableTablePerType) {
  const int32_t governed[] = {1013, 1014, 1015, 1016, 1017, 1018, 7060, 1020, 1021, 1022, 1023,
                              1024, 1025, 1026, 1027, 1028, 1029, 1040, 1981, 1992, 1993};
  const struct {
    int32_t switchId;
    std::vector<int32_t> enabled;
  } cases[] = {
      {1031, {1013, 1015}},
      {1032, {1013, 1014, 1015, 1022, 1024, 7060}},
      {1033, {1013, 1015, 1016, 1017, 1018, 1022, 1024}},
      {1034, {1013, 1014, 1015, 1016, 1017, 1018, 1022, 1024}},
      {1036, {1013, 1014, 1015, 1016, 1017, 1018, 1022, 1024}},
      {1037, {1013, 1015, 1016, 1017, 1018, 1022, 1024}},
      {1038, {1013, 1014, 1015, 1016, 1017, 1018, 1022, 1024}},
      {1039, {1013, 1015, 1020, 1021, 1022, 1023, 7060}},
      {1950, {1025, 1026, 1027}},
      {1970, {1013, 1015, 1025, 1026, 1028, 1029, 1040, 1981}},
      {1920, {1016, 1017, 1018, 1022, 1024, 1025, 1026, 1027}},
      {1990, {1025, 1026, 1992}},
      {1991, {1025, 1026, 1992, 1993}},
      {0, {}},  // nothing selected: every field disabled
  };
  const plat::Hwnd page = Page(0);
  Press(page, 1031);  // Sealed off: nothing selected
  for (const auto& c : cases) {
    if (c.switchId != 0) Press(page, c.switchId);
    for (int32_t id : governed) {
      const bool want = std::find(c.enabled.begin(), c.enabled.end(), id) != c.enabled.end();
      EXPECT_EQ(plat::IsWindowEnabled(plat::GetDlgItem(page, id)), want)
          << "switch " << c.switchId << " control " << id;
    }
    for (int32_t id : {int32_t(kEncConfiguration), int32_t(kEncStandard), int32_t(kEncFemBox)})
      EXPECT_TRUE(plat::IsWindowEnabled(plat::GetDlgItem(page, id)));
    if (c.switchId != 0) Press(page, c.switchId);
  }
  // The union of two types.
  Press(page, 1031);
  Press(page, 1950);
  for (int32_t id : {1013, 1015, 1025, 1026, 1027})
    EXPECT_TRUE(plat::IsWindowEnabled(plat::GetDlgItem(page, id))) << id;
  EXPECT_FALSE(plat::IsWindowEnabled(plat::GetDlgItem(page, 1014)));
}

// Command 203, the "Transfer Functions" page: Vented and "System SPL" ticked, "Plot": the
// vented curve in slot 0 of the SPL kind with its legend, on the curve page at the rows the
// level scale gives; a refused box shows the general message exactly.
TEST_F(EnclosurePagesTest, PlotVentedFromThePlottingPage) {
  const plat::Hwnd page = Page(1);
  ASSERT_EQ(plat::GetClassName(page), "TAB_Enclosure_Plotting");
  EXPECT_TRUE(plat::IsDlgButtonChecked(page, 1501));
  EXPECT_TRUE(plat::IsDlgButtonChecked(page, 1031));
  Press(page, 1031);  // Sealed off
  Press(page, 1032);  // Vented on
  EXPECT_EQ(CurrentDriverRecord->enclosure_plot_selection[kTypeVented], 1);
  Press(page, 1505);  // Impedance on, and off again
  Press(page, 1505);
  EXPECT_EQ(CurrentDriverRecord->enclosure_plot_selection[kSelectionCurveSwitches +
                                                          kSwitchImpedance],
            0);
  Press(page, kEncPlot);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  const float* slot = EnclosureSlot(kKindSystemSpl, 0);
  ASSERT_EQ(slot[kSlotVisibleWord], 1.0f);
  EXPECT_EQ(slot[kSlotTagWord], 2.0f);  // the vented box
  EXPECT_NE(std::string(EnclosureSlotLegend(kKindSystemSpl, 0)), "");
  EXPECT_EQ(EnclosureSlot(kKindSystemSpl, 1)[kSlotVisibleWord], 0.0f);
  EXPECT_EQ(EnclosureSlot(kKindZin, 0)[kSlotVisibleWord], 0.0f);
  // "Child_1" repainted by the run itself: the curve on the rows the level scale gives.
  const plat::Image image = plat::CaptureClientArea(TabHostPage[kWinEnclosureDesign]);
  for (int32_t i = 250; i < 700; i += 75)
    EXPECT_EQ(image.Pixel(geo_.X(i), geo_.Y(SplRow(slot[i]))), PenOf(slot)) << i;

  // A box volume of 0 is refused by the vented family: its message, then the general one.
  SetDriverText(*CurrentDriverRecord, kFieldRearVb, "0");
  Press(page, kEncPlot);
  ASSERT_FALSE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(plat::ShownMessageBoxes().back().text, kDataError);
  EXPECT_EQ(plat::ShownMessageBoxes().back().icon, plat::MbIcon::Warning);
  EXPECT_EQ(plat::ShownMessageBoxes().back().title, "Kelvanora Message");

  // A driver value not given (0) that the members refuse without a word is named: the
  // resonance frequency, the voice coil's inductance.
  SetDriverText(*CurrentDriverRecord, kFieldRearVb, "70.0");
  const struct {
    int32_t field;
    const char* name;
  } missing[] = {{kFieldFs, "Free Air Resonance"}, {kFieldLe, "VC Inductance"}};
  const std::string general = kDataError;
  for (const auto& m : missing) {
    const std::string kept = RecordText(m.field);
    SetDriverText(*CurrentDriverRecord, m.field, "0");
    plat::ClearMessageBoxRecord();
    Press(page, kEncPlot);
    ASSERT_FALSE(plat::ShownMessageBoxes().empty());
    EXPECT_EQ(plat::ShownMessageBoxes().back().text,
              "Detected Data Error\nNot Given (0): " + std::string(m.name) +
                  general.substr(general.find('\n')));
    SetDriverText(*CurrentDriverRecord, m.field, kept.c_str());
  }
}

// "Plot" on the design page with an empty "Rear Box Qb": nothing drawn, and the general
// message says why.
TEST_F(EnclosurePagesTest, PlotOnTheDesignPageSaysSoOnADataError) {
  const plat::Hwnd page = Page(0);
  ASSERT_EQ(plat::GetClassName(page), "TAB_Enclosure_Design");
  SetDriverText(*CurrentDriverRecord, kFieldRearQb, "");
  Press(page, kEncPlot);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes().back().text, kDataError);
  EXPECT_EQ(EnclosureSlot(kKindSystemSpl, 0)[kSlotVisibleWord], 0.0f);
}

// "Plot" with nothing ticked, on either page: it says what is missing and draws nothing.
TEST_F(EnclosurePagesTest, PlotWithNothingTickedSaysWhatIsMissing) {
  int32_t* selection = CurrentDriverRecord->enclosure_plot_selection;
  const struct {
    const char* name;
    int32_t page;
    int32_t clearedWord;
  } rows[] = {{"design page, no curve", 0, kSelectionCurveSwitches + kSwitchSystemSpl},
              {"plotting page, no type", 1, kSelectionTypeFlags + kTypeSealed}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    selection[kSelectionTypeFlags + kTypeSealed] = 1;
    selection[kSelectionCurveSwitches + kSwitchSystemSpl] = 1;
    selection[row.clearedWord] = 0;
    plat::ClearMessageBoxRecord();
    Press(Page(row.page), kEncPlot);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
              "Nothing To Plot:\nTick An Enclosure Type And A Curve On The \"Transfer "
              "Functions\" Page");
    EXPECT_EQ(EnclosureSlot(kKindSystemSpl, 0)[kSlotVisibleWord], 0.0f);
  }
}

// "Clear" on each of the three pages, then six plots of system SPL, impedance phase and driver SPL: each
// kind starts again at slot 0, and the sixth curve lands in slot 0 again.
TEST_F(EnclosurePagesTest, ClearRestartsEveryKindButCompare) {
  int32_t* selection = CurrentDriverRecord->enclosure_plot_selection;
  selection[kSelectionTypeFlags + kTypeSealed] = 0;
  selection[kSelectionTypeFlags + kTypeVented] = 1;
  selection[kSelectionCurveSwitches + kSwitchImpPhase] = 1;
  selection[kSelectionCurveSwitches + kSwitchDriverSpl] = 1;
  const int32_t kinds[] = {kKindSystemSpl, kKindZinPhase, kKindDriverSpl};
  for (int32_t tab : {0, 1, 2}) {
    const plat::Hwnd page = Page(tab);
    for (int32_t k : kinds) EnclosureNextSlot[k] = 3;
    EnclosureNextSlot[kKindCompare] = 2;
    WriteSlot(kKindCompare, 0, [](int32_t) { return 80.0; }, plat::Rgb(1, 2, 3), 1, "kept");
    WriteSlot(kKindDriverSpl, 3, [](int32_t) { return 80.0; }, plat::Rgb(1, 2, 3), 1, "old");
    Press(page, kEncClear);
    for (int32_t k : kinds) EXPECT_EQ(EnclosureNextSlot[k], 0) << "tab " << tab << " kind " << k;
    EXPECT_EQ(EnclosureSlot(kKindDriverSpl, 3)[kSlotVisibleWord], 0.0f);
    EXPECT_EQ(EnclosureSlot(kKindCompare, 0)[kSlotVisibleWord], 1.0f);  // Compare untouched
    EXPECT_STREQ(EnclosureSlotLegend(kKindCompare, 0), "kept");
    // The design and equalizer pages keep legends; the plotting page empties them and
    // restarts the Compare count.
    EXPECT_STREQ(EnclosureSlotLegend(kKindDriverSpl, 3), tab == 1 ? "" : "old");
    EXPECT_EQ(EnclosureNextSlot[kKindCompare], tab == 1 ? 0 : 2);
    EXPECT_EQ(ResponsePlotKind, 1);
  }
  const plat::Hwnd page = Page(1);
  for (int32_t n = 1; n <= 6; ++n) {
    Press(page, kEncPlot);
    for (int32_t k : kinds) EXPECT_EQ(EnclosureNextSlot[k], n % 5) << "plot " << n << " kind " << k;
  }
  for (int32_t k : kinds)
    for (int32_t s = 0; s < 5; ++s) EXPECT_EQ(EnclosureSlot(k, s)[kSlotVisibleWord], 1.0f);
}

// The vented family's response member as the sweep calls it: the rear-Q text it reads.
std::vector<std::string> RearQTexts;
EnclosureMember VentedResponse = nullptr;
int32_t RecordingResponse(int32_t code) {
  RearQTexts.push_back(RecordText(kFieldRearQb));
  return VentedResponse(code);
}

// A family of "Rear Qb" from 0.5 to 1.0 chosen and typed on the page: five SPL curves, the
// member reading the rear-Q text 0.500, 0.625, 0.750, 0.875, 1.000, the text restored.
TEST_F(EnclosurePagesTest, RearQbFamilyThroughThePage) {
  int32_t* selection = CurrentDriverRecord->enclosure_plot_selection;
  selection[kSelectionTypeFlags + kTypeSealed] = 0;
  selection[kSelectionTypeFlags + kTypeVented] = 1;
  SetDriverText(*CurrentDriverRecord, kFieldRearQb, "7.0");
  VentedResponse = EnclosureFamilies[kTypeVented].response;
  EnclosureFamilies[kTypeVented].response = RecordingResponse;
  RearQTexts.clear();

  const plat::Hwnd page = Page(1);
  Press(page, 1509);  // "Rear Qb"
  Press(page, 1509);  // a second click keeps it chosen
  Press(page, 1507);  // "Rear Vb" takes over, then "Rear Qb" again
  EXPECT_FALSE(plat::IsDlgButtonChecked(page, 1509));
  Press(page, 1509);
  EXPECT_TRUE(plat::IsDlgButtonChecked(page, 1509));
  EXPECT_FALSE(plat::IsDlgButtonChecked(page, 1507));
  EXPECT_EQ(selection[kSelectionFamilyFlags + kFamilyRearQb], 1);
  EXPECT_EQ(selection[kSelectionFamilyFlags + kFamilyRearVb], 0);
  Type(page, kEncFamilyStart, "0.5");
  Type(page, kEncFamilyStop, "1.0");
  EXPECT_EQ(FamilyCurveStart, 0.5f);
  EXPECT_EQ(FamilyCurveStop, 1.0f);
  Press(page, kEncPlot);
  EnclosureFamilies[kTypeVented].response = VentedResponse;

  EXPECT_EQ(RearQTexts, (std::vector<std::string>{"0.500", "0.625", "0.750", "0.875", "1.000"}));
  EXPECT_EQ(RecordText(kFieldRearQb), "7.0");
  for (int32_t s = 0; s < 5; ++s) EXPECT_EQ(EnclosureSlot(kKindSystemSpl, s)[kSlotVisibleWord], 1.0f);
  // A lower box Q damps the peak near tuning: the five curves differ.
  EXPECT_NE(EnclosureSlot(kKindSystemSpl, 0)[200], EnclosureSlot(kKindSystemSpl, 4)[200]);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());

  // The start and stop are shown again with "%f" when the page is re-created.
  Page(0);
  const plat::Hwnd again = Page(1);
  EXPECT_EQ(plat::GetDlgItemText(again, kEncFamilyStart), "0.500000");
  EXPECT_TRUE(plat::IsDlgButtonChecked(again, 1509));
}

// The time domain: with the option on and the time window open, a time scale factor outside
// 1..10 refuses "Plot"'s time part and "Pulse" with their own messages; within it, "Plot"
// computes the selected type's time curve.
TEST_F(EnclosurePagesTest, TimeDomainPeriodsChecked) {
  const plat::Hwnd page = Page(1);
  Press(page, kEncTimeDomain);
  EXPECT_EQ(TimeDomainOption, 1);
  // The time window closed: no time response and no message.
  Press(page, kEncPlot);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  CreateEnclosureTimeDomainWindow();
  plat::PumpMessages();
  ASSERT_NE(WindowHandle(kWinEnclosureTimeDomain), nullptr);
  for (const char* periods : {"0", "11"}) {
    plat::ClearMessageBoxRecord();
    SetDriverText(*CurrentDriverRecord, kFieldTimeScaleFactor, periods);
    EnclosureTimeCurves[kTypeSealed][kSlotVisibleWord] = 0.0f;
    Press(page, kEncPlot);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u) << periods;
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Error, Invalid Number of Periods for FFT");
    EXPECT_EQ(EnclosureTimeCurves[kTypeSealed][kSlotVisibleWord], 0.0f);
    Press(page, kEncPulse);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 2u) << periods;
    EXPECT_EQ(plat::ShownMessageBoxes()[1].text, "Error, Invalid Number of Periods");
    EXPECT_EQ(plat::ShownMessageBoxes()[1].icon, plat::MbIcon::Warning);
  }
  plat::ClearMessageBoxRecord();
  SetDriverText(*CurrentDriverRecord, kFieldTimeScaleFactor, "2");
  Press(page, kEncPlot);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(EnclosureTimeCurves[kTypeSealed][kSlotVisibleWord], 1.0f);
  Press(page, kEncPulse);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(EnclosureTimeCurves[kEnclosureTimeTestBuffer][kSlotVisibleWord], 1.0f);
  // "Scale" runs the scale dialog owned by the frame.
  bool scaled = false;
  plat::QueueDialogAction([&](plat::Hwnd d) {
    scaled = plat::GetWindowText(d) == "Vertical Resolution Control";
  });
  Press(page, kEncScale);
  EXPECT_TRUE(scaled);
  Press(page, kEncTimeClear);
  EXPECT_EQ(EnclosureTimeCurves[kTypeSealed][kSlotVisibleWord], 0.0f);
  EXPECT_EQ(TimeResponsePenCounter, 0);
}

// The type switches' dipole rules and the sketch frame of the page: a dipole switched on marks
// its current polar run visible and opens the dipole polar window, which stays while the other
// dipole is on; the frame shows the last selected type's sketch only.
TEST_F(EnclosurePagesTest, TypeSwitchesDipoleWindowAndSketch) {
  const plat::Hwnd page = Page(0);
  const auto sketch = [&] {
    plat::PumpMessages();
    return plat::CaptureClientArea(page, plat::GetWindowRect(plat::GetDlgItem(page, 1400)));
  };
  // Sealed at (35, 5): the magnet (50, 13)-(57, 28).
  EXPECT_EQ(sketch().Pixel(35 + 18, 5 + 15), kSketchMagnet);
  Press(page, 1032);  // Vented: its tube (50, 33)-(65, 39)
  EXPECT_EQ(sketch().Pixel(35 + 20, 5 + 31), kSketchTube);
  Press(page, 1037);  // BP 4 at (7, 5) hides both: its floor tube (48, 42)-(55, 55)
  plat::Image image = sketch();
  EXPECT_EQ(image.Pixel(7 + 44, 5 + 44), kSketchTube);
  EXPECT_EQ(image.Pixel(7 + 71, 5 + 15), kSketchMagnet);
  Press(page, 1037);  // off again: the vented sketch is back
  EXPECT_EQ(sketch().Pixel(35 + 20, 5 + 31), kSketchTube);

  DipolePolarRunIndex[kDipoleRunIndexU] = 2;
  DipolePolarRunIndex[kDipoleRunIndexH] = 1;
  DipolePolarStore[1][kSlotVisibleWord] = 0.0f;
  DipolePolarStore[7][kSlotVisibleWord] = 0.0f;
  Press(page, 1991);  // H-Dipole: runs 0..4
  EXPECT_EQ(DipolePolarStore[1][kSlotVisibleWord], 1.0f);
  ASSERT_NE(WindowHandle(kWinDipolePolar), nullptr);
  Press(page, 1990);  // U-Dipole: runs 5..9
  EXPECT_EQ(DipolePolarStore[7][kSlotVisibleWord], 1.0f);
  Press(page, 1991);
  EXPECT_NE(WindowHandle(kWinDipolePolar), nullptr);
  Press(page, 1990);
  EXPECT_EQ(WindowHandle(kWinDipolePolar), nullptr);
}

// The floating menu of the design page sends its window commands on to the frame.
TEST_F(EnclosurePagesTest, FloatingMenuOfTheDesignPage) {
  const plat::Hwnd page = Page(0);
  plat::QueuePopupMenuChoice(cmd::kDriverEditor);
  plat::SendMessage(page, plat::Msg::RButtonDown, 0, plat::MakeLParam(300, 300));
  plat::PumpMessages();
  EXPECT_NE(WindowHandle(kWinDriverEditor), nullptr);
}

// The rectangular box calculator's " Example " writes the box volume, tuning, port and
// configuration into the record, "OK" keeps them; the design page shows them when the
// calculator closes, and the focus coming back to the page's volume edit does not put its old
// text back.
TEST_F(EnclosurePagesTest, RectangularBoxValuesOnTheDesignPage) {
  const plat::Hwnd page = Page(0);
  plat::SetFocus(plat::GetDlgItem(page, 1013));
  plat::QueueDialogAction([](plat::Hwnd d) {
    ASSERT_TRUE(plat::PressButton(d, kBoxExample));
    ASSERT_TRUE(plat::PressButton(d, plat::kIdOk));
  });
  ASSERT_TRUE(plat::ChooseMenuItem(frame_, cmd::kRectangularBox));
  plat::PumpMessages();
  EXPECT_EQ(RecordText(kFieldRearVb), "300.0");
  EXPECT_EQ(plat::GetDlgItemText(page, 1013), "300.0");
  EXPECT_EQ(plat::GetDlgItemText(page, 3050), "10.59 ft^3");  // 300 l x 0.0353147
  EXPECT_EQ(plat::GetDlgItemText(page, 1014), "25.0");
  EXPECT_EQ(plat::GetDlgItemText(page, 1024), "120.0");
  EXPECT_EQ(plat::GetDlgItemText(page, 3054), "4.72 in");  // 120 mm x 0.0393701
  EXPECT_EQ(plat::ListGetCurSel(page, kEncConfiguration), 1);
}

// The texts a user can give a field, each typed key by key into the focused edit and left for
// the next one: the message each refusal gives when left ("" where the text is taken).
struct LeftText {
  const char* typed;
  const char* message;
};

class BoxTextEditsTest : public EnclosurePagesTest {
 protected:
  // Types into `id`, then leaves it as a user does: a click into `next` and its text typed again.
  void TypeAndLeave(plat::Hwnd page, int32_t id, const char* typed, int32_t next) {
    plat::ClearMessageBoxRecord();
    Type(page, id, typed);
    ASSERT_TRUE(plat::ShownMessageBoxes().empty()) << "said while typing " << typed;
    Type(page, next, plat::GetDlgItemText(page, next));
  }
  static std::vector<std::string> Messages() {
    return plat::ShownMessageTexts();
  }
  static std::vector<std::string> Said(const char* message) {
    return *message ? std::vector<std::string>{message} : std::vector<std::string>{};
  }
};

// "Rear Box Vb": every text its range (0-100000 litres, at most 10 characters) refuses is said
// when the edit is left, and the text it held before the typing ("56.6") comes back whole, into
// the record and the read-out too, even where the keys passed through texts the range took
// ("7" of "7 7", "99999.9999" of "99999.99999"). The range's ends are taken whole.
TEST_F(BoxTextEditsTest, RearVolumeRefusedWhenLeftPutsBackTheTextBeforeTheTyping) {
  const plat::Hwnd page = Page(0);
  Press(page, 1032);  // Vented
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(page, 1013, "56.6", 1014));
  const LeftText refused[] = {
      {"nan", "Rear Box Vb nan Out Of Range (0.001-100000 litres)"},
      {"inf", "Rear Box Vb inf Out Of Range (0.001-100000 litres)"},
      {"1e300", "Rear Box Vb 1e+300 Out Of Range (0.001-100000 litres)"},
      {"abc", "Rear Box Vb abc Out Of Range (0.001-100000 litres)"},
      {"5x", "Rear Box Vb 5x Out Of Range (0.001-100000 litres)"},
      {"7 7", "Rear Box Vb 7 7 Out Of Range (0.001-100000 litres)"},
      {"12,5", "Rear Box Vb 12,5 Out Of Range (0.001-100000 litres)"},
      {"-1", "Rear Box Vb -1 Out Of Range (0.001-100000 litres)"},
      {"100000.1", "Rear Box Vb 100000.1 Out Of Range (0.001-100000 litres)"},
      {"99999.99999", "Rear Box Vb 99999.99999 Too Long (At Most 10 Characters)"},
  };
  for (const LeftText& row : refused) {
    SCOPED_TRACE(row.typed);
    ASSERT_NO_FATAL_FAILURE(TypeAndLeave(page, 1013, row.typed, 1014));
    EXPECT_EQ(Messages(), Said(row.message));
    EXPECT_EQ(plat::GetDlgItemText(page, 1013), "56.6");
    EXPECT_EQ(RecordText(kFieldRearVb), "56.6");
    EXPECT_EQ(plat::GetDlgItemText(page, 3050), "2.00 ft^3");  // 56.6 x 0.0353147
  }
  const struct {
    const char* typed;
    const char* readout;
  } taken[] = {{"100000", "3531.47 ft^3"}, {" 1e2 ", "3.53 ft^3"}, {"0", "0.00 ft^3"}};
  for (const auto& row : taken) {
    SCOPED_TRACE(row.typed);
    ASSERT_NO_FATAL_FAILURE(TypeAndLeave(page, 1013, row.typed, 1014));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(RecordText(kFieldRearVb), row.typed);
    EXPECT_EQ(plat::GetDlgItemText(page, 3050), row.readout);
  }
}

// Every box quantity the design page takes that is divided by or must be above 0, typed key by
// key into its field under a type that edits it and left: a vanishing number and one just below
// the least its range takes are said, and the record is byte for byte as before the typing.
TEST_F(BoxTextEditsTest, AVanishingBoxQuantityIsRefusedWhenLeftAndStoresNothing) {
  const plat::Hwnd page = Page(0);
  const struct {
    int32_t type;  // the type switch that makes the field editable
    int32_t id;
    int32_t next;  // another field of that type, to leave to
    const char* typed;
    const char* message;
  } rows[] = {
      {1034, 1013, 1015, "1e-320", "Rear Box Vb 1e-320 Out Of Range (0.001-100000 litres)"},
      {1034, 1014, 1015, "0.0009", "Rear Box Fb 0.0009 Out Of Range (0.001-20000 Hz)"},
      {1034, 1015, 1013, "1e-320", "Rear Box Qb 1e-320 Out Of Range (0.001-100000)"},
      {1034, 1016, 1015, "0.0009", "Front Box Vb 0.0009 Out Of Range (0.001-100000 litres)"},
      {1034, 1017, 1015, "1e-320", "Front Box Fb 1e-320 Out Of Range (0.001-20000 Hz)"},
      {1034, 1018, 1015, "0.0009", "Front Box Qb 0.0009 Out Of Range (0.001-100000)"},
      {1034, 1022, 1015, "1e-320", "PR/Port Qp 1e-320 Out Of Range (0.001-100000)"},
      {1034, 1024, 1015, "0.0009", "Port Diameter 0.0009 Out Of Range (0.001-10000 mm)"},
      {1039, 1020, 1013, "1e-320", "Radiator Vap 1e-320 Out Of Range (0.001-100000 litres)"},
      {1039, 1021, 1013, "0.0009", "Radiator Fp 0.0009 Out Of Range (0.001-20000 Hz)"},
      {1039, 1023, 1013, "1e-320", "PR Diameter 1e-320 Out Of Range (0.001-1000 cm)"},
      {1970, 1025, 1013, "0.0009", "TL/H Length 0.0009 Out Of Range (0.001-100 m)"},
      {1970, 1029, 1013, "1e-320", "Horn St/Sd 1e-320 Out Of Range (0.001-1000)"},
      {1970, 1040, 1013, "0.0009", "Hyperb.3dB 0.0009 Out Of Range (0.001-20000 Hz)"},
      {1920, 1027, 1016, "1e-320", "TL Taper 1e-320 Out Of Range (0.001-1000)"},
      {1991, 1992, 1025, "0.0009", "Dipole W 0.0009 Out Of Range (0.001-100 m)"},
      {1991, 1993, 1025, "1e-320", "Dipole L 1e-320 Out Of Range (0.001-100 m)"},
  };
  int32_t type = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    if (row.type != type) {
      if (type != 0) Press(page, type);  // the last type off
      Press(page, type = row.type);
    }
    ASSERT_TRUE(plat::IsWindowEnabled(plat::GetDlgItem(page, row.id)));
    const std::string kept = plat::GetDlgItemText(page, row.id);
    const DriverRecord before = *CurrentDriverRecord;
    ASSERT_NO_FATAL_FAILURE(TypeAndLeave(page, row.id, row.typed, row.next));
    EXPECT_EQ(Messages(), Said(row.message));
    EXPECT_EQ(plat::GetDlgItemText(page, row.id), kept);
    EXPECT_EQ(std::memcmp(&before, CurrentDriverRecord, sizeof before), 0);
  }
}

// The horn's stuffing and flare constant, typed key by key into their fields and left, through
// the texts near 0: 0 (not given), a trace of 1e-6 (a lossless line, a horn that is a tube) and a
// plain value are stored as typed and nothing else changes; a vanishing number (1e-320 below a
// double's full precision, 1e-300) and one just below the trace are said naming the least, and
// the record is byte for byte as before the typing.
TEST_F(BoxTextEditsTest, StuffingAndFlareTakeZeroOrATraceAndRefuseAVanishingNumber) {
  const plat::Hwnd page = Page(0);
  Press(page, 1970);  // Horn: both fields editable
  const struct {
    int32_t id;
    int32_t offset;
    const char* name;
    const char* range;
  } fields[] = {{1026, 27637, "TL/H Stuffing", "(1e-06-1000 kg/m^3)"},
                {1028, 27659, "Flare Const", "(1e-06-1000 1/m)"}};
  const struct {
    const char* typed;
    const char* shown;  // as the refusal names it; null where the text is taken
  } texts[] = {{"0", nullptr},         {"1e-320", "1e-320"}, {"1e-300", "1e-300"},
               {"9e-07", "9e-07"},     {"0.0000009", "9e-07"}, {"1e-06", nullptr},
               {"0.000001", nullptr},  {"2.5", nullptr}};
  for (const auto& f : fields) {
    for (const auto& t : texts) {
      SCOPED_TRACE(std::string(f.name) + " " + t.typed);
      ASSERT_TRUE(plat::IsWindowEnabled(plat::GetDlgItem(page, f.id)));
      const std::string kept = plat::GetDlgItemText(page, f.id);
      DriverRecord expected = *CurrentDriverRecord;
      if (t.shown == nullptr) SetDriverText(expected, f.offset, t.typed);
      ASSERT_NO_FATAL_FAILURE(TypeAndLeave(page, f.id, t.typed, 1013));
      if (t.shown != nullptr) {
        EXPECT_EQ(Messages(), Said((std::string(f.name) + " " + t.shown + " Out Of Range " +
                                    f.range).c_str()));
        EXPECT_EQ(plat::GetDlgItemText(page, f.id), kept);
      } else {
        EXPECT_EQ(Messages(), Said(""));
        EXPECT_EQ(plat::GetDlgItemText(page, f.id), t.typed);
      }
      EXPECT_EQ(std::memcmp(&expected, CurrentDriverRecord, sizeof expected), 0);
    }
  }
}

// "Number of Radiators": a whole count of 1 to 100; any other text is said when left and the
// count before the typing comes back into the edit and the record.
TEST_F(BoxTextEditsTest, RadiatorCountIsAWholeCountInItsRange) {
  const plat::Hwnd page = Page(0);
  Press(page, 1039);  // Passive Radiator
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(page, kEncRadiatorCount, "3", 1020));
  EXPECT_TRUE(Messages().empty());
  const LeftText refused[] = {
      {"0", "Number of Radiators 0 Out Of Range (1-100)"},
      {"101", "Number of Radiators 101 Out Of Range (1-100)"},
      {"2.5", "Number of Radiators 2.5 Out Of Range (1-100)"},
      {"ab", "Number of Radiators ab Out Of Range (1-100)"},
      {"4x", "Number of Radiators 4x Out Of Range (1-100)"},
      {"1e300", "Number of Radiators 1e+300 Out Of Range (1-100)"},
      {"", "Number of Radiators  Out Of Range (1-100)"},
  };
  for (const LeftText& row : refused) {
    SCOPED_TRACE(row.typed);
    ASSERT_NO_FATAL_FAILURE(TypeAndLeave(page, kEncRadiatorCount, row.typed, 1020));
    EXPECT_EQ(Messages(), Said(row.message));
    EXPECT_EQ(plat::GetDlgItemText(page, kEncRadiatorCount), "3");
    EXPECT_EQ(DriverInt(*CurrentDriverRecord, kFieldRadiatorCount), 3);
  }
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(page, kEncRadiatorCount, "100", 1020));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(DriverInt(*CurrentDriverRecord, kFieldRadiatorCount), 100);
}

// A text no edit took (a driver file's) is refused by "Plot" on either page before anything
// runs, naming the field, when a selected type reads it; a type not selected does not stop the
// plot. The curve store is left as it was.
TEST_F(BoxTextEditsTest, PlotRefusesARefusedTextOfASelectedTypeBeforeRunning) {
  const plat::Hwnd design = Page(0);
  Press(design, 1032);                                          // Vented, beside Sealed
  SetDriverText(*CurrentDriverRecord, kFieldHornFlare, "nan");  // the horn is not selected
  float* first = EnclosureSlot(kKindSystemSpl, 0);
  const struct {
    int32_t field;
    const char* text;
    const char* message;
  } rows[] = {
      {kFieldRearFb, "1e300", "Rear Box Fb 1e+300 Out Of Range (0.001-20000 Hz)"},
      {kFieldPortQp, "5x", "PR/Port Qp 5x Out Of Range (0.001-100000)"},
      {kFieldPortDiameter, "-100", "Port Diameter -100 Out Of Range (0.001-10000 mm)"},
      {kFieldRearQb, "inf", "Rear Box Qb inf Out Of Range (0.001-100000)"},
  };
  for (int32_t tab : {0, 1}) {
    const plat::Hwnd page = Page(tab);
    for (const auto& row : rows) {
      SCOPED_TRACE(row.text);
      const std::string kept = RecordText(row.field);
      SetDriverText(*CurrentDriverRecord, row.field, row.text);
      first[kSlotVisibleWord] = 0.0f;
      plat::ClearMessageBoxRecord();
      Press(page, kEncPlot);
      EXPECT_EQ(Messages(), std::vector<std::string>{row.message}) << tab;
      EXPECT_EQ(first[kSlotVisibleWord], 0.0f) << "nothing plotted";
      SetDriverText(*CurrentDriverRecord, row.field, kept.c_str());
    }
  }
  plat::ClearMessageBoxRecord();
  Press(Page(0), kEncPlot);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(first[kSlotVisibleWord], 1.0f);
}

// "Start", "Stop" and "Time/Polar Freq" on the "Transfer Functions" page: a refused text is
// said when left and the text before the typing comes back with its value; "Pulse" refuses a
// stimulus frequency its range refuses, read from the record, without a curve.
TEST_F(BoxTextEditsTest, PlottingPageValuesRefusedWhenLeft) {
  const plat::Hwnd page = Page(1);
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(page, kEncFamilyStart, "0.5", kEncFamilyStop));
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(page, kEncFamilyStop, "2", kEncFamilyStart));
  const char* kBad[] = {"nan", "inf", "1e300", "abc", "5x", "7 7", "-1", "100001", ""};
  for (const char* typed : kBad) {
    SCOPED_TRACE(typed);
    for (const auto& [id, name, next, kept, value] :
         {std::tuple{kEncFamilyStart, "Start", kEncFamilyStop, "0.5", 0.5f},
          std::tuple{kEncFamilyStop, "Stop", kEncFamilyStart, "2", 2.0f}}) {
      ASSERT_NO_FATAL_FAILURE(TypeAndLeave(page, id, typed, next));
      char shown[64];
      std::snprintf(shown, sizeof shown, "%s %s Out Of Range (0-100000)", name,
                    std::string(typed) == "1e300" ? "1e+300" : typed);
      EXPECT_EQ(Messages(), std::vector<std::string>{shown});
      EXPECT_EQ(plat::GetDlgItemText(page, id), kept);
      EXPECT_EQ(id == kEncFamilyStart ? FamilyCurveStart : FamilyCurveStop, value);
    }
  }
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(page, kEncTimePolarFrequency, "100", kEncFamilyStart));
  for (const char* typed : {"0", "20001", "nan", "1e300", "5x", "7 7"}) {
    SCOPED_TRACE(typed);
    ASSERT_NO_FATAL_FAILURE(TypeAndLeave(page, kEncTimePolarFrequency, typed, kEncFamilyStart));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind(std::string("Time/Polar Freq "), 0), 0u) << Messages()[0];
    EXPECT_NE(Messages()[0].find(" Out Of Range (1-20000 Hz)"), std::string::npos);
    EXPECT_EQ(plat::GetDlgItemText(page, kEncTimePolarFrequency), "100");
    EXPECT_EQ(RecordText(kFieldTimePolarFrequency), "100");
  }

  Press(page, kEncTimeDomain);
  CreateEnclosureTimeDomainWindow();
  plat::PumpMessages();
  SetDriverText(*CurrentDriverRecord, kFieldTimePolarFrequency, "nan");
  EnclosureTimeCurves[kEnclosureTimeTestBuffer][kSlotVisibleWord] = 0.0f;
  plat::ClearMessageBoxRecord();
  Press(page, kEncPulse);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Time/Polar Freq nan Out Of Range (1-20000 Hz)"});
  EXPECT_EQ(EnclosureTimeCurves[kEnclosureTimeTestBuffer][kSlotVisibleWord], 0.0f);
}

// "Scale" on the design page, Pin typed into the scale dialog: a text Pin's range refuses is
// said by "Done", the dialog stays and nothing of it is stored; a text it takes is stored whole
// (all 10 characters a driver text holds, not the first 9).
TEST_F(BoxTextEditsTest, ScaleDialogRefusesAPinItsRangeRefuses) {
  const plat::Hwnd page = Page(0);
  const std::string pin = RecordText(kFieldPin), centre = RecordText(kFieldSplCentre);
  std::vector<std::string> said;
  plat::QueueDialogAction([&](plat::Hwnd d) {
    for (const char* typed : {"1e300", "nan", "5x", "10001", "1234567890", "1e-320", "1e-300",
                              "9e-07"}) {
      SCOPED_TRACE(typed);
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(d, kVresSplCentre, "80"));
      ASSERT_TRUE(plat::ReplaceText(d, kVresPin, typed));
      ASSERT_TRUE(plat::PressButton(d, kVresDone));
      ASSERT_TRUE(plat::IsWindow(d));
      ASSERT_EQ(Messages().size(), 1u);
      said.push_back(Messages()[0]);
      EXPECT_EQ(RecordText(kFieldPin), pin);
      EXPECT_EQ(RecordText(kFieldSplCentre), centre);
    }
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(d, kVresPin, "1234.56789"));
    ASSERT_TRUE(plat::PressButton(d, kVresDone));
  });
  Press(page, kEncScale);
  EXPECT_EQ(said, (std::vector<std::string>{"Input Power 1e+300 Out Of Range (1e-06-10000 W)",
                                            "Input Power nan Out Of Range (1e-06-10000 W)",
                                            "Input Power 5x Out Of Range (1e-06-10000 W)",
                                            "Input Power 10001 Out Of Range (1e-06-10000 W)",
                                            "Input Power 1.23457e+09 Out Of Range (1e-06-10000 W)",
                                            "Input Power 1e-320 Out Of Range (1e-06-10000 W)",
                                            "Input Power 1e-300 Out Of Range (1e-06-10000 W)",
                                            "Input Power 9e-07 Out Of Range (1e-06-10000 W)"}));
  EXPECT_EQ(RecordText(kFieldPin), "1234.56789");
  EXPECT_EQ(RecordText(kFieldSplCentre), "80");
  // A microwatt, the least drive, and 0 (not given) are taken.
  for (const char* typed : {"0.000001", "0"}) {
    plat::QueueDialogAction([typed](plat::Hwnd d) {
      ASSERT_TRUE(plat::ReplaceText(d, kVresPin, typed));
      ASSERT_TRUE(plat::PressButton(d, kVresDone));
    });
    plat::ClearMessageBoxRecord();
    Press(page, kEncScale);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(RecordText(kFieldPin), typed);
  }
}

// The scale dialog's texts, each typed key by key into the focused edit and left for the next
// one: a text its range refuses is said when left and the text shown before comes back whole;
// a refused text still in its edit is said by "Done", the dialog stays and the driver record is
// unchanged byte for byte. The ends of each range are then taken whole by "Done".
TEST_F(BoxTextEditsTest, ScaleDialogTextsRefusedWhenLeftAndByDone) {
  const plat::Hwnd page = Page(0);
  const struct {
    int32_t id;
    const char* name;
    const char* range;
    const char* below;
    const char* above;
    const char* low;
    const char* high;
    bool blankRefused;
    int32_t field;
  } fields[] = {
      {kVresSplCentre, "SPL Centre", "(-200-200 dB)", "-200.0001", "200.00001", "-200", "200",
       false, kFieldSplCentre},
      {kVresSplResolution, "SPL Resolution", "(0.001-1000 dB)", "0", "1000.0001", "1", "1000",
       true, kFieldSplResolution},
      {kVresImpedance, "Impedance Resolution", "(0.001-100000 ohm)", "0", "100000.001", "0.001",
       "100000", true, kFieldImpedanceResolution},
      {kVresGroupDelay, "Group Delay Resolution", "(0.001-100000 ms)", "-1", "1e6", "0.001",
       "100000", true, kFieldGroupDelayResolution},
      {kVresExcursion, "Excursion Resolution", "(0.001-100000 mm)", "0.0009", "1e5.5", "0.001",
       "100000", true, kFieldExcursionResolution},
      {kVresVelocity, "Velocity Resolution", "(0.001-100000 m/s)", "-0", "100001", "0.001",
       "100000", true, kFieldVelocityResolution},
      {kVresPower, "Power Resolution", "(0.001-100000 W)", "0", "100001", "0.001", "100000", true,
       kFieldPowerResolution},
      {kVresEmf, "Back EMF Resolution", "(0.001-100000 V)", "0", "100001", "0.001", "100000",
       true, kFieldEmfResolution},
      {kVresPressure, "Pressure Resolution", "(0.001-100000 kPa)", "0", "100001", "0.001",
       "100000", true, kFieldPressureResolution},
      {kVresPercentPerDivision, "Vout/Vin per Division", "(0.001-100 %)", "0", "100.5", "0.001",
       "100", true, kFieldTimePercentPerDivision},
      {kVresTimeScaleFactor, "Time Scale Factor", "(1-10)", "0", "11", "1", "10", true,
       kFieldTimeScaleFactor},
      {kVresImpulseDuration, "Impulse Duration", "(0-85 ms)", "-0.5", "85.01", "0", "85", false,
       kFieldImpulseDuration},
      {kVresPolarOffset, "Polar Plot Offset", "(-200-200 dB)", "-201", "200.5", "-200", "200",
       false, kFieldPolarPlotOffset},
  };
  const auto refusal = [](const char* name, std::string typed, const char* range) {
    if (typed == "1e300") typed = "1e+300";
    if (typed == "1e6") typed = "1e+06";
    return std::string(name) + " " + typed + " Out Of Range " + range;
  };
  bool ran = false;
  plat::QueueDialogAction([&](plat::Hwnd d) {
    ran = true;
    plat::BringWindowToTop(d);  // the dialog active, as the user's click makes it
    plat::PumpMessages();
    const DriverRecord before = *CurrentDriverRecord;
    for (const auto& f : fields) {
      const int32_t next = f.id == kVresPin ? kVresSplCentre : kVresPin;
      const std::string kept = plat::GetDlgItemText(d, f.id);
      std::vector<std::string> bad = {"nan", "inf", "1e300", "abc", "5x", "7 7", f.below,
                                      f.above};
      if (f.blankRefused) bad.push_back("");
      if (f.id == kVresTimeScaleFactor) bad.push_back("2.5");
      for (const std::string& typed : bad) {
        SCOPED_TRACE(std::string(f.name) + " [" + typed + "]");
        plat::ClearMessageBoxRecord();
        ASSERT_TRUE(plat::ReplaceText(d, f.id, typed));
        ASSERT_TRUE(Messages().empty()) << "said while typing";
        ASSERT_TRUE(plat::ReplaceText(d, next, plat::GetDlgItemText(d, next)));
        EXPECT_EQ(Messages(), std::vector<std::string>{refusal(f.name, typed, f.range)});
        EXPECT_EQ(plat::GetDlgItemText(d, f.id), kept);
        // Typed again and "Done" pressed with the focus still in the edit.
        plat::ClearMessageBoxRecord();
        ASSERT_TRUE(plat::ReplaceText(d, f.id, typed));
        ASSERT_TRUE(plat::PressButton(d, kVresDone));
        ASSERT_TRUE(plat::IsWindow(d));
        ASSERT_FALSE(Messages().empty());
        EXPECT_EQ(Messages().back(), refusal(f.name, typed, f.range));
        EXPECT_EQ(std::memcmp(&before, CurrentDriverRecord, sizeof before), 0);
        ASSERT_TRUE(plat::ReplaceText(d, f.id, kept));
      }
    }
    plat::ClearMessageBoxRecord();
    for (const auto& f : fields) ASSERT_TRUE(plat::ReplaceText(d, f.id, f.low));
    ASSERT_TRUE(plat::PressButton(d, kVresDone));
  });
  Press(page, kEncScale);
  ASSERT_TRUE(ran);
  EXPECT_TRUE(Messages().empty());
  for (const auto& f : fields) EXPECT_EQ(RecordText(f.field), f.low) << f.name;

  plat::QueueDialogAction([&](plat::Hwnd d) {
    for (const auto& f : fields) ASSERT_TRUE(plat::ReplaceText(d, f.id, f.high));
    ASSERT_TRUE(plat::PressButton(d, kVresDone));
  });
  Press(page, kEncScale);
  EXPECT_TRUE(Messages().empty());
  for (const auto& f : fields) EXPECT_EQ(RecordText(f.field), f.high) << f.name;
}

}  // namespace
}  // namespace kv::testing
