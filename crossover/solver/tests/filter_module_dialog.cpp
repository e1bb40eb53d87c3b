// The filter module's dialog, opened as the user opens it: a right click on an "F" block in
// the schematic window. What it shows on opening, what its lists, its check box and "Done"
// store and limit, the odd-order Linkwitz-Riley refusal, "Cancel" and the close box, the five
// stepping edits, and the path from the dialog to the solved transfer of the module.
#include "crossover/schematic/filter_module_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "crossover/schematic/cad_edit_input.h"
#include "crossover/schematic/cad_edit_ops.h"
#include "store/cad_store.h"
#include "crossover/schematic/component_value_dialogs.h"
#include "crossover/schematic/filter_module_transfer.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/schematic/tests/solver_test_support.h"
#include "crossover/schematic/tests/value_dialog_test_support.h"
#include "crossover/solver/circuit_transfer.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_module_values.h"
#include "shell/child_creators.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv {
namespace {

class FilterModuleDialog : public cad_test::ValueDialogTest {
 protected:
  void SetUp() override {
    ValueDialogTest::SetUp();
    CopyFieldText(Preferences.generalTexts[kSpeedOfSoundText], "344.00");
    module_ = Put(kCadFilterModule, 100, 100);
  }
  void TearDown() override {
    if (probe_ != nullptr) plat::DestroyWindow(probe_);
    WindowHandleTable[kWinCadFrequencyDomain] = nullptr;
    ValueDialogTest::TearDown();
  }
  // A window standing in for the crossover plot window, so that a step re-solves. The
  // schematic of the module alone has no input terminal: every re-solve shows the netlist
  // check's refusal, one message per step.
  void OpenPlotWindow() {
    plat::WindowClass c;
    c.name = "FilterModulePlotProbe";
    c.proc = plat::DefWindowProc;
    plat::RegisterClass(c);
    probe_ = plat::CreateWindow("FilterModulePlotProbe", "CAD Frequency Domain ", 0, 0, 0, 100, 100,
                                nullptr);
    WindowHandleTable[kWinCadFrequencyDomain] = probe_;
  }
  // Right click on the module with `action` as the dialog's user; the caption it stood with.
  std::string Open(std::function<void(plat::Hwnd)> action) { return RightClick(module_, action); }
  // The dialog run on the module as EditComponentValue runs it; its result. An action that
  // leaves the dialog open is followed by Escape, which ends it with 2.
  intptr_t Run(std::function<void(plat::Hwnd)> action) {
    EditedElementIndex = module_;
    plat::QueueDialogAction(std::move(action));
    return plat::DialogBox(EnterBehringerTemplate(), editor_, EnterBehringer);
  }
  float& P(int32_t k) { return CadValueRecords[module_]->parameters[k]; }

  plat::Hwnd probe_ = nullptr;
  int32_t module_ = -1;
};

// A module in a cleared slot: "Q-Parametric" at 1000 Hz, Q 0.333, +8 dB, channel 0.02.
TEST_F(FilterModuleDialog, NewModuleOpensWithItsSlotDefaults) {
  const std::string caption = Open([](plat::Hwnd d) {
    EXPECT_EQ(plat::GetDlgItemText(d, kModuleFcEdit), "1000.0");
    EXPECT_EQ(plat::GetDlgItemText(d, kModuleEqGainEdit), "8.000000");
    EXPECT_EQ(plat::GetDlgItemText(d, kModuleQEdit), "0.333000");
    EXPECT_EQ(plat::GetDlgItemText(d, kModuleDelayEdit), "0.000000");
    EXPECT_EQ(plat::GetDlgItemText(d, kModuleGainEdit), "0.000000");
    EXPECT_EQ(plat::GetDlgItemText(d, kModuleDistance), "0.0000");
    ASSERT_EQ(plat::ListGetCount(d, kModuleTypeList), 8);
    ASSERT_EQ(plat::ListGetCount(d, kModuleConfigList), 10);
    ASSERT_EQ(plat::ListGetCount(d, kModuleChannelList), 3);
    EXPECT_EQ(plat::ListGetText(d, kModuleTypeList, 0), "Bessel");
    EXPECT_EQ(plat::ListGetText(d, kModuleTypeList, 7), "Shelving+12dB");
    EXPECT_EQ(plat::ListGetText(d, kModuleConfigList, 9), "HP +48dB/oct");
    EXPECT_EQ(plat::ListGetText(d, kModuleChannelList, 2), "Channel 3");
    EXPECT_EQ(plat::ListGetCurSel(d, kModuleTypeList), 3);
    EXPECT_EQ(plat::ListGetCurSel(d, kModuleConfigList), 2);
    EXPECT_EQ(plat::ListGetCurSel(d, kModuleChannelList), 0);
    EXPECT_FALSE(plat::IsDlgButtonChecked(d, kModuleReversePhase));
    for (const plat::ClippedText& c : plat::FindClippedTexts(d))
      ADD_FAILURE() << "clipped: " << c.id << " \"" << c.text << "\" " << c.needed << " > "
                    << c.room;
    plat::PressButton(d, plat::kIdCancel);
  });
  EXPECT_EQ(caption, "Enter Modular-Component Data");
  // Opening sets Rin and Rout; "Cancel" keeps them.
  EXPECT_EQ(P(1), 1000.0f);
  EXPECT_EQ(P(2), 0.0001f);
  EXPECT_EQ(P(8), 0.0f) << "0.02 is stored as channel 0";
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

// Parameter 8 on opening: above 2 becomes 2, below 1 becomes 0, 1..2 stays; the list shows
// its whole-number part. Type codes outside the list select nothing.
TEST_F(FilterModuleDialog, ChannelAndTypeCodesOnOpening) {
  struct Case {
    float channel, type;
    float stored_channel;
    int32_t channel_row, type_row;
  };
  const Case cases[] = {{0.02f, 1.0f, 0.0f, 0, 1},        {2.7f, 2.0f, 2.0f, 2, 2},
                        {1.5f, 7.0f, 1.5f, 1, 7},         {-3.0f, 8.0f, 0.0f, 0, -1},
                        {1.0f, 11.0f, 1.0f, 1, -1},       {2.0f, -1.0f, 2.0f, 2, -1},
                        {std::nanf(""), 0.0f, 0.0f, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    P(8) = c.channel;
    P(3) = c.type;
    int32_t channel_row = -9, type_row = -9;
    Open([&](plat::Hwnd d) {
      channel_row = plat::ListGetCurSel(d, kModuleChannelList);
      type_row = plat::ListGetCurSel(d, kModuleTypeList);
      plat::PressButton(d, plat::kIdCancel);
    });
    EXPECT_EQ(P(8), c.stored_channel);
    EXPECT_EQ(channel_row, c.channel_row);
    EXPECT_EQ(type_row, c.type_row);
  }
}

// The readout: speed of sound x 0.1 x delay, in cm.
TEST_F(FilterModuleDialog, DistanceReadoutOfTheDelay) {
  struct Case {
    const char* speed;
    float delay_ms;
    const char* shown;
  };
  const Case cases[] = {
      {"344.00", 1.5f, "51.6000"}, {"343.00", 2.5f, "85.7500"}, {"344.00", 0.0f, "0.0000"}};
  for (const Case& c : cases) {
    CopyFieldText(Preferences.generalTexts[kSpeedOfSoundText], c.speed);
    P(11) = c.delay_ms;
    std::string shown;
    Open([&](plat::Hwnd d) {
      shown = plat::GetDlgItemText(d, kModuleDistance);
      plat::PressButton(d, plat::kIdCancel);
    });
    EXPECT_EQ(shown, c.shown) << c.speed << " " << c.delay_ms;
  }
}

// "Done" stores the typed texts, each read whole, with the two upper limits.
TEST_F(FilterModuleDialog, DoneStoresTypedValuesWithTheirLimits) {
  struct Case {
    int32_t edit;
    const char* typed;
    int32_t parameter;
    float stored;
  };
  const Case cases[] = {
      {kModuleQEdit, "5000", 9, 1000.0f},  // Q above 1000
      {kModuleQEdit, "0.707", 9, 0.707f},
      {kModuleEqGainEdit, "150", 10, 100.0f},           // gain above 100 dB
      {kModuleEqGainEdit, "-200", 10, -200.0f},         // no lower limit
      {kModuleDelayEdit, "1.234567891", 11, 1.234567891f},  // not cut to 7 characters
      {kModuleFcEdit, "123.45678912", 6, 123.45678912f},    // not cut to 9 characters
      {kModuleFcEdit, "", 6, 0.0f},                         // a blank edit reads 0
      {kModuleGainEdit, "-3.5", 13, -3.5f},
      {kModuleGainEdit, "-1.2345678901234567", 13, -1.234567890123456f},  // 19 read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const intptr_t result = Run([&](plat::Hwnd d) {
      ASSERT_TRUE(plat::TypeText(d, c.edit, c.typed));
      plat::PressButton(d, plat::kIdOk);
    });
    EXPECT_EQ(result, 1);
    EXPECT_FLOAT_EQ(P(c.parameter), c.stored);
  }
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

// A text that is no one number a 32-bit float holds: "Data Error", the dialog stays, nothing
// of that "Done".
TEST_F(FilterModuleDialog, TextThatIsNoFloatIsRefused) {
  for (const char* bad : {"1e39", "-inf", "Hz", "5x", "7 7", "0.70700001x"}) {
    SCOPED_TRACE(bad);
    plat::ClearMessageBoxRecord();
    const intptr_t result = Run([&](plat::Hwnd d) {
      plat::TypeText(d, kModuleGainEdit, "-6");
      plat::TypeText(d, kModuleQEdit, bad);
      plat::PressButton(d, plat::kIdOk);
    });
    EXPECT_EQ(result, 2) << "still open after Done: Escape ended it";
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Data Error");
    EXPECT_EQ(P(13), 0.0f);
    EXPECT_EQ(P(9), 0.333f);
  }
}

// "Linkwitz" with an odd order: "Option NOT Applicable" and the dialog stays open with the
// typed values stored; even orders close it.
TEST_F(FilterModuleDialog, LinkwitzRileyOfOddOrderIsNotApplicable) {
  for (int32_t config = 0; config < 10; ++config) {
    SCOPED_TRACE(config);
    plat::ClearMessageBoxRecord();
    const bool odd = config == 0 || config == 2 || config == 5 || config == 7;
    const intptr_t result = Run([&](plat::Hwnd d) {
      ASSERT_TRUE(plat::SelectRow(d, kModuleTypeList, 2));
      ASSERT_TRUE(plat::SelectRow(d, kModuleConfigList, config));
      plat::TypeText(d, kModuleFcEdit, "2500");
      plat::PressButton(d, plat::kIdOk);
    });
    EXPECT_EQ(result, odd ? 2 : 1) << "an odd order stays open until Escape";
    EXPECT_EQ(P(6), 2500.0f);
    EXPECT_EQ(P(3), 2.0f);
    EXPECT_EQ(P(4), float(config));
    if (odd) {
      ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
      const plat::ShownMessageBox& box = plat::ShownMessageBoxes()[0];
      EXPECT_EQ(box.text, "Option NOT Applicable");
      EXPECT_EQ(box.title, "Kelvanora Message");
      EXPECT_EQ(box.icon, plat::MbIcon::Warning);
    } else {
      EXPECT_TRUE(plat::ShownMessageBoxes().empty());
    }
    P(6) = 1000.0f;
  }
}

// Lists and "Reverse Phase" take effect at once and stay after "Cancel"; typed texts need
// "Done" and are dropped by "Cancel" and by the close box.
TEST_F(FilterModuleDialog, ImmediateChangesStayTypedTextsNeedDone) {
  Open([](plat::Hwnd d) {
    plat::SelectRow(d, kModuleTypeList, 6);
    plat::SelectRow(d, kModuleConfigList, 8);
    plat::SelectRow(d, kModuleChannelList, 2);
    plat::PressButton(d, kModuleReversePhase);
    EXPECT_TRUE(plat::IsDlgButtonChecked(d, kModuleReversePhase));
    plat::TypeText(d, kModuleFcEdit, "3000");
    plat::PressButton(d, plat::kIdCancel);
  });
  EXPECT_EQ(P(3), 6.0f);
  EXPECT_EQ(P(4), 8.0f);
  EXPECT_EQ(P(8), 2.0f);
  EXPECT_EQ(P(12), 0.0f);
  EXPECT_EQ(P(6), 1000.0f);

  Open([](plat::Hwnd d) {
    EXPECT_TRUE(plat::IsDlgButtonChecked(d, kModuleReversePhase)) << "0.0 shows ticked";
    plat::PressButton(d, kModuleReversePhase);
    EXPECT_FALSE(plat::IsDlgButtonChecked(d, kModuleReversePhase));
    plat::TypeText(d, kModuleFcEdit, "3000");
    plat::SendMessage(d, plat::Msg::Close, 0, 0);
  });
  EXPECT_EQ(P(12), 1.0f);
  EXPECT_EQ(P(6), 1000.0f) << "the close box drops the typed frequency";
}

// The stepping edits, each from a start value, checked against the hand-computed result.
TEST_F(FilterModuleDialog, SteppingEditsStepTheirParameters) {
  OpenPlotWindow();
  enum class Input { Up, Down, WheelForward, WheelBack, WheelZero, WheelForwardCtrl, Left };
  struct Case {
    const char* name;
    int32_t edit;
    int32_t parameter;
    float start;
    Input input;
    float expected;
    const char* text;
  };
  const Case cases[] = {
      {"Up on 1000 Hz", kModuleFcEdit, 6, 1000.0f, Input::Up, 1100.0f, "1100.000000"},
      {"Down on 1000 Hz", kModuleFcEdit, 6, 1000.0f, Input::Down, 909.0909f, "909.090881"},
      {"wheel +240 is one step", kModuleFcEdit, 6, 1000.0f, Input::WheelForward, 1100.0f,
       "1100.000000"},
      {"wheel with Ctrl", kModuleFcEdit, 6, 1000.0f, Input::WheelForwardCtrl, 1010.0f,
       "1010.000000"},
      {"wheel delta 0 steps down", kModuleQEdit, 9, 2.0f, Input::WheelZero, 1.818182f, "1.818182"},
      {"Q down", kModuleQEdit, 9, 0.707f, Input::WheelBack, 0.642727f, "0.642727"},
      // The dB gains step by 1 dB (0.1 dB with Ctrl) and keep their sign.
      {"EQ gain up", kModuleEqGainEdit, 10, 8.0f, Input::Up, 9.0f, "9.000000"},
      {"EQ cut down", kModuleEqGainEdit, 10, -6.0f, Input::WheelBack, -7.0f, "-7.000000"},
      {"element gain -3 dB up", kModuleGainEdit, 13, -3.0f, Input::Up, -2.0f, "-2.000000"},
      {"element gain -3 dB down", kModuleGainEdit, 13, -3.0f, Input::Down, -4.0f, "-4.000000"},
      {"element gain with Ctrl", kModuleGainEdit, 13, -3.0f, Input::WheelForwardCtrl, -2.9f,
       "-2.900000"},
      {"element gain 0 dB up", kModuleGainEdit, 13, 0.0f, Input::Up, 1.0f, "1.000000"},
      {"delay 0 stays 0", kModuleDelayEdit, 11, 0.0f, Input::Up, 0.0f, "0.000000"},
      {"delay 0.5 ms down", kModuleDelayEdit, 11, 0.5f, Input::Down, 0.454545f, "0.454545"},
      {"Left goes to the edit", kModuleFcEdit, 6, 1000.0f, Input::Left, 1000.0f, "1000.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    P(c.parameter) = c.start;
    plat::ClearMessageBoxRecord();
    std::string text;
    Open([&](plat::Hwnd d) {
      const plat::Hwnd edit = plat::GetDlgItem(d, c.edit);
      using plat::MakeWParam;
      switch (c.input) {
        case Input::Up:
          plat::SendMessage(edit, plat::Msg::KeyDown, plat::Key::Up, 0);
          break;
        case Input::Down:
          plat::SendMessage(edit, plat::Msg::KeyDown, plat::Key::Down, 0);
          break;
        case Input::Left:
          plat::SendMessage(edit, plat::Msg::KeyDown, plat::Key::Left, 0);
          break;
        case Input::WheelForward:
          EXPECT_EQ(plat::SendMessage(edit, plat::Msg::MouseWheel, MakeWParam(0, 240), 0), 1);
          break;
        case Input::WheelBack:
          plat::SendMessage(edit, plat::Msg::MouseWheel, MakeWParam(0, uint16_t(-120)), 0);
          break;
        case Input::WheelZero:
          plat::SendMessage(edit, plat::Msg::MouseWheel, MakeWParam(0, 0), 0);
          break;
        case Input::WheelForwardCtrl:
          plat::SendMessage(edit, plat::Msg::MouseWheel, MakeWParam(plat::kMouseControl, 120), 0);
          break;
      }
      text = plat::GetDlgItemText(d, c.edit);
      plat::PressButton(d, plat::kIdCancel);
    });
    EXPECT_NEAR(P(c.parameter), c.expected, 1e-6 * std::max(1.0f, std::fabs(c.expected)));
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(plat::ShownMessageBoxes().size(), c.input == Input::Left ? 0u : 1u)
        << "one re-solve per step";
  }
}

// Three Up presses and "Done": the stepped text is what "Done" reads back.
TEST_F(FilterModuleDialog, SteppedTextIsWhatDoneStores) {
  OpenPlotWindow();
  P(6) = 1000.0f;
  Open([](plat::Hwnd d) {
    const plat::Hwnd edit = plat::GetDlgItem(d, kModuleFcEdit);
    for (int k = 0; k < 3; ++k) plat::SendMessage(edit, plat::Msg::KeyDown, plat::Key::Up, 0);
    EXPECT_EQ(plat::GetDlgItemText(d, kModuleFcEdit), "1331.000000");
    plat::PressButton(d, plat::kIdOk);
  });
  EXPECT_EQ(P(6), 1331.0f) << "the first 9 characters, 1331.0000";
  EXPECT_EQ(plat::ShownMessageBoxes().size(), 3u) << "three re-solves";
}

// End to end: a right click on the "F" block, a 4th-order Butterworth low-pass at 2000 Hz
// chosen and "Done"; the trial set follows, and the solved transfer of input -> F -> 8 ohm is
// the closed form 1 / sqrt(1 + (f / fc)^8) with the divider 8 / (8 + 0.0001), within the
// 0.03 dB by which the module's rounded Butterworth constants differ from the analog filter.
TEST_F(FilterModuleDialog, RightClickDoneAndSolveGiveTheButterworthResponse) {
  Open([](plat::Hwnd d) {
    plat::SelectRow(d, kModuleTypeList, 1);    // "Butterworth"
    plat::SelectRow(d, kModuleConfigList, 3);  // "LP -24dB/oct"
    plat::TypeText(d, kModuleFcEdit, "2000");
    plat::TypeText(d, kModuleEqGainEdit, "0");
    plat::PressButton(d, plat::kIdOk);
  });
  EXPECT_EQ(P(3), 1.0f);
  EXPECT_EQ(P(4), 3.0f);
  EXPECT_EQ(P(6), 2000.0f);
  for (int32_t k : {1, 2, 3, 4, 6})
    EXPECT_EQ(ZoomValueRecords[module_]->parameters[k], P(k)) << "trial set, parameter " << k;

  // The solve: input on net 1, the module from net 1 to net 2, 8 ohm to ground.
  CadElements[module_]->node1 = 1;
  CadElements[module_]->node2 = 2;
  CadNodeCount = 3;
  solver_test::AddInput(1);
  solver_test::AddR(2, 0, 8.0f);
  solver_test::AddGround(0);
  for (int32_t p = 0; p < 10; ++p) SystemDriverSlots.on_flags[p] = 0;
  solver_test::SetTrace(0, "2", "*");
  plat::ClearMessageBoxRecord();
  ASSERT_EQ(SolveCircuitResponse(), 0);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  for (int32_t i = 0; i < 750; i += 7) {
    const double f = FrequencyGrid[i];
    const double want = 1.0 / std::sqrt(1.0 + std::pow(f / 2000.0, 8)) * 8.0 / 8.0001;
    if (want < 1e-4) break;  // far in the stop band single precision runs out
    const ComplexPair h = CircuitTransferBuffer[i];
    EXPECT_NEAR(20 * std::log10(std::hypot(h.re, h.im)), 20 * std::log10(want), 0.03) << f;
  }
}

}  // namespace
}  // namespace kv
