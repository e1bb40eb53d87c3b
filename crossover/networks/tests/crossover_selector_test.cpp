// The crossover selector in the started program: the dialog's lists, enabling rule, preview
// window and the texts it keeps on Done and Cancel; "Built-in Crossover" end to end (menu
// command, dialog choices, the generated network in the paste buffer, the paste click, the
// schematic store, the solved ways and their sum, the picture); the question before erasing;
// and "TP 2-Way Block".
#include "crossover/networks/crossover_selector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <string>

#include "app/testing/startup_fixture.h"
#include "crossover/networks/crossover_generators.h"
#include "crossover/networks/filter_gen_blocks.h"
#include "crossover/networks/filter_inputs.h"
#include "crossover/networks/tests/template_test_support.h"
#include "store/cad_store.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/solver/circuit_transfer.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "resources/command_ids.h"
#include "resources/dialog_editcrossover.h"
#include "resources/dialog_filter_blocks.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {
namespace {


class CrossoverSelector : public cad_test::TemplateProgramTest {
 protected:
  void SetUp() override {
    TemplateProgramTest::SetUp();
    SetDefaultCrossoverInputs();
  }

  intptr_t Open(std::function<void(plat::Hwnd)> user) {
    plat::QueueDialogAction(std::move(user));
    return EditCrossover(frame_);
  }

  static bool PreviewOpen() { return WindowOpen(kWinCrossoverPreview); }
};

TEST_F(CrossoverSelector, OpensWithTheKeptTextsAndSelections) {
  CrossoverAlignment = kXoverLinkwitz;
  CrossoverConfiguration = 9;
  CopyFieldText(CrossoverLoadTexts[2], "6.0");
  Open([](plat::Hwnd d) {
    EXPECT_EQ(plat::GetWindowText(d), "Build-in Crossover Selector");
    EXPECT_EQ(plat::ListGetCount(d, kEditXoverAlignmentList), 10);
    EXPECT_EQ(plat::ListGetCount(d, kEditXoverConfigurationList), 20);
    EXPECT_EQ(plat::ListGetCurSel(d, kEditXoverAlignmentList), kXoverLinkwitz);
    EXPECT_EQ(plat::ListGetCurSel(d, kEditXoverConfigurationList), 9);
    EXPECT_EQ(plat::GetDlgItemText(d, kEditXoverF1), "30.0");
    EXPECT_EQ(plat::GetDlgItemText(d, kEditXoverF1 + 3), "30000.0");
    EXPECT_EQ(plat::GetDlgItemText(d, kEditXoverRl1 + 2), "6.0");
    EXPECT_EQ(plat::GetDlgItemText(d, kEditXoverRo), "20000.0");
    EXPECT_EQ(plat::GetDlgItemText(d, kEditXoverRatio), "0.333");
    plat::PressButton(d, kEditXoverCancel);
  });
}

// The frequency and RL edits follow the number of ways, active or passive alike; the load and
// seed edits stay enabled.
TEST_F(CrossoverSelector, EditsFollowTheNumberOfWays) {
  Open([](plat::Hwnd d) {
    const struct {
      int32_t configuration;
      int32_t ways;
    } cases[] = {{0, 2}, {16, 2}, {4, 3}, {17, 3}, {11, 4}, {18, 4}, {15, 5}, {19, 5}};
    for (const auto& c : cases) {
      plat::SelectRow(d, kEditXoverConfigurationList, c.configuration);
      for (int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(Enabled(d, kEditXoverF1 + k), k < c.ways - 1) << c.configuration << " f" << k + 1;
      for (int32_t k = 0; k < 5; ++k)
        EXPECT_EQ(Enabled(d, kEditXoverRl1 + k), k < c.ways) << c.configuration << " RL" << k + 1;
      for (int32_t id : {kEditXoverLoad, kEditXoverRo, kEditXoverCo, kEditXoverRatio})
        EXPECT_TRUE(Enabled(d, id));
    }
    plat::PressButton(d, kEditXoverCancel);
  });
  EXPECT_EQ(CrossoverConfiguration, 19);  // the lists take effect at once
}

// The preview opens on a list change, closes on typing and on Done, and reopens.
TEST_F(CrossoverSelector, PreviewFollowsTheBrowsing) {
  Open([](plat::Hwnd d) {
    EXPECT_FALSE(PreviewOpen());
    plat::SelectRow(d, kEditXoverAlignmentList, kXoverBessel);
    EXPECT_TRUE(PreviewOpen());
    plat::TypeText(d, kEditXoverLoad, "4");
    EXPECT_FALSE(PreviewOpen());
    plat::SelectRow(d, kEditXoverConfigurationList, 5);
    EXPECT_TRUE(PreviewOpen());
    plat::PressButton(d, kEditXoverDone);
  });
  EXPECT_FALSE(PreviewOpen());
}

// Cancel keeps the confirmed texts; Done reads them back whole (9 characters at most for the
// frequencies, 7 for the loads, seeds and ratio: a longer text is refused, see below), and the
// ratio is the filter selector's Qo text and value.
TEST_F(CrossoverSelector, CancelKeepsTheConfirmedTextsDoneReadsThemBack) {
  EXPECT_EQ(Open([](plat::Hwnd d) {
              plat::TypeText(d, kEditXoverF1, "1234.0");
              plat::TypeText(d, kEditXoverRatio, "0.5");
              plat::PressButton(d, kEditXoverCancel);
            }),
            2);
  EXPECT_STREQ(CrossoverFrequencyTexts[0], "30.0");
  EXPECT_STREQ(FilterQoText, "0.333");
  EXPECT_EQ(Open([](plat::Hwnd d) {
              plat::SelectRow(d, kEditXoverConfigurationList, 19);
              plat::TypeText(d, kEditXoverF1, "1234.5678");
              plat::TypeText(d, kEditXoverF1 + 1, "2500");
              plat::TypeText(d, kEditXoverRl1 + 4, "12.3456");
              plat::TypeText(d, kEditXoverLoad, "6.5");
              plat::TypeText(d, kEditXoverRatio, "0.25");
              plat::PressButton(d, kEditXoverDone);
            }),
            1);
  EXPECT_STREQ(CrossoverFrequencyTexts[0], "1234.5678");
  EXPECT_STREQ(CrossoverFrequencyTexts[1], "2500");
  EXPECT_STREQ(CrossoverLoadTexts[4], "12.3456");
  EXPECT_STREQ(FilterLoadText, "6.5");
  EXPECT_FLOAT_EQ(FilterDesignInputs.r_load, 6.5f);
  EXPECT_STREQ(FilterQoText, "0.25");
  EXPECT_FLOAT_EQ(FilterDesignInputs.qo, 0.25f);
  // The generators convert the text as typed.
  EXPECT_FLOAT_EQ(CurrentCrossoverGenInputs().f[0], 1234.5678f);
}

// Each bad text typed key by key into its edit is refused as the edit is left with the Tab key
// and again on "Done", with its range, the last accepted text back whole in the edit each time;
// the dialog stays open and no kept text changes.
TEST_F(CrossoverSelector, TextsOutOfRangeAreRefusedOnLeavingAndOnDone) {
  struct Case {
    int32_t edit;
    const char* typed;
    const char* kept;
    const char* message;
  };
  const Case cases[] = {
      {kEditXoverF1, "abc", "30.0", "Crossover Frequency 1 abc Out Of Range (0.1-98686.91 Hz)"},
      {kEditXoverF1 + 2, "-3000", "3000.0", "Crossover Frequency 3 -3000 Out Of Range (0.1-98686.91 Hz)"},
      {kEditXoverF1 + 1, "1e300", "300.0",
       "Crossover Frequency 2 1e+300 Out Of Range (0.1-98686.91 Hz)"},
      {kEditXoverRo, "0", "20000.0", "Filter Ro 0 Out Of Range (1-1e+09 ohm)"},
      {kEditXoverCo, "nan", "0.02", "Filter Co nan Out Of Range (1e-06-1e+06 uF)"},
      {kEditXoverRatio, "", "0.333", "Filter Qo  Out Of Range (0.01-100)"},
      {kEditXoverLoad, "8 8", "8.0", "Filter Load 8 8 Out Of Range (0.001-1000 ohm)"},
      {kEditXoverRl1, "inf", "8.0", "Filter Load 1 inf Out Of Range (0.001-1000 ohm)"},
      {kEditXoverRl1 + 2, "8abc", "8.0", "Filter Load 3 8abc Out Of Range (0.001-1000 ohm)"},
      {kEditXoverRl1 + 4, "1000.1", "8.0", "Filter Load 5 1000.1 Out Of Range (0.001-1000 ohm)"},
      {kEditXoverRl1 + 1, "1e-320", "8.0", "Filter Load 2 1e-320 Out Of Range (0.001-1000 ohm)"},
      {kEditXoverLoad, "0.0009", "8.0", "Filter Load 0.0009 Out Of Range (0.001-1000 ohm)"},
      // Longer than the text keeps: refused whole, never read as its first characters.
      {kEditXoverF1, "1234.56789", "30.0",
       "Crossover Frequency 1 1234.56789 Too Long (At Most 9 Characters)"},
      {kEditXoverRl1 + 4, "12.345678", "8.0", "Filter Load 5 12.345678 Too Long (At Most 7 Characters)"},
      {kEditXoverRatio, "0.3333333", "0.333", "Filter Qo 0.3333333 Too Long (At Most 7 Characters)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    plat::uitest::TypedLeftAndCommanded typed;
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(Open([&](plat::Hwnd d) {
                plat::BringWindowToTop(d);  // the dialog the user works in has the keyboard
                plat::PumpMessages();
                plat::SelectRow(d, kEditXoverConfigurationList, 19);  // every way's edit enabled
                typed = plat::uitest::TypeLeaveThenCommand(d, c.edit, c.typed, kEditXoverDone);
                plat::PressButton(d, kEditXoverCancel);
              }),
              2);
    EXPECT_EQ(typed.saidOnLeaving, std::vector<std::string>{c.message});
    EXPECT_EQ(typed.afterLeaving, c.kept);
    EXPECT_EQ(typed.saidOnCommand, std::vector<std::string>{c.message});
    EXPECT_EQ(typed.afterCommand, c.kept);
    EXPECT_STREQ(CrossoverFrequencyTexts[0], "30.0");
    EXPECT_STREQ(FilterRoText, "20000.0");
    EXPECT_STREQ(FilterCoText, "0.02");
    EXPECT_STREQ(FilterQoText, "0.333");
    for (const auto& rl : CrossoverLoadTexts) EXPECT_STREQ(rl, "8.0");
  }
  plat::ClearMessageBoxRecord();
}

// The designs divide by the crossover frequencies: each takes 0 (the way is not used) or a
// frequency from 0.1 Hz, the digit its text shows ("30.0"). A vanishing text typed into any
// way's edit is refused on leaving and on Done with the shared message, and the four kept texts
// stay byte for byte; 0, the least and a plain value are taken on Done.
TEST_F(CrossoverSelector, FrequenciesNearZeroAreTakenFromTheLeastOnly) {
  struct Case {
    int32_t way;  // 0..3
    const char* typed;
    const char* shown;  // null: taken
  };
  const Case cases[] = {
      {0, "0", nullptr},       {1, "1e-320", "1e-320"}, {2, "1e-300", "1e-300"},
      {3, "1e-9", "1e-09"},    {0, "0.0999", "0.0999"}, {1, "0.1", nullptr},
      {2, "2500", nullptr},    {3, "1e-320", "1e-320"}, {0, "1e-300", "1e-300"},
  };
  const char* const kept[] = {"30.0", "300.0", "3000.0", "30000.0"};
  const auto texts = [] {
    std::string all;
    for (const auto& t : CrossoverFrequencyTexts) all.append(t, sizeof t);
    return all;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.way + 1) + " " + c.typed);
    SetDefaultCrossoverInputs();
    const std::string before = texts();
    const int32_t edit = kEditXoverF1 + c.way;
    plat::ClearMessageBoxRecord();
    plat::uitest::TypedLeftAndCommanded typed;
    const intptr_t closed = Open([&](plat::Hwnd d) {
      plat::BringWindowToTop(d);  // the dialog the user works in has the keyboard
      plat::PumpMessages();
      plat::SelectRow(d, kEditXoverConfigurationList, 19);  // every way's edit enabled
      typed = plat::uitest::TypeLeaveThenCommand(d, edit, c.typed, kEditXoverDone);
      if (plat::IsWindow(d)) plat::PressButton(d, kEditXoverCancel);
    });
    if (c.shown == nullptr) {
      EXPECT_EQ(closed, 1);  // "Done"
      EXPECT_EQ(typed.saidOnLeaving, std::vector<std::string>{});
      EXPECT_EQ(typed.saidOnCommand, std::vector<std::string>{});
      EXPECT_STREQ(CrossoverFrequencyTexts[c.way], c.typed);
      continue;
    }
    const std::string message = "Crossover Frequency " + std::to_string(c.way + 1) + " " +
                                c.shown + " Out Of Range (0.1-98686.91 Hz)";
    EXPECT_EQ(closed, 2);  // left open by "Done", then "Cancel"
    EXPECT_EQ(typed.saidOnLeaving, std::vector<std::string>{message});
    EXPECT_EQ(typed.afterLeaving, kept[c.way]);
    EXPECT_EQ(typed.saidOnCommand, std::vector<std::string>{message});
    EXPECT_EQ(typed.afterCommand, kept[c.way]);
    EXPECT_EQ(texts(), before);
  }
  plat::ClearMessageBoxRecord();
}

using cad_test::PickLinkwitz24;

TEST_F(CrossoverSelector, BuiltInCrossoverFromMenuToSolvedSchematic) {
  plat::QueueDialogAction(PickLinkwitz24);
  Choose(cmd::kBuiltInCrossover);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());  // empty schematic: no question
  const plat::Hwnd editor = WindowHandle(kWinCadEditor);
  ASSERT_NE(editor, nullptr);
  EXPECT_NE(WindowHandle(kWinComponentCadSelection), nullptr);
  EXPECT_EQ(CadEditorMode, kCadModePaste);
  EXPECT_EQ(DataStateFlag, 3);
  // Linkwitz 24 dB/oct at 1000 Hz into 8 ohm: L = 300 x 8 / 1000 mH, C = 253300 / 8000 uF.
  EXPECT_NEAR(CadPasteBuffer.values[1].parameters[1], 2.4f, 1e-5);
  EXPECT_NEAR(CadPasteBuffer.values[2].parameters[2], 31.6625f, 1e-4);
  EXPECT_EQ(CadPasteBuffer.values[5].parameters[0], 8.0f);

  plat::SendMessage(editor, plat::Msg::LButtonDown, 0, plat::MakeLParam(100, 100));
  plat::SendMessage(editor, plat::Msg::LButtonUp, 0, plat::MakeLParam(100, 100));
  plat::PumpMessages();
  ASSERT_EQ(CadElementCount, CadPasteBuffer.element_count);
  EXPECT_EQ(CadElements[0]->type, kCadInput);
  EXPECT_EQ(CadElements[1]->type, kCadSeriesLRH);
  EXPECT_EQ(CadElements[1]->pin1_x, 60 + 100);
  EXPECT_EQ(CadElements[1]->pin1_y, 100 + 100);

  // Both ways 6.02 dB down at 1000 Hz; their sum flat (an all-pass) below, at and above.
  CurrentDriverRecord->eq_switch = 0;
  const float probes[] = {250, 1000, 4000};
  for (int32_t i = 0; i < kGridPoints; ++i) FrequencyGrid[i] = probes[std::min(i, 2)];
  auto solve = [](bool low, bool high) {
    SystemDriverSlots.on_flags[0] = low;
    SystemDriverSlots.on_flags[1] = high;
    EXPECT_EQ(SolveCircuitResponse(), 0);
    std::vector<double> db;
    for (int32_t i = 0; i < 3; ++i)
      db.push_back(20 * std::log10(std::abs(std::complex<double>(CircuitTransferBuffer[i].re,
                                                                 CircuitTransferBuffer[i].im))));
    return db;
  };
  EXPECT_NEAR(solve(true, false)[1], -6.02, 0.1);
  EXPECT_NEAR(solve(false, true)[1], -6.02, 0.1);
  for (double level : solve(true, true)) EXPECT_NEAR(level, 0.0, 0.1);

  // The picture: the wire from the input terminal, moved by the drop, in the wire colour.
  const plat::Image picture = Picture();
  EXPECT_EQ(picture.Pixel(150, 200), solver_test::kWireColour);
}

// With a drawing on the sheet the command asks (No: Add mode, the drawing stays; Yes: erased);
// already in Add mode, or on an empty sheet, nothing is asked.
TEST_F(CrossoverSelector, AsksBeforeErasingTheSchematic) {
  for (const int32_t answer : {plat::kAnswerNo, plat::kAnswerYes}) {
    ClearCad();
    CadEditorMode = kCadModeDraw;
    DrawTwoResistors();
    plat::ClearMessageBoxRecord();
    plat::QueueMessageBoxAnswer(answer);
    plat::QueueDialogAction(PickLinkwitz24);
    Choose(cmd::kBuiltInCrossover);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].buttons, plat::MbButtons::YesNo);
    EXPECT_EQ(CadElementCount, answer == plat::kAnswerNo ? 2 : 0);
    EXPECT_EQ(CadEditorMode, kCadModePaste);
  }
  ClearCad();
  DrawTwoResistors();
  CadEditorMode = kCadModeAdd;
  plat::ClearMessageBoxRecord();
  plat::QueueDialogAction(PickLinkwitz24);
  Choose(cmd::kBuiltInCrossover);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(CadElementCount, 2);
}

// A placeholder alignment leaves the editor's mode: nothing new to paste.
TEST_F(CrossoverSelector, NothingToPasteAfterAPlaceholder) {
  ClearCad();
  CadEditorMode = kCadModeDraw;
  plat::QueueDialogAction([](plat::Hwnd d) {
    plat::SelectRow(d, kEditXoverAlignmentList, kXoverBesselType);
    plat::PressButton(d, kEditXoverDone);
  });
  Choose(cmd::kBuiltInCrossover);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Option Not Implemented in This Release");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
  EXPECT_NE(CadEditorMode, kCadModePaste);  // nothing to paste
}

// "TP 2-Way Block" shows the transient-perfect dialog and generates nothing.
TEST_F(CrossoverSelector, TpTwoWayBlockOnlyShowsTheDialog) {
  CadPasteBuffer.element_count = 0;
  std::string title;
  plat::QueueDialogAction([&title](plat::Hwnd d) {
    title = plat::GetWindowText(d);
    plat::PressButton(d, kTpDone);
  });
  Choose(cmd::kTwoWayBlock);
  EXPECT_EQ(title, "Transient Perfect 2-Way Block");
  EXPECT_EQ(CadPasteBuffer.element_count, 0);
}

}  // namespace
}  // namespace kv
