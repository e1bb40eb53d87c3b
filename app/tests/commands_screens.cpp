// The menu commands that open screens, sent as the menu sends them: which
// windows exist afterwards and which were closed, the control container at
// its remembered place with its fixed size, the measurement screen opened on
// a requested page, the data sheet recreated at its remembered rectangle, the
// pen colour window held back by the preferences window, the screens that
// follow a project switch, and the screens of the file commands, shown only
// when the command went on.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/data_sheet.h"
#include "app/startup.h"
#include "app/testing/every_window_walk.h"
#include "app/testing/startup_fixture.h"
#include "data/driver_file.h"
#include "data/project_file.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "resources/command_ids.h"
#include "shell/child_creators.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

bool OpenScreen(int32_t id) {
  return WindowHandle(id) != nullptr && plat::IsWindow(WindowHandle(id));
}

class CommandScreenTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    frame_ = Start();
  }
  // As the user does: the menu item, then whatever the command posted.
  void Choose(int32_t id) {
    ASSERT_TRUE(plat::ChooseMenuItem(frame_, id)) << id;
    plat::PumpMessages();
  }
  plat::Hwnd frame_ = nullptr;
};

struct ContainerAt {
  int32_t id;  // entry of WindowHandleTable
  int32_t geometryEntry;
  int32_t width;
  int32_t height;
};

struct ScreenCase {
  const char* name;
  std::vector<int32_t> before;  // commands that make the screen the case starts from
  int32_t command;
  std::vector<int32_t> opened;  // entries that exist afterwards
  std::vector<int32_t> closed;  // entries the command closed
  ContainerAt container;
};

const ScreenCase kScreenCases[] = {
    {"DriverEditorClosesEnclosureScreen",
     {cmd::kEnclosureDesign},
     cmd::kDriverEditor,
     {kWinDriverEditor, kWinTabEditorControl},
     {kWinEnclosureDesign, kWinEnclosureTimeDomain, kWinTabEnclosureControl},
     {kWinTabEditorControl, 1, 833, 289}},
    {"EnclosureDesignClosesDriverEditor",
     {},
     cmd::kEnclosureDesign,
     {kWinEnclosureDesign, kWinEnclosureTimeDomain, kWinTabEnclosureControl},
     {kWinDriverEditor, kWinTabEditorControl},
     {kWinTabEnclosureControl, 6, 375, 580}},
    {"EnclosureOptimizationClosesEnclosureDesign",
     {cmd::kEnclosureDesign},
     cmd::kEnclosureOptimization,
     {kWinEnclosureOptimizer, kWinEnclosureOptimizationBox},
     {kWinEnclosureDesign, kWinEnclosureTimeDomain, kWinTabEnclosureControl},
     {kWinEnclosureOptimizationBox, 8, 815, 277}},
    {"PreferencesClosesEveryGroup",
     {cmd::kEnclosureDesign},
     cmd::kPreferences,
     {kWinSystemPreferences},
     {kWinEnclosureDesign, kWinEnclosureTimeDomain, kWinTabEnclosureControl},
     {-1, 0, 0, 0}},
    {"CrossoverPlotsCloseMeasurementScreen",
     {cmd::kMeasurementSystems},
     cmd::kCadFrequencyTimeDomain,
     {kWinCadEditor, kWinCadFrequencyDomain, kWinCadPlotControl},
     {kWinTabMlsControl},
     {kWinCadPlotControl, 12, 375, 408}},
    {"CrossoverOptimizerReplacesCrossoverPlots",
     {cmd::kCadFrequencyTimeDomain},
     cmd::kCrossoverOptimizer,
     {kWinCadEditor, kWinCadOptimizer, kWinOptimization},
     {kWinCadPlotControl, kWinCadFrequencyDomain},
     {kWinOptimization, 14, 375, 423}},
    {"SystemPlotsKeepTheSchematicAndBringTheFrontPanel",
     {cmd::kCadFrequencyTimeDomain},
     cmd::kSystemFrequencyTimeDomain,
     {kWinSystemPlotControl, kWinSystemFrequencyDomain, kWinCadEditor, kWinFrontRotation},
     {kWinCadPlotControl, kWinCadFrequencyDomain},
     {kWinSystemPlotControl, 24, 375, 408}},
    {"SystemOptimizerReplacesSystemPlots",
     {cmd::kSystemFrequencyTimeDomain},
     cmd::kSystemOptimizer,
     {kWinSystemOptimization, kWinSystemCadOptimizer},
     {kWinSystemPlotControl, kWinSystemFrequencyDomain},
     {kWinSystemOptimization, 23, 375, 423}},
    {"DelModelOpensItsFourWindows",
     {},
     cmd::kRoomDel3d,
     {kWinDelaunayFloorMesh, kWinDelaunayModes, kWinDelaunayFloorPlan,
      kWinDelaunayFrequencyResponse, kWinTabDelControl},
     {kWinDriverEditor, kWinTabEditorControl},
     {kWinTabDelControl, 56, 353, 413}},
    {"FemModelReplacesDelModel",
     {cmd::kRoomDel3d},
     cmd::kRoomFem3d,
     {kWinFemFloorPlan, kWinFemWireMesh, kWinFemSolidModel, kWinFemFrequencyResponse,
      kWinTabFemControl},
     {kWinTabDelControl, kWinDelaunayFloorMesh, kWinDelaunayFrequencyResponse},
     {kWinTabFemControl, 29, 353, 413}},
    {"ImageMethodReplacesTheDriverEditor",
     {},
     cmd::kRoomImageMethod,
     {kWinCornerLocation, kWinImageMethodAnalyser},
     {kWinDriverEditor, kWinTabEditorControl},
     {kWinCornerLocation, 32, 601, 290}},  // its template in the dialog font, with its frame
    {"ImageMethodReplacesTheDelModel",
     {cmd::kRoomDel3d},
     cmd::kRoomImageMethod,
     {kWinCornerLocation, kWinImageMethodAnalyser},
     {kWinTabDelControl, kWinDelaunayFloorMesh, kWinDelaunayFloorPlan, kWinDelaunayModes,
      kWinDelaunayFrequencyResponse},
     {kWinCornerLocation, 32, 601, 290}},  // its template in the dialog font, with its frame
    {"SchematicEditorReplacesTheDriverEditor",
     {},
     cmd::kCadSchematicEditor,
     {kWinCadEditor},
     {kWinDriverEditor, kWinTabEditorControl},
     {-1, 0, 0, 0}},
    {"SchematicEditorClosesTheCrossoverOptimizer",
     {cmd::kCrossoverOptimizer},
     cmd::kCadSchematicEditor,
     {kWinCadEditor},
     {kWinCadOptimizer},
     {-1, 0, 0, 0}},
    {"MeasurementClosesEnclosureScreen",
     {cmd::kEnclosureDesign},
     cmd::kMeasurementSystems,
     {kWinTabMlsControl},
     {kWinEnclosureDesign, kWinEnclosureTimeDomain, kWinTabEnclosureControl},
     {kWinTabMlsControl, 35, 300, 800}},
    {"OscilloscopeClosesMeasurementScreen",
     {cmd::kMeasurementSystems},
     cmd::kTwoChannelCro,
     {kWinOscilloscope},
     {kWinTabMlsControl},
     {kWinOscilloscope, 36, 710, 708}},
    {"MeasurementClosesOscilloscope",
     {cmd::kTwoChannelCro},
     cmd::kMeasurementSystems,
     {kWinTabMlsControl},
     {kWinOscilloscope},
     {kWinTabMlsControl, 35, 300, 800}},
    {"SpectrumAnalyserClosesMeasurementScreen",
     {cmd::kMeasurementSystems},
     cmd::kSpectrumAnalyser,
     {kWinSpectrumAnalyser},
     {kWinTabMlsControl},
     {kWinSpectrumAnalyser, 37, 854, 702}},
    {"SpectrumAnalyserClosesOscilloscope",
     {cmd::kTwoChannelCro},
     cmd::kSpectrumAnalyser,
     {kWinSpectrumAnalyser},
     {kWinOscilloscope},
     {kWinSpectrumAnalyser, 37, 854, 702}},
    {"MeasurementClosesSpectrumAnalyser",
     {cmd::kSpectrumAnalyser},
     cmd::kMeasurementSystems,
     {kWinTabMlsControl},
     {kWinSpectrumAnalyser},
     {kWinTabMlsControl, 35, 300, 800}},
    {"NonCoherenceAnalyserClosesMeasurementScreen",
     {cmd::kMeasurementSystems},
     cmd::kAnalogNonCoherence,
     {kWinNonCoherenceAnalyser},
     {kWinTabMlsControl},
     {kWinNonCoherenceAnalyser, 80, 854, 702}},
    {"ThdAnalyserClosesMeasurementScreen",
     {cmd::kMeasurementSystems},
     cmd::kAnalogThdImd,
     {kWinThdAnalog},
     {kWinTabMlsControl},
     {kWinThdAnalog, 66, 1095, 620}},
    {"MeasurementClosesNonCoherenceAnalyser",
     {cmd::kAnalogNonCoherence},
     cmd::kMeasurementSystems,
     {kWinTabMlsControl},
     {kWinNonCoherenceAnalyser},
     {kWinTabMlsControl, 35, 300, 800}},
};

// The driver's model dialogs and the shape calculator are modal: they close the design
// groups and the DSP group (an open room-correction plot) before they stand.
TEST_F(CommandScreenTest, ModalDriverDialogsCloseTheDspGroup) {
  for (int32_t command : {cmd::kPowerCompression, cmd::kEnclosureShapes}) {
    SCOPED_TRACE(command);
    if (!OpenScreen(kWinRoomCorrectionPlot)) CreateChildWindow(kWinRoomCorrectionPlot);
    ASSERT_TRUE(OpenScreen(kWinRoomCorrectionPlot));
    bool shown = false;
    plat::QueueDialogAction([&](plat::Hwnd) { shown = true; });
    Choose(command);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(OpenScreen(kWinRoomCorrectionPlot));
    EXPECT_EQ(WindowHandle(kWinRoomCorrectionPlot), nullptr);
  }
}

TEST_F(CommandScreenTest, CommandsOpenTheirScreenAndCloseTheOthers) {
  for (const ScreenCase& c : kScreenCases) {
    SCOPED_TRACE(c.name);
    // Every case starts from the screen of start-up: the driver editor.
    Choose(cmd::kDriverEditor);
    for (int32_t before : c.before) Choose(before);
    for (int32_t id : c.closed) ASSERT_TRUE(OpenScreen(id)) << WindowHandleName(id) << " open before";
    // Where the container goes: its entry as the command finds it, here a place where
    // it lies on the 800 x 600 test screen (a place that does not is moved onto it).
    if (c.container.id >= 0) {
      WindowGeometryTable[c.container.geometryEntry].x = 20;
      WindowGeometryTable[c.container.geometryEntry].y = 40;
    }
    const WindowRect at =
        c.container.id < 0 ? WindowRect{} : WindowGeometryTable[c.container.geometryEntry];
    Choose(c.command);
    for (int32_t id : c.opened) EXPECT_TRUE(OpenScreen(id)) << WindowHandleName(id);
    for (int32_t id : c.closed) {
      EXPECT_FALSE(OpenScreen(id)) << WindowHandleName(id);
      EXPECT_EQ(WindowHandle(id), nullptr) << WindowHandleName(id) << " entry emptied";
    }
    if (c.container.id < 0) continue;
    const plat::Rect r = plat::GetWindowRect(WindowHandle(c.container.id));
    testing::ExpectOpenedAtSize(WindowHandle(c.container.id), c.container.width,
                                c.container.height, c.name);
    // A container whose entry would cover the plot it serves opens beside it where the
    // screen has room (the optimizer's box below its plot); else at its entry.
    const plat::Rect wanted{at.x, at.y, at.x + r.Width(), at.y + r.Height()};
    bool beside = false;
    for (int32_t id = 0; id < kChildWindowCount; ++id) {
      if (ServingControlOf(id) != c.container.id || !OpenScreen(id)) continue;
      const plat::Rect w = ChildScreenRect(id);
      const auto overlap = [&](const plat::Rect& a) {
        return a.left < w.right && w.left < a.right && a.top < w.bottom && w.top < a.bottom;
      };
      const auto covered = [&](const plat::Rect& a) {
        return overlap(a) ? int64_t(std::min(a.right, w.right) - std::max(a.left, w.left)) *
                                (std::min(a.bottom, w.bottom) - std::max(a.top, w.top))
                          : int64_t(0);
      };
      if (!overlap(wanted) || covered(r) >= covered(wanted)) continue;
      beside = true;
    }
    if (beside) continue;
    // The room models' process controls give way to the views their pages draw into: where
    // they stand they cover no more of those views than their entry's place would.
    if (c.container.id == kWinTabFemControl || c.container.id == kWinTabDelControl) {
      const std::vector<int32_t> views =
          c.container.id == kWinTabFemControl
              ? std::vector<int32_t>{kWinFemFloorPlan, kWinFemWireMesh, kWinFemSolidModel,
                                     kWinFemFrequencyResponse}
              : std::vector<int32_t>{kWinDelaunayFloorPlan, kWinDelaunayFloorMesh,
                                     kWinDelaunayModes, kWinDelaunayFrequencyResponse};
      const auto covered = [&](const plat::Rect& a) {
        int64_t area = 0;
        for (const int32_t id : views) {
          if (!OpenScreen(id)) continue;
          const plat::Rect w = ChildScreenRect(id);
          const int64_t dx = std::min(a.right, w.right) - std::max(a.left, w.left);
          const int64_t dy = std::min(a.bottom, w.bottom) - std::max(a.top, w.top);
          if (dx > 0 && dy > 0) area += dx * dy;
        }
        return area;
      };
      EXPECT_LE(covered(r), covered(wanted));
      continue;
    }
    // The crossover optimizer's control stands clear of its plot and the palette over the least
    // of the schematic (its own tests); a container taller than the room below the menu bar
    // starts at its top, one wider moves as far left as it takes to stand inside it.
    if (c.container.id == kWinOptimization) continue;
    const plat::Rect room = plat::VisibleArea(WindowHandle(c.container.id));
    EXPECT_EQ(r.left, std::min(at.x, room.right - r.Width())) << c.container.id;
    EXPECT_EQ(r.top, c.container.height > room.Height() ? room.top
                                                         : std::min(at.y, room.bottom - r.Height()))
        << c.container.id;
  }
}

TEST_F(CommandScreenTest, OpenScreenIsRepaintedNotCreatedAgain) {
  Choose(cmd::kEnclosureDesign);
  const plat::Hwnd design = WindowHandle(kWinEnclosureDesign);
  const plat::Hwnd container = WindowHandle(kWinTabEnclosureControl);
  Choose(cmd::kEnclosureDesign);
  EXPECT_EQ(WindowHandle(kWinEnclosureDesign), design);
  EXPECT_EQ(WindowHandle(kWinTabEnclosureControl), container);
  EXPECT_TRUE(plat::IsWindow(design));
}

TEST_F(CommandScreenTest, BalloonImportOpensMeasurementScreenOnTurntablePage) {
  // A cancelled chooser closes and opens nothing.
  ASSERT_TRUE(OpenScreen(kWinTabEditorControl));
  plat::QueueFileAnswer(std::nullopt);
  Choose(cmd::kImportBalloon);
  EXPECT_FALSE(OpenScreen(kWinTabMlsControl));
  EXPECT_TRUE(OpenScreen(kWinTabEditorControl));
  // A chosen file, even one the import refuses, closes the driver's screens and opens the
  // measurement screen on its directivity page.
  const std::string path = folder_ + "/short.BAL";
  { std::ofstream(path, std::ios::binary) << "not a balloon"; }
  plat::QueueFileAnswer(path);
  plat::QueueMessageBoxAnswer(plat::kAnswerOk);
  Choose(cmd::kImportBalloon);
  ASSERT_TRUE(OpenScreen(kWinTabMlsControl));
  EXPECT_FALSE(OpenScreen(kWinTabEditorControl));
  EXPECT_FALSE(OpenScreen(kWinDriverEditor));
  EXPECT_EQ(plat::TabGetCurSel(WindowHandle(kWinTabMlsControl), kContainerTabControlId), 9);
  ASSERT_NE(MeasurementTabPage, nullptr);
  EXPECT_EQ(plat::GetClassName(MeasurementTabPage), "TAB_MLS_Turntable");
}

TEST_F(CommandScreenTest, DriverDataCommandsRecreateTheDataSheetAtItsRememberedRectangle) {
  constexpr int32_t kDataSheetEntry = 67;
  const int32_t commands[] = {cmd::kShowWooferData,       cmd::kShowUpperBassData,
                              cmd::kShowMidrangeData,     cmd::kShowTweeterData,
                              cmd::kShowSuperTweeterData, cmd::kShowDefaultDriverData};
  plat::Hwnd previous = nullptr;
  for (int32_t driver = 0; driver < 6; ++driver) {
    SCOPED_TRACE(driver);
    // The user moves the open sheet; the new place is remembered.
    if (previous != nullptr)
      plat::MoveWindow(previous, 30 + 10 * driver, 40 + 5 * driver, 520, 610);
    const WindowRect remembered = WindowGeometryTable[kDataSheetEntry];
    Choose(commands[driver]);
    EXPECT_EQ(DataSheetDriver, driver);
    const plat::Hwnd sheet = WindowHandle(kWinDriverCharacteristics);
    ASSERT_TRUE(OpenScreen(kWinDriverCharacteristics));
    if (previous != nullptr) {
      EXPECT_FALSE(plat::IsWindow(previous)) << "closed and made again";
      EXPECT_EQ(remembered.x, 30 + 10 * driver);
      EXPECT_EQ(remembered.y, 40 + 5 * driver);
    }
    const plat::Rect r = plat::GetWindowRect(sheet);
    EXPECT_EQ(r.left, remembered.x);
    EXPECT_EQ(r.top, remembered.y);
    EXPECT_EQ(r.Width(), remembered.width);
    EXPECT_EQ(r.Height(), remembered.height);
    previous = sheet;
  }
  // The sheet belongs to no workspace: another screen leaves it open.
  Choose(cmd::kEnclosureDesign);
  EXPECT_TRUE(OpenScreen(kWinDriverCharacteristics));
}

TEST_F(CommandScreenTest, PenColoursWaitForThePreferencesWindowToClose) {
  Choose(cmd::kPreferences);
  ASSERT_TRUE(OpenScreen(kWinSystemPreferences));
  Choose(cmd::kPenColours);
  EXPECT_EQ(plat::FindWindow("Child_22"), nullptr);

  plat::DestroyWindow(WindowHandle(kWinSystemPreferences));
  Choose(cmd::kPenColours);
  const plat::Hwnd pens = plat::FindWindow("Child_22");
  ASSERT_NE(pens, nullptr);
  // Once open it stays the one window, and another screen leaves it open.
  Choose(cmd::kPenColours);
  EXPECT_EQ(plat::FindWindow("Child_22"), pens);
  Choose(cmd::kCadFrequencyTimeDomain);
  EXPECT_TRUE(plat::IsWindow(pens));
}

struct ProjectSwitchCase {
  const char* name;
  int32_t screen;    // command that opens the screen the switch finds
  int32_t reopened;  // container made again by the switch
  int32_t kept;      // window the switch keeps as it is, or -1
  std::vector<int32_t> closed;
};

const ProjectSwitchCase kProjectSwitchCases[] = {
    {"CrossoverPlotsWithSchematic",
     cmd::kCadFrequencyTimeDomain,
     kWinCadPlotControl,
     kWinCadEditor,
     {}},
    {"CrossoverOptimizerWithSchematic",
     cmd::kCrossoverOptimizer,
     kWinOptimization,
     kWinCadOptimizer,
     {}},
    {"SystemOptimizerClosesCrossoverDesign",
     cmd::kSystemOptimizer,
     kWinSystemOptimization,
     kWinSystemCadOptimizer,
     {kWinCadEditor}},
};

TEST_F(CommandScreenTest, ProjectSwitchReopensTheScreensThatShowTheProject) {
  for (const ProjectSwitchCase& c : kProjectSwitchCases) {
    SCOPED_TRACE(c.name);
    Choose(cmd::kDriverEditor);
    // The slot the next switch leaves, with a schematic window open beside
    // the screen (the system optimizer case closes it with the crossover group).
    ActiveProjectSlot = 0;
    Choose(c.screen);
    if (!OpenScreen(kWinCadEditor)) CreateChildWindow(kWinCadEditor);
    const plat::Hwnd container = WindowHandle(c.reopened);
    const plat::Hwnd kept = WindowHandle(c.kept);
    ASSERT_TRUE(OpenScreen(c.reopened));

    Choose(cmd::kMakeProject2Active);
    ASSERT_EQ(ActiveProjectSlot, 1);
    EXPECT_TRUE(OpenScreen(c.reopened));
    EXPECT_NE(WindowHandle(c.reopened), container) << "made again";
    EXPECT_FALSE(plat::IsWindow(container));
    EXPECT_EQ(WindowHandle(c.kept), kept);
    for (int32_t id : c.closed) EXPECT_FALSE(OpenScreen(id)) << WindowHandleName(id);

    // The active slot again: nothing happens.
    const plat::Hwnd again = WindowHandle(c.reopened);
    Choose(cmd::kMakeProject2Active);
    EXPECT_EQ(WindowHandle(c.reopened), again);
  }
}

TEST_F(CommandScreenTest, ProjectSwitchLeavesOtherScreensAlone) {
  ActiveProjectSlot = 0;
  const plat::Hwnd editor = WindowHandle(kWinTabEditorControl);
  ASSERT_NE(editor, nullptr);
  Choose(cmd::kMakeProject3Active);
  ASSERT_EQ(ActiveProjectSlot, 2);
  EXPECT_EQ(WindowHandle(kWinTabEditorControl), editor);
  EXPECT_TRUE(OpenScreen(kWinDriverEditor));
}

TEST_F(CommandScreenTest, FileCommandScreensAfterNewAndDriverLoad) {
  // "New": every group closed, the driver editor container at its place.
  Choose(cmd::kCadFrequencyTimeDomain);
  ShowScreensAfterNew();
  EXPECT_FALSE(OpenScreen(kWinCadEditor));
  EXPECT_FALSE(OpenScreen(kWinCadPlotControl));
  ASSERT_TRUE(OpenScreen(kWinTabEditorControl));
  testing::ExpectOpenedAtSize(WindowHandle(kWinTabEditorControl), 833, 289,
                              "Driver Parameter Editor");

  // A driver loaded beside the schematic keeps the crossover screen and
  // opens no driver editor.
  Choose(cmd::kCrossoverOptimizer);
  const plat::Hwnd optimization = WindowHandle(kWinOptimization);
  ASSERT_NE(optimization, nullptr);
  ShowScreensAfterDriverLoad();
  EXPECT_TRUE(OpenScreen(kWinCadEditor));
  EXPECT_FALSE(OpenScreen(kWinOptimization)) << "the crossover optimizer does not show a new driver";
  EXPECT_FALSE(OpenScreen(kWinCadOptimizer));
  EXPECT_FALSE(OpenScreen(kWinTabEditorControl));

  // Without the schematic the driver editor opens, and the enclosure screen
  // closes.
  Choose(cmd::kEnclosureDesign);
  ShowScreensAfterDriverLoad();
  EXPECT_TRUE(OpenScreen(kWinTabEditorControl));
  EXPECT_FALSE(OpenScreen(kWinTabEnclosureControl));
  EXPECT_FALSE(OpenScreen(kWinEnclosureDesign));

  // A project opened: every group closed.
  ShowScreensAfterProjectOpen();
  EXPECT_FALSE(OpenScreen(kWinTabEditorControl));
  EXPECT_FALSE(OpenScreen(kWinDriverEditor));
}

TEST_F(CommandScreenTest, FileCommandsShowTheirScreensOnlyWhenTheyWentOn) {
  const std::string driver = folder_ + "/woofer.WFR";
  ASSERT_EQ(SaveDriverFile(frame_, driver.c_str()), 1);
  const std::string title = "Kelvanora V31.0 - " + driver;

  // Cancelled chooser: the enclosure screen and the title stay.
  Choose(cmd::kEnclosureDesign);
  DataStateFlag = 3;
  plat::QueueFileAnswer(std::nullopt);
  Choose(cmd::kOpenDriverFile);
  EXPECT_TRUE(OpenScreen(kWinTabEnclosureControl));
  EXPECT_EQ(plat::GetWindowText(frame_), "Kelvanora V31.0");
  EXPECT_EQ(std::string(FrameTitle), "Kelvanora V31.0");

  // Loaded: the enclosure screen gives way to the driver editor.
  plat::QueueFileAnswer(driver);
  Choose(cmd::kOpenDriverFile);
  EXPECT_EQ(plat::GetWindowText(frame_), title);
  EXPECT_FALSE(OpenScreen(kWinTabEnclosureControl));
  EXPECT_FALSE(OpenScreen(kWinEnclosureDesign));
  EXPECT_TRUE(OpenScreen(kWinTabEditorControl));

  // Loaded beside the schematic: the crossover plots stay, no driver editor.
  Choose(cmd::kCadFrequencyTimeDomain);
  DataStateFlag = 3;
  plat::QueueFileAnswer(driver);
  Choose(cmd::kOpenDriverFile);
  EXPECT_TRUE(OpenScreen(kWinCadEditor));
  EXPECT_TRUE(OpenScreen(kWinCadPlotControl));
  EXPECT_FALSE(OpenScreen(kWinTabEditorControl));

  // An edit since the open: "New" answered No keeps everything; Yes closes every group and
  // opens the driver editor.
  CopyFieldText(CurrentDriverRecord->notes, "edited since the open");
  plat::ClearMessageBoxRecord();
  plat::QueueMessageBoxAnswer(plat::kAnswerNo);
  Choose(cmd::kNew);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_TRUE(OpenScreen(kWinCadPlotControl));
  EXPECT_EQ(plat::GetWindowText(frame_), title);
  EXPECT_EQ(std::string(FrameTitle), title);
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  Choose(cmd::kNew);
  EXPECT_FALSE(OpenScreen(kWinCadPlotControl));
  EXPECT_FALSE(OpenScreen(kWinCadEditor));
  EXPECT_TRUE(OpenScreen(kWinTabEditorControl));
  EXPECT_EQ(plat::GetWindowText(frame_), "Kelvanora V31.0");
}

TEST_F(CommandScreenTest, SideFileCommandsOpenTheirScreenAndNameTheFile) {
  // A wavelet file written and read back opens the measurement screen.
  const std::string wavelet = folder_ + "/burst.wvl";
  plat::QueueFileAnswer(wavelet);
  Choose(cmd::kSaveWaveletFile);
  ASSERT_TRUE(std::filesystem::exists(wavelet));
  EXPECT_FALSE(OpenScreen(kWinTabMlsControl));
  plat::QueueFileAnswer(std::nullopt);
  Choose(cmd::kOpenWaveletFile);
  EXPECT_FALSE(OpenScreen(kWinTabMlsControl)) << "cancelled: no screen";
  plat::QueueFileAnswer(wavelet);
  Choose(cmd::kOpenWaveletFile);
  EXPECT_TRUE(OpenScreen(kWinTabMlsControl));
  EXPECT_FALSE(OpenScreen(kWinTabEditorControl));

  // The room-correction file names the title, and so does the DEL model,
  // which shares its chooser buffers.
  const std::string room = folder_ + "/lounge.cor";
  plat::QueueFileAnswer(room);
  Choose(cmd::kSaveRoomFile);
  ASSERT_TRUE(std::filesystem::exists(room));
  EXPECT_EQ(plat::GetWindowText(frame_), "Kelvanora V31.0 - " + room);
  Choose(cmd::kDriverEditor);
  plat::QueueFileAnswer(room);
  Choose(cmd::kOpenRoomFile);
  EXPECT_EQ(plat::GetWindowText(frame_), "Kelvanora V31.0 - " + room);
  ResetFrameTitle();
  Choose(cmd::kRoomDel3d);
  EXPECT_EQ(plat::GetWindowText(frame_), "Kelvanora V31.0 - " + room);
}

}  // namespace
}  // namespace kv
