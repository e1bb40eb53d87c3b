// The value dialogs end to end: the program started, elements placed, a right click in the
// schematic window opens the element's dialog, and what the user does there reaches the value
// record, the element record, the project's trace kinds and the component labels.
#include "crossover/schematic/component_value_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "crossover/schematic/cad_edit_input.h"
#include "crossover/schematic/cad_edit_ops.h"
#include "crossover/schematic/cad_nets.h"
#include "store/cad_store.h"
#include "crossover/schematic/cad_symbols.h"
#include "crossover/schematic/cad_trace_nodes.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/schematic/tests/value_dialog_test_support.h"
#include "data/driver_file.h"
#include "records/project_record.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_component_values.h"
#include "shell/child_creators.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"

namespace kv {
namespace {

class ValueDialogs : public cad_test::ValueDialogTest {
 protected:
  float P(int32_t e, int32_t k) const { return CadValueRecords[e]->parameters[k]; }
};

TEST_F(ValueDialogs, TypedResistorValueOnDoneReachesRecordLabelAndTrialSet) {
  const int32_t r = Put(kCadResistorH, 60, 80);
  const std::string caption = RightClick(r, [](plat::Hwnd d) {
    EXPECT_EQ(plat::GetDlgItemText(d, kValueEditParam0), "1.000000");
    EXPECT_TRUE(plat::IsDlgButtonChecked(d, kValueStateValue));
    ASSERT_TRUE(plat::TypeText(d, kValueEditParam0, "8.2"));
    ASSERT_TRUE(plat::PressButton(d, plat::kIdOk));
  });
  EXPECT_EQ(caption, "Enter Component Value");
  EXPECT_EQ(EditedElementIndex, r);
  EXPECT_FLOAT_EQ(P(r, 0), 8.2f);
  EXPECT_FLOAT_EQ(ZoomValueRecords[r]->parameters[0], 8.2f);
  EXPECT_STREQ(ComponentLabels[0], "R0 = 8.200000 ohm");
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

// What "Done" stores from a typed text: one number, blanks around it allowed, the whole text
// read; a text with anything else in it, however far along, is refused with "Data Error",
// nothing stored.
TEST_F(ValueDialogs, ResistorTextsAreReadAsOneNumberOrRefused) {
  struct Case {
    const char* typed;
    bool refused;
    float stored;
  };
  const Case cases[] = {{"1e3", false, 1000.0f},
                        {" 2.2 ", false, 2.2f},
                        {"", false, 0.0f},
                        {"123456789012345", false, 123456789012345.0f},  // read whole
                        {"12345678901.5x", true, 0.0f},  // not cut to its first 11 characters
                        {"abc", true, 0.0f},
                        {"-4.7ohm", true, 0.0f},
                        {"3.31.000000", true, 0.0f},
                        {"4.7k", true, 0.0f}};
  const int32_t r = Put(kCadResistorH, 60, 80);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CadValueRecords[r]->parameters[0] = 5.0f;
    plat::ClearMessageBoxRecord();
    RightClick(r, [&c](plat::Hwnd d) {
      plat::TypeText(d, kValueEditParam0, c.typed);
      plat::PressButton(d, plat::kIdOk);
    });
    if (c.refused) {
      ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
      EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Data Error");
      EXPECT_FLOAT_EQ(P(r, 0), 5.0f);
    } else {
      EXPECT_TRUE(plat::ShownMessageBoxes().empty());
      EXPECT_FLOAT_EQ(P(r, 0), c.stored);
    }
  }
}

// A number no 32-bit float holds is refused with "Data Error"; the dialog stays open and
// nothing of that "Done" is stored, not even a good text in another edit.
TEST_F(ValueDialogs, NumberBeyondFloatRangeIsRefused) {
  const int32_t e = Put(kCadSeriesLRH, 60, 80);
  for (const char* bad : {"1e39", "inf", "nan", "-1e40"}) {
    SCOPED_TRACE(bad);
    plat::ClearMessageBoxRecord();
    bool stillOpen = false;
    RightClick(e, [&](plat::Hwnd d) {
      plat::TypeText(d, kValueEditParam0, "3.3");
      plat::TypeText(d, kValueEditParam1, bad);
      plat::PressButton(d, plat::kIdOk);
      stillOpen = plat::IsWindow(d);
    });
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Data Error");
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    EXPECT_FLOAT_EQ(P(e, 0), 1.0f);
    EXPECT_FLOAT_EQ(P(e, 1), 10.0f);
  }
}

// The close box drops the typed text, keeps a state change; Escape does nothing.
TEST_F(ValueDialogs, CloseBoxDropsTypedTextButKeepsState) {
  const int32_t r = Put(kCadResistorH, 60, 80);
  RightClick(r, [](plat::Hwnd d) {
    plat::TypeText(d, kValueEditParam0, "8.2");
    plat::PressButton(d, kValueStateShort);
    EXPECT_TRUE(plat::IsDlgButtonChecked(d, kValueStateShort));
    EXPECT_FALSE(plat::IsDlgButtonChecked(d, kValueStateValue));
    plat::SendMessage(d, plat::Msg::Command, plat::MakeWParam(plat::kIdCancel, 0), 0);
    EXPECT_TRUE(plat::IsWindow(d));  // Escape
    plat::SendMessage(d, plat::Msg::Close, 0, 0);
  });
  EXPECT_FLOAT_EQ(P(r, 0), 1.0f);
  EXPECT_FLOAT_EQ(P(r, 14), 1.0f);
  EXPECT_STREQ(ComponentLabels[0], "R0 = 1.000000 ohm");
}

// Each edit pairs with its parameter: 1020 -> 0, 1022 -> 1, 1021 -> 2.
TEST_F(ValueDialogs, RlcEditsWriteTheirParameters) {
  const int32_t e = Put(kCadSeriesLRCH, 60, 80);
  RightClick(e, [](plat::Hwnd d) {
    EXPECT_EQ(plat::GetDlgItemText(d, kValueEditParam2), "0.100000");
    plat::TypeText(d, kValueEditParam0, "2.5");
    plat::TypeText(d, kValueEditParam1, "0.33");
    plat::TypeText(d, kValueEditParam2, "47");
    plat::PressButton(d, plat::kIdOk);
  });
  EXPECT_FLOAT_EQ(P(e, 0), 2.5f);
  EXPECT_FLOAT_EQ(P(e, 1), 0.33f);
  EXPECT_FLOAT_EQ(P(e, 2), 47.0f);
}

TEST_F(ValueDialogs, AmplifierCompletionsOnOpeningAndOnDone) {
  const int32_t diff = Put(kCadDifferentialAmpRight, 60, 80);
  RightClick(diff, [](plat::Hwnd d) {
    EXPECT_EQ(plat::GetDlgItemText(d, kValueEditParam0), "100000.00");
    plat::PressButton(d, plat::kIdOk);
  });
  EXPECT_FLOAT_EQ(P(diff, 0), 100000.0f);
  const int32_t inv = Put(kCadInvertingAmpRight, 60, 200);
  CadValueRecords[inv]->parameters[2] = -1.0f;
  RightClick(inv, [](plat::Hwnd d) {
    EXPECT_EQ(plat::GetDlgItemText(d, kValueEditParam0), "1.000000");  // 1.0 is kept
    EXPECT_EQ(plat::GetDlgItemText(d, kValueEditParam2), "0.100000");
    plat::TypeText(d, kValueEditParam0, "0");
    plat::TypeText(d, kValueEditParam2, "");
    plat::PressButton(d, plat::kIdOk);
  });
  EXPECT_FLOAT_EQ(P(inv, 0), 1000.0f);
  EXPECT_FLOAT_EQ(P(inv, 2), 100.0f);
}

// The driver dialog sets the element's own kind and nothing else: with six drivers on the
// schematic the project record is byte for byte what it was after "Done"; parameter 2 of the
// edited driver is clamped on opening.
TEST_F(ValueDialogs, DriverDialogSetsOnlyTheElementsKind) {
  SetWorkingCadAutoMode(0);
  int32_t d[6];
  for (int32_t i = 0; i < 6; ++i) {
    d[i] = Put(kCadDriver, 60 + 60 * i, 80);
    CadValueRecords[d[i]]->parameters[2] = float(i + 1) + 0.7f;
  }
  CadValueRecords[d[2]]->parameters[2] = 9.0f;  // clamped to 5 when its dialog opens
  std::vector<uint8_t> project(ProjectSlotRecords[0]->bytes,
                               ProjectSlotRecords[0]->bytes + sizeof ProjectSlotRecords[0]->bytes);
  for (size_t k = 0; k < project.size(); ++k) project[k] = uint8_t(k * 7 + 3);
  std::memcpy(ProjectSlotRecords[0]->bytes, project.data(), project.size());
  std::string caption;
  plat::QueueDialogAction([&caption](plat::Hwnd dlg) {
    caption = plat::GetWindowText(dlg);
    EXPECT_EQ(plat::ListGetCount(dlg, kDriverKindList), 6);
    EXPECT_EQ(plat::ListGetText(dlg, kDriverKindList, 3),
              "Associates MIDRANGE SPL data with this Icon in Projects");
    EXPECT_FALSE(plat::PressButton(dlg, kDriverOutOfPhase));  // greyed without Auto Nodes
    plat::SelectRow(dlg, kDriverKindList, 4);
    EXPECT_EQ(plat::GetWindowText(dlg), "Selected 4");
    plat::PressButton(dlg, plat::kIdOk);
  });
  EditComponentValue(d[2]);
  EXPECT_EQ(caption, "Nominate Driver Type for This Icon");
  EXPECT_EQ(CadElements[d[2]]->driver_kind, 4);
  EXPECT_FLOAT_EQ(CadValueRecords[d[2]]->parameters[2], 5.0f);
  EXPECT_EQ(std::memcmp(ProjectSlotRecords[0]->bytes, project.data(), project.size()), 0);
}

// "MonitorNode" on a marker wired to a resistor's second pin: without "Auto Nodes" both boxes
// are greyed and unticked whatever the marker holds, and nothing changes; with it, each click
// toggles its field and its tick, the close box leaves the dialog open, and after "Done" the
// marker takes the first trace slot as its node, negative for out of phase, and is drawn in the
// out-of-phase pen.
TEST_F(ValueDialogs, MonitorNodeDialogTogglesTheMarkerAndItsTraceSlot) {
  Put(kCadGround, 20, 80);
  const int32_t r = Put(kCadResistorH, 60, 80);
  const int32_t m = Put(kCadMonitorNode, 160, 80);
  *CadWires[0] = {20, 80, 60, 80, 0, 0};
  *CadWires[1] = {100, 80, 160, 80, 0, 0};
  CadWireCount = 2;
  ResetElementNodes();
  RebuildJointTable();
  ASSERT_GT(CadElements[m]->node1, 0);
  ASSERT_EQ(CadElements[m]->node1, CadElements[r]->node2);

  SetWorkingCadAutoMode(0);
  CadElements[m]->monitor_on = 1;
  const std::string caption = RightClick(
      m,
      [](plat::Hwnd d) {
        EXPECT_FALSE(plat::IsDlgButtonChecked(d, kMonitorNodeCheck));
        EXPECT_FALSE(plat::PressButton(d, kMonitorNodeCheck));
        EXPECT_FALSE(plat::PressButton(d, kMonitorOutOfPhase));
        EXPECT_TRUE(plat::PressButton(d, plat::kIdOk));
      },
      0);
  EXPECT_EQ(caption, "Mark Monitoring Node");
  EXPECT_EQ(CadElements[m]->monitor_on, 1);
  EXPECT_EQ(CadElements[m]->inverted, 0);

  SetWorkingCadAutoMode(1);
  CadElements[m]->monitor_on = 0;
  RightClick(
      m,
      [](plat::Hwnd d) {
        EXPECT_FALSE(plat::IsDlgButtonChecked(d, kMonitorNodeCheck));
        EXPECT_FALSE(plat::IsDlgButtonChecked(d, kMonitorOutOfPhase));
        EXPECT_TRUE(plat::PressButton(d, kMonitorNodeCheck));
        EXPECT_TRUE(plat::IsDlgButtonChecked(d, kMonitorNodeCheck));
        EXPECT_TRUE(plat::PressButton(d, kMonitorOutOfPhase));
        EXPECT_TRUE(plat::IsDlgButtonChecked(d, kMonitorOutOfPhase));
        plat::SendMessage(d, plat::Msg::Close, 0, 0);  // the close box does nothing
        EXPECT_TRUE(plat::IsWindow(d));
        EXPECT_TRUE(plat::PressButton(d, plat::kIdOk));
      },
      0);
  EXPECT_EQ(CadElements[m]->monitor_on, 1);
  EXPECT_EQ(CadElements[m]->inverted, 1);
  EXPECT_EQ(std::string(SystemDriverSlots.node_texts[0]),
            "-" + std::to_string(CadElements[m]->node1));
  EXPECT_STREQ(SystemDriverSlots.node_texts[1], "*");
  const plat::Image shown = Picture();
  int32_t blue = 0;
  for (int32_t y = 76; y <= 84; ++y)
    for (int32_t x = 156; x <= 164; ++x) blue += shown.Pixel(x, y) == plat::Rgb(0, 0, 192);
  EXPECT_GT(blue, 10);  // the dot in the out-of-phase pen

  // A click on each again: both fields back to 0 and the ticks with them.
  RightClick(
      m,
      [](plat::Hwnd d) {
        EXPECT_TRUE(plat::IsDlgButtonChecked(d, kMonitorNodeCheck));
        EXPECT_TRUE(plat::IsDlgButtonChecked(d, kMonitorOutOfPhase));
        plat::PressButton(d, kMonitorOutOfPhase);
        EXPECT_FALSE(plat::IsDlgButtonChecked(d, kMonitorOutOfPhase));
        plat::PressButton(d, kMonitorNodeCheck);
        EXPECT_FALSE(plat::IsDlgButtonChecked(d, kMonitorNodeCheck));
        plat::PressButton(d, plat::kIdOk);
      },
      0);
  EXPECT_EQ(CadElements[m]->monitor_on, 0);
  EXPECT_EQ(CadElements[m]->inverted, 0);
  SetWorkingCadAutoMode(0);
}

TEST_F(ValueDialogs, GroundOpensNothingButRefreshesTrialSet) {
  const int32_t g = Put(kCadGround, 60, 80);
  CadValueRecords[g]->parameters[0] = 3.0f;
  EditComponentValue(g);
  EXPECT_EQ(EditedElementIndex, g);
  EXPECT_FLOAT_EQ(ZoomValueRecords[g]->parameters[0], 3.0f);
}

}  // namespace
}  // namespace kv
