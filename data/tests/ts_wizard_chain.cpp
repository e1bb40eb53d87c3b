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
#include <cstdint>

#include "app/testing/startup_fixture.h"
#include "data/tests/driver_file_fixture.h"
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
    // The driver of every case: the area (300 cm2) is deliberately not the diameter's (314.16
    // cm2), so that each step shows it takes its piston from the area text.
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
      {"Re gives BL", {kDeRe, "6.0"}, {{kDeBl, "11.413"}}},
      {"Qe gives Qt and BL", {kDeQe, "0.50"}, {{kDeQt, "0.4444"}, {kDeBl, "10.208"}}},
      {"Qm gives Qt", {kDeQm, "5"}, {{kDeQt, "0.3704"}}},
      // BL writes Qe holding the Qe permit: Qe's handling gives Qt but not BL again.
      {"BL gives Qe and Qt", {kDeBl, "10"}, {{kDeQe, "0.5210"}, {kDeQt, "0.4610"}}},
      // Vas: Fs; Qe then runs its own step (Qt, BL, which comes back as it was).
      {"Vas gives Fs, Qe, Qt, BL",
       {kDeVas, "40"},
       {{kDeFs, "51.505"}, {kDeQe, "0.9102"}, {kDeQt, "0.7415"}, {kDeBl, "8.000"}}},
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
      // Mass: Fs and Qe, and BL back from that Qe on the same piston: as it was.
      {"Mass gives Fs, Qe, Qt, BL",
       {kDeMass, "25"},
       {{kDeFs, "50.464"}, {kDeQe, "0.7432"}, {kDeQt, "0.6267"}, {kDeBl, "8.000"}}},
      // Fs writes the mass holding the mass permit (no Fs back), then Qe from the mass text.
      {"Fs gives mass, Qe, Qt, BL",
       {kDeFs, "35"},
       {{kDeMass, "51.973"}, {kDeQe, "1.0715"}, {kDeQt, "0.8451"}, {kDeBl, "8.000"}}},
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
// BL = sqrt(w Mms Re / Qe), with the mass from Fs and w the resonance, both on the area's
// piston; typing BL afterwards gives Qe from BL again.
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
  EXPECT_NEAR(std::stod(Stored(kDeBl)), std::sqrt(w * mms * 6.0 / 0.42), 0.002);
  EXPECT_NEAR(std::stod(Stored(kDeQt)), 2.8 * 0.42 / (2.8 + 0.42), 1e-4);

  ASSERT_TRUE(plat::ReplaceText(page_, kDeBl, "10"));
  EXPECT_EQ(Stored(kDeBl), "10");
  EXPECT_NEAR(std::stod(Stored(kDeQe)), w * mms * 6.0 / 100.0, 1e-4);
}

// A ribbon's moving mass of a hundredth of a gram keeps four significant figures, and BL
// follows from the mass itself, not from its text: Fs 850 Hz, Vas 0.09 litre, Sd 5 cm2 give
// Cms = Vas / (rho c^2 Sd^2) = 2.5781e-3 m/N and Mms = 1 / ((2 pi Fs)^2 Cms) = 0.013599 g
// (0.014 g, the text to a thousandth, is 2.9 % heavy); BL = sqrt(w Mms Re / Qe) = 0.9336 (from
// 0.014 g it would be 0.9472).
TEST_F(WizardPage, ARibbonsDerivedMassKeepsItsPrecision) {
  ASSERT_TRUE(plat::ReplaceText(page_, kDeQe, "0.5"));
  ASSERT_TRUE(plat::ReplaceText(page_, kDeFs, "850"));
  ASSERT_TRUE(plat::ReplaceText(page_, kDeVas, "0.09"));
  ASSERT_TRUE(plat::ReplaceText(page_, kDeArea, "5"));
  EXPECT_EQ(Stored(kDeFs), "850");
  EXPECT_EQ(Stored(kDeMass), "0.01360");
  EXPECT_NEAR(std::stod(Stored(kDeBl)), 0.9336, 0.0006);
  // A cone's mass keeps its three decimals (15.300 g style): the 300 cm2 piston at 40 Hz.
  ASSERT_TRUE(plat::ReplaceText(page_, kDeArea, "300"));
  ASSERT_TRUE(plat::ReplaceText(page_, kDeVas, "50"));
  ASSERT_TRUE(plat::ReplaceText(page_, kDeFs, "40"));
  const std::string cone = Stored(kDeMass);
  ASSERT_NE(cone.find('.'), std::string::npos);
  EXPECT_EQ(cone.size() - cone.find('.') - 1, 3u) << cone;
}

// A value the user typed that a field typed after it changes (BL after Qe, the mass after Fs:
// the value typed last stands) is said in the note under the wizard's switch, kept up to date
// key by key, and gone once the user types that value again. Qe = w Mms Re / BL^2 and
// Fs = 1 / (2 pi sqrt(Mms Cms)), both on the area's piston.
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
  const Case cases[] = {
      {"BL after Qe", {kDeQe, "0.42"}, {kDeBl, "10"}, kDeQe, "Typed Qe 0.42 Changed\nTo %s From BL",
       omega(0.030, 0.05, 0.03) * 0.030 * 6.0 / 100.0, 1e-4},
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
    page_ = CurrentTabPage;  // the editor opens on its first tab, the driver's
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

std::vector<uint8_t> ParameterBytes() {
  return testing::BytesOf(CurrentDriverRecord->parameters);
}

constexpr int32_t kWizardFields[] = {kDeRe,       kDeQe,   kDeQm,   kDeBl, kDeVas,
                                     kDeDiameter, kDeArea, kDeMass, kDeFs};

// The record keeps 17 characters of the model's name: a name of 17 is taken; a longer one typed
// key by key is refused when the edit is left, and the record goes back byte for byte to what
// it held before the keys (not to the 17 characters a key stored on the way), the edit showing
// it again.
TEST_F(WizardTab, AModelNameLongerThanItsFieldIsRefusedWhole) {
  ASSERT_TRUE(plat::ReplaceText(page_, kDeModel, "ABCDEFGHIJKLMNOPQ"));
  LeaveWizardEdit(page_, kDeXmax);
  EXPECT_EQ(std::string(CurrentDriverRecord->parameters.driver_model), "ABCDEFGHIJKLMNOPQ");
  ASSERT_TRUE(plat::ReplaceText(page_, kDeModel, "Shop 6.5"));
  LeaveWizardEdit(page_, kDeXmax);
  const auto bytes = [] {
    const auto* at = reinterpret_cast<const uint8_t*>(CurrentDriverRecord);
    return std::vector<uint8_t>(at, at + sizeof(DriverRecord));
  };
  const std::vector<uint8_t> before = bytes();
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::ReplaceText(page_, kDeModel, "ABCDEFGHIJKLMNOPQR"));
  EXPECT_EQ(plat::GetDlgItemText(page_, kDeModel), "ABCDEFGHIJKLMNOPQR");  // nothing cut
  EXPECT_TRUE(plat::ShownMessageTexts().empty());
  LeaveWizardEdit(page_, kDeXmax);
  EXPECT_EQ(plat::ShownMessageTexts(),
            std::vector<std::string>{
                "Driver Model ABCDEFGHIJKLMNOPQR Too Long (At Most 17 Characters)"});
  EXPECT_EQ(plat::GetDlgItemText(page_, kDeModel), "Shop 6.5");
  EXPECT_TRUE(bytes() == before);
}

// A refused text typed key by key into any field the wizard derives from passes through
// prefixes the page takes as the user goes ("1" and "1e3" of "1e300", "3" of "3,5"), each
// deriving values of its own, some of them out of their ranges ("1e3" in the diameter gives
// an Fs of 120 kHz): nothing is said while typing. Leaving the edit says the one refusal and
// leaves the driver as it was, byte for byte, every field showing its record text.
TEST_F(WizardTab, ARefusedTextLeavesTheDriverByteForByte) {
  struct Refused {
    int32_t control;
    const char* text;
    const char* said;
  };
  const Refused refused[] = {
      {kDeFs, "1e300", "Free Air Resonance 1e+300 Out Of Range (0.001-20000 Hz)"},
      {kDeMass, "1e300", "Dynamic Mass 1e+300 Out Of Range (0.001-100000 g)"},
      {kDeDiameter, "1e300", "Effective Diameter 1e+300 Out Of Range (0.01-1000 cm)"},
      {kDeArea, "1e300", "Piston Area 1e+300 Out Of Range (0.01-800000 cm^2)"},
      {kDeRe, "1e300", "DC Resistance 1e+300 Out Of Range (0.001-1000 ohm)"},
      {kDeQe, "1e300", "Electrical Qe 1e+300 Out Of Range (0.0001-1000)"},
      {kDeQm, "1e300", "Mechanical Qm 1e+300 Out Of Range (0.0001-1000)"},
      {kDeBl, "1e300", "Force Factor 1e+300 Out Of Range (0.001-1000 T m)"},
      {kDeVas, "1e300", "Compliance Volume 1e+300 Out Of Range (0.001-100000 litres)"},
      {kDeFs, "3,5", "Free Air Resonance 3,5 Out Of Range (0.001-20000 Hz)"},
      {kDeDiameter, "3,5", "Effective Diameter 3,5 Out Of Range (0.01-1000 cm)"},
      {kDeMass, "25x", "Dynamic Mass 25x Out Of Range (0.001-100000 g)"},
      {kDeArea, "-1", "Piston Area -1 Out Of Range (0.01-800000 cm^2)"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(std::string(r.text) + " in " + std::to_string(r.control));
    const std::vector<uint8_t> before = ParameterBytes();
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page_, r.control, r.text));
    EXPECT_EQ(plat::GetDlgItemText(page_, r.control), r.text);
    EXPECT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{});  // not finished yet
    LeaveWizardEdit(page_, kDeXmax);
    EXPECT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{r.said});
    EXPECT_TRUE(ParameterBytes() == before);
    for (int32_t control : kWizardFields)
      EXPECT_EQ(plat::GetDlgItemText(page_, control), Stored(control)) << "control " << control;
  }
  EXPECT_EQ(Stored(kDeFs), "40.0");
  EXPECT_EQ(Stored(kDeBl), "8.0");
}

// The same texts typed again give the same bytes: each derived value is a function of the texts,
// whichever of the fields is typed and however often, the diameter and the area disagreeing
// (the wizard takes its piston from the area). Fs "40.0" typed by hand (air 1.18 kg/m3, sound
// 344 m/s): Mms = Sd^2 rho c^2 / ((2 pi Fs)^2 Vas) = 39.792 g, Qe = 2 pi Fs Mms Re / BL^2 =
// 0.9376, Qt = Qm Qe / (Qm + Qe) = 0.7596, and BL = sqrt(w Mms Re / Qe) back at 8.000.
TEST_F(WizardTab, TheSameTextsTypedAgainGiveTheSameBytes) {
  ASSERT_TRUE(plat::ReplaceText(page_, kDeFs, "40.0"));
  LeaveWizardEdit(page_, kDeXmax);
  const std::vector<WizardText> byHand{{kDeMass, "39.792"}, {kDeQe, "0.9376"},
                                      {kDeQt, "0.7596"},    {kDeBl, "8.000"},
                                      {kDeArea, "300.0"},   {kDeDiameter, "20.0"}};
  for (const WizardText& e : byHand) {
    EXPECT_EQ(Stored(e.control), e.text) << "field " << e.control;
    EXPECT_EQ(plat::GetDlgItemText(page_, e.control), e.text) << "control " << e.control;
  }
  const std::vector<uint8_t> once = ParameterBytes();
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(plat::ReplaceText(page_, kDeFs, "40.0"));
    LeaveWizardEdit(page_, kDeXmax);
    EXPECT_TRUE(ParameterBytes() == once) << "round " << round;
  }

  // Every field typed with the text it shows, field after field, twice: the second pass
  // changes no byte. Then a data sheet typed twice over, the same.
  for (int32_t control : kWizardFields) {
    SCOPED_TRACE(control);
    for (int pass = 0; pass < 3; ++pass) {
      const std::string shown = plat::GetDlgItemText(page_, control);
      ASSERT_TRUE(plat::ReplaceText(page_, control, shown));
      LeaveWizardEdit(page_, kDeXmax);
      const std::vector<uint8_t> typed = ParameterBytes();
      ASSERT_TRUE(plat::ReplaceText(page_, control, shown));
      LeaveWizardEdit(page_, kDeXmax);
      EXPECT_TRUE(ParameterBytes() == typed) << "pass " << pass;
    }
  }
  const std::vector<WizardText> sheet{{kDeRe, "5.6"},   {kDeQm, "3.1"},  {kDeVas, "37.5"},
                                      {kDeArea, "220"}, {kDeFs, "38.5"}, {kDeQe, "0.45"},
                                      {kDeMass, "27.5"}, {kDeBl, "7.25"}, {kDeDiameter, "17"}};
  std::vector<uint8_t> first;
  for (int pass = 0; pass < 3; ++pass) {
    for (const WizardText& t : sheet) {
      ASSERT_TRUE(plat::ReplaceText(page_, t.control, t.text));
      LeaveWizardEdit(page_, kDeXmax);
    }
    if (pass == 0) first = ParameterBytes();
    else EXPECT_TRUE(ParameterBytes() == first) << "pass " << pass;
  }
  EXPECT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{});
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
  // A diameter too small for an area of 0.01 cm2 (the least an area takes) derives no area:
  // the area keeps its text, and nothing follows.
  plat::SetDlgItemText(page_, kDeDiameter, "0.1");
  EXPECT_EQ(Stored(kDeArea), "300.0");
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
