// The "Driver Characteristics" data sheet painted into an image: the plot in
// the upper half of the client area with the chosen driver's traces, the
// listings from 9.5 grid steps of the whole height down, and the driver file
// paths of project slot 1 in the T/S column.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/data_sheet.h"
#include "app/testing/startup_fixture.h"
#include "data/project_file.h"
#include "records/record_text.h"
#include "platform/draw.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr plat::Colour kSheetWhite = plat::Rgb(255, 255, 255);
constexpr plat::Colour kDarkRed = plat::Rgb(164, 0, 0);
constexpr plat::Colour kSheetDarkBlue = plat::Rgb(0, 0, 164);

bool SheetInk(const plat::Image& image, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = left; x < right; ++x)
      if (image.Pixel(x, y) != kSheetWhite) return true;
  return false;
}

bool AnyNear(const plat::Image& image, int32_t x, int32_t y, plat::Colour c) {
  for (int32_t dx = -1; dx <= 1; ++dx)
    for (int32_t dy = -1; dy <= 1; ++dy)
      if (image.Pixel(x + dx, y + dy) == c) return true;
  return false;
}

// A client area of 1000 x 501: the plot box is 1000 x 250, grid step
// s = 210 / 18; the listings start at 9.5 (500 - 40) / 18 = 242.8.
class DataSheetTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    DriverRecord& mid = *DriverSlotRecords[kDriverSlotMidrange];
    for (int32_t j = 0; j < kDriverCurvePoints; ++j) {
      mid.curves.spl_real[j] = 1;
      mid.curves.spl_imag[j] = 0;
      mid.curves.impedance_real[j] = 40;
      mid.curves.impedance_imag[j] = 0;
    }
    CopyFieldText(mid.parameters.efficiency, "85");
  }
  static plat::Image Paint(int32_t height = 501) {
    plat::Image image(1000, height);
    auto dc = plat::MakeImageDc(image);
    EXPECT_EQ(PaintDriverDataSheet(*dc, 1000, height), 0);
    dc->Flush();
    return image;
  }
};

TEST_F(DataSheetTest, ChosenDriverIsPlottedInTheUpperHalf) {
  SelectDataSheetDriver(kDriverSlotMidrange);
  plat::Image image = Paint();
  const double s = 210.0 / 18.0;
  // Frame of the upper half: left edge x = 60, bottom edge y = 250 - 20.
  EXPECT_TRUE(AnyNear(image, 60, 100, kSheetDarkBlue));
  EXPECT_TRUE(AnyNear(image, 500, 230, kSheetDarkBlue));
  // At j = 375, x = 60 + 375 * 920 / 750 = 520: level 85 dB at
  // 20 + 7 s + 5 * 0.2 s, impedance 40 ohm at 230 - 4 s.
  EXPECT_TRUE(AnyNear(image, 520, int32_t(20 + 8 * s), kDarkRed));
  EXPECT_TRUE(AnyNear(image, 520, int32_t(230 - 4 * s), kSheetDarkBlue));

  // The current driver record carries no curves: its impedance lies on the bottom edge.
  SelectDataSheetDriver(kDriverSlotDefault);
  EXPECT_EQ(DataSheetDriver, kDriverSlotDefault);
  image = Paint();
  EXPECT_FALSE(AnyNear(image, 520, int32_t(230 - 4 * s), kSheetDarkBlue));
  SelectDataSheetDriver(9);  // no such driver: unchanged
  EXPECT_EQ(DataSheetDriver, kDriverSlotDefault);
}

// The level trace stands on the driver's efficiency text read whole within its range: "85.0"
// puts the flat SPL at 85 dB; "85x", "1e300" or "nan" put it on the plot's floor (230), never
// at 85 dB by a text read in part nor at an overflowed row.
TEST_F(DataSheetTest, TheLevelTraceTakesTheEfficiencyOnlyWhenItsRangeAcceptsIt) {
  SelectDataSheetDriver(kDriverSlotMidrange);
  const double s = 210.0 / 18.0;
  struct Case {
    const char* efficiency;
    bool at85;
  };
  for (const Case& c : {Case{"85.0", true}, Case{"85x", false}, Case{"1e300", false},
                        Case{"nan", false}, Case{"8.5e+01", true}}) {
    SCOPED_TRACE(c.efficiency);
    CopyFieldText(DriverSlotRecords[kDriverSlotMidrange]->parameters.efficiency, c.efficiency);
    const double sensitivity = DriverSensitivity(*DriverSlotRecords[kDriverSlotMidrange]);
    if (c.at85)
      EXPECT_EQ(sensitivity, 85.0);
    else
      EXPECT_TRUE(std::isnan(sensitivity));
    const plat::Image image = Paint();
    EXPECT_EQ(AnyNear(image, 520, int32_t(20 + 8 * s), kDarkRed), c.at85);
    EXPECT_EQ(AnyNear(image, 520, 230, kDarkRed), !c.at85);
  }
}

TEST_F(DataSheetTest, ListingsStartBelowThePlotAndNameTheProjectFiles) {
  SelectDataSheetDriver(kDriverSlotMidrange);
  plat::Image image = Paint();
  // "Mounting In The System" at (600, 242), its three entries at 262, 272, 282.
  EXPECT_TRUE(SheetInk(image, 600, 248, 760, 256));
  EXPECT_TRUE(SheetInk(image, 600, 262, 760, 272));
  EXPECT_FALSE(SheetInk(image, 600, 296, 760, 420));

  // A client 801 high: the listings start at 9.5 (800 - 40) / 18 = 401.1; in
  // the T/S column 28 entries from 421, "Driver Files" at 701, five paths at
  // 711..751 (empty here), the frame title at 761. A 12-pixel line reaches
  // two pixels into the next.
  image = Paint(801);
  EXPECT_TRUE(SheetInk(image, 10, 691, 200, 700));
  EXPECT_TRUE(SheetInk(image, 10, 701, 200, 710));
  EXPECT_FALSE(SheetInk(image, 10, 715, 300, 760));
  EXPECT_TRUE(SheetInk(image, 10, 761, 200, 771));

  CopyFieldText(ProjectSlotRecord(0)->midrange_path, kProjectPathBytes, "/tmp/drivers/mid.MRD");
  image = Paint(801);
  EXPECT_FALSE(SheetInk(image, 10, 715, 300, 730));
  EXPECT_TRUE(SheetInk(image, 10, 733, 200, 741));  // the third path line, at 731
  EXPECT_FALSE(SheetInk(image, 10, 745, 300, 760));
}

}  // namespace
}  // namespace kv
