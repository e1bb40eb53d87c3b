// The room check and the mode list: the modes of several rooms against this test's own
// enumeration of the rigid-wall modes, the checks in their order with their messages (and the
// list left alone by a refusal), and the two read-outs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "room/image/tests/image_test_support.h"

namespace kv {
namespace {

// Modes below 210 Hz of a rigid-walled box, f = (c/2) sqrt((nx/Lx)^2 + (ny/Ly)^2 + (nz/Lz)^2)
// with c = 344 m/s, in the order height, width, length index (outermost first).
std::vector<std::string> ExpectedModeTexts(double lx, double ly, double lz) {
  std::vector<std::string> texts;
  for (int nz = 0; nz <= 6; ++nz)
    for (int ny = 0; ny <= 6; ++ny)
      for (int nx = 0; nx <= 6; ++nx) {
        const long double f =
            172.0L * std::sqrt(std::pow(nx / (long double)lx, 2) +
                               std::pow(ny / (long double)ly, 2) + std::pow(nz / (long double)lz, 2));
        if (f >= 210.0L) continue;
        const int nonZero = (nx != 0) + (ny != 0) + (nz != 0);
        char text[40];
        std::snprintf(text, sizeof text, "%c%zu = %.2f Hz", "AATO"[nonZero], texts.size(),
                      double(std::max(f, 1.0L)));
        texts.push_back(text);
      }
  return texts;
}

class RoomCheckTest : public ImageMethodProgram {};

TEST_F(RoomCheckTest, ModeListsAgainstTheRigidBoxModes) {
  struct Case {
    RoomSetting room;
    double lx, ly, lz;
    int32_t count;
  };
  const std::array<int32_t, 6> inside = {1, 1, 1, 100, 100, 100};
  const Case cases[] = {
      {{"1.50", "2.30", "1.80", "0.90", {1, 1, 1, 150, 230, 1}}, 1.5, 2.3, 1.8, 13},
      {{"6", "5", "3", "0.9", inside}, 6, 5, 3, 127},
      {{"12", "12", "12", "0.9", inside}, 12, 12, 12, 343},
      {{"5", "4", "3", "0.9", inside}, 5, 4, 3, 88},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room.lx);
    SetRoom(c.room);
    EXPECT_EQ(ValidateRoomAndListModes(control_), c.count);
    const std::vector<std::string> want = ExpectedModeTexts(c.lx, c.ly, c.lz);
    ASSERT_EQ(int32_t(want.size()), c.count);
    const int32_t listed = std::min(c.count, 100);
    ASSERT_EQ(plat::ListGetCount(control_, kRoomModeList), listed);
    for (int32_t k = 0; k < listed; ++k) {
      EXPECT_EQ(plat::ListGetText(control_, kRoomModeList, k), want[size_t(k)]) << k;
      EXPECT_EQ(std::string(RoomImage.modeTexts[k]), want[size_t(k)]) << k;
    }
  }
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  // The default room's first entries, as a user reads them.
  SetRoom({"1.50", "2.30", "1.80", "0.90", {1, 1, 1, 150, 230, 1}});
  ValidateRoomAndListModes(control_);
  EXPECT_EQ(plat::ListGetText(control_, kRoomModeList, 0), "A0 = 1.00 Hz");
  EXPECT_EQ(plat::ListGetText(control_, kRoomModeList, 1), "A1 = 114.67 Hz");
  EXPECT_EQ(plat::ListGetText(control_, kRoomModeList, 2), "A2 = 74.78 Hz");
}

TEST_F(RoomCheckTest, ChecksInTheirOrderWithTheirMessages) {
  const std::array<int32_t, 6> ok = {100, 100, 100, 200, 200, 150};
  struct Case {
    RoomSetting room;
    const char* message;  // null: passes
  };
  const Case cases[] = {
      {{"1.0", "3", "3", "0.5", ok}, kRoomDimensionsError},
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
  ASSERT_EQ(ValidateRoomAndListModes(control_), 127);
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
