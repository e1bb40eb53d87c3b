// The group editor in the started program: a group chosen with the group box, a right click
// on one of its elements, the rows of the group's values, typed and imported columns applied
// to the value records, "Restore", the columns kept from one opening to the next, the refusal
// of a group with more rows than the dialog holds, and the imports from the built-in filters
// checked against the Butterworth ladder formulas.
#include "crossover/schematic/group_component_editor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "crossover/networks/filter_inputs.h"
#include "crossover/networks/tests/template_test_support.h"
#include "crossover/schematic/cad_edit_ops.h"
#include "crossover/schematic/cad_painter.h"
#include "store/cad_store.h"
#include "crossover/schematic/cad_undo.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"
#include "resources/dialog_component_palette.h"
#include "resources/dialog_editfilter.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"

namespace kv {
namespace {

using cad_test::kBlack;

constexpr double kGroupComponentEditorTwoPi = 6.283185307179586;
constexpr double kSqrt2 = 1.4142135623730951;

// Second-order Butterworth ladder between a zero-impedance source and the load R: the series
// element (L of a low-pass, C of a high-pass) and the shunt element at the cut-off f, in the
// editor's units (mH, uF).
double LadderL(double r, double f) {
  return 1000.0 * kSqrt2 * r / (kGroupComponentEditorTwoPi * f);
}
double LadderC(double r, double f) {
  return 1e6 / (kSqrt2 * r * kGroupComponentEditorTwoPi * f);
}

class GroupEditing : public cad_test::CadProgramTest {
 protected:
  void SetUp() override {
    CadProgramTest::SetUp();
    cad_test::CopyShippedTemplates(folder_);
    Choose(cmd::kCadSchematicEditor);
    editor_ = WindowHandle(kWinCadEditor);
    palette_ = WindowHandle(kWinComponentCadSelection);
    ASSERT_NE(editor_, nullptr);
    ASSERT_NE(palette_, nullptr);
    ClearCad();
    ResetGroupEditor();
    SetDefaultFilterDesignInputs();
    CadClickGuard = 1;
    CadEditorMode = kCadModeDraw;
    plat::ClearMessageBoxRecord();
  }

  // Element of `type` with pin 1 at (x, y) and the cleared slot's values; returns its index.
  static int32_t Put(int32_t type, int32_t x, int32_t y) {
    const int32_t e = CadElementCount++;
    CadElements[e]->type = type;
    LayCadElement(e, x, y);
    return e;
  }
  static void SelectAll() {
    for (int32_t e = 0; e < CadElementCount; ++e) CadElements[e]->selected = 1;
  }

  void Send(plat::Message m, int32_t x, int32_t y) {
    plat::SendMessage(editor_, m, 0, plat::MakeLParam(x, y));
  }
  // The group box as the user draws it: the palette's "Group", then a drag.
  void GroupBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    ASSERT_TRUE(plat::PressButton(palette_, kPaletteGroup));
    ASSERT_EQ(CadEditorMode, kCadModeGroup);
    Send(plat::Msg::LButtonDown, x1, y1);
    Send(plat::Msg::MouseMove, x2, y2);
    Send(plat::Msg::LButtonUp, x2, y2);
  }
  // A right click at (x, y) with `user` acting in the dialog that opens.
  void RightClick(int32_t x, int32_t y, std::function<void(plat::Hwnd)> user) {
    plat::QueueDialogAction(std::move(user));
    Send(plat::Msg::RButtonDown, x, y);
    plat::PumpMessages();
  }
  // The dialog opened straight over the schematic window on the selection in the store.
  intptr_t Open(std::function<void(plat::Hwnd)> user) {
    plat::QueueDialogAction(std::move(user));
    return OpenGroupComponentEditor(editor_);
  }

  // "Import Group<column + 1>" with `selector` acting in the filter selector.
  static void Import(plat::Hwnd d, int32_t column, std::function<void(plat::Hwnd)> selector) {
    plat::QueueDialogAction(std::move(selector));
    ASSERT_TRUE(plat::PressButton(d, kGroupImport + column));
  }
  // A selector user that picks filter type `type` of alignment `alignment` and confirms.
  static std::function<void(plat::Hwnd)> Choosing(int32_t alignment, int32_t type) {
    return [=](plat::Hwnd s) {
      ASSERT_TRUE(plat::SelectRow(s, kEditFilterAlignmentList, alignment));
      ASSERT_TRUE(plat::SelectRow(s, kEditFilterTypeList, type));
      ASSERT_TRUE(plat::PressButton(s, kEditFilterDone));
    };
  }

  static std::string Label(plat::Hwnd d, int32_t row) {
    return plat::GetDlgItemText(d, kGroupCurrentValue + row);
  }
  static std::string Cell(plat::Hwnd d, int32_t column, int32_t row) {
    return plat::GetDlgItemText(d, GroupColumnEditId(column, row));
  }
  static double CellNumber(plat::Hwnd d, int32_t column, int32_t row) {
    return std::atof(Cell(d, column, row).c_str());
  }
  static float P(int32_t e, int32_t k) { return CadValueRecords[e]->parameters[k]; }

  // Pixels of `colour` around a horizontal two-pin symbol with pin 1 at (x, y).
  static int32_t Count(const plat::Image& picture, int32_t x, int32_t y, plat::Colour colour) {
    int32_t n = 0;
    for (int32_t i = x; i <= x + 40; ++i)
      for (int32_t j = y - 12; j <= y + 12; ++j) n += picture.Pixel(i, j) == colour;
    return n;
  }

  static int32_t Boxes(const std::string& text, plat::MbIcon icon) {
    int32_t n = 0;
    for (const auto& box : plat::ShownMessageBoxes()) {
      if (box.text != text) continue;
      EXPECT_EQ(box.title, "Kelvanora Message");
      EXPECT_EQ(box.icon, icon);
      ++n;
    }
    return n;
  }

  plat::Hwnd editor_ = nullptr;
  plat::Hwnd palette_ = nullptr;
};

// The whole road: menu command, group box, right click on a member, a low-pass design imported
// into column 1 and applied, "Exit", then the schematic, the undo point and the picture.
TEST_F(GroupEditing, ImportedLowPassLadderReplacesTheGroupValues) {
  const int32_t coil = Put(kCadSeriesLRH, 60, 100);   // rows R, L
  const int32_t cap = Put(kCadCapacitorH, 140, 100);  // row C
  const int32_t load = Put(kCadResistorH, 220, 100);  // row R
  const int32_t other = Put(kCadResistorH, 60, 250);  // outside the box
  CadValueRecords[coil]->parameters[0] = 0.5f;
  CadValueRecords[coil]->parameters[1] = 1.5f;
  CadValueRecords[cap]->parameters[2] = 4.7f;
  CadValueRecords[load]->parameters[0] = 6.0f;
  CadValueRecords[other]->parameters[0] = 3.3f;
  ResetElementNodes();
  RebuildJointTable();

  GroupBox(50, 90, 270, 130);
  ASSERT_EQ(CadEditorMode, kCadModeGroupMove);
  for (int32_t e : {coil, cap, load}) EXPECT_EQ(CadElements[e]->selected, 1) << e;
  EXPECT_EQ(CadElements[other]->selected, 0);
  // The selection is shown in its own pen until the dialog ends.
  const plat::Colour selection = kCadSelectionPen.colour;
  EXPECT_GT(Count(plat::CaptureClientArea(editor_), 140, 100, selection), 10);

  const int32_t depth = CadUndoDepth;
  std::string caption;
  RightClick(240, 100, [&](plat::Hwnd d) {
    caption = plat::GetWindowText(d);
    EXPECT_EQ(CadEditorMode, kCadModeGroupMove);
    EXPECT_EQ(Label(d, 0), "R=0.500000 ohm");
    EXPECT_EQ(Label(d, 1), "L=1.500000 mH");
    EXPECT_EQ(Label(d, 2), "C=4.700000 uF");
    EXPECT_EQ(Label(d, 3), "R=6.000000 ohm");
    EXPECT_EQ(Label(d, 4), "");
    // "L-P Passive, -12dB/oct" of the Butterworth alignment at the default 5000 Hz into 8 ohm.
    Import(d, 0, Choosing(kAlignButterworth, 1));
    EXPECT_NEAR(CellNumber(d, 0, 0), 0.0001, 1e-6);  // the coil's series resistance
    EXPECT_NEAR(CellNumber(d, 0, 1), LadderL(8.0, 5000.0), 1e-3 * LadderL(8.0, 5000.0));
    EXPECT_NEAR(CellNumber(d, 0, 2), LadderC(8.0, 5000.0), 1e-3 * LadderC(8.0, 5000.0));
    EXPECT_EQ(Cell(d, 0, 3), "8.000000");
    EXPECT_EQ(Cell(d, 0, 4), "");  // the group's rows only
    EXPECT_EQ(P(coil, 1), 1.5f);   // nothing applied before "Use Group1"
    ASSERT_TRUE(plat::PressButton(d, kGroupUse));
    EXPECT_EQ(Label(d, 3), "R=8.000000 ohm");
    ASSERT_TRUE(plat::PressButton(d, kGroupExit));
  });
  EXPECT_EQ(caption, "Group Component Editing");
  EXPECT_NEAR(P(coil, 0), 0.0001, 1e-6);
  EXPECT_NEAR(P(coil, 1), LadderL(8.0, 5000.0), 1e-3 * LadderL(8.0, 5000.0));
  EXPECT_NEAR(P(cap, 2), LadderC(8.0, 5000.0), 1e-3 * LadderC(8.0, 5000.0));
  EXPECT_EQ(P(load, 0), 8.0f);
  EXPECT_EQ(P(other, 0), 3.3f);
  // The imported template did not touch the drawing: group editing loads values only.
  EXPECT_EQ(CadElementCount, 4);
  EXPECT_EQ(CadElements[load]->pin1_x, 220);
  for (int32_t e = 0; e < kCadMaxElements; ++e) ASSERT_EQ(CadElements[e]->selected, 0) << e;
  EXPECT_EQ(CadEditorMode, kCadModeDraw);
  EXPECT_TRUE(plat::IsDlgButtonChecked(palette_, kPaletteDraw));
  EXPECT_EQ(CadLastEditedElement, load);
  // The picture: the group back in the element pen, the clicked element in the last-edited pen.
  const plat::Image picture = Picture();
  for (int32_t x : {60, 140}) {
    EXPECT_EQ(Count(picture, x, 100, selection), 0) << x;
    EXPECT_GT(Count(picture, x, 100, kBlack), 10) << x;
  }
  EXPECT_GT(Count(picture, 220, 100, kCadLastEditedPen.colour), 10);
  // The right click pushed one undo point before the dialog: one Undo brings the values back.
  EXPECT_EQ(CadUndoDepth, depth + 1);
  UndoCadEdit(editor_);
  EXPECT_EQ(P(coil, 1), 1.5f);
  EXPECT_EQ(P(cap, 2), 4.7f);
  EXPECT_EQ(P(load, 0), 6.0f);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

// Each type's rows, in order and with its label format; types without R, L or C give none.
TEST_F(GroupEditing, RowsFollowTheElementTypes) {
  const struct Case {
    int32_t type;
    std::vector<std::string> labels;  // with the cleared slot's R 1, L 10, C 0.1
  } cases[] = {
      {kCadResistorV, {"R=1.000000 ohm"}},
      {kCadCapacitorH, {"C=0.100000 uF"}},
      {kCadSeriesRCV, {"C=0.100000 uF", "R=1.000000 ohm"}},
      {kCadParallelRLV, {"R=1.000000 ohm", "L=10.000000 mH"}},
      {kCadParallelRCH, {"C=0.100000 uF", "R=1.000000 ohm"}},
      {kCadSeriesLRCV, {"C=0.100000 uF", "L=10.000000 mH", "R=1.000000 ohm"}},
      {kCadParallelRLCH, {"C=0.100000 uF", "L=10.000000 mH", "R=1.000000 ohm"}},
      {kCadDriver, {}},
      {kCadSuperComponent, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ClearCad();
    Put(c.type, 100, 100);
    SelectAll();
    Open([&](plat::Hwnd d) {
      for (size_t r = 0; r < c.labels.size(); ++r) EXPECT_EQ(Label(d, int32_t(r)), c.labels[r]);
      EXPECT_EQ(Label(d, int32_t(c.labels.size())), "");
      ASSERT_TRUE(plat::PressButton(d, kGroupExit));
    });
    EXPECT_EQ(GroupEditor.last_row, int32_t(c.labels.size()) - 1);
  }
}

// Typed columns: what "Use" stores, "Restore", a column text read whole (not its first eleven
// characters), and the columns and current values found again at the next opening.
TEST_F(GroupEditing, TypedColumnsApplyRestoreAndOutliveTheDialog) {
  for (int32_t i = 0; i < 3; ++i) {
    Put(kCadResistorH, 60 + 60 * i, 100);
    CadValueRecords[i]->parameters[0] = float(10 * (i + 1));
  }
  SelectAll();
  EXPECT_EQ(Open([&](plat::Hwnd d) {
              ASSERT_TRUE(plat::TypeText(d, GroupColumnEditId(1, 0), " 4.7 "));
              ASSERT_TRUE(plat::TypeText(d, GroupColumnEditId(1, 1), "0.000001"));
              ASSERT_TRUE(plat::TypeText(d, GroupColumnEditId(1, 2), "123456.7890123"));
              // The column takes the whole text.
              EXPECT_EQ(Cell(d, 1, 2), "123456.7890123");
              EXPECT_STREQ(GroupEditor.column_texts[1][2], "123456.7890123");
              ASSERT_TRUE(plat::PressButton(d, kGroupUse + 1));
              EXPECT_EQ(Label(d, 0), "R=4.700000 ohm");
              EXPECT_EQ(Label(d, 1), "R=0.000001 ohm");  // a micro-ohm
              EXPECT_FLOAT_EQ(P(2, 0), 123456.789f);
              ASSERT_TRUE(plat::PressButton(d, kGroupRestore));
              EXPECT_EQ(Label(d, 1), "R=20.000000 ohm");
              // An empty column holds no resistance: "Use" refuses it and changes nothing.
              ASSERT_TRUE(plat::PressButton(d, kGroupUse + 2));
              EXPECT_EQ(plat::ShownMessageTexts(),
                        std::vector<std::string>{"R  Out Of Range (1e-07-1e+09 ohm)"});
              plat::ClearMessageBoxRecord();
              for (int32_t e = 0; e < 3; ++e) EXPECT_EQ(P(e, 0), float(10 * (e + 1)));
              ASSERT_TRUE(plat::TypeText(d, GroupColumnEditId(0, 0), "1.5"));
              ASSERT_TRUE(plat::TypeText(d, GroupColumnEditId(0, 1), "1000000000"));
              ASSERT_TRUE(plat::TypeText(d, GroupColumnEditId(0, 2), "3.3"));
              ASSERT_TRUE(plat::PressButton(d, kGroupUse));
              ASSERT_TRUE(plat::PressButton(d, kGroupExit));
            }),
            1);
  EXPECT_EQ(P(0, 0), 1.5f);
  EXPECT_EQ(P(1, 0), 1e9f);  // the range's high end
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  // The next opening shows the new values and the kept columns; "Restore" goes back to the
  // values of this opening, not of the earlier one.
  SelectAll();
  Open([&](plat::Hwnd d) {
    EXPECT_EQ(Label(d, 0), "R=1.500000 ohm");
    EXPECT_EQ(Cell(d, 0, 0), "1.5");
    EXPECT_EQ(Cell(d, 1, 0), " 4.7 ");
    EXPECT_EQ(Cell(d, 1, 2), "123456.7890123");
    ASSERT_TRUE(plat::PressButton(d, kGroupUse + 1));
    ASSERT_TRUE(plat::PressButton(d, kGroupRestore));
    ASSERT_TRUE(plat::PressButton(d, kGroupExit));
  });
  EXPECT_EQ(P(0, 0), 1.5f);
  EXPECT_EQ(P(2, 0), 3.3f);
}

// Each text that is no one number in its row's range, typed key by key into the focused column
// edit of a resistor's row: leaving it with Tab names it with the resistance's range and puts
// back the text accepted before, whole; typed again, "Use Group1" refuses it the same way and no
// value record changes. The ranges' ends are taken.
TEST_F(GroupEditing, ColumnTextsAreReadWholeAndRefusedOnLeavingAndOnUse) {
  Put(kCadResistorH, 60, 100);
  Put(kCadCapacitorH, 120, 100);
  CadValueRecords[0]->parameters[0] = 6.8f;
  CadValueRecords[1]->parameters[2] = 3.3f;
  SelectAll();
  const std::pair<const char*, const char*> refused[] = {
      {"nan", "nan"},     {"inf", "inf"},     {"1e300", "1e+300"}, {"abc", "abc"},
      {"5x", "5x"},       {"7 7", "7 7"},     {"12x", "12x"},      {"1e39", "1e+39"},
      {"-1e40", "-1e+40"}, {"4.7 ohm", "4.7 ohm"}, {"2.2.2", "2.2.2"}, {"-", "-"},
      {"0", "0"},         {"-6.8", "-6.8"},   {"1.5e9", "1.5e+09"}};
  std::vector<std::pair<std::string, std::string>> cases;
  for (const auto& [typed, shown] : refused)
    cases.emplace_back(typed, "R " + std::string(shown) + " Out Of Range (1e-07-1e+09 ohm)");
  // Longer than the 39 characters a column text keeps: refused whole, never read in part.
  const std::string longer = "1." + std::string(38, '5');
  cases.emplace_back(longer, "R " + longer + " Too Long (At Most 39 Characters)");
  for (const auto& [typed, message] : cases) {
    SCOPED_TRACE(typed);
    plat::ClearMessageBoxRecord();
    std::string after_leaving, after_use;
    std::string column_while_typed = "2.2";
    int32_t on_leaving = 0, on_use = 0;
    Open([&](plat::Hwnd d) {
      plat::BringWindowToTop(d);  // the dialog the user works in has the keyboard
      plat::PumpMessages();
      const int32_t edit = GroupColumnEditId(0, 0);
      ASSERT_TRUE(plat::ReplaceText(d, edit, "2.2"));
      ASSERT_TRUE(plat::ReplaceText(d, GroupColumnEditId(0, 1), "0.47"));  // leaves row 0
      ASSERT_TRUE(plat::ReplaceText(d, edit, typed));
      if (typed.size() > 39) column_while_typed = GroupEditor.column_texts[0][0];
      plat::PressKey(plat::Key::Tab);
      on_leaving = Boxes(message, plat::MbIcon::Warning);
      after_leaving = Cell(d, 0, 0);
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(d, edit, typed));
      ASSERT_TRUE(plat::PressButton(d, kGroupUse));
      on_use = Boxes(message, plat::MbIcon::Warning);
      after_use = Cell(d, 0, 0);
      ASSERT_TRUE(plat::PressButton(d, kGroupExit));
    });
    EXPECT_EQ(column_while_typed, "2.2");
    EXPECT_EQ(on_leaving, 1);
    EXPECT_EQ(after_leaving, "2.2");
    EXPECT_EQ(on_use, 1);
    EXPECT_EQ(after_use, "2.2");
    EXPECT_STREQ(GroupEditor.column_texts[0][0], "2.2");
    EXPECT_EQ(P(0, 0), 6.8f);  // nothing applied
    EXPECT_EQ(P(1, 2), 3.3f);
    SelectAll();
  }
  // The capacitor's row has its own range.
  plat::ClearMessageBoxRecord();
  Open([&](plat::Hwnd d) {
    ASSERT_TRUE(plat::TypeText(d, GroupColumnEditId(0, 0), "1e9"));
    ASSERT_TRUE(plat::TypeText(d, GroupColumnEditId(0, 1), "2e6"));
    ASSERT_TRUE(plat::PressButton(d, kGroupUse));
    ASSERT_TRUE(plat::PressButton(d, kGroupExit));
  });
  EXPECT_EQ(plat::ShownMessageTexts(),
            std::vector<std::string>{"C 2e+06 Out Of Range (1e-07-1e+06 uF)"});
  EXPECT_EQ(P(0, 0), 6.8f);
  // The ends of each row's range are values; "Use" stores them as floats.
  plat::ClearMessageBoxRecord();
  SelectAll();
  Open([&](plat::Hwnd d) {
    ASSERT_TRUE(plat::TypeText(d, GroupColumnEditId(0, 0), "1e9"));
    ASSERT_TRUE(plat::TypeText(d, GroupColumnEditId(0, 1), "0.0000001"));
    ASSERT_TRUE(plat::PressButton(d, kGroupUse));
    ASSERT_TRUE(plat::PressButton(d, kGroupExit));
  });
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(P(0, 0), 1e9f);
  EXPECT_EQ(P(1, 2), 1e-7f);
}

// A high-pass buffer begins with a capacitor, then the shunt coil (R, L) and the load: its
// values land in the group's rows in buffer order whatever the group's types are, and the
// listing stops at the group's last row. A buffer with fewer rows leaves the rest of the column.
TEST_F(GroupEditing, ImportListsTheBufferRowsUpToTheGroupRows) {
  Put(kCadResistorH, 60, 100);
  Put(kCadResistorH, 120, 100);
  Put(kCadCapacitorH, 180, 100);
  SelectAll();
  Open([&](plat::Hwnd d) {
    for (int32_t k = 0; k < 2; ++k)
      for (int32_t r = 0; r < 4; ++r) ASSERT_TRUE(plat::TypeText(d, GroupColumnEditId(k, r), "7"));
    // "H-P Passive, +12dB/oct" at the default 500 Hz: C, then the coil's R and L; its load
    // would be row 3, past the group.
    Import(d, 0, Choosing(kAlignButterworth, 5));
    EXPECT_NEAR(CellNumber(d, 0, 0), LadderC(8.0, 500.0), 1e-3 * LadderC(8.0, 500.0));
    EXPECT_NEAR(CellNumber(d, 0, 1), 0.0001, 1e-6);
    EXPECT_NEAR(CellNumber(d, 0, 2), LadderL(8.0, 500.0), 1e-3 * LadderL(8.0, 500.0));
    EXPECT_EQ(Cell(d, 0, 3), "7");
    // "H-P Passive, +6dB/oct": C and the load only; row 2 keeps its text.
    Import(d, 1, Choosing(kAlignButterworth, 4));
    EXPECT_NEAR(CellNumber(d, 1, 0), 1e6 / (8.0 * kGroupComponentEditorTwoPi * 500.0),
                1e-3 * 39.79);
    EXPECT_EQ(Cell(d, 1, 1), "8.000000");
    EXPECT_EQ(Cell(d, 1, 2), "7");
    ASSERT_TRUE(plat::PressButton(d, kGroupUse));
    ASSERT_TRUE(plat::PressButton(d, kGroupExit));
  });
  // The first resistor takes the capacitor's value as its R.
  EXPECT_NEAR(P(0, 0), LadderC(8.0, 500.0), 1e-3 * LadderC(8.0, 500.0));
  EXPECT_NEAR(P(1, 0), 0.0001, 1e-6);
  EXPECT_NEAR(P(2, 2), LadderL(8.0, 500.0), 1e-3 * LadderL(8.0, 500.0));
  EXPECT_EQ(CadElementCount, 3);
}

// Cancel keeps the column; the alignments that build nothing list the buffer as it was, one of
// them after its message.
TEST_F(GroupEditing, ImportWithoutANewNetworkListsTheBufferAsItWas) {
  const struct Case {
    const char* name;
    int32_t alignment;  // -1: Cancel in the selector
    const char* row0;
    int32_t messages;
  } cases[] = {
      {"cancel", -1, "1", 0},
      {"saved SPL target", kAlignSavedSplTarget, "4.700000", 1},
      {"delay element", kAlignDelayElement, "4.700000", 1},
      {"shelving low-pass", kAlignShelvingLowPass, "4.700000", 0},
      {"shelving high-pass", kAlignShelvingHighPass, "4.700000", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCad();
    ResetGroupEditor();
    plat::ClearMessageBoxRecord();
    Put(kCadResistorH, 60, 100);
    SelectAll();
    CadPasteBuffer.element_count = 1;
    CadPasteBuffer.elements[0].type = kCadResistorV;
    CadPasteBuffer.values[0].parameters[0] = 4.7f;
    Open([&](plat::Hwnd d) {
      ASSERT_TRUE(plat::TypeText(d, GroupColumnEditId(2, 0), "1"));
      if (c.alignment < 0) {
        Import(d, 2, [](plat::Hwnd s) { ASSERT_TRUE(plat::PressButton(s, kEditFilterCancel)); });
      } else {
        Import(d, 2, Choosing(c.alignment, 3));
      }
      EXPECT_EQ(Cell(d, 2, 0), c.row0);
      ASSERT_TRUE(plat::PressButton(d, kGroupExit));
    });
    EXPECT_EQ(Boxes("Option Not Implemented", plat::MbIcon::Information), c.messages);
    EXPECT_EQ(int32_t(plat::ShownMessageBoxes().size()), c.messages);
    EXPECT_EQ(CadPasteBuffer.element_count, 1);
  }
}

// Twelve rows fill the dialog; a thirteenth is refused before anything is shown or saved, and
// no row of the state is written past the twelfth.
TEST_F(GroupEditing, GroupsOfMoreThanTwelveRowsAreRefused) {
  for (int32_t i = 0; i < 4; ++i) {
    Put(kCadSeriesLRCH, 60 + 60 * i, 100);  // three rows each
    CadValueRecords[i]->parameters[0] = float(i + 1);
  }
  SelectAll();
  EXPECT_EQ(Open([&](plat::Hwnd d) {
              EXPECT_EQ(Label(d, 11), "R=4.000000 ohm");
              for (int32_t r = 0; r < kGroupEditRows; ++r)
                ASSERT_TRUE(plat::TypeText(d, GroupColumnEditId(0, r), std::to_string(r + 100)));
              ASSERT_TRUE(plat::PressButton(d, kGroupUse));
              ASSERT_TRUE(plat::PressButton(d, kGroupExit));
            }),
            1);
  EXPECT_EQ(GroupEditor.last_row, 11);
  EXPECT_EQ(P(3, 0), 111.0f);  // row 11: the last element's R
  EXPECT_EQ(P(0, 2), 100.0f);  // row 0: the first element's C

  // A fifth element makes fifteen rows: the right click is refused with the message.
  Put(kCadResistorH, 60, 200);
  ResetElementNodes();
  RebuildJointTable();
  GroupBox(50, 90, 300, 210);
  ASSERT_EQ(CountGroupValueRows(), 13);
  GroupEditor.saved_values[0] = -5.0f;  // an opening would save row 0 here
  Send(plat::Msg::RButtonDown, 80, 200);
  plat::PumpMessages();
  EXPECT_EQ(Boxes(kGroupTooManyRows, plat::MbIcon::Warning), 1);
  EXPECT_EQ(GroupEditor.saved_values[0], -5.0f);
  EXPECT_EQ(GroupEditor.last_row, 11);  // the state of the last opening
  EXPECT_EQ(P(4, 0), 1.0f);
  for (int32_t e = 0; e < 5; ++e) EXPECT_EQ(CadElements[e]->selected, 0) << e;
  EXPECT_EQ(CadEditorMode, kCadModeDraw);
}

// A selection left over when the user switched the palette back to "Draw" still opens the group
// editor, and an import then loads values only: the drawing stays.
TEST_F(GroupEditing, ImportAfterSwitchingToDrawKeepsTheSchematic) {
  Put(kCadResistorH, 60, 100);
  Put(kCadResistorH, 160, 100);
  *CadWires[0] = {100, 100, 160, 100, 0, 0};
  CadWireCount = 1;
  ResetElementNodes();
  RebuildJointTable();
  GroupBox(50, 90, 210, 110);
  ASSERT_TRUE(plat::PressButton(palette_, kPaletteDraw));
  ASSERT_EQ(CadEditorMode, kCadModeDraw);
  ASSERT_EQ(CadElements[0]->selected, 1);
  RightClick(80, 100, [&](plat::Hwnd d) {
    Import(d, 0, Choosing(kAlignButterworth, 1));
    ASSERT_TRUE(plat::PressButton(d, kGroupExit));
  });
  EXPECT_EQ(CadElementCount, 2);
  EXPECT_EQ(CadWireCount, 1);
  EXPECT_EQ(CadElements[1]->pin1_x, 160);
  EXPECT_EQ(CadPasteBuffer.wire_count, 0);
}

// Only "Exit" ends the dialog: the close box and Escape do nothing; the right button copies the
// screen. Every text of the template fits its control.
TEST_F(GroupEditing, OnlyExitClosesTheDialog) {
  Put(kCadSeriesLRCH, 60, 100);
  CadValueRecords[0]->parameters[0] = 12345.678f;
  SelectAll();
  plat::CopyImageToClipboard(plat::Image(4, 4));
  const intptr_t result = Open([&](plat::Hwnd d) {
    plat::SendMessage(d, plat::Msg::Close, 0, 0);
    plat::SendMessage(d, plat::Msg::Command, plat::MakeWParam(plat::kIdCancel, 0), 0);
    plat::PumpMessages();
    EXPECT_TRUE(plat::IsWindow(d));
    plat::SendMessage(d, plat::Msg::RButtonDown, 0, plat::MakeLParam(5, 5));
    EXPECT_GT(plat::ClipboardImage().Width(), 4);
    ASSERT_TRUE(plat::TypeText(d, GroupColumnEditId(2, 11), "12345.67800"));
    for (const plat::ClippedText& t : plat::FindClippedTexts(d))
      ADD_FAILURE() << "id " << t.id << " \"" << t.text << "\" needs " << t.needed << " of "
                    << t.room;
    ASSERT_TRUE(plat::PressButton(d, kGroupExit));
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(CadElements[0]->selected, 0);
}

}  // namespace
}  // namespace kv
