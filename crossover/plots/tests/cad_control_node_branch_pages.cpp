// The "Nodes" and "Branches" pages of the crossover plot control, opened through the menu and
// the container's tabs in a started program: what they show, what typing, the lists and the
// boxes store, "Auto Nodes" from a schematic, and the branch Plot, Clear and ON boxes with the
// dissipation of a resistor across the input against P = V^2 / R.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "crossover/plots/enter_branches_page.h"
#include "crossover/plots/enter_node_page.h"
#include "store/cad_store.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/solver/branch_power_solve.h"
#include "crossover/solver/curve_history.h"
#include "data/driver_file.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/help.h"
#include "platform/msgbox.h"
#include "platform/testing/param_names.h"
#include "resources/command_ids.h"
#include "resources/dialog_cad_control_pages.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr int32_t kCadControlNodeBranchPagesNodesTab = 0;
constexpr int32_t kBranchesTab = 4;

class PlotControlPages : public cad_test::CadProgramTest {
 protected:
  void SetUp() override {
    CadProgramTest::SetUp();
    ClearCad();
    SystemDriverSlots = SystemDriverSlotsRecord{};
    for (auto& text : SystemDriverSlots.node_texts) CopyFieldText(text, "*");
    for (int32_t& polar : SystemDriverSlots.polar_angle_indexes) polar = 37;
    SetWorkingCadAutoMode(0);
    BranchPowerSelection = BranchPowerSelectionRecord{};
    for (int32_t k = 0; k < kBranchPowerCount; ++k)
      for (int32_t w = 0; w < 770; ++w) CadCurve(kBranchPowerBase + k)[w] = 0.0f;
  }

  // "Frequency/Time Domain", then the tab, as the user clicks it.
  plat::Hwnd OpenTab(int32_t tab) {
    Choose(cmd::kCadFrequencyTimeDomain);
    const plat::Hwnd container = WindowHandle(kWinCadPlotControl);
    EXPECT_NE(container, nullptr);
    if (tab != kCadControlNodeBranchPagesNodesTab) {
      EXPECT_TRUE(plat::SelectRow(container, kContainerTabControlId, tab));
    }
    plat::PumpMessages();
    plat::ClearMessageBoxRecord();
    return CurrentTabPage;
  }

  static bool PlotWindowOpen() {
    const plat::Hwnd w = WindowHandle(kWinCadFrequencyDomain);
    return w != nullptr && plat::IsWindow(w);
  }
};

// ---- Nodes ---------------------------------------------------------------------------------

TEST_F(PlotControlPages, NodesPageShowsTheTracesAndFillsItsListsOnce) {
  CopyFieldText(SystemDriverSlots.node_texts[2], "3");
  CopyFieldText(SystemDriverSlots.node_texts[3], "-5");
  SystemDriverSlots.driver_kinds[1] = 4;
  SystemDriverSlots.on_flags[1] = 1;
  SystemDriverSlots.polar_angle_indexes[1] = 18;
  const plat::Hwnd page = OpenTab(kCadControlNodeBranchPagesNodesTab);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(plat::GetClassName(page), "EnterNode");
  EXPECT_EQ(plat::GetDlgItemText(page, kNodeFirstEdit + 2), "3");
  EXPECT_EQ(plat::GetDlgItemText(page, kNodeFirstEdit + 3), "-5");
  EXPECT_EQ(plat::GetDlgItemText(page, kNodeFirstEdit), "*");
  EXPECT_EQ(plat::ComboGetCurSel(page, kNodeFirstKind + 1), 4);
  EXPECT_EQ(plat::ComboGetText(page, kNodeFirstKind + 1, 4), "Tweeter");
  EXPECT_EQ(plat::ComboGetText(page, kNodeFirstPolar + 1, 18), " 0deg");
  EXPECT_EQ(plat::ComboGetText(page, kNodeFirstPolar + 1, 37), "Standard");
  EXPECT_EQ(plat::ComboGetCurSel(page, kNodeFirstPolar + 1), 18);
  EXPECT_TRUE(plat::IsDlgButtonChecked(page, kNodeFirstOn + 1));
  EXPECT_FALSE(plat::IsDlgButtonChecked(page, kNodeFirstOn));
  EXPECT_FALSE(plat::IsDlgButtonChecked(page, kNodeAutoNodes));
  // A second initialisation of the same page adds no rows.
  plat::SendMessage(page, plat::Msg::InitDialog, 0, 0);
  for (int32_t k = 0; k < 10; ++k) {
    EXPECT_EQ(plat::ComboGetCount(page, kNodeFirstKind + k), 7) << k;
    EXPECT_EQ(plat::ComboGetCount(page, kNodeFirstPolar + k), 38) << k;
  }
  // Another tab and back: a new page with its lists filled once.
  const plat::Hwnd container = WindowHandle(kWinCadPlotControl);
  ASSERT_TRUE(plat::SelectRow(container, kContainerTabControlId, kBranchesTab));
  ASSERT_TRUE(plat::SelectRow(container, kContainerTabControlId, kCadControlNodeBranchPagesNodesTab));
  EXPECT_EQ(plat::ComboGetCount(CurrentTabPage, kNodeFirstPolar + 9), 38);
}

TEST_F(PlotControlPages, NodesPageStoresWhatTheUserEnters) {
  const plat::Hwnd page = OpenTab(kCadControlNodeBranchPagesNodesTab);
  plat::BringWindowToTop(WindowHandle(kWinCadPlotControl));  // the user's window has the keys
  plat::PumpMessages();
  // Four characters at most: a longer text is never stored in part, and leaving the edit refuses
  // it whole with the text before put back.
  const std::string before = SystemDriverSlots.node_texts[3];
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::ReplaceText(page, kNodeFirstEdit + 3, "-1234"));
  EXPECT_EQ(plat::GetDlgItemText(page, kNodeFirstEdit + 3), "-1234");
  EXPECT_EQ(std::string(SystemDriverSlots.node_texts[3]), before);
  ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
  EXPECT_EQ(plat::ShownMessageTexts(),
            std::vector<std::string>{"Node -1234 Too Long (At Most 4 Characters)"});
  EXPECT_EQ(plat::GetDlgItemText(page, kNodeFirstEdit + 3), before);
  EXPECT_EQ(std::string(SystemDriverSlots.node_texts[3]), before);
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::ReplaceText(page, kNodeFirstEdit + 3, "-123"));
  ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
  EXPECT_TRUE(plat::ShownMessageTexts().empty());
  EXPECT_STREQ(SystemDriverSlots.node_texts[3], "-123");
  ASSERT_TRUE(plat::SelectRow(page, kNodeFirstKind + 2, 6));
  EXPECT_EQ(SystemDriverSlots.driver_kinds[2], 6);
  ASSERT_TRUE(plat::SelectRow(page, kNodeFirstPolar + 9, 0));
  EXPECT_EQ(SystemDriverSlots.polar_angle_indexes[9], 0);
  ASSERT_TRUE(plat::PressButton(page, kNodeFirstOn + 4));
  EXPECT_EQ(SystemDriverSlots.on_flags[4], 1);
  EXPECT_TRUE(plat::IsDlgButtonChecked(page, kNodeFirstOn + 4));
  ASSERT_TRUE(plat::PressButton(page, kNodeFirstOn + 4));
  EXPECT_EQ(SystemDriverSlots.on_flags[4], 0);
  EXPECT_FALSE(plat::IsDlgButtonChecked(page, kNodeFirstOn + 4));
}

TEST_F(PlotControlPages, NodesHelpWithoutItsFileWarns) {
  const plat::Hwnd page = OpenTab(kCadControlNodeBranchPagesNodesTab);
  ASSERT_TRUE(plat::PressButton(page, kNodeHelp));
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Unable To Locate NODES.CHM File");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::None);
}

// ---- Auto Nodes ------------------------------------------------------------------------------
struct Element {
  int32_t type;
  int32_t node1, node2;
  int32_t inverted = 0;
  int32_t monitor_on = 0;
  int32_t kind = 0;
};

struct AutoNodesCase {
  const char* name;
  std::vector<Element> elements;
  std::vector<const char*> texts;  // from and to of traces 0, 1, ...; the rest "*"
  std::vector<int32_t> kinds;      // of traces 0, 1, ...; the rest 0
};

class AutoNodes : public PlotControlPages, public ::testing::WithParamInterface<AutoNodesCase> {};

TEST_P(AutoNodes, FillTheTracesFromTheSchematicAndLockTheirControls) {
  const AutoNodesCase& c = GetParam();
  for (const Element& e : c.elements) {
    const int32_t i = CadElementCount++;
    CadElementRecord& r = *CadElements[i];
    r.type = e.type;
    r.node1 = e.node1;
    r.node2 = e.node2;
    r.inverted = e.inverted;
    r.monitor_on = e.monitor_on;
    r.driver_kind = e.kind;
  }
  // What the user left in the traces: every text and kind is replaced, ON and polar stay.
  for (auto& text : SystemDriverSlots.node_texts) CopyFieldText(text, "7");
  for (int32_t& kind : SystemDriverSlots.driver_kinds) kind = 2;
  SystemDriverSlots.on_flags[9] = 1;
  SystemDriverSlots.polar_angle_indexes[9] = 5;

  const plat::Hwnd page = OpenTab(kCadControlNodeBranchPagesNodesTab);
  ASSERT_TRUE(plat::PressButton(page, kNodeAutoNodes));
  EXPECT_EQ(WorkingCadAutoMode(), 1);
  EXPECT_TRUE(plat::IsDlgButtonChecked(page, kNodeAutoNodes));
  for (int32_t t = 0; t < 20; ++t) {
    const std::string want = t < int32_t(c.texts.size()) ? c.texts[size_t(t)] : "*";
    EXPECT_STREQ(SystemDriverSlots.node_texts[t], want.c_str()) << "text " << t;
    EXPECT_EQ(plat::GetDlgItemText(page, kNodeFirstEdit + t), want) << "edit " << t;
  }
  for (int32_t k = 0; k < 10; ++k) {
    const int32_t want = k < int32_t(c.kinds.size()) ? c.kinds[size_t(k)] : 0;
    EXPECT_EQ(SystemDriverSlots.driver_kinds[k], want) << "kind " << k;
    EXPECT_EQ(plat::ComboGetCurSel(page, kNodeFirstKind + k), want) << "combo " << k;
  }
  EXPECT_EQ(SystemDriverSlots.on_flags[9], 1);
  EXPECT_EQ(SystemDriverSlots.polar_angle_indexes[9], 5);
  // Read-only while on; the ON boxes stay the user's.
  EXPECT_FALSE(plat::TypeText(page, kNodeFirstEdit, "1"));
  EXPECT_FALSE(plat::SelectRow(page, kNodeFirstKind, 1));
  EXPECT_TRUE(plat::PressButton(page, kNodeFirstOn));
  // Off again: editable, texts as they were filled.
  ASSERT_TRUE(plat::PressButton(page, kNodeAutoNodes));
  EXPECT_EQ(WorkingCadAutoMode(), 0);
  EXPECT_TRUE(plat::TypeText(page, kNodeFirstEdit + 19, "2"));
  EXPECT_STREQ(SystemDriverSlots.node_texts[19], "2");
}

std::vector<Element> ElevenDrivers() {
  std::vector<Element> list;
  for (int32_t i = 0; i < 11; ++i) list.push_back({kCadDriver, i + 1, i + 20, 0, 0, i % 6});
  return list;
}

INSTANTIATE_TEST_SUITE_P(
    Schematics, AutoNodes,
    ::testing::Values(AutoNodesCase{"InPhase", {{kCadDriver, 3, 5, 0, 0, 1}}, {"3", "-5"}, {1}},
                      AutoNodesCase{"OutOfPhase", {{kCadDriver, 3, 5, 1, 0, 4}}, {"-3", "5"}, {4}},
                      AutoNodesCase{
                          "NodeZeroOutOfPhase", {{kCadDriver, 0, 4, 1}}, {"-0", "4"}, {0}},
                      AutoNodesCase{"SecondPinOnGround",
                                    {{kCadGround, 2, -1}, {kCadDriver, 1, 2, 0, 0, 2}},
                                    {"1", "*"},
                                    {2}},
                      AutoNodesCase{"InactiveMarkerAndOpenPinTakeNoTrace",
                                    {{kCadMonitorNode, 6, -1, 0, 0},
                                     {kCadDriver, 1, -1},
                                     {kCadMonitorNode, 0, -1, 1, 1},
                                     {kCadDriver, 2, 3}},
                                    {"0", "*", "2", "-3"},
                                    {0, 0}},
                      AutoNodesCase{"ElevenDriversFillTen",
                                    ElevenDrivers(),
                                    {"1", "-20", "2", "-21", "3", "-22", "4", "-23", "5",  "-24",
                                     "6", "-25", "7", "-26", "8", "-27", "9", "-28", "10", "-29"},
                                    {0, 1, 2, 3, 4, 5, 0, 1, 2, 3}}),
    [](const auto& info) { return plat::testing::CaseNameOf(info.param.name); });

// ---- Branches --------------------------------------------------------------------------------

// A built-in network loads its ways with resistors and names its own traces: "Auto Nodes"
// finds no driver or marker to follow, says so, and leaves every row as it was, on and off.
TEST_F(PlotControlPages, AutoNodesWithoutADriverKeepsTheTracesAndSaysWhy) {
  for (const int32_t type : {kCadResistorH, kCadResistorH}) {
    const int32_t i = CadElementCount++;
    CadElements[i]->type = type;
    CadElements[i]->node1 = i + 1;
    CadElements[i]->node2 = 0;
  }
  const char* texts[4] = {"2", "*", "-3", "*"};
  for (int32_t t = 0; t < 4; ++t) CopyFieldText(SystemDriverSlots.node_texts[t], texts[t]);
  SystemDriverSlots.driver_kinds[1] = 4;

  const plat::Hwnd page = OpenTab(kCadControlNodeBranchPagesNodesTab);
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::PressButton(page, kNodeAutoNodes));
  EXPECT_EQ(WorkingCadAutoMode(), 1);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_NE(plat::ShownMessageBoxes()[0].text.find("No Driver"), std::string::npos);
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "Auto Nodes on" : "Auto Nodes off again");
    for (int32_t t = 0; t < 4; ++t) {
      EXPECT_STREQ(SystemDriverSlots.node_texts[t], texts[t]) << "text " << t;
      EXPECT_EQ(plat::GetDlgItemText(page, kNodeFirstEdit + t), texts[t]) << "edit " << t;
    }
    EXPECT_EQ(SystemDriverSlots.driver_kinds[1], 4);
    if (on) {
      ASSERT_TRUE(plat::PressButton(page, kNodeAutoNodes));
    }
  }
  EXPECT_EQ(WorkingCadAutoMode(), 0);
}

TEST_F(PlotControlPages, BranchesPageShowsAndStoresTheSelection) {
  CopyFieldText(BranchPowerSelection.branch_texts[3], "12");
  BranchPowerSelection.on_flags[3] = 1;
  const plat::Hwnd page = OpenTab(kBranchesTab);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(plat::GetClassName(page), "EnterBranches");
  EXPECT_EQ(plat::GetDlgItemText(page, kBranchFirstEdit + 6), "12");
  EXPECT_EQ(plat::GetDlgItemText(page, kBranchFirstEdit), "*");
  EXPECT_EQ(plat::GetDlgItemText(page, kBranchVoltage), "2.83");
  for (int32_t k = 0; k < 10; ++k)
    EXPECT_EQ(plat::IsDlgButtonChecked(page, kBranchFirstOn + k), k == 3) << k;
  plat::BringWindowToTop(WindowHandle(kWinCadPlotControl));  // the user's window has the keys
  plat::PumpMessages();
  // A branch keeps four characters, the voltage seven: a longer text is shown whole, never
  // stored in part, and refused whole when its edit is left; the text before comes back.
  const struct {
    int32_t id;
    const char* typed;
    const char* fits;
    const char* message;
    const char* (*stored)();
  } edits[] = {
      {kBranchFirstEdit + 18, "12345", "1234", "Branch 12345 Too Long (At Most 4 Characters)",
       [] { return static_cast<const char*>(BranchPowerSelection.branch_texts[9]); }},
      {kBranchVoltage, "2.8300001", "2.83000",
       "Input Voltage 2.8300001 Too Long (At Most 7 Characters)",
       [] { return static_cast<const char*>(BranchPowerSelection.input_voltage); }},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.typed);
    const std::string before = e.stored();
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page, e.id, e.typed));
    EXPECT_EQ(plat::GetDlgItemText(page, e.id), e.typed);
    EXPECT_EQ(std::string(e.stored()), before);
    ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
    EXPECT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{e.message});
    EXPECT_EQ(plat::GetDlgItemText(page, e.id), before);
    EXPECT_EQ(std::string(e.stored()), before);
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page, e.id, e.fits));
    ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
    EXPECT_TRUE(plat::ShownMessageTexts().empty());
    EXPECT_STREQ(e.stored(), e.fits);
  }
}

// Each voltage text that is no one number within 1 mV..1000 V, typed key by key: no keystroke
// stores it; leaving the edit with Tab refuses it with its range and puts back the voltage
// accepted before, whole; "Plot" refuses it again and solves nothing. The ends are taken, and
// the plot at 1000 V is V^2 / R times 16.65 for an 8 ohm resistor across the input.
TEST_F(PlotControlPages, BranchVoltageTextsAreRefusedOnLeavingAndOnPlot) {
  const plat::Hwnd page = OpenTab(kBranchesTab);
  ASSERT_TRUE(PlotWindowOpen());
  const int32_t in = CadElementCount++;
  CadElements[in]->type = kCadInput;
  CadElements[in]->node2 = 1;
  const int32_t r = CadElementCount++;
  CadElements[r]->type = kCadResistorV;
  CadElements[r]->node1 = 1;
  CadElements[r]->node2 = 0;
  CadValueRecords[r]->parameters[0] = 8.0f;
  const int32_t g = CadElementCount++;
  CadElements[g]->type = kCadGround;
  CadElements[g]->node1 = 0;
  CadNodeCount = 2;
  CopyFieldText(SystemDriverSlots.node_texts[0], "1");
  SystemDriverSlots.on_flags[0] = 1;
  ASSERT_TRUE(plat::TypeText(page, kBranchFirstEdit, "0"));
  ASSERT_TRUE(plat::PressButton(page, kBranchFirstOn));
  plat::BringWindowToTop(WindowHandle(kWinCadPlotControl));  // the user's window has the keys
  plat::PumpMessages();

  const char* const refused[][2] = {
      {"nan", "nan"}, {"inf", "inf"},   {"1e300", "1e+300"}, {"", ""},      {"abc", "abc"},
      {"5x", "5x"},   {"7 7", "7 7"},   {"0", "0"},         {"-1", "-1"},   {"0.0009", "0.0009"},
      {"1000.01", "1000.01"}, {"12345678", "1.23457e+07"}};
  for (const auto& [typed, shown] : refused) {
    SCOPED_TRACE(typed);
    const std::string message =
        std::string("Input Voltage ") + shown + " Out Of Range (0.001-1000 V)";
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page, kBranchVoltage, typed));
    // No keystroke stored the refused text (a number on the way to it was).
    EXPECT_NE(plat::GetDlgItemText(page, kBranchVoltage), BranchPowerSelection.input_voltage);
    ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, message);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    EXPECT_EQ(plat::GetDlgItemText(page, kBranchVoltage), "2.83");
    EXPECT_STREQ(BranchPowerSelection.input_voltage, "2.83");

    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page, kBranchVoltage, typed));
    ASSERT_TRUE(plat::PressButton(page, kBranchPlot));
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, message);
    EXPECT_EQ(plat::GetDlgItemText(page, kBranchVoltage), "2.83");
    EXPECT_EQ(CadCurve(kBranchPowerBase)[400], 0.0f);  // nothing solved
  }
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::ReplaceText(page, kBranchVoltage, "0.001"));
  ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
  EXPECT_STREQ(BranchPowerSelection.input_voltage, "0.001");
  ASSERT_TRUE(plat::ReplaceText(page, kBranchVoltage, "1000"));
  ASSERT_TRUE(plat::PressButton(page, kBranchPlot));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_STREQ(BranchPowerSelection.input_voltage, "1000");
  const double figure = 16.65 * 1000.0 * 1000.0 / 8.0;
  for (const int32_t i : {0, 400, 749})
    EXPECT_NEAR(CadCurve(kBranchPowerBase)[i], figure, 1e-4 * figure) << i;
}

TEST_F(PlotControlPages, BranchPlotNeedsThePlotWindowAndClearKeepsTheBoxes) {
  const plat::Hwnd page = OpenTab(kBranchesTab);
  // An 8 ohm resistor across the input; branch 0 on entries 0 and 2.
  const int32_t in = CadElementCount++;
  CadElements[in]->type = kCadInput;
  CadElements[in]->node2 = 1;
  const int32_t r = CadElementCount++;
  CadElements[r]->type = kCadResistorV;
  CadElements[r]->node1 = 1;
  CadElements[r]->node2 = 0;
  CadValueRecords[r]->parameters[0] = 8.0f;
  const int32_t g = CadElementCount++;
  CadElements[g]->type = kCadGround;
  CadElements[g]->node1 = 0;
  CadNodeCount = 2;
  CopyFieldText(SystemDriverSlots.node_texts[0], "1");
  SystemDriverSlots.on_flags[0] = 1;

  ASSERT_TRUE(plat::TypeText(page, kBranchFirstEdit, "0"));
  ASSERT_TRUE(plat::TypeText(page, kBranchFirstEdit + 4, "0"));
  ASSERT_TRUE(plat::PressButton(page, kBranchFirstOn));
  ASSERT_TRUE(plat::PressButton(page, kBranchFirstOn + 2));
  // Ticking shows the (never computed, zero) slot at once, without solving.
  EXPECT_EQ(CadCurve(kBranchPowerBase)[kCurveValidWord], 1.0f);
  EXPECT_EQ(CadCurve(kBranchPowerBase)[300], 0.0f);

  // With the plot window closed, Plot does nothing, not even the netlist check.
  if (PlotWindowOpen()) plat::DestroyWindow(WindowHandle(kWinCadFrequencyDomain));
  ASSERT_FALSE(PlotWindowOpen());
  CadElements[in]->type = kCadResistorV;  // no input: the check would refuse
  ASSERT_TRUE(plat::PressButton(page, kBranchPlot));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(CadCurve(kBranchPowerBase)[300], 0.0f);
  CadElements[in]->type = kCadInput;

  const plat::Hwnd branches = OpenTab(kBranchesTab);  // brings the plot window back
  ASSERT_TRUE(PlotWindowOpen());
  ASSERT_EQ(plat::GetClassName(branches), "EnterBranches");
  ASSERT_TRUE(plat::PressButton(branches, kBranchClear));
  for (int32_t k = 0; k < 10; ++k) EXPECT_EQ(CadCurve(kBranchPowerBase + k)[kCurveValidWord], 0.0f);
  EXPECT_TRUE(plat::IsDlgButtonChecked(branches, kBranchFirstOn));
  ASSERT_TRUE(plat::PressButton(branches, kBranchPlot));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  // P = V^2 / R, stored times 16.65.
  const double figure = 16.65 * 2.83 * 2.83 / 8.0;
  for (const int32_t k : {0, 2}) {
    EXPECT_EQ(CadCurve(kBranchPowerBase + k)[kCurveValidWord], 1.0f) << k;
    for (const int32_t i : {0, 400, 749})
      EXPECT_NEAR(CadCurve(kBranchPowerBase + k)[i], figure, 1e-4 * figure) << k;
  }
  EXPECT_EQ(CadCurve(kBranchPowerBase + 1)[kCurveValidWord], 0.0f);
  // Unticking hides the curve at once and keeps its values.
  ASSERT_TRUE(plat::PressButton(branches, kBranchFirstOn + 2));
  EXPECT_EQ(CadCurve(kBranchPowerBase + 2)[kCurveValidWord], 0.0f);
  EXPECT_NEAR(CadCurve(kBranchPowerBase + 2)[400], figure, 1e-4 * figure);
}

TEST_F(PlotControlPages, BranchPlotStopsAtARefusedNetlist) {
  const plat::Hwnd page = OpenTab(kBranchesTab);
  ASSERT_TRUE(PlotWindowOpen());
  BranchPowerSelection.on_flags[1] = 1;
  CadCurve(kBranchPowerBase + 1)[10] = 3.0f;          // an earlier result
  ASSERT_TRUE(plat::PressButton(page, kBranchPlot));  // an empty schematic
  EXPECT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(CadCurve(kBranchPowerBase + 1)[kCurveValidWord], 1.0f);
  EXPECT_EQ(CadCurve(kBranchPowerBase + 1)[10], 3.0f);
}

}  // namespace
}  // namespace kv
