// The BL/Cas screen's edits driven as a user drives them: each text typed key by key into the
// focused edit, the edit left, and the refusal, the text put back and the stored settings and
// driver texts checked; a run pressed while an edit holds a refused text computes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_scale_fields.h"
#include "measurement/processing/blcas_model.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "resources/command_ids.h"
#include "resources/dialog_blcas_parameters.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace blcas_edits_test {

class BlCasEditsTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kNonLinearParameters2));
    plat::PumpMessages();
    screen_ = WindowHandle(kWinBlCasParameters);
    ASSERT_NE(screen_, nullptr);
  }
  std::string Text(int32_t id) const { return plat::GetDlgItemText(screen_, id); }
  std::vector<std::string> Messages() const {
    return plat::ShownMessageTexts();
  }
  // `typed` key by key into edit `id`, then the edit left by clicking into `other`.
  void TypeAndLeave(int32_t id, const char* typed, int32_t other) {
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(screen_, id, typed));
    ASSERT_TRUE(Messages().empty()) << Messages()[0];  // nothing said while typing
    ASSERT_TRUE(plat::ReplaceText(screen_, other, Text(other)));
  }
  static std::vector<uint8_t> Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    return {b, b + n};
  }
  // The screen's twenty curves of 751 values.
  static std::vector<uint8_t> CurveBytes() {
    std::vector<uint8_t> out;
    for (int32_t slot = 0; slot < 20; ++slot) {
      const std::vector<uint8_t> b =
          Bytes(BlCasCurves[slot], sizeof(float) * size_t(kBlCasRecordLength + 1));
      out.insert(out.end(), b.begin(), b.end());
    }
    return out;
  }
  plat::Hwnd screen_ = nullptr;
};

// Each edit refuses the texts its calculation cannot take when it is left, names the field and
// its range, and gets back the text it showed before the keys; the preferences record and the
// driver record keep their bytes.
TEST_F(BlCasEditsTest, EditsRefuseTextsOutsideTheirRangesWhenLeft) {
  const struct {
    int32_t id;
    const char* typed;
    const char* message;
  } cases[] = {
      {kBlcAt, "nan", "At nan Out Of Range (1-96000 Hz)"},
      {kBlcAt, "0", "At 0 Out Of Range (1-96000 Hz)"},
      {kBlcTime, "0", "Time Step 0 Out Of Range (1e-06-0.01 s)"},
      {kBlcTime, "1e-4x", "Time Step 1e-4x Out Of Range (1e-06-0.01 s)"},
      {kBlcTime, "inf", "Time Step inf Out Of Range (1e-06-0.01 s)"},
      {kBlcToneFrequency, "", "Tone Frequency  Out Of Range (1-96000 Hz)"},
      {kBlcToneFrequency, "1e300", "Tone Frequency 1e+300 Out Of Range (1-96000 Hz)"},
      {kBlcLinearVin, "abc", "Linear Vin abc Out Of Range (0.01-100 V)"},
      {kBlcLinearVin, "0", "Linear Vin 0 Out Of Range (0.01-100 V)"},
      {kBlcNonlinearVin, "7 7", "Nonlinear Vin 7 7 Out Of Range (0.01-100 V)"},
      {kBlcNonlinearVin, "2000", "Nonlinear Vin 2000 Out Of Range (0.01-100 V)"},
      {kBlcSkip, "2.5", "Invalid Number Of Transitions To Skip (0-20)"},
      {kBlcSkip, "5x", "Invalid Number Of Transitions To Skip (0-20)"},
      {kBlcRe, "-1", "DC Resistance -1 Out Of Range (0.001-1000 ohm)"},
      {kBlcFs, "nan", "Free Air Resonance nan Out Of Range (0.001-20000 Hz)"},
      {kBlcBl, "1e300", "Force Factor 1e+300 Out Of Range (0.001-1000 T m)"},
      // Texts longer than their fields keep, refused whole rather than stored cut.
      {kBlcTime, "0.0000100000", "Time Step 0.0000100000 Too Long (At Most 11 Characters)"},
      {kBlcLinearVin, "1.0000000000", "Linear Vin 1.0000000000 Too Long (At Most 11 Characters)"},
      {kBlcRe, "6.000000000", "DC Resistance 6.000000000 Too Long (At Most 10 Characters)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string shown = Text(c.id);
    const std::vector<uint8_t> prefs = Bytes(PreferencesRecordPtr, sizeof(PreferencesRecord));
    const std::vector<uint8_t> driver = Bytes(CurrentDriverRecord, sizeof(DriverRecord));
    ASSERT_NO_FATAL_FAILURE(TypeAndLeave(c.id, c.typed, c.id == kBlcAt ? kBlcTime : kBlcAt));
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(Text(c.id), shown);
    EXPECT_TRUE(Bytes(PreferencesRecordPtr, sizeof(PreferencesRecord)) == prefs);
    EXPECT_TRUE(Bytes(CurrentDriverRecord, sizeof(DriverRecord)) == driver);
  }
  // The ends of the ranges are taken.
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kBlcTime, "0.000001", kBlcAt));
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kBlcNonlinearVin, "100", kBlcAt));
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kBlcSkip, "20", kBlcAt));
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_STREQ(PreferencesRecordPtr->blCasTimeStepText, "0.000001");
  EXPECT_FLOAT_EQ(PreferencesRecordPtr->blCasNonlinearVin.value, 100.0f);
  EXPECT_EQ(PreferencesRecordPtr->blCasSkipTransitions.value, 20);
}

// The runs read the values the check read from the whole text: a count written with an
// exponent is the count it reads as, not its leading digits.
TEST_F(BlCasEditsTest, StoredValuesAreTheWholeTextsNumbers) {
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kBlcSkip, "1e1", kBlcAt));
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kBlcLinearVin, " 2.5e1 ", kBlcAt));
  ASSERT_NO_FATAL_FAILURE(TypeAndLeave(kBlcNonlinearVin, "0.125e2", kBlcAt));
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_EQ(PreferencesRecordPtr->blCasSkipTransitions.value, 10);
  EXPECT_EQ(PreferencesRecordPtr->blCasLinearVin.value, 25.0f);
  EXPECT_EQ(PreferencesRecordPtr->blCasNonlinearVin.value, 12.5f);
}

// "Excursion" and "SPL/THD" pressed while an edit still holds a refused text (not yet left):
// the refusal, and the curves unchanged byte for byte.
TEST_F(BlCasEditsTest, RunsRefuseWhileAnEditHoldsARefusedText) {
  for (const auto& [edit, typed, message] :
       {std::tuple{kBlcAt, "40x", "At 40x Out Of Range (1-96000 Hz)"},
        std::tuple{kBlcTime, "0", "Time Step 0 Out Of Range (1e-06-0.01 s)"}}) {
    for (int32_t command : {kBlcExcursion, kBlcSplThd}) {
      SCOPED_TRACE(std::string(typed) + " " + std::to_string(command));
      ASSERT_TRUE(plat::ReplaceText(screen_, edit, typed));
      const std::vector<uint8_t> before = CurveBytes();
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::PressButton(screen_, command));
      plat::PumpMessages();
      EXPECT_EQ(Messages(), std::vector<std::string>{message});
      EXPECT_TRUE(CurveBytes() == before);
    }
    ASSERT_TRUE(plat::ReplaceText(screen_, edit, edit == kBlcAt ? "40.0" : "0.000125"));
  }
}

// The excursion plots' resolution as the driver file or the resolution dialog left it: a text
// its range refuses is said by the commands that draw on it, and nothing is computed.
TEST_F(BlCasEditsTest, ExcursionCommandsRefuseAStoredResolutionItsRangeRefuses) {
  char* field = DriverField(*CurrentDriverRecord, kFieldExcursionResolution);
  const struct {
    const char* stored;
    const char* message;
  } cases[] = {{"nan", "Excursion Resolution nan Out Of Range (0.001-100000 mm)"},
               {"1e300", "Excursion Resolution 1e+300 Out Of Range (0.001-100000 mm)"},
               {"abc", "Excursion Resolution abc Out Of Range (0.001-100000 mm)"},
               {"0.5mm", "Excursion Resolution 0.5mm Out Of Range (0.001-100000 mm)"},
               {"0", "Excursion Resolution 0 Out Of Range (0.001-100000 mm)"},
               {"1e6", "Excursion Resolution 1e+06 Out Of Range (0.001-100000 mm)"}};
  for (const auto& c : cases) {
    CopyFieldText(field, kDriverTextBytes, c.stored);
    for (int32_t command : {kBlcExcursion, kBlcSplThd}) {
      SCOPED_TRACE(std::string(c.stored) + " " + std::to_string(command));
      const std::vector<uint8_t> before = CurveBytes();
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::PressButton(screen_, command));
      plat::PumpMessages();
      EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
      EXPECT_TRUE(CurveBytes() == before);
    }
  }
  CopyFieldText(field, kDriverTextBytes, "0.001");  // the lower end is taken
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(screen_, kBlcExcursion));
  plat::PumpMessages();
  for (const std::string& m : Messages())
    EXPECT_EQ(m.find("Excursion Resolution"), std::string::npos) << m;
}

}  // namespace blcas_edits_test
}  // namespace kv
