// The room store allocated once per test program, given its start-up values before each test,
// and the polygon checks a test makes on its own: twice the signed area, crossings of
// non-neighbouring edges, duplicate points.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/msgbox.h"
#include "platform/window.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "room/del/del_floor_plan.h"
#include "room/del/del_mesh_tables.h"
#include "room/del/del_mesher.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::del_test {

struct P {
  int32_t x, y;
};

class DelModelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(AllocateRoomModels(kRoomElementCapacity, 1350), 0); }
  static void TearDownTestSuite() { FreeRoomModels(kRoomElementCapacity, 1350); }
  void SetUp() override {
    InitRoomModelDefaults(0, 0);
    // The defaults leave Frame Nodes and the speakers' delays as they stand (0 in the fresh
    // store of a start): the tests start with the cubes in their own outlines and no delays,
    // whatever an earlier test chose.
    DelModel->frameNodes = 0;
    std::fill(std::begin(DelModel->speakerDelays), std::end(DelModel->speakerDelays), 0.0f);
    ClearDelMeshCounts();
    plat::ClearMessageBoxRecord();
  }
  void TearDown() override { plat::ClearMessageBoxRecord(); }
  static DelModelRecord& D() { return *DelModel; }
};

// The same with the Preferences node limit at the models' own 1,350 (the start-up value is
// 100), put back afterwards.
class DelMeshedModelTest : public DelModelTest {
 protected:
  void SetUp() override {
    DelModelTest::SetUp();
    savedLimit_ = RoomNodeLimit;
    RoomNodeLimit = 1350;
  }
  void TearDown() override {
    RoomNodeLimit = savedLimit_;
    DelModelTest::TearDown();
  }
  int32_t savedLimit_ = 0;
};

inline void SetPoints(const std::vector<P>& points) {
  DelModel->floorPointCount = int32_t(points.size());
  for (size_t i = 0; i < points.size(); ++i)
    DelModel->floorPoints[i] = {points[i].x, points[i].y, 0.0f, 0.0f};
}

// A plan meshed with "Large Triangles" and the grid sizes given. Call with
// ASSERT_NO_FATAL_FAILURE.
inline void MeshPlan(const std::vector<P>& plan, const char* x, const char* y, const char* z) {
  SetPoints(plan);
  DelModel->modelState = 2;
  DelModel->meshResolution = 0;
  CopyFieldText(DelModel->gridSizeXText, x);
  CopyFieldText(DelModel->gridSizeYText, y);
  CopyFieldText(DelModel->gridSizeZText, z);
  ASSERT_EQ(CheckFloorPlanBoundary(), 0);
  ASSERT_EQ(MeshFloorPlanDelaunay(nullptr), 0);
}

// The speaker node texts: `texts` for the first speakers, "*" (none) for the rest of the nine.
inline void Speakers(const std::vector<const char*>& texts) {
  for (int32_t k = 0; k < 9; ++k)
    CopyFieldText(DelModel->speakerNodeTexts[k],
                  k < int32_t(texts.size()) ? texts[size_t(k)] : "*");
}

// The plan meshed as the mesh window's "Calculate Mesh" meshes it, drawing into that window;
// the mesher's result.
inline int32_t MeshOnMeshWindow() {
  const plat::Hwnd mesh = WindowHandle(kWinDelaunayFloorMesh);
  plat::Dc* dc = plat::GetDc(mesh);
  const int32_t result = MeshFloorPlanDelaunay(dc);
  plat::ReleaseDc(mesh, dc);
  return result;
}

// A meshed-model test whose driver record is one of its own, in place of the program's for
// the test's length.
class DelMeshedWithRecordTest : public DelMeshedModelTest {
 protected:
  void SetUp() override {
    DelMeshedModelTest::SetUp();
    savedRecord_ = CurrentDriverRecord;
    record_ = std::make_unique<DriverRecord>();
    CurrentDriverRecord = record_.get();
  }
  void TearDown() override {
    CurrentDriverRecord = savedRecord_;
    DelMeshedModelTest::TearDown();
  }
  DriverRecord* savedRecord_ = nullptr;
  std::unique_ptr<DriverRecord> record_;
};

inline std::vector<P> Points() {
  std::vector<P> points;
  for (int32_t i = 0; i < DelModel->floorPointCount; ++i)
    points.push_back({DelModel->floorPoints[i].gridX, DelModel->floorPoints[i].gridY});
  return points;
}

inline bool operator==(const P& a, const P& b) {
  return a.x == b.x && a.y == b.y;
}

inline std::vector<std::string> Shown() {
  return plat::ShownMessageTexts();
}

// Twice the shoelace area, in grid steps squared.
inline long long Area2(const std::vector<P>& p) {
  long long s = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const P& a = p[i];
    const P& b = p[(i + 1) % p.size()];
    s += (long long)a.x * b.y - (long long)b.x * a.y;
  }
  return s;
}

// Whether segments ab and cd share a point (closed segments), by the orientation test.
inline bool SegmentsMeet(P a, P b, P c, P d) {
  auto orient = [](P p, P q, P r) {
    const long long v = (long long)(q.x - p.x) * (r.y - p.y) - (long long)(q.y - p.y) * (r.x - p.x);
    return (v > 0) - (v < 0);
  };
  auto on = [](P p, P q, P r) {  // r on segment pq, collinear assumed
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  const int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
  if (o1 != o2 && o3 != o4) return true;
  return (o1 == 0 && on(a, b, c)) || (o2 == 0 && on(a, b, d)) || (o3 == 0 && on(c, d, a)) ||
         (o4 == 0 && on(c, d, b));
}

// A simple polygon: no two edges that are not neighbours meet at all.
inline bool Simple(const std::vector<P>& p) {
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;
      if (SegmentsMeet(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return false;
    }
  return true;
}

inline bool HasDuplicates(const std::vector<P>& p) {
  for (size_t i = 0; i < p.size(); ++i)
    for (size_t j = i + 1; j < p.size(); ++j)
      if (p[i] == p[j]) return true;
  return false;
}

}  // namespace kv::del_test
