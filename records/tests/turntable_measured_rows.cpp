// Which turntable rows hold a measurement, and how the needed ones that hold none are named.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "records/driver_record.h"

namespace kv {
namespace {

// Every point of horizontal row `slot` set to `db` and (re, im).
void FillRow(TurntablePolarData& d, int32_t slot, float db, float re, float im) {
  for (int32_t i = 0; i < kTurntablePoints; i++) {
    d.horizontal_db[slot][i] = db;
    d.horizontal_complex[slot][i] = {re, im};
  }
}

class TurntableRows : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = std::make_unique<TurntablePolarData>();
    SetDefaultTurntablePolarData(*data_);
  }
  std::unique_ptr<TurntablePolarData> data_;
};

// A row keeps the record defaults until any of its 750 points is written, in either its level
// or its complex value; points 750..757 are not read.
TEST_F(TurntableRows, ARowIsMeasuredOnceAnyPointDiffersFromTheDefaults) {
  struct Case {
    const char* name;
    std::function<void(TurntablePolarData&)> write;
    bool measured;
    bool any;  // some row of either plane
  };
  const Case cases[] = {
      {"defaults", [](TurntablePolarData&) {}, false, false},
      {"level of point 749", [](TurntablePolarData& d) { d.horizontal_db[7][749] = 0.5f; }, true,
       true},
      {"real part of point 0",
       [](TurntablePolarData& d) { d.horizontal_complex[7][0].re = 1.0f; }, true, true},
      {"imaginary part of point 300",
       [](TurntablePolarData& d) { d.horizontal_complex[7][300].im = -1e-9f; }, true, true},
      {"point 750 only", [](TurntablePolarData& d) { d.horizontal_db[7][750] = 60.0f; }, false,
       false},
      {"the vertical row", [](TurntablePolarData& d) { d.vertical_db[7][10] = 60.0f; }, false,
       true},
      {"the last vertical row", [](TurntablePolarData& d) { d.vertical_complex[74][0].re = 0.0f; },
       false, true},
      // A run's placeholder, 1.00 dB at 0 degrees (a pressure of 10^(1/20) = 1.12202) at every
      // point, as "Save At Angle" once filed it: no measurement.
      {"the run's fill", [](TurntablePolarData& d) { FillRow(d, 7, 1.0f, 1.1220185f, 0.0f); },
       false, false},
      {"the fill but one point's phase", [](TurntablePolarData& d) {
         FillRow(d, 7, 1.0f, 1.1220185f, 0.0f);
         d.horizontal_complex[7][749].im = 1e-3f;
       }, true, true},
      {"the fill but one point's level", [](TurntablePolarData& d) {
         FillRow(d, 7, 1.0f, 1.1220185f, 0.0f);
         d.horizontal_db[7][0] = 1.5f;
       }, true, true},
      {"a flat 2.00 dB at 0 degrees", [](TurntablePolarData& d) {
         FillRow(d, 7, 2.0f, 1.2589254f, 0.0f);
       }, true, true},
  };
  for (const Case& c : cases) {
    SetDefaultTurntablePolarData(*data_);
    c.write(*data_);
    EXPECT_EQ(TurntableRowMeasured(*data_, true, 7), c.measured) << c.name;
    EXPECT_FALSE(TurntableRowMeasured(*data_, true, 8)) << c.name;
    TurntableMeasuredRows rows;
    FindTurntableMeasuredRows(*data_, rows);
    EXPECT_EQ(rows.rows[0][7], c.measured) << c.name;
    EXPECT_EQ(AnyTurntableRowMeasured(rows), c.any) << c.name;
  }
  EXPECT_FALSE(TurntableRowMeasured(*data_, true, -1));
  EXPECT_FALSE(TurntableRowMeasured(*data_, true, 75));
}

// The needed angles that hold no measurement, by plane, runs of 10-degree steps joined; a
// 5-degree angle between two missing ones breaks no run, and one that is needed stands alone.
TEST_F(TurntableRows, NeededAnglesNotMeasuredAreNamedInRuns) {
  struct Case {
    const char* name;
    std::initializer_list<int32_t> horizontal_needed, vertical_needed;  // degrees
    std::initializer_list<int32_t> horizontal_measured, vertical_measured;
    const char* text;
  };
  const Case cases[] = {
      {"all measured", {0, 10, 350}, {10}, {0, 10, 350}, {10}, ""},
      {"nothing needed", {}, {}, {}, {}, ""},
      {"listening window, nothing measured",
       {0, 10, 20, 30, 330, 340, 350},
       {10, 350},
       {},
       {},
       "Horizontal 0 To 30, 330 To 350 And Vertical 10, 350 Degrees"},
      {"listening window, 0 and 20 measured",
       {0, 10, 20, 30, 330, 340, 350},
       {10, 350},
       {0, 20},
       {10, 350},
       "Horizontal 10, 30, 330 To 350 Degrees"},
      {"vertical only", {0}, {40, 50, 60}, {0}, {50}, "Vertical 40, 60 Degrees"},
      {"odd angles measured, even needed", {0, 10, 20}, {}, {5, 15, 25}, {},
       "Horizontal 0 To 20 Degrees"},
      {"a 5-degree angle needed alone", {5, 10, 20}, {}, {}, {}, "Horizontal 5, 10 To 20 Degrees"},
  };
  for (const Case& c : cases) {
    SetDefaultTurntablePolarData(*data_);
    bool needed[2][kTurntableAngleSlots] = {};
    for (const int32_t a : c.horizontal_needed) needed[0][a / 5] = true;
    for (const int32_t a : c.vertical_needed) needed[1][a / 5] = true;
    for (const int32_t a : c.horizontal_measured) data_->horizontal_db[a / 5][100] = 70.0f;
    for (const int32_t a : c.vertical_measured) data_->vertical_complex[a / 5][3].re = 0.5f;
    TurntableMeasuredRows rows;
    FindTurntableMeasuredRows(*data_, rows);
    EXPECT_EQ(TurntableAnglesNotMeasured(needed, rows), c.text) << c.name;
  }
}

}  // namespace
}  // namespace kv
