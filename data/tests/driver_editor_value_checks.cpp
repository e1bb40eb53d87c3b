// The "T/S Editor" page's number fields as a user types them: a text is taken whole into the
// record only when its range accepts it; leaving the edit with any other text shows the refusal
// and puts back the last accepted text, the record byte for byte as it was. A value the wizard
// derives outside its range is refused the same way. What is stored opens again from the file.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "data/driver_editor_page.h"
#include "data/driver_file.h"
#include "data/ts_wizard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "resources/command_ids.h"
#include "resources/dialog_drivereditor.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "store/global_store.h"

namespace kv {
namespace {

struct Typed {
  int32_t control;
  const char* text;
  const char* refusal;
};

class EditorValueChecks : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    ResetTsWizardState();
    plat::ClearMessageBoxRecord();
  }
  // The page as the menu command "Driver Editor" opens it.
  void Open() {
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kDriverEditor));
    plat::PumpMessages();
    page_ = CurrentTabPage;
    ASSERT_NE(page_, nullptr);
    ASSERT_EQ(plat::GetClassName(page_), "DriverEditor");
  }
  static std::vector<uint8_t> ParameterBytes() {
    const auto* p = reinterpret_cast<const uint8_t*>(&CurrentDriverRecord->parameters);
    return std::vector<uint8_t>(p, p + sizeof(DriverParameterTexts));
  }
  static std::vector<std::string> Shown() {
    return plat::ShownMessageTexts();
  }
  // Types `t.text` into its edit (shown while typed, nothing said) and leaves the edit for
  // another field: the refusal is said, the edit shows its text again and the record is as it
  // was, byte for byte.
  void ExpectRefusedWhenLeft(const Typed& t) {
    const std::string kept = plat::GetDlgItemText(page_, t.control);
    const std::vector<uint8_t> before = ParameterBytes();
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page_, t.control, t.text));
    EXPECT_EQ(plat::GetDlgItemText(page_, t.control), t.text);
    EXPECT_TRUE(Shown().empty());
    const int32_t other = t.control == kDeXmax ? kDeOffset : kDeXmax;  // no wizard step
    ASSERT_TRUE(plat::ReplaceText(page_, other, plat::GetDlgItemText(page_, other)));
    EXPECT_EQ(Shown(), std::vector<std::string>{t.refusal});
    EXPECT_EQ(plat::GetDlgItemText(page_, t.control), kept);
    EXPECT_TRUE(ParameterBytes() == before);
  }
  // Types each text into its field and leaves it, as a user enters a driver.
  void TypeDriver(std::initializer_list<std::pair<int32_t, const char*>> texts) {
    for (const auto& [control, text] : texts) {
      ASSERT_TRUE(plat::ReplaceText(page_, control, text));
      ASSERT_TRUE(plat::ReplaceText(page_, kDeXmax, plat::GetDlgItemText(page_, kDeXmax)));
    }
    ASSERT_TRUE(Shown().empty()) << Shown()[0];
  }

  plat::Hwnd page_ = nullptr;
};

TEST_F(EditorValueChecks, ATextOutsideItsRangeIsRefusedWhenTheEditIsLeft) {
  TsWizardEnabled = 0;
  Open();
  const Typed typed[] = {
      {kDeRe, "nan", "DC Resistance nan Out Of Range (0.001-1000 ohm)"},
      {kDeRe, "1e300", "DC Resistance 1e+300 Out Of Range (0.001-1000 ohm)"},
      {kDeQe, "-0.4", "Electrical Qe -0.4 Out Of Range (0.0001-1000)"},
      {kDeFs, "20000.01", "Free Air Resonance 20000.01 Out Of Range (0.001-20000 Hz)"},
      {kDeFs, "40 Hz", "Free Air Resonance 40 Hz Out Of Range (0.001-20000 Hz)"},
      {kDeVas, "inf", "Compliance Volume inf Out Of Range (0.001-100000 litres)"},
      {kDeEfficiency, "700", "Efficiency 1W/1m 700 Out Of Range (0-200 dB)"},
      {kDeOffset, "-1001", "Acoustic Offset -1001 Out Of Range (-1000-1000 mm)"},
      {kDeMass, "12.34567891", "Dynamic Mass 12.34567891 Too Long (At Most 10 Characters)"},
      {kDeRibbonHeight, "5x", "Ribbon Height 5x Out Of Range (0-1000 cm)"},
  };
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.text);
    ExpectRefusedWhenLeft(t);
  }
}

TEST_F(EditorValueChecks, AcceptedTextsAreStoredWholeAndOpenAgain) {
  TsWizardEnabled = 0;
  Open();
  const Typed typed[] = {
      {kDeRe, "3.0000e+01", nullptr},  // ten characters: 30 ohm, not the 3 of its first nine
      {kDeFs, "20000", nullptr},        {kDeOffset, "-1000", nullptr},
      {kDeQe, "0", nullptr},            {kDeVas, " 50 ", nullptr},
      {kDeXmax, "", nullptr},  // cleared: not given
  };
  for (const Typed& t : typed) {
    ASSERT_TRUE(plat::ReplaceText(page_, t.control, t.text));
    ASSERT_TRUE(plat::ReplaceText(page_, kDeBl, plat::GetDlgItemText(page_, kDeBl)));
  }
  EXPECT_TRUE(Shown().empty()) << Shown()[0];
  const DriverParameterTexts& p = CurrentDriverRecord->parameters;
  EXPECT_EQ(FieldText(p.re), "3.0000e+01");
  EXPECT_EQ(FieldText(p.fs), "20000");
  EXPECT_EQ(FieldText(p.offset), "-1000");
  EXPECT_EQ(FieldText(p.vas), " 50 ");
  EXPECT_EQ(FieldText(p.xmax), "");

  const std::string path = folder_ + "/typed.WFR";
  ASSERT_EQ(SaveDriverFile(FrameWindow, path.c_str()), 1);
  ASSERT_TRUE(plat::PressButton(page_, kDeNew));
  ASSERT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 1) << Shown()[0];
  EXPECT_EQ(FieldText(CurrentDriverRecord->parameters.re), "3.0000e+01");
  EXPECT_EQ(FieldText(CurrentDriverRecord->parameters.fs), "20000");
}

// Mms 0.001 g on Vas 0.001 litres behind a 9 cm piston resonates far above 20 kHz:
// Fs = Sd / (2 pi sqrt(Mms Vas / (rho c^2))) = 6.3617e-3 / (2 pi x 2.6761e-9) = 378,000 Hz.
// Typed, it is refused without a word (the user may not have finished); left, it is said, and
// nothing follows from the refused Fs: Qe, Qt and BL stay as they were.
TEST_F(EditorValueChecks, AValueTheWizardDerivesOutsideItsRangeIsRefusedAndNotStored) {
  DriverParameterTexts& p = CurrentDriverRecord->parameters;
  CopyFieldText(p.moving_mass, "0.001");
  CopyFieldText(p.vas, "0.001");
  CopyFieldText(p.fs, "40.0");
  TsWizardEnabled = 0;
  Open();
  ASSERT_TRUE(plat::PressButton(page_, kDeWizard));
  plat::ClearMessageBoxRecord();
  DriverParameterTexts expected = p;
  ASSERT_TRUE(plat::ReplaceText(page_, kDeDiameter, "9"));
  EXPECT_TRUE(Shown().empty());
  ASSERT_TRUE(plat::ReplaceText(page_, kDeXmax, plat::GetDlgItemText(page_, kDeXmax)));
  CopyFieldText(expected.diameter, "9");
  CopyFieldText(expected.area, "63.617");  // pi 9^2 / 4
  EXPECT_EQ(FieldText(p.diameter), "9");
  EXPECT_EQ(FieldText(p.area), "63.617");
  EXPECT_EQ(std::memcmp(&p, &expected, sizeof p), 0);
  EXPECT_EQ(plat::GetDlgItemText(page_, kDeFs), "40.0");
  const std::vector<std::string> shown = Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("Free Air Resonance 378", 0), 0u) << shown[0];
  EXPECT_NE(shown[0].find(" Out Of Range (0.001-20000 Hz)"), std::string::npos) << shown[0];
}

// A vanishing positive number typed into a quantity the wizard divides by is refused when the
// edit is left, wizard on or off, the record byte for byte as it was: with the wizard on, Fs
// "1e-320" is refused itself, no infinite mass derived from it and named.
TEST_F(EditorValueChecks, AVanishingNumberInAPositiveQuantityIsRefused) {
  TsWizardEnabled = 0;
  Open();
  TypeDriver({{kDeRe, "6.2"}, {kDeQe, "0.45"}, {kDeQm, "3.1"}, {kDeBl, "7.5"}, {kDeVas, "40"},
              {kDeArea, "227"}, {kDeDiameter, "17"}, {kDeMass, "18.5"}, {kDeFs, "48.242"}});
  const Typed typed[] = {
      {kDeRe, "1e-320", "DC Resistance 1e-320 Out Of Range (0.001-1000 ohm)"},
      {kDeQe, "1e-320", "Electrical Qe 1e-320 Out Of Range (0.0001-1000)"},
      {kDeQe, "0.00004", "Electrical Qe 4e-05 Out Of Range (0.0001-1000)"},
      {kDeQm, "-1e-320", "Mechanical Qm -1e-320 Out Of Range (0.0001-1000)"},
      {kDeBl, "1e-300", "Force Factor 1e-300 Out Of Range (0.001-1000 T m)"},
      {kDeVas, "1e-320", "Compliance Volume 1e-320 Out Of Range (0.001-100000 litres)"},
      {kDeDiameter, "0.001", "Effective Diameter 0.001 Out Of Range (0.01-1000 cm)"},
      {kDeArea, "1e-320", "Piston Area 1e-320 Out Of Range (0.01-800000 cm^2)"},
      {kDeMass, "1e-320", "Dynamic Mass 1e-320 Out Of Range (0.001-100000 g)"},
      {kDeFs, "1e-320", "Free Air Resonance 1e-320 Out Of Range (0.001-20000 Hz)"},
      {kDeEddy, "1e-320", "Eddy Resistance 1e-320 Out Of Range (0.001-100000 ohm)"},
      {kDePower, "0.0009", "Nominal Power 0.0009 Out Of Range (0.001-100000 W)"},
      {kDeXmax, "1e-320", "Max Linear Excursion 1e-320 Out Of Range (0.01-1000 mm)"},
      {kDeXmax, "0.009", "Max Linear Excursion 0.009 Out Of Range (0.01-1000 mm)"},
  };
  for (const int32_t wizard : {1, 0}) {
    if (TsWizardEnabled != wizard) {
      ASSERT_TRUE(plat::PressButton(page_, kDeWizard));
    }
    ASSERT_EQ(TsWizardEnabled, wizard);
    for (const Typed& t : typed) {
      SCOPED_TRACE(std::string(t.text) + (wizard ? ", wizard on" : ", wizard off"));
      ExpectRefusedWhenLeft(t);
    }
  }
}

// A positive value the wizard derives below the least its field takes is refused as one above
// the top is, named by its value, not written as 0 (not given): Fs 20 kHz over Vas 100 litres
// on a 1 cm^2 piston is a mass of Sd^2 / (4 pi^2 Fs^2 Vas / (rho c^2)) = 1e-8 / (4 pi^2 x
// 4e8 x 0.1 x 7.1614524e-6) = 8.84258e-13 kg, 8.84258e-10 g. A 0.1 cm diameter is an area of
// 0.00785 cm^2, written "0.008", below the least 0.01.
TEST_F(EditorValueChecks, AVanishingValueTheWizardDerivesIsRefusedNotTakenAsNone) {
  DriverParameterTexts& p = CurrentDriverRecord->parameters;
  TsWizardEnabled = 0;
  Open();
  TypeDriver({{kDeVas, "100"}, {kDeArea, "1"}, {kDeDiameter, "1.1284"}, {kDeMass, "18.5"},
              {kDeFs, "40"}});
  ASSERT_TRUE(plat::PressButton(page_, kDeWizard));
  plat::ClearMessageBoxRecord();
  const std::string mass(FieldText(p.moving_mass));
  ASSERT_TRUE(plat::ReplaceText(page_, kDeFs, "20000"));
  ASSERT_TRUE(plat::ReplaceText(page_, kDeXmax, plat::GetDlgItemText(page_, kDeXmax)));
  EXPECT_EQ(FieldText(p.moving_mass), mass);
  EXPECT_EQ(plat::GetDlgItemText(page_, kDeMass), mass);
  std::vector<std::string> shown = Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("Dynamic Mass 8.8425", 0), 0u) << shown[0];
  EXPECT_NE(shown[0].find("e-10 Out Of Range (0.001-100000 g)"), std::string::npos) << shown[0];

  plat::ClearMessageBoxRecord();
  const std::string area(FieldText(p.area));
  ASSERT_TRUE(plat::ReplaceText(page_, kDeDiameter, "0.1"));
  ASSERT_TRUE(plat::ReplaceText(page_, kDeXmax, plat::GetDlgItemText(page_, kDeXmax)));
  EXPECT_EQ(FieldText(p.area), area);
  EXPECT_NE(std::stod(area), 0.0);
  EXPECT_EQ(Shown(), std::vector<std::string>{
                         "Piston Area 0.008 Out Of Range (0.01-800000 cm^2)"});
}

// With the wizard off, the efficiency read-out follows Qe, Fs and Vas as they stand: a strong
// motor's Qe of 0.05 has its figure, and a Qe not given (0) shows none, not the one of the Qe
// before.
TEST_F(EditorValueChecks, TheEfficiencyReadoutShowsNoFigureOfValuesNoLongerHeld) {
  TsWizardEnabled = 0;
  Open();
  // eta = 4 pi^2 / 344^3 x 30^3 x 0.1 / 0.35 = 0.0074814: 90.8 dB, 0.75 %.
  for (const auto& [control, text] : {std::pair{kDeQe, "0.35"}, {kDeFs, "30"}, {kDeVas, "100"}}) {
    ASSERT_TRUE(plat::ReplaceText(page_, control, text));
  }
  EXPECT_EQ(plat::GetDlgItemText(page_, kDeEfficiencyReadout), "Calculated 2PI Eff = 90.8 dB, 0.75 %");
  // 0.0074814 x 0.35 / 0.05 = 0.052370: 112.1 + 10 log10 0.052370 = 99.3 dB.
  ASSERT_TRUE(plat::ReplaceText(page_, kDeQe, "0.05"));
  ASSERT_TRUE(plat::ReplaceText(page_, kDeXmax, plat::GetDlgItemText(page_, kDeXmax)));
  EXPECT_EQ(FieldText(CurrentDriverRecord->parameters.qe), "0.05");
  EXPECT_EQ(plat::GetDlgItemText(page_, kDeEfficiencyReadout), "Calculated 2PI Eff = 99.3 dB, 5.24 %");
  ASSERT_TRUE(plat::ReplaceText(page_, kDeQe, "0"));
  ASSERT_TRUE(plat::ReplaceText(page_, kDeXmax, plat::GetDlgItemText(page_, kDeXmax)));
  EXPECT_EQ(plat::GetDlgItemText(page_, kDeEfficiencyReadout), kDriverEditorEfficiencyStart);
  EXPECT_TRUE(Shown().empty());
}

}  // namespace
}  // namespace kv
