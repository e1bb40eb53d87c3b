// The filter selector in the started program: the dialog's lists, enabling rules, read-out
// and the texts it keeps on Done and Cancel; and "Built-in Filter" end to end: menu command,
// dialog choices, the generated network in the paste buffer, the paste click, the schematic
// store, the solved response and the picture.
#include "crossover/networks/filter_selector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "crossover/networks/filter_inputs.h"
#include "crossover/networks/tests/template_test_support.h"
#include "crossover/schematic/cad_edit_ops.h"
#include "numerics/constants.h"
#include "store/cad_store.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/solver/circuit_transfer.h"
#include "data/driver_file.h"
#include "data/project_file.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "resources/command_ids.h"
#include "resources/dialog_component_palette.h"
#include "resources/dialog_editfilter.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {
namespace {

constexpr plat::Colour kFilterSelectorWire = plat::Rgb(0, 0, 192);

class FilterSelector : public cad_test::TemplateProgramTest {
 protected:
  // Opens "EditFilter", lets `user` act, and returns the dialog's result.
  intptr_t Open(std::function<void(plat::Hwnd)> user) {
    plat::QueueDialogAction(std::move(user));
    return EditFilter(frame_);
  }

  static bool PreviewOpen() { return WindowOpen(kWinFilterPreview); }
};

TEST_F(FilterSelector, OpensWithTheKeptTextsAndSelections) {
  const intptr_t result = Open([](plat::Hwnd d) {
    EXPECT_EQ(plat::ListGetCount(d, kEditFilterTypeList), 47);
    EXPECT_EQ(plat::ListGetCount(d, kEditFilterAlignmentList), 22);
    EXPECT_EQ(plat::ListGetText(d, kEditFilterTypeList, 46), "L-P Passive, -96dB/oct");
    EXPECT_EQ(plat::ListGetText(d, kEditFilterAlignmentList, 21), "Shelving HP Type 1");
    EXPECT_EQ(plat::ListGetCurSel(d, kEditFilterTypeList), 3);
    EXPECT_EQ(plat::ListGetCurSel(d, kEditFilterAlignmentList), 3);
    EXPECT_EQ(plat::GetDlgItemText(d, kEditFilterHighPass), "500.0");
    EXPECT_EQ(plat::GetDlgItemText(d, kEditFilterLowPass), "5000.0");
    EXPECT_EQ(plat::GetDlgItemText(d, kEditFilterLoad), "8.0");
    EXPECT_EQ(plat::GetDlgItemText(d, kEditFilterRo), "20000.0");
    EXPECT_EQ(plat::GetDlgItemText(d, kEditFilterCo), "0.02");
    EXPECT_EQ(plat::GetDlgItemText(d, kEditFilterQo), "0.333");
    EXPECT_EQ(plat::GetDlgItemText(d, kEditFilterGo), "1.420");
    // "L-P Passive, -24dB/oct": the low-pass edit only.
    EXPECT_TRUE(Enabled(d, kEditFilterLowPass));
    EXPECT_FALSE(Enabled(d, kEditFilterHighPass));
    // 2 x 20000 x 0.02 x 0.001 ms and 1e6 / (2 pi x 20000 x 0.02) Hz.
    EXPECT_EQ(plat::GetDlgItemText(d, kEditFilterTimeConstant), "T(0Hz) = 0.8000 ms");
    EXPECT_EQ(plat::GetDlgItemText(d, kEditFilterHalfFrequency), "F(T/2) = 397.9 Hz");
    EXPECT_FALSE(PreviewOpen());
    plat::PressButton(d, kEditFilterCancel);
  });
  EXPECT_EQ(result, 2);
}

// Which frequency edits each kind of filter type enables; the preview comes with the choice.
TEST_F(FilterSelector, FrequencyEditsFollowTheFilterType) {
  const struct {
    int32_t type;
    bool high, low;
  } cases[] = {{34, true, true}, {45, true, false}, {0, false, true},  {12, false, true},
               {29, true, true}, {43, true, true},  {27, true, false}, {46, false, true},
               {18, true, true}, {7, true, false}};
  Open([&](plat::Hwnd d) {
    for (const auto& c : cases) {
      ASSERT_TRUE(plat::SelectRow(d, kEditFilterTypeList, c.type));
      EXPECT_EQ(FilterType, c.type);
      EXPECT_EQ(Enabled(d, kEditFilterHighPass), c.high) << c.type;
      EXPECT_EQ(Enabled(d, kEditFilterLowPass), c.low) << c.type;
      EXPECT_TRUE(PreviewOpen());
    }
    // Typing into an edit closes the preview.
    plat::ReplaceText(d, kEditFilterQo, "0.5");
    EXPECT_FALSE(PreviewOpen());
    plat::PressButton(d, kEditFilterCancel);
  });
}

TEST_F(FilterSelector, ShelvingLeavesOnlyCoOfTheSeeds) {
  Open([&](plat::Hwnd d) {
    const int32_t seeds[] = {kEditFilterLoad, kEditFilterRo, kEditFilterQo, kEditFilterGo};
    ASSERT_TRUE(plat::SelectRow(d, kEditFilterAlignmentList, kAlignShelvingLowPass));
    EXPECT_EQ(FilterAlignment, kAlignShelvingLowPass);
    for (int32_t id : seeds) EXPECT_FALSE(Enabled(d, id)) << id;
    EXPECT_TRUE(Enabled(d, kEditFilterCo));
    ASSERT_TRUE(plat::SelectRow(d, kEditFilterAlignmentList, kAlignBessel));
    for (int32_t id : seeds) EXPECT_TRUE(Enabled(d, id)) << id;
    EXPECT_TRUE(Enabled(d, kEditFilterCo));
    plat::PressButton(d, kEditFilterCancel);
  });
}

TEST_F(FilterSelector, TimeConstantFollowsRoAndCo) {
  Open([&](plat::Hwnd d) {
    plat::ReplaceText(d, kEditFilterRo, "10000");
    EXPECT_EQ(plat::GetDlgItemText(d, kEditFilterTimeConstant), "T(0Hz) = 0.4000 ms");
    EXPECT_EQ(plat::GetDlgItemText(d, kEditFilterHalfFrequency), "F(T/2) = 795.8 Hz");
    // Ro = 0: the T line only; the F line keeps its last text.
    plat::ReplaceText(d, kEditFilterRo, "0");
    EXPECT_EQ(plat::GetDlgItemText(d, kEditFilterTimeConstant), "T(0Hz) = 0.0000 ms");
    EXPECT_EQ(plat::GetDlgItemText(d, kEditFilterHalfFrequency), "F(T/2) = 795.8 Hz");
    plat::ReplaceText(d, kEditFilterRo, "20000");
    plat::ReplaceText(d, kEditFilterCo, "0.01");
    EXPECT_EQ(plat::GetDlgItemText(d, kEditFilterTimeConstant), "T(0Hz) = 0.4000 ms");
    plat::PressButton(d, kEditFilterCancel);
  });
}

// Cancel keeps the last confirmed texts, except Ro and Co, which their edits store at once.
TEST_F(FilterSelector, CancelKeepsTheConfirmedTextsDoneReadsThemBack) {
  EXPECT_EQ(Open([&](plat::Hwnd d) {
              ASSERT_TRUE(plat::SelectRow(d, kEditFilterTypeList, 9));  // both cut-offs
              ASSERT_TRUE(plat::ReplaceText(d, kEditFilterHighPass, "700"));
              plat::ReplaceText(d, kEditFilterLoad, "4");
              plat::ReplaceText(d, kEditFilterQo, "0.5");
              plat::ReplaceText(d, kEditFilterGo, "2");
              plat::ReplaceText(d, kEditFilterRo, "1000");
              plat::PressButton(d, kEditFilterCancel);
            }),
            2);
  EXPECT_STREQ(FilterHighPassText, "500.0");
  EXPECT_STREQ(FilterLoadText, "8.0");
  EXPECT_STREQ(FilterQoText, "0.333");
  EXPECT_STREQ(FilterGoText, "1.420");
  EXPECT_STREQ(FilterRoText, "1000");
  EXPECT_EQ(FilterDesignInputs.ro_active, 1000.0f);
  Open([&](plat::Hwnd d) {
    EXPECT_EQ(plat::GetDlgItemText(d, kEditFilterHighPass), "500.0");
    EXPECT_EQ(plat::GetDlgItemText(d, kEditFilterRo), "1000");
    plat::PressButton(d, kEditFilterCancel);
  });

  EXPECT_EQ(Open([&](plat::Hwnd d) {
              ASSERT_TRUE(plat::ReplaceText(d, kEditFilterHighPass, "12345.6789"));  // 10 at most
              plat::ReplaceText(d, kEditFilterLowPass, "2500");
              plat::ReplaceText(d, kEditFilterLoad, "123.4567");  // 8 characters at most
              plat::ReplaceText(d, kEditFilterQo, "0.7");
              plat::ReplaceText(d, kEditFilterGo, "3.5");
              plat::PressButton(d, kEditFilterDone);
            }),
            1);
  EXPECT_STREQ(FilterHighPassText, "12345.6789");
  EXPECT_STREQ(FilterLowPassText, "2500");
  EXPECT_STREQ(FilterLoadText, "123.4567");
  EXPECT_EQ(FilterDesignInputs.r_load, 123.4567f);
  EXPECT_EQ(FilterDesignInputs.qo, 0.7f);
  EXPECT_EQ(FilterGo, 3.5f);
}

// Each bad text typed key by key into its edit is refused as the edit is left with the Tab key
// and again on "Done", with its range, the last accepted text back whole in the edit each time;
// the dialog stays open and no kept text changes. The ends are taken.
TEST_F(FilterSelector, TextsOutOfRangeAreRefusedOnLeavingAndOnDone) {
  struct Case {
    int32_t edit;
    const char* typed;
    const char* kept;
    const char* message;
  };
  const Case cases[] = {
      {kEditFilterHighPass, "98686.92", "500.0",
       "Filter High Pass 98686.92 Out Of Range (0.1-98686.91 Hz)"},
      {kEditFilterHighPass, "-1", "500.0", "Filter High Pass -1 Out Of Range (0.1-98686.91 Hz)"},
      {kEditFilterLowPass, "5000x", "5000.0", "Filter Low Pass 5000x Out Of Range (0.1-98686.91 Hz)"},
      {kEditFilterLowPass, "nan", "5000.0", "Filter Low Pass nan Out Of Range (0.1-98686.91 Hz)"},
      {kEditFilterLowPass, "1e300", "5000.0",
       "Filter Low Pass 1e+300 Out Of Range (0.1-98686.91 Hz)"},
      {kEditFilterLowPass, "7 7", "5000.0", "Filter Low Pass 7 7 Out Of Range (0.1-98686.91 Hz)"},
      {kEditFilterLoad, "1000.01", "8.0", "Filter Load 1000.01 Out Of Range (0.001-1000 ohm)"},
      // The designs divide by the load: 0 (not given) or from its least.
      {kEditFilterLoad, "1e-320", "8.0", "Filter Load 1e-320 Out Of Range (0.001-1000 ohm)"},
      {kEditFilterLoad, "1e-300", "8.0", "Filter Load 1e-300 Out Of Range (0.001-1000 ohm)"},
      {kEditFilterLoad, "0.0009", "8.0", "Filter Load 0.0009 Out Of Range (0.001-1000 ohm)"},
      {kEditFilterRo, "-20000", "20000.0", "Filter Ro -20000 Out Of Range (1-1e+09 ohm)"},
      {kEditFilterCo, "0", "0.02", "Filter Co 0 Out Of Range (1e-06-1e+06 uF)"},
      {kEditFilterQo, "inf", "0.333", "Filter Qo inf Out Of Range (0.01-100)"},
      {kEditFilterGo, "1.4x", "1.420", "Filter Go 1.4x Out Of Range (0.001-1000)"},
      // The biquads divide by the gain: 0 (not given) or from its least.
      {kEditFilterGo, "1e-320", "1.420", "Filter Go 1e-320 Out Of Range (0.001-1000)"},
      {kEditFilterGo, "0.0009", "1.420", "Filter Go 0.0009 Out Of Range (0.001-1000)"},
      // Longer than the text keeps: refused whole, never read as its first characters.
      {kEditFilterHighPass, "12345.678901", "500.0",
       "Filter High Pass 12345.678901 Too Long (At Most 10 Characters)"},
      {kEditFilterLoad, "123.456789", "8.0", "Filter Load 123.456789 Too Long (At Most 8 Characters)"},
      {kEditFilterRo, "20000.0000", "20000.0", "Filter Ro 20000.0000 Too Long (At Most 8 Characters)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    plat::uitest::TypedLeftAndCommanded typed;
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(Open([&](plat::Hwnd d) {
                plat::BringWindowToTop(d);  // the dialog the user works in has the keyboard
                plat::PumpMessages();
                ASSERT_TRUE(plat::SelectRow(d, kEditFilterTypeList, 9));  // both cut-offs
                typed = plat::uitest::TypeLeaveThenCommand(d, c.edit, c.typed, kEditFilterDone);
                plat::PressButton(d, kEditFilterCancel);
              }),
              2);
    EXPECT_EQ(typed.saidOnLeaving, std::vector<std::string>{c.message});
    EXPECT_EQ(typed.afterLeaving, c.kept);
    EXPECT_EQ(typed.saidOnCommand, std::vector<std::string>{c.message});
    EXPECT_EQ(typed.afterCommand, c.kept);
    EXPECT_STREQ(FilterHighPassText, "500.0");
    EXPECT_STREQ(FilterLowPassText, "5000.0");
    EXPECT_STREQ(FilterLoadText, "8.0");
    EXPECT_STREQ(FilterQoText, "0.333");
    EXPECT_STREQ(FilterGoText, "1.420");
    // Ro and Co are stored as they are typed (their edits seed the time constant); the
    // refusal puts the kept text back, and that edit's echo stores it again.
    EXPECT_STREQ(FilterRoText, "20000.0");
    EXPECT_STREQ(FilterCoText, "0.02");
  }
  plat::ClearMessageBoxRecord();
  EXPECT_EQ(Open([&](plat::Hwnd d) {
              ASSERT_TRUE(plat::SelectRow(d, kEditFilterTypeList, 9));
              ASSERT_TRUE(plat::ReplaceText(d, kEditFilterHighPass, "0"));
              ASSERT_TRUE(plat::ReplaceText(d, kEditFilterLowPass, "98686.91"));
              plat::ReplaceText(d, kEditFilterLoad, "1000");
              plat::ReplaceText(d, kEditFilterQo, "100");
              plat::ReplaceText(d, kEditFilterGo, "0");
              plat::PressButton(d, kEditFilterDone);
            }),
            1);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_STREQ(FilterHighPassText, "0");
  EXPECT_STREQ(FilterLowPassText, "98686.91");
  EXPECT_EQ(FilterDesignInputs.r_load, 1000.0f);
  EXPECT_EQ(FilterDesignInputs.qo, 100.0f);
}

// The designs divide by the cut-offs: each takes 0 (not given) or a frequency from 0.1 Hz, the
// digit its text shows ("500.0"). A vanishing text typed into either edit is refused on leaving
// and on Done with the shared message, and both kept texts stay byte for byte; 0, the least and
// a plain value are taken on Done.
TEST_F(FilterSelector, CutOffsNearZeroAreTakenFromTheLeastOnly) {
  struct Case {
    const char* typed;
    const char* shown;  // null: taken
  };
  const Case cases[] = {
      {"0", nullptr},        {"1e-320", "1e-320"}, {"1e-300", "1e-300"}, {"1e-9", "1e-09"},
      {"0.0999", "0.0999"},  {"0.1", nullptr},     {"2500", nullptr},
  };
  const struct {
    int32_t edit;
    const char* name;
    const char* kept;
    char* text;
  } edits[] = {{kEditFilterHighPass, "Filter High Pass ", "500.0", FilterHighPassText},
               {kEditFilterLowPass, "Filter Low Pass ", "5000.0", FilterLowPassText}};
  for (const auto& e : edits) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(e.name) + c.typed);
      CopyFieldText(FilterHighPassText, "500.0");
      CopyFieldText(FilterLowPassText, "5000.0");
      const std::string high(FilterHighPassText, sizeof FilterHighPassText);
      const std::string low(FilterLowPassText, sizeof FilterLowPassText);
      plat::ClearMessageBoxRecord();
      plat::uitest::TypedLeftAndCommanded typed;
      const intptr_t closed = Open([&](plat::Hwnd d) {
        plat::BringWindowToTop(d);  // the dialog the user works in has the keyboard
        plat::PumpMessages();
        ASSERT_TRUE(plat::SelectRow(d, kEditFilterTypeList, 9));  // both cut-offs
        typed = plat::uitest::TypeLeaveThenCommand(d, e.edit, c.typed, kEditFilterDone);
        if (plat::IsWindow(d)) plat::PressButton(d, kEditFilterCancel);
      });
      if (c.shown == nullptr) {
        EXPECT_EQ(closed, 1);  // "Done"
        EXPECT_EQ(typed.saidOnLeaving, std::vector<std::string>{});
        EXPECT_EQ(typed.saidOnCommand, std::vector<std::string>{});
        EXPECT_STREQ(e.text, c.typed);
        continue;
      }
      const std::string message = e.name + std::string(c.shown) + " Out Of Range (0.1-98686.91 Hz)";
      EXPECT_EQ(closed, 2);  // left open by "Done", then "Cancel"
      EXPECT_EQ(typed.saidOnLeaving, std::vector<std::string>{message});
      EXPECT_EQ(typed.afterLeaving, e.kept);
      EXPECT_EQ(typed.saidOnCommand, std::vector<std::string>{message});
      EXPECT_EQ(typed.afterCommand, e.kept);
      EXPECT_EQ(std::string(FilterHighPassText, sizeof FilterHighPassText), high);
      EXPECT_EQ(std::string(FilterLowPassText, sizeof FilterLowPassText), low);
    }
  }
}

// ---- "Built-in Filter" end to end -----------------------------------------------------------

// The user picks Butterworth, "L-P Passive, -12dB/oct", 8 ohm and 5000 Hz.
void PickButterworthLowPass12(plat::Hwnd d) {
  plat::SelectRow(d, kEditFilterAlignmentList, kAlignButterworth);
  plat::SelectRow(d, kEditFilterTypeList, 1);
  plat::ReplaceText(d, kEditFilterLowPass, "5000");
  plat::ReplaceText(d, kEditFilterLoad, "8");
  plat::PressButton(d, kEditFilterDone);
}

TEST_F(FilterSelector, BuiltInFilterFromMenuToSolvedSchematic) {
  ClearCad();  // an earlier test's schematic would bring the question before erasing it
  plat::QueueDialogAction(PickButterworthLowPass12);
  Choose(cmd::kBuiltInFilter);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());  // empty schematic: no question
  const plat::Hwnd editor = WindowHandle(kWinCadEditor);
  ASSERT_NE(editor, nullptr);
  EXPECT_NE(WindowHandle(kWinComponentCadSelection), nullptr);
  EXPECT_EQ(CadEditorMode, kCadModePaste);
  EXPECT_EQ(DataStateFlag, 3);
  ASSERT_EQ(CadPasteBuffer.element_count, 5);
  EXPECT_NEAR(CadPasteBuffer.values[1].parameters[1], 0.36016f, 1e-5);
  EXPECT_NEAR(CadPasteBuffer.values[2].parameters[2], 2.8125f, 1e-5);

  // The drop: press and release at (100, 100) of the schematic window.
  plat::SendMessage(editor, plat::Msg::LButtonDown, 0, plat::MakeLParam(100, 100));
  plat::SendMessage(editor, plat::Msg::LButtonUp, 0, plat::MakeLParam(100, 100));
  plat::PumpMessages();
  ASSERT_EQ(CadElementCount, 5);
  EXPECT_EQ(CadElements[0]->type, kCadInput);
  EXPECT_EQ(CadElements[1]->type, kCadSeriesLRH);
  EXPECT_EQ(CadElements[1]->pin1_x, 60 + 100);
  EXPECT_EQ(CadElements[1]->pin1_y, 100 + 100);
  EXPECT_NEAR(CadValueRecords[1]->parameters[1], 0.36016f, 1e-5);
  EXPECT_EQ(CadValueRecords[3]->parameters[0], 8.0f);

  // The pasted network, solved through driver slot 1 as the template set it: the
  // second-order Butterworth low-pass is 3.01 dB down at 5000 Hz and flat far below.
  SystemDriverSlots.on_flags[0] = 1;
  CurrentDriverRecord->eq_switch = 0;
  FrequencyGrid[0] = 50.0f;
  for (int32_t i = 1; i < kGridPoints; ++i) FrequencyGrid[i] = 5000.0f;
  ASSERT_EQ(SolveCircuitResponse(), 0);
  auto db = [](int32_t i) {
    return 20 * std::log10(std::abs(std::complex<double>(CircuitTransferBuffer[i].re,
                                                         CircuitTransferBuffer[i].im)));
  };
  EXPECT_NEAR(db(1), -3.01, 0.05);
  EXPECT_NEAR(db(0), 0.0, 0.01);

  // The picture: the wire from the input terminal, moved by the drop, in the wire colour.
  const plat::Image picture = Picture();
  EXPECT_EQ(picture.Pixel(150, 200), kFilterSelectorWire);
}

// "Done" leaves the network for the next click: the palette marks "Paste" (it kept "Draw"
// marked while the editor was in Paste mode); the click drops the network once and returns the
// editor to "Draw", marked so, and a second click drops nothing.
TEST_F(FilterSelector, DoneMarksPasteAndTheDropReturnsToDraw) {
  plat::QueueDialogAction(PickButterworthLowPass12);
  Choose(cmd::kBuiltInFilter);
  const plat::Hwnd editor = WindowHandle(kWinCadEditor);
  const plat::Hwnd palette = WindowHandle(kWinComponentCadSelection);
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(CadEditorMode, kCadModePaste);
  EXPECT_TRUE(plat::IsDlgButtonChecked(palette, kPalettePaste));
  EXPECT_FALSE(plat::IsDlgButtonChecked(palette, kPaletteDraw));

  auto click = [editor](int32_t x, int32_t y) {
    plat::SendMessage(editor, plat::Msg::MouseMove, 0, plat::MakeLParam(x, y));
    plat::SendMessage(editor, plat::Msg::LButtonDown, 0, plat::MakeLParam(x, y));
    plat::SendMessage(editor, plat::Msg::LButtonUp, 0, plat::MakeLParam(x, y));
    plat::PumpMessages();
  };
  click(100, 100);
  EXPECT_EQ(CadElementCount, 5);
  EXPECT_EQ(CadEditorMode, kCadModeDraw);
  EXPECT_TRUE(plat::IsDlgButtonChecked(palette, kPaletteDraw));
  EXPECT_FALSE(plat::IsDlgButtonChecked(palette, kPalettePaste));
  click(300, 300);
  EXPECT_EQ(CadElementCount, 5);
  EXPECT_EQ(CadWireCount, CadPasteBuffer.wire_count);
}

// With a drawing on the sheet the command asks; No keeps it and adds the network (Add mode),
// Yes erases it first.
TEST_F(FilterSelector, AsksBeforeErasingTheSchematic) {
  for (const int32_t answer : {plat::kAnswerNo, plat::kAnswerYes}) {
    ClearCad();
    CadEditorMode = kCadModeDraw;
    DrawTwoResistors();
    plat::ClearMessageBoxRecord();
    plat::QueueMessageBoxAnswer(answer);
    plat::QueueDialogAction(PickButterworthLowPass12);
    Choose(cmd::kBuiltInFilter);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    const plat::ShownMessageBox& box = plat::ShownMessageBoxes()[0];
    EXPECT_EQ(box.text,
              "        Your Schematic Is About To Be Erased\n        Select 'No' Button To ADD New "
              "Network\nSelect 'Yes' Button To ERASE and Then INSERT New Network");
    EXPECT_EQ(box.icon, plat::MbIcon::Warning);
    EXPECT_EQ(box.buttons, plat::MbButtons::YesNo);
    EXPECT_EQ(CadElementCount, answer == plat::kAnswerNo ? 2 : 0);
    EXPECT_EQ(CadEditorMode, kCadModePaste);
    EXPECT_EQ(CadPasteBuffer.element_count, 5);
  }
}

// A refused input or an option not built puts nothing into Paste mode: the editor keeps its
// mode and the buffer's old contents are not offered for dropping.
TEST_F(FilterSelector, NothingToPasteAfterARefusalOrAnOptionNotBuilt) {
  CadEditorMode = kCadModeDraw;
  plat::QueueDialogAction([](plat::Hwnd d) {
    plat::SelectRow(d, kEditFilterAlignmentList, kAlignButterworth);
    plat::ReplaceText(d, kEditFilterLoad, "0");
    plat::PressButton(d, kEditFilterDone);
  });
  Choose(cmd::kBuiltInFilter);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Please enter R(passive load)");
  EXPECT_EQ(CadEditorMode, kCadModeDraw);

  plat::ClearMessageBoxRecord();
  plat::QueueDialogAction([](plat::Hwnd d) {
    plat::SelectRow(d, kEditFilterAlignmentList, kAlignSavedSplTarget);
    plat::PressButton(d, kEditFilterDone);
  });
  Choose(cmd::kBuiltInFilter);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Option Not Implemented");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Information);
  EXPECT_EQ(CadEditorMode, kCadModeDraw);

  // Cancel ends the command before anything changes.
  plat::ClearMessageBoxRecord();
  plat::QueueDialogAction([](plat::Hwnd d) { plat::PressButton(d, kEditFilterCancel); });
  Choose(cmd::kBuiltInFilter);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

// The selector's choices and texts travel with the driver file (alignment, type and all seven
// texts) and the project file (the load and seed texts).
TEST_F(FilterSelector, InputsAreSavedWithDriverAndProjectFiles) {
  FilterAlignment = kAlignBesselType;
  FilterType = 22;
  CopyFieldText(FilterHighPassText, "123.0");
  CopyFieldText(FilterLowPassText, "4567.0");
  CopyFieldText(FilterLoadText, "6.0");
  CopyFieldText(FilterRoText, "10000.0");
  CopyFieldText(FilterCoText, "0.047");
  CopyFieldText(FilterQoText, "0.9");
  CopyFieldText(FilterGoText, "2.5");
  auto driver = std::make_unique<DriverRecord>();
  PackDriverRecord(*driver);
  auto project = std::make_unique<ProjectRecord>();
  PackProjectRecord(*project);
  SetDefaultFilterDesignInputs();
  UnpackDriverRecord(*driver);
  EXPECT_EQ(FilterAlignment, kAlignBesselType);
  EXPECT_EQ(FilterType, 22);
  EXPECT_STREQ(FilterHighPassText, "123.0");
  EXPECT_STREQ(FilterLowPassText, "4567.0");
  EXPECT_STREQ(FilterLoadText, "6.0");
  EXPECT_STREQ(FilterRoText, "10000.0");
  EXPECT_STREQ(FilterCoText, "0.047");
  EXPECT_STREQ(FilterQoText, "0.9");
  EXPECT_STREQ(FilterGoText, "2.5");
  const char* expected[] = {"10000.0", "0.047", "6.0", "0.9", "2.5"};
  for (int32_t i = 0; i < 5; ++i) EXPECT_STREQ(project->filter_designer_texts[i], expected[i]);
}

// Already in Add mode: no question, the drawing stays and the network comes to be added.
TEST_F(FilterSelector, AddModeAsksNothing) {
  DrawTwoResistors();
  CadEditorMode = kCadModeAdd;
  plat::QueueDialogAction(PickButterworthLowPass12);
  Choose(cmd::kBuiltInFilter);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(CadElementCount, 2);
  EXPECT_EQ(CadEditorMode, kCadModePaste);
}

// The group editor's dispatch: the shelving alignments run nothing there (no message, the
// buffer as it was); 14 and 15 say "Option Not Implemented" to the owner; the others build.
TEST_F(FilterSelector, GroupEditorDispatch) {
  CadEditorMode = kCadModeGroupMove;
  CadPasteBuffer.element_count = 9;
  FilterAlignment = kAlignShelvingHighPass;
  EXPECT_EQ(RunFilterAlignment(frame_, true), 0);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(CadPasteBuffer.element_count, 9);
  FilterAlignment = kAlignDelayElement;
  EXPECT_EQ(RunFilterAlignment(frame_, true), 0);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Option Not Implemented");
  FilterAlignment = kAlignBessel;
  FilterType = 1;
  EXPECT_EQ(RunFilterAlignment(frame_, true), 0);
  EXPECT_EQ(CadPasteBuffer.element_count, 5);
  EXPECT_EQ(CadPasteBuffer.wire_count, 0);  // group editing loads rows and values only
  EXPECT_NEAR(CadPasteBuffer.values[1].parameters[1], 1362 * 8 / (kv::kExactTwoPiF * 5000), 1e-6);
}

}  // namespace
}  // namespace kv
