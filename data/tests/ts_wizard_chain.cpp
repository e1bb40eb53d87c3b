// The TS wizard driven through the "T/S Editor" page: one typed field recomputes the fields
// that follow from it, each written exactly once (its control notifies the page once), and
// the chain ends. Expected texts are hand values from the physical formulas (air 1.18 kg/m3,
// sound 344 m/s): Cms = Vas / (rho c^2 Sd^2), Fs = 1 / (2 pi sqrt(Mms Cms)),
// BL = sqrt(2 pi Fs Mms Re / Qe), Qe = 2 pi Fs Mms Re / BL^2, Qt = Qm Qe / (Qm + Qe).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "data/driver_editor_page.h"
#include "records/record_text.h"
#include "data/ts_wizard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "resources/dialog_drivereditor.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "shell/tab_pages.h"
#include "resources/command_ids.h"
#include "store/global_store.h"

namespace kv {
namespace {

// Leaves the edit that has the focus for the edit `to`, whose own text is typed again (what
// a user does who clicks into the next field and types its value).
void LeaveWizardEdit(plat::Hwnd dialog, int32_t to) {
  ASSERT_TRUE(plat::ReplaceText(dialog, to, plat::GetDlgItemText(dialog, to)));
}


std::map<int32_t, int32_t> EditNotifications;

// The page procedure with a count of the text notifications of every field.
plat::LResult CountingPage(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                           plat::LParam lParam) {
  if (message == plat::Msg::Command && plat::HighWord(wParam) == plat::Notification::EditChange)
    ++EditNotifications[int32_t(plat::LowWord(wParam))];
  return DriverEditor(page, message, wParam, lParam);
}

struct WizardText {
  int32_t control;
  const char* text;
};

class WizardPage : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    ResetTsWizardState();
    // The driver of every case: the area is deliberately not the diameter's, so that each
    // step shows which of the two piston areas it uses.
    DriverParameterTexts& p = CurrentDriverRecord->parameters;
    for (auto [field, text] : std::vector<std::pair<char*, const char*>>{{p.re, "6.0"},
                                                                         {p.qe, "0.40"},
                                                                         {p.qt, "0.3636"},
                                                                         {p.qm, "4.0"},
                                                                         {p.bl, "8.0"},
                                                                         {p.vas, "50.0"},
                                                                         {p.diameter, "20.0"},
                                                                         {p.area, "300.0"},
                                                                         {p.moving_mass, "30.0"},
                                                                         {p.fs, "40.0"}})
      CopyFieldText(field, 11, text);
    // Opened with the wizard off, so that opening recomputes nothing; then switched on as
    // the user does.
    TsWizardEnabled = 0;
    page_ = plat::CreateDialog(DriverEditorTemplate(), FrameWindow, CountingPage);
    ASSERT_NE(page_, nullptr);
    ASSERT_TRUE(plat::PressButton(page_, kDeWizard));
    ASSERT_EQ(TsWizardEnabled, 1);
    EditNotifications.clear();
  }
  void TearDown() override {
    if (page_ != nullptr) plat::DestroyWindow(page_);
    StartedProgram::TearDown();
  }

  std::string Stored(int32_t control) const {
    const DriverParameterTexts& p = CurrentDriverRecord->parameters;
    const std::map<int32_t, const char*> slots{{kDeRe, p.re},
                                               {kDeQe, p.qe},
                                               {kDeQt, p.qt},
                                               {kDeBl, p.bl},
                                               {kDeQm, p.qm},
                                               {kDeVas, p.vas},
                                               {kDeDiameter, p.diameter},
                                               {kDeArea, p.area},
                                               {kDeMass, p.moving_mass},
                                               {kDeFs, p.fs}};
    return std::string(FieldText(slots.at(control), 11));
  }

  plat::Hwnd page_ = nullptr;
};

struct WizardCase {
  const char* name;
  WizardText typed;
  std::vector<WizardText> written;  // every field the chain writes, with its final text
};

TEST_F(WizardPage, OneTypedFieldRecomputesEachDerivedFieldOnceAndStops) {
  const std::vector<WizardCase> cases{
      {"Re gives BL", {kDeRe, "6.0"}, {{kDeBl, "11.679"}}},
      {"Qe gives Qt and BL", {kDeQe, "0.50"}, {{kDeQt, "0.4444"}, {kDeBl, "10.446"}}},
      {"Qm gives Qt", {kDeQm, "5"}, {{kDeQt, "0.3704"}}},
      // BL writes Qe holding the Qe permit: Qe's handling gives Qt but not BL again.
      {"BL gives Qe and Qt", {kDeBl, "10"}, {{kDeQe, "0.5456"}, {kDeQt, "0.4801"}}},
      // Vas: Fs from the diameter's piston; Qe then runs its own step (Qt, BL).
      {"Vas gives Fs, Qe, Qt, BL",
       {kDeVas, "40"},
       {{kDeFs, "53.936"}, {kDeQe, "0.9531"}, {kDeQt, "0.7697"}, {kDeBl, "8.000"}}},
      // The diameter writes the area holding the area permit, then Fs from the new area.
      {"Diameter gives area, Fs, Qe, Qt, BL",
       {kDeDiameter, "10"},
       {{kDeArea, "78.540"},
        {kDeFs, "12.060"},
        {kDeQe, "0.2131"},
        {kDeQt, "0.2023"},
        {kDeBl, "8.000"}}},
      // The area writes the diameter holding the diameter permit: the diameter's handling
      // does not write the area back, but goes on with Fs from the typed area.
      {"Area gives diameter, Fs, Qe, Qt, BL",
       {kDeArea, "200"},
       {{kDeDiameter, "15.9577"},
        {kDeFs, "30.712"},
        {kDeQe, "0.5427"},
        {kDeQt, "0.4779"},
        {kDeBl, "8.000"}}},
      // Mass: Fs and Qe from the area's piston, BL back from the diameter's.
      {"Mass gives Fs, Qe, Qt, BL",
       {kDeMass, "25"},
       {{kDeFs, "50.464"}, {kDeQe, "0.7432"}, {kDeQt, "0.6267"}, {kDeBl, "8.186"}}},
      // Fs writes the mass holding the mass permit (no Fs back), then Qe from the mass text.
      {"Fs gives mass, Qe, Qt, BL",
       {kDeFs, "35"},
       {{kDeMass, "51.973"}, {kDeQe, "1.0715"}, {kDeQt, "0.8451"}, {kDeBl, "8.187"}}},
  };
  for (const WizardCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    plat::SetDlgItemText(page_, c.typed.control, c.typed.text);

    std::map<int32_t, int32_t> expected_counts{{c.typed.control, 1}};
    for (const WizardText& w : c.written) {
      expected_counts[w.control] = 1;
      EXPECT_EQ(Stored(w.control), w.text) << "field " << w.control;
      EXPECT_EQ(plat::GetDlgItemText(page_, w.control), w.text) << "control " << w.control;
    }
    EXPECT_EQ(EditNotifications, expected_counts);
    EXPECT_EQ(TsWizardGuards.bl + TsWizardGuards.qe + TsWizardGuards.area +
                  TsWizardGuards.diameter + TsWizardGuards.mass + TsWizardGuards.fs,
              6);
  }
}

// Fs typed, then Vas and the diameter as a designer copies a data sheet: the typed Fs stands
// and the moving mass follows from it, Mms = 1 / ((2 pi Fs)^2 Cms) with Cms = Vas / (rho c^2
// Sd^2) of the area's piston; typing the mass afterwards gives Fs from the mass again.
TEST_F(WizardPage, FsTypedBeforeVasAndTheDiameterStands) {
  const auto massFor = [](double fs, double vasLitres, double areaCm2) {
    const double sd = areaCm2 * 1e-4, cms = vasLitres * 1e-3 / (1.18 * 344.0 * 344.0 * sd * sd);
    const double w = 2.0 * 3.14159265358979 * fs;
    return 1000.0 / (w * w * cms);  // grams
  };
  ASSERT_TRUE(plat::ReplaceText(page_, kDeFs, "52"));
  ASSERT_TRUE(plat::ReplaceText(page_, kDeVas, "40"));
  EXPECT_EQ(Stored(kDeFs), "52");
  EXPECT_NEAR(std::stod(Stored(kDeMass)), massFor(52, 40, 300), 0.01);
  ASSERT_TRUE(plat::ReplaceText(page_, kDeDiameter, "25"));
  EXPECT_EQ(Stored(kDeFs), "52");
  EXPECT_EQ(Stored(kDeArea), "490.874");
  EXPECT_NEAR(std::stod(Stored(kDeMass)), massFor(52, 40, 490.874), 0.01);

  // The mass typed now stands, and Fs follows from it.
  ASSERT_TRUE(plat::ReplaceText(page_, kDeMass, "30"));
  const double fs = 1.0 / (2.0 * 3.14159265358979 *
                           std::sqrt(0.030 * 40e-3 / (1.18 * 344.0 * 344.0 * 0.0490874 * 0.0490874)));
  EXPECT_NEAR(std::stod(Stored(kDeFs)), fs, 0.01);
}

// Qe and Qm typed from a data sheet, then Fs: the typed Qe stands and BL follows from it,
// BL = sqrt(w Mms Re / Qe), with the mass from Fs on the area's piston and w the resonance on
// the diameter's piston (the step's own pistons); typing BL afterwards gives Qe from BL again.
TEST_F(WizardPage, QeTypedBeforeFsStandsAndBlFollowsFromIt) {
  constexpr double kPi = 3.14159265358979, kRhoC2 = 1.18 * 344.0 * 344.0;
  ASSERT_TRUE(plat::ReplaceText(page_, kDeQe, "0.42"));
  ASSERT_TRUE(plat::ReplaceText(page_, kDeQm, "2.8"));
  ASSERT_TRUE(plat::ReplaceText(page_, kDeFs, "52"));
  EXPECT_EQ(Stored(kDeQe), "0.42");
  EXPECT_EQ(Stored(kDeQm), "2.8");
  EXPECT_EQ(Stored(kDeFs), "52");
  const double w = 2.0 * kPi * 52.0, sdArea = 0.03, vas = 0.05;
  const double mms = sdArea * sdArea * kRhoC2 / (w * w * vas);  // kg
  EXPECT_NEAR(std::stod(Stored(kDeMass)), 1000.0 * mms, 0.01);
  const double sdDiameter = kPi * 0.2 * 0.2 / 4.0;
  const double wd = 1.0 / std::sqrt(mms / (sdDiameter * sdDiameter) * vas / kRhoC2);
  EXPECT_NEAR(std::stod(Stored(kDeBl)), std::sqrt(wd * mms * 6.0 / 0.42), 0.002);
  EXPECT_NEAR(std::stod(Stored(kDeQt)), 2.8 * 0.42 / (2.8 + 0.42), 1e-4);

  ASSERT_TRUE(plat::ReplaceText(page_, kDeBl, "10"));
  EXPECT_EQ(Stored(kDeBl), "10");
  EXPECT_NEAR(std::stod(Stored(kDeQe)), wd * mms * 6.0 / 100.0, 1e-4);
}

// A value the user typed that a field typed after it changes (BL after Qe, the mass after Fs:
// the value typed last stands) is said in the note under the wizard's switch, kept up to date
// key by key, and gone once the user types that value again. Qe = w Mms Re / BL^2 with w the
// resonance on the diameter's piston; Fs = 1 / (2 pi sqrt(Mms Cms)) on the area's piston.
TEST_F(WizardPage, AChangedTypedValueIsSaid) {
  constexpr double kPi = 3.14159265358979, kRhoC2 = 1.18 * 344.0 * 344.0;
  const auto omega = [&](double mms, double vas, double sd) {
    return 1.0 / std::sqrt(mms / (sd * sd) * vas / kRhoC2);
  };
  struct Case {
    const char* name;
    WizardText first, then;
    int32_t watched;
    const char* what;
    double expected;  // the watched field's value after `then`
    double tolerance;
  };
  const double sdDiameter = kPi * 0.2 * 0.2 / 4.0;
  const Case cases[] = {
      {"BL after Qe", {kDeQe, "0.42"}, {kDeBl, "10"}, kDeQe, "Typed Qe 0.42 Changed\nTo %s From BL",
       omega(0.030, 0.05, sdDiameter) * 0.030 * 6.0 / 100.0, 1e-4},
      {"the mass after Fs", {kDeFs, "52"}, {kDeMass, "35"}, kDeFs,
       "Typed Fs 52 Changed\nTo %s From The Mass", omega(0.035, 0.05, 0.03) / (2.0 * kPi), 1e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetTsWizardState();
    ASSERT_TRUE(plat::TypeText(page_, c.first.control, c.first.text));
    EXPECT_EQ(Stored(c.first.control), c.first.text);
    EXPECT_EQ(plat::GetDlgItemText(page_, kDeWizardNote), "");
    ASSERT_TRUE(plat::TypeText(page_, c.then.control, c.then.text));
    EXPECT_EQ(Stored(c.then.control), c.then.text);
    const std::string now = Stored(c.watched);
    EXPECT_NEAR(std::stod(now), c.expected, c.tolerance);
    char said[128];
    std::snprintf(said, sizeof said, c.what, now.c_str());
    EXPECT_EQ(plat::GetDlgItemText(page_, kDeWizardNote), said);
    // Typed again, the value is the user's once more: the note goes.
    ASSERT_TRUE(plat::TypeText(page_, c.first.control, c.first.text));
    EXPECT_EQ(Stored(c.first.control), c.first.text);
    EXPECT_EQ(plat::GetDlgItemText(page_, kDeWizardNote), "");
  }
  // A typed Qe that a later field leaves as typed (Fs after Qe: BL follows) says nothing.
  ResetTsWizardState();
  ASSERT_TRUE(plat::TypeText(page_, kDeQe, "0.38"));
  ASSERT_TRUE(plat::TypeText(page_, kDeFs, "45"));
  EXPECT_EQ(Stored(kDeQe), "0.38");
  EXPECT_EQ(plat::GetDlgItemText(page_, kDeWizardNote), "");
}

// The page as the user reaches it: "Driver Editor" from the menu, then its tab.
class WizardTab : public WizardPage {
 protected:
  void SetUp() override {
    WizardPage::SetUp();
    plat::DestroyWindow(page_);
    TsWizardEnabled = 0;  // opened as stored, then switched on as the user does
    // The editor start-up opened shows the start-up driver: closed, and opened again below.
    plat::DestroyWindow(WindowHandle(kWinTabEditorControl));
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kDriverEditor));
    plat::PumpMessages();
    if (0 != 0)
      ASSERT_TRUE(plat::SelectRow(WindowHandle(kWinTabEditorControl), kContainerTabControlId, 0));
    page_ = CurrentTabPage;
    ASSERT_EQ(plat::GetClassName(page_), "DriverEditor");
    ASSERT_TRUE(plat::PressButton(page_, kDeWizard));
    ASSERT_EQ(TsWizardEnabled, 1);
    plat::ClearMessageBoxRecord();
  }
  void TearDown() override {
    page_ = nullptr;  // the container's page
    WizardPage::TearDown();
  }
};

// Fs typed key by key as "1e300" passes through "1" and "1e3", which the page takes as the
// user goes, each giving a mass, Qe and BL of its own; "1e300" is refused when the edit is
// left. Then Fs is the 40.0 it was and every derived field is what Fs = 40 gives once from
// the driver as it stood, the prefixes leaving nothing behind. By hand, each from the texts
// as stored (air 1.18 kg/m3, sound 344 m/s): Mms = Sd_area^2 rho c^2 / ((2 pi Fs)^2 Vas),
// Qe = 2 pi Fs Mms Re / BL^2, Qt = Qm Qe / (Qm + Qe), BL = sqrt(w_d Mms Re / Qe) with w_d the
// resonance on the diameter's piston.
TEST_F(WizardTab, ARefusedFsLeavesTheValuesDerivedFromTheFsPutBack) {
  constexpr double kPi = 3.14159265358979, kRhoC2 = 1.18 * 344.0 * 344.0;
  auto text = [](const char* format, double value) {
    char line[32];
    std::snprintf(line, sizeof line, format, value);
    return std::string(line);
  };
  const double vas = 0.05, sdArea = 0.03, sdDiameter = kPi * 0.2 * 0.2 / 4.0, re = 6.0;
  const double w = 2.0 * kPi * 40.0;
  const std::string mass = text("%.3f", 1000.0 * sdArea * sdArea * kRhoC2 / (w * w * vas));
  const double mms = std::stod(mass) * 1e-3;
  const std::string qe = text("%.4f", w * mms * re / (8.0 * 8.0));
  const std::string qt = text("%.4f", 4.0 * std::stod(qe) / (4.0 + std::stod(qe)));
  const double wd = 1.0 / std::sqrt(mms / (sdDiameter * sdDiameter) * vas / kRhoC2);
  const std::string bl = text("%.3f", std::sqrt(wd * mms * re / std::stod(qe)));
  ASSERT_EQ(mass, "39.792");  // the hand values, written out
  ASSERT_EQ(bl, "8.186");

  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::ReplaceText(page_, kDeFs, "1e300"));
  EXPECT_EQ(plat::GetDlgItemText(page_, kDeFs), "1e300");
  EXPECT_EQ(Stored(kDeFs), "1e3");  // the last text the page took on the way
  LeaveWizardEdit(page_, kDeXmax);
  const std::vector<std::string> shown = plat::ShownMessageTexts();
  EXPECT_EQ(shown,
            std::vector<std::string>{"Free Air Resonance 1e+300 Out Of Range (0-20000 Hz)"});
  const std::vector<WizardText> expected{{kDeFs, "40.0"}, {kDeMass, mass.c_str()},
                                         {kDeQe, qe.c_str()}, {kDeQt, qt.c_str()},
                                         {kDeBl, bl.c_str()}, {kDeRe, "6.0"},
                                         {kDeVas, "50.0"}, {kDeArea, "300.0"},
                                         {kDeDiameter, "20.0"}, {kDeQm, "4.0"}};
  for (const WizardText& e : expected) {
    EXPECT_EQ(Stored(e.control), e.text) << "field " << e.control;
    EXPECT_EQ(plat::GetDlgItemText(page_, e.control), e.text) << "control " << e.control;
  }
}

TEST_F(WizardPage, TypingCharacterByCharacterEndsOnTheValuesOfTheWholeText) {
  ASSERT_TRUE(plat::TypeText(page_, kDeDiameter, "10"));
  EXPECT_EQ(Stored(kDeDiameter), "10");
  EXPECT_EQ(Stored(kDeArea), "78.540");
  EXPECT_EQ(Stored(kDeFs), "12.060");
}

TEST_F(WizardPage, MissingOrNonNumericInputsDeriveNothing) {
  // A mass that reads as 0 fails the "> 0" tests: Re gives no BL.
  CopyFieldText(CurrentDriverRecord->parameters.moving_mass, "abc");
  plat::SetDlgItemText(page_, kDeRe, "7.0");
  EXPECT_EQ(Stored(kDeBl), "8.0");
  // A diameter too small for an area of 0.01 cm2 writes the area as 0.
  plat::SetDlgItemText(page_, kDeDiameter, "0.1");
  EXPECT_EQ(Stored(kDeArea), "0.000");
  EXPECT_EQ(EditNotifications[kDeFs], 0);  // Fs needs a piston area above 0
}

TEST_F(WizardPage, WithTheWizardOffATypedFieldChangesOnlyItself) {
  ASSERT_TRUE(plat::PressButton(page_, kDeWizard));
  EXPECT_EQ(TsWizardEnabled, 0);
  EXPECT_FALSE(plat::IsDlgButtonChecked(page_, kDeWizard));
  EditNotifications.clear();
  for (const WizardText& t :
       {WizardText{kDeRe, "5.5"}, WizardText{kDeQe, "0.3"}, WizardText{kDeBl, "9"}, WizardText{kDeVas, "60"},
        WizardText{kDeDiameter, "12"}, WizardText{kDeArea, "90"}, WizardText{kDeMass, "20"}, WizardText{kDeFs, "33"}})
    plat::SetDlgItemText(page_, t.control, t.text);
  for (const auto& [control, count] : EditNotifications) EXPECT_EQ(count, 1) << control;
  EXPECT_EQ(EditNotifications.size(), 8u);
  EXPECT_EQ(Stored(kDeQt), "0.3636");
  EXPECT_EQ(Stored(kDeArea), "90");
  EXPECT_EQ(Stored(kDeFs), "33");
}

}  // namespace
}  // namespace kv
