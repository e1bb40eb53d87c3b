// The turntable page in the running program: opened as the "MLS Turntable" tab of the
// measurement screen, driven through its buttons, edits, radio buttons and floating menu, with
// the simulated controller on a pseudo-terminal and the piston on the virtual loopback device
// turning with it.
#include "directivity/screens/tab_mls_turntable_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "crossover/plots/cad_scales.h"
#include "data/driver_file.h"
#include "directivity/processing/cta_display_state.h"
#include "directivity/processing/turntable_acquisition.h"
#include "directivity/processing/turntable_ir_file.h"
#include "directivity/processing/turntable_link.h"
#include "directivity/screens/tests/turntable_tab_fixture.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/screens/tests/measurement_screen_fixture.h"
#include "numerics/soundcard/sound_card.h"
#include "platform/clipboard.h"
#include "platform/file_io.h"
#include "platform/filedialog.h"
#include "platform/serial/virtual_turntable.h"
#include "records/project_record.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/side_files_state.h"
#include "system/screens/system_polar_dialog.h"

namespace kv {
namespace {

class TurntablePageTest : public TurntableTabTest {
 protected:
  void SetUp() override {
    TurntableTabTest::SetUp();
    plat::ClearFileDialogRecord();
  }
  void TearDown() override {
    TurntableTimerScale = 1.0;
    TurntableTabTest::TearDown();
  }
  // The piston on the virtual loopback, then the turntable page.
  void OpenWithPiston() {
    ASSERT_NO_FATAL_FAILURE(ChooseDevice("piston"));
    ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  }
  void Press(int32_t id) { ASSERT_TRUE(plat::PressButton(page_, id)); }
  void Connect() {
    Press(10177);  // "Connect via RS232"
    ASSERT_EQ(Turntable.connected, 1);
    ASSERT_TRUE(controller_->WaitForLines(5));
  }
  // The controller's reader has taken every byte the page wrote so far: Lines() then holds
  // all the page sent, however late the reader's thread ran.
  void Drain() { ASSERT_TRUE(controller_->WaitForDelivery()); }
  std::vector<std::string> LinesFrom(size_t first) const {
    std::vector<std::string> out;
    const auto lines = controller_->Lines();
    for (size_t i = first; i < lines.size(); ++i) out.push_back(lines[i].text);
    return out;
  }
  std::string Text(int32_t id) { return plat::GetDlgItemText(page_, id); }
  // The settings of the automatic run checks: order 16 at 48 kHz, rectangular window, no
  // smoothing, 10-degree stride, horizontal plane, "CSD".
  void ChooseRunSettings() {
    ASSERT_TRUE(plat::SelectRow(page_, 10144, 3));  // "65535"
    ASSERT_TRUE(plat::SelectRow(page_, 10120, 5));  // "48000"
    ASSERT_TRUE(plat::SelectRow(page_, 10148, 2));  // "Rectangular"
    // Within the 10,000 samples each angle keeps; the piston's response ends long before.
    ASSERT_TRUE(plat::ReplaceText(page_, 10149, "8000"));
    ASSERT_TRUE(plat::SelectRow(page_, 10158, 5));  // "None"
    Press(10197);                                   // "10 Deg Stride"
    Press(10184);                                   // "Horizontal"
    Press(10632);                                   // "CSD"
    ASSERT_EQ(MlsOrderOf(MlsSettings), 16);
    ASSERT_EQ(MlsSettings.windowType, 2);
    ASSERT_EQ(Turntable.tenDegreeStride, 1);
  }
  static bool WaitForRunEnd(int32_t timeoutMs = 600000) {
    return plat::uitest::PumpUntil([] { return Turntable.autoRunActive == 0; }, timeoutMs);
  }
};

// The far-field level of the piston relative to its axis: 20 log10 |2 J1(x) / x|,
// x = k a sin(theta).
double PistonDb(double hz, double degrees) {
  const double x = 2.0 * M_PI * hz / plat::kPistonSoundSpeed * plat::kPistonRadiusM *
                   std::fabs(std::sin(degrees * M_PI / 180.0));
  if (std::fabs(x) < 1e-9) return 0.0;
  return 20.0 * std::log10(std::fabs(2.0 * std::cyl_bessel_j(1.0, x) / x));
}

TEST_F(TurntablePageTest, OpensWithItsControlsFromTheSettings) {
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  EXPECT_EQ(plat::ComboGetCurSel(page_, 10120), 5);
  EXPECT_EQ(plat::ListGetCaretIndex(page_, 10144), 2);
  EXPECT_EQ(Text(10149), "30000");
  EXPECT_EQ(Text(10230), "625.000");
  EXPECT_EQ(Text(10236), "6");
  EXPECT_EQ(Text(10641), "0.0");
  EXPECT_EQ(Text(10643), "00.0");
  EXPECT_EQ(Text(108), "Output = -20.0dB (10%)");
  EXPECT_EQ(Text(114), "Pre-emphasis OFF");
  EXPECT_EQ(plat::ComboGetCurSel(page_, 10221), 2);
  EXPECT_EQ(plat::ComboGetCurSel(page_, 10631), PolarDataSource);
  EXPECT_TRUE(plat::IsDlgButtonChecked(page_, 10637));  // "Use For CAD"
  EXPECT_TRUE(plat::IsDlgButtonChecked(page_, 10803));  // "All"
  EXPECT_TRUE(plat::IsDlgButtonChecked(page_, 10632));  // "CSD"
  EXPECT_TRUE(plat::IsDlgButtonChecked(page_, 10635));  // through the link
  EXPECT_EQ(TurntableConnectionText(0), std::string("Disconnected"));
  // The page's run uses the MLS run for one cycle at a time.
  EXPECT_EQ(MlsCycle.singleCycle, 1);
  // The level bar: 20 log10 of the fraction.
  ASSERT_TRUE(plat::DragSlider(page_, 10125, 50));
  EXPECT_EQ(MlsSettings.outputLevel, 50);
  EXPECT_EQ(Text(108), "Output = -6.0dB (50%)");
  // The display words and "Show:", a drop-down list of the polar dialog's sources.
  Press(10633);  // "XY"
  EXPECT_EQ(CtaMapStyle(), 1);
  EXPECT_FALSE(plat::IsDlgButtonChecked(page_, 10632));
  Press(10806);  // "Horizontal"
  EXPECT_EQ(CtaDisplaySelection(), 2);
  ASSERT_TRUE(plat::SelectRow(page_, 10631, 3));
  EXPECT_EQ(PolarDataSource, 3);
  EXPECT_FALSE(plat::TypeText(page_, 10631, "7"));
}

struct GuardCase {
  const char* name;
  int32_t button;
  bool live;  // stays live during an automatic run
};

TEST_F(TurntablePageTest, GuardedControlsAreInertDuringARunAndTheOthersStayLive) {
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  const GuardCase cases[] = {
      {"Use For CAD", 10637, false}, {"Phase", 10192, false},     {"XY", 10633, false},
      {"10 Deg Stride", 10197, false}, {"Vertical", 10185, false}, {"Move TT By Hand", 10634, false},
      {"Use Saved IR", 10199, true},
  };
  for (const GuardCase& c : cases) {
    Turntable.autoRunActive = 1;
    const bool before = plat::IsDlgButtonChecked(page_, c.button);
    const int32_t words[] = {TurntableUseForCad, MlsSettings.showPhase, CtaMapStyle(),
                             Turntable.tenDegreeStride, Turntable.horizontalPlane,
                             TurntableHandMode(), MlsSettings.useSavedBuffer};
    Press(c.button);
    const int32_t after[] = {TurntableUseForCad, MlsSettings.showPhase, CtaMapStyle(),
                             Turntable.tenDegreeStride, Turntable.horizontalPlane,
                             TurntableHandMode(), MlsSettings.useSavedBuffer};
    const bool changed = !std::equal(std::begin(words), std::end(words), std::begin(after));
    EXPECT_EQ(changed, c.live) << c.name;
    if (!c.live) {
      EXPECT_EQ(plat::IsDlgButtonChecked(page_, c.button), before) << c.name;
    }
    Turntable.autoRunActive = 0;
  }
  // The rate and "Run MLS" are inert too; "Clear SPL" stays live.
  Turntable.autoRunActive = 1;
  ASSERT_TRUE(plat::SelectRow(page_, 10120, 6));
  EXPECT_EQ(MlsSettings.sampleRate, 5);
  EXPECT_EQ(plat::ComboGetCurSel(page_, 10120), 5);
  Press(10102);
  EXPECT_FALSE(MlsRunUnderWay());
  CurveSlot(3)[10] = 7.0f;
  Press(10137);
  EXPECT_EQ(CurveSlot(3)[10], 0.0f);
  Turntable.autoRunActive = 0;
}

struct HandCase {
  const char* name;
  int32_t button;
  int32_t start;
  int32_t expected;
};

TEST_F(TurntablePageTest, HandModeTurnsTheCounterWithinOneTurnAndIgnoresTheSmallSteps) {
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  Press(10634);  // "Move TT By Hand"
  ASSERT_EQ(TurntableHandMode(), 1);
  const HandCase cases[] = {
      {"-5 at 0 keeps 0", 1825, 0, 0},      {"+180 at 300 gives 360", 10400, 300, 360},
      {"+1 does nothing", 10200, 10, 10},   {"- Fine does nothing", 10227, 10, 10},
      {"+10 at 355 gives 360", 10196, 355, 360}, {"-180 at 90 gives 0", 10222, 90, 0},
      {"+5 at 20 gives 25", 10231, 20, 25},
  };
  ASSERT_NO_FATAL_FAILURE(Drain());
  const size_t linesBefore = controller_->Lines().size();
  for (const HandCase& c : cases) {
    Turntable.currentAngle = c.start;
    Press(c.button);
    EXPECT_EQ(Turntable.currentAngle, c.expected) << c.name;
    EXPECT_EQ(Turntable.moving, 0) << c.name;
    EXPECT_EQ(TurntablePanelState(CurrentTurntablePanels().angle), 0) << c.name;
  }
  ASSERT_NO_FATAL_FAILURE(Drain());
  EXPECT_EQ(controller_->Lines().size(), linesBefore);  // nothing sent by hand
}

TEST_F(TurntablePageTest, LinkMovesAreSentAndEndOnTheMoveTimerWithTheStopPair) {
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  ASSERT_NO_FATAL_FAILURE(Connect());
  EXPECT_EQ(TurntableConnectionText(0), std::string("Connected"));
  EXPECT_EQ(TurntableConnectionText(1), std::string("COM3"));
  // A tenth of the real move time (300 ms for 5 degrees): room for the refused press below to
  // come before the move ends however loaded the machine is.
  TurntableTimerScale = 0.1;
  const size_t first = controller_->Lines().size();
  Press(10231);  // "+5 Degrees"
  EXPECT_EQ(Turntable.moving, 1);
  EXPECT_EQ(TurntableTimerInterval(TurntableMoveTimer), 3000u);
  EXPECT_EQ(TurntablePanelState(CurrentTurntablePanels().angle), 1);  // "Spinning...."
  Press(10196);  // refused while moving
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return Turntable.moving == 0; }, 20000));
  ASSERT_TRUE(controller_->WaitForLines(first + 5));
  EXPECT_EQ(LinesFrom(first), (std::vector<std::string>{"(.1", "P.1=6945", "^.1", "|2.1", ").1"}));
  EXPECT_EQ(Turntable.currentAngle, 5);
  EXPECT_NEAR(controller_->AngleDegrees(), 5.0, 1e-9);
  EXPECT_EQ(TurntablePanelState(CurrentTurntablePanels().angle), 0);
  EXPECT_EQ(TurntableTimerInterval(TurntableMoveTimer), 0u);
  // "Abort" during a move: the timer killed, the stop pair, the counter back to 0. The move's
  // three lines reach the controller's thread in their own time: the stop pair is counted
  // after them (the wait pumps no window message, so the move timer cannot fire meanwhile).
  const size_t beforeMove = controller_->Lines().size();
  Press(10400);  // "+180 Degrees"
  ASSERT_EQ(Turntable.moving, 1);
  ASSERT_TRUE(controller_->WaitForLines(beforeMove + 3));
  const size_t beforeAbort = beforeMove + 3;
  Press(10190);
  EXPECT_EQ(Turntable.moving, 0);
  EXPECT_EQ(Turntable.currentAngle, 0);
  EXPECT_EQ(TurntableTimerInterval(TurntableMoveTimer), 0u);
  ASSERT_TRUE(controller_->WaitForLines(beforeAbort + 2));
  EXPECT_EQ(LinesFrom(beforeAbort), (std::vector<std::string>{"|2.1", ").1"}));
}

struct SlotCase {
  int32_t angle;
  int32_t slot;
};

// "Save At Angle" files the impulse under the angle taken modulo one turn. The driver's curves,
// which no "IR -> SPL" of that impulse made, are not filed as its rows (they once were, so a
// placeholder counted as a measurement): no row changes, and the user is told so.
TEST_F(TurntablePageTest, SaveAtAngleFilesTheImpulseUnderTheAngleModuloOneTurn) {
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  const SlotCase cases[] = {{0, 0}, {5, 1}, {-10, 70}, {-3, 71}, {360, 72}, {365, 1}, {725, 1}};
  std::set<int32_t> saved;
  for (const SlotCase& c : cases) {
    const float marker = float(1000 + c.slot);
    ImpulseInChannel[0] = marker;
    ImpulseInChannel[9999] = -marker;
    for (int32_t k = 0; k < 750; ++k) {
      CurrentDriverRecord->curves.spl_db[k] = 60.0f + float(c.slot);
      CurrentDriverRecord->curves.spl_phase[k] = 0.0f;
    }
    Turntable.currentAngle = c.angle;
    plat::ClearMessageBoxRecord();
    Press(10636);
    saved.insert(c.slot);
    EXPECT_EQ(TurntableIrSet->slots[c.slot][0], marker) << c.angle;
    EXPECT_EQ(TurntableIrSet->slots[c.slot][9999], -marker) << c.angle;
    for (int32_t s = 0; s < kTurntableAngleSlots; ++s) {
      ASSERT_FALSE(TurntableRowMeasured(Project().turntable, true, s)) << c.angle << " " << s;
      ASSERT_FALSE(TurntableRowMeasured(CurrentDriverRecord->turntable, true, s)) << c.angle;
    }
    ASSERT_EQ(Messages().size(), 1u) << c.angle;
    EXPECT_EQ(Messages()[0].rfind("Impulse Saved At " + std::to_string(5 * c.slot) +
                                      " Degrees\nIts Level Is Not Stored: No [ IR -> SPL ] Of "
                                      "This Impulse\nSaved But Not Converted Into The "
                                      "Horizontal Plane: ",
                                  0),
              0u)
        << Messages()[0];
  }
  EXPECT_EQ(Project().turntable.result_curves[0][100], -50.0f);
  for (int32_t slot = 0; slot < kTurntableIrSlots; ++slot)
    EXPECT_EQ(TurntableSlotHoldsImpulse(slot), saved.count(slot) == 1) << slot;
}

TEST_F(TurntablePageTest, TheTwoWindowEditsFollowEachOtherWithoutEcho) {
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  // 10 ms at 48 kHz: 480 sample steps from the window's first sample, 481 samples.
  ASSERT_TRUE(plat::ReplaceText(page_, 10230, "10"));  // "Time[ms]"
  EXPECT_EQ(Text(10149), "481");
  EXPECT_STREQ(MlsSettings.windowWidthText, "481");
  EXPECT_EQ(Text(10230), "10");  // the width's write did not echo back into the time
  EXPECT_EQ(ImpulseViewState.windowEnd, 481 + ImpulseViewState.windowStart);
  ASSERT_TRUE(plat::ReplaceText(page_, 10149, "9600"));
  EXPECT_EQ(Text(10230), "200.000");
  EXPECT_EQ(ImpulseViewState.windowEnd, 9600 + ImpulseViewState.windowStart);
  ASSERT_TRUE(plat::SelectRow(page_, 10120, 6));  // 96000 Hz
  ASSERT_TRUE(plat::ReplaceText(page_, 10230, "10"));
  EXPECT_EQ(Text(10149), "961");  // 960 steps at 96 kHz
}

// A width no window can use is refused in the edit when the user leaves it (typing passes
// through shorter widths, which are taken as they come): the message, and the last usable
// width back. The "Time[ms]" edit sets no such width; a width typed and not yet left is refused
// by "IRs -> SPLs" in the same form, naming the record's end, and the records stay byte for byte.
TEST_F(TurntablePageTest, AWidthNoWindowCanUseIsRefusedInTheEditAndAtTheConversion) {
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  ASSERT_TRUE(plat::SelectRow(page_, 10144, 3));  // "65535"
  ASSERT_TRUE(plat::ReplaceText(page_, 10149, "480"));
  ASSERT_TRUE(plat::ReplaceText(page_, 10170, "0.0"));  // the width edit is left: taken
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  // The edit names its own end, the longest sequence's N - 1, whatever the length chosen.
  for (const char* typed : {"0", "-480", "abc", "1", "480.5"}) {
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page_, 10149, typed));
    EXPECT_STREQ(MlsSettings.windowWidthText, typed);  // taken while typing
    ASSERT_TRUE(plat::ReplaceText(page_, 10170, "0.0"));
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u) << typed;
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
              std::string("Window Width ") + typed + " Out Of Range (16-262143 samples)");
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    EXPECT_EQ(Text(10149), "480") << typed;
    EXPECT_STREQ(MlsSettings.windowWidthText, "480") << typed;
  }
  // "0" ms in the time edit would be a width of 0: it sets none.
  ASSERT_TRUE(plat::ReplaceText(page_, 10230, "0"));
  ASSERT_STREQ(MlsSettings.windowWidthText, "480");
  // A width of 0 typed, the edit not yet left: the conversion refuses it, nothing changes.
  ASSERT_TRUE(plat::ReplaceText(page_, 10149, "0"));
  ASSERT_STREQ(MlsSettings.windowWidthText, "0");
  plat::ClearMessageBoxRecord();
  const auto* driver = reinterpret_cast<const uint8_t*>(CurrentDriverRecord);
  const std::vector<uint8_t> driverBefore(driver, driver + sizeof(DriverRecord));
  const std::vector<uint8_t> projectBefore(ProjectSlotRecords[0]->bytes,
                                           ProjectSlotRecords[0]->bytes + kProjectRecordSize);
  Press(10640);  // "IRs -> SPLs"
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Window Width 0 Out Of Range (16-262143 samples)");
  EXPECT_TRUE(std::equal(driverBefore.begin(), driverBefore.end(), driver));
  EXPECT_TRUE(std::equal(projectBefore.begin(), projectBefore.end(), ProjectSlotRecords[0]->bytes));
}

TEST_F(TurntablePageTest, ClearAnsiResetsEveryPolarAreaAndTheButtonsFollowTheWord) {
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  Press(10807);  // "Early"
  ASSERT_EQ(CtaDisplaySelection(), 1);
  DriverRecord* drivers[] = {CurrentDriverRecord, DriverSlotRecords[0], DriverSlotRecords[4]};
  for (TurntablePolarData* d : {&Project().turntable, &drivers[0]->turntable,
                                &drivers[1]->turntable, &drivers[2]->turntable}) {
    d->horizontal_complex[3][7] = {5.0f, 6.0f};
    d->vertical_db[74][757] = 80.0f;
    d->result_curves[10][0] = 3.0f;
  }
  for (DriverRecord* d : drivers) d->turntable.state_words[0] = 1;
  Press(10198);  // "Clear ANSI"
  for (TurntablePolarData* d : {&Project().turntable, &drivers[0]->turntable,
                                &drivers[1]->turntable, &drivers[2]->turntable}) {
    EXPECT_EQ(d->horizontal_complex[3][7].re, 1e-6f);
    EXPECT_EQ(d->horizontal_complex[3][7].im, 0.0f);
    EXPECT_EQ(d->vertical_db[74][757], 0.0f);
    EXPECT_EQ(d->result_curves[10][0], -50.0f);
  }
  for (DriverRecord* d : drivers) EXPECT_EQ(d->turntable.state_words[0], 0);
  EXPECT_EQ(CtaDisplaySelection(), 0);
  EXPECT_TRUE(plat::IsDlgButtonChecked(page_, 10803));
  EXPECT_FALSE(plat::IsDlgButtonChecked(page_, 10807));

  // "Clear SPL": the measured rings and the project's measured curve copies.
  CurveSlot(3)[10] = 7.0f;
  CurveRings[kGroupSpl] = 4;
  Project().curve_rows[2].values[5] = 9.0f;
  Press(10137);
  EXPECT_EQ(CurveSlot(3)[10], 0.0f);
  EXPECT_EQ(CurveRings[kGroupSpl], 0);
  EXPECT_EQ(Project().curve_rows[2].values[5], 1e-16f);
}

struct RefusalCase {
  const char* name;
  int32_t button;
  int32_t rate;        // SampleRateIndex
  int32_t savedIr;     // "Use Saved IR"
  int32_t mapStyle;    // 1 "XY"
  bool connect;
  const char* text;
  const char* title;
};

TEST_F(TurntablePageTest, RefusalsShowTheirBoxAndChangeNothing) {
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  const RefusalCase cases[] = {
      {"Run MLS at 44.1 kHz", 10102, 4, 0, 0, false, kTurntableRateText, "TT COntrol"},
      {"Execute with a saved IR", 10379, 5, 1, 0, true, kTurntableSavedIrText, "TT Control"},
      {"Execute in XY", 10379, 5, 0, 1, true, kTurntableCsdText, "TT Control"},
      {"Execute without a link", 10379, 5, 0, 0, false, "Please Connect RS232 Link",
       kTurntableControllerTitle},
      {"Execute at 44.1 kHz", 10379, 4, 0, 0, true, kTurntableRateText, "TT Control"},
  };
  for (const RefusalCase& c : cases) {
    if (c.connect && Turntable.connected != 1) {
      ASSERT_NO_FATAL_FAILURE(Connect());
    }
    if (!c.connect && Turntable.connected == 1) DisconnectTurntablePort();
    ASSERT_TRUE(plat::SelectRow(page_, 10120, c.rate));
    MlsSettings.useSavedBuffer = c.savedIr;
    CtaMapStyle() = c.mapStyle;
    plat::ClearMessageBoxRecord();
    Press(c.button);
    const auto& boxes = plat::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0].text, c.text) << c.name;
    EXPECT_EQ(boxes[0].title, c.title) << c.name;
    EXPECT_EQ(boxes[0].icon, plat::MbIcon::Information) << c.name;
    EXPECT_EQ(Turntable.autoRunActive, 0) << c.name;
    EXPECT_EQ(WaveIoState.deviceBusy, 0) << c.name;
    EXPECT_FALSE(MlsRunUnderWay()) << c.name;
    EXPECT_EQ(TurntableTimerInterval(TurntableDwellTimer), 0u) << c.name;
  }
  // A window past the 10,000 samples each angle keeps (the width's default, 30,000, from
  // sample 52): every angle is converted through the widest window that ends on the slot's last
  // sample, 52 + 9,948 - 1 = 9,999, as "IRs -> SPLs" converts the slots, said once before the
  // run. The run starts; a second "Execute" says nothing again.
  ASSERT_TRUE(plat::SelectRow(page_, 10120, 5));
  ASSERT_TRUE(plat::SelectRow(page_, 10148, 2));  // "Rectangular"
  MlsSettings.useSavedBuffer = 0;
  CtaMapStyle() = 0;
  for (int32_t run = 0; run < 2; ++run) {
    plat::ClearMessageBoxRecord();
    Press(10379);
    if (run == 0) {
      ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
      EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
                "Window Width 30000 (Samples 52 To 30051) Reaches Past The 10000 Samples Kept At "
                "Each Angle (Samples 0 To 9999)\nConverted With Window Width 9948 (Samples 52 To "
                "9999)");
      EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Information);
    } else {
      EXPECT_TRUE(Messages().empty()) << Messages()[0];
    }
    EXPECT_EQ(Turntable.autoRunActive, 1);
    Press(10138);  // "Abort"
    EXPECT_EQ(Turntable.autoRunActive, 0);
    EXPECT_FALSE(MlsRunUnderWay());
  }
}

TEST_F(TurntablePageTest, FloatingMenuCommandsGoToTheFrameAndAreInertDuringARun) {
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  // During a run the menu does not open: the queued choice waits for the next menu.
  Turntable.autoRunActive = 1;
  plat::ClearMessageBoxRecord();
  plat::QueuePopupMenuChoice(9999);  // "Copy Screen"
  plat::SendMessage(page_, plat::Msg::RButtonDown, 0, plat::MakeLParam(20, 20));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  Turntable.autoRunActive = 0;
  plat::SendMessage(page_, plat::Msg::RButtonDown, 0, plat::MakeLParam(20, 20));
  ASSERT_FALSE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(plat::ShownMessageBoxes().back().text, "Screen Copied");
  // "System Polar Plots" and "Driver Editor" open their windows through the frame.
  plat::QueuePopupMenuChoice(904);
  plat::SendMessage(page_, plat::Msg::RButtonDown, 0, plat::MakeLParam(20, 20));
  plat::PumpMessages();
  EXPECT_NE(WindowHandle(kWinSystemPolarPlots), nullptr);
  if (MeasurementTabPage == nullptr || plat::GetClassName(MeasurementTabPage) != "TAB_MLS_Turntable") {
    ASSERT_NO_FATAL_FAILURE(OpenMeasurementScreen());
    ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  }
  plat::QueuePopupMenuChoice(201);
  plat::SendMessage(page_, plat::Msg::RButtonDown, 0, plat::MakeLParam(20, 20));
  plat::PumpMessages();
  EXPECT_NE(WindowHandle(kWinDriverEditor), nullptr);
}

TEST_F(TurntablePageTest, OneCaptureGivesTheMlsPagesImpulsesAndTheDelayAndGainOfTheDevice) {
  ASSERT_NO_FATAL_FAILURE(ChooseVirtualLoopback());
  plat::VirtualDutSettings dut;
  dut.delaySamples = 37;
  dut.gain = 0.5;
  plat::SetVirtualDutSettings(dut);
  // The MLS page's capture.
  ASSERT_NO_FATAL_FAILURE(RunMls());
  const int32_t mlsRefPeak = MlsRun.refPeakIndex;
  std::vector<float> mlsRef(ImpulseRefChannel, ImpulseRefChannel + 70000);
  std::vector<float> mlsIn(ImpulseInChannel, ImpulseInChannel + 70000);
  // The turntable page's capture of the same device.
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  Press(10102);  // "Run MLS"
  ASSERT_TRUE(WaitForRun());
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(WaveIoState.deviceBusy, 0);
  EXPECT_EQ(MlsRun.refPeakIndex, mlsRefPeak);
  for (int32_t i = 0; i < 70000; ++i) {
    ASSERT_EQ(ImpulseRefChannel[i], mlsRef[size_t(i)]) << i;
    ASSERT_EQ(ImpulseInChannel[i], mlsIn[size_t(i)]) << i;
  }
  // The lead d = 6 + 4 puts the Ref peak at 50 + d, the In peak 37 samples later at half.
  const int32_t d = 10;
  int32_t refPeak = 0, inPeak = 0;
  for (int32_t i = 0; i < 10000; ++i) {
    if (std::fabs(ImpulseRefChannel[i]) > std::fabs(ImpulseRefChannel[refPeak])) refPeak = i;
    if (std::fabs(ImpulseInChannel[i]) > std::fabs(ImpulseInChannel[inPeak])) inPeak = i;
  }
  EXPECT_EQ(refPeak, 50 + d);
  EXPECT_EQ(inPeak, 50 + d + 37);
  EXPECT_NEAR(ImpulseInChannel[inPeak] / ImpulseRefChannel[refPeak], 0.5, 1e-3);
  // The reference impulse went into the set; no run, so no slot.
  EXPECT_EQ(TurntableIrSet->reference[refPeak], ImpulseRefChannel[refPeak]);
  EXPECT_EQ(TurntableIrSet->slots[0][inPeak], 0.0f);
  EXPECT_NE(plat::GetWindowText(WindowHandle(kWinMlsImpulseResponse)).find("MLS Impulse Response  Ref="),
            std::string::npos);
  // "IR -> SPL" converts it, through the window that fits the samples a slot keeps: the
  // legend of the SPL ring.
  Press(10151);
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "Window Width 30000 (Samples 52 To 30051) Reaches Past The 10000 "
                            "Samples Kept At Each Angle (Samples 0 To 9999)\nConverted With Window "
                            "Width 9948 (Samples 52 To 9999)"});
  plat::ClearMessageBoxRecord();
  const int32_t ring = (CurveRings[kGroupSpl] + 9) % 10;
  EXPECT_STREQ(SplLegends()[ring], "MLS Sam=48kHz, Len=32768, Smo=1/12 oct");
  EXPECT_TRUE(CurveSlotShown(ring));
  // The MLS page's saved capture through "Use Saved IR" gives the live impulses again.
  std::vector<float> liveIn(ImpulseInChannel, ImpulseInChannel + 10000);
  ASSERT_NO_FATAL_FAILURE(ShowMeasurementTab(0));
  plat::QueueFileAnswer(folder_ + "/capture.res");
  ASSERT_TRUE(plat::PressButton(MeasurementTabPage, 10196));  // "Save IR"
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  std::fill_n(ImpulseInChannel, 10000, 0.0f);
  Press(10199);  // "Use Saved IR"
  plat::QueueFileAnswer(folder_ + "/capture.res");
  Press(10102);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  for (int32_t i = 0; i < 10000; ++i) ASSERT_NEAR(ImpulseInChannel[i], liveIn[size_t(i)], 1e-3f) << i;
  // Any other file is refused and nothing is processed.
  const std::string foreign = folder_ + "/notes.res";
  {
    std::vector<uint8_t> bytes(2108000, 0);
    ASSERT_EQ(plat::WriteWholeFileAtomic(foreign.c_str(), bytes.data(), bytes.size()),
              plat::FileStatus::Ok);
  }
  plat::QueueFileAnswer(foreign);
  std::fill_n(ImpulseInChannel, 10000, 0.0f);
  Press(10102);
  ASSERT_FALSE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(plat::ShownMessageBoxes().back().text, "This File is NOT Recognized");
  EXPECT_EQ(ImpulseInChannel[inPeak], 0.0f);
}

// "Run MLS" twenty times back to back, each pressed the moment the last capture has been
// processed (from the page's own hook), while that cycle's playback, which runs a little longer
// than its capture, is still out: the start waits for the playback's end instead of being
// refused without a word, so all twenty measure, no box, no failure, the sound card ends free.
TEST_F(TurntablePageTest, RunsBackToBackAllMeasureWithoutARefusal) {
  ASSERT_NO_FATAL_FAILURE(ChooseVirtualLoopback());
  plat::VirtualDutSettings dut;
  dut.delaySamples = 37;
  plat::SetVirtualDutSettings(dut);
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  ASSERT_TRUE(plat::SelectRow(page_, 10144, 0));  // "8191"
  // The sequence holds 8,191 samples, 170.646 ms at 48 kHz: the MLS page's long window of 400 ms
  // comes down to them, and the pick says so.
  EXPECT_EQ(plat::ShownMessageTexts(),
            std::vector<std::string>{"Long Window 400 Out Of Range (1-170.646 ms): Now 170.64 ms"});
  plat::ClearMessageBoxRecord();
  static int32_t s_runs = 0, s_failures = 0, s_pressedDuringPlayback = 0, s_wrongDelay = 0;
  static plat::Hwnd s_page = nullptr;
  static void (*s_pageExtracted)(plat::Hwnd) = nullptr;
  s_runs = s_failures = s_pressedDuringPlayback = s_wrongDelay = 0;
  s_page = page_;
  s_pageExtracted = TurntableAcquisition.extracted;
  void (*const pageFailed)(plat::Hwnd) = TurntableAcquisition.failed;
  TurntableAcquisition.failed = [](plat::Hwnd) { ++s_failures; };
  TurntableAcquisition.extracted = [](plat::Hwnd page) {
    if (s_pageExtracted != nullptr) s_pageExtracted(page);
    ++s_runs;
    if (MlsRun.inPeakIndex != MlsRun.refPeakIndex + 37) ++s_wrongDelay;
    if (s_runs >= 20) return;
    if (MlsRunUnderWay()) ++s_pressedDuringPlayback;
    MlsRun.refPeakIndex = MlsRun.inPeakIndex = 0;
    plat::PressButton(s_page, 10102);  // "Run MLS"
  };
  Press(10102);  // "Run MLS"
  const bool ended = plat::uitest::PumpUntil(
      [] { return s_runs >= 20 && !MlsRunUnderWay() && !MlsDeviceBusy(); }, 600000);
  TurntableAcquisition.extracted = s_pageExtracted;
  TurntableAcquisition.failed = pageFailed;
  ASSERT_TRUE(ended) << s_runs << " runs";
  EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << plat::ShownMessageBoxes().front().text;
  EXPECT_EQ(s_runs, 20);
  EXPECT_EQ(s_failures, 0);
  EXPECT_EQ(s_wrongDelay, 0);
  // The presses met the last playback still out: the case the start used to refuse.
  EXPECT_GT(s_pressedDuringPlayback, 0);
  EXPECT_EQ(WaveIoState.deviceBusy, 0);
  std::printf("back-to-back runs pressed while the last playback was out: %d of 19\n",
              s_pressedDuringPlayback);
}

// "Execute" with the matched filter on at 65,535 points: each angle's conversion would read
// samples 52 to 65,587 of the capture, past the 10,000 its slot keeps, and file that as the
// slot's row, which "IRs -> SPLs" of the slot could not give again. Refused naming both, nothing
// started; at 8,191 points (samples 52 to 8,243) the run starts.
TEST_F(TurntablePageTest, ExecuteRefusesAMatchedFilterThatReadsPastTheSlot) {
  ASSERT_NO_FATAL_FAILURE(OpenWithPiston());
  ASSERT_NO_FATAL_FAILURE(Connect());
  ASSERT_NO_FATAL_FAILURE(ChooseRunSettings());
  Press(10373);  // "Use Matched Filter"
  ASSERT_EQ(MlsSettings.matchedFilterActive, 1);
  plat::ClearMessageBoxRecord();
  Press(10379);  // "Execute"
  EXPECT_EQ(plat::ShownMessageTexts(),
            std::vector<std::string>{
                "The Matched Filter Reads Samples 52 To 65587, Past The 10000 Samples Kept At "
                "Each Angle (Samples 0 To 9999)\nPlease Choose MLS Length 8191 With The Time "
                "Window Start At Sample 1808 OR Earlier, OR Turn The Matched Filter Off"});
  EXPECT_EQ(Turntable.autoRunActive, 0);
  EXPECT_EQ(WaveIoState.deviceBusy, 0);
  // The run starts, and says which of the matched filter's modes its conversions run: not the
  // MLS page's first, "Fwd Filter", which shows the filter alone.
  ASSERT_TRUE(plat::SelectRow(page_, 10144, 0));  // "8191"
  plat::ClearMessageBoxRecord();
  Press(10379);
  EXPECT_EQ(plat::ShownMessageTexts(),
            std::vector<std::string>{
                "The Turntable's Matched Filter Runs \"Inv+Fwd+Wind\", Not The \"Fwd Filter\" "
                "Chosen On The MLS Page\nA Turntable Row Holds The Measured Response"});
  EXPECT_EQ(Turntable.autoRunActive, 1);
  Press(10138);  // "Abort"
  EXPECT_EQ(Turntable.autoRunActive, 0);
  EXPECT_FALSE(MlsRunUnderWay());
}

TEST_F(TurntablePageTest, AutomaticRunMeasuresThePistonAtEveryTenDegrees) {
  ASSERT_NO_FATAL_FAILURE(OpenWithPiston());
  ASSERT_NO_FATAL_FAILURE(Connect());
  ASSERT_NO_FATAL_FAILURE(ChooseRunSettings());
  TurntableTimerScale = 0.01;
  const size_t first = controller_->Lines().size();
  for (int32_t s = 0; s < 75; ++s) Project().turntable.horizontal_db[s][300] = -77.0f;
  Press(10379);  // "Execute"
  EXPECT_EQ(Turntable.autoRunActive, 1);
  EXPECT_EQ(TurntableTimerInterval(TurntableDwellTimer), 10000u);
  ASSERT_TRUE(WaitForRunEnd()) << Turntable.runAngle;
  EXPECT_TRUE(plat::ShownMessageBoxes().empty())
      << plat::ShownMessageBoxes().front().text;
  EXPECT_EQ(TurntablePanelState(CurrentTurntablePanels().runStatus), 3);  // "Completed"
  EXPECT_EQ(Turntable.runAngle, 0);
  EXPECT_EQ(WaveIoState.deviceBusy, 0);
  EXPECT_EQ(TurntableTimerInterval(TurntableDwellTimer), 0u);

  // The controller heard 36 moves of 10 degrees, each ended by the stop pair.
  ASSERT_NO_FATAL_FAILURE(Drain());
  const std::vector<std::string> lines = LinesFrom(first);
  ASSERT_EQ(lines.size(), 36u * 5u);
  for (size_t m = 0; m < 36; ++m)
    EXPECT_EQ(std::vector<std::string>(lines.begin() + long(5 * m), lines.begin() + long(5 * m + 5)),
              (std::vector<std::string>{"(.1", "P.1=13890", "^.1", "|2.1", ").1"}))
        << m;
  EXPECT_NEAR(controller_->AngleDegrees(), 360.0, 1e-9);

  // Rows 0, 2, ..., 72 against the piston's directivity; the odd rows untouched.
  const double rate = 48000.0;
  const auto& rows = Project().turntable.horizontal_db;
  double worst = 0.0;
  int32_t compared = 0;
  for (int32_t slot = 0; slot <= 72; slot += 2) {
    const double degrees = 5.0 * slot;
    for (int32_t k = 0; k < 750; ++k) {
      const double f = FrequencyGrid[k];
      if (!(f >= 100.0 && f <= 0.4 * rate)) continue;
      const double expected = PistonDb(f, degrees);
      if (expected < -25.0) continue;
      const double deviation = (rows[slot][k] - rows[0][k]) - expected;
      worst = std::max(worst, std::fabs(deviation));
      ++compared;
      EXPECT_NEAR(rows[slot][k] - rows[0][k], expected, 0.3) << "slot " << slot << " f " << f;
    }
    // The slot holds its impulse (on the axis and at 180 degrees a lone peak: nothing else of
    // the slot differs from 0 now that the sequence's baseline is taken out).
    EXPECT_NE(*std::max_element(TurntableIrSet->slots[slot], TurntableIrSet->slots[slot] + 10000,
                                [](float a, float b) { return std::fabs(a) < std::fabs(b); }),
              0.0f)
        << slot;
  }
  for (int32_t slot = 1; slot < 72; slot += 2)
    EXPECT_EQ(rows[slot][300], -77.0f) << slot;
  for (int32_t k = 0; k < 750; ++k) {
    const double f = FrequencyGrid[k];
    if (f < 100.0 || f > 0.4 * rate) continue;
    EXPECT_NEAR(rows[72][k], rows[0][k], 0.05) << f;
  }
  EXPECT_GT(compared, 37 * 100);
  std::printf("piston rows: largest deviation %.4f dB over %d points\n", worst, compared);

  // "Horizontal CSD" shows the run: the 0-degree slice (position 18, 36 pixels left and 3 rows
  // down) in ramp entry 0 just under its level point at 200 Hz, where the rows are flat.
  ASSERT_TRUE(plat::SelectRow(page_, 10631, 6));  // "Show:" "Project File"
  Press(10801);
  const plat::Hwnd csd = WindowHandle(kWinCsdHorizontal);
  ASSERT_NE(csd, nullptr);
  EXPECT_EQ(plat::GetClassName(csd), "Child_69");
  plat::UpdateWindow(csd);
  plat::PumpMessages();
  const plat::Image picture = plat::CaptureClientArea(csd);
  const int32_t w = ChildClientSize[kWinCsdHorizontal].width,
                h = ChildClientSize[kWinCsdHorizontal].height;
  const double row_height = std::max((h - 40) / 18.0, 2.0);
  const int32_t point = PointAt(200.0);
  const double floor = 11.0 * row_height + 25.0;
  // The scale as the texts stand (earlier cases of this program may have changed them).
  const double centre = double(std::atol(WorkingDesign.cad_scale_texts[kScaleSplCentre]));
  const double resolution =
      double(std::max(std::atol(WorkingDesign.cad_scale_texts[kScaleSplResolution]), 1L));
  const double level_y = std::clamp(
      25.0 + 2.0 * row_height - row_height / resolution * (rows[0][point] - centre), 20.0, floor);
  const int32_t x = int32_t(80.0 + (point + 1) * (w - 125) / 750.0) - 36;
  const int32_t y = int32_t(level_y + 3.0 * row_height);
  ASSERT_LT(level_y + 3.0, floor) << rows[0][point];
  EXPECT_EQ(picture.Pixel(x, y + 1), plat::Rgb(128, 0, 0)) << x << ", " << y;
  // "XY": the level map. The 0-degree row's cell at 200 Hz (slots 0 and 72 on the middle line,
  // the strips above reaching down to it) takes the band of the loudest level among the cells
  // over it: one step a band above the lowest level, band i in ramp entry 19 + i up to 17,
  // 36 - i above.
  Press(10804);  // "Vertical CSD" too: both windows show the map
  Press(10633);
  plat::UpdateWindow(csd);
  plat::PumpMessages();
  const plat::Image map = plat::CaptureClientArea(csd);
  const float r = float(h - 40) * (1.0f / 18.0f);
  const int32_t mx = int32_t(60.0f + float(point + 1) * float(w - 80) / 750.0f);
  const int32_t my = int32_t(19.0f + 9.0f * r);
  float low = 1e9f, high = -1e9f;
  for (const int32_t slot : {68, 70, 72, 0, 2})
    for (int32_t j = point - 3; j <= point + 3; ++j) {
      low = std::min(low, rows[slot][j]);
      high = std::max(high, rows[slot][j]);
    }
  const float base = float(std::atof(PolarLowestLevelText)), step = float(std::atof(PolarStepUpText));
  ASSERT_TRUE(base >= 1.0f && base <= 100.0f && step >= 0.01f && step <= 20.0f);
  auto band_of = [&](float v) {
    return std::min(int32_t(std::ceil((v - base) / step)) - 1, 36);
  };
  bool one_of = false;
  for (int32_t band = band_of(low); band <= band_of(high); ++band)
    one_of = one_of || map.Pixel(mx, my) == ColourRampColour(band <= 17 ? 19 + band : 36 - band);
  EXPECT_TRUE(one_of) << std::hex << map.Pixel(mx, my) << std::dec << " levels " << low << ".."
                      << high;
  ASSERT_NE(WindowHandle(kWinCsdVertical), nullptr);

  // "Performance SPL" over the run: "All" draws no listening window, whose vertical rows were
  // not measured, and says so; "Horizontal" draws the "Front Wall Bounce" pen where the power
  // mean of its seven rows puts it. "Polar SPL Plots": the horizontal point at 30 degrees on
  // its pixel at the polar frequency.
  Press(10803);  // "All"
  Press(10800);
  const plat::Hwnd performance = WindowHandle(kWinPerformanceSpl);
  ASSERT_NE(performance, nullptr);
  {
    std::vector<plat::Dc::TracedText> texts;
    plat::Dc::TraceTexts(&texts);
    plat::InvalidateWindow(performance);
    plat::UpdateWindow(performance);
    plat::PumpMessages();
    plat::Dc::TraceTexts(nullptr);
    bool named = false;
    for (const auto& t : texts)
      named = named ||
              t.text == "Listening Window Not Drawn: Vertical 10, 350 Degrees Not Measured";
    EXPECT_TRUE(named);
  }
  Press(10806);  // "Horizontal"
  plat::UpdateWindow(performance);
  plat::PumpMessages();
  const plat::Image curves = plat::CaptureClientArea(performance);
  {
    const int32_t pw = ChildClientSize[kWinPerformanceSpl].width,
                  ph = ChildClientSize[kWinPerformanceSpl].height;
    const double dy = (ph - 40) / 18.0;
    int32_t hits = 0, checked = 0;
    for (int32_t k = 0; k < 750; k += 5) {
      if (!(FrequencyGrid[k] >= 200.0 && FrequencyGrid[k] <= 0.4 * rate)) continue;
      double sum = 0.0;
      for (int32_t slot : {0, 2, 4, 6, 70, 68, 66}) sum += std::pow(10.0, rows[slot][k] / 10.0);
      const double y = 20.0 + dy * (7.0 + (centre - 10.0 * std::log10(sum / 7.0)) / resolution);
      if (y < 25.0 || y > ph - 25.0) continue;
      const int32_t x = int32_t(60.0 + (k + 1) * (pw - 80) / 750.0);
      checked++;
      for (int32_t d : {-1, 0, 1}) {
        if (curves.Pixel(x, int32_t(y) + d) == plat::Rgb(0, 0, 192)) {
          hits++;
          break;
        }
      }
    }
    // Curves drawn later (side and rear walls, the total) cover it where they cross.
    EXPECT_GT(checked, 20);
    EXPECT_GT(hits, checked * 2 / 3) << hits << " of " << checked;
  }
  Press(10802);
  const plat::Hwnd polar = WindowHandle(kWinPolarSpl);
  ASSERT_NE(polar, nullptr);
  ASSERT_TRUE(plat::ReplaceText(page_, 10195, "1700.0"));
  plat::InvalidateWindow(polar);
  plat::UpdateWindow(polar);
  plat::PumpMessages();
  {
    const plat::Image picture = plat::CaptureClientArea(polar);
    const int32_t pw = ChildClientSize[kWinPolarSpl].width, ph = ChildClientSize[kWinPolarSpl].height;
    int32_t n = 0;
    while (n < 749 && FrequencyGrid[n + 1] <= 1700.0f) n++;
    const double s = std::atof(WorkingDesign.cad_scale_texts[kScaleSplResolution]);
    const double v = std::max(rows[6][n] - 35.0, 0.0) / s * 0.5;
    const int32_t x = int32_t(3 * pw / 4 + std::cos(M_PI / 6) * v * (pw - 40) / 30.0),
                  y = int32_t(ph / 2 + std::sin(M_PI / 6) * v * (ph - 20) * 0.05);
    bool drawn = false;
    for (int32_t d : {-1, 0, 1}) drawn = drawn || picture.Pixel(x, y + d) == plat::Rgb(0, 0, 164);
    EXPECT_TRUE(drawn) << x << ", " << y << " level " << rows[6][n];
  }

  // "Save IRs", then "Load IRs" and "IRs -> SPLs" give the same rows again.
  std::vector<float> row20(rows[20], rows[20] + 750);
  plat::QueueFileAnswer(folder_ + "/run.ans");
  Press(10638);
  for (int32_t s = 0; s <= 72; ++s) std::fill_n(Project().turntable.horizontal_db[s], 750, 0.0f);
  plat::QueueFileAnswer(folder_ + "/run.ans");
  Press(10639);
  // A window within the 10,000 samples each angle keeps; the piston's response ends long before.
  ASSERT_TRUE(plat::ReplaceText(page_, 10149, "8000"));
  Press(10640);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  for (int32_t k = 0; k < 750; ++k) {
    const double f = FrequencyGrid[k];
    if (f < 100.0 || f > 0.4 * rate) continue;
    EXPECT_NEAR(rows[20][k] - rows[0][k], row20[size_t(k)] - Project().turntable.horizontal_db[0][k], 0.3);
  }
  // A window wider than the transform and than the slot: every slot is converted through the
  // widest window that ends on the slot's last sample, 52 + 9,948 - 1 = 9,999, which the
  // piston's response fits as it fits 8,000 samples; said once.
  const std::vector<float> row2(Project().turntable.horizontal_db[2],
                                Project().turntable.horizontal_db[2] + 750);
  std::fill_n(Project().turntable.horizontal_db[2], 750, 0.0f);
  ASSERT_TRUE(plat::ReplaceText(page_, 10149, "70000"));
  Press(10640);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("\nConverted With Window Width 9948 (Samples 52 To 9999)"),
            std::string::npos)
      << Messages()[0];
  for (int32_t k = 0; k < 750; ++k) {
    const double f = FrequencyGrid[k];
    if (f < 100.0 || f > 0.4 * rate) continue;
    EXPECT_NEAR(Project().turntable.horizontal_db[2][k], row2[size_t(k)], 0.05) << f;
  }
}

TEST_F(TurntablePageTest, AbortAndExecuteMidRunStopTheTableAndLeaveTheSoundCardFree) {
  ASSERT_NO_FATAL_FAILURE(OpenWithPiston());
  ASSERT_NO_FATAL_FAILURE(Connect());
  ASSERT_NO_FATAL_FAILURE(ChooseRunSettings());
  TurntableTimerScale = 0.01;
  Press(10379);
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return Turntable.runAngle >= 20; }, 300000));
  // "Execute" mid-run: the stop pair first, then a new run from 0.
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return WaveIoState.deviceBusy == 0; }, 300000));
  // The moves sent so far counted before the press, whenever the reader takes them.
  ASSERT_NO_FATAL_FAILURE(Drain());
  size_t before = controller_->Lines().size();
  Press(10379);
  EXPECT_EQ(Turntable.autoRunActive, 1);
  EXPECT_EQ(Turntable.runAngle, 0);
  ASSERT_TRUE(controller_->WaitForLines(before + 2));
  EXPECT_EQ(LinesFrom(before).at(0), "|2.1");
  EXPECT_EQ(LinesFrom(before).at(1), ").1");
  // "Abort": both timers killed, the stop pair, "Aborted", the sound card free.
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return Turntable.runAngle >= 10; }, 300000));
  ASSERT_NO_FATAL_FAILURE(Drain());
  before = controller_->Lines().size();
  Press(10138);
  EXPECT_EQ(Turntable.autoRunActive, 0);
  EXPECT_EQ(Turntable.moving, 0);
  EXPECT_EQ(Turntable.runAngle, 0);
  EXPECT_EQ(WaveIoState.deviceBusy, 0);
  EXPECT_FALSE(MlsRunUnderWay());
  EXPECT_EQ(TurntableTimerInterval(TurntableDwellTimer), 0u);
  EXPECT_EQ(TurntableTimerInterval(TurntableMoveTimer), 0u);
  EXPECT_EQ(TurntablePanelState(CurrentTurntablePanels().runStatus), 4);  // "Aborted"
  ASSERT_NO_FATAL_FAILURE(Drain());
  EXPECT_EQ(LinesFrom(before), (std::vector<std::string>{"|2.1", ").1"}));
  const size_t afterAbort = controller_->Lines().size();
  plat::uitest::PumpUntil([] { return false; }, 300);
  ASSERT_NO_FATAL_FAILURE(Drain());
  EXPECT_EQ(controller_->Lines().size(), afterAbort);  // no timer moved it again
}

TEST_F(TurntablePageTest, ATabChangeMidRunStopsTimersAndDevices) {
  ASSERT_NO_FATAL_FAILURE(OpenWithPiston());
  ASSERT_NO_FATAL_FAILURE(Connect());
  ASSERT_NO_FATAL_FAILURE(ChooseRunSettings());
  TurntableTimerScale = 0.01;
  Press(10379);
  ASSERT_TRUE(plat::uitest::PumpUntil([] { return Turntable.runAngle >= 10; }, 300000));
  ASSERT_NO_FATAL_FAILURE(ShowMeasurementTab(0));
  EXPECT_EQ(plat::GetClassName(MeasurementTabPage), "TAB_MLS_Acquire");
  EXPECT_EQ(Turntable.autoRunActive, 0);
  EXPECT_EQ(Turntable.connected, 0);
  EXPECT_EQ(WaveIoState.deviceBusy, 0);
  EXPECT_EQ(WaveIoState.waveIn, nullptr);
  EXPECT_EQ(WaveIoState.waveOut, nullptr);
  ASSERT_NO_FATAL_FAILURE(Drain());
  const size_t lines = controller_->Lines().size();
  plat::uitest::PumpUntil([] { return false; }, 300);
  ASSERT_NO_FATAL_FAILURE(Drain());
  EXPECT_EQ(controller_->Lines().size(), lines);
  EXPECT_EQ(MlsCycle.singleCycle, 0);
}

}  // namespace
}  // namespace kv
