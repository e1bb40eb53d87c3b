// Where the driver parameter editor opens over the driver editor's plot, on the screen the test
// program was started with: the frames read as the program stands after its start, the plot's
// frequency axis taken from what its paint really draws (the plot area's bottom edge and the
// labels under it), the cover of the plot compared with an exhaustive search of every place.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/testing/every_window_walk.h"
#include "app/testing/startup_fixture.h"
#include "platform/app.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/traced_paint.h"
#include "platform/window.h"
#include "resources/command_ids.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv::testing {

// The editor's and the plot's frames on the screen, the room the editor keeps to, and the
// plot's frequency axis.
struct EditorOverPlot {
  plat::Rect editor, plot, room;
  plat::Rect axis;                  // the box of the axis line and its labels, on the screen
  std::vector<std::string> labels;  // the texts drawn under the plot area
};

// The union of two rectangles, an empty one standing for nothing.
inline plat::Rect Union(const plat::Rect& a, const plat::Rect& b) {
  if (a.Width() <= 0 || a.Height() <= 0) return b;
  if (b.Width() <= 0 || b.Height() <= 0) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// Reads the frames and paints the plot once, tracing it: the plot area is the largest rectangle
// drawn, its bottom edge (2 pixels wide about its bottom row) and every text drawn below that row
// make the axis, cut to the client area the user sees.
inline EditorOverPlot ReadEditorOverPlot() {
  EditorOverPlot r;
  const plat::Hwnd editor = WindowHandle(kWinTabEditorControl);
  const plat::Hwnd plot = WindowHandle(kWinDriverEditor);
  if (editor == nullptr || plot == nullptr) return r;
  r.editor = plat::GetWindowRect(editor);
  r.room = plat::VisibleArea(editor);
  r.plot = ChildScreenRect(kWinDriverEditor);
  const plat::uitest::TracedPaint paint = plat::uitest::TraceRepaint(plot);
  plat::Rect area{};
  for (const plat::TracedShape& s : paint.shapes) {
    if (s.kind != plat::ShapeKind::Rectangle || s.points.size() != 2) continue;
    const plat::Rect q{
        std::min(s.points[0].x, s.points[1].x), std::min(s.points[0].y, s.points[1].y),
        std::max(s.points[0].x, s.points[1].x), std::max(s.points[0].y, s.points[1].y)};
    if (int64_t(q.Width()) * q.Height() > int64_t(area.Width()) * area.Height()) area = q;
  }
  if (area.Width() <= 0) return r;
  plat::Rect axis{area.left, area.bottom - 1, area.right, area.bottom + 1};
  for (const plat::Dc::TracedText& t : paint.texts) {
    if (t.cell.top < area.bottom) continue;
    axis = Union(axis, t.cell);
    r.labels.push_back(t.text);
  }
  const plat::Rect client = plat::GetClientRect(plot);
  axis = {std::max(axis.left, 0), axis.top, std::min(axis.right, client.right),
          std::min(axis.bottom, client.bottom)};
  const plat::Point origin = plat::ClientToScreen(plot, {0, 0});
  r.axis = {axis.left + origin.x, axis.top + origin.y, axis.right + origin.x,
            axis.bottom + origin.y};
  return r;
}

inline std::string Describe(const EditorOverPlot& r) {
  return "editor " + RectText(r.editor) + ", plot " + RectText(r.plot) + ", axis " +
         RectText(r.axis) + ", room " + RectText(r.room);
}

// The editor opened by the program's own rule: inside its room, clear of the axis, over as
// little of the plot as any place in the room clear of the axis; `least` is that figure worked
// out by hand for this screen.
inline void ExpectPlacedOffTheAxis(const EditorOverPlot& r, int64_t least, const char* when) {
  ASSERT_GT(r.axis.Width(), 0) << when << ": the plot drew no axis";
  EXPECT_NE(std::find(r.labels.begin(), r.labels.end(), "Hz"), r.labels.end()) << when;
  EXPECT_TRUE(plat::Contains(r.room, r.editor)) << when << ": " << Describe(r);
  EXPECT_EQ(plat::OverlapArea(r.editor, r.axis), 0) << when << ": " << Describe(r);
  const int64_t searched =
      LeastCoverPossible(r.editor.Width(), r.editor.Height(), r.room, {r.axis}, {r.plot});
  EXPECT_EQ(searched, least) << when << ": the exhaustive search against the hand figure";
  EXPECT_EQ(plat::OverlapArea(r.editor, r.plot), least) << when << ": " << Describe(r);
}

// Offsets of the driver parameter editor's remembered place (geometry entry 1: x, then y) in
// the preferences file.
constexpr size_t kEditorPlaceOffset = 1028 + 16;

class DriverEditorPlace : public StartedProgram {
 protected:
  // Leaves the program through "Exit" (the question answered No), which writes the preferences.
  void ExitProgram() {
    plat::QueueMessageBoxAnswer(plat::kAnswerNo);
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kExit));
    plat::PumpMessages();
    Stop();
  }
  void StartAgain() {
    ASSERT_NE(Start(), nullptr);
    plat::PumpMessages();
    plat::ClearMessageBoxRecord();
    ASSERT_NE(WindowHandle(kWinTabEditorControl), nullptr);
    ASSERT_NE(WindowHandle(kWinDriverEditor), nullptr);
  }
  // Writes the editor's remembered place into the preferences file, as another screen left it.
  void RememberEditorPlaceInFile(int32_t x, int32_t y) {
    std::fstream f(PreferencesPath(), std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(f.is_open());
    const int32_t place[2] = {x, y};
    f.seekp(std::streamoff(kEditorPlaceOffset));
    f.write(reinterpret_cast<const char*>(place), sizeof place);
    ASSERT_TRUE(f.good());
  }
  // Closes the editor as another screen of the driver menu does, and opens it through the menu.
  void ReopenThroughTheMenu() {
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kEnclosureDesign));
    plat::PumpMessages();
    ASSERT_EQ(WindowHandle(kWinTabEditorControl), nullptr);
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kDriverEditor));
    plat::PumpMessages();
    ASSERT_NE(WindowHandle(kWinTabEditorControl), nullptr);
  }

  // The first start, the editor opened again through the menu and the next start, each placed by
  // the program's rule: `least` is the hand figure of the least cover of the plot on this screen.
  void FirstStart(int64_t least) {
    StartAgain();
    const EditorOverPlot first = ReadEditorOverPlot();
    std::printf("First start: %s; covers %lld px^2 of the plot\n", Describe(first).c_str(),
                static_cast<long long>(plat::OverlapArea(first.editor, first.plot)));
    ExpectPlacedOffTheAxis(first, least, "first start");
    // The program's choice is not remembered as the user's: the entry keeps its default.
    EXPECT_EQ(WindowGeometryTable[1].x, DefaultWindowRect(1).x);
    EXPECT_EQ(WindowGeometryTable[1].y, DefaultWindowRect(1).y);

    // Opened again through the menu, and at the next start: the same place by the same rule.
    ReopenThroughTheMenu();
    const EditorOverPlot reopened = ReadEditorOverPlot();
    ExpectPlacedOffTheAxis(reopened, least, "opened through the menu");
    EXPECT_EQ(RectText(reopened.editor), RectText(first.editor));
    ExitProgram();
    StartAgain();
    const EditorOverPlot second = ReadEditorOverPlot();
    ExpectPlacedOffTheAxis(second, least, "second start");
    EXPECT_EQ(RectText(second.editor), RectText(first.editor));
  }

  // The user drags the editor to `moved`, a place on this screen over the axis: there it opens,
  // start after start and through the menu.
  void UsersPlaceStays(plat::Point moved) {
    StartAgain();
    const plat::Hwnd editor = WindowHandle(kWinTabEditorControl);
    const plat::Rect opened = plat::GetWindowRect(editor);
    plat::MoveWindow(editor, moved.x, moved.y, opened.Width(), opened.Height());
    plat::PumpMessages();
    const plat::Rect placed = plat::GetWindowRect(editor);
    ASSERT_EQ(placed.left, moved.x) << "the move fits the screen";
    ASSERT_EQ(placed.top, moved.y);
    const EditorOverPlot r = ReadEditorOverPlot();
    ASSERT_GT(plat::OverlapArea(r.editor, r.axis), 0) << "the user's place covers the axis";
    for (int k = 1; k <= 2; ++k) {
      ExitProgram();
      StartAgain();
      EXPECT_EQ(RectText(plat::GetWindowRect(WindowHandle(kWinTabEditorControl))), RectText(placed))
          << "start " << k;
      EXPECT_EQ(WindowGeometryTable[1].x, moved.x) << "start " << k;
      EXPECT_EQ(WindowGeometryTable[1].y, moved.y) << "start " << k;
    }
    ReopenThroughTheMenu();
    EXPECT_EQ(RectText(plat::GetWindowRect(WindowHandle(kWinTabEditorControl))), RectText(placed))
        << "opened through the menu";
  }

  // The preferences file remembers the editor at `elsewhere`, a place of a larger screen that
  // this one does not hold: it opens by the program's rule, and the file's place stays
  // remembered.
  void PlaceOffTheScreenIsNotKept(plat::Point elsewhere, int64_t least) {
    StartAgain();
    ExitProgram();
    RememberEditorPlaceInFile(elsewhere.x, elsewhere.y);
    StartAgain();
    ASSERT_EQ(WindowGeometryTable[1].x, elsewhere.x) << "the file's place was read";
    ASSERT_EQ(WindowGeometryTable[1].y, elsewhere.y);
    const EditorOverPlot r = ReadEditorOverPlot();
    ExpectPlacedOffTheAxis(r, least, "a place this screen does not hold");
    // Kept for the screen it came from.
    EXPECT_EQ(WindowGeometryTable[1].x, elsewhere.x);
    EXPECT_EQ(WindowGeometryTable[1].y, elsewhere.y);
  }
};

}  // namespace kv::testing
