// The CTA-2034 windows' level map on images: the band rule against its definition, the one
// direct pass against a literal 37-pass rendering, a piston's closed form, the layout's rows and
// ends, the refused texts and what the map leaves selected.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "directivity/screens/cta_windows.h"
#include "directivity/screens/tests/cta_map_scan.h"
#include "directivity/screens/tests/cta_test_fixture.h"
#include "platform/draw.h"
#include "records/record_text.h"
#include "shell/shared_gdi.h"
#include "store/side_files_state.h"
#include "system/screens/system_polar_dialog.h"

namespace kv {
namespace {

using cta_test::CtaPistonDb;
using cta_test::CtaWindows;
using cta_test::FillRows;
using cta_test::ProjectRows;
using system_test::kWhite;

// ---- The level map ------------------------------------------------------------------------------

class CtaMap : public CtaWindows {
 protected:
  void SetUp() override {
    CtaWindows::SetUp();
    CtaMapStyle() = 1;
    TurntableStrideFlag = 0;
  }
  static plat::Image Map(int32_t w, int32_t h, bool horizontal = true, int32_t* result = nullptr) {
    plat::Image image(w, h, kWhite);
    auto dc = plat::MakeImageDc(image);
    const int32_t r = PaintCtaDirectivityMap(*dc, w, h, horizontal);
    if (result != nullptr) *result = r;
    dc->Flush();
    return image;
  }
  static plat::Image Cells(int32_t w, int32_t h, bool horizontal = true) {
    plat::Image image(w, h, kWhite);
    auto dc = plat::MakeImageDc(image);
    PaintCtaDirectivityMapCells(*dc, w, h, horizontal);
    dc->Flush();
    return image;
  }
  static plat::Colour BandColour(int32_t band) {
    return ColourRampColour(cta_scan::RampOfBand(band));
  }
  // Where the first sub-row of slot s of a half (lower: 0..180 degrees) meets grid point j.
  static plat::Point CellOf(int32_t w, int32_t h, bool lower, int32_t s, int32_t j, int32_t k = 0) {
    const float r = float(h - 40) * (1.0f / 18.0f);
    const float y0 = lower ? 19.0f + 9.0f * r + float(s) * r / 4.0f
                           : 19.0f - 9.0f * r + float(s) * r / 4.0f;
    return {int32_t(60.0f + float(j + 1) * float(w - 80) / 750.0f),
            int32_t(y0 + 0.75f * float(k))};
  }
};

// The band of a level by the definition, one table; the colours of 19.404's band table.
TEST_F(CtaMap, LevelsTakeTheBandTheirDefinitionGives) {
  CopyFieldText(PolarStepUpText, "1.25");  // edges 45 + i 1.25 are exact in binary
  struct Case {
    const char* what;
    float level;
    int32_t band;  // -1: not painted
  };
  const Case cases[] = {
      {"the base itself", 45.0f, -1},
      {"just above the base", 45.01f, 0},
      {"exactly base + 10 steps", 57.5f, 9},
      {"just above that edge", 57.51f, 10},
      {"50 dB above the top edge", 45.0f + 36.0f * 1.25f + 50.0f, 36},
      {"not a number", std::nanf(""), -1},
      {"infinite", INFINITY, -1},
  };
  const int32_t w = 600, h = 400;
  for (const Case& c : cases) {
    FillRows(true, c.level);
    const plat::Image image = Cells(w, h);
    const plat::Point p = CellOf(w, h, false, 50, 300);
    EXPECT_EQ(image.Pixel(p.x, p.y), c.band < 0 ? kWhite : BandColour(c.band)) << c.what;
    for (int32_t band = 0; band < 37; band++)
      if (std::isfinite(c.level)) {
        EXPECT_EQ(cta_scan::InBand(band, c.level, 45.0f, 1.25f), band == c.band)
            << c.what << " " << band;
      }
  }
  struct Ramp {
    int32_t band, ramp;
  };
  for (const Ramp& r : {Ramp{0, 19}, Ramp{10, 29}, Ramp{17, 36}, Ramp{18, 18}, Ramp{26, 10},
                        Ramp{36, 0}})
    EXPECT_EQ(CtaBandRampEntry(r.band), r.ramp) << r.band;
}

// A record whose levels put a known band in every cell (bands changing from slot to slot and
// along the grid): the one direct pass paints what the 37 passes of the definition paint.
TEST_F(CtaMap, TheDirectPassPaintsWhatTheBandPassesPaint) {
  auto* rows = ProjectRows(true);
  for (int32_t s = 0; s < 75; s++)
    for (int32_t j = 0; j < 758; j++) {
      const int32_t band = (7 * s + j / 23) % 40 - 2;  // -2, -1: at or below the base
      rows[s][j] = 45.0f + 1.3f * (float(band) + 0.5f);
    }
  struct Case {
    int32_t stride, w, h;
  };
  for (const Case& c : {Case{0, 847, 560}, Case{1, 637, 310}}) {
    TurntableStrideFlag = c.stride;
    const plat::Image direct = Cells(c.w, c.h);
    plat::Image scan(c.w, c.h, kWhite);
    {
      auto dc = plat::MakeImageDc(scan);
      cta_scan::MapScan(*dc, {ProjectRows(true), 45.0f, 1.3f, c.stride, c.w, c.h});
      dc->Flush();
    }
    int32_t differ = 0;
    for (int32_t y = 0; y < c.h; y++)
      for (int32_t x = 0; x < c.w; x++)
        if (direct.Pixel(x, y) != scan.Pixel(x, y) && differ++ < 3)
          ADD_FAILURE() << c.stride << ": differ at " << x << ", " << y;
    EXPECT_EQ(differ, 0) << c.stride;
  }
}

// The piston's closed-form levels in both planes: at the first sub-row of every slot and every
// 50th grid point the pixel shows the highest band of the cells over it, each cell's level
// interpolated from the closed form at its slots.
TEST_F(CtaMap, APistonsMapFollowsItsClosedForm) {
  const double fs = 5.0, fe = 100000.0;
  auto closed = [&](int32_t s, int32_t j) {
    return float(90.0 + CtaPistonDb(fs * std::pow(fe / fs, (j + 1) / 750.0), 5.0 * s));
  };
  const int32_t w = 847, h = 560;
  const float wp = float(w - 80), r = float(h - 40) * (1.0f / 18.0f);
  for (const bool horizontal : {true, false}) {
    auto* rows = ProjectRows(horizontal);
    for (int32_t s = 0; s < 75; s++)
      for (int32_t j = 0; j < 750; j++) rows[s][j] = closed(std::min(s, 72), j);
    const plat::Image image = Cells(w, h, horizontal);
    for (int32_t half = 0; half < 2; half++)
      for (int32_t s = half == 0 ? 0 : 36; s <= (half == 0 ? 35 : 72); s++)
        for (int32_t j = 0; j < 748; j += 50) {
          const plat::Point p = CellOf(w, h, half == 0, s, j);
          if (p.y >= h - 22) continue;
          // Every cell whose rectangle holds the pixel.
          int32_t expected = -1;
          for (int32_t hh = 0; hh < 2; hh++)
            for (int32_t ss = hh == 0 ? 0 : 36; ss <= (hh == 0 ? 36 : 72); ss++) {
              const float y0 = hh == 0 ? 19.0f + 9.0f * r + float(ss) * r / 4.0f
                                       : 19.0f - 9.0f * r + float(ss) * r / 4.0f;
              for (int32_t jj = std::max(j - 6, 0); jj <= std::min(j + 6, 747); jj++) {
                const float x = 60.0f + float(jj + 1) * wp / 750.0f;
                if (!(int32_t(x - 2.0f) <= p.x && p.x < int32_t(x + 2.0f))) continue;
                const float a = closed(ss, jj), e = closed(ss == 72 ? 1 : ss + 1, jj);
                for (int32_t k = 0; k < 8; k++) {
                  const float y = y0 + 0.75f * float(k);
                  if (!(y < float(h - 22)) || !(int32_t(y - 1.0f) <= p.y && p.y < int32_t(y + 1.0f)))
                    continue;
                  const float v = a + float(k) * (e - a) / 8.0f;
                  for (int32_t band = 36; band > expected; band--)
                    if (cta_scan::InBand(band, v, 45.0f, 1.3f)) {
                      expected = band;
                      break;
                    }
                }
              }
            }
          EXPECT_EQ(image.Pixel(p.x, p.y), expected < 0 ? kWhite : BandColour(expected))
              << (horizontal ? "horizontal" : "vertical") << " slot " << s << " point " << j;
        }
  }
}

TEST_F(CtaMap, RowsEndsAndHalvesMeetAsTheLayoutSays) {
  const int32_t w = 637;
  auto* rows = ProjectRows(true);
  // Only the rear row loud: the -180 row at the top is drawn, the +180 row never, and the strips
  // above it stop at H - 22.
  for (const int32_t h : {310, 560}) {
    FillRows(true, 45.0f);
    std::fill_n(rows[36], 758, 140.0f);
    const plat::Image image = Cells(w, h);
    int32_t lowest = -1;
    for (int32_t y = 0; y < h; y++)
      if (image.Pixel(300, y) != kWhite) lowest = y;
    EXPECT_EQ(lowest, h - 23) << h;  // a cell at y < H - 22 ends above trunc(y + 1)
    EXPECT_EQ(image.Pixel(300, 18), BandColour(36)) << h;
    EXPECT_EQ(image.Pixel(300, h - 21), kWhite) << h;
  }
  const int32_t h = 310;
  // At 0 degrees the higher band of slot 0 and slot 72 shows, whichever holds it.
  for (const bool zero_louder : {false, true}) {
    FillRows(true, 0.0f);
    std::fill_n(rows[0], 758, zero_louder ? 80.0f : 60.0f);
    std::fill_n(rows[72], 758, zero_louder ? 60.0f : 80.0f);
    const plat::Point p = CellOf(w, h, true, 0, 300);
    EXPECT_EQ(Cells(w, h).Pixel(p.x, p.y), BandColour(26)) << zero_louder;  // (80 - 45) / 1.3
  }
  // Slot 72 runs toward slot 1 (slot 2 in 10-degree steps), never toward 73 or 74.
  for (const int32_t stride : {0, 1}) {
    TurntableStrideFlag = stride;
    FillRows(true, 0.0f);
    const int32_t t = stride == 1 ? 2 : 1;
    std::fill_n(rows[72], 758, 45.5f);
    std::fill_n(rows[t], 758, 45.5f);
    std::fill_n(rows[73], 758, 140.0f);
    std::fill_n(rows[74], 758, 140.0f);
    const plat::Point p = CellOf(w, h, false, 72, 300, 3);
    EXPECT_EQ(Cells(w, h).Pixel(p.x, p.y), BandColour(0)) << stride;
  }
  // 10-degree steps read the even rows only.
  TurntableStrideFlag = 1;
  for (int32_t s = 0; s < 75; s++) std::fill_n(rows[s], 758, s % 2 == 1 ? 140.0f : 60.0f);
  const plat::Image even = Cells(w, h);
  for (int32_t y = 0; y < h; y++)
    for (int32_t x = 0; x < w; x++) ASSERT_NE(even.Pixel(x, y), BandColour(36)) << x << ", " << y;
  // Every level above the base: every column covered from y = 18 to H - 23, in both layouts.
  for (const int32_t stride : {0, 1})
    for (const int32_t height : {310, 560}) {
      TurntableStrideFlag = stride;
      FillRows(true, 60.0f);
      const plat::Image image = Cells(w, height);
      for (int32_t x = 62; x < w - 22; x++)
        for (int32_t y = 18; y <= height - 23; y++)
          ASSERT_EQ(image.Pixel(x, y), BandColour(11)) << stride << " " << height << ": " << x
                                                        << ", " << y;
    }
}

// Rows at the record defaults hold no measurement: their strips are not drawn, and a strip whose
// next angle holds none keeps its own level (it once ran down toward 0 dB, or up from it into
// the strip before a measured angle). Slots 7, 8 and 30 at 60 dB (band 11: (60 - 45) / 1.3 =
// 11.5), the others unmeasured; 5-degree steps, 8 sub-rows a strip.
TEST_F(CtaMap, AnglesHoldingNoMeasurementHaveNoStrip) {
  const int32_t w = 637, h = 560;
  SetDefaultTurntablePolarData(ProjectSlotRecord(0)->turntable);
  auto* rows = ProjectRows(true);
  for (int32_t slot : {7, 8, 30}) std::fill_n(rows[slot], 758, 60.0f);
  const plat::Image image = Cells(w, h);
  auto at = [&](bool lower, int32_t s, int32_t k) {
    const plat::Point p = CellOf(w, h, lower, s, 300, k);
    return image.Pixel(p.x, p.y);
  };
  // Toward a measured angle, toward an unmeasured one (once 60 - 4 x 60 / 8 = 30 dB: unpainted).
  for (int32_t s : {7, 8, 30})
    for (int32_t k = 0; k < 8; k++) EXPECT_EQ(at(true, s, k), BandColour(11)) << s << " " << k;
  // The last sub-row of slot 29, clear of slot 30's first (0 + 7 x 60 / 8 = 52.5 dB once).
  EXPECT_EQ(at(true, 29, 7), kWhite);
  EXPECT_EQ(at(true, 0, 3), kWhite);
  EXPECT_EQ(at(true, 15, 3), kWhite);
  EXPECT_EQ(at(false, 50, 3), kWhite);
}

TEST_F(CtaMap, RefusedTextsDrawNothingAndTheRestIsAlwaysDrawn) {
  FillRows(true, 60.0f);
  struct Case {
    const char* base;
    const char* step;
    int32_t result;
  };
  const Case cases[] = {{"100", "1.3", 0},  {"1", "1.3", 0},      {"45", "20", 0},
                        {"45", "0.01", 0},  {"100.5", "1.3", 1},  {"0.99", "1.3", 1},
                        {"45", "0.009", 1}, {"45", "20.01", 1},   {"dB", "1.3", 1},
                        {"45", "step", 1},  {"nan", "1.3", 1}};
  const int32_t w = 637, h = 310;
  for (const Case& c : cases) {
    CopyFieldText(PolarLowestLevelText, c.base);
    CopyFieldText(PolarStepUpText, c.step);
    int32_t result = -1;
    const plat::Image image = Map(w, h, true, &result);
    EXPECT_EQ(result, c.result) << c.base << " " << c.step;
    if (c.result == 1) {
      EXPECT_TRUE(image == plat::Image(w, h, kWhite)) << c.base << " " << c.step;
    }
  }
  CopyFieldText(PolarLowestLevelText, "45");
  CopyFieldText(PolarStepUpText, "1.3");
  // A stride flag other than 0 and 1, or a source naming no record: no cells; the dotted rows,
  // the frequency columns and the frame are drawn and the result is 0.
  for (const int32_t stride : {2, 0}) {
    TurntableStrideFlag = stride;
    PolarDataSource = stride == 2 ? 6 : -1;
    int32_t result = -1;
    const plat::Image image = Map(w, h, true, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(image.Pixel(300, 18), plat::Rgb(0, 0, 192)) << "frame";
    EXPECT_EQ(image.Pixel(60, int32_t(15.0f + 20.0f)), plat::Rgb(0, 128, 0)) << "row 1";
    EXPECT_EQ(image.Pixel(300, 100), kWhite) << "no cell";
  }
  PolarDataSource = 6;
  TurntableStrideFlag = 0;
  // The pen, brush and font selected before are selected after; the background transparent.
  plat::Image image(w, h, kWhite);
  auto dc = plat::MakeImageDc(image);
  const plat::Pen pen = plat::SolidPen(3, plat::Rgb(1, 2, 3));
  const plat::Brush brush = plat::SolidBrush(plat::Rgb(4, 5, 6));
  dc->SelectPen(pen);
  dc->SelectBrush(brush);
  const plat::Font font = dc->CurrentFont();
  dc->SetBkMode(plat::BkMode::Opaque);
  EXPECT_EQ(PaintCtaDirectivityMap(*dc, w, h, true), 0);
  EXPECT_TRUE(dc->CurrentPen() == pen);
  EXPECT_TRUE(dc->CurrentBrush() == brush);
  EXPECT_TRUE(dc->CurrentFont() == font);
  EXPECT_EQ(dc->SetBkMode(plat::BkMode::Opaque), plat::BkMode::Transparent);
}

}  // namespace
}  // namespace kv
