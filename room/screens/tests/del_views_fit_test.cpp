// The "Delaunay 2D Floor Mesh" and "Delaunay 3D Modes" windows at sizes other than their
// pictures' layout, after "Room/House DEL 3D", the "Room" plan meshed and its modes solved
// through the control's pages: every line, shape and text a paint draws lies inside the
// window's client area, and the picture reaches the client's right and bottom edges (the frame
// there, the floor triangles and the lowest layer's cubes near the bottom).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/testing/room_model_windows.h"
#include "app/testing/startup_fixture.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/draw_trace.h"
#include "platform/testing/traced_paint.h"
#include "platform/window.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/command_ids.h"
#include "resources/dialog_del_pages.h"
#include "room/del/del_views.h"
#include "room/screens/tests/room_page_test_support.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"

namespace kv::del_views_fit_test {
namespace {

constexpr plat::Colour kFitBlack = plat::Rgb(0, 0, 0);
constexpr plat::Colour kFitWhite = plat::Rgb(255, 255, 255);
constexpr plat::Colour kFitMeshBlue = plat::Rgb(0, 0, 192);

using plat::uitest::TraceRepaint;

bool Within(const plat::Point& p, const plat::Rect& client) {
  return p.x >= 0 && p.y >= 0 && p.x <= client.right && p.y <= client.bottom;
}

std::string At(const plat::Point& p) {
  return std::to_string(p.x) + "," + std::to_string(p.y);
}

void ExpectInside(const plat::uitest::TracedPaint& d, const plat::Rect& client, const std::string& what) {
  ASSERT_FALSE(d.paths.empty()) << what;
  for (const auto& path : d.paths)
    for (const plat::Point& p : path.points)
      EXPECT_TRUE(Within(p, client)) << what << ": a line reaches " << At(p);
  for (const auto& shape : d.shapes)
    for (const plat::Point& p : shape.points)
      EXPECT_TRUE(Within(p, client)) << what << ": a shape reaches " << At(p);
  for (const auto& text : d.texts) {
    EXPECT_TRUE(Within({text.cell.left, text.cell.top}, client) &&
                Within({text.cell.right, text.cell.bottom}, client))
        << what << ": \"" << text.text << "\" at " << At({text.cell.left, text.cell.top}) << " - "
        << At({text.cell.right, text.cell.bottom});
  }
}

// The rightmost column and lowest row holding a pixel that `match` accepts; -1 for none.
template <class Match>
plat::Point FarthestPixel(const plat::Image& image, Match match) {
  plat::Point far{-1, -1};
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x)
      if (match(image.Pixel(x, y))) {
        far.x = std::max(far.x, x);
        far.y = std::max(far.y, y);
      }
  return far;
}

class DelViewsFit : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    ASSERT_NO_FATAL_FAILURE(testing::OpenRoomModelWindows(cmd::kRoomDel3d, kWinDelaunayModes));
  }
  void TearDown() override {
    DelSelectedMode = 0;
    StartedProgram::TearDown();
  }
  static plat::Hwnd OpenPage(int32_t tab) {
    plat::Hwnd page = nullptr;
    room_page_testing::PickTabPage(kTabDelControl, tab, nullptr, &page);
    return page;
  }
};

TEST_F(DelViewsFit, MeshAndModesViewsDrawInsideAndAcrossTheirWindowsAtAnySize) {
  // "Room" with "Large Triangles", meshed; its modes solved.
  const plat::Hwnd mesh = OpenPage(0);
  ASSERT_TRUE(plat::SelectRow(mesh, kDelMeshLoadModelListId, 3));
  ASSERT_TRUE(plat::SelectRow(mesh, kDelMeshResolutionListId, 0));
  ASSERT_TRUE(plat::PressButton(mesh, kDelMeshCalculateId));
  ASSERT_EQ(DelModel->modelState, 3);
  ASSERT_TRUE(plat::PressButton(OpenPage(1), kDelModesCalculateId));
  ASSERT_EQ(DelModel->modelState, 4);
  CopyFieldText(DelModel->layerText, "0");

  const plat::Hwnd meshView = WindowHandle(kWinDelaunayFloorMesh);
  const plat::Hwnd modesView = WindowHandle(kWinDelaunayModes);
  struct Size {
    int32_t width, height;
  };
  // Both smaller than the pictures' layout, one wider than tall and one near square.
  for (const Size size : {Size{420, 300}, Size{520, 470}}) {
    const std::string at = std::to_string(size.width) + " x " + std::to_string(size.height);
    for (const plat::Hwnd view : {meshView, modesView}) {
      plat::MoveWindow(view, 0, 0, size.width, size.height);
      plat::PumpMessages();
    }
    // The floor mesh: its frame at the right and bottom edges; the plan's lowest wall (grid row
    // 18, 180 plan units up) on layout row 620 - 180 = 440 of 640.
    const plat::Rect meshClient = plat::GetClientRect(meshView);
    ExpectInside(TraceRepaint(meshView), meshClient, "floor mesh " + at);
    const plat::Image meshPicture = plat::CaptureClientArea(meshView);
    const plat::Point frame = FarthestPixel(meshPicture, [](plat::Colour c) { return c == kFitBlack; });
    EXPECT_GE(frame.x, meshClient.right * 96 / 100) << at;
    EXPECT_GE(frame.y, meshClient.bottom * 96 / 100) << at;
    const plat::Point triangles =
        FarthestPixel(meshPicture, [](plat::Colour c) { return c == kFitMeshBlue; });
    EXPECT_GE(triangles.y, meshClient.bottom * 439 / 640 - 1) << at;
    EXPECT_LE(triangles.y, meshClient.bottom * 441 / 640 + 1) << at;

    // The 3-D view: the wireframe (state 3) and the field of the constant mode (state 4).
    const plat::Rect modesClient = plat::GetClientRect(modesView);
    DelModel->modelState = 3;
    ExpectInside(TraceRepaint(modesView), modesClient, "wireframe " + at);
    DelModel->modelState = 4;
    ExpectInside(TraceRepaint(modesView), modesClient, "mode field " + at);
    const plat::Image field = plat::CaptureClientArea(modesView);
    const plat::Point box = FarthestPixel(field, [](plat::Colour c) { return c == kFitBlack; });
    EXPECT_GE(box.x, modesClient.right * 96 / 100) << at;
    EXPECT_GE(box.y, modesClient.bottom * 96 / 100) << at;
    // The lowest cubes stand on the floor's front wall (180 plan units deep): layout row
    // 600 - 180 / 2 = 510 of 640, their faces reaching 2 pixels below it.
    // Neither the axes' black, white, greys and green nor the window's background beyond the
    // frame (its bottom right corner).
    const plat::Colour background = field.Pixel(field.Width() - 1, field.Height() - 1);
    const plat::Point cubes = FarthestPixel(field, [background](plat::Colour c) {
      const uint32_t r = c & 0xff, g = (c >> 8) & 0xff, b = (c >> 16) & 0xff;
      const bool axis = c == kFitBlack || c == kFitWhite || (r == g && g == b) ||
                        (r == 0 && b == 0 && g == 128);
      return !axis && c != background;
    });
    EXPECT_GE(cubes.y, modesClient.bottom * 509 / 640) << at;
    EXPECT_LE(cubes.y, modesClient.bottom * 511 / 640 + 3) << at;
  }
}

}  // namespace
}  // namespace kv::del_views_fit_test
