// The room store allocated once per test program and given its start-up values before each
// test; marks set by hand; and the corner count of a plan, counted apart from the numbering.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/msgbox.h"
#include "records/room_store.h"
#include "room/fem/fem_mesh.h"
#include "room/fem/fem_model_clear.h"
#include "store/preferences.h"

namespace kv::fem_test {

class FemModelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(AllocateRoomModels(kRoomElementCapacity, 1350), 0); }
  static void TearDownTestSuite() { FreeRoomModels(kRoomElementCapacity, 1350); }
  void SetUp() override {
    InitRoomModelDefaults(0, 0);
    RoomNodeLimit = 1350;
    plat::ClearMessageBoxRecord();
  }
  void TearDown() override {
    RoomNodeLimit = 100;
    plat::ClearMessageBoxRecord();
  }
  static FemModelRecord& F() { return *FemModel; }
};

// The texts of the message boxes shown since the record was last cleared.
// The solid view's titles through a mode solve, stage by stage.
inline std::vector<std::string> FemModeSolveTitles() {
  std::vector<std::string> steps;
  for (const char* step : {"1. Assembling", "2. Assembled", "3. Decomposition", "7. Housework",
                           "8. Hauseholder Alg", "9. Tridiagonal QLI", "10. Eigenvectors",
                           "11. Done !"})
    steps.push_back(std::string("FEM 3D Solid Model, ") + step);
  return steps;
}

inline std::vector<std::string> ShownTexts() {
  return plat::ShownMessageTexts();
}

// Marks cells layers l0..l1, rows r0..r1, columns c0..c1.
inline void MarkBlock(int l0, int l1, int r0, int r1, int c0, int c1) {
  for (int l = l0; l <= l1; ++l)
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) FemModel->planMarks[l][r][c] = kGridOccupied;
}

struct PlanCount {
  int elements;
  int nodes;
};

// Marked cells and the distinct corners they have, from the marks alone.
inline PlanCount CountPlan() {
  std::set<std::tuple<int, int, int>> corners;
  int cells = 0;
  for (int l = 0; l < 24; ++l)
    for (int r = 0; r < 24; ++r)
      for (int c = 0; c < 24; ++c) {
        if (FemModel->planMarks[l][r][c] != kGridOccupied) continue;
        ++cells;
        for (int dl = 0; dl < 2; ++dl)
          for (int dr = 0; dr < 2; ++dr)
            for (int dc = 0; dc < 2; ++dc) corners.insert({l + dl, r + dr, c + dc});
      }
  return {cells, int(corners.size())};
}

}  // namespace kv::fem_test
