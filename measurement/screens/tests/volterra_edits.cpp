// The Volterra screen's setting edits driven as a user drives them: each text typed key by key
// into the focused edit, the edit left, and the refusal, the text put back and the stored text
// checked; a command pressed while an edit holds a refused text computes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "measurement/processing/sweep_range.h"
#include "measurement/processing/volterra_model.h"
#include "measurement/screens/tests/measurement_screen_fixture.h"
#include "measurement/screens/volterra_fits.h"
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
    return plat::ShownMessageTexts();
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
        std::tuple{kVolterraFitFromEdit, "20 0", "Fit From 20 0 Out Of Range (1-96000 Hz)"},
        // Longer than the field keeps: refused whole, never read as its first characters.
        std::tuple{kVolterraSweepTo, "1000.000000",
                   "To 1000.000000 Too Long (At Most 10 Characters)"},
        std::tuple{kVolterraCornerEdit, "100.000000",
                   "Corner 100.000000 Too Long (At Most 9 Characters)"}}) {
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

// The model's fifteen parameters, each edit with its name and range, in slot order.
struct ParameterEdit {
  int32_t slot;
  const char* range;
};
constexpr ParameterEdit kParameterEdits[] = {
    {kVolterraBl, "BL %s Out Of Range (0.001-1000 T m)"},
    {kVolterraB1, "b1 %s Out Of Range (-1e+07-1e+07 T)"},
    {kVolterraB2, "b2 %s Out Of Range (-1e+11-1e+11 T/m)"},
    {kVolterraVas, "Vas %s Out Of Range (0.001-100000 litres)"},
    {kVolterraK1, "k1 %s Out Of Range (-1e+13-1e+13 N/m^2)"},
    {kVolterraK2, "k2 %s Out Of Range (-1e+17-1e+17 N/m^3)"},
    {kVolterraLe, "Le %s Out Of Range (1e-06-1 H)"},
    {kVolterraL1, "l1 %s Out Of Range (-10000-10000 H/m)"},
    {kVolterraL2, "l2 %s Out Of Range (-1e+08-1e+08 H/m^2)"},
    {kVolterraRm, "Rm %s Out Of Range (0.001-100000 N s/m)"},
    {kVolterraM, "M %s Out Of Range (1e-06-100 kg)"},
    {kVolterraRe, "Re %s Out Of Range (0.001-1000 ohm)"},
    {kVolterraEg, "Eg %s Out Of Range (0.001-1000 V)"},
    {kVolterraVb, "Vb %s Out Of Range (0.001-100000 litres)"},
    {kVolterraDia, "Dia %s Out Of Range (0.01-1000 cm)"},
};
std::string Refusal(const char* format, const char* named) {
  char text[128];
  std::snprintf(text, sizeof text, format, named);
  return text;
}

// Every parameter edit refuses the texts no model can take when left: the message names the
// field and its range, the text before the keys comes back (though "7 7" passed through "7"),
// and the stored text is unchanged.
TEST_F(VolterraEditsTest, ParameterEditsRefuseTextsOutsideTheirRangesWhenLeft) {
  const struct {
    const char* typed;
    const char* named;
  } bad[] = {{"nan", "nan"}, {"inf", "inf"},   {"1e300", "1e+300"}, {"", ""},
             {"abc", "abc"}, {"5x", "5x"},     {"7 7", "7 7"},      {"-1e18", "-1e+18"},
             {"1e18", "1e+18"}};
  for (const ParameterEdit& e : kParameterEdits) {
    const int32_t id = VolterraParameterEditId(e.slot);
    const std::string shown = Text(id);
    const std::string stored = (*VolterraWorkingTexts())[e.slot];
    for (const auto& b : bad) {
      SCOPED_TRACE(std::to_string(e.slot) + " " + b.typed);
      ASSERT_NO_FATAL_FAILURE(TypeAndLeave(id, b.typed, kVolterraSweepFrom));
      EXPECT_EQ(Messages(), std::vector<std::string>{Refusal(e.range, b.named)});
      EXPECT_EQ(Text(id), shown);
      EXPECT_EQ(std::string((*VolterraWorkingTexts())[e.slot]), stored);
    }
  }
  // Below the ranges that start at 0.
  for (int32_t slot : {kVolterraBl, kVolterraLe, kVolterraM, kVolterraDia}) {
    ASSERT_NO_FATAL_FAILURE(
        TypeAndLeave(VolterraParameterEditId(slot), "-0.001", kVolterraSweepFrom));
    EXPECT_EQ(Messages(), std::vector<std::string>{Refusal(kParameterEdits[slot].range, "-0.001")});
  }
}

// The parameters that cannot be negative, which the model divides by (BL cubed, Vas, Vb, the
// diameter's area) or needs as physical values, take 0 (not given) or a value from their
// least: a vanishing text typed and left is named with that least and the stored text keeps
// its bytes; 0 and the least itself are stored as typed.
TEST_F(VolterraEditsTest, PositiveParametersRefuseVanishingTexts) {
  const struct {
    int32_t slot;
    const char* below;  // just below the least, as %g names it
    const char* least;
  } positive[] = {{kVolterraBl, "0.0009", "0.001"},     {kVolterraVas, "0.0009", "0.001"},
                  {kVolterraLe, "9e-07", "0.000001"},   {kVolterraRm, "0.0009", "0.001"},
                  {kVolterraM, "9e-07", "0.000001"},    {kVolterraRe, "0.0009", "0.001"},
                  {kVolterraEg, "0.0009", "0.001"},     {kVolterraVb, "0.0009", "0.001"},
                  {kVolterraDia, "0.009", "0.01"}};
  for (const auto& p : positive) {
    const int32_t id = VolterraParameterEditId(p.slot);
    for (const char* typed : {"1e-320", "1e-300", "4.9e-324", p.below}) {
      SCOPED_TRACE(std::to_string(p.slot) + " " + typed);
      const std::string shown = Text(id);
      const std::string stored = (*VolterraWorkingTexts())[p.slot];
      ASSERT_NO_FATAL_FAILURE(TypeAndLeave(id, typed, kVolterraSweepFrom));
      EXPECT_EQ(Messages(), std::vector<std::string>{Refusal(kParameterEdits[p.slot].range, typed)});
      EXPECT_EQ(Text(id), shown);
      EXPECT_EQ(std::string((*VolterraWorkingTexts())[p.slot]), stored);
    }
    for (const char* typed : {"0", p.least}) {
      SCOPED_TRACE(std::to_string(p.slot) + " " + typed);
      ASSERT_NO_FATAL_FAILURE(TypeAndLeave(id, typed, kVolterraSweepFrom));
      EXPECT_TRUE(Messages().empty()) << Messages()[0];
      EXPECT_EQ(std::string((*VolterraWorkingTexts())[p.slot]), typed);
    }
  }
}

// The ends of the ranges are taken, and a text longer than nine characters is stored whole:
// the model's air stiffness is the closed form rho c^2 Sd^2 (1/Vas + 1/Vb) of the typed
// diameter and volumes, and its inductance the typed 13-character value.
TEST_F(VolterraEditsTest, ParameterRangeEndsAndLongTextsAreTakenWhole) {
  ASSERT_NO_FATAL_FAILURE(
      TypeAndLeave(VolterraParameterEditId(kVolterraK2), "-1e17", kVolterraSweepFrom));
  ASSERT_NO_FATAL_FAILURE(
      TypeAndLeave(VolterraParameterEditId(kVolterraBl), "1000", kVolterraSweepFrom));
  ASSERT_NO_FATAL_FAILURE(
      TypeAndLeave(VolterraParameterEditId(kVolterraLe), "0.00123456789", kVolterraSweepFrom));
  ASSERT_NO_FATAL_FAILURE(
      TypeAndLeave(VolterraParameterEditId(kVolterraDia), "20", kVolterraSweepFrom));
  ASSERT_NO_FATAL_FAILURE(
      TypeAndLeave(VolterraParameterEditId(kVolterraVas), "50", kVolterraSweepFrom));
  ASSERT_NO_FATAL_FAILURE(
      TypeAndLeave(VolterraParameterEditId(kVolterraVb), "100000", kVolterraSweepFrom));
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  const VolterraModel model = VolterraModelFromTexts(*VolterraWorkingTexts());
  EXPECT_EQ(model.values.k2, -1e17f);
  EXPECT_EQ(model.values.bl, 1000.0f);
  EXPECT_EQ(model.values.le, 0.00123456789f);
  // Sd = pi (0.1 m)^2; rho c^2 = 1.18 kg/m^3 (344.4 m/s)^2.
  const double sd = 3.14159265358979 * 0.01, rc2 = 1.18 * 344.4 * 344.4;
  const double k0 = rc2 * sd * sd * (1.0 / 0.05 + 1.0 / 100.0);
  EXPECT_NEAR(model.values.k0, k0, 1e-5 * k0);
  ASSERT_TRUE(plat::PressButton(dialog_, kVolterraPlotModel));
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
}

// The commands that compute the model refuse a parameter text the preferences file held (the
// edits show it as read), a BL of 0 (every kernel divides by it) and a diameter of 0 (no cone
// area for the air stiffness): the message, no fit run, the texts unchanged byte for byte.
TEST_F(VolterraEditsTest, ModelCommandsRefuseStoredParametersNoModelCanTake) {
  const struct {
    int32_t slot;
    const char* stored;
    const char* message;
  } cases[] = {
      {kVolterraBl, "nan", "BL nan Out Of Range (0.001-1000 T m)"},
      {kVolterraK1, "1e300", "k1 1e+300 Out Of Range (-1e+13-1e+13 N/m^2)"},
      {kVolterraRe, "7.4ohm", "Re 7.4ohm Out Of Range (0.001-1000 ohm)"},
      {kVolterraEg, "", "Eg  Out Of Range (0.001-1000 V)"},
      {kVolterraBl, "0", "BL Factor Missing or Negative"},
      {kVolterraDia, "0.0", "Unable To Calculate Stiffness Ks(x) and Compliance Cas(x)"},
  };
  for (const auto& c : cases) {
    VolterraTexts& texts = *VolterraWorkingTexts();
    const std::string kept = texts[c.slot];
    CopyFieldText(texts[c.slot], kVolterraTextBytes, c.stored);
    ASSERT_TRUE(plat::PressButton(dialog_, kVolterraDone));
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kNonLinearParameters1));
    plat::PumpMessages();
    dialog_ = WindowHandle(kWinVolterra);
    ASSERT_NE(dialog_, nullptr);
    EXPECT_EQ(Text(VolterraParameterEditId(c.slot)), c.stored);  // shown as read
    for (int32_t command : {kVolterraPlotModel, kVolterraManualFit, kVolterraFitF2, kVolterraFitF3}) {
      SCOPED_TRACE(std::string(c.stored) + " " + std::to_string(command));
      VolterraTexts before;
      std::memcpy(before, texts, sizeof before);
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::PressButton(dialog_, command));
      plat::PumpMessages();
      EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
      EXPECT_FALSE(VolterraFitRunning());
      EXPECT_EQ(std::memcmp(before, texts, sizeof before), 0);
    }
    CopyFieldText(texts[c.slot], kVolterraTextBytes, kept);
  }
}

}  // namespace volterra_edits_test
}  // namespace kv
