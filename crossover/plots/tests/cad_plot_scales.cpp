// The shared scale dialog "CAD_Scales" in the started program: what it shows, what Done reads
// back (cut to each reader's length, the resolution corrected below 1 dB with its warning),
// what takes effect at once and so survives Cancel, and that every text fits its control.
#include <gtest/gtest.h>

#include <string>

#include "crossover/plots/cad_scales.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/solver/cad_plot_settings.h"
#include "data/driver_file.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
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
  // Runs the dialog with `user` acting once it stands; returns its result.
  intptr_t Run(std::function<void(plat::Hwnd)> user) {
    plat::QueueDialogAction(std::move(user));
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

// Done reads every text cut to its reader's length; a resolution below 1 dB becomes "1.0" with
// the warning, in the edit, the setting and the preferences record.
TEST_F(CadScalesDialog, DoneReadsTheTextsAndCorrectsALowResolution) {
  const intptr_t result = Run([](plat::Hwnd d) {
    plat::TypeText(d, kCadScalesSplCentre, "12345");
    plat::TypeText(d, kCadScalesSplResolution, "0.5");
    plat::TypeText(d, kCadScalesImpedance, "20");
    plat::TypeText(d, kCadScalesGroupDelay, "0.25");
    plat::TypeText(d, kCadScalesPower, "0.5");
    plat::TypeText(d, kCadScalesImpulseDuration, "1.23456789");
    plat::TypeText(d, kCadScalesPhaseDriverA, "3");
    plat::TypeText(d, kCadScalesPhaseDriverB, "4");
    plat::PressButton(d, kCadScalesDone);
  });
  EXPECT_EQ(result, 1);
  EXPECT_STREQ(ScaleText(kScaleSplCentre), "1234");
  EXPECT_STREQ(ScaleText(kScaleSplResolution), "1.0");
  EXPECT_STREQ(PreferencesRecordPtr->plotScaleText, "1.0");
  EXPECT_STREQ(ScaleText(kScaleImpedance), "20");
  EXPECT_STREQ(ScaleText(kScaleGroupDelay), "0.25");
  EXPECT_STREQ(ScaleText(kScalePower), "0.5");
  EXPECT_STREQ(ScaleText(kScaleImpulseDuration), "1.23456");
  EXPECT_EQ(PhaseDifferenceDrivers[0], 3);
  EXPECT_EQ(PhaseDifferenceDrivers[1], 4);
  const auto& boxes = plat::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "SPL Resolution Was < 1.0dB\nThe Resolution Is Set To 1.0dB");
  EXPECT_EQ(boxes[0].title, "Kelvanora Message");
  EXPECT_EQ(boxes[0].icon, plat::MbIcon::Warning);
  const CadScaleValues s = CurrentCadScaleValues();
  EXPECT_FLOAT_EQ(s.centre, 1234.0f);
  EXPECT_FLOAT_EQ(s.resolution, 1.0f);
  EXPECT_FLOAT_EQ(s.groupDelay, 0.25f);

  // A resolution of exactly 1 stands, without a warning.
  plat::ClearMessageBoxRecord();
  std::string edit;
  Run([&](plat::Hwnd d) {
    plat::TypeText(d, kCadScalesSplResolution, "1");
    plat::PressButton(d, kCadScalesDone);
  });
  EXPECT_STREQ(ScaleText(kScaleSplResolution), "1");
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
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
