// The value dialogs end to end: the program started, elements placed, a right click in the
// schematic window opens the element's dialog, and what the user does there reaches the value
// record, the element record, the project's trace kinds and the component labels.
#include "crossover/schematic/component_value_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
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

// What "Done" stores from a typed text: one number inside the resistance's range, blanks around
// it allowed, the whole text read; anything else, however far along, is refused with the range's
// message, nothing stored.
TEST_F(ValueDialogs, ResistorTextsAreReadAsOneNumberOrRefused) {
  struct Case {
    const char* typed;
    const char* shown;  // as the message names it; null when taken
    float stored;
  };
  const Case cases[] = {{"1e3", nullptr, 1000.0f},
                        {" 2.2 ", nullptr, 2.2f},
                        {"123456789.5", nullptr, 123456789.5f},  // read whole
                        {"", "", 0.0f},
                        {"0", "0", 0.0f},
                        {"123456789012345", "1.23457e+14", 0.0f},
                        {"12345678901.5x", "12345678901.5x", 0.0f},  // not cut to 11 characters
                        {"abc", "abc", 0.0f},
                        {"-4.7ohm", "-4.7ohm", 0.0f},
                        {"3.31.000000", "3.31.000000", 0.0f},
                        {"4.7k", "4.7k", 0.0f}};
  const int32_t r = Put(kCadResistorH, 60, 80);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CadValueRecords[r]->parameters[0] = 5.0f;
    plat::ClearMessageBoxRecord();
    RightClick(r, [&c](plat::Hwnd d) {
      plat::TypeText(d, kValueEditParam0, c.typed);
      plat::PressButton(d, plat::kIdOk);
      if (plat::IsWindow(d)) plat::SendMessage(d, plat::Msg::Close, 0, 0);
    });
    if (c.shown != nullptr) {
      EXPECT_EQ(plat::ShownMessageTexts(),
                std::vector<std::string>{"R " + std::string(c.shown) +
                                         " Out Of Range (1e-07-1e+09 ohm)"});
      EXPECT_FLOAT_EQ(P(r, 0), 5.0f);
    } else {
      EXPECT_TRUE(plat::ShownMessageBoxes().empty());
      EXPECT_FLOAT_EQ(P(r, 0), c.stored);
    }
  }
}

// A number no 32-bit float holds is refused with the range's message; the dialog stays open
// and nothing of that "Done" is stored, not even a good text in another edit.
TEST_F(ValueDialogs, NumberBeyondFloatRangeIsRefused) {
  const int32_t e = Put(kCadSeriesLRH, 60, 80);
  for (const auto& [bad, shown] : {std::pair{"1e39", "1e+39"}, std::pair{"inf", "inf"},
                                   std::pair{"nan", "nan"}, std::pair{"-1e40", "-1e+40"}}) {
    SCOPED_TRACE(bad);
    plat::ClearMessageBoxRecord();
    bool stillOpen = false;
    RightClick(e, [&](plat::Hwnd d) {
      plat::TypeText(d, kValueEditParam0, "3.3");
      plat::TypeText(d, kValueEditParam1, bad);
      plat::PressButton(d, plat::kIdOk);
      stillOpen = plat::IsWindow(d);
      if (stillOpen) plat::SendMessage(d, plat::Msg::Close, 0, 0);
    });
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
              "L " + std::string(shown) + " Out Of Range (1e-07-1e+06 mH)");
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
    EXPECT_FLOAT_EQ(P(e, 0), 1.0f);
    EXPECT_FLOAT_EQ(P(e, 1), 10.0f);
  }
}

// Each kind of value, in the dialog of a type that holds it, typed key by key into its edit,
// left with Tab and then read by "Done": a text out of the kind's range is refused with its
// message both times and the edit gets back the text it had, the dialog stays open and the
// value record is byte for byte what it was. The range's ends are stored as typed (an
// amplifier's Rin and Rout of 0 completed by "Done").
TEST_F(ValueDialogs, EachKindOfValueRefusesTextsOutOfItsRange) {
  struct Kind {
    int32_t type;
    int32_t edit;
    int32_t parameter;
    const char* name;
    const char* range;
    bool blank_is_zero;
    std::vector<std::pair<const char*, const char*>> out;  // typed, as the message names it
    std::vector<std::pair<const char*, float>> ends;       // typed, stored
  };
  const Kind kinds[] = {
      {kCadResistorH, kValueEditParam0, 0, "R", "(1e-07-1e+09 ohm)", false,
       {{"0", "0"}, {"-8", "-8"}, {"1.1e9", "1.1e+09"}},
       {{"0.0000001", 1e-7f}, {"1000000000", 1e9f}}},
      {kCadSeriesLRH, kValueEditParam1, 1, "L", "(1e-07-1e+06 mH)", false,
       {{"0", "0"}, {"2e6", "2e+06"}},
       {{"0.0000001", 1e-7f}, {"1000000", 1e6f}}},
      {kCadCapacitorH, kValueEditParam2, 2, "C", "(1e-07-1e+06 uF)", false,
       {{"0.00000009", "9e-08"}, {"1000001", "1000001"}},
       {{"0.0000001", 1e-7f}, {"1000000", 1e6f}}},
      {kCadParallelRCH, kValueEditParam2, 2, "C", "(1e-07-1e+06 uF)", false, {{"-4.7", "-4.7"}},
       {{"4.7", 4.7f}}},
      {kCadVariableResistorH, kValueEditParam0, 0, "Kr", "(1e-07-1e+09)", false, {{"0", "0"}},
       {{"0.0000001", 1e-7f}}},
      {kCadVariableResistorH, kValueEditParam1, 1, "Xr", "(-20-20)", true,
       {{"-21", "-21"}, {"20.5", "20.5"}},
       {{"-20", -20.0f}, {"20", 20.0f}}},
      {kCadVariableInductorH, kValueEditParam0, 0, "Ki", "(1e-07-1e+09)", false, {{"0", "0"}},
       {{"1000000000", 1e9f}}},
      {kCadVariableInductorH, kValueEditParam1, 1, "Xi", "(1e-07-20)", false,
       {{"0", "0"}, {"21", "21"}},
       {{"0.0000001", 1e-7f}, {"20", 20.0f}}},
      {kCadNonInvertingAmpRight, kValueEditParam0, 0, "Gain", "(0-1e+07)", true,
       {{"-1", "-1"}, {"2e7", "2e+07"}},
       {{"10000000", 1e7f}}},
      {kCadInvertingAmpLeft, kValueEditParam1, 1, "Rin", "(0-100000 Mohm)", true,
       {{"-1", "-1"}, {"100001", "100001"}},
       {{"0", 10.0f}, {"100000", 1e5f}}},
      {kCadDifferentialAmpRight, kValueEditParam2, 2, "Rout", "(0-100000 ohm)", true,
       {{"-0.1", "-0.1"}, {"1e6", "1e+06"}},
       {{"0", 100.0f}, {"100000", 1e5f}}},
  };
  const auto bytes = [](int32_t e) {
    return std::string(reinterpret_cast<const char*>(CadValueRecords[e]), sizeof(CadValueRecord));
  };
  for (const Kind& k : kinds) {
    ClearCad();
    const int32_t e = Put(k.type, 60, 80);
    // A differential amplifier's gain of 1 is completed on opening; this one is its own.
    if (k.type == kCadDifferentialAmpRight) CadValueRecords[e]->parameters[0] = 50000.0f;
    std::vector<std::pair<std::string, std::string>> refused;  // typed, message
    for (const char* t : {"nan", "inf", "1e300", "", "abc", "5x", "7 7", "1.2.3"}) {
      if (k.blank_is_zero && *t == '\0') continue;
      const std::string shown = std::string(t) == "1e300" ? "1e+300" : t;
      refused.emplace_back(t, std::string(k.name) + " " + shown + " Out Of Range " + k.range);
    }
    for (const auto& [t, shown] : k.out)
      refused.emplace_back(t, std::string(k.name) + " " + shown + " Out Of Range " + k.range);
    // One dialog for every refused text: the texts the edit showed after leaving and after
    // "Done", and the messages, in order.
    std::string shown;
    std::vector<std::string> after;
    bool open_after_done = true;
    plat::ClearMessageBoxRecord();
    const std::string before = bytes(e);
    RightClick(e, [&](plat::Hwnd d) {
      plat::BringWindowToTop(d);  // the dialog the user works in has the keyboard
      plat::PumpMessages();
      shown = plat::GetDlgItemText(d, k.edit);
      for (const auto& [typed, message] : refused) {
        plat::ReplaceText(d, k.edit, typed);
        if (typed.empty()) plat::PressKey(plat::Key::Delete);
        plat::PressKey(plat::Key::Tab);
        after.push_back(plat::GetDlgItemText(d, k.edit));
        plat::ReplaceText(d, k.edit, typed);
        if (typed.empty()) plat::PressKey(plat::Key::Delete);
        plat::PressButton(d, plat::kIdOk);
        open_after_done = open_after_done && plat::IsWindow(d);
        after.push_back(plat::GetDlgItemText(d, k.edit));
      }
      plat::SendMessage(d, plat::Msg::Close, 0, 0);  // drops typed text
    });
    SCOPED_TRACE(k.name);
    EXPECT_TRUE(open_after_done);
    std::vector<std::string> messages;
    for (const auto& r : refused) messages.insert(messages.end(), {r.second, r.second});
    EXPECT_EQ(plat::ShownMessageTexts(), messages);
    EXPECT_EQ(after, std::vector<std::string>(2 * refused.size(), shown));
    EXPECT_TRUE(bytes(e) == before) << "the value record changed";

    for (const auto& [typed, stored] : k.ends) {
      SCOPED_TRACE(typed);
      plat::ClearMessageBoxRecord();
      RightClick(e, [&](plat::Hwnd d) {
        plat::ReplaceText(d, k.edit, typed);
        plat::PressKey(plat::Key::Tab);
        plat::PressButton(d, plat::kIdOk);
      });
      EXPECT_TRUE(plat::ShownMessageTexts().empty());
      EXPECT_EQ(P(e, k.parameter), stored);
    }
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
