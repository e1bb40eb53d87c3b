// The delay list of the front panel against the path lengths computed by hand: the microphone
// from the listening angles, distance and pivot; Mk the distance from the pivot; the depth
// and acoustic distance of a slot in each delay mode; the angles to the slot; the port row;
// and the slot sizes and names the slot setup writes.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "baffle/front_panel_drawing.h"
#include "baffle/tests/front_panel_fixture.h"

namespace kv {
namespace {

using testing::FrontPanelRecords;

class DelayRowTest : public FrontPanelRecords {
 protected:
  std::vector<std::string> Row(int32_t slot) {
    std::vector<std::string> row;
    for (const auto& cell : DelayListCells[slot]) row.emplace_back(FieldText(cell, kSlotCellBytes));
    return row;
  }
};

TEST_F(DelayRowTest, OnAxisDefaultsGiveTheHandComputedRow) {
  // Microphone at (25, 55, 100) cm; slot at (25, 40, 0) cm: lateral 15 cm, depth 100 cm.
  // Mk = 1.00 m; D = 1.00000 m; A = sqrt(15^2 + 100^2) / 100 = 1.01119 m (mode 1);
  // CtY = -atan2(40 - 55, 100) = 8.53 deg.
  SetDriverText(Driver(1).parameters.offset, "0");
  const double a = std::sqrt(15.0 * 15.0 + 100.0 * 100.0) / 100.0;
  struct Case {
    int32_t mode;
    const char* acoustic;
  };
  for (const Case& c : {Case{1, "1.01119"}, Case{2, "0.01119"}, Case{0, "0.00000"}}) {
    AcousticDelayMode() = c.mode;
    FillSlotDelayRow(1, 3);
    char expected[16];
    std::snprintf(expected, sizeof expected, "%.5f", c.mode == 1 ? a : c.mode == 2 ? a - 1.0 : 0.0);
    EXPECT_STREQ(expected, c.acoustic);
    EXPECT_EQ(Row(3), (std::vector<std::string>{"", "1.00", "1.00000", c.acoustic, "0.00", "8.53"}))
        << c.mode;
  }
}

TEST_F(DelayRowTest, OffAxisMicrophoneAndSlotDepthAndOffset) {
  // H = 120: the microphone turns 30 degrees (k = pi / 180) about the pivot, 1000 mm away.
  ListeningHorizontal() = 120;
  ListeningDistanceMm() = 1000;
  SetDriverText(Driver(0).parameters.offset, "20");  // acoustic centre 20 mm behind
  Placement(4).x = 100.0f;
  Placement(4).y = 300.0f;
  Placement(4).z = 50.0f;
  AcousticDelayMode() = 1;
  FillSlotDelayRow(0, 4);
  const double k = std::numbers::pi / 180.0;
  const double mx = std::sin(30 * k) * 100.0 + 25.0, my = 55.0, mz = std::cos(30 * k) * 100.0;
  const double lateral = std::hypot(mx - 10.0, my - 30.0);
  const double depth = 2.0 + 5.0 + mz;
  char text[16];
  std::snprintf(text, sizeof text, "%.5f", depth / 100.0);
  EXPECT_EQ(Row(4)[2], text);
  std::snprintf(text, sizeof text, "%.5f", std::hypot(lateral, depth) / 100.0);
  EXPECT_EQ(Row(4)[3], text);
  std::snprintf(text, sizeof text, "%.2f", -57.2895 * std::atan2(10.0 - mx, mz));
  EXPECT_EQ(Row(4)[4], text);
  EXPECT_EQ(Row(4)[1], "1.00");  // Mk is the distance from the pivot, whatever the angles
}

TEST_F(DelayRowTest, PortRowTakesTheDelayDistanceOfTheCurrentDriver) {
  Driver(0).transfer_factor = 0.25f;  // m
  AcousticDelayMode() = 0;            // does not apply to the port
  FillSlotDelayRow(6, 1);
  EXPECT_EQ(Row(1), (std::vector<std::string>{"", "1.00", "0.25000", "0.25000", "0.00", "0.00"}));
}

TEST_F(DelayRowTest, OnlySwitchedOnSlotsAreRewritten) {
  SwitchOn(2, 1);
  CopyFieldText(DelayListCells[5][1], "old");
  UpdateSlotDelayList();
  EXPECT_EQ(Row(2)[1], "1.00");
  EXPECT_EQ(Row(5)[1], "old");
}

TEST_F(DelayRowTest, SlotSetupNamesSizesAndPlacesTheDriver) {
  SetDriverText(Driver(4).parameters.diameter, "2.5");
  SetDriverText(Driver(4).parameters.offset, "3.5");
  SetDriverText(Driver(1).port_diameter, "75");
  SwitchOn(0, 4);
  SwitchOn(1, 6);
  Placement(0).x = 120.0f;
  Placement(0).y = 700.0f;
  Placement(0).z = -30.0f;
  CopyFieldText(Placement(9).name, "Old Name");
  RefreshSlotDrivers();
  EXPECT_FLOAT_EQ(SlotOutlineGeometry.outlineSize[0], 6.25f);  // tweeter: diameter x 2.5
  EXPECT_FLOAT_EQ(SlotOutlineGeometry.outlineSize[1], 7.5f);   // port: vent mm x 0.1
  EXPECT_FLOAT_EQ(SlotOutlineGeometry.outlineSize[2], 30.0f);  // switched off
  EXPECT_FLOAT_EQ(SlotOutlineGeometry.microphoneModelSize, 30.0f);
  EXPECT_EQ(FieldText(Placement(0).name), "Tweeter");
  EXPECT_EQ(FieldText(Placement(1).name), "Port");
  EXPECT_EQ(FieldText(Placement(9).name), "Driver");
  EXPECT_FLOAT_EQ(Placement(0).offset, 3.5f);
  EXPECT_FLOAT_EQ(Driver(4).mounting_position[0], 12.0f);
  EXPECT_FLOAT_EQ(Driver(4).mounting_position[1], 70.0f);
  EXPECT_FLOAT_EQ(Driver(4).mounting_position[2], -3.0f);
  EXPECT_EQ(std::string(FieldText(SlotListCells[0][0], kSlotCellBytes)), "Tweeter");
  EXPECT_EQ(std::string(FieldText(SlotListCells[0][2], kSlotCellBytes)), "12.0");
  EXPECT_EQ(std::string(FieldText(SlotListCells[0][4], kSlotCellBytes)), "-3.0");
}

}  // namespace
}  // namespace kv
