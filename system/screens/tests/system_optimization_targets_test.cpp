// The system optimizer's "Targets" page and its ripple dialog in a started program, opened with
// "System Tools > System Optimizer" and driven through their controls: "Target" with the
// start-up settings against the closed form, the ring of five, the imported target through the
// chooser (read, cancelled, unreadable), "Add Ripples" with Peak and Reset, "Show SPL" with a
// refused network, the edits' lengths and the value sets taken when the tab opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "resources/dialog_cad_opt_targets.h"
#include "resources/dialog_system_optimizer.h"
#include "shell/child_window_rules.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/cad_store.h"
#include "store/global_store.h"
#include "store/optimizer_state.h"
#include "system/solver/system_optimizer_settings.h"
#include "crossover/solver/cad_plot_settings.h"
#include "system/solver/system_ansi.h"
#include "system/solver/system_history.h"
#include "system/solver/system_optimizer_target.h"
#include "system/solver/tests/two_way_fixture.h"

namespace kv {
namespace system_optimization_targets_test {

using namespace two_way;

// The closed form of the start-up target: 3.0 dB to 500 Hz, rising 10 dB per decade to 5 kHz.
double TargetsStartUpLevel(double f) {
  return f <= 500.0 ? 3.0 : f <= 5000.0 ? 3.0 + 10.0 * std::log10(f / 500.0) : 13.0;
}

std::vector<std::string> TargetsShown() {
  return plat::ShownMessageTexts();
}

float TargetsSlot(int32_t slot, int32_t k) {
  return SystemOptimizerCurveSlots[slot][k];
}

class SystemOptimizationTargets : public TwoWayProgramTest {
 protected:
  void SetUp() override {
    TwoWayProgramTest::SetUp();
    SetDefaultSystemOptimizerSettings();
    ClearSystemImportedTarget();
    ClearSystemOptimizerSlots();
  }
  void TearDown() override {
    SetDefaultSystemOptimizerSettings();
    TwoWayProgramTest::TearDown();
  }
  // "System Optimizer" from the menu; the page of the "Targets" tab.
  plat::Hwnd OpenTargets() {
    Choose(cmd::kSystemOptimizer);
    EXPECT_NE(WindowHandle(kWinSystemOptimization), nullptr);
    EXPECT_NE(WindowHandle(kWinSystemCadOptimizer), nullptr);
    const plat::Hwnd page = CurrentTabPage;
    EXPECT_NE(plat::GetDlgItem(page, kSysTgtTarget), nullptr);
    return page;
  }
  static plat::Hwnd Plot() { return WindowHandle(kWinSystemCadOptimizer); }
  static int32_t ShownTargets() {
    int32_t n = 0;
    for (int32_t s = 0; s < 5; s++) n += TargetsSlot(s, 750) == 1.0f ? 1 : 0;
    return n;
  }
  // A target file of 750 lines "f level phase".
  std::string WriteTargetFile(const std::string& name, float level, float phase) {
    const std::string path = PathOf(name);
    std::ofstream out(path);
    char line[64];
    for (int32_t k = 0; k < kGridPoints; k++) {
      std::snprintf(line, sizeof line, "%.2f    %.2f    %.2f  \r\n", double(FrequencyGrid[k]),
                    double(level), double(phase));
      out << line;
    }
    return path;
  }
};

// The user's path: "Target" with the start-up settings puts the closed-form target into slot 0
// with its flag and leaves the plot to be painted again; "Add Ripples" with three Peaks on
// ripple 2 adds three targets, each lifted more at 2400 Hz; Reset empties the plot and draws
// into slot 0.
TEST_F(SystemOptimizationTargets, TargetAndRipplesFromTheMenu) {
  // The slots as the "Nodes" page leaves them: a port (kind 6) has no driver name.
  const int32_t kinds[5] = {1, 4, 3, 6, 5};
  std::copy(kinds, kinds + 5, SystemDriverSlots.driver_kinds);
  const plat::Hwnd page = OpenTargets();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(plat::GetDlgItemText(page, kSysTgtOptimizeFrom), "100.0");
  EXPECT_EQ(plat::GetDlgItemText(page, kSysTgtPhaseTarget), "-90.0");
  EXPECT_EQ(plat::GetDlgItemText(page, kSysTgtSlotKind1), "Woofer");
  EXPECT_EQ(plat::GetDlgItemText(page, kSysTgtSlotKind1 + 1), "Tweeter");
  EXPECT_EQ(plat::GetDlgItemText(page, kSysTgtSlotKind1 + 2), "Midrange");
  EXPECT_EQ(plat::GetDlgItemText(page, kSysTgtSlotKind1 + 3), "No Driver");
  EXPECT_EQ(plat::GetDlgItemText(page, kSysTgtSlotKind1 + 4), "S/Tweeter");
  plat::PumpMessages();
  ASSERT_NEAR(FrequencyGrid[0], 5.0f, 0.5f);  // the grid of the start-up range, 5 Hz to 100 kHz
  ASSERT_GT(FrequencyGrid[749], 90000.0f);
  ASSERT_TRUE(plat::PressButton(page, kSysTgtTarget));
  EXPECT_TRUE(plat::PaintPending(Plot()));
  EXPECT_TRUE(TargetsShown().empty());
  for (int32_t k = 0; k < kGridPoints; k++) {
    ASSERT_NEAR(TargetsSlot(0, k), TargetsStartUpLevel(FrequencyGrid[k]), 0.001) << k;
    ASSERT_EQ(OptimizerWords.phaseTargetCurve[k], -90.0f);
  }
  EXPECT_EQ(TargetsSlot(0, 750), 1.0f);
  EXPECT_EQ(SystemOptimizerSettings.nextTargetSlot, 1);

  // The picture: the target in black where the plot's mapping puts it (default scales: 90 dB
  // centre, 5 dB a division; y = 20 + 7d - d v / 5 with d = (H - 40) / 18, x = 60 + (i + 1) w /
  // 750), and the phase band's top line in navy at the phase row of -90 + 5 degrees
  // (20 + 9d - 0.05 d (-85)) inside the phase range.
  plat::PumpMessages();
  const ClientSize size = ChildClientSize[kWinSystemCadOptimizer];
  const plat::Image picture = plat::CaptureClientArea(Plot());
  const float d = float(size.height - 40) / 18.0f, w = float(size.width - 80);
  const auto near = [&](int32_t x, int32_t y, plat::Colour colour) {
    for (int32_t dy = -1; dy <= 1; dy++)
      if (picture.Pixel(x, y + dy) == colour) return true;
    return false;
  };
  const plat::Colour black = plat::Rgb(0, 0, 0), navy = plat::Rgb(0, 0, 164);
  for (const float f : {200.0f, 1000.0f, 3000.0f, 8000.0f}) {
    const int32_t i = SystemTargetGridIndex(std::to_string(f).c_str(), 16);
    const int32_t x = int32_t(60.0f + float(i + 1) * w / 750.0f);
    const int32_t y = int32_t(20.0f + 7.0f * d - d * TargetsSlot(0, i) / 5.0f);
    EXPECT_TRUE(near(x, y, black)) << f << " Hz at " << x << ", " << y;
    EXPECT_FALSE(near(x, y + 25, black)) << f << " Hz: black where no curve lies";
  }
  const int32_t band_top = int32_t(20.0f + 9.0f * d - 0.05f * d * -85.0f);
  const int32_t in_phase = int32_t(61.0f + float(SystemTargetGridIndex("500", 4)) * w / 750.0f);
  EXPECT_TRUE(near(in_phase, band_top, navy)) << in_phase << ", " << band_top;

  const int32_t at_2400 = SystemTargetGridIndex("2400", 5);
  plat::QueueDialogAction([](plat::Hwnd dialog) {
    EXPECT_EQ(plat::GetDlgItemText(dialog, kRippleFrequency1 + 1), "2400.0");
    for (int32_t i = 0; i < 3; i++) ASSERT_TRUE(plat::PressButton(dialog, kRipplePeak1 + 2));
    ASSERT_TRUE(plat::PressButton(dialog, kRippleDone));
  });
  ASSERT_TRUE(plat::PressButton(page, kSysTgtAddRipples));
  const double base = TargetsStartUpLevel(FrequencyGrid[at_2400]);
  for (int32_t s = 1; s <= 3; s++) {
    const double f = FrequencyGrid[at_2400];
    const double q0 = std::pow(0.9875, s), q1 = std::pow(1.0125, s);
    const std::complex<double> x(0.0, f / 2400.0);
    const double lift =
        20.0 * std::log10(std::abs((x * x + x / q0 + 1.0) / (x * x + x / q1 + 1.0)));
    EXPECT_NEAR(TargetsSlot(s, at_2400) - base, lift, 1e-3) << s;
    EXPECT_GT(lift, 0.2 * s) << s;
    EXPECT_EQ(TargetsSlot(s, 750), 1.0f) << s;
  }
  EXPECT_EQ(SystemOptimizerSettings.nextTargetSlot, 4);

  // Reset on ripple 2: Q back to 1, the plot emptied, the flat target alone in slot 0.
  plat::QueueDialogAction([](plat::Hwnd dialog) {
    ASSERT_TRUE(plat::PressButton(dialog, kRippleReset1 + 1));
    ASSERT_TRUE(plat::PressButton(dialog, kRippleDone));
  });
  ASSERT_TRUE(plat::PressButton(page, kSysTgtAddRipples));
  EXPECT_EQ(SystemOptimizerSettings.rippleNumeratorQ(1), 1.0f);
  EXPECT_EQ(ShownTargets(), 1);
  EXPECT_EQ(TargetsSlot(0, 750), 1.0f);
  EXPECT_NEAR(TargetsSlot(0, at_2400), base, 1e-3);
  EXPECT_EQ(TargetsSlot(1, at_2400), 0.0f);
  EXPECT_EQ(SystemOptimizerSettings.nextTargetSlot, 1);
}

// Six presses of "Target" leave five curves, the sixth over the first; "Clear" empties all.
TEST_F(SystemOptimizationTargets, SixTargetsLeaveFiveAndClearEmptiesThePlot) {
  const plat::Hwnd page = OpenTargets();
  for (int32_t i = 0; i < 6; i++) {
    ASSERT_TRUE(plat::ReplaceText(page, kSysTgtAttenuation, std::to_string(i)));
    ASSERT_TRUE(plat::PressButton(page, kSysTgtTarget));
  }
  EXPECT_EQ(ShownTargets(), 5);
  EXPECT_NEAR(TargetsSlot(0, 0), 5.0, 1e-3);  // the sixth, attenuation 5, over the first
  EXPECT_NEAR(TargetsSlot(1, 0), 1.0, 1e-3);
  EXPECT_EQ(SystemOptimizerSettings.nextTargetSlot, 1);
  SystemOptimizerCurveSlots[7][10] = 3.0f;
  ASSERT_TRUE(plat::PressButton(page, kSysTgtClear));
  EXPECT_EQ(ShownTargets(), 0);
  EXPECT_EQ(TargetsSlot(0, 0), 0.0f);
  EXPECT_EQ(TargetsSlot(7, 10), 0.0f);
  EXPECT_EQ(SystemOptimizerSettings.nextTargetSlot, 0);
}

// "Use Imported Target": a file of (85.0, 120.0) with the attenuation 3.0 gives 88.0 and 120.0;
// a cancelled chooser and an unreadable file build nothing, and the file read last stays the
// target.
TEST_F(SystemOptimizationTargets, ImportedTargetOnlyFromAFileReadInFull) {
  const plat::Hwnd page = OpenTargets();
  ASSERT_TRUE(plat::PressButton(page, kSysTgtUseImported));
  EXPECT_EQ(SystemOptimizerSettings.useImportedTarget, 1);
  EXPECT_TRUE(plat::IsDlgButtonChecked(page, kSysTgtUseImported));
  // Cancelled: nothing built, the ring stays.
  plat::QueueFileAnswer(std::nullopt);
  ASSERT_TRUE(plat::PressButton(page, kSysTgtTarget));
  EXPECT_EQ(ShownTargets(), 0);
  EXPECT_EQ(SystemOptimizerSettings.nextTargetSlot, 0);

  plat::QueueFileAnswer(WriteTargetFile("t.TRG", 85.0f, 120.0f));
  ASSERT_TRUE(plat::PressButton(page, kSysTgtTarget));
  EXPECT_TRUE(TargetsShown().empty());
  for (int32_t k = 0; k < kGridPoints; k++) {
    ASSERT_EQ(targetCurve[k], 88.0f) << k;
    ASSERT_EQ(OptimizerWords.phaseTargetCurve[k], 120.0f) << k;
    ASSERT_EQ(TargetsSlot(0, k), 88.0f) << k;
  }
  EXPECT_EQ(SystemOptimizerSettings.nextTargetSlot, 1);

  // Unreadable: the reader's message with the name; nothing built.
  const std::string missing = PathOf("missing.TRG");
  plat::QueueFileAnswer(missing);
  ASSERT_TRUE(plat::PressButton(page, kSysTgtTarget));
  ASSERT_EQ(TargetsShown().size(), 1u);
  EXPECT_NE(TargetsShown()[0].find("missing.TRG"), std::string::npos);
  EXPECT_EQ(ShownTargets(), 1);
  EXPECT_EQ(SystemOptimizerSettings.nextTargetSlot, 1);
  // The scratch of other subsystems plays no part: the next build takes the file read last.
  for (int32_t k = 0; k < kGridPoints; k++) ComplexScratchBuffer[k] = {1.0f, 2.0f};
  ASSERT_EQ(BuildSystemTarget(), 0);
  EXPECT_EQ(targetCurve[100], 88.0f);
}

// The texts keep 9 characters (the ranges) or 7 (the phase and driver texts), each read whole;
// "Show SPL" with a network the check refuses shows the check's message and draws nothing.
TEST_F(SystemOptimizationTargets, EditLengthsAndShowSplOfARefusedNetwork) {
  const plat::Hwnd page = OpenTargets();
  ASSERT_TRUE(plat::ReplaceText(page, kSysTgtOptimizeFrom, "1000.1234"));
  EXPECT_EQ(plat::GetDlgItemText(page, kSysTgtOptimizeFrom), "1000.1234");
  EXPECT_STREQ(SystemOptimizerSettings.optimizeFromText, "1000.1234");
  ASSERT_TRUE(plat::ReplaceText(page, kSysTgtPhaseTarget, "-45.123"));
  EXPECT_STREQ(SystemOptimizerSettings.phaseTargetText, "-45.123");
  ASSERT_TRUE(plat::ReplaceText(page, kSysTgtDriver2, "3"));
  EXPECT_STREQ(SystemOptimizerSettings.driver2Text, "3");

  // An empty schematic: the check refuses it.
  plat::ClearMessageBoxRecord();
  plat::QueueDialogAction([](plat::Hwnd dialog) {
    ASSERT_TRUE(plat::ReplaceText(dialog, kRippleFrequency1, "1234.5678"));
    EXPECT_EQ(plat::GetDlgItemText(dialog, kRippleFrequency1), "1234.5678");
    ASSERT_TRUE(plat::PressButton(dialog, kRippleShowSpl));
    ASSERT_TRUE(plat::PressButton(dialog, kRippleDone));
  });
  ASSERT_TRUE(plat::PressButton(page, kSysTgtAddRipples));
  EXPECT_STREQ(SystemOptimizerSettings.rippleFrequencyText[0], "1234.5678");
  EXPECT_EQ(TargetsShown().size(), 1u);
  EXPECT_EQ(ShownTargets(), 0);
  EXPECT_EQ(TargetsSlot(5, 100), 0.0f);
}

// Each bad text typed key by key into the focused edit of the page: a keystroke that is out of
// range reaches no setting, leaving the edit refuses the text and puts back the text it had
// whole; typed again, "Target" and "Add Ripples" refuse it and build nothing.
TEST_F(SystemOptimizationTargets, TypedTextsOutOfRangeAreRefusedOnLeavingAndBeforeUse) {
  struct Case {
    int32_t edit;
    const char* typed;
    const char* kept;
    const char* message;
  };
  const Case cases[] = {
      {kSysTgtOptimizeFrom, "nan", "100.0", "System Optimize From nan Out Of Range (0-98686.91 Hz)"},
      {kSysTgtOptimizeTo, "1e300", "10000.0",
       "System Optimize To 1e+300 Out Of Range (0-98686.91 Hz)"},
      {kSysTgtShapeFrom, "-5", "500.0", "System Shape From -5 Out Of Range (0-98686.91 Hz)"},
      {kSysTgtShapeTo, "98686.92", "5000.0",
       "System Shape To 98686.92 Out Of Range (0-98686.91 Hz)"},
      {kSysTgtRollOff, "inf", "10.0", "System Roll Off inf Out Of Range (-200-200 dB/dec)"},
      {kSysTgtAttenuation, "700", "3.0", "System Attenuation 700 Out Of Range (-200-200 dB)"},
      {kSysTgtAttenuation, "5x", "3.0", "System Attenuation 5x Out Of Range (-200-200 dB)"},
      {kSysTgtExcludeFrom, "abc", "10.0", "System Exclude From abc Out Of Range (0-98686.91 Hz)"},
      {kSysTgtExcludeTo, "7 7", "50.0", "System Exclude To 7 7 Out Of Range (0-98686.91 Hz)"},
      {kSysTgtPhaseFrom, "-1", "400.0", "Phase From -1 Out Of Range (0-98686.91 Hz)"},
      {kSysTgtPhaseTo, "1e6", "600.0", "Phase To 1e+06 Out Of Range (0-98686.91 Hz)"},
      {kSysTgtPhaseTarget, "-360.1", "-90.0", "Phase Target -360.1 Out Of Range (-360-360 deg)"},
      {kSysTgtDriver1, "0", "1", "Phase Driver 1 0 Out Of Range (1-10)"},
      {kSysTgtDriver2, "", "2", "Phase Driver 2  Out Of Range (1-10)"},
  };
  const plat::Hwnd page = OpenTargets();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.edit) + " \"" + c.typed + "\"");
    const int32_t elsewhere = c.edit == kSysTgtAttenuation ? kSysTgtRollOff : kSysTgtAttenuation;
    const std::string other = plat::GetDlgItemText(page, elsewhere);
    const SystemOptimizerText* field = nullptr;
    const SystemOptimizerSettingsNames& s = SystemOptimizerSettings;
    for (const auto& [id, text] : {std::pair{kSysTgtOptimizeFrom, &s.optimizeFromText},
                                   {kSysTgtOptimizeTo, &s.optimizeToText},
                                   {kSysTgtShapeFrom, &s.shapeFromText},
                                   {kSysTgtShapeTo, &s.shapeToText},
                                   {kSysTgtRollOff, &s.rollOffText},
                                   {kSysTgtAttenuation, &s.attenuationText},
                                   {kSysTgtExcludeFrom, &s.excludeFromText},
                                   {kSysTgtExcludeTo, &s.excludeToText},
                                   {kSysTgtPhaseFrom, &s.phaseFromText},
                                   {kSysTgtPhaseTo, &s.phaseToText},
                                   {kSysTgtPhaseTarget, &s.phaseTargetText},
                                   {kSysTgtDriver1, &s.driver1Text},
                                   {kSysTgtDriver2, &s.driver2Text}})
      if (id == c.edit) field = text;
    ASSERT_NE(field, nullptr);
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page, c.edit, c.typed));
    EXPECT_TRUE(TargetsShown().empty());  // typing says nothing
    ASSERT_TRUE(plat::ReplaceText(page, elsewhere, other));  // the click elsewhere leaves it
    EXPECT_EQ(TargetsShown(), std::vector<std::string>{c.message});
    EXPECT_EQ(plat::GetDlgItemText(page, c.edit), c.kept);
    EXPECT_STREQ(*field, c.kept);

    for (const int32_t command : {kSysTgtTarget, kSysTgtAddRipples}) {
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(page, c.edit, c.typed));
      ASSERT_TRUE(plat::PressButton(page, command));
      EXPECT_EQ(TargetsShown(), std::vector<std::string>{c.message});
      EXPECT_EQ(plat::GetDlgItemText(page, c.edit), c.kept);
      EXPECT_STREQ(*field, c.kept);
      EXPECT_EQ(ShownTargets(), 0);
      EXPECT_EQ(SystemOptimizerSettings.nextTargetSlot, 0);
    }
  }
  plat::ClearMessageBoxRecord();
}

// The ends of the ranges are taken: with no roll-off and the ripples at Q 1 the target is the
// level offset at every point, 200 dB and then -200 dB, and the phase target -360 and 360
// degrees.
// A ripple centre the page does not edit, held out of its range as the target reads it: "Target"
// names it and builds nothing (no slot shown, the plot's slots as they were, the ring where it
// was); put right, the same press builds the start-up target.
TEST_F(SystemOptimizationTargets, TargetRefusesARippleCentreOutOfRange) {
  const plat::Hwnd page = OpenTargets();
  std::memset(SystemOptimizerSettings.rippleFrequencyText[1], 0, 12);
  std::memcpy(SystemOptimizerSettings.rippleFrequencyText[1], "4", 1);
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(page, kSysTgtTarget));
  EXPECT_EQ(TargetsShown(),
            std::vector<std::string>{"System Ripple 2 Frequency 4 Out Of Range (5-98686.91 Hz)"});
  EXPECT_EQ(ShownTargets(), 0);
  EXPECT_EQ(SystemOptimizerSettings.nextTargetSlot, 0);
  for (int32_t k = 0; k < kGridPoints; k++) ASSERT_EQ(TargetsSlot(0, k), 0.0f) << k;
  std::memcpy(SystemOptimizerSettings.rippleFrequencyText[1], "2400.0", 7);
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(page, kSysTgtTarget));
  EXPECT_TRUE(TargetsShown().empty());
  EXPECT_EQ(ShownTargets(), 1);
  for (int32_t k = 0; k < kGridPoints; k++)
    ASSERT_NEAR(TargetsSlot(0, k), TargetsStartUpLevel(FrequencyGrid[k]), 0.001) << k;
}

TEST_F(SystemOptimizationTargets, RangeEndsAreTakenAndTheTargetIsTheOffset) {
  const plat::Hwnd page = OpenTargets();
  ASSERT_TRUE(plat::ReplaceText(page, kSysTgtRollOff, "0"));
  for (const auto& [level, phase] : {std::pair{"200", "-360"}, {"-200.0", "360"}}) {
    SCOPED_TRACE(level);
    ASSERT_TRUE(plat::ReplaceText(page, kSysTgtAttenuation, level));
    ASSERT_TRUE(plat::ReplaceText(page, kSysTgtPhaseTarget, phase));
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::PressButton(page, kSysTgtTarget));
    EXPECT_TRUE(TargetsShown().empty()) << ::testing::PrintToString(TargetsShown());
    const int32_t slot = SystemOptimizerSettings.nextTargetSlot - 1;
    for (int32_t k = 0; k < kGridPoints; k++) {
      ASSERT_NEAR(TargetsSlot(slot, k), std::atof(level), 1e-4) << k;
      ASSERT_EQ(OptimizerWords.phaseTargetCurve[k], float(std::atof(phase))) << k;
    }
  }
}

// The ripple dialog's centres: a bad text is refused as its edit is left and before a step,
// the step then not taken; the centre's range ends are taken.
TEST_F(SystemOptimizationTargets, RippleCentresOutOfRangeAreRefused) {
  const plat::Hwnd page = OpenTargets();
  std::vector<std::string> shown;
  std::string left, stepped;
  plat::QueueDialogAction([&](plat::Hwnd d) {
    plat::BringWindowToTop(d);  // the dialog the user works in has the keyboard
    plat::PumpMessages();
    ASSERT_TRUE(plat::ReplaceText(d, kRippleFrequency1 + 1, "4.99"));
    ASSERT_TRUE(plat::ReplaceText(d, kRippleFrequency1, "100.0"));  // leaves ripple 2's edit
    left = plat::GetDlgItemText(d, kRippleFrequency1 + 1);
    ASSERT_TRUE(plat::ReplaceText(d, kRippleFrequency1 + 2, "nan"));
    ASSERT_TRUE(plat::PressButton(d, kRipplePeak1 + 4));
    stepped = plat::GetDlgItemText(d, kRippleFrequency1 + 2);
    for (const auto& box : plat::ShownMessageBoxes()) shown.push_back(box.text);
    ASSERT_TRUE(plat::PressButton(d, kRippleDone));
  });
  ASSERT_TRUE(plat::PressButton(page, kSysTgtAddRipples));
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "System Ripple 2 Frequency 4.99 Out Of Range (5-98686.91 Hz)",
                       "System Ripple 3 Frequency nan Out Of Range (5-98686.91 Hz)"}));
  EXPECT_EQ(left, "2400.0");
  EXPECT_STREQ(SystemOptimizerSettings.rippleFrequencyText[1], "2400.0");
  EXPECT_EQ(stepped, SystemOptimizerSettings.rippleFrequencyText[2]);
  EXPECT_EQ(SystemOptimizerSettings.rippleNumeratorQ(2), 1.0f);
  EXPECT_EQ(ShownTargets(), 0);

  plat::ClearMessageBoxRecord();
  plat::QueueDialogAction([&](plat::Hwnd d) {
    ASSERT_TRUE(plat::ReplaceText(d, kRippleFrequency1, "5"));
    ASSERT_TRUE(plat::ReplaceText(d, kRippleFrequency1 + 1, "98686.91"));
    ASSERT_TRUE(plat::PressButton(d, kRipplePeak1));
    ASSERT_TRUE(plat::PressButton(d, kRippleDone));
  });
  ASSERT_TRUE(plat::PressButton(page, kSysTgtAddRipples));
  EXPECT_TRUE(TargetsShown().empty()) << ::testing::PrintToString(TargetsShown());
  EXPECT_STREQ(SystemOptimizerSettings.rippleFrequencyText[0], "5");
  EXPECT_STREQ(SystemOptimizerSettings.rippleFrequencyText[1], "98686.91");
  EXPECT_FLOAT_EQ(SystemOptimizerSettings.rippleNumeratorQ(0), 0.9875f);
  EXPECT_EQ(ShownTargets(), 1);
}

// The system "Add Ripples" left by "Done" or Escape while a centre still holds a typed text it
// has not left: one longer than the nine characters the edit takes (never stored while typed, not
// even as its first nine) or one out of range is named as leaving names it, the text before the
// keys comes back, the settings keep their bytes and the dialog stays open. "Done" then closes
// it without a word and draws no target.
TEST_F(SystemOptimizationTargets, RipplesDoneOverARefusedCentreNamesItAndStaysOpen) {
  const plat::Hwnd page = OpenTargets();
  const auto settings = [] {
    const auto* s = reinterpret_cast<const char*>(&SystemOptimizerSettings);
    return std::vector<char>(s, s + sizeof SystemOptimizerSettings);
  };
  const struct {
    const char* typed;
    const char* message;
    bool too_long;
  } cases[] = {
      {"3000.00001", "System Ripple 2 Frequency 3000.00001 Too Long (At Most 9 Characters)", true},
      {"3e3x", "System Ripple 2 Frequency 3e3x Out Of Range (5-98686.91 Hz)", false},
  };
  bool ran = false;
  std::vector<std::string> after_done;
  plat::QueueDialogAction([&](plat::Hwnd d) {
    ran = true;
    plat::BringWindowToTop(d);
    plat::PumpMessages();
    for (const auto& c : cases) {
      for (const bool escape : {false, true}) {
        SCOPED_TRACE(std::string(c.typed) + (escape ? " then Escape" : " then Done"));
        const std::vector<char> before = settings();
        const std::string shown = plat::GetDlgItemText(d, kRippleFrequency1 + 1);
        plat::ClearMessageBoxRecord();
        ASSERT_TRUE(plat::ReplaceText(d, kRippleFrequency1 + 1, c.typed));
        EXPECT_TRUE(plat::ShownMessageTexts().empty());
        if (c.too_long) {
          EXPECT_TRUE(settings() == before);
        }
        if (escape)
          ASSERT_TRUE(plat::PressKey(plat::Key::Escape));
        else
          ASSERT_TRUE(plat::PressButton(d, kRippleDone));
        plat::PumpMessages();
        ASSERT_TRUE(plat::IsWindow(d));
        EXPECT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(plat::GetDlgItemText(d, kRippleFrequency1 + 1), shown);
        EXPECT_TRUE(settings() == before);
      }
    }
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::PressButton(d, kRippleDone));
    after_done = plat::ShownMessageTexts();
  });
  ASSERT_TRUE(plat::PressButton(page, kSysTgtAddRipples));
  EXPECT_TRUE(ran);
  EXPECT_TRUE(after_done.empty());
  EXPECT_STREQ(SystemOptimizerSettings.rippleFrequencyText[1], "2400.0");
  EXPECT_EQ(ShownTargets(), 0);
}

// Opening the tab: the schematic's values become the working set; the old and new sets of the
// last run stay while the element list is theirs and are the schematic's again once it is not.
TEST_F(SystemOptimizationTargets, OpeningTheTabKeepsTheLastRunsSetsForItsSchematic) {
  LoadCircuit();
  CopySchematicIntoSystemValueSets();
  OptimizerNewValues[1]->parameters[1] = 9.0f;  // an optimised value not yet accepted
  CadValueRecords[2]->parameters[2] = 7.0f;     // an edit of the schematic's values
  OpenTargets();
  EXPECT_EQ(OptimizerNewValues[1]->parameters[1], 9.0f);
  EXPECT_EQ(OptimizerValueRecords[2]->parameters[2], 7.0f);
  EXPECT_NE(OptimizerOldValues[2]->parameters[2], 7.0f);
  // Another element list: all three sets are the schematic's.
  ASSERT_TRUE(plat::SelectRow(WindowHandle(kWinSystemOptimization), kContainerTabControlId, 2));
  CadElements[3]->type = kCadCapacitorV;
  ASSERT_TRUE(plat::SelectRow(WindowHandle(kWinSystemOptimization), kContainerTabControlId, 0));
  EXPECT_EQ(OptimizerNewValues[1]->parameters[1], CadValueRecords[1]->parameters[1]);
  EXPECT_EQ(OptimizerOldValues[2]->parameters[2], 7.0f);
}

// Row 11 "ANSI Listen Window": "Show SPL" in the ripple dialog runs the sound-power evaluation
// with the start values: slot 5 is the system's listening-window plot of the same schematic and
// turntable sets, and the impedance slot 8 is written beside it, without a message.
TEST_F(SystemOptimizationTargets, ShowSplOfTheListeningWindow) {
  OpenProject();
  LoadCircuit();
  SystemDriverSlots = SystemDriverSlotsRecord{};
  for (auto& text : SystemDriverSlots.node_texts) CopyFieldText(text, "*");
  CopyFieldText(SystemDriverSlots.node_texts[0], "3");
  CopyFieldText(SystemDriverSlots.node_texts[2], "5");
  SystemDriverSlots.on_flags[0] = SystemDriverSlots.on_flags[1] = 1;
  SystemDriverSlots.driver_kinds[0] = 1;
  SystemDriverSlots.driver_kinds[1] = 4;
  for (const int32_t slot : {0, 3}) {  // woofer and tweeter records
    TurntablePolarData& t = DriverSlotRecords[slot]->turntable;
    const double fc = slot == 0 ? 700.0 : 9000.0;
    for (int32_t row = 0; row < kTurntableAngleSlots; row++)
      for (int32_t i = 0; i < kGridPoints; i++) {
        const double off = 5.0 * (row <= 36 ? row : 72 - row) * M_PI / 180.0;
        const double m = std::pow(std::abs(std::cos(off / 2.0)), 0.5 + FrequencyGrid[i] / fc);
        t.horizontal_complex[row][i] = {float(m), float(0.1 * m)};
        t.vertical_complex[row][i] = {float(0.7 * m), 0.0f};
      }
  }
  ResponsePlotMode = 11;
  const plat::Hwnd page = OpenTargets();
  for (int32_t k = 0; k < kGridPoints; k++)
    SystemOptimizerCurveSlots[5][k] = SystemOptimizerCurveSlots[8][k] = 1234.0f;
  plat::ClearMessageBoxRecord();
  plat::QueueDialogAction([](plat::Hwnd dialog) {
    ASSERT_TRUE(plat::PressButton(dialog, kRippleShowSpl));
    ASSERT_TRUE(plat::PressButton(dialog, kRippleDone));
  });
  ASSERT_TRUE(plat::PressButton(page, kSysTgtAddRipples));
  EXPECT_TRUE(TargetsShown().empty());
  std::vector<float> shown(SystemOptimizerCurveSlots[5], SystemOptimizerCurveSlots[5] + kGridPoints);
  EXPECT_NE(TargetsSlot(8, 300), 1234.0f);
  ASSERT_EQ(SolveSystemAnsiAverages(0), 0);
  const float* plot = SystemCurve(CurrentRingSlot(SystemHistory(), kRingSpl));
  for (int32_t k = 0; k < kGridPoints; k++) ASSERT_NEAR(shown[size_t(k)], plot[k], 1e-4) << k;
}

}  // namespace system_optimization_targets_test
}  // namespace kv
