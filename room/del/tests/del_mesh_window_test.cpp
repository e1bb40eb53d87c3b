// The mesher on the "Delaunay 2D Floor Mesh" window of the started program: "Room/House DEL
// 3D", the "Room" plan loaded and checked, then meshed on the window's context; the title after
// every pass and at the end, and the triangles in the window's image where the plan mapping
// puts them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "platform/clipboard.h"
#include "platform/draw.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "records/room_store.h"
#include "resources/command_ids.h"
#include "room/del/del_floor_plan.h"
#include "room/del/del_mesher.h"
#include "room/del/del_presets.h"
#include "room/del/tests/del_test_support.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv {
namespace {

std::vector<std::string> g_passTitles;

class DelMeshWindow : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kRoomDel3d));
    mesh_ = WindowHandle(kWinDelaunayFloorMesh);
    ASSERT_NE(mesh_, nullptr);
    savedLimit_ = RoomNodeLimit;
    RoomNodeLimit = 1350;
    g_passTitles.clear();
    SetDelMeshPassHookForTest([](int32_t) {
      g_passTitles.push_back(plat::GetWindowText(WindowHandle(kWinDelaunayFloorMesh)));
    });
    plat::ClearMessageBoxRecord();
  }
  void TearDown() override {
    SetDelMeshPassHookForTest(nullptr);
    RoomNodeLimit = savedLimit_;
    StartedProgram::TearDown();
  }
  plat::Hwnd mesh_ = nullptr;
  int32_t savedLimit_ = 0;
};

// A black pixel within one of (x, y), inside the picture.
bool DarkNear(const plat::Image& image, int32_t x, int32_t y) {
  for (int32_t dy = -1; dy <= 1; ++dy)
    for (int32_t dx = -1; dx <= 1; ++dx) {
      const int32_t px = x + dx, py = y + dy;
      if (px < 0 || py < 0 || px >= image.Width() || py >= image.Height()) continue;
      if (image.Pixel(px, py) == plat::Rgb(0, 0, 0)) return true;
    }
  return false;
}

// Layout point (x, y) of the floor mesh's picture on the window's client area: scaled by its
// width over 770 and its height over 640, truncated.
plat::Point OnWindow(plat::Hwnd window, int32_t x, int32_t y) {
  const plat::Rect client = plat::GetClientRect(window);
  return {int32_t(int64_t(x) * client.right / 770), int32_t(int64_t(y) * client.bottom / 640)};
}

TEST_F(DelMeshWindow, RoomPlanIsMeshedPassByPassOnTheWindow) {
  SelectDelLoadModel(3);  // "Room": 12 x 12 steps of 0.25 x 0.15 m, "Small Triangles"
  ASSERT_EQ(DelModel->meshResolution, 2);
  ASSERT_EQ(CheckFloorPlanBoundary(), 0);
  ASSERT_EQ(del_test::MeshOnMeshWindow(), 0);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  const DelMeshState& s = DelMesh.state;
  ASSERT_GE(g_passTitles.size(), 2u);
  // Pass 1 meshes the 12 boundary nodes and nothing else: the mesher measures in metres, so the
  // 3 m walls (120 units of 0.025 m) take 4 pieces of 0.75 m and the 1.8 m walls (120 units of
  // 0.015 m) 2 pieces of 0.9 m, for the target of 25 units of 0.025 m.
  char expected[192];
  for (size_t i = 0; i < g_passTitles.size(); ++i) {
    const std::string& title = g_passTitles[i];
    const std::string prefix = "Delaunay 2D Floor Mesh  ";
    ASSERT_EQ(title.rfind(prefix, 0), 0u) << title;
    double range = 0.0;
    int pass = 0, triangles = 0, nodes = 0;
    ASSERT_EQ(std::sscanf(title.c_str() + prefix.size(),
                          "Test Range: %lf[m], Refinement %d, Triangles = %d, Nodes = %d", &range,
                          &pass, &triangles, &nodes),
              4)
        << title;
    EXPECT_EQ(pass, int(i) + 1);
    // The longest edge is at least the pieces' 30 units, 0.75 m, and at most the diagonal.
    EXPECT_GE(range, 0.75 - 0.005) << title;
    EXPECT_LE(range, 120 * std::sqrt(2.0) * 0.025 + 0.005) << title;
    if (i == 0) {
      EXPECT_EQ(nodes, 12);
      EXPECT_EQ(triangles, 2 * 12 - 12 - 2);  // Euler with every node on the boundary
    }
  }
  std::snprintf(expected, sizeof expected,
                "Delaunay 2D Floor Mesh  Test Range: %.2f[m], Refinement %d, Triangles = %d(%d), "
                "Nodes = %d(%d)",
                double(s.testRange * 0.025f), int(g_passTitles.size()), s.triangleCount,
                8 * s.triangleCount, s.nodeCount, 9 * s.nodeCount);
  EXPECT_EQ(plat::GetWindowText(mesh_), expected);
  EXPECT_EQ(DelModel->elementCount, 8 * s.triangleCount);
  EXPECT_EQ(DelModel->nodeCount, 9 * s.nodeCount);
  // Every triangle of the final pass is drawn: each edge's middle at layout point
  // (x + 20, 620 - y) on the window.
  const plat::Image image = plat::CaptureClientArea(mesh_);
  for (int32_t t = 0; t < s.triangleCount; ++t) {
    const DelMeshNode* c = DelMesh.wedges[0][t].corner;
    for (int32_t v = 0; v < 3; ++v) {
      const DelMeshNode& a = c[v];
      const DelMeshNode& b = c[(v + 1) % 3];
      const plat::Point pa = OnWindow(mesh_, int32_t(a.x + 20), int32_t(620 - a.y));
      const plat::Point pb = OnWindow(mesh_, int32_t(b.x + 20), int32_t(620 - b.y));
      const int32_t x = (pa.x + pb.x) / 2, y = (pa.y + pb.y) / 2;
      EXPECT_TRUE(DarkNear(image, x, y)) << "triangle " << t << " edge " << v << " at " << x << "," << y;
    }
  }
  // Outside the plan only the frame's grid squares: the square of the top right grid point,
  // grey on its left side, white inside.
  const plat::Point corner = OnWindow(mesh_, 740, 20);
  EXPECT_EQ(image.Pixel(corner.x, corner.y), plat::Rgb(255, 255, 255));
  EXPECT_EQ(image.Pixel(corner.x - 4, corner.y), plat::Rgb(164, 164, 164));
}

TEST_F(DelMeshWindow, AMeshOverTheLimitIsRefusedOnTheFrameAndStaysDrawn) {
  SelectDelLoadModel(3);
  RoomNodeLimit = 100;
  ASSERT_EQ(CheckFloorPlanBoundary(), 0);
  DelModel->elementCount = 5;
  DelModel->nodeCount = 6;
  ASSERT_EQ(del_test::MeshOnMeshWindow(), 1);
  const auto& shown = plat::ShownMessageBoxes();
  ASSERT_EQ(shown.size(), 1u);
  char text[128];
  std::snprintf(text, sizeof text,
                "Number Of Nodes Is Greater Than Limit Set In Preferences Screen %d > 100",
                9 * DelMesh.state.nodeCount);
  EXPECT_EQ(shown[0].text, text);
  EXPECT_EQ(shown[0].title, "Kelvanora Message");
  EXPECT_EQ(DelModel->elementCount, 5);
  EXPECT_EQ(DelModel->nodeCount, 6);
  // The last pass's title and drawing stay: the bottom wall's first piece is drawn.
  EXPECT_EQ(plat::GetWindowText(mesh_), g_passTitles.back());
  const plat::Image image = plat::CaptureClientArea(mesh_);
  const plat::Point first = OnWindow(mesh_, 20 + 12, 620 - 180);
  EXPECT_TRUE(DarkNear(image, first.x, first.y));
}

}  // namespace
}  // namespace kv
