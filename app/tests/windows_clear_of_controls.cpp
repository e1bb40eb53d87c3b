// The windows a control dialog serves, opened through the menus on a 1600 x 1000 screen: each
// control stands on the screen below the menu bar and clear of the windows it draws into, and
// the windows one page opens together stand side by side where the frame has room.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/testing/every_window_walk.h"
#include "app/testing/startup_fixture.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/testing/offscreen_screen.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv {
namespace windows_clear_of_controls_test {

// The headless screen made 1600 x 1000 before the program starts, when this file's tests are
// the ones run (the folder's other files keep the default screen their checks are made for).
const bool kWideScreen = plat::testing::RunsSource("windows_clear_of_controls.cpp") &&
                         plat::testing::UseOffscreenScreen(1600, 1000, "wide");

std::string Describe(const plat::Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// An open entry's rectangle on the screen: a child's in the frame, a dialog's own.
plat::Rect OnScreen(int32_t id) {
  return IsChildWindowId(id) ? ChildScreenRect(id) : plat::GetWindowRect(WindowHandle(id));
}

class WindowsClearOfControls : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    if (!kWideScreen) GTEST_SKIP() << "run with --kv_source=windows_clear_of_controls.cpp";
    ASSERT_NE(Start(), nullptr);
    ASSERT_EQ(plat::GetScreenMetrics().workArea.Width(), 1600);
  }
  void Choose(int32_t command) {
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, command)) << command;
    plat::PumpMessages();
  }
  // The control stands whole on the screen below the menu bar, clear of each open window
  // named.
  static void ExpectClear(int32_t controlId, std::initializer_list<int32_t> windows,
                          const char* what) {
    ASSERT_TRUE(IsOpen(controlId)) << what;
    const plat::Rect c = OnScreen(controlId);
    const plat::Rect area = plat::VisibleArea(WindowHandle(controlId));
    EXPECT_TRUE(plat::Contains(area, c))
        << what << ": the control at " << Describe(c) << " leaves the screen below the menu bar "
        << Describe(area);
    for (const int32_t id : windows) {
      ASSERT_TRUE(IsOpen(id)) << what << " " << id;
      const plat::Rect w = OnScreen(id);
      EXPECT_FALSE(plat::Overlaps(c, w)) << what << ": the control at " << Describe(c)
                                         << " covers window " << id << " at " << Describe(w);
    }
  }
};

// "Enclosure Design" and "Enclosure Optimization": the control beside the curves it plots
// (the design window's tab arrows and the optimizer's frequency axis in view).
TEST_F(WindowsClearOfControls, EnclosureControlsOpenBesideTheirPlots) {
  Choose(cmd::kEnclosureDesign);
  ExpectClear(kWinTabEnclosureControl, {kWinEnclosureDesign, kWinEnclosureTimeDomain},
              "Enclosure Design");
  Choose(cmd::kEnclosureOptimization);
  ExpectClear(kWinEnclosureOptimizationBox, {kWinEnclosureOptimizer}, "Enclosure Optimization");
}

// "Measurement Systems": the control opens beside the frequency window (wide enough for its
// read-out title) and clear of the impulse response its first page opens with it.
TEST_F(WindowsClearOfControls, MeasurementControlOpensBesideItsFirstPagesWindows) {
  Choose(cmd::kMeasurementSystems);
  ExpectClear(kWinTabMlsControl, {kWinMlsFrequencyDomain, kWinMlsImpulseResponse},
              "Measurement Systems");
  // The longest read-out the SPL page writes shows whole in its title bar.
  const plat::Hwnd window = WindowHandle(kWinMlsFrequencyDomain);
  plat::SetWindowText(window,
                      "MLS Frequency Domain, Ampl = -100.00 dB, Phase = -179.99 deg, GD = -88.88 "
                      "ms, Freq = 100000.0 Hz, Selected Curve = 10");
  int32_t needed = 0, room = 0;
  ASSERT_TRUE(plat::TitleTextRoom(window, &needed, &room));
  EXPECT_LE(needed, room);
}

// The measurement control's "CSD" tab opens its four windows: each clear of the control (the
// waterfall's title-bar buttons under it before) and of the others, all inside the frame.
TEST_F(WindowsClearOfControls, CsdTabWindowsStandBesideTheControlAndEachOther) {
  Choose(cmd::kMeasurementSystems);
  const plat::Hwnd tabs = TabContainerControl[kTabMlsControl];
  ASSERT_NE(tabs, nullptr);
  ASSERT_TRUE(plat::SelectRow(plat::GetParent(tabs), plat::GetDlgCtrlId(tabs), 4));  // "CSD"
  plat::PumpMessages();
  const int32_t windows[] = {kWinCsdFrequencyDomain, kWinCsdToneBurst, kWinSpectrogram,
                             kWinWaveletSpectrogram};
  ExpectClear(kWinTabMlsControl,
              {kWinCsdFrequencyDomain, kWinCsdToneBurst, kWinSpectrogram, kWinWaveletSpectrogram},
              "CSD tab");
  const plat::Rect frame = FrameClientOnScreen();
  for (const int32_t a : windows) {
    EXPECT_TRUE(plat::Contains(frame, OnScreen(a))) << a << " at " << Describe(OnScreen(a));
    for (const int32_t b : windows)
      if (a < b) {
        EXPECT_FALSE(plat::Overlaps(OnScreen(a), OnScreen(b)))
            << a << " at " << Describe(OnScreen(a)) << " over " << b << " at "
            << Describe(OnScreen(b));
      }
  }
  // The windows keep their sizes.
  EXPECT_EQ(OnScreen(kWinCsdFrequencyDomain).Width(), DefaultWindowRect(40).width);
  EXPECT_EQ(OnScreen(kWinSpectrogram).Width(), DefaultWindowRect(77).width);
}

// "System Frequency / Time Domain" with the schematic open brings the front panel dialog:
// it opens clear of the system plot control; after "System Polar Plots" it covers none of the
// polar windows.
TEST_F(WindowsClearOfControls, FrontPanelDialogKeepsTheSystemControlAndPolarWindowsInView) {
  Choose(cmd::kCadSchematicEditor);
  ASSERT_TRUE(IsOpen(kWinCadEditor));
  Choose(cmd::kSystemFrequencyTimeDomain);
  ASSERT_TRUE(IsOpen(kWinFrontPanelLayout));
  ExpectClear(kWinFrontPanelLayout, {kWinSystemPlotControl}, "Front Panel - Driver 0");

  Choose(cmd::kSystemPolarPlots);
  ASSERT_TRUE(IsOpen(kWinFrontPanelLayout));
  // The polar windows stay in view; the "Polar Plots" dialog, the polar window and its view
  // leave no room on this screen for all of the front panel beside them.
  ExpectClear(kWinFrontPanelLayout, {kWinSystemPolarPlots, kWinHorizontalPolar},
              "Front Panel - Driver 0 after System Polar Plots");
}

int64_t AreaCovered(const plat::Rect& r, const plat::Rect& over) {
  if (!plat::Overlaps(r, over)) return 0;
  return int64_t(std::min(r.right, over.right) - std::max(r.left, over.left)) *
         (std::min(r.bottom, over.bottom) - std::max(r.top, over.top));
}

// "Filter/Crossover Optimizer", "Digital Filter (DF)" and "Digital Equalizer (DE)" after "CAD
// Schematic Editor": each plot keeps clear of the component palette and covers less of the
// schematic than it would standing in the room below it (the frame has no room clear of both);
// each control stands clear of the plot it serves and of the palette.
TEST_F(WindowsClearOfControls, CrossoverPlotsAndControlsKeepTheSchematicAndPaletteInView) {
  const struct {
    int32_t command, plot, control;
    const char* name;
  } screens[] = {
      {cmd::kCrossoverOptimizer, kWinCadOptimizer, kWinOptimization, "Optimizer"},
      {cmd::kDigitalFilter, kWinDigitalFilterDesign, kWinDigiFilter, "Digital Filter"},
      {cmd::kDigitalEqualizer, kWinDigitalEqualizerDesign, kWinDigiEqualizer, "Digital Equalizer"},
  };
  for (const auto& s : screens) {
    Choose(cmd::kCadSchematicEditor);
    ASSERT_TRUE(IsOpen(kWinComponentCadSelection)) << s.name;
    Choose(s.command);
    ASSERT_TRUE(IsOpen(s.plot)) << s.name;
    const plat::Rect plot = OnScreen(s.plot), schematic = OnScreen(kWinCadEditor);
    const plat::Rect palette = OnScreen(kWinComponentCadSelection);
    const plat::Rect frame = FrameClientOnScreen();
    EXPECT_TRUE(plat::Contains(frame, plot)) << s.name << " plot at " << Describe(plot);
    EXPECT_FALSE(plat::Overlaps(plot, palette))
        << s.name << " plot at " << Describe(plot) << " over the palette at " << Describe(palette);
    const plat::Rect below{frame.left, frame.bottom - plot.Height(), frame.left + plot.Width(),
                           frame.bottom};
    EXPECT_LE(AreaCovered(plot, schematic), AreaCovered(below, schematic))
        << s.name << " plot at " << Describe(plot) << " over the schematic at "
        << Describe(schematic);
    ExpectClear(s.control, {s.plot, kWinComponentCadSelection}, s.name);
  }
}

// "Rectangular Box" (500 x 450 dialog units, 1012 pixels tall) on a 1000-pixel screen: the
// dialog stands whole on the screen below the menu bar, its client keeps its size inside
// scroll bars, and its "Done" button shows inside the dialog and ends it.
TEST_F(WindowsClearOfControls, RectangularBoxFitsTheScreenWithItsButtonsInReach) {
  bool checked = false;
  plat::QueueDialogAction([&](plat::Hwnd dialog) {
    checked = true;
    const plat::Rect outer = plat::GetWindowRect(dialog);
    const plat::Rect area = plat::VisibleArea(dialog);
    EXPECT_GE(area.top, plat::ClientToScreen(FrameWindow, {0, 0}).y);
    EXPECT_TRUE(plat::Contains(area, outer))
        << "the dialog at " << Describe(outer) << " leaves the screen below the menu bar "
        << Describe(area);
    const plat::Rect client = plat::GetClientRect(dialog);
    const plat::Rect units = plat::MapDialogRect(dialog, {0, 0, 500, 450});
    EXPECT_EQ(client.Width(), units.Width());
    EXPECT_EQ(client.Height(), units.Height());
    EXPECT_GT(client.Height(), area.Height()) << "the client is taller than the room";
    const plat::Hwnd done = plat::GetDlgItem(dialog, plat::kIdCancel);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(plat::GetWindowText(done), "Done");
    const plat::Rect d = plat::GetWindowRect(done);  // in the dialog's client
    const plat::Point at = plat::ClientToScreen(dialog, {d.left, d.top});
    const plat::Rect shown{at.x, at.y, at.x + d.Width(), at.y + d.Height()};
    EXPECT_TRUE(plat::Contains(outer, shown)) << "\"Done\" at " << Describe(shown);
    EXPECT_TRUE(plat::PressButton(dialog, plat::kIdCancel));
  });
  Choose(cmd::kRectangularBox);
  EXPECT_TRUE(checked);
}

// "Non-linear Parameters I" (the Volterra screen, 1005 x 715) and "Non-linear Parameters II"
// (the BL/Cas screen, 842 x 842), each opened through its menu command at its default place and
// again, closed, at a remembered place near the screen's bottom right corner: it stands whole on
// the screen, below the frame's menu bar, at its own size.
TEST_F(WindowsClearOfControls, NonLinearParameterScreensStandOnTheScreenBelowTheMenuBar) {
  const struct {
    int32_t command, id, entry, width, height;
    const char* name;
  } screens[] = {{cmd::kNonLinearParameters1, kWinVolterra, 65, 1005, 715, "Volterra"},
                 {cmd::kNonLinearParameters2, kWinBlCasParameters, 48, 842, 842, "BL/Cas"}};
  for (const auto& s : screens) {
    for (const bool remembered : {false, true}) {
      const std::string what = std::string(s.name) + (remembered ? " at its remembered place" : "");
      if (remembered) {
        CloseWindows({s.id});
        WindowGeometryTable[s.entry].x = 1500;
        WindowGeometryTable[s.entry].y = 900;
      }
      Choose(s.command);
      ASSERT_TRUE(IsOpen(s.id)) << what;
      const plat::Hwnd window = WindowHandle(s.id);
      const plat::Rect r = plat::GetWindowRect(window);
      const plat::Rect area = plat::VisibleArea(window);
      EXPECT_GE(area.top, plat::ClientToScreen(FrameWindow, {0, 0}).y) << what;
      EXPECT_EQ(area.bottom, 1000) << what;
      EXPECT_TRUE(plat::Contains(area, r))
          << what << " at " << Describe(r) << " leaves the screen below the menu bar "
          << Describe(area);
      // At its own size, or as much larger as holds every control whole (the BL/Cas plots'
      // right margins reach past the client that size leaves inside the frame).
      const plat::Size extent = plat::ContentsExtent(window);
      const plat::Rect client = plat::GetClientRect(window);
      EXPECT_TRUE(plat::FindCutControls(window).empty()) << what;
      EXPECT_TRUE(r.Width() == s.width || (r.Width() > s.width && extent.cx == client.Width()))
          << what << ": " << r.Width() << " for contents " << extent.cx << " in " << client.Width();
      EXPECT_TRUE(r.Height() == s.height || (r.Height() > s.height && extent.cy == client.Height()))
          << what << ": " << r.Height() << " for contents " << extent.cy << " in "
          << client.Height();
    }
  }
}

// "Room/Car FEM 3D" and "Room/House DEL 3D": each process control stands clear of the floor
// plan it edits and of the views its pages draw into (the DEL control, a few pixels wider than
// the room right of the plan, stood over the 3-D modes view), and the views stay inside the
// frame.
TEST_F(WindowsClearOfControls, RoomProcessControlsLeaveThePlanAndTheViewsInView) {
  const struct {
    int32_t command, control, plan, views[3];
    const char* name;
  } screens[] = {
      {cmd::kRoomFem3d,
       kWinTabFemControl,
       kWinFemFloorPlan,
       {kWinFemWireMesh, kWinFemSolidModel, kWinFemFrequencyResponse},
       "FEM"},
      {cmd::kRoomDel3d,
       kWinTabDelControl,
       kWinDelaunayFloorPlan,
       {kWinDelaunayFloorMesh, kWinDelaunayModes, kWinDelaunayFrequencyResponse},
       "DEL"},
  };
  for (const auto& s : screens) {
    Choose(s.command);
    ExpectClear(s.control, {s.plan, s.views[0], s.views[1], s.views[2]}, s.name);
    const plat::Rect frame = FrameClientOnScreen();
    for (const int32_t id : {s.plan, s.views[0], s.views[1], s.views[2]})
      EXPECT_TRUE(plat::Contains(frame, OnScreen(id)))
          << s.name << " " << id << " at " << Describe(OnScreen(id));
  }
}

// Every window and dialog the menus open, each in turn, lies inside the screen's work area
// below the menu bar (a child inside the frame's client area).
TEST_F(WindowsClearOfControls, EveryWindowTheMenusOpenLiesInsideTheScreen) {
  testing::ExpectEveryWindowInside("1600 x 1000");
}

// "Digital Filter (DF)" and "Digital Equalizer (DE)" after "CAD Schematic Editor": each control
// covers as little of the schematic (the elements placed on it) as any place on the screen clear
// of its design window and the palette; the crossover optimizer's control likewise.
TEST_F(WindowsClearOfControls, DspControlsCoverTheLeastOfTheSchematic) {
  const struct {
    int32_t command, plot, control;
    const char* name;
  } screens[] = {
      {cmd::kDigitalFilter, kWinDigitalFilterDesign, kWinDigiFilter, "Digital Filter"},
      {cmd::kDigitalEqualizer, kWinDigitalEqualizerDesign, kWinDigiEqualizer, "Digital Equalizer"},
      {cmd::kCrossoverOptimizer, kWinCadOptimizer, kWinOptimization, "Optimizer"},
  };
  for (const auto& s : screens) {
    Choose(cmd::kCadSchematicEditor);
    Choose(s.command);
    ASSERT_TRUE(IsOpen(s.control)) << s.name;
    const plat::Rect control = OnScreen(s.control), schematic = OnScreen(kWinCadEditor);
    const int64_t least = testing::LeastCoverPossible(
        control.Width(), control.Height(), plat::VisibleArea(WindowHandle(s.control)),
        {OnScreen(kWinComponentCadSelection), OnScreen(s.plot)}, {schematic});
    ASSERT_GE(least, 0) << s.name;
    EXPECT_EQ(plat::OverlapArea(control, schematic), least)
        << s.name << " at " << Describe(control) << " over the schematic at "
        << Describe(schematic);
  }
}

}  // namespace windows_clear_of_controls_test
}  // namespace kv
