// The "System-Wide Preferences" window driven as a user would: each control
// changes the setting it names (and the copies of the range codes in the
// project, driver and room-correction records), the device lists show the
// machine's devices with the virtual loopback device, a node limit the room
// matrices cannot hold is refused, and every setting survives a restart
// through "KV_Pref_10.pre".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/pen_rules.h"
#include "app/preferences_window.h"
#include "app/shutdown.h"
#include "app/testing/startup_fixture.h"
#include "data/project_file.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "resources/dialog_pen_colours.h"
#include "resources/dialog_preferences.h"
#include "records/room_store.h"
#include "shell/screen_copy.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

// Opens the preferences window under its production procedure, works its controls with simulated
// clicks, keys and drags, and reads the results from the global settings. Open starts the program
// if there is no frame and runs the menu command; Restart saves, stops and starts, so a check made
// afterwards no longer sees the values of the first run. The largest test walks a table of
// ControlCase entries twice: one pass acts and checks in a single window, the next checks after
// the restart. Table order matters, because the slider and style entries act on the colour item an
// earlier entry selected.
class PreferencesWindowTest : public testing::StartedProgram {
 protected:
  // Can be called again after Restart, since the program is started only when there is no frame
  // window. The handle dies with its window, so a test that restarts has to take the new one from
  // here.
  plat::Hwnd Open() {
    if (!FrameWindow) Start();
    plat::ClearMessageBoxRecord();
    plat::WindowClass c;
    c.name = kPreferencesClass;
    c.proc = SystemPreferencesWindowProc;
    c.style = plat::kClassDblClks;
    // Registering a name that is already known must succeed too: one test calls Open twice, and
    // another registers the same class with its own procedure.
    EXPECT_TRUE(plat::RegisterClass(c));
    RunPreferencesCommand();
    plat::Hwnd w = SystemPreferencesWindow;
    EXPECT_TRUE(plat::IsWindow(w));
    plat::InvalidateWindow(w);
    plat::UpdateWindow(w);
    return w;
  }

  // Ends this run as the program does (preferences written at exit) and
  // starts again in the same folder, which reads them back.
  void Restart() {
    // The window goes first, while the program it belongs to is still running. A failed save
    // leaves this helper before Stop, since ASSERT_TRUE returns from the current function alone.
    if (plat::IsWindow(SystemPreferencesWindow)) plat::DestroyWindow(SystemPreferencesWindow);
    ASSERT_TRUE(SavePreferencesFile(FrameWindow));
    Stop();
    Start();
  }
};

// act runs once, but check runs before and after the restart, so check must read stored state and
// not the window, whose handle is gone by then. An empty copies means there is nothing beyond the
// preferences to look at.
struct ControlCase {
  const char* name;
  std::function<void(plat::Hwnd)> act;
  std::function<void()> check;   // the working value (or record field) it names
  std::function<void()> copies;  // copies outside the preferences, checked before restart only
};

// An on/off box pressed once from `before`: the value flips and stays flipped.
ControlCase Toggle(const char* name, int32_t id, int32_t* (*value)(), int32_t before) {
  // value is a function and not a pointer, so that a setting reached through PreferencesRecordPtr
  // is looked up at each use; a pointer taken while the table is built would tie the entry to one
  // place of the record.
  return {name,
          [id, value, before](plat::Hwnd w) {
            *value() = before;
            // The start value was written behind the box's back, so the press has to work from the
            // stored value. With before 1 the box must end unchecked and the value 0; with before
            // 0, checked and 1.
            plat::PressButton(w, id);
            EXPECT_EQ(plat::IsDlgButtonChecked(w, id), before == 0);
          },
          [value, before] { EXPECT_EQ(*value(), before == 0 ? 1 : 0); }, nullptr};
}

std::vector<ControlCase> Cases() {
  using plat::PressButton;
  using plat::SelectRow;
  using plat::TypeText;
  // List rows count from 0 and a range code is the row number: row 4 of the system start list must
  // store 4. The first four entries fill FrequencyRangeCodes in the order system start, system
  // stop, box start, box stop.
  return {
      {"system start 20 Hz", [](plat::Hwnd w) { SelectRow(w, kIdSystemStartList, 4); },
       [] { EXPECT_EQ(FrequencyRangeCodes[0], 4); },
       [] {
         EXPECT_EQ(ProjectSlotRecord(0)->system_range_codes[0], 4);
         EXPECT_EQ(CurrentDriverRecord->range_codes[0], 4);
         EXPECT_EQ(RoomCorrection->rangeCodes[0], 4);
       }},
      {"system stop 10 kHz", [](plat::Hwnd w) { SelectRow(w, kIdSystemStopList, 4); },
       [] { EXPECT_EQ(FrequencyRangeCodes[1], 4); },
       [] {
         EXPECT_EQ(ProjectSlotRecord(0)->system_range_codes[1], 4);
         EXPECT_EQ(CurrentDriverRecord->range_codes[1], 4);
         EXPECT_EQ(RoomCorrection->rangeCodes[1], 4);
       }},
      {"box start 10 Hz", [](plat::Hwnd w) { SelectRow(w, kIdBoxStartList, 3); },
       [] { EXPECT_EQ(FrequencyRangeCodes[2], 3); },
       [] {
         EXPECT_EQ(CurrentDriverRecord->range_codes[2], 3);
         // The project slot keeps enclosure codes of its own, which a box range chosen here must
         // not overwrite. The check tells something because the slot does not start out with 3.
         EXPECT_NE(ProjectSlotRecord(0)->enclosure_range_codes[0], 3);
       }},
      {"box stop 5 kHz", [](plat::Hwnd w) { SelectRow(w, kIdBoxStopList, 3); },
       [] { EXPECT_EQ(FrequencyRangeCodes[3], 3); },
       [] { EXPECT_EQ(CurrentDriverRecord->range_codes[3], 3); }},
      {"FEM start 5 Hz", [](plat::Hwnd w) { SelectRow(w, kIdFemStartList, 2); },
       [] { EXPECT_EQ(RoomPlotRangeCodes[0], 2); }, nullptr},
      {"FEM stop 2 kHz", [](plat::Hwnd w) { SelectRow(w, kIdFemStopList, 3); },
       [] { EXPECT_EQ(RoomPlotRangeCodes[1], 3); }, nullptr},
      {"non-linear start", [](plat::Hwnd w) { SelectRow(w, kIdNonLinearStartList, 5); },
       [] { EXPECT_EQ(PreferencesRecordPtr->nonLinearStart, 5); }, nullptr},
      {"non-linear stop", [](plat::Hwnd w) { SelectRow(w, kIdNonLinearStopList, 6); },
       [] { EXPECT_EQ(PreferencesRecordPtr->nonLinearStop, 6); }, nullptr},
      {"non-linear scale", [](plat::Hwnd w) { SelectRow(w, kIdNonLinearScaleList, 3); },
       [] { EXPECT_EQ(PreferencesRecordPtr->nonLinearSwitches[2], 3); }, nullptr},
      Toggle(
          "ESS plots", kIdShowEssPlots, [] { return &PreferencesRecordPtr->nonLinearSwitches[0]; },
          0),
      Toggle(
          "THD plots", kIdShowThdPlots, [] { return &PreferencesRecordPtr->nonLinearSwitches[1]; },
          1),
      {"invert data", [](plat::Hwnd w) { PressButton(w, kIdInvertDataChannel); },
       [] { EXPECT_EQ(Preferences.dataChannelSign, -1); }, nullptr},
      {"invert reference", [](plat::Hwnd w) { PressButton(w, kIdInvertReferenceChannel); },
       [] { EXPECT_EQ(Preferences.referenceChannelSign, -1); }, nullptr},
      {"KV controls mixer", [](plat::Hwnd w) { PressButton(w, kIdKvControlsMixer); },
       [] { EXPECT_EQ(Preferences.mixerControl, 1); }, nullptr},
      {"24-bit card", [](plat::Hwnd w) { PressButton(w, kIdTwentyFourBitCard); },
       [] { EXPECT_EQ(Preferences.sampleWidth, 1); }, nullptr},
      Toggle(
          "swap inputs", kIdSwapCardInputs, [] { return &Preferences.swapCardInputs; }, 0),
      Toggle(
          "compare labels", kIdCadCompareLabels, [] { return &Preferences.cadCompareLabels; }, 0),
      Toggle(
          "CAD nodes", kIdShowCadNodes, [] { return &Preferences.integerSettings[kShowCadNodes]; },
          1),
      Toggle(
          "cycle colour", kIdCycleColour, [] { return &Preferences.integerSettings[kCycleColour]; },
          0),
      Toggle(
          "node numbering", kIdAutomaticNodeNumbering,
          [] { return &Preferences.integerSettings[kCadAutoMode]; }, 1),
      Toggle(
          "multiplot", kIdAutomaticMultiplot, [] { return &Preferences.automaticMultiplot; }, 1),
      Toggle(
          "MLS transfer", kIdUseAsTransferFunction, [] { return &Preferences.useMlsAsTransfer; },
          0),
      {"speed of sound", [](plat::Hwnd w) { TypeText(w, kIdSpeedOfSoundEdit, "343.5"); },
       [] { EXPECT_STREQ(Preferences.generalTexts[kSpeedOfSoundText], "343.5"); }, nullptr},
      {"output delay", [](plat::Hwnd w) { TypeText(w, kIdOutputDelayEdit, "480"); },
       [] { EXPECT_STREQ(Preferences.generalTexts[kOutputDelayText], "480"); }, nullptr},
      // The ten characters the field keeps, all of them read.
      {"calibration, as much as its field holds",
       [](plat::Hwnd w) {
         // A sign, a digit, a point and seven decimals make exactly ten characters, so a field or
         // a copy one character shorter would show as a cut text.
         TypeText(w, kIdCalibrationEdit, "-1.2500000");
         EXPECT_EQ(plat::GetDlgItemText(w, kIdCalibrationEdit), "-1.2500000");
       },
       [] { EXPECT_STREQ(Preferences.generalTexts[kCalibrationDbText], "-1.2500000"); }, nullptr},
      // away from the default (1350, every FEM preset fits), so that the restart shows it kept
      {"node limit", [](plat::Hwnd w) { TypeText(w, kIdFemNodeLimitEdit, "900"); },
       [] { EXPECT_EQ(RoomNodeLimit, 900); }, nullptr},
      {"input device",
       [](plat::Hwnd w) {
         SelectRow(w, kIdInputDeviceList, 5);  // any row first, so that the choice is a change
         SelectRow(w, kIdInputDeviceList, plat::VirtualLoopbackInDevice());
       },
       [] { EXPECT_EQ(Preferences.waveInDevice, plat::VirtualLoopbackInDevice()); }, nullptr},
      {"output device",
       [](plat::Hwnd w) {
         SelectRow(w, kIdOutputDeviceList, 5);
         SelectRow(w, kIdOutputDeviceList, plat::VirtualLoopbackOutDevice());
       },
       [] { EXPECT_EQ(Preferences.waveOutDevice, plat::VirtualLoopbackOutDevice()); }, nullptr},
      {"colour item", [](plat::Hwnd w) { PressButton(w, kPenCheckBoxIds[5]); },
       [] {
         // Selecting item 5 has to take the selection off item 1. The next two entries depend on
         // this one, as the green bar and the style list change the selected item; style row 2 is
         // stored as 3, one more than the row.
         EXPECT_EQ(PenSelection[5], 1);
         EXPECT_EQ(PenSelection[1], 0);
       },
       nullptr},
      {"green of item 5", [](plat::Hwnd w) { plat::DragSlider(w, kIdGreenBar, 77); },
       [] { EXPECT_EQ(PenColourTable[5].green, 77); }, nullptr},
      {"style of item 5", [](plat::Hwnd w) { SelectRow(w, kIdStyleList, 2); },
       [] { EXPECT_EQ(PenColourTable[5].style, 3); }, nullptr},
  };
}

// All entries act before the restart, so a control that disturbs the setting of an earlier entry
// shows up in the second pass even though that entry's own check had passed.
TEST_F(PreferencesWindowTest, EveryControlSetsItsSettingAndTheSettingSurvivesARestart) {
  plat::Hwnd w = Open();
  for (const ControlCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    c.act(w);
    c.check();
    // Calling an empty std::function throws, so entries without copies are skipped.
    if (c.copies) c.copies();
  }
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  Restart();
  for (const ControlCase& c : Cases()) {
    SCOPED_TRACE(std::string("after restart: ") + c.name);
    c.check();
  }
  // The window opened after the restart shows the stored state.
  w = Open();
  EXPECT_EQ(plat::ListGetCurSel(w, kIdSystemStartList), 4);
  EXPECT_EQ(plat::ListGetCurSel(w, kIdNonLinearScaleList), 3);
  EXPECT_TRUE(plat::IsDlgButtonChecked(w, kIdInvertDataChannel));
  EXPECT_TRUE(plat::IsDlgButtonChecked(w, kIdKvControlsMixer));
  EXPECT_FALSE(plat::IsDlgButtonChecked(w, kIdYouControlMixer));
  EXPECT_TRUE(plat::IsDlgButtonChecked(w, kIdTwentyFourBitCard));
  EXPECT_TRUE(plat::IsDlgButtonChecked(w, kIdCycleColour));
  EXPECT_FALSE(plat::IsDlgButtonChecked(w, kIdAutomaticMultiplot));
  EXPECT_TRUE(plat::IsDlgButtonChecked(w, kPenCheckBoxIds[5]));
  EXPECT_EQ(plat::GetDlgItemText(w, kIdSpeedOfSoundEdit), "343.5");
  EXPECT_EQ(plat::GetDlgItemText(w, kIdFemNodeLimitEdit), "900");
  // The bar shows the colour of the selected item, so 77 here means that the selection of item 5
  // came back along with its green.
  EXPECT_EQ(plat::ScrollBarGetPos(w, kIdGreenBar), 77);
}

TEST_F(PreferencesWindowTest, PairedBoxesActAsSwitchesAndTogglesReturn) {
  plat::Hwnd w = Open();
  // Pressing the checked mixer box again leaves it checked.
  plat::PressButton(w, kIdYouControlMixer);
  plat::PressButton(w, kIdYouControlMixer);
  EXPECT_EQ(Preferences.mixerControl, 0);
  EXPECT_TRUE(plat::IsDlgButtonChecked(w, kIdYouControlMixer));
  EXPECT_FALSE(plat::IsDlgButtonChecked(w, kIdKvControlsMixer));
  plat::PressButton(w, kIdSixteenBitCard);
  EXPECT_EQ(Preferences.sampleWidth, 0);
  EXPECT_TRUE(plat::IsDlgButtonChecked(w, kIdSixteenBitCard));
  EXPECT_FALSE(plat::IsDlgButtonChecked(w, kIdTwentyFourBitCard));
  // A sign pressed twice is back to normal.
  plat::PressButton(w, kIdInvertReferenceChannel);
  EXPECT_TRUE(plat::IsDlgButtonChecked(w, kIdInvertReferenceChannel));
  plat::PressButton(w, kIdInvertReferenceChannel);
  EXPECT_EQ(Preferences.referenceChannelSign, 1);
  EXPECT_FALSE(plat::IsDlgButtonChecked(w, kIdInvertReferenceChannel));
}

TEST_F(PreferencesWindowTest, EachKeystrokeThatIsASpeedInAirIsStored) {
  plat::Hwnd w = Open();
  std::vector<std::string> seen;
  // Typing runs one notification per character; record what each stored.
  static std::vector<std::string>* record = nullptr;
  // The window procedure captures nothing, so it reaches the local vector through this static
  // pointer, which is set anew on each run of the test.
  record = &seen;
  plat::WindowClass c;
  c.name = kPreferencesClass;
  c.proc = [](plat::Hwnd h, plat::Message m, plat::WParam wp, plat::LParam lp) -> plat::LResult {
    // The production procedure has to run first; the value recorded below is then the one this
    // notification left.
    const plat::LResult r = SystemPreferencesWindowProc(h, m, wp, lp);
    // The low word of a command is the control's id. The notification code is not looked at, so
    // one key may add more than one entry.
    if (m == plat::Msg::Command && plat::LowWord(wp) == uint32_t(kIdSpeedOfSoundEdit)) {
      record->push_back(Preferences.generalTexts[kSpeedOfSoundText]);
    }
    return r;
  };
  ASSERT_TRUE(plat::RegisterClass(c));
  // The open window still has the plain procedure, and the command does not open a second one, so
  // it is closed before the command runs again.
  plat::DestroyWindow(w);
  RunPreferencesCommand();
  w = SystemPreferencesWindow;
  // Filling the edit while the window is created may have recorded entries that belong to no key.
  seen.clear();
  plat::ReplaceText(w, kIdSpeedOfSoundEdit, "340");
  // "3" and "34" are on their way to a speed: the calculations keep 344 m/s meanwhile.
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.back(), "340");
  // For 340 the keys leave 344.00, 344.00 and then 340. The bound is written k + 1 < size so that
  // nothing is subtracted from an unsigned number.
  for (size_t k = 0; k + 1 < seen.size(); ++k) EXPECT_EQ(seen[k], "344.00") << k;
  EXPECT_EQ(std::find(seen.begin(), seen.end(), "3"), seen.end());
  EXPECT_EQ(std::find(seen.begin(), seen.end(), "34"), seen.end());
}

TEST_F(PreferencesWindowTest, NodeLimitBeyondTheRoomMatricesIsRefused) {
  plat::Hwnd w = Open();
  // Keys arrive one at a time, and a prefix that is itself a valid limit is stored as it appears;
  // a refusal therefore falls back to the last good prefix and not to the limit before typing.
  plat::ReplaceText(w, kIdFemNodeLimitEdit, "2000");
  // 2, 20 and 200 were stored on the way; 2000 is refused with a message.
  EXPECT_EQ(RoomNodeLimit, 200);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, kNodeLimitMessage);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
  EXPECT_EQ(plat::GetDlgItemText(w, kIdFemNodeLimitEdit), "200");

  plat::ClearMessageBoxRecord();
  // 1351 is one above the default of 1350, and its prefixes 1, 13 and 135 all fit, so 135 stays.
  plat::ReplaceText(w, kIdFemNodeLimitEdit, "1351");
  EXPECT_EQ(RoomNodeLimit, 135);
  EXPECT_EQ(plat::ShownMessageBoxes().size(), 1u);
  // Nothing without digits, and 0, is stored, silently.
  plat::ClearMessageBoxRecord();
  plat::ReplaceText(w, kIdFemNodeLimitEdit, "0");
  plat::ReplaceText(w, kIdFemNodeLimitEdit, "x");
  EXPECT_EQ(RoomNodeLimit, 135);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  // The refused value never reaches the file.
  Restart();
  EXPECT_EQ(RoomNodeLimit, 135);
}

// Both lists have a fixed number of rows. Row and device index are the same number, which is why a
// choice can be stored as its row.
TEST_F(PreferencesWindowTest, DeviceListsShowTheMachinesDevicesThenPlaceholders) {
  plat::Hwnd w = Open();
  const int32_t in = plat::WaveInDeviceCount();
  const int32_t out = plat::WaveOutDeviceCount();
  ASSERT_GE(in, 1);
  ASSERT_EQ(plat::ListGetCount(w, kIdInputDeviceList), kSoundDeviceRowCount);
  ASSERT_EQ(plat::ListGetCount(w, kIdOutputDeviceList), kSoundDeviceRowCount);
  const std::string loopIn = std::string(plat::kVirtualLoopbackName) +
                             ",  ID: " + std::to_string(plat::VirtualLoopbackInDevice());
  EXPECT_EQ(plat::ListGetText(w, kIdInputDeviceList, plat::VirtualLoopbackInDevice()), loopIn);
  const std::string loopOut = std::string(plat::kVirtualLoopbackName) +
                              ",  ID: " + std::to_string(plat::VirtualLoopbackOutDevice());
  EXPECT_EQ(plat::ListGetText(w, kIdOutputDeviceList, plat::VirtualLoopbackOutDevice()), loopOut);
  // Runs from the first row past the last device to the end of the list; with as many devices as
  // rows there is nothing to check.
  for (int32_t row = in; row < kSoundDeviceRowCount; ++row) {
    EXPECT_EQ(plat::ListGetText(w, kIdInputDeviceList, row), "***") << row;
  }
  EXPECT_EQ(plat::ListGetText(w, kIdOutputDeviceList, out), "***");
  // The name tables hold the same rows.
  EXPECT_EQ(std::string(SoundDeviceNameRowsIn[plat::VirtualLoopbackInDevice()]), loopIn);
  // Choosing a row stores its index; the virtual device's is its own.
  plat::SelectRow(w, kIdInputDeviceList, 7);
  EXPECT_EQ(Preferences.waveInDevice, 7);
  plat::SelectRow(w, kIdInputDeviceList, plat::VirtualLoopbackInDevice());
  EXPECT_EQ(Preferences.waveInDevice, plat::VirtualLoopbackInDevice());
  EXPECT_EQ(plat::ListGetCurSel(w, kIdInputDeviceList), plat::VirtualLoopbackInDevice());
}

TEST_F(PreferencesWindowTest, OneWindowAtATimeWithItsTitle) {
  plat::Hwnd w = Open();
  EXPECT_EQ(plat::GetWindowText(w), kPreferencesTitle);
  // Only one window: the command does not open a second.
  RunPreferencesCommand();
  EXPECT_EQ(SystemPreferencesWindow, w);
  // The right button copies the frame to the clipboard.
  SetClipboardWriterForTest([](const plat::Image&) { return true; });
  plat::SendMessage(w, plat::Msg::RButtonDown, 0, plat::MakeLParam(50, 50));
  // Taken away before the first ASSERT, which would otherwise end the test early and leave the
  // writer in place for later tests.
  SetClipboardWriterForTest(nullptr);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Screen Copied");
  plat::DestroyWindow(w);
  // Closing has to clear the global handle, so that nothing goes on using a destroyed window.
  EXPECT_EQ(SystemPreferencesWindow, nullptr);
}

}  // namespace
}  // namespace kv
