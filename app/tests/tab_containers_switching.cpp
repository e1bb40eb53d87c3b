// The tab containers on a started program: the driver editor container of
// start-up at its remembered place and size, positions kept across a restart
// through the preferences file, one page at a time with the shared page slot
// and kind following each switch, the plot windows each tab brings or
// closes, requests from other screens, and the move rule.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "app/startup.h"
#include "app/tab_containers.h"
#include "app/testing/every_window_walk.h"
#include "app/testing/startup_fixture.h"
#include "records/driver_record.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/testing/param_names.h"
#include "resources/dialog_drivereditor.h"
#include "shell/child_window_rules.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

bool OpenSwitchingChild(int32_t id) {
  return WindowHandle(id) != nullptr && plat::IsWindow(WindowHandle(id));
}

// Selects a tab as the user does (a click on the tab control).
void ClickSwitchingTab(TabContainerId container, int32_t index) {
  plat::Hwnd dialog = WindowHandleTable[TabContainer(container).handleId];
  ASSERT_TRUE(plat::SelectRow(dialog, kContainerTabControlId, index));
}

class TabContainerTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
  }
};

TEST_F(TabContainerTest, DriverEditorContainerOpensAtStartWithItsFirstPageAndPlot) {
  plat::Hwnd editor = WindowHandle(kWinTabEditorControl);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(plat::GetWindowText(editor), "Driver Parameter Editor");
  testing::ExpectOpenedAtSize(editor, 833, 289, "Driver Parameter Editor");
  // A first start: the program places it (clear of the plot's axis), and its entry keeps the
  // default, no place of the user's.
  EXPECT_EQ(WindowGeometryTable[1].x, DefaultWindowRect(1).x);
  EXPECT_EQ(WindowGeometryTable[1].y, DefaultWindowRect(1).y);

  EXPECT_EQ(plat::TabGetCount(editor, kContainerTabControlId), 4);
  EXPECT_EQ(plat::TabGetItemText(editor, kContainerTabControlId, 3), "Hilbert-Bode Transform");
  ASSERT_NE(CurrentTabPage, nullptr);
  EXPECT_EQ(plat::GetClassName(CurrentTabPage), "DriverEditor");
  // The page is a child of the tab control, not of the container.
  EXPECT_EQ(plat::GetParent(CurrentTabPage), TabContainerControl[kTabEditorControl]);
  EXPECT_TRUE(OpenSwitchingChild(kWinDriverEditor));
  // The page shows the current driver's fields, not an empty template.
  ASSERT_NE(plat::GetDlgItem(CurrentTabPage, kDeRe), nullptr);
  ASSERT_NE(CurrentDriverRecord, nullptr);
  EXPECT_EQ(plat::GetDlgItemText(CurrentTabPage, kDeRe),
            std::string(CurrentDriverRecord->parameters.re));
}

TEST_F(TabContainerTest, SwitchingDestroysTheOldPageAndCreatesTheNewOne) {
  plat::Hwnd first = CurrentTabPage;
  ASSERT_NE(first, nullptr);
  ClickSwitchingTab(kTabEditorControl, 3);
  EXPECT_FALSE(plat::IsWindow(first));
  ASSERT_NE(CurrentTabPage, nullptr);
  EXPECT_EQ(plat::GetClassName(CurrentTabPage), "TransferFunction");
  // "Hilbert-Bode Transform" swaps the driver plot for the transfer function.
  EXPECT_FALSE(OpenSwitchingChild(kWinDriverEditor));
  EXPECT_TRUE(OpenSwitchingChild(kWinTransferFunction));

  plat::Hwnd transfer = CurrentTabPage;
  ClickSwitchingTab(kTabEditorControl, 1);
  EXPECT_FALSE(plat::IsWindow(transfer));
  EXPECT_EQ(plat::GetClassName(CurrentTabPage), "AmplitudeModel");
  EXPECT_TRUE(OpenSwitchingChild(kWinDriverEditor));
  EXPECT_FALSE(OpenSwitchingChild(kWinTransferFunction));

  // Exactly one page exists below the tab control.
  const int32_t pagesFound = [] {
    int32_t n = 0;
    for (const char* name :
         {"DriverEditor", "AmplitudeModel", "ImpedanceModel", "TransferFunction"})
      if (plat::FindWindow(name) != nullptr) ++n;
    return n;
  }();
  EXPECT_EQ(pagesFound, 1);
}

// The schematic editor asks an open plot control to initialise again after every edit: the
// control keeps its one tab strip and its selection, builds the page shown afresh, and its tabs
// still switch pages.
TEST_F(TabContainerTest, PlotControlInitialisedAgainKeepsItsTabsAndStillSwitches) {
  plat::Hwnd container = OpenTabContainer(kTabCadPlotControl);
  ASSERT_NE(container, nullptr);
  ClickSwitchingTab(kTabCadPlotControl, 2);
  plat::Hwnd before = CurrentTabPage;
  plat::SendMessage(container, plat::Msg::InitDialog, 0, 0);
  plat::SendMessage(container, plat::Msg::InitDialog, 0, 0);
  EXPECT_EQ(plat::TabGetCount(container, kContainerTabControlId), 5);
  EXPECT_EQ(plat::TabGetCurSel(container, kContainerTabControlId), 2);
  EXPECT_FALSE(plat::IsWindow(before));
  ASSERT_NE(CurrentTabPage, nullptr);
  EXPECT_EQ(plat::GetClassName(CurrentTabPage), "SelectTimePlots");
  ClickSwitchingTab(kTabCadPlotControl, 1);
  EXPECT_EQ(plat::GetClassName(CurrentTabPage), "CAD_FreqPlots");
  ClickSwitchingTab(kTabCadPlotControl, 0);
  EXPECT_EQ(plat::GetClassName(CurrentTabPage), "EnterNode");
  EXPECT_EQ(CadNodesPage, CurrentTabPage);
}

TEST_F(TabContainerTest, SelectingTheShownTabKeepsThePage) {
  ClickSwitchingTab(kTabEditorControl, 2);
  plat::Hwnd page = CurrentTabPage;
  ClickSwitchingTab(kTabEditorControl, 2);
  EXPECT_EQ(CurrentTabPage, page);
  EXPECT_TRUE(plat::IsWindow(page));
}

// Per plot control tab: the page, the kind it sets, the Nodes slot and the
// plot window it leaves open.
struct PlotTabCase {
  TabContainerId container;
  int32_t tab;
  const char* page;
  int32_t kind;
  bool nodesPage;
  int32_t openWindow;
  int32_t closedWindow;
};

class PlotControlTabs : public TabContainerTest,
                        public ::testing::WithParamInterface<PlotTabCase> {};

TEST_P(PlotControlTabs, PageKindNodesSlotAndWindows) {
  const PlotTabCase& c = GetParam();
  ASSERT_NE(OpenTabContainer(c.container), nullptr);
  // Leave tab 0 first, so every case is a real switch.
  ClickSwitchingTab(c.container, c.tab == 1 ? 3 : 1);
  NodeListsFilled = 1;
  ClickSwitchingTab(c.container, c.tab);
  ASSERT_NE(CurrentTabPage, nullptr);
  EXPECT_EQ(plat::GetClassName(CurrentTabPage), c.page);
  EXPECT_EQ(CurrentTabPageKind, c.kind);
  // The switch clears the flag; a "Nodes" page then fills its lists and sets it.
  const std::string page = c.page;
  EXPECT_EQ(NodeListsFilled, page == "EnterNode" || page == "SystemEnterNode" ? 1 : 0);
  plat::Hwnd nodes = c.container == kTabCadPlotControl ? CadNodesPage : SystemNodesPage;
  EXPECT_EQ(nodes, c.nodesPage ? CurrentTabPage : nullptr);
  EXPECT_TRUE(OpenSwitchingChild(c.openWindow));
  EXPECT_FALSE(OpenSwitchingChild(c.closedWindow));
}

INSTANTIATE_TEST_SUITE_P(
    Tabs, PlotControlTabs,
    ::testing::Values(PlotTabCase{kTabCadPlotControl, 0, "EnterNode", 0, true,
                                  kWinCadFrequencyDomain, kWinCadTimeDomain},
                      PlotTabCase{kTabCadPlotControl, 1, "CAD_FreqPlots", 1, false,
                                  kWinCadFrequencyDomain, kWinCadTimeDomain},
                      PlotTabCase{kTabCadPlotControl, 2, "SelectTimePlots", 0, false,
                                  kWinCadTimeDomain, kWinCadFrequencyDomain},
                      PlotTabCase{kTabCadPlotControl, 4, "EnterBranches", 0, false,
                                  kWinCadFrequencyDomain, kWinCadTimeDomain},
                      PlotTabCase{kTabSystemPlotControl, 0, "SystemEnterNode", 0, true,
                                  kWinSystemFrequencyDomain, kWinSystemTimeDomain},
                      PlotTabCase{kTabSystemPlotControl, 1, "SYSTEM_FreqPlots", 1, false,
                                  kWinSystemFrequencyDomain, kWinSystemTimeDomain},
                      PlotTabCase{kTabSystemPlotControl, 2, "SelectSystemTimePlots", 0, false,
                                  kWinSystemTimeDomain, kWinSystemFrequencyDomain},
                      PlotTabCase{kTabSystemPlotControl, 3, "CAD_Opt_Targets", 0, false,
                                  kWinSystemFrequencyDomain, kWinSystemTimeDomain}),
    [](const ::testing::TestParamInfo<PlotTabCase>& info) {
      const PlotTabCase& c = info.param;
      return std::string(c.container == kTabCadPlotControl ? "Crossover" : "System") +
             std::to_string(c.tab) + plat::testing::CaseNameOf(c.page);
    });

TEST_F(TabContainerTest, OptimizerAndEnclosureKindsAndTheirEnd) {
  plat::Hwnd optimizer = OpenTabContainer(kTabOptimization);
  ASSERT_NE(optimizer, nullptr);
  EXPECT_EQ(plat::GetWindowText(optimizer), "CAD Optimization Control");
  EXPECT_EQ(plat::GetClassName(CurrentTabPage), "CAD_Opt_Targets_Main");
  ClickSwitchingTab(kTabOptimization, 1);
  EXPECT_EQ(plat::GetClassName(CurrentTabPage), "CAD_Optimization_Main");
  EXPECT_EQ(CurrentTabPageKind, 4);
  NodeListsFilled = 1;
  plat::SendMessage(optimizer, plat::Msg::Close);  // the system menu's close
  EXPECT_FALSE(plat::IsWindow(optimizer));
  EXPECT_EQ(WindowHandle(kWinOptimization), nullptr);
  EXPECT_EQ(CurrentTabPage, nullptr);
  EXPECT_EQ(CurrentTabPageKind, 0);
  EXPECT_EQ(NodeListsFilled, 0);

  plat::Hwnd system = OpenTabContainer(kTabSystemOptimization);
  ClickSwitchingTab(kTabSystemOptimization, 1);
  EXPECT_EQ(CurrentTabPageKind, 5);
  plat::DestroyWindow(system);  // as a workspace closer does
  EXPECT_EQ(CurrentTabPageKind, 0);

  plat::Hwnd enclosure = OpenTabContainer(kTabEnclosureControl);
  EXPECT_EQ(plat::GetClassName(CurrentTabPage), "TAB_Enclosure_Design");
  ClickSwitchingTab(kTabEnclosureControl, 2);
  EXPECT_EQ(plat::GetClassName(CurrentTabPage), "TAB_BOX_EQ_Plots");
  EXPECT_EQ(CurrentTabPageKind, 2);
  plat::DestroyWindow(enclosure);
  EXPECT_EQ(CurrentTabPageKind, 0);
  EXPECT_EQ(WindowHandle(kWinTabEnclosureControl), nullptr);
}

TEST_F(TabContainerTest, ContainersOwnPagesDoNotDisturbEachOther) {
  // The driver editor of start-up stays open beside the enclosure container.
  plat::Hwnd editorPage = TabContainerPage[kTabEditorControl];
  OpenTabContainer(kTabEnclosureControl);
  ClickSwitchingTab(kTabEnclosureControl, 1);
  EXPECT_TRUE(plat::IsWindow(editorPage));
  ClickSwitchingTab(kTabEditorControl, 2);
  EXPECT_TRUE(plat::IsWindow(TabContainerPage[kTabEnclosureControl]));
  EXPECT_EQ(plat::GetClassName(CurrentTabPage), "ImpedanceModel");
}

TEST_F(TabContainerTest, AnotherScreenRequestsAPage) {
  plat::Hwnd optimizer = OpenTabContainer(kTabOptimization);
  ASSERT_NE(optimizer, nullptr);
  // The source is the requesting screen, not the container's tab control.
  RequestContainerPage(kTabOptimization, 2, FrameWindow);
  EXPECT_EQ(plat::GetClassName(CurrentTabPage), "EnterNode");
  EXPECT_EQ(plat::TabGetCurSel(optimizer, kContainerTabControlId), 2);
  // An index beyond the tabs cannot be selected: the shown tab stays.
  RequestContainerPage(kTabOptimization, 7, FrameWindow);
  EXPECT_EQ(plat::GetClassName(CurrentTabPage), "EnterNode");
}

TEST_F(TabContainerTest, FemContainerTakesTheRequestedIndexFromTheMessage) {
  plat::Hwnd fem = OpenTabContainer(kTabFemControl);
  ASSERT_NE(fem, nullptr);
  plat::Hwnd tabs = TabContainerControl[kTabFemControl];
  // The tab control keeps tab 0; the index comes with the message only.
  const plat::NotifyHeader header{FrameWindow, 3, plat::NotifyCode::TabSelChange};
  plat::SendMessage(tabs, plat::Msg::Notify, 3, reinterpret_cast<plat::LParam>(&header));
  EXPECT_EQ(plat::GetClassName(CurrentTabPage), "TAB_FEM_SPL_Resp");
  EXPECT_EQ(SelectedTabIndex, 3);
  // An index without a page leaves none.
  const plat::NotifyHeader beyond{FrameWindow, 9, plat::NotifyCode::TabSelChange};
  plat::SendMessage(tabs, plat::Msg::Notify, 9, reinterpret_cast<plat::LParam>(&beyond));
  EXPECT_EQ(CurrentTabPage, nullptr);
  EXPECT_EQ(plat::FindWindow("TAB_FEM_SPL_Resp"), nullptr);
  ClickSwitchingTab(kTabFemControl, 1);
  EXPECT_EQ(plat::GetClassName(CurrentTabPage), "TAB_FEM_Modes");
  EXPECT_EQ(SelectedTabIndex, 1);
}

TEST_F(TabContainerTest, PlotControlBacksUpTheFirst214ValueRows) {
  ASSERT_NE(CadValueRecords, nullptr);
  ASSERT_NE(BackupValueRecords, nullptr);
  CadValueRecords[0]->parameters[0] = 4.7f;
  CadValueRecords[213]->parameters[1] = 2.2f;
  CadValueRecords[214]->parameters[0] = 9.9f;
  BackupValueRecords[214]->parameters[0] = -1.0f;
  OpenTabContainer(kTabCadPlotControl);
  EXPECT_EQ(BackupValueRecords[0]->parameters[0], 4.7f);
  EXPECT_EQ(BackupValueRecords[213]->parameters[1], 2.2f);
  EXPECT_EQ(BackupValueRecords[214]->parameters[0], -1.0f);  // row 214 keeps its backup
}

TEST_F(TabContainerTest, MovesAreRememberedAndOffScreenPositionsKeptAsZero) {
  plat::Hwnd del = OpenTabContainer(kTabDelControl);
  ASSERT_NE(del, nullptr);
  plat::MoveWindow(del, 37, 61, 353, 413);
  EXPECT_EQ(WindowGeometryTable[56].x, 37);
  EXPECT_EQ(WindowGeometryTable[56].y, 61);
  // The program never moves a window off the screen; a desktop with another screen beside
  // this one may: the moves arrive as the desktop reports them (the client area's corner).
  const plat::ScreenMetrics m = plat::GetScreenMetrics();
  const auto moved = [&](int32_t x, int32_t y) {
    plat::SendMessage(
        del, plat::Msg::Move, 0,
        plat::MakeLParam(x + m.edgeWidth + 1, y + m.captionHeight + m.edgeHeight + 1));
  };
  moved(UsableWidth + 5, 20);
  EXPECT_EQ(WindowGeometryTable[56].x, 0);
  EXPECT_EQ(WindowGeometryTable[56].y, 20);
  moved(30, -40);
  EXPECT_EQ(WindowGeometryTable[56].x, 30);
  EXPECT_EQ(WindowGeometryTable[56].y, 0);
}

TEST_F(TabContainerTest, PositionsSurviveARestartThroughThePreferencesFile) {
  plat::Hwnd editor = WindowHandle(kWinTabEditorControl);
  plat::MoveWindow(editor, 64, 48, 833, 289);
  plat::Hwnd mls = OpenTabContainer(kTabMlsControl);
  plat::MoveWindow(mls, 210, 32, 300, 800);  // below the menu bar
  ASSERT_NE(PreferencesRecordPtr, nullptr);
  PackPreferences(*PreferencesRecordPtr, UsableWidth, UsableHeight);
  ASSERT_EQ(WritePreferencesFile(*PreferencesRecordPtr, nullptr), 1);
  Stop();

  Start();
  plat::Hwnd again = WindowHandle(kWinTabEditorControl);
  ASSERT_NE(again, nullptr);
  // Each where it was moved, within the room the screen gives it: the 800-row MLS control
  // (taller than the room below the menu bar) scrolling in a frame at the room's top.
  const plat::Rect r = plat::GetWindowRect(again);
  EXPECT_EQ(r.left, std::min(64, plat::VisibleArea(again).right - r.Width()));
  EXPECT_EQ(r.top, 48);
  testing::ExpectOpenedAtSize(again, 833, 289, "Driver Parameter Editor");
  const plat::Hwnd mlsAgain = OpenTabContainer(kTabMlsControl);
  const plat::Rect m = plat::GetWindowRect(mlsAgain);
  EXPECT_EQ(m.left, 210);
  EXPECT_EQ(m.top, plat::VisibleArea(mlsAgain).top);
  testing::ExpectOpenedAtSize(mlsAgain, 300, 800, "MLS / ESS Measurements Control");
}

}  // namespace
}  // namespace kv
