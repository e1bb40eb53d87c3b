// The room check and the mode list: the modes of several rooms against this test's own
// enumeration of the rigid-wall modes, the checks in their order with their messages (and the
// list left alone by a refusal), and the two read-outs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "room/image/tests/image_test_support.h"

namespace kv {
namespace {

// Every mode below 210 Hz of a rigid-walled box, f = (c/2) sqrt((nx/Lx)^2 + (ny/Ly)^2 +
// (nz/Lz)^2) with c = 344 m/s, from indices far beyond any that can fall below the top (0 Hz,
// all indices 0, is no mode), lowest first, numbered from 1.
struct BoxMode {
  long double hz;
  int nz, ny, nx;
};
std::vector<std::string> ExpectedModeTexts(double lx, double ly, double lz) {
  std::vector<BoxMode> modes;
  for (int nz = 0; nz <= 60; ++nz)
    for (int ny = 0; ny <= 60; ++ny)
      for (int nx = 0; nx <= 60; ++nx) {
        if (nx + ny + nz == 0) continue;
        const long double f =
            172.0L * std::sqrt(std::pow(nx / (long double)lx, 2) +
                               std::pow(ny / (long double)ly, 2) + std::pow(nz / (long double)lz, 2));
        if (f < 210.0L) modes.push_back({f, nz, ny, nx});
      }
  // Equal frequencies (to the microhertz) in the order of their indices.
  std::sort(modes.begin(), modes.end(), [](const BoxMode& a, const BoxMode& b) {
    return std::make_tuple(std::llround(a.hz * 1e6L), a.nz, a.ny, a.nx) <
           std::make_tuple(std::llround(b.hz * 1e6L), b.nz, b.ny, b.nx);
  });
  std::vector<std::string> texts;
  for (const BoxMode& m : modes) {
    const int nonZero = (m.nx != 0) + (m.ny != 0) + (m.nz != 0);
    char text[40];
    std::snprintf(text, sizeof text, "%c%zu = %.2f Hz", " ATO"[nonZero], texts.size() + 1,
                  double(m.hz));
    texts.push_back(text);
  }
  return texts;
}

class RoomCheckTest : public ImageMethodProgram {};

// Every mode of the room is listed, lowest first, and the caption says how many: a 7 x 6 x 3 m
// room has 174 modes below 210 Hz, a 12 m cube 1913 (indices up to 14 on each axis).
TEST_F(RoomCheckTest, ModeListsHoldEveryModeOfTheRigidBox) {
  struct Case {
    RoomSetting room;
    double lx, ly, lz;
    int32_t count;
  };
  const std::array<int32_t, 6> inside = {1, 1, 1, 100, 100, 100};
  const Case cases[] = {
      {{"7", "6", "3", "0.9", inside}, 7, 6, 3, 174},
      {{"12", "12", "12", "0.9", inside}, 12, 12, 12, 1913},
      {{"1.50", "2.30", "1.80", "0.90", {1, 1, 1, 150, 230, 1}}, 1.5, 2.3, 1.8, 12},
      {{"5", "4", "3", "0.9", inside}, 5, 4, 3, 87},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room.lx);
    SetRoom(c.room);
    EXPECT_EQ(ValidateRoomAndListModes(control_), c.count);
    const std::vector<std::string> want = ExpectedModeTexts(c.lx, c.ly, c.lz);
    ASSERT_EQ(int32_t(want.size()), c.count);
    ASSERT_EQ(plat::ListGetCount(control_, kRoomModeList), c.count);
    ASSERT_EQ(RoomImage.modeTexts.size(), size_t(c.count));
    for (int32_t k = 0; k < c.count; ++k) {
      EXPECT_EQ(plat::ListGetText(control_, kRoomModeList, k), want[size_t(k)]) << k;
      EXPECT_EQ(RoomImage.modeTexts[size_t(k)], want[size_t(k)]) << k;
    }
    EXPECT_EQ(plat::GetDlgItemText(control_, kRoomModeCaption),
              std::to_string(c.count) + " Room Modes");
  }
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  // The 7 x 6 x 3 m room as a user reads it: the length's first axial mode (c/2L = 24.57 Hz),
  // the width's (28.67 Hz), their tangential mode (37.76 Hz), no 0 Hz row.
  SetRoom({"7", "6", "3", "0.9", inside});
  ValidateRoomAndListModes(control_);
  EXPECT_EQ(plat::ListGetText(control_, kRoomModeList, 0), "A1 = 24.57 Hz");
  EXPECT_EQ(plat::ListGetText(control_, kRoomModeList, 1), "A2 = 28.67 Hz");
  EXPECT_EQ(plat::ListGetText(control_, kRoomModeList, 2), "T3 = 37.76 Hz");
}

// A hall holds more modes than a list box can: the lowest are listed, the last row says how
// many more, the caption counts them all. A 100 m x 100 m x 3 m hall: the count against a sum
// over (nz, ny) of the x indices the sphere leaves, ceil(Lx sqrt(q^2 - qy^2 - qz^2)), q = f/172.
TEST_F(RoomCheckTest, AHallListsItsLowestModesAndCountsThemAll) {
  SetRoom({"100", "100", "3", "0.9", {1, 1, 1, 100, 100, 100}});
  const double q = 210.0 / 172.0;
  int64_t count = 0;
  for (int nz = 0; nz / 3.0 < q; ++nz)
    for (int ny = 0; ny / 100.0 < q; ++ny) {
      const double rest = q * q - (ny / 100.0) * (ny / 100.0) - (nz / 3.0) * (nz / 3.0);
      if (rest <= 0.0) break;
      count += int64_t(std::ceil(100.0 * std::sqrt(rest)));  // nx = 0 .. below the sphere
    }
  count -= 1;  // (0, 0, 0)
  ASSERT_GT(count, kRoomModeRowsShown);
  EXPECT_EQ(ValidateRoomAndListModes(control_), count);
  ASSERT_EQ(plat::ListGetCount(control_, kRoomModeList), kRoomModeRowsShown + 1);
  EXPECT_EQ(plat::ListGetText(control_, kRoomModeList, 0), "A1 = 1.72 Hz");
  EXPECT_EQ(plat::ListGetText(control_, kRoomModeList, kRoomModeRowsShown),
            "... " + std::to_string(count - kRoomModeRowsShown) + " More");
  EXPECT_EQ(plat::GetDlgItemText(control_, kRoomModeCaption),
            std::to_string(count) + " Room Modes");
}

TEST_F(RoomCheckTest, ChecksInTheirOrderWithTheirMessages) {
  const std::array<int32_t, 6> ok = {100, 100, 100, 200, 200, 150};
  struct Case {
    RoomSetting room;
    const char* message;  // null: passes
  };
  const Case cases[] = {
      {{"1.0", "3", "3", "0.5", ok}, kRoomDimensionsError},
      {{"100", "100", "100", "0.5", ok}, nullptr},
      {{"3", "100.01", "3", "0.5", ok}, kRoomDimensionsError},
      {{"3", "3", "1e30", "0.5", ok}, kRoomDimensionsError},
      {{"1.01", "3", "3", "0.5", {50, 50, 50, 90, 90, 90}}, nullptr},
      {{"3", "3", "1.0", "0.5", ok}, kRoomDimensionsError},
      {{"abc", "3", "3", "0.5", ok}, kRoomDimensionsError},
      // the first failure wins: a flat room with a bad coefficient names the room
      {{"3", "0.5", "3", "2", ok}, kRoomDimensionsError},
      {{"3", "3", "3", "0.5", {100, 150, 100, 250, 150, 250}}, kRoomPositionError},
      {{"3", "3", "3", "0.5", {100, 200, 100, 250, 150, 250}}, kRoomPositionError},
      // outside the room (the bars reach 12 m): an image could fall on the microphone
      {{"3", "3", "3", "0.5", {100, 100, 100, 400, 200, 150}}, kRoomPositionError},
      {{"3", "3", "3", "0.5", {100, 100, 301, 200, 200, 150}}, kRoomPositionError},
      {{"3", "3", "3", "0.5", {100, 100, 100, 200, 320, 150}}, kRoomPositionError},
      {{"3", "3", "3", "0.00001", ok}, kRoomReflectionError},
      {{"3", "3", "3", "0.0000101", ok}, nullptr},
      {{"3", "3", "3", "0.99999", ok}, nullptr},
      {{"3", "3", "3", "0.999991", ok}, kRoomReflectionError},
      {{"3", "3", "3", "1.0", ok}, kRoomReflectionError},
      {{"3", "3", "3", "0", ok}, kRoomReflectionError},
      {{"3", "3", "3", "x0.5", ok}, kRoomReflectionError},
      // positions on the walls are inside
      {{"3", "3", "3", "0.5", {0, 0, 0, 300, 300, 300}}, nullptr},
  };
  // A list that a refusal must leave as it was.
  SetRoom({"6", "5", "3", "0.9", ok});
  ASSERT_EQ(ValidateRoomAndListModes(control_), 129);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.room.lx) + " " + c.room.ly + " " + c.room.lz + " " + c.room.beta);
    plat::ClearMessageBoxRecord();
    SetRoom(c.room);
    const int32_t before = plat::ListGetCount(control_, kRoomModeList);
    const std::string first = plat::ListGetText(control_, kRoomModeList, 1);
    const int32_t count = ValidateRoomAndListModes(control_);
    if (c.message == nullptr) {
      EXPECT_GE(count, 1);
      EXPECT_TRUE(plat::ShownMessageBoxes().empty());
      continue;
    }
    EXPECT_EQ(count, 0);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    const plat::ShownMessageBox& box = plat::ShownMessageBoxes()[0];
    EXPECT_EQ(box.text, c.message);
    EXPECT_EQ(box.title, "Kelvanora Message");
    EXPECT_EQ(box.icon, plat::MbIcon::Warning);
    EXPECT_EQ(plat::ListGetCount(control_, kRoomModeList), before);
    EXPECT_EQ(plat::ListGetText(control_, kRoomModeList, 1), first);
  }
}

TEST_F(RoomCheckTest, DistanceAndVolumeReadOuts) {
  struct Case {
    RoomSetting room;
    const char* distance;
    const char* volume;
  };
  const Case cases[] = {
      // a new project: speaker (0.01, 0.01, 0.01), microphone (1.50, 2.30, 0.01) m
      {{"1.50", "2.30", "1.80", "0.90", {1, 1, 1, 150, 230, 1}}, "Trans. Dist. = 2.73",
       "Encl. Vol. = 6.21"},
      // 3-4-12: (3, 4, 12) m apart; 5 x 4 x 3 m
      {{"5", "4", "3", "0.9", {100, 0, 0, 400, 400, 1200}}, "Trans. Dist. = 13.00",
       "Encl. Vol. = 60.00"},
  };
  for (const Case& c : cases) {
    SetRoom(c.room);
    EXPECT_EQ(ShowRoomDistances(control_), 0);
    EXPECT_EQ(plat::GetDlgItemText(control_, kRoomDistanceText), c.distance);
    EXPECT_EQ(plat::GetDlgItemText(control_, kRoomVolumeText), c.volume);
  }
}

}  // namespace
}  // namespace kv
