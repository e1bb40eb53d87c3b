// The Volterra screen's setting edits driven as a user drives them: each text typed key by key
// into the focused edit, the edit left, and the refusal, the text put back and the stored text
// checked; a command pressed while an edit holds a refused text computes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "measurement/processing/sweep_range.h"
#include "measurement/processing/volterra_model.h"
#include "measurement/screens/tests/measurement_screen_fixture.h"
#include "measurement/screens/volterra_screen.h"
#include "measurement/screens/volterra_sweep_run.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "resources/command_ids.h"
#include "resources/dialog_volterra.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace volterra_edits_test {

class VolterraEditsTest : public MeasurementScreenTest {
 protected:
  bool OpensScreenAtStart() const override { return false; }
  void SetUp() override {
    MeasurementScreenTest::SetUp();
    ResetSweepRangeTexts();
    Preferences.waveInDevice = plat::VirtualLoopbackInDevice();
    Preferences.waveOutDevice = plat::VirtualLoopbackOutDevice();
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kNonLinearParameters1));
    plat::PumpMessages();
    dialog_ = WindowHandle(kWinVolterra);
    ASSERT_NE(dialog_, nullptr);
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const plat::ShownMessageBox& m : plat::ShownMessageBoxes()) out.push_back(m.text);
    return out;
  }
  std::string Text(int32_t id) const { return plat::GetDlgItemText(dialog_, id); }
  // `typed` key by key into edit `id`, then the edit left by clicking into `other`.
  void TypeAndLeave(int32_t id, const char* typed, int32_t other) {
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(dialog_, id, typed));
    ASSERT_TRUE(Messages().empty()) << Messages()[0];  // nothing said while typing
    ASSERT_TRUE(plat::ReplaceText(dialog_, other, Text(other)));
  }
  static std::vector<uint8_t> CurveBytes() {
    const auto* p = reinterpret_cast<const uint8_t*>(CurrentDriverRecord->volterra_curves);
    return {p, p + sizeof CurrentDriverRecord->volterra_curves};
  }
  plat::Hwnd dialog_ = nullptr;
};

// Every setting edit refuses the texts no calculation can take, named with the field and its
// range when the edit is left; the text shown before the keys comes back though the keys
// passed through accepted texts ("1e300" through "1e3"), and the stored text is unchanged.
TEST_F(VolterraEditsTest, SettingEditsRefuseTextsOutsideTheirRangesWhenLeft) {
  const struct {
    int32_t id;
    const char* name;
    const char* range;
  } edits[] = {
      {kVolterraSweepFrom, "From", "(1-96000 Hz)"},
      {kVolterraSweepTo, "To", "(1-96000 Hz)"},
      {kVolterraSplOffset, "SPL", "(-200-200 dB)"},
      {kVolterraSlopeEdit, "Slope", "(-100-100 dB)"},
      {kVolterraCornerEdit, "Corner", "(1-96000 Hz)"},
      {kVolterraFitFromEdit, "Fit From", "(1-96000 Hz)"},
      {kVolterraFitToEdit, "Fit To", "(1-96000 Hz)"},
  };
  const struct {
    const char* typed;
    const char* named;
  } bad[] = {{"nan", "nan"}, {"inf", "inf"}, {"1e300", "1e+300"}, {"", ""},
             {"abc", "abc"}, {"5x", "5x"},   {"7 7", "7 7"},      {"-1e6", "-1e+06"}};
  for (const auto& e : edits) {
    const std::string shown = Text(e.id);
    for (const auto& b : bad) {
      SCOPED_TRACE(std::string(e.name) + " " + b.typed);
      const int32_t start = SweepStartIndex, stop = SweepStopIndex;
      ASSERT_NO_FATAL_FAILURE(TypeAndLeave(e.id, b.typed, e.id == kVolterraSweepFrom
                                                              ? kVolterraSweepTo
                                                              : kVolterraSweepFrom));
      EXPECT_EQ(Messages(), std::vector<std::string>{std::string(e.name) + " " + b.named +
                                                     " Out Of Range " + e.range});
      EXPECT_EQ(Text(e.id), shown);
      EXPECT_EQ(SweepStartIndex, start);
      EXPECT_EQ(SweepStopIndex, stop);
    }
  }
  EXPECT_STREQ(SweepFromText, "20.0");
  EXPECT_STREQ(SweepToText, "1000.0");
}

// The ends of each range are taken, and the slope correction they set is the closed form: a
// slope of s dB a decade below the corner lowers a tone at f by s log10(fc / f) dB.
TEST_F(VolterraEditsTest, RangeEndsAreTakenAndTheSlopeCorrectionIsTheClosedForm) {
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kVolterraSweepFrom, "1", kVolterraSweepTo));
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kVolterraSweepTo, "96000", kVolterraSweepFrom));
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kVolterraSplOffset, "-200", kVolterraSweepFrom));
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kVolterraSlopeEdit, "-100", kVolterraSweepFrom));
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kVolterraCornerEdit, "1000", kVolterraSweepFrom));
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_STREQ(SweepFromText, "1");
  EXPECT_STREQ(SweepToText, "96000");
  ASSERT_TRUE(plat::PressButton(dialog_, kVolterraPlotModel));
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  const float* grid = VolterraFrequencyGrid();
  const int32_t corner = PreferencesRecordPtr->volterraSwitches[0];
  ASSERT_GT(corner, 0);
  for (int32_t i : {0, corner / 2, corner - 1}) {
    SCOPED_TRACE(i);
    const double expected = 100.0 * std::log10(double(grid[corner]) / double(grid[i]));
    EXPECT_NEAR(VolterraSlopeCorrectionDb(grid, i, 0.0f), expected, 1e-3 * (1.0 + expected));
  }
}

// "Sweep", "Plot Model" and the fits pressed while an edit still holds a refused text (not yet
// left): the refusal, nothing measured or drawn, the curves unchanged byte for byte.
TEST_F(VolterraEditsTest, CommandsRefuseWhileAnEditHoldsARefusedText) {
  for (const auto& [edit, typed, message] :
       {std::tuple{kVolterraSweepTo, "2e5", "To 200000 Out Of Range (1-96000 Hz)"},
        std::tuple{kVolterraSlopeEdit, "nan", "Slope nan Out Of Range (-100-100 dB)"},
        std::tuple{kVolterraFitFromEdit, "20 0", "Fit From 20 0 Out Of Range (1-96000 Hz)"}}) {
    for (int32_t command : {kVolterraSweep, kVolterraPlotModel, kVolterraFitF2}) {
      SCOPED_TRACE(std::string(typed) + " " + std::to_string(command));
      ASSERT_TRUE(plat::ReplaceText(dialog_, edit, typed));
      const std::vector<uint8_t> before = CurveBytes();
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::PressButton(dialog_, command));
      plat::PumpMessages();
      EXPECT_EQ(Messages(), std::vector<std::string>{message});
      EXPECT_FALSE(VolterraSweepRunning());
      EXPECT_TRUE(CurveBytes() == before);
    }
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(dialog_, kVolterraSweepFrom, Text(kVolterraSweepFrom)));
    EXPECT_EQ(Messages(), std::vector<std::string>{message});  // left: refused and put back
  }
}

}  // namespace volterra_edits_test
}  // namespace kv
