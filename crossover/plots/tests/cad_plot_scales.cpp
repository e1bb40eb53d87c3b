// The shared scale dialog "CAD_Scales" in the started program: what it shows, what Done reads
// back (each text whole within its range, the resolution corrected below 1 dB with its
// warning), what a refused text does when its edit is left and on Done,
// what takes effect at once and so survives Cancel, and that every text fits its control.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "crossover/plots/cad_scales.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/solver/cad_plot_settings.h"
#include "data/driver_file.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "resources/dialog_cad_plots.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

class CadScalesDialog : public cad_test::CadProgramTest {
 protected:
  void SetUp() override {
    CadProgramTest::SetUp();
    plat::ClearMessageBoxRecord();  // the start-up's own notes
    ResetCadScaleSettings();
    CadReferenceResistance = 5.4f;
  }
  // Runs the dialog with `user` acting once it stands and is the active window, as after the
  // user's first click into it (an edit is left only in the active window); returns its result.
  intptr_t Run(std::function<void(plat::Hwnd)> user) {
    plat::QueueDialogAction([user = std::move(user)](plat::Hwnd d) {
      plat::BringWindowToTop(d);
      plat::PumpMessages();
      user(d);
    });
    return RunCadScales(frame_);
  }
};

TEST_F(CadScalesDialog, ShowsTheSettingsAndFitsEveryText) {
  TimeTestSignal = {0, 1, 0};
  PreferencesRecordPtr->nonLinearSwitches[2] = 2;
  std::string shown[10];
  std::string resistor;
  bool square = true, impulse = false, step = true;
  int32_t rows = 0, selected = -1;
  std::vector<plat::ClippedText> clipped;
  const intptr_t result = Run([&](plat::Hwnd d) {
    const int32_t ids[10] = {kCadScalesPower,         kCadScalesSplCentre,
                             kCadScalesSplResolution, kCadScalesGroupDelay,
                             kCadScalesImpedance,     kCadScalesVoutVin,
                             kCadScalesTimeFactor,    kCadScalesImpulseDuration,
                             kCadScalesPhaseDriverA,  kCadScalesPhaseDriverB};
    for (int32_t i = 0; i < 10; i++) shown[i] = plat::GetDlgItemText(d, ids[i]);
    resistor = plat::GetDlgItemText(d, kCadScalesReferenceResistor);
    square = plat::IsDlgButtonChecked(d, kCadScalesSquareWave);
    impulse = plat::IsDlgButtonChecked(d, kCadScalesShortImpulse);
    step = plat::IsDlgButtonChecked(d, kCadScalesStepFunction);
    rows = plat::ListGetCount(d, kCadScalesThdList);
    selected = plat::ListGetCurSel(d, kCadScalesThdList);
    clipped = plat::FindClippedTexts(d);
    plat::PressButton(d, kCadScalesCancel);
  });
  EXPECT_EQ(result, 2);
  const char* want[10] = {"1", "90", "5", "1", "10", "50", "2", "1.0", "1", "2"};
  for (int32_t i = 0; i < 10; i++) EXPECT_EQ(shown[i], want[i]) << i;
  EXPECT_EQ(resistor, "5.40");
  EXPECT_FALSE(square);
  EXPECT_TRUE(impulse);
  EXPECT_FALSE(step);
  EXPECT_EQ(rows, 4);
  EXPECT_EQ(selected, 2);
  for (const plat::ClippedText& c : clipped) ADD_FAILURE() << "clipped: " << c.text;
}

// Done stores every text whole, the range ends included; a resolution below 1 dB becomes "1.0"
// with the warning, in the edit, the setting and the preferences record.
TEST_F(CadScalesDialog, DoneStoresWholeTextsAndCorrectsALowResolution) {
  const intptr_t result = Run([](plat::Hwnd d) {
    plat::ReplaceText(d, kCadScalesSplCentre, "-200");
    plat::ReplaceText(d, kCadScalesSplResolution, "0.5");
    plat::ReplaceText(d, kCadScalesImpedance, "10000");
    plat::ReplaceText(d, kCadScalesGroupDelay, "0.01");
    plat::ReplaceText(d, kCadScalesPower, "0");
    plat::ReplaceText(d, kCadScalesVoutVin, "1000");
    plat::ReplaceText(d, kCadScalesTimeFactor, "10");
    plat::ReplaceText(d, kCadScalesImpulseDuration, "1.23456789");
    plat::ReplaceText(d, kCadScalesPhaseDriverA, "10");
    plat::ReplaceText(d, kCadScalesPhaseDriverB, "1");
    plat::PressButton(d, kCadScalesDone);
  });
  EXPECT_EQ(result, 1);
  EXPECT_STREQ(ScaleText(kScaleSplCentre), "-200");
  EXPECT_STREQ(ScaleText(kScaleSplResolution), "1.0");
  EXPECT_STREQ(PreferencesRecordPtr->plotScaleText, "1.0");
  EXPECT_STREQ(ScaleText(kScaleImpedance), "10000");
  EXPECT_STREQ(ScaleText(kScaleGroupDelay), "0.01");
  EXPECT_STREQ(ScaleText(kScalePower), "0");
  EXPECT_STREQ(ScaleText(kScaleVoutVin), "1000");
  EXPECT_STREQ(ScaleText(kScaleTimeFactor), "10");
  EXPECT_STREQ(ScaleText(kScaleImpulseDuration), "1.23456789");  // no longer cut to 7
  EXPECT_EQ(PhaseDifferenceDrivers[0], 10);
  EXPECT_EQ(PhaseDifferenceDrivers[1], 1);
  const auto& boxes = plat::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "SPL Resolution Was < 1.0dB\nThe Resolution Is Set To 1.0dB");
  EXPECT_EQ(boxes[0].title, "Kelvanora Message");
  EXPECT_EQ(boxes[0].icon, plat::MbIcon::Warning);
  const CadScaleValues s = CurrentCadScaleValues();
  EXPECT_FLOAT_EQ(s.centre, -200.0f);
  EXPECT_FLOAT_EQ(s.resolution, 1.0f);
  EXPECT_FLOAT_EQ(s.groupDelay, 0.01f);

  // The other ends, and a resolution of exactly 1, stand without a warning.
  plat::ClearMessageBoxRecord();
  Run([&](plat::Hwnd d) {
    plat::ReplaceText(d, kCadScalesSplCentre, "200");
    plat::ReplaceText(d, kCadScalesSplResolution, "1");
    plat::ReplaceText(d, kCadScalesImpedance, "1");
    plat::ReplaceText(d, kCadScalesGroupDelay, "1000");
    plat::ReplaceText(d, kCadScalesPower, "10000");
    plat::ReplaceText(d, kCadScalesVoutVin, "0.1");
    plat::ReplaceText(d, kCadScalesTimeFactor, "1");
    plat::ReplaceText(d, kCadScalesImpulseDuration, "100");
    plat::PressButton(d, kCadScalesDone);
  });
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  const char* want[][2] = {{ScaleText(kScaleSplCentre), "200"},
                           {ScaleText(kScaleSplResolution), "1"},
                           {ScaleText(kScaleImpedance), "1"},
                           {ScaleText(kScaleGroupDelay), "1000"},
                           {ScaleText(kScalePower), "10000"},
                           {ScaleText(kScaleVoutVin), "0.1"},
                           {ScaleText(kScaleTimeFactor), "1"},
                           {ScaleText(kScaleImpulseDuration), "100"}};
  for (const auto& w : want) EXPECT_STREQ(w[0], w[1]);
}

// Each refused text typed key by key and the edit left: the message naming the field and its
// range, the last accepted text back whole in the edit, and Done then stores the scales
// byte for byte as they were.
TEST_F(CadScalesDialog, LeavingAnEditWithARefusedTextPutsBackTheLastAcceptedOne) {
  struct Case {
    int32_t id;
    const char* typed;
    const char* message;
  };
  const Case cases[] = {
      {kCadScalesSplCentre, "nan", "SPL Centre nan Out Of Range (-200-200 dB)"},
      {kCadScalesSplCentre, "1e300", "SPL Centre 1e+300 Out Of Range (-200-200 dB)"},
      {kCadScalesSplCentre, "12345", "SPL Centre 12345 Out Of Range (-200-200 dB)"},  // was cut to 1234
      {kCadScalesSplCentre, "-200.5", "SPL Centre -200.5 Out Of Range (-200-200 dB)"},  // was -200
      {kCadScalesSplCentre, "", "SPL Centre  Out Of Range (-200-200 dB)"},
      {kCadScalesSplCentre, "7 7", "SPL Centre 7 7 Out Of Range (-200-200 dB)"},
      {kCadScalesSplResolution, "inf", "SPL Resolution inf Out Of Range (1-100 dB)"},
      {kCadScalesSplResolution, "abc", "SPL Resolution abc Out Of Range (1-100 dB)"},
      {kCadScalesSplResolution, "5x", "SPL Resolution 5x Out Of Range (1-100 dB)"},
      {kCadScalesSplResolution, "101", "SPL Resolution 101 Out Of Range (1-100 dB)"},
      {kCadScalesImpedance, "0", "Impedance 0 Out Of Range (1-10000 ohm)"},
      {kCadScalesImpedance, "-5", "Impedance -5 Out Of Range (1-10000 ohm)"},
      {kCadScalesGroupDelay, "0", "Group Delay 0 Out Of Range (0.01-1000 ms)"},
      {kCadScalesGroupDelay, "1e300", "Group Delay 1e+300 Out Of Range (0.01-1000 ms)"},
      {kCadScalesPower, "-1", "Power Dissipation -1 Out Of Range (0-10000 Watt)"},
      {kCadScalesVoutVin, "0", "Vout/Vin 0 Out Of Range (0.1-1000 %)"},
      {kCadScalesTimeFactor, "11", "Time Scale Factor 11 Out Of Range (1-10)"},
      {kCadScalesTimeFactor, "2.5", "Time Scale Factor 2.5 Out Of Range (1-10)"},
      {kCadScalesImpulseDuration, "0.05", "Impulse Duration 0.05 Out Of Range (0.1-100 ms)"},
      {kCadScalesImpulseDuration, "1.0000000001",
       "Impulse Duration 1.0000000001 Longer Than Its Field"},
      {kCadScalesPhaseDriverA, "11", "Phase Driver 1 11 Out Of Range (1-10)"},
      {kCadScalesPhaseDriverB, "0", "Phase Driver 2 0 Out Of Range (1-10)"},
  };
  for (const Case& c : cases) {
    char before[12][11];
    std::memcpy(before, WorkingDesign.cad_scale_texts, sizeof before);
    const std::string kept = [&] {
      std::string shown;
      Run([&](plat::Hwnd d) {
        shown = plat::GetDlgItemText(d, c.id);
        plat::PressButton(d, kCadScalesCancel);
      });
      return shown;
    }();
    plat::ClearMessageBoxRecord();
    std::string after_leaving;
    intptr_t result = 0;
    result = Run([&](plat::Hwnd d) {
      ASSERT_TRUE(plat::ReplaceText(d, c.id, c.typed));
      // Leaving it: a click into another edit, which is typed as it stands.
      const int32_t other = c.id == kCadScalesPower ? kCadScalesSplCentre : kCadScalesPower;
      ASSERT_TRUE(plat::ReplaceText(d, other, plat::GetDlgItemText(d, other)));
      after_leaving = plat::GetDlgItemText(d, c.id);
      plat::PressButton(d, kCadScalesDone);
    });
    EXPECT_EQ(result, 1) << c.typed;
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u) << c.typed;
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message);
    EXPECT_EQ(after_leaving, kept) << c.typed;
    EXPECT_EQ(std::memcmp(before, WorkingDesign.cad_scale_texts, sizeof before), 0) << c.typed;
  }
}

// Done with a refused text still in the focused edit: the message, nothing stored, the dialog
// left open with the last accepted text back in the edit.
TEST_F(CadScalesDialog, DoneRefusesARefusedTextAndStoresNothing) {
  char before[12][11];
  std::memcpy(before, WorkingDesign.cad_scale_texts, sizeof before);
  std::string shown;
  bool open_after_done = false;
  const intptr_t result = Run([&](plat::Hwnd d) {
    plat::ReplaceText(d, kCadScalesSplCentre, "70");
    plat::ReplaceText(d, kCadScalesGroupDelay, "nan");
    plat::PressButton(d, kCadScalesDone);
    open_after_done = plat::IsWindow(d);
    shown = plat::GetDlgItemText(d, kCadScalesGroupDelay);
    plat::PressButton(d, kCadScalesCancel);
  });
  EXPECT_EQ(result, 2);
  EXPECT_TRUE(open_after_done);
  EXPECT_EQ(shown, "1");
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Group Delay nan Out Of Range (0.01-1000 ms)");
  EXPECT_EQ(std::memcmp(before, WorkingDesign.cad_scale_texts, sizeof before), 0);
}

// The reference resistor takes each keystroke whose whole text is a resistance; leaving it
// with another shows why and puts back the last one taken (typed key by key, "1e300" was last
// whole at "1e3", "8x" at "8").
TEST_F(CadScalesDialog, ReferenceResistorKeepsTheLastAcceptedValue) {
  struct Case {
    const char* typed;
    const char* message;  // null: accepted
    const char* kept;     // the edit's text after leaving it
    float ohm;
  };
  const Case cases[] = {
      {"8.25", nullptr, "8.25", 8.25f},
      {"0.1", nullptr, "0.1", 0.1f},
      {"1000", nullptr, "1000", 1000.0f},
      {"0", "Reference Resistor 0 Out Of Range (0.1-1000 ohm)", "5.40", 5.4f},
      {"nan", "Reference Resistor nan Out Of Range (0.1-1000 ohm)", "5.40", 5.4f},
      {"-inf", "Reference Resistor -inf Out Of Range (0.1-1000 ohm)", "5.40", 5.4f},
      {"", "Reference Resistor  Out Of Range (0.1-1000 ohm)", "5.40", 5.4f},
      {"1e300", "Reference Resistor 1e+300 Out Of Range (0.1-1000 ohm)", "1e3", 1000.0f},
      {"8x", "Reference Resistor 8x Out Of Range (0.1-1000 ohm)", "8", 8.0f},
      {"7 7", "Reference Resistor 7 7 Out Of Range (0.1-1000 ohm)", "7 ", 7.0f},
  };
  for (const Case& c : cases) {
    CadReferenceResistance = 5.4f;
    plat::ClearMessageBoxRecord();
    std::string after_leaving;
    Run([&](plat::Hwnd d) {
      ASSERT_TRUE(plat::ReplaceText(d, kCadScalesReferenceResistor, c.typed));
      ASSERT_TRUE(plat::ReplaceText(d, kCadScalesPower, "1"));
      after_leaving = plat::GetDlgItemText(d, kCadScalesReferenceResistor);
      plat::PressButton(d, kCadScalesCancel);
    });
    EXPECT_FLOAT_EQ(CadReferenceResistance, c.ohm) << c.typed;
    EXPECT_EQ(after_leaving, c.kept) << c.typed;
    if (c.message == nullptr) {
      EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << c.typed;
    } else {
      ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u) << c.typed;
      EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message);
    }
  }
}

// The resistor, the test signal and the THD scale take effect as they are changed, so Cancel
// keeps them; the scale texts change only on Done.
TEST_F(CadScalesDialog, CancelKeepsWhatTookEffectAtOnce) {
  CopyFieldText(ScaleText(kScaleSplCentre), 11, "90");
  const intptr_t result = Run([](plat::Hwnd d) {
    plat::TypeText(d, kCadScalesSplCentre, "70");
    plat::TypeText(d, kCadScalesReferenceResistor, "8.25");
    plat::PressButton(d, kCadScalesStepFunction);
    plat::SelectRow(d, kCadScalesThdList, 3);
    plat::PressButton(d, kCadScalesCancel);
  });
  EXPECT_EQ(result, 2);
  EXPECT_STREQ(ScaleText(kScaleSplCentre), "90");
  EXPECT_FLOAT_EQ(CadReferenceResistance, 8.25f);
  EXPECT_EQ(TimeTestSignal.square, 0);
  EXPECT_EQ(TimeTestSignal.impulse, 0);
  EXPECT_EQ(TimeTestSignal.step, 1);
  EXPECT_EQ(DistortionScaleIndex(), 3);

  // Exactly one button stays checked as the choice moves.
  bool checks[3] = {};
  Run([&](plat::Hwnd d) {
    plat::PressButton(d, kCadScalesShortImpulse);
    checks[0] = plat::IsDlgButtonChecked(d, kCadScalesSquareWave);
    checks[1] = plat::IsDlgButtonChecked(d, kCadScalesShortImpulse);
    checks[2] = plat::IsDlgButtonChecked(d, kCadScalesStepFunction);
    plat::PressButton(d, kCadScalesCancel);
  });
  EXPECT_FALSE(checks[0]);
  EXPECT_TRUE(checks[1]);
  EXPECT_FALSE(checks[2]);
  EXPECT_EQ(TimeTestSignal.square + TimeTestSignal.impulse + TimeTestSignal.step, 1);
}

}  // namespace
}  // namespace kv
